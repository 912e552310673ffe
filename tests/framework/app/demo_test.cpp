// Demo recording and playback through the application's message path: what a recording replays,
// the values from outside the program it brings back, the file and the numbered files, and the
// playback controls.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "base/settings_file.h"
#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/app/command_line.h"
#include "framework/app/demo_dialogs.h"
#include "framework/app/input_target.h"
#include "framework/widgets/widget_manager.h"
#include "framework/demo/demo_file.h"
#include "framework/demo/demo_records.h"
#include "framework/net/http_transfer.h"
#include "framework/widgets/edit_widget.h"
#include "framework/widgets/list_widget.h"
#include "logic/random.h"
#include "platform/clipboard.h"
#include "platform/events.h"
#include "platform/settings_store.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace Wren;
using namespace platform::events;
namespace win = platform::window;

// Writes down every call the loop makes on the widgets' side, with the update count it came at.
class Trace : public InputTarget {
public:
    explicit Trace(const WrenAppBase& app) : mApp(app) {}
    std::vector<std::string> log;

    void HandleMouseMove(int x, int y) override
    {
        Note("move " + Xy(x, y));
        mX = x;
        mY = y;
    }
    void GetLastMousePosition(int& x, int& y) override
    {
        x = mX;
        y = mY;
    }
    void HandleMouseDown(int x, int y, int c) override { Note("down " + Xy(x, y) + " " + std::to_string(c)); }
    void HandleMouseUp(int x, int y, int c) override { Note("up " + Xy(x, y) + " " + std::to_string(c)); }
    void HandleMouseWheel(int n) override { Note("wheel " + std::to_string(n)); }
    void HandleMouseLeftWindow(int x, int y) override { Note("left " + Xy(x, y)); }
    void HandleKeyDown(int k) override { Note("key " + std::to_string(k)); }
    void HandleKeyUp(int k) override { Note("keyup " + std::to_string(k)); }
    void HandleCharacter(wchar_t c) override { Note("char " + std::to_string(static_cast<int>(c))); }
    void HandleAppGainedFocus() override { Note("gained"); }
    void HandleAppLostFocus() override { Note("lost"); }
    bool UpdateStep() override
    {
        Note("update");
        return false;
    }
    void Note(const std::string& call) { log.push_back(std::to_string(mApp.mUpdateCount) + ": " + call); }

private:
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    const WrenAppBase& mApp;
    int mX = 0, mY = 0;
};

// Recording on, into a file of the tests' own folder (the application writes it when destroyed).
void StartRecording(WrenAppBase& app)
{
    static const testsupport::TempDir dir;
    app.mDemo.path = (dir.path() / "recorded.dmo").string();
    app.mDemo.recording = true;
    app.mDemo.started = true;
}

// ---- Through the queue, without the window system ----

// An application bound to an invisible window whose queue the test fills.
struct QueueApp {
    QueueApp()
    {
        window = win::create_invisible();
        win::set_user_data(window, &app);
        app.mMainWindow = window;
        app.SetInputTarget(&trace);
        app.mLoopRunning = true;
        app.mDemo.started = true;
    }
    ~QueueApp()
    {
        app.mMainWindow = nullptr;
        win::destroy(window);
    }
    void Send(std::uint32_t message, std::uint32_t wParam = 0, std::int32_t lParam = 0)
    {
        WrenAppBase::WindowProc(window, message, wParam, lParam);
        app.ProcessQueuedMessages(false);
    }
    WrenAppBase app;
    Trace trace{app};
    win::Handle window = nullptr;
};

std::int32_t Point(int x, int y)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(x & 0xFFFF));
}

// Plays `stream` back on a fresh application, one update at a time, until the stream is used up.
std::vector<std::string> PlayBack(const Buffer& stream, int updates)
{
    QueueApp player;
    player.app.mDemo.playing = true;
    player.app.mDemo.stream = stream;
    player.app.mDemo.stream.RewindRead();
    for (int i = 0; i <= updates; ++i) {
        player.app.ReplayDemoRecords();
        if (i < updates)
            player.app.UpdateOnce();
    }
    return player.trace.log;
}

