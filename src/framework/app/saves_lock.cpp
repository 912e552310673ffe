/*
 * Implements the lock beside the saves. take acquires it through platform::instance_lock, records
 * whether this start runs unguarded, and installs a before-save hook whose ready_to_save calls
 * keep. keep and answer_notice share lock_ and place_ under guard_. release drops the hook first,
 * then empties place_ and gives the lock up, so a later keep returns at once on the empty lock
 * file.
 */
#include "framework/app/saves_lock.h"

#include "base/log.h"

namespace Wren {

namespace lock = platform::instance_lock;

SavesLock::~SavesLock() { release(); }

lock::Result SavesLock::take(const lock::Place& place)
{
    const lock::Result taken = lock::acquire(place, lock_);
    // Another start holds the lock: nothing is stored and no hook is installed, so this object
    // keeps nothing.
    if (taken == lock::Result::already_running)
        return taken;
    // Empty unless this take failed, so refusal() never shows an older answer.
    refusal_ = taken == lock::Result::failed ? lock::last_failure() : std::string();
    unguarded_ = taken == lock::Result::failed;
    place_ = place;
    // Installed on a failed take too, so every save tries to take the lock again through keep.
    hook_ = std::make_unique<ravel::BeforeSaveHook>(static_cast<ravel::BeforeSave&>(*this));
    return taken;
}

void SavesLock::keep_nothing(bool guarded) { unguarded_ = !guarded; }

void SavesLock::keep()
{
    // A keep that finds the guard busy skips its turn instead of waiting, so a saving thread never
    // stalls the loop.
    std::unique_lock<std::mutex> hold(guard_, std::try_to_lock);
    if (!hold.owns_lock() || place_.lock_file.empty())
        return;
    // Comparing the holding before and after lock::keep logs each change only when it happens.
    const bool was_held = lock_ != nullptr;
    const lock::Result now = lock::keep(place_, lock_);
    const bool is_held = lock_ != nullptr;
    unguarded_ = !is_held;
    if (is_held && !was_held)
        ravel::log_error.entry() << "The single-instance lock beside the saves is taken now (" << place_.lock_file
                                 << "): a start elsewhere on these saves is kept out\n";
    else if (!is_held && was_held)
        ravel::log_error.entry() << "The single-instance lock beside the saves was lost: its file " << place_.lock_file
                                 << " was removed or replaced"
                                 << (now == lock::Result::failed ? " (" + lock::last_failure() + ")" : std::string())
                                 << "; it is tried again\n";
    if (now == lock::Result::already_running && !held_elsewhere_)
        ravel::log_error.entry() << "A game started elsewhere holds the single-instance lock beside the saves ("
                                 << place_.lock_file << "): it runs on these saves too\n";
    // Keeps the "held elsewhere" message to one entry until the lock is found free again.
    held_elsewhere_ = now == lock::Result::already_running;
}

bool SavesLock::answer_notice(const std::function<void()>& act)
{
    std::unique_lock<std::mutex> hold(guard_);
    lock::Lock* const noticed = lock_;
    if (noticed == nullptr || !lock::take_notice(noticed))
        return false;
    // Unlocked around act, since act may save and saving runs keep, which needs the guard.
    hold.unlock();
    act();
    hold.lock();
    // A lock given up or taken anew meanwhile is not the one the notice came through.
    if (lock_ == noticed)
        lock::notice_answered(noticed);
    return true;
}

void SavesLock::release()
{
    // First no save asks any more (one asking now is waited for), then the lock goes.
    hook_.reset();
    std::lock_guard<std::mutex> hold(guard_);
    place_ = {};
    lock::release(lock_);
    lock_ = nullptr;
}

bool SavesLock::held() const
{
    std::lock_guard<std::mutex> hold(guard_);
    return lock_ != nullptr;
}

void SavesLock::ready_to_save(const std::string&) { keep(); }

} // namespace Wren
