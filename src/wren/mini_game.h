#pragma once
// The contract between the mini-game screen and the mini-games (pipe, puzzle, Tumble, gears).
//
// A game never sees a screen, a control or an input event. The screen builds the game with its
// default constructor, builds the game's own settings (a MiniGameSettingsBase) with four
// arguments - where to read (the loaded "mini_games.xml", or its path for the gears), the
// mini-game id (every key read begins with it and "/"), the mouse-position function and the event
// function - and calls create once. From then on, at every fixed step, the screen calls update with
// the step time and reads is_finished and cursor_state; on presses it calls the four press
// handlers while is_finished is false; every frame it calls draw. The games reach back only through
// the two functions their settings hold: the pointer position in the screen's coordinates, and the
// game's event (posted to the game session by the screen).
//
// Pausing is counted: the game is paused while the count is above 0. Every resume must pair an
// earlier pause; an unpaired resume is ignored and logged, so the count never goes below 0 (a
// negative count would let the game run under a later pause).
//
// After each update the screen asks picture_changed: whether the step may have changed what draw
// shows. A paused step changes nothing; otherwise the game's moving answers, and a game that
// cannot tell answers true, so that it is drawn after every step.
//
// The cursor state is the pointer the game asks for: 0 nothing special, 1 hand (something can be
// caught), 2 dragging, 3 attach (puzzle only). update clears it before on_update, so a game sets it
// again in every step, or in the press handler that starts a drag.
#include <functional>
#include <memory>

#include "base/math.h"

namespace Wren {
class Graphics;
}

namespace ravel::wren {

// The pointer position in the mini-game screen's coordinates.
using MiniGameMousePosition = std::function<math::Point2i()>;
// Posts the game's event (one game-action kind per game) to the game session; may be empty.
using MiniGameEvent = std::function<void()>;

// The base of every mini-game's settings.
struct MiniGameSettingsBase {
    virtual ~MiniGameSettingsBase() = default;
};

class MiniGameBase {
public:
    enum CursorState { cursor_none = 0, cursor_hand = 1, cursor_dragging = 2, cursor_attach = 3 };

    MiniGameBase() = default;
    virtual ~MiniGameBase() = default;
    MiniGameBase(const MiniGameBase&) = delete;
    MiniGameBase& operator=(const MiniGameBase&) = delete;

    // Resets, then takes the settings as its own kind (no settings when the kind is wrong) and
    // builds the board from them. Raises ravel::Exception on settings it cannot build from.
    virtual void create(std::shared_ptr<MiniGameSettingsBase> settings) = 0;
    // Drops the settings and the board and pieces.
    virtual void reset() = 0;
    // Draws the whole game in screen coordinates.
    virtual void draw(Wren::Graphics& graphics) = 0;
    virtual void on_left_press() = 0;
    virtual void on_left_release() = 0;
    virtual void on_right_press() = 0;
    virtual void on_right_release() = 0;
    // True once the game is won.
    virtual bool is_finished() = 0;
    // Whether the last update may have changed what draw shows.
    bool picture_changed() const { return updated_ && moving(); }

    // One step of `seconds` unless paused: adds them to the play time, clears the cursor state and
    // runs on_update. While paused nothing changes at all.
    void update(float seconds);
    void pause() { ++pause_count_; }
    // Takes one pause back; ignored (and logged) when none is held.
    void resume();
    bool is_paused() const { return pause_count_ > 0; }
    int pause_count() const { return pause_count_; }
    float play_time() const { return play_time_; }
    int cursor_state() const { return cursor_state_; }
    void set_cursor_state(int state) { cursor_state_ = state; }

protected:
    virtual void on_update(float seconds) = 0;
    // Whether anything drawn moves, turns or fades after this step (asked after on_update).
    virtual bool moving() const { return true; }

private:
    bool updated_ = true; // the last update was not paused
    float play_time_ = 0.0f;
    int pause_count_ = 0;
    int cursor_state_ = cursor_none;
};

} // namespace ravel::wren
