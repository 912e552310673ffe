#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/display/window_fit.h"

#include <algorithm>
#include <cstring>
#include <bit>

#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dx_error_names.h"
#include "framework/text/helpers.h"
#include "platform/window.h"

namespace Wren {

namespace pd = platform::display;

std::atomic<bool> gRGBOrderedSurface{false};

const char* GetDisplayResultName(std::int32_t code)
{
    switch (code) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

namespace {

pd::Rect ToPlatform(const Rect& r) { return pd::Rect{r.mX, r.mY, r.mWidth, r.mHeight}; }

// The application as the renderer and the capability test see it.
class AppD3DHost : public D3DHost {
public:
    explicit AppD3DHost(WrenAppBase* app) : mApp(app) {}
    bool IsMinimized() override { return mApp->mMinimized; }
    void WriteRuntimeError(const std::string& text) override
    {
        mApp->RegistryWrite("Test3D\\RuntimeError", REG_SZ, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
    bool HasSettings() override { return !mApp->mRegistryKey.empty(); }
    // The capability test keeps its record in the settings file itself, past
    // the demo stream: a playback never reads or writes it, and takes the
    // test's outcome from the stream instead.
    bool ReadSetting(const std::string& name, std::uint32_t& type, std::string& data) override
    {
        return mApp->SettingsValueReadDirect(name, type, data);
    }
    bool WriteSetting(const std::string& name, std::uint32_t type, const std::string& data) override
    {
        return mApp->SettingsValueWriteDirect(name, type, data);
    }
    bool IsPlayingDemo() override { return mApp->mDemo.playing; }
    void DemoSyncString(std::string& text) override { mApp->DemoSyncString(text); }
    void DemoSyncByte(bool& value) override { mApp->DemoSyncByte(value); }

private:
    WrenAppBase* mApp;
};

} // namespace

DDInterface::DDInterface(WrenAppBase* app)
    : mApp(app), mD3DHost(std::make_unique<AppD3DHost>(app)), mD3D(std::make_unique<D3DInterface>())
{
    mD3D->mHost = mD3DHost.get();
    mD3D->mImagesLock = &mDisplayLock;
}

DDInterface::~DDInterface()
{
    Cleanup();
    // Images that outlive the display forget it rather than reach a freed one.
    CriticalSectionLock hold(mDisplayLock);
    for (DDImage* image : mImageSet)
        image->mDisplay = nullptr;
    mImageSet.clear();
}

void DDInterface::Trace(const wchar_t* format, int width, int height, const Ratio& ratio)
{
    OutputDebugFormat(format, static_cast<unsigned long>(width), static_cast<unsigned long>(height), ratio.mNumerator,
                      ratio.mDenominator);
}

bool DDInterface::CheckResult(std::int32_t result, const char* operation)
{
    if (result >= 0)
        return false;
    mLastError = std::string(operation) + ": " + GetDirectXErrorName(result);
    return true;
}

std::int32_t DDInterface::Init(WindowHandle window, bool windowed)
{
    CriticalSectionLock hold(mDisplayLock);
    mInitialised = false;
    Cleanup();

    // Bookkeeping.
    pd::Desktop desktop;
    const bool haveDesktop = pd::desktop(desktop);
    mWindow = window;
    mWidth = mApp->mScreenWidth;
    mHeight = mApp->mScreenHeight;
    mAspect.Set(mWidth, mHeight);
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    if (mDesktopWidth > 0 && mDesktopHeight > 0)
        mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mPresentationRect = Rect(0, 0, mWidth, mHeight);
    mApp->mScreenRect = Rect(0, 0, mWidth, mHeight);
    mFullScreenColorDepth = mApp->mColorDepth;
    mWindowed = windowed;
    mCursorDrawn = false;
    Trace(L"Application requests %4lu x %4lu [%2d:%2d]\n", mWidth, mHeight, mAspect);

    // The capability test, once per display, before the surfaces; a deferred one waits, in 2-D.
    if (mDefer3DTest) {
        mDeferredUse3D = mDeferredUse3D || mUse3D;
        mUse3D = false;
    } else if (Run3DTest(window) && mTester->mNewResult) {
        mApp->D3DTestPerformed();
    }

    // The device: without a desktop there is nothing to present on.
    if (!haveDesktop || mWidth <= 0 || mHeight <= 0) {
        CheckResult(DDERR_NODIRECTDRAWHW, "DirectDrawCreate");
        return RESULT_DD_CREATE_FAIL;
    }

    if (windowed) {
        const Ratio& hack = mApp->mAspectRatio;
        OutputDebugFormat(L"Hack aspect is                   [%2d:%2d]\n", hack.mNumerator, hack.mDenominator);
        if (mApp->mAspectFixWindowed && mAspect.LessThan(hack) && hack.mDenominator != 0) {
            mAspectCorrected = true;
            mDisplayWidth = hack.mNumerator * mHeight / hack.mDenominator;
            mDisplayHeight = mHeight;
            mDisplayAspect = hack;
            // The window's client area grows to the display size, centred on its old place.
            int x = 0, y = 0;
            if (platform::window::position(window, x, y)) {
                x -= (mDisplayWidth - mWidth) / 2;
                y -= (mDisplayHeight - mHeight) / 2;
                platform::window::move(window, std::max(x, 0), std::max(y, 0));
            }
            platform::window::set_client_size(window, mDisplayWidth, mDisplayHeight);
            if (mApp->mWidenDrawBuffer) {
                mAspect = mDisplayAspect;
                mWidth = mDisplayWidth;
                mHeight = mDisplayHeight;
                mPresentationRect = Rect(0, 0, mDisplayWidth, mDisplayHeight);
            } else {
                mPresentationRect = Rect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
            }
        }
        Trace(L"Window is            %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);
        mPrimaryFormat = desktop.format;
        if (mPrimaryFormat.bits != 16 && mPrimaryFormat.bits != 32)
            return RESULT_INVALID_COLORDEPTH;
        if (CheckResult(CreateSurface(SurfaceDesc{mWidth, mHeight, false}, mPrimarySurface),
                        "CreateSurface Windowed Primary"))
            return RESULT_SURFACE_FAIL;
        if (CheckResult(CreateSurface(SurfaceDesc{mWidth, mHeight, false}, mDrawSurface),
                        "CreateSurface Windowed DrawSurface"))
            return RESULT_SURFACE_FAIL;
    } else {
        Trace(L"Desktop is           %4lu x %4lu [%2d:%2d]\n", mDesktopWidth, mDesktopHeight, mDesktopAspect);
        // The desktop keeps its mode: the picture is scaled into it, keeping its aspect.
        mDisplayWidth = mDesktopWidth;
        mDisplayHeight = mDesktopHeight;
        mDisplayAspect = mDesktopAspect;
        if (mAspect.LessThan(mDesktopAspect)) {
            mAspectCorrected = true;
            if (mApp->mWidenDrawBuffer) {
                mAspect = mDesktopAspect;
                mWidth = mDesktopAspect.mNumerator * mHeight / mDesktopAspect.mDenominator;
                mPresentationRect = Rect(0, 0, mDesktopWidth, mDesktopHeight);
            } else {
                const int width = mWidth * mDesktopHeight / mHeight;
                mPresentationRect = Rect((mDesktopWidth - width) / 2, 0, width, mDesktopHeight);
            }
        } else if (mDesktopAspect.LessThan(mAspect)) {
            // A desktop narrower than the picture: bars above and below.
            const int height = mHeight * mDesktopWidth / mWidth;
            mPresentationRect = Rect(0, (mDesktopHeight - height) / 2, mDesktopWidth, height);
        } else {
            mPresentationRect = Rect(0, 0, mDesktopWidth, mDesktopHeight);
        }
        Trace(L"Display is           %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);
        // No mode switch: the back buffer takes the application's depth, the texture converts.
        mPrimaryFormat = mFullScreenColorDepth == 16 ? pd::format_rgb565() : pd::format_xrgb8888();
        if (CheckResult(CreateSurface(SurfaceDesc{mWidth, mHeight, false}, mPrimarySurface),
                        "CreateSurface FullScreen Primary"))
            return RESULT_SURFACE_FAIL;
        if (CheckResult(CreateSurface(SurfaceDesc{mWidth, mHeight, false}, mSecondarySurface), "GetAttachedSurface"))
            return RESULT_SURFACE_FAIL;
        if (mAspectCorrected) {
            ClearSurface(mPrimarySurface.get());
            ClearSurface(mSecondarySurface.get());
        }
        if (CheckResult(CreateSurface(SurfaceDesc{mWidth, mHeight, false}, mDrawSurface),
                        "CreateSurface FullScreen DrawSurface"))
            return RESULT_SURFACE_FAIL;
    }

    Trace(L"Draw buffer is       %4lu x %4lu [%2d:%2d]\n", mWidth, mHeight, mAspect);

    // Refresh rate, kept within 60..100 Hz.
    mRefreshRate = desktop.refresh_hz;
    if (mRefreshRate < 60 || mRefreshRate > 100) {
        mRefreshRate = mRefreshRate < 60 ? 60 : 100;
        mApp->mNoRefreshLock = true;
    }
    mMillisecondsPerRefresh = 1000 / mRefreshRate;

    // The software cursor's two areas and their images.
    if (CheckResult(CreateSurface(SurfaceDesc{mCursorWidth, mCursorHeight, false}, mOldCursorArea),
                    "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (CheckResult(CreateSurface(SurfaceDesc{mCursorWidth, mCursorHeight, false}, mNewCursorArea),
                    "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    mOldCursorImage = std::make_unique<DDImage>(this);
    mOldCursorImage->SetSurface(mOldCursorArea.get());
    mOldCursorImage->ForceTransparencyFlags(false, false);
    mNewCursorImage = std::make_unique<DDImage>(this);
    mNewCursorImage->SetSurface(mNewCursorArea.get());
    mNewCursorImage->ForceTransparencyFlags(false, false);

    // The screen's pixel format and its tables.
    BuildFormatTables(mPrimaryFormat);

    SetDrawInVideoMemory(mDrawInVideoMemory);

    // The device that shows the primary surface.
    if (platform::window::is_invisible(window) || window == nullptr) {
        mLastError = "DirectDrawCreate: no window to present in";
        return RESULT_DD_CREATE_FAIL;
    }
    // While the test waits, frames are presented by the processor's renderer, which opens no OpenGL
    // context (the window has only loaded the library); afterwards by the device's, on the same
    // window, which has vsync where the device has it. A window made without the device keeps the
    // processor's renderer in 2-D: the device's would make SDL replace the window, and where the
    // device draws on the processor it costs a frame more than the processor's (measured under
    // Xvfb, a level played full screen: 0.18 against 0.09 of a core).
    mProcessorPresenter = mDefer3DTest || (mPresentOnProcessor && !mUse3D);
    mPresenter.reset(pd::open_presenter(window, mWidth, mHeight, mPrimaryFormat,
                                        mProcessorPresenter ? pd::PresenterKind::processor
                                                            : pd::PresenterKind::device));
    if (!mPresenter) {
        CheckResult(DDERR_NODIRECTDRAWHW, "DirectDrawCreate");
        mLastError += " (" + pd::last_error() + ")";
        return RESULT_DD_CREATE_FAIL;
    }

    // The window as it really is: it need not have the size that was asked for.
    FitPresentationToWindow(*this);

    // The renderer draws on the window's device, into a target of the draw-buffer size.
    if (mUse3D && !mD3D->Init(platform::render::DevicePtr(platform::render::open_window_device(window)), mWidth,
                              mHeight, windowed)) {
        mLastError = "3D init error: " + mD3D->mLastError;
        return RESULT_3D_FAIL;
    }
    mInitialised = true;
    return RESULT_OK;
}

void DDInterface::BuildFormatTables(const pd::PixelFormat& format)
{
    mBitCount = format.bits;
    auto channel = [](std::uint32_t mask, std::int32_t& bits, std::int32_t& shift) {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        bits = (31 - std::countl_zero(mask)) - shift + 1;
    };
    mRedMask = format.red_mask;
    mGreenMask = format.green_mask;
    mBlueMask = format.blue_mask;
    channel(mRedMask, mRedBits, mRedShift);
    channel(mGreenMask, mGreenBits, mGreenShift);
    channel(mBlueMask, mBlueBits, mBlueShift);
    auto clampTable = [](std::vector<std::int32_t>& table, int bits) {
        const int max = (1 << bits) - 1;
        table.resize(static_cast<std::size_t>(2 * max + 1));
        for (int i = 0; i <= 2 * max; ++i)
            table[static_cast<std::size_t>(i)] = std::min(i, max);
    };
    clampTable(mRedClampTable, mRedBits);
    clampTable(mGreenClampTable, mGreenBits);
    clampTable(mBlueClampTable, mBlueBits);
    for (std::uint32_t v = 0; v < 256; ++v) {
        mRedConversion[v] = (v * mRedMask / 255) & mRedMask;
        mGreenConversion[v] = (v * mGreenMask / 255) & mGreenMask;
        mBlueConversion[v] = (v * mBlueMask / 255) & mBlueMask;
    }
}

std::uint32_t DDInterface::ToScreen(std::uint32_t p) const
{
    auto part = [p](int down, int shift, std::uint32_t mask) {
        return down >= 0 ? ((p >> down) << shift) & mask : ((p << -down) << shift) & mask;
    };
    return part(8 - mBlueBits, mBlueShift, mBlueMask) | part(16 - mGreenBits, mGreenShift, mGreenMask) |
           part(24 - mRedBits, mRedShift, mRedMask);
}

std::uint32_t DDInterface::FromScreen(std::uint32_t q) const
{
    auto part = [q](int shift, int bits) {
        const std::uint32_t v = q >> shift;
        return (bits <= 8 ? v << (8 - bits) : v >> (bits - 8)) & 0xFFu;
    };
    return 0xFF000000u | part(mRedShift, mRedBits) << 16 | part(mGreenShift, mGreenBits) << 8 |
           part(mBlueShift, mBlueBits);
}

void DDInterface::SetDrawInVideoMemory(bool on)
{
    CriticalSectionLock hold(mDisplayLock);
    mDrawInVideoMemory = on;
    if (!mSecondarySurface && mWidth > 0 && mHeight > 0)
        if (CreateSurface(SurfaceDesc{mWidth, mHeight, true}, mSecondarySurface) != DD_OK)
            mDrawInVideoMemory = false;
    mScreenImage.reset();
    Surface* target = mDrawInVideoMemory ? mSecondarySurface.get() : mDrawSurface.get();
    if (target == nullptr)
        return;
    mScreenImage = std::make_unique<DDImage>(this);
    mScreenImage->SetSurface(target);
    // All memory is the same here: the video-memory surface stays open to software drawing.
    mScreenImage->mInVideoMemory = mDrawInVideoMemory;
    mScreenImage->mNoSoftwareAccess = false;
    mScreenImage->ForceTransparencyFlags(false, false);
}

void DDInterface::ReleaseImageTexture(MemoryImage* image) { mD3D->RemoveImage(image); }

bool DDInterface::Run3DTest(WindowHandle window)
{
    if (mTester || (!mApp->mTest3DWanted && !mApp->mAutoDetect3D))
        return false;
    mTester = std::make_unique<D3DTester>(*mD3DHost, static_cast<std::uint32_t>(mApp->mMinVideoMemory3D),
                                          static_cast<std::uint32_t>(mApp->mRecVideoMemory3D));
    mTester->mAcceptSoftwareRasteriser = mApp->mAccept3DOnSoftwareRasteriser;
    {
        // The window's own device is the one under test; it is closed again
        // before the display opens its own.
        platform::render::DevicePtr device;
        if (!mApp->mDemo.playing)
            device.reset(platform::render::open_window_device(window));
        mTester->TestD3D(device.get());
    }
    const bool failed = !mTester->mFailureReason.empty();
    if (mApp->mAutoDetect3D && !failed && mTester->mWarning.empty())
        mUse3D = true;
    if (failed || (mTester->mNewResult && !mTester->mWarning.empty()))
        mUse3D = false;
    return true;
}

bool DDInterface::RunDeferred3DTest()
{
    CriticalSectionLock hold(mDisplayLock);
    if (!mDefer3DTest)
        return false;
    mDefer3DTest = false;
    mUse3D = mDeferredUse3D;
    mDeferredUse3D = false;
    // The test's device lives on a window of its own: the display keeps presenting on its own.
    platform::window::CreateParams params;
    params.title = "3-D test";
    params.width = 100;
    params.height = 100;
    params.visible = false;
    params.for_device = true;
    platform::window::Handle testWindow = platform::window::create(params);
    const bool ran = Run3DTest(testWindow);
    platform::window::destroy(testWindow);
    // A device that draws on the processor presents no faster than the processor's renderer, which
    // the display has now: it keeps that one in 2-D.
    if (ran && IsSoftwareRasteriserFailure(mTester->mFailureReason))
        mPresentOnProcessor = true;
    if (ran && mTester->mNewResult)
        mApp->D3DTestPerformed();
    return ran;
}

void DDInterface::Cleanup()
{
    CriticalSectionLock hold(mDisplayLock);
    mInitialised = false;
    // The renderer's textures and target live on the presenter's device: they go first.
    mD3D->Cleanup();
    mOldCursorImage.reset();
    mNewCursorImage.reset();
    mOldCursorArea.reset();
    mNewCursorArea.reset();
    mScreenImage.reset();
    mPresenter.reset();
    mDrawSurface.reset();
    mSecondarySurface.reset();
    mPrimarySurface.reset();
    mCursorDrawn = false;
}

std::int32_t DDInterface::CreateSurface(const SurfaceDesc& desc, pd::SurfacePtr& out)
{
    CriticalSectionLock hold(mDisplayLock);
    out.reset();
    gRGBOrderedSurface =
        mPrimaryFormat.blue_mask < mPrimaryFormat.green_mask && mPrimaryFormat.green_mask < mPrimaryFormat.red_mask;
    if (mPrimaryFormat.bits != 16 && mPrimaryFormat.bits != 32)
        return DDERR_INVALIDPIXELFORMAT;
    if (desc.width <= 0 || desc.height <= 0)
        return DDERR_INVALIDRECT;
    out.reset(pd::create_surface(desc.width, desc.height, mPrimaryFormat));
    return out ? DD_OK : DDERR_OUTOFMEMORY;
}

void DDInterface::ClearSurface(Surface* surface)
{
    if (surface != nullptr)
        pd::fill(surface, nullptr, 0);
}

void DDInterface::RegisterImage(DDImage* image)
{
    CriticalSectionLock hold(mDisplayLock);
    mImageSet.insert(image);
}

void DDInterface::UnregisterImage(DDImage* image)
{
    CriticalSectionLock hold(mDisplayLock);
    mImageSet.erase(image);
}

bool DDInterface::SetCursorImage(MemoryImage* image)
{
    {
        CriticalSectionLock hold(mDisplayLock);
        if (image == mCursorImage)
            return false;
        mCursorImage = image;
    }
    // The cursor thread sleeps while there is no software cursor to follow.
    if (image != nullptr && mApp != nullptr)
        mApp->WakeCursorThread();
    return true;
}

Rect DDInterface::CursorBox(int x, int y) const
{
    return Rect(x - mCursorWidth / 2, y - mCursorHeight / 2, mCursorWidth, mCursorHeight);
}

void DDInterface::SaveAndDrawCursor(Surface* target)
{
    mCursorDrawn = false;
    MemoryImage* cursor = mCursorImage;
    if (cursor == nullptr || target == nullptr || !mOldCursorImage || !mNewCursorImage)
        return;
    const Rect box = CursorBox(mDrawnCursorX, mDrawnCursorY);
    const Rect visible = box.Intersection(Rect(0, 0, mWidth, mHeight));
    if (visible.IsEmpty())
        return;
    const Rect inBox(visible.mX - box.mX, visible.mY - box.mY, visible.mWidth, visible.mHeight);
    // What lies under the cursor, then the same with the cursor drawn over it.
    if (!pd::blit(mOldCursorArea.get(), ToPlatform(inBox), target, ToPlatform(visible), false))
        return;
    pd::blit(mNewCursorArea.get(), ToPlatform(inBox), mOldCursorArea.get(), ToPlatform(inBox), false);
    mNewCursorImage->FreeMemoryCopies();
    const int cx = (mCursorWidth - cursor->mWidth) / 2;
    const int cy = (mCursorHeight - cursor->mHeight) / 2;
    mNewCursorImage->Blit(cursor, cx, cy, Rect(0, 0, cursor->mWidth, cursor->mHeight), Color::White, DRAWMODE_NORMAL);
    mNewCursorImage->WriteBitsToSurface();
    pd::blit(target, ToPlatform(visible), mNewCursorArea.get(), ToPlatform(inBox), false);
    mCursorDrawn = true;
}

void DDInterface::RestoreCursor(Surface* target)
{
    if (!mCursorDrawn || target == nullptr)
        return;
    const Rect box = CursorBox(mDrawnCursorX, mDrawnCursorY);
    const Rect visible = box.Intersection(Rect(0, 0, mWidth, mHeight));
    const Rect inBox(visible.mX - box.mX, visible.mY - box.mY, visible.mWidth, visible.mHeight);
    pd::blit(target, ToPlatform(visible), mOldCursorArea.get(), ToPlatform(inBox), false);
    mCursorDrawn = false;
}

void DDInterface::SetCursorPosition(int x, int y)
{
    mCursorX = x;
    mCursorY = y;
    if (mInRedraw)
        return; // the running present shows it
    CriticalSectionLock hold(mDisplayLock);
    if (!mInitialised || mCursorImage == nullptr)
        return;
    // Restore, draw at the new place and show both in one present: no frame
    // shows the cursor missing or doubled.
    RestoreCursor(mPrimarySurface.get());
    mDrawnCursorX = x;
    mDrawnCursorY = y;
    SaveAndDrawCursor(mPrimarySurface.get());
    pd::present(mPresenter.get(), mPrimarySurface.get(), pd::Rect{0, 0, mWidth, mHeight},
                ToPlatform(mPresentationRect));
}

bool DDInterface::Redraw(const Rect* dirty)
{
    CriticalSectionLock hold(mDisplayLock);
    if (!mInitialised)
        return false;
    mInRedraw = true;
    Surface* composed = mDrawInVideoMemory ? mSecondarySurface.get() : mDrawSurface.get();
    if (mUse3D && mD3D->IsReady()) {
        // A renderer error during the frame: the display drops to 2-D and the
        // application sets it up again.
        if (!mD3D->mLastError.empty()) {
            mInRedraw = false;
            mUse3D = false;
            mLastError = "3D runtime error: " + mD3D->mLastError;
            return false;
        }
        mD3D->EndScene();
        CopyRendererFrame(composed);
    } else if (mScreenImage) {
        mScreenImage->WriteBitsToSurface();
    }
    Rect area(0, 0, mWidth, mHeight);
    if (dirty != nullptr)
        area = dirty->Intersection(area);
    RestoreCursor(mPrimarySurface.get());
    if (!area.IsEmpty())
        pd::blit(mPrimarySurface.get(), ToPlatform(area), composed, ToPlatform(area), false);
    mDrawnCursorX = mCursorX.load();
    mDrawnCursorY = mCursorY.load();
    SaveAndDrawCursor(mPrimarySurface.get());
    const bool shown = pd::present(mPresenter.get(), mPrimarySurface.get(), pd::Rect{0, 0, mWidth, mHeight},
                                   ToPlatform(mPresentationRect));
    mInRedraw = false;
    if (shown)
        gD3DRenderTargetFailed = false;
    return !CheckResult(shown ? DD_OK : DDERR_SURFACELOST, mWindowed ? "Redraw Windowed" : "Redraw FullScreen Blt");
}

void DDInterface::CopyRendererFrame(Surface* target)
{
    int width = 0, height = 0;
    pd::Locked locked;
    if (target == nullptr || !mD3D->ReadFrame(width, height, mRendererFrame) || !pd::lock(target, locked))
        return;
    const int rows = std::min(height, mHeight);
    const int columns = std::min(width, mWidth);
    // A 32-bit screen whose channels lie where the renderer's do: ToScreen keeps each pixel's bits
    // under the channel masks, so the copy masks them without working each channel out.
    const bool sameLayout = mBitCount == 32 && mBlueShift == 8 - mBlueBits && mGreenShift == 16 - mGreenBits &&
                            mRedShift == 24 - mRedBits;
    const std::uint32_t channels = mRedMask | mGreenMask | mBlueMask;
    for (int y = 0; y < rows; ++y) {
        auto* row = static_cast<std::uint8_t*>(locked.pixels) + static_cast<std::ptrdiff_t>(y) * locked.pitch;
        const std::uint32_t* from = mRendererFrame.data() + static_cast<std::size_t>(y) * width;
        if (sameLayout) {
            for (int x = 0; x < columns; ++x) {
                const std::uint32_t value = from[x] & channels;
                std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &value, 4);
            }
        } else {
            for (int x = 0; x < columns; ++x)
                pd::write_pixel(row, x, mBitCount, ToScreen(from[x]));
        }
    }
    pd::unlock(target);
}

} // namespace Wren
