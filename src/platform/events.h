// Window messages: the system's events translated into the message numbering
// the framework's window procedure handles (the Windows numbering of
// messages, virtual keys, button masks and size codes).
//
// Translation:
// - pointer positions are client coordinates packed as signed 16-bit x (low
//   word) and y (high word) of lParam; wParam of pointer messages holds the
//   button and modifier mask (mk_*);
// - a press with an even click count is a double click (WM_xBUTTONDBLCLK), as
//   the system counts clicks;
// - a wheel turn gives WM_MOUSEWHEEL with the notches x 120 (positive away from
//   the user) in the high word of wParam;
// - keys give WM_KEYDOWN / WM_KEYUP, or WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is
//   held and for F10, with the virtual-key code in wParam; text typed gives
//   WM_CHAR per character (Backspace, Tab, Enter and Escape give theirs too, and
//   Alt with a letter or digit gives WM_SYSCHAR instead);
// - a close request (the close button, the window manager, the end of the
//   session) gives WM_CLOSE; focus changes give WM_ACTIVATEAPP (1 gained, 0
//   lost); minimising, maximising and restoring give WM_SIZE; moving gives
//   WM_MOVE; a window that must be drawn again gives WM_PAINT.
// - a pointer that rests gives WM_MOUSEHOVER (wParam the button and modifier
//   mask, lParam its position): once it has stayed for kHoverTimeMs inside the
//   kHoverSize x kHoverSize square centred where it came to rest. The tracking
//   is armed again at each delivery, so a pointer resting on gives one more
//   every kHoverTimeMs; a move out of the square starts a new rest. The pointer
//   leaving the window gives WM_MOUSELEAVE and stops the tracking until it moves
//   in the window again. A hover falling due wakes a wait for anything, as a
//   timer does; a wait for input leaves it to the pump after the wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace platform::events {

// ---- Message numbers ----
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYOPEN = 0x0013;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SYSCOLORCHANGE = 0x0015;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_MOUSEHOVER = 0x02A1;
inline constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
// First number handed out by register_message.
inline constexpr std::uint32_t WM_REGISTERED_FIRST = 0xC000;

// WM_SIZE wParam
inline constexpr std::uint32_t SIZE_RESTORED = 0;
inline constexpr std::uint32_t SIZE_MINIMIZED = 1;
inline constexpr std::uint32_t SIZE_MAXIMIZED = 2;
// WM_SYSCOMMAND wParam
inline constexpr std::uint32_t SC_NEXTWINDOW = 0xF040;
inline constexpr std::uint32_t SC_PREVWINDOW = 0xF050;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr std::uint32_t SC_MONITORPOWER = 0xF170;
// Button and modifier mask of pointer messages
inline constexpr std::uint32_t MK_LBUTTON = 0x01;
inline constexpr std::uint32_t MK_RBUTTON = 0x02;
inline constexpr std::uint32_t MK_SHIFT = 0x04;
inline constexpr std::uint32_t MK_CONTROL = 0x08;
inline constexpr std::uint32_t MK_MBUTTON = 0x10;
inline constexpr int WHEEL_DELTA = 120;
// Hover tracking: the rest time and the side of the square the pointer may
// wander in meanwhile.
inline constexpr std::uint32_t kHoverTimeMs = 400;
inline constexpr int kHoverSize = 4;

// ---- Virtual-key codes (letters and digits are their upper-case ASCII codes) ----
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12; // Alt
inline constexpr std::uint32_t VK_PAUSE = 0x13;
inline constexpr std::uint32_t VK_CAPITAL = 0x14;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_SNAPSHOT = 0x2C;
inline constexpr std::uint32_t VK_INSERT = 0x2D;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_LWIN = 0x5B;
inline constexpr std::uint32_t VK_RWIN = 0x5C;
inline constexpr std::uint32_t VK_APPS = 0x5D;
inline constexpr std::uint32_t VK_NUMPAD0 = 0x60;
inline constexpr std::uint32_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint32_t VK_ADD = 0x6B;
inline constexpr std::uint32_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint32_t VK_DECIMAL = 0x6E;
inline constexpr std::uint32_t VK_DIVIDE = 0x6F;
inline constexpr std::uint32_t VK_F1 = 0x70; // F1..F24 = 0x70..0x87
inline constexpr std::uint32_t VK_F2 = 0x71;
inline constexpr std::uint32_t VK_F3 = 0x72;
inline constexpr std::uint32_t VK_F4 = 0x73;
inline constexpr std::uint32_t VK_F8 = 0x77;
inline constexpr std::uint32_t VK_F10 = 0x79;
inline constexpr std::uint32_t VK_F11 = 0x7A;
inline constexpr std::uint32_t VK_NUMLOCK = 0x90;
inline constexpr std::uint32_t VK_SCROLL = 0x91;
inline constexpr std::uint32_t VK_OEM_1 = 0xBA;    // ;:
inline constexpr std::uint32_t VK_OEM_PLUS = 0xBB; // =+
inline constexpr std::uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr std::uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr std::uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr std::uint32_t VK_OEM_2 = 0xBF; // /?
inline constexpr std::uint32_t VK_OEM_3 = 0xC0; // `~
inline constexpr std::uint32_t VK_OEM_4 = 0xDB; // [{
inline constexpr std::uint32_t VK_OEM_5 = 0xDC; // backslash
inline constexpr std::uint32_t VK_OEM_6 = 0xDD; // ]}
inline constexpr std::uint32_t VK_OEM_7 = 0xDE; // '"