TEST(DemoQueueTest, InputTakenFromTheQueueReplaysAsTheSameCallsAtTheSameUpdates)
{
    QueueApp rec;
    StartRecording(rec.app);
    rec.app.mLoadingThreadDone = true; // (no loading-done record in this run)
    rec.app.mLoaded = true;
    const struct {
        int update;
        std::uint32_t message, wParam;
        std::int32_t lParam;
    } script[] = {
        {0, WM_ACTIVATEAPP, 1, 0},
        {0, WM_MOUSEMOVE, 0, Point(100, 50)},
        {0, WM_LBUTTONDOWN, 0, Point(131, 19)}, // a short move, then the press
        {0, WM_LBUTTONUP, 0, Point(131, 19)},
        {2, WM_LBUTTONDBLCLK, 0, Point(163, 19)}, // 32 to the right: the long form
        {2, WM_LBUTTONUP, 0, Point(163, 19)},
        {2, WM_RBUTTONDBLCLK, 0, Point(-5, 600)}, // a captured drag outside the window
        {2, WM_RBUTTONUP, 0, Point(-5, 600)},
        {5, WM_MBUTTONDOWN, 0, Point(7, 8)},
        {5, WM_MBUTTONUP, 0, Point(7, 8)},
        {5, WM_MOUSEWHEEL, static_cast<std::uint32_t>(-240) << 16, 0},
        {40, WM_KEYDOWN, 'A', 0},
        {40, WM_CHAR, 0x416, 0},
        {40, WM_KEYUP, 'A', 0},
        {41, WM_ACTIVATEAPP, 0, 0},
        {41, WM_CLOSE, 0, 0},
    };
    for (const auto& step : script) {
        while (rec.app.mUpdateCount < step.update)
            rec.app.UpdateOnce();
        rec.Send(step.message, step.wParam, step.lParam);
    }
    EXPECT_TRUE(rec.app.mShutdown);
    const std::vector<std::string> recorded = rec.trace.log;
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "2: down -5,600 -2"), recorded.end());

    std::vector<std::string> replayed = PlayBack(rec.app.mDemo.stream, 41);
    EXPECT_EQ(replayed, recorded);
    testsupport::keep_fuzz_seed("demo_file", "input.dmo", [&] {
        DemoFile file;
        file.productVersion = "1.008";
        file.length = 41;
        file.stream = rec.app.mDemo.stream;
        return EncodeDemoFile(file);
    }());
}

TEST(DemoQueueTest, RealInputDuringPlaybackReachesNothingButACloseStillCloses)
{
    QueueApp player;
    player.app.mDemo.playing = true;
    player.Send(WM_KEYDOWN, 'A');
    player.Send(WM_LBUTTONDOWN, 0, Point(3, 3));
    player.Send(WM_CHAR, 'x'); // no playback key: nothing changes
    EXPECT_TRUE(player.trace.log.empty());
    EXPECT_EQ(player.app.mSpeed, 1.0);
    player.Send(WM_CLOSE);
    EXPECT_TRUE(player.app.mDemo.closing);
    EXPECT_TRUE(player.app.mShutdown);
}

// ---- A whole run: start-up, the loop, the file ----

