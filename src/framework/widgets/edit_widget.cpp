/*
 * Implements a single-line text field. It holds the text, a cursor index, an anchor index (-1
 * means no selection) and the index of the first visible character. Key presses and typed
 * characters go through ProcessKey. ProcessKey edits the text, then applies the length and width
 * limits, clamps the cursor, scrolls, asks the listener to accept the new text, and saves the undo
 * state. Mouse handlers place the cursor and selection through CharIndexAt. Measuring and drawing
 * use ShownText, so a password character masks everything on screen and in the clipboard.
 */
#include "framework/widgets/edit_widget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/app_base.h"
#include "framework/app/cursor_kinds.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/text/helpers.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

// The horizontal inset of the text inside the frame. It is used for the scroll room, the clip and
// the drawing position.
constexpr int kMargin = 4;

// Keys (window-message numbering) and the characters of the Control keys.
enum Key : int {
    kBackspace = 8,
    kReturn = 13,
    kShift = 16,
    kControl = 17,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kRight = 39,
    kDelete = 46,
    kFirstLetter = 65, // A .. Y arrive as characters
    kLastLetterKey = 90,
};
enum ControlChar : wchar_t { kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26 };

// Rows as Draw uses them: 0 background, 1 frame, 2 text, 3 selection fill, 4 selected text.
constexpr int kEditColors[][4] = {
    {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255},
};

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    SetColorTableRGBA(kEditColors, 5);
}

EditWidget::~EditWidget() = default;

Font* EditWidget::EnsureFont()
{
    if (mFont == nullptr) {
        // The manager's application may be absent; the font is then made with a null application.
        WrenAppBase* app = mManager != nullptr ? mManager->mApp : nullptr;
        mFont = std::make_unique<SysFont>(app, "Arial Unicode MS", 10, 0, false, false, false);
    }
    return mFont.get();
}

const std::wstring& EditWidget::ShownText()
{
    if (mPasswordChar == 0)
        return mText;
    // The masked copy is rebuilt only when its length or its character no longer matches, so
    // unchanged text is not refilled on every call.
    if (mMaskedText.size() != mText.size() || (!mMaskedText.empty() && mMaskedText[0] != mPasswordChar))
        mMaskedText.assign(mText.size(), mPasswordChar);
    return mMaskedText;
}

