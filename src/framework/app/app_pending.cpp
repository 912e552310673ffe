// Bodies of the application object's operations whose subsystems are NOT YET
// BUILT. Each one does nothing and answers the neutral value (false, 0, null,
// an empty text) until its subsystem replaces it with the real body in a file
// of its own. Grouped by the subsystem that owns them.
#include "framework/app/app_base.h"

namespace Wren {

// ---- NOT YET BUILT: dialogs ----
Dialog* WrenAppBase::NewDialog(int, bool, const std::wstring&, const std::wstring&, const std::wstring&, int)
{
    return nullptr;
}
void WrenAppBase::PrepareForSystemDialog() {}
void WrenAppBase::RestoreAfterSystemDialog() {}
Dialog* WrenAppBase::ShowDialog(int, bool, const std::wstring&, const std::wstring&, const std::wstring&, int)
{
    return nullptr;
}
Dialog* WrenAppBase::FindDialog(int) { return nullptr; }
void WrenAppBase::AddDialog(Dialog*) {}
void WrenAppBase::AddDialogWithId(int, Dialog*) {}
void WrenAppBase::CloseDialogWidget(Dialog*) {}
bool WrenAppBase::CloseDialog(int) { return false; }
bool WrenAppBase::RemoveDialog(int, bool, bool) { return false; }

// ---- NOT YET BUILT: debug overlays and dumps ----
std::string WrenAppBase::BuildDiagnosticText() { return std::string(); }

} // namespace Wren
