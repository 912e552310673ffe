// The edit field: typing, selection by keys, mouse and double click, undo,
// limits, the listener's vetoes, scrolling, the caret and the password look.
// (The clipboard keys run with an application: see the application tests.)
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/edit_widget.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;
using widgettest::FixedFont;

class Vetoes : public EditListener {
public:
    std::vector<int> keysAsked;
    std::vector<std::wstring> entered;
    wchar_t refusedChar = 0;
    std::wstring refusedText = L"\x1";
    void EditTextEntered(int, const std::wstring& text) override { entered.push_back(text); }
    bool AllowKey(int, int key) override
    {
        keysAsked.push_back(key);
        return key != 45; // Insert is refused, for the test
    }
    bool AllowChar(int, wchar_t c) override { return c != refusedChar; }
    bool AllowText(int, const std::wstring& text) override { return text != refusedText; }
};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::SizeManager(manager);
        edit.SetEditFont(&font, nullptr);
        edit.Resize(0, 0, 208, 20); // a text area of 200: 20 characters
        manager.AddChild(&edit);
        manager.SetFocus(&edit);
    }
    void TearDown() override { manager.RemoveChild(&edit); }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            manager.HandleCharacter(c);
    }
    void Key(int key, bool shift = false, bool control = false)
    {
        if (shift)
            manager.HandleKeyDown(16);
        if (control)
            manager.HandleKeyDown(17);
        manager.HandleKeyDown(key);
        manager.HandleKeyUp(key);
        if (control)
            manager.HandleKeyUp(17);
        if (shift)
            manager.HandleKeyUp(16);
    }
    void Control(wchar_t c)
    {
        manager.HandleKeyDown(17);
        manager.HandleCharacter(c);
        manager.HandleKeyUp(17);
    }

    FixedFont font{12, 16};
    Vetoes listener;
    WidgetManager manager{nullptr};
    EditWidget edit{6, &listener};
};

TEST_F(EditTest, ShiftLeftSelectsAndTypingReplacesTheSelection)
{
    Type(L"hello");
    Key(37, true);
    Key(37, true);
    EXPECT_EQ(edit.mAnchor, 5);
    EXPECT_EQ(edit.mCursor, 3);
    Type(L"p");
    EXPECT_EQ(edit.mText, L"help");
    EXPECT_EQ(edit.mCursor, 4);
    EXPECT_EQ(edit.mAnchor, -1);
    Control(26);
    EXPECT_EQ(edit.mText, L"hello");
    Control(26);
    EXPECT_EQ(edit.mText, L"help") << "a second undo redoes";
}

TEST_F(EditTest, ATypingRunIsOneUndoStep)
{
    Type(L"abc");
    Control(26);
    EXPECT_EQ(edit.mText, L"");
    Control(26);
    EXPECT_EQ(edit.mText, L"abc");
    // A run of backspaces is one step too.
    Key(8);
    Key(8);
    EXPECT_EQ(edit.mText, L"a");
    Control(26);
    EXPECT_EQ(edit.mText, L"abc");
}

TEST_F(EditTest, KeysAndCursorMoves)
{
    Type(L"foo bar_9 baz");
    const struct {
        int key;
        bool shift, control;
        int cursor, anchor;
    } steps[] = {
        {37, false, true, 10, -1},  // Control+Left: the start of baz
        {37, false, true, 4, -1},   // bar_9 is one word
        {39, false, true, 10, -1},  // Control+Right: the start of the next word
        {36, false, false, 0, -1},  // Home
        {39, true, false, 1, 0},    // Shift+Right selects
        {39, false, false, 1, -1},  // Right without Shift goes to the right end and drops it
        {35, false, false, 13, -1}, // End
        {46, false, false, 13, -1}, // Delete at the end: nothing
    };
    for (const auto& s : steps) {
        Key(s.key, s.shift, s.control);
        EXPECT_EQ(edit.mCursor, s.cursor) << s.key << s.shift << s.control;
        EXPECT_EQ(edit.mAnchor, s.anchor) << s.key << s.shift << s.control;
    }
    Key(36);
    Key(46);
    EXPECT_EQ(edit.mText, L"oo bar_9 baz");
    Key(13);
    EXPECT_EQ(listener.entered, (std::vector<std::wstring>{L"oo bar_9 baz"}));
}

TEST_F(EditTest, LettersComeAsCharactersAndOtherKeysAskTheListenerFirst)
{
    Key(67); // C: only its character inserts anything
    EXPECT_EQ(edit.mText, L"");
    Type(L"ab");
    Key(46);
    Key(45);
    Key(90);
    EXPECT_EQ(listener.keysAsked, (std::vector<int>{46, 45, 90}));
    // Control characters that come with their keys are never text.
    for (wchar_t c : {L'\b', L'\t', L'\r', L'\x01'})
        manager.HandleCharacter(c);
    EXPECT_EQ(edit.mText, L"ab");
}

