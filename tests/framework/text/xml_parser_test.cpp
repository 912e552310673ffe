/*
 * Drives the XML reader through files written to a temporary directory and through an archive, and
 * turns its stream of items into a compact string so that one expected line covers a whole
 * document. Describe pulls items with NextElement until it returns false or a limit runs out, then
 * appends END or the parser's error text, so each expectation also shows where reading stopped.
 * The cases cover the lenient tag and entity syntax, section paths and line numbers, kept
 * comments, byte order marks, malformed encodings, reopening a parser, archive lookups and
 * documents longer than the reader's blocks.
 */
#include "framework/pak/pak_interface.h"
#include "framework/pak/pak_writer.h"
#include "framework/text/xml_parser.h"
#include "platform/text.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Wren::XMLElement;
using Wren::XMLParser;

using testsupport::U8;
using testsupport::write_file;

// One line per item: "<name a=1 b=2>" start, "</name>" end, "'text'" text, "?target|rest" instruction;
// then "END" at a clean end or "ERROR text" after a failure.
std::string Describe(XMLParser& p, int limit = 100)
{
    std::string out;
    XMLElement e;
    // The limit keeps a reader that never reports its end from looping forever; 100 items is more
    // than any document here produces.
    while (limit-- > 0 && p.NextElement(&e)) {
        switch (e.mType) {
        case XMLElement::TYPE_START:
            out += "<" + U8(e.mValue);
            // An attribute without a value prints as name=, so the bare e in "<a ... e>" shows as
            // e=.
            for (const auto& [k, v] : e.mAttributes)
                out += " " + U8(k) + "=" + U8(v);
            out += ">";
            break;
        case XMLElement::TYPE_END: out += "</" + U8(e.mValue) + ">"; break;
        case XMLElement::TYPE_ELEMENT: out += "'" + U8(e.mValue) + "'"; break;
        // The target and the rest of the tag are separated by a bar, so <?xml version="1.0"?>
        // prints as ?xml| version="1.0", with the leading space kept.
        case XMLElement::TYPE_INSTRUCTION: out += "?" + U8(e.mValue) + "|" + U8(e.mInstruction); break;
        // Any other item type, such as a comment when comments are kept, prints as # followed by
        // its number.
        default: out += "#" + std::to_string(e.mType);
        }
    }
    // The error text is read only after a failure; a clean stop prints END.
    out += p.mHasFailed ? "ERROR " + U8(p.GetErrorText()) : "END";
    return out;
}

std::string ParseText(const std::string& content)
{
    // Each call gets its own temporary directory, so the cases never read one another's files.
    testsupport::TempDir dir;
    write_file(dir.file("t.xml"), content);
    XMLParser p;
    EXPECT_TRUE(p.OpenFile(dir.file("t.xml")));
    return Describe(p);
}

TEST(XmlReader, LenientSyntaxGivesTheDocumentedItems)
{
    // A self-closing tag yields both a start item and an end item, and a '/' just before '>'
    // closes the tag even inside quotes, as b="x/" shows; single quotes stay part of the value;
    // runs of white space in text shrink to one space and are trimmed, while &nbsp; spaces are
    // kept; unknown entities and a bare &; become '&'; a '>' in text is accepted only inside
    // quotes; and content after the root element is reported as an unexpected end of file.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a b=\"1\" c = \"2\" d=3 e>", "<a b=1 c=2 d=3 e=>END"},
        {"<a b=\"1\" c = \"2\" d=3 e></a>", "<a b=1 c=2 d=3 e=></a>END"},
        {"<a/>", "<a></a>END"},
        {"<a />", "<a></a>END"},
        {"<a b=\"x\"/>", "<a b=x></a>END"},
        {"<a b=x/>", "<a b=x></a>END"},
        {"<a b=\"x/\">", "<a b=x></a>END"},
        {"<a b='x'></a>", "<a b='x'></a>END"},
        {"<a b=\"1\"c=\"2\"></a>", "<a b=1c2></a>END"},
        {"<a><b/></a>", "<a><b></b></a>END"},
        {"<r>  one   two  </r>", "<r>'one two'</r>END"},
        {"<r>&nbsp;&nbsp;</r>", "<r>'  '</r>END"},
        {"<r>x&cr;y</r>", "<r>'x\ny'</r>END"},
        {"<r>&foo;</r>", "<r>'&'</r>END"},
        {"<r>a & b</r>", "<r>'a & b'</r>END"},
        {"<r>&lt;&gt;&amp;&quot;&apos;&LT;&;</r>", "<r>'<>&\"'&&'</r>END"},
        {"<a t=\"&lt;&amp;\"></a>", "<a t=<&></a>END"},
        {"<a>x > y</a>", "<a>ERROR Unexpected '>'"},
        {"<a>\"x > y\"</a>", "<a>'\"x > y\"'</a>END"},
        {"<a>\"x <b> y</a>", "<a>ERROR Unexpected End of File"},
        {"<a>\"x <b>\" y</a>", "<a>'\"x <b>\" y'</a>END"},
        {"<a><!-- note --></a>", "<a></a>END"},
        {"<a><!--note--></a>", "<a><!--note-->ERROR End 'a' Doesn't Match Start '!--note--'"},
        {"<?xml version=\"1.0\"?><a/>", "?xml| version=\"1.0\"<a></a>END"},
        {"  \n\t ", "END"},
        {"</a>", "ERROR Unexpected End"},
        {"<a></b>", "<a>ERROR End 'b' Doesn't Match Start 'a'"},
        {"<a>text", "<a>ERROR Unexpected End of File"},
        {"<a\tb\n=\n\"1\"></a>", "<a b=1></a>END"},
        {"<a>x\x01y</a>", "<a>ERROR Illegal Character"},
        {"<a b=\"x\x01y\"></a>", "<a b=x\x01y></a>END"},
        {">", "ERROR Unexpected '>'"},
        {"<a <b>", "ERROR Unexpected '<'"},
        {"<a b=\"<>\"></a>", "<a b=<>></a>END"},
        {"<A></a>", "<A>ERROR End 'a' Doesn't Match Start 'A'"},
        {"<a></a>trailing", "<a></a>ERROR Unexpected End of File"},
    };
    // Without white space after "<!--", the comment is read as a start tag named "!--note--";
    // without white space between attributes, the next one runs into the previous value, giving b
    // the value 1c2.
    for (const Case& c : cases)
        EXPECT_EQ(ParseText(c.in), c.out) << "input: " << c.in;
}

