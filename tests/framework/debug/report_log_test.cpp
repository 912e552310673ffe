// The log of a crash's reporting program: it adds to the crashed game's log beside the crash's
// files (the player's data folder) and is written nowhere else, not beside the program, not into
// the current folder, not into the user's other folders; a folder that refuses it leaves the
// entries on the standard error output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/log.h"
#include "framework/debug/crash_handler.h"
#include "platform/crash_handler.h"
#include "platform/fs.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The base name of this program's log ("framework_debug_tests").
std::string ReportLogBaseName() { return fs::path(platform::fs::program_path()).stem().string(); }

// The child: the program started with a reporting program's command line for a crash record that
// is not there (without a signal the report ends at once), then one entry on the process log.
TEST(ReportLogChild, Run)
{
    const char* record = std::getenv("GLOAM_REPORT_LOG_RECORD");
    if (record == nullptr)
        GTEST_SKIP() << "runs only as a child of the report log tests";
    std::optional<testsupport::ReadOnlyFolder> locked;
    if (std::getenv("GLOAM_REPORT_LOG_READ_ONLY") != nullptr) {
        locked.emplace(fs::path(record).parent_path().string());
        ASSERT_TRUE(locked->holds()) << "the record's folder could not be made read-only";
    }
    const char* argv[] = {"gloam", Wren::CrashHandler::reportOption, record};
    int result = -1;
    ASSERT_TRUE(Wren::CrashHandler::RunReportCommand(3, argv, result));
    EXPECT_EQ(result, 1);
    ravel::log_error << "the reporting program's entry" << std::endl;
}

TEST(ReportLog, TheReportingProgramAddsToTheCrashedGamesLogAndWritesNowhereElse)
{
    const std::string log_name = ReportLogBaseName() + ".log";
    const fs::path beside_program = fs::path(platform::fs::program_folder()) / log_name;
    const bool was_beside_program = fs::exists(beside_program);
    {
        // A thread of this program that cannot make the folder read-only: the child cannot either.
        testsupport::TempDir probe;
        testsupport::ReadOnlyFolder locked(probe.str());
        if (!locked.holds())
            GTEST_SKIP() << "a folder could not be made read-only here";
    }
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "the crash's folder is read-only" : "the crash's folder can be written");
        testsupport::TempDir dir;
        const fs::path player = dir.path() / "player";
        const fs::path current = dir.path() / "current";
        fs::create_directories(player);
        fs::create_directories(current);
        testsupport::write_file(player / log_name, "the crashed game's log\n");
        std::vector<std::string> env = {"GLOAM_REPORT_LOG_RECORD=" + (player / platform::debug::crash_record_name).string(),
                                        "XDG_DATA_HOME=" + dir.file("data"), "XDG_STATE_HOME=" + dir.file("state"),
                                        "ASAN_OPTIONS=detect_leaks=0"};
        // The folder and the log in it refuse the write (a writable file in a read-only folder takes it).
        if (read_only) {
            env.push_back("GLOAM_REPORT_LOG_READ_ONLY=1");
            fs::permissions(player / log_name, fs::perms::owner_read);
        }
        const std::string errors = dir.file("errors.txt");
        const int pid = testsupport::start_child(
            "/bin/sh", {"-c", "exec \"$0\" --gtest_filter=ReportLogChild.Run 2>\"$1\"", platform::fs::program_path(), errors},
            env, current.string());
        ASSERT_GT(pid, 0);
        const testsupport::ChildResult ended = testsupport::wait_child(pid);
        EXPECT_TRUE(ended.exited && ended.exit_code == 0) << ended.exit_code << " " << ended.signal;

        const std::string told = testsupport::read_file(errors);
        const std::string entry = "[] error: the reporting program's entry\n";
        if (read_only) {
            EXPECT_EQ(testsupport::read_file(player / log_name), "the crashed game's log\n");
            EXPECT_NE(told.find("The log could not be written to " + (player / log_name).string() +
                                ": its entries follow on the standard error output.\n" + entry),
                      std::string::npos)
                << told;
        } else {
            EXPECT_EQ(testsupport::read_file(player / log_name), "the crashed game's log\n" + entry);
            EXPECT_EQ(told.find("The log could not be written"), std::string::npos) << told;
        }
        EXPECT_FALSE(fs::exists(player / (ReportLogBaseName() + ".prev.log")));
        EXPECT_TRUE(fs::is_empty(current));
        EXPECT_FALSE(fs::exists(dir.path() / "data"));
        EXPECT_FALSE(fs::exists(dir.path() / "state"));
    }
    EXPECT_EQ(fs::exists(beside_program), was_beside_program) << beside_program;
}

} // namespace
