// One running instance per product: a lock file that the running instance
// holds, and a way for a second instance to tell the first one about itself.
//
// A lock has a place: the lock file, and beside it the files of the notices. A folder's lock lies
// in that folder, where processes of other sessions and machines that use the folder can meet it;
// a session's lock lies in the user's runtime folder, which only that session's processes share.
// They are two different locks: a process that holds one never meets a process that holds the
// other. So a program that guards a folder takes the session's lock always, first (two of its
// starts in one session always meet there, even when the folder took no lock for one of them),
// and the folder's lock as well whenever the folder takes it; a start that finds either held is
// the second one. Where the folder takes no lock, only starts of the same session are kept out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::instance_lock {

enum class Result {
    acquired,        // this process now holds the lock
    already_running, // another process holds it
    failed,          // the lock file could not be made or locked
};

struct Lock;

// Where a lock lies: its lock file; the notices lie beside it.
struct Place {
    std::string lock_file;
};

// The lock of `name` guarding `folder`: "<folder>/<name>.lock".
// Characters other than letters, digits, '-', '_' and '.' in the name become '_' (so for
// session_place too).
Place folder_place(std::string_view folder, std::string_view name);
// The lock of `name` for the user's session: in the user's runtime folder, else in the
// temporary folder, which is shared between users ("<name>-<user id>.lock" there).
Place session_place(std::string_view name);

// The lock belongs to this process alone: its descriptor is closed on exec and in every forked
// child (a child that outlives a killed holder never keeps the lock). A descriptor is known to the
// fork side before it is locked, and one opened while another thread forks is opened again, so no
// child ever shares a locked descriptor (see fork_starting for forks made without fork handlers).
//
// Takes the lock at `place`, making the lock file's folders when they are missing; a lock file
// that cannot be opened for writing but is there already (a read-only file system, an immutable
// file) is locked as it is. `lock` receives the held lock on `acquired`, else null.
Result acquire(const Place& place, Lock*& lock);
// Keeps the lock at `place` for a program that runs on: called now and then, and before the program
// writes what the lock guards. Without a lock (`lock` null) it is tried again, as acquire does. A
// held lock whose file the path is shown to name no longer (removed, or replaced by another file, a
// folder or a link) guards nothing, since a start would make and take a new file there: the new file
// is taken, else the old lock is released and `lock` becomes null (the notices at the place stay:
// they may be for the process that holds the file there now). A held lock is kept whenever the
// look-ups cannot show that: a path that cannot be looked at just now, or numbers that disagree
// between the path and the open file (some network and FUSE mounts) while an open descriptor of
// the path shows the held file. `acquired` while `lock` is held; `already_running` when another
// process holds the file at the path. Calls for one lock must not overlap. Takes nothing again once
// close_held_descriptors has run, nor in a forked child.
Result keep(const Place& place, Lock*& lock);
// The same at session_place(name).
Result acquire(std::string_view name, Lock*& lock);
// What the system answered the last acquire of this thread that failed: the call and its error
// (for the log).
std::string last_failure();
// Gives the lock up (the process's end does the same). Null is ignored.
void release(Lock* lock);

// Called by a second instance: leaves a notice for the instance that holds
// the lock at `place` (of `name`: at session_place(name)). False when the notice could not be left.
bool notify_running(const Place& place);
bool notify_running(std::string_view name);
// Called by a second instance after notify_running: waits, at most about
// `timeout_ms`, until the holder has answered the notice (brought its window to
// the front), so that a window the second instance opens afterwards comes in
// front of the holder's. True when it was answered. A notice the holder has not
// taken by then is withdrawn (the holder never acts on it, and so never raises
// its window over the second instance's); one it has taken gets another second.
bool wait_for_answer(const Place& place, int timeout_ms);
bool wait_for_answer(std::string_view name, int timeout_ms);
// Called by the holder: true (once) when a notice arrived since the last call.
// The notice is then taken: the second instance waits until notice_answered.
bool take_notice(Lock* lock);
// Called by the holder once it has acted on a notice it took.
void notice_answered(Lock* lock);

// Closes this process's copies of the held locks' descriptors: in a crashing process (the next
// start must not find the lock held while the crash is reported) and in a child made without fork
// handlers (_Fork), where the automatic closing does not run. Safe in a signal handler; the locks
// of other processes that share the descriptors are theirs to close.
void close_held_descriptors();
// Called by the parent around a fork made without fork handlers (_Fork), as the fork handlers do
// for fork(): a lock file opened on another thread meanwhile is closed and opened again once the
// fork is done, so the child, which closes only the descriptors it knows, holds none of it. Safe in
// a signal handler.
void fork_starting();
void fork_done();

// What a lock file's path names, as keep looks at it (lstat): the device and inode numbers and
// whether it is a plain file.
struct PathFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool plain_file = false;
};
// Replaces keep's look-up of the path (tests stand in for mounts whose numbers for a path differ
// from those of the open file, or whose look-up fails): 0 with `found` filled, or the error number.
// An empty function restores the system's look-up.
using PathLookup = std::function<int(const std::string& path, PathFile& found)>;
void set_path_lookup(PathLookup lookup);

// The lock file of session_place(name) (tests and messages).
std::string lock_path(std::string_view name);
// Puts every lock, a folder's and a session's, into `folder` (tests: a lock of their own, whatever
// the process's folders are); the file is then "<folder>/<name>.lock". "" restores the places.
void set_folder(std::string_view folder);

} // namespace platform::instance_lock
