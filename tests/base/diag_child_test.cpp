// The process log of this test program goes to a folder of its own (removed at the end), and the
// scenarios that need a fresh process (the log is set up once per process) run here as children.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/error_report.h"
#include "base/exception.h"
#include "base/host_file.h"
#include "base/log.h"
#include "platform/debug.h"
#include "platform/durable_write.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "diag_support.h"

namespace {

// Channels made by static initialisers, as the program makes them.
ravel::LogChannel core_profiles("Core.Profiles", ravel::log_kind_info);
ravel::LogChannel core_profiles_warning("Core.Profiles", ravel::log_kind_warning);
ravel::LogChannel other_info("Logic.KeysHolder", ravel::log_kind_info);

class LogFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (const char* dir = std::getenv("GLOAM_DIAG_LOG_DIR")) {
            ravel::set_log_folder(dir);
            return;
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("gloam-test-log-" + std::to_string(platform::debug::process_id()));
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        ravel::set_log_folder(folder_.string());
    }
    void TearDown() override
    {
        if (!folder_.empty()) {
            // What waits for its line's flush goes into the folder now: written after the folder is
            // gone, it would find no folder of this run's and go to the user's data folder.
            ravel::LogFileBuf::flush_all();
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

private:
    std::filesystem::path folder_;
};

[[maybe_unused]] ::testing::Environment* const log_folder_environment =
    ::testing::AddGlobalTestEnvironment(new LogFolderEnvironment);

// A write through a null pointer that the sanitizers leave to the hardware.
// Neither is cloned, folded or left by a tail call: both frames are named in the trace.
#if __has_attribute(noipa)
#define DIAG_CHILD_NAMED_FRAME noipa
#else
#define DIAG_CHILD_NAMED_FRAME noinline
#endif
__attribute__((DIAG_CHILD_NAMED_FRAME, no_sanitize("address", "undefined"))) void write_through_null(int value)
{
    volatile int* volatile p = nullptr;
    *p = value;
}

__attribute__((DIAG_CHILD_NAMED_FRAME)) void crash_in_named_function(int value)
{
    write_through_null(value + 1);
    asm volatile(""); // keeps this frame: no tail call
}

void log_filter_probe()
{
    core_profiles.open_entry(3) << "pass-info-3" << std::endl;
    core_profiles.open_entry(4) << "drop-info-4" << std::endl;
    core_profiles_warning << "drop-warning" << std::endl;
    other_info << "drop-other" << std::endl;
    ravel::log_error << "drop-error" << std::endl;
    core_profiles.open_entry(1000) << "level-1000" << std::endl;
}

const std::map<std::string, std::function<void(const std::string&)>>& scenarios()
{
    static const std::map<std::string, std::function<void(const std::string&)>> all = {
        {"io_warning", [](const std::string&) { ravel::log_io_warning << "abc\ndef\n"
                                                                      << std::flush; }},
        {"filter", [](const std::string&) { log_filter_probe(); }},
        // An error entry ended by a line feed, never flushed, and then the process ends abruptly.
        {"error_then_abrupt_end",
         [](const std::string&) {
             ravel::log_error << "Could not save: x.dat" << '\n';
             std::_Exit(3);
         }},
        // An information entry ended by a line feed, never flushed, and then the process exits.
        {"info_then_exit", [](const std::string&) { core_profiles << "last words" << '\n'; }},
        {"throw",
         [](const std::string&) {
             try {
                 ravel::throw_runtime_error({"f.cpp", 12, "ns::fn"}, "boom");
             } catch (const std::runtime_error&) {
             }
         }},
        {"report",
         [](const std::string& dir) {
             for (int i = 1; i <= 12; ++i)
                 ravel::log_info << "line " << i << std::endl;
             platform::message_box::set_responder([dir](const platform::message_box::Request& r) {
                 diagtest::write_file(dir + "/report.txt", r.text);
                 return platform::message_box::Answer::ok;
             });
             ravel::report_error("Something failed", "Error", 0);
             platform::message_box::set_responder({});
         }},
        // A save failing on a full disc logs its failure into a log on the same full disc.
        {"full_disc",
         [](const std::string& dir) {
             ravel::log_error << "before" << std::endl;
             ravel::File save;
             ASSERT_TRUE(save.open((dir + "/save.dat").c_str(), ravel::AbstractFile::mode_out));
             platform::fs::faults::arm({.open_files_full = true});
             EXPECT_EQ(save.write("data", 4), 0);
             ravel::log_error << "while full" << std::endl;
             platform::fs::faults::disarm();
             ravel::log_error << "after" << std::endl;
         }},
        {"segv", [](const std::string&) { crash_in_named_function(41); }},
        {"uncaught", [](const std::string&) { std::thread([] { throw std::runtime_error("escaped"); }).join(); }},
    };
    return all;
}

} // namespace

TEST(DiagChild, Scenario)
{
    const char* name = std::getenv("GLOAM_DIAG_CHILD");
    if (!name)
        GTEST_SKIP() << "runs only as a child of the diagnostics tests";
    const char* dir = std::getenv("GLOAM_DIAG_LOG_DIR");
    auto it = scenarios().find(name);
    ASSERT_NE(it, scenarios().end()) << name;
    // Whatever a scenario leaves in the current folder (a crash report) stays in its own folder.
    if (dir)
        ASSERT_TRUE(platform::fs::set_current_folder(dir)) << dir;
    it->second(dir ? dir : ".");
}
