// The creation of a level's objects from its description: windows, planes, one dynamic
// object per described object and, in play mode, the chosen objects with the new task list.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/drawing_params.h"
#include "logic/level_desc.h"
#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

class DynamicObj;
class Game;

// A new dynamic object from a described object's record, already added to the game.
boost::shared_ptr<DynamicObj> create_dynamic_obj(Game& game, const LevelMarking::ObjRecord& record);

// Raises std::runtime_error "В одной позиции несколько объектов" when two records have
// equal drawing parameters.
void check_creation_records(const std::vector<ObjCreation>& records);

// Rebuilds the windows, planes and objects of the game from the level description (the
// body of Game::create_level_objs). `objects` is the game's own object list: it is emptied
// without removal hooks before the described objects are made.
void create_level_objs(Game& game, ObjList& objects, const LevelMarking& level);

} // namespace ravel::gloam::logic
