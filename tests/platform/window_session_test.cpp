// The single-instance lock and opening web addresses.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/window.h"
#include "platform/url.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/this_test_in_child.h"

namespace {

namespace lock = platform::instance_lock;
namespace url = platform::url;

TEST(InstanceLockTest, OneHolderAtATimeAndNoticesReachIt)
{
    testsupport::TempDir dir;
    lock::set_folder(dir.str());
    lock::Lock* first = nullptr;
    ASSERT_EQ(lock::acquire("Game Mutex/..", first), lock::Result::acquired);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::filesystem::path(lock::lock_path("Game Mutex/..")).parent_path(), dir.path());

    lock::Lock* second = nullptr;
    EXPECT_EQ(lock::acquire("Game Mutex/..", second), lock::Result::already_running);
    EXPECT_EQ(second, nullptr);

    EXPECT_FALSE(lock::take_notice(first));
    EXPECT_TRUE(lock::notify_running("Game Mutex/.."));
    EXPECT_TRUE(lock::take_notice(first));
    EXPECT_FALSE(lock::take_notice(first)); // once per notice

    // Another name is another instance.
    lock::Lock* other = nullptr;
    EXPECT_EQ(lock::acquire("Other", other), lock::Result::acquired);
    lock::release(other);

    lock::release(first);
    ASSERT_EQ(lock::acquire("Game Mutex/..", second), lock::Result::acquired);
    lock::release(second);
    lock::set_folder("");
}

// A second start waits until the holder has acted on its notice. A holder too busy to take it in
// time never gets it (the notice is withdrawn), so it cannot come to the front over the second
// start's box later; a notice the holder took is waited for a little longer.
TEST(InstanceLockTest, ASecondStartWaitsUntilTheHolderHasAnsweredItsNotice)
{
    testsupport::TempDir dir;
    lock::set_folder(dir.str());
    lock::Lock* holder = nullptr;
    ASSERT_EQ(lock::acquire("Waited", holder), lock::Result::acquired);
    EXPECT_TRUE(lock::wait_for_answer("Waited", 0)) << "no notice: nothing to wait for";
    const auto waited = [](const std::function<bool()>& wait) {
        const auto start = std::chrono::steady_clock::now();
        const bool answered = wait();
        return std::pair{answered, std::chrono::steady_clock::now() - start};
    };

    // Nobody takes it: withdrawn after the bound.
    ASSERT_TRUE(lock::notify_running("Waited"));
    auto [answered, took] = waited([] { return lock::wait_for_answer("Waited", 100); });
    EXPECT_FALSE(answered);
    EXPECT_GE(took, std::chrono::milliseconds(100));
    EXPECT_FALSE(lock::take_notice(holder)) << "withdrawn";

    // Taken, acted on, answered: the wait ends with the answer.
    ASSERT_TRUE(lock::notify_running("Waited"));
    std::atomic<bool> acted{false};
    std::thread running([&] {
        while (!lock::take_notice(holder))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(lock::take_notice(holder)) << "once per notice";
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the window comes to the front
        acted = true;
        lock::notice_answered(holder);
    });
    std::tie(answered, took) = waited([] { return lock::wait_for_answer("Waited", 60000); });
    running.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(acted);

    // Taken just before the bound and never answered: one more second, then the box all the same.
    ASSERT_TRUE(lock::notify_running("Waited"));
    ASSERT_TRUE(lock::take_notice(holder));
    std::tie(answered, took) = waited([] { return lock::wait_for_answer("Waited", 50); });
    EXPECT_FALSE(answered);
    EXPECT_GE(took, std::chrono::milliseconds(1050));
    lock::release(holder);
    lock::set_folder("");
}

// A forked child that never runs another program (the system's message box is shown from one)
// must not keep the lock once its parent is gone, nor while the parent gives it up.
TEST(InstanceLockTest, AForkedChildDoesNotHoldTheLock)
{
    testsupport::TempDir dir;
    lock::set_folder(dir.str());
    lock::Lock* held = nullptr;
    ASSERT_EQ(lock::acquire("Forked", held), lock::Result::acquired);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child tries the lock itself (the parent still holds it), says so and waits to be killed.
        lock::Lock* mine = nullptr;
        const char answer = lock::acquire("Forked", mine) == lock::Result::already_running ? 'r' : 'x';
        [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'r');

    // The holder lets go while the child lives on: the next start takes the lock.
    lock::release(held);
    lock::Lock* next = nullptr;
    EXPECT_EQ(lock::acquire("Forked", next), lock::Result::acquired);
    lock::release(next);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    lock::set_folder("");
}