class RunApp : public WrenAppBase {
public:
    Trace trace{*this};
    bool scripted = false;
    std::string stored;
    RunApp()
    {
        mProductName = "DemoRun";
        mRegistryKey = "DemoRun";
        SetInputTarget(&trace);
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    void PostInit() override
    {
        char bytes[16] = {};
        std::uint32_t type = 0, size = sizeof bytes;
        if (RegistryRead("Stored", type, bytes, size))
            stored.assign(bytes, size);
    }
    void LoadingCompleted() override { trace.Note("loaded"); }
    void UpdateOnce() override
    {
        WrenAppBase::UpdateOnce();
        const win::Handle w = mMainWindow;
        switch (scripted ? mUpdateCount : -1) {
        case 3:
            push_window_change(w, WindowChange::focus_gained);
            push_pointer_motion(w, 100, 50);
            push_button(w, Button::left, true, 1, 100, 50);
            push_button(w, Button::left, false, 1, 100, 50);
            break;
        case 7:
            push_button(w, Button::right, true, 2, 300, 20);
            push_button(w, Button::right, false, 2, 300, 20);
            push_wheel(w, -1);
            break;
        case 10:
            // The recording sees loading end by here at the latest; the playback must wait for
            // its own loading and take the end at the same update.
            while (!mLoadingThreadDone)
                platform::thread::sleep_ms(1);
            break;
        case 30:
            push_key(w, 'A', true);
            push_text(w, "a");
            push_key(w, 'A', false);
            break;
        case 45: push_window_change(w, WindowChange::close); break;
        default: break;
        }
    }
};

TEST(DemoRunTest, ARecordedRunPlaysBackWithTheSameCallsPerUpdateAndTheRecordedSettings)
{
    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    testsupport::TempDir dir;
    const std::string demo = (dir.path() / "run.dmo").string();
    {
        WrenAppBase setup;
        setup.mRegistryKey = "DemoRun";
        ASSERT_TRUE(setup.RegistryWriteString("Stored", "seven"));
    }

    std::vector<std::string> recorded;
    std::uint32_t seed = 0;
    {
        SetProcessCommandLine("run -record -demofile=" + demo);
        RunApp app;
        app.scripted = true;
        app.Init();
        ASSERT_TRUE(app.mDemo.recording);
        app.RunMainLoop();
        EXPECT_EQ(app.stored, "seven");
        recorded = app.trace.log;
        seed = app.mRandomSeed;
    }
    ASSERT_TRUE(std::filesystem::exists(demo));
    {
        WrenAppBase change;
        change.mRegistryKey = "DemoRun";
        ASSERT_TRUE(change.RegistryWriteString("Stored", "other"));
    }

    clock.advance(12345); // another start time: the seed must come from the file
    SetProcessCommandLine("run -play -demofile=" + demo);
    RunApp app;
    app.Init();
    ASSERT_TRUE(app.mDemo.playing);
    EXPECT_EQ(app.mRandomSeed, seed);
    EXPECT_EQ(app.stored, "seven");
    app.RunMainLoop();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.trace.log, recorded);
    EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(),
                            [](const std::string& e) { return e.find(": loaded") != std::string::npos; }));
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "30: char 97"), recorded.end());
    SetProcessCommandLine("");

    WrenAppBase after;
    after.mRegistryKey = "DemoRun";
    char bytes[16] = {};
    std::uint32_t type = 0, size = sizeof bytes;
    ASSERT_TRUE(after.RegistryRead("Stored", type, bytes, size));
    EXPECT_EQ(std::string(bytes, size), "other");
}

// A playback steered by the user's real keys: J opens the jump dialog, whose field takes the typed
// time and whose Return applies it and closes it, all through the window and the widgets.
class JumpPlayer : public RunApp {
public:
    bool jNoted = false;
    int dialogs = 0;
    // The input goes to the widgets (where the dialog is), not to the trace.
    JumpPlayer() { SetInputTarget(mWidgetManager.get()); }
    void UpdateOnce() override
    {
        RunApp::UpdateOnce();
        if (mUpdateCount == 5 && !jNoted) {
            jNoted = true;
            push_text(mMainWindow, "j");
        }
    }
    void AddDialogWithId(int id, Dialog* dialog) override
    {
        WrenAppBase::AddDialogWithId(id, dialog);
        if (dynamic_cast<DemoJumpDialog*>(dialog) == nullptr)
            return;
        ++dialogs;
        // The user types over the selected field and presses Return.
        push_text(mMainWindow, "0:01");
        push_key(mMainWindow, VK_RETURN, true);
        push_key(mMainWindow, VK_RETURN, false);
    }
};

TEST(DemoRunTest, TheJumpDialogTakesTheUsersRealKeysDuringAPlayback)
{
    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    testsupport::TempDir dir;
    const std::string demo = (dir.path() / "jump.dmo").string();
    {
        SetProcessCommandLine("run -record -demofile=" + demo);
        RunApp app;
        app.scripted = true;
        app.Init();
        app.RunMainLoop();
    }
    ASSERT_TRUE(std::filesystem::exists(demo));
    SetProcessCommandLine("run -play -demofile=" + demo);
    JumpPlayer player;
    player.Init();
    ASSERT_TRUE(player.mDemo.playing);
    player.RunMainLoop();
    SetProcessCommandLine("");
    EXPECT_TRUE(player.mShutdown);
    EXPECT_EQ(player.dialogs, 1);
    EXPECT_EQ(player.GetDialogCount(), 0) << "Return closed the dialog";
    EXPECT_FALSE(player.mDemoDialogOpen);
    std::string kept;
    ASSERT_TRUE(player.SettingsReadDirect("DemoJumpTime", kept, 1000));
    EXPECT_EQ(kept, "0:01") << "the J that opened the dialog is no text of its field";
}

// ---- Values from outside the program ----

