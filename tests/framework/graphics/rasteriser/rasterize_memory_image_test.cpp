// The driver on the framework's memory images: transparency flags brought up to date before the draw.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/rasterize_triangles.h"
#include "raster_test_util.h"

namespace {

// Entry indices reached by each draw; the draw lambda clears it first.
std::vector<int> gEntries;

// One instance per table slot records its own index and checks that the driver passed the 2 by 2
// texture: width 2, 4 texels.
template <int Entry>
void Recorder(const Wren::SpanVertex*, void*, std::uint32_t, const Wren::SpanTexture& texture, const Wren::SpanColor&)
{
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.size, 4);
    gEntries.push_back(Entry);
}

template <std::size_t... I>
void InstallRecorders(std::index_sequence<I...>)
{
    ((Wren::TriangleSpanTable[I] = &Recorder<static_cast<int>(I)>), ...);
}

TEST(RasterizeMemoryImage, TextureFlagsAreRefreshedAndChooseTheBlendBit)
{
    rastertest::TableGuard table;
    // Must follow the TableGuard, whose constructor fills and saves the real table that this
    // overwrites.
    InstallRecorders(std::make_index_sequence<128>{});
    Wren::MemoryImage texture;
    texture.Create(2, 2);
    std::uint32_t* bits = texture.GetBits();
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 4; ++i)
        bits[i] = 0xFF808080u;
    texture.MarkBitsChanged();

    std::vector<Wren::TexturedVertex> tri(3);
    tri[1].x = 6;
    tri[2].y = 6;
    std::vector<std::uint32_t> dst(8 * 8);
    auto draw = [&](int count) {
        gEntries.clear();
        Wren::RasterizeTriangles(tri.data(), count, &texture, Wren::Color(255, 255, 255, 255), 1,
                                 Wren::Rect(0, 0, 8, 8), dst.data(), 8 * 4, 0x8888, false, false);
    };

    // Too few vertices to draw, but the flags are brought up to date all the same.
    draw(2);
    EXPECT_TRUE(gEntries.empty());
    // All four texels have alpha 0xFF, so neither flag is set.
    EXPECT_FALSE(texture.mHasTrans);
    EXPECT_FALSE(texture.mHasAlpha);

    draw(3);
    ASSERT_EQ(gEntries.size(), 1u);
    // 16 is the opaque-texture entry for ARGB with white colour, point sampling and no vertex
    // colours.
    EXPECT_EQ(gEntries[0], 16);

    bits = texture.GetBits();
    // One texel at alpha 0x80, seen once MarkBitsChanged is called, adds bit 8 and moves the draw
    // to entry 24.
    bits[3] = 0x80808080u;
    texture.MarkBitsChanged();
    draw(3);
    ASSERT_EQ(gEntries.size(), 1u);
    EXPECT_EQ(gEntries[0], 24);
}

} // namespace
