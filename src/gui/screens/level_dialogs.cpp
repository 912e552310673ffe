/*
 * Builds the small modal dialogs. Each constructor creates its buttons under the dialog's own skin
 * root, with lambdas that route clicks to answer or straight to the close callback, and makes a
 * push effect for the dialogs that have one. call_if_set guards every callback, so with no
 * callback set a click or key does nothing. Only the pause screen manages idle sleep and defers
 * its own closing to on_calculate; only the Tumble notice pops itself.
 */
#include "gui/screens/level_dialogs.h"

#include "gui/screens/dialog_button.h"
#include "gui/app/screen_system.h"
#include "wren/buttons.h"
#include "wren/gui/basic_screen.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

using Button = ravel::wren::ImageTextPushButton;

// The child name is appended to the dialog's root; for example, "menu/game-break" + "/continue"
// gives "menu/game-break/continue".
std::unique_ptr<Button> make_button(ModalScreenWithText& screen, const char* child, std::function<void()> on_click)
{
    return make_push_button(screen.control(), screen.own_root() + child, std::move(on_click));
}

// Works for any callable that converts to bool; an empty std::function is skipped silently, and
// the arguments are passed by value.
template <class F, class... Args>
void call_if_set(const F& callback, Args... args)
{
    if (callback)
        callback(args...);
}

} // namespace

// ---- Game break ----

GameBreakScreen::GameBreakScreen(ScreenSystem* system)
    : ModalScreenWithText(system, "menu/game-break"),
      continue_(make_button(*this, "/continue", [this] { answer(continue_game); })),
      options_(make_button(*this, "/options", [this] { answer(options); })),
      exit_(make_button(*this, "/exit", [this] { answer(exit); })), effect_(make_modal_push_effect(*this))
{}

GameBreakScreen::~GameBreakScreen() = default;

Button& GameBreakScreen::button(ButtonId id) const
{
    // Any id other than continue_game or options yields the exit button.
    return id == continue_game ? *continue_ : id == options ? *options_ : *exit_;
}

void GameBreakScreen::answer(ButtonId id) { call_if_set(on_close_, id); }

void GameBreakScreen::on_escape() { answer(continue_game); }

// ---- Pause ----

GamePauseScreen::GamePauseScreen(ScreenSystem* system)
    : ModalScreenWithText(system, "menu/game-pause"), any_key_(std::make_unique<DummyAnyKeyScreenControl>(&control())),
      effect_(make_modal_push_effect(*this))
{
    // The any-key control covers the whole screen, so a press anywhere on it is seen.
    const ravel::wren::ScreenSize screen = ravel::wren::screen_size();
    any_key_->set_position({0, 0});
    any_key_->set_dimensions({screen.width, screen.height});
    // The handler only sets a flag; the pop happens in on_calculate. The is_top check ignores
    // input while another screen lies above this one.
    any_key_->set_on_any_key([this] {
        if (is_top())
            closing_ = true;
    });
}

// Gives up idle sleep if it is still held, so destroying the screen while asleep does not leave
// the application sleeping.
GamePauseScreen::~GamePauseScreen() { set_sleeping(false); }

// Tracks the last requested state, so set_idle_sleep is called only on a real change. sleeping_
// changes even when there is no screen system.
void GamePauseScreen::set_sleeping(bool on)
{
    if (on == sleeping_)
        return;
    sleeping_ = on;
    if (ScreenSystem* system = screen_system())
        system->set_idle_sleep(on);
}

void GamePauseScreen::on_calculate()
{
    ModalScreenWithText::on_calculate();
    if (!closing_)
        return;
    // The flag is cleared before popping and calling, so a later on_calculate before the pop takes
    // effect does not close twice or call again.
    closing_ = false;
    screen_system()->pop_screen();
    call_if_set(on_close_);
}

// Sleep starts only after the transition has finished, and only if this screen is still on top at
// that moment.
void GamePauseScreen::on_push_effect_done()
{
    if (is_top())
        set_sleeping(true);
}

void GamePauseScreen::on_deactivated()
{
    ModalScreenWithText::on_deactivated();
    set_sleeping(false);
}