TEST(XmlReader, ElementsCarrySectionsAttributeOrderAndLines)
{
    testsupport::TempDir dir;
    write_file(dir.file("t.xml"),
               "<root>\n  <group id=\"g\">\n    <item z=\"1\" a=\"2\" z=\"3\"/>\n  </group>\n</root>\n");
    XMLParser p;
    ASSERT_TRUE(p.OpenFile(dir.file("t.xml")));
    EXPECT_EQ(p.mLineNum, 1);
    EXPECT_EQ(p.GetFileName(), dir.file("t.xml"));
    XMLElement e;
    struct Step {
        int type;
        const wchar_t* section;
        const wchar_t* value;
        int line;
    } steps[] = {
        {1, L"", L"root", 1},
        {1, L"root", L"group", 2},
        {1, L"root/group", L"item", 3},
        {2, L"root/group/item", L"item", 3},
        {2, L"root/group", L"group", 4},
        {2, L"root", L"root", 5},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(p.NextElement(&e));
        EXPECT_EQ(e.mType, s.type);
        // The section is the slash-joined path of the enclosing elements, and an end item's
        // section still includes its own name: root/group/item for the end of item.
        EXPECT_EQ(e.mSection, s.section);
        EXPECT_EQ(e.mValue, s.value);
        EXPECT_EQ(p.mLineNum, s.line) << U8(s.value);
        if (e.mValue == L"item" && e.mType == 1) {
            EXPECT_EQ(e.mAttributes.size(), 2u);
            EXPECT_EQ(e.mAttributes[L"z"], L"3");
            // z, a, z again (replaced), and z once more when "3/" loses its "/" at the tag's end.
            ASSERT_EQ(e.mAttributeOrder.size(), 4u);
            EXPECT_EQ(e.mAttributeOrder[0]->first, L"z");
            EXPECT_EQ(e.mAttributeOrder[1]->first, L"a");
            // These are compared as pointers, so a repeated name points back at the existing entry
            // instead of adding a new one.
            EXPECT_EQ(e.mAttributeOrder[2], e.mAttributeOrder[0]);
            EXPECT_EQ(e.mAttributeOrder[3], e.mAttributeOrder[0]);
        }
    }
    // After the root closes, the reader reports no further item, no failure and an empty section
    // path.
    EXPECT_FALSE(p.NextElement(&e));
    EXPECT_FALSE(p.mHasFailed);
    EXPECT_TRUE(p.mSection.empty());
}

TEST(XmlReader, CommentsCanBeKept)
{
    testsupport::TempDir dir;
    write_file(dir.file("t.xml"), "<!-- a -- b --><x/>");
    XMLParser p;
    // With comments kept, a comment comes back as its own item whose value is "!--" and whose
    // instruction holds the body, with the leading space dropped and the trailing one kept; the
    // "--" inside the body does not end the comment.
    p.mAllowComments = true;
    ASSERT_TRUE(p.OpenFile(dir.file("t.xml")));
    XMLElement e;
    ASSERT_TRUE(p.NextElement(&e));
    EXPECT_EQ(e.mType, XMLElement::TYPE_COMMENT);
    EXPECT_EQ(e.mValue, L"!--");
    EXPECT_EQ(e.mInstruction, L"a -- b ");
}

