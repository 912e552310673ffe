#pragma once
// Drives one save path of the program against a full disc, a failing flush and a kill at any
// step of the write, and checks that the file always holds one whole generation of content and
// that a failure is reported.
//
// A save path is given as: the file it writes, a save of generation g (true when it reports
// success; a raised failure counts as a reported one) and a load that tells which generation the
// file holds (-1 when it does not load whole). Successive generations grow, so a file cut short
// never passes for a whole one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/durable_write.h"
#include "support/files.h"

namespace testsupport {

struct SavePath {
    std::string name;
    std::string file;
    std::function<bool(int generation)> save;
    std::function<int()> load;
};

inline std::set<std::string> folder_entries(const std::string& file)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path(), ec))
        names.insert(e.path().filename().string());
    return names;
}

// Saves generation 1, then tries generation 2 under each fault: every try must report failure
// and leave generation 1 byte for byte, with no temporary file behind.
inline void expect_faults_keep_the_old_file(const SavePath& path)
{
    SCOPED_TRACE(path.name);
    ASSERT_TRUE(path.save(1));
    ASSERT_EQ(path.load(), 1);
    const std::string before = read_file(path.file);
    const std::set<std::string> entries = folder_entries(path.file);
    const std::int64_t size = static_cast<std::int64_t>(before.size());
    struct Fault {
        std::string what;
        platform::fs::faults::Plan plan;
    };
    const Fault faults[] = {
        {"no space at all", {.write_budget = 0}},
        {"no space after 1 byte", {.write_budget = 1}},
        {"no space after half the file", {.write_budget = size / 2}},
        {"no space before the last byte", {.write_budget = size - 1}},
        {"the flush fails", {.fail_file_sync = true}},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        platform::fs::faults::arm(f.plan);
        const bool reported_success = path.save(2);
        platform::fs::faults::disarm();
        EXPECT_FALSE(reported_success);
        EXPECT_EQ(read_file(path.file), before);
        EXPECT_EQ(path.load(), 1);
        EXPECT_EQ(folder_entries(path.file), entries);
    }
    // The same save goes through once the disc has room again.
    EXPECT_TRUE(path.save(2));
    EXPECT_EQ(path.load(), 2);
}

// Kills a child process saving the next generation at `points` random steps (and, inside a
// write, after a random number of its bytes): every reload finds the old or the new generation
// whole, never a part, never nothing.
inline void expect_kills_leave_old_or_new(const SavePath& path, int points, unsigned seed)
{
    SCOPED_TRACE(path.name);
    platform::fs::faults::arm({});
    ASSERT_TRUE(path.save(1));
    const std::int64_t steps = platform::fs::faults::steps_taken();
    platform::fs::faults::disarm();
    ASSERT_GT(steps, 3);
    const std::size_t size = read_file(path.file).size();

    std::mt19937 random(seed);
    int generation = 1;
    int kept_old = 0;
    int got_new = 0;
    for (int round = 0; round < points; ++round) {
        const std::int64_t step = std::uniform_int_distribution<std::int64_t>(0, steps - 1)(random);
        const std::size_t bytes = std::uniform_int_distribution<std::size_t>(0, size)(random);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::fs::faults::arm({.kill_at_step = step, .kill_after_bytes = bytes});
            path.save(generation + 1);
            _exit(0); // the kill point lay beyond this save's steps
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << step;
        const int found = path.load();
        ASSERT_TRUE(found == generation || found == generation + 1)
            << "round " << round << ", step " << step << " of " << steps << ", " << bytes << " bytes: generation "
            << found << " instead of " << generation << " or " << generation + 1;
        if (found == generation + 1) {
            ++generation;
            ++got_new;
        } else {
            ++kept_old;
        }
        // A killed save leaves its temporary file (a fresh name each time) and nothing else.
        for (const std::string& name : folder_entries(path.file))
            if (name.find(".tmp-") != std::string::npos)
                std::filesystem::remove(std::filesystem::path(path.file).parent_path() / name);
    }
    // The kill points fell both before and after the file was replaced.
    EXPECT_GT(kept_old, 0);
    EXPECT_GT(got_new, 0);
}

} // namespace testsupport
