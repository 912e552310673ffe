// The list: sorted insertion, sort keys and sorting, chains of columns,
// highlight tracking and clicks, wheel scrolling, page size, drawing, and the
// highlight and selection following removed lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/list_widget.h"
#include "framework/widgets/scrollbar_widget.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;
using widgettest::FixedFont;
using Log = std::vector<std::string>;

// ListLog turns every listener callback into a string that starts with the list id. In the
// highlight strings, -1 stands for no line.
class ListLog : public ListListener {
public:
    Log log;
    void ListClicked(int id, int line, int count) override
    {
        log.push_back("click " + std::to_string(id) + " " + std::to_string(line) + " " + std::to_string(count));
    }
    void ListClosed(int id) override { log.push_back("closed " + std::to_string(id)); }
    void ListHighlightChanged(int id, int from, int to) override
    {
        log.push_back("highlight " + std::to_string(id) + " " + std::to_string(from) + " " + std::to_string(to));
    }
};

// Lines returns every line's text in index order, for whole-list comparisons.
std::vector<std::wstring> Lines(ListWidget& list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetLineCount(); ++i)
        out.push_back(list.GetLineText(i));
    return out;
}

// The fixture list has id 1 and the fixed font with a 20-pixel line, and it reports to the
// fixture's listener.
class ListTest : public ::testing::Test {
protected:
    void Fill(ListWidget& l, std::initializer_list<const wchar_t*> lines)
    {
        for (const wchar_t* line : lines)
            l.AddLine(line, false);
    }
    FixedFont font{12, 20};
    ListLog listener;
    ListWidget list{1, &font, &listener};
};

// With sorting on, AddLine returns the index it inserted at: before the first line that compares
// greater. An equal text goes after its match, a text with nothing greater is appended, and an
// empty list takes it at 0.
TEST_F(ListTest, SortedInsertionFindsTheFirstGreaterLine)
{
    const struct {
        std::initializer_list<const wchar_t*> lines;
        const wchar_t* text;
        int index;
    } cases[] = {
        {{L"a", L"c"}, L"b", 1},
        {{L"a", L"c"}, L"d", 2},  // nothing greater: appended
        {{L"a"}, L"a", 1},        // equal texts go after
        {{L"ab", L"b"}, L"a", 0}, // a shorter prefix comes first
        {{}, L"x", 0},
    };
    for (const auto& k : cases) {
        ListWidget l(2, &font, nullptr);
        Fill(l, k.lines);
        EXPECT_EQ(l.AddLine(k.text, true), k.index);
        EXPECT_EQ(l.GetLineText(k.index), k.text);
    }
}

TEST_F(ListTest, SortKeysPadNumbersAndChainsSortTogether)
{
    // With a sort key width of 3, numbers are padded with leading zeros, so "7" becomes "007".
    // That key order gives 7, 12, 100 ascending and the reverse descending, not the text order
    // "100", "12", "7".
    list.mSortKeyWidth = 3;
    Fill(list, {L"12", L"7", L"100"});
    EXPECT_EQ(list.GetSortKey(1), L"007");
    list.SortLines(true);
    EXPECT_EQ(Lines(list), (std::vector<std::wstring>{L"7", L"12", L"100"}));
    list.SortLines(false);
    EXPECT_EQ(Lines(list), (std::vector<std::wstring>{L"100", L"12", L"7"}));

    // Two columns: sorted by the second column's key first, ties keep order.
    ListWidget names(1, &font, nullptr), ranks(2, &font, nullptr);
    names.mNextList = &ranks;
    ranks.mPrevList = &names;
    names.mNextKeyFirst = true;
    for (auto [name, rank] : {std::pair{L"ann", L"2"}, {L"bob", L"1"}, {L"cy", L"2"}, {L"dee", L"1"}}) {
        const int i = names.AddLine(name, false);
        ranks.SetLineText(i, rank);
    }
    names.SetLineColor(0, Color(1, 2, 3));
    names.SortLines(true);
    EXPECT_EQ(Lines(names), (std::vector<std::wstring>{L"bob", L"dee", L"ann", L"cy"}));
    EXPECT_EQ(Lines(ranks), (std::vector<std::wstring>{L"1", L"1", L"2", L"2"}));
    EXPECT_EQ(ranks.mLineColors[2], Color(1, 2, 3)) << "colours move with their lines";
}

