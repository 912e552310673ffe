// Span fillers of the software triangle rasteriser and the table that selects them.
//
// A span filler sets up one triangle in 16.16 fixed point, walks its edges row by row and shades every
// covered pixel. There is one filler per combination of texturing, bilinear filtering, draw colour,
// vertex colours, alpha blending and destination format, so that no pixel loop tests a feature; the
// driver picks one through TriangleSpanTable with the selector index below.
//
// Selector index: bit 0 bilinear, bit 1 draw colour not opaque white, bit 2 vertex colours, bit 3 blend
// (texture with transparent/translucent pixels, or bilinear), bit 4 textured, bits 5-6 destination
// format (0 ARGB, 1 0x888, 2 0x565, 3 0x555).
#pragma once

#include <cstdint>

namespace Wren {

// One vertex of a fan triangle, every field 16.16 fixed point.
struct SpanVertex {
    std::int32_t x;     // destination column
    std::int32_t y;     // destination row
    std::int32_t alpha; // vertex colour channels, 0..255 shifted left 16
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
    std::int32_t u; // texel column (texture coordinate times the texture width)
    std::int32_t v; // texel row
};

// The texture of a textured triangle: ARGB texels row after row without padding.
struct SpanTexture {
    const std::uint32_t* bits;
    std::int32_t width; // texels per row
    std::int32_t size;  // width * height; every texel index is checked against it
};

// The draw colour, channels 0..255.
struct SpanColor {
    std::int32_t alpha;
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// vertices: three records, left unchanged; bits: pixel (0, 0) of the destination; pitch: bytes per row.
using SpanFiller = void (*)(const SpanVertex* vertices, void* bits, std::uint32_t pitch, const SpanTexture& texture,
                            const SpanColor& color);

// Selector index bits.
enum SpanSelectorBits : std::uint32_t {
    SpanBilinear = 1,
    SpanModulated = 2,
    SpanVertexColor = 4,
    SpanBlend = 8,
    SpanTextured = 16,
    SpanFormatShift = 5
};

// 128 entries, empty until InitTriangleSpanTable runs; rows of 32 for ARGB, 0x888, 0x565 and 0x555.
extern SpanFiller TriangleSpanTable[128];

// Fills all 128 entries; called once at start-up.
void InitTriangleSpanTable();

#define WREN_SPAN_FILLER_DECL(name)                                                                                    \
    void name(const SpanVertex* vertices, void* bits, std::uint32_t pitch, const SpanTexture& texture,                 \
              const SpanColor& color)

// Sets nothing up and draws nothing.
WREN_SPAN_FILLER_DECL(TriangleSpanNone);

// Shared by the ARGB and 0x888 rows (entries 16/48 and 17/49).
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedOpaque32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinear32);

// 32-bit ARGB destinations, alpha composited (entries 0 to 31).
WREN_SPAN_FILLER_DECL(TriangleSpanGouraud32);
WREN_SPAN_FILLER_DECL(TriangleSpanGouraudModulated32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulated32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulated32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedVertexColor32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearVertexColor32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedVertexColor32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedVertexColor32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedVertexColorBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearVertexColorBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedVertexColorBlend32);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedVertexColorBlend32);

// 32-bit RGB destinations, written with alpha 255 (entries 32 to 63).
WREN_SPAN_FILLER_DECL(TriangleSpanGouraud888);
WREN_SPAN_FILLER_DECL(TriangleSpanGouraudModulated888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulated888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulated888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedVertexColor888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearVertexColor888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedVertexColor888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedVertexColor888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedVertexColorBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearVertexColorBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedVertexColorBlend888);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedVertexColorBlend888);

// 16-bit 5-6-5 destinations (entries 64 to 95).
WREN_SPAN_FILLER_DECL(TriangleSpanGouraud565);
WREN_SPAN_FILLER_DECL(TriangleSpanGouraudModulated565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedOpaque565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinear565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulated565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulated565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedVertexColor565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearVertexColor565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedVertexColor565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedVertexColor565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedVertexColorBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearVertexColorBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedModulatedVertexColorBlend565);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinearModulatedVertexColorBlend565);

// 16-bit 5-5-5 destinations, bit 15 always written clear (entries 96 to 127).
WREN_SPAN_FILLER_DECL(TriangleSpanGouraud555);
WREN_SPAN_FILLER_DECL(TriangleSpanGouraudColor555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedOpaque555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedColor555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedColorBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedGouraud555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedGouraudBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedGouraudColor555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedGouraudColorBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlend555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendColor555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendColorBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendGouraud555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendGouraudBilinear555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendGouraudColor555);
WREN_SPAN_FILLER_DECL(TriangleSpanTexturedBlendGouraudColorBilinear555);

} // namespace Wren
