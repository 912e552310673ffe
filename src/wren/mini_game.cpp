/*
 * Keeps the counted pause and per-step bookkeeping common to the mini-games.
 */
#include "wren/mini_game.h"

#include "base/log.h"

namespace ravel::wren {

void MiniGameBase::update(float seconds)
{
    // Recorded before returning so picture_changed answers false after a paused step.
    updated_ = !is_paused();
    if (!updated_)
        return;
    play_time_ += seconds;
    cursor_state_ = cursor_none;
    on_update(seconds);
}

void MiniGameBase::resume()
{
    if (pause_count_ <= 0) {
        log_error << "MiniGameBase::resume: no pause to take back";
        return;
    }
    --pause_count_;
}

} // namespace ravel::wren
