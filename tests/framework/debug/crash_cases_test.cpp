// A crash by each kind of fault, raised where a player meets it (the main thread, another thread,
// with a lock the application needs left held, two threads at once): the report is on disk with
// its named trace, the crash window comes, the instance lock is free while the window is open, and
// the reporting program outlives the game to the end of its report.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/debug/crash_handler.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "support/child_process.h"
#include "support/crash_reporting.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using Wren::CrashHandler;
namespace crash_box = platform::message_box;

// Held by the crashing thread when it crashes; the application's diagnostics need it.
std::mutex gCrashCaseAppLock;

class CrashCaseApp : public Wren::WrenAppBase {
public:
    std::string BuildDiagnosticText() override
    {
        std::lock_guard<std::mutex> hold(gCrashCaseAppLock);
        return WrenAppBase::BuildDiagnosticText();
    }
};

// The crash sites, named in the report's trace.
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashCaseSegvSite()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}
__attribute__((noinline)) void CrashCaseAbortSite() { std::abort(); }
__attribute__((noinline)) void CrashCaseThrowSite() { throw std::runtime_error("crash case"); }

void CrashCaseRaise(const std::string& kind)
{
    if (kind == "abort")
        CrashCaseAbortSite();
    else if (kind == "exception")
        CrashCaseThrowSite();
    CrashCaseSegvSite();
}

void CrashCaseAppend(const std::string& path, const std::string& text)
{
    testsupport::write_file(path, testsupport::read_file(path) + text);
}

