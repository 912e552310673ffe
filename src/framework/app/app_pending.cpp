// Bodies of the application object's operations whose subsystems are not
// built yet. Each one is a GLOAM_NOT_YET_BUILT placeholder that does nothing
// and answers the neutral value (false, 0, null, an empty text) until its
// subsystem replaces it with the real body in a file of its own. Grouped by
// the subsystem that owns them.
#include "base/not_yet_built.h"
#include "framework/app/app_base.h"
#include "platform/text.h"

namespace Wren {

// ---- Dialogs ----
Dialog* WrenAppBase::NewDialog(int, bool, const std::wstring&, const std::wstring&, const std::wstring&, int)
{
    GLOAM_NOT_YET_BUILT("making a dialog (its text is dropped)", "dialogs");
    return nullptr;
}
void WrenAppBase::PrepareForSystemDialog() { GLOAM_NOT_YET_BUILT("preparing for a system dialog", "dialogs"); }
void WrenAppBase::RestoreAfterSystemDialog() { GLOAM_NOT_YET_BUILT("restoring after a system dialog", "dialogs"); }
Dialog* WrenAppBase::ShowDialog(int, bool, const std::wstring&, const std::wstring&, const std::wstring&, int)
{
    GLOAM_NOT_YET_BUILT("showing a dialog (its text is dropped)", "dialogs");
    return nullptr;
}
Dialog* WrenAppBase::FindDialog(int)
{
    GLOAM_NOT_YET_BUILT("finding a dialog", "dialogs");
    return nullptr;
}
void WrenAppBase::AddDialog(Dialog*) { GLOAM_NOT_YET_BUILT("adding a dialog (it is dropped)", "dialogs"); }
void WrenAppBase::AddDialogWithId(int, Dialog*)
{
    GLOAM_NOT_YET_BUILT("adding a dialog with its id (it is dropped)", "dialogs");
}
void WrenAppBase::CloseDialogWidget(Dialog*) { GLOAM_NOT_YET_BUILT("closing a dialog's widget", "dialogs"); }
bool WrenAppBase::CloseDialog(int)
{
    GLOAM_NOT_YET_BUILT("closing a dialog", "dialogs");
    return false;
}
bool WrenAppBase::RemoveDialog(int, bool, bool)
{
    GLOAM_NOT_YET_BUILT("removing a dialog", "dialogs");
    return false;
}

} // namespace Wren
