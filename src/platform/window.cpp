#include "platform/window.h"

#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "platform/events.h"
#include "platform/window_internal.h"

namespace platform::window {

namespace detail {

namespace {
std::mutex& live_mutex()
{
    static std::mutex m;
    return m;
}
std::set<const void*>& live()
{
    static std::set<const void*> s;
    return s;
}
std::vector<Window*>& order()
{
    static std::vector<Window*> v;
    return v;
}
constexpr const char* kDataName = "platform.window";
} // namespace

Window* from_id(Uint32 id)
{
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    if (sdl == nullptr)
        return nullptr;
    return static_cast<Window*>(SDL_GetWindowData(sdl, kDataName));
}

bool alive(const void* handle)
{
    std::lock_guard<std::mutex> hold(live_mutex());
    return handle != nullptr && live().count(handle) != 0;
}

std::vector<Window*> real_windows()
{
    std::lock_guard<std::mutex> hold(live_mutex());
    std::vector<Window*> out;
    for (Window* w : order())
        if (w->sdl != nullptr)
            out.push_back(w);
    return out;
}

void add_live(Window* handle)
{
    std::lock_guard<std::mutex> hold(live_mutex());
    live().insert(handle);
    order().push_back(handle);
}

void remove_live(Window* handle)
{
    std::lock_guard<std::mutex> hold(live_mutex());
    live().erase(handle);
    auto& v = order();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (*it == handle) {
            v.erase(it);
            break;
        }
}

} // namespace detail

namespace {

detail::Window* get(Handle window) { return detail::alive(window) ? static_cast<detail::Window*>(window) : nullptr; }

} // namespace

namespace detail {

SDL_Window* sdl_of(const void* handle)
{
    return alive(handle) ? static_cast<const Window*>(handle)->sdl : nullptr;
}

} // namespace detail

namespace {

std::mutex& start_mutex()
{
    static std::mutex m;
    return m;
}
std::function<bool()>& start_override()
{
    static std::function<bool()> f;
    return f;
}

} // namespace

bool driver_shows_nothing(const std::string& name)
{
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(name.c_str(), unseen) == 0)
            return true;
    return false;
}

bool video_driver_accepted(const std::string& driver, const std::string& asked)
{
    return !driver_shows_nothing(driver) || !asked.empty();
}

void set_video_start(std::function<bool()> start)
{
    std::lock_guard<std::mutex> hold(start_mutex());
    start_override() = std::move(start);
}

bool video_init()
{
    std::function<bool()> start;
    {
        std::lock_guard<std::mutex> hold(start_mutex());
        start = start_override();
    }
    if (!start)
        start = [] {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
                return false;
            // With no driver named, SDL goes on to its next driver when the display refuses the
            // connection, down to one that shows nothing: the game then ran to the end unseen (a
            // busy display had refused its first connection). Such a driver counts as a refusal
            // unless it was asked for by name.
            const char* asked = SDL_getenv("SDL_VIDEODRIVER");
            if (asked == nullptr || *asked == '\0')
                asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
            const char* current = SDL_GetCurrentVideoDriver();
            const std::string driver = current != nullptr ? current : "";
            if (video_driver_accepted(driver, asked != nullptr ? asked : ""))
                return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            SDL_SetError("no display could be opened (only SDL's \"%s\" video driver, which shows nothing, started)",
                         driver.c_str());
            return false;
        };
    // A window's own surface is the X server's shared memory, not a texture of an OpenGL renderer
    // that SDL would make for it: the software drawing then opens no OpenGL context (a tenth of a
    // second and more before the first picture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The X11 driver reports "x11 not available" whenever its connection to the display is
    // refused, and a display refuses connections for a moment while it is starting or too busy to
    // accept (a loaded machine, a virtual display started just before the game). A few tries
    // spread over a few seconds get past that; a display that is really missing fails each time.
    for (int attempt = 1;; ++attempt) {
        if (start())
            return true;
        if (attempt == video_start_attempts)
            return false;
        SDL_Delay(static_cast<Uint32>(50 << attempt));
    }
}

void video_quit() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

std::string last_video_error() { return SDL_GetError(); }

std::string video_driver()
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

Handle create(const CreateParams& params)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_SetError("the video services are not started");
        return nullptr;
    }
    Uint32 flags = params.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int x = params.x;
    int y = params.y;
    int width = params.width > 0 ? params.width : 1;
    int height = params.height > 0 ? params.height : 1;
    if (params.full_screen) {
        // The desktop's own mode: no mode switch; the display scales the picture.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = 0;
        y = 0;
        // The window is made as large as the desktop: full screen is the window manager's doing,
        // and without one (an X server on its own) the window keeps the size it was made with
        // while SDL takes it for the desktop's, so the picture was cut off and clicks missed.
        SDL_Rect desktop{};
        if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            x = desktop.x;
            y = desktop.y;
            width = desktop.w;
            height = desktop.h;
        }
    }
    SDL_Window* sdl = nullptr;
    if (params.for_device)
        sdl = SDL_CreateWindow(params.title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    // Without OpenGL (a driver that has none, a library that does not load) the window is made as it
    // can be; the device's renderer then remakes it or falls back to software.
    if (sdl == nullptr)
        sdl = SDL_CreateWindow(params.title.c_str(), x, y, width, height, flags);
    if (sdl == nullptr)
        return nullptr;
    auto* w = new detail::Window;
    w->sdl = sdl;
    w->shown = params.visible;
    SDL_SetWindowData(sdl, detail::kDataName, w);
    detail::add_live(w);
    return w;
}

