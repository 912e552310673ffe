// The campaign map on the game's own skin over small campaigns written for each case: which group
// is open, levels finishing and failing, the dialog switch and its done marks, the cheat, and the
// end of the campaign with its result.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/adapter_seams.h"
#include "core/objs_data_reader.h"
#include "core/xml_attribute_source.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_button.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "wren/mini_game.h"
#include "gui/view/game_desktop.h"
#include "logic/game.h"
#include "logic/mission.h"
#include "logic/objs.h"
#include "platform/events.h"
#include "support/box_recorder.h"
#include "support/exception_text.h"
#include "support/files.h"
#include "wren/buttons.h"
#include "wren/config_file.h"
#include "wren/skin.h"
#include "wren/text_spot.h"

namespace {

namespace core = ravel::gloam::core;
namespace gui = ravel::gloam::gui;
using core::LevelID;
using dialogtest::GameScreensTest;

// Fixture for the campaign map. Each test first writes its campaign with use_campaign, which also
// logs Anna in and fetches player. It then opens the map with open_map or open_map_by_cheat and
// checks progress through player and done. Tests that play real game levels also call
// read_level_objects, the only place the core skin is set, which is why skin_set exists.
class CampaignTest : public GameScreensTest {
protected:
    // Undoes process-wide state the tests touch. The quest scripts are forgotten, as use_campaign
    // also does before each session. The core skin is reset only when read_level_objects installed
    // skin_access.
    ~CampaignTest() override
    {
        gui::CampaignScreen::forget_quest_scripts();
        // skin_access is a member destroyed with the fixture, so the core skin is cleared first
        // and stops naming it. Tests that never set the skin leave it alone.
        if (skin_set)
            ravel::gloam::core::set_skin(nullptr);
    }

    // Levels copied into the campaign's folder open, and their objects are read as the game reads
    // them.
    void read_level_objects()
    {
        // The description opener and the skin go in before read_all. The reader takes its pictures
        // from the same skin_access, so the objects of the copied level files are read with the
        // skin this fixture holds.
        ravel::gloam::core::install_level_description_opener();
        ravel::gloam::core::set_skin(&skin_access);
        skin_set = true;
        session().objs_data_reader().set_picture_source(&skin_access);
        session().objs_data_reader().read_all(true);
    }

    // Writes the campaign (the chapters' XML) and the campaign quest's sub-quests, makes a new
    // session on them and logs a player in.
    void use_campaign(const std::string& chapters, const std::string& sub_quests = "")
    {
        // Both files are rewritten on every call. The chapters fragment becomes the children of a
        // campaign root, and the sub-quests go under quests/q/sub_quests, which is left empty when
        // none are given.
        testsupport::write_file(env.dir.file("campaign.xml"), "<campaign>" + chapters + "</campaign>");
        testsupport::write_file(env.dir.file("dialogs.xml"),
                                "<quests><q><sub_quests>" + sub_quests + "</sub_quests></q></quests>");
        // Called here and in the destructor, so every session this fixture makes is built after
        // forget_quest_scripts.
        gui::CampaignScreen::forget_quest_scripts();
        // A fresh QuietController is set on each call, and one frame runs before the login reaches
        // session().
        screens->set_session_controller(std::make_shared<dialogtest::QuietController>(screens.get(), profiles));
        frame();
        // Anna is added only when missing, so a second use_campaign in one test logs the same
        // profile in again instead of adding a duplicate.
        if (profiles.find("Anna") == nullptr)
            profiles.add(boost::make_shared<core::Profile>("Anna"));
        session().login(profiles.find("Anna"));
        // Fetched after login from the logged-in profile. Tests set results, states, marks and
        // summaries through it directly.
        player = session().profile()->get_property<core::CampaignPlayer>();
    }
    // Asks the controller for the campaign screen, passing resume through, then pushes it. Two
    // frames run before the reference is returned, so checks start on a map that has already been
    // updated.
    gui::CampaignScreen& open_map(bool resume = false)
    {
        gui::CampaignScreen* map = controller().campaign_screen(resume);
        screens->push_screen(map);
        frames(2);
        return *map;
    }
    // Each write is followed by changed(), the same pairing the comics tests use for their skip
    // option.
    void set_config(const std::string& key, const std::string& value)
    {
        ravel::wren::app_config().set<std::string>(key, value);
        ravel::wren::app_config().changed();
    }
    // The map opened with the cheat that starts at the chapter and group (every group before them
    // marked done); the cheat is switched off again.
    gui::CampaignScreen& open_map_by_cheat(int chapter, int group)
    {
        // The three debug keys are in place before open_map creates and pushes the map. Afterwards
        // the cheat is switched off and the chapter index set back to 0, so later opens see the
        // cheat off.
        set_config("debug/@cheating", "true");
        set_config("debug/@start_chapter_index", std::to_string(chapter));
        set_config("debug/@start_group_index", std::to_string(group));
        gui::CampaignScreen& map = open_map();
        set_config("debug/@cheating", "false");
        set_config("debug/@start_chapter_index", "0");
        return map;
    }
    // Shorthand for the player's done flag of the level at this chapter, group and level index.
    bool done(int chapter, int group, int level) { return player->is_level_done(LevelID(chapter, group, level)); }

