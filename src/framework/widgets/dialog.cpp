/*
 * Builds a dialog, its standard buttons, its layout and its drawing, and turns button releases
 * into a result. The constructor makes zero, one or two DialogButtons according to the mode, with
 * this dialog as their ButtonListener. AttachToManager, DetachFromManager and OrderChanged keep
 * those buttons as top-level children of the same manager, placed in front of the dialog. Resize
 * lays the buttons out along the bottom edge. GetPreferredHeight and Draw walk the same sections
 * with the same gaps. ButtonReleased writes into the shared Outcome record that WaitForResult
 * polls while it runs the application's loop.
 */
#include "framework/widgets/dialog.h"

#include <algorithm>

#include "framework/app/app_base.h"
#include "framework/app/cursor_kinds.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

// How far a dialog can be pulled past an edge of the manager's area.
constexpr int kDragSlack = 8;
// The gap between the body and the footer line. GetPreferredHeight and Draw both use it, so
// measured and drawn heights stay in step.
constexpr int kFooterGap = 8;

// The table every dialog starts from; a dialog without a button image makes
// its own copy's button-label rows black.
constexpr int kDialogColors[][3] = {
    {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {80, 80, 80}, {255, 255, 255},
};

// The listener of dialogs made while no application exists: hears nothing.
class NoDialogListener final : public DialogListener {};
// The listener is chosen once, in the constructor. A dialog made before the application exists
// keeps this silent listener unless mDialogListener is reassigned.
NoDialogListener gNoDialogListener;

} // namespace

Dialog::Dialog(Image* componentImage, Image* buttonImage, int id, bool modal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mDialogListener(gAppBase != nullptr ? static_cast<DialogListener*>(gAppBase) : &gNoDialogListener),
      mComponentImage(componentImage), mHeader(header), mFooter(footer), mLines(lines), mButtonMode(buttonMode),
      mButtonHeight(buttonImage != nullptr ? buttonImage->mHeight : 24), mId(id), mModal(modal)
{
    // Both buttons take this dialog as their listener, so their presses and releases come back
    // through ButtonPressed and ButtonReleased.
    if (buttonMode == 1 || buttonMode == 2) {
        mYesButton = std::make_unique<DialogButton>(buttonImage, kYesButton, this);
        mNoButton = std::make_unique<DialogButton>(buttonImage, kNoButton, this);
        mYesButton->mLabel = buttonMode == 1 ? L"YES" : L"OK";
        mNoButton->mLabel = buttonMode == 1 ? L"NO" : L"CANCEL";
    } else if (buttonMode == 3) {
        mYesButton = std::make_unique<DialogButton>(buttonImage, kYesButton, this);
        mYesButton->mLabel = footer;
    }
    mHasTransparencies = true;
    mHasAlpha = true;
    mPriority = 1;
    int colors[7][3];
    // The shared table is copied into a local array first, so blanking rows 3 and 4 below changes
    // only this dialog's table.
    std::copy(&kDialogColors[0][0], &kDialogColors[0][0] + 7 * 3, &colors[0][0]);
    if (buttonImage == nullptr)
        for (int row : {3, 4})
            colors[row][0] = colors[row][1] = colors[row][2] = 0;
    SetColorTableRGB(colors, 7);
}

Dialog::~Dialog()
{
    // This is cleared first, so a WaitForResult still running in an outer call stops before it
    // reads this dialog again.
    mOutcome->mAlive = false;
    // Children the dialog does not own stop naming it as their parent, and
    // buttons still in a tree leave it before they go.
    RemoveAllChildren(false, false);
    // The buttons are taken out of whatever parent holds them before their unique_ptrs destroy
    // them at the end of the destructor.
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button != nullptr && button->mParent != nullptr)
            button->mParent->RemoveChild(button);
}

void Dialog::AttachToManager(WidgetManager* manager)
{
    // The base attaches the dialog itself. The buttons are added to the manager, not to the
    // dialog, which makes them its siblings.
    Widget::AttachToManager(manager);
    if (mYesButton != nullptr)
        manager->AddChild(mYesButton.get());
    if (mNoButton != nullptr)
        manager->AddChild(mNoButton.get());
}

void Dialog::DetachFromManager(WidgetManager* manager)
{
    Widget::DetachFromManager(manager);
    if (mYesButton != nullptr)
        manager->RemoveChild(mYesButton.get());
    if (mNoButton != nullptr)
        manager->RemoveChild(mNoButton.get());
}

