/*
 * Checks the game-action records and the creator interface using a minimal fake creator.
 * raise_game_action hands each action to the creator's action function. That function's lambda
 * records the kind and, when clear_proceed is set, writes false into an OnClick or BadClick
 * record. Because the raiser holds the same shared record, it sees that answer as soon as the call
 * returns. The other tests build records directly, read them back through data_as, and check what
 * a creator must hand a new game.
 */
#include <gtest/gtest.h>

#include <vector>

#include "logic/game_action.h"
#include "logic/game_creator.h"
#include "logic/mission.h"

using namespace ravel::gloam::logic;

namespace {

// A view-side creator: records every action it receives and lets a listener answer.
class CreatorFake : public GameCreator {
public:
    // Kinds in the order the action function received them. The first test compares the whole
    // list, so both order and count matter.
    std::vector<int> kinds;
    // While false, the listener only records. Set it to true to make the listener answer by
    // clearing proceed on click and bad-click records.
    bool clear_proceed = false;

    boost::shared_ptr<Mission> create_mission() override { return boost::shared_ptr<Mission>(new Mission()); }
    ObjectAddedFunction object_added_function() override
    {
        return [](const boost::weak_ptr<Obj>&) {};
    }
    ObjectRefreshFunction object_refresh_function() override
    {
        return [](const boost::weak_ptr<Obj>&) {};
    }
    ObjectRemovedFunction object_removed_function() override { return {}; }
    GameActionFunction game_action_function() override
    {
        // The lambda captures this, so the returned function must not be called after the fake is
        // gone.
        return [this](const boost::shared_ptr<GameAction>& action) {
            kinds.push_back(action->kind);
            if (!clear_proceed)
                return;
            // data_as yields null for any other record type, so each branch touches only its own
            // record kind and leaves the others alone.
            if (auto* click = action->data_as<GameActionData_OnClick>())
                click->proceed = false;
            if (auto* bad = action->data_as<GameActionData_BadClick>())
                bad->proceed = false;
        };
    }
    MousePositionFunction mouse_position_function() override
    {
        return [] { return Vector2f(1, 2); };
    }
    ObjShapeFunction obj_shape_function() override
    {
        return [](MaterialObj*) { return boost::shared_ptr<Shape>(); };
    }
    RereadDynPresentationFunction reread_dyn_presentation_function() override
    {
        return [](const std::string&, const std::string&, const std::string&) { return std::string(); };
    }
    ReadObjFunction read_dynamic_obj_function() override
    {
        return [](const std::string&, const std::string&) { return std::string(); };
    }
    ReadObjFunction read_static_obj_function() override { return read_dynamic_obj_function(); }
    ObjsDataManager objs_data_manager() override { return catalogue; }
    // A non-empty carried list ("key" held twice) lets the creator test tell it apart from a
    // default PlayerState, whose carried list is empty.
    PlayerState player_state() override { return PlayerState{3, 0, {{"key", 2}}}; }
    std::string level_file_name() override { return "data\\levels\\hall"; }

    ObjsDataManager catalogue;
};

} // namespace

TEST(GameAction, DeliveryIsSynchronousAndReceiversAnswerThroughProceed)
{
    CreatorFake creator;
    const GameActionFunction fn = creator.game_action_function();

    boost::shared_ptr<GameActionData_OnClick> click(new GameActionData_OnClick());
    // The listener still has clear_proceed false here, so the record keeps the proceed it was
    // built with. The check shows that default is true.
    raise_game_action(fn, GameActionKind::view_click, click);
    EXPECT_TRUE(click->proceed);

    creator.clear_proceed = true;
    boost::shared_ptr<GameActionData_BadClick> bad(new GameActionData_BadClick());
    raise_game_action(fn, GameActionKind::bad_click, bad);
    EXPECT_FALSE(bad->proceed); // visible to the raiser right after the call

    // Raised without a record. The fake still records the kind, and data_as returns null in both
    // branches, so nothing is answered.
    raise_game_action(fn, GameActionKind::tip_used);
    raise_game_action(fn, GameActionKind::foul);
    // The four kinds arrive in raising order: view_click, bad_click, tip_used, foul.
    EXPECT_EQ(creator.kinds, (std::vector<int>{21, 20, 14, 6}));
}

TEST(GameAction, DataRecords)
{
    // An empty data pointer. data_as on it returns null rather than failing.
    const GameAction empty(GameActionKind::tip_used, {});
    EXPECT_FALSE(empty.data);
    EXPECT_EQ(empty.data_as<GameActionData_BadClick>(), nullptr);

    const GameAction created(GameActionKind::level_objects_created,
                             boost::shared_ptr<GameActionData>(new GameActionData()));
    EXPECT_NE(created.data, nullptr);
    // A plain GameActionData is not a GameActionTakeObj, so data_as gives null even though data is
    // set.
    EXPECT_EQ(created.data_as<GameActionTakeObj>(), nullptr); // another record type

    // A weak record whose object went away yields an empty lock.
    boost::weak_ptr<DynamicObj> gone;
    const GameActionData_DynObj dyn(gone);
    EXPECT_FALSE(dyn.obj.lock());

    // Completion callbacks are held by the record and can be called later.
    int unlocked = 0;
    bool won = false;
    // The first argument is null here. The test checks only the stored callback and the flag.
    boost::shared_ptr<GameActionData> unlock(new GameActionDynObjUnlock(nullptr, [&] { ++unlocked; }));
    boost::shared_ptr<GameActionData> run(new GameActionRunMiniGame("gears", "g1", [&](bool w) { won = w; }));
    const GameAction a(GameActionKind::dynamic_object_unlock, unlock);
    const GameAction b(GameActionKind::run_mini_game, run);
    // A freshly built unlock record starts with its flag false.
    EXPECT_FALSE(a.data_as<GameActionDynObjUnlock>()->flag);
    a.data_as<GameActionDynObjUnlock>()->on_done();
    b.data_as<GameActionRunMiniGame>()->on_done(true);
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(won);
    EXPECT_EQ(b.data_as<GameActionRunMiniGame>()->type, "gears");

    // The argument order matches at() in game_support.h: window, plane, position, level, then a
    // flag.
    ObjDrawingParams params(0, 1, Vector2f(5, 6), 2, true);
    const GameActionAnimation anim("walk.anim", params, 3);
    EXPECT_EQ(anim.drawing_params, params);
}

TEST(GameCreator, SuppliesWhatANewGameNeeds)
{
    CreatorFake creator;
    const boost::shared_ptr<Mission> mission = creator.create_mission();
    EXPECT_EQ(mission->state, Mission::in_progress);
    // A creator may return an empty removal function, but its action function must not be empty.
    EXPECT_TRUE(creator.object_removed_function().empty()); // allowed to be empty
    EXPECT_FALSE(creator.game_action_function().empty());
    EXPECT_EQ(creator.mouse_position_function()(), Vector2f(1, 2));
    const PlayerState state = creator.player_state();
    EXPECT_EQ(state.carried, (ObjNameList::Entries{{"key", 2}}));
    EXPECT_TRUE(PlayerState().carried.empty());
}
