/*
 * Binds the logic game's callbacks to one game desktop and starts the desktop's game, either new
 * or from a stream. Each callback captures only the raw desktop pointer and routes its event
 * straight into the desktop or its implementation. Player data comes through the session's current
 * profile: it is read from the first game summary, and after a new game it is written into the
 * per-mode level-state record.
 */
#include "gui/view/simple_game_creator.h"

#include <boost/make_shared.hpp>

#include "core/campaign_player.h"
#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "logic/mission.h"

namespace ravel::gloam::gui {

boost::shared_ptr<logic::Mission> SimpleGameCreator::create_mission() { return boost::make_shared<logic::Mission>(); }

logic::ObjectAddedFunction SimpleGameCreator::object_added_function()
{
    // Only the desktop pointer is captured, not this, so the lambda outlives the creator but not
    // the desktop.
    GameDesktop* desktop = desktop_;
    return [desktop](const boost::weak_ptr<logic::Obj>& obj) { desktop->impl().on_object_created(obj); };
}

logic::ObjectRefreshFunction SimpleGameCreator::object_refresh_function()
{
    GameDesktop* desktop = desktop_;
    return [desktop](const boost::weak_ptr<logic::Obj>& obj) { desktop->impl().recreate_renderer(obj); };
}

logic::ObjectRemovedFunction SimpleGameCreator::object_removed_function()
{
    return [](const boost::weak_ptr<logic::Obj>&) {};
}

logic::GameActionFunction SimpleGameCreator::game_action_function()
{
    GameDesktop* desktop = desktop_;
    return [desktop](const boost::shared_ptr<logic::GameAction>& action) { desktop->on_game_action(action); };
}

logic::MousePositionFunction SimpleGameCreator::mouse_position_function()
{
    GameDesktop* desktop = desktop_;
    return [desktop] { return desktop->mouse_point(); };
}

logic::ObjShapeFunction SimpleGameCreator::obj_shape_function()
{
    GameDesktop* desktop = desktop_;
    return [desktop](logic::MaterialObj* obj) { return desktop->obj_shape_function(obj); };
}

logic::PlayerState SimpleGameCreator::player_state()
{
    logic::PlayerState state;
    if (const core::CampaignPlayer* player = campaign_player()) {
        // Only the first summary is read; without a profile or player the default-constructed
        // state is returned.
        state.tips = player->summaries[0].tips;
        state.fouls = player->summaries[0].fouls;
        state.carried = player->summaries[0].carried;
    }
    return state;
}

std::string SimpleGameCreator::level_file_name() { return desktop_->level_info().file(); }

core::CampaignPlayer* SimpleGameCreator::campaign_player() const
{
    const boost::shared_ptr<core::Profile> profile = desktop_->session().profile();
    if (!profile)
        return nullptr;
    // The profile keeps its player alive.
    return profile->get_property<core::CampaignPlayer>().get();
}

void SimpleGameCreator::new_game()
{
    logic::Game& game = desktop_->game();
    game.create(*this);
    core::CampaignPlayer* player = campaign_player();
    if (!player)
        return;
    // The carry point packs lives in x and points in y; without the flag the game keeps the values
    // that create set.
    if (player->carry_flag()) {
        game.set_lives(player->carry_point().x);
        game.set_reference(player->carry_point().y);
    }
    // The low bit of game_mode picks the record, so only the first two records are ever used.
    core::PlayerLevelState& state = player->mode_states[static_cast<std::size_t>(player->game_mode & 1)];
    state.reset();
    // This runs after the carried values were applied, so the reference already includes any
    // carried points.
    state.set_reference(game.reference());
    state.set_light(game.play_time());
}

void SimpleGameCreator::load_game(ravel::io::IStream& in) { desktop_->game().create(*this, &in); }

} // namespace ravel::gloam::gui
