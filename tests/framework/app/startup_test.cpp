#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "base/save_file.h"
#include "framework/app/app_base.h"
#include "framework/app/command_line.h"
#include "framework/app/startup.h"
#include "framework/app/app_data.h"
#include "platform/events.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"
#include "support/file_locks.h"
#include "support/process_log.h"
#include "support/read_only_folder.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/two_starts.h"

namespace {

using namespace Wren;
using Options = std::vector<std::pair<std::string, std::string>>;

// Notes the options instead of acting on them.
class OptionRecorder : public WrenAppBase {
public:
    Options options;
    void HandleCommandLineOption(const std::string& name, const std::string& value) override
    {
        options.emplace_back(name, value);
    }
};

// An application that stays in its folder.
class HeadlessApp : public WrenAppBase {
public:
    std::vector<std::string> changeDirs;
    std::vector<std::pair<std::uint32_t, std::int32_t>> instanceMessages;
    bool HandleChangeDir(const std::string& folder) override
    {
        changeDirs.push_back(folder);
        return true;
    }
    std::int32_t HandleInstanceMessage(std::uint32_t wParam, std::int32_t lParam) override
    {
        instanceMessages.emplace_back(wParam, lParam);
        return WrenAppBase::HandleInstanceMessage(wParam, lParam);
    }
};

// The death tests of its scope fork without running the program again: the child goes on from the
// parent's state (a lock the test holds, a thread that stands for a running instance).
class ForkedDeathTests {
public:
    ForkedDeathTests() { GTEST_FLAG_SET(death_test_style, "fast"); }
    // Called first in the child: it ends without the leak checker's pass at exit. The parent's other
    // threads (a running instance's loop, SDL's audio thread) may have held the allocator's locks at
    // the fork, and that pass takes every one of them: it would wait for ever. The child's exit
    // status and output are kept.
    static void end_without_leak_check()
    {
        ::on_exit(
            [](int status, void*) {
                std::fflush(nullptr);
                ::_exit(status);
            },
            nullptr);
    }
    ~ForkedDeathTests() { GTEST_FLAG_SET(death_test_style, style_); }
    ForkedDeathTests(const ForkedDeathTests&) = delete;
    ForkedDeathTests& operator=(const ForkedDeathTests&) = delete;

private:
    const std::string style_ = GTEST_FLAG_GET(death_test_style);
};

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { SetProcessCommandLine(""); }
    apptest::PrivateFolders folders;
};

