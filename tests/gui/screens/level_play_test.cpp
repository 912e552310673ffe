// A level played on the game screen with the game's own data: the loading screen first, the game
// break menu, the pause screen and the lose-life dialog around the level, and a by-title level won
// by clicks, which ends on the level-complete dialog with the profiles saved.
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>

#include <boost/make_shared.hpp>

#include "core/adapter_seams.h"
#include "core/campaign_player.h"
#include "core/objs_data_reader.h"
#include "core/picture_source.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/xml_attribute_source.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/support/scripted_play.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/game_screen.h"
#include "gui/view/interface.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/level_loading_screen.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/obj_renderer.h"
#include "wren/buttons.h"
#include "wren/config_file.h"
#include "wren/skin.h"
#include "wren/static_controls.h"
#include "logic/game.h"
#include "logic/game_action.h"
#include "logic/game_seed.h"
#include "logic/mission.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"

namespace dialogtest {
namespace {

namespace gui = ravel::gloam::gui;
using scripted::next_click;
using scripted::scenery_point;
namespace logic = ravel::gloam::logic;
using ravel::gloam::core::LevelID;

const char* const study = "Data/Logic/Levels/study";

class LevelPlayTest : public GameScreensTest {
protected:
    LevelPlayTest()
    {
        ravel::gloam::core::install_level_description_opener();
        ravel::gloam::core::set_skin(&skin_access);
        session().objs_data_reader().set_picture_source(&skin_access);
        session().objs_data_reader().read_all(true);
        profiles.add(boost::make_shared<ravel::gloam::core::Profile>("player"));
        session().login(profiles.at(0));
        // The campaign gives a level its fouls before it starts; without any the mission fails at once.
        session().profile()->get_property<ravel::gloam::core::CampaignPlayer>()->summaries[0].fouls = 5;
        // Every run plays the same level draws.
        logic::seed_games(1);
    }

    ~LevelPlayTest() override
    {
        logic::unseed_games();
        screens.reset();
        ravel::gloam::core::set_skin(nullptr);
    }

    gui::GameScreen& open_level(const gui::LevelInfo& info)
    {
        gui::GameScreen* screen = controller().game_screen(info);
        screens->push_screen(screen);
        return *screen;
    }
    // Frames until the level's loading screen has closed.
    void wait_loaded(gui::GameScreen& screen, bool screenshot = false)
    {
        frame(); // prepares the level, the loading screen comes
        // Generous: a loaded machine slows the loading worker.
        for (int i = 0; i < 3000 && !screen.desktop().is_enabled(); ++i) {
            frame();
            // Its picture once the bar has moved.
            auto* loading = dynamic_cast<gui::LevelLoadingScreen*>(screens->top_screen());
            if (screenshot && loading != nullptr && loading->progress().dimensions().width > 0) {
                save_screenshot("level_loading_screen");
                screenshot = false;
            }
        }
        EXPECT_FALSE(screenshot) << "the loading screen was never seen with its bar moved";
        ASSERT_TRUE(screen.desktop().is_enabled());
        frame();
        ASSERT_EQ(screens->top_screen(), &screen);
    }

