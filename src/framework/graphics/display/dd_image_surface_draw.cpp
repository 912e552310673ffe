// The locked-surface drawing of the display image: fills, lines and blits
// written straight into the surface in the screen's own pixel format (16-bit
// 5-6-5, 5-5-5 or other masks, 32-bit), with the display's saturation tables
// for additive drawing. The routines do not clip: callers pass rectangles and
// lines that lie inside the image.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/saturating.h"

#include "framework/graphics/blend_rows.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/surface_target.h"

namespace Wren {

namespace pd = platform::display;

namespace {

// The pixel operations of fills and lines.
struct FillOp {
    // Store writes the precomputed word. Blend adds the word to the destination's channels scaled
    // by keep / 256. Add adds per-channel amounts with saturation.
    enum Kind { Store, Blend, Add } kind = Store;
    std::uint32_t word = 0;
    std::uint32_t keep = 0;     // 256 - alpha of the blend
    std::uint32_t bias[3] = {}; // added to each blended channel before the shift
    // These are amounts in each destination channel's own units, already shifted down to its bit
    // count.
    std::uint32_t add[3] = {};
};

// Store needs no read of the destination; the other kinds read it once and write once. A blend's
// channels are summed with + because their masks do not overlap.
void ApplyFill(const SurfaceTarget& t, const FillOp& op, int x, int y)
{
    if (op.kind == FillOp::Store) {
        t.Put(x, y, op.word);
        return;
    }
    const std::uint32_t d = t.Get(x, y);
    std::uint32_t out = 0;
    if (op.kind == FillOp::Blend) {
        out = op.word;
        for (int c = 0; c < 3; ++c)
            out += (((d & t.mask[c]) * op.keep + op.bias[c]) >> 8) & t.mask[c];
    } else {
        for (int c = 0; c < 3; ++c)
            out |= t.Saturate(c, ((d & t.mask[c]) >> t.shift[c]) + op.add[c]) << t.shift[c];
    }
    t.Put(x, y, out);
}

// Each channel is the 8-bit value scaled by alpha, then shifted down to the channel's width. On a
// 5-bit channel, 255 at alpha 255 gives 255 >> 3 = 31, and at alpha 128 gives 128 >> 3 = 16.
FillOp AdditiveOp(const SurfaceTarget& t, const Color& color)
{
    FillOp op;
    op.kind = FillOp::Add;
    const std::uint32_t a = static_cast<std::uint32_t>(color.mAlpha);
    for (int c = 0; c < 3; ++c)
        op.add[c] = (ColorChannel(color, c) * a / 255) >> (8 - t.bits[c]);
    return op;
}

// The Bresenham walk on real end points; `plot` receives every pixel. The
// walk runs along the major axis; a y-major line is walked with the axes
// exchanged.
template <typename Plot>
void WalkMajor(double a1, double b1, double a2, double b2, bool fractionalStart, const Plot& plot)
{
    // The box of the real end points bounds every minor step taken below.
    const double lowA = std::min(a1, a2), highA = std::max(a1, a2);
    const double lowB = std::min(b1, b2), highB = std::max(b1, b2);
    auto trunc = [](double v) { return static_cast<int>(v); };
    double da = a2 - a1;
    double db = b2 - b1;
    // The walk always runs toward an increasing major coordinate, so the end points are exchanged
    // when the line runs backwards.
    if (da < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        da = -da;
        db = -db;
    }
    // After the exchange only the minor direction can be negative, and step carries its sign.
    int step = 1;
    if (db < 0) {
        step = -1;
        db = -db;
    }
    // These are Bresenham's increments: 2 * db while the minor coordinate holds and 2 * (db - da)
    // when it steps, truncated to int from real deltas.
    const int inc = trunc(2 * db);
    const int adj = trunc(2 * (db - da));
    // With fractionalStart the starting error also counts b1's fraction times inc. For positive b1
    // this makes a line starting at 3.5 take its first minor step earlier than one starting at
    // 3.0.
    int err = fractionalStart ? trunc((b1 - trunc(b1)) * inc + trunc(2 * db - da)) : trunc(2 * db - da);
    int minor = trunc(b1);
    plot(trunc(a1), minor);
    // The loop runs while the major coordinate does not pass the real end: from a1 = 2.0 to a2 =
    // 5.5 it plots 2, then 3, 4 and 5.
    for (int major = trunc(a1) + 1; major <= a2; ++major) {
        if (err <= 0) {
            err += inc;
        } else {
            minor += step;
            err += adj;
            // A minor step that leaves the box of the end points ends the line.
            if (!(major >= lowA && major <= highA && minor >= lowB && minor <= highB))
                return;
        }
        plot(major, minor);
    }
}

template <typename Plot>
void WalkSurfaceLine(double x1, double y1, double x2, double y2, bool fractionalStart, const Plot& plot)
{
    // Lines with equal spans on both axes are walked as y-major.
    if (std::fabs(x2 - x1) > std::fabs(y2 - y1))
        WalkMajor(x1, y1, x2, y2, fractionalStart, plot);
    else
        WalkMajor(y1, x1, y2, x2, fractionalStart, [&](int row, int col) { plot(col, row); });
}

} // namespace

// Software access refused: nothing drawn, success. Otherwise the surface is
// made if needed and locked around the drawing.
template <typename Draw>
bool WithLockedSurface(DDImage& image, const Draw& draw)
{
    if (image.mNoSoftwareAccess)
        return true;
    if (!image.LockSurface())
        return false;
    draw(MakeSurfaceTarget(image));
    // Success is whatever the unlock reports.
    return image.UnlockSurface();
}

// ---- Fills ----

// The colour word and blend of a normal fill or line. Lines round every channel
// by half its mask; fills use (C + 1) on 16-bit and C on 32-bit surfaces for an
// opaque colour, and blend 16-bit channels with the whole mask as bias.
FillOp NormalOp(const SurfaceTarget& t, const Color& color, bool line)
{
    const std::uint32_t a = static_cast<std::uint32_t>(color.mAlpha);
    const bool wide = t.depth == 32;
    FillOp op;
    // On a 16-bit surface an opaque 255 becomes 256 * m >> 8 = m, the full channel. On a 32-bit
    // one, 255 * 0xFF0000 >> 8 masks to 0xFE0000, a channel value of 254.
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t m = t.mask[c];
        const std::uint32_t v = ColorChannel(color, c);
        op.bias[c] = line ? m >> 1 : (wide ? 0 : m);
        if (a == 255 && line)
            op.word |= (op.bias[c] + m * v) >> 8 & m;
        else if (a == 255)
            op.word |= ((wide ? v : v + 1) * m >> 8) & m;
        else if (line)
            op.word += (op.bias[c] + m * ((a * v + 128) >> 8)) >> 8 & m;
        else
            op.word += (((((v * a + (wide ? 127u : 128u)) >> 8) + 1) * m) >> 8) & m;
    }
    // Only a translucent colour blends; an opaque one stays a Store, with its word rounded
    // differently for lines and fills.
    if (a != 255) {
        op.kind = FillOp::Blend;
        op.keep = 256 - a;
    }
    return op;
}

