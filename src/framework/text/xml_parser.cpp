/*
 * Reads XML-like markup from a pack file one item at a time. OpenFile picks a character reader
 * from the leading byte-order mark. NextElement pulls characters through NextChar, builds each
 * start tag, end tag, text run, instruction or comment into an XMLElement, and keeps the open tags
 * in mSection. Characters pushed onto mBufferedText are served before the file, and a self-closing
 * tag uses this to produce its own end tag on the next call. For single-byte and UTF-8 input,
 * plain ASCII bytes skip the character reader and AppendRun copies whole runs of them; attribute
 * map nodes are recycled between items through mSpareNodes.
 */
#include "framework/text/xml_parser.h"

#include "framework/pak/pak_interface.h"
#include "platform/text.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

namespace Wren {

namespace {

// The C library's wide white-space test, without the call for the common ASCII characters.
bool IsSpace(wchar_t c)
{
    // The ASCII branch accepts the space and the five controls from tab to carriage return (0x09
    // to 0x0D); every other ASCII control counts as non-space and later fails as an illegal
    // character.
    if (c < 0x80)
        return c == L' ' || (c >= L'\t' && c <= L'\r');
    // Above ASCII the answer comes from iswspace and so follows the current C locale.
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool IsSlash(const std::wstring& s) { return s.size() == 1 && s[0] == L'/'; }

// Matches the tag name "!--" that an opening "<!--" leaves in mValue; NextElement tests it only
// when a white-space character follows.
bool IsCommentStart(const std::wstring& s) { return s.size() == 3 && s[0] == L'!' && s[1] == L'-' && s[2] == L'-'; }

// Entity decoding in place; texts without "&" (nearly all) are left untouched. The texts are
// short: a plain loop costs less than the library's search.
void DecodeInPlace(std::wstring& text)
{
    for (const wchar_t c : text)
        if (c == L'&') {
            // One full decode covers the whole text once any "&" is seen, so the rest of the scan
            // is not needed.
            text = DecodeXmlEntities(text);
            return;
        }
}

// A tag name that reads back as itself after "</": no character the reader treats specially
// there, none it decodes and no line break.
bool ReadsBackPlainly(std::wstring_view name)
{
    // An empty name would make the put-back text just "</>", which the shortcut in NextElement
    // must not treat as an end tag.
    if (name.empty())
        return false;
    // Any of these characters would be handled differently when the name is read back, so such
    // names take the slow path through the parser.
    for (const wchar_t c : name)
        if (c <= 0x20 || c >= 0x7F || c == L'<' || c == L'>' || c == L'"' || c == L'/' || c == L'?' || c == L'=' ||
            c == L'&')
            return false;
    return true;
}

} // namespace

XMLElement::XMLElement() = default;
XMLElement::~XMLElement() = default;

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() { CloseFile(); }

void XMLParser::CloseFile()
{
    if (mFile) {
        PakClose(mFile);
        mFile = nullptr;
    }
    // Resetting the reader as well keeps it from holding on to the file that was just closed.
    mReader.Reset(nullptr);
}

bool XMLParser::Error(const std::wstring& text)
{
    // Returns false so callers can end with "return Error(...)"; mHasFailed tells this failure
    // apart from a clean end of input.
    mHasFailed = true;
    mErrorText = text;
    return false;
}

bool XMLParser::OpenFile(const std::string& path)
{
    CloseFile();
    // Put-back characters and open sections from the previous file would otherwise leak into the
    // first items of the new one.
    mBufferedText.clear();
    mSection.clear();

    mFile = PakOpen(path, "r");
    if (mFile == nullptr) {
        // The line number is 0 when the file could not be opened at all, instead of pointing into
        // a file.
        mLineNum = 0;
        return Error(L"Unable to open file " + platform::text::utf8_to_wide(path));
    }
    // With a forced encoding nothing is read here, so the current reader is kept and no rewinding
    // is needed.
    if (!mForcedEncodingType) {
        PakSeek(mFile, 0, 2);
        // The size only guards the mark reads: two bytes are tried only when the file has more
        // than one, three only when it has more than two.
        int size = PakTell(mFile);
        PakSeek(mFile, 0, 0);
        mGetCharFunc = &XMLParser::ReadCharSingleByte;
        unsigned char mark[3] = {};
        if (size > 1 && PakRead(mark, 1, 2, mFile) == 2) {
            // Both byte orders pick the same reader; ReadCharUtf16 tells them apart from the first
            // unit.
            if ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))
                mGetCharFunc = &XMLParser::ReadCharUtf16;
        }
        PakSeek(mFile, 0, 0);
        // The UTF-8 mark is checked only when no UTF-16 mark was found.
        if (mGetCharFunc == &XMLParser::ReadCharSingleByte && size > 2 && PakRead(mark, 1, 3, mFile) == 3) {
            if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
                mGetCharFunc = &XMLParser::ReadCharUtf8;
        }
        // Rewinding to the start lets the chosen reader meet the mark itself and drop it while
        // mFirstChar is set.
        PakSeek(mFile, 0, 0);
    }
    mReader.Reset(mFile);
    // For these two readers a byte below 0x80 is always the character itself, which NextChar and
    // AppendRun rely on to take bytes directly.
    mBytesAreChars = mGetCharFunc == &XMLParser::ReadCharSingleByte || mGetCharFunc == &XMLParser::ReadCharUtf8;
    mFileName = path;
    mLineNum = 1;
    mHasFailed = false;
    mErrorText.clear();
    // A new file may begin with a mark again, and a big-endian mark must be seen anew before any
    // units are swapped.
    mFirstChar = true;
    mByteSwap = false;
    return true;
}

