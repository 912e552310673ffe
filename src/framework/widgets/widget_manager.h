// The root of all widgets of an application.
//
// GLOAM_NOT_YET_BUILT: only what the application object needs to own one is
// declared here; the widget toolkit completes the class (and defines its
// constructor). Until then no widget manager is created.
#pragma once

namespace Wren {

class WrenAppBase;

class WidgetManager {
public:
    explicit WidgetManager(WrenAppBase* app);
    virtual ~WidgetManager() = default;
};

} // namespace Wren
