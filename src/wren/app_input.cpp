/*
 * Sits between the framework's input dispatch and an inner receiver. Every call goes on to the
 * inner receiver. The pointer, button, wheel, key and character calls are also turned into window
 * messages and appended to a shared queue. Whether anything is queued is asked of the taking
 * callback at each call, and a message number of 0 means no message. Until set_inner gives a
 * receiver, or after it is given null, an internal receiver that does nothing takes the calls, so
 * inner_ is never null and no forwarding method checks it.
 */
#include "wren/app_input.h"

#include <utility>

#include "wren/app.h"
#include "wren/window_messages.h"

namespace ravel::wren {

namespace ev = messages;

namespace {

// Packs the point as lParam: x in the low 16 bits and y in the high 16, each cut to 16 bits. For x
// = -1, y = 2 this gives 0x0002FFFF, and a reader taking the low word as signed gets -1 back.
std::int32_t point_lparam(int x, int y)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(x & 0xFFFF));
}

// The framework's click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
std::uint32_t press_message(int click)
{
    switch (click) {
    case 1: return ev::WM_LBUTTONDOWN;
    case 2: return ev::WM_LBUTTONDBLCLK;
    case -1: return ev::WM_RBUTTONDOWN;
    case -2: return ev::WM_RBUTTONDBLCLK;
    case 3: return ev::WM_MBUTTONDOWN;
    default: return 0;
    }
}

std::uint32_t release_message(int click)
{
    switch (click) {
    case 1:
    case 2: return ev::WM_LBUTTONUP;
    case -1:
    case -2: return ev::WM_RBUTTONUP;
    case 3: return ev::WM_MBUTTONUP;
    default: return 0;
    }
}

} // namespace

AppInputTarget::AppInputTarget(std::list<WindowMessage>& queue, std::function<bool()> taking)
    : queue_(queue), taking_(std::move(taking))
{}

void AppInputTarget::set_inner(Wren::InputTarget* inner) { inner_ = inner != nullptr ? inner : &idle_; }

// Reports the internal do-nothing receiver as null, so a caller never sees that object.
Wren::InputTarget* AppInputTarget::inner() const { return inner_ == &idle_ ? nullptr : inner_; }

void AppInputTarget::queue_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam)
{
    if (message != 0 && taking_())
        queue_.push_back(WindowMessage{message, wparam, lparam});
}

void AppInputTarget::queue_point(std::uint32_t message, int x, int y) { queue_message(message, 0, point_lparam(x, y)); }

void AppInputTarget::HandleMouseMove(int x, int y)
{
    inner_->HandleMouseMove(x, y);
    // The framework passes the point before every button message: the screens get a move only
    // when the pointer really moved.
    const ravel::math::Point2i point{x, y};
    // last_point_ starts empty, so the first move while taking is always queued. It is updated
    // only when a move is queued, so moves made while not taking are later compared against the
    // last point that was queued.
    if (last_point_ == point || !taking_())
        return;
    last_point_ = point;
    queue_point(ev::WM_MOUSEMOVE, x, y);
}

void AppInputTarget::HandleMouseDown(int x, int y, int clickCode)
{
    inner_->HandleMouseDown(x, y, clickCode);
    queue_point(press_message(clickCode), x, y);
}

void AppInputTarget::HandleMouseUp(int x, int y, int clickCode)
{
    inner_->HandleMouseUp(x, y, clickCode);
    queue_point(release_message(clickCode), x, y);
}

void AppInputTarget::HandleMouseWheel(int notches)
{
    inner_->HandleMouseWheel(notches);
    // The delta is cut to 16 signed bits and placed in the high word of wParam. With a delta of
    // 120 a notch, -1 notch gives -120 (0xFF88), so wParam is 0xFF880000.
    const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * ev::WHEEL_DELTA));
    queue_message(ev::WM_MOUSEWHEEL, static_cast<std::uint32_t>(delta) << 16, 0);
}

void AppInputTarget::HandleMouseLeftWindow(int x, int y) { inner_->HandleMouseLeftWindow(x, y); }

void AppInputTarget::GetLastMousePosition(int& x, int& y) { inner_->GetLastMousePosition(x, y); }

int AppInputTarget::GetHeldButtons() { return inner_->GetHeldButtons(); }

void AppInputTarget::HandleKeyDown(int keyCode)
{
    // Read before forwarding, because forwarding marks the key down; a repeated press then carries
    // bit 30 of lParam.
    const bool was_down = inner_->IsKeyDown(keyCode);
    inner_->HandleKeyDown(keyCode);
    queue_message(ev::WM_KEYDOWN, static_cast<std::uint32_t>(keyCode), was_down ? (1 << 30) : 0);
}

void AppInputTarget::HandleKeyUp(int keyCode)
{
    inner_->HandleKeyUp(keyCode);
    queue_message(ev::WM_KEYUP, static_cast<std::uint32_t>(keyCode), 0);
}

void AppInputTarget::HandleCharacter(wchar_t character)
{
    inner_->HandleCharacter(character);
    queue_message(ev::WM_CHAR, static_cast<std::uint32_t>(character), 0);
}

bool AppInputTarget::IsKeyDown(int keyCode) { return inner_->IsKeyDown(keyCode); }

void AppInputTarget::ClearKeyStates() { inner_->ClearKeyStates(); }

void AppInputTarget::HandleAppGainedFocus() { inner_->HandleAppGainedFocus(); }

void AppInputTarget::HandleAppLostFocus() { inner_->HandleAppLostFocus(); }

void AppInputTarget::CancelCapture() { inner_->CancelCapture(); }

bool AppInputTarget::UpdateStep() { return inner_->UpdateStep(); }

void AppInputTarget::UpdateStepSmooth(float fraction) { inner_->UpdateStepSmooth(fraction); }

bool AppInputTarget::DrawDirtyWidgets() { return inner_->DrawDirtyWidgets(); }

void AppInputTarget::FlagTreeDirty() { inner_->FlagTreeDirty(); }

void AppInputTarget::SystemColorsChangedTree() { inner_->SystemColorsChangedTree(); }

} // namespace ravel::wren
