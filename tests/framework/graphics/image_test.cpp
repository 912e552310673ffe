/*
 * Tests the Image base class and AnimInfo. It covers how cel rects are cut from the image size,
 * and how the base DrawRect and FillSpans break shapes into FillRect calls that RecordingImage
 * logs. It also checks that the plain base draws nothing and what copying and CopyAttributes carry
 * over, including a separate AnimInfo. AnimInfo::Compute is driven by a case table covering frame
 * order, per-frame delays and the total time.
 */
#include <gtest/gtest.h>

#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "graphics_test_util.h"
#include "recording_image.h"

using Wren::AnimInfo;
using Wren::Image;
using Wren::Rect;

TEST(Image, CelGrid)
{
    Image empty;
    // With no cel rows or columns set, cel sizes and rects are all zero.
    EXPECT_EQ(empty.GetCelWidth(), 0);
    EXPECT_EQ(empty.GetCelHeight(), 0);
    EXPECT_EQ(empty.GetCelRect(0), Rect(0, 0, 0, 0));

    gfxtest::RecordingImage img(100, 60);
    img.mCelRows = 2;
    img.mCelColumns = 3;
    // Cel size is integer division: 100 / 3 = 33 wide, 60 / 2 = 30 high.
    EXPECT_EQ(img.GetCelWidth(), 33);
    EXPECT_EQ(img.GetCelHeight(), 30);
    // Cel 4 of 3 columns is row 1, column 1; the two-argument form takes column then row, so (2,
    // 1) starts at (66, 30).
    EXPECT_EQ(img.GetCelRect(4), Rect(33, 30, 33, 30));
    EXPECT_EQ(img.GetCelRect(2, 1), Rect(66, 30, 33, 30));
    // Column 99 belongs to no cel: the last cel ends at 98.
    const Rect last = img.GetCelRect(5);
    // 66 + 33 - 1 = 98, because the division drops the remainder.
    EXPECT_EQ(last.mX + last.mWidth - 1, 98);
}

TEST(Image, DrawRectIsFourFills)
{
    struct Case {
        Rect r;
        std::vector<Rect> fills;
    };
    // For (2, 3, 4, 5), the top and bottom fills are 4 + 1 wide at y 3 and y 3 + 5; the sides fill
    // the rows between, 5 - 1 high, at x 2 and 2 + 4.
    const Case cases[] = {
        {{2, 3, 4, 5}, {{2, 3, 5, 1}, {2, 8, 5, 1}, {2, 4, 1, 4}, {6, 4, 1, 4}}},
        // A zero-size outline: one pixel, drawn by the top and the bottom call.
        {{10, 10, 0, 0}, {{10, 10, 1, 1}, {10, 10, 1, 1}, {10, 11, 1, -1}, {10, 11, 1, -1}}},
    };
    for (const auto& c : cases) {
        gfxtest::RecordingImage img(20, 20);
        // Calling the base class by name skips RecordingImage's own DrawRect, so the log shows the
        // FillRect calls, each with the colour and mode unchanged.
        img.Image::DrawRect(c.r, Wren::Color(1, 2, 3, 4), 1);
        ASSERT_EQ(img.calls.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(img.calls[i].op, "FillRect");
            EXPECT_EQ(img.calls[i].rect, c.fills[i]);
            EXPECT_EQ(img.calls[i].color, Wren::Color(1, 2, 3, 4));
            EXPECT_EQ(img.calls[i].mode, 1);
        }
    }
}

TEST(Image, FillSpansAreOneRowFills)
{
    gfxtest::RecordingImage img(20, 20);
    // Each span reads as row, start x, length: {3, 1, 4} fills (1, 3, 4, 1).
    const Wren::Span spans[] = {{3, 1, 4}, {5, 0, 2}};
    img.FillSpans(spans, 2, Wren::Color::White, 0);
    ASSERT_EQ(img.calls.size(), 2u);
    EXPECT_EQ(img.calls[0].rect, Rect(1, 3, 4, 1));
    EXPECT_EQ(img.calls[1].rect, Rect(0, 5, 2, 1));
}

TEST(Image, PlainImageDrawsNothing)
{
    Image img;
    auto src = std::make_unique<Wren::MemoryImage>();
    src->Create(2, 2);
    const Wren::Point pts[3] = {{0, 0}, {1, 0}, {0, 1}};
    // The plain base reports that no polygon was filled, and its FillRect and Blit have no effect.
    EXPECT_FALSE(img.FillPolygon(pts, 3, Rect(0, 0, 1, 1), Wren::Color::White, 0, 0, 0, false));
    img.FillRect(Rect(0, 0, 1, 1), Wren::Color::White, 0);
    img.Blit(src.get(), 0, 0, Rect(0, 0, 2, 2), Wren::Color::White, 0);
    EXPECT_FALSE(src->mDrawnOnce); // the base does not even touch the source
}

