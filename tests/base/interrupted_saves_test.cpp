// The temporary files of saves a kill interrupted ("<file>.tmp-<process id>-<counter>", left by the
// durable write) are removed from the save folders at start; nothing else is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/save_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// The id of a process that has ended.
std::string ended_process_id()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return std::to_string(child);
}

TEST(InterruptedSaves, OnlyTheTemporaryFilesOfEndedProcessesGo)
{
    testsupport::TempDir dir;
    const std::string ended = ended_process_id();
    const std::string own = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    struct Entry {
        std::string name;
        bool stays;
    };
    const Entry entries[] = {
        {"profiles.dat.tmp-" + ended + "-1", false},
        {"autosave/p1/level2.tmp-" + ended + "-17", false},
        {"autosave/p1/level2", true},
        {"profiles.dat", true},
        {"profiles.dat.tmp-" + own + "-2", true},     // this process's own: a save may be under way
        {"profiles.dat.tmp-" + running + "-3", true}, // of a process that runs
        {"profiles.dat.tmp-" + ended, true},          // not a name the durable write gives
        {"profiles.dat.tmp-x" + ended + "-1", true},
        {"notes.tmp-" + ended + "-1.txt", true},
        {"a/b/c/d/e/deep.tmp-" + ended + "-1", true}, // deeper than the save folders go
    };
    for (const Entry& e : entries) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(e.name)).parent_path());
        testsupport::write_file(dir.file(e.name), "bytes");
    }
    EXPECT_EQ(ravel::remove_interrupted_saves(dir.str()), 2);
    for (const Entry& e : entries)
        EXPECT_EQ(std::filesystem::exists(dir.file(e.name)), e.stays) << e.name;
}

} // namespace
