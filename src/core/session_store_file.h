// Safe writing of the player's save files and setting aside of damaged ones.
//
// A save file is written whole to a temporary file in the same folder, pushed
// to the disc, and then renamed over the old file in one step, so that at any
// moment the file holds either its old or its new content.
#pragma once

#include <functional>
#include <string>

namespace ravel::io {
class OStream;
}

namespace ravel::gloam::core {

// Writes an object-stream file (header first) through `temp_path`, which must
// lie in the folder of `path`. `write` fills the stream. A stream failure is
// raised after the temporary file was removed; false when the data could not
// be flushed or the rename failed (the old file then stays as it was).
bool write_object_file_safely(const std::string& path, const std::string& temp_path,
                              const std::function<void(ravel::io::OStream&)>& write);

// Renames a damaged file to path + ".damaged" (".damaged1", ".damaged2" ...
// when that name is taken, so an older damaged copy is never replaced). The
// new name, or an empty string when the file could not be moved.
std::string set_aside_damaged_file(const std::string& path);

}  // namespace ravel::gloam::core
