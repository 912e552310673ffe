/*
 * Checks the MemoryImage blits that move or reshape a source: the float-position and rotated
 * bilinear blits with their bounds, the stretched blit on its fast nearest-pixel and filtered
 * paths, and the matrix and textured-triangle rasteriser. Expected pixels come either from worked
 * coverage numbers, such as 254 for an opaque texel, or from Bilinear, a plain rewrite of the
 * sampling and blending formulas that is compared pixel by pixel. The raster tests share a fixture
 * that initialises the triangle span table before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/matrix.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "graphics_test_util.h"

using gfxtest::Argb;
using gfxtest::MakeImage;
using gfxtest::Px;
using Wren::Color;
using Wren::DoubleRect;
using Wren::MemoryImage;
using Wren::Rect;

TEST(MemoryImageRotated, FloatBlitLeavesOutFirstColumnAndLastRowAndColumn)
{
    auto src = MakeImage(10, 10, 0xFFFFFFFFu);
    auto dest = MakeImage(12, 12, 0u);
    // At position (0, 0) and angle 0, only columns 1 to 8 and rows 0 to 8 receive pixels;
    // everything else in the 12 x 12 destination stays 0.
    dest->BlitAtFloat(src.get(), 0.0f, 0.0f, Rect(0, 0, 10, 10), Rect(0, 0, 12, 12), Color::White, 0);
    EXPECT_TRUE(src->mDrawnOnce);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool drawn = x >= 1 && x <= 8 && y <= 8;
            // Coverage 254 of an opaque texel: opaque, channels 255 * 254 >> 8.
            EXPECT_EQ(Px(*dest, x, y), drawn ? Argb(255, 253, 253, 253) : 0u) << x << "," << y;
        }
}

TEST(MemoryImageRotated, Bounds)
{
    DoubleRect b;
    // At angle 0 the bounds are just the source size placed at the position.
    ASSERT_TRUE(MemoryImage::GetRotatedBounds(3.5f, 2.0f, Rect(0, 0, 10, 4), Rect(0, 0, 100, 100), 0.0, b, 0, 0));
    EXPECT_DOUBLE_EQ(b.mX, 3.5);
    EXPECT_DOUBLE_EQ(b.mY, 2.0);
    EXPECT_DOUBLE_EQ(b.mWidth, 10);
    EXPECT_DOUBLE_EQ(b.mHeight, 4);

    // A quarter turn about the centre swaps width and height.
    ASSERT_TRUE(MemoryImage::GetRotatedBounds(0, 0, Rect(0, 0, 10, 4), Rect(0, 0, 100, 100), M_PI / 2, b, 5, 2));
    // The centre is (5, 2), so the box turned to 4 x 10 spans x 3 to 7 and y -3 to 7; the clip
    // raises the top to 0, leaving height 7.
    EXPECT_NEAR(b.mX, 3, 1e-5);
    EXPECT_NEAR(b.mY, 0, 1e-5); // -3, cut by the clip
    EXPECT_NEAR(b.mWidth, 4, 1e-5);
    EXPECT_NEAR(b.mHeight, 7, 1e-5);

    const DoubleRect untouched(1, 2, 3, 4);
    b = untouched;
    // The box at (50, 50) lies wholly outside the 20 x 20 clip, so the call returns false and
    // leaves b untouched.
    EXPECT_FALSE(MemoryImage::GetRotatedBounds(50, 50, Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), 0.3, b, 5, 5));
    EXPECT_DOUBLE_EQ(b.mX, 1); // left as it was
}

TEST(MemoryImageRotated, StaysInsideClipAndImage)
{
    auto src = MakeImage(20, 20, 0xFFFFFFFFu);
    for (double angle : {0.3, 1.2, 2.5, -0.7, 3.14159}) {
        auto dest = MakeImage(30, 30, 0u);
        // The clip is 20 wide on a 30-wide image, so any drawn pixel at x >= 20 would have escaped
        // the clip.
        dest->BlitRotated(src.get(), 5.0f, 5.0f, Rect(0, 0, 20, 20), Rect(0, 0, 20, 30), Color::White, 0, angle, 10.0f,
                          10.0f);
        int drawn = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (Px(*dest, x, y) != 0) {
                    ++drawn;
                    ASSERT_LT(x, 20) << angle;
                }
        // More than 100 drawn pixels shows that the rotated source was not dropped altogether.
        EXPECT_GT(drawn, 100) << angle;
        // Partly or wholly outside the destination image.
        auto small = MakeImage(8, 8, 0u);
        // At x = -12 on an 8 x 8 image, with a clip far larger than the image, the clip has to be
        // cut to the image.
        small->BlitRotated(src.get(), -12.0f, 3.0f, Rect(0, 0, 20, 20), Rect(-50, -50, 500, 500), Color::White, 0,
                           angle, 10.0f, 10.0f);
        // Index 64 = 8 * 8 still holds the marker, so nothing was written past the pixels.
        EXPECT_EQ(small->mBits[64], Wren::kBitsEndMarker);
    }
}

TEST(MemoryImageRotated, AdditiveAndColourised)
{
    auto src = MakeImage(4, 4, Argb(255, 100, 100, 100));
    auto add = MakeImage(4, 4, Argb(255, 200, 10, 10));
    // Draw mode 1 adds the source onto the destination instead of laying it over.
    add->BlitAtFloat(src.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, 1);
    // Coverage 254: contribution 100 * 254 >> 8 = 99; saturated red.
    EXPECT_EQ(Px(*add, 1, 0), Argb(255, 255, 109, 109));
    // Column 0 is left out, as in the first test, so it keeps its original value.
    EXPECT_EQ(Px(*add, 0, 0), Argb(255, 200, 10, 10));

    auto tinted = MakeImage(4, 4, 0u);
    tinted->BlitAtFloat(src.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color(255, 0, 127, 255), 0);
    // Weights scaled by 255 >> 8 (254 -> 253), sums by (c + 1) / 256.
    EXPECT_EQ(Px(*tinted, 1, 0), Argb(255, 98, 0, 49));
}

// The bilinear blit at a fractional position, translucent texels over a translucent destination,
// against the sampling and blending formulas written out plainly.
namespace {

// Reads the 8-bit channel at the given bit shift of an ARGB word.
std::uint32_t TransformChannel(std::uint32_t px, int shift) { return (px >> shift) & 0xFF; }

// One destination pixel of the normal-mode bilinear blit: the texel block at (col, row) of the
// source, 16.16 position (sx, sy), over the destination pixel d; colour (cr, cg, cb, ca) or white.
std::uint32_t Bilinear(Wren::MemoryImage& src, std::int64_t sx, std::int64_t sy, std::uint32_t d, const Color* col)
{
    // The integer parts of the 16.16 position pick the top-left texel of the 2 x 2 block.
    const int col0 = static_cast<int>(sx >> 16), row0 = static_cast<int>(sy >> 16);
    const std::uint32_t t[4] = {Px(src, col0, row0), Px(src, col0 + 1, row0), Px(src, col0, row0 + 1),
                                Px(src, col0 + 1, row0 + 1)};
    // Bit 0 of each fraction is forced to 1, so a fraction is never 0; at a whole-texel position
    // fx = 1, and a sliver of weight still goes to the next texel.
    const std::uint64_t fx = (static_cast<std::uint64_t>(sx) & 0xFFFE) | 1;
    const std::uint64_t fy = (static_cast<std::uint64_t>(sy) & 0xFFFE) | 1;
    // Each area is the corner texel's share of the block, scaled to 16 bits; at fx = fy = 1 the
    // top-left share is 65535 * 65535 >> 16 = 65534.
    const std::uint64_t area[4] = {(65536 - fx) * (65536 - fy) >> 16, fx * (65536 - fy) >> 16, (65536 - fx) * fy >> 16,
                                   fx * fy >> 16};
    std::uint64_t w[4], coverage = 0;
    for (int i = 0; i < 4; ++i) {
        // The weight is texel alpha times area on a 0..255 scale: an opaque texel with area 65534
        // gets 255 * 65534 >> 16 = 254, the coverage used in the tests above.
        w[i] = (t[i] >> 24) * area[i] >> 16;
        if (col)
            w[i] = static_cast<std::uint64_t>(col->mAlpha) * w[i] >> 8;
        coverage += w[i];
    }
    // With no coverage the destination pixel is returned as it was.
    if (coverage == 0)
        return d;
    auto sum = [&](int shift, int c) {
        std::uint64_t s = 0;
        for (int i = 0; i < 4; ++i)
            s += TransformChannel(t[i], shift) * w[i];
        // Tinted sums are scaled by (c + 1) / 256, so a channel of 255 keeps the sum whole and 0
        // clears it.
        return col ? s * (c + 1) / 256 : s;
    };
    const std::uint64_t S[3] = {sum(16, col ? col->mRed : 0), sum(8, col ? col->mGreen : 0),
                                sum(0, col ? col->mBlue : 0)};
    // Coverage of 251 or more counts as opaque: the sums over 256 are written with alpha 255 and
    // the destination is ignored.
    if (coverage >= 251)
        return Argb(255, static_cast<std::uint32_t>(S[0] >> 8), static_cast<std::uint32_t>(S[1] >> 8),
                    static_cast<std::uint32_t>(S[2] >> 8));
    const std::uint64_t da = d >> 24;
    // Output alpha on a 1..256 scale is 256 minus the product of both transparencies; for da = 100
    // and coverage 128 it is 256 - 156 * 128 / 256 = 178.
    const std::uint64_t oa = 256 - (256 - da) * (256 - coverage) / 256;
    auto ch = [&](int i, int shift) {
        return static_cast<std::uint32_t>(
            ((S[i] >> 8) * 256 + (TransformChannel(d, shift) * da / 256) * (256 - coverage)) / oa);
    };
    // Storing oa - 1 brings alpha back to the 0..255 scale.
    return Argb(static_cast<std::uint32_t>(oa - 1), ch(0, 16), ch(1, 8), ch(2, 0));
}

} // namespace

TEST(MemoryImageRotated, FractionalPositionBlendsTranslucentTexelsByTheFormulas)
{
    // Texel alphas and channels vary so that every weight and every channel sum differs.
    auto src = MakeImage(4, 4, 0u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src->GetBits()[y * 4 + x] = Argb(40 + 60 * x + 10 * y, 200 - 30 * x, 17 * y + 5, 90 + 40 * x - 20 * y);
    // MarkBitsChanged after writing through GetBits drops any derived tables made from the old
    // pixels.
    src->MarkBitsChanged();
    const std::uint32_t under = Argb(100, 30, 220, 140);
    const Color tint(200, 90, 255, 180);

    // Each pass runs once with white, modelled by a null colour, and once with the tint.
    for (const Color* col : {static_cast<const Color*>(nullptr), &tint}) {
        auto dest = MakeImage(6, 6, under);
        dest->BlitAtFloat(src.get(), 0.5f, 0.25f, Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), col ? *col : Color::White, 0);
        for (int Y = 0; Y < 6; ++Y)
            for (int X = 0; X < 6; ++X) {
                // Angle 0 at (0.5, 0.25): the first row samples above the source and is left
                // out, and the column limits keep columns 1 to 3.
                const bool drawn = X >= 1 && X <= 3 && Y >= 1 && Y <= 3;
                // Position 0.5 puts destination column X at source x = X - 0.5, which is -32768 +
                // 65536 * X in 16.16.
                const std::int64_t sx = -32768 + 65536 * X;
                // Likewise, destination row Y samples source row Y - 0.25.
                const std::int64_t sy = static_cast<std::int64_t>((Y - 0.25) * 65536);
                const std::uint32_t want = drawn ? Bilinear(*src, sx, sy, under, col) : under;
                EXPECT_EQ(Px(*dest, X, Y), want) << X << "," << Y << (col ? " tinted" : " white");
            }
    }
}

TEST(MemoryImageStretched, FastNearestPixel)
{
    auto src = MakeImage(2, 1, {Argb(255, 255, 0, 0), Argb(255, 0, 0, 200)});
    auto dest = MakeImage(4, 1, 0u);
    // With fast set, stretching 2 to 4 repeats each source pixel twice, and channels come out as c
    // * 255 >> 8: 255 becomes 254 and 200 becomes 199.
    dest->BlitStretched(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, true);
    const std::vector<std::uint32_t> want = {Argb(255, 254, 0, 0), Argb(255, 254, 0, 0), Argb(255, 0, 0, 199),
                                             Argb(255, 0, 0, 199)};
    EXPECT_EQ(gfxtest::Pixels(*dest), want);

    // A colour other than white draws nothing on the fast path, but the bits count as changed.
    auto tinted = MakeImage(4, 1, 0u);
    const int before = tinted->mBitsChangedCount;
    tinted->BlitStretched(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(0, 0, 255, 255), 0,
                          true);
    EXPECT_EQ(gfxtest::Pixels(*tinted), std::vector<std::uint32_t>(4, 0));
    // Nothing is drawn, yet the change count still rises by one.
    EXPECT_EQ(tinted->mBitsChangedCount, before + 1);

    // ...while the filtered path ignores the colour.
    auto filtered = MakeImage(2, 1, 0u);
    filtered->BlitStretched(src.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Color(0, 0, 255, 255), 0,
                            false);
    EXPECT_EQ(gfxtest::Pixels(*filtered), (std::vector<std::uint32_t>{Argb(255, 254, 0, 0), Argb(255, 0, 0, 199)}));
}

TEST(MemoryImageStretched, FilteredAveragesWhenShrinking)
{
    auto src = MakeImage(4, 2, Argb(255, 0, 0, 0));
    // Each column has one red value, the same in both rows.
    const std::uint32_t reds[] = {0, 100, 200, 50};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            src->GetBits()[y * 4 + x] = Argb(255, reds[x], 0, 0);
    src->MarkBitsChanged();
    auto dest = MakeImage(2, 1, 0u);
    dest->BlitStretched(src.get(), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Rect(0, 0, 2, 1), Color::White, 0, false);
    // (0 + 100) / 2 and (200 + 50) / 2, then laid over transparent black (x 255 / 256).
    EXPECT_EQ(gfxtest::Pixels(*dest), (std::vector<std::uint32_t>{Argb(255, 49, 0, 0), Argb(255, 124, 0, 0)}));
}

TEST(MemoryImageStretched, EnlargingInterpolates)
{
    auto src = MakeImage(2, 1, {Argb(255, 0, 0, 0), Argb(255, 200, 0, 0)});
    auto dest = MakeImage(3, 1, Argb(255, 0, 0, 0));
    // Three destination pixels span two source pixels: the ends keep the source values and the
    // middle falls halfway, within 2 of 100.
    dest->BlitStretched(src.get(), Rect(0, 0, 3, 1), Rect(0, 0, 2, 1), Rect(0, 0, 3, 1), Color::White, 0, false);
    const std::uint32_t* px = dest->GetBits();
    EXPECT_EQ((px[0] >> 16) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>((px[1] >> 16) & 0xFF), 100, 2);
    EXPECT_NEAR(static_cast<int>((px[2] >> 16) & 0xFF), 199, 2);
}

TEST(MemoryImageStretched, SourceWindowAndClipping)
{
    DoubleRect w;
    Rect clipped;
    ASSERT_TRUE(
        MemoryImage::GetStretchedSource(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100), Rect(0, 0, 20, 20), w, clipped));
    EXPECT_EQ(clipped, Rect(5, 0, 15, 20));
    EXPECT_DOUBLE_EQ(w.mX, 2.5);
    EXPECT_DOUBLE_EQ(w.mWidth, 7.5);
    ASSERT_TRUE(MemoryImage::GetMirroredStretchedSource(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100), Rect(0, 0, 20, 20), w,
                                                        clipped));
    EXPECT_DOUBLE_EQ(w.mX, 0); // the clipped-off left side shows the source's right side
    EXPECT_DOUBLE_EQ(w.mWidth, 7.5);

    // Wholly outside the clip: nothing drawn, bits not marked.
    auto src = MakeImage(2, 2, 0xFFFFFFFFu);
    auto dest = MakeImage(10, 10, 0u);
    const int before = dest->mBitsChangedCount;
    for (bool fast : {true, false})
        dest->BlitStretched(src.get(), Rect(20, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 10, 10), Color::White, 0, fast);
    EXPECT_EQ(dest->mBitsChangedCount, before);

    // A clip beyond the image is cut to it.
    for (bool fast : {true, false}) {
        auto d = MakeImage(4, 4, 0u);
        // Destination and clip both run past the 4 x 4 image; the marker at index 16 survives and
        // the far corner is still drawn.
        d->BlitStretched(src.get(), Rect(-3, -3, 12, 12), Rect(0, 0, 2, 2), Rect(-10, -10, 40, 40), Color::White, 0,
                         fast);
        EXPECT_EQ(d->mBits[16], Wren::kBitsEndMarker);
        EXPECT_NE(Px(*d, 3, 3), 0u);
    }
}

class MemoryImageRaster : public ::testing::Test {
protected:
    // The triangle span table is initialised before each test of this fixture.
    void SetUp() override { Wren::InitTriangleSpanTable(); }
};

TEST_F(MemoryImageRaster, MatrixBlitDrawsTheSourceAroundThePosition)
{
    auto src = MakeImage(4, 4, Argb(255, 0, 200, 0));
    auto dest = MakeImage(12, 12, Argb(255, 0, 0, 0));
    dest->ForceTransparencyFlags(false, false); // an opaque destination: drawn as 0x888
    EXPECT_EQ(dest->GetRasterFormat(), Wren::PixelFormat888);
    Wren::Matrix3 m;
    // Scaled 2 x, the 4 x 4 source spreads over about 8 x 8 pixels around (6, 6).
    m.Scale(2, 2);
    dest->BlitTransformed(src.get(), 6.0f, 6.0f, m, Rect(0, 0, 12, 12), Color::White, 0, Rect(0, 0, 4, 4), false);
    EXPECT_TRUE(src->mDrawnOnce);
    EXPECT_EQ(Px(*dest, 6, 6), Argb(255, 0, 200, 0));
    EXPECT_EQ(Px(*dest, 3, 3), Argb(255, 0, 200, 0));
    EXPECT_EQ(Px(*dest, 0, 0), Argb(255, 0, 0, 0));
    EXPECT_EQ(Px(*dest, 11, 6), Argb(255, 0, 0, 0));

    // Clipped: nothing right of column 5.
    auto clipped = MakeImage(12, 12, 0u);
    // With no forced flags and only transparent pixels, the destination rasterises as 8888.
    EXPECT_EQ(clipped->GetRasterFormat(), Wren::PixelFormat8888);
    // A clip 6 wide stops drawing at column 5, though the scaled source reaches further right.
    clipped->BlitTransformed(src.get(), 6.0f, 6.0f, m, Rect(0, 0, 6, 12), Color::White, 0, Rect(0, 0, 4, 4), false);
    for (int y = 0; y < 12; ++y)
        for (int x = 6; x < 12; ++x)
            ASSERT_EQ(Px(*clipped, x, y), 0u);
    EXPECT_NE(Px(*clipped, 4, 6), 0u);
}

TEST_F(MemoryImageRaster, TrianglesUseVertexColoursOnlyWhenGiven)
{
    auto tex = MakeImage(2, 2, Argb(255, 0, 0, 250));
    Wren::TexturedVertex tri[3] = {{0, 0, 0, 0, 0}, {10, 0, 1, 0, 0}, {0, 10, 0, 1, 0}};
    auto dest = MakeImage(12, 12, Argb(255, 0, 0, 0));
    dest->ForceTransparencyFlags(false, false);
    dest->BlitTexturedTriangles(tex.get(), tri, 1, Rect(0, 0, 12, 12), Color::White, 0, 1.0f, 1.0f, false);
    EXPECT_EQ(Px(*dest, 2, 2), Argb(255, 0, 0, 250)); // colour words 0: the texture as it is
    EXPECT_EQ(Px(*dest, 0, 0), Argb(255, 0, 0, 0));   // moved by the translation

    for (auto& v : tri)
        v.color = 0xFF000000; // opaque black vertex colours switch modulation on
    auto black = MakeImage(12, 12, Argb(255, 0, 0, 0));
    black->ForceTransparencyFlags(false, false);
    black->BlitTexturedTriangles(tex.get(), tri, 1, Rect(0, 0, 12, 12), Color::White, 0, 1.0f, 1.0f, false);
    // Opaque black vertex colours modulate the texture to black in every colour channel.
    EXPECT_EQ(Px(*black, 2, 2) & 0xFFFFFF, 0u);

    // A texture that is not a memory image draws nothing.
    Wren::Image plain;
    auto none = MakeImage(4, 4, 0u);
    const int before = none->mBitsChangedCount;
    // No pixel changes and the count stays the same, so the call returned without marking its
    // bits.
    none->BlitTexturedTriangles(&plain, tri, 1, Rect(0, 0, 4, 4), Color::White, 0, 0, 0, false);
    EXPECT_EQ(none->mBitsChangedCount, before);
}
