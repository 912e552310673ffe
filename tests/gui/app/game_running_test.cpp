// The probe ./run.sh asks before it rebuilds the data (tools/game_running.sh): it finds the game's
// own single-instance locks where the game takes them (beside its saves, and in the runtime folder of
// its session), and tells a held lock from a free one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

namespace lock = platform::instance_lock;

// The probe's answer with the folder's "data" as the user's data folder and its "run" as the
// runtime folder: 0 a game runs, 1 none.
int game_running_probe(const testsupport::TempDir& folder)
{
    const testsupport::ChildResult result =
        testsupport::run_child(testsupport::source_dir() + "/tools/game_running.sh", {},
                               {"XDG_DATA_HOME=" + folder.file("data"), "XDG_RUNTIME_DIR=" + folder.file("run")}, 60);
    return result.exited ? result.exit_code : -1;
}

TEST(GameRunningProbe, AnswersWhetherTheGamesLockIsHeld)
{
    testsupport::TempDir folder;
    const std::string game_folder = folder.file("data") + "/Vantorisk/Gloam";
    std::filesystem::create_directories(game_folder);
    std::filesystem::create_directories(folder.path() / "run");
    EXPECT_EQ(game_running_probe(folder), 1) << "no lock file";

    const struct {
        const char* where;
        lock::Place place;
    } cases[] = {
        // The game's lock name: its product name and "Mutex".
        {"beside the saves", lock::folder_place(game_folder, "GloamMutex")},
        {"in the runtime folder", lock::folder_place(folder.file("run"), "GloamMutex")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        lock::Lock* held = nullptr;
        ASSERT_EQ(lock::acquire(c.place, held), lock::Result::acquired);
        EXPECT_EQ(game_running_probe(folder), 0) << "the lock is held";
        // The probe took nothing away: the holder still holds it against a second start.
        lock::Lock* second = nullptr;
        EXPECT_EQ(lock::acquire(c.place, second), lock::Result::already_running);
        lock::release(held);
        EXPECT_EQ(game_running_probe(folder), 1) << "the lock file is left, but free";
    }
}

} // namespace
