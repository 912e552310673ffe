/*
 * Tests the contour builder and MaskData, a painted opacity mask over an object picture, through
 * an ObjsDataReader fed from in-memory pictures. A mask is attached to a reader, expanded to the
 * picture's full size and registered. trim then cuts its cells to the painted bounding box and
 * moves the presentation's junction point to match, and expand undoes this. Painting changes the
 * cells and the mask's picture and widens the presentation's dirty rectangle. Masks round-trip
 * through a masks file, and a damaged file must raise when loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/io_file_stream.h"
#include "base/io_refs.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "support/fuzz_seeds.h"
#include "support/level_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace level_test;
using ravel::gloam::core::create_contour;
using ravel::gloam::core::MaskData;
using ravel::gloam::core::ObjsDataReader;

std::uint32_t alpha_at(const core::ImagePtr& image, int x, int y)
{
    // Alpha is the top byte of each 32-bit pixel, and rows are GetWidth() pixels long.
    return image->GetBits()[y * image->GetWidth() + x] >> 24;
}

TEST(Contour, OnePixelWithWidthTwoGivesTheFadingHalo)
{
    Wren::MemoryImage src;
    src.Create(1, 1);
    src.GetBits()[0] = 0xFFFFFFFFu;
    src.MarkBitsChanged();
    // A width of 2 grows the picture by 2 on every side, so it is 1 + 2 * 2 = 5 pixels square.
    const auto contour = create_contour(&src, 0, Wren::Color(10, 20, 30), 2);
    ASSERT_TRUE(contour);
    ASSERT_EQ(contour->GetWidth(), 5);
    ASSERT_EQ(contour->GetHeight(), 5);
    EXPECT_EQ(contour->GetBits()[2 * 5 + 2], 0u); // the shape itself stays transparent
    struct Case {
        int x, y;
        std::uint32_t alpha;
    };
    // Alpha fades with distance from the shape: 127 at distance 1, 74 on the diagonal (about 1.41)
    // and 0 at distance 2. Each of these pixels has the colour (10, 20, 30), which is 0x0A141E.
    const Case cases[] = {{2, 1, 127}, {1, 2, 127}, {3, 2, 127}, {2, 3, 127}, {1, 1, 74}, {3, 3, 74},
                          {1, 3, 74},  {3, 1, 74},  {2, 0, 0},   {0, 2, 0},   {4, 2, 0},  {2, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(alpha_at(contour, c.x, c.y), c.alpha);
        EXPECT_EQ(contour->GetBits()[c.y * 5 + c.x] & 0xFFFFFFu, 0x0A141Eu);
    }
    // Beyond the radius nothing is drawn at all.
    EXPECT_EQ(contour->GetBits()[0], 0u);
    EXPECT_EQ(contour->GetBits()[1 * 5 + 0], 0u);
}

TEST(Contour, ThresholdDecidesWhatIsSolid)
{
    Wren::MemoryImage src;
    src.Create(1, 1);
    src.GetBits()[0] = 0x96000000u; // alpha 150
    src.MarkBitsChanged();
    // With width 1 the result is 3 by 3. As with distance 2 above, the pixel at the full width's
    // distance gets alpha 0.
    EXPECT_EQ(alpha_at(create_contour(&src, 0, Wren::Color(0, 0, 0), 1), 0, 1), 0u); // solid: a ring at 1
    EXPECT_EQ(create_contour(&src, 0, Wren::Color(0, 0, 0), 1)->GetBits()[3], 0x00000000u);
    const auto none = create_contour(&src, 1, Wren::Color(0, 0, 0), 1); // needs 200
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(none->GetBits()[i], 0u);
    // No source, or a width of 100000, gives no contour at all.
    EXPECT_FALSE(create_contour(nullptr, 0, Wren::Color(0, 0, 0), 4));
    EXPECT_FALSE(create_contour(&src, 0, Wren::Color(0, 0, 0), 100000));
}

// A reader whose pictures are 4 x 3, with its masks file in a temporary folder.
struct Masks : ::testing::Test {
    testsupport::TempDir dir;
    ConfigScope config;
    MemoryPictures pictures;
    // config and pictures are declared before reader, so both outlive it when the fixture is
    // destroyed. The last test relies on config still existing at that point.
    std::unique_ptr<ObjsDataReader> reader = std::make_unique<ObjsDataReader>(&pictures);

    // Each test's masks file lives in that test's own temporary folder.
    void SetUp() override { reader->set_masks_file(dir.file("mask_data.dat")); }

    // An attached, expanded mask "m" over src.png at origin (2, 3), junction point (10, 10).
    boost::shared_ptr<MaskData> make_mask(const std::string& name = "m")
    {
        // The mask keeps the junction point (10, 10). The presentation's point is that minus the
        // origin: (10 - 2, 10 - 3) = (8, 7).
        auto mask = boost::make_shared<MaskData>(name, Vector2f(10.0f, 10.0f), "src.png", Vector2f(2.0f, 3.0f));
        mask->attach(reader.get());
        mask->expand();
        reader->add_mask(mask);
        return mask;
    }
    // Reads the junction point held by the reader's presentation, which trim and expand move.
    Vector2f junction(const std::string& name = "m") { return reader->manager().presentation(name)->junction_point; }
};

TEST_F(Masks, TrimKeepsTheBoundingBoxAndMovesTheJunctionPoint)
{
    auto mask = make_mask();
    EXPECT_TRUE(mask->is_expanded());
    // Expanded to the 4 by 3 picture, the mask has 12 cells, all 0 at first.
    EXPECT_EQ(mask->cells.size(), 12u);
    EXPECT_EQ(junction(), Vector2f(8.0f, 7.0f));
    mask->cells[1 * 4 + 1] = 200;
    mask->cells[1 * 4 + 2] = 255;
    // The painted cells (1, 1) and (2, 1) give a crop at (1, 1), 2 wide and 1 high. The junction
    // point moves by the crop offset, from (8, 7) to (7, 6).
    mask->trim();
    EXPECT_EQ(mask->crop_x, 1);
    EXPECT_EQ(mask->crop_y, 1);
    EXPECT_EQ(mask->crop_width, 2);
    EXPECT_EQ(mask->crop_height, 1);
    EXPECT_EQ(mask->cells, (std::vector<std::uint8_t>{200, 255}));
    EXPECT_EQ(junction(), Vector2f(7.0f, 6.0f));
    // The picture: the source's colours under the painted opacity.
    ASSERT_EQ(mask->image->GetWidth(), 2);
    // (Colours within the drawing's rounding of one step per channel.)
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
                return false;
        return true;
    };
    EXPECT_EQ(alpha_at(mask->image, 0, 0), 200u);
    EXPECT_EQ(alpha_at(mask->image, 1, 0), 255u);
    // The expected colours are the source's at indices 5 and 6, which are cells (1, 1) and (2, 1)
    // of the 4-wide picture.
    EXPECT_TRUE(near(mask->image->GetBits()[0], 0xFF102030u + 5));
    EXPECT_TRUE(near(mask->image->GetBits()[1], 0xFF102030u + 6));
    // The reader answers the mask's name with the mask's own picture.
    EXPECT_EQ(reader->presentation_image("m", false), mask->image);

    // Trimming a mask that is already trimmed changes nothing.
    mask->trim();
    EXPECT_EQ(mask->crop_x, 1);
    EXPECT_EQ(mask->crop_width, 2);
    EXPECT_EQ(junction(), Vector2f(7.0f, 6.0f));

    // expand restores all 12 cells with the painted values in their old places and puts the
    // junction point back.
    mask->expand();
    EXPECT_EQ(mask->cells[1 * 4 + 2], 255);
    EXPECT_EQ(junction(), Vector2f(8.0f, 7.0f));

    // Nothing painted: an empty area, its offset moved by its former size.
    std::fill(mask->cells.begin(), mask->cells.end(), 0);
    // Starting from the full 4 by 3 area at (0, 0), the empty crop lands at (4, 3).
    mask->trim();
    EXPECT_EQ(mask->crop_width, 0);
    EXPECT_EQ(mask->crop_x, 4);
    EXPECT_EQ(mask->crop_y, 3);
}

// The masks cut out of one picture read one kept copy of it rather than a copy each.
TEST_F(Masks, MasksOfOnePictureShareItsKeptCopy)
{
    const auto first = make_mask("a");
    const auto second = make_mask("b");
    // Both masks hold the same picture, the one the pictures give for the full path of src.png
    // under the objects images folder.
    ASSERT_TRUE(first->source_image);
    EXPECT_EQ(first->source_image, second->source_image);
    EXPECT_EQ(first->source_image, pictures.image_by_path(reader->objects_images_folder() + "/src.png", false));
}

TEST_F(Masks, PaintRaisesOrLowersCellsInsideTheMaskOnly)
{
    auto mask = make_mask();
    const auto& rect = reader->manager().presentation("m")->dirty_rect;
    // paint takes picture coordinates. Minus the origin (2, 3), the point (3, 4) is cell (1, 1),
    // index 1 * 4 + 1 = 5.
    mask->paint(3, 4, 100, MaskData::raise); // local (1, 1)
    EXPECT_EQ(mask->cells[5], 100);
    EXPECT_EQ(alpha_at(mask->image, 1, 1), 100u);
    // The dirty rectangle uses mask coordinates, with right and bottom one past the painted cell.
    // Cell (1, 1) gives left 1 and bottom 2, and adding cell (3, 2) widens it to right 4 and
    // bottom 3.
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 2);
    mask->paint(5, 5, 50, MaskData::raise); // local (3, 2)
    EXPECT_EQ(rect.right, 4);
    EXPECT_EQ(rect.bottom, 3);
    EXPECT_EQ(rect.left, 1);

    // A value on the wrong side, an unknown mode, or a point outside change nothing.
    mask->paint(3, 4, 60, MaskData::raise);
    mask->paint(3, 4, 160, MaskData::lower);
    mask->paint(3, 4, 0, 7);
    mask->paint(1, 4, 255, MaskData::raise);
    mask->paint(6, 4, 255, MaskData::raise);
    EXPECT_EQ(mask->cells[5], 100);
    // Only cells 5 and 11 have been painted, so 10 of the 12 cells are still 0.
    EXPECT_EQ(std::count(mask->cells.begin(), mask->cells.end(), 0), 10);
    mask->paint(3, 4, 20, MaskData::lower);
    EXPECT_EQ(mask->cells[5], 20);
}

TEST_F(Masks, PaintingATrimmedMaskStaysInsideItsPicture)
{
    auto mask = make_mask();
    mask->cells[1 * 4 + 1] = 10;
    mask->cells[2 * 4 + 2] = 10;
    mask->trim(); // crop (1, 1) 2 x 2
    ASSERT_EQ(mask->image->GetWidth(), 2);
    // The last cell of the crop; in full-area coordinates its pixel would lie past the picture.
    mask->paint(2 + 2, 3 + 2, 90, MaskData::raise);
    // Cell (1, 1) of the 2 by 2 crop is index 3, and its pixel is (1, 1) of the 2-wide trimmed
    // picture.
    EXPECT_EQ(mask->cells[3], 90);
    EXPECT_EQ(alpha_at(mask->image, 1, 1), 90u);
    // The left edge is the crop x plus the local x: 1 + 1 = 2.
    EXPECT_EQ(reader->manager().presentation("m")->dirty_rect.left, 2); // full-area coordinates
}

TEST_F(Masks, MaskNamesAvoidCatalogueNames)
{
    // The name takes the form mask_<object>_<n>, using the first n that is not yet taken.
    EXPECT_EQ(reader->make_mask_name("chair"), "mask_chair_0");
    make_mask("mask_chair_0");
    EXPECT_EQ(reader->make_mask_name("chair"), "mask_chair_1");
    // remove_mask drops the mask but not its catalogue entry, so mask_chair_0 stays taken.
    reader->remove_mask("mask_chair_0");
    EXPECT_FALSE(reader->mask("mask_chair_0"));
    EXPECT_EQ(reader->make_mask_name("chair"), "mask_chair_1"); // the description stays
}

TEST_F(Masks, SavedMasksLoadBackTrimmedUnderTheirOwnNames)
{
    reader->load_masks(); // no file: no masks
    EXPECT_TRUE(reader->masks().empty());
    auto a = make_mask("a");
    a->cells[2 * 4 + 3] = 77;
    auto b = make_mask("b");
    b->cells[0] = 1;
    // Written under keys that differ from the names.
    {
        // The file is written by hand: a leading byte 0, a count of 2, and then each key string
        // followed by the mask's shared_ptr record.
        ravel::io::OFStream out(reader->masks_file(), 18, 13);
        out.write_u8(0);
        out.write_count(2);
        out.write_string("key_one");
        ravel::io::write_shared_ptr(out, a);
        out.write_string("key_two");
        ravel::io::write_shared_ptr(out, b);
        ASSERT_TRUE(out.close());
    }
    ObjsDataReader other(&pictures);
    other.set_masks_file(reader->masks_file());
    other.load_masks();
    // Masks are registered under the names in their records, not under the keys, and they come
    // back trimmed. The only painted cell of a, (3, 2), gives a crop at (3, 2) holding the single
    // cell 77, while full_width stays 4.
    ASSERT_EQ(other.masks().size(), 2u);
    const auto la = other.mask("a");
    ASSERT_TRUE(la);
    EXPECT_EQ(la->crop_x, 3);
    EXPECT_EQ(la->crop_y, 2);
    EXPECT_EQ(la->cells, (std::vector<std::uint8_t>{77}));
    EXPECT_EQ(la->full_width, 4u);
    // Loading also registers each mask in the catalogue.
    EXPECT_TRUE(other.manager().obj_data("a"));
    EXPECT_EQ(other.presentation_image("a", false), la->image);
    ASSERT_TRUE(other.mask("b"));

    // save_masks writes them trimmed; a second round gives the same bytes.
    other.set_masks_file(dir.file("again.dat"));
    other.save_masks();
    // The saved file is also kept as a seed for the mask_data fuzz input.
    testsupport::keep_fuzz_seed("mask_data", "two_masks.dat", testsupport::read_file(dir.file("again.dat")));
    ObjsDataReader third(&pictures);
    third.set_masks_file(dir.file("again.dat"));
    third.load_masks();
    EXPECT_EQ(third.mask("a")->cells, la->cells);
    // The mask's own junction point stays (10, 10) after trimming. Only the presentation's point
    // moves.
    EXPECT_EQ(third.mask("a")->junction_point, Vector2f(10.0f, 10.0f));
}

TEST_F(Masks, DamagedMasksFilesAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(ravel::io::OStream&)> write;
    };
    // Sets the crop size and the cell count directly, without trim, so a record can contradict
    // itself.
    auto mask_with = [](std::int32_t w, std::int32_t h, std::size_t cells) {
        auto m = boost::make_shared<MaskData>("m", Vector2f(), "src.png", Vector2f());
        m->crop_width = w;
        m->crop_height = h;
        m->cells.assign(cells, 9);
        return m;
    };
    // The cases are: 3 by 3 needs 9 cells but has 4; a negative size; crop_x of INT32_MAX plus
    // width 2, which passes the 32-bit limit; and a count of 100000 with no records after it.
    const Case cases[] = {
        {"cells short of the crop",
         [&](ravel::io::OStream& o) {
             o.write_u8(0);
             o.write_count(1);
             o.write_string("m");
             ravel::io::write_shared_ptr(o, mask_with(3, 3, 4));
         }},
        {"negative crop",
         [&](ravel::io::OStream& o) {
             o.write_u8(0);
             o.write_count(1);
             o.write_string("m");
             ravel::io::write_shared_ptr(o, mask_with(-2, -2, 4));
         }},
        {"offset overflowing with its size",
         [&](ravel::io::OStream& o) {
             o.write_u8(0);
             o.write_count(1);
             o.write_string("m");
             auto m = mask_with(2, 2, 4);
             m->crop_x = INT32_MAX;
             ravel::io::write_shared_ptr(o, m);
         }},
        {"more masks than the file holds",
         [&](ravel::io::OStream& o) {
             o.write_u8(0);
             o.write_count(100000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Each case overwrites the same masks file before the load.
            ravel::io::OFStream out(reader->masks_file(), 18, 13);
            // Written raw: MaskData::save would trim the bad mask into a good one.
            c.write(out);
            ASSERT_TRUE(out.close());
        }
        EXPECT_ANY_THROW(reader->load_masks());
    }
}

TEST_F(Masks, AFailedSaveIsRaisedByTheCallButOnlyLoggedByTheDestructor)
{
    make_mask();
    // A plain file named plain stands where a folder is needed, so the save under plain/sub cannot
    // create its folder.
    std::ofstream(dir.file("plain")) << "x";
    reader->set_masks_file(dir.file("plain") + "/sub/mask_data.dat");
    EXPECT_ANY_THROW(reader->save_masks());
    // debug/@cheating is set to true before the reader is destroyed, and the reader's destruction
    // must not throw even though the masks file still cannot be written.
    config.set("debug/@cheating", "true");
    EXPECT_NO_THROW(reader.reset());
}

} // namespace