    // Set anew by each use_campaign call, and null until the first one.
    boost::shared_ptr<core::CampaignPlayer> player;
    // Handed to the core as skin and picture source by read_level_objects only.
    ravel::gloam::core::WrenSkinAccess skin_access;
    // True once read_level_objects has run, telling the destructor to reset the core skin.
    bool skin_set = false;
};

// A level with a button and no actions: clicking it has nothing to run, so it is marked done at
// once.
const char* const level_without_actions = "<level0 level_button_id=\"study\"/>";

// A group is open when every choiceN mark it names is set and it still has a level not done; the
// first such group in order is chosen.
TEST_F(CampaignTest, TheFirstGroupWhoseChoicesAreAllMarkedAndWhichHasALevelLeftIsOpen)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0">
        <group0 num_tips="1" num_fouls="2" choice0="m-0"><level0 level_button_id="study"/></group0>
        <group1 num_tips="3" num_fouls="4" choice0="m-1" choice1="n-0"><level0 level_button_id="kitchen"/></group1>
        <group2 num_tips="5" num_fouls="6"><level0 level_button_id="attic"/></group2></chapter0>)");
    gui::CampaignScreen& map = open_map();
    struct Case {
        std::vector<std::string> marks;
        bool first_done;
        int group;
    };
    // Worked cases. With no marks, groups 0 and 1 lack m-0 and m-1, so group 2, which names none,
    // opens. m-0 alone opens group 0, but not once its only level is done. m-1 without n-0 keeps
    // group 1 closed. With both, group 0 still lacks m-0, so group 1 opens. With all three, in any
    // order, group 0 comes first.
    const Case cases[] = {{{}, false, 2},      {{"m-0"}, false, 0},        {{"m-0"}, true, 2},
                          {{"m-1"}, false, 2}, {{"m-1", "n-0"}, false, 1}, {{"n-0", "m-1", "m-0"}, false, 0}};
    for (const Case& c : cases) {
        // Each case starts from cleared progress, so marks and results from the previous case do
        // not carry into it.
        player->clear();
        for (const std::string& mark : c.marks)
            player->add_done_mark(mark);
        // A stored result marks group 0's only level done, leaving that group with nothing left.
        if (c.first_done)
            player->set_level_result(LevelID(0, 0, 0), boost::make_shared<core::PlayResult>(0));
        // The group is chosen again on the map already open, not by reopening it.
        map.choose_group();
        EXPECT_EQ(map.chapter(), 0);
        EXPECT_EQ(map.group(), c.group) << c.marks.size() << " marks";
        // A new group hands its tips and fouls to the next game and keeps them in the snapshot.
        EXPECT_EQ(player->summaries[0].position, LevelID(0, c.group, -1));
        // Tips and fouls follow the attributes 2g+1 and 2g+2: group 2 gives 5 tips and 6 fouls,
        // group 0 gives 1 and 2. The position holds the group with level -1, no level chosen yet.
        // summaries[1] is checked for fouls only.
        EXPECT_EQ(player->summaries[0].tips, 2 * c.group + 1);
        EXPECT_EQ(player->summaries[0].fouls, 2 * c.group + 2);
        EXPECT_EQ(player->summaries[1].fouls, 2 * c.group + 2);
    }
}

// The button list shrinks as levels finish, and the group's last level ends the whole campaign.
TEST_F(CampaignTest, ALevelWithoutActionsFinishesOnClickAndTheLastOneEndsTheCampaignWithItsResult)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="1" num_fouls="2">
        <level0 level_button_id="study"/><level1 level_button_id="kitchen"/></group0></chapter0>)");
    gui::CampaignScreen& map = open_map();
    // One button per level of the open group, in level order, with the first shown active.
    ASSERT_EQ(map.level_buttons().size(), 2u);
    EXPECT_EQ(map.level_buttons()[0]->id(), "study");
    EXPECT_TRUE(map.level_buttons()[0]->look_active());
    // Placed by its skin node.
    EXPECT_EQ(map.level_buttons()[1]->position(),
              ravel::wren::skin()->position("menu/campaign/level-button/chapter0/button1"));

    // A level without actions finishes on the click itself. Two frames later it is done, nothing
    // stays chosen and its button is gone.
    click(*map.level_buttons()[0]);
    frames(2);
    EXPECT_TRUE(done(0, 0, 0));
    EXPECT_FALSE(map.chosen_level());
    ASSERT_EQ(map.level_buttons().size(), 1u);
    EXPECT_EQ(map.level_buttons()[0]->id(), "kitchen");

    // 75.9 seconds must be stored as 75, so the fraction is dropped rather than rounded up to 76.
    // The done mark is added to check that the end clears marks too.
    player->summaries[0].play_time = 75.9f;
    player->add_done_mark("kept-until-the-end");
    click(*map.level_buttons()[0]);
    // Three frames carry the last click through the campaign's end to the results screen.
    frames(3);
    // The result in whole seconds, the progress cleared, the map closed, the best results shown.
    const auto results = session().best_results(20);
    // Anna's entry is looked up by name among the best 20. The reference cast throws std::bad_cast
    // if the stored result is not a PlayResult.
    const auto mine =
        std::find_if(results.begin(), results.end(), [](const core::ResultEntry& e) { return e.name == "Anna"; });
    ASSERT_NE(mine, results.end());
    EXPECT_EQ(dynamic_cast<const core::PlayResult&>(*mine->result).time(), 75);
    EXPECT_TRUE(session().results_saved());
    // After the end the progress is gone: the first level is no longer done, the mark is cleared
    // and the play time is back to 0.
    EXPECT_FALSE(done(0, 0, 0));
    EXPECT_FALSE(player->has_done_mark("kept-until-the-end"));
    EXPECT_EQ(player->summaries[0].play_time, 0.0f);
    auto* results_screen = dynamic_cast<gui::BestResultsScreen*>(screens->top_screen());
    ASSERT_NE(results_screen, nullptr);
    EXPECT_EQ(screens->stack_size(), 2u); // the menu and the results: the map has gone
    EXPECT_FALSE(results_screen->spots().empty());
}

