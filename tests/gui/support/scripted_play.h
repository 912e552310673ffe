// A player scripted for the headless game runs: input queued as batches that go in through the
// window's event queue (SDL's dummy drivers) one script turn at a time, the moves that win each of the
// game data's mini-games, and the points where a level's task objects are clicked.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/level_button.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/game_screen.h"
#include "gui/view/interface.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/app/screen_system.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "logic/game.h"
#include "logic/mission.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"
#include "pipe/pipe_connection.h"
#include "platform/events.h"
#include "puzzle/puzzle.h"
#include "support/game_levels.h"
#include "tumble/tumble.h"
#include "tumble/tumble_line.h"
#include "tumble/tumble_settings.h"
#include "wren/buttons.h"

namespace scripted {

namespace gui = ravel::gloam::gui;
namespace logic = ravel::gloam::logic;
namespace events = platform::events;
using ravel::math::Point2i;

// The player: each turn of the script (gui/support/input_turns.h) runs the next queued batch of
// input (an empty one waits a turn);
// when nothing is queued, the current game's planner queues the next move.
class Player {
public:
    explicit Player(platform::window::Handle window) : window_(window) {}
    // A switch of the screen mode makes a new window.
    void set_window(platform::window::Handle window) { window_ = window; }
    // Where a point of the game's screen lies in the window, asked at each press and move (a
    // window of another size than the screen shows the picture scaled); the same point by default.
    void set_to_window(std::function<Point2i(Point2i)> to_window) { to_window_ = std::move(to_window); }

    void wait(int updates)
    {
        for (int i = 0; i < updates; ++i)
            queue_.push_back({});
    }
    void move(Point2i p)
    {
        queue_.push_back([this, p] {
            const Point2i w = to_window_(p);
            events::push_pointer_motion(window_, w.x, w.y);
        });
    }
    void button(Point2i p, bool down)
    {
        queue_.push_back([this, p, down] {
            const Point2i w = to_window_(p);
            events::push_pointer_motion(window_, w.x, w.y);
            events::push_button(window_, events::Button::left, down, 1, w.x, w.y);
        });
    }
    void click(Point2i p)
    {
        button(p, true);
        button(p, false);
    }
    // Press, a few moves, release: one turn each.
    void drag(Point2i from, Point2i to)
    {
        button(from, true);
        for (int i = 1; i <= 4; ++i)
            move({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        button(to, false);
    }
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
    std::function<Point2i(Point2i)> to_window_ = [](Point2i p) { return p; };
    std::deque<std::function<void()>> queue_;
};

inline Point2i centre_of(const ravel::wren::Control& control)
{
    const auto at = control.absolute_position();
    return {at.x + control.dimensions().width / 2, at.y + control.dimensions().height / 2};
}

// The campaign map's first level button once its look has faded in: a press works at any
// opacity, but the player clicks what the map shows. Null while there is none or it still fades.
inline gui::LevelButton* shown_level_button(gui::CampaignScreen& map)
{
    if (map.level_buttons().empty())
        return nullptr;
    gui::LevelButton& button = *map.level_buttons().front();
    return button.look_active() && button.alpha() >= 255.0f ? &button : nullptr;
}

// The top screen has not arrived yet (none, requests pending, or its transition runs): the player
// waits a turn and true is answered.
inline bool top_still_arriving(Player& player, gui::ScreenSystem& screens)
{
    ravel::screens::Screen* top = screens.top_screen();
    auto* basic = dynamic_cast<ravel::wren::BasicScreen*>(top);
    if (top != nullptr && screens.requests_empty() && (basic == nullptr || basic->push_effect() == nullptr))
        return false;
    player.wait(1);
    return true;
}

// A story screen on top, read by the player: a quest dialog's next button or else its first
// visible answer, a scenario action's next button. False (nothing done) for any other screen.
inline bool read_story_screen(Player& player, ravel::screens::Screen* top)
{
    if (auto* dialog = dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(top)) {
        auto& page = dialog->shown_page();
        if (page.next_button().is_visible() && page.next_button().is_enabled()) {
            player.click(centre_of(page.next_button()));
        } else {
            for (const auto& button : page.buttons())
                if (button->is_visible()) {
                    player.click(centre_of(*button));
                    break;
                }
        }
        player.wait(4);
        return true;
    }
    if (auto* scenario = dynamic_cast<ravel::amber_hill::ScenarioActionScreen*>(top)) {
        player.wait(5);
        player.click(centre_of(scenario->page().next_button()));
        player.wait(4);
        return true;
    }
    return false;
}

// A tutor's lesson on top: the player reads it and presses the OK button of each tooltip still
// shown. Data without the tutor's skin gives the button no size: the tooltip is closed instead.
inline void close_lesson(Player& player, gui::EmptyScreen& lesson)
{
    for (const auto& tooltip : lesson.tooltips())
        if (tooltip->is_enabled()) {
            ravel::wren::ImageTextPushButton& ok = tooltip->ok_button();
            const Point2i at = ok.absolute_position();
            if (ok.dimensions().width == 0)
                tooltip->close();
            else
                player.click({at.x + ok.dimensions().width / 2, at.y + ok.dimensions().height / 2});
        }
    player.wait(2);
}

// Queues the next move of the game shown by the screen.
using Planner = std::function<void(Player&, gui::MiniGameScreen&)>;

inline void plan_pipe(Player& player, gui::MiniGameScreen& screen)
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
        if (game.element(column, row)->situation() == situation)
            continue;
        player.click({s.board_x + column * s.cell_width + s.cell_width / 2,
                      s.board_y + row * s.cell_height + s.cell_height / 2});
        player.wait(2);
        return;
    }
    player.wait(1);
}

inline void plan_puzzle(Player& player, gui::MiniGameScreen& screen)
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
                if ((bits[v * image.GetWidth() + u] >> 24) < 10 || game.piece_at(p) != piece.get())
                    continue;
                const Point2i to{p.x + origin.x + piece->home().x - piece->position().x,
                                 p.y + origin.y + piece->home().y - piece->position().y};
                player.drag(p, to);
                player.wait(2);
                return;
            }
    }
    player.wait(1);
}

