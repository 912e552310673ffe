/*
 * Implements the list and its chained columns. Each operation that must keep the columns aligned
 * (highlight, selection, adding, removing, line colours, sorting) goes through ForChain, which
 * first climbs mPrevList to the head and then visits each member along mNextList. Scrolling flows
 * the other way: the scrollbar reports to one list, and that list passes the position on to its
 * next member before storing it. MouseMove turns a y coordinate into a line index, the highlight
 * follows it, and MouseDown reports only a line that still exists. Draw paints only the lines from
 * mPosition to one page beyond it.
 */
#include "framework/widgets/list_widget.h"

#include <algorithm>
#include <numeric>

#include "framework/app/cursor_kinds.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/scrollbar_widget.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

// Inset on every side between the widget edge and the lines, so the line area is the height minus
// 8.
constexpr int kListMargin = 4;
// Lines moved per wheel event; positive notches move the position back by this many, negative ones
// forward.
constexpr int kWheelLines = 5;

// Six RGB rows, in the colour-row order the header lists; the count 6 passed to SetColorTableRGB
// must match the rows here.
constexpr int kListColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};

// Where an index stands after the line `removed` went: -1 for that line
// itself, one less after it.
int AfterRemoval(int index, int removed)
{
    // Examples with removed = 3: index 3 gives -1, 5 gives 4, 2 stays 2, and -1 stays -1 because
    // it is below any valid removed line.
    if (index == removed)
        return -1;
    return index > removed ? index - 1 : index;
}

} // namespace

// With a font, the line-height field starts at the font's height. The font-height fallback in
// GetLineHeight therefore applies only to a list built without a font, or after the field is set
// back to -1.
ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListener(listener), mLineHeight(font != nullptr ? font->GetHeight() : -1)
{
    SetColorTableRGB(kListColors, 6);
}

ListWidget::~ListWidget() = default;

template <typename Visit>
void ListWidget::ForChain(Visit visit)
{
    // Climbing to the head first means every member is visited in the same order, whichever member
    // the call started on.
    ListWidget* head = this;
    while (head->mPrevList != nullptr)
        head = head->mPrevList;
    for (ListWidget* member = head; member != nullptr; member = member->mNextList)
        visit(*member);
}

int ListWidget::GetLineHeight() const
{
    if (mLineHeight != -1)
        return mLineHeight;
    return mFont != nullptr ? mFont->GetHeight() : 0;
}

void ListWidget::SetScrollMaximum()
{
    // The maximum is counted in lines, so the bar's position and page size are line counts too.
    if (mScrollbar != nullptr)
        mScrollbar->SetMaximum(static_cast<double>(mLines.size()));
}

void ListWidget::DetachFromManager(WidgetManager* manager)
{
    // The base detach runs first, so the listener hears ListClosed only after the list has left
    // the manager.
    Widget::DetachFromManager(manager);
    if (mListener != nullptr)
        mListener->ListClosed(mId);
}

