// The sound-effect manager of an application.
//
// GLOAM_NOT_YET_BUILT: only what the application object needs to own one is
// declared here; the sound subsystem completes the class (and defines its
// constructor). Until then no sound manager is created.
#pragma once

namespace Wren {

class SoundManager {
public:
    virtual ~SoundManager() = default;
};

} // namespace Wren
