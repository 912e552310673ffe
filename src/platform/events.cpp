/*
 * Turns SDL events into Windows-style window messages (WM_* codes, virtual keys, packed wparam and
 * lparam) and merges them with posted messages, per-window timers and pointer-hover detection, all
 * kept in one process-wide State. pump delivers in three passes: posted messages, then SDL's queue
 * through translate, then due hovers and timers; each message reaches the sink only while its
 * window is alive. wait blocks until one of these could be ready, either inside the video driver's
 * own wait or on a condition variable woken by post, set_timer and an SDL event watch. The push_*
 * functions build SDL events that come back through the same translation on the next pump.
 */
#include "platform/events.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/clock.h"
#include "platform/window_internal.h"

namespace platform::events {

namespace {

using window::detail::Window;

// A repeating timer. due is the tick at which it next fires and moves on by period each time pump
// takes it; it is compared by signed difference so that a 32-bit wrap does no harm.
struct Timer {
    std::uint32_t period = 0;
    std::uint32_t due = 0;
};

// A pointer resting in a window, for WM_MOUSEHOVER.
struct HoverTrack {
    int x = 0, y = 0;           // where the pointer is
    int rest_x = 0, rest_y = 0; // centre of the square it may wander in
    std::uint32_t since = 0;    // when the rest began (hover clock)
};

// Shared by every thread. The mutex guards posted, timers, registered and hover; the button and
// modifier fields are written by translate without holding it.
struct State {
    std::mutex mutex;
    // Wakes a waiting thread: a posted message, a new timer, an event pushed.
    std::condition_variable wake;
    // An event reached SDL's queue since the last pump.
    bool event_pushed = false;
    std::vector<Message> posted;
    // Keyed by window and timer id, so setting the same pair again replaces the timer instead of
    // adding a second one.
    std::map<std::pair<window::Handle, std::uint32_t>, Timer> timers;
    // std::less<> lets find take a string_view without first building a std::string.
    std::map<std::string, std::uint32_t, std::less<>> registered;
    // Windows with the pointer in them; a window leaves the map when the
    // pointer leaves it.
    std::map<window::Handle, HoverTrack> hover;
    // Null means hovers are timed by clock::tick_count; atomic because set_hover_clock may store
    // it while hover_now reads it outside the mutex.
    std::atomic<TickSource> hover_clock{nullptr};
    // What the translation has seen of buttons and modifiers.
    std::uint32_t buttons = 0; // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON
    bool left_alt = false;
    bool right_alt = false;
    bool control = false;
    bool shift = false;
};

// A function-local static, built once on first use, so every caller on every thread gets the same
// State.
State& state()
{
    static State s;
    return s;
}

// Scan codes of the keys whose virtual-key code is not a letter or a digit.
struct KeyPair {
    SDL_Scancode scancode;
    std::uint32_t vk;
};
// Searched linearly in both directions by to_vk and from_vk. Where two scan codes share a virtual
// key (Return and keypad Enter, left and right Shift), from_vk returns the first one listed.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

// The virtual-key code of a key; 0 for keys without one.
std::uint32_t to_vk(const SDL_Keysym& key)
{
    // Letters and digits follow the layout where it gives Latin ones, like the
    // system's own mapping; other layouts fall back to the key's position.
    if (key.sym >= 'a' && key.sym <= 'z')
        return static_cast<std::uint32_t>(key.sym - 'a' + 'A');
    if (key.sym >= '0' && key.sym <= '9')
        return static_cast<std::uint32_t>(key.sym);
    // From here on the layout gave no Latin letter or digit, so the key's position decides: the
    // key in the A position gives 'A', whatever it types.
    const SDL_Scancode sc = key.scancode;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + static_cast<std::uint32_t>(sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + static_cast<std::uint32_t>(sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0)
        return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return VK_F1 + static_cast<std::uint32_t>(sc - SDL_SCANCODE_F1);
    // F13 to F24 continue 12 codes past VK_F1, so F15 gives VK_F1 + 14.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + static_cast<std::uint32_t>(sc - SDL_SCANCODE_F13);
    for (const KeyPair& k : kKeys)
        if (k.scancode == sc)
            return k.vk;
    return 0;
}

// The inverse of to_vk, by key position only. A code with no scan code gives SDL_SCANCODE_UNKNOWN,
// which push_key treats as nothing to send.
SDL_Scancode from_vk(std::uint32_t vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + static_cast<int>(vk - 'A'));
    if (vk >= '1' && vk <= '9')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + static_cast<int>(vk - '1'));
    // SDL numbers the scan codes 1 to 9 and then 0, so 0 cannot be reached by an offset from
    // SDL_SCANCODE_1.
    if (vk == '0')
        return SDL_SCANCODE_0;
    if (vk >= VK_F1 && vk < VK_F1 + 12)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + static_cast<int>(vk - VK_F1));
    if (vk >= VK_F1 + 12 && vk < VK_F1 + 24)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + static_cast<int>(vk - VK_F1 - 12));
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// The US-layout keycode of a scan code (what the keyboard gives without a layout).
SDL_Keycode us_keycode(SDL_Scancode sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'a' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0)
        return '0';
    // Other keys get SDL_SCANCODE_TO_KEYCODE's masked value, which lies outside the letter and
    // digit ranges that to_vk tests first, so to_vk falls back to the scan code.
    return SDL_SCANCODE_TO_KEYCODE(sc);
}

