/*
 * Wraps SDL cursors in Cursor handles. System cursors are cached one per shape for the process's
 * life and are not owned, so destroy leaves them alone. Color cursors are owned by the caller and
 * freed through destroy. set records the current handle and applies it to SDL once video is
 * initialized; a null handle hides the cursor.
 */
#include "platform/cursor.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace platform::cursor {

struct Cursor {
    SDL_Cursor* sdl = nullptr;
    bool owned = false;
};

namespace {

std::atomic<Cursor*> gCurrent{nullptr};

SDL_SystemCursor sdl_shape(System shape)
{
    switch (shape) {
    case System::arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case System::ibeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case System::no: return SDL_SYSTEM_CURSOR_NO;
    case System::size_all: return SDL_SYSTEM_CURSOR_SIZEALL;
    case System::size_nesw: return SDL_SYSTEM_CURSOR_SIZENESW;
    case System::size_ns: return SDL_SYSTEM_CURSOR_SIZENS;
    case System::size_nwse: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case System::size_we: return SDL_SYSTEM_CURSOR_SIZEWE;
    case System::wait: return SDL_SYSTEM_CURSOR_WAIT;
    case System::hand: return SDL_SYSTEM_CURSOR_HAND;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

Cursor* system(System shape)
{
    static std::mutex m;
    // One slot for each shape, indexed by the shape's value.
    static Cursor cursors[10];
    const int index = static_cast<int>(shape);
    std::lock_guard<std::mutex> hold(m);
    Cursor& c = cursors[index];
    if (c.sdl == nullptr) {
        // Nothing is cached before video starts, so a later call tries again.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return nullptr;
        c.sdl = SDL_CreateSystemCursor(sdl_shape(shape));
        // A system without that shape (the dummy driver has none) still gets
        // a distinct handle, so that callers can tell what was chosen.
    }
    return &c;
}

Cursor* create_color(const std::uint32_t* argb, int width, int height, int hot_x, int hot_y)
{
    if (argb == nullptr || width <= 0 || height <= 0)
        return nullptr;
    // The surface uses the caller's pixels with a row pitch of width * 4; SDL_CreateColorCursor
    // copies them, so the surface is freed right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    auto* c = new Cursor;
    c->owned = true;
    // Without video the handle is still returned with no SDL cursor; set then only records it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        c->sdl = SDL_CreateColorCursor(surface, hot_x, hot_y);
    SDL_FreeSurface(surface);
    return c;
}

void destroy(Cursor* cursor)
{
    if (cursor == nullptr || !cursor->owned)
        return;
    Cursor* expected = cursor;
    // current is cleared only when it is this cursor, so current() does not return a freed handle.
    gCurrent.compare_exchange_strong(expected, nullptr);
    if (cursor->sdl != nullptr)
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

void set(Cursor* cursor)
{
    // Recorded even before video starts.
    gCurrent = cursor;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (cursor == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // A handle with no SDL cursor leaves SDL's previous cursor shown.
    if (cursor->sdl != nullptr)
        SDL_SetCursor(cursor->sdl);
    SDL_ShowCursor(SDL_ENABLE);
}

Cursor* current() { return gCurrent; }

} // namespace platform::cursor
