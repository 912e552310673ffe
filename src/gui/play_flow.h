// What the main menu's Play button starts: the choice of the game mode when the player's single
// mode is open, then the start comics for a player who has never played, or else the choice
// between the saved game and a new one, and then the campaign.
//
// Contract:
// - start_play: with the logged-in player's single mode open, the game-mode screen is pushed
//   (modal) and its answer goes to game_mode_chosen with pop = true; otherwise game_mode_chosen
//   runs at once with (false, campaign). Nothing happens while nobody is logged in.
// - game_mode_chosen: pops first when asked; campaign and single store the mode index 0 or 1 in
//   the player, back ends there. Then a player whose total play time is exactly 0 gets the start
//   comics, which open the campaign (resume false) when they end; any other player gets the
//   continue-saved-game dialog (modal), whose answer goes to continue_saved_game_closed.
// - continue_saved_game_closed pops the dialog first, whatever the answer. Load opens the campaign,
//   resuming when the autosave of the player's current level exists; start new game removes the
//   player's autosaves and clears the player's progress, then starts the comics; cancel does no
//   more.
// - The comics and the campaign screens are not built yet: each is a stub screen, pushed plainly
//   and kept by the session controller, that says so and returns on any key, a click or Escape,
//   then runs what follows it.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/basic_screen.h"
#include "gui/level_dialogs.h"
#include "gui/select_game_mode_screen.h"

namespace ravel::gloam::gui {

void start_play(ScreenSystem& screens);
void game_mode_chosen(ScreenSystem& screens, bool pop, SelectGameModeScreen::ButtonId button);
void continue_saved_game_closed(ScreenSystem& screens, ContinueSavedGameScreen::ButtonId button);
void open_start_comics(ScreenSystem& screens);
void open_campaign(ScreenSystem& screens, bool resume);

// A screen that stands for one not built yet (skin root "menu/stub"): it shows the string-table
// text "menu/stub/" + `what` and leaves on any key, a click or Escape, popping itself and then
// running `then` (when set).
class StubScreen : public BasicScreen {
public:
    StubScreen(ScreenSystem* system, const std::string& what, std::function<void()> then);
    ~StubScreen() override;

    const std::string& what() const { return what_; }
    void leave();

protected:
    void on_escape() override;
    void on_enter() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    std::string what_;
    std::function<void()> then_;
    std::unique_ptr<DummyAnyKeyScreenControl> any_key_;
    bool leaving_ = false;
};

} // namespace ravel::gloam::gui
