// The locked-surface drawing of the display image: fills, lines and blits
// written straight into the surface in the screen's own pixel format (16-bit
// 5-6-5, 5-5-5 or other masks, 32-bit), with the display's saturation tables
// for additive drawing. The routines do not clip: callers pass rectangles and
// lines that lie inside the image.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/graphics/display/dd_image.h"

namespace Wren {

namespace pd = platform::display;

namespace {

// The locked destination and the screen format the formulas use.
struct Target {
    std::uint8_t* first = nullptr;
    int pitch = 0;
    int depth = 0;
    std::uint32_t mask[3] = {}; // blue, green, red
    int bits[3] = {};
    int shift[3] = {};
    const std::vector<std::int32_t>* table[3] = {};

    std::uint32_t Get(int x, int y) const
    {
        return pd::read_pixel(first + static_cast<std::ptrdiff_t>(y) * pitch, x, depth);
    }
    void Put(int x, int y, std::uint32_t v) const
    {
        pd::write_pixel(first + static_cast<std::ptrdiff_t>(y) * pitch, x, depth, v);
    }
    bool Is565() const { return depth == 16 && mask[1] == 0x07E0; }
    bool Is555() const { return depth == 16 && mask[1] == 0x03E0; }
    std::uint32_t Spread(std::uint32_t p) const { return (p | p << 16) & (Is565() ? 0x07E0F81Fu : 0x03E07C1Fu); }
    std::uint32_t SpreadMask() const { return Is565() ? 0x07E0F81Fu : 0x03E07C1Fu; }
    static std::uint32_t Fold(std::uint32_t w) { return (w | w >> 16) & 0xFFFFu; }
    std::uint32_t Saturate(int c, std::uint32_t sum) const
    {
        const auto& t = *table[c];
        const std::size_t i = sum < t.size() ? sum : t.size() - 1;
        return static_cast<std::uint32_t>(t[i]);
    }
};

Target MakeTarget(const DDImage& image)
{
    Target t;
    const DDInterface& d = *image.mDisplay;
    const pd::SurfaceInfo info = pd::info(image.mSurface);
    t.first = static_cast<std::uint8_t*>(image.mLockDesc.pixels);
    t.pitch = image.mLockDesc.pitch;
    t.depth = info.format.bits;
    t.mask[0] = info.format.blue_mask;
    t.mask[1] = info.format.green_mask;
    t.mask[2] = info.format.red_mask;
    t.bits[0] = d.mBlueBits;
    t.bits[1] = d.mGreenBits;
    t.bits[2] = d.mRedBits;
    t.shift[0] = d.mBlueShift;
    t.shift[1] = d.mGreenShift;
    t.shift[2] = d.mRedShift;
    t.table[0] = &d.mBlueClampTable;
    t.table[1] = &d.mGreenClampTable;
    t.table[2] = &d.mRedClampTable;
    return t;
}

std::uint32_t Channel(const Color& c, int i)
{
    return static_cast<std::uint32_t>(i == 0 ? c.mBlue : i == 1 ? c.mGreen : c.mRed);
}

// The pixel operations of fills and lines.
struct FillOp {
    enum Kind { Store, Blend, Add } kind = Store;
    std::uint32_t word = 0;
    std::uint32_t keep = 0;     // 256 - alpha of the blend
    std::uint32_t bias[3] = {}; // added to each blended channel before the shift
    std::uint32_t add[3] = {};
};

void Apply(const Target& t, const FillOp& op, int x, int y)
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

FillOp AdditiveOp(const Target& t, const Color& color)
{
    FillOp op;
    op.kind = FillOp::Add;
    const std::uint32_t a = static_cast<std::uint32_t>(color.mAlpha);
    for (int c = 0; c < 3; ++c)
        op.add[c] = (Channel(color, c) * a / 255) >> (8 - t.bits[c]);
    return op;
}

// The Bresenham walk on real end points; `plot` receives every pixel. The
// walk runs along the major axis; a y-major line is walked with the axes
// exchanged.
template <typename Plot>
void WalkMajor(double a1, double b1, double a2, double b2, bool fractionalStart, const Plot& plot)
{
    const double lowA = std::min(a1, a2), highA = std::max(a1, a2);
    const double lowB = std::min(b1, b2), highB = std::max(b1, b2);
    auto trunc = [](double v) { return static_cast<int>(v); };
    double da = a2 - a1;
    double db = b2 - b1;
    if (da < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        da = -da;
        db = -db;
    }
    int step = 1;
    if (db < 0) {
        step = -1;
        db = -db;
    }
    const int inc = trunc(2 * db);
    const int adj = trunc(2 * (db - da));
    int err = fractionalStart ? trunc((b1 - trunc(b1)) * inc + trunc(2 * db - da)) : trunc(2 * db - da);
    int minor = trunc(b1);
    plot(trunc(a1), minor);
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
void WalkLine(double x1, double y1, double x2, double y2, bool fractionalStart, const Plot& plot)
{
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
    draw(MakeTarget(image));
    return image.UnlockSurface();
}

// ---- Fills ----

// The colour word and blend of a normal fill or line. Lines round every channel
// by half its mask; fills use (C + 1) on 16-bit and C on 32-bit surfaces for an
// opaque colour, and blend 16-bit channels with the whole mask as bias.
FillOp NormalOp(const Target& t, const Color& color, bool line)
{
    const std::uint32_t a = static_cast<std::uint32_t>(color.mAlpha);
    const bool wide = t.depth == 32;
    FillOp op;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t m = t.mask[c];
        const std::uint32_t v = Channel(color, c);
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
    if (a != 255) {
        op.kind = FillOp::Blend;
        op.keep = 256 - a;
    }
    return op;
}

void FillWith(const Target& t, const FillOp& op, const Rect& rect)
{
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
        for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x)
            Apply(t, op, x, y);
}

bool DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    return WithLockedSurface(*this, [&](const Target& t) { FillWith(t, NormalOp(t, color, false), rect); });
}

bool DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    return WithLockedSurface(*this, [&](const Target& t) { FillWith(t, AdditiveOp(t, color), rect); });
}

