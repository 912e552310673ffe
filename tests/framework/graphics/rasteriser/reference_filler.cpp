/*
 * Computes, pixel by pixel, what each table entry's triangle filler must write, so the generated
 * fillers can be compared with it. ReferenceFill decodes the entry into a destination format and
 * feature flags, sorts the vertices by y, and derives the long edge's slope and the attribute
 * gradients in 16.16 fixed point. It then evaluates both edges anew at every row. Each covered
 * pixel gets its six attributes interpolated from the top vertex and its destination read, is
 * Gouraud-shaded through GouraudPixel or sampled point-wise or through Bilinear, is modulated, and
 * is stored through ReferenceOpaque or ReferenceBlend. The small helpers wrap intermediates to 32
 * bits, as 32-bit integer arithmetic would.
 */
#include "reference_filler.h"

#include <algorithm>

namespace rastertest {

namespace {

using std::int32_t;
using std::int64_t;
using std::uint32_t;

// Keeps the low 32 bits as a signed value, so sums and products wrap as 32-bit integers would;
// 0x100000005 becomes 5.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Integer part of a 16.16 value, rounded toward minus infinity by the arithmetic shift: 0x18000
// gives 1 and -0x8000 gives -1.
int64_t Floor16(int64_t v) { return v >> 16; }
// 2^48 / d: for a 16.16 difference d this is its reciprocal with 32 fraction bits, truncated
// toward zero. d must be non-zero, and each caller is reached only after a guard that makes its
// difference non-zero.
int64_t Recip(int64_t d) { return (int64_t(1) << 48) / d; }
int32_t SlopeOf(int64_t delta, int64_t r)
{
    // delta times Recip(dy), shifted down 32, is delta / dy in 16.16, and the 128-bit product
    // keeps large deltas from overflowing. Example: delta 0x20000 over dy 0x10000 gives r = 2^32
    // and a slope of 0x20000, that is 2.0.
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<unsigned __int128>((static_cast<__int128>(delta) * r) >> 32)));
}
// g * d / 65536 rounded down, kept to 32 bits.
int32_t Part(int32_t g, int64_t d) { return Low32((static_cast<int64_t>(g) * d) >> 16); }
// Wrapping 32-bit addition.
int32_t Plus(int32_t a, int32_t b) { return Low32(static_cast<int64_t>(a) + b); }

// One vertex in 16.16. Attributes 2 to 5 line up with drawColor's alpha, red, green, blue order,
// so one loop index serves both.
struct Vtx {
    int32_t x, y;
    int32_t att[6]; // u, v, alpha, red, green, blue
};

// The 8-bit field at the given shift; shift 16 gives red of a 0xAARRGGBB word.
uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

uint32_t Fetch(const Wren::SpanTexture& t, uint32_t index)
{
    // Indices at or past size read as 0, transparent black. Because the index is unsigned, rows or
    // columns left of or above the texture wrap to huge values and read 0 as well.
    return index < static_cast<uint32_t>(t.size) ? t.bits[index] : 0;
}