// Builds a UTF-16 file image: the mark FF FE for little-endian or FE FF for big-endian, then each
// unit as two bytes in that byte order.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    // Characters beyond U+FFFF become surrogate pairs here, two units each, so the reader must
    // join them again.
    std::u16string units = platform::text::wide_to_utf16(text);
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : units) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(XmlReader, ByteOrderMarksChooseTheEncoding)
{
    // Cyrillic, a character beyond U+FFFF and one that has the CR byte in a UTF-16 unit.
    const std::wstring doc = L"<a t=\"\u0416\U0001F600\"> \u0D0D\u043B\u0435\u0441 </a>";
    // All three encodings must give the same items, with the text trimmed of the spaces around it.
    const std::string expect = "<a t=\u0416\U0001F600>'\u0D0D\u043B\u0435\u0441'</a>END";
    std::string utf8 = platform::text::wide_to_utf8(doc);
    // EF BB BF is the UTF-8 byte order mark.
    EXPECT_EQ(ParseText("\xEF\xBB\xBF" + utf8), expect);
    EXPECT_EQ(ParseText(Utf16(doc, false)), expect);
    EXPECT_EQ(ParseText(Utf16(doc, true)), expect);
    // Without a mark every byte is one character.
    EXPECT_EQ(ParseText("<a>\xD0\x96</a>"), "<a>'\u00D0\u0096'</a>END");
}

TEST(XmlReader, MalformedEncodingsAreIllegalCharacters)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The ten-byte UTF-16 case is FF FE, then '<', 'a', '>' as little-endian units, then a first
    // surrogate half followed by 'x'; its length is passed explicitly because the literal holds
    // zero bytes that would otherwise end it.
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {bom + "<a>\x80</a>", "<a>ERROR Illegal Character"},
        {bom + "<a>\xC0\x80</a>", "<a>ERROR Illegal Character"},                         // overlong
        {bom + "<a>\xE0\x80\x80</a>", "<a>ERROR Illegal Character"},                     // overlong
        {bom + "<a>\xED\xA0\x80</a>", "<a>ERROR Illegal Character"},                     // a surrogate
        {bom + "<a>\xEF\xBF\xBF</a>", "<a>ERROR Illegal Character"},                     // U+FFFF
        {bom + "<a>\xF4\x90\x80\x80</a>", "<a>ERROR Illegal Character"},                 // beyond U+10FFFF
        {bom + "<a>\xE2\x82", "<a>ERROR Illegal Character"},                             // cut
        {bom + "<a>x\xE2\x82", "<a>ERROR Unexpected End of File"},                       // cut inside text
        {std::string("\xFF\xFE<\0a\0>\0\x00\xD8x\0", 10), "<a>ERROR Illegal Character"}, // lone first half
        {std::string("\xFF\xFE\x00\xDC", 4), "ERROR Illegal Character"},                 // lone second half
    };
    // A cut sequence right after a tag is an illegal character, but once text has begun the reader
    // reports an end of file instead, as the two cut UTF-8 cases show.
    for (const Case& c : cases)
        EXPECT_EQ(ParseText(c.in), c.out);
}

TEST(XmlReader, FailedOpenAndReopeningStartClean)
{
    testsupport::TempDir dir;
    XMLParser p;
    // A missing file fails the open, sets the failure flag, leaves the line count at 0 and puts
    // the path into the error text.
    EXPECT_FALSE(p.OpenFile(dir.file("missing.xml")));
    EXPECT_TRUE(p.mHasFailed);
    EXPECT_EQ(p.mLineNum, 0);
    EXPECT_EQ(U8(p.GetErrorText()), "Unable to open file " + dir.file("missing.xml"));

    write_file(dir.file("1.xml"), "<a><b/>");
    write_file(dir.file("2.xml"), "<c></c>");
    ASSERT_TRUE(p.OpenFile(dir.file("1.xml")));
    EXPECT_FALSE(p.mHasFailed);
    XMLElement e;
    ASSERT_TRUE(p.NextElement(&e));
    ASSERT_TRUE(p.NextElement(&e)); // <b>, with its end tag waiting to be read
    // Reopening mid-document, with a open and b's end still pending, must drop that state: the
    // second file reads as if the parser were new.
    ASSERT_TRUE(p.OpenFile(dir.file("2.xml")));
    EXPECT_EQ(Describe(p), "<c></c>END");
}

