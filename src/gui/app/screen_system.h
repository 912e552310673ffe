// The game's root screen system: the adapter's screen system (wren/gui/screen_system.h) with what
// every game screen reaches through it: the session controller that makes the screens and keeps
// them alive, the game's own image cursors, the application's fixed step and whether the window
// has the focus.
//
// Contract:
// - The constructor makes (or finds) the single session controller and marks it to start; it is
//   started by the first update, not before, so the stack is never taken for finished before the
//   first screen was pushed (is_started()).
// - Each update, after the queued requests: the controller drops its finished screens; the cursor
//   manager follows the mouse; "screen/@custom_cursors" switches it; while it is on, the system
//   cursor is hidden over the client area (edges included) and shown outside it; while it is off
//   the system cursor is shown. The hide and show go through the adapter's counted cursor, once per
//   change, so every hide has its show.
// - After each step, a game cursor that moved or changed its picture since the last step asks the
//   screens to be drawn again (the cursor is drawn over them, into the same frame).
// - Destruction first deletes every screen its controllers hold (live and slot screens), while the
//   system is still whole: a screen's destructor may still call it.
// - Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/math.h"
#include "wren/gui/screen_system.h"

namespace Wren {
class WidgetManager;
}

namespace ravel::gloam {
class CursorManager;
class GameApp;
namespace core {
class Profiles;
}
} // namespace ravel::gloam

namespace ravel::gloam::gui {

class SessionControllerBase;

class ScreenSystem : public ravel::wren::ScreenSystem {
public:
    // Neither the widget manager, the profiles nor the application is owned; the application may
    // be null (a step of 10 ms then, and no music).
    ScreenSystem(Wren::WidgetManager* widget_manager, core::Profiles& profiles, GameApp* app);
    ~ScreenSystem() override;

    std::shared_ptr<SessionControllerBase>& session_controller();
    // Makes the controller current and marks it to start at the next update.
    void set_session_controller(const std::shared_ptr<SessionControllerBase>& controller);

    CursorManager& cursors();
    GameApp* app() const;
    std::uint64_t step_ms() const;
    bool is_app_active() const;
    void set_app_active(bool active);
    bool is_started() const;
    // What the system cursor was last set to by this system.
    bool system_cursor_shown() const;
    // Asks the application to sleep while the game stands still (the pause screen); the answer
    // last asked for.
    void set_idle_sleep(bool on);
    bool idle_sleep() const;

protected:
    void on_calculating() override;
    // A cursor drawn elsewhere or with another picture is a change of the picture.
    void on_calculated() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
