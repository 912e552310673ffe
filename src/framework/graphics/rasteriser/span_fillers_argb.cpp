// Span fillers of 32-bit ARGB destinations, and the two opaque textured fillers that the 0x888 row shares.
#include "framework/graphics/rasteriser/span_filler_impl.h"

namespace Wren {

// Every line below builds one filler from the ARGB store routine and a set of feature flags. The
// textured flag sets run through all sixteen combinations of bilinear, modulated, vertex colour
// and blend. kRows in span_table.cpp lists them at the index those four bits form, so a filler's
// flags must match its slot there. The 888 row takes only the first two of these, which have no
// modulation, vertex colour or blend; every other 888 entry is an 888 filler.
WREN_SPAN_FILLER(TriangleSpanTexturedOpaque32, StoreArgb, kTextured)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinear32, StoreArgb, kTextured | kBilinear)

WREN_SPAN_FILLER(TriangleSpanGouraud32, StoreArgb, kVertexColor)
WREN_SPAN_FILLER(TriangleSpanGouraudModulated32, StoreArgb, kVertexColor | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedModulated32, StoreArgb, kTextured | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulated32, StoreArgb, kTextured | kBilinear | kModulated)
WREN_SPAN_FILLER(TriangleSpanTexturedVertexColor32, StoreArgb, kTextured | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearVertexColor32, StoreArgb, kTextured | kBilinear | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedVertexColor32, StoreArgb, kTextured | kModulated | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedVertexColor32, StoreArgb,
                 kTextured | kBilinear | kModulated | kVertexColor)
WREN_SPAN_FILLER(TriangleSpanTexturedBlend32, StoreArgb, kTextured | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearBlend32, StoreArgb, kTextured | kBilinear | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedBlend32, StoreArgb, kTextured | kModulated | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedBlend32, StoreArgb, kTextured | kBilinear | kModulated | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedVertexColorBlend32, StoreArgb, kTextured | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearVertexColorBlend32, StoreArgb,
                 kTextured | kBilinear | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedModulatedVertexColorBlend32, StoreArgb,
                 kTextured | kModulated | kVertexColor | kBlend)
WREN_SPAN_FILLER(TriangleSpanTexturedBilinearModulatedVertexColorBlend32, StoreArgb,
                 kTextured | kBilinear | kModulated | kVertexColor | kBlend)

} // namespace Wren
