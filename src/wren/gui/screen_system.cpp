/*
 * Turns window messages into input events and dispatches them over the widget tree, and keeps the
 * screen stack's widgets, modal count, tooltip popup and cursor in step with it. A message that
 * arrives while the stack has queued requests is kept in a deque and replayed in order from
 * on_requests_applied; a double click may be split, its open event waiting until the press's
 * requests are applied. dispatch_event first collects, topmost and deepest first, every enabled
 * visible control that accepts the event, then calls process_event on each; the first to answer
 * true becomes the event's receiver. Each step on_calculated decides from noted changes, active
 * screens' effects and step_changed_picture, and a quiet-step limit whether to flag the tree for
 * redraw.
 */
#include "wren/gui/screen_system.h"

#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/text_conversion.h"
#include "framework/app/app_base.h"
#include "framework/app/cursor_kinds.h"
#include "framework/widgets/widget_manager.h"
#include "wren/control_impl.h"
#include "wren/gui/basic_screen.h"
#include "wren/tooltip.h"
#include "wren/vitality.h"
#include "wren/window_messages.h"

namespace ravel::wren {

namespace ev = messages;
using Point = ravel::math::Point2i;

namespace {

// Each screen shown, by its skin name: where the player was, read back from the log after a fault,
// and the sign other programs wait for (a test, a tool) that a screen such as the main menu is up.
LogChannel screen_shown_log("WrenWrapper.ScreenSystem", log_kind_info);

// A message waiting for the queued requests; `part` 1 skips the event already delivered.
struct HeldMessage {
    // Raw message code and parameters, kept as they arrived so a later delivery decodes them the
    // same way.
    std::uint32_t message;
    std::uint32_t wparam;
    std::int32_t lparam;
    // 0 for a whole message, 1 when a double click's press was already delivered and only the open
    // event remains.
    int part;
    // The point is on the logical screen already (the framework's dispatched input).
    bool on_screen = false;
};

Control* control_of(Wren::Widget* widget)
{
    // Widgets not created for a control yield null and are skipped by every walk below.
    auto* control_widget = dynamic_cast<Control_Impl_*>(widget);
    return control_widget != nullptr ? control_widget->owner : nullptr;
}

// The children of a widget that belong to controls, from the last (topmost) to the first.
std::vector<Control*> controls_topmost_first(const std::list<Wren::Widget*>& children)
{
    std::vector<Control*> out;
    out.reserve(children.size());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Control* control = control_of(*it))
            out.push_back(control);
    return out;
}

// The low and high 16 bits are read as signed so a point left of or above the window stays
// negative: lparam 0xFFFF0010 gives x 16, y -1.
std::int32_t signed_low(std::int32_t lparam) { return static_cast<std::int16_t>(lparam & 0xFFFF); }
std::int32_t signed_high(std::int32_t lparam) { return static_cast<std::int16_t>((lparam >> 16) & 0xFFFF); }

} // namespace

struct ScreenSystem::Impl_ {
    ScreenSystem* owner;
    Wren::WidgetManager* widget_manager;
    Input input;
    // Receivers are held by vitality handles; a handle that yields null by its turn is skipped in
    // dispatch_event.
    std::vector<VitalityHandle<Control>> receivers;
    events::Event* current_event = nullptr;
    // The cursor kind to restore when the last hide is undone; set_cursor_kind writes here while
    // hidden.
    int kept_cursor_kind = 0;
    // Hides nest: each hide raises the count and each show lowers it, never below zero.
    int hidden_count = 0;
    int own_cursor_kind = 0; // without a framework application
    // A set, so pushing the same screen twice counts it once and popping removes it entirely.
    std::set<BasicScreen*> modal_shown;
    std::shared_ptr<Control> tooltip;
    std::deque<HeldMessage> held;
    bool delivering_held = false;
    // Something drew differently since the last step's look (input, the stack, the tooltip, the
    // cursor, a report): the next step redraws.
    bool change_noted = true;
    bool last_step_redrawn = true;
    // Reset only when a redraw is flagged.
    int quiet_steps = 0; // since the last redraw asked for

