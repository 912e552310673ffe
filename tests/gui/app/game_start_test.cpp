// The game started on its generated data, headless: logo, loading bar, main menu, and the ways
// the program ends. Each run works on a private copy of the data, with private save, settings and
// lock folders and the loop's clock moved by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/text_conversion.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/display/dd_interface.h"
#include "gui/app/game_app.h"
#include "gui/screens/level_loading_screen.h"
#include "gui/screens/logo_loading_screens.h"
#include "gui/app/screen_system.h"
#include "gui/support/started_game.h"
#include "logic/game_seed.h"
#include "platform/events.h"
#include "platform/window.h"
#include "wren/config_file.h"
#include "wren/gui/logo_fader.h"
#include "wren/resource_manager.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;
namespace fs = std::filesystem;

TEST_F(GameStartTest, LogoThenTheLoadingBarThenTheMainMenuThenQuit)
{
    auto game = start();
    game->apply_window_identity(); // the skin's title on the window
    EXPECT_FALSE(game->mTitle.empty());
    EXPECT_EQ(platform::window::title(game->mMainWindow), ravel::narrow(game->mTitle));
    std::vector<std::string> tops;
    int menu_stack = 0;
    bool widths_checked = false;
    int last_width = 0;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        const std::string kind = top_kind(screens);
        if (tops.empty() || tops.back() != kind)
            tops.push_back(kind);
        if (auto* loading = dynamic_cast<gui::LoadingScreen*>(screens.top_screen())) {
            // The bar is the share loaded of its full width, growing, full once all is loaded.
            const ravel::wren::ResourceManager& r = g.resources();
            const int width = loading->progress_width();
            EXPECT_GE(width, last_width);
            last_width = width;
            if (!loading->done() && r.total_count() > 0) {
                EXPECT_EQ(width, loading->full_progress_width() * static_cast<int>(r.loaded_count()) /
                                     static_cast<int>(r.total_count()));
                EXPECT_LT(width, loading->full_progress_width());
            } else if (loading->done()) {
                EXPECT_EQ(width, loading->full_progress_width());
                EXPECT_GT(width, 0);
                widths_checked = true;
            }
        }
        if (kind == "menu") {
            menu_stack = static_cast<int>(screens.stack_size());
            g.quit();
        }
    };
    game->RunMainLoop();
    EXPECT_TRUE(game->mShutdown);
    // "none" only before the first screen arrives.
    std::vector<std::string> shown(tops.begin() + (tops.front() == "none" ? 1 : 0), tops.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"logo", "loading", "menu"}));
    EXPECT_EQ(menu_stack, 1) << "logo and loading screens left the stack before the menu";
    EXPECT_TRUE(widths_checked);
    EXPECT_GT(game->resources().total_count(), 1u);
}

// A scripted player's turn comes once the game has read what the last turn sent, however the loop
// spreads its updates over frames: each turn finds the pointer where the turn before moved it.
// The loop is made to owe updates at every pace: the clock runs three times as fast as the sleeps
// ask, as on a machine whose frames come late.
TEST_F(GameStartTest, AScriptsTurnFindsTheInputOfItsLastTurnRead)
{
    clock.sleepFactor = 3;
    auto game = start();
    int turns = 0;
    int updates_at_first = -1;
    ravel::math::Point2i sent{-1, -1};
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (top_kind(screens) != "menu")
            return;
        if (sent.x >= 0)
            EXPECT_EQ(screens.mouse_position(), sent) << "turn " << turns << " came before the game read the last";
        if (updates_at_first < 0)
            updates_at_first = g.updates;
        if (++turns > 300) {
            g.quit();
            return;
        }
        sent = {100 + turns % 500, 200 + turns % 300};
        platform::events::push_pointer_motion(g.mMainWindow, sent.x, sent.y);
    };
    game->RunMainLoop();
    EXPECT_GT(turns, 300);
    // The loop ran updates between the turns that the script did not see: the case above was met.
    EXPECT_GT(game->updates - updates_at_first, turns);
}

TEST_F(GameStartTest, AnEmptyStackWithNoRequestEndsTheProgram)
{
    auto game = start();
    int popped_at = -1;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (popped_at < 0 && top_kind(screens) == "menu") {
            screens.pop_screen();
            EXPECT_FALSE(g.is_finished()) << "a queued request keeps it running";
            popped_at = g.updates;
        }
    };
    game->RunMainLoop();
    ASSERT_GE(popped_at, 0);
    EXPECT_TRUE(game->game_root()->empty());
    EXPECT_TRUE(game->is_finished());
    // The pop is applied by the next step; the step after the empty stack is the last.
    EXPECT_LE(game->updates - popped_at, 8);
}