TEST(DemoValuesTest, RecordedSettingsAndValuesComeBackInTheirOrder)
{
    apptest::PrivateFolders folders;
    WrenAppBase rec;
    rec.mRegistryKey = "DemoValues";
    ASSERT_TRUE(rec.RegistryWriteString("Stored", "seven"));
    StartRecording(rec);

    std::uint32_t type = 0;
    char big[16] = {};
    std::uint32_t size = sizeof big;
    ASSERT_TRUE(rec.RegistryRead("Stored", type, big, size));
    size = sizeof big;
    EXPECT_FALSE(rec.RegistryRead("Missing", type, big, size));
    EXPECT_TRUE(rec.RegistryWriteString("Written", "w"));
    std::string text = "clip";
    rec.DemoSyncString(text);
    bool flag = true;
    rec.DemoSyncByte(flag);
    Buffer file;
    EXPECT_FALSE(rec.ReadBufferFromFile("no such file", file, false));

    // The settings file changes; the playback gets what the recording got, reads nothing and
    // writes nothing.
    rec.mDemo.recording = false;
    ASSERT_TRUE(rec.RegistryWriteString("Stored", "other"));
    WrenAppBase player;
    player.mRegistryKey = "DemoValues";
    player.mDemo.playing = true;
    player.mDemo.started = true;
    player.mDemo.stream = rec.mDemo.stream;

    // Taken into a buffer too small for it, a value is not copied, and the stream stays in step.
    char small[3] = {'a', 'b', 'c'};
    size = sizeof small;
    EXPECT_FALSE(player.RegistryRead("Stored", type, small, size));
    EXPECT_EQ(std::string(small, 3), "abc");
    player.mDemo.stream.RewindRead();
    player.mDemo.headerPending = true;

    char out[16] = {};
    size = sizeof out;
    ASSERT_TRUE(player.RegistryRead("Stored", type, out, size));
    EXPECT_EQ(std::string(out, size), "seven");
    EXPECT_EQ(type, REG_SZ);
    size = sizeof out;
    EXPECT_FALSE(player.RegistryRead("Missing", type, out, size));
    EXPECT_TRUE(player.RegistryWriteString("Written", "changed"));
    std::string synced = "something else";
    player.DemoSyncString(synced);
    EXPECT_EQ(synced, "clip");
    bool playedFlag = false;
    player.DemoSyncByte(playedFlag);
    EXPECT_TRUE(playedFlag);
    EXPECT_FALSE(player.ReadBufferFromFile("no such file", file, false));

    // Once the playback closes, reads fail and writes succeed without the stream.
    player.mDemo.closing = true;
    size = sizeof out;
    EXPECT_FALSE(player.RegistryRead("Stored", type, out, size));
    EXPECT_TRUE(player.RegistryWriteString("Written", "x"));

    platform::settings::Store store(platform::settings::file_for_key("DemoValues"));
    ASSERT_EQ(ravel::load_settings_store(store).outcome, ravel::GuardedLoad::Outcome::loaded);
    EXPECT_EQ(store.get("", "Stored")->data, "other");
    EXPECT_EQ(store.get("", "Written")->data, "w");
}

TEST(DemoValuesTest, APlaybackGetsTheRecordedClipboardText)
{
    // What the clipboard read passes through while recording (the test display has no clipboard).
    WrenAppBase rec;
    std::string whole(40000, 'c');
    rec.DemoSyncString(whole);
    EXPECT_EQ(whole.size(), 40000u); // outside a demo the text stays whole
    StartRecording(rec);
    rec.DemoSyncString(whole);
    EXPECT_EQ(whole, std::string(32767, 'c')); // the stream keeps the 16-bit length form
    std::string text = "recorded";
    rec.DemoSyncString(text);

    platform::clipboard::set_text("live");
    WrenAppBase player;
    player.mDemo.playing = true;
    player.mDemo.started = true;
    player.mDemo.stream = rec.mDemo.stream;
    EXPECT_EQ(player.GetClipboardText(), std::string(32767, 'c'));
    EXPECT_EQ(player.GetClipboardText(), "recorded");
}

