/*
 * Owns the screens of one session. Each menu or dialog has its own unique_ptr slot, and every
 * getter call fills that slot with a fresh screen. Levels, comics and other screens pushed "kept"
 * go into a list of shared live screens and stay there until they report finished. ScreenSystem
 * calls drop_finished_screens on each update; it prunes that list and, once the last level or
 * mini-game has gone, frees the idle play-only cards, the loaded sounds and spare heap.
 * SingleSessionController adds the SingleSession and the start sequence of logo, loading screen
 * and main menu. The base impl fixes the order in which screens are deleted, and the derived impl
 * extends it with the logo.
 */
#include "gui/app/session_controller.h"

#include "gui/screens/game_screen.h"

#include <algorithm>

#include "base/log.h"
#include "core/session.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/logo_loading_screens.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/app/screen_system.h"
#include "platform/heap.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

namespace {

ravel::LogChannel controller_log("Quill.SessionController", ravel::log_kind_info, 0);
ravel::LogChannel single_controller_log("Quill.SingleSessionController", ravel::log_kind_info, 0);

// A level (also a dialog's scene) or a mini-game: what holds a room's pictures and sounds.
bool controller_is_play_screen(const BasicScreen* screen)
{
    // Both casts compare the dynamic type; anything else, including null, is not a play screen.
    return dynamic_cast<const GameScreen*>(screen) != nullptr || dynamic_cast<const MiniGameScreen*>(screen) != nullptr;
}

} // namespace

class SessionControllerBase_Impl_ {
public:
    SessionControllerBase_Impl_(ravel::screens::ScreenSystem* stack, core::Profiles& profiles)
        : stack(stack), profiles(&profiles)
    {}
    // Inside this destructor the virtual call reaches only this class's version, so the derived
    // impl calls its own version from its own destructor.
    virtual ~SessionControllerBase_Impl_() { delete_screens(); }

    // The live screens first, then the slot screens in reverse slot order.
    virtual void delete_screens()
    {
        // Live screens go first, before the slot screens they may have been pushed over.
        live.clear();
        select_game_mode.reset();
        confirm_close_game.reset();
        confirm_remove_results.reset();
        continue_saved_game.reset();
        campaign.reset();
        best_results.reset();
        lose_life.reset();
        mission_failed.reset();
        game_pause.reset();
        game_break.reset();
        confirm_remove_player.reset();
        options.reset();
        select_player.reset();
        new_player.reset();
        main_menu.reset();
        loading.reset();
    }

    // The cards only a level or a mini-game opens (each with its own shade of the whole screen),
    // unless one is still on the stack or named by a request.
    void drop_play_slot_screens()
    {
        // Any queued request postpones the whole drop to a later call, as it could name one of
        // these slots.
        if (!stack->requests_empty())
            return;
        const auto drop = [](auto& slot) {
            // A card still active on the stack is kept; empty slots are skipped.
            if (slot && !slot->is_active())
                slot.reset();
        };
        drop(game_pause);
        drop(mission_failed);
        drop(lose_life);
    }

    ravel::screens::ScreenSystem* stack;
    core::Profiles* profiles;
    // Null in the base; the derived impl points it at its own session.
    core::Session* session = nullptr;
    // The slot screens, in slot order.
    std::unique_ptr<LoadingScreen> loading;
    std::unique_ptr<MainMenuScreen> main_menu;
    std::unique_ptr<NewPlayerScreen> new_player;
    std::unique_ptr<SelectPlayerScreen> select_player;
    std::unique_ptr<OptionsScreen> options;
    std::unique_ptr<ConfirmRemovePlayerScreen> confirm_remove_player;
    std::unique_ptr<GameBreakScreen> game_break;
    std::unique_ptr<GamePauseScreen> game_pause;
    std::unique_ptr<MissionFailedScreen> mission_failed;
    std::unique_ptr<LoseLifeScreen> lose_life;
    std::unique_ptr<BestResultsScreen> best_results;
    std::unique_ptr<CampaignScreen> campaign;
    std::unique_ptr<ContinueSavedGameScreen> continue_saved_game;
    std::unique_ptr<ConfirmRemoveResultsScreen> confirm_remove_results;
    std::unique_ptr<ConfirmCloseGameScreen> confirm_close_game;
    std::unique_ptr<SelectGameModeScreen> select_game_mode;
    // Shared screens kept until they report finished; entries are removed only by
    // drop_finished_screens or delete_screens.
    std::list<std::shared_ptr<BasicScreen>> live;
};