Handle create_invisible()
{
    auto* w = new detail::Window;
    detail::add_live(w);
    return w;
}

void destroy(Handle window)
{
    detail::Window* w = get(window);
    if (w == nullptr)
        return;
    detail::remove_live(w);
    events::forget_window(w);
    if (w->sdl != nullptr) {
        SDL_SetWindowData(w->sdl, detail::kDataName, nullptr);
        SDL_DestroyWindow(w->sdl);
    }
    delete w;
}

bool made_for_device(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    return sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL) != 0;
}

int times_hidden(Handle window)
{
    detail::Window* w = get(window);
    return w != nullptr ? w->hidden : 0;
}

bool is_invisible(Handle window)
{
    detail::Window* w = get(window);
    return w != nullptr && w->sdl == nullptr;
}

void set_user_data(Handle window, void* data)
{
    if (detail::Window* w = get(window))
        w->user = data;
}

void* user_data(Handle window)
{
    detail::Window* w = get(window);
    return w != nullptr ? w->user : nullptr;
}

void set_title(Handle window, const std::string& title_utf8)
{
    if (SDL_Window* sdl = detail::sdl_of(window))
        SDL_SetWindowTitle(sdl, title_utf8.c_str());
}

bool set_icon(Handle window, const std::uint32_t* argb, int width, int height)
{
    SDL_Window* sdl = detail::sdl_of(window);
    if (sdl == nullptr || argb == nullptr || width <= 0 || height <= 0)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return false;
    SDL_SetWindowIcon(sdl, surface);
    SDL_FreeSurface(surface);
    return true;
}

std::string title(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    return sdl != nullptr ? SDL_GetWindowTitle(sdl) : "";
}

void show(Handle window)
{
    detail::Window* w = get(window);
    if (w == nullptr || w->sdl == nullptr)
        return;
    SDL_ShowWindow(w->sdl);
    w->shown = true;
}

void hide(Handle window)
{
    detail::Window* w = get(window);
    if (w == nullptr || w->sdl == nullptr)
        return;
    SDL_HideWindow(w->sdl);
    w->shown = false;
}

bool is_shown(Handle window)
{
    detail::Window* w = get(window);
    if (w == nullptr || w->sdl == nullptr)
        return false;
    return (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) != 0;
}

void raise(Handle window)
{
    if (SDL_Window* sdl = detail::sdl_of(window))
        SDL_RaiseWindow(sdl);
}

void minimize(Handle window)
{
    if (SDL_Window* sdl = detail::sdl_of(window))
        SDL_MinimizeWindow(sdl);
}

void restore(Handle window)
{
    if (SDL_Window* sdl = detail::sdl_of(window))
        SDL_RestoreWindow(sdl);
}

bool is_minimized(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    return sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void move(Handle window, int x, int y)
{
    if (SDL_Window* sdl = detail::sdl_of(window))
        SDL_SetWindowPosition(sdl, x, y);
}

bool position(Handle window, int& x, int& y)
{
    SDL_Window* sdl = detail::sdl_of(window);
    if (sdl == nullptr)
        return false;
    SDL_GetWindowPosition(sdl, &x, &y);
    return true;
}

bool client_size(Handle window, int& width, int& height)
{
    SDL_Window* sdl = detail::sdl_of(window);
    if (sdl == nullptr)
        return false;
    SDL_GetWindowSize(sdl, &width, &height);
    return true;
}

void set_client_size(Handle window, int width, int height)
{
    if (SDL_Window* sdl = detail::sdl_of(window))
        SDL_SetWindowSize(sdl, width > 0 ? width : 1, height > 0 ? height : 1);
}

Bounds frame_size(Handle window)
{
    Bounds b;
    if (SDL_Window* sdl = detail::sdl_of(window)) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) == 0)
            b = Bounds{left, top, right, bottom};
    }
    return b;
}

bool has_input_focus(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    return sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool work_area(Bounds& area)
{
    area = Bounds{};
    SDL_Rect r;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayUsableBounds(0, &r) != 0)
        return false;
    area = Bounds{r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

bool desktop_size(int& width, int& height)
{
    width = height = 0;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

int desktop_depth()
{
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return SDL_BITSPERPIXEL(mode.format);
}

bool pointer_position(Handle window, int& x, int& y)
{
    x = y = 0;
    SDL_Window* sdl = detail::sdl_of(window);
    if (sdl == nullptr)
        return false;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(sdl, &wx, &wy);
    if (SDL_GetMouseFocus() == sdl) {
        SDL_GetMouseState(&x, &y);
    } else {
        x = gx - wx;
        y = gy - wy;
    }
    return true;
}

bool pointer_over(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    return sdl != nullptr && SDL_GetMouseFocus() == sdl;
}

void capture_pointer(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void clear(Handle window)
{
    SDL_Window* sdl = detail::sdl_of(window);
    if (sdl == nullptr)
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (surface == nullptr)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(sdl);
}

} // namespace platform::window
