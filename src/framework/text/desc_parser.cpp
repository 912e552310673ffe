/*
 * Turns a description file into commands, and each command into an element tree, then offers typed
 * readers for the arguments. ParseFile decodes plain bytes or UTF-16 marked by a byte-order mark,
 * drops comment lines and carriage returns, and gathers text into mCurrentLine until a command
 * boundary. ProcessCommand then tokenizes that text into a temporary list and passes it to the
 * subclass's HandleCommand. From there, the readers resolve names through mDefineMap via
 * FindDefine and unquote quoted tokens. Fail records the error text, and mCurrentLine and
 * mCurrentLineNum stay set while a command runs so that a failure can be located.
 */
#include "framework/text/desc_parser.h"

#include "framework/pak/pak_interface.h"
#include "framework/text/helpers.h"

namespace Wren {

DescParserW::DescParserW() = default;

DescParserW::~DescParserW() { mDefineMap.clear(); }

bool DescParserW::Fail(const std::wstring& text)
{
    mError = text;
    return false;
}

DataElement* DescParserW::FindDefine(const std::wstring& name)
{
    // Only the looked-up name is upper-cased, so a define is found only when it was stored under
    // an upper-case key; "width" and "Width" both look for "WIDTH".
    auto it = mDefineMap.find(UpperCaseW(name));
    return it == mDefineMap.end() ? nullptr : it->second;
}

bool DescParserW::FailDereference(const std::wstring& name) { return Fail(L"Unable to Dereference \"" + name + L"\""); }

bool DescParserW::ParseFile(const std::string& path)
{
    // The error text and the pending command are reset first, so one parser object can read
    // several files in turn.
    mCurrentLineNum = 0;
    mError.clear();
    mCurrentLine.clear();
    int lineCounter = 0;

    PakFile* file = PakOpen(path, "rb");
    if (file == nullptr)
        return false;

    bool utf16 = false;
    bool swap = false;
    unsigned char mark[2];
    // FF FE selects UTF-16 with the low byte first, and FE FF selects the high byte first. Any
    // other start, or a file shorter than two bytes, rewinds so that those bytes are read again as
    // text.
    if (PakRead(mark, 1, 2, file) == 2 &&
        ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
        utf16 = true;
        swap = mark[0] == 0xFE;
    } else {
        PakSeek(file, 0, 0);
    }

    // Yields one unit per call and false at the end of input. Without a mark, each byte value
    // becomes one unit. In UTF-16, a final odd byte is dropped.
    auto next = [&](wchar_t& c) -> bool {
        if (utf16) {
            unsigned char b[2];
            if (PakRead(b, 1, 2, file) != 2)
                return false;
            c = static_cast<wchar_t>(swap ? (b[1] | (b[0] << 8)) : (b[0] | (b[1] << 8)));
            return true;
        }
        int b = PakGetChar(file);
        if (b < 0)
            return false;
        c = static_cast<wchar_t>(b);
        return true;
    };
    // A command's line is that of its first character other than a blank or a line feed, so
    // that failures point at the command, not at the end of the line before it.
    bool started = false;
    auto add = [&](wchar_t c) {
        if (!started && c != L' ' && c != L'\t' && c != L'\n') {
            started = true;
            mCurrentLineNum = lineCounter + 1;
        }
        mCurrentLine += c;
    };

    bool failed = false;
    bool atEnd = false;
    bool hasHeld = false;
    wchar_t held = 0;
    bool atLineStart = true;
    bool indented = false;
    bool commentLine = false;
    // Each pass gathers one command. Quote and escape state start fresh for every command, while
    // the line-start state and a held character carry over into the next pass.
    while (!atEnd && !failed) {
        bool escapePending = false;
        bool inSingle = false;
        bool inDouble = false;
        for (;;) {
            wchar_t c;
            if (hasHeld) {
                c = held;
                hasHeld = false;
            } else if (!next(c)) {
                atEnd = true;
                break;
            }
            // Carriage returns are dropped everywhere, so files with CR LF line ends read like
            // files with LF line ends.
            if (c == L'\r')
                continue;
            if (c == L'\n')
                ++lineCounter;
            // Blanks, tabs and empty lines before a line's first real character are skipped. A
            // line whose first such character is # is a comment, and both its text and its line
            // feed are dropped.
            if (atLineStart) {
                if (c == L' ' || c == L'\t')
                    indented = true;
                if (c == L' ' || c == L'\t' || c == L'\n')
                    continue;
                // With LINE_COMMANDS, a character in the first column ends the pending command.
                // That character is held and read again at the start of the next pass, where
                // mCurrentLine is empty, so it begins the new command.
                if ((mCmdSep & LINE_COMMANDS) && !indented && !mCurrentLine.empty()) {
                    held = c;
                    hasHeld = true;
                    break;
                }
                if (c == L'#')
                    commentLine = true;
                atLineStart = false;
            }
            // The line feed of a normal line is kept so that TokenizeCommand treats it as a
            // separator; a command can therefore span lines until a ";" or a first-column
            // character ends it.
            if (c == L'\n') {
                atLineStart = true;
                indented = false;
                if (commentLine)
                    commentLine = false;
                else
                    add(c);
                continue;
            }
            if (commentLine)
                continue;
            // Quotes are tracked here only to decide whether ";" ends the command. Outside quotes,
            // a backslash passes through unchanged. Inside quotes, it is held back so that an
            // escaped quote does not toggle the quote state, and it is written out again with the
            // character after it. This leaves the escapes in place for TokenizeCommand, and "a\"b"
            // stays one quoted span.
            if (c == L'\\') {
                if (!inSingle && !inDouble) {
                    add(c);
                } else if (!escapePending) {
                    escapePending = true;
                } else {
                    add(L'\\');
                    add(L'\\');
                    escapePending = false;
                }
                continue;
            }
            if (c == L'\'' && !inDouble) {
                if (escapePending) {
                    add(L'\\');
                    escapePending = false;
                } else {
                    inSingle = !inSingle;
                }
                add(c);
                continue;
            }
            if (c == L'"' && !inSingle) {
                if (escapePending) {
                    add(L'\\');
                    escapePending = false;
                } else {
                    inDouble = !inDouble;
                }
                add(c);
                continue;
            }
            // The ";" itself is not kept. Without CMD_SEPARATE, it is an ordinary character.
            if (c == L';' && (mCmdSep & CMD_SEPARATE) && !inSingle && !inDouble)
                break;
            if (escapePending) {
                add(L'\\');
                escapePending = false;
            }
            add(c);
        }
        // Only non-empty text is run. Text made only of separators tokenizes to no elements, which
        // ProcessCommand accepts. The first failing command stops the file once mCurrentLine has
        // been cleared.
        if (!mCurrentLine.empty()) {
            if (!ProcessCommand(mCurrentLine))
                failed = true;
            mCurrentLine.clear();
        }
        started = false;
    }

    // mCurrentLine and mCurrentLineNum only mean something while a command runs, so both are reset
    // before returning.
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    PakClose(file);
    return !failed;
}

bool DescParserW::ProcessCommand(const std::wstring& text)
{
    // params is local, so its whole tree is deleted when this returns; a handler that keeps any
    // element must Duplicate it.
    ListDataElement params;
    std::size_t pos = 0;
    if (!TokenizeCommand(text, &params, false, pos))
        return false;
    // A command made only of separators yields no elements and succeeds without calling the
    // handler. A command that begins with a list has no command word.
    if (params.mElements.empty())
        return true;
    if (params.mElements[0]->mIsList)
        return Fail(L"Missing Command");
    return HandleCommand(&params);
}

// Reads from pos, which is shared with nested calls, so after a sublist returns, the caller
// resumes just past its ")". A token runs until a blank, tab, line feed or comma outside quotes.
// Quotes stay in the token text for later unquoting, and a backslash makes the next character
// literal and is itself dropped. For example, "a, 'b c' (d)" gives the token a, the token 'b c'
// and a list holding d.
bool DescParserW::TokenizeCommand(const std::wstring& text, ListDataElement* out, bool inSubList, std::size_t& pos)
{
    bool inSingle = false;
    bool inDouble = false;
    bool escapeNext = false;
    SingleDataElementW* current = nullptr;
    // A token element is created on its first character, so no empty token is ever stored; a null
    // current means the next character starts a new token.
    auto append = [&](wchar_t c) {
        if (current == nullptr) {
            current = new SingleDataElementW();
            out->mElements.push_back(current);
        }
        current->mValue += c;
    };

    while (pos < text.size()) {
        wchar_t c = text[pos++];
        if (escapeNext) {
            escapeNext = false;
            append(c);
            continue;
        }
        if (c == L'\\') {
            escapeNext = true;
            continue;
        }
        if (c == L'\'' && !inDouble) {
            inSingle = !inSingle;
            append(c);
            continue;
        }
        if (c == L'"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
            continue;
        }
        // Inside quotes, parentheses, commas and blanks are plain text.
        if (inSingle || inDouble) {
            append(c);
            continue;
        }
        if (c == L')') {
            if (inSubList)
                return true;
            return Fail(L"Unexpected List End");
        }
        // A "(" directly after token text, as in a(b), is refused. After the list, current is
        // still null, so any text after ")" starts a new token.
        if (c == L'(') {
            if (current != nullptr)
                return Fail(L"Unexpected List Start");
            // Each level is one call deeper (and one more level for every later copy and
            // destruction of the tree): a damaged file must not exhaust the stack.
            if (mListDepth >= kMaxListDepth)
                return Fail(L"List Nested Too Deeply");
            auto* list = new ListDataElement();
            out->mElements.push_back(list);
            ++mListDepth;
            const bool ok = TokenizeCommand(text, list, true, pos);
            --mListDepth;
            if (!ok)
                return false;
            continue;
        }
        if (c == L' ' || c == L'\t' || c == L'\n' || c == L',') {
            current = nullptr;
            continue;
        }
        append(c);
    }
    // A backslash at the very end of the text escapes nothing and is lost.
    if (inSingle)
        return Fail(L"Unterminated Single Quotes");
    if (inDouble)
        return Fail(L"Unterminated Double Quotes");
    if (inSubList)
        return Fail(L"Unterminated List");
    return true;
}

// Only a token that starts with a quote changes. Each run of the opening quote character loses one
// quote, so the outer quotes vanish and a doubled quote stands for one: 'a''b' gives a'b. The
// other kind of quote is kept as it is.
std::wstring DescParserW::Unquote(const std::wstring& text)
{
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return text;
    const wchar_t q = text[0];
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != q) {
            out += text[i++];
            continue;
        }
        std::size_t run = 0;
        while (i < text.size() && text[i] == q) {
            ++run;
            ++i;
        }
        out.append(run - 1, q);
    }
    return out;
}

