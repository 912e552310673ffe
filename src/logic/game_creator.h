// The one seam between the display-free game logic and the program around it: the game
// asks its creator for the mission, the view's callbacks, the catalogue readers, the
// catalogue, the player's carried state and the level's file name.
#pragma once

#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "base/math.h"
#include "logic/game_action.h"
#include "logic/obj_data.h"
#include "logic/obj_name_list.h"

namespace ravel::gloam::logic {

class Mission;
class Obj;
class MaterialObj;
class Shape;

// The state carried into a new game.
struct PlayerState {
    int tips = 0;
    int fouls = 0;
    ObjNameList::Entries carried;
};

using ObjectAddedFunction = boost::function<void(const boost::weak_ptr<Obj>&)>;
// Rebuilds the view of an object whose presentation changed; the object is named by a weak
// pointer, never by a cut of its address.
using ObjectRefreshFunction = boost::function<void(const boost::weak_ptr<Obj>&)>;
using ObjectRemovedFunction = boost::function<void(const boost::weak_ptr<Obj>&)>;
using MousePositionFunction = boost::function<ravel::math::Vector2<float>()>;
using ObjShapeFunction = boost::function<boost::shared_ptr<Shape>(MaterialObj*)>;
// (object name, description file name, element path) -> presentation file name, or "".
using RereadDynPresentationFunction =
    boost::function<std::string(const std::string&, const std::string&, const std::string&)>;
// (description file name, element path) -> description name, or "".
using ReadObjFunction = boost::function<std::string(const std::string&, const std::string&)>;

// A function it leaves empty is taken as one that does nothing (or answers nothing).
class GameCreator {
public:
    virtual ~GameCreator() = default;

    virtual boost::shared_ptr<Mission> create_mission() = 0;
    virtual ObjectAddedFunction object_added_function() = 0;
    virtual ObjectRefreshFunction object_refresh_function() = 0;
    virtual ObjectRemovedFunction object_removed_function() = 0;
    virtual GameActionFunction game_action_function() = 0;
    virtual MousePositionFunction mouse_position_function() = 0;
    virtual ObjShapeFunction obj_shape_function() = 0;
    virtual RereadDynPresentationFunction reread_dyn_presentation_function() = 0;
    virtual ReadObjFunction read_dynamic_obj_function() = 0;
    virtual ReadObjFunction read_static_obj_function() = 0;
    virtual ObjsDataManager objs_data_manager() = 0;
    virtual PlayerState player_state() = 0;
    // Without extension.
    virtual std::string level_file_name() = 0;
};

} // namespace ravel::gloam::logic
