// The game: frames, clicks, fouls, the error meter, tips, and save and restore.
#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "base/io_refs.h"
#include "game_support.h"
#include "logic_test_support.h"
#include "logic/game_seed.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_titles.h"

using namespace game_test;
using namespace logic_test;
namespace K = ravel::gloam::logic::GameActionKind;

namespace {

// Each test starts from a created level whose catalogue holds three static descriptions: vase and
// cup with titles, and coin as an item. The tests place their own objects.
struct GameTest : ::testing::Test {
    Level level;
    void SetUp() override
    {
        add_static(level.creator.catalogue, "vase", PresentationSpec{"title/vase"});
        add_static(level.creator.catalogue, "coin", PresentationSpec{"title/coin"}, /*item=*/true);
        add_static(level.creator.catalogue, "cup", PresentationSpec{"title/cup"});
        level.create();
    }
    Game& game() { return level.game; }
};

TEST_F(GameTest, CreateTakesTheCreatorsStateForANewGame)
{
    // Created without a save stream, the game asks the creator for exactly one mission and one
    // player state.
    EXPECT_TRUE(game().is_running());
    EXPECT_EQ(level.creator.missions_made, 1);
    EXPECT_EQ(level.creator.player_states_asked, 1);
    // The three fouls come from the fake creator's default player state.
    EXPECT_EQ(game().fouls_left(), 3);
    ASSERT_TRUE(game().mission());
    EXPECT_EQ(game().mission()->owner, &game());
    EXPECT_EQ(game().lives(), 3);
    EXPECT_EQ(game().tip(), 1.0f);
}

TEST(GameSeedTest, ASeededRunGivesItsGamesTheSameDrawsAgain)
{
    using ravel::gloam::logic::seed_games;
    // Eight draws per game. Comparing the vectors checks both the order and the values.
    auto draws = [](Game& game) {
        std::vector<std::int32_t> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(game.random().next());
        return out;
    };
    // The run seed is set before the games are constructed. Each game built afterwards gets its
    // own sequence of draws from it.
    seed_games(1234);
    Game first;
    Game second;
    const auto a = draws(first), b = draws(second);
    seed_games(1234); // a replay of the same run
    Game first_again;
    Game second_again;
    EXPECT_EQ(draws(first_again), a);
    EXPECT_EQ(draws(second_again), b);
    EXPECT_NE(a, b) << "each game of a run draws its own numbers";
    seed_games(1235);
    Game other;
    EXPECT_NE(draws(other), a);
    // Undoes the run seed so later tests do not inherit it.
    ravel::gloam::logic::unseed_games();
}

TEST_F(GameTest, ARefreshNamesTheObjectItselfAndOutlivesIt)
{
    auto obj = boost::make_shared<StaticObj>();
    obj->set_name("vase");
    game().add_object(obj);
    game().refresh_object(obj);
    ASSERT_EQ(level.creator.refreshed.size(), 1u);
    EXPECT_EQ(level.creator.refreshed[0], obj.get());
    // An object already gone reaches the view as an expired pointer, never as a stale address.
    game().refresh_object(boost::weak_ptr<Obj>());
    ASSERT_EQ(level.creator.refreshed.size(), 2u);
    EXPECT_EQ(level.creator.refreshed[1], nullptr);
}

TEST(GameCreatorTest, AnEmptyRemovalFunctionAndNoFoulsLeft)
{
    // Overrides only the removal function, making it empty. The game must still purge taken
    // objects without it.
    struct Creator : FakeCreator {
        using FakeCreator::FakeCreator;
        ObjectRemovedFunction object_removed_function() override { return {}; }
    };
    Game game;
    Creator creator(game);
    // Starting with no fouls left, the update below is expected to mark the mission failed.
    creator.player.fouls = 0;
    add_static(creator.catalogue, "vase");
    game.windows().add(Window(Vector2f(0, 0), Vector2f(800, 600)));
    game.planes().add(boost::make_shared<Plane>(Vector2f(0, 0), Vector2f(800, 600)));
    create_described(game, creator, plain_description());
    auto vase = boost::make_shared<StaticObj>();
    vase->set_name("vase");
    game.add_object(vase);
    // Taking the vase only marks it; the update that follows purges it from the object list.
    game.take_object(vase.get());
    game.update(0.1f);
    EXPECT_TRUE(game.objects().empty());
    EXPECT_EQ(game.mission()->state, Mission::failed);
}

TEST_F(GameTest, ThreeQuickBadClicksCostAFoulOnTheThird)
{
    // Trace with the default settings: 2.0, decayed to 1.9; then 3.9, decayed to 3.8; then 5.8,
    // which raises the foul, decayed to 5.7. The meter is not cleared by the foul.
    for (int i = 0; i < 3; ++i) {
        level.click_at(50, 50);
        level.frame(0.1f);
    }
    EXPECT_EQ(level.creator.kinds(), (std::vector<int>{K::bad_click, K::bad_click, K::bad_click, K::foul}));
    EXPECT_EQ(game().fouls_left(), 2);
    // 3 x 2.0 less 0.3 seconds of decay.
    EXPECT_NEAR(game().error(), 5.7f, 1e-5);
}

TEST_F(GameTest, AListenerThatClearsProceedKeepsTheMeterAndTheFouls)
{
    // Clearing proceed on each bad click stops the game from adding the miss to the meter. No foul
    // is counted, even after five clicks with no decay between them.
    level.creator.listener = [](GameAction& a) {
        if (auto* d = a.data_as<GameActionData_BadClick>())
            d->proceed = false;
    };
    for (int i = 0; i < 5; ++i)
        level.click_at(50, 50);
    EXPECT_EQ(level.creator.count(K::bad_click), 5);
    EXPECT_EQ(level.creator.count(K::foul), 0);
    EXPECT_EQ(game().error(), 0.0f);
    EXPECT_EQ(game().fouls_left(), 3);
}

TEST_F(GameTest, TheMeterDecaysWithTimeAndStopsAtZero)
{
    // Starting at 4.0, one click brings the meter to 6.0 and raises a foul. Decay is 1 per second:
    // 6.0 - 2.5 = 3.5, then 3.5 - 3.5 = 0, and a further second cannot take it below zero.
    game().error_meter().value = 4.0f;
    level.click_at(50, 50);
    EXPECT_EQ(game().error(), 6.0f);
    EXPECT_EQ(level.creator.count(K::foul), 1); // the meter is not reset by the foul
    level.frame(2.5f);
    EXPECT_EQ(game().error(), 3.5f);
    level.frame(3.5f);
    EXPECT_EQ(game().error(), 0.0f);
    level.frame(1.0f);
    EXPECT_EQ(game().error(), 0.0f);
}

TEST_F(GameTest, ConfiguredBadClickSettingsAreUsed)
{
    // The game is expected to use these settings: each click adds 1, a foul comes at 2, and decay
    // is 0.5 per second. The second click reaches 2 and fouls; one second later the meter is 2 -
    // 0.5 = 1.5.
    logic_test::ConfigFake config{
        {"bad_clicks/@click_error", "1"}, {"bad_clicks/@error_for_foul", "2"}, {"bad_clicks/@error_fall_speed", "0.5"}};
    level.click_at(50, 50);
    EXPECT_EQ(level.creator.count(K::foul), 0);
    level.click_at(50, 50);
    EXPECT_EQ(level.creator.count(K::foul), 1);
    level.frame(1.0f);
    EXPECT_EQ(game().error(), 1.5f);
}

TEST_F(GameTest, APausedGameChangesNothing)
{
    // One second of play before pausing, so that any change from the paused frame would show in
    // play_time.
    level.frame(1.0f);
    game().set_cursor_kind(5);
    game().error_meter().value = 3.0f;
    game().pause();
    level.frame(1.0f);
    // While paused, a frame leaves play time, cursor kind and the meter as they were.
    EXPECT_EQ(game().play_time(), 1.0f);
    EXPECT_EQ(game().cursor_kind(), 5);
    EXPECT_EQ(game().error(), 3.0f);
    game().resume();
    level.frame(1.0f);
    EXPECT_EQ(game().play_time(), 2.0f);
    // After resuming, the frame advances time and the cursor kind falls back to 0.
    EXPECT_EQ(game().cursor_kind(), 0);
}

TEST_F(GameTest, FoulsStopAtZero)
{
    // Starting at one, the second foul finds zero left. The count stays at zero and only one foul
    // action is raised.
    game().set_fouls_left(1);
    game().foul();
    game().foul();
    EXPECT_EQ(game().fouls_left(), 0);
    EXPECT_EQ(level.creator.count(K::foul), 1);
}

TEST_F(GameTest, TipsNeedAFullMeterAndAHint)
{
    // With shown_limit 5 and one title, the vase task is the only one shown once shown_tasks runs.
    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->shown_limit = 5;
    tasks->add_title("title/vase");
    game().set_tasks_list(tasks);

    // Full meter, nothing to point at: the meter stays full.
    EXPECT_TRUE(game().use_tip().empty());
    EXPECT_EQ(game().tip(), 1.0f);
    tasks->shown_tasks();

    auto vase = level.add_static_obj("vase", at(10, 10));
    // Just below full, at 0.999, the tip cannot be used even though the vase could be pointed at,
    // and no tip_used is raised.
    game().set_tip(0.999f);
    EXPECT_TRUE(game().use_tip().empty());
    EXPECT_EQ(level.creator.count(K::tip_used), 0);

    game().set_tip(0.8f);
    // Restoring 0.5 onto 0.8 is capped at 1.0, which makes the tip usable. Using it then empties
    // the meter to 0.
    game().restore_tip(0.5f);
    EXPECT_EQ(game().tip(), 1.0f);
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{vase.get()});
    EXPECT_EQ(game().tip(), 0.0f);
    EXPECT_EQ(level.creator.count(K::tip_used), 1);
}