// A resumed map finishes a level whose stored action index already lies past its actions, instead
// of starting it.
TEST_F(CampaignTest, ResumingALevelWithNothingLeftToRunFinishesItAndShowsTheMap)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="1" num_fouls="2">
        <level0 level_button_id="study"/><level1 level_button_id="kitchen"/></group0></chapter0>)");
    // The saved place lies past the level's last action.
    player->summaries[0].position = LevelID(0, 0, 0);
    // Action index 2 on a level with no actions; open_map(true) passes resume to the controller.
    player->set_level_state(LevelID(0, 0, 0), 2);
    gui::CampaignScreen& map = open_map(true);
    // The level is done and not chosen, and the map's control is visible, so the player lands on
    // the map.
    EXPECT_TRUE(done(0, 0, 0));
    EXPECT_FALSE(map.chosen_level());
    EXPECT_TRUE(map.control().is_visible());
    // Escape leaves it, as on any map.
    key(27);
    frames(2);
    // menu is the screen under the map, so leaving the map brings it to the top.
    EXPECT_EQ(screens->top_screen(), menu.get());
}

// On a failed write the results screen still opens. results_saved stays false, the first text spot
// is the skin's save_failed notice, and Anna's entry is still in the table.
TEST_F(CampaignTest, AResultThatCannotBeWrittenIsToldAndTheProgressGoesOnlyAfterItWasStored)
{
    use_campaign(std::string("<chapter0 background=\"campaign_chapter0\"><group0 num_tips=\"2\" num_fouls=\"3\">") +
                 level_without_actions + "</group0></chapter0>");
    gui::CampaignScreen& map = open_map();
    // A folder where the results file should be: no write can replace it.
    const std::string results_file = env.dir.str() + "/saves/results.bin";
    // Removing the file, then making a directory with a child at its path, leaves a non-empty
    // directory where the results file goes.
    std::filesystem::remove(results_file);
    std::filesystem::create_directories(results_file + "/blocked");
    // Twelve seconds of play, so the result has a time to store.
    player->summaries[0].play_time = 12.0f;
    // on_level_button(0) stands for a click on the first button.
    map.on_level_button(0);
    frames(3);
    auto* results_screen = dynamic_cast<gui::BestResultsScreen*>(screens->top_screen());
    ASSERT_NE(results_screen, nullptr);
    // The write failed, yet the screen still has text spots to show.
    EXPECT_FALSE(session().results_saved());
    ASSERT_FALSE(results_screen->spots().empty());
    // The notice is the screen's first spot, its text read from the skin.
    EXPECT_EQ(results_screen->spots().front()->text(), ravel::wren::skin()->text("menu/best-results/@save_failed"));
    // The entry is in the table the screen shows, under the notice.
    const auto results = session().best_results(20);
    EXPECT_TRUE(
        std::any_of(results.begin(), results.end(), [](const core::ResultEntry& e) { return e.name == "Anna"; }));
}

// "Single levels" shows the same map: its level buttons start their levels as the campaign's do.
TEST_F(CampaignTest, InTheSingleModeALevelButtonStartsItsLevel)
{
    // With game_mode set to 1 before the map opens, the click chooses the level and stores it as
    // the position. A GameScreen then becomes the controller's newest live screen.
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="3" num_fouls="5">
        <level0 level_button_id="study"><action0 type="game" fname="study"/></level0></group0></chapter0>)");
    // The level's game action names study, so its .xml and .dat are copied from the game's data
    // next to the campaign.
    ravel::gloam::core::install_level_description_opener();
    for (const char* ext : {".xml", ".dat"})
        std::filesystem::copy_file(std::string("Data/Logic/Levels/study") + ext,
                                   env.dir.file(std::string("study") + ext));
    player->game_mode = 1;
    gui::CampaignScreen& map = open_map();
    ASSERT_EQ(map.level_buttons().size(), 1u);
    click(*map.level_buttons()[0]);
    EXPECT_EQ(map.chosen_level(), LevelID(0, 0, 0));
    EXPECT_EQ(player->summaries[0].position, LevelID(0, 0, 0));
    EXPECT_NE(dynamic_cast<gui::GameScreen*>(controller().live_screens().back().get()), nullptr);
}

