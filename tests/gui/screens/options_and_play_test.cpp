// The options dialog, the game-mode choice and the Play flow, on the game's own skin.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/graphics/image.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/options_screen.h"
#include "gui/app/play_flow.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/app/session_controller.h"
#include "gui/app/user_settings.h"
#include "support/files.h"
#include "wren/buttons.h"
#include "wren/config_file.h"
#include "wren/control_impl.h"
#include "wren/slidebar.h"

namespace {

using namespace ravel::gloam;
using namespace ravel::gloam::gui;
using dialogtest::GameScreensTest;

constexpr int kOptionsEnterKey = 13;
constexpr int kOptionsEscapeKey = 27;

// The options with the measuring sound counted instead of played.
class CountingOptions : public OptionsScreen {
public:
    using OptionsScreen::OptionsScreen;
    std::vector<std::string> sounds;

protected:
    void play_measuring_sound(const std::string& path) override { sounds.push_back(path); }
};

using OptionsTest = GameScreensTest;

TEST_F(OptionsTest, EscapeClosesWithCancelKeepingTheChangesAndThreeDNotRecommendedIsUncheckedAndDisabled)
{
    ravel::wren::user_config().set<bool>("screen/@acceleration_3d", true);
    OptionsScreen* options = controller().options_screen();
    std::vector<int> closed;
    options->set_on_close([&](OptionsScreen::ButtonId id) { closed.push_back(id); });
    screens->push_modal_screen(options);
    frames(40); // the wave runs with the 3-D setting on
    ASSERT_EQ(options->push_effect(), nullptr);
    // No display here, so the 3-D test recommends nothing.
    EXPECT_FALSE(options->acceleration_check().is_checked());
    EXPECT_FALSE(options->acceleration_check().is_enabled());
    click(options->acceleration_check());
    frame();
    EXPECT_FALSE(options->acceleration_check().is_checked());
    EXPECT_FALSE(options->cancel_button().is_visible());

    // The cursors (a mode switch needs a display, which the tests have not).
    EXPECT_TRUE(options->cursors_check().is_checked());
    click(options->cursors_check());
    frame();
    EXPECT_FALSE(options->cursors_check().is_checked());
    EXPECT_FALSE(ravel::wren::user_config().get<bool>("screen/@custom_cursors", true));
    key(kOptionsEscapeKey);
    frame();
    EXPECT_EQ(closed, (std::vector<int>{OptionsScreen::cancel}));
    EXPECT_FALSE(ravel::wren::user_config().get<bool>("screen/@custom_cursors", true));
    click(options->ok_button());
    frame();
    EXPECT_EQ(closed, (std::vector<int>{OptionsScreen::cancel, OptionsScreen::ok}));
    // A new options screen shows what was kept.
    screens->pop_screen();
    frame();
    OptionsScreen* again = controller().options_screen();
    screens->push_modal_screen(again);
    frames(40);
    EXPECT_FALSE(again->cursors_check().is_checked());
}

TEST_F(OptionsTest, TheMeasuringSoundPlaysOnlyWhenTheThumbIsReleased)
{
    ravel::wren::user_config().set<int>("sound/@volume", 50);
    CountingOptions options(screens.get());
    screens->push_modal_screen(&options);
    frames(2);
    ravel::wren::Slidebar& slider = options.sound_slider();
    const auto root = options.control().absolute_position();
    const int thumb = slider.mThumbImage->GetWidth();
    const int x = root.x + slider.mX + (slider.mWidth - thumb) / 2 + thumb / 2;
    const int y = root.y + slider.mY + slider.mHeight / 2;
    manager.HandleMouseMove(x, y);
    manager.HandleMouseDown(x, y, 1);
    for (int dx = 5; dx <= 40; dx += 5)
        manager.HandleMouseMove(x + dx, y);
    frame();
    EXPECT_TRUE(options.sounds.empty()) << "played during the drag";
    EXPECT_GT(options.settings().sound_volume(), 50);
    manager.HandleMouseUp(x + 40, y, 1);
    frame();
    ASSERT_EQ(options.sounds.size(), 1u);
    EXPECT_NE(options.sounds[0].find("measure"), std::string::npos);
    EXPECT_EQ(ravel::wren::user_config().get<int>("sound/@volume", 0), options.settings().sound_volume());
    screens->pop_screen();
    frame();
}

class PlayTest : public GameScreensTest {
protected:
    PlayTest()
    {
        profiles.add(boost::make_shared<core::Profile>("Anna"));
        session().login(profiles.at(0));
        player = session().profile()->get_property<core::CampaignPlayer>();
    }
    // What the top screen is: "comics", "campaign", "game" or "".
    std::string top_kind()
    {
        ravel::screens::Screen* top = screens->top_screen();
        if (dynamic_cast<ComicsScreen*>(top))
            return "comics";
        if (dynamic_cast<CampaignScreen*>(top))
            return "campaign";
        if (dynamic_cast<GameScreen*>(top))
            return "game";
        return "";
    }
    // Clicks the comics' next button until the page has closed.
    void read_comics()
    {
        for (int i = 0; i < 20 && top_kind() == "comics"; ++i) {
            click(static_cast<ComicsScreen*>(screens->top_screen())->next_button());
            frames(2);
        }
    }
    boost::shared_ptr<core::CampaignPlayer> player;
};

TEST_F(PlayTest, ANewPlayerGoesToTheComicsThenTheCampaignWithoutTheContinueDialog)
{
    start_play(*screens);
    frames(2);
    EXPECT_EQ(top_kind(), "comics");
    EXPECT_EQ(player->game_mode, 0);
    read_comics();
    EXPECT_EQ(top_kind(), "campaign");
    key(kOptionsEscapeKey);
    frames(2);
    EXPECT_EQ(screens->top_screen(), menu.get());
    EXPECT_EQ(screens->stack_size(), 1u);
}

TEST_F(PlayTest, APlayerWhoPlayedGetsTheContinueDialogAndANewGameClearsTheProgressFirst)
{
    player->summaries[0].play_time = 12.5f;
    player->summaries[0].position = core::LevelID(0, 0, 0);
    player->set_level_state(core::LevelID(0, 0, 0), 0);
    const std::string saves = env.dir.str() + "/saves/autosave/" + player->id();
    std::filesystem::create_directories(saves);
    testsupport::write_file(saves + "/level0", "0");
    ASSERT_TRUE(session().autosave_exists(0));

    // Cancel: nothing more.
    start_play(*screens);
    frames(2);
    auto* dialog = dynamic_cast<ContinueSavedGameScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr);
    key(kOptionsEscapeKey);
    frames(2);
    EXPECT_EQ(screens->top_screen(), menu.get());
    EXPECT_TRUE(session().autosave_exists(0));

