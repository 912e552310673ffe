// The crash path under faults that leave a lock held: a block freed twice on a second thread (the
// allocator may stop inside free() with its lock held), SIGSEGV while the main thread waits inside a
// request to the X server (on a virtual display whose server is stopped meanwhile), and a stack
// overflow on a worker thread or on a thread a preloaded library started itself, and a fault in code
// of no module (the unwinder stops there); and under faults that damage what the report needs: a
// worker's saved frame pointer overwritten before it faults (the unwinder faults too), the report
// folder on a full disk, the descriptor table full. Besides, a SIGSEGV another process sends, and a
// crash while a thread of the game keeps saving. Each runs as a child process whose reporting
// program is a test of this program. Each case: "crash.txt" is whole (an earlier one is never
// replaced by an empty one), a box comes, the crashed process ends at once (it waits on no lock, no
// display and no player), its reporting program ends within 10 s of the box being answered (at once
// without a display), and the instance lock is free afterwards, but not before the crashed game's
// threads are gone. The box is answered as a player's desktop may end it: a termination request to
// the reporting program or to the box's own process, the reporting program killed, or the reporting
// program crashing (which leaves no file of its own). Every box process ends with it.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app/app_data.h"
#include "framework/debug/crash_handler.h"
#include "platform/clipboard.h"
#include "platform/crash_handler.h"
#include "platform/crash_leftovers.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/termination.h"
#include "platform/thread.h"
#include "support/child_process.h"
#include "support/crash_reporting.h"
#include "support/files.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace {

using Wren::CrashHandler;

constexpr const char* kCrashProcLock = "GloamCrashProc";

// A block freed twice, large enough to go past the allocator's per-thread caches: the C library
// finds the damage while it holds its arena's lock, and aborts there.
__attribute__((noinline)) void CrashProcDoubleFree()
{
    void* (*volatile allocate)(std::size_t) = &std::malloc;
    void (*volatile release)(void*) = &std::free;
    void* block = allocate(4000);
    void* after = allocate(64); // keeps the block off the heap's top
    release(block);
    release(block);
    release(after);
}

volatile int gCrashProcNever = -1;

__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashProcNullWrite()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 2; // not 1: a twin of another test's crash site would be folded into it
}

// A local buffer overrun's damage, then a fault: CrashProcDamagedFrame overwrites the frame pointer
// its caller saved (both keep theirs, as a frame-pointer build does), then writes through a null
// pointer. The unwinder, reading the caller's frame through that pointer, faults as well.
extern "C" void CrashProcDamagedFrameCaller();
asm(R"(
    .macro crash_proc_frame name, body
    .type \name, @function
\name:
    .cfi_startproc
    push %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    mov %rsp, %rbp
    .cfi_def_cfa_register %rbp
    \body
    pop %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size \name, .-\name
    .endm
    .text
    crash_proc_frame CrashProcDamagedFrame, "movq $0x10, (%rbp); movl $1, 0"
    .globl CrashProcDamagedFrameCaller
    crash_proc_frame CrashProcDamagedFrameCaller, "call CrashProcDamagedFrame"
    .purgem crash_proc_frame
)");

// Every free descriptor taken (under a small limit, so that filling the table is quick).
void CrashProcFillDescriptors()
{
    rlimit small{128, 128};
    ::setrlimit(RLIMIT_NOFILE, &small);
    while (::dup(0) >= 0) {
    }
}

// A thread that saves without end, as the game's background saver may be doing at a crash.
void CrashProcSaver(const std::string& dir)
{
    platform::thread::start([dir] {
        for (int n = 0;; ++n) {
            testsupport::write_file(dir + "/saver.tmp", std::to_string(n));
            std::error_code ignored;
            std::filesystem::rename(dir + "/saver.tmp", dir + "/saver.txt", ignored);
        }
    }).detach();
    testsupport::wait_for([&] { return std::filesystem::exists(dir + "/saver.txt"); }, std::chrono::seconds(10));
}

