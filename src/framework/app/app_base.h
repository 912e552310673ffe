// The framework's application object: one per process, reached through
// Wren::gAppBase. It owns the main window, the display, the widget manager,
// the resource manager, the sound manager and the music player; runs the
// message queue, the fixed-step update loop and the drawing; keeps settings,
// the string table, the registered images and the shared-image table, the
// cursors, the dialogs and the demo state.
//
// The adapter's application derives from it, and the game's from that. The
// virtual operations are grouped by subject; their order carries no meaning
// (every part of the program is compiled together, so no table layout is
// shared with code built apart).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/last_good_copy.h"
#include "framework/demo/demo_state.h"
#include "framework/net/http_transfer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/ratio.h"
#include "framework/graphics/rect.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/dialog_listener.h"
#include "framework/app/input_target.h"
#include "framework/app/saves_lock.h"
#include "platform/cursor.h"
#include "platform/instance_lock.h"
#include "platform/window.h"

namespace Wren {

class DDImage;
class DDInterface;
struct DebugOverlays;
class Dialog;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Buffer;
struct DemoEvent;
class Widget;
class WidgetManager;

// Handles of the platform's windows, cursors and the single-instance lock:
// typed opaque pointers of the platform layer; null means none.
using WindowHandle = platform::window::Handle;
using CursorHandle = platform::cursor::Cursor*;
using MutexHandle = platform::instance_lock::Lock*;

// A window message as the window procedure queues it for the loop.
struct QueuedMessage {
    WindowHandle mWindow = nullptr;
    std::uint32_t mMessage = 0;
    std::uint32_t mWParam = 0;
    std::int32_t mLParam = 0;
    std::uint32_t mTime = 0;
    std::int32_t mPointX = 0;
    std::int32_t mPointY = 0;
};

// Value types of the settings (registry) values.
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
// The one settings root the framework uses (the current user's).
enum class RegistryRoot { CurrentUser };

class WrenAppBase : public ButtonListener, public DialogListener {
public:
    WrenAppBase();
    WrenAppBase(const WrenAppBase&) = delete;
    WrenAppBase& operator=(const WrenAppBase&) = delete;

    // ---- Virtual operations (ButtonListener's come first) ----

