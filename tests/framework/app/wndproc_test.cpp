// The window procedure, the message queue and its dispatch; and a whole
// headless run: start-up, scripted input, a fixed number of updates, close.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "framework/app/app_base.h"
#include "framework/app/command_line.h"
#include "framework/app/input_target.h"
#include "framework/app/screen_saver_state.h"
#include "framework/widgets/button_widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"
#include "platform/window.h"

namespace {

using namespace Wren;
using namespace platform::events;
namespace win = platform::window;

// Writes down what the loop hands over, as short texts.
class Recorder : public InputTarget {
public:
    std::vector<std::string> log;
    bool ctrl = false, alt = false;
    void HandleMouseMove(int x, int y) override { log.push_back("move " + Xy(x, y)); }
    void HandleMouseDown(int x, int y, int c) override { log.push_back("down " + Xy(x, y) + " " + std::to_string(c)); }
    void HandleMouseUp(int x, int y, int c) override { log.push_back("up " + Xy(x, y) + " " + std::to_string(c)); }
    void HandleMouseWheel(int n) override { log.push_back("wheel " + std::to_string(n)); }
    void HandleKeyDown(int k) override { log.push_back("key " + std::to_string(k)); }
    void HandleKeyUp(int k) override { log.push_back("keyup " + std::to_string(k)); }
    void HandleCharacter(wchar_t c) override { log.push_back("char " + std::to_string(static_cast<int>(c))); }
    void HandleAppGainedFocus() override { log.push_back("gained"); }
    void HandleAppLostFocus() override { log.push_back("lost"); }
    bool IsKeyDown(int k) override { return (k == 17 && ctrl) || (k == 18 && alt); }
    bool UpdateStep() override
    {
        ++updates;
        return false;
    }
    int updates = 0;

    // The log without pointer moves (they come with every press).
    std::vector<std::string> Presses() const
    {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind("move", 0) != 0)
                out.push_back(e);
        return out;
    }

private:
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class TestApp : public WrenAppBase {
public:
    int closeRequests = 0;
    std::vector<bool> windowedRequests;
    std::vector<std::string> hooks;
    int closeAfterUpdates = -1;

    std::vector<std::string> buttons;
    void ButtonPressed(int id) override { buttons.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override { buttons.push_back("released " + std::to_string(id)); }
    void CloseRequestReceived() override { ++closeRequests; }
    void SetWindowed(bool windowed) override { windowedRequests.push_back(windowed); }
    void GotFocus() override { hooks.push_back("GotFocus"); }
    void LostFocus() override { hooks.push_back("LostFocus"); }
    bool HandleChangeDir(const std::string&) override { return true; }
    void UpdateOnce() override
    {
        WrenAppBase::UpdateOnce();
        if (mUpdateCount == closeAfterUpdates)
            push_window_change(mMainWindow, WindowChange::close);
    }
};

// An application bound to an invisible window, without the window system.
class WndProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detail::ResetScreenSaverState(); // a screen-saver close of an earlier test would swallow ours
        // The invisible window carries the application as its user data, which is how the static
        // WindowProc reaches this fixture's app. mLoopRunning is set by hand so the procedure
        // treats the app as running its loop.
        window = win::create_invisible();
        win::set_user_data(window, &app);
        app.mMainWindow = window;
        app.SetInputTarget(&target);
        app.mLoopRunning = true;
    }
    // mMainWindow is cleared before the window is destroyed, so the app is not left holding a
    // handle that is already destroyed.
    void TearDown() override
    {
        app.mMainWindow = nullptr;
        win::destroy(window);
    }
    std::intptr_t Send(std::uint32_t message, std::uint32_t wParam = 0, std::int32_t lParam = 0)
    {
        // Calls the static window procedure directly, as the window system would, and returns its
        // answer. Queuing or acting happens inside WindowProc, before any dispatch.
        return WrenAppBase::WindowProc(window, message, wParam, lParam);
    }
    void DispatchAll() { app.ProcessQueuedMessages(false); }
    // Lists only the message ids, in queue order, so a test can check what the procedure kept,
    // merged or refused.
    std::vector<std::uint32_t> Queued() const
    {
        std::vector<std::uint32_t> out;
        for (const auto& m : app.mMessageQueue)
            out.push_back(m.mMessage);
        return out;
    }

    TestApp app;
    Recorder target;
    win::Handle window = nullptr;
};

