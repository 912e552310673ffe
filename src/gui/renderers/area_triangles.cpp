/*
 * Draws textured triangles into a picture in software by exact area sampling.
 * draw_textured_triangle first clips the triangle in texture space with clip_triangles.
 * rasterize_triangle then takes each pixel of a clipped piece's bounding box and measures the
 * piece's area inside it with Convex, which tests whole squares quickly and otherwise clips in
 * covered_area_of. It maps that pixel square through the affine texture map to a texel quad,
 * averages the texels under the quad with average_color_of and blends the result in. The exported
 * area helpers expose the same double-precision geometry for float points.
 */
#include "gui/renderers/area_triangles.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/memory_image.h"

namespace ravel::gloam::gui {

namespace {

// Geometry runs in doubles: coverages of neighbouring triangles must add up to whole pixels.
struct Pt {
    double x;
    double y;
};

// Room for a convex polygon of up to 28 corners clipped by the four sides of a square.
constexpr int kMaxPoints = 32;

// Half the absolute shoelace sum, so either winding gives a positive area; fewer than three points
// give 0.
double shoelace_area(const Pt* p, int n)
{
    if (n < 3)
        return 0.0;
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5;
}

bool same_point(const Pt& a, const Pt& b)
{
    // Points within a tiny squared distance count as one, so clipping leaves no zero-length edges.
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 9.999999e-9;
}

// One axis-aligned Sutherland-Hodgman step from `in` into `out`: keeps the side where
// sign x (coordinate - c) >= 0, dropping points (nearly) equal to their neighbour. Returns the
// count written.
int clip_side(const Pt* in, int n, Pt* out, bool vertical, double c, double sign)
{
    int m = 0;
    const auto push = [&](const Pt& q) {
        // Once out holds kMaxPoints points, further points are dropped rather than written past
        // the buffer.
        if ((m == 0 || !same_point(out[m - 1], q)) && m < kMaxPoints)
            out[m++] = q;
    };
    const auto coord = [vertical](const Pt& q) { return vertical ? q.x : q.y; };
    for (int i = 0; i < n; ++i) {
        const Pt& a = in[i];
        const Pt& b = in[(i + 1) % n];
        // With sign = -1 the kept side becomes coordinate <= c, which lets the right and bottom
        // sides reuse this step; e.g. c = 4, sign = -1, coordinate 3.5 gives da = 0.5, kept.
        const double da = sign * (coord(a) - c);
        const double db = sign * (coord(b) - c);
        if (da >= 0)
            push(a);
        // An edge crossing the line adds its crossing point; forcing the clipped coordinate to c
        // removes rounding, so two neighbouring pixels cut a shared edge at the same place.
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            Pt q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            (vertical ? q.x : q.y) = c; // exactly on the side
            push(q);
        }
    }
    // The polygon is closed implicitly, so a last point equal to the first would only add a
    // zero-length edge.
    while (m > 1 && same_point(out[m - 1], out[0]))
        --m;
    return m;
}

double covered_area_of(const Pt* points, int n, double x, double y)
{
    Pt a[kMaxPoints], b[kMaxPoints];
    // Input is limited to kMaxPoints - 4 points because each of the four convex clips can add at
    // most one corner. The clips run left, top, right, bottom, alternating between the two
    // buffers. They stop with 0 as soon as fewer than three points remain.
    n = std::min(n, kMaxPoints - 4);
    std::copy(points, points + n, a);
    n = clip_side(a, n, b, true, x, 1.0);
    if (n < 3)
        return 0.0;
    n = clip_side(b, n, a, false, y, 1.0);
    if (n < 3)
        return 0.0;
    n = clip_side(a, n, b, true, x + 1.0, -1.0);
    if (n < 3)
        return 0.0;
    n = clip_side(b, n, a, false, y + 1.0, -1.0);
    return shoelace_area(a, n);
}

// A convex polygon with its edge functions: answers whether a whole unit square lies inside, the
// common case that needs no clipping.
class Convex {
public:
    // Only a pointer to the caller's points is kept, so they must outlive the Convex. The signed
    // shoelace sum gives the winding (orientation_ +1 or -1), its absolute half the area. An empty
    // polygon gets a bounding box at the origin.
    Convex(const Pt* p, int n) : p_(p), n_(n)
    {
        double twice = 0.0;
        for (int i = 0; i < n; ++i)
            twice += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
        orientation_ = twice >= 0 ? 1.0 : -1.0;
        area_ = std::abs(twice) * 0.5;
        min_ = max_ = n > 0 ? p[0] : Pt{0, 0};
        for (int i = 1; i < n; ++i) {
            min_.x = std::min(min_.x, p[i].x);
            min_.y = std::min(min_.y, p[i].y);
            max_.x = std::max(max_.x, p[i].x);
            max_.y = std::max(max_.y, p[i].y);
        }
    }
    double area() const { return area_; }
    const Pt& min() const { return min_; }
    const Pt& max() const { return max_; }

