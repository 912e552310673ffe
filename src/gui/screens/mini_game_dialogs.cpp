/*
 * Implements the default dialogs: each method takes its screen from the session controller or
 * makes it, attaches the caller's callback and pushes it modally. A replaceable pointer picks
 * which object mini_game_dialogs() returns.
 */
#include "gui/screens/mini_game_dialogs.h"

#include <memory>

#include "gui/screens/level_dialogs.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"

namespace ravel::gloam::gui {

namespace {

MiniGameDialogs default_dialogs;
// Starts at the built-in object, so mini_game_dialogs() never dereferences null;
// set_mini_game_dialogs only swaps this pointer and never takes ownership.
MiniGameDialogs* current = &default_dialogs;

} // namespace

void MiniGameDialogs::open_pause(ScreenSystem& system, std::function<void()> on_close)
{
    // The pause screen is shared through the controller, so each call replaces its previous close
    // callback.
    GamePauseScreen* pause = system.session_controller()->game_pause_screen();
    pause->set_on_close(std::move(on_close));
    system.push_modal_screen(pause);
}

void MiniGameDialogs::open_level_complete(ScreenSystem& system, const std::string& texts_root,
                                          std::function<void()> on_continue)
{
    // A new dialog on each call, handed to the controller as a shared pointer. An empty root
    // leaves the dialog's own texts.
    auto dialog = std::make_shared<LevelCompleteScreen>(&system, std::move(on_continue));
    if (!texts_root.empty())
        dialog->load_texts(texts_root);
    system.session_controller()->push_modal_screen_kept(dialog);
}

void MiniGameDialogs::open_shuffle_prompt(ScreenSystem& system, std::function<void()> on_close)
{
    std::shared_ptr<TumbleNeedShuffleScreen> prompt = create_tumble_need_shuffle_screen(&system);
    prompt->set_on_close(std::move(on_close));
    system.session_controller()->push_modal_screen_kept(prompt);
}

MiniGameDialogs& mini_game_dialogs() { return *current; }

void set_mini_game_dialogs(MiniGameDialogs* dialogs) { current = dialogs != nullptr ? dialogs : &default_dialogs; }

} // namespace ravel::gloam::gui
