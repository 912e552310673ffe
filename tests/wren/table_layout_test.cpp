// Table layout: spans, their growth, alignment and the cell format read from the skin file.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "wren/spot.h"
#include "wren/table_layout.h"

namespace {

using namespace ravel::wren;
using Point = BasicSpot::Point;

struct Table : ::testing::Test {
    testsupport::TempDir dir;
    // A file of its own per table: the reader of a file is cached.
    std::string file(const std::string& table)
    {
        static int count = 0;
        const std::string path = dir.file("table" + std::to_string(++count) + ".xml");
        testsupport::write_file(path, "<?xml version=\"1.0\"?>\n<menu>\n" + table + "</menu>\n");
        return path;
    }
    static BasicSpot spot(int w, int h)
    {
        BasicSpot s;
        s.set_dimensions({w, h});
        return s;
    }
};

TEST_F(Table, ASpanGrowsEachOfItsColumnsAndNarrowsTheNextOne)
{
    const std::string path = file("<t position=\"10;20\"><r><c cn=\"text\"/><c cn=\"text\"/></r>"
                                  "<r><c cn=\"mark\" align=\"right\"/><c/></r></t>\n"
                                  "<u><r><c cn=\"a\"/><c cn=\"a\"/><c cn=\"b\" padding=\"20\"/></r><r><c/><c/><c "
                                  "cn=\"e\" align=\"right\"/></r></u>\n");
    BasicSpot text = spot(300, 10);
    BasicSpot mark = spot(0, 0);
    {
        TableLayout layout(path, "menu/t");
        layout.bind_cell(&text, "text");
        layout.bind_cell(&mark, "mark");
        layout.bind_cell(&text, "missing"); // ignored
    }
    EXPECT_EQ(text.position(), Point(10, 20));
    EXPECT_EQ(mark.position(), Point(160, 30)); // the first column became 150 wide

    // "a" spans two empty columns and needs 30: they grow by 15 each. The third column was 50
    // wide (b with its padding): its left border moves to 30, its right border stays at 50.
    BasicSpot a = spot(30, 5);
    BasicSpot b = spot(10, 5);
    BasicSpot e = spot(4, 5);
    {
        TableLayout layout(path, "menu/u");
        layout.bind_cell(&a, "a");
        layout.bind_cell(&b, "b");
        layout.bind_cell(&e, "e");
    }
    EXPECT_EQ(a.position(), Point(0, 0));
    EXPECT_EQ(b.position(), Point(50, 20));
    EXPECT_EQ(e.position(), Point(46, 45));
}

TEST_F(Table, AlignmentAndPadding)
{
    const std::string path =
        file("<t><r><c cn=\"w\"/><c cn=\"h\"/></r>\n"
             "<r align=\"right\"><c cn=\"cx\" align=\"center\"/><c cn=\"rb\" align=\"bottom\"/></r>\n"
             "<r><c cn=\"p\" padding_left=\"5\" padding=\"2\"/><c cn=\"tr\" align=\"top right\"/></r></t>\n");
    BasicSpot w = spot(10, 1), h = spot(1, 10), cx = spot(7, 3), rb = spot(1, 1), p = spot(1, 1), tr = spot(1, 1);
    {
        TableLayout layout(path, "menu/t");
        for (auto [s, name] : {std::pair{&w, "w"}, {&h, "h"}, {&cx, "cx"}, {&rb, "rb"}, {&p, "p"}, {&tr, "tr"}})
            layout.bind_cell(s, name);
    }
    // Column 0 is 10 wide (w); rows are 10, 3 and 5 high.
    EXPECT_EQ(cx.position(), Point(2, 10));  // centred 7 in 0..10: 5 - 3
    EXPECT_EQ(rb.position(), Point(10, 12)); // the row's right and its own bottom
    EXPECT_EQ(p.position(), Point(2, 15));   // "padding" over "padding_left"
    EXPECT_EQ(tr.position(), Point(10, 13)); // "top right" is not a known text: left and top
}

TEST_F(Table, AMissingNodeOrABadPositionMovesNothing)
{
    const std::string path = file("<t position=\"1;2;3\"><r><c cn=\"x\"/></r></t>\n");
    BasicSpot x = spot(4, 4);
    x.set_position({7, 7});
    {
        TableLayout layout(path, "menu/none");
        layout.bind_cell(&x, "x");
    }
    EXPECT_EQ(x.position(), Point(7, 7));
    {
        TableLayout layout(path, "menu/t");
        layout.bind_cell(&x, "x");
    }
    EXPECT_EQ(x.position(), Point(0, 0)); // three numbers: the table stays at (0, 0)
}

} // namespace
