#include "platform/settings_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"

namespace {

using platform::settings::Store;
using platform::settings::Value;

std::string Dword(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SettingsStoreTest, EveryKindOfValueComesBackAsWritten)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a/b/settings.txt");
    const struct {
        const char* section;
        const char* name;
        Value value;
    } cases[] = {
        {"", "MusicVolume", {4, Dword(85)}},
        {"", "PreferredX", {4, Dword(0xFFFFFFFFu)}},
        {"", "Text", {1, "a=b [c] 100% \n\r\t end"}},
        {"", "Russian", {1, "Громкость"}},
        {"", "Empty", {1, ""}},
        {"Test3D", "Blob", {3, std::string("\0\x01\xff=", 4)}},
        {"Test3D", "ShortDword", {4, std::string("\x07\x00", 2)}}, // not 4 bytes: kept raw
        {"a\\b", "we=ird[name]", {7, "x"}},
    };
    {
        Store store(path);
        ASSERT_TRUE(store.load()); // missing file: empty store
        for (const auto& c : cases)
            store.set(c.section, c.name, c.value);
        ASSERT_TRUE(store.save());
    }
    Store again(path);
    ASSERT_TRUE(again.load());
    for (const auto& c : cases) {
        const auto got = again.get(c.section, c.name);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.value) << c.name;
    }
    // The file is readable text and no temporary file stays behind.
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("MusicVolume=dword:85\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Test3D]\n"), std::string::npos) << text;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("a/b"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(SettingsStoreTest, DamagedLinesAreSkippedAndTheRestIsKept)
{
    Store store("unused");
    store.from_text("# comment\n"
                    "Good=dword:1\n"
                    "noequals\n"
                    "a=dword:abc\n"
                    "b=dword:4294967296\n"
                    "c=dword:\n"
                    "d=hex:3:0\n"
                    "e=hex:3:zz\n"
                    "f=hex:x:00\n"
                    "g=sz:%4\n"
                    "h=sz:%zz\n"
                    "i=unknown:1\n"
                    "Also=sz:fine\r\n"
                    "[Sub]\n"
                    "Deep=hex:3:0aff\n");
    EXPECT_EQ(store.get("", "Good"), (Value{4, Dword(1)}));
    EXPECT_EQ(store.get("", "Also"), (Value{1, "fine"}));
    EXPECT_EQ(store.get("Sub", "Deep"), (Value{3, "\x0a\xff"}));
    std::size_t count = 0;
    for (const auto& [section, values] : store.sections())
        count += values.size();
    EXPECT_EQ(count, 3u);
}

// The values under a header that cannot be decoded belong to that unknown section: they are
// dropped rather than moved into the section before, and the next good header reads on.
TEST(SettingsStoreTest, AnUndecodableSectionHeaderMovesNoValues)
{
    for (const char* header : {"[bad%zz]", "[unclosed", "[", "[%4]"}) {
        Store store("unused");
        store.from_text(std::string("[Keep]\nA=dword:1\n") + header + "\nA=dword:2\nB=dword:3\n[Next]\nC=dword:4\n");
        EXPECT_EQ(store.get("Keep", "A"), (Value{4, Dword(1)})) << header;
        EXPECT_FALSE(store.get("Keep", "B").has_value()) << header;
        EXPECT_EQ(store.get("Next", "C"), (Value{4, Dword(4)})) << header;
        EXPECT_EQ(store.sections().size(), 2u) << header;
    }
}

// Every section, name and text comes back through the file exactly as it was set, whatever the
// line form would otherwise read into it.
TEST(SettingsStoreTest, NamesAndTextsWithTheFormsOwnCharactersRoundTrip)
{
    const std::vector<std::string> texts = {
        "",
        " ",
        "Ann ",
        " Ann",
        "\tAnn\t",
        "#Ann",
        "# not a comment",
        "a#b",
        "=",
        "a=b=c",
        "[x]",
        "[",
        "]",
        "%",
        "%20",
        "line\nbreak\r",
        std::string("nul\0inside", 11),
        "\x01\x7f",
        "Громкость музыки ",
        "日本語",
        "\xff\xfe bytes that are not UTF-8",
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        Store store(path);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Each text as a section, as a name and as a text value.
            store.set(texts[i], "n", Value{1, "v"});
            store.set("values", texts[i], Value{1, texts[(i + 1) % texts.size()]});
        }
        ASSERT_TRUE(store.save());
    }
    testsupport::keep_fuzz_seed("settings_file", "escapes.txt", ReadAll(path));
    Store again(path);
    ASSERT_TRUE(again.load());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(again.get(texts[i], "n"), (Value{1, "v"})) << "section '" << texts[i] << "'";
        EXPECT_EQ(again.get("values", texts[i]), (Value{1, texts[(i + 1) % texts.size()]}))
            << "name '" << texts[i] << "'";
    }
    EXPECT_EQ(again.sections().size(), texts.size() + 1);
    EXPECT_EQ(again.sections().at("values").size(), texts.size());
}

