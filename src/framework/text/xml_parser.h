#pragma once
// The XML reader of the whole system: a lenient pull reader whose accepted syntax, white-space
// rules, quote handling and error texts are exactly those the game's data files are written to.
// Files are read through the pack-file layer; the encoding is chosen by the byte-order mark
// (UTF-16 either way round, UTF-8), and a file without a mark is read one character per byte.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/pak/pak_reader.h"

namespace Wren {

struct PakFile;

class XMLElement {
public:
    enum Type {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_ELEMENT = 3, // a run of text
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5,
    };
    using AttributeMap = std::map<std::wstring, std::wstring>;

    XMLElement();
    ~XMLElement();

    std::int32_t mType = TYPE_NONE;
    // The reader's section when the item began: for a start tag its parent's path, for an end
    // tag the path that still holds the tag being closed.
    std::wstring mSection;
    // Start and end tags: the tag name; text: the text; instruction: its target; comment: "!--".
    std::wstring mValue;
    // Instruction: the rest up to "?>"; comment: its text.
    std::wstring mInstruction;
    AttributeMap mAttributes;
    // One entry per XMLParser::AddAttribute call whose name is not "/", in call order.
    std::vector<const AttributeMap::value_type*> mAttributeOrder;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Opens a file and chooses the character reader. Opening again starts clean: the previous
    // file is closed and nothing read from it is left over.
    bool OpenFile(const std::string& path);
    // Fills the element with the next item. False at the clean end of the input (mHasFailed
    // false) or on an error (mHasFailed true, the text in GetErrorText).
    bool NextElement(XMLElement* element);
    std::wstring GetErrorText() const { return mErrorText; }
    std::string GetFileName() const { return mFileName; }
    // Inserts or replaces an attribute; false when the name was already there.
    bool AddAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value);

    // The character readers: true with a character; false at the end of the input, or with
    // `error` set on malformed input. Characters above U+FFFF come whole (one wchar_t).
    bool ReadCharSingleByte(wchar_t& c, bool& error);
    bool ReadCharUtf8(wchar_t& c, bool& error);
    bool ReadCharUtf16(wchar_t& c, bool& error);

    std::string mFileName;
    std::wstring mErrorText;
    std::int32_t mLineNum = 0;
    PakFile* mFile = nullptr;
    bool mHasFailed = false;
    bool mAllowComments = false;        // comments come back as TYPE_COMMENT
    std::vector<wchar_t> mBufferedText; // put-back characters; the last one is read first
    std::wstring mSection;              // the open start tags, outermost first, joined by "/"
    bool (XMLParser::*mGetCharFunc)(wchar_t&, bool&) = &XMLParser::ReadCharUtf8;
    bool mForcedEncodingType = false; // OpenFile keeps the current character reader
    bool mFirstChar = false;
    bool mByteSwap = false;

private:
    bool Error(const std::wstring& text);
    bool ReadUnit16(std::uint16_t& unit);
    void CloseFile();
    // The next character: a put-back one, else one from the file (a plain ASCII byte taken
    // directly, anything else through the character reader).
    bool NextChar(wchar_t& c, bool& malformed);
    // After a character appended to out: appends the plain single-byte characters that follow in
    // the file and would be appended to out one by one (none that changes the reader's state).
    void AppendRun(std::wstring& out, bool inQuote);
    // AddAttribute, reusing a node of an earlier element when there is one.
    bool StoreAttribute(XMLElement& e, const std::wstring& name, const std::wstring& value);
    XMLElement::AttributeMap::iterator PutAttribute(XMLElement& e, const std::wstring& name, const std::wstring& value,
                                                    bool& inserted);

    PakReader mReader;
    bool mBytesAreChars = false; // the character reader gives a byte below 0x80 as itself
    // Scratch texts and spare attribute nodes kept from item to item.
    std::wstring mAttrName;
    std::wstring mAttrValue;
    std::wstring mScratch;
    std::vector<XMLElement::AttributeMap::node_type> mSpareNodes;
};

// Replaces the entities lt, amp, gt, quot, apos, nbsp (a space) and cr (a line feed); any other
// "&name;" leaves a single "&"; an "&" without a later ";" stays.
std::wstring DecodeXmlEntities(const std::wstring& text);

} // namespace Wren