// Maps each byte to the code point of the same value, so 0xE9 gives U+00E9; it never reports
// malformed input.
bool XMLParser::ReadCharSingleByte(wchar_t& c, bool&)
{
    int b = mReader.GetChar();
    if (b < 0)
        return false;
    mFirstChar = false;
    c = static_cast<wchar_t>(b);
    return true;
}

bool XMLParser::ReadCharUtf8(wchar_t& c, bool& error)
{
    for (;;) {
        // Set first so that every false return below counts as malformed, except end of input
        // before the first byte of a character.
        error = true;
        int b = mReader.GetChar();
        if (b < 0) {
            error = false;
            return false;
        }
        std::uint32_t code;
        int extra;
        if (b < 0x80) {
            code = static_cast<std::uint32_t>(b);
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            // C0 and C1 could only encode values below 0x80.
            if (b == 0xC0 || b == 0xC1)
                return false; // overlong
            code = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            code = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            code = b & 0x07;
            extra = 3;
        } else if ((b & 0xFC) == 0xF8) {
            code = b & 0x03;
            extra = 4;
        } else {
            return false;
        }
        // Six payload bits per continuation byte; for E2 82 AC the code goes 2, then 2*64+2 = 130,
        // then 130*64+0x2C = 0x20AC.
        for (int i = 0; i < extra; ++i) {
            int n = mReader.GetChar();
            if (n < 0 || (n & 0xC0) != 0x80)
                return false;
            // Second-byte limits reject the overlong three-, four- and five-byte forms.
            if (i == 0 && ((b == 0xE0 && n < 0xA0) || (b == 0xF0 && n < 0x90) || (b == 0xF8 && n < 0x88)))
                return false; // overlong
            code = code * 64 + static_cast<std::uint32_t>(n & 0x3F);
        }
        // The upper limit also rejects every five-byte form, whose smallest value after the check
        // above is 0x200000, and four-byte forms such as F4 90 upward.
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
            return false;
        // U+FEFF is dropped only as the very first character; later on it is kept.
        if (code == 0xFEFF && mFirstChar) {
            mFirstChar = false;
            continue; // the byte-order mark
        }
        mFirstChar = false;
        c = static_cast<wchar_t>(code);
        error = false;
        return true;
    }
}