// Failing any level resets every level of its group, done or half-played. Tips, fouls, carried
// items and play time go back to the snapshot taken when the group started.
TEST_F(CampaignTest, FailingALevelResetsTheWholeGroupAndRestoresTheCountsOfItsStart)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="3" num_fouls="5">
        <level0 level_button_id="study"><action0 type="game" fname="study"/></level0>
        <level1 level_button_id="kitchen"><action0 type="game" fname="study"/></level1>
        <level2 level_button_id="attic"><action0 type="game" fname="study"/></level2>
        <level3 level_button_id="garden"><action0 type="game" fname="study"/></level3></group0></chapter0>)");
    // The game level itself, from the game's data, read as the game reads it.
    ravel::gloam::core::install_level_description_opener();
    for (const char* ext : {".xml", ".dat"})
        std::filesystem::copy_file(std::string("Data/Logic/Levels/study") + ext,
                                   env.dir.file(std::string("study") + ext));
    // Play time is 10 before the map opens; the snapshot in summaries[1] holds the same value once
    // the group is chosen, as the assert checks.
    player->summaries[0].play_time = 10.0f;
    gui::CampaignScreen& map = open_map();
    ASSERT_EQ(map.level_buttons().size(), 4u);
    ASSERT_EQ(player->summaries[1].play_time, 10.0f);

    // Two levels done, the counts moved on, a level left half-way.
    player->set_level_result(LevelID(0, 0, 0), boost::make_shared<core::PlayResult>(0));
    // Levels 0 and 1 are done and level 3 is at action index 1. The counts have moved away from
    // the snapshot: 50 seconds, 1 tip, 2 fouls and one carried key.
    player->set_level_result(LevelID(0, 0, 1), boost::make_shared<core::PlayResult>(0));
    player->set_level_state(LevelID(0, 0, 3), 1);
    player->summaries[0].play_time = 50.0f;
    player->summaries[0].tips = 1;
    player->summaries[0].fouls = 2;
    player->summaries[0].carried.push_back({"key", 1});

    // Level 2 is started directly and its game screen found as the newest live screen. The
    // mission-failed screen is then opened on it.
    map.on_level_button(2);
    ASSERT_EQ(map.chosen_level(), LevelID(0, 0, 2));
    EXPECT_EQ(player->summaries[0].position, LevelID(0, 0, 2));
    auto* game = dynamic_cast<gui::GameScreen*>(controller().live_screens().back().get());
    ASSERT_NE(game, nullptr);
    game->open_mission_failed_screen();

    // All four levels are back to not done and state 0, including the two finished levels and the
    // half-played one.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(done(0, 0, k)) << k;
        EXPECT_EQ(player->level_state(LevelID(0, 0, k)), 0) << k;
    }
    // Play time is 10 rather than 50, with 3 tips and 5 fouls. The carried list matches the
    // snapshot, which has no key, and the position is back to level -1.
    EXPECT_EQ(player->summaries[0].play_time, 10.0f);
    EXPECT_EQ(player->summaries[0].tips, 3);
    EXPECT_EQ(player->summaries[0].fouls, 5);
    EXPECT_EQ(player->summaries[0].carried, player->summaries[1].carried);
    EXPECT_EQ(player->summaries[0].position, LevelID(0, 0, -1));
    EXPECT_FALSE(map.chosen_level());
}

// A won level is kept in the players' file the moment it is won, before its card: what a kill on
// the card leaves on the disc holds the level past its game (done when the game was its last
// action) and no saved game of it. Closing the card then runs the next action once.
TEST_F(CampaignTest, AWonLevelIsInThePlayersFileBeforeItsCardAndTheCardRunsTheNextActionOnce)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="3" num_fouls="5">
        <level0 level_button_id="study"><action0 type="game" fname="study"/></level0>
        <level1 level_button_id="kitchen"><action0 type="game" fname="study"/>
            <action1 type="comics" images_folder="Data/Gui/Comics/start" fragments_skin_path="menu/comics/start"/>
        </level1></group0></chapter0>)");
    for (const char* ext : {".xml", ".dat"})
        std::filesystem::copy_file(std::string("Data/Logic/Levels/study") + ext,
                                   env.dir.file(std::string("study") + ext));
    // The game is really played here, so the level objects are read with the skin.
    read_level_objects();
    struct Case {
        int level;
        bool done_on_the_card;   // the game is the level's last action
        int state_on_the_card;   // the player's stored action index
    };
    // Level 1 runs a game and then a comics, so on the card it is stored at action 1 and not done.
    // Level 0's game is its only action, so it is stored done, also at state 1. The cases run one
    // after the other on the same profile, each reopening the map.
    for (const Case c : {Case{1, false, 1}, Case{0, true, 1}}) {
        SCOPED_TRACE(c.level);
        player->summaries[0].play_time = 10.0f;
        gui::CampaignScreen& map = open_map();
        map.on_level_button(c.level);
        auto* game = dynamic_cast<gui::GameScreen*>(controller().live_screens().back().get());
        ASSERT_NE(game, nullptr);
        // Waits up to 500 frames for the desktop to be started and enabled, so the save below is
        // made during play.
        const auto in_play = [game] { return game->desktop().started() && game->desktop().is_enabled(); };
        for (int i = 0; i < 500 && !in_play(); ++i)
            frame();
        ASSERT_TRUE(in_play());
        game->desktop().save_game(); // the level has a saved game, as after a find
        ASSERT_TRUE(session().autosave_exists(c.level));
        // Completing the mission brings the level-complete card within 100 frames.
        game->desktop().game().mission()->set_complete();
        for (int i = 0; i < 100 && !dynamic_cast<gui::LevelCompleteScreen*>(screens->top_screen()); ++i)
            frame();
        auto* card = dynamic_cast<gui::LevelCompleteScreen*>(screens->top_screen());
        ASSERT_NE(card, nullptr);

        // Killed on the card: the disc as the next start reads it.
        {
            // A separate Profiles object loaded from the file reads what is on disc, not the
            // in-memory player.
            core::Profiles kept;
            kept.load(profiles.file_name());
            auto stored = kept.find("Anna")->get_property<core::CampaignPlayer>();
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->is_level_done(LevelID(0, 0, c.level)), c.done_on_the_card);
            EXPECT_EQ(stored->level_state(LevelID(0, 0, c.level)), c.state_on_the_card);
            // The carry flag is also stored true while the card shows.
            EXPECT_TRUE(stored->carry_flag());
        }
        // By the card the level's autosave is gone, and the map has not moved on: its action index
        // is still 0.
        EXPECT_FALSE(session().autosave_exists(c.level));
        EXPECT_EQ(map.action_index(), 0u);

        // The card is faded in first, so its continue button takes the click.
        fade_in(*card);
        click(card->continue_button());
        frames(3);
        // Level 0 ends done with nothing chosen. Level 1 goes on to its comics exactly once, with
        // the action index and the stored state both 1.
        if (c.done_on_the_card) {
            EXPECT_TRUE(done(0, 0, c.level));
            EXPECT_FALSE(map.chosen_level());
        } else {
            // The comics after the game, not passed over.
            EXPECT_NE(dynamic_cast<gui::ComicsScreen*>(screens->top_screen()), nullptr);
            EXPECT_EQ(map.action_index(), 1u);
            EXPECT_EQ(player->level_state(LevelID(0, 0, c.level)), 1);
            EXPECT_FALSE(done(0, 0, c.level));
            // The comics is popped to get back to the map before the cleanup loop.
            screens->pop_screen();
            frames(2);
        }
        // Pops until the menu is on top, stopping at one screen so the loop cannot run past the
        // bottom of the stack. The next case then starts from the menu.
        while (screens->top_screen() != menu.get() && screens->stack_size() > 1) {
            screens->pop_screen();
            frames(2);
        }
    }
}