TEST(XmlReader, ReadsFilesInsideTheArchive)
{
    testsupport::TempDir dir;
    Wren::PakWriter w;
    std::string doc = "<r>\r\n<i v=\"1\"/>\r\n</r>\r\n";
    w.AddEntry(dir.str() + "/packed/doc.xml", std::vector<std::uint8_t>(doc.begin(), doc.end()));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir.file("x.pak"), error));
    auto* pak = static_cast<Wren::PakInterface*>(Wren::GetPakInterface());
    ASSERT_NE(pak, nullptr);
    ASSERT_TRUE(pak->AddArchiveFile(dir.file("x.pak")));
    XMLParser p;
    // The entry was stored with forward slashes and lower case, yet the lookup with backslashes
    // and upper case is expected to find it.
    ASSERT_TRUE(p.OpenFile(dir.str() + "\\PACKED\\DOC.XML"));
    EXPECT_EQ(Describe(p), "<r><i v=1></i></r>END");
    // The three CR LF pairs take the count from 1 to 4, each pair counting as one line break.
    EXPECT_EQ(p.mLineNum, 4);
}

// A document larger than the reader's blocks, with carriage returns and multi-byte characters
// falling on every offset: each element keeps its text, attributes and line number.
TEST(XmlReader, LongDocumentsKeepTextsAndLinesAcrossReadBlocks)
{
    // Run once without a mark, where each byte is one character, and once with the UTF-8 mark,
    // where each two-byte sequence decodes to a single Cyrillic letter.
    for (const char* bom : {"", "\xEF\xBB\xBF"}) {
        std::string doc = std::string(bom) + "<list>\r\n";
        const int kItems = 3000;
        // Item i varies its attribute length by i % 5, its leading spaces by i % 3 and its line
        // break by i % 2, so element boundaries drift across the offsets of the reader's blocks.
        for (int i = 0; i < kItems; ++i)
            doc += "<i n=\"" + std::to_string(i) + "\" t=\"\xD0\x9B&amp;" + std::string(i % 5, 'x') + "\">" +
                   std::string(i % 3, ' ') + "\xD1\x8F" + std::to_string(i) + "</i>" + (i % 2 ? "\r\n" : "\n");
        doc += "</list>\r\n";
        testsupport::TempDir dir;
        write_file(dir.file("long.xml"), doc);
        XMLParser p;
        ASSERT_TRUE(p.OpenFile(dir.file("long.xml")));
        XMLElement e;
        ASSERT_TRUE(p.NextElement(&e));
        // Without a mark, the bytes D0 9B read as the two characters U+00D0 and U+009B; with it,
        // they form U+041B.
        const std::wstring cyr = *bom ? L"\u041B" : L"\u00D0\u009B";
        const std::wstring ya = *bom ? L"\u044F" : L"\u00D1\u008F";
        for (int i = 0; i < kItems; ++i) {
            ASSERT_TRUE(p.NextElement(&e));
            ASSERT_EQ(e.mType, XMLElement::TYPE_START);
            EXPECT_EQ(e.mAttributes[L"n"], std::to_wstring(i));
            EXPECT_EQ(e.mAttributes[L"t"], cyr + L"&" + std::wstring(static_cast<std::size_t>(i % 5), L'x'));
            ASSERT_EQ(p.mLineNum, i + 2);
            ASSERT_TRUE(p.NextElement(&e));
            // The leading spaces from i % 3 must be trimmed from the text.
            EXPECT_EQ(e.mValue, ya + std::to_wstring(i));
            ASSERT_TRUE(p.NextElement(&e));
            ASSERT_EQ(e.mType, XMLElement::TYPE_END);
        }
        ASSERT_TRUE(p.NextElement(&e));
        EXPECT_EQ(e.mValue, L"list");
        EXPECT_FALSE(p.NextElement(&e));
        EXPECT_FALSE(p.mHasFailed);
        EXPECT_EQ(p.mLineNum, kItems + 3); // the last line break counted too
    }
}

TEST(XmlEntities, DecodeTable)
{
    // Decoding runs once, so &amp;amp; becomes &amp;. An ampersand followed by a space or at the
    // very end stays literal, while one with a later semicolon collapses the whole run to '&',
    // numeric references included; names must match exactly, since &LT; in the reader table also
    // gives '&'.
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"a&lt;b&gt;c", L"a<b>c"}, {L"&amp;amp;", L"&amp;"}, {L"&quot;&apos;", L"\"'"},
        {L"&nbsp;&cr;", L" \n"},    {L"&Amp;", L"&"},         {L"&;", L"&"},
        {L"a & b", L"a & b"},       {L"& x;", L"&"},          {L"tail&", L"tail&"},
        {L"&#65;", L"&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wren::DecodeXmlEntities(c.in), c.out) << U8(c.in);
}

} // namespace
