// The dialogs around a level on the game's own skin: what their buttons and keys answer, which of
// them leave by themselves, and the pause screen's idle sleep.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/screens/game_screens_fixture.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/mini_game_dialogs.h"
#include "gui/app/session_controller.h"
#include "wren/buttons.h"
#include "wren/config_file.h"

namespace {

using namespace ravel::gloam::gui;
using dialogtest::GameScreensTest;

using LevelDialogsTest = GameScreensTest;

constexpr int kDialogEnterKey = 13;
constexpr int kDialogEscapeKey = 27;
constexpr int kSpace = 32;

TEST_F(LevelDialogsTest, EscapeAnswersContinueInTheBreakMenuNothingInMissionFailedAndClosesTheTumbleNotice)
{
    // Each dialog with a recorder of its answers (-1 for a callback without an answer).
    std::vector<int> answers;
    struct Case {
        const char* name;
        std::function<ModalScreenWithText*()> open;
        std::vector<int> escape_answers;
        bool leaves_by_itself;
    };
    const Case cases[] = {
        {"game break",
         [&]() -> ModalScreenWithText* {
             auto* s = controller().game_break_screen();
             s->set_on_close([&](GameBreakScreen::ButtonId id) { answers.push_back(id); });
             return s;
         },
         {1},
         false},
        {"mission failed",
         [&]() -> ModalScreenWithText* {
             auto* s = controller().mission_failed_screen();
             s->set_on_close([&](MissionFailedScreen::ButtonId id) { answers.push_back(id); });
             return s;
         },
         {},
         false},
        {"lose life",
         [&]() -> ModalScreenWithText* {
             auto* s = controller().lose_life_screen();
             s->set_on_close([&] { answers.push_back(-1); });
             return s;
         },
         {-1},
         false},
        {"continue saved game",
         [&]() -> ModalScreenWithText* {
             auto* s = controller().continue_saved_game_screen();
             s->set_on_close([&](ContinueSavedGameScreen::ButtonId id) { answers.push_back(id); });
             return s;
         },
         {0},
         false},
        {"tumble notice",
         [&]() -> ModalScreenWithText* {
             auto owned = create_tumble_need_shuffle_screen(screens.get());
             auto* s = owned.get();
             controller().push_modal_screen_kept(std::move(owned));
             s->set_on_close([&] { answers.push_back(-1); });
             return s;
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        ModalScreenWithText* screen = c.open();
        if (screens->requests_empty())
            screens->push_modal_screen(screen);
        frames(2);
        ASSERT_EQ(screens->top_screen(), screen);
        key(kDialogEscapeKey);
        frames(2);
        EXPECT_EQ(answers, c.escape_answers);
        EXPECT_EQ(screens->top_screen() == screen, !c.leaves_by_itself);
        if (screens->top_screen() == screen) {
            screens->pop_screen();
            frame();
        }
    }
}

TEST_F(LevelDialogsTest, ButtonsAnswerTheirIdsAndEnterAnswersWhereItShould)
{
    std::vector<int> answers;
    GameBreakScreen* game_break = controller().game_break_screen();
    game_break->set_on_close([&](GameBreakScreen::ButtonId id) { answers.push_back(id); });
    screens->push_modal_screen(game_break);
    frames(2);
    for (auto id : {GameBreakScreen::continue_game, GameBreakScreen::options, GameBreakScreen::exit}) {
        click(game_break->button(id));
        frame();
    }
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(screens->top_screen(), game_break); // the opener pops it
    screens->pop_screen();
    frame();

    answers.clear();
    ContinueSavedGameScreen* saved = controller().continue_saved_game_screen();
    saved->set_on_close([&](ContinueSavedGameScreen::ButtonId id) { answers.push_back(id); });
    screens->push_modal_screen(saved);
    frames(2);
    for (auto id : {ContinueSavedGameScreen::load_saved_game, ContinueSavedGameScreen::start_new_game,
                    ContinueSavedGameScreen::cancel}) {
        click(saved->button(id));
        frame();
    }
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 0}));
    screens->pop_screen();
    frame();

    // The Tumble notice's OK and Enter close it and then call back; the lost-life notice answers
    // Enter as its button.
    int shuffles = 0;
    auto tumble = create_tumble_need_shuffle_screen(screens.get());
    tumble->set_on_close([&] { ++shuffles; });
    screens->push_modal_screen(tumble.get());
    frames(2);
    click(tumble->ok_button());
    frame();
    EXPECT_EQ(shuffles, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());
    screens->push_modal_screen(tumble.get());
    frames(2);
    key(kDialogEnterKey);
    frame();
    EXPECT_EQ(shuffles, 2);
    EXPECT_EQ(screens->top_screen(), menu.get());