TEST_F(GameStartTest, QuittingWhileALevelLoadsStopsItsWorkerBeforeTheLoopEnds)
{
    auto game = start();
    game->update_limit = 20000; // the loading worker is slow on a loaded machine
    gui::GameScreen* screen = nullptr;
    bool quit_mid_load = false;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (screen == nullptr) {
            logic::seed_games(1);
            screen = push_level_from_menu(screens, gui::LevelInfo(core::LevelID(0, 0, 2), "Data/Logic/Levels/study"));
            return;
        }
        auto* loading = dynamic_cast<gui::LevelLoadingScreen*>(screens.top_screen());
        if (loading == nullptr || quit_mid_load)
            return;
        const std::size_t total = screen->desktop().renderers().size();
        ASSERT_LT(loading->done_count(), total) << "the level loaded before the test could quit";
        g.quit();
        quit_mid_load = true;
        // The worker has ended: it asks for no more renderers.
        EXPECT_TRUE(loading->stop_requested());
        const std::uint32_t done = loading->done_count();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(loading->done_count(), done);
        EXPECT_LT(done, total);
    };
    game->RunMainLoop();
    logic::unseed_games();
    EXPECT_TRUE(quit_mid_load);
    EXPECT_TRUE(game->mShutdown);
}

TEST_F(GameStartTest, ClosingTheWindowDuringLoadingClosesAtOnce)
{
    auto game = start();
    int closed_at = -1;
    bool menu_seen = false;
    game->after_update = [&](WatchedGame& g) {
        const std::string kind = top_kind(*g.game_root());
        menu_seen = menu_seen || kind == "menu";
        if (closed_at < 0 && kind == "loading") {
            platform::events::push_window_change(g.mMainWindow, platform::events::WindowChange::close);
            closed_at = g.updates;
        }
    };
    game->RunMainLoop();
    ASSERT_GE(closed_at, 0);
    EXPECT_TRUE(game->mShutdown);
    EXPECT_LE(game->updates - closed_at, 1) << "no confirmation is asked for while loading";
    EXPECT_FALSE(menu_seen);
}

TEST_F(GameStartTest, SkippingTheLogoShowsTheLoadingScreenAtTheFirstFrame)
{
    const struct {
        bool skip;
        int logo_updates_at_most; // updates with the logo on top
        int logo_updates_at_least;
    } cases[] = {
        {false, 5000, 100}, // until the player's key
        {true, 4, 1},       // one step of the screens (33 ms): at most four updates of 10 ms
    };
    for (const auto& c : cases) {
        auto game = start([&] {
            ravel::wren::app_config().set<bool>("debug/@skip_logo", c.skip);
            ravel::wren::app_config().changed();
        });
        game->skip_logos_by_key = false;
        game->script_turns = false; // the logo's updates are counted
        int logo_updates = 0;
        game->after_update = [&](WatchedGame& g) {
            ravel::screens::Screen* top = g.game_root()->top_screen();
            if (auto* logo = dynamic_cast<ravel::wren::LogoFaderScreen*>(top)) {
                ++logo_updates;
                if (logo_updates == 100) { // it is fading its pictures: now the player skips it
                    EXPECT_NE(logo->stage(), 0);
                    platform::events::push_key(g.mMainWindow, ' ', true);
                }
            }
            if (top_kind(*g.game_root()) == "menu")
                g.quit();
        };
        game->RunMainLoop();
        EXPECT_LE(logo_updates, c.logo_updates_at_most) << "skip " << c.skip;
        EXPECT_GE(logo_updates, c.logo_updates_at_least) << "skip " << c.skip;
        std::vector<std::string> drawn = game->drawn;
        if (!drawn.empty() && drawn.front() == "none")
            drawn.erase(drawn.begin());
        ASSERT_FALSE(drawn.empty());
        if (c.skip) {
            // The logo is on top for one step at most; a loaded machine may run that step's
            // updates without drawing, so the first frame shows the logo or already the loading bar.
            EXPECT_TRUE(drawn.front() == "logo" || drawn.front() == "loading") << drawn.front();
        } else {
            EXPECT_EQ(drawn.front(), "logo");
        }
        game.reset();
        gui::delete_logo_screen();
    }
}

// The first frame waits for the first logo's picture alone: the 3-D capability test, the object
// catalogue and the other logos' pictures come after it, while the first logo fades in.
TEST_F(GameStartTest, TheFirstLogoFrameComesBeforeTheCatalogueAndTheOtherLogos)
{
    auto game = start();
    game->skip_logos_by_key = false;
    const auto objects = [](WatchedGame& g) {
        return g.game_root()->session_controller()->session().objs_data_reader().data()->objs.size();
    };
    const auto logo = [](WatchedGame& g) {
        return dynamic_cast<ravel::wren::LogoFaderScreen*>(g.game_root()->top_screen());
    };
    bool armed = false, first_frame_seen = false, tested_at_first_frame = true, tested_after = false;
    std::size_t objects_at_first_frame = 0, logos_at_first_frame = 0, objects_after = 0, logos_after = 0;
    game->after_update = [&](WatchedGame& g) {
        if (logo(g) == nullptr)
            return;
        if (!armed) {
            armed = true;
            g.after_next_draw = [&](WatchedGame& drawn) {
                first_frame_seen = logo(drawn) != nullptr;
                objects_at_first_frame = objects(drawn);
                logos_at_first_frame = logo(drawn)->logos_left();
                tested_at_first_frame = drawn.mDisplay->mTester != nullptr;
            };
        } else if (first_frame_seen && logo(g)->logos_left() == 3 && objects(g) > 0) {
            objects_after = objects(g);
            tested_after = g.mDisplay->mTester != nullptr;
            logos_after = logo(g)->logos_left();
            g.quit();
        }
    };
    game->RunMainLoop();
    ASSERT_TRUE(first_frame_seen) << "the first frame after the logo screen came showed another screen";
    EXPECT_EQ(objects_at_first_frame, 0u);
    EXPECT_EQ(logos_at_first_frame, 1u);
    EXPECT_GT(objects_after, 0u) << "the catalogue was not read after the first frame";
    EXPECT_EQ(logos_after, 3u);
    EXPECT_FALSE(tested_at_first_frame) << "the 3-D capability test ran before the first frame";
    EXPECT_TRUE(tested_after) << "the 3-D capability test did not run after the first frame";
    game.reset();
    gui::delete_logo_screen();
}

