/*
 * These tests cover the plane list that scrolls layered backgrounds, the window list that
 * hit-tests rectangles, and the saved form of both. PlaneList clamps a horizontal shift against
 * the screen width read from the "screen/@lx" config, with the first plane as the main one, and
 * moves the other planes in proportion to their widths. Plane maps points between plane and screen
 * by adding or removing its offset. Windows are inclusive rectangles searched in list order. Both
 * lists save a zero marker byte, a 32-bit count and each item as a marker plus raw floats, and
 * reading throws ravel::io::Failure on short or oversized input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/io_refs.h"
#include "logic/plane.h"
#include "logic/window.h"
#include "logic_test_support.h"

using namespace ravel::gloam::logic;
using namespace logic_test;

namespace {

// planes_of builds one plane per (offset x, width) pair, each 600 high with offset y 0.
PlaneList planes_of(std::initializer_list<std::pair<float, float>> offset_x_and_width)
{
    PlaneList list;
    for (const auto& [x, w] : offset_x_and_width)
        list.add(boost::shared_ptr<Plane>(new Plane(Vector2f(x, 0), Vector2f(w, 600))));
    return list;
}

} // namespace

// The applied shift a moves the first plane to x0 - a, kept within [lx - w, 0]. For {-700, 1600,
// 300}: -700 - 300 = -1000 is past -800, so a is cut to 100. A plane narrower than the screen goes
// to lx - w whatever the shift, and an empty list applies 0.
TEST(PlaneList, ClampScroll)
{
    ConfigFake config({{"screen/@lx", "800"}});
    struct Case {
        float x0, w, shift, applied;
    } cases[] = {
        {0, 1600, 100, 100},                       // within range
        {-100, 1600, -300, -100},                  // would pull the left edge onto the screen: x stops at 0
        {-700, 1600, 300, 100},                    // would uncover the right edge: x stops at 800 - 1600
        {0, 600, 0, -200},                         // narrower than the screen: ends at lx - w = 200 (> 0)
        {0, 600, -50, -200},      {0, 800, 30, 0}, // exactly as wide as the screen: cannot move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " " << c.w << " " << c.shift);
        const PlaneList list = planes_of({{c.x0, c.w}});
        EXPECT_EQ(list.clamp_scroll(c.shift), c.applied);
    }
    EXPECT_EQ(PlaneList().clamp_scroll(10), 0.0f);
}

TEST(PlaneList, ScrollUsesTheConfiguredScreenWidth)
{
    // With lx 1000 and a 1600-wide plane the largest shift is 600, so 5000 is cut to 600 and the
    // offset becomes -600.
    ConfigFake config({{"screen/@lx", "1000"}});
    PlaneList list = planes_of({{0, 1600}});
    EXPECT_EQ(list.scroll(5000), 600.0f);
    EXPECT_EQ(list[0]->offset.x, -600.0f);
}

TEST(PlaneList, ScrollMovesFartherPlanesLess)
{
    ConfigFake config({{"screen/@lx", "800"}});
    // Each plane moves by the shift times its (w - lx) over the first plane's (w - lx). The
    // 800-wide plane has 0 over 800, so it does not move.
    PlaneList list = planes_of({{0, 1600}, {0, 1200}, {0, 800}});
    EXPECT_EQ(list.scroll(400), 400.0f);
    EXPECT_EQ(list[0]->offset.x, -400.0f);
    EXPECT_EQ(list[1]->offset.x, -200.0f); // (1200 - 800) / (1600 - 800) of the shift
    EXPECT_EQ(list[2]->offset.x, 0.0f);
}

TEST(PlaneList, MainPlaneAsWideAsTheScreenDoesNotDivideByZero)
{
    // The main plane's w - lx is 0, the divisor of that ratio. The test expects the main plane
    // pulled back from -40 to 0, returned as a shift of -40, and the other planes left finite,
    // plane 1 still at -10.
    ConfigFake config({{"screen/@lx", "800"}});
    // The main plane was left off its place (say by a restored game): it is pulled back,
    // the others keep finite offsets.
    PlaneList list = planes_of({{-40, 800}, {-10, 1200}, {0, 800}});
    EXPECT_EQ(list.scroll(10), -40.0f);
    EXPECT_EQ(list[0]->offset.x, 0.0f);
    for (const auto& p : list)
        EXPECT_TRUE(std::isfinite(p->offset.x));
    EXPECT_EQ(list[1]->offset.x, -10.0f);
}

TEST(PlaneList, AtAndConversions)
{
    // at returns null outside [0, size). to_screen adds the offset, (1,1) + (3,4) = (4,5), and
    // to_plane undoes it.
    PlaneList list = planes_of({{10, 100}, {20, 100}});
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(2), nullptr);
    ASSERT_NE(list.at(1), nullptr);
    EXPECT_EQ(list.at(1)->offset.x, 20.0f);
    const Plane p(Vector2f(3, 4), Vector2f(10, 10));
    EXPECT_EQ(p.to_screen(Vector2f(1, 1)), Vector2f(4, 5));
    EXPECT_EQ(p.to_plane(p.to_screen(Vector2f(-7, 2))), Vector2f(-7, 2));
}

TEST(PlaneList, RoundTripIsByteExactAndKeepsSharing)
{
    // The list holds the first plane twice. Reading must restore one shared object for entries 0
    // and 2 and a separate one for 1. memcmp over the offset's 8 bytes demands bit-identical
    // floats, and rewriting must give the same bytes.
    PlaneList list = planes_of({{-0.1f, 1600.5f}, {3.75f, 900}});
    list.add(list[0]); // the same plane twice
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { list.write(os); });
    PlaneList back;
    read_bytes(bytes, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], back[2]);
    EXPECT_NE(back[0], back[1]);
    EXPECT_EQ(std::memcmp(&back[0]->offset, &list[0]->offset, 8), 0);
    EXPECT_EQ(back[1]->dimensions, Vector2f(900, 600));
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { back.write(os); }), bytes);
}

TEST(Plane, SavedAsRawFloats)
{
    // -0.0 and the subnormal 1e-38 check that the four floats are written and read back bit for
    // bit, after the zero marker.
    const Plane p(Vector2f(-0.0f, 1e-38f), Vector2f(1600.5f, 600));
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { p.save(os); });
    EXPECT_EQ(bytes, u8(0) + f32(-0.0f) + f32(1e-38f) + f32(1600.5f) + f32(600));
    Plane back;
    read_bytes(bytes, [&](ravel::io::IStream& is) { back.load(is); });
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { back.save(os); }), bytes);
}

TEST(PlaneList, DamagedCountFailsTheStream)
{
    // A count of 0x40000000 followed by only 12 bytes must throw and leave the list empty rather
    // than partly filled.
    PlaneList list;
    EXPECT_THROW(
        read_bytes(u8(0) + u32(0x40000000) + std::string(12, '\0'), [&](ravel::io::IStream& is) { list.read(is); }),
        ravel::io::Failure);
    EXPECT_TRUE(list.empty());
}

TEST(Window, ContainsEdgesAndConversions)
{
    // The window spans x 10..110 and y 20..70 with both edges inside. So (110,70) is in and
    // (111,70), (110,71) and (9,20) are out; clear makes it equal to a default Window.
    const Window w(Vector2f(10, 20), Vector2f(100, 50));
    struct Case {
        Vector2f p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{110, 70}, true}, {{60, 45}, true}, {{111, 70}, false}, {{110, 71}, false}, {{9, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(w.to_window(Vector2f(15, 25)), Vector2f(5, 5));
    EXPECT_EQ(w.to_screen(Vector2f(5, 5)), Vector2f(15, 25));
    Window cleared = w;
    cleared.clear();
    EXPECT_EQ(cleared, Window());
}

TEST(WindowList, FindTakesTheFirstInListOrder)
{
    WindowList list;
    // The windows overlap: (75,75) lies in both and find returns the first, 0. (120,120) lies only
    // in the second, and a point in neither gives -1.
    list.add(Window(Vector2f(0, 0), Vector2f(100, 100)));
    list.add(Window(Vector2f(50, 50), Vector2f(100, 100)));
    EXPECT_EQ(list.find(Vector2f(75, 75)), 0);
    EXPECT_EQ(list.find(Vector2f(120, 120)), 1);
    EXPECT_EQ(list.find(Vector2f(500, 0)), -1);
    EXPECT_EQ(list.at(1).x, 50.0f);
}

TEST(WindowList, StreamForm)
{
    WindowList list;
    list.add(Window(Vector2f(0.1f, 2), Vector2f(400, 600.25f)));
    list.add(Window(Vector2f(400, -0.0f), Vector2f(1e-7f, 600)));
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { list.write(os); });
    // Marker 0 and count 2 come first, then for each window a marker 0 and x, y, width and height
    // as floats.
    const std::string expected = u8(0) + u32(2) + u8(0) + f32(0.1f) + f32(2) + f32(400) + f32(600.25f) + u8(0) +
                                 f32(400) + f32(-0.0f) + f32(1e-7f) + f32(600);
    EXPECT_EQ(bytes, expected);

    WindowList back;
    // The target already holds one window; reading replaces the contents, leaving exactly the two
    // read.
    back.add(Window());
    read_bytes(bytes, [&](ravel::io::IStream& is) { back.read(is); });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { back.write(os); }), bytes);

    // The count marker; a short list raises; a huge count fails before sizing anything.
    read_bytes(u8(0) + u32(0xFFFFFFFE) + bytes.substr(1), [&](ravel::io::IStream& is) { back.read(is); });
    // Here 0xFFFFFFFE is followed by the original count 2 and its windows; the list still comes
    // back with two.
    EXPECT_EQ(back.size(), 2u);
    // Dropping the last byte throws. A count of 0x7FFFFFFF followed by only two windows' data
    // throws too.
    EXPECT_THROW(read_bytes(bytes.substr(0, bytes.size() - 1), [&](ravel::io::IStream& is) { back.read(is); }),
                 ravel::io::Failure);
    EXPECT_THROW(read_bytes(u8(0) + u32(0x7FFFFFFF) + bytes.substr(5), [&](ravel::io::IStream& is) { back.read(is); }),
                 ravel::io::Failure);
}
