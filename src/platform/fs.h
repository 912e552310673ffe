// Files and folders of the host system.
//
// Every function here takes paths the way the game's data and code write
// them: "\" and "/" are both separators, doubled separators count once, and a
// name that does not exist exactly as written is looked up again without
// regard to case, one path component at a time. Paths are UTF-8.
//
// Failures are reported by the result (false, -1, an empty value) and leave
// the cause in the thread's last error (platform::last_error(), an errno
// value; see platform/error_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// ---- Paths ----------------------------------------------------------------

// "\" and "/" alike.
inline bool is_separator(char c) { return c == '\\' || c == '/'; }

// Turns "\" into "/" and collapses runs of separators ("a\\b//c" -> "a/b/c").
// A leading separator is kept (an absolute path stays absolute); nothing else
// of the text changes. Does not touch the file system.
std::string normalize_separators(std::string_view path);

// The host path for a data path: separators normalised, then every component
// that does not exist as written is replaced by an existing entry of the same
// folder whose name matches it without regard to case. Components that match
// nothing are kept as written (so the result can name a file to be created).
std::string resolve(std::string_view path);

// True when `name` matches the wildcard `pattern` the Windows way: "*" is any
// run of characters, "?" is one character, case is ignored, and a pattern
// ending in ".*" or "." also matches a name that has no dot at all ("x.*"
// matches "x").
bool wildcard_match(std::string_view pattern, std::string_view name);

// ---- Open files -----------------------------------------------------------

using Handle = int;
inline constexpr Handle invalid_handle = -1;

enum class Access { read, write, read_write };

enum class Creation {
    open_existing, // fail when the file is missing
    open_always,   // create the file when it is missing, keep its content
    create_always, // create the file or empty it
};

enum class Origin { begin, current, end };

// Who may read and write a file that an open creates: everyone the umask lets, or its owner only
// (a log that holds the user's paths). With owner_only a file that exists loses its group's and
// others' permissions too (where this user may change them); with everyone it keeps its own.
enum class Readers { everyone, owner_only };

// Opens (or creates) a file. Returns invalid_handle on failure.
Handle open(std::string_view path, Access access, Creation creation, Readers readers = Readers::everyone);
bool close(Handle h);
// Reads up to `count` bytes; the number read (0 at the end), -1 on failure.
std::int64_t read(Handle h, void* buffer, std::size_t count);
// Writes up to `count` bytes; the number written, -1 on failure.
std::int64_t write(Handle h, const void* buffer, std::size_t count);
// Moves the file position; the new position, -1 on failure.
std::int64_t seek(Handle h, std::int64_t offset, Origin origin);
// The file's size in bytes, -1 on failure.
std::int64_t size(Handle h);
// Cuts (or extends) the file to `length` bytes; the position is unchanged.
bool truncate(Handle h, std::int64_t length);
// Cuts the file at its current position.
bool truncate_here(Handle h);
// Pushes written data to the disc.
bool flush(Handle h);

// ---- Whole files and folders ---------------------------------------------

// Attribute bits of a folder entry, the Windows way.
enum Attribute : unsigned {
    attr_read_only = 1,
    attr_hidden = 2, // the name starts with "."
    attr_system = 4, // anything that is neither a regular file nor a folder
    attr_folder = 16,
    attr_archive = 32, // a regular file
    attr_link = 1024,  // a symbolic link (the other bits describe its target)
};

bool exists(std::string_view path);
bool is_folder(std::string_view path);
// The attribute bits above; empty when the path does not exist.
std::optional<unsigned> attributes(std::string_view path);
// The same without following a final symbolic link (attr_link set for one).
std::optional<unsigned> link_attributes(std::string_view path);
// The last-write time of a regular file as a Windows FILETIME: 100-ns units
// since 1 January 1601 UTC, at the file system's resolution. Empty when the
// path is missing or not a regular file.
std::optional<std::uint64_t> last_write_file_time(std::string_view path);
// Sets or clears the read-only attribute (the owner's write permission).
bool set_read_only(std::string_view path, bool read_only);

// Takes the group's and others' permissions off a plain file (a log set aside under another name
// keeps its readers to its owner). A link is left as it is and fails.
bool keep_to_owner(std::string_view path);
bool remove_file(std::string_view path);
// Renames a file or folder; fails when the target already exists. A file is
// moved to another file system by copying it and removing the original.
bool rename_no_replace(std::string_view from, std::string_view to);
// Renames a file over an existing one in one step (atomic on one file system).
bool rename_replace(std::string_view from, std::string_view to);
// Creates one folder (its parent must exist); fails when it already exists.
bool make_folder(std::string_view path);
// Removes one empty folder.
bool remove_folder(std::string_view path);

// One entry of a folder listing.
struct FindRecord {
    unsigned attributes = 0; // Attribute bits
    std::int64_t size = 0;
    std::int64_t write_time = 0; // seconds since 1970
    std::string name;            // without folder
};

// The entries of the folder part of `pattern` whose names match its last
// component (wildcard_match), "." and ".." included when the pattern matches
// them, sorted by name. Empty when nothing matches; `folder_found` (when
// given) tells whether the folder itself could be read.
std::vector<FindRecord> find(std::string_view pattern, bool* folder_found = nullptr);

// Removes a folder with all its content. A symbolic link inside is removed
// itself and never followed; a link in place of the folder is refused (its
// target is not ours to empty). False when the path is empty or the root,
// names no folder, or anything could not be removed (what could, is gone).
bool remove_tree(std::string_view path);

// ---- Well-known folders -----------------------------------------------------

// The current folder (without a final separator); empty on failure.
std::string current_folder();
bool set_current_folder(std::string_view path);
// The full path of the running program; empty when it cannot be had.
std::string program_path();
// The folder of the running program, ending in "/"; empty when unknown.
std::string program_folder();
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share. No final separator.
std::string user_data_folder();
// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::string user_config_folder();
// The user's state folder (logs and other files a program keeps between runs that are not the
// user's data): $XDG_STATE_HOME, else ~/.local/state. No final separator.
std::string user_state_folder();
// The folder for temporary files ($TMPDIR, else /tmp), ending in "/".
std::string temp_folder();

// The system's memory page size (4096 when it cannot be had).
unsigned page_size();

} // namespace platform::fs