TEST(DemoValuesTest, HttpResultsReplayForTheirTransferWithoutAConnection)
{
    WrenAppBase rec;
    StartRecording(rec);
    HTTPTransferDemo& recording = rec.GetHttpDemo();
    const std::string longBody(40000, 'b');
    recording.WriteResult(5, HTTPResult::kInProgress, "");
    recording.WriteResult(5, HTTPResult::kFinished, longBody); // cut with its length: the stream stays whole
    recording.WriteResult(6, HTTPResult::kNotFound, "missing");

    WrenAppBase player;
    player.mDemo.playing = true;
    player.mDemo.started = true;
    player.mDemo.stream = rec.mDemo.stream;
    HTTPTransferDemo& playing = player.GetHttpDemo();
    EXPECT_TRUE(playing.IsPlaying());
    std::int32_t result = -1;
    std::string body;
    // Another transfer's record stays for it.
    EXPECT_FALSE(playing.ReadResult(6, result, body));
    ASSERT_TRUE(playing.ReadResult(5, result, body));
    EXPECT_EQ(result, HTTPResult::kInProgress);
    ASSERT_TRUE(playing.ReadResult(5, result, body));
    EXPECT_EQ(result, HTTPResult::kFinished);
    EXPECT_EQ(body, std::string(32767, 'b'));

    // The client itself: no socket, the recorded result.
    HTTPTransfer transfer;
    transfer.SetDemo(playing);
    transfer.StartPost("http://127.0.0.1:1/", "GET / HTTP/1.1\r\n\r\n");
    const std::int32_t id = transfer.mTransferId;
    WrenAppBase rec2;
    StartRecording(rec2);
    rec2.GetHttpDemo().WriteResult(id, HTTPResult::kNotFound, "missing");
    player.mDemo.stream = rec2.mDemo.stream;
    player.mDemo.headerPending = true;
    player.mDemo.dueUpdate = 0;
    transfer.UpdateStatus();
    EXPECT_EQ(transfer.mResult.load(), HTTPResult::kNotFound);
    EXPECT_EQ(transfer.mContent, "missing");
    transfer.SetDemo(HTTPTransfer::NoDemo());
}

// ---- The file ----

TEST(DemoFileAppTest, TheSeedAndTheRecordsGoThroughTheFileAndGiveTheSameDraws)
{
    testsupport::TempDir dir;
    QueueApp rec;
    rec.app.mProductVersion = "1.008";
    rec.app.mDemo.path = (dir.path() / "run.dmo").string();
    rec.app.mDemo.recording = true;
    rec.app.mRandomSeed = 0xC0FFEE;
    rec.Send(WM_KEYDOWN, 'Q');
    rec.app.UpdateOnce();
    rec.app.UpdateOnce();
    // The crash handler's entry: the stream ends at the current update, then nothing is recorded.
    ASSERT_TRUE(rec.app.SaveDemoNow());
    EXPECT_FALSE(rec.app.mDemo.recording);

    QueueApp player;
    player.app.mProductVersion = "1.008";
    player.app.mDemo.path = rec.app.mDemo.path;
    player.app.mDemo.playing = true;
    std::string error;
    ASSERT_TRUE(player.app.ReadDemoFile(error)) << error;
    EXPECT_EQ(player.app.mRandomSeed, 0xC0FFEEu);
    EXPECT_EQ(player.app.mDemo.length, 2);
    ravel::gloam::logic::Random recorded(0xC0FFEE), replayed(player.app.mRandomSeed);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(replayed.next(), recorded.next());

    player.app.ReplayDemoRecords();
    EXPECT_EQ(player.trace.log, std::vector<std::string>{"0: key 81"});
    // Two updates up to the filler that ends the stream, then the run stands still.
    for (int i = 0; i < 5; ++i) {
        if (player.app.UpdateIfDue())
            player.app.ReplayDemoRecords();
    }
    EXPECT_EQ(player.app.mUpdateCount, 2);

    player.app.mProductVersion = "2.0";
    EXPECT_FALSE(player.app.ReadDemoFile(error));
    EXPECT_EQ(error, "This demo file appears to be for '1.008'");
}

TEST(DemoFileAppTest, NumberedFilesAreChosenInTheDataFolder)
{
    testsupport::TempDir dir;
    SetAppDataFolder(dir.str() + "/");
    for (const char* name : {"wrenapp3.dmo", "wrenapp7.dmo"})
        testsupport::write_file(dir.path() / name, "x");
    WrenAppBase app;
    app.HandleCommandLineOption("-playnum", "2");
    EXPECT_EQ(app.mDemo.path, dir.str() + "/wrenapp6.dmo");
    EXPECT_TRUE(app.mDemo.playing);
    app.HandleCommandLineOption("-recnum", "2");
    EXPECT_EQ(app.mDemo.path, dir.str() + "/wrenapp8.dmo");
    EXPECT_TRUE(app.mDemo.recording);
    EXPECT_FALSE(app.mDemo.playing);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "wrenapp3.dmo"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "wrenapp7.dmo"));
    SetAppDataFolder("");
}

