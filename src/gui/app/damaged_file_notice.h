// What the player is told about a saved file found damaged or missing at start-up: which file,
// where its damaged bytes were kept (the path as this system writes paths, with "/"), and what took
// its place: the previous save, the previous save only in the game (it could not be written back),
// or what could still be read of the damaged file when nothing whole was left.
#pragma once

#include <string>

#include "base/last_good_copy.h"

namespace ravel::gloam {

// `damaged` names the file ("The players' file was damaged and has been set aside"); `kept_as`
// is where the damaged bytes lie, one path a line (empty: not known); `ending` is the sentence that
// tells what took the file's place, empty when there is none.
std::string damaged_file_notice(const std::string& damaged, const std::string& kept_as, const std::string& ending);

// The texts that name one saved file's state: `damaged` as above, `missing` for a file that was
// not there ("The players' file was missing").
struct SavedFileTexts {
    std::string damaged;
    std::string missing;
};

// The sentences that tell what took a file's place, the same for every file.
struct SavedFileEndings {
    std::string restored;      // the previous save was put back
    std::string not_put_back;  // the previous save is used but could not be written in the file's place
    std::string nothing_whole; // no whole save was left: what could still be read is used
};

// What the player is told after the file's load: a damaged file (restored or not) or a missing one
// that came back from its copy; empty when the file read whole or was simply not there (a first
// start).
std::string saved_file_notice(const ravel::GuardedLoad& load, const SavedFileTexts& texts,
                              const SavedFileEndings& endings);

} // namespace ravel::gloam
