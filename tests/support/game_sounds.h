#pragma once
// Checks of the sounds around the game's levels, read through the framework's pack layer as the
// game reads them.
//
// Each check answers the problems it found, one line each; an empty list means the data passed.
#include <string>
#include <vector>

namespace testsupport::gamedata {

// For every game level of the campaign: its ambient list "data/sound/game/amb/<level>.xml" reads
// with at least one sound, every sound it names decodes under "data//sound//game//amb//", a
// one-shot sound waits a positive time no longer than its maximum; its playlist
// "data/music/<level>.txt" lists songs that decode; and every dynamic object's state sound has a
// variant for each of its states.
std::vector<std::string> check_level_sounds();

} // namespace testsupport::gamedata
