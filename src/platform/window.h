// Top-level windows of the host system (SDL2 underneath).
//
// A window is an opaque handle. Besides real windows there are invisible
// ones: they have no system window at all and only carry their user data,
// so that code written for a hidden helper window works unchanged.
//
// Input and state changes of the windows arrive as messages through
// platform/events.h. Under SDL's dummy video driver (SDL_VIDEODRIVER=dummy)
// everything here works without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::window {

namespace detail {
struct Window;
}
// A window; null names none.
using Handle = detail::Window*;

struct Bounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Starts the system's video and event services (counted: every successful call
// needs its video_quit). False, with the reason in last_video_error(), when they
// cannot be started.
// A display that refuses the connection is tried again, video_start_attempts times in all,
// waiting 0.1 s, 0.2 s, 0.4 s ... between the tries (about 3 s in all). With no driver named, a
// start that SDL carried on to a driver that shows nothing counts as refused, so that a game never
// runs unseen.
bool video_init();
inline constexpr int video_start_attempts = 6;
// Whether SDL's video driver `name` shows nothing: "offscreen", "dummy", "evdev" (any case).
bool driver_shows_nothing(const std::string& name);
// Whether video services started on `driver` show what the game draws: a driver that shows
// nothing only when a driver was asked for by name (`asked`, the value of SDL_VIDEODRIVER; empty
// when none). video_init treats a start on a driver refused here as a refused display.
bool video_driver_accepted(const std::string& driver, const std::string& asked);
// Replaces the start of the services by `start` (tests); an empty function restores it.
void set_video_start(std::function<bool()> start);
void video_quit();
std::string last_video_error();
// The name of the video driver in use ("x11", "wayland", "dummy"); empty when
// the video services are not started.
std::string video_driver();

struct CreateParams {
    std::string title; // UTF-8
    int x = 0;         // outer position (ignored for full screen)
    int y = 0;
    int width = 0; // client size
    int height = 0;
    bool full_screen = false; // covering the desktop in its own mode (no mode switch)
    bool visible = false;     // shown at once (otherwise show() later)
    // Made for the device's renderer (OpenGL where the system has one; platform/display.h and
    // platform/render_device.h): such a renderer opened on the window later keeps its system window.
    // A window made without it is destroyed and made again by SDL when that renderer opens (under
    // X11 a new X window, unmapped in between), so a window that will ever present through the
    // device asks for this. It loads the OpenGL library as the window is made; where that cannot be
    // had the window is made without it.
    bool for_device = false;
};

// Creates a real window (the video services must have been started). Null on
// failure (see last_video_error()).
Handle create(const CreateParams& params);
// Creates an invisible window: no system window, only a handle with user data.
Handle create_invisible();
// The system's own id of the window: the X window under X11 (SDL_GetWindowWMInfo); 0 for an
// invisible window, a null one, or a video driver that has no such id (the dummy driver).
std::uint64_t system_id(Handle window);
// Whether the window was made for the device's renderer (see CreateParams::for_device) and got it.
bool made_for_device(Handle window);
// How often the system window was hidden (unmapped) since it was made, as far as its events have
// been pumped (platform/events.h): by hide(), or by SDL when it made the system window again.
int times_hidden(Handle window);
// Destroys either kind; its posted messages and timers are dropped. Null is ignored.
void destroy(Handle window);
bool is_invisible(Handle window);

void set_user_data(Handle window, void* data);
void* user_data(Handle window);

void set_title(Handle window, const std::string& title_utf8);
std::string title(Handle window);
// Gives the window the icon of `width` x `height` pixels in 0xAARRGGBB, row by row, without
// re-creating the window (the pixels are copied). False for an invisible window, a null or empty
// picture, or when the system refuses it.
bool set_icon(Handle window, const std::uint32_t* argb, int width, int height);
void show(Handle window);
void hide(Handle window);
bool is_shown(Handle window);
// Brings the window to the front and gives it the input focus.
void raise(Handle window);
void minimize(Handle window);
void restore(Handle window);
bool is_minimized(Handle window);
// Outer position of the window.
void move(Handle window, int x, int y);
bool position(Handle window, int& x, int& y);
bool client_size(Handle window, int& width, int& height);
void set_client_size(Handle window, int width, int height);
// Sizes of the window frame (left, top, right, bottom thickness); all 0 when
// the system does not tell (before the window is shown, or without a frame).
Bounds frame_size(Handle window);
bool has_input_focus(Handle window);

// The usable area of the first display (without panels and task bars), and the
// whole desktop size. False (and zeros) when there is no display information.
bool work_area(Bounds& area);
bool desktop_size(int& width, int& height);
// The desktop's colour depth in bits; 0 when unknown.
int desktop_depth();

// The pointer position relative to the window's client area, and whether the
// pointer is over that client area (the window has the pointer's focus).
bool pointer_position(Handle window, int& x, int& y);
bool pointer_over(Handle window);
// Keeps pointer events coming to the window while a button is held outside it.
void capture_pointer(bool on);

// Fills the client area with black and shows it (what the window shows while
// nothing draws into it).
void clear(Handle window);

} // namespace platform::window