// Visits each pixel of the rectangle without clipping, so the rectangle must already lie inside
// the surface.
void FillWith(const SurfaceTarget& t, const FillOp& op, const Rect& rect)
{
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
        for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x)
            ApplyFill(t, op, x, y);
}

bool DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    // The fill word is computed once per call from the locked surface's format.
    return WithLockedSurface(*this, [&](const SurfaceTarget& t) { FillWith(t, NormalOp(t, color, false), rect); });
}

bool DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    return WithLockedSurface(*this, [&](const SurfaceTarget& t) { FillWith(t, AdditiveOp(t, color), rect); });
}

// ---- Lines ----

bool DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    return WithLockedSurface(*this, [&](const SurfaceTarget& t) {
        const FillOp op = NormalOp(t, color, true);
        // Normal lines always start the error term with the start point's fraction.
        WalkSurfaceLine(x1, y1, x2, y2, true, [&](int x, int y) { ApplyFill(t, op, x, y); });
    });
}

bool DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    return WithLockedSurface(*this, [&](const SurfaceTarget& t) {
        const FillOp op = AdditiveOp(t, color);
        // The 32-bit additive line starts its error term without the fraction.
        WalkSurfaceLine(x1, y1, x2, y2, t.depth == 16, [&](int x, int y) { ApplyFill(t, op, x, y); });
    });
}