__attribute__((noinline)) int CrashProcRecurse(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == gCrashProcNever)
        return 0;
    return CrashProcRecurse(depth + 1) + frame[0];
}

// Requests to the X server without end: the one under way waits for the server's answer.
__attribute__((noinline)) void CrashProcDisplayCalls(const std::string& dir)
{
    platform::clipboard::set_text_starting_video("crash case");
    testsupport::write_file(dir + "/ready", "");
    for (;;)
        platform::clipboard::text();
}

// `code` copied into memory of no module, without unwinding tables (as a graphics driver compiles
// its shaders at run time): the unwinder stops at it. Null when no such memory could be had.
template <std::size_t N>
void (*CrashProcForeignPage(const unsigned char (&code)[N]))()
{
    void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return nullptr;
    std::memcpy(page, code, N);
    return reinterpret_cast<void (*)()>(page);
}

// Code of no module that writes through a null pointer.
__attribute__((noinline)) void CrashProcForeignCode()
{
    // movb $0, 0x0; ret
    static const unsigned char code[] = {0xC6, 0x04, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC3};
    void (*volatile run)() = CrashProcForeignPage(code);
    ASSERT_NE(run, nullptr);
    run();
    testsupport::write_file(std::string(std::getenv("GLOAM_CRASH_PROC_DIR")) + "/not crashed", "");
}

// Code of no module that calls itself without end, a page of stack a call: on a thread, the
// overflow leaves the stack pointer in the thread's guard page.
__attribute__((noinline)) void CrashProcForeignOverflow()
{
    // start: subq $0x1000, %rsp; movb $0, (%rsp); call start; ret
    static const unsigned char code[] = {0x48, 0x81, 0xEC, 0x00, 0x10, 0x00, 0x00, 0xC6, 0x04,
                                         0x24, 0x00, 0xE8, 0xF0, 0xFF, 0xFF, 0xFF, 0xC3};
    void (*volatile run)() = CrashProcForeignPage(code);
    ASSERT_NE(run, nullptr);
    run();
    testsupport::write_file(std::string(std::getenv("GLOAM_CRASH_PROC_DIR")) + "/not crashed", "");
}

// The preloaded library's own thread overflows its stack once its file is there; this thread waits.
__attribute__((noinline)) void CrashProcLetLibraryGo(const std::string& dir)
{
    testsupport::write_file(dir + "/go", "");
    for (;;)
        platform::thread::sleep_ms(1000);
}

// The library of tests/data/preload, built beside this program.
std::string CrashProcPreloadLibrary()
{
    return (std::filesystem::path(platform::fs::program_path()).parent_path() / "libgloam_preload_overflow.so")
        .string();
}

// The crashed child's reporting program: the real crash window (no responder), closed by a
// termination request as a logout closes it.
TEST(CrashProcChild, Report)
{
    const char* dirText = std::getenv("GLOAM_CRASH_PROC_DIR");
    const std::string record = testsupport::crash_record_argument();
    if (dirText == nullptr || record.empty())
        GTEST_SKIP() << "runs only as the reporting program of the crash process tests";
    const std::string dir = dirText;
    platform::termination::install_termination_handler();
    testsupport::write_file(dir + "/reporter.pid", std::to_string(::getpid()));
    // A reporting program that is killed before it gets to the record.
    if (std::getenv("GLOAM_CRASH_PROC_REPORTER_STALLS") != nullptr)
        for (;;)
            platform::thread::sleep_ms(1000);
    // Without a display the box is kept in a file for the test. Where the crash could keep no record,
    // a start comes while the box is up: it finds the crash's files free once the crashed process
    // is gone (the box may stay open for long), and removes them.
    const char* scenario = std::getenv("GLOAM_CRASH_PROC_CASE");
    const bool start_meanwhile = scenario != nullptr && std::string(scenario) == "record_folder";
    const std::string folder = std::filesystem::path(record).parent_path().string();
    if (std::string(std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "") == "dummy")
        platform::message_box::set_responder([dir, folder, start_meanwhile](const platform::message_box::Request& r) {
            std::string kept = r.caption + "\n" + r.text + "\n";
            if (start_meanwhile)
                kept += testsupport::wait_for([&] { return platform::debug::remove_ended_crash_files(folder); },
                                              std::chrono::seconds(30))
                            ? "a start while the box was up removed the crash's files\n"
                            : "the crash's files were held while the box was up\n";
            testsupport::write_file(dir + "/box.txt", kept);
            return platform::message_box::Answer::ok;
        });
    EXPECT_EQ(CrashHandler::RunReport(record, testsupport::crash_signal_argument()), 0);
}

