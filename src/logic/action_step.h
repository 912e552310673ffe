// The next thing a player must do for the level's necessary action, as the object a hint points at
// once the task list has nothing left to point at: the last task of a level is an action (open the
// chest), and the things it needs lie in the level (the key it is locked with, the box that lets
// the key out).
//
// Contract:
// - next_action_step(game): null when the task list has no necessary action or the game has no
//   live object of its id. The action's object when the player already carries what unlocks it,
//   or when it needs no key (not locked, or locked by a mini-game). Otherwise, for the key's name:
//   a live object of that name lying in the level (not taken); else a live animated object one of
//   whose states lets an object of that name out and has not done it yet; else the action's
//   object itself.
// - Live: an object of the game's list that is shown and not taken.
#pragma once

namespace ravel::gloam::logic {

class Game;
class MaterialObj;

MaterialObj* next_action_step(const Game& game);

} // namespace ravel::gloam::logic
