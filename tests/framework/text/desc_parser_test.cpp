/*
 * Tests DescParserW: how descriptor text splits into commands of nested lists, quoting and
 * comments, byte order marks, error text with the failing command's line, the nesting limit, and
 * conversions that substitute defines; DataElement trees are checked for deep copies.
 * RecordingParser turns each command into a text line in HandleCommand and keeps "Define" values
 * in mDefineMap. Parse writes content to a temporary file, runs ParseFile and gathers the
 * commands, error text and fail line.
 */
#include "framework/text/desc_data_element.h"
#include "framework/text/desc_parser.h"
#include "framework/text/helpers.h"
#include "platform/text.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Wren::DataElement;
using Wren::ListDataElement;
using Wren::SingleDataElementW;

using testsupport::U8;
using testsupport::write_file;

// Records every command as text. "Define NAME VALUE" adds a define; "Resolve X", "Str X", "Ints X",
// "Doubles X" and "List X" record the conversion of their argument or "fail".
class RecordingParser : public Wren::DescParserW {
public:
    // The map owns the Duplicate() copies stored by "Define", so each is deleted here.
    ~RecordingParser() override
    {
        for (auto& [name, element] : mDefineMap)
            delete element;
    }

    bool Fail(const std::wstring& text) override
    {
        // Saved during the call, because Parse checks that mCurrentLineNum is 0 once ParseFile
        // returns.
        failLine = mCurrentLineNum;
        return DescParserW::Fail(text);
    }

    bool HandleCommand(ListDataElement* params) override
    {
        // Assumes the command word is a single element; the cast is not checked.
        const std::wstring word = static_cast<SingleDataElementW*>(params->mElements[0])->mValue;
        const DataElement* arg = params->mElements.size() > 1 ? params->mElements[1] : nullptr;
        if (word == L"Define" && params->mElements.size() == 3) {
            // Names are upper-cased, so a later lower-case "seven" finds the define "Seven".
            std::wstring name = Wren::UpperCaseW(static_cast<SingleDataElementW*>(params->mElements[1])->mValue);
            // On a redefinition the old copy is freed first; on a first use operator[] inserts a
            // null pointer, and deleting null does nothing.
            delete mDefineMap[name];
            mDefineMap[name] = params->mElements[2]->Duplicate();
            return true;
        }
        if (word == L"Resolve" && arg && arg->mIsList) {
            ListDataElement out;
            // Returning ResolveList's failure stops the file, so "Resolve (1 x)" records "fail"
            // and then ends with an error.
            bool ok = ResolveList(static_cast<const ListDataElement*>(arg), &out);
            commands.push_back(ok ? U8(ElementToText(&out)) : "fail");
            return ok;
        }
        if (word == L"Str" && arg) {
            std::wstring s;
            // Records the result but returns true, so a failed conversion does not stop the file.
            commands.push_back(GetStringValue(arg, s) ? "[" + U8(s) + "]" : "fail");
            return true;
        }
        if (word == L"List" && arg) {
            ListDataElement out;
            commands.push_back(GetListValue(arg, &out) ? U8(ElementToText(&out)) : "fail");
            return true;
        }
        if (word == L"Ints" && arg) {
            std::vector<std::int32_t> v;
            bool ok = GetIntList(arg, v);
            std::string s;
            for (auto i : v)
                s += std::to_string(i) + ";";
            // On failure, "fail:" is followed by whatever values were appended before the failure,
            // as in "fail:1;".
            commands.push_back((ok ? "" : "fail:") + s);
            return true;
        }
        if (word == L"Doubles" && arg) {
            std::vector<double> v;
            bool ok = GetDoubleList(arg, v);
            std::string s;
            for (auto d : v)
                s += std::to_string(d) + ";";
            commands.push_back((ok ? "" : "fail:") + s);
            return true;
        }
        if (word == L"Stop")
            return Fail(L"Stopped");
        // Any other command is recorded whole, as ElementToText prints its list.
        commands.push_back(U8(ElementToText(params)));
        return true;
    }

