// The probe ./run.sh asks before it rebuilds the data (tools/game_running.sh): it finds the game's
// own single-instance lock where the game makes it, and tells a held lock from a free one.
#include <gtest/gtest.h>

#include <string>

#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

namespace lock = platform::instance_lock;

// The probe's answer with the folder as the runtime folder: 0 a game runs, 1 none.
int game_running_probe(const testsupport::TempDir& runtime)
{
    const testsupport::ChildResult result = testsupport::run_child(testsupport::source_dir() + "/tools/game_running.sh",
                                                                   {}, {"XDG_RUNTIME_DIR=" + runtime.str()}, 60);
    return result.exited ? result.exit_code : -1;
}

TEST(GameRunningProbe, AnswersWhetherTheGamesLockIsHeld)
{
    testsupport::TempDir runtime;
    EXPECT_EQ(game_running_probe(runtime), 1) << "no lock file";

    lock::set_folder(runtime.str());
    lock::Lock* held = nullptr;
    // The game's lock name: its product name and "Mutex".
    ASSERT_EQ(lock::acquire("GloamMutex", held), lock::Result::acquired);
    EXPECT_EQ(game_running_probe(runtime), 0) << "the lock is held";
    // The probe took nothing away: the holder still holds it against a second start.
    lock::Lock* second = nullptr;
    EXPECT_EQ(lock::acquire("GloamMutex", second), lock::Result::already_running);

    lock::release(held);
    lock::set_folder("");
    EXPECT_EQ(game_running_probe(runtime), 1) << "the lock file is left, but free";
}

} // namespace
