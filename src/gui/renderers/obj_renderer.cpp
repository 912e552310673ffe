/*
 * Drives one material object on screen. BasicObjRenderer keeps plane and order in step with the
 * object's parameters and glides a position toward a target. ObjRenderer hands the picture to a
 * shared ObjDrawer and adds the shadow, label, fire and tip sparkles around it. Each update
 * compares the object's presentation name and parameters with the copies it kept last time; a
 * change resizes the quad of dynamic or let-out objects and rebuilds the fire spot. The fire is
 * placed through the drawer's mapping from its last draw, and create_image_cache fills the
 * drawer's caches ahead of the first draw.
 */
#include "gui/renderers/obj_renderer.h"

#include <cmath>
#include <limits>
#include <ostream>

#include <boost/make_shared.hpp>

#include "base/log.h"
#include "base/profile.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/renderers/image_contours.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/view/obj_shape.h"
#include "gui/view/place_position.h"
#include "gui/renderers/renderer_host.h"
#include "logic/game.h"
#include "logic/obj_data.h"
#include "logic/objs.h"
#include "logic/play_params.h"
#include "logic/search.h"
#include "wren/animation_spot.h"
#include "wren/config_value.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

ravel::LogChannel obj_renderer_log("Gloam.ObjRenderer", ravel::log_kind_info, 0);

ravel::wren::ConfigValueReadOnly<unsigned> tips_lights_num("game-tips_lights/@tips_lights_num", 3u);
ravel::wren::ConfigValueReadOnly<float> tips_lights_dtime("game-tips_lights/@tips_lights_dtime", 1.0f);
// Debug switch: when set, draw() plots the contour pixels of the drawn picture over it.
ravel::wren::ConfigValueReadOnly<bool> draw_images_contours("debug/@draw_images_contours", false);

// The object was let out by an animated object of the game (a box's key): it comes with the quad of
// the object that made it, which is sized for that object's picture.
bool obj_renderer_let_out(const logic::Game& game, const logic::MaterialObj* obj)
{
    // Linear scan of every object and each of its created entries; update calls it only on frames
    // where the parameters differ from the kept copy.
    for (const auto& o : game.objects())
        if (const auto* animated = dynamic_cast<const logic::AnimatedObj*>(o.get()))
            for (const logic::AnimatedObj::Created& c : animated->created)
                if (c.object.lock().get() == obj)
                    return true;
    return false;
}

} // namespace

// ---- BasicObjRenderer ----

BasicObjRenderer::BasicObjRenderer(RendererHost& owner, boost::weak_ptr<logic::MaterialObj> obj)
    : BasicRenderer(owner, 0), obj_(std::move(obj))
{
    // Takes plane and order at once, since the base is built with order 0 and would sort wrongly
    // until the first update.
    follow_params();
}

void BasicObjRenderer::follow_params()
{
    // An expired object leaves plane and order as they were.
    if (const auto obj = obj_.lock()) {
        set_plane(obj->params.plane);
        set_order(obj->params.level);
    }
}

void BasicObjRenderer::update(float dt)
{
    follow_params();
    // The glide runs only while moving is set; reaching the target does not clear it.
    if (!moving || position == target)
        return;
    const Vector2f d = target - position;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // The step is speed * dt along the unit direction: from (0,0) toward (3,4) with speed 2 and dt
    // 1 the distance is 5 and the step ends at (1.2, 1.6); once the rest fits in one step it snaps
    // to the target, so it never overshoots.
    if (distance <= dt * speed)
        position = target;
    else
        position += d / distance * (speed * dt);
}

// ---- ObjRenderer ----

ObjRenderer::ObjRenderer(RendererHost& owner, boost::weak_ptr<logic::MaterialObj> obj)
    : BasicObjRenderer(owner, std::move(obj)), m_drawer(std::make_shared<ObjDrawer>(owner)),
      next_tips_light_(std::numeric_limits<float>::infinity())
{}

ObjRenderer::~ObjRenderer() = default;

