#pragma once
// Helpers of the diagnostics tests: reading files, and running one scenario of diag_child_test.cpp
// in a child process of this test program with its own log folder.
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crash_handler.h"
#include "support/child_process.h"
#include "support/files.h"
#include "platform/fs.h"

namespace diagtest {

using testsupport::read_file;
using testsupport::write_file;

// The base name of this program's log files ("base_tests").
inline std::string program_base_name()
{
    std::string p = platform::fs::program_path();
    p = p.substr(p.find_last_of('/') + 1);
    const auto dot = p.find_last_of('.');
    return dot == std::string::npos ? p : p.substr(0, dot);
}

inline std::string log_path(const std::string& dir) { return dir + "/" + program_base_name() + ".log"; }

// Runs scenario `name` (see diag_child_test.cpp) in a child process whose process log, current
// folder and user data folder are `dir`.
// `asan_options` are added to the sanitizer's options of the child (the leak check at its exit is
// left out: it only slows the child down).
inline testsupport::ChildResult run_scenario(const std::string& name, const std::string& dir,
                                             const std::string& asan_options = {})
{
    std::vector<std::string> env;
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = inherited ? inherited : "";
    options += options.empty() ? "detect_leaks=0" : ":detect_leaks=0";
    if (!asan_options.empty())
        options += ":" + asan_options;
    env.push_back("ASAN_OPTIONS=" + options);
    env.push_back("GLOAM_DIAG_CHILD=" + name);
    env.push_back("GLOAM_DIAG_LOG_DIR=" + dir);
    // A crash report goes to the user's data folder, or to the current folder before one is known:
    // both are the scenario's own, so that nothing lands where the test program was started.
    env.push_back("XDG_DATA_HOME=" + dir + "/user-data");
    return testsupport::run_child(platform::fs::program_path(),
                                  {"--gtest_filter=DiagChild.Scenario", "--gtest_brief=1"}, env);
}

// Runs several scenarios at once, each as run_scenario; the results in the same order.
struct ScenarioRun {
    std::string name, dir, asan_options;
};
inline std::vector<testsupport::ChildResult> run_scenarios(const std::vector<ScenarioRun>& runs)
{
    std::vector<std::future<testsupport::ChildResult>> pending;
    for (const auto& r : runs)
        pending.push_back(std::async(std::launch::async, [r] { return run_scenario(r.name, r.dir, r.asan_options); }));
    std::vector<testsupport::ChildResult> results;
    for (auto& p : pending)
        results.push_back(p.get());
    return results;
}

} // namespace diagtest
