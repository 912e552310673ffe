/*
 * Every call needs SDL's video subsystem running: set_text and text give up without it, while
 * set_text_starting_video starts it, then uses set_text.
 */
#include "platform/clipboard.h"

#include <SDL.h>

namespace platform::clipboard {

bool set_text(const std::string& utf8)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool set_text_starting_video(const std::string& utf8)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    return set_text(utf8);
}

std::string text()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE)
        return std::string();
    char* raw = SDL_GetClipboardText();
    if (raw == nullptr)
        return std::string();
    std::string out(raw);
    // The text SDL returns is its own allocation, freed here once copied.
    SDL_free(raw);
    return out;
}

} // namespace platform::clipboard
