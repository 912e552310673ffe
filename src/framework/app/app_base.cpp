// Construction, shut-down and destruction of the application object, and the
// default bodies of its hooks.
#include "framework/app/app_base.h"
#include "framework/debug/crash_handler.h"
#include "framework/app/app_internal.h"
#include "framework/app/debug_overlays.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/fonts/sys_font.h"

#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/music/music_interface.h"
#include "framework/resources/resource_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/app/paths.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "framework/app/loop_clock.h"

namespace Wren {

WrenAppBase* gAppBase = nullptr;
WrenAppBase* gAppForWindows = nullptr;

std::uint32_t WrenAppBase::CurrentThreadId()
{
    const auto id = static_cast<std::uint32_t>(platform::thread::current_thread_id());
    return id != 0 ? id : 1;
}

WrenAppBase::WrenAppBase()
{
    CrashHandler::Install();
    // Listener bases, strings, containers and the demo stream are made by the
    // member initialisers.

    // The window procedure reads gAppForWindows: set it first, so that a
    // message arriving while the object is built finds it.
    gAppForWindows = this;

    // The display and sound libraries are linked in on this platform rather
    // than looked up, so there is no library handle to keep; the JPEG 2000
    // codec is made available.
    ImageLib::LoadJpeg2000Codec();

    // No single-instance lock until start-up takes one.
    mInstanceMutex = nullptr;
    mNotifyMessage = 0;
    mSingleInstance = true;

    // The product version and the start folder come from the program file.
    const std::string programPath = platform::fs::program_path();
    mProductVersion = GetProductVersion(programPath);
    mStartFolder = GetPathDirectory(programPath);

    // Loading and drawing are timed from now; default names until the
    // application sets its own.
    mLoadTick = LoopTime();
    mProductName = "Product";
    mTitle = L"WrenApp";
    mLastDrawTime = LoopTime();
    mNextDrawTime = mLastDrawTime;

    // Saturation table of the software additive drawing.
    for (int i = 0; i < 512; ++i)
        mAddClampTable[i] = static_cast<std::uint8_t>(i < 255 ? i : 255);

    AddBuiltInStrings();

    // Demo defaults.
    mDemo.prefix = "wrenapp";
    mDemo.path = mDemo.prefix + ".dmo";

    // The widget manager, before the resource manager; it receives the loop's
    // input, update steps and drawing.
    mWidgetManager = std::make_unique<WidgetManager>(this);
    SetInputTarget(mWidgetManager.get());
    mResourceManager = std::make_unique<ResourceManager>(this);

    // This platform never reports a Tablet PC.
    mTabletPC = false;

    // Published last: whoever reaches the application through gAppBase finds
    // it whole.
    gAppBase = this;
    // Memory images register with this application and read its display's format from now on.
    detail::InstallImageLink(this);
}

void WrenAppBase::Shutdown()
{
    // From a foreign thread only the request is raised; the loop's next frame
    // pass on the main thread completes the shut-down.
    if (mMainThreadId != 0 && CurrentThreadId() != mMainThreadId) {
        mShutdownRequested = true;
        return;
    }
    // Only the first call shuts down.
    if (mShutdown)
        return;
    mExitLoop = true;
    mShutdown = true;
    WakeCursorThread();
    PreShutdown();
    // Playback changed the volumes; give them back their saved values.
    if (mDemo.playing) {
        SetMusicVolume(mSavedMusicVolume);
        SetSfxVolume(mSavedSfxVolume);
    }
    // The cursor thread ends itself once it sees mShutdown.
    while (mCursorThreadRunning)
        platform::thread::sleep_ms(10);
    // Silence first, then give the desktop back, then save what the user set.
    if (mMusicInterface != nullptr)
        mMusicInterface->StopAllMusic();
    // Full screen keeps the desktop's own mode: there is no mode to restore.
    if (mMainWindow != nullptr)
        platform::window::hide(mMainWindow);
    // Settings are written only when they were read: an application that
    // never started must not overwrite the user's with defaults.
    if (mSettingsRead)
        WriteSettingsToRegistry();
    ImageLib::FreeJpeg2000Codec();
}

void WrenAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted && !mLoadingThreadDone)
        platform::thread::sleep_ms(20);
}

namespace {

constexpr int kYesNoQuestion = 0x4 | 0x20; // yes and no buttons, a question mark
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

} // namespace

void WrenAppBase::AskAboutHardwareAcceleration()
{
    if (mDisplay == nullptr)
        return;
    const std::wstring caption = WidenString(mCaptionPrefix) + L" " +
                                 GetStringOr("HARDWARE_ACCEL_CONFIRMATION", L"Hardware Acceleration Confirmation");
    auto writeChoice = [this](bool on) {
        const std::uint32_t value = on ? 1 : 0;
        RegistryWrite("Is3D", REG_DWORD, &value, 4);
    };
    if (mChanged3D) {
        bool stored = false;
        const bool known = RegistryReadBool("Is3D", stored);
        const D3DTester* tester = mDisplay->mTester.get();
        const bool doubtful = tester == nullptr || !tester->mFailureReason.empty() || !tester->mWarning.empty();
        if (!known && doubtful) {
            if (mDisplay->mUse3D) {
                const int answer = ShowMessageBoxW(
                    GetStringOr("HARDWARE_ACCEL_SWITCHED_ON",
                                L"Hardware Acceleration was switched on during this session.\r\nIf this resulted in "
                                L"slower performance, it should be switched off.\r\nWould you like to keep Hardware "
                                L"Acceleration switched on?"),
                    caption, kYesNoQuestion);
                mDisplay->mUse3D = answer == kAnswerYes;
                if (mDisplay->mUse3D)
                    writeChoice(true);
                return;
            }
        } else {
            writeChoice(mDisplay->mUse3D);
        }
    }
    if (gD3DRenderTargetFailed && !mScreenSaverMode) {
        const int answer = ShowMessageBoxW(
            GetStringOr("HARDWARE_ACCEL_NOT_WORKING",
                        L"Hardware Acceleration may not have been working correctly during this session.\r\nIf you "
                        L"noticed graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you "
                        L"like to keep Hardware Acceleration switched on?"),
            caption, kYesNoQuestion);
        if (answer == kAnswerNo)
            writeChoice(false);
    }
}

