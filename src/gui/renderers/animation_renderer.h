// Plays one presentation animation of the level once, at the scene position of its drawing
// parameters (so it follows a scrolling plane), on the parameters' plane and level.
//
// Contract:
// - Finished as soon as the animation no longer plays (it played once, or its picture is
//   missing); drawn while paused.
// - Each update advances the animation and places it at the scene position minus the
//   presentation's junction point, truncated to pixels.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "core/picture_source.h"
#include "gui/renderers/basic_renderer.h"
#include "logic/drawing_params.h"
#include "wren/animation_spot.h"

namespace ravel::gloam::logic {
class PresentationData;
}

namespace ravel::gloam::gui {

class AnimationRenderer : public BasicRenderer {
public:
    AnimationRenderer(RendererHost& owner, const std::string& presentation, const logic::ObjDrawingParams& params,
                      float duration);

    bool finished() const override { return !spot_.is_playing(); }
    void draw(Wren::Graphics& g) override { spot_.draw(g); }
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_paused() const override { return true; }

    const ravel::wren::AnimationSpot& spot() const { return spot_; }

private:
    ravel::wren::AnimationSpot spot_;
    logic::ObjDrawingParams params_;
    boost::shared_ptr<logic::PresentationData> presentation_;
    core::ImagePtr image_;
};

} // namespace ravel::gloam::gui
