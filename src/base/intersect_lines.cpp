/*
 * Intersects two lines, each given as a point and a direction, by solving for the parameter along
 * the first line with 2D cross products.
 */
#include "base/intersect_lines.h"

#include <cmath>

namespace ravel::math {

bool intersect_lines(const Point2f& p1, const Vector2f& d1, const Point2f& p2, const Vector2f& d2, Point2f& result)
{
    const float cross = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(cross) < 0.000001f)
        return false;
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    // Example: p1 = (0,0), d1 = (1,0), p2 = (2,-1), d2 = (0,1) give cross = 1 and t = 2, so the
    // point is (2,0).
    const float t = (dx * d2.y - dy * d2.x) / cross;
    result = Point2f(p1.x + d1.x * t, p1.y + d1.y * t);
    return true;
}

} // namespace ravel::math
