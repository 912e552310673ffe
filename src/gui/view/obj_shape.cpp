/*
 * Answers the logic's shape queries from the object drawer's last draw. Each method locks the weak
 * drawer pointer afresh and falls back to an empty rectangle, false or a zero point once the
 * drawer is gone.
 */
#include "gui/view/obj_shape.h"

#include "gui/renderers/obj_drawer.h"

namespace ravel::gloam::gui {

bool ObjShape::is_valid() const
{
    // A drawer that still exists but reports itself invalid also makes the shape invalid.
    const auto drawer = drawer_.lock();
    return drawer && drawer->is_valid();
}

logic::RectF ObjShape::rect() const
{
    const auto drawer = drawer_.lock();
    return drawer ? drawer->rect() : logic::RectF();
}

logic::RectF ObjShape::trimmed_rect() const
{
    const auto drawer = drawer_.lock();
    return drawer ? drawer->visible_rect() : logic::RectF();
}

bool ObjShape::contains(const ravel::math::Vector2<float>& point) const
{
    const auto drawer = drawer_.lock();
    return drawer && drawer->contains(point);
}

ravel::math::Vector2<float> ObjShape::map_picture_point(const ravel::math::Vector2<float>& point) const
{
    const auto drawer = drawer_.lock();
    return drawer ? drawer->image_to_screen(point) : ravel::math::Vector2<float>();
}

void ObjShape::reset()
{
    if (const auto drawer = drawer_.lock())
        drawer->reset();
}

} // namespace ravel::gloam::gui
