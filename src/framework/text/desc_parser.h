#pragma once
// Reader of the framework's line-oriented description language (font descriptors). It reads the
// file (bytes, or UTF-16 after a byte-order mark), drops comment lines, splits the text into
// commands at ";" and each command into values and nested lists, and hands every command to the
// subclass. Subclasses fill the defines and read their arguments through the conversions here.
#include "framework/text/desc_data_element.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Wren {

class DescParserW {
public:
    enum : std::uint32_t {
        CMD_SEPARATE = 1,  // ";" outside quotes ends a command
        LINE_COMMANDS = 2, // a line starting in its first column ends the command before it
    };
    using DataElementMap = std::map<std::wstring, DataElement*>;

    DescParserW();

    // Stores the text as the error text; false.
    virtual bool Fail(const std::wstring& text);
    // The define of that name (looked up upper-cased), or null.
    virtual DataElement* FindDefine(const std::wstring& name);
    // Runs one command; the first element of the list is the command word. False (after Fail)
    // stops the file.
    virtual bool HandleCommand(ListDataElement* params) = 0;
    // Empties the defines without deleting them: they belong to the subclass.
    virtual ~DescParserW();

    // Reads and runs every command of a file. False when it cannot be opened (with no error text)
    // or when a command fails.
    bool ParseFile(const std::string& path);
    bool ProcessCommand(const std::wstring& text);
    bool TokenizeCommand(const std::wstring& text, ListDataElement* out, bool inSubList, std::size_t& pos);

    bool GetStringValue(const DataElement* element, std::wstring& out);
    bool GetListValue(const DataElement* element, ListDataElement* out);
    bool ResolveList(const ListDataElement* source, ListDataElement* out);
    bool GetStringList(const DataElement* element, std::vector<std::wstring>& out);
    bool GetIntList(const DataElement* element, std::vector<std::int32_t>& out);
    bool GetDoubleList(const DataElement* element, std::vector<double>& out);
    std::wstring ElementToText(const DataElement* element) const;
    static std::wstring Unquote(const std::wstring& text);

    std::uint32_t mCmdSep = CMD_SEPARATE;
    std::wstring mError;
    std::int32_t mCurrentLineNum = 0;
    std::wstring mCurrentLine; // the command being read
    DataElementMap mDefineMap;

private:
    bool FailDereference(const std::wstring& name);

    static constexpr int kMaxListDepth = 256;
    int mListDepth = 0; // lists open in the command being tokenized
};

// True when the text starts with a digit, "-", "+", "'" or a double quote.
bool IsLiteralToken(const std::wstring& text);

} // namespace Wren
