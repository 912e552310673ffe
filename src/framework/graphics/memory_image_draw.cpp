// Software drawing into a memory image's bits: fills, coverage spans, lines and blits.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/saturating.h"
#include "framework/graphics/add_contribution.h"
#include "framework/graphics/blend_rows.h"
#include "framework/graphics/argb_channels.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/over_runs.h"

namespace Wren {

namespace {

// x / 255, exact for 0 <= x <= 65535.
inline std::uint32_t Div255(std::uint32_t x) { return (x * 0x8081u) >> 23; }

// (s_c * w + d_c * (256 - w)) >> 8 per colour channel, w at most 256.
inline std::uint32_t MixPairs(std::uint32_t s, std::uint32_t d, std::uint32_t w)
{
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((s & 0x00FF00FFu) * w + (d & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    const std::uint32_t g = (((s & 0x0000FF00u) * w + (d & 0x0000FF00u) * iw) >> 8) & 0x0000FF00u;
    return rb | g;
}

// Source weight of rule A: w = sa * 255 / oa, looked up by (sa, oa).
const std::uint8_t* WeightTable()
{
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(256 * 256, 0);
        for (std::uint32_t sa = 0; sa < 256; ++sa)
            for (std::uint32_t oa = 1; oa < 256; ++oa)
                t[sa * 256 + oa] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(sa * 255 / oa, 255)); // at most 255 where used
        return t;
    }();
    return table.data();
}

// Rule A's result alpha and source weight for source alpha sa (1..255) over destination alpha da.
inline void RuleAWeights(const std::uint8_t* weights, std::uint32_t sa, std::uint32_t da, std::uint32_t& oa,
                         std::uint32_t& w)
{
    if (da == 255) // an opaque destination pixel: oa = 255, w = sa (no lookup needed)
    {
        oa = 255;
        w = sa;
        return;
    }
    oa = da + Div255((255 - da) * sa);
    w = weights[sa * 256 + oa];
}

// Rule A, fill form: the colour rgb (packed 0x00RRGGBB) with alpha sa over a destination with alpha.
inline void BlendFill(std::uint32_t& dst, std::uint32_t rgb, std::uint32_t sa, const std::uint8_t* weights)
{
    if (sa == 0)
        return;
    const std::uint32_t d = dst;
    std::uint32_t oa, w;
    RuleAWeights(weights, sa, d >> 24, oa, w);
    dst = (oa << 24) | MixPairs(rgb, d, w);
}

// Rule C: colourised, over a destination that has alpha.
inline void BlendBlitC(std::uint32_t& dst, std::uint32_t s, const Color& col, const std::uint8_t* weights)
{
    const std::uint32_t t = Div255((static_cast<std::uint32_t>(col.mAlpha) & 0xFF) * (s >> 24));
    if (t == 0)
        return;
    const std::uint32_t d = dst;
    std::uint32_t oa, w;
    RuleAWeights(weights, t, d >> 24, oa, w);
    auto ch = [&](int shift, std::int32_t c) {
        return Argb::Channel(s, shift) * static_cast<std::uint32_t>(c) * w / 65536 +
               Argb::Channel(d, shift) * (256 - w) / 256;
    };
    dst = Argb::Pack(oa, ch(16, col.mRed), ch(8, col.mGreen), ch(0, col.mBlue));
}

// Rule D: additive through the saturation table; alpha given by the caller.
inline std::uint32_t Additive(std::uint32_t d, std::uint32_t kr, std::uint32_t kg, std::uint32_t kb,
                              std::uint32_t alpha)
{
    const std::uint8_t* T = GetAddClampTable();
    return Argb::Pack(alpha, T[std::min<std::uint32_t>(Argb::Channel(d, 16) + kr, 511)],
                      T[std::min<std::uint32_t>(Argb::Channel(d, 8) + kg, 511)],
                      T[std::min<std::uint32_t>(Argb::Channel(d, 0) + kb, 511)]);
}

constexpr auto& DrawTrunc = ravel::saturating_trunc;

// Clips a blit: the destination rectangle (x, y, src w, src h) to the image and the source
// rectangle to its image, moving the other with each cut. False when nothing is left.
bool ClipBlit(int destW, int destH, int srcImageW, int srcImageH, int& x, int& y, Rect& src)
{
    if (src.mX < 0) {
        x -= src.mX;
        src.mWidth += src.mX;
        src.mX = 0;
    }
    if (src.mY < 0) {
        y -= src.mY;
        src.mHeight += src.mY;
        src.mY = 0;
    }
    src.mWidth = std::min(src.mWidth, srcImageW - src.mX);
    src.mHeight = std::min(src.mHeight, srcImageH - src.mY);
    if (x < 0) {
        src.mX -= x;
        src.mWidth += x;
        x = 0;
    }
    if (y < 0) {
        src.mY -= y;
        src.mHeight += y;
        y = 0;
    }
    src.mWidth = std::min(src.mWidth, destW - x);
    src.mHeight = std::min(src.mHeight, destH - y);
    return src.mWidth > 0 && src.mHeight > 0;
}

} // namespace

void MemoryImage::FillRect(const Rect& rect, const Color& color, int)
{
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    std::uint32_t* bits = GetBits();
    const std::uint32_t packed = color.ToInt();
    if (r.mWidth > 0 && r.mHeight > 0) {
        if (color.mAlpha == 255) {
            for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
                std::uint32_t* row = bits + static_cast<std::size_t>(y) * mWidth + r.mX;
                std::fill(row, row + r.mWidth, packed);
            }
        } else {
            const std::uint32_t rgb = packed & 0xFFFFFF, ca = packed >> 24;
            const std::uint8_t* weights = WeightTable();
            for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
                std::uint32_t* row = bits + static_cast<std::size_t>(y) * mWidth + r.mX;
                for (int x = 0; x < r.mWidth; ++x)
                    BlendFill(row[x], rgb, ca, weights);
            }
        }
    }
    MarkBitsChanged();
}