    int continued = 0;
    LoseLifeScreen* lose = controller().lose_life_screen();
    lose->set_on_close([&] { ++continued; });
    screens->push_modal_screen(lose);
    frames(2);
    key(kDialogEnterKey);
    click(lose->continue_button());
    frame();
    EXPECT_EQ(continued, 2);

    // Level complete runs the handler it was made with; dialogs without a callback do nothing.
    screens->pop_screen();
    int level_done = 0;
    LevelCompleteScreen complete(screens.get(), [&] { ++level_done; });
    screens->push_modal_screen(&complete);
    frames(2);
    click(complete.continue_button());
    frame();
    EXPECT_EQ(level_done, 1);
    screens->pop_screen();
    MissionFailedScreen* failed = controller().mission_failed_screen();
    screens->push_modal_screen(failed);
    frames(2);
    click(failed->restart_button());
    frame();
    EXPECT_EQ(screens->top_screen(), failed);
}

TEST_F(LevelDialogsTest, ThePauseSleepsOnlyAfterItsWaveAndOnlyWhileOnTopAndClosesOnSpaceOrAClick)
{
    // With 3-D drawing the wave runs over several steps.
    ravel::wren::user_config().set<bool>("screen/@acceleration_3d", true);
    int closed = 0;
    GamePauseScreen* pause = controller().game_pause_screen();
    pause->set_on_close([&] { ++closed; });
    screens->push_modal_screen(pause);
    frame();
    ASSERT_EQ(screens->top_screen(), pause);
    ASSERT_NE(pause->push_effect(), nullptr);
    int steps = 0;
    for (; pause->push_effect() != nullptr && steps < 100; ++steps) {
        EXPECT_FALSE(screens->idle_sleep()) << "during the wave, step " << steps;
        frame();
    }
    EXPECT_GT(steps, 3);
    EXPECT_TRUE(screens->idle_sleep());

    // A dialog above it: no longer on top, no sleep.
    GameBreakScreen* above = controller().game_break_screen();
    screens->push_modal_screen(above);
    frame();
    EXPECT_FALSE(screens->idle_sleep());
    screens->pop_screen();
    frames(2);
    EXPECT_EQ(screens->top_screen(), pause);

    // Keys other than space do nothing; space closes it once.
    key('A');
    key(kDialogEnterKey);
    frames(2);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(screens->top_screen(), pause);
    key(kSpace);
    frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());

    // A click anywhere closes a new one, once its wave is over.
    pause = controller().game_pause_screen();
    pause->set_on_close([&] { ++closed; });
    screens->push_modal_screen(pause);
    frames(40);
    click_at(5, 5);
    frames(2);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(screens->top_screen(), menu.get());
    EXPECT_FALSE(screens->idle_sleep());
    ravel::wren::user_config().set<bool>("screen/@acceleration_3d", false);
}

// The program ends (a logout) while the pause sleeps on top: the screen system goes with the pause
// screen in the slot of its own controller (the one it made and keeps in its table of controllers),
// and the pause ends its sleep on a system that is still whole.
TEST_F(LevelDialogsTest, AScreenSystemEndingUnderASleepingPauseEndsTheSleepWhileItIsWhole)
{
    screens = std::make_unique<ScreenSystem>(&manager, profiles, nullptr);
    frame(); // the controller starts: its logo screen
    GamePauseScreen* pause = controller().game_pause_screen();
    screens->push_modal_screen(pause);
    fade_in(*pause);
    ASSERT_EQ(screens->top_screen(), pause);
    ASSERT_TRUE(screens->idle_sleep());
    screens.reset();
}

// The mini-game screen's dialogs are these: level complete with the mini-game's texts, the Tumble
// notice and the pause.
TEST_F(LevelDialogsTest, TheMiniGameScreenOpensTheseDialogs)
{
    MiniGameDialogs& dialogs = mini_game_dialogs();
    int continued = 0;
    dialogs.open_level_complete(*screens, "menu/lose-life", [&] {
        ++continued;
        screens->pop_screen();
    });
    frames(2);
    auto* complete = dynamic_cast<LevelCompleteScreen*>(screens->top_screen());
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->title(), L"A light went out");
    click(complete->continue_button());
    frames(2);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());

    int shuffled = 0;
    dialogs.open_shuffle_prompt(*screens, [&] { ++shuffled; });
    frames(2);
    ASSERT_NE(dynamic_cast<TumbleNeedShuffleScreen*>(screens->top_screen()), nullptr);
    key(kDialogEnterKey);
    frames(2);
    EXPECT_EQ(shuffled, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());

    int resumed = 0;
    dialogs.open_pause(*screens, [&] { ++resumed; });
    frames(2);
    ASSERT_NE(dynamic_cast<GamePauseScreen*>(screens->top_screen()), nullptr);
    key(kSpace);
    frames(2);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());
    EXPECT_TRUE(controller().live_screens().empty()); // the kept dialogs were deleted
}

} // namespace
