// The widget of a control: a framework widget that forwards drawing and the mouse to its owner
// (wren/control.h) and keeps the owner's name, parent control, input mask and property holder.
//
// Forwarding: Draw, MouseEnter and MouseLeave go to the owner; MouseMove, MouseDown and MouseUp run
// the widget's own behaviour first. A left or right press with one click is a press, with two a
// double click; a release is forwarded only with one click; the middle button reaches controls as
// events only.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget.h"
#include "wren/property_holders.h"

namespace ravel::wren {

class Control;

class Control_Impl_ : public Wren::Widget {
public:
    Control_Impl_(Control* owner, Control* parent, const std::string& name);
    ~Control_Impl_() override;

    void Draw(Wren::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    // Takes position and size from the skin, then (unless multi-instance) publishes them.
    void bind_properties();

    Control* owner;
    std::string name;
    Control* parent;
    std::unique_ptr<Wren::MemoryImage> input_mask;
    std::unique_ptr<ControlPropertyHolder> property_holder;
    bool multi_instances = false;
};

} // namespace ravel::wren