// The game, counting the main windows it makes.
class WindowCountingGame : public WatchedGame {
public:
    int windows_made = 0;
    void CreateMainWindow() override
    {
        ++windows_made;
        WatchedGame::CreateMainWindow();
    }
};

// A new user's start with full screen on or off in the installation's settings.
class StoredScreenModeStart : public GameStartTest, public ::testing::WithParamInterface<bool> {};

// The main window is made once, in the mode the settings hold, and kept through the first frames
// and the capability test after them: a window made in the other mode and replaced at once cost a
// start a second window (and the OpenGL library loaded for each) before its first picture.
TEST_P(StoredScreenModeStart, TheMainWindowIsMadeOnceInTheStoredMode)
{
    const bool full_screen = GetParam();
    installed_screen_mode(full_screen);
    auto game = start_game<WindowCountingGame>();
    EXPECT_EQ(game->windows_made, 1);
    EXPECT_EQ(game->mWindowedNow, !full_screen);
    int frames_after_test = 0;
    game->after_update = [&](WatchedGame& g) {
        if (g.mDisplay->mDefer3DTest || !g.mDisplay->mInitialised)
            return;
        g.after_next_draw = [&](WatchedGame&) { ++frames_after_test; };
        if (frames_after_test >= 2)
            g.quit();
    };
    game->RunMainLoop();
    EXPECT_GE(frames_after_test, 2);
    EXPECT_EQ(game->windows_made, 1);
    EXPECT_EQ(game->mWindowedNow, !full_screen);
    game.reset();
    gui::delete_logo_screen();
}

INSTANTIATE_TEST_SUITE_P(FullScreenOrWindowed, StoredScreenModeStart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FullScreen" : "Windowed";
                         });

TEST_F(GameStartTest, WithoutAutomaticClosingAClickOnContinueOpensTheMenu)
{
    auto game = start([] {
        ravel::wren::app_config().set<bool>("loading_screen/@close_auto", false);
        ravel::wren::app_config().changed();
    });
    int waited = 0;
    bool clicked = false;
    bool menu_seen = false;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        auto* loading = dynamic_cast<gui::LoadingScreen*>(screens.top_screen());
        if (loading != nullptr && loading->continue_shown() && !clicked && ++waited == 50) {
            // Done long ago and still waiting: the player clicks the button, through the window.
            const ravel::math::Point2i p = loading->continue_centre();
            platform::events::push_pointer_motion(g.mMainWindow, p.x, p.y);
            platform::events::push_button(g.mMainWindow, platform::events::Button::left, true, 1, p.x, p.y);
            platform::events::push_button(g.mMainWindow, platform::events::Button::left, false, 1, p.x, p.y);
            clicked = true;
        }
        if (top_kind(screens) == "menu") {
            menu_seen = true;
            g.quit();
        }
    };
    game->RunMainLoop();
    EXPECT_EQ(waited, 50);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(menu_seen);
    ravel::wren::app_config().set<bool>("loading_screen/@close_auto", true);
    ravel::wren::app_config().changed();
}

TEST_F(GameStartTest, AGroupAlreadyLoadedFillsTheBarAtTheFirstFrame)
{
    auto game = start();
    gui::LoadingScreen* again = nullptr;
    int frames_loading = 0;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        const std::string kind = top_kind(screens);
        if (again == nullptr && kind == "menu") {
            again = screens.session_controller()->loading_screen("menu/loading", 0);
            screens.push_screen(again);
            return;
        }
        if (again != nullptr && screens.top_screen() == again) {
            ++frames_loading;
            EXPECT_TRUE(again->done()) << "frame " << frames_loading;
            EXPECT_EQ(again->progress_width(), again->full_progress_width());
        }
        if (again != nullptr && frames_loading > 0 && screens.top_screen() != again)
            g.quit();
    };
    game->RunMainLoop();
    EXPECT_GE(frames_loading, 1);
}

} // namespace
