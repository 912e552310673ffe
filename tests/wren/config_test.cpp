// The configuration stores, their files and the configuration values bound to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/full_disk.h"
#include "support/read_only_folder.h"
#include "support/exception_text.h"
#include "support/temp_dir.h"
#include "wren/config_file.h"
#include "wren/config_startup.h"
#include "wren/config_value.h"

namespace {

using testsupport::what_of;

using ravel::wren::ConfigFile;
using ravel::wren::ConfigValueReadOnly;
using ravel::wren::UserConfigValue;
using ravel::wren::UserConfigValueReadOnly;
using testsupport::read_file;
using testsupport::write_file;

const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// The installed application file is only read: a missing key takes its default in the store, and
// the file, missing, partial, damaged or in a folder nobody may write, is left as it was.
TEST(ConfigStartup, TheInstalledFileIsOnlyReadAndTheDefaultsStayInTheStore)
{
    const struct {
        const char* name;
        const char* text; // null: no file
        float dt;
        int lx;
    } cases[] = {
        {"missing", nullptr, 0.032f, 640},
        {"without the key", "<root><screen lx=\"800\"/></root>", 0.032f, 800},
        {"with the key", "<root><app dt=\"0.05\"/></root>", 0.05f, 640},
        {"damaged", "<root><app dt=\"0.05\"/><scr", 0.05f, 640},
    };
    for (const bool read_only : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (read_only ? ", read-only" : ""));
            testsupport::TempDir dir;
            const std::string folder = dir.file("game/config");
            std::filesystem::create_directories(folder);
            const std::string path = folder + "/config.cfg.xml";
            if (c.text != nullptr)
                write_file(path, c.text);
            std::optional<testsupport::ReadOnlyFolder> locked;
            if (read_only)
                locked.emplace(folder);
            ConfigFile store;
            ConfigValueReadOnly<float> dt("app/@dt", 0.032f, store);
            ConfigValueReadOnly<int> lx("screen/@lx", 640, store);
            EXPECT_EQ(dt.value(), 0.0f); // nothing read before start-up
            start_app_config(store, path);
            EXPECT_EQ(dt.value(), c.dt);
            EXPECT_EQ(lx.value(), c.lx);
            EXPECT_FALSE(store.changed()) << "every default is in the store";
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names, c.text != nullptr ? std::vector<std::string>{"config.cfg.xml"} : std::vector<std::string>{});
            if (c.text != nullptr)
                EXPECT_EQ(read_file(path), c.text);
        }
    }
}

TEST(ConfigValues, TheFirstBoundValueOfAKeyWritesItsDefaultAndTheOthersReadIt)
{
    ConfigFile store;
    ConfigValueReadOnly<int> first("screen/@lx", 800, store);
    ConfigValueReadOnly<int> second("screen/@lx", 640, store);
    ConfigValueReadOnly<std::string> name("app/@name", "Gloam", store);
    EXPECT_TRUE(store.changed());
    EXPECT_EQ(first.value(), 800);
    EXPECT_EQ(second.value(), 800);
    EXPECT_EQ(name.value(), "Gloam");
    ASSERT_EQ(store.elements().at("screen").size(), 1u);
    EXPECT_FALSE(store.changed()); // all present now
}

TEST(ConfigValues, AnApplicationValueThatDoesNotConvertRaises)
{
    ConfigFile store;
    store.set_text("app/@dt", "fast");
    ConfigValueReadOnly<float> dt("app/@dt", 0.032f, store);
    EXPECT_EQ(what_of([&] { store.changed(); }), "Cannot convert value to float");
}

TEST(ConfigValues, ABadUserValueIsReplacedByItsDefaultAndTheOthersStillRead)
{
    ConfigFile store;
    store.set_text("screen/@full_screen", "maybe");
    store.set_text("sound/@volume", "loud");
    UserConfigValueReadOnly<bool> full_screen("screen/@full_screen", true, store);
    UserConfigValueReadOnly<int> volume("sound/@volume", 70, store);
    UserConfigValue<bool> music("sound/@music", false, store);
    EXPECT_TRUE(store.changed());
    EXPECT_TRUE(full_screen.value());
    EXPECT_EQ(volume.value(), 70);
    EXPECT_EQ(store.find("screen/@full_screen")->text(), "true");
    EXPECT_EQ(store.find("sound/@volume")->text(), "70");
    // A bool that lives in the store: "false" added, "1" written over it later.
    EXPECT_EQ(store.find("sound/@music")->text(), "false");
    music.set(true);
    EXPECT_EQ(store.find("sound/@music")->text(), "1");
    EXPECT_TRUE(music.get());
    // A read-only value keeps what it read at start-up.
    store.set<int>("sound/@volume", 10);
    EXPECT_EQ(volume.value(), 70);
}

