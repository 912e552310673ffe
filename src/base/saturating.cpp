/*
 * Parses text the way atoi does, clamped to the int32 range.
 */
#include "base/saturating.h"

namespace ravel {

std::int32_t saturating_atoi(const char* p)
{
    // One past INT32_MAX, so "-2147483648" negates to exactly INT32_MIN; any longer run of digits
    // stays pinned at this value and never overflows the long long.
    constexpr long long limit = static_cast<long long>(INT32_MAX) + 1;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

} // namespace ravel
