/*
 * An animation spot moved in sub-pixel steps. Its centre maps to the precise top-left through half
 * the cel size. Update first integrates acceleration into velocity, then velocity into position.
 */
#include "gui/effects/movable_animation_spot.h"

#include "framework/graphics/image.h"

namespace ravel::gloam::gui {

MovableAnimationSpot::MovableAnimationSpot(Wren::Image* image, PointF center, float duration, bool looped,
                                           bool additive, bool play)
{
    set_image(image);
    set_looped(looped);
    set_duration(duration);
    if (additive)
        set_additive();
    if (play)
        this->play();
    // Without an image, half the size stays at its default, so the centre equals the top-left.
    if (image != nullptr)
        half_size_ =
            Vector(static_cast<float>(image->GetCelWidth()) / 2.0f, static_cast<float>(image->GetCelHeight()) / 2.0f);
    set_center(center);
}

MovableAnimationSpot::PointF MovableAnimationSpot::precise() const
{
    const Vector p = precise_position();
    return PointF(p.x, p.y);
}

void MovableAnimationSpot::set_precise(PointF point) { set_precise_position(point.x, point.y); }

MovableAnimationSpot::PointF MovableAnimationSpot::center() const { return precise() + half_size_; }

void MovableAnimationSpot::set_center(PointF center) { set_precise(center - half_size_); }

void MovableAnimationSpot::move_by(Vector offset) { set_precise(precise() + offset); }

bool MovableAnimationSpot::update(float seconds)
{
    const bool changed = AnimationSpot::update(seconds);
    const Vector zero;
    if (velocity_ == zero && acceleration_ == zero)
        return changed;
    // Velocity is updated before the move: from rest with acceleration (0,10), a 0.1 s step moves
    // the spot 0.1 px.
    velocity_ += acceleration_ * seconds;
    move_by(velocity_ * seconds);
    // Reports a change on any movement, even when the animation frame stayed the same.
    return true;
}

} // namespace ravel::gloam::gui
