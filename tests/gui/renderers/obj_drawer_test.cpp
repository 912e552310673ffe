// The object drawer: cache reuse and rebuilds, reduction, the exact-size shortcut, mapping onto
// a rotated quad, refreshes, drawing, and the hit-test answers of the last draw.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture_host.h"
#include "framework/graphics/graphics.h"
#include "gui/renderers/obj_drawer.h"
#include "pixel_fixture.h"
#include "wren/config_file.h"

namespace {

using namespace ravel::gloam;
using fixture::quad;
using fixture::Vector2f;
using gui::ObjDrawer;

struct ObjDrawerTest : ::testing::Test {
    fixture::Host host;
    // The drawer reads pictures and the catalogue through host. Since host is declared first, it
    // is constructed before the drawer.
    ObjDrawer drawer{host};
    // The 64 x 64 screen starts transparent, so pixels never drawn read back as 0.
    boost::shared_ptr<Wren::MemoryImage> screen = pixels::filled(64, 64, 0);
    Wren::Graphics g{screen.get()};
};

TEST_F(ObjDrawerTest, equal_transforms_build_once_and_a_hue_change_rebuilds)
{
    host.add_presentation("box.png", pixels::filled(8, 8, 0xffff0000u));
    // The first request loads the picture once through the host and builds generation 1.
    const auto first = drawer.presentation_cache("box.png", quad(8, 8));
    ASSERT_TRUE(first);
    // An equal transform returns the same cache without rebuilding or reloading.
    EXPECT_EQ(drawer.presentation_cache("box.png", quad(8, 8)), first);
    EXPECT_EQ(first->generation, 1u);
    EXPECT_EQ(host.loads["box.png"], 1);

    auto hue = quad(8, 8);
    hue.colors_shift = 1.0f;
    // A different colour adjustment rebuilds the same cache object in place and bumps its
    // generation instead of adding a second cache.
    EXPECT_EQ(drawer.presentation_cache("box.png", hue), first) << "one cache per presentation";
    EXPECT_EQ(first->generation, 2u);
    // Hue 1 on pure red gives 0x007f7f, as in the colour pass test.
    EXPECT_EQ(pixels::at(*first->drawn, 3, 3), 0xff007f7fu);
}

TEST_F(ObjDrawerTest, a_quad_of_the_pictures_own_size_draws_the_composed_picture_at_the_junction)
{
    auto source = pixels::filled(6, 4, 0xff00ff00u);
    host.add_presentation("leaf.png", source, Vector2f(2, 1));
    const auto cache = drawer.presentation_cache("leaf.png", quad(6, 4, Vector2f(2, 1)));
    // The quad is the picture's own 6 x 4 size, so no mapping is done. The drawn picture is the
    // composed one, and the offset is the junction (2, 1).
    EXPECT_EQ(cache->drawn, cache->composed);
    EXPECT_EQ(cache->offset, Vector2f(2, 1));
    EXPECT_NE(cache->composed, source) << "the catalogue's picture is never adjusted in place";

    drawer.draw(g, "leaf.png", Vector2f(10.5f, 20.0f), quad(6, 4, Vector2f(2, 1)), false);
    // The drawn position is the object position minus the junction: (10.5 − 2, 20 − 1).
    EXPECT_EQ(drawer.drawn_position(), Vector2f(8.5f, 19.0f));
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 8, 19), 0xff00ff00u)) << "drawn at the truncated corner without 3-D";
    // After truncation the 6 x 4 picture covers x 8..13 and y 19..22. So (13, 22) is its last
    // pixel, and (14, 22) and (7, 19) lie just outside.
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 13, 22), 0xff00ff00u));
    EXPECT_EQ(pixels::at(*screen, 14, 22), 0u);
    EXPECT_EQ(pixels::at(*screen, 7, 19), 0u);
}

TEST_F(ObjDrawerTest, a_quad_at_half_size_is_built_from_a_reduced_picture)
{
    host.add_presentation("big.png", pixels::filled(20, 10, 0xff0000ffu));
    const auto cache = drawer.presentation_cache("big.png", quad(10, 5));
    // Mapping 20 x 10 onto a 10 x 5 quad is a ratio of 0.5, so the composed picture is reduced to
    // 10 x 5.
    EXPECT_EQ(cache->composed->GetWidth(), 10);
    EXPECT_EQ(cache->composed->GetHeight(), 5);
    EXPECT_EQ(cache->width, 20.0f) << "points stay in source pixels";
    EXPECT_TRUE(pixels::near(pixels::at(*cache->drawn, 4, 2), 0xff0000ffu));
    // 7 x 3 from 20 x 10: ratio 0.35, each side x ratio + 0.5 truncated.
    const auto smaller = drawer.presentation_cache("big.png", quad(7, 3));
    EXPECT_EQ(smaller->composed->GetWidth(), 7);
    // The height uses the width's ratio: 10 × 0.35 + 0.5 = 4, one more than the quad's 3.
    EXPECT_EQ(smaller->composed->GetHeight(), 4);
}

