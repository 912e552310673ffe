// The display of an application: the screen's pixel format, the surfaces
// through which a frame reaches the window, the screen image the widgets draw
// into, the software cursor, the set of surface images and the present.
//
// Built on the platform display (platform/display.h): the primary surface and
// the back buffer hold the presented picture in the screen's format (16-bit
// 565/555 or 32-bit); a present uploads the primary into a streaming texture
// and shows it with vsync, scaled into the presentation rectangle. Full screen
// is the desktop's own mode (no mode switch), so a picture whose aspect is
// narrower (or wider) than the desktop's is centred between black bars.
//
// Init answers a display result code (GetDisplayResultName); failures keep
// "operation: DirectX name" as the last error (GetDirectXErrorName). Every
// operation takes the display lock (recursive); the application object takes it
// too around its image tables.
//
// With mUse3D the display draws through the hardware renderer (mD3D): every
// draw onto the screen image goes to the renderer, which draws into a target
// texture on the window's device; each redraw reads that picture back into the
// composing surface and presents it as in 2-D (so the software cursor works
// alike). A renderer error recorded during a frame drops the display to 2-D
// at the next redraw, which then answers false so that the application sets
// the display up again.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/critical_section.h"
#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/native_display.h"
#include "framework/graphics/ratio.h"
#include "framework/graphics/rect.h"
#include "platform/display.h"

namespace Wren {

class D3DTester;
class DDImage;
class MemoryImage;
class WrenAppBase;

using Surface = platform::display::Surface;

// Display result codes of DDInterface::Init.
enum DisplayResult : std::int32_t {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    RESULT_3D_FAIL = 7,
};
// "RESULT_OK" .. "RESULT_INVALID_COLORDEPTH"; "RESULT_UNKNOWN" for any other code (7 too).
const char* GetDisplayResultName(std::int32_t code);

// The DirectX result codes the display reports.
inline constexpr std::int32_t DD_OK = 0;
inline constexpr std::int32_t DDERR_INVALIDPIXELFORMAT = static_cast<std::int32_t>(0x88760091u);
inline constexpr std::int32_t DDERR_INVALIDRECT = static_cast<std::int32_t>(0x88760096u);
inline constexpr std::int32_t DDERR_SURFACELOST = static_cast<std::int32_t>(0x887601C2u);
inline constexpr std::int32_t DDERR_NODIRECTDRAWHW = static_cast<std::int32_t>(0x88760233u);
inline constexpr std::int32_t DDERR_OUTOFMEMORY = static_cast<std::int32_t>(0x8007000Eu);

// Where a surface is wanted; the platform keeps every surface in memory, so the
// choice only names the role (a video-memory surface is the composing surface
// of "draw in video memory").
struct SurfaceDesc {
    int width = 0;
    int height = 0;
    bool videoMemory = false;
};

// True when the screen's blue mask is below its green mask and that below its
// red mask; set by every surface creation.
extern std::atomic<bool> gRGBOrderedSurface;

class DDInterface : public NativeDisplay {
public:
    explicit DDInterface(WrenAppBase* app);
    ~DDInterface() override;
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // Sets the display up for the window; may be called again at any time
    // (each call first releases what the previous one made).
    std::int32_t Init(WindowHandle window, bool windowed);
    // Chooses where frames are composed and rebuilds the screen image.
    void SetDrawInVideoMemory(bool on);
    // Drops the image's textures (the renderer's texture set).
    void ReleaseImageTexture(MemoryImage* image);
    // Releases every surface and the screen image; initialised becomes false.
    void Cleanup();

    // A surface in the primary's format; DDERR_INVALIDPIXELFORMAT while the
    // primary is neither 16 nor 32 bits.
    std::int32_t CreateSurface(const SurfaceDesc& desc, platform::display::SurfacePtr& out);
    // Sets every pixel of the surface to zero bytes.
    void ClearSurface(Surface* surface);
    // True for a failure, keeping "operation: name" as the last error.
    bool CheckResult(std::int32_t result, const char* operation);

    DDImage* GetScreenImage() { return mScreenImage.get(); }
    void RegisterImage(DDImage* image);
    void UnregisterImage(DDImage* image);

    // The software cursor: true when the picture changed (nothing is redrawn).
    bool SetCursorImage(MemoryImage* image);
    // Called by the cursor thread: moves the drawn cursor at once unless a
    // present runs (that present then shows it).
    void SetCursorPosition(int x, int y);

    // Presents the frame (the whole of it, or the dirty rectangle); false when
    // not initialised or the present failed (see mLastError).
    bool Redraw(const Rect* dirty);