    std::vector<std::string> commands;
    // -1 when Fail was never called.
    int failLine = -1;
};

struct Result {
    bool ok;
    std::vector<std::string> commands;
    std::string error;
    int failLine;
};

Result Parse(const std::string& content)
{
    testsupport::TempDir dir;
    write_file(dir.file("d.txt"), content);
    RecordingParser p;
    Result r;
    r.ok = p.ParseFile(dir.file("d.txt"));
    r.commands = p.commands;
    r.error = U8(p.mError);
    r.failLine = p.failLine;
    EXPECT_EQ(p.mCurrentLineNum, 0);
    return r;
}

using V = std::vector<std::string>;

// Quotes stay in the token text, a backslash escapes a comma, "#" starts a comment only at the
// start of a line, and blank lines or repeated ";" give no commands.
TEST(DescReader, SplitsCommandsAndValues)
{
    struct Case {
        const char* in;
        V commands;
    } cases[] = {
        {"Foo 1, 2 (3 4)", {"(Foo, 1, 2, (3, 4))"}},
        {"Foo 'a b'", {"(Foo, 'a b')"}},
        {"Foo \"a;b\"", {"(Foo, \"a;b\")"}},
        {"Foo a\\,b", {"(Foo, a,b)"}},
        {"# Foo 1;\nBar 2", {"(Bar, 2)"}},
        {"  # indented comment\nBar", {"(Bar)"}},
        {"Foo 1 # 2", {"(Foo, 1, #, 2)"}},
        {"A 1; B 2", {"(A, 1)", "(B, 2)"}},
        {"A 1;\n\n\nB 2;;;", {"(A, 1)", "(B, 2)"}},
        {"A\r\n  1,\r\n  (2,\r\n 3)", {"(A, 1, (2, 3))"}},
        {"Foo (1)(2) ()", {"(Foo, (1), (2), ())"}},
        {"Foo 'it''s' \"q'\"", {"(Foo, 'it''s', \"q'\")"}},
        {"", {}},
        {"\n\n  \n", {}},
    };
    for (const Case& c : cases) {
        Result r = Parse(c.in);
        EXPECT_TRUE(r.ok) << c.in << ": " << r.error;
        EXPECT_EQ(r.commands, c.commands) << c.in;
    }
}

TEST(DescReader, FailuresStopTheFileAndTellTheCommandsLine)
{
    struct Case {
        const char* in;
        V before; // commands run before the failure
        const char* error;
        int line;
    } cases[] = {
        {"Foo(1)", {}, "Unexpected List Start", 1},
        {"Foo (1", {}, "Unterminated List", 1},
        {"Foo ((1)", {}, "Unterminated List", 1},
        {"Foo 1)", {}, "Unexpected List End", 1},
        {"(1) Foo", {}, "Missing Command", 1},
        {"Foo 'a", {}, "Unterminated Single Quotes", 1},
        {"Foo \"a", {}, "Unterminated Double Quotes", 1},
        {"A 1;\nB 2;\n\nC (3\n4\n5; D", {"(A, 1)", "(B, 2)"}, "Unterminated List", 4},
        {"A;\nStop;\nB", {"(A)"}, "Stopped", 2},
        {"Resolve (1 x)", {"fail"}, "Unable to Dereference \"x\"", 1},
    };
    for (const Case& c : cases) {
        Result r = Parse(c.in);
        EXPECT_FALSE(r.ok) << c.in;
        EXPECT_EQ(r.commands, c.before) << c.in;
        EXPECT_EQ(r.error, c.error) << c.in;
        EXPECT_EQ(r.failLine, c.line) << c.in;
    }
    // Nesting deeper than any descriptor needs is refused before it can exhaust the stack.
    for (const std::string& deep :
         {"Foo " + std::string(100000, '('), "Foo " + std::string(100000, '(') + std::string(100000, ')')}) {
        Result r = Parse(deep);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "List Nested Too Deeply");
    }
    {
        Result r = Parse("Foo " + std::string(200, '(') + "1" + std::string(200, ')'));
        EXPECT_TRUE(r.ok) << r.error;
    }
    // A file that cannot be opened fails without a text.
    RecordingParser p;
    // A missing file fails before any text is read, so mError stays empty.
    EXPECT_FALSE(p.ParseFile("no/such/descriptor.txt"));
    EXPECT_TRUE(p.mError.empty());
}

