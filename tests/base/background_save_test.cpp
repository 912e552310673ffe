// Saves handed to the worker: the file holds the newest content once they are finished, a save
// that could not be written is counted once, and the end of the saver finishes what waits.
#include <gtest/gtest.h>

#include <string>

#include "base/background_save.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

TEST(BackgroundSave, FinishedSavesLeaveTheNewestContentAndFailuresAreCountedOnce)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("folder/level2");
    ravel::BackgroundSave saves;
    for (int i = 0; i < 50; ++i)
        saves.write(file, "state " + std::to_string(i));
    saves.finish();
    EXPECT_EQ(testsupport::read_file(file), "state 49");
    EXPECT_EQ(saves.take_failures(), 0);

    // A file where the folder should be: the save cannot be written and the old file stays.
    testsupport::write_file(dir.file("blocked"), "a file");
    saves.write(dir.file("blocked/level2"), "lost");
    saves.write(file, "state 50");
    saves.finish();
    EXPECT_EQ(testsupport::read_file(file), "state 50");
    const int failed = saves.take_failures();
    EXPECT_LE(failed, 1) << "the waiting save was replaced, or written and failed";
    saves.write(dir.file("blocked/level2"), "lost");
    saves.finish();
    EXPECT_EQ(saves.take_failures(), 1);
    EXPECT_EQ(saves.take_failures(), 0);
}

TEST(BackgroundSave, TheEndOfTheSaverWritesWhatWaits)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("level4");
    {
        ravel::BackgroundSave saves;
        saves.write(file, "first");
        saves.write(file, "last");
    }
    EXPECT_EQ(testsupport::read_file(file), "last");
}

} // namespace
