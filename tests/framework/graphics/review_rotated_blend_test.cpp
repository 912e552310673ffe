// The bilinear blit at a fractional position, translucent texels over a translucent destination,
// against the sampling and blending formulas written out plainly.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/graphics/memory_image.h"
#include "graphics_test_util.h"

using gfxtest::Argb;
using gfxtest::MakeImage;
using gfxtest::Px;
using Wren::Color;
using Wren::Rect;

namespace {

std::uint32_t C(std::uint32_t px, int shift)
{
    return (px >> shift) & 0xFF;
}

// One destination pixel of the normal-mode bilinear blit: the texel block at (col, row) of the
// source, 16.16 position (sx, sy), over the destination pixel d; colour (cr, cg, cb, ca) or white.
std::uint32_t Bilinear(Wren::MemoryImage& src, std::int64_t sx, std::int64_t sy, std::uint32_t d, const Color* col)
{
    const int col0 = static_cast<int>(sx >> 16), row0 = static_cast<int>(sy >> 16);
    const std::uint32_t t[4] = {Px(src, col0, row0), Px(src, col0 + 1, row0), Px(src, col0, row0 + 1),
                                Px(src, col0 + 1, row0 + 1)};
    const std::uint64_t fx = (static_cast<std::uint64_t>(sx) & 0xFFFE) | 1;
    const std::uint64_t fy = (static_cast<std::uint64_t>(sy) & 0xFFFE) | 1;
    const std::uint64_t area[4] = {(65536 - fx) * (65536 - fy) >> 16, fx * (65536 - fy) >> 16,
                                   (65536 - fx) * fy >> 16, fx * fy >> 16};
    std::uint64_t w[4], coverage = 0;
    for (int i = 0; i < 4; ++i) {
        w[i] = (t[i] >> 24) * area[i] >> 16;
        if (col)
            w[i] = static_cast<std::uint64_t>(col->mAlpha) * w[i] >> 8;
        coverage += w[i];
    }
    if (coverage == 0)
        return d;
    auto sum = [&](int shift, int c) {
        std::uint64_t s = 0;
        for (int i = 0; i < 4; ++i)
            s += C(t[i], shift) * w[i];
        return col ? s * (c + 1) / 256 : s;
    };
    const std::uint64_t S[3] = {sum(16, col ? col->mRed : 0), sum(8, col ? col->mGreen : 0),
                                sum(0, col ? col->mBlue : 0)};
    if (coverage >= 251)
        return Argb(255, static_cast<std::uint32_t>(S[0] >> 8), static_cast<std::uint32_t>(S[1] >> 8),
                    static_cast<std::uint32_t>(S[2] >> 8));
    const std::uint64_t da = d >> 24;
    const std::uint64_t oa = 256 - (256 - da) * (256 - coverage) / 256;
    auto ch = [&](int i, int shift) {
        return static_cast<std::uint32_t>(((S[i] >> 8) * 256 + (C(d, shift) * da / 256) * (256 - coverage)) / oa);
    };
    return Argb(static_cast<std::uint32_t>(oa - 1), ch(0, 16), ch(1, 8), ch(2, 0));
}

} // namespace

TEST(ReviewRotatedBlit, FractionalPositionBlendsTranslucentTexelsByTheFormulas)
{
    // Texel alphas and channels vary so that every weight and every channel sum differs.
    auto src = MakeImage(4, 4, 0u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src->GetBits()[y * 4 + x] = Argb(40 + 60 * x + 10 * y, 200 - 30 * x, 17 * y + 5, 90 + 40 * x - 20 * y);
    src->MarkBitsChanged();
    const std::uint32_t under = Argb(100, 30, 220, 140);
    const Color tint(200, 90, 255, 180);

    for (const Color* col : {static_cast<const Color*>(nullptr), &tint}) {
        auto dest = MakeImage(6, 6, under);
        dest->BlitAtFloat(src.get(), 0.5f, 0.25f, Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), col ? *col : Color::White, 0);
        for (int Y = 0; Y < 6; ++Y)
            for (int X = 0; X < 6; ++X) {
                // Angle 0 at (0.5, 0.25): the first row samples above the source and is left
                // out, and the column limits keep columns 1 to 3.
                const bool drawn = X >= 1 && X <= 3 && Y >= 1 && Y <= 3;
                const std::int64_t sx = -32768 + 65536 * X;
                const std::int64_t sy = static_cast<std::int64_t>((Y - 0.25) * 65536);
                const std::uint32_t want = drawn ? Bilinear(*src, sx, sy, under, col) : under;
                EXPECT_EQ(Px(*dest, X, Y), want) << X << "," << Y << (col ? " tinted" : " white");
            }
    }
}
