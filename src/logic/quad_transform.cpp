/*
 * Maps a picture into a free four-corner quad with perspective, and keeps that quad consistent
 * while the picture's size, rotation and scale change. normalized_point takes a picture point to
 * fractions of the rotated picture's bounding box. subdivide then finds where such a fraction
 * lands by repeatedly halving the quad along its perspective midlines, alongside the matching
 * halves of the unit square. Resizing, rotating and rescaling all go through rescale, which calls
 * grow until the quad covers the new box and then cuts the new quad out of it with subdivide; the
 * callers restore saved corners when rescale fails.
 */
#include "logic/quad_transform.h"

#include <cmath>

#include "base/intersect_lines.h"

namespace ravel::gloam::logic {

namespace {

constexpr float kParallelLimit = 0.000001f;
// The single-precision square of the single-precision 0.1.
constexpr float kCellStop = 0.0100000007f;
constexpr int kMaxSubdivisions = 1000;

// Edge 0 runs from corner 0 to 1, edge 1 from 2 to 1, edge 2 from 3 to 2, and edge 3 from 3 to 0.
// The two edges of each opposite pair therefore point the same way, so their lines meet at the
// pair's vanishing point.
constexpr int kEdgeOrigin[4] = {0, 2, 3, 3};
constexpr int kEdgeEnd[4] = {1, 1, 2, 0};

int sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

Line through(const Vector2f& a, const Vector2f& b) { return Line{a, b - a}; }

// Side of X relative to the line with direction d through O.
int side(const Vector2f& d, const Vector2f& o, const Vector2f& x)
{
    const Vector2f r = x - o;
    return sign(d.y * r.x - d.x * r.y);
}

// The vanishing-point line of an edge pair of any four corners through p.
Line edge_line_of(const std::array<Vector2f, 4>& c, int pair, const Vector2f& p)
{
    const auto [e1, e2] = edge_pair(pair);
    const Line l1{c[kEdgeOrigin[e1]], c[kEdgeEnd[e1]] - c[kEdgeOrigin[e1]]};
    const Line l2{c[kEdgeOrigin[e2]], c[kEdgeEnd[e2]] - c[kEdgeOrigin[e2]]};
    Vector2f v;
    // The midline runs from the vanishing point v through p; when the edges are parallel, it is
    // parallel to the first edge of the pair. Pair 0 gives the line lying between top and bottom,
    // and pair 1 the line between left and right.
    if (intersect(l1, l2, v))
        return Line{p, p - v};
    return Line{p, l1.direction};
}

} // namespace

bool intersect(const Line& a, const Line& b, Vector2f& out)
{
    ravel::math::Point2f p;
    if (!ravel::math::intersect_lines(ravel::math::Point2f(a.origin), a.direction, ravel::math::Point2f(b.origin),
                                      b.direction, p))
        return false;
    out = p.to_vector();
    return true;
}

std::pair<int, int> edge_corners(int edge)
{
    const int e = edge & 3;
    return {kEdgeOrigin[e], kEdgeEnd[e]};
}

std::pair<int, int> edge_pair(int pair) { return (pair & 1) == 0 ? std::pair{0, 2} : std::pair{1, 3}; }

std::pair<int, int> diagonal_corners(int index) { return (index & 1) == 0 ? std::pair{1, 3} : std::pair{0, 2}; }

int edge_between_corners(int a, int b)
{
    if ((a == 0 && b == 3) || (a == 3 && b == 0))
        return 3;
    return a < b ? a : b;
}

std::array<int, 3> corner_pair_from_index(int n) { return {n & 1, (~n) & 1, n >> 1}; }

// ---------------------------------------------------------------------------------------------
// Quad (subdivision cell)

Vector2f Quad::edge(int i) const
{
    return points[static_cast<std::size_t>((i + 1) & 3)] - points[static_cast<std::size_t>(i & 3)];
}

int Quad::longest_edge() const
{
    int best = 0;
    // Starting below zero makes edge 0 the answer even when every edge has length 0.
    float best_len = -1.0f;
    for (int i = 0; i < 4; ++i) {
        const float len = edge(i).length_sq();
        if (len > best_len) {
            best_len = len;
            best = i;
        }
    }
    return best;
}

Vector2f Quad::diagonals_intersection() const
{
    Vector2f m;
    if (intersect(through(points[0], points[2]), through(points[1], points[3]), m))
        return m;
    return points[0];
}

// ---------------------------------------------------------------------------------------------
// QuadTransform

QuadTransform::QuadTransform() { reset_corners(); }

void QuadTransform::reset() { *this = QuadTransform(); }

void QuadTransform::reset_corners()
{
    // Places the unrotated w x h rectangle so that the anchor fraction sits at the origin. With
    // 128 x 128 and anchor (0.5, 0.5), the corners are (-64, -64), (64, -64), (64, 64) and (-64,
    // 64).
    const float w = size.x, h = size.y, ax = anchor.x, ay = anchor.y;
    corners[0] = Vector2f(-ax * w, -ay * h);
    corners[1] = Vector2f((1.0f - ax) * w, -ay * h);
    corners[2] = Vector2f((1.0f - ax) * w, (1.0f - ay) * h);
    corners[3] = Vector2f(-ax * w, (1.0f - ay) * h);
}

Line QuadTransform::edge(int i) const
{
    const auto [o, e] = edge_corners(i);
    return Line{corners[static_cast<std::size_t>(o)],
                corners[static_cast<std::size_t>(e)] - corners[static_cast<std::size_t>(o)]};
}

Line QuadTransform::edge_line(int pair, const Vector2f& p) const { return edge_line_of(corners, pair, p); }

Vector2f QuadTransform::normalized_point(const Vector2f& p, float w, float h) const
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = (p.x - 0.5f) * w;
    const float dy = (p.y - 0.5f) * h;
    // The rotated offsets are divided by the rotated box's width |w cos| + |h sin| and height |h
    // cos| + |w sin|. At angle 0 this gives p back; at 90 degrees it gives (p.y, 1 - p.x).
    const float u = (dx * c + dy * s) / (std::fabs(w * c) + std::fabs(h * s)) + 0.5f;
    const float v = (dy * c - dx * s) / (std::fabs(h * c) + std::fabs(w * s)) + 0.5f;
    return Vector2f(u, v);
}

