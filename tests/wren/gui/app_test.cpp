// The adapter's application: the fixed-step tick on the framework's update time, the screens'
// input from the framework's dispatch, the window procedure in front of the framework's, and the
// start-up with its configuration files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_test_support.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"
#include "platform/window.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "wren/app.h"
#include "wren/app_options.h"
#include "wren/app_impl.h"
#include "wren/config_file.h"
#include "wren/control.h"
#include "wren/control_impl.h"
#include "wren/gui/screen_system.h"
#include "wren/main_window.h"
#include "wren/path_manager.h"
#include "wren/property_window.h"
#include "wren/resource_manager.h"
#include "wren/visual_editor_hooks.h"
#include "wren/window_messages.h"

namespace {

using namespace ravel::wren;
namespace msg = ravel::wren::messages;
namespace win = platform::window;

// Counts per second 1000: the counter reads milliseconds.
class ManualCounter : public TimerSource {
public:
    ManualCounter() { set_timer_source(this); }
    ~ManualCounter() override { set_timer_source(nullptr); }
    std::uint64_t now() override { return ms; }
    std::uint64_t frequency() override { return 1000; }
    std::uint64_t ms = 5000;
};

// Notes the steps (its per-step hook) and the messages that reach it.
class RecordingScreens : public ScreenSystem {
public:
    using ScreenSystem::ScreenSystem;
    int steps = 0;
    std::vector<std::uint32_t> messages;
    void note(std::uint32_t message) { messages.push_back(message); }

protected:
    void on_calculating() override { ++steps; }
};

// Takes every event so the test sees what reaches the screens.
class ScreenListener : public Control {
public:
    explicit ScreenListener(RecordingScreens& screens) : screens_(screens) {}
    EventResult accepts_event(events::Event& event) override
    {
        if (dynamic_cast<SelectPressEvent*>(&event) != nullptr)
            screens_.note(msg::WM_LBUTTONDOWN);
        else if (dynamic_cast<KeyPressEvent*>(&event) != nullptr)
            screens_.note(msg::WM_KEYDOWN);
        return EventResult(false);
    }

private:
    RecordingScreens& screens_;
};

class TestApp : public App {
public:
    bool finished = false;
    bool may_close = true;
    int close_questions = 0;
    std::unique_ptr<RecordingScreens> screens;

    bool is_finished() override { return finished; }
    ScreenSystem* create_screen_system() override
    {
        screens = std::make_unique<RecordingScreens>(mWidgetManager.get());
        return screens.get();
    }
    bool on_close_request() override
    {
        ++close_questions;
        return may_close;
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    ~TestApp() override
    {
        listener.reset();
        impl().root = nullptr;
        screens.reset();
    }
    std::unique_ptr<ScreenListener> listener;
};

// An application on an invisible window with its procedure installed, and a root listening at
// the top of the widget tree.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = win::create_invisible();
        win::set_user_data(window, &app);
        app.mMainWindow = window;
        app.impl().saved_window_proc = app.SetMainWindowProcedure(&App::window_proc);
        app.impl().root = app.create_screen_system();
        app.impl().step_ms = 33;
        app.listener = std::make_unique<ScreenListener>(*app.screens);
        app.mWidgetManager->AddChild(&app.listener->widget());
    }
    void TearDown() override
    {
        app.mWidgetManager->RemoveChild(&app.listener->widget());
        app.mMainWindow = nullptr;
        win::destroy(window);
    }
    std::intptr_t send(std::uint32_t message, std::uint32_t wparam = 0, std::int32_t lparam = 0)
    {
        return app.SendToWindow(window, message, wparam, lparam);
    }
    void tick_at(std::uint64_t ms) { app.impl().tick(ms); }
    // The framework's message phase: the queued window messages are dispatched.
    void dispatch() { app.ProcessQueuedMessages(false); }

    ManualCounter counter; // before the application: the inactivity timer reads it
    TestApp app;
    win::Handle window = nullptr;
};

TEST_F(AppTest, TheTickRunsWholeStepsAndAtMostFiveAfterAStall)
{
    const int& steps = app.screens->steps;
    tick_at(20); // 20 ms of a 33 ms step: nothing, and the time keeps counting from 0
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(app.impl().last_time, 0u);
    tick_at(35);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(app.impl().accumulator, 2u);

    tick_at(35 + 1000); // a one-second stall: five steps, the rest is dropped
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(app.impl().accumulator, 2u);
    tick_at(35 + 1000 + 31);
    EXPECT_EQ(steps, 7);
}

