// Live tuning values: the value texts, the source walk, the marker blocks and
// the reload with its boxes.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/debug/live_values.h"
#include "support/box_recorder.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"

namespace {

using Wren::ModValValue;

struct Stored {
    std::size_t site;
    ModValValue value;
};

// Walks `source` with sites on `lines`; the values stored, and the error text.
std::string Walk(const std::string& source, const std::vector<std::int32_t>& lines, std::vector<Stored>& stored)
{
    return Wren::ParseModValSource(source, "src/tune.cpp", lines, [&](std::size_t site, const ModValValue& value) {
        stored.push_back({site, value});
    });
}

TEST(LiveValues, MarkedValueTextsParseAsTextIntegerOrReal)
{
    using Kind = ModValValue::Kind;
    struct Case {
        const char* line;
        bool ok;
        Kind kind;
        std::int32_t intValue;
        double realValue;
        const char* text;
    };
    const Case cases[] = {
        {"x = M(5);", true, Kind::integer, 5, 0, ""},
        {"x = M(0x1F);", true, Kind::integer, 31, 0, ""},
        {"x = M(-3);", true, Kind::integer, -3, 0, ""},
        {"x = M(2.5f);", true, Kind::real, 0, 2.5, ""},
        {"x = M(2.5);", true, Kind::real, 0, 2.5, ""},
        {"x = M(\"a\\tb\");", true, Kind::text, 0, 0, "a\tb"},
        {"x = M(\"q\\\"\\\\\\n\");", true, Kind::text, 0, 0, "q\"\\\n"},
        {"x = M7(7);", true, Kind::integer, 7, 0, ""},
        {"x = M(1e3);", false, Kind::integer, 0, 0, ""},
        {"x = M(-);", false, Kind::integer, 0, 0, ""},
        {"x = M(0x);", false, Kind::integer, 0, 0, ""},
        {"x = M(\"a\\qb\");", false, Kind::integer, 0, 0, ""},
        {"x = M(unknown_name);", false, Kind::integer, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<Stored> stored;
        const std::string error = Walk(std::string("\n") + c.line + "\n", {2}, stored);
        if (!c.ok) {
            EXPECT_EQ(error, "ERROR in src/tune.cpp on line 2.  Parsing Error.") << c.line;
            EXPECT_TRUE(stored.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(error, "") << c.line;
        ASSERT_EQ(stored.size(), 1u) << c.line;
        EXPECT_EQ(stored[0].value.kind, c.kind) << c.line;
        EXPECT_EQ(stored[0].value.intValue, c.intValue) << c.line;
        EXPECT_DOUBLE_EQ(stored[0].value.realValue, c.realValue) << c.line;
        EXPECT_EQ(stored[0].value.textValue, c.text) << c.line;
        testsupport::keep_fuzz_seed("live_values", "value" + std::to_string(&c - cases), std::string("\n") + c.line);
    }
    // A named constant of the table stands for its value.
    std::int32_t value = 0;
    EXPECT_TRUE(Wren::ParseModValInt("SPEED)", value, {{"SPEED", 12}}));
    EXPECT_EQ(value, 12);
}

TEST(LiveValues, OnlyMarkersOutsideLiteralsAndCommentsTakeTheirLinesSites)
{
    const std::string source = "int a = XM(1) + M0(2);\n"      // 1: not markers
                               "M(3);\n"                       // 2: "(" at index 1
                               "s = \"M(4)\"; // M(5)\n"       // 3: in a literal and a comment
                               "/* M(6)\n M(7) */ c = '\"';\n" // 4-5: a block comment, a quote literal
                               "y = M(8) + M2(9);\n"           // 6: two values, two sites
                               "// goes on \\\n z = M(10);\n"  // 7-8: a continued line comment
                               "w = M(11);\n";                 // 9: no site left on this line
    std::vector<Stored> stored;
    const std::string error = Walk(source, {1, 2, 3, 4, 5, 6, 6, 8}, stored);
    ASSERT_EQ(error, "");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].site, 5u);
    EXPECT_EQ(stored[0].value.intValue, 8);
    EXPECT_EQ(stored[1].site, 6u);
    EXPECT_EQ(stored[1].value.intValue, 9);
    testsupport::keep_fuzz_seed("live_values", "walk", source);
}

TEST(LiveValues, UnendedLiteralsAndCommentsNameTheirLine)
{
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"a;\n/* open\nstill open\n", "ERROR in src/tune.cpp on line 3: Error parsing c comment"},
        {"a;\ns = \"open\nb;\n", "ERROR in src/tune.cpp on line 2: Error parsing quotes"},
        {"s = \"goes \\\non\";\nt = \"to the end \\\n", "ERROR in src/tune.cpp on line 3: Error parsing quotes"},
        {"a;\n// a comment that goes on \\\n", "ERROR in src/tune.cpp on line 2: Error parsing c++ comment"},
        {"s = \"a\\\\\"; x = M(4);\n", ""}, // a doubled backslash does not escape the quote
    };
    for (const auto& c : cases) {
        std::vector<Stored> stored;
        EXPECT_EQ(Walk(c.source, {1}, stored), c.error) << c.source;
    }
}