TEST(CrashProcChild, Scenario)
{
    const char* dirText = std::getenv("GLOAM_CRASH_PROC_DIR");
    if (dirText == nullptr || !testsupport::crash_record_argument().empty())
        GTEST_SKIP() << "runs only as a child of the crash process tests";
    const std::string dir = dirText;
    const std::string what = std::getenv("GLOAM_CRASH_PROC_CASE");
    const char* data = std::getenv("GLOAM_CRASH_PROC_DATA");
    if (what != "early")
        Wren::SetAppDataFolder((data != nullptr ? std::string(data) : dir) + "/");
    platform::instance_lock::set_folder(dir);
    platform::instance_lock::Lock* lock = nullptr;
    ASSERT_EQ(platform::instance_lock::acquire(kCrashProcLock, lock), platform::instance_lock::Result::acquired);
    CrashHandler::StartReportingProgram({"--gtest_filter=CrashProcChild.Report"});
    testsupport::write_file(dir + "/holding", "");
    if (what == "damaged_frame") {
        platform::thread::start(&CrashProcDamagedFrameCaller).join();
    } else if (what == "full_disk" || what == "record_folder") {
        CrashProcNullWrite();
    } else if (what == "descriptors") {
        CrashProcFillDescriptors();
        CrashProcNullWrite();
    } else if (what == "saver") {
        CrashProcSaver(dir);
        CrashProcNullWrite();
    } else if (what == "sent") {
        testsupport::write_file(dir + "/ready", "");
        for (;;)
            platform::thread::sleep_ms(1000);
    } else if (what == "double_free")
        platform::thread::start(&CrashProcDoubleFree).join();
    else if (what == "overflow")
        platform::thread::start([] { CrashProcRecurse(0); }).join();
    else if (what == "early" || what == "now")
        platform::debug::crash_now();
    else if (what == "foreign_code")
        CrashProcForeignCode();
    else if (what == "foreign_overflow")
        platform::thread::start(&CrashProcForeignOverflow).join();
    else if (what == "library_overflow")
        CrashProcLetLibraryGo(dir);
    else
        CrashProcDisplayCalls(dir);
}

// Stops the display's server for its length: its clients' requests wait without an answer.
class CrashProcServerStopped {
public:
    explicit CrashProcServerStopped(int pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~CrashProcServerStopped() { resume(); }
    CrashProcServerStopped(const CrashProcServerStopped&) = delete;
    CrashProcServerStopped& operator=(const CrashProcServerStopped&) = delete;
    void resume()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
        pid_ = -1;
    }

private:
    int pid_;
};

// Whether the process's main thread sleeps (waits inside a call); false once it ended.
bool CrashProcSleeps(int pid)
{
    std::string stat;
    try {
        stat = testsupport::read_file("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::exception&) {
        return false; // the process ended while it was read
    }
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close + 2, 1, "S") == 0;
}

