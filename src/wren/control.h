// The base of every control of the adapter. A control is a plain object; its presence on screen is
// a framework widget it owns (Control_Impl_, wren/control_impl.h) that gives it its place in the
// widget tree, position, size, visibility and enabled state, and forwards drawing and mouse
// callbacks to the virtual operations below.
//
// Contract:
// - A named control takes its position and size from the skin (the global main skin, when there is
//   one) and, unless the skin marks it "multi_instances", publishes them as the editable properties
//   "position" and "dimensions" of its name; an edit moves or resizes it.
// - Building with a parent adds the control on top of the parent's children and calls the
//   parent's on_children_changed once. Destruction leaves the parent first (a parent control or,
//   for a top-level control, the widget manager).
// - Every control is a VitalityInformer: a VitalityHandle<Control> taken before the control is
//   destroyed reports it dead afterwards, so dispatch never touches a destroyed control.
// - Hooks and handlers have empty defaults. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/math.h"
#include "wren/events.h"
#include "wren/vitality.h"

namespace Wren {
class Graphics;
class MemoryImage;
} // namespace Wren

namespace ravel::wren {

class Control_Impl_;
class ControlPropertyHolder;

class Control : public ravel::VitalityInformer {
public:
    using Point = ravel::math::Point2i;
    using Size = ravel::math::Dimensions2i;

    // Unnamed: no skin binding, no property holder, in no tree.
    Control();
    // Named, bound to the skin and the properties; not in any tree until something adds it.
    explicit Control(const std::string& name);
    // Named and added to the parent.
    Control(Control* parent, const std::string& name);
    ~Control() override;

    virtual std::shared_ptr<Control> tooltip() { return {}; }
    virtual bool editable() { return false; }
    // First pass of an event: whether the control takes it.
    virtual EventResult accepts_event(events::Event& event);
    // Second pass: whether it handled it.
    virtual EventResult process_event(events::Event& event);
    virtual void draw(Wren::Graphics& graphics);
    virtual void on_children_changed() {}
    virtual void adjust_position(Point& /*point*/) {}
    virtual void on_position_changed() {}
    virtual void adjust_dimensions(Size& /*size*/) {}
    virtual void on_dimensions_changed() {}
    virtual void on_mouse_move(int /*x*/, int /*y*/) {}
    virtual void on_mouse_enter() {}
    virtual void on_mouse_leave() {}
    virtual void on_left_press(int /*x*/, int /*y*/) {}
    virtual void on_left_release(int /*x*/, int /*y*/) {}
    virtual void on_left_double_click(int /*x*/, int /*y*/) {}
    virtual void on_right_press(int /*x*/, int /*y*/) {}
    virtual void on_right_release(int /*x*/, int /*y*/) {}
    virtual void on_right_double_click(int /*x*/, int /*y*/) {}

    // Tree.
    void add_control(Control* child);
    void remove_from_parent();
    Control* parent() const;

    // Widget state.
    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool is_visible() const;
    void set_enabled(bool enabled);
    void disable() { set_enabled(false); }
    bool is_enabled() const;
    void mark_dirty();
    void set_hand_cursor(bool hand);
    const std::string& name() const;
    bool is_multi_instance() const;

    // Geometry in integer pixels; the position is relative to the parent widget.
    Point position() const;
    Point absolute_position() const;
    Size dimensions() const;
    // Nothing when the point (before or after adjust_position) is the current one.
    void set_position(const Point& point);
    // Negative components become 0; nothing when the size (before or after adjust_dimensions) is
    // the current one.
    void set_dimensions(const Size& size);
    // Screen coordinates; the right and bottom edges are outside; with an input mask only pixels
    // of non-zero alpha belong to the control.
    bool contains(const Point& point) const;
    // The mask that narrows contains (owned; none to clear it).
    void set_input_mask(std::unique_ptr<Wren::MemoryImage> mask);

    // Whether the screen this control sits on is the top screen; false when it is on none.
    bool is_on_top_screen() const;

    // Draws the widget and its children with its top-left corner at (x, y), even when its flags
    // switch drawing off; nothing when hidden. The graphics is left as it was.
    void draw_at(Wren::Graphics& graphics, int x, int y);

    Control_Impl_& widget() const { return *impl_; }
    // The holder publishing "position" and "dimensions"; null when unnamed or multi-instance.
    ControlPropertyHolder* property_holder() const;

protected:
    // A screen's root control answers whether its screen is the top one; other controls give none
    // and the question goes to the parent widget's control.
    virtual std::optional<bool> top_screen_answer() const { return std::nullopt; }

private:
    std::unique_ptr<Control_Impl_> impl_;
};

} // namespace ravel::wren