TEST_F(ObjDrawerTest, a_refresh_rebuilds_once_from_the_full_size_source)
{
    // Left half red, right half blue; the quad is drawn at half size, so the composed picture is
    // reduced.
    auto source = pixels::filled(20, 10, 0xffff0000u);
    const auto presentation = host.add_presentation("mask.png", source);
    // The quad is half size, so the cache holds a reduced picture 10 pixels wide.
    const auto cache = drawer.presentation_cache("mask.png", quad(10, 5));
    ASSERT_EQ(cache->composed->GetWidth(), 10);

    // The editor paints the right half blue and marks it for refresh.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            source->GetBits()[y * 20 + x] = 0xff0000ffu;
    // Rect{10, 0, 20, 10} reads as left, top, right, bottom, covering the painted right half.
    presentation->dirty_rect = ravel::math::Rect{10, 0, 20, 10};
    // The pending dirty rectangle forces a rebuild, which clears it.
    drawer.presentation_cache("mask.png", quad(10, 5));
    EXPECT_TRUE(presentation->dirty_rect.empty());
    EXPECT_EQ(cache->generation, 2u);
    EXPECT_TRUE(pixels::near(pixels::at(*cache->composed, 1, 2), 0xffff0000u)) << "left stays red";
    // At ratio 0.5, composed x 8 reads source x 16, inside the blue half, while x 1 reads source x
    // 2, still red.
    EXPECT_TRUE(pixels::near(pixels::at(*cache->composed, 8, 2), 0xff0000ffu))
        << "right is the painted blue, read at full scale";
    drawer.presentation_cache("mask.png", quad(10, 5));
    EXPECT_EQ(cache->generation, 2u) << "an empty refresh rectangle reuses the cache";
}

TEST_F(ObjDrawerTest, unknown_presentations_draw_nothing_and_keep_the_drawn_flag)
{
    host.add_presentation("a.png", pixels::filled(4, 4, 0xffffffffu));
    // No presentation has that name, so there is no cache.
    EXPECT_FALSE(drawer.presentation_cache("nothing.png", quad(4, 4)));
    drawer.draw(g, "nothing.png", Vector2f(5, 5), quad(4, 4), false);
    EXPECT_FALSE(drawer.is_valid());
    EXPECT_EQ(pixels::at(*screen, 5, 5), 0u);

    drawer.draw(g, "a.png", Vector2f(5, 5), quad(4, 4), false);
    EXPECT_TRUE(drawer.is_valid());
    drawer.draw(g, "nothing.png", Vector2f(5, 5), quad(4, 4), false);
    // A failed draw leaves the previous cache current instead of clearing it; only reset clears
    // it.
    EXPECT_TRUE(drawer.is_valid()) << "the last cache drawn stays current";
    drawer.reset();
    EXPECT_FALSE(drawer.is_valid());
    EXPECT_FALSE(drawer.current_image());
}

TEST_F(ObjDrawerTest, a_rotated_quad_maps_the_picture_and_keeps_the_junction_on_the_position)
{
    // A 21 x 21 opaque square turned by 45 degrees about its centre (the junction).
    host.add_presentation("square.png", pixels::filled(21, 21, 0xffffffffu), Vector2f(10.5f, 10.5f));
    auto t = quad(21, 21, Vector2f(10.5f, 10.5f));
    // set_angle turns the quad about the junction, and the test requires it to succeed.
    ASSERT_TRUE(t.set_angle(static_cast<float>(M_PI / 4)));
    const auto cache = drawer.presentation_cache("square.png", t);
    ASSERT_TRUE(cache && cache->drawn);
    const int w = cache->drawn->GetWidth(), h = cache->drawn->GetHeight();
    // The junction is the square's centre, so after the turn it lands near the middle of a
    // bounding picture about 21√2 ≈ 30 pixels a side.
    EXPECT_NEAR(cache->offset.x, w / 2.0f, 1.0f);
    EXPECT_NEAR(cache->offset.y, h / 2.0f, 1.0f);
    EXPECT_EQ(pixels::at(*cache->drawn, w / 2, h / 2), 0xffffffffu);
    EXPECT_EQ(pixels::at(*cache->drawn, 1, 1) >> 24, 0u) << "the corners of the box are outside the diamond";
    // Opaque area is the square's area, up to the rounding at the edges.
    double alpha = 0;
    for (int i = 0; i < w * h; ++i)
        alpha += (cache->drawn->GetBits()[i] >> 24) / 255.0;
    // Summed alpha divided by 255 measures the opaque area. That is 441 for the square, with 21
    // allowed for edge rounding.
    EXPECT_NEAR(alpha, 21.0 * 21.0, 21.0);
}

