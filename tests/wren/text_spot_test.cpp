// Text spots: layout, the partial reveal with fading, and the cached one-line string, straight and
// rotated.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/text_spot.h"

namespace {

using namespace ravel::wren;
using Lines = std::vector<std::wstring>;

// Every character a 10 x 10 box in the colour, from the baseline's ascent above.
class BoxFont : public Wren::Font {
public:
    BoxFont()
    {
        mAscent = 8;
        mHeight = 10;
        // Ascent 8 puts each box's top 8 above the baseline, and the spacing offset of 2 separates
        // lines, so two lines make a block 10 + 2 + 10 = 22 high.
        mLineSpacingOffset = 2;
    }
    // Every wchar_t counts 10, blanks and the spaces a tab becomes included, so a width in pixels
    // divided by 10 is the number of characters that fit.
    int GetStringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    int GetCharWidth(wchar_t) override { return 10; }
    void DrawString(Wren::Graphics* g, int x, int y, const std::wstring& text, const Wren::Color& color,
                    const Wren::Rect&) override
    {
        g->SetColor(color);
        // One filled 10 x 10 box per character, whatever the glyph; the clip rectangle is not
        // used.
        for (std::size_t k = 0; k < text.size(); ++k)
            g->FillRect(x + 10 * static_cast<int>(k), y - mAscent, 10, 10);
    }
    Font* Duplicate() override { return new BoxFont(*this); }
};

// Each call builds a fresh spot of the width given and returns only its broken lines, so the cases
// below do not share layout state.
Lines layout_of(const std::wstring& text, int width, bool break_long = true)
{
    static BoxFont font;
    TextSpot spot;
    spot.set_dimensions({width, 100});
    spot.set_font(&font);
    spot.set_break_long_words(break_long);
    spot.set_text(text);
    return spot.lines();
}

TEST(TextSpot, LayoutBreaksAtBlanksLineBreaksAndTheWidth)
{
    // "a b" is 30 wide against 15, so it breaks at the blank; each single letter is 10 and fits.
    EXPECT_EQ(layout_of(L"a b", 15), (Lines{L"a", L"b"})); // the blank is dropped
    // "ab cd" is 50 and fits 55; adding " ef" would make 80.
    EXPECT_EQ(layout_of(L"ab cd ef", 55), (Lines{L"ab cd", L"ef"}));
    // A width of 25 holds two 10-pixel characters, so each piece of the word is two long.
    EXPECT_EQ(layout_of(L"abcdef", 25), (Lines{L"ab", L"cd", L"ef"})); // a long word is cut at the width
    EXPECT_EQ(layout_of(L"abcdef", 25, false), (Lines{L"abcdef"}));
    EXPECT_EQ(layout_of(L"a\\nb", 100), (Lines{L"a", L"b"})); // backslash-n written out
    EXPECT_EQ(layout_of(L"a\n\nb\n", 100), (Lines{L"a", L"", L"b"}));
    EXPECT_EQ(layout_of(L"\\tx", 100), (Lines{L"    x"}));
}

TEST(TextSpot, FitToTextTakesTheBlockSize)
{
    BoxFont font;
    TextSpot spot;
    // "ab cd" would be 50 against 45, so the text breaks after "ab"; "cd e" is 40, the widest
    // line, which becomes the block's width.
    spot.set_dimensions({45, 0});
    spot.set_font(&font);
    spot.set_text(L"ab cd e");
    spot.fit_to_text();
    EXPECT_EQ(spot.block_size(), (BasicSpot::Size{40, 22})); // "ab" and "cd e": 10 + 2 + 10 high
    EXPECT_EQ(spot.dimensions(), (BasicSpot::Size{40, 22}));
}

Wren::MemoryImage blank(int w, int h)
{
    Wren::MemoryImage image;
    image.Create(w, h);
    // An opaque black ground: any drawn or blended colour differs from it.
    std::fill_n(image.GetBits(), w * h, 0xFF000000u);
    return image;
}

TEST(TextSpot, RevealAndFadingDrawFullHalfAndNothing)
{
    BoxFont font;
    const Wren::Color red(255, 0, 0, 255);
    TextSpot spot;
    spot.set_position({0, 0});
    spot.set_dimensions({60, 10});
    spot.set_font(&font);
    spot.set_color(red);
    spot.set_text(L"abcdef");
    // Three characters are drawn in full, then a fading group of two at 0.5 alpha, which the
    // expected image gives as 127; the sixth character is not drawn.
    spot.set_revealed(3);
    spot.set_fading(2, 0.5f);
    Wren::MemoryImage drawn = blank(60, 10);
    {
        Wren::Graphics g(&drawn);
        spot.draw(g);
    }
    Wren::MemoryImage expected = blank(60, 10);
    {
        Wren::Graphics g(&expected);
        g.SetColor(red);
        g.FillRect(0, 0, 30, 10); // abc
        g.SetColor(Wren::Color(255, 0, 0, 127));
        g.FillRect(30, 0, 20, 10); // de at half alpha; f not drawn
    }
    const std::uint32_t* a = drawn.GetBits();
    const std::uint32_t* b = expected.GetBits();
    // 60 x 10 = 600 pixels, compared one by one.
    EXPECT_TRUE(std::equal(a, a + 600, b));
    // Samples from the full part (column 5), the faded part (35) and the undrawn part (55).
    EXPECT_EQ(a[5], 0xFFFF0000u);
    EXPECT_NE(a[35], a[5]);
    EXPECT_NE(a[35], 0xFF000000u);
    EXPECT_EQ(a[55], 0xFF000000u);
}

TEST(StringSpot, MeasuresRendersOnceAndCentres)
{
    BoxFont font;
    StringSpot spot;
    spot.set_font(&font);
    spot.set_text(L"abc");
    // Three characters are 30 pixels, yet the measure is 50: with the text 10 in, left-aligned at
    // x = 50 it starts at 60; centred, the numbers fit a 50-wide image centred on x = 50, so 50 -
    // 25 + 10 = 35.
    EXPECT_EQ(spot.text_dimensions(), (BasicSpot::Size{50, 10}));
    spot.set_dimensions({100, 10});
    spot.set_position({50, 0});
    spot.set_color(Wren::Color(0, 0, 255, 255));
    for (bool centered : {false, true}) {
        spot.set_centered(centered);
        Wren::MemoryImage target = blank(100, 10);
        Wren::Graphics g(&target);
        spot.draw(g);
        const std::uint32_t* pixels = target.GetBits();
        // The low byte of an ARGB pixel is its blue channel.
        const auto blue = [&](int x) { return pixels[x] & 0xFFu; };
        // Left-aligned the text starts 10 in; centred its 30 pixels sit on 35..64.
        const int first = centered ? 35 : 60;
        EXPECT_EQ(blue(first - 1), 0u) << centered;
        EXPECT_GT(blue(first), 250u) << centered; // the cached image's blend may round by one
        EXPECT_GT(blue(first + 29), 250u) << centered;
        EXPECT_EQ(blue(first + 30), 0u) << centered;
    }
}

// A quarter turn about the centre of the drawn part stands the line on end: "abc" (30 pixels
// drawn 10 into a 50 x 10 image) becomes a column 10 wide and about 30 high through that centre.
TEST(OrientedString, DrawsItsLineRotatedAboutItsCentre)
{
    BoxFont font;
    OrientedString spot;
    spot.set_font(&font);
    spot.set_text(L"abc");
    EXPECT_EQ(spot.size(), (BasicSpot::Size{50, 10}));
    spot.set_dimensions(spot.size());
    spot.set_position({20, 20});
    spot.set_color(Wren::Color(0, 0, 255, 255));
    // Each render starts from a fresh black 100 x 100 target and keeps only pixels with blue above
    // 128, so blend rounding cannot change the result.
    const auto drawn = [&spot] {
        Wren::MemoryImage target = blank(100, 100);
        Wren::Graphics g(&target);
        spot.draw(g);
        std::vector<bool> blue(100 * 100);
        for (int i = 0; i < 100 * 100; ++i)
            blue[i] = (target.GetBits()[i] & 0xFFu) > 128;
        return blue;
    };
    const auto at = [](const std::vector<bool>& pixels, int x, int y) { return pixels[y * 100 + x]; };

    const std::vector<bool> straight = drawn();
    // Unturned, the boxes sit on x 30..59 and y 20..29, so points left and right along row 25 are
    // blue, and points above and below column 45 are not.
    EXPECT_TRUE(at(straight, 31, 25));
    EXPECT_TRUE(at(straight, 58, 25));
    EXPECT_FALSE(at(straight, 45, 12));
    EXPECT_FALSE(at(straight, 45, 37));

    // After the turn the line stands upright through (45, 25): the column is blue from y 12 to 37,
    // and the old horizontal ends are clear.
    spot.set_angle(std::numbers::pi_v<float> / 2);
    const std::vector<bool> turned = drawn();
    EXPECT_TRUE(at(turned, 45, 12));
    EXPECT_TRUE(at(turned, 45, 25));
    EXPECT_TRUE(at(turned, 45, 37));
    EXPECT_FALSE(at(turned, 31, 25));
    EXPECT_FALSE(at(turned, 58, 25));

    // Empty text measures 0 x 0 and draws no pixel.
    spot.set_text(L"");
    EXPECT_EQ(spot.size(), (BasicSpot::Size{0, 0}));
    const std::vector<bool> empty = drawn();
    EXPECT_EQ(std::count(empty.begin(), empty.end(), true), 0);
}

} // namespace
