// The hit-test shape of a drawn object. The game view implements it; the logic only asks it.
#pragma once

#include "base/math.h"

namespace ravel::gloam::logic {

// A rectangle of floats: left, top, right, bottom.
struct RectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    friend bool operator==(const RectF& a, const RectF& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

class Shape {
public:
    virtual ~Shape() = default;
    // The bounding rectangle of the drawn object in screen coordinates; all 0 when nothing is drawn.
    virtual RectF rect() const = 0;
    // The bounding rectangle without the fully transparent border of the picture; all 0 without one.
    virtual RectF trimmed_rect() const = 0;
    // The screen point lies on a non-transparent pixel of the drawn object.
    virtual bool contains(const ravel::math::Vector2<float>& point) const = 0;
    // A picture point (pixels) in the shape's drawing coordinates.
    virtual ravel::math::Vector2<float> map_picture_point(const ravel::math::Vector2<float>& point) const = 0;
    // Drops what the shape cached about the object's picture.
    virtual void reset() = 0;
};

} // namespace ravel::gloam::logic