// Filtered texel: premultiplied channels and alpha.
void Bilinear(const Wren::SpanTexture& t, int32_t u, int32_t v, bool rgb555, uint32_t out[3], uint32_t& alpha)
{
    // Moving back half a texel puts a texel centre on the integer grid: u 0x8000 becomes 0, the
    // start of texel 0 with a zero fraction.
    const int32_t up = Low32(static_cast<int64_t>(u) - 0x8000);
    const int32_t vp = Low32(static_cast<int64_t>(v) - 0x8000);
    int32_t u0, v0;
    // Example of the 0x555 rule: up 0 gives u0 -0x10000, so column -1 with fraction 1, while the
    // other formats take column 0 for the same coordinate.
    if (rgb555) {
        // Integer part with the low bits cleared, one further step back at zero or below.
        u0 = Low32(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(up) & 0xFFFF0000u)) -
                   (up <= 0 ? 0x10000 : 0));
        v0 = Low32(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(vp) & 0xFFFF0000u)) -
                   (vp <= 0 ? 0x10000 : 0));
    } else {
        u0 = static_cast<int32_t>(Floor16(up) * 65536);
        v0 = static_cast<int32_t>(Floor16(vp) * 65536);
    }
    // The fraction's low bit is cleared and 1 added, so it lies in 1..0xFFFF and is never zero;
    // exactly on a texel, fu is 1.
    const uint32_t fu = ((static_cast<uint32_t>(up) - static_cast<uint32_t>(u0)) & 0xFFFE) + 1;
    const uint32_t fv = ((static_cast<uint32_t>(vp) - static_cast<uint32_t>(v0)) & 0xFFFE) + 1;
    // Neighbours are found by adding 1 and width to the flat index. The right neighbour of the
    // last column is therefore the next row's first texel, and all four read 0 once they reach
    // past size.
    const uint32_t i =
        static_cast<uint32_t>(v0 >> 16) * static_cast<uint32_t>(t.width) + static_cast<uint32_t>(u0 >> 16);
    const uint32_t w = static_cast<uint32_t>(t.width);
    const uint32_t texel[4] = {Fetch(t, i), Fetch(t, i + 1), Fetch(t, i + w), Fetch(t, i + w + 1)};
    // Weights are in 16 bits. At a texel centre fu = fv = 1, giving 0xFFFE, 0, 0, 0. A white
    // opaque texel then yields alpha (0xFFFE*255)>>16 = 254 and channels 255*254>>8 = 253, the
    // 0xFD of the bilinear white cases.
    const uint32_t weight[4] = {((0x10000 - fu) * (0x10000 - fv)) >> 16, (fu * (0x10000 - fv)) >> 16,
                                ((0x10000 - fu) * fv) >> 16, (fu * fv) >> 16};
    alpha = 0;
    uint32_t sum[3] = {0, 0, 0};
    for (int n = 0; n < 4; ++n) {
        // k is the texel's alpha scaled by its weight. Multiplying each channel by k and shifting
        // 8 below yields channels premultiplied by alpha.
        const uint32_t k = (weight[n] * Channel(texel[n], 24)) >> 16;
        alpha += k;
        sum[0] += Channel(texel[n], 16) * k;
        sum[1] += Channel(texel[n], 8) * k;
        sum[2] += Channel(texel[n], 0) * k;
    }
    for (int c = 0; c < 3; ++c)
        out[c] = sum[c] >> 8;
}

uint32_t ReadPixel(int format, void* bits, uint32_t pitch, int32_t x, int32_t y)
{
    // Formats 0 and 1 hold 32-bit pixels and 2 and 3 hold 16-bit ones. Pitch is in bytes, so it is
    // divided by the pixel size, and the row offset is formed in 64 bits.
    if (format < 2)
        return static_cast<uint32_t*>(bits)[static_cast<int64_t>(y) * (pitch / 4) + x];
    return static_cast<std::uint16_t*>(bits)[static_cast<int64_t>(y) * (pitch / 2) + x];
}

void WritePixel(int format, void* bits, uint32_t pitch, int32_t x, int32_t y, uint32_t value)
{
    if (format < 2)
        static_cast<uint32_t*>(bits)[static_cast<int64_t>(y) * (pitch / 4) + x] = value;
    else
        static_cast<std::uint16_t*>(bits)[static_cast<int64_t>(y) * (pitch / 2) + x] =
            static_cast<std::uint16_t>(value);
}

