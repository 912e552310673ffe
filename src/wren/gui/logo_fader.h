// The splash screen: on a black background a list of logos, each fading in, holding and fading out
// in turn, then a completion function. A left press or any key press cancels the rest.
//
// Contract:
// - Time advances only on steps that follow a drawn frame, by a fixed time step (0.032 s by
//   default), never by the clock: a frame not drawn freezes the sequence. With the defaults each
//   stage (fade in, hold, fade out: 2 s each) lasts 63 drawn steps, and the first drawn frame of a
//   logo shows it at alpha 0.016 (byte 4).
// - Once no logo is left (all shown, or cancelled) every step calls the completion function, which
//   is expected to replace the screen.
// - A pointer move or a right press does not cancel. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "wren/gui/basic_screen.h"
#include "wren/skin.h"

namespace ravel::wren {

class LogoFaderObject {
public:
    virtual ~LogoFaderObject() = default;
    // Draws the logo with the opacity (0..1).
    virtual void draw(Wren::Graphics& graphics, float alpha) = 0;
};

// A picture blitted straight onto the drawing target, stretched over 800 x 600 whatever the window
// size, tinted white at the opacity.
class ImageLogoFaderObject : public LogoFaderObject {
public:
    explicit ImageLogoFaderObject(SkinImagePtr image) : image_(std::move(image)) {}
    void draw(Wren::Graphics& graphics, float alpha) override;

private:
    SkinImagePtr image_;
};

class LogoFaderScreen : public BasicScreen {
public:
    explicit LogoFaderScreen(ScreenSystem* system);
    ~LogoFaderScreen() override;

    void add_image(SkinImagePtr image);
    void add_logo(std::shared_ptr<LogoFaderObject> logo);
    void set_on_finished(std::function<void()> on_finished);
    void set_time_step(float seconds);

    // 0 idle, 1 fading in, 2 holding, 3 fading out.
    int stage() const;
    // Logos still to show (the current one first).
    std::size_t logos_left() const;

protected:
    void on_calculate() override;
    // The fade moves at every step.
    bool step_changed_picture() const override { return true; }
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ravel::wren
