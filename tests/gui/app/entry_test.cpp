// The program's entry, run as a child process in a folder of its own under SDL's dummy drivers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/debug/crash_handler.h"
#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/crash_reporting.h"
#include "support/file_locks.h"
#include "support/file_stamps.h"
#include "support/files.h"
#include "support/game_data.h"
#include "support/read_only_mount.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/two_starts.h"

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
    // The running game's lock, where it takes it: beside its saves.
    platform::instance_lock::Lock* running = nullptr;
    ASSERT_EQ(
        platform::instance_lock::acquire(platform::instance_lock::folder_place(user.string(), "GloamMutex"), running),
        platform::instance_lock::Result::acquired);
    const auto before = entry_tree_of(folder.path() / "home");
    const auto config_before = entry_tree_of(folder.path() / "config");

    const std::string errors = folder.file("errors.txt");
    const int exit_code = run_game_in(folder, errors);
    platform::instance_lock::release(running);

    EXPECT_EQ(exit_code, 0);
    EXPECT_NE(testsupport::read_file(errors).find("Gloam is already running."), std::string::npos)
        << testsupport::read_file(errors);
    EXPECT_EQ(entry_tree_of(folder.path() / "home"), before);
    EXPECT_EQ(entry_tree_of(folder.path() / "config"), config_before);
}

// A data folder of the test's own for the game, `game_folder`: the built data linked in, so that what
// a run writes there stays in the test's folder.
std::filesystem::path linked_game_folder(const std::filesystem::path& game_folder, const std::filesystem::path& data)
{
    namespace fs = std::filesystem;
    fs::create_directories(game_folder);
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "profile.log")
            fs::create_directory_symlink(entry.path(), game_folder / entry.path().filename());
    return game_folder;
}

// The game's surroundings in the test's folder under SDL's dummy drivers, with the runtime folder
// `run` there (made here).
std::vector<std::string> game_env(const testsupport::TempDir& folder, const std::string& run)
{
    std::filesystem::create_directories(folder.path() / run);
    return {"SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "ASAN_OPTIONS=detect_leaks=0",
            "XDG_DATA_HOME=" + folder.str() + "/home",
            "XDG_CONFIG_HOME=" + folder.str() + "/config",
            "XDG_RUNTIME_DIR=" + folder.file(run)};
}

struct RunningGame {
    bool ended = false; // it ended first
    bool shown = false; // its main loop shows the first screen
};

// Waits until the log in the game's folder `user` says that its main loop shows the first screen:
// at most about two minutes on a loaded machine under the sanitizers.
RunningGame wait_until_shown(int pid, const std::filesystem::path& user)
{
    RunningGame game;
    testsupport::ChildResult result;
    for (int waited = 0; waited < 120000 && !game.ended && !game.shown; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        game.ended = testsupport::child_ended(pid, result);
        game.shown =
            testsupport::read_file(user / "gloam.log").find("[WrenWrapper.ScreenSystem] Shown: ") != std::string::npos;
    }
    return game;
}

// The game run on its built data, in a folder of the test's own (skipped when the data is not built).
class EntryOnGameData : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(data / "play.url"))
            GTEST_SKIP() << "the game's data is not built (target game_data): " << data;
        game_folder = linked_game_folder(folder.path() / "game", data);
    }

    const std::filesystem::path data = testsupport::gamedata::data_folder();
    testsupport::TempDir folder;
    std::filesystem::path game_folder;
    // The game's own folder in the user's data folder: its log, its lock and its saves.
    const std::filesystem::path user = folder.path() / "home" / "Vantorisk" / "Gloam";
    const std::string game = testsupport::binary_dir() + "/bin/gloam";
};

