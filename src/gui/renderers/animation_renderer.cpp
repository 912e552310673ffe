/*
 * Plays a named presentation animation once. The constructor looks up the presentation data and
 * its cached picture, sets the picture's row count and starts the spot playing without a loop.
 * Each update advances the spot, then places it at the drawing parameters' scene position minus
 * the junction point.
 */
#include "gui/renderers/animation_renderer.h"

#include <algorithm>

#include "base/log.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/place_position.h"
#include "gui/renderers/renderer_host.h"
#include "logic/game.h"
#include "logic/obj_data.h"

namespace ravel::gloam::gui {

namespace {
ravel::LogChannel animation_renderer_log("Gloam.AnimationRenderer", ravel::log_kind_info, 0);
}

AnimationRenderer::AnimationRenderer(RendererHost& owner, const std::string& presentation,
                                     const logic::ObjDrawingParams& params, float duration)
    : BasicRenderer(owner, 0), params_(params)
{
    set_plane(params.plane);
    set_order(params.level);
    presentation_ = owner.game().objs_data().presentation(presentation);
    image_ = owner.images_cache().presentation_image(presentation);
    // At least one row, so a presentation whose num_rows is zero or negative still gives the
    // picture a valid cel grid.
    if (image_ && presentation_)
        image_->mCelRows = std::max(1, presentation_->num_rows);
    spot_.set_image(image_.get());
    spot_.set_looped(false);
    spot_.set_duration(duration);
    spot_.play();
}

void AnimationRenderer::update(float dt)
{
    spot_.update(dt);
    ravel::math::Vector2<float> at = place_position(owner().game(), params_);
    if (presentation_)
        at -= presentation_->junction_point;
    spot_.set_position(ravel::wren::BasicSpot::Point(static_cast<int>(at.x), static_cast<int>(at.y)));
}

} // namespace ravel::gloam::gui
