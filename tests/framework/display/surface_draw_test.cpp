// The locked-surface routines against a plain per-pixel reference of their
// formulas, on 5-6-5, 5-5-5 and 32-bit surfaces. Every case draws inside a
// destination that is larger than the drawing, so that the band around it
// shows any write outside.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/matrix.h"
#include "framework/graphics/rasteriser/rasterize_triangles.h"

namespace {

using namespace Wren;
using namespace displaytest;

// The destination is 12 x 8 pixels. Every drawing lands well inside it, so the pixels left
// untouched around each drawing must come back exactly as they were before the draw.
constexpr int kW = 12;
constexpr int kH = 8;

// One screen layout to try: a name for the failure trace, and the pixel format the simulated
// desktop is built with.
struct Layout {
    const char* name;
    pd::PixelFormat format;
};

// The reference's view of the screen format.
struct Fmt {
    // Bits per pixel of the screen format, 16 or 32. It picks the 16-bit rounding terms and the
    // spread paths below.
    int depth;
    // Channel masks indexed as Ch indexes a colour, so m[c], bits[c] and shift[c] all describe the
    // same channel.
    std::uint32_t m[3]; // blue, green, red
    // Channel widths as the display reports them, for example 5, 6, 5 on 5-6-5. They are used to
    // drop a channel's low bits and to saturate at Max.
    int bits[3];
    int shift[3];
    // Largest value a channel field can hold: 31 for 5 bits, 63 for 6 bits, 255 for 8 bits.
    std::uint32_t Max(int c) const { return (1u << bits[c]) - 1; }
    // A 16-bit format whose green field is the six bits at 0x07E0, told apart from 5-5-5 by that
    // mask alone.
    bool Spread565() const { return depth == 16 && m[1] == 0x07E0; }
    bool Spread555() const { return depth == 16 && m[1] == 0x03E0; }
};

// Copies the 16-bit pixel into the upper half and masks it so green comes from the upper copy and
// red and blue from the lower one. The gaps this leaves let one multiply by a 5-bit weight,
// followed by a shift of 5, scale all three channels at once. For example, 0xFFFF spreads to
// 0x07E0F81F on 5-6-5.
std::uint32_t Spread(const Fmt& f, std::uint32_t p)
{
    return (p | p << 16) & (f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu);
}
// Undoes Spread by merging the two halves: 0x07E0F81F folds back to 0x07E0 | 0xF81F = 0xFFFF.
std::uint32_t Fold(std::uint32_t w) { return (w | w >> 16) & 0xFFFF; }
// Channel 0 is blue, 1 green and 2 red, matching the order of the Fmt arrays.
std::uint32_t Ch(const Color& c, int i)
{
    return static_cast<std::uint32_t>(i == 0 ? c.mBlue : i == 1 ? c.mGreen : c.mRed);
}

// Reference pixel operations, written out per formula.
std::uint32_t RefFill(const Fmt& f, std::uint32_t d, const Color& col)
{
    // Colour alpha chooses the formula. 255 writes the colour outright; anything lower blends it
    // over the destination.
    const std::uint32_t a = static_cast<std::uint32_t>(col.mAlpha);
    std::uint32_t k = 0;
    // Opaque: each channel is multiplied into its mask and shifted down by 8, with channel + 1 on
    // 16-bit. White gives 256 * 0xF800 >> 8 = 0xF800 on 5-6-5 (0xFFFF in all), but 255 * 0xFF0000
    // >> 8 masked to 0xFE0000 on 32-bit. That is why a 32-bit white fill reads 0x00FEFEFE.
    if (a == 255) {
        for (int c = 0; c < 3; ++c)
            k |= ((f.depth == 16 ? Ch(col, c) + 1 : Ch(col, c)) * f.m[c] >> 8) & f.m[c];
        return k;
    }
    // Translucent source part: the channel is premultiplied by alpha with a rounding bias, then +
    // 1 and scaled into the field. For example, red 200 at alpha 128 on 16-bit gives (25600 + 128)
    // >> 8 = 100, then 101.
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t bias = f.depth == 16 ? 128 : 127;
        k += (((((Ch(col, c) * a + bias) >> 8) + 1) * f.m[c]) >> 8) & f.m[c];
    }
    // Destination part weighted by 256 - alpha. On 16-bit the mask itself is added as a rounding
    // term before the shift. Both parts are summed rather than OR-ed.
    for (int c = 0; c < 3; ++c)
        k += (((d & f.m[c]) * (256 - a) + (f.depth == 16 ? f.m[c] : 0)) >> 8) & f.m[c];
    return k;
}

std::uint32_t RefAdd(const Fmt& f, std::uint32_t d, const Color& col)
{
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        // The colour channel is scaled by colour alpha, then cut to the field width by dropping
        // its low bits. 255 at alpha 255 becomes 255 >> 3 = 31 in a 5-bit field; alpha 0 adds
        // nothing.
        const std::uint32_t e = (Ch(col, c) * static_cast<std::uint32_t>(col.mAlpha) / 255) >> (8 - f.bits[c]);
        // The sum saturates at the field's maximum, so an opaque white add over any destination
        // sets every channel mask.
        out |= std::min(((d & f.m[c]) >> f.shift[c]) + e, f.Max(c)) << f.shift[c];
    }
    return out;
}

// The destination word is ignored: a line pixel is written outright. Half the mask is added before
// the shift as rounding.
std::uint32_t RefLine(const Fmt& f, std::uint32_t, const Color& col)
{
    std::uint32_t k = 0;
    for (int c = 0; c < 3; ++c)
        k |= (((f.m[c] >> 1) + f.m[c] * Ch(col, c)) >> 8) & f.m[c];
    return k;
}