TEST_F(ListTest, AChainKeepsItsColumnsInStep)
{
    ListWidget second(2, &font, nullptr);
    list.mNextList = &second;
    second.mPrevList = &list;
    Fill(list, {L"a", L"c"});
    EXPECT_EQ(list.AddLine(L"b", true), 1);
    EXPECT_EQ(Lines(second), (std::vector<std::wstring>{L"", L"", L""}));
    second.SetSelection(2);
    EXPECT_EQ(list.mSelectedLine, 2);
    EXPECT_EQ(second.mSelectedLine, 2);
    list.RemoveLine(0);
    EXPECT_EQ(second.GetLineCount(), 2);
    EXPECT_EQ(second.mSelectedLine, 1) << "the selection follows its line";
    list.ScrollPositionChanged(0, 1.5);
    EXPECT_EQ(second.mPosition, 1.5);
    list.RemoveAllLines();
    EXPECT_EQ(second.GetLineCount(), 0);
    EXPECT_EQ(second.mSelectedLine, -1);
}

TEST_F(ListTest, HighlightFollowsThePointerAndClicksReportIt)
{
    Fill(list, {L"a", L"b", L"c"});
    list.Resize(0, 0, 100, 200);
    list.MouseMove(5, 2); // the top margin belongs to the first line
    list.MouseMove(5, 30);
    list.MouseDown(5, 30, 1, 2);
    list.MouseMove(5, 80); // below the last line
    list.MouseDown(5, 80, 0, 1);
    list.MouseMove(5, 10);
    list.MouseLeave();
    EXPECT_EQ(listener.log, (Log{"highlight 1 -1 0", "highlight 1 0 1", "click 1 1 2", "highlight 1 1 -1",
                                 "highlight 1 -1 0", "highlight 1 0 -1"}));
}

// Removing the line that is both highlighted and selected reports its highlight as gone and clears
// the selection, so the press at the same spot reports no click. Removing a line above shifts the
// highlight and the selection down by one. Indices -1 and 7 leave the count unchanged.
TEST_F(ListTest, ARemovedLineIsNeverReportedByALaterClick)
{
    Fill(list, {L"a", L"b", L"c", L"d"});
    list.Resize(0, 0, 100, 200);
    list.SetSelection(3);
    list.MouseMove(5, 70); // line 3
    listener.log.clear();
    list.RemoveLine(3);
    list.MouseDown(5, 70, 0, 1);
    EXPECT_EQ(listener.log, (Log{"highlight 1 3 -1"}));
    EXPECT_EQ(list.mSelectedLine, -1);

    list.MouseMove(5, 50); // line 2
    list.SetSelection(2);
    list.RemoveLine(0);
    EXPECT_EQ(list.mHighlightLine, 1);
    EXPECT_EQ(list.mSelectedLine, 1);
    listener.log.clear();
    list.MouseDown(5, 50, 0, 1);
    EXPECT_EQ(listener.log, (Log{"click 1 1 1"})) << "the same line, now at index 1";
    list.RemoveLine(-1);
    list.RemoveLine(7);
    EXPECT_EQ(list.GetLineCount(), 2);
}