    // 1 when the square [x, x + 1] x [y, y + 1] lies wholly inside, 0 when wholly outside, -1 when
    // the polygon crosses it.
    int classify_square(int x, int y) const
    {
        if (n_ < 3 || area_ <= 0.0)
            return 0;
        const double x0 = x, y0 = y, x1 = x + 1.0, y1 = y + 1.0;
        // Bounding-box rejection; a square that only touches the box along an edge counts as
        // outside.
        if (x1 <= min_.x || y1 <= min_.y || x0 >= max_.x || y0 >= max_.y)
            return 0;
        bool inside = true;
        for (int i = 0; i < n_; ++i) {
            const Pt& a = p_[i];
            const Pt& b = p_[(i + 1) % n_];
            // Multiplying by orientation_ makes inside points give non-negative edge values
            // whichever way the polygon winds. The edge function is linear, so from e00 at (x0,
            // y0) the other corners follow by adding -ey for x + 1 and ex for y + 1.
            const double ex = orientation_ * (b.x - a.x), ey = orientation_ * (b.y - a.y);
            const double e00 = ex * (y0 - a.y) - ey * (x0 - a.x);
            const double e10 = e00 - ey, e01 = e00 + ex, e11 = e00 + ex - ey;
            // All four corners on or beyond one edge put the square outside. A corner strictly
            // beyond any edge rules out wholly inside. A square near a corner of the polygon can
            // still get -1, and clipping then measures 0.
            if (e00 <= 0 && e10 <= 0 && e01 <= 0 && e11 <= 0)
                return 0;
            if (e00 < 0 || e10 < 0 || e01 < 0 || e11 < 0)
                inside = false;
        }
        return inside ? 1 : -1;
    }

    double area_in_square(int x, int y) const
    {
        const int kind = classify_square(x, y);
        // Whole or missed squares give area 1 or 0 directly; only crossed squares pay for
        // clipping.
        return kind >= 0 ? kind : covered_area_of(p_, n_, x, y);
    }

