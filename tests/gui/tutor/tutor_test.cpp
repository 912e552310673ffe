// The desktop's tutor on a level of the test catalogue: which lessons it makes, the interval
// between two lessons and the lessons that ignore it, the bad-clicks lesson and the clicks it
// keeps from counting, the tip lesson that is never learned, the learned bits in the saved
// profiles, and the lesson screen that closes once all its tooltips are closed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/campaign_player.h"
#include "gui/support/desktop_fixture.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/view/level_info.h"
#include "gui/tutor/tutor.h"
#include "gui/tutor/tutor_lessons.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "logic/game_action.h"

namespace {

using namespace desktop_test;
using ravel::gloam::TutorLesson;
using ravel::gloam::core::CampaignPlayer;

class TutorTest : public ::testing::Test, public DesktopFixture {
protected:
    // A level without id: prepared at once (the level objects are created, kind 5).
    gui::GameDesktop& level()
    {
        gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("by_title")));
        d.prepare_game();
        return d;
    }
    gui::Tutor& tutor() { return desktop->impl().tutor; }
    logic::Game& game() { return desktop->game(); }
    void play(float seconds) { game().update(seconds); }
    // One step of the tutor, then of the screens (the lesson screen's push, its closing).
    void step()
    {
        tutor().update();
        screens->update();
    }
    TutorLesson& lesson(int id)
    {
        for (const auto& l : tutor().lessons())
            if (l->id() == id)
                return *l;
        throw std::logic_error("no such lesson");
    }
    // The lesson whose tooltips the lesson screen shows now; -1 without a screen.
    int shown_lesson()
    {
        const auto screen = tutor().lesson_screen();
        if (!screen || screen->closed())
            return -1;
        for (const auto& l : tutor().lessons())
            for (const auto& t : l->shown_tooltips())
                if (t == screen->tooltips().front())
                    return l->id();
        return -2;
    }
    void close_lesson_screen()
    {
        const auto screen = tutor().lesson_screen();
        ASSERT_TRUE(screen);
        for (const auto& t : screen->tooltips())
            t->close();
        screens->update();
    }
    void dispatch(int kind) { session().game_actions().dispatch(logic::GameAction(kind, {})); }
};

