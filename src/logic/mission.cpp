#include "logic/mission.h"

#include "base/factory.h"
#include "logic/config.h"

namespace ravel::gloam::logic {

namespace {
ravel::Factory<Mission, 3> mission_factory("class ravel::gloam::logic::Mission");
} // namespace

GameLink& game_link()
{
    static GameLink link;
    return link;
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
    owner = nullptr;
    in.read_i32(state);
}

void Mission::check()
{
    if (!owner || !game_link().mission_progress)
        return;
    check(game_link().mission_progress(*owner));
}

void Mission::check(const MissionProgress& progress)
{
    if (!config::auto_mission_complete())
        return;
    if (progress.remaining_tasks == 0 && !progress.necessary_action)
        state = complete;
    if (progress.fouls_left == 0)
        state = failed;
}

} // namespace ravel::gloam::logic
