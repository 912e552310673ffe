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
#include "gui/game_desktop.h"
#include "gui/game_screen.h"
#include "gui/interface.h"
#include "gui/level_dialogs.h"
#include "gui/level_loading_screen.h"
#include "gui/started_game.h"
#include "logic/game.h"
#include "logic/game_seed.h"
#include "logic/mission.h"
#include "gui/scripted_play.h"

namespace {

using namespace gametest;
using scripted::next_click;
using scripted::scenery_point;

using scripted::over_panel;
namespace logic = ravel::gloam::logic;

using LevelEndToEnd = GameStartTest;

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
    std::string profiles_file;
    fs::file_time_type saved_before = fs::file_time_type::min();
    game->after_update = paced(wait, [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        core::Session& session = screens.session_controller()->session();
        switch (step) {
        case menu: // The player is in the main menu: the campaign starts a level of the data.
            if (dynamic_cast<gui::MainMenuScreen*>(screens.top_screen()) != nullptr && screens.requests_empty() &&
                session.is_logged_in()) {
                // A player who has learned the tutor's lessons: none comes between the clicks.
                for (unsigned lesson = 0; lesson <= 20; ++lesson)
                    session.profile()->get_property<core::CampaignPlayer>()->set_flag(lesson);
                profiles_file = g.profiles().file_name(); // the game's spelling, "\\" as separator
                for (char& c : profiles_file)
                    if (c == '\\')
                        c = '/';
                std::error_code ec;
                if (fs::exists(profiles_file, ec))
                    saved_before = fs::last_write_time(profiles_file, ec);
                screen = push_first_level(screens);
                step = loading;
            }
            break;
        case loading:
            if (dynamic_cast<gui::LevelLoadingScreen*>(screens.top_screen()) != nullptr) {
                saw_loading = true;
                screenshot(g, "level_loading_screen");
                step = playing;
            }
            break;
        case playing:
            if (screens.top_screen() == screen && screen->desktop().is_enabled() &&
                screen->desktop().game().tasks_list()) {
                screenshot(g, "level_in_play");
                step = bare_click;
                wait = 3; // the objects are hit-tested once they have been drawn
            }
            break;
        case bare_click: {
            logic::Game& level = screen->desktop().game();
            const auto bare = scenery_point(level, "scene_study", over_panel(*screen));
            if (!bare) {
                ADD_FAILURE() << "no bare scenery on the level";
                g.quit();
                step = done;
                break;
            }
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
    });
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