TEST(ConfigFile, KeysConversionsAndSetForms)
{
    ConfigFile store;
    store.set_text("app/@dt", "0.05");
    store.set_text("app/@flag", "maybe");
    store.set_text("app/@n", " 5");
    EXPECT_TRUE(store.exists("app/@dt"));
    EXPECT_EQ(store.find("app@dt"), nullptr); // the character before "@" is dropped: element "ap"
    store.set_text("app@x", "1");
    EXPECT_TRUE(store.exists("ap/@x"));
    EXPECT_EQ(what_of([&] { store.get<bool>("app/@flag", false); }), "Cannot convert value to bool");
    EXPECT_EQ(what_of([&] { store.get<int>("app/@n", 0); }), "Cannot convert value to Int");
    EXPECT_EQ(store.get<int>("app/@missing", 7), 7);

    store.set<bool>("app/@on", true);
    EXPECT_EQ(store.find("app/@on")->text(), "true");
    store.set<bool>("app/@on", true);
    EXPECT_EQ(store.find("app/@on")->text(), "1");
    EXPECT_TRUE(store.get<bool>("app/@on", false));
    store.set<float>("app/@f", 0.032f);
    store.set<int>("app/@i", -3);
    store.set("app/@s", "text");
    EXPECT_EQ(store.find("app/@f")->text(), "0.032");
    EXPECT_EQ(store.find("app/@i")->text(), "-3");
    EXPECT_EQ(store.get<std::string>("app/@s", ""), "text");
}

TEST(ConfigFile, RepeatedElementsCollectTheirAttributesAndSaveAsOneThatReadsTheSame)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("c.xml");
    write_file(path, "<root>\n<app b=\"1\" a=\"2\"/>\n<screen lx=\"800\"/>\n<app a=\"3\"/>\n</root>\n");
    ConfigFile store;
    ASSERT_TRUE(store.load(path));
    EXPECT_EQ(store.get<int>("app/@a", 0), 2); // the first in file order
    // A later attribute of the same name is not written: read back, it would replace the first.
    ASSERT_TRUE(store.save(path));
    EXPECT_EQ(read_file(path), declaration + "<root>\r\n  <app\r\n    a=\"2\"\r\n    b=\"1\"/>\r\n"
                                             "  <screen\r\n    lx=\"800\"/>\r\n</root>\r\n");
    ConfigFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.get<int>("app/@a", 0), 2);
}

TEST(ConfigFile, EveryValueReadsBackTheSame)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("c.xml");
    const std::string tricky = "say \"hi\" <b> & 'bye' &amp; \xD0\x9F\xD1\x80\xD0\xB8";
    ConfigFile store;
    // Both places: the last attribute of an element is read differently from the others.
    store.set("player/@name", tricky);
    store.set("player/@other", tricky);
    store.set("top/@v", "plain");
    // Line feeds and tabs inside a value.
    const std::string broken_lines = "one\ntwo\tthree\n";
    store.set("lines/@first", broken_lines);
    store.set("lines/@last", broken_lines);
    ASSERT_TRUE(store.save(path));
    ConfigFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_FALSE(again.damaged());
    EXPECT_EQ(again.get<std::string>("player/@name", ""), tricky);
    EXPECT_EQ(again.get<std::string>("player/@other", ""), tricky);
    EXPECT_EQ(again.get<std::string>("top/@v", ""), "plain");
    EXPECT_EQ(again.get<std::string>("lines/@first", ""), broken_lines);
    EXPECT_EQ(again.get<std::string>("lines/@last", ""), broken_lines);
}

TEST(ConfigFile, APartlyReadFileIsSetAsideBeforeTheStoreReplacesIt)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("user.cfg.xml");
    const std::string broken = "<root>\n<app a=\"1\"/>\n<screen lx=\"800\" <oops/>\n";
    write_file(path, broken);
    ConfigFile store;
    ASSERT_TRUE(store.load(path));
    EXPECT_TRUE(store.damaged());
    EXPECT_FALSE(store.restored());
    EXPECT_EQ(store.get<int>("app/@a", 0), 1);
    EXPECT_EQ(store.damaged_path(), path + ".damaged");
    ASSERT_TRUE(store.save(path));
    EXPECT_EQ(read_file(path + ".damaged"), broken);
    ConfigFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_FALSE(again.damaged());
    EXPECT_EQ(again.get<int>("app/@a", 0), 1);
}

