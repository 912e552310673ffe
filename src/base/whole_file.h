// Whole-file reads. (Whole-file writes are saves: base/save_file.h.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravel {

// Reads a whole file in binary mode; false when it cannot be opened or read,
// or when it is larger than `max_size` bytes.
bool read_whole_file(const char* path, std::string& out, std::size_t max_size = 256u << 20);

} // namespace ravel