    // Main loop and timing
    virtual bool ProcessFrame(bool allowSleep);
    virtual void UpdateOnce();
    virtual bool UpdateIfDue();
    virtual void UpdateSmooth(float fraction);
    // Main window and display
    virtual void CreateMainWindow();
    // Cursor and registered images
    virtual void ApplyCursor();
    virtual void RebuildAllImages();
    virtual void ReleaseAllImageNativeData();
    virtual void PurgeAllImageTextures();
    // Called on the main thread when the end of the loading thread is noticed
    virtual void LoadingCompleted();
    virtual ~WrenAppBase();
    // Music player, start-up and shut-down hooks, loading thread, settings
    virtual MusicInterface* CreateMusicInterface(WindowHandle window);
    virtual void PostInit();
    virtual void PreShutdown();
    virtual void MainLoopEnded();
    virtual void LoadingThreadBody();
    virtual void WriteSettingsToRegistry();
    virtual void ReadSettingsFromRegistry();
    // Dialogs and the window's creation hooks
    virtual Dialog* NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode);
    virtual void PreCreateWindow();
    virtual void PrepareForSystemDialog();
    virtual void RestoreAfterSystemDialog();
    // Message boxes and the error log
    virtual int ShowMessageBoxW(const std::wstring& text, const std::wstring& caption, int type);
    virtual int ShowMessageBoxA(const std::string& text, const std::string& caption, int type);
    virtual void ShowFatalErrorW(const std::wstring& text);
    virtual void ShowFatalErrorA(const std::string& text);
    virtual void AppendErrorLog(const std::string& text);
    // Widgets deleted once the loop has left them
    virtual void DeferDelete(Widget* widget);
    // URLs and the version resource
    virtual void UrlOpenFailed(const std::string& url);
    virtual void UrlOpenSucceeded(const std::string& url);
    virtual bool OpenUrl(const std::string& url, bool quitAfter);
    virtual std::string GetProductVersion(const std::string& filePath);
    // Hiding, diagnostics and crash reports
    virtual void HideApp();
    virtual std::string BuildDiagnosticText();
    virtual void FillCrashReportFields(std::map<std::string, std::string>& fields);
    // Ends the run; callable from any thread, any number of times
    virtual void Shutdown();
    // Command line and single instance
    virtual void ParseCommandLine();
    virtual void SplitCommandLine(const std::string& commandLine);
    virtual void HandleCommandLineOption(const std::string& name, const std::string& value);
    virtual std::int32_t HandleInstanceMessage(std::uint32_t wParam, std::int32_t lParam);
    virtual bool HandleSecondInstance();
    // Takes the single-instance lock, once (Init does when it was not done before): a second start
    // that finds it taken tells the running one and ends (HandleSecondInstance). Nothing that
    // writes may come before it.
    void TakeSingleInstanceLock();
    // Main loop and start-up
    virtual void RunMainLoop();
    virtual void Init();
    virtual void PreDisplayInit();
    virtual void PostDisplayInit();
    virtual bool HandleChangeDir(const std::string& folder);
    // Sound
    virtual void PlaySoundPanned(int soundId, int pan);
    virtual void PlaySoundById(int soundId);
    virtual double GetMixerVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMixerSfxVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void PushMute(bool automatic);
    virtual void PopMute(bool automatic);
    // Share of the resources loaded so far (0 to 1)
    virtual double GetLoadingProgress();
    // Images. A picture that exists only as an alpha file gets the colour `alphaColor`; a shared
    // image keeps the colour of the call that loaded it.
    virtual DDImage* LoadImageFromFile(const std::string& path, bool commit,
                                       std::uint32_t alphaColor = ImageLib::kDefaultAlphaOnlyColor);
    virtual SharedImageRef AcquireSharedImage(const std::string& path, const std::string& variant, bool* isNew,
                                              std::uint32_t alphaColor = ImageLib::kDefaultAlphaOnlyColor);
    // Screen mode
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    virtual void SetVideoMemoryDrawing(bool on);
    // Dialogs
    virtual Dialog* ShowDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode);
    virtual Dialog* FindDialog(int id);
    virtual void AddDialog(Dialog* dialog);
    virtual void AddDialogWithId(int id, Dialog* dialog);
    virtual void CloseDialogWidget(Dialog* dialog);
    virtual bool CloseDialog(int id);
    virtual bool RemoveDialog(int id, bool removeWidget, bool deleteWidget);
    virtual std::int32_t GetDialogCount();
    virtual void OnModalDialogAdded();
    virtual void OnModalDialogRemoved();
    // Window events and hooks
    virtual void GotFocus();
    virtual void LostFocus();
    virtual bool SwallowSysChar(int character);
    virtual bool HandleDebugKey(int keyCode);
    virtual bool PreviewKeyDown(int keyCode, bool controlDown, bool altDown);
    virtual void CloseRequestReceived();
    virtual void D3DTestPerformed();
    // A capability test left until after the first picture has run (see
    // mTest3DAfterFirstPicture); `use3D` is its outcome with the stored wish.
    // The display is still in 2-D: this default turns 3-D on when use3D is set.
    virtual void Deferred3DTestDone(bool use3D);
    // Sets the display up again in its present mode, with the images and a full redraw; a
    // failure ends the run with the fatal error box.
    void ResetDisplay();
    // Whether the capability test's stored record says that OpenGL drew on the processor here
    // (and this run's test will wait for the first picture again): the main window is then made
    // without OpenGL and the processor's renderer presents.
    bool LastTestFoundProcessorDrawing();
    virtual std::string GetCrashReportNote();
    virtual bool ReservedFlagQuery();
    // Drawing and the loop
    virtual bool DrawIfDirty();
    virtual void Redraw(const Rect* rect);
    virtual void PreInit();
    virtual void MainLoop();
    virtual bool ProcessLoopStep(bool& updated);
    virtual bool RunUntilUpdate();
    virtual bool CanRestoreWindow();

    // ---- DialogListener: the application's own dialogs' buttons ----
    // Button 1000 reports ButtonPressed / ButtonReleased with dialog id + 2000,
    // button 1001 with dialog id + 3000; other buttons are ignored.
    void DialogButtonPressed(int dialogId, int buttonId) override { OnDialogButtonPressed(dialogId, buttonId); }
    void DialogButtonReleased(int dialogId, int buttonId) override { OnDialogButtonReleased(dialogId, buttonId); }
    void OnDialogButtonPressed(int dialogId, int buttonId);
    void OnDialogButtonReleased(int dialogId, int buttonId);

    // The calling thread's id as kept in mMainThreadId (never 0).
    static std::uint32_t CurrentThreadId();

    // ---- Start-up, screen mode and the display (app_startup.cpp) ----
    // Sets up the display for the current main window; the display result code.
    std::int32_t InitDisplay();
    void UpdateRefreshRate();
    void Set3DAccelerated(bool on, bool reinitialise);
    // At destruction: a 3-D choice changed in this session is kept (asking
    // when the capability test doubted the device), and a session whose
    // renderer could not draw asks whether to keep 3-D on.
    void AskAboutHardwareAcceleration();
    // Ends the process through the C library's exit with the code.
    [[noreturn]] void ExitWithDisplayRestored(int exitCode);

    // ---- Cursors (app_cursors.cpp) ----
    void SetCursorKind(std::int32_t kind);
    std::int32_t GetCursorKind() const { return mCursorKind; }
    void SetCustomCursorsEnabled(bool on);
    // The cursor thread's body: keeps the display's software cursor under the pointer until shut-down,
    // looking every 10 ms while there is one; without one it sleeps until woken.
    void CursorThreadLoop();
    // Wakes the cursor thread: a software cursor was set, or shut-down began.
    void WakeCursorThread();
    // The two hand cursors of start-up, and their destruction with the application.
    void CreateHandCursors();
    void DestroyHandCursors();

    // ---- Image set and shared images (app_images.cpp) ----
    void RegisterMemoryImage(MemoryImage* image);
    void UnregisterMemoryImage(MemoryImage* image);
    void ReleaseImageFromDisplay(MemoryImage* image);
    bool Is3DAccelerated();
    bool Is3DRecommended();
    DDImage* CopyImage(Image* image);
    DDImage* CopyImageRect(Image* image, const Rect& rect);
    // Deletes the shared images nobody holds any more (after every update step).
    void CleanSharedImages();

    // ---- Debug overlays, screenshots and dumps (app_overlays.cpp, app_dump.cpp) ----
    // Counts a frame; redraws the frame-rate overlay once a second.
    void UpdateFpsOverlay();
    // Redraws the mouse overlay with the position.
    void UpdateMouseOverlay(int x, int y);
    // Redraws the demo time overlay with the time left, at most once a second of playback.
    void UpdateDemoTimeOverlay();
    // The frame rate shows 0 again until a whole second is measured (switching the overlay on).
    void RestartOverlayMeasurement();
    // Draws the shown overlays into the display's screen image.
    void DrawOverlays();
    // Writes the screen's pixels to the next "_screenshots/imageN.png" of the data folder.
    void TakeScreenshot();
    // Writes "_dump/imagelist.html" of the data folder with every registered image, its memory
    // use and its picture and thumbnail.
    void DumpImageList();
    // The "Video Stats" box.
    void ShowVideoStats();

    // ---- Clipboard (app_clipboard.cpp) ----
    void CopyToClipboard(const std::string& text);
    std::string GetClipboardText();

    // ---- Main loop (app_loop.cpp) ----
    void AccumulateTime();
    void ProcessDeferredDeletes();
    void StartLoadingThread();
    void LoadingThreadProc();
    void WaitForLoadingThread();

    // ---- Window procedure and message queue (app_wndproc.cpp) ----
    // The window procedure of the main and the companion window.
    static std::intptr_t WindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                    std::int32_t lParam);
    // The main window's procedure: what the loop hands the main window's messages to. WindowProc
    // unless a derived application put its own in front of it (forwarding to the one it
    // replaced). Other windows' messages always go to WindowProc.
    using WindowProcedure = std::intptr_t (*)(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                              std::int32_t lParam);
    WindowProcedure GetMainWindowProcedure() const { return mMainWindowProcedure; }
    // Installs the main window's procedure (null puts WindowProc back); the one it replaces.
    WindowProcedure SetMainWindowProcedure(WindowProcedure procedure);
    // Hands a message to the procedure of its window.
    std::intptr_t SendToWindow(WindowHandle window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
    // Dispatches queued messages (one only, or all); true when messages remain.
    bool ProcessQueuedMessages(bool oneOnly);
    void SetFocusState();
    void ClearKeyStates();
    void ScreenSaverIdleCheck(std::uint32_t now);
    bool ScreenSaverMessageFilter(std::int32_t lParam, std::intptr_t& result, WindowHandle window,
                                  std::uint32_t message, std::uint32_t wParam);

    // ---- Settings, string table (app_registry.cpp) ----
    bool RegistryWrite(const std::string& valueName, std::uint32_t type, const void* data, std::uint32_t byteCount);
    bool RegistryWriteString(const std::string& valueName, const std::string& text);
    bool RegistryRead(const std::string& valueName, std::uint32_t& type, void* data, std::uint32_t& byteCount,
                      RegistryRoot root = RegistryRoot::CurrentUser);
    bool RegistryReadBool(const std::string& valueName, bool& value);
    // A string value read and written without the demo stream (the playback controls' own
    // setting); the read takes at most `maxBytes` and stops at a terminator.
    bool SettingsWriteDirect(const std::string& valueName, const std::string& text);
    bool SettingsReadDirect(const std::string& valueName, std::string& text, std::size_t maxBytes);
    // A value of any type, read and written without the demo stream (the 3-D capability test's
    // record).
    bool SettingsValueWriteDirect(const std::string& valueName, std::uint32_t type, const std::string& data);
    bool SettingsValueReadDirect(const std::string& valueName, std::uint32_t& type, std::string& data);
    void RegistryErase(const std::wstring& valueName);
    // The last read of the settings file that found it damaged or missing (restored from its copy,
    // or set aside); an empty load when none did. For the player to be told.
    const ravel::GuardedLoad& SettingsFileLoad() const { return mSettingsFileLoad; }
    // The settings file's path; empty without a key.
    std::string SettingsFilePath() const;
    std::wstring GetStringOr(const std::string& id, const std::wstring& defaultText);
    void SetString(const std::string& id, const std::wstring& text);

    // ---- Demo recording and playback (app_demo.cpp) ----
    // Recording writes a record of every input message the loop takes and of every value taken
    // from outside the program; playback replays them at the same update counts (see
    // framework/demo/demo_records.h for the records, framework/demo/demo_file.h for the file).
    // Records are written and read only once start-up reached the demo file (mDemo.started).
    void WriteDemoTimeDelta();
    // Reads the pending record header if needed; true when the record is due now.
    bool ReadDemoRecordHeader();
    // Playback: replays every input record due now. A record that a sync operation takes (a
    // settings value, a file, an HTTP result, a synchronised value) stops the replay until its
    // consumer takes it.
    void ReplayDemoRecords();
    // Passes a value through the stream: while recording it is written, during playback it is
    // replaced by the recorded one; otherwise it is left as it is.
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncString(std::string& text);
    void DemoSyncByte(bool& value);
    // Reads a whole file (through the archive) into `out`, through the stream unless bypassed.
    bool ReadBufferFromFile(const std::string& path, Buffer& out, bool bypassDemo);
    // Recording: writes the demo file (a file that cannot be written is skipped silently).
    void WriteDemoFile();
    // Playback: loads the demo file (seed, markers, length, stream); false with the error text.
    bool ReadDemoFile(std::string& error);
    // The numbered demo files of the data folder (framework/demo/demo_file.h).
    std::int32_t NumberDemoFiles(const std::string& prefix, std::int32_t keep, bool deleteOldest);
    // The crash handler's entry: saves a demo being recorded right now, ended by a filler record
    // at the current update count, then turns recording and playback off. True when a file was
    // written. Callable once from any thread once the main thread no longer records.
    bool SaveDemoNow();
    // What the HTTP client plays back from and records to (HTTPTransfer::SetDemo).
    HTTPTransferDemo& GetHttpDemo() { return mHttpDemo; }

    // ---- Demo playback controls (app_demo_controls.cpp) ----
    // A character typed during playback: speed, jumps, pause, single step, sound, the dialogs.
    void HandlePlaybackKey(std::uint32_t character);
    // The loop's fast running towards mJumpTarget or the end of the demo. True when the frame
    // ends here.
    bool CatchUpDemo(double stepsPerFrame);
    // The "Marker List" and "Jump To Time" dialogs; the dialog's result.
    std::int32_t ShowDemoMarkerList();
    std::int32_t ShowDemoJumpDialog();
    // Applies a time typed in the jump dialog ("h:m:s", "m:s" or seconds, measured back from the
    // end of the demo) and keeps it as the setting "DemoJumpTime".
    void ApplyDemoJumpTime(const std::string& text);
    // Mutes or restores music and effects.
    void ToggleSoundForPlayback();
    // Shows a playback dialog (owned by the application from here) and waits for its result.
    std::int32_t RunPlaybackDialog(Dialog* dialog, int width, int height);

    // ---- Fields, in declared order ----

    std::uint32_t mRandomSeed = 0; // set by start-up (tick count) or a played-back demo
    std::string mCaptionPrefix;
    std::string mCompanyName;
    std::string mProductName;
    std::wstring mTitle;
    std::string mRegistryKey;
    std::string mStartFolder;
    std::int32_t mPreferredX = -1;
    std::int32_t mPreferredY = -1;
    std::int32_t mScreenWidth = 640;
    std::int32_t mScreenHeight = 480;
    std::int32_t mColorDepth = 16;
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mSavedMusicVolume = 0.0;
    double mSavedSfxVolume = 0.0;
    bool mNoSound = false;
    bool mUseFMod = false;
    bool mCommandLineParsed = false;
    // The single-instance locks this start holds: its session's, which every start takes (two starts
    // of one session always meet there), and the one beside the saves, which it keeps while it runs
    // (nothing where that folder takes no lock, or where the two are one file). A second start's
    // notice comes through either.
    MutexHandle mInstanceMutex = nullptr;
    SavesLock mSavesLock;
    // Where the single-instance lock was looked for (the running instance's notices go there).
    platform::instance_lock::Place mInstancePlace;
    bool mInstanceLockAsked = false;
    bool mSingleInstance = true;
    std::uint32_t mNotifyMessage = 0;
    std::uint8_t mAddClampTable[512] = {};
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::map<std::int32_t, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    std::uint32_t mMainThreadId = 0;
    bool mHidden = false;
    std::atomic<bool> mShutdown{false};
    bool mExitLoop = false;
    bool mWindowed = true;
    bool mWindowedNow = true;
    bool mForcedFullScreen = false;
    bool mForcedWindowed = false;
    bool mInitialized = false;
    std::uint32_t mLoadTick = 0;
    WindowHandle mMainWindow = nullptr;
    WindowHandle mCompanionWindow = nullptr;
    bool mScreenSaverMode = false;
    // "-crash": the first update crashes, to exercise the crash handler.
    bool mCrashOnUpdate = false;
    std::list<QueuedMessage> mMessageQueue;
    bool mSystemDialogShown = false;
    bool mPageFlipping = true;
    bool mTabletPC = false;
    std::unique_ptr<DDInterface> mDisplay;
    bool mVideoMemoryDrawing = false;
    std::unique_ptr<MusicInterface> mMusicInterface;
    bool mSettingsRead = false;
    ravel::GuardedLoad mSettingsFileLoad;
    std::string mProductVersion;
    bool mUrlPending = false;
    bool mQuitAfterUrl = false;
    std::string mPendingUrl;
    std::uint32_t mUrlOpenTick = 0;
    std::uint32_t mLastTimerTick = 0;
    std::uint32_t mTimerRunStart = 0;
    std::int32_t mMuteCount = 0;
    std::int32_t mAutoMuteCount = 0;
    bool mCatchUpMuted = false;
    bool mMuteOnDeactivate = true;
    std::set<MemoryImage*> mMemoryImages;                                     // under the display lock
    std::map<std::pair<std::string, std::string>, SharedImage> mSharedImages; // (upper-case path, variant)
    std::atomic<bool> mSharedImagesDirty{false};
    std::int32_t mUpdatesWithoutDraw = 0;
    std::int32_t mFrameTime = 10;
    bool mInDirtyDraw = false;
    bool mNothingDrawn = false;
    bool mDrawDue = true;
    double mUpdateFraction = 0.0;
    double mTimeBank = 0.0;
    std::uint32_t mLastTime = 0;
    std::uint32_t mLastInputTime = 0;
    std::int32_t mSleepCount = 0;
    std::int32_t mDrawCount = 0;
    std::int32_t mUpdateCount = 0;
    std::int32_t mLoopPhase = 0;
    std::int32_t mLoopDepth = 0;
    double mSpeed = 1.0;
    bool mPaused = false;
    std::int32_t mJumpTarget = 0;
    bool mRunToEnd = false;
    bool mSingleStep = false;
    std::uint32_t mLastDrawTime = 0;
    std::uint32_t mNextDrawTime = 0;
    std::int32_t mStepMode = 0;
    std::int32_t mCursorKind = 0;
    std::unique_ptr<SoundManager> mSoundManager;
    CursorHandle mHandCursor = nullptr;
    CursorHandle mDraggingCursor = nullptr;
    std::list<std::pair<std::int32_t, Widget*>> mDeferredDeletes;
    bool mMouseInWindow = false;
    bool mLoopRunning = false;
    bool mActive = true;
    bool mMinimized = false;
    bool mMinimizePending = false;
    bool mWindowDisabled = false;
    bool mFocusApplied = true;
    std::int32_t mTotalDrawTime = 0;
    std::int32_t mRedrawCount = 0;
    std::int32_t mChangedUpdateCount = 0;
    bool mShowOverlay = false;
    std::int32_t mOverlayKind = 0;
    std::int32_t mLastDrawDuration = 0;
    std::atomic<bool> mLoadingThreadStarted{false};
    std::atomic<bool> mLoadingThreadDone{false};
    bool mLoaded = false;
    bool mLoadingBoost = false;
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    std::mutex mCursorWakeLock;
    std::condition_variable mCursorWake;
    bool mCustomCursors = false;
    std::atomic<bool> mCursorImageChanged{false};
    bool mLastRunClean = true;
    bool mUnicodeWindows = false;
    std::atomic<std::int32_t> mLoadingTotal{0};
    std::atomic<std::int32_t> mLoadingDone{0};
    DemoState mDemo;
    bool mDebugKeys = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    std::int32_t mRefreshRate = 100;
    bool mSmoothUpdates = false;
    bool mNoRefreshLock = false;
    std::int32_t mFastSecondCount = 0;
    std::uint32_t mSecondMarkTime = 0;
    std::int32_t mUpdatesSinceMark = 0;
    bool mWaitForVSync = false;
    bool mSoftwareVSync = true;
    bool mChanged3D = false;
    bool mAutoDetect3D = false;
    bool mTest3DWanted = false;
    // The first display's capability test waits for the first presented frame (not during a
    // demo, whose stream holds the test's outcome at the start): that frame is drawn in 2-D,
    // without opening a 3-D device, and the display switches to 3-D afterwards when the test
    // and the stored choice say so.
    bool mTest3DAfterFirstPicture = false;
    std::int32_t mMinVideoMemory3D = 6;
    std::int32_t mRecVideoMemory3D = 14;
    // Lets the capability test pass a renderer that draws on the processor (see
    // IsSoftwareRasteriser); off for players, whom the software path serves faster there.
    bool mAccept3DOnSoftwareRasteriser = false;
    bool mWidenDrawBuffer = false;
    Rect mScreenRect;
    bool mAspectFixWindowed = false;
    Ratio mAspectRatio{4, 3};
    std::map<std::string, std::wstring> mStringTable;
    std::unique_ptr<ResourceManager> mResourceManager;

    // ---- Platform additions ----
    // The receiver installed while no other is: it does nothing, and answers
    // the Control and Alt keys from the window procedure's own tracking
    // (mCtrlDown, mAltDown).
    class IdleInputTarget final : public InputTarget {
    public:
        explicit IdleInputTarget(const WrenAppBase& app) : mApp(app) {}
        bool IsKeyDown(int keyCode) override;

    private:
        const WrenAppBase& mApp;
    };
    IdleInputTarget mIdleInputTarget{*this};
    // What the loop hands input, update steps and drawing to (the widget
    // manager's place): the installed receiver, else mIdleInputTarget. Never
    // null; not owned.
    InputTarget* mInputTarget = &mIdleInputTarget;
    // Installs `target` (not owned; it must outlive its installation); null
    // puts the idle receiver back.
    void SetInputTarget(InputTarget* target) { mInputTarget = target != nullptr ? target : &mIdleInputTarget; }
    // The platform's video services were started by start-up.
    bool mVideoStarted = false;
    // Shared-image keys whose image is being loaded (under the display lock).
    std::set<std::pair<std::string, std::string>> mSharedImagesLoading;
    // The debug overlays' fonts, images and measurement, made on first use.
    std::unique_ptr<DebugOverlays> mDebugOverlays;
    // The HTTP client's link to the demo stream.
    class DemoHttpLink final : public HTTPTransferDemo {
    public:
        explicit DemoHttpLink(WrenAppBase& app) : mApp(app) {}
        bool IsPlaying() const override;
        bool ReadResult(std::int32_t id, std::int32_t& result, std::string& content) override;
        void WriteResult(std::int32_t id, std::int32_t result, const std::string& content) override;

    private:
        WrenAppBase& mApp;
    };
    DemoHttpLink mHttpDemo{*this};
    // A playback dialog is open: the replay holds, and real input reaches the widgets.
    bool mDemoDialogOpen = false;
    // The playback dialog asked for by a key ('J' or 'L', 0 for none), opened by the loop's next
    // message phase rather than inside the window procedure.
    std::int32_t mDemoDialogRequest = 0;
    // Playback: the time of the last redraw of fast running.
    std::uint32_t mLastCatchUpDraw = 0;

private:
    WindowProcedure mMainWindowProcedure = &WindowProc;
    // Destruction steps that need the loading thread to have finished.
    void DeleteOwnedObjects();
    // Removes every registered dialog from the manager and deletes it (app_dialogs.cpp).
    void DeleteRegisteredDialogs();
    // The built-in string-table entries (construction).
    void AddBuiltInStrings();
    // Default processing of a window message.
    static std::intptr_t DefaultWindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                           std::int32_t lParam);
    // The window procedure's handling once the application is known.
    std::intptr_t HandleWindowMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                      std::int32_t lParam);
    void DispatchQueuedMessage(const QueuedMessage& message);
    // A change of the minimised state (mute, redraw), and the consequences of a change of
    // activation (focus state, redraw, a handed-over URL); from the queue and from a replay.
    void ApplyMinimised(bool minimised);
    void ApplyActivation();
    // The further update steps a frame owes (refresh-locked timing), each after the replay of
    // due records, then the smooth update.
    void RunOwedUpdates(double stepsPerFrame);
    // Takes the pending record (its header read if needed); the second form also reads its
    // leading success bit.
    void TakeDemoRecord();
    bool TakeDemoOkRecord();
    // A pointer message's position on the logical screen.
    void MessagePoint(const QueuedMessage& message, int& x, int& y) const;
    // The record of a queued message (recording).
    void RecordQueuedMessage(const QueuedMessage& message);
    // A record may be written now: recording, past the demo file's place in start-up, not
    // shutting down.
    bool DemoRecordsWritten() const;
    // A sync record is taken from the stream now: playing back, past the demo file's place in
    // start-up, neither closing nor shutting down (a recording writes nothing then either).
    bool DemoRecordsRead() const;
    // Acts on a replayed input record.
    void ApplyDemoEvent(const DemoEvent& event);
    void HandleTimerMessage();
};

// The one application object, set as the last step of its construction and
// cleared when it is destroyed.
extern WrenAppBase* gAppBase;
// The same object as seen by the window procedure: set first in construction,
// cleared during destruction after the windows are gone; while it is null the
// window procedure does nothing application-specific.
extern WrenAppBase* gAppForWindows;

} // namespace Wren
