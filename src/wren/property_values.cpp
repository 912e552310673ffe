/*
 * Turns points, sizes and colours into the "; "-separated texts kept in properties, and reads them
 * back. Writing always joins every number, so a colour's text always has four numbers. Reading
 * takes the numbers from read_int_list and gives no value when too few come back.
 */
#include "wren/property_values.h"

#include "wren/int_list.h"

namespace ravel::wren {

std::string point_text(const Point& point) { return std::to_string(point.x) + "; " + std::to_string(point.y); }

std::string size_text(const Size& size) { return std::to_string(size.width) + "; " + std::to_string(size.height); }

std::string color_text(const Wren::Color& color)
{
    return std::to_string(color.mRed) + "; " + std::to_string(color.mGreen) + "; " + std::to_string(color.mBlue) +
           "; " + std::to_string(color.mAlpha);
}

std::optional<Point> read_point(const std::string& text)
{
    const std::vector<int> n = read_int_list(text, 2);
    if (n.size() < 2)
        return std::nullopt;
    return Point(n[0], n[1]);
}

std::optional<Size> read_size(const std::string& text)
{
    const std::vector<int> n = read_int_list(text, 2);
    if (n.size() < 2)
        return std::nullopt;
    return Size(n[0], n[1]);
}

std::optional<Wren::Color> read_color(const std::string& text)
{
    const std::vector<int> n = read_int_list(text, 4);
    if (n.size() < 3)
        return std::nullopt;
    // A colour with only three numbers gets alpha 255, so "10; 20; 30" reads as (10, 20, 30, 255).
    return Wren::Color(n[0], n[1], n[2], n.size() > 3 ? n[3] : 255);
}

} // namespace ravel::wren
