#include <gtest/gtest.h>

#include <cmath>

#include "tumble/slide_motion.h"

using ravel::tumble::SlideMotion;

namespace {

struct Slide {
    float start_speed, max_speed, acceleration, braking_distance;
    float from, to, dt;
};

} // namespace

// Whatever the numbers, every value lies between the start and the target and the last one is
// the target itself, exactly.
TEST(SlideMotion, NeverOvershootsAndLandsExactlyOnTheTarget)
{
    const Slide runs[] = {
        {100, 400, 2000, 20, 100, 160, 1.0f / 30},   // a line sliding right
        {-100, 400, -2000, 20, 160, 100, 1.0f / 30}, // and left
        {0, 1, 2, 0.2f, 0, 1, 0.032f},               // the progress bar filling up
        {50, 5000, 100000, 1, 0, 7, 0.5f},           // one step at full speed would jump far past
        {300, 300, 0, 50, 10, 10.5f, 1.0f / 30},     // no acceleration
        {10, 400, 2000, 0, 0, 100, 1.0f / 30},       // no braking distance
    };
    for (const Slide& r : runs) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to << " max " << r.max_speed);
        SlideMotion motion;
        motion.start(r.start_speed, r.max_speed, r.acceleration, r.braking_distance);
        const float low = std::fmin(r.from, r.to), high = std::fmax(r.from, r.to);
        float value = r.from;
        int steps = 0;
        while (value != r.to && steps < 10000) {
            const float next = motion.step(r.dt, value, r.to);
            ASSERT_GE(next, low);
            ASSERT_LE(next, high);
            ASSERT_GE(std::fabs(r.to - value), std::fabs(r.to - next)) << "moved away at step " << steps;
            value = next;
            ++steps;
        }
        EXPECT_EQ(value, r.to);
        EXPECT_LT(steps, 10000);
    }
}

TEST(SlideMotion, AMaximumSpeedOfZeroOrAValueAtItsTargetLandsInTheFirstStep)
{
    SlideMotion still;
    still.start(100, 0, 2000, 20);
    EXPECT_EQ(still.step(0.01f, 0, 500), 500.0f);
    EXPECT_EQ(still.speed(), 0.0f);

    SlideMotion there;
    there.start(300, 400, 2000, 20);
    EXPECT_EQ(there.step(0.01f, 42, 42), 42.0f);
}

// Over a long way the motion reaches its maximum speed and brakes before it arrives.
TEST(SlideMotion, AcceleratesToTheMaximumAndBrakesInTime)
{
    SlideMotion motion;
    motion.start(0, 200, 1000, 40);
    EXPECT_FLOAT_EQ(motion.braking(), 200.0f * 200.0f / 80.0f);
    float value = 0, top = 0, last_speed = 0;
    while (value != 1000.0f) {
        value = motion.step(0.01f, value, 1000);
        top = std::fmax(top, motion.speed());
        last_speed = motion.speed();
    }
    EXPECT_EQ(top, 200.0f);
    EXPECT_LT(last_speed, 100.0f);
}