// ---- Anti-aliased lines and coverage spans ----

namespace {

// The colour word of the anti-aliased line and the coverage fill.
std::uint32_t PlainColorWord(const SurfaceTarget& t, const Color& color)
{
    // Gives the colour's channels at full strength in the surface format. Alpha is left out
    // because both users apply it through the blend weight.
    std::uint32_t k = 0;
    for (int c = 0; c < 3; ++c)
        k |= (ColorChannel(color, c) * t.mask[c] >> 8) & t.mask[c];
    return k;
}

// The colour word K laid over pixel D with weight k (the destination keeps 256 - k).
std::uint32_t BlendWeighted(const SurfaceTarget& t, std::uint32_t k, std::uint32_t d, std::uint32_t w)
{
    // On 32 bits red and blue are weighted in one multiply, with the 8 clear bits between them
    // holding each product's overflow until the shift. Green is weighted alone.
    if (t.depth == 32)
        return ((((k & 0xFF00FFu) * w + (d & 0xFF00FFu) * (256 - w)) >> 8) & 0xFF00FFu) |
               ((((k & 0xFF00u) * w + (d & 0xFF00u) * (256 - w)) >> 8) & 0xFF00u);
    // Spread 16-bit pixels take 5-bit weights w >> 3 and (256 - w) >> 3, so w = 255 gives 31 and
    // 0.
    if (t.Is565() || t.Is555()) {
        const std::uint32_t mask = t.SpreadMask();
        return (SurfaceTarget::Fold(((t.Spread(k) * (w >> 3)) >> 5) & mask) +
                SurfaceTarget::Fold(((t.Spread(d) * ((256 - w) >> 3)) >> 5) & mask)) &
               0xFFFFu;
    }
    // Any other masks weight each channel on its own.
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= (((k & t.mask[c]) * w + (d & t.mask[c]) * (256 - w)) >> 8) & t.mask[c];
    return out;
}

} // namespace