TEST(DescReader, ByteOrderMarks)
{
    // Builds a byte order mark followed by each character's low 16 bits in the chosen byte order.
    auto utf16 = [](const std::wstring& w, bool be) {
        std::string out = be ? "\xFE\xFF" : "\xFF\xFE";
        for (wchar_t c : w) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
            out += be ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    // U+0D0A is encoded as the bytes 0D 0A, the same as CR LF, so reading the input a byte at a
    // time would split the line there.
    const std::wstring text = L"Foo \u0416\u0D0A;\r\nBar 1";
    const V expect = {"(Foo, \u0416\u0D0A)", "(Bar, 1)"};
    EXPECT_EQ(Parse(utf16(text, false)).commands, expect);
    EXPECT_EQ(Parse(utf16(text, true)).commands, expect);
    // A UTF-8 mark is not one: its bytes are three characters of the first command word.
    EXPECT_EQ(Parse("\xEF\xBB\xBF"
                    "Foo")
                  .commands,
              V{"(\u00EF\u00BB\u00BFFoo)"});
}

TEST(DescReader, ConversionsUnquoteAndSubstituteDefines)
{
    const char* text = "Define Seven 7;\n"
                       "Define Pair (1 'two');\n"
                       "Define Name 'a b';\n"
                       "Define Nested (1 (2));\n"
                       "Resolve (-3 +4 5 seven 'q''r' \"\" pair (x? 'y'));\n";
    Result r = Parse(text);
    EXPECT_FALSE(r.ok); // "x?" names no define
    // "x?" is not a literal token, and no define has that name.
    EXPECT_EQ(r.error, "Unable to Dereference \"x?\"");

    // Expected results: "pair" and "(1)" are lists, so Str fails; "seven" is a single value, so
    // List fails; "nested" holds a list, so Ints fails; "1e5" is not accepted as a double.
    r = Parse("Define Seven 7; Define Pair (1 'two'); Define Name 'a b'; Define Nested (1 (2));\n"
              "Resolve (-3 +4 5 seven 'q''r' \"\" pair ('y'));\n"
              "Str 'a b'; Str name; Str bare; Str pair; Str (1);\n"
              "List pair; List (seven 2); List seven; List missing;\n"
              "Ints (1 seven -2); Ints pair; Ints nested; Ints (1 x); Ints missing;\n"
              "Doubles (1.5 -2 seven); Doubles (1e5);\n");
    EXPECT_TRUE(r.ok); // failed conversions inside a handler that goes on do not stop the file
    V expect = {
        "(-3, +4, 5, 7, q'r, \", (1, 'two'), (y))",
        "[a b]",
        "[a b]",
        "[bare]",
        "fail",
        "fail",
        "(1, 'two')",
        "(7, 2)",
        "fail",
        "fail",
        "1;7;-2;",
        "fail:1;",
        "fail:",
        "fail:",
        "fail:",
        "1.500000;-2.000000;7.000000;",
        "fail:",
    };
    EXPECT_EQ(r.commands, expect);
    // The error text of the last failed lookup stays set even though the file succeeded.
    EXPECT_EQ(r.error, "Unable to Dereference \"missing\"");
}

TEST(DescReader, UnquoteAndLiteralTokens)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"'it''s'", L"it's"}, {L"\"a\"\"b\"", L"a\"b"}, {L"'a\"b'", L"a\"b"}, {L"plain", L"plain"},
        {L"''", L"'"},         {L"'''", L"''"},          {L"", L""},
    };
    // A doubled quote of the enclosing kind becomes one; a token that is only quotes, such as
    // "''", comes back with one quote removed.
    for (const Case& c : cases)
        EXPECT_EQ(Wren::DescParserW::Unquote(c.in), c.out) << U8(c.in);
    // In these cases only the first character decides: a digit, a sign or a quote makes a literal,
    // and "a1", ".5", " 1" and "" are not.
    for (const wchar_t* yes : {L"0", L"9x", L"-a", L"+", L"'", L"\""})
        EXPECT_TRUE(Wren::IsLiteralToken(yes)) << U8(yes);
    for (const wchar_t* no : {L"", L"a1", L".5", L" 1"})
        EXPECT_FALSE(Wren::IsLiteralToken(no)) << U8(no);
}

