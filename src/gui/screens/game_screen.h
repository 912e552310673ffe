// The game screen: the full screen on which a level is played. It holds the game desktop, prepares
// the level on its first frame and runs the desktop on the later ones, opens the game break menu,
// the pause screen and the mission-failed screen as modal dialogs and answers their buttons, takes
// over the level's music, and saves a running level when it goes away.
//
// Contract:
// - Escape (or the interface's menu button) opens one game break menu: a second request while it
//   is the top screen does nothing. Its "/exit" saves the running level (a level with id, started
//   and in progress) before the game is stopped, then pops the menu, this screen and the one below;
//   "/continue" resumes; "/options" opens the options over it and resumes when they close.
// - The pause screen opens for the desktop's pause request and when the application loses the
//   focus while this screen is on top; never while the desktop is paused already (so losing the
//   focus under the break menu opens nothing).
// - Mission failed: the desktop pauses, the mission-failed screen opens, the campaign's callback
//   runs and "game_level_failed" plays; "/restart" stops the game and pops this screen too.
// - The level's playlist replaces the music once the level is prepared and shown, only when the
//   level has a playlist file; otherwise the music of the screens before it keeps playing.
// - Leaving the top gives the cursor back. Destruction stops the level loading worker first, then
//   saves a running level, then the desktop goes. Main thread only.
//
// The desktop's callbacks under the game screen's names: the pause request is the desktop's
// set_on_break, the back-to-campaign callback set_on_campaign, the cursor's restore
// restore_cursor.
#pragma once

#include <functional>
#include <memory>

#include "gui/screens/basic_screen.h"
#include "gui/view/level_info.h"

namespace ravel::gloam::gui {

class GameDesktop;

class GameScreen : public BasicScreen {
public:
    GameScreen(ScreenSystem* system, const LevelInfo& info);
    ~GameScreen() override;

    void set_on_level_complete(std::function<void()> callback);
    // The desktop's: runs the moment the level is won, before the players' file is saved.
    void set_on_level_won(std::function<void()> callback);
    void set_on_campaign(std::function<void()> callback);
    void set_on_mission_failed(std::function<void()> callback);
    GameDesktop& desktop() const;

    // The requests the desktop makes (also reached by tests).
    void open_game_break_menu();
    void open_pause_screen();
    void open_mission_failed_screen();

protected:
    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;
    // A level that runs moves at every step; a paused one stands still (its clock stops), and so
    // does a still scene behind a dialog (GameDesktop::shows_still_scene) until something is added.
    bool step_changed_picture() const override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
