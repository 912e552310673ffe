// The choice between the campaign and the single mode before play starts, and the debug option
// that opens the single mode.
//
// Contract:
// - SelectGameModeScreen (skin root "menu/select-gamemode") only reports the pressed button to its
//   close function (when set); it never pops itself, and Escape, Enter and clicks beside the
//   buttons do nothing. It appears without a transition.
// - open_single_mode_if_asked: with "debug/@open_single_mode" on and a player logged in, that
//   player's single mode is marked open; it never raises (the option used to end the main menu's
//   activation with "NOT IMPLEMENTED"). It answers whether it marked it.
#pragma once

#include <functional>
#include <memory>

#include "gui/screens/modal_screen_with_text.h"

namespace ravel::wren {
class ImageTextPushButton;
}

namespace ravel::gloam::core {
class Session;
}

namespace ravel::gloam::gui {

class SelectGameModeScreen : public ModalScreenWithText {
public:
    enum ButtonId { campaign = 0, single = 1, back = 2 };
    explicit SelectGameModeScreen(ScreenSystem* system);
    ~SelectGameModeScreen() override;

    void set_on_close(std::function<void(ButtonId)> on_close) { on_close_ = std::move(on_close); }
    void on_button(ButtonId id);
    ravel::wren::ImageTextPushButton& button(ButtonId id) const;

private:
    std::function<void(ButtonId)> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> campaign_, single_, back_;
};

bool open_single_mode_if_asked(core::Session& session);

} // namespace ravel::gloam::gui
