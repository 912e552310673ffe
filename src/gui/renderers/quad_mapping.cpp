/*
 * Renders a picture into a new image shaped by a quad transform: the picture is turned by the
 * quad's angle inside its bounding box, and that box is mapped onto the quad's four corners.
 * quad_bounds gives the corners' extent, which sets the output size. QuadMap sends unit-square
 * points onto the quad: affinely for a parallelogram, projectively when that map stays valid, and
 * bilinearly otherwise. BoxToPicture turns the same unit-square points into texture coordinates.
 * map_onto_quad samples both on a grid and fills two textured triangles per cell.
 */
#include "gui/renderers/quad_mapping.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "framework/graphics/memory_image.h"
#include "gui/renderers/area_triangles.h"
#include "logic/quad_transform.h"

namespace ravel::gloam::gui {

namespace {

// Non-parallelogram quads are cut into cells of about 20 px a side, at most 512 cells; spans of
// 8192 px or more are refused.
constexpr float kPieceSide = 20.0f;
constexpr int kMaxPieces = 512;
constexpr float kMaxSide = 8192.0f;

float length(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The map of the unit square (u along corner 0 to 1, v along corner 0 to 3) onto the quad.
class QuadMap {
public:
    explicit QuadMap(const std::array<Vector2f, 4>& c) : c_(c)
    {
        // sx and sy vanish exactly when c0 + c2 = c1 + c3, that is, when the diagonals bisect each
        // other, which makes the quad a parallelogram.
        const double sx = static_cast<double>(c[0].x) - c[1].x + c[2].x - c[3].x;
        const double sy = static_cast<double>(c[0].y) - c[1].y + c[2].y - c[3].y;
        affine_ = std::abs(sx) < 1e-4 && std::abs(sy) < 1e-4;
        if (affine_)
            return;
        const double dx1 = static_cast<double>(c[1].x) - c[2].x, dx2 = static_cast<double>(c[3].x) - c[2].x;
        const double dy1 = static_cast<double>(c[1].y) - c[2].y, dy2 = static_cast<double>(c[3].y) - c[2].y;
        // den is zero when the two edges from corner 2 are parallel; the projective terms cannot
        // be solved then, so the bilinear map is used.
        const double den = dx1 * dy2 - dx2 * dy1;
        if (std::abs(den) < 1e-9) {
            bilinear_ = true;
            return;
        }
        // With these perspective terms the weight is g_ + 1 at corner 1 and h_ + 1 at corner 3, so
        // at() returns exactly c1 and c3 there.
        g_ = (sx * dy2 - dx2 * sy) / den;
        h_ = (dx1 * sy - sx * dy1) / den;
        // A quad that folds over (not convex) has no projective map: the weight would change sign.
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            if (g_ * u + h_ * v + 1.0 <= 1e-6)
                bilinear_ = true;
    }

    bool affine() const { return affine_; }

    Vector2f at(double u, double v) const
    {
        if (affine_ || bilinear_) {
            // Bilinear; for a parallelogram this is the affine map.
            const auto mix = [&](auto get) {
                // Interpolates along u on the 0-1 edge and on the 3-2 edge, then along v between
                // those two points.
                const double top = get(c_[0]) + u * (get(c_[1]) - get(c_[0]));
                const double bottom = get(c_[3]) + u * (get(c_[2]) - get(c_[3]));
                return top + v * (bottom - top);
            };
            return Vector2f(static_cast<float>(mix([](const Vector2f& p) { return static_cast<double>(p.x); })),
                            static_cast<float>(mix([](const Vector2f& p) { return static_cast<double>(p.y); })));
        }
        // At (0,0) the weight is 1 and x is c0.x; at (1,0) the numerator is c1.x(g+1) over weight
        // g+1, which gives c1.x.
        const double w = g_ * u + h_ * v + 1.0;
        const double x = (c_[1].x * (g_ + 1.0) - c_[0].x) * u + (c_[3].x * (h_ + 1.0) - c_[0].x) * v + c_[0].x;
        const double y = (c_[1].y * (g_ + 1.0) - c_[0].y) * u + (c_[3].y * (h_ + 1.0) - c_[0].y) * v + c_[0].y;
        return Vector2f(static_cast<float>(x / w), static_cast<float>(y / w));
    }

private:
    std::array<Vector2f, 4> c_;
    bool affine_ = false;
    bool bilinear_ = false;
    double g_ = 0.0;
    double h_ = 0.0;
};

// A point of the rotated picture's bounding box (u, v in 0..1) as texture coordinates of the
// unrotated w x h picture.
struct BoxToPicture {
    float w, h, W, H, c, s;
    BoxToPicture(float w_, float h_, float angle) : w(w_), h(h_), c(std::cos(angle)), s(std::sin(angle))
    {
        // W x H is the bounding box of the turned picture: 100 x 50 turned 90 degrees gives 50 x
        // 100.
        W = std::fabs(w * c) + std::fabs(h * s);
        H = std::fabs(h * c) + std::fabs(w * s);
    }
    std::pair<float, float> operator()(float u, float v) const
    {
        const float dx = (u - 0.5f) * W, dy = (v - 0.5f) * H;
        // Rotates the offset from the box centre by the angle and scales it to the picture; at
        // angle 0 this returns (u, v), and box corners outside the turned picture give coordinates
        // outside 0..1.
        return {(dx * c - dy * s) / w + 0.5f, (dx * s + dy * c) / h + 0.5f};
    }
};

} // namespace

QuadBounds quad_bounds(const logic::QuadTransform& t)
{
    QuadBounds b{t.corners[0], t.corners[0]};
    for (const Vector2f& p : t.corners) {
        b.min.x = std::min(b.min.x, p.x);
        b.min.y = std::min(b.min.y, p.y);
        b.max.x = std::max(b.max.x, p.x);
        b.max.y = std::max(b.max.y, p.y);
    }
    return b;
}

bool is_rectangle(const logic::QuadTransform& t)
{
    const auto edge = [&t](int i) { return length(t.corner(i + 1) - t.corner(i)); };
    // Equal opposite edges make a parallelogram, and equal diagonals make it a rectangle; each is
    // checked within 0.1 px.
    return std::fabs(edge(0) - edge(2)) < 0.1f && std::fabs(edge(1) - edge(3)) < 0.1f &&
           std::fabs(length(t.corner(2) - t.corner(0)) - length(t.corner(3) - t.corner(1))) < 0.1f;
}

boost::shared_ptr<Wren::MemoryImage> map_onto_quad(const logic::QuadTransform& t, Wren::MemoryImage& picture)
{
    const QuadBounds bounds = quad_bounds(t);
    const float span_x = bounds.max.x - bounds.min.x, span_y = bounds.max.y - bounds.min.y;
    // The test is written as !(x < k) so that a NaN span is refused as well.
    if (!(span_x < kMaxSide) || !(span_y < kMaxSide) || !std::isfinite(t.angle))
        return {};
    const float w = static_cast<float>(picture.GetWidth()), h = static_cast<float>(picture.GetHeight());
    if (w <= 0.0f || h <= 0.0f)
        return {};

    auto image = boost::make_shared<Wren::MemoryImage>();
    // One pixel larger than the span, so a corner at the maximum still falls inside; the pixels
    // start at zero.
    image->Create(static_cast<int>(span_x) + 1, static_cast<int>(span_y) + 1);
    std::fill(image->GetBits(), image->GetBits() + static_cast<std::size_t>(image->GetWidth()) * image->GetHeight(),
              0u);

    std::array<Vector2f, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = t.corners[i] - bounds.min;
    const QuadMap map(corners);
    const BoxToPicture texture(w, h, t.angle);

    // A parallelogram keeps a single cell: its map is affine, so two triangles reproduce it
    // exactly.
    int nu = 1, nv = 1;
    if (!map.affine()) {
        const auto side = [&corners](int a, int b) { return length(corners[b] - corners[a]); };
        // The cell counts follow the longer side of each opposite pair: sides of 100 and 60 px
        // give 5 by 3 cells.
        nu = std::max(1, static_cast<int>(std::ceil(std::max(side(0, 1), side(3, 2)) / kPieceSide)));
        nv = std::max(1, static_cast<int>(std::ceil(std::max(side(0, 3), side(1, 2)) / kPieceSide)));
        if (nu * nv > kMaxPieces) {
            // Both counts shrink by the same factor: 40 x 40 = 1600 cells scale by sqrt(512/1600)
            // ≈ 0.566 to 22 x 22 = 484.
            const double shrink = std::sqrt(static_cast<double>(kMaxPieces) / (static_cast<double>(nu) * nv));
            nu = std::max(1, static_cast<int>(nu * shrink));
            nv = std::max(1, static_cast<int>(nv * shrink));
        }
    }

    const auto vertex = [&](int i, int j) {
        const float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
        const Vector2f p = map.at(u, v);
        const auto [tu, tv] = texture(u, v);
        return TexVertex{p.x, p.y, tu, tv};
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // Each cell is split along its c1-c3 diagonal into two triangles.
            const TexVertex c0 = vertex(i, j), c1 = vertex(i + 1, j), c2 = vertex(i + 1, j + 1), c3 = vertex(i, j + 1);
            draw_textured_triangle(*image, picture, c0, c1, c3);
            draw_textured_triangle(*image, picture, c2, c1, c3);
        }
    return image;
}

} // namespace ravel::gloam::gui