Vector2f QuadTransform::map_point(const Vector2f& p, float w, float h) const
{
    const Vector2f n = normalized_point(p, w, h);
    return subdivide(n.x, n.y);
}

Vector2f QuadTransform::subdivide(float u, float v) const
{
    Quad cell;
    cell.points = corners;
    // Each step keeps the quarter that contains (u, v) in both the quad and the picture, so
    // picture halves stay matched to perspective halves.
    cell.picture = {Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 1.0f)};

    for (int step = 0; step < kMaxSubdivisions; ++step) {
        // Stops once every edge of the cell is 0.1 or shorter; kMaxSubdivisions bounds the loop
        // when that never happens.
        if (cell.edge(cell.longest_edge()).length_sq() <= kCellStop)
            break;

        // The diagonals' crossing is the perspective image of the picture centre mid. The midlines
        // through it meet the edge lines at the images of the edge midpoints.
        const Vector2f m = cell.diagonals_intersection();
        const Vector2f mid = (cell.picture[0] + cell.picture[2]) * 0.5f;
        const Line lh = edge_line_of(cell.points, 0, m);
        const Line lv = edge_line_of(cell.points, 1, m);

        // A degenerate cell has no defined midpoints: stop at it.
        Vector2f top, right, bottom, left;
        if (!intersect(lv, through(cell.points[0], cell.points[1]), top) ||
            !intersect(lh, through(cell.points[1], cell.points[2]), right) ||
            !intersect(lv, through(cell.points[2], cell.points[3]), bottom) ||
            !intersect(lh, through(cell.points[3], cell.points[0]), left))
            break;

        const auto& pic = cell.picture;
        const Vector2f top_uv = (pic[0] + pic[1]) * 0.5f;
        const Vector2f right_uv = (pic[1] + pic[2]) * 0.5f;
        const Vector2f bottom_uv = (pic[2] + pic[3]) * 0.5f;
        const Vector2f left_uv = (pic[3] + pic[0]) * 0.5f;

        Quad next;
        // Example: u = 0.25 and v = 0.75 against mid (0.5, 0.5) take the second branch, the
        // lower-left quarter with picture corners (0, 0.5), (0.5, 0.5), (0.5, 1) and (0, 1).
        if (u < mid.x && v < mid.y) {
            next.points = {cell.points[0], top, m, left};
            next.picture = {pic[0], top_uv, mid, left_uv};
        } else if (u < mid.x) {
            next.points = {left, m, bottom, cell.points[3]};
            next.picture = {left_uv, mid, bottom_uv, pic[3]};
        } else if (v < mid.y) {
            next.points = {top, cell.points[1], right, m};
            next.picture = {top_uv, pic[1], right_uv, mid};
        } else {
            next.points = {m, right, cell.points[2], bottom};
            next.picture = {mid, right_uv, pic[2], bottom_uv};
        }
        cell = next;
    }
    // The result is the centre of the last cell, not an interpolation inside it.
    return cell.diagonals_intersection();
}