// Tries the instance lock every millisecond until it is free (at most `limit`); true then.
bool CrashProcWaitForFreeLock(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        platform::instance_lock::Lock* lock = nullptr;
        const bool free =
            platform::instance_lock::acquire(kCrashProcLock, lock) == platform::instance_lock::Result::acquired;
        platform::instance_lock::release(lock);
        if (free)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(CrashProcess, EachCrashLeavesAWholeReportEndsAtOnceAndFreesTheLock)
{
    using namespace std::chrono_literals;
    constexpr const char* kEarlier = "Exception: an earlier report\r\n";
    // How the box of the reporting program is answered (with a display).
    enum class Answer { terminate_reporter, terminate_box, kill_reporter, crash_reporter };
    constexpr Answer kTerm = Answer::terminate_reporter;
    struct Case {
        const char* what;
        const char* exception; // what "crash.txt" starts with
        const char* site;      // what the named report holds; null: the earlier report stays
        bool display;          // on a virtual X display
        bool stop_server;      // whose server stops before the crash
        Answer answer;
        const char* box; // what the box (without a display) says besides its title
        bool full_disk;  // the report folder is on a full disk that holds an earlier report
        bool sent;       // the test sends the SIGSEGV
        bool saver;      // a thread of the game saves until the crashed game is gone
        // A folder (with something in it) stands at the record's name: the crash keeps no record,
        // and its box tells of the report it wrote itself.
        bool record_folder = false;
    } cases[] = {
        {"double_free", "Exception: SIGABRT", "CrashProcDoubleFree", false, false, kTerm, "", false, false, false},
        {"display_call", "Exception: SIGSEGV", "CrashProcDisplayCalls", true, true, kTerm, "", false, true, false},
        {"overflow", "Exception: SIGSEGV", "CrashProcRecurse", false, false, kTerm, "", false, false, false},
        {"library_overflow", "Exception: SIGSEGV", "gloam_preload_recurse", true, false, kTerm, "", false, false,
         false},
        {"foreign_code", "Exception: SIGSEGV", "CrashProcForeignCode", false, false, kTerm, "", false, false, false},
        {"foreign_overflow", "Exception: SIGSEGV", "CrashProcForeignOverflow", false, false, kTerm, "", false, false,
         false},
        {"damaged_frame", "Exception: SIGSEGV", "CrashProcDamagedFrame", false, false, kTerm, "", false, false, false},
        {"full_disk", kEarlier, nullptr, false, false, kTerm, "No crash report could be kept", true, false, false},
        {"record_folder", "Exception: SIGSEGV", "System: Linux ", false, false, kTerm,
         "The game stopped: SIGSEGV (segmentation fault) (signal 11).\nThe crash report was written to ", false, false, false,
         true},
        {"descriptors", "Exception: SIGSEGV", "CrashProcNullWrite", false, false, kTerm, "", false, false, false},
        {"sent", "Exception: SIGSEGV", "CrashProcChild_Scenario_Test", false, false, kTerm, "", false, true, false},
        {"saver", "Exception: SIGSEGV", "CrashProcNullWrite", false, false, kTerm, "", false, false, true},
        {"now", "Exception: SIGSEGV", "crash_now", true, false, Answer::terminate_box, "", false, false, false},
        {"now", "Exception: SIGSEGV", "crash_now", true, false, Answer::kill_reporter, "", false, false, false},
        {"now", "Exception: SIGSEGV", "crash_now", true, false, Answer::crash_reporter, "", false, false, false},
    };
    const char* inherited = std::getenv("ASAN_OPTIONS");
    // The sanitizer keeps its hands off the crash signals, as in a normal build, and a double free
    // it finds ends in abort() as the C library's does.
    const std::string asan = std::string(inherited ? std::string(inherited) + ":" : "") +
                             "detect_leaks=0:handle_segv=0:handle_abort=0:allow_user_segv_handler=1:abort_on_error=1";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " answered " + std::to_string(static_cast<int>(c.answer)));
        std::unique_ptr<testsupport::VirtualDisplay> display;
        if (c.display) {
            if (!testsupport::VirtualDisplay::available()) {
                std::cout << c.what << ": skipped, Xvfb is not installed\n";
                continue;
            }
            display = std::make_unique<testsupport::VirtualDisplay>();
            ASSERT_TRUE(display->started()) << "Xvfb did not start";
        }
        std::unique_ptr<testsupport::FullDisk> disk;
        if (c.full_disk) {
            disk = std::make_unique<testsupport::FullDisk>(testsupport::FullDisk::Kind::tmpfs);
            if (!disk->available()) {
                std::cout << c.what << ": skipped, " << disk->skip_reason() << "\n";
                continue;
            }
            testsupport::write_file(disk->file("crash.txt"), kEarlier);
            disk->fill();
        }
        testsupport::TempDir dir;
        const std::string data = disk ? disk->str() : dir.str();
        // An earlier report, which only a whole new one may replace.
        if (!disk)
            testsupport::write_file(dir.file("crash.txt"), kEarlier);
        if (c.record_folder)
            testsupport::write_file(data + "/crash.record/inner/file", "not a record");
        std::vector<std::string> env{"ASAN_OPTIONS=" + asan, "GLOAM_CRASH_PROC_DIR=" + dir.str(),
                                     "GLOAM_CRASH_PROC_DATA=" + data, std::string("GLOAM_CRASH_PROC_CASE=") + c.what};
        if (std::string(c.what) == "library_overflow") {
            ASSERT_TRUE(std::filesystem::exists(CrashProcPreloadLibrary())) << CrashProcPreloadLibrary();
            env.push_back("LD_PRELOAD=" + CrashProcPreloadLibrary());
            env.push_back("GLOAM_PRELOAD_GO=" + dir.file("go"));
        }
        if (display) {
            env.push_back("DISPLAY=" + display->name());
            env.push_back("SDL_VIDEODRIVER=x11");
        } else {
            env.push_back("SDL_VIDEODRIVER=dummy");
        }
        const int game =
            testsupport::start_child(platform::fs::program_path(),
                                     {"--gtest_filter=CrashProcChild.Scenario", "--gtest_catch_exceptions=0"}, env);
        ASSERT_GT(game, 0);
        testsupport::ChildResult ended;
        std::unique_ptr<CrashProcServerStopped> stopped;
        if (c.sent) {
            ASSERT_TRUE(testsupport::wait_for([&] { return std::filesystem::exists(dir.file("ready")); }, 60s));
            if (display && c.stop_server) {
                stopped = std::make_unique<CrashProcServerStopped>(display->pid());
                // The request under way waits for the stopped server.
                EXPECT_TRUE(testsupport::wait_for([&] { return CrashProcSleeps(game); }, 10s));
            }
            ::kill(game, SIGSEGV);
        }
        const auto crashed = std::chrono::steady_clock::now();
        platform::instance_lock::set_folder(dir.str());
        if (c.saver) {
            // Once the lock is free, nothing of the crashed game saves any more.
            ASSERT_TRUE(testsupport::wait_for([&] { return std::filesystem::exists(dir.file("holding")); }, 60s));
            EXPECT_TRUE(CrashProcWaitForFreeLock(30s)) << "the lock stayed held";
            const std::string saved = testsupport::read_file(dir.file("saver.txt"));
            EXPECT_TRUE(testsupport::wait_for([&] { return testsupport::child_ended(game, ended); }, 30s));
            EXPECT_EQ(testsupport::read_file(dir.file("saver.txt")), saved)
                << "the crashed game saved after its lock was free";
        }
        // The crashed process ends without the server, a lock or the player: within the bound of its
        // copy's steps and the reporting program's start.
        EXPECT_TRUE(testsupport::wait_for([&] { return ended.started || testsupport::child_ended(game, ended); }, 30s))
            << "the crashed process did not end";
        if (!ended.started) {
            ::kill(game, SIGKILL);
            testsupport::wait_child(game);
        }
        std::cout
            << c.what << ": the crashed process ended after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - crashed).count()
            << " ms\n";
        if (stopped)
            stopped->resume();

        const std::string firstReport = testsupport::read_file(data + "/crash.txt");
        EXPECT_EQ(firstReport.rfind(c.exception, 0), 0u) << firstReport;
        if (c.site != nullptr) {
            EXPECT_NE(firstReport.find("\r\nSystem: Linux "), std::string::npos) << firstReport;
            EXPECT_TRUE(!firstReport.empty() && firstReport.back() == '\n') << firstReport;
        }
        // A sent signal names its sender, not an address.
        const std::string sender = ") sent by process " + std::to_string(::getpid()) + " in thread ";
        if (c.sent)
            EXPECT_NE(firstReport.find(sender), std::string::npos) << firstReport;

        // The reporting program: with a display its box comes and is answered by a termination
        // request; without one the box's text is kept in a file and it ends.
        std::string pidText;
        EXPECT_TRUE(testsupport::wait_for(
            [&] { return !(pidText = testsupport::read_file(dir.file("reporter.pid"))).empty(); }, 30s))
            << "no reporting program";
        const int reporter = pidText.empty() ? -1 : std::stoi(pidText);
        std::vector<int> boxes;
        if (display && reporter > 0) {
            // The box's process waits for the display's events. (A first, short-lived child may try a
            // dialog program that is not installed.)
            const auto shown = [&] {
                boxes = testsupport::children_of(reporter);
                return std::any_of(boxes.begin(), boxes.end(), [](int box) { return CrashProcSleeps(box); });
            };
            EXPECT_TRUE(testsupport::wait_for(shown, 60s)) << "no crash window";
            switch (c.answer) {
            case Answer::terminate_reporter: ::kill(reporter, SIGTERM); break;
            case Answer::terminate_box:
                // Each box process the reporting program has, until it ends.
                testsupport::wait_for(
                    [&] {
                        for (const int box : testsupport::children_of(reporter))
                            ::kill(box, SIGTERM);
                        return testsupport::process_ended(reporter);
                    },
                    10s);
                break;
            case Answer::kill_reporter: ::kill(reporter, SIGKILL); break;
            case Answer::crash_reporter: ::kill(reporter, SIGSEGV); break;
            }
        }
        const auto answered = std::chrono::steady_clock::now();
        if (reporter > 0) {
            EXPECT_TRUE(testsupport::wait_for([&] { return testsupport::process_ended(reporter); }, 10s))
                << "the reporting program did not end";
            for (const int box : boxes)
                EXPECT_TRUE(testsupport::wait_for([&] { return testsupport::process_ended(box); }, 10s))
                    << "the box's process " << box << " did not end";
        }
        std::cout << c.what << ": the reporting program ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered)
                         .count()
                  << " ms after the box was answered\n";
        if (!display) {
            const std::string box = testsupport::read_file(dir.file("box.txt"));
            EXPECT_EQ(box.rfind("Fatal Error!\n", 0), 0u) << box;
            EXPECT_NE(box.find(c.box), std::string::npos) << box;
            if (c.record_folder) {
                EXPECT_NE(box.find("written to " + data + "/crash.txt,"), std::string::npos) << box;
                EXPECT_NE(box.find("a start while the box was up removed the crash's files"), std::string::npos)
                    << box;
            }
        }
        // The named report replaced the first one (or, without room for it, the earlier report is
        // still whole); nothing is left aside, and the reporting program leaves no file of its own,
        // even when it crashed.
        const std::string named = testsupport::read_file(data + "/crash.txt");
        if (c.site != nullptr)
            EXPECT_NE(named.find(c.site), std::string::npos) << named;
        else
            EXPECT_EQ(named, kEarlier);
        if (c.sent)
            EXPECT_NE(named.find(sender), std::string::npos) << named;
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << entry.path();
            EXPECT_NE(name, "crash.record");
            EXPECT_NE(name, "crash.state");
        }

        platform::instance_lock::Lock* lock = nullptr;
        EXPECT_EQ(platform::instance_lock::acquire(kCrashProcLock, lock), platform::instance_lock::Result::acquired);
        platform::instance_lock::release(lock);
        platform::instance_lock::set_folder("");
        if (reporter > 0 && !testsupport::process_ended(reporter))
            ::kill(reporter, SIGKILL);
        for (const int box : boxes)
            if (!testsupport::process_ended(box))
                ::kill(box, SIGKILL);
    }
}

} // namespace

