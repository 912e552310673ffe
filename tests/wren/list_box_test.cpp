// List box and scroll bar: shortened lines with their full texts, clicks and selection, and the
// skinned scroll bar that exists exactly while the lines overflow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/widget.h"
#include "skinned_fixture.h"
#include "support/exception_text.h"
#include "wren/list_box.h"
#include "wren/scroll_bar.h"

namespace {

using namespace ravel::wren;

struct ListBoxes : wrentest::SkinnedWidgets {
    Wren::Widget parent;
    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        // 130 wide: lines have 100 pixels; 48 high: four lines of 10 fit (4 x 10 + 8).
        make_skin("<list position=\"3;4\" dimensions=\"130;48\"><text color=\"1;2;3\"/>"
                  "<scrollbar dimensions=\"12;48\"><thumb dimensions=\"12;10\"/></scrollbar></list>\n"
                  "<narrow dimensions=\"35;48\"/>\n<fontless dimensions=\"10;10\"/>\n");
        add_font("menu/list/font");
        add_font("menu/narrow/font");
    }
};

TEST_F(ListBoxes, ALineTooWideIsShownCutButKeptWhole)
{
    ListBox list(&parent, "menu/list");
    EXPECT_EQ(list.mX, 3);
    EXPECT_EQ(list.mWidth, 130);
    const std::wstring exact(10, L'a');      // 100 pixels
    const std::wstring wider = exact + L"i"; // 101 pixels
    EXPECT_EQ(list.add_line(exact), 0);
    EXPECT_EQ(list.add_line(wider), 1);
    EXPECT_EQ(list.GetLineText(0), exact);
    EXPECT_EQ(list.GetLineText(1), L"aaaaaaa..."); // the longest start that fits with "..."
    EXPECT_EQ(list.line(1), wider);
    EXPECT_EQ(list.line(7), L"");
    EXPECT_EQ(list.line_count(), 2);

    ListBox narrow(&parent, "menu/narrow"); // 5 pixels of room: not even "..." fits
    narrow.add_line(L"abc");
    EXPECT_EQ(narrow.GetLineText(0), L"...");
    EXPECT_EQ(narrow.line(0), L"abc");
}

TEST_F(ListBoxes, ClicksSelectAndReachTheHandlersAndRemovalKeepsASensibleSelection)
{
    auto list = std::make_unique<ListBox>(&parent, "menu/list");
    for (const wchar_t* text : {L"a", L"b", L"c"})
        list->add_line(text);
    std::vector<int> picked;
    std::vector<int> opened;
    list->connect_second_handler([&](int line) { picked.push_back(line); });
    list->connect_first_handler([&](int line) { opened.push_back(line); });
    Wren::ListListener* listener = list->mListener;
    listener->ListClicked(list->mId, 1, 1);
    listener->ListClicked(list->mId, 2, 2);
    listener->ListClicked(list->mId, 0, 3); // other counts: nothing
    EXPECT_EQ(picked, std::vector<int>{1});
    EXPECT_EQ(opened, std::vector<int>{2});
    EXPECT_EQ(list->selected_index(), 1);

    struct Case {
        int selected;
        int removed;
        int after;
    };
    // Lines a b c: the selection follows its line; removing the selected line keeps the place, or
    // moves to the new last line.
    for (const Case& c : {Case{1, 0, 0}, Case{1, 2, 1}, Case{1, 1, 1}, Case{2, 2, 1}, Case{-1, 1, -1}}) {
        list->clear();
        for (const wchar_t* text : {L"a", L"b", L"c"})
            list->add_line(text);
        list->set_selected_index(c.selected);
        list->remove_line(c.removed);
        EXPECT_EQ(list->selected_index(), c.after) << c.selected << " " << c.removed;
        EXPECT_EQ(list->line_count(), 2);
    }
    list->clear();
    list->add_line(L"only");
    list->set_selected_index(0);
    list->remove_line(0);
    EXPECT_EQ(list->selected_index(), -1);
    list->remove_line(5); // out of range: nothing

    const int gone = list->mId;
    list.reset();
    listener->ListClicked(gone, 0, 1); // the box is gone: ignored
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_TRUE(parent.mChildren.empty());
}

TEST_F(ListBoxes, TheScrollBarExistsWhileTheLinesOverflowAndMovesTheList)
{
    add_image("menu/list/scrollbar/thumb_normal", 12, 10);
    add_image("menu/list/scrollbar/thumb_active", 12, 10);
    add_image("menu/list/scrollbar/thumb_selected", 12, 10);
    ListBox list(&parent, "menu/list");
    for (int i = 0; i < 4; ++i)
        list.add_line(L"line");
    EXPECT_EQ(list.scroll_bar(), nullptr);
    list.add_line(L"fifth");
    ScrollBar* bar = list.scroll_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list.mScrollbar, bar);
    EXPECT_EQ(bar->list(), &list);
    EXPECT_EQ(bar->mParent, &list);
    EXPECT_EQ(bar->mX, 130 - 12); // at the list's right edge
    EXPECT_EQ(bar->mHeight, 48);
    EXPECT_EQ(bar->mMaximum, 5);
    EXPECT_EQ(bar->skin_thumb_length(), 10);
    EXPECT_EQ(bar->GetThumbLength(), 10);

    // The skinned down arrow steps the list by a line; the framework's own arrows stay unsized.
    bar->mDownButton->mListener->ButtonPressed(bar->mDownButton->mId);
    EXPECT_EQ(bar->mPosition, 1);
    EXPECT_EQ(list.mPosition, 1);
    bar->mUpButton->mListener->ButtonPressed(bar->mUpButton->mId);
    EXPECT_EQ(list.mPosition, 0);
    EXPECT_EQ(bar->mChildren.size(), 4u);

    Wren::MemoryImage canvas;
    canvas.Create(200, 100);
    Wren::Graphics g(&canvas);
    list.Draw(&g);
    bar->Draw(&g);              // thumb image over the framework's track
    bar->mDownButton->Draw(&g); // no arrow images: the framework's arrow

    // The thumb image follows the pointer.
    EXPECT_EQ(bar->current_thumb(), 0);
    const int thumb = bar->GetThumbOffset();
    bar->MouseMove(3, thumb + 2);
    EXPECT_EQ(bar->current_thumb(), 1);
    bar->MouseMove(3, thumb + 10);
    EXPECT_EQ(bar->current_thumb(), 0);

    list.remove_line(0); // four lines fit again
    EXPECT_EQ(list.scroll_bar(), nullptr);
    EXPECT_EQ(list.mScrollbar, nullptr);
    EXPECT_TRUE(list.mChildren.empty());
    for (int i = 0; i < 3; ++i)
        list.add_line(L"more");
    ASSERT_NE(list.scroll_bar(), nullptr);
    list.clear();
    EXPECT_EQ(list.scroll_bar(), nullptr);
    EXPECT_TRUE(list.mChildren.empty());
}

TEST_F(ListBoxes, AListBoxWithoutItsFontIsNotBuilt)
{
    EXPECT_EQ(testsupport::what_of([&] { ListBox list(&parent, "menu/fontless"); }),
              "Font resource not found: menu/fontless/font");
    EXPECT_TRUE(parent.mChildren.empty());
}

} // namespace
