/*
 * Computes the overlap of two rectangles, in 32-bit integers and in doubles. It takes the larger
 * of the left and top edges and the smaller of the right and bottom edges, then width and height
 * as their differences.
 */
#include "framework/graphics/rect.h"

#include <algorithm>

namespace Wren {

Rect Rect::Intersection(const Rect& other) const
{
    // Edges in 64 bits so that rectangles near the integer limits do not overflow.
    const std::int64_t x = std::max(mX, other.mX);
    const std::int64_t y = std::max(mY, other.mY);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(mX) + mWidth, std::int64_t(other.mX) + other.mWidth);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t(mY) + mHeight, std::int64_t(other.mY) + other.mHeight);
    // Example: (0, 0, 10, 10) with (5, 5, 10, 10) gives right = 10 and x = 5, so w = 5.
    const std::int64_t w = right - x;
    const std::int64_t h = bottom - y;
    if (w < 0 || h < 0)
        return Rect(0, 0, 0, 0);
    // Each cast fits, because x and y are input edges and w and h cannot exceed either input's
    // width or height.
    return Rect(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
                static_cast<std::int32_t>(h));
}

DoubleRect DoubleRect::Intersection(const DoubleRect& other) const
{
    const double x = std::max(mX, other.mX);
    const double y = std::max(mY, other.mY);
    const double w = std::min(mX + mWidth, other.mX + other.mWidth) - x;
    const double h = std::min(mY + mHeight, other.mY + other.mHeight) - y;
    if (w < 0 || h < 0)
        return DoubleRect();
    return DoubleRect(x, y, w, h);
}

} // namespace Wren
