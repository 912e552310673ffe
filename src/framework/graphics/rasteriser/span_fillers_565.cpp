// Span fillers of 16-bit 5-6-5 destinations (format 0x565).
#include "framework/graphics/rasteriser/span_filler_impl.h"

namespace Wren {

// Defines the span fillers of 16-bit 5-6-5 destinations, each an instance of FillTriangle with
// Store565 and its listed feature flags; the bodies add nothing to the scan converter. Colours are
// packed by truncating each channel to its top 5, 6 and 5 bits, with no dithering. Blended pixels
// keep (255 - a) >> 3 thirty-seconds of each destination field and add the packed source: at a =
// 128 that is 15/32, so a full green of 63 drops to (63 * 15) >> 5 = 29. Unlike the 5-5-5 row, the
// bilinear fetch here takes no extra low-column step.
WREN_SPAN_FILLER(TriangleSpanTexturedOpaque565, Store565, kTextured)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinear565, Store565, kTextured | kBilinear)

WREN_SPAN_FILLER(TriangleSpanGouraud565, Store565, kVertexColor)
WREN_SPAN_FILLER(TriangleSpanGouraudModulated565, Store565, kVertexColor | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedModulated565, Store565, kTextured | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulated565, Store565, kTextured | kBilinear | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedVertexColor565, Store565, kTextured | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearVertexColor565, Store565, kTextured | kBilinear | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedVertexColor565, Store565, kTextured | kModulated | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedVertexColor565, Store565,
                 kTextured | kBilinear | kModulated | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBlend565, Store565, kTextured | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearBlend565, Store565, kTextured | kBilinear | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedBlend565, Store565, kTextured | kModulated | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedBlend565, Store565, kTextured | kBilinear | kModulated | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedVertexColorBlend565, Store565, kTextured | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearVertexColorBlend565, Store565,
                 kTextured | kBilinear | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedVertexColorBlend565, Store565,
                 kTextured | kModulated | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedVertexColorBlend565, Store565,
                 kTextured | kBilinear | kModulated | kVertexColor | kBlend)

} // namespace Wren
