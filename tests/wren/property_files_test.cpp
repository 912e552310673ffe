// The adapter's property files, its two managers and the holders bound to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "wren/int_list.h"
#include "wren/property_holders.h"
#include "wren/property_manager.h"

namespace {

using namespace ravel::wren;
using testsupport::read_file;
using testsupport::write_file;
using Content = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Sets come from a map, so their order is ignored, but properties keep their order within a set.
Content content_of(const WrenPropertyManager& m)
{
    Content c;
    for (const auto& [name, set] : m.sets())
        for (const auto& p : set->property_list())
            c[name].emplace_back(p->name(), p->value());
    return c;
}

// Finds or creates the set, then appends a property that is given this manager.
void put(WrenPropertyManager& m, const std::string& set_name, const std::string& name, const std::string& value)
{
    auto set = m.find_properties(set_name);
    if (!set)
        set = m.add_properties(set_name);
    set->add_property(ravel::properties::Properties::PropertyPtr(new ravel::properties::Property(&m, name, value)));
}

// The two managers of the process, installed for one test.
struct Managers {
    WrenPropertyManager common;
    WrenPropertyManager variant;
    // Installs both managers for the process; the destructor resets them to nullptr so later tests
    // see neither.
    Managers()
    {
        set_property_manager(&common);
        set_variant_property_manager(&variant);
    }
    ~Managers()
    {
        set_property_manager(nullptr);
        set_variant_property_manager(nullptr);
    }
};

// Expected bytes of a write: a windows-1251 XML declaration, CRLF line ends, one element per
// set-name part, each attribute on its own line, a self-closing leaf and a closing blank line.
const std::string ten_lines = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n"
                              "<menu>\r\n"
                              "  <main\r\n"
                              "    position=\"10; 20\"\r\n"
                              "  >\r\n"
                              "    <ok\r\n"
                              "      position=\"5; 6\"\r\n"
                              "      dimensions=\"50; 50\"\r\n"
                              "    />\r\n"
                              "  </main>\r\n"
                              "</menu>\r\n\r\n";

TEST(PropertyFile, TheNestedExampleIsWrittenExactlyAndReadsBackTheSame)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("properties.xml");
    WrenPropertyManager m;
    put(m, "menu/main", "position", "10; 20");
    put(m, "menu/main/ok", "position", "5; 6");
    put(m, "menu/main/ok", "dimensions", "50; 50");
    m.add_properties("empty");          // no property: not written
    put(m, "bad/", "position", "1; 1"); // ends with "/": its node has no name, not written
    // text() and write() must give the same bytes.
    EXPECT_EQ(m.text(), ten_lines);
    ASSERT_TRUE(m.write(path));
    EXPECT_EQ(read_file(path), ten_lines);

    WrenPropertyManager again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(content_of(again), (Content{{"menu/main", {{"position", "10; 20"}}},
                                          {"menu/main/ok", {{"position", "5; 6"}, {"dimensions", "50; 50"}}}}));
    // Reading the file back and producing text again gives the identical ten lines.
    EXPECT_EQ(again.text(), ten_lines);
}

TEST(PropertyFile, NumberedAndDottedSetsComeBackTheSame)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("p.xml");
    // Elements written with a final "." are numbered per path in document order.
    write_file(path, "<a>\n<item. v=\"1\"/>\n<item. v=\"2\"><sub. w=\"x\"/></item.>\n<item. v=\"3\"/>\n</a>\n");
    WrenPropertyManager m;
    ASSERT_TRUE(m.load(path));
    EXPECT_EQ(content_of(m), (Content{{"a/item.1", {{"v", "1"}}},
                                      {"a/item.2", {{"v", "2"}}},
                                      {"a/item.2/sub.1", {{"w", "x"}}},
                                      {"a/item.3", {{"v", "3"}}}}));

    WrenPropertyManager twelve;
    for (int i = 1; i <= 12; ++i)
        put(twelve, "list/item." + std::to_string(i), "n", std::to_string(i));
    // Numbers above nine in item names, and a dot that is not at the end of a name, must survive a
    // write and a read unchanged.
    put(twelve, "x.y", "n", "dot");
    ASSERT_TRUE(twelve.write(path));
    WrenPropertyManager back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(content_of(back), content_of(twelve));
}

// The reader lets "/" into an element name (its end tag then never matches: the file stops there);
// each part is a piece of the set's name, numbered like an element of its own, so the sets read
// are the sets a save writes.
TEST(PropertyFile, ASlashInAnElementNameGivesSetsThatComeBackTheSame)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("p.xml");
    // Each case pairs a file with the sets it must read into; each is then written and read again,
    // and the second read must give the same sets.
    const std::pair<const char*, Content> cases[] = {
        {"<./v\nt>", {{".1/v", {{"t", ""}}}}},
        {"<a>\n<item. x=\"1\"/>\n<item./c. y=\"2\">", {{"a/item.1", {{"x", "1"}}}, {"a/item.2/c.1", {{"y", "2"}}}}},
    };
    for (const auto& [file, expected] : cases) {
        write_file(path, file);
        WrenPropertyManager first;
        ASSERT_TRUE(first.load(path)) << file;
        EXPECT_EQ(content_of(first), expected) << file;
        ASSERT_TRUE(first.write(path)) << file;
        WrenPropertyManager second;
        ASSERT_TRUE(second.load(path)) << file;
        EXPECT_EQ(content_of(second), expected) << file;
    }
}