TEST(LiveValues, LocationsSplitIntoPathCounterAndLine)
{
    const struct {
        const char* text;
        bool ok;
        const char* path;
        std::int32_t counter, line;
    } cases[] = {
        {"src/a.cpp3,17", true, "src/a.cpp", 3, 17},
        {"src/b2.cpp12,4", true, "src/b2.cpp", 12, 4},
        {"src/a.cpp3", false, "", 0, 0},
        {"src/a.cpp3,", false, "", 0, 0},
        {"3,17", false, "", 0, 0},
        {"a1,2,3", true, "a1,", 2, 3}, // only one "," belongs to the numbers
        {"", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        std::string location = c.text;
        std::int32_t counter = 0, line = 0;
        ASSERT_EQ(Wren::SplitModValLocation(location, counter, line), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(location + "|" + std::to_string(counter) + "|" + std::to_string(line),
                      std::string(c.path) + "|" + std::to_string(c.counter) + "|" + std::to_string(c.line));
        }
    }
}

// A marker block as a marked value leaves it in the image: the cell, the key,
// the location text and its zero byte.
std::string MarkerBlock(const std::string& path, int counter, int line)
{
    return std::string("\x01\x02\x03\x04\x05", 5) + "WRENMODVAL" + path + std::to_string(counter) + "," +
           std::to_string(line) + std::string(1, '\0');
}

TEST(LiveValues, ReloadStoresTheValuesOfUsedFilesAndReportsChanges)
{
    testsupport::TempDir dir;
    const std::string source = dir.file("tune.cpp");
    testsupport::write_file(source, "// tuning\nint speed = M(40);\nconst char* name = M(\"fast\");\n");
    // Clearly newer than the program (which may have been linked in this very second).
    std::filesystem::last_write_time(source, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    const std::string unused = dir.file("other.cpp");
    const std::string image = "junk" + MarkerBlock(source, 2, 3) + "WRENMODVAL" + std::string(1, '\0') +
                              MarkerBlock(source, 1, 2) + MarkerBlock(unused, 3, 1) + "WRENMODVALnot a location";
    const auto* start = reinterpret_cast<const unsigned char*>(image.data());
    Wren::LiveValues values([&](Wren::LiveValues& v) { v.ScanModValMarkers(start, image.size()); });
    testsupport::BoxRecorder boxes;

    // The first reload finds the blocks; nothing has been used yet.
    EXPECT_FALSE(values.ReparseModVals());
    ASSERT_EQ(boxes.texts, std::vector<std::string>{"WARNING: No file changes detected.  Files parsed: \r\n  none"});
    ASSERT_EQ(values.Files().size(), 2u);
    const Wren::ModValFile& file = values.Files().at(source);
    ASSERT_EQ(file.sites.size(), 2u);
    EXPECT_EQ(file.sites.at(1).line, 2);
    EXPECT_EQ(file.sites.at(2).line, 3);

    // The first value's use marks its file; the file is newer than the program, so the reload
    // counts as a change, and a second one (nothing newer) warns with the file's name.
    const unsigned char* speedCell = file.sites.at(1).cell;
    const unsigned char* nameCell = file.sites.at(2).cell;
    EXPECT_FALSE(values.ResolveModVal(speedCell).modified);
    EXPECT_TRUE(values.ReparseModVals());
    ASSERT_NE(values.HolderOf(nameCell), nullptr);
    EXPECT_EQ(values.HolderOf(speedCell)->intValue, 40);
    EXPECT_TRUE(values.HolderOf(speedCell)->modified);
    EXPECT_EQ(values.HolderOf(nameCell)->textValue, "fast");
    boxes.texts.clear();
    EXPECT_FALSE(values.ReparseModVals());
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"WARNING: No file changes detected.  Files parsed: \r\n  " + source});

    // A parse error is shown and ends the reload; a file that has gone cannot be re-read.
    testsupport::write_file(source, "// tuning\nint speed = M(4e0);\n");
    boxes.texts.clear();
    EXPECT_FALSE(values.ReparseModVals());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"ERROR in " + source + " on line 2.  Parsing Error."});
    std::filesystem::remove(source);
    boxes.texts.clear();
    EXPECT_FALSE(values.ReparseModVals());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"ERROR: Unable to open " + source + " for reparsing."});
}

TEST(LiveValues, WithNoMarkersInTheProgramTheReloadWarnsWithTheListNone)
{
    Wren::LiveValues values; // scans this program's own image
    testsupport::BoxRecorder boxes;
    EXPECT_FALSE(values.ReparseModVals());
    ASSERT_EQ(boxes.texts.size(), 1u);
    const std::string& text = boxes.texts[0];
    EXPECT_EQ(text.substr(text.size() - 4), "none");
    EXPECT_EQ(text, "WARNING: No file changes detected.  Files parsed: \r\n  none");
}

} // namespace
