// What a font descriptor (or a legacy width file) says about an image font, shared by every copy
// of the font: the defines of the description language, a character map for codes 0-255, a
// default point size, the images the descriptor loaded, and an ordered list of layers. Each layer
// is one set of character pictures with its own image, colours, offsets, metrics, point range and
// tag conditions; its per-character data lies in blocks of 256 characters that exist only for the
// ranges the descriptor mentions.
//
// Contract:
// - FontData is filled once (Load or LoadLegacy) and only read afterwards; a second load is
//   refused. Layers are only ever appended, so pointers to them stay valid for the data's life.
// - Load and LoadLegacy answer whether the data is loaded: a descriptor whose parse stopped at a
//   failing command answers false (values stored before that command stay).
// - Every descriptor error is shown once, through the application's fatal-error box, as
//   "Font Descriptor Error in <path>\r\n<message> on Line <n>:\r\n\r\n<command>"; without an
//   application nothing is shown.
// - The data is shared by counting (mRefCount, kept by Wren::ImageFont) on one thread at a time.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "framework/graphics/rect.h"
#include "framework/text/desc_parser.h"

namespace Wren {

class FontData;
class MemoryImage;
class WrenAppBase;

// Per-character data of one layer.
class CharData {
public:
    Rect mImageRect;           // the picture in the layer image
    std::int32_t mOffsetX = 0; // picture position relative to pen and baseline
    std::int32_t mOffsetY = 0;
    std::map<std::uint16_t, std::int8_t> mKerningOffsets; // following character -> extra advance
    std::int32_t mWidth = 0;                              // pen advance
    std::int32_t mOrder = 0;                              // drawing order among the string's pictures

    CharData() = default;
    CharData(const CharData&) = default;
    CharData& operator=(const CharData&) = default;
    virtual ~CharData();
};

inline constexpr int kCharBlockCount = 256;
inline constexpr int kCharBlockSize = 256;

class FontLayer {
public:
    FontData* mFontData = nullptr;                          // owner, not owned
    std::vector<std::wstring> mRequiredTags;                // upper-cased
    std::vector<std::wstring> mExcludedTags;                // upper-cased
    std::unique_ptr<CharData[]> mCharData[kCharBlockCount]; // block b: codes b*256 .. b*256+255
    Color mColorMult = Color(255, 255, 255, 255);
    Color mColorAdd = Color(0, 0, 0, 0);
    SharedImageRef mImage;
    std::int32_t mDrawMode = -1; // -1: the drawing context's
    std::int32_t mOffsetX = 0;
    std::int32_t mOffsetY = 0;
    std::int32_t mSpacing = 0;
    std::int32_t mMinPointSize = -1;
    std::int32_t mMaxPointSize = -1; // -1: no upper limit
    std::int32_t mPointSize = 0;     // 0: pictures drawn at their own size
    std::int32_t mAscent = 0;
    std::int32_t mAscentPadding = 0;
    std::int32_t mHeight = 0;
    std::int32_t mLineSpacingOffset = 0;
    std::int32_t mBaseOrder = 0;

    explicit FontLayer(FontData* owner);
    // A deep copy: tags, every existing block with its kerning tables, colours, numbers; a shared
    // image entry is shared, an unshared image pointer is copied without ownership.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    virtual ~FontLayer();

    // The entry of the character, creating its block when missing; null for a code that lies
    // beyond the last block.
    CharData* GetCharData(std::uint32_t code);
    // The entry the character is drawn and measured with: its own block's, or block 0's when its
    // block does not exist; null when the layer has neither.
    const CharData* FindCharData(std::uint32_t code) const;
};

class FontData : public DescParserW {
public:
    using FontLayerList = std::list<FontLayer>;
    using FontLayerMap = std::map<std::wstring, FontLayer*>;
    using ImageMap = std::map<std::string, SharedImageRef>;

    bool mLoaded = false;
    std::int32_t mRefCount = 0;
    WrenAppBase* mApp = nullptr;
    std::int32_t mDefaultPointSize = 0;
    std::uint8_t mCharMap[256];
    ImageMap mImageMap;
    FontLayerList mFontLayerList;
    FontLayerMap mFontLayerMap;
    std::string mSourceFile;
    std::string mFontErrorHeader;

    FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    bool Fail(const std::wstring& text) override;
    bool HandleCommand(ListDataElement* params) override;
    ~FontData() override;

    // Reads a descriptor. False when the data was loaded already (nothing changes) or when the
    // file could not be read or a command failed.
    bool Load(WrenAppBase* app, const std::string& path);
    // Reads a legacy width file for one image (kept alive by the caller). False when the data was
    // loaded already, the image is missing, the file cannot be read, or a width is negative or
    // runs past the image's right edge.
    bool LoadLegacy(MemoryImage* image, const std::string& path);

    // The layer a single element names (upper-cased); a list gives false without a report, an
    // unknown name reports "Undefined Layer".
    bool GetLayer(const DataElement* element, FontLayer*& layer);

    // How many elements resolving the element would make (defines counted with their values).
    std::size_t ResolvedCount(const DataElement* element);

    // The character map entry for codes below 256; other codes unchanged.
    std::uint32_t MapChar(std::uint32_t code) const { return code < 256 ? mCharMap[code] : code; }
};

} // namespace Wren
