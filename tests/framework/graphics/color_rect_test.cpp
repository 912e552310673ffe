/*
 * Checks Wren's Color, Rect, DoubleRect and Ratio value types against fixed expected values: how
 * Color's constructors read packed and separate channels, its packed form and comparisons, Rect
 * intersection taken in both orders, and Ratio's reduction to lowest terms and its ordering. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include "framework/graphics/color.h"
#include "framework/graphics/ratio.h"
#include "framework/graphics/rect.h"
#include "graphics_test_util.h"

using Wren::Color;
using Wren::DoubleRect;
using Wren::Ratio;
using Wren::Rect;

namespace {

void ExpectColor(const Color& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.mRed, r);
    EXPECT_EQ(c.mGreen, g);
    EXPECT_EQ(c.mBlue, b);
    EXPECT_EQ(c.mAlpha, a);
}

} // namespace

TEST(Color, ConstructorsReadTheDocumentedChannels)
{
    ExpectColor(Color(), 0, 0, 0, 255);
    ExpectColor(Color(0x00FF0000), 255, 0, 0, 255); // zero alpha byte reads as opaque
    ExpectColor(Color(0x80FF0000u), 255, 0, 0, 128);
    ExpectColor(Color(0u), 0, 0, 0, 255);
    // The packed layout is AARRGGBB, so 0x12345678 reads as alpha 0x12, red 0x34, green 0x56 and
    // blue 0x78.
    ExpectColor(Color(0x12345678u), 0x34, 0x56, 0x78, 0x12);
    ExpectColor(Color(static_cast<int>(0xFF102030u), 7), 16, 32, 48, 7); // top byte of the rgb ignored
    ExpectColor(Color(1, 2, 3), 1, 2, 3, 255);
    // Only the packed form turns a zero alpha into 255; the separate-channel form keeps 0.
    ExpectColor(Color(1, 2, 3, 0), 1, 2, 3, 0);
    ExpectColor(Color(Color(9, 8, 7, 6), true), 9, 8, 7, 255);
    ExpectColor(Color::White, 255, 255, 255, 255);
    ExpectColor(Color::Black, 0, 0, 0, 255);
}

TEST(Color, PackedFormAndComparison)
{
    EXPECT_EQ(Color(0x11, 0x22, 0x33, 0x44).ToInt(), 0x44112233u);
    // Nothing masks: an out-of-range channel spills into its neighbour.
    EXPECT_EQ(Color(0x100, 0, 0, 0).ToInt(), 0x01000000u);
    EXPECT_TRUE(Color(1, 2, 3, 4) == Color(1, 2, 3, 4));
    EXPECT_TRUE(Color(1, 2, 3, 4) != Color(1, 2, 3, 5)); // alpha alone differs
    EXPECT_FALSE(Color(1, 2, 3, 4) != Color(1, 2, 3, 4));
}

TEST(Rect, Intersection)
{
    struct Case {
        Rect a, b, expected;
    };
    // Rects are x, y, width, height: 0..10 and 5..15 overlap in 5..10. Touching rects keep the
    // edge position with zero width, while disjoint ones come back as all zeros.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}}, // touching: zero width at the edge
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},  // apart
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},   // inside
        {{-5, -5, 10, 10}, {0, 0, 640, 480}, {0, 0, 5, 5}},
        {{0, 0, 10, 10}, {0, 20, 10, 10}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);
        EXPECT_EQ(c.b.Intersection(c.a), c.expected);
    }
}

TEST(Rect, DoubleIntersection)
{
    // x: 0.5..10.5 and 2..102 overlap in 2..10.5, width 8.5; y: 0.5..10.5 and 3..103 give 7.5.
    DoubleRect r = DoubleRect(0.5, 0.5, 10, 10).Intersection(DoubleRect(2, 3, 100, 100));
    EXPECT_DOUBLE_EQ(r.mX, 2);
    EXPECT_DOUBLE_EQ(r.mY, 3);
    EXPECT_DOUBLE_EQ(r.mWidth, 8.5);
    EXPECT_DOUBLE_EQ(r.mHeight, 7.5);
    r = DoubleRect(0, 0, 1, 1).Intersection(DoubleRect(2, 0, 1, 1));
    EXPECT_EQ(r.mX, 0);
    EXPECT_EQ(r.mWidth, 0);
}

TEST(Ratio, SetReducesToLowestTerms)
{
    struct Case {
        int n, d, en, ed;
    };
    // The common divisor is taken out and the sign ends up on the numerator: 1366/768 shares 2,
    // 4/-6 becomes -2/3, and a zero term turns the other into 1 (5/0 to 1/0, 0/5 to 0/1).
    const Case cases[] = {
        {800, 600, 4, 3}, {1920, 1080, 16, 9}, {1366, 768, 683, 384}, {1280, 1024, 5, 4}, {4, 3, 4, 3},
        {8, 6, 4, 3},     {5, 0, 1, 0},        {4, -6, -2, 3},        {0, 5, 0, 1},
    };
    for (const auto& c : cases) {
        Ratio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.en) << c.n << "/" << c.d;
        EXPECT_EQ(r.mDenominator, c.ed) << c.n << "/" << c.d;
    }
    Ratio def;
    EXPECT_EQ(def.mNumerator, 1);
    EXPECT_EQ(def.mDenominator, 1);
}

TEST(Ratio, Ordering)
{
    const Ratio r43(4, 3), r169(16, 9);
    EXPECT_TRUE(r43 < r169);
    EXPECT_FALSE(r169 < r43);
    EXPECT_FALSE(r43 < r43);
    EXPECT_TRUE(r43.LessThan(Ratio(5, 3)));
}