    Impl_(ScreenSystem* owner_, Wren::WidgetManager* manager) : owner(owner_), widget_manager(manager) {}

    Wren::WrenAppBase* app() const { return widget_manager != nullptr ? widget_manager->mApp : nullptr; }

    int framework_kind() const { return app() != nullptr ? app()->GetCursorKind() : own_cursor_kind; }
    void set_framework_kind(int kind)
    {
        // An unchanged kind is not passed on, so the application is only told of real changes.
        if (framework_kind() == kind)
            return;
        own_cursor_kind = kind;
        if (app() != nullptr)
            app()->SetCursorKind(kind);
    }

    Point remap(const HeldMessage& m) const
    {
        int x = signed_low(m.lparam);
        int y = signed_high(m.lparam);
        // Messages posted through post_screen_message skip the framework's remapping since their
        // point is already on the logical screen.
        if (widget_manager != nullptr && !m.on_screen)
            widget_manager->RemapMousePoint(x, y);
        return {x, y};
    }

    void close_tooltip()
    {
        // Only closing a tooltip that was shown counts as a change.
        change_noted = change_noted || tooltip != nullptr;
        tooltip.reset();
        if (widget_manager != nullptr)
            widget_manager->ClosePopupWidget();
    }
    // A shown tooltip goes once the pointer leaves it.
    void check_tooltip(const Point& point)
    {
        if (tooltip != nullptr && !tooltip->contains(point))
            close_tooltip();
    }

