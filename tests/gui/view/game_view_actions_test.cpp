// The view's answer to the game's actions: the sounds of each kind, the state-change sound, an
// unlock or take without renderer, the mini-game's result and pause, and the level-complete screen
// held back by every take effect in flight.
#include <gtest/gtest.h>

#include "core/campaign_player.h"
#include "gui/support/desktop_fixture.h"
#include "gui/support/view_fixture.h"
#include "framework/graphics/graphics.h"
#include "gui/renderers/animation_renderer.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/renderers/ghost_renderer.h"
#include "gui/screens/mini_game_dialogs.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/tutor/tutor.h"
#include "logic/mission.h"
#include "support/exception_text.h"
#include "support/files.h"

namespace {

using namespace desktop_test;
using ravel::gloam::core::LevelID;
using Sounds = std::vector<std::string>;

class GameViewActionsTest : public ::testing::Test, public DesktopFixture {
protected:
    gui::GameDesktop& free_level()
    {
        gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("by_title")));
        d.prepare_game();
        sounds.take();
        return d;
    }
    gui::GameDesktop& campaign_level()
    {
        gui::GameDesktop& d = make_desktop(gui::LevelInfo(LevelID(0, 0, 4), level_path("by_title")));
        d.prepare_game();
        for (int i = 0; i < 50 && !d.is_enabled(); ++i)
            screens->update();
        EXPECT_TRUE(d.is_enabled());
        sounds.take();
        return d;
    }
    void act(int kind, const boost::shared_ptr<logic::GameActionData>& data = {})
    {
        desktop->on_game_action(boost::make_shared<logic::GameAction>(kind, data));
    }
    boost::shared_ptr<logic::DynamicObj> door() { return desktop->game().dynamic_obj_at(0).lock(); }

    view_test::HeardSounds sounds;
};

TEST_F(GameViewActionsTest, EachKindPlaysItsSoundAndKindTwoRaises)
{
    gui::GameDesktop& d = free_level();
    const auto painting = boost::dynamic_pointer_cast<logic::MaterialObj>(d.game().objects().back());
    ASSERT_TRUE(painting);
    d.renderers().clear();
    const struct {
        int kind;
        boost::shared_ptr<logic::GameActionData> data;
        Sounds expected;
    } cases[] = {
        // Without a renderer the take still sounds, by the inventory flag.
        {8, boost::make_shared<logic::GameActionTakeObj>(painting.get(), true), {"take_obj_to_inventory"}},
        {8, boost::make_shared<logic::GameActionTakeObj>(painting.get(), false), {"take_obj"}},
        {13, boost::make_shared<logic::GameActionCompoundObjChanged>(nullptr), {"compound_obj_changed"}},
        {4, boost::make_shared<logic::GameActionLightSourceChange>(painting), {"light_source_changed"}},
        {20, boost::make_shared<logic::GameActionData_BadClick>(), {"bad_click"}},
        {5, boost::make_shared<logic::GameActionData>(), {}},
        {11, {}, {}},
        {12, {}, {}},
        {14, {}, {}},
        {21, boost::make_shared<logic::GameActionData_OnClick>(), {}},
    };
    for (const auto& c : cases) {
        act(c.kind, c.data);
        EXPECT_EQ(sounds.take(), c.expected) << "kind " << c.kind;
    }
    EXPECT_EQ(testsupport::what_of([&] { act(2); }), "NOT IMPLEMENTED");
}

TEST_F(GameViewActionsTest, ABadClickCountsAsTheTutorsBadClicksLessonSays)
{
    gui::GameDesktop& d = free_level();
    ravel::gloam::TutorLesson* bad_clicks = nullptr;
    for (const auto& lesson : d.impl().tutor.lessons())
        if (lesson->id() == 0)
            bad_clicks = lesson.get();
    ASSERT_NE(bad_clicks, nullptr);
    // Unlearned, the lesson keeps a click from counting once the error is within one click of a
    // foul (3.0 at the defaults); learned, every bad click counts.
    const struct {
        float error;
        bool learned;
        bool counts;
    } cases[] = {
        {0.0f, false, true}, {2.9f, false, true}, {3.0f, false, false}, {4.5f, false, false}, {3.0f, true, true}};
    for (const auto& c : cases) {
        if (c.learned)
            bad_clicks->mark_learned();
        d.game().error_meter().value = c.error;
        auto data = boost::make_shared<logic::GameActionData_BadClick>();
        data->proceed = !c.counts;
        act(20, data);
        EXPECT_EQ(data->proceed, c.counts) << c.error << (c.learned ? " learned" : "");
        EXPECT_EQ(sounds.take(), Sounds{"bad_click"});
    }
}

TEST_F(GameViewActionsTest, AFoulBringsTheBigGhostAndAnAnimationItsRenderer)
{
    gui::GameDesktop& d = free_level();
    const std::size_t before = d.renderers().size();
    act(6);
    EXPECT_EQ(sounds.take(), Sounds{"foul"});
    ASSERT_EQ(d.renderers().size(), before + 1);
    EXPECT_NE(dynamic_cast<gui::GhostRenderer*>(d.renderers().back().get()), nullptr);
    EXPECT_TRUE(d.has_ghost()) << "in the ghost list too";

    act(3, boost::make_shared<logic::GameActionAnimation>("sparkle.png", logic::ObjDrawingParams(), 2));
    ASSERT_EQ(d.renderers().size(), before + 2);
    EXPECT_NE(dynamic_cast<gui::AnimationRenderer*>(d.renderers().back().get()), nullptr);
    EXPECT_TRUE(sounds.take().empty());
}