// ---- Playback controls ----

TEST(DemoControlsTest, KeysSetSpeedAndJumpTargets)
{
    QueueApp player;
    WrenAppBase& app = player.app;
    app.mDemo.playing = true;
    app.mDemo.length = 10000;
    player.Send(WM_CHAR, '+');
    player.Send(WM_CHAR, '+');
    EXPECT_EQ(app.mSpeed, 2.25);
    player.Send(WM_CHAR, '=');
    EXPECT_EQ(app.mSpeed, 1.0);
    player.Send(WM_CHAR, '-');
    EXPECT_DOUBLE_EQ(app.mSpeed, 2.0 / 3.0);

    const struct {
        char key;
        std::int32_t target;
    } jumps[] = {{'0', 10000}, {'4', -2000}, {'5', 1000}, {'6', 4000}, {'7', 7000}, {'8', 9000}, {'9', 9500}};
    for (const auto& j : jumps) {
        player.Send(WM_CHAR, static_cast<std::uint32_t>(j.key));
        EXPECT_EQ(app.mJumpTarget, j.target) << j.key;
    }
    player.Send(WM_CHAR, 'p');
    EXPECT_TRUE(app.mPaused);
    player.Send(WM_CHAR, 'P');
    EXPECT_FALSE(app.mPaused);
    player.Send(WM_CHAR, 'm');
    EXPECT_TRUE(app.mRunToEnd);
    player.Send(WM_CHAR, 'j');
    EXPECT_EQ(app.mDemoDialogRequest, 'J');
    EXPECT_TRUE(player.trace.log.empty());
}

TEST(DemoControlsTest, ATypedTimeCountsBackFromTheEndAndIsKept)
{
    apptest::PrivateFolders folders;
    WrenAppBase app;
    app.mRegistryKey = "DemoJump";
    app.mDemo.playing = true;
    app.mDemo.started = true;
    app.mDemo.length = 10000;
    const struct {
        const char* typed;
        std::int32_t target;
    } cases[] = {{"1:30", 900}, {"90", 900}, {"0:1:30", 900}, {"", 9900}, {"x", 9900}, {"99:99:99:99", INT32_MIN}};
    for (const auto& c : cases) {
        app.ApplyDemoJumpTime(c.typed);
        EXPECT_EQ(app.mJumpTarget, c.target) << c.typed;
    }
    // The text is kept beside the demo stream, not in it.
    app.ApplyDemoJumpTime("1:30");
    EXPECT_EQ(app.mDemo.stream.GetBitLength(), 0);
    std::string kept;
    ASSERT_TRUE(app.SettingsReadDirect("DemoJumpTime", kept, 1000));
    EXPECT_EQ(kept, "1:30");
}

TEST(DemoControlsTest, NAdvancesExactlyOneUpdateWhilePausedAndAJumpRunsAheadMuted)
{
    apptest::FakeClock clock;
    QueueApp player;
    WrenAppBase& app = player.app;
    // A stream whose only record lies at update 100 (fillers bridge the gap).
    DemoState recorded;
    WriteDemoEvent(recorded, 100, kDemoFiller);
    app.mDemo.stream = recorded.stream;
    app.mDemo.playing = true;
    app.mDemo.length = 100;
    app.mLoaded = app.mDemo.loadingDone = true;
    app.mPaused = true;
    // One pass of the loop: the message phase (which replays due records), then the frame.
    const auto pass = [&] {
        bool updated = false;
        app.mLoopPhase = 0;
        app.ProcessLoopStep(updated);
        app.ProcessLoopStep(updated);
    };
    for (int i = 0; i < 5; ++i)
        pass();
    EXPECT_EQ(app.mUpdateCount, 0);
    player.Send(WM_CHAR, 'n');
    for (int i = 0; i < 5; ++i)
        pass();
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_FALSE(app.mSingleStep);
    EXPECT_EQ(app.mMuteCount, 0);

    // A jump runs ahead with the sound muted, a frame at a time up to each due record, stops at
    // the target and gives the sound back.
    app.mJumpTarget = 60;
    pass();
    EXPECT_EQ(app.mUpdateCount, 15);
    EXPECT_TRUE(app.mCatchUpMuted);
    EXPECT_EQ(app.mMuteCount, 1);
    for (int i = 0; i < 10; ++i)
        pass();
    EXPECT_EQ(app.mUpdateCount, 60);
    EXPECT_FALSE(app.mCatchUpMuted);
    EXPECT_EQ(app.mMuteCount, 0);
    // Running to the end stops at the last record, which the replay then takes.
    player.Send(WM_CHAR, 'm');
    for (int i = 0; i < 10; ++i)
        pass();
    EXPECT_EQ(app.mUpdateCount, 100);
    EXPECT_TRUE(app.mCatchUpMuted);
    EXPECT_TRUE(DemoStreamAtEnd(app.mDemo));
}

