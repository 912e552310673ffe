// The vector forms of the blit row kernels against the scalar reference, on every pair of source
// and destination alpha, in runs of every length and offset (the tails and partial groups).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/graphics/blend_rows.h"

using Wren::BlendRows::AddKind;
using Wren::BlendRows::Level;

namespace {

std::uint32_t Mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

// Every (sa, da) pair once. Grouped: runs of one source alpha, so that the all-transparent and
// all-opaque shortcuts of a group are taken; mixed: the alpha changes from pixel to pixel. The
// colour channels come from seed: 0 and 255 extremes, or hashed values.
struct Pairs {
    std::vector<std::uint32_t> src, dest;
};

Pairs AllPairs(bool grouped, int seed)
{
    Pairs p;
    for (std::uint32_t i = 0; i < 65536; ++i) {
        const std::uint32_t sa = grouped ? i >> 8 : i & 255, da = grouped ? i & 255 : i >> 8;
        std::uint32_t sc = Mix(i * 2 + static_cast<std::uint32_t>(seed)),
                      dc = Mix(i * 2 + 1 + static_cast<std::uint32_t>(seed));
        if (seed == 0) {
            sc = (i & 1) ? 0xFFFFFFu : 0;
            dc = (i & 2) ? 0xFFFFFFu : 0x00FF00u;
        }
        p.src.push_back(sa << 24 | (sc & 0xFFFFFF));
        p.dest.push_back(da << 24 | (dc & 0xFFFFFF));
    }
    return p;
}

std::vector<Level> VectorLevels()
{
    std::vector<Level> levels{Level::Sse2};
    if (Wren::BlendRows::BestLevel() == Level::Avx2)
        levels.push_back(Level::Avx2);
    return levels;
}

using Kernel = std::function<void(std::uint32_t*, const std::uint32_t*, int, Level)>;

// Runs the kernel over all pairs at each vector level and in pieces of lengths 1..19 (so the
// groups start at every offset), comparing every pixel with the scalar form.
void ExpectSameAsScalar(const Kernel& kernel)
{
    for (bool grouped : {true, false})
        for (int seed : {0, 1, 2}) {
            const Pairs p = AllPairs(grouped, seed);
            std::vector<std::uint32_t> want = p.dest;
            kernel(want.data(), p.src.data(), static_cast<int>(want.size()), Level::Scalar);
            for (Level level : VectorLevels()) {
                std::vector<std::uint32_t> whole = p.dest;
                kernel(whole.data(), p.src.data(), static_cast<int>(whole.size()), level);
                std::vector<std::uint32_t> pieces = p.dest;
                for (std::size_t at = 0, len = 1; at < pieces.size(); at += len, len = len % 19 + 1) {
                    const std::size_t n = std::min(len, pieces.size() - at);
                    kernel(pieces.data() + at, p.src.data() + at, static_cast<int>(n), level);
                }
                for (std::size_t i = 0; i < want.size(); ++i) {
                    ASSERT_EQ(whole[i], want[i]) << std::hex << "level " << static_cast<int>(level) << ", source "
                                                 << p.src[i] << " over " << p.dest[i];
                    ASSERT_EQ(pieces[i], want[i]) << std::hex << "level " << static_cast<int>(level)
                                                  << " in pieces, source " << p.src[i] << " over " << p.dest[i];
                }
            }
        }
}

TEST(BlendRows, OverAlphaVectorFormsMatchScalarOnEveryAlphaPair)
{
    ExpectSameAsScalar([](std::uint32_t* d, const std::uint32_t* s, int n, Level level) {
        Wren::BlendRows::OverAlpha(d, s, n, level);
    });
}

TEST(BlendRows, OverOpaqueVectorFormsMatchScalarOnEveryAlphaPair)
{
    ExpectSameAsScalar([](std::uint32_t* d, const std::uint32_t* s, int n, Level level) {
        Wren::BlendRows::OverOpaque(d, s, n, level);
    });
}

TEST(BlendRows, OverOpaqueCopyVectorFormsMatchScalarOnEveryAlphaPair)
{
    ExpectSameAsScalar([](std::uint32_t* d, const std::uint32_t* s, int n, Level level) {
        Wren::BlendRows::OverOpaqueCopy(d, s, n, level);
    });
}

// The rectangle form walks its rows by both pitches and gives, row for row, the bytes of the scalar
// row; widths from 1 to 19 cover every tail after the vectors of each level.
TEST(BlendRows, OverOpaqueCopyRectMatchesScalarRows)
{
    constexpr int srcPitch = 29, destPitch = 33, h = 7;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(srcPitch) * h);
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::uint32_t classes[] = {0u, 255u, Mix(static_cast<std::uint32_t>(i)) & 0xFF};
        src[i] =
            classes[Mix(static_cast<std::uint32_t>(i) / 3 + 7) % 3] << 24 | (Mix(static_cast<std::uint32_t>(i)) >> 8);
    }
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(destPitch) * h);
    for (std::size_t i = 0; i < dest.size(); ++i)
        dest[i] = Mix(static_cast<std::uint32_t>(i) + 1000);
    for (int w = 1; w <= 19; ++w) {
        std::vector<std::uint32_t> want = dest;
        for (int row = 0; row < h; ++row)
            Wren::BlendRows::OverOpaqueCopy(want.data() + row * destPitch + 2, src.data() + row * srcPitch + 1, w,
                                            Level::Scalar);
        for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
            std::vector<std::uint32_t> got = dest;
            Wren::BlendRows::OverOpaqueCopyRect(got.data() + 2, destPitch, src.data() + 1, srcPitch, w, h, level);
            ASSERT_EQ(got, want) << "width " << w << ", level " << static_cast<int>(level);
        }
    }
}

