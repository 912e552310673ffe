// The foul ghosts: the small ghost's growth and pauses, the big ghost's hits, speed boost, play
// time and drawing, and how the desktop hands it clicks and the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gui/support/desktop_fixture.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "gui/view/ghost.h"
#include "gui/renderers/ghost_renderer.h"
#include "gui/renderers/pixel_fixture.h"
#include "gui/support/view_fixture.h"
#include "wren/events.h"

namespace {

using namespace desktop_test;
using gui::Ghost;
using gui::GhostRenderer;
using V = ravel::math::Vector2f;
using P = ravel::math::Point2i;
using Strings = std::vector<std::string>;

class GhostTest : public ::testing::Test, public DesktopFixture {
protected:
    GhostTest()
    {
        // A 40 x 40 ghost, opaque but for a faint top-left corner pixel (alpha 99) and one at 100.
        big = pixels::filled(40, 40, 0xffffffffu);
        // Bits 0 and 1 are row 0, columns 0 and 1 of the picture. The hit test reads them at the
        // ghost's top-left pixel and the one to its right.
        big->GetBits()[0] = 0x63ffffffu;
        big->GetBits()[1] = 0x64ffffffu;
        pictures_by_path.by_path["data/gui/images/ghost_big"] = big;
        // The big picture is registered by path before the desktop is made and prepared.
        auto& d = make_desktop(gui::LevelInfo(level_path("by_title")));
        d.prepare_game();
    }

    // Starts a ghost with a size x size opaque picture at scale 1 on the path (0,0), (100,0),
    // (100,100). At size 40 it matches the 40-pixel big picture, so its renderer does not grow it.
    // At size 20 the renderer starts at scale 20 / 40 = 0.5.
    std::shared_ptr<Ghost> small_ghost(int size)
    {
        auto ghost = std::make_shared<Ghost>(*desktop, 0.8f);
        ghost->start(pixels::filled(size, size, 0xffffffffu), 1.0f, V(0, 0), V(100, 0), V(100, 100));
        return ghost;
    }
    // Truncates the ghost's float position to whole pixels. That point lies on an opaque pixel, so
    // a click there counts as a hit.
    static P centre(const GhostRenderer& r)
    {
        return P(static_cast<int>(r.ghost().position().x), static_cast<int>(r.ghost().position().y));
    }

