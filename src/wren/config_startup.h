// The start-up and shut-down steps of the two configuration stores, as the application runs them.
#pragma once

#include <string>

#include "wren/config_file.h"

namespace ravel::wren {

// Reads the application store from the installed file (logging "Cannot load application
// configuration file" when it does not read whole) and lets every bound value add its default and
// read its value. The installed file is only read, whatever it lacks: an installed game may be
// read-only and shared by every user, and the defaults live in the program, so there is nothing to
// remember in it. A damaged file is neither moved nor repaired; what could be read stands.
void start_app_config(ConfigFile& store, const std::string& path);

// Loads the user store from `path` (or its last good copy), else from `fallback` (logging "Cannot
// load user configuration file" when neither loads), lets every bound value add its default and
// read its value (a value that does not read takes the fallback's), and always writes the store to
// `path`. False when that write failed.
bool start_user_config(ConfigFile& store, const std::string& path, const std::string& fallback);

} // namespace ravel::wren
