// A new user's first start with full screen on, under a real X server without a window manager
// (Xvfb, whose screen has another aspect than the game's): the window's real size decides where the
// picture is shown and where a click lands. The run reaches the first level by the player's input
// alone (the name typed, everything else clicked): the main menu is shown whole inside the screen
// (saved as "screenshots/full_screen_main_menu.png" beside the tests), a click on Options opens
// them, Alt+Enter there switches the window and the full-screen box follows it, and Play, the
// comics and the campaign map lead into the first level.
//
// The test runs itself again under xvfb-run (SDL's X11 driver); without xvfb-run it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_button.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/support/scripted_play.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/support/started_game.h"
#include "logic/game_seed.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "support/child_process.h"
#include "wren/buttons.h"
#include "platform/events.h"
#include "support/test_paths.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;
using ravel::math::Point2i;
using scripted::centre_of;
using scripted::Player;

using platform::events::VK_RETURN;
constexpr const char* kChildVariable = "GLOAM_XVFB_CHILD";
constexpr const char* kTestName = "FullScreenUnderX.ANewUserReachesTheFirstLevelByClicksWithTheWholePictureShown";

// Where the picture of width x height must be in a window of the given size: as large as fits with
// its aspect kept, centred. Worked out here on its own, so that a display that places the picture
// wrongly also clicks wrongly.
struct Placement {
    double scale = 1.0;
    double left = 0.0, top = 0.0;
};
Placement placement(int width, int height, int window_width, int window_height)
{
    Placement p;
    p.scale = std::min(static_cast<double>(window_width) / width, static_cast<double>(window_height) / height);
    p.left = (window_width - width * p.scale) / 2.0;
    p.top = (window_height - height * p.scale) / 2.0;
    return p;
}

class FullScreenUnderX : public NewUserStart {
protected:
    // The window's pixels as presented, written as a PNG for a person to look at.
    static bool presented(WatchedGame& g, int& width, int& height, std::vector<std::uint32_t>& pixels)
    {
        return platform::display::read_presented(g.mDisplay->mPresenter.get(), width, height, pixels);
    }
    void save_presented(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& name)
    {
        std::vector<std::uint32_t> opaque(pixels);
        for (std::uint32_t& p : opaque)
            p |= 0xFF000000u;
        const fs::path path = fs::path(testsupport::test_output_dir()) / "screenshots" / (name + ".png");
        fs::create_directories(path.parent_path());
        ImageLib::Image image(width, height, opaque.data());
        EXPECT_TRUE(ImageLib::WritePNGImage(path.string(), image)) << path;
        image.bits = nullptr; // not the image's own
    }
};

