// The blit and fill results against the blend rules written out plainly, over a grid of alphas
// and channel values (the drawing code computes them on packed channel pairs and tables).
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/graphics/memory_image.h"
#include "graphics_test_util.h"

using gfxtest::Argb;
using gfxtest::MakeImage;
using gfxtest::Px;
using Wren::Color;
using Wren::Rect;

namespace {

// Both ends, just inside them (1, 2, 254) and each side of half (127, 128); with kChannels the
// grid has 10 x 10 x 6 x 6 = 3600 pixel pairs.
const std::uint32_t kAlphas[] = {0, 1, 2, 7, 64, 127, 128, 200, 254, 255};
const std::uint32_t kChannels[] = {0, 1, 99, 128, 254, 255};

std::uint32_t BlendChannel(std::uint32_t px, int shift) { return (px >> shift) & 0xFF; }

// Rule A; blit form when blit is set, else fill form.
std::uint32_t RuleA(std::uint32_t s, std::uint32_t d, bool blit)
{
    const std::uint32_t sa = s >> 24, da = d >> 24;
    if (sa == 0)
        return d;
    // The destination's alpha plus the source's share of the rest: da 128 and sa 128 give 128 +
    // 127 * 128 / 255 = 191. oa is never below sa, which is at least 1 here, so the next division
    // never meets zero.
    const std::uint32_t oa = da + (255 - da) * sa / 255;
    // The source's weight out of 256: 128 * 255 / 191 = 170 in that example; over a clear
    // destination oa equals sa, so w is 255.
    const std::uint32_t w = sa * 255 / oa;
    auto ch = [&](int sh) {
        // The blit form truncates each product alone, the fill form only their sum: both channels
        // 1 with w 128 give 0 + 0 = 0 by blit and 256 / 256 = 1 by fill.
        return blit ? BlendChannel(s, sh) * w / 256 + BlendChannel(d, sh) * (256 - w) / 256
                    : (BlendChannel(s, sh) * w + BlendChannel(d, sh) * (256 - w)) / 256;
    };
    return Argb(oa, ch(16), ch(8), ch(0));
}

std::uint32_t RuleB(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t sa = s >> 24;
    // The source alpha serves directly as the weight: a 255 channel at alpha 128 over 0 gives 255
    // * 128 / 256 = 127.
    auto ch = [&](int sh) { return BlendChannel(s, sh) * sa / 256 + BlendChannel(d, sh) * (256 - sa) / 256; };
    return Argb(255, ch(16), ch(8), ch(0));
}

std::uint32_t RuleC(std::uint32_t s, std::uint32_t d, const Color& col)
{
    // Colour alpha 1 makes t zero for every source alpha below 255, so those pixels keep d.
    const std::uint32_t t = static_cast<std::uint32_t>(col.mAlpha) * (s >> 24) / 255;
    if (t == 0)
        return d;
    const std::uint32_t da = d >> 24;
    const std::uint32_t oa = da + (255 - da) * t / 255;
    const std::uint32_t w = t * 255 / oa;
    auto ch = [&](int sh, int c) {
        // The colour channel is a second factor out of 256, hence 65536: all at 255 give 255 * 255
        // * 255 / 65536 = 253.
        return BlendChannel(s, sh) * c * w / 65536 + BlendChannel(d, sh) * (256 - w) / 256;
    };
    return Argb(oa, ch(16, col.mRed), ch(8, col.mGreen), ch(0, col.mBlue));
}

std::uint32_t RuleDWhite(std::uint32_t s, std::uint32_t d, bool srcAlpha)
{
    const std::uint32_t sa = s >> 24;
    auto ch = [&](int sh) {
        return std::min<std::uint32_t>(
            BlendChannel(d, sh) + (srcAlpha ? BlendChannel(s, sh) * sa / 256 : BlendChannel(s, sh)), 255);
    };
    return Argb(d >> 24, ch(16), ch(8), ch(0));
}

template <typename Fn>
void ForGrid(Fn fn)
{
    for (auto sa : kAlphas)
        for (auto da : kAlphas)
            for (auto sc : kChannels)
                for (auto dc : kChannels)
                    fn(Argb(sa, sc, 255 - sc, sc / 2), Argb(da, dc, dc / 3, 255 - dc));
}

} // namespace

TEST(BlendRules, BlitOverDestinationWithAlphaFollowsRuleA)
{
    ForGrid([](std::uint32_t s, std::uint32_t d) {
        auto dest = MakeImage(1, 1, d);
        dest->mHasTrans = true; // rule A path whatever the pixel
        auto src = MakeImage(1, 1, s);
        dest->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
        ASSERT_EQ(Px(*dest, 0, 0), RuleA(s, d, true)) << std::hex << s << " over " << d;
    });
}

TEST(BlendRules, BlitOverOpaqueDestinationFollowsRuleB)
{
    ForGrid([](std::uint32_t s, std::uint32_t d) {
        d |= 0xFF000000u;
        auto dest = MakeImage(1, 1, d);
        auto src = MakeImage(1, 1, s);
        dest->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
        const std::uint32_t sa = s >> 24;
        // At alpha 255 the source is expected whole, where rule B would give 255 * 255 / 256 =
        // 254.
        const std::uint32_t want = sa == 255 ? s : (sa == 0 ? d : RuleB(s, d));
        ASSERT_EQ(Px(*dest, 0, 0), want) << std::hex << s << " over " << d;
    });
}

TEST(BlendRules, FillFollowsRuleA)
{
    ForGrid([](std::uint32_t s, std::uint32_t d) {
        const Color col(static_cast<int>(BlendChannel(s, 16)), static_cast<int>(BlendChannel(s, 8)),
                        static_cast<int>(BlendChannel(s, 0)), static_cast<int>(s >> 24));
        auto dest = MakeImage(1, 1, d);
        dest->FillRect(Rect(0, 0, 1, 1), col, 0);
        // An opaque colour is expected exactly; rule A's fill form would turn a 255 channel over 0
        // into 254.
        const std::uint32_t want = (s >> 24) == 255 ? s : RuleA(s, d, false);
        ASSERT_EQ(Px(*dest, 0, 0), want) << std::hex << s << " over " << d;
    });
}

TEST(BlendRules, ColourisedBlitFollowsRuleC)
{
    const Color colours[] = {Color(255, 0, 128, 255), Color(10, 200, 255, 128), Color(255, 255, 255, 1)};
    for (const auto& col : colours)
        ForGrid([&](std::uint32_t s, std::uint32_t d) {
            auto dest = MakeImage(1, 1, d);
            auto src = MakeImage(1, 1, s);
            dest->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), col, 0);
            ASSERT_EQ(Px(*dest, 0, 0), RuleC(s, d, col)) << std::hex << s << " over " << d;
        });
}

TEST(BlendRules, AdditiveBlitFollowsRuleD)
{
    for (bool srcAlpha : {false, true})
        ForGrid([&](std::uint32_t s, std::uint32_t d) {
            auto dest = MakeImage(1, 1, d);
            auto src = MakeImage(1, 1, s);
            // Like RuleDWhite's srcAlpha, this flag picks whether the source alpha scales what is
            // added.
            src->mHasAlpha = srcAlpha;
            dest->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 1);
            ASSERT_EQ(Px(*dest, 0, 0), RuleDWhite(s, d, srcAlpha)) << std::hex << s << " over " << d;
        });
}
