// What the main menu's Play button starts: the choice of the game mode when the player's single
// mode is open, then the start comics for a player who has never played, or else the choice
// between the saved game and a new one, and then the campaign.
//
// Contract:
// - start_play: with the logged-in player's single mode open, the game-mode screen is pushed
//   (modal) and its answer goes to game_mode_chosen with pop = true; otherwise game_mode_chosen
//   runs at once with (false, campaign). Nothing happens while nobody is logged in.
// - game_mode_chosen: pops first when asked; campaign and single store the mode index 0 or 1 in
//   the player, back ends there. Then (in either mode, from the running game summary that the
//   campaign writes) a player whose total play time is exactly 0 gets the start
//   comics, which open the campaign (resume false) when they end; any other player gets the
//   continue-saved-game dialog (modal), whose answer goes to continue_saved_game_closed.
// - continue_saved_game_closed pops the dialog first, whatever the answer. Load opens the campaign,
//   resuming when the autosave of the player's current level exists; start new game removes the
//   player's autosaves and clears the player's progress, then starts the comics; cancel does no
//   more.
// - The start comics are the page "data/Gui/Comics/start" with the texts and places of
//   "menu/comics/start", pushed plainly and kept by the session controller; the campaign map comes
//   from the controller's getter and is pushed plainly.
// - Main thread only.
#pragma once

#include "gui/screens/level_dialogs.h"
#include "gui/screens/select_game_mode_screen.h"

namespace ravel::gloam::gui {

void start_play(ScreenSystem& screens);
void game_mode_chosen(ScreenSystem& screens, bool pop, SelectGameModeScreen::ButtonId button);
void continue_saved_game_closed(ScreenSystem& screens, ContinueSavedGameScreen::ButtonId button);
void open_start_comics(ScreenSystem& screens);
void open_campaign(ScreenSystem& screens, bool resume);

} // namespace ravel::gloam::gui
