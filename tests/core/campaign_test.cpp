/*
 * Tests Campaign, which reads campaign.xml from a folder into chapters, groups, levels and typed
 * actions. Numbered elements are read in order and stop at the first one that is missing or lacks
 * a required attribute. Choices and need_for_open values stop at their first gap in the same way.
 * A missing file or an unrecognised action type raises ravel::DataFileError, which carries the
 * file path and a reason.
 */
#include "core/campaign.h"

#include "base/data_file_error.h"

#include "session_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ravel::gloam::core;

namespace {

std::string campaign_folder(testsupport::TempDir& dir, const std::string& body)
{
    // Each call overwrites campaign.xml in the same folder, so the failure loop can reuse one
    // folder.
    coretest::write_file(dir.file("campaign.xml"), "<campaign>\n" + body + "</campaign>\n");
    return dir.str();
}

TEST(CampaignTest, ReadsChaptersGroupsLevelsAndActions)
{
    testsupport::TempDir dir;
    const std::string folder = campaign_folder(dir, R"(
  <chapter0 background="bg0">
    <group0 num_tips="3" num_fouls="5" choice0="a" choice1="b" choice3="d">
      <level0 level_button_id="btn0">
        <action0 type="dialog" id="d1" need_for_open_0="1" need_for_open_1="2" need_for_open_3="9"/>
        <action1 type="scenario_action" id="s1" image="img.png"/>
        <action2 type="mini_game" mini_game_type="gears"/>
        <action3 type="game" fname="level_a"/>
        <action4 type="comics" images_folder="c" fragments_skin_path="p"/>
        <action6 type="game" fname="unreached"/>
      </level0>
      <level1 level_button_id="btn1">
        <action0 type="dialog" id="d2" background_level="lv"/>
      </level1>
    </group0>
    <group1 num_tips="1"/>
    <group2 num_tips="1" num_fouls="1"/>
  </chapter0>
  <chapter1/>
  <chapter2 background="bg2"/>
)");
    Campaign c(folder);
    ASSERT_EQ(c.num_chapters(), 1u); // chapter1 has no background: the list ends there
    const auto& ch = c.chapter(0);
    EXPECT_EQ(ch.background, "bg0");
    ASSERT_EQ(ch.num_groups(), 1u); // group1 lacks num_fouls
    const auto& g = ch.group(0);
    EXPECT_EQ(g.tips, 3u);
    EXPECT_EQ(g.fouls, 5u);
    // choice3 is dropped because choice2 is missing.
    EXPECT_EQ(g.choices, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(g.num_levels(), 2u);

    const auto& l0 = g.level(0);
    EXPECT_EQ(l0.level_button_id, "btn0");
    // action6 is not read because action5 is missing, which leaves five actions.
    ASSERT_EQ(l0.actions.size(), 5u);
    // The game action is at index 3. level1 has no game action and answers -1.
    EXPECT_EQ(l0.game_action_index(), 3);
    auto dialog = boost::dynamic_pointer_cast<LevelActionData_Dialog>(l0.actions[0].data);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->id, "d1");
    // need_for_open stops at the missing _2, so the 9 is never read.
    EXPECT_EQ(dialog->need_for_open, (std::vector<std::uint32_t>{1, 2}));
    // Without background_level the dialog path is the dialogs folder alone. With it, as for level1
    // below, the name is appended.
    EXPECT_EQ(dialog->dialog_path(), "data/logic/levels/dialogs/");
    auto scenario = boost::dynamic_pointer_cast<LevelActionData_ScenarioAction>(l0.actions[1].data);
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->image, "img.png");
    auto mini = boost::dynamic_pointer_cast<LevelActionData_MiniGame>(l0.actions[2].data);
    ASSERT_TRUE(mini); // added although its id is missing, with both fields empty
    EXPECT_EQ(l0.actions[2].kind, LevelActionDescriptor::mini_game);
    EXPECT_TRUE(mini->mini_game_type.empty());
    EXPECT_TRUE(mini->id.empty());
    auto game = boost::dynamic_pointer_cast<LevelActionData_Game>(l0.actions[3].data);
    ASSERT_TRUE(game);
    // fname is appended to the levels folder.
    EXPECT_EQ(game->level_path(), "data/logic/levels/level_a");
    auto comics = boost::dynamic_pointer_cast<LevelActionData_Comics>(l0.actions[4].data);
    ASSERT_TRUE(comics);
    EXPECT_EQ(comics->fragments_skin_path, "p");

    const auto& l1 = g.level(1);
    EXPECT_EQ(l1.game_action_index(), -1);
    auto d2 = boost::dynamic_pointer_cast<LevelActionData_Dialog>(l1.actions[0].data);
    EXPECT_EQ(d2->dialog_path(), "data/logic/levels/dialogs/lv");
}

TEST(CampaignTest, Failures)
{
    testsupport::TempDir dir;
    try {
        // The temporary folder is empty, so it has no campaign.xml.
        Campaign c(dir.str());
        ADD_FAILURE() << "a missing campaign file must raise";
    } catch (const ravel::DataFileError& e) {
        EXPECT_EQ(e.path(), dir.str() + "/campaign.xml");
        EXPECT_EQ(e.reason(), "Cannot open campaign file");
    }

    // Type names must match exactly: "Dialog" fails just as an unknown or empty type does.
    for (const char* type : {"Dialog", "movie", ""}) {
        const std::string folder =
            campaign_folder(dir, std::string(R"(<chapter0 background="b"><group0 num_tips="1" num_fouls="1">
           <level0 level_button_id="x"><action0 type=")") +
                                     type + R"(" id="1"/></level0></group0></chapter0>)");
        try {
            Campaign c(folder);
            ADD_FAILURE() << "type " << type;
        } catch (const ravel::DataFileError& e) {
            EXPECT_EQ(e.path(), folder + "/campaign.xml");
            // The reason names the type and the action's element path inside the file.
            EXPECT_EQ(e.reason(), std::string("Did not find type: ") + type +
                                      " LevelAction::path = chapter0/group0/level0/action0");
        }
    }
}

} // namespace
