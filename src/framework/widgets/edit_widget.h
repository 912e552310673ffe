// The single-line text field: a wide text with a cursor, a selection (Shift
// with the arrows, dragging, or a double click for whole words), horizontal
// scrolling that keeps the cursor in view, Control+C / X / V through the
// application's clipboard, a one-step undo with Control+Z (a second one
// redoes), limits on length and on pixel width, a password character and a
// blinking caret.
//
// Contract:
// - The listener is required and must outlive the field. It may veto keys
//   (AllowKey), characters (AllowChar) and whole edits (AllowText: the text,
//   cursor and selection from before the edit come back), and hears Return.
// - Keys arrive in the window-message numbering: key presses for the keys
//   (letters A to Y come only as characters), characters for typed text with
//   Control+C 3, Control+V 22, Control+X 24, Control+Z 26. Shift and Control
//   are read from the manager's key table.
// - Only printable characters (from 32 up) with a width in the field's font
//   are inserted. The field owns its font; without one it makes a 10-point
//   "Arial Unicode MS" system font when it first needs to measure or draw.
// - A typing run (insertions or deletions at adjacent positions) is one undo
//   step.
// - The clipboard needs the manager's application; without one the clipboard
//   keys do nothing. A password field copies its password characters.
// - Colour rows: 0 background (opaque alpha: the field covers what is behind
//   it), 1 outline, 2 text, 3 selection box and caret, 4 selected text.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/widgets/edit_listener.h"
#include "framework/widgets/widget.h"

namespace Wren {

class Font;

class EditWidget : public Widget {
public:
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    void FlagDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override;
    void FocusGained() override;
    void FocusLost() override;
    void CharTyped(wchar_t character) override;
    void KeyPressed(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDragged(int x, int y) override;
    virtual void ProcessKey(int keyCode, wchar_t character);
    virtual void SelectWordAtCursor();
    virtual void SetEditFont(Font* font, Font* widthFont);
    virtual void SetText(const std::wstring& text, bool viewAtStart);
    virtual bool IsWordCharacter(wchar_t character);
    virtual int CharIndexAt(int x, int y);
    virtual void ScrollToCursor(bool largeSteps);

    // The text as shown: the password characters when one is set.
    const std::wstring& ShownText();
    // The field's font, made on first need.
    Font* EnsureFont();

    std::int32_t mId = 0;
    std::wstring mText;
    std::wstring mMaskedText;
    std::unique_ptr<Font> mFont;
    struct WidthLimit {
        std::unique_ptr<Font> mFont;
        std::int32_t mLimit = -1;
    };
    std::vector<WidthLimit> mWidthLimits;
    EditListener* mListener = nullptr;
    bool mCaretShown = false;
    bool mDrawAsFocused = false;
    bool mWordSelectionPending = false;
    std::int32_t mCursor = 0;
    // The other end of the selection; -1 when there is none.
    std::int32_t mAnchor = -1;
    std::int32_t mBlinkCounter = 0;
    std::int32_t mBlinkPeriod = 40;
    std::int32_t mFirstVisible = 0;
    std::int32_t mMaxChars = -1;
    std::int32_t mMaxWidth = -1;
    wchar_t mPasswordChar = 0;
    std::wstring mUndoText;
    std::int32_t mUndoCursor = 0;
    std::int32_t mUndoAnchor = 0;
    std::int32_t mLastTypingPos = 0;

private:
    // The width of the shown characters [from, to) in the field's font.
    int ShownWidth(int from, int to);
    bool HasSelection() const { return mAnchor != -1 && mAnchor != mCursor; }
    // Removes the selected part; the cursor goes to its start.
    void CutSelection();
    void ReplaceSelection(const std::wstring& with);
    void ApplyLimits();
    bool Insertable(wchar_t character);
};

} // namespace Wren
