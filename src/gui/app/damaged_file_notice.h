// What the player is told about a saved file found damaged or missing at start-up: which file,
// where its damaged bytes were kept (the path as this system writes paths, with "/"), and whether
// the previous save was put back in its place.
#pragma once

#include <string>

#include "base/last_good_copy.h"

namespace ravel::gloam {

// `damaged` names the file ("The players' file was damaged and has been set aside"); `kept_as`
// is where the damaged bytes lie (empty: not known); `restored` is the sentence that follows
// when the last good copy was restored, empty when it was not.
std::string damaged_file_notice(const std::string& damaged, const std::string& kept_as, const std::string& restored);

// The texts that name one saved file's state: `damaged` as above, `missing` for a file that was
// not there ("The players' file was missing").
struct SavedFileTexts {
    std::string damaged;
    std::string missing;
};

// What the player is told after the file's load: a damaged file (restored or not) or a missing one
// that came back from its copy; empty when the file read whole or was simply not there (a first
// start). `restored` is the sentence telling that the previous save was put back.
std::string saved_file_notice(const ravel::GuardedLoad& load, const SavedFileTexts& texts, const std::string& restored);

} // namespace ravel::gloam