// Ten timer messages in a row leave one queued entry. The display change sent right after the
// colour change is dropped, while a later timer is queued again. Once WM_CLOSE is accepted, the
// key B and the button press are not queued.
TEST_F(WndProcTest, TimerMessagesCollapseAndNothingIsQueuedAfterAClose)
{
    for (int i = 0; i < 10; ++i)
        Send(WM_TIMER, 100);
    EXPECT_EQ(Queued(), std::vector<std::uint32_t>{WM_TIMER});

    Send(WM_KEYDOWN, 'A');
    Send(WM_SYSCOLORCHANGE);
    Send(WM_DISPLAYCHANGE); // one of the two is enough
    Send(WM_TIMER);
    // The close answers 0 and calls CloseRequestReceived straight away, before anything is
    // dispatched.
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_EQ(app.closeRequests, 1);
    Send(WM_KEYDOWN, 'B');
    Send(WM_LBUTTONDOWN, 0, make_point_lparam(1, 1));
    EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{WM_TIMER, WM_KEYDOWN, WM_SYSCOLORCHANGE, WM_TIMER, WM_CLOSE}));

    // The close, once dispatched, shuts the application down.
    EXPECT_FALSE(app.mShutdown);
    DispatchAll();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mDemoClosing);
    // Only key A reaches the target; it was queued before the close. Dispatching the close sets
    // both mShutdown and mDemoClosing.
    EXPECT_EQ(target.Presses(), std::vector<std::string>{"key 65"});
}

TEST_F(WndProcTest, PointerMessagesReachTheWidgetsWithClickCodes)
{
    // Each pointer message maps to a click code. Left is 1 and its double click 2. Right is -1 and
    // its double click -2. Middle is 3. Negative and large coordinates check that the packed
    // position is read back with its sign.
    const struct {
        std::uint32_t message;
        int x, y;
        const char* expected;
    } cases[] = {
        {WM_LBUTTONDOWN, 5, 6, "down 5,6 1"},
        {WM_LBUTTONDBLCLK, -3, 7, "down -3,7 2"},
        {WM_LBUTTONUP, 5, 6, "up 5,6 1"},
        {WM_RBUTTONDOWN, 0, -1, "down 0,-1 -1"},
        {WM_RBUTTONDBLCLK, 1, 1, "down 1,1 -2"},
        {WM_RBUTTONUP, 1, 1, "up 1,1 -1"},
        {WM_MBUTTONDOWN, 2, 30000, "down 2,30000 3"},
        {WM_MBUTTONUP, 2, 2, "up 2,2 3"},
    };
    for (const auto& c : cases)
        Send(c.message, 0, make_point_lparam(c.x, c.y));
    // The wheel delta travels in the high 16 bits of wParam. It arrives divided by 120: -120 gives
    // "wheel -1" and 240 gives "wheel 2".
    Send(WM_MOUSEWHEEL, static_cast<std::uint32_t>(static_cast<std::uint16_t>(-120)) << 16);
    Send(WM_MOUSEWHEEL, 240u << 16);
    DispatchAll();
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.expected);
    expected.push_back("wheel -1");
    expected.push_back("wheel 2");
    EXPECT_EQ(target.Presses(), expected);
    // Only the first entry is checked here; Presses drops the moves, so the move that opens the
    // log can only be seen in log itself.
    EXPECT_EQ(target.log.front(), "move 5,6"); // every pointer message moves the pointer first
    EXPECT_TRUE(app.mMouseInWindow);
}

