/*
 * Tests MemoryImage drawing (rectangle fills, plotted and anti-aliased lines, coverage spans, and
 * blits in mode 0 (normal) and mode 1 (additive)) by reading back exact ARGB pixels built with
 * Argb(a, r, g, b). Several tests also watch state that drawing shares with the image:
 * mBitsChangedCount rises by one per drawing call, the alpha flag read by blits is refreshed only
 * by some paths, and mAddContributions holds a kept copy for additive blits that any pixel change
 * must drop. Order matters in those tests: the kept copy appears only from the second additive
 * blit, and a screen blit must run before a source's flag reports alpha.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "graphics_test_util.h"

using gfxtest::Argb;
using gfxtest::MakeImage;
using gfxtest::Px;
using Wren::Color;
using Wren::MemoryImage;
using Wren::Rect;

TEST(MemoryImageFill, BlendsByTheFillRule)
{
    struct Case {
        const char* name;
        std::uint32_t dest;
        Color color;
        std::uint32_t expected;
    };
    // Over an opaque destination each channel is colour*a/256 + dest*(256-a)/256: in the third
    // case red gives 100 + 5 = 105, green 50 + 10 = 60 and blue 25 + 15 = 40. Over transparent
    // black a channel comes out one lower (200 to 199).
    const Case cases[] = {
        {"opaque white replaces", 0x12345678, Color::White, 0xFFFFFFFF},
        {"half over transparent black", 0x00000000, Color(200, 100, 50, 128), Argb(128, 199, 99, 49)},
        {"half over opaque", Argb(255, 10, 20, 30), Color(200, 100, 50, 128), Argb(255, 105, 60, 40)},
        {"half over half", Argb(128, 0, 0, 0), Color(255, 0, 0, 128), Argb(191, 169, 0, 0)},
    };
    for (const auto& c : cases) {
        auto img = MakeImage(3, 2, c.dest);
        // The fill covers columns 1 and 2 of row 0 only; the last two checks make sure pixels
        // outside it keep the destination value.
        img->FillRect(Rect(1, 0, 2, 1), c.color, 0);
        EXPECT_EQ(Px(*img, 1, 0), c.expected) << c.name;
        EXPECT_EQ(Px(*img, 2, 0), c.expected) << c.name;
        EXPECT_EQ(Px(*img, 0, 0), c.dest) << c.name;
        EXPECT_EQ(Px(*img, 1, 1), c.dest) << c.name;
    }
}

TEST(MemoryImageFill, StaysInsideTheImage)
{
    auto img = MakeImage(4, 4, 0u);
    const int before = img->mBitsChangedCount;
    // The rectangle starts far left and runs far past the right and bottom edges, so it must be
    // clipped to rows 2 and 3 across all four columns.
    img->FillRect(Rect(-10, 2, 100, 100), Color::White, 0);
    EXPECT_EQ(Px(*img, 0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Px(*img, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Px(*img, 3, 1), 0u);
    // Index 16 is one past the 4 x 4 pixels; the end marker still there shows no write ran off the
    // buffer.
    EXPECT_EQ(img->mBits[16], Wren::kBitsEndMarker);
    // A fill counts as exactly one change, however many rows it touches.
    EXPECT_EQ(img->mBitsChangedCount, before + 1);
}

TEST(MemoryImageLine, DiagonalPlotsOnePixelPerColumn)
{
    auto img = MakeImage(12, 8, 0u);
    img->DrawLine(0.0, 0.0, 10.0, 5.0, Color::White, 0);
    // Slope 0.5 steps y every second column; both end points are plotted, giving eleven pixels for
    // x = 0 to 10.
    const int expectedY[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    int plotted = 0;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            if (Px(*img, x, y) != 0) {
                ++plotted;
                // No pixel may appear past the line's end column.
                ASSERT_LE(x, 10);
                EXPECT_EQ(y, expectedY[x]) << "x=" << x;
                EXPECT_EQ(Px(*img, x, y), 0xFFFEFEFEu); // opaque white is stored as 254
            }
    EXPECT_EQ(plotted, 11);
}

TEST(MemoryImageLine, ColourAndModes)
{
    // Translucent line: premultiplied colour over a destination taken as opaque.
    auto img = MakeImage(3, 3, Argb(255, 0, 0, 100));
    img->DrawLine(0, 0, 2, 2, Color(200, 100, 0, 128), 0);
    // Against the opaque destination red is 200*128/256 = 100, green 100*128/256 = 50, and blue
    // keeps 100*128/256 = 50 of the destination's 100.
    EXPECT_EQ(Px(*img, 1, 1), Argb(255, 100, 50, 50));
    EXPECT_EQ(Px(*img, 0, 1), Argb(255, 0, 0, 100));

    // Additive diagonal: saturating sum, alpha 255.
    auto add = MakeImage(3, 3, Argb(10, 200, 10, 0));
    // Mode 1 adds channels and clamps: red 200 + 100 saturates to 255, green 10 + 50 = 60, and the
    // result alpha is 255 though the destination's was 10.
    add->DrawLine(0, 0, 2, 2, Color(100, 50, 0, 255), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Px(*add, i, i), Argb(255, 255, 60, 0));
    EXPECT_EQ(Px(*add, 1, 0), Argb(10, 200, 10, 0));

    // A horizontal additive line comes out as a normal fill.
    auto hor = MakeImage(4, 2, Argb(255, 50, 50, 50));
    hor->DrawLine(0, 1, 3, 1, Color(100, 0, 0, 255), 1);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Px(*hor, x, 1), Argb(255, 100, 0, 0));
    EXPECT_EQ(Px(*hor, 0, 0), Argb(255, 50, 50, 50));

    // Vertical line is a fill of one column, both ends included.
    auto ver = MakeImage(2, 4, 0u);
    ver->DrawLine(1, 3, 1, 1, Color::White, 0);
    // The line runs upward from y = 3 to 1; indices 3, 5 and 7 are column 1 of rows 1 to 3. This
    // path stores white as 0xFFFFFFFF, unlike the 254 channels of the diagonal.
    EXPECT_EQ(gfxtest::Pixels(*ver), (std::vector<std::uint32_t>{0, 0, 0, ~0u, 0, ~0u, 0, ~0u}));
}

TEST(MemoryImageLine, AntiAliasedSharesIntensityBetweenTwoPixels)
{
    auto img = MakeImage(6, 3, 0u);
    img->DrawAntiAliasedLine(0.0, 0.0, 4.0, 1.0, Color::White, 0);
    struct Expect {
        int x, y;
        std::uint32_t alpha;
    };
    // At x = 1 the line sits at y = 0.25, so 191 goes to row 0 and 64 to row 1; each column's pair
    // sums to 255, and x = 2 at the midpoint splits 127/128. The start gets a full 255 while the
    // end at (4, 1) gets 63.
    const Expect expected[] = {{0, 0, 255}, {1, 0, 191}, {1, 1, 64},  {2, 0, 127},
                               {2, 1, 128}, {3, 0, 63},  {3, 1, 192}, {4, 1, 63}};
    std::vector<std::uint32_t> want(18, 0);
    for (const auto& e : expected)
        want[e.y * 6 + e.x] = e.alpha << 24 | 0xFEFEFE;
    EXPECT_EQ(gfxtest::Pixels(*img), want);

    auto diag = MakeImage(4, 4, 0u);
    // A 45-degree line falls exactly on pixel centres, so each column gets one fully opaque pixel
    // and no neighbour any share.
    diag->DrawAntiAliasedLine(0, 0, 3, 3, Color::White, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(*diag, x, y), x == y ? 0xFFFEFEFEu : 0u);
}

TEST(MemoryImageFill, CoverageSpans)
{
    auto img = MakeImage(4, 2, 0u);
    const std::uint8_t coverage[] = {255, 0, 255, 128};
    const Wren::Span span{1, 0, 4};
    // Only row 1, columns 0 to 3, change; each coverage byte becomes the source alpha of its
    // pixel, and red 255 is written as 254.
    img->FillSpansWithCoverage(&span, 1, Color(255, 0, 0, 255), 0, coverage, 0, 1, 4, 1);
    EXPECT_EQ(Px(*img, 0, 1), Argb(255, 254, 0, 0));
    EXPECT_EQ(Px(*img, 1, 1), 0u); // coverage 0: source alpha 0
    EXPECT_EQ(Px(*img, 2, 1), Argb(255, 254, 0, 0));
    EXPECT_EQ(Px(*img, 3, 1), Argb(128, 254, 0, 0));
    EXPECT_EQ(Px(*img, 0, 0), 0u);
}

TEST(MemoryImageBlit, NormalBlendRules)
{
    struct Case {
        const char* name;
        std::uint32_t dest; // the destination's flags follow from it
        std::uint32_t src;
        Color color;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"opaque run copied", Argb(255, 1, 2, 3), Argb(255, 10, 20, 30), Color::White, Argb(255, 10, 20, 30)},
        {"partial over opaque (B)", Argb(255, 0, 0, 255), Argb(128, 255, 0, 0), Color::White, Argb(255, 127, 0, 127)},
        {"transparent skipped", Argb(255, 1, 2, 3), Argb(0, 255, 255, 255), Color::White, Argb(255, 1, 2, 3)},
        {"partial over transparent (A)", 0, Argb(128, 255, 0, 0), Color::White, Argb(128, 254, 0, 0)},
        {"opaque over transparent (A)", 0, Argb(255, 200, 0, 0), Color::White, Argb(255, 199, 0, 0)},
        {"colourised (C)", Argb(255, 0, 0, 0), Argb(255, 255, 255, 255), Color(128, 255, 0, 255),
         Argb(255, 127, 253, 0)},
        {"colour alpha fades (C)", Argb(255, 0, 0, 0), Argb(255, 255, 255, 255), Color(255, 255, 255, 0),
         Argb(255, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        auto dest = MakeImage(2, 1, c.dest);
        auto src = MakeImage(1, 1, c.src);
        // The source lands at column 1; column 0 checks that nothing spills to the left.
        dest->Blit(src.get(), 1, 0, Rect(0, 0, 1, 1), c.color, 0);
        EXPECT_EQ(Px(*dest, 1, 0), c.expected) << c.name;
        EXPECT_EQ(Px(*dest, 0, 0), c.dest) << c.name;
        // Every blit from a memory image here sets the source's mDrawnOnce.
        EXPECT_TRUE(src->mDrawnOnce);
    }
}

TEST(MemoryImageBlit, FastPathWalksRuns)
{
    // Runs of every class in one row, read through a source rectangle that starts mid-run.
    auto src = MakeImage(8, 1,
                         {Argb(255, 1, 1, 1), Argb(255, 2, 2, 2), Argb(255, 3, 3, 3), 0, 0, Argb(128, 255, 255, 255),
                          Argb(64, 255, 255, 255), Argb(255, 8, 8, 8)});
    auto dest = MakeImage(8, 1, Argb(255, 100, 100, 100));
    // The source rectangle starts at x = 1, inside the first opaque run, and maps columns 1 to 7
    // onto destination columns 0 to 6, so destination column 7 is never reached.
    dest->Blit(src.get(), 0, 0, Rect(1, 0, 7, 1), Color::White, 0);
    const std::vector<std::uint32_t> want = {
        Argb(255, 2, 2, 2),       Argb(255, 3, 3, 3),       Argb(255, 100, 100, 100), Argb(255, 100, 100, 100),
        Argb(255, 177, 177, 177), Argb(255, 138, 138, 138), Argb(255, 8, 8, 8),       Argb(255, 100, 100, 100)};
    EXPECT_EQ(gfxtest::Pixels(*dest), want);

    // The same from a palettised source.
    ASSERT_TRUE(src->Palettize());
    auto dest2 = MakeImage(8, 1, Argb(255, 100, 100, 100));
    dest2->Blit(src.get(), 0, 0, Rect(1, 0, 7, 1), Color::White, 0);
    EXPECT_EQ(gfxtest::Pixels(*dest2), want);
    EXPECT_NE(src->mPalette, nullptr); // drawing from it does not end the palettised state
}

// A sprite drawn onto the screen (a destination without alpha) through a source rectangle: rows of
// every alpha class, long enough for the vector forms and their tails. Opaque pixels are copied
// exactly, transparent ones leave the destination as it was (here its alpha is not 255, as on a
// screen whose flags were forced), the others blend by the opaque rule.
TEST(MemoryImageBlit, ScreenBlitCopiesOpaqueSkipsTransparentAndBlendsTheRest)
{
    constexpr int w = 45, h = 9;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Pixels come in groups of five whose alphas cycle 0, 255, 255, 0 and a varying value from
        // 1 to 254; since a row is 45 wide and the cycle 25, each row starts at a different point
        // in it.
        const std::uint32_t alphas[] = {0, 255, 255, 0, static_cast<std::uint32_t>(i * 37 % 254 + 1)};
        // The low 24 bits are arbitrary colour; the top byte is replaced by the group's alpha.
        pixels[i] = alphas[i / 5 % 5] << 24 | static_cast<std::uint32_t>(i * 0x010305u % 0xFFFFFFu);
    }
    auto src = MakeImage(w, h);
    src->SetBits(pixels.data(), w, h);
    const std::uint32_t background = Argb(200, 90, 140, 250);
    auto dest = MakeImage(50, 12, background);
    dest->ForceTransparencyFlags(false, false);
    const Rect part(3, 1, 37, 7);
    dest->Blit(src.get(), 6, 2, part, Color::White, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 50; ++x) {
            // Maps a destination pixel back to the source: placed at (6, 2), reading from the
            // rectangle's origin (3, 1).
            const int sx = x - 6 + part.mX, sy = y - 2 + part.mY;
            std::uint32_t want = background;
            if (x >= 6 && x < 6 + part.mWidth && y >= 2 && y < 2 + part.mHeight) {
                const std::uint32_t s = pixels[static_cast<std::size_t>(sy) * w + sx], sa = s >> 24;
                auto ch = [&](int sh) {
                    // Each channel blends as s*sa/256 + bg*(256-sa)/256; for sa = 128, a channel
                    // of 200 over background 90 gives 100 + 45 = 145.
                    return ((s >> sh) & 0xFF) * sa / 256 + ((background >> sh) & 0xFF) * (256 - sa) / 256;
                };
                // Blended pixels get alpha 255, not the background's 200.
                want = sa == 255 ? s : sa == 0 ? background : 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
            }
            ASSERT_EQ(Px(*dest, x, y), want) << x << ", " << y;
        }
}

// Drawing into a picture leaves its flags stale; a blit of it onto the screen brings them up to date,
// so that an additive blit afterwards weights its pixels by their alpha.
TEST(MemoryImageBlit, ScreenBlitUpdatesTheSourcesFlagsThatAnAdditiveBlitReads)
{
    auto src = MakeImage(2, 1, Argb(255, 200, 200, 200));
    src->FillRect(Rect(0, 0, 2, 1), Color(200, 200, 200, 128), 0); // over opaque: stays opaque
    // After the clear, the next fill lands on transparent and leaves alpha 128 with red 199 and
    // green 99, as in the fill test over transparent black.
    src->ClearRect(Rect(1, 0, 1, 1));
    src->FillRect(Rect(1, 0, 1, 1), Color(200, 100, 0, 128), 0); // now alpha 128, flags not yet read
    // The fills did not refresh the alpha flag, so it still reports none.
    ASSERT_FALSE(src->HasAlpha());
    auto screen = MakeImage(2, 1, Argb(255, 0, 0, 0));
    screen->ForceTransparencyFlags(false, false);
    // Blitting onto the flag-forced screen reads the source pixels and sets its flag.
    screen->Blit(src.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_TRUE(src->HasAlpha());
    auto dest = MakeImage(2, 1, Argb(255, 0, 0, 0));
    dest->Blit(src.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 1);
    // The additive blit weights by alpha 128: red 199*128/256 = 99, green 99*128/256 = 49.
    EXPECT_EQ(Px(*dest, 1, 0), Argb(255, 199 * 128 / 256, 99 * 128 / 256, 0));
}

TEST(MemoryImageBlit, TransparentSourceStillMarksChanged)
{
    auto dest = MakeImage(2, 2, Argb(255, 9, 9, 9));
    auto src = MakeImage(2, 2, 0u);
    const int before = dest->mBitsChangedCount;
    dest->Blit(src.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(gfxtest::Pixels(*dest), std::vector<std::uint32_t>(4, Argb(255, 9, 9, 9)));
    // Even with no pixel altered, the blit counts as one change.
    EXPECT_EQ(dest->mBitsChangedCount, before + 1);
}

// A picture with alpha drawn additively in white again and again keeps what each pixel adds: the
// first blit since its pixels changed reads them, the second makes the copy, later ones read it. Every
// blit gives the same bytes, and new pixels (or a changed picture) are never drawn from an old copy.
TEST(MemoryImageBlit, AdditiveBlitsFromTheKeptContributionsGiveTheSameBytes)
{
    constexpr int w = 21, h = 5;
    auto picture = [](std::uint32_t salt) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<std::uint32_t>((i * 53 + salt) % 256) << 24 |
                    static_cast<std::uint32_t>((i * 0x02A3F1u + salt * 0x10101u) & 0xFFFFFFu);
        return px;
    };
    // Additive result: destination alpha kept, each channel min(under + p*sa/256, 255); red under
    // 100 plus 200*128/256 = 100 gives 200, while blue under 200 saturates once the added part
    // passes 55.
    auto expected = [](const std::vector<std::uint32_t>& px, std::uint32_t under) {
        std::vector<std::uint32_t> out(px.size());
        for (std::size_t i = 0; i < px.size(); ++i) {
            const std::uint32_t sa = px[i] >> 24;
            std::uint32_t v = under & 0xFF000000u;
            for (int sh : {0, 8, 16})
                v |= std::min<std::uint32_t>(((under >> sh) & 0xFF) + ((px[i] >> sh) & 0xFF) * sa / 256, 255) << sh;
            out[i] = v;
        }
        return out;
    };
    const std::uint32_t under = Argb(90, 100, 30, 200);
    auto src = MakeImage(w, h);
    for (std::uint32_t salt : {1u, 2u}) {
        const std::vector<std::uint32_t> px = picture(salt);
        src->SetBits(px.data(), w, h); // new pixels: any kept copy must go
        ASSERT_TRUE(src->HasAlpha());
        for (int blit = 1; blit <= 3; ++blit) {
            auto dest = MakeImage(w, h, under);
            dest->Blit(src.get(), 0, 0, Rect(0, 0, w, h), Color::White, 1);
            EXPECT_EQ(gfxtest::Pixels(*dest), expected(px, under)) << "pixels " << salt << ", blit " << blit;
            // The kept copy exists only from the second blit on; with salt 2 the first blit must
            // find none, so SetBits has dropped the copy built for salt 1.
            EXPECT_EQ(src->mAddContributions != nullptr, blit >= 2) << "pixels " << salt << ", blit " << blit;
        }
    }
    // A coloured blit reads the pixels and makes no copy.
    auto other = MakeImage(w, h);
    const std::vector<std::uint32_t> px = picture(3);
    other->SetBits(px.data(), w, h);
    for (int blit = 0; blit < 3; ++blit) {
        auto dest = MakeImage(w, h, under);
        // Colour alpha 254 makes this a coloured blit even though it is nearly white.
        dest->Blit(other.get(), 0, 0, Rect(0, 0, w, h), Color(255, 255, 255, 254), 1);
    }
    EXPECT_EQ(other->mAddContributions, nullptr);
}

// Any change to the pixels drops the kept contribution with its runs: a part that was transparent
// (so skipped) and now adds is drawn, a part cleared adds nothing. The reference is a picture with
// the changed pixels drawn once, from its pixels.
TEST(MemoryImageBlit, AdditiveBlitsAfterAChangeDrawTheNewPixels)
{
    constexpr int w = 40, h = 4;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = i % w < 20 ? 0u : static_cast<std::uint32_t>(64 + i % 192) << 24 | 0x804020u;
    struct Change {
        const char* name;
        void (*apply)(MemoryImage&);
    };
    const Change changes[] = {
        {"filled", [](MemoryImage& m) { m.FillRect(Rect(2, 1, 30, 2), Color(200, 90, 40, 255), 0); }},
        {"cleared", [](MemoryImage& m) { m.ClearRect(Rect(25, 0, 10, h)); }},
        {"written and marked",
         [](MemoryImage& m) {
             // This case changes the pixels by direct writes and then calls MarkBitsChanged; the
             // blits below must still draw the new values.
             std::uint32_t* bits = m.GetBits();
             std::fill(bits + 3 * w, bits + 4 * w, Argb(128, 250, 250, 250));
             m.MarkBitsChanged();
         }},
    };
    const std::uint32_t under = Argb(255, 10, 20, 30);
    for (const Change& c : changes) {
        auto src = MakeImage(w, h);
        src->SetBits(px.data(), w, h);
        // Two blits, so that the kept contribution exists before the change.
        for (int blit = 0; blit < 2; ++blit) {
            auto dest = MakeImage(w, h, under);
            dest->Blit(src.get(), 0, 0, Rect(0, 0, w, h), Color::White, 1);
        }
        ASSERT_NE(src->mAddContributions, nullptr) << c.name;
        c.apply(*src);
        auto reference = MakeImage(w, h);
        // A fresh image with the changed pixels has no kept copy, so its first blit reads the
        // pixels directly and serves as the reference.
        reference->SetBits(gfxtest::Pixels(*src).data(), w, h);
        auto want = MakeImage(w, h, under);
        want->Blit(reference.get(), 0, 0, Rect(0, 0, w, h), Color::White, 1);
        for (int blit = 1; blit <= 3; ++blit) {
            auto dest = MakeImage(w, h, under);
            dest->Blit(src.get(), 0, 0, Rect(0, 0, w, h), Color::White, 1);
            EXPECT_EQ(gfxtest::Pixels(*dest), gfxtest::Pixels(*want)) << c.name << ", blit " << blit;
        }
        // Blits after the change build a new kept copy.
        EXPECT_NE(src->mAddContributions, nullptr) << c.name;
    }
}

TEST(MemoryImageBlit, Additive)
{
    struct Case {
        const char* name;
        std::uint32_t src;
        bool srcHasAlpha;
        Color color;
        std::uint32_t expected; // over Argb(77, 1, 1, 1)
    };
    // With the flag off, alpha is not weighted: even alpha 0 adds 16, 32, 48 in full. With it on,
    // 200*128/256 = 100 plus 1 gives 101. The colour scales first: red 200*255/256 = 199 plus 1 =
    // 200, green 200*128/256 = 100 plus 1 = 101. The destination alpha 77 stays.
    const Case cases[] = {
        {"transparent pixels add too", Argb(0, 16, 32, 48), false, Color::White, Argb(77, 17, 33, 49)},
        {"saturates", Argb(255, 255, 200, 0), false, Color::White, Argb(77, 255, 201, 1)},
        {"alpha weighted", Argb(128, 200, 100, 0), true, Color::White, Argb(77, 101, 51, 1)},
        {"coloured", Argb(255, 200, 200, 200), false, Color(255, 128, 0, 255), Argb(77, 200, 101, 1)},
        {"coloured and weighted", Argb(128, 200, 200, 200), true, Color(255, 128, 0, 255), Argb(77, 100, 51, 1)},
    };
    for (const auto& c : cases) {
        auto dest = MakeImage(1, 1, Argb(77, 1, 1, 1));
        auto src = MakeImage(1, 1, c.src);
        src->mHasAlpha = c.srcHasAlpha; // read as it stands
        dest->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), c.color, 1);
        EXPECT_EQ(Px(*dest, 0, 0), c.expected) << c.name;
    }
    auto dest = MakeImage(1, 1, 0u);
    auto src = MakeImage(1, 1, 0xFFFFFFFFu);
    dest->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 2); // no such mode for memory images
    // The destination stays 0.
    EXPECT_EQ(Px(*dest, 0, 0), 0u);
}

TEST(MemoryImageBlit, ClipsToTheDestination)
{
    // 3 x 3 source with distinct opaque pixels.
    std::vector<std::uint32_t> px;
    // Values 1 to 9 in row order make each landed pixel show which source position it came from.
    for (std::uint32_t i = 0; i < 9; ++i)
        px.push_back(0xFF000000u | (i + 1));
    MemoryImage src;
    src.SetBits(px.data(), 3, 3, true);

    struct Case {
        const char* name;
        int x, y;
        Rect srcRect;
        std::vector<std::uint32_t> expected; // 4 x 3 destination, 0 = untouched
    };
    // At (-1, -1) only source pixels from (1, 1) on land, at destination (0, 0). A source
    // rectangle starting at x = -1 is clipped to column 0 and the destination shifts by the same
    // one, so value 1 lands at x = 1.
    const Case cases[] = {
        {"negative position", -1, -1, {0, 0, 3, 3}, {5, 6, 0, 0, 8, 9, 0, 0, 0, 0, 0, 0}},
        {"past the right and bottom", 2, 1, {0, 0, 3, 3}, {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5}},
        {"wholly outside", 4, 0, {0, 0, 3, 3}, std::vector<std::uint32_t>(12, 0)},
        {"far negative", -100, -100, {0, 0, 3, 3}, std::vector<std::uint32_t>(12, 0)},
        {"source rect past its image", 0, 0, {1, 1, 5, 5}, {5, 6, 0, 0, 8, 9, 0, 0, 0, 0, 0, 0}},
        {"source rect before its image", 0, 0, {-1, 0, 2, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (int mode = 0; mode < 2; ++mode)
        for (const auto& c : cases) {
            // Mode 0 copies the opaque source over opaque black, so expected values gain alpha FF;
            // mode 1 adds onto zero and keeps alpha 0, so the values come out bare.
            auto dest = MakeImage(4, 3, mode == 0 ? 0xFF000000u : 0u);
            dest->Blit(&src, c.x, c.y, c.srcRect, Color::White, mode);
            std::vector<std::uint32_t> want;
            for (auto v : c.expected)
                want.push_back(mode == 0 ? (0xFF000000u | v) : v);
            EXPECT_EQ(gfxtest::Pixels(*dest), want) << c.name << " mode " << mode;
            // Index 12 is just past the 4 x 3 pixels.
            EXPECT_EQ(dest->mBits[12], Wren::kBitsEndMarker);
        }
}

TEST(MemoryImageBlit, NonMemorySourceIsIgnored)
{
    auto dest = MakeImage(1, 1, 0u);
    Wren::Image plain;
    const int before = dest->mBitsChangedCount;
    // A plain Image is not a MemoryImage, so the blit does nothing: no change is counted and the
    // source is not marked drawn.
    dest->Blit(&plain, 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(dest->mBitsChangedCount, before);
    EXPECT_FALSE(plain.mDrawnOnce);
}
