// The small dialogs shown while a level or a mini-game runs, or just before one starts: the in-game
// menu, the pause screen, level complete, the lost-life notice, mission failed, the choice between
// the saved and a new game, and the notice that the Tumble board must be shuffled.
//
// Contract:
// - Each is a dialog (gui/screens/modal_screen_with_text.h) on its own skin root; its buttons sit at that
//   root followed by the button's name. They report the player's choice through their close
//   callback, called only when set; apart from the pause screen and the Tumble notice they do not
//   leave the stack by themselves: their opener pops them.
// - GameBreakScreen: a click answers its ButtonId; Escape answers continue.
// - GamePauseScreen: a left press anywhere or the space key, while it is the top screen, closes it
//   at the next step: it queues its pop and calls its callback (once). Its idle sleep (the
//   application sleeps while the game stands still) is asked for only when its transition has
//   ended while it is on top, and given up as soon as it stops being the active top screen.
// - LevelCompleteScreen: "/continue" runs the handler given to the constructor.
// - LoseLifeScreen: "/continue", Escape and Enter call the callback.
// - MissionFailedScreen: "/restart" answers restart; Escape does nothing.
// - ContinueSavedGameScreen: a click answers its ButtonId; Escape answers cancel. Its score and
//   game-stage lines have no text (nothing sets them), so they draw nothing.
// - TumbleNeedShuffleScreen: "/ok" and Enter pop it, then call the callback; Escape only pops it.
// - The game break, pause, level-complete and continue dialogs arrive with the game's modal
//   transition; the others appear at once. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screens/modal_screen_with_text.h"

namespace ravel::wren {
class ImageTextPushButton;
class StringSpot;
} // namespace ravel::wren

namespace ravel::gloam::gui {

class GameBreakScreen : public ModalScreenWithText {
public:
    enum ButtonId { exit = 0, continue_game = 1, options = 2 };
    explicit GameBreakScreen(ScreenSystem* system);
    ~GameBreakScreen() override;
    void set_on_close(std::function<void(ButtonId)> on_close) { on_close_ = std::move(on_close); }
    ravel::wren::ImageTextPushButton& button(ButtonId id) const;

protected:
    void on_escape() override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }

private:
    void answer(ButtonId id);

    std::function<void(ButtonId)> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> continue_, options_, exit_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

class GamePauseScreen : public ModalScreenWithText {
public:
    explicit GamePauseScreen(ScreenSystem* system);
    ~GamePauseScreen() override;
    void set_on_close(std::function<void()> on_close) { on_close_ = std::move(on_close); }
    DummyAnyKeyScreenControl& any_key_control() const { return *any_key_; }

protected:
    void on_deactivated() override;
    void on_calculate() override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }
    void on_push_effect_done() override;

private:
    void set_sleeping(bool on);

    std::function<void()> on_close_;
    std::unique_ptr<DummyAnyKeyScreenControl> any_key_;
    bool closing_ = false;
    bool sleeping_ = false;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

class LevelCompleteScreen : public ModalScreenWithText {
public:
    LevelCompleteScreen(ScreenSystem* system, std::function<void()> on_continue);
    ~LevelCompleteScreen() override;
    ravel::wren::ImageTextPushButton& continue_button() const { return *continue_; }

protected:
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }

private:
    std::unique_ptr<ravel::wren::ImageTextPushButton> continue_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

class LoseLifeScreen : public ModalScreenWithText {
public:
    explicit LoseLifeScreen(ScreenSystem* system);
    ~LoseLifeScreen() override;
    void set_on_close(std::function<void()> on_close) { on_close_ = std::move(on_close); }
    ravel::wren::ImageTextPushButton& continue_button() const { return *continue_; }

protected:
    void on_escape() override;
    void on_enter() override;

private:
    std::function<void()> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> continue_;
};

class MissionFailedScreen : public ModalScreenWithText {
public:
    enum ButtonId { restart = 0 };
    explicit MissionFailedScreen(ScreenSystem* system);
    ~MissionFailedScreen() override;
    void set_on_close(std::function<void(ButtonId)> on_close) { on_close_ = std::move(on_close); }
    ravel::wren::ImageTextPushButton& restart_button() const { return *restart_; }

private:
    std::function<void(ButtonId)> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> restart_;
};

class ContinueSavedGameScreen : public ModalScreenWithText {
public:
    enum ButtonId { cancel = 0, load_saved_game = 1, start_new_game = 2 };
    explicit ContinueSavedGameScreen(ScreenSystem* system);
    ~ContinueSavedGameScreen() override;
    void set_on_close(std::function<void(ButtonId)> on_close) { on_close_ = std::move(on_close); }
    ravel::wren::ImageTextPushButton& button(ButtonId id) const;

protected:
    void on_escape() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }

private:
    void answer(ButtonId id);

    std::function<void(ButtonId)> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> load_, start_new_, cancel_;
    std::unique_ptr<ravel::wren::StringSpot> score_, stage_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

class TumbleNeedShuffleScreen : public ModalScreenWithText {
public:
    explicit TumbleNeedShuffleScreen(ScreenSystem* system);
    ~TumbleNeedShuffleScreen() override;
    void set_on_close(std::function<void()> on_close) { on_close_ = std::move(on_close); }
    ravel::wren::ImageTextPushButton& ok_button() const { return *ok_; }

protected:
    void on_escape() override;
    void on_enter() override;

private:
    std::function<void()> on_close_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> ok_;
};

// The Tumble notice for the mini-game screen, unpushed.
std::unique_ptr<TumbleNeedShuffleScreen> create_tumble_need_shuffle_screen(ScreenSystem* system);

} // namespace ravel::gloam::gui