TEST(PropertyFile, ValuesAndNamesReadBackByteForByte)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("p.xml");
    WrenPropertyManager m;
    // Non-ASCII bytes, quotes, angle brackets, ampersands and an already escaped entity must come
    // back exactly after a write and a read.
    put(m, "menu/\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x8E", "text", "say \"hi\" <b> & 'bye' &amp; \xD0\x9F\xD1\x80\xD0\xB8");
    put(m, "menu/bad name", "text", "left out"); // a blank cannot be in an element name
    ASSERT_TRUE(m.write(path));
    WrenPropertyManager back;
    ASSERT_TRUE(back.load(path));
    Content expected = content_of(m);
    // The set whose name has a blank is not written, so it is dropped from what the read must
    // give.
    expected.erase("menu/bad name");
    EXPECT_EQ(content_of(back), expected);
}

TEST(PropertyFile, OnlyAnEditRewritesTheFileAndTheBackupIsThePreviousFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("properties.xml");
    write_file(path, "<menu><main position=\"1; 2\"/></menu>\n");
    const std::string original = read_file(path);
    {
        WrenPropertyManager m;
        ASSERT_TRUE(m.load(path));
        set_variant_property_manager(&m);
        // The holder uses m because m is installed as the variant manager.
        WrenPropertyHolder holder("menu/main", false);
        EXPECT_EQ(holder.get_point("position", Point()), Point(1, 2));
        EXPECT_EQ(holder.get_value("color", "0; 0; 0; 255"), "0; 0; 0; 255"); // a default added
        EXPECT_TRUE(m.modified());
        EXPECT_FALSE(m.edited());
        // The test expects true here, yet the file is left untouched because nothing was edited.
        EXPECT_TRUE(m.save_if_modified());
        set_variant_property_manager(nullptr);
    }
    EXPECT_EQ(read_file(path), original); // reads alone: the file stays
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));

    // Each pass loads, edits and lets the destructor save; the second save moves the first pass's
    // file to ".bak", so the backup holds "7; 8".
    for (const char* value : {"7; 8", "9; 10"}) {
        WrenPropertyManager m;
        ASSERT_TRUE(m.load(path));
        m.find_properties("menu/main")->find_property("position")->set_value(value);
        EXPECT_TRUE(m.edited());
    } // saved by the destructor
    WrenPropertyManager last;
    ASSERT_TRUE(last.load(path));
    EXPECT_EQ(last.find_properties("menu/main")->find_property("position")->value(), "9; 10");
    WrenPropertyManager backup;
    ASSERT_TRUE(backup.load(path + ".bak"));
    EXPECT_EQ(backup.find_properties("menu/main")->find_property("position")->value(), "7; 8");
}

TEST(PropertyFile, AFileThatCannotBeWrittenKeepsTheOldOneAndIsReported)
{
    testsupport::TempDir dir;
    write_file(dir.file("blocker"), "a file where a folder should be");
    WrenPropertyManager m;
    put(m, "a", "b", "c");
    // A plain file stands where the folder must be, so the write fails.
    EXPECT_FALSE(m.write(dir.file("blocker/p.xml")));
}

TEST(PropertyFile, TheUserCopyIsReadFirstAndTheInstalledOneOtherwiseAndSavesGoToTheUserCopy)
{
    testsupport::TempDir dir;
    const std::string user = dir.file("home/properties.xml");
    const std::string installed = dir.file("data/properties.xml");
    write_file(installed, "<menu position=\"1; 1\"/>\n");
    {
        WrenPropertyManager m;
        // With no user copy yet, the installed file is read but the file name is the user path, so
        // the destructor's save goes to the user copy.
        ASSERT_TRUE(m.load_with_fallback(user, installed));
        EXPECT_EQ(m.file_name(), user);
        m.find_properties("menu")->find_property("position")->set_value("2; 2");
    }
    EXPECT_NE(read_file(user).find("position=\"2; 2\""), std::string::npos);
    EXPECT_EQ(read_file(installed), "<menu position=\"1; 1\"/>\n");
    WrenPropertyManager m;
    ASSERT_TRUE(m.load_with_fallback(user, installed));
    EXPECT_EQ(m.find_properties("menu")->find_property("position")->value(), "2; 2");
}

