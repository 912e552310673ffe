// A demo of the adapter's application: a recorded run plays back with the same events reaching the
// screens at the same steps, and the user's own input during the playback reaches none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/app/app_test_support.h"
#include "framework/app/command_line.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"
#include "platform/thread.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "wren/app.h"
#include "wren/app_impl.h"
#include "wren/control.h"
#include "wren/control_impl.h"
#include "wren/events.h"
#include "wren/gui/screen_system.h"
#include "wren/path_manager.h"

namespace {

using namespace ravel::wren;
using namespace platform::events;
namespace win = platform::window;

// Notes every event that reaches the screens, with the framework's update and the screens' step.
class Screens : public ScreenSystem {
public:
    using ScreenSystem::ScreenSystem;
    const Wren::WrenAppBase* app = nullptr;
    int steps = 0;
    std::vector<std::string> log;
    void note(const events::Event& event)
    {
        const ravel::math::Point2i p = mouse_position();
        std::string line = std::to_string(app->mUpdateCount) + "/" + std::to_string(steps) + " " +
                           typeid(event).name() + " " + std::to_string(p.x) + "," + std::to_string(p.y);
        if (const auto* key = dynamic_cast<const KeyEvent*>(&event))
            line += " key " + std::to_string(key->key());
        if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event))
            line += " wheel " + std::to_string(wheel->delta());
        if (const auto* c = dynamic_cast<const CharEvent*>(&event))
            line += " char " + std::to_string(c->character());
        log.push_back(line);
    }

protected:
    void on_calculating() override { ++steps; }
};

class Listener : public Control {
public:
    explicit Listener(Screens& screens) : screens_(screens) { set_dimensions({800, 600}); }
    EventResult accepts_event(events::Event& event) override
    {
        screens_.note(event);
        return EventResult(false);
    }

private:
    Screens& screens_;
};

class DemoApp : public App {
public:
    bool scripted = false; // the recording's input; the playback gets stray input instead
    std::unique_ptr<Screens> screens;
    std::unique_ptr<Listener> listener;

    bool is_finished() override { return false; }
    ScreenSystem* create_screen_system() override
    {
        screens = std::make_unique<Screens>(mWidgetManager.get());
        screens->app = this;
        listener = std::make_unique<Listener>(*screens);
        mWidgetManager->AddChild(&listener->widget());
        return screens.get();
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    void UpdateOnce() override
    {
        App::UpdateOnce();
        const win::Handle w = mMainWindow;
        switch (mUpdateCount) {
        case 3:
            if (scripted) {
                push_window_change(w, WindowChange::focus_gained);
                push_pointer_motion(w, 100, 50);
                push_button(w, Button::left, true, 1, 100, 50);
                push_button(w, Button::left, false, 1, 100, 50);
            }
            break;
        case 7:
            if (scripted) {
                push_pointer_motion(w, 300, 20);
                push_button(w, Button::right, true, 2, 300, 20);
                push_button(w, Button::right, false, 2, 300, 20);
                push_wheel(w, -1);
            } else {
                // The user's own input during the playback.
                push_pointer_motion(w, 5, 5);
                push_button(w, Button::left, true, 1, 5, 5);
                push_key(w, 'Q', true);
            }
            break;
        case 10:
            // Loading ends by here in the recording; the playback takes it at the same update.
            while (!mLoadingThreadDone)
                platform::thread::sleep_ms(1);
            break;
        case 30:
            if (scripted) {
                push_key(w, 'A', true);
                push_text(w, "a");
                push_key(w, 'A', false);
            }
            break;
        case 45:
            if (scripted)
                push_window_change(w, WindowChange::close);
            break;
        default: break;
        }
    }
    ~DemoApp() override
    {
        if (listener)
            mWidgetManager->RemoveChild(&listener->widget());
        listener.reset();
        impl().root = nullptr;
        screens.reset();
    }
};

class AppDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PathManager::reset_for_tests();
        PathManager::set_postfix("GloamDemo");
    }
    void TearDown() override
    {
        Wren::SetProcessCommandLine("");
        PathManager::reset_for_tests();
    }
    // One run with the command line, until the window closes (or the demo ends).
    std::vector<std::string> run(const std::string& command_line, bool scripted, std::uint32_t* seed)
    {
        Wren::SetProcessCommandLine(command_line);
        DemoApp app;
        app.scripted = scripted;
        app.impl().program_folder = program.str() + "/";
        app.impl().program_folder_known = true;
        app.Init();
        app.RunMainLoop();
        EXPECT_TRUE(app.mShutdown);
        *seed = app.mRandomSeed;
        return app.screens->log;
    }

    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    testsupport::TempDir data;
    testsupport::TempDir program;
    testsupport::ScopedEnv home{"XDG_DATA_HOME", data.str()};
};

TEST_F(AppDemoTest, ARecordedRunGivesTheScreensTheSameEventsAtTheSameSteps)
{
    const std::string demo = (data.path() / "adapter.dmo").string();
    std::uint32_t recorded_seed = 0;
    const std::vector<std::string> recorded = run("run -record -demofile=" + demo, true, &recorded_seed);
    ASSERT_TRUE(std::filesystem::exists(demo));
    // Every kind of input reached the screens in the recording.
    const auto has = [&](const std::string& part, const std::string& rest) {
        for (const std::string& line : recorded)
            if (line.find(part) != std::string::npos && line.find(rest) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("SelectPressEvent", " 100,50"));
    EXPECT_TRUE(has("ContextOpenEvent", " 300,20"));
    EXPECT_TRUE(has("WheelEvent", "wheel -120"));
    EXPECT_TRUE(has("KeyPressEvent", "key 65"));
    EXPECT_TRUE(has("CharEvent", "char 97"));
    for (const std::string& line : recorded)
        EXPECT_EQ(line.find(" 5,5"), std::string::npos) << line;

    clock.advance(54321); // another start: the seed and the timing come from the demo
    std::uint32_t played_seed = 0;
    const std::vector<std::string> played = run("run -play -demofile=" + demo, false, &played_seed);
    EXPECT_EQ(played_seed, recorded_seed);
    EXPECT_EQ(played, recorded); // and none of the user's own input reached the screens
}

} // namespace