TEST_F(WndProcTest, TheWidgetManagerGetsMappedPointerMessagesAndButtonsReportToTheApp)
{
    ASSERT_NE(app.mWidgetManager, nullptr);
    app.SetInputTarget(app.mWidgetManager.get());
    // The window shows the 640 x 480 screen at twice its size.
    app.mWidgetManager->SetDisplayRects(Rect(0, 0, 640, 480), Rect(0, 0, 1280, 960));
    ButtonWidget button(5, &app);
    button.Resize(10, 10, 50, 20);
    app.mWidgetManager->AddChild(&button);
    // Each click moves to the press point, presses, moves to the release point and releases, then
    // dispatches all four. This way the manager sees the pointer travel before each button change.
    auto click = [&](int downX, int downY, int upX, int upY) {
        Send(WM_MOUSEMOVE, 0, make_point_lparam(downX, downY));
        Send(WM_LBUTTONDOWN, 0, make_point_lparam(downX, downY));
        Send(WM_MOUSEMOVE, 0, make_point_lparam(upX, upY));
        Send(WM_LBUTTONUP, 0, make_point_lparam(upX, upY));
        DispatchAll();
    };
    click(40, 30, 42, 32);   // drawing point (20, 15): on the button
    // Pressed on the button at (20, 15) but released at (200, 200). This adds "pressed 5" with no
    // matching "released 5".
    click(40, 30, 400, 400); // released off the button: no click
    click(5, 5, 5, 5);       // drawing point (2, 2): beside it
    EXPECT_EQ(app.buttons, (std::vector<std::string>{"pressed 5", "released 5", "pressed 5"}));
    // No button is reported as still held, even after the release that landed off the button.
    EXPECT_EQ(app.mWidgetManager->GetHeldButtons(), 0);
    // The local button is taken out of the manager before it goes out of scope. The recorder is
    // restored as the input target for the tests that follow.
    app.mWidgetManager->RemoveChild(&button);
    app.SetInputTarget(&target);
}

// Each deferred delete is tied to the loop depth at the time of the request. Processing at depth 1
// deletes only the depth 1 widget, and the depth 0 one waits until processing runs at depth 0.
TEST_F(WndProcTest, DeferredDeletesDeleteTheDueWidgetsOnce)
{
    // Counted adds one to the counter it was given each time its destructor runs, so a double
    // delete would show as 2.
    struct Counted : Widget {
        int* deletions;
        explicit Counted(int* d) : deletions(d) {}
        ~Counted() override { ++*deletions; }
    };
    int inner = 0, outer = 0;
    // mLoopDepth is set by hand to stand for a nested loop; no real loop runs here.
    app.mLoopDepth = 0;
    app.DeferDelete(new Counted(&outer));
    app.mLoopDepth = 1;
    auto* twice = new Counted(&inner);
    app.DeferDelete(twice);
    app.DeferDelete(twice); // a second request must not delete it twice
    app.ProcessDeferredDeletes();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0) << "a widget queued by an outer loop waits for it";
    app.mLoopDepth = 0;
    app.ProcessDeferredDeletes();
    EXPECT_EQ(outer, 1);
    EXPECT_TRUE(app.mDeferredDeletes.empty());
}

TEST_F(WndProcTest, AltEnterTogglesTheScreenModeUnlessItWasImposed)
{
    // Alt+Enter requests SetWindowed(false) once. A plain Enter is not taken as the toggle and
    // goes to the target as key 13.
    Send(WM_SYSKEYDOWN, VK_RETURN);
    Send(WM_KEYDOWN, VK_RETURN);
    DispatchAll();
    EXPECT_EQ(app.windowedRequests, std::vector<bool>{false});
    EXPECT_EQ(target.Presses(), std::vector<std::string>{"key 13"}); // Enter alone goes to the widgets

    // With full screen imposed, Alt+Enter adds no further request, so the list keeps its single
    // entry.
    app.mForcedFullScreen = true;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    DispatchAll();
    EXPECT_EQ(app.windowedRequests.size(), 1u);
}

TEST_F(WndProcTest, AltF4ClosesAndOtherAltKeysAreSwallowed)
{
    // Each of these Alt messages answers 0 from the procedure and posts nothing, as pump collects
    // none.
    EXPECT_EQ(Send(WM_SYSCHAR, 13), 0); // Alt+Enter does not beep
    EXPECT_EQ(Send(WM_SYSCHAR, 'r'), 0);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X'), 0);
    std::vector<Message> posted;
    pump([&](const Message& m) { posted.push_back(m); });
    EXPECT_TRUE(posted.empty());

    // Alt+F4 posts exactly one WM_CLOSE, addressed to this fixture's window; pump hands it over
    // instead of the app queue.
    Send(WM_SYSKEYDOWN, VK_F4);
    pump([&](const Message& m) { posted.push_back(m); });
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_CLOSE);
    EXPECT_EQ(posted[0].window, window);
}

