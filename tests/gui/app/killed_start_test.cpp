// The game killed while a message box is shown starts again. The real program runs as a child on
// a virtual X display of the test's own, where the system's message box is shown from a process
// forked off the game; that process outlives the killed game and must not keep the single-instance
// lock, or every later start ends with "Gloam is already running.".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_lock.h"
#include "support/child_process.h"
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

// The processes the system lists as holding the game's lock file in the folder (from
// /proc/locks, without touching the lock: a probe taking it could turn a start away). A lock
// kept alive by an inherited descriptor still lists its first holder.
std::vector<int> lock_holders(const std::string& folder)
{
    lock::set_folder(folder);
    const std::string path = lock::lock_path("GloamMutex");
    lock::set_folder("");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    std::vector<int> holders;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, mode, pid, where;
        if (!(fields >> id >> kind))
            continue;
        if (kind == "->") // a waiter, listed under the holder
            fields >> kind;
        if (!(fields >> advisory >> mode >> pid >> where))
            continue;
        const std::string inode = where.substr(where.rfind(':') + 1);
        if (kind == "FLOCK" && inode == std::to_string(st.st_ino))
            holders.push_back(std::atoi(pid.c_str()));
    }
    return holders;
}

TEST(KilledStartTest, AKillWhileABoxIsShownLeavesTheGameStartable)
{
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed: the message box of a real display cannot be shown";
    const std::string data = testsupport::gamedata::data_folder();
    if (!fs::exists(fs::path(data) / "play.url"))
        GTEST_SKIP() << "the game's data is not built (target game_data): " << data;
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";

    testsupport::TempDir folder;
    const std::string run = folder.file("run");
    fs::create_directories(run);
    // An empty players' file: the start tells the player it was damaged, in a box.
    const fs::path saves = folder.path() / "home" / "Vantorisk" / "Gloam" / "Vantorisk" / "saves";
    fs::create_directories(saves);
    testsupport::write_file(saves / "profiles.dat", "");
    const std::vector<std::string> env = {"DISPLAY=" + display.name(),   "SDL_VIDEODRIVER=x11",
                                          "SDL_AUDIODRIVER=dummy",        "XDG_DATA_HOME=" + folder.str() + "/home",
                                          "XDG_CONFIG_HOME=" + folder.str() + "/config", "XDG_RUNTIME_DIR=" + run,
                                          "ASAN_OPTIONS=detect_leaks=0"};
    const std::string game = testsupport::binary_dir() + "/bin/gloam";

    const int first = testsupport::start_child(game, {}, env, data);
    ASSERT_GT(first, 0);
    // The box is up once the game has a child process (the box's own).
    std::vector<int> box;
    const bool shown = wait_while_running(first, [&] {
        box = testsupport::children_of(first);
        return !box.empty();
    });
    ::kill(first, SIGKILL);
    testsupport::wait_child(first);
    ASSERT_TRUE(shown) << "the game showed no box";

    // The box lives on without the game; the lock is free all the same.
    EXPECT_TRUE(lock_holders(run).empty()) << "a process left behind by the killed game keeps the lock";

    // The next start takes the lock and runs (no players now: it asks for a name).
    const int second = testsupport::start_child(game, {}, env, data);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(wait_while_running(second, [&] { return lock_holders(run) == std::vector<int>{second}; }))
        << "the second start did not run";
    ::kill(second, SIGKILL);
    testsupport::wait_child(second);
    for (const int pid : box)
        ::kill(pid, SIGKILL);
}

} // namespace