// Both bounds are clamped into the shown text. The result is the width of the substring between
// them, or 0 without a font. Without a font, scrolling and hit-testing see every width as 0.
int EditWidget::ShownWidth(int from, int to)
{
    const std::wstring& shown = ShownText();
    from = std::clamp(from, 0, static_cast<int>(shown.size()));
    to = std::clamp(to, from, static_cast<int>(shown.size()));
    if (mFont == nullptr || from == to)
        return 0;
    return mFont->GetStringWidth(shown.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

void EditWidget::FlagDirty()
{
    // With an opaque background (alpha 255), only the field is redrawn. With a translucent one,
    // the parent redraws fully beneath it.
    if (mParent == nullptr) {
        mDirty = true;
        return;
    }
    if (GetColorAt(0).mAlpha == 255)
        mParent->FlagChildDirty(this);
    else
        mParent->FlagChildDirtyFully(this);
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    // The caret toggles once the counter passes the period. A period of 20 toggles it on every
    // 21st update.
    if (++mBlinkCounter > mBlinkPeriod) {
        FlagDirty();
        mBlinkCounter = 0;
        mCaretShown = !mCaretShown;
    }
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // A new width can leave the cursor out of view, so the view is rescrolled in single-character
    // steps.
    ScrollToCursor(false);
}

bool EditWidget::WantsFocus() { return true; }

void EditWidget::FocusGained()
{
    Widget::FocusGained();
    // The caret is shown at once, and the counter restarts so a full period passes before the
    // first blink.
    mCaretShown = true;
    mBlinkCounter = 0;
    FlagDirty();
}

void EditWidget::FocusLost()
{
    Widget::FocusLost();
    mCaretShown = false;
    FlagDirty();
}

void EditWidget::CharTyped(wchar_t character) { ProcessKey(0, character); }

void EditWidget::KeyPressed(int keyCode)
{
    // Key codes from kFirstLetter up to but not including kLastLetterKey are skipped here because
    // they arrive through CharTyped. The listener may veto any other key.
    if ((keyCode < kFirstLetter || keyCode >= kLastLetterKey) && mListener->AllowKey(mId, keyCode))
        ProcessKey(keyCode, 0);
    // Tab moves the focus along the tab neighbours.
    Widget::KeyPressed(keyCode);
}

void EditWidget::MouseEnter() { SetAppCursorKind(cursor_kind::text_beam); }

void EditWidget::MouseLeave() { SetAppCursorKind(cursor_kind::arrow); }

void EditWidget::MouseDown(int x, int y, int, int clickCount)
{
    // A press clears the selection. A double click selects the word at once and marks it pending,
    // so MouseUp selects again at the release point.
    mAnchor = -1;
    mCursor = CharIndexAt(x, y);
    if (clickCount > 1) {
        mWordSelectionPending = true;
        SelectWordAtCursor();
    }
    FlagDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int, int)
{
    // A click without a drag leaves anchor and cursor equal, which is no selection.
    if (mAnchor == mCursor)
        mAnchor = -1;
    if (mWordSelectionPending) {
        mAnchor = -1;
        mCursor = CharIndexAt(x, y);
        mWordSelectionPending = false;
        SelectWordAtCursor();
    }
    FlagDirty();
}

void EditWidget::MouseDragged(int x, int y)
{
    // The first drag event fixes the anchor at the cursor the press left.
    if (mAnchor == -1)
        mAnchor = mCursor;
    mCursor = CharIndexAt(x, y);
    FlagDirty();
    ScrollToCursor(false);
}

bool EditWidget::IsWordCharacter(wchar_t c)
{
    // The word characters are ASCII letters, digits, the underscore, and the code points from
    // 0x410 to 0x44F.
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           (c >= 0x410 && c <= 0x44F);
}

void EditWidget::SelectWordAtCursor()
{
    const std::wstring& shown = ShownText();
    const int length = static_cast<int>(shown.size());
    // A cursor at or past the end selects nothing. In "ab cd" with the cursor at 3, the anchor
    // stays at 3 because index 2 is a space, and the cursor runs to 4 and then steps to 5,
    // selecting "cd".
    if (mCursor < 0 || mCursor >= length)
        return;
    mAnchor = mCursor;
    while (mAnchor > 0 && IsWordCharacter(shown[static_cast<std::size_t>(mAnchor - 1)]))
        --mAnchor;
    while (mCursor < length - 1 && IsWordCharacter(shown[static_cast<std::size_t>(mCursor + 1)]))
        ++mCursor;
    ++mCursor;
}

void EditWidget::SetEditFont(Font* font, Font* widthFont)
{
    mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
    mWidthLimits.clear();
    if (widthFont != nullptr)
        mWidthLimits.push_back({std::unique_ptr<Font>(widthFont->Duplicate()), -1});
}

void EditWidget::SetText(const std::wstring& text, bool viewAtStart)
{
    mText = text;
    // The cursor goes to the end with the anchor at 0, which selects the whole text.
    mCursor = static_cast<int>(mText.size());
    mAnchor = 0;
    if (viewAtStart)
        mFirstVisible = 0;
    else
        ScrollToCursor(true);
    FlagDirty();
}

int EditWidget::CharIndexAt(int x, int)
{
    const int length = static_cast<int>(ShownText().size());
    int index = 0;
    int before = 0;
    // y is ignored. A character counts as passed once x reaches its midpoint plus 5. For a
    // character spanning 0 to 10 in the visible part, x must be at least 10.
    for (int i = mFirstVisible; i < length; ++i) {
        // Past the point no later character's middle can lie before it (widths grow with the text).
        if (before > x)
            break;
        const int after = ShownWidth(mFirstVisible, i + 1);
        if (x >= (before + after) / 2 + 5)
            index = i + 1;
        before = after;
    }
    return index;
}

void EditWidget::ScrollToCursor(bool largeSteps)
{
    // The view moves in steps of 10 (large) or 1 character; the place the steps would reach is
    // found in one go, so a long text is measured a few times rather than once per step.
    const int step = largeSteps ? 10 : 1;
    if (mCursor < mFirstVisible) {
        // Steps are rounded up. With the view at 25, the cursor at 3 and a step of 10, three steps
        // give -5, which is clamped to 0.
        const int steps = (mFirstVisible - mCursor + step - 1) / step;
        mFirstVisible = std::max(mFirstVisible - steps * step, 0);
        FlagDirty();
    }
    // Without a font every width is 0. A width under 9 leaves less than 1 pixel of room.
    if (mFont == nullptr || mWidth < 9)
        return;
    const int last = static_cast<int>(ShownText().size()) - 1;
    const int room = mWidth - 2 * kMargin;
    const int toCursor = ShownWidth(0, mCursor);
    const int start = mFirstVisible;
    // The view after k steps, and whether it stops there: at the last character (a field narrower
    // than the last character cannot show the cursor at the end) or once the cursor is in view.
    // Widths grow with the text, so the stops form one run at the end and the first is searched.
    auto after = [&](int k) { return std::min(start + k * step, last); };
    auto stops = [&](int k) { return after(k) >= last || toCursor - ShownWidth(0, after(k)) < room; };
    if (start >= last || stops(0))
        return;
    // Invariant: stops(moving) is false and stops(stopping) is true. The search narrows them until
    // they are adjacent, and the first stopping count wins.
    int moving = 0;                                 // a step count that does not stop
    int stopping = (last - start + step - 1) / step; // one that does (it reaches the last character)
    while (stopping - moving > 1) {
        const int middle = moving + (stopping - moving) / 2;
        if (stops(middle))
            stopping = middle;
        else
            moving = middle;
    }
    mFirstVisible = after(stopping);
    FlagDirty();
}

void EditWidget::CutSelection()
{
    // Callers use this only when there is a selection; an anchor of -1 would give a negative
    // index.
    const int from = std::min(mCursor, mAnchor);
    const int to = std::max(mCursor, mAnchor);
    mText.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    mCursor = from;
    mAnchor = -1;
}

void EditWidget::ReplaceSelection(const std::wstring& with)
{
    const int from = std::min(mCursor, mAnchor);
    const int to = std::max(mCursor, mAnchor);
    mText.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), with);
    mCursor = from;
    mAnchor = -1;
}