// Where the locks lie: a folder's beside what it guards, a session's in the runtime folder (the
// temporary folder without one, where every user has a lock of their own); the tests' folder
// replaces both.
TEST(InstanceLockTest, AFoldersLockLiesInTheFolderAndASessionsInTheRuntimeFolder)
{
    testsupport::TempDir dir;
    const std::string runtime = dir.file("run");
    std::filesystem::create_directories(runtime);
    const std::string uid = std::to_string(::getuid());
    const std::string temp = std::filesystem::path(platform::fs::temp_folder()).parent_path().string();
    const struct {
        const char* runtime; // XDG_RUNTIME_DIR, null when unset
        std::string session;
    } cases[] = {
        {runtime.c_str(), runtime + "/Game_Mutex_...lock"},
        {"run", temp + "/Game_Mutex_..-" + uid + ".lock"}, // not an absolute folder
        {nullptr, temp + "/Game_Mutex_..-" + uid + ".lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime == nullptr ? "(unset)" : c.runtime);
        testsupport::ScopedEnv env("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(lock::session_place("Game Mutex/..").lock_file, c.session);
        EXPECT_EQ(lock::lock_path("Game Mutex/.."), c.session);
        EXPECT_EQ(lock::folder_place(dir.str() + "/", "Game Mutex/..").lock_file, dir.str() + "/Game_Mutex_...lock");
    }
    lock::set_folder(runtime);
    EXPECT_EQ(lock::folder_place(dir.str(), "G").lock_file, runtime + "/G.lock");
    EXPECT_EQ(lock::session_place("G").lock_file, runtime + "/G.lock");
    lock::set_folder("");
}

// Whoever uses a folder meets its lock and reaches its holder, whatever their runtime folders.
TEST(InstanceLockTest, AFoldersLockIsMetFromAnyRuntimeFolder)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "run1");
    std::filesystem::create_directories(dir.path() / "run2");
    // The folder is made when it is missing.
    const lock::Place place = lock::folder_place(dir.file("saves/game"), "M");
    lock::Lock* holder = nullptr;
    {
        testsupport::ScopedEnv env("XDG_RUNTIME_DIR", dir.file("run1"));
        ASSERT_EQ(lock::acquire(place, holder), lock::Result::acquired);
    }
    testsupport::ScopedEnv env("XDG_RUNTIME_DIR", dir.file("run2"));
    lock::Lock* second = nullptr;
    EXPECT_EQ(lock::acquire(place, second), lock::Result::already_running);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(lock::notify_running(place));
    EXPECT_TRUE(lock::take_notice(holder));
    lock::notice_answered(holder);
    EXPECT_TRUE(lock::wait_for_answer(place, 1000));
    lock::release(holder);
}

// A folder that cannot be written (a read-only file system: not even the lock file opens for
// writing) still takes the lock through a lock file an earlier start left there; without one the
// lock fails, and the reason names the file and the system's answer.
TEST(InstanceLockTest, AReadOnlyFolderTakesTheLockThroughALockFileLeftThere)
{
    testsupport::TempDir dir;
    const lock::Place left = lock::folder_place(dir.str(), "Left");
    testsupport::write_file(left.lock_file, "");
    std::filesystem::permissions(left.lock_file, std::filesystem::perms::owner_read);
    const lock::Place missing = lock::folder_place(dir.str(), "Missing");
    testsupport::ReadOnlyFolder read_only(dir.str());
    if (!read_only.holds())
        GTEST_SKIP() << "the folder could not be made read-only";

    lock::Lock* held = nullptr;
    ASSERT_EQ(lock::acquire(left, held), lock::Result::acquired);
    lock::Lock* second = nullptr;
    EXPECT_EQ(lock::acquire(left, second), lock::Result::already_running);
    EXPECT_FALSE(lock::notify_running(left)) << "no notice can be left: the second start ends at once";
    lock::release(held);

    EXPECT_EQ(lock::acquire(missing, held), lock::Result::failed);
    EXPECT_EQ(held, nullptr);
    const std::string why = lock::last_failure();
    EXPECT_NE(why.find("open " + missing.lock_file + ": "), std::string::npos) << why;
    EXPECT_NE(why.find(std::strerror(EACCES)), std::string::npos) << why;
}

