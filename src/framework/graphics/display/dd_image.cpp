/*
 * A MemoryImage that can also keep its pixels in a display surface. Each drawing call takes one of
 * three routes: the 3D renderer when IsScreen3D; the inherited memory-bit code when there is no
 * display, the display is 3D, or the image has alpha or transparency; or the surface routines,
 * bracketed by PrepareSurfaceDraw and FinishSurfaceDraw. GenerateSurface converts the bits into
 * screen pixels with a colour key for non-opaque pixels, and GetBits reads them back when the bits
 * are gone. Locks are counted, so nested LockSurface/UnlockSurface pairs lock the surface once. An
 * adopted surface (SetSurface) is itself the image: bits are written into it before surface draws,
 * and most freeing skips it.
 */
#include "framework/graphics/display/dd_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/saturating.h"
#include "framework/graphics/image_app_link.h"

namespace Wren {

namespace pd = platform::display;

namespace {

// Pixel count of the image, with a negative side counted as 0.
std::size_t CountOf(const Image& image)
{
    return static_cast<std::size_t>(image.mWidth < 0 ? 0 : image.mWidth) *
           static_cast<std::size_t>(image.mHeight < 0 ? 0 : image.mHeight);
}

} // namespace

namespace {

// The display's application, or the process's one for an image made before any display exists.
WrenAppBase* AppOf(DDInterface* display)
{
    if (display != nullptr)
        return display->mApp;
    ImageAppLink* link = GetImageAppLink();
    return link != nullptr ? link->GetDefaultApp() : nullptr;
}

} // namespace

// Registers with the display; the destructor releases the surface before unregistering.
DDImage::DDImage(DDInterface* display) : MemoryImage(AppOf(display)), mDisplay(display)
{
    if (mDisplay != nullptr)
        mDisplay->RegisterImage(this);
}

DDImage::~DDImage()
{
    ReleaseSurface();
    if (mDisplay != nullptr)
        mDisplay->UnregisterImage(this);
}

// Unlocks once, whatever the nesting depth, and resets the count. An adopted surface is only
// forgotten, because SetSurface never puts it in mOwnedSurface.
void DDImage::ReleaseSurface()
{
    if (mSurface != nullptr && mLockCount > 0)
        pd::unlock(mSurface);
    mLockCount = 0;
    mOwnedSurface.reset();
    mSurface = nullptr;
}

// ---- Drawing ----

bool DDImage::DrawsOnSurface()
{
    // Only a fully opaque image on a display that is not in 3D mode draws on its surface.
    if (mDisplay == nullptr || mDisplay->mUse3D)
        return false;
    return !mHasAlpha && !mHasTrans;
}

void DDImage::PrepareSurfaceDraw()
{
    // For an adopted surface, pending bits are written into it and then dropped, so the surface is
    // the only copy the draw changes.
    if (mAdoptedSurface && mBits != nullptr) {
        WriteBitsToSurface();
        FreeMemoryCopies();
    }
}

void DDImage::FinishSurfaceDraw(bool drew)
{
    // Without a surface the bits are the only pixels: they stay.
    if (drew && mSurface != nullptr)
        FreeMemoryCopies();
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    // The 3D path clips to the image and skips empty rectangles.
    if (IsScreen3D()) {
        const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
        if (!r.IsEmpty())
            Renderer().FillRect(r, color, drawMode);
        return;
    }
    UpdateTransparencyFlags();
    if (!DrawsOnSurface()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    // On the surface path, draw modes other than normal and additive do nothing.
    if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
        return;
    // The surface routines do not clip.
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    if (r.IsEmpty())
        return;
    PrepareSurfaceDraw();
    // A routine that reports no drawing leaves the memory copies in place.
    const bool drew = drawMode == DRAWMODE_NORMAL ? NormalFillRect(r, color) : AdditiveFillRect(r, color);
    FinishSurfaceDraw(drew);
}

bool DDImage::FillPolygon(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx,
                          int ty, bool unused)
{
    if (!IsScreen3D())
        return MemoryImage::FillPolygon(points, count, clip, color, drawMode, tx, ty, unused);
    // The 3D path needs at least three points and reports false otherwise. `unused` reaches only
    // the memory path.
    if (points == nullptr || count < 3)
        return false;
    std::vector<int> xy;
    xy.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        xy.push_back(points[i].mX);
        xy.push_back(points[i].mY);
    }
    // The renderer gets the clip narrowed to the image and the points flattened into x, y pairs.
    const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    Renderer().FillPolygon(xy.data(), count, &inside, color, drawMode, tx, ty);
    return true;
}

void DDImage::ClearRect(const Rect& rect)
{
    if (!IsScreen3D()) {
        MemoryImage::ClearRect(rect);
        return;
    }
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!r.IsEmpty())
        Renderer().FillRect(r, Color::Black, DRAWMODE_NORMAL);
}

