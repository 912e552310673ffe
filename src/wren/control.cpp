/*
 * Pairs each Control with a private Control_Impl_ widget. The toolkit calls the widget, which
 * passes drawing and mouse input to the owner's overridable hooks, while the Control reads and
 * changes the widget's place, size, flags and children. Parent links live both in the widget tree
 * and in the impl's parent pointer, and add_control and remove_from_parent change them together. A
 * named control takes its place and size from the skin and, unless marked multi_instances, gets a
 * property holder whose updaters call back into it.
 */
#include "wren/control.h"

#include "framework/graphics/graphics.h"
#include "wren/control_impl.h"
#include "wren/skin.h"

namespace ravel::wren {

// ---- The widget ----

Control_Impl_::Control_Impl_(Control* owner_, Control* parent_, const std::string& name_)
    : owner(owner_), name(name_), parent(parent_)
{}

Control_Impl_::~Control_Impl_() = default;

void Control_Impl_::Draw(Wren::Graphics* g) { owner->draw(*g); }

void Control_Impl_::MouseEnter() { owner->on_mouse_enter(); }

void Control_Impl_::MouseLeave() { owner->on_mouse_leave(); }

void Control_Impl_::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    owner->on_mouse_move(x, y);
}

void Control_Impl_::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    // Button 0 is left and 1 is right; a count of 1 is a press and 2 a double click; any other
    // combination reaches only the base widget.
    if (button == 0 && clickCount == 1)
        owner->on_left_press(x, y);
    else if (button == 0 && clickCount == 2)
        owner->on_left_double_click(x, y);
    else if (button == 1 && clickCount == 1)
        owner->on_right_press(x, y);
    else if (button == 1 && clickCount == 2)
        owner->on_right_double_click(x, y);
}

void Control_Impl_::MouseUp(int x, int y, int button, int clickCount)
{
    Widget::MouseUp(x, y, button, clickCount);
    // Only single-click releases reach the owner, so the release that ends a double click is not
    // reported.
    if (clickCount != 1)
        return;
    if (button == 0)
        owner->on_left_release(x, y);
    else if (button == 1)
        owner->on_right_release(x, y);
}

void Control_Impl_::bind_properties()
{
    if (name.empty())
        return;
    Skin* s = skin();
    owner->set_position(s ? s->position(name) : Point());
    owner->set_dimensions(s ? s->dimensions(name) : Size());
    // A multi_instances control keeps the skin's place and size but gets no holder, so
    // property_holder() returns null for it.
    multi_instances = s && s->bool_value(name, "multi_instances");
    if (multi_instances)
        return;
    property_holder.reset();
    property_holder = std::make_unique<ControlPropertyHolder>(owner, name);
    Control* control = owner;
    // The updaters hold a plain pointer to the control, which is why the destructor drops the
    // holder before anything else of the widget.
    property_holder->get_point("position", control->position(),
                               make_point_updater([control](const Point& p) { control->set_position(p); }));
    property_holder->get_dimensions("dimensions", control->dimensions(),
                                    make_size_updater([control](const Size& d) { control->set_dimensions(d); }));
}

// ---- The control ----

Control::Control() : impl_(std::make_unique<Control_Impl_>(this, nullptr, std::string())) {}

// set_position and set_dimensions run from this constructor, so only Control's own adjust and
// on-changed hooks run here, not a derived class's overrides.
Control::Control(const std::string& name) : impl_(std::make_unique<Control_Impl_>(this, nullptr, name))
{
    impl_->bind_properties();
}

Control::Control(Control* parent, const std::string& name) : Control(name)
{
    if (parent != nullptr)
        parent->add_control(this);
}

Control::~Control()
{
    remove_from_parent();
    // A top-level control (a screen's root, a popup) leaves the widget manager too: the manager
    // must not keep a destroyed widget.
    if (impl_->mParent != nullptr)
        impl_->mParent->RemoveChild(impl_.get());
    // Child controls outlive this one only outside any tree.
    while (!impl_->mChildren.empty()) {
        // Children are detached from the back and their parent pointer is cleared, so their own
        // destructors never reach this control.
        Wren::Widget* child = impl_->mChildren.back();
        impl_->RemoveChild(child);
        if (auto* child_widget = dynamic_cast<Control_Impl_*>(child))
            child_widget->parent = nullptr;
    }
    // The holder's updaters point at this control: they go before the widget's own fields.
    impl_->property_holder.reset();
    impl_.reset();
}

EventResult Control::accepts_event(events::Event&) { return EventResult(); }

EventResult Control::process_event(events::Event&) { return EventResult(); }

void Control::draw(Wren::Graphics&) {}

void Control::add_control(Control* child)
{
    // Detaching first keeps one parent per control; adding a child to its current parent removes
    // and re-adds it.
    child->remove_from_parent();
    impl_->AddChild(child->impl_.get());
    child->impl_->parent = this;
    on_children_changed();
}

