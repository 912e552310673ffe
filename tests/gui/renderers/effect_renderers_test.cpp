// The star effects of taking, opening and hinting an object: where the stars go, how long the
// effects live, what they hold and call, and what the fading object looks like.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "fixture_host.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/renderers/image_contours.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/obj_renderer.h"
#include "gui/renderers/spot_renderer.h"
#include "pixel_fixture.h"
#include "wren/config_file.h"

namespace {

using namespace ravel::gloam;
using fixture::Vector2f;
using Particles = gui::EffectRendererSimple::Particles;

struct StarEffectsTest : ::testing::Test {
    // This marks the configuration as changed before each test, the same call that set_key and
    // TearDown make after writing.
    void SetUp() override { ravel::wren::app_config().changed(); }
    void TearDown() override
    {
        // Each value recorded by set_key is written back, and the change is then announced once.
        for (const auto& [key, value] : changed_keys)
            ravel::wren::app_config().set<float>(key, value);
        ravel::wren::app_config().changed();
    }
    void set_key(const std::string& key, float value)
    {
        // The value held before the write is recorded, with 0 when the key is absent, so TearDown
        // can put it back.
        changed_keys.emplace_back(key, ravel::wren::app_config().get<float>(key, 0.0f));
        ravel::wren::app_config().set<float>(key, value);
        ravel::wren::app_config().changed();
    }
    // Returns the star positions in particle order, read from each particle's spot.
    static std::vector<Vector2f> positions(const gui::EffectRendererSimple& effect)
    {
        std::vector<Vector2f> out;
        for (const auto& p : effect.particles())
            out.push_back(p.spot->position());
        return out;
    }

    fixture::Host host;
    std::vector<std::pair<std::string, float>> changed_keys;
    // Following the fixture's own use of this constructor: plane 0, window 0, position (40, 30),
    // level 0, visible.
    logic::ObjDrawingParams params{0, 0, Vector2f(40, 30), 0, true};
};

// Two opaque squares side by side whose outlines measure 499 and 501: 1000 in all.
boost::shared_ptr<Wren::MemoryImage> two_squares()
{
    // The picture is 256 x 127 and starts transparent. The left square is 126 x 126 (x < 126, y <
    // 126) and the right one 126 x 127 (x from 130). The transparent gap between them makes them
    // trace as two contours.
    std::vector<std::uint32_t> bits(256u * 127u, 0u);
    for (int y = 0; y < 127; ++y)
        for (int x = 0; x < 256; ++x)
            if ((x < 126 && y < 126) || x >= 130)
                bits[static_cast<std::size_t>(y) * 256 + x] = 0xffffffffu;
    return pixels::of(256, 127, bits);
}

TEST_F(StarEffectsTest, AnOutlineOf1000GetsAStarEvery5PixelsFromEachContoursFirstPoint)
{
    const auto image = two_squares();
    const gui::ImageContours contours(*image, 0.0f);
    ASSERT_EQ(contours.contours().size(), 2u);
    // Contours run through pixel centres and do not close, as a 3 x 3 square measures 7. That
    // gives 2·125 + 2·125 − 1 = 499 on the left and 2·125 + 2·126 − 1 = 501 on the right.
    ASSERT_FLOAT_EQ(contours.contour_length(0) + contours.contour_length(1), 1000.0f);

    const Vector2f at(10, 20);
    const auto effect = gui::create_take_obj_effect(host, image, at, params);
    EXPECT_EQ(effect->plane(), -1);
    EXPECT_EQ(effect->order(), 5000);
    EXPECT_FALSE(effect->visible_when_paused());
    const std::vector<Vector2f> stars = positions(*effect);
    // Stars sit at d = 0, 5, and so on: 495 is the last below 499 (100 stars) and 500 the last
    // below 501 (101 stars).
    ASSERT_EQ(stars.size(), 100u + 101u) << "d < 499 and d < 501 in steps of 5";
    EXPECT_EQ(stars[0], at + Vector2f(0, 0));
    EXPECT_EQ(stars[1], at + Vector2f(5, 0)) << "clockwise along the top edge";
    // Index 100 is the first star of the second contour, whose first pixel in row order is (130,
    // 0).
    EXPECT_EQ(stars[100], at + Vector2f(130, 0)) << "the second contour starts at its own first point";
}

TEST_F(StarEffectsTest, ATakeEffectHoldsLevelCompleteUntilBothItsStarsAndItsFadeAreGone)
{
    const auto clear = pixels::filled(8, 8, 0x00ffffffu);
    auto effect = gui::create_take_obj_effect(host, clear, Vector2f(0, 0), params);
    EXPECT_TRUE(effect->particles().empty()) << "no opaque pixel, no star";
    // The second effect is opaque. Each live take effect holds level completion once, so the count
    // reaches 2.
    auto second = gui::create_take_obj_effect(host, pixels::filled(4, 4, 0xffffffffu), Vector2f(0, 0), params);
    EXPECT_EQ(host.level_complete_holds, 2);

    effect->update(0.5f);
    EXPECT_FALSE(effect->finished());
    effect->update(0.5f);
    EXPECT_TRUE(effect->finished()) << "1 s at 255 a second";
    // Destroying an effect gives back its hold, so the count drops by one for each destroyed
    // effect.
    effect.reset();
    EXPECT_EQ(host.level_complete_holds, 1) << "the other take effect still flies";
    second.reset();
    EXPECT_EQ(host.level_complete_holds, 0);
}

TEST_F(StarEffectsTest, TheTakenObjectFadesAsItselfAndFollowsItsScrollingPlane)
{
    const auto red = pixels::filled(6, 6, 0xffff0000u);
    const Vector2f at(12, 14);
    const auto effect = gui::create_take_obj_effect(host, red, at, params);
    effect->update(0.5f);
    // After half a second the alpha is 255 − 0.5 × 255 = 127.5.
    EXPECT_FLOAT_EQ(effect->alpha(), 127.5f);
    auto screen = pixels::filled(40, 40, 0xff000000u);
    Wren::Graphics g(screen.get());
    effect->draw(g);
    // (15, 17) lies (3, 3) inside the 6 x 6 picture placed at (12, 14). Red 255 at alpha 127.5
    // over black gives about 0x7f.
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 15, 17), 0xff7f0000u, 2)) << "red at half alpha, no silhouette";
    // (5, 5) lies outside the picture, so the black background stays.
    EXPECT_EQ(pixels::at(*screen, 5, 5), 0xff000000u);

    const std::vector<Vector2f> before = positions(*effect);
    host.game().scroll_planes(-7.0f);
    // The actual plane offset is read back rather than assumed to be −7.
    const float moved = host.game().planes().at(0)->offset.x;
    // The effect picks up the plane's new offset on its next update.
    effect->update(0.01f);
    EXPECT_FLOAT_EQ(effect->image_position().x, at.x + moved);
    EXPECT_FLOAT_EQ(positions(*effect)[0].x, before[0].x + moved) << "the stars move with it";
}

