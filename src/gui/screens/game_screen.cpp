/*
 * Drives a played level through a GameDesktop that the screen owns. The constructor fits the
 * desktop to the screen and routes its menu, break and mission-failed requests to the three open_
 * methods. on_calculate prepares the game on the first step and calculates it on later ones; it
 * also looks up the level's playlist once, opens the pause screen when the application loses
 * focus, and records whether the picture changed. Each open_ method pauses the desktop, pushes a
 * dialog owned by the session controller, and installs a close handler that pops screens and then
 * resumes or stops the game.
 */
#include "gui/screens/game_screen.h"

#include "base/folders.h"
#include "base/log.h"
#include "base/profile.h"
#include "gui/screens/level_music.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/options_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "logic/game.h"
#include "wren/skin_settings.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

struct GameScreen::Impl_ {
    std::unique_ptr<GameDesktop> desktop;
    // False until the first on_calculate, which prepares the game instead of calculating it.
    bool prepared = false;
    // Focus state seen on the last step. It starts true, so the first loss of focus is noticed.
    bool app_active = true;
    // Makes the playlist lookup happen once, whether or not it finds anything.
    bool music_looked_up = false;
    bool step_changed = true;
    // Kept here and called from open_mission_failed_screen, unlike the other callbacks, which go
    // straight to the desktop.
    std::function<void()> on_mission_failed;
};

GameScreen::GameScreen(ScreenSystem* system, const LevelInfo& info)
    : BasicScreen(system, "menu/game"), impl_(std::make_unique<Impl_>())
{
    impl_->desktop = std::make_unique<GameDesktop>(&control(), system, system->session_controller(), info);
    // A skin without the screen's size leaves the root control empty: the level takes the screen.
    if (dimensions().width <= 0 || dimensions().height <= 0) {
        const ravel::wren::ScreenSize size = ravel::wren::screen_size();
        control().set_dimensions({size.width, size.height});
    }
    impl_->desktop->set_position({0, 0});
    // The desktop covers the whole root control, including the screen-sized fallback above.
    impl_->desktop->set_dimensions(dimensions());
    impl_->desktop->set_on_menu([this] { open_game_break_menu(); });
    impl_->desktop->set_on_break([this] { open_pause_screen(); });
    impl_->desktop->set_on_mission_failed([this] { open_mission_failed_screen(); });
}

GameScreen::~GameScreen()
{
    // The desktop stops its level loading worker before anything of the level goes.
    if (impl_->desktop->has_level())
        impl_->desktop->save_game();
    impl_->desktop.reset();
}

void GameScreen::set_on_level_complete(std::function<void()> callback)
{
    impl_->desktop->set_on_level_complete(std::move(callback));
}

void GameScreen::set_on_level_won(std::function<void()> callback)
{
    impl_->desktop->set_on_level_won(std::move(callback));
}

void GameScreen::set_on_campaign(std::function<void()> callback)
{
    impl_->desktop->set_on_campaign(std::move(callback));
}

void GameScreen::set_on_mission_failed(std::function<void()> callback)
{
    impl_->on_mission_failed = std::move(callback);
}

GameDesktop& GameScreen::desktop() const { return *impl_->desktop; }

void GameScreen::on_activated() { BasicScreen::on_activated(); }

// Gives the cursor back whenever another screen covers this one.
void GameScreen::on_deactivated() { impl_->desktop->restore_cursor(); }