void Dialog::OrderChanged()
{
    if (mManager == nullptr)
        return;
    // Runs after the dialog's place in the order changes, so the buttons are put back in front of
    // it.
    if (mYesButton != nullptr)
        mManager->PlaceChildInFront(mYesButton.get(), this);
    if (mNoButton != nullptr)
        mManager->PlaceChildInFront(mNoButton.get(), this);
}

void Dialog::SetColorAt(int index, const Color& color)
{
    Widget::SetColorAt(index, color);
    // Dialog rows 3 and 4 map onto button rows 0 and 1 (label and over label). For example,
    // SetColorAt(4, c) sets row 1 of each button.
    if (index != 3 && index != 4)
        return;
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button != nullptr)
            button->SetColorAt(index - 3, color);
}

void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    if (mYesButton == nullptr)
        return;
    // The bottom of the dialog, less both bottom margins and the button height. For example, y
    // 100, height 200, content bottom 24, background bottom 0 and button height 24 give 252.
    const int buttonY = y + height - mContentBottom - mBackgroundBottom - mButtonHeight;
    if (mNoButton != nullptr) {
        // Each button gets half of the inner width that is left after the spacing and both side
        // margins. With width 300, both content sides at 24, no background sides, spacing 8 and
        // margin 0, w = (300 - 48 - 8) / 2 = 122. Yes then starts at x + 24 and no at x + 154, so
        // no ends at x + 276.
        const int w = (width - mContentRight - mBackgroundRight - mBackgroundLeft - mContentLeft - mButtonSpacing -
                       2 * mButtonSideMargin) /
                      2;
        const int yesX = x + mBackgroundLeft + mContentLeft + mButtonSideMargin;
        mYesButton->Resize(yesX, buttonY, w, mButtonHeight);
        mNoButton->Resize(yesX + w + mButtonSpacing, buttonY, w, mButtonHeight);
    } else {
        // A single button spans the whole inner width.
        mYesButton->Resize(x + mBackgroundLeft + mContentLeft, buttonY,
                           width - mContentRight - mBackgroundRight - mBackgroundLeft - mContentLeft, mButtonHeight);
    }
}

void Dialog::MouseDown(int x, int y, int, int clickCount)
{
    // Only a single click starts a drag. mDragX and mDragY hold the grab point in the dialog's own
    // coordinates.
    if (clickCount != 1)
        return;
    SetAppCursorKind(cursor_kind::dragging);
    mDragging = true;
    mDragX = x;
    mDragY = y;
}

void Dialog::MouseUp(int, int, int, int)
{
    if (!mDragging)
        return;
    SetAppCursorKind(cursor_kind::arrow);
    mDragging = false;
}

void Dialog::MouseDragged(int x, int y)
{
    if (!mDragging || mManager == nullptr)
        return;
    // Keeps a position within kDragSlack of the area's edges. With area 800 and size 300, a
    // position of 520 ends at 820 > 808 and becomes 508; a position of -20 becomes -8.
    auto pull = [](int at, int size, int area) {
        if (at < -kDragSlack)
            return -kDragSlack;
        if (at + size > area + kDragSlack)
            return area - size + kDragSlack;
        return at;
    };
    const int newX = pull(mX + x - mDragX, mWidth, mManager->mWidth);
    const int newY = pull(mY + y - mDragY, mHeight, mManager->mHeight);
    // The grab point stays inside the dialog, away from its edges (8 wins).
    mDragX = std::max(std::min(mX - newX + x, mWidth - 9), kDragSlack);
    mDragY = std::max(std::min(mY - newY + y, mHeight - 9), kDragSlack);
    MoveTo(newX, newY);
}

void Dialog::SetButtonFont(Font* font)
{
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button != nullptr)
            button->SetLabelFont(font);
}

// The dialog keeps a duplicate and the caller keeps its font. Passing null drops the current font,
// so EnsureFonts makes the default again on next use.
void Dialog::SetHeaderFont(Font* font) { mHeaderFont.reset(font != nullptr ? font->Duplicate() : nullptr); }

void Dialog::SetLinesFont(Font* font) { mLinesFont.reset(font != nullptr ? font->Duplicate() : nullptr); }

void Dialog::EnsureFonts()
{
    // Both GetPreferredHeight and Draw call this before they use the fonts.
    if (mHeaderFont == nullptr)
        mHeaderFont = std::make_unique<SysFont>(gAppBase, "Arial Unicode MS", 14, 0, false, false, false);
    if (mLinesFont == nullptr)
        mLinesFont = std::make_unique<SysFont>(gAppBase, "Arial Unicode MS", 12, 0, false, false, false);
}

