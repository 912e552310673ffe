// The program's entry, run as a child process in a folder of its own under SDL's dummy drivers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/game_data.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Runs the game with the folder as its current folder, its error output into the file `errors`
// (when given); the exit code, or -1000 when it did not exit.
int run_game_in(const testsupport::TempDir& folder, const std::string& errors = "/dev/null")
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // A runtime folder of its own: a game running elsewhere on the machine holds the shared lock.
    std::filesystem::create_directories(folder.path() / "run");
    const auto result = testsupport::run_child(
        "/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", testsupport::binary_dir() + "/bin/gloam", errors},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + folder.str() + "/home",
         "XDG_CONFIG_HOME=" + folder.str() + "/config", "XDG_RUNTIME_DIR=" + folder.str() + "/run"});
    std::filesystem::current_path(previous);
    return result.exited ? result.exit_code : -1000;
}

TEST(Entry, WithoutPlayUrlItStopsAtTheMessageWithExitZero)
{
    testsupport::TempDir folder;
    EXPECT_EQ(run_game_in(folder), 0);
    // Nothing was started: no save folder was made.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "home"));

    // With "play.url" the start goes on; without a campaign it ends with the box that names the
    // missing file in the game's words (shown on the error output without a display).
    testsupport::write_file(folder.file("play.url"), "[InternetShortcut]\r\nURL=https://www.example.org/\r\n");
    const std::string box = folder.file("box.txt");
    EXPECT_EQ(run_game_in(folder, box), 255);
    const std::string shown = testsupport::read_file(box);
    EXPECT_NE(shown.find("---- Gloam ----\nA file of the game is damaged:\ndata/logic/levels/campaign.xml\n\n"
                         "Please reinstall the game."),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("std::"), std::string::npos) << shown;
    // The log is written in the player's data folder, not beside the program (which an installed
    // game cannot write), and it holds the reason the run ended.
    const auto log = folder.path() / "home" / "Vantorisk" / "Gloam" / "gloam.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_FALSE(testsupport::read_file(log).empty());
}

// Every file and folder under the folder, with the files' bytes.
std::map<std::string, std::string> entry_tree_of(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        tree[entry.path().string()] = entry.is_directory() ? "(folder)" : testsupport::read_file(entry.path());
    return tree;
}

// A second start while the game runs (its single-instance lock held) ends with its message and
// touches nothing of the running game's: not its log (rotated to the previous log, the running
// game's log would be lost at the next second start), not the players' file (a damaged one is set
// aside at a start), not the settings, not a temporary file of a save.
TEST(Entry, ASecondStartTouchesNothingOfTheRunningGame)
{
    namespace fs = std::filesystem;
    testsupport::TempDir folder;
    testsupport::write_file(folder.file("play.url"), "[InternetShortcut]\r\nURL=https://www.example.org/\r\n");
    const fs::path user = folder.path() / "home" / "Vantorisk" / "Gloam";
    const fs::path saves = user / "Vantorisk" / "saves";
    fs::create_directories(saves);
    fs::create_directories(folder.path() / "config");
    testsupport::write_file(user / "gloam.log", "the running game's log\n");
    testsupport::write_file(user / "gloam.prev.log", "the log of the run before\n");
    testsupport::write_file(saves / "profiles.dat", "damaged");
    testsupport::write_file(saves / "profiles.dat.bak", "damaged too");
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    testsupport::write_file(saves / ("results.bin.tmp-" + std::to_string(ended) + "-1"), "a save cut short");
    const auto before = entry_tree_of(folder.path() / "home");
    const auto config_before = entry_tree_of(folder.path() / "config");

    fs::create_directories(folder.path() / "run");
    platform::instance_lock::set_folder((folder.path() / "run").string());
    platform::instance_lock::Lock* running = nullptr;
    ASSERT_EQ(platform::instance_lock::acquire("GloamMutex", running), platform::instance_lock::Result::acquired);
    const std::string errors = folder.file("errors.txt");
    const int exit_code = run_game_in(folder, errors);
    platform::instance_lock::release(running);
    platform::instance_lock::set_folder("");

    EXPECT_EQ(exit_code, 0);
    EXPECT_NE(testsupport::read_file(errors).find("Gloam is already running."), std::string::npos)
        << testsupport::read_file(errors);
    EXPECT_EQ(entry_tree_of(folder.path() / "home"), before);
    EXPECT_EQ(entry_tree_of(folder.path() / "config"), config_before);
}