// Builds a temporary image the size of the coverage box and gives each span pixel inside it the
// colour's RGB with alpha scaled by coverage: (alpha * (coverage + 1)) >> 8. For example, alpha
// 200 with coverage 127 gives 100, and alpha 255 with coverage 255 gives 255. `coverage` is read
// row-major with coverWidth per row, and the image is then blitted at (coverX, coverY).
void DDImage::CoverageThroughRenderer(const Span* spans, int count, const Color& color, const std::uint8_t* coverage,
                                      int coverX, int coverY, int coverWidth, int coverHeight)
{
    if (coverWidth <= 0 || coverHeight <= 0)
        return;
    MemoryImage covered(mApp);
    covered.Create(coverWidth, coverHeight);
    std::uint32_t* bits = covered.GetBits();
    const std::uint32_t rgb = static_cast<std::uint32_t>(color.ToInt()) & 0xFFFFFF;
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFF;
    for (int s = 0; s < count; ++s) {
        const int cy = spans[s].mY - coverY;
        if (cy < 0 || cy >= coverHeight)
            continue;
        for (int j = 0; j < spans[s].mWidth; ++j) {
            const int cx = spans[s].mX + j - coverX;
            if (cx < 0 || cx >= coverWidth)
                continue;
            const std::size_t at = static_cast<std::size_t>(cy) * coverWidth + cx;
            bits[at] = ((alpha * (coverage[at] + 1u)) >> 8) << 24 | rgb;
        }
    }
    covered.MarkBitsChanged();
    Renderer().Blit(&covered, static_cast<float>(coverX), static_cast<float>(coverY),
                    Rect(0, 0, coverWidth, coverHeight), Color::White, DRAWMODE_NORMAL, false);
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    DispatchLine(x1, y1, x2, y2, color, drawMode, false);
}

void DDImage::DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    DispatchLine(x1, y1, x2, y2, color, drawMode, true);
}

