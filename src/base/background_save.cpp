/*
 * A single worker thread writes queued files one at a time through the saver, while callers only
 * queue work with write. A path that is already waiting gets its bytes replaced, so only its
 * newest content is written. finish blocks until the queue is empty and nothing is being written.
 * take_finished hands over the failure count and the last result. All shared state is guarded by
 * lock_, and each change is signalled on changed_.
 */
#include "base/background_save.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/file_checksum.h"
#include "base/log.h"
#include "platform/error_text.h"
#include "platform/thread.h"

namespace ravel {

namespace {

// Saves one file; an exception (no memory for the checksum's text) is a failed save, told in the log.
bool background_save_one(const BackgroundSave::Saver& saver, const std::string& path, const std::string& bytes)
{
    try {
        if (saver(path, bytes))
            return true;
        log_error.entry() << "Cannot write " << path << ": " << platform::error_text(platform::last_error()) << '\n';
    } catch (const std::exception& e) {
        log_error.entry() << "Cannot write " << path << ": " << e.what() << '\n';
    } catch (...) {
        log_error.entry() << "Cannot write " << path << ": unknown exception\n";
    }
    return false;
}

} // namespace

BackgroundSave::Saver BackgroundSave::default_saver()
{
    return [](const std::string& path, const std::string& bytes) { return save_checked_file(path, bytes); };
}

BackgroundSave::BackgroundSave(Saver saver)
    : saver_(std::move(saver)), worker_(platform::thread::start([this] { run(); }))
{}

BackgroundSave::~BackgroundSave()
{
    {
        std::unique_lock<std::mutex> hold(lock_);
        // The destructor waits for the queue to drain before it sets stopping_, so every queued
        // job is written before the worker exits.
        changed_.wait(hold, [this] { return waiting_.empty() && !writing_; });
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void BackgroundSave::write(std::string path, std::string bytes)
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // A job that is being written has already left waiting_, so writing its path again queues
        // a fresh job.
        const auto same =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& job) { return job.path == path; });
        if (same != waiting_.end())
            same->bytes = std::move(bytes);
        else
            waiting_.push_back(Job{std::move(path), std::move(bytes)});
    }
    changed_.notify_all();
}

void BackgroundSave::finish()
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return waiting_.empty() && !writing_; });
}

BackgroundSave::Finished BackgroundSave::take_finished()
{
    const std::lock_guard<std::mutex> hold(lock_);
    // The counters are reset on each call: after two failed saves, a call returns failures 2 and
    // the next call returns 0.
    return std::exchange(finished_, Finished{});
}

void BackgroundSave::run()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
        // The worker exits only when it is stopping and the queue is empty.
        if (waiting_.empty())
            return; // stopping, nothing left
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // The lock is released during the save so that callers are not blocked. writing_ keeps
        // finish and the destructor waiting until the save is over.
        hold.unlock();
        const bool saved = background_save_one(saver_, job.path, job.bytes);
        hold.lock();
        writing_ = false;
        if (!saved)
            ++finished_.failures;
        finished_.last_saved = saved;
        changed_.notify_all();
    }
}

} // namespace ravel
