// Saving files: the one way every save of the program reaches the disc.
//
// A save writes the whole new content beside the file under a name no other writer uses, pushes
// it to the disc, renames it over the file in one step and pushes the folder to the disc (see
// platform/durable_write.h), so that after a full disc, a killed process or a power cut the file
// holds either its old or its whole new content. A failure is reported by the result and leaves
// the old file as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ravel {

namespace io {
class OStream;
}

// Saves `data` as the whole content of `path`, making the missing folders first. False on
// failure (the cause in platform::last_error()).
bool save_file(const std::string& path, std::string_view data);

// Saves an object-stream file: `write` fills a stream in memory (the header is written first,
// and the stream raises its failures through `exception_mask`), then the bytes are saved as
// above. A failure of the stream is raised before the disc is touched; false when the stream
// ended in failure without raising or the save failed.
bool save_object_file(const std::string& path, const std::function<void(io::OStream&)>& write, int exception_mask);
// The bytes such a save writes, in `out`; false when the stream ended in failure without raising.
bool object_file_bytes(const std::function<void(io::OStream&)>& write, int exception_mask, std::string& out);

// The first name of path + ".damaged", ".damaged1", ".damaged2" ... that nothing has; empty when
// all of them are taken.
std::string free_damaged_name(const std::string& path);

// Renames a damaged file to path + ".damaged" (".damaged1", ".damaged2" ... when that name is
// taken, so an older damaged copy is never replaced), before anything can overwrite it. The new
// name, or an empty string when the file could not be moved (logged).
std::string set_aside_damaged_file(const std::string& path);

// Removes the temporary files that saves interrupted by a kill or a power cut left in `folder` and
// the folders below it (see platform::fs::remove_interrupted_writes: only a process that knows no
// other writer of these folders runs, the holder of the program's single-instance lock, may call
// it). The number removed.
int remove_interrupted_saves(const std::string& folder);

} // namespace ravel
