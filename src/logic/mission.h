// The mission: whether the level is in progress, complete or failed.
#pragma once

#include <cstdint>

#include "base/io_stream.h"
#include "logic/game_link.h"

namespace ravel::gloam::logic {

class Game;

class Mission : public ravel::io::Object {
public:
    enum State : std::int32_t { in_progress = 1, complete = 2, failed = 3 };

    Game* owner = nullptr; // set by the game after the mission was created or read
    std::int32_t state = in_progress;

    Mission() = default;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    // Called by the game every frame: with "game/@auto_mission_complete" set, completes the
    // mission when no task is left and no necessary action is pending, then fails it when
    // no foul is left.
    virtual void check();
    // The same rules on the owner's progress, given directly.
    void check(const MissionProgress& progress);

    void set_complete() { state = complete; }
    void set_failed() { state = failed; }
};

} // namespace ravel::gloam::logic
