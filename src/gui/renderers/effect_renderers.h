// The star effects around an object's outline: taking an object (stars on the outline while the
// object fades where it stood), opening or unlocking one (stars burst upwards from the outline and
// twinkle inside it, then the game goes on) and a tip (stars fly outwards from the hinted object).
//
// Contract:
// - Every effect is a renderer of plane -1 and order 5000 (over the in-level interface), not drawn
//   while paused, owning its particles (SpotRenderer) with a start time each: a particle is
//   updated and drawn from the moment the effect's elapsed time reaches its start, and dropped as
//   soon as it finishes. All particles are made at creation.
// - Stars sit on the outlines of the object's picture (ImageContours with the presentation's
//   alpha adjustment), max(stars_interval, total length / stars_num_max) apart, each contour from
//   its first point; a contour of length 0 gets none.
// - The effects follow their object: the take and open effects the scene position of the drawing
//   parameters (plane scrolling and window), the tip effect the object renderer's drawn position.
// - Take: stars of "effect_take_obj" living "effect_take_obj/@star_life_time"; the object's picture
//   fades by "effect_take_obj/@alpha_speed" a second and is drawn as itself with that alpha (not as
//   a silhouette). While it exists it holds the host's level complete. Finished when its alpha
//   reached 0 and its stars are gone (an object without an opaque pixel: when the alpha is gone).
// - Open: outline stars of "effect_open_obj__star_moving" flying upwards (the upper half-plane,
//   horizontal included) at star_speed with its spread, with friction and gravitation, appearing
//   over stars_contour_time_creation from both ends of each contour (0.01 s after their start
//   time); inside stars of "effect_open_obj__star_inside", truncation of (cel width x cel height x
//   stars_inside_rate) of them (in double: a 100 x 50 picture gives 49 at the default rate, which
//   as a float lies just under 0.01), anywhere on the picture's rectangle. Its completion function
//   runs exactly once, when the effect is destroyed (after its last star died, or with the
//   desktop); an exception from it is logged, not thrown out of the destructor.
// - Tip: stars of "effect_tip_star" from each outline point to the centre plus 1.75 times the
//   point's offset from it, reaching it as they die. Finished when its object renderer is gone or
//   its stars are; made for a gone renderer it has no stars.
// - Star pictures are the main skin's image resources; without one the stars are invisible but
//   live as usual. The configuration keys and their defaults are the ones of the game's
//   "effect_tip", "effect_take_obj" and "effect_open_obj" sections.
#pragma once

#include <functional>
#include <list>
#include <memory>

#include "base/math.h"
#include "core/picture_source.h"
#include "gui/renderers/basic_renderer.h"
#include "logic/drawing_params.h"

namespace ravel::gloam::gui {

class ObjRenderer;
class SpotRenderer;

class EffectRenderer : public BasicRenderer {
public:
    using BasicRenderer::BasicRenderer;
};

class EffectRendererSimple : public EffectRenderer {
public:
    using Vector2f = ravel::math::Vector2<float>;
    struct Particle {
        float start = 0.0f;
        std::shared_ptr<SpotRenderer> spot;
    };
    using Particles = std::list<Particle>;

    EffectRendererSimple(RendererHost& owner, Particles particles);

    bool finished() const override { return particles_.empty(); }
    void draw(Wren::Graphics& g) override;
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_paused() const override { return false; }

    const Particles& particles() const { return particles_; }
    float elapsed() const { return elapsed_; }

protected:
    // Moves every particle by the change from the last position to `now` and keeps `now`.
    void follow(const Vector2f& now);
    Vector2f last_position_;

private:
    Particles particles_;
    float elapsed_ = 0.0f;
};

class EffectTipRenderer : public EffectRendererSimple {
public:
    EffectTipRenderer(RendererHost& owner, Particles particles, std::weak_ptr<ObjRenderer> renderer,
                      const Vector2f& position);
    bool finished() const override;
    void update(float dt) override;

private:
    std::weak_ptr<ObjRenderer> renderer_;
};

class TakeObjRenderer : public EffectRendererSimple {
public:
    TakeObjRenderer(RendererHost& owner, Particles particles, core::ImagePtr image, const Vector2f& image_position,
                    const logic::ObjDrawingParams& params);
    ~TakeObjRenderer() override;
    bool finished() const override;
    void draw(Wren::Graphics& g) override;
    void update(float dt) override;
    float alpha() const { return alpha_; }
    // Where the fading picture is drawn now.
    Vector2f image_position() const;

private:
    core::ImagePtr image_;
    logic::ObjDrawingParams params_;
    float alpha_ = 255.0f;
    Vector2f offset_;
};

class OpenObjRenderer : public EffectRendererSimple {
public:
    OpenObjRenderer(RendererHost& owner, Particles particles, const Vector2f& image_position,
                    const logic::ObjDrawingParams& params, std::function<void()> on_done);
    ~OpenObjRenderer() override;
    void update(float dt) override;

private:
    logic::ObjDrawingParams params_;
    Vector2f offset_;
    std::function<void()> on_done_;
};

std::shared_ptr<TakeObjRenderer> create_take_obj_effect(RendererHost& owner, const core::ImagePtr& image,
                                                        const ravel::math::Vector2<float>& image_position,
                                                        const logic::ObjDrawingParams& params);
std::shared_ptr<OpenObjRenderer> create_open_obj_effect(RendererHost& owner, const core::ImagePtr& image,
                                                        const ravel::math::Vector2<float>& image_position,
                                                        const logic::ObjDrawingParams& params,
                                                        std::function<void()> on_done);
std::shared_ptr<EffectTipRenderer> create_tip_effect(RendererHost& owner, const core::ImagePtr& image,
                                                     const logic::QuadTransform& transform,
                                                     const std::weak_ptr<ObjRenderer>& renderer);

} // namespace ravel::gloam::gui
