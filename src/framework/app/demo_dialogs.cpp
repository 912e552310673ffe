/*
 * Builds the two modal demo-playback dialogs around one extra control each, an edit field or a
 * list, which the dialog owns but the widget manager also holds as a child. Attach, detach and
 * reorder first run the base dialog's step, then add, remove or re-place the control directly in
 * front of the dialog. Both dialogs act on the application: the jump dialog passes the typed text
 * to ApplyDemoJumpTime, and the marker dialog sets mJumpTarget before closing through the OK path.
 */
#include "framework/app/demo_dialogs.h"

#include "framework/app/app_base.h"
#include "framework/text/helpers.h"
#include "framework/widgets/edit_widget.h"
#include "framework/widgets/list_widget.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

constexpr int kControlId = 100;

// Where a dialog's control goes: below the header line, inside the margins, above the buttons.
Rect ControlArea(const Dialog& d, int height)
{
    // With mX 100, background left 10 and content left 20, the control starts at x 130; for a
    // width of 300 the control is 300 - 2 x 30 = 240 wide, with equal margins on both sides.
    const int left = d.mX + d.mBackgroundLeft + d.mContentLeft;
    // The 28 pixels leave room for the header line.
    const int top = d.mY + d.mBackgroundTop + d.mContentTop + 28;
    return Rect(left, top, d.mWidth - 2 * (d.mBackgroundLeft + d.mContentLeft), height);
}

void JoinDialog(WidgetManager* manager, Widget* control, Dialog* dialog)
{
    // Added first, then moved in front, so the control draws and takes clicks above the dialog's
    // own area.
    manager->AddChild(control);
    manager->PlaceChildInFront(control, dialog);
}

void Leave(Widget* control)
{
    // Called from the destructors so that a control still attached is taken out of its parent
    // before the unique_ptr frees it.
    if (control->mParent != nullptr)
        control->mParent->RemoveChild(control);
}

} // namespace

std::wstring DemoMarkerLine(const std::string& name, std::int64_t millisecondsLeft)
{
    // Hours are not wrapped; e.g. 3725000 ms gives " (01:02:05)".
    const std::int64_t t = millisecondsLeft;
    return WidenString(name) +
           WidenString(FormatString(" (%02d:%02d:%02d)", static_cast<int>(t / 3600000),
                                    static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 % 60)));
}

// ---- Jump To Time ----

DemoJumpDialog::DemoJumpDialog(WrenAppBase& app, const std::string& typed)
    : Dialog(nullptr, nullptr, kDemoJumpDialogId, true, L"Jump To Time", L" ", L"", 2), mApp(app),
      mEdit(std::make_unique<EditWidget>(kControlId, this))
{
    mEdit->SetText(WidenString(typed), true);
    // Anchor at 0 and cursor at the end select the whole text, so the first keystroke replaces it.
    mEdit->mAnchor = 0;
    mEdit->mCursor = static_cast<std::int32_t>(mEdit->mText.size());
}

DemoJumpDialog::~DemoJumpDialog() { Leave(mEdit.get()); }

void DemoJumpDialog::AttachToManager(WidgetManager* manager)
{
    Dialog::AttachToManager(manager);
    JoinDialog(manager, mEdit.get(), this);
    // Focus goes to the edit only after it has joined the manager.
    manager->SetFocus(mEdit.get());
}

void DemoJumpDialog::DetachFromManager(WidgetManager* manager)
{
    Dialog::DetachFromManager(manager);
    manager->RemoveChild(mEdit.get());
}

void DemoJumpDialog::OrderChanged()
{
    Dialog::OrderChanged();
    // The base reorder may move the dialog, so the edit is moved back above it; this is skipped
    // when the dialog is not attached.
    if (mManager != nullptr)
        mManager->PlaceChildInFront(mEdit.get(), this);
}

void DemoJumpDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    mEdit->ResizeToRect(ControlArea(*this, 26));
}

void DemoJumpDialog::ButtonReleased(int buttonId)
{
    // Read before the dialog goes: OK applies the typed time.
    if (buttonId == kYesButton)
        mApp.ApplyDemoJumpTime(NarrowString(mEdit->mText));
    Dialog::ButtonReleased(buttonId);
}

// Return in the field acts like pressing OK.
void DemoJumpDialog::EditTextEntered(int, const std::wstring&) { ButtonReleased(kYesButton); }

// ---- Marker List ----

DemoMarkerDialog::DemoMarkerDialog(WrenAppBase& app)
    : Dialog(nullptr, nullptr, kDemoMarkerDialogId, true, L"Marker List", L"", L"Close", 3), mApp(app)
{
    // The fonts must exist before the list is built on mLinesFont.
    EnsureFonts();
    mList = std::make_unique<ListWidget>(kControlId, mLinesFont.get(), this);
    for (const auto& [name, update] : app.mDemo.markers) {
        if (update <= app.mUpdateCount)
            continue; // behind the playback: nothing to jump to
        // Time left runs from the marker to the end of the demo; e.g. length 6000, marker 4200 and
        // a 10 ms frame give 18000 ms, shown as 00:00:18.
        const std::int64_t left = static_cast<std::int64_t>(app.mDemo.length - update) * app.mFrameTime;
        mList->AddLine(DemoMarkerLine(name, left), false);
        // mUpdates stays parallel to the list lines, one entry per added line.
        mUpdates.push_back(update);
    }
}

DemoMarkerDialog::~DemoMarkerDialog() { Leave(mList.get()); }

void DemoMarkerDialog::AttachToManager(WidgetManager* manager)
{
    Dialog::AttachToManager(manager);
    JoinDialog(manager, mList.get(), this);
}

void DemoMarkerDialog::DetachFromManager(WidgetManager* manager)
{
    Dialog::DetachFromManager(manager);
    manager->RemoveChild(mList.get());
}

void DemoMarkerDialog::OrderChanged()
{
    Dialog::OrderChanged();
    if (mManager != nullptr)
        mManager->PlaceChildInFront(mList.get(), this);
}

void DemoMarkerDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const Rect area = ControlArea(*this, 0);
    // List height is the dialog height minus the list's offset from the dialog top minus 80 for
    // the buttons, but at least 20; e.g. height 400 with an offset of 60 gives 260.
    mList->Resize(area.mX, area.mY, area.mWidth, std::max(height - (area.mY - y) - 80, 20));
}

void DemoMarkerDialog::ListClicked(int, int line, int clickCount)
{
    // A double click on a marker still ahead jumps to it and ends the dialog.
    if (clickCount != 2 || line < 0 || line >= static_cast<int>(mUpdates.size()))
        return;
    mList->SetSelection(line);
    // The list was filled when the dialog opened, so the marker is checked again against the
    // current update.
    if (mUpdates[static_cast<std::size_t>(line)] <= mApp.mUpdateCount)
        return;
    mApp.mJumpTarget = mUpdates[static_cast<std::size_t>(line)];
    // Closes through the same path as OK once the jump target is set.
    ButtonReleased(kYesButton);
}

} // namespace Wren
