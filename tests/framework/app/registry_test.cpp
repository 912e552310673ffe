/*
 * Checks WrenAppBase's settings store, which the tests reach through the Registry* calls and which
 * keeps each key's values in a settings file under the fixture's private folder. Tests write
 * fields with WriteSettingsToRegistry, then read them back raw with RegistryRead or into fields
 * with ReadSettingsFromRegistry. They also cover mistyped and absent values, backslash names as
 * sub-key sections, having no key, a key replaced from the string table, and a blocked folder.
 * Further tests cover the string table, URL opening through a script that logs each address, and
 * reads that survive any state of the file's checksum.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "base/file_checksum.h"
#include "base/settings_file.h"
#include "framework/app/app_base.h"
#include "platform/settings_store.h"
#include "support/checksum_states.h"
#include "platform/url.h"

namespace {

using namespace Wren;

// Reads one value into a 4-byte buffer, requires it to be a 4-byte REG_DWORD, and assembles it
// little-endian. For example, bytes 0C FE FF FF give 0xFFFFFE0C. The top byte is widened to uint32
// before the 24-bit shift, because a promoted int byte of 0x80 or more would shift into the sign
// bit.
std::uint32_t StoredDword(WrenAppBase& app, const std::string& name)
{
    // size goes in as the buffer's capacity and comes back as the stored length, as the
    // small-buffer read further down shows.
    std::uint32_t type = 0, size = 4;
    std::uint8_t bytes[4] = {};
    EXPECT_TRUE(app.RegistryRead(name, type, bytes, size)) << name;
    EXPECT_EQ(type, REG_DWORD) << name;
    EXPECT_EQ(size, 4u) << name;
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

class RegistryTest : public ::testing::Test {
protected:
    // Files are located through folders.dir(), which each test starts with anew.
    apptest::PrivateFolders folders;
};

// Volumes are stored as whole percents: 0.857 gives 85, with the .7 dropped rather than rounded,
// and reads back as 0.85. Muted is mMuteCount minus mAutoMuteCount (2 - 1 = 1). ScreenMode 1
// stands for not windowed, and PreferredX -500 is stored as its two's complement 0xFFFFFE0C.
TEST_F(RegistryTest, SettingsAreWrittenAsNumbersAndReadBackIntoTheFields)
{
    {
        WrenAppBase app;
        app.mRegistryKey = "TestCo\\TestApp\\"; // one trailing separator is dropped
        app.mMusicVolume = 0.857;
        app.mSfxVolume = 0.3;
        app.mMuteCount = 2;
        app.mAutoMuteCount = 1; // one mute of the user's own
        app.mWindowed = false;
        app.mPreferredX = -500;
        app.mPreferredY = 3000;
        app.mCustomCursors = true;
        app.mWaitForVSync = true;
        app.WriteSettingsToRegistry();

        // Expected raw DWORD for each value name after the write.
        const struct {
            const char* name;
            std::uint32_t value;
        } stored[] = {{"MusicVolume", 85},  {"SfxVolume", 30},          {"Muted", 1},
                      {"ScreenMode", 1},    {"PreferredX", 0xFFFFFE0C}, {"PreferredY", 3000},
                      {"CustomCursors", 1}, {"InProgress", 0},          {"WaitForVSync", 1}};
        for (const auto& s : stored)
            EXPECT_EQ(StoredDword(app, s.name), s.value) << s.name;
    }
    EXPECT_TRUE(std::filesystem::exists(folders.dir().file("TestCo/TestApp/settings.txt")));

    // The key without the trailing separator reaches the same settings.txt as the one written
    // above.
    WrenAppBase app;
    app.mRegistryKey = "TestCo\\TestApp";
    app.ReadSettingsFromRegistry();
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.3);
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_EQ(app.mPreferredX, -500);
    EXPECT_EQ(app.mPreferredY, 3000);
    EXPECT_TRUE(app.mCustomCursors);
    EXPECT_TRUE(app.mWaitForVSync);
    EXPECT_TRUE(app.mLastRunClean); // "InProgress" was 0
    // While running, "InProgress" is 1: the next run sees an unclean end.
    EXPECT_EQ(StoredDword(app, "InProgress"), 1u);
    // A fresh reader finds the InProgress of 1 that the first reader left, as if that run had
    // crashed.
    WrenAppBase next;
    next.mRegistryKey = "TestCo\\TestApp";
    next.ReadSettingsFromRegistry();
    EXPECT_FALSE(next.mLastRunClean);
}

// A volume written as the string "85" is still read as 0.85. ScreenMode stored as REG_BINARY
// leaves mWindowed at true, and the absent PreferredX stays -1.
TEST_F(RegistryTest, MissingOrMistypedValuesLeaveTheDefaults)
{
    WrenAppBase app;
    app.mRegistryKey = "TestCo\\Mistyped";
    ASSERT_TRUE(app.RegistryWriteString("MusicVolume", "85"));
    ASSERT_TRUE(app.RegistryWrite("ScreenMode", REG_BINARY, "\x01\0\0\0", 4));
    const std::uint8_t zero[4] = {};
    ASSERT_TRUE(app.RegistryWrite("PreferredY", REG_DWORD, zero, 4));
    app.ReadSettingsFromRegistry();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_TRUE(app.mWindowed);
    EXPECT_EQ(app.mPreferredX, -1);
    EXPECT_EQ(app.mPreferredY, 0);
    // flag starts true so the zero DWORD can be seen clearing it. The failing reads return false.
    bool flag = true;
    EXPECT_FALSE(app.RegistryReadBool("ScreenMode", flag)); // not a DWORD
    EXPECT_TRUE(app.RegistryReadBool("PreferredY", flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(app.RegistryReadBool("Absent", flag));
}

// A name is split at its last backslash: "config\\audio\\Level" is section "config\\audio", name
// "Level", and a name without one lands in section "". The same final name in two sections gives
// two separate values.
TEST_F(RegistryTest, ValueNamesWithBackslashesNameValuesOfSubKeys)
{
    WrenAppBase app;
    app.mRegistryKey = "TestCo\\Sub";
    ASSERT_TRUE(app.RegistryWriteString("Test3D\\RuntimeError", "lost"));
    ASSERT_TRUE(app.RegistryWriteString("config\\audio\\Level", "7"));
    ASSERT_TRUE(app.RegistryWriteString("RuntimeError", "top"));

    // The file is opened and loaded apart from the app, so the checks see what was written to
    // disk.
    platform::settings::Store store(platform::settings::file_for_key("TestCo\\Sub"));
    ASSERT_EQ(ravel::load_settings_store(store).outcome, ravel::GuardedLoad::Outcome::loaded);
    EXPECT_EQ(store.get("Test3D", "RuntimeError"), (platform::settings::Value{REG_SZ, "lost"}));
    EXPECT_EQ(store.get("config\\audio", "Level"), (platform::settings::Value{REG_SZ, "7"}));
    EXPECT_EQ(store.get("", "RuntimeError"), (platform::settings::Value{REG_SZ, "top"}));

    // Reading into a buffer that is too small fails; a large enough one gets the bytes.
    char buffer[8] = {};
    // A capacity of 2 cannot hold the 4 bytes of "lost", so the read fails. The full buffer then
    // reports size 4.
    std::uint32_t type = 0, size = 2;
    EXPECT_FALSE(app.RegistryRead("Test3D\\RuntimeError", type, buffer, size));
    size = sizeof buffer;
    ASSERT_TRUE(app.RegistryRead("Test3D\\RuntimeError", type, buffer, size));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(buffer, size), "lost");

    // Erasing the sectioned value leaves the top-level "RuntimeError" readable.
    app.RegistryErase(L"Test3D\\RuntimeError");
    size = sizeof buffer;
    EXPECT_FALSE(app.RegistryRead("Test3D\\RuntimeError", type, buffer, size));
    size = sizeof buffer;
    EXPECT_TRUE(app.RegistryRead("RuntimeError", type, buffer, size));
}

// With no key, reading still marks the settings as read and leaves the fields alone. Writes and
// reads fail, and the private folder stays empty.
TEST_F(RegistryTest, WithoutAKeyNothingIsReadOrWritten)
{
    WrenAppBase app;
    app.mMusicVolume = 0.5;
    app.ReadSettingsFromRegistry();
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_EQ(app.mMusicVolume, 0.5);
    EXPECT_FALSE(app.RegistryWriteString("A", "b"));
    std::uint32_t type = 0, size = 4;
    char data[4];
    EXPECT_FALSE(app.RegistryRead("A", type, data, size));
    EXPECT_TRUE(std::filesystem::is_empty(folders.dir().path()));
}

// A "RegistryKey" string set before the read replaces mRegistryKey during
// ReadSettingsFromRegistry, so the file is written under the new key.
TEST_F(RegistryTest, TheStringTableCanReplaceTheKey)
{
    WrenAppBase app;
    app.mRegistryKey = "TestCo\\Old";
    app.SetString("RegistryKey", L"TestCo\\New");
    app.ReadSettingsFromRegistry();
    EXPECT_EQ(app.mRegistryKey, "TestCo\\New");
    EXPECT_TRUE(std::filesystem::exists(folders.dir().file("TestCo/New/settings.txt"))); // "InProgress"
}

// A plain file named "Blocked" stands where the key's folder would be created, so both string and
// DWORD writes return false.
TEST_F(RegistryTest, AWriteThatCannotReachTheFileReportsFailure)
{
    std::ofstream(folders.dir().file("Blocked")) << "a file where the key's folder would go";
    WrenAppBase app;
    app.mRegistryKey = "Blocked\\App";
    EXPECT_FALSE(app.RegistryWriteString("A", "b"));
    const std::uint8_t one[4] = {1, 0, 0, 0};
    EXPECT_FALSE(app.RegistryWrite("A", REG_DWORD, one, 4));
}

// Known names return built-in text and unknown ones the given fallback. SetString overrides either
// kind, and a missing file gives an empty product version.
TEST(StringTableTest, BuiltInTextsAndReplacements)
{
    WrenAppBase app;
    EXPECT_EQ(app.GetStringOr("DIALOG_BUTTON_OK", L"x"), L"OK");
    EXPECT_EQ(app.GetStringOr("NEW_VERSION_BODY", L"x"),
              L"There is an update available for this product.  Would you like to visit the web site to download "
              L"it?");
    EXPECT_EQ(app.GetStringOr("FATAL_ERROR", L"FATAL ERROR"), L"FATAL ERROR");
    app.SetString("FATAL_ERROR", L"Ошибка");
    app.SetString("DIALOG_BUTTON_OK", L"Да");
    EXPECT_EQ(app.GetStringOr("FATAL_ERROR", L"FATAL ERROR"), L"Ошибка");
    EXPECT_EQ(app.GetStringOr("DIALOG_BUTTON_OK", L"x"), L"Да");
    EXPECT_EQ(app.GetProductVersion("/no/such/file"), "");
}

class UrlOpenTest : public ::testing::Test {
protected:
    // The script appends its first argument as one line to opened.txt. It is made executable by
    // its owner and set as the opener, which TearDown clears again.
    void SetUp() override
    {
        const std::string script = dir.file("opener.sh");
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << dir.file("opened.txt") << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        platform::url::set_opener(script);
    }
    void TearDown() override { platform::url::set_opener(""); }
    // Polls up to 200 times, 10 ms apart, until the file holds at least `lines` newlines, then
    // returns the last text read even if it is short.
    std::string Opened(std::size_t lines)
    {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(dir.file("opened.txt"));
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }
    testsupport::TempDir dir;
};

TEST_F(UrlOpenTest, APendingAddressIsHandedOverOnce)
{
    WrenAppBase app;
    // While "a" is pending, a second OpenUrl of it still returns true but does not open it again.
    // The multiset then holds exactly one "a" and one "b".
    EXPECT_TRUE(app.OpenUrl("https://example.test/a", false));
    EXPECT_TRUE(app.mUrlPending);
    EXPECT_TRUE(app.OpenUrl("https://example.test/a", false));
    EXPECT_TRUE(app.OpenUrl("https://example.test/b", false));
    // The wait gives a second "a" time to be written, so the multiset would catch it even though
    // Opened stops at two lines.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The two openers run at the same time: either may write first.
    std::istringstream lines(Opened(2));
    std::multiset<std::string> opened;
    for (std::string line; std::getline(lines, line);)
        opened.insert(line);
    EXPECT_EQ(opened, (std::multiset<std::string>{"https://example.test/a", "https://example.test/b"}));
}

TEST_F(UrlOpenTest, OtherAddressesFailAndSuccessMayEndTheRun)
{
    WrenAppBase app;
    // A file: address and a bare name are refused without becoming pending.
    EXPECT_FALSE(app.OpenUrl("file:///etc/passwd", false));
    EXPECT_FALSE(app.mUrlPending);
    EXPECT_FALSE(app.OpenUrl("website.url", false));

    // With true as the second argument, reporting success for the pending address clears it and
    // sets mShutdown.
    ASSERT_TRUE(app.OpenUrl("http://example.test/", true));
    app.UrlOpenSucceeded(app.mPendingUrl);
    EXPECT_FALSE(app.mUrlPending);
    EXPECT_TRUE(app.mShutdown);
}

// Whatever lies in the place of the settings file's checksum, the whole file is read as it is: the
// values come back, nothing is found to tell, only what lay in the checksum's place is kept aside,
// and the next write works and leaves a checksum that checks.
TEST_F(RegistryTest, AChecksumThatHoldsNoChecksumNeverCostsTheSettings)
{
    // Each state starts from no file: the key's folder is removed, then a write of 0.42 stores 42.
    // put_checksum_in_state returns what it put out of the checksum's place.
    for (const testsupport::ChecksumStateCase& state : testsupport::checksum_states) {
        SCOPED_TRACE(state.name);
        const std::string path = platform::settings::file_for_key("TestCo\\Sums");
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        {
            WrenAppBase app;
            app.mRegistryKey = "TestCo\\Sums";
            app.mMusicVolume = 0.42;
            app.WriteSettingsToRegistry();
        }
        const std::string good = testsupport::read_file(path);
        ASSERT_FALSE(good.empty());
        const std::string kept = testsupport::put_checksum_in_state(path, state.state);

        WrenAppBase app;
        app.mRegistryKey = "TestCo\\Sums";
        // Both the settings file and its .bak must equal the good text, and no .damaged copy may
        // appear. .sum.damaged holds the displaced text only for states that set it aside.
        EXPECT_EQ(StoredDword(app, "MusicVolume"), 42u);
        EXPECT_FALSE(app.SettingsFileLoad().found_damage());
        EXPECT_EQ(testsupport::read_file(path), good);
        EXPECT_EQ(testsupport::read_file(path + ".bak"), good);
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
        EXPECT_EQ(testsupport::describe_place(path + ".sum.damaged"),
                  testsupport::checksum_state_sets_aside(state.state) ? kept : "(absent)");
        // A later write must leave a checksum that matches again.
        EXPECT_TRUE(app.RegistryWriteString("After", "x"));
        EXPECT_EQ(ravel::check_file_checksum(path), ravel::ChecksumCheck::matches);
    }
}

} // namespace