inline void plan_tumble(Player& player, gui::MiniGameScreen& screen)
{
    auto& game = dynamic_cast<ravel::tumble::Tumble&>(screen.mini_game());
    if (dynamic_cast<gui::TumbleNeedShuffleScreen*>(screen.screen_system()->top_screen()) != nullptr) {
        player.key(13); // Enter answers the prompt
        player.wait(3);
        return;
    }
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

inline void plan_gears(Player& player, gui::MiniGameScreen& screen)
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
                player.wait(60);
                return;
            }
    }
    player.wait(1);
}

// The object to click next: a task object of the shown set that is visible and drawn.
inline logic::MaterialObj* next_task_object(logic::Game& game)
{
    const auto& tasks = game.tasks_list();
    if (!tasks)
        return nullptr;
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<logic::MaterialObj*>(obj.get());
        if (m && m->params.visible && m->shape && !game.taken().count(m) && tasks->is_task_object(m) &&
            m->shape->rect().right > m->shape->rect().left)
            return m;
    }
    return nullptr;
}

// Every task of the level's shown set has its entry on the screen's task panel, so that a task
// object of the shown set is one the player sees listed. A task just taken into the set gets its
// entry at the panel's next draw, or is handed back to the list when the panel has no room for it
// yet (found entries still fading out): a click on its object in between is a bad click.
inline bool panel_lists_shown_tasks(gui::GameScreen& screen)
{
    gui::Interface& panel = screen.desktop().interface();
    const auto& tasks = screen.desktop().game().tasks_list();
    if (!tasks)
        return false;
    for (const int task : tasks->shown()) {
        bool listed = false;
        for (int n = 0; n < panel.tasks_count() && !listed; ++n)
            listed = panel.task_id(n) == task;
        if (!listed)
            return false;
    }
    return true;
}

// The points of the 800 x 600 screen that the in-level interface keeps for itself (its panel):
// a click there never reaches the scene.
using CoveredFn = std::function<bool(int, int)>;

// The in-level panel of the screen's level lies over the scene and takes its own clicks.
inline CoveredFn over_panel(gui::GameScreen& screen)
{
    return [&screen](int x, int y) { return screen.desktop().interface().is_over_panel({x, y}); };
}

// Scrolls a wide level so that the object's middle comes to the middle of the 800-pixel screen
// (or as near as the level's edges let it), where a click leaves the pointer outside the scrolling
// zones at the screen's sides; the object's shape follows at the next drawn frame.
inline void centre_view_on(logic::Game& game, const logic::MaterialObj& m)
{
    const logic::RectF r = m.shape->rect();
    game.scroll_planes((r.left + r.right) / 2 - 400);
}

// A point of the object's picture that is solid, not covered, and where a click reaches that
// object: the hit index gives it first among the objects about the point.
inline std::optional<logic::Vector2f> click_point(logic::Game& game, logic::MaterialObj* m,
                                                  const CoveredFn& covered = {})
{
    const logic::RectF r = m->shape->rect();
    for (float y = r.top + 1; y < r.bottom; y += 2) {
        for (float x = r.left + 1; x < r.right; x += 2) {
            const logic::Vector2f p(std::floor(x), std::floor(y));
            if (p.x < 0 || p.x >= 800 || p.y < 0 || p.y >= 600 || !m->shape->contains(p))
                continue;
            if (covered && covered(static_cast<int>(p.x), static_cast<int>(p.y)))
                continue;
            // The game takes the first of the objects about the point.
            const auto hits = game.hit_index().find_in_box(game, p);
            if (!hits.empty() && hits.front().lock().get() == m)
                return p;
        }
    }
    return std::nullopt;
}

// A point of the 800 x 600 screen, not covered, where nothing but the named scene object lies.
inline std::optional<logic::Vector2f> scenery_point(logic::Game& game, const std::string& scene,
                                                    const CoveredFn& covered = {})
{
    for (int y = 5; y < 600; y += 10) {
        for (int x = 5; x < 800; x += 10) {
            if (covered && covered(x, y))
                continue;
            const logic::Vector2f p(static_cast<float>(x), static_cast<float>(y));
            const auto hits = game.hit_index().find_in_box(game, p);
            if (hits.size() == 1 && hits.front().lock() && hits.front().lock()->name == scene)
                return p;
        }
    }
    return std::nullopt;
}

// One step of a player who finds the shown tasks: the task panel's refill (the interface asks for
// new entries as found ones leave it), then the point to click next, or nothing while the level
// is not in play, the error meter is high, or the next object had to be scrolled into view.
inline std::optional<logic::Vector2f> next_click(logic::Game& game, const CoveredFn& covered = {})
{
    if (!game.tasks_list())
        return std::nullopt;
    if (game.tasks_list()->shown().empty())
        game.tasks_list()->request_refill();
    game.tasks_list()->shown_tasks();
    if (!game.mission() || game.mission()->state != logic::Mission::in_progress || game.error() > 2.5f)
        return std::nullopt;
    logic::MaterialObj* target = testsupport::gamedata::next_target(game);
    if (target == nullptr)
        return std::nullopt;
    const logic::RectF r = target->shape->rect();
    const float centre = (r.left + r.right) / 2;
    if (centre < 0 || centre >= 800) {
        game.scroll_planes(centre - 400);
        return std::nullopt;
    }
    return click_point(game, target, covered);
}

} // namespace scripted
