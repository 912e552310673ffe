// The abstract font that the drawing context measures and draws text with. Every text of the
// widgets and of the game goes through it. Two kinds exist: the bitmap font built from a font
// descriptor (Wren::ImageFont) and the system font drawn from an installed TrueType face
// (Wren::SysFont).
//
// Contract:
// - The four metrics are plain fields set by the derived class; the getters only read them.
// - DrawString's x and y are the start of the text's baseline; the clip rectangle is in the
//   destination image's coordinates (the drawing context's own clip applies as well).
// - The order of the virtual operations below is relied upon and must not change.
#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/rect.h"

namespace Wren {

class Graphics;

class Font {
public:
    std::int32_t mAscent = 0;
    std::int32_t mAscentPadding = 0;
    std::int32_t mHeight = 0;
    std::int32_t mLineSpacingOffset = 0;

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = delete;

    virtual ~Font();
    virtual int GetAscent();
    virtual int GetAscentPadding();
    virtual int GetDescent(); // height - ascent
    virtual int GetHeight();
    virtual int GetLineSpacingOffset();
    virtual int GetLineSpacing(); // height + line-spacing offset
    // 0 unless a derived class measures.
    virtual int GetStringWidth(const std::wstring& text);
    // The width of the one-character string.
    virtual int GetCharWidth(wchar_t c);
    // GetCharWidth of the character; the previous one is ignored.
    virtual int GetCharWidthKerned(wchar_t c, wchar_t previous);
    // Draws nothing unless a derived class draws.
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip);
    // A new font equal to this one, owned by the caller.
    virtual Font* Duplicate() = 0;
};

} // namespace Wren
