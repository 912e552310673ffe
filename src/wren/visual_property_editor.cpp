/*
 * Ties the on-screen editor to the application. start installs its manager as the process-wide
 * one, Ctrl+H toggles the overlay, and F9 toggles the property window. stop or destruction hides
 * the overlay and uninstalls the manager. Edited property files are saved on stop and whenever F9
 * hides the window, each to the path that user_copy_path derives.
 */
#include "wren/visual_property_editor.h"

#include "wren/path_manager.h"
#include "wren/property_manager.h"
#include "wren/property_window.h"

namespace ravel::wren {

namespace {

bool starts_with(const std::string& text, const std::string& prefix)
{
    // An empty prefix never matches, so an empty product or program path does not claim every
    // file.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string user_copy_path(const std::string& file)
{
    if (starts_with(file, PathManager::product_path()))
        return file;
    std::string relative = file;
    const std::string program = PathManager::process_path();
    // Example: with program path "/opt/game/", the file "/opt/game/data/ui.xml" gives
    // "data/ui.xml". Another absolute path, "/tmp/ui.xml", gives "ui.xml". Any other file is
    // passed on whole.
    if (starts_with(file, program)) {
        relative = file.substr(program.size());
    } else if (!file.empty() && (file[0] == '/' || file[0] == '\\')) {
        const std::size_t slash = file.find_last_of("/\\");
        relative = file.substr(slash + 1);
    }
    return PathManager::user_path(relative);
}

bool save_to_user_folder(WrenPropertyManager& manager)
{
    if (manager.file_name().empty() || !manager.edited())
        return true;
    return manager.save(user_copy_path(manager.file_name()));
}

VisualPropertyEditor::VisualPropertyEditor(std::unique_ptr<EditorHost> host) : manager_(std::move(host)) {}

VisualPropertyEditor::~VisualPropertyEditor()
{
    manager_.hide();
    // Uninstalls only when the installed manager is this editor's own, so any other installed
    // manager stays in place.
    if (visual_holders_manager() == &manager_)
        set_visual_holders_manager(nullptr);
}

void VisualPropertyEditor::start(bool use_visual_holders)
{
    if (use_visual_holders)
        set_visual_holders_manager(&manager_);
    else if (visual_holders_manager() == &manager_)
        set_visual_holders_manager(nullptr);
}

void VisualPropertyEditor::stop()
{
    manager_.hide();
    save_to_user_folder(property_manager());
    save_to_user_folder(variant_property_manager());
    if (visual_holders_manager() == &manager_)
        set_visual_holders_manager(nullptr);
}

void VisualPropertyEditor::on_ctrl_h()
{
    if (visual_holders_manager() != &manager_)
        return;
    if (manager_.is_shown())
        manager_.hide();
    else
        manager_.show();
}

void VisualPropertyEditor::on_f9()
{
    if (!manager_.host().debug_keys())
        return;
    PropertyWindow& window = property_window();
    if (window.is_shown()) {
        window.hide();
        save_to_user_folder(property_manager());
        save_to_user_folder(variant_property_manager());
    } else {
        window.show();
    }
}

} // namespace ravel::wren