bool DDImage::NormalDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color)
{
    // Drawn also while software access is refused.
    if (!LockSurface())
        return false;
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    const std::uint32_t k = PlainColorWord(t, color);
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha);
    auto blend = [&](int x, int y, std::uint32_t w) {
        // The colour's alpha scales every coverage weight: w = 255 with alpha 127 gives 255 * 128
        // >> 8 = 127.
        if (alpha < 255)
            w = (w * (alpha + 1)) >> 8;
        // The walk can leave the end points' columns on lines of less than a pixel.
        if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
            t.Put(x, y, BlendWeighted(t, k, t.Get(x, y), w));
    };
    auto trunc = [](double v) { return ravel::saturating_trunc(v); };
    int X1 = trunc(x1), Y1 = trunc(y1), X2 = trunc(x2), Y2 = trunc(y2);
    // The end points are ordered by increasing row, so every walk below moves down.
    if (Y1 > Y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    int DX = X2 - X1;
    const int DY = Y2 - Y1;
    double dx = x2 - x1;
    const double dy = y2 - y1;
    int s = 1;
    // After that only the column direction can be negative; s carries it and dx is made positive.
    if (DX < 0) {
        DX = -DX;
        dx = -dx;
        s = -1;
    }
    // The accumulator is a 16.16 fraction, started from the product of the start's fractional
    // offsets. Offsets of 0.5 and 0.5 give 16384, so the first pixel gets weight 255 - 64 = 191.
    std::uint32_t acc = static_cast<std::uint32_t>(trunc(std::fabs(y1 - Y1) * std::fabs(x1 - X1) * 65536.0));
    blend(X1, Y1, 255 - ((acc >> 8) & 255));
    int col = X1, row = Y1;
    // An x-major line steps one column at a time, and when the accumulated slope passes 1.0 the
    // row advances and the fraction wraps. The pixel on the row gets 255 - e and the one below
    // gets e.
    if (DX >= DY) {
        if (DX > 1) {
            const std::uint32_t slope = static_cast<std::uint32_t>(trunc(dy / dx * 65536.0));
            for (int i = 0; i < DX - 1; ++i) {
                acc += slope;
                if (acc >= 65536) {
                    ++row;
                    acc &= 0xFFFF;
                }
                col += s;
                const std::uint32_t e = (acc >> 8) & 255;
                blend(col, row, 255 - e);
                // The pixel below is not drawn on the image's last row.
                if (row < mHeight - 1)
                    blend(col, row + 1, e);
            }
        }
    } else if (DY > 1) {
        const std::uint32_t slope = static_cast<std::uint32_t>(trunc(dx / dy * 65536.0));
        for (int i = 0; i < DY - 1; ++i) {
            acc += slope;
            if (acc >= 65536) {
                col += s;
                acc &= 0xFFFF;
            }
            ++row;
            const std::uint32_t e = (acc >> 8) & 255;
            blend(col, row, 255 - e);
            blend(col + s, row, e);
        }
    }
    // The end pixel takes the weight left in the accumulator by the last step.
    blend(X2, Y2, 255 - ((acc >> 8) & 255));
    return UnlockSurface();
}

bool DDImage::AdditiveDrawAntiAliasedLine(double, double, double, double, const Color&)
{
    return true; // no additive form: draws nothing
}

// Blends the colour into each span pixel by the coverage byte under it. The coverage mask has its
// corner at (coverX, coverY) in image coordinates.
void DDImage::CoverageFill(const Span* spans, int count, const Color& color, const std::uint8_t* coverage, int coverX,
                           int coverY, int coverWidth, int coverHeight)
{
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    const std::uint32_t k = PlainColorWord(t, color);
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        const int coverRow = span.mY - coverY;
        // Only pixels inside the image and the coverage mask.
        if (span.mY < 0 || span.mY >= mHeight || coverRow < 0 || coverRow >= coverHeight)
            continue;
        for (int j = 0; j < span.mWidth; ++j) {
            const int x = span.mX + j;
            const int coverColumn = x - coverX;
            if (x < 0 || x >= mWidth || coverColumn < 0 || coverColumn >= coverWidth)
                continue;
            const std::uint32_t v = coverage[static_cast<std::size_t>(coverRow) * coverWidth + coverColumn];
            // The weight is (v + 1) * alpha >> 8, so full coverage at alpha 255 gives 255 and zero
            // coverage gives 0.
            const std::uint32_t b = ((v + 1) * alpha) >> 8;
            const std::uint32_t d = t.Get(x, span.mY);
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c)
                out |= (((k & t.mask[c]) * b + (d & t.mask[c]) * (256 - b)) >> 8) & t.mask[c];
            t.Put(x, span.mY, out);
        }
    }
}

// ---- Blits ----