void Control::remove_from_parent()
{
    Control* parent = impl_->parent;
    if (parent == nullptr)
        return;
    parent->impl_->RemoveChild(impl_.get());
    impl_->parent = nullptr;
}

Control* Control::parent() const { return impl_->parent; }

void Control::set_visible(bool visible) { impl_->SetShown(visible); }

bool Control::is_visible() const { return impl_->mVisible; }

void Control::set_enabled(bool enabled) { impl_->SetDisabled(!enabled); }

bool Control::is_enabled() const { return !impl_->mDisabled; }

void Control::mark_dirty() { impl_->FlagDirty(); }

void Control::set_hand_cursor(bool hand) { impl_->ShowHandCursor(hand); }

const std::string& Control::name() const { return impl_->name; }

bool Control::is_multi_instance() const { return impl_->multi_instances; }

Control::Point Control::position() const { return {impl_->mX, impl_->mY}; }

Control::Point Control::absolute_position() const
{
    const Wren::WidgetPoint p = impl_->GetAbsolutePosition();
    return {p.mX, p.mY};
}

Control::Size Control::dimensions() const { return {impl_->mWidth, impl_->mHeight}; }

void Control::set_position(const Point& point)
{
    // The point is checked again after adjusting, since adjust_position may map it back to the
    // current one; on_position_changed runs only on a real move.
    if (point == position())
        return;
    Point adjusted = point;
    adjust_position(adjusted);
    if (adjusted == position())
        return;
    impl_->MoveTo(adjusted.x, adjusted.y);
    on_position_changed();
}

void Control::set_dimensions(const Size& size)
{
    // Negative sizes clamp to zero, so (-5, 10) becomes (0, 10), before adjust_dimensions may
    // change them further.
    Size wanted(size.width < 0 ? 0 : size.width, size.height < 0 ? 0 : size.height);
    if (wanted == dimensions())
        return;
    adjust_dimensions(wanted);
    if (wanted == dimensions())
        return;
    impl_->Resize(impl_->mX, impl_->mY, wanted.width, wanted.height);
    on_dimensions_changed();
}

bool Control::contains(const Point& point) const
{
    const Point a = absolute_position();
    const Size d = dimensions();
    // The rectangle is half open: for a control at (10, 20) sized 5 by 5, x 14 is inside and x 15
    // is outside.
    if (point.x < a.x || point.x >= a.x + d.width || point.y < a.y || point.y >= a.y + d.height)
        return false;
    Wren::MemoryImage* mask = impl_->input_mask.get();
    if (mask == nullptr)
        return true;
    const int column = point.x - a.x;
    const int row = point.y - a.y;
    // A point beyond a smaller mask counts as outside; a pixel hits when its top byte is nonzero.
    if (column >= mask->GetWidth() || row >= mask->GetHeight())
        return false;
    const std::uint32_t pixel = mask->GetBits()[static_cast<std::size_t>(row) * mask->GetWidth() + column];
    return (pixel >> 24) != 0;
}

void Control::set_input_mask(std::unique_ptr<Wren::MemoryImage> mask) { impl_->input_mask = std::move(mask); }

bool Control::is_on_top_screen() const
{
    // Walks up through every container, skipping those that are not controls; the nearest control
    // with an answer decides, and if none answers the result is false.
    for (Wren::WidgetContainer* w = impl_.get(); w != nullptr; w = w->mParent) {
        auto* control_widget = dynamic_cast<Control_Impl_*>(w);
        if (control_widget == nullptr)
            continue;
        if (const std::optional<bool> answer = control_widget->owner->top_screen_answer())
            return *answer;
    }
    return false;
}

void Control::draw_at(Wren::Graphics& graphics, int x, int y)
{
    if (!impl_->mVisible)
        return;
    // The masks are saved, the Draw flag is forced on for this one drawing, and both masks are
    // restored; a translated copy of the graphics leaves the caller's offset untouched.
    const std::uint32_t add = impl_->mAddMask;
    const std::uint32_t remove = impl_->mRemoveMask;
    impl_->mAddMask |= Wren::WidgetFlags::Draw;
    impl_->mRemoveMask &= ~Wren::WidgetFlags::Draw;
    Wren::Graphics moved(graphics);
    moved.Translate(x, y);
    Wren::WidgetFlagsState state;
    state.mFlags = Wren::WidgetFlags::Default;
    state.mBelowModalFlags = Wren::WidgetFlags::Default;
    impl_->DrawTree(state, &moved);
    impl_->mAddMask = add;
    impl_->mRemoveMask = remove;
}

ControlPropertyHolder* Control::property_holder() const { return impl_->property_holder.get(); }

} // namespace ravel::wren