class SingleSessionController::Impl_ : public SessionControllerBase_Impl_ {
public:
    Impl_(ravel::screens::ScreenSystem* stack, core::Profiles& profiles)
        : SessionControllerBase_Impl_(stack, profiles), single(profiles)
    {
        // The session member is constructed before this body runs, so the pointer is valid from
        // here on.
        session = &single;
    }
    // The screens go before the session they show.
    ~Impl_() override { delete_screens(); }
    // The logo screen this controller's start made is among its screens: the program may end
    // before the logos are over (a logout), and it must not outlive the screen system.
    void delete_screens() override
    {
        // Only a logo made by this controller's start is deleted here.
        if (logo_made)
            delete_logo_screen();
        logo_made = false;
        SessionControllerBase_Impl_::delete_screens();
    }
    bool logo_made = false;
    core::SingleSession single;
};

// Takes ownership of the impl; the destructor deletes it through its virtual destructor, so the
// derived cleanup runs too.
SessionControllerBase::SessionControllerBase(SessionControllerBase_Impl_* impl) : impl_(impl) {}

SessionControllerBase::~SessionControllerBase() { delete impl_; }

ravel::screens::ScreenSystem& SessionControllerBase::stack() { return *impl_->stack; }

namespace {

// Null when the stack is not the game's ScreenSystem; the screens receive whatever this returns.
ScreenSystem* game_screens(ravel::screens::ScreenSystem* stack) { return dynamic_cast<ScreenSystem*>(stack); }

// Replaces the slot's screen by a new one; the old one is deleted first, leaving the stack.
template <class T, class... Args>
T* refill(std::unique_ptr<T>& slot, ravel::screens::ScreenSystem* stack, Args&&... args)
{
    // Each call builds a new screen; a pointer from an earlier call for the same slot dangles once
    // the slot is assigned.
    auto fresh = std::make_unique<T>(game_screens(stack), std::forward<Args>(args)...);
    slot = std::move(fresh);
    // The slot keeps ownership; callers get a raw pointer.
    return slot.get();
}

} // namespace

LoadingScreen* SessionControllerBase::loading_screen(const std::string& skin_root, int unused)
{
    return refill(impl_->loading, impl_->stack, skin_root, unused);
}

MainMenuScreen* SessionControllerBase::main_menu_screen() { return refill(impl_->main_menu, impl_->stack); }

NewPlayerScreen* SessionControllerBase::new_player_screen(bool can_cancel)
{
    return refill(impl_->new_player, impl_->stack, can_cancel);
}

SelectPlayerScreen* SessionControllerBase::select_player_screen() { return refill(impl_->select_player, impl_->stack); }

OptionsScreen* SessionControllerBase::options_screen() { return refill(impl_->options, impl_->stack); }

ConfirmRemovePlayerScreen* SessionControllerBase::confirm_remove_player_screen(const std::string& player_name)
{
    return refill(impl_->confirm_remove_player, impl_->stack, player_name);
}

GameBreakScreen* SessionControllerBase::game_break_screen() { return refill(impl_->game_break, impl_->stack); }

GamePauseScreen* SessionControllerBase::game_pause_screen() { return refill(impl_->game_pause, impl_->stack); }

MissionFailedScreen* SessionControllerBase::mission_failed_screen()
{
    return refill(impl_->mission_failed, impl_->stack);
}

LoseLifeScreen* SessionControllerBase::lose_life_screen() { return refill(impl_->lose_life, impl_->stack); }

BestResultsScreen* SessionControllerBase::best_results_screen() { return refill(impl_->best_results, impl_->stack); }

CampaignScreen* SessionControllerBase::campaign_screen(bool resume)
{
    // The campaign screen receives the resume flag as given; play_flow passes true only when an
    // autosave exists.
    return refill(impl_->campaign, impl_->stack, resume);
}

ContinueSavedGameScreen* SessionControllerBase::continue_saved_game_screen()
{
    return refill(impl_->continue_saved_game, impl_->stack);
}

ConfirmRemoveResultsScreen* SessionControllerBase::confirm_remove_results_screen()
{
    return refill(impl_->confirm_remove_results, impl_->stack);
}

ConfirmCloseGameScreen* SessionControllerBase::confirm_close_game_screen()
{
    return refill(impl_->confirm_close_game, impl_->stack);
}

