/*
 * Reads a point from its ";"-separated text with strtod: for "3.5 ; -2", x stops at the blank, and
 * y skips that blank to give -2.
 */
#include "wren/vector_text.h"

#include <cstdlib>

namespace ravel::gloam {

ravel::math::Vector2f parse_vector2(const std::string& text)
{
    const float x = static_cast<float>(std::strtod(text.c_str(), nullptr));
    const std::size_t semicolon = text.find(';');
    const float y =
        semicolon == std::string::npos ? 0.0f : static_cast<float>(std::strtod(text.c_str() + semicolon + 1, nullptr));
    return ravel::math::Vector2f(x, y);
}

} // namespace ravel::gloam
