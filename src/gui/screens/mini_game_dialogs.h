// The dialogs the mini-game screen opens over itself: the pause dialog, the level-complete dialog
// and the Tumble shuffle prompt, behind one replaceable object so that the screen does not depend
// on how they look.
//
// Contract:
// - open_pause pushes the game's pause dialog (gui/screens/level_dialogs.h); a left press or the space key
//   closes it and then runs on_close.
// - open_level_complete pushes a kept level-complete dialog with the texts of the skin root (its
//   own when the root is empty); its continue button runs on_continue, which pops it.
// - open_shuffle_prompt pushes a kept Tumble notice; its OK button or Enter closes it and then
//   runs on_close; Escape only closes it (the mini-game screen notices that it went).
// - set_mini_game_dialogs(nullptr) restores the default object. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace ravel::gloam::gui {

class ScreenSystem;

class MiniGameDialogs {
public:
    virtual ~MiniGameDialogs() = default;
    virtual void open_pause(ScreenSystem& system, std::function<void()> on_close);
    virtual void open_level_complete(ScreenSystem& system, const std::string& texts_root,
                                     std::function<void()> on_continue);
    virtual void open_shuffle_prompt(ScreenSystem& system, std::function<void()> on_close);
};

MiniGameDialogs& mini_game_dialogs();
// Not owned; null restores the default.
void set_mini_game_dialogs(MiniGameDialogs* dialogs);

} // namespace ravel::gloam::gui