// With every task found the level may still ask for its action: a chest locked with a key that a
// box lets out. The hint then points at the next step: the box while it is shut, the key while it
// lies there, the chest once the key is carried.
TEST_F(GameTest, WithEveryTaskFoundTheTipPointsAtTheNecessaryActionsNextStep)
{
    // The box's first state has an animation of length 1.0 that lets out a "coin" at offset (30,
    // 0). Its second state is a plain resting state.
    auto box_data = boost::make_shared<AnimatedObjData>();
    box_data->name = "box";
    box_data->states.states = {AnimState{"box0.png", "box.anim", 1.0f, "coin", Vector2f(30, 0), 0},
                               AnimState{"box1.png", "", 0.0f, "", {}, 0}};
    box_data->states.index = 0;
    level.creator.catalogue.add_obj_data(box_data);

    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->shown_limit = 5;
    tasks->add_title("title/vase");
    tasks->set_necessary_action(NecessaryAction{"open_chest", "chest"});
    game().set_tasks_list(tasks);
    auto chest = boost::make_shared<DynamicObj>();
    chest->set_id("chest");
    // The chest needs the "coin" key, so the hint moves from the box to the coin and then to the
    // chest.
    chest->set_key("coin");
    chest->add_state(DynamicObjState{"chest0.png", at(400, 400), false});
    chest->add_state(DynamicObjState{"chest1.png", at(400, 400), false});
    game().add_object(chest);
    // create_obj builds the box from the catalogue's "box" data at (200, 200).
    auto box = create_obj(game(), ObjCreation("box", "", {}, at(200, 200), "", {}, false));
    auto vase = level.add_static_obj("vase", at(300, 300));
    tasks->shown_tasks();

    // A task is left: the hint is the task list's.
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{vase.get()});
    // The vase is taken and marked found, the local pointer is dropped, and a frame purges it,
    // leaving no task.
    game().take_object(vase.get());
    tasks->set_found(vase.get());
    vase.reset();
    level.frame(0.0f);
    ASSERT_EQ(tasks->remaining_count(), 0);

    // Every task found: the box, then the key it let out, then the chest.
    game().set_tip(1.0f);
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{dynamic_cast<MaterialObj*>(box.get())});
    EXPECT_EQ(game().tip(), 0.0f);
    // Two tip_used actions so far: the vase hint and this one.
    EXPECT_EQ(level.creator.count(K::tip_used), 2);
    // Clicking the box starts its animation. After one second, the animation's length, the coin
    // appears as the third object.
    level.click_at(205, 205);
    level.frame(1.0f);
    ASSERT_EQ(game().objects().size(), 3u);
    auto key = boost::dynamic_pointer_cast<MaterialObj>(game().objects().back());
    ASSERT_TRUE(key);
    ASSERT_EQ(key->name, "coin");
    game().set_tip(1.0f);
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{key.get()});
    // The coin lies at the box position plus the (30, 0) offset: 200 + 30 = 230, so x 235 hits it.
    level.click_at(235, 205); // the key is taken into the bag
    ASSERT_TRUE(game().carried().contains("coin"));
    key.reset();
    game().set_tip(1.0f);
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{chest.get()});

    // The action done, nothing is left to point at: the meter stays full.
    chest->next_state();
    ASSERT_FALSE(tasks->necessary_action().present());
    game().set_tip(1.0f);
    EXPECT_TRUE(game().use_tip().empty());
    EXPECT_EQ(game().tip(), 1.0f);
}

