// One moving, fading animated particle: the building block of the game view's star effects.
//
// Contract:
// - Lives (life time - start time) seconds, or for ever when endless; its animation starts
//   `start time` seconds in. Not drawn while paused.
// - Each update, in this order: life left -= dt; velocity += acceleration x dt; position +=
//   velocity x dt; the spot goes to the truncation of (position - half the cel size); the
//   animation advances by dt.
// - Drawn only when always-drawn is set or the display runs with 3-D acceleration; it moves and
//   expires all the same. Its turn and scale are drawn with and without acceleration (the
//   software image does the transformed blit).
// - Small and allocation-free per update: effects hold hundreds of them.
#pragma once

#include "base/math.h"
#include "gui/renderers/basic_renderer.h"
#include "wren/animation_spot.h"

namespace Wren {
class Image;
}

namespace ravel::gloam::gui {

class SpotRenderer : public BasicRenderer {
public:
    using Vector2f = ravel::math::Vector2<float>;

    struct Motion {
        Vector2f position; // the particle's centre on screen
        float angle = 0.0f;
        Vector2f velocity;
        Vector2f acceleration;
    };
    struct Timing {
        float start_time = 0.0f;
        float life_time = 0.0f;
        float duration = 0.0f;
    };

    // The image is not owned (a skin picture).
    SpotRenderer(RendererHost& owner, Wren::Image* image, const Motion& motion, const Timing& timing, bool additive,
                 std::int32_t order, bool endless, bool always_drawn);

    bool finished() const override { return life_left_ <= 0.0f; }
    void draw(Wren::Graphics& g) override;
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_paused() const override { return false; }

    void set_scale(float scale) { spot_.set_scale(scale); }
    void move_by(const Vector2f& offset);

    const Vector2f& position() const { return position_; }
    float life_left() const { return life_left_; }
    const ravel::wren::AnimationSpot& spot() const { return spot_; }

private:
    void place();

    ravel::wren::AnimationSpot spot_;
    Vector2f position_;
    Vector2f half_size_;
    Vector2f velocity_;
    Vector2f acceleration_;
    float life_left_;
    bool always_drawn_;
};

} // namespace ravel::gloam::gui
