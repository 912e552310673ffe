// The flying animation spot: placement by its centre, and movement by velocity and acceleration
// on top of the animation's own timing.
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/memory_image.h"
#include "gui/effects/movable_animation_spot.h"

namespace {

using ravel::gloam::gui::MovableAnimationSpot;
using PointF = MovableAnimationSpot::PointF;
using Vector = MovableAnimationSpot::Vector;
using Point = ravel::math::Point2i;

// Ten frames of 10x6 pixels in a grid of two columns and five rows: the half size is (5, 3).
std::unique_ptr<Wren::MemoryImage> ten_frames()
{
    auto image = std::make_unique<Wren::MemoryImage>();
    image->Create(20, 30);
    image->mCelColumns = 2;
    image->mCelRows = 5;
    return image;
}

void expect_center(const MovableAnimationSpot& spot, float x, float y)
{
    EXPECT_FLOAT_EQ(spot.center().x, x);
    EXPECT_FLOAT_EQ(spot.center().y, y);
}

TEST(MovableAnimationSpot, IsPlacedByItsCentreAndKeepsTheFraction)
{
    const auto image = ten_frames();
    MovableAnimationSpot spot(image.get(), PointF(12.5f, 7.25f), 1.0f, true, true, true);
    EXPECT_EQ(spot.half_size(), Vector(5.0f, 3.0f));
    EXPECT_EQ(spot.position(), Point(7, 4)); // the top-left corner, truncated
    expect_center(spot, 12.5f, 7.25f);
    EXPECT_TRUE(spot.is_playing());
    EXPECT_EQ(spot.velocity(), Vector());
    EXPECT_EQ(spot.acceleration(), Vector());

    // Quarter pixels add up instead of being dropped by the integer position.
    for (int i = 0; i < 4; ++i)
        spot.move_by(Vector(0.25f, -0.25f));
    expect_center(spot, 13.5f, 6.25f);
    EXPECT_EQ(spot.position(), Point(8, 3));

    // Left of and above the origin the corner truncates towards zero; the centre is still exact.
    spot.set_center(PointF(2.5f, 1.0f));
    expect_center(spot, 2.5f, 1.0f);
    EXPECT_EQ(spot.position(), Point(-2, -2));

    MovableAnimationSpot idle(image.get(), PointF(5.0f, 3.0f), 1.0f, false, false, false);
    EXPECT_FALSE(idle.is_playing());
    EXPECT_EQ(idle.position(), Point(0, 0));
}

TEST(MovableAnimationSpot, AStillSpotAnswersAsItsAnimation)
{
    const auto image = ten_frames();
    MovableAnimationSpot spot(image.get(), PointF(50.0f, 50.0f), 1.0f, false, false, true);
    EXPECT_FALSE(spot.update(0.05f)); // still on the first frame
    EXPECT_TRUE(spot.update(0.1f));   // the second frame
    expect_center(spot, 50.0f, 50.0f);

    MovableAnimationSpot stopped(image.get(), PointF(50.0f, 50.0f), 1.0f, false, false, false);
    EXPECT_FALSE(stopped.update(0.5f));
}

TEST(MovableAnimationSpot, VelocityAndAccelerationMoveItEvenWhenTheAnimationIsIdle)
{
    const auto image = ten_frames();
    struct Case {
        const char* what;
        Vector velocity;
        Vector acceleration;
        PointF after_two_steps; // two steps of 0.5 s from (100, 100)
    };
    const Case cases[] = {
        // The velocity gains the acceleration before the move: 10 then 20 along y.
        {"both", Vector(10.0f, 0.0f), Vector(0.0f, 20.0f), PointF(110.0f, 115.0f)},
        {"velocity alone", Vector(-4.0f, 2.0f), Vector(), PointF(96.0f, 102.0f)},
        {"acceleration alone", Vector(), Vector(8.0f, 0.0f), PointF(106.0f, 100.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovableAnimationSpot spot(image.get(), PointF(100.0f, 100.0f), 1.0f, false, false, false);
        spot.set_velocity(c.velocity);
        spot.set_acceleration(c.acceleration);
        EXPECT_TRUE(spot.update(0.5f)); // moved, although the animation itself did not change
        EXPECT_TRUE(spot.update(0.5f));
        expect_center(spot, c.after_two_steps.x, c.after_two_steps.y);
        EXPECT_EQ(spot.velocity(), c.velocity + c.acceleration * 1.0f);
    }
}

} // namespace