// A whole run on the game's data, ended as a logout ends it: the profile report is written beside
// the log in the player's data folder, never into the data folder, which an installed game cannot
// write. The temporary files of saves that a kill cut short are gone from the save folder and from
// beside the settings file.
TEST_F(EntryOnGameData, TheProfileReportGoesBesideTheLogNotIntoTheDataFolder)
{
    namespace fs = std::filesystem;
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
    const int pid = testsupport::start_child(game, {}, game_env(folder, "run"), game_folder.string());
    ASSERT_GT(pid, 0);
    const RunningGame game = wait_until_shown(pid, user);
    ASSERT_FALSE(game.ended) << "the game ended before it ran";
    EXPECT_TRUE(game.shown) << "the game showed no screen";
    // Then the system asks it to end.
    ::kill(pid, SIGTERM);
    const testsupport::ChildResult result = testsupport::wait_child(pid);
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

// The log, the previous log and the profile report hold the user's paths: each is its owner's alone
// after a run, also where an earlier version (or the user) left them readable by everyone.
TEST_F(EntryOnGameData, LogFilesLeftReadableByEveryoneAreTheOwnersAloneAfterARun)
{
    namespace fs = std::filesystem;
    fs::create_directories(user);
    for (const char* name : {"gloam.log", "gloam.prev.log", "profile.log"}) {
        testsupport::write_file(user / name, std::string("an earlier run's ") + name + "\n");
        fs::permissions(user / name, fs::perms(0644));
    }
    const int pid = testsupport::start_child(game, {}, game_env(folder, "run"), game_folder.string());
    ASSERT_GT(pid, 0);
    const RunningGame game = wait_until_shown(pid, user);
    ASSERT_FALSE(game.ended) << "the game ended before it ran";
    ::kill(pid, SIGTERM);
    const testsupport::ChildResult result = testsupport::wait_child(pid);
    EXPECT_TRUE(result.exited && result.exit_code == 0) << result.exit_code << " " << result.signal;
    EXPECT_EQ(testsupport::read_file(user / "gloam.prev.log"), "an earlier run's gloam.log\n");
    EXPECT_NE(testsupport::read_file(user / "profile.log"), "an earlier run's profile.log\n");
    for (const char* name : {"gloam.log", "gloam.prev.log", "profile.log"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::status(user / name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Two starts on one data folder run one game, whatever locks each could take: starts with runtime
// folders of their own (two log-ins of one account, a home folder shared between machines) meet
// beside the saves, and starts of one session meet at the session's lock even when one of them
// could take no lock beside the saves (a folder stood in the lock file's place). The second shows
// its box and ends; the first runs on alone, with the log the second would have rotated away at its
// first entry. A first start that took no lock beside the saves has told the player so.
TEST_F(EntryOnGameData, TwoStartsOnOneDataFolderRunOneGame)
{
    namespace fs = std::filesystem;
    for (const testsupport::TwoStartsCase& c : testsupport::two_starts_cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir home; // the user's folders of this row
        const fs::path row_user = home.path() / "home" / "Vantorisk" / "Gloam";
        const std::string saves_lock = platform::instance_lock::folder_place(row_user.string(), "GloamMutex").lock_file;
        fs::create_directories(fs::path(saves_lock).parent_path());
        if (c.first_refused && c.by_link)
            fs::create_symlink(home.path() / "nowhere", saves_lock);
        else if (c.first_refused)
            fs::create_directories(saves_lock);
        const std::string first_told = home.file("first.txt");
        const int first = testsupport::start_child("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", game, first_told},
                                                   game_env(home, c.first_run), game_folder.string());
        ASSERT_GT(first, 0);
        const RunningGame running = wait_until_shown(first, row_user);
        ASSERT_FALSE(running.ended) << "the first start ended";
        ASSERT_TRUE(running.shown) << "the first start showed no screen";
        EXPECT_EQ(testsupport::read_file(first_told)
                          .find("---- Gloam ----\nThe save folder could not be locked: your "
                                "saves are not guarded against a copy of the game started "
                                "elsewhere") != std::string::npos,
                  c.first_refused)
            << testsupport::read_file(first_told);
        if (c.first_refused || c.removed_while_running)
            fs::remove(saves_lock);
        if (c.second_refused) {
            fs::remove(saves_lock);
            fs::create_directories(saves_lock);
        }
        // The running game tries the lock again each second: the second start comes once it holds it.
        if (c.taken_again()) {
            for (int waited = 0; waited < 60000 && testsupport::flock_holders(saves_lock) != std::vector<int>{first};
                 waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_EQ(testsupport::flock_holders(saves_lock), std::vector<int>{first})
                << "the running game did not take the lock beside the saves again";
        }
        // The running game's log, held by a second name: a rotation leaves it behind.
        fs::create_hard_link(row_user / "gloam.log", home.path() / "first.log");

        const std::string errors = home.file("second.txt");
        const int second = testsupport::start_child("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", game, errors},
                                                    game_env(home, c.second_run), game_folder.string());
        ASSERT_GT(second, 0);
        testsupport::ChildResult ended;
        bool second_ended = false, log_kept = true;
        for (int waited = 0; waited < 120000 && !second_ended && log_kept; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            second_ended = testsupport::child_ended(second, ended);
            log_kept = fs::equivalent(row_user / "gloam.log", home.path() / "first.log");
        }
        if (!second_ended) {
            ::kill(second, SIGKILL);
            testsupport::wait_child(second);
        }
        EXPECT_TRUE(log_kept) << "the second start rotated the running game's log";
        EXPECT_TRUE(second_ended) << "the second start runs a game of its own";
        EXPECT_TRUE(ended.exited && ended.exit_code == 0) << ended.exit_code << " " << ended.signal;
        const std::string told = testsupport::read_file(errors);
        EXPECT_NE(told.find("---- Gloam ----\nGloam is already running."), std::string::npos) << told;
        EXPECT_FALSE(fs::exists(row_user / "gloam.prev.log"));
        // The first holds its session's lock, and the one beside the saves where it could take it.
        EXPECT_EQ(testsupport::flock_holders(
                      platform::instance_lock::folder_place(home.file(c.first_run), "GloamMutex").lock_file),
                  std::vector<int>{first});
        if ((!c.first_refused || c.taken_again()) && !c.second_refused)
            EXPECT_EQ(testsupport::flock_holders(saves_lock), std::vector<int>{first});

        ::kill(first, SIGTERM);
        const testsupport::ChildResult result = testsupport::wait_child(first);
        EXPECT_TRUE(result.exited && result.exit_code == 0) << result.exit_code << " " << result.signal;
    }
}

// Whether a crash's reporting program of the program `game` still runs.
bool entry_reporting_program_runs(const std::string& game)
{
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string line = testsupport::read_file(entry.path() / "cmdline");
        if (line.rfind(game + '\0', 0) == 0 && line.find(std::string("\0") + Wren::CrashHandler::reportOption + '\0') !=
                                                  std::string::npos)
            return true;
    }
    return false;
}

// The game installed in a folder of the test's own, as a package installs it: the program in bin/
// (a hard link of the built one) with its configuration beside it, and the data folder it is
// started in. A start and a quit, a crash and its reporting program, and a start whose player's
// data folder is read-only leave every file and folder of bin/ and of the data folder as they were:
// the logs, the profile report and the crash's files go to the player's folders (the state folder
// when the data folder is read-only), and a log file is readable by its owner only.
TEST_F(EntryOnGameData, NoRunWritesIntoTheInstallation)
{
    namespace fs = std::filesystem;
    const fs::path install = folder.path() / "install";
    const fs::path bin = install / "bin";
    fs::create_directories(bin);
    const std::string installed_game = (bin / "gloam").string();
    std::error_code linked;
    fs::create_hard_link(game, installed_game, linked);
    if (linked)
        fs::copy_file(game, installed_game);
    fs::create_directory_symlink("../data/config", bin / "config");
    const fs::path installed_data = linked_game_folder(install / "data", data);
    const fs::path state = folder.path() / "state" / "gloam";
    // A file there, readable and writable by its owner only.
    const auto owners_alone = [](const fs::path& file) {
        return fs::exists(file) &&
               (fs::status(file).permissions() & fs::perms::all) == (fs::perms::owner_read | fs::perms::owner_write);
    };

    enum class Run { quit, crash, read_only };
    const struct {
        const char* what;
        Run run;
        fs::path log; // where the game's log is then
    } rows[] = {
        {"a start and a quit", Run::quit, user / "gloam.log"},
        {"a crash and its reporting program", Run::crash, user / "gloam.log"},
        // Last: a system that cannot mount skips it.
        {"a start with the player's data folder read-only", Run::read_only, state / "gloam.log"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each run on fresh player's folders.
        fs::remove_all(folder.path() / "home");
        fs::remove_all(state);
        fs::create_directories(user);
        std::optional<testsupport::ReadOnlyMount> read_only;
        if (row.run == Run::read_only) {
            read_only.emplace((folder.path() / "home").string());
            if (!read_only->available())
                GTEST_SKIP() << read_only->skip_reason();
        }
        const testsupport::FileStamps before = testsupport::file_stamps_under(install);
        std::vector<std::string> env = game_env(folder, "run");
        env.push_back("XDG_STATE_HOME=" + folder.file("state"));
        // The sanitizer keeps its hands off the crash signals, as in a normal build.
        if (row.run == Run::crash)
            for (std::string& setting : env)
                if (setting.rfind("ASAN_OPTIONS=", 0) == 0)
                    setting += ":handle_segv=0:handle_abort=0:allow_user_segv_handler=1";
        // Its boxes go to the error output, into a file of the test's.
        const int pid = testsupport::start_child(
            "/bin/sh", {"-c", "exec \"$0\" $1 2>\"$2\"", installed_game, row.run == Run::crash ? "-crash" : "",
                        folder.file("errors.txt")},
            env, installed_data.string());
        ASSERT_GT(pid, 0);
        if (row.run == Run::crash) {
            const testsupport::ChildResult crashed = testsupport::wait_child(pid);
            EXPECT_FALSE(crashed.exited) << "the game did not crash: " << crashed.exit_code;
            EXPECT_TRUE(testsupport::wait_for([&] { return !entry_reporting_program_runs(installed_game); },
                                              std::chrono::seconds(120)))
                << "the reporting program did not end";
            EXPECT_TRUE(fs::exists(user / "crash.txt"));
            // The crashed game's log is kept (not set aside by its reporting program), and the
            // reporting program's entries (its reading of the crash's state) follow its own.
            const std::string log = testsupport::read_file(row.log);
            EXPECT_NE(log.find("crash.state' file opened", log.find("CallStack:")), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(user / "gloam.prev.log"));
        } else {
            const RunningGame game = wait_until_shown(pid, row.log.parent_path());
            ASSERT_FALSE(game.ended) << "the game ended before it ran";
            EXPECT_TRUE(game.shown) << "the game showed no screen";
            ::kill(pid, SIGTERM);
            const testsupport::ChildResult result = testsupport::wait_child(pid);
            EXPECT_TRUE(result.exited && result.exit_code == 0) << result.exit_code << " " << result.signal;
            // The profile report lies beside the log, wherever that went.
            EXPECT_TRUE(owners_alone(row.log.parent_path() / "profile.log"));
        }
        read_only.reset();
        EXPECT_EQ(testsupport::changed_paths(before, testsupport::file_stamps_under(install)),
                  std::vector<std::string>{});
        EXPECT_TRUE(owners_alone(row.log)) << row.log;
    }
}

} // namespace