TEST_F(StarEffectsTest, AnOpenEffectMakes49InsideStarsOn100By50AndFliesItsOutlineUpwards)
{
    const auto image = pixels::filled(100, 50, 0xffffffffu);
    auto effect = gui::create_open_obj_effect(host, image, Vector2f(5, 5), params, {});
    std::size_t inside = 0, outline = 0;
    for (const auto& p : effect->particles())
        (p.start == 0.0f ? inside : outline) += 1;
    EXPECT_EQ(inside, 49u) << "5000 times a float just under 0.01, truncated in double";
    EXPECT_GT(outline, 150u);

    std::vector<Vector2f> before;
    for (const auto& p : effect->particles())
        before.push_back(p.spot->position());
    effect->update(0.02f);
    std::size_t i = 0;
    for (const auto& p : effect->particles()) {
        // Velocity over one 0.02 s step is the displacement divided by the step.
        const Vector2f v = (p.spot->position() - before[i++]) / 0.02f;
        if (p.start == 0.0f) {
            EXPECT_EQ(v, Vector2f()) << "inside stars stay";
            continue;
        }
        // Screen y grows downwards, so a non-positive y velocity means upwards or level. The 1e-3
        // and 1e-2 margins absorb float error.
        EXPECT_LE(v.y, 1e-3f) << "upwards or level";
        EXPECT_GE(v.length(), 30.0f - 1e-2f);
        EXPECT_LE(v.length(), 70.0f + 1e-2f);
    }
}

TEST_F(StarEffectsTest, OutlineStarsAppearFromBothEndsOfTheContour)
{
    // Outline stars spread their starts over 2 s, and an inside rate of 0 leaves only outline
    // stars.
    set_key("effect_open_obj/@stars_contour_time_creation", 2.0f);
    set_key("effect_open_obj/@stars_inside_rate", 0.0f);
    const auto image = pixels::filled(10, 10, 0xffffffffu); // one contour of length 35
    const auto effect = gui::create_open_obj_effect(host, image, Vector2f(), params, {});
    std::vector<float> starts;
    for (const auto& p : effect->particles())
        starts.push_back(p.start);
    ASSERT_FALSE(starts.empty());
    // The first outline star starts at 0.01 s.
    EXPECT_FLOAT_EQ(starts.front(), 0.01f);
    const float top = *std::max_element(starts.begin(), starts.end());
    // Half of the 35-long contour is 17.5, so one unit of distance from the nearer end is worth 2
    // / 17.5 s, which is the tolerance used.
    EXPECT_NEAR(top, 2.01f, 2.0f / 17.5f) << "the middle of the outline comes last";
    EXPECT_LT(starts.back(), 0.2f) << "and the far end early again";
}

