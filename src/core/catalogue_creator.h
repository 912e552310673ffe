// A game creator without a display whose level descriptions are read through the object
// catalogue's reader, as the game view's creator reads them: tools and tests build and play
// levels with it. Everything else is inert: no game actions are heard, the mouse stays at
// (0, 0), objects get no shape, and the player starts with 3 fouls and nothing carried.
// Subclasses override what they need.
#pragma once

#include <string>

#include "core/objs_data_reader.h"
#include "logic/game_creator.h"

namespace ravel::gloam::core {

class CatalogueCreator : public logic::GameCreator {
public:
    // `reader` is not owned and outlives the creator; `level` is the level's file name without
    // extension.
    CatalogueCreator(ObjsDataReader& reader, std::string level);

    boost::shared_ptr<logic::Mission> create_mission() override;
    logic::ObjectAddedFunction object_added_function() override;
    logic::ObjectRefreshFunction object_refresh_function() override;
    logic::ObjectRemovedFunction object_removed_function() override;
    logic::GameActionFunction game_action_function() override;
    logic::MousePositionFunction mouse_position_function() override;
    logic::ObjShapeFunction obj_shape_function() override;
    // The three readers open the description through `logic::open_description` (a missing file
    // gives "") and read the element through the catalogue's reader.
    logic::RereadDynPresentationFunction reread_dyn_presentation_function() override;
    logic::ReadObjFunction read_dynamic_obj_function() override;
    logic::ReadObjFunction read_static_obj_function() override;
    logic::ObjsDataManager objs_data_manager() override;
    logic::PlayerState player_state() override;
    std::string level_file_name() override;

protected:
    ObjsDataReader& reader_;
    std::string level_;
};

} // namespace ravel::gloam::core