// The time hovers are measured on: the clock given to set_hover_clock, or clock::tick_count when
// none was given.
std::uint32_t hover_now(const State& s)
{
    const TickSource source = s.hover_clock.load();
    return source != nullptr ? source() : clock::tick_count();
}

// The pointer moved to (x, y) in the window: a move out of the rest square
// starts a new rest there.
void note_pointer(State& s, window::Handle w, int x, int y)
{
    const std::uint32_t now = hover_now(s);
    std::lock_guard<std::mutex> hold(s.mutex);
    auto [it, added] = s.hover.try_emplace(w);
    HoverTrack& t = it->second;
    t.x = x;
    t.y = y;
    const int half = kHoverSize / 2;
    // A new entry, or a move more than half of kHoverSize from the rest centre on either axis,
    // restarts the rest; smaller moves keep since. For example, with a kHoverSize of 4, a move of
    // 2 pixels keeps the rest and a move of 3 restarts it.
    if (added || std::abs(x - t.rest_x) > half || std::abs(y - t.rest_y) > half) {
        t.rest_x = x;
        t.rest_y = y;
        t.since = now;
    }
}

void note_pointer_left(State& s, window::Handle w)
{
    std::lock_guard<std::mutex> hold(s.mutex);
    s.hover.erase(w);
}

// Null when from_id finds no window for the id; translate then drops the event.
window::Handle handle_of(Uint32 window_id)
{
    Window* w = window::detail::from_id(window_id);
    return w;
}

// The key-state wparam of pointer messages: the held buttons plus Shift and Control. Alt has no
// bit here.
std::uint32_t pointer_mask(const State& s)
{
    return s.buttons | (s.shift ? MK_SHIFT : 0u) | (s.control ? MK_CONTROL : 0u);
}

// A modifier key's own press or release sets its flag directly. Any other key resets all four
// flags from the modifier mask that the event carries.
void track_modifiers(State& s, const SDL_Keysym& key, bool down)
{
    switch (key.scancode) {
    case SDL_SCANCODE_LALT: s.left_alt = down; return;
    case SDL_SCANCODE_RALT: s.right_alt = down; return;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: s.control = down; return;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: s.shift = down; return;
    default: break;
    }
    // Other keys carry the modifier state of their moment.
    s.left_alt = (key.mod & KMOD_LALT) != 0;
    s.right_alt = (key.mod & KMOD_RALT) != 0;
    s.control = (key.mod & KMOD_CTRL) != 0;
    s.shift = (key.mod & KMOD_SHIFT) != 0;
}

// The character a key press makes besides the typed text: the control
// characters of Backspace, Tab, Enter and Escape, Control with a letter, and,
// with Alt, the letter or digit itself (a system character). 0 for none.
std::uint32_t key_character(const State& s, std::uint32_t vk)
{
    switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: break;
    }
    if (s.left_alt && !s.control) {
        if (vk >= 'A' && vk <= 'Z')
            return s.shift ? vk : vk - 'A' + 'a';
        if (vk >= '0' && vk <= '9')
            return vk;
        return 0;
    }
    if (s.control && !s.left_alt && !s.right_alt && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    return 0;
}