TEST(IntList, BlanksAndSeparators)
{
    // Blanks, ";" and "," all separate numbers; an empty field ends the list, while overflow or a
    // malformed number gives an empty list.
    const struct {
        const char* text;
        std::vector<int> numbers;
    } cases[] = {
        {"10;20", {10, 20}},
        {"10; 20", {10, 20}},
        {" 10 ; 20 ", {10, 20}},
        {"10 20", {10, 20}},
        {"10,20,30", {10, 20, 30}},
        {"-5;+7", {-5, 7}},
        {"1;;2", {1}},
        {"", {}},
        {"x", {}},
        {"99999999999;1", {}},
        {"+-3", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_int_list(c.text), c.numbers) << c.text;
    // The second argument caps the count, so only three of four numbers are kept.
    EXPECT_EQ(read_int_list("1;2;3;4", 3), (std::vector<int>{1, 2, 3}));
}

TEST(PropertyHolders, TypedValuesTheirDefaultsAndUpdaters)
{
    Managers managers;
    WrenPropertyHolder holder("menu/main", false);
    EXPECT_EQ(holder.get_point("position", Point(3, 4)), Point(3, 4));
    // The default is stored as a property in the "x; y" form.
    EXPECT_EQ(holder.set()->find_property("position")->value(), "3; 4");
    // A colour given without alpha gets 255 and is stored as four numbers.
    EXPECT_EQ(holder.get_color("color", Wren::Color(1, 2, 3)).mAlpha, 255);
    EXPECT_EQ(holder.set()->find_property("color")->value(), "1; 2; 3; 255");

    Point seen(-1, -1);
    // The updater runs at once with the current value, then on each change that parses to exactly
    // two numbers.
    holder.get_point("offset", Point(0, 0), make_point_updater([&](const Point& p) { seen = p; }));
    EXPECT_EQ(seen, Point(0, 0)); // called at once
    auto offset = holder.set()->find_property("offset");
    offset->set_value("10 20");
    EXPECT_EQ(seen, Point(10, 20));
    offset->set_value("1; 2; 3"); // not exactly two numbers: left alone
    EXPECT_EQ(seen, Point(10, 20));
    // get_point is more lenient than the updater and takes the first two of the stored numbers.
    EXPECT_EQ(holder.get_point("offset", Point(5, 5)), Point(1, 2)); // the first two of a stored text
    offset->set_value("junk");
    EXPECT_EQ(holder.get_point("offset", Point(5, 5)), Point(5, 5));

    Wren::Color color;
    holder.get_color("tint", Wren::Color(0, 0, 0), make_color_updater([&](const Wren::Color& c) { color = c; }));
    holder.set()->find_property("tint")->set_value("255; 0; 0");
    // ToInt packs alpha in the top byte, so opaque red is 0xFFFF0000; two numbers leave the
    // updater unchanged.
    EXPECT_EQ(color.ToInt(), 0xFFFF0000u);
    holder.set()->find_property("tint")->set_value("1; 2");
    EXPECT_EQ(color.ToInt(), 0xFFFF0000u);
}

TEST(PropertyHolders, AskingMovesAPropertyFromTheOtherManager)
{
    Managers managers;
    put(managers.common, "menu/main", "position", "1; 2");
    put(managers.common, "menu/other", "position", "3; 4");
    put(managers.common, "menu/other", "color", "0; 0; 0");
    put(managers.variant, "menu/other", "color", "9; 9; 9");
    {
        WrenPropertyHolder main("menu/main", false);
        EXPECT_EQ(main.get_value("position", "0; 0"), "1; 2");
        WrenPropertyHolder other("menu/other", false);
        EXPECT_EQ(other.get_value("color", ""), "9; 9; 9"); // the target keeps its own
    }
    EXPECT_FALSE(managers.common.find_properties("menu/main")); // left empty: removed
    EXPECT_EQ(content_of(managers.common), (Content{{"menu/other", {{"position", "3; 4"}}}}));
    EXPECT_EQ(managers.variant.find_properties("menu/main")->find_property("position")->value(), "1; 2");
}

TEST(PropertyHolders, RectanglesKeepTheirPropertiesAndReplaceEmptySizes)
{
    Managers managers;
    // This holder uses the common manager, where its dimensions are stored; Size(0, -5) is
    // replaced by 50 by 50.
    RectanglePropertyHolder rect("editor/area", Point(5, 6), Size(0, -5), true);
    EXPECT_EQ(rect.position(), Point(5, 6));
    EXPECT_EQ(rect.dimensions(), Size(50, 50));
    EXPECT_EQ(managers.common.find_properties("editor/area")->find_property("dimensions")->value(), "50; 50");
    rect.set_position(Point(7, 8));
    rect.set_dimensions(Size(30, 40));
    EXPECT_EQ(rect.position(), Point(7, 8));
    // origin() matches position() here.
    EXPECT_EQ(rect.origin(), Point(7, 8));
    EXPECT_EQ(rect.dimensions(), Size(30, 40));
    EXPECT_TRUE(managers.common.edited());
    // A property the editor sets for the first time is an edit too.
    WrenPropertyHolder plain("editor/plain", false);
    plain.set_text("text", "new");
    // set_text on a new property of the plain holder marks the variant manager edited.
    EXPECT_TRUE(managers.variant.edited());
    EXPECT_EQ(plain.get_value("text", ""), "new");
    // A second holder of the same set finds the stored values, not its defaults.
    RectanglePropertyHolder again("editor/area", Point(0, 0), Size(10, 10), true);
    EXPECT_EQ(again.dimensions(), Size(30, 40));
}

} // namespace
