/*
 * Traces the outer boundary of each 8-connected opaque region in a picture's first cel, then
 * measures and samples those outlines by arc length. Tracer scans the pixels in row order for an
 * opaque pixel not yet marked, walks the boundary from there, then flood-fills the region. The
 * trace and the fill share one visited bitset, so later scans skip every pixel already handled.
 * The constructors run the tracer once; contour_length and point_on_contour only read the stored
 * points.
 */
#include "gui/renderers/image_contours.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/memory_image.h"
#include "logic/quad_transform.h"

namespace ravel::gloam::gui {

namespace {

using Point = ImageContours::Point;

// Clockwise on screen (y grows downwards), starting upwards.
constexpr int kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Steps to neighbouring pixels get 1 or sqrt 2 without a square root, longer jumps get the
// Euclidean distance and a repeated point gives 0.
float step_length(const Point& previous, const Point& current)
{
    static const float diagonal = std::sqrt(2.0f);
    const int dx = previous.x - current.x;
    const int dy = previous.y - current.y;
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
        if (dx == 0 && dy == 0)
            return 0.0f;
        return (dx != 0 && dy != 0) ? diagonal : 1.0f;
    }
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

class Tracer {
public:
    // The threshold is (adj + 1) x 100 capped at 255: adj 0 gives 100, adj 0.5 gives 150. visited_
    // holds one bit per cel pixel rounded up to whole words: a 10x10 cel needs 100 bits, so 4
    // words.
    Tracer(Wren::MemoryImage& image, int width, int height, float alpha_adjustment)
        : bits_(image.GetBits()), stride_(image.GetWidth()), width_(width), height_(height),
          threshold_(static_cast<std::uint32_t>(std::min(255.0f, (alpha_adjustment + 1.0f) * 100.0f))),
          visited_((static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 31) / 32, 0u)
    {
        // A negative adjustment below -1 would make every pixel opaque, transparent ones included.
        if ((alpha_adjustment + 1.0f) * 100.0f < 0.0f)
            threshold_ = 0;
    }

