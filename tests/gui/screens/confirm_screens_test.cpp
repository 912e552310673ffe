// The three questions and the dialog base they share, on the game's own skin: what Enter, Escape
// and the buttons answer, how the dialog lays out its title and the player's name, and that every
// dialog's text stays on its card.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "base/text_conversion.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/app/session_controller.h"
#include "gui/support/card_fit.h"
#include "wren/buttons.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/text_spot.h"

namespace {

using namespace ravel::gloam::gui;
using dialogtest::GameScreensTest;

using ConfirmTest = GameScreensTest;

struct Answers {
    int ok = 0;
    int cancel = 0;
};

// Each question as its getter makes it, with its callbacks counting into `answers` (the close-game
// question also has a cancel callback).
struct Question {
    const char* name;
    std::function<ConfirmScreen*(SessionControllerBase&, Answers&)> make;
    bool has_cancel_callback;
};

const Question questions[] = {
    {"close game",
     [](SessionControllerBase& c, Answers& a) -> ConfirmScreen* {
         ConfirmCloseGameScreen* s = c.confirm_close_game_screen();
         s->set_on_close([&a] { ++a.ok; });
         s->set_on_cancel([&a] { ++a.cancel; });
         return s;
     },
     true},
    {"remove player",
     [](SessionControllerBase& c, Answers& a) -> ConfirmScreen* {
         ConfirmRemovePlayerScreen* s = c.confirm_remove_player_screen("Anna");
         s->set_on_close([&a] { ++a.ok; });
         return s;
     },
     false},
    {"remove results",
     [](SessionControllerBase& c, Answers& a) -> ConfirmScreen* {
         ConfirmRemoveResultsScreen* s = c.confirm_remove_results_screen();
         s->set_on_close([&a] { ++a.ok; });
         return s;
     },
     false},
};

TEST_F(ConfirmTest, EnterAndOkAcceptEscapeAndCancelRefuseEachQuestionClosingIt)
{
    for (const Question& q : questions) {
        SCOPED_TRACE(q.name);
        // Keys, then the same through the buttons.
        for (bool with_buttons : {false, true}) {
            Answers answers;
            ConfirmScreen* screen = q.make(controller(), answers);
            screens->push_modal_screen(screen);
            frames(2);
            ASSERT_EQ(screens->top_screen(), screen);
            with_buttons ? click(screen->ok_button()) : key(13);
            frame();
            EXPECT_EQ(answers.ok, 1);
            EXPECT_EQ(answers.cancel, 0);
            EXPECT_EQ(screens->top_screen(), menu.get());

            screens->push_modal_screen(screen);
            frames(2);
            with_buttons ? click(screen->cancel_button()) : key(27);
            frame();
            EXPECT_EQ(answers.ok, 1);
            EXPECT_EQ(answers.cancel, q.has_cancel_callback ? 1 : 0);
            EXPECT_EQ(screens->top_screen(), menu.get());
        }
    }
}

TEST_F(ConfirmTest, AQuestionWithoutCallbacksOnlyCloses)
{
    for (int accept = 0; accept < 2; ++accept) {
        ConfirmCloseGameScreen* screen = controller().confirm_close_game_screen();
        screens->push_modal_screen(screen);
        frames(2);
        key(accept ? 13 : 27);
        frame();
        EXPECT_EQ(screens->top_screen(), menu.get());
        EXPECT_EQ(screens->stack_size(), 1u);
    }
}

TEST_F(ConfirmTest, TheTitleAndThePlayersNameAreCentredAcrossTheDialog)
{
    ConfirmRemovePlayerScreen* screen = controller().confirm_remove_player_screen("Anna");
    EXPECT_EQ(screen->dialog_root(), "menu/dialogs/small");
    EXPECT_EQ(screen->title(), L"Remove the player?");
    const int width = screen->control().dimensions().width;
    EXPECT_EQ(width, 460);
    const auto& name = screen->name_spot();
    EXPECT_EQ(name.text(), L"Anna");
    EXPECT_EQ(name.position().x, (width - name.text_dimensions().width) / 2);
    EXPECT_EQ(name.position().y, 140);
    EXPECT_GT(name.text_dimensions().width, 20);
    // A root without texts shows the keys themselves; a title wider than the dialog starts left of it.
    screen->load_texts("menu/a-question-whose-texts-are-missing-from-the-string-table");
    EXPECT_EQ(screen->title(), L"menu/a-question-whose-texts-are-missing-from-the-string-table/@title");
    EXPECT_LT(screen->title_position().x, 0);
}

// Every dialog of the skin (a root with a dialog type) lays out its own texts, and the
// level-complete card those of the other roots with a title and a text (the mini-games' completions
// load theirs into it): every text's lines stand on the card's paper, clear of its shadow margin.
TEST_F(ConfirmTest, EveryDialogsTextStaysOnItsCard)
{
    std::map<std::string, std::wstring> texts;
    ASSERT_TRUE(ravel::wren::read_skin_xml(ravel::wren::language_file(), texts));
    std::map<std::string, std::string> dialogs; // text root -> the dialog that shows it
    for (const auto& [key, value] : ravel::wren::skin()->attributes()) {
        const std::size_t at = key.rfind("/@type");
        if (at != std::string::npos && at + 6 == key.size() && (value == L"small" || value == L"medium"))
            dialogs[key.substr(0, at)] = key.substr(0, at);
    }
    ASSERT_GE(dialogs.size(), 10u);
    for (const auto& [key, value] : texts) {
        const std::size_t at = key.rfind("/@text");
        const std::string root = key.substr(0, at == std::string::npos ? 0 : at);
        if (at != std::string::npos && at + 6 == key.size() && texts.count(root + "/@title") && !dialogs.count(root))
            dialogs[root] = "menu/LevelCompleteScreen";
    }
    ASSERT_TRUE(dialogs.count("menu/LockOpen"));
    for (const auto& [root, own_root] : dialogs) {
        SCOPED_TRACE(root + " on " + own_root);
        ModalScreenWithText dialog(screens.get(), own_root);
        dialog.load_texts(root);
        ASSERT_FALSE(dialog.text().empty());
        EXPECT_EQ(cardfit::off_card(dialog, cardfit::text_box(dialog.text_spot(), true), 10), "")
            << ravel::narrow(dialog.text());
    }
}

} // namespace
