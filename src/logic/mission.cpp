/*
 * Holds a mission's state and saves it as a version byte followed by an int32. It also checks that
 * state against progress taken from its owner game.
 */
#include "logic/mission.h"

#include "base/factory.h"
#include "logic/config.h"
#include "logic/game.h"

namespace ravel::gloam::logic {

namespace {
ravel::Factory<Mission, 3> mission_factory("class ravel::gloam::logic::Mission");
} // namespace

MissionProgress MissionProgress::of(const Game& game)
{
    MissionProgress p;
    if (const auto& tasks = game.tasks_list()) {
        // Without a task list, remaining_tasks stays at 1, so the mission cannot complete through
        // tasks.
        p.remaining_tasks = tasks->remaining_count();
        p.necessary_action = tasks->necessary_action().present();
    }
    p.fouls_left = game.fouls_left();
    return p;
}

void Mission::save(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_i32(state);
}

void Mission::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    // Loading drops the owner, so check does nothing until the game sets it again.
    owner = nullptr;
    in.read_i32(state);
}

void Mission::check()
{
    if (!owner)
        return;
    check(MissionProgress::of(*owner));
}

void Mission::check(const MissionProgress& progress)
{
    if (!config::auto_mission_complete())
        return;
    if (progress.remaining_tasks == 0 && !progress.necessary_action)
        state = complete;
    // Checked after completion, so having no fouls left wins and the state ends as failed.
    if (progress.fouls_left == 0)
        state = failed;
}

} // namespace ravel::gloam::logic
