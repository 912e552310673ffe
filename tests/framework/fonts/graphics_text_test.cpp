// The drawing context's text: colour codes, justification, word wrapping and wrapped height.
#include <gtest/gtest.h>

#include "../graphics/graphics_test_util.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"

namespace {

using namespace Wren;

// Every character 10 wide; ascent 8, height 12; notes every piece drawn.
class RecordingFont : public Font {
public:
    // Each piece records one DrawString call as the font saw it, with the colour passed at that
    // moment.
    struct Piece {
        std::wstring text;
        int x;
        int y;
        Color color;
    };
    std::vector<Piece> pieces;

    RecordingFont()
    {
        mAscent = 8;
        mHeight = 12;
        mAscentPadding = 1;
        mLineSpacingOffset = 2;
    }
    // A fixed 10 pixels per character makes every expected x and width a multiple of 10.
    int GetStringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawString(Graphics*, int x, int y, const std::wstring& text, const Color& color, const Rect&) override
    {
        pieces.push_back({text, x, y, color});
    }
    Font* Duplicate() override { return new RecordingFont(*this); }

    // The drawn text without empty pieces.
    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> out;
        for (const Piece& p : pieces)
            if (!p.text.empty())
                out.push_back(p.text);
        return out;
    }
};

// Every test draws into a 200 by 200 image with the recording font and a starting colour of alpha
// 200, so the tests can see that colour codes keep that alpha.
class GraphicsTextTest : public ::testing::Test {
protected:
    std::unique_ptr<MemoryImage> image = gfxtest::MakeImage(200, 200);
    Graphics g{image.get()};
    RecordingFont font;

    void SetUp() override
    {
        g.SetFont(&font);
        g.SetColor(Color(255, 255, 255, 200));
    }
};

TEST_F(GraphicsTextTest, ColourCodesSwitchTheColourAndKeepTheLast)
{
    // From x 5, a is drawn at 5 and b at 5 + 10 = 15, and the result 20 is the width of a and b
    // together. The code replaces only red, green and blue, keeping alpha 200, and the context
    // keeps the last colour afterwards.
    EXPECT_EQ(g.DrawColorCodedString(L"a^FF0000^b", 5, 7, 0, -1), 20);
    ASSERT_EQ(font.pieces.size(), 2u);
    EXPECT_EQ(font.pieces[0].text, L"a");
    EXPECT_EQ(font.pieces[0].color, Color(255, 255, 255, 200));
    EXPECT_EQ(font.pieces[1].text, L"b");
    EXPECT_EQ(font.pieces[1].x, 15);
    EXPECT_EQ(font.pieces[1].color, Color(255, 0, 0, 200));
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 200));
}

TEST_F(GraphicsTextTest, CodeForms)
{
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> drawn;
        Color last; // colour of the last piece
    } cases[] = {
        {L"a^^b", {L"a^b"}, Color(255, 255, 255, 200)},
        {L"ab^FF00", {L"ab"}, Color(255, 255, 255, 200)},
        {L"^00ff80^x", {L"x"}, Color(0, 255, 128, 200)},
        {L"^00FF80^x", {L"x"}, Color(0, 255, 128, 200)},
        {L"^GG0000^x", {L"x"}, Color(0, 0, 0, 200)},
        {L"^oxxxxx^x", {L"x"}, Color(0, 0, 0, 200)},
        {L"^FF0000^a^oldclr^x", {L"a", L"x"}, Color(0x12, 0x34, 0x56, 200)},
    };
    // ^^ draws one caret. A code cut short at the end is dropped. Hex digits may be lower case. A
    // code containing non-hex characters still switches the colour, to black.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        font.pieces.clear();
        g.SetColor(Color(255, 255, 255, 200));
        // The last argument is the colour that ^oldclr^ returns to: its red, green and blue bytes
        // 12, 34 and 56 in hex are taken, while the alpha stays 200.
        g.DrawColorCodedString(c.text, 0, 0, 0, -1, true, 0, -1, static_cast<std::int32_t>(0x7F123456));
        EXPECT_EQ(font.Texts(), c.drawn);
        EXPECT_EQ(font.pieces.back().color, c.last);
    }
    font.pieces.clear();
    g.mColorCodes = false;
    // With codes off, the whole ten-character string is drawn as plain text: 10 characters times
    // 10 pixels gives 100.
    EXPECT_EQ(g.DrawColorCodedString(L"a^FF0000^b", 0, 0, 0, -1), 100);
    EXPECT_EQ(font.Texts(), std::vector<std::wstring>({L"a^FF0000^b"}));
}

