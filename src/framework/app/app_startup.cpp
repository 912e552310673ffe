// Start-up of the application object: settings, data folder, command line,
// archive, single instance, the windows and the screen mode.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "framework/app/app_base.h"
#include "framework/app/command_line.h"
#include "framework/app/loop_clock.h"
#include "framework/app/mersenne_twister.h"
#include "framework/app/startup.h"
#include "framework/demo/demo_file.h"
#include "framework/demo/demo_records.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/app/app_internal.h"
#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/display/window_fit.h"
#include "framework/music/music_interface.h"
#include "framework/sound/dsound_manager.h"
#include "framework/pak/pak_interface.h"
#include "framework/widgets/widget_manager.h"
#include "framework/app/app_data.h"
#include "framework/app/paths.h"
#include "framework/debug/crash_handler.h"
#include "framework/text/helpers.h"
#include "base/log.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"

namespace Wren {

namespace ev = platform::events;
namespace win = platform::window;

WindowPlacement PlaceMainWindow(int preferredX, int preferredY, int width, int height, int left, int top, int right,
                                int bottom)
{
    WindowPlacement p;
    if (preferredX == -1) {
        p.x = left + (right - left - width) / 2;
        p.y = top + static_cast<int>(std::trunc(0.382 * (bottom - top - height)));
        return p;
    }
    int x = preferredX;
    int y = preferredY;
    if (x < left + 4)
        x = left + 4;
    if (y < top + 4)
        y = top + 4;
    if (x + width >= right - 4)
        x = right - 4 - width;
    if (y + height >= bottom - 4)
        y = bottom - 4 - height;
    p.x = x;
    p.y = y;
    return p;
}

bool IsAbsoluteDemoPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return true;
    if (path.size() < 2)
        return false;
    return path[1] == ':' || (path.size() >= 3 && path[2] == '\\');
}

namespace {

// The lock is named after the product. While the product name is still the framework's
// default, every program on the framework would share one lock: the program's own file name is
// added then, so only copies of the same program meet.
std::string InstanceName(const WrenAppBase& app)
{
    if (app.mProductName != "Product")
        return app.mProductName + "Mutex";
    std::string program = platform::fs::program_path();
    program.erase(0, program.find_last_of('/') + 1);
    return app.mProductName + "-" + program + "Mutex";
}

// The application's own folder in the user's data folder (company, product), ending in "/"; its
// saves are kept under it. Empty without a user data folder.
std::string ProductDataFolder(const WrenAppBase& app)
{
    std::string folder = RemoveTrailingSlash(platform::fs::user_data_folder());
    if (folder.empty())
        return folder;
    if (!app.mCompanyName.empty())
        folder += "/" + app.mCompanyName;
    return folder + "/" + app.mProductName + "/";
}

std::string Utf8(const std::wstring& text) { return platform::text::wide_to_utf8(text); }

// How long a second start waits for the running instance to come to the front before its box: the
// running one looks for notices four times a second, and a slow frame delays that.
constexpr int kSecondInstanceWaitMs = 2000;

// The part of the process's command line after the program's name.
std::string CommandLineArguments(const std::string& line)
{
    std::size_t pos = 0;
    if (!line.empty() && line[0] == '"') {
        const std::size_t close = line.find('"', 1);
        if (close == std::string::npos)
            return std::string();
        pos = close + 1;
    }
    const std::size_t blank = line.find(' ', pos);
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

// Hands each option of the arguments to `take`, by name and value ("-name=value", quotes keep blanks).
void ForEachCommandLineOption(const std::string& commandLine,
                              const std::function<void(const std::string&, const std::string&)>& take)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool valuePart = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        bool ended = false;
        if (c == '"') {
            inQuotes = !inQuotes;
            if (!inQuotes)
                ended = true;
        } else if (c == ' ' && !inQuotes) {
            ended = true;
        } else if (c == '=') {
            valuePart = true;
        } else if (valuePart) {
            value.push_back(c);
        } else {
            name.push_back(c);
        }
        if (ended || i + 1 == commandLine.size()) {
            if (!name.empty()) {
                // Both are taken before the call: the handler may not return.
                const std::string optionName = name;
                const std::string optionValue = value;
                name.clear();
                value.clear();
                valuePart = false;
                take(optionName, optionValue);
            } else if (ended) {
                // A value without a name belongs to no option; it must not
                // stick to the next one.
                value.clear();
                valuePart = false;
            }
        }
    }
}

} // namespace

