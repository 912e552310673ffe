// Who still needs the files a crash leaves for its reporting program ("crash.record", and the
// application's "crash.state" beside it in the report folder), so that a start removes those of
// crashes long over: a reporting program that was killed early (or a crashed game killed before it
// started one) leaves them behind, and a later crash's report must not find them.
//
// Contract:
// - Every process of a crash holds a shared lock on "crash.lock" in the report folder from before
//   the crash's first file is written until it ends: the crashing process (hold_crash_files, safe
//   in a signal handler), its state copy (forked with it) and its reporting program, which is
//   given the held descriptor as descriptor crash_hold_descriptor. Shared: two crashes' processes
//   never keep each other out.
// - release_crash_files is the reporting program's: once it has read and removed the crash's files
//   it gives its hold up (the crash window may stay open for long). It does nothing when its
//   descriptor crash_hold_descriptor is not the hold of `folder`'s crashes.
// - remove_ended_crash_files is a start's: when no process holds that lock, every crash in
//   `folder` has ended and its reporting program is gone, and their record and state (whole, cut or
//   foreign alike, a folder of that name with its content too) and the aside files of a writer
//   killed while writing them are removed. When some
//   process holds it, nothing is touched. It never waits. The lock file itself stays.
#pragma once

#include <string>

namespace platform::debug {

// The lock file's name in the report folder, and the application's state file beside the record.
extern const char* const crash_hold_name;
extern const char* const crash_state_name;
// The descriptor a reporting program finds the crash's hold at.
constexpr int crash_hold_descriptor = 3;

// Opens and locks (shared) `folder_path`'s lock file, the path ending in '/'; the descriptor, or
// -1 when it cannot be had within a short bound. Signal-safe.
int hold_crash_files(const char* folder_path);

void release_crash_files(const std::string& folder);

// True when the files were removed (or none were there); false when a crash's process holds them.
bool remove_ended_crash_files(const std::string& folder);

} // namespace platform::debug
