/*
 * The base font's defaults: the getters return the metric fields, while measuring yields 0 and
 * drawing does nothing until a derived class overrides them.
 */
#include "framework/graphics/fonts/font.h"

namespace Wren {

Font::~Font() = default;

int Font::GetAscent() { return mAscent; }
int Font::GetAscentPadding() { return mAscentPadding; }
int Font::GetDescent() { return mHeight - mAscent; }
int Font::GetHeight() { return mHeight; }
int Font::GetLineSpacingOffset() { return mLineSpacingOffset; }
int Font::GetLineSpacing() { return mHeight + mLineSpacingOffset; }
int Font::GetStringWidth(const std::wstring&) { return 0; }
// Goes through the virtual GetStringWidth, so overriding that alone gives character widths too.
int Font::GetCharWidth(wchar_t c) { return GetStringWidth(std::wstring(1, c)); }
int Font::GetCharWidthKerned(wchar_t c, wchar_t) { return GetCharWidth(c); }
void Font::DrawString(Graphics*, int, int, const std::wstring&, const Color&, const Rect&) {}

} // namespace Wren
