// The lock on the save folder, held while the program runs, so that a game started on the same
// saves from another session (another log-in, a home folder shared between machines) meets this
// one instead of writing beside it. The session's own lock, which every start takes first, is the
// application's; this object is the second, the one beside the saves.
//
// It is taken once at start (take). A start that could not take it (a folder or a dangling link in
// the lock file's place, a read-only folder without the file, a file system without locks) runs
// unguarded and tries again; one whose lock file was removed or replaced takes the new one (keep,
// each second from the loop and before every save, on the saving thread). A lock it holds is given
// up only when the lock file is shown to be gone or another, never for a look-up that proves
// nothing. What changes is told in the log, once; unguarded() tells the application whether a game
// started elsewhere would be kept out, for the player's box.
//
// Threads: keep runs on the loop's thread and on saving threads, answer_notice on the loop's; they
// never wait for each other (a keep that finds another at work skips its turn). The before-save
// hook ends before the lock goes: a save that is asking is waited for, and none asks afterwards.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/before_save.h"
#include "platform/instance_lock.h"

namespace Wren {

class SavesLock : private ravel::BeforeSave {
public:
    SavesLock() = default;
    ~SavesLock() override;
    SavesLock(const SavesLock&) = delete;
    SavesLock& operator=(const SavesLock&) = delete;

    // Takes the lock at `place` and, unless another start holds it (`already_running`: this start
    // leaves, holding nothing), keeps it from now on, before each save first. On `failed`,
    // refusal() says what the system answered.
    platform::instance_lock::Result take(const platform::instance_lock::Place& place);
    // Nothing to keep: the saves' lock file is the session lock's own (both put in one folder), so
    // that lock guards the saves too, or there is no data folder to guard. `guarded`: whether a lock
    // taken elsewhere guards the saves all the same.
    void keep_nothing(bool guarded);
    // Keeps the lock (platform::instance_lock::keep), telling the log what changed: taken at last,
    // lost, or held by a game started elsewhere. Nothing where nothing is kept; skipped while
    // another thread is at it.
    void keep();
    // A second start's notice beside the saves: when one came, `act` runs (outside the guard: it may
    // save) and the notice is answered, unless the lock was given up meanwhile (the waiting start
    // then gives up at its bound). True when a notice was taken.
    bool answer_notice(const std::function<void()>& act);
    // Stops asking before saves, then gives the lock up; nothing is kept afterwards.
    void release();

    // Whether this start holds the saves' own lock file now.
    bool held() const;
    // No lock guards the saves now: a game started on them elsewhere is not kept out.
    bool unguarded() const { return unguarded_; }
    // What the system answered the take that failed (for the log).
    const std::string& refusal() const { return refusal_; }

private:
    void ready_to_save(const std::string& path) override;

    // Keeps keep on a saving thread, answer_notice and release apart.
    mutable std::mutex guard_;
    platform::instance_lock::Lock* lock_ = nullptr;
    // Where the kept lock lies; empty when nothing is kept.
    platform::instance_lock::Place place_;
    std::atomic<bool> unguarded_{false};
    // A game started elsewhere was found holding the lock (logged once until it is held here again).
    bool held_elsewhere_ = false;
    std::string refusal_;
    std::unique_ptr<ravel::BeforeSaveHook> hook_;
};

} // namespace Wren