void GameScreen::on_calculate()
{
    ravel::ProfileScope scope("GameScreen::on_calculate()");
    BasicScreen::on_calculate();
    GameDesktop& desktop = *impl_->desktop;
    // Looked up once: a level without its own music keeps the music before it.
    if (impl_->prepared && desktop.is_enabled() && playlist().empty() && !impl_->music_looked_up) {
        impl_->music_looked_up = true;
        const std::string& music = desktop.game().level_marking().music_file();
        // An empty result keeps the current music. The message is logged only when the level named
        // a music file.
        const std::string found = level_playlist(music);
        if (!found.empty())
            set_playlist(found);
        else if (!music.empty())
            ravel::log_info.entry() << "The level's music " << music << " is missing: the music before it plays on\n";
    }
    // The preparing step always counts as a change.
    impl_->step_changed = true;
    if (!impl_->prepared) {
        impl_->prepared = true;
        desktop.prepare_game();
    } else {
        const bool active = screen_system()->is_app_active();
        // Acts only on a change of focus. Losing it while on top opens the pause screen; regaining
        // it does nothing here.
        if (active != impl_->app_active) {
            impl_->app_active = active;
            if (!active && is_top())
                open_pause_screen();
        }
        // State saved before desktop.calculate() so the step can be compared with it.
        const bool paused = desktop.is_paused();
        const bool still_before = desktop.shows_still_scene();
        const std::size_t renderers = desktop.renderers().size();
        const std::size_t objects = desktop.game().objects().size();
        desktop.calculate();
        // A running level changes at every step, but a still scene behind a dialog only when it
        // was not still before the step or something was added to it.
        const bool still = still_before && desktop.shows_still_scene() && renderers == desktop.renderers().size() &&
                           objects == desktop.game().objects().size();
        // Paused both before and after the step gives false. A running level gives true, unless it
        // is a still scene with no renderer or object added.
        impl_->step_changed = (!paused || !desktop.is_paused()) && !still;
    }
}

bool GameScreen::step_changed_picture() const { return impl_->step_changed; }

void GameScreen::open_game_break_menu()
{
    // A second request while the break menu is on top is ignored.
    if (dynamic_cast<GameBreakScreen*>(screen_system()->top_screen()))
        return;
    impl_->desktop->pause();
    GameBreakScreen* menu = session_controller().game_break_screen();
    menu->set_on_close([this](GameBreakScreen::ButtonId id) {
        ScreenSystem* screens = screen_system();
        // The menu is popped first in every case.
        screens->pop_screen();
        GameDesktop& desktop = *impl_->desktop;
        switch (id) {
        // Exit saves a level the desktop has, stops the game, then pops this screen and the one
        // below it.
        case GameBreakScreen::exit:
            if (desktop.has_level())
                desktop.save_game();
            desktop.stop_game();
            screens->pop_screen();
            screens->pop_screen();
            break;
        case GameBreakScreen::continue_game: desktop.resume(); break;
        case GameBreakScreen::options: {
            OptionsScreen* options = session_controller().options_screen();
            // While the options show, the desktop stays paused; closing them pops the options and
            // resumes the game.
            options->set_on_close([this](OptionsScreen::ButtonId) {
                screen_system()->pop_screen();
                impl_->desktop->resume();
            });
            screens->push_modal_screen(options);
            break;
        }
        }
    });
    screen_system()->push_modal_screen(menu);
}

void GameScreen::open_pause_screen()
{
    // An already paused desktop opens nothing, so the break menu's pause also keeps the pause
    // screen away.
    if (impl_->desktop->is_paused())
        return;
    impl_->desktop->pause();
    GamePauseScreen* pause = session_controller().game_pause_screen();
    pause->set_on_close([this] { impl_->desktop->resume(); });
    screen_system()->push_modal_screen(pause);
}

void GameScreen::open_mission_failed_screen()
{
    // Pauses even when already paused, unlike open_pause_screen.
    impl_->desktop->pause();
    MissionFailedScreen* failed = session_controller().mission_failed_screen();
    failed->set_on_close([this](MissionFailedScreen::ButtonId id) {
        ScreenSystem* screens = screen_system();
        screens->pop_screen();
        impl_->desktop->stop_game();
        // Restart also pops this screen; otherwise the stopped game stays on the stack.
        if (id == MissionFailedScreen::restart)
            screens->pop_screen();
    });
    screen_system()->push_modal_screen(failed);
    // The campaign's callback runs after the dialog is pushed, and before the sound plays.
    if (impl_->on_mission_failed)
        impl_->on_mission_failed();
    ravel::wren::play_sound("data//sound//game//game_level_failed", false);
}

} // namespace ravel::gloam::gui
