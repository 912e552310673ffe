#pragma once
// Checks of the game's own catalogue, levels and campaign, read through the framework's pack
// layer with the current folder as the game's current folder (the loose <build>/data, or the
// archive main.pak with an empty folder), with the readers and the logic the game uses.
//
// Each check answers the problems it found, one line each; an empty list means the data passed.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ravel::gloam::core {
class LevelActionDescriptor;
}
namespace ravel::gloam::logic {
class Game;
class MaterialObj;
} // namespace ravel::gloam::logic

namespace testsupport::gamedata {

// Calls `visit` with every action of every level of "campaign.xml", in the campaign's order.
// Answers the problem when the campaign does not read, else the empty text.
std::string visit_campaign_actions(const std::function<void(const ravel::gloam::core::LevelActionDescriptor&)>& visit);

// The paths of the game levels "campaign.xml" names (without extension); `error` gets the problem
// when the campaign does not read, else the empty text.
std::set<std::string> campaign_game_levels(std::string& error);

// The catalogue reads with its masks (`ObjsDataReader::read_all(true)`); every description's
// presentation picture and every shadow decodes; every mask has its picture and stands in the
// catalogue; every title key is a string of the string table.
std::vector<std::string> check_catalogue();

// The objects assembled from carried parts: each part is a carried item of the catalogue, each
// part's picture stands where the object's own picture stands (same size and junction point) and
// shows the part put in (it differs from the picture before it); some object takes several parts.
std::vector<std::string> check_compounds();

// "campaign.xml" reads; every level a dialog shows behind it loads (as check_level_loads), and
// every level a game action names loads and is won by the logic alone:
// each task object is clicked where its picture stands (the picture's size placed at its junction
// point) through `logic::Game::on_click`, frame after frame, until the mission is complete; every
// object of the catalogue made of parts is put together in one of those levels.
std::vector<std::string> check_campaign_levels();

// The texts every level of the campaign shows, composed from its data the way the game composes
// them, are in the string table: its tasks list's title, each task's entry and the necessary
// action's entry (gui/view/task_entry_key.h) for a few choices of objects, and the level-complete
// card's title and text (gui/view/level_complete_texts.h), the level's own, and for a dark level
// also those of the level won without its light.
std::vector<std::string> check_level_texts();

// The story around the levels: two chapters with their maps; every level action kind; each
// mini-game once; a group gated by a dialog answer; every level's button pictures and its place on
// the map; the dialogs and scenario actions in "dialogs.xml" with their talkers' pictures; the
// comics' pictures with their places on the page and their texts.
std::vector<std::string> check_campaign_story();

// The level (a path without extension, as the campaign gives it) loads, and the scenery it cuts
// out of its scene (masks) stands in front of every place and stays where it was cut while the
// editor is on (expanded masks) and after it is off again (trimmed).
std::vector<std::string> check_level_loads(const std::string& level);

// The object a player clicks next to win the level: items and lights first; while an object of a
// pair is selected, an unselected task object of the same title; otherwise any task object that is
// shown and visible; with every task done, the object of the necessary action. Null when none.
ravel::gloam::logic::MaterialObj* next_target(ravel::gloam::logic::Game& game);

// The level (a path without extension, as the campaign gives it) played so; empty when it was won.
std::vector<std::string> check_level_won(const std::string& level);

} // namespace testsupport::gamedata
