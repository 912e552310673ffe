// The in-level interface drawn over a level in play: the panel, the fouls' small ghosts, the clock
// with the player's total time, the tasks list, the tip meter and the frame of a dynamic object
// shown in its own window, with four skinned buttons (menu, campaign, tip, the frame's close).
// Skin root "menu/game/interface".
//
// Contract:
// - Drawn only while the desktop is enabled, the game is in play mode and the level is a campaign
//   level; otherwise the four buttons are hidden and nothing is drawn.
// - The tip button is shown and works exactly while the tip meter is 1.0; below that the tip
//   animation shows the meter's share. While a big foul ghost flies the tip and campaign buttons
//   are disabled.
// - The clock shows "hh:mm:ss" (hours may have more digits): it jumps to the total on its first
//   draw and when the total is within "game_interface/@clock_speed_max" (5) x the step of it;
//   otherwise it catches up at that many seconds per second.
// - Tasks list: each task of the shown set gets an entry below the last one; one that does not
//   fit in the panel is handed back (TasksList::drop_shown) to be shown later. Done entries fade
//   at "disappear_alpha_speed" and go at "disappear_alpha_value"; the others fade in and slide up
//   with acceleration and braking onto their slots, landing exactly on them. When no entry moves
//   and none is done the tasks list is asked to refill its shown set. With every task found and a
//   necessary action defined, the action's entry takes the whole panel. A skin that gives the
//   panel no room shows no entries and only refills the shown set when it is empty.
// - By image, an entry is the object's picture as its place shows it (gui/renderers/task_picture.h): in the
//   contour type its presentation outlined in "game/@task_contour_color" ("0; 0; 0") with
//   "game/@contour_width" (4), otherwise its representation of the level's type (icon, part).
// - Fouls panel: one small ghost per foul left (skin "/fouls", its path points "p0" to "p2" and
//   "/fouls/ghost" motion), each agitated by the game's bad-click error.
// - Missing skin pictures or fonts leave that part undrawn.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/math.h"

namespace Wren {
class Graphics;
class MemoryImage;
} // namespace Wren

namespace ravel::wren {
class ImageTextPushButton;
}

namespace ravel::gloam::gui {

class GameDesktop;
class Ghost;

class Interface {
public:
    explicit Interface(GameDesktop& desktop);
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // `dt` is the game time since the desktop's previous draw (0 while paused), `step_seconds`
    // the application's step.
    void draw(Wren::Graphics& graphics, float dt, float step_seconds);
    void set_on_menu(std::function<void()> on_menu);
    void set_on_campaign(std::function<void()> on_campaign);
    void hide_buttons();
    void clear_tasks();
    // The last small ghost of the fouls panel, taken out of it; a new one without picture at the
    // panel's first path point when the panel has none.
    std::shared_ptr<Ghost> take_ghost();
    // The point is on an opaque pixel of the panel picture.
    bool is_over_panel(const ravel::math::Point2i& point) const;

    // Rectangles as left, top, right, bottom.
    ravel::math::Rect panel_rect() const;
    ravel::math::Rect tip_button_rect() const;
    ravel::math::Rect tasks_rect() const;
    ravel::math::Rect time_rect() const;
    ravel::math::Rect fouls_rect() const;

    ravel::wren::ImageTextPushButton& tip_button() const;
    ravel::wren::ImageTextPushButton& menu_button() const;
    ravel::wren::ImageTextPushButton& campaign_button() const;
    ravel::wren::ImageTextPushButton& close_button() const;
    int tasks_count() const;
    // The n-th entry's alpha, truncated; its task (-1 for the necessary action) and top.
    int task_alpha(int n) const;
    int task_id(int n) const;
    float task_y(int n) const;
    // The n-th entry's picture (its text or, by image, the object); null while it has none.
    Wren::MemoryImage* task_image(int n) const;
    // The clock's text as last drawn.
    const std::wstring& clock_text() const;
    GameDesktop& desktop() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

// "hh:mm:ss" of the whole seconds, each part two digits at least.
std::wstring clock_text_of(float seconds);

} // namespace ravel::gloam::gui
