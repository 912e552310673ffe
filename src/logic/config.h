// Configuration values read by the game logic.
//
// The logic reads a handful of keys ("screen/@lx", "game/@auto_mission_complete", ...)
// with a default each. The application's configuration installs a source through
// `set_source`; until it does (and in tests that install nothing) every key gives
// its default.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ravel::gloam::logic::config {

// Answers the text configured for a key, or nothing when the key is not set.
using Source = std::function<std::optional<std::string>(const std::string& key)>;

// Installs the source (an empty function restores the defaults); returns the previous one.
Source set_source(Source source);

// Typed reads: the configured text converted, or the default when the key is not set
// or its text does not convert.
bool get_bool(const std::string& key, bool def);
int get_int(const std::string& key, int def);
float get_float(const std::string& key, float def);
std::string get_string(const std::string& key, const std::string& def);

// The keys of the logic, with their defaults.
inline float screen_lx() { return static_cast<float>(get_int("screen/@lx", 800)); }
inline bool auto_mission_complete() { return get_bool("game/@auto_mission_complete", true); }

} // namespace ravel::gloam::logic::config
