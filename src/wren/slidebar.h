// A skinned slider: a framework slider added to a parent widget container, placed from the skin
// under its name, reporting values to its owner through a handler.
//
// It reads the images "<name>/track" (optional) and "<name>/thumb" (required: a missing one raises
// "Image resource not found: <name>/thumb" and nothing is built). Its value handler hears every
// value the slider reports, as a truncated percent (0.999 -> 99, 1.0 -> 100).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/widgets/scroll_listener.h"
#include "framework/widgets/slider.h"

namespace ravel::wren {

namespace impl {

// The slide bars' one listener: values go to the slide bar's value handler.
class Listener : public Wren::SliderListener {
public:
    void SliderValueChanged(int sliderId, double value) override;
};

} // namespace impl

class Slidebar : public Wren::Slider {
public:
    Slidebar(Wren::WidgetContainer* parent, const std::string& name);
    ~Slidebar() override;

    // The slider's value p / 100 (the slider clamps it to 0..1); no handler runs.
    void set_value_percent(int percent);
    void connect_value_changed(std::function<void(int)> handler);
    // The handler's share of a value reported by the slider.
    void report_value(double value);

private:
    struct Images {
        Wren::Image* track;
        Wren::Image* thumb;
    };
    static Images read_images(const std::string& name);
    Slidebar(Wren::WidgetContainer* parent, const std::string& name, Images images);

    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

} // namespace ravel::wren