// The crash window's side, in the reporting program: keeps the box, tries the instance lock the
// crashed game held, and asks to send the report to a host where nobody listens.
crash_box::Answer CrashCaseAnswer(const std::string& dir, const crash_box::Request& r)
{
    const std::string boxes = dir + "/box.txt";
    CrashCaseAppend(boxes, r.caption + "\n" + r.text + "\n");
    if (r.caption != "Fatal Error!")
        return crash_box::Answer::cancel;
    testsupport::write_file(dir + "/reporter.pid", std::to_string(::getpid()));
    // The crashed game's last thread may end a little after the box came: a free lock is given a while.
    bool free = false;
    for (int i = 0; i < 100 && !free; ++i) {
        platform::instance_lock::Lock* lock = nullptr;
        free = platform::instance_lock::acquire("GloamCrashCase", lock) == platform::instance_lock::Result::acquired;
        platform::instance_lock::release(lock);
        if (!free)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    CrashCaseAppend(boxes, free ? "lock: free\n" : "lock: held\n");
    return crash_box::Answer::ok;
}

// The reporting program of the child's crash; "report.done" when it has finished.
TEST(CrashCaseChild, Report)
{
    const char* dirText = std::getenv("GLOAM_CRASH_CASE_DIR");
    const std::string record = testsupport::crash_record_argument();
    if (dirText == nullptr || record.empty())
        GTEST_SKIP() << "runs only as the reporting program of the crash case tests";
    const std::string dir = dirText;
    platform::instance_lock::set_folder(dir);
    crash_box::set_responder([dir](const crash_box::Request& r) { return CrashCaseAnswer(dir, r); });
    EXPECT_EQ(CrashHandler::RunReport(record), 0);
    testsupport::write_file(dir + "/report.done", "");
}

// The child's side.
TEST(CrashCaseChild, Scenario)
{
    const char* dirText = std::getenv("GLOAM_CRASH_CASE_DIR");
    if (dirText == nullptr)
        GTEST_SKIP() << "runs only as a child of the crash case tests";
    const std::string dir = dirText;
    const std::string kind = std::getenv("GLOAM_CRASH_CASE_KIND");
    const std::string where = std::getenv("GLOAM_CRASH_CASE_WHERE");
    ravel::set_log_folder(dir);
    Wren::SetAppDataFolder(dir + "/");
    platform::instance_lock::set_folder(dir);
    platform::instance_lock::Lock* lock = nullptr;
    ASSERT_EQ(platform::instance_lock::acquire("GloamCrashCase", lock), platform::instance_lock::Result::acquired);
    CrashHandler::submitHost = "127.0.0.1:1";
    CrashHandler::StartReportingProgram({"--gtest_filter=CrashCaseChild.Report"});
    auto* app = new CrashCaseApp; // lives on: the crash ends the process
    app->mProductName = "Gloam Test";
    if (where == "thread") {
        std::thread([kind] { CrashCaseRaise(kind); }).join();
    } else if (where == "two_threads") {
        // The second thread is up before the first crash: one starting then may hold a lock of the
        // allocator that the reporting copy never sees released.
        std::atomic<bool> up{false};
        std::thread second([&up] {
            up.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            CrashCaseSegvSite();
        });
        while (!up.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CrashCaseRaise(kind);
        second.join();
    } else if (where == "app_lock") {
        gCrashCaseAppLock.lock();
        CrashCaseRaise(kind);
    } else {
        CrashCaseRaise(kind);
    }
}

// Waits until the process `pid` has ended (gone or a zombie); kills it by its id at the limit.
bool CrashCaseProcessEnds(int pid, int limitSeconds)
{
    for (int i = 0; i < limitSeconds * 20; ++i) {
        const std::string stat = testsupport::read_file("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (stat.empty() || close == std::string::npos || stat.substr(close + 2, 1) == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    return false;
}

TEST(CrashCases, EachCrashLeavesItsNamedReportAFreeLockAndAReportThatOutlivesTheGame)
{
    struct Case {
        const char* kind;
        const char* where;
        const char* site;
        const char* exception;
    } cases[] = {
        {"segv", "main", "CrashCaseSegvSite", "Exception: SIGSEGV"},
        {"abort", "main", "CrashCaseAbortSite", "Exception: SIGABRT"},
        {"exception", "main", "CrashCaseThrowSite", "Exception: uncaught exception std::runtime_error: crash case"},
        {"segv", "thread", "CrashCaseSegvSite", "Exception: SIGSEGV"},
        {"abort", "thread", "CrashCaseAbortSite", "Exception: SIGABRT"},
        {"segv", "app_lock", "CrashCaseSegvSite", "Exception: SIGSEGV"},
        {"abort", "app_lock", "CrashCaseAbortSite", "Exception: SIGABRT"},
        {"abort", "two_threads", "CrashCaseAbortSite", "Exception: SIGABRT"},
    };
    const char* inherited = std::getenv("ASAN_OPTIONS");
    // The sanitizer keeps its hands off the crash signals, as in a normal build.
    const std::string asan = std::string(inherited ? std::string(inherited) + ":" : "") +
                             "detect_leaks=0:handle_segv=0:handle_abort=0:allow_user_segv_handler=1";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + c.where);
        testsupport::TempDir dir;
        const auto started = std::chrono::steady_clock::now();
        const testsupport::ChildResult game = testsupport::run_child(
            platform::fs::program_path(), {"--gtest_filter=CrashCaseChild.Scenario", "--gtest_catch_exceptions=0"},
            {"ASAN_OPTIONS=" + asan, "GLOAM_CRASH_CASE_DIR=" + dir.str(), std::string("GLOAM_CRASH_CASE_KIND=") + c.kind,
             std::string("GLOAM_CRASH_CASE_WHERE=") + c.where, "SDL_VIDEODRIVER=dummy"},
            120);
        ASSERT_TRUE(game.started);
        EXPECT_FALSE(game.stopped) << "still running at the limit";
        EXPECT_TRUE(testsupport::wait_for([&dir] { return std::filesystem::exists(dir.file("report.done")); },
                                          std::chrono::seconds(120)))
            << "the reporting program did not finish";
        const std::string pidText = testsupport::read_file(dir.file("reporter.pid"));
        if (!pidText.empty())
            EXPECT_TRUE(CrashCaseProcessEnds(std::stoi(pidText), 60)) << "the reporting process did not end";
        const std::string report = testsupport::read_file(dir.file("crash.txt"));
        EXPECT_EQ(report.rfind(c.exception, 0), 0u) << report;
        EXPECT_NE(report.find(c.site), std::string::npos) << report;
        const std::string boxes = testsupport::read_file(dir.file("box.txt"));
        EXPECT_EQ(boxes.rfind("Fatal Error!\n", 0), 0u) << boxes;
        EXPECT_NE(boxes.find("\nlock: free\n"), std::string::npos) << boxes;
        EXPECT_NE(boxes.find("\nConnection Failed\n"), std::string::npos) << boxes;
        std::cout << c.kind << " on " << c.where << ": "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                         .count()
                  << " ms\n";
    }
}

} // namespace

namespace {

// The crash window's text fits a small screen (the system's box is as wide as its longest line and
// as tall as its lines): a report with a register line of 170 characters and 60 frames, with and
// without sending.
TEST(CrashCases, TheCrashWindowsTextFitsASmallScreen)
{
    std::string report = "Exception: SIGSEGV (segmentation fault) (signal 11) at address 0000000000000000\r\n\r\n";
    for (int i = 0; i < 60; ++i)
        report += "00005557B265C714 platform::render::read_pixels(platform::render::Device*, int&, int&, "
                  "std::vector<unsigned int, std::allocator<unsigned int> >&)+0x3A4\r\n";
    report += "\r\nR8:0000000000000001 R9:0000000000000002 R10:0000000000000003 R11:0000000000000004 "
              "R12:0000000000000005 R13:0000000000000006 R14:0000000000000007 R15:0000000000000008\r\n";
    for (const char* host : {"", "127.0.0.1:1"}) {
        SCOPED_TRACE(host);
        Wren::WrenAppBase app;
        CrashHandler::submitHost = host;
        CrashHandler::attachFile = true;
        std::vector<std::string> texts;
        crash_box::set_responder([&texts](const crash_box::Request& r) {
            texts.push_back(r.text);
            return crash_box::Answer::cancel;
        });
        CrashHandler::ShowCrashWindow("Exception at f+0x1", report);
        crash_box::set_responder({});
        CrashHandler::submitHost.clear();
        CrashHandler::attachFile = false;
        ASSERT_EQ(texts.size(), 1u);
        std::size_t lines = 0;
        std::size_t start = 0;
        for (std::size_t end = 0; end != std::string::npos; start = end + 1, ++lines) {
            end = texts[0].find('\n', start);
            const std::size_t length = (end == std::string::npos ? texts[0].size() : end) - start;
            EXPECT_LE(length, 96u) << texts[0].substr(start, length);
        }
        EXPECT_LE(lines, 34u) << texts[0];
        // The report's head is there, and where the whole of it lies.
        EXPECT_NE(texts[0].find("Exception: SIGSEGV"), std::string::npos);
        EXPECT_NE(texts[0].find("crash.txt"), std::string::npos) << texts[0];
    }
}

} // namespace
