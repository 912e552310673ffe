/*
 * Moves one particle with simple Euler steps and keeps its animation spot's top-left corner in
 * step with the floating-point centre. The spot owns the animation timing and the drawing. This
 * class tracks life, velocity and acceleration, and decides whether drawing happens at all.
 */
#include "gui/renderers/spot_renderer.h"

#include <limits>

#include "framework/graphics/image.h"
#include "wren/app_options.h"

namespace ravel::gloam::gui {

SpotRenderer::SpotRenderer(RendererHost& owner, Wren::Image* image, const Motion& motion, const Timing& timing,
                           bool additive, std::int32_t order, bool endless, bool always_drawn)
    : BasicRenderer(owner, order), position_(motion.position), velocity_(motion.velocity),
      acceleration_(motion.acceleration), life_left_(timing.life_time - timing.start_time), always_drawn_(always_drawn)
{
    spot_.set_image(image);
    spot_.set_looped(endless);
    spot_.set_duration(timing.duration);
    spot_.set_angle(motion.angle);
    // Without 3-D acceleration the software image turns and scales the stars too.
    spot_.set_transformed_in_software(true);
    // An endless spot gets infinite life, so finished() (life_left_ <= 0) never turns true however
    // many updates subtract dt.
    if (endless)
        life_left_ = std::numeric_limits<float>::infinity();
    if (additive)
        spot_.set_additive();
    // Playing starts the animation from its beginning: the start time is set afterwards.
    spot_.play();
    spot_.set_time(timing.start_time);
    // Without an image, half_size_ keeps its default value and no cel size is taken into account.
    if (image != nullptr)
        half_size_ =
            Vector2f(static_cast<float>(image->GetCelWidth()) / 2.0f, static_cast<float>(image->GetCelHeight()) / 2.0f);
    place();
}

void SpotRenderer::place()
{
    // Truncation toward zero: a centre of (10.7, 5.2) with half size (4, 4) puts the corner at (6,
    // 1).
    const Vector2f corner = position_ - half_size_;
    spot_.set_position(ravel::wren::BasicSpot::Point(static_cast<int>(corner.x), static_cast<int>(corner.y)));
}

void SpotRenderer::update(float dt)
{
    life_left_ -= dt;
    velocity_ += acceleration_ * dt;
    position_ += velocity_ * dt;
    place();
    spot_.update(dt);
}

void SpotRenderer::move_by(const Vector2f& offset)
{
    position_ += offset;
    place();
}

void SpotRenderer::draw(Wren::Graphics& g)
{
    if (always_drawn_ || ravel::wren::is_3d_accelerated())
        spot_.draw(g);
}

} // namespace ravel::gloam::gui
