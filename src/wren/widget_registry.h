// The process-wide registry of one kind of skinned framework widget: the framework hands its
// listener calls a widget id, and the kind's one shared listener finds the widget by that id here.
//
// Contract:
// - Each registration takes the next id (1, 2, ...); ids are never reused. A widget removes its id
//   when it is destroyed; a lookup of an id that is not registered gives null.
// - The registry and its listener live from the first use to program exit. Main thread only.
#pragma once

#include <map>

namespace ravel::wren::impl {

template <class Widget, class Listener>
class WidgetRegistry {
public:
    static WidgetRegistry& instance()
    {
        static WidgetRegistry registry;
        return registry;
    }

    int add(Widget* widget)
    {
        const int id = ++last_id_;
        widgets_[id] = widget;
        return id;
    }
    void remove(int id) { widgets_.erase(id); }
    Widget* find(int id) const
    {
        const auto it = widgets_.find(id);
        return it == widgets_.end() ? nullptr : it->second;
    }
    Listener* listener() { return &listener_; }

private:
    std::map<int, Widget*> widgets_;
    Listener listener_;
    int last_id_ = 0;
};

} // namespace ravel::wren::impl
