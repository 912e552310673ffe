// The game started with the player's saves and settings on a full disc: it runs its start to the
// first screen, tells the player that saving fails, and a quit ends it with exit status 0. The real program runs
// as a child on SDL's dummy drivers, where a message box is written to the standard error stream;
// the disc is a small tmpfs of the test's own. The game's log stays on a disc with room: it tells
// the test when the start is over (a log on a full disc is the log tests' concern).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/full_disk.h"
#include "support/game_data.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Starts the game with its output going to `output`; once `ready` holds (at most about two minutes
// on a loaded machine under the sanitizers) asks it to end as a logout does. `came` tells whether
// `ready` held before the request.
testsupport::ChildResult run_until(const std::vector<std::string>& env, const std::string& output,
                                   const std::function<bool()>& ready, bool& came)
{
    const std::string game = testsupport::binary_dir() + "/bin/gloam";
    came = false;
    const int pid = testsupport::start_child("/bin/sh", {"-c", "exec \"$0\" >\"$1\" 2>&1", game, output}, env,
                                             testsupport::gamedata::data_folder());
    testsupport::ChildResult ended;
    if (pid <= 0)
        return ended;
    for (int waited = 0; waited < 120000 && !(came = ready()); waited += 100) {
        if (testsupport::child_ended(pid, ended))
            return ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGTERM);
    for (int waited = 0; waited < 60000; waited += 100) {
        if (testsupport::child_ended(pid, ended))
            return ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    return testsupport::wait_child(pid);
}

// The game's log says that its main loop shows its first screen (the logo): the start is over. (The
// main menu comes after the logo, which on SDL's dummy drivers, where the display is set up again
// once a second, takes minutes.)
bool first_screen_shown(const fs::path& log)
{
    return testsupport::read_file(log).find("[WrenWrapper.ScreenSystem] Shown: ") != std::string::npos;
}

// The folders the game writes, in the user's data folder of `home`: its log stays on a disc with
// room (so that the test can read where the game is), what it saves goes to `saves_disc`.
void place_saves_on(const fs::path& home, const fs::path& saves_disc)
{
    const fs::path product = home / "Vantorisk" / "Gloam";
    fs::create_directories(product);
    fs::create_directories(saves_disc / "publisher");
    fs::create_directory_symlink(saves_disc / "publisher", product / "Vantorisk");
}

TEST(FullDiskStart, TheGameStartsTellsThatSavingFailsAndQuitsWithExitZero)
{
    testsupport::FullDisk disk(testsupport::FullDisk::Kind::tmpfs);
    if (!disk.available())
        GTEST_SKIP() << disk.skip_reason();
    if (!fs::exists(fs::path(testsupport::gamedata::data_folder()) / "play.url"))
        GTEST_SKIP() << "the game's data is not built (target game_data): " << testsupport::gamedata::data_folder();
    testsupport::TempDir outside;
    fs::create_directories(outside.path() / "run");
    place_saves_on(outside.path() / "home", disk.path());
    const fs::path saves = outside.path() / "home" / "Vantorisk" / "Gloam" / "Vantorisk" / "saves";
    fs::create_directories(saves);
    fs::copy_file(fs::path(testsupport::source_dir()) / "fuzz/seeds/profiles_store/profiles.dat", saves / "profiles.dat");
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                          "XDG_DATA_HOME=" + outside.str() + "/home",
                                          "XDG_CONFIG_HOME=" + disk.str() + "/config",
                                          "XDG_RUNTIME_DIR=" + outside.str() + "/run", "ASAN_OPTIONS=detect_leaks=0"};
    const std::string output = outside.file("output.txt");
    const fs::path log = outside.path() / "home" / "Vantorisk" / "Gloam" / "gloam.log";
    const fs::path previous_log = log.parent_path() / "gloam.prev.log";

    // A first start with room writes the settings and a log, and shows its first screen.
    bool came = false;
    const auto first = run_until(env, output, [&] { return first_screen_shown(log); }, came);
    ASSERT_TRUE(came) << "the first screen did not come:\n" << testsupport::read_file(output);
    ASSERT_TRUE(first.exited) << testsupport::read_file(output);
    ASSERT_EQ(first.exit_code, 0) << testsupport::read_file(output);
    const std::string first_log = testsupport::read_file(log);

    // Then the disc of the saves and settings is full. The start tells the player and goes on to
    // its first screen (its new log says so once the first log is kept as the previous one).
    disk.fill();
    const std::string told = "The settings could not be saved";
    const auto full = run_until(env, output, [&] {
        return testsupport::read_file(output).find(told) != std::string::npos && fs::exists(previous_log) &&
               first_screen_shown(log);
    }, came);
    const std::string said = testsupport::read_file(output);
    EXPECT_TRUE(came) << "the first screen did not come:\n" << said;
    ASSERT_TRUE(full.exited) << "ended by signal " << full.signal << ":\n" << said;
    EXPECT_EQ(full.exit_code, 0) << said;
    EXPECT_NE(said.find(told), std::string::npos) << said;
    EXPECT_EQ(said.find("AddressSanitizer"), std::string::npos) << said;
    // The log of the first start is kept as the previous log.
    EXPECT_EQ(testsupport::read_file(previous_log), first_log);
    // The disc was filled in a mount namespace of the test's own: the folder that started the test
    // program never sees it mounted.
    const std::string host_mounts = testsupport::read_file("/proc/" + std::to_string(::getppid()) + "/mountinfo");
    EXPECT_EQ(host_mounts.find(disk.str()), std::string::npos) << "the full disc is mounted outside the test";
}

} // namespace
