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

// The main window's size changed: the display fits the picture into the window as it now is and
// the pointer is mapped through the new rectangle (framework/graphics/display/window_fit.h).
void FitDisplayToWindow(WrenAppBase& app);

} // namespace Wren::detail
