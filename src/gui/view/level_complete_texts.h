// The texts of the level-complete card for the level just won: the level's own, and a dark level's
// other texts when the player won it without lighting it.
//
// Contract:
// - level_complete_texts_root(level_path, left_dark, has_text): the string-table root whose
//   "@title" and "@text" the card shows. "menu/LevelCompleteScreen/<level>", <level> being the
//   last part of the level's path (after its last "/" or "\"), when `has_text` knows its "@text";
//   when `left_dark` and `has_text` knows "<that root>/dark/@text", "<that root>/dark". Otherwise
//   "menu/LevelCompleteScreen", the card's own texts.
// - level_left_dark(objects, dark_level): the level has a darkening picture (`dark_level`) and no
//   object of the game's list is lit.
#pragma once

#include <functional>
#include <string>

#include "logic/tasks_list.h"

namespace ravel::gloam::gui {

std::string level_complete_texts_root(const std::string& level_path, bool left_dark,
                                      const std::function<bool(const std::string&)>& has_text);
bool level_left_dark(const logic::ObjList& objects, bool dark_level);

} // namespace ravel::gloam::gui
