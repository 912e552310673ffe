/*
 * Tests QuadTransform: its defaults and reset, how picture fractions map into the quad,
 * perspective subdivision, rescaling and rotating about the anchor, clamped edge moves, the corner
 * and edge index tables, and the versioned stream form. expect_near and expect_corners compare
 * within a tolerance, because the projective arithmetic rarely gives exact floats. kDefaultCorners
 * is the quad a default-constructed transform starts with. trapezoid() supplies a non-parallel
 * quad for the perspective and vanishing-point cases. Rescaling and rotating return false and
 * change nothing when the result would be degenerate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "logic/quad_transform.h"
#include "logic_test_support.h"

using ravel::gloam::logic::QuadTransform;
using ravel::gloam::logic::Vector2f;
using namespace logic_test;

namespace {

// Checks x and y separately, so a failure reports which coordinate drifted; the default tolerance
// of 0.1 absorbs float rounding from the projective maths.
void expect_near(const Vector2f& got, const Vector2f& want, float tol = 0.1f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Walks the corners in index order; the SCOPED_TRACE adds the corner index to any failure message.
void expect_corners(const QuadTransform& q, const std::array<Vector2f, 4>& want, float tol = 0.1f)
{
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expect_near(q.corners[i], want[i], tol);
    }
}

// Matches size 128 by 128 with anchor (0.5, 0.5): half the size on each side of the origin,
// starting top-left and going round through top-right, bottom-right and bottom-left.
const std::array<Vector2f, 4> kDefaultCorners = {Vector2f(-64, -64), Vector2f(64, -64), Vector2f(64, 64),
                                                 Vector2f(-64, 64)};

// A trapezoid whose top and bottom edges converge to the right (vanishing point at x = 192).
QuadTransform trapezoid()
{
    QuadTransform q;
    // The right edge is half as tall as the left, so the top line rises 32 over 128 (slope 1/4)
    // and reaches y = 0 at x = -64 + 4 * 64 = 192.
    q.corners = {Vector2f(-64, -64), Vector2f(64, -32), Vector2f(64, 32), Vector2f(-64, 64)};
    return q;
}

} // namespace

TEST(QuadTransform, DefaultsAndReset)
{
    QuadTransform q;
    EXPECT_EQ(q.scale, 1.0f);
    EXPECT_EQ(q.size, Vector2f(128, 128));
    EXPECT_EQ(q.anchor, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(q.corners, kDefaultCorners);

    q.brightness = 3;
    q.reflection_ver = true;
    q.corners[2] = Vector2f(1, 1);
    // Three unrelated fields were changed, so reset() must restore every field, corners included,
    // to the default-constructed state.
    EXPECT_NE(q, QuadTransform());
    q.reset();
    EXPECT_EQ(q, QuadTransform());
}

TEST(QuadTransform, MapPointOfDefaultQuad)
{
    const QuadTransform q;
    struct Case {
        Vector2f picture;
        Vector2f quad;
    } cases[] = {
        {{0.5f, 0.5f}, {0, 0}},
        {{0.0f, 0.0f}, {-64, -64}},
        {{1.0f, 1.0f}, {64, 64}},
        {{0.25f, 0.75f}, {-32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.x << "," << c.picture.y);
        // For the default quad the mapping is linear: (0.25, 0.75) gives x = -64 + 0.25 * 128 =
        // -32 and y = -64 + 0.75 * 128 = 32.
        expect_near(q.map_point(c.picture, 128, 128), c.quad);
    }
}

TEST(QuadTransform, SubdivisionFollowsPerspective)
{
    // The picture's centre lies where the diagonals cross, not at the average of the corners.
    const QuadTransform q = trapezoid();
    // The diagonal from (-64,-64) to (64,32) meets y = 0 at t = 64/96 = 2/3, so x = -64 + 128 *
    // 2/3 = 21.333, while the plain corner average would give x = 0.
    expect_near(q.subdivide(0.5f, 0.5f), Vector2f(21.333f, 0.0f), 0.15f);
    // Points on the left edge are spaced evenly; further right they crowd together.
    const Vector2f a = q.subdivide(0.25f, 0.5f);
    const Vector2f b = q.subdivide(0.75f, 0.5f);
    // The quarter step next to the long left edge covers more x than the quarter step from the
    // centre towards the short right edge.
    EXPECT_GT(a.x - (-64.0f), b.x - q.subdivide(0.5f, 0.5f).x);
}

TEST(QuadTransform, SetScaleAndBack)
{
    QuadTransform q;
    // set_scale reports success; the corners are scaled about the anchor, here the centre, so
    // every coordinate doubles.
    ASSERT_TRUE(q.set_scale(2.0f));
    EXPECT_EQ(q.scale, 2.0f);
    expect_corners(q, {Vector2f(-128, -128), Vector2f(128, -128), Vector2f(128, 128), Vector2f(-128, 128)});
    ASSERT_TRUE(q.set_scale(1.0f));
    expect_corners(q, kDefaultCorners);
    // The same value again changes nothing at all.
    const QuadTransform before = q;
    // Setting the current scale again still returns true and leaves the whole transform equal to
    // its copy.
    EXPECT_TRUE(q.set_scale(1.0f));
    EXPECT_EQ(q, before);
}

TEST(QuadTransform, SetScaleShrinksAboutTheAnchor)
{
    QuadTransform q;
    // Scale 0.5 pulls each corner halfway towards the centre: 64 becomes 32.
    ASSERT_TRUE(q.set_scale(0.5f));
    expect_corners(q, {Vector2f(-32, -32), Vector2f(32, -32), Vector2f(32, 32), Vector2f(-32, 32)});
}

TEST(QuadTransform, SetAngleGrowsTheBoundingBox)
{
    QuadTransform q;
    const float a = 0.5f;
    ASSERT_TRUE(q.set_angle(a));
    EXPECT_EQ(q.angle, a);
    // The corners become the axis-aligned bounding box of the rotated 128 square, whose half
    // extent is 64 * (|cos a| + |sin a|), about 86.85 for a = 0.5.
    const float half = 64.0f * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
    expect_corners(q, {Vector2f(-half, -half), Vector2f(half, -half), Vector2f(half, half), Vector2f(-half, half)});
    // The picture's centre stays at the position; a rotated corner of the picture lies
    // inside the bounding box.
    expect_near(q.map_point({0.5f, 0.5f}, 128, 128), {0, 0});
    const Vector2f corner = q.map_point({0.0f, 0.0f}, 128, 128);
    const float c = std::cos(a), s = std::sin(a);
    // The picture's top-left fraction lands on the default corner (-64, -64) turned through a,
    // inside the bounding box rather than on its corner; the looser 0.2 tolerance allows for the
    // rotation.
    expect_near(corner, Vector2f(-64 * c - 64 * s, -64 * c + 64 * s), 0.2f);
    // Angle zero makes the bounding box the unrotated square again.
    ASSERT_TRUE(q.set_angle(0.0f));
    expect_corners(q, kDefaultCorners);
}

TEST(QuadTransform, FailedRescaleLeavesEverythingAsItWas)
{
    // A quad folded flat cannot be grown: set_scale and set_angle fail without a trace.
    QuadTransform q;
    // All four corners lie on y = 0, so the quad has no area; both setters must return false and
    // leave the transform equal to the saved copy.
    q.corners = {Vector2f(0, 0), Vector2f(10, 0), Vector2f(20, 0), Vector2f(30, 0)};
    const QuadTransform before = q;
    EXPECT_FALSE(q.set_scale(2.0f));
    EXPECT_EQ(q, before);
    EXPECT_FALSE(q.set_angle(1.0f));
    EXPECT_EQ(q, before);
}

TEST(QuadTransform, ScaleBelowOnePixelFails)
{
    QuadTransform q;
    const QuadTransform before = q;
    // 0.001 of 128 is 0.128, less than one pixel, so set_scale refuses it and nothing changes.
    EXPECT_FALSE(q.set_scale(0.001f));
    EXPECT_EQ(q, before);
}

TEST(QuadTransform, SetSizeTakesTheNewSizeAndAnchor)
{
    QuadTransform q;
    // Anchor (0, 0) places the first corner at the origin, so the corners span 256 by 64 from
    // there.
    q.set_size(Vector2f(256, 64), Vector2f(0, 0));
    EXPECT_EQ(q.size, Vector2f(256, 64));
    EXPECT_EQ(q.anchor, Vector2f(0, 0));
    expect_corners(q, {Vector2f(0, 0), Vector2f(256, 0), Vector2f(256, 64), Vector2f(0, 64)});

    // A zero size cannot be rescaled into; size and anchor are still taken, the quad stays usable.
    QuadTransform z;
    // With a zero size the test asks only that size and anchor are stored and that no corner
    // becomes NaN or infinite.
    z.set_size(Vector2f(0, 0), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(z.size, Vector2f(0, 0));
    for (const Vector2f& c : z.corners)
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

TEST(QuadTransform, SkewKeepsEdgesAtLeastOneLong)
{
    for (int edge = 0; edge < 4; ++edge) {
        SCOPED_TRACE(edge);
        QuadTransform q;
        // edge_corners gives the two corners of each edge; the move is clamped so that they end
        // exactly 1 apart rather than crossing.
        q.skew_corner(edge, -100.0f); // would turn the 128 long edge inside out
        const auto [o, e] = ravel::gloam::logic::edge_corners(edge);
        EXPECT_NEAR((q.corners[static_cast<std::size_t>(e)] - q.corners[static_cast<std::size_t>(o)]).length(), 1.0f,
                    1e-4f);
    }
    QuadTransform q;
    // skew_corner(0, 10) pushes the two top corners apart by 10 each (-64 to -74, 64 to 74);
    // shift_corner(0, 5) then moves both by +5 in the same direction (-74 to -69, 74 to 79).
    q.skew_corner(0, 10.0f);
    expect_corners(q, {Vector2f(-74, -64), Vector2f(74, -64), Vector2f(64, 64), Vector2f(-64, 64)}, 1e-4f);
    q.shift_corner(0, 5.0f);
    expect_corners(q, {Vector2f(-69, -64), Vector2f(79, -64), Vector2f(64, 64), Vector2f(-64, 64)}, 1e-4f);
}

TEST(QuadTransform, MovingAnEdgeStopsShortOfTheVanishingPoint)
{
    // Top and bottom lines meet at (192, 0): the right corner of the top edge may come no
    // closer than 1 to it along the edge.
    QuadTransform q = trapezoid();
    // The shift of 1000 would pass (192, 0), so corner 1 is stopped 1 short of it along the top
    // line; corner 0 must stay to its left, keeping the edge's orientation.
    q.shift_corner(0, 1000.0f);
    const Vector2f vp(192, 0);
    const float dist1 = (vp - q.corners[1]).length();
    EXPECT_NEAR(dist1, 1.0f, 1e-3f);
    EXPECT_LT(q.corners[0].x, q.corners[1].x);
    // Before the move the corners lie about 263.9 and 131.9 from the vanishing point; the check
    // bounds the moved edge's length along the line by 144.
    EXPECT_LT((vp - q.corners[0]).length() - dist1, 144.0f);
}

TEST(QuadTransform, Tables)
{
    using namespace ravel::gloam::logic;
    EXPECT_EQ(edge_corners(0), std::make_pair(0, 1));
    EXPECT_EQ(edge_corners(1), std::make_pair(2, 1));
    EXPECT_EQ(edge_corners(2), std::make_pair(3, 2));
    EXPECT_EQ(edge_corners(3), std::make_pair(3, 0));
    EXPECT_EQ(diagonal_corners(0), std::make_pair(1, 3));
    EXPECT_EQ(diagonal_corners(1), std::make_pair(0, 2));
    EXPECT_EQ(edge_between_corners(0, 1), 0);
    EXPECT_EQ(edge_between_corners(2, 1), 1);
    EXPECT_EQ(edge_between_corners(3, 0), 3);
    EXPECT_EQ(edge_between_corners(0, 3), 3);
    EXPECT_EQ(corner_pair_from_index(0), (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(corner_pair_from_index(3), (std::array<int, 3>{1, 0, 1}));

    const QuadTransform q = trapezoid();
    // The bottom edge is not parallel to the top, so edge_line from (0, 0) aims at their crossing
    // (192, 0), and its direction's cross product with (192, 0) is zero.
    const auto line = q.edge_line(0, Vector2f(0, 0)); // top and bottom meet at (192, 0)
    EXPECT_NEAR(line.direction.cross(Vector2f(192, 0)), 0.0f, 1e-3f);
    const auto parallel = q.edge_line(1, Vector2f(5, 5)); // left and right are parallel
    EXPECT_EQ(parallel.origin, Vector2f(5, 5));
    // With a parallel opposite edge, edge_line keeps the given origin and uses the edge's own
    // direction.
    EXPECT_EQ(parallel.direction, q.edge(1).direction);

    ravel::gloam::logic::Quad cell;
    cell.points = {Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 3), Vector2f(0, 3)};
    // The edges are 4, 3, 4 and 3 long; edges 0 and 2 tie, and the earlier index wins.
    EXPECT_EQ(cell.longest_edge(), 0); // ties keep the earlier edge
    expect_near(cell.diagonals_intersection(), Vector2f(2, 1.5f), 1e-5f);
}

TEST(QuadTransform, StreamForm)
{
    QuadTransform q;
    q.brightness = 0.25f;
    q.alpha = -1.0f;
    q.colouring = true;
    q.colouring_color = {1, 2, 255};
    q.reflection_hor = true;
    ASSERT_TRUE(q.set_scale(1.5f));
    q.size = Vector2f(10, 20);
    q.anchor = Vector2f(0.25f, 1.0f);

    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { q.write(os); });
    // Version byte, seven floats, the colouring flag, three 4-byte colour channels, eight corner
    // floats, size, anchor and two mirror flags: 1 + 28 + 1 + 12 + 32 + 8 + 8 + 2 = 92 bytes, with
    // version 5 first.
    ASSERT_EQ(bytes.size(), 1u + 7 * 4 + 1 + 12 + 32 + 8 + 8 + 2);
    EXPECT_EQ(bytes[0], 5);
    QuadTransform back;
    read_bytes(bytes, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_EQ(back, q);
}

TEST(QuadTransform, OlderVersionsTakeDefaults)
{
    QuadTransform q;
    q.size = Vector2f(10, 20);
    q.anchor = Vector2f(0, 0);
    q.reflection_hor = q.reflection_ver = true;
    const std::string current = write_bytes([&](ravel::io::OStream& os) { q.write(os); });
    // fixed is the 74 bytes from the version byte through the corners; version 4 streams add the
    // 16 bytes of size and anchor, and version 5 adds the two mirror flags.
    const std::size_t fixed = 1 + 7 * 4 + 1 + 12 + 32;

    // Version 4: no mirroring flags in the stream.
    std::string v4 = u8(4) + current.substr(1, fixed - 1 + 16);
    QuadTransform r4;
    r4.reflection_hor = true;
    // The trailing "tail" must still be readable after read(), which shows that a version 4 read
    // consumes exactly the bytes of that version.
    read_bytes(v4 + "tail", [&](ravel::io::IStream& is) {
        r4.read(is);
        std::string tail(4, '\0');
        is.read_raw(tail.data(), 4);
        EXPECT_EQ(tail, "tail");
    });
    EXPECT_EQ(r4.size, Vector2f(10, 20));
    // reflection_hor was preset to true, so reading a version 4 stream must reset the mirror flags
    // to false rather than keep old values.
    EXPECT_FALSE(r4.reflection_hor);
    EXPECT_FALSE(r4.reflection_ver);

    // Version 3: neither size nor anchor.
    std::string v3 = u8(3) + current.substr(1, fixed - 1);
    QuadTransform r3;
    r3.size = Vector2f(1, 1);
    read_bytes(v3, [&](ravel::io::IStream& is) {
        r3.read(is);
        EXPECT_TRUE(is.good());
    });
    // r3.size was preset to (1, 1); a version 3 read must install the default size and anchor,
    // while the corners still come from the stream.
    EXPECT_EQ(r3.size, Vector2f(128, 128));
    EXPECT_EQ(r3.anchor, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(r3.corners, q.corners);
}
