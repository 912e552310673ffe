// Software drawing of a memory image at a fractional position or rotated (bilinear), stretched
// (nearest pixel or area filtered), through a matrix or as textured triangles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/saturating.h"
#include "framework/graphics/matrix.h"
#include "framework/graphics/argb_channels.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/rasterize_triangles.h"

namespace Wren {

namespace {

// Converts a double to int64 by truncation toward zero. NaN and values at or below -9e18 give
// INT64_MIN / 2, and values at or above 9e18 give INT64_MAX / 2. The halved limits leave room for
// the small additions made to the results below, such as N + 1 and gx + i.
inline std::int64_t TruncL(double v)
{
    // Written as a negated greater-than so that NaN, which fails every comparison, also takes this
    // branch.
    if (!(v > -9.0e18))
        return INT64_MIN / 2;
    if (v >= 9.0e18)
        return INT64_MAX / 2;
    return static_cast<std::int64_t>(v);
}

constexpr auto& TruncI = ravel::saturating_trunc;

} // namespace

// ---- rotated and float-positioned ----

bool MemoryImage::GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle,
                                   DoubleRect& bounds, float centerX, float centerY)
{
    // Rotates each corner of a srcRect-sized box about (centerX, centerY), then offsets it by (x,
    // y). For example, at angle 0 (c = 1, s = 0) a corner px maps to X = px + x, so a 20-wide
    // source at x = 10 spans 10..30.
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    const float w = static_cast<float>(srcRect.mWidth);
    const float h = static_cast<float>(srcRect.mHeight);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Sentinels that the first corner always replaces.
    float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
    for (const auto& p : corners) {
        const float px = p[0], py = p[1];
        const float tx = (py - centerY) * s + (px - centerX) * c;
        const float X = centerX + tx + x;
        const float ty = (py - centerY) * c - (px - centerX) * s;
        const float Y = centerY + ty + y;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    // The box is intersected with the clip, and its extent is taken in double. Returns false when
    // nothing is left, so callers can skip drawing entirely.
    const DoubleRect r =
        DoubleRect(minX, minY, double(maxX) - minX, double(maxY) - minY).Intersection(DoubleRect(clip));
    if (r.mWidth > 0 && r.mHeight > 0) {
        bounds = r;
        return true;
    }
    return false;
}

void MemoryImage::BlitAtFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                              int drawMode)
{
    // Angle 0 with centre 0 is a pure translation. Pixels still go through the bilinear path, so a
    // fractional x or y blends each pixel with its neighbours.
    BlitRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BlitRotated(Image* srcImage, float x, float y, const Rect& srcRect, const Rect& clipIn,
                              const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    // Marked before the type check, so a non-memory source is flagged even though nothing is
    // drawn.
    if (srcImage)
        srcImage->mDrawnOnce = true;
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    // Never outside this image, whatever clip the caller passes.
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect b;
    if (!GetRotatedBounds(x, y, srcRect, clip, angle, b, centerX, centerY))
        return;
    // Checked after the bounds test, so an early return here leaves the image unmarked.
    if (srcRect.mX < 0 || srcRect.mY < 0)
        return; // no pixels before the image's first row or column
    // Sampling stays inside both the source rectangle and the source image.
    const int W = std::min(srcRect.mWidth, src->mWidth - srcRect.mX);
    const int H = std::min(srcRect.mHeight, src->mHeight - srcRect.mY);
    if (W < 2 || H < 2) {
        MarkBitsChanged();
        return;
    }

    std::uint32_t* bits = GetBits();
    const std::uint32_t* srcBits = nullptr;
    const std::uint8_t* srcIdx = nullptr;
    const std::uint32_t* pal = nullptr;
    // A paletted source is read as index then palette entry; otherwise its 32-bit bits are read
    // directly.
    if (src->mPalette && src->mPaletteIndices) {
        srcIdx = src->mPaletteIndices.get();
        pal = src->mPalette.get();
    } else {
        srcBits = src->GetBits();
        bits = GetBits();
    }
    const int sw = src->mWidth;
    // Index of srcRect's top-left texel, so texel(col, row) is relative to srcRect. With sw = 64
    // and srcRect at (8, 2): origin = 136, and texel(1, 1) reads index 201.
    const std::size_t origin = static_cast<std::size_t>(srcRect.mY) * sw + srcRect.mX;
    auto texel = [&](int col, int row) {
        const std::size_t i = origin + static_cast<std::size_t>(row) * sw + col;
        return srcIdx ? pal[srcIdx[i]] : srcBits[i];
    };

    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    // 16.16 fixed-point source step for one destination column to the right. At angle 0 this is
    // stepX = 65536 and stepY = 0.
    const std::int32_t stepX = static_cast<std::int32_t>(c * 65536.0f);
    const std::int32_t stepY = static_cast<std::int32_t>(s * 65536.0f);
    const int bx = TruncI(b.mX);
    const int by = TruncI(b.mY);
    // Highest column offset k that stays inside the bounds box.
    const int lastK = TruncI(b.mWidth - 1);
    const bool white = color == Color::White;
    const std::uint32_t ca = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    const std::uint32_t cr = static_cast<std::uint32_t>(color.mRed) & 0xFF;
    const std::uint32_t cg = static_cast<std::uint32_t>(color.mGreen) & 0xFF;
    const std::uint32_t cb = static_cast<std::uint32_t>(color.mBlue) & 0xFF;
    // Lookup used by the additive mode; indexes are capped at 511 before use.
    const std::uint8_t* T = GetAddClampTable();

    // Column limits of one axis for a row; false when the row is skipped.
    auto limits = [](std::int64_t pos, std::int64_t step, std::int64_t size, bool isY, std::int64_t& lo,
                     std::int64_t& hi) {
        if (step > 0) {
            if ((pos >> 16) >= size - 1)
                return false;
            lo = (65536 - pos) / step;
            hi = (size * 65536 - pos - 98303) / step;
        } else if (step == 0) {
            // A zero step keeps the coordinate fixed along the row, so the whole row is either in
            // or out.
            if (pos < 0 || pos >= (size - 1) * 65536)
                return false;
            lo = 0;
            hi = INT64_MAX;
        } else {
            // A negative step only decreases the coordinate, so a row that already starts below 0
            // can never come back into range.
            if ((pos >> 16) < 0)
                return false;
            lo = (size * 65536 - pos - 163839) / step;
            hi = isY ? -(pos / step) : (32767 - pos) / step;
        }
        if (lo < 0)
            lo = 0;
        return true;
    };

    for (int i = 0; i < b.mHeight; ++i) {
        const int Y = by + i;
        if (Y < 0 || Y >= mHeight)
            continue;
        // Inverse of the rotation in GetRotatedBounds: maps destination pixel (bx, Y) back to
        // source coordinates in 16.16. At angle 0 with x = 10.5 and centre 0: bx = 10, dx = -0.5,
        // sx = -32768.
        const float dx = static_cast<float>(bx) - centerX - x;
        const float dy = static_cast<float>(Y) - centerY - y;
        std::int32_t sx = static_cast<std::int32_t>((centerX + c * dx - s * dy) * 65536.0f);
        std::int32_t sy = static_cast<std::int32_t>((centerY + s * dx + c * dy) * 65536.0f);
        std::int64_t loX, hiX, loY, hiY;
        if (!limits(sx, stepX, W, false, loX, hiX) || !limits(sy, stepY, H, true, loY, hiY))
            continue;
        // Only columns allowed by both axes, and inside the bounds box, are visited.
        const std::int64_t first = std::max(loX, loY);
        const std::int64_t last = std::min<std::int64_t>(std::min(hiX, hiY), lastK);
        std::uint32_t* row = bits + static_cast<std::size_t>(Y) * mWidth;
        for (std::int64_t k = first; k <= last; ++k) {
            const int X = bx + static_cast<int>(k);
            const std::int64_t px = std::int64_t(sx) + k * stepX;
            const std::int64_t py = std::int64_t(sy) + k * stepY;
            const int tc = static_cast<int>(px >> 16);
            const int tr = static_cast<int>(py >> 16);
            // Guarantees that all four texels read next exist.
            if (X < 0 || X >= mWidth || tc < 0 || tr < 0 || tc + 1 >= W || tr + 1 >= H)
                continue;
            const std::uint32_t tl = texel(tc, tr), trp = texel(tc + 1, tr);
            const std::uint32_t bl = texel(tc, tr + 1), br = texel(tc + 1, tr + 1);
            // Forcing the low bit keeps fx and fy in 1..65535. This keeps (65536 - fx) * (65536 -
            // fy) at most 65535², which fits in 32 bits; 65536² would not.
            const std::uint32_t fx = (static_cast<std::uint32_t>(px) & 0xFFFE) | 1;
            const std::uint32_t fy = (static_cast<std::uint32_t>(py) & 0xFFFE) | 1;
            // Each weight is the texel's alpha times its bilinear share, scaled to about 0..255.
            // At the midpoint with opaque texels the weights are 63, 63, 63 and 63, so coverage is
            // 252.
            std::uint32_t wTL = (tl >> 24) * (((65536 - fx) * (65536 - fy)) >> 16) >> 16;
            std::uint32_t wTR = (trp >> 24) * ((fx * (65536 - fy)) >> 16) >> 16;
            std::uint32_t wBL = (bl >> 24) * (((65536 - fx) * fy) >> 16) >> 16;
            std::uint32_t wBR = (br >> 24) * ((fx * fy) >> 16) >> 16;
            // Tint alpha scales the weights only in normal mode.
            if (!white && drawMode == DRAWMODE_NORMAL) {
                wTL = (ca * wTL) >> 8;
                wTR = (ca * wTR) >> 8;
                wBL = (ca * wBL) >> 8;
                wBR = (ca * wBR) >> 8;
            }
            const std::uint32_t coverage = wTL + wTR + wBL + wBR;
            if (coverage == 0)
                continue;
            // Weighted sum of one channel across the four texels. The result is about 256 times
            // the channel premultiplied by coverage, hence the >> 8 below.
            auto sum = [&](int shift) {
                return Argb::Channel(tl, shift) * wTL + Argb::Channel(trp, shift) * wTR +
                       Argb::Channel(bl, shift) * wBL + Argb::Channel(br, shift) * wBR;
            };
            std::uint32_t sr = sum(16), sg = sum(8), sb = sum(0);
            std::uint32_t& d = row[X];
            if (drawMode == DRAWMODE_NORMAL) {
                if (!white) {
                    // Multiplying by (c + 1) / 256 leaves a channel unchanged when the tint
                    // channel is 255.
                    sr = sr * (cr + 1) / 256;
                    sg = sg * (cg + 1) / 256;
                    sb = sb * (cb + 1) / 256;
                }
                // Coverage of 251 or more counts as opaque; the destination is overwritten and its
                // alpha set to 255.
                if (coverage >= 251) {
                    d = Argb::Pack(255, std::min<std::uint32_t>(sr >> 8, 255), std::min<std::uint32_t>(sg >> 8, 255),
                                   std::min<std::uint32_t>(sb >> 8, 255));
                } else {
                    // Source-over blend. oa is the combined alpha plus one, in 1..256, so dividing
                    // by it is always defined. Example: da = 0 and coverage = 128 give ic = 128
                    // and oa = 128, so the colour becomes (sc >> 8) * 2, which undoes the
                    // premultiplication; the stored alpha is 127.
                    const std::uint32_t da = d >> 24;
                    const std::uint32_t ic = 256 - coverage;
                    const std::uint32_t oa = 256 - (256 - da) * ic / 256;
                    auto ch = [&](std::uint32_t sc, int shift) {
                        return std::min<std::uint32_t>(
                            ((sc >> 8) * 256 + (Argb::Channel(d, shift) * da / 256) * ic) / oa, 255);
                    };
                    d = Argb::Pack(oa - 1, ch(sr, 16), ch(sg, 8), ch(sb, 0));
                }
            } else {
                // Additive mode adds the weighted colour to each destination channel and saturates
                // through T. Destination alpha is kept, and the tint is premultiplied by its own
                // alpha.
                std::uint32_t kr = sr >> 8, kg = sg >> 8, kb = sb >> 8;
                if (!white) {
                    kr = (cr * ca / 255) * kr / 256;
                    kg = (cg * ca / 255) * kg / 256;
                    kb = (cb * ca / 255) * kb / 256;
                }
                d = Argb::Pack(d >> 24, T[std::min<std::uint32_t>(Argb::Channel(d, 16) + kr, 511)],
                               T[std::min<std::uint32_t>(Argb::Channel(d, 8) + kg, 511)],
                               T[std::min<std::uint32_t>(Argb::Channel(d, 0) + kb, 511)]);
            }
        }
    }
    MarkBitsChanged();
}

// ---- stretched ----

bool MemoryImage::GetStretchedSource(const Rect& srcRect, const Rect& clip, const Rect& destRect, DoubleRect& window,
                                     Rect& clipped)
{
    // Maps the clipped destination back into fractional source coordinates. An empty destination
    // returns before the divisions. Example: srcRect width 100, destRect 0..200, clip from 50: sx
    // = 0.5, window.mX = srcRect.mX + 25, window.mWidth = 100 + (150 - 200) * 0.5 = 75.
    if (destRect.mWidth <= 0 || destRect.mHeight <= 0)
        return false;
    clipped = destRect.Intersection(clip);
    const double sx = double(srcRect.mWidth) / destRect.mWidth;
    const double sy = double(srcRect.mHeight) / destRect.mHeight;
    window.mX = srcRect.mX + (clipped.mX - destRect.mX) * sx;
    window.mY = srcRect.mY + (clipped.mY - destRect.mY) * sy;
    window.mWidth = srcRect.mWidth + (clipped.mWidth - destRect.mWidth) * sx;
    window.mHeight = srcRect.mHeight + (clipped.mHeight - destRect.mHeight) * sy;
    return window.mWidth > 0 && window.mHeight > 0;
}

// Same window, but mX is measured from the destination's right edge. With destRect 0..200, clipped
// x = 0 and width 150, sx = 0.5: window.mX = srcRect.mX + 25. The left part of the destination
// therefore takes the right part of the source.
bool MemoryImage::GetMirroredStretchedSource(const Rect& srcRect, const Rect& clip, const Rect& destRect,
                                             DoubleRect& window, Rect& clipped)
{
    if (!GetStretchedSource(srcRect, clip, destRect, window, clipped))
        return false;
    const double sx = double(srcRect.mWidth) / destRect.mWidth;
    window.mX = srcRect.mX + (destRect.mX + destRect.mWidth - clipped.mWidth - clipped.mX) * sx;
    return true;
}

// Clips to this image, then chooses nearest-pixel or filtered stretching.
void MemoryImage::BlitStretched(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clipIn,
                                const Color& color, int drawMode, bool fastStretch)
{
    if (srcImage)
        srcImage->mDrawnOnce = true;
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect window;
    Rect clipped;
    if (!GetStretchedSource(srcRect, clip, destRect, window, clipped))
        return;
    if (fastStretch)
        StretchBlitFast(src, clipped, window, color, drawMode);
    else
        StretchBlitFiltered(src, clipped, window, color, drawMode);
}

void MemoryImage::StretchBlitFast(MemoryImage* src, const Rect& dest, const DoubleRect& win, const Color& color, int)
{
    std::uint32_t* bits = GetBits();
    // Pixels are written only when the colour is white and the destination is non-empty; in every
    // case the bits are marked changed.
    if (color == Color::White && dest.mWidth > 0 && dest.mHeight > 0) {
        const std::uint32_t* srcBits = src->GetBits();
        bits = GetBits();
        const int sw = src->mWidth, sh = src->mHeight;
        for (int i = 0; i < dest.mHeight; ++i) {
            // Nearest row by truncation. Example: win.mY = 25, win.mHeight = 75, dest height 150,
            // i = 3 gives 26.5, which truncates to row 26.
            const int sy = TruncI(win.mY + i * win.mHeight / dest.mHeight);
            if (sy < 0 || sy >= sh)
                continue;
            std::uint32_t* d = bits + static_cast<std::size_t>(dest.mY + i) * mWidth + dest.mX;
            const std::uint32_t* srow = srcBits + static_cast<std::size_t>(sy) * sw;
            for (int j = 0; j < dest.mWidth; ++j) {
                const int sx = TruncI(win.mX + j * win.mWidth / dest.mWidth);
                if (sx < 0 || sx >= sw)
                    continue;
                const std::uint32_t s = srow[sx];
                const std::uint32_t sa = s >> 24;
                if (sa == 0)
                    continue;
                const std::uint32_t dp = d[j];
                const std::uint32_t da = dp >> 24;
                // Source-over alpha. oa >= sa >= 1, so the division is defined. w is the source
                // colour's share: with da = 0, w = 255; with da = 255, w = sa.
                const std::uint32_t oa = da + (255 - da) * sa / 255;
                const std::uint32_t w = sa * 255 / oa;
                const std::uint32_t iw = 256 - w;
                d[j] = Argb::Pack(oa, Argb::Channel(s, 16) * w / 256 + Argb::Channel(dp, 16) * iw / 256,
                                  Argb::Channel(s, 8) * w / 256 + Argb::Channel(dp, 8) * iw / 256,
                                  Argb::Channel(s, 0) * w / 256 + Argb::Channel(dp, 0) * iw / 256);
            }
        }
    }
    MarkBitsChanged();
}

// Two passes. The first accumulates source columns into per-destination-column cells for each
// touched source row. The second combines those rows into destination rows. The result is then
// blended over this image. Colour and mode are not applied.
void MemoryImage::StretchBlitFiltered(MemoryImage* src, const Rect& dest, const DoubleRect& win, const Color&, int)
{
    const int w = dest.mWidth, h = dest.mHeight;
    if (w <= 0 || h <= 0)
        return;
    const double wx = win.mX, wy = win.mY, ww = win.mWidth, wh = win.mHeight;
    // gx and gy are the first touched source column and row; n and m are how many are touched.
    // Example: wx = 2.5 and ww = 3 give gx = 2 and n = ceil(3.5) = 4, covering columns 2..5. Both
    // are then clipped to the source.
    std::int64_t gx = TruncL(std::floor(wx));
    std::int64_t n = TruncL(std::ceil(wx - gx + ww));
    std::int64_t gy = TruncL(std::floor(wy));
    std::int64_t m = TruncL(std::ceil(wy - gy + wh));
    if (gx < 0)
        gx = 0;
    if (gy < 0)
        gy = 0;
    n = std::min<std::int64_t>(n, src->mWidth - gx);
    m = std::min<std::int64_t>(m, src->mHeight - gy);
    if (n < 1 || m < 1)
        return;

    const std::uint32_t* srcBits = nullptr;
    const std::uint8_t* srcIdx = nullptr;
    const std::uint32_t* pal = nullptr;
    if (src->mPalette && src->mPaletteIndices) {
        srcIdx = src->mPaletteIndices.get();
        pal = src->mPalette.get();
    } else {
        srcBits = src->GetBits();
    }
    const int sw = src->mWidth;
    // Out-of-range coordinates repeat the edge pixel.
    auto pixel = [&](std::int64_t col, std::int64_t row) {
        col = std::clamp<std::int64_t>(col, 0, src->mWidth - 1);
        row = std::clamp<std::int64_t>(row, 0, src->mHeight - 1);
        const std::size_t i = static_cast<std::size_t>(row) * sw + static_cast<std::size_t>(col);
        return srcIdx ? pal[srcIdx[i]] : srcBits[i];
    };

    // Cells of four accumulators: blue, green, red, alpha.
    const std::size_t cells = static_cast<std::size_t>(w) + 4;
    std::vector<std::uint32_t> horiz(static_cast<std::size_t>(m) * cells * 4, 0);
    auto addPixel = [&](std::uint32_t* cell, std::uint32_t weight, std::uint32_t p) {
        cell[0] += weight * Argb::Channel(p, 0);
        cell[1] += weight * Argb::Channel(p, 8);
        cell[2] += weight * Argb::Channel(p, 16);
        cell[3] += weight * Argb::Channel(p, 24);
    };

    for (std::int64_t r = 0; r < m; ++r) {
        std::uint32_t* row = horiz.data() + static_cast<std::size_t>(r) * cells * 4;
        const std::int64_t sy = gy + r;
        // Shrinking: each source column adds to the one or two cells it overlaps, with weights in
        // units of 1/257. o is destination pixels per source pixel, and t is the column's left
        // edge in cell units. Example: w = 2, ww = 4, wx = 0: columns 0 and 1 both land in cell 1
        // with weight 128 each.
        if (w <= ww) {
            const double o = w / ww;
            for (std::int64_t i = 0; i < n; ++i) {
                const std::uint32_t p = pixel(gx + i, sy);
                const double t = o * (gx - wx) + 1 + o * i;
                const std::int64_t N = TruncL(t);
                const std::int64_t O = TruncL(o + t);
                if (N < 0 || N + 1 >= static_cast<std::int64_t>(cells))
                    continue;
                if (N == O) {
                    addPixel(row + N * 4, static_cast<std::uint32_t>(TruncL(o * 257)), p);
                } else {
                    addPixel(row + N * 4, static_cast<std::uint32_t>(TruncL((O - t) * 257)), p);
                    addPixel(row + (N + 1) * 4, static_cast<std::uint32_t>(TruncL((o + t - O) * 257)), p);
                }
            }
        } else {
            // Enlarging: linear interpolation between two neighbouring source pixels, with spacing
            // l chosen so the first and last columns land on wx and wx + ww - 1. At the last
            // source column the right neighbour repeats p0.
            const double l = (w == 1) ? ww / w : (ww - 1) / (w - 1);
            for (int c = 1; c <= w; ++c) {
                const double pos = wx + l * (c - 1);
                const std::int64_t p = TruncL(pos);
                const std::uint32_t a = static_cast<std::uint32_t>(TruncL((1 - (pos - p)) * 257));
                const std::uint32_t p0 = pixel(p, sy);
                const std::uint32_t p1 = (p >= src->mWidth - 1) ? p0 : pixel(p + 1, sy);
                std::uint32_t* cell = row + static_cast<std::size_t>(c) * 4;
                addPixel(cell, a, p0);
                addPixel(cell, 257 - a, p1);
            }
        }
    }

    const std::size_t rowWords = cells * 4;
    // Rows are offset by one, as the columns are, with margin rows.
    std::vector<std::uint32_t> vert((static_cast<std::size_t>(h) + 4) * rowWords, 0);
    auto addRow = [&](std::int64_t target, std::uint32_t weight, const std::uint32_t* from) {
        if (target < 0 || target >= h + 4)
            return;
        std::uint32_t* to = vert.data() + static_cast<std::size_t>(target) * rowWords;
        for (std::size_t k = 0; k < rowWords; ++k)
            to[k] += weight * from[k];
    };
    // Same overlap scheme as the horizontal pass, in units of 1/256. Together the weights give a
    // full scale of 257 × 256 = 65792, so a channel of 255 ends as 16,776,960 >> 16 = 255.
    if (h <= wh) {
        const double t = h / wh;
        const double base = (gy - wy) * t + 1;
        for (std::int64_t i = 0; i < m; ++i) {
            const std::uint32_t* from = horiz.data() + static_cast<std::size_t>(i) * rowWords;
            const double q = base + t * i;
            const std::int64_t P = TruncL(std::floor(q));
            const std::int64_t Q = TruncL(std::floor(t + q));
            if (P == Q) {
                addRow(P, static_cast<std::uint32_t>(TruncL(t * 256)), from);
            } else {
                addRow(P, static_cast<std::uint32_t>(TruncL((Q - q) * 256)), from);
                addRow(Q, static_cast<std::uint32_t>(TruncL((t + q - Q) * 256)), from);
            }
        }
    } else {
        // Positions are measured from gy, using only the fractional part of wy. Row indices are
        // clamped to the m accumulated rows.
        const double u = (h == 1) ? wh / h : (wh - 1) / (h - 1);
        for (int r = 1; r <= h; ++r) {
            const double P = (wy - std::trunc(wy)) + u * (r - 1);
            std::int64_t v = TruncL(P);
            const std::uint32_t a = static_cast<std::uint32_t>(TruncL((1 - (P - v)) * 256));
            v = std::clamp<std::int64_t>(v, 0, m - 1);
            const std::uint32_t* r0 = horiz.data() + static_cast<std::size_t>(v) * rowWords;
            const std::uint32_t* r1 = (v >= m - 1) ? r0 : r0 + rowWords;
            addRow(r, a, r0);
            addRow(r, 256 - a, r1);
        }
    }

    std::uint32_t* bits = GetBits();
    for (int i = 0; i < h; ++i) {
        const int dy = dest.mY + i;
        if (dy < 0 || dy >= mHeight)
            continue;
        // Row i + 1 and cell j + 1 undo the offsets used during accumulation.
        const std::uint32_t* vrow = vert.data() + static_cast<std::size_t>(i + 1) * rowWords;
        std::uint32_t* d = bits + static_cast<std::size_t>(dy) * mWidth;
        for (int j = 0; j < w; ++j) {
            const int dx = dest.mX + j;
            if (dx < 0 || dx >= mWidth)
                continue;
            const std::uint32_t* cell = vrow + static_cast<std::size_t>(j + 1) * 4;
            // Cells are ordered blue, green, red, alpha; >> 16 removes the combined weight scale.
            const std::uint32_t v = std::min<std::uint32_t>(cell[3] >> 16, 255);
            if (v == 0)
                continue;
            const std::uint32_t dp = d[dx];
            const std::uint32_t da = dp >> 24;
            // Source-over alpha, then each channel is a linear mix by v / 256.
            const std::uint32_t oa = da + (255 - da) * v / 255;
            auto ch = [&](int k, int shift) {
                const std::uint32_t value = std::min<std::uint32_t>(cell[k] >> 16, 255);
                return Argb::Channel(dp, shift) * (256 - v) / 256 + value * v / 256;
            };
            d[dx] = Argb::Pack(oa, ch(2, 16), ch(1, 8), ch(0, 0));
        }
    }
    MarkBitsChanged();
}

// Takes a destination rectangle and source window that were already computed, for example by
// GetStretchedSource, and performs no clipping itself.
void MemoryImage::StretchFiltered(Image* srcImage, const Rect& clippedDest, const DoubleRect& srcWindow,
                                  const Color& color, int drawMode)
{
    if (srcImage)
        srcImage->mDrawnOnce = true;
    if (auto* src = dynamic_cast<MemoryImage*>(srcImage))
        StretchBlitFiltered(src, clippedDest, srcWindow, color, drawMode); // writes only inside the image
}

// ---- matrix and triangles: handed to the software rasteriser ----

int MemoryImage::GetRasterFormat() const
{
    // Format 888 is chosen only with forced transparency and neither the mHasTrans nor mHasAlpha
    // flag set; otherwise 8888.
    return (mForcedTransparency && !mHasTrans && !mHasAlpha) ? PixelFormat888 : PixelFormat8888;
}

void MemoryImage::BlitTransformed(Image* srcImage, float x, float y, const Matrix3& matrix, const Rect& clipIn,
                                  const Color& color, int drawMode, const Rect& srcRect, bool linearFilter)
{
    if (srcImage)
        srcImage->mDrawnOnce = true;
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    std::uint32_t* bits = GetBits();
    // The pitch is in bytes: four per 32-bit pixel.
    BlitMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, bits, mWidth * 4, GetRasterFormat(), linearFilter);
    MarkBitsChanged();
}

