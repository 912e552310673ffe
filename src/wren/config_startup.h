// The start-up and shut-down steps of the two configuration stores, as the application runs them.
#pragma once

#include <string>

#include "wren/config_file.h"

namespace ravel::wren {

// Loads the application store (logging "Cannot load application configuration file" when it
// cannot), lets every bound value add its default and read its value, and writes the file (its
// folders made first) only when a value added its default. False when that write failed.
bool start_app_config(ConfigFile& store, const std::string& path);

// Loads the user store from `path` (or its last good copy), else from `fallback` (logging "Cannot
// load user configuration file" when neither loads), lets every bound value add its default and
// read its value (a value that does not read takes the fallback's), and always writes the store to
// `path`. False when that write failed.
bool start_user_config(ConfigFile& store, const std::string& path, const std::string& fallback);

} // namespace ravel::wren
