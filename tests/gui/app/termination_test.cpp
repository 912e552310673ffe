// A termination request (SIGTERM, as a logout or `kill` sends it) while a level runs: the game ends
// as after a confirmed quit, without asking, and keeps the level's saved game and the settings.
// The game runs in a child process (this program again, running only the disabled child test), so
// that the signal reaches a process of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "gui/screens/confirm_screens.h"
#include "gui/support/started_game.h"
#include "logic/game_seed.h"
#include "platform/fs.h"
#include "platform/termination.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;

constexpr const char* kReportVariable = "GLOAM_TERMINATION_REPORT";

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using TerminationChild = GameStartTest;

// The child's part: a level in play, then SIGTERM to itself. The report names what was kept.
TEST_F(TerminationChild, DISABLED_ALevelEndsAtSigtermKeepingItsSaveAndTheSettings)
{
    const char* report_path = std::getenv(kReportVariable);
    ASSERT_NE(report_path, nullptr);
    platform::termination::install_termination_handler();
    auto game = start();
    game->update_limit = 20000; // the loading worker is slow on a loaded machine
    StudyLevelEntry level;
    bool signalled = false;
    int updates_at_signal = 0;
    bool asked = false;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        asked = asked || dynamic_cast<gui::ConfirmCloseGameScreen*>(screens.top_screen()) != nullptr;
        // A few frames of play, so that the level has something to save.
        if (!signalled && level.step(screens)) {
            EXPECT_FALSE(fs::exists(level.save));
            ravel::wren::user_config().set<int>("music/@volume", 37); // a setting changed in play
            updates_at_signal = g.updates;
            signalled = true;
            std::raise(SIGTERM);
        }
    };
    game->RunMainLoop();
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(game->mShutdown);
    EXPECT_FALSE(asked) << "the player was asked";
    // The loop notices the request at its next pass: a few updates at most, not a wait.
    EXPECT_LE(game->updates - updates_at_signal, 5);
    game.reset(); // the screens go, and the game screen saves its running level; then the settings
    logic::unseed_games();
    std::ofstream report(report_path, std::ios::binary);
    report << (fs::exists(level.save) ? "save kept\n" : "save lost\n");
    for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
        if (entry.path().filename() == "config_user.cfg.xml" &&
            read_text(entry.path()).find("37") != std::string::npos)
            report << "settings kept\n";
}

TEST(Termination, SigtermInALevelIsAConfirmedQuitWithoutAQuestion)
{
    testsupport::TempDir folder;
    const std::string report = folder.file("report.txt");
    const testsupport::ChildResult child = testsupport::run_child(
        platform::fs::program_path(),
        {"--gtest_also_run_disabled_tests",
         "--gtest_filter=TerminationChild.DISABLED_ALevelEndsAtSigtermKeepingItsSaveAndTheSettings"},
        {std::string(kReportVariable) + "=" + report});
    ASSERT_TRUE(child.started);
    EXPECT_TRUE(child.exited) << "ended by signal " << child.signal;
    EXPECT_EQ(child.exit_code, 0) << "the child's own checks failed";
    EXPECT_EQ(read_text(report), "save kept\nsettings kept\n");
}

} // namespace