// ---- Lines ----

bool DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    return WithLockedSurface(*this, [&](const Target& t) {
        const FillOp op = NormalOp(t, color, true);
        WalkLine(x1, y1, x2, y2, true, [&](int x, int y) { Apply(t, op, x, y); });
    });
}

bool DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    return WithLockedSurface(*this, [&](const Target& t) {
        const FillOp op = AdditiveOp(t, color);
        // The 32-bit additive line starts its error term without the fraction.
        WalkLine(x1, y1, x2, y2, t.depth == 16, [&](int x, int y) { Apply(t, op, x, y); });
    });
}

// ---- Blits ----

namespace {

// The source's native words and the run bytes of a walk.
struct SourceWalk {
    const std::uint32_t* native = nullptr;
    const std::uint8_t* indices = nullptr;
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
            run = run < 1 ? 1 : (run > left ? left : run);
            if (draws(s.At(row + i)))
                for (int k = 0; k < run; ++k) {
                    const int col = mirrored ? x + r.mWidth - 1 - (i + k) : x + i + k;
                    pixel(col, y + j, s.At(row + i + k), s.At(row + i));
                }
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
    NormalBlitWalk(src, x, y, r, color, true);
}

bool DDImage::NormalBlitWalk(Image* src, int x, int y, const Rect& r, const Color& color, bool mirrored)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr || mDisplay == nullptr)
        return true;
    source->UpdateTransparencyFlags();
    if (mNoSoftwareAccess)
        return true;
    if (!LockSurface())
        return false;
    const Target t = MakeTarget(*this);
    SourceWalk s;
    s.native = source->GetPremultipliedNativeData(mDisplay);
    s.indices = source->mPalette != nullptr ? source->mPaletteIndices.get() : nullptr;
    s.width = source->mWidth;
    const bool white = color == Color::White;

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

    s.runs = source->GetAlphaRunLengths();
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha);
    std::uint32_t factor[3];
    for (int c = 0; c < 3; ++c)
        factor[c] = Channel(color, c) * ca / 255;
    const bool grey = factor[0] == factor[1] && factor[1] == factor[2];
    const bool spreadable = t.Is565() || t.Is555();
    auto spreadSource = [&](std::uint32_t n) {
        return t.Is565() ? ((n << 16) | (n & 0xF81F)) & 0x07E0F81Fu : ((n << 16) | (n & 0x7C1F)) & 0x03E07C1Fu;
    };
    WalkRuns(
        s, x, y, r, mirrored, [](std::uint32_t first) { return (first >> 24) != 0; },
        [&](int dx, int dy, std::uint32_t n, std::uint32_t first) {
            const std::uint32_t a = n >> 24;
            const bool opaqueRun = (first >> 24) == 255 && (white || ca == 255);
            const std::uint32_t d = t.Get(dx, dy);
            std::uint32_t out = 0;
            if (white) {
                if (opaqueRun)
                    out = n;
                else if (spreadable)
                    out = (Target::Fold(((t.Spread(d) * ((256 - a) >> 3)) >> 5) & t.SpreadMask()) + n) & 0xFFFFu;
                else if (t.depth == 16) {
                    out = n;
                    for (int c = 0; c < 3; ++c)
                        out += (((d & t.mask[c]) * (256 - a)) >> 8) & t.mask[c];
                } else
                    out = n + ((((d & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu) +
                          ((((d & 0xFF00u) * (256 - a)) >> 8) & 0xFF00u);
            } else {
                const std::uint32_t dw = 256 - a * ca / 255;
                if (grey && spreadable) {
                    const std::uint32_t q = factor[0] >> 3;
                    out = opaqueRun
                              ? Target::Fold(((spreadSource(n) * q) >> 5) & t.SpreadMask())
                              : Target::Fold(((spreadSource(n) * q + t.Spread(d) * (dw >> 3)) >> 5) & t.SpreadMask());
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
    const Target t = MakeTarget(*this);
    const bool white = color == Color::White;
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha);
    std::uint32_t factor[3];
    for (int c = 0; c < 3; ++c)
        factor[c] = Channel(color, c) * ca / 255;
    WalkRuns(
        s, x, y, r, mirrored, [](std::uint32_t first) { return (first & 0xFFFFFFu) != 0; },
        [&](int dx, int dy, std::uint32_t n, std::uint32_t) {
            const std::uint32_t d = t.Get(dx, dy);
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t m = t.mask[c];
                const int sh = t.shift[c];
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