    // Each loop gives one region. fill_region marks the whole region before the next search, so no
    // region is traced twice. A picture without bits gives no contours.
    std::vector<ImageContours::Contour> trace()
    {
        std::vector<ImageContours::Contour> contours;
        if (bits_ == nullptr)
            return contours;
        Point start;
        while (find_start(start)) {
            contours.push_back(trace_from(start));
            fill_region(contours.back());
        }
        return contours;
    }

private:
    // Visited bits are indexed by cel width, while alpha below reads pixel rows by stride_, the
    // full image width.
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width_; }
    bool visited(std::size_t i) const { return (visited_[i / 32] >> (i % 32)) & 1u; }
    void visit(std::size_t i) { visited_[i / 32] |= 1u << (i % 32); }
    std::uint32_t alpha(int x, int y) const
    {
        return bits_[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * stride_] >> 24;
    }
    bool opaque(const Point& p) const
    {
        // The unsigned casts reject negative and too-large coordinates in one comparison each.
        // Pixels outside the cel count as transparent, so the walk treats the cel border as
        // background.
        return static_cast<unsigned>(p.x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(p.y) < static_cast<unsigned>(height_) && alpha(p.x, p.y) >= threshold_;
    }

    // The first pixel in row order that is opaque and not yet part of a traced region. Pixels
    // before the previous start are all traced or transparent, so the scan goes on from there.
    bool find_start(Point& start)
    {
        const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        // next_start_ survives between calls, so each pixel is scanned once across the whole
        // trace.
        for (; next_start_ < count; ++next_start_) {
            const int x = static_cast<int>(next_start_ % width_);
            const int y = static_cast<int>(next_start_ / width_);
            if (!visited(next_start_) && alpha(x, y) >= threshold_) {
                start = Point(x, y);
                return true;
            }
        }
        return false;
    }

    ImageContours::Contour trace_from(const Point& first)
    {
        ImageContours::Contour contour{first};
        visit(index(first.x, first.y));
        const std::size_t step_limit = 8 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        // The first search looks up. The start is the first unmarked opaque pixel in row order, so
        // its neighbours earlier in that order are transparent.
        int search = 0;
        for (std::size_t steps = 0; steps < step_limit; ++steps) {
            const Point c = contour.back();
            bool moved = false;
            for (int k = 0; k < 8; ++k) {
                // Tries the eight neighbours clockwise, starting at search.
                const int d = (search + k) % 8;
                const Point n(c.x + kDirections[d][0], c.y + kDirections[d][1]);
                // The walk ends the first time the start comes up before any other opaque
                // neighbour, so the closing point is not stored again.
                if (n == first)
                    return contour;
                if (opaque(n)) {
                    contour.push_back(n);
                    visit(index(n.x, n.y));
                    // d + 4 points back at the pixel just left, so d + 5 starts the next scan one
                    // step clockwise from it, which keeps the walk on the boundary. Example: a
                    // move right (d 2) makes the next scan start up-left (7).
                    search = (d + 5) % 8;
                    moved = true;
                    break;
                }
            }
            // A pixel with no opaque neighbour ends as a one-point contour.
            if (!moved)
                return contour;
        }
        return contour;
    }

    // Marks the whole 8-connected region of the contour as traced.
    void fill_region(const ImageContours::Contour& contour)
    {
        // Seeded with every contour point; those are already marked, so the fill reaches the
        // interior and any part of the region the walk skipped.
        std::vector<Point> stack(contour);
        while (!stack.empty()) {
            const Point p = stack.back();
            stack.pop_back();
            for (const auto& d : kDirections) {
                const Point n(p.x + d[0], p.y + d[1]);
                if (opaque(n) && !visited(index(n.x, n.y))) {
                    visit(index(n.x, n.y));
                    stack.push_back(n);
                }
            }
        }
    }

    const std::uint32_t* bits_;
    int stride_;
    int width_;
    int height_;
    std::uint32_t threshold_;
    std::vector<std::uint32_t> visited_;
    std::size_t next_start_ = 0;
};

} // namespace

ImageContours::ImageContours(Wren::MemoryImage& image, const logic::QuadTransform& transform)
    : ImageContours(image, transform.alpha)
{}

ImageContours::ImageContours(Wren::MemoryImage& image, float alpha_adjustment)
    : cel_width_(std::max(0, image.GetCelWidth())), cel_height_(std::max(0, image.GetCelHeight()))
{
    // An empty cel leaves contours_ empty and traces nothing.
    if (cel_width_ > 0 && cel_height_ > 0)
        contours_ = Tracer(image, cel_width_, cel_height_, alpha_adjustment).trace();
}

float ImageContours::contour_length(std::size_t contour) const
{
    // at() throws std::out_of_range for a bad index.
    const Contour& points = contours_.at(contour);
    float length = 0.0f;
    // Starts at the second point, so the closing step is left out and a one-point contour has
    // length 0.
    for (std::size_t i = 1; i < points.size(); ++i)
        length += step_length(points[i - 1], points[i]);
    return length;
}

ravel::math::Point2<float> ImageContours::point_on_contour(std::size_t contour, float distance) const
{
    const Contour& points = contours_.at(contour);
    float before = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float end = before + step_length(points[i - 1], points[i]);
        // Finds the step containing distance, with t as the fraction along it. Example: steps of 1
        // and then sqrt 2 with distance 1.5 give the second step and t ≈ 0.354.
        if (distance <= end) {
            const float t = (distance - before) / (end - before);
            return ravel::math::Point2<float>(t * points[i].x + (1.0f - t) * points[i - 1].x,
                                              t * points[i].y + (1.0f - t) * points[i - 1].y);
        }
        before = end;
    }
    // Used for distances beyond the length and for one-point contours.
    return ravel::math::Point2<float>(points.back());
}

} // namespace ravel::gloam::gui
