// Number conversions that stop at the ends of the int range instead of
// overflowing: a float-to-int cast out of range and atoi past INT_MAX are
// undefined behaviour, and both meet values read from files or computed from them.
#pragma once

#include <cstdint>

namespace ravel {

// Truncation toward zero, kept inside the int range; NaN gives the lowest int.
constexpr std::int32_t saturating_trunc(double v)
{
    if (!(v > -2147483648.0)) // also NaN
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

// The number at the start of the text the way atoi reads it (leading blanks,
// a sign, then digits up to the first other character; 0 without digits),
// clamped to the int range.
std::int32_t saturating_atoi(const char* text);

} // namespace ravel
