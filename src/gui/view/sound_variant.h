// Sounds of the game view by name: a name from the data kept inside its sound folder, the test for
// a sound file with any extension, and the play of one of a sound's numbered variants.
//
// Contract:
// - sound_path_inside(folder, name): folder + the name with "\" turned into "/", empty and "."
//   parts dropped; empty when the name is empty, absolute (a leading separator or a drive), or
//   climbs above the folder with "..". A name from a data file never leaves its folder.
// - sound_file_exists(path): when the path's last "." comes after its last separator the path is
//   searched as it is, otherwise with ".*" appended; true when a file (not a folder) matches.
// - play_sound_variant(base): n := how many of base + "_0", base + "_1", ... exist in a row; with
//   n > 0 one of them (the game's 15-bit draw mod n) is played once, otherwise base itself when it
//   exists, otherwise nothing.
// - Main thread only.
#pragma once

#include <string>

namespace ravel::gloam::gui {

std::string sound_path_inside(const std::string& folder, const std::string& name);
bool sound_file_exists(const std::string& path);
void play_sound_variant(const std::string& base);

} // namespace ravel::gloam::gui