// Untextured members: the alpha accumulator decides between opaque, blend and nothing.
uint32_t GouraudPixel(int format, uint32_t d, uint32_t A, uint32_t R, uint32_t G, uint32_t B, bool& write)
{
    write = true;
    // A is the interpolated 16.16 alpha accumulator; above 240.0 the colour's integer parts are
    // stored opaque.
    if (A > 0xF00000) {
        if (format == 3)
            return ((R >> 19) << 10 & 0x7C00) | ((G >> 19) << 5 & 0x03E0) | ((B >> 19) & 0x1F);
        return ReferenceOpaque(format, (R >> 16) & 0xFF, (G >> 16) & 0xFF, (B >> 16) & 0xFF);
    }
    // At or below 8.0 nothing is written, and the destination is returned as it is.
    if (A <= 0x80000) {
        write = false;
        return d;
    }
    // a is A's integer part, 8 to 240 here. For ARGB with A 0x80001 and white channels (0xFF0000),
    // each of the three forms gives 7, so over 0xFF000000 the result is 0xFF070707.
    const uint32_t a = A >> 16;
    switch (format) {
    case 0: return ReferenceBlend(0, d, (a * R) >> 24, (((G >> 8) * a) >> 16) & 0xFF, ((B >> 16) * a) >> 8, a);
    case 1:
    case 2:
        return ReferenceBlend(format, d, ((R >> 16 & 0xFF) * a) >> 8, ((G >> 16 & 0xFF) * a) >> 8,
                              ((B >> 16 & 0xFF) * a) >> 8, a);
    default: {
        // The row's own form: red and blue share one product, blue taken without a mask.
        const uint32_t rb = ((((R & 0xFF0000) | (B >> 16)) * a) >> 8) & 0x00FF00FF;
        const uint32_t g2 = (G & 0xFF0000) * a;
        // rb holds red's product in bits 16..23 and blue's in bits 0..7. The shifts move their top
        // five bits, and green's from g2, into 0x555 places. Example: white at A 0xF00000 gives rb
        // 0x00EF00EF and src 0x77BD.
        const uint32_t src = ((rb >> 9) & 0x7C00) | ((rb >> 3) & 0x001F) | ((g2 >> 22) & 0x03E0);
        // The destination weight is in 32nds: a 240 leaves 15>>3 = 1, so a full field 31 drops to
        // 0 and white over 0x7FFF stays 0x77BD.
        const uint32_t inv = (255 - a) >> 3;
        const uint32_t dst =
            (((d >> 10 & 31) * inv >> 5) << 10) | (((d >> 5 & 31) * inv >> 5) << 5) | ((d & 31) * inv >> 5);
        return (dst + src) & 0xFFFF;
    }
    }
}

} // namespace

uint32_t ReferenceOpaque(int format, uint32_t r, uint32_t g, uint32_t b)
{
    // Formats 0 and 1 force alpha 0xFF, format 2 packs 5-6-5 and format 3 packs 5-5-5, both by
    // truncation. For example, (255,128,64) gives 0xFC08 and 0x7E08.
    switch (format) {
    case 0:
    case 1: return 0xFF000000u | (r << 16) | (g << 8) | b;
    case 2: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    default: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    }
}

