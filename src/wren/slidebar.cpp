/*
 * Builds skinned sliders that share one registry. Each slide bar takes an id from the registry
 * while its base slider is built. The registry's single listener maps a slider id back to its bar,
 * and the bar hands the value to its handler as a percent. The destructor returns the id before
 * leaving the parent.
 */
#include "wren/slidebar.h"

#include "framework/graphics/memory_image.h"
#include "wren/skin.h"
#include "wren/skinned_widget.h"
#include "wren/widget_registry.h"

namespace ravel::wren {

namespace {

using SlidebarRegistry = impl::WidgetRegistry<Slidebar, impl::Listener>;

} // namespace

void impl::Listener::SliderValueChanged(int sliderId, double value)
{
    // A value for an id that is no longer registered is dropped.
    if (Slidebar* bar = SlidebarRegistry::instance().find(sliderId))
        bar->report_value(value);
}

struct Slidebar::Impl_ {
    std::string name;
    std::function<void(int)> value_handler;
};

Slidebar::Images Slidebar::read_images(const std::string& name)
{
    Skin* s = skin();
    if (s == nullptr)
        return {nullptr, nullptr};
    Wren::Image* track = s->find_image(name + "/track");
    return {track, s->image(name + "/thumb")};
}

Slidebar::Slidebar(Wren::WidgetContainer* parent, const std::string& name) : Slidebar(parent, name, read_images(name))
{}

// The images are read before the id is taken, so a missing thumb leaves no id behind.
Slidebar::Slidebar(Wren::WidgetContainer* parent, const std::string& name, Images images)
    : Wren::Slider(images.track, images.thumb, SlidebarRegistry::instance().add(this),
                   SlidebarRegistry::instance().listener()),
      m_(std::make_unique<Impl_>())
{
    m_->name = name;
    place_from_skin(*this, name);
    join_parent(*this, parent);
}

Slidebar::~Slidebar()
{
    // The id is returned first, so the shared listener stops reaching this bar while it is being
    // torn down.
    SlidebarRegistry::instance().remove(mId);
    leave_parent(*this);
}

void Slidebar::set_value_percent(int percent) { SetValue(percent * 0.01); }

void Slidebar::connect_value_changed(std::function<void(int)> handler) { m_->value_handler = std::move(handler); }

void Slidebar::report_value(double value)
{
    // Truncation toward zero: a value of 0.456 reaches the handler as 45.
    if (m_->value_handler)
        m_->value_handler(static_cast<int>(value * 100));
}

} // namespace ravel::wren
