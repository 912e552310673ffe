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

#include "core/session.h"
#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "gui/game_app.h"
#include "gui/level_dialogs.h"
#include "gui/main_menu_screen.h"
#include "gui/mini_game_screen.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"
#include "gui/tutor_screen.h"
#include "gui/tutor_tooltip.h"
#include "game_data_run.h"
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

// The player: each update runs the next queued batch of input (an empty one waits an update);
// when nothing is queued, the current game's planner queues the next move.
class Player {
public:
    // Every event the player makes goes to this window's event queue, so it reaches the game only
    // as the window's own input does.
    explicit Player(platform::window::Handle window) : window_(window) {}

    // Each wait is one empty batch: step() still returns true for it, so the update hook returns
    // without asking the planner for a move.
    void wait(int updates)
    {
        for (int i = 0; i < updates; ++i)
            queue_.push_back({});
    }
    void move(Point2i p)
    {
        queue_.push_back([this, p] { events::push_pointer_motion(window_, p.x, p.y); });
    }
    // The pointer is moved to the point in the same batch as the button event, so the press or
    // release happens over the point just given.
    void button(Point2i p, bool down)
    {
        queue_.push_back([this, p, down] {
            events::push_pointer_motion(window_, p.x, p.y);
            events::push_button(window_, events::Button::left, down, 1, p.x, p.y);
        });
    }
    // Press and release are two batches, so they fall on two different updates.
    void click(Point2i p)
    {
        button(p, true);
        button(p, false);
    }
    // Press, a few moves, release: one update each.
    void drag(Point2i from, Point2i to)
    {
        button(from, true);
        for (int i = 1; i <= 4; ++i)
            move({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        button(to, false);
    }
    // Down and up are pushed in one batch, so a key takes a single update.
    void key(std::uint32_t vk)
    {
        queue_.push_back([this, vk] {
            events::push_key(window_, vk, true);
            events::push_key(window_, vk, false);
        });
    }
    // True when a batch ran (or waited).
    bool step()
    {
        if (queue_.empty())
            return false;
        auto batch = std::move(queue_.front());
        queue_.pop_front();
        if (batch)
            batch();
        return true;
    }

private:
    platform::window::Handle window_;
    std::deque<std::function<void()>> queue_;
};

// Queues the next move of the game shown by the screen.
using Planner = std::function<void(Player&, gui::MiniGameScreen&)>;

// While any pipe element is not idle, the planner only waits. Otherwise it clicks the first cell
// of the way whose situation differs, one cell per call, and after clicks on later calls the board
// matches the way.
void plan_pipe(Player& player, gui::MiniGameScreen& screen)
{
    auto& game = dynamic_cast<ravel::pipe::PipeConnection&>(screen.mini_game());
    for (const auto& e : game.elements())
        if (e->state() != ravel::pipe::PipeElement::idle) {
            player.wait(1);
            return;
        }
    // The fountain's way, as its entry's comment gives it: row, column, situation.
    const int way[][3] = {{0, 1, 1}, {0, 2, 2}, {1, 2, 0}, {2, 2, 0}, {2, 4, 2}, {3, 4, 0}, {4, 4, 0}};
    const auto& s = game.settings();
    for (const auto& [row, column, situation] : way) {
        // element() takes the column first, while the table lists the row first.
        if (game.element(column, row)->situation() == situation)
            continue;
        // The centre of the cell. For example, board_x 100, cell_width 40 and column 2 give x =
        // 100 + 80 + 20 = 200.
        player.click({s.board_x + column * s.cell_width + s.cell_width / 2,
                      s.board_y + row * s.cell_height + s.cell_height / 2});
        player.wait(2);
        return;
    }
    // Every cell of the way already matches, so the planner waits for the game to end.
    player.wait(1);
}

// Drags one loose piece per call to its home. It grabs a visible pixel of the piece so that the
// drag starts on that piece.
void plan_puzzle(Player& player, gui::MiniGameScreen& screen)
{
    auto& game = dynamic_cast<ravel::puzzle::Puzzle&>(screen.mini_game());
    const Point2i origin = game.image_position();
    for (const auto& piece : game.pieces()) {
        if (piece->is_placing())
            continue;
        // A pixel of the piece that no loose piece above it hides.
        Wren::MemoryImage& image = piece->image();
        const std::uint32_t* bits = image.GetBits();
        for (int v = 0; v < image.GetHeight(); ++v)
            for (int u = 0; u < image.GetWidth(); ++u) {
                const Point2i p{piece->position().x + u, piece->position().y + v};
                // A pixel is skipped if its top byte, the alpha, is below 10, or if another piece
                // is the one that piece_at finds there.
                if ((bits[v * image.GetWidth() + u] >> 24) < 10 || game.piece_at(p) != piece.get())
                    continue;
                // The grabbed pixel keeps its offset in the piece. With the piece at (300, 200),
                // home (50, 40), origin (100, 80) and a grab at (305, 203), the target is (155,
                // 123), which puts the piece at origin + home = (150, 120).
                const Point2i to{p.x + origin.x + piece->home().x - piece->position().x,
                                 p.y + origin.y + piece->home().y - piece->position().y};
                player.drag(p, to);
                player.wait(2);
                return;
            }
    }
    player.wait(1);
}

// The first move found is dragged: cells are scanned row by row, and the same row is tried before
// the same column.
void plan_tumble(Player& player, gui::MiniGameScreen& screen)
{
    auto& game = dynamic_cast<ravel::tumble::Tumble&>(screen.mini_game());
    // The shuffle prompt is its own screen on top of the mini-game, so it is answered before the
    // board is looked at.
    if (dynamic_cast<gui::TumbleNeedShuffleScreen*>(screen.screen_system()->top_screen()) != nullptr) {
        player.key(13); // Enter answers the prompt
        player.wait(3);
        return;
    }
    // Waits while lines remain, pieces are disappearing, a resolve is pending, or the game is
    // paused or finished, so no drag is made before the board has settled.
    if (!game.lines().empty() || game.is_disappearing() || game.resolve_pending() || game.is_paused() ||
        game.is_finished()) {
        player.wait(1);
        return;
    }
    const auto& s = game.settings();
    auto centre = [&](int column, int row) {
        const Point2i o = game.cell_origin({column, row});
        return Point2i(o.x + game.cell_width() / 2, o.y + game.cell_height() / 2);
    };
    for (int i = 0; i < s.rows; ++i)
        for (int j = 0; j < s.columns; ++j) {
            const int k = game.kind_at({j, i});
            for (int c = 0; c < s.columns; ++c)
                if (c != j && game.has_run({c, i}, k, true)) {
                    player.drag(centre(j, i), centre(c, i));
                    player.wait(3);
                    return;
                }
            for (int r = 0; r < s.rows; ++r)
                if (r != i && game.has_run({j, r}, k, false)) {
                    player.drag(centre(j, i), centre(j, r));
                    player.wait(3);
                    return;
                }
        }
    player.wait(1);
}

// Each entry of the way whose point already holds a gear is skipped. If no free gear of an entry's
// type is left, the planner moves on to the next entry.
void plan_gears(Player& player, gui::MiniGameScreen& screen)
{
    auto& game = dynamic_cast<ravel::gears::Gears&>(screen.mini_game());
    // The clock's way, as its entry's comment gives it: gear type, point.
    const int way[][2] = {{1, 1}, {2, 2}, {0, 3}};
    const auto& points = game.settings().points;
    for (const auto& [type, point] : way) {
        const auto& at = points[static_cast<std::size_t>(point)];
        if (!game.axes()[static_cast<std::size_t>(point)].gear.expired())
            continue;
        for (const auto& gear : game.gears())
            if (gear->state == ravel::gears::Gear::free_gear && gear->type() == static_cast<std::uint32_t>(type)) {
                player.drag({static_cast<int>(gear->position.x), static_cast<int>(gear->position.y)},
                            {static_cast<int>(at.x), static_cast<int>(at.y)});
                // A long wait of 60 updates follows each gear placed before the next plan.
                player.wait(60);
                return;
            }
    }
    player.wait(1);
}

class PlayedGame : public GameApp {
public:
    std::function<void(PlayedGame&)> after_update;
    int updates = 0;

    // The hook runs after the base update and only while the game is not shutting down. The limit
    // of 60000 updates makes a stuck run fail and shut down instead of hanging.
    void UpdateOnce() override
    {
        GameApp::UpdateOnce();
        ++updates;
        if (after_update && !mShutdown)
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
        // The text of mini_games.xml is kept as a fuzz seed under the names given.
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
        // The game action kind that must be seen at least once while this case is played.
        int event_kind;
    };
    const std::vector<Case> cases = {{"pipe", "pipe_fountain", plan_pipe, 18},
                                     {"puzzle", "puzzle_portrait", plan_puzzle, 17},
                                     {"tumble", "tumble_lock", plan_tumble, 19},
                                     {"gears", "gears_clock", plan_gears, 16}};
    // The index into cases of the game being played; it reaches cases.size() once every game has
    // been played.
    std::size_t current = 0;
    std::shared_ptr<gui::MiniGameScreen> screen;
    // Counts each screen's on_complete calls by id; each id must end at exactly 1.
    std::map<std::string, int> completed;
    std::map<int, int> actions;
    // Updates on which each game's lesson screen was on top.
    std::map<std::string, int> lessons;
    bool listening = false;
    // Set once the dialog's continue button has been queued, so the progress check runs only on
    // the first visit to the dialog. Back at the menu, it tells that the game has ended.
    bool continue_pressed = false;

    auto game = start_game<PlayedGame>();
    Player player(game->mMainWindow);
    int menu_seen = 0;

    game->after_update = [&](PlayedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        ravel::screens::Screen* top = screens.top_screen();
        if (top == nullptr)
            return;
        // The logos and the loading screen give way to a key.
        if (dynamic_cast<gui::MainMenuScreen*>(top) == nullptr && !screen) {
            // Until the menu shows, a space key goes in every 50 updates to skip the logos and the
            // loading screen.
            if (g.updates % 50 == 0) {
                events::push_key(g.mMainWindow, ' ', true);
                events::push_key(g.mMainWindow, ' ', false);
            }
            return;
        }
        // Listeners for kinds 15 to 19 are connected once, before any mini-game is pushed, so
        // every action of the games is counted.
        if (!listening) {
            listening = true;
            auto& dispatcher = screens.session_controller()->session().game_actions();
            for (int kind = 15; kind <= 19; ++kind)
                dispatcher.connect(kind, [&actions](const logic::GameAction& a) { ++actions[a.kind]; });
        }
        // While queued input remains, the hook makes no decisions.
        if (player.step())
            return;
        if (!screen) {
            if (dynamic_cast<gui::MainMenuScreen*>(top) == nullptr)
                return;
            // The next game is pushed only on the third update at the menu with no queued input.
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
            // The push gets the shared pointer kept in screen, which the hook compares with the
            // top screen later.
            screens.session_controller()->push_screen_kept(screen);
            continue_pressed = false;
            return;
        }
        // The game's lesson: the player reads it and presses its OK button.
        if (auto* lesson = dynamic_cast<gui::EmptyScreen*>(top)) {
            ++lessons[cases[current].type];
            for (const auto& tooltip : lesson->tooltips())
                if (tooltip->is_enabled()) {
                    ravel::wren::ImageTextPushButton& ok = tooltip->ok_button();
                    const Point2i at = ok.absolute_position();
                    // Data without the tutor's skin gives the button no size: nothing to click.
                    if (ok.dimensions().width == 0)
                        tooltip->close();
                    else
                        player.click({at.x + ok.dimensions().width / 2, at.y + ok.dimensions().height / 2});
                }
            player.wait(2);
            return;
        }
        // After a click at the centre of the continue button, 20 updates pass before the next
        // decision.
        if (auto* dialog = dynamic_cast<gui::LevelCompleteScreen*>(top)) {
            // The Tumble bar shows exactly 1 by then; the other games show none.
            if (!continue_pressed)
                EXPECT_EQ(screen->progress_value(), std::string(cases[current].type) == "tumble" ? 1.0f : 0.0f)
                    << cases[current].id;
            ravel::wren::ImageTextPushButton& button = dialog->continue_button();
            const Point2i at = button.absolute_position();
            player.click({at.x + button.dimensions().width / 2, at.y + button.dimensions().height / 2});
            player.wait(20);
            continue_pressed = true;
            return;
        }
        // With the shuffle prompt on top, the hook still goes to the planner, which answers the
        // prompt.
        if (top == screen.get() || dynamic_cast<gui::TumbleNeedShuffleScreen*>(top) != nullptr) {
            if (!screen->mini_game().is_finished())
                cases[current].plan(player, *screen);
            else
                player.wait(1);
            return;
        }
        // Back at the menu after continue: the game must have completed exactly once. menu_seen is
        // reset, so the next game again waits three menu updates.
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
    // Kind 15 must be counted exactly as many times as there are cases, four.
    EXPECT_EQ(actions[15], static_cast<int>(cases.size()));
}

} // namespace
