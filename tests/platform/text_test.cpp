/*
 * Tests conversions between wide strings, UTF-8 and UTF-16LE, and case-insensitive comparison.
 * Most converters come in two forms. A checked form returns bool and leaves its output untouched
 * on bad input. A lenient form returns the result with U+FFFD in place of what it cannot convert.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace text = platform::text;

TEST(PlatformText, Utf8AndWideRoundTrip)
{
    const std::wstring samples[] = {
        L"",
        L"plain ascii",
        L"Привет, мир",
        L"\u20AC\u00E9\u4E2D",
        std::wstring(1, wchar_t(0x1F600)) + L"x", // beyond the 16-bit plane
        std::wstring(1, wchar_t(0)) + L"nul inside",
    };
    // Each sample must survive both UTF-8 forms and the UTF-16LE pair, the empty string and the
    // embedded NUL included.
    for (const auto& w : samples) {
        std::string utf8;
        ASSERT_TRUE(text::wide_to_utf8(w, utf8));
        std::wstring back;
        ASSERT_TRUE(text::utf8_to_wide(utf8, back));
        EXPECT_EQ(w, back);
        EXPECT_EQ(w, text::utf8_to_wide(text::wide_to_utf8(w)));
        EXPECT_EQ(w, text::utf16le_to_wide(text::wide_to_utf16le(w)));
    }
    EXPECT_EQ("\xD0\x9F\xD1\x80", text::wide_to_utf8(L"Пр"));
    EXPECT_EQ(L"\u041F\u0440", text::utf8_to_wide("\xD0\x9F\xD1\x80"));
}

TEST(PlatformText, MalformedUtf8IsRefusedOrReplaced)
{
    struct Case {
        std::string in;
        std::wstring lenient;
    } cases[] = {
        {"a\x80"
         "b",
         L"a\uFFFDb"},                                     // stray continuation byte
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                     // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"ab\xE2\x82", L"ab\uFFFD\uFFFD"},                 // cut at the end
        {"\xFF", L"\uFFFD"},
    };
    // The lenient form gives one U+FFFD per byte that starts no valid sequence. The two-byte
    // overlong form therefore becomes two, and the cut three-byte sequence two.
    for (const auto& c : cases) {
        std::wstring out = L"untouched";
        // Failing input makes the checked form return false without touching out.
        EXPECT_FALSE(text::utf8_to_wide(c.in, out));
        EXPECT_EQ(L"untouched", out);
        EXPECT_EQ(c.lenient, text::utf8_to_wide(c.in));
    }
    std::string out = "untouched";
    // A lone surrogate is refused by the checked form. A value above U+10FFFF becomes U+FFFD in
    // the lenient form.
    EXPECT_FALSE(text::wide_to_utf8(std::wstring(1, wchar_t(0xD800)), out));
    EXPECT_EQ("untouched", out);
    EXPECT_EQ("\xEF\xBF\xBD", text::wide_to_utf8(std::wstring(1, wchar_t(0x110000))));
}

TEST(PlatformText, Utf16LittleEndianBytes)
{
    // The last character lies above U+FFFF, so it takes a surrogate pair, four of the eight bytes.
    const std::wstring w = std::wstring(L"A\u20AC") + wchar_t(0x1F600);
    const std::string expected("A\0\xAC\x20\x3D\xD8\x00\xDE", 8);
    EXPECT_EQ(expected, text::wide_to_utf16le(w));
    EXPECT_EQ(w, text::utf16le_to_wide(expected));

    // A lone surrogate unit becomes U+FFFD; an odd last byte is ignored.
    EXPECT_EQ(L"\uFFFDB", text::utf16le_to_wide(std::string("\x00\xD8"
                                                            "B\0",
                                                            4)));
    EXPECT_EQ(L"\uFFFD", text::utf16le_to_wide(std::string("\x00\xDC", 2)));
    EXPECT_EQ(L"A", text::utf16le_to_wide(std::string("A\0\x42", 3)));
    // wide_to_utf16 returns code units, two for this one character.
    EXPECT_EQ((std::u16string{0xD83D, 0xDE00}), text::wide_to_utf16(std::wstring(1, wchar_t(0x1F600))));
}

TEST(PlatformText, CaseFolding)
{
    // Folding reaches beyond ASCII into Latin, Cyrillic and Greek letters. Strings of different
    // lengths, or non-letters like × and ÷, stay unequal, and fold_case returns ß unchanged.
    EXPECT_TRUE(text::equal_ignore_case("Data/Sound.OGG", "data/sound.ogg"));
    EXPECT_TRUE(text::equal_ignore_case("ÄÖÜ ÀÉ", "äöü àé"));
    EXPECT_TRUE(text::equal_ignore_case("ПРОФИЛЬ Ё", "профиль ё"));
    EXPECT_TRUE(text::equal_ignore_case("ΣΑΣ", "σασ"));
    EXPECT_FALSE(text::equal_ignore_case("abc", "abd"));
    EXPECT_FALSE(text::equal_ignore_case("abc", "ab"));
    EXPECT_FALSE(text::equal_ignore_case("×", "÷")); // not a letter pair
    EXPECT_EQ(U'ß', text::fold_case(U'ß'));
}
