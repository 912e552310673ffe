// The application's dialog registry (one dialog per id, shown in the widget
// manager, modal ones on its modal layer stack) and the hooks around system
// message boxes.
#include "framework/app/app_base.h"
#include "framework/app/loop_clock.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window.h"

namespace Wren {

Dialog* WrenAppBase::NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode)
{
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* WrenAppBase::ShowDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                                const std::wstring& footer, int buttonMode)
{
    CloseDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialogWithId(id, dialog);
    return dialog;
}

Dialog* WrenAppBase::FindDialog(int id)
{
    const auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void WrenAppBase::AddDialog(Dialog* dialog)
{
    if (dialog != nullptr)
        AddDialogWithId(dialog->mId, dialog);
}

void WrenAppBase::AddDialogWithId(int id, Dialog* dialog)
{
    if (dialog != nullptr) {
        // The registry holds each dialog once: registering it again under its own id changes
        // nothing, and a second id is refused (closing either registration would queue a dialog
        // that stays registered for deletion).
        for (const auto& [registeredId, registered] : mDialogMap)
            if (registered == dialog)
                return;
        // A dialog closed earlier and registered again is no longer due for deletion.
        mDeferredDeletes.remove_if([dialog](const auto& entry) { return entry.second == dialog; });
    }
    CloseDialog(id);
    if (dialog == nullptr)
        return;
    if (dialog->mWidth == 0) {
        const int w = mScreenWidth / 2;
        const int h = dialog->GetPreferredHeight(w);
        dialog->Resize((mScreenWidth - w) / 2, mScreenHeight / 5, w, h);
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    if (mWidgetManager == nullptr)
        return; // only while the application is taken down
    mWidgetManager->AddChild(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->PushModalLayer(dialog);
        OnModalDialogAdded();
    }
}

void WrenAppBase::CloseDialogWidget(Dialog* dialog)
{
    if (dialog != nullptr)
        CloseDialog(dialog->mId);
}

bool WrenAppBase::CloseDialog(int id) { return RemoveDialog(id, true, true); }

bool WrenAppBase::RemoveDialog(int id, bool removeWidget, bool deleteWidget)
{
    const auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    mDialogMap.erase(it);
    mDialogList.remove(dialog);
    if (mWidgetManager != nullptr && (removeWidget || deleteWidget))
        mWidgetManager->RemoveChild(dialog);
    if (mWidgetManager != nullptr && dialog->IsModal()) {
        OnModalDialogRemoved();
        mWidgetManager->PopModalLayer(dialog);
    }
    if (deleteWidget)
        DeferDelete(dialog);
    return true;
}

void WrenAppBase::DeleteRegisteredDialogs()
{
    // In increasing id order (the map's).
    while (!mDialogMap.empty()) {
        Dialog* dialog = mDialogMap.begin()->second;
        mDialogMap.erase(mDialogMap.begin());
        if (mWidgetManager != nullptr)
            mWidgetManager->RemoveChild(dialog);
        delete dialog;
    }
    mDialogList.clear();
}

// Every drawing surface stays as it is while a system box is up: there is no
// separate system surface to show.
void WrenAppBase::PrepareForSystemDialog() {}

void WrenAppBase::RestoreAfterSystemDialog()
{
    // The time the box was up is not made up by the loop.
    mLastTime = LoopTime();
    if (mWidgetManager == nullptr)
        return;
    // Keys and buttons released while the box had the input are not left held.
    mWidgetManager->ClearKeyStates();
    mCtrlDown = false;
    mAltDown = false;
    if (mWidgetManager->GetHeldButtons() != 0) {
        mWidgetManager->CancelCapture();
        platform::window::capture_pointer(false);
    }
}

} // namespace Wren
