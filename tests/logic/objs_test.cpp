// Level objects: the light switch, animations, compound assembly and dynamic objects.
#include <gtest/gtest.h>

#include "base/io_refs.h"
#include "game_support.h"
#include "logic_test_support.h"
#include "logic/tasks_list_titles.h"

using namespace game_test;
namespace K = ravel::gloam::logic::GameActionKind;

namespace {

// The fixture creates a fresh Level in SetUp for each test. game() and creator() expose that
// level's Game and its FakeCreator, which records every action the logic raises, so tests check
// effects through creator().actions, kinds() and count().
struct ObjsTest : ::testing::Test {
    Level level;
    Game& game() { return level.game; }
    FakeCreator& creator() { return level.creator; }

    void SetUp() override { level.create(); }

    // lamp registers a "lamp" static, attaches a light source to the "lamp.png" presentation and
    // places the object at (100,100). The cursor tests hover at (105,105) and rely on that
    // position. key names the carried object the lamp needs ("" needs none); turn_off says whether
    // a later click may put it out.
    boost::shared_ptr<StaticObj> lamp(const std::string& key, bool turn_off)
    {
        add_static(creator().catalogue, "lamp");
        auto light = boost::make_shared<PresentationData::LightSource>();
        light->turn_on_obj_key = key;
        light->turn_off_available = turn_off;
        creator().catalogue.presentation("lamp.png")->light_source = light;
        return level.add_static_obj("lamp", at(100, 100));
    }
};

TEST_F(ObjsTest, LightSwitchWithoutKey)
{
    // Both turn-off settings run in one test, so each pass clears the recorded actions and places
    // a new lamp; the final count therefore covers only that pass.
    for (const bool turn_off : {true, false}) {
        creator().actions.clear();
        auto obj = lamp("", turn_off);
        EXPECT_TRUE(obj->click());
        EXPECT_TRUE(obj->lit);
        ASSERT_EQ(creator().kinds(), std::vector<int>{K::light_source_changed});
        EXPECT_EQ(creator().actions[0]->data_as<GameActionLightSourceChange>()->obj.lock(), obj);
        // With turn_off true, the second click succeeds, unlights the lamp and raises a second
        // light_source_changed (2 in total). With false, the click is refused, lit stays true and
        // the count stays at 1.
        EXPECT_EQ(obj->click(), turn_off);
        EXPECT_EQ(obj->lit, !turn_off);
        EXPECT_EQ(creator().count(K::light_source_changed), turn_off ? 2 : 1);
    }
}

TEST_F(ObjsTest, LightSwitchWithKeyUsesUpOneFittingCarriedObject)
{
    // "match" is registered with "fire" in its spec, which fits the lamp's key. The vase is not in
    // the catalogue at all, so it can fit nothing.
    add_static(creator().catalogue, "match", PresentationSpec{"", true, false, {"fire"}}, true);
    auto obj = lamp("fire", false);
    game().carried().add("vase_not_in_catalogue");
    // A carried object that fits nothing makes the click fail and leaves the carried list
    // untouched, still one entry.
    EXPECT_FALSE(obj->click());
    EXPECT_FALSE(obj->lit);
    EXPECT_EQ(game().carried().entries().size(), 1u);

    // The test expects both matches in the entry after the vase. The lighting click uses up one of
    // them and leaves a count of 1 rather than removing the entry.
    game().carried().add("match");
    game().carried().add("match");
    EXPECT_TRUE(obj->click());
    EXPECT_TRUE(obj->lit);
    EXPECT_EQ(game().carried().entries()[1].count, 1);
}

TEST_F(ObjsTest, CursorOverALightSource)
{
    auto obj = lamp("", true);
    // A frame runs after each change (placing the lamp, moving the pointer, lighting it) before
    // cursor_kind is read. The kind is 7 over the unlit lamp, 8 once it is lit, and 0 away from
    // every object.
    level.frame();
    creator().mouse = Vector2f(105, 105);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 7);
    obj->lit = true;
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 8);
    creator().mouse = Vector2f(300, 300);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 0);
}

