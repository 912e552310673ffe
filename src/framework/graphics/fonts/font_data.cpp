// The font data's records, its descriptor load, the layer lookup and the error report.
#include "framework/graphics/fonts/font_data.h"

#include <algorithm>

#include "framework/app/app_base.h"
#include "framework/text/helpers.h"
#include "platform/text.h"

namespace Wren {

namespace {

// The error box gives each text at most this many bytes (cut at a character boundary).
constexpr std::size_t kMaxReportBytes = 255;

// Converts one character at a time and stops before the first one that would pass kMaxReportBytes,
// so a multi-byte character is dropped whole: 127 two-byte characters fill 254 bytes, and the
// 128th, which would make 256, ends the text.
std::string ReportText(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        std::string one;
        platform::text::append_utf8(one, static_cast<char32_t>(c));
        if (out.size() + one.size() > kMaxReportBytes)
            break;
        out += one;
    }
    return out;
}

} // namespace

CharData::~CharData() = default;

FontLayer::FontLayer(FontData* owner) : mFontData(owner) {}

FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData), mRequiredTags(other.mRequiredTags), mExcludedTags(other.mExcludedTags),
      mColorMult(other.mColorMult), mColorAdd(other.mColorAdd), mImage(other.mImage), mDrawMode(other.mDrawMode),
      mOffsetX(other.mOffsetX), mOffsetY(other.mOffsetY), mSpacing(other.mSpacing), mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize), mPointSize(other.mPointSize), mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding), mHeight(other.mHeight), mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder)
{
    // Blocks the other layer has are allocated anew and filled by CharData's copy assignment,
    // kerning maps included; blocks it lacks stay null here too.
    for (int b = 0; b < kCharBlockCount; ++b) {
        if (!other.mCharData[b])
            continue;
        mCharData[b] = std::make_unique<CharData[]>(kCharBlockSize);
        std::copy(other.mCharData[b].get(), other.mCharData[b].get() + kCharBlockSize, mCharData[b].get());
    }
}

FontLayer::~FontLayer() = default;

CharData* FontLayer::GetCharData(std::uint32_t code)
{
    // Example: code 0x0451 gives block 4, entry 0x51; any code from 0x10000 up has no block.
    const std::uint32_t block = code / kCharBlockSize;
    if (block >= kCharBlockCount)
        return nullptr;
    // A missing block is made with 256 default entries, so one lookup makes its whole block exist.
    if (!mCharData[block])
        mCharData[block] = std::make_unique<CharData[]>(kCharBlockSize);
    return &mCharData[block][code % kCharBlockSize];
}

const CharData* FontLayer::FindCharData(std::uint32_t code) const
{
    const std::uint32_t block = code / kCharBlockSize;
    if (block < kCharBlockCount && mCharData[block])
        return &mCharData[block][code % kCharBlockSize];
    // The fallback keeps the low byte: 0x0451 without block 4 answers block 0's entry 0x51. Codes
    // beyond the last block fall back the same way, and nothing is created here.
    if (mCharData[0])
        return &mCharData[0][code % kCharBlockSize];
    return nullptr;
}

FontData::FontData()
{
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<std::uint8_t>(i);
}

FontData::~FontData()
{
    // The define values are held as raw pointers and deleted here; the map is then emptied so no
    // deleted pointer stays in it.
    for (auto& define : mDefineMap)
        delete define.second;
    mDefineMap.clear();
    mImageMap.clear();
    mFontLayerMap.clear();
    mFontLayerList.clear();
}

bool FontData::Load(WrenAppBase* app, const std::string& path)
{
    if (mLoaded)
        return false;
    // The app and the header are set before parsing because Fail, called during the parse, reads
    // them.
    mApp = app;
    mCurrentLine.clear();
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    mLoaded = ParseFile(path);
    return mLoaded;
}

bool FontData::Fail(const std::wstring& text)
{
    // Without an application nothing is shown, yet the answer is still false, so callers can
    // return it as a failure either way.
    if (mApp == nullptr)
        return false;
    std::string message = mFontErrorHeader + ReportText(text);
    if (!mCurrentLine.empty()) {
        // The parser's command text starts with the line breaks that ended the command before
        // it; the box shows the command itself.
        const std::size_t first = mCurrentLine.find_first_not_of(L" \t\n");
        // E.g. a line break and two spaces before CreateLayer Main are dropped; text of only
        // blanks leaves an empty command after the line number.
        const std::wstring command = first == std::wstring::npos ? std::wstring() : mCurrentLine.substr(first);
        message += " on Line " + std::to_string(mCurrentLineNum) + ":\r\n\r\n" + ReportText(command);
    }
    mApp->ShowFatalErrorA(message);
    return false;
}

bool FontData::GetLayer(const DataElement* element, FontLayer*& layer)
{
    // Cleared first so every false answer leaves the layer null.
    layer = nullptr;
    if (element->mIsList)
        return false;
    // The name is upper-cased before the lookup, so it matches only keys stored upper-cased.
    const auto it = mFontLayerMap.find(UpperCaseW(static_cast<const SingleDataElementW*>(element)->mValue));
    if (it == mFontLayerMap.end())
        return Fail(L"Undefined Layer");
    layer = it->second;
    return true;
}

} // namespace Wren