// A chest locked by a mini-game, or not locked at all, is itself the step.
TEST_F(GameTest, TheTipPointsAtAnActionObjectThatNeedsNoKey)
{
    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->set_necessary_action(NecessaryAction{"open_chest", "chest"});
    game().set_tasks_list(tasks);
    auto chest = boost::make_shared<DynamicObj>();
    chest->set_id("chest");
    // Locked by a mini-game rather than a key, the chest itself is the hint. It stays the hint
    // once unlocked.
    chest->set_mini_game("tumble", "tumble_lock");
    chest->add_state(DynamicObjState{"chest0.png", at(400, 400), false});
    game().add_object(chest);
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{chest.get()});
    chest->locked = false;
    game().set_tip(1.0f);
    EXPECT_EQ(game().use_tip(), std::vector<MaterialObj*>{chest.get()});
}

TEST_F(GameTest, OrdinaryClicksTakeTaskObjectsAndItems)
{
    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->shown_limit = 5;
    tasks->add_title("title/vase");
    game().set_tasks_list(tasks);
    auto vase = level.add_static_obj("vase", at(100, 100));
    auto coin = level.add_static_obj("coin", at(200, 100));
    auto cup = level.add_static_obj("cup", at(300, 100));
    // A frame indexes the objects so that clicks can find them.
    level.frame();

    level.click_at(105, 105);
    level.click_at(205, 105);
    level.click_at(305, 105); // neither a task nor an item: a bad click
    EXPECT_EQ(level.creator.kinds(), (std::vector<int>{K::object_taken, K::object_taken, K::bad_click}));
    EXPECT_TRUE(tasks->is_done(0));
    EXPECT_TRUE(game().carried().contains("coin"));
    // The coin's take is the second recorded action. Its record marks it as an item and holds the
    // raw object pointer.
    auto* taken_coin = level.creator.actions[1]->data_as<GameActionTakeObj>();
    ASSERT_NE(taken_coin, nullptr);
    EXPECT_TRUE(taken_coin->item);
    EXPECT_EQ(taken_coin->obj, coin.get());

    // Taken objects stay in the list until the next frame.
    EXPECT_EQ(game().objects().size(), 3u);
    level.frame();
    // The frame purges the two taken objects, leaving the cup, and reports them as removed in the
    // order they were taken. A removed object's game pointer is cleared.
    EXPECT_EQ(game().objects().size(), 1u);
    EXPECT_EQ(level.creator.removed, (std::vector<const Obj*>{vase.get(), coin.get()}));
    EXPECT_EQ(vase->game, nullptr);
    (void)cup;
}

