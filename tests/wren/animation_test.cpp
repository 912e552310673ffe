// Animation frame tables, their checked cache files, the skin's choice between them, and the
// animation spot's timing.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"
#include "wren/animation_data.h"
#include "wren/animation_spot.h"
#include "wren/property_manager.h"
#include "wren/skin.h"

namespace {

using namespace ravel::wren;
using Size = ravel::math::Dimensions2i;

// Builds an opaque white image divided into a grid of columns x rows cels. The optional file path
// is what the skin uses to look for a cache file beside the picture.
std::unique_ptr<Wren::MemoryImage> strip(int width, int height, int columns, int rows, const std::string& path = "")
{
    auto image = std::make_unique<Wren::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFFFFFFFFu;
    image->mCelColumns = columns;
    image->mCelRows = rows;
    image->mFilePath = path;
    return image;
}

TEST(AnimationData, TheRegularGridRunsColumnByColumn)
{
    const auto image = strip(20, 30, 2, 3);
    AnimationRegularData data(*image);
    EXPECT_EQ(data.frames_count(), 6);
    // Each frame is the image divided by the grid: 20 / 2 = 10 wide and 30 / 3 = 10 high.
    EXPECT_EQ(data.frame_size(), Size(10, 10));
    // The fields read as offset x, offset y, left, top, right, bottom. With 3 rows, index 1 is
    // column 0, row 1 (top 10), and index 3 wraps to column 1, row 0 (left 10).
    EXPECT_EQ(data.frame(1), (AnimationFrame{0, 0, 0, 10, 10, 20})); // down the first column first
    EXPECT_EQ(data.frame(3), (AnimationFrame{0, 0, 10, 0, 20, 10}));
    // Any index past the last frame, including the wrapped-round size_t(-1), gives an empty frame.
    EXPECT_EQ(data.frame(6), AnimationFrame{});
    EXPECT_EQ(data.frame(static_cast<std::size_t>(-1)), AnimationFrame{});
}

TEST(AnimationData, CacheFilePathsAndTheCountMarker)
{
    // The last extension is replaced by "_anim.dat", and earlier dots in the name are kept. A name
    // with no extension just gets the suffix appended.
    EXPECT_EQ(animation_cache_path("data/gui/images/ghost.png"), "data/gui/images/ghost_anim.dat");
    EXPECT_EQ(animation_cache_path("a\\b.c.jpg"), "a\\b.c_anim.dat");
    EXPECT_EQ(animation_cache_path("plain"), "plain_anim.dat");

    testsupport::TempDir dir;
    const auto image = strip(40, 40, 1, 1);
    const std::vector<AnimationFrame> frames{{1, 2, 0, 0, 10, 10}, {-3, 0, 10, 20, 40, 40}};
    ASSERT_TRUE(write_animation_file(dir.file("m_anim.dat"), frames, Size(30, 20), true));
    AnimationOptimizedData data;
    ASSERT_TRUE(data.load(dir.file("m_anim.dat"), *image)); // 0xFFFFFFFE: the real count follows
    EXPECT_EQ(data.frames_count(), 2);
    EXPECT_EQ(data.frame(1), frames[1]);
    EXPECT_EQ(data.frame_size(), Size(30, 20));
    // Both encodings, with and without the count marker, are kept as seed inputs for fuzzing the
    // file reader.
    testsupport::keep_fuzz_seed("animation_file", "marker.dat", testsupport::read_file(dir.file("m_anim.dat")));
    ASSERT_TRUE(write_animation_file(dir.file("p_anim.dat"), frames, Size(30, 20)));
    testsupport::keep_fuzz_seed("animation_file", "plain.dat", testsupport::read_file(dir.file("p_anim.dat")));
}

TEST(AnimationData, AFileThatDoesNotFitTheImageIsRefused)
{
    testsupport::TempDir dir;
    const auto image = strip(40, 40, 1, 1);
    struct Case {
        const char* what;
        std::vector<AnimationFrame> frames;
        Size size;
    };
    const Case cases[] = {
        {"right edge past the image", {{0, 0, 0, 0, 41, 10}}, Size(10, 10)},
        {"negative top", {{0, 0, 0, -1, 10, 10}}, Size(10, 10)},
        {"right before left", {{0, 0, 20, 0, 10, 10}}, Size(10, 10)},
        {"frame size past the image", {{0, 0, 0, 0, 10, 10}}, Size(50, 10)},
        {"offset far away", {{0x40000000, 0, 0, 0, 10, 10}}, Size(10, 10)},
    };
    // Every case rewrites the same file. A refused load must also leave no frames behind.
    for (const Case& k : cases) {
        ASSERT_TRUE(write_animation_file(dir.file("x_anim.dat"), k.frames, k.size));
        AnimationOptimizedData data;
        EXPECT_FALSE(data.load(dir.file("x_anim.dat"), *image)) << k.what;
        EXPECT_EQ(data.frames_count(), 0) << k.what;
    }
    // A count larger than the bytes that follow, and a missing file.
    ASSERT_TRUE(write_animation_file(dir.file("y_anim.dat"), {{0, 0, 0, 0, 1, 1}}, Size(1, 1)));
    std::string bytes = testsupport::read_file(dir.file("y_anim.dat"));
    bytes[22] = '\x7f'; // count 127: the low byte, after the 21-byte header and the version byte
    testsupport::write_file(dir.file("y_anim.dat"), bytes);
    AnimationOptimizedData data;
    EXPECT_FALSE(data.load(dir.file("y_anim.dat"), *image));
    EXPECT_FALSE(data.load(dir.file("none_anim.dat"), *image));
}

TEST(AnimationData, TheSkinFallsBackToTheGridAndCachesByPath)
{
    testsupport::TempDir dir;
    // The skin needs both property managers installed, and they are cleared at the end so later
    // tests start without them.
    WrenPropertyManager common, variant;
    set_property_manager(&common);
    set_variant_property_manager(&variant);
    Skin skin(nullptr, false, "", "en", "", "");
    const auto good = strip(40, 40, 2, 1, dir.file("good.png"));
    const auto bad = strip(40, 40, 2, 1, dir.file("bad.png"));
    ASSERT_TRUE(write_animation_file(dir.file("good_anim.dat"), {{0, 0, 5, 5, 10, 10}}, Size(5, 5)));
    ASSERT_TRUE(write_animation_file(dir.file("bad_anim.dat"), {{0, 0, 5, 5, 90, 10}}, Size(5, 5)));

    // The cache file is found from the image's path, which gives its single frame instead of the
    // 2-cel grid.
    const auto from_file = skin.animation(*good, false);
    EXPECT_EQ(from_file->frames_count(), 1);
    // A second request for the same image returns the same object, while the flag set to true
    // gives a different one.
    EXPECT_EQ(skin.animation(*good, false), from_file);
    EXPECT_NE(skin.animation(*good, true), from_file);
    // bad_anim.dat has a right edge of 90 on a 40-pixel image, so it is refused. The grid is used
    // instead: 40 / 2 = 20 wide, 40 high.
    const auto grid = skin.animation(*bad, false);
    EXPECT_EQ(grid->frames_count(), 2); // the refused file gives the cel grid
    EXPECT_EQ(grid->frame_size(), Size(20, 40));
    const auto unnamed = strip(40, 40, 4, 1);
    // An image with no path cannot have a cache file, so its 4-cel grid is used.
    EXPECT_EQ(skin.animation(*unnamed, false)->frames_count(), 4);
    set_property_manager(nullptr);
    set_variant_property_manager(nullptr);
}

// The spot over a strip of ten 4x4 frames, with a 4x4 target that shows whether it drew.
struct TenFrames : ::testing::Test {
    // A 4 x 40 image with one column and ten rows gives ten 4 x 4 frames.
    std::unique_ptr<Wren::MemoryImage> image = strip(4, 40, 1, 10);
    AnimationSpot spot;
    void SetUp() override
    {
        spot.set_image(image.get());
        spot.set_duration(1.0f);
    }
    bool draws()
    {
        Wren::MemoryImage target;
        target.Create(4, 4);
        std::fill_n(target.GetBits(), 16, 0u);
        Wren::Graphics g(&target);
        spot.draw(g);
        // Index 5 is the pixel at (1, 1) of the 4 x 4 target, inside any drawn frame.
        return target.GetBits()[5] != 0;
    }
};

TEST_F(TenFrames, ForwardRunShowsFramesByTimeAndStopsHidden)
{
    EXPECT_EQ(spot.dimensions(), Size(4, 4));
    // A duration of 1 s over ten frames gives 100 ms per frame.
    EXPECT_EQ(spot.frame_time(), 100);
    EXPECT_FALSE(draws()); // idle
    spot.play();
    EXPECT_TRUE(draws());
    // 350 ms at 100 ms per frame shows frame 3, whose top is 3 * 4 = 12. update returns true here
    // because the shown frame changed, false at 960 while it stays the same, and true at 961 when
    // the run ends.
    EXPECT_TRUE(spot.update(0.35f));
    EXPECT_EQ(spot.current_frame(), 3);
    EXPECT_EQ(spot.frame_rect().mY, 12);
    EXPECT_FALSE(spot.update(0.04f)); // 390 ms: still frame 3
    // 1001 ms passes the 1000 ms duration, so the spot stops, resets to frame 0 and draws nothing.
    EXPECT_TRUE(spot.update(0.611f)); // 1001 ms: the end
    EXPECT_FALSE(spot.is_playing());
    EXPECT_TRUE(spot.is_stopped());
    EXPECT_EQ(spot.current_frame(), 0);
    EXPECT_FALSE(draws());
}

TEST_F(TenFrames, BackwardRunShowsFramesInReverseAndStopsOnTheFirst)
{
    spot.set_backward(true);
    spot.play();
    // A backward run starts on the last frame. After 350 ms it shows 9 - 3 = 6, whose top is 6 * 4
    // = 24.
    EXPECT_EQ(spot.current_frame(), 9);
    spot.update(0.35f);
    EXPECT_EQ(spot.current_frame(), 6);
    EXPECT_EQ(spot.frame_rect().mY, 24);
    // The total of 1001 ms ends the run, and it rests on frame 0 with top 0.
    EXPECT_TRUE(spot.update(0.651f));
    EXPECT_TRUE(spot.is_stopped());
    EXPECT_EQ(spot.current_frame(), 0);
    EXPECT_EQ(spot.frame_rect().mY, 0);
}

TEST_F(TenFrames, LoopingTimingAndClones)
{
    spot.set_duration(0.001f); // rounds to 0 ms a frame: 100 instead
    EXPECT_EQ(spot.frame_time(), 100);
    spot.set_duration(1.0f);
    spot.set_looped(true);
    spot.play();
    // Looped, the spot is still playing after 1.2 s, past its 1 s duration.
    spot.update(1.2f);
    EXPECT_TRUE(spot.is_playing());
    EXPECT_EQ(spot.current_frame(), 0);
    spot.set_precise_position(2.75f, -1.5f);
    // The whole position drops the fraction toward zero: 2.75 gives 2 and -1.5 gives -1.
    EXPECT_EQ(spot.position(), ravel::math::Point2i(2, -1));
    EXPECT_FLOAT_EQ(spot.precise_position().x, 2.75f);
    EXPECT_FLOAT_EQ(spot.precise_position().y, -1.5f);
    spot.set_position(ravel::math::Point2i(2, -1)); // any set_position clears the fraction
    EXPECT_FLOAT_EQ(spot.precise_position().x, 2.0f);
    // The clone keeps the frame time and size but is not playing, although the original is.
    const auto copy = spot.clone();
    EXPECT_EQ(copy->frame_time(), 100);
    EXPECT_FALSE(copy->is_playing());
    EXPECT_EQ(copy->dimensions(), spot.dimensions());
}

// A turned frame goes through the transformed drawing only when the application draws in 3-D;
// the plain path places the frame unturned. One 8 x 2 frame at (10, 10), a quarter turn: turned, it
// is a column 2 wide and 8 high about the frame's centre (14, 11).
TEST(AnimationSpot, ATurnedFrameIsTransformedOnlyIn3D)
{
    apptest::PrivateFolders folders;
    Wren::WrenAppBase app;
    Wren::InitTriangleSpanTable(); // the game's start-up fills the software rasteriser's table
    const auto image = strip(8, 2, 1, 1);
    AnimationSpot spot;
    spot.set_image(image.get());
    spot.set_duration(1.0f);
    spot.set_position({10, 10});
    spot.set_angle(std::numbers::pi_v<float> / 2);
    spot.play();
    const auto drawn = [&spot] {
        Wren::MemoryImage target;
        target.Create(30, 30);
        std::fill_n(target.GetBits(), 30 * 30, 0u);
        Wren::Graphics g(&target);
        spot.draw(g);
        std::vector<bool> lit(30 * 30);
        for (int i = 0; i < 30 * 30; ++i)
            lit[i] = target.GetBits()[i] != 0;
        return lit;
    };
    const auto at = [](const std::vector<bool>& pixels, int x, int y) { return pixels[y * 30 + x]; };

    // Without a display the frame is drawn unturned: x 10 .. 17, y 10 .. 11.
    const std::vector<bool> plain = drawn();
    EXPECT_TRUE(at(plain, 10, 10));
    EXPECT_TRUE(at(plain, 17, 11));
    EXPECT_FALSE(at(plain, 14, 8));
    EXPECT_FALSE(at(plain, 14, 14));

    // A display with mUse3D set is what sends the turned frame through the transformed drawing.
    app.mDisplay = std::make_unique<Wren::DDInterface>(&app);
    app.mDisplay->mUse3D = true;
    const std::vector<bool> turned = drawn();
    // Turned a quarter, the frame becomes a column at x 14 reaching from above y 8 to below y 14,
    // and the original band is no longer lit.
    EXPECT_TRUE(at(turned, 14, 8));
    EXPECT_TRUE(at(turned, 14, 14));
    EXPECT_FALSE(at(turned, 10, 10));
    EXPECT_FALSE(at(turned, 17, 11));

    // Doubled, the transformed frame spans 6 .. 21 about the same centre (the plain path's rounding
    // gives 7 .. 22).
    spot.set_angle(0.0f);
    // Scaled by 2, the frame is 16 wide and 4 high about (14, 11), so y 14 lies outside it.
    spot.set_scale(2.0f);
    const std::vector<bool> doubled = drawn();
    EXPECT_TRUE(at(doubled, 6, 11));
    EXPECT_TRUE(at(doubled, 21, 11));
    EXPECT_FALSE(at(doubled, 22, 11));
    EXPECT_FALSE(at(doubled, 14, 14));
    // The display is removed so that later drawing takes the plain path again.
    app.mDisplay.reset();
}

} // namespace
