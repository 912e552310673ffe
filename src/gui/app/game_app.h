// The game's application: the adapter's application (wren/app.h) named "Gloam" by "Vantorisk",
// with the save folder under the publisher's name, the player profiles, the data folder, the
// language's property files, skins and string table, the resources, the game's root screen system,
// the statistics file, the background music and the game's own mouse cursor.
//
// Contract:
// - The constructor places the save folder ("\Vantorisk\Gloam\" + publisher + "\") and loads
//   "saves\profiles.dat" from it; a damaged profiles file is set aside and the player is told once.
// - Init: the adapter's start-up (configuration, window, root screen system), the screen mode from
//   the user settings (in 2-D until the 3-D capability test, which waits for the first presented
//   frame, has run; then 3-D when it passed and the settings ask for it), the data folder ("data/@path"), the property files, the skins (group
//   "Init"), the cursors and volumes, and the rasteriser's selector table. A missing
//   "campaign.xml" or skin file ends it with an exception.
// - The rest of the start (the object catalogue and the music) waits for the first frame drawn
//   with the root started, the first logo's, so that the player sees a picture early; it runs
//   right after that frame, once, and is left out when the system asked the program to end.
//   Its errors leave the loop as the start's did.
// - The core's seams (skin, user configuration, logic configuration, level description opener,
//   framework cursor) are installed before the root screen system makes the session.
// - The window's close button: closes at once over the start-up loading screen, does nothing over
//   the exit question, else asks it; over a level's game screen the level is paused while asked
//   and runs on when the answer is no (a yes leaves the running level to the game screen's save).
// - The program ends when the player confirmed leaving, or when the root was started and its
//   stack is empty with no request queued.
// - The destructor saves the statistics, then deletes the root and the skins.
// - Main thread only.
#pragma once

#include <memory>
#include <string>

#include "wren/app.h"

namespace ravel::gloam {

namespace core {
class Profiles;
}
namespace gui {
class ScreenSystem;
}

// "Data/publisher.xml"'s "path/@folder" and "Data/language_id.xml"'s "language/@lang"; each read
// again while it is empty (a missing file or attribute leaves it empty).
std::string publisher_folder();
std::string language_id();

class GameApp : public ravel::wren::App {
public:
    GameApp();
    ~GameApp() override;

    void Init() override;
    // After the single-instance lock: the temporary files of saves a kill interrupted go (in the
    // save folders and beside the settings file), and the players' file is read (a damaged one is
    // set aside and its copy put back: writes).
    void PreInit() override;
    // The window's mode from the user settings, read by then.
    void PreCreateWindow() override;
    void GotFocus() override;
    void LostFocus() override;
    void Redraw(const Wren::Rect* rect) override;
    bool DrawIfDirty() override;
    void Deferred3DTestDone(bool use3D) override;
    bool RunUntilUpdate() override;

    bool is_finished() override;
    ravel::wren::ScreenSystem* create_screen_system() override;
    bool on_close_request() override;

    // The window's icon ("icon.png" of the data folder, set in place) and its title (the skin's
    // "menu/window_name"); after Init.
    void apply_window_identity();

    void set_idle_sleep(bool on);
    // The player confirmed leaving: the flag is set and every level loading worker is stopped and
    // joined.
    void quit();
    // Fades the background music out (a level was completed).
    void stop_music();
    // Switches the background playlist; an unchanged path only changes the order.
    void play_music(const std::string& path, bool random);
    // Loads and enables the game's cursors (the loading screen calls it when all is loaded).
    void init_cursors();

    void load_stats();
    void save_stats();
    // Tells the player, once at start-up, what the start found of the saves: that they are not
    // guarded against a game started on them elsewhere (no lock could be taken beside them), and
    // every saved file found damaged or missing (the players, the best results, the statistics, the
    // settings) with whether its previous save was restored; the texts come from the string table
    // ("menu/saved-files").
    void tell_about_saves();
    std::string stats_path() const;
    void load_properties();

    // The player's folder of the game ("<user data folder>/Vantorisk/Gloam/"), where the framework
    // keeps its data and the log file is written.
    static std::string user_folder();

    gui::ScreenSystem* game_root() const;
    core::Profiles& profiles();

private:
    // The start's work that waits for the first frame.
    void finish_start();
    // The window mode and 3-D from the user settings and the capability test's outcome; 2-D
    // while the test waits for the first picture.
    void apply_screen_choice();

    struct Members;
    std::unique_ptr<Members> m_;
};

} // namespace ravel::gloam
