// The picture transform of a drawn object: colour adjustments, mirroring, rotation,
// scale and a free four-corner quad onto which the rotated picture is mapped with
// perspective.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "base/math.h"

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

using Vector2f = ravel::math::Vector2<float>;

// A line given by a point and a direction.
struct Line {
    Vector2f origin;
    Vector2f direction;
};

// Intersection of two lines (ravel::math::intersect_lines); false when they are (nearly) parallel.
bool intersect(const Line& a, const Line& b, Vector2f& out);

// Fixed tables of the quad (corners 0..3: top-left, top-right, bottom-right, bottom-left).
// Edge i runs from its origin corner towards its end corner.
std::pair<int, int> edge_corners(int edge); // (origin, end)
// The two edges of a midline pair: pair 0 = edges 0 and 2, pair 1 = edges 1 and 3.
std::pair<int, int> edge_pair(int pair);
// The corners of diagonal i: 0 = corners 1 and 3, 1 = corners 0 and 2.
std::pair<int, int> diagonal_corners(int index);
// The edge that joins two adjacent corners: the smaller number, 3 for corners 0 and 3.
int edge_between_corners(int a, int b);
// (n AND 1, (NOT n) AND 1, n >> 1).
std::array<int, 3> corner_pair_from_index(int n);

// A subdivision cell: four corners, each with its quad point and its picture point.
struct Quad {
    std::array<Vector2f, 4> points;
    std::array<Vector2f, 4> picture;

    // Corner (i + 1) mod 4 minus corner i.
    Vector2f edge(int i) const;
    // Index of the edge with the greatest squared length (the first one on ties).
    int longest_edge() const;
    // Where the diagonals 0-2 and 1-3 cross; corner 0 when they are parallel.
    Vector2f diagonals_intersection() const;
};

class QuadTransform {
public:
    float brightness = 0.0f;
    float contrast = 0.0f;
    float saturation = 0.0f;
    float colors_shift = 0.0f;
    float alpha = 0.0f;
    bool colouring = false;
    std::array<std::int32_t, 3> colouring_color{0, 0, 0};
    bool reflection_hor = false;
    bool reflection_ver = false;
    float angle = 0.0f;
    float scale = 1.0f;
    std::array<Vector2f, 4> corners;
    Vector2f size{128.0f, 128.0f};
    Vector2f anchor{0.5f, 0.5f};

    QuadTransform();

    // Every member back to its default, corners from the default size and anchor.
    void reset();

    // Quad queries.
    const Vector2f& corner(int i) const { return corners[static_cast<std::size_t>(i & 3)]; }
    Line edge(int i) const; // origin corner and direction from the edge table
    Line edge_line(int pair, const Vector2f& p) const;

    // A picture point in fractions of the (unrotated) picture of w x h, as fractions
    // of the rotated picture's bounding box.
    Vector2f normalized_point(const Vector2f& p, float w, float h) const;
    // The quad point (relative to the object's position) of picture point p of a w x h picture.
    Vector2f map_point(const Vector2f& p, float w, float h) const;
    // The quad point of a bounding-box point (u, v), mapped with perspective.
    Vector2f subdivide(float u, float v) const;

    // Editing. set_size always takes the new size and anchor; set_angle and set_scale
    // give false and change nothing when the quad cannot follow.
    void set_size(const Vector2f& new_size, const Vector2f& new_anchor);
    bool set_angle(float a);
    bool set_scale(float s);
    void skew_corner(int edge, float d) { move_edge(edge, d, -d); }
    void shift_corner(int edge, float d) { move_edge(edge, d, d); }
    void move_edge(int edge, float d0, float d1);

    bool rescale(float fx, float fy, const Vector2f& p);
    bool grow();

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

    friend bool operator==(const QuadTransform& a, const QuadTransform& b);
    friend bool operator!=(const QuadTransform& a, const QuadTransform& b) { return !(a == b); }

private:
    void reset_corners();
};

} // namespace ravel::gloam::logic