// Blits: n is the source's native word, first the native word of its run's first pixel.
std::uint32_t RefBlit(const Fmt& f, std::uint32_t d, std::uint32_t n, std::uint32_t first, const Color& col)
{
    // Alpha of this pixel's premultiplied native word; the run's first pixel decides whether the
    // pixel is drawn at all.
    const std::uint32_t a = n >> 24;
    // A run that starts fully transparent is skipped whole, and the destination stays as it was.
    if ((first >> 24) == 0)
        return d;
    const std::uint32_t ca = static_cast<std::uint32_t>(col.mAlpha);
    if (col == Color::White) {
        // Opaque run under white: the native word is copied as it is, with only its low half kept
        // on 16-bit.
        if ((first >> 24) == 255)
            return f.depth == 16 ? n & 0xFFFF : n;
        // Translucent white on 16-bit: the spread destination is scaled by a 5-bit weight, then
        // the premultiplied source is added. Alpha 128 gives (256 - 128) >> 3 = 16, halving the
        // destination.
        if (f.Spread565() || f.Spread555())
            return (Fold(((Spread(f, d) * ((256 - a) >> 3)) >> 5) & (f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu)) + n) &
                   0xFFFF;
        // Translucent white on 32-bit: red-blue and green are weighted as two packed groups, and
        // the premultiplied source word is added on top.
        if (f.depth == 32)
            return n + ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00);
    }
    // Colour channels premultiplied by the colour's own alpha, each in 0..255.
    std::uint32_t fc[3];
    for (int c = 0; c < 3; ++c)
        fc[c] = Ch(col, c) * ca / 255;
    // The source replaces the destination only when the run is opaque and the colour is opaque
    // too.
    const bool opaque = (first >> 24) == 255 && ca == 255;
    // Destination weight: 256 less the source alpha scaled by colour alpha. For example, alpha 128
    // with colour alpha 128 gives 128 * 128 / 255 = 64 and a weight of 192.
    const std::uint32_t dw = 256 - a * ca / 255;
    // Equal factors let one packed multiply serve all three channels.
    const bool grey = fc[0] == fc[1] && fc[1] == fc[2];
    if (grey && (f.Spread565() || f.Spread555())) {
        const std::uint32_t mask = f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu;
        // The native source is spread the same way as the destination: green shifted into the
        // upper half, red and blue kept low.
        const std::uint32_t sn = f.Spread565() ? ((n << 16) | (n & 0xF81F)) & mask : ((n << 16) | (n & 0x7C1F)) & mask;
        // The grey factor cut to 5 bits to match the spread shift: 128 becomes 16, which halves
        // the source.
        const std::uint32_t q = fc[0] >> 3;
        return opaque ? Fold(((sn * q) >> 5) & mask) : Fold(((sn * q + Spread(f, d) * (dw >> 3)) >> 5) & mask);
    }
    // The 32-bit grey path uses the full 8-bit factor on the red-blue pair and on green.
    if (grey && f.depth == 32) {
        const std::uint32_t g = fc[0];
        if (opaque)
            return ((((n & 0xFF00) * g) >> 8) & 0xFF00) | ((((n & 0xFF00FF) * g) >> 8) & 0xFF00FF);
        return ((((d & 0xFF00) * dw + (n & 0xFF00) * g) >> 8) & 0xFF00) |
               ((((d & 0xFF00FF) * dw + (n & 0xFF00FF) * g) >> 8) & 0xFF00FF);
    }
    // General case: each channel on its own, either scaled source alone or source plus weighted
    // destination.
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out += opaque ? (((n & f.m[c]) * fc[c]) >> 8) & f.m[c]
                      : (((d & f.m[c]) * dw + (n & f.m[c]) * fc[c]) >> 8) & f.m[c];
    return out;
}

// A volatile source blends from its ARGB pixels: 5 bits of alpha on 16-bit surfaces, the packed
// red-blue and green differences on 32-bit ones.
std::uint32_t RefBlendBits(const Fmt& f, std::uint32_t d, std::uint32_t s)
{
    // 8-bit source alpha; the 16-bit path uses only its top 5 bits, s >> 27.
    const std::uint32_t a = s >> 24;
    if (f.depth == 32) {
        const std::uint32_t rb = (d & 0xFF00FF) + ((((s & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8);
        const std::uint32_t g = (d & 0xFF00) + ((((s & 0xFF00) - (d & 0xFF00)) * a) >> 8);
        // The final masks drop whatever a negative difference borrowed or carried into the gaps
        // between fields.
        return (rb & 0xFF00FF) | (g & 0xFF00);
    }
    // The ARGB pixel is turned straight into the spread layout, keeping the top bits of each
    // channel. On 5-6-5 the six high green bits go to 0x07E00000, the top five red bits to 0xF800
    // and the top five blue bits to 0x1F.
    const std::uint32_t spreadSource = f.Spread565() ? ((s & 0xFC00) << 11) + ((s >> 3) & 0x1F) + ((s >> 8) & 0xF800)
                                                     : ((s >> 3) & 0x1F) + ((s >> 9) & 0x7C00) + ((s & 0xF800) << 10);
    const std::uint32_t sd = Spread(f, d);
    // Destination plus the difference times alpha / 32. Alpha 0x80 gives a factor of 16, halfway.
    return Fold((sd + (((spreadSource - sd) * (s >> 27)) >> 5)) & (f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu));
}

std::uint32_t RefAddBlit(const Fmt& f, std::uint32_t d, std::uint32_t n, std::uint32_t first, const Color& col)
{
    // Additive runs are split by colour rather than alpha. A run whose first pixel has no colour
    // bits is skipped.
    if ((first & 0xFFFFFF) == 0)
        return d;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int s = f.shift[c];
        std::uint32_t sum;
        // White adds the two masked fields before shifting down. The 32-bit sums still fit a word,
        // for example 0xFF0000 + 0xFF0000.
        if (col == Color::White)
            sum = ((d & f.m[c]) + (n & f.m[c])) >> s;
        else
            sum = ((d & f.m[c]) >> s) +
                  ((((n & f.m[c]) >> s) * (Ch(col, c) * static_cast<std::uint32_t>(col.mAlpha) / 255)) >> 8);
        // Each channel saturates at its maximum, for example 255 on 32-bit.
        out |= std::min(sum, f.Max(c)) << s;
    }
    return out;
}

// The colour is ignored: multiply uses only the destination and the native source.
std::uint32_t RefMultiply(const Fmt& f, std::uint32_t d, std::uint32_t n, std::uint32_t first, const Color&)
{
    if ((first & 0xFFFFFF) == 0)
        return d;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int s = f.shift[c];
        // Field times field, shifted by the field width. So a full 5-bit source maps 31 to 31 * 31
        // >> 5 = 30, never quite the identity.
        out |= ((((d & f.m[c]) >> s) * ((n & f.m[c]) >> s)) >> f.bits[c]) << s;
    }
    return out;
}

// Nearest-sample stretches: s is the native word the 16.16 walk lands on.
std::uint32_t RefStretch(const Fmt& f, std::uint32_t d, std::uint32_t s, const Color& col, int mode)
{
    // Colour alpha, used to scale both the source alpha and the colour channels in the coloured
    // forms.
    const std::uint32_t ca = static_cast<std::uint32_t>(col.mAlpha);
    std::uint32_t out = 0;
    if (mode == DRAWMODE_MULTIPLY)
        return RefMultiply(f, d, s, s, col);
    if (mode == DRAWMODE_NORMAL) {
        // White blends by the native alpha alone; any other colour scales it by colour alpha.
        const std::uint32_t a = col == Color::White ? s >> 24 : (s >> 24) * ca / 255;
        if (a == 0)
            return d;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t m = f.m[c];
            out += col == Color::White ? (((d & m) * (256 - a)) >> 8) & m
                                       : (((s & m) * (Ch(col, c) * ca / 255) + (d & m) * (256 - a)) >> 8) & m;
        }
        if (col == Color::White)
            out += s;
        // On 16-bit the sum is cut to the low half, which drops the native word's upper half.
        return f.depth == 16 ? out & 0xFFFF : out;
    }
    // Additive stretch skips only a native word of zero.
    if (s == 0)
        return d;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t m = f.m[c];
        const int sh = f.shift[c];
        // White adds the source field as it is. A colour scales it by the premultiplied colour
        // channel over 256.
        const std::uint32_t add =
            col == Color::White ? (s & m) >> sh : ((((s & m) >> sh) * (Ch(col, c) * ca / 255)) >> 8);
        out |= std::min(add + ((d & m) >> sh), f.Max(c)) << sh;
    }
    return out;
}

// The rotated draw: rows mapped back into the source in 16.16, each cut to the columns whose
// 2 x 2 footprint lies in the source rectangle, alpha-weighted bilinear filter, and the combine
// forms written per channel.
struct RotateCase {
    // Placement of the source's origin on the destination.
    float x, y;
    // Turn in radians, fed to cos and sin.
    double angle;
    // Centre of the turn, relative to the placement.
    float cx, cy;
};