TEST(DescDataElements, ListsOwnTheirTreesAndCopiesAreDeep)
{
    // Raw elements are handed to lists that own them; freeing `outer` frees the whole tree.
    auto* inner = new ListDataElement();
    inner->mElements.push_back(new SingleDataElementW(L"a"));
    auto* middle = new ListDataElement();
    middle->mElements.push_back(inner);
    middle->mElements.push_back(new SingleDataElementW(L"b"));
    ListDataElement outer;
    outer.mElements.push_back(middle);
    EXPECT_TRUE(outer.mIsList);

    // The copy constructor, Duplicate and assignment are all taken before `inner` is changed, so
    // only `outer` shows the change if every copy is deep.
    ListDataElement copy(outer);
    std::unique_ptr<DataElement> dup(outer.Duplicate());
    ListDataElement assigned;
    assigned.mElements.push_back(new SingleDataElementW(L"old"));
    // Assignment replaces the "old" element, which the leak checker expects freed.
    assigned = outer;
    static_cast<SingleDataElementW*>(inner->mElements[0])->mValue = L"changed";
    auto text = [](const DataElement* e) {
        // Held in a std::function so the lambda can call itself on nested lists.
        std::function<std::string(const DataElement*)> f = [&](const DataElement* d) -> std::string {
            if (!d->mIsList)
                return U8(static_cast<const SingleDataElementW*>(d)->mValue);
            std::string s = "(";
            for (auto* x : static_cast<const ListDataElement*>(d)->mElements)
                s += f(x) + " ";
            return s + ")";
        };
        return f(e);
    };
    EXPECT_EQ(text(&outer), "(((changed ) b ) )");
    EXPECT_EQ(text(&copy), "(((a ) b ) )");
    EXPECT_EQ(text(dup.get()), "(((a ) b ) )");
    EXPECT_EQ(text(&assigned), "(((a ) b ) )");

    SingleDataElementW single(L"x");
    std::unique_ptr<DataElement> singleDup(single.Duplicate());
    single.mValue = L"y";
    EXPECT_FALSE(singleDup->mIsList);
    EXPECT_EQ(static_cast<SingleDataElementW*>(singleDup.get())->mValue, L"x");
    // Everything is freed once when the lists go out of scope (checked by the leak checker).
}

} // namespace

namespace {

// With LINE_COMMANDS, an indented line continues the command above and an unindented one starts a
// new command; blank and comment lines are skipped, and ";" still splits C from D.
TEST(DescReader, LineCommandsEndAtUnindentedLines)
{
    testsupport::TempDir dir;
    write_file(dir.file("d.txt"), "A 1\n  2\n\n# note\nB 3\nC; D\n");
    RecordingParser p;
    p.mCmdSep = Wren::DescParserW::CMD_SEPARATE | Wren::DescParserW::LINE_COMMANDS;
    EXPECT_TRUE(p.ParseFile(dir.file("d.txt")));
    EXPECT_EQ(p.commands, (V{"(A, 1, 2)", "(B, 3)", "(C)", "(D)"}));
}

} // namespace
