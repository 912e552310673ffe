// The bitmap font: draws wide and narrow strings by copying character pictures out of the images
// of its layers, and measures them with the same metrics. Copies of a font share one FontData
// (counted) and each keep their own point size, scale, tags and prepared ("active") layers.
//
// Contract:
// - The active layers are the data's layers whose point range and tag conditions fit the font,
//   in layer order; a layer whose pictures are not at the font's size gets a scaled, palettised
//   copy of its pictures. Changing point size, scale or tags only marks them stale; the next draw
//   or measurement rebuilds them. The metric getters read what the last preparation left.
// - A draw queues every picture in a process-wide pool of 4096 records, sorted into 256 order
//   buckets, and draws them bucket by bucket through Graphics::DrawImagePart. The pool and
//   buckets are guarded by one process-wide lock (the font draw lock), held for the whole call,
//   so draws from different threads run one after the other. Pictures past the 4096th are
//   neither drawn nor counted in that call's width.
// - The clip rectangle argument is not used: the drawing context clips.
// - A font whose data failed to load, or whose point size and tags select no layer, draws
//   nothing and measures every text as 0.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/fonts/font_data.h"

namespace Wren {

class Image;
class MemoryImage;
class WrenAppBase;

// One layer prepared for one font's point size and scale.
class ActiveFontLayer {
public:
    FontLayer* mBaseLayer = nullptr;     // not owned
    MemoryImage* mScaledImage = nullptr; // the base layer's image, or the owned scaled copy
    bool mOwnsImage = false;
    std::unique_ptr<Rect[]> mScaledCharImageRects[kCharBlockCount]; // per existing base block

    ActiveFontLayer() = default;
    // Copies the rectangles; an owned scaled image gets a copy of its own.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    // The picture rectangle of a character: its block's array, or array 0; null when neither.
    const Rect* FindRect(std::uint32_t code) const;
};

// A queued picture of the font draw.
struct GlyphDrawRecord {
    Image* mImage = nullptr;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    Rect mSrcRect;
    std::int32_t mDrawMode = -1;
    Color mColor;
    GlyphDrawRecord* mNext = nullptr;
};

inline constexpr int kGlyphDrawRecordCount = 4096;

class ImageFont : public Font {
public:
    FontData* mFontData = nullptr; // shared, counted
    std::int32_t mPointSize = 0;
    std::vector<std::wstring> mTagVector; // upper-cased
    bool mActiveListValid = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;

    // From a font descriptor, loaded through the application (images come from its
    // AcquireSharedImage; errors go to its fatal-error box).
    ImageFont(WrenAppBase* app, const std::string& descriptorPath);
    // One layer from an image (kept alive by the caller) and a legacy character-width file.
    ImageFont(MemoryImage* image, const std::string& widthFilePath);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;

    // Font's operations.
    ~ImageFont() override;
    int GetStringWidth(const std::wstring& text) override;
    int GetCharWidth(wchar_t c) override;
    int GetCharWidthKerned(wchar_t c, wchar_t previous) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;

    // The bitmap font's own, in order.
    virtual void PrepareActiveLayers();
    // x is the pen's start, y the baseline. When given, `drawnAreas` receives the rectangle of
    // every queued picture and `width` the pen's advance.
    virtual void DrawStringWide(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                                const Rect& clip, std::vector<Rect>* drawnAreas, int* width);
    virtual void DrawStringNarrowEx(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                    const Rect& clip, std::vector<Rect>* drawnAreas, int* width);
    virtual int GetCharWidthNarrow(char c);
    virtual int GetCharWidthKernedNarrow(char c, char previous);
    virtual int GetStringWidthNarrow(const std::string& text);
    virtual void DrawStringNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                  const Rect& clip);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    virtual std::wstring GetDefine(const std::string& name);
    virtual void EnsureActiveLayers();

private:
    void Attach(FontData* data);
    // Measuring and drawing over character codes; `narrow` keeps every lookup in block 0.
    int CharWidthKerned(std::uint32_t c, std::uint32_t previous, bool narrow);
    template <typename Text>
    void DrawCodes(Graphics* g, int x, int y, const Text& text, const Color& color, std::vector<Rect>* drawnAreas,
                   int* width, bool narrow);
};

} // namespace Wren
