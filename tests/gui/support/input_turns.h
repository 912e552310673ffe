// The turns of a script that plays the game through the window's event queue. Input pushed into
// the queue is read only at the loop's next message phase, and one frame of the loop may run
// several updates after that phase (the updates that smooth timing owes); what was read then waits
// in the application's queue for the next step of the screens' fixed clock, and the screens keep
// it while their own requests are pending. How many updates that takes depends on how the loop
// spreads them over frames, and so on the machine's speed. A script that acted after one update
// and judged the game after the next would judge it on input the game has not had yet, and send
// more on top of it. A script therefore gets its next turn once the loop has read the window's
// queue since its last turn and the screens have been handed all of it.
#pragma once

#include "wren/app_impl.h"
#include "wren/gui/screen_system.h"

namespace guitest {

// Mixed into a game class: counts the loop's message phases, and answers whether the script may
// take a turn now.
template <class Game>
class InputTurns : public Game {
public:
    bool ProcessFrame(bool allowSleep) override
    {
        // The frame step after a message phase finds the loop in its update phase; one that began
        // there itself (a frame that did not update) or left it for the owed updates read nothing.
        if (this->mLoopPhase == 1 && phase_after_ == 3)
            ++reads_;
        const bool result = Game::ProcessFrame(allowSleep);
        phase_after_ = this->mLoopPhase;
        return result;
    }

    // True at most once per message phase: the screens have had all that earlier turns queued.
    bool script_turn()
    {
        if (reads_ == reads_at_turn_ || !this->impl().queue.empty())
            return false;
        if (this->root() != nullptr && this->root()->held_messages() > 0)
            return false;
        reads_at_turn_ = reads_;
        return true;
    }

private:
    // The phase the loop was left in by the last frame step; 3 (the frame ended) before the first.
    int phase_after_ = 3;
    long reads_ = 0;
    long reads_at_turn_ = 0;
};

} // namespace guitest