TEST_F(ObjsTest, OwnedObjectsFollowTheOwnersState)
{
    // box has three states and the item is owned with only two positions. Each frame moves the
    // item to the entry for the box's current state: (10,10), then (20,20).
    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"b0.png", at(0, 0), false});
    box->add_state(DynamicObjState{"b1.png", at(0, 0), false});
    box->add_state(DynamicObjState{"b2.png", at(0, 0), false});
    game().add_object(box);
    auto item = level.add_static_obj("x", at(5, 5));
    item->set_owner(box, {at(10, 10), at(20, 20)}); // one entry short, as a damaged save could be
    level.frame();
    EXPECT_EQ(item->params.position, Vector2f(10, 10));
    box->next_state();
    level.frame();
    EXPECT_EQ(item->params.position, Vector2f(20, 20));
    box->next_state();
    level.frame();
    EXPECT_EQ(item->params.position, Vector2f(20, 20)); // no entry for state 2: kept
    // The short position list is not padded when the owner reaches a state with no entry: it still
    // reports 2 drawing params.
    EXPECT_EQ(item->drawing_params_list().size(), 2u);
}

TEST_F(ObjsTest, AnObjectWithoutShapeHasAZeroPlaneRectangle)
{
    // A StaticObj that never got a shape reports an empty RectF, even after set_params places it
    // at (10,10).
    StaticObj obj;
    obj.set_params(at(10, 10));
    EXPECT_EQ(obj.plane_rect(), RectF{});
}

// ---------------------------------------------------------------------------------------------
// Animated objects

struct AnimatedTest : ObjsTest {
    // make registers an AnimatedObjData named "chest" whose states start at index 0. It also
    // registers "gem" so a state can create it, then builds the object through create_obj at
    // (100,100) with shadow "sh". The cast yields null if something other than an AnimatedObj was
    // made, which callers assert.
    boost::shared_ptr<AnimatedObj> make(std::vector<AnimState> states)
    {
        auto data = boost::make_shared<AnimatedObjData>();
        data->name = "chest";
        data->states.states = std::move(states);
        data->states.index = 0;
        creator().catalogue.add_obj_data(data);
        add_static(creator().catalogue, "gem");
        return boost::dynamic_pointer_cast<AnimatedObj>(
            create_obj(game(), ObjCreation("chest", "sh", Vector2f(1, 2), at(100, 100), "", {}, false)));
    }
};

TEST_F(AnimatedTest, AnimationEndsOnTimeCreatesOnceAndWraps)
{
    // The AnimState fields used here are the presentation, the animation file, the duration, the
    // object to create, its offset from the chest, and a limitation value.
    auto chest = make({AnimState{"c0.png", "open.anim", 1.0f, "gem", Vector2f(30, 0), 0},
                       AnimState{"c1.png", "close.anim", 0.5f, "", {}, 0}});
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->presentation, "c0.png");
    // The click raises play_animation with state 0's file and blanks the presentation while it
    // plays.
    EXPECT_TRUE(chest->click());
    EXPECT_EQ(chest->presentation, "");
    ASSERT_EQ(creator().kinds(), std::vector<int>{K::play_animation});
    EXPECT_EQ(creator().actions[0]->data_as<GameActionAnimation>()->file_name, "open.anim");

    level.frame(0.5f);
    EXPECT_TRUE(chest->playing);
    // Two half-second frames add up to exactly state 0's 1.0 duration, and playing stops on that
    // frame. So an animation ends at equality, and state 1's picture is shown.
    level.frame(0.5f); // exactly at the end
    EXPECT_FALSE(chest->playing);
    EXPECT_EQ(chest->presentation, "c1.png");
    ASSERT_EQ(game().objects().size(), 2u);
    auto gem = boost::dynamic_pointer_cast<StaticObj>(game().objects()[1]);
    ASSERT_TRUE(gem);
    // The gem lands at the chest's (100,100) plus state 0's offset (30,0), giving (130,100), and
    // it takes the chest's shadow name.
    EXPECT_EQ(gem->params.position, Vector2f(130, 100));
    EXPECT_EQ(gem->shadow_name, "sh");
    EXPECT_EQ(chest->created[0].count, 1);

    // State 1 lasts 0.5, so one 0.5 frame ends it and the index wraps from 1 back to 0. Playing
    // state 0 again then adds no second gem.
    chest->click();
    level.frame(0.5f);
    EXPECT_EQ(chest->states.index, 0);
    chest->click();
    level.frame(1.0f);
    EXPECT_EQ(game().objects().size(), 2u); // state 0 created its object already
}