TEST_F(AppTest, AFinishedApplicationShutsDownAtTheNextTick)
{
    tick_at(1);
    EXPECT_FALSE(app.mShutdown);
    app.finished = true;
    tick_at(2);
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(AppTest, InputWaitsForTheNextStepAndOnlyInputIsQueued)
{
    send(msg::WM_LBUTTONDOWN, 0, 0);
    send(msg::WM_KEYDOWN, 'A', 0);
    send(msg::WM_TIMER, 0, 0);
    send(msg::WM_SIZE, 0, 0);
    // Nothing reaches the screens before the framework dispatches its queue.
    EXPECT_EQ(app.mMessageQueue.size(), 4u);
    EXPECT_TRUE(app.impl().queue.empty());
    dispatch();
    EXPECT_TRUE(app.screens->messages.empty());
    // The press comes with the point it was made at (the pointer's first position).
    ASSERT_EQ(app.impl().queue.size(), 3u);
    EXPECT_EQ(app.impl().queue.front().message, msg::WM_MOUSEMOVE);
    tick_at(33);
    EXPECT_EQ(app.screens->messages, (std::vector<std::uint32_t>{msg::WM_LBUTTONDOWN, msg::WM_KEYDOWN}));
    EXPECT_TRUE(app.impl().queue.empty());
}

TEST_F(AppTest, TheStepsFollowTheFrameworksUpdatesNotTheClock)
{
    app.mFrameTime = 10;
    const int& steps = app.screens->steps;
    for (int i = 0; i < 3; ++i)
        app.UpdateOnce();
    EXPECT_EQ(steps, 0);
    counter.ms += 100000; // real time passing does not step the screens
    app.UpdateOnce();     // 40 ms of updates: one 33 ms step
    EXPECT_EQ(steps, 1);
    for (int i = 0; i < 29; ++i)
        app.UpdateOnce();
    EXPECT_EQ(steps, 10); // 330 ms of updates: ten 33 ms steps
}

TEST_F(AppTest, TheScreensGetTheDispatchedInputAsWindowMessagesOnTheLogicalScreen)
{
    // The window shows the 800x600 screen at half size: the screens get the mapped points.
    app.mWidgetManager->mSrcRect = {0, 0, 400, 300};
    app.mWidgetManager->mDestRect = {0, 0, 800, 600};
    auto point = [](int x, int y) { return static_cast<std::int32_t>((y << 16) | x); };
    send(msg::WM_MOUSEMOVE, 0, point(10, 20));
    send(msg::WM_MOUSEMOVE, 0, point(10, 20)); // the same point: no second move
    send(msg::WM_RBUTTONDOWN, 0, point(10, 20));
    send(msg::WM_RBUTTONUP, 0, point(10, 20));
    send(msg::WM_LBUTTONDBLCLK, 0, point(11, 20));
    send(msg::WM_LBUTTONUP, 0, point(11, 20));
    send(msg::WM_MOUSEWHEEL, static_cast<std::uint32_t>(-240) << 16, 0);
    send(msg::WM_KEYDOWN, 'A', 0);
    send(msg::WM_KEYDOWN, 'A', 0); // held: the repeat bit
    send(msg::WM_CHAR, 'a', 0);
    send(msg::WM_KEYUP, 'A', 0);
    dispatch();
    std::vector<WindowMessage> queued(app.impl().queue.begin(), app.impl().queue.end());
    const std::vector<WindowMessage> expected = {
        {msg::WM_MOUSEMOVE, 0, point(20, 40)},
        {msg::WM_RBUTTONDOWN, 0, point(20, 40)},
        {msg::WM_RBUTTONUP, 0, point(20, 40)},
        {msg::WM_MOUSEMOVE, 0, point(22, 40)},
        {msg::WM_LBUTTONDBLCLK, 0, point(22, 40)},
        {msg::WM_LBUTTONUP, 0, point(22, 40)},
        {msg::WM_MOUSEWHEEL, static_cast<std::uint32_t>(-240) << 16, 0},
        {msg::WM_KEYDOWN, 'A', 0},
        {msg::WM_KEYDOWN, 'A', 1 << 30},
        {msg::WM_CHAR, 'a', 0},
        {msg::WM_KEYUP, 'A', 0},
    };
    ASSERT_EQ(queued.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(queued[i].message, expected[i].message) << i;
        EXPECT_EQ(queued[i].wparam, expected[i].wparam) << i;
        EXPECT_EQ(queued[i].lparam, expected[i].lparam) << i;
    }
    // The root takes them as they are: the point is not mapped a second time.
    tick_at(33);
    EXPECT_EQ(app.screens->mouse_position(), (ravel::math::Point2i{22, 40}));
}

TEST_F(AppTest, TheLoopHandsTheMainWindowsMessagesToTheInstalledProcedure)
{
    platform::events::post(window, msg::WM_KEYDOWN, 'A', 0);
    bool updated = false;
    app.mLoopPhase = 0;
    app.ProcessLoopStep(updated);
    ASSERT_EQ(app.impl().queue.size(), 1u);
    EXPECT_EQ(app.impl().queue.front().message, msg::WM_KEYDOWN);
}

TEST_F(AppTest, AHoverReachesTheScreensAtOnceAndAPressOnlyAtTheNextStep)
{
    struct Hovered : Control {
        int hovers = 0;
        std::shared_ptr<Control> tooltip() override
        {
            ++hovers;
            return {};
        }
    } hovered;
    hovered.set_dimensions({100, 100});
    app.mWidgetManager->AddChild(&hovered.widget());
    send(msg::WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(hovered.hovers, 1);
    EXPECT_TRUE(app.impl().queue.empty());
    send(msg::WM_LBUTTONDOWN, 0, 0);
    dispatch();
    EXPECT_TRUE(app.screens->messages.empty());
    tick_at(33);
    EXPECT_EQ(app.screens->messages, std::vector<std::uint32_t>{msg::WM_LBUTTONDOWN});
}

TEST_F(AppTest, ACloseWithoutWParamIsRefusedWhenTheApplicationSaysNo)
{
    app.may_close = false;
    EXPECT_EQ(send(msg::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(app.close_questions, 1);
    EXPECT_TRUE(app.mMessageQueue.empty()) << "a refused close must not reach the framework";

    send(msg::WM_CLOSE, 1, 0); // any other wParam is never asked about
    EXPECT_EQ(app.close_questions, 1);
    ASSERT_EQ(app.mMessageQueue.size(), 1u);
    EXPECT_EQ(app.mMessageQueue.back().mMessage, msg::WM_CLOSE);
}

TEST_F(AppTest, EditorHooksGetF9AndCtrlHAndCanKeepInputFromTheScreens)
{
    struct Hooks : AppEditorHooks {
        std::vector<std::string> seen;
        bool taking = false;
        bool takes_input() override { return taking; }
        void on_f9(App&) override { seen.push_back("F9"); }
        void on_ctrl_h(App&) override { seen.push_back("Ctrl+H"); }
    };
    auto owned = std::make_unique<Hooks>();
    Hooks& hooks = *owned;
    app.set_editor_hooks(std::move(owned));

    send(msg::WM_KEYDOWN, msg::KeyF9, 0);
    send(msg::WM_KEYDOWN, 'H', 0); // H alone
    send(msg::WM_KEYDOWN, msg::VK_CONTROL, 0);
    send(msg::WM_KEYDOWN, 'H', 0);
    send(msg::WM_KEYUP, msg::VK_CONTROL, 0);
    EXPECT_EQ(hooks.seen, (std::vector<std::string>{"F9", "Ctrl+H"}));
    dispatch();
    EXPECT_EQ(app.impl().queue.size(), 5u);

    hooks.taking = true;
    send(msg::WM_LBUTTONDOWN, 0, 0);
    dispatch();
    EXPECT_EQ(app.impl().queue.size(), 5u);
}

TEST_F(AppTest, TheEditorTakesCtrlHOnlyWhenTheSettingInstallsItAndF9OnlyWithDebugKeys)
{
    auto* hooks = dynamic_cast<VisualEditorHooks*>(&app.editor_hooks());
    ASSERT_NE(hooks, nullptr); // the application's own editor
    auto ctrl_h = [&] {
        send(msg::WM_KEYDOWN, msg::VK_CONTROL, 0);
        send(msg::WM_KEYDOWN, 'H', 0);
        send(msg::WM_KEYUP, msg::VK_CONTROL, 0);
    };
    hooks->start(app, false);
    ctrl_h();
    EXPECT_FALSE(visual_holders_active());

    hooks->start(app, true);
    ctrl_h();
    EXPECT_TRUE(visual_holders_active());
    EXPECT_TRUE(app.mWidgetManager->HasChild(&hooks->editor().manager().overlay()));
    dispatch();
    const std::size_t queued = app.impl().queue.size();
    send(msg::WM_LBUTTONDOWN, 0, 0); // the overlay's, not the screens'
    dispatch();
    EXPECT_EQ(app.impl().queue.size(), queued);
    ctrl_h();
    EXPECT_FALSE(visual_holders_active());

    property_window().set_loader(nullptr); // a fresh window: not loaded yet
    app.mDebugKeys = false;
    send(msg::WM_KEYDOWN, msg::KeyF9, 0);
    EXPECT_FALSE(property_window().load_attempted());
    app.mDebugKeys = true;
    send(msg::WM_KEYDOWN, msg::KeyF9, 0);
    EXPECT_TRUE(property_window().load_attempted()); // and nothing to show in this build
    EXPECT_FALSE(property_window().is_shown());
    hooks->stop(app);
    EXPECT_EQ(visual_holders_manager(), nullptr);
}

TEST_F(AppTest, WithoutAMainWindowTheWindowQueriesAnswerNone)
{
    const std::uint32_t pixel = 0xFF102030;
    app.mMainWindow = nullptr; // before the window exists, or after it is gone
    EXPECT_FALSE(main_window::client_size());
    EXPECT_FALSE(main_window::pointer_position());
    EXPECT_FALSE(main_window::set_icon(&pixel, 1, 1));
    EXPECT_FALSE(main_window::set_title(L"Gloam"));
    app.mMainWindow = window;
}

TEST(AppTimer, PausedTimersHoldAndRestartReadsTheGivenCount)
{
    ManualCounter counter;
    PreciseTimer timer;
    counter.ms += 40;
    EXPECT_EQ(timer.elapsed_ms(), 40u);
    timer.pause();
    counter.ms += 100;
    EXPECT_EQ(timer.elapsed(), 40u);
    timer.resume();
    counter.ms += 5;
    EXPECT_EQ(timer.elapsed(), 45u);
    timer.restart(7);
    counter.ms += 1;
    EXPECT_EQ(timer.elapsed(), 8u);
}

// A whole start-up: configuration files, the step, the window procedure, the root.
class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override { PathManager::reset_for_tests(); }
    void TearDown() override { PathManager::reset_for_tests(); }

    apptest::PrivateFolders folders;
    testsupport::TempDir data;
    testsupport::TempDir program;
    testsupport::ScopedEnv home{"XDG_DATA_HOME", data.str()};
};

TEST_F(AppStartTest, TheStepFollowsTheConfigurationAndTheUserFileExistsAfterTheFirstStart)
{
    const struct {
        const char* dt;
        std::uint64_t step;
    } cases[] = {
        {nullptr, 33}, // the default 0.032
        {"0.01", 10},  // the float nearest 0.01 is below it: 9.99... truncates to 9
        {"0.032", 33},
    };
    PathManager::set_postfix("GloamStart");
    const std::string user_file = PathManager::user_path("config/start_user.cfg.xml");
    for (const auto& c : cases) {
        std::filesystem::remove_all(program.path() / "config");
        std::filesystem::remove(user_file);
        if (c.dt != nullptr) {
            ConfigFile installed;
            installed.set_text("app/@dt", c.dt);
            std::filesystem::create_directories(program.path() / "config");
            ASSERT_TRUE(installed.save((program.path() / "config" / "start.cfg.xml").string()));
        }
        {
            TestApp app;
            app.set_config_name("start");
            app.impl().program_folder = program.str() + "/";
            app.impl().program_folder_known = true;
            app.Init();
            EXPECT_EQ(app.step_ms(), c.step) << (c.dt ? c.dt : "default");
            EXPECT_TRUE(std::filesystem::exists(user_file)) << "the user file is written at every start";
            ASSERT_NE(app.root(), nullptr);
            EXPECT_EQ(app.GetMainWindowProcedure(), &App::window_proc);
            EXPECT_NE(dynamic_cast<ResourceManager*>(app.mResourceManager.get()), nullptr);
            // The installation is only read: without a file the defaults stay in the program.
            EXPECT_EQ(std::filesystem::exists(program.path() / "config" / "start.cfg.xml"), c.dt != nullptr);
            std::filesystem::remove(user_file);
        }
        EXPECT_TRUE(std::filesystem::exists(user_file)) << "and again at exit";
    }
}

// A confirmed change is written at once, not only at exit: a kill later keeps it; the file keeps
// its last good copy beside it.
TEST_F(AppStartTest, SavedUserSettingsReachTheFileAtOnce)
{
    PathManager::set_postfix("GloamSettings");
    const std::string user_file = PathManager::user_path("config/settings_user.cfg.xml");
    TestApp app;
    app.set_config_name("settings");
    app.impl().program_folder = program.str() + "/";
    app.impl().program_folder_known = true;
    app.Init();
    user_config().set<int>("sound/@volume", 35);
    EXPECT_EQ(testsupport::read_file(user_file).find("35"), std::string::npos);
    ASSERT_TRUE(ravel::wren::save_user_settings());
    const std::string saved = testsupport::read_file(user_file);
    EXPECT_NE(saved.find("volume=\"35\""), std::string::npos) << saved;
    EXPECT_EQ(testsupport::read_file(user_file + ".bak"), saved);
}

} // namespace
