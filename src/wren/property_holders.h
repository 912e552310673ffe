// Property holders of the adapter: a skin node or a control bound to the property set of its name
// in the common or the language manager (wren/property_manager.h), with typed values, and the
// rectangle holders that the visual property editor moves and sizes.
//
// Every value a holder asks for lives in one manager only: asking moves it first from the other
// manager into the holder's own (take_over_property).
#pragma once

#include <functional>
#include <string>

#include "base/properties.h"
#include "wren/property_values.h"

namespace ravel::wren {

class Control;

// Updaters that apply an edited text: a point or size updater acts on a text of exactly two
// numbers, a colour updater on three or more (alpha 255 with three); otherwise they do nothing.
using UpdaterPtr = ravel::properties::PropertyHolder::UpdaterPtr;
UpdaterPtr make_point_updater(std::function<void(const Point&)> apply);
UpdaterPtr make_size_updater(std::function<void(const Size&)> apply);
UpdaterPtr make_color_updater(std::function<void(const Wren::Color&)> apply);
UpdaterPtr make_text_updater(std::function<void(const std::string&)> apply);

class WrenPropertyHolder : public ravel::properties::PropertyHolder {
public:
    // Binds to the set of that name in the common (true) or the language manager, made when missing.
    WrenPropertyHolder(const std::string& set_name, bool common);

    // Takes the property over from the other manager, then gives its text (created with the
    // default when missing; the updater attached and called at once).
    std::string get_value(const std::string& key, const std::string& default_value,
                          const UpdaterPtr& updater = UpdaterPtr()) override;

    // Typed forms: the default when unbound or when the stored text holds too few numbers.
    Point get_point(const std::string& key, const Point& def, const UpdaterPtr& updater = UpdaterPtr());
    Size get_dimensions(const std::string& key, const Size& def, const UpdaterPtr& updater = UpdaterPtr());
    Wren::Color get_color(const std::string& key, const Wren::Color& def, const UpdaterPtr& updater = UpdaterPtr());

    // Sets the property's text (created when missing); runs its updaters when the text changes.
    void set_text(const std::string& key, const std::string& text);

    bool common() const { return common_; }

private:
    bool common_;
};

// A holder that describes a rectangle for the visual property editor. The concrete holders
// register with the installed editor when built (wren/visual_holders_manager.h); every one leaves
// it when destroyed.
class RectanglePropertyHolderBase : public WrenPropertyHolder {
public:
    using WrenPropertyHolder::WrenPropertyHolder;
    ~RectanglePropertyHolderBase() override;

    virtual Point position() = 0;
    virtual Size dimensions() = 0;
    virtual void set_position(const Point& position) = 0;
    virtual void set_dimensions(const Size& size) = 0;
    // The top-left corner on the screen, where the editor draws and hits the rectangle.
    virtual Point origin() = 0;
    // Whether the editor offers the holder now.
    virtual bool is_active() = 0;
};

// A rectangle kept in the properties "position" and "dimensions" alone.
class RectanglePropertyHolder : public RectanglePropertyHolderBase {
public:
    // A width or height of 0 or less in the default size becomes 50; both properties exist
    // afterwards.
    RectanglePropertyHolder(const std::string& set_name, const Point& default_position, const Size& default_size,
                            bool common);

    Point position() override;
    Size dimensions() override;
    void set_position(const Point& position) override;
    void set_dimensions(const Size& size) override;
    Point origin() override { return position(); }
    bool is_active() override { return true; }
};

// A control's rectangle in the language manager: its position from the property, its size from
// the control. The control binds its own updaters to "position" and "dimensions"; the holder must
// not outlive it.
class ControlPropertyHolder : public RectanglePropertyHolderBase {
public:
    ControlPropertyHolder(Control* control, const std::string& set_name);

    Point position() override;
    Size dimensions() override;
    void set_position(const Point& position) override;
    void set_dimensions(const Size& size) override;
    Point origin() override;
    bool is_active() override;

private:
    Control* control_;
};

// A rectangle holder that moves and sizes its control through the properties' updaters: built,
// the control takes the stored position and size. It must not outlive the control.
class PropertyControlHolder : public RectanglePropertyHolder {
public:
    PropertyControlHolder(Control* control, const std::string& set_name, bool common);

    Point origin() override;
    bool is_active() override;

private:
    Control* control_;
};

} // namespace ravel::wren