namespace {

// A frame's name longer than the crash window's line, whose remainder after the first break has a
// space only in its indent (a template's long argument), is cut at the window's width.
TEST(CrashProcess, AFramesLongNameIsCutAtTheWindowsWidth)
{
    const std::string report =
        "Exception: SIGSEGV (segmentation fault)\r\n\r\n00005617FD903DF1 void std::__invoke_impl<void, " +
        std::string(250, 'x') + ">()+0xC1\r\n";
    std::vector<std::string> texts;
    platform::message_box::set_responder([&texts](const platform::message_box::Request& r) {
        texts.push_back(r.text);
        return platform::message_box::Answer::ok;
    });
    CrashHandler::ShowCrashWindow("Exception at f+0x1", report);
    platform::message_box::set_responder({});
    ASSERT_EQ(texts.size(), 1u);
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = texts[0].find('\n', start);
        EXPECT_LE((end == std::string::npos ? texts[0].size() : end) - start, 96u);
    }
    EXPECT_NE(texts[0].find(std::string(60, 'x')), std::string::npos) << texts[0];
}

// The sanitizer's options of a crashing child: it keeps its hands off the crash signals.
std::string CrashProcChildAsan()
{
    const char* inherited = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(inherited ? std::string(inherited) + ":" : "") +
           "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1";
}