// With skip_dialogs off the level opens its dialog at action 0. With it on, the dialog is passed
// over and the scenario action at index 1 shows instead.
TEST_F(CampaignTest, SkippingDialogsPassesOverDialogsOnly)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="2" num_fouls="3">
        <level0 level_button_id="study"><action0 type="dialog" id="s" background_level="none"/>
            <action1 type="scenario_action" id="s" image="Data/Gui/Scenario/letter.png"/>
        </level0></group0></chapter0>)",
                 R"(<s><dialog><phrase talker="keeper" text="Hello"/></dialog></s>)");
    gui::CampaignScreen& map = open_map();
    for (bool skip : {false, true}) {
        set_config("debug/@skip_dialogs", skip ? "true" : "false");
        map.on_level_button(0);
        frames(2);
        if (skip) {
            EXPECT_NE(dynamic_cast<ravel::amber_hill::ScenarioActionScreen*>(screens->top_screen()), nullptr);
            EXPECT_EQ(map.action_index(), 1u);
        } else {
            EXPECT_NE(dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(screens->top_screen()), nullptr);
            EXPECT_EQ(map.action_index(), 0u);
        }
        // The player's stored state follows the map's action index: 0 for the dialog, 1 for the
        // scenario action.
        EXPECT_EQ(player->level_state(LevelID(0, 0, 0)), static_cast<int>(map.action_index()));
        // The shown screen is closed and, below, the state set back to 0, so the second pass
        // starts the level at its dialog again.
        screens->pop_screen();
        frames(2);
        ASSERT_EQ(screens->top_screen(), &map);
        player->set_level_state(LevelID(0, 0, 0), 0);
    }
    // The switch is set back off so later tests see their dialogs.
    set_config("debug/@skip_dialogs", "false");
}

// A mini-game whose settings cannot be read is told to the player with the settings reader's
// reason, and the level goes on with its next action.
TEST_F(CampaignTest, AMiniGameThatCannotBeMadeIsToldAndTheLevelGoesOn)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="2" num_fouls="3">
        <level0 level_button_id="study"><action0 type="mini_game" mini_game_type="tumble" id="t"/>
            <action1 type="scenario_action" id="s" image="Data/Gui/Scenario/letter.png"/>
        </level0></group0></chapter0>)",
                 R"(<s><dialog><phrase talker="keeper" text="Hello"/></dialog></s>)");
    // An entry without its board.
    testsupport::write_file(env.dir.file("mini_games.xml"),
                            "<?xml version=\"1.0\"?>\n<mini_games><t screen_skin_name=\"tumble\"/></mini_games>\n");
    // The reason comes from calling the factory directly. The assert that follows makes sure the
    // call failed, so the box text checked below holds a real reason.
    const std::string reason =
        testsupport::what_of([&] { gui::create_minigame_screen(screens.get(), "tumble", "t"); });
    ASSERT_NE(reason, "no exception");
    gui::CampaignScreen& map = open_map();
    // boxes.texts is expected to hold exactly one message box text once the level starts.
    testsupport::BoxRecorder boxes;
    map.on_level_button(0);
    frames(2);
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The box must contain the fixed lead followed by the factory's reason; find allows other text
    // around it.
    EXPECT_NE(boxes.texts[0].find("The mini-game t could not be started: " + reason), std::string::npos)
        << boxes.texts[0];
    // After the box the level goes on, with the scenario action at index 1 on top.
    EXPECT_NE(dynamic_cast<ravel::amber_hill::ScenarioActionScreen*>(screens->top_screen()), nullptr);
    EXPECT_EQ(map.action_index(), 1u);
}