TEST(Image, CopiesDescriptionAndAnimation)
{
    Image a;
    a.mFilePath = "images/x.png";
    a.mWidth = 40;
    a.mHeight = 20;
    a.mCelRows = 2;
    a.mCelColumns = 4;
    a.mDrawnOnce = true;
    Image b(a);
    EXPECT_EQ(b.mFilePath, "images/x.png");
    EXPECT_EQ(b.mWidth, 40);
    EXPECT_EQ(b.mCelColumns, 4);
    // The description and cel grid are copied, but the drawn flag starts false in the copy.
    EXPECT_FALSE(b.mDrawnOnce);
    EXPECT_EQ(b.mAnimInfo, nullptr);

    a.mAnimInfo = new AnimInfo;
    a.mAnimInfo->mKind = AnimInfo::AnimType_Loop;
    a.mAnimInfo->mFrameOrder = {2, 1};
    Image c(a);
    ASSERT_NE(c.mAnimInfo, nullptr);
    // A copy gets its own AnimInfo holding the same contents, not the same pointer.
    EXPECT_NE(c.mAnimInfo, a.mAnimInfo);
    EXPECT_EQ(c.mAnimInfo->mKind, AnimInfo::AnimType_Loop);
    EXPECT_EQ(c.mAnimInfo->mFrameOrder, (std::vector<std::int32_t>{2, 1}));

    Image d;
    d.mAnimInfo = new AnimInfo;
    d.CopyAttributes(&b); // b has no animation: d loses its own
    EXPECT_EQ(d.mAnimInfo, nullptr);
    // CopyAttributes also takes b's cel rows.
    EXPECT_EQ(d.mCelRows, 2);
    d.CopyAttributes(&a);
    ASSERT_NE(d.mAnimInfo, nullptr);
    EXPECT_EQ(d.mAnimInfo->mFrameOrder, a.mAnimInfo->mFrameOrder);
}

TEST(AnimInfo, Compute)
{
    // Each case sets the animation kind, the delay, per-frame delays and order, plus the cel count
    // and the first and last delays, then gives the expected cel count, delays, order and total
    // time.
    struct Case {
        const char* name;
        int kind, frameDelay;
        std::vector<std::int32_t> delays, order;
        int cels, begin, end;
        int expectCount;
        std::vector<std::int32_t> expectDelays, expectOrder;
        int expectTotal;
    };
    // Worked totals: "once" gives 4 * 100 = 400; "pingpong4" plays 0 1 2 3 2 1 for 6 * 10 = 60;
    // "begin" gives 500 + 3 * 100 = 800; "per-frame filled" pads with the frame delay, 5 + 6 + 100
    // + 100 = 211; "no cels" still counts one cel; the saturating cases cap at 2147483647 instead
    // of overflowing.
    const Case cases[] = {
        {"once", 1, 100, {}, {}, 4, 0, 0, 4, {}, {}, 400},
        {"pingpong4", 2, 10, {}, {}, 4, 0, 0, 6, {}, {0, 1, 2, 3, 2, 1}, 60},
        {"pingpong1", 2, 10, {}, {}, 1, 0, 0, 1, {}, {}, 10},
        {"pingpong replaces map", 2, 1, {}, {7, 7}, 3, 0, 0, 4, {}, {0, 1, 2, 1}, 4},
        {"begin", 3, 100, {}, {}, 4, 500, 0, 4, {500, 100, 100, 100}, {}, 800},
        {"end", 3, 100, {}, {}, 4, 0, 300, 4, {100, 100, 100, 300}, {}, 600},
        {"begin and end, one cel", 3, 100, {}, {}, 1, 500, 300, 1, {300}, {}, 300},
        {"per-frame cut", 3, 100, {1, 2, 3, 4, 5, 6}, {}, 4, 0, 0, 4, {1, 2, 3, 4}, {}, 10},
        {"per-frame filled", 3, 100, {5, 6}, {}, 4, 0, 0, 4, {5, 6, 100, 100}, {}, 211},
        {"frame map", 3, 10, {}, {5, 6, 7}, 8, 0, 0, 3, {}, {5, 6, 7}, 30},
        {"zero delay", 1, 0, {}, {}, 3, 0, 0, 3, {}, {}, 3},
        {"no cels", 1, 5, {}, {}, 0, 0, 0, 1, {}, {}, 5},
        {"total saturates", 1, 2147483647, {}, {}, 2, 0, 0, 2, {}, {}, 2147483647},
        {"per-frame total saturates", 3, 1, {2147483647, 2}, {}, 2, 0, 0, 2, {2147483647, 2}, {}, 2147483647},
    };
    for (const auto& c : cases) {
        AnimInfo a;
        a.mKind = c.kind;
        a.mFrameDelay = c.frameDelay;
        a.mFrameDelays = c.delays;
        a.mFrameOrder = c.order;
        // Compute fills in the count, the delays, the order and the total from the fields set
        // above.
        a.Compute(c.cels, c.begin, c.end);
        EXPECT_EQ(a.mCelCount, c.expectCount) << c.name;
        EXPECT_EQ(a.mFrameDelays, c.expectDelays) << c.name;
        EXPECT_EQ(a.mFrameOrder, c.expectOrder) << c.name;
        EXPECT_EQ(a.mTotalTime, c.expectTotal) << c.name;
    }
}
