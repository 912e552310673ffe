/*
 * Builds star particle effects on the outlines of an object's picture and runs them as renderers.
 * The create functions read tuning values from configuration, place stars along the contours
 * through for_each_outline_star, and hand every particle with its start time to a renderer made at
 * once. EffectRendererSimple advances elapsed time, updates and draws only started particles,
 * drops finished ones, and shifts them all through follow when the object moves. The tip, take and
 * open renderers each track a different position. Each adds its own end condition: the tip's
 * renderer, the take effect's fading picture, or the open effect's completion call.
 */
#include "gui/renderers/effect_renderers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include "base/log.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/game_random.h"
#include "gui/renderers/image_contours.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/obj_renderer.h"
#include "gui/view/place_position.h"
#include "gui/renderers/renderer_host.h"
#include "gui/renderers/spot_renderer.h"
#include "wren/config_value.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

using Vector2f = ravel::math::Vector2<float>;
using FloatKey = ravel::wren::ConfigValueReadOnly<float>;
using CountKey = ravel::wren::ConfigValueReadOnly<unsigned>;

// Draw order shared by every effect renderer and by each star it makes.
constexpr std::int32_t kOrder = 5000;
constexpr float kPi = 3.14159265358979f;

// Each key is paired with its default value. The create functions read the values each time they
// run, so a changed value applies to the next effect made.
FloatKey tip_interval("effect_tip/@stars_interval", 1.0f);
FloatKey tip_life("effect_tip/@star_life_time", 1.0f);
CountKey tip_max("effect_tip/@stars_num_max", 200u);

FloatKey take_interval("effect_take_obj/@stars_interval", 1.0f);
FloatKey take_life("effect_take_obj/@star_life_time", 1.0f);
CountKey take_max("effect_take_obj/@stars_num_max", 200u);
FloatKey take_alpha_speed("effect_take_obj/@alpha_speed", 255.0f);

FloatKey open_interval("effect_open_obj/@stars_interval", 1.0f);
FloatKey open_life("effect_open_obj/@star_life_time", 1.0f);
FloatKey open_life_dispersion("effect_open_obj/@star_life_time_dispersion", 0.1f);
FloatKey open_scale_dispersion("effect_open_obj/@star_scale_dispersion", 0.1f);
CountKey open_max("effect_open_obj/@stars_num_max", 200u);
FloatKey open_speed("effect_open_obj/@star_speed", 50.0f);
FloatKey open_speed_dispersion("effect_open_obj/@speed_dispersion", 0.4f);
FloatKey open_friction("effect_open_obj/@friction", 0.0f);
FloatKey open_gravitation("effect_open_obj/@gravitation", 0.0f);
FloatKey open_contour_time("effect_open_obj/@stars_contour_time_creation", 0.0f);
FloatKey open_inside_rate("effect_open_obj/@stars_inside_rate", 0.01f);
FloatKey open_inside_time("effect_open_obj/@stars_inside_time_creation", 0.0f);
FloatKey open_inside_life("effect_open_obj/@star_inside_life_time", 1.0f);
FloatKey open_inside_life_dispersion("effect_open_obj/@star_inside_life_time_dispersion", 0.1f);
FloatKey open_inside_scale_dispersion("effect_open_obj/@star_inside_scale_dispersion", 0.1f);

// A uniform draw in [0, 1].
float random_unit() { return static_cast<float>(random_draw()) / static_cast<float>(logic::Random::kMax); }

// 1 - d + 2 d u: a value spread by d around 1.
float spread(float d, float u) { return 1.0f - d + 2.0f * d * u; }

// Looks the star picture up in the main skin. Without a skin it returns null, and the stars still
// live their time, unseen.
Wren::Image* star_image(const char* name)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    return skin != nullptr ? skin->find_image(name) : nullptr;
}

// One star that stays where it is made, or flies as given; always drawn, additive.
std::shared_ptr<SpotRenderer> star(RendererHost& owner, Wren::Image* image, const Vector2f& at, float angle,
                                   const Vector2f& velocity, const Vector2f& acceleration, float life)
{
    return std::make_shared<SpotRenderer>(owner, image, SpotRenderer::Motion{at, angle, velocity, acceleration},
                                          SpotRenderer::Timing{0.0f, life, life}, true, kOrder, false, true);
}

