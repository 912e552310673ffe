// Small value helpers of data files: typed attribute lookups, the point text, rectangle union,
// vector and point inequality, and the integer value of an XML attribute.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "base/math.h"
#include "support/temp_dir.h"
#include "support/files.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"
#include "wren/xml_node_tree.h"

namespace {

using ravel::math::Rect;

// Each row gives a text and the x and y it must yield. A missing or unreadable component reads as
// 0, so "x;4" gives 0 and 4. Text after a number is dropped, so " 1e2;2.5px" gives 100 and 2.5.
TEST(ValueHelpers, ParseVector2)
{
    const struct {
        const char* text;
        float x, y;
    } cases[] = {
        {"120;45", 120, 45}, {"3.5 ; -2", 3.5f, -2}, {"7", 7, 0},   {"", 0, 0},
        {"10;", 10, 0},      {"10", 10, 0},          {"x;4", 0, 4}, {" 1e2;2.5px", 100, 2.5f},
    };
    for (const auto& c : cases) {
        // The text is the only input, so equal texts must always give equal vectors.
        const auto v = ravel::gloam::parse_vector2(c.text);
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
    }
}

TEST(ValueHelpers, RectUniteOnlyMovesEdgesOutwards)
{
    const struct {
        Rect a, b, want;
    } cases[] = {
        {{2, 3, 4, 5}, {0, 4, 3, 9}, {0, 3, 4, 9}},
        {{0, 0, 0, 0}, {5, 5, 6, 6}, {0, 0, 6, 6}}, // never taken as empty
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{5, 5, 6, 6}, {-3, 7, 2, 8}, {-3, 5, 6, 8}},
    };
    // The rows show each edge taking the outer of the two values: {2,3,4,5} united with {0,4,3,9}
    // keeps top 3 and right 4 but takes left 0 and bottom 9.
    for (const auto& c : cases) {
        Rect r = c.a;
        // unite must return the rectangle it was called on, checked by address, so calls can be
        // chained.
        EXPECT_EQ(&r.unite(c.b), &r);
        EXPECT_EQ(r, c.want) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(ValueHelpers, VectorAndPointInequality)
{
    using V = ravel::math::Vector2f;
    using P = ravel::math::Point2i;
    EXPECT_FALSE(V(1.5f, 2) != V(1.5f, 2));
    // Zero and negative zero compare equal, while a vector holding NaN is unequal to itself, as
    // float comparison of each component gives.
    EXPECT_FALSE(V(0.0f, 2) != V(-0.0f, 2));
    const V nan(1.5f, std::nanf(""));
    EXPECT_TRUE(nan != nan);
    EXPECT_TRUE(P(3, 4) != P(3, 5));
    EXPECT_FALSE(P(0, 0) != P(0, 0));
}

// Leading spaces and a plus sign are accepted and trailing text is ignored. Unreadable or empty
// text gives 0, and "99999999999" is clamped to 2147483647, the largest int.
TEST(ValueHelpers, AttributeValueToInt)
{
    const struct {
        const wchar_t* text;
        int want;
    } cases[] = {
        {L"12", 12}, {L"  -7", -7}, {L"+3px", 3}, {L"abc", 0}, {L"", 0}, {L"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        // value_to_int takes a name and wide-text pair, as an entry of a map of attributes would
        // be; only the text differs between rows.
        const std::pair<const std::string, std::wstring> entry("v", c.text);
        EXPECT_EQ(ravel::wren::xml::value_to_int(entry), c.want);
    }
}

TEST(ValueHelpers, TypedLookupsConvertStrictlyAndDefaultOnlyWhenMissing)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a.xml");
    testsupport::write_file(path, "<r><a one=\"1\" yes=\"yes\" f=\"2.5\" letters=\"ab\" n=\"-4\"/></r>");
    ravel::wren::XmlAttributesFile file;
    ASSERT_TRUE(file.load(path));
    using ravel::wren::get_attribute;
    // The default is used only for a missing key: "a/@one" holds 1 and gives true even though the
    // default is false.
    EXPECT_TRUE(get_attribute<bool>(file, "a/@one", false));
    EXPECT_TRUE(get_attribute<bool>(file, "a/@missing", true));
    EXPECT_EQ(get_attribute<float>(file, "a/@f", 0.0f), 2.5f);
    EXPECT_EQ(get_attribute<float>(file, "a/@missing", 7.0f), 7.0f);
    EXPECT_EQ(get_attribute<int>(file, "a/@n", 0), -4);
    // Each row pairs a key whose text cannot be read as the requested type with a message the
    // thrown exception must contain. "-4" read as unsigned fails instead of wrapping.
    const struct {
        const char* key;
        const char* message;
        void (*lookup)(const ravel::wren::XmlAttributesFile&, const char*);
    } errors[] = {
        {"a/@yes", "Cannot convert value to bool",
         [](const ravel::wren::XmlAttributesFile& f, const char* k) { get_attribute<bool>(f, k, true); }},
        {"a/@letters", "Cannot convert value to float",
         [](const ravel::wren::XmlAttributesFile& f, const char* k) { get_attribute<float>(f, k, 1.0f); }},
        {"a/@n", "Cannot convert value to UInt",
         [](const ravel::wren::XmlAttributesFile& f, const char* k) { get_attribute<unsigned>(f, k, 1u); }},
    };
    for (const auto& e : errors) {
        try {
            e.lookup(file, e.key);
            // Reached only when the lookup returned instead of throwing.
            ADD_FAILURE() << e.key << " converted";
        } catch (const std::exception& ex) {
            EXPECT_NE(std::string(ex.what()).find(e.message), std::string::npos) << ex.what();
        }
    }
}

} // namespace