bool XMLParser::ReadUnit16(std::uint16_t& unit)
{
    std::uint8_t b[2];
    if (mReader.Read(b, 2) != 2)
        return false;
    // Units are assembled low byte first; the byte swap chosen from the first unit corrects
    // big-endian files afterwards.
    unit = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool XMLParser::ReadCharUtf16(wchar_t& c, bool& error)
{
    std::uint16_t u;
    for (;;) {
        if (!ReadUnit16(u))
            return false;
        // A file starting FF FE reads its first unit as 0xFEFF; one starting FE FF reads it as
        // 0xFFFE, so every later unit must be swapped.
        if (mFirstChar) {
            mFirstChar = false;
            if (u == 0xFEFF)
                continue;
            if (u == 0xFFFE) {
                mByteSwap = true;
                continue;
            }
        }
        break;
    }
    auto swap = [this](std::uint16_t v) { return mByteSwap ? static_cast<std::uint16_t>((v >> 8) | (v << 8)) : v; };
    u = swap(u);
    // A high surrogate must be followed by a low one; an end of input or any other unit between
    // them is malformed.
    if (u >= 0xD800 && u <= 0xDBFF) {
        std::uint16_t v;
        if (!ReadUnit16(v)) {
            error = true;
            return false;
        }
        v = swap(v);
        if (v < 0xDC00 || v > 0xDFFF) {
            error = true;
            return false;
        }
        // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        return true;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
        error = true; // a lone second half
        return false;
    }
    c = static_cast<wchar_t>(u);
    return true;
}

bool XMLParser::AddAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value)
{
    return StoreAttribute(*element, name, value);
}

bool XMLParser::StoreAttribute(XMLElement& e, const std::wstring& name, const std::wstring& value)
{
    bool inserted = false;
    PutAttribute(e, name, value, inserted);
    return inserted;
}

XMLElement::AttributeMap::iterator XMLParser::PutAttribute(XMLElement& e, const std::wstring& name,
                                                           const std::wstring& value, bool& inserted)
{
    auto& map = e.mAttributes;
    auto it = map.lower_bound(name);
    // The lower_bound result serves both as the lookup and as the insertion hint, so the map is
    // searched only once.
    inserted = it == map.end() || it->first != name;
    if (!inserted) {
        it->second = value;
    } else if (!mSpareNodes.empty()) {
        auto node = std::move(mSpareNodes.back());
        mSpareNodes.pop_back();
        node.key() = name;
        node.mapped() = value;
        it = map.insert(it, std::move(node));
    } else {
        it = map.emplace_hint(it, name, value);
    }
    // The "/" of a self-closing tag such as "<a />" is kept out of the order list.
    if (!IsSlash(name))
        e.mAttributeOrder.push_back(&*it);
    return it;
}

void XMLParser::AppendRun(std::wstring& out, bool inQuote)
{
    // With put-back characters waiting, taking bytes straight from the file would put them ahead
    // of the buffered ones.
    if (!mBytesAreChars || !mBufferedText.empty())
        return;
    if (inQuote) // anything but the closing quote; line breaks go the long way to be counted
        mReader.AppendWhile(out, [](std::uint8_t b) { return b < 0x80 && b != '"' && b != '\n' && b != 13; });
    else // no space, control or markup character, and none that starts a value
        mReader.AppendWhile(out, [](std::uint8_t b) {
            // Each excluded character has its own handling in NextElement; "&" passes and is
            // decoded when the item is finished.
            return b > 0x20 && b < 0x80 && b != '<' && b != '>' && b != '"' && b != '=' && b != '/' && b != '?';
        });
}

inline bool XMLParser::NextChar(wchar_t& c, bool& malformed)
{
    // Put-back characters are served last pushed first.
    if (!mBufferedText.empty()) {
        c = mBufferedText.back();
        mBufferedText.pop_back();
        return true;
    }
    // With no open file, for example after a failed OpenFile, the input simply ends without an
    // error.
    if (!mFile)
        return false;
    if (mBytesAreChars) {
        const int b = mReader.PeekChar();
        if (b >= 0 && b < 0x80) {
            mReader.Skip();
            // Clearing mFirstChar here means a U+FEFF later in a UTF-8 file is kept as a
            // character, not dropped as a mark.
            mFirstChar = false;
            c = static_cast<wchar_t>(b);
            return true;
        }
    }
    return (this->*mGetCharFunc)(c, malformed);
}

