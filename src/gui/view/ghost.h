// A foul ghost: a small animated ghost that drifts inside the in-level interface's fouls panel,
// or, handed to a GhostRenderer, the big wavering ghost that roams the whole view after a foul.
//
// Contract:
// - Moves along smooth random paths of its area (key points: its position, then random points
//   where a box of its cel size fits) at its speed; at the end of a path it pauses for a uniform
//   time between its pause minimum and maximum on the desktop's clock (no pause with a maximum of
//   0), then starts a new path.
// - A new picture keeps the apparent size: the ghost is scaled to the old picture's area and grows
//   (or shrinks) to scale 1 in its grow time; reaching scale 1 from another scale sends a game
//   action of kind 11 (empty data) to the desktop's action handling.
// - set_speed_factor(x): 0 gives back the base speed and pause range; any other x removes the
//   pauses and moves at (x + 1) x the base speed. set_motion and set_speed set the base too. Each
//   clears a pending pause.
// - kill() fades it out over "game/@ghost_disappearing_time" seconds; finished() when it has no
//   picture or its alpha reached 0.
// - Drawing: with the wave on, the (scaled) frame is blitted in bands of "segment height" rows,
//   each shifted sideways by sin(phase + row x stretching / scale) x amplitude x scale, with the
//   ghost's alpha; otherwise, while fading, the scaled frame is blitted whole with its alpha;
//   otherwise the animation spot draws the frame. The band and faded blits are float blits of the
//   destination image, so they look the same with and without 3-D acceleration (the software
//   image does them); with acceleration the spot is placed at sub-pixel precision.
// - A segment height below 1 counts as 1 (0 would never end the bands).
#pragma once

#include <cstdint>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "gui/view/smooth_movement.h"
#include "wren/animation_spot.h"

namespace Wren {
class Graphics;
class MemoryImage;
} // namespace Wren

namespace ravel::gloam::gui {

class GameDesktop;

// The picture fitted to the rectangle: itself when the rectangle is strictly larger than one cel
// both ways, else a copy scaled to at most half the rectangle.
boost::shared_ptr<Wren::MemoryImage> fit_image(const boost::shared_ptr<Wren::MemoryImage>& image,
                                               const ravel::math::Rect& rect);

// The shape of a ghost's wave: rows per band, phase speed per second, largest sideways shift and
// phase change per row.
struct GhostWave {
    std::int32_t segment_height = 1;
    float speed = 0.0f;
    float amplitude_max = 0.0f;
    float stretching = 0.0f;
};

class Ghost {
public:
    using ImagePtr = boost::shared_ptr<Wren::MemoryImage>;

    Ghost(GameDesktop& owner, float grow_time);

    void start_with_corners(const ImagePtr& image, float animation_time, const Vector2f corners[4]);
    // The fourth corner is a + c - b.
    void start(const ImagePtr& image, float animation_time, const Vector2f& a, const Vector2f& b, const Vector2f& c);
    void start_big(const ImagePtr& image, float animation_time, const ravel::math::Rect& rect);

    // With the wave on, its shape comes from the given values (the renderer reads them from the skin).
    using Wave = GhostWave;
    void set_wave(bool on, const Wave& wave = Wave());

    void set_motion(float speed, float pause_min, float pause_max, std::int32_t key_count);
    void set_speed(float speed);
    void set_speed_factor(float factor);
    void kill() { disappearing_ = true; }
    bool finished() const;

    void update(float dt);
    void draw(Wren::Graphics& graphics);

    Vector2f random_position() const;

    const ImagePtr& image() const { return image_; }
    const Vector2f& position() const { return position_; }
    void set_position(const Vector2f& position) { position_ = position; }
    float scale() const { return scale_; }
    float speed() const { return speed_; }
    float alpha() const { return alpha_; }
    float wave_phase() const { return wave_phase_; }
    bool pausing() const;
    const ravel::wren::AnimationSpot& spot() const { return spot_; }

private:
    void rebuild_path();
    void clear_pause();
    void move(float dt);
    // The current frame at the current scale.
    ImagePtr scaled_frame() const;

    GameDesktop& owner_;
    MovementArea area_;
    ImagePtr image_;
    ravel::wren::AnimationSpot spot_;
    float scale_ = 1.0f;
    Vector2f position_;
    float speed_ = 0.0f;
    float scale_rate_ = 0.0f;
    float grow_time_;
    float pause_min_ = 0.0f;
    float pause_max_ = 0.0f;
    float pause_start_;
    float pause_end_ = 0.0f;
    SmoothPath path_;
    float travelled_ = 0.0f;
    std::int32_t key_count_ = 0;
    float base_speed_ = 0.0f;
    float base_pause_min_ = 0.0f;
    float base_pause_max_ = 0.0f;
    float speed_factor_ = 0.0f;
    bool wave_ = false;
    Wave wave_shape_;
    float wave_phase_ = 0.0f;
    bool disappearing_ = false;
    float alpha_ = 255.0f;
};

} // namespace ravel::gloam::gui
