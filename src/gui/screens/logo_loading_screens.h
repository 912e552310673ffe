// The two screens that open the program: the logo screen and the start-up loading screen.
//
// Contract:
// - The logo screen fades "data//logo//splash2", "data//logo//splash1" and "data//logo//developer"
//   in turn (a missing picture is left out) on the adapter's logo fader with the application's
//   step, while the system cursor is hidden; a click or a key cancels it. The first picture found
//   is read when the screen is made, the others one a step once its first frame is drawn, so
//   that frame waits for one picture only. When it has ended (at
//   once with "debug/@skip_logo") and it is the top screen, it queues its own pop and calls its
//   finished callback. It stays allocated until delete_logo_screen.
// - The loading screen loads the resource group "Common" a few resources a frame: at least one,
//   then more until "loading_screen/@loading_tick" milliseconds have passed; its "/progress" image
//   grows from the left with the share loaded. When everything is loaded the bar is full, the mouse
//   cursor comes back and the screen either closes by itself at its next frame and turns the
//   game's cursors on ("loading_screen/@close_auto", default true) or shows its "/continue" button,
//   whose click does that. Closing (while on top) shows the system cursor hidden by the logo screen,
//   queues the pop and calls the completion callback. A failed resource leaves the frame as
//   std::runtime_error with the resource manager's error text.
// - Each frame of the loading screen ends with a 5 ms sleep.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/math.h"
#include "gui/screens/basic_screen.h"

namespace ravel::gloam::gui {

// Makes the logo screen, remembers it (replacing and deleting an earlier one) and pushes it.
void create_logo_screen(ScreenSystem* system, std::function<void()> on_finished);
// Deletes the remembered logo screen, if any.
void delete_logo_screen();

class LoadingScreen : public BasicScreen {
public:
    LoadingScreen(ScreenSystem* system, const std::string& skin_root, int unused);
    ~LoadingScreen() override;

    void set_on_complete(std::function<void()> callback);
    bool done() const;
    // The width the progress bar has now, and when full (its picture's width).
    int progress_width() const;
    int full_progress_width() const;
    bool continue_shown() const;
    // The middle of the "/continue" button on the screen.
    ravel::math::Point2i continue_centre() const;
    // Clicks the "/continue" button (what its click handler does).
    void press_continue();

protected:
    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;
    // The progress moves at every step.
    bool step_changed_picture() const override { return true; }

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
