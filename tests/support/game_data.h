#pragma once
// Checks of the game's own data as the build target game_data assembles it (<build>/data, and the
// same Data folder packed as <build>/main.pak). Every check reads through the framework's pack
// layer with the current folder as the game's current folder, so that the same check runs on the
// loose folder and, with the archive added and an empty current folder, on the archive.
//
// Each check answers the problems it found, one line each; an empty list means the data passed.
#include <map>
#include <string>
#include <vector>

namespace testsupport::gamedata {

// <build>/data and <build>/main.pak.
std::string data_folder();
std::string pak_path();

// The name as the game finds it: the name itself, or for a name without extension the name with
// the first extension the loaders try (".png", ".jpg", ".ogg", ".wav", ".txt"); empty when none.
std::string find(const std::string& name);

// The songs a playlist lists, one path a line (carriage returns and empty lines dropped); none
// when it cannot be read.
std::vector<std::string> playlist_songs(const std::string& playlist);

// A skin-style XML file as a map: attributes under "element/path/@name" (every enclosing element
// included), texts under the element path. Empty when the file cannot be read.
std::map<std::string, std::string> read_skin_file(const std::string& path);

// The manifest's records: kind ("Image", "Sound", "Font"), id, group and path as the manager
// holds them (default path applied).
struct Record {
    std::string kind, id, group, path;
};
std::vector<Record> manifest_records(std::vector<std::string>& problems);

// Every file path the skins, the common skin, the configuration, the playlist and the screens'
// code name, each with where it was named. Paths of the code are written as the code writes them.
// `with_outside_data` adds those outside the Data folder (the configuration and "play.url").
struct NamedPath {
    std::string path, where;
};
std::vector<NamedPath> named_paths(bool with_outside_data);

std::vector<std::string> check_manifest();
std::vector<std::string> check_named_paths(bool with_outside_data);
std::vector<std::string> check_images();
std::vector<std::string> check_fonts();
std::vector<std::string> check_sounds();
std::vector<std::string> check_texts();
// The start-up as the game does it: the property files, the main skin over the adapter's resource
// manager with the group "Init", the common skin, then "Common" loaded one resource per call as
// the loading screen does; then reads through the skins that the screens make.
std::vector<std::string> check_startup();

// Lines joined for a failure message.
std::string join(const std::vector<std::string>& lines);

} // namespace testsupport::gamedata
