// Tooltips: the nine pieces of the bubble, how they are drawn and flipped, the content inside the
// paddings, the text tooltip's text and font, and where the screen system places a tooltip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/resources/resource_manager.h"
#include "framework/widgets/widget_manager.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "wren/control_impl.h"
#include "wren/property_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/static_controls.h"
#include "wren/tooltip.h"

namespace {

using namespace ravel::wren;
using Point = Control::Point;
using Size = Control::Size;

// Every pixel tells where it came from: x in the low byte, y in the next.
std::uint32_t coded(int x, int y) { return 0xFF000000u | (static_cast<std::uint32_t>(y) << 8) | x; }

std::unique_ptr<Wren::MemoryImage> coded_image(int w, int h)
{
    auto image = std::make_unique<Wren::MemoryImage>();
    image->Create(w, h);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = coded(x, y);
    image->MarkBitsChanged();
    return image;
}

std::uint32_t pixel(Wren::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.mWidth + x]; }

// An opaque black target: what is drawn on it opaquely comes out exactly.
constexpr std::uint32_t kBlack = 0xFF000000u;
void make_black(Wren::MemoryImage& target, int w, int h)
{
    const std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h, kBlack);
    target.SetBits(bits.data(), w, h);
}

// True when the piece is exactly the rectangle (x, y, w, h) of the coded source.
::testing::AssertionResult piece_is(Wren::MemoryImage* piece, int x, int y, int w, int h)
{
    if (piece == nullptr)
        return ::testing::AssertionFailure() << "no piece";
    if (piece->mWidth != w || piece->mHeight != h)
        return ::testing::AssertionFailure() << "size " << piece->mWidth << " x " << piece->mHeight;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (pixel(*piece, col, row) != coded(x + col, y + row))
                return ::testing::AssertionFailure() << "pixel " << col << "," << row;
    return ::testing::AssertionSuccess();
}