    const Pt* points() const { return p_; }
    int size() const { return n_; }

private:
    const Pt* p_;
    int n_;
    double orientation_ = 1.0;
    double area_ = 0.0;
    Pt min_{0, 0};
    Pt max_{0, 0};
};

// A pixel bound in 0..limit (the values may be anything, infinities included).
int bound_index(double v, int limit)
{
    // The negated test also sends NaN to 0, and values at or above limit give limit, so exclusive
    // loop ends stay inside the picture; e.g. -3.2 gives 0, and 7.9 with limit 5 gives 5.
    if (!(v > 0.0))
        return 0;
    return v >= limit ? limit : static_cast<int>(v);
}

std::array<double, 4> average_color_of(const PixelView& texture, const std::array<Pt, 4>& quad)
{
    // Every texel in the quad's clamped bounding box is weighted by the quad's area over it. Red,
    // green and blue are premultiplied by alpha/255, and all four sums are divided by the total
    // covered area. Parts of the quad off the texture add no weight, so they do not dim the
    // result.
    std::array<double, 4> sum{0, 0, 0, 0};
    const Convex convex(quad.data(), 4);
    const int j0 = bound_index(std::floor(convex.min().x), texture.width);
    const int i0 = bound_index(std::floor(convex.min().y), texture.height);
    const int j1 = bound_index(std::ceil(convex.max().x), texture.width);
    const int i1 = bound_index(std::ceil(convex.max().y), texture.height);
    double weight = 0.0;
    for (int j = j0; j < j1; ++j) {
        // The quad's part in this texel column, clipped once for all the column's partial texels.
        Pt strip[kMaxPoints], scratch[kMaxPoints];
        // -1 marks the column's strip as not yet clipped. It is clipped lazily at the first partly
        // covered texel, so columns of whole texels never clip.
        int strip_size = -1;
        for (int i = i0; i < i1; ++i) {
            // classify_square's 1 and 0 serve directly as the area of a whole or missed texel; -1
            // asks for clipping.
            double a = convex.classify_square(j, i);
            if (a < 0.0) {
                if (strip_size < 0) {
                    strip_size = clip_side(convex.points(), convex.size(), scratch, true, j, 1.0);
                    // The strip is the quad cut to j <= x <= j + 1. A strip under three points is
                    // stored as 0, which gives every partial texel of the column zero area.
                    strip_size = strip_size < 3 ? 0 : clip_side(scratch, strip_size, strip, true, j + 1.0, -1.0);
                }
                a = 0.0;
                if (strip_size >= 3) {
                    Pt row[kMaxPoints];
                    // Each partial texel clips only the strip to its row i <= y <= i + 1, not the
                    // quad against all four sides.
                    const int n = clip_side(strip, strip_size, scratch, false, i, 1.0);
                    if (n >= 3)
                        a = shoelace_area(row, clip_side(scratch, n, row, false, i + 1.0, -1.0));
                }
            }
            if (a <= 0.0)
                continue;
            const std::uint32_t texel = texture.at(j, i);
            const double alpha = static_cast<double>(texel >> 24);
            // E.g. texel 0x80FF0000 under area 0.5 adds 0.5 * 128 / 255 * 255 = 64 to red and 64
            // to sum[3]. Dividing by weight 0.5 gives red 128 and alpha 128.
            const double weighted = a * alpha / 255.0;
            sum[0] += weighted * static_cast<double>((texel >> 16) & 0xffu);
            sum[1] += weighted * static_cast<double>((texel >> 8) & 0xffu);
            sum[2] += weighted * static_cast<double>(texel & 0xffu);
            sum[3] += a * alpha;
            weight += a;
        }
    }
    // When nothing was covered, the result is transparent black instead of a division by zero.
    if (weight <= 0.0)
        return {0, 0, 0, 0};
    for (double& s : sum)
        s /= weight;
    return sum;
}

// Rounds to the nearest integer in 0..255. The tiny upward bias makes two coverages that add up to
// one pixel (each rounded on its own) give 255 despite the error of floating point.
std::uint32_t to_channel(double value)
{
    // E.g. 127.5 becomes floor(128.01) = 128; results outside 0..255 clamp to the nearer end.
    const double r = std::floor(value + 0.5 + 0.01);
    return static_cast<std::uint32_t>(std::clamp(r, 0.0, 255.0));
}

TexVertex lerp(const TexVertex& p, const TexVertex& q, float t)
{
    return TexVertex{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.u + t * (q.u - p.u), p.v + t * (q.v - p.v)};
}

bool near_in_position(const TexVertex& a, const TexVertex& b)
{
    // Compares destination positions only, not texture coordinates.
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= 0.010000001f;
}

} // namespace

PixelView pixel_view(Wren::MemoryImage& image)
{
    PixelView view;
    view.bits = image.GetBits();
    // A picture without bits keeps width and height 0, so nothing is drawn into or sampled from
    // it.
    if (view.bits != nullptr) {
        view.width = image.GetWidth();
        view.height = image.GetHeight();
    }
    return view;
}

