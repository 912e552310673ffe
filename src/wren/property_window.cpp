/*
 * Drives the external property window through a library object that is made on first use. Every
 * public operation goes through ready(). On its first call, ready() runs the loader or makes the
 * default library, which has no window, and hands it both managers and the language. After that it
 * answers the library only while the library reports its window ready. set_loader drops the
 * library and clears the attempt flag, so the next use loads again.
 */
#include "wren/property_window.h"

#include <utility>

#include "wren/property_manager.h"
#include "wren/skin_settings.h"

namespace ravel::wren {

PropertyWindowLibrary* PropertyWindow::ready()
{
    if (!load_attempted_) {
        load_attempted_ = true;
        library_ = loader_ ? loader_() : nullptr;
        if (!library_)
            library_ = std::make_unique<PropertyWindowLibrary>();
        library_->set_common_property_manager(&property_manager());
        library_->set_language_property_manager(&variant_property_manager(), language());
    }
    // Without a ready window, callers do nothing, and show and hide leave shown_ unchanged.
    return library_->inited_property_wnd() ? library_.get() : nullptr;
}

void PropertyWindow::show()
{
    if (PropertyWindowLibrary* library = ready()) {
        shown_ = true;
        library->show_property_wnd();
    }
}

void PropertyWindow::hide()
{
    if (PropertyWindowLibrary* library = ready()) {
        shown_ = false;
        library->hide_property_wnd();
    }
}

bool PropertyWindow::selected_sets(std::vector<ravel::properties::Properties*>& sets)
{
    PropertyWindowLibrary* library = ready();
    return library != nullptr && library->get_selected_properties(sets);
}

void PropertyWindow::show_edit_tool(ravel::properties::Properties* set, int screen_x, int screen_y)
{
    if (PropertyWindowLibrary* library = ready())
        library->show_edit_property_tool(set, screen_x, screen_y);
}

void PropertyWindow::set_loader(Loader loader)
{
    loader_ = std::move(loader);
    library_.reset();
    shown_ = false;
    load_attempted_ = false;
}

PropertyWindow& property_window()
{
    static PropertyWindow window;
    return window;
}

} // namespace ravel::wren
