// Each mini-game of the game's data, pushed on the running game as the campaign pushes it, won by
// a player's input sent through the window's event queue (SDL's dummy drivers); the level-complete
// dialog follows, its continue button ends the mini-game once, and the session's listeners saw
// the games' events.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text_conversion.h"
#include "core/session.h"
#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "gui/app/game_app.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/support/game_data_run.h"
#include "gui/support/input_turns.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/support/scripted_play.h"
#include "logic/game_action.h"
#include "pipe/pipe_connection.h"
#include "platform/events.h"
#include "puzzle/puzzle.h"
#include "support/fuzz_seeds.h"
#include "support/files.h"
#include "tumble/tumble.h"
#include "tumble/tumble_line.h"
#include "tumble/tumble_settings.h"
#include "wren/buttons.h"

namespace {

using namespace ravel::gloam;
using ravel::math::Point2i;
namespace fs = std::filesystem;
namespace events = platform::events;

using scripted::plan_gears;
using scripted::plan_pipe;
using scripted::plan_puzzle;
using scripted::plan_tumble;
using scripted::Planner;
using scripted::Player;

// The script takes its turn after an update once the game has read what earlier turns queued.
class PlayedGame : public guitest::InputTurns<GameApp> {
public:
    std::function<void(PlayedGame&)> after_update;
    int updates = 0;

    void UpdateOnce() override
    {
        GameApp::UpdateOnce();
        ++updates;
        if (after_update && !mShutdown && script_turn())
            after_update(*this);
        if (updates > 60000 && !mShutdown) {
            ADD_FAILURE() << "the run did not end";
            Shutdown();
        }
    }
};

class MiniGamesEndToEnd : public guitest::GameDataRun {
protected:
    void SetUp() override
    {
        GameDataRun::SetUp();
        testsupport::keep_fuzz_seed("mini_game_settings", "game_data.xml",
                                    testsupport::read_file(data / "Data" / "Logic" / "Levels" / "mini_games.xml"));
    }
};

TEST_F(MiniGamesEndToEnd, EachMiniGameOfTheDataIsWonThroughTheWindowsInput)
{
    struct Case {
        const char* type;
        const char* id;
        Planner plan;
        int event_kind;
    };
    const std::vector<Case> cases = {{"pipe", "pipe_fountain", plan_pipe, 18},
                                     {"puzzle", "puzzle_portrait", plan_puzzle, 17},
                                     {"tumble", "tumble_lock", plan_tumble, 19},
                                     {"gears", "gears_clock", plan_gears, 16}};
    std::size_t current = 0;
    std::shared_ptr<gui::MiniGameScreen> screen;
    std::map<std::string, int> completed;
    std::map<int, int> actions;
    // Updates on which each game's lesson screen was on top.
    std::map<std::string, int> lessons;
    bool listening = false;
    bool continue_pressed = false;

    auto game = start_game<PlayedGame>();
    Player player(game->mMainWindow);
    int menu_seen = 0;
    int waiting_turns = 0;

    game->after_update = [&](PlayedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        ravel::screens::Screen* top = screens.top_screen();
        if (top == nullptr)
            return;
        // The logos and the loading screen give way to a key.
        if (dynamic_cast<gui::MainMenuScreen*>(top) == nullptr && !screen) {
            if (++waiting_turns % 50 == 0) {
                events::push_key(g.mMainWindow, ' ', true);
                events::push_key(g.mMainWindow, ' ', false);
            }
            return;
        }
        if (!listening) {
            listening = true;
            auto& dispatcher = screens.session_controller()->session().game_actions();
            for (int kind = 15; kind <= 19; ++kind)
                dispatcher.connect(kind, [&actions](const logic::GameAction& a) { ++actions[a.kind]; });
        }
        if (player.step())
            return;
        if (!screen) {
            if (dynamic_cast<gui::MainMenuScreen*>(top) == nullptr)
                return;
            if (++menu_seen < 3)
                return;
            if (current == cases.size()) {
                g.quit();
                return;
            }
            const Case& c = cases[current];
            screen = gui::create_minigame_screen(&screens, c.type, c.id);
            const std::string id = c.id;
            screen->set_on_complete([&completed, id] { ++completed[id]; });
            screen->set_on_cancel([id] { ADD_FAILURE() << id << " cancelled"; });
            screens.session_controller()->push_screen_kept(screen);
            continue_pressed = false;
            return;
        }
        // The game's lesson: the player reads it and presses its OK button.
        if (auto* lesson = dynamic_cast<gui::EmptyScreen*>(top)) {
            ++lessons[cases[current].type];
            scripted::close_lesson(player, *lesson);
            return;
        }
        if (auto* dialog = dynamic_cast<gui::LevelCompleteScreen*>(top)) {
            // The Tumble bar shows exactly 1 by then; the other games show none.
            if (!continue_pressed) {
                EXPECT_EQ(screen->progress_value(), std::string(cases[current].type) == "tumble" ? 1.0f : 0.0f)
                    << cases[current].id;
                // The card speaks the game's words: a key of the string table never shows raw.
                for (const std::wstring& shown : {dialog->title(), dialog->text()})
                    EXPECT_TRUE(!shown.empty() && shown.find(L"menu/") == std::wstring::npos)
                        << cases[current].id << ": " << ravel::narrow(shown);
            }
            ravel::wren::ImageTextPushButton& button = dialog->continue_button();
            const Point2i at = button.absolute_position();
            player.click({at.x + button.dimensions().width / 2, at.y + button.dimensions().height / 2});
            player.wait(20);
            continue_pressed = true;
            return;
        }
        if (top == screen.get() || dynamic_cast<gui::TumbleNeedShuffleScreen*>(top) != nullptr) {
            if (!screen->mini_game().is_finished())
                cases[current].plan(player, *screen);
            else
                player.wait(1);
            return;
        }
        if (dynamic_cast<gui::MainMenuScreen*>(top) != nullptr && continue_pressed) {
            EXPECT_EQ(completed[cases[current].id], 1) << cases[current].id;
            screen.reset();
            ++current;
            menu_seen = 0;
        }
    };
    game->RunMainLoop();
    EXPECT_EQ(current, cases.size());
    for (const Case& c : cases) {
        EXPECT_EQ(completed[c.id], 1) << c.id;
        EXPECT_GE(actions[c.event_kind], 1) << c.id;
        // The first time each game is played its lesson comes first.
        EXPECT_GE(lessons[c.type], 1) << c.id;
    }
    EXPECT_EQ(actions[15], static_cast<int>(cases.size()));
}

} // namespace