std::vector<TexTriangle> clip_triangle(const TexTriangle& triangle, const ClipLine& line)
{
    const auto side = [&line](const TexVertex& p) {
        // The side is measured in texture coordinates (u, v), while crossings interpolate all four
        // fields, so the cut also lands in the right place on screen.
        return line.normal.x * (p.u - line.point.x) + line.normal.y * (p.v - line.point.y);
    };
    std::vector<TexVertex> out;
    out.reserve(4);
    const auto append = [&out](const TexVertex& p) {
        if (out.empty() || !near_in_position(out.back(), p))
            out.push_back(p);
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const TexVertex& p = triangle[i];
        const TexVertex& q = triangle[(i + 1) % 3];
        const float dp = side(p), dq = side(q);
        if (dp >= 0)
            append(p);
        // A crossing edge contributes the point at t = dp / (dp - dq); e.g. dp = 0.2, dq = -0.6
        // gives t = 0.25.
        if ((dp >= 0) != (dq >= 0))
            append(lerp(p, q, dp / (dp - dq)));
    }
    while (out.size() > 1 && near_in_position(out.back(), out.front()))
        out.pop_back();
    std::vector<TexTriangle> fan;
    // The convex result is fanned from its first corner: three corners give one triangle, four
    // give two, fewer give none.
    for (std::size_t j = 2; j < out.size(); ++j)
        fan.push_back(TexTriangle{out[0], out[j - 1], out[j]});
    return fan;
}