    // The first pass walks the live child lists: accepts_event only answers, it changes no tree.
    void collect(Control* control)
    {
        // A disabled or hidden control hides its whole subtree from the event.
        if (!control->is_enabled() || !control->is_visible())
            return;
        const std::list<Wren::Widget*>& children = control->widget().mChildren;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Control* child = control_of(*it))
                collect(child);
        // Children are gathered before their parent, topmost child first: a root with children A
        // then B yields B's subtree, B, A's subtree, A, root.
        if (control->accepts_event(*current_event).value())
            receivers.emplace_back(control);
    }

    template <class E, class... Args>
    void deliver(Args&&... args)
    {
        E event(&input, std::forward<Args>(args)...);
        owner->dispatch_event(event);
    }

    // Handles a message, or keeps it (or its second event) while requests are queued.
    void handle(const HeldMessage& m)
    {
        // While the stack has queued requests nothing is decoded; the whole message waits.
        if (!owner->requests_empty()) {
            keep(m);
            return;
        }
        switch (m.message) {
        case ev::NonClientMouseMove: check_tooltip(remap(m)); return;
        case ev::WM_MOUSEMOVE: {
            const Point point = remap(m);
            check_tooltip(point);
            // The cursor position is updated on the input before the event is built from it.
            deliver<PositionEvent>(input.move_cursor(point.x, point.y));
            return;
        }
        case ev::WM_LBUTTONDOWN: deliver<SelectPressEvent>(); return;
        case ev::WM_LBUTTONUP: deliver<SelectReleaseEvent>(); return;
        // A double click becomes a press followed by an open event, and likewise for the right
        // button.
        case ev::WM_LBUTTONDBLCLK: pair<SelectPressEvent, OpenEvent_>(m); return;
        case ev::WM_RBUTTONDOWN: deliver<ContextPressEvent>(); return;
        case ev::WM_RBUTTONUP: deliver<ContextReleaseEvent>(); return;
        case ev::WM_RBUTTONDBLCLK: pair<ContextPressEvent, ContextOpenEvent>(m); return;
        case ev::WM_MBUTTONDOWN: deliver<MiddlePressEvent>(); return;
        case ev::WM_MBUTTONUP: deliver<MiddleReleaseEvent>(); return;
        case ev::WM_MOUSEWHEEL: deliver<WheelEvent>(message_wheel_delta(m.wparam)); return;
        case ev::WM_KEYDOWN:
        case ev::WM_SYSKEYDOWN:
            deliver<KeyPressEvent>(static_cast<std::int32_t>(m.wparam), message_repeat(m.lparam));
            return;
        case ev::WM_KEYUP:
        case ev::WM_SYSKEYUP: deliver<KeyReleaseEvent>(static_cast<std::int32_t>(m.wparam)); return;
        // A hover builds no event; it only opens, keeps or closes a tooltip.
        case ev::WM_MOUSEHOVER: owner->hover(remap(m)); return;
        case ev::WM_CHAR:
        case ev::WM_SYSCHAR:
            deliver<CharEvent>(message_character(m.wparam), static_cast<std::uint8_t>(message_repeat(m.lparam)));
            return;
        default: return;
        }
    }

    // A double click: the press, then (unless the press queued a request) the open event.
    template <class Press, class Open>
    void pair(const HeldMessage& m)
    {
        if (m.part == 0) {
            deliver<Press>();
            if (!owner->requests_empty()) {
                // The press is not repeated: the kept copy has part 1 and resumes with the open
                // event.
                keep(HeldMessage{m.message, m.wparam, m.lparam, 1, m.on_screen});
                return;
            }
        }
        deliver<Open>();
    }

    // A new message waits behind the kept ones.
    void post(const HeldMessage& m)
    {
        // A hover comes again and again while the pointer rests: only the tooltip it opens or
        // closes changes the picture (noted there).
        if (m.message != ev::WM_MOUSEHOVER && m.message != ev::NonClientMouseMove)
            change_noted = true;
        // A new message goes behind any kept ones so arrival order is kept, then the queue is
        // given a chance to drain.
        if (!held.empty()) {
            held.push_back(m);
            deliver_held();
            return;
        }
        handle(m);
    }

    // Kept messages wait in arrival order; one interrupted while the kept ones are delivered goes
    // back to the front.
    void keep(const HeldMessage& m)
    {
        // A message interrupted during replay was just popped from the front; putting it back
        // there keeps it ahead of the rest.
        if (delivering_held)
            held.push_front(m);
        else
            held.push_back(m);
    }

    void deliver_held()
    {
        // A nested call returns at once and leaves the draining to the outer loop.
        if (delivering_held)
            return;
        delivering_held = true;
        // Draining stops as soon as a delivered message queues a request, and resumes from
        // on_requests_applied.
        while (!held.empty() && owner->requests_empty()) {
            const HeldMessage m = held.front();
            held.pop_front();
            handle(m);
        }
        delivering_held = false;
    }

    // A pushed screen's shade and root control go on top of the widget tree.
    void show_screen(ravel::screens::Screen* screen, bool modal)
    {
        auto* basic = dynamic_cast<BasicScreen*>(screen);
        // Screens that are not BasicScreens get no widgets, modal entry or log line.
        if (basic == nullptr)
            return;
        basic->attach_shade();
        if (widget_manager != nullptr)
            widget_manager->AddChild(&basic->control().widget());
        // The modal set feeds modal_screens(), which the shade opacity of new modal screens
        // depends on.
        if (modal)
            modal_shown.insert(basic);
        // on_pushed runs after the root control is in the widget tree.
        basic->on_pushed();
        screen_shown_log << (modal ? "Shown over the screen: " : "Shown: ")
                         << (basic->name().empty() ? std::string("a screen without skin values") : basic->name())
                         << std::endl;
    }

    std::shared_ptr<Control> control_tooltip_at(Control* control, const Point& point) const
    {
        // The point must lie in the control itself, so a child outside its parent's bounds is
        // never asked.
        if (!control->is_enabled() || !control->is_visible() || !control->contains(point))
            return {};
        for (Control* child : controls_topmost_first(control->widget().mChildren))
            if (auto found = control_tooltip_at(child, point))
                return found;
        // The innermost topmost control with a tooltip wins; otherwise the control's own, which
        // may be null.
        return control->tooltip();
    }
};

ScreenSystem::ScreenSystem(Wren::WidgetManager* widget_manager) : impl_(std::make_unique<Impl_>(this, widget_manager))
{}

ScreenSystem::~ScreenSystem()
{
    if (impl_->tooltip != nullptr && impl_->widget_manager != nullptr)
        impl_->widget_manager->ClosePopupWidget();
}