TEST_F(ListTest, PageSizeWheelAndTheScrollbar)
{
    struct Case {
        int height;
        double page;
    };
    // The page size is (height - 8) / 20 with a floor of 1. Heights 100, 29 and 28 give 4.6, 1.05
    // and 1, and height 20 would give 0.4, so it is raised to 1.
    for (const Case& k : {Case{100, 4.6}, Case{20, 1}, Case{28, 1}, Case{29, 21.0 / 20}}) {
        list.Resize(0, 0, 100, k.height);
        EXPECT_DOUBLE_EQ(list.mPageSize, k.page) << k.height;
    }
    // The attached bar takes the list's page size, and its maximum follows the line count. A
    // positive wheel turn scrolls up by 5 lines, so 20 goes to 15, a negative one scrolls down by
    // 5, and a turn of zero does nothing.
    ScrollbarWidget bar(9, &list);
    list.mScrollbar = &bar;
    list.Resize(0, 0, 100, 100);
    EXPECT_EQ(bar.mPageSize, list.mPageSize);
    for (int i = 0; i < 30; ++i)
        list.AddLine(std::to_wstring(i), false);
    EXPECT_EQ(bar.mMaximum, 30);
    bar.SetPosition(20);
    list.MouseWheelTurned(3); // five lines whatever the notch count
    EXPECT_EQ(list.mPosition, 15);
    list.MouseWheelTurned(-1);
    EXPECT_EQ(list.mPosition, 20);
    list.MouseWheelTurned(0);
    EXPECT_EQ(list.mPosition, 20);
    list.RemoveLine(0);
    EXPECT_EQ(bar.mMaximum, 29);
    // Clearing the list resets both the bar's maximum and the position to 0.
    list.RemoveAllLines();
    EXPECT_EQ(bar.mMaximum, 0);
    EXPECT_EQ(list.mPosition, 0);
}

TEST_F(ListTest, DrawingStartsAtTheFractionalPosition)
{
    std::vector<FixedFont::Piece> drawn;
    FixedFont recording(12, 20, &drawn);
    ListWidget l(1, &recording, nullptr);
    for (int i = 0; i < 12; ++i)
        l.AddLine(std::to_wstring(i), false);
    l.Resize(0, 0, 100, 88); // page size 4
    l.mPosition = 2.5;
    MemoryImage image;
    image.Create(100, 88);
    Graphics g(&image);
    l.Draw(&g);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn.front().text, L"2");
    EXPECT_EQ(drawn.front().y, -6 + 12) << "line 2 starts 10 pixels above the text area";
    EXPECT_EQ(drawn.back().text, L"7");
    EXPECT_EQ(drawn[1].x, 4);

    // Centred and right-aligned.
    drawn.clear();
    l.mPosition = 0;
    l.mJustification = 1;
    l.Draw(&g);
    // Centring puts a 10-pixel text at (100 - 10) / 2 = 45, and right alignment puts it at 100 -
    // 10 - 4 = 86.
    EXPECT_EQ(drawn.front().x, (100 - 10) / 2);
    drawn.clear();
    l.mJustification = 2;
    l.Draw(&g);
    EXPECT_EQ(drawn.front().x, 100 - 10 - 4);
}

// With no font, the page size falls back to 1, the pointer highlights no line, drawing still
// paints the white outline, and the preferred width is 16.
TEST_F(ListTest, AListWithoutAFontResizesMovesAndDraws)
{
    ListWidget bare(3, nullptr, &listener);
    bare.AddLine(L"x", false);
    bare.Resize(0, 0, 50, 50);
    EXPECT_EQ(bare.mPageSize, 1);
    bare.MoveTo(10, 10);
    bare.MouseMove(5, 5);
    EXPECT_EQ(bare.mHighlightLine, -1);
    MemoryImage image;
    image.Create(50, 50);
    Graphics g(&image);
    bare.Draw(&g);
    EXPECT_EQ(image.mBits[0] & 0xFFFFFFu, 0xFFFFFFu) << "the outline";
    EXPECT_EQ(bare.GetPreferredWidth(), 16);
}

// Taking the list out of the manager calls ListClosed once, with the list's id.
TEST_F(ListTest, LeavingTheManagerTellsTheListener)
{
    WidgetManager manager(nullptr);
    widgettest::SizeManager(manager);
    manager.AddChild(&list);
    manager.RemoveChild(&list);
    EXPECT_EQ(listener.log, (Log{"closed 1"}));
}

} // namespace