TEST_F(StarEffectsTest, TheOpenCompletionRunsExactlyOnceAfterTheLastStar)
{
    int done = 0;
    auto effect =
        gui::create_open_obj_effect(host, pixels::filled(10, 10, 0xffffffffu), Vector2f(), params, [&] { ++done; });
    int frames = 0;
    // The 1000-frame cap stops the loop if the effect never finishes. 90 frames of 0.01 s make 0.9
    // s.
    while (!effect->finished() && frames < 1000) {
        effect->update(0.01f);
        ++frames;
    }
    EXPECT_TRUE(effect->finished());
    EXPECT_GE(frames, 90) << "the stars live about a second";
    EXPECT_EQ(done, 0) << "the desktop drops the effect in its next frame";
    // The completion runs when the effect is destroyed, not when it finishes.
    effect.reset();
    EXPECT_EQ(done, 1);

    // Dropped early (the desktop goes first): still exactly once.
    auto early =
        gui::create_open_obj_effect(host, pixels::filled(10, 10, 0xffffffffu), Vector2f(), params, [&] { ++done; });
    early.reset();
    EXPECT_EQ(done, 2);
}

TEST_F(StarEffectsTest, TipStarsFlyOutwardsFromTheObjectAndStopWithItsRenderer)
{
    const auto obj = host.add_static_object("ring", pixels::filled(8, 8, 0xffffffffu), Vector2f(20, 20));
    auto renderer = std::make_shared<gui::ObjRenderer>(host, obj);
    auto screen = pixels::filled(64, 64, 0);
    Wren::Graphics g(screen.get());
    // One update and one draw give the drawer a current image and a drawn position to hand to the
    // tip.
    renderer->update(0.0f);
    renderer->draw(g);
    ASSERT_TRUE(renderer->drawer().current_image());
    const Vector2f P = renderer->drawer().drawn_position();
    const auto tip =
        gui::create_tip_effect(host, renderer->drawer().current_image(), obj->params.presentation, renderer);
    ASSERT_FALSE(tip->particles().empty());
    const Vector2f first = tip->particles().front().spot->position();
    EXPECT_EQ(first, P) << "the first outline point, the picture's corner";
    // 99 steps of 0.01 s make 0.99 s in all.
    for (int i = 0; i < 99; ++i)
        tip->update(0.01f);
    // 1.75 times the corner's offset from the centre (4, 4): (-3, -3) from the centre.
    const Vector2f end = tip->particles().front().spot->position();
    // P + (4, 4) is the centre, and subtracting 7 = 1.75 × 4 on each axis gives the expected end.
    EXPECT_NEAR(end.x, P.x + 4.0f - 7.0f, 0.05f);
    EXPECT_NEAR(end.y, P.y + 4.0f - 7.0f, 0.05f);

    // The tip holds the renderer only weakly, so once the renderer is gone the tip reports
    // finished.
    renderer.reset();
    EXPECT_TRUE(tip->finished()) << "its object renderer is gone";
    // With no renderer from the start, no stars are made and the tip is finished at once.
    const auto orphan = gui::create_tip_effect(host, pixels::filled(8, 8, 0xffffffffu), obj->params.presentation,
                                               std::weak_ptr<gui::ObjRenderer>());
    EXPECT_TRUE(orphan->particles().empty());
    EXPECT_TRUE(orphan->finished());
}

// A star turned a quarter is drawn turned whether or not the display runs with 3-D acceleration.
TEST_F(StarEffectsTest, ATurnedStarIsDrawnTurnedWithAndWithout3d)
{
    auto bar = pixels::filled(9, 3, 0xffffffffu); // a bar lying flat
    Wren::WrenAppBase app;
    Wren::InitTriangleSpanTable(); // the game's start-up fills the software rasteriser's table
    // The same draw runs first in software, then with a display whose mUse3D is set.
    for (bool accelerated : {false, true}) {
        if (accelerated) {
            app.mDisplay = std::make_unique<Wren::DDInterface>(&app);
            app.mDisplay->mUse3D = true;
        }
        gui::SpotRenderer star(host, bar.get(), {Vector2f(16, 16), 1.5707964f, Vector2f(), Vector2f()},
                               {0.0f, 1.0f, 1.0f}, false, 0, false, true);
        auto screen = pixels::filled(32, 32, 0);
        Wren::Graphics g(screen.get());
        star.draw(g);
        // (16, 13) is 3 above the centre, so it is inside the 9-long bar when it stands and
        // outside it when it lies flat (3 tall). (12, 16), 4 to the left, is the reverse.
        EXPECT_NE(pixels::at(*screen, 16, 13) >> 24, 0u) << accelerated << ": standing up";
        EXPECT_EQ(pixels::at(*screen, 12, 16) >> 24, 0u) << accelerated << ": no longer lying";
    }
    // This drops the display created in the accelerated round.
    app.mDisplay.reset();
}

} // namespace