void ScreenSystem::post_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam)
{
    impl_->post(HeldMessage{message, wparam, lparam, 0});
}

void ScreenSystem::post_screen_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam)
{
    impl_->post(HeldMessage{message, wparam, lparam, 0, true});
}

void ScreenSystem::dispatch_event(events::Event& event)
{
    // Events are dropped while requests are queued; handle already keeps raw messages in that
    // case.
    if (!requests_empty())
        return;
    Impl_& d = *impl_;
    d.change_noted = true;
    // A handler may dispatch an event of its own: the outer event's state is kept aside.
    events::Event* outer_event = d.current_event;
    std::vector<VitalityHandle<Control>> outer_receivers;
    // The outer dispatch's receivers are swapped out so a nested dispatch starts from an empty
    // list.
    outer_receivers.swap(d.receivers);
    d.current_event = &event;
    if (d.widget_manager != nullptr)
        for (Control* control : controls_topmost_first(d.widget_manager->mChildren))
            d.collect(control);
    std::vector<VitalityHandle<Control>> receivers;
    // The list is moved into a local so collection for a nested dispatch cannot change it during
    // the loop.
    receivers.swap(d.receivers);
    event.set_receiver(nullptr);
    for (const VitalityHandle<Control>& handle : receivers) {
        Control* control = handle.get();
        if (control == nullptr)
            continue;
        // Every receiver still gets the event after one has claimed it; only the first true answer
        // is recorded.
        if (control->process_event(event).value() && event.receiver() == nullptr)
            event.set_receiver(control);
    }
    // The outer dispatch's list and event come back once this one ends.
    d.receivers.swap(outer_receivers);
    d.current_event = outer_event;
}

Input& ScreenSystem::input() { return impl_->input; }

ravel::math::Point2i ScreenSystem::mouse_position() const { return impl_->input.cursor_position(); }

Wren::WidgetManager* ScreenSystem::widget_manager() const { return impl_->widget_manager; }

std::size_t ScreenSystem::held_messages() const { return impl_->held.size(); }

int ScreenSystem::cursor_kind() const { return impl_->framework_kind(); }

void ScreenSystem::set_cursor_kind(int kind)
{
    // While hidden the new kind is compared with the kind kept for later, not with the none kind
    // actually shown.
    if (kind != (impl_->hidden_count > 0 ? impl_->kept_cursor_kind : cursor_kind()))
        impl_->change_noted = true;
    if (impl_->hidden_count > 0) {
        impl_->kept_cursor_kind = kind;
        return;
    }
    impl_->set_framework_kind(kind);
}

void ScreenSystem::set_cursor_shown(bool shown)
{
    Impl_& d = *impl_;
    d.change_noted = true;
    if (!shown) {
        // Only the first hide saves the current kind and switches to none; nested hides just
        // count.
        if (d.hidden_count++ == 0) {
            d.kept_cursor_kind = d.framework_kind();
            d.set_framework_kind(Wren::cursor_kind::none);
        }
        return;
    }
    // A show without a matching hide is ignored.
    if (d.hidden_count == 0)
        return;
    // The last show restores the kept kind, including any kind set while hidden.
    if (--d.hidden_count == 0)
        d.set_framework_kind(d.kept_cursor_kind);
}

bool ScreenSystem::cursor_shown() const { return impl_->hidden_count == 0; }

int ScreenSystem::modal_screens() const { return static_cast<int>(impl_->modal_shown.size()); }

Control* ScreenSystem::tooltip() const { return impl_->tooltip.get(); }

void ScreenSystem::show_tooltip(const std::shared_ptr<Control>& tooltip, int x, int y)
{
    Impl_& d = *impl_;
    // A null tooltip leaves the current one in place.
    if (tooltip == nullptr)
        return;
    d.change_noted = true;
    d.tooltip = tooltip;
    if (d.widget_manager != nullptr) {
        // Any open popup is closed first, so at most one tooltip popup is open.
        d.widget_manager->ClosePopupWidget();
        d.widget_manager->OpenPopupWidget(&tooltip->widget());
    }
    auto* placed = dynamic_cast<Tooltip*>(tooltip.get());
    const Point offset = placed != nullptr ? placed->placement_offset() : Point();
    tooltip->set_position(tooltip_place(tooltip->dimensions(), offset, x, y, application_width()));
    if (auto* text = dynamic_cast<TextTooltip*>(tooltip.get()))
        log_info << "Place " << narrow(text->text()) << " , x = " << x << ", y = " << y << std::endl;
}