TEST_F(GameViewActionsTest, AStateChangePlaysTheSoundOfThePreviousState)
{
    free_level();
    const auto obj = door();
    ASSERT_TRUE(obj);
    auto data = boost::dynamic_pointer_cast<logic::DynamicObjData>(obj->obj_data());
    ASSERT_TRUE(data);
    obj->states.resize(3, obj->states.front());
    const struct {
        std::string base;
        int state;
        Sounds expected;
    } cases[] = {
        {"door", 0, {"door_2"}},
        {"door", 1, {"door_0"}},
        {"door", 2, {"door_1"}},
        {"", 1, {}},
        // A base from the data stays inside the sound folder.
        {"../../x", 1, {}},
    };
    for (const auto& c : cases) {
        data->change_state_sound = c.base;
        obj->state = c.state;
        act(10, boost::make_shared<logic::GameActionData_DynObj>(obj));
        EXPECT_EQ(sounds.take(), c.expected) << c.base << " in state " << c.state;
    }
    obj->states.clear();
    data->change_state_sound = "door";
    act(10, boost::make_shared<logic::GameActionData_DynObj>(obj));
    EXPECT_TRUE(sounds.take().empty());
}

TEST_F(GameViewActionsTest, AnUnlockWithoutRendererStillRunsItsCompletion)
{
    gui::GameDesktop& d = free_level();
    const auto obj = door();
    int done = 0;
    // With a renderer: the open effect and its sound.
    act(9, boost::make_shared<logic::GameActionDynObjUnlock>(obj.get(), [&] { ++done; }));
    EXPECT_EQ(sounds.take(), Sounds{"dyn_obj_unlock"});
    for (int i = 0; i < 400 && done == 0; ++i) {
        d.calculate();
        Wren::Graphics g;
        d.draw(g);
    }
    EXPECT_EQ(done, 1);
    // Without one: no effect, no sound, but the completion runs, so the object is not left locked.
    d.renderers().clear();
    act(9, boost::make_shared<logic::GameActionDynObjUnlock>(obj.get(), [&] { ++done; }));
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(sounds.take().empty());
    act(9, boost::make_shared<logic::GameActionDynObjUnlock>(obj.get(), boost::function<void()>()));
    EXPECT_EQ(done, 2);
}

TEST_F(GameViewActionsTest, ALightValueChangeMovesTheLastDrawClockToTheGameClock)
{
    gui::GameDesktop& d = free_level();
    for (int i = 0; i < 10; ++i)
        d.calculate();
    const float clock = d.game().play_time();
    ASSERT_GT(clock, 0.0f);
    auto& state = player().mode_states[0];
    state.set_light(0.0f);
    act(0);
    EXPECT_EQ(d.impl().last_draw_clock, clock);
    EXPECT_EQ(state.light(), clock);
}

// Opens the level-complete dialog of a mini-game by running its continuation at once.
class ContinueAtOnce : public gui::MiniGameDialogs {
public:
    void open_level_complete(gui::ScreenSystem&, const std::string&, std::function<void()> on_continue) override
    {
        on_continue();
    }
};

TEST_F(GameViewActionsTest, AMiniGameGivesItsResultAndTheGameResumesOnce)
{
    testsupport::write_file(env.dir.file("mini_games.xml"), R"(<mini_games>
  <pipe><elements size="10;10"><element0 id="end" connection0="R"/></elements></pipe>
  <won screen_skin_name="mg"><board rows_cols="0;0"/></won>
  <stuck screen_skin_name="mg"><board rows_cols="1;2"><need_connect0 cell0="0;0" cell1="0;1"/>
    <cell_0_0 element_id="end" situation="2"/><cell_0_1 element_id="end" situation="0"/></board></stuck>
</mini_games>)");
    ContinueAtOnce dialogs;
    gui::set_mini_game_dialogs(&dialogs);
    gui::GameDesktop& d = free_level();
    // "won" has nothing to connect and completes on its first step; "stuck" waits for the close button.
    for (const bool complete : {true, false}) {
        std::vector<bool> results;
        act(7, boost::make_shared<logic::GameActionRunMiniGame>("pipe", complete ? "won" : "stuck",
                                                                [&](bool won) { results.push_back(won); }));
        EXPECT_EQ(d.game().pause_count(), 1);
        screens->update();
        auto* screen = dynamic_cast<gui::MiniGameScreen*>(screens->top_screen());
        ASSERT_NE(screen, nullptr);
        if (!complete)
            screen->cancel();
        for (int i = 0; i < 5; ++i)
            screens->update();
        EXPECT_EQ(results, std::vector<bool>{complete});
        EXPECT_EQ(d.game().pause_count(), 0) << "complete " << complete;
    }
    // A mini-game that cannot be built counts as left and pauses nothing.
    std::vector<bool> results;
    act(7, boost::make_shared<logic::GameActionRunMiniGame>("x", "won", [&](bool won) { results.push_back(won); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(d.game().pause_count(), 0);
    gui::set_mini_game_dialogs(nullptr);
}

TEST_F(GameViewActionsTest, LevelCompleteWaitsForEveryTakeEffectInFlight)
{
    gui::GameDesktop& d = campaign_level();
    // The level-complete dialog needs a main skin this fixture lacks: its making raises. The win
    // itself (lives and points carried in mode 0) is kept the moment it is seen, before the dialog.
    player().game_mode = 0;
    d.hold_level_complete();
    d.hold_level_complete();
    d.game().mission()->set_complete();
    EXPECT_NO_THROW(d.calculate());
    EXPECT_TRUE(player().carry_flag()) << "the win waits for no take effect";
    d.release_level_complete();
    EXPECT_NO_THROW(d.calculate()) << "one take effect still flies";
    d.release_level_complete();
    EXPECT_ANY_THROW(d.calculate());
}

} // namespace
