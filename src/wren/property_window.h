// The external property window of the on-screen property editor: a window, outside this program,
// that lists the property sets of both managers, lets the author select some and opens an editing
// tool for a set.
//
// Contract:
// - This build has no such window: nothing is loaded by name, every operation finds no window, so
//   show and hide change nothing, is_shown stays false and there is never a selection. The editor's
//   overlay works without it.
// - A window can be plugged in through PropertyWindowLibrary (the seven entry points of the
//   original library as virtual operations). It is made on first use ("load"), once per run: the
//   two managers (and the language) are handed to it then.
// - Every operation acts only when the library says its window is ready (inited).
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ravel::properties {
class Properties;
class PropertyManager;
} // namespace ravel::properties

namespace ravel::wren {

class PropertyWindowLibrary {
public:
    virtual ~PropertyWindowLibrary() = default;
    virtual void set_common_property_manager(ravel::properties::PropertyManager* /*manager*/) {}
    virtual void set_language_property_manager(ravel::properties::PropertyManager* /*manager*/,
                                               const std::string& /*language*/)
    {}
    virtual void show_edit_property_tool(ravel::properties::Properties* /*set*/, int /*x*/, int /*y*/) {}
    virtual bool get_selected_properties(std::vector<ravel::properties::Properties*>& /*sets*/) { return false; }
    virtual void show_property_wnd() {}
    virtual void hide_property_wnd() {}
    // Whether the window is ready; no window, never.
    virtual bool inited_property_wnd() { return false; }
};

class PropertyWindow {
public:
    using Loader = std::function<std::unique_ptr<PropertyWindowLibrary>()>;

    void show();
    void hide();
    bool is_shown() const { return shown_; }
    // The sets selected in the window; false (and nothing added) without a ready window.
    bool selected_sets(std::vector<ravel::properties::Properties*>& sets);
    void show_edit_tool(ravel::properties::Properties* set, int screen_x, int screen_y);

    bool load_attempted() const { return load_attempted_; }

    // What the first use makes; by default no window. Setting it makes the next use load again.
    void set_loader(Loader loader);

private:
    PropertyWindowLibrary* ready();

    std::unique_ptr<PropertyWindowLibrary> library_;
    Loader loader_;
    bool shown_ = false;
    bool load_attempted_ = false;
};

// The process's property window.
PropertyWindow& property_window();

} // namespace ravel::wren
