// Bodies of the application object's operations whose subsystems are not
// built yet. Each one is a GLOAM_NOT_YET_BUILT placeholder that does nothing
// and answers the neutral value (false, 0, null, an empty text) until its
// subsystem replaces it with the real body in a file of its own. Grouped by
// the subsystem that owns them.
//
// Every operation of the application object has its real body now; this file
// stays as the place for the next one that waits for its subsystem.
#include "base/not_yet_built.h"
#include "framework/app/app_base.h"

namespace Wren {} // namespace Wren
