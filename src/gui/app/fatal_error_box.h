// The box that ends the game after a failure nothing could mend, in the game's own words. Its title
// is the game's name, never the failure's type.
//
// Contract:
// - A ravel::DataFileError names the damaged file of the installation and asks the player to
//   reinstall: "A file of the game is damaged:\n<path>\n\nPlease reinstall the game."
// - Any other failure says the game has to close and where its log is: "The game met a fault it
//   cannot get past and has to close.\n\nWhat happened is written in its log:\n<log path>".
// - The details (the failure's type, the damaged file and the reason) go to the error log first.
#pragma once

#include <exception>
#include <string>

namespace ravel::gloam {

void report_fatal_error(const std::exception& failure, const std::string& log_path);

} // namespace ravel::gloam
