// Process-wide state shared by the loop and the window procedure.
#pragma once

#include <cstdint>

namespace Wren {
class CriticalSection;
class WrenAppBase;
} // namespace Wren

namespace Wren::detail {

// The lock of the image set and the shared-image table: the display's lock,
// or one of the application's own while it has no display.
CriticalSection& ImageTableLock(WrenAppBase& app);
// Memory images reach `app` through the image link from now on / no longer.
void InstallImageLink(WrenAppBase* app);
void RemoveImageLink(WrenAppBase* app);

// The display could not present; every redraw tries to recover it.
extern bool gDisplayLost;

} // namespace Wren::detail
