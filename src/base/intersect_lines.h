// The intersection of two lines, each given by a point and a direction.
#pragma once

#include "base/math.h"

namespace ravel::math {

// False when the directions are parallel (|cross| < 0.000001); `result` is
// then left alone. Otherwise true with the intersection point in `result`.
bool intersect_lines(const Point2f& p1, const Vector2f& d1, const Point2f& p2, const Vector2f& d2, Point2f& result);

} // namespace ravel::math
