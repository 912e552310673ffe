// The game view's game creator: everything the logic game asks for when it is built, bound to one
// game desktop, and the two ways the desktop starts its game (a new game, a saved one).
//
// Contract:
// - The functions handed out hold only the desktop pointer; they must not be called after the
//   desktop is gone (the game that holds them dies with it).
// - object_added_function makes an object renderer for every new material object; the refresh
//   function rebuilds the renderers of the object it is given; object_removed_function does
//   nothing (a renderer drops itself when its object expires).
// - The three readers are the catalogue creator's: the description file through the installed
//   level description opener, read by the session's catalogue reader; a file that does not load
//   gives "" and reads nothing.
// - player_state: tips and fouls of the player's current game summary and a copy of its carried
//   objects. level_file_name: the desktop's level path.
// - new_game: Game::create; with the player's carry flag the carried lives and points go into the
//   game; the level-state record of the player's mode is reset, its reference := the game's
//   points, its light := the game's clock.
// - load_game: Game::create from the stream (the game reads its body and rebuilds its objects).
#pragma once

#include "core/catalogue_creator.h"

namespace ravel::io {
class IStream;
}

namespace ravel::gloam::core {
class CampaignPlayer;
}

namespace ravel::gloam::gui {

class GameDesktop;

class SimpleGameCreator : public core::CatalogueCreator {
public:
    // The reader is the session's catalogue reader.
    SimpleGameCreator(GameDesktop& desktop, core::ObjsDataReader& reader)
        : CatalogueCreator(reader, std::string()), desktop_(&desktop)
    {}

    boost::shared_ptr<logic::Mission> create_mission() override;
    logic::ObjectAddedFunction object_added_function() override;
    logic::ObjectRefreshFunction object_refresh_function() override;
    logic::ObjectRemovedFunction object_removed_function() override;
    logic::GameActionFunction game_action_function() override;
    logic::MousePositionFunction mouse_position_function() override;
    logic::ObjShapeFunction obj_shape_function() override;
    logic::PlayerState player_state() override;
    std::string level_file_name() override;

    // The current profile's player; null when nobody is logged in.
    core::CampaignPlayer* campaign_player() const;
    void new_game();
    void load_game(ravel::io::IStream& in);

private:
    GameDesktop* desktop_;
};

} // namespace ravel::gloam::gui