void ListWidget::OrderChanged()
{
    if (mManager == nullptr)
        return;
    // Keeps the next column and the scrollbar placed in front of this list after its order
    // changes.
    if (mNextList != nullptr)
        mManager->PlaceChildInFront(mNextList, this);
    if (mScrollbar != nullptr)
        mManager->PlaceChildInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int lineHeight = GetLineHeight();
    // Example: height 108 and line height 20 give (108 - 8) / 20 = 5.0 lines per page. When a
    // single line and the margins do not fit, or there is no line height, the page is 1.0.
    mPageSize = lineHeight > 0 && lineHeight + 2 * kListMargin < height
                    ? static_cast<double>(height - 2 * kListMargin) / lineHeight
                    : 1.0;
    if (mScrollbar != nullptr)
        mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::SetHighlight(int line)
{
    // Every member takes the new line, but each reports to its own listener only if its own old
    // value differed.
    ForChain([line](ListWidget& member) {
        const int old = member.mHighlightLine;
        member.mHighlightLine = line;
        if (old != line && member.mListener != nullptr)
            member.mListener->ListHighlightChanged(member.mId, old, line);
        member.FlagDirty();
    });
}

void ListWidget::MouseLeave()
{
    ForChain([](ListWidget& member) {
        const int old = member.mHighlightLine;
        member.mHighlightLine = -1;
        if (old != -1 && member.mListener != nullptr)
            member.mListener->ListHighlightChanged(member.mId, old, -1);
        member.FlagDirty();
    });
    // Leaving the list always restores the arrow cursor, even when no line was highlighted.
    SetAppCursorKind(cursor_kind::arrow);
}

void ListWidget::MouseMove(int, int y)
{
    const int lineHeight = GetLineHeight();
    int line = -1;
    if (lineHeight > 0) {
        // Toward zero: the top margin belongs to the first visible line.
        line = static_cast<int>(static_cast<double>(y - kListMargin) / lineHeight + mPosition);
        if (!IsLine(line))
            line = -1;
    }
    // An unchanged line skips the chain walk, the listener calls and the cursor change.
    if (line == mHighlightLine)
        return;
    SetHighlight(line);
    // The hand cursor appears only over an existing line, and only when mHandOverLines is set.
    SetAppCursorKind(mHighlightLine != -1 && mHandOverLines ? cursor_kind::hand : cursor_kind::arrow);
}

void ListWidget::MouseDown(int, int, int, int clickCount)
{
    // IsLine also rejects -1, so a press outside the lines reports nothing.
    if (IsLine(mHighlightLine) && mListener != nullptr)
        mListener->ListClicked(mId, mHighlightLine, clickCount);
}

void ListWidget::MouseWheelTurned(int notches)
{
    if (mScrollbar == nullptr || notches == 0)
        return;
    // SetPosition clamps the new value and reports it to the bar's listener, which is how
    // mPosition gets updated.
    mScrollbar->SetPosition(mScrollbar->mPosition + (notches > 0 ? -kWheelLines : kWheelLines));
}

void ListWidget::ScrollPositionChanged(int scrollbarId, double position)
{
    // Forwarding goes only along mNextList, so only this member and those after it take the
    // position. Columns before it keep their position unless the bar reports to the head.
    if (mNextList != nullptr)
        mNextList->ScrollPositionChanged(scrollbarId, position);
    mPosition = position;
    FlagDirty();
}

std::wstring ListWidget::GetSortKey(int line)
{
    std::wstring key = GetLineText(line);
    if (static_cast<int>(key.size()) < mSortKeyWidth)
        key.insert(0, static_cast<std::size_t>(mSortKeyWidth) - key.size(), L'0');
    if (mNextList == nullptr)
        return key;
    const std::wstring next = mNextList->GetSortKey(line);
    // The key covers this member and every member after it. mNextKeyFirst makes the following
    // columns' key the primary part.
    return mNextKeyFirst ? next + key : key + next;
}

void ListWidget::SortLines(bool ascending)
{
    const int count = static_cast<int>(mLines.size());
    // Keys come from the member this was called on and from the members after it, but the
    // resulting order is applied to every member from the head.
    std::vector<std::wstring> keys;
    keys.reserve(mLines.size());
    for (int i = 0; i < count; ++i)
        keys.push_back(GetSortKey(i));
    std::vector<int> order(mLines.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: equal keys keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return ascending ? keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]
                         : keys[static_cast<std::size_t>(b)] < keys[static_cast<std::size_t>(a)];
    });
    ForChain([&order](ListWidget& member) {
        if (member.mLines.size() != order.size())
            return; // a member out of step with the chain keeps its lines
        std::vector<std::wstring> lines;
        std::vector<Color> colors;
        for (int i : order) {
            lines.push_back(member.mLines[static_cast<std::size_t>(i)]);
            colors.push_back(member.mLineColors[static_cast<std::size_t>(i)]);
        }
        member.mLines.swap(lines);
        member.mLineColors.swap(colors);
        member.FlagDirty();
    });
}

std::wstring ListWidget::GetLineText(int line)
{
    return IsLine(line) ? mLines[static_cast<std::size_t>(line)] : std::wstring();
}

int ListWidget::AddLine(const std::wstring& text, bool sorted)
{
    int index = static_cast<int>(mLines.size());
    if (sorted) {
        // The new line goes before the first line that compares greater, so it lands after any
        // equal lines. This gives a sorted position only when this member's lines are already in
        // order.
        const auto above = std::find_if(mLines.begin(), mLines.end(), [&](const std::wstring& l) { return text < l; });
        index = static_cast<int>(above - mLines.begin());
    }
    // Every member's new line gets colour row 2, the colour for the text of new lines.
    const Color color = GetColorAt(2);
    ForChain([&](ListWidget& member) {
        // The index is capped at each member's own length. Members other than this one get an
        // empty text at that place.
        const auto at = static_cast<std::size_t>(std::min(index, static_cast<int>(member.mLines.size())));
        member.mLines.insert(member.mLines.begin() + static_cast<std::ptrdiff_t>(at),
                             &member == this ? text : std::wstring());
        member.mLineColors.insert(member.mLineColors.begin() + static_cast<std::ptrdiff_t>(at), color);
        member.FlagDirty();
    });
    // Only this member's scrollbar hears the new line count.
    SetScrollMaximum();
    return index;
}

void ListWidget::SetLineText(int line, const std::wstring& text)
{
    if (!IsLine(line))
        return;
    // Only this member's text changes; other columns keep theirs.
    mLines[static_cast<std::size_t>(line)] = text;
    FlagDirty();
}

int ListWidget::GetLineCount() { return static_cast<int>(mLines.size()); }

int ListWidget::FindLine(const std::wstring& text)
{
    const auto it = std::find(mLines.begin(), mLines.end(), text);
    // The first exact match wins. With no match, -1 is returned, and SetLineColorByText then does
    // nothing because SetLineColor ignores -1.
    return it == mLines.end() ? -1 : static_cast<int>(it - mLines.begin());
}