TEST_F(EditTest, TheListenerCanRefuseCharactersAndWholeEdits)
{
    listener.refusedChar = L'x';
    listener.refusedText = L"abd";
    Type(L"axb");
    EXPECT_EQ(edit.mText, L"ab");
    Type(L"d");
    EXPECT_EQ(edit.mText, L"ab");
    EXPECT_EQ(edit.mCursor, 2);
    Type(L"c");
    EXPECT_EQ(edit.mText, L"abc");

    // A refused edit takes back the scrolling it caused as well.
    edit.Resize(0, 0, 58, 20); // room for five characters
    listener.refusedText = L"abcde";
    Type(L"de"); // d is taken; e would scroll the view by one
    EXPECT_EQ(edit.mText, L"abcd");
    EXPECT_EQ(edit.mFirstVisible, 0);
}

TEST_F(EditTest, LengthAndWidthLimitsCutTheText)
{
    edit.mMaxChars = 5;
    Type(L"abcdef");
    EXPECT_EQ(edit.mText, L"abcde");
    EXPECT_EQ(edit.mCursor, 5);

    edit.mMaxChars = -1;
    edit.SetText(L"", true);
    edit.mMaxWidth = 35; // three characters of 10 pixels
    Type(L"wxyz");
    EXPECT_EQ(edit.mText, L"wxy");

    // A measuring font with its own limit takes over from the field's font.
    FixedFont wide(12, 16);
    edit.SetEditFont(&font, &wide);
    edit.mWidthLimits[0].mLimit = 20;
    edit.SetText(L"", true);
    Type(L"pqrs");
    EXPECT_EQ(edit.mText, L"pq");
}

TEST_F(EditTest, SetTextSelectsAllAndADoubleClickSelectsAWord)
{
    edit.SetText(L"abc", false);
    EXPECT_EQ(edit.mAnchor, 0);
    EXPECT_EQ(edit.mCursor, 3);
    Type(L"x");
    EXPECT_EQ(edit.mText, L"x");

    edit.SetText(L"hello world", true);
    // Characters are 10 wide: x 85 falls on the r of world.
    edit.MouseDown(85, 5, 0, 2);
    edit.MouseUp(85, 5, 0, 2);
    EXPECT_EQ(edit.mAnchor, 6);
    EXPECT_EQ(edit.mCursor, 11);
    // On the space between two words: both words and the space.
    edit.SetText(L"ab cd", true);
    edit.MouseDown(25, 5, 0, 2);
    edit.MouseUp(25, 5, 0, 2);
    EXPECT_EQ(edit.mAnchor, 0);
    EXPECT_EQ(edit.mCursor, 5);
    // Dragging selects from the press.
    edit.MouseDown(5, 5, 0, 1);
    edit.MouseDragged(35, 5);
    edit.MouseUp(35, 5, 0, 1);
    EXPECT_EQ(edit.mAnchor, 0);
    EXPECT_EQ(edit.mCursor, 3);
}

TEST_F(EditTest, TheViewScrollsToKeepTheCursorVisible)
{
    edit.Resize(0, 0, 58, 20); // room for five characters
    Type(L"abcdefghij");
    EXPECT_EQ(edit.mFirstVisible, 6) << "typing scrolls one character at a time";
    Key(36);
    EXPECT_EQ(edit.mFirstVisible, 0);
    edit.SetText(std::wstring(30, L'm'), true);
    Key(36);
    Key(35);
    EXPECT_EQ(edit.mFirstVisible, 29) << "End scrolls in steps of 10, up to the last character";
    // A field narrower than one character stops scrolling at the last one.
    edit.Resize(0, 0, 12, 20);
    edit.SetText(L"abc", false);
    EXPECT_EQ(edit.mFirstVisible, 2);
}

// Widths from the character code, some of them none; counts the characters it measures.
// (The field keeps a duplicate: the count is kept outside.)
class CountingFont : public Font {
public:
    explicit CountingFont(long long* count = nullptr) : measured(count)
    {
        mAscent = 10;
        mHeight = 14;
    }
    long long* measured;
    int GetStringWidth(const std::wstring& text) override
    {
        if (measured != nullptr)
            *measured += static_cast<long long>(text.size());
        int w = 0;
        for (wchar_t c : text)
            w += static_cast<int>(c % 5) * 3;
        return w;
    }
    Font* Duplicate() override { return new CountingFont(*this); }
};

// The view the steps of one character (or ten) reach, one step at a time.
int StepwiseView(const std::wstring& text, int first, int cursor, int width, bool large)
{
    CountingFont font;
    auto w = [&](int to) { return font.GetStringWidth(text.substr(0, static_cast<std::size_t>(to))); };
    const int step = large ? 10 : 1;
    while (cursor < first)
        first = std::max(first - step, 0);
    const int last = static_cast<int>(text.size()) - 1;
    while (first < last && w(cursor) - w(first) >= width - 8)
        first = std::min(first + step, last);
    return first;
}

