// Opening a file where it can be opened: the name's own folder first, then
// the fallback folders, keeping one backup of the file a write replaces.
#pragma once

namespace ravel {

class AbstractFile; // base/host_file.h

// Opens the closed `file` on `name` in the first folder that accepts it: the
// name's own folder, the program's folder, the user's data folder + the base
// name, the temporary folder, the current folder. When writing, an existing
// file is kept as base + ".prev" + extension, and numbered names
// (base_1, base_2 ... base_a ...) are tried when the name itself fails.
// A reading mode looks in the name's folder and the program's folder only.
bool open_file_with_fallback(AbstractFile& file, const char* name, int mode);

} // namespace ravel
