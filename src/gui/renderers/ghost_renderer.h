// The big foul ghost: the renderer that takes a small ghost of the interface after a foul, lets it
// grow into the big wavering ghost roaming the scroll area, and drives it away with clicks.
//
// Contract:
// - While it exists the desktop's play input is off (back on when it is destroyed) and the
//   player's current game summary counts play time "game/@ghost_time_k" times as fast while its
//   life is above 0. Plane -20000 (over everything), drawn while paused.
// - The ghost takes "data/gui/images/ghost_big" fitted to the desktop's scroll area and grows into
//   it from the small ghost's size; it waves and never pauses ("menu/game/interface/fouls/ghost_big"
//   of the main skin: speed_average, num_points, wave/segment_height, wave_speed,
//   wave_amplitude_max, wave_stretching; 0 when missing, a segment height of 1).
// - is_active: full size (scale exactly 1) and alive. is_over(p): the ghost picture's pixel under p
//   has alpha >= "game/@ghost_alpha_threshold" (100).
// - on_click(p), for every left click in play: nothing while inactive (growing or dying); a miss
//   plays "ghost_miss"; a hit takes "game/@ghost_click_damage" (0.1001) of the life (ten hits kill at
//   the default, the tenth leaves a float just below 0, which counts as dead) and plays
//   "ghost_damage", or "ghost_kill" when the life is gone (the ghost then fades out); a hit while
//   alive adds "game/@ghost_damage__time_speed_k_max" (1 s) at the top speed. Every hit records the
//   ghost kick on the desktop (the kick cursor).
// - The speed factor climbs to "game/@ghost_damage__speed_k_max" (2) in
//   "game/@ghost_damage__time_accel" (0.5 s), stays there for the boost time and falls back to 1
//   in the same time.
// - Finished when the ghost is (no picture, or faded out).
// - The life bar ("data\Gui\Images\ghost_life" over its background) sits centred at the bottom of
//   the scroll area and slides in and out by one offset shared by every big ghost.
#pragma once

#include <memory>

#include "base/math.h"
#include "core/obj_image_cache.h"
#include "gui/renderers/basic_renderer.h"

namespace ravel::gloam::gui {

class GameDesktop;
class Ghost;

class GhostRenderer : public BasicRenderer {
public:
    GhostRenderer(GameDesktop& owner, std::shared_ptr<Ghost> ghost);
    ~GhostRenderer() override;

    bool finished() const override;
    void draw(Wren::Graphics& g) override;
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_paused() const override { return true; }

    bool is_active() const;
    bool is_over(const ravel::math::Point2i& point) const;
    void on_click(const ravel::math::Point2i& point);

    Ghost& ghost() const { return *ghost_; }
    float life() const { return life_; }
    float speed_factor() const { return speed_factor_; }
    float boost_time() const { return boost_time_; }

    // The life bar's slide offset shared by every big ghost (150 at start: out of sight).
    static int& life_bar_offset();

private:
    GameDesktop& desktop_;
    std::shared_ptr<Ghost> ghost_;
    float life_ = 1.0f;
    float speed_factor_ = 1.0f;
    float boost_time_ = 0.0f;
    core::ObjImagesCache images_;
};

} // namespace ravel::gloam::gui
