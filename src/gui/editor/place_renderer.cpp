/*
 * Draws one editor place and its shadow, and keeps the place's drawing parameters in step with the
 * picture. The constructor takes the starting order from the place's level. Update copies the
 * plane and level and sizes the presentation transform. Draw and draw_under then read those same
 * parameters through the renderer's drawer. Every member checks the place pointer first, since
 * drop_place can clear it between calls.
 */
#include "framework/graphics/memory_image.h"
#include "gui/editor/place_renderer.h"

#include "base/log.h"
#include "gui/editor/place_params.h"
#include "gui/view/place_position.h"
#include "gui/view/presentation_point.h"
#include "gui/renderers/renderer_host.h"
#include "logic/drawing_params.h"
#include "logic/game.h"

namespace ravel::gloam::gui {

namespace {

using Vector2f = ravel::math::Vector2f;

ravel::LogChannel log_place_renderer("Gloam.PlaceRenderer", ravel::log_kind_info);

// The presentation file name of the catalogue object the place names; empty when there is none.
std::string presentation_of(const logic::Game& game, const logic::Place& place)
{
    // An unknown name or a dynamic object gives the empty name, which every caller treats as
    // nothing to draw or size.
    const auto data = game.objs_data().obj_data(place.obj_name);
    if (!data || data->kind == logic::ObjData::dynamic_kind)
        return {};
    return obj_presentation(*data);
}

} // namespace

PlaceRenderer::PlaceRenderer(RendererHost& owner, logic::Place* place)
    : BasicRenderer(owner, place ? place->drawing_params(owner.game()).level : 0), place_(place), m_drawer(owner)
{}

std::string PlaceRenderer::presentation_name() const
{
    return place_ != nullptr ? presentation_of(owner().game(), *place_) : std::string();
}

bool PlaceRenderer::finished() const { return owner().game().mode() != 1 || place_ == nullptr; }

void PlaceRenderer::draw(Wren::Graphics& g)
{
    if (place_ == nullptr)
        return;
    const logic::Game& game = owner().game();
    const std::string name = presentation_of(game, *place_);
    if (name.empty())
        return;
    const logic::ObjDrawingParams& params = place_->drawing_params(game);
    m_drawer.draw(g, name, place_position(game, params), params.presentation, false);
}

void PlaceRenderer::draw_under(Wren::Graphics& g)
{
    if (place_ == nullptr)
        return;
    const logic::Game& game = owner().game();
    const auto shadow = game.objs_data().shadow(place_->shadow_name);
    if (!shadow)
        return;
    const logic::ObjDrawingParams& params = place_->drawing_params(game);
    // Shadow top-left is the place position minus the shadow's junction point plus the place's own
    // offset: position (100,50), junction (10,5) and offset (2,0) give (92,45).
    const Vector2f position = place_position(game, params) - shadow->junction_point + place_->shadow_offset;
    m_drawer.draw_shadow(g, place_->shadow_name, position, params.shadow);
}

void PlaceRenderer::update(float)
{
    if (place_ == nullptr)
        return;
    logic::Game& game = owner().game();
    // This is the writable record rather than drawing_params' const one, so the sizing below lands
    // in the place's data; null leaves plane, order and size untouched.
    logic::ObjDrawingParams* in_use = params_in_use(game, *place_);
    if (in_use == nullptr)
        return;
    logic::ObjDrawingParams& params = *in_use;
    set_plane(params.plane);
    set_order(params.level);
    const std::string name = presentation_of(game, *place_);
    if (name.empty())
        return;
    const core::ImagePtr image = owner().presentation_image(name);
    const auto presentation = game.objs_data().presentation(name);
    // A missing or zero-sized picture would divide by zero in the pivot, so sizing is skipped.
    if (!image || !presentation || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const Vector2f size(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
    // Pivot as a fraction of the picture: a 64x32 image with junction point (32,16) gives
    // (0.5,0.5).
    params.presentation.set_size(
        size, Vector2f(presentation->junction_point.x / size.x, presentation->junction_point.y / size.y));
}

} // namespace ravel::gloam::gui
