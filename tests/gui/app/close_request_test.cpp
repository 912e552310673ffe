// The window's close button once the game runs: the player is asked, a second press while asking
// asks nothing more, "no" keeps the game and "yes" ends it. Asked during a level, the level waits
// paused for the answer, runs on after "no", and after "yes" its saved game is kept.
#include <gtest/gtest.h>

#include <string>

#include "gui/screens/confirm_screens.h"
#include "logic/game_seed.h"
#include "gui/support/started_game.h"
#include "wren/buttons.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;

using CloseRequestTest = GameStartTest;

void close(WatchedGame& g)
{
    platform::events::push_window_change(g.mMainWindow, platform::events::WindowChange::close);
}

void key(WatchedGame& g, std::uint32_t code)
{
    platform::events::push_key(g.mMainWindow, code, true);
    platform::events::push_key(g.mMainWindow, code, false);
}

// The exit question on top with its transition ended.
bool asked(gui::ScreenSystem& screens)
{
    auto* question = dynamic_cast<gui::ConfirmCloseGameScreen*>(screens.top_screen());
    return question != nullptr && question->push_effect() == nullptr && screens.requests_empty();
}

TEST_F(CloseRequestTest, TheCloseButtonAsksAndOnlyYesEndsTheGame)
{
    auto game = start();
    int step = 0;
    int questions_seen = 0;
    std::size_t stack_when_asked = 0;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        const bool question_up = asked(screens);
        switch (step) {
        case 0:
            if (top_kind(screens) == "menu" && screens.requests_empty()) {
                close(g);
                step = 1;
            }
            break;
        case 1:
            if (question_up) {
                ++questions_seen;
                stack_when_asked = screens.stack_size();
                close(g); // asked already: nothing more
                step = 2;
            }
            break;
        case 2:
            if (question_up) {
                EXPECT_EQ(screens.stack_size(), stack_when_asked);
                key(g, 27); // no
                step = 3;
            }
            break;
        case 3:
            if (top_kind(screens) == "menu" && screens.requests_empty()) {
                EXPECT_FALSE(g.is_finished());
                close(g);
                step = 4;
            }
            break;
        case 4:
            if (question_up) {
                ++questions_seen;
                key(g, 13); // yes
                step = 5;
            }
            break;
        default: break;
        }
    };
    game->RunMainLoop();
    EXPECT_EQ(step, 5);
    EXPECT_EQ(questions_seen, 2);
    EXPECT_TRUE(game->mShutdown);
    EXPECT_LT(game->updates, 5000);
}

TEST_F(CloseRequestTest, ALevelWaitsPausedForTheAnswerRunsOnAfterNoAndKeepsItsSaveAfterYes)
{
    auto game = start();
    game->update_limit = 20000; // the loading worker is slow on a loaded machine
    enum Step { loading, playing, asking, refused, asking_again, accepted };
    Step step = loading;
    StudyLevelEntry level;
    gui::GameScreen*& screen = level.screen;
    const fs::path& save = level.save;
    int waited = 0;
    float clock_when_asked = 0.0f;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        switch (step) {
        case loading: // a few frames of play, so that the clock runs
            if (level.step(screens)) {
                EXPECT_FALSE(fs::exists(save));
                close(g);
                step = playing;
            }
            break;
        case playing:
            if (asked(screens)) {
                EXPECT_TRUE(screen->desktop().is_paused());
                clock_when_asked = screen->desktop().clock();
                waited = 0;
                step = asking;
            }
            break;
        case asking: // the level stands still while asked; a second press asks nothing more
            if (++waited == 5)
                close(g);
            if (waited == 10) {
                EXPECT_EQ(screen->desktop().clock(), clock_when_asked);
                EXPECT_TRUE(asked(screens));
                EXPECT_EQ(screen->desktop().game().pause_count(), 1);
                key(g, 27); // no
                step = refused;
                waited = 0;
            }
            break;
        case refused: // the level runs on
            if (screens.top_screen() == screen && screens.requests_empty() && ++waited > 5) {
                EXPECT_FALSE(screen->desktop().is_paused());
                EXPECT_GT(screen->desktop().clock(), clock_when_asked);
                EXPECT_FALSE(g.is_finished());
                close(g);
                step = asking_again;
            }
            break;
        case asking_again:
            if (asked(screens)) {
                EXPECT_TRUE(screen->desktop().is_paused());
                key(g, 13); // yes
                step = accepted;
            }
            break;
        case accepted: break;
        }
    };
    game->RunMainLoop();
    EXPECT_EQ(step, accepted);
    EXPECT_TRUE(game->mShutdown);
    game.reset(); // the screens go, and the game screen saves its running level
    logic::unseed_games();
    EXPECT_TRUE(fs::exists(save)) << save;
}

} // namespace
