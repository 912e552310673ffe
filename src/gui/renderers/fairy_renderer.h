// The fairy: it flies in from outside the screen, wanders over the scroll area and leaves again
// 20 to 30 seconds later; caught with a click it flies to the interface's tip button, fading as it
// nears it, and fills a share of the tip meter when it arrives.
//
// Contract:
// - Made by the desktop's fairy timer (create_fairy_renderer). Plane -20000 (over everything), drawn
//   while paused. Pictures "data/gui/images/fairy_hint" (its cel rows from the common skin's
//   "menu/game/fairy/@animation_num_rows") and "data/gui/images/fairy_hint_light" through its own
//   picture cache; speed_average, num_points, animation_time and speed_after_click from
//   "menu/game/fairy" of the common skin (0 when missing).
// - It starts on a random point just outside the top, right or bottom edge and wanders inside the
//   scroll area less half its size; from "fairy/@disappear_interval_min" to "..._max" seconds of
//   play after it came it flies off through such a point.
// - It listens to the view's clicks (kind 21) while it exists: a click whose truncated distance from
//   the fairy's truncated centre is below 70 catches it ("fairy_kill"): the click no longer reaches
//   the game and the fairy flies at speed_after_click to the centre of the tip button; any other
//   click plays "fairy_miss". A caught fairy can be clicked again.
// - Finished when it arrived where it flew (off screen or at the button), or at once without its
//   picture. On destruction it stops listening and, when caught, raises the game's tip meter by
//   "fairy/@tip_progress_inc" (0.25), at most to 1.
// - Caught, it is drawn with alpha truncation(min(distance to the button, 100) x 2.55f), the factor
//   taken in double (254 at 100 pixels and beyond); its light is added, not blended.
#pragma once

#include <memory>

#include "base/math.h"
#include "core/obj_image_cache.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/view/smooth_movement.h"
#include "wren/animation_spot.h"

namespace ravel::gloam::logic {
class GameAction;
}

namespace ravel::gloam::gui {

class GameDesktop;

class FairyRenderer : public BasicRenderer {
public:
    explicit FairyRenderer(GameDesktop& owner);
    ~FairyRenderer() override;

    bool finished() const override;
    void draw(Wren::Graphics& g) override;
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_paused() const override { return true; }

    // The fairy picture (its rows set on first use) and its light.
    core::ImagePtr image();
    core::ImagePtr light_image();
    ravel::math::Vector2f size();
    bool is_hit(const ravel::math::Point2i& point) const;
    void on_click(const logic::GameAction& action);

    const SmoothMovement& movement() const { return movement_; }
    bool clicked() const { return clicked_; }
    float disappear_time() const { return disappear_time_; }
    // The alpha of a caught fairy at its distance from the button.
    static int caught_alpha(float distance);

private:
    ravel::math::Vector2f button_centre() const;
    ravel::math::Vector2f leaving_point();

    GameDesktop& desktop_;
    const void* listener_ = nullptr;
    core::ObjImagesCache images_;
    SmoothMovement movement_;
    ravel::wren::AnimationSpot spot_;
    float disappear_time_ = 0.0f;
    core::ImagePtr light_;
    bool clicked_ = false;
    core::ImagePtr image_;
};

} // namespace ravel::gloam::gui
