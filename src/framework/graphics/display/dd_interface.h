// The display of an application: surfaces, software cursor, present.
//
// GLOAM_NOT_YET_BUILT: only what the application object needs to own one is
// declared here; the display subsystem completes the class (and defines its
// constructor). Until then no display is created.
#pragma once

namespace Wren {

class WrenAppBase;

class DDInterface {
public:
    explicit DDInterface(WrenAppBase* app);
    virtual ~DDInterface() = default;
};

} // namespace Wren
