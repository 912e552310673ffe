// A level of the game's data played on the running game as a player plays it: with a player
// logged in, the game screen of a by-title level is pushed over the main menu, the loading screen
// runs first, a click on bare scenery raises the error meter, and a click on each task object
// (sent through the window's event queue, so it passes the window procedure, the widget manager
// and the screens) finds them all; the level-complete dialog comes on top and the players are
// saved. Screenshots of the loading screen, the level in play and the dialog go to "screenshots/"
// beside the tests (run under Xvfb with SDL_VIDEODRIVER=x11 to see them on a real display).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/game_screen.h"
#include "gui/view/interface.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/level_loading_screen.h"
#include "gui/support/started_game.h"
#include "logic/game.h"
#include "logic/game_seed.h"
#include "logic/mission.h"
#include "gui/support/scripted_play.h"
#include "wren/static_controls.h"

namespace {

using namespace gametest;
using scripted::next_click;
using scripted::over_panel;
using scripted::scenery_point;

namespace logic = ravel::gloam::logic;

class LevelEndToEnd : public GameStartTest {
protected:
    void TearDown() override
    {
        logic::unseed_games();
        GameStartTest::TearDown();
    }
};

TEST_F(LevelEndToEnd, AByTitleLevelIsWonByClicksThroughTheWindowAndEndsOnTheLevelCompleteDialog)
{
    auto game = start();
    game->update_limit = 20000; // the loading worker is slow on a loaded machine
    enum Step { menu, loading, playing, bare_click, bare_checked, finding, complete, done };
    Step step = menu;
    int wait = 0;
    int clicks = 0;
    int polls = 0;
    bool saw_loading = false;
    float error_after_bare_click = 0.0f;
    gui::GameScreen* screen = nullptr;
    fs::path profiles_file;
    fs::file_time_type saved_before = fs::file_time_type::min();
    game->after_update = [&](WatchedGame& g) {
        if (shot_pending)
            return;
        if (wait > 0) {
            --wait;
            return;
        }
        gui::ScreenSystem& screens = *g.game_root();
        switch (step) {
        case menu: { // The player is in the main menu: the campaign starts a level of the data.
            logic::seed_games(1);
            screen = push_level_from_menu(screens, gui::LevelInfo(core::LevelID(0, 0, 2), "Data/Logic/Levels/study"));
            if (screen == nullptr)
                break;
            profiles_file = system_path(g.profiles().file_name());
            std::error_code ec;
            if (fs::exists(profiles_file, ec))
                saved_before = fs::last_write_time(profiles_file, ec);
            step = loading;
            break;
        }
        case loading: { // its picture once the bar has moved
            auto* loading_screen = dynamic_cast<gui::LevelLoadingScreen*>(screens.top_screen());
            saw_loading = saw_loading || loading_screen != nullptr;
            if (loading_screen != nullptr && loading_screen->progress().dimensions().width > 0) {
                screenshot(g, "level_loading_screen");
                step = playing;
            } else if (level_in_play(screens, screen)) {
                ADD_FAILURE() << "the level loaded before its loading screen could be seen moving";
                step = playing;
            }
            break;
        }
        case playing:
            if (level_in_play(screens, screen)) {
                // The objects are hit-tested once they have been drawn: the screenshot holds the
                // next step until a frame of the level is drawn.
                screenshot(g, "level_in_play");
                step = bare_click;
            }
            break;
        case bare_click: {
            logic::Game& level = screen->desktop().game();
            const auto bare = scenery_point(level, "scene_study", over_panel(*screen));
            // The hit index follows the drawn view: on a slow machine the level's objects may not
            // be in it yet, and the scene alone is found nowhere clear of them until they are. A
            // level without bare scenery stays here until the run's update limit fails it.
            if (!bare)
                break;
            EXPECT_EQ(level.error(), 0.0f);
            g.click_at(static_cast<int>(bare->x), static_cast<int>(bare->y));
            step = bare_checked;
            wait = 1;
            break;
        }
        case bare_checked: // the click reaches the game within a few updates
            error_after_bare_click = screen->desktop().game().error();
            if (error_after_bare_click > 0.0f || ++polls > 30)
                step = finding;
            break;
        case finding: {
            if (dynamic_cast<gui::LevelCompleteScreen*>(screens.top_screen()) != nullptr) {
                step = complete;
                break;
            }
            if (const auto p = next_click(screen->desktop().game(), over_panel(*screen))) {
                g.click_at(static_cast<int>(p->x), static_cast<int>(p->y));
                ++clicks;
                wait = 2;
            }
            break;
        }
        case complete: { // once the dialog's transition has ended
            auto* dialog = dynamic_cast<gui::LevelCompleteScreen*>(screens.top_screen());
            if (dialog != nullptr && dialog->push_effect() == nullptr && screens.requests_empty()) {
                screenshot(g, "level_complete");
                step = done;
            }
            break;
        }
        case done: g.quit(); break;
        }
    };
    game->RunMainLoop();
    EXPECT_TRUE(game->mShutdown);
    EXPECT_TRUE(saw_loading);
    EXPECT_GT(error_after_bare_click, 0.0f);
    ASSERT_EQ(step, done) << clicks << " clicks";
    EXPECT_GT(clicks, 0);
    ASSERT_TRUE(fs::exists(profiles_file)) << profiles_file;
    EXPECT_GE(fs::last_write_time(profiles_file), saved_before);
    EXPECT_EQ(shots.size(), 3u);
}

} // namespace
