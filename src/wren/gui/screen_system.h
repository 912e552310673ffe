// The adapter's root screen system: the base screen stack bound to the framework's widget tree, and
// the input hub that turns window messages into event objects for the controls of the shown
// screens.
//
// Contract:
// - Pushing a BasicScreen adds its shade and its root control's widget on top of the widget
//   manager's children (the last drawn on top); popping removes them. Other screens are stacked but
//   get no widgets.
// - post_message turns one window message into one or two events and dispatches each in two
//   passes: every enabled, visible control of the top-level widgets, topmost and deepest first, is
//   asked accepts_event; then each taker still alive gets process_event in that order, and the first
//   that reports it handled becomes the event's receiver. accepts_event only answers: it must not
//   add, remove or destroy controls (process_event may).
// - Input never reaches a stack that has requests queued: a message that arrives while a push or
//   pop is queued (or while earlier ones wait) is kept, and the kept messages are delivered in
//   arrival order as soon as the requests are applied; a message whose first event queued a request
//   keeps its second event the same way. Nothing is lost.
// - The cursor: set_cursor_shown keeps a count, as the system's cursor counter does: every hide
//   needs its show. While hidden the framework's kind is "none" (11) and a kind asked for is kept
//   and shown when the count comes back to zero.
// - A hover over a control with a tooltip opens the tooltip as the widget manager's popup widget;
//   a pointer move off the tooltip closes it.
// - Redrawing: a screen is drawn again only after a step in which something may have changed its
//   picture. After each step (on_calculated) the whole widget tree is marked for redrawing when a
//   change was noted since the last step (a message or event for the screens, but not a hover or a
//   move over the frame; a push or pop; a tooltip shown or closed; another cursor kind or a hide or
//   show; note_picture_change), when an active screen runs a push effect or answers
//   BasicScreen::step_changed_picture, or when kQuietRedrawSteps steps passed without a redraw
//   (what no one reported is shown then). The first step always redraws. Controls that mark
//   themselves dirty are redrawn by the widget manager in any case.
// - Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/math.h"
#include "base/screens.h"
#include "wren/events.h"

namespace Wren {
class WidgetManager;
}

namespace ravel::wren {

class BasicScreen;
class Control;

class ScreenSystem : public ravel::screens::ScreenSystem {
public:
    // Just under a second at the game's step of 32 ms: the framework presents at least once a
    // second, and a present without a new frame would draw the game's cursor a second time into
    // the old one.
    static constexpr int kQuietRedrawSteps = 30;

    // The widget manager is not owned; null only in tests of the input alone.
    explicit ScreenSystem(Wren::WidgetManager* widget_manager);
    ~ScreenSystem() override;

    // Handles one window message (in the platform's numbering; a point in window coordinates).
    void post_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);
    // The same for a point already on the logical screen (the framework's dispatched input).
    void post_screen_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);
    // The two passes of one event (nothing while requests are queued).
    void dispatch_event(events::Event& event);

    Input& input();
    ravel::math::Point2i mouse_position() const;
    Wren::WidgetManager* widget_manager() const;
    // Messages kept until the queued requests are applied.
    std::size_t held_messages() const;

    // The framework application's cursor kind (the kind kept by this system without one).
    int cursor_kind() const;
    // Sets the kind when it differs; while the cursor is hidden the kind waits for the last show.
    void set_cursor_kind(int kind);
    // Counted: false hides (the first hide keeps the kind), true shows (the last show brings the
    // kept kind back). A show without a hide does nothing.
    void set_cursor_shown(bool shown);
    bool cursor_shown() const;

    // Modal screens on the stack.
    int modal_screens() const;

    // The tooltip shown now; null when none.
    Control* tooltip() const;
    // Opens the tooltip as the popup widget, placed over the point (tooltip_place of wren/tooltip.h,
    // with the tooltip's placement offset); a text tooltip's placement is logged.
    void show_tooltip(const std::shared_ptr<Control>& tooltip, int x, int y);
    // The tooltip of the control under the point on the top screen or above it; null when none.
    std::shared_ptr<Control> tooltip_at(const ravel::math::Point2i& point) const;
    // What a hover at the point does (a held tooltip that still contains it stays).
    void hover(const ravel::math::Point2i& point);

    // Something the screens show changed outside their steps: the next step redraws them.
    void note_picture_change();
    // Whether the last step marked the screens for redrawing.
    bool last_step_redrawn() const;

protected:
    void on_screen_pushed(ravel::screens::Screen* screen) override;
    void on_modal_screen_pushed(ravel::screens::Screen* screen) override;
    void on_screen_popped() override;
    void on_requests_applied() override;
    void on_calculated() override;

private:
    friend class BasicScreen;
    // A destroyed screen no longer counts as a shown modal screen.
    void screen_destroyed(BasicScreen* screen);

    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::wren
