// Writing a whole file so that a power cut, a full disc or a killed process leaves either the
// old content or the whole new content, never a part.
//
// The new content goes to a temporary file beside the target under a name no other writer uses
// (process id and a counter), is pushed to the disc, renamed over the target in one step, and
// then the folder itself is pushed to the disc so the rename survives a power cut. Any failure
// before the rename removes the temporary file and leaves the target as it was.
//
// The calling thread's write, flush and rename steps can be made to fail, or to end the
// process, by a fault plan (tests of every save path against a full disc and a kill); the plan
// can fill the disc for the thread's writes to files opened with fs::open as well (a log file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::fs {

// Replaces the content of `path` (its folder must exist). False on failure, with the cause in
// the thread's last error; the target is then unchanged, except when only the final flush of
// the folder failed (the new content is in place but may not survive a power cut).
bool write_durably(std::string_view path, std::string_view data);

// Removes the file at `path` (a missing one counts as removed) and then pushes its folder to the
// disc, so that after a power cut the file does not come back. False on failure, with the cause in
// the thread's last error (a folder is not removed: EISDIR); when only the folder's flush failed,
// the file is gone but may come back after a power cut.
bool remove_durably(std::string_view path);

// Removes the folder at `path` with all its content, the way fs::remove_tree does (a symbolic link
// inside is removed itself, one in place of the folder is refused), and pushes each folder to the
// disc once its entries are removed, and the folder that held `path` once it is gone: after a power
// cut nothing removed comes back (a removed saved game beside a newer file that no longer expects
// it). False when anything could not be removed (what could, is gone and pushed to the disc), with
// the cause in the thread's last error.
bool remove_tree_durably(std::string_view path);

// The temporary files of durable writes that a killed process left in `folder` (not its
// subfolders): "<target>.tmp-<process id>-<counter>" of a process that no longer runs (never this
// process's own, whose writes may be under way on another thread) are removed. The number removed.
// Only a caller that knows no other writer of the folder can be starting is to call it: a process
// id is taken again by a later process in time.
int remove_interrupted_writes(std::string_view folder);

namespace faults {

// Faults for the calling thread's durable writes.
struct Plan {
    // Bytes written before every further write fails with ENOSPC ("no space left"); -1: no limit.
    std::int64_t write_budget = -1;
    // Pushing a written file to the disc fails with EIO.
    bool fail_file_sync = false;
    // The process is killed when this step begins (steps: opening the temporary file, each write,
    // the file's flush, its close, the rename, the folder's flush; for a removal: the removal, the
    // folder's flush; for a folder tree: each removal and each folder's flush); -1: never.
    std::int64_t kill_at_step = -1;
    // When the killing step is a write, this many of its bytes are written first.
    std::size_t kill_after_bytes = 0;
    // Every write to a file opened with fs::open fails with ENOSPC, as on a full disc (durable
    // writes follow write_budget).
    bool open_files_full = false;
};

void arm(const Plan& plan);
void disarm();
// Steps taken by the calling thread's durable writes since the plan was armed.
std::int64_t steps_taken();
// Whether the plan fails the calling thread's writes to files opened with fs::open (read by
// fs::write).
bool open_file_writes_fail();

} // namespace faults

} // namespace platform::fs
