/*
 * Checks the two clamping conversions. saturating_trunc truncates doubles and floats toward zero
 * into the int32 range; values too large, too small or infinite become the nearest limit, and NaN
 * becomes INT32_MIN. saturating_atoi reads a leading number as atoi does, but clamps overflow to
 * the limit matching its sign.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/saturating.h"

namespace {

TEST(Saturating, TruncationStopsAtTheIntRange)
{
    // NaN is among the cases, so its expected result of INT32_MIN is checked like any other value.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        {0.0, 0},
        {-0.99, 0},
        {0.99, 0},
        {-7.5, -7},
        {7.5, 7},
        {2147483646.9, 2147483646},
        {2147483647.0, INT32_MAX},
        {1e300, INT32_MAX},
        {inf, INT32_MAX},
        {-2147483647.9, -2147483647},
        {-2147483648.0, INT32_MIN},
        {-1e300, INT32_MIN},
        {-inf, INT32_MIN},
        {nan, INT32_MIN},
    };
    // Truncation goes toward zero, so -7.5 gives -7 and -0.99 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(ravel::saturating_trunc(c.in), c.out) << c.in;
    // A float just below 2^31 is still in range; 2^31 itself is not.
    EXPECT_EQ(ravel::saturating_trunc(2147483520.0f), 2147483520);
    EXPECT_EQ(ravel::saturating_trunc(2147483648.0f), INT32_MAX);
}

TEST(Saturating, AtoiReadsTheLeadingNumberAndClamps)
{
    const struct {
        const char* in;
        std::int32_t out;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"42", 42},
        {" \t\n\r\v\f+42x", 42},
        {"-17,5", -17},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"1 2", 1},
        {"+-3", 0},
        {"007", 7},
    };
    // Leading whitespace is skipped, then one sign is read, then digits up to the first non-digit:
    // "-17,5" stops at the comma and gives -17. In "+-3" the second sign is not a digit, so the
    // result is 0.
    for (const auto& c : cases)
        EXPECT_EQ(ravel::saturating_atoi(c.in), c.out) << '"' << c.in << '"';
}

} // namespace