uint32_t ReferenceBlend(int format, uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t a)
{
    switch (format) {
    case 0: {
        // ARGB blends over the destination's own alpha da: outA = 256 - (256-da)(256-a)/256. For a
        // 128 over da 128 it is 192, stored as 191 (0xBF).
        const uint32_t da = d >> 24;
        const uint32_t outA = 256 - (((256 - da) * (256 - a)) >> 8);
        // outA is 0 only for a 0 over da 0, since (256*256)>>8 = 256. The pixel is then kept, and
        // the division below never sees zero.
        if (outA == 0)
            return d;
        const uint32_t s[3] = {sr, sg, sb};
        uint32_t out = (outA - 1) << 24;
        for (int c = 0; c < 3; ++c) {
            const uint32_t dc = Channel(d, 16 - 8 * c);
            // Destination colour is weighted by its own alpha and by 256 - a, the premultiplied
            // source by 256, and the sum is divided by outA. Red 0x40 under da 128 with source 100
            // at a 128 gives (32*128 + 25600)/192 = 154.
            const uint32_t value = (((dc * da) >> 8) * (256 - a) + s[c] * 256) / outA;
            out |= (value & 0xFF) << (16 - 8 * c);
        }
        return out;
    }
    case 1:
        // 888 weighs the destination by 255 - a, adds the source, and writes alpha 0xFF whatever
        // the top byte was.
        return 0xFF000000u | ((sr + ((Channel(d, 16) * (255 - a)) >> 8)) << 16) |
               ((sg + ((Channel(d, 8) * (255 - a)) >> 8)) << 8) | (sb + ((Channel(d, 0) * (255 - a)) >> 8));
    case 2: {
        // The 16-bit formats keep the destination weight in 32nds. For 565 white over white at a
        // 128: k is 15; red is 31*15>>5 = 14 plus 127>>3 = 15, giving 29; green is 29 + 31 = 60;
        // the result is 0xEF9D.
        const uint32_t k = (255 - a) >> 3;
        const uint32_t r5 = ((d >> 11 & 31) * k >> 5) + (sr >> 3);
        const uint32_t g6 = ((d >> 5 & 63) * k >> 5) + (sg >> 2);
        const uint32_t b5 = ((d & 31) * k >> 5) + (sb >> 3);
        return (r5 << 11) | (g6 << 5) | b5;
    }
    default: {
        // Bit 15 of d is not read.
        const uint32_t k = (255 - a) >> 3;
        const uint32_t r5 = ((d >> 10 & 31) * k >> 5) + (sr >> 3);
        const uint32_t g5 = ((d >> 5 & 31) * k >> 5) + (sg >> 3);
        const uint32_t b5 = ((d & 31) * k >> 5) + (sb >> 3);
        return (r5 << 10) | (g5 << 5) | b5;
    }
    }
}

