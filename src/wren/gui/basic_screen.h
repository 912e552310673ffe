// Screens of the adapter: the base screen with its tree of controls, the screen's root control, and
// push effects (transitions that play when a screen is pushed).
//
// Contract:
// - A BasicScreen owns its root control (a ScreenControl laid out from the skin under the screen's
//   name), a shade control (a screen-sized image of black at the shade opacity, shown behind a
//   modal screen) and the control that draws a running push effect. The screen system (wren/gui/
//   screen_system.h) adds and removes their widgets as the screen is pushed and popped.
// - A modal screen made while no modal screen is open gets the shade opacity byte 128; while n are
//   open 128 / (n + 1).
// - Enabled, the root control's widget is updated and drawn; disabled, neither. It is drawn again
//   when the screen system asks for it (wren/gui/screen_system.h): after a step in which a screen
//   answers step_changed_picture, or after input, a push or a pop, and so on.
// - A push effect (create_push_effect) hides the screen's controls from the push until its on_step
//   answers false on a drawn step, then on_push_effect_done runs. While it runs its control takes
//   every event and reports it handled. A screen disabled while its effect runs drops the effect and
//   shows its controls at once, without on_push_effect_done. An effect may be a member of its
//   screen: destroyed first, it leaves the screen without an effect.
// - The root control acts only for the top screen: a left press that no control took calls
//   on_click, Enter on_enter, Escape on_escape. A modal screen's root control reports every event
//   handled, so nothing below it reacts.
// - Hooks have empty defaults. Screens never delete themselves. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "base/math.h"
#include "base/screens.h"
#include "wren/control.h"

namespace Wren {
class Graphics;
class Image;
class MemoryImage;
} // namespace Wren

namespace ravel::wren {

class BasicScreen;
class PushScreenEffectControl;
class ScreenSystem;

class PushScreenEffect {
public:
    explicit PushScreenEffect(BasicScreen* screen) : screen_(screen) {}
    PushScreenEffect(const PushScreenEffect&) = delete;
    PushScreenEffect& operator=(const PushScreenEffect&) = delete;
    // An effect destroyed while its screen still runs it (a member of the screen, destroyed before
    // the screen's base) ends it first, so the screen never reaches a dead effect.
    virtual ~PushScreenEffect();

    // Once, when the screen is pushed (its controls are hidden by then).
    virtual void on_start() {}
    // Once per drawn step; true while the effect still runs.
    virtual bool on_step() { return false; }
    // Draws the effect over the screen.
    virtual void on_draw(Wren::Graphics& /*graphics*/) {}

    BasicScreen* screen() const { return screen_; }
    PushScreenEffectControl* control() const { return control_; }
    bool running() const { return running_; }

private:
    friend class BasicScreen;
    BasicScreen* screen_;
    PushScreenEffectControl* control_ = nullptr;
    bool running_ = false;
};

// Draws the running effect and swallows every event while it runs.
class PushScreenEffectControl : public Control {
public:
    PushScreenEffectControl() = default;
    EventResult accepts_event(events::Event&) override { return EventResult(true); }
    EventResult process_event(events::Event&) override { return EventResult(true); }
    void draw(Wren::Graphics& graphics) override;

    // Replaces the effect (not owned) and clears drawn.
    void set_effect(PushScreenEffect* effect);
    bool drawn() const { return drawn_; }
    void clear_drawn() { drawn_ = false; }

private:
    PushScreenEffect* effect_ = nullptr;
    bool drawn_ = false;
};

// The root control of a screen: its background, its drawing hook and its keys.
class ScreenControl : public Control {
public:
    // Laid out from the skin under the name; the background is the skin's "<name>/background-image"
    // picture, else the image resource "<name>/background"; a control without a size takes the
    // background's.
    ScreenControl(const std::string& name, BasicScreen* screen);
    ~ScreenControl() override;

    EventResult accepts_event(events::Event&) override { return EventResult(true); }
    EventResult process_event(events::Event& event) override;
    void draw(Wren::Graphics& graphics) override;
    void on_mouse_move(int x, int y) override;

    BasicScreen* screen() const;
    Wren::Image* background() const;
    // Replaces the background (not owned) and marks the control for redraw.
    void set_background(Wren::Image* image);
    // True moves the control to the middle of the screen size.
    void set_centred(bool centred);

protected:
    std::optional<bool> top_screen_answer() const override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

class BasicScreen : public ravel::screens::Screen {
public:
    // `name` is the screen's skin root ("menu/main"); empty for a screen without skin values.
    BasicScreen(ScreenSystem* system, const std::string& name);
    ~BasicScreen() override;

    // The root control (raises std::logic_error when there is none).
    ScreenControl& control() const;
    ScreenSystem* screen_system() const;
    const std::string& name() const;
    ravel::math::Dimensions2i dimensions() const;
    // For a modal screen the shade first, then the root control.
    void set_controls_visible(bool visible);
    void hide_controls() { set_controls_visible(false); }
    // 0..1; the opacity byte is x * 255 + 0.5, truncated.
    void set_shade_alpha(float alpha);
    float shade_alpha() const;
    // The shade image and its control.
    Wren::MemoryImage& shade_image() const;
    Control& shade_control() const;
    PushScreenEffectControl& effect_control() const;
    // The effect running now; null when none.
    PushScreenEffect* push_effect() const;

protected:
    friend class ScreenSystem;
    friend class ScreenControl;
    friend class PushScreenEffect;

    void on_enabled() override;
    void on_disabled() override;
    void on_activated() override;
    void on_calculate() override;

    virtual void attach_shade();
    virtual void on_pushed();
    virtual void detach_shade();
    // The screen was popped.
    virtual void on_closed() {}
    // Escape, Enter or a left press that no control took, on the top screen.
    virtual void on_escape() {}
    virtual void on_enter() {}
    virtual void on_click() {}
    // Draws the screen's own content after the background.
    virtual void on_screen_control_draw(Wren::Graphics& /*graphics*/) {}
    // Whether the last step (on_calculate) may have changed what the screen draws beyond what its
    // controls mark themselves: an animation, a movement, a text. A screen that cannot tell
    // answers true and is drawn after every step; a screen without a step of its own changes only
    // through input and its controls.
    virtual bool step_changed_picture() const { return false; }
    virtual void on_mouse_move(int /*x*/, int /*y*/) {}
    // The transition to play when pushed (not owned: the screen keeps it); null for none.
    virtual PushScreenEffect* create_push_effect() { return nullptr; }
    virtual void on_push_effect_done() {}

private:
    void set_shade_byte(int alpha);
    void show_shade_picture();
    void end_effect();

    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

// A new image of the screen's size with its control tree drawn into it (also when hidden); the
// caller owns it.
std::unique_ptr<Wren::MemoryImage> create_screen_image(BasicScreen& screen);

} // namespace ravel::wren
