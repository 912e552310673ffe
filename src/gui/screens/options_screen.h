// The options dialog: music and sound volume sliders, check boxes for full screen, 3-D drawing and
// the game's own cursors, and buttons for closing and for the credits.
//
// Contract:
// - Every change takes effect and is stored at once through the user settings
//   (gui/app/user_settings.h); closing only reports which button closed the screen, so Escape
//   (ButtonId cancel) and OK both keep what was changed. The opener pops the screen.
// - Each time the screen is enabled the controls show the settings; the full-screen box follows the
//   window itself, also when Alt+Enter switches it while the screen is open. When the framework's 3-D test
//   does not recommend 3-D drawing, the 3-D box is shown unchecked and cannot be clicked.
// - The measuring sound ("<root>/measuring-sound") plays after a sound-volume change only when the
//   slider's thumb is not being dragged, so a drag plays it once, on release.
// - The cancel button exists but is never shown. Skin root "menu/options-screen".
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class ImageCheckButton;
class ImageTextPushButton;
class PushScreenEffect;
class Slidebar;
} // namespace ravel::wren

namespace ravel::gloam {
class GameSettings;
}

namespace ravel::gloam::gui {

class OptionsScreen : public BasicModalScreen {
public:
    enum ButtonId { ok = 0, cancel = 1 };

    explicit OptionsScreen(ScreenSystem* system);
    ~OptionsScreen() override;

    void set_on_close(std::function<void(ButtonId)> on_close) { on_close_ = std::move(on_close); }

    GameSettings& settings() const { return *settings_; }
    ravel::wren::ImageTextPushButton& ok_button() const { return *ok_; }
    ravel::wren::ImageTextPushButton& cancel_button() const { return *cancel_; }
    ravel::wren::ImageTextPushButton& credits_button() const { return *credits_; }
    ravel::wren::Slidebar& music_slider() const { return *music_; }
    ravel::wren::Slidebar& sound_slider() const { return *sound_; }
    ravel::wren::ImageCheckButton& full_screen_check() const { return *full_screen_; }
    ravel::wren::ImageCheckButton& acceleration_check() const { return *acceleration_; }
    ravel::wren::ImageCheckButton& cursors_check() const { return *cursors_; }

protected:
    void on_enabled() override;
    void on_calculate() override;
    void on_escape() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }
    // Plays the sound of a volume change (the skin's measuring sound).
    virtual void play_measuring_sound(const std::string& path);

private:
    void close_with(ButtonId id);
    void on_credits();
    void on_sound_volume(int percent);

    std::unique_ptr<GameSettings> settings_;
    std::function<void(ButtonId)> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> ok_, cancel_, credits_;
    std::unique_ptr<ravel::wren::Slidebar> music_, sound_;
    std::unique_ptr<ravel::wren::ImageCheckButton> full_screen_, acceleration_, cursors_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

} // namespace ravel::gloam::gui