// Builds out from source in order. Nested lists are resolved recursively, and quoted tokens are
// unquoted. Tokens starting with a digit or sign are copied, and any other token is replaced by a
// deep copy of the define it names, whether list or single; that copy is not itself resolved. Out
// is cleared first, and on failure it keeps what was built so far, still owned by it.
bool DescParserW::ResolveList(const ListDataElement* source, ListDataElement* out)
{
    out->Clear();
    for (const DataElement* e : source->mElements) {
        if (e->mIsList) {
            auto* list = new ListDataElement();
            out->mElements.push_back(list);
            if (!ResolveList(static_cast<const ListDataElement*>(e), list))
                return false;
            continue;
        }
        const std::wstring& text = static_cast<const SingleDataElementW*>(e)->mValue;
        if (text.empty())
            continue;
        if (text[0] == L'\'' || text[0] == L'"') {
            out->mElements.push_back(new SingleDataElementW(Unquote(text)));
        } else if (IsLiteralToken(text)) {
            out->mElements.push_back(e->Duplicate());
        } else {
            DataElement* define = FindDefine(text);
            if (define == nullptr)
                return FailDereference(text);
            out->mElements.push_back(define->Duplicate());
        }
    }
    return true;
}

// A token naming a single define gives that define's unquoted text. A token naming no define gives
// its own unquoted text, so an unknown name comes back as itself. A list, or the name of a list
// define, gives false without error text.
bool DescParserW::GetStringValue(const DataElement* element, std::wstring& out)
{
    out.clear();
    if (element->mIsList)
        return false;
    const std::wstring& text = static_cast<const SingleDataElementW*>(element)->mValue;
    if (DataElement* define = FindDefine(text)) {
        if (define->mIsList)
            return false;
        out = Unquote(static_cast<SingleDataElementW*>(define)->mValue);
        return true;
    }
    out = Unquote(text);
    return true;
}

