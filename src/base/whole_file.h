// Whole-file reads, and writes that replace a file in one step through a
// temporary file beside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravel {

// The name of the temporary file that replace-writes of `path` go through:
// the same folder, the name followed by ".tmp".
std::string temp_path_beside(std::string_view path);
// Moves `temp_path` over `path` in one step (the old file, if any, is
// replaced; the folders of `path` are created first).
bool replace_file(const char* temp_path, const char* path);
// Writes `data` to a temporary file beside `path`, flushes it, then renames it
// over `path`, so that `path` holds either its old or its whole new content.
bool write_file_replacing(const char* path, std::string_view data);

// Reads a whole file in binary mode; false when it cannot be opened or read,
// or when it is larger than `max_size` bytes.
bool read_whole_file(const char* path, std::string& out, std::size_t max_size = 256u << 20);

} // namespace ravel
