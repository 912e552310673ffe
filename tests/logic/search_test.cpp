// The pairs and differences modes.
#include <gtest/gtest.h>

#include "game_support.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_pairs.h"

using namespace game_test;
namespace K = ravel::gloam::logic::GameActionKind;

namespace {

// Two apples share one title, so they form a pair; the pear's title has no partner, and key is
// added with the extra true flag that makes it a carried item.
struct PairsTest : ::testing::Test {
    Level level;
    boost::shared_ptr<TasksListPairs> tasks = boost::make_shared<TasksListPairs>(TasksListPairs::titles_mode);
    void SetUp() override
    {
        auto& cat = level.creator.catalogue;
        add_static(cat, "apple1", PresentationSpec{"title/apple"});
        add_static(cat, "apple2", PresentationSpec{"title/apple"});
        add_static(cat, "pear", PresentationSpec{"title/pear"});
        add_static(cat, "key", PresentationSpec{"title/key"}, true);
        level.create();
        level.game.set_play_mode(search_pairs);
        tasks->shown_limit = 5;
        tasks->add_title("title/apple");
        tasks->add_title("title/pear");
        level.game.set_tasks_list(tasks);
        tasks->shown_tasks();
    }
    std::vector<int> kinds() const { return level.creator.kinds(); }
};

TEST_F(PairsTest, ASecondClickOnTheSameTitleTakesThePair)
{
    auto a1 = level.add_static_obj("apple1", at(100, 100));
    auto a2 = level.add_static_obj("apple2", at(200, 100));
    level.frame();
    // The first click only selects a1 and records no action, not even a bad click.
    level.click_at(105, 105);
    EXPECT_EQ(level.game.pairs_search().selected().lock(), a1);
    EXPECT_TRUE(kinds().empty()); // selecting is a used click
    // A second object with the same title takes both objects, the first action refers to the
    // selected one, and the apple task is marked done, leaving one of the two titles.
    level.click_at(205, 105);
    EXPECT_EQ(kinds(), (std::vector<int>{K::object_taken, K::object_taken}));
    EXPECT_EQ(level.creator.actions[0]->data_as<GameActionTakeObj>()->obj, a1.get());
    EXPECT_TRUE(tasks->is_done(0));
    EXPECT_EQ(tasks->remaining, 1);
}

TEST_F(PairsTest, ADifferentTitleMovesTheSelectionAndIsABadClick)
{
    auto a1 = level.add_static_obj("apple1", at(100, 100));
    auto pear = level.add_static_obj("pear", at(200, 100));
    level.frame();
    level.click_at(105, 105);
    // Clicking an object with another title records a bad click and moves the selection to it.
    level.click_at(205, 105);
    EXPECT_EQ(level.game.pairs_search().selected().lock(), pear);
    EXPECT_EQ(kinds(), std::vector<int>{K::bad_click});
    // Clicking the selected object again is also a bad click, and the selection stays put.
    level.click_at(205, 105); // the selected object itself
    EXPECT_EQ(level.game.pairs_search().selected().lock(), pear);
    EXPECT_EQ(kinds(), (std::vector<int>{K::bad_click, K::bad_click}));
    (void)a1;
}

TEST_F(PairsTest, ItemsAreTakenAtOnceAndTakenObjectsStopBeingSelected)
{
    auto a1 = level.add_static_obj("apple1", at(100, 100));
    auto key = level.add_static_obj("key", at(200, 100));
    level.frame();
    level.click_at(105, 105);
    // The key is carried at once with a single action, and the selection made before it is not
    // disturbed.
    level.click_at(205, 105);
    EXPECT_EQ(kinds(), std::vector<int>{K::object_taken});
    EXPECT_TRUE(level.game.carried().contains("key"));
    EXPECT_EQ(level.game.pairs_search().selected().lock(), a1);
    level.game.take_object(a1.get());
    level.frame();
    // Once a1 is taken and the test's own pointer is released, the selection's weak reference must
    // expire, so the pairs search does not keep taken objects alive.
    a1.reset();
    EXPECT_TRUE(level.game.pairs_search().selected().expired());
}

struct DifferencesTest : ::testing::Test {
    // With two 400-wide pictures side by side, adding 400 to x gives the same spot in the second
    // picture; the last argument of at picks the picture.
    Level level{2}; // two pictures of 400 x 600 side by side
    boost::shared_ptr<TasksListDifferences> tasks = boost::make_shared<TasksListDifferences>(3);
    void SetUp() override
    {
        auto& cat = level.creator.catalogue;
        add_static(cat, "cat");
        add_static(cat, "dog");
        add_static(cat, "ring", {}, true);
        level.create();
        level.game.set_play_mode(search_differences);
        level.game.set_tasks_list(tasks);
    }
    std::vector<int> kinds() const { return level.creator.kinds(); }
};

TEST_F(DifferencesTest, TwinsWithTheSameNameAreNoDifference)
{
    // The same name at the same spot in both pictures is no difference, so clicks in either
    // picture are bad.
    level.add_static_obj("cat", at(100, 100, 0, 0, 0));
    level.add_static_obj("cat", at(100, 100, 0, 0, 1));
    level.frame();
    level.click_at(105, 105);
    EXPECT_EQ(kinds(), std::vector<int>{K::bad_click});
    level.click_at(505, 105); // the same spot in the other picture
    EXPECT_EQ(kinds(), (std::vector<int>{K::bad_click, K::bad_click}));
}

TEST_F(DifferencesTest, ADifferentObjectAtTheSameSpotIsFoundWithItsTwin)
{
    auto left = level.add_static_obj("cat", at(100, 100, 0, 0, 0));
    auto right = level.add_static_obj("dog", at(100, 100, 0, 0, 1));
    level.frame();
    // The click in the second picture takes both the dog and its twin, remaining drops from 3 to
    // 2, and after the next frame no objects are left.
    level.click_at(505, 105);
    EXPECT_EQ(kinds(), (std::vector<int>{K::object_taken, K::object_taken}));
    EXPECT_EQ(tasks->remaining, 2);
    level.frame();
    EXPECT_TRUE(level.game.objects().empty());
    (void)left;
    (void)right;
}

TEST_F(DifferencesTest, AnObjectMissingInTheOtherPictureIsADifference)
{
    auto only = level.add_static_obj("cat", at(100, 100, 0, 0, 1));
    level.frame();
    // The missing twin makes the object in the other picture a difference, so it alone is taken.
    level.click_at(105, 105); // the empty spot in the first picture finds it in the second
    EXPECT_EQ(kinds(), std::vector<int>{K::object_taken});
    EXPECT_EQ(level.creator.actions[0]->data_as<GameActionTakeObj>()->obj, only.get());
}

TEST_F(DifferencesTest, ItemsAreTakenBeforeAnyComparison)
{
    level.add_static_obj("ring", at(100, 100, 0, 0, 0));
    level.frame();
    // The ring is carried without counting as a difference, so remaining stays at 3.
    level.click_at(105, 105);
    EXPECT_TRUE(level.game.carried().contains("ring"));
    EXPECT_EQ(tasks->remaining, 3);
}

TEST_F(DifferencesTest, ProbesDecideWhetherTheClickWasInsideAPicture)
{
    struct Case {
        float x, y;
        bool bad_click;
    };
    // Below the pictures (height 600): a probe 2.5 units up reaches in at 601.5 but not at 603.
    for (const Case c : {Case{100, 601.5f, true}, Case{100, 603.0f, false}, Case{900, 100, false}}) {
        level.creator.actions.clear();
        level.click_at(c.x, c.y);
        EXPECT_EQ(level.creator.count(K::bad_click), c.bad_click ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(DifferencesTest, AThirdWindowHasNoTwinAndBreaksNothing)
{
    // The third window is 400 by 200 at y = 700, so the click at y = 805 lands inside it; with no
    // twin window, the object there yields only a bad click.
    level.game.windows().add(Window(Vector2f(0, 700), Vector2f(400, 200)));
    level.add_static_obj("cat", at(100, 100, 0, 0, 2));
    level.frame();
    level.click_at(105, 805);
    EXPECT_EQ(kinds(), std::vector<int>{K::bad_click});
}

} // namespace