// Turns one SDL event into zero or more calls of emit(window, message, wparam, lparam), updating
// the button and modifier state as it goes. A null window asks the caller to send the message to
// every real window.
template <typename Emit>
void translate(State& s, const SDL_Event& e, Emit&& emit)
{
    switch (e.type) {
    case SDL_QUIT: {
        // The end of the session: every real window is asked to close.
        // (Collected by the caller: see pump.)
        emit(nullptr, WM_CLOSE, 0, 0);
        break;
    }
    case SDL_WINDOWEVENT: {
        window::Handle w = handle_of(e.window.windowID);
        if (w == nullptr)
            break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: emit(w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: emit(w, WM_ACTIVATEAPP, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: emit(w, WM_ACTIVATEAPP, 0, 0); break;
        // Hiding sends no message; it only counts up the window's hidden field.
        case SDL_WINDOWEVENT_HIDDEN: ++w->hidden; break;
        case SDL_WINDOWEVENT_MINIMIZED: emit(w, WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_MAXIMIZED: {
            int cw = 0, ch = 0;
            window::client_size(w, cw, ch);
            emit(w, WM_SIZE, SIZE_MAXIMIZED, make_point_lparam(cw, ch));
            break;
        }
        case SDL_WINDOWEVENT_RESTORED: {
            int cw = 0, ch = 0;
            window::client_size(w, cw, ch);
            emit(w, WM_SIZE, SIZE_RESTORED, make_point_lparam(cw, ch));
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // Any change of the client size, as the system made it (a full-screen switch, a window
            // manager's choice, the user's drag); a minimised window reports its minimising only.
            SDL_Window* sdl = SDL_GetWindowFromID(e.window.windowID);
            if (sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0)
                break;
            emit(w, WM_SIZE, SIZE_RESTORED, make_point_lparam(e.window.data1, e.window.data2));
            break;
        }
        case SDL_WINDOWEVENT_MOVED: emit(w, WM_MOVE, 0, make_point_lparam(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_EXPOSED: emit(w, WM_PAINT, 0, 0); break;
        case SDL_WINDOWEVENT_LEAVE:
            note_pointer_left(s, w);
            emit(w, WM_MOUSELEAVE, 0, 0);
            break;
        default: break;
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        window::Handle w = handle_of(e.motion.windowID);
        // Mouse events that SDL makes from touch input are dropped.
        if (w == nullptr || e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        note_pointer(s, w, e.motion.x, e.motion.y);
        emit(w, WM_MOUSEMOVE, pointer_mask(s), make_point_lparam(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        window::Handle w = handle_of(e.button.windowID);
        if (w == nullptr || e.button.which == SDL_TOUCH_MOUSEID)
            break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL counts clicks in a row, so a count of 2 or 4 gives a double-click message and a
        // count of 3 gives a plain down.
        const bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        std::uint32_t msg = 0, bit = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            msg = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            bit = MK_LBUTTON;
            break;
        case SDL_BUTTON_RIGHT:
            msg = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            bit = MK_RBUTTON;
            break;
        case SDL_BUTTON_MIDDLE:
            msg = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
            bit = MK_MBUTTON;
            break;
        // Any other button (a side button, say) returns with no message and leaves the held-button
        // mask as it was.
        default: return;
        }
        // The mask is updated before emit, so a down message already reports its own button as
        // held and an up message no longer does.
        if (down)
            s.buttons |= bit;
        else
            s.buttons &= ~bit;
        emit(w, msg, pointer_mask(s), make_point_lparam(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        window::Handle w = handle_of(e.wheel.windowID);
        if (w == nullptr || e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        // preciseY is used when set, so half a notch gives 60 with a WHEEL_DELTA of 120; otherwise
        // whole notches are multiplied by WHEEL_DELTA. SDL reports flipped wheels with inverted
        // values, and negating them gives back the physical direction.
        int delta =
            e.wheel.preciseY != 0.0f ? static_cast<int>(e.wheel.preciseY * WHEEL_DELTA) : e.wheel.y * WHEEL_DELTA;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            delta = -delta;
        if (delta == 0)
            break;
        // The delta goes into the high 16 bits of wparam as a signed value. For example, -120
        // becomes 0xFF88 there, with the pointer mask in the low bits.
        delta = std::clamp(delta, -32768, 32767);
        int x = 0, y = 0;
        // The position comes from window::pointer_position, not from the wheel event.
        window::pointer_position(w, x, y);
        const std::uint32_t wparam =
            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) | pointer_mask(s);
        emit(w, WM_MOUSEWHEEL, wparam, make_point_lparam(x, y));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        window::Handle w = handle_of(e.key.windowID);
        const bool down = e.type == SDL_KEYDOWN;
        // Modifiers are tracked before the window check, so releasing a modifier over no known
        // window still clears its flag.
        track_modifiers(s, e.key.keysym, down);
        if (w == nullptr)
            break;
        const std::uint32_t vk = to_vk(e.key.keysym);
        if (vk == 0)
            break;
        // The Alt bit (bit 29) is set while either Alt key is held, and also for the Alt key's own
        // press.
        const bool alt = s.left_alt || s.right_alt || vk == VK_MENU;
        // The right Alt is AltGr on many layouts: it types characters rather
        // than making system keys.
        const bool sys = ((s.left_alt || e.key.keysym.scancode == SDL_SCANCODE_LALT) && !s.control) || vk == VK_F10;
        // The lparam uses the Windows key layout: a repeat count of 1, the scan code's low byte in
        // bits 16-23, Alt in bit 29, the previous key state in bit 30 (set for repeats and
        // releases) and release in bit 31. For example, a repeating A (scan code 4) gives
        // 0x40040001.
        std::uint32_t lparam = 1u | ((static_cast<std::uint32_t>(e.key.keysym.scancode) & 0xFFu) << 16);
        if (alt)
            lparam |= 1u << 29;
        if (!down || e.key.repeat)
            lparam |= 1u << 30;
        if (!down)
            lparam |= 1u << 31;
        const std::uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        emit(w, msg, vk, static_cast<std::int32_t>(lparam));
        if (down) {
            // A press may follow its key message with a character message carrying the same
            // lparam. It is WM_SYSCHAR under left Alt without Control, which is the case where
            // key_character returns letters and digits.
            const std::uint32_t ch = key_character(s, vk);
            if (ch != 0)
                emit(w, s.left_alt && !s.control ? WM_SYSCHAR : WM_CHAR, ch, static_cast<std::int32_t>(lparam));
        }
        break;
    }
    case SDL_TEXTINPUT: {
        window::Handle w = handle_of(e.text.windowID);
        // With Alt or Control the key press made its own character.
        if (w == nullptr || s.left_alt || s.control)
            break;
        const char* p = e.text.text;
        const char* end = p + SDL_strlen(p);
        // Decodes UTF-8 by hand. A lead byte gives the payload bits and the number of continuation
        // bytes, and a stray byte is skipped on its own. For example, 0xC3 0xA9 gives (0x03 << 6)
        // | 0x29 = 0xE9.
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            std::uint32_t cp = 0;
            int extra = 0;
            if (c < 0x80) {
                cp = c;
                extra = 0;
            } else if ((c & 0xE0) == 0xC0) {
                cp = c & 0x1F;
                extra = 1;
            } else if ((c & 0xF0) == 0xE0) {
                cp = c & 0x0F;
                extra = 2;
            } else if ((c & 0xF8) == 0xF0) {
                cp = c & 0x07;
                extra = 3;
            } else {
                ++p;
                continue;
            }
            ++p;
            bool ok = true;
            for (int i = 0; i < extra; ++i, ++p) {
                // A broken or cut-off sequence drops the character. On a break, p stays on the
                // offending byte, so that byte is read again as a lead byte.
                if (p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (static_cast<unsigned char>(*p) & 0x3F);
            }
            // Control characters and DEL are not sent here; key_character makes the ones a key
            // press should give. An lparam of 1 means a repeat count of one.
            if (ok && cp >= 0x20 && cp != 0x7F)
                emit(w, WM_CHAR, cp, 1);
        }
        break;
    }
    default: break;
    }
}

} // namespace

// Delivers everything ready to the sink and returns how many messages were delivered. When *stop
// is set, it ends between messages: posted messages not yet delivered go back to the front of the
// queue, unpolled SDL events stay in SDL's queue, and hovers and timers already taken wait for
// their next due time.
int pump(const Sink& sink, const std::atomic<bool>* stop)
{
    State& s = state();
    int count = 0;
    auto stopped = [&] { return stop != nullptr && stop->load(); };

    // Posted messages, in order; messages posted meanwhile wait for the next pump.
    std::vector<Message> posted;
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        posted.swap(s.posted);
        s.event_pushed = false; // the queue is read below
    }
    for (std::size_t i = 0; i < posted.size(); ++i) {
        if (stopped()) {
            std::lock_guard<std::mutex> hold(s.mutex);
            s.posted.insert(s.posted.begin(), posted.begin() + static_cast<std::ptrdiff_t>(i), posted.end());
            return count;
        }
        // A message for a window that died after it was posted is dropped and not counted.
        if (!window::detail::alive(posted[i].window))
            continue;
        sink(posted[i]);
        ++count;
    }

    // When SDL's event system is not started, only posted messages, hovers and timers are
    // delivered.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event e;
        while (!stopped() && SDL_PollEvent(&e) != 0) {
            translate(s, e, [&](window::Handle w, std::uint32_t msg, std::uint32_t wp, std::int32_t lp) {
                // A null window (SDL_QUIT) is fanned out: one message, counted once, for each real
                // window.
                if (w == nullptr) {
                    for (window::Handle each : window::detail::real_windows()) {
                        sink(Message{each, msg, wp, lp});
                        ++count;
                    }
                    return;
                }
                if (!window::detail::alive(w))
                    return;
                sink(Message{w, msg, wp, lp});
                ++count;
            });
        }
    }

    // Due hovers, then due timers, one message each. A hover arms its
    // tracking again as it is taken.
    const std::uint32_t now = clock::tick_count();
    const std::uint32_t hover_time = hover_now(s);
    std::vector<Message> due;
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        for (auto& [w, t] : s.hover) {
            // Unsigned subtraction keeps this right across a wrap of the hover clock.
            if (hover_time - t.since >= kHoverTimeMs) {
                due.push_back(Message{w, WM_MOUSEHOVER, pointer_mask(s), make_point_lparam(t.x, t.y)});
                t.rest_x = t.x;
                t.rest_y = t.y;
                t.since = hover_time;
            }
        }
        for (auto& [key, timer] : s.timers) {
            // The signed difference makes due times just past a 32-bit wrap still count: with due
            // 0xFFFFFFF0 and now 0x10, the difference is 0x20, which is at least 0.
            if (static_cast<std::int32_t>(now - timer.due) >= 0) {
                due.push_back(Message{key.first, WM_TIMER, key.second, 0});
                // The next due time counts from now, not from the old due time, so a late pump
                // gives one message rather than a burst of catch-up ones.
                timer.due = now + timer.period;
            }
        }
    }
    for (const Message& m : due) {
        if (stopped())
            break;
        if (!window::detail::alive(m.window))
            continue;
        sink(m);
        ++count;
    }
    return count;
}

namespace {

// Video drivers whose own wait sleeps until the window system has something to
// say; under the others SDL's wait polls its queue every millisecond.
bool driver_waits_itself()
{
    const char* name = SDL_GetCurrentVideoDriver();
    if (name == nullptr)
        return false;
    for (const char* each : {"x11", "wayland", "windows", "cocoa"})
        if (SDL_strcmp(name, each) == 0)
            return true;
    return false;
}

// Called by SDL for every event pushed, on the pushing thread (before the event
// is queued; a waiter that misses it by that margin wakes at its time-out).
// The marker SDL's own polling pushes and takes back is no event.
int SDLCALL note_event_pushed(void* data, SDL_Event* event)
{
    if (event->type == SDL_POLLSENTINEL)
        return 1;
    auto* s = static_cast<State*>(data);
    {
        std::lock_guard<std::mutex> hold(s->mutex);
        s->event_pushed = true;
    }
    s->wake.notify_all();
    return 1;
}

} // namespace

// Blocks until something pump would deliver is ready (true) or timeout_ms passes (false); timers
// and hovers count only for WaitFor::anything. Each round shortens the sleep to the nearest timer
// or hover, so a 1000 ms wait with a timer due in 30 ms sleeps 30 ms and then returns true.
bool wait(std::uint32_t timeout_ms, WaitFor what)
{
    State& s = state();
    const bool events = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    // Under a driver that waits itself, SDL_WaitEventTimeout sleeps on the window system, and the
    // event watch and event_pushed are not used. A message posted during that sleep is seen when
    // the sleep returns, at the latest after limit.
    const bool system_wait = events && driver_waits_itself();
    if (events && !system_wait) {
        // Registered again each time: quitting SDL's events forgets its watchers.
        SDL_DelEventWatch(note_event_pushed, &s);
        SDL_AddEventWatch(note_event_pushed, &s);
    }
    const std::uint32_t start = clock::tick_count();
    for (;;) {
        if (events && !system_wait && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return true;
        const std::uint32_t now = clock::tick_count();
        const std::uint32_t elapsed = now - start;
        // limit is what remains of timeout_ms, or 0 once it has passed; the readiness checks below
        // still run once before false is returned.
        std::uint32_t limit = elapsed < timeout_ms ? timeout_ms - elapsed : 0;
        std::unique_lock<std::mutex> hold(s.mutex);
        if (!s.posted.empty() || (s.event_pushed && !system_wait))
            return true;
        if (what == WaitFor::anything) {
            for (const auto& entry : s.timers) {
                const std::int32_t left = static_cast<std::int32_t>(entry.second.due - now);
                if (left <= 0)
                    return true;
                limit = std::min(limit, static_cast<std::uint32_t>(left));
            }
            const std::uint32_t hover_time = hover_now(s);
            for (const auto& entry : s.hover) {
                const std::uint32_t rested = hover_time - entry.second.since;
                if (rested >= kHoverTimeMs)
                    return true;
                limit = std::min(limit, kHoverTimeMs - rested);
            }
        }
        if (elapsed >= timeout_ms)
            return false;
        if (system_wait) {
            hold.unlock();
            // The limit is clamped into 1..0x7FFFFFFF because the argument is an int, so a limit
            // of 0 still waits 1 ms.
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<std::uint32_t>(limit, 1, 0x7FFFFFFF))) != 0)
                return true;
        } else {
            // Woken early by post, set_timer or note_event_pushed; a spurious wake just loops back
            // and checks again.
            s.wake.wait_for(hold, std::chrono::milliseconds(limit));
        }
    }
}

// Queues the message behind those already posted and wakes a waiter. The window is not checked
// here; pump drops the message if the window is gone by then.
void post(window::Handle window, std::uint32_t message, std::uint32_t wparam, std::int32_t lparam)
{
    State& s = state();
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        s.posted.push_back(Message{window, message, wparam, lparam});
    }
    s.wake.notify_all();
}

// The same name always gets the same number. New names are numbered from WM_REGISTERED_FIRST
// upward in order of first registration, so the second new name gets WM_REGISTERED_FIRST + 1.
std::uint32_t register_message(std::string_view name)
{
    State& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    auto it = s.registered.find(name);
    if (it != s.registered.end())
        return it->second;
    const auto number = WM_REGISTERED_FIRST + static_cast<std::uint32_t>(s.registered.size());
    s.registered.emplace(std::string(name), number);
    return number;
}

// Setting an existing window and id pair replaces that timer and restarts its count; a period of 0
// is taken as 1 ms.
void set_timer(window::Handle window, std::uint32_t id, std::uint32_t period_ms)
{
    State& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    const std::uint32_t period = std::max<std::uint32_t>(period_ms, 1);
    s.timers[{window, id}] = Timer{period, clock::tick_count() + period};
    s.wake.notify_all(); // a waiter's time-out may end sooner now
}

// A pair with no timer is ignored.
void kill_timer(window::Handle window, std::uint32_t id)
{
    State& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.timers.erase({window, id});
}

// Drops every posted message, timer and hover entry of the window, so no later pump delivers
// anything for it.
void forget_window(window::Handle window)
{
    State& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.posted.erase(
        std::remove_if(s.posted.begin(), s.posted.end(), [window](const Message& m) { return m.window == window; }),
        s.posted.end());
    for (auto it = s.timers.begin(); it != s.timers.end();) {
        if (it->first.first == window)
            it = s.timers.erase(it);
        else
            ++it;
    }
    s.hover.erase(window);
}

void set_hover_clock(TickSource source) { state().hover_clock.store(source); }

// ---- Synthetic input ----

namespace {

// Returns 0, which SDL gives to no window, for a dead window or one without an SDL window.
Uint32 id_of(window::Handle window)
{
    if (!window::detail::alive(window))
        return 0;
    auto* w = static_cast<Window*>(window);
    return w->sdl != nullptr ? SDL_GetWindowID(w->sdl) : 0;
}

// Does nothing when SDL's event system is not started.
void push(SDL_Event& e)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
        SDL_PushEvent(&e);
}

} // namespace

// which stays 0, so translate does not take the event for touch input.
void push_pointer_motion(window::Handle window, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id_of(window);
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void push_button(window::Handle window, Button button, bool down, int clicks, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id_of(window);
    e.button.button = button == Button::left    ? SDL_BUTTON_LEFT
                      : button == Button::right ? SDL_BUTTON_RIGHT
                                                : SDL_BUTTON_MIDDLE;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // clicks is clamped to SDL's 8-bit count; 2 makes translate send a double click.
    e.button.clicks = static_cast<Uint8>(std::clamp(clicks, 1, 255));
    e.button.x = x;
    e.button.y = y;
    push(e);
}

// Both the whole and the precise count are set; translate prefers preciseY, so one notch gives
// WHEEL_DELTA.
void push_wheel(window::Handle window, int notches)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id_of(window);
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
}

// Builds the event as a US layout would send it: the scan code from vk, the matching keycode, and
// modifiers given as left-hand keys. A vk without a scan code sends nothing, and no SDL_TEXTINPUT
// is made.
void push_key(window::Handle window, std::uint32_t vk, bool down, bool alt, bool control, bool shift)
{
    const SDL_Scancode sc = from_vk(vk);
    if (sc == SDL_SCANCODE_UNKNOWN)
        return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id_of(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = us_keycode(sc);
    Uint16 mod = 0;
    if (alt)
        mod |= KMOD_LALT;
    if (control)
        mod |= KMOD_LCTRL;
    if (shift)
        mod |= KMOD_LSHIFT;
    e.key.keysym.mod = mod;
    push(e);
}

void push_text(window::Handle window, std::string_view utf8)
{
    // One event per piece that fits the event's text buffer, never splitting a character.
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id_of(window);
        // At most the buffer size less one byte for the terminator. The cut moves back while the
        // next byte is a continuation byte, so a character that straddles the limit goes whole
        // into the next event.
        std::size_t n = std::min<std::size_t>(utf8.size() - pos, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (n > 0 && pos + n < utf8.size() && (static_cast<unsigned char>(utf8[pos + n]) & 0xC0) == 0x80)
            --n;
        // n reaches 0 only when a full buffer's worth of bytes are continuation bytes; the rest of
        // the text is then not sent.
        if (n == 0)
            break;
        SDL_memcpy(e.text.text, utf8.data() + pos, n);
        e.text.text[n] = '\0';
        pos += n;
        push(e);
    }
}

// Only moved carries coordinates; x and y are ignored for every other change.
void push_window_change(window::Handle window, WindowChange change, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id_of(window);
    switch (change) {
    case WindowChange::close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case WindowChange::focus_gained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowChange::focus_lost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowChange::minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowChange::maximized: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
    case WindowChange::restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case WindowChange::exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    case WindowChange::moved:
        e.window.event = SDL_WINDOWEVENT_MOVED;
        e.window.data1 = x;
        e.window.data2 = y;
        break;
    case WindowChange::pointer_left: e.window.event = SDL_WINDOWEVENT_LEAVE; break;
    }
    push(e);
}

// translate fans SDL_QUIT out as WM_CLOSE to each real window on the next pump.
void push_quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
}

} // namespace platform::events
