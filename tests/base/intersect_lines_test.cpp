/*
 * Checks intersect_lines on two crossing pairs, one exactly parallel pair and two nearly parallel
 * pairs, one just under the cross-product threshold and one just over it; a miss must return false
 * and leave the output point as it was.
 */
#include "base/intersect_lines.h"

#include <cmath>
#include <gtest/gtest.h>

using ravel::math::intersect_lines;
using ravel::math::Point2f;
using ravel::math::Vector2f;

TEST(IntersectLines, CrossingParallelAndNearlyParallel)
{
    struct Case {
        Point2f p1;
        Vector2f d1;
        Point2f p2;
        Vector2f d2;
        bool meets;
        Point2f at;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, {5, -3}, {0, 1}, true, {5, 0}},
        {{0, 0}, {1, 1}, {4, 0}, {-1, 1}, true, {2, 2}},
        {{1, 1}, {2, 0}, {0, 3}, {4, 0}, false, {}},          // parallel
        {{0, 0}, {1, 0}, {0, 1}, {1, 0.0000005f}, false, {}}, // |cross| below 0.000001
        {{0, 0}, {1, 0}, {3, 1}, {1, 0.00001f}, true, {-99997.0f, 0}},
    };
    for (const Case& c : cases) {
        Point2f out(123, 456);
        EXPECT_EQ(intersect_lines(c.p1, c.d1, c.p2, c.d2, out), c.meets);
        if (c.meets) {
            // The x tolerance grows with |x|: 1e-3 * (1 + 99997) allows about 100 for the far
            // crossing at -99997, and 0.001 near zero.
            EXPECT_NEAR(out.x, c.at.x, 1e-3f * (1 + std::abs(c.at.x)));
            EXPECT_NEAR(out.y, c.at.y, 1e-3f);
        } else {
            EXPECT_EQ(out, Point2f(123, 456)); // left alone
        }
    }
}
