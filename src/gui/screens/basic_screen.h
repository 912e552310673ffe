// The game's screens: the adapter's screen (wren/gui/basic_screen.h) with background music read
// from the common skin, a finished flag through which the session controller knows when a closed
// screen may be deleted, and short ways to the game's screen system and session controller.
//
// Contract:
// - The playlist is the common skin's "playlist" attribute of the screen's skin root (empty when
//   missing), played in random order when its "playlist_random" is "true". An activated screen with
//   a playlist plays it through GameApp::play_music, which ignores an unchanged playlist, so two
//   screens with the same music keep it running; a screen without one leaves the music playing.
// - A screen popped from the stack is finished. Screens never delete themselves.
// - DummyAnyKeyScreenControl is an invisible control that reports a left press or the space key;
//   other keys are taken and left unhandled (escape does not pass through it).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "wren/control.h"
#include "wren/gui/basic_screen.h"

namespace ravel::gloam::gui {

class ScreenSystem;
class SessionControllerBase;

class BasicScreen : public ravel::wren::BasicScreen {
public:
    BasicScreen(ScreenSystem* system, const std::string& skin_root);
    ~BasicScreen() override;

    ScreenSystem* screen_system() const;
    SessionControllerBase& session_controller() const;

    const std::string& playlist() const;
    // A new playlist is stored and played at once.
    void set_playlist(const std::string& path);
    void set_music_random(bool random);
    bool finished() const { return finished_; }

protected:
    void on_activated() override;
    void on_closed() override;

private:
    struct Music;
    std::unique_ptr<Music> music_;
    bool finished_ = false;
};

// The screens shown as modal dialogs.
class BasicModalScreen : public BasicScreen {
public:
    using BasicScreen::BasicScreen;
    ~BasicModalScreen() override;
};

class DummyAnyKeyScreenControl : public ravel::wren::Control {
public:
    explicit DummyAnyKeyScreenControl(ravel::wren::Control* parent);
    ~DummyAnyKeyScreenControl() override;

    void set_on_any_key(std::function<void()> callback) { on_any_key_ = std::move(callback); }

    ravel::wren::EventResult accepts_event(ravel::wren::events::Event& event) override;
    ravel::wren::EventResult process_event(ravel::wren::events::Event& event) override;

private:
    std::function<void()> on_any_key_;
};

} // namespace ravel::gloam::gui
