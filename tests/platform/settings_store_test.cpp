/*
 * Tests the settings store's line format. from_text parses "name=type:data" lines under
 * "[section]" headers, and to_text writes them back. get, set, erase and sections work on values
 * made of a type number and raw bytes. file_for_key maps a backslash-separated key to a
 * settings.txt path under a root folder. The tests check that damage is confined to its own line,
 * that any bytes in names survive a round trip, and that key paths stay under the root.
 */
#include "platform/settings_store.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/fuzz_seeds.h"
#include "support/little_endian.h"

namespace {

using platform::settings::Store;
using platform::settings::Value;

// Only Good, Also and Deep may survive. A bad number, 4294967296 (one past the dword range), an
// empty value, an odd or non-hex digit, a short or bad % escape and an unknown type each cost just
// their own line.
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
    // dword is stored as type 4 with four little-endian bytes, sz as type 1, and hex:3 as type 3
    // with the decoded bytes.
    EXPECT_EQ(store.get("", "Good"), (Value{4, testsupport::u32le(1)}));
    // The trailing \r of a CRLF line does not end up in the text.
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
        EXPECT_EQ(store.get("Keep", "A"), (Value{4, testsupport::u32le(1)})) << header;
        EXPECT_FALSE(store.get("Keep", "B").has_value()) << header;
        EXPECT_EQ(store.get("Next", "C"), (Value{4, testsupport::u32le(4)})) << header;
        // Two sections, not three, shows the bad header creates none of its own.
        EXPECT_EQ(store.sections().size(), 2u) << header;
    }
}

// Every section, name and text comes back through the file's text exactly as it was set, whatever the
// line form would otherwise read into it.
TEST(SettingsStoreTest, NamesAndTextsWithTheFormsOwnCharactersRoundTrip)
{
    // Each text collides with the format somehow: outer spaces, comment marks, "=", brackets, "%"
    // escapes, line breaks, a NUL kept by the explicit size 11, control bytes, non-ASCII and
    // invalid UTF-8.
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
    Store store("unused");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each text as a section, as a name and as a text value.
        store.set(texts[i], "n", Value{1, "v"});
        // Each name gets the next text as its value, wrapping at the end.
        store.set("values", texts[i], Value{1, texts[(i + 1) % texts.size()]});
    }
    const std::string text = store.to_text();
    testsupport::keep_fuzz_seed("settings_file", "escapes.txt", text);
    Store again("unused");
    again.from_text(text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(again.get(texts[i], "n"), (Value{1, "v"})) << "section '" << texts[i] << "'";
        EXPECT_EQ(again.get("values", texts[i]), (Value{1, texts[(i + 1) % texts.size()]}))
            << "name '" << texts[i] << "'";
    }
    // One section per text plus "values"; this count relies on "values" not being among the texts.
    EXPECT_EQ(again.sections().size(), texts.size() + 1);
    EXPECT_EQ(again.sections().at("values").size(), texts.size());
}

TEST(SettingsStoreTest, EraseRemovesTheValueAndAnEmptySection)
{
    Store store("unused");
    store.set("Sub", "A", Value{4, testsupport::u32le(1)});
    // Erasing a section's last value removes the section too, and a second erase of the same value
    // returns false.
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
    // Backslashes and slashes both separate parts, and empty parts vanish. "." and ".." become
    // "_", and a key with no parts maps to an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(platform::settings::file_for_key(c.key), c.file) << c.key;
    platform::settings::set_root_folder("");
    // An empty root does not stay empty: root_folder returns something else afterwards.
    EXPECT_EQ(platform::settings::root_folder().empty(), false);
}

} // namespace