// A written list is resolved through ResolveList. A name must belong to a list define, which is
// deep-copied but not resolved. An unknown name gives false without error text.
bool DescParserW::GetListValue(const DataElement* element, ListDataElement* out)
{
    if (element->mIsList)
        return ResolveList(static_cast<const ListDataElement*>(element), out);
    DataElement* define = FindDefine(static_cast<const SingleDataElementW*>(element)->mValue);
    if (define == nullptr || !define->mIsList)
        return false;
    *out = *static_cast<ListDataElement*>(define);
    return true;
}

// Collects the texts of a flat list. A written list is resolved first, so its quoted items arrive
// unquoted and its names are replaced; the items of a list define are taken as stored. Any nested
// list empties the result and gives false. Only an unknown name sets an error text.
bool DescParserW::GetStringList(const DataElement* element, std::vector<std::wstring>& out)
{
    out.clear();
    ListDataElement resolved;
    const ListDataElement* list = nullptr;
    if (element->mIsList) {
        if (!ResolveList(static_cast<const ListDataElement*>(element), &resolved))
            return false;
        list = &resolved;
    } else {
        const std::wstring& name = static_cast<const SingleDataElementW*>(element)->mValue;
        DataElement* define = FindDefine(name);
        if (define == nullptr)
            return FailDereference(name);
        if (!define->mIsList)
            return false;
        list = static_cast<ListDataElement*>(define);
    }
    for (const DataElement* e : list->mElements) {
        if (e->mIsList) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElementW*>(e)->mValue);
    }
    return true;
}

