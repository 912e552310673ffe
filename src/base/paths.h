// Path texts: splitting into folder, name and extension, joining, and
// lower-casing. Nothing here touches the file system.
#pragma once

#include <locale>
#include <string>
#include <string_view>

#include "base/path_buf.h"

namespace ravel {

// Three ranges into the same text: the folder (before the last separator,
// which is excluded), the base name and the extension (from the name's last
// dot, included). "a/b.c.d" -> "a", "b.c", ".d".
struct SplitPath {
    std::string_view folder;
    std::string_view name;
    std::string_view extension;
};
SplitPath split_path(std::string_view path);
SplitPath split_path(const char* begin, const char* end);

// folder + "/" (unless the folder is empty or ends in a separator) + name + extension.
PathBuf join_path(std::string_view folder, std::string_view name, std::string_view extension);

void to_lower(std::string& s, const std::locale& loc = std::locale());
std::string to_lower_copy(std::string_view s, const std::locale& loc = std::locale());
// Lower-cased copy of [begin, end) into `out`.
void to_lower_range(const char* begin, const char* end, std::string& out, const std::locale& loc = std::locale());

} // namespace ravel
