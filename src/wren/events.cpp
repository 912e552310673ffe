/*
 * Movement is the new position minus the held one: going from (10, 5) to (13, 2) gives (3, -3).
 */
#include "wren/events.h"

namespace ravel::wren {

ravel::math::Point2i Input::move_cursor(int x, int y)
{
    const ravel::math::Point2i movement{x - position_.x, y - position_.y};
    position_ = {x, y};
    return movement;
}

} // namespace ravel::wren
