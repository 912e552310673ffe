#pragma once
// Checks of the game's mini-games data: "mini_games.xml" of the levels folder, read through the
// framework's pack layer as the game reads it, with the pictures and skin nodes it names.
//
// Each check answers the problems it found, one line each; an empty list means the data passed.
#include <string>
#include <vector>

namespace testsupport::gamedata {

// Every mini-game the campaign plays has its entry in "mini_games.xml" with every key its game's
// settings read (a table per game), its screen's skin node and background; every picture the
// settings name decodes with the frames the settings give (pipe pieces at rest, lifted, turning
// and lit; the puzzle picture with a mask of the same size cut into several pieces; the Tumble
// runes in their five animations; the gears with their shadows, axes and border); and the boards
// can be won: the pipe's pieces can be turned into a way from each start to its end, and the free
// gears can be set on axes so that the driving gear turns the finish gear.
std::vector<std::string> check_mini_games();

} // namespace testsupport::gamedata
