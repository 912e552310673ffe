// Bodies of the application object's operations whose subsystems are not
// built yet. Each one is a GLOAM_NOT_YET_BUILT placeholder that does nothing
// and answers the neutral value (false, 0, null, an empty text) until its
// subsystem replaces it with the real body in a file of its own. Grouped by
// the subsystem that owns them.
#include "base/not_yet_built.h"
#include "framework/app/app_base.h"
#include "platform/text.h"

namespace Wren {

// ---- Cursors, image set, message boxes ----
void WrenAppBase::ApplyCursor() { GLOAM_NOT_YET_BUILT("applying the cursor", "cursors"); }
void WrenAppBase::RebuildAllImages() { GLOAM_NOT_YET_BUILT("rebuilding the images for the display", "image set"); }
void WrenAppBase::ReleaseAllImageNativeData()
{
    GLOAM_NOT_YET_BUILT("releasing the images' display data", "image set");
}
void WrenAppBase::PurgeAllImageTextures() { GLOAM_NOT_YET_BUILT("purging the images' textures", "image set"); }

// A message box that cannot be shown leaves its text in the log instead, so
// nothing the program wanted the user to read is lost.
int WrenAppBase::ShowMessageBoxW(const std::wstring& text, const std::wstring& caption, int)
{
    GLOAM_NOT_YET_BUILT("message box (its text goes to the log)", "message boxes");
    ravel::log_info << "message box not shown: " << platform::text::wide_to_utf8(caption) << ": "
                    << platform::text::wide_to_utf8(text) << std::endl;
    return 0;
}
int WrenAppBase::ShowMessageBoxA(const std::string& text, const std::string& caption, int)
{
    GLOAM_NOT_YET_BUILT("message box (its text goes to the log)", "message boxes");
    ravel::log_info << "message box not shown: " << caption << ": " << text << std::endl;
    return 0;
}
// The error-log file is not built; an error handed here (a fatal error in
// screen-saver mode among them) is written on the process log instead.
void WrenAppBase::AppendErrorLog(const std::string& text)
{
    GLOAM_NOT_YET_BUILT("the error-log file (errors go to the process log)", "message boxes");
    ravel::log_error << text << std::endl;
}
DDImage* WrenAppBase::LoadImageFromFile(const std::string&, bool)
{
    GLOAM_NOT_YET_BUILT("loading a display image from a file (answers none)", "image set");
    return nullptr;
}
SharedImageRef WrenAppBase::AcquireSharedImage(const std::string&, const std::string&, bool* isNew)
{
    GLOAM_NOT_YET_BUILT("the shared-image table (answers none)", "image set");
    if (isNew != nullptr)
        *isNew = false;
    return SharedImageRef();
}
void WrenAppBase::SetVideoMemoryDrawing(bool) { GLOAM_NOT_YET_BUILT("drawing in video memory", "display"); }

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

// ---- Debug overlays and dumps ----
std::string WrenAppBase::BuildDiagnosticText()
{
    GLOAM_NOT_YET_BUILT("the diagnostic text", "debug overlays");
    return std::string();
}

} // namespace Wren