    view_test::PathPictures pictures_by_path;
    // take() returns the sounds heard since the last take, which is why a take right after another
    // is expected to be empty.
    view_test::HeardSounds sounds;
    boost::shared_ptr<Wren::MemoryImage> big;
};

TEST_F(GhostTest, TenHitsAtTheDefaultDamageKillAndTheGhostFadesOut)
{
    auto renderer = std::make_shared<GhostRenderer>(*desktop, small_ghost(40));
    // A new renderer already turns play input off, before any click.
    EXPECT_EQ(renderer->plane(), -20000);
    EXPECT_FALSE(desktop->is_play_input_enabled());
    ASSERT_TRUE(renderer->is_active()) << "same size: no growing";

    // A click far off the ghost plays the miss sound but costs no life.
    renderer->on_click(P(2000, 2000));
    EXPECT_EQ(sounds.take(), Strings{"ghost_miss"});
    EXPECT_EQ(renderer->life(), 1.0f);

    for (int hit = 1; hit <= 10; ++hit)
        renderer->on_click(centre(*renderer));
    Strings expected(9, "ghost_damage");
    expected.push_back("ghost_kill");
    EXPECT_EQ(sounds.take(), expected);
    EXPECT_EQ(renderer->life(), 0.0f) << "1 - 10 x 0.1001 in floats is just below 0";
    EXPECT_FALSE(renderer->is_active());
    renderer->on_click(centre(*renderer));
    EXPECT_TRUE(sounds.take().empty()) << "a dying ghost hears nothing";

    // The fade lasts 1 s in all, so 0.5 s leaves 255 x 0.5 = 127.5 of alpha.
    renderer->update(0.5f);
    EXPECT_NEAR(renderer->ghost().alpha(), 127.5f, 0.01f);
    EXPECT_FALSE(renderer->finished());
    renderer->update(0.5f);
    EXPECT_TRUE(renderer->finished());
    // Dropping the last owner destroys the renderer, and only then does play input come back.
    renderer.reset();
    EXPECT_TRUE(desktop->is_play_input_enabled()) << "play input returns with the ghost gone";
}

TEST_F(GhostTest, AClickWhileGrowingIsSilentAndFullSizeIsAnnouncedOnce)
{
    int full_size = 0;
    // Counts every game action sent with id 11, so that a second announcement would show.
    session().game_actions().connect(11, [&](const logic::GameAction&) { ++full_size; });
    auto small = small_ghost(20);
    const V where = small->position();
    GhostRenderer renderer(*desktop, small);
    EXPECT_FLOAT_EQ(renderer.ghost().scale(), 0.5f) << "keeps the small ghost's apparent size";
    EXPECT_EQ(renderer.ghost().position(), where) << "grows where it stood";
    renderer.on_click(centre(renderer));
    EXPECT_TRUE(sounds.take().empty());
    EXPECT_EQ(renderer.life(), 1.0f);

    // 100 steps of 10 ms give 1 s, enough to grow from scale 0.5 to 1. The extra step below checks
    // that reaching full size is announced only once.
    for (int i = 0; i < 100; ++i)
        renderer.update(0.01f);
    EXPECT_EQ(renderer.ghost().scale(), 1.0f);
    EXPECT_EQ(full_size, 1);
    renderer.update(0.01f);
    EXPECT_EQ(full_size, 1);
    EXPECT_TRUE(renderer.is_active());
}

TEST_F(GhostTest, AHitBoostsTheSpeedFactorForOneSecondAtTheTop)
{
    GhostRenderer renderer(*desktop, small_ghost(40));
    renderer.on_click(centre(renderer));
    struct Sample {
        float at;
        float factor;
    };
    // Steps of 10 ms from the hit: up in 0.5 s, 1 s at the top, down in 0.5 s.
    const Sample samples[] = {{0.25f, 1.5f}, {0.5f, 2.0f}, {1.0f, 2.0f}, {1.5f, 2.0f}, {1.75f, 1.5f}, {2.0f, 1.0f}};
    int step = 0;
    for (const Sample& s : samples) {
        // Advances in whole 10 ms steps until the sample's time is reached. The 1e-4 margin lets
        // 25 x 0.01, which is not exactly 0.25 in floats, count as having reached 0.25.
        while (static_cast<float>(step) * 0.01f < s.at - 1e-4f) {
            renderer.update(0.01f);
            ++step;
        }
        EXPECT_NEAR(renderer.speed_factor(), s.factor, 0.021f) << "at " << s.at;
    }
    // Three steps past 2 s let the factor settle exactly at 1.
    for (int i = 0; i < 3; ++i)
        renderer.update(0.01f);
    EXPECT_EQ(renderer.speed_factor(), 1.0f);

    // A second hit during the climb adds another second at the top.
    renderer.on_click(centre(renderer));
    for (int i = 0; i < 25; ++i)
        renderer.update(0.01f);
    // The second hit comes 0.25 s into the climb. On its own, the first hit would start falling at
    // 1.5 s. The extra second keeps the factor at the top past the 2.25 s reached below.
    renderer.on_click(centre(renderer));
    for (int i = 0; i < 200; ++i)
        renderer.update(0.01f);
    EXPECT_EQ(renderer.speed_factor(), 2.0f) << "2.25 s after the first hit: still on top";
    EXPECT_NEAR(renderer.boost_time(), 0.25f, 0.02f);
}

TEST_F(GhostTest, TheHitTestReadsTheAlphaThresholdAndPlayTimeRunsFaster)
{
    GhostRenderer renderer(*desktop, small_ghost(40));
    const P c = centre(renderer);
    // The 40-pixel picture is centred on the ghost, so centre minus 20 is its pixel (0, 0), and x
    // + 40 is one column past its right edge.
    const P top_left(c.x - 20, c.y - 20);
    EXPECT_FALSE(renderer.is_over(top_left)) << "alpha 99";
    EXPECT_TRUE(renderer.is_over(P(top_left.x + 1, top_left.y))) << "alpha 100";
    EXPECT_FALSE(renderer.is_over(P(top_left.x - 1, top_left.y)));
    EXPECT_FALSE(renderer.is_over(P(top_left.x + 40, top_left.y)));

    // Read just before the update, so the difference below covers only that 0.5 s.
    const float before = player().summaries[0].play_time;
    renderer.update(0.5f);
    EXPECT_FLOAT_EQ(player().summaries[0].play_time - before, 1.0f) << "(3 - 1) x 0.5 on top of the normal growth";
}

TEST(GhostFit, AGhostInsideTheAreaIsKeptAndOneAsWideIsHalved)
{
    const auto image = pixels::filled(40, 30, 0xffffffffu);
    // A picture smaller than the area on both sides comes back as the same pointer. A width equal
    // to the area's 40 is not inside it, so it is scaled by half to 20 x 15, keeping the 4:3
    // shape.
    EXPECT_EQ(gui::fit_image(image, ravel::math::Rect{0, 0, 41, 31}), image);
    const auto fitted = gui::fit_image(image, ravel::math::Rect{0, 0, 40, 600});
    ASSERT_NE(fitted, image);
    EXPECT_EQ(fitted->GetWidth(), 20);
    EXPECT_EQ(fitted->GetHeight(), 15);
}

TEST_F(GhostTest, ASmallGhostPausesBetweenPathsUnlessItsSpeedFactorIsSet)
{
    auto ghost = small_ghost(10);
    ghost->set_motion(1000.0f, 0.5f, 0.5f, 2);
    bool paused = false;
    // Stops at the first pause within 1 s of updates.
    for (int i = 0; i < 100 && !paused; ++i) {
        ghost->update(0.01f);
        paused = ghost->pausing();
    }
    EXPECT_TRUE(paused);
    ghost->set_speed_factor(1.0f);
    EXPECT_FALSE(ghost->pausing());
    // Worked example: the base speed is 1000, and a factor of 1 doubles it to 2000. Setting the
    // factor back to 0 returns it to 1000.
    EXPECT_EQ(ghost->speed(), 2000.0f);
    for (int i = 0; i < 100; ++i) {
        ghost->update(0.01f);
        ASSERT_FALSE(ghost->pausing()) << "a pause range of 0 to 0 starts the next path at once";
    }
    ghost->set_speed_factor(0.0f);
    EXPECT_EQ(ghost->speed(), 1000.0f);
}

// Both answers of is_3d_accelerated draw the waves and the fade through the destination's float blit.
TEST_F(GhostTest, TheWaveAndTheFadeAreDrawnWithAndWithout3d)
{
    // Runs once with the default display and once with a 3D-enabled display installed on the app.
    for (bool accelerated : {false, true}) {
        if (accelerated) {
            app.mDisplay = std::make_unique<Wren::DDInterface>(&app);
            app.mDisplay->mUse3D = true;
        }
        auto ghost = std::make_shared<Ghost>(*desktop, 1.0f);
        ghost->start(pixels::filled(10, 10, 0xffffffffu), 1.0f, V(0, 0), V(60, 0), V(60, 60));
        // A 10 x 10 picture centred at (30, 30) covers columns and rows 25 to 34.
        ghost->set_position(V(30, 30));
        Ghost::Wave wave;
        wave.segment_height = 5;
        wave.amplitude_max = 4.0f;
        wave.stretching = 0.31415927f; // rows 0 and 5: sin(0) = 0, sin(pi / 2) = 1
        ghost->set_wave(true, wave);
        auto screen = pixels::filled(60, 60, 0xff000000u);
        Wren::Graphics g(screen.get());
        ghost->draw(g);
        const auto white = [&](int x, int y) { return pixels::near(pixels::at(*screen, x, y), 0xffffffffu, 3); };
        const auto black = [&](int x, int y) { return pixels::near(pixels::at(*screen, x, y), 0xff000000u, 3); };
        // The float blit samples between pixels: the picture's outer columns (25 and 34) stay out.
        EXPECT_TRUE(white(26, 26) && white(33, 26)) << accelerated << ": first band in place";
        EXPECT_TRUE(black(24, 26) && black(35, 26));
        // Rows 5 to 9 are drawn at y 30 to 34 with an offset of 4 x sin(pi / 2) = 4. That moves
        // their white span 4 columns right, so 26 and 29 turn black and 30 to 37 are white.
        EXPECT_TRUE(black(26, 32) && black(29, 32)) << accelerated << ": second band 4 to the right";
        EXPECT_TRUE(white(30, 32) && white(37, 32));

        ghost->set_wave(false);
        ghost->kill();
        ghost->update(0.5f);
        auto faded = pixels::filled(60, 60, 0xff000000u);
        Wren::Graphics fg(faded.get());
        ghost->draw(fg);
        // Half of the alpha of white over black gives about 0x7f in each channel.
        EXPECT_TRUE(pixels::near(pixels::at(*faded, 30, 30), 0xff7f7f7fu, 2))
            << accelerated << ": half faded, not a hard cut";
    }
    // Removes the 3D display installed by the loop, so it does not stay on the app after this
    // test.
    app.mDisplay.reset();
}

TEST_F(GhostTest, TheDesktopHandsClicksToItsGhostsAndNotToTheGame)
{
    auto renderer = std::make_shared<GhostRenderer>(*desktop, small_ghost(40));
    desktop->add_renderer(renderer);
    EXPECT_TRUE(desktop->has_ghost());
    const P c = centre(*renderer);
    mouse_at(c.x, c.y);
    ravel::wren::Input input;
    ravel::wren::SelectPressEvent press(&input);
    // The game's error is recorded before the press so that any change from the press would show.
    const float error = desktop->game().error();
    desktop->process_event(press);
    EXPECT_EQ(sounds.take(), Strings{"ghost_damage"});
    // The press reached the ghost as a hit, with the cursor at its centre.
    EXPECT_EQ(desktop->game().error(), error) << "the click did not reach the game";
    EXPECT_LT(renderer->life(), 1.0f);
}

} // namespace