TEST(CommandLineTest, SplittingIntoOptionsAndValues)
{
    const struct {
        const char* text;
        Options expected;
    } cases[] = {
        {"-play", {{"-play", ""}}},
        {"-a -b=1  -c", {{"-a", ""}, {"-b", "1"}, {"-c", ""}}},
        {"-demofile=\"C:\\My Demos\\x.dmo\" -record", {{"-demofile", "C:\\My Demos\\x.dmo"}, {"-record", ""}}},
        {"\"-x=a b\"-y", {{"-x", "a b"}, {"-y", ""}}}, // a closing quote ends the token
        {"-x=\"a=b\"", {{"-x", "ab"}}},                // "=" is never kept
        {"=stray -a", {{"-a", ""}}},                   // a value without a name sticks to nothing
        {"-a=1 -b", {{"-a", "1"}, {"-b", ""}}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        OptionRecorder app;
        app.SplitCommandLine(c.text);
        EXPECT_EQ(app.options, c.expected) << c.text;
    }
}

TEST(CommandLineTest, TheProgramNameIsSkipped)
{
    const struct {
        std::string line;
        Options expected;
    } cases[] = {
        {"\"C:\\Program Files\\Game\\game.exe\" -play -demofile=a.dmo", {{"-play", ""}, {"-demofile", "a.dmo"}}},
        {"game -record", {{"-record", ""}}},
        {"game", {}},
        {"\"unterminated -play", {}},
        {BuildCommandLine(3, std::vector<const char*>{"/opt/my game/gloam", "-demofile=/tmp/a b.dmo", "-play"}.data()),
         {{"-demofile", "/tmp/a b.dmo"}, {"-play", ""}}},
    };
    for (const auto& c : cases) {
        SetProcessCommandLine(c.line);
        OptionRecorder app;
        app.ParseCommandLine();
        EXPECT_TRUE(app.mCommandLineParsed) << c.line;
        EXPECT_EQ(app.options, c.expected) << c.line;
    }
    SetProcessCommandLine("");
}

TEST(CommandLineTest, OptionsSetTheirFields)
{
    SetAppDataFolder("/data/Co/Product/");
    WrenAppBase app;
    app.HandleCommandLineOption("-record", "");
    EXPECT_TRUE(app.mDemo.recording);
    app.HandleCommandLineOption("-play", "");
    EXPECT_TRUE(app.mDemo.playing);
    EXPECT_FALSE(app.mDemo.recording);
    app.HandleCommandLineOption("-recnum", "0");
    EXPECT_TRUE(app.mDemo.recording);
    EXPECT_FALSE(app.mDemo.playing);
    app.HandleCommandLineOption("-playnum", "");
    EXPECT_TRUE(app.mDemo.playing);
    app.HandleCommandLineOption("-screensaver", "");
    EXPECT_TRUE(app.mScreenSaverMode);
    app.HandleCommandLineOption("-changedir", "/somewhere/else");
    EXPECT_EQ(app.mStartFolder, "/somewhere/else");
    app.HandleCommandLineOption("-demofile", "run.dmo");
    EXPECT_EQ(app.mDemo.path, GetAppDataFolder() + "run.dmo");
    for (const char* absolute : {"/tmp/run.dmo", "C:\\run.dmo", "x:run.dmo"}) {
        app.HandleCommandLineOption("-demofile", absolute);
        EXPECT_EQ(app.mDemo.path, absolute);
    }
    SetAppDataFolder("");
}

TEST(CommandLineTest, DemoPathsCountAsAbsoluteByTheirStart)
{
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {{"/x", true},    {"C:\\x", true}, {"C:x", true}, {"\\\\server", false},
                 {"ab\\c", true}, {"x", false},    {"", false},   {"demo.dmo", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAbsoluteDemoPath(c.path), c.absolute) << c.path;
}

TEST_F(StartupTest, AnUnknownOptionEndsTheRunWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* line : {"\"/opt/gloam\" -PLAY", "gloam -play -bogus=1"}) {
        SetProcessCommandLine(line);
        const std::string name = std::string(line).find("-PLAY") != std::string::npos ? "-PLAY" : "-bogus";
        EXPECT_EXIT(
            {
                HeadlessApp app;
                app.Init();
                std::exit(7); // not reached
            },
            ::testing::ExitedWithCode(0), "Invalid command line parameter: " + name);
    }
}

TEST(FatalErrorTest, InScreenSaverModeTheErrorReachesTheLog)
{
    // A screen saver shows no boxes; its fatal errors must still be found afterwards.
    testsupport::ProcessLogTail tail;
    WrenAppBase app;
    app.mScreenSaverMode = true;
    app.ShowFatalErrorW(L"wide fatal: \u0434\u0438\u0441\u043a");
    app.ShowFatalErrorA("narrow fatal: disk full");
    EXPECT_EQ(tail.count("wide fatal: \xd0\xb4\xd0\xb8\xd1\x81\xd0\xba\n"), 1u) << tail.text();
    EXPECT_EQ(tail.count("narrow fatal: disk full\n"), 1u) << tail.text();
}

TEST_F(StartupTest, ASecondInstanceTellsTheFirstAndEnds)
{
    platform::instance_lock::Lock* first = nullptr;
    ASSERT_EQ(platform::instance_lock::acquire("DupAppMutex", first), platform::instance_lock::Result::acquired);
    // The player is told in a box too, not only on a terminal they may not see.
    EXPECT_EXIT(
        {
            platform::message_box::set_responder([](const platform::message_box::Request& r) {
                std::fprintf(stderr, "box %s: %s\n", r.caption.c_str(), r.text.c_str());
                return platform::message_box::Answer::ok;
            });
            HeadlessApp app;
            app.mProductName = "DupApp";
            app.Init();
            std::exit(7); // not reached
        },
        ::testing::ExitedWithCode(0), "DupApp is already running.\nbox DupApp: DupApp is already running.\n");
    // Nobody answered in time: the notice was withdrawn before the box, so that a running game
    // that comes back later does not come to the front over the box.
    EXPECT_FALSE(platform::instance_lock::take_notice(first));

    // In screen-saver mode a second one may run.
    SetProcessCommandLine("saver -screensaver");
    {
        HeadlessApp app;
        app.mProductName = "DupApp";
        app.Init();
        EXPECT_TRUE(app.mInitialized);
        EXPECT_FALSE(app.mSingleInstance);
    }
    platform::instance_lock::release(first);
}

// Without a window manager the window raised last covers the others: the second start's box waits
// until the running instance has acted on the notice (come to the front), so that it opens in
// front of the game.
TEST_F(StartupTest, ASecondStartsBoxComesAfterTheRunningInstanceCameToTheFront)
{
    platform::instance_lock::Lock* first = nullptr;
    ASSERT_EQ(platform::instance_lock::acquire("FrontAppMutex", first), platform::instance_lock::Result::acquired);
    const std::string raised = folders.dir().file("raised");
    // The running instance, as its loop does: it takes a notice, acts on it, then answers.
    std::atomic<bool> stop{false};
    std::thread running([&] {
        while (!stop) {
            if (platform::instance_lock::take_notice(first)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a slow frame
                std::fclose(std::fopen(raised.c_str(), "wb"));
                platform::instance_lock::notice_answered(first);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The second start runs in a forked child that shares the lock folder with this process.
    const ForkedDeathTests forked;
    EXPECT_EXIT(
        {
            ForkedDeathTests::end_without_leak_check();
            platform::message_box::set_responder([&](const platform::message_box::Request&) {
                std::fprintf(stderr, "box shown %s the running one came to the front\n",
                             std::filesystem::exists(raised) ? "after" : "before");
                return platform::message_box::Answer::ok;
            });
            HeadlessApp app;
            app.mProductName = "FrontApp";
            app.Init();
            std::exit(7); // not reached
        },
        ::testing::ExitedWithCode(0), "box shown after the running one came to the front\n");
    stop = true;
    running.join();
    platform::instance_lock::release(first);
}

// Two starts on one data folder meet, whatever locks each could take. Each start takes its
// session's lock, and the lock beside the saves where that folder takes one: starts with runtime
// folders of their own (two log-ins of one account, a home folder shared between machines) meet
// beside the saves, and starts of one session meet at the session's lock even when one of them
// could take no lock beside the saves (a folder stands in the lock file's place: as a network file
// system without locks refuses it). The second start tells the running one, shows its box once that
// one came to the front, and ends; no notice is left behind.
TEST_F(StartupTest, TwoStartsOnOneDataFolderMeet)
{
    namespace fs = std::filesystem;
    platform::instance_lock::set_folder(""); // the places the program chooses
    int row = 0;
    for (const testsupport::TwoStartsCase& c : testsupport::two_starts_cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = folders.dir().path() / std::to_string(++row);
        for (const char* run : {c.first_run, c.second_run})
            fs::create_directories(root / run);
        const fs::path saves_lock = root / "data" / "Co" / "ShareApp" / "ShareAppMutex.lock";
        fs::create_directories(saves_lock.parent_path());
        if (c.first_refused && c.by_link)
            fs::create_symlink(root / "nowhere", saves_lock);
        else if (c.first_refused)
            fs::create_directories(saves_lock);
        testsupport::ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
        testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (root / c.first_run).string());
        HeadlessApp running;
        running.mCompanyName = "Co";
        running.mProductName = "ShareApp";
        running.Init();
        ASSERT_NE(running.mInstanceMutex, nullptr);
        EXPECT_EQ(running.mSavesLock.held(), !c.first_refused);
        EXPECT_EQ(running.mSavesLock.unguarded(), c.first_refused);
        if (c.first_refused || c.removed_while_running)
            fs::remove(saves_lock);
        if (c.second_refused) {
            fs::remove(saves_lock);
            fs::create_directories(saves_lock);
        }
        if (c.taken_again()) {
            running.mSavesLock.keep(); // as the loop does each second
            ASSERT_TRUE(running.mSavesLock.held()) << platform::instance_lock::last_failure();
            EXPECT_FALSE(running.mSavesLock.unguarded());
        }

        const fs::path raised = root / "raised";
        std::atomic<bool> stop{false};
        std::thread loop([&] { // the running instance's loop, as in the test above, for either lock
            const auto raise = [&] { std::fclose(std::fopen(raised.c_str(), "wb")); };
            while (!stop) {
                if (platform::instance_lock::take_notice(running.mInstanceMutex)) {
                    raise();
                    platform::instance_lock::notice_answered(running.mInstanceMutex);
                }
                running.mSavesLock.answer_notice(raise);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        // The second start's runtime folder is set in its own process: here the running instance's
        // threads (SDL's among them) read the environment while this one would change it.
        const std::string second_run = (root / c.second_run).string();
        const ForkedDeathTests forked;
        EXPECT_EXIT(
            {
                ForkedDeathTests::end_without_leak_check();
                ::setenv("XDG_RUNTIME_DIR", second_run.c_str(), 1);
                platform::message_box::set_responder([&](const platform::message_box::Request&) {
                    std::fprintf(stderr, "box shown %s the running one came to the front\n",
                                 fs::exists(raised) ? "after" : "before");
                    return platform::message_box::Answer::ok;
                });
                HeadlessApp second;
                second.mCompanyName = "Co";
                second.mProductName = "ShareApp";
                second.Init();
                std::exit(7); // not reached
            },
            ::testing::ExitedWithCode(0),
            "ShareApp is already running.\nbox shown after the running one came to the front\n");
        stop = true;
        loop.join();
        for (const fs::path& lock :
             {root / c.first_run / "ShareAppMutex.lock", root / c.second_run / "ShareAppMutex.lock", saves_lock})
            for (const char* left : {".notice", ".notice.taken"})
                EXPECT_FALSE(fs::exists(lock.string() + left)) << lock << left;
    }
}

// A data folder that takes no lock (read-only, a network file system without locks) leaves the
// session's lock in the runtime folder, and the log says so: a second start of the session is
// still kept out.
TEST_F(StartupTest, ADataFolderThatTakesNoLockLeavesTheSessionsLock)
{
    namespace fs = std::filesystem;
    platform::instance_lock::set_folder(""); // the places the program chooses
    const testsupport::TempDir& dir = folders.dir();
    fs::create_directories(dir.path() / "data");
    fs::create_directories(dir.path() / "run");
    testsupport::ScopedEnv data("XDG_DATA_HOME", dir.file("data"));
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.file("run"));
    testsupport::ReadOnlyFolder read_only(dir.file("data"));
    if (!read_only.holds())
        GTEST_SKIP() << "the data folder could not be made read-only";
    testsupport::ProcessLogTail tail;
    HeadlessApp running;
    running.mProductName = "LoneApp";
    running.Init();
    ASSERT_NE(running.mInstanceMutex, nullptr);
    EXPECT_TRUE(running.mSavesLock.unguarded());
    EXPECT_NE(tail.text().find("The single-instance lock could not be taken beside the saves (open " +
                               dir.file("data") + "/LoneApp/LoneAppMutex.lock: "),
              std::string::npos)
        << tail.text();
    EXPECT_NE(tail.text().find("it is taken in " + dir.file("run") + "/LoneAppMutex.lock"), std::string::npos)
        << tail.text();
    const ForkedDeathTests forked;
    EXPECT_EXIT(
        {
            ForkedDeathTests::end_without_leak_check();
            HeadlessApp second;
            second.mProductName = "LoneApp";
            second.Init();
            std::exit(7); // not reached
        },
        ::testing::ExitedWithCode(0), "LoneApp is already running.");
}

// A start that could take no lock beside the saves (a folder stood in the lock file's place) takes
// it at its next save once the place is free, whichever thread saves (the game saves on a worker
// too): a start elsewhere on these saves then meets it. Once the application is gone, a save takes
// no lock.
TEST_F(StartupTest, ASaveTakesTheLockBesideTheSavesOnceItsPlaceIsFree)
{
    namespace fs = std::filesystem;
    platform::instance_lock::set_folder(""); // the places the program chooses
    for (const bool on_worker : {false, true}) {
        SCOPED_TRACE(on_worker ? "a save on a worker thread" : "a save on the loop's thread");
        const fs::path root = folders.dir().path() / (on_worker ? "worker" : "loop");
        fs::create_directories(root / "run");
        const fs::path saves_lock = root / "data" / "Co" / "SaveApp" / "SaveAppMutex.lock";
        fs::create_directories(saves_lock);
        testsupport::ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
        testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "run").string());
        const std::string saved = (saves_lock.parent_path() / "progress.dat").string();
        {
            HeadlessApp running;
            running.mCompanyName = "Co";
            running.mProductName = "SaveApp";
            running.Init();
            ASSERT_TRUE(running.mSavesLock.unguarded());
            fs::remove(saves_lock);
            const auto save = [&] { EXPECT_TRUE(ravel::save_file(saved, "progress")); };
            if (on_worker)
                std::thread(save).join();
            else
                save();
            EXPECT_EQ(testsupport::flock_holders(saves_lock.string()), std::vector<int>{::getpid()});
            EXPECT_FALSE(running.mSavesLock.unguarded());
        }
        EXPECT_TRUE(testsupport::flock_holders(saves_lock.string()).empty());
        EXPECT_TRUE(ravel::save_file(saved, "after"));
        EXPECT_TRUE(testsupport::flock_holders(saves_lock.string()).empty());
    }
}

// Programs that never set their product name do not share one lock; a named product is locked
// under its name, whatever the program's file is called.
TEST_F(StartupTest, TheInstanceLockIsNamedAfterTheProductOnceItIsSet)
{
    platform::instance_lock::Lock* other = nullptr;
    ASSERT_EQ(platform::instance_lock::acquire("ProductMutex", other), platform::instance_lock::Result::acquired);
    {
        HeadlessApp unnamed;
        unnamed.Init();
        EXPECT_NE(unnamed.mInstanceMutex, nullptr); // not held back by another unnamed program
    }
    platform::instance_lock::release(other);

    HeadlessApp game;
    game.mProductName = "Gloam";
    game.Init();
    ASSERT_NE(game.mInstanceMutex, nullptr);
    platform::instance_lock::Lock* second = nullptr;
    EXPECT_EQ(platform::instance_lock::acquire("GloamMutex", second), platform::instance_lock::Result::already_running);
}

TEST_F(StartupTest, StartUpMakesAHiddenWindowOfTheApplicationsSizeAndTitle)
{
    HeadlessApp app;
    app.mTitle = L"Окно WrenApp";
    app.mStartFolder = "/start/here";
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    EXPECT_EQ(app.changeDirs, std::vector<std::string>{"/start/here"});
    ASSERT_NE(app.mMainWindow, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(platform::window::client_size(app.mMainWindow, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(platform::window::title(app.mMainWindow), "Окно WrenApp");
    EXPECT_FALSE(platform::window::is_shown(app.mMainWindow)); // shown by the loop
    EXPECT_TRUE(app.mWindowedNow);
    EXPECT_EQ(platform::window::user_data(app.mMainWindow), &app);
    ASSERT_NE(app.mCompanionWindow, nullptr);
    EXPECT_TRUE(platform::window::is_invisible(app.mCompanionWindow));
    EXPECT_EQ(platform::window::user_data(app.mCompanionWindow), &app);
    EXPECT_NE(app.mInstanceMutex, nullptr);
    EXPECT_NE(app.mNotifyMessage, 0u);
    EXPECT_FALSE(GetAppDataFolder().empty());
}

TEST_F(StartupTest, AWindowLargerThanTheDesktopStartsFullScreen)
{
    HeadlessApp app;
    app.mScreenWidth = 5000;
    app.mScreenHeight = 4000;
    app.Init();
    EXPECT_FALSE(app.mWindowed);
    EXPECT_TRUE(app.mForcedFullScreen);
    EXPECT_FALSE(app.mWindowedNow);
    // Windowed requests are then refused.
    app.SetWindowed(true);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_FALSE(app.mWindowedNow);
}

TEST_F(StartupTest, ASecondInstancesNoticeReachesTheRunningOne)
{
    HeadlessApp app;
    app.mProductName = "NoticeApp";
    app.Init();
    ASSERT_NE(app.mInstanceMutex, nullptr);
    ASSERT_TRUE(platform::instance_lock::notify_running("NoticeAppMutex"));
    bool updated = false;
    app.ProcessLoopStep(updated); // the message phase
    EXPECT_EQ(app.instanceMessages, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{0, 0}}));
}

TEST(WindowPlacementTest, CentredOrKeptInsideTheWorkArea)
{
    const struct {
        int px, py, w, h;
        int left, top, right, bottom;
        int x, y;
    } cases[] = {
        {-1, -1, 806, 631, 0, 0, 1280, 1024, 237, 150},     {-500, 3000, 806, 631, 0, 0, 1280, 1024, 4, 389},
        {100, 120, 806, 631, 0, 0, 1280, 1024, 100, 120},   {-1, -1, 640, 480, 100, 50, 1380, 1074, 420, 257},
        {2000, -50, 640, 480, 0, 30, 1920, 1080, 1276, 34},
    };
    for (const auto& c : cases) {
        const WindowPlacement p = PlaceMainWindow(c.px, c.py, c.w, c.h, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(p.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(p.y, c.y) << c.px << "," << c.py;
    }
}

} // namespace
