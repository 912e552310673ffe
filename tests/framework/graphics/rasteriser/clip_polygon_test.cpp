/*
 * Checks ClipPolygonToRect, which takes three vertex pointers and a rectangle, writes the clipped
 * polygon as pointers into an output list and returns its vertex count. V builds a vertex from
 * position, colour and texture coordinates, and Clip wraps one call into a Clipped result. The
 * tests expect several things: untouched vertices come back as the caller's own pointers, and a
 * null follows the last entry. Cut points interpolate position, u, v and each colour channel, and
 * a shared edge is cut at the same point whichever way it is walked.
 */
#include "framework/graphics/rasteriser/clip_polygon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using Wren::ClipPolygonToRect;
using Wren::TexturedVertex;

TexturedVertex V(float x, float y, std::uint32_t color = 0, float u = 0, float v = 0)
{
    TexturedVertex t;
    t.x = x;
    t.y = y;
    t.u = u;
    t.v = v;
    t.color = color;
    return t;
}

// Tests read list[count] and expect a null there, so the list needs room for one entry past the
// largest count, seven.
struct Clipped {
    int count = 0;
    const TexturedVertex* list[Wren::kClipListSize];
};

// Entries may point at a, b or c themselves, so those must stay alive while the result is read.
Clipped Clip(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c, float left, float right,
             float top, float bottom)
{
    Clipped r;
    const TexturedVertex* tri[3] = {&a, &b, &c};
    r.count = ClipPolygonToRect(tri, r.list, left, right, top, bottom);
    return r;
}

TEST(ClipPolygon, InsideTriangleComesBackAsItsOwnPointers)
{
    const TexturedVertex a = V(1, 1), b = V(9, 2), c = V(10, 10); // c lies exactly on two bounds
    const Clipped r = Clip(a, b, c, 0, 10, 0, 10);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.list[0], &a);
    EXPECT_EQ(r.list[1], &b);
    EXPECT_EQ(r.list[2], &c);
    EXPECT_EQ(r.list[3], nullptr);
}

// In each case every vertex is past the same bound, some by only 0.001, so no part of the triangle
// lies inside.
TEST(ClipPolygon, TriangleBeyondOneBoundGivesNothing)
{
    struct Case {
        const char* bound;
        TexturedVertex a, b, c;
    } cases[] = {
        {"left", V(-5, 1), V(-1, 5), V(-0.001f, 9)},
        {"right", V(10.001f, 1), V(15, 5), V(12, 9)},
        {"top", V(1, -5), V(5, -1), V(9, -0.5f)},
        {"bottom", V(1, 11), V(5, 10.5f), V(9, 20)},
    };
    for (const Case& k : cases) {
        const Clipped r = Clip(k.a, k.b, k.c, 0, 10, 0, 10);
        EXPECT_EQ(r.count, 0) << k.bound;
        EXPECT_EQ(r.list[0], nullptr) << k.bound;
    }
}

// Only a reaches the clip area, on the right bound x = 10. Edges a-b and c-a meet that bound at a
// itself, so all three returned vertices equal a.
TEST(ClipPolygon, TouchingInOneVertexGivesADegenerateTriangleAtThatPoint)
{
    const TexturedVertex a = V(10, 5), b = V(20, 0), c = V(20, 10);
    const Clipped r = Clip(a, b, c, 0, 10, 0, 10);
    ASSERT_EQ(r.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(r.list[i]->x, 10.0f);
        EXPECT_FLOAT_EQ(r.list[i]->y, 5.0f);
    }
}

TEST(ClipPolygon, CornersPastEveryBoundGiveSevenVertices)
{
    const TexturedVertex a = V(5, -6), b = V(16, 8), c = V(-6, 13);
    const Clipped r = Clip(a, b, c, 0, 10, 0, 10);
    ASSERT_EQ(r.count, 7);
    EXPECT_EQ(r.list[7], nullptr);
    // The 1e-4 slack lets cut points differ from the bounds by float rounding.
    for (int i = 0; i < r.count; ++i) {
        EXPECT_GE(r.list[i]->x, -1e-4f);
        EXPECT_LE(r.list[i]->x, 10 + 1e-4f);
        EXPECT_GE(r.list[i]->y, -1e-4f);
        EXPECT_LE(r.list[i]->y, 10 + 1e-4f);
    }
}