TEST_F(GameTest, TheNecessaryActionObjectBecomesActiveOnceNoTaskIsShown)
{
    auto tasks = boost::make_shared<TasksListTitles>();
    // Only one task is shown, so finding the vase leaves none shown and the chest's action comes
    // due.
    tasks->shown_limit = 1;
    tasks->add_title("title/vase");
    tasks->set_necessary_action(NecessaryAction{"title/open", "chest"});
    game().set_tasks_list(tasks);
    auto chest = boost::make_shared<DynamicObj>();
    chest->set_id("chest");
    chest->add_state(DynamicObjState{"chest0.png", at(300, 300), false});
    chest->add_state(DynamicObjState{"chest1.png", at(300, 300), false});
    game().add_object(chest);
    // The chest is inactive until the game turns it on once no task is shown.
    chest->set_active(false);
    auto vase = level.add_static_obj("vase", at(100, 100));
    level.frame();
    EXPECT_FALSE(chest->active);

    level.click_at(105, 105);
    level.frame();
    EXPECT_TRUE(chest->active);
    EXPECT_EQ(level.creator.kinds().back(), K::necessary_action_pending);
    EXPECT_EQ(game().mission()->state, Mission::in_progress); // the action is still pending

    // Clicking the chest performs the action, which clears its object id at once. The mission
    // completes on the next frame.
    level.click_at(305, 305);
    EXPECT_TRUE(tasks->necessary_action().dyn_obj_id.empty());
    level.frame();
    EXPECT_EQ(game().mission()->state, Mission::complete);
    (void)vase;
}

TEST_F(GameTest, ASeparateWindowKeepsClicksForItsObjects)
{
    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"box0.png", at(100, 100), false});
    // The second state is the one whose flag is true. Clicking the box switches to it, and the
    // game then shows the box in the separate window.
    box->add_state(DynamicObjState{"box1.png", at(100, 100, 1), true});
    game().add_object(box);
    auto inside = level.add_static_obj("cup", at(150, 150, 2));
    // The cup belongs to the box, with one param set per box state, so it is selected together
    // with the box while the window is open.
    inside->set_owner(box, {at(150, 150, 2), at(150, 150, 2)});
    auto outside = level.add_static_obj("vase", at(300, 300));
    level.frame();

    level.click_at(105, 105);
    EXPECT_EQ(game().dyn_obj_in_separate_window().lock(), box);
    EXPECT_TRUE(game().is_selected_material(box.get()));
    EXPECT_TRUE(game().is_selected_material(inside.get()));
    EXPECT_FALSE(game().is_selected_material(outside.get()));

    // A click on the box itself while it is shown does nothing (a bad click).
    level.click_at(105, 105);
    EXPECT_EQ(box->state, 1);
    EXPECT_EQ(level.creator.kinds().back(), K::bad_click);

    // A click outside closes the window by advancing the box; it is no bad click.
    const auto before = level.creator.count(K::bad_click);
    level.click_at(305, 305);
    EXPECT_EQ(box->state, 0);
    EXPECT_TRUE(game().dyn_obj_in_separate_window().expired());
    EXPECT_EQ(level.creator.count(K::bad_click), before);
}