TEST(NineSlice, PiecesAreTheRectanglesBetweenTheBorders)
{
    auto source = coded_image(64, 48);
    const NineSlice pieces = cut_nine_slice(*source, Borders{8, 8, 8, 8});
    struct Case {
        Piece piece;
        int x, y, w, h;
    };
    const Case cases[] = {
        {Piece::left, 0, 8, 8, 32},      {Piece::top, 8, 0, 48, 8},         {Piece::right, 56, 8, 8, 32},
        {Piece::bottom, 8, 40, 48, 8},   {Piece::centre, 8, 8, 48, 32},     {Piece::top_left, 0, 0, 8, 8},
        {Piece::top_right, 56, 0, 8, 8}, {Piece::bottom_left, 0, 40, 8, 8}, {Piece::bottom_right, 56, 40, 8, 8},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(piece_is(pieces[static_cast<std::size_t>(c.piece)].get(), c.x, c.y, c.w, c.h))
            << static_cast<int>(c.piece);

    // Uneven borders, and borders wider than the image leave the pieces between them out.
    const NineSlice uneven = cut_nine_slice(*source, Borders{3, 5, 7, 2});
    EXPECT_TRUE(piece_is(uneven[static_cast<std::size_t>(Piece::right)].get(), 57, 5, 7, 41));
    EXPECT_TRUE(piece_is(uneven[static_cast<std::size_t>(Piece::bottom)].get(), 3, 46, 54, 2));
    const NineSlice wide = cut_nine_slice(*source, Borders{40, 0, 40, 0});
    EXPECT_EQ(wide[static_cast<std::size_t>(Piece::centre)], nullptr);
    EXPECT_EQ(wide[static_cast<std::size_t>(Piece::top_left)], nullptr); // no height
}

TEST(NineSlice, MirroringReversesRowsOrColumns)
{
    auto image = coded_image(5, 3);
    mirror_horizontally(*image);
    EXPECT_EQ(pixel(*image, 0, 1), coded(4, 1));
    EXPECT_EQ(pixel(*image, 4, 2), coded(0, 2));
    mirror_vertically(*image);
    EXPECT_EQ(pixel(*image, 0, 0), coded(4, 2));
    EXPECT_EQ(pixel(*image, 2, 1), coded(2, 1)); // the middle stays
}

TEST(NineSlice, FadedDrawingRoundsThePlaceClipsAndIgnoresTheContextColour)
{
    auto dot = coded_image(4, 4);
    Wren::MemoryImage target;
    make_black(target, 10, 10);
    Wren::Graphics g(&target);
    g.SetColor(Wren::Color(0, 0, 0, 0)); // must play no part
    g.SetColorizeImages(true);
    g.mTranslateX = 0.6f; // 2 + 0.6 + 0.5 is placed at 3
    g.ClipRect(0, 0, 5, 10);
    draw_at(dot.get(), g, 2, 8); // rows 8 and 9 only; columns 3 and 4 only
    EXPECT_EQ(pixel(target, 3, 8), coded(0, 0));
    EXPECT_EQ(pixel(target, 4, 9), coded(1, 1));
    EXPECT_EQ(pixel(target, 5, 8), kBlack); // clipped
    EXPECT_EQ(pixel(target, 2, 8), kBlack);

    Wren::MemoryImage half;
    half.Create(1, 1);
    Wren::Graphics h(&half);
    draw_faded(dot.get(), h, 0, 0, 0.0f);
    EXPECT_EQ(pixel(half, 0, 0), 0u);
    draw_faded(dot.get(), h, 0, 0, 0.5f);
    EXPECT_EQ(pixel(half, 0, 0) >> 24, 128u);
}

// A common skin with a tooltip "tips/plain" (borders 8, paddings partly given) and a bubble image,
// and a main skin with one text.
struct TooltipSkins : ::testing::Test {
    testsupport::TempDir dir;
    WrenPropertyManager common;
    WrenPropertyManager variant;
    Wren::ResourceManager resources{nullptr};
    std::unique_ptr<Wren::MemoryImage> bubble;

    void SetUp() override
    {
        set_property_manager(&common);
        set_variant_property_manager(&variant);
        testsupport::write_file(dir.file("common.xml"),
                                "<?xml version=\"1.0\"?>\n<tips>\n"
                                " <plain><border left=\"8\" top=\"8\" right=\"8\" bottom=\"8\"/>"
                                "<padding left=\"10\" bottom=\"4\"/></plain>\n"
                                " <bare><border left=\"6\" right=\"2\"/></bare>\n"
                                "</tips>\n");
        testsupport::write_file(dir.file("skin.xml"), "<?xml version=\"1.0\"?>\n<tips><plain text=\"x\"/></tips>\n");
        testsupport::write_file(dir.file("en.xml"), "<?xml version=\"1.0\"?>\n<tips><hint>From the table</hint>"
                                                    "<plain><text>Plain text</text></plain></tips>\n");
        bubble = coded_image(64, 48);
        auto* res = new Wren::ResourceManager::ImageRes;
        res->mId = "tips/plain";
        res->mImage = bubble.get();
        resources.mImageMap[res->mId] = res;
        set_common_skin_file(dir.file("common.xml"));
        create_common_skin(&resources);
        set_skin_file(dir.file("skin.xml"));
        set_language_file(dir.file("en.xml"));
        set_resources_file("");
        create_skin(nullptr);
        set_screen_size(600, 400);
    }
    void TearDown() override
    {
        destroy_skins();
        set_common_skin_file("");
        create_common_skin(nullptr);
        set_skin_file("");
        set_language_file("");
        set_screen_size(0, 0);
        set_property_manager(nullptr);
        set_variant_property_manager(nullptr);
    }
};

TEST_F(TooltipSkins, ContentSitsInsideThePaddingsWhichDefaultToTheBorders)
{
    Tooltip tip("tips/plain");
    EXPECT_EQ(tip.padding_left(), 10);
    EXPECT_EQ(tip.padding_top(), 8); // not given: the border
    EXPECT_EQ(tip.padding_right(), 8);
    EXPECT_EQ(tip.padding_bottom(), 4);
    EXPECT_EQ(tip.horizontal_side(), 10);
    EXPECT_EQ(tip.vertical_side(), 8);
    EXPECT_EQ(tip.alternative_horizontal_side(), 8);
    EXPECT_EQ(tip.alternative_vertical_side(), 4);

    auto content = std::make_shared<Control>();
    content->set_dimensions(Size(30, 20));
    tip.set_owner(content);
    EXPECT_EQ(content->parent(), &tip);
    EXPECT_EQ(content->position(), Point(10, 8));
    EXPECT_EQ(tip.dimensions(), Size(48, 32));

    // Without a bubble image: no frame, yet a flip swaps the sides, sets its flag and moves the
    // content to the new padding; a second flip undoes all of it.
    Tooltip bare("tips/bare");
    EXPECT_EQ(bare.piece(Piece::centre), nullptr);
    auto inside = std::make_shared<Control>();
    inside->set_dimensions(Size(30, 20));
    bare.set_owner(inside);
    const Point before = inside->position();
    bare.flip_horizontally();
    EXPECT_EQ(bare.padding_left(), 2);
    EXPECT_EQ(bare.borders().right, 6);
    EXPECT_TRUE(bare.is_flipped_horizontally());
    EXPECT_FALSE(bare.is_flipped_vertically());
    EXPECT_EQ(inside->position(), Point(2, before.y));
    bare.flip_horizontally();
    EXPECT_FALSE(bare.is_flipped_horizontally());
    EXPECT_EQ(inside->position(), before);
}

TEST_F(TooltipSkins, TheBubbleIsDrawnWithStretchedEdgesBetweenItsCorners)
{
    auto solid = std::make_unique<Wren::MemoryImage>();
    solid->Create(64, 48);
    // One colour per piece: the column band (0, 1, 2) and the row band (0, 1, 2) of the pixel.
    auto band = [](int v, int size) { return v < 8 ? 0 : v >= size - 8 ? 2 : 1; };
    auto colour = [](int col, int row) { return 0xFF000000u | static_cast<std::uint32_t>(0x10 * (3 * row + col) + 1); };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            solid->GetBits()[y * 64 + x] = colour(band(x, 64), band(y, 48));
    solid->MarkBitsChanged();
    static_cast<Wren::ResourceManager::ImageRes*>(resources.mImageMap["tips/plain"])->mImage = solid.get();

    Tooltip tip("tips/plain");
    tip.set_dimensions(Size(100, 50));
    Wren::MemoryImage target;
    make_black(target, 100, 50);
    Wren::Graphics g(&target);
    tip.draw(g);
    // The right edge is stretched to 8 x 34 at (92, 8); every pixel shows its piece (the stretch
    // filter may round a colour by a step).
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            const int got = static_cast<int>(pixel(target, x, y) & 0xFF);
            const int want = static_cast<int>(colour(band(x, 100), band(y, 50)) & 0xFF);
            ASSERT_LE(std::abs(got - want), 2) << x << "," << y;
        }
}

