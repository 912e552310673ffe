// A column of wide-text lines in one font, each with its own colour. The line
// under the pointer is highlighted and a press on it is reported to the
// ListListener; one line can be selected. Lines can be appended, inserted in
// sorted position, changed, removed and sorted by a key. An attached
// scrollbar's position is the index of the first visible line.
//
// Contract:
// - The font is not owned and must outlive the list; a list without a font
//   draws its background and outline only, and counts every line 0 high.
// - Chains: lists linked by mPrevList / mNextList are the columns of one table.
//   They keep the same number of lines and share highlight, selection, line
//   colours and scrolling; the operations marked (chain) run on every member,
//   from the head on, whichever member they are called on.
// - Highlight and selection follow removed lines: a removed line's index
//   becomes -1, later ones move up with their lines, so a click never reports a
//   line that is gone. Insertions leave both indexes as they are.
// - Line indexes outside 0 .. count - 1 are ignored (GetLineText answers an
//   empty text).
// - Colour rows: 0 background, 1 outline, 2 text of new lines, 3 highlighted
//   text, 4 selection bar, 5 selected text.
// - The scrollbar is not owned; the owner attaches it and makes the list its
//   listener.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/widgets/list_listener.h"
#include "framework/widgets/scroll_listener.h"
#include "framework/widgets/widget.h"

namespace Wren {

class Font;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    ListWidget(int id, Font* font, ListListener* listener);
    ~ListWidget() override;

    void DetachFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseWheelTurned(int notches) override;
    virtual std::wstring GetSortKey(int line);
    virtual void SortLines(bool ascending);
    virtual std::wstring GetLineText(int line);
    virtual int AddLine(const std::wstring& text, bool sorted);
    virtual void SetLineText(int line, const std::wstring& text);
    virtual int GetLineCount();
    virtual int FindLine(const std::wstring& text);
    virtual void SetLineColorByText(const std::wstring& text, const Color& color);
    virtual void SetLineColor(int line, const Color& color);
    virtual void RemoveLine(int line);
    virtual void RemoveAllLines();
    virtual int GetPreferredWidth();
    virtual int GetPreferredHeight();
    virtual void SetSelection(int line);

    void ScrollPositionChanged(int scrollbarId, double position) override;

    // The line-height field, else the font's height (0 without a font).
    int GetLineHeight() const;

    std::int32_t mId = 0;
    Font* mFont = nullptr;
    ScrollbarWidget* mScrollbar = nullptr;
    // 0 left, 1 centred, anything else right.
    std::int32_t mJustification = 0;
    std::vector<std::wstring> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0;
    double mPageSize = 0;
    std::int32_t mHighlightLine = -1;
    std::int32_t mSelectedLine = -1;
    ListListener* mListener = nullptr;
    ListWidget* mPrevList = nullptr;
    ListWidget* mNextList = nullptr;
    bool mNextKeyFirst = false;
    bool mDrawOutline = true;
    std::int32_t mSortKeyWidth = 0;
    std::int32_t mLineHeight = -1;
    bool mHighlightBar = false;
    bool mHandOverLines = true;

private:
    template <typename Visit>
    void ForChain(Visit visit);
    void SetHighlight(int line);
    bool IsLine(int line) const { return line >= 0 && line < static_cast<int>(mLines.size()); }
    void SetScrollMaximum();
};

} // namespace Wren
