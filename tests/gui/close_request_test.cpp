// The window's close button once the game runs: the player is asked, a second press while asking
// asks nothing more, "no" keeps the game and "yes" ends it.
#include <gtest/gtest.h>

#include <string>

#include "gui/confirm_screens.h"
#include "gui/started_game.h"
#include "wren/buttons.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;

using CloseRequestTest = GameStartTest;

// The after_update callback steps through a state machine, one action per step, each waiting until
// the screens have settled.
TEST_F(CloseRequestTest, TheCloseButtonAsksAndOnlyYesEndsTheGame)
{
    auto game = start();
    int step = 0;
    int questions_seen = 0;
    std::size_t stack_when_asked = 0;
    // Sends the same close event the window's close button produces.
    auto close = [](WatchedGame& g) {
        platform::events::push_window_change(g.mMainWindow, platform::events::WindowChange::close);
    };
    // A key press and its release; the codes used are 27 for "no" and 13 for "yes".
    auto key = [](WatchedGame& g, std::uint32_t code) {
        platform::events::push_key(g.mMainWindow, code, true);
        platform::events::push_key(g.mMainWindow, code, false);
    };
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        auto* question = dynamic_cast<gui::ConfirmCloseGameScreen*>(screens.top_screen());
        // The question counts as shown only once it is on top, its push effect is over and no
        // screen requests are pending, so key presses reach the question itself.
        const bool question_up = question != nullptr && question->push_effect() == nullptr && screens.requests_empty();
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
                // The stack size is unchanged after the second close, so that close pushed no
                // second question.
                EXPECT_EQ(screens.stack_size(), stack_when_asked);
                key(g, 27); // no
                step = 3;
            }
            break;
        case 3:
            if (top_kind(screens) == "menu" && screens.requests_empty()) {
                // After "no", the game is back at the menu and still running; a new close must ask
                // again.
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
    // The whole sequence must end within 5000 updates, so a question that never shows cannot let
    // the loop run on unchecked.
    EXPECT_LT(game->updates, 5000);
}

} // namespace
