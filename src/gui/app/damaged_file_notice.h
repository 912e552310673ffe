// What the player is told about a saved file found damaged or missing at start-up: which file,
// where its damaged bytes were kept (the path as this system writes paths, with "/") or that they
// could not be moved and stay in the file's place, and what took its place: the previous save, the
// previous save only in the game (it could not be written back), or what could still be read of the
// damaged file when nothing whole was left.
//
// The words come from the string table ("menu/saved-files"), each with the English text told where
// the table lacks it. Each saved file has words of its own, so that the player can tell which file
// was hit: the two settings files among them, the game's (config_user.cfg.xml) and the program's
// (settings.txt).
#pragma once

#include <functional>
#include <string>

#include "base/last_good_copy.h"

namespace ravel::gloam {

// `damaged` names the file ("The players' file was damaged and has been set aside"); `kept_as`
// is where the damaged bytes lie, one path a line (empty: not known); `ending` is the sentence that
// tells what took the file's place, empty when there is none.
std::string damaged_file_notice(const std::string& damaged, const std::string& kept_as, const std::string& ending);

// The texts that name one saved file's state: `damaged` as above, `damaged_in_place` for a damaged
// file that could not be set aside ("The players' file was damaged and could not be set aside"),
// `missing` for a file that was not there ("The players' file was missing").
struct SavedFileTexts {
    std::string damaged;
    std::string damaged_in_place;
    std::string missing;
};

// A text of the string table and the English one told where the table lacks it.
struct SavedFileText {
    const char* key;
    const char* english;
};

// The string table's texts of one saved file, as SavedFileTexts names them.
struct SavedFileWords {
    SavedFileText damaged;
    SavedFileText damaged_in_place;
    SavedFileText missing;
};

inline constexpr SavedFileWords players_file_words{
    {"menu/saved-files/@players_damaged", "The players' file was damaged and has been set aside"},
    {"menu/saved-files/@players_damaged_in_place",
     "The players' file was damaged and could not be set aside: it stays where it is, and nothing is saved "
     "over it"},
    {"menu/saved-files/@players_missing", "The players' file was missing"}};
inline constexpr SavedFileWords results_file_words{
    {"menu/saved-files/@results_damaged", "The best results file was damaged and has been set aside"},
    {"menu/saved-files/@results_damaged_in_place",
     "The best results file was damaged and could not be set aside: it stays where it is, and nothing is saved "
     "over it"},
    {"menu/saved-files/@results_missing", "The best results file was missing"}};
inline constexpr SavedFileWords stats_file_words{
    {"menu/saved-files/@stats_damaged", "The statistics file was damaged and has been set aside"},
    {"menu/saved-files/@stats_damaged_in_place",
     "The statistics file was damaged and could not be set aside: it stays where it is, and nothing is saved "
     "over it"},
    {"menu/saved-files/@stats_missing", "The statistics file was missing"}};
// config_user.cfg.xml: the player's choices of the options screen and the last player.
inline constexpr SavedFileWords game_settings_file_words{
    {"menu/saved-files/@settings_damaged",
     "The game's settings file (config_user.cfg.xml) was damaged and has been set aside"},
    {"menu/saved-files/@settings_damaged_in_place",
     "The game's settings file (config_user.cfg.xml) was damaged and could not be set aside: it stays where it "
     "is, and nothing is saved over it"},
    {"menu/saved-files/@settings_missing", "The game's settings file (config_user.cfg.xml) was missing"}};
// settings.txt: what the program keeps between runs (the screen mode it found, the mark of a run).
inline constexpr SavedFileWords program_settings_file_words{
    {"menu/saved-files/@program_settings_damaged",
     "The program's settings file (settings.txt) was damaged and has been set aside"},
    {"menu/saved-files/@program_settings_damaged_in_place",
     "The program's settings file (settings.txt) was damaged and could not be set aside: it stays where it is, "
     "and nothing is saved over it"},
    {"menu/saved-files/@program_settings_missing", "The program's settings file (settings.txt) was missing"}};

// A text of the string table, in UTF-8; the English one where the table lacks it.
using SavedFileTextSource = std::function<std::string(const SavedFileText& text)>;

// The texts of one saved file, each through `source`.
SavedFileTexts saved_file_texts(const SavedFileWords& words, const SavedFileTextSource& source);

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