void DDImage::DispatchLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                           bool antiAliased)
{
    if (IsScreen3D()) {
        Renderer().DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    auto memoryLine = [&] {
        if (antiAliased)
            MemoryImage::DrawAntiAliasedLine(x1, y1, x2, y2, color, drawMode);
        else
            MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
    };
    if (!DrawsOnSurface()) {
        memoryLine();
        return;
    }
    // Saturating truncation keeps very large doubles from overflowing int.
    auto trunc = [](double v) { return ravel::saturating_trunc(v); };
    // A horizontal line becomes a rectangle one pixel high. For example, x from 3.2 to 7.9 gives
    // left 3 and width 5.
    if (y1 == y2) {
        const int left = trunc(std::min(x1, x2));
        FillRect(Rect(left, trunc(y1), trunc(std::max(x1, x2)) - left + 1, trunc(y2 - y1 + 1.0)), color, drawMode);
        return;
    }
    // A vertical line likewise becomes a rectangle one pixel wide.
    if (x1 == x2) {
        const int top = trunc(std::min(y1, y2));
        FillRect(Rect(trunc(x1), top, trunc(x2 - x1 + 1.0), trunc(std::max(y1, y2)) - top + 1), color, drawMode);
        return;
    }
    UpdateTransparencyFlags();
    if (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)
        return;
    // The walks do not clip: a line reaching outside the image is drawn into the bits.
    auto inside = [this](double x, double y) { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; };
    // A diagonal line runs on the surface only when both ends lie in the image.
    if (!inside(x1, y1) || !inside(x2, y2)) {
        memoryLine();
        return;
    }
    PrepareSurfaceDraw();
    bool drew;
    if (antiAliased)
        drew = drawMode == DRAWMODE_NORMAL ? NormalDrawAntiAliasedLine(x1, y1, x2, y2, color)
                                           : AdditiveDrawAntiAliasedLine(x1, y1, x2, y2, color);
    else
        drew = drawMode == DRAWMODE_NORMAL ? NormalDrawLine(x1, y1, x2, y2, color)
                                           : AdditiveDrawLine(x1, y1, x2, y2, color);
    FinishSurfaceDraw(drew);
}

void DDImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                    const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                    int coverHeight)
{
    // Empty or null input draws nothing.
    if (count <= 0 || spans == nullptr || coverage == nullptr)
        return;
    if (IsScreen3D()) {
        CoverageThroughRenderer(spans, count, color, coverage, coverX, coverY, coverWidth, coverHeight);
        return;
    }
    UpdateTransparencyFlags();
    if (!DrawsOnSurface()) {
        // Pixels with alpha keep it in the bits.
        MemoryImage::FillSpansWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                           coverHeight);
        return;
    }
    PrepareSurfaceDraw();
    // If the lock fails, nothing is drawn and, since FinishSurfaceDraw is not reached, the memory
    // copies stay.
    if (!LockSurface())
        return;
    CoverageFill(spans, count, color, coverage, coverX, coverY, coverWidth, coverHeight);
    UnlockSurface();
    FinishSurfaceDraw(true);
}

void DDImage::Blit(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // Clips the destination rectangle to the image and moves the source rectangle by the same
    // amount. For example, x = -5 with srcRect.mX = 10 gives clipped.mX = 0 and moved.mX = 15.
    const Rect clipped = Rect(x, y, srcRect.mWidth, srcRect.mHeight).Intersection(Rect(0, 0, mWidth, mHeight));
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return;
    const Rect moved(srcRect.mX + clipped.mX - x, srcRect.mY + clipped.mY - y, clipped.mWidth, clipped.mHeight);
    if (src != nullptr)
        src->mDrawnOnce = true;
    UpdateTransparencyFlags();
    if (IsScreen3D()) {
        Renderer().Blit(dynamic_cast<MemoryImage*>(src), static_cast<float>(clipped.mX), static_cast<float>(clipped.mY),
                        moved, color, drawMode, false);
        return;
    }
    if (!DrawsOnSurface()) {
        MemoryImage::Blit(src, clipped.mX, clipped.mY, moved, color, drawMode);
        return;
    }
    if (dynamic_cast<MemoryImage*>(src) == nullptr ||
        (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE && drawMode != DRAWMODE_MULTIPLY))
        return;
    PrepareSurfaceDraw();
    // A multiply blit reports nothing, so it counts as drawn and the memory copies are freed.
    bool drew = true;
    if (drawMode == DRAWMODE_NORMAL)
        drew = NormalBlit(src, clipped.mX, clipped.mY, moved, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        drew = AdditiveBlit(src, clipped.mX, clipped.mY, moved, color);
    else
        MultiplyBlit(src, clipped.mX, clipped.mY, moved, color);
    FinishSurfaceDraw(drew);
}

void DDImage::BlitMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // Unlike Blit, neither rectangle is clipped here; both are passed on unchanged.
    UpdateTransparencyFlags();
    if (IsScreen3D()) {
        Renderer().BlitMirrored(dynamic_cast<MemoryImage*>(src), static_cast<float>(x), static_cast<float>(y), srcRect,
                                color, drawMode, false);
        return;
    }
    if (dynamic_cast<MemoryImage*>(src) == nullptr || (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE))
        return;
    PrepareSurfaceDraw();
    if (drawMode == DRAWMODE_NORMAL)
        NormalBlitMirrored(src, x, y, srcRect, color);
    else
        AdditiveBlitMirrored(src, x, y, srcRect, color);
    FinishSurfaceDraw(true);
}

