/*
 * Shows a three-button choice whose presses are only reported to a close function, and provides a
 * debug helper that opens the single mode for the logged-in profile's campaign player.
 */
#include "gui/screens/select_game_mode_screen.h"

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/screens/dialog_button.h"
#include "wren/config_value.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<bool> select_open_single_mode("debug/@open_single_mode", false);

} // namespace

SelectGameModeScreen::SelectGameModeScreen(ScreenSystem* system) : ModalScreenWithText(system, "menu/select-gamemode")
{
    auto make = [this](const char* child, ButtonId id) {
        // Each button is made under the screen's own skin root and reports its fixed id through
        // on_button.
        return make_push_button(control(), own_root() + child, [this, id] { on_button(id); });
    };
    campaign_ = make("/campaign", campaign);
    single_ = make("/single", single);
    back_ = make("/back", back);
}

SelectGameModeScreen::~SelectGameModeScreen() = default;

void SelectGameModeScreen::on_button(ButtonId id)
{
    if (on_close_)
        on_close_(id);
}

ravel::wren::ImageTextPushButton& SelectGameModeScreen::button(ButtonId id) const
{
    // Any id other than campaign or single maps to the back button.
    return id == campaign ? *campaign_ : id == single ? *single_ : *back_;
}

bool open_single_mode_if_asked(core::Session& session)
{
    // With the option off or no one logged in, nothing is changed and the answer is false.
    if (!select_open_single_mode.value() || !session.is_logged_in())
        return false;
    auto player = session.profile()->get_property<core::CampaignPlayer>();
    // A profile without a campaign player property also gives false, with nothing changed.
    if (!player)
        return false;
    player->single_mode = true;
    return true;
}

} // namespace ravel::gloam::gui