// ---- Level complete ----

LevelCompleteScreen::LevelCompleteScreen(ScreenSystem* system, std::function<void()> on_continue)
    : ModalScreenWithText(system, "menu/LevelCompleteScreen"),
      continue_(make_button(*this, "/continue", std::move(on_continue))), effect_(make_modal_push_effect(*this))
{}

LevelCompleteScreen::~LevelCompleteScreen() = default;

// ---- Lost life ----

LoseLifeScreen::LoseLifeScreen(ScreenSystem* system)
    : ModalScreenWithText(system, "menu/lose-life"), continue_(make_button(*this, "/continue", [this] { on_enter(); }))
{}

LoseLifeScreen::~LoseLifeScreen() = default;

void LoseLifeScreen::on_escape() { call_if_set(on_close_); }

void LoseLifeScreen::on_enter() { call_if_set(on_close_); }

// ---- Mission failed ----

MissionFailedScreen::MissionFailedScreen(ScreenSystem* system)
    : ModalScreenWithText(system, "menu/mission-failed"),
      restart_(make_button(*this, "/restart", [this] { call_if_set(on_close_, restart); }))
{}

MissionFailedScreen::~MissionFailedScreen() = default;

// ---- Continue the saved game or start a new one ----

ContinueSavedGameScreen::ContinueSavedGameScreen(ScreenSystem* system)
    : ModalScreenWithText(system, "menu/continue-saved-game"),
      load_(make_button(*this, "/load-saved-game", [this] { answer(load_saved_game); })),
      start_new_(make_button(*this, "/start-new-game", [this] { answer(start_new_game); })),
      cancel_(make_button(*this, "/cancel", [this] { answer(cancel); })),
      score_(std::make_unique<ravel::wren::StringSpot>()), stage_(std::make_unique<ravel::wren::StringSpot>()),
      effect_(make_modal_push_effect(*this))
{
    // Each line's font and colour come from the "score" and "game-stage" entries under the
    // dialog's root; no text is assigned here.
    ravel::wren::Skin& skin = *ravel::wren::skin();
    score_->set_font(skin.font_by_path(own_root() + "/score/font"));
    score_->set_color(skin.color(own_root() + "/score"));
    stage_->set_font(skin.font_by_path(own_root() + "/game-stage/font"));
    stage_->set_color(skin.color(own_root() + "/game-stage"));
}

ContinueSavedGameScreen::~ContinueSavedGameScreen() = default;

Button& ContinueSavedGameScreen::button(ButtonId id) const
{
    return id == load_saved_game ? *load_ : id == start_new_game ? *start_new_ : *cancel_;
}

void ContinueSavedGameScreen::answer(ButtonId id) { call_if_set(on_close_, id); }

void ContinueSavedGameScreen::on_escape() { answer(cancel); }

// The base dialog is drawn first, so the two text lines appear on top of it.
void ContinueSavedGameScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    ModalScreenWithText::on_screen_control_draw(graphics);
    score_->draw(graphics);
    stage_->draw(graphics);
}

// ---- Tumble board ----

TumbleNeedShuffleScreen::TumbleNeedShuffleScreen(ScreenSystem* system)
    : ModalScreenWithText(system, "menu/tumble_need_shuffle"), ok_(make_button(*this, "/ok", [this] { on_enter(); }))
{}

TumbleNeedShuffleScreen::~TumbleNeedShuffleScreen() = default;

// Pops before calling, so the callback runs with the notice already queued to leave the stack.
void TumbleNeedShuffleScreen::on_enter()
{
    screen_system()->pop_screen();
    call_if_set(on_close_);
}

// Escape leaves without calling the callback.
void TumbleNeedShuffleScreen::on_escape() { screen_system()->pop_screen(); }

// Returns the notice unpushed; the caller owns it and decides when to push it.
std::unique_ptr<TumbleNeedShuffleScreen> create_tumble_need_shuffle_screen(ScreenSystem* system)
{
    return std::make_unique<TumbleNeedShuffleScreen>(system);
}

} // namespace ravel::gloam::gui
