/*
 * Pairs a game's object catalogue with its random generator for the choice.
 */
#include "logic/choice_env.h"

#include "logic/game.h"

namespace ravel::gloam::logic {

ChoiceEnv choice_env(Game& game) { return ChoiceEnv{game.objs_data(), game.random()}; }

} // namespace ravel::gloam::logic
