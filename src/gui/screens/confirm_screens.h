// The three questions: leave the game, remove a player (showing the player's name), clear the best
// results. Each is a dialog (gui/screens/modal_screen_with_text.h) with an ok and a cancel button, arriving
// with the game's modal transition.
//
// Contract:
// - Ok and Enter pop the screen, then call the ok callback (set_on_close) when set.
// - Cancel and Escape pop the screen; the close-game question then calls its cancel callback when
//   set, the other two do nothing more.
// - A question whose callbacks were never set only closes.
// - ConfirmRemovePlayerScreen shows the name in the font named by "<root>/name/font" and the colour
//   of "<root>/name", centred across the dialog at the y of "<root>/name", after title and text.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screens/modal_screen_with_text.h"

namespace ravel::wren {
class ImageTextPushButton;
class StringSpot;
} // namespace ravel::wren

namespace ravel::gloam::gui {

// What the three questions share: the buttons, the transition and the answers.
class ConfirmScreen : public ModalScreenWithText {
public:
    ~ConfirmScreen() override;

    void set_on_close(std::function<void()> on_ok) { on_ok_ = std::move(on_ok); }
    ravel::wren::ImageTextPushButton& ok_button() const { return *ok_; }
    ravel::wren::ImageTextPushButton& cancel_button() const { return *cancel_; }

protected:
    ConfirmScreen(ScreenSystem* system, const std::string& own_root);

    void on_escape() override;
    void on_enter() override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }
    // After the pop of a refusal.
    virtual void on_refused() {}

private:
    std::function<void()> on_ok_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> ok_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> cancel_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

class ConfirmCloseGameScreen : public ConfirmScreen {
public:
    explicit ConfirmCloseGameScreen(ScreenSystem* system);
    ~ConfirmCloseGameScreen() override;
    void set_on_cancel(std::function<void()> on_cancel) { on_cancel_ = std::move(on_cancel); }

protected:
    void on_refused() override;

private:
    std::function<void()> on_cancel_;
};

class ConfirmRemovePlayerScreen : public ConfirmScreen {
public:
    ConfirmRemovePlayerScreen(ScreenSystem* system, const std::string& player_name);
    ~ConfirmRemovePlayerScreen() override;
    const ravel::wren::StringSpot& name_spot() const { return *name_; }

protected:
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    std::unique_ptr<ravel::wren::StringSpot> name_;
};

class ConfirmRemoveResultsScreen : public ConfirmScreen {
public:
    explicit ConfirmRemoveResultsScreen(ScreenSystem* system);
    ~ConfirmRemoveResultsScreen() override;
};

} // namespace ravel::gloam::gui
