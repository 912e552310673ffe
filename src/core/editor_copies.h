// The level editor's copies of the game's data files: when the data folder cannot be written (an
// installed, read-only game), the editor saves its markings and masks under the user's data
// folder, and the game reads such a copy before the data folder's own file.
//
// Contract:
// - user_copy_path (path): app_data_path () + "editor/" + the path made relative and plain: "\"
//   becomes "/", lower case (the game finds its files without regard to case), a drive prefix,
//   leading separators, "." and ".." segments dropped. The same data path always gives the same
//   copy, however it is spelled.
// - read_user_copy (path, bytes): reads the copy of the path whole; false (bytes untouched) when
//   there is none or it cannot be read.
// - save_with_user_copy (path, write): saves the object-stream file at the path (durably, see
//   base/save_file.h); when that fails, at its user copy. Gives the path written; raises
//   std::runtime_error "Could not write: <path>" when neither could be written. A stream failure
//   of `write` is raised before any file is touched.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ravel::io {
class OStream;
}

namespace ravel::gloam::core {

std::string user_copy_path(const std::string& path);
bool read_user_copy(const std::string& path, std::string& bytes, std::size_t max_size);
std::string save_with_user_copy(const std::string& path, const std::function<void(ravel::io::OStream&)>& write,
                                int exception_mask);

} // namespace ravel::gloam::core
