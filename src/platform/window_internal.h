// Shared between window.cpp and events.cpp: what a window handle points to.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform::window::detail {

struct Window {
    SDL_Window* sdl = nullptr; // null for an invisible window
    void* user = nullptr;
    bool shown = false;
    int hidden = 0; // times the system window was hidden (unmapped), counted as its events arrive
};

// The window of an SDL window id; null when unknown.
Window* from_id(Uint32 id);
// Whether the handle names a live window.
bool alive(const void* handle);
// The SDL window of a live handle; null for an invisible, dead or null one.
SDL_Window* sdl_of(const void* handle);
// Every live window that has a system window, oldest first.
std::vector<Window*> real_windows();

} // namespace platform::window::detail