void ObjRenderer::draw(Wren::Graphics& g)
{
    const ravel::ProfileScope profile("ObjRenderer::draw");
    const auto obj = obj_.lock();
    if (!obj)
        return;
    const std::string name = obj->presentation_name();
    if (!obj->params.visible || name.empty())
        return;
    logic::Game& game = owner().game();
    const Vector2f position = place_position(game, obj->params);
    // The outline marks the pair-search selection: only in search_pairs mode, and only for the
    // object the selection's weak handle locks to.
    const bool outline =
        game.play_mode() == logic::search_pairs && game.pairs_search().selected().lock().get() == obj.get();
    {
        const ravel::ProfileScope drawing("m_drawer.draw()");
        m_drawer->draw(g, name, position, obj->params.presentation, outline);
    }
    // The fire spot was placed in update, through the mapping of the draw before this one.
    if (fire_ && obj->lit)
        fire_->draw(g);
    if (draw_images_contours.value()) {
        if (const core::ImagePtr image = m_drawer->current_image()) {
            g.SetColor(Wren::Color(255, 255, 255, 255));
            const ImageContours contours(*image, obj->params.presentation);
            // Each contour point is drawn as a zero-length line, which is a single pixel.
            for (const auto& contour : contours.contours())
                for (const auto& p : contour)
                    g.DrawLine(p.x, p.y, p.x, p.y);
        }
    }
}

void ObjRenderer::draw_under(Wren::Graphics& g)
{
    const auto obj = obj_.lock();
    if (!obj || !obj->params.visible || obj->presentation_name().empty())
        return;
    logic::Game& game = owner().game();
    // No shadow entry under the object's shadow name means nothing is drawn under it.
    const auto shadow = game.objs_data().shadow(obj->shadow_name);
    if (!shadow)
        return;
    // The shadow's junction point is taken off so that point lands on the object's position; the
    // object's own shadow offset is then added.
    const Vector2f position = place_position(game, obj->params) - shadow->junction_point + obj->shadow_offset;
    m_drawer->draw_shadow(g, obj->shadow_name, position, obj->params.shadow);
}

void ObjRenderer::draw_over(Wren::Graphics& g)
{
    const auto obj = obj_.lock();
    if (!obj || !obj->params.visible)
        return;
    const std::string name = obj->presentation_name();
    ravel::wren::Skin* skin = ravel::wren::skin();
    // The label needs a text under menu/objs/<name> in the skin and the named font; if either is
    // missing, nothing is drawn.
    if (name.empty() || skin == nullptr || !skin->text_exist("menu/objs/" + name))
        return;
    Wren::Font* font = skin->find_font("BookmanOldStyle14Italics");
    if (font == nullptr)
        return;
    const Vector2f position = place_position(owner().game(), obj->params);
    g.SetFont(font);
    g.SetColor(Wren::Color(255, 255, 255, 255));
    // Drawn with the object's position truncated to whole pixels.
    g.DrawString(skin->text("menu/objs/" + name), static_cast<int>(position.x), static_cast<int>(position.y));
}