    // Runs the 3-D capability test once per display when the application asks
    // for a test or for automatic 3-D, and sets or clears mUse3D from its
    // outcome; true when it ran now.
    bool Run3DTest(WindowHandle window);
    // With mDefer3DTest set, Init leaves the test out and sets the display up
    // in 2-D (the 3-D wish is kept), so that a first picture needs no 3-D
    // device. RunDeferred3DTest then runs it on a hidden window of its own,
    // leaving the display's device as it is, and puts the wish back before the
    // test's outcome applies to mUse3D; the display is not set up again (the
    // application does that when mUse3D came out on). False when no test was
    // deferred. Frames presented while the test waits go through the
    // processor's renderer (mProcessorPresenter), so that they need no OpenGL
    // context; the next Init returns to the device's, on the same window.
    bool RunDeferred3DTest();

    // Conversion of 32-bit ARGB to the screen format with the tables, and the
    // way back (low bits zero).
    std::uint32_t ToScreen(std::uint32_t argb) const;
    std::uint32_t FromScreen(std::uint32_t pixel) const;

    // ---- Fields ----
    WrenAppBase* mApp = nullptr; // not owned
    bool mUse3D = false;
    bool mDefer3DTest = false;
    bool mDeferredUse3D = false; // the 3-D wish while the test waits
    bool mProcessorPresenter = false;
    // The device draws on the processor here (the window was made without it, or the deferred test
    // found so): the processor's renderer presents whenever 3-D is off, not only while the test waits.
    bool mPresentOnProcessor = false;
    std::unique_ptr<D3DHost> mD3DHost;  // the application seen by the renderer
    std::unique_ptr<D3DInterface> mD3D; // always present; set up by Init with mUse3D
    std::unique_ptr<D3DTester> mTester; // made by the first capability test
    CriticalSection mDisplayLock;
    std::atomic<bool> mInRedraw{false};              // a present runs; the cursor does not move meanwhile
    platform::display::PresenterPtr mPresenter;      // the device: renderer and streaming texture
    platform::display::SurfacePtr mPrimarySurface;   // the presented picture
    platform::display::SurfacePtr mSecondarySurface; // full screen: back buffer; else video-memory composing
    platform::display::SurfacePtr mDrawSurface;      // frames are composed here
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    Ratio mAspect;
    std::int32_t mDesktopWidth = 0;
    std::int32_t mDesktopHeight = 0;
    Ratio mDesktopAspect;
    bool mAspectCorrected = false;
    std::int32_t mDisplayWidth = 0;
    std::int32_t mDisplayHeight = 0;
    Ratio mDisplayAspect;
    Rect mPresentationRect;
    std::int32_t mFullScreenColorDepth = 0;
    std::int32_t mBitCount = 0;
    std::int32_t mRefreshRate = 60;
    std::int32_t mMillisecondsPerRefresh = 16;
    std::int32_t mScanLineWaitFailures = 0;
    std::vector<std::int32_t> mRedClampTable;
    std::vector<std::int32_t> mGreenClampTable;
    std::vector<std::int32_t> mBlueClampTable;
    std::array<std::uint32_t, 256> mRedConversion{};
    std::array<std::uint32_t, 256> mGreenConversion{};
    std::array<std::uint32_t, 256> mBlueConversion{};
    bool mInitialised = false;
    WindowHandle mWindow{};
    bool mWindowed = true;
    std::unique_ptr<DDImage> mScreenImage;
    std::set<DDImage*> mImageSet; // not owned
    bool mDrawInVideoMemory = false;
    std::int32_t mCursorWidth = 64;
    std::int32_t mCursorHeight = 64;
    std::atomic<std::int32_t> mCursorX{0}; // latest requested position
    std::atomic<std::int32_t> mCursorY{0};
    std::atomic<std::int32_t> mDrawnCursorX{0}; // read by the cursor thread without the lock
    std::atomic<std::int32_t> mDrawnCursorY{0};
    std::atomic<MemoryImage*> mCursorImage{nullptr}; // not owned
    bool mCursorDrawn = false;                       // the old cursor area holds what lies under the drawn cursor
    platform::display::SurfacePtr mOldCursorArea;
    platform::display::SurfacePtr mNewCursorArea;
    std::unique_ptr<DDImage> mOldCursorImage;
    // The renderer's picture read back for the screen, kept so that a frame does not allocate it.
    std::vector<std::uint32_t> mRendererFrame;
    std::unique_ptr<DDImage> mNewCursorImage;
    std::string mLastError;
    // The primary surface's format: every surface of the display has it (bits 0 before Init).
    platform::display::PixelFormat mPrimaryFormat{0, 0, 0, 0};

private:
    void Trace(const wchar_t* label, int width, int height, const Ratio& ratio);
    void BuildFormatTables(const platform::display::PixelFormat& format);
    // The cursor box at a position, clipped to the picture.
    Rect CursorBox(int x, int y) const;
    void SaveAndDrawCursor(Surface* target);
    void RestoreCursor(Surface* target);
    // The renderer's picture into the surface, in the screen's format.
    void CopyRendererFrame(Surface* target);
};

} // namespace Wren