// The destination picture is taken by value, drawn into and returned, so the caller's copy stays
// as it was.
std::vector<std::uint32_t> RefRotate(const Fmt& f, std::vector<std::uint32_t> out, const std::uint32_t* bits,
                                     int bitsWidth, const Rect& sr, const RotateCase& rc, const Color& col, int mode)
{
    DoubleRect b;
    // Bounds of the turned source clipped to the 12 x 8 destination. When there are none, nothing
    // is drawn.
    if (!MemoryImage::GetRotatedBounds(rc.x, rc.y, sr, Rect(0, 0, kW, kH), rc.angle, b, rc.cx, rc.cy))
        return out;
    const double cs = std::cos(rc.angle), sn = std::sin(rc.angle);
    // Per-column steps through the source in 16.16, truncated to 32 bits; a quarter turn gives a
    // cosine step of 0.
    const std::int64_t cStep = static_cast<std::int32_t>(cs * 65536), sStep = static_cast<std::int32_t>(sn * 65536);
    const std::int64_t W = sr.mWidth, H = sr.mHeight;
    const int x0 = static_cast<int>(b.mX), y0 = static_cast<int>(b.mY);
    // Highest column index k a row may reach inside the bounds.
    const std::int64_t last = static_cast<std::int64_t>(b.mWidth - 1.0);
    // Offset of the bounds' first column from the turn centre, rotated once and reused for every
    // row.
    const double dx0 = x0 - rc.cx - rc.x;
    const double c0 = cs * dx0, s0 = sn * dx0;
    const bool white = col == Color::White;
    const std::uint32_t ca = static_cast<std::uint32_t>(col.mAlpha);
    for (int i = 0; i < b.mHeight; ++i) {
        const int row = y0 + i;
        const double dy = row - rc.cy - rc.y;
        // Source position of the row's first column in 16.16, found by turning the offset back and
        // adding the centre.
        const std::int64_t u = static_cast<std::int32_t>((c0 - sn * dy + rc.cx) * 65536);
        const std::int64_t v = static_cast<std::int32_t>((cs * dy + rc.cy + s0) * 65536);
        // Each row starts with the whole bounds width. The two step signs then narrow it to the
        // columns whose 2 x 2 footprint stays inside the source rectangle; divisions truncate
        // toward zero.
        std::int64_t start = 0, end = last;
        if (cStep < 0) {
            // Falling u that already starts left of the source can never enter it.
            if ((u >> 16) < 0)
                continue;
            start = std::max(start, ((W << 16) - u - 0x27FFF) / cStep);
            end = std::min(end, (0x7FFF - u) / cStep);
        } else if (cStep > 0) {
            // Rising u that starts at or past the last usable column never comes back.
            if ((u >> 16) >= W - 1)
                continue;
            start = std::max(start, (0x10000 - u) / cStep);
            end = std::min(end, ((W << 16) - u - 0x17FFF) / cStep);
        } else if (u < 0 || u >= (W << 16) - 0x10000) {
            continue;
        }
        if (sStep < 0) {
            if ((v >> 16) < 0)
                continue;
            start = std::max(start, ((H << 16) - v - 0x27FFF) / sStep);
            end = std::min(end, -(v / sStep));
        } else if (sStep > 0) {
            if ((v >> 16) >= H - 1)
                continue;
            start = std::max(start, (0x10000 - v) / sStep);
            end = std::min(end, ((H << 16) - v - 0x17FFF) / sStep);
        } else if (v < 0 || v >= (H << 16) - 0x10000) {
            continue;
        }
        // Each kept column samples the four texels at (tx, ty) to (tx + 1, ty + 1).
        for (std::int64_t k = start; k <= end; ++k) {
            const std::int64_t uk = u + k * cStep, vk = v + k * sStep;
            const int tx = static_cast<int>(uk >> 16), ty = static_cast<int>(vk >> 16);
            // Fractions are forced odd, so no weight reaches 0 or 65536. A whole-number position
            // gives fu = fv = 1, w[0] = 65535 * 65535 >> 16 = 65534, and an opaque texel then
            // weighs 65534 * 255 >> 16 = 254. This is the coverage 254 of 256 the unturned test
            // expects.
            const std::uint32_t fu = (static_cast<std::uint32_t>(uk) & 0xFFFE) + 1;
            const std::uint32_t fv = (static_cast<std::uint32_t>(vk) & 0xFFFE) + 1;
            // Bilinear weights in 16.16 for top-left, top-right, bottom-left and bottom-right,
            // summing to at most 65536.
            const std::uint32_t w[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                                        ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
            const int dxs[4] = {0, 1, 0, 1}, dys[4] = {0, 0, 1, 1};
            std::uint32_t S[3] = {}, inv = 256;
            for (int q = 0; q < 4; ++q) {
                // Texel index inside the source rectangle, with rows bitsWidth apart; the clipping
                // above keeps all four in range.
                const std::uint32_t texel = bits[(sr.mY + ty + dys[q]) * bitsWidth + sr.mX + tx + dxs[q]];
                // Weight times texel alpha, brought back to the 0..255 scale.
                std::uint32_t A = (w[q] * (texel >> 24)) >> 16;
                if (mode == DRAWMODE_NORMAL && !white)
                    A = (A * ca) >> 8;
                for (int c = 0; c < 3; ++c)
                    S[c] += ((texel >> (8 * c)) & 0xFF) * A;
                // What the four weights leave over is the destination's weight; 2 for the unturned
                // white case.
                inv -= A;
            }
            // Bounds coordinates map straight to destination pixels of the 12-wide picture.
            std::uint32_t& px = out[row * kW + x0 + static_cast<int>(k)];
            const std::uint32_t d = px;
            auto dch = [&](int c) { return (d & f.m[c]) >> f.shift[c]; };
            std::uint32_t ch[3];
            if (mode == DRAWMODE_MULTIPLY) {
                for (int c = 0; c < 3; ++c)
                    ch[c] = (dch(c) * ((S[c] >> (16 - f.bits[c])) + ((f.Max(c) * inv) >> 8))) >> f.bits[c];
            } else if (mode != DRAWMODE_NORMAL) {
                // The additive colour is premultiplied in floating point and truncated. Red is
                // then shifted before its multiply, green and blue after.
                const std::uint32_t r = static_cast<std::uint32_t>(Ch(col, 2) * ca / 255.0);
                const std::uint32_t g = static_cast<std::uint32_t>(Ch(col, 1) * ca / 255.0);
                const std::uint32_t bl = static_cast<std::uint32_t>(Ch(col, 0) * ca / 255.0);
                ch[2] = std::min((((S[2] >> (16 - f.bits[2])) * r) >> 8) + dch(2), f.Max(2));
                ch[1] = std::min(((S[1] * g) >> (24 - f.bits[1])) + dch(1), f.Max(1));
                ch[0] = std::min(((S[0] * bl) >> (24 - f.bits[0])) + dch(0), f.Max(0));
            } else if (!white) {
                for (int c = 0; c < 3; ++c) {
                    // Colour + 1 stands in for division by 255; blue is shifted by 8 before its
                    // multiply.
                    const std::uint32_t field = c == 0 ? (((S[0] >> 8) * (Ch(col, 0) + 1)) >> (16 - f.bits[0]))
                                                       : ((S[c] * (Ch(col, c) + 1)) >> (24 - f.bits[c]));
                    ch[c] = field + ((dch(c) * inv) >> 8);
                }
            } else if (f.Spread565() || f.Spread555()) {
                // Five bits of remaining weight.
                ch[2] = (S[2] >> 11) + ((dch(2) * (inv >> 3)) >> 5);
                // Green keeps six bits on 5-6-5 by shifting 10, so 255 * 256 gives 63; 5-5-5
                // shifts 11 like the others.
                ch[1] = (S[1] >> (f.Spread565() ? 10 : 11)) + ((dch(1) * (inv >> 3)) >> 5);
                ch[0] = (S[0] >> 11) + ((dch(0) * (inv >> 3)) >> 5);
            } else {
                for (int c = 0; c < 3; ++c)
                    ch[c] = (S[c] >> (16 - f.bits[c])) + ((dch(c) * inv) >> 8);
            }
            // Fields are packed back with the format's shifts; nothing outside the channel fields
            // is set.
            px = ch[2] << f.shift[2] | ch[1] << f.shift[1] | ch[0] << f.shift[0];
        }
    }
    return out;
}

class SurfaceDrawTest : public DisplayFixture {
protected:
    // Reads the 12 x 8 surface into words, copying depth / 8 bytes of each pixel into a zeroed
    // word, so 16-bit pixels arrive in the low half.
    std::vector<std::uint32_t> Read(DDImage& image)
    {
        std::vector<std::uint32_t> out(kW * kH);
        pd::Locked l;
        // The surface stays locked while it is read, and is unlocked after the last row.
        pd::lock(image.GetSurface(), l);
        const int depth = pd::info(image.GetSurface()).format.bits;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto* p = static_cast<const std::uint8_t*>(l.pixels) + y * l.pitch + x * (depth / 8);
                std::uint32_t v = 0;
                std::memcpy(&v, p, depth / 8);
                out[y * kW + x] = v;
            }
        pd::unlock(image.GetSurface());
        return out;
    }
};