// An answer sets a mark made of the dialog id and the answer index: id s with the second answer
// gives s-1. That mark opens group 2 once group 0 has no level left. Group 1, which needs s-0,
// stays closed.
TEST_F(CampaignTest, AnAnswerMarkOpensTheGroupItChoosesOnceTheDialogLevelIsDone)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0">
        <group0 num_tips="2" num_fouls="3"><level0 level_button_id="study"><action0 type="dialog" id="s" background_level="none"/></level0>
                <level1 level_button_id="kitchen"><action0 type="dialog" id="s" background_level="none" need_for_open_0="0"/></level1></group0>
        <group1 num_tips="2" num_fouls="3" choice0="s-0"><level0 level_button_id="attic"/></group1>
        <group2 num_tips="2" num_fouls="3" choice0="s-1"><level0 level_button_id="garden">
            <action0 type="comics" images_folder="Data/Gui/Comics/start" fragments_skin_path="menu/comics/start"/>
        </level0></group2></chapter0>)",
                 R"(<s><dialog><question talker="keeper" text="Which way?">
                        <answer text="Up"/><answer text="Down"/></question></dialog></s>)");
    gui::CampaignScreen& map = open_map();
    // The second level's dialog needs the first level: nothing starts.
    map.on_level_button(1);
    frames(2);
    EXPECT_EQ(screens->top_screen(), &map);
    EXPECT_EQ(map.chosen_level(), LevelID(0, 0, 1));

    map.on_level_button(0);
    frames(40); // the dialog fades in
    auto* dialog = dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->root_page().buttons().size(), 2u);
    // The second answer, Down, sets s-1. The dialog level is then done and the map is back on top.
    click(*dialog->root_page().buttons()[1]);
    frames(3);
    EXPECT_TRUE(player->has_done_mark("s-1"));
    EXPECT_TRUE(done(0, 0, 0));
    EXPECT_EQ(screens->top_screen(), &map);
    EXPECT_EQ(map.group(), 0); // the kitchen is left in this group

    // The kitchen's dialog can start now that level 0 is done; answering it finishes group 0's
    // last level.
    map.on_level_button(1);
    frames(40);
    dialog = dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(screens->top_screen());
    ASSERT_NE(dialog, nullptr);
    click(*dialog->root_page().buttons()[1]);
    frames(3);
    // The mark's group opens, and its first level starts by itself.
    EXPECT_EQ(map.group(), 2);
    // Group 2's only level is chosen, and its first action, a comics, is already on top.
    EXPECT_EQ(map.chosen_level(), LevelID(0, 2, 0));
    EXPECT_NE(dynamic_cast<gui::ComicsScreen*>(screens->top_screen()), nullptr);
}

// The cheat at chapter 1, group 0 marks every level in chapter 0 done, both levels of group 0
// included, and none in chapter 1.
TEST_F(CampaignTest, TheCheatMarksEveryGroupBeforeTheStartGroupDone)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0">
        <group0 num_tips="2" num_fouls="3"><level0 level_button_id="study"/><level1 level_button_id="kitchen"/></group0>
        <group1 num_tips="2" num_fouls="3"><level0 level_button_id="attic"/></group1></chapter0>
        <chapter1 background="campaign_chapter1"><group0 num_tips="2" num_fouls="3"><level0 level_button_id="cellar"/></group0>
        <group1 num_tips="2" num_fouls="3"><level0 level_button_id="hall"/></group1></chapter1>)");
    gui::CampaignScreen& map = open_map_by_cheat(1, 0);
    EXPECT_TRUE(done(0, 0, 0));
    EXPECT_TRUE(done(0, 0, 1));
    EXPECT_TRUE(done(0, 1, 0));
    EXPECT_FALSE(done(1, 0, 0));
    EXPECT_FALSE(done(1, 1, 0));
    EXPECT_EQ(map.chapter(), 1);
    EXPECT_EQ(map.group(), 0);
    // Past the first chapter the first plane fades out.
    frames(5);
    // Five frames are enough for the first plane's alpha to drop below 255.
    EXPECT_LT(map.first_plane_alpha(), 255.0f);
}

