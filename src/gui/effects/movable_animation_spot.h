// An animation spot that flies: it is placed by its centre and keeps a velocity and an
// acceleration (pixels per second, per second squared) that move it on each update. The menu
// effects move their stars with it and the game's effect renderers are built on it.
//
// Contract:
// - The centre is the precise (sub-pixel) position plus half the image's cel size; set_center and
//   move_by keep the fraction, so slow movement accumulates instead of being lost to the integer
//   position.
// - update(seconds) first advances the animation and remembers its answer. With velocity and
//   acceleration both exactly zero that answer is returned and the spot does not move; otherwise
//   velocity += acceleration x seconds, the spot moves by the new velocity x seconds, and the answer
//   is true (the spot moved).
// - Velocity and acceleration start at zero.
#pragma once

#include "base/math.h"
#include "wren/animation_spot.h"

namespace ravel::gloam::gui {

class MovableAnimationSpot : public ravel::wren::AnimationSpot {
public:
    using Vector = ravel::math::Vector2f;
    using PointF = ravel::math::Point2f;

    MovableAnimationSpot() = default;
    // Takes the image (not owned) and its run time in seconds; the centre goes to `center`.
    MovableAnimationSpot(Wren::Image* image, PointF center, float duration, bool looped, bool additive, bool play);

    bool update(float seconds) override;

    PointF center() const;
    void set_center(PointF center);
    void move_by(Vector offset);

    Vector half_size() const { return half_size_; }
    Vector velocity() const { return velocity_; }
    void set_velocity(Vector velocity) { velocity_ = velocity; }
    Vector acceleration() const { return acceleration_; }
    void set_acceleration(Vector acceleration) { acceleration_ = acceleration; }

private:
    PointF precise() const;
    void set_precise(PointF point);

    Vector half_size_;
    Vector velocity_;
    Vector acceleration_;
};

} // namespace ravel::gloam::gui
