// The system font on the installed TrueType faces: size, metrics, measuring and coverage drawing.
#include <gtest/gtest.h>

#include "../graphics/graphics_test_util.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"

namespace {

using namespace Wren;

// The bounding box of the pixels that differ from `background`; width 0 when none do.
Rect InkBox(MemoryImage& image, std::uint32_t background)
{
    // Starts inverted, so the first differing pixel sets all four bounds.
    int x0 = image.mWidth, y0 = image.mHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < image.mHeight; ++y)
        for (int x = 0; x < image.mWidth; ++x)
            if (gfxtest::Px(image, x, y) != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // No differing pixel leaves x1 at -1 and gives an empty rectangle.
    return x1 < 0 ? Rect() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

TEST(SysFontTest, TwelvePointsIsSixteenPixelsAndMeasuresWideText)
{
    // Both checked sizes fit pixels = points x 4 / 3: 12 gives 16, and 9 gives 12.
    SysFont font("Arial Unicode MS", 12);
    EXPECT_EQ(font.GetCharacterHeight(), 16);
    EXPECT_GT(font.GetStringWidth(L"Ok"), 0);
    EXPECT_GT(font.GetStringWidth(L"Привет"), font.GetStringWidth(L"Ok"));
    EXPECT_EQ(font.GetStringWidthNarrow("Ok"), font.GetStringWidth(L"Ok"));
    // A string's width is its first character's plain width plus each later character's kerned
    // width.
    EXPECT_EQ(font.GetCharWidth(L'O') + font.GetCharWidthKerned(L'k', L'O'), font.GetStringWidth(L"Ok"));
    EXPECT_GE(font.GetHeight(), 16);
    EXPECT_GT(font.GetAscent(), 0);
    // Descent is the part of the height below the ascent.
    EXPECT_EQ(font.GetDescent(), font.GetHeight() - font.GetAscent());
    EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(SysFont("Tahoma", 9).GetCharacterHeight(), 12);
}

TEST(SysFontTest, DrawsCoverageOnAMemoryImageAboveTheBaseline)
{
    SysFont font("Arial", 12);
    auto image = gfxtest::MakeImage(80, 40, 0xFF000000);
    Graphics g(image.get());
    // The translation moves the draw at (10, 20) to (12, 23), the numbers checked below.
    g.Translate(2, 3);
    g.SetColor(Color(255, 255, 255));
    g.SetFont(&font);
    g.DrawString(L"Hx", 10, 20);
    const Rect ink = InkBox(*image, 0xFF000000);
    ASSERT_GT(ink.mWidth, 0);
    // "H" stands on the baseline: its lowest row is y (the cell's top is y - ascent + 1).
    EXPECT_EQ(ink.mY + ink.mHeight - 1, 23);
    // No ink above the cell's top row, 23 - ascent + 1.
    EXPECT_GE(ink.mY, 23 - font.GetAscent() + 1);
    EXPECT_GE(ink.mX, 12);
    // The ink stays within the measured width, allowing one pixel of overhang.
    EXPECT_LE(ink.mX + ink.mWidth, 12 + font.GetStringWidth(L"Hx") + 1);
    // Full coverage inside the stem draws (nearly) the colour itself.
    std::uint32_t brightest = 0;
    for (std::uint32_t p : gfxtest::Pixels(*image))
        brightest = std::max(brightest, p & 0xFF);
    EXPECT_GE(brightest, 250u);
}

TEST(SysFontTest, TheColoursAlphaIsNotUsed)
{
    // A packed 0xRRGGBB colour has alpha 0, a faded one any alpha: the text shows at full strength
    // in every case (the underline too), exactly as with an opaque colour.
    SysFont font("Arial", 12, false, false, true);
    auto opaque = gfxtest::MakeImage(60, 30, 0xFF000000);
    Graphics go(opaque.get());
    font.DrawString(&go, 2, 18, L"Hb", Color(0, 255, 0), go.mClip);
    // Alpha 0 from a packed word, then alpha 1 and 128; each must match the opaque draw exactly.
    for (const Color& colour : {Color(0x00FF00u), Color(0, 255, 0, 1), Color(0, 255, 0, 128)}) {
        SCOPED_TRACE(colour.mAlpha);
        auto image = gfxtest::MakeImage(60, 30, 0xFF000000);
        Graphics g(image.get());
        font.DrawString(&g, 2, 18, L"Hb", colour, g.mClip);
        EXPECT_EQ(gfxtest::Pixels(*image), gfxtest::Pixels(*opaque));
    }
    EXPECT_GT(InkBox(*opaque, 0xFF000000).mWidth, 0);
}

TEST(SysFontTest, ClipsToTheClipRectangleAndCopiesDrawAlike)
{
    SysFont font("Verdana", 14, true, false, false);
    std::unique_ptr<Font> copy(font.Duplicate());
    EXPECT_EQ(copy->GetHeight(), font.GetHeight());
    auto whole = gfxtest::MakeImage(100, 30, 0xFF000000);
    auto clipped = gfxtest::MakeImage(100, 30, 0xFF000000);
    Graphics g1(whole.get());
    Graphics g2(clipped.get());
    font.DrawString(&g1, 2, 20, L"WWWW", Color::White, g1.mClip);
    // The copy draws under a clip 20 pixels wide.
    copy->DrawString(&g2, 2, 20, L"WWWW", Color::White, Rect(0, 0, 20, 30));
    const Rect ink = InkBox(*clipped, 0xFF000000);
    ASSERT_GT(ink.mWidth, 0);
    EXPECT_LE(ink.mX + ink.mWidth, 20);
    // Inside the clip the pixels equal the unclipped draw, so clipping cuts the text without
    // moving it.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(gfxtest::Px(*clipped, x, y), gfxtest::Px(*whole, x, y)) << x << "," << y;
}

TEST(SysFontTest, UnderlineRunsBelowTheBaseline)
{
    SysFont plain("Arial", 12);
    SysFont underlined("Arial", 12, false, false, true);
    auto a = gfxtest::MakeImage(60, 30, 0xFF000000);
    auto b = gfxtest::MakeImage(60, 30, 0xFF000000);
    Graphics ga(a.get());
    Graphics gb(b.get());
    plain.DrawString(&ga, 0, 15, L"ab", Color::White, ga.mClip);
    underlined.DrawString(&gb, 0, 15, L"ab", Color::White, gb.mClip);
    // The underlined ink reaches lower than the plain text's lowest row.
    EXPECT_GT(InkBox(*b, 0xFF000000).mY + InkBox(*b, 0xFF000000).mHeight,
              InkBox(*a, 0xFF000000).mY + InkBox(*a, 0xFF000000).mHeight);
}

} // namespace
