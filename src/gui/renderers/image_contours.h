// The outer outlines of the opaque regions of a picture, for the star effects that run along an
// object's outline and for the debug drawing of outlines.
//
// Contract:
// - A pixel is opaque when it lies inside the first cel and its alpha is at least
//   min(255, (alpha adjustment + 1) x 100): 100 by default, only 255 from an adjustment of 1.55 up.
// - Every 8-connected opaque region gives one contour, its outer boundary traced clockwise on
//   screen (y down) from the region's first pixel in row order; holes get none. Regions come in
//   the row order of their first pixels. The closing step back to the first point is not stored,
//   and a contour holds at least one point.
// - contour_length sums the steps (1 along an axis, sqrt 2 diagonally) without the closing step;
//   point_on_contour interpolates along the steps, and answers the last point when the distance
//   lies beyond the length.
// - Tracing stops after at most 8 steps per pixel of the cel (the trace is then repeating itself),
//   so no picture makes it run away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/math.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::logic {
class QuadTransform;
}

namespace ravel::gloam::gui {

class ImageContours {
public:
    using Point = ravel::math::Point2<std::int32_t>;
    using Contour = std::vector<Point>;

    // Only the transform's alpha adjustment is read.
    ImageContours(Wren::MemoryImage& image, const logic::QuadTransform& transform);
    ImageContours(Wren::MemoryImage& image, float alpha_adjustment);

    const std::vector<Contour>& contours() const { return contours_; }
    float contour_length(std::size_t contour) const;
    ravel::math::Point2<float> point_on_contour(std::size_t contour, float distance) const;

    std::int32_t cel_width() const { return cel_width_; }
    std::int32_t cel_height() const { return cel_height_; }

private:
    std::vector<Contour> contours_;
    std::int32_t cel_width_ = 0;
    std::int32_t cel_height_ = 0;
};

} // namespace ravel::gloam::gui
