// The mission: whether the level is in progress, complete or failed.
#pragma once

#include <cstdint>

#include "base/io_stream.h"

namespace ravel::gloam::logic {

class Game;

// How far the owner's level is, for Mission::check.
struct MissionProgress {
    int remaining_tasks = 1;       // task count minus done count of the task list
    bool necessary_action = false; // the necessary action has both its title key and its object id
    int fouls_left = 1;            // the game's m_fouls_left

    // The progress of that game: its task list (when it has one) and its fouls left.
    static MissionProgress of(const Game& game);
};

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
    // no foul is left. A mission without an owner does nothing.
    virtual void check();
    // The same rules on the owner's progress, given directly.
    void check(const MissionProgress& progress);

    void set_complete() { state = complete; }
    void set_failed() { state = failed; }
};

} // namespace ravel::gloam::logic
