// Area-sampled textured triangles: coverage adds up across shared edges, reduction averages the
// texels, transparent texels and partial coverage do not darken, clipping to the texture, drawing
// from several threads at once, and what is kept from a picture's old pixels going with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "framework/graphics/graphics.h"
#include "gui/renderers/area_triangles.h"
#include "pixel_fixture.h"

namespace {

using namespace ravel::gloam::gui;

// The quad (x0, y0)-(x1, y1) with the whole texture, as the two triangles the drawer makes.
void draw_quad(Wren::MemoryImage& dest, Wren::MemoryImage& texture, float x0, float y0, float x1, float y1)
{
    const TexVertex c0{x0, y0, 0, 0}, c1{x1, y0, 1, 0}, c2{x1, y1, 1, 1}, c3{x0, y1, 0, 1};
    draw_textured_triangle(dest, texture, c0, c1, c3);
    draw_textured_triangle(dest, texture, c2, c1, c3);
}

TEST(AreaTrianglesTest, a_shared_edge_of_two_triangles_is_opaque_and_partly_covered_pixels_keep_their_colour)
{
    auto dest = pixels::filled(5, 5, 0);
    auto white = pixels::filled(2, 2, 0xffffffffu);
    draw_quad(*dest, *white, 0.5f, 0.5f, 3.5f, 3.5f);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x)
            EXPECT_EQ(pixels::at(*dest, x, y), 0xffffffffu)
                << x << "," << y << " (the diagonal crosses (1,2) and (2,1))";
    // Half covered along the quad's sides: half alpha, still white; quarter at the corners.
    EXPECT_EQ(pixels::at(*dest, 0, 2), 0x80ffffffu);
    EXPECT_EQ(pixels::at(*dest, 2, 3), 0x80ffffffu);
    EXPECT_EQ(pixels::at(*dest, 0, 0), 0x40ffffffu);
    EXPECT_EQ(pixels::at(*dest, 4, 4), 0u) << "outside the quad";
}

TEST(AreaTrianglesTest, a_reduced_texture_gives_the_average_of_its_texels)
{
    auto dest = pixels::filled(2, 2, 0);
    auto texture = pixels::of(2, 2, {0xff000000u, 0xffff0000u, 0xff00ff00u, 0xff0000ffu});
    draw_quad(*dest, *texture, 0, 0, 1, 1);
    EXPECT_EQ(pixels::at(*dest, 0, 0), 0xff404040u) << "each channel 255 / 4, rounded";
    EXPECT_EQ(pixels::at(*dest, 1, 0), 0u);

    // A transparent texel adds nothing to the colour: half an opaque red pixel stays red.
    auto half = pixels::filled(1, 1, 0);
    auto red_and_clear = pixels::of(2, 1, {0xffff0000u, 0x00000000u});
    draw_quad(*half, *red_and_clear, 0, 0, 1, 1);
    EXPECT_EQ(pixels::at(*half, 0, 0), 0x80ff0000u);
}

TEST(AreaTrianglesTest, channels_are_limited_and_texture_outside_the_unit_square_draws_nothing)
{
    auto dest = pixels::filled(2, 2, 0);
    auto white = pixels::filled(1, 1, 0xffffffffu);
    draw_quad(*dest, *white, 0, 0, 2, 2);
    draw_quad(*dest, *white, 0, 0, 2, 2);
    EXPECT_EQ(pixels::at(*dest, 1, 1), 0xffffffffu) << "no wrap past 255";

    auto untouched = pixels::filled(2, 2, 0);
    draw_textured_triangle(*untouched, *white, {0, 0, 1.5f, 1.5f}, {2, 0, 2.5f, 1.5f}, {0, 2, 1.5f, 2.5f});
    draw_textured_triangle(*untouched, *white, {0, 0, -2, 0}, {2, 0, -1, 0}, {0, 2, -2, 1});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(untouched->GetBits()[i], 0u);

    // Half the texture range lies outside: only the left half of the destination is drawn.
    auto clipped = pixels::filled(4, 1, 0);
    const TexVertex a{0, 0, 0, 0}, b{4, 0, 2, 0}, c{4, 1, 2, 1}, d{0, 1, 0, 1};
    draw_textured_triangle(*clipped, *white, a, b, d);
    draw_textured_triangle(*clipped, *white, c, b, d);
    EXPECT_EQ(pixels::at(*clipped, 1, 0), 0xffffffffu);
    EXPECT_EQ(pixels::at(*clipped, 2, 0), 0u);

    // Vertices that are no numbers draw nothing.
    const float inf = std::numeric_limits<float>::infinity();
    draw_textured_triangle(*untouched, *white, {0, 0, 0, 0}, {inf, 0, 1, 0}, {0, 2, 0, 1});
    EXPECT_EQ(pixels::at(*untouched, 0, 0), 0u);
}

