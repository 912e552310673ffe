// The vector span of the bilinear blended ARGB filler against its scalar reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/graphics/rasteriser/span_argb_bilinear_blend.h"

namespace {

using Wren::SpanDetail::ShadeArgbBilinearBlendSpan;

struct Span {
    std::int32_t u, v, du, dv;
};

// Shades the same span both ways over the same destination and reports the first difference.
void ExpectSameAsScalar(const std::vector<std::uint32_t>& dest, const Span& s, const Wren::SpanTexture& tex,
                        const char* what)
{
    std::vector<std::uint32_t> vector = dest;
    std::vector<std::uint32_t> scalar = dest;
    const auto n = static_cast<std::int32_t>(dest.size());
    ShadeArgbBilinearBlendSpan(vector.data(), n, s.u, s.v, s.du, s.dv, tex, true);
    ShadeArgbBilinearBlendSpan(scalar.data(), n, s.u, s.v, s.du, s.dv, tex, false);
    for (std::size_t i = 0; i < dest.size(); ++i)
        if (vector[i] != scalar[i]) {
            ADD_FAILURE() << what << ": pixel " << i << " over " << std::hex << dest[i] << " gave " << vector[i]
                          << ", the reference " << scalar[i] << std::dec << " (u " << s.u << ", v " << s.v << ")";
            return;
        }
}

TEST(ArgbBilinearBlendSpan, EveryTexelAlphaOverEveryDestinationAlphaMatchesTheReference)
{
    // A texture whose alpha steps through every value, read at its texel centres and between them,
    // over destinations with every alpha and extreme colours.
    std::vector<std::uint32_t> texels(256 * 2);
    for (std::uint32_t a = 0; a < 256; ++a) {
        texels[a] = a << 24 | (a * 0x010101u ^ 0x00FF00FFu);
        texels[256 + a] = a << 24 | 0x00FFFFFFu;
    }
    const Wren::SpanTexture tex{texels.data(), 256, 512};
    for (std::uint32_t da = 0; da < 256; ++da) {
        for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu, 0x12C87Fu}) {
            const std::vector<std::uint32_t> dest(256, da << 24 | colour);
            ExpectSameAsScalar(dest, {0x8000, 0x8000, 0x10000, 0}, tex, "texel centres");
            ExpectSameAsScalar(dest, {0x3000, 0xC000, 0x10000, 0}, tex, "between texels");
            ExpectSameAsScalar(dest, {0x8000, 0x18000, 0x10000, 0}, tex, "white row");
        }
    }
}

TEST(ArgbBilinearBlendSpan, RandomSpansMatchTheReferenceAlsoOffTheTexture)
{
    std::mt19937 rng(19);
    std::uniform_int_distribution<std::uint32_t> any;
    for (int round = 0; round < 3000; ++round) {
        const int tw = 1 + static_cast<int>(rng() % 40);
        const int th = 1 + static_cast<int>(rng() % 30);
        std::vector<std::uint32_t> texels(static_cast<std::size_t>(tw) * th);
        for (std::uint32_t& t : texels) {
            t = any(rng);
            if (rng() % 3 == 0)
                t |= 0xFF000000u; // runs of opaque texels
            else if (rng() % 3 == 0)
                t &= 0x00FFFFFFu; // and of transparent ones
        }
        const Wren::SpanTexture tex{texels.data(), tw, tw * th};
        std::vector<std::uint32_t> dest(1 + rng() % 70);
        for (std::uint32_t& d : dest)
            d = any(rng);
        // Spans that start and run off the texture on every side, and steep or wild steps.
        std::uniform_int_distribution<std::int32_t> start(-0x30000, (tw + 3) << 16);
        std::uniform_int_distribution<std::int32_t> startRow(-0x30000, (th + 3) << 16);
        std::uniform_int_distribution<std::int32_t> step(-0x20000, 0x20000);
        Span s{start(rng), startRow(rng), step(rng), step(rng)};
        if (round % 50 == 0)
            s = {static_cast<std::int32_t>(any(rng)), static_cast<std::int32_t>(any(rng)),
                 static_cast<std::int32_t>(any(rng)), static_cast<std::int32_t>(any(rng))};
        ExpectSameAsScalar(dest, s, tex, "random span");
    }
}

} // namespace