TEST_F(ObjDrawerTest, the_outline_is_drawn_additively_around_the_object_and_the_draw_mode_restored)
{
    // The outline colour comes from configuration and is set back to 0; 0; 0 at the end of the
    // test.
    ravel::wren::app_config().set<std::string>("game/@contour_color", "200; 0; 0");
    ravel::wren::app_config().changed();
    host.add_presentation("ring.png", pixels::filled(6, 6, 0xff0000ffu));
    drawer.draw(g, "ring.png", Vector2f(20, 20), quad(6, 6), true);
    ASSERT_TRUE(drawer.current_cache()->contour);
    // (18, 22) lies 2 pixels left of the picture at x 20..25. Its red channel, bits 16..23, must
    // be lit by the outline.
    EXPECT_GT(pixels::channel(pixels::at(*screen, 18, 22), 16), 0) << "red halo left of the picture";
    EXPECT_GE(pixels::channel(pixels::at(*screen, 22, 22), 0), 254) << "the picture itself stays blue";
    // Drawing the outline must leave the graphics in normal draw mode.
    EXPECT_EQ(g.GetDrawMode(), Wren::DRAWMODE_NORMAL);
    ravel::wren::app_config().set<std::string>("game/@contour_color", "0; 0; 0");
    ravel::wren::app_config().changed();
}

TEST_F(ObjDrawerTest, shadows_are_drawn_from_the_catalogue_and_redone_for_another_transform)
{
    host.add_shadow("blob", pixels::filled(4, 4, 0xff404040u));
    // An unknown shadow name draws nothing and returns 0, while a drawn shadow returns 1.
    EXPECT_EQ(drawer.draw_shadow(g, "none", Vector2f(5, 5), quad(4, 4)), 0);
    EXPECT_EQ(drawer.draw_shadow(g, "blob", Vector2f(5, 5), quad(4, 4)), 1);
    EXPECT_TRUE(pixels::near(pixels::at(*screen, 6, 6), 0xff404040u));
    auto faint = quad(4, 4);
    faint.alpha = -0.5f;
    EXPECT_EQ(drawer.draw_shadow(g, "blob", Vector2f(30, 30), faint), 1);
    // Alpha −0.5 halves 255 to about 128 at (31, 31), which lies inside the shadow drawn at (30,
    // 30).
    EXPECT_NEAR(pixels::channel(pixels::at(*screen, 31, 31), 24), 128, 2) << "the new transform's alpha";
    EXPECT_EQ(drawer.draw_shadow(g, "none", Vector2f(5, 5), quad(4, 4)), 0) << "the shadow is dropped";
}

TEST_F(ObjDrawerTest, hit_tests_answer_from_the_last_draw)
{
    // Alpha 10 at (1, 0), 11 at (2, 0), transparent border row and column.
    std::vector<std::uint32_t> bits(5 * 4, 0u);
    // 0x0a is alpha 10 and 0x0b is alpha 11.
    bits[1] = 0x0affffffu;
    bits[2] = 0x0bffffffu;
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 4; ++x)
            bits[y * 5 + x] = 0xff000000u;
    host.add_presentation("pic.png", pixels::of(5, 4, bits));
    // Before any draw there is nothing to hit and the rectangle is empty.
    EXPECT_FALSE(drawer.contains(Vector2f(12, 20)));
    EXPECT_EQ(drawer.rect(), logic::RectF{});

    drawer.draw(g, "pic.png", Vector2f(10, 20), quad(5, 4), false);
    // (11.5, 20.5) − (10, 20) = (1.5, 0.5) falls in pixel (1, 0) with alpha 10. One step right is
    // pixel (2, 0) with alpha 11, so 11 is the first solid value.
    EXPECT_FALSE(drawer.contains(Vector2f(11.5f, 20.5f))) << "alpha 10 is not solid";
    EXPECT_TRUE(drawer.contains(Vector2f(12.5f, 20.5f))) << "alpha 11 is";
    // x 9.5 lies left of the picture, and x 15.0 maps to column 5, past the last column, 4.
    EXPECT_FALSE(drawer.contains(Vector2f(9.5f, 21.5f)));
    EXPECT_FALSE(drawer.contains(Vector2f(15.0f, 21.5f)));
    // rect spans the whole 5 x 4 quad from (10, 20). visible_rect shrinks to pixels with any
    // alpha, columns 1..3 and rows 0..2, which gives x 11..14 and y 20..23.
    EXPECT_EQ(drawer.rect(), (logic::RectF{10, 20, 15, 24}));
    EXPECT_EQ(drawer.visible_rect(), (logic::RectF{11, 20, 14, 23}));
    // The expected result is image point (2, 3) plus the drawn position (10, 20).
    const Vector2f mapped = drawer.image_to_screen(Vector2f(2, 3));
    EXPECT_NEAR(mapped.x, 12.0f, 0.05f);
    EXPECT_NEAR(mapped.y, 23.0f, 0.05f);
}

} // namespace
