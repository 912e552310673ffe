// Saves handed to the worker: the file holds the newest content once they are finished, a save
// that could not be written (or threw) is counted once, saves of two files wait side by side, and
// the end of the saver finishes what waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/background_save.h"
#include "base/file_checksum.h"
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
    EXPECT_EQ(ravel::check_file_checksum(file), ravel::ChecksumCheck::matches);
    ravel::BackgroundSave::Finished finished = saves.take_finished();
    EXPECT_EQ(finished.failures, 0);
    EXPECT_EQ(finished.last_saved, true);

    // A file where the folder should be: the save cannot be written and the old file stays.
    testsupport::write_file(dir.file("blocked"), "a file");
    saves.write(dir.file("blocked/level2"), "lost");
    saves.write(file, "state 50");
    saves.finish();
    EXPECT_EQ(testsupport::read_file(file), "state 50");
    finished = saves.take_finished();
    EXPECT_EQ(finished.failures, 1) << "the save of the other file was tried and failed";
    EXPECT_EQ(finished.last_saved, true);
    saves.write(dir.file("blocked/level2"), "lost");
    saves.finish();
    finished = saves.take_finished();
    EXPECT_EQ(finished.failures, 1);
    EXPECT_EQ(finished.last_saved, false);
    finished = saves.take_finished();
    EXPECT_EQ(finished.failures, 0);
    EXPECT_FALSE(finished.last_saved.has_value());
}

// While the worker writes, the saves handed over wait one per file: a newer save of a file replaces
// its waiting content, a save of another file never does. An exception thrown while saving is a
// failed save, and the worker goes on.
TEST(BackgroundSave, SavesOfTwoFilesWaitSideBySideAndAnExceptionIsAFailedSave)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> gate_open{false};
    std::vector<std::string> written; // by the worker only, read after finish()
    ravel::BackgroundSave saves([&](const std::string& path, const std::string& bytes) {
        entered = true;
        while (!gate_open)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (bytes == "throw")
            throw std::runtime_error("no memory for the save");
        written.push_back(path + "=" + bytes);
        return true;
    });
    saves.write("first", "1");
    for (int i = 0; i < 30000 && !entered; ++i) // the worker holds "first"
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(entered);
    saves.write("level2", "old");
    saves.write("level3", "throw");
    saves.write("level2", "new");
    gate_open = true;
    saves.finish();
    EXPECT_EQ(written, (std::vector<std::string>{"first=1", "level2=new"}));
    const ravel::BackgroundSave::Finished finished = saves.take_finished();
    EXPECT_EQ(finished.failures, 1);
    EXPECT_EQ(finished.last_saved, false);

    saves.write("level3", "works");
    saves.finish();
    EXPECT_EQ(written.back(), "level3=works");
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