bool EditWidget::Insertable(wchar_t character)
{
    // Control characters (Backspace, Tab, Return and the Control letters also
    // arrive as characters) are never text.
    return character >= 32 && EnsureFont()->GetCharWidth(character) > 0 && mListener->AllowChar(mId, character);
}

void EditWidget::ApplyLimits()
{
    // -1 means no character limit. Any other negative limit empties the text.
    if (mMaxChars != -1 && mMaxChars < static_cast<int>(mText.size()))
        mText.resize(static_cast<std::size_t>(std::max(mMaxChars, 0)));
    // Removing the last character while the text is too wide, found in one step: the longest
    // start of the text that fits (widths grow with the text), measured O(log n) times.
    auto cut = [this](Font* font, int limit) {
        const std::wstring& shown = ShownText();
        if (mText.empty() || font->GetStringWidth(shown) <= limit)
            return;
        // Invariant: the first `fits` characters fit, and the first `too_wide` characters do not.
        // The masked text is measured, so a password field is limited by the width of its mask.
        std::size_t fits = 0, too_wide = shown.size();
        while (too_wide - fits > 1) {
            const std::size_t middle = fits + (too_wide - fits) / 2;
            if (font->GetStringWidth(shown.substr(0, middle)) > limit)
                too_wide = middle;
            else
                fits = middle;
        }
        mText.resize(fits);
    };
    if (!mWidthLimits.empty()) {
        for (WidthLimit& entry : mWidthLimits) {
            // A positive per-font limit wins; otherwise mMaxWidth applies, and a value of 0 or
            // less means no limit for that font.
            const int limit = entry.mLimit > 0 ? entry.mLimit : mMaxWidth;
            if (limit > 0)
                cut(entry.mFont.get(), limit);
        }
    } else if (mMaxWidth > 0) {
        cut(EnsureFont(), mMaxWidth);
    }
}