WrenAppBase::~WrenAppBase()
{
    // The class's own shut-down, not an override's: the derived part of the
    // object is already gone.
    WrenAppBase::Shutdown();

    AskAboutHardwareAcceleration();

    // The loading thread creates images and surfaces and loads sounds through
    // the managers and the display: it must have finished before any of them
    // is deleted below.
    WaitForLoadingThread();

    DeleteOwnedObjects();

    DestroyHandCursors();
    // The windows are gone: the window procedure has nothing left to reach.
    gAppForWindows = nullptr;

    WriteDemoFile();
    // The single-instance locks, the saves' first (no save asks for it afterwards); the window
    // system started by start-up.
    mSavesLock.release();
    platform::instance_lock::release(mInstanceMutex);
    mInstanceMutex = nullptr;
    if (mVideoStarted) {
        platform::window::video_quit();
        mVideoStarted = false;
    }

    // The remaining members go with the object; the images stop reaching it.
    detail::RemoveImageLink(this);
    if (gAppBase == this)
        gAppBase = nullptr;
}

// The order in which the application's parts go, and why:
// - the loading thread has finished (the destructor waits for it first): it
//   makes images and surfaces and loads sounds through the managers and the
//   display, so none of them may go while it runs;
// - the dialogs, then the companion window: nothing may post to the
//   application any more;
// - the widget manager, then the resource manager: widgets hold resources;
// - the shared images: they hold surfaces of the display;
// - the display, then the music player, then the sound manager: the display
//   drew into the main window, and the players do not depend on it;
// - the main window last.
void WrenAppBase::DeleteOwnedObjects()
{
    // Every registered dialog, in increasing id order: the widget manager
    // removes it, then it is deleted. Then the widgets still waiting for their
    // deferred deletion (a closed dialog among them), which no loop reaches now.
    DeleteRegisteredDialogs();
    while (!mDeferredDeletes.empty()) {
        Widget* widget = mDeferredDeletes.front().second;
        mDeferredDeletes.pop_front(); // its destructor may queue more
        delete widget;
    }

    // The companion window.
    if (mCompanionWindow != nullptr) {
        platform::window::set_user_data(mCompanionWindow, nullptr);
        platform::window::destroy(mCompanionWindow);
        mCompanionWindow = nullptr;
    }

    // The widget manager, then the resource manager, then the shared
    // debug overlays (their images live on the display; their fonts go with them).
    if (mInputTarget == mWidgetManager.get())
        SetInputTarget(nullptr);
    mWidgetManager.reset();
    mResourceManager.reset();
    mDebugOverlays.reset();

    // Every shared image.
    for (auto& entry : mSharedImages)
        delete entry.second.mImage;
    mSharedImages.clear();

    // The display, the music player and the sound manager.
    mDisplay.reset();
    mMusicInterface.reset();
    mSoundManager.reset();

    // The main window.
    if (mMainWindow != nullptr) {
        platform::window::set_user_data(mMainWindow, nullptr);
        platform::window::destroy(mMainWindow);
        mMainWindow = nullptr;
    }
}

// ---- Default bodies of the hooks ----

void WrenAppBase::LoadingCompleted() {}
void WrenAppBase::PostInit() {}
void WrenAppBase::PreShutdown() {}
void WrenAppBase::MainLoopEnded() {}
void WrenAppBase::LoadingThreadBody() {}
void WrenAppBase::PreCreateWindow() {}
void WrenAppBase::FillCrashReportFields(std::map<std::string, std::string>&) {}
void WrenAppBase::PreDisplayInit() {}
void WrenAppBase::PostDisplayInit() {}
bool WrenAppBase::HandleChangeDir(const std::string&) { return false; }
std::int32_t WrenAppBase::GetDialogCount() { return static_cast<std::int32_t>(mDialogMap.size()); }
void WrenAppBase::OnModalDialogAdded() {}
void WrenAppBase::OnModalDialogRemoved() {}
void WrenAppBase::GotFocus() {}
void WrenAppBase::LostFocus() {}
bool WrenAppBase::PreviewKeyDown(int, bool, bool) { return false; }
void WrenAppBase::CloseRequestReceived() {}
void WrenAppBase::D3DTestPerformed() {}

void WrenAppBase::Deferred3DTestDone(bool use3D)
{
    if (use3D)
        Set3DAccelerated(true, true);
}
std::string WrenAppBase::GetCrashReportNote() { return std::string(); }
bool WrenAppBase::ReservedFlagQuery() { return false; }
void WrenAppBase::PreInit() {}
bool WrenAppBase::CanRestoreWindow() { return !mWindowDisabled; }

void WrenAppBase::OnDialogButtonPressed(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonPressed(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonPressed(dialogId + 3000);
}

void WrenAppBase::OnDialogButtonReleased(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonReleased(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonReleased(dialogId + 3000);
}

} // namespace Wren