    // Load: the campaign, resuming the saved level.
    start_play(*screens);
    frames(2);
    dialog = dynamic_cast<ContinueSavedGameScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr);
    click(dialog->button(ContinueSavedGameScreen::load_saved_game));
    frames(2);
    // The resumed level runs at once from its stored action. Its level file is missing here, so
    // the action is passed over: the level, the last one, is done and the campaign ends.
    frames(2);
    const auto results = session().best_results(10);
    EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                            [](const core::ResultEntry& entry) { return entry.name == "Anna"; }));
    EXPECT_NE(dynamic_cast<BestResultsScreen*>(screens->top_screen()), nullptr);
    screens->pop_screen();
    frames(2);
    ASSERT_EQ(screens->top_screen(), menu.get());
    // The end of the campaign cleared the progress and the autosaves: played again.
    player->summaries[0].play_time = 12.5f;
    player->summaries[0].position = core::LevelID(0, 0, 0);
    std::filesystem::create_directories(saves);
    testsupport::write_file(saves + "/level0", "0");
    ASSERT_TRUE(session().autosave_exists(0));

    // Start new game: the autosaves go and the progress is cleared before the comics.
    start_play(*screens);
    frames(2);
    dialog = dynamic_cast<ContinueSavedGameScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr);
    click(dialog->button(ContinueSavedGameScreen::start_new_game));
    frames(2);
    EXPECT_EQ(top_kind(), "comics");
    EXPECT_FALSE(std::filesystem::exists(saves));
    EXPECT_EQ(player->summaries[0].play_time, 0.0f);
    EXPECT_TRUE(player->level_states().empty());
}

