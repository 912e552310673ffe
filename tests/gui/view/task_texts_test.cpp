// The keys of the tasks list's entries as the panel composes them from a level's data, and the
// level-complete card's texts chosen by the level and by what was done in it.
#include <gtest/gtest.h>

#include <set>

#include <boost/make_shared.hpp>

#include "gui/view/level_complete_texts.h"
#include "gui/view/task_entry_key.h"
#include "logic/objs.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_images.h"
#include "logic/tasks_list_pairs.h"
#include "logic/tasks_list_titles.h"

namespace {

namespace gui = ravel::gloam::gui;
namespace logic = ravel::gloam::logic;

// The necessary action's entry: a level may name its title under "menu/actions/" or the whole key.
TEST(TaskEntryKey, TheActionsEntryIsUnderTheActionsOnceWhicheverFormTheLevelNamesIt)
{
    const struct {
        const char* title_key;
        const char* key;
    } cases[] = {
        {"open_chest", "menu/actions/open_chest"},
        {"menu/actions/open_chest", "menu/actions/open_chest"},
        {"doors/open", "menu/actions/doors/open"},
        {"menu/actionsopen", "menu/actions/menu/actionsopen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gui::action_entry_key(c.title_key), c.key) << c.title_key;
        logic::TasksListTitles list;
        list.set_necessary_action(logic::NecessaryAction{c.title_key, "chest"});
        EXPECT_EQ(gui::task_entry_key(list, -1, logic::by_title), c.key) << c.title_key;
    }
    EXPECT_EQ(gui::task_entry_key(logic::TasksListTitles(), -1, logic::by_title), "");
}

TEST(TaskEntryKey, EachPlayModesEntryHasItsKey)
{
    logic::TasksListTitles titles;
    titles.add_title("clock");
    logic::TasksListPairs pairs;
    pairs.add_title("shell");
    logic::TasksListPairs counted(logic::TasksListPairs::num_mode);
    counted.add_title("shell");
    logic::TasksListDifferences differences(3);
    logic::TasksListGroups groups;
    groups.add_group_object("metal", logic::KeysHolder());
    logic::TasksListImages images;

    const struct {
        const logic::TasksList* list;
        std::int32_t mode;
        int task;
        const char* key;
    } cases[] = {
        {&titles, logic::by_title, 0, "menu/objs/clock"},
        {&titles, logic::by_title, 1, ""}, // no such task
        {&pairs, logic::search_pairs, 0, "menu/objs/shell/pair"},
        {&counted, logic::search_pairs, 0, "menu/game/interface/tasks_list/pairs/left"},
        {&differences, logic::search_differences, 0, "menu/game/interface/tasks_list/differences/left"},
        {&groups, logic::by_keys, 0, "menu/groups/metal"},
        {&groups, logic::by_keys, 1, ""},
        {&images, logic::by_image, 0, ""},     // a picture, no text
        {&titles, logic::search_pairs, 0, ""}, // a list of another mode shows nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(gui::task_entry_key(*c.list, c.task, c.mode), c.key) << c.mode << " " << c.task;
}

// The card's texts: the level's own when the string table has them, a dark level's other ones when
// it was won with its lights out, the card's own otherwise.
TEST(LevelCompleteTexts, TheCardShowsTheLevelsOwnTextsAndADarkLevelsWhenItWasWonUnlit)
{
    const std::set<std::string> table = {"menu/LevelCompleteScreen/@text", "menu/LevelCompleteScreen/hall/@text",
                                         "menu/LevelCompleteScreen/cellar/@text",
                                         "menu/LevelCompleteScreen/cellar/dark/@text"};
    const auto has = [&table](const std::string& key) { return table.count(key) != 0; };
    const struct {
        const char* level;
        bool left_dark;
        const char* root;
    } cases[] = {
        {"Data/Logic/Levels/hall", false, "menu/LevelCompleteScreen/hall"},
        {"Data/Logic/Levels/hall", true, "menu/LevelCompleteScreen/hall"}, // no dark texts of its own
        {"Data/Logic/Levels/cellar", false, "menu/LevelCompleteScreen/cellar"},
        {"Data/Logic/Levels/cellar", true, "menu/LevelCompleteScreen/cellar/dark"},
        {"data\\levels\\cellar", true, "menu/LevelCompleteScreen/cellar/dark"},
        {"Data/Logic/Levels/study", false, "menu/LevelCompleteScreen"},
        {"", false, "menu/LevelCompleteScreen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gui::level_complete_texts_root(c.level, c.left_dark, has), c.root) << c.level << " " << c.left_dark;
}

TEST(LevelCompleteTexts, ADarkLevelIsLeftDarkWhileNoObjectIsLit)
{
    auto candlestick = boost::make_shared<logic::StaticObj>();
    const logic::ObjList objects = {candlestick, boost::make_shared<logic::StaticObj>(), nullptr};
    EXPECT_TRUE(gui::level_left_dark(objects, true));
    EXPECT_FALSE(gui::level_left_dark(objects, false)) << "a level without darkening is never left dark";
    candlestick->set_lit(true);
    EXPECT_FALSE(gui::level_left_dark(objects, true));
}

} // namespace
