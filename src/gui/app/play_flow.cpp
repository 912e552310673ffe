/*
 * Takes the Play button through to the campaign as a chain of free functions joined by the close
 * callbacks of modal screens. start_play may ask for a game mode. game_mode_chosen stores the mode
 * and picks either the start comics or the continue dialog. continue_saved_game_closed loads the
 * game or wipes the progress. Both paths end in open_campaign. Each step looks up the logged-in
 * player again, so a logout partway through ends the chain without effect.
 */
#include "gui/app/play_flow.h"

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"

namespace ravel::gloam::gui {

namespace {

boost::shared_ptr<core::CampaignPlayer> current_player(ScreenSystem& screens)
{
    core::Session& session = screens.session_controller()->session();
    if (!session.is_logged_in())
        return {};
    // An empty pointer here stops each caller, so no step touches a player after a logout.
    return session.profile()->get_property<core::CampaignPlayer>();
}

// The running summary, which the campaign and the game view write in either mode: its play time
// and the level it is in. (The other one is only the snapshot taken when a group starts.)
core::GameSummary& current_summary(core::CampaignPlayer& player) { return player.summaries[0]; }

} // namespace

void start_play(ScreenSystem& screens)
{
    auto player = current_player(screens);
    if (!player)
        return;
    if (!player->single_mode) {
        // Nothing was pushed on this path, so nothing is popped.
        game_mode_chosen(screens, false, SelectGameModeScreen::campaign);
        return;
    }
    SelectGameModeScreen* mode = screens.session_controller()->select_game_mode_screen();
    ScreenSystem* system = &screens;
    // The callback keeps a pointer to the screen system, not a copy, so it depends on the system
    // outliving the dialog.
    mode->set_on_close([system](SelectGameModeScreen::ButtonId id) { game_mode_chosen(*system, true, id); });
    screens.push_modal_screen(mode);
}

void game_mode_chosen(ScreenSystem& screens, bool pop, SelectGameModeScreen::ButtonId button)
{
    if (pop)
        screens.pop_screen();
    auto player = current_player(screens);
    if (!player || button == SelectGameModeScreen::back)
        return;
    // Single maps to 1; campaign, the only other answer left after back, maps to 0.
    player->game_mode = button == SelectGameModeScreen::single ? 1 : 0;
    // This is an exact float comparison: any recorded play time, however small, leads to the
    // continue dialog.
    if (current_summary(*player).play_time == 0.0f) {
        open_start_comics(screens);
        return;
    }
    ContinueSavedGameScreen* dialog = screens.session_controller()->continue_saved_game_screen();
    ScreenSystem* system = &screens;
    dialog->set_on_close([system](ContinueSavedGameScreen::ButtonId id) { continue_saved_game_closed(*system, id); });
    screens.push_modal_screen(dialog);
}

void continue_saved_game_closed(ScreenSystem& screens, ContinueSavedGameScreen::ButtonId button)
{
    // The dialog is popped before the player check, so it also goes when nobody is logged in any
    // more.
    screens.pop_screen();
    auto player = current_player(screens);
    if (!player)
        return;
    core::Session& session = screens.session_controller()->session();
    if (button == ContinueSavedGameScreen::load_saved_game) {
        const core::LevelID& level = current_summary(*player).position;
        // A negative level means there is no position to resume; then, or when its autosave is
        // missing, the campaign opens fresh.
        open_campaign(screens, level.level() >= 0 && session.autosave_exists(level.level()));
    } else if (button == ContinueSavedGameScreen::start_new_game) {
        // Autosaves go before the player is cleared, while the session still names this profile.
        session.delete_profile_autosaves();
        player->clear();
        open_start_comics(screens);
    }
}

void open_start_comics(ScreenSystem& screens)
{
    ScreenSystem* system = &screens;
    // The controller keeps the comics alive until they finish; their end callback opens the
    // campaign without resuming.
    screens.session_controller()->push_screen_kept(std::make_shared<ComicsScreen>(
        system, "data/Gui/Comics/start", "menu/comics/start", [system] { open_campaign(*system, false); }));
}

void open_campaign(ScreenSystem& screens, bool resume)
{
    screens.push_screen(screens.session_controller()->campaign_screen(resume));
}

} // namespace ravel::gloam::gui