void DDImage::BlitAtFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    if (IsScreen3D()) {
        // Wholly inside the clip: the plain draw, filtered; crossing it: the clipped one.
        const double left = std::max<double>(x, clip.mX);
        const double top = std::max<double>(y, clip.mY);
        const double right = std::min<double>(static_cast<double>(x) + srcRect.mWidth, clip.mX + clip.mWidth);
        const double bottom = std::min<double>(static_cast<double>(y) + srcRect.mHeight, clip.mY + clip.mHeight);
        auto* source = dynamic_cast<MemoryImage*>(src);
        if (right - left == srcRect.mWidth && bottom - top == srcRect.mHeight)
            Renderer().Blit(source, x, y, srcRect, color, drawMode, true);
        else if (right > left && bottom > top)
            Renderer().BlitClipped(source, x, y, srcRect, clip, color, drawMode);
        return;
    }
    // Without 3D, the draw is a rotation by zero.
    BlitRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

// The destination format code of the rasteriser for the locked surface; 0 for a layout it has none for.
int DDImage::RasterFormatOfSurface() const
{
    // Any 32-bit surface counts as 888; a 16-bit one must match the 565 or 555 masks exactly.
    const pd::PixelFormat f = pd::info(mSurface).format;
    if (f.bits == 32)
        return PixelFormat888;
    if (f.red_mask == 0xF800 && f.green_mask == 0x07E0 && f.blue_mask == 0x001F)
        return PixelFormat565;
    if (f.red_mask == 0x7C00 && f.green_mask == 0x03E0 && f.blue_mask == 0x001F)
        return PixelFormat555;
    return 0;
}

// Locks the surface and draws into the locked pixels in the surface's raster format. An unknown
// layout draws nothing, and FinishSurfaceDraw(false) then keeps the memory copies.
template <typename Draw>
void DDImage::DrawThroughBuffer(const Draw& draw)
{
    PrepareSurfaceDraw();
    if (!LockSurface())
        return; // draws nothing and keeps the memory copies
    const int format = RasterFormatOfSurface();
    if (format != 0)
        draw(mLockDesc.pixels, mLockDesc.pitch, format);
    UnlockSurface();
    FinishSurfaceDraw(format != 0);
}

void DDImage::BlitTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                              int drawMode, const Rect& srcRect, bool linearFilter)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    if (IsScreen3D()) {
        // The 3D path gets the clip unnarrowed and asks for centring.
        Renderer().BlitTransformed(dynamic_cast<MemoryImage*>(src), &clip, color, drawMode, srcRect, matrix,
                                   linearFilter, x, y, true);
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    UpdateTransparencyFlags();
    // The software paths get the clip narrowed to the image.
    const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!DrawsOnSurface()) {
        // Pixels with alpha keep it in the bits.
        MemoryImage::BlitTransformed(src, x, y, matrix, inside, color, drawMode, srcRect, linearFilter);
        return;
    }
    DrawThroughBuffer([&](void* pixels, int pitch, int format) {
        DrawTransformedToBuffer(source, x, y, matrix, inside, color, drawMode, srcRect, pixels, pitch, format,
                                linearFilter);
    });
}

