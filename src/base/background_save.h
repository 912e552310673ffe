// Saves written on a worker thread, each with its checksum (save_checked_file), for a save made
// while the player plays: pushing a file to the disc takes milliseconds to a disc's whim, more than
// a frame.
//
// Contract:
// - write() hands the whole new content of a file to the worker and returns at once. One save per
//   file waits at most: a newer one of the same file handed over before the worker took the
//   waiting one replaces its content (the newer state holds the older one's); saves of other
//   files wait beside it. Saves run one at a time, in the order their files were first handed over.
// - finish() returns once nothing waits and nothing is being written: a save made afterwards on the
//   caller's thread, or a deletion of the file, is never overtaken by an older background save.
// - take_finished() answers how the saves finished since it was last asked went: how many failed
//   (the worker logs each; an exception thrown while saving counts as a failure) and whether the
//   last one worked.
// - The destructor finishes, then stops the worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ravel {

class BackgroundSave {
public:
    // How a file is saved: the file with its checksum, unless a test gives another way.
    using Saver = std::function<bool(const std::string& path, const std::string& bytes)>;
    explicit BackgroundSave(Saver saver = default_saver());
    ~BackgroundSave();
    static Saver default_saver();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    struct Finished {
        int failures = 0;
        std::optional<bool> last_saved; // empty when no save finished
    };

    void write(std::string path, std::string bytes);
    void finish();
    Finished take_finished();

private:
    struct Job {
        std::string path;
        std::string bytes;
    };
    void run();

    Saver saver_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    Finished finished_;
    std::thread worker_;
};

} // namespace ravel