// A crash before the application's data folder is known reports in the user's data folder, not in
// the folder the program was started in (an installation's, which a player cannot write).
TEST(CrashProcess, ACrashBeforeTheDataFolderIsKnownReportsInTheUsersDataFolder)
{
    testsupport::TempDir dir;
    const std::string started = dir.file("installed");
    const std::string data = dir.file("data");
    std::filesystem::create_directories(started);
    const int game =
        testsupport::start_child(platform::fs::program_path(), {"--gtest_filter=CrashProcChild.Scenario"},
                                 {CrashProcChildAsan(), "GLOAM_CRASH_PROC_DIR=" + dir.str(),
                                  "GLOAM_CRASH_PROC_CASE=early", "XDG_DATA_HOME=" + data, "SDL_VIDEODRIVER=dummy"},
                                 started);
    ASSERT_GT(game, 0);
    testsupport::wait_child(game);
    std::string pidText;
    EXPECT_TRUE(
        testsupport::wait_for([&] { return !(pidText = testsupport::read_file(dir.file("reporter.pid"))).empty(); },
                              std::chrono::seconds(30)));
    if (!pidText.empty())
        EXPECT_TRUE(testsupport::wait_for([&] { return testsupport::process_ended(std::stoi(pidText)); },
                                          std::chrono::seconds(30)));
    EXPECT_EQ(testsupport::read_file(data + "/crash.txt").rfind("Exception: SIGSEGV", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(started + "/crash.txt"));
}

} // namespace