void MemoryImage::BlitTexturedTriangles(Image* texImage, const TexturedVertex* vertices, int triangleCount,
                                        const Rect& clipIn, const Color& color, int drawMode, float tx, float ty,
                                        bool linearFilter)
{
    if (texImage)
        texImage->mDrawnOnce = true;
    auto* texture = dynamic_cast<MemoryImage*>(texImage);
    if (!texture)
        return;
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    std::uint32_t* bits = GetBits();
    BlitTrianglesToBuffer(texture, vertices, triangleCount, clip, color, drawMode, bits, mWidth * 4, GetRasterFormat(),
                          tx, ty, linearFilter);
    MarkBitsChanged();
}

void MemoryImage::BlitMatrix(MemoryImage* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                             const Color& color, int drawMode, const Rect& srcRect, void* destBits, int destPitch,
                             int destFormat, bool linearFilter)
{
    // An empty source makes the division by its size below impossible, so nothing is drawn.
    if (!src || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    const float sw = static_cast<float>(srcRect.mWidth);
    const float sh = static_cast<float>(srcRect.mHeight);
    const float iw = static_cast<float>(src->mWidth);
    const float ih = static_cast<float>(src->mHeight);
    // Texture coordinates are normalised by the whole source image. Example: a 64-wide source with
    // srcRect x = 16 and width 32 gives u0 = 0.25 and u1 = 0.75.
    const float u0 = srcRect.mX / iw, v0 = srcRect.mY / ih;
    const float u1 = (srcRect.mX + sw) / iw, v1 = (srcRect.mY + sh) / ih;
    // Corners of srcRect centred on the origin, in the order top-left, top-right, bottom-left,
    // bottom-right, so the matrix turns about the rectangle's centre.
    const float pos[4][2] = {{-sw / 2, -sh / 2}, {sw / 2, -sh / 2}, {-sw / 2, sh / 2}, {sw / 2, sh / 2}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    TexturedVertex verts[4];
    for (int i = 0; i < 4; ++i) {
        Vector3f r;
        matrix.TransformVector(r, Vector3f{pos[i][0], pos[i][1], 1.0f});
        verts[i].x = r.x + x - 0.5f;
        verts[i].y = r.y + y - 0.5f;
        verts[i].u = uv[i][0];
        verts[i].v = uv[i][1];
        // Vertex colour is fixed to opaque white, and the final argument passes false for vertex
        // colours.
        verts[i].color = 0xFFFFFFFF;
    }
    RasterizeTriangles(verts, 4, src, color, drawMode, clip, destBits, destPitch, destFormat, linearFilter, false);
}

void MemoryImage::BlitTrianglesToBuffer(MemoryImage* texture, const TexturedVertex* vertices, int triangleCount,
                                        const Rect& clip, const Color& color, int drawMode, void* destBits,
                                        int destPitch, int destFormat, float tx, float ty, bool linearFilter)
{
    // Reads three consecutive vertices per triangle, so vertices must hold 3 * triangleCount
    // entries. A count of zero or less draws nothing.
    if (!vertices)
        return;
    for (int t = 0; t < triangleCount; ++t) {
        TexturedVertex tri[3];
        bool vertexColors = false;
        for (int k = 0; k < 3; ++k) {
            tri[k] = vertices[t * 3 + k];
            tri[k].x += tx;
            tri[k].y += ty;
            // A triangle uses vertex colours when any of its three vertices has a non-zero colour.
            // This is decided for each triangle separately.
            vertexColors = vertexColors || tri[k].color != 0;
        }
        RasterizeTriangles(tri, 3, texture, color, drawMode, clip, destBits, destPitch, destFormat, linearFilter,
                           vertexColors);
    }
}

} // namespace Wren
