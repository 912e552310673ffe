/*
 * Checks the narrow and wide text helpers against tables of inputs: integer and decimal parsing,
 * thousands grouping, conversion between byte strings and wide strings, ASCII case changes,
 * trimming, case-blind search and ordering, and printf-style formatting. Most tests walk a vector
 * of cases and wrap each one in a scoped trace, so a failure names the input that caused it. The
 * integer table runs every case through both the narrow parser and the wide parser fed by
 * WidenString, so the two parsers must agree on every input.
 */
#include "framework/text/helpers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Wren;

TEST(HelpersParseIntTest, DecimalHexAndRejections)
{
    // Each case gives the text, whether parsing should succeed, and the value left in the output;
    // every failing case expects 0 there, not the 77 seeded before the call.
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // Results keep the low 32 bits as a signed value: 4294967297 is 2^32 + 1, whose low 32 bits
    // are 1, and 0xffffffff reads back as -1.
    const std::vector<Case> cases = {
        {"42", true, 42},
        {"-42", true, -42},
        {"0", true, 0},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"0xffffffff", true, -1},
        {"0x", true, 0},
        {"-", true, 0},
        {"4294967297", true, 1}, // wraps to the low 32 bits
        {"2147483648", true, INT32_MIN},
        {"-0x10", false, 0}, // the x stands at index 2
        {"00x5", false, 0},
        {"1x5", false, 0}, // value before the x is not 0
        {"x10", false, 0},
        {"5x1", false, 0},
        {"1.5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"+5", false, 0},
        {"", false, 0},
        {"12a", false, 0}, // hex digits only after 0x
        {"0xG", false, 0},
        {"\xb5", false, 0}, // bytes above 0x7F are no digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Seeding with 77 makes the check on value prove that the parser wrote its output on both
        // the success and the failure path.
        std::int32_t value = 77;
        EXPECT_EQ(ParseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
        std::int32_t wideValue = 77;
        // The encoding test below shows that WidenString turns each byte into one wide unit of the
        // same value, so the wide parser sees the same characters, including byte 0xB5 as U+00B5.
        EXPECT_EQ(ParseIntW(WidenString(c.text), wideValue), c.ok);
        EXPECT_EQ(wideValue, c.value);
    }
    // A wide unit beyond 16 bits is not a digit, even though its low 16 bits are '1'.
    std::int32_t value = 77;
    EXPECT_FALSE(ParseIntW(std::wstring(L"1") + static_cast<wchar_t>(0x10031), value));
    // A rejected wide text also leaves 0 in the output.
    EXPECT_EQ(value, 0);
}

TEST(HelpersParseDoubleTest, DigitsPointAndRejections)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        double value;
    };
    // These cases accept an optional leading minus, digits and at most one point, with a lone
    // point reading as 0, and reject exponents, a second point, a comma, a plus sign and leading
    // space, leaving 0 in place of the seeded 9.
    const std::vector<Case> cases = {
        {L"-2.25", true, -2.25}, {L"12", true, 12.0},   {L".5", true, 0.5},   {L"5.", true, 5.0},     {L".", true, 0.0},
        {L"0.1", true, 0.1},     {L"3.75", true, 3.75}, {L"1e5", false, 0.0}, {L"1.2.3", false, 0.0}, {L"", false, 0.0},
        {L"+1", false, 0.0},     {L" 1", false, 0.0},   {L"1,5", false, 0.0}, {L"-x", false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        double value = 9.0;
        EXPECT_EQ(ParseDoubleW(c.text, value), c.ok);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so 0.1 and 3.75 need not match
        // bit for bit.
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(HelpersNumberTest, GroupThousands)
{
    // Commas go every three digits from the right, so 1234567 becomes 1,234,567; negative values,
    // INT32_MIN included, are expected to give an empty string.
    const std::vector<std::pair<std::int32_t, std::wstring>> cases = {
        {0, L"0"},
        {5, L"5"},
        {999, L"999"},
        {1000, L"1,000"},
        {100000, L"100,000"},
        {1234567, L"1,234,567"},
        {INT32_MAX, L"2,147,483,647"},
        {-5, L""},
        {INT32_MIN, L""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GroupThousands(value), text) << value;
}

TEST(HelpersEncodingTest, NarrowingIsTheInverseOfWideningUpToU00FF)
{
    struct Case {
        std::wstring wide;
        std::string narrow;
    };
    // NarrowString and ToNarrowString must agree: units up to U+00FF become single bytes of the
    // same value, while a unit above that, whether U+0100 or one beyond 16 bits, empties the whole
    // result.
    const std::vector<Case> cases = {
        {L"", ""},
        {L"abc", "abc"},
        {std::wstring{L'\u00e9', L'\u00ff', L'\u0001'}, "\xe9\xff\x01"},
        {std::wstring{L'a', L'\u0416', L'b'}, ""}, // a Cyrillic letter fails the whole text
        {std::wstring{L'a', L'\u0100'}, ""},
        {std::wstring{L'a', static_cast<wchar_t>(0x1F600)}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrow);
        EXPECT_EQ(NarrowString(c.wide), c.narrow);
        EXPECT_EQ(ToNarrowString(c.wide), c.narrow);
    }
    // Round trip over all 256 byte values: widening gives one unit per byte equal to its unsigned
    // value, and narrowing gives the same bytes back.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    const std::wstring wide = WidenString(all);
    ASSERT_EQ(wide.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<int>(wide[static_cast<std::size_t>(i)]), i);
    EXPECT_EQ(NarrowString(wide), all);
    EXPECT_EQ(ToWideString(all), wide);
}

TEST(HelpersCaseTest, OnlyAsciiLettersChange)
{
    // Bytes above 0x7F, such as 0xE9 and 0xC9, pass through unchanged in both directions, as do
    // digits, punctuation and spaces.
    EXPECT_EQ(UpperCase("abc-XYZ_\xe9 z"), "ABC-XYZ_\xe9 Z");
    EXPECT_EQ(LowerCase("ABC-xyz_\xc9 Z"), "abc-xyz_\xc9 z");
    // The wide version likewise changes only a to z, leaving U+00E9 and U+0436 as they are.
    EXPECT_EQ(UpperCaseW(std::wstring{L'a', L'\u00e9', L'\u0436', L'z', L'1'}),
              (std::wstring{L'A', L'\u00e9', L'\u0436', L'Z', L'1'}));
}

TEST(HelpersSearchTest, TrimFindAndCompare)
{
    // Space, tab, CR, LF, vertical tab and form feed are removed from both ends only, so the inner
    // space survives.
    EXPECT_EQ(TrimWhitespace(" \t a b \r\n\v\f"), "a b");
    EXPECT_EQ(TrimWhitespace("   "), "");
    EXPECT_EQ(TrimWhitespace(""), "");
    EXPECT_EQ(TrimWhitespace("\xa0x\xa0"), "\xa0x\xa0"); // no-break space is not white space

    struct Find {
        const char* text;
        const char* pattern;
        int index;
    };
    // FindNoCase returns the index of the first match ignoring ASCII case, or -1: "AB" is found at
    // 1 in "aab", an empty pattern matches at 0 in a non-empty text but not in an empty one, and a
    // pattern longer than the text never matches.
    for (const auto& f : std::vector<Find>{{"Hello World", "WORLD", 6},
                                           {"aab", "AB", 1},
                                           {"abc", "", 0},
                                           {"", "", -1},
                                           {"", "a", -1},
                                           {"abc", "abcd", -1},
                                           {"abc", "x", -1}})
        EXPECT_EQ(FindNoCase(f.text, f.pattern), f.index) << f.text << " / " << f.pattern;

    // The order is strict: texts differing only in case are not less either way, and a proper
    // prefix such as "ab" sorts before "ABc".
    EXPECT_TRUE(StringLessNoCase("abc", "ABD"));
    EXPECT_FALSE(StringLessNoCase("ABC", "abc"));
    EXPECT_FALSE(StringLessNoCase("abc", "ABC"));
    EXPECT_TRUE(StringLessNoCase("a_", "aB")); // compared after lower-casing: '_' < 'b'
    EXPECT_TRUE(StringLessNoCase("ab", "ABc"));
    EXPECT_TRUE(StringLessNoCase("z", "\xe9")); // bytes compare unsigned
}

TEST(HelpersFormatTest, ShortAndLongTexts)
{
    EXPECT_EQ(FormatString("%d-%s-%04x", 42, "ab", 0x1f), "42-ab-001f");
    // The lengths 159, 160 and 161 sit on either side of 160 characters, while 5000 and 400000
    // need far larger buffers; every length must come back unchanged in both the narrow and the
    // wide formatter.
    for (std::size_t length : {159u, 160u, 161u, 5000u, 400000u}) {
        const std::string text(length, 'k');
        EXPECT_EQ(FormatString("%s", text.c_str()), text) << length;
        const std::wstring wide(length, L'w');
        EXPECT_EQ(FormatWideString(L"%ls", wide.c_str()), wide) << length;
    }
    // The wide formatter is expected to take %ls for wide arguments and %s for narrow ones.
    EXPECT_EQ(FormatWideString(L"%d %ls %s", 7, L"wide", "narrow"), L"7 wide narrow");
    // Beyond the largest wide buffer tried (1,310,720) the text comes back empty.
    const std::wstring huge(1'400'000, L'h');
    EXPECT_EQ(FormatWideString(L"%ls", huge.c_str()), L"");
}

TEST(HelpersFormatTest, DebugOutputIsNarrowedFormattedText)
{
    // The debug output is read back from stderr, where it arrives narrowed to bytes, so U+00E9
    // shows as the single byte 0xE9.
    testing::internal::CaptureStderr();
    OutputDebugFormat(L"x=%d %ls\n", 5, L"caf\u00e9");
    OutputDebugFormat(L"%ls", L"\u0416"); // cannot be narrowed: nothing is written
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "x=5 caf\xe9\n");
}

} // namespace
