// What the choice of objects to find uses of the game: the object catalogue and the
// game's random generator. The game hands one of these to its level's selector; tests
// and the level editor's checks can make one from any catalogue and generator.
#pragma once

#include "logic/obj_data.h"
#include "logic/random.h"

namespace ravel::gloam::logic {

class Game;

struct ChoiceEnv {
    const ObjsDataManager& catalogue;
    Random& random;
};

// The game's catalogue and generator; valid while the game lives.
ChoiceEnv choice_env(Game& game);

} // namespace ravel::gloam::logic