SelectGameModeScreen* SessionControllerBase::select_game_mode_screen()
{
    return refill(impl_->select_game_mode, impl_->stack);
}

GameScreen* SessionControllerBase::game_screen(const LevelInfo& info)
{
    // The screen lives in the live list until it reports finished; the returned pointer is valid
    // only that long.
    auto screen = std::make_shared<GameScreen>(game_screens(impl_->stack), info);
    impl_->live.push_back(screen);
    return screen.get();
}

std::shared_ptr<ravel::amber_hill::QuestDialogScreen>
SessionControllerBase::quest_dialog_screen(ravel::wren::quests::SubQuest* sub_quest,
                                           ravel::wren::quests::QuestsEvents* events,
                                           std::function<void(const std::string&)> on_answer)
{
    // Not kept by the controller: the caller holds the only pointer it returns.
    return std::make_shared<ravel::amber_hill::QuestDialogScreen>(game_screens(impl_->stack), sub_quest, events,
                                                                  std::move(on_answer));
}

std::shared_ptr<ravel::amber_hill::ScenarioActionScreen>
SessionControllerBase::scenario_action_screen(ravel::wren::quests::SubQuest* sub_quest,
                                              ravel::wren::quests::QuestsEvents* events, const std::string& image)
{
    return std::make_shared<ravel::amber_hill::ScenarioActionScreen>(game_screens(impl_->stack), sub_quest, events,
                                                                     image);
}

void SessionControllerBase::push_screen_kept(const std::shared_ptr<BasicScreen>& screen)
{
    // The screen is kept first, so it is owned before the stack sees it.
    impl_->live.push_back(screen);
    impl_->stack->push_screen(screen.get());
}

void SessionControllerBase::push_modal_screen_kept(const std::shared_ptr<BasicScreen>& screen)
{
    impl_->live.push_back(screen);
    impl_->stack->push_modal_screen(screen.get());
}

const std::list<std::shared_ptr<BasicScreen>>& SessionControllerBase::live_screens() const { return impl_->live; }

// Dereferences without a check; it relies on a derived impl having set the session.
core::Session& SessionControllerBase::session() { return *impl_->session; }

void SessionControllerBase::drop_finished_screens(std::int64_t /*step_us*/)
{
    // on_calculate runs before the pruning.
    on_calculate();
    bool play_dropped = false;
    for (auto it = impl_->live.begin(); it != impl_->live.end();) {
        // Null entries are never erased by this loop.
        if (*it && (*it)->finished()) {
            play_dropped = play_dropped || controller_is_play_screen(it->get());
            it = impl_->live.erase(it);
        } else {
            ++it;
        }
    }
    // The last level or mini-game has gone: its sounds and the memory it freed are given back (the
    // menu's own pictures and sounds are held elsewhere and stay).
    if (play_dropped && std::none_of(impl_->live.begin(), impl_->live.end(),
                                     [](const auto& screen) { return controller_is_play_screen(screen.get()); })) {
        impl_->drop_play_slot_screens();
        // Sounds and spare heap are given back only after the play-only cards are freed.
        ravel::wren::release_loaded_sounds();
        platform::heap::give_back_free_memory();
    }
    // The session's own step does nothing.
}

// Empties every slot and the live list; the controller itself stays usable.
void SessionControllerBase::drop_all_screens() { impl_->delete_screens(); }

SingleSessionController::SingleSessionController(ravel::screens::ScreenSystem* stack, core::Profiles& profiles)
    : SessionControllerBase(new Impl_(stack, profiles))
{}

SingleSessionController::~SingleSessionController() = default;

void SingleSessionController::start()
{
    ScreenSystem* screens = game_screens(impl_->stack);
    // Set before the logo exists, so delete_screens also removes a logo whose sequence never
    // completed.
    static_cast<Impl_*>(impl_)->logo_made = true;
    // When the logos end, the loading screen is made and pushed; when loading completes, the logo
    // is deleted and the main menu pushed.
    create_logo_screen(screens, [this] {
        LoadingScreen* loading = loading_screen("menu/loading", 0);
        loading->set_on_complete([this] {
            delete_logo_screen();
            impl_->stack->push_screen(main_menu_screen());
        });
        // The loading screen goes onto the stack, and its slot keeps ownership.
        impl_->stack->push_screen(loading);
    });
}

} // namespace ravel::gloam::gui
