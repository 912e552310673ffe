/*
 * Checks the math helpers: wrap maps any integer, negatives included, into 0..n-1; normalized
 * scales a vector to length one; to_int_point truncates toward zero.
 */
#include <gtest/gtest.h>

#include "base/math.h"

namespace {

using ravel::math::Point2f;
using ravel::math::Point2i;
using ravel::math::Vector2f;

TEST(Math, WrapBringsAnyIntegerIntoRange)
{
    struct Case {
        int a, n, want;
    };
    // For -9 mod 4: -9 = -3*4 + 3, so wrap gives 3, not the -1 that the built-in % yields.
    for (const Case c :
         {Case{0, 4, 0}, Case{3, 4, 3}, Case{4, 4, 0}, Case{-1, 4, 3}, Case{-9, 4, 3}, Case{13, 6, 1}, Case{-6, 6, 0}})
        EXPECT_EQ(ravel::math::wrap(c.a, c.n), c.want) << c.a << " mod " << c.n;
}

TEST(Math, NormalizedAndTruncation)
{
    const Vector2f n = ravel::math::normalized(Vector2f(3.0f, -4.0f));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, -0.8f);
    EXPECT_EQ(ravel::math::to_int_point(Point2f(2.9f, -2.9f)), Point2i(2, -2));
}

} // namespace
