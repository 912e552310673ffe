// The credits page, opened from the options: the main menu's decorations under the full-screen
// credits picture and the menu title, the publisher line and one button that closes it.
//
// Contract (skin root "menu/credits"):
// - The decorations start on the first step that finds the page enabled, on top and with no queued
//   push or pop (never in the frame it was pushed) and run until the page is deleted; stars follow
//   whether the display runs with 3-D acceleration.
// - Drawing: the decorations, "data\Gui\Backgrounds\credits-background" when it loads, then the
//   title picture "data\Gui\Backgrounds\menu-title"; a missing title is logged as "EXPECT: title"
//   on every drawn frame and the rest is drawn as usual.
// - OK and Escape pop the page. The session controller keeps no slot for it: the options screen
//   pushes it as a kept plain screen. Main thread only.
#pragma once

#include <memory>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class ImageTextPushButton;
class StaticString;
} // namespace ravel::wren

namespace ravel::gloam::gui {

class MainMenuEffects;

class CreditsScreen : public BasicScreen {
public:
    explicit CreditsScreen(ScreenSystem* system);
    ~CreditsScreen() override;

    ravel::wren::ImageTextPushButton& ok_button() const;
    MainMenuEffects* effects() const;

protected:
    void on_calculate() override;
    // The credits roll at every step.
    bool step_changed_picture() const override { return true; }
    void on_escape() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
