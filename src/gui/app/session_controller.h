// Session controllers: they make the game's screens and keep them alive, and serve one game
// session.
//
// Contract:
// - A getter makes a new screen of its kind on the screen system, deletes the one it made before
//   (a screen still on the stack leaves it in its destructor) and returns the new one, unpushed.
// - push_screen_kept / push_modal_screen_kept keep a screen in the live list and queue its push; a
//   live screen is deleted by the sweep (drop_finished_screens) after it finished, never at once.
//   When the sweep deleted a level's or a mini-game's screen and none is left among the live
//   screens, the cards only a play opens (pause, mission failed, life lost) are deleted unless on
//   the stack, the sounds that plays loaded are released (wren/sound_by_path.h) and the heap's
//   free memory is given back to the system.
// - Screens never delete themselves: a closed screen sets its finished flag (gui::BasicScreen).
// - SingleSessionController owns a core::SingleSession (which reads "campaign.xml" when it is made
//   and raises when it cannot) and starts the program's sequence: the logo, then the start-up
//   loading screen, then, once both have ended, the main menu (the logo screen is deleted then).
// - quest_dialog_screen / scenario_action_screen make a new screen each call and hand it over
//   unpushed and not kept: the caller sets its on-finished function and pushes it with
//   push_modal_screen_kept, which keeps it until it has finished (ending runs inside the screen's
//   own button handler, so a slot that deleted the previous screen could delete a running one).
// - Destruction deletes the live screens first, then the slot screens in reverse order.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace ravel::screens {
class ScreenSystem;
}

namespace ravel::wren::quests {
class QuestsEvents;
class SubQuest;
} // namespace ravel::wren::quests

namespace ravel::amber_hill {
class QuestDialogScreen;
class ScenarioActionScreen;
} // namespace ravel::amber_hill

namespace ravel::gloam::core {
class Profiles;
class Session;
} // namespace ravel::gloam::core

namespace ravel::gloam::gui {

class BasicScreen;
class BestResultsScreen;
class CampaignScreen;
class ConfirmCloseGameScreen;
class ConfirmRemovePlayerScreen;
class ConfirmRemoveResultsScreen;
class ContinueSavedGameScreen;
class GameBreakScreen;
class GameScreen;
class LevelInfo;
class GamePauseScreen;
class LoadingScreen;
class LoseLifeScreen;
class MainMenuScreen;
class MissionFailedScreen;
class NewPlayerScreen;
class OptionsScreen;
class SelectGameModeScreen;
class SelectPlayerScreen;
class SessionControllerBase_Impl_;

class SessionControllerBase {
public:
    virtual ~SessionControllerBase();
    SessionControllerBase(const SessionControllerBase&) = delete;
    SessionControllerBase& operator=(const SessionControllerBase&) = delete;

    // Pushes the first screen (once, at the first update of the screen system).
    virtual void start() {}
    // The per-frame step, before the sweep.
    virtual void on_calculate() {}

    LoadingScreen* loading_screen(const std::string& skin_root, int unused);
    MainMenuScreen* main_menu_screen();
    NewPlayerScreen* new_player_screen(bool can_cancel);
    SelectPlayerScreen* select_player_screen();
    OptionsScreen* options_screen();
    ConfirmRemovePlayerScreen* confirm_remove_player_screen(const std::string& player_name);
    GameBreakScreen* game_break_screen();
    GamePauseScreen* game_pause_screen();
    MissionFailedScreen* mission_failed_screen();
    LoseLifeScreen* lose_life_screen();
    BestResultsScreen* best_results_screen();
    CampaignScreen* campaign_screen(bool resume);
    ContinueSavedGameScreen* continue_saved_game_screen();
    ConfirmRemoveResultsScreen* confirm_remove_results_screen();
    ConfirmCloseGameScreen* confirm_close_game_screen();
    SelectGameModeScreen* select_game_mode_screen();
    // A new game screen for the level, kept among the live screens, unpushed.
    GameScreen* game_screen(const LevelInfo& info);
    // A new quest dialog of the sub-quest (see the contract above); `events` outlives the screen,
    // `on_answer` receives the mark of every answer chosen.
    std::shared_ptr<ravel::amber_hill::QuestDialogScreen>
    quest_dialog_screen(ravel::wren::quests::SubQuest* sub_quest, ravel::wren::quests::QuestsEvents* events,
                        std::function<void(const std::string&)> on_answer);
    // A new scenario action showing the picture of the file `image` with the sub-quest's first phrase.
    std::shared_ptr<ravel::amber_hill::ScenarioActionScreen>
    scenario_action_screen(ravel::wren::quests::SubQuest* sub_quest, ravel::wren::quests::QuestsEvents* events,
                           const std::string& image);

    void push_screen_kept(const std::shared_ptr<BasicScreen>& screen);
    void push_modal_screen_kept(const std::shared_ptr<BasicScreen>& screen);
    const std::list<std::shared_ptr<BasicScreen>>& live_screens() const;
    core::Session& session();

    // Deletes the live screens that finished (in the list's order), then gives the session its
    // step.
    void drop_finished_screens(std::int64_t step_us);
    // Deletes every screen it holds: the live screens, then the slot screens in reverse slot order
    // (the single session's controller first the logo screen its start made).
    void drop_all_screens();

protected:
    explicit SessionControllerBase(SessionControllerBase_Impl_* impl);
    ravel::screens::ScreenSystem& stack();
    SessionControllerBase_Impl_* impl_;
};

class SingleSessionController : public SessionControllerBase {
public:
    SingleSessionController(ravel::screens::ScreenSystem* stack, core::Profiles& profiles);
    ~SingleSessionController() override;
    void start() override;

private:
    class Impl_;
};

} // namespace ravel::gloam::gui