// Calls make(contour point, contour length, distance along it) for every star of the outlines.
void for_each_outline_star(const ImageContours& contours, float interval, unsigned num_max,
                           const std::function<void(const Vector2f&, float, float)>& make)
{
    // The total length of all contours sets the spacing. total / num_max keeps the count near
    // num_max for long outlines, while interval sets the spacing for short ones. With a total of
    // 400, interval 1 and num_max 200, stars sit 2 apart.
    float total = 0.0f;
    for (std::size_t i = 0; i < contours.contours().size(); ++i)
        total += contours.contour_length(i);
    const float spacing = std::max(interval, total / static_cast<float>(num_max));
    // Rejects a zero, negative or not-a-number spacing; with zero spacing the loop below would
    // never move along a contour.
    if (!(spacing > 0.0f))
        return;
    for (std::size_t i = 0; i < contours.contours().size(); ++i) {
        const float length = contours.contour_length(i);
        // Each distance is k times the spacing, not a running sum, so rounding does not build up
        // along a long contour. Each contour starts at distance 0, and a contour of length 0 gets
        // no star.
        for (float k = 0.0f;; k += 1.0f) {
            const float d = k * spacing;
            if (!(d < length))
                break;
            const auto p = contours.point_on_contour(i, d);
            make(Vector2f(p.x, p.y), length, d);
        }
    }
}

// The size of one animation cel, not of the whole picture.
Vector2f cel_size(const Wren::MemoryImage& image)
{
    return Vector2f(static_cast<float>(image.GetCelWidth()), static_cast<float>(image.GetCelHeight()));
}

} // namespace

// The particle list.

EffectRendererSimple::EffectRendererSimple(RendererHost& owner, Particles particles)
    : EffectRenderer(owner, kOrder), particles_(std::move(particles))
{
    set_plane(-1);
}