std::shared_ptr<Control> ScreenSystem::tooltip_at(const ravel::math::Point2i& point) const
{
    if (impl_->widget_manager == nullptr)
        return {};
    // Top-level controls are walked topmost first; the first screen root control ends the walk, so
    // screens covered by the top one offer no tooltips.
    for (Control* control : controls_topmost_first(impl_->widget_manager->mChildren)) {
        if (auto found = impl_->control_tooltip_at(control, point))
            return found;
        // Only the top screen and what lies above it count.
        if (dynamic_cast<ScreenControl*>(control) != nullptr)
            break;
    }
    return {};
}

void ScreenSystem::hover(const ravel::math::Point2i& point)
{
    Impl_& d = *impl_;
    // A popup closed elsewhere leaves a tooltip pointer behind; it is dropped here so the checks
    // below see no tooltip.
    if (d.tooltip != nullptr && d.widget_manager != nullptr && d.widget_manager->mPopupWidget == nullptr)
        d.tooltip.reset();
    // The pointer resting on the shown tooltip keeps it open.
    if (d.tooltip != nullptr && d.tooltip->contains(point))
        return;
    if (auto found = tooltip_at(point))
        show_tooltip(found, point.x, point.y);
    else
        d.close_tooltip();
}

void ScreenSystem::on_screen_pushed(ravel::screens::Screen* screen)
{
    impl_->change_noted = true;
    impl_->show_screen(screen, false);
}

void ScreenSystem::on_modal_screen_pushed(ravel::screens::Screen* screen)
{
    impl_->change_noted = true;
    impl_->show_screen(screen, true);
}

void ScreenSystem::on_screen_popped()
{
    impl_->change_noted = true;
    // top_screen() is taken as the screen being removed; its root control leaves the tree before
    // its shade is detached and on_closed runs.
    auto* basic = dynamic_cast<BasicScreen*>(top_screen());
    if (basic == nullptr)
        return;
    if (impl_->widget_manager != nullptr)
        impl_->widget_manager->RemoveChild(&basic->control().widget());
    basic->detach_shade();
    impl_->modal_shown.erase(basic);
    basic->on_closed();
}

void ScreenSystem::on_requests_applied()
{
    impl_->change_noted = true;
    // Applied requests are the moment kept messages may be delivered again.
    impl_->deliver_held();
}

void ScreenSystem::note_picture_change() { impl_->change_noted = true; }

bool ScreenSystem::last_step_redrawn() const { return impl_->last_step_redrawn; }

void ScreenSystem::on_calculated()
{
    Impl_& d = *impl_;
    // The flag is read and reset in one step, so each noted change causes at most one redraw.
    bool changed = std::exchange(d.change_noted, false);
    // Only active screens count, and the scan stops at the first one that reports a change or runs
    // a push effect.
    for (std::size_t i = 0; i < stack_size() && !changed; ++i) {
        auto* screen = dynamic_cast<BasicScreen*>(screen_at(i));
        changed = screen != nullptr && screen->is_active() &&
                  (screen->push_effect() != nullptr || screen->step_changed_picture());
    }
    // A change that no one reported is shown after a while all the same.
    if (++d.quiet_steps >= kQuietRedrawSteps)
        changed = true;
    d.last_step_redrawn = changed;
    if (!changed)
        return;
    // The quiet count restarts only on a redraw, so steady changes keep the fallback from firing.
    d.quiet_steps = 0;
    if (d.widget_manager != nullptr)
        d.widget_manager->FlagTreeDirty();
}

// Removing the destroyed screen keeps the modal count right and leaves no dangling pointer in the
// set.
void ScreenSystem::screen_destroyed(BasicScreen* screen) { impl_->modal_shown.erase(screen); }

} // namespace ravel::wren