TEST(EditScrollTest, OneStepScrollingReachesTheViewOfTheSteps)
{
    const std::wstring text = L"ab cdefgh\x0100ij klmnopqrstu vwxyz0123456789ABCDEFGHIJ";
    const int length = static_cast<int>(text.size());
    for (int width : {9, 12, 20, 40, 90, 400})
        for (bool large : {false, true})
            for (int first : {0, 3, 17, length - 1, length})
                for (int cursor = 0; cursor <= length; cursor += 3) {
                    SCOPED_TRACE(testing::Message() << "width " << width << ", large " << large << ", first " << first
                                                    << ", cursor " << cursor);
                    CountingFont font;
                    Vetoes listener;
                    EditWidget edit(1, &listener);
                    edit.SetEditFont(&font, nullptr);
                    edit.Resize(0, 0, width, 20);
                    edit.mText = text;
                    edit.mFirstVisible = first;
                    edit.mCursor = cursor;
                    edit.ScrollToCursor(large);
                    EXPECT_EQ(edit.mFirstVisible, StepwiseView(text, first, cursor, width, large));
                }
}

// A long text is measured a few times per move, not once per character scrolled: the field stays
// quick with whatever is pasted into it.
TEST_F(EditTest, ALongTextIsMeasuredAFewTimesPerMove)
{
    const std::size_t length = 20000;
    std::wstring text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(static_cast<wchar_t>(L'a' + i % 26));
    long long measured = 0;
    CountingFont counting(&measured);
    edit.SetEditFont(&counting, nullptr);
    edit.Resize(0, 0, 80, 20);
    // Stepping would measure about length * length characters; one step needs a few dozen texts.
    const long long bound = 64 * static_cast<long long>(length);
    edit.SetText(text, true);
    Key(35); // End
    EXPECT_GT(edit.mFirstVisible, static_cast<int>(length) - 40);
    EXPECT_LT(measured, bound);
    measured = 0;
    Key(36); // Home
    EXPECT_EQ(edit.mFirstVisible, 0);
    EXPECT_LT(measured, bound);

    // The width limit cuts a long text in one step as well, to the longest start that fits.
    edit.SetText(text, true);
    edit.mMaxWidth = 300;
    measured = 0;
    Key(36);
    EXPECT_LT(measured, bound);
    CountingFont plain;
    EXPECT_LE(plain.GetStringWidth(edit.mText), 300);
    EXPECT_GT(plain.GetStringWidth(text.substr(0, edit.mText.size() + 1)), 300);
}

TEST_F(EditTest, TheCaretBlinksAndOnlyAFocusedLookShowsIt)
{
    Type(L"ab");
    MemoryImage image;
    image.Create(100, 20);
    edit.Resize(0, 0, 100, 20);
    auto caretPixels = [&] {
        Graphics g(&image);
        edit.Draw(&g);
        int black = 0;
        for (int x = 1; x < 99; ++x)
            black += (image.mBits[10 * 100 + x] & 0xFFFFFFu) == 0;
        return black;
    };
    EXPECT_EQ(caretPixels(), 2);
    EXPECT_EQ(image.mBits[10 * 100 + 24] & 0xFFFFFFu, 0u) << "at the cursor: 4 + 20";
    for (int i = 0; i < 40; ++i)
        edit.Update();
    EXPECT_TRUE(edit.mCaretShown);
    edit.Update();
    EXPECT_FALSE(edit.mCaretShown) << "the phase changes every 41 updates";
    EXPECT_EQ(caretPixels(), 0);

    manager.SetFocus(nullptr);
    EXPECT_EQ(caretPixels(), 0);
    edit.mDrawAsFocused = true;
    Key(36, true); // no focus: keys do not reach it
    edit.mAnchor = 0;
    // Two characters, and in the hidden caret phase the 2 pixels past the cursor.
    EXPECT_EQ(caretPixels(), 22);
}

TEST_F(EditTest, APasswordFieldShowsOneMaskPerCharacter)
{
    edit.mPasswordChar = L'*';
    Type(L"secret");
    EXPECT_EQ(edit.ShownText(), L"******");
    Key(8);
    EXPECT_EQ(edit.ShownText(), L"*****");
    EXPECT_EQ(edit.mText, L"secre");
}

TEST(EditDefaultFontTest, AFieldWithTheDefaultSystemFontAcceptsTypedCharacters)
{
    struct : EditListener {
    } plain;
    EditWidget edit(1, &plain);
    edit.Resize(0, 0, 200, 24);
    edit.CharTyped(L'h');
    edit.CharTyped(L'\x416'); // Ж
    EXPECT_EQ(edit.mText, L"h\x416");
    ASSERT_NE(edit.mFont, nullptr);
}

} // namespace