TEST_F(GameTest, AClickOutsideTheSeparateWindowClosesItAndGoesOnWithTheAnswer)
{
    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->shown_limit = 5;
    tasks->add_title("title/cup");
    game().set_tasks_list(tasks);
    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"box0.png", at(300, 300), false});
    box->add_state(DynamicObjState{"box1.png", at(300, 300), true});
    game().add_object(box);
    // The cup and vase sit at x 100 and 111 on the same level 5, close enough that a point between
    // them is near both.
    auto cup = level.add_static_obj("cup", at(100, 100, 5));
    auto vase = level.add_static_obj("vase", at(111, 100, 5));
    level.frame();
    level.click_at(305, 305);
    ASSERT_EQ(game().dyn_obj_in_separate_window().lock(), box);
    level.creator.actions.clear();

    // The answer is the vase (a near miss, put in later) before the cup (the exact hit).
    ASSERT_EQ(game().hit_index().find_in_box(game(), Vector2f(109.5f, 105)).size(), 2u);
    level.click_at(109.5f, 105);
    EXPECT_EQ(box->state, 0);
    // The window closes first, with the state back to 0. The click then goes on to take the cup,
    // which finishes its task.
    EXPECT_EQ(level.creator.kinds(), (std::vector<int>{K::dynamic_object_state_changed, K::object_taken}));
    EXPECT_TRUE(tasks->is_done(0));
    EXPECT_EQ(game().taken().count(cup.get()), 1u);
    (void)vase;
}

TEST_F(GameTest, ResetStatePreparesANewStart)
{
    // Five lives come from the configured num_lifes setting, not from the creator.
    logic_test::ConfigFake config{{"game/@num_lifes", "5"}};
    level.frame(3.0f);
    game().error_meter().value = 2.0f;
    game().set_tip(0.0f);
    // reset_state stops the game and drops the mission, returning time, meter and tip to their
    // starting values.
    game().reset_state();
    EXPECT_FALSE(game().is_running());
    EXPECT_EQ(game().play_time(), 0.0f);
    EXPECT_EQ(game().lives(), 5);
    EXPECT_EQ(game().error(), 0.0f);
    EXPECT_EQ(game().tip(), 1.0f);
    EXPECT_FALSE(game().mission());
}

