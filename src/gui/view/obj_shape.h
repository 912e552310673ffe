// The game view's answer to the logic's hit-test shape of a drawn object: everything comes from
// the object drawer's last draw.
//
// Contract:
// - The shape holds its drawer weakly: once the object's renderer (and with it the drawer) is gone,
//   the shape answers as for an object that is not drawn (empty rectangles, nothing contained,
//   points mapped to (0, 0)), never reaching a destroyed drawer.
// - contains is true on a drawn pixel of alpha above 10.
#pragma once

#include <memory>

#include "logic/shape.h"

namespace ravel::gloam::gui {

class ObjDrawer;

class ObjShape : public logic::Shape {
public:
    explicit ObjShape(std::weak_ptr<ObjDrawer> drawer) : drawer_(std::move(drawer)) {}

    bool is_valid() const;
    logic::RectF rect() const override;
    logic::RectF trimmed_rect() const override;
    bool contains(const ravel::math::Vector2<float>& point) const override;
    ravel::math::Vector2<float> map_picture_point(const ravel::math::Vector2<float>& point) const override;
    void reset() override;

private:
    std::weak_ptr<ObjDrawer> drawer_;
};

} // namespace ravel::gloam::gui
