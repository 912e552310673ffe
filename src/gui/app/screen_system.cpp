/*
 * Is the game's screen system over the adapter's, with its own state kept in Impl_: the
 * controllers by type name, the current controller, the cursor manager and the focus and cursor
 * flags. The constructor registers a SingleSessionController and makes it current with a pending
 * start. The first on_calculating starts it; after that, each update lets it drop finished
 * screens, moves the cursor manager and hides or shows the system cursor. on_calculated asks for a
 * redraw when the game cursor moved or changed its picture. The destructor empties every
 * controller of screens before dropping the controllers.
 */
#include "gui/app/screen_system.h"

#include <map>
#include <optional>
#include <string>
#include <typeinfo>

#include "base/log.h"
#include "base/profile.h"
#include "core/cursor_manager.h"
#include "gui/app/game_app.h"
#include "gui/app/session_controller.h"
#include "gui/app/user_settings.h"
#include "wren/config_file.h"
#include "wren/main_window.h"

namespace ravel::gloam::gui {

namespace {

ravel::LogChannel screen_system_log("Quill.ScreenSystem", ravel::log_kind_info, 0);

// Whether the mouse is over the main window's client area, edges included; none when it cannot be
// told.
std::optional<bool> mouse_over_client_area()
{
    const auto pointer = ravel::wren::main_window::pointer_position();
    const auto size = ravel::wren::main_window::client_size();
    // When either the pointer or the client size cannot be read, the caller leaves the system
    // cursor as it was.
    if (!pointer || !size)
        return std::nullopt;
    // Edges count as inside: with a width of 800, x = 800 gives true and x = 801 gives false.
    return pointer->x >= 0 && pointer->x <= size->width && pointer->y >= 0 && pointer->y <= size->height;
}

} // namespace

struct ScreenSystem::Impl_ {
    ScreenSystem* owner;
    GameApp* app;
    ravel::screens::ScreenSystem* stack;
    core::Profiles* profiles;
    std::map<std::string, std::shared_ptr<SessionControllerBase>> controllers;
    std::shared_ptr<SessionControllerBase> controller;
    bool start_pending = false;
    bool started = false;
    // Stored negated, so the default of false means active.
    bool app_inactive = false;
    CursorManager cursors{};
    // Starts true to match a system cursor that no call has hidden yet.
    bool system_cursor_shown = true;
    bool idle_sleep = false;
    // The game cursor's look after the last step.
    const Wren::Image* cursor_image = nullptr;
    // Starts off-screen, so a cursor whose first position is (0,0) still counts as moved.
    ravel::math::Point2i cursor_position{-1, -1};

    void show_system_cursor(bool shown)
    {
        // Only real changes reach the adapter, so its counted hides and shows stay paired.
        if (system_cursor_shown == shown)
            return;
        system_cursor_shown = shown;
        owner->set_cursor_shown(shown);
    }
};

// The system is its own stack; the controller map and the current controller start empty.
ScreenSystem::ScreenSystem(Wren::WidgetManager* widget_manager, core::Profiles& profiles, GameApp* app)
    : ravel::wren::ScreenSystem(widget_manager), impl_(new Impl_{this, app, this, &profiles, {}, {}})
{
    // The type name is the map key, so a second construction path would find the existing
    // controller rather than make another.
    const std::string key = typeid(SingleSessionController).name();
    std::shared_ptr<SessionControllerBase>& found = impl_->controllers[key];
    if (!found)
        found = std::make_shared<SingleSessionController>(impl_->stack, *impl_->profiles);
    // This only marks the start; the controller starts at the first update.
    set_session_controller(found);
}

ScreenSystem::~ScreenSystem()
{
    // Every screen goes while this system is whole: a screen's destructor may still speak to it (the
    // pause screen ends the idle sleep it asked for). The controllers hold the screens, so they go
    // before the rest of this system's state.
    if (impl_->controller)
        impl_->controller->drop_all_screens();
    // The current controller is usually also in the map; dropping its screens a second time finds
    // empty slots.
    for (auto& [key, controller] : impl_->controllers)
        controller->drop_all_screens();
    impl_->controller.reset();
    impl_->controllers.clear();
}

std::shared_ptr<SessionControllerBase>& ScreenSystem::session_controller() { return impl_->controller; }

void ScreenSystem::set_session_controller(const std::shared_ptr<SessionControllerBase>& controller)
{
    impl_->controller = controller;
    impl_->start_pending = true;
}

CursorManager& ScreenSystem::cursors() { return impl_->cursors; }
GameApp* ScreenSystem::app() const { return impl_->app; }
// Without an application the step is 10 ms.
std::uint64_t ScreenSystem::step_ms() const { return impl_->app ? impl_->app->step_ms() : 10; }
bool ScreenSystem::is_app_active() const { return !impl_->app_inactive; }
void ScreenSystem::set_app_active(bool active) { impl_->app_inactive = !active; }
bool ScreenSystem::is_started() const { return impl_->started; }
bool ScreenSystem::system_cursor_shown() const { return impl_->system_cursor_shown; }

void ScreenSystem::set_idle_sleep(bool on)
{
    // Kept even without an application, so idle_sleep() reports what was asked for.
    impl_->idle_sleep = on;
    if (impl_->app)
        impl_->app->set_idle_sleep(on);
}

bool ScreenSystem::idle_sleep() const { return impl_->idle_sleep; }

void ScreenSystem::on_calculating()
{
    ravel::ProfileScope scope("gloam::ScreenSystem::on_calculating()");
    Impl_& m = *impl_;
    // The start runs inside an update, so the stack is already running when the first screen is
    // pushed.
    if (m.start_pending && m.controller) {
        m.start_pending = false;
        m.started = true;
        m.controller->start();
    }
    if (m.controller)
        m.controller->drop_finished_screens(static_cast<std::int64_t>(step_ms()) * 1000);
    m.cursors.set_position(mouse_position());

    bool custom = false;
    // A missing or unreadable setting counts as off.
    try {
        custom = ravel::wren::user_config().get<bool>("screen/@custom_cursors", false);
    } catch (const std::exception&) {
        custom = false;
    }
    m.cursors.set_enabled(custom);
    // Checked after set_enabled, so a manager left disabled shows the system cursor and skips the
    // hover test.
    if (!m.cursors.enabled()) {
        m.show_system_cursor(true);
        return;
    }
    const auto over = mouse_over_client_area();
    // Hidden over the client area, where the game cursor is drawn, and shown outside it.
    if (over)
        m.show_system_cursor(!*over);
}

void ScreenSystem::on_calculated()
{
    Impl_& m = *impl_;
    const Wren::Image* image = m.cursors.shown_image();
    // A picture that appears, disappears or changes, or a visible cursor that moves, needs a
    // redraw; a hidden cursor that moves does not.
    if (image != m.cursor_image || (image != nullptr && m.cursors.position() != m.cursor_position))
        note_picture_change();
    // Recorded after the comparison, so the next step compares against this one.
    m.cursor_image = image;
    m.cursor_position = m.cursors.position();
    // The base runs last, after any change of picture has been noted.
    ravel::wren::ScreenSystem::on_calculated();
}

} // namespace ravel::gloam::gui
