// The one-shot animation of the level and the moving particle of the star effects.
#include <gtest/gtest.h>

#include "fixture_host.h"
#include "framework/graphics/graphics.h"
#include "gui/renderers/animation_renderer.h"
#include "gui/renderers/spot_renderer.h"
#include "pixel_fixture.h"

namespace {

using namespace ravel::gloam;
using fixture::Vector2f;
using Point = ravel::wren::BasicSpot::Point;

// The 8 x 8 frames split into num_rows 2 give cels 4 high. The presentation's (2.5, 1.0) is
// subtracted from the scene position: y = 20 - 1 = 19. x follows plane 0's offset after the
// scroll, truncated to an int.
TEST(AnimationRendererTest, plays_once_at_the_scene_position_and_follows_the_plane)
{
    fixture::Host host;
    auto frames = pixels::filled(8, 8, 0xffffffffu);
    const auto presentation = host.add_presentation("splash.png", frames, Vector2f(2.5f, 1.0f));
    presentation->num_rows = 2;
    const logic::ObjDrawingParams params(0, 0, Vector2f(10.0f, 20.0f), 4, true);
    gui::AnimationRenderer renderer(host, "splash.png", params, 1.0f);
    EXPECT_EQ(renderer.plane(), 0);
    EXPECT_EQ(renderer.order(), 4);
    EXPECT_EQ(frames->GetCelHeight(), 4) << "the picture's rows come from the presentation";
    EXPECT_TRUE(renderer.visible_when_paused());

    renderer.update(0.5f);
    EXPECT_FALSE(renderer.finished());
    host.game().scroll_planes(-3.0f);
    renderer.update(0.25f);
    const Point expected(static_cast<int>(10.0f + host.game().planes().at(0)->offset.x - 2.5f), 19);
    EXPECT_EQ(renderer.spot().position(), expected);
    // Updates add up to 1.05 here. The animation is not finished at 0.5 but is after the third
    // update.
    renderer.update(0.3f);
    EXPECT_TRUE(renderer.finished()) << "played once";

    gui::AnimationRenderer missing(host, "none.png", params, 1.0f);
    EXPECT_TRUE(missing.finished()) << "nothing to play";
}

// The 40 x 2 picture with mCelColumns 10 gives the spot renderers ten cels of 4 x 2.
struct SpotRendererTest : ::testing::Test {
    fixture::Host host;
    // Ten cels of 4 x 2 in a row.
    boost::shared_ptr<Wren::MemoryImage> stars = [] {
        auto image = pixels::filled(40, 2, 0xffffffffu);
        image->mCelColumns = 10;
        return image;
    }();
};

TEST_F(SpotRendererTest, lives_its_life_less_the_start_time_and_starts_its_animation_that_far_in)
{
    // With a start time of 0.3 and a life of 1.0, the particle lives 0.7. It is not finished after
    // 0.69 but is after 0.71. The position (8, 9) is (10 - 4/2, 10 - 2/2).
    gui::SpotRenderer spot(host, stars.get(), {Vector2f(10, 10), 0.0f, Vector2f(), Vector2f()}, {0.3f, 1.0f, 1.0f},
                           false, 5000, false, true);
    EXPECT_EQ(spot.plane(), -1);
    EXPECT_EQ(spot.order(), 5000);
    EXPECT_EQ(spot.spot().current_frame(), 3);
    EXPECT_EQ(spot.spot().position(), Point(8, 9)) << "centred on its position";
    spot.update(0.69f);
    EXPECT_FALSE(spot.finished());
    spot.update(0.02f);
    EXPECT_TRUE(spot.finished());
    EXPECT_FALSE(spot.visible_when_paused());
}

TEST_F(SpotRendererTest, moves_with_the_updated_velocity_and_endless_ones_never_finish)
{
    // After 0.5, the velocity (10, 0) with acceleration (0, 20) becomes (10, 10), giving (15, 15).
    gui::SpotRenderer spot(host, stars.get(), {Vector2f(10, 10), 0.0f, Vector2f(10, 0), Vector2f(0, 20)},
                           {0.0f, 5.0f, 1.0f}, true, 0, true, true);
    spot.update(0.5f);
    EXPECT_EQ(spot.position(), Vector2f(15.0f, 15.0f)) << "velocity (10, 10) after the acceleration, times 0.5";
    spot.move_by(Vector2f(0.5f, -0.5f));
    // (15.5, 14.5) less half the 4 x 2 cel is (13.5, 13.5), truncated to (13, 13).
    EXPECT_EQ(spot.spot().position(), Point(13, 13));
    // Updates of 10000 seconds in all are far past the life of 5, yet this endless particle stays
    // unfinished.
    for (int i = 0; i < 100; ++i)
        spot.update(100.0f);
    EXPECT_FALSE(spot.finished());
}

TEST_F(SpotRendererTest, without_3d_only_always_drawn_particles_are_drawn_yet_all_move_and_expire)
{
    auto screen = pixels::filled(32, 32, 0);
    Wren::Graphics g(screen.get());
    // The last flag is false here, so draw leaves the pixel at (10, 10) untouched. The particle
    // still moves by its velocity and ends after its life of 1.0.
    gui::SpotRenderer hidden(host, stars.get(), {Vector2f(10, 10), 0.0f, Vector2f(0, 10), Vector2f()},
                             {0.0f, 1.0f, 1.0f}, false, 0, false, false);
    hidden.draw(g);
    EXPECT_EQ(pixels::at(*screen, 10, 10), 0u);
    hidden.update(1.0f);
    EXPECT_EQ(hidden.position(), Vector2f(10, 20));
    EXPECT_TRUE(hidden.finished());

    gui::SpotRenderer shown(host, stars.get(), {Vector2f(10, 10), 0.0f, Vector2f(), Vector2f()}, {0.0f, 1.0f, 1.0f},
                            false, 0, false, true);
    shown.draw(g);
    EXPECT_NE(pixels::at(*screen, 10, 10), 0u);
}

} // namespace
