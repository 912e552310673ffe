// The adapter's application: the framework's application with a fixed-step clock of its own, the
// two configuration files, the two property files, and a root screen system that gets the window's
// input as event objects at the next step.
//
// Contract:
// - The constructor replaces the framework's resource manager by the adapter's
//   (ravel::wren::ResourceManager), pins the main thread to the first processor, starts the tick
//   clock at 0 and publishes the two property managers as property_manager() and
//   variant_property_manager().
// - Init loads the application configuration (saved when a value added its default), then the user
//   configuration (from the user's folder, else the one beside the program), saves the user file in
//   any case, sets the step from "app/@dt", copies "debug/@debug_keys", runs the framework's Init,
//   makes the root screen system and loads the property files.
// - The screens' input comes from the framework's dispatch (wren/app_input.h installed in front of
//   the widget manager), which a demo records and replays: each input call is queued as a window
//   message for the next step and handed to the root then.
// - The main window's procedure is window_proc, in front of the framework's: a hover or a move over
//   the frame reaches the root at once (not during a playback); WM_CLOSE with wParam 0 is refused
//   when on_close_request says no.
// - The clock is the framework's update count: each update adds its frame time, and the tick runs
//   whole steps of step_ms() milliseconds from that time, at most five a tick; the rest of a longer
//   stall is dropped. Each step hands the queued messages to the root and then updates its screen
//   stack. A tick (or a loop pass) in which is_finished answers true shuts the framework down.
// - The on-screen property editor plugs in through AppEditorHooks (F9, Ctrl+H, and whether input is
//   kept from the screens); the application starts with the editor's own (wren/visual_editor_hooks.h),
//   and set_editor_hooks(nullptr) puts hooks that do nothing in their place.
// - Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/app_base.h"

namespace ravel::wren {

class App;
class App_Impl_;
class ResourceManager;
class ScreenSystem;

// What the application asks of the on-screen property editor. The editor supplies its own; until
// then these answers keep it out of the way.
class AppEditorHooks {
public:
    virtual ~AppEditorHooks() = default;
    // Once, at the end of App::Init (the root exists); `use_visual_holders` is
    // "app/@use_visual_property_holders".
    virtual void start(App& /*app*/, bool /*use_visual_holders*/) {}
    // While true no input reaches the root screen system (the editor's overlay takes it).
    virtual bool takes_input() { return false; }
    // F9 was pressed.
    virtual void on_f9(App& /*app*/) {}
    // H was pressed while Control was down.
    virtual void on_ctrl_h(App& /*app*/) {}
    // The application is being destroyed (before its property managers).
    virtual void stop(App& /*app*/) {}
};

// An input message kept for the next step (a point is on the logical screen).
struct WindowMessage {
    std::uint32_t message = 0;
    std::uint32_t wparam = 0;
    std::int32_t lparam = 0;
};

class App : public Wren::WrenAppBase {
public:
    App();
    void CreateMainWindow() override;
    ~App() override;
    void Init() override;
    void MainLoop() override;
    bool RunUntilUpdate() override;
    void UpdateOnce() override;

    // The program should end now.
    virtual bool is_finished() = 0;
    // The root screen system, made once by Init after the framework's start; the derived
    // application owns it and must delete it before this object goes.
    virtual ScreenSystem* create_screen_system() = 0;
    // Whether the window may close (asked for a WM_CLOSE with wParam 0).
    virtual bool on_close_request() { return true; }

    // Must be set before Init: the configuration file paths are fixed on first use.
    void set_config_name(const std::string& name);
    void set_properties_path(const std::string& path);
    void set_variant_properties_path(const std::string& path);

    ResourceManager& resource_manager();
    // The step in milliseconds; 10 until Init.
    std::uint64_t step_ms() const;
    // The root screen system; null before Init has made it.
    ScreenSystem* root() const;
    // Writes the user configuration file (made with its folders); false when it could not be written.
    bool save_user_config();
    // Whether the last write of the user configuration file (Init writes it first) worked.
    bool user_config_saved() const;
    // Moves the main window, keeping its size, to the middle of the desktop.
    void center_window();

    // The main window's procedure (installed by CreateMainWindow).
    static std::intptr_t window_proc(Wren::WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                     std::int32_t lParam);

    // Replaces the editor hooks (null puts the idle ones back).
    void set_editor_hooks(std::unique_ptr<AppEditorHooks> hooks);
    AppEditorHooks& editor_hooks();

    App_Impl_& impl() { return *impl_; }

private:
    std::unique_ptr<App_Impl_> impl_;
};

// The program file's name without folder and extension; empty when it cannot be had.
std::string program_base_name();

} // namespace ravel::wren