// A click handed on while the game does not run finds no level to play: one that comes before the
// level is made (held while the level's screen was pushed) or after the game was stopped. It is
// lost: no throw, nothing picked up or taken, no miss on the error meter.
TEST(GameClick, AClickWhileTheGameDoesNotRunIsLost)
{
    struct Row {
        const char* when;
        bool played; // made, with an item under the pointer, then stopped
    };
    // Both rows expect the same outcome: the click raises no action and changes nothing.
    for (const Row& row : {Row{"before the level is made", false}, Row{"after the game was stopped", true}}) {
        SCOPED_TRACE(row.when);
        Level level;
        add_static(level.creator.catalogue, "coin", PresentationSpec{"title/coin"}, /*item=*/true);
        if (row.played) {
            // Only the played row creates the level, puts a coin under the pointer, indexes it,
            // and then stops the game.
            level.create();
            level.add_static_obj("coin", at(100, 100));
            level.frame();
            level.game.reset_state();
        }
        level.creator.mouse = Vector2f(105, 105);
        EXPECT_NO_THROW(level.game.on_click());
        EXPECT_TRUE(level.game.taken().empty());
        EXPECT_TRUE(level.game.carried().entries().empty());
        EXPECT_EQ(level.game.error(), 0.0f);
        EXPECT_TRUE(level.creator.actions.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Save and restore

std::string save_game(Game& game)
{
    return logic_test::write_bytes([&](ravel::io::OStream& os) { game.save(os); });
}

struct Restored {
    Level level;
    // Level(0) adds no windows and the plane list is cleared, so every window and plane after
    // loading must come from the save.
    explicit Restored(const ObjsDataManager& catalogue) : level(0)
    {
        level.creator.catalogue = catalogue;
        level.game.planes().clear();
    }
    void load(const std::string& bytes)
    {
        // A saved game is restored on its level's description: no windows or planes here, the
        // saved game brings its own.
        DescriptionMap description;
        description.values["level/play_params/@play_mode"] = "none";
        // The save is fed as the stream to create, which restores from it instead of asking the
        // creator for a new game.
        logic_test::read_bytes(
            bytes, [&](ravel::io::IStream& is) { create_described(level.game, level.creator, description, &is); });
    }
};

TEST_F(GameTest, SaveAndLoadRestoreEveryField)
{
    auto anim_data = boost::make_shared<AnimatedObjData>();
    anim_data->name = "clock";
    anim_data->states.states = {AnimState{"clock0.png", "clock.anim", 2.0f, "", {}, 0},
                                AnimState{"clock1.png", "", 0.0f, "", {}, 0}};
    anim_data->states.index = 0;
    level.creator.catalogue.add_obj_data(anim_data);

    auto tasks = boost::make_shared<TasksListTitles>();
    tasks->shown_limit = 2;
    tasks->add_title("title/vase");
    tasks->add_title("title/cup");
    tasks->set_title_key("panel/title");
    game().set_tasks_list(tasks);
    tasks->shown_tasks();

    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->set_name("box");
    box->add_state(DynamicObjState{"box0.png", at(100, 100), false});
    box->add_state(DynamicObjState{"box1.png", at(100, 100), true});
    game().add_object(box);
    auto inside = level.add_static_obj("cup", at(120, 120, 1));
    inside->set_owner(box, {at(120, 120, 1), at(130, 130, 1)});
    auto vase = level.add_static_obj("vase", at(300, 300));
    auto clock = create_obj(game(), ObjCreation("clock", "", {}, at(200, 200), "", {}, false));
    auto taken = level.add_static_obj("coin", at(250, 250));
    // Play time reaches 1.5 before the clock starts. Its animation length is 2.0, so it is saved
    // to end at 3.5.
    level.frame(1.5f);
    level.click_at(205, 205); // starts the clock's animation
    level.click_at(105, 105); // opens the box in the separate window
    // The coin is taken but stays listed until the save.
    game().take_object(taken.get());
    // Adding "coin" twice gives one entry with a count of 2.
    game().carried().add("coin");
    game().carried().add("coin");
    game().set_fouls_left(2);
    game().set_lives(4);
    game().set_reference(17);
    game().error_meter().value = 1.25f;
    game().set_cursor_kind(3);
    game().set_tip(0.5f);
    game().pairs_search().set_selected(vase);
    // Moves the first window, so a matching restored window can only have come from the save.
    game().windows().at(0).x = 3.0f;

    const std::string bytes = save_game(game());
    EXPECT_EQ(game().objects().size(), 4u); // the taken object was purged by the save

    Restored r(level.creator.catalogue);
    r.load(bytes);
    Game& g = r.level.game;
    EXPECT_TRUE(g.is_running());
    EXPECT_EQ(g.pause_count(), 0);
    EXPECT_EQ(g.play_time(), 1.5f);
    EXPECT_EQ(g.lives(), 4);
    EXPECT_EQ(g.reference(), 17);
    EXPECT_EQ(g.fouls_left(), 2);
    EXPECT_EQ(g.error(), 1.25f);
    EXPECT_EQ(g.cursor_kind(), 3);
    EXPECT_EQ(g.tip(), 0.5f);
    EXPECT_EQ(g.carried().entries(), (ObjNameList::Entries{{"coin", 2}}));
    ASSERT_TRUE(g.mission());
    EXPECT_EQ(g.mission()->owner, &g);
    // A restored game takes its mission and player state from the save, never from the creator.
    EXPECT_EQ(r.level.creator.missions_made, 0);
    EXPECT_EQ(r.level.creator.player_states_asked, 0);
    ASSERT_EQ(g.windows().size(), 1u);
    EXPECT_EQ(g.windows().at(0), game().windows().at(0));
    ASSERT_EQ(g.planes().size(), 1u);
    EXPECT_EQ(g.planes()[0]->dimensions, Vector2f(800, 600));

    ASSERT_EQ(g.objects().size(), 4u);
    // Objects come back in saved order: box, inside, vase, clock.
    auto box2 = boost::dynamic_pointer_cast<DynamicObj>(g.objects()[0]);
    auto inside2 = boost::dynamic_pointer_cast<StaticObj>(g.objects()[1]);
    auto vase2 = boost::dynamic_pointer_cast<StaticObj>(g.objects()[2]);
    auto clock2 = boost::dynamic_pointer_cast<AnimatedObj>(g.objects()[3]);
    ASSERT_TRUE(box2 && inside2 && vase2 && clock2);
    EXPECT_EQ(box2->state, 1);
    EXPECT_EQ(inside2->owner.lock(), box2); // the owner is the restored box, shared
    EXPECT_EQ(inside2->owner_params, inside->owner_params);
    EXPECT_EQ(g.dyn_obj_in_separate_window().lock(), box2);
    EXPECT_EQ(g.pairs_search().selected().lock(), vase2);
    EXPECT_TRUE(clock2->playing);
    EXPECT_EQ(clock2->end_time, 3.5f);
    for (const auto& o : g.objects())
        EXPECT_EQ(o->game, &g);
    EXPECT_TRUE(box2->shape); // fetched again when re-attached

    auto tasks2 = boost::dynamic_pointer_cast<TasksListTitles>(g.tasks_list());
    ASSERT_TRUE(tasks2);
    EXPECT_EQ(tasks2->titles, tasks->titles);
    EXPECT_EQ(tasks2->shown(), tasks->shown());
    EXPECT_EQ(tasks2->title_key(), "panel/title");

    // Every object was announced before the last action, which is level_objects_created.
    EXPECT_EQ(r.level.creator.added.size(), 4u);
    EXPECT_EQ(r.level.creator.kinds(), std::vector<int>{K::level_objects_created});

    // The restored animation ends when the play time reaches the saved end.
    r.level.frame(2.0f);
    EXPECT_FALSE(clock2->playing);
    EXPECT_EQ(clock2->presentation, "clock1.png");
}

TEST_F(GameTest, ALifeLostFlagInTheSaveIsRaisedBeforeLevelObjectsCreated)
{
    std::string bytes = save_game(game());
    // Version, running, play time, the reserved float, then the flag.
    ASSERT_EQ(bytes[10], 0);
    // Sets the life-lost byte; 1 + 1 + 4 + 4 = 10 bytes precede it.
    bytes[10] = 1;
    Restored r(level.creator.catalogue);
    r.load(bytes);
    EXPECT_TRUE(r.level.game.life_lost());
    EXPECT_EQ(r.level.creator.kinds(), (std::vector<int>{K::life_lost, K::level_objects_created}));
}

TEST_F(GameTest, ADamagedStateIndexFailsTheLoad)
{
    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"box0.png", at(100, 100), false});
    game().add_object(box);
    auto clock = boost::make_shared<AnimatedObj>();
    clock->set_name("clock");
    AnimStates states;
    states.states = {AnimState{"c0.png", "", 0.0f, "", {}, 0}};
    states.index = 0;
    clock->set_states(states);
    game().add_object(clock);

    // Each case damages one index, saves, then repairs the live object, so the next case and the
    // final save start from a sound game.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::function<void()> repair;
    };
    const Case cases[] = {
        {"dynamic state beyond the states", [&] { box->state = 1; }, [&] { box->state = 0; }},
        {"negative dynamic state", [&] { box->state = -1; }, [&] { box->state = 0; }},
        {"animation index beyond the states", [&] { clock->states.index = 1; }, [&] { clock->states.index = 0; }},
        {"created list shorter than the states", [&] { clock->created.clear(); }, [&] { clock->created.resize(1); }},
    };
    for (const Case& c : cases) {
        c.damage();
        const std::string bytes = save_game(game());
        c.repair();
        Restored r(level.creator.catalogue);
        EXPECT_THROW(r.load(bytes), ravel::Exception) << c.what;
    }
    // The sound save loads.
    Restored r(level.creator.catalogue);
    EXPECT_NO_THROW(r.load(save_game(game())));
    EXPECT_EQ(r.level.game.objects().size(), 2u);
}