void WrenAppBase::ExitWithDisplayRestored(int exitCode)
{
    // Full screen keeps the desktop's own mode: there is no mode to restore.
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(exitCode);
}

void WrenAppBase::Init()
{
    // Shutdown() tells the main thread from others by this id.
    mMainThreadId = CurrentThreadId();
    if (mShutdown)
        return;

    // Nothing of a running instance is touched before this start knows it is the only one.
    TakeSingleInstanceLock();

    // The display and sound code are part of the program on this platform, so
    // there is no library whose absence must be reported.

    // Settings come before everything they configure.
    PreInit();
    ReadSettingsFromRegistry();

    // The data folder: the user's data folder + company + product.
    if (IsWindowsVistaOrLater()) {
        const std::string folder = ProductDataFolder(*this);
        if (!folder.empty()) {
            SetAppDataFolder(folder);
            if (!IsAbsoluteDemoPath(mDemo.path))
                mDemo.path = GetAppDataFolder() + mDemo.path;
        }
    }

    // What crashes long over left for reporting programs that are gone (killed before they
    // finished) goes, so that no later report finds it.
    CrashHandler::RemoveEndedCrashFiles();

    // A screen saver may run beside the game: it takes no single-instance lock.
    if (!mCommandLineParsed)
        ParseCommandLine();
    if (mScreenSaverMode)
        mSingleInstance = false;

    // A failing change of folder is not reported.
    if (!HandleChangeDir(mStartFolder))
        platform::fs::set_current_folder(mStartFolder);

    // A missing archive is not reported: files are then read from the folder.
    if (auto* pak = dynamic_cast<PakInterface*>(GetPakInterface()))
        pak->AddArchiveFile("main.pak");
    else
        GetPakInterface()->AddArchive("main.pak");

    // A played-back demo replaces the seed with the recorded one.
    mRandomSeed = LoopTime();
    SeedRandom(mRandomSeed);

    // On failure the demo reader's text ends the run.
    if (mDemo.playing) {
        std::string error;
        if (!ReadDemoFile(error)) {
            mDemo.playing = false;
            ShowFatalErrorA(error);
            ExitWithDisplayRestored(0);
        }
    }
    // From here on records are written or replayed: both runs take the same values from here.
    mDemo.started = true;

    // The window system and the companion window.
    if (!mVideoStarted) {
        if (!win::video_init()) {
            ShowFatalErrorW(GetStringOr("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
                            WidenString(win::last_video_error()));
            ExitWithDisplayRestored(1);
        }
        mVideoStarted = true;
    }
    if (mCompanionWindow == nullptr) {
        mCompanionWindow = win::create_invisible();
        win::set_user_data(mCompanionWindow, this);
    }

    CreateHandCursors();

    PreCreateWindow();

    // The widget manager's display rectangles until a display exists.
    mWidgetManager->SetDisplayRects(Rect(0, 0, mScreenWidth, mScreenHeight), Rect(0, 0, mScreenWidth, mScreenHeight));

    // A window that does not fit the desktop becomes full screen.
    if (mWindowed) {
        win::Bounds area;
        if (win::work_area(area) &&
            (mScreenWidth >= area.right - area.left || mScreenHeight >= area.bottom - area.top)) {
            mWindowed = false;
            mForcedFullScreen = true;
        }
    }

    CreateMainWindow();

    // The recorded run's screen mode and refresh rate.
    if (mDemo.playing) {
        TakeDemoRecord();
        mWindowed = mDemo.stream.ReadBool();
        const std::int32_t rate = mDemo.stream.ReadBits(8, false);
        if (rate > 0)
            mRefreshRate = rate;
    }

    // The sound manager: silent when no sound is wanted.
    mSoundManager = CreateSoundManager(mNoSound, mUseFMod);

    // Sound and music start at the volumes the settings gave.
    SetSfxVolume(mSfxVolume);
    mMusicInterface.reset(CreateMusicInterface(mCompanionWindow));
    SetMusicVolume(mMusicVolume);

    // A screen saver shows no pointer.
    if (mScreenSaverMode) {
        mCursorKind = 11;
        ApplyCursor();
    }

    // The application's own start-up, then the object counts as started.
    PostInit();
    mInitialized = true;
}

void WrenAppBase::TakeSingleInstanceLock()
{
    if (mInstanceLockAsked)
        return;
    mInstanceLockAsked = true;
    // A screen saver may run beside the game. Its option is looked for here without handling the
    // options, which come after the lock: some of them write (a recorded demo's numbering removes
    // the oldest).
    ForEachCommandLineOption(CommandLineArguments(GetProcessCommandLine()),
                             [this](const std::string& name, const std::string&) {
                                 if (name == "-screensaver")
                                     mSingleInstance = false;
                             });

    // The message a second instance's notice arrives as.
    mNotifyMessage = ev::register_message("Notify" + mProductName);

    // Two locks, taken in this order by every start: the session's in the runtime folder, then the
    // one in the application's own folder beside the saves. A folder's lock and a session's are
    // different locks that never meet, so a start that could take only the session's (a read-only
    // folder, a network file system without locks) would not keep out a start of its session that
    // took only the folder's: the session's lock, taken by all, is where starts of one session
    // meet; the folder's is where starts on these saves meet whatever their session (two log-ins
    // of one account, a home folder shared between machines). The fixed order lets no two starts
    // turn each other away.
    namespace lock = platform::instance_lock;
    const std::string name = InstanceName(*this);
    const lock::Place session = lock::session_place(name);
    lock::Lock* session_lock = nullptr;
    const lock::Result in_session = lock::acquire(session, session_lock);
    const std::string session_refused = lock::last_failure();
    if (in_session == lock::Result::already_running) {
        mInstancePlace = session;
        HandleSecondInstance();
        return;
    }

    const std::string folder = ProductDataFolder(*this);
    std::string refused = "there is no user data folder";
    if (folder.empty()) {
        mSavesLock.keep_nothing(false);
    } else {
        const lock::Place saves = lock::folder_place(folder, name);
        if (saves.lock_file == session.lock_file) {
            // One file for both (the locks put in one folder): the lock taken above is the saves' too.
            mSavesLock.keep_nothing(in_session == lock::Result::acquired);
            refused = session_refused;
        } else if (mSavesLock.take(saves) == lock::Result::already_running) {
            // A start of another session runs on these saves: this one leaves and holds nothing.
            lock::release(session_lock);
            mInstancePlace = saves;
            HandleSecondInstance();
            return;
        } else {
            refused = mSavesLock.refusal();
        }
    }
    mInstanceMutex = session_lock;
    const bool unguarded = mSavesLock.unguarded();

    // Told only now that this start knows it is the only one: the log is the running instance's otherwise.
    if (unguarded && in_session == lock::Result::acquired)
        ravel::log_error.entry() << "The single-instance lock could not be taken beside the saves (" << refused
                                 << "); it is taken in " << session.lock_file
                                 << ", which keeps out a second start of this session only\n";
    else if (unguarded)
        ravel::log_error.entry() << "No single-instance lock could be taken (" << refused << "; " << session_refused
                                 << "): the program runs without one\n";
    else if (in_session == lock::Result::failed)
        ravel::log_error.entry() << "The session's single-instance lock could not be taken (" << session_refused
                                 << "): the lock beside the saves keeps a second start out\n";
}

void WrenAppBase::ParseCommandLine()
{
    const std::string arguments = CommandLineArguments(GetProcessCommandLine());
    if (!arguments.empty())
        SplitCommandLine(arguments);
    mCommandLineParsed = true;
}

void WrenAppBase::SplitCommandLine(const std::string& commandLine)
{
    ForEachCommandLineOption(commandLine, [this](const std::string& name, const std::string& value) {
        HandleCommandLineOption(name, value);
    });
}

void WrenAppBase::HandleCommandLineOption(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        mDemo.playing = true;
        mDemo.recording = false;
    } else if (name == "-recnum") {
        std::int32_t keep = 0;
        if (!ParseInt(value, keep) || keep <= 0)
            keep = 5;
        // The next number in the data folder, where the older ones are looked for too.
        const std::int32_t highest = NumberDemoFiles(mDemo.prefix, keep, true);
        mDemo.path = NumberedDemoPath(GetAppDataFolder(), mDemo.prefix, highest + 1);
        mDemo.recording = true;
        mDemo.playing = false;
    } else if (name == "-playnum") {
        std::int32_t back = 0;
        if (!ParseInt(value, back) || back < 1)
            back = 1;
        const std::int32_t highest = NumberDemoFiles(mDemo.prefix, 0, false);
        mDemo.path = NumberedDemoPath(GetAppDataFolder(), mDemo.prefix, highest - (back - 1));
        mDemo.recording = false;
        mDemo.playing = true;
    } else if (name == "-record") {
        mDemo.recording = true;
        mDemo.playing = false;
    } else if (name == "-demofile") {
        mDemo.path = value;
        if (!IsAbsoluteDemoPath(mDemo.path))
            mDemo.path = GetAppDataFolder() + mDemo.path;
    } else if (name == "-crash") {
        mCrashOnUpdate = true;
    } else if (name == "-screensaver") {
        mScreenSaverMode = true;
    } else if (name == "-changedir") {
        mStartFolder = value;
    } else {
        ShowFatalErrorW(GetStringOr("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
                        WidenString(name));
        ExitWithDisplayRestored(0);
    }
}

bool WrenAppBase::HandleSecondInstance()
{
    if (mSingleInstance) {
        // The running instance brings its window to the front when the notice arrives. The
        // player, who may see no terminal, is told why this start ends in a box as well (a
        // hidden or stuck instance would otherwise make the game seem not to start at all).
        // Without a window manager the window raised last covers the others: the box waits
        // until the running instance has come to the front, and a busy one that has not
        // answered by then no longer comes, so that it never covers the box.
        if (mNotifyMessage != 0 && platform::instance_lock::notify_running(mInstancePlace))
            platform::instance_lock::wait_for_answer(mInstancePlace, kSecondInstanceWaitMs);
        const std::string text = mProductName + " is already running.";
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        platform::message_box::show({text, mProductName});
        ExitWithDisplayRestored(0);
    }
    return false;
}

std::int32_t WrenAppBase::HandleInstanceMessage(std::uint32_t wParam, std::int32_t)
{
    if (wParam == 0 && mMainWindow != nullptr) {
        if (win::is_minimized(mMainWindow))
            win::restore(mMainWindow);
        win::raise(mMainWindow);
    }
    return 0;
}

void WrenAppBase::CreateMainWindow()
{
    // A new screen mode replaces the window. The old one goes once the new one is made: with the
    // last window made for the device SDL unloads OpenGL, which the new one would load again.
    win::Handle replaced = mMainWindow;
    if (replaced != nullptr) {
        win::set_user_data(replaced, nullptr);
        mMainWindow = nullptr;
        mWidgetManager->SetScreenImage(nullptr);
    }

    win::CreateParams params;
    params.title = Utf8(mTitle);
    params.width = mScreenWidth;
    params.height = mScreenHeight;
    // The display presents through the device's renderer once the first pictures are shown: a
    // window made for it keeps its system window then, where SDL would replace it (the picture gone
    // black, the window's id lost, a window manager's frame closed and opened again). Making it
    // loads OpenGL before the window shows. Where the last capability test found that OpenGL draws
    // on the processor here, the device's renderer would gain nothing over the processor's: the
    // window is made without it, at once, and the processor's renderer presents for the whole run.
    const bool presentOnProcessor = LastTestFoundProcessorDrawing();
    params.for_device = !presentOnProcessor;
    if (mDemo.playing || mWindowed) {
        // The windowed form. The frame is added by the window system, so
        //    the outer size is taken as the client size.
        win::Bounds area;
        if (!win::work_area(area)) {
            int w = 0, h = 0;
            win::desktop_size(w, h);
            area = win::Bounds{0, 0, w, h};
        }
        // The window is made at its final place (centred when no position
        // is remembered): a window system may not move a window that is not
        // shown yet.
        const WindowPlacement at = PlaceMainWindow(mPreferredX, mPreferredY, mScreenWidth, mScreenHeight, area.left,
                                                   area.top, area.right, area.bottom);
        params.x = at.x;
        params.y = at.y;
        params.visible = false;
        mMainWindow = win::create(params);
        mWindowedNow = true;
    } else {
        // The full-screen form.
        params.full_screen = true;
        params.visible = true;
        mMainWindow = win::create(params);
        mWindowedNow = false;
    }
    win::destroy(replaced);
    if (mMainWindow == nullptr) {
        ShowFatalErrorW(GetStringOr("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
                        WidenString(win::last_video_error()));
        ExitWithDisplayRestored(1);
    }

    // The window procedure finds the application through the window.
    win::set_user_data(mMainWindow, this);

    // The display, once, with the stored 3-D choice.
    if (mDisplay == nullptr) {
        mDisplay = std::make_unique<DDInterface>(this);
        bool is3D = false;
        if (RegistryReadBool("Is3D", is3D)) {
            if (mAutoDetect3D) {
                mAutoDetect3D = false;
                mTest3DWanted = true;
            }
            if (is3D)
                mTest3DWanted = true;
            mDisplay->mUse3D = is3D;
        }
        mDisplay->mDefer3DTest = mTest3DAfterFirstPicture && (mTest3DWanted || mAutoDetect3D) && !mDemo.playing &&
                                 !mDemo.recording;
    }
    mDisplay->mPresentOnProcessor = presentOnProcessor;
    const std::int32_t code = InitDisplay();
    // The outcome: a colour depth the window cannot have goes full screen, a
    // full screen that cannot be had goes windowed, a failed 3-D set-up goes
    // 2-D; any other failure ends the run.
    if (mWindowedNow && code == RESULT_INVALID_COLORDEPTH) {
        if (mForcedWindowed) {
            ShowFatalErrorW(GetStringOr("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
            ExitWithDisplayRestored(1);
        }
        mForcedFullScreen = true;
        SetWindowed(false);
        return;
    }
    if (!mWindowedNow && (code == RESULT_EXCLUSIVE_FAIL || code == RESULT_DISPCHANGE_FAIL)) {
        mForcedWindowed = true;
        SetWindowed(true);
    } else if (code == RESULT_3D_FAIL) {
        Set3DAccelerated(false, true);
        return;
    } else if (code != RESULT_OK) {
        if (mDisplay->mUse3D) {
            Set3DAccelerated(false, true);
            return;
        }
        ShowFatalErrorW(GetStringOr("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
                        WidenString(std::string(GetDisplayResultName(code)) + " " + mDisplay->mLastError));
        ExitWithDisplayRestored(1);
    }

    // Activation.
    const bool wasActive = mActive;
    mActive = win::has_input_focus(mMainWindow);
    mMinimizePending = false;
    if (mMinimized) {
        if (mMuteOnDeactivate)
            PopMute(true);
        mMinimized = false;
        SetFocusState();
    } else if (mActive != wasActive) {
        SetFocusState();
    }

    // The images are made again for the new window; the widget manager takes
    // the display's screen image and redraws everything.
    RebuildAllImages();
    if (mDisplay != nullptr)
        mWidgetManager->SetScreenImage(mDisplay->GetScreenImage());
    mInputTarget->FlagTreeDirty();

    // The timer drives the loop while the window is moved or sized.
    ev::set_timer(mMainWindow, 100, static_cast<std::uint32_t>(mFrameTime > 0 ? mFrameTime : 1));
}

bool WrenAppBase::LastTestFoundProcessorDrawing()
{
    // A demo's stream holds the test's outcome, and a test that does not wait for the first
    // picture runs on the main window's own device: both need the window made for the device.
    if (mDemo.playing || mDemo.recording || !mTest3DAfterFirstPicture || mAccept3DOnSoftwareRasteriser)
        return false;
    std::string reason;
    return SettingsReadDirect("Test3D\\FailureReason", reason, 4096) && IsSoftwareRasteriserFailure(reason);
}

std::int32_t WrenAppBase::InitDisplay()
{
    PreDisplayInit();
    ReleaseAllImageNativeData();
    if (mDisplay == nullptr)
        return RESULT_FAIL;
    const std::int32_t code = mDisplay->Init(mMainWindow, mWindowedNow);
    UpdateRefreshRate();
    if (code != RESULT_OK)
        return code;
    mScreenRect = Rect((mScreenWidth - mDisplay->mWidth) / 2, (mScreenHeight - mDisplay->mHeight) / 2, mDisplay->mWidth,
                       mDisplay->mHeight);
    if (mWidgetManager != nullptr) {
        // The pointer is mapped through the picture's rectangle in the window as it really is.
        mWidgetManager->SetDisplayRects(mScreenRect, FitPresentationToWindow(*mDisplay));
        mWidgetManager->SetScreenImage(mDisplay->GetScreenImage());
    }
    PostDisplayInit();
    return RESULT_OK;
}

void detail::FitDisplayToWindow(WrenAppBase& app)
{
    if (app.mDisplay == nullptr || !app.mDisplay->mInitialised)
        return;
    const Rect pointer = FitPresentationToWindow(*app.mDisplay);
    if (app.mWidgetManager != nullptr)
        app.mWidgetManager->SetDisplayRects(app.mScreenRect, pointer);
    app.mInputTarget->FlagTreeDirty();
}

void WrenAppBase::UpdateRefreshRate()
{
    if (mDisplay != nullptr)
        mRefreshRate = mDisplay->mRefreshRate;
    if (DemoRecordsWritten()) {
        WriteDemoEvent(mDemo, mUpdateCount, kDemoDisplayMode);
        mDemo.stream.WriteBool(mWindowed);
        mDemo.stream.WriteBits(mRefreshRate & 0xFF, 8);
    }
}

void WrenAppBase::SwitchScreenMode(bool windowed, bool is3D, bool force)
{
    // A desktop too small for the window keeps the run full screen.
    if (mForcedFullScreen)
        windowed = false;
    // The same mode again changes only the 3-D choice.
    if (windowed == mWindowed && !force) {
        Set3DAccelerated(is3D, true);
        return;
    }
    // A new mode: a new window.
    Set3DAccelerated(is3D, false);
    mWindowed = windowed;
    CreateMainWindow();
    // A browser opened for a URL keeps the front.
    win::show(mMainWindow);
    if (!mUrlPending)
        win::raise(mMainWindow);
    // The sound manager's cooperative window: the mixer's output device
    // belongs to no window on this platform, so there is nothing to do.
}

void WrenAppBase::SetWindowed(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }

void WrenAppBase::ReapplyScreenMode() { SwitchScreenMode(mWindowed, Is3DAccelerated(), true); }

void WrenAppBase::Set3DAccelerated(bool on, bool reinitialise)
{
    if (mDisplay == nullptr || mDisplay->mUse3D == on)
        return;
    mChanged3D = true;
    mDisplay->mUse3D = on;
    if (!reinitialise)
        return;
    if (!on) {
        ResetDisplay();
        return;
    }
    // 3-D that cannot be had ends in 2-D.
    if (InitDisplay() != RESULT_OK) {
        Set3DAccelerated(false, true);
        return;
    }
    RebuildAllImages();
    mInputTarget->FlagTreeDirty();
}

void WrenAppBase::ResetDisplay()
{
    const std::int32_t code = InitDisplay();
    if (code != RESULT_OK) {
        ShowFatalErrorW(GetStringOr("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
                        WidenString(std::string(GetDisplayResultName(code)) + " " + mDisplay->mLastError));
        ExitWithDisplayRestored(1);
    }
    RebuildAllImages();
    mInputTarget->FlagTreeDirty();
}

// ---- Fatal errors ----
// (The message boxes themselves belong with the cursors and dialogs; the
// fatal-error box is here because start-up ends through it.)

void WrenAppBase::ShowFatalErrorW(const std::wstring& text)
{
    // A screen saver shows no box: the error goes to the error log, in UTF-8
    // (a Latin-1 narrowing would lose a text with other letters whole).
    if (mScreenSaverMode) {
        AppendErrorLog(Utf8(text));
        return;
    }
    PrepareForSystemDialog();
    if (!mShutdown) {
        platform::message_box::Request request;
        request.text = Utf8(text);
        request.caption = Utf8(GetStringOr("FATAL_ERROR", L"FATAL ERROR"));
        platform::message_box::show(request);
    }
    RestoreAfterSystemDialog();
}

void WrenAppBase::ShowFatalErrorA(const std::string& text)
{
    if (mScreenSaverMode) {
        AppendErrorLog(text);
        return;
    }
    PrepareForSystemDialog();
    if (!mShutdown) {
        platform::message_box::Request request;
        request.text = text;
        request.caption = Utf8(GetStringOr("FATAL_ERROR", L"FATAL ERROR"));
        platform::message_box::show(request);
    }
    RestoreAfterSystemDialog();
}

} // namespace Wren
