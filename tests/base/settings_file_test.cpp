// The user's settings file read and saved as every saved file: its values come back as written,
// with its checksum and last good copy, and a file that cannot be a settings file gives way.
#include "base/settings_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/file_checksum.h"
#include "support/files.h"
#include "support/little_endian.h"
#include "support/temp_dir.h"

namespace {

using platform::settings::Store;
using platform::settings::Value;

TEST(SettingsFile, EveryKindOfValueComesBackAsWritten)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a/b/settings.txt");
    const struct {
        const char* section;
        const char* name;
        Value value;
    } cases[] = {
        {"", "MusicVolume", {4, testsupport::u32le(85)}},
        {"", "PreferredX", {4, testsupport::u32le(0xFFFFFFFFu)}},
        {"", "Text", {1, "a=b [c] 100% \n\r\t end"}},
        {"", "Russian", {1, "Громкость"}},
        {"", "Empty", {1, ""}},
        {"Test3D", "Blob", {3, std::string("\0\x01\xff=", 4)}},
        {"Test3D", "ShortDword", {4, std::string("\x07\x00", 2)}}, // not 4 bytes: kept raw
        {"a\\b", "we=ird[name]", {7, "x"}},
    };
    {
        Store store(path);
        ravel::GuardedLoad loaded = ravel::load_settings_store(store);
        ASSERT_EQ(loaded.outcome, ravel::GuardedLoad::Outcome::missing); // an empty store
        for (const auto& c : cases)
            store.set(c.section, c.name, c.value);
        ASSERT_TRUE(ravel::save_settings_store(store, loaded));
    }
    Store again(path);
    ASSERT_EQ(ravel::load_settings_store(again).outcome, ravel::GuardedLoad::Outcome::loaded);
    for (const auto& c : cases) {
        const auto got = again.get(c.section, c.name);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.value) << c.name;
    }
    // The file is readable text beside its checksum and copy, and no temporary file stays behind.
    const std::string text = testsupport::read_file(path);
    EXPECT_NE(text.find("MusicVolume=dword:85\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Test3D]\n"), std::string::npos) << text;
    EXPECT_EQ(testsupport::read_file(path + ".bak"), text);
    EXPECT_EQ(ravel::check_file_checksum(path), ravel::ChecksumCheck::matches);
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("a/b")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SettingsFile, AFailedSaveReportsFailureAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    // The folder of the file cannot be made: a plain file stands in its way.
    testsupport::write_file(dir.file("blocker"), "x");
    Store blocked(dir.file("blocker/settings.txt"));
    blocked.set("", "A", Value{4, testsupport::u32le(1)});
    ravel::GuardedLoad nothing_loaded;
    EXPECT_FALSE(ravel::save_settings_store(blocked, nothing_loaded));
    EXPECT_EQ(testsupport::read_file(dir.file("blocker")), "x");
}

// A file far beyond any settings file is not read: it goes aside (its bytes kept under another
// name), the store is empty so the defaults stand, and the next save writes a file of the usual
// size instead of keeping the huge one for ever.
TEST(SettingsFile, AFileFarTooLargeIsMovedAsideAndTheStoreStartsEmpty)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.txt");
    const std::string huge = "[]\nA=dword:1\n" + std::string(Store::max_file_bytes, '#') + "\n";
    testsupport::write_file(path, huge);
    Store store(path);
    ravel::GuardedLoad loaded = ravel::load_settings_store(store);
    EXPECT_TRUE(store.sections().empty());
    EXPECT_EQ(loaded.outcome, ravel::GuardedLoad::Outcome::damaged);
    EXPECT_EQ(loaded.damaged_path, path + ".damaged");
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), huge.size());
    store.set("", "B", Value{4, testsupport::u32le(2)});
    ASSERT_TRUE(ravel::save_settings_store(store, loaded));
    EXPECT_LT(std::filesystem::file_size(path), 100u);
    Store again(path);
    EXPECT_EQ(ravel::load_settings_store(again).outcome, ravel::GuardedLoad::Outcome::loaded);
    EXPECT_EQ(again.get("", "B"), (Value{4, testsupport::u32le(2)}));
}

// Bytes changed on the disc that still parse (a volume of 85 become 95) are found by the checksum,
// and the last good copy takes the file's place.
TEST(SettingsFile, AChangedFileGivesWayToItsCopy)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.txt");
    Store store(path);
    ravel::GuardedLoad loaded = ravel::load_settings_store(store);
    store.set("", "MusicVolume", Value{4, testsupport::u32le(85)});
    ASSERT_TRUE(ravel::save_settings_store(store, loaded));
    const std::string good = testsupport::read_file(path);
    std::string changed = good;
    changed[changed.find("85")] = '9';
    testsupport::write_file(path, changed);

    Store again(path);
    const ravel::GuardedLoad found = ravel::load_settings_store(again);
    EXPECT_EQ(found.outcome, ravel::GuardedLoad::Outcome::restored);
    EXPECT_EQ(again.get("", "MusicVolume"), (Value{4, testsupport::u32le(85)}));
    EXPECT_EQ(testsupport::read_file(path), good);
    EXPECT_EQ(testsupport::read_file(path + ".damaged"), changed);
}

} // namespace
