// The system's own id of a window, apart from window.cpp: SDL's window-manager header brings in
// Xlib's, whose macros (None, Status, Bool, ...) must not reach the sources batched with it, so this
// source is compiled on its own.
#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window_internal.h"

namespace platform::window {

std::uint64_t system_id(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    if (sdl == nullptr)
        return 0;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(sdl, &wm) != SDL_TRUE)
        return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (wm.subsystem == SDL_SYSWM_X11)
        return static_cast<std::uint64_t>(wm.info.x11.window);
#endif
    return 0;
}

} // namespace platform::window