TEST_F(WndProcTest, MinimisingAndLosingFocusMuteAndRestoringUnmutes)
{
    // Minimising sets mMinimizePending during the call, and the focus loss clears mActive during
    // its call. mMinimized and the mute count change only on dispatch.
    app.mActive = true;
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_TRUE(app.mMinimizePending);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(app.mActive); // follows at once
    DispatchAll();
    EXPECT_TRUE(app.mMinimized);
    EXPECT_EQ(app.mAutoMuteCount, 2); // one from the size message, one from the focus loss
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(app.hooks, std::vector<std::string>{"LostFocus"});

    // Restoring and regaining focus each undo one mute, so the count goes from 2 back to 0.
    // GotFocus and the target's "gained" follow the earlier "lost".
    Send(WM_SIZE, SIZE_RESTORED);
    Send(WM_ACTIVATEAPP, 1);
    DispatchAll();
    EXPECT_FALSE(app.mMinimized);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"LostFocus", "GotFocus"}));
    EXPECT_EQ(target.Presses(), (std::vector<std::string>{"lost", "gained"}));
}

TEST_F(WndProcTest, CtrlAltDSwitchesTheDebugKeysOn)
{
    // Before the debug keys are on, F10 is an ordinary key: step mode stays 0 and the target logs
    // key 121.
    Send(WM_KEYDOWN, VK_F10);
    DispatchAll();
    EXPECT_EQ(app.mStepMode, 0);
    EXPECT_EQ(target.Presses(), std::vector<std::string>{"key 121"});

    // IsKeyDown on the recorder reports Control and Alt as held, so D during this window switches
    // the debug keys on.
    target.ctrl = target.alt = true;
    Send(WM_KEYDOWN, 'D');
    DispatchAll();
    EXPECT_TRUE(app.mDebugKeys);
    target.ctrl = target.alt = false;
    target.log.clear();
    // With debug keys on, F10 sets step mode 1 and is kept from the target. Q still passes
    // through, so the log holds only "key 81".
    Send(WM_KEYDOWN, VK_F10); // now one step, then hold; the widgets do not see it
    Send(WM_KEYDOWN, 'Q');
    DispatchAll();
    EXPECT_EQ(app.mStepMode, 1);
    EXPECT_EQ(target.Presses(), std::vector<std::string>{"key 81"});
}

TEST_F(WndProcTest, WithoutAReceiverTheIdleOneTakesInputAndAnswersTheTrackedModifiers)
{
    // Passing null installs a non-null idle target in its place. All input then goes there, and
    // none of it reaches the recorder.
    app.SetInputTarget(nullptr);
    ASSERT_NE(app.mInputTarget, nullptr);
    // Every kind of input is taken and goes nowhere.
    Send(WM_MOUSEMOVE, 0, make_point_lparam(5, 6));
    Send(WM_LBUTTONDOWN, 0, make_point_lparam(5, 6));
    Send(WM_LBUTTONUP, 0, make_point_lparam(5, 6));
    Send(WM_MOUSEWHEEL, 120u << 16);
    Send(WM_CHAR, 'a');
    Send(WM_SIZE, SIZE_MINIMIZED);
    Send(WM_SIZE, 0);
    Send(WM_SYSCOLORCHANGE);
    DispatchAll();
    EXPECT_TRUE(target.log.empty());

    // Control and Alt as the window procedure saw them still switch the debug keys on.
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_KEYDOWN, VK_MENU);
    Send(WM_KEYDOWN, 'D');
    DispatchAll();
    EXPECT_TRUE(app.mDebugKeys);
}

TEST_F(WndProcTest, PreviewCanSwallowAKeyAndModifiersAreTracked)
{
    // PreviewKeyDown receives each key-down during WindowProc together with the tracked Control
    // and Alt state. Returning true for Z drops that key.
    struct PreviewApp : TestApp {
        std::vector<std::string> seen;
        bool PreviewKeyDown(int key, bool ctrl, bool alt) override
        {
            seen.push_back(std::to_string(key) + (ctrl ? "c" : "") + (alt ? "a" : ""));
            return key == 'Z';
        }
    } preview;
    // The window's user data now points at preview, so WindowProc reaches it instead of app. Both
    // are put back at the end.
    win::set_user_data(window, &preview);
    preview.mMainWindow = window;
    WrenAppBase::WindowProc(window, WM_KEYDOWN, VK_CONTROL, 0);
    WrenAppBase::WindowProc(window, WM_KEYDOWN, 'Z', 0);
    WrenAppBase::WindowProc(window, WM_KEYUP, VK_CONTROL, 0);
    WrenAppBase::WindowProc(window, WM_KEYDOWN, 'Y', 0);
    // The Control press is already seen with ctrl set ("17c"). Z carries it too ("90c"). After the
    // Control key-up, Y arrives without it ("89").
    EXPECT_EQ(preview.seen, (std::vector<std::string>{"17c", "90c", "89"}));
    // The three queued messages are the Control down, the Control up and Y; the swallowed Z is not
    // among them.
    EXPECT_EQ(preview.mMessageQueue.size(), 3u); // the swallowed key is not queued
    preview.mMainWindow = nullptr;
    win::set_user_data(window, &app);
}

