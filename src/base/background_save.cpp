#include "base/background_save.h"

#include <utility>

#include "base/log.h"
#include "base/save_file.h"
#include "platform/error_text.h"
#include "platform/thread.h"

namespace ravel {

BackgroundSave::BackgroundSave() : worker_(platform::thread::start([this] { run(); })) {}

BackgroundSave::~BackgroundSave()
{
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !waiting_ && !writing_; });
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void BackgroundSave::write(std::string path, std::string bytes)
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        waiting_ = Job{std::move(path), std::move(bytes)};
    }
    changed_.notify_all();
}

void BackgroundSave::finish()
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !waiting_ && !writing_; });
}

int BackgroundSave::take_failures()
{
    const std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(failures_, 0);
}

void BackgroundSave::run()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || waiting_; });
        if (!waiting_)
            return; // stopping, nothing left
        Job job = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        hold.unlock();
        const bool saved = save_file(job.path, job.bytes);
        if (!saved)
            log_error.entry() << "Cannot write " << job.path << ": " << platform::error_text(platform::last_error())
                              << '\n';
        hold.lock();
        writing_ = false;
        if (!saved)
            ++failures_;
        changed_.notify_all();
    }
}

} // namespace ravel
