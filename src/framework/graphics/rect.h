// Integer and double rectangles: x, y, width, height; covering x .. x + width - 1.
#pragma once

#include <cstdint>

namespace Wren {

class Rect {
public:
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;

    Rect() = default;
    Rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : mX(x), mY(y), mWidth(width), mHeight(height)
    {}

    // Overlap of the two rectangles. A zero width or height is a valid result at the touching
    // edge; a negative one gives (0, 0, 0, 0).
    Rect Intersection(const Rect& other) const;

    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }
    bool operator==(const Rect& o) const
    {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

class DoubleRect {
public:
    double mX = 0;
    double mY = 0;
    double mWidth = 0;
    double mHeight = 0;

    DoubleRect() = default;
    DoubleRect(double x, double y, double width, double height) : mX(x), mY(y), mWidth(width), mHeight(height) {}
    explicit DoubleRect(const Rect& r) : mX(r.mX), mY(r.mY), mWidth(r.mWidth), mHeight(r.mHeight) {}

    // As Rect::Intersection in doubles: all zero when the width or the height is below 0.
    DoubleRect Intersection(const DoubleRect& other) const;
};

} // namespace Wren