TEST_F(GraphicsTextTest, JustificationAndMeasuring)
{
    // In a width of 101, justification 0 centres the 30-pixel text at (101 - 30) / 2 = 35 after
    // truncation, and 1 right-aligns it at 101 - 30 = 71.
    g.DrawColorCodedString(L"abc", 0, 0, 101, 0);
    EXPECT_EQ(font.pieces.back().x, 35);
    g.DrawColorCodedString(L"abc", 0, 0, 101, 1);
    EXPECT_EQ(font.pieces.back().x, 71);
    font.pieces.clear();
    // With false, 1 and 10, nothing is drawn. The ten characters from index 1 are a^FF0000^b,
    // whose visible a and b measure 20, and the colour change is not kept.
    EXPECT_EQ(g.DrawColorCodedString(L"xa^FF0000^bcd", 0, 0, 0, -1, false, 1, 10), 20);
    EXPECT_TRUE(font.pieces.empty());
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 200));
}

TEST_F(GraphicsTextTest, WordWrapping)
{
    const int spacing = 14; // height + line-spacing offset
    // The first baseline is the ascent 8 minus the ascent padding 1.
    const int firstLine = 8 - 1;
    const struct {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"aaa bbb", 55, {L"aaa", L"bbb"}},
        {L"aa bb cc", 55, {L"aa bb", L"cc"}},
        {L"abcdefg", 25, {L"ab", L"cd", L"ef", L"g"}},
        {L"abcdefg", 5, {L"a", L"b", L"c", L"d", L"e", L"f", L"g"}},
        {L"ab\ncd", 100, {L"ab", L"cd"}},
    };
    // "aaa bbb" is 70 wide, so in 55 it breaks at the space, while "aa bb" is 50 wide and fits.
    // Without spaces, a 25-pixel line takes two 10-pixel characters, and at 5 pixels each line
    // still gets one character.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        font.pieces.clear();
        int widest = -1;
        const int height = g.DrawWordWrapped(Rect(3, 4, c.width, 0), c.text, -1, -1, &widest);
        EXPECT_EQ(font.Texts(), c.lines);
        const int n = static_cast<int>(c.lines.size());
        // The height is the first baseline, plus 14 for each further line, plus the descent.
        EXPECT_EQ(height, firstLine + (n - 1) * spacing + font.GetDescent());
        for (int i = 0; i < n && i < static_cast<int>(font.pieces.size()); ++i) {
            EXPECT_EQ(font.pieces[i].x, 3);
            // Each line starts at the rectangle's x of 3, and its baseline sits at y 4 plus
            // firstLine plus 14 per line.
            EXPECT_EQ(font.pieces[i].y, 4 + firstLine + i * spacing);
        }
        EXPECT_GT(widest, 0);
    }
}

TEST_F(GraphicsTextTest, TrailingNewlineCountsAnEmptyLineAndEndsTheLastWidth)
{
    int last = 30;
    const int height = g.DrawWordWrapped(Rect(0, 0, 100, 0), L"abc\n", -1, -1, nullptr, -1, &last);
    EXPECT_EQ(font.pieces.front().x, 30); // the first line continues after 30 pixels
    // The trailing newline counts a second, empty line, giving 7 + 14 plus the descent.
    EXPECT_EQ(height, 7 + 14 + font.GetDescent());
    EXPECT_EQ(last, 0);
    EXPECT_EQ(g.GetWordWrappedHeight(100, L"abc\n"), height);
}

TEST_F(GraphicsTextTest, WrappedHeightOfEmptyTextAndColourKept)
{
    // Empty text gives 7 - 14 plus the descent, which is the height formula with no lines at all.
    EXPECT_EQ(g.GetWordWrappedHeight(100, L""), 8 - 1 - 14 + font.GetDescent());
    g.DrawWordWrapped(Rect(0, 0, 100, 0), L"a^FF0000^b");
    // Unlike DrawColorCodedString, DrawWordWrapped leaves the context's colour as it was, even
    // though b was drawn red.
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 200));
    EXPECT_EQ(font.pieces.back().color, Color(255, 0, 0, 200));
}

TEST_F(GraphicsTextTest, PlainStringNeedsAFont)
{
    g.DrawString(L"xy", 3, 9);
    ASSERT_EQ(font.pieces.size(), 1u);
    EXPECT_EQ(font.pieces[0].x, 3);
    // With no font set, DrawString draws nothing, so the piece count stays at 1.
    g.SetFont(nullptr);
    g.DrawString(L"xy", 3, 9);
    EXPECT_EQ(font.pieces.size(), 1u);
}

} // namespace
