// Files and folders as whole things: deleting, moving, testing, creating
// folder chains, removing folder trees, and the user's special folders.
//
// Paths are narrow (UTF-8) strings; "\" and "/" are both separators, and names
// are found without regard to case (the platform layer resolves them).
// Nothing here throws: failures are results (false, 0, -1, empty).
#pragma once

#include <string_view>

#include "base/path_buf.h"

namespace ravel {

bool delete_file(const char* path);
// Creates the folders of the target, then moves the file.
bool relocate_file(const char* from, const char* to);
inline bool move_file(const char* from, const char* to) { return relocate_file(from, to); }
// Moves the file over the target in one step: the target holds either its old or the new
// content, never neither (nothing is deleted first). The folder of the target must exist.
bool replace_file(const char* from, const char* to);
// True for files and folders alike.
bool file_exists(const char* path);
// Creates every missing folder of the folder part of the path (the last
// component is a file name; a path ending in a separator creates all).
bool create_folders(const char* path);
// Deletes a folder with all its content, each removal pushed to the disc with its folder, so that
// after a power cut no removed file comes back (platform::fs::remove_tree_durably).
bool remove_folder_tree(const char* path);

// Folder ids for special_folder (the Windows CSIDL values where there is one).
enum SpecialFolder : int {
    csidl_appdata = 26,              // the user's data folder
    special_folder_config = 0x10001, // the user's configuration folder
    special_folder_state = 0x10002,  // the user's state folder
};
PathBuf special_folder(int folder_id);
PathBuf app_data_folder();
// The user's data folder joined with `base_name` (no final separator), made
// when missing. Empty when there is no data folder or the folder cannot be made
// (open_file_with_fallback uses it whenever it is there, not only on the run
// that made it).
PathBuf app_data_subfolder(std::string_view base_name);
// The same in the user's state folder (platform::fs::user_state_folder).
PathBuf app_state_subfolder(std::string_view base_name);
// A path from a wide system text, as a narrow path.
PathBuf short_path(std::wstring_view wide_path);

} // namespace ravel
