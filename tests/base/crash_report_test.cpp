/*
 * Tests the call stack text and the crash report helpers. A stack taken in this thread names its
 * own frames; a stack built from raw addresses is capped and prints unknown addresses as bare hex.
 * Dump names are derived from executable paths, and no minidump is written on this platform. Two
 * child processes crash on purpose and must end by their signal, leaving a log with named frames
 * and a report inside their own folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/crash_report.h"
#include "diag_support.h"
#include "support/temp_dir.h"

namespace {

// noinline keeps this function a frame of its own, so its name can appear in the stack it writes.
__attribute__((noinline)) std::string stack_text_of_named_function()
{
    ravel::CallStack stack;
    std::ostringstream out;
    stack.write(out);
    return out.str();
}

// The sanitizer keeps its hands off the crash signals in the child, so that our handler (and then
// the system) deals with them as in a normal build.
const char* const crash_asan_options = "handle_segv=0:handle_abort=0:allow_user_segv_handler=1";

} // namespace

TEST(CallStack, NamesTheFramesOfTheCallingThread)
{
    const std::string text = stack_text_of_named_function();
    // The header "\nCallStack:\n\n" is 13 characters long, which is why the frame lines are read
    // from offset 13.
    EXPECT_EQ(text.rfind("\nCallStack:\n\n", 0), 0u) << text;
    // The name as demangled; clang shows the returned string's ABI tag before the parameters.
    EXPECT_NE(text.find("stack_text_of_named_function"), std::string::npos) << text;
    EXPECT_NE(text.find("CallStack_NamesTheFramesOfTheCallingThread_Test::TestBody()"), std::string::npos) << text;
    // One line per frame, each ending in ";" (and the module in brackets).
    std::istringstream lines(text.substr(13));
    std::string line;
    int frames = 0;
    while (std::getline(lines, line) && !line.empty()) {
        // A frame line has ");" after the name; all that may follow is a module part such as "
        // [module+0x1f]".
        const auto semicolon = line.find(");");
        ASSERT_NE(semicolon, std::string::npos) << line;
        const std::string rest = line.substr(semicolon + 2);
        EXPECT_TRUE(rest.empty() ||
                    (rest.rfind("  [", 0) == 0 && rest.back() == ']' && rest.find("+0x") != std::string::npos))
            << line;
        ++frames;
    }
    // This helper and the test body are two frames; at least one frame of the framework that calls
    // the test body must follow.
    EXPECT_GE(frames, 3);
}

TEST(CallStack, FrameLimitNullFramesAndUnknownAddresses)
{
    // 600 copies of an address where no module lies.
    std::vector<void*> frames(600, reinterpret_cast<void*>(0x10)); // no module there
    frames[1] = nullptr;                                           // counts, writes nothing
    const ravel::CallStack stack(frames.data(), static_cast<int>(frames.size()));
    // The stack keeps only the first 512 frames.
    EXPECT_EQ(stack.frames().size(), 512u);
    std::ostringstream out;
    // Of the 512 frames kept, the null one writes nothing, so 511 are written.
    EXPECT_EQ(ravel::walk_stack(stack.frames(), out), 511);
    // An address with no module prints as eight hex digits followed by "();".
    EXPECT_NE(out.str().find("\n0x00000010();\n"), std::string::npos);
}

TEST(CallStack, AliasesShortenTypeNames)
{
    // Even an empty stack has the alias table.
    const ravel::CallStack stack(nullptr, 0);
    EXPECT_EQ(stack.type_aliases().at("ravel::math::Vector3<float>"), "Vector3F");
    EXPECT_EQ(
        stack.type_aliases().count("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"),
        1u);
}

TEST(CrashDumpName, ExecutableNameWithoutFolderAndExtension)
{
    // Both kinds of separator end the folder part. A dot in a folder name is not an extension,
    // only the last extension is dropped, and an empty path gives "minidump".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\games\\game.exe", "game"},
        {"/opt/gloam/gloam", "gloam"},
        {"/a.b/game", "game"},
        {"/opt/x/game.v2.bin", "game.v2"},
        {"", "minidump"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ravel::crash_dump_name(path), name) << path;
    // With no argument, the running program's own path is used.
    EXPECT_EQ(ravel::crash_dump_name(), diagtest::program_base_name());
}

TEST(CrashReport, NoMinidumpOnThisPlatform)
{
    testsupport::TempDir dir;
    const ravel::CrashReportInfo info;
    EXPECT_FALSE(ravel::write_minidump(dir.file("x.dmp"), info));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.dmp")));
}

TEST(CrashReport, ChildCrashesLeaveANamedCallStackAndEndByTheirSignal)
{
    // Each case names the child scenario to run, the signal it must end by, and the texts its log
    // must hold.
    struct Case {
        const char* scenario;
        int signal;
        std::vector<std::string> expected;
    } cases[] = {
        {"segv",
         platform::debug::signals::segv,
         {"Crash: SIGSEGV", "write_through_null(int);", "crash_in_named_function(int);"}},
        {"uncaught",
         platform::debug::signals::abrt,
         {"[] Crash: uncaught exception std::runtime_error: escaped", "std::terminate();", "std::thread::"}},
    };
    // What the folder this program runs in holds under the report's name before the children run.
    const std::filesystem::path here_report = std::filesystem::current_path() / "crash.txt";
    // The error_code overload records a missing file instead of throwing.
    std::error_code no_report;
    const auto here_before = std::filesystem::last_write_time(here_report, no_report);
    testsupport::TempDir dirs[2];
    // Both children run at once, each in its own temporary folder and with the sanitizer's crash
    // handling turned off.
    const auto results = diagtest::run_scenarios({{cases[0].scenario, dirs[0].str(), crash_asan_options},
                                                  {cases[1].scenario, dirs[1].str(), crash_asan_options}});
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const auto& r = results[static_cast<std::size_t>(i)];
        SCOPED_TRACE(c.scenario);
        ASSERT_TRUE(r.started);
        EXPECT_FALSE(r.exited) << "exit code " << r.exit_code;
        EXPECT_EQ(r.signal, c.signal);
        const std::string log = diagtest::read_file(diagtest::log_path(dirs[i].str()));
        EXPECT_NE(log.find("   CallStack:\n"), std::string::npos) << log; // indented under "[] "
        for (const auto& s : c.expected)
            EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
        // The crash report stays in the scenario's folder, never where this test program runs.
        bool report_in_scenario_folder = false;
        // The search is recursive because the report may land in the "user-data" subfolder that
        // the child is given as its data folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dirs[i].path()))
            report_in_scenario_folder |= entry.path().filename() == "crash.txt";
        EXPECT_TRUE(report_in_scenario_folder) << dirs[i].str();
    }
    std::error_code still_no_report;
    const auto here_after = std::filesystem::last_write_time(here_report, still_no_report);
    // Passes if the report here was missing both times, or if its write time did not change.
    EXPECT_TRUE(bool(no_report) == bool(still_no_report) && here_before == here_after)
        << "a child's crash report was written to " << here_report;
}