TEST_F(GameTest, ATruncatedSaveFailsTheLoad)
{
    level.add_static_obj("vase", at(10, 10));
    const std::string bytes = save_game(game());
    // The cuts are one byte short, half the save, and just five bytes.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{5}}) {
        Restored r(level.creator.catalogue);
        EXPECT_THROW(r.load(bytes.substr(0, cut)), ravel::Exception) << cut;
    }
}

// Every single damaged byte and every truncation either loads or fails with the stream's
// error; none reads out of bounds (the tests run under the address sanitizer).
TEST_F(GameTest, DamagedSavesLoadOrFailCleanly)
{
    // A group task list plus an owned object in its second state, so the save holds a task list,
    // counted references and an owner link.
    auto tasks = boost::make_shared<TasksListGroups>();
    KeysHolder keys;
    keys.add("k");
    tasks->add_group_object("g", keys);
    game().set_tasks_list(tasks);
    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"b0.png", at(10, 10), false});
    box->add_state(DynamicObjState{"b1.png", at(10, 10), true});
    game().add_object(box);
    auto inside = level.add_static_obj("cup", at(20, 20));
    inside->set_owner(box, {at(20, 20), at(30, 30)});
    box->next_state();
    const std::string bytes = save_game(game());

    int loaded = 0;
    // A load counts only if the restored game also survives a frame and a click on the box. A
    // stream error is an accepted outcome.
    auto attempt = [&](const std::string& damaged) {
        Restored r(level.creator.catalogue);
        try {
            r.load(damaged);
            r.level.frame(0.1f);
            r.level.click_at(15, 15);
            ++loaded;
        } catch (const ravel::Exception&) {
        }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        // Flips every bit of one byte at a time.
        damaged[i] = static_cast<char>(damaged[i] ^ 0xFF);
        attempt(damaged);
    }
    // Truncations every 7 bytes, starting with the empty stream.
    for (std::size_t n = 0; n < bytes.size(); n += 7)
        attempt(bytes.substr(0, n));
    // The undamaged save, so loaded reaches at least one whenever saving and loading work.
    attempt(bytes);
    EXPECT_GT(loaded, 0);
}

