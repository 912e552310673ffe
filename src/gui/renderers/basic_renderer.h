// A renderer of the game view: everything drawn over the scene apart from the in-level
// interface (the level's objects and places, animations, particle effects, the fairy, the big
// foul ghost). The owner keeps its renderers in one list of shared pointers; every other holder
// keeps weak ones.
//
// Contract between a renderer and its owner (run_renderers and draw_renderer_groups below do the
// owner's part):
// - A new renderer has plane -1 and the order it was given. Level objects take their drawing
//   parameters' plane (0 and up) and level; planes below 0 are drawn over the in-level interface
//   (-1 the star effects, -20000 the fairy and the big ghost).
// - Each drawn frame walks the list in insertion order: a renderer that is not finished is updated
//   with the game time since the previous drawn frame; a renderer that is finished then is erased
//   at once, so one that finishes during its update is never drawn again. While the game is paused
//   the renderers that are not visible_when_paused are skipped (updated, not drawn).
// - The collected renderers are sorted by plane, higher first, then by order, lower first; equal
//   keys keep their insertion order. They are drawn in groups of equal (plane, order): draw_under of
//   every member, then draw of every member. Planes 0 and up come before the owner's own layers,
//   negative planes after them.
// - update and draw run on the main thread only. create_image_cache runs on the level loading
//   worker, one renderer after another, while the main thread does not draw the level.
// - object() is the logic object shown (object renderers only); shape() and start_tips_lights()
//   answer for that object and do nothing elsewhere.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "base/math.h"
#include "core/picture_source.h"

namespace Wren {
class Graphics;
}

namespace ravel::gloam::logic {
class MaterialObj;
class Shape;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class RendererHost;

// The picture a renderer shows now and the screen position of its top-left corner.
struct DrawnPicture {
    core::ImagePtr image;
    ravel::math::Vector2f position;
};

class BasicRenderer {
public:
    BasicRenderer(RendererHost& owner, std::int32_t order) : owner_(owner), order_(order) {}
    BasicRenderer(const BasicRenderer&) = delete;
    BasicRenderer& operator=(const BasicRenderer&) = delete;
    virtual ~BasicRenderer() = default;

    virtual bool finished() const = 0;
    // Drawn only in the owner's debug overlay.
    virtual void draw_over(Wren::Graphics& g);
    virtual void draw(Wren::Graphics& g) = 0;
    virtual void draw_under(Wren::Graphics& g) = 0;
    virtual void update(float dt) = 0;
    // The logic object shown; empty for every renderer but the object renderers.
    virtual boost::weak_ptr<logic::MaterialObj> object() const;
    virtual bool visible_when_paused() const = 0;

    // The object's hit-test shape; empty for renderers without an object.
    virtual boost::shared_ptr<logic::Shape> shape();
    // Sparkles after a tip pointed at the object; nothing for renderers without an object.
    virtual void start_tips_lights() {}
    // The object's picture as last drawn (object renderers: the drawer's current picture); the
    // take and open effects start from it. Empty for renderers without an object.
    virtual DrawnPicture drawn_picture() const { return {}; }
    // Builds the pictures the renderer draws; run by the level loading worker. Nothing by default.
    virtual void create_image_cache() {}

    RendererHost& owner() const { return owner_; }
    std::int32_t order() const { return order_; }
    std::int32_t plane() const { return plane_; }
    void set_order(std::int32_t order) { order_ = order; }
    void set_plane(std::int32_t plane) { plane_ = plane; }

private:
    RendererHost& owner_;
    std::int32_t order_;
    std::int32_t plane_ = -1;
};

using RendererList = std::list<std::shared_ptr<BasicRenderer>>;

// One frame's walk of the owner's list: updates the renderers that are not finished with dt,
// erases the finished ones, and returns the rest that are to be drawn (all of them, or while
// `paused` only those visible when paused) sorted for drawing.
std::vector<BasicRenderer*> run_renderers(RendererList& renderers, float dt, bool paused);

// Which part of a sorted list to draw: the level's planes (0 and up) or the planes over the
// interface (below 0).
enum class PlaneGroup { level, over_interface };

// Draws the renderers of one plane group in groups of equal plane and order: every draw_under
// of a group, then every draw.
void draw_renderer_groups(Wren::Graphics& g, const std::vector<BasicRenderer*>& sorted, PlaneGroup which);

} // namespace ravel::gloam::gui
