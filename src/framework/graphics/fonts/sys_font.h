// The system font: text drawn from an installed TrueType face (through the platform's font
// layer) rather than from glyph pictures. The widgets make one when they have no font of their
// own, and the resource manager for "!sys:" font resources.
//
// Contract:
// - The character height (the em, in pixels) is point size x 96 / 72, rounded; height is the
//   face's cell height (ascent + descent), ascent its ascent; ascent padding and line-spacing
//   offset stay 0. The metrics never change.
// - Face names map to installed faces as platform/font_face.h says; a face that cannot be found
//   measures every text as 0 and draws nothing.
// - Wide and narrow (UTF-8) texts are both measured and drawn. A text is drawn with its baseline
//   on the row below y (the cell's top at y - ascent + 1), in the colour's red, green and blue
//   (its alpha is not used: the text is opaque where the glyph covers the pixel fully), as
//   anti-aliased coverage through the destination's Image::FillSpansWithCoverage, so it
//   draws on any image; it is clipped to the clip rectangle and the destination.
// - Main thread: the face and its glyph cache are not shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/graphics/fonts/font.h"

namespace platform::font {
class Face;
struct Glyph;
} // namespace platform::font

namespace Wren {

class WrenAppBase;

class SysFont : public Font {
public:
    // For an application (its screen's vertical pixels per inch; 96 on this platform).
    SysFont(WrenAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
            bool underline);
    // For the process's application object at 96 pixels per inch.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;

    ~SysFont() override;
    int GetStringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;
    virtual int GetStringWidthNarrow(const std::string& text);
    virtual void DrawStringNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                  const Rect& clip);

    // The em height in pixels the face was opened at.
    int GetCharacterHeight() const { return mCharacterHeight; }

    WrenAppBase* mApp = nullptr; // not owned
    std::string mFaceName;
    std::int32_t mPointSize = 0;
    std::int32_t mCharSet = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;

private:
    void Init(WrenAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
              bool underline, bool useScreenDpi);
    const platform::font::Glyph& GlyphOf(char32_t c);

    std::int32_t mCharacterHeight = 0;
    std::unique_ptr<platform::font::Face> mFace;
    std::map<char32_t, platform::font::Glyph> mGlyphs; // rendered on first use
};

} // namespace Wren
