// The user's settings file (platform/settings_store.h: the volumes, the screen mode, the mark of a
// run in progress) read and saved as every saved file of the program is: through the durable save,
// with its checksum and its last good copy (base/last_good_copy.h). A damaged or unreadable file,
// or one far larger than any settings file, gives way to its copy, or is set aside so that the
// defaults stand and the next save writes a file of the usual size.
#pragma once

#include "base/last_good_copy.h"
#include "platform/settings_store.h"

namespace ravel {

// Reads the store's file into the store (a missing file is an empty store); what the load found.
GuardedLoad load_settings_store(platform::settings::Store& store);

// Saves the whole store with its checksum and copy (the folders made as needed). `loaded` is what
// the store's load found: a damaged file it could not set aside is set aside first, and while it
// cannot be, nothing is saved. False on failure (the old file is then unchanged).
bool save_settings_store(const platform::settings::Store& store, GuardedLoad& loaded);

} // namespace ravel
