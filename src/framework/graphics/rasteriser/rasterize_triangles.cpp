/*
 * Draws a triangle strip by clipping each triangle, turning the clipped vertices into 16.16
 * fixed-point span records and passing them as a fan to one span filler. The filler is looked up
 * once per call from TriangleSpanTable, at an index built by SpanSelectorIndex from the draw's
 * features. ToFixed and Limit keep the float conversion defined for out-of-range and NaN input.
 */
#include "framework/graphics/rasteriser/rasterize_triangles.h"

#include "framework/graphics/rasteriser/clip_polygon.h"

namespace Wren {

namespace {

// Truncation toward zero into 16.16, saturating instead of overflowing (NaN gives 0).
std::int32_t ToFixed(float f)
{
    // NaN is the only value unequal to itself.
    if (!(f == f))
        return 0;
    // 2147483648.0f is exactly 2^31. Converting it or anything larger to int32 would be undefined,
    // so the result saturates.
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(f);
}

// A clipped vertex can stray past a bound by float rounding (and NaN passes every test); keeping it on
// the rectangle keeps the spans inside it.
float Limit(float f, float lo, float hi)
{
    // Written negated so that NaN also yields lo.
    if (!(f >= lo))
        return lo;
    return f > hi ? hi : f;
}

} // namespace

int SpanSelectorIndex(bool textured, bool textureHasTransparency, const Color& color, int format, bool bilinear,
                      bool vertexColors)
{
    int index = 0;
    if (bilinear)
        index |= SpanBilinear;
    // Any colour but opaque white modulates.
    if (color != Color(255, 255, 255, 255))
        index |= SpanModulated;
    if (vertexColors)
        index |= SpanVertexColor;
    // A bilinear textured draw always blends, whatever the texture's flags.
    if (textured && (textureHasTransparency || bilinear))
        index |= SpanBlend;
    if (textured)
        index |= SpanTextured;
    // The format code sits above the feature bits: 0 for ARGB or any unknown word, then 1 to 3. A
    // plain textured 565 draw gives SpanTextured | (2 << SpanFormatShift).
    int code = 0;
    if (format == kRasterFormat888)
        code = 1;
    else if (format == kRasterFormat565)
        code = 2;
    else if (format == kRasterFormat555)
        code = 3;
    return index | (code << SpanFormatShift);
}

void RasterizeTriangleStrip(const TexturedVertex* vertices, int count, const RasterTexture* texture, const Color& color,
                            const Rect& clip, void* bits, int pitch, int format, bool bilinear, bool vertexColors)
{
    if (count < 3 || vertices == nullptr || bits == nullptr)
        return;

    SpanTexture spanTexture{nullptr, 0, 0};
    float texWidth = 0.0f;
    float texHeight = 0.0f;
    if (texture != nullptr) {
        // A texture without pixels (or too large to index) is not drawn at all: the fillers must not read it.
        const std::int64_t size = static_cast<std::int64_t>(texture->width) * texture->height;
        if (texture->bits == nullptr || texture->width <= 0 || texture->height <= 0 || size > INT32_MAX)
            return;
        spanTexture = {texture->bits, texture->width, static_cast<std::int32_t>(size)};
        texWidth = static_cast<float>(texture->width);
        texHeight = static_cast<float>(texture->height);
    }

    const SpanFiller filler = TriangleSpanTable[SpanSelectorIndex(
        texture != nullptr, texture != nullptr && texture->hasTransparency, color, format, bilinear, vertexColors)];
    // A null table entry draws nothing.
    if (filler == nullptr)
        return;

    const SpanColor spanColor{color.mAlpha, color.mRed, color.mGreen, color.mBlue};
    const float left = static_cast<float>(clip.mX);
    const float top = static_cast<float>(clip.mY);
    // The bounds are inclusive and computed in 64 bits. For example, x 10 and width 100 give right
    // 109.
    const float right = static_cast<float>(static_cast<std::int64_t>(clip.mX) + clip.mWidth - 1);
    const float bottom = static_cast<float>(static_cast<std::int64_t>(clip.mY) + clip.mHeight - 1);
    const std::uint32_t spanPitch = static_cast<std::uint32_t>(pitch);

    const TexturedVertex* polygon[kClipListSize];
    SpanVertex span[8];
    for (int t = 0; t + 2 < count; ++t) {
        // For odd t the last two vertices swap, so triangle 1 is (1, 3, 2) and all triangles keep
        // the strip's winding.
        const TexturedVertex* triangle[3] = {&vertices[t], &vertices[t + ((t & 1) != 0 ? 2 : 1)],
                                             &vertices[t + ((t & 1) != 0 ? 1 : 2)]};
        const int n = ClipPolygonToRect(triangle, polygon, left, right, top, bottom);
        if (n < 3)
            continue;
        for (int i = 0; i < n; ++i) {
            const TexturedVertex& v = *polygon[i];
            SpanVertex& s = span[i];
            // Fields a draw does not use stay zero.
            s = SpanVertex{};
            // 16.16: x = 12.5 becomes 819200.
            s.x = ToFixed(Limit(v.x, left, right) * 65536.0f);
            s.y = ToFixed(Limit(v.y, top, bottom) * 65536.0f);
            if (texture != nullptr) {
                // Normalised u times width gives texels. For example, u = 0.5 on a 64-wide texture
                // gives 32.0, which is 2097152.
                s.u = ToFixed(v.u * texWidth * 65536.0f);
                s.v = ToFixed(v.v * texHeight * 65536.0f);
            }
            if (vertexColors) {
                // Each channel byte becomes a 16.16 value; 255 gives 0x00FF0000.
                s.alpha = static_cast<std::int32_t>((v.color >> 24) & 0xFF) << 16;
                s.red = static_cast<std::int32_t>((v.color >> 16) & 0xFF) << 16;
                s.green = static_cast<std::int32_t>((v.color >> 8) & 0xFF) << 16;
                s.blue = static_cast<std::int32_t>(v.color & 0xFF) << 16;
            }
        }
        // The polygon is drawn as a fan around its first vertex, one record array reused throughout.
        SpanVertex fan[3] = {span[0], span[1], span[2]};
        filler(fan, bits, spanPitch, spanTexture, spanColor);
        for (int k = 3; k < n; ++k) {
            // An n-vertex polygon gives n - 2 triangles, each (0, k - 1, k).
            fan[1] = span[k - 1];
            fan[2] = span[k];
            filler(fan, bits, spanPitch, spanTexture, spanColor);
        }
    }
}

} // namespace Wren
