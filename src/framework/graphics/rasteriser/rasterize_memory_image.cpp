// RasterizeTriangles on the framework's memory images.
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/rasterize_triangles.h"

namespace Wren {

void RasterizeTriangles(const TexturedVertex* vertices, int count, MemoryImage* texture, const Color& color,
                        int drawMode, const Rect& clip, void* bits, int pitch, int format, bool bilinear,
                        bool vertexColors)
{
    (void)drawMode; // there is no additive or multiply mode in software triangles
    // Untextured draws go straight to the strip driver, which itself ignores fewer than three
    // vertices.
    if (texture == nullptr) {
        RasterizeTriangleStrip(vertices, count, nullptr, color, clip, bits, pitch, format, bilinear, vertexColors);
        return;
    }
    // The flags are refreshed before the count check, so even a draw too short to paint updates
    // them.
    texture->UpdateTransparencyFlags();
    if (count < 3)
        return;
    RasterTexture raster;
    raster.bits = texture->GetBits();
    raster.width = texture->GetWidth();
    raster.height = texture->GetHeight();
    // Either flag counts, and SpanSelectorIndex then picks a blending filler.
    raster.hasTransparency = texture->mHasTrans || texture->mHasAlpha;
    RasterizeTriangleStrip(vertices, count, &raster, color, clip, bits, pitch, format, bilinear, vertexColors);
}

} // namespace Wren
