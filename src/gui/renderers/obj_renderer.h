// The renderer of one material object of the running level: draws the object's presentation
// through its drawer, the shadow under it, its label over it (when the skin has one), the fire of
// a lit light source, the outline while the pairs search has it selected, and the sparkles after a
// tip. Before the level is shown the loading worker builds its picture caches.
//
// Contract:
// - Finished as soon as the object has expired; the owner then drops it. Drawn while paused.
// - Plane and order follow the object's drawing parameters (plane index and level) on every update.
// - Nothing is drawn for an object whose drawing parameters are not visible or whose presentation
//   name is empty.
// - shape() hands out a new ObjShape on this renderer's drawer, held weakly by the shape.
// - create_image_cache builds a cache for every presentation of the object's description and every
//   visible entry of its drawing-parameters list; for an expired object it writes two lines on the
//   general log and builds nothing. It is the only operation run on the loading worker.
// - start_tips_lights: a visible object sparkles "game-tips_lights/@tips_lights_num" times (default
//   3), "game-tips_lights/@tips_lights_dtime" seconds apart (default 1), on the game's clock; a
//   hidden one passes the tip to its owner object through the host.
#pragma once

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "base/math.h"
#include "core/picture_source.h"
#include "gui/renderers/basic_renderer.h"
#include "logic/drawing_params.h"

namespace ravel::wren {
class AnimationSpot;
}

namespace ravel::gloam::gui {

class ObjDrawer;

// The part every object renderer shares: the object held weakly, plane and order from its
// parameters, and an optional glide towards a target.
class BasicObjRenderer : public BasicRenderer {
public:
    using Vector2f = ravel::math::Vector2<float>;

    BasicObjRenderer(RendererHost& owner, boost::weak_ptr<logic::MaterialObj> obj);

    bool finished() const override { return obj_.expired(); }
    void draw_under(Wren::Graphics&) override {}
    void update(float dt) override;
    boost::weak_ptr<logic::MaterialObj> object() const override { return obj_; }
    bool visible_when_paused() const override { return true; }

    // A glide of `position` towards `target` at `speed` pixels per second while moving is set.
    bool moving = false;
    Vector2f position;
    Vector2f target;
    float speed = 0.0f;

protected:
    void follow_params();

    boost::weak_ptr<logic::MaterialObj> obj_;
};

class ObjRenderer : public BasicObjRenderer, public std::enable_shared_from_this<ObjRenderer> {
public:
    ObjRenderer(RendererHost& owner, boost::weak_ptr<logic::MaterialObj> obj);
    ~ObjRenderer() override;

    void draw_over(Wren::Graphics& g) override;
    void draw(Wren::Graphics& g) override;
    void draw_under(Wren::Graphics& g) override;
    void update(float dt) override;

    boost::shared_ptr<logic::Shape> shape() override;
    void start_tips_lights() override;
    void create_image_cache() override;
    DrawnPicture drawn_picture() const override;

    ObjDrawer& drawer() { return *m_drawer; }
    int tips_lights_left() const { return tips_lights_left_; }

private:
    void update_fire(const logic::MaterialObj& obj, float dt);
    void run_tips_lights();

    std::shared_ptr<ObjDrawer> m_drawer;
    std::string presentation_name_;
    logic::ObjDrawingParams params_;
    std::unique_ptr<ravel::wren::AnimationSpot> fire_;
    core::ImagePtr fire_image_;
    int tips_lights_left_ = 0;
    float next_tips_light_;
};

} // namespace ravel::gloam::gui
