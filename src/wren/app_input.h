// The adapter's place on the framework's input path: the receiver the framework's loop hands its
// input and update steps to, in front of the widget manager.
//
// The framework records the input it dispatches and replays it to the same receiver during a
// demo playback, so the screens see exactly what a recording saw when their input is taken here,
// after the framework's queue, rather than from the window.
//
// Contract:
// - Every call is handed on to the inner receiver (the widget manager) first, unchanged.
// - While `taking()` answers true, the input calls are also turned into window messages (in the
//   platform's numbering, with the point already on the logical screen) and appended to the
//   queue: a pointer move only when the point differs from the last one queued, a button press or
//   a double click and its release as the button's messages, a wheel turn as WM_MOUSEWHEEL with
//   120 a notch, a key press with bit 30 of lParam set when the key was already down, a key
//   release and a character. Leaving the window, the focus, the capture, the update steps and the
//   drawing go to the inner receiver only.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>

#include "base/math.h"
#include "framework/app/input_target.h"

namespace ravel::wren {

struct WindowMessage;

class AppInputTarget final : public Wren::InputTarget {
public:
    AppInputTarget(std::list<WindowMessage>& queue, std::function<bool()> taking);

    // The receiver the calls are handed on to; null puts one that does nothing.
    void set_inner(Wren::InputTarget* inner);
    Wren::InputTarget* inner() const;

    void HandleMouseMove(int x, int y) override;
    void HandleMouseDown(int x, int y, int clickCode) override;
    void HandleMouseUp(int x, int y, int clickCode) override;
    void HandleMouseWheel(int notches) override;
    void HandleMouseLeftWindow(int x, int y) override;
    void GetLastMousePosition(int& x, int& y) override;
    int GetHeldButtons() override;
    void HandleKeyDown(int keyCode) override;
    void HandleKeyUp(int keyCode) override;
    void HandleCharacter(wchar_t character) override;
    bool IsKeyDown(int keyCode) override;
    void ClearKeyStates() override;
    void HandleAppGainedFocus() override;
    void HandleAppLostFocus() override;
    void CancelCapture() override;
    bool UpdateStep() override;
    void UpdateStepSmooth(float fraction) override;
    bool DrawDirtyWidgets() override;
    void FlagTreeDirty() override;
    void SystemColorsChangedTree() override;

private:
    void queue_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);
    void queue_point(std::uint32_t message, int x, int y);

    Wren::InputTarget idle_;
    Wren::InputTarget* inner_ = &idle_;
    std::list<WindowMessage>& queue_;
    std::function<bool()> taking_;
    std::optional<ravel::math::Point2i> last_point_;
};

} // namespace ravel::wren