bool XMLParser::NextElement(XMLElement* element)
{
    XMLElement& e = *element;
    // The outer loop repeats only when a comment is read while mAllowComments is off.
    for (;;) {
        e.mType = XMLElement::TYPE_NONE;
        e.mSection = mSection;
        e.mValue.clear();
        while (!e.mAttributes.empty()) // the nodes serve the next attributes
            mSpareNodes.push_back(e.mAttributes.extract(e.mAttributes.begin()));
        e.mAttributeOrder.clear();
        e.mInstruction.clear();

        // The "</name>" put back after a self-closing tag (or anything else that spells the end
        // of the innermost open tag) ends that tag at once, as reading it would.
        const std::size_t lastSlash = mSection.rfind(L'/');
        // The innermost open tag: for the section "root/list/item" this is "item", for "root" the
        // whole section.
        const std::wstring_view open =
            std::wstring_view(mSection).substr(lastSlash == std::wstring::npos ? 0 : lastSlash + 1);
        // The buffer holds "</item>" stored from back to front: "<" at the back, then "/", then
        // the name, with ">" at the front.
        if (mBufferedText.size() == open.size() + 3 && mBufferedText.back() == L'<' && mBufferedText.front() == L'>' &&
            mBufferedText[mBufferedText.size() - 2] == L'/' && ReadsBackPlainly(open) &&
            std::equal(open.begin(), open.end(), mBufferedText.rbegin() + 2)) {
            mBufferedText.clear();
            e.mType = XMLElement::TYPE_END;
            e.mValue.assign(open.data(), open.size());
            // The closed tag is removed from the section, so "root/list/item" becomes "root/list".
            mSection.resize(lastSlash == std::wstring::npos ? 0 : lastSlash);
            return true;
        }

        // inQuote flips on each double quote; pendingSpace marks a white-space run since the last
        // kept character; quoteClosed lets an empty quoted value such as a="" still be stored;
        // inAttributes starts after the first space in a start tag; inValue starts after "=".
        bool inQuote = false;
        bool pendingSpace = false;
        bool quoteClosed = false;
        bool inAttributes = false;
        bool inValue = false;
        // The member strings keep their capacity from item to item.
        std::wstring& attrName = mAttrName;
        std::wstring& attrValue = mAttrValue;
        attrName.clear();
        attrValue.clear();

        // Stores the pending attribute; a name already present has its value replaced.
        auto commit = [&] {
            DecodeInPlace(attrName);
            DecodeInPlace(attrValue);
            StoreAttribute(e, attrName, attrValue);
            attrName.clear();
            attrValue.clear();
        };

        for (;;) {
            wchar_t c = 0;
            bool malformed = false;
            if (!NextChar(c, malformed)) {
                if (malformed)
                    Error(L"Illegal Character");
                // An end of input inside an item is an error; when the character was also
                // malformed, this second text replaces the first.
                if (e.mType != XMLElement::TYPE_NONE)
                    Error(L"Unexpected End of File");
                return false;
            }

            // Only characters read here are counted; AppendRun and the space skipping never take a
            // line feed.
            if (c == L'\n')
                ++mLineNum;

            // For "<!-- note -->" the text " note " lands in mInstruction once the final "-->" is
            // cut off.
            if (e.mType == XMLElement::TYPE_COMMENT) {
                e.mInstruction += c;
                std::size_t n = e.mInstruction.size();
                if (c == L'>' && n >= 3 && e.mInstruction.compare(n - 3, 3, L"-->") == 0) {
                    e.mInstruction.resize(n - 3);
                    break;
                }
                continue;
            }
            if (e.mType == XMLElement::TYPE_INSTRUCTION) {
                // The target gathers in mValue until the first white space, and everything from
                // there on goes to mInstruction: "<?xml version="1.0"?>" gives "xml" and "
                // version="1.0"".
                std::wstring& target = (!e.mInstruction.empty() || IsSpace(c)) ? e.mInstruction : e.mValue;
                target += c;
                std::size_t n = target.size();
                if (c == L'>' && n >= 2 && target[n - 2] == L'?') {
                    target.resize(n - 2);
                    break;
                }
                continue;
            }

            bool append = false;
            // Quote marks inside text are kept as written; inside a quote every character is kept,
            // spaces and "<", ">" included.
            if (c == L'"') {
                inQuote = !inQuote;
                if (!inQuote)
                    quoteClosed = true;
                if (e.mType == XMLElement::TYPE_START || e.mType == XMLElement::TYPE_END)
                    continue; // quotes of a tag are dropped
                append = true;
            } else if (inQuote) {
                append = true;
            }

            if (!append) {
                if (c == L'<') {
                    if (e.mType == XMLElement::TYPE_ELEMENT) {
                        // The "<" is put back so the next call starts the tag that ends this text.
                        mBufferedText.push_back(L'<');
                        break;
                    }
                    if (e.mType == XMLElement::TYPE_NONE) {
                        e.mType = XMLElement::TYPE_START;
                        continue;
                    }
                    // A "<" inside a tag is an error unless it is quoted.
                    return Error(L"Unexpected '<'");
                }
                if (c == L'>') {
                    if (e.mType == XMLElement::TYPE_START) {
                        // End of a start tag.
                        quoteClosed = false;
                        bool selfClosing = false;
                        // In "<a />" the "/" after the space was gathered as an attribute name.
                        if (IsSlash(attrName)) {
                            selfClosing = true;
                        } else {
                            if (!attrName.empty()) {
                                // The last attribute; a value ending in "/" closes the tag
                                // (the rest of the value is decoded once more).
                                DecodeInPlace(attrName);
                                DecodeInPlace(attrValue);
                                bool inserted = false;
                                const auto it = PutAttribute(e, attrName, attrValue, inserted);
                                attrName.clear();
                                attrValue.clear();
                                if (!it->second.empty() && it->second.back() == L'/') {
                                    mScratch.assign(it->second, 0, it->second.size() - 1);
                                    DecodeInPlace(mScratch);
                                    it->second = mScratch;
                                    if (!IsSlash(it->first))
                                        e.mAttributeOrder.push_back(&*it);
                                    selfClosing = true;
                                }
                            } else if (!e.mValue.empty() && e.mValue.back() == L'/') {
                                // In "<a/>" the slash is still part of the tag name.
                                e.mValue.pop_back();
                                selfClosing = true;
                            }
                        }
                        if (selfClosing) {
                            // "</name>" put back, last character first.
                            mBufferedText.push_back(L'>');
                            mBufferedText.insert(mBufferedText.end(), e.mValue.rbegin(), e.mValue.rend());
                            mBufferedText.push_back(L'/');
                            mBufferedText.push_back(L'<');
                            attrName.clear();
                        }
                        // A start tag nests under the open ones: "root" then "list" gives
                        // "root/list".
                        if (!mSection.empty())
                            mSection += L'/';
                        mSection += e.mValue;
                        break;
                    }
                    if (e.mType == XMLElement::TYPE_END) {
                        // An end tag must name the innermost open tag and removes it from the
                        // section.
                        std::size_t slash = mSection.rfind(L'/');
                        // An end tag with no open tag at all.
                        if (slash == std::wstring::npos && mSection.empty())
                            return Error(L"Unexpected End");
                        std::wstring open = slash == std::wstring::npos ? mSection : mSection.substr(slash + 1);
                        if (open != e.mValue)
                            return Error(L"End '" + e.mValue + L"' Doesn't Match Start '" + open + L"'");
                        mSection.resize(slash == std::wstring::npos ? 0 : slash);
                        break;
                    }
                    // A ">" outside a tag and outside quotes is an error.
                    return Error(L"Unexpected '>'");
                }
                // A "/" right after "<" makes an end tag; anywhere else it is an ordinary
                // character.
                if (c == L'/' && e.mType == XMLElement::TYPE_START && e.mValue.empty()) {
                    e.mType = XMLElement::TYPE_END;
                    continue;
                }
                if (c == L'?' && e.mType == XMLElement::TYPE_START && e.mValue.empty()) {
                    e.mType = XMLElement::TYPE_INSTRUCTION;
                    continue;
                }
                if (IsSpace(c)) {
                    // White space before any character of the item is dropped, and a run inside it
                    // counts as a single space.
                    if (!e.mValue.empty())
                        pendingSpace = true;
                    if (e.mType == XMLElement::TYPE_START && IsCommentStart(e.mValue))
                        e.mType = XMLElement::TYPE_COMMENT;
                    else if (mBytesAreChars && mBufferedText.empty()) // more of them count as one
                        mReader.SkipWhile([](std::uint8_t b) { return b == ' ' || b == '\t'; });
                    continue;
                }
                // Other control characters outside quotes end the parse with an error.
                if (c <= 0x20)
                    return Error(L"Illegal Character");
            }

            // Appending the character.
            if (e.mType == XMLElement::TYPE_NONE)
                e.mType = XMLElement::TYPE_ELEMENT;
            // Text and end-tag names keep one space for each run inside them; trailing white space
            // is dropped.
            if (e.mType == XMLElement::TYPE_END || e.mType == XMLElement::TYPE_ELEMENT) {
                if (pendingSpace) {
                    e.mValue += L' ';
                    pendingSpace = false;
                }
                e.mValue += c;
                AppendRun(e.mValue, inQuote);
                continue;
            }
            // A start tag.
            if (pendingSpace) {
                // The first space after the tag name opens the attribute list.
                if (!inAttributes) {
                    inAttributes = true;
                    inValue = false;
                } else if (!inValue) {
                    // In "<a b c>" the space before "c" stores b with an empty value; in "b = c"
                    // the space before "=" does not.
                    if (c != L'=')
                        commit();
                } else if (!attrValue.empty() || quoteClosed) {
                    // An attribute value ends at a space once it has a character or a closed
                    // quote; a space straight after "=" is skipped.
                    commit();
                    inValue = false;
                }
                pendingSpace = false;
            }
            if (!inAttributes) {
                e.mValue += c;
                AppendRun(e.mValue, inQuote);
            } else if (c == L'=' && !inQuote) {
                inValue = true;
                quoteClosed = false;
            } else if (inValue) {
                attrValue += c;
                AppendRun(attrValue, inQuote);
            } else {
                attrName += c;
                AppendRun(attrName, inQuote);
            }
        }

        // Finish the item.
        if (!attrName.empty())
            commit();
        // Entities in the tag name, target or text are expanded only after the whole item is read.
        DecodeInPlace(e.mValue);
        // Comments are still parsed fully when not wanted, so their content cannot be mistaken for
        // markup.
        if (e.mType == XMLElement::TYPE_COMMENT && !mAllowComments)
            continue;
        return true;
    }
}

std::wstring DecodeXmlEntities(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != L'&') {
            out += text[i++];
            continue;
        }
        // The search for ";" runs over the rest of the text, so everything up to the next ";" is
        // taken as the name.
        std::size_t semi = text.find(L';', i);
        if (semi == std::wstring::npos) {
            out += L'&';
            ++i;
            continue;
        }
        std::wstring_view name(text.data() + i + 1, semi - i - 1);
        // An unknown name keeps this "&" and its name is dropped: "&foo;" becomes "&", while
        // "&lt;b&gt;" becomes "<b>".
        wchar_t c = L'&';
        if (name == L"lt")
            c = L'<';
        else if (name == L"amp")
            c = L'&';
        else if (name == L"gt")
            c = L'>';
        else if (name == L"quot")
            c = L'"';
        else if (name == L"apos")
            c = L'\'';
        else if (name == L"nbsp")
            c = L' ';
        else if (name == L"cr")
            c = L'\n';
        out += c;
        i = semi + 1;
    }
    return out;
}

} // namespace Wren
