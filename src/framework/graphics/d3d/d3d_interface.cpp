/*
 * Carries out the hardware renderer's draws on the device. Init makes and clears the draw surface
 * and sets the process-wide texture limits. Each draw first opens the frame's scene with
 * BeginDraw; image draws then make or refresh the image's texture set with PrepareImage, set the
 * device's blend mode and filter, and hand the work to the image's TextureData, while plain draws
 * go straight to a device call. BlitClipped, BlitMirrored, BlitStretched and BlitRotated each
 * build a matrix and go through BlitTransformed. Failed device calls pass through CheckResult into
 * mLastError and the host, and Cleanup and RemoveImage detach texture sets from their images under
 * mImagesLock.
 */
#include "framework/graphics/d3d/d3d_interface.h"

#include <algorithm>
#include <vector>

#include "framework/graphics/memory_image.h"

namespace Wren {

namespace render = platform::render;

// A process-wide flag, raised by BeginDraw when the draw surface cannot be set as the target and
// lowered by its next success.
bool gD3DRenderTargetFailed = false;

namespace {

// The host used until another is set: a function-local static, made on first use and kept for the
// program's life.
D3DHost& DefaultHost()
{
    static D3DHost host;
    return host;
}

} // namespace

// Packs with plain shifts and ors like Color::ToInt, so a channel outside 0..255 spills into its
// neighbours: a red of 256 sets bit 24, the lowest bit of the alpha.
std::uint32_t PackColor(const Color& color)
{
    return static_cast<std::uint32_t>(color.mAlpha) << 24 | static_cast<std::uint32_t>(color.mRed) << 16 |
           static_cast<std::uint32_t>(color.mGreen) << 8 | static_cast<std::uint32_t>(color.mBlue);
}

// Until Init succeeds, the process-wide limits allow only 64 x 64 textures with an aspect ratio of
// 1. The lock guarding the image set is this object's own until it is replaced.
D3DInterface::D3DInterface() : mHost(&DefaultHost()), mImagesLock(&mOwnLock)
{
    gD3DLimits.mMinTextureWidth = gD3DLimits.mMinTextureHeight = 64;
    gD3DLimits.mMaxTextureWidth = gD3DLimits.mMaxTextureHeight = 64;
    gD3DLimits.mMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface() { Cleanup(); }

// Returns true only on failure, so callers write "if (CheckResult(...)) return". The reason is the
// failure text taken from the device, or the platform's last error when the device has none.
bool D3DInterface::CheckResult(bool ok, const char* operation)
{
    if (ok)
        return false;
    std::string reason = render::take_failure(mDevice.get());
    if (reason.empty())
        reason = render::last_error();
    mLastError = std::string(operation) + ": " + reason;
    mHost->WriteRuntimeError(mLastError);
    return true;
}

bool D3DInterface::Init(render::DevicePtr device, int width, int height, bool windowed)
{
    // Cleanup runs first, so a second Init releases the previous device, surface and texture sets
    // before replacing them.
    Cleanup();
    mLastError.clear();
    mWidth = width;
    mHeight = height;
    mWindowed = windowed;
    // A null device is reported under the operation's name; mDevice stays empty, so IsReady stays
    // false.
    if (CheckResult(device != nullptr, "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    mDevice = std::move(device);

    // Texture limits. The device reports 0 for "no limit"; sizes stay within
    // 1024, and there is no aspect limit.
    const render::DeviceInfo info = render::info(mDevice.get());
    D3DLimits& limits = gD3DLimits;
    limits.mMinTextureWidth = limits.mMinTextureHeight = 1;
    // A reported maximum of 4096 becomes 1024, one of 512 stays 512, and 0 (no limit) becomes
    // 1024.
    limits.mMaxTextureWidth = info.max_texture_width > 0 ? std::min(info.max_texture_width, 1024) : 1024;
    limits.mMaxTextureHeight = info.max_texture_height > 0 ? std::min(info.max_texture_height, 1024) : 1024;
    limits.mMaxTextureAspectRatio = 65536;
    limits.mLinearFilter = false;
    limits.mSupportedFormats = TextureFormatA8R8G8B8 | TextureFormatA4R4G4B4 | TextureFormatR5G6B5;

    // The draw surface has the draw-buffer size in 32-bit ARGB. If it cannot be made, the device
    // is released too, which keeps IsReady false.
    mDrawSurface.reset(render::create_texture(mDevice.get(), width, height, render::TextureFormat::a8r8g8b8, true));
    if (CheckResult(mDrawSurface != nullptr, "Query DrawSurface")) {
        mDevice.reset();
        return false;
    }
    // The picture starts opaque black.
    const bool cleared = render::set_target(mDevice.get(), mDrawSurface.get()) &&
                         render::clear(mDevice.get(), 0xFF000000) && render::set_target(mDevice.get(), nullptr);
    // The three steps run in order and stop at the first failure. The target is set back to none,
    // so no scene is open after Init, and a failure drops both the surface and the device.
    if (CheckResult(cleared, "Clear")) {
        mDrawSurface.reset();
        mDevice.reset();
        return false;
    }
    return true;
}

void D3DInterface::Cleanup()
{
    // A scene left open is closed first, while the device still exists.
    if (mSceneOpen) {
        render::set_target(mDevice.get(), nullptr);
        mSceneOpen = false;
        mLastError.clear();
    }
    // The set is swapped out under the lock and walked outside it, so the lock is not held while
    // texture sets are deleted. Each image's back link to this renderer is cleared before its set
    // is deleted.
    std::set<MemoryImage*> images;
    {
        CriticalSectionLock hold(*mImagesLock);
        images.swap(mTexturedImages);
    }
    for (MemoryImage* image : images) {
        if (image->mTextureData) {
            image->mTextureData->mRenderer = nullptr;
            image->mTextureData.reset();
        }
    }
    // The surface is released before the device it was made on.
    mDrawSurface.reset();
    mDevice.reset();
}

bool D3DInterface::BeginDraw()
{
    // Nothing is drawn while the host reports the application minimised, or before Init has
    // succeeded.
    if (mHost->IsMinimized() || !IsReady())
        return false;
    // Later draws of the same frame reuse the open scene and keep whatever blend mode and filter
    // the previous draw set.
    if (mSceneOpen)
        return true;
    if (!render::set_target(mDevice.get(), mDrawSurface.get())) {
        render::take_failure(mDevice.get()); // no error text for this case
        // The flag stays raised until a later BeginDraw succeeds; the draw is skipped and
        // mLastError is left untouched.
        gD3DRenderTargetFailed = true;
        return false;
    }
    gD3DRenderTargetFailed = false;
    // Each new scene starts in normal blending with linear filtering off. The cached filter flag
    // is brought in line, so SetLinearFilter's skip test matches the device.
    render::set_draw_mode(mDevice.get(), DRAWMODE_NORMAL);
    render::set_linear_filter(mDevice.get(), false);
    gD3DLimits.mLinearFilter = false;
    mSceneOpen = true;
    return true;
}

void D3DInterface::EndScene()
{
    if (!mSceneOpen)
        return;
    render::set_target(mDevice.get(), nullptr);
    mSceneOpen = false;
    mLastError.clear();
}

bool D3DInterface::ReadFrame(int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    // The outputs are emptied first, so a failure before the read leaves width and height at 0 and
    // no pixels.
    width = height = 0;
    pixels.clear();
    if (!IsReady())
        return false;
    // Outside a scene, the draw surface is made the target only for the read and released after
    // it; inside a scene it is already the target.
    const bool wasOpen = mSceneOpen;
    if (!wasOpen && !render::set_target(mDevice.get(), mDrawSurface.get()))
        return !CheckResult(false, "CopyPrimary Lock");
    const bool read = render::read_pixels(mDevice.get(), width, height, pixels);
    if (!wasOpen)
        render::set_target(mDevice.get(), nullptr);
    return !CheckResult(read, "CopyPrimary Lock");
}

void D3DInterface::SetBlendMode(int drawMode)
{
    // Any other mode is ignored, which leaves the device in its previous mode.
    if (drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE || drawMode == DRAWMODE_MULTIPLY)
        render::set_draw_mode(mDevice.get(), drawMode);
}

void D3DInterface::SetLinearFilter(bool linear)
{
    // The process-wide flag caches the device's filter, so asking for the current setting again
    // makes no device call.
    if (linear == gD3DLimits.mLinearFilter)
        return;
    render::set_linear_filter(mDevice.get(), linear);
    gD3DLimits.mLinearFilter = linear;
}

bool D3DInterface::PrepareImage(MemoryImage* image)
{
    if (image == nullptr || !IsReady())
        return false;
    bool made = false;
    bool purge = false;
    // On first use the set is made, linked both ways, and the image is entered in mTexturedImages
    // under the lock. Whether to purge is read only at this point.
    if (!image->mTextureData) {
        image->mTextureData = std::make_unique<TextureData>();
        image->mTextureData->mRenderer = this;
        image->mTextureData->mImage = image;
        purge = image->mPurgeBits;
        made = true;
        CriticalSectionLock hold(*mImagesLock);
        mTexturedImages.insert(image);
    }
    TextureData& set = *image->mTextureData;
    // The set is refilled when its format is still none, or when the image's size, change count or
    // texture flags differ from those it was filled with.
    if (set.mFormat == TextureFormatNone || set.mWidth != image->mWidth || set.mHeight != image->mHeight ||
        set.mChangeCount != image->mBitsChangedCount || set.mTextureFlags != image->mTextureFlags)
        set.Fill(image, mDevice.get());
    // The image's own pixels are dropped only when its set was first made, and only once a texture
    // holds them; otherwise they stay.
    if (made && purge && set.mFormat != TextureFormatNone)
        image->PurgeBits();
    return set.mFormat != TextureFormatNone;
}

void D3DInterface::RemoveImage(MemoryImage* image)
{
    if (image == nullptr || !image->mTextureData)
        return;
    // The back link is cleared before the set is deleted, then the image leaves the set under the
    // lock.
    image->mTextureData->mRenderer = nullptr;
    image->mTextureData.reset();
    ForgetImage(image);
}

void D3DInterface::ForgetImage(MemoryImage* image)
{
    CriticalSectionLock hold(*mImagesLock);
    mTexturedImages.erase(image);
}

// ---- Image draws ----

void D3DInterface::Blit(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                        bool linearFilter)
{
    // BeginDraw comes first, so no texture is made or refreshed while nothing may be drawn.
    if (!BeginDraw() || !PrepareImage(image))
        return;
    // Blend mode and filter are set on every draw, because the device keeps them from one draw of
    // the scene to the next.
    SetBlendMode(drawMode);
    SetLinearFilter(linearFilter);
    image->mTextureData->Draw(*this, x, y, srcRect, PackColor(color));
}

void D3DInterface::BlitTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                   const Rect& srcRect, const Matrix3& matrix, bool linearFilter, float x, float y,
                                   bool center)
{
    if (!BeginDraw() || !PrepareImage(image))
        return;
    SetBlendMode(drawMode);
    SetLinearFilter(linearFilter);
    image->mTextureData->DrawTransformed(*this, matrix, srcRect, PackColor(color), clip, x, y, center);
}

void D3DInterface::BlitTexturedTriangles(const TexturedVertex* triangles, int triangleCount, const Color& color,
                                         int drawMode, MemoryImage* image, float tx, float ty, bool linearFilter)
{
    if (!BeginDraw() || !PrepareImage(image))
        return;
    SetBlendMode(drawMode);
    SetLinearFilter(linearFilter);
    image->mTextureData->DrawTriangles(*this, triangles, triangleCount, PackColor(color), tx, ty);
}

void D3DInterface::BlitClipped(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode)
{
    // A pure translation to (x, y), drawn with linear filtering always on.
    Matrix3 m;
    m.Translate(x, y);
    BlitTransformed(image, &clip, color, drawMode, srcRect, m, true, 0, 0, false);
}

void D3DInterface::BlitMirrored(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                                int drawMode, bool linearFilter)
{
    // With the steps applied in the order called, a 32-pixel-wide source maps column 0 to -32,
    // then 32, and column 32 to 0, then 0. The flipped picture therefore still spans 0..32 before
    // the move to (x, y).
    Matrix3 m;
    m.Translate(-static_cast<float>(srcRect.mWidth), 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    BlitTransformed(image, nullptr, color, drawMode, srcRect, m, linearFilter, 0, 0, false);
}

void D3DInterface::BlitStretched(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                 const Color& color, int drawMode, bool fastStretch, bool mirror)
{
    // An empty source has no scale: nothing to draw.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    // A 50-pixel source stretched to 200 gives sx = 4. fastStretch turns linear filtering off.
    const float sx = static_cast<float>(destRect.mWidth) / static_cast<float>(srcRect.mWidth);
    const float sy = static_cast<float>(destRect.mHeight) / static_cast<float>(srcRect.mHeight);
    Matrix3 m;
    if (mirror) {
        // The mirror pivots on the source width. Column 0 goes to -width and then to width * sx,
        // and column width goes to 0, so the flipped picture starts at the destination's corner.
        m.Translate(-static_cast<float>(srcRect.mWidth), 0);
        m.Scale(-sx, sy);
    } else {
        m.Scale(sx, sy);
    }
    m.Translate(static_cast<float>(destRect.mX), static_cast<float>(destRect.mY));
    BlitTransformed(image, &clip, color, drawMode, srcRect, m, !fastStretch, 0, 0, false);
}

void D3DInterface::BlitRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                               double angle, float centerX, float centerY, const Rect& srcRect)
{
    // The image turns about its point (centerX, centerY), and that point then lands at (x +
    // centerX, y + centerY), so an angle of 0 draws the image at (x, y).
    Matrix3 m;
    m.Translate(-centerX, -centerY);
    m.Rotate(static_cast<float>(angle));
    m.Translate(x + centerX, y + centerY);
    BlitTransformed(image, &clip, color, drawMode, srcRect, m, true, 0, 0, false);
}

// ---- Plain draws ----

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!BeginDraw())
        return;
    SetBlendMode(drawMode);
    // The line is sent as the two end vertices and a third half a pixel beyond the end, all in the
    // one colour. A failure is recorded, but the frame goes on.
    const std::uint32_t c = PackColor(color);
    const render::Vertex line[3] = {{static_cast<float>(x1), static_cast<float>(y1), 0, 0, c},
                                    {static_cast<float>(x2), static_cast<float>(y2), 0, 0, c},
                                    {static_cast<float>(x2 + 0.5), static_cast<float>(y2 + 0.5), 0, 0, c}};
    CheckResult(render::draw_lines(mDevice.get(), line, 3), "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!BeginDraw())
        return;
    SetBlendMode(drawMode);
    const std::uint32_t c = PackColor(color);
    // The half-pixel shift puts pixel centres on whole numbers: x = 10 with width 4 gives a quad
    // from 9.5 to 13.5, covering the centres 10 to 13.
    const float x0 = static_cast<float>(rect.mX) - 0.5f;
    const float y0 = static_cast<float>(rect.mY) - 0.5f;
    const float x1 = x0 + static_cast<float>(rect.mWidth);
    const float y1 = y0 + static_cast<float>(rect.mHeight);
    // In strip order, the triangles (x0,y0)-(x0,y1)-(x1,y0) and (x0,y1)-(x1,y0)-(x1,y1) cover the
    // rectangle.
    const render::Vertex quad[4] = {{x0, y0, 0, 0, c}, {x0, y1, 0, 0, c}, {x1, y0, 0, 0, c}, {x1, y1, 0, 0, c}};
    CheckResult(render::draw(mDevice.get(), nullptr, render::Primitive::strip, quad, 4), "DrawPrimitive (Rect)");
}

void D3DInterface::FillPolygon(const int* points, int count, const Rect* clip, const Color& color, int drawMode,
                               int offsetX, int offsetY)
{
    // BeginDraw is tried last, so a null or too-short point list opens no scene.
    if (points == nullptr || count < 3 || !BeginDraw())
        return;
    SetBlendMode(drawMode);
    const std::uint32_t c = PackColor(color);
    VertexList vertices;
    vertices.reserve(static_cast<std::size_t>(count));
    // points holds count (x, y) pairs; the offsets are added as integers before the conversion to
    // float.
    for (int i = 0; i < count; ++i)
        vertices.push_back(render::Vertex{static_cast<float>(points[2 * i] + offsetX),
                                          static_cast<float>(points[2 * i + 1] + offsetY), 0, 0, c});
    // With a clip, the polygon goes through the clipped polygon path with no texture. Without one,
    // it is drawn as a single fan from the first point, which covers the polygon exactly when it
    // is convex.
    if (clip != nullptr)
        DrawTexturedPolygonClipped(*this, nullptr, *clip, vertices, "DrawPrimitive (Tri) 2");
    else
        CheckResult(render::draw(mDevice.get(), nullptr, render::Primitive::fan, vertices.data(), count),
                    "DrawPrimitive (FillPoly)");
}

} // namespace Wren
