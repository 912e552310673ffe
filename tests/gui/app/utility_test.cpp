// The game layer's small helpers: folder paths, the frame drawing, random values, colours and
// points on presentation pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/path_buf.h"
#include "base/paths.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/data_folder.h"
#include "gui/renderers/draw_frame.h"
#include "gui/renderers/float_color.h"
#include "gui/app/game_random.h"
#include "gui/view/presentation_point.h"
#include "base/exception.h"
#include "logic/drawing_params.h"
#include "logic/game.h"
#include "logic/obj_data.h"
#include "logic/plane.h"
#include "logic/window.h"

#include <boost/make_shared.hpp>

namespace {

using ravel::gloam::normalize_path;

// Each input is normalised in place: lower case, backslashes to slashes, parent steps folded in
// and a trailing slash added. Exceptions are "a/.." giving "." with no slash and "" staying empty.
TEST(NormalizePath, Table)
{
    // Examples: in "a/../../x" the first ".." cancels "a" and the second has nothing to cancel, so
    // "../x/" remains. A ".." right after "c:/" or "/" is dropped, since there is no parent to go
    // to. "..b" is a name, not a parent step.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Data/", "data/"},      {"a/b/../c", "a/c/"},      {"..\\x", "../x/"},
        {"../../x", "../../x/"}, {"a/../../x", "../x/"},    {"C:\\Dir\\..\\File", "c:/file/"},
        {"c:/../x", "c:/x/"},    {"/../x", "/x/"},          {"a/..", "."},
        {"a/..b/c", "a/..b/c/"}, {"a/b/c/../../d", "a/d/"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string path = c.in;
        normalize_path(path);
        EXPECT_EQ(path, c.out) << "from \"" << c.in << '"';
    }
}

// A leading "./" is made absolute with the current folder, lower-cased like the rest.
TEST(NormalizePath, ASingleLeadingDotStandsForTheCurrentFolder)
{
    ravel::PathBuf current;
    // assign_current_directory must report a positive result for the expected path to be built.
    ASSERT_GT(current.assign_current_directory(), 0);
    std::string path = "./X";
    normalize_path(path);
    // Only parent steps are removed: the "." step stays behind the current folder.
    EXPECT_EQ(path, ravel::to_lower_copy(current.view()) + "/./x/");
}

// set_data_folder stores the folder normalised ("Some\\Data" becomes "some/data/"), while
// data_path appends its argument as given, keeping "Logo" in upper case.
TEST(DataFolder, IsStoredNormalisedAndPathsAppendToIt)
{
    ravel::gloam::set_data_folder("Some\\Data");
    EXPECT_EQ(ravel::gloam::data_folder(), "some/data/");
    EXPECT_EQ(ravel::gloam::data_path("Logo/x.png"), "some/data/Logo/x.png");
    // With an empty folder, data_path returns its argument unchanged; this also leaves the global
    // folder empty for later tests.
    ravel::gloam::set_data_folder("");
    EXPECT_EQ(ravel::gloam::data_path("a"), "a");
}

// The colour that names the source pixel (x, y); multiples of 16 survive a 16-bit target.
std::uint32_t coordinate_color(int x, int y)
{
    // x*16 goes in the red byte and y*16 in the blue byte, with full alpha; for example (2, 3)
    // gives 0xFF200030. This works only for coordinates up to 15, where x*16 still fits in a byte.
    return 0xFF000000u | (std::uint32_t(x * 16) << 16) | std::uint32_t(y * 16);
}

// A picture whose every pixel names its own coordinates.
Wren::MemoryImage coordinate_picture(int w, int h)
{
    // Pixels are pushed row by row, the same y * width + x order that pixel() reads.
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(coordinate_color(x, y));
    Wren::MemoryImage image;
    image.SetBits(px.data(), w, h, true);
    return image;
}

// Reads a pixel by its row-major index; there is no bounds check, so x and y must lie inside the
// image.
std::uint32_t pixel(Wren::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

// Create followed by Clear gives all-zero pixels, and the tests read zero as "nothing drawn here".
Wren::MemoryImage cleared_picture(int w, int h)
{
    Wren::MemoryImage image;
    image.Create(w, h);
    image.Clear();
    return image;
}

// The source coordinates a drawn pixel names, read back to the nearest multiple of 16.
std::pair<int, int> source_of(std::uint32_t px)
{
    // Adding 8 before dividing by 16 rounds to the nearest step. A red byte of 31 gives (31 + 8) /
    // 16 = 2, and 121 gives 8, so small colour losses in drawing still name the right source
    // pixel.
    return {static_cast<int>(((px >> 16) & 0xFF) + 8) / 16, static_cast<int>((px & 0xFF) + 8) / 16};
}

TEST(DrawFrame, CornersMeetInTheMiddleAndTheOddColumnGoesRight)
{
    // The 10 x 8 picture is drawn into the rectangle from (1, 2) to (6, 7) on a 12 x 12 target, so
    // every drawn pixel can be traced to its source.
    Wren::MemoryImage frame = coordinate_picture(10, 8);
    Wren::MemoryImage target = cleared_picture(12, 12);
    Wren::Graphics g(&target);
    ravel::gloam::gui::draw_frame(g, &frame, {1, 2, 6, 7}); // 5 x 5
    // Left half 2 columns from the picture's left edge, right half 3 from its right edge;
    // top half 2 rows from the top, bottom half 3 from the bottom.
    const int source_x[5] = {0, 1, 7, 8, 9};
    const int source_y[5] = {0, 1, 5, 6, 7};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(source_of(pixel(target, 1 + x, 2 + y)), std::make_pair(source_x[x], source_y[y]))
                << x << "," << y;
    // The pixels just left of, right of and below the rectangle stay zero: its right and bottom
    // bounds are not drawn.
    EXPECT_EQ(pixel(target, 0, 2), 0u);
    EXPECT_EQ(pixel(target, 6, 2), 0u);
    EXPECT_EQ(pixel(target, 1, 7), 0u);
}

TEST(DrawFrame, DrawsNothingBeyondThePictureSize)
{
    Wren::MemoryImage frame = coordinate_picture(4, 4);
    Wren::MemoryImage target = cleared_picture(8, 8);
    Wren::Graphics g(&target);
    // A rectangle wider than the 4 x 4 picture, one whose right lies left of its left, and a null
    // picture each draw nothing.
    ravel::gloam::gui::draw_frame(g, &frame, {0, 0, 5, 4});
    ravel::gloam::gui::draw_frame(g, &frame, {3, 3, 1, 5});
    ravel::gloam::gui::draw_frame(g, nullptr, {0, 0, 2, 2});
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(target.GetBits()[i], 0u) << i;
    // A rectangle exactly the picture's size copies it whole, so pixel (3, 3) comes from source
    // pixel (3, 3).
    ravel::gloam::gui::draw_frame(g, &frame, {0, 0, 4, 4}); // its own size fills it whole
    EXPECT_EQ(source_of(pixel(target, 3, 3)), std::make_pair(3, 3));
}

TEST(GameRandom, RepeatsForTheSameSeedAndStaysInRange)
{
    // Reseeding with the same value must replay the same 50 values, each inside the closed range
    // [-2, 3].
    ravel::gloam::seed_game_random(1234);
    std::vector<float> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(ravel::gloam::random_float(-2.0f, 3.0f));
    ravel::gloam::seed_game_random(1234);
    for (int i = 0; i < 50; ++i) {
        const float v = ravel::gloam::random_float(-2.0f, 3.0f);
        EXPECT_EQ(v, first[static_cast<std::size_t>(i)]);
        EXPECT_GE(v, -2.0f);
        EXPECT_LE(v, 3.0f);
    }
    // Equal bounds return that bound exactly, even for a huge value and for infinity.
    for (const float a : {0.0f, -7.25f, 1e30f, INFINITY})
        EXPECT_EQ(ravel::gloam::random_float(a, a), a);
}

// For arguments 40 and 20, each point must lie on the line y = -10, x = 820 or y = 610, within
// 0.01, and inside the span that edge covers.
TEST(GameRandom, BorderPointsLieOnTheTopRightOrBottomEdge)
{
    ravel::gloam::seed_game_random(99);
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i) {
        const auto p = ravel::gloam::gui::screen_border_points(40, 20);
        const bool top = std::abs(p.y + 10) < 1e-3f && p.x >= -20.01f && p.x <= 820.01f;
        const bool right = std::abs(p.x - 820) < 1e-3f && p.y >= -10.01f && p.y <= 610.01f;
        const bool bottom = std::abs(p.y - 610) < 1e-3f && p.x >= -20.01f && p.x <= 820.01f;
        ASSERT_TRUE(top || right || bottom) << p.x << "," << p.y;
        // A point only counts for its edge when it is away from the shared corners, so every one
        // of the three edges must really be chosen at least once.
        seen[0] |= top && p.x > -19;
        seen[1] |= right && p.y > -9 && p.y < 609;
        seen[2] |= bottom && p.x < 819;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(Colors, PackedFormsKeepEveryChannel)
{
    // FromArgbExact keeps an alpha of 0 as read, while the plain constructor on the same value
    // gives 255.
    const Wren::Color exact = Wren::Color::FromArgbExact(0x00123456u);
    EXPECT_EQ(exact.mAlpha, 0); // unlike Color(std::uint32_t), which reads 0 as opaque
    EXPECT_EQ(exact.mRed, 0x12);
    EXPECT_EQ(exact.mBlue, 0x56);
    EXPECT_EQ(Wren::Color::FromArgbExact(0x80ABCDEFu).ToInt(), 0x80ABCDEFu);
    EXPECT_EQ(Wren::Color(0x00123456u).mAlpha, 255);

    // FloatColor splits the ARGB bytes into floats without scaling them to 0..1: 0x7F is 127 and
    // 0x10 is 16.
    const ravel::gloam::gui::FloatColor f(0x7F102030u);
    EXPECT_EQ(f.alpha, 127.0f);
    EXPECT_EQ(f.red, 16.0f);
    EXPECT_EQ(f.green, 32.0f);
    EXPECT_EQ(f.blue, 48.0f);
}

TEST(PresentationPoint, ThePlacePositionLessThePicturesOriginPlusTheOffset)
{
    using namespace ravel::gloam;
    using Vector2f = ravel::math::Vector2<float>;
    // One plane from (-30, 0) and one 800 x 600 window. The drawing position (10, 20) moved by the
    // plane's -30 in x gives the (-20, 20) the expectation starts from.
    logic::Game game;
    game.planes().add(boost::make_shared<logic::Plane>(Vector2f(-30.0f, 0.0f), Vector2f(1000.0f, 600.0f)));
    game.windows().add(logic::Window(Vector2f(0.0f, 0.0f), Vector2f(800.0f, 600.0f)));
    auto lamp = boost::make_shared<logic::PresentationData>();
    lamp->file_name = "lamp.png";
    lamp->junction_point = Vector2f(4.0f, 6.0f);
    logic::ObjsDataManager catalogue;
    catalogue.add_presentation(lamp);
    game.set_objs_data(catalogue);
    const logic::ObjDrawingParams params(0, 0, Vector2f(10.0f, 20.0f), 0, true);
    // Scrolled to (-20, 20), less the origin, plus the offset.
    EXPECT_EQ(gui::point_on_presentation(game, params, "lamp.png", Vector2f(1.0f, 2.0f)), Vector2f(-23.0f, 16.0f));
    // For a picture the catalogue does not know, no origin is taken off: (-20, 20) + (1, 2) =
    // (-19, 22). The lamp's result is (-20 - 4 + 1, 20 - 6 + 2) = (-23, 16).
    EXPECT_EQ(gui::point_on_presentation(game, params, "missing.png", Vector2f(1.0f, 2.0f)), Vector2f(-19.0f, 22.0f));
}

// Static and compound descriptions give their own presentation, even when the parts carry another
// picture.
TEST(PresentationPoint, ADescriptionShowsItsOwnOrItsCurrentStatesPresentation)
{
    using namespace ravel::gloam;
    logic::StaticObjData still;
    still.presentation = "vase.png";
    EXPECT_EQ(gui::obj_presentation(still), "vase.png");

    logic::CompoundObjData compound;
    compound.presentation = "whole.png";
    compound.parts.push_back({"leg", "part.png"});
    EXPECT_EQ(gui::obj_presentation(compound), "whole.png");

    logic::AnimatedObjData animated;
    animated.states.states.resize(2);
    animated.states.states[0].presentation = "closed.png";
    animated.states.states[1].presentation = "open.png";
    // The current state's presentation is chosen by index; -1 gives an empty name.
    animated.states.index = 1;
    EXPECT_EQ(gui::obj_presentation(animated), "open.png");
    animated.states.index = -1; // no current state
    EXPECT_EQ(gui::obj_presentation(animated), "");

    logic::DynamicObjData dynamic;
    dynamic.add_state_presentation("a.png");
    // A dynamic description must throw ravel::Exception with the text "NOT IMPLEMENTED"; returning
    // normally fails the test.
    try {
        gui::obj_presentation(dynamic);
        ADD_FAILURE() << "a dynamic description has no single presentation";
    } catch (const ravel::Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
}

} // namespace