    ravel::gloam::core::WrenSkinAccess skin_access;
};

TEST_F(LevelPlayTest, EscapeTwiceOpensOneBreakMenuAndLosingTheFocusUnderItOpensNoPause)
{
    gui::GameScreen& screen = open_level(gui::LevelInfo(LevelID(0, 0, 2), study));
    wait_loaded(screen);
    key(27);
    frames(2);
    ASSERT_NE(dynamic_cast<gui::GameBreakScreen*>(screens->top_screen()), nullptr);
    EXPECT_TRUE(screen.desktop().is_paused());
    screen.open_game_break_menu(); // the second escape request
    frames(2);
    EXPECT_EQ(screens->modal_screens(), 1);

    screens->set_app_active(false);
    frames(3);
    EXPECT_NE(dynamic_cast<gui::GameBreakScreen*>(screens->top_screen()), nullptr);
    EXPECT_EQ(screen.desktop().game().pause_count(), 1);
    screens->set_app_active(true);
    frames(2);
    // "/continue" resumes.
    click(static_cast<gui::GameBreakScreen*>(screens->top_screen())->button(gui::GameBreakScreen::continue_game));
    frames(3);
    EXPECT_EQ(screens->top_screen(), &screen);
    EXPECT_FALSE(screen.desktop().is_paused());
    // Losing the focus on the level opens the pause screen.
    screens->set_app_active(false);
    frames(2);
    EXPECT_NE(dynamic_cast<gui::GamePauseScreen*>(screens->top_screen()), nullptr);
    EXPECT_TRUE(screen.desktop().is_paused());
}

// A click that comes while the level's screen waits to be pushed (the map's level button clicked
// twice on a slow machine) is held, and handed on as the screen comes, before its first step has
// made the level: it finds no level and is lost, neither a crash nor a miss in the level.
TEST_F(LevelPlayTest, AClickHeldWhileTheLevelScreenIsPushedIsLostBeforeTheLevelIsMade)
{
    gui::GameScreen& screen = open_level(gui::LevelInfo(LevelID(0, 0, 2), study));
    click_at(400, 300);
    ASSERT_EQ(screens->held_messages(), 3u) << "the click waits for the push";
    ASSERT_NO_THROW(wait_loaded(screen));
    EXPECT_EQ(screens->held_messages(), 0u);
    EXPECT_EQ(screen.desktop().game().error(), 0.0f);
    EXPECT_TRUE(screen.desktop().game().taken().empty());
}

TEST_F(LevelPlayTest, ALostLifeOpensItsDialogOverTheRunningLevelAndItsContinueTakesItOff)
{
    gui::GameScreen& screen = open_level(gui::LevelInfo(LevelID(0, 0, 2), study));
    wait_loaded(screen);
    screen.desktop().on_game_action(boost::make_shared<logic::GameAction>(logic::GameActionKind::life_lost, nullptr));
    frames(2);
    auto* dialog = dynamic_cast<gui::LoseLifeScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(screen.desktop().is_paused()) << "the dialog does not pause the level itself";
    click(dialog->continue_button());
    frames(3);
    EXPECT_EQ(screens->top_screen(), &screen);
    EXPECT_EQ(screens->modal_screens(), 0);
}

TEST_F(LevelPlayTest, ExitSavesTheRunningLevelBeforeStoppingIt)
{
    gui::GameScreen& screen = open_level(gui::LevelInfo(LevelID(0, 0, 2), study));
    wait_loaded(screen);
    frames(5);
    ASSERT_FALSE(session().autosave_exists(2));
    key(27);
    frames(2);
    auto* menu = dynamic_cast<gui::GameBreakScreen*>(screens->top_screen());
    ASSERT_NE(menu, nullptr);
    click(menu->button(gui::GameBreakScreen::exit));
    frames(3);
    // Written while the game still ran: a stopped game has no mission in progress and is not saved.
    EXPECT_TRUE(session().autosave_exists(2));
    // The menu, the game screen and the screen below have gone (the game screen is deleted).
    EXPECT_TRUE(screens->empty());
}

TEST_F(LevelPlayTest, TheOpenEffectAidPlaysOnEveryDrawnDynamicObjectAtEachClick)
{
    gui::GameScreen& screen = open_level(gui::LevelInfo(LevelID(0, 0, 2), study));
    wait_loaded(screen);
    frames(3);
    gui::GameDesktop& desktop = screen.desktop();
    auto open_effects = [&desktop] {
        int n = 0;
        for (const auto& renderer : desktop.renderers())
            n += dynamic_cast<gui::OpenObjRenderer*>(renderer.get()) != nullptr ? 1 : 0;
        return n;
    };
    // The dynamic objects whose object renderer has drawn a picture.
    int drawn_dynamic = 0;
    for (int n = 0; const auto obj = desktop.game().dynamic_obj_at(n).lock(); ++n) {
        for (const auto& renderer : desktop.renderers()) {
            auto* shown = dynamic_cast<gui::ObjRenderer*>(renderer.get());
            if (shown != nullptr && shown->object().lock() == obj) {
                drawn_dynamic += shown->drawer().current_image() ? 1 : 0;
                break;
            }
        }
    }
    ASSERT_GT(drawn_dynamic, 0);
    const auto bare = scenery_point(desktop.game(), "scene_study");
    ASSERT_TRUE(bare);

    click_at(static_cast<int>(bare->x), static_cast<int>(bare->y));
    frame();
    EXPECT_EQ(open_effects(), 0);

    ravel::wren::app_config().set<bool>("debug/@play_open_obj", true);
    ravel::wren::app_config().changed();
    click_at(static_cast<int>(bare->x), static_cast<int>(bare->y));
    frame();
    ravel::wren::app_config().set<bool>("debug/@play_open_obj", false);
    ravel::wren::app_config().changed();
    EXPECT_EQ(open_effects(), drawn_dynamic);
}

// The level's draws of each seed; 123456789 once put a task object where only a click on its
// first column found it, under a scenery piece drawn over it.
class LevelWinTest : public LevelPlayTest, public ::testing::WithParamInterface<std::uint32_t> {};

INSTANTIATE_TEST_SUITE_P(Seeds, LevelWinTest, ::testing::Values(1u, 123456789u, 2718281828u));

TEST_P(LevelWinTest, AByTitleLevelIsWonByClicksAndEndsOnTheLevelCompleteDialog)
{
    logic::seed_games(GetParam());
    gui::GameScreen& screen = open_level(gui::LevelInfo(LevelID(0, 0, 2), study));
    int completed = 0;
    screen.set_on_level_complete([&] { ++completed; });
    wait_loaded(screen, GetParam() == 1);
    gui::GameDesktop& desktop = screen.desktop();
    logic::Game& game = desktop.game();
    ASSERT_TRUE(game.tasks_list());
    frames(3);
    if (GetParam() == 1)
        save_screenshot("level_in_play");

    // A click on the bare scene is a bad click: the error meter rises.
    // The in-level panel lies over the scene and takes its own clicks.
    const scripted::CoveredFn covered = [&](int x, int y) { return desktop.interface().is_over_panel({x, y}); };
    const auto bare = scenery_point(game, "scene_study", covered);
    ASSERT_TRUE(bare);
    ASSERT_EQ(game.error(), 0.0f);
    click_at(static_cast<int>(bare->x), static_cast<int>(bare->y));
    frame();
    EXPECT_GT(game.error(), 0.0f);

    const auto profiles_file = std::filesystem::path(profiles.file_name());
    const auto saved_before = std::filesystem::exists(profiles_file) ? std::filesystem::last_write_time(profiles_file)
                                                                     : std::filesystem::file_time_type::min();
    int clicks = 0;
    for (int i = 0; i < 3000 && !dynamic_cast<gui::LevelCompleteScreen*>(screens->top_screen()); ++i) {
        frame();
        const auto p = next_click(game, covered);
        if (!p)
            continue;
        click_at(static_cast<int>(p->x), static_cast<int>(p->y));
        ++clicks;
    }
    ASSERT_NE(dynamic_cast<gui::LevelCompleteScreen*>(screens->top_screen()), nullptr)
        << clicks << " clicks, " << game.tasks_list()->remaining_count() << " tasks left";
    EXPECT_EQ(game.mission()->state, logic::Mission::complete);
    ASSERT_TRUE(std::filesystem::exists(profiles_file));
    EXPECT_GE(std::filesystem::last_write_time(profiles_file), saved_before);
    // The card tells of this room, not of every room.
    const ravel::wren::Skin& skin = *ravel::wren::skin();
    const auto* card = static_cast<gui::LevelCompleteScreen*>(screens->top_screen());
    EXPECT_EQ(card->title(), skin.text("menu/LevelCompleteScreen/study/@title"));
    EXPECT_EQ(card->text(), skin.text("menu/LevelCompleteScreen/study/@text"));
    EXPECT_NE(card->text(), skin.text("menu/LevelCompleteScreen/@text"));
    frames(40); // the dialog's transition
    if (GetParam() == 1)
        save_screenshot("level_complete");
    // "/continue" pops the dialog and runs the level-complete callback.
    click(static_cast<gui::LevelCompleteScreen*>(screens->top_screen())->continue_button());
    frames(3);
    EXPECT_EQ(completed, 1);
    // A completed level leaves no saved game behind.
    screens->pop_screen();
    frames(2);
    EXPECT_FALSE(session().autosave_exists(2));
}

} // namespace
} // namespace dialogtest
