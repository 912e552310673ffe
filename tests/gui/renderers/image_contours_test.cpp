// Outline tracing of the opaque regions of a picture: the traced points, the lengths, the point at
// a distance, the opacity threshold, and termination on arbitrary pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "gui/renderers/image_contours.h"
#include "pixel_fixture.h"

namespace {

using ravel::gloam::gui::ImageContours;
using Point = ImageContours::Point;
using Contour = ImageContours::Contour;

std::vector<Contour> trace(const std::vector<std::string>& rows, float adjustment = 0.0f)
{
    // Builds a picture from text rows ('#' opaque, '.' transparent) and returns only the traced
    // contours.
    return ImageContours(*pixels::from_rows(rows), adjustment).contours();
}

TEST(ImageContoursTest, traces_each_region_clockwise_from_its_first_pixel)
{
    // A contour lists pixels without repeating its first point at the end, so the square's 8
    // border pixels stop at (0, 1). A line one pixel thick is walked out and back, so its inner
    // pixels appear twice. Pixels touching only at a corner form one region, and a hole is not
    // traced.
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Contour> expected;
    } cases[] = {
        {"transparent", {"...", "..."}, {}},
        {"one pixel", {"...", ".#."}, {{Point(1, 1)}}},
        {"filled square",
         {"###", "###", "###"},
         {{Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 1), Point(2, 2), Point(1, 2), Point(0, 2), Point(0, 1)}}},
        {"corner touch", {"#.", ".#"}, {{Point(0, 0), Point(1, 1)}}},
        {"line out and back",
         {".....", "#####"},
         {{Point(0, 1), Point(1, 1), Point(2, 1), Point(3, 1), Point(4, 1), Point(3, 1), Point(2, 1), Point(1, 1)}}},
        {"ring: the outer outline only",
         {"###", "#.#", "###"},
         {{Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 1), Point(2, 2), Point(1, 2), Point(0, 2), Point(0, 1)}}},
        {"two regions in row order of their first pixels",
         {"...#", "#...", "#..."},
         {{Point(3, 0)}, {Point(0, 1), Point(0, 2)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trace(c.rows), c.expected) << c.what;
}

TEST(ImageContoursTest, opacity_threshold_follows_the_alpha_adjustment)
{
    // Alpha 90 and 100 by digits, '#' is 255.
    const std::vector<std::string> rows{"9.#", "...", "#.."};
    // (0, 0) has alpha 90 and drops out. That leaves (2, 0) and (0, 2), which do not touch, so
    // there are two regions.
    EXPECT_EQ(trace(rows).size(), 2u) << "alpha 90 is below the default 100";
    EXPECT_EQ(trace({"..", ".9"}).size(), 0u);
    // At adjustment 2 a fully opaque pixel still counts.
    EXPECT_EQ(trace({"..", "..", ".#"}, 2.0f).size(), 1u);
    // From 1.55 up only alpha 255 counts: a picture of alpha 250 has no outline.
    auto almost = pixels::filled(3, 3, 0xfaffffffu);
    // 0xfa is alpha 250, which falls outside the outline at 2.0 and inside it at 0.
    EXPECT_TRUE(ImageContours(*almost, 2.0f).contours().empty());
    EXPECT_EQ(ImageContours(*almost, 0.0f).contours().size(), 1u);
}

TEST(ImageContoursTest, length_and_point_at_a_distance)
{
    const ImageContours square(*pixels::from_rows({"###", "###", "###"}), 0.0f);
    // The contour has 8 points and 7 unit steps, because the walk does not close back from (0, 1)
    // to (0, 0).
    EXPECT_FLOAT_EQ(square.contour_length(0), 7.0f);
    // Halfway along the third step, from (2, 0) to (2, 1).
    EXPECT_EQ(square.point_on_contour(0, 2.5f), ravel::math::Point2<float>(2.0f, 0.5f));
    EXPECT_EQ(square.point_on_contour(0, 0.0f), ravel::math::Point2<float>(0.0f, 0.0f));
    EXPECT_EQ(square.point_on_contour(0, 99.0f), ravel::math::Point2<float>(0.0f, 1.0f)) << "beyond: the last point";

    const ImageContours diagonal(*pixels::from_rows({"#.", ".#"}), 0.0f);
    // The only step runs from (0, 0) to (1, 1), a diagonal of √2.
    EXPECT_FLOAT_EQ(diagonal.contour_length(0), std::sqrt(2.0f));

    const ImageContours single(*pixels::from_rows({".#"}), 0.0f);
    // A one-point contour has length 0, and every distance maps to that point.
    EXPECT_EQ(single.contour_length(0), 0.0f);
    for (float d : {0.0f, 1.0f, 10.0f})
        EXPECT_EQ(single.point_on_contour(0, d), ravel::math::Point2<float>(1.0f, 0.0f));
}

// Random pictures: tracing ends, every region gets one contour made of opaque, 8-adjacent
// pixels, and the contours start at distinct pixels in row order.
TEST(ImageContoursTest, random_pictures_give_one_outline_of_adjacent_opaque_pixels_per_region)
{
    // The fixed seed keeps the 200 random pictures the same on each run. Each picture is 1 to 12
    // pixels a side, with each pixel opaque at even odds.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + static_cast<int>(random() % 12);
        const int h = 1 + static_cast<int>(random() % 12);
        std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
        for (auto& row : rows)
            for (auto& c : row)
                c = random() % 2 ? '#' : '.';
        const auto contours = trace(rows);
        // Count the 8-connected regions independently.
        std::vector<int> label(static_cast<std::size_t>(w * h), 0);
        int regions = 0;
        // The scan runs in row order and flood-fills from each unlabelled '#', so the k-th region
        // found gets label k.
        for (int i = 0; i < w * h; ++i) {
            // Label 0 marks a pixel not yet reached.
            if (rows[i / w][i % w] != '#' || label[i])
                continue;
            ++regions;
            std::vector<int> stack{i};
            label[i] = regions;
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                // All eight neighbours are tried (the pixel itself is already labelled), matching
                // 8-connectivity.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p % w + dx, y = p / w + dy;
                        if (x >= 0 && y >= 0 && x < w && y < h && rows[y][x] == '#' && !label[y * w + x]) {
                            label[y * w + x] = regions;
                            stack.push_back(y * w + x);
                        }
                    }
            }
        }
        // There must be one contour per region, as counted by the independent fill.
        ASSERT_EQ(static_cast<int>(contours.size()), regions) << "round " << round;
        for (std::size_t k = 0; k < contours.size(); ++k) {
            const Contour& c = contours[k];
            ASSERT_FALSE(c.empty());
            // Contour k must start in the k-th region found, so contours come in row order of
            // their first pixels.
            EXPECT_EQ(label[c[0].y * w + c[0].x], static_cast<int>(k) + 1) << "regions in row order";
            for (std::size_t i = 0; i < c.size(); ++i) {
                EXPECT_EQ(rows[c[i].y][c[i].x], '#');
                if (i > 0) {
                    // Consecutive points differ by at most one on each axis, so they are
                    // 8-adjacent or equal.
                    EXPECT_LE(std::abs(c[i].x - c[i - 1].x), 1);
                    EXPECT_LE(std::abs(c[i].y - c[i - 1].y), 1);
                }
            }
        }
    }
}

} // namespace