TEST_F(TutorTest, TheDesktopAndMiniGameTutorsMakeTheirLessonsInCheckingOrderWithoutLessonFive)
{
    level();
    std::vector<int> ids;
    for (const auto& l : tutor().lessons())
        ids.push_back(l->id());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 10, 19, 11, 12, 13, 14, 15, 16, 17, 18, 20}));
    std::vector<int> mini;
    for (const auto& l : gui::make_mini_game_lessons())
        mini.push_back(l->id());
    EXPECT_EQ(mini, (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(TutorTest, TheSecondOfTwoReadyLessonsWaitsTenSecondsOfPlayAfterTheFirstScreenCloses)
{
    level();
    // At 40 s both the tip lesson (due 10 s after the objects were made) and the time lesson (30 s)
    // are ready; the tip comes first in the list.
    play(40.0f);
    step();
    EXPECT_EQ(shown_lesson(), 11);
    EXPECT_TRUE(tutor().lesson_shown());
    EXPECT_EQ(game().pause_count(), 1);
    // Paused: play time stands still under the lesson.
    play(30.0f);
    EXPECT_EQ(game().play_time(), 40.0f);
    close_lesson_screen();
    EXPECT_FALSE(tutor().lesson_shown());
    EXPECT_EQ(tutor().last_lesson_time(), 40.0f);
    EXPECT_EQ(game().pause_count(), 0);
    play(5.0f);
    step();
    play(4.5f);
    step();
    EXPECT_EQ(shown_lesson(), -1);
    play(0.5f);
    step();
    EXPECT_EQ(shown_lesson(), 18);
}

TEST_F(TutorTest, GhostAndBadClicksLessonsIgnoreTheIntervalAndABusyDesktop)
{
    level();
    play(40.0f);
    step();
    close_lesson_screen();
    // A big ghost lives: the desktop is busy for the ordinary lessons.
    auto ghost = std::make_shared<TestObjRenderer>(*desktop, boost::make_shared<logic::StaticObj>());
    desktop->add_ghost_renderer(ghost);
    ASSERT_TRUE(desktop->has_ghost());
    play(1.0f);
    dispatch(logic::GameActionKind::ghost_finished);
    step();
    EXPECT_EQ(shown_lesson(), 10);
    EXPECT_TRUE(player().is_flag_set(10));
    close_lesson_screen();
    play(1.0f);
    game().error_meter().value = 3.0f;
    step();
    EXPECT_EQ(shown_lesson(), 0);
}

TEST_F(TutorTest, TheBadClicksLessonShowsAtErrorThreeAndKeepsLaterClicksFromCountingUntilLearned)
{
    level();
    auto& bad_clicks = dynamic_cast<ravel::gloam::TutorLesson_BadClicks&>(lesson(0));
    const struct {
        float error;
        bool counts;
    } cases[] = {{0.0f, true}, {2.9f, true}, {3.0f, false}, {4.5f, false}};
    for (const auto& c : cases) {
        game().error_meter().value = c.error;
        EXPECT_EQ(bad_clicks.bad_click_counts(), c.counts) << c.error;
        EXPECT_EQ(tutor().bad_click_counts(), c.counts) << c.error;
    }
    // A bad click of the game at 3.0 with the lesson unlearned adds nothing; at 2.9 it counts.
    mouse_at(5, 5);
    game().error_meter().value = 3.0f;
    game().on_click();
    EXPECT_EQ(game().error(), 3.0f);
    game().error_meter().value = 2.9f;
    game().on_click();
    EXPECT_GT(game().error(), 2.9f);
    game().error_meter().value = 2.9f;
    step();
    EXPECT_EQ(shown_lesson(), -1);
    game().error_meter().value = 3.0f;
    step();
    EXPECT_EQ(shown_lesson(), 0);
    // Learned when shown; its tooltip holds a second pause.
    EXPECT_TRUE(player().is_flag_set(0));
    EXPECT_TRUE(bad_clicks.bad_click_counts());
    EXPECT_EQ(game().pause_count(), 2);
    const auto tooltip = tutor().lesson_screen()->tooltips().front();
    tooltip->close();
    EXPECT_EQ(game().pause_count(), 1);
    // A second close gives no second pause back.
    tooltip->close();
    EXPECT_EQ(game().pause_count(), 1);
    screens->update();
    EXPECT_EQ(game().pause_count(), 0);
    EXPECT_FALSE(tutor().lesson_shown());
}

TEST_F(TutorTest, TheOpenLessonOffersAnObjectThatOpensNeverOneStateScenery)
{
    level();
    // The locked door (first) and the painting (a placed one-state object after it) are both active:
    // the lesson keeps the last that a click can open, the door, not the painting a click on which is
    // a bad click.
    const auto door = game().find_dynamic_obj("door").lock();
    ASSERT_TRUE(door);
    door->active = true;
    ASSERT_TRUE(game().dynamic_obj_at(1).lock());
    ASSERT_EQ(game().dynamic_obj_at(1).lock()->state_count(), 1u);
    dispatch(logic::GameActionKind::level_objects_created);
    EXPECT_EQ(dynamic_cast<ravel::gloam::TutorLesson_DynObj&>(lesson(12)).object(), door);
}

TEST_F(TutorTest, TheTipLessonComesBackAndIsNeverLearned)
{
    // The time and ghosts lessons, due meanwhile, are learned already.
    player().set_flag(18);
    player().set_flag(19);
    level();
    play(10.0f);
    step();
    ASSERT_EQ(shown_lesson(), 11);
    close_lesson_screen();
    EXPECT_FALSE(player().is_flag_set(11));
    EXPECT_TRUE(lesson(11).not_learned());
    // Due 180 s after the close (190 s), but the tip used at 110 s moves it to 290 s.
    play(100.0f);
    dispatch(logic::GameActionKind::tip_used);
    play(100.0f);
    step();
    EXPECT_EQ(shown_lesson(), -1);
    play(79.0f);
    step();
    EXPECT_EQ(shown_lesson(), -1);
    play(1.0f);
    step();
    EXPECT_EQ(shown_lesson(), 11);
    // Using the tip while it shows closes it.
    dispatch(logic::GameActionKind::tip_used);
    EXPECT_FALSE(tutor().lesson_screen()->tooltips().front()->is_enabled());
    screens->update();
    EXPECT_FALSE(tutor().lesson_shown());
    EXPECT_FALSE(player().is_flag_set(11));
}

TEST_F(TutorTest, LearnedLessonsSurviveAProfileSaveAndLoadAndAreNotTaughtAgain)
{
    level();
    game().error_meter().value = 3.0f;
    step();
    close_lesson_screen();
    play(30.0f);
    step();
    ASSERT_EQ(shown_lesson(), 11);
    close_lesson_screen();
    play(10.0f);
    step();
    ASSERT_EQ(shown_lesson(), 18);
    close_lesson_screen();
    profiles.save();

    ravel::gloam::core::Profiles loaded;
    loaded.load(env.dir.file("profiles.dat"));
    const auto& flags = *loaded.at(0)->get_property<CampaignPlayer>();
    EXPECT_TRUE(flags.is_flag_set(0));
    EXPECT_TRUE(flags.is_flag_set(18));
    EXPECT_FALSE(flags.is_flag_set(11));
    EXPECT_FALSE(flags.is_flag_set(5));

    // A new level's tutor reads them: the bad-clicks and time lessons stay quiet.
    desktop.reset();
    level();
    EXPECT_FALSE(lesson(0).not_learned());
    EXPECT_FALSE(lesson(18).not_learned());
    game().error_meter().value = 4.0f;
    play(35.0f);
    step();
    EXPECT_EQ(shown_lesson(), 11);
}

TEST_F(TutorTest, TheLessonScreenClosesOnlyWhenAllItsTooltipsAreClosed)
{
    level();
    auto screen = std::make_shared<gui::EmptyScreen>(screens.get(), &tutor());
    const auto first = gui::make_tutor_tooltip(L"one", {0, 0, 800, 600});
    const auto second = gui::make_tutor_tooltip(L"two", {0, 0, 800, 600});
    screen->add_tooltip(first);
    screen->add_tooltip(second);
    tutor().pause_game();
    screens->session_controller()->push_modal_screen_kept(screen);
    screens->update();
    first->close();
    screens->update();
    EXPECT_FALSE(screen->closed());
    EXPECT_TRUE(game().is_paused());
    second->close();
    screens->update();
    EXPECT_TRUE(screen->closed());
    EXPECT_FALSE(game().is_paused());
    // Closed once: later steps do not resume the game again.
    screens->update();
    EXPECT_EQ(game().pause_count(), 0);
}

TEST_F(TutorTest, ALessonScreenOutlivingItsTutorClosesWithoutReachingIt)
{
    level();
    game().error_meter().value = 3.0f;
    step();
    const auto screen = tutor().lesson_screen();
    ASSERT_TRUE(screen);
    desktop.reset();
    EXPECT_EQ(screen->tutor(), nullptr);
    screen->tooltips().front()->close();
    screens->update();
    EXPECT_TRUE(screen->closed());
}

} // namespace
