/*
 * Builds updaters that turn an edited property text into a point, size or colour, and holders that
 * bind a skin node or control to a property set. Every read goes through
 * WrenPropertyHolder::get_value, which first moves the property into the holder's own manager. The
 * typed getters write the default as text, parse the stored text back, and fall back to the
 * default when it does not parse. Rectangle holders register with the visual editor when
 * constructed and leave it in the base destructor. The control holders use the control through a
 * raw pointer.
 */
#include "wren/property_holders.h"

#include "wren/control.h"
#include "wren/int_list.h"
#include "wren/property_manager.h"
#include "wren/visual_holders_manager.h"

namespace ravel::wren {

namespace {

// Wraps a callable as a base-library updater; each typed updater below is this one with a parsing
// step in front.
class FunctionUpdater : public ravel::properties::PropertyValueUpdaterBase {
public:
    explicit FunctionUpdater(std::function<void(const std::string&)> apply) : apply_(std::move(apply)) {}
    void update(const std::string& value) override { apply_(value); }

private:
    std::function<void(const std::string&)> apply_;
};

} // namespace

UpdaterPtr make_text_updater(std::function<void(const std::string&)> apply)
{
    return UpdaterPtr(new FunctionUpdater(std::move(apply)));
}

UpdaterPtr make_point_updater(std::function<void(const Point&)> apply)
{
    return make_text_updater([apply = std::move(apply)](const std::string& text) {
        // A text whose number list does not hold exactly two numbers is ignored, so the point
        // keeps its last value.
        const std::vector<int> n = read_int_list(text);
        if (n.size() == 2)
            apply(Point(n[0], n[1]));
    });
}

UpdaterPtr make_size_updater(std::function<void(const Size&)> apply)
{
    return make_text_updater([apply = std::move(apply)](const std::string& text) {
        const std::vector<int> n = read_int_list(text);
        if (n.size() == 2)
            apply(Size(n[0], n[1]));
    });
}

UpdaterPtr make_color_updater(std::function<void(const Wren::Color&)> apply)
{
    return make_text_updater([apply = std::move(apply)](const std::string& text) {
        // When read_color gives nothing, the colour is left as it was.
        if (const auto color = read_color(text))
            apply(*color);
    });
}

// ---- WrenPropertyHolder ----

WrenPropertyHolder::WrenPropertyHolder(const std::string& set_name, bool common)
    : PropertyHolder(&select_property_manager(common), set_name), common_(common)
{}

std::string WrenPropertyHolder::get_value(const std::string& key, const std::string& default_value,
                                          const UpdaterPtr& updater)
{
    // Only a bound holder takes the property over from the other manager; the base call follows
    // either way.
    if (set())
        take_over_property(name(), key, common_);
    return PropertyHolder::get_value(key, default_value, updater);
}

Point WrenPropertyHolder::get_point(const std::string& key, const Point& def, const UpdaterPtr& updater)
{
    // An unbound holder answers the default without touching any manager. A bound one passes the
    // default as text, so a missing property is created with it; a stored text that read_point
    // cannot parse also gives the default.
    if (!set())
        return def;
    return read_point(get_value(key, point_text(def), updater)).value_or(def);
}

Size WrenPropertyHolder::get_dimensions(const std::string& key, const Size& def, const UpdaterPtr& updater)
{
    if (!set())
        return def;
    return read_size(get_value(key, size_text(def), updater)).value_or(def);
}

Wren::Color WrenPropertyHolder::get_color(const std::string& key, const Wren::Color& def, const UpdaterPtr& updater)
{
    if (!set())
        return def;
    return read_color(get_value(key, color_text(def), updater)).value_or(def);
}

void WrenPropertyHolder::set_text(const std::string& key, const std::string& text)
{
    if (!set())
        return;
    // The property moves into this holder's manager first, so the edit lands where the holder
    // reads it.
    take_over_property(name(), key, common_);
    if (const auto property = set()->find_property(key)) {
        // An existing property takes the text through set_value; a change there reaches the
        // manager's edit listener.
        property->set_value(text);
        return;
    }
    // A new property set by the editor is an edit too (set_value tells only of changed ones).
    PropertyHolder::get_value(key, text);
    // The cast holds because the constructor bound the holder to a manager given by
    // select_property_manager.
    static_cast<WrenPropertyManager*>(manager())->mark_edited();
}

// ---- RectanglePropertyHolderBase ----

RectanglePropertyHolderBase::~RectanglePropertyHolderBase() { unregister_visual_holder(this); }

// ---- RectanglePropertyHolder ----

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& set_name, const Point& default_position,
                                                 const Size& default_size, bool common)
    : RectanglePropertyHolderBase(set_name, common)
{
    // Registers first, then the two getters create "position" and "dimensions" with the defaults
    // when the set lacks them. For example, a default size of 0 by 30 is stored as 50 by 30.
    register_visual_holder(this);
    Size size = default_size;
    if (size.width <= 0)
        size.width = 50;
    if (size.height <= 0)
        size.height = 50;
    get_point("position", default_position);
    get_dimensions("dimensions", size);
}

Point RectanglePropertyHolder::position() { return get_point("position", Point()); }

// Uses the same 50 by 50 fallback as the constructor in case the stored text does not parse.
Size RectanglePropertyHolder::dimensions() { return get_dimensions("dimensions", Size(50, 50)); }

void RectanglePropertyHolder::set_position(const Point& position) { set_text("position", point_text(position)); }

void RectanglePropertyHolder::set_dimensions(const Size& size) { set_text("dimensions", size_text(size)); }

// ---- The holders bound to a control ----

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& set_name)
    : RectanglePropertyHolderBase(set_name, false), control_(control)
{
    // This holder is always in the language manager and creates no properties of its own.
    register_visual_holder(this);
}

Point ControlPropertyHolder::position() { return get_point("position", Point()); }

// The size comes from the control, not from the property. set_dimensions writes the property
// instead, so what is read here changes only through an updater bound to it.
Size ControlPropertyHolder::dimensions() { return control_->dimensions(); }

void ControlPropertyHolder::set_position(const Point& position) { set_text("position", point_text(position)); }

void ControlPropertyHolder::set_dimensions(const Size& size) { set_text("dimensions", size_text(size)); }

Point ControlPropertyHolder::origin() { return control_->absolute_position(); }

bool ControlPropertyHolder::is_active()
{
    // Unlike PropertyControlHolder, this holder is offered only for a control that is editable.
    return control_->editable() && control_->is_visible() && control_->is_on_top_screen();
}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& set_name, bool common)
    : RectanglePropertyHolder(set_name, control->position(), control->dimensions(), common), control_(control)
{
    // The base constructor has already stored the control's rectangle as defaults. These calls
    // attach updaters that are run at once with the stored text, so the control moves to a
    // position or size stored before.
    get_point("position", control->position(),
              make_point_updater([control](const Point& p) { control->set_position(p); }));
    get_dimensions("dimensions", control->dimensions(),
                   make_size_updater([control](const Size& d) { control->set_dimensions(d); }));
}

Point PropertyControlHolder::origin() { return control_->absolute_position(); }

bool PropertyControlHolder::is_active() { return control_->is_visible() && control_->is_on_top_screen(); }

} // namespace ravel::wren