// Once the fades end, each still case may redraw the map on at most 3 of 3 × kQuietRedrawSteps
// steps, overlays included.
TEST_F(CampaignTest, TheMapIsRedrawnWhileItsFadesRunAndNotOnceItStandsStillNorUnderADialog)
{
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="2" num_fouls="3">
        <level0 level_button_id="study"/></group0></chapter0>
        <chapter1 background="campaign_chapter1"><group0 num_tips="2" num_fouls="3">
        <level0 level_button_id="cellar"/><level1 level_button_id="hall"/></group0></chapter1>)");
    // A chapter past the first starts with its first plane fading out.
    gui::CampaignScreen& map = open_map_by_cheat(1, 0);
    ASSERT_EQ(map.chapter(), 1);
    ASSERT_EQ(map.level_buttons().size(), 2u);
    // The screen system's quiet step count; each still check allows at most 3 redraws over three
    // times this many steps.
    constexpr int quiet = ravel::wren::ScreenSystem::kQuietRedrawSteps;
    std::shared_ptr<gui::MiniGameScreen> puzzle;

    // The level buttons' looks fade in over a second (again whenever the map is shown again) and
    // the first plane out over two: every step shows them.
    EXPECT_EQ(redrawn_frames(20), 20);
    // Runs frames until the first plane's alpha reaches 0 and every button's alpha is 255,
    // checking that each of those frames was redrawn. It gives up after 1000 frames.
    const auto faded = [&] {
        for (int i = 0; i < 1000; ++i) {
            bool moving = map.first_plane_alpha() > 0.0f;
            for (const auto& button : map.level_buttons())
                moving = moving || button->alpha() != 255.0f;
            if (!moving)
                return true;
            frame();
            EXPECT_TRUE(screens->last_step_redrawn());
        }
        return false;
    };
    ASSERT_TRUE(faded());
    // One more frame, so the step that ended the fades is not counted in the first still case.
    frame();

    // Each case sets up a still state. After the check, the top screen is popped if it is not the
    // map, and the fades are waited out again.
    const struct {
        const char* what;
        std::function<void()> set_up;
    } cases[] = {
        {"the map at rest", [] {}},
        {"the pointer resting on an empty spot",
         [&] {
             // A mouse move, then a hover, at (3,3), a point with no button on it.
             screens->post_message(platform::events::WM_MOUSEMOVE, 0,
                                   static_cast<std::int32_t>(platform::events::make_point_lparam(3, 3)));
             frame();
             screens->post_message(platform::events::WM_MOUSEHOVER, 0,
                                   static_cast<std::int32_t>(platform::events::make_point_lparam(3, 3)));
         }},
        {"the break card over the map",
         [&] {
             // The back button opens the break card within thirty frames.
             click(map.back_button());
             frames(30);
             ASSERT_NE(dynamic_cast<gui::GameBreakScreen*>(screens->top_screen()), nullptr);
         }},
        {"Options over the map",
         [&] {
             // Options is pushed modal over the map and faded in fully.
             auto* options = controller().options_screen();
             screens->push_modal_screen(options);
             fade_in(*options);
         }},
        // As the campaign opens a mini-game: modal, the map active beneath it.
        {"the puzzle over the map after its lesson's OK",
         [&] {
             // The game's own mini_games.xml is copied so that the puzzle entry exists.
             std::filesystem::copy_file(testsupport::gamedata::data_folder() + "/Data/Logic/Levels/mini_games.xml",
                                        env.dir.file("mini_games.xml"));
             // puzzle is declared outside the lambda, so the kept screen is still held after
             // set_up returns.
             puzzle = gui::create_minigame_screen(screens.get(), "puzzle", "puzzle_portrait");
             controller().push_modal_screen_kept(puzzle);
             frames(3);
             // The puzzle first shows a lesson screen. Clicking its first tooltip's OK reaches the
             // puzzle, then up to 300 frames pass until the puzzle is on top and its picture stops
             // changing.
             auto* lesson = dynamic_cast<gui::EmptyScreen*>(screens->top_screen());
             ASSERT_NE(lesson, nullptr);
             ASSERT_FALSE(lesson->tooltips().empty());
             click(lesson->tooltips().front()->ok_button());
             // The pieces slide in to their places on the table.
             for (int i = 0;
                  i < 300 && (screens->top_screen() != puzzle.get() || puzzle->mini_game().picture_changed()); ++i)
                 frame();
             ASSERT_EQ(screens->top_screen(), puzzle.get());
         }},
    };
    // Numbers the screenshots, one per case.
    int n = 0;
    for (const auto& c : cases) {
        c.set_up();
        frame();
        // At most 3 redraws over 3 × quiet steps counts as standing still.
        EXPECT_LE(redrawn_frames(3 * quiet), 3) << c.what;
        save_screenshot("campaign_still_" + std::to_string(n++));
        // Showing the map again starts the button fades over, so faded is waited on before the
        // next case.
        if (screens->top_screen() != &map) {
            screens->pop_screen();
            frames(2);
            ASSERT_TRUE(faded());
        }
    }
}

