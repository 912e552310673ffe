// The span-filler selector table.
#include "framework/graphics/rasteriser/span_filler.h"

namespace Wren {

// Indexed by 32 * format, plus 16 for textured, plus the four low selector bits. That gives 4
// formats of 32 entries each. Every entry is null until InitTriangleSpanTable runs, so it must run
// before any lookup.
SpanFiller TriangleSpanTable[128] = {};

// The do-nothing filler used for untextured selectors without vertex colours. It touches no
// argument.
WREN_SPAN_FILLER_DECL(TriangleSpanNone)
{
    (void)vertices;
    (void)bits;
    (void)pitch;
    (void)texture;
    (void)color;
}

namespace {

// One format row: the two untextured vertex-colour fillers and the sixteen textured ones in the order of
// selector bits 0-3 (bilinear, draw colour, vertex colours, blend).
struct SpanRow {
    // Chosen for untextured selectors that have the vertex-colour bit but not the modulated bit.
    SpanFiller gouraud;
    // Chosen for untextured selectors that have both the vertex-colour and modulated bits.
    SpanFiller gouraudModulated;
    // Indexed directly by the four low selector bits. The 555 row names its fillers differently
    // (Color for modulated, Gouraud for vertex colour), but the slots mean the same.
    SpanFiller textured[16];
};

// Rows in format order: ARGB 32-bit, 888, 565, 555. A row's position times 32 is where its block
// starts in TriangleSpanTable.
const SpanRow kRows[4] = {
    {TriangleSpanGouraud32,
     TriangleSpanGouraudModulated32,
     {TriangleSpanTexturedOpaque32, TriangleSpanTexturedBilinear32, TriangleSpanTexturedModulated32,
      TriangleSpanTexturedBilinearModulated32, TriangleSpanTexturedVertexColor32,
      TriangleSpanTexturedBilinearVertexColor32, TriangleSpanTexturedModulatedVertexColor32,
      TriangleSpanTexturedBilinearModulatedVertexColor32, TriangleSpanTexturedBlend32,
      TriangleSpanTexturedBilinearBlend32, TriangleSpanTexturedModulatedBlend32,
      TriangleSpanTexturedBilinearModulatedBlend32, TriangleSpanTexturedVertexColorBlend32,
      TriangleSpanTexturedBilinearVertexColorBlend32, TriangleSpanTexturedModulatedVertexColorBlend32,
      TriangleSpanTexturedBilinearModulatedVertexColorBlend32}},
    {TriangleSpanGouraud888,
     TriangleSpanGouraudModulated888,
     {TriangleSpanTexturedOpaque32, TriangleSpanTexturedBilinear32, TriangleSpanTexturedModulated888,
      TriangleSpanTexturedBilinearModulated888, TriangleSpanTexturedVertexColor888,
      TriangleSpanTexturedBilinearVertexColor888, TriangleSpanTexturedModulatedVertexColor888,
      TriangleSpanTexturedBilinearModulatedVertexColor888, TriangleSpanTexturedBlend888,
      TriangleSpanTexturedBilinearBlend888, TriangleSpanTexturedModulatedBlend888,
      TriangleSpanTexturedBilinearModulatedBlend888, TriangleSpanTexturedVertexColorBlend888,
      TriangleSpanTexturedBilinearVertexColorBlend888, TriangleSpanTexturedModulatedVertexColorBlend888,
      TriangleSpanTexturedBilinearModulatedVertexColorBlend888}},
    {TriangleSpanGouraud565,
     TriangleSpanGouraudModulated565,
     {TriangleSpanTexturedOpaque565, TriangleSpanTexturedBilinear565, TriangleSpanTexturedModulated565,
      TriangleSpanTexturedBilinearModulated565, TriangleSpanTexturedVertexColor565,
      TriangleSpanTexturedBilinearVertexColor565, TriangleSpanTexturedModulatedVertexColor565,
      TriangleSpanTexturedBilinearModulatedVertexColor565, TriangleSpanTexturedBlend565,
      TriangleSpanTexturedBilinearBlend565, TriangleSpanTexturedModulatedBlend565,
      TriangleSpanTexturedBilinearModulatedBlend565, TriangleSpanTexturedVertexColorBlend565,
      TriangleSpanTexturedBilinearVertexColorBlend565, TriangleSpanTexturedModulatedVertexColorBlend565,
      TriangleSpanTexturedBilinearModulatedVertexColorBlend565}},
    {TriangleSpanGouraud555,
     TriangleSpanGouraudColor555,
     {TriangleSpanTexturedOpaque555, TriangleSpanTexturedBilinear555, TriangleSpanTexturedColor555,
      TriangleSpanTexturedColorBilinear555, TriangleSpanTexturedGouraud555, TriangleSpanTexturedGouraudBilinear555,
      TriangleSpanTexturedGouraudColor555, TriangleSpanTexturedGouraudColorBilinear555, TriangleSpanTexturedBlend555,
      TriangleSpanTexturedBlendBilinear555, TriangleSpanTexturedBlendColor555,
      TriangleSpanTexturedBlendColorBilinear555, TriangleSpanTexturedBlendGouraud555,
      TriangleSpanTexturedBlendGouraudBilinear555, TriangleSpanTexturedBlendGouraudColor555,
      TriangleSpanTexturedBlendGouraudColorBilinear555}},
};

} // namespace

// Writes all 128 entries from kRows, so running it again just rewrites the same values.
void InitTriangleSpanTable()
{
    for (int format = 0; format < 4; ++format) {
        // Example: format 2, the 565 row, starts at entry 64, and its textured fillers sit at
        // 80-95.
        SpanFiller* row = TriangleSpanTable + 32 * format;
        const SpanRow& fillers = kRows[format];
        // The untextured half looks only at the vertex-colour and modulated bits. In the bit order
        // the SpanRow comment gives, k = 6 and k = 7 pick gouraudModulated, k = 4 picks gouraud,
        // and k = 3 picks TriangleSpanNone.
        for (int k = 0; k < 16; ++k) {
            // Untextured: without vertex colours nothing is drawn; bits 0 and 3 play no part.
            if ((k & SpanVertexColor) == 0)
                row[k] = TriangleSpanNone;
            else
                row[k] = (k & SpanModulated) != 0 ? fillers.gouraudModulated : fillers.gouraud;
            // The textured half copies the row's array in order, so selector bits k map straight
            // to textured[k].
            row[16 + k] = fillers.textured[k];
        }
    }
}

} // namespace Wren