// Stops with false at the first text that ParseIntW rejects, with out holding the values before
// it. For example, (1, 0x10) gives 1 and 16, because ResolveList copies tokens starting with a
// digit.
bool DescParserW::GetIntList(const DataElement* element, std::vector<std::int32_t>& out)
{
    out.clear();
    std::vector<std::wstring> texts;
    if (!GetStringList(element, texts))
        return false;
    for (const std::wstring& t : texts) {
        std::int32_t v = 0;
        if (!ParseIntW(t, v))
            return false;
        out.push_back(v);
    }
    return true;
}

// For example, (2, -0.5) gives 2.0 and -0.5. A bad item stops with false, leaving in out the
// values before it.
bool DescParserW::GetDoubleList(const DataElement* element, std::vector<double>& out)
{
    out.clear();
    std::vector<std::wstring> texts;
    if (!GetStringList(element, texts))
        return false;
    for (const std::wstring& t : texts) {
        double v = 0.0;
        if (!ParseDoubleW(t, v))
            return false;
        out.push_back(v);
    }
    return true;
}

// Writes a tree back as text for messages: singles as stored, and lists in parentheses with ", "
// between items, so a list of a and a sublist of b and c prints as (a, (b, c)).
std::wstring DescParserW::ElementToText(const DataElement* element) const
{
    if (!element->mIsList)
        return static_cast<const SingleDataElementW*>(element)->mValue;
    std::wstring text = L"(";
    const auto& items = static_cast<const ListDataElement*>(element)->mElements;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += L", ";
        text += ElementToText(items[i]);
    }
    return text + L")";
}

// Lets ResolveList pass numbers through instead of looking them up as names. Quoted tokens also
// pass this test, but ResolveList handles them before calling it.
bool IsLiteralToken(const std::wstring& text)
{
    if (text.empty())
        return false;
    wchar_t c = text[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

} // namespace Wren