void ReferenceFill(int entry, const Wren::SpanVertex* in, void* bits, uint32_t pitch, const Wren::SpanTexture& tex,
                   const Wren::SpanColor& col)
{
    // Entry bits 5 and 6 select the format (0 ARGB, 1 888, 2 565, 3 555). Bit 4 is texturing, 0
    // bilinear, 1 modulation by the draw colour, 2 vertex colour and 3 blending; bilinear and
    // blending count only when textured. For example, entry 56 is 888 textured with blending.
    const int format = entry >> 5;
    const bool textured = (entry & 16) != 0;
    const bool bilinear = textured && (entry & 1) != 0;
    const bool modulated = (entry & 2) != 0;
    const bool vertexColor = (entry & 4) != 0;
    const bool blend = textured && (entry & 8) != 0;
    const bool colored = !textured && vertexColor;
    const bool factor = modulated || vertexColor;
    // An untextured entry without vertex colour has nothing to draw.
    if (!textured && !vertexColor)
        return;

    Vtx p[3];
    const int32_t drawColor[4] = {col.alpha, col.red, col.green, col.blue};
    for (int i = 0; i < 3; ++i) {
        p[i] = Vtx{in[i].x, in[i].y, {in[i].u, in[i].v, in[i].alpha, in[i].red, in[i].green, in[i].blue}};
        // Untextured modulated entries scale each vertex's alpha and colour accumulators by the
        // draw colour over 256 before interpolation, so a draw channel of 255 still lowers them
        // slightly.
        if (colored && modulated)
            for (int c = 0; c < 4; ++c)
                p[i].att[2 + c] = static_cast<int32_t>(
                    (static_cast<uint32_t>(p[i].att[2 + c]) * static_cast<uint32_t>(drawColor[c])) >> 8);
    }
    // Three compare-and-swaps sort the vertices by y; vertices of equal y keep their order.
    if (p[0].y > p[1].y)
        std::swap(p[0], p[1]);
    if (p[1].y > p[2].y)
        std::swap(p[1], p[2]);
    if (p[0].y > p[1].y)
        std::swap(p[0], p[1]);
    const Vtx& T = p[0];
    const Vtx& M = p[1];
    const Vtx& B = p[2];

    // Rows are the ceilings of the y values: row r is drawn when T.y <= r<<16 < B.y. So 0x18000
    // and 0x20000 both start at row 2, and a bottom vertex exactly on a row's sample point
    // excludes that row.
    const int64_t yTop = Floor16(static_cast<int64_t>(T.y) + 0xFFFF);
    const int64_t yMid = Floor16(static_cast<int64_t>(M.y) + 0xFFFF);
    const int64_t yBot = Floor16(static_cast<int64_t>(B.y) + 0xFFFF);
    // All three vertices lie between the same two sample rows, so no row is covered.
    if (yTop == yBot)
        return;
    // The long edge T to B spans every row; dxL and dqL are its x and attribute changes per unit
    // of y.
    const int64_t RL = Recip(static_cast<int64_t>(B.y) - T.y);
    const int32_t dxL = SlopeOf(static_cast<int64_t>(B.x) - T.x, RL);
    int32_t dqL[6], dqdx[6];
    for (int k = 0; k < 6; ++k)
        dqL[k] = SlopeOf(static_cast<int64_t>(B.att[k]) - T.att[k], RL);
    // xLM is the long edge's x at M's height. If M lies on it, the triangle has no width there and
    // nothing is drawn.
    const int32_t xLM = Plus(T.x, Part(dxL, static_cast<int64_t>(M.y) - T.y));
    if (xLM == M.x)
        return;
    // The attribute gradients across x are M's attributes minus the long edge's at the same
    // height, divided by the horizontal distance M.x - xLM.
    const int64_t RW = Recip(static_cast<int64_t>(M.x) - xLM);
    for (int k = 0; k < 6; ++k)
        dqdx[k] =
            SlopeOf(static_cast<int64_t>(M.att[k]) - T.att[k] - Part(dqL[k], static_cast<int64_t>(M.y) - T.y), RW);
    // longIsLeft picks which edge bounds each row's span on the left.
    const bool longIsLeft = xLM < M.x;

    for (int64_t r = yTop; r < yBot; ++r) {
        // Each edge evaluated at height r from its upper end, kept within its own x extent.
        const int32_t xLong = Plus(T.x, Part(dxL, r * 65536 - T.y));
        // Rows above yMid use the short edge T to M and the rest use M to B; its slope is
        // recomputed for every row.
        const Vtx& s0 = r < yMid ? T : M;
        const Vtx& s1 = r < yMid ? M : B;
        const int32_t dxS = SlopeOf(static_cast<int64_t>(s1.x) - s0.x, Recip(static_cast<int64_t>(s1.y) - s0.y));
        const int32_t xShort = Plus(s0.x, Part(dxS, r * 65536 - s0.y));
        const int32_t longX = std::clamp(xLong, std::min(T.x, B.x), std::max(T.x, B.x));
        const int32_t shortX = std::clamp(xShort, std::min(s0.x, s1.x), std::max(s0.x, s1.x));
        // Columns are ceilings too: column c is drawn when left x <= c<<16 < right x.
        const int64_t left = Floor16(static_cast<int64_t>(longIsLeft ? longX : shortX) + 0xFFFF);
        const int64_t right = Floor16(static_cast<int64_t>(longIsLeft ? shortX : longX) + 0xFFFF);
        for (int64_t c = left; c < right; ++c) {
            int32_t q[6];
            for (int k = 0; k < 6; ++k)
                q[k] = Plus(Plus(T.att[k], Part(dqL[k], r * 65536 - T.y)), Part(dqdx[k], c * 65536 - xLong));
            const int32_t x = static_cast<int32_t>(c);
            const int32_t y = static_cast<int32_t>(r);
            // The destination is read for every covered pixel, since the blend and Gouraud paths
            // need it.
            const uint32_t d = ReadPixel(format, bits, pitch, x, y);
            if (!textured) {
                bool write = false;
                // Untextured entries that reach here have vertex colour, so q[2] to q[5] are the
                // alpha, red, green and blue accumulators.
                const uint32_t out = GouraudPixel(format, d, static_cast<uint32_t>(q[2]), static_cast<uint32_t>(q[3]),
                                                  static_cast<uint32_t>(q[4]), static_cast<uint32_t>(q[5]), write);
                if (write)
                    WritePixel(format, bits, pitch, x, y, out);
                continue;
            }
            uint32_t colour[3];
            uint32_t texAlpha;
            // 0x555 entries take their own flooring rule inside Bilinear.
            if (bilinear)
                Bilinear(tex, q[0], q[1], format == 3, colour, texAlpha);
            else {
                // Point sampling takes the integer parts as unsigned, so negative coordinates wrap
                // to indices that Fetch reads as 0. For example, u 0x10000 on a 1 x 1 texture
                // gives index 1, past size, hence black.
                const uint32_t index = (static_cast<uint32_t>(q[1]) >> 16) * static_cast<uint32_t>(tex.width) +
                                       (static_cast<uint32_t>(q[0]) >> 16);
                const uint32_t t = Fetch(tex, index);
                colour[0] = Channel(t, 16);
                colour[1] = Channel(t, 8);
                colour[2] = Channel(t, 0);
                texAlpha = t >> 24;
            }
            // Blending entries leave the pixel alone when the texel alpha is 8 or less, which
            // includes texels read past the texture; an alpha of 9 blends.
            if (blend && texAlpha <= 8)
                continue;
            // With neither blending nor a factor, the texel is stored opaque and its alpha
            // ignored, so even an alpha-0 texel is written.
            if (!blend && !factor) {
                WritePixel(format, bits, pitch, x, y, ReferenceOpaque(format, colour[0], colour[1], colour[2]));
                continue;
            }
            // Without blending, the texel counts as fully opaque.
            const uint32_t ta = blend ? texAlpha : 255;
            uint32_t a = ta;
            if (factor) {
                uint32_t f[4];
                // f holds alpha, then red, green and blue, as 0..255 factors. When both modulation
                // and vertex colour apply, each factor is the draw channel times the accumulator
                // over 2^24. Otherwise it is the draw channel or the accumulator's integer part.
                for (int c = 0; c < 4; ++c) {
                    const uint32_t acc = static_cast<uint32_t>(q[2 + c]);
                    if (modulated && vertexColor)
                        f[c] = (static_cast<uint32_t>(drawColor[c]) * acc) >> 24;
                    else if (modulated)
                        f[c] = static_cast<uint32_t>(drawColor[c]);
                    else
                        f[c] = acc >> 16;
                }
                for (int c = 0; c < 3; ++c) {
                    // Factors divide by 256, so 255 still darkens: texel 0x80 under draw 255 gives
                    // 0x7F. With a = 255*255>>8 = 254 the pixel is stored opaque as 0xFF7F7F7F.
                    colour[c] = ((colour[c] * f[1 + c]) >> 8) & 0xFF;
                    // Bilinear colours are already premultiplied by texel alpha, so they also take
                    // the alpha factor here; point samples are premultiplied by a when blended
                    // below.
                    if (bilinear)
                        colour[c] = ((colour[c] * f[0]) >> 8) & 0xFF;
                }
                a = (f[0] * ta) >> 8;
            }
            uint32_t out;
            // Values of 240 and above are stored opaque; draw alpha 241 with texel alpha 255 gives
            // a = 240.
            if (a >= 240)
                out = ReferenceOpaque(format, colour[0], colour[1], colour[2]);
            else if (bilinear)
                out = ReferenceBlend(format, d, colour[0], colour[1], colour[2], a);
            else
                out = ReferenceBlend(format, d, (colour[0] * a) >> 8, (colour[1] * a) >> 8, (colour[2] * a) >> 8, a);
            WritePixel(format, bits, pitch, x, y, out);
        }
    }
}

} // namespace rastertest
