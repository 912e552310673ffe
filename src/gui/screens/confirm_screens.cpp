/*
 * Builds three confirmation dialogs on one base class that creates ok and cancel buttons under its
 * skin root and routes them to on_enter and on_escape. Both answers pop the dialog first and then
 * run the answer: the ok callback, or the on_refused hook that subclasses override. The
 * remove-player dialog also draws the player's name, centred, over the dialog.
 */
#include "gui/screens/confirm_screens.h"

#include "base/text_conversion.h"
#include "gui/screens/dialog_button.h"
#include "gui/app/screen_system.h"
#include "wren/buttons.h"
#include "wren/gui/basic_screen.h"
#include "wren/skin.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

// The ok click goes through on_enter and the cancel click through on_escape, so buttons and keys
// share one path.
ConfirmScreen::ConfirmScreen(ScreenSystem* system, const std::string& own_root)
    : ModalScreenWithText(system, own_root), ok_(make_push_button(control(), own_root + "/ok", [this] { on_enter(); })),
      cancel_(make_push_button(control(), own_root + "/cancel", [this] { on_escape(); })),
      effect_(make_modal_push_effect(*this))
{}

ConfirmScreen::~ConfirmScreen() = default;

void ConfirmScreen::on_enter()
{
    // The dialog is popped before the callback runs, so a callback that pushes a screen puts it on
    // the stack without this dialog.
    screen_system()->pop_screen();
    if (on_ok_)
        on_ok_();
}

void ConfirmScreen::on_escape()
{
    screen_system()->pop_screen();
    // The base hook does nothing, so only the close-game dialog does more than close on refusal.
    on_refused();
}

ConfirmCloseGameScreen::ConfirmCloseGameScreen(ScreenSystem* system) : ConfirmScreen(system, "menu/confirm-close-game")
{}

ConfirmCloseGameScreen::~ConfirmCloseGameScreen() = default;

void ConfirmCloseGameScreen::on_refused()
{
    if (on_cancel_)
        on_cancel_();
}

ConfirmRemovePlayerScreen::ConfirmRemovePlayerScreen(ScreenSystem* system, const std::string& player_name)
    : ConfirmScreen(system, "menu/confirm-remove-player"), name_(std::make_unique<ravel::wren::StringSpot>())
{
    ravel::wren::Skin& skin = *ravel::wren::skin();
    const std::string root = own_root() + "/name";
    name_->set_font(skin.font_by_path(root + "/font"));
    name_->set_color(skin.color(root));
    name_->set_text(ravel::widen(player_name));
    const auto size = name_->text_dimensions();
    name_->set_dimensions(size);
    // Centred across the dialog: a dialog 400 wide and a name 120 wide give x 140. The y comes
    // from the skin's name node.
    name_->set_position({(control().dimensions().width - size.width) / 2, skin.position(root).y});
}

ConfirmRemovePlayerScreen::~ConfirmRemovePlayerScreen() = default;

void ConfirmRemovePlayerScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    // The base dialog is drawn first so the name sits on top of it.
    ModalScreenWithText::on_screen_control_draw(graphics);
    name_->draw(graphics);
}

ConfirmRemoveResultsScreen::ConfirmRemoveResultsScreen(ScreenSystem* system)
    : ConfirmScreen(system, "menu/confirm-remove-results")
{}

ConfirmRemoveResultsScreen::~ConfirmRemoveResultsScreen() = default;

} // namespace ravel::gloam::gui
