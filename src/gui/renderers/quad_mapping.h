// Maps an object's (colour-adjusted) picture onto the four-corner quad of its transform: the quad
// shows the picture rotated by the transform's angle inside its bounding box, with perspective.
//
// Contract:
// - The result is a new picture of (int)(max x - min x) + 1 by (int)(max y - min y) + 1 over the
//   quad's corners, transparent where the quad does not reach; corner positions are shifted by
//   (-min x, -min y).
// - The quad is cut into pieces of at most about 20 pixels along each side (at most 512), each
//   drawn as two area-sampled triangles; a parallelogram needs no cuts. Positions follow the
//   projective map of the unit square onto the quad (the bilinear one for a quad that has none).
// - No picture is made (empty result) for a quad that is not finite or whose picture would exceed
//   8192 pixels on a side.
// - Uses no shared state: safe on the loading worker.
#pragma once

#include <array>

#include <boost/shared_ptr.hpp>

#include "base/math.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::logic {
class QuadTransform;
}

namespace ravel::gloam::gui {

using Vector2f = ravel::math::Vector2<float>;

// The smallest and largest corner coordinates of the quad.
struct QuadBounds {
    Vector2f min;
    Vector2f max;
};
QuadBounds quad_bounds(const logic::QuadTransform& transform);

// Opposite edges of equal length (within 0.1) and equal diagonals.
bool is_rectangle(const logic::QuadTransform& transform);

boost::shared_ptr<Wren::MemoryImage> map_onto_quad(const logic::QuadTransform& transform, Wren::MemoryImage& picture);

} // namespace ravel::gloam::gui
