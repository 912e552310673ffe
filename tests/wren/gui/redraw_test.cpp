// Frames as the loop makes them: a screen whose picture stands still is neither drawn again nor
// presented at every step, and input, a push and an animation are still drawn at once. The whole
// loop runs (messages, updates, the screens' steps, drawing, presenting) on a clock of the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/app/app_test_support.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window.h"
#include "wren/app.h"
#include "wren/app_impl.h"
#include "wren/gui/basic_screen.h"
#include "wren/gui/screen_system.h"
#include "wren/skin_settings.h"
#include "wren/window_messages.h"

namespace {

namespace msg = ravel::wren::messages;

// Counts its steps.
class RedrawScreens : public ravel::wren::ScreenSystem {
public:
    using ScreenSystem::ScreenSystem;
    int steps = 0;

protected:
    void on_calculating() override { ++steps; }
};

// Counts the times its picture is drawn; `animated` makes every step change it.
class RedrawScreen : public ravel::wren::BasicScreen {
public:
    explicit RedrawScreen(RedrawScreens* screens) : BasicScreen(screens, "") { control().set_dimensions({640, 480}); }
    int draws = 0;
    bool animated = false;

protected:
    void on_screen_control_draw(Wren::Graphics&) override { ++draws; }
    bool step_changed_picture() const override { return animated; }
};

class RedrawApp : public ravel::wren::App {
public:
    std::unique_ptr<RedrawScreens> screens;
    int presents = 0;

    bool is_finished() override { return false; }
    ravel::wren::ScreenSystem* create_screen_system() override
    {
        screens = std::make_unique<RedrawScreens>(mWidgetManager.get());
        return screens.get();
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    void Redraw(const Wren::Rect* rect) override
    {
        ++presents;
        App::Redraw(rect);
    }
    ~RedrawApp() override
    {
        impl().root = nullptr;
        screens.reset();
    }
};

class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ravel::wren::set_screen_size(640, 480);
        window = platform::window::create_invisible();
        platform::window::set_user_data(window, &app);
        app.mMainWindow = window;
        app.impl().saved_window_proc = app.SetMainWindowProcedure(&ravel::wren::App::window_proc);
        app.impl().root = app.create_screen_system();
        app.impl().step_ms = 32;
        app.mFrameTime = 10;
        screen_image.Create(640, 480);
        app.mWidgetManager->SetScreenImage(&screen_image);
        screen = std::make_unique<RedrawScreen>(app.screens.get());
        app.screens->push_screen(screen.get());
        run_for(200); // the push and the first frames
    }
    void TearDown() override
    {
        screen.reset();
        app.mWidgetManager->SetScreenImage(nullptr);
        app.mMainWindow = nullptr;
        platform::window::destroy(window);
    }
    // The loop as the application runs it, for `ms` of the test's clock.
    void run_for(std::uint32_t ms)
    {
        const std::uint32_t end = clock.now() + ms;
        bool updated = false;
        for (int guard = 0; clock.now() < end && guard < 100000; ++guard)
            app.ProcessLoopStep(updated);
    }
    // The loop until the screens have taken `n` more steps, and then to the end of the update
    // in which the last of them ran (its drawing and presenting).
    void run_steps(int n)
    {
        const int end = app.screens->steps + n;
        bool updated = false;
        for (int guard = 0; app.screens->steps < end && guard < 100000; ++guard)
            app.ProcessLoopStep(updated);
        for (int guard = 0; app.mDrawDue && guard < 100; ++guard)
            app.ProcessLoopStep(updated);
    }
    struct Counts {
        int steps, draws, presents;
    };
    Counts counts() const { return {app.screens->steps, screen->draws, app.presents}; }

    apptest::FakeClock clock; // before the application: its timers read the loop's clock
    RedrawApp app;
    platform::window::Handle window = nullptr;
    Wren::MemoryImage screen_image;
    std::unique_ptr<RedrawScreen> screen;
};

TEST_F(RedrawTest, AStillScreenUnderARestingPointerIsDrawnAndPresentedOnlyByTheQuietRefresh)
{
    ASSERT_GE(screen->draws, 1); // the pushed screen was shown
    const Counts before = counts();
    // The pointer rests over the window: its hover comes again and again, and changes nothing.
    for (int i = 0; i < 20; ++i) {
        app.SendToWindow(window, msg::WM_MOUSEHOVER, 0, (20 << 16) | 10);
        run_for(100);
    }
    const Counts after = counts();
    const int steps = after.steps - before.steps;
    ASSERT_GE(steps, 50); // about 62 steps of 32 ms
    const int refreshes = steps / ravel::wren::ScreenSystem::kQuietRedrawSteps;
    EXPECT_GE(after.draws - before.draws, refreshes);
    EXPECT_LE(after.draws - before.draws, refreshes + 1);
    EXPECT_EQ(after.presents - before.presents, after.draws - before.draws);
}

TEST_F(RedrawTest, InputAPushAndAReportedChangeAreDrawnAtTheNextStep)
{
    RedrawScreen cover(app.screens.get());
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"pointer move", [&] { app.SendToWindow(window, msg::WM_MOUSEMOVE, 0, (20 << 16) | 10); }},
        {"key", [&] { app.SendToWindow(window, msg::WM_KEYDOWN, 'A', 0); }},
        {"modal push", [&] { app.screens->push_modal_screen(&cover); }},
        {"pop", [&] { app.screens->pop_screen(); }},
        {"reported change", [&] { app.screens->note_picture_change(); }},
    };
    for (const auto& c : cases) {
        run_for(100);
        const int draws = screen->draws;
        const int presents = app.presents;
        c.change();
        run_steps(1);
        EXPECT_EQ(screen->draws, draws + 1) << c.what;
        EXPECT_EQ(app.presents, presents + 1) << c.what;
    }
}

TEST_F(RedrawTest, AnAnimatedScreenIsDrawnAfterEveryStep)
{
    screen->animated = true;
    run_for(100);
    const Counts before = counts();
    run_for(1000);
    const Counts after = counts();
    EXPECT_GE(after.steps - before.steps, 25);
    EXPECT_NEAR(after.draws - before.draws, after.steps - before.steps, 1);
    EXPECT_EQ(after.presents - before.presents, after.draws - before.draws);
}

} // namespace
