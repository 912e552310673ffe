// The wandering area, the measured paths and the mover of the fairy and the ghosts.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/app/game_random.h"
#include "gui/view/smooth_movement.h"

namespace {

using ravel::gloam::gui::MovementArea;
using ravel::gloam::gui::SmoothMovement;
using V = ravel::math::Vector2f;

MovementArea rect_area(float l, float t, float r, float b)
{
    MovementArea area;
    // Corners go left top, right top, right bottom, left bottom, so p0-p1 is the top edge and
    // p0-p3 the left one.
    area.set(V(l, t), V(r, t), V(r, b), V(l, b));
    return area;
}

TEST(MovementArea, KeepsTheBoxInsideAndCentresABoxTooWide)
{
    EXPECT_EQ(MovementArea().random_point(V(10, 10)), V()) << "empty area";

    ravel::gloam::seed_game_random(11);
    const MovementArea area = rect_area(100, 200, 300, 250);
    // Half the 40 x 20 box is kept from every edge, so x stays in 120..280 and y in 210..240. A
    // 500 wide box would need 250 on each side of a 200 wide edge, so its margin becomes 100 and x
    // is always 200.
    for (int i = 0; i < 200; ++i) {
        const V p = area.random_point(V(40, 20));
        EXPECT_GE(p.x - 20, 100.0f);
        EXPECT_LE(p.x + 20, 300.0f);
        EXPECT_GE(p.y - 10, 200.0f);
        EXPECT_LE(p.y + 10, 250.0f);
        const V wide = area.random_point(V(500, 0));
        EXPECT_FLOAT_EQ(wide.x, 200.0f) << "the margin is clamped to half the edge";
    }

    // The draw across the second edge (p0-p3) comes first.
    ravel::gloam::seed_game_random(5);
    const float r2 = static_cast<float>(ravel::gloam::random_draw()) / 32767.0f;
    const float r1 = static_cast<float>(ravel::gloam::random_draw()) / 32767.0f;
    // Reseeding with 5 replays the same two draws: the first scales the 50 high left edge (y), the
    // second the 200 wide top edge (x).
    ravel::gloam::seed_game_random(5);
    const V p = area.random_point(V());
    EXPECT_FLOAT_EQ(p.x, 100.0f + r1 * 200.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f + r2 * 50.0f);

    // A degenerate area gives its corner instead of not-a-number.
    MovementArea dot;
    dot.set(V(5, 5), V(5, 5), V(5, 5), V(5, 5));
    EXPECT_EQ(dot.random_point(V(3, 3)), V(5, 5));
}

TEST(SmoothMovement, WandersThroughKeyCountMinusOnePointsParameterisedByLength)
{
    ravel::gloam::seed_game_random(3);
    SmoothMovement m(0.01f);
    m.set_area_rect(0, 0, 800, 600);
    m.set_position(V(400, 300));
    // Speed 100 for 0.1 s gives the 10 travelled. The path has 5 keys, the start and four wandered
    // points, each key's t being the length measured so far.
    m.set_motion(100.0f, 5);
    m.update(0.1f);
    ASSERT_EQ(m.path().size(), 5u);
    EXPECT_EQ(m.path().keys()[0].value, V(400, 300));
    EXPECT_FLOAT_EQ(m.travelled(), 10.0f);
    for (std::size_t i = 1; i < 5; ++i) {
        const auto& a = m.path().keys()[i - 1];
        const auto& b = m.path().keys()[i];
        EXPECT_GE(b.t - a.t, (b.value - a.value).length() - 1e-3f) << "a curve is no shorter than its chord";
    }
    // A new area drops the path; the next update starts a new one from where the mover stands.
    const V here = m.position();
    m.set_area_rect(0, 0, 100, 100);
    EXPECT_TRUE(m.path().empty());
    m.update(0.0f);
    EXPECT_EQ(m.path().keys()[0].value, here);
}

TEST(SmoothMovement, FlyToStopsAtTheTargetWithoutPassingIt)
{
    struct Case {
        V from, target;
    };
    for (const Case& c : {Case{V(0, 0), V(100, 0)}, Case{V(50, 400), V(700, 20)}}) {
        SmoothMovement m(0.01f);
        m.set_area_rect(0, 0, 800, 600);
        m.set_position(c.from);
        m.set_speed(37.0f);
        m.fly_to(c.target);
        const float length = m.path().last_t();
        EXPECT_NEAR(length, (c.target - c.from).length(), 1e-3f * length) << "a straight path measures as its chord";
        float last_distance = (c.target - c.from).length();
        int steps = 0;
        // Capped at 10000 steps so a mover that never arrives ends the loop instead of hanging.
        while (!m.arrived() && steps < 10000) {
            m.update(0.033f);
            ++steps;
            const float d = (c.target - m.position()).length();
            EXPECT_LE(d, last_distance + 1e-3f) << "never moving away";
            EXPECT_GE((c.target - m.position()).dot(c.target - c.from), -1e-3f) << "never beyond the target";
            last_distance = d;
        }
        EXPECT_TRUE(m.arrived());
        EXPECT_GE(m.travelled(), length);
        // Each step covers 37 x 0.033 = 1.221, so the 100 long path takes ceil(81.9) = 82 steps,
        // give or take one.
        EXPECT_NEAR(steps, std::ceil(length / (37.0f * 0.033f)), 1.0) << "arrives once it covered the length";
        const V rest = m.position();
        m.update(1.0f);
        EXPECT_EQ(m.position(), rest) << "stays";
        // The last distance before arriving was under one step, with 1% of slack for rounding.
        EXPECT_LT(last_distance, 37.0f * 0.033f * 1.01f);
    }
}

} // namespace
