// The hardware renderer: draws images as textured triangles, and plain lines,
// rectangles and polygons, through a drawing device (platform/render_device.h).
//
// The renderer draws into a target texture of the draw-buffer size (the "draw
// surface"); the display reads that picture back when it presents a frame
// (ReadFrame). Each image that is drawn gets a texture set (TextureData) made
// on its first draw and refilled when its pixels change; the renderer keeps the
// images that hold a set so that it can release them all.
//
// Coordinates put pixel centres on whole numbers, as the software rasteriser
// does: a rectangle's quad runs from x - 0.5 to x - 0.5 + width.
//
// A scene opens lazily at the first draw of a frame (BeginDraw) and stays open
// until the display ends it. A draw that cannot proceed draws nothing: while
// the application is minimised, when the draw surface cannot be made the
// target (gD3DRenderTargetFailed is raised), or when the image's textures
// cannot be made. A failed device call is recorded by CheckResult as the last
// error ("operation: reason"), which the host writes to the settings value
// "Test3D\RuntimeError"; the display drops to software drawing at its next
// redraw when the last error is not empty.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "framework/app/critical_section.h"
#include "framework/graphics/color.h"
#include "framework/graphics/d3d/texture_data.h"
#include "framework/graphics/image.h"
#include "framework/graphics/matrix.h"
#include "framework/graphics/rect.h"
#include "platform/render_device.h"

namespace Wren {

class MemoryImage;

// Raised when the draw surface cannot be made the render target; cleared when
// it can and after every successful present. Read when the application closes.
extern bool gD3DRenderTargetFailed;

// What the renderer and the capability test ask of the application. The
// default object: never minimised, no settings store (nothing is cached and the
// runtime error goes nowhere).
class D3DHost {
public:
    virtual ~D3DHost() = default;
    virtual bool IsMinimized() { return false; }
    virtual void WriteRuntimeError(const std::string&) {}
    // Values of the application's settings store ("Test3D\Version", ...).
    virtual bool HasSettings() { return false; }
    virtual bool ReadSetting(const std::string&, std::uint32_t&, std::string&) { return false; }
    virtual bool WriteSetting(const std::string&, std::uint32_t, const std::string&) { return false; }
    // The demo stream: a playback takes the capability test's outcome from the
    // recording instead of testing, a recording keeps it.
    virtual bool IsPlayingDemo() { return false; }
    virtual void DemoSyncString(std::string&) {}
    virtual void DemoSyncByte(bool&) {}
};

class D3DInterface {
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Takes the device and makes the width x height draw surface on it; sets
    // the process-wide texture limits from the device and clears the surface
    // to opaque black. False (with the last error) when a step fails.
    bool Init(platform::render::DevicePtr device, int width, int height, bool windowed);
    // Releases every texture set, the draw surface and the device.
    void Cleanup();
    bool IsReady() const { return mDevice != nullptr && mDrawSurface != nullptr; }

    // True for a failure (`ok` false): keeps "operation: reason" as the last
    // error and hands it to the host.
    bool CheckResult(bool ok, const char* operation);

    // Opens the frame's scene; false when nothing may be drawn.
    bool BeginDraw();
    // Closes the scene (the display, before it presents) and empties the last error.
    void EndScene();
    // The draw surface's picture as 0xAARRGGBB rows.
    bool ReadFrame(int& width, int& height, std::vector<std::uint32_t>& pixels);

    void SetBlendMode(int drawMode);
    void SetLinearFilter(bool linear);

    // Makes or refreshes the image's texture set; false when it cannot be made.
    bool PrepareImage(MemoryImage* image);
    // Drops the image's texture set.
    void RemoveImage(MemoryImage* image);

    // ---- Image draws ----
    void Blit(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
              bool linearFilter);
    void BlitClipped(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode);
    void BlitMirrored(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                      bool linearFilter);
    void BlitStretched(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                       const Color& color, int drawMode, bool fastStretch, bool mirror);
    void BlitRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                     double angle, float centerX, float centerY, const Rect& srcRect);
    // `clip` may be null (no clipping).
    void BlitTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                         const Matrix3& matrix, bool linearFilter, float x, float y, bool center);
    void BlitTexturedTriangles(const TexturedVertex* triangles, int triangleCount, const Color& color, int drawMode,
                               MemoryImage* image, float tx, float ty, bool linearFilter);

    // ---- Plain draws ----
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Points are (x, y) pairs; fewer than three draw nothing. `clip` may be null.
    void FillPolygon(const int* points, int count, const Rect* clip, const Color& color, int drawMode, int offsetX,
                     int offsetY);

    // ---- Fields ----
    D3DHost* mHost;               // not owned; the default object unless set
    CriticalSection* mImagesLock; // guards mTexturedImages (the display's lock when set)
    int mWidth = 640;
    int mHeight = 480;
    bool mSceneOpen = false;
    bool mWindowed = true;
    std::string mLastError;
    std::set<MemoryImage*> mTexturedImages; // not owned
    platform::render::DevicePtr mDevice;
    platform::render::TexturePtr mDrawSurface;

    // Forgets an image whose texture set is being deleted elsewhere.
    void ForgetImage(MemoryImage* image);

private:
    CriticalSection mOwnLock;
};

// 0xAARRGGBB of a colour, its channels shifted as they are.
std::uint32_t PackColor(const Color& color);

} // namespace Wren