TEST(ClipPolygon, CutInterpolatesPositionTextureAndEachColourChannel)
{
    const TexturedVertex a = V(-10, 0, 0xFF000000u, 0.0f, 0.25f);
    const TexturedVertex b = V(10, 0, 0xFF0000FFu, 1.0f, 0.75f);
    const TexturedVertex c = V(10, 10, 0x80FF00FFu, 1.0f, 1.0f);
    // Only the left bound x = 0 cuts, and a is outside, so the polygon reads: cut on a-b, b, c,
    // cut on c-a. That order is why the cuts are taken from list[0] and list[3].
    const Clipped r = Clip(a, b, c, 0, 100, -100, 100);
    ASSERT_EQ(r.count, 4);
    // The new vertex on a-b, halfway: blue 127.5 truncates to 127.
    const TexturedVertex* cut = r.list[0];
    EXPECT_FLOAT_EQ(cut->x, 0.0f);
    EXPECT_FLOAT_EQ(cut->y, 0.0f);
    EXPECT_FLOAT_EQ(cut->u, 0.5f);
    EXPECT_FLOAT_EQ(cut->v, 0.5f);
    EXPECT_EQ(cut->color, 0xFF00007Fu);
    // On c-a, also halfway: each channel on its own (alpha 0xBF, red 0x7F, blue 0x7F).
    const TexturedVertex* cut2 = r.list[3];
    EXPECT_FLOAT_EQ(cut2->x, 0.0f);
    EXPECT_FLOAT_EQ(cut2->y, 5.0f);
    EXPECT_EQ(cut2->color, 0xBF7F007Fu);
}

TEST(ClipPolygon, SharedEdgeIsCutAtTheSamePointFromEitherSide)
{
    // Two triangles share the edge p-q, walked in opposite directions.
    const TexturedVertex p = V(-3.3f, 1.7f, 0xFF102030u, 0.1f, 0.2f);
    const TexturedVertex q = V(7.9f, 8.1f, 0x80FFEEDDu, 0.9f, 0.7f);
    const TexturedVertex r1 = V(6, -2), r2 = V(-1, 9);
    TexturedVertex first;
    {
        // With left = 0, the cut on p-q falls at about y = 3.59 and the one on r1-p at about y =
        // 0.39, so the y > 2.5 test picks the p-q cut.
        const Clipped r = Clip(p, q, r1, 0, 20, -20, 20);
        ASSERT_GE(r.count, 3);
        bool found = false;
        for (int i = 0; i < r.count; ++i)
            if (r.list[i] != &p && r.list[i] != &q && r.list[i] != &r1 && r.list[i]->y > 2.5f) {
                // Copied so the later comparison does not rely on this call's output staying valid
                // after the next Clip.
                first = *r.list[i];
                found = true;
            }
        ASSERT_TRUE(found);
    }
    const Clipped r = Clip(q, p, r2, 0, 20, -20, 20);
    bool same = false;
    for (int i = 0; i < r.count; ++i)
        same = same || std::memcmp(r.list[i], &first, sizeof first) == 0;
    EXPECT_TRUE(same);
}

TEST(ClipPolygon, RandomTrianglesStayInsideWithAtMostSevenVertices)
{
    // The fixed seed makes the 3000 triangles the same on every run. Coordinates from -40 to 60
    // around the 3..17 by 5..12 rectangle give a mix of triangles outside, inside and crossing it.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-40.0f, 60.0f);
    for (int n = 0; n < 3000; ++n) {
        const TexturedVertex a = V(coord(rng), coord(rng)), b = V(coord(rng), coord(rng)),
                             c = V(coord(rng), coord(rng));
        const Clipped r = Clip(a, b, c, 3, 17, 5, 12);
        ASSERT_TRUE(r.count == 0 || (r.count >= 3 && r.count <= 7)) << r.count;
        ASSERT_EQ(r.list[r.count], nullptr);
        for (int i = 0; i < r.count; ++i) {
            ASSERT_GE(r.list[i]->x, 3 - 1e-3f);
            ASSERT_LE(r.list[i]->x, 17 + 1e-3f);
            ASSERT_GE(r.list[i]->y, 5 - 1e-3f);
            ASSERT_LE(r.list[i]->y, 12 + 1e-3f);
        }
    }
}

} // namespace