TEST_F(WndProcTest, InScreenSaverModeTheFourthPointerMoveCloses)
{
    // In screen saver mode, three moves and a repeat of the last position post nothing. The next
    // move to a new position posts WM_CLOSE.
    app.mScreenSaverMode = true;
    std::vector<Message> posted;
    for (int i = 1; i <= 3; ++i)
        Send(WM_MOUSEMOVE, 0, make_point_lparam(i * 10, i));
    pump([&](const Message& m) { posted.push_back(m); });
    EXPECT_TRUE(posted.empty());
    Send(WM_MOUSEMOVE, 0, make_point_lparam(3 * 10, 3)); // not a move
    pump([&](const Message& m) { posted.push_back(m); });
    EXPECT_TRUE(posted.empty());
    Send(WM_MOUSEMOVE, 0, make_point_lparam(99, 99));
    pump([&](const Message& m) { posted.push_back(m); });
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_CLOSE);
    app.mScreenSaverMode = false;
}

// Moves that come 500 ms after the monitor power command are not treated as input, but a key is.
// Moves after 1500 ms close the saver. Whatever the input, at most one WM_CLOSE is posted per
// case.
TEST_F(WndProcTest, InScreenSaverModeThePointerRightAfterMonitorPowerIsNoInputAndTheSaverClosesOnce)
{
    const struct {
        std::uint32_t movesAfterPowerMs; // pointer moves this long after the monitor power command
        bool keyAfterwards;
        std::size_t closes;
    } cases[] = {
        {500, false, 0}, // the monitor waking up moves the pointer: not the user
        {500, true, 1},  // a key always counts
        {1500, false, 1},
        {1500, true, 1}, // once closing, later input posts nothing more
    };
    for (const auto& c : cases) {
        // The screen-saver state is reset for each case; otherwise the closing state of one case
        // would carry into the next and hide its close.
        detail::ResetScreenSaverState();
        apptest::FakeClock clock;
        app.mScreenSaverMode = true;
        // The monitor power command starts the period in which pointer moves are not counted; the
        // fake clock then moves ahead by the case's delay.
        Send(WM_SYSCOMMAND, SC_MONITORPOWER);
        clock.advance(c.movesAfterPowerMs);
        for (int i = 1; i <= 6; ++i)
            Send(WM_MOUSEMOVE, 0, make_point_lparam(i * 10, i));
        if (c.keyAfterwards)
            Send(WM_KEYDOWN, 'A');
        std::size_t closes = 0;
        pump([&](const Message& m) { closes += m.message == WM_CLOSE ? 1 : 0; });
        EXPECT_EQ(closes, c.closes) << c.movesAfterPowerMs << (c.keyAfterwards ? " with a key" : "");
        app.mScreenSaverMode = false;
    }
}