void ListWidget::SetLineColorByText(const std::wstring& text, const Color& color)
{
    SetLineColor(FindLine(text), color);
}

void ListWidget::SetLineColor(int line, const Color& color)
{
    if (!IsLine(line))
        return;
    ForChain([&](ListWidget& member) {
        // The line was checked against this member above; each member is checked again against its
        // own length.
        if (!member.IsLine(line))
            return;
        member.mLineColors[static_cast<std::size_t>(line)] = color;
        member.FlagDirty();
    });
}

void ListWidget::RemoveLine(int line)
{
    if (!IsLine(line))
        return;
    ForChain([line](ListWidget& member) {
        // Lines are erased only where they exist, but the highlight and selection indexes are
        // adjusted in every member.
        if (member.IsLine(line)) {
            member.mLines.erase(member.mLines.begin() + line);
            member.mLineColors.erase(member.mLineColors.begin() + line);
        }
        const int oldHighlight = member.mHighlightLine;
        member.mHighlightLine = AfterRemoval(oldHighlight, line);
        member.mSelectedLine = AfterRemoval(member.mSelectedLine, line);
        // Only members whose highlight actually moved or vanished report the change.
        if (member.mHighlightLine != oldHighlight && member.mListener != nullptr)
            member.mListener->ListHighlightChanged(member.mId, oldHighlight, member.mHighlightLine);
        member.FlagDirty();
    });
    SetScrollMaximum();
}

void ListWidget::RemoveAllLines()
{
    ForChain([](ListWidget& member) {
        member.mLines.clear();
        member.mLineColors.clear();
        member.mSelectedLine = -1;
        member.mHighlightLine = -1;
        member.FlagDirty();
    });
    // A maximum of 0 also clamps the bar's position back to 0.
    if (mScrollbar != nullptr)
        mScrollbar->SetMaximum(0);
}

int ListWidget::GetPreferredWidth()
{
    int widest = 0;
    if (mFont != nullptr)
        for (const std::wstring& line : mLines)
            widest = std::max(widest, mFont->GetStringWidth(line));
    // The 16 pixels allow for the margins. Without a font, the answer is just 16.
    return widest + 16;
}

// Without a font the line height is 0, so the answer is the two margins, 8.
int ListWidget::GetPreferredHeight() { return GetLineHeight() * GetLineCount() + 2 * kListMargin; }

void ListWidget::SetSelection(int line)
{
    ForChain([line](ListWidget& member) {
        // The line is not checked against the line count, and no listener hears about the
        // selection.
        member.mSelectedLine = line;
        member.FlagDirty();
    });
}

void ListWidget::Draw(Graphics* g)
{
    g->SetColor(GetColorAt(0));
    g->FillRect(0, 0, mWidth, mHeight);
    const int lineHeight = GetLineHeight();
    if (mFont != nullptr && lineHeight > 0 && !mLines.empty()) {
        Graphics text(*g);
        // Text is clipped to the margins on all sides. The selection bar is clipped only at the
        // top and bottom, so it spans the full width.
        text.ClipRect(kListMargin, kListMargin, mWidth - 2 * kListMargin, mHeight - 2 * kListMargin);
        text.SetFont(mFont);
        Graphics bar(*g);
        bar.ClipRect(0, kListMargin, mWidth, mHeight - 2 * kListMargin);
        const int first = static_cast<int>(mPosition);
        const int last = std::min(first + static_cast<int>(mPageSize) + 1, static_cast<int>(mLines.size()) - 1);
        // Centres the font vertically in a line-height field that is taller than the font.
        const int textOffset = mLineHeight == -1 ? 0 : (mLineHeight - mFont->GetHeight()) / 2;
        for (int i = std::max(first, 0); i <= last; ++i) {
            const int top = static_cast<int>((i - mPosition) * lineHeight) + kListMargin;
            if (i == mSelectedLine || (i == mHighlightLine && mHighlightBar)) {
                bar.SetColor(GetColorAt(4));
                bar.FillRect(0, top, mWidth, lineHeight);
            }
            const std::wstring& line = mLines[static_cast<std::size_t>(i)];
            const Color& own = mLineColors[static_cast<std::size_t>(i)];
            // Highlighted text wins over selected text, and selected text wins over the line's own
            // colour.
            if (i == mHighlightLine)
                text.SetColor(GetColorAt(3));
            else if (i == mSelectedLine)
                text.SetColor(mColors.size() >= 6 ? GetColorAt(5) : own);
            else
                text.SetColor(own);
            const int width = mFont->GetStringWidth(line);
            // Right justification is measured from the right margin; centring ignores the margins.
            const int x = mJustification == 0   ? kListMargin
                          : mJustification == 1 ? (mWidth - width) / 2
                                                : mWidth - width - kListMargin;
            text.DrawString(line, x, top + mFont->GetAscent() + textOffset);
        }
    }
    // The outline is drawn last, so it lies over the background and the lines.
    if (mDrawOutline) {
        g->SetColor(GetColorAt(1));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

} // namespace Wren