// Packs client coordinates into lParam (signed 16 bits each) and back.
constexpr std::int32_t make_point_lparam(int x, int y)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) & 0xFFFFu) |
                                     ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int point_x(std::int32_t lparam) { return static_cast<std::int16_t>(lparam & 0xFFFF); }
constexpr int point_y(std::int32_t lparam)
{
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(lparam) >> 16) & 0xFFFF);
}

struct Message {
    window::Handle window = nullptr;
    std::uint32_t message = 0;
    std::uint32_t wparam = 0;
    std::int32_t lparam = 0;
};

using Sink = std::function<void(const Message&)>;

// Delivers every waiting message to `sink`, in order: first the posted ones,
// then the system's events translated, then one WM_TIMER for each due timer.
// Stops early once `stop` (when given) becomes true. Returns the number of
// messages delivered. Events of windows that no longer exist are dropped.
int pump(const Sink& sink, const std::atomic<bool>* stop = nullptr);

// What ends a wait before its time-out.
enum class WaitFor {
    anything, // a system event, a posted message or a timer falling due
    input,    // a system event or a posted message; a timer falling due meanwhile
              // waits for the pump after the wait
};
// Blocks until what `what` names arrives or `timeout_ms` passed; true when
// something is waiting. The thread sleeps in the system meanwhile, also under
// video drivers that can only be polled: events pushed from any thread, posted
// messages and new timers wake it.
bool wait(std::uint32_t timeout_ms, WaitFor what = WaitFor::anything);

// Queues a message for the window; it is delivered by the next pump.
void post(window::Handle window, std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);

// A number of its own for a named message, the same for the same name during
// the whole process, counting up from WM_REGISTERED_FIRST.
std::uint32_t register_message(std::string_view name);

// A timer that makes pump deliver WM_TIMER (wParam = id) to the window once
// every `period_ms` (at most one waiting at a time; missed periods are not
// made up). Setting an existing id again restarts it with the new period.
void set_timer(window::Handle window, std::uint32_t id, std::uint32_t period_ms);
void kill_timer(window::Handle window, std::uint32_t id);
// Drops the window's posted messages and timers (destroy() does this).
void forget_window(window::Handle window);

// The millisecond clock of hover tracking; null puts back the system's
// (clock::tick_count). Tests put their own to step time by hand.
using TickSource = std::uint32_t (*)();
void set_hover_clock(TickSource source);

// ---- Synthetic input ----
// Puts events into the system's event queue, as the system itself would, so
// that they go through the same translation. For scripted runs and tests.
enum class Button { left, right, middle };
void push_pointer_motion(window::Handle window, int x, int y);
void push_button(window::Handle window, Button button, bool down, int clicks, int x, int y);
void push_wheel(window::Handle window, int notches);
// A key by its virtual-key code; `alt`, `control` and `shift` give the modifier
// state that comes with it.
void push_key(window::Handle window, std::uint32_t vk, bool down, bool alt = false, bool control = false,
              bool shift = false);
void push_text(window::Handle window, std::string_view utf8);
enum class WindowChange {
    close,
    focus_gained,
    focus_lost,
    minimized,
    maximized,
    restored,
    exposed,
    moved,
    pointer_left,
};
void push_window_change(window::Handle window, WindowChange change, int x = 0, int y = 0);
// The end of the session (every window is asked to close).
void push_quit();

} // namespace platform::events