bool QuadTransform::grow()
{
    const auto& c = corners;
    const Line top{c[0], c[1] - c[0]};
    const Line right{c[1], c[2] - c[1]};
    const Line bottom{c[2], c[3] - c[2]};
    const Line left{c[3], c[0] - c[3]};

    Vector2f m;
    if (!intersect(through(c[0], c[2]), through(c[1], c[3]), m))
        return false;
    const Line lh = edge_line(0, m);
    const Line lv = edge_line(1, m);

    Vector2f tm, rm, bm, lm;
    if (!intersect(lv, top, tm) || !intersect(lh, right, rm) || !intersect(lv, bottom, bm) || !intersect(lh, left, lm))
        return false;

    // Take the rectangle (0, 0), (2, 0), (2, 1), (0, 1). The line from corner 2 through the top
    // midpoint (1, 0) meets the left line at p[1] = (0, -1); likewise p[3] = (4, 0) and p[7] =
    // (-2, 0). The new corners become (-2, -1), (4, -1), (4, 2) and (-2, 2): one copy of the quad
    // is added on each side, making it three times as wide and as high.
    Vector2f p[9];
    if (!intersect(left, through(c[2], tm), p[1]) || !intersect(right, through(c[3], tm), p[2]) ||
        !intersect(top, through(c[3], rm), p[3]) || !intersect(bottom, through(c[0], rm), p[4]) ||
        !intersect(left, through(c[1], bm), p[5]) || !intersect(right, through(c[0], bm), p[6]) ||
        !intersect(top, through(c[2], lm), p[7]) || !intersect(bottom, through(c[1], lm), p[8]))
        return false;

    struct SideTest {
        int point;
        int old_corner;
        const Line* line;
        int reference;
    };
    const SideTest tests[8] = {
        {1, 0, &bottom, 3}, {2, 1, &bottom, 2}, {3, 1, &left, 0},  {4, 2, &left, 3},
        {5, 2, &top, 1},    {6, 3, &top, 0},    {7, 3, &right, 2}, {8, 0, &right, 1},
    };
    // Each extension point must lie on the same side of the far edge's line as the old corner next
    // to it; otherwise the extension has crossed a vanishing line. On false, corners are
    // untouched, because they are only assigned at the end.
    for (const SideTest& t : tests) {
        const Vector2f& d = t.line->direction;
        const Vector2f& o = c[static_cast<std::size_t>(t.reference)];
        if (side(d, o, p[t.point]) != side(d, o, c[static_cast<std::size_t>(t.old_corner)]))
            return false;
    }

    std::array<Vector2f, 4> n = corners;
    intersect(through(p[7], p[8]), through(p[1], p[2]), n[0]);
    intersect(through(p[1], p[2]), through(p[3], p[4]), n[1]);
    intersect(through(p[3], p[4]), through(p[5], p[6]), n[2]);
    intersect(through(p[5], p[6]), through(p[7], p[8]), n[3]);
    corners = n;
    return true;
}