// The pointer over a box that a click opens is a box with its lid raised (13), not a padlock (3 and 4
// belong to what opens with or is locked by a key); once it has nothing left to play, the plain one.
TEST_F(AnimatedTest, ThePointerOverAnObjectThatAClickSetsGoingIsTheOpenLid)
{
    auto chest = make(
        {AnimState{"c0.png", "open.anim", 1.0f, "gem", Vector2f(30, 0), 0}, AnimState{"c1.png", "", 0.0f, "", {}, 0}});
    ASSERT_TRUE(chest);
    level.frame();
    creator().mouse = Vector2f(105, 105);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 13);
    creator().mouse = Vector2f(300, 300);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 0);
    creator().mouse = Vector2f(105, 105);
    // State 1 has no animation file. Once the 1.0 frame ends state 0 and a further frame updates
    // the pointer, the chest has nothing left to play and the cursor is 0.
    chest->click();
    level.frame(1.0f);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 0);
}

TEST_F(AnimatedTest, DisableParentBlocksWhileTheCreatedObjectExists)
{
    // Both states carry limitation 1 and a zero duration, so one 0.0 frame finishes each
    // animation. While state 0's gem is in the game, can_animate is false and a click is refused
    // without raising any action.
    auto chest = make(
        {AnimState{"c0.png", "open.anim", 0.0f, "gem", {}, 1}, AnimState{"c1.png", "close.anim", 0.0f, "", {}, 1}});
    chest->click();
    level.frame(0.0f);
    ASSERT_EQ(chest->limitation, 1);
    auto gem = boost::dynamic_pointer_cast<MaterialObj>(game().objects()[1]);
    creator().actions.clear();
    EXPECT_FALSE(chest->can_animate());
    EXPECT_FALSE(chest->click());
    EXPECT_TRUE(creator().actions.empty());

    // The gem is taken from the game and the test's own reference is released before the frame.
    // Only after both does the chest accept a click again.
    game().take_object(gem.get());
    gem.reset();
    level.frame(0.0f);
    EXPECT_TRUE(chest->can_animate());
    EXPECT_TRUE(chest->click());
    level.frame(0.0f);
    EXPECT_EQ(chest->limitation, 1); // state 1 creates nothing: the limitation stays
}

// ---------------------------------------------------------------------------------------------
// Compound objects

TEST_F(ObjsTest, CompoundObjectsAreAssembledWithCarriedParts)
{
    auto data = boost::make_shared<CompoundObjData>();
    data->name = "candlestick";
    data->presentation = "stick.png";
    // Each part pairs the carried object it needs with the presentation shown once it is fitted.
    // With nothing carried, the click is refused and raises nothing.
    data->parts = {CompoundPart{"candle", "stick_candle.png"}, CompoundPart{"flame", "stick_lit.png"}};
    creator().catalogue.add_obj_data(data);
    auto obj = boost::dynamic_pointer_cast<CompoundObj>(
        create_obj(game(), ObjCreation("candlestick", "", {}, at(0, 0), "", {}, false)));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->presentation_name(), "stick.png");
    EXPECT_FALSE(obj->click());
    EXPECT_TRUE(creator().actions.empty());

    // Carrying "candle" lets the click fit the first part. The presentation switches to that
    // part's picture, parts shrinks from 2 to 1 and the candle leaves the carried list. A single
    // compound_object_changed action holds a raw pointer to the object.
    game().carried().add("candle");
    EXPECT_TRUE(obj->click());
    EXPECT_EQ(obj->presentation_name(), "stick_candle.png");
    EXPECT_EQ(obj->parts.size(), 1u);
    EXPECT_FALSE(game().carried().contains("candle"));
    ASSERT_EQ(creator().kinds(), std::vector<int>{K::compound_object_changed});
    EXPECT_EQ(creator().actions[0]->data_as<GameActionCompoundObjChanged>()->obj, obj.get());
}

