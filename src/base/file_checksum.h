// The checksum kept beside a saved file: "<file>.sum", so that bytes changed on the disc are found
// even where the file still reads (a flipped byte inside a number or a name). The file's own bytes
// stay as they are; a file without a checksum (written before checksums were kept) is read as
// before.
//
// The checksum file holds one line per accepted content, "crc32 <8 hex digits> <size>", the newest
// first. A save writes the checksum of the new content first, with the checksum of the content the
// file holds now when that one checks (or has no checksum), and only then the file: a kill between
// the two leaves the old file and a checksum file that accepts it, a kill after them the new file
// and a checksum file that accepts it. So no kill makes a good file look damaged, and the file's
// bytes never stand unchecked. A checksum file that cannot be read, or holds no line of that form,
// accepts nothing.
#pragma once

#include <string>
#include <string_view>

namespace ravel {

// Where the checksum of `path` lies: path + ".sum".
std::string checksum_path(const std::string& path);

enum class ChecksumCheck {
    none,    // no checksum file: the file is not checked
    matches, // the file's bytes are among those its checksum file accepts
    differs, // they are not (or the file or its checksum file cannot be read)
};
ChecksumCheck check_file_checksum(const std::string& path);
// The same for bytes read from the file.
ChecksumCheck check_bytes_checksum(const std::string& path, std::string_view bytes);

// Saves `data` as the whole content of `path` with its checksum (both through the durable save,
// base/save_file.h), in the order above. False on failure (the cause in platform::last_error()); the
// file then holds its old content, which its checksum still accepts.
bool save_checked_file(const std::string& path, std::string_view data);

// Removes the file, then its checksum. False when the file is still there.
bool remove_checked_file(const std::string& path);

} // namespace ravel