TEST_F(SurfaceDrawTest, RoutinesMatchTheReferenceOnEveryLayout)
{
    // The source: 6 x 3, a row of opaque, transparent and translucent runs, and two more rows.
    const std::uint32_t sourcePixels[] = {
        0xFFFF8040, 0xFF20C0E0, 0x00000000, 0x00000000, 0x80FF0000, 0x40FFFFFF, 0xFF000000, 0xFFFFFFFF, 0xC0102030,
        0xFF808080, 0x00FF00FF, 0xFF00FF00, 0x20406080, 0xFF123456, 0xFF654321, 0x00000000, 0xFFABCDEF, 0xFF000000,
    };
    // White, an opaque grey, an opaque colour with unequal channels, and a half-translucent
    // colour. Together they reach the white, grey, per-channel and non-opaque paths of the
    // references.
    const Color colours[] = {Color::White, Color(128, 128, 128, 255), Color(255, 128, 0, 255),
                             Color(200, 100, 50, 128)};
    const Layout layouts[] = {
        {"565", pd::format_rgb565()}, {"555", pd::format_rgb555()}, {"8888", pd::format_xrgb8888()}};
    for (const Layout& layout : layouts) {
        // The simulated desktop sets the screen format. The display already on the app is reused
        // when there is one.
        SimulatedDesktop desktop(Desktop(1024, 768, layout.format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(32, 32, true);
        ASSERT_EQ(display.Init(window, true), RESULT_OK);
        // Masks come from the pixel format, while widths and shifts come from the display, so the
        // reference uses what the display reports.
        const Fmt f{layout.format.bits,
                    {layout.format.blue_mask, layout.format.green_mask, layout.format.red_mask},
                    {display.mBlueBits, display.mGreenBits, display.mRedBits},
                    {display.mBlueShift, display.mGreenShift, display.mRedShift}};
        MemoryImage source;
        source.SetBits(sourcePixels, 6, 3);
        // Premultiplied native words of the 6 x 3 source; the blit and stretch references read
        // them by (u, v).
        const std::uint32_t* native = source.GetPremultipliedNativeData(&display);
        auto nativeAt = [&](int u, int v) { return native[v * 6 + u]; };
        // The first pixel of (u, v)'s run of one alpha class, or of one colour class.
        auto runStart = [&](int u, int v, bool byColour) {
            auto cls = [&](std::uint32_t n) {
                // By colour: 1 if any colour bit is set. By alpha: 0 transparent, 1 opaque, 2
                // translucent.
                return byColour ? ((n & 0xFFFFFF) != 0 ? 1 : 0) : ((n >> 24) == 0 ? 0 : (n >> 24) == 255 ? 1 : 2);
            };
            // Walks left while the class matches, stopping at column 1, where the blits' source
            // rectangle begins. Run starts are therefore cut at the blit's left edge.
            int s = u;
            while (s > 1 && cls(nativeAt(s - 1, v)) == cls(nativeAt(u, v)))
                --s;
            return nativeAt(std::max(s, 1), v);
        };

        // A copy that draws from its ARGB bits; under white the reference blends those bits
        // instead of the native words.
        MemoryImage volatileSource(source);
        volatileSource.SetDrawFromBits(true);
        using Draw = std::function<void(DDImage&, const Color&)>;
        using Ref = std::function<std::uint32_t(int x, int y, std::uint32_t d, const Color&)>;
        // (x, y, width, height): columns 2..8 and rows 1..5, the same ranges insideFill tests.
        const Rect fillRect(2, 1, 7, 5);
        auto insideFill = [&](int x, int y) { return x >= 2 && x < 9 && y >= 1 && y < 6; };
        // Blits copy the source's columns 1..5 of all rows to (3, 2).
        auto blitPixel = [&](int x, int y, bool mirrored, int& u, int& v) {
            // Destination (3..7, 2..4) maps to source (1..5, 0..2). Mirrored, x = 3 takes u = 5
            // and x = 7 takes u = 1.
            if (x < 3 || x >= 8 || y < 2 || y >= 5)
                return false;
            u = mirrored ? 1 + (7 - x) : 1 + (x - 3);
            v = y - 2;
            return true;
        };
        struct Case {
            const char* name;
            Draw draw;
            Ref ref;
        };
        const std::vector<Case> cases = {
            {"fill", [&](DDImage& d, const Color& c) { d.NormalFillRect(fillRect, c); },
             [&](int x, int y, std::uint32_t d, const Color& c) { return insideFill(x, y) ? RefFill(f, d, c) : d; }},
            {"additive fill", [&](DDImage& d, const Color& c) { d.AdditiveFillRect(fillRect, c); },
             [&](int x, int y, std::uint32_t d, const Color& c) { return insideFill(x, y) ? RefAdd(f, d, c) : d; }},
            {"line",
             [&](DDImage& d, const Color& c) {
                 // The line is drawn with the colour's alpha dropped, and its reference is built
                 // the same way.
                 d.NormalDrawLine(2.5, 3.0, 6.0, 5.0, Color(c.mRed, c.mGreen, c.mBlue));
             },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 // Start pixel (2, 3), then columns 3..6 rising by the error term.
                 const bool on = (x == 2 && y == 3) || (x == 3 && y == 3) || (x == 4 && y == 4) || (x == 5 && y == 5) ||
                                 (x == 6 && y == 5);
                 // Only the five listed pixels change, each written from the colour alone.
                 return on ? RefLine(f, d, Color(c.mRed, c.mGreen, c.mBlue)) : d;
             }},
            {"blit", [&](DDImage& d, const Color& c) { d.NormalBlit(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 // The run start is found by alpha class, matching RefBlit's transparent and
                 // opaque tests.
                 return blitPixel(x, y, false, u, v) ? RefBlit(f, d, nativeAt(u, v), runStart(u, v, false), c) : d;
             }},
            {"blit of a volatile source",
             [&](DDImage& d, const Color& c) { d.NormalBlit(&volatileSource, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 // Pixels outside the blit keep the destination.
                 if (!blitPixel(x, y, false, u, v))
                     return d;
                 // Only white blends from the ARGB pixels; other colours take the walk.
                 return c == Color::White ? RefBlendBits(f, d, sourcePixels[v * 6 + u])
                                          : RefBlit(f, d, nativeAt(u, v), runStart(u, v, false), c);
             }},
            {"mirrored blit",
             [&](DDImage& d, const Color& c) { d.NormalBlitMirrored(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 return blitPixel(x, y, true, u, v) ? RefBlit(f, d, nativeAt(u, v), runStart(u, v, false), c) : d;
             }},
            {"additive blit", [&](DDImage& d, const Color& c) { d.AdditiveBlit(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 // Additive and multiply blits split runs by colour, so their run start comes from
                 // the colour classes.
                 return blitPixel(x, y, false, u, v) ? RefAddBlit(f, d, nativeAt(u, v), runStart(u, v, true), c) : d;
             }},
            {"multiply blit", [&](DDImage& d, const Color& c) { d.MultiplyBlit(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 return blitPixel(x, y, false, u, v) ? RefMultiply(f, d, nativeAt(u, v), runStart(u, v, true), c) : d;
             }},
        };
        // Stretches: the source's (1, 0, 5, 3) into (2, 1, 8, 5), 16.16 steps 5/8 and 3/5; the mirrored
        // draw walks each row from the right.
        MemoryImage palettised(source);
        // The palettised stretches share the plain reference, so they pass only if the palettised
        // copy yields the same native words.
        ASSERT_TRUE(palettised.Palettize());
        auto stretchRef = [&](int mode, bool mirrored) -> Ref {
            return [&, mode, mirrored](int x, int y, std::uint32_t d, const Color& c) {
                // The destination rectangle (2, 1, 8, 5) spans columns 2..9 and rows 1..5.
                if (x < 2 || x >= 10 || y < 1 || y >= 6)
                    return d;
                // Mirrored rows start their walk at the right edge, column 9.
                const int i = mirrored ? 9 - x : x - 2;
                // Source x starts at column 1 and steps 5/8 in 16.16 (40960). At i = 7 this is
                // 65536 + 286720 = 352256, so column 5.
                const std::int32_t u = 65536 + i * static_cast<std::int32_t>(5 * 65536.0 / 8);
                // Source y steps 3/5, truncated to 39321. Row 5 gives 4 * 39321 >> 16 = 2.
                const std::int32_t v = (y - 1) * static_cast<std::int32_t>(3 * 65536.0 / 5);
                return RefStretch(f, d, nativeAt(u >> 16, v >> 16), c, mode);
            };
        };
        auto stretch = [&](MemoryImage& from, int mode, bool mirrored) -> Draw {
            return [&, mode, mirrored](DDImage& d, const Color& c) {
                // Both stretches clip to the whole 12 x 8 destination and take the source's (1, 0,
                // 5, 3).
                if (mirrored)
                    d.BlitStretchedMirrored(&from, Rect(2, 1, 8, 5), Rect(1, 0, 5, 3), Rect(0, 0, kW, kH), c, mode,
                                            true);
                else
                    d.BlitStretched(&from, Rect(2, 1, 8, 5), Rect(1, 0, 5, 3), Rect(0, 0, kW, kH), c, mode, true);
            };
        };
        const std::vector<Case> stretchCases = {
            {"stretch", stretch(source, DRAWMODE_NORMAL, false), stretchRef(DRAWMODE_NORMAL, false)},
            {"palettised stretch", stretch(palettised, DRAWMODE_NORMAL, false), stretchRef(DRAWMODE_NORMAL, false)},
            {"mirrored stretch", stretch(source, DRAWMODE_NORMAL, true), stretchRef(DRAWMODE_NORMAL, true)},
            {"additive stretch", stretch(source, DRAWMODE_ADDITIVE, false), stretchRef(DRAWMODE_ADDITIVE, false)},
            {"additive mirrored stretch", stretch(palettised, DRAWMODE_ADDITIVE, true),
             stretchRef(DRAWMODE_ADDITIVE, true)},
            {"multiply stretch", stretch(source, DRAWMODE_MULTIPLY, false), stretchRef(DRAWMODE_MULTIPLY, false)},
        };
        // Rotated draws of the whole source about its middle, placed at (3, 2): no turn, a slight
        // turn, a half-and-more turn (both steps negative) and a quarter turn (cosine step 0).
        const RotateCase turns[] = {
            {3, 2, 0.0, 0, 0}, {3, 2, 0.3, 3, 1.5}, {3.5f, 2.25f, -2.0, 3, 1.5}, {3, 2, 1.5707963267948966, 3, 1.5}};
        // A case whose reference maps the whole picture before the draw to the picture expected
        // after it, as the rotated reference needs.
        struct WholeCase {
            std::string name;
            std::function<void(DDImage&, const Color&)> draw;
            std::function<std::vector<std::uint32_t>(const std::vector<std::uint32_t>&, const Color&)> ref;
        };
        std::vector<WholeCase> allCases;
        for (const RotateCase& turn : turns)
            for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE, DRAWMODE_MULTIPLY})
                for (MemoryImage* from : {&source, &palettised}) {
                    // The palettised copy is tried only in normal mode.
                    if (from == &palettised && mode != DRAWMODE_NORMAL)
                        continue;
                    allCases.push_back({std::string(from == &palettised ? "palettised " : "") + "rotated " +
                                            std::to_string(turn.angle) + " mode " + std::to_string(mode),
                                        [&, turn, mode, from](DDImage& d, const Color& c) {
                                            // The whole 6 x 3 source, clipped to the destination,
                                            // in the given mode.
                                            d.BlitRotated(from, turn.x, turn.y, Rect(0, 0, 6, 3), Rect(0, 0, kW, kH), c,
                                                          mode, turn.angle, turn.cx, turn.cy);
                                        },
                                        [&, turn, mode](const std::vector<std::uint32_t>& before, const Color& c) {
                                            // The rotated reference filters the ARGB source
                                            // pixels, not the native words.
                                            return RefRotate(f, before, sourcePixels, 6, Rect(0, 0, 6, 3), turn, c,
                                                             mode);
                                        }});
                }
        // The per-pixel cases, as whole pictures.
        for (const std::vector<Case>* list : {&stretchCases, &cases})
            for (const Case& test : *list)
                allCases.push_back(
                    {test.name, test.draw, [test](const std::vector<std::uint32_t>& before, const Color& c) {
                         // Per-pixel references are applied to every pixel; the test case is
                         // captured by value because the loop variable goes out of scope.
                         std::vector<std::uint32_t> out(before.size());
                         for (int y = 0; y < kH; ++y)
                             for (int x = 0; x < kW; ++x)
                                 out[y * kW + x] = test.ref(x, y, before[y * kW + x], c);
                         return out;
                     }});
        for (const WholeCase& test : allCases)
            for (const Color& colour : colours) {
                SCOPED_TRACE(std::string(layout.name) + " " + test.name + " colour " + std::to_string(colour.ToInt()));
                // A destination with a varied opaque pattern.
                std::vector<std::uint32_t> pattern(kW * kH);
                // Each pixel is opaque, with colour bits that vary from pixel to pixel.
                for (int i = 0; i < kW * kH; ++i)
                    pattern[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A1B2C % 0xFFFFFF);
                DDImage dest(&display);
                dest.SetBits(pattern.data(), kW, kH);
                // The draw must find a surface. The expected picture is computed from what the
                // surface holds before the draw, after the destination has been converted to the
                // screen format.
                ASSERT_TRUE(dest.GenerateSurface());
                const std::vector<std::uint32_t> before = Read(dest);
                test.draw(dest, colour);
                const std::vector<std::uint32_t> after = Read(dest);
                const std::vector<std::uint32_t> expectedPixels = test.ref(before, colour);
                int wrong = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const std::uint32_t expected = expectedPixels[y * kW + x];
                        // Any differing pixel fails the case, but only the first three are
                        // reported.
                        if (after[y * kW + x] != expected && ++wrong <= 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << after[y * kW + x]
                                          << " expected " << expected << " (was " << before[y * kW + x] << ")";
                    }
            }
    }
}

TEST_F(SurfaceDrawTest, OpaqueWhiteFillsAndSaturation)
{
    const struct {
        pd::PixelFormat format;
        std::uint32_t white;
    } cases[] = {{pd::format_rgb565(), 0xFFFF}, {pd::format_rgb555(), 0x7FFF}, {pd::format_xrgb8888(), 0x00FEFEFE}};
    for (const auto& c : cases) {
        SimulatedDesktop desktop(Desktop(1024, 768, c.format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(32, 32, true);
        ASSERT_EQ(display.Init(window, true), RESULT_OK);
        DDImage image(&display);
        std::vector<std::uint32_t> black(4 * 2, 0xFF000000u);
        image.SetBits(black.data(), 4, 2);
        // Opaque white fill over the left 2 x 2.
        ASSERT_TRUE(image.NormalFillRect(Rect(0, 0, 2, 2), Color::White));
        // Opaque additive white over black saturates every channel to its mask.
        ASSERT_TRUE(image.AdditiveFillRect(Rect(2, 0, 2, 1), Color(255, 255, 255, 255)));
        // Additive white with alpha 0 adds nothing, so that pixel stays 0.
        ASSERT_TRUE(image.AdditiveFillRect(Rect(2, 1, 2, 1), Color(255, 255, 255, 0)));
        pd::Locked l;
        pd::lock(image.GetSurface(), l);
        // Reads bits / 8 bytes of the locked surface into the low bytes of a zeroed word.
        auto at = [&](int x, int y) {
            std::uint32_t v = 0;
            std::memcpy(&v, static_cast<const std::uint8_t*>(l.pixels) + y * l.pitch + x * (c.format.bits / 8),
                        c.format.bits / 8);
            return v;
        };
        EXPECT_EQ(at(0, 0), c.white);
        EXPECT_EQ(at(1, 1), c.white);
        EXPECT_EQ(at(2, 0), c.format.red_mask | c.format.green_mask | c.format.blue_mask);
        EXPECT_EQ(at(3, 1), 0u);
        pd::unlock(image.GetSurface());
    }
}

} // namespace

namespace {

using namespace Wren;
using namespace displaytest;

class SurfaceDispatchTest : public DisplayFixture {
protected:
    DDInterface& Start(const pd::PixelFormat& format = pd::format_rgb565())
    {
        // Start can run more than once in a test, for example once per format, so the previous
        // simulation must end first.
        desktop.reset(); // the old simulation ends before the new one starts
        desktop = std::make_unique<SimulatedDesktop>(Desktop(1024, 768, format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(32, 32, true);
        // EXPECT rather than ASSERT, since a fatal assertion cannot leave a function that returns
        // a reference.
        EXPECT_EQ(display.Init(window, true), RESULT_OK);
        return display;
    }
    // An opaque image of the given pixels with its surface made.
    std::unique_ptr<DDImage> OnSurface(DDInterface& display, const std::vector<std::uint32_t>& pixels, int w, int h)
    {
        auto image = std::make_unique<DDImage>(&display);
        image->SetBits(pixels.data(), w, h);
        // The image is opaque, so a surface can be made for it.
        EXPECT_TRUE(image->GenerateSurface());
        return image;
    }
    static std::uint32_t At(DDImage& image, int x, int y)
    {
        pd::Locked l;
        pd::lock(image.GetSurface(), l);
        const std::uint32_t v = pd::read_pixel(static_cast<const std::uint8_t*>(l.pixels) + y * l.pitch, x,
                                               pd::info(image.GetSurface()).format.bits);
        pd::unlock(image.GetSurface());
        return v;
    }
    // Keeps the current simulated desktop alive until the next Start or the end of the test.
    std::unique_ptr<SimulatedDesktop> desktop;
};

// A draw that draws nothing keeps the image's only pixels, with or without a surface.
TEST_F(SurfaceDispatchTest, DrawsThatDrawNothingKeepThePixels)
{
    DDInterface& display = Start();
    const std::uint32_t pixels[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    for (bool withSurface : {false, true}) {
        SCOPED_TRACE(withSurface);
        DDImage image(&display);
        image.SetBits(pixels, 2, 2);
        if (withSurface) {
            ASSERT_TRUE(image.GenerateSurface());
        }
        // Mode 3 is among the draws expected to leave the pixels as they were.
        image.FillRect(Rect(0, 0, 2, 2), Color(255, 0, 0), 3);
        // A null source is expected to draw nothing.
        image.Blit(nullptr, 0, 0, Rect(0, 0, 1, 1), Color::White, DRAWMODE_NORMAL);
        image.Blit(&image, 0, 0, Rect(0, 0, 1, 1), Color::White, 3);
        // Sources that are not memory images, and draws wholly outside.
        const Rect whole(0, 0, 2, 2);
        image.BlitStretched(nullptr, whole, whole, whole, Color::White, DRAWMODE_NORMAL, true);
        image.BlitStretchedMirrored(nullptr, whole, whole, whole, Color::White, DRAWMODE_NORMAL, true);
        image.BlitRotated(nullptr, 0, 0, whole, whole, Color::White, DRAWMODE_NORMAL, 0.5, 1, 1);
        image.BlitTransformed(nullptr, 1, 1, Matrix3(), whole, Color::White, DRAWMODE_NORMAL, whole, false);
        // Stretched and rotated draws placed outside the 2 x 2 image.
        image.BlitStretched(&image, Rect(5, 5, 2, 2), whole, whole, Color::White, DRAWMODE_NORMAL, true);
        image.BlitRotated(&image, 7.0f, 7.0f, whole, whole, Color::White, DRAWMODE_NORMAL, 0.5, 1, 1);
        // None of these draws leaves the image without its memory copy.
        ASSERT_NE(image.mBits, nullptr);
        EXPECT_EQ(image.mBits[3], 0xFFA0B0C0u);
    }
}

TEST_F(SurfaceDispatchTest, OpaqueImagesDrawOnTheirSurfaceAndReadBackOpaque)
{
    DDInterface& display = Start();
    DDImage image(&display);
    std::vector<std::uint32_t> grey(8 * 6, 0xFF808080u);
    image.SetBits(grey.data(), 8, 6);
    // Reading the pixels back from the surface must not count as a change.
    const std::int32_t changes = image.mBitsChangedCount;
    // A horizontal line becomes the fill of (1, 3, 5, 1).
    image.DrawLine(5.7, 3.0, 1.2, 3.0, Color(255, 0, 0), DRAWMODE_NORMAL);
    ASSERT_NE(image.GetSurface(), nullptr);
    EXPECT_EQ(image.mBits, nullptr) << "the surface holds the only copy";
    const std::uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(image.mBitsChangedCount, changes);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bits[3 * 8 + x], (x >= 1 && x <= 5) ? 0xFFF80000u : 0xFF808080u) << x;
    for (int i = 0; i < 8 * 6; ++i)
        EXPECT_EQ(bits[i] >> 24, 0xFFu);

    // Draw mode 2 multiplies on the surface: black source pixels leave the destination as it is.
    DDImage source(&display);
    const std::uint32_t sourcePixels[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080};
    source.SetBits(sourcePixels, 3, 1);
    image.Blit(&source, 0, 0, Rect(0, 0, 3, 1), Color::White, DRAWMODE_MULTIPLY);
    bits = image.GetBits();
    // A black source pixel has no colour bits, so multiply leaves the destination.
    EXPECT_EQ(bits[0], 0xFF808080u);
    // White scales each channel by (2^bits - 1) / 2^bits: 5-bit 16 becomes 15, 6-bit 32 becomes 31.
    EXPECT_EQ(bits[1], 0xFF787C78u);
    // Grey must change the destination, though its exact product is not pinned down.
    EXPECT_NE(bits[2], 0xFF808080u);
}

// A 50 x 50 source at (-10, -10) draws its (10, 10, 40, 40) part at (0, 0); a blit wholly outside
// draws nothing and leaves the source undrawn.
TEST_F(SurfaceDispatchTest, BlitIsClippedToTheDestination)
{
    DDInterface& display = Start();
    std::vector<std::uint32_t> sourcePixels(50 * 50);
    // Red grows with the column and blue with the row, so each position reads back distinctly.
    for (int i = 0; i < 50 * 50; ++i)
        sourcePixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i % 50) * 5) << 16 | (i / 50) * 5;
    DDImage source(&display);
    source.SetBits(sourcePixels.data(), 50, 50);
    const std::uint32_t* native = source.GetPremultipliedNativeData(&display);
    auto dest = OnSurface(display, std::vector<std::uint32_t>(100 * 100, 0xFF00FF00u), 100, 100);
    const std::uint32_t green = At(*dest, 0, 0);

    // At x = 200 the whole blit lies right of the 100-wide destination.
    dest->Blit(&source, 200, 0, Rect(0, 0, 50, 50), Color::White, DRAWMODE_NORMAL);
    // The source is marked drawn only when something is actually drawn.
    EXPECT_FALSE(source.mDrawnOnce);
    EXPECT_NE(dest->mBits, nullptr) << "nothing drawn: the memory copy stays";

    dest->Blit(&source, -10, -10, Rect(0, 0, 50, 50), Color::White, DRAWMODE_NORMAL);
    EXPECT_TRUE(source.mDrawnOnce);
    // Under white the opaque native word is copied; on 5-6-5 only its low half is kept.
    EXPECT_EQ(At(*dest, 0, 0), native[10 * 50 + 10] & 0xFFFF);
    EXPECT_EQ(At(*dest, 39, 39), native[49 * 50 + 49] & 0xFFFF);
    EXPECT_EQ(At(*dest, 39, 0), native[10 * 50 + 49] & 0xFFFF);
    // Column 40 and row 40 lie past the 40 x 40 part drawn, so the destination keeps its green
    // there.
    EXPECT_EQ(At(*dest, 40, 40), green);
    EXPECT_EQ(At(*dest, 40, 0), green);
}

// The nearest-sample loops step through the source in 16.16: 20 columns shrunk to 6 take columns
// 0, 3, 6, 9, 13 and 16; a 4-column mirrored draw takes them right to left.
TEST_F(SurfaceDispatchTest, StretchesStepThroughTheSourceInFixedPoint)
{
    for (const pd::PixelFormat format : {pd::format_rgb565(), pd::format_rgb555(), pd::format_xrgb8888()}) {
        SCOPED_TRACE(format.green_mask);
        DDInterface& display = Start(format);
        std::vector<std::uint32_t> row(20);
        for (int i = 0; i < 20; ++i)
            row[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 12) << 16 | (255 - i * 12) << 8 | i * 9;
        MemoryImage source;
        source.SetBits(row.data(), 20, 1);
        const std::uint32_t* native = source.GetPremultipliedNativeData(&display);
        // Only the channel fields are compared, not bits outside them.
        const std::uint32_t visible = format.red_mask | format.green_mask | format.blue_mask;

        auto dest = OnSurface(display, std::vector<std::uint32_t>(6, 0xFF000000u), 6, 1);
        // 20 columns into 6 steps 20 * 65536 / 6 = 218453. The third step reaches 655359, one
        // short of 10 * 65536, so it takes column 9 rather than 10.
        dest->BlitStretched(&source, Rect(0, 0, 6, 1), Rect(0, 0, 20, 1), Rect(0, 0, 6, 1), Color::White,
                            DRAWMODE_NORMAL, true);
        const int taken[] = {0, 3, 6, 9, 13, 16};
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(*dest, x, 0) & visible, native[taken[x]] & visible) << x;

        auto mirrored = OnSurface(display, std::vector<std::uint32_t>(4, 0xFF000000u), 4, 1);
        // Same-size mirror: destination x takes source column 3 - x.
        mirrored->BlitStretchedMirrored(&source, Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), Color::White,
                                        DRAWMODE_NORMAL, true);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(*mirrored, x, 0) & visible, native[3 - x] & visible) << x;
    }
}

// With no turn at whole-number coordinates the drawn pixels are the source rectangle placed at
// (x, y) less its first and last columns and its last row, whatever the centre, each showing its
// texel almost unfiltered (coverage 254 of 256).
TEST_F(SurfaceDispatchTest, RotatedDrawWithoutTurnKeepsToItsFootprints)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    std::vector<std::uint32_t> texels(5 * 4);
    for (int i = 0; i < 5 * 4; ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>(40 + i * 10) << 16 | 0x8000u | (200 - i * 5);
    MemoryImage source;
    source.SetBits(texels.data(), 5, 4);
    for (const auto& centre : {std::pair{0.0f, 0.0f}, std::pair{2.5f, 2.0f}, std::pair{1.0f, 3.0f}}) {
        SCOPED_TRACE(centre.first);
        auto dest = OnSurface(display, std::vector<std::uint32_t>(12 * 10, 0xFF000000u), 12, 10);
        dest->BlitRotated(&source, 3.0f, 2.0f, Rect(0, 0, 5, 4), Rect(0, 0, 12, 10), Color::White, DRAWMODE_NORMAL, 0.0,
                          centre.first, centre.second);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const int i = x - 3, j = y - 2;
                // Columns 1..3 and rows 0..2 of the source, placed at (3, 2).
                const bool drawn = i >= 1 && i <= 3 && j >= 0 && j <= 2;
                std::uint32_t expected = 0;
                if (drawn) {
                    const std::uint32_t t = texels[j * 5 + i];
                    for (int shift : {0, 8, 16})
                        expected |= ((((t >> shift) & 0xFF) * 254) >> 8) << shift;
                }
                EXPECT_EQ(At(*dest, x, y) & 0xFFFFFF, expected) << x << ", " << y;
            }
    }
}

// Transformed draws go through the rasteriser straight into the surface, with its format code.
TEST_F(SurfaceDispatchTest, TransformedDrawsWriteTheSurfaceFormat)
{
    const struct {
        pd::PixelFormat format;
        std::uint32_t red;
    } layouts[] = {{pd::format_rgb565(), 0xF800}, {pd::format_rgb555(), 0x7C00}, {pd::format_xrgb8888(), 0xFF0000}};
    // The rasteriser's span table must be set up before the first transformed draw.
    InitTriangleSpanTable(); // as the game's start-up does
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.red);
        DDInterface& display = Start(layout.format);
        MemoryImage red;
        const std::vector<std::uint32_t> reds(4 * 4, 0xFFFF0000u);
        red.SetBits(reds.data(), 4, 4);
        auto dest = OnSurface(display, std::vector<std::uint32_t>(8 * 8, 0xFF000000u), 8, 8);
        // Centred on (4, 4): the pixels (2..5, 2..5).
        dest->BlitTransformed(&red, 4.0f, 4.0f, Matrix3(), Rect(0, 0, 8, 8), Color::White, DRAWMODE_NORMAL,
                              Rect(0, 0, 4, 4), false);
        // The draw goes to the surface, and the memory copy is let go.
        EXPECT_EQ(dest->mBits, nullptr) << "the surface holds the only copy";
        EXPECT_EQ(At(*dest, 3, 3) & 0xFFFFFF, layout.red);
        EXPECT_EQ(At(*dest, 5, 5) & 0xFFFFFF, layout.red);
        EXPECT_EQ(At(*dest, 1, 1) & 0xFFFFFF, 0u);
        EXPECT_EQ(At(*dest, 6, 6) & 0xFFFFFF, 0u);

        const TexturedVertex triangle[3] = {{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
        auto other = OnSurface(display, std::vector<std::uint32_t>(8 * 8, 0xFF000000u), 8, 8);
        // One triangle textured from the red image. (1, 1) must come out red and (7, 7) untouched.
        other->BlitTexturedTriangles(&red, triangle, 1, Rect(0, 0, 8, 8), Color::White, DRAWMODE_NORMAL, 0, 0, false);
        EXPECT_EQ(At(*other, 1, 1) & 0xFFFFFF, layout.red);
        EXPECT_EQ(At(*other, 7, 7) & 0xFFFFFF, 0u);
    }
}

// The anti-aliased line from (1, 1) to (6, 3): the start pixel at full weight, four steps each with
// a neighbour below sharing the weight, and the end pixel; coverage spans blend by their mask.
TEST_F(SurfaceDispatchTest, AntiAliasedLinesAndCoverageSpansBlendOnTheSurface)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    auto line = OnSurface(display, std::vector<std::uint32_t>(8 * 6, 0xFF000000u), 8, 6);
    line->DrawAntiAliasedLine(1.0, 1.0, 6.0, 3.0, Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(line->mBits, nullptr);
    const struct {
        int x, y;
        std::uint32_t weight;
    } expected[] = {{1, 1, 255}, {2, 1, 153}, {2, 2, 102}, {3, 1, 51},  {3, 2, 204},
                    {4, 2, 204}, {4, 3, 51},  {5, 2, 102}, {5, 3, 153}, {6, 3, 102}};
    std::vector<std::uint32_t> want(8 * 6, 0);
    for (const auto& e : expected)
        want[e.y * 8 + e.x] = 0x010101u * ((254 * e.weight) >> 8); // white is 254 on the 32-bit surface
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(*line, x, y) & 0xFFFFFF, want[y * 8 + x]) << x << ", " << y;

    // A span of two pixels over a mask of full and empty coverage; the span's third pixel lies
    // outside the mask and is left alone.
    auto spans = OnSurface(display, std::vector<std::uint32_t>(4 * 2, 0xFF000000u), 4, 2);
    // Full coverage for the span's first pixel, none for its second.
    const std::uint8_t mask[] = {255, 0};
    const Span span{1, 1, 3};
    spans->FillSpansWithCoverage(&span, 1, Color::White, DRAWMODE_ADDITIVE, mask, 1, 1, 2, 1);
    EXPECT_EQ(At(*spans, 1, 1) & 0xFFFFFF, 0xFDFDFDu) << "the destination keeps 1/256";
    // Zero coverage leaves the black destination.
    EXPECT_EQ(At(*spans, 2, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(*spans, 3, 1) & 0xFFFFFF, 0u);
    // Only the span's row is touched.
    EXPECT_EQ(At(*spans, 1, 0) & 0xFFFFFF, 0u);
}

// Images whose pixels carry alpha are drawn into their bits, keeping it; the stretched and rotated
// draws included.
TEST_F(SurfaceDispatchTest, ImagesWithAlphaDrawIntoTheirBits)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    MemoryImage red;
    const std::vector<std::uint32_t> reds(4 * 4, 0xFFFF0000u);
    red.SetBits(reds.data(), 4, 4);
    std::vector<std::uint32_t> pixels(6 * 6, 0xFF000000u);
    // One translucent pixel is enough for the image to carry alpha.
    pixels[0] = 0x80102030u;
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        DDImage dest(&display);
        dest.SetBits(pixels.data(), 6, 6);
        if (draw == 0)
            dest.BlitStretched(&red, Rect(2, 2, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), Color::White,
                               DRAWMODE_NORMAL, true);
        else if (draw == 1)
            dest.BlitStretchedMirrored(&red, Rect(2, 2, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), Color::White,
                                       DRAWMODE_NORMAL, true);
        else
            dest.BlitRotated(&red, 2.0f, 2.0f, Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), Color::White, DRAWMODE_NORMAL, 0.0,
                             0.0f, 0.0f);
        // No surface is made: the draw happens in the memory bits.
        EXPECT_EQ(dest.GetSurface(), nullptr);
        const std::uint32_t* bits = dest.GetBits();
        // A pixel outside the drawing keeps its alpha of 0x80.
        EXPECT_EQ(bits[0], 0x80102030u);
        EXPECT_GE(bits[3 * 6 + 3], 0xFFF00000u) << "opaque red, as the memory routines draw it";
        // (1, 1) lies outside the red area drawn at (2, 2).
        EXPECT_EQ(bits[1 * 6 + 1], 0xFF000000u);
    }
}

} // namespace