bool QuadTransform::rescale(float fx, float fy, const Vector2f& p)
{
    // A zero or unbounded factor (a picture of size 0, say) cannot be reached by growing.
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    // e holds the anchor's distances to the quad's left, right, top and bottom in units of the
    // current box. t holds the distances the new box needs, with fx and fy being the new size over
    // the old and p the anchor's place in the new box.
    const Vector2f c = normalized_point(anchor, size.x, size.y);
    float e[4] = {c.x, 1.0f - c.x, c.y, 1.0f - c.y};
    const float t[4] = {fx * p.x, fx * (1.0f - p.x), fy * p.y, fy * (1.0f - p.y)};

    float step = 1.0f;
    // Each grow triples the quad, adding 1, then 3, then 9 to every distance. Example: factor 2
    // with the anchor and p at the centre needs t = 1, and one grow takes e from 0.5 to 1.5. grow
    // may have changed corners before a false, so callers restore their copy.
    while (e[0] < t[0] || e[1] < t[1] || e[2] < t[2] || e[3] < t[3]) {
        if (!grow())
            return false;
        for (float& x : e)
            x += step;
        step *= 3.0f;
    }

    // The new box's edges as fractions of the grown quad. In the example, x0 = (1.5 - 1) / 3 = 1/6
    // and x1 = 5/6, a span of 2 old units out of 3. Any resulting edge shorter than 1 rejects the
    // result.
    const float x0 = (e[0] - t[0]) / (e[0] + e[1]);
    const float x1 = 1.0f - (e[1] - t[1]) / (e[0] + e[1]);
    const float y0 = (e[2] - t[2]) / (e[2] + e[3]);
    const float y1 = 1.0f - (e[3] - t[3]) / (e[2] + e[3]);

    const std::array<Vector2f, 4> q = {subdivide(x0, y0), subdivide(x1, y0), subdivide(x1, y1), subdivide(x0, y1)};
    for (int i = 0; i < 4; ++i) {
        if ((q[static_cast<std::size_t>((i + 1) & 3)] - q[static_cast<std::size_t>(i)]).length_sq() < 1.0f)
            return false;
    }
    corners = q;
    return true;
}

void QuadTransform::set_size(const Vector2f& new_size, const Vector2f& new_anchor)
{
    if (new_size == size && new_anchor == anchor)
        return;
    const std::array<Vector2f, 4> saved = corners;
    Vector2f p = normalized_point(new_anchor, new_size.x, new_size.y);
    // On failure the quad keeps its size and is only re-placed around the new anchor; if even that
    // fails, the saved corners stay. Size and anchor are taken in every case.
    if (!rescale(new_size.x / size.x, new_size.y / size.y, p)) {
        corners = saved;
        p = normalized_point(new_anchor, size.x, size.y);
        if (!rescale(1.0f, 1.0f, p))
            corners = saved;
    }
    size = new_size;
    anchor = new_anchor;
}

bool QuadTransform::set_angle(float a)
{
    if (a == angle)
        return true;
    const float a0 = angle;
    const float w = size.x, h = size.y;
    const Vector2f p = normalized_point(anchor, w, h);
    const float ca = std::cos(a), sa = std::sin(a);
    const float c0 = std::cos(a0), s0 = std::sin(a0);
    // Each factor is the rotated box's new extent over its old one; a square turned from 0 to 45
    // degrees gives about 1.414 for both.
    const float fx = (std::fabs(w * ca) + std::fabs(h * sa)) / (std::fabs(w * c0) + std::fabs(h * s0));
    const float fy = (std::fabs(h * ca) + std::fabs(w * sa)) / (std::fabs(h * c0) + std::fabs(w * s0));
    const std::array<Vector2f, 4> saved = corners;
    if (!rescale(fx, fy, p)) {
        corners = saved;
        return false;
    }
    angle = a;
    return true;
}