void EditWidget::ProcessKey(int key, wchar_t ch)
{
    // Shift or Control pressed alone changes nothing. Held with another key, they are read from
    // the manager below.
    if (key == kShift || key == kControl)
        return;
    const bool shift = mManager != nullptr && mManager->IsKeyDown(kShift);
    const bool control = mManager != nullptr && mManager->IsKeyDown(kControl);
    bool clearSelection = !shift;
    bool changed = false;
    // Shift starts a selection at the cursor, so the movement below extends it.
    if (shift && mAnchor == -1)
        mAnchor = mCursor;
    // The state before the edit is kept both for the listener's rejection and for the undo record.
    const std::wstring oldText = mText;
    const int oldCursor = mCursor;
    const int oldAnchor = mAnchor;
    const int oldFirstVisible = mFirstVisible;
    WrenAppBase* app = mManager != nullptr ? mManager->mApp : nullptr;
    const int length = static_cast<int>(mText.size());

    if (ch == kCopy || ch == kCut) {
        if (HasSelection()) {
            const int from = std::min(mCursor, mAnchor);
            const int to = std::max(mCursor, mAnchor);
            if (app != nullptr)
                app->CopyToClipboard(ToNarrowString(
                    ShownText().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
            if (ch == kCopy) {
                clearSelection = false;
            } else {
                CutSelection();
                changed = true;
            }
        }
    } else if (ch == kPaste) {
        const std::wstring clip = app != nullptr ? ToWideString(app->GetClipboardText()) : std::wstring();
        std::wstring insert;
        for (wchar_t c : clip) {
            // A paste takes only the clipboard's first line, and keeps only the characters
            // Insertable accepts.
            if (c == L'\r' || c == L'\n')
                break;
            if (Insertable(c))
                insert += c;
        }
        if (!insert.empty()) {
            if (HasSelection())
                ReplaceSelection(insert);
            else
                mText.insert(static_cast<std::size_t>(mCursor), insert);
            mCursor += static_cast<int>(insert.size());
            changed = true;
        }
    } else if (ch == kUndo) {
        // Undo swaps rather than restores, so a second undo redoes.
        std::swap(mText, mUndoText);
        std::swap(mCursor, mUndoCursor);
        std::swap(mAnchor, mUndoAnchor);
        mLastTypingPos = -1;
        clearSelection = false;
    } else if (key == kBackspace) {
        if (length > 0) {
            if (HasSelection()) {
                CutSelection();
                changed = true;
            } else {
                if (mCursor > 0)
                    mText.erase(static_cast<std::size_t>(mCursor - 1), 1);
                mCursor = std::max(mCursor - 1, 0);
                mAnchor = -1;
                // Backspaces in a row form one undo step. After a backspace at 5, mLastTypingPos
                // is 3, so the next backspace at 4 gives 4 != 4, which is false, and the earlier
                // snapshot is kept.
                changed = oldCursor != mLastTypingPos + 1;
                mLastTypingPos = oldCursor - 2;
            }
        }
    } else if (key == kReturn) {
        mListener->EditTextEntered(mId, mText);
    } else if (key == kEnd) {
        mCursor = length;
    } else if (key == kHome) {
        mCursor = 0;
    } else if (key == kLeft) {
        if (control) {
            while (mCursor > 0 && !IsWordCharacter(mText[static_cast<std::size_t>(mCursor - 1)]))
                --mCursor;
            while (mCursor > 0 && IsWordCharacter(mText[static_cast<std::size_t>(mCursor - 1)]))
                --mCursor;
        } else if (!shift && mAnchor != -1) {
            // Without Shift, Left collapses a selection onto its left end. A plain step past 0 is
            // clamped at the common end.
            mCursor = std::min(mCursor, mAnchor);
        } else {
            --mCursor;
        }
    } else if (key == kRight) {
        if (control) {
            // The character after the cursor's is the one at cursor + 1, as
            // for word selection: the step below then lands on the next word.
            while (mCursor < length - 1 && IsWordCharacter(mText[static_cast<std::size_t>(mCursor + 1)]))
                ++mCursor;
            while (mCursor < length - 1 && !IsWordCharacter(mText[static_cast<std::size_t>(mCursor + 1)]))
                ++mCursor;
        }
        // Without Shift, Right collapses a selection onto its right end, after any word jump.
        if (shift || mAnchor == -1)
            ++mCursor;
        else
            mCursor = std::max(mCursor, mAnchor);
    } else if (key == kDelete) {
        if (length > 0) {
            if (HasSelection()) {
                CutSelection();
                changed = true;
            } else {
                if (mCursor < length)
                    mText.erase(static_cast<std::size_t>(mCursor), 1);
                // Deletes at the same position form one undo step.
                changed = mCursor != mLastTypingPos;
                mLastTypingPos = mCursor;
            }
        }
    } else if (Insertable(ch)) {
        if (!HasSelection()) {
            mText.insert(static_cast<std::size_t>(mCursor), 1, ch);
            // A run of typing forms one undo step: after inserting at 5, the next insertion at 6
            // gives 6 != 6, which is false.
            changed = mCursor != mLastTypingPos + 1;
            mLastTypingPos = mCursor;
        } else {
            ReplaceSelection(std::wstring(1, ch));
            changed = true;
        }
        ++mCursor;
        mAnchor = -1;
        ScrollToCursor(false);
    } else {
        // Any other key keeps the selection.
        clearSelection = false;
    }

    // The common end: limits, the cursor in range, the view, the selection,
    // the listener's verdict and the undo state.
    ApplyLimits();
    const int newLength = static_cast<int>(mText.size());
    // This clamp also catches Left at 0, Right at the end, and text shortened by the limits.
    mCursor = std::clamp(mCursor, 0, newLength);
    if (mAnchor > newLength)
        mAnchor = newLength;
    if (mCursor != oldCursor) {
        mBlinkCounter = 0;
        mCaretShown = true;
    }
    ScrollToCursor(true);
    if (clearSelection || mAnchor == mCursor)
        mAnchor = -1;
    // A rejected edit restores the old state and leaves the undo state untouched.
    if (!mListener->AllowText(mId, mText)) {
        mText = oldText;
        mCursor = oldCursor;
        mAnchor = oldAnchor;
        // The view goes back too: it may have scrolled past the old text's end.
        mFirstVisible = oldFirstVisible;
    } else if (changed) {
        // The undo state holds the text from before this edit or run.
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoAnchor = oldAnchor;
    }
    FlagDirty();
}

void EditWidget::Draw(Graphics* g)
{
    Font* font = EnsureFont();
    g->SetColor(GetColorAt(0));
    g->FillRect(0, 0, mWidth, mHeight);
    const std::wstring& shown = ShownText();
    const std::wstring line =
        shown.substr(static_cast<std::size_t>(std::clamp(mFirstVisible, 0, static_cast<int>(shown.size()))));
    // The text is centred vertically, and the baseline sits one ascent below its top.
    const int top = (mHeight - font->GetHeight()) / 2;
    const int baseline = top + font->GetAscent();
    const bool focusedLook = mHasFocus || mDrawAsFocused;
    {
        // First pass: the whole visible line in the text colour, clipped to the margins.
        Graphics pass(*g);
        pass.SetFont(font);
        pass.ClipRect(kMargin, 0, mWidth - 2 * kMargin, mHeight);
        pass.SetColor(GetColorAt(2));
        pass.DrawString(line, kMargin, baseline);
    }
    {
        const int scrolled = ShownWidth(0, mFirstVisible);
        int c = ShownWidth(0, mCursor) - scrolled;
        // Without a selection, the box from c to s is a 2-pixel caret. When the caret is hidden, c
        // moves onto s and the box has zero width. For example, c = 30 gives a box from x 34 with
        // width 2.
        int s = mAnchor != -1 ? ShownWidth(0, mAnchor) - scrolled : c + 2;
        if (!mCaretShown)
            c += 2;
        const int limit = std::max(mWidth - 2 * kMargin, 0);
        c = std::clamp(c, 0, limit);
        s = std::clamp(s, 0, limit);
        // Second pass: the same line, clipped to the selection or caret box. With a focused look,
        // the box is filled with row 3 and the text inside is redrawn in row 4.
        Graphics pass(*g);
        pass.SetFont(font);
        const Rect box(std::min(c, s) + kMargin, top, std::abs(s - c), font->GetHeight());
        pass.ClipRect(box);
        if (focusedLook) {
            pass.SetColor(GetColorAt(3));
            pass.FillRect(box);
            pass.SetColor(GetColorAt(4));
        } else {
            pass.SetColor(GetColorAt(2));
        }
        pass.DrawString(line, kMargin, baseline);
    }
    // The frame is drawn last, over both passes.
    g->SetColor(GetColorAt(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

} // namespace Wren
