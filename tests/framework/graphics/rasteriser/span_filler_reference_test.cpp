// Every entry of the selector table against the plain reference, on random triangles.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "raster_test_util.h"
#include "reference_filler.h"

namespace {

using rastertest::Canvas;

// Owns the texels so that texture can point into them; RandomScene fills it.
struct Scene {
    std::vector<std::uint32_t> texels;
    Wren::SpanTexture texture{};
    Wren::SpanColor color{};
    Wren::SpanVertex v[3]{};
};

std::uint32_t RandomTexel(std::mt19937& rng)
{
    // Alphas on both sides of the thresholds: blending skips 8 and blends 9, while 239 blends and
    // 240 is opaque.
    static const std::uint32_t kAlphas[] = {0, 8, 9, 128, 239, 240, 254, 255};
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    std::uniform_int_distribution<int> pick(0, 9);
    const int k = pick(rng);
    // Eight picks in ten come from the list and the rest are any alpha.
    const std::uint32_t alpha = k < 8 ? kAlphas[k] : any(rng) & 0xFF;
    return (alpha << 24) | any(rng);
}

// A 16.16 coordinate in 0..limit whole units.
std::int32_t RandomCoordinate(std::mt19937& rng, int limit)
{
    std::uniform_int_distribution<std::int32_t> whole(0, limit);
    std::uniform_int_distribution<std::int32_t> fraction(0, 0xFFFF);
    std::uniform_int_distribution<int> kind(0, 3);
    const std::int32_t w = whole(rng);
    // Often exactly on a pixel's sample point, where the coverage rule decides.
    return kind(rng) == 0 ? (w << 16) : std::min((w << 16) + fraction(rng), limit << 16);
}

void RandomScene(std::mt19937& rng, Scene& s, int width, int height)
{
    // Textures of 1..9 by 1..7 texels, small enough that coordinates often fall off them.
    const int tw = 1 + static_cast<int>(rng() % 9);
    const int th = 1 + static_cast<int>(rng() % 7);
    s.texels.resize(static_cast<std::size_t>(tw) * th);
    for (std::uint32_t& t : s.texels)
        t = RandomTexel(rng);
    s.texture = {s.texels.data(), tw, tw * th};
    std::uniform_int_distribution<std::int32_t> channel(0, 255);
    // Texture coordinates reach 1.5 texels before and one texel past the texture, exercising the
    // reads that fetch 0.
    std::uniform_int_distribution<std::int32_t> texCoord(-0x18000, (tw + 1) << 16);
    std::uniform_int_distribution<std::int32_t> texRow(-0x18000, (th + 1) << 16);
    s.color = {channel(rng), channel(rng), channel(rng), channel(rng)};
    // One scene in four has draw alpha 255.
    if (rng() % 4 == 0)
        s.color.alpha = 255;
    // Shapes 0 to 2 force an awkward triangle, while 3 to 5 leave the random one.
    const int shape = static_cast<int>(rng() % 6);
    for (int i = 0; i < 3; ++i) {
        Wren::SpanVertex& v = s.v[i];
        v.x = RandomCoordinate(rng, width - 1);
        v.y = RandomCoordinate(rng, height - 1);
        v.alpha = channel(rng) << 16;
        v.red = channel(rng) << 16;
        v.green = channel(rng) << 16;
        v.blue = channel(rng) << 16;
        v.u = texCoord(rng);
        v.v = texRow(rng);
    }
    if (shape == 0) // a nearly level edge
        s.v[1].y = s.v[0].y + static_cast<std::int32_t>(rng() % 64);
    else if (shape == 1) // a nearly upright one
        s.v[1].x = s.v[0].x + static_cast<std::int32_t>(rng() % 64);
    else if (shape == 2) // a flat top or bottom
        s.v[2].y = s.v[1].y;
    // Shaping can push a coordinate past the canvas, so every coordinate is clamped back to the
    // last pixel.
    for (Wren::SpanVertex& v : s.v) {
        v.y = std::min(v.y, (height - 1) << 16);
        v.x = std::min(v.x, (width - 1) << 16);
    }
}

TEST(SpanFillers, EveryEntryMatchesTheReference)
{
    Wren::InitTriangleSpanTable();
    std::mt19937 rng(20261214);
    // The kGuard pixels around the canvas are compared as well, so writes outside it are caught.
    constexpr int kWidth = 40, kHeight = 30, kGuard = 4;
    // Every entry gets 40 triangles from one seeded generator, so failures repeat.
    for (int entry = 0; entry < 128; ++entry) {
        const int format = entry >> 5;
        Canvas actual(format, kWidth, kHeight, kGuard);
        Canvas expected(format, kWidth, kHeight, kGuard);
        for (int n = 0; n < 40; ++n) {
            Scene s;
            RandomScene(rng, s, kWidth, kHeight);
            // Random destination contents, copied to the expected canvas so both fillers start
            // equal.
            for (std::uint8_t& b : actual.Bytes())
                b = static_cast<std::uint8_t>(rng());
            if (format == 3) // keep bit 15 of the 0x555 pixels set here and there
                for (int y = 0; y < kHeight; ++y)
                    actual.Set(0, y, actual.Get(0, y) | 0x8000);
            expected.Bytes() = actual.Bytes();

            Wren::SpanVertex given[3];
            // A copy to check that the filler leaves its vertices unchanged; the reference is then
            // given the same array.
            std::memcpy(given, s.v, sizeof given);
            Wren::TriangleSpanTable[entry](s.v, actual.Origin(), actual.Pitch(), s.texture, s.color);
            rastertest::ReferenceFill(entry, s.v, expected.Origin(), expected.Pitch(), s.texture, s.color);

            ASSERT_EQ(std::memcmp(given, s.v, sizeof given), 0) << "entry " << entry << " changed its vertices";
            // The whole-buffer comparison comes first; the pixel scan runs only on a mismatch, to
            // report the first differing pixel with its triangle.
            if (actual.Bytes() != expected.Bytes()) {
                for (int y = -kGuard; y < kHeight + kGuard; ++y)
                    for (int x = -kGuard; x < kWidth + kGuard; ++x)
                        ASSERT_EQ(actual.Get(x, y), expected.Get(x, y))
                            << "entry " << entry << " triangle " << n << " pixel (" << x << ", " << y << ") vertices ("
                            << s.v[0].x << "," << s.v[0].y << ") (" << s.v[1].x << "," << s.v[1].y << ") (" << s.v[2].x
                            << "," << s.v[2].y << ")";
            }
        }
    }
}

} // namespace
