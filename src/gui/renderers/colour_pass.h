// The colour adjustments of an object's picture transform (hue shift or colourising, brightness,
// contrast, saturation, alpha, mirroring), applied pixel by pixel from a source picture into a
// destination of the same size.
//
// Contract:
// - With every adjustment at its neutral value (hue 0, brightness, contrast, saturation and alpha
//   0, no colourising, no mirroring) the destination equals the source.
// - Only the pixels of `area` are written (the whole picture when it is empty or not given); the
//   area is in source pixels, mirrored with the picture and clipped to it.
// - The contrast pivots on the mean colour of the whole source, so a partial pass matches a whole
//   one.
// - Does nothing when the two pictures differ in size.
#pragma once

#include "base/math.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::logic {
class QuadTransform;
}

namespace ravel::gloam::gui {

void colour_pass(const logic::QuadTransform& transform, Wren::MemoryImage& source, Wren::MemoryImage& dest,
                 const ravel::math::Rect& area = ravel::math::Rect());

} // namespace ravel::gloam::gui
