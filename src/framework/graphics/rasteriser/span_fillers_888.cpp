// Span fillers of 32-bit RGB destinations (format 0x888); the top byte of every word written is 0xFF.
#include "framework/graphics/rasteriser/span_filler_impl.h"

namespace Wren {

// Defines the sixteen span fillers of 32-bit RGB destinations as instances of FillTriangle with
// Store888, one per listed feature mask. The plain textured and plain bilinear combinations are
// served by the 32-bit fillers shared with the ARGB row. Every word written carries 0xFF in its
// top byte, and blending never reads the destination's own top byte. Blending adds the
// premultiplied source to each destination channel multiplied by 255 - a and shifted right 8: at a
// = 128, a channel of 200 keeps (200 * 127) >> 8 = 99.
WREN_SPAN_FILLER(TriangleSpanGouraud888, Store888, kVertexColor)
WREN_SPAN_FILLER(TriangleSpanGouraudModulated888, Store888, kVertexColor | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedModulated888, Store888, kTextured | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulated888, Store888, kTextured | kBilinear | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedVertexColor888, Store888, kTextured | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearVertexColor888, Store888, kTextured | kBilinear | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedVertexColor888, Store888, kTextured | kModulated | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedVertexColor888, Store888,
                 kTextured | kBilinear | kModulated | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBlend888, Store888, kTextured | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearBlend888, Store888, kTextured | kBilinear | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedBlend888, Store888, kTextured | kModulated | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedBlend888, Store888, kTextured | kBilinear | kModulated | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedVertexColorBlend888, Store888, kTextured | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearVertexColorBlend888, Store888,
                 kTextured | kBilinear | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedVertexColorBlend888, Store888,
                 kTextured | kModulated | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedVertexColorBlend888, Store888,
                 kTextured | kBilinear | kModulated | kVertexColor | kBlend)

} // namespace Wren