// The display surface's blend of premultiplied pixels; colours above the alpha (not premultiplied)
// carry into the next channel in the scalar word sum, and the vector forms must carry alike.
TEST(BlendRows, OverPremultipliedVectorFormsMatchScalarOnEveryAlphaPair)
{
    ExpectSameAsScalar([](std::uint32_t* d, const std::uint32_t* s, int n, Level level) {
        Wren::BlendRows::OverPremultiplied(d, s, n, level);
    });
}

TEST(BlendRows, AdditiveVectorFormsMatchScalarForEveryKind)
{
    struct Case {
        AddKind kind;
        std::uint32_t mr, mg, mb;
    };
    const Case cases[] = {{AddKind::White, 255, 255, 255},       {AddKind::WhiteAlpha, 255, 255, 255},
                          {AddKind::Coloured, 255, 0, 128},      {AddKind::Coloured, 1, 254, 77},
                          {AddKind::ColouredAlpha, 255, 0, 128}, {AddKind::ColouredAlpha, 200, 255, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ExpectSameAsScalar([&](std::uint32_t* d, const std::uint32_t* s, int n, Level level) {
            Wren::BlendRows::Add(d, s, n, c.kind, c.mr, c.mg, c.mb, level);
        });
    }
}

// The scalar forms against the rules written out with plain divisions, on every alpha pair (the
// blit tests check them through images on a grid; this covers every weight sa * 255 / oa).
TEST(BlendRows, ScalarOverFormsFollowTheRulesOnEveryAlphaPair)
{
    const Pairs p = AllPairs(false, 1);
    std::vector<std::uint32_t> overAlpha = p.dest, overOpaque = p.dest;
    Wren::BlendRows::OverAlpha(overAlpha.data(), p.src.data(), static_cast<int>(p.src.size()), Level::Scalar);
    Wren::BlendRows::OverOpaque(overOpaque.data(), p.src.data(), static_cast<int>(p.src.size()), Level::Scalar);
    for (std::size_t i = 0; i < p.src.size(); ++i) {
        const std::uint32_t s = p.src[i], d = p.dest[i], sa = s >> 24, da = d >> 24;
        auto c = [](std::uint32_t px, int sh) { return (px >> sh) & 0xFF; };
        std::uint32_t wantA = d;
        if (sa != 0) {
            const std::uint32_t oa = da + (255 - da) * sa / 255;
            const std::uint32_t w = sa * 255 / oa;
            auto ch = [&](int sh) { return c(s, sh) * w / 256 + c(d, sh) * (256 - w) / 256; };
            wantA = oa << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
        }
        auto chB = [&](int sh) { return c(s, sh) * sa / 256 + c(d, sh) * (256 - sa) / 256; };
        const std::uint32_t wantB = 0xFF000000u | chB(16) << 16 | chB(8) << 8 | chB(0);
        ASSERT_EQ(overAlpha[i], wantA) << std::hex << s << " over " << d;
        ASSERT_EQ(overOpaque[i], wantB) << std::hex << s << " over " << d;
    }
}

// The screen's blit: an opaque source pixel is copied exactly (not s_c - 1 as the blend would give),
// a transparent one leaves the destination, alpha byte and all, even where that alpha is not 255.
TEST(BlendRows, ScalarOverOpaqueCopyCopiesOpaqueAndSkipsTransparentPixels)
{
    const Pairs p = AllPairs(false, 2);
    std::vector<std::uint32_t> copy = p.dest, blend = p.dest;
    Wren::BlendRows::OverOpaqueCopy(copy.data(), p.src.data(), static_cast<int>(p.src.size()), Level::Scalar);
    Wren::BlendRows::OverOpaque(blend.data(), p.src.data(), static_cast<int>(p.src.size()), Level::Scalar);
    for (std::size_t i = 0; i < p.src.size(); ++i) {
        const std::uint32_t sa = p.src[i] >> 24;
        const std::uint32_t want = sa == 255 ? p.src[i] : sa == 0 ? p.dest[i] : blend[i];
        ASSERT_EQ(copy[i], want) << std::hex << p.src[i] << " over " << p.dest[i];
    }
}

// The contributions kept for additive drawing, added as a source without alpha, give the bytes of
// the source added with its alpha, at every level and on every alpha pair.
TEST(BlendRows, KeptAdditiveContributionsAddLikeTheSourceWithAlpha)
{
    for (int seed : {0, 1}) {
        const Pairs p = AllPairs(false, seed);
        std::vector<std::uint32_t> kept(p.src.size());
        Wren::BlendRows::AddContributions(kept.data(), p.src.data(), kept.size());
        std::vector<std::uint32_t> want = p.dest;
        Wren::BlendRows::Add(want.data(), p.src.data(), static_cast<int>(want.size()), AddKind::WhiteAlpha, 255, 255,
                             255, Level::Scalar);
        for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
            std::vector<std::uint32_t> got = p.dest;
            Wren::BlendRows::Add(got.data(), kept.data(), static_cast<int>(got.size()), AddKind::White, 255, 255, 255,
                                 level);
            for (std::size_t i = 0; i < want.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << std::hex << "level " << static_cast<int>(level) << ", source " << p.src[i]
                                           << " onto " << p.dest[i];
        }
    }
}

// Each kind of row runs the SSE2 or AVX2 form by default (never the scalar reference, never one the
// processor lacks), chosen once; a forced form replaces the choice for every kind, capped at what
// the processor runs, and the default calls then give the scalar bytes at every form.
TEST(BlendRows, RowsChosenPerKindAndForcedForms)
{
    using Wren::BlendRows::Rows;
    for (Rows kind : Wren::BlendRows::kAllRows) {
        const Level chosen = Wren::BlendRows::RowsLevel(kind);
        EXPECT_GE(chosen, Level::Sse2) << Wren::BlendRows::RowsName(kind);
        EXPECT_LE(chosen, Wren::BlendRows::BestLevel()) << Wren::BlendRows::RowsName(kind);
        EXPECT_EQ(Wren::BlendRows::RowsLevel(kind), chosen) << Wren::BlendRows::RowsName(kind);
    }
    const Pairs p = AllPairs(false, 3);
    std::vector<std::uint32_t> want = p.dest;
    Wren::BlendRows::OverAlpha(want.data(), p.src.data(), static_cast<int>(want.size()), Level::Scalar);
    for (Level forced : {Level::Scalar, Level::Sse2, Level::Avx2}) {
        Wren::BlendRows::ForceLevel(forced);
        const Level expected = forced > Wren::BlendRows::BestLevel() ? Wren::BlendRows::BestLevel() : forced;
        for (Rows kind : Wren::BlendRows::kAllRows)
            EXPECT_EQ(Wren::BlendRows::RowsLevel(kind), expected) << Wren::BlendRows::RowsName(kind);
        std::vector<std::uint32_t> got = p.dest;
        Wren::BlendRows::OverAlpha(got.data(), p.src.data(), static_cast<int>(got.size()));
        EXPECT_EQ(got, want) << Wren::BlendRows::LevelName(forced);
    }
    Wren::BlendRows::ForceLevel(std::nullopt);
    EXPECT_GE(Wren::BlendRows::RowsLevel(Rows::OverAlpha), Level::Sse2);
}

} // namespace
