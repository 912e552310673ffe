// Process-wide state shared by the loop and the window procedure.
#pragma once

#include <cstdint>

namespace Wren::detail {

// The application imitates a pending system screen saver: no update step
// runs, nothing is drawn and redraw requests are ignored.
extern bool gScreenSaverBlank;
// The display could not present; every redraw tries to recover it.
extern bool gDisplayLost;

} // namespace Wren::detail
