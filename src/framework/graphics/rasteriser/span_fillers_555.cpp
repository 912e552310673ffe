// Span fillers of 16-bit 5-5-5 destinations (format 0x555).
#include "framework/graphics/rasteriser/span_filler_impl.h"

namespace Wren {

// Defines the span fillers of 16-bit 5-5-5 destinations, one per listed feature mask. Each filler
// only forwards its arguments to FillTriangle with Store555 and those flags. Every pixel written
// has bit 15 clear. Blended members keep (255 - a) >> 3 thirty-seconds of each destination field
// and then add the packed source: at a = 128 a red of 31 becomes (31 * 15) >> 5 = 14. Bilinear
// members take the store's low-column step, fetching one texel further left or up when the shifted
// coordinate is 0 or below.
WREN_SPAN_FILLER(TriangleSpanGouraud555, Store555, kVertexColor)
WREN_SPAN_FILLER(TriangleSpanGouraudColor555, Store555, kVertexColor | kModulated)

WREN_SPAN_FILLER(TriangleSpanTexturedOpaque555, Store555, kTextured)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinear555, Store555, kTextured | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedColor555, Store555, kTextured | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedColorBilinear555, Store555, kTextured | kModulated | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedGouraud555, Store555, kTextured | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedGouraudBilinear555, Store555, kTextured | kVertexColor | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedGouraudColor555, Store555, kTextured | kVertexColor | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedGouraudColorBilinear555, Store555,
                 kTextured | kVertexColor | kModulated | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedBlend555, Store555, kTextured | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendBilinear555, Store555, kTextured | kBlend | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendColor555, Store555, kTextured | kBlend | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendColorBilinear555, Store555, kTextured | kBlend | kModulated | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendGouraud555, Store555, kTextured | kBlend | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendGouraudBilinear555, Store555, kTextured | kBlend | kVertexColor | kBilinear)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendGouraudColor555, Store555, kTextured | kBlend | kVertexColor | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedBlendGouraudColorBilinear555, Store555,
                 kTextured | kBlend | kVertexColor | kModulated | kBilinear)

} // namespace Wren
