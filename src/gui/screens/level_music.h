// A level's own music: the playlist the level names ("data/music/" + its base name + ".txt"),
// found as every data file is, loose or inside the pack archive ("main.pak"). The game screen plays
// it once the level is shown; without it the music of the screens before the level plays on.
#pragma once

#include <string>

namespace ravel::gloam::gui {

// `music_file` when the data has that playlist; empty otherwise (also for an empty name).
std::string level_playlist(const std::string& music_file);

} // namespace ravel::gloam::gui