void EffectRendererSimple::update(float dt)
{
    // Elapsed time advances before the start check, so a particle whose start falls inside this
    // step gets the whole step in its first update.
    elapsed_ += dt;
    for (auto it = particles_.begin(); it != particles_.end();) {
        if (it->start <= elapsed_) {
            it->spot->update(dt);
            if (it->spot->finished()) {
                // erase returns the next element, so the loop skips its own increment here.
                it = particles_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void EffectRendererSimple::draw(Wren::Graphics& g)
{
    // Unstarted particles are skipped as in update, so they stay invisible until their start time.
    for (const Particle& p : particles_)
        if (p.start <= elapsed_)
            p.spot->draw(g);
}

void EffectRendererSimple::follow(const Vector2f& now)
{
    // Particles that have not started move as well, so they appear at the object's current place.
    const Vector2f by = now - last_position_;
    for (const Particle& p : particles_)
        p.spot->move_by(by);
    last_position_ = now;
}

// The tip.

EffectTipRenderer::EffectTipRenderer(RendererHost& owner, Particles particles, std::weak_ptr<ObjRenderer> renderer,
                                     const Vector2f& position)
    : EffectRendererSimple(owner, std::move(particles)), renderer_(std::move(renderer))
{
    // Starting from the object's position at creation makes the first follow move the stars only
    // by the motion since then.
    last_position_ = position;
}

// The effect ends as soon as its object renderer is destroyed, even with stars still alive.
bool EffectTipRenderer::finished() const { return renderer_.expired() || EffectRendererSimple::finished(); }

void EffectTipRenderer::update(float dt)
{
    EffectRendererSimple::update(dt);
    // lock yields null once the renderer is gone, and then the stars stop following.
    if (const auto renderer = renderer_.lock())
        follow(renderer->drawer().drawn_position());
}

std::shared_ptr<EffectTipRenderer> create_tip_effect(RendererHost& owner, const core::ImagePtr& image,
                                                     const logic::QuadTransform& transform,
                                                     const std::weak_ptr<ObjRenderer>& renderer)
{
    EffectRendererSimple::Particles particles;
    const auto alive = renderer.lock();
    // A renderer that is already gone gives the origin as position and no particles, so the effect
    // reports finished at its first check.
    const Vector2f P = alive ? alive->drawer().drawn_position() : Vector2f();
    if (alive && image) {
        const ImageContours contours(*image, transform);
        const Vector2f size = cel_size(*image);
        const float life = tip_life.value();
        Wren::Image* picture = star_image("effect_tip_star");
        for_each_outline_star(contours, tip_interval.value(), tip_max.value(), [&](const Vector2f& q, float, float) {
            const Vector2f p = P + q;
            // With c = size / 2 as the picture's centre, P + c + 1.75 (q - c) expands to P + 1.75
            // q - 0.375 size: a point 1.75 times as far from the centre as the outline point.
            const Vector2f target = P + q * 1.75f - size * 0.375f;
            // The velocity is the whole displacement divided by the life, with no acceleration, so
            // the star covers that distance over its life.
            particles.push_back({0.0f, star(owner, picture, p, 0.0f, (target - p) / life, Vector2f(), life)});
        });
    }
    return std::make_shared<EffectTipRenderer>(owner, std::move(particles), renderer, P);
}

// Taking an object.

TakeObjRenderer::TakeObjRenderer(RendererHost& owner, Particles particles, core::ImagePtr image,
                                 const Vector2f& image_position, const logic::ObjDrawingParams& params)
    : EffectRendererSimple(owner, std::move(particles)), image_(std::move(image)), params_(params),
      offset_(image_position - place_position(owner.game(), params))
{
    // The picture starts at the given position. offset_ ties it to the object's scene position as
    // that scrolls.
    last_position_ = image_position;
    // Paired with release_level_complete in the destructor, so the hold lasts exactly as long as
    // this renderer exists.
    owner.hold_level_complete();
}

TakeObjRenderer::~TakeObjRenderer() { owner().release_level_complete(); }

// Both conditions must hold. At 255 a second the alpha fades out in one second, but stars that
// live longer keep the effect alive.
bool TakeObjRenderer::finished() const { return alpha_ <= 0.0f && EffectRendererSimple::finished(); }

Vector2f TakeObjRenderer::image_position() const { return place_position(owner().game(), params_) + offset_; }

void TakeObjRenderer::update(float dt)
{
    EffectRendererSimple::update(dt);
    // Alpha may go below 0. draw and finished treat any value not above 0 as faded.
    alpha_ -= take_alpha_speed.value() * dt;
    follow(image_position());
}

void TakeObjRenderer::draw(Wren::Graphics& g)
{
    EffectRendererSimple::draw(g);
    if (!image_ || !(alpha_ > 0.0f))
        return;
    Wren::Image* target = g.GetTarget();
    const Vector2f at = image_position();
    // Alpha is capped at 255 and truncated, so 127.9 draws as 127.
    const int alpha = static_cast<int>(std::min(alpha_, 255.0f));
    // Blitting straight onto the target bypasses the graphics object's translation, so the
    // translation is added by hand. The clip is the whole target.
    target->BlitAtFloat(image_.get(), at.x + g.mTranslateX, at.y + g.mTranslateY,
                        Wren::Rect(0, 0, image_->GetWidth(), image_->GetHeight()),
                        Wren::Rect(0, 0, target->GetWidth(), target->GetHeight()), Wren::Color(255, 255, 255, alpha),
                        Wren::DRAWMODE_NORMAL);
}

std::shared_ptr<TakeObjRenderer> create_take_obj_effect(RendererHost& owner, const core::ImagePtr& image,
                                                        const Vector2f& image_position,
                                                        const logic::ObjDrawingParams& params)
{
    EffectRendererSimple::Particles particles;
    if (image) {
        // The contours are taken with the object's presentation transform.
        const ImageContours contours(*image, params.presentation);
        const float life = take_life.value();
        Wren::Image* picture = star_image("effect_take_obj");
        for_each_outline_star(contours, take_interval.value(), take_max.value(), [&](const Vector2f& q, float, float) {
            // Take stars stand still at their outline points and all start at once.
            particles.push_back({0.0f, star(owner, picture, image_position + q, 0.0f, Vector2f(), Vector2f(), life)});
        });
    }
    return std::make_shared<TakeObjRenderer>(owner, std::move(particles), image, image_position, params);
}

// Opening an object.

OpenObjRenderer::OpenObjRenderer(RendererHost& owner, Particles particles, const Vector2f& image_position,
                                 const logic::ObjDrawingParams& params, std::function<void()> on_done)
    : EffectRendererSimple(owner, std::move(particles)), params_(params),
      offset_(image_position - place_position(owner.game(), params)), on_done_(std::move(on_done))
{
    last_position_ = image_position;
}

OpenObjRenderer::~OpenObjRenderer()
{
    if (!on_done_)
        return;
    // Moving the function out and setting the member to null makes it run only once. A moved-from
    // std::function is left in an unspecified state, so the explicit reset is needed.
    const std::function<void()> done = std::move(on_done_);
    on_done_ = nullptr;
    // Exceptions are caught here because one escaping a destructor would terminate the program.
    try {
        done();
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "The open effect's completion failed: " << e.what() << '\n';
    } catch (...) {
        ravel::log_error.entry() << "The open effect's completion failed: Unknown exception\n";
    }
}

void OpenObjRenderer::update(float dt)
{
    EffectRendererSimple::update(dt);
    // Follows the scene position plus the offset taken at creation, as the take effect does.
    follow(place_position(owner().game(), params_) + offset_);
}

std::shared_ptr<OpenObjRenderer> create_open_obj_effect(RendererHost& owner, const core::ImagePtr& image,
                                                        const Vector2f& image_position,
                                                        const logic::ObjDrawingParams& params,
                                                        std::function<void()> on_done)
{
    EffectRendererSimple::Particles particles;
    if (image) {
        const ImageContours contours(*image, params.presentation);
        Wren::Image* moving = star_image("effect_open_obj__star_moving");
        const float creation = open_contour_time.value();
        const float speed = open_speed.value(), speed_d = open_speed_dispersion.value();
        const float friction = open_friction.value(), gravitation = open_gravitation.value();
        const float life = open_life.value(), life_d = open_life_dispersion.value();
        const float scale_d = open_scale_dispersion.value();
        for_each_outline_star(
            contours, open_interval.value(), open_max.value(), [&](const Vector2f& q, float length, float d) {
                // e is the distance to the nearer end of the contour, so stars appear from both
                // ends towards the middle. On a contour of length 100, d = 25 and d = 75 both give
                // e = 25 and start at half the creation time.
                const float e = length * 0.5f > d ? d : length - d;
                const float start = creation * e / (length * 0.5f);
                const float u1 = random_unit(), u2 = random_unit(), u3 = random_unit(), u4 = random_unit(),
                            u5 = random_unit();
                // Angles in [-pi, 0] give sin <= 0, a direction up the screen, with both
                // horizontals included.
                const float a = -u2 * kPi;
                const Vector2f direction(std::cos(a), std::sin(a));
                const Vector2f velocity = direction * (speed * spread(speed_d, u3));
                // Friction is a constant pull against the launch direction and gravitation a pull
                // along positive y. Neither depends on the star's current speed.
                const Vector2f acceleration = Vector2f(0.0f, gravitation) - direction * friction;
                const float star_life = life * spread(life_d, u4);
                auto s = star(owner, moving, image_position + q, u1 * 2.0f * kPi, velocity, acceleration, star_life);
                s->set_scale(spread(scale_d, u5));
                particles.push_back({start + 0.01f, std::move(s)});
            });

        // The count is taken in double: the rate, a float just under 0.01, times the picture's area.
        const Vector2f cel = cel_size(*image);
        // A product below 1 gives no inside star at all.
        const auto count = static_cast<long long>(static_cast<double>(image->GetCelWidth()) *
                                                  static_cast<double>(image->GetCelHeight()) *
                                                  static_cast<double>(open_inside_rate.value()));
        Wren::Image* inside = star_image("effect_open_obj__star_inside");
        const float inside_time = open_inside_time.value();
        const float inside_life = open_inside_life.value(), inside_life_d = open_inside_life_dispersion.value();
        const float inside_scale_d = open_inside_scale_dispersion.value();
        for (long long i = 0; i < count; ++i) {
            // Inside stars start at random times within stars_inside_time_creation. They are
            // spread uniformly over the cel's rectangle, transparent pixels included.
            const float start = random_unit() * inside_time;
            const float u2 = random_unit();
            const float u3 = random_unit();
            const Vector2f at = image_position + Vector2f(u3 * cel.x, u2 * cel.y);
            const float angle = random_unit() * 2.0f * kPi;
            const float star_life = inside_life * spread(inside_life_d, random_unit());
            auto s = star(owner, inside, at, angle, Vector2f(), Vector2f(), star_life);
            s->set_scale(spread(inside_scale_d, random_unit()));
            particles.push_back({start, std::move(s)});
        }
    }
    return std::make_shared<OpenObjRenderer>(owner, std::move(particles), image_position, params, std::move(on_done));
}

} // namespace ravel::gloam::gui