namespace {

// A horizontal or vertical line, plain or anti-aliased alike, is the rectangle it covers. False for
// any other line.
bool FillStraightLine(MemoryImage& image, double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (y1 == y2) {
        const int lo = DrawTrunc(std::min(x1, x2));
        image.FillRect(Rect(lo, DrawTrunc(y1), DrawTrunc(std::max(x1, x2)) - lo + 1, DrawTrunc(y2 - y1 + 1)), color,
                       drawMode);
        return true;
    }
    if (x1 == x2) {
        const int lo = DrawTrunc(std::min(y1, y2));
        image.FillRect(Rect(DrawTrunc(x1), lo, DrawTrunc(x2 - x1 + 1), DrawTrunc(std::max(y1, y2)) - lo + 1), color,
                       drawMode);
        return true;
    }
    return false;
}

} // namespace

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (FillStraightLine(*this, x1, y1, x2, y2, color, drawMode))
        return;
    if (drawMode == DRAWMODE_NORMAL)
        DrawLineNormal(x1, y1, x2, y2, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        DrawLineAdditive(x1, y1, x2, y2, color);
    MarkBitsChanged();
}

void MemoryImage::DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (FillStraightLine(*this, x1, y1, x2, y2, color, drawMode))
        return;
    if (drawMode == DRAWMODE_NORMAL)
        DrawLineAntiAliased(x1, y1, x2, y2, color);
    MarkBitsChanged();
}

namespace {

// The Bresenham-style walk shared by the normal and additive lines. plot(x, y) is called for every
// pixel; the error starts at errStart.
template <typename Plot>
void WalkImageLine(double x1, double y1, double x2, double y2, bool withStartFraction, Plot plot)
{
    const bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    double sMaj = xMajor ? x1 : y1, sMin = xMajor ? y1 : x1;
    double eMaj = xMajor ? x2 : y2, eMin = xMajor ? y2 : x2;
    if (eMaj < sMaj) {
        std::swap(sMaj, eMaj);
        std::swap(sMin, eMin);
    }
    const int minorStep = (eMin - sMin) < 0 ? -1 : 1;
    const double dMajor = std::fabs(eMaj - sMaj);
    const double dMinor = std::fabs(eMin - sMin);
    const double bbMinLo = std::min(sMin, eMin), bbMinHi = std::max(sMin, eMin);
    const double bbMajLo = sMaj, bbMajHi = eMaj;

    auto at = [&](int major, int minor) {
        if (xMajor)
            plot(major, minor);
        else
            plot(minor, major);
    };

    int minor = DrawTrunc(sMin);
    at(DrawTrunc(sMaj), minor);
    const double twoMinor = std::trunc(2 * dMinor);
    double err;
    if (withStartFraction) {
        const double f = sMin - std::trunc(sMin);
        err = std::trunc(f * twoMinor + std::trunc(2 * dMinor - dMajor));
    } else {
        err = std::trunc(2 * dMinor - dMajor);
    }
    const double stepBack = std::trunc(2 * (dMinor - dMajor));
    for (int m = DrawTrunc(sMaj + 1); m <= eMaj; ++m) {
        if (err < 1) {
            err += twoMinor;
        } else {
            minor += minorStep;
            if (minor < bbMinLo || minor > bbMinHi || m < bbMajLo || m > bbMajHi)
                return;
            err += stepBack;
        }
        at(m, minor);
    }
}

} // namespace

void MemoryImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* bits = GetBits();
    const std::uint32_t a = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    auto conv = [a](std::int32_t c) -> std::uint32_t {
        const std::uint32_t cc = static_cast<std::uint32_t>(c) & 0xFF;
        if (a == 255)
            return (cc * 255 + 127) >> 8;
        return ((((a * cc + 128) >> 8) * 255) + 127) >> 8;
    };
    const std::uint32_t r = conv(color.mRed), g = conv(color.mGreen), b = conv(color.mBlue);
    const std::uint32_t value = Argb::Pack(255, r, g, b);
    const int w = mWidth, h = mHeight;
    WalkImageLine(x1, y1, x2, y2, true, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        std::uint32_t& d = bits[static_cast<std::size_t>(y) * w + x];
        if (a == 255) {
            d = value;
            return;
        }
        const std::uint32_t ia = 256 - a;
        d = Argb::Pack(255, ((Argb::Channel(d, 16) * ia + 127) >> 8) + r, ((Argb::Channel(d, 8) * ia + 127) >> 8) + g,
                       ((Argb::Channel(d, 0) * ia + 127) >> 8) + b);
    });
}

void MemoryImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* bits = GetBits();
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    const std::uint32_t kr = ca * (static_cast<std::uint32_t>(color.mRed) & 0xFF) / 255;
    const std::uint32_t kg = ca * (static_cast<std::uint32_t>(color.mGreen) & 0xFF) / 255;
    const std::uint32_t kb = ca * (static_cast<std::uint32_t>(color.mBlue) & 0xFF) / 255;
    const int w = mWidth, h = mHeight;
    WalkImageLine(x1, y1, x2, y2, false, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        std::uint32_t& d = bits[static_cast<std::size_t>(y) * w + x];
        d = Additive(d, kr, kg, kb, 255);
    });
}

void MemoryImage::DrawLineAntiAliased(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* bits = GetBits();
    const int w = mWidth, h = mHeight;
    const std::uint32_t rgb = color.ToInt() & 0xFFFFFF;
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    const std::uint8_t* weights = WeightTable();
    auto plot = [&](int x, int y, std::uint32_t intensity) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        const std::uint32_t sa = (ca == 255) ? intensity : ((ca + 1) * intensity) >> 8;
        BlendFill(bits[static_cast<std::size_t>(y) * w + x], rgb, sa, weights);
    };

    int fx = DrawTrunc(x1), fy = DrawTrunc(y1), ex = DrawTrunc(x2), ey = DrawTrunc(y2);
    double x1f = x1, y1f = y1, dxf = x2 - x1, dyf = y2 - y1;
    if (ey < fy) {
        std::swap(fx, ex);
        std::swap(fy, ey);
        x1f = x2;
        y1f = y2;
        dxf = x1 - x2;
        dyf = y1 - y2;
    }
    const int xdir = ex >= fx ? 1 : -1;
    const int U = std::abs(ex - fx);
    const int V = ey - fy;
    std::uint32_t e = static_cast<std::uint32_t>(DrawTrunc(std::fabs(y1f - fy) * std::fabs(x1f - fx) * 65536.0));
    plot(fx, fy, 255 - ((e >> 8) & 255));
    int x = fx, y = fy;
    if (U < V) {
        const std::uint32_t S = static_cast<std::uint32_t>(DrawTrunc(xdir * dxf / dyf * 65536.0));
        for (int n = 0; n < V - 1; ++n) {
            e += S;
            if (e >= 65536u) {
                x += xdir;
                e &= 0xFFFF;
            }
            ++y;
            const std::uint32_t i = (e >> 8) & 255;
            plot(x, y, 255 - i);
            plot(x + xdir, y, i);
        }
    } else if (U > 0) {
        const std::uint32_t S = static_cast<std::uint32_t>(DrawTrunc(dyf / (xdir * dxf) * 65536.0));
        for (int n = 0; n < U - 1; ++n) {
            e += S;
            if (e >= 65536u) {
                ++y;
                e &= 0xFFFF;
            }
            x += xdir;
            const std::uint32_t i = (e >> 8) & 255;
            plot(x, y, 255 - i);
            plot(x, y + 1, i);
        }
    }
    plot(ex, ey, 255 - ((e >> 8) & 255));
}

void MemoryImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, int,
                                        const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight)
{
    std::uint32_t* bits = GetBits();
    const std::uint32_t rgb = color.ToInt() & 0xFFFFFF;
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    const std::uint8_t* weights = WeightTable();
    for (int s = 0; s < count; ++s) {
        const Span& span = spans[s];
        if (span.mY < 0 || span.mY >= mHeight)
            continue;
        const int cy = span.mY - coverY;
        if (cy < 0 || cy >= coverHeight)
            continue; // no coverage row for it: nothing to blend
        for (int j = 0; j < span.mWidth; ++j) {
            const int px = span.mX + j;
            const int cx = px - coverX;
            if (px < 0 || px >= mWidth || cx < 0 || cx >= coverWidth)
                continue;
            const std::uint32_t cov = coverage[static_cast<std::size_t>(cy) * coverWidth + cx];
            const std::uint32_t sa = (ca * (cov + 1)) >> 8;
            if (sa > 0)
                BlendFill(bits[static_cast<std::size_t>(span.mY) * mWidth + px], rgb, sa, weights);
        }
    }
    MarkBitsChanged();
}

void MemoryImage::Blit(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (!source)
        return;
    source->mDrawnOnce = true;
    if (drawMode == DRAWMODE_NORMAL)
        BlitNormal(source, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        BlitAdditive(source, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_MULTIPLY)
        BlitMultiply(source, x, y, srcRect, color);
}

namespace {

// The source rows of a blit as plain ARGB words: the bits themselves, or a palettised image's
// row expanded into a buffer.
class SourceRows {
public:
    explicit SourceRows(MemoryImage* src)
        : mPalette(src->mPalette && src->mPaletteIndices ? src->mPalette.get() : nullptr),
          mIndices(src->mPaletteIndices.get()), mBits(mPalette ? nullptr : src->GetBits())
    {}

    bool Palettised() const { return mPalette != nullptr; }

    // The n pixels from index start.
    const std::uint32_t* Row(std::size_t start, int n)
    {
        if (!mPalette)
            return mBits + start;
        mExpanded.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            mExpanded[static_cast<std::size_t>(i)] = mPalette[mIndices[start + static_cast<std::size_t>(i)]];
        return mExpanded.data();
    }

private:
    const std::uint32_t* mPalette;
    const std::uint8_t* mIndices;
    const std::uint32_t* mBits;
    std::vector<std::uint32_t> mExpanded;
};

// The rows of a normal blit. d points at the first destination pixel of the first row.
void BlitNormalRows(std::uint32_t* d, int destPitch, SourceRows& source, std::size_t srcStart, int srcPitch, int w,
                    int h, bool fast, const Color& color)
{
    const std::uint8_t* weights = WeightTable();
    const bool white = color == Color::White;
    if (fast && !source.Palettised()) {
        // Opaque pixels copied, transparent ones skipped, the rest blended, in one kernel call that
        // classifies the pixels itself a vector at a time.
        BlendRows::OverOpaqueCopyRect(d, destPitch, source.Row(srcStart, w), srcPitch, w, h);
        return;
    }
    for (int row = 0; row < h; ++row, d += destPitch) {
        const std::size_t sRow = srcStart + static_cast<std::size_t>(row) * srcPitch;
        const std::uint32_t* s = source.Row(sRow, w);
        if (fast) {
            BlendRows::OverOpaqueCopy(d, s, w);
        } else if (white) {
            BlendRows::OverAlpha(d, s, w);
        } else {
            for (int col = 0; col < w; ++col)
                BlendBlitC(d[col], s[col], color, weights);
        }
    }
}

void BlitAdditiveRows(std::uint32_t* d, int destPitch, SourceRows& source, std::size_t srcStart, int srcPitch, int w,
                      int h, bool srcAlpha, const Color& color)
{
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    const std::uint32_t mr = (static_cast<std::uint32_t>(color.mRed) & 0xFF) * ca / 255;
    const std::uint32_t mg = (static_cast<std::uint32_t>(color.mGreen) & 0xFF) * ca / 255;
    const std::uint32_t mb = (static_cast<std::uint32_t>(color.mBlue) & 0xFF) * ca / 255;
    using BlendRows::AddKind;
    const AddKind kind = color == Color::White ? (srcAlpha ? AddKind::WhiteAlpha : AddKind::White)
                                               : (srcAlpha ? AddKind::ColouredAlpha : AddKind::Coloured);
    for (int row = 0; row < h; ++row, d += destPitch) {
        const std::size_t sRow = srcStart + static_cast<std::size_t>(row) * srcPitch;
        BlendRows::Add(d, source.Row(sRow, w), w, kind, mr, mg, mb);
    }
}

} // namespace

void MemoryImage::BlitNormal(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color)
{
    if (src == this)
        GetBits(); // drawing from itself: leave any palettised state before reading
    Rect s = srcRect;
    if (ClipBlit(mWidth, mHeight, src->mWidth, src->mHeight, x, y, s)) {
        SourceRows source(src);
        const bool fast = !mHasTrans && !mHasAlpha && color == Color::White;
        // A blit onto the screen brings the source's flags up to date; an additive blit reads them as
        // they stand.
        if (fast)
            src->UpdateTransparencyFlags();
        std::uint32_t* d = GetBits() + static_cast<std::size_t>(y) * mWidth + x;
        const std::size_t start = static_cast<std::size_t>(s.mY) * src->mWidth + s.mX;
        // Onto a destination with alpha, a picture drawn again and again keeps the runs of its rows
        // that need blending, so that its transparent and opaque stretches skip the rule's division.
        // Not from itself: the runs would not see the rows this blit has already changed.
        const OverRuns* kept = !fast && color == Color::White && src != this ? src->GetOverRuns() : nullptr;
        if (kept)
            kept->DrawTo(d, mWidth, src->mBits.get(), s.mX, s.mY, s.mWidth, s.mHeight);
        else
            BlitNormalRows(d, mWidth, source, start, src->mWidth, s.mWidth, s.mHeight, fast, color);
    } else {
        GetBits();
    }
    MarkBitsChanged();
}

void MemoryImage::BlitAdditive(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color)
{
    if (src == this)
        GetBits(); // drawing from itself: leave any palettised state before reading
    Rect s = srcRect;
    if (ClipBlit(mWidth, mHeight, src->mWidth, src->mHeight, x, y, s)) {
        SourceRows source(src);
        const bool srcAlpha = src->mHasAlpha; // as it stands, not recomputed
        std::uint32_t* d = GetBits() + static_cast<std::size_t>(y) * mWidth + x;
        const std::size_t start = static_cast<std::size_t>(s.mY) * src->mWidth + s.mX;
        // Not from itself: the kept copy would not see the rows this blit has already changed.
        // The kept words give the same bytes as the pixels weighted by their alpha, and their runs
        // spare the pixels that add nothing.
        const AddContribution* kept =
            srcAlpha && color == Color::White && src != this ? src->GetAddContributions() : nullptr;
        if (kept)
            kept->AddTo(d, mWidth, s.mX, s.mY, s.mWidth, s.mHeight);
        else
            BlitAdditiveRows(d, mWidth, source, start, src->mWidth, s.mWidth, s.mHeight, srcAlpha, color);
    } else {
        GetBits();
    }
    MarkBitsChanged();
}

void MemoryImage::BlitMultiply(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color)
{
    if (src == this)
        GetBits();
    Rect s = srcRect;
    if (ClipBlit(mWidth, mHeight, src->mWidth, src->mHeight, x, y, s)) {
        SourceRows source(src);
        const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha);
        const std::uint32_t factor[3] = {static_cast<std::uint32_t>(color.mBlue) * ca / 255,
                                         static_cast<std::uint32_t>(color.mGreen) * ca / 255,
                                         static_cast<std::uint32_t>(color.mRed) * ca / 255};
        std::uint32_t* bits = GetBits();
        for (int row = 0; row < s.mHeight; ++row) {
            const std::uint32_t* in = source.Row(static_cast<std::size_t>(s.mY + row) * src->mWidth + s.mX, s.mWidth);
            std::uint32_t* out = bits + static_cast<std::size_t>(y + row) * mWidth + x;
            for (int i = 0; i < s.mWidth; ++i) {
                const std::uint32_t p = in[i];
                const std::uint32_t sa = p >> 24;
                std::uint32_t d = out[i];
                std::uint32_t result = d & 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const int shift = 8 * c;
                    const std::uint32_t sc = ((p >> shift) & 0xFF) * sa / 255 * factor[c] / 255;
                    result |= (((d >> shift) & 0xFF) * sc / 255) << shift;
                }
                out[i] = result;
            }
        }
    } else {
        GetBits();
    }
    MarkBitsChanged();
}

} // namespace Wren
