// When a level in play is saved after a find: a kill, a crash or a power cut then loses at most
// the last few seconds of play, while a run of quick finds still costs at most one save per gap.
//
// Contract:
// - Times are milliseconds of the loop's clock (Wren::LoopTime: a monotonic clock, a test's own
//   in tests), told by the caller; differences are taken modulo 2^32, as the clock wraps.
// - A find asks for a save. The save is due at once when the last save (or try) is at least the
//   gap old or there was none, else as soon as it is that old, paused or not.
// - saved() answers every find before it (any save of the level counts, also one on leaving);
//   failed() keeps them asking and starts a new gap, so a full disc is tried again once per gap.
// - due() changes nothing.
#pragma once

#include <cstdint>

namespace ravel::gloam::gui {

class FindSaves {
public:
    explicit FindSaves(std::uint32_t gap_ms) : gap_(gap_ms) {}

    void found() { waiting_ = true; }
    bool due(std::uint32_t now) const { return waiting_ && (!tried_ || now - last_ >= gap_); }
    void saved(std::uint32_t now)
    {
        waiting_ = false;
        restart_gap(now);
    }
    void failed(std::uint32_t now) { restart_gap(now); }
    bool waiting() const { return waiting_; }
    std::uint32_t gap_ms() const { return gap_; }

private:
    void restart_gap(std::uint32_t now)
    {
        tried_ = true;
        last_ = now;
    }

    std::uint32_t gap_;
    std::uint32_t last_ = 0;
    bool tried_ = false;
    bool waiting_ = false;
};

} // namespace ravel::gloam::gui
