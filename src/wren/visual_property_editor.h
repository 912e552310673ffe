// The on-screen property editor's keys and its life with the application.
//
// Contract:
// - start: the editor's manager (wren/visual_holders_manager.h) becomes the process-wide one only
//   when "app/@use_visual_property_holders" is set; otherwise rectangle holders register nowhere
//   and Ctrl+H does nothing.
// - Ctrl+H shows the overlay when it is hidden and hides it when it is shown.
// - F9 does nothing unless the framework's debug-keys switch is on ("debug/@debug_keys", Ctrl+Alt+D).
//   Then it hides the property window when it is shown, saving the edited property files, and
//   shows it otherwise (this build has no property window: wren/property_window.h).
// - The editor writes the property files it edited into the user's product folder
//   (PathManager::user_path), never over the installed files; stop does so for what is still
//   unsaved, hides the overlay and uninstalls the manager.
// - While the overlay is shown, the application keeps input from the screens (takes_input).
// - Main thread only.
#pragma once

#include <memory>
#include <string>

#include "wren/visual_holders_manager.h"

namespace ravel::wren {

class WrenPropertyManager;

class VisualPropertyEditor {
public:
    explicit VisualPropertyEditor(std::unique_ptr<EditorHost> host = nullptr);
    ~VisualPropertyEditor();
    VisualPropertyEditor(const VisualPropertyEditor&) = delete;
    VisualPropertyEditor& operator=(const VisualPropertyEditor&) = delete;

    void start(bool use_visual_holders);
    void stop();
    bool takes_input() const { return visual_holders_active(); }
    void on_ctrl_h();
    void on_f9();

    WrenVisualHoldersManager& manager() { return manager_; }

private:
    WrenVisualHoldersManager manager_;
};

// Where the editor writes a property file: the file itself when it lies in the user's product
// folder, else the same relative path (from the program's folder, or the bare file name of another
// absolute path) under the product folder.
std::string user_copy_path(const std::string& file);

// Writes the manager's file into the user's product folder when it was edited; true when nothing
// needed writing or the write succeeded.
bool save_to_user_folder(WrenPropertyManager& manager);

} // namespace ravel::wren
