// Saves written on a worker thread through the durable save (save_file), for a save made while the
// player plays: pushing a file to the disc takes milliseconds to a disc's whim, more than a frame.
//
// Contract:
// - write() hands the whole new content of a file to the worker and returns at once. One save
//   waits at most: a newer one handed over before the worker took the waiting one replaces it (the
//   newer state holds the older one's). Saves run one at a time, in the order they were taken.
// - finish() returns once nothing waits and nothing is being written: a save made afterwards on the
//   caller's thread, or a deletion of the file, is never overtaken by an older background save.
// - take_failures() answers the saves that failed since it was last asked (the worker logs each).
// - The destructor finishes, then stops the worker.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ravel {

class BackgroundSave {
public:
    BackgroundSave();
    ~BackgroundSave();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    void write(std::string path, std::string bytes);
    void finish();
    int take_failures();

private:
    struct Job {
        std::string path;
        std::string bytes;
    };
    void run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    int failures_ = 0;
    std::thread worker_;
};

} // namespace ravel