namespace {

// A reporting program killed before it read the record leaves the crash's record and state. A start
// leaves them while it runs (it may still read them), removes them once it is gone, and removes
// what it cannot read as well (a cut record, a writer's aside file, a folder of their names), never
// the report itself or a file that only begins like the crash's files.
TEST(CrashProcess, TheFilesOfACrashWhoseReporterIsGoneAreRemovedByTheNextStart)
{
    using namespace std::chrono_literals;
    testsupport::TempDir dir;
    const int game = testsupport::start_child(platform::fs::program_path(), {"--gtest_filter=CrashProcChild.Scenario"},
                                              {CrashProcChildAsan(), "GLOAM_CRASH_PROC_DIR=" + dir.str(),
                                               "GLOAM_CRASH_PROC_CASE=now", "GLOAM_CRASH_PROC_REPORTER_STALLS=1",
                                               "SDL_VIDEODRIVER=dummy"});
    ASSERT_GT(game, 0);
    testsupport::wait_child(game);
    std::string pidText;
    ASSERT_TRUE(testsupport::wait_for(
        [&] { return !(pidText = testsupport::read_file(dir.file("reporter.pid"))).empty(); }, 30s));
    const int reporter = std::stoi(pidText);
    const auto left = [&dir](const char* name) { return std::filesystem::exists(dir.file(name)); };
    EXPECT_TRUE(left("crash.record"));
    EXPECT_TRUE(left("crash.state"));

    EXPECT_FALSE(platform::debug::remove_ended_crash_files(dir.str())) << "the reporting program still runs";
    EXPECT_TRUE(left("crash.record"));
    EXPECT_TRUE(left("crash.state"));

    ::kill(reporter, SIGKILL);
    ASSERT_TRUE(testsupport::wait_for([&] { return testsupport::process_ended(reporter); }, 30s));
    EXPECT_TRUE(platform::debug::remove_ended_crash_files(dir.str()));
    EXPECT_FALSE(left("crash.record"));
    EXPECT_FALSE(left("crash.state"));
    EXPECT_TRUE(left("crash.txt"));

    testsupport::write_file(dir.file("crash.record"), "crash record 1\nsignal 1");
    testsupport::write_file(dir.file("crash.state"), "\xff\xfe");
    testsupport::write_file(dir.file("crash.record.tmp-4242"), "crash record 1\n");
    testsupport::write_file(dir.file("crash.recording"), "kept");
    EXPECT_TRUE(platform::debug::remove_ended_crash_files(dir.str()));
    for (const char* gone : {"crash.record", "crash.state", "crash.record.tmp-4242"})
        EXPECT_FALSE(left(gone)) << gone;
    EXPECT_TRUE(left("crash.recording"));
    EXPECT_TRUE(left("crash.txt"));

    // Folders in the files' places (with something in them) would keep every later crash from
    // writing its record: they go as well.
    for (const char* name : {"crash.record", "crash.state"}) {
        std::filesystem::create_directories(dir.file(name) + "/inner");
        testsupport::write_file(dir.file(name) + "/inner/file", "x");
    }
    EXPECT_TRUE(platform::debug::remove_ended_crash_files(dir.str()));
    for (const char* gone : {"crash.record", "crash.state"})
        EXPECT_FALSE(left(gone)) << gone;
    EXPECT_TRUE(left("crash.txt"));
}

// The reporting program takes the state that names the record's crash, and no other: a state left
// by an earlier crash (its reporting program killed early) never goes into another crash's report.
TEST(CrashProcess, AReportCarriesOnlyTheStateOfItsOwnCrash)
{
    struct Case {
        const char* state_crash; // the state's "crash" entry; null: none
        bool taken;
    } cases[] = {
        {"4242 31", true},
        {"4242 30", false}, // another crash of a process with that id
        {"4243 31", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state_crash ? c.state_crash : "no crash entry");
        testsupport::TempDir dir;
        // The serial is written in hexadecimal: 0x1f is 31.
        testsupport::write_file(dir.file("crash.record"),
                                "crash record 1\nsignal 11\ncrash 4242 1F\ndescription SIGSEGV\nend\n");
        const std::string intro = "A state's own introduction";
        std::string state = "crashIntroText " + std::to_string(intro.size()) + "\n" + intro + "\n";
        if (c.state_crash != nullptr)
            state += "crash " + std::to_string(std::strlen(c.state_crash)) + "\n" + c.state_crash + "\n";
        testsupport::write_file(dir.file("crash.state"), state);
        const testsupport::ChildResult reporter = testsupport::run_child(
            platform::fs::program_path(), {"--gtest_filter=CrashProcChild.Report", "11", dir.file("crash.record")},
            {"GLOAM_CRASH_PROC_DIR=" + dir.str(), "SDL_VIDEODRIVER=dummy"}, 120);
        EXPECT_TRUE(reporter.exited && reporter.exit_code == 0);
        const std::string box = testsupport::read_file(dir.file("box.txt"));
        EXPECT_EQ(box.rfind("Fatal Error!\n", 0), 0u) << box;
        EXPECT_EQ(box.find(intro) != std::string::npos, c.taken) << box;
        EXPECT_FALSE(std::filesystem::exists(dir.file("crash.state")));
    }
}

} // namespace