TEST(DemoControlsTest, TheSoundKeyMutesAndRestoresBothVolumes)
{
    WrenAppBase app;
    app.mMusicVolume = 0.5;
    app.mSfxVolume = 0.25;
    app.ToggleSoundForPlayback();
    EXPECT_EQ(app.mMusicVolume, 0.0);
    EXPECT_EQ(app.mSfxVolume, 0.0);
    app.ToggleSoundForPlayback();
    EXPECT_EQ(app.mMusicVolume, 0.5);
    EXPECT_EQ(app.mSfxVolume, 0.25);
}

TEST(DemoControlsTest, TheMarkerListShowsTheMarkersAheadAndJumpsToOne)
{
    WrenAppBase app;
    app.mDemo.playing = true;
    app.mDemo.length = 10000;
    app.mUpdateCount = 100;
    app.mDemo.markers = {{"Intro", 120}, {"Past", 5}, {"Now", 100}, {"Boss", 9000}};
    DemoMarkerDialog dialog(app);
    ASSERT_EQ(dialog.List().GetLineCount(), 2);
    EXPECT_EQ(dialog.List().GetLineText(0), L"Intro (00:01:38)");
    EXPECT_EQ(dialog.List().GetLineText(1), L"Boss (00:00:10)");
    EXPECT_EQ(DemoMarkerLine("Long", 3723000), L"Long (01:02:03)");

    dialog.ListClicked(100, 1, 1); // a single click only selects
    EXPECT_EQ(app.mJumpTarget, 0);
    dialog.ListClicked(100, 1, 2);
    EXPECT_EQ(app.mJumpTarget, 9000);
    EXPECT_EQ(dialog.GetResult(), Dialog::kYesButton);

    app.mUpdateCount = 9000;
    DemoMarkerDialog late(app);
    EXPECT_EQ(late.List().GetLineCount(), 0);
}

TEST(DemoControlsTest, TheJumpDialogShowsTheKeptTimeAndAppliesTheTypedOne)
{
    apptest::PrivateFolders folders;
    WrenAppBase app;
    app.mRegistryKey = "DemoJump";
    ASSERT_TRUE(app.SettingsWriteDirect("DemoJumpTime", "2:00"));
    app.mDemo.playing = true;
    app.mDemo.started = true;
    app.mDemo.length = 10000;
    std::string kept;
    ASSERT_TRUE(app.SettingsReadDirect("DemoJumpTime", kept, 1000));
    {
        DemoJumpDialog dialog(app, kept);
        EXPECT_EQ(dialog.Edit().mText, L"2:00");
        EXPECT_EQ(dialog.Edit().mAnchor, 0);
        EXPECT_EQ(dialog.Edit().mCursor, 4);
        // Cancel changes nothing; OK applies the field's text.
        dialog.Edit().SetText(L"1:30", true);
        dialog.ButtonReleased(Dialog::kNoButton);
        EXPECT_EQ(app.mJumpTarget, 0);
        dialog.ButtonReleased(Dialog::kYesButton);
        EXPECT_EQ(app.mJumpTarget, 900);
        EXPECT_EQ(dialog.GetResult(), Dialog::kYesButton);
    }
    ASSERT_TRUE(app.SettingsReadDirect("DemoJumpTime", kept, 1000));
    EXPECT_EQ(kept, "1:30");
    // Return in the field does what OK does.
    DemoJumpDialog again(app, kept);
    again.Edit().SetText(L"8", true);
    again.EditTextEntered(100, L"8");
    EXPECT_EQ(app.mJumpTarget, 10000 - 900);
}

} // namespace