void DDImage::BlitTexturedTriangles(Image* texture, const TexturedVertex* vertices, int triangleCount, const Rect& clip,
                                    const Color& color, int drawMode, float tx, float ty, bool linearFilter)
{
    if (texture != nullptr)
        texture->mDrawnOnce = true;
    if (IsScreen3D()) {
        Renderer().BlitTexturedTriangles(vertices, triangleCount, color, drawMode, dynamic_cast<MemoryImage*>(texture),
                                         tx, ty, linearFilter);
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(texture);
    // A non-memory texture, null vertices or a non-positive count draws nothing.
    if (source == nullptr || vertices == nullptr || triangleCount <= 0)
        return;
    UpdateTransparencyFlags();
    const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!DrawsOnSurface()) {
        MemoryImage::BlitTexturedTriangles(texture, vertices, triangleCount, inside, color, drawMode, tx, ty,
                                           linearFilter);
        return;
    }
    DrawThroughBuffer([&](void* pixels, int pitch, int format) {
        DrawTrianglesToBuffer(source, vertices, triangleCount, inside, color, drawMode, pixels, pitch, format, tx, ty,
                              linearFilter);
    });
}

// ---- Surface ----

bool DDImage::GenerateSurface()
{
    // Returns true at once if a surface exists and false without a display. Images with alpha are
    // refused. Setting mWantSurface makes PurgeBits and ReapplyMemoryOptions create the surface
    // again.
    if (mSurface != nullptr)
        return true;
    if (mDisplay == nullptr)
        return false;
    UpdateTransparencyFlags();
    if (mHasAlpha)
        return false; // translucent pixels would lose their alpha
    mWantSurface = true;
    // With a palette, GetBits is asked for the bits before the copy below reads mBits.
    if (mPalette != nullptr)
        GetBits();

    // The display lock is held until the function returns.
    CriticalSectionLock hold(mDisplay->mDisplayLock);
    SurfaceDesc desc;
    desc.width = mWidth;
    desc.height = mHeight;
    desc.videoMemory = mInVideoMemory;
    if (mDisplay->CreateSurface(desc, mOwnedSurface) != DD_OK || !mOwnedSurface)
        return false;
    mSurface = mOwnedSurface.get();
    if (!LockSurface())
        return false;

    const int bits = pd::info(mSurface).format.bits;
    auto* first = static_cast<std::uint8_t*>(mLockDesc.pixels);
    const int pitch = mLockDesc.pitch;
    const std::size_t count = CountOf(*this);
    // The key starts as the first pixel that is not fully opaque: the converted colour on 16-bit
    // surfaces, the stored pixel on 32-bit ones.
    if (mBits != nullptr && count > 0) {
        std::vector<std::uint32_t> converted(count);
        std::uint32_t key = 0;
        bool keyFound = false;
        for (std::size_t i = 0; i < count; ++i) {
            converted[i] = mDisplay->ToScreen(mBits[i]);
            if (!keyFound && (mBits[i] >> 24) < 255) {
                // A 16-bit key is a converted colour; a 32-bit one the pixel as stored.
                key = bits == 16 ? converted[i] : mBits[i];
                keyFound = true;
            }
        }
        if (mHasTrans) {
            // If an opaque pixel's converted colour equals the key in the low 16 or 24 bits, that
            // pixel would vanish. The key then becomes the lowest value no visible pixel (alpha
            // above 0) uses.
            const std::uint32_t compareMask = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
            bool collides = false;
            for (std::size_t i = 0; i < count && !collides; ++i)
                collides = (mBits[i] >> 24) == 255 && (converted[i] & compareMask) == (key & compareMask);
            if (collides) {
                // The lowest value that no visible pixel has.
                std::vector<bool> used(static_cast<std::size_t>(compareMask) + 1, false);
                for (std::size_t i = 0; i < count; ++i)
                    if ((mBits[i] >> 24) > 0)
                        used[converted[i] & compareMask] = true;
                std::uint32_t free = 0;
                while (free <= compareMask && used[free])
                    ++free;
                key = free;
            }
            if (bits == 16)
                key &= 0xFFFFu;
        }
        // Rows are addressed through the pitch, not the width. With transparency, every pixel that
        // is not fully opaque is written as the key.
        for (int y = 0; y < mHeight; ++y) {
            std::uint8_t* row = first + static_cast<std::ptrdiff_t>(y) * pitch;
            for (int x = 0; x < mWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * mWidth + x;
                const bool opaque = (mBits[i] >> 24) == 255;
                pd::write_pixel(row, x, bits, (!mHasTrans || opaque) ? converted[i] : key);
            }
        }
        if (mHasTrans)
            pd::set_color_key(mSurface, key);
    }
    // A surface made without bits is still kept and reported as created.
    UnlockSurface();
    return true;
}