TEST_F(TooltipSkins, FlippingMirrorsTheBubbleAndSwapsTheSidesAndTwiceRestoresThem)
{
    Tooltip tip("tips/plain");
    auto content = std::make_shared<Control>();
    content->set_dimensions(Size(30, 20));
    tip.set_content(content);

    tip.flip_horizontally();
    EXPECT_TRUE(tip.is_flipped_horizontally());
    EXPECT_EQ(tip.padding_left(), 8);
    EXPECT_EQ(tip.padding_right(), 10);
    EXPECT_EQ(content->position(), Point(8, 8));
    // The top-left corner is now the mirrored top-right one.
    Wren::MemoryImage* corner = tip.piece(Piece::top_left);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(pixel(*corner, 0, 0), coded(63, 0));
    EXPECT_EQ(pixel(*corner, 7, 3), coded(56, 3));

    // Both axes: the flip of one axis keeps the other's mirroring.
    tip.flip_vertically();
    EXPECT_EQ(tip.padding_top(), 4);
    EXPECT_EQ(tip.padding_bottom(), 8);
    EXPECT_EQ(pixel(*tip.piece(Piece::top_left), 0, 0), coded(63, 47));

    tip.flip_vertically();
    tip.flip_horizontally();
    EXPECT_FALSE(tip.is_flipped_horizontally());
    EXPECT_FALSE(tip.is_flipped_vertically());
    EXPECT_EQ(tip.padding_left(), 10);
    EXPECT_EQ(tip.padding_bottom(), 4);
    EXPECT_TRUE(piece_is(tip.piece(Piece::top_left), 0, 0, 8, 8));
    EXPECT_TRUE(piece_is(tip.piece(Piece::right), 56, 8, 8, 32));
    EXPECT_EQ(content->position(), Point(10, 8));
}

