// The text form of points in the game's data and settings files: two numbers separated by ";"
// ("120;45", "3.5 ; -2").
#pragma once

#include <string>

#include "base/math.h"

namespace ravel::gloam {

// x is the number at the start of the text and y the number after the first ";", each read by the
// C library's ascii-to-float rules (leading blanks skipped, reading stops at the first character
// that cannot continue the number, no number gives 0); y is 0 without a ";". Never fails.
ravel::math::Vector2f parse_vector2(const std::string& text);

} // namespace ravel::gloam