// A damaged byte costs the line it is in: every later setting is still read, and what cannot be
// read keeps its default. The last good copy, when there is one, comes back whole.
TEST(ConfigFile, ADamagedUserFileKeepsWhatCanBeReadOrItsLastGoodCopy)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("config_user.cfg.xml");
    ConfigFile written;
    written.set_keep_copy(true);
    written.set_text("profiles/@last_logged", "Anna & <Bert>");
    written.set_text("screen/@full_screen", "0");
    written.set_text("screen/@acceleration_3d", "1");
    written.set_text("sound/@volume", "35");
    written.set_text("music/@volume", "80");
    ASSERT_TRUE(written.save(path));
    const std::string good = read_file(path);
    ASSERT_EQ(read_file(path + ".bak"), good);

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> kept; // key, text
    };
    std::string flipped_root = good;
    flipped_root[flipped_root.find("<root>") + 2] = '\x01';
    std::string flipped_volume = good;
    flipped_volume[flipped_volume.find("volume=\"35\"") + 2] = '<';
    const Case cases[] = {
        {"a flipped byte in the root element", flipped_root,
         {{"profiles/@last_logged", "Anna & <Bert>"}, {"screen/@full_screen", "0"}, {"music/@volume", "80"}}},
        {"a flipped byte in one setting", flipped_volume,
         {{"profiles/@last_logged", "Anna & <Bert>"}, {"screen/@full_screen", "0"}, {"music/@volume", "80"}}},
        {"cut short", good.substr(0, good.find("  <sound")),
         {{"profiles/@last_logged", "Anna & <Bert>"}, {"screen/@acceleration_3d", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the copy: what can be read.
        std::filesystem::remove(path + ".bak");
        write_file(path, c.bytes);
        ConfigFile salvaged;
        ASSERT_TRUE(salvaged.load(path));
        EXPECT_TRUE(salvaged.damaged());
        EXPECT_FALSE(salvaged.restored());
        for (const auto& [key, text] : c.kept)
            EXPECT_EQ(salvaged.get<std::string>(key, "(missing)"), text) << key;
        EXPECT_EQ(read_file(salvaged.damaged_path()), c.bytes);
        std::filesystem::remove(salvaged.damaged_path());

        // With the copy: all of it, and the file is whole again.
        write_file(path + ".bak", good);
        write_file(path, c.bytes);
        ConfigFile restored;
        ASSERT_TRUE(restored.load(path));
        EXPECT_TRUE(restored.restored());
        EXPECT_EQ(restored.get<std::string>("sound/@volume", ""), "35");
        EXPECT_EQ(restored.get<std::string>("profiles/@last_logged", ""), "Anna & <Bert>");
        EXPECT_EQ(read_file(path), good);
        std::filesystem::remove(restored.damaged_path());
    }
}

// The reader never delivers a carriage return, so a line salvaged from a damaged file drops its
// carriage returns too: what was salvaged is saved and reads back the same.
TEST(ConfigFile, ASalvagedValueReadsAsTheReaderWouldAndSavesToTheSame)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("c.xml");
    write_file(path, ">\n  <player\n    name=\"An\rna\"\n    mode=\"\r\"/>\n");
    ConfigFile salvaged;
    ASSERT_TRUE(salvaged.load(path));
    ASSERT_TRUE(salvaged.damaged());
    EXPECT_EQ(salvaged.get<std::string>("player/@name", "(missing)"), "Anna");
    EXPECT_EQ(salvaged.get<std::string>("player/@mode", "(missing)"), "");
    ASSERT_TRUE(salvaged.save(path));
    ConfigFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_FALSE(again.damaged());
    EXPECT_EQ(again.get<std::string>("player/@name", "(missing)"), "Anna");
    EXPECT_EQ(again.get<std::string>("player/@mode", "(missing)"), "");
}

// A file far beyond any configuration is not read: it goes aside (its bytes kept) and the
// defaults stand, so it is not read and written again at every start.
TEST(ConfigStartup, AHugeUserFileIsSetAsideAndTheDefaultsStand)
{
    testsupport::TempDir dir;
    const std::string user = dir.file("home/config/config_user.cfg.xml");
    const std::string huge = "<root>\n  <sound\n    volume=\"30\"/>\n" +
                             std::string(ConfigFile::max_file_bytes, ' ') + "</root>\n";
    write_file(user, huge);
    ConfigFile store;
    UserConfigValueReadOnly<int> volume("sound/@volume", 70, store);
    EXPECT_TRUE(start_user_config(store, user, dir.file("game/none.xml")));
    EXPECT_EQ(volume.value(), 70);
    EXPECT_EQ(std::filesystem::file_size(user + ".damaged"), huge.size());
    EXPECT_LT(std::filesystem::file_size(user), 1000u);
}

TEST(ConfigFile, SaveReportsAFileThatCannotBeWritten)
{
    testsupport::TempDir dir;
    write_file(dir.file("blocker"), "a file where a folder should be");
    ConfigFile store;
    store.set_text("app/@a", "1");
    EXPECT_FALSE(store.save(dir.file("blocker/c.xml")));
    EXPECT_FALSE(store.load(dir.file("missing.xml")));
    EXPECT_TRUE(store.elements().empty());
}

// What the file holds follows the loads and the saves that worked, not the changes in memory: a
// save that fails on a full disc leaves it as the file still has it, the same save once the disc has
// room brings it up to the store.
TEST(ConfigFile, WhatTheFileHoldsFollowsTheLoadsAndTheSavesThatWorked)
{
    testsupport::FullDisk disk(testsupport::FullDisk::Kind::faults);
    const std::string path = disk.file("config_user.cfg.xml");
    write_file(path, "<root><profiles last_logged=\"Anna\"/></root>");
    ConfigFile store;
    const auto on_disc = [&](const char* key) {
        const auto* attribute = store.on_disc(key);
        return attribute ? attribute->text() : std::string("<missing>");
    };
    const struct {
        const char* what;
        std::function<bool()> act; // what it answers
        bool answer;
        const char* last_logged;
        const char* volume;
    } steps[] = {
        {"the load", [&] { return store.load(path); }, true, "Anna", "<missing>"},
        {"changes in memory",
         [&] {
             store.set<std::string>("profiles/@last_logged", "Bert");
             store.set<int>("sound/@volume", 40);
             return true;
         },
         true, "Anna", "<missing>"},
        {"a save on a full disc",
         [&] {
             disk.fill();
             const bool saved = store.save(path);
             disk.free();
             return saved;
         },
         false, "Anna", "<missing>"},
        {"the save once the disc has room", [&] { return store.save(path); }, true, "Bert", "40"},
        {"a load of a file changed meanwhile",
         [&] {
             ConfigFile other;
             other.set_text("profiles/@last_logged", "Cara");
             return other.save(path) && store.load(path);
         },
         true, "Cara", "<missing>"},
        {"a load of a missing file", [&] { return store.load(disk.file("none.xml")); }, false, "<missing>",
         "<missing>"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act(), step.answer);
        EXPECT_EQ(on_disc("profiles/@last_logged"), step.last_logged);
        EXPECT_EQ(on_disc("sound/@volume"), step.volume);
    }
}

TEST(ConfigStartup, TheUserFileFallsBackToTheInstalledOneAndIsAlwaysWritten)
{
    testsupport::TempDir dir;
    const std::string user = dir.file("home/config/config_user.cfg.xml");
    const std::string installed = dir.file("game/config/config_user.cfg.xml");
    {
        ConfigFile store;
        UserConfigValueReadOnly<int> volume("sound/@volume", 70, store);
        EXPECT_TRUE(start_user_config(store, user, installed)); // neither exists
        EXPECT_EQ(volume.value(), 70);
        EXPECT_NE(read_file(user).find("volume=\"70\""), std::string::npos);
    }
    // A first start: neither the file nor its last good copy.
    std::filesystem::remove(user);
    std::filesystem::remove(user + ".bak");
    write_file(installed, "<root><sound volume=\"30\"/></root>");
    ConfigFile store;
    UserConfigValueReadOnly<int> volume("sound/@volume", 70, store);
    EXPECT_TRUE(start_user_config(store, user, installed));
    EXPECT_EQ(volume.value(), 30);
    EXPECT_NE(read_file(user).find("volume=\"30\""), std::string::npos);
}

// A value of the player's file that does not read takes the installed file's value (a first
// start's), not the program's own default; the program's default only stands where the installed
// value does not read either.
TEST(ConfigStartup, AnUnreadableUserValueTakesTheInstalledValue)
{
    const struct {
        const char* user;
        const char* installed; // null: the installed file lacks the key
        bool value;
        const char* written;
    } cases[] = {
        {"maybe", "false", false, "false"},
        {"maybe", "0", false, "false"},
        {"maybe", nullptr, true, "true"},
        {"maybe", "perhaps", true, "true"},
        {"0", "true", false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + (c.installed ? c.installed : "(none)"));
        testsupport::TempDir dir;
        const std::string user = dir.file("home/config/config_user.cfg.xml");
        const std::string installed = dir.file("game/config/config_user.cfg.xml");
        write_file(user, std::string("<root>\r\n  <screen\r\n    full_screen=\"") + c.user + "\"/>\r\n</root>\r\n");
        write_file(installed, c.installed ? std::string("<root><screen full_screen=\"") + c.installed + "\"/></root>"
                                          : std::string("<root><sound volume=\"30\"/></root>"));
        ConfigFile store;
        UserConfigValueReadOnly<bool> full_screen("screen/@full_screen", true, store);
        EXPECT_TRUE(start_user_config(store, user, installed));
        EXPECT_EQ(full_screen.value(), c.value);
        EXPECT_EQ(store.find("screen/@full_screen")->text(), c.written);
        EXPECT_FALSE(store.exists("sound/@volume")) << "the installed values are no part of the player's";
    }
}

} // namespace
