// The program's entry, run as a child process in a folder of its own under SDL's dummy drivers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Runs the game with the folder as its current folder; the exit code, or -1000 when it did not exit.
int run_game_in(const testsupport::TempDir& folder)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // A runtime folder of its own: a game running elsewhere on the machine holds the shared lock.
    std::filesystem::create_directories(folder.path() / "run");
    const auto result =
        testsupport::run_child(testsupport::binary_dir() + "/bin/gloam", {},
                               {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                "XDG_DATA_HOME=" + folder.str() + "/home", "XDG_RUNTIME_DIR=" + folder.str() + "/run"});
    std::filesystem::current_path(previous);
    return result.exited ? result.exit_code : -1000;
}

TEST(Entry, WithoutPlayUrlItStopsAtTheMessageWithExitZero)
{
    testsupport::TempDir folder;
    EXPECT_EQ(run_game_in(folder), 0);
    // Nothing was started: no save folder was made.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "home"));

    // With "play.url" the start goes on; without a campaign it ends through the exception report.
    testsupport::write_file(folder.file("play.url"), "[InternetShortcut]\r\nURL=https://www.example.org/\r\n");
    EXPECT_EQ(run_game_in(folder), 255);
    // The log is written in the player's data folder, not beside the program (which an installed
    // game cannot write), and it holds the reason the run ended.
    const auto log = folder.path() / "home" / "Vantorisk" / "Gloam" / "gloam.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_FALSE(testsupport::read_file(log).empty());
}

} // namespace