// A whole run on the game's data, ended as a logout ends it: the profile report is written beside
// the log in the player's data folder, never into the data folder, which an installed game cannot
// write. The temporary files of saves that a kill cut short are gone from the save folder and from
// beside the settings file.
TEST(Entry, TheProfileReportGoesBesideTheLogNotIntoTheDataFolder)
{
    namespace fs = std::filesystem;
    const fs::path data = testsupport::gamedata::data_folder();
    if (!fs::exists(data / "play.url"))
        GTEST_SKIP() << "the game's data is not built (target game_data): " << data;
    // The data folder of this run: the built data linked in, so that what the run writes stays here.
    testsupport::TempDir folder;
    const fs::path game_folder = folder.path() / "game";
    fs::create_directories(game_folder);
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "profile.log")
            fs::create_directory_symlink(entry.path(), game_folder / entry.path().filename());
    fs::create_directories(folder.path() / "run");
    const fs::path user = folder.path() / "home" / "Vantorisk" / "Gloam";
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    waitpid(killed, nullptr, 0);
    const fs::path cut_short =
        user / "Vantorisk" / "saves" / "autosave" / "p1" / ("level2.tmp-" + std::to_string(killed) + "-4");
    fs::create_directories(cut_short.parent_path());
    testsupport::write_file(cut_short, "a save cut short");
    // The settings file lives apart, in the user's configuration folder: its saves are cut short too.
    const fs::path settings_cut_short =
        folder.path() / "config" / "Vantorisk" / "Gloam" / ("settings.txt.tmp-" + std::to_string(killed) + "-1");
    testsupport::write_file(settings_cut_short, "a save cut short");
    const int pid = testsupport::start_child(testsupport::binary_dir() + "/bin/gloam", {},
                                             {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                              "ASAN_OPTIONS=detect_leaks=0", "XDG_DATA_HOME=" + folder.str() + "/home",
                                              "XDG_CONFIG_HOME=" + folder.str() + "/config",
                                              "XDG_RUNTIME_DIR=" + folder.str() + "/run"},
                                             game_folder.string());
    ASSERT_GT(pid, 0);
    // Running once its log says that its main loop shows the first screen (at most about two
    // minutes on a loaded machine under the sanitizers); then the system asks it to end.
    testsupport::ChildResult result;
    bool ended = false, running = false;
    for (int waited = 0; waited < 120000 && !ended && !running; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = testsupport::child_ended(pid, result);
        running =
            testsupport::read_file(user / "gloam.log").find("[WrenWrapper.ScreenSystem] Shown: ") != std::string::npos;
    }
    ASSERT_FALSE(ended) << "the game ended before it ran";
    EXPECT_TRUE(running) << "the game showed no screen";
    ::kill(pid, SIGTERM);
    result = testsupport::wait_child(pid);
    EXPECT_TRUE(result.exited && result.exit_code == 0) << result.exit_code << " " << result.signal;
    EXPECT_FALSE(fs::exists(game_folder / "profile.log"));
    EXPECT_TRUE(fs::exists(user / "profile.log"));
    EXPECT_FALSE(fs::exists(cut_short));
    EXPECT_FALSE(fs::exists(settings_cut_short));
    // The log names the cleaning's channel and spells its folders as this system does.
    const std::string log = testsupport::read_file(user / "gloam.log");
    EXPECT_NE(log.find("[ravel.saves] Removed "), std::string::npos) << log;
    EXPECT_EQ(log.find("[] Removed "), std::string::npos) << log;
    for (std::size_t at = log.find("Removed "); at != std::string::npos; at = log.find("Removed ", at + 1))
        EXPECT_EQ(log.substr(at, log.find('\n', at) - at).find('\\'), std::string::npos) << log;
    EXPECT_NE(log.find("Removed 1 temporary files of interrupted saves in " +
                       (folder.path() / "config" / "Vantorisk" / "Gloam").string()),
              std::string::npos)
        << log;
}

} // namespace