// A running program keeps its folder's lock: one that could not take it (a folder or a dangling link
// stood in the lock file's place) takes it as soon as the place is free, and one whose lock file
// was removed or replaced takes the file now there, so that a start after it (of another session)
// meets it. A place that still refuses leaves it without a lock, and so does a new file there that
// another start took meanwhile: the program no longer counts as the holder, and the notices left
// for that start stay.
TEST(InstanceLockTest, AKeptLockIsTakenAsSoonAsItsPlaceIsFreeAndAgainWhenItsFileChanged)
{
    namespace fs = std::filesystem;
    enum class At { nothing, folder, dangling_link, file, held_file, untouched };
    struct Case {
        const char* what;
        At at_start;       // what stands in the lock file's place when the program starts
        At then;           // what stands there once it has run a while
        lock::Result kept; // what keep answers then
    } cases[] = {
        {"a folder that goes", At::folder, At::nothing, lock::Result::acquired},
        {"a dangling link that goes", At::dangling_link, At::nothing, lock::Result::acquired},
        {"a folder that stays", At::folder, At::folder, lock::Result::failed},
        {"its file removed", At::nothing, At::nothing, lock::Result::acquired},
        {"its file replaced by another", At::nothing, At::file, lock::Result::acquired},
        {"its file replaced by one another start holds", At::nothing, At::held_file, lock::Result::already_running},
        {"its file replaced by a folder", At::nothing, At::folder, lock::Result::failed},
        {"its file replaced by a dangling link", At::nothing, At::dangling_link, lock::Result::failed},
        {"its file untouched", At::nothing, At::untouched, lock::Result::acquired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const lock::Place place = lock::folder_place(dir.str(), "Kept");
        const fs::path path = place.lock_file;
        lock::Lock* other = nullptr; // the start that took the new file
        const auto put = [&](At what) {
            if (what == At::folder)
                fs::create_directories(path);
            else if (what == At::dangling_link)
                fs::create_symlink(dir.path() / "nowhere", path);
            else if (what == At::file)
                testsupport::write_file(path.string(), "");
            else if (what == At::held_file)
                ASSERT_EQ(lock::acquire(place, other), lock::Result::acquired);
        };
        put(c.at_start);
        const lock::Result at_start = c.at_start == At::nothing ? lock::Result::acquired : lock::Result::failed;
        lock::Lock* held = nullptr;
        ASSERT_EQ(lock::acquire(place, held), at_start);
        EXPECT_EQ(lock::keep(place, held), at_start);
        if (c.then != At::untouched) {
            fs::remove(path);
            put(c.then);
        }
        if (other != nullptr)
            ASSERT_TRUE(lock::notify_running(place)); // a third start tells the new holder
        EXPECT_EQ(lock::keep(place, held), c.kept);
        EXPECT_EQ(held != nullptr, c.kept == lock::Result::acquired);
        if (other != nullptr)
            EXPECT_TRUE(lock::take_notice(other)) << "the notice for the new holder went";
        // A start now, whatever its session, finds a holder or takes nothing.
        lock::Lock* second = nullptr;
        const lock::Result later = lock::acquire(place, second);
        EXPECT_EQ(later, c.kept == lock::Result::failed ? lock::Result::failed : lock::Result::already_running);
        for (lock::Lock* taken : {second, held, other})
            lock::release(taken);
    }
}

// A held lock whose folder cannot be looked into just now (its search permission taken away) stays
// held: nothing shows that its file went, and no start can make another one there meanwhile.
TEST(InstanceLockTest, AKeptLockStaysHeldWhileItsFolderCannotBeLookedInto)
{
    testsupport::TempDir dir;
    const std::string folder = dir.file("saves");
    std::filesystem::create_directories(folder);
    const lock::Place place = lock::folder_place(folder, "Shut");
    lock::Lock* held = nullptr;
    ASSERT_EQ(lock::acquire(place, held), lock::Result::acquired);
    {
        testsupport::ReadOnlyFolder closed(folder, true);
        if (!closed.holds()) {
            lock::release(held);
            GTEST_SKIP() << "the folder could not be closed to this process";
        }
        EXPECT_EQ(lock::keep(place, held), lock::Result::acquired);
        EXPECT_NE(held, nullptr);
    }
    lock::Lock* second = nullptr;
    EXPECT_EQ(lock::acquire(place, second), lock::Result::already_running);
    lock::release(second);
    lock::release(held);
}

// Where the look-up of the path cannot show that the lock file went (numbers for the path that
// differ from the open file's, as some network and FUSE mounts give; a look-up that fails), the held
// lock stays held: it is neither opened again against itself nor given up, every second.
TEST(InstanceLockTest, AKeptLockStaysHeldWhereTheLookUpCannotProveItsFileWent)
{
    const struct {
        const char* what;
        lock::PathLookup lookup;
    } cases[] = {
        {"other numbers for the path",
         [](const std::string&, lock::PathFile& found) {
             found = {12345, 67890, true};
             return 0;
         }},
        {"an input/output error", [](const std::string&, lock::PathFile&) { return EIO; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const lock::Place place = lock::folder_place(dir.str(), "Mounted");
        lock::Lock* held = nullptr;
        ASSERT_EQ(lock::acquire(place, held), lock::Result::acquired);
        lock::set_path_lookup(c.lookup);
        const lock::Result kept[] = {lock::keep(place, held), lock::keep(place, held)};
        lock::set_path_lookup({});
        for (const lock::Result k : kept)
            EXPECT_EQ(k, lock::Result::acquired);
        EXPECT_NE(held, nullptr);
        lock::Lock* second = nullptr;
        EXPECT_EQ(lock::acquire(place, second), lock::Result::already_running) << "the lock was given up";
        lock::release(second);
        lock::release(held);
    }
}

// A lock taken while a fork is under way on another thread (a crashing process's copy, made without
// fork handlers, is told of through fork_starting) is opened again once the fork is done: the child,
// which closes only the lock descriptors it knows, may keep a copy of a descriptor opened meanwhile,
// but never one of the open file the parent then locks.
TEST(InstanceLockTest, ALockTakenWhileAForkIsUnderWayIsNeverInTheChild)
{
    testsupport::TempDir dir;
    const lock::Place place = lock::folder_place(dir.str(), "Forking");
    lock::fork_starting();
    lock::Lock* held = nullptr;
    std::atomic<bool> taken{false};
    std::thread taking([&] {
        lock::acquire(place, held);
        taken = true;
    });
    // The taking thread opens the file while the fork is under way.
    while (!std::filesystem::exists(place.lock_file))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int answer_pipe[2];
    int go_pipe[2];
    ASSERT_EQ(::pipe(answer_pipe), 0);
    ASSERT_EQ(::pipe(go_pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Once the parent holds the lock: a descriptor here of the file it locked lists that lock
        // among its own (/proc/self/fdinfo), and would keep it after the parent is killed.
        char go = 0;
        [[maybe_unused]] const auto got = ::read(go_pipe[0], &go, 1);
        char answer = 'n';
        for (int fd = 0; fd < 1024; ++fd) {
            char link[64];
            char target[4096];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            const ssize_t n = ::readlink(link, target, sizeof target - 1);
            if (n <= 0 || place.lock_file.compare(0, std::string::npos, target, static_cast<std::size_t>(n)) != 0)
                continue;
            char info_path[64];
            char info[4096];
            std::snprintf(info_path, sizeof info_path, "/proc/self/fdinfo/%d", fd);
            const int info_fd = ::open(info_path, O_RDONLY);
            const ssize_t length = info_fd >= 0 ? ::read(info_fd, info, sizeof info - 1) : -1;
            if (info_fd >= 0)
                ::close(info_fd);
            info[length > 0 ? length : 0] = '\0';
            if (std::strstr(info, "lock:") != nullptr)
                answer = 'y';
        }
        [[maybe_unused]] const auto written = ::write(answer_pipe[1], &answer, 1);
        ::_exit(0);
    }
    ::close(answer_pipe[1]);
    ::close(go_pipe[0]);
    EXPECT_FALSE(taken) << "taken before the fork was done";
    lock::fork_done();
    taking.join();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(::write(go_pipe[1], "g", 1), 1);
    ::close(go_pipe[1]);
    char answer = 0;
    ASSERT_EQ(::read(answer_pipe[0], &answer, 1), 1);
    ::close(answer_pipe[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(answer, 'n') << "the child shares the parent's locked descriptor";
    lock::release(held);
}

// A lock file made immutable (chattr +i) opens for reading alone, as on a read-only file system:
// it is locked that way and keeps a second start out.
TEST(InstanceLockTest, AnImmutableLockFileStillKeepsASecondStartOut)
{
    testsupport::TempDir dir;
    const lock::Place place = lock::folder_place(dir.str(), "Fixed");
    testsupport::write_file(place.lock_file, "");
    if (std::system(("chattr +i '" + place.lock_file + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the lock file could not be made immutable (not root, or no such flag here)";
    lock::Lock* held = nullptr;
    const lock::Result first = lock::acquire(place, held);
    lock::Lock* second = nullptr;
    const lock::Result later = lock::acquire(place, second);
    lock::release(second);
    lock::release(held);
    std::system(("chattr -i '" + place.lock_file + "'").c_str());
    EXPECT_EQ(first, lock::Result::acquired) << lock::last_failure();
    EXPECT_EQ(later, lock::Result::already_running);
}

// A display that refuses the first connections (busy, or still starting) is tried again; one
// that never answers ends the start after a bounded number of tries.
TEST(VideoStartTest, ARefusedDisplayIsTriedAgainBeforeGivingUp)
{
    for (const int refusals : {0, 2, platform::window::video_start_attempts}) {
        SCOPED_TRACE(refusals);
        int tries = 0;
        platform::window::set_video_start([&] { return ++tries > refusals; });
        const bool started = platform::window::video_init();
        platform::window::set_video_start({});
        EXPECT_EQ(started, refusals < platform::window::video_start_attempts);
        EXPECT_EQ(tries, std::min(refusals + 1, platform::window::video_start_attempts));
    }
}

// SDL's drivers that show nothing are taken only when a driver was named (the tests name "dummy").
TEST(VideoStartTest, ADriverThatShowsNothingCountsOnlyWhenNamed)
{
    const struct {
        const char* driver;
        const char* asked;
        bool accepted;
    } cases[] = {
        {"x11", "", true},          {"wayland", "", true},    {"kmsdrm", "", true},
        {"offscreen", "", false},   {"dummy", "", false},     {"evdev", "", false},
        {"dummy", "dummy", true},   {"offscreen", "offscreen", true}, {"x11", "x11", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::window::video_driver_accepted(c.driver, c.asked), c.accepted)
            << c.driver << " asked as '" << c.asked << "'";
}

constexpr const char* kUnseenStartChild = "GLOAM_UNSEEN_START_CHILD";

// No driver named and a display that never answers: the start fails after its tries, where SDL on
// its own carried on to its offscreen driver and the game ran with no window anywhere.
TEST(VideoStartTest, ADisplayThatNeverAnswersIsNotReplacedByOneThatShowsNothing)
{
    if (std::getenv(kUnseenStartChild) == nullptr) {
        testsupport::expect_this_test_passes_in_child({std::string(kUnseenStartChild) + "=1", "DISPLAY=:65123",
                                                       "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                                       "ASAN_OPTIONS=detect_leaks=0"},
                                                      60);
        return;
    }
    const bool started = platform::window::video_init();
    const std::string driver = platform::window::video_driver();
    if (started) {
        // A machine with a display of another kind (a console's) may start on it: that one shows.
        EXPECT_FALSE(platform::window::driver_shows_nothing(driver)) << "started on " << driver;
        platform::window::video_quit();
    } else {
        EXPECT_NE(platform::window::last_video_error(), "");
    }
}

TEST(UrlTest, OnlyWebAddressesAreAccepted)
{
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"http://example.test/", true},
        {"HTTPS://example.test/a?b=c&d=$(x)", true},
        {"https://", false},
        {"ftp://example.test/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-http://x", false},
        {"http://a b", false},
        {"http://a\nb", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(url::is_web_address(c.address), c.ok) << c.address;
}

TEST(UrlTest, TheOpenerGetsTheAddressAsItsOnlyArgumentWithoutAShell)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("arg.txt");
    const std::string script = dir.file("opener.sh");
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out
          << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    url::set_opener(script);

    const std::string address = "https://example.test/?q=a;b&c=$(touch${IFS}x)`id`|'\"";
    ASSERT_TRUE(url::open(address));
    std::string got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::ostringstream text;
        text << in.rdbuf();
        got = text.str();
    }
    EXPECT_EQ(got, "1|" + address);

    // Refused addresses start nothing; an opener that cannot start is a failure.
    EXPECT_FALSE(url::open("file:///etc/passwd"));
    url::set_opener(dir.file("missing-opener"));
    EXPECT_FALSE(url::open("https://example.test/"));
    url::set_opener("");
}

} // namespace
