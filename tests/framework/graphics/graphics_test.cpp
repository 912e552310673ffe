/*
 * Checks the Graphics drawing context mostly against a RecordingImage, which logs each primitive
 * it receives as a Call holding an op name, rectangles, points, colour, mode and flags. Graphics
 * keeps its state (clip, translation, colour, draw mode, scale, colourising) in fields and a
 * push/pop stack. Each drawing method translates, scales and clips its arguments against that
 * state before calling a primitive on the target image. The tests assert the exact calls that
 * result, including which blit form each method chooses. Two tests draw into MemoryImage pixels
 * instead, to tie the recorded geometry to real output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "graphics_test_util.h"
#include "recording_image.h"

using gfxtest::Argb;
using gfxtest::Call;
using gfxtest::RecordingImage;
using Wren::Color;
using Wren::Graphics;
using Wren::Rect;

namespace {

// Copies, in recorded order, only the calls whose op name matches, so a test can ignore the other
// kinds of call in the log.
std::vector<Call> Only(const RecordingImage& img, const std::string& op)
{
    std::vector<Call> out;
    for (const auto& c : img.calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

} // namespace

TEST(Graphics, NewContextAndStateStack)
{
    // A new context clips to the whole target and starts opaque black, unscaled, with colour codes
    // on and draw mode 0.
    RecordingImage target(640, 480);
    Graphics g(&target);
    EXPECT_EQ(g.mClip, Rect(0, 0, 640, 480));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.mScaleX, 1);
    EXPECT_EQ(g.mScaleY, 1);
    EXPECT_TRUE(g.mColorCodes);
    EXPECT_EQ(g.GetDrawMode(), 0);

    g.PopState(); // empty stack: nothing changes
    EXPECT_EQ(g.mClip, Rect(0, 0, 640, 480));

    g.PushState();
    g.Translate(10, 20);
    // The rect (5, 5, 100, 100) is moved by the translation (10, 20) to (15, 25), then intersected
    // with the whole-image clip, which leaves it unchanged.
    g.ClipRect(5, 5, 100, 100); // translated, then intersected
    g.SetColor(Color(1, 2, 3, 4));
    EXPECT_EQ(g.mClip, Rect(15, 25, 100, 100));
    // Translated, the rect spans x -40..30 and y -30..60; intersecting with x 15..115 and y
    // 25..125 leaves x 15..30 and y 25..60, a width of 15 and a height of 35.
    g.ClipRect(-50, -50, 70, 90); // (-40, -30, 70, 90) after translation: only ever shrinks
    EXPECT_EQ(g.mClip, Rect(15, 25, 15, 35));
    // PopState restores the clip, translation and colour saved by the matching PushState, undoing
    // all three changes at once.
    g.PopState();
    EXPECT_EQ(g.mClip, Rect(0, 0, 640, 480));
    EXPECT_EQ(g.mTranslateX, 0);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));

    // A copy takes the state but not the saved states.
    g.PushState();
    g.SetDrawMode(1);
    // Duplicate returns a new Graphics that the unique_ptr deletes; it carries draw mode 1 but
    // leaves the saved state on g behind.
    std::unique_ptr<Graphics> dup(g.Duplicate());
    EXPECT_EQ(dup->GetDrawMode(), 1);
    EXPECT_TRUE(dup->mStateStack.empty());

    // Without an image nothing is drawn anywhere.
    Graphics none;
    // A default context has an empty clip, so FillRect records nothing, and DrawImage never
    // reaches the source: its mDrawnOnce flag stays false.
    EXPECT_EQ(none.mClip, Rect(0, 0, 0, 0));
    auto src = gfxtest::MakeImage(2, 2, 0xFFFFFFFFu);
    none.SetColor(Color::White);
    none.FillRect(0, 0, 5, 5);
    none.DrawImage(src.get(), 0, 0);
    EXPECT_FALSE(src->mDrawnOnce);
}

TEST(Graphics, FillsAndOutlines)
{
    RecordingImage target(100, 100);
    Graphics g(&target);
    g.SetColor(Color(255, 0, 0, 0));
    g.SetDrawMode(1);
    // With alpha 0 neither FillRect nor DrawRect calls the image at all, so the call log stays
    // empty.
    g.FillRect(0, 0, 10, 10); // alpha 0: nothing, even additive
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(target.calls.empty());

    g.SetColor(Color(9, 9, 9, 255));
    g.SetDrawMode(0);
    g.ClipRect(0, 0, 50, 50);
    // The fill covers x 40..59 and y 45..64; clipped to 0..49 it keeps 10 columns and 5 rows.
    g.FillRect(40, 45, 20, 20);
    g.FillRect(70, 70, 5, 5); // outside: still passed, emptied by the clip
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[0].rect, Rect(40, 45, 10, 5));
    // An empty intersection is forwarded as (0, 0, 0, 0) rather than skipped.
    EXPECT_EQ(target.calls[1].rect, Rect(0, 0, 0, 0));
    target.calls.clear();

    g.DrawRect(0, 0, 10, 10); // 11 x 11 inside the clip: one outline call
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "DrawRect");
    // The outline call carries the width and height as given (10), though it covers 11 x 11
    // pixels.
    EXPECT_EQ(target.calls[0].rect, Rect(0, 0, 10, 10));
    target.calls.clear();

    g.DrawRect(45, 0, 10, 10); // cut by the clip: four clipped fills
    ASSERT_EQ(target.calls.size(), 4u);
    // The top edge spans x 45..55, and the clip keeps x 45..49: 5 pixels on row 0.
    EXPECT_EQ(target.calls[0].rect, Rect(45, 0, 5, 1));
    // The bottom edge sits on row 0 + 10.
    EXPECT_EQ(target.calls[1].rect, Rect(45, 10, 5, 1));
    // The left edge covers only rows 1..9, between the top and bottom rows.
    EXPECT_EQ(target.calls[2].rect, Rect(45, 1, 1, 9));
    EXPECT_EQ(target.calls[3].rect, Rect(0, 0, 0, 0)); // the right edge lies outside
}

TEST(Graphics, LinesAreClipped)
{
    // Each case gives a line's end points, whether any call should be recorded, and the end points
    // the recorded call should carry after clipping.
    struct Case {
        int x1, y1, x2, y2;
        bool drawn;
        double ex1, ey1, ex2, ey2;
    };
    // The clip (0, 0, 5, 10) admits x 0..4 and y 0..9, so the horizontal line from x -10 to 10
    // becomes 0..4 whichever way round it is given.
    const Case cases[] = {
        {-10, 5, 10, 5, true, 0, 5, 4, 5},  {10, 5, -10, 5, true, 0, 5, 4, 5}, // end points come back ordered
        {-10, 0, -1, 9, false, 0, 0, 0, 0},                                    // wholly left
        {0, 10, 4, 20, false, 0, 0, 0, 0},                                     // wholly below
        {0, 0, 0, 9, true, 0, 0, 0, 9},                                        // on the left edge: drawn
        {2, -4, 2, 40, true, 2, 0, 2, 9},
    };
    for (const auto& c : cases) {
        RecordingImage target(100, 100);
        Graphics g(&target);
        g.ClipRect(0, 0, 5, 10);
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        if (!c.drawn) {
            EXPECT_TRUE(target.calls.empty());
            continue;
        }
        // A drawn line gives exactly one call, whose x, y, x2 and y2 hold the clipped end points.
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_DOUBLE_EQ(target.calls[0].x, c.ex1);
        EXPECT_DOUBLE_EQ(target.calls[0].y, c.ey1);
        EXPECT_DOUBLE_EQ(target.calls[0].x2, c.ex2);
        EXPECT_DOUBLE_EQ(target.calls[0].y2, c.ey2);
    }

    // The same line into pixels.
    auto img = gfxtest::MakeImage(8, 8, 0u);
    Graphics g(img.get());
    g.ClipRect(0, 0, 5, 10);
    g.SetColor(Color::White);
    // In real pixels, row 5 turns white for x 0..4 and stays 0 from x 5, so the clip's right edge
    // is exclusive at 0 + 5.
    g.DrawLine(-10, 5, 10, 5);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(gfxtest::Px(*img, x, 5), x <= 4 ? 0xFFFFFFFFu : 0u) << x;
}

TEST(Graphics, DrawImageClipsAndPicksTheColour)
{
    RecordingImage target(100, 100);
    auto src = gfxtest::MakeImage(10, 10, 0xFFFFFFFFu);
    Graphics g(&target);
    // This colour is set, but plain DrawImage ignores it until colourising is switched on.
    g.SetColor(Color(1, 2, 3, 4));
    g.ClipRect(20, 20, 30, 30);
    // The source covers x and y 11..20 and the clip starts at 20, so the blit goes to (20, 20)
    // with only source pixel (9, 9).
    g.DrawImage(src.get(), 11, 11); // only the corner pixel (9, 9) is inside
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "Blit");
    EXPECT_EQ(target.calls[0].x, 20);
    EXPECT_EQ(target.calls[0].src, Rect(9, 9, 1, 1));
    EXPECT_EQ(target.calls[0].color, Color::White); // not colourised
    // At (10, 10) the source ends at 19, one short of the clip.
    g.DrawImage(src.get(), 10, 10);                 // no pixel inside
    EXPECT_EQ(target.calls.size(), 1u);

    // Colourising passes the current colour to the blit, and the translation moves the destination
    // from x 20 to 25.
    g.SetColorizeImages(true);
    g.Translate(5, 5);
    g.DrawImagePart(src.get(), 20, 20, Rect(2, 3, 4, 4));
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[1].x, 25);
    EXPECT_EQ(target.calls[1].src, Rect(2, 3, 4, 4));
    EXPECT_EQ(target.calls[1].color, Color(1, 2, 3, 4));
    // The part spans source columns 8..11, past the width of 10.
    g.DrawImagePart(src.get(), 20, 20, Rect(8, 0, 4, 4)); // reaches past the source: nothing
    EXPECT_EQ(target.calls.size(), 2u);
}

TEST(Graphics, ScaleStretchesIntegerDrawing)
{
    RecordingImage target(100, 100);
    auto src = gfxtest::MakeImage(10, 10, 0xFFFFFFFFu);
    Graphics g(&target);
    // Scale 2 about the origin sends (3, 4) to (6, 8) and 10 x 10 to 20 x 20; with fast stretch
    // set, the call is BlitStretched with flag true and the whole-image clip.
    g.SetScale(2, 2, 0, 0);
    g.SetFastStretch(true);
    g.DrawImage(src.get(), 3, 4);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "BlitStretched");
    EXPECT_EQ(target.calls[0].rect, Rect(6, 8, 20, 20));
    EXPECT_EQ(target.calls[0].src, Rect(0, 0, 10, 10));
    EXPECT_EQ(target.calls[0].clip, Rect(0, 0, 100, 100));
    EXPECT_TRUE(target.calls[0].flag);

    g.SetScale(1.5f, 1.5f, 10, 10); // scaled about (10, 10)
    g.DrawImagePart(src.get(), 20, 10, Rect(0, 0, 3, 3));
    // About (10, 10), x becomes 10 + (20 - 10) * 1.5 = 25 and y stays 10; the 3 x 3 part scales to
    // 4.5 and is recorded as 5.
    EXPECT_EQ(target.calls[1].rect, Rect(25, 10, 5, 5));
}

TEST(Graphics, OtherImageForms)
{
    RecordingImage target(100, 100);
    auto src = gfxtest::MakeImage(10, 6, 0xFFFFFFFFu);
    Graphics g(&target);
    g.Translate(3, 4);
    g.SetScale(2, 2, 0, 0); // the float, rotated, stretched and matrix forms ignore it
    // Only the translation applies: 1.5 + 3 = 4.5 and 2.25 + 4 = 6.25, with the whole source.
    g.DrawImageAtFloat(src.get(), 1.5f, 2.25f);
    g.DrawImageRotatedAboutCentre(src.get(), 1, 2, 0.5);
    const Rect part(1, 1, 5, 3);
    g.DrawImageRotatedAboutCentre(src.get(), 1, 2, 0.5, &part);
    g.DrawImageScaled(src.get(), 0, 0, 20, 30);
    g.DrawImageMatrix(src.get(), Wren::Matrix3(), part, 7, 8);
    ASSERT_EQ(target.calls.size(), 5u);
    EXPECT_EQ(target.calls[0].op, "BlitAtFloat");
    EXPECT_DOUBLE_EQ(target.calls[0].x, 4.5);
    EXPECT_DOUBLE_EQ(target.calls[0].y, 6.25);
    EXPECT_EQ(target.calls[0].src, Rect(0, 0, 10, 6));
    EXPECT_EQ(target.calls[1].op, "BlitRotated");
    // With no part, the rotation centre is half the 10 x 6 source.
    EXPECT_EQ(target.calls[1].cx, 5);
    EXPECT_EQ(target.calls[1].cy, 3);
    EXPECT_EQ(target.calls[2].cx, 2); // integer halves of 5 x 3
    EXPECT_EQ(target.calls[2].cy, 1);
    EXPECT_EQ(target.calls[2].src, part);
    // The scaled form takes its size (20 x 30) as given and only adds the translation (3, 4) to
    // the position.
    EXPECT_EQ(target.calls[3].rect, Rect(3, 4, 20, 30));
    EXPECT_EQ(target.calls[4].op, "BlitTransformed");
    // The matrix form's x is its own 7 plus the translation 3.
    EXPECT_DOUBLE_EQ(target.calls[4].x, 10);
}

TEST(Graphics, MirroredDrawing)
{
    RecordingImage target(100, 100);
    auto src = gfxtest::MakeImage(10, 10, 0xFFFFFFFFu);
    Graphics g(&target);
    // The image at x 45 would reach x 54, but the clip ends at 49, so only 5 of its 10 columns are
    // visible.
    g.ClipRect(0, 0, 50, 50);
    g.DrawImagePartMirrored(src.get(), 45, 0, Rect(0, 0, 10, 10), true);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "BlitMirrored");
    EXPECT_EQ(target.calls[0].x, 45);
    // The visible left half of the mirrored image shows the source's right half.
    EXPECT_EQ(target.calls[0].src, Rect(5, 0, 5, 10));
}

TEST(Graphics, TransformedDrawingUsesTheSimpleForm)
{
    // Each block gives DrawImageTransformed a different transform and checks that it picks the
    // simplest blit able to draw it, centred on (50, 50).
    auto src = gfxtest::MakeImage(10, 20, 0xFFFFFFFFu);
    const Rect whole(0, 0, 10, 20);

    { // mirror: a mirrored blit about the centre
        RecordingImage target(100, 100);
        Graphics g(&target);
        Wren::Transform2D t;
        t.Scale(-1, 1);
        g.DrawImageTransformed(src.get(), t, whole, 50, 50);
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].op, "BlitMirrored");
        // A 10 x 20 image centred on (50, 50) has its top-left at (50 - 5, 50 - 10).
        EXPECT_EQ(target.calls[0].x, 45);
        EXPECT_EQ(target.calls[0].y, 40);
    }
    { // mirror and twice as high, centred on the same point
        RecordingImage target(100, 100);
        Graphics g(&target);
        Wren::Transform2D t;
        t.Scale(-1, 2);
        g.DrawImageTransformed(src.get(), t, whole, 50, 50);
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].op, "BlitStretchedMirrored");
        // Height 20 * 2 = 40 centred on y 50 starts at 30; width stays 10, starting at 45.
        EXPECT_EQ(target.calls[0].rect, Rect(45, 30, 10, 40));
    }
    { // plain scale
        RecordingImage target(100, 100);
        Graphics g(&target);
        Wren::Transform2D t;
        t.Scale(2, 1);
        t.Translate(3, 0);
        g.DrawImageTransformed(src.get(), t, whole, 50, 50);
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].op, "BlitStretched");
        // Width 20 centred on 50 starts at 40, and the translation 3 is then added without
        // scaling; height 20 gives y 40.
        EXPECT_EQ(target.calls[0].rect, Rect(43, 40, 20, 20));
    }
    { // rotation about the centre, pre and post offsets
        RecordingImage target(100, 100);
        Graphics g(&target);
        Wren::Transform2D t;
        // The translation before the rotation moves the rotation centre inside the image, and the
        // one after moves the destination; the trailing comments trace both.
        t.Translate(1, 2);
        t.Rotate(0.25f);
        t.Translate(3, 4);
        g.DrawImageTransformedAtFloat(src.get(), t, whole, 50, 50, true);
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0].op, "BlitRotated");
        EXPECT_FLOAT_EQ(target.calls[0].cx, 4);    // 5 - 1
        EXPECT_FLOAT_EQ(target.calls[0].cy, 8);    // 10 - 2
        EXPECT_FLOAT_EQ(target.calls[0].x, 49.5f); // 50 + 3 - 4 + 0.5
        EXPECT_FLOAT_EQ(target.calls[0].y, 46.5f); // 50 + 4 - 8 + 0.5
        EXPECT_FLOAT_EQ(target.calls[0].angle, 0.25f);
    }
    { // translation only: a plain blit moved by both offsets, centred
        RecordingImage target(100, 100);
        Graphics g(&target);
        Wren::Transform2D t;
        t.Translate(2, 3);
        g.DrawImageTransformed(src.get(), t, whole, 50, 50);
        ASSERT_EQ(target.calls.size(), 1u);
        // A transform with only a translation needs no stretching or rotation, so a plain Blit is
        // used.
        EXPECT_EQ(target.calls[0].op, "Blit");
        EXPECT_EQ(target.calls[0].x, 47); // trunc(50 + 2 - 5 + 0.5)
        EXPECT_EQ(target.calls[0].y, 43);
    }
    { // mixed: through the matrix
        RecordingImage target(100, 100);
        Graphics g(&target);
        Wren::Transform2D t;
        t.Rotate(0.5f);
        t.Scale(2, 2);
        g.DrawImageTransformed(src.get(), t, whole, 50, 50);
        ASSERT_EQ(target.calls.size(), 1u);
        // Rotation combined with scaling fits no simpler form, so the whole matrix is passed on.
        EXPECT_EQ(target.calls[0].op, "BlitTransformed");
    }
}

TEST(Graphics, NinePartBoxTilesEdgesAndCentre)
{
    RecordingImage target(200, 200);
    auto src = gfxtest::MakeImage(30, 30, 0xFFFFFFFFu);
    Graphics g(&target);
    // The 30 x 30 source splits into 10 x 10 corners, edges and centre; the 105 x 50 box leaves an
    // inner 85 x 30, which takes 8.5 tiles across and 3 down.
    g.DrawImageBox(Rect(0, 0, 105, 50), src.get());
    const auto blits = Only(target, "Blit");
    // Matches calls by the source piece's origin only, so a cut tile counts the same as a whole
    // one.
    auto count = [&](Rect srcPiece) {
        return std::count_if(blits.begin(), blits.end(),
                             [&](const Call& c) { return c.src.mX == srcPiece.mX && c.src.mY == srcPiece.mY; });
    };
    // Finds the first blit recorded at this destination.
    auto at = [&](int x, int y) {
        return std::find_if(blits.begin(), blits.end(), [&](const Call& c) { return c.x == x && c.y == y; });
    };
    // Corners, 10 x 10, as they are.
    for (auto [x, y, sx, sy] : {std::tuple{0, 0, 0, 0}, {95, 0, 20, 0}, {0, 40, 0, 20}, {95, 40, 20, 20}}) {
        auto it = at(x, y);
        ASSERT_NE(it, blits.end()) << x << "," << y;
        EXPECT_EQ(it->src, Rect(sx, sy, 10, 10));
    }
    // Top and bottom: 9 tiles from x = 10, the ninth cut at x = 95.
    EXPECT_EQ(count(Rect(10, 0, 0, 0)), 9);
    EXPECT_EQ(count(Rect(10, 20, 0, 0)), 9);
    // The ninth top tile starts at 10 + 8 * 10 = 90, and its 5 columns end where the right corner
    // begins at 95.
    auto ninth = at(90, 0);
    ASSERT_NE(ninth, blits.end());
    EXPECT_EQ(ninth->src, Rect(10, 0, 5, 10));
    // Sides: 3 tiles each; centre 9 x 3.
    EXPECT_EQ(count(Rect(0, 10, 0, 0)), 3);
    EXPECT_EQ(count(Rect(20, 10, 0, 0)), 3);
    EXPECT_EQ(count(Rect(10, 10, 0, 0)), 27);
    // 4 corners, 2 * 9 edge tiles, 2 * 3 side tiles and 9 * 3 centre tiles: any other blit would
    // break this count.
    EXPECT_EQ(blits.size(), 4u + 18u + 6u + 27u);
    // Nothing lands outside the box.
    for (const auto& c : blits) {
        EXPECT_LE(c.x + c.src.mWidth, 105);
        EXPECT_LE(c.y + c.src.mHeight, 50);
    }
}

TEST(Graphics, TexturedTrianglesCarryTranslationAndClip)
{
    // Overrides the triangle primitive to keep its arguments in fields instead of logging a Call.
    class TriangleRecorder : public RecordingImage {
    public:
        using RecordingImage::RecordingImage;
        float tx = 0, ty = 0;
        Rect clip;
        int count = 0;
        bool linear = false;
        void BlitTexturedTriangles(Wren::Image*, const Wren::TexturedVertex*, int n, const Rect& c, const Color&, int,
                                   float x, float y, bool lin) override
        {
            count = n;
            clip = c;
            tx = x;
            ty = y;
            linear = lin;
        }
    };
    TriangleRecorder target(50, 50);
    Graphics g(&target);
    g.Translate(7, 8);
    g.ClipRect(0, 0, 10, 10);
    g.SetLinearFiltering(true);
    Wren::TexturedVertex v[3];
    // The recorder never reads the image or the vertices, so only the count, the clip, the offsets
    // and the filtering flag are checked: the translation (7, 8) arrives as offsets and also moves
    // the clip to (7, 8, 10, 10).
    g.DrawTexturedTriangles(nullptr, v, 1);
    EXPECT_EQ(target.count, 1);
    EXPECT_EQ(target.tx, 7);
    EXPECT_EQ(target.ty, 8);
    EXPECT_EQ(target.clip, Rect(7, 8, 10, 10));
    EXPECT_TRUE(target.linear);
}

TEST(Graphics, DrawsIntoMemoryImagesThroughTheClip)
{
    // 3 x 3 source with distinct opaque pixels, drawn partly off the top-left of a translated,
    // clipped context.
    std::vector<std::uint32_t> px;
    // Pixel i is opaque with colour value i + 1, so each source position can be recognised after
    // drawing.
    for (std::uint32_t i = 0; i < 9; ++i)
        px.push_back(0xFF000000u | (i + 1));
    Wren::MemoryImage src;
    src.SetBits(px.data(), 3, 3, true);
    auto dest = gfxtest::MakeImage(5, 4, 0xFF000000u);
    Graphics g(dest.get());
    g.Translate(1, 1);
    // Translated by (1, 1), the clip covers columns 1..2 and rows 1..3 of the 5 x 4 target.
    g.ClipRect(0, 0, 2, 10); // columns 1 and 2
    // The source's top-left lands at (0, -1), so target row 1 shows source row 2 (values 7, 8, 9)
    // and columns 1..2 keep 8 and 9.
    g.DrawImage(&src, -1, -2);
    const std::vector<std::uint32_t> want = {0, 0, 0, 0, 0, //
                                             0, 8, 9, 0, 0, //
                                             0, 0, 0, 0, 0, //
                                             0, 0, 0, 0, 0};
    std::vector<std::uint32_t> got = gfxtest::Pixels(*dest);
    // Masking off alpha compares colours only; the black background becomes 0.
    for (auto& v : got)
        v &= 0xFFFFFF;
    EXPECT_EQ(got, want);

    g.SetColor(Color(255, 255, 255, 128));
    // The fill covers only columns 1..2 and rows 1..3, so (0, 0) and (3, 3) stay black.
    g.FillRect(-5, -5, 100, 100); // stays inside the clip
    EXPECT_EQ(gfxtest::Px(*dest, 0, 0), 0xFF000000u);
    EXPECT_EQ(gfxtest::Px(*dest, 3, 3), 0xFF000000u);
    // White at alpha 128 over black gives 127 per channel, and the target's alpha stays 255.
    EXPECT_EQ(gfxtest::Px(*dest, 1, 3), Argb(255, 127, 127, 127));
}
