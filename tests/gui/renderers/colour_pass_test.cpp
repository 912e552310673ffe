// The colour adjustments of a picture transform.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gui/renderers/colour_pass.h"
#include "logic/quad_transform.h"
#include "pixel_fixture.h"

namespace {

using ravel::gloam::gui::colour_pass;
using ravel::gloam::logic::QuadTransform;

boost::shared_ptr<Wren::MemoryImage> random_picture(int w, int h, unsigned seed)
{
    // The fixed seed gives the same picture on every run, so a failure can be reproduced.
    std::mt19937 random(seed);
    // w is widened to size_t before the multiply, so the pixel count is computed in size_t rather
    // than in int.
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h);
    for (auto& b : bits)
        b = static_cast<std::uint32_t>(random());
    return pixels::of(w, h, bits);
}

// This runs the pass on a 1 x 1 picture and returns its only pixel. The destination starts at 0,
// so an untouched pixel reads back as 0.
std::uint32_t adjusted(const QuadTransform& t, std::uint32_t argb)
{
    auto source = pixels::filled(1, 1, argb);
    auto dest = pixels::filled(1, 1, 0);
    colour_pass(t, *source, *dest);
    return pixels::at(*dest, 0, 0);
}

TEST(ColourPassTest, neutral_adjustments_give_the_source)
{
    auto source = random_picture(17, 9, 3);
    auto dest = pixels::filled(17, 9, 0);
    colour_pass(QuadTransform(), *source, *dest);
    // A default QuadTransform must copy all 17 x 9 = 153 source pixels bit for bit.
    EXPECT_TRUE(std::equal(dest->GetBits(), dest->GetBits() + 17 * 9, source->GetBits()));
}

TEST(ColourPassTest, each_adjustment_on_one_pixel)
{
    // This builds a default transform and applies one change, so each case differs from neutral
    // only in the fields it sets.
    const auto with = [](auto change) {
        QuadTransform t;
        change(t);
        return t;
    };
    // Worked values: alpha -0.5 takes 0xc8 (200) to 0x64 (100). Brightness 0.5 adds 0x7f to each
    // colour channel, so 0x10 becomes 0x8f and 0x30 becomes 0xaf, while 0xf0 stops at 0xff.
    // Saturation -1 turns red 0x3c (60) into grey 0x14 (20) on all three channels. The dark
    // colourise result 0x64, 0x32, 0x00 is half the tint 200, 100, 0.
    const struct {
        const char* what;
        QuadTransform t;
        std::uint32_t in, out;
    } cases[] = {
        {"alpha -0.5 halves alpha", with([](QuadTransform& t) { t.alpha = -0.5f; }), 0xc8102030u, 0x64102030u},
        {"alpha is limited", with([](QuadTransform& t) { t.alpha = 1.0f; }), 0xc8102030u, 0xff102030u},
        {"brightness adds and is limited", with([](QuadTransform& t) { t.brightness = 0.5f; }), 0xff10f030u,
         0xff8fffafu},
        {"hue 1 blends red into green and blue", with([](QuadTransform& t) { t.colors_shift = 1.0f; }), 0xffff0000u,
         0xff007f7fu},
        {"hue 0.5", with([](QuadTransform& t) { t.colors_shift = 0.5f; }), 0xffff0000u, 0xff3fbf00u},
        {"hue -1.5 is hue 0.5", with([](QuadTransform& t) { t.colors_shift = -1.5f; }), 0xffff0000u, 0xff3fbf00u},
        {"saturation -1 makes grey", with([](QuadTransform& t) { t.saturation = -1.0f; }), 0xff3c0000u, 0xff141414u},
        {"colourise dark keeps a share of the tint", with([](QuadTransform& t) {
             t.colouring = true;
             t.colouring_color = {200, 100, 0};
         }),
         0xff404040u, 0xff643200u},
        {"colourise white gives white", with([](QuadTransform& t) {
             t.colouring = true;
             t.colouring_color = {200, 100, 0};
         }),
         0xffffffffu, 0xffffffffu},
        {"not-a-number adjustments give no undefined values",
         with([](QuadTransform& t) { t.saturation = t.alpha = std::numeric_limits<float>::quiet_NaN(); }), 0xff808080u,
         0x00000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adjusted(c.t, c.in), c.out) << c.what;
}

TEST(ColourPassTest, mirroring_and_a_partial_area_match_the_whole_pass)
{
    auto source = random_picture(8, 6, 5);
    QuadTransform t;
    t.reflection_hor = true;
    t.reflection_ver = true;
    t.contrast = 0.4f;
    t.colors_shift = 0.3f;
    auto whole = pixels::filled(8, 6, 0);
    colour_pass(t, *source, *whole);
    // The source's top-left pixel lands at the bottom-right: an area given in source pixels
    // refreshes exactly the mirrored place, with the same contrast pivot as the whole pass.
    auto part = pixels::filled(8, 6, 0);
    // Rect{0, 0, 2, 1} covers source pixels (0, 0) and (1, 0). Mirrored both ways in 8 x 6 they
    // land at (7 - x, 5 - y), which gives (7, 5) and (6, 5), exactly the `inside` test below.
    colour_pass(t, *source, *part, ravel::math::Rect{0, 0, 2, 1});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 6 && y == 5;
            // Outside the refreshed area the destination keeps its fill of 0.
            EXPECT_EQ(pixels::at(*part, x, y), inside ? pixels::at(*whole, x, y) : 0u) << x << "," << y;
        }
    // Pictures of different sizes are left alone.
    auto other = pixels::filled(3, 3, 0x12345678u);
    colour_pass(t, *source, *other);
    EXPECT_EQ(pixels::at(*other, 1, 1), 0x12345678u);
}

} // namespace
