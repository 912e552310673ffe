// The by-image task's picture: mirrored and turned as the object's place shows it, fitted into the
// entry's room, outlined in the contour type, and the catalogue's shared picture left untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/renderers/task_picture.h"
#include "logic/tasks_list_images.h"
#include "pixel_fixture.h"

namespace {

using ravel::gloam::gui::make_task_picture;
using ravel::gloam::gui::TaskPictureRoom;
using ravel::gloam::logic::ImageTask;

const std::uint32_t red = 0xffff0000u, blue = 0xff0000ffu, green = 0xff00ff00u, white = 0xffffffffu;

// 20 x 10 in four quadrants: red and blue above, green and white below.
boost::shared_ptr<Wren::MemoryImage> quadrants()
{
    std::vector<std::uint32_t> bits;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            bits.push_back(y < 5 ? (x < 10 ? red : blue) : (x < 10 ? green : white));
    return pixels::of(20, 10, bits);
}

// The colour a pixel mostly is: 'R', 'G', 'B', 'W', or '.' when it is mostly transparent.
char colour_at(Wren::MemoryImage& image, int x, int y)
{
    const std::uint32_t p = pixels::at(image, x, y);
    if (pixels::channel(p, 24) < 128)
        return '.';
    const bool r = pixels::channel(p, 16) > 128, g = pixels::channel(p, 8) > 128, b = pixels::channel(p, 0) > 128;
    return r && g && b ? 'W' : r ? 'R' : g ? 'G' : b ? 'B' : '?';
}

// The quadrants' colours read at the centres of the picture's quarters: top left, top right,
// bottom left, bottom right.
std::string quarters(Wren::MemoryImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    return {colour_at(image, w / 4, h / 4), colour_at(image, 3 * w / 4, h / 4), colour_at(image, w / 4, 3 * h / 4),
            colour_at(image, 3 * w / 4, 3 * h / 4)};
}

TEST(TaskPicture, IsMirroredThenTurnedAsTheSceneShowsThePlaceAndTheSourceStaysAsItWas)
{
    const auto source = quadrants();
    const std::vector<std::uint32_t> before(source->GetBits(), source->GetBits() + 200);
    const float quarter_turn = 1.5707964f;
    const struct {
        const char* what;
        ImageTask task;
        int width, height; // the turned picture's box (one pixel larger), in a room of its height
        const char* quarters;
    } cases[] = {
        {"as it is", {"p", 0.0f, false, false}, 21, 11, "RBGW"},
        {"mirrored horizontally", {"p", 0.0f, true, false}, 21, 11, "BRWG"},
        {"mirrored vertically", {"p", 0.0f, false, true}, 21, 11, "GWRB"},
        {"mirrored both ways", {"p", 0.0f, true, true}, 21, 11, "WGBR"},
        // A quarter turn as the scene's drawer turns it: the top right corner comes to the top left.
        {"turned a quarter", {"p", quarter_turn, false, false}, 11, 21, "BWRG"},
        {"turned back a quarter", {"p", -quarter_turn, false, false}, 11, 21, "GRWB"},
        {"half turned", {"p", 2.0f * quarter_turn, false, false}, 21, 11, "WGBR"},
        {"mirrored, then turned", {"p", quarter_turn, true, false}, 11, 21, "RGBW"},
    };
    for (const auto& c : cases) {
        TaskPictureRoom room;
        room.height = c.height;
        room.max_width = 100;
        const auto picture = make_task_picture(source.get(), c.task, room);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->GetWidth(), c.width) << c.what;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.what;
        EXPECT_EQ(quarters(*picture), c.quarters) << c.what;
        EXPECT_EQ(std::vector<std::uint32_t>(source->GetBits(), source->GetBits() + 200), before) << c.what;
    }
}

TEST(TaskPicture, FitsTheEntrysHeightOrThePanelsWidthKeepingItsProportions)
{
    const auto source = quadrants(); // turned unturned: 21 x 11
    const struct {
        int height, max_width;
        int width_out, height_out;
    } cases[] = {
        {22, 100, 42, 22}, // the height sets the size
        {22, 21, 21, 11},  // 42 too wide: the height shrinks in proportion
        {11, 21, 21, 11},  // exactly the width
        {1, 100, 1, 1},    // whole numbers: 21 / 11 of one pixel is one
    };
    for (const auto& c : cases) {
        TaskPictureRoom room;
        room.height = c.height;
        room.max_width = c.max_width;
        const auto picture = make_task_picture(source.get(), ImageTask{"p"}, room);
        ASSERT_TRUE(picture) << c.height << " in " << c.max_width;
        EXPECT_EQ(picture->GetWidth(), c.width_out) << c.height << " in " << c.max_width;
        EXPECT_EQ(picture->GetHeight(), c.height_out) << c.height << " in " << c.max_width;
    }
}

TEST(TaskPicture, TheContourTypeShowsTheOutlineInItsColourFillingTheSameRoom)
{
    const auto source = pixels::filled(20, 10, white);
    TaskPictureRoom room;
    room.height = 19;
    room.max_width = 100;
    room.outline = true;
    room.outline_colour = Wren::Color(0, 255, 0);
    room.outline_width = 4;
    // The picture is fitted into 11 pixels (19 less the outline on both sides), then grown by it.
    const auto picture = make_task_picture(source.get(), ImageTask{"p"}, room);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 21 + 8);
    EXPECT_EQ(picture->GetHeight(), 19);
    // Around the shape the outline's colour, fading outwards; inside nothing.
    const std::uint32_t near_edge = pixels::at(*picture, 4, 9), farther = pixels::at(*picture, 2, 9);
    EXPECT_EQ(near_edge & 0xffffffu, 0x00ff00u);
    EXPECT_GT(pixels::channel(near_edge, 24), pixels::channel(farther, 24));
    EXPECT_GT(pixels::channel(farther, 24), 0);
    EXPECT_EQ(farther & 0xffffffu, 0x00ff00u);
    EXPECT_EQ(pixels::channel(pixels::at(*picture, 14, 9), 24), 0);
}

TEST(TaskPicture, NoPictureOrNoRoomGivesNone)
{
    const auto source = quadrants();
    auto empty = boost::make_shared<Wren::MemoryImage>();
    TaskPictureRoom room;
    room.height = 10;
    room.max_width = 100;
    EXPECT_FALSE(make_task_picture(nullptr, ImageTask{"p"}, room));
    EXPECT_FALSE(make_task_picture(empty.get(), ImageTask{"p"}, room));
    // An angle that is not a number leaves the picture unturned.
    const auto unturned = make_task_picture(source.get(), ImageTask{"p", std::nanf("")}, room);
    ASSERT_TRUE(unturned);
    EXPECT_EQ(unturned->GetHeight(), 10);
    room.height = 0;
    EXPECT_FALSE(make_task_picture(source.get(), ImageTask{"p"}, room));
    room.height = 10;
    room.max_width = 0;
    EXPECT_FALSE(make_task_picture(source.get(), ImageTask{"p"}, room));
    // The outline needs 8 of the 7 pixels: no room left for the picture.
    room.max_width = 100;
    room.height = 7;
    room.outline = true;
    room.outline_width = 4;
    EXPECT_FALSE(make_task_picture(source.get(), ImageTask{"p"}, room));
}

} // namespace
