// Bodies of the application object's operations whose subsystems are not
// built yet. Each one is a GLOAM_NOT_YET_BUILT placeholder that does nothing
// and answers the neutral value (false, 0, null, an empty text) until its
// subsystem replaces it with the real body in a file of its own. Grouped by
// the subsystem that owns them.
#include "base/not_yet_built.h"
#include "framework/app/app_base.h"
#include "platform/text.h"

namespace Wren {

// ---- Debug overlays and dumps ----
std::string WrenAppBase::BuildDiagnosticText()
{
    GLOAM_NOT_YET_BUILT("the diagnostic text", "debug overlays");
    return std::string();
}

} // namespace Wren