// The scene behind a quest dialog is one still picture: it is drawn again when it changes (the
// dialog's fade, a state change asked of its object) and not while it stands still, though its
// level runs beneath the dialog. A level played is never such a scene.
TEST_F(CampaignTest, TheSceneUnderAQuestDialogIsRedrawnOnlyWhenItChanges)
{
    // The dialog comes first and the game second, so the same GameScreen shows the still scene and
    // then the played level.
    use_campaign(R"(<chapter0 background="campaign_chapter0"><group0 num_tips="3" num_fouls="5">
        <level0 level_button_id="study"><action0 type="dialog" id="s" background_level="study"/>
            <action1 type="game" fname="study"/></level0></group0></chapter0>)",
                 R"(<s><dialog><phrase talker="keeper" text="Hello"/></dialog></s>)");
    // background_level study needs the dialog's study.xml under dialogs, besides the level's own
    // .xml and .dat.
    std::filesystem::create_directories(env.dir.file("dialogs"));
    std::filesystem::copy_file("Data/Logic/Levels/dialogs/study.xml", env.dir.file("dialogs/study.xml"));
    for (const char* ext : {".xml", ".dat"})
        std::filesystem::copy_file(std::string("Data/Logic/Levels/study") + ext,
                                   env.dir.file(std::string("study") + ext));
    read_level_objects();
    gui::CampaignScreen& map = open_map();
    map.on_level_button(0);
    // Searches the stack from the top down and returns the highest GameScreen, or null if there is
    // none.
    const auto game_screen = [&]() -> gui::GameScreen* {
        for (std::size_t i = screens->stack_size(); i-- > 0;)
            if (auto* game = dynamic_cast<gui::GameScreen*>(screens->screen_at(i)))
                return game;
        return nullptr;
    };
    // The dialog counts as shown once it is on top with no push effect left, and the scene beneath
    // it is started and enabled.
    const auto dialog_shown = [&] {
        auto* dialog = dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(screens->top_screen());
        gui::GameScreen* scene = game_screen();
        return dialog != nullptr && dialog->push_effect() == nullptr && scene != nullptr &&
               scene->desktop().started() && scene->desktop().is_enabled();
    };
    for (int i = 0; i < 500 && !dialog_shown(); ++i)
        frame();
    ASSERT_TRUE(dialog_shown());
    gui::GameScreen& scene = *game_screen();
    // Beneath the dialog the desktop reports a still scene.
    EXPECT_TRUE(scene.desktop().shows_still_scene());
    // One frame first, so the step that finished the dialog's fade is not counted.
    frame();
    constexpr int quiet = ravel::wren::ScreenSystem::kQuietRedrawSteps;
    EXPECT_LE(redrawn_frames(3 * quiet), 3) << "the dialog over its still scene";

    ASSERT_FALSE(scene.desktop().game().objects().empty());
    // The scene's first object, taken as a DynamicObj, is asked for a state change through
    // advance_pending.
    auto* shown = dynamic_cast<ravel::gloam::logic::DynamicObj*>(scene.desktop().game().objects().front().get());
    ASSERT_NE(shown, nullptr);
    shown->advance_pending = true;
    // The very next frame must be redrawn.
    frame();
    EXPECT_TRUE(screens->last_step_redrawn()) << "a state change asked of the scene's object";
    // Then the scene goes quiet again under the same bound.
    frame();
    EXPECT_LE(redrawn_frames(3 * quiet), 3) << "the scene still again";

    // The dialog's end starts the level itself.
    auto& dialog = dynamic_cast<ravel::amber_hill::QuestDialogScreen&>(*screens->top_screen());
    ASSERT_FALSE(dialog.root_page().buttons().empty());
    click(*dialog.root_page().buttons().front());
    // Also asks for a loaded level, which the dialog check did not.
    const auto level_played = [&] {
        gui::GameScreen* game = game_screen();
        return game != nullptr && game->desktop().has_level() && game->desktop().started() &&
               game->desktop().is_enabled();
    };
    for (int i = 0; i < 500 && !level_played(); ++i)
        frame();
    ASSERT_TRUE(level_played());
    // The played level is not reported as a still scene.
    EXPECT_FALSE(game_screen()->desktop().shows_still_scene());
}

// Hovering a button shows its level name from the skin. The map is left through the break card's
// exit, or through Escape alone.
TEST_F(CampaignTest, TheLevelNameShowsUnderTheCursorAndBackOrEscapeLeaveTheMap)
{
    use_campaign(std::string("<chapter0 background=\"campaign_chapter0\"><group0 num_tips=\"2\" num_fouls=\"3\">") +
                 level_without_actions + "</group0></chapter0>");
    gui::CampaignScreen& map = open_map();
    // Before any hover, only the caption asking for a level has text.
    EXPECT_FALSE(map.choose_level_caption().text().empty());
    EXPECT_TRUE(map.chosen_level_caption().text().empty());
    // Five pixels in from the button's top-left corner.
    const auto at = map.level_buttons()[0]->absolute_position();
    screens->post_message(platform::events::WM_MOUSEMOVE, 0,
                          static_cast<std::int32_t>(platform::events::make_point_lparam(at.x + 5, at.y + 5)));
    frames(2);
    // The caption is the skin text under menu/campaign/levels followed by the button id.
    EXPECT_EQ(map.chosen_level_caption().text(), ravel::wren::skin()->text("menu/campaign/levels/study"));

    // Back opens the break card, and its continue button returns to the map.
    click(map.back_button());
    frames(30);
    auto* menu_screen = dynamic_cast<gui::GameBreakScreen*>(screens->top_screen());
    ASSERT_NE(menu_screen, nullptr);
    click(menu_screen->button(gui::GameBreakScreen::continue_game));
    frames(30);
    EXPECT_EQ(screens->top_screen(), &map);
    // Back again, this time with exit, leaves the map for the menu.
    click(map.back_button());
    frames(30);
    menu_screen = dynamic_cast<gui::GameBreakScreen*>(screens->top_screen());
    ASSERT_NE(menu_screen, nullptr);
    click(menu_screen->button(gui::GameBreakScreen::exit));
    frames(3);
    EXPECT_EQ(screens->top_screen(), menu.get());

    // A reopened map is left by Escape alone, with no break card in between.
    gui::CampaignScreen& again = open_map();
    key(27);
    frames(2);
    EXPECT_NE(screens->top_screen(), &again);
    EXPECT_EQ(screens->top_screen(), menu.get());
}

} // namespace