// Losing the focus while an address is pending clears it at once. Otherwise timer ticks decide the
// outcome. Inactive at 8.5 s clears it and, with mQuitAfterUrl, shuts down. Still active at 12.5 s
// clears it without quitting. Shorter runs, or ticks 600 ms apart, leave it pending.
TEST_F(WndProcTest, AHandedOverAddressIsWatchedThroughFocusAndTimerTicks)
{
    const struct {
        bool active;
        std::uint32_t tickEvery; // ms between timer messages
        int ticks;
        bool pendingAfter;
        bool shutdownAfter;
    } cases[] = {
        {false, 100, 85, false, true},  // inactive 8 s after the hand-over: the browser took it
        {false, 100, 75, true, false},  // not yet 8 s
        {true, 100, 125, false, false}, // still active after 12 s: it failed (no quitting then)
        {true, 100, 115, true, false},  {false, 600, 20, true, false}, // ticks with gaps never make a 5 s run
    };
    // Losing the focus while an address is pending counts as success at once.
    app.mActive = true;
    app.mUrlPending = true;
    Send(WM_ACTIVATEAPP, 0);
    DispatchAll();
    EXPECT_FALSE(app.mUrlPending);

    // (Each application below takes the window for its lifetime.)
    for (const auto& c : cases) {
        // Each case gets a fresh fake clock and a fresh app, so timings and flags do not leak from
        // one case into the next.
        apptest::FakeClock clock;
        TestApp watched;
        win::set_user_data(window, &watched);
        watched.mMainWindow = window;
        watched.mLoopRunning = true;
        watched.mActive = c.active;
        watched.mUrlPending = true;
        watched.mQuitAfterUrl = true;
        watched.mPendingUrl = "https://example.test/";
        // The hand-over and the last timer tick both start at the case's first instant, so elapsed
        // time is counted only from the ticks below.
        watched.mUrlOpenTick = clock.now();
        watched.mLastTimerTick = clock.now();
        for (int i = 0; i < c.ticks; ++i) {
            clock.advance(c.tickEvery);
            // Every tick is both sent and dispatched before the clock moves on, so each tick is
            // handled at its own time.
            WrenAppBase::WindowProc(window, WM_TIMER, 100, 0);
            watched.ProcessQueuedMessages(false);
        }
        EXPECT_EQ(watched.mUrlPending, c.pendingAfter) << c.active << " " << c.ticks;
        EXPECT_EQ(watched.mShutdown.load(), c.shutdownAfter) << c.active << " " << c.ticks;
        watched.mMainWindow = nullptr;
    }
    win::set_user_data(window, &app);
}

TEST(HeadlessRunTest, StartUpScriptedInputFixedUpdatesAndClose)
{
    // Uses private folders and the "headless" command line. Init must succeed before the script is
    // pushed as window-system events. RunMainLoop then runs until the 12th update pushes a close.
    apptest::PrivateFolders folders;
    SetProcessCommandLine("headless");
    Recorder target;
    TestApp app;
    app.mProductName = "HeadlessRun";
    app.SetInputTarget(&target);
    // UpdateOnce pushes the close once mUpdateCount equals 12. Both counters must then read
    // exactly 12, with no update after the close.
    app.closeAfterUpdates = 12;
    app.Init();
    ASSERT_TRUE(app.mInitialized);

    // The script: what the window system would deliver.
    const win::Handle w = app.mMainWindow;
    push_window_change(w, WindowChange::focus_gained);
    push_pointer_motion(w, 100, 50);
    push_button(w, Button::left, true, 1, 100, 50);
    push_button(w, Button::left, false, 1, 100, 50);
    // This second press carries a click count of 2 and is logged as a double click ("down 100,50
    // 2"). Its release is still logged with code 1.
    push_button(w, Button::left, true, 2, 100, 50);
    push_button(w, Button::left, false, 2, 100, 50);
    push_button(w, Button::right, true, 1, 7, 8);
    push_button(w, Button::right, false, 1, 7, 8);
    push_wheel(w, -1);
    push_key(w, 'A', true);
    push_text(w, "a");
    push_key(w, 'A', false);

    app.RunMainLoop();

    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.mUpdateCount, 12);
    EXPECT_EQ(target.updates, 12);
    // After the run the window is no longer shown, and mActive stays true from the focus gained at
    // the start.
    EXPECT_TRUE(win::is_shown(app.mMainWindow) == false); // hidden by the shut-down
    EXPECT_TRUE(app.mActive);
    const std::vector<std::string> expected = {"gained",      "down 100,50 1", "up 100,50 1", "down 100,50 2",
                                               "up 100,50 1", "down 7,8 -1",   "up 7,8 -1",   "wheel -1",
                                               "key 65",      "char 97",       "keyup 65"};
    std::vector<std::string> presses;
    for (const auto& e : target.Presses())
        if (e != "lost") // the pointer is not over a window of the dummy display
            presses.push_back(e);
    EXPECT_EQ(presses, expected);
    const auto gained = std::find(target.log.begin(), target.log.end(), "gained");
    ASSERT_NE(gained, target.log.end());
    ASSERT_NE(gained + 1, target.log.end());
    // The pointer motion right after the focus gain reaches the target as a move before any press.
    EXPECT_EQ(*(gained + 1), "move 100,50");
    // The command line is reset so later tests in the process do not run as headless.
    SetProcessCommandLine("");
}

} // namespace