namespace {

// The source's native words and the run bytes of a walk.
struct SourceWalk {
    // At reads a source word by index, going through the palette when indices are set.
    const std::uint32_t* native = nullptr;
    const std::uint8_t* indices = nullptr;
    // Holds one byte per source pixel: the length of the run that starts there.
    const std::uint8_t* runs = nullptr;
    int width = 0;
    std::uint32_t At(std::size_t i) const { return indices != nullptr ? native[indices[i]] : native[i]; }
};

// Walks the rectangle's rows run by run; `pixel(destX, destY, sourceIndex, firstOfRun)` decides per run
// whether to draw (returns false for a skipped run).
template <typename RunTest, typename Pixel>
void WalkRuns(const SourceWalk& s, int x, int y, const Rect& r, bool mirrored, const RunTest& draws, const Pixel& pixel)
{
    for (int j = 0; j < r.mHeight; ++j) {
        const std::size_t row = static_cast<std::size_t>(r.mY + j) * s.width + r.mX;
        int i = 0;
        while (i < r.mWidth) {
            const int left = r.mWidth - i;
            int run = s.runs[row + i];
            // A run is at least one pixel, so a zero byte still advances, and it never passes the
            // rectangle's row: a byte of 40 with 12 pixels left gives 12.
            run = run < 1 ? 1 : (run > left ? left : run);
            // The run's first pixel decides for the whole run, and pixel also receives that first
            // word.
            if (draws(s.At(row + i)))
                for (int k = 0; k < run; ++k) {
                    // Mirrored columns are counted back from destination x + width - 1.
                    const int col = mirrored ? x + r.mWidth - 1 - (i + k) : x + i + k;
                    pixel(col, y + j, s.At(row + i + k), s.At(row + i));
                }
            i += run;
        }
    }
}

std::uint32_t* Row32(const SurfaceTarget& t, int x, int y) { return reinterpret_cast<std::uint32_t*>(t.Row(y)) + x; }

// The straight copy of native pixels onto a 32-bit surface; with `skipClear`, pixels whose top byte
// is 0 leave the destination as it is.
void CopyRows32(const SurfaceTarget& t, const SourceWalk& s, int x, int y, const Rect& r, bool skipClear)
{
    for (int j = 0; j < r.mHeight; ++j) {
        const std::uint32_t* from = s.native + static_cast<std::size_t>(r.mY + j) * s.width + r.mX;
        std::uint32_t* to = Row32(t, x, y + j);
        if (!skipClear) {
            // Without transparent pixels, a whole row is one memcpy.
            std::memcpy(to, from, static_cast<std::size_t>(r.mWidth) * 4);
            continue;
        }
        for (int i = 0; i < r.mWidth; ++i)
            if ((from[i] >> 24) != 0)
                to[i] = from[i];
    }
}

// The white blend of premultiplied native pixels onto a 32-bit surface, by the alpha runs: a run
// that starts transparent is passed over, one that starts opaque is copied, any other is blended.
void BlendRuns32(const SurfaceTarget& t, const SourceWalk& s, const std::uint8_t* runs, int x, int y, const Rect& r)
{
    for (int j = 0; j < r.mHeight; ++j) {
        const std::size_t row = static_cast<std::size_t>(r.mY + j) * s.width + r.mX;
        const std::uint32_t* from = s.native + row;
        std::uint32_t* to = Row32(t, x, y + j);
        int i = 0;
        while (i < r.mWidth) {
            const int left = r.mWidth - i;
            int run = runs[row + i];
            // The run is clamped as in WalkRuns.
            run = run < 1 ? 1 : (run > left ? left : run);
            const std::uint32_t a = from[i] >> 24;
            if (a == 255)
                std::memcpy(to + i, from + i, static_cast<std::size_t>(run) * 4);
            else if (a != 0)
                BlendRows::OverPremultiplied(to + i, from + i, run);
            i += run;
        }
    }
}

} // namespace

bool DDImage::NormalBlit(Image* src, int x, int y, const Rect& r, const Color& color)
{
    return NormalBlitWalk(src, x, y, r, color, false);
}

void DDImage::NormalBlitMirrored(Image* src, int x, int y, const Rect& r, const Color& color)
{
    // The mirrored form discards the walk's result.
    NormalBlitWalk(src, x, y, r, color, true);
}