// ---------------------------------------------------------------------------------------------
// Dynamic objects

struct DynamicTest : ObjsTest {
    // chest is rebuilt for each test with three states at (100,100). State 1 raises the level to
    // 4; state 2 sets the flag under which the game shows the chest in its separate window.
    boost::shared_ptr<DynamicObj> chest;
    void SetUp() override
    {
        ObjsTest::SetUp();
        chest = boost::make_shared<DynamicObj>();
        chest->set_id("chest");
        chest->add_state(DynamicObjState{"c0.png", at(100, 100), false});
        chest->add_state(DynamicObjState{"c1.png", at(100, 100, 4), false});
        chest->add_state(DynamicObjState{"c2.png", at(100, 100), true});
        game().add_object(chest);
    }
};

TEST_F(DynamicTest, ClicksAdvanceAndWrap)
{
    // Each click advances the state by one and raises dynamic_object_state_changed, and the
    // chest's params take the new state's level (4 for state 1).
    EXPECT_TRUE(chest->click());
    EXPECT_EQ(chest->state, 1);
    EXPECT_EQ(chest->params.level, 4);
    EXPECT_EQ(creator().kinds(), std::vector<int>{K::dynamic_object_state_changed});
    EXPECT_EQ(creator().actions[0]->data_as<GameActionData_DynObj>()->obj.lock(), chest);
    chest->click();
    EXPECT_EQ(game().dyn_obj_in_separate_window().lock(), chest);
    // In state 2 a click is refused, but next_state still wraps to 0. Doing so clears the
    // separate-window reference and resets the RectShape exactly once.
    EXPECT_FALSE(chest->click()); // shown in the separate window
    chest->next_state();
    EXPECT_EQ(chest->state, 0);
    EXPECT_TRUE(game().dyn_obj_in_separate_window().expired());
    EXPECT_EQ(static_cast<RectShape&>(*chest->shape).resets, 1);

    // The cursor over the last-but-one state looks ahead to the separate window.
    level.frame();
    creator().mouse = Vector2f(105, 105);
    // The state is set directly, without a click. Over state 1, whose next state is the window
    // one, the cursor kind is 5; over state 0 it is 3.
    chest->state = 1;
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 5);
    chest->state = 0;
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 3);
}

TEST_F(DynamicTest, AClickOnOneStateSceneryIsABadClickUnlessItIsTheNecessaryAction)
{
    // A level's placed objects (the scene picture among them) are one-state dynamic objects.
    auto scene = boost::make_shared<DynamicObj>();
    scene->add_state(DynamicObjState{"scene.png", at(200, 300, 1), false});
    game().add_object(scene);
    level.frame();
    // The id-less one-state scene is found in the hit index after a frame, yet the pointer stays
    // 0. A click there raises the error above 0 and records a bad_click action.
    ASSERT_EQ(game().hit_index().find_in_box(game(), Vector2f(205, 305)).size(), 1u);
    // The pointer over it is the plain one, not the cursor of something to open.
    creator().mouse = Vector2f(205, 305);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 0);
    level.click_at(205, 305);
    EXPECT_GT(game().error(), 0.0f);
    EXPECT_EQ(creator().kinds(), std::vector<int>{K::bad_click});

    // Named by the necessary action, the click does the action.
    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->set_necessary_action(NecessaryAction{"title/ring", "bell"});
    game().set_tasks_list(tasks);
    scene->set_id("bell");
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 3);
    const float error = game().error();
    creator().actions.clear();
    level.click_at(205, 305);
    EXPECT_EQ(game().error(), error);
    EXPECT_EQ(creator().kinds(), std::vector<int>{K::dynamic_object_state_changed});
    EXPECT_FALSE(tasks->necessary_action().present());
}

