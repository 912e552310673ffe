// The screen that hosts one mini-game (pipe, puzzle, Tumble or gears) described in
// "mini_games.xml" of the levels folder.
//
// Contract:
// - create_minigame_screen reads "mini_games.xml", takes the id's "screen_skin_name" (the skin
//   root is "menu/" + that name) and builds the screen; the caller holds and pushes it. A file that
//   cannot be read raises ravel::Exception "Could not load: " + path; an unknown type raises
//   "Incorrect mini-game type: " + type; settings a game cannot be built from raise the game's
//   "Bad mini-game data: ..." error.
// - The screen's root has the skin root's size, else the screen's size (the game's presses and
//   pictures are placed from the root's corner, which a modal push centres on the screen).
// - Each step the game gets the application's step time unless it is paused. The screen pauses
//   the game while another screen lies above it and takes back only that pause when it is on top
//   again, so a pause taken for a dialog (whose push may still be queued) is never taken back by
//   the screen; every pause it takes for a dialog is paired with the dialog's close. Losing the
//   window's focus, or the space key, pauses a running game and opens one pause dialog.
// - When the game is finished, "game/@auto_mission_complete" (default true) holds and the screen
//   is on top (for Tumble: once the progress bar shows exactly 1), the screen completes once: game
//   action 15 to the session, the level-complete dialog ("menu/ObjectComplete" texts for the
//   puzzle, "menu/LockOpen" else) and "data//sound//game//mini_game_complete"; continuing pops the
//   dialog and the screen and runs on_complete. The close button runs on_cancel and pops the screen.
//   on_close follows whenever the screen is closed.
// - The games' events post game actions 16 (gears), 17 (puzzle), 18 (pipe), 19 (Tumble).
// - The pointer is the one the game asks for (hand, dragging, the puzzle's attach) only while the
//   game runs unpaused with the screen on top; otherwise, and when the screen closes, it is the
//   ordinary pointer (kind 0), so a game won while a piece is held leaves no fist behind.
// - Presses reach the game only while it is not finished and no other control took them. With
//   "debug/@cheating", C completes at once, and for the gears E / P switch the edit mode, G the
//   outline and S saves the points into "gears_points.xml" of the user's data folder.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class MiniGameBase;
}

namespace ravel::gloam::gui {

class MiniGameScreen : public BasicScreen {
public:
    MiniGameScreen(ScreenSystem* system, const std::string& skin_root, const std::string& type, const std::string& id);
    ~MiniGameScreen() override;

    void set_on_complete(std::function<void()> callback);
    void set_on_cancel(std::function<void()> callback);
    void set_on_close(std::function<void()> callback);

    ravel::wren::MiniGameBase& mini_game() const;
    const std::string& mini_game_type() const;
    // The value the Tumble progress bar shows, 0 to 1.
    float progress_value() const;

    // The completion (once; later calls do nothing).
    void complete();
    // The close button's step.
    void cancel();

protected:
    void on_calculate() override;
    // The game's own answer (wren/mini_game.h), and the Tumble progress bar's motion.
    bool step_changed_picture() const override;
    void on_closed() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

// The path of "mini_games.xml" in the levels folder.
std::string mini_games_path();

std::shared_ptr<MiniGameScreen> create_minigame_screen(ScreenSystem* system, const std::string& type,
                                                       const std::string& id);

} // namespace ravel::gloam::gui