bool QuadTransform::set_scale(float s)
{
    if (s == scale)
        return true;
    const Vector2f p = normalized_point(anchor, size.x, size.y);
    const std::array<Vector2f, 4> saved = corners;
    // Going to 0 collapses every edge below length 1, so rescale refuses it.
    if (!rescale(s / scale, s / scale, p)) {
        corners = saved;
        return false;
    }
    scale = s;
    return true;
}

void QuadTransform::move_edge(int edge_index, float d0, float d1)
{
    const int i = edge_index & 3;
    const auto [origin, end] = edge_corners(i);
    // a is the edge's end corner and moves by d0; b is its origin and moves by d1. Both move along
    // the unit direction from b to a, so shift_corner slides the edge along itself and skew_corner
    // changes its length by 2d.
    Vector2f& a = corners[static_cast<std::size_t>(end)];
    Vector2f& b = corners[static_cast<std::size_t>(origin)];
    const float len = (a - b).length();
    if (!(len > 0.0f))
        return; // a collapsed edge has no direction to move along
    const Vector2f unit = (a - b) / len;

    // Minimum length: the edge never becomes shorter than 1.
    if (std::fabs(d0 - d1) > kParallelLimit && (d0 - d1) + len < 1.0f) {
        const float k = (1.0f - len) / (d0 - d1);
        d0 *= k;
        d1 *= k;
    }

    // Vanishing point: neither corner may reach or pass the point where this edge's
    // line meets the opposite edge's line.
    Vector2f x;
    if (intersect(edge(i), edge((i + 2) & 3), x)) {
        const float s_a = unit.dot(x - a);
        const float s_b = unit.dot(x - b);
        const bool a_near = std::fabs(s_b) > std::fabs(s_a);
        float& dn = a_near ? d0 : d1;
        float& df = a_near ? d1 : d0;
        const float sn = a_near ? s_a : s_b;
        float sf = a_near ? s_b : s_a;

        // s_a and s_b are the signed distances from each corner to x, and the smaller one marks
        // the near corner. A near corner moving toward x by more than its distance minus 1 stops 1
        // short of x. The far corner's limit then becomes 2 short of x; if it is already within 1
        // of x, it is moved to 2 from x on the same side.
        if (sign(dn) == sign(sn) && std::fabs(sn) - 1.0f < std::fabs(dn)) {
            dn = static_cast<float>(sign(sn)) * (std::fabs(sn) - 1.0f);
            if (std::fabs(sf) < 1.0f)
                df = static_cast<float>(sign(sf)) * (std::fabs(sf) - 2.0f);
            else
                sf = static_cast<float>(sign(sf)) * (std::fabs(sf) - 1.0f);
        }
        if (sign(df) == sign(sf) && std::fabs(sf) - 1.0f < std::fabs(df))
            df = static_cast<float>(sign(sf)) * (std::fabs(sf) - 1.0f);
    }

    a += unit * d0;
    b += unit * d1;
}

bool operator==(const QuadTransform& a, const QuadTransform& b)
{
    return a.brightness == b.brightness && a.contrast == b.contrast && a.saturation == b.saturation &&
           a.colors_shift == b.colors_shift && a.alpha == b.alpha && a.colouring == b.colouring &&
           a.colouring_color == b.colouring_color && a.reflection_hor == b.reflection_hor &&
           a.reflection_ver == b.reflection_ver && a.angle == b.angle && a.scale == b.scale && a.corners == b.corners &&
           a.size == b.size && a.anchor == b.anchor;
}

} // namespace ravel::gloam::logic