std::vector<TexTriangle> clip_triangles(const std::vector<TexTriangle>& triangles, const ClipLine& line)
{
    std::vector<TexTriangle> out;
    for (const TexTriangle& t : triangles) {
        const auto part = clip_triangle(t, line);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

void rasterize_triangle(const PixelView& dest, const PixelView& texture, const TexVertex& a, const TexVertex& b,
                        const TexVertex& c)
{
    if (dest.bits == nullptr || texture.bits == nullptr || texture.width <= 0 || texture.height <= 0)
        return;
    const double det = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                       (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
    for (const TexVertex* v : {&a, &b, &c})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->u) || !std::isfinite(v->v))
            return;
    // A zero or non-finite determinant marks a degenerate triangle whose texture map cannot be
    // inverted.
    if (det == 0.0 || !std::isfinite(det))
        return;
    const Pt corners[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    const Convex triangle(corners, 3);
    const int x0 = bound_index(std::floor(triangle.min().x), dest.width);
    const int y0 = bound_index(std::floor(triangle.min().y), dest.height);
    const int x1 = bound_index(std::ceil(triangle.max().x), dest.width);
    const int y1 = bound_index(std::ceil(triangle.max().y), dest.height);

    // Texture coordinates (in texels) of a destination point: the affine map of the vertices.
    const auto texel_of = [&](double x, double y) {
        // l1 and l2 are the barycentric weights of b and c at (x, y), found by Cramer's rule with
        // det. The interpolated texture coordinates are then scaled to texels.
        const double l1 = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
        const double l2 = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
        const double u = a.u + l1 * (b.u - a.u) + l2 * (c.u - a.u);
        const double v = a.v + l1 * (b.v - a.v) + l2 * (c.v - a.v);
        return Pt{u * texture.width, v * texture.height};
    };
    // The map is affine, so three samples suffice. Pixel (x, y) maps to origin + x * dx + y * dy,
    // and its square maps to the parallelogram spanned by dx and dy from there.
    const Pt origin = texel_of(0.0, 0.0);
    const Pt along_x = texel_of(1.0, 0.0), along_y = texel_of(0.0, 1.0);
    const Pt dx{along_x.x - origin.x, along_x.y - origin.y};
    const Pt dy{along_y.x - origin.x, along_y.y - origin.y};

    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const double coverage = triangle.area_in_square(x, y);
            if (coverage <= 0.0)
                continue;
            const Pt t0{origin.x + x * dx.x + y * dy.x, origin.y + x * dx.y + y * dy.y};
            const std::array<Pt, 4> quad{t0, Pt{t0.x + dx.x, t0.y + dx.y}, Pt{t0.x + dx.x + dy.x, t0.y + dx.y + dy.y},
                                         Pt{t0.x + dy.x, t0.y + dy.y}};
            const std::array<double, 4> color = average_color_of(texture, quad);
            std::uint32_t& pixel = dest.bits[static_cast<std::size_t>(y) * dest.width + x];
            const double alpha = static_cast<double>(pixel >> 24);
            // Blending runs in premultiplied form. E.g. an empty pixel half covered by opaque red
            // gets alpha to_channel(127.5) = 128 and red 255. The other half then gives alpha
            // min(255, 128 + 127.5) = 255 and red 255.
            const double new_alpha = std::min(255.0, alpha + coverage * color[3]);
            std::uint32_t out = to_channel(new_alpha) << 24;
            // A fully transparent result keeps colour 0, avoiding division by zero.
            if (new_alpha > 0.0)
                for (int k = 0; k < 3; ++k) {
                    const int shift = 16 - 8 * k;
                    const double premultiplied =
                        static_cast<double>((pixel >> shift) & 0xffu) * alpha / 255.0 + coverage * color[k];
                    // Premultiplied colour is capped at the new alpha before dividing back to
                    // straight alpha, so no channel exceeds 255.
                    out |= to_channel(std::min(premultiplied, new_alpha) * 255.0 / new_alpha) << shift;
                }
            pixel = out;
        }
}

void draw_textured_triangle(Wren::MemoryImage& dest, Wren::MemoryImage& texture, const TexVertex& a, const TexVertex& b,
                            const TexVertex& c)
{
    // Each normal points into the unit texture square, so after four passes only the part with
    // texture under it is left.
    static const ClipLine unit_square[] = {
        {PointF(0, 0), {0, 1}}, {PointF(0, 0), {1, 0}}, {PointF(1, 1), {0, -1}}, {PointF(1, 1), {-1, 0}}};
    std::vector<TexTriangle> triangles{TexTriangle{a, b, c}};
    for (const ClipLine& line : unit_square)
        triangles = clip_triangles(triangles, line);
    const PixelView to = pixel_view(dest);
    const PixelView from = pixel_view(texture);
    for (const TexTriangle& t : triangles)
        rasterize_triangle(to, from, t[0], t[1], t[2]);
    // What is made from the pixels (the kept additive contributions, the textures) must be made anew.
    if (!triangles.empty())
        dest.MarkBitsChanged();
}

std::array<float, 4> average_color(const PixelView& texture, const std::array<PointF, 4>& quad)
{
    std::array<Pt, 4> q;
    for (std::size_t i = 0; i < 4; ++i)
        q[i] = Pt{quad[i].x, quad[i].y};
    const auto c = average_color_of(texture, q);
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])};
}

float covered_area(const Polygon& polygon, int x, int y)
{
    std::array<Pt, kMaxPoints> p;
    // Points past kMaxPoints are ignored; covered_area_of trims further to leave room for
    // clipping.
    const int n = static_cast<int>(std::min<std::size_t>(polygon.size(), kMaxPoints));
    for (int i = 0; i < n; ++i)
        p[static_cast<std::size_t>(i)] =
            Pt{polygon[static_cast<std::size_t>(i)].x, polygon[static_cast<std::size_t>(i)].y};
    return static_cast<float>(covered_area_of(p.data(), n, x, y));
}

float polygon_area(const Polygon& polygon)
{
    double area = 0.0;
    // Fans from the first point and sums triangle areas, which is the area of a convex polygon;
    // fewer than three points give 0.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
        area += triangle_area(polygon[0], polygon[i], polygon[i + 1]);
    return static_cast<float>(area);
}

float triangle_area(const PointF& a, const PointF& b, const PointF& c)
{
    // Cross product taken in double, then halved and made positive; e.g. (0,0), (2,0), (0,3) gives
    // 3.
    const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                         (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
    return static_cast<float>(std::abs(cross) * 0.5);
}

} // namespace ravel::gloam::gui
