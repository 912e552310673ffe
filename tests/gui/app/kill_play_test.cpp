// The game with the kill test's scripted player (tools/killplay, as tools/kill_restart.sh runs it)
// on the game's data under SDL's dummy drivers: what a kill leaves on the disc, and how it ends
// when the system asks it to.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/game_data.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

class KillPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(fs::path(data) / "play.url"))
            GTEST_SKIP() << "the game's data is not built (target game_data): " << data;
        if (!fs::exists(killplay))
            GTEST_SKIP() << "the scripted player is not built (target killplay): " << killplay;
        fs::create_directories(folder.path() / "run");
    }
    void TearDown() override
    {
        if (pid > 0 && !testsupport::child_ended(pid, ended)) {
            ::kill(pid, SIGKILL);
            testsupport::wait_child(pid);
        }
    }

    // Starts the player in `mode`, its lines into the file `out` and what it tells on the standard
    // error stream into `told`; `through` runs it (a program and its options) when not empty.
    void start(const std::string& mode, const std::vector<std::string>& through = {})
    {
        std::vector<std::string> args = {"-c", "o=$0; e=$1; shift; exec \"$@\" >\"$o\" 2>\"$e\"", out, told};
        args.insert(args.end(), through.begin(), through.end());
        args.insert(args.end(), {killplay, mode});
        pid = testsupport::start_child("/bin/sh", args, env, data);
        ASSERT_GT(pid, 0);
    }
    // Waits while the player runs (at most about two minutes on a loaded machine under the
    // sanitizers) until it wrote a line that starts with `word`.
    bool wait_for_line(const std::string& word)
    {
        for (int waited = 0; waited < 120000; waited += 20) {
            if (("\n" + testsupport::read_file(out)).find("\n" + word + " ") != std::string::npos)
                return true;
            if (testsupport::child_ended(pid, ended))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    const std::string data = testsupport::gamedata::data_folder();
    const std::string killplay = testsupport::binary_dir() + "/bin/killplay";
    testsupport::TempDir folder;
    const std::string out = folder.file("killplay.out");
    const std::string told = folder.file("killplay.err");
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=dummy",
                                          "ASAN_OPTIONS=detect_leaks=0",
                                          "XDG_DATA_HOME=" + folder.str() + "/home",
                                          "XDG_CONFIG_HOME=" + folder.str() + "/config",
                                          "XDG_RUNTIME_DIR=" + folder.str() + "/run"};
    int pid = -1;
    testsupport::ChildResult ended;
};

// Killed just after a new player was made and chosen, the game leaves the user's settings naming
// that player: the next start greets it and takes it on into its level, not the player before. So
// in every round: from the second on, the scripted player first logs the earlier "Kill first" in to
// remove its saved games, a choice held in memory only while the file names "Kill test" (the
// start's own log-in wrote it), and making the new player must still write its choice.
TEST_F(KillPlayTest, AKillJustAfterANewPlayerWasMadeLeavesTheSettingsNamingIt)
{
    const fs::path settings_file =
        folder.path() / "home" / "Vantorisk" / "Gloam" / "Vantorisk" / "config" / "config_user.cfg.xml";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(out); // not the round before's lines
        start("first");
        ASSERT_TRUE(wait_for_line("made")) << testsupport::read_file(out);
        ::kill(pid, SIGKILL);
        testsupport::wait_child(pid);
        pid = -1;
        const std::string settings = testsupport::read_file(settings_file);
        EXPECT_NE(settings.find("last_logged=\"Kill first\""), std::string::npos) << settings;
    }
}

// A termination request (a logout, `kill`) ends the player as it ends the game: a quit without a
// question, and an exit code of 0.
TEST_F(KillPlayTest, ATerminationRequestEndsIt)
{
    start("play");
    ASSERT_TRUE(wait_for_line("level")) << testsupport::read_file(out);
    ::kill(pid, SIGTERM);
    bool gone = false;
    for (int waited = 0; waited < 60000 && !gone; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gone = testsupport::child_ended(pid, ended);
    }
    ASSERT_TRUE(gone) << "the player did not end on the request";
    pid = -1;
    EXPECT_TRUE(ended.exited && ended.exit_code == 0) << ended.exit_code << " " << ended.signal;
}

// In a save folder it cannot write, the player's first save fails: the game tells the player that
// the progress could not be saved and plays on with the players in memory, and so does the scripted
// player (it does not end on the failure). The folder is read-only for the player's process; root,
// whom permission bits do not stop, runs it without that privilege.
TEST_F(KillPlayTest, AnUnwritableSaveFolderIsToldAndThePlayGoesOn)
{
    const fs::path saves = folder.path() / "home" / "Vantorisk" / "Gloam";
    fs::create_directories(saves);
    fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> through;
    if (::geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "root writes in a read-only folder, and setpriv is not there to stop it";
        through = {"/usr/bin/setpriv", "--bounding-set=-dac_override"};
    }
    start("play", through);
    ASSERT_TRUE(wait_for_line("level")) << testsupport::read_file(out) << testsupport::read_file(told);
    EXPECT_FALSE(testsupport::child_ended(pid, ended)) << ended.exit_code << " " << ended.signal;
    EXPECT_NE(testsupport::read_file(out).find("start completed=0 saved_game=0\n"), std::string::npos)
        << testsupport::read_file(out);
    EXPECT_NE(testsupport::read_file(told).find("The players' progress could not be saved"), std::string::npos)
        << testsupport::read_file(told);
    EXPECT_TRUE(fs::is_empty(saves));
}

} // namespace
