// The turns of a script that plays the game through the window's event queue: input pushed into
// the queue reaches the game only at the loop's next message phase, and one frame of the loop may
// run several updates after that phase (the updates that smooth timing owes, more of them when the
// machine is slow and the frames come late). A script that acts after one update and judges the
// game after the next would judge it on input the game has not read yet, and send more input on
// top of what is still queued. A script therefore gets its next turn only after a message phase.
#pragma once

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

    // True at most once per message phase: the game has read all that earlier turns queued.
    bool script_turn()
    {
        if (reads_ == reads_at_turn_)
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