int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    // Each present section adds its height, and a separator is added only after an earlier
    // section. With the default margins and no background margins, an empty dialog without buttons
    // is 48 high.
    int h = mContentTop + mContentBottom + mBackgroundBottom + mBackgroundTop;
    bool placed = false;
    if (!mHeader.empty()) {
        // This equals what Draw advances past the header (ascent - padding, then height - ascent)
        // without the header spacing.
        h += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        placed = true;
    }
    if (!mLines.empty()) {
        if (placed)
            h += mHeaderSpacing;
        // A default Graphics serves only to measure the wrapped lines with the lines font. Its
        // wrap width matches the one Draw uses.
        Graphics measure;
        measure.SetFont(mLinesFont.get());
        h += GetWrappedTextHeight(&measure,
                                  width - mContentRight - mContentLeft - mBackgroundRight - mBackgroundLeft - 4, mLines,
                                  mLinesFont->GetLineSpacing() + mExtraLineSpacing);
        placed = true;
    }
    // In mode 3 the footer is the button's label, so the footer line takes no room.
    if (!mFooter.empty() && mButtonMode != 3) {
        if (placed)
            h += kFooterGap;
        h += mHeaderFont->GetLineSpacing();
        placed = true;
    }
    if (mYesButton != nullptr) {
        if (placed)
            h += 8;
        // 8 above the buttons when anything precedes them, and 8 below them.
        h += mButtonHeight + 8;
    }
    return h;
}

bool Dialog::IsModal() { return mModal; }

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const int boxWidth = mWidth - mBackgroundRight - mBackgroundLeft;
    const int boxHeight = mHeight - mBackgroundBottom - mBackgroundTop;
    // Without a component image, a plain box is drawn: an outline inset by 12 (row 6), a face (row
    // 5), and two half-transparent black strips offset right and down.
    if (mComponentImage != nullptr) {
        g->DrawImageBox(Rect(mBackgroundLeft, mBackgroundTop, boxWidth, boxHeight), mComponentImage);
    } else {
        g->SetColor(GetColorAt(6));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColorAt(5));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    }
    int y = mContentTop + mBackgroundTop;
    if (!mHeader.empty()) {
        // y moves to the header's baseline before drawing. Afterwards it moves past the header's
        // descent plus the header spacing.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColorAt(0));
        DrawCenteredLine(g, y, mHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mHeaderSpacing;
    }
    g->SetFont(mLinesFont.get());
    g->SetColor(GetColorAt(1));
    // The rectangle's height is 0. WriteWrappedText returns the height it used, and y advances by
    // that amount.
    y += WriteWrappedText(g,
                          Rect(mBackgroundLeft + mContentLeft + 2, y,
                               mWidth - mContentRight - mContentLeft - mBackgroundLeft - mBackgroundRight - 4, 0),
                          mLines, mLinesFont->GetLineSpacing() + mExtraLineSpacing, mLinesJustification);
    if (!mFooter.empty() && mButtonMode != 3) {
        y += kFooterGap + mHeaderFont->GetLineSpacing();
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColorAt(2));
        DrawCenteredLine(g, y, mFooter);
    }
}

void Dialog::ButtonPressed(int buttonId)
{
    if (buttonId == kYesButton || buttonId == kNoButton)
        mDialogListener->DialogButtonPressed(mId, buttonId);
}

void Dialog::ButtonReleased(int buttonId)
{
    if (buttonId != kYesButton && buttonId != kNoButton)
        return;
    // The result is stored in the shared record before the listener is called, so a listener that
    // closes the dialog still leaves the result readable.
    mOutcome->mResult = buttonId;
    mDialogListener->DialogButtonReleased(mId, buttonId);
}

int Dialog::WaitForResult(bool closeWhenDone)
{
    // The loop may close and delete this dialog: from here on only the shared
    // record and the copied id are read until it is known to be alive.
    const std::shared_ptr<Outcome> outcome = mOutcome;
    const int id = mId;
    WrenAppBase* app = gAppBase;
    if (app == nullptr)
        return outcome->mResult;
    bool updated = false;
    // The loop stops on a result, on the dialog leaving the tree, or when a loop step returns
    // false. mAlive is tested first, so mManager is read only while the dialog exists.
    while (outcome->mAlive && mManager != nullptr && outcome->mResult == kNoResult && app->ProcessLoopStep(updated)) {
    }
    // Only this dialog is closed: one registered under the same id meanwhile is not.
    if (closeWhenDone && outcome->mAlive && app->FindDialog(id) == this)
        app->CloseDialog(id);
    return outcome->mResult;
}

} // namespace Wren
