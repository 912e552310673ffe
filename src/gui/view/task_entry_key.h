// The string-table key of an entry of the tasks list, composed from the level's data the way the
// panel shows it, so that the panel and the checks of the game's data look up the same key.
//
// Contract:
// - task_entry_key(list, task, play_mode): the entry -1 (the necessary action) gives
//   action_entry_key of the action's title key; by title "menu/objs/<title>"; pairs by title
//   "menu/objs/<title>/pair", pairs by number "menu/game/interface/tasks_list/pairs/left";
//   differences "menu/game/interface/tasks_list/differences/left"; by keys "menu/groups/<group
//   title>". The panel follows the last three with the number left (a group's after a space). A task
//   the list does not hold, and the by-image mode (its entries are pictures), give the empty key.
// - action_entry_key(title_key): "menu/actions/" followed by the title key; a level that names the
//   whole key ("menu/actions/open_chest") gets it as it is, not "menu/actions/" twice.
#pragma once

#include <cstdint>
#include <string>

namespace ravel::gloam::logic {
class TasksList;
}

namespace ravel::gloam::gui {

std::string task_entry_key(const logic::TasksList& list, int task, std::int32_t play_mode);
std::string action_entry_key(const std::string& title_key);

} // namespace ravel::gloam::gui
