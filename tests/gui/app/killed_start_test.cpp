// The game killed or asked to end while a message box is shown. The real program runs as a child on
// a virtual X display of the test's own, where the system's message box is shown from a process
// forked off the game. Killed, the game starts again: the box's process outlives it and must not
// keep the single-instance lock, or every later start ends with "Gloam is already running.".
// Asked to end (SIGTERM, a logout), the game closes the box at once and quits as confirmed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/file_locks.h"
#include "support/files.h"
#include "support/game_data.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
namespace lock = platform::instance_lock;

// Waits for `ready` while the child runs, at most about two minutes (a loaded machine under the
// sanitizers); false when the child ended or the wait ran out.
template <class Ready>
bool wait_while_running(int pid, Ready ready)
{
    testsupport::ChildResult ended;
    for (int waited = 0; waited < 120000; waited += 50) {
        if (ready())
            return true;
        if (testsupport::child_ended(pid, ended))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The game's lock file: in its own folder of the user's data folder `home`, beside its saves.
std::string game_lock_file(const std::string& home)
{
    return lock::folder_place(home + "/Vantorisk/Gloam", "GloamMutex").lock_file;
}

// Whether process `pid` has a descriptor of the file `path` open.
bool holds_open(int pid, const std::string& path)
{
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code unreadable;
        if (fs::read_symlink(fd.path(), unreadable) == fs::path(path))
            return true;
    }
    return false;
}

// The box's processes, once each runs on its own: a process forked off the game holds a copy of
// the game's descriptors (the lock file's among them) until its first steps close it, and a kill
// of the game in between leaves the lock held for that instant. Empty until then.
std::vector<int> shown_box(int game, const std::string& folder)
{
    std::vector<int> box = testsupport::children_of(game);
    const std::string lock_file = game_lock_file(folder);
    for (const int pid : box)
        if (holds_open(pid, lock_file))
            return {};
    return box;
}

// The processes the system lists as holding the game's lock file.
std::vector<int> lock_holders(const std::string& home) { return testsupport::flock_holders(game_lock_file(home)); }

// The game started on a virtual display of its own with an empty players' file, so that the start
// tells the player in a box that it was damaged. Skips the test without Xvfb or the game's data.
class BoxAtStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed: the message box of a real display cannot be shown";
        if (!fs::exists(fs::path(data) / "play.url"))
            GTEST_SKIP() << "the game's data is not built (target game_data): " << data;
        display = std::make_unique<testsupport::VirtualDisplay>();
        ASSERT_TRUE(display->started()) << "Xvfb did not start";
        fs::create_directories(run);
        const fs::path saves = folder.path() / "home" / "Vantorisk" / "Gloam" / "Vantorisk" / "saves";
        fs::create_directories(saves);
        testsupport::write_file(saves / "profiles.dat", "");
        env = {"DISPLAY=" + display->name(),
               "SDL_VIDEODRIVER=x11",
               "SDL_AUDIODRIVER=dummy",
               "XDG_DATA_HOME=" + folder.str() + "/home",
               "XDG_CONFIG_HOME=" + folder.str() + "/config",
               "XDG_RUNTIME_DIR=" + run,
               "ASAN_OPTIONS=detect_leaks=0"};
    }

    const std::string data = testsupport::gamedata::data_folder();
    const std::string game = testsupport::binary_dir() + "/bin/gloam";
    std::unique_ptr<testsupport::VirtualDisplay> display;
    testsupport::TempDir folder;
    const std::string run = folder.file("run");
    const std::string home = folder.file("home");
    std::vector<std::string> env;
};

TEST_F(BoxAtStartTest, AKillWhileABoxIsShownLeavesTheGameStartable)
{
    const int first = testsupport::start_child(game, {}, env, data);
    ASSERT_GT(first, 0);
    // The box is up once the game has a child process (the box's own) that runs on its own.
    std::vector<int> box;
    const bool shown = wait_while_running(first, [&] {
        box = shown_box(first, home);
        return !box.empty();
    });
    ::kill(first, SIGKILL);
    testsupport::wait_child(first);
    ASSERT_TRUE(shown) << "the game showed no box";

    // The box lives on without the game; the lock is free all the same.
    EXPECT_TRUE(lock_holders(home).empty()) << "a process left behind by the killed game keeps the lock";

    // The next start takes the lock and runs (no players now: it asks for a name).
    const int second = testsupport::start_child(game, {}, env, data);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(wait_while_running(second, [&] { return lock_holders(home) == std::vector<int>{second}; }))
        << "the second start did not run";
    ::kill(second, SIGKILL);
    testsupport::wait_child(second);
    for (const int pid : box)
        ::kill(pid, SIGKILL);
}

TEST_F(BoxAtStartTest, ATerminationRequestWhileABoxIsShownClosesItAndTheGameQuits)
{
    const int pid = testsupport::start_child(game, {}, env, data);
    ASSERT_GT(pid, 0);
    std::vector<int> box;
    const bool shown = wait_while_running(pid, [&] {
        box = shown_box(pid, home);
        return !box.empty();
    });
    if (!shown) {
        ::kill(pid, SIGKILL);
        testsupport::wait_child(pid);
        FAIL() << "the game showed no box";
    }
    const auto asked = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    // The box closes at once: its process is gone within a few seconds.
    const auto box_gone = [&] {
        const std::vector<int> now = testsupport::children_of(pid);
        return std::none_of(box.begin(), box.end(),
                            [&](int b) { return std::find(now.begin(), now.end(), b) != now.end(); });
    };
    testsupport::ChildResult ended;
    bool game_ended = false;
    while (!(game_ended = testsupport::child_ended(pid, ended)) && !box_gone() &&
           std::chrono::steady_clock::now() - asked < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto box_time = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(box_time, std::chrono::seconds(5)) << "the box stayed";
    // The start goes no further than the box, and the quit follows: a few seconds under the
    // sanitizers on a loaded machine (it took 27 to 67 s while the start still read the object
    // catalogue after the box); the figure is in the output.
    while (!game_ended && std::chrono::steady_clock::now() - asked < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game_ended = testsupport::child_ended(pid, ended);
    }
    const auto quit_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    if (!game_ended) {
        ::kill(pid, SIGKILL);
        testsupport::wait_child(pid);
    }
    for (const int b : box)
        ::kill(b, SIGKILL);
    ASSERT_TRUE(game_ended) << "the game did not end after the request";
    std::cout << "box closed after " << std::chrono::duration_cast<std::chrono::milliseconds>(box_time).count()
              << " ms, game ended after " << quit_ms << " ms\n";
    EXPECT_TRUE(ended.exited) << "ended by signal " << ended.signal;
    EXPECT_EQ(ended.exit_code, 0);
    // The quit saved the players' file, which the start had set aside as damaged.
    EXPECT_TRUE(fs::exists(folder.path() / "home" / "Vantorisk" / "Gloam" / "Vantorisk" / "saves" / "profiles.dat"));
}

} // namespace