Surface* DDImage::GetOrCreateSurface()
{
    if (mSurface == nullptr)
        GenerateSurface();
    return mSurface;
}

// An adopted surface is never deleted. When neither palette, bits nor texture data holds the
// pixels, they are read back first so they survive.
void DDImage::DeleteSurface()
{
    if (mSurface == nullptr || mAdoptedSurface)
        return;
    if (mPalette == nullptr && mBits == nullptr && mTextureData == nullptr)
        GetBits();
    ReleaseSurface();
}

void DDImage::FreeMemoryCopies()
{
    FreeBits();
    FreeDerivedTables();
    FreePalette();
}

bool DDImage::LockSurface()
{
    // Only the first lock creates the surface if needed and locks it; nested calls just count.
    if (mLockCount == 0) {
        mLockDesc = pd::Locked{};
        if (mSurface == nullptr && !GenerateSurface())
            return false;
        if (mSurface == nullptr || !pd::lock(mSurface, mLockDesc))
            return false;
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    // The surface is unlocked when the count reaches zero; the call always returns true.
    if (mLockCount > 0 && --mLockCount == 0)
        pd::unlock(mSurface);
    return true;
}

void DDImage::SetSurface(Surface* surface)
{
    // The adopted surface sets the image size; mBits is left as it was.
    ReleaseSurface();
    mAdoptedSurface = true;
    mSurface = surface;
    const pd::SurfaceInfo info = pd::info(surface);
    mWidth = info.width;
    mHeight = info.height;
    mNoSoftwareAccess = false;
}

void DDImage::SetVideoMemory(bool inVideoMemory)
{
    if (inVideoMemory == mInVideoMemory)
        return;
    // The pixels are read back and the surface deleted, so the next GenerateSurface uses the new
    // kind of memory.
    mInVideoMemory = inVideoMemory;
    GetBits();
    DeleteSurface();
}

bool DDImage::ApplySourceColorKey()
{
    // True only when a surface exists and software access to it is marked unavailable.
    if (!GenerateSurface())
        return false;
    return mNoSoftwareAccess;
}

void DDImage::ReadBackFromSurface()
{
    // Needs the surface locked, since it reads through mLockDesc. The buffer has one extra slot
    // for kBitsEndMarker.
    const std::size_t count = CountOf(*this);
    auto bits = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
    bits[count] = kBitsEndMarker;
    const int depth = pd::info(mSurface).format.bits;
    std::uint32_t key = 0;
    // Keyed pixels were transparent when the surface was made; they stay so.
    const bool keyed = !mAdoptedSurface && pd::color_key(mSurface, key);
    const auto* first = static_cast<const std::uint8_t*>(mLockDesc.pixels);
    for (int y = 0; y < mHeight; ++y) {
        const std::uint8_t* row = first + static_cast<std::ptrdiff_t>(y) * mLockDesc.pitch;
        for (int x = 0; x < mWidth; ++x) {
            const std::uint32_t q = pd::read_pixel(row, x, depth);
            // On a surface this image keyed, key-coloured pixels come back as 0, fully
            // transparent.
            bits[static_cast<std::size_t>(y) * mWidth + x] = keyed && q == key ? 0u : mDisplay->FromScreen(q);
        }
    }
    mBits = std::move(bits);
}

std::uint32_t* DDImage::GetBits()
{
    if (mBits != nullptr)
        return mBits.get();
    // With no surface or no display, the inherited bits are used; with no software access, the
    // result is null.
    if (mSurface == nullptr || mDisplay == nullptr)
        return MemoryImage::GetBits();
    if (mNoSoftwareAccess || !LockSurface())
        return nullptr;
    ReadBackFromSurface();
    UnlockSurface();
    return mBits.get();
}

void DDImage::WriteBitsToSurface()
{
    // Only an adopted surface takes the bits back.
    if (!mAdoptedSurface || mSurface == nullptr || mBits == nullptr || mDisplay == nullptr)
        return;
    if (!LockSurface())
        return;
    const int depth = pd::info(mSurface).format.bits;
    auto* first = static_cast<std::uint8_t*>(mLockDesc.pixels);
    for (int y = 0; y < mHeight; ++y) {
        std::uint8_t* row = first + static_cast<std::ptrdiff_t>(y) * mLockDesc.pitch;
        const std::uint32_t* src = mBits.get() + static_cast<std::size_t>(y) * mWidth;
        for (int x = 0; x < mWidth; ++x)
            pd::write_pixel(row, x, depth, mDisplay->ToScreen(src[x]));
    }
    UnlockSurface();
}

// ---- Storage overrides ----

void DDImage::Create(int width, int height)
{
    // Only the size is set, with negative sides stored as 0; MarkBitsChanged drops a surface of
    // the old content.
    FreeBits();
    mWidth = width < 0 ? 0 : width;
    mHeight = height < 0 ? 0 : height;
    MarkBitsChanged();
}

bool DDImage::Palettize()
{
    if (!MemoryImage::Palettize())
        return false;
    if (!mAdoptedSurface)
        ReleaseSurface(); // the palette holds the pixels now
    return true;
}

void DDImage::PurgeBits()
{
    // Adopted images keep everything.
    if (mAdoptedSurface)
        return;
    mPurgeBits = true;
    UpdateTransparencyFlags();
    ImageAppLink* link = GetImageAppLink();
    // With 3D acceleration, a surface is read back and deleted before the memory purge.
    if (link != nullptr && link->Is3DAccelerated(mApp)) {
        if (mSurface != nullptr) {
            GetBits();
            DeleteSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    // Otherwise, an image that wants a surface keeps its pixels only there and drops the bits and
    // the palette.
    if (mWantSurface && GenerateSurface()) {
        FreeBits();
        FreePalette();
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::FreeExtraBuffers()
{
    if (mAdoptedSurface)
        return;
    FreeSoftwareBuffers();
    FreeTextureData();
    DeleteSurface();
}

void DDImage::ReapplyMemoryOptions()
{
    // The order is palettize, purge, then surface.
    if (mWantPalettize)
        Palettize();
    if (mPurgeBits)
        PurgeBits();
    if (mWantSurface)
        GenerateSurface();
}

void DDImage::MarkBitsChanged()
{
    MemoryImage::MarkBitsChanged();
    // The bits are the new truth: the surface goes without being read back.
    if (!mAdoptedSurface)
        ReleaseSurface();
}

void DDImage::UpdateTransparencyFlags()
{
    // With its own surface, the flags keep their values; only bit-only and adopted images
    // recompute them.
    if (mSurface != nullptr && !mAdoptedSurface)
        return;
    MemoryImage::UpdateTransparencyFlags();
}

void DDImage::FreeNativeData()
{
    if (mAdoptedSurface)
        return;
    // The pixels are read back before the native data and the surface go, unless bits or palette
    // indices already hold them.
    if (mBits == nullptr && mPaletteIndices == nullptr)
        GetBits();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    DeleteSurface();
}

} // namespace Wren