TEST(SettingsStoreTest, AFailedSaveReportsFailureAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    // The folder of the file cannot be made: a plain file stands in its way.
    std::ofstream(dir.file("blocker")) << "x";
    Store blocked(dir.file("blocker/settings.txt"));
    blocked.set("", "A", Value{4, Dword(1)});
    EXPECT_FALSE(blocked.save());

    // A file that cannot be replaced (its name is taken by a folder) keeps what was there.
    std::filesystem::create_directories(dir.file("taken/settings.txt"));
    Store taken(dir.file("taken/settings.txt"));
    taken.set("", "A", Value{4, Dword(1)});
    EXPECT_FALSE(taken.save());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken/settings.txt")));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("taken"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1); // no temporary file left over
}

// A file far beyond any settings file is not read: it goes aside (its bytes kept under another
// name), the store is empty so the defaults stand, and the next save writes a file of the usual
// size instead of keeping the huge one for ever.
TEST(SettingsStoreTest, AFileFarTooLargeIsMovedAsideAndTheStoreStartsEmpty)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.txt");
    const std::string huge = "[]\nA=dword:1\n" + std::string(Store::max_file_bytes, '#') + "\n";
    std::ofstream(path, std::ios::binary) << huge;
    Store store(path);
    ASSERT_TRUE(store.load());
    EXPECT_TRUE(store.sections().empty());
    EXPECT_EQ(store.set_aside_path(), path + ".damaged");
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), huge.size());
    store.set("", "B", Value{4, Dword(2)});
    ASSERT_TRUE(store.save());
    EXPECT_LT(std::filesystem::file_size(path), 100u);
    Store again(path);
    ASSERT_TRUE(again.load());
    EXPECT_TRUE(again.set_aside_path().empty());
    EXPECT_EQ(again.get("", "B"), (Value{4, Dword(2)}));
}

TEST(SettingsStoreTest, EraseRemovesTheValueAndAnEmptySection)
{
    Store store("unused");
    store.set("Sub", "A", Value{4, Dword(1)});
    EXPECT_TRUE(store.erase("Sub", "A"));
    EXPECT_FALSE(store.erase("Sub", "A"));
    EXPECT_TRUE(store.sections().empty());
}

TEST(SettingsStoreTest, KeyPathsStayUnderTheRoot)
{
    platform::settings::set_root_folder("/root/cfg/");
    const struct {
        const char* key;
        const char* file;
    } cases[] = {
        {"Vantorisk\\Gloam", "/root/cfg/Vantorisk/Gloam/settings.txt"},
        {"a//b\\", "/root/cfg/a/b/settings.txt"},
        {"..\\..\\etc", "/root/cfg/_/_/etc/settings.txt"},
        {"/abs/./x", "/root/cfg/abs/_/x/settings.txt"},
        {"", ""},
        {"\\\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::settings::file_for_key(c.key), c.file) << c.key;
    platform::settings::set_root_folder("");
    EXPECT_EQ(platform::settings::root_folder().empty(), false);
}

} // namespace