// Chooses among a direct blend of ARGB bits, a 32-bit row path, a straight copy and the general
// run walk. Each path locks and unlocks the surface itself.
bool DDImage::NormalBlitWalk(Image* src, int x, int y, const Rect& r, const Color& color, bool mirrored)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    // A non-memory source, or a missing display, draws nothing and still reports success.
    if (source == nullptr || mDisplay == nullptr)
        return true;
    source->UpdateTransparencyFlags();
    if (mNoSoftwareAccess)
        return true;
    auto* surfaceSource = dynamic_cast<DDImage*>(source);
    // A volatile source drawn in white, unmirrored and without a surface of its own bypasses
    // native data and run lengths.
    if (source->mVolatile && !mirrored && color == Color::White &&
        (surfaceSource == nullptr || surfaceSource->GetSurface() == nullptr))
        return BlendFromBits(source, x, y, r);
    if (!LockSurface())
        return false;
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    SourceWalk s;
    s.native = source->GetPremultipliedNativeData(mDisplay);
    s.indices = source->mPalette != nullptr ? source->mPaletteIndices.get() : nullptr;
    s.width = source->mWidth;
    const bool white = color == Color::White;

    // Palettised sources are left to the walks, because the row path reads native words as one per
    // pixel.
    if (white && !mirrored && t.depth == 32 && s.indices == nullptr) {
        // The common case of a 32-bit screen, row by row: the same rules as the walks below.
        if (!source->mHasAlpha)
            CopyRows32(t, s, x, y, r, source->mHasTrans);
        else
            BlendRuns32(t, s, source->GetAlphaRunLengths(), x, y, r);
        return UnlockSurface();
    }

    if (white && !source->mHasAlpha && !mirrored) {
        // Straight copy of the native pixels; transparent ones are left as they are.
        const bool skipClear = source->mHasTrans;
        for (int j = 0; j < r.mHeight; ++j)
            for (int i = 0; i < r.mWidth; ++i) {
                const std::uint32_t n = s.At(static_cast<std::size_t>(r.mY + j) * s.width + r.mX + i);
                if (!skipClear || (n >> 24) != 0)
                    t.Put(x + i, y + j, t.depth == 16 ? (n & 0xFFFFu) : n);
            }
        return UnlockSurface();
    }

    // Alpha runs group pixels so that a run's first pixel can decide whether the whole run is
    // passed over.
    s.runs = source->GetAlphaRunLengths();
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha);
    std::uint32_t factor[3];
    for (int c = 0; c < 3; ++c)
        factor[c] = ColorChannel(color, c) * ca / 255;
    // When all three factors are equal, one weight serves every channel, which lets the spread and
    // 32-bit forms below weight channels together.
    const bool grey = factor[0] == factor[1] && factor[1] == factor[2];
    const bool spreadable = t.Is565() || t.Is555();
    // Moves green into the upper half and keeps red and blue in the lower half, so each 5- or
    // 6-bit channel has spare bits above it for a 5-bit weight product.
    auto spreadSource = [&](std::uint32_t n) {
        return t.Is565() ? ((n << 16) | (n & 0xF81F)) & 0x07E0F81Fu : ((n << 16) | (n & 0x7C1F)) & 0x03E07C1Fu;
    };
    WalkRuns(
        s, x, y, r, mirrored, [](std::uint32_t first) { return (first >> 24) != 0; },
        [&](int dx, int dy, std::uint32_t n, std::uint32_t first) {
            const std::uint32_t a = n >> 24;
            // An opaque run ignores the destination when the colour is white or has full alpha.
            const bool opaqueRun = (first >> 24) == 255 && (white || ca == 255);
            const std::uint32_t d = t.Get(dx, dy);
            std::uint32_t out = 0;
            if (white) {
                if (opaqueRun)
                    out = n;
                else if (spreadable)
                    out = (SurfaceTarget::Fold(((t.Spread(d) * ((256 - a) >> 3)) >> 5) & t.SpreadMask()) + n) & 0xFFFFu;
                else if (t.depth == 16) {
                    out = n;
                    for (int c = 0; c < 3; ++c)
                        out += (((d & t.mask[c]) * (256 - a)) >> 8) & t.mask[c];
                } else
                    out = n + ((((d & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu) +
                          ((((d & 0xFF00u) * (256 - a)) >> 8) & 0xFF00u);
            } else {
                // The destination keeps 256 minus the source alpha scaled by the colour alpha: a =
                // 255 with colour alpha 128 leaves 256 - 128 = 128.
                const std::uint32_t dw = 256 - a * ca / 255;
                if (grey && spreadable) {
                    // The shared factor drops to 5 bits for the spread multiply, so 255 becomes
                    // 31.
                    const std::uint32_t q = factor[0] >> 3;
                    out = opaqueRun ? SurfaceTarget::Fold(((spreadSource(n) * q) >> 5) & t.SpreadMask())
                                    : SurfaceTarget::Fold(((spreadSource(n) * q + t.Spread(d) * (dw >> 3)) >> 5) &
                                                          t.SpreadMask());
                } else if (grey && t.depth == 32) {
                    const std::uint32_t g = factor[0];
                    out = opaqueRun
                              ? ((((n & 0xFF00u) * g) >> 8) & 0xFF00u) | ((((n & 0xFF00FFu) * g) >> 8) & 0xFF00FFu)
                              : ((((d & 0xFF00u) * dw + (n & 0xFF00u) * g) >> 8) & 0xFF00u) |
                                    ((((d & 0xFF00FFu) * dw + (n & 0xFF00FFu) * g) >> 8) & 0xFF00FFu);
                } else {
                    for (int c = 0; c < 3; ++c) {
                        const std::uint32_t m = t.mask[c];
                        out += opaqueRun ? (((n & m) * factor[c]) >> 8) & m
                                         : (((d & m) * dw + (n & m) * factor[c]) >> 8) & m;
                    }
                }
            }
            t.Put(dx, dy, out);
        });
    return UnlockSurface();
}

// A source whose pixels change often is blended straight from its ARGB pixels (or palette), every
// pixel, without native data or run lengths.
bool DDImage::BlendFromBits(MemoryImage* source, int x, int y, const Rect& r)
{
    // A palette is used only together with its indices; otherwise the plain ARGB bits are read,
    // and a source without bits draws nothing.
    const std::uint32_t* bits = nullptr;
    const std::uint32_t* palette = source->mPalette.get();
    const std::uint8_t* indices = palette != nullptr ? source->mPaletteIndices.get() : nullptr;
    if (indices == nullptr) {
        palette = nullptr;
        bits = source->GetBits();
        if (bits == nullptr)
            return true;
    }
    if (!LockSurface())
        return false;
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    // The packed forms are used only when the global ordering flag is set; otherwise the mask loop
    // below handles any format.
    const bool ordered = gRGBOrderedSurface;
    for (int j = 0; j < r.mHeight; ++j)
        for (int i = 0; i < r.mWidth; ++i) {
            const std::size_t at = static_cast<std::size_t>(r.mY + j) * source->mWidth + r.mX + i;
            const std::uint32_t S = indices != nullptr ? palette[indices[at]] : bits[at];
            const std::uint32_t A = S >> 24;
            const std::uint32_t D = t.Get(x + i, y + j);
            std::uint32_t out = 0;
            if (ordered && t.Is565()) {
                const std::uint32_t d = t.Spread(D);
                // Packs the top bits of the ARGB channels into the spread 5-6-5 layout. The
                // destination then moves toward it by S >> 27, the alpha's top 5 bits, a step of 0
                // to 31 thirty-seconds.
                const std::uint32_t sp = ((S & 0xFC00u) << 11) + ((S >> 3) & 0x1Fu) + ((S >> 8) & 0xF800u);
                out = SurfaceTarget::Fold((d + (((sp - d) * (S >> 27)) >> 5)) & 0x07E0F81Fu);
            } else if (ordered && t.Is555()) {
                const std::uint32_t d = t.Spread(D);
                const std::uint32_t sp = ((S >> 3) & 0x1Fu) + ((S >> 9) & 0x7C00u) + ((S & 0xF800u) << 10);
                out = SurfaceTarget::Fold((d + (((sp - d) * (S >> 27)) >> 5)) & 0x03E07C1Fu);
            } else if (ordered && t.depth == 32) {
                // Red with blue, and green alone, each move toward the source by A / 256 of their
                // difference.
                const std::uint32_t drb = D & 0xFF00FFu, dg = D & 0xFF00u;
                out = ((drb + ((((S & 0xFF00FFu) - drb) * A) >> 8)) & 0xFF00FFu) |
                      ((dg + ((((S & 0xFF00u) - dg) * A) >> 8)) & 0xFF00u);
            } else {
                // By masks; in 64 bits, where a 32-bit channel's products would overflow.
                for (int c = 0; c < 3; ++c) {
                    const std::uint64_t m = t.mask[c];
                    const std::uint64_t sc = (S >> (8 * c)) & 0xFFu;
                    // At 16 bits the channel times alpha is scaled by the mask before the shift;
                    // at 32 bits the shift comes first. Adding half the mask before the final
                    // shift rounds the result.
                    const std::uint64_t colour = t.depth == 16 ? (sc * A * m) >> 8 : ((sc * A) >> 8) * m;
                    out += static_cast<std::uint32_t>((((D & m) * (256 - A) + colour + (m >> 1)) >> 8) & m);
                }
            }
            t.Put(x + i, y + j, out);
        }
    return UnlockSurface();
}

// Additive, mirrored additive and multiply blits all run CombineBlit, differing only in its two
// flags.
bool DDImage::AdditiveBlit(Image* src, int x, int y, const Rect& r, const Color& color)
{
    return CombineBlit(src, x, y, r, color, false, false);
}

void DDImage::AdditiveBlitMirrored(Image* src, int x, int y, const Rect& r, const Color& color)
{
    CombineBlit(src, x, y, r, color, false, true);
}

void DDImage::MultiplyBlit(Image* src, int x, int y, const Rect& r, const Color& color)
{
    CombineBlit(src, x, y, r, color, true, false);
}

// Walks colour runs rather than alpha runs: a run whose first pixel has all colour bits zero is
// passed over.
bool DDImage::CombineBlit(Image* src, int x, int y, const Rect& r, const Color& color, bool multiply, bool mirrored)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (mNoSoftwareAccess || source == nullptr || mDisplay == nullptr)
        return true;
    if (!LockSurface())
        return false;
    SourceWalk s;
    s.native = source->GetPremultipliedNativeData(mDisplay);
    source->UpdateTransparencyFlags();
    LockSurface();
    s.runs = source->GetColorRunLengths(mDisplay);
    s.indices = source->mPalette != nullptr ? source->mPaletteIndices.get() : nullptr;
    s.width = source->mWidth;
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    const bool white = color == Color::White;
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha);
    std::uint32_t factor[3];
    for (int c = 0; c < 3; ++c)
        factor[c] = ColorChannel(color, c) * ca / 255;
    WalkRuns(
        s, x, y, r, mirrored, [](std::uint32_t first) { return (first & 0xFFFFFFu) != 0; },
        [&](int dx, int dy, std::uint32_t n, std::uint32_t) {
            const std::uint32_t d = t.Get(dx, dy);
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t m = t.mask[c];
                const int sh = t.shift[c];
                // Multiply ignores the colour. Additive white adds the whole masked channels,
                // while a coloured add first scales the source channel by factor / 256; both
                // additive forms clamp with Saturate.
                if (multiply)
                    out |= ((((d & m) >> sh) * ((n & m) >> sh)) >> t.bits[c]) << sh;
                else if (white)
                    out |= t.Saturate(c, ((d & m) + (n & m)) >> sh) << sh;
                else
                    out |= t.Saturate(c, ((d & m) >> sh) + ((((n & m) >> sh) * factor[c]) >> 8)) << sh;
            }
            t.Put(dx, dy, out);
        });
    UnlockSurface();
    return UnlockSurface();
}

} // namespace Wren
