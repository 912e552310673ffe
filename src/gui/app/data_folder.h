// The game's data folder and the normalised form of folder paths.
//
// The data folder is one process-wide text, empty until the application's start-up sets it from
// "data/@path"; once set it ends in "/". data_path() only appends: it neither checks nor
// normalises what it is given.
#pragma once

#include <string>

namespace ravel::gloam {

const std::string& data_folder();
// Stores the path normalised by normalize_path().
void set_data_folder(const std::string& path);
// data_folder() + relative.
std::string data_path(const std::string& relative);

// Normalises a folder path in place, so that one folder has one spelling:
//   - a path starting with a single "." ("." or "./x") is put behind the current folder;
//   - lower case, "\" becomes "/", and a "/" is appended when missing;
//   - "segment/.." pairs are removed, never past a drive prefix ("c:") or the root "/";
//     a leading ".." (nothing to remove it against) stays: "..\x" gives "../x/";
//   - a result that would be empty is ".".
// The empty path stays empty. "Data/" gives "data/", "a/b/../c" gives "a/c/".
void normalize_path(std::string& path);

} // namespace ravel::gloam
