// The private part of the adapter's application (wren/app.h): the fixed-step clock, the input queue
// and its place on the framework's input path, the property managers and the configuration file
// paths.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "wren/app.h"
#include "wren/app_input.h"
#include "wren/precise_timer.h"
#include "wren/property_manager.h"

namespace ravel::wren {

class App_Impl_ {
public:
    explicit App_Impl_(App* owner);
    ~App_Impl_();
    App_Impl_(const App_Impl_&) = delete;
    App_Impl_& operator=(const App_Impl_&) = delete;

    // Takes in the time up to `now` (milliseconds of the framework's updates) since the last take
    // and runs the whole steps it pays for (at most five); shuts the application down when it is
    // finished.
    void tick(std::uint64_t now);
    // Whether the screens take input now: the root exists, the editor does not keep the input, and
    // no playback dialog is open.
    bool screens_take_input() const;
    // Hands every queued message, oldest first, to the root; empties the queue in any case.
    void step();

    // The configuration files: each computed on first use and then kept.
    const std::string& config_file_path();
    const std::string& default_user_config_file_path();
    const std::string& user_config_file_path();

    App* owner;
    ScreenSystem* root = nullptr;
    ResourceManager* resource_manager = nullptr; // owned by the framework
    WrenPropertyManager property_manager;
    WrenPropertyManager variant_property_manager;
    std::unique_ptr<AppEditorHooks> editor;
    PreciseTimer inactivity_timer;
    // The framework's update steps in milliseconds: the adapter's clock, so that a replayed demo
    // runs the same steps.
    std::uint64_t update_time = 0;
    std::uint64_t step_ms = 10;
    std::uint64_t accumulator = 0;
    std::uint64_t last_time = 0;
    Wren::WrenAppBase::WindowProcedure saved_window_proc = nullptr;
    std::string config_name = "config";
    bool user_config_saved = true; // the last write of the user configuration file worked
    std::string properties_path = "xml/properties.xml";
    std::string variant_properties_path;
    std::list<WindowMessage> queue;
    // In front of the widget manager on the framework's input path; fills `queue`.
    AppInputTarget input;

    // The program's folder with its separator; empty when the program's path cannot be had.
    // Taken from the program's path on first use; a test may set it before.
    std::string program_folder;
    bool program_folder_known = false;

private:
    std::string config_path_;
    std::string default_user_config_path_;
    std::string user_config_path_;
};

} // namespace ravel::wren
