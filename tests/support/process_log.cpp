#include "process_log.h"

#include <filesystem>

#include "platform/thread.h"

namespace testsupport {

namespace {

// The folder of this process's log. A death test's child made by fork shares the object and
// ends through exit too: only the thread that made the folder (the main thread of the process
// that made it) removes it, so a child never takes the log away from its parent.
class OwnLogFolder {
public:
    OwnLogFolder() : maker_(platform::thread::current_thread_id())
    {
        if (ravel::set_log_folder(folder_.str()))
            path_ = folder_.str();
    }
    ~OwnLogFolder()
    {
        if (platform::thread::current_thread_id() != maker_)
            folder_.keep();
    }
    const std::string& path() const { return path_; }

private:
    TempDir folder_;
    std::uint64_t maker_;
    std::string path_;
};

// Made while the program starts, before any test writes on the log.
const OwnLogFolder gOwnLogFolder;

} // namespace

const std::string& own_log_folder() { return gOwnLogFolder.path(); }

} // namespace testsupport