void ObjRenderer::update(float dt)
{
    const ravel::ProfileScope profile("ObjRenderer::update");
    BasicObjRenderer::update(dt);
    const auto obj = obj_.lock();
    if (!obj)
        return;
    const std::string name = obj->presentation_name();
    follow_params();

    // A dynamic object's quad follows the size of the picture it shows now; an object let out by an
    // animation takes its own picture's size in the quad of its maker (its turn and depth), or the
    // maker's quad would stretch it.
    const auto description = obj->obj_data();
    // params_ holds the parameters from the last change, so the resize runs only on frames where
    // they differ.
    if (obj->params != params_ && description &&
        (description->kind == logic::ObjData::dynamic_kind || obj_renderer_let_out(owner().game(), obj.get()))) {
        const core::ImagePtr image = owner().images_cache().presentation_image(name);
        const auto presentation = owner().game().objs_data().presentation(name);
        if (image && presentation && image->GetWidth() > 0 && image->GetHeight() > 0) {
            const Vector2f size(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
            // The junction is passed as a fraction of the size: a 200 x 100 picture with junction
            // (50, 25) gives (0.25, 0.25).
            obj->params.presentation.set_size(
                size, Vector2f(presentation->junction_point.x / size.x, presentation->junction_point.y / size.y));
        }
    }

    // The resize above writes obj->params before this copy is taken, so params_ keeps the resized
    // quad and the next update sees no change unless the object changes again.
    if (name != presentation_name_ || obj->params != params_) {
        presentation_name_ = name;
        params_ = obj->params;
        // The fire spot is dropped on every change and rebuilt only when the presentation has a
        // light source, its fire presentation exists and that picture loads.
        fire_.reset();
        const auto presentation = owner().game().objs_data().presentation(name);
        const auto fire_data =
            presentation && presentation->light_source
                ? owner().game().objs_data().presentation(presentation->light_source->fire_presentation)
                : boost::shared_ptr<logic::PresentationData>();
        if (fire_data) {
            fire_image_ = owner().images_cache().presentation_image(fire_data->file_name);
            if (fire_image_) {
                // At least one cel row, so a zero or negative row count in the data never yields a
                // sheet with no rows.
                fire_image_->mCelRows = std::max(1, fire_data->num_rows);
                fire_ = std::make_unique<ravel::wren::AnimationSpot>();
                fire_->set_image(fire_image_.get());
                fire_->set_duration(fire_data->play_time);
                if (fire_data->additive)
                    fire_->set_additive();
                // The scale is read when the spot is built and refreshed only on the next change.
                fire_->set_scale(obj->params.presentation.scale);
                fire_->set_looped(true);
                fire_->play();
            }
        }
    }
    if (fire_ && obj->lit)
        update_fire(*obj, dt);
    run_tips_lights();
}

void ObjRenderer::update_fire(const logic::MaterialObj& obj, float dt)
{
    // The fire data is looked up again from the kept name; it is non-null only when presentation
    // is too, so the dereference below holds.
    const auto presentation = owner().game().objs_data().presentation(presentation_name_);
    const auto fire_data = presentation && presentation->light_source
                               ? owner().game().objs_data().presentation(presentation->light_source->fire_presentation)
                               : boost::shared_ptr<logic::PresentationData>();
    if (!fire_data || !fire_image_)
        return;
    const float scale = obj.params.presentation.scale;
    const float spot_scale = fire_->scale();
    const Vector2f cel(static_cast<float>(fire_image_->GetCelWidth()), static_cast<float>(fire_image_->GetCelHeight()));
    // The fire point, in source picture pixels, goes to the screen through the drawer's last draw;
    // the fire's junction, scaled, is taken off; the last term moves the spot by half of what
    // scaling removes: a 64-pixel cel at spot scale 0.5 loses 32 and moves 16.
    const Vector2f at = m_drawer->image_to_screen(presentation->light_source->fire_point) -
                        fire_data->junction_point * scale - cel * ((1.0f - spot_scale) / 2.0f);
    fire_->set_precise_position(at.x, at.y);
    fire_->update(dt);
}

void ObjRenderer::run_tips_lights()
{
    if (tips_lights_left_ <= 0)
        return;
    const float clock = owner().game().play_time();
    // Waits for a drawn picture, so frames before the first draw spend none of the count.
    if (clock < next_tips_light_ || !m_drawer->current_image())
        return;
    --tips_lights_left_;
    // The next sparkle is due tips_lights_dtime seconds later on the game's clock.
    next_tips_light_ = clock + tips_lights_dtime.value();
    // The effect receives the current picture, the quad from the last change and a weak handle to
    // this renderer.
    owner().add_renderer(create_tip_effect(owner(), m_drawer->current_image(), params_.presentation, weak_from_this()));
}

void ObjRenderer::start_tips_lights()
{
    const auto obj = obj_.lock();
    if (!obj)
        return;
    if (obj->params.visible) {
        tips_lights_left_ = static_cast<int>(tips_lights_num.value());
        // Set to the current time, so the first sparkle fires on the next update.
        next_tips_light_ = owner().game().play_time();
    } else if (const auto parent = obj->owner.lock()) {
        owner().show_tip(parent.get());
    }
}

// The shape shares this renderer's drawer, so its answers follow the drawer's latest draw.
boost::shared_ptr<logic::Shape> ObjRenderer::shape() { return boost::make_shared<ObjShape>(m_drawer); }

DrawnPicture ObjRenderer::drawn_picture() const { return {m_drawer->current_image(), m_drawer->drawn_position()}; }

void ObjRenderer::create_image_cache()
{
    const auto obj = obj_.lock();
    if (!obj) {
        if (std::ostream* log = ravel::process_log_stream()) {
            *log << "ObjRenderer::create_image_cache() expired()" << std::endl;
            *log << "ObjRenderer::create_image_cache() m_obj.expired()" << std::endl;
        }
        return;
    }
    const auto description = obj->obj_data();
    if (!description)
        return;
    // A cache is built for every pairing of presentation name and visible entry, so a later draw
    // with any of those name and quad pairs can reuse it.
    const std::vector<logic::ObjDrawingParams> entries = obj->drawing_params_list();
    for (const std::string& name : description->presentation_names())
        for (const logic::ObjDrawingParams& entry : entries)
            if (entry.visible)
                m_drawer->presentation_cache(name, entry.presentation);
}

} // namespace ravel::gloam::gui
