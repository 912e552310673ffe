// What the small logic types (the mission, the carried objects, the places) ask of the
// game that owns them. The game fills these in when it is built; until then (and for a
// type without an owner) the answers are the neutral ones documented with each caller.
#pragma once

#include <string>

namespace ravel::gloam::logic {

class Game;
class ObjsDataManager;

// How far the owner's level is, for Mission::check.
struct MissionProgress {
    int remaining_tasks = 1;       // task count minus done count of the task list
    bool necessary_action = false; // the necessary action has both its title key and its object id
    int fouls_left = 1;            // the game's m_fouls_left
};

struct GameLink {
    MissionProgress (*mission_progress)(const Game& game) = nullptr;
    // The game's catalogue.
    const ObjsDataManager* (*catalogue)(const Game& game) = nullptr;
    // The current state index of the game's dynamic object with that id, or -1 when it has none.
    int (*dynamic_obj_state)(const Game& game, const std::string& id) = nullptr;
};

// The one process-wide link.
GameLink& game_link();

} // namespace ravel::gloam::logic
