// The texts of typed values kept in properties: points and sizes as "x; y", colours as
// "r; g; b; a". Reading takes the numbers of wren/int_list.h: the first two of a point or size
// (fewer: no value), red, green and blue of a colour with the fourth number as alpha or 255
// (fewer than three: no value).
#pragma once

#include <optional>
#include <string>

#include "base/math.h"
#include "framework/graphics/color.h"

namespace ravel::wren {

using Point = ravel::math::Point2i;
using Size = ravel::math::Dimensions2i;

std::string point_text(const Point& point);
std::string size_text(const Size& size);
std::string color_text(const Wren::Color& color);

std::optional<Point> read_point(const std::string& text);
std::optional<Size> read_size(const std::string& text);
std::optional<Wren::Color> read_color(const std::string& text);

} // namespace ravel::wren