TEST_F(DynamicTest, OneStateSceneryNamedByTheNecessaryActionOffersItsClick)
{
    // Unlike the test above, the id is given before the object is added and the tasks list is set
    // before any frame; the cursor is still 3.
    auto bell = boost::make_shared<DynamicObj>();
    bell->set_id("bell");
    bell->add_state(DynamicObjState{"bell.png", at(200, 300, 1), false});
    game().add_object(bell);
    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->set_necessary_action(NecessaryAction{"title/ring", "bell"});
    game().set_tasks_list(tasks);
    level.frame();
    creator().mouse = Vector2f(205, 305);
    level.frame();
    EXPECT_EQ(game().cursor_kind(), 3);
}

TEST_F(DynamicTest, KeyUnlockWaitsForTheView)
{
    // With a key set but not carried, the click fails and locked stays true.
    chest->set_key("key");
    EXPECT_FALSE(chest->click());
    EXPECT_TRUE(chest->locked);

    game().carried().add("key");
    boost::function<void()> done;
    // The listener keeps the unlock action's on_done so the test can call it when it chooses.
    creator().listener = [&](GameAction& a) {
        if (auto* d = a.data_as<GameActionDynObjUnlock>())
            done = d->on_done;
    };
    // The click uses up the key and clears locked at once, but leaves the chest inactive with
    // unlock_pending set. Only done() makes it active, and the following frame advances the state
    // to 1.
    EXPECT_TRUE(chest->click());
    EXPECT_FALSE(chest->locked);
    EXPECT_FALSE(chest->active);
    EXPECT_TRUE(chest->unlock_pending);
    EXPECT_FALSE(game().carried().contains("key"));
    ASSERT_TRUE(done);
    done();
    EXPECT_TRUE(chest->active);
    EXPECT_FALSE(chest->unlock_pending);
    level.frame();
    EXPECT_EQ(chest->state, 1);
}

TEST_F(DynamicTest, AReceiverThatSetsTheFlagLeavesNoPendingUnlock)
{
    chest->set_key("key");
    game().carried().add("key");
    // A receiver that sets the unlock action's flag while handling it leaves no pending unlock,
    // unlike the test above where nothing sets the flag.
    creator().listener = [](GameAction& a) {
        if (auto* d = a.data_as<GameActionDynObjUnlock>())
            d->flag = true;
    };
    EXPECT_TRUE(chest->click());
    EXPECT_FALSE(chest->unlock_pending);
}

TEST_F(DynamicTest, AGameSavedWhileUnlockingCompletesTheUnlockAfterLoading)
{
    chest->set_key("key");
    game().carried().add("key");
    chest->click();
    ASSERT_TRUE(chest->unlock_pending);
    // The chest is written while unlock_pending and read back as a new object. The copy is active
    // with advance_pending set, and keeps its three states and its key name.
    const std::string bytes =
        logic_test::write_bytes([&](ravel::io::OStream& os) { ravel::io::write_shared_ptr(os, chest); });
    boost::shared_ptr<DynamicObj> back;
    logic_test::read_bytes(bytes, [&](ravel::io::IStream& is) { ravel::io::read_shared_ptr(is, back); });
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->unlock_pending);
    EXPECT_TRUE(back->active);
    EXPECT_TRUE(back->advance_pending);
    EXPECT_EQ(back->states.size(), 3u);
    EXPECT_EQ(back->key_name, "key");
}