// A counted reference to nothing: object id 0, then count-block id 0.
const std::string kNullRef = u32(0) + u32(0);

TEST(GameSave, TheSavedGameHasTheFieldsInTheirOrderAndWidths)
{
    Level level;
    level.create();
    Game& game = level.game;
    // With no mission set, the mission field is written as a null reference.
    game.set_mission({});
    game.update(1.5f);
    game.set_lives(4);
    game.set_reference(-7);
    game.set_fouls_left(2);
    game.error_meter().value = 1.25f;
    game.set_cursor_kind(3);
    game.set_tip(0.5f);

    // The windows and planes write the same bytes wherever they stand: nothing before them
    // in the game's stream names a class.
    const std::string middle = write_bytes([&](ravel::io::OStream& os) {
        game.windows().write(os);
        game.planes().write(os);
    });

    // The whole stream is compared at once, so any field that is moved, added or resized fails the
    // test.
    const std::string expected = u8(0)                                         // version
                                 + u8(1)                                       // running
                                 + f32(1.5f)                                   // play time
                                 + f32(std::numeric_limits<float>::infinity()) // reserved float
                                 + u8(0)                                       // life lost
                                 + i32(4)                                      // lives
                                 + i32(-7)                                     // reference
                                 + kNullRef                                    // mission
                                 + u32(0)                                      // no objects
                                 + u8(0)                                       // hit index
                                 + middle                                      // windows, planes
                                 + i32(0)                                      // mode
                                 + u8(0) + u32(0)                              // carried objects
                                 + i32(2)                                      // fouls left
                                 + kNullRef                                    // task list
                                 + u8(0) + kNullRef                            // pairs search
                                 + u8(0) + f32(1.25f)                          // error meter
                                 + i32(3)                                      // cursor kind
                                 + kNullRef                                    // separate window
                                 + f32(0.5f);                                  // tip
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { game.save(os); });
    EXPECT_EQ(bytes, expected);
}

TEST(GameClick, TheFirstObjectsOwnClickDecidesAfterTheWindowWasClosed)
{
    Level level;
    add_static(level.creator.catalogue, "vase", PresentationSpec{"title/vase"});
    add_static(level.creator.catalogue, "cup", PresentationSpec{"title/cup"});
    level.create();
    Game& game = level.game;

    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"box0.png", at(300, 300), false});
    box->add_state(DynamicObjState{"box1.png", at(300, 300), true});
    game.add_object(box);
    auto inside = level.add_static_obj("cup", at(100, 100, 5));
    inside->set_owner(box, {at(100, 100, 5), at(100, 100, 5)});
    // The vase at level 3 lies below the cup at level 5 and has no owner. Both are near misses of
    // the click point used below.
    auto outside = level.add_static_obj("vase", at(112, 100, 3));
    level.frame();
    level.click_at(305, 305);
    ASSERT_EQ(game.dyn_obj_in_separate_window().lock(), box);
    level.frame();

    // Near misses of both: the inside object (higher level) comes first.
    const HitList r = game.hit_index().find_in_box(game, Vector2f(110.2f, 105));
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].lock(), inside);
    ASSERT_EQ(r[1].lock(), outside);

    level.creator.actions.clear();
    // The window closes first. Then the first answer, the cup owned by the now-closed box, decides
    // the click: it is a bad click and adds 2.0 to the meter.
    level.click_at(110.2f, 105);
    EXPECT_EQ(box->state, 0);
    EXPECT_EQ(level.creator.kinds(), (std::vector<int>{K::dynamic_object_state_changed, K::bad_click}));
    EXPECT_EQ(game.error(), 2.0f);
}

} // namespace
