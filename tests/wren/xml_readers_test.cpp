/*
 * Tests for the XML readers. XmlNodeReader builds element trees from a file, and find_node walks
 * them by a slash or backslash path. cached_reader keeps one reader for each path text.
 * XmlAttributesFile flattens attributes into keys made of an element path and "@name", and
 * get_attribute and ConfigAttribute convert between that text and typed values. Each test writes
 * its XML into a TempDir through write_file and then reads it back. Conversion failures are
 * checked by the text of the thrown exception, taken through what_of.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/exception_text.h"
#include "support/temp_dir.h"
#include "wren/xml_attributes_file.h"
#include "wren/xml_node_tree.h"

namespace {

using testsupport::what_of;

using ravel::wren::ConfigAttribute;
using ravel::wren::get_attribute;
using ravel::wren::XmlAttributesFile;
namespace xml = ravel::wren::xml;

// Binary mode writes the content byte for byte. The stream is a temporary, so it is closed at the
// end of the statement, before the path is returned.
std::string write_file(const testsupport::TempDir& dir, const std::string& name, const std::string& content)
{
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(XmlNodeTree, BuildsTreesAndFindsByPath)
{
    testsupport::TempDir dir;
    const std::string path = write_file(dir, "t.xml",
                                        "<?xml version=\"1.0\"?>\n"
                                        "<a x=\"1\"><!-- c -->x<b/>y</a>\n"
                                        "<a><b n=\"first\"><c/></b><b n=\"second\"/></a>\n");
    xml::XmlNodeReader reader(path);
    ASSERT_EQ(reader.nodes().size(), 2u);
    const xml::NodePtr a = reader.nodes()[0];
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->text, L"y"); // a later text item replaces an earlier one
    ASSERT_EQ(a->children.size(), 1u);
    EXPECT_TRUE(a->children[0]->children.empty());
    // find_attribute returns an empty optional for a missing name.
    EXPECT_EQ(a->find_attribute("x"), std::optional<std::wstring>(L"1"));
    EXPECT_FALSE(a->find_attribute("y"));

    // The first "a" has a child "b" already, so both paths land in the first tree.
    EXPECT_EQ(xml::find_node(reader, "a/b"), a->children[0]);
    EXPECT_EQ(xml::find_node(reader, "a\\b"), a->children[0]);
    // No return to the second "a" when the first one's "b" has no "c".
    EXPECT_FALSE(xml::find_node(reader, "a/b/c"));
    // A trailing slash, or a name in another case, finds nothing.
    EXPECT_FALSE(xml::find_node(reader, "a/"));
    EXPECT_FALSE(xml::find_node(reader, "A"));

    // out keeps its value when the node or the attribute is missing; only a hit overwrites it.
    std::wstring out = L"kept";
    EXPECT_FALSE(xml::read_attribute_text(reader, "a", "missing", out));
    EXPECT_FALSE(xml::read_attribute_text(reader, "nowhere", "x", out));
    EXPECT_EQ(out, L"kept");
    EXPECT_TRUE(xml::read_attribute_text(reader, "a", "x", out));
    EXPECT_EQ(out, L"1");
}

TEST(XmlNodeTree, ParseErrorKeepsWhatWasReadAndMissingFileGivesFalse)
{
    testsupport::TempDir dir;
    // The text breaks off inside <open> with "<<<".
    const std::string path = write_file(dir, "bad.xml", "<root><ok v=\"1\"/><open><child/><<<");
    xml::XmlNodeReader reader;
    // The load still succeeds, and everything read before the error stays, including the unclosed
    // open element and its child.
    EXPECT_TRUE(reader.load(path));
    ASSERT_EQ(reader.nodes().size(), 1u);
    EXPECT_TRUE(xml::find_node(reader, "root/ok"));
    EXPECT_TRUE(xml::find_node(reader, "root/open/child"));

    // A missing file, or an empty name, gives false and also drops the trees read earlier.
    EXPECT_FALSE(reader.load(dir.file("none.xml")));
    EXPECT_TRUE(reader.empty());
    EXPECT_FALSE(reader.load(""));
}

TEST(XmlNodeTree, CachedReaderReadsEachNameOnce)
{
    testsupport::TempDir dir;
    const std::string path = write_file(dir, "c.xml", "<first/>");
    const xml::XmlNodeReader& r1 = xml::cached_reader(path);
    // The file is rewritten between the calls, but the second call returns the same reader, which
    // still holds "first".
    write_file(dir, "c.xml", "<second/>");
    const xml::XmlNodeReader& r2 = xml::cached_reader(path);
    EXPECT_EQ(&r1, &r2);
    ASSERT_EQ(r2.nodes().size(), 1u);
    EXPECT_EQ(r2.nodes()[0]->name, "first");
    // Another spelling of the name is another entry and reads the file again.
    const std::string other = dir.str() + "//c.xml";
    // This spelling reads the file again and finds the rewritten "second".
    const xml::XmlNodeReader& r3 = xml::cached_reader(other);
    EXPECT_NE(&r1, &r3);
    ASSERT_EQ(r3.nodes().size(), 1u);
    EXPECT_EQ(r3.nodes()[0]->name, "second");
}

TEST(XmlAttributesFile, KeysDropTheFirstPathComponentAndNumberDottedElements)
{
    testsupport::TempDir dir;
    const std::string path = write_file(dir, "a.xml",
                                        "<root r=\"top\">\n"
                                        "  <path folder=\"pub\"/>\n"
                                        "  <path folder=\"later\"/>\n"
                                        "  <list><item. x=\"a\"/><item. x=\"b\"/><plain/></list>\n"
                                        "  <group.><level. x=\"1\"/><level. x=\"2\"/></group.>\n"
                                        "  <group.><level. x=\"3\"/></group.>\n"
                                        "</root>\n");
    XmlAttributesFile file;
    ASSERT_TRUE(file.load(path));
    // Keys for children of root start at the child, as in "path/@folder", while root's own
    // attribute is "root/@r".
    EXPECT_EQ(file.text("root/@r"), "top");
    EXPECT_EQ(file.text("path/@folder"), "later"); // the later value wins
    // An element name ending in a dot gets 1, 2 and so on appended in order. Keys exist only for
    // attributes, so the element itself and plain, which has none, are absent.
    EXPECT_TRUE(file.has("list/item.1/@x"));
    EXPECT_FALSE(file.has("list/item.1"));
    EXPECT_FALSE(file.has("list/plain"));
    EXPECT_EQ(file.text("list/item.2/@x"), "b");
    // Numbered per ancestor path, across all groups (the groups carry no attributes).
    EXPECT_EQ(file.text("group./level.3/@x"), "3");
    // A missing key gives empty text.
    EXPECT_EQ(file.text("missing/@x"), "");

    // A failed load also clears the attributes read before.
    EXPECT_FALSE(file.load(dir.file("none.xml")));
    EXPECT_TRUE(file.attributes().empty());
}

TEST(XmlAttributesFile, TypedLookups)
{
    testsupport::TempDir dir;
    const std::string path =
        write_file(dir, "v.xml",
                   "<r><v i=\"8\" f=\"8.5\" neg=\"-5\" blank=\" 8\" b1=\"1\" bt=\"true\" bf=\"false\" bad=\"yes\" "
                   "u=\"4000000000\" big=\"99999999999\" e=\"\" s=\"text\"/></r>");
    XmlAttributesFile file;
    ASSERT_TRUE(file.load(path));
    EXPECT_EQ(get_attribute<int>(file, "v/@missing", 7), 7);
    EXPECT_EQ(get_attribute<int>(file, "v/@i", 7), 8);
    EXPECT_EQ(get_attribute<int>(file, "v/@neg", 7), -5);
    // 4000000000 fits in unsigned int but not in int.
    EXPECT_EQ(get_attribute<unsigned int>(file, "v/@u", 0u), 4000000000u);
    EXPECT_FLOAT_EQ(get_attribute<float>(file, "v/@f", 0.0f), 8.5f);
    EXPECT_TRUE(get_attribute<bool>(file, "v/@b1", false));
    EXPECT_TRUE(get_attribute<bool>(file, "v/@bt", false));
    EXPECT_FALSE(get_attribute<bool>(file, "v/@bf", true));
    EXPECT_EQ(get_attribute(file, "v/@s", "x"), "text");
    EXPECT_EQ(get_attribute(file, "v/@none", "x"), "x");

    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // Lookups are strict. For int, "8.5", " 8", "" and "99999999999" all throw; a negative value
    // throws for unsigned; "yes" and empty text throw for bool.
    const Case cases[] = {
        {[&] { get_attribute<int>(file, "v/@f", 7); }, "Cannot convert value to Int"},
        {[&] { get_attribute<int>(file, "v/@blank", 7); }, "Cannot convert value to Int"},
        {[&] { get_attribute<int>(file, "v/@e", 7); }, "Cannot convert value to Int"},
        {[&] { get_attribute<int>(file, "v/@big", 7); }, "Cannot convert value to Int"},
        {[&] { get_attribute<unsigned int>(file, "v/@neg", 7u); }, "Cannot convert value to UInt"},
        {[&] { get_attribute<bool>(file, "v/@bad", true); }, "Cannot convert value to bool"},
        {[&] { get_attribute<bool>(file, "v/@e", true); }, "Cannot convert value to bool"},
        {[&] { get_attribute<float>(file, "v/@s", 1.0f); }, "Cannot convert value to float"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(what_of(c.read), c.message);
}

TEST(ConfigAttribute, WritesValuesAsText)
{
    ConfigAttribute a;
    // Floats are written in short form, so 0.032 gives "0.032", and bools are written as "true".
    EXPECT_EQ((a = 0.032f).text(), "0.032");
    EXPECT_EQ((a = -3).text(), "-3");
    EXPECT_EQ((a = true).text(), "true");
    // Exponent form is read back as a float, but "nan" throws.
    EXPECT_EQ(static_cast<float>(ConfigAttribute("-1.5e2")), -150.0f);
    EXPECT_EQ(what_of([] { static_cast<void>(static_cast<float>(ConfigAttribute("nan"))); }),
              "Cannot convert value to float");
}

} // namespace

// Every key holds its element's full path, so deep nesting costs the square of the depth in time
// and memory: a file nesting deeper than the limit is refused with an error naming it.
TEST(XmlAttributesFile, NestingBeyondTheLimitIsRefusedNamingTheFile)
{
    // Builds depth nested "a" elements, where the one at level i, counted from 0, has x equal to
    // i.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a x=\"" + std::to_string(i) + "\">";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    const int limit = XmlAttributesFile::max_depth;
    const struct {
        int depth;
        bool loads;
    } cases[] = {{limit, true}, {limit + 1, false}, {16000, false}};
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = write_file(dir, "deep" + std::to_string(c.depth) + ".xml", nested(c.depth));
        XmlAttributesFile file;
        EXPECT_EQ(file.load(path), c.loads) << c.depth;
        if (c.loads) {
            std::string deepest;
            // depth-1 "a/" parts reach the deepest element: for depth 3 the key is "a/a/@x", and
            // it must read "2".
            for (int i = 1; i < c.depth; ++i)
                deepest += "a/";
            EXPECT_EQ(file.text(deepest + "@x"), std::to_string(c.depth - 1));
            EXPECT_TRUE(file.error().empty());
        } else {
            // A refused file keeps no attributes, and its error text names both the path and the
            // limit.
            EXPECT_TRUE(file.attributes().empty()) << c.depth;
            EXPECT_EQ(file.error(),
                      "The XML file " + path + " nests elements deeper than " + std::to_string(limit) + " levels");
        }
    }
}
