/*
 * Draws and measures text with a face opened from the platform by name, at a pixel height taken
 * from the point size at 96 pixels per inch. Each code point is rendered once into a per-font
 * glyph cache. Widths are sums of the cached advances. Drawing turns each glyph's clipped box into
 * one span per row, fills those spans through the target image using the glyph's coverage, and
 * adds an underline bar when one is asked for. The narrow forms convert UTF-8 to wide text and
 * reuse the wide paths. Without an opened face, measuring returns 0 and drawing does nothing.
 */
#include "framework/graphics/fonts/sys_font.h"

#include <algorithm>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "platform/font_face.h"
#include "platform/text.h"

namespace Wren {

namespace {

// A point is 1/72 inch, so a point size becomes pixels as size x 96 / 72.
constexpr int kPixelsPerInch = 96;

// a x b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // A zero divisor returns -1. Otherwise the half-divisor is added or subtracted by sign before
    // truncating division: 11 x 96 / 72 = 1056 / 72, and (1056 + 36) / 72 gives 15, while -11
    // gives -15.
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long half = (c > 0 ? c : -c) / 2;
    const long long q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    return static_cast<int>(std::clamp<long long>(q, -2147483647LL, 2147483647LL));
}

} // namespace

SysFont::SysFont(WrenAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                 bool underline)
{
    Init(app, face, pointSize, charSet, bold, italic, underline, true);
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
{
    // This form uses the global application and character set 0.
    Init(gAppBase, face, pointSize, 0, bold, italic, underline, false);
}

SysFont::SysFont(const SysFont& other) : Font(other)
{
    // A copy reopens its own face from the same settings rather than sharing one, and its glyph
    // cache starts empty.
    Init(other.mApp, other.mFaceName, other.mPointSize, other.mCharSet, other.mBold, other.mItalic, other.mUnderline,
         false);
}

SysFont::~SysFont() = default;

void SysFont::Init(WrenAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                   bool underline, bool)
{
    // Both forms measure at 96 pixels per inch: the screen reports no other density here.
    mApp = app;
    mFaceName = face;
    mPointSize = pointSize;
    mCharSet = charSet;
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    // 12 points give 16 pixels and 10 points give 13.
    mCharacterHeight = MulDiv(pointSize, kPixelsPerInch, 72);
    // The absolute value and the floor of 1 keep the requested pixel height positive even for zero
    // or negative point sizes.
    mFace = platform::font::Face::open(face, std::max(1, std::abs(mCharacterHeight)), bold, italic);
    mAscentPadding = 0;
    mLineSpacingOffset = 0;
    // Height and ascent are set only when a face opened.
    if (mFace) {
        mHeight = mFace->metrics().height;
        mAscent = mFace->metrics().ascent;
    }
}

Font* SysFont::Duplicate() { return new SysFont(*this); }

const platform::font::Glyph& SysFont::GlyphOf(char32_t c)
{
    // A code point is rendered only on first request and served from the cache afterwards. Callers
    // check mFace first, since rendering needs it.
    auto it = mGlyphs.find(c);
    if (it == mGlyphs.end()) {
        it = mGlyphs.emplace(c, platform::font::Glyph()).first;
        mFace->render(c, it->second);
    }
    return it->second;
}

int SysFont::GetStringWidth(const std::wstring& text)
{
    if (!mFace)
        return 0;
    long long width = 0;
    for (wchar_t c : text)
        width += GlyphOf(static_cast<char32_t>(c)).advance;
    // The sum is kept in 64 bits and capped at the int maximum.
    return static_cast<int>(std::min<long long>(width, 2147483647LL));
}

int SysFont::GetStringWidthNarrow(const std::string& text)
{
    return GetStringWidth(platform::text::utf8_to_wide(text));
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    Image* target = g ? g->GetTarget() : nullptr;
    if (!mFace || target == nullptr)
        return;
    // Drawing is limited to the clip rectangle cut down to the target's bounds, so every span
    // below lies inside the image.
    const Rect area = clip.Intersection(Rect(0, 0, target->GetWidth(), target->GetHeight()));
    if (area.IsEmpty())
        return;
    // Only red, green and blue colour the text: callers pass packed colours such as 0xFFFFFF whose
    // alpha byte is 0, and that text must still show. The glyphs' own coverage gives the edges.
    const Color ink(color, true);
    const long long penStart = static_cast<long long>(x + g->mTranslateX);
    const long long baseline = static_cast<long long>(y + g->mTranslateY) + 1; // the cell's top is y - ascent + 1
    long long pen = penStart;
    std::vector<Span> spans;
    for (wchar_t c : text) {
        const platform::font::Glyph& glyph = GlyphOf(static_cast<char32_t>(c));
        const long long left = pen + glyph.left;
        const long long top = baseline - glyph.top;
        // The pen advances before the empty-glyph check, so spaces still move it.
        pen += glyph.advance;
        if (glyph.width <= 0 || glyph.rows <= 0)
            continue;
        const long long x0 = std::max<long long>(left, area.mX);
        const long long x1 = std::min<long long>(left + glyph.width, static_cast<long long>(area.mX) + area.mWidth);
        const long long y0 = std::max<long long>(top, area.mY);
        const long long y1 = std::min<long long>(top + glyph.rows, static_cast<long long>(area.mY) + area.mHeight);
        if (x0 >= x1 || y0 >= y1)
            continue;
        spans.clear();
        // One span per clipped row, each starting at x0 and running x1 - x0 pixels.
        for (long long row = y0; row < y1; ++row)
            spans.push_back(Span{static_cast<std::int32_t>(row), static_cast<std::int32_t>(x0),
                                 static_cast<std::int32_t>(x1 - x0)});
        // The glyph's unclipped origin and size are passed with its coverage, so clipped spans
        // still line up with the glyph's own pixels.
        target->FillSpansWithCoverage(spans.data(), static_cast<int>(spans.size()), ink, DRAWMODE_NORMAL,
                                      glyph.coverage.data(), static_cast<int>(left), static_cast<int>(top), glyph.width,
                                      glyph.rows);
    }
    // The underline runs from the pen's start to its end, placed by the face's underline position
    // and thickness, and is clipped like the glyphs.
    if (mUnderline && pen > penStart) {
        const platform::font::Metrics& m = mFace->metrics();
        const long long top = baseline + m.underline_position;
        const long long x0 = std::max<long long>(penStart, area.mX);
        const long long x1 = std::min<long long>(pen, static_cast<long long>(area.mX) + area.mWidth);
        spans.clear();
        for (long long row = std::max<long long>(top, area.mY);
             row < std::min<long long>(top + m.underline_thickness, static_cast<long long>(area.mY) + area.mHeight);
             ++row)
            if (x0 < x1)
                spans.push_back(Span{static_cast<std::int32_t>(row), static_cast<std::int32_t>(x0),
                                     static_cast<std::int32_t>(x1 - x0)});
        if (!spans.empty())
            target->FillSpans(spans.data(), static_cast<int>(spans.size()), ink, DRAWMODE_NORMAL);
    }
}

void SysFont::DrawStringNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    DrawString(g, x, y, platform::text::utf8_to_wide(text), color, clip);
}

} // namespace Wren