TEST_F(DynamicTest, MiniGamesUnlockOnlyWhenWon)
{
    chest->set_key("key");
    chest->set_mini_game("gears", "");
    EXPECT_TRUE(chest->mini_game_type.empty()); // a mini-game needs both its type and its id
    chest->set_mini_game("gears", "g1");
    game().carried().add("key");
    // With a mini-game set, the click raises GameActionRunMiniGame instead of using the key.
    // done(false) leaves the chest locked and active; done(true) unlocks it and raises
    // dynamic_object_unlock last.
    boost::function<void(bool)> done;
    creator().listener = [&](GameAction& a) {
        if (auto* d = a.data_as<GameActionRunMiniGame>())
            done = d->on_done;
    };
    EXPECT_TRUE(chest->click());
    EXPECT_TRUE(game().carried().contains("key")); // only the mini-game opens it
    ASSERT_TRUE(done);
    done(false);
    EXPECT_TRUE(chest->locked);
    EXPECT_TRUE(chest->active);
    done(true);
    EXPECT_FALSE(chest->locked);
    EXPECT_EQ(creator().kinds().back(), K::dynamic_object_unlock);
}

TEST_F(DynamicTest, CompletionsDoNothingOnceTheObjectsWereRebuilt)
{
    chest->set_key("key");
    chest->set_mini_game("gears", "g1");
    boost::function<void(bool)> mini_done;
    boost::function<void()> unlock_done;
    // Both callbacks are captured: winning the mini-game raises the unlock action, whose on_done
    // is kept too. The chest then leaves the game, the last test reference is dropped, and calling
    // either callback afterwards must not throw.
    creator().listener = [&](GameAction& a) {
        if (auto* d = a.data_as<GameActionRunMiniGame>())
            mini_done = d->on_done;
        if (auto* d = a.data_as<GameActionDynObjUnlock>())
            unlock_done = d->on_done;
    };
    chest->click();
    mini_done(true);
    ASSERT_TRUE(unlock_done);
    game().take_object(chest.get());
    level.frame();
    chest.reset(); // the objects are gone
    EXPECT_NO_THROW(mini_done(true));
    EXPECT_NO_THROW(unlock_done());
}

TEST_F(DynamicTest, SetActiveRaisesOnlyWhenItBecomesActive)
{
    // The first true changes nothing and the repeated false changes nothing. Only the final true,
    // coming from false, raises a single necessary_action_pending naming the chest.
    chest->set_active(true);
    chest->set_active(false);
    EXPECT_TRUE(creator().actions.empty());
    chest->set_active(false);
    chest->set_active(true);
    ASSERT_EQ(creator().kinds(), std::vector<int>{K::necessary_action_pending});
    EXPECT_EQ(creator().actions[0]->data_as<GameActionData_DynObj>()->obj.lock(), chest);
}

TEST_F(DynamicTest, StateLevelsAndPlaces)
{
    // set_state_level writes into that state's params but reaches the object's params only for the
    // current state. Level 9 for state 1 leaves the object at 0; level 6 for state 0 makes it 6.
    chest->set_state_level(1, 9);
    EXPECT_EQ(chest->states[1].params.level, 9);
    EXPECT_EQ(chest->params.level, 0);
    chest->set_state_level(0, 6);
    EXPECT_EQ(chest->params.level, 6);
    chest->set_state_level(7, 1); // no such state: ignored

    // Place copies the chest's id and one params entry per state, 3 in all. After two next_state
    // calls the chest is in state 2, so drawing_params reports the level 42 set on the copy's
    // third entry.
    const Place place(*chest, at(1, 2));
    EXPECT_EQ(place.name, "chest");
    EXPECT_EQ(place.params.size(), 3u);
    chest->next_state();
    chest->next_state();
    Place bound = place;
    bound.params[2].level = 42;
    EXPECT_EQ(bound.drawing_params(game()).level, 42);
}

} // namespace