TEST(AreaTrianglesTest, clipping_keeps_the_inside_as_a_fan_with_interpolated_positions)
{
    const TexTriangle t{TexVertex{0, 0, -1, 0}, TexVertex{10, 0, 1, 0}, TexVertex{0, 10, -1, 1}};
    const auto inside = clip_triangle(t, ClipLine{PointF(0, 0), {1, 0}});
    ASSERT_EQ(inside.size(), 1u);
    // The part with u >= 0 is the triangle (5, 0) (10, 0) (5, 5).
    float area = 0;
    for (const auto& tri : inside)
        area += triangle_area(PointF(tri[0].x, tri[0].y), PointF(tri[1].x, tri[1].y), PointF(tri[2].x, tri[2].y));
    EXPECT_FLOAT_EQ(area, 12.5f);
    for (const auto& v : inside[0])
        EXPECT_GE(v.u, 0.0f);
    EXPECT_TRUE(clip_triangle(t, ClipLine{PointF(2, 0), {1, 0}}).empty());
    EXPECT_EQ(clip_triangles({t, t}, ClipLine{PointF(-5, 0), {1, 0}}).size(), 2u) << "wholly inside";
}

TEST(AreaTrianglesTest, areas_of_polygons_and_their_parts_in_a_pixel)
{
    const Polygon square{PointF(0, 0), PointF(2, 0), PointF(2, 2), PointF(0, 2)};
    const Polygon triangle{PointF(0, 0), PointF(1, 0), PointF(0, 1)};
    const Polygon shifted{PointF(0.5f, 0.5f), PointF(1.5f, 0.5f), PointF(1.5f, 1.5f), PointF(0.5f, 1.5f)};
    EXPECT_FLOAT_EQ(polygon_area(square), 4.0f);
    EXPECT_FLOAT_EQ(polygon_area(triangle), 0.5f);
    EXPECT_EQ(polygon_area({PointF(0, 0), PointF(1, 1)}), 0.0f);
    const struct {
        const Polygon* polygon;
        int x, y;
        float expected;
    } cases[] = {{&square, 1, 1, 1.0f},   {&square, 2, 0, 0.0f},   {&triangle, 0, 0, 0.5f},
                 {&shifted, 0, 0, 0.25f}, {&shifted, 1, 0, 0.25f}, {&shifted, 1, 1, 0.25f}};
    for (const auto& c : cases)
        EXPECT_NEAR(covered_area(*c.polygon, c.x, c.y), c.expected, 1e-6f) << c.x << "," << c.y;
}

TEST(AreaTrianglesTest, threads_drawing_into_their_own_pictures_get_the_single_thread_result)
{
    std::vector<std::uint32_t> bits(64 * 64);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    auto texture = pixels::of(64, 64, bits);
    const auto draw = [&texture](Wren::MemoryImage& dest) {
        const TexVertex a{3.3f, 1.0f, 0, 0}, b{40.0f, 9.5f, 1, 0}, c{31.0f, 45.0f, 1, 1}, d{-4.0f, 37.0f, 0, 1};
        draw_textured_triangle(dest, *texture, a, b, d);
        draw_textured_triangle(dest, *texture, c, b, d);
    };
    auto expected = pixels::filled(48, 48, 0);
    draw(*expected);
    std::vector<boost::shared_ptr<Wren::MemoryImage>> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(pixels::filled(48, 48, 0));
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&draw, &r] { draw(*r); });
    for (auto& t : threads)
        t.join();
    for (auto& r : results)
        EXPECT_TRUE(std::equal(r->GetBits(), r->GetBits() + 48 * 48, expected->GetBits()));
}

// A picture drawn additively again and again keeps what its pixels add; triangles drawn into it
// afterwards must show in its next additive draw as in a picture that never kept anything.
TEST(AreaTrianglesTest, a_picture_drawn_additively_after_triangles_shows_them)
{
    const auto picture = [] { return pixels::filled(4, 4, 0x80204060u); };
    const auto drawn_additively = [](Wren::MemoryImage& src) {
        auto screen = pixels::filled(4, 4, 0xff101010u);
        Wren::Graphics g(screen.get());
        g.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
        g.DrawImage(&src, 0, 0);
        return std::vector<std::uint32_t>(screen->GetBits(), screen->GetBits() + 16);
    };
    auto orange = pixels::filled(1, 1, 0xffff8000u);
    auto kept = picture();
    drawn_additively(*kept);
    drawn_additively(*kept);
    ASSERT_NE(kept->mAddContributions, nullptr) << "the second additive draw keeps the contributions";
    draw_quad(*kept, *orange, 0.5f, 0.5f, 3.5f, 3.5f);
    auto fresh = picture();
    draw_quad(*fresh, *orange, 0.5f, 0.5f, 3.5f, 3.5f);
    EXPECT_EQ(drawn_additively(*kept), drawn_additively(*fresh));
}

} // namespace