TEST_F(FullScreenUnderX, ANewUserReachesTheFirstLevelByClicksWithTheWholePictureShown)
{
    if (std::getenv(kChildVariable) == nullptr) {
        if (!platform::fs::exists("/usr/bin/xvfb-run"))
            GTEST_SKIP() << "xvfb-run is missing (tools/deps.sh installs the package xvfb)";
        // The run under a virtual X server of 1280 x 1024 (5:4), without a window manager, started
        // beside the tests (not in this run's copy of the data); its screenshots go to the tests'
        // output folder wherever it starts.
        fs::current_path(previous_folder);
        const testsupport::ChildResult child = testsupport::run_child(
            "/usr/bin/xvfb-run",
            {"-a", "-s", "-screen 0 1280x1024x24", platform::fs::program_path(), std::string("--gtest_filter=") + kTestName},
            {std::string(kChildVariable) + "=1", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"});
        fs::current_path(data);
        ASSERT_TRUE(child.started);
        EXPECT_TRUE(child.exited) << "ended by signal " << child.signal;
        EXPECT_EQ(child.exit_code, 0) << "the run under Xvfb failed; its output is above";
        return;
    }

    installed_screen_mode(true);
    logic::seed_games(1);
    auto game = start();
    game->update_limit = 20000;
    ASSERT_FALSE(game->mWindowedNow) << "full screen from the first start";
    Player player(game->mMainWindow);
    WatchedGame* running = game.get();
    player.set_to_window([running](Point2i p) {
        int w = 0, h = 0;
        platform::window::client_size(running->mMainWindow, w, h);
        const Placement at = placement(running->mScreenWidth, running->mScreenHeight, w, h);
        return Point2i{static_cast<int>(at.left + (p.x + 0.5) * at.scale),
                       static_cast<int>(at.top + (p.y + 0.5) * at.scale)};
    });

    enum Step { naming, menu, options, windowed, full_again, playing, done };
    Step step = naming;
    bool menu_checked = false, whole_menu_shown = false, options_opened = false;
    bool box_checked_full = false, box_followed_windowed = false, box_followed_full = false;
    bool level_reached = false;
    int waited = 0;
    int window_width = 0, window_height = 0;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        player.set_window(g.mMainWindow); // Alt+Enter makes a new one
        if (player.step())
            return;
        if (scripted::top_still_arriving(player, screens))
            return;
        ravel::screens::Screen* top = screens.top_screen();
        if (dynamic_cast<gui::NewPlayerScreen*>(top) != nullptr && step == naming) {
            player.wait(2);
            platform::events::push_text(g.mMainWindow, "Anna");
            player.key(VK_RETURN);
            player.wait(3);
            step = menu;
        } else if (auto* main_menu = dynamic_cast<gui::MainMenuScreen*>(top)) {
            if (!screens.session_controller()->session().is_logged_in()) {
                player.wait(1);
            } else if (step == menu && !menu_checked) {
                // The frame on the window: the whole menu, scaled into the screen between bars.
                menu_checked = true;
                int w = 0, h = 0;
                std::vector<std::uint32_t> shown;
                ASSERT_TRUE(presented(g, w, h, shown));
                window_width = w;
                window_height = h;
                save_presented(shown, w, h, "full_screen_main_menu");
                const std::uint32_t* drawn = g.mDisplay->GetScreenImage()->GetBits();
                const Placement at = placement(g.mScreenWidth, g.mScreenHeight, w, h);
                int matched = 0, sampled = 0;
                for (int y = 20; y < g.mScreenHeight; y += 40)
                    for (int x = 20; x < g.mScreenWidth; x += 40) {
                        const std::uint32_t want = drawn[y * g.mScreenWidth + x] & 0xFFFFFFu;
                        const int wx = static_cast<int>(at.left + (x + 0.5) * at.scale);
                        const int wy = static_cast<int>(at.top + (y + 0.5) * at.scale);
                        const std::uint32_t got = shown[static_cast<std::size_t>(wy) * w + wx] & 0xFFFFFFu;
                        int off = 0;
                        for (int shift : {0, 8, 16})
                            off = std::max(off, std::abs(static_cast<int>((want >> shift) & 0xFF) -
                                                         static_cast<int>((got >> shift) & 0xFF)));
                        ++sampled;
                        matched += off <= 48 ? 1 : 0; // scaling blends neighbours at sharp edges
                    }
                whole_menu_shown = matched * 10 >= sampled * 9;
                EXPECT_TRUE(whole_menu_shown) << matched << " of " << sampled << " points of the menu where expected";
                player.wait(5);
                player.click(centre_of(main_menu->options_button()));
                player.wait(3);
                step = options;
            } else if (step == playing) {
                player.wait(10);
                player.click(centre_of(main_menu->play_button()));
                player.wait(3);
                step = done;
            } else {
                player.wait(1);
            }
        } else if (auto* box = dynamic_cast<gui::OptionsScreen*>(top)) {
            // Alt+Enter on the open box: the window switches and the box follows, both ways.
            const auto alt_enter = [&] {
                platform::events::push_key(g.mMainWindow, VK_RETURN, true, true);
                platform::events::push_key(g.mMainWindow, VK_RETURN, false, true);
            };
            // Each switch is given a few hundred updates to show in the box.
            const auto followed = [&](bool windowed_now) {
                return g.mWindowedNow == windowed_now && box->full_screen_check().is_checked() == !windowed_now;
            };
            if (step == options) {
                options_opened = true;
                box_checked_full = box->full_screen_check().is_checked();
                alt_enter();
                step = windowed;
            } else if (step == windowed && (followed(true) || ++waited > 300)) {
                box_followed_windowed = followed(true);
                waited = 0;
                player.wait(5);
                alt_enter();
                step = full_again;
            } else if (step == full_again && (followed(false) || ++waited > 300)) {
                box_followed_full = followed(false);
                player.wait(5);
                player.click(centre_of(box->ok_button()));
                player.wait(5);
                step = playing;
            } else {
                player.wait(1);
            }
        } else if (auto* comics = dynamic_cast<gui::ComicsScreen*>(top)) {
            player.wait(5);
            player.click(centre_of(comics->next_button()));
            player.wait(2);
        } else if (auto* map = dynamic_cast<gui::CampaignScreen*>(top)) {
            gui::LevelButton* button = scripted::shown_level_button(*map);
            if (button == nullptr) {
                player.wait(1);
                return;
            }
            player.click(centre_of(*button));
            player.wait(3);
        } else if (scripted::read_story_screen(player, top)) {
            // a dialog or scenario of the level's story, read on
        } else if (auto* lesson = dynamic_cast<gui::EmptyScreen*>(top)) {
            scripted::close_lesson(player, *lesson); // a new player meets the tutor's lessons
        } else if (auto* level = dynamic_cast<gui::GameScreen*>(top)) {
            if (!level_reached && level_in_play(screens, level)) {
                level_reached = true;
                player.wait(5); // a few frames of the level
            } else if (level_reached) {
                int w = 0, h = 0;
                std::vector<std::uint32_t> shown;
                if (presented(g, w, h, shown))
                    save_presented(shown, w, h, "full_screen_first_level");
                g.quit();
            } else {
                player.wait(1);
            }
        } else {
            player.wait(1);
        }
    };
    game->RunMainLoop();
    EXPECT_TRUE(game->mShutdown);
    EXPECT_LT(game->updates, game->update_limit);
    // The X server's screen is not the game's shape: the window is not 800 x 600.
    EXPECT_EQ(window_width, 1280);
    EXPECT_EQ(window_height, 1024);
    EXPECT_TRUE(whole_menu_shown);
    EXPECT_TRUE(options_opened) << "the click on Options did not open them";
    EXPECT_TRUE(box_checked_full);
    EXPECT_TRUE(box_followed_windowed);
    EXPECT_TRUE(box_followed_full);
    EXPECT_EQ(step, done);
    EXPECT_TRUE(level_reached) << "the first level was not reached";
    game.reset();
    logic::unseed_games();
}

} // namespace
