// Opening a file where it can be opened: the name's own folder first, then
// for a write the user's own folders, keeping one backup of the file a write
// replaces. Nothing is ever written beside the program, into the current
// folder or into the shared temporary folder: an installed game's folders may
// be read-only, or shared with other users who would read the file or replace it.
#pragma once

namespace ravel {

class AbstractFile; // base/host_file.h

// Opens the closed `file` on `name` in the first folder that accepts it.
// A write tries the name's own folder (when the name has one), then the
// user's data folder + the base name, then the user's state folder + the base
// name (app_data_subfolder, app_state_subfolder); false when none accepts it.
// A read looks in the name's own folder, and for a name without a folder
// beside the program (where the game's settings are read).
// A truncating write keeps an existing file as base + ".prev" + extension in
// the folder it then writes (a folder that took no file keeps its file as it
// was), and tries numbered names (base_1, base_2 ... base_a ...) there when
// the name itself fails.
bool open_file_with_fallback(AbstractFile& file, const char* name, int mode);

// The same in the name's own folder alone: false for a name without a folder
// and when that folder does not accept the file.
bool open_file_in_named_folder(AbstractFile& file, const char* name, int mode);

} // namespace ravel
