// Shared between window.cpp and events.cpp: what a window handle points to.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform::window::detail {

struct Window {
    SDL_Window* sdl = nullptr; // null for an invisible window
    void* user = nullptr;
    bool shown = false;
};

// The window of an SDL window id; null when unknown.
Window* from_id(Uint32 id);
// Whether the handle names a live window.
bool alive(const void* handle);
// Every live window that has a system window, oldest first.
std::vector<Window*> real_windows();

} // namespace platform::window::detail