TEST_F(PlayTest, TheSingleModeOffersToResumeTheLevelTheCampaignIsIn)
{
    // Played in single mode: the running summary is in a level; the group-start snapshot is not.
    player->single_mode = true;
    player->game_mode = 1;
    player->summaries[0].play_time = 12.5f;
    player->summaries[0].position = core::LevelID(0, 0, 0);
    player->summaries[1].play_time = 0.0f;
    player->summaries[1].position = core::LevelID(0, 0, -1);
    player->set_level_state(core::LevelID(0, 0, 0), 0);
    const std::string saves = env.dir.str() + "/saves/autosave/" + player->id();
    ASSERT_EQ(saves.back(), 'S') << "the single mode's own saves";
    std::filesystem::create_directories(saves);
    testsupport::write_file(saves + "/level0", "0");

    start_play(*screens);
    frames(2);
    auto* mode = dynamic_cast<SelectGameModeScreen*>(screens->top_screen());
    ASSERT_NE(mode, nullptr);
    click(mode->button(SelectGameModeScreen::single));
    frames(2);
    auto* dialog = dynamic_cast<ContinueSavedGameScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr) << "a player who played is not new: " << top_kind();
    click(dialog->button(ContinueSavedGameScreen::load_saved_game));
    frames(4);
    // Resumed: the level runs at once from its stored action (its file is missing here, so it is
    // done at once and the campaign ends), instead of the map waiting for a click.
    EXPECT_NE(dynamic_cast<BestResultsScreen*>(screens->top_screen()), nullptr) << top_kind();
}

TEST_F(PlayTest, WithTheSingleModeOpenTheModeIsChosenFirstAndBackChangesNothing)
{
    // Closed: Play never shows the choice and plays the campaign.
    player->game_mode = 1;
    start_play(*screens);
    frames(2);
    EXPECT_EQ(player->game_mode, 0);
    EXPECT_EQ(top_kind(), "comics");
    read_comics();
    key(kOptionsEscapeKey);
    frames(2);
    ASSERT_EQ(screens->top_screen(), menu.get());

    // The debug option opens it without raising.
    EXPECT_FALSE(open_single_mode_if_asked(session()));
    ravel::wren::app_config().set<bool>("debug/@open_single_mode", true);
    ravel::wren::app_config().changed();
    EXPECT_TRUE(open_single_mode_if_asked(session()));
    ravel::wren::app_config().set<bool>("debug/@open_single_mode", false);
    ravel::wren::app_config().changed();
    EXPECT_TRUE(player->single_mode);

    start_play(*screens);
    frames(2);
    auto* mode = dynamic_cast<SelectGameModeScreen*>(screens->top_screen());
    ASSERT_NE(mode, nullptr);
    key(kOptionsEscapeKey);
    key(kOptionsEnterKey);
    frames(2);
    EXPECT_EQ(screens->top_screen(), mode); // neither closes it
    click(mode->button(SelectGameModeScreen::back));
    frames(2);
    EXPECT_EQ(screens->top_screen(), menu.get());
    EXPECT_EQ(player->game_mode, 0);

    start_play(*screens);
    frames(2);
    mode = dynamic_cast<SelectGameModeScreen*>(screens->top_screen());
    ASSERT_NE(mode, nullptr);
    click(mode->button(SelectGameModeScreen::single));
    frames(2);
    EXPECT_EQ(player->game_mode, 1); // stored before the comics appear
    EXPECT_EQ(top_kind(), "comics");
}

} // namespace