TEST_F(TooltipSkins, TextTooltipTakesTableTextsWrapsAtAThirdOfTheWindowAndFallsBackToTheSystemFont)
{
    TextTooltip from_table("tips/plain", L"tips/hint");
    EXPECT_EQ(from_table.text(), L"From the table");
    TextTooltip literal("tips/plain", L"Just this");
    EXPECT_EQ(literal.text(), L"Just this");
    TextTooltip from_node("tips/plain", L"");
    EXPECT_EQ(from_node.text(), L"Plain text");

    // No "/font" resource: the system face at 14 points.
    auto* font = dynamic_cast<Wren::SysFont*>(literal.font());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mFaceName, "SansSerif");
    EXPECT_EQ(font->mPointSize, 14);

    // A short text makes a narrow tooltip; a long one wraps at 600 / 3 over several lines.
    const Size narrow = literal.text_control().dimensions();
    EXPECT_GT(narrow.width, 0);
    EXPECT_LT(narrow.width, 200);
    EXPECT_EQ(literal.dimensions(), Size(10 + narrow.width + 8, 8 + narrow.height + 4));
    TextTooltip long_text("tips/plain", L"one two three four five six seven eight nine ten eleven twelve thirteen "
                                        L"fourteen fifteen sixteen seventeen eighteen nineteen twenty");
    const Size wrapped = long_text.text_control().dimensions();
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GE(wrapped.height, 3 * narrow.height);
}

TEST(TooltipPlace, CentredOverThePointerKeptInTheWindowAndRaisedByTheOffset)
{
    struct Case {
        int x, y;
        Point expected;
    };
    const int W = 640;
    const Case cases[] = {
        {30, 200, {0, 200 - 50 + 2 - 5}}, // would start left of the window
        {W - 10, 200, {W - 100, 147}},    // would end right of it
        {300, 200, {250, 147}},           // centred
        {300, 10, {250, -5}},             // the top stops at the window's, then the offset
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltip_place(Size(100, 50), Point(0, 5), c.x, c.y, W), c.expected) << c.x << "," << c.y;
}

TEST(Tooltip, DestroyedItClosesThePopupOnlyWhenItIsThePopup)
{
    Wren::WidgetManager manager(nullptr);
    {
        auto tip = std::make_unique<Tooltip>("");
        manager.OpenPopupWidget(&tip->widget());
        tip.reset();
        EXPECT_EQ(manager.mPopupWidget, nullptr);
        EXPECT_TRUE(manager.mChildren.empty());
    }
    Tooltip shown("");
    manager.OpenPopupWidget(&shown.widget());
    {
        Control screen;
        manager.AddChild(&screen.widget());
        auto inner = std::make_unique<Tooltip>("");
        screen.add_control(inner.get());
        inner.reset(); // a tooltip in a screen's tree
        EXPECT_EQ(manager.mPopupWidget, &shown.widget());
        manager.RemoveChild(&screen.widget());
    }
    manager.ClosePopupWidget();
}

} // namespace
