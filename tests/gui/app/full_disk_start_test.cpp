// The game started with the player's data and settings folders on a full disc: it runs (no crash
// of its log on the full disc), tells the player that saving fails, and a quit ends it with exit
// status 0. The real program runs as a child on SDL's dummy drivers, where a message box is
// written to the standard error stream; the disc is a small tmpfs of the test's own.
#include <gtest/gtest.h>

#include <signal.h>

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

// Starts the game with its output going to `output`; runs until `ready` holds (at most about two
// minutes on a loaded machine under the sanitizers), then asks it to end as a logout does.
testsupport::ChildResult run_until(const std::vector<std::string>& env, const std::string& output,
                                   const std::function<bool()>& ready)
{
    const std::string game = testsupport::binary_dir() + "/bin/gloam";
    const int pid = testsupport::start_child("/bin/sh", {"-c", "exec \"$0\" >\"$1\" 2>&1", game, output}, env,
                                             testsupport::gamedata::data_folder());
    testsupport::ChildResult ended;
    if (pid <= 0)
        return ended;
    for (int waited = 0; waited < 120000 && !ready(); waited += 100) {
        if (testsupport::child_ended(pid, ended))
            return ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A few seconds more: past the logos and the loading, to the main menu.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ::kill(pid, SIGTERM);
    for (int waited = 0; waited < 60000; waited += 100) {
        if (testsupport::child_ended(pid, ended))
            return ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    return testsupport::wait_child(pid);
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
    const fs::path saves = disk.path() / "home" / "Vantorisk" / "Gloam" / "Vantorisk" / "saves";
    fs::create_directories(saves);
    fs::copy_file(fs::path(testsupport::source_dir()) / "fuzz/seeds/profiles_store/profiles.dat", saves / "profiles.dat");
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                          "XDG_DATA_HOME=" + disk.str() + "/home",
                                          "XDG_CONFIG_HOME=" + disk.str() + "/config",
                                          "XDG_RUNTIME_DIR=" + outside.str() + "/run", "ASAN_OPTIONS=detect_leaks=0"};
    const std::string output = outside.file("output.txt");
    const fs::path log = disk.path() / "home" / "Vantorisk" / "Gloam" / "gloam.log";

    // A first start with room writes the settings and a log.
    const auto first = run_until(env, output, [&] { return fs::exists(log) && fs::file_size(log) > 0; });
    ASSERT_TRUE(first.exited) << testsupport::read_file(output);
    ASSERT_EQ(first.exit_code, 0) << testsupport::read_file(output);
    const std::string first_log = testsupport::read_file(log);
    ASSERT_FALSE(first_log.empty());

    // Then the disc is full.
    disk.fill();
    const std::string told = "The settings could not be saved";
    const auto full = run_until(env, output, [&] {
        return testsupport::read_file(output).find(told) != std::string::npos;
    });
    const std::string said = testsupport::read_file(output);
    ASSERT_TRUE(full.exited) << "ended by signal " << full.signal << ":\n" << said;
    EXPECT_EQ(full.exit_code, 0) << said;
    EXPECT_NE(said.find(told), std::string::npos) << said;
    EXPECT_EQ(said.find("AddressSanitizer"), std::string::npos) << said;
    // The log of the last start that could write one is kept as the previous log.
    EXPECT_EQ(testsupport::read_file(log.parent_path() / "gloam.prev.log"), first_log);
}

} // namespace
