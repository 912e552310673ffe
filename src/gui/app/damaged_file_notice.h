// What the player is told about a saved file found damaged at start-up: which file, where its
// damaged bytes were kept (the path as this system writes paths, with "/"), and whether the
// previous save was put back in its place.
#pragma once

#include <string>

namespace ravel::gloam {

// `damaged` names the file ("The players' file was damaged and has been set aside"); `kept_as`
// is where the damaged bytes lie (empty: not known); `restored` is the sentence that follows
// when the last good copy was restored, empty when it was not.
std::string damaged_file_notice(const std::string& damaged, const std::string& kept_as, const std::string& restored);

} // namespace ravel::gloam
