// Every level of the game's data as a player first sees it: with a player logged in, each level's
// game screen is pushed over the main menu in turn and, once it is in play, its first drawn frame
// (the game's own software drawing) is saved as "level_shots/<level>.png" in the build folder,
// beside the contact sheets, for whoever reviews the scenes; then the next level's screen comes
// over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/screens/game_screen.h"
#include "gui/app/session_controller.h"
#include "gui/support/started_game.h"
#include "support/test_paths.h"

namespace {

using namespace gametest;

// The levels of the data: the level descriptions of the levels folder that hold play parameters.
std::vector<std::string> data_levels()
{
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator("Data/Logic/Levels")) {
        if (entry.path().extension() != ".xml")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("<play_params") != std::string::npos)
            levels.push_back(entry.path().stem().string());
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

class LevelShots : public GameStartTest {};

TEST_F(LevelShots, EveryLevelsFirstFrameIsSavedBesideTheContactSheets)
{
    auto game = start();
    game->update_limit = 20000; // eight levels load, each through its loading screen
    const std::vector<std::string> levels = data_levels();
    ASSERT_GE(levels.size(), 8u);
    const fs::path folder = fs::path(testsupport::binary_dir()) / "level_shots";
    std::vector<fs::path> saved;
    std::size_t next = 0;
    gui::GameScreen* screen = nullptr;
    bool shooting = false;
    int settle = 0;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (shooting)
            return;
        if (screen == nullptr) {
            if (next == levels.size()) {
                g.quit();
                return;
            }
            logic::seed_games(1);
            const gui::LevelInfo info(core::LevelID(0, 0, 2), "Data/Logic/Levels/" + levels[next]);
            if (next == 0) {
                screen = push_level_from_menu(screens, info);
            } else { // over the level before
                screen = screens.session_controller()->game_screen(info);
                screens.push_screen(screen);
            }
            settle = 0;
            return;
        }
        // In play, with its transition over and its objects drawn once: the frame after is the
        // first the player looks at.
        if (!level_in_play(screens, screen) || screen->push_effect() != nullptr || ++settle < 3)
            return;
        shooting = true;
        const fs::path path = folder / (levels[next] + ".png");
        g.after_next_draw = [&, path](WatchedGame& drawn) {
            EXPECT_TRUE(drawn.save_screenshot(path)) << path;
            saved.push_back(path);
            ++next;
            shooting = false;
            screen = nullptr;
        };
    };
    game->RunMainLoop();
    logic::unseed_games();
    EXPECT_EQ(saved.size(), levels.size());
    for (const fs::path& path : saved)
        EXPECT_TRUE(fs::exists(path)) << path;
}

} // namespace
