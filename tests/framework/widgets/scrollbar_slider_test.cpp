// Scrollbars and sliders: thumb geometry, clamping and the enabled state, the
// track's and the arrows' auto-repeat, dragging, the arrow drawings, and the
// slider's press, drag and release.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/scrollbar_widget.h"
#include "framework/widgets/slider.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;

class Positions : public ScrollListener, public SliderListener {
public:
    std::vector<double> seen;
    void ScrollPositionChanged(int, double position) override { seen.push_back(position); }
    void SliderValueChanged(int, double value) override { seen.push_back(value); }
};

// A vertical bar 16 wide with a 200-pixel track (arrows 16 x 16 at both ends).
class ScrollbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::SizeManager(manager);
        manager.AddChild(&bar);
        bar.ResizeWithButtons(100, 50, 16, 232);
    }
    void TearDown() override { manager.RemoveChild(&bar); }
    void Set(double maximum, double page, double position)
    {
        bar.SetMaximum(maximum);
        bar.SetPageSize(page);
        bar.SetPosition(position);
        listener.seen.clear();
    }
    // The numbers of the updates (1 .. count) after which the position was reported.
    std::vector<int> UpdatesThatStep(int count)
    {
        std::vector<int> steps;
        for (int update = 1; update <= count; ++update) {
            const std::size_t before = listener.seen.size();
            manager.UpdateStep();
            if (listener.seen.size() != before)
                steps.push_back(update);
        }
        return steps;
    }

    WidgetManager manager{nullptr};
    Positions listener;
    ScrollbarWidget bar{4, &listener};
};

TEST_F(ScrollbarTest, ThumbLengthAndOffset)
{
    ASSERT_EQ(bar.GetTrackLength(), 200);
    const struct {
        double maximum, page, position;
        int length, offset;
    } cases[] = {
        {100, 10, 45, 20, 90 + 16},                                              // 180 x 45 / 90 after the first arrow
        {100, 10, 0, 20, 16},       {100, 10, 90, 20, 196}, {1000, 1, 0, 8, 16}, // never below 8
        {10, 10, 0, 200, 16}, // nothing to scroll: the thumb fills the track
        {0, 0, 0, 8, 16},     // no maximum yet
        {5, 10, 0, 0, 16},    // a page larger than the content: no thumb
    };
    for (const auto& k : cases) {
        Set(k.maximum, k.page, k.position);
        EXPECT_EQ(bar.GetThumbLength(), k.length) << k.maximum << " " << k.page;
        EXPECT_EQ(bar.GetThumbOffset(), k.offset) << k.maximum << " " << k.page << " " << k.position;
    }
}

TEST_F(ScrollbarTest, PositionsAreClampedAndAlwaysReported)
{
    Set(100, 10, 30);
    bar.SetPosition(-5);
    bar.SetPosition(0);
    bar.SetPosition(500);
    // A clamp that moves the position reports it, then SetPosition reports
    // the result again.
    EXPECT_EQ(listener.seen, (std::vector<double>{0, 0, 0, 90, 90}));
    listener.seen.clear();
    // A smaller maximum pulls the position back and says so.
    bar.SetMaximum(50);
    EXPECT_EQ(listener.seen, (std::vector<double>{40}));
    EXPECT_TRUE(bar.IsAtEnd());
}

TEST_F(ScrollbarTest, ABarThatCannotScrollIsDisabledAndWithAutoHideHidden)
{
    bar.SetAutoHide(true);
    Set(10, 10, 0);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mUpButton->mDisabled);
    EXPECT_TRUE(bar.mDownButton->mDisabled);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mDownButton->mVisible);
    // A press on a disabled track does nothing.
    bar.MouseDown(8, 150, 0, 1);
    EXPECT_EQ(bar.mPaging, 0);

    bar.SetMaximum(100);
    EXPECT_FALSE(bar.mDisabled);
    EXPECT_FALSE(bar.mUpButton->mDisabled);
    EXPECT_TRUE(bar.mVisible);
    EXPECT_TRUE(bar.mUpButton->mVisible);
}

TEST_F(ScrollbarTest, AHeldTrackPagesOnceThenAfter25UpdatesThenEvery5)
{
    Set(100, 10, 0);
    // Through the manager: the pointer at the bottom of the track, far below the thumb.
    manager.HandleMouseMove(108, 50 + 210);
    manager.HandleMouseDown(108, 50 + 210, 1);
    EXPECT_EQ(listener.seen, (std::vector<double>{10}));
    EXPECT_EQ(UpdatesThatStep(41), (std::vector<int>{25, 30, 35, 40}));
    EXPECT_EQ(bar.mPosition, 50);
    EXPECT_EQ(bar.mPaging, 2);
    manager.HandleMouseUp(108, 50 + 210, 1);
    EXPECT_EQ(bar.mPaging, 0);
}

TEST_F(ScrollbarTest, TrackPagingStopsWhenTheThumbReachesThePointer)
{
    Set(100, 10, 0);
    // Just below the thumb (16 .. 36): one page moves the thumb under the pointer.
    bar.MouseDown(8, 40, 0, 1);
    EXPECT_EQ(bar.mPaging, 2);
    bar.Update();
    EXPECT_EQ(bar.mPaging, 0);
    for (int i = 0; i < 30; ++i)
        bar.Update();
    EXPECT_EQ(listener.seen, (std::vector<double>{10}));
    // Above the thumb pages toward the start.
    bar.MouseDown(8, 20, 0, 1);
    EXPECT_EQ(bar.mPaging, 1);
    EXPECT_EQ(bar.mPosition, 0);
}

TEST_F(ScrollbarTest, AHeldArrowStepsAtThePressThenEveryUpdateFromThe25th)
{
    Set(100, 10, 50);
    manager.HandleMouseMove(108, 50 + 232 - 8); // on the down arrow
    manager.HandleMouseDown(108, 50 + 232 - 8, 1);
    EXPECT_EQ(listener.seen, (std::vector<double>{51}));
    EXPECT_EQ(UpdatesThatStep(27), (std::vector<int>{25, 26, 27}));
    manager.HandleMouseUp(108, 50 + 232 - 8, 1);

    manager.HandleMouseMove(108, 58); // the up arrow
    manager.HandleMouseDown(108, 58, 1);
    manager.HandleMouseUp(108, 58, 1);
    EXPECT_EQ(bar.mPosition, 53);
}

TEST_F(ScrollbarTest, DraggingTheThumbFollowsThePointerAndAFullThumbNeverDivides)
{
    Set(100, 10, 0);
    manager.HandleMouseMove(108, 50 + 20);
    manager.HandleMouseDown(108, 50 + 20, 1); // on the thumb (16 .. 36)
    ASSERT_TRUE(bar.mThumbDragging);
    manager.HandleMouseMove(108, 50 + 20 + 90); // 90 of the 180 pixels of room
    EXPECT_EQ(bar.mPosition, 45);
    manager.HandleMouseMove(108, 50 + 500);
    EXPECT_EQ(bar.mPosition, 90);
    manager.HandleMouseUp(108, 50 + 500, 1);
    EXPECT_FALSE(bar.mThumbDragging);

    // A page just short of the maximum: the thumb fills the whole track, so
    // there is no room to drag in.
    Set(100, 99.9, 0.05);
    ASSERT_EQ(bar.GetThumbLength(), bar.GetTrackLength());
    bar.MoveThumbTo(100);
    EXPECT_TRUE(std::isfinite(bar.mPosition));
    EXPECT_EQ(bar.mPosition, 0.05);
}

TEST(ScrollbuttonTest, ArrowsPointByIdTypeAndOrientation)
{
    struct Blank : ButtonListener {
    } listener;
    // A 16 x 16 arrow's strips: the one-pixel tip and the seven-pixel base sit
    // on rows (or columns) 6 and 9.
    const struct {
        int id, type;
        bool horizontal;
        int tipAt; // the row or column of the tip
    } cases[] = {
        {0, 0, false, 6}, // up
        {1, 0, false, 9}, // down
        {1, 1, false, 6}, // type 1 forces up
        {0, 0, true, 6},  // left
        {1, 0, true, 9},  // right
        {1, 3, false, 6}, // type 3: horizontal and left
        {1, 4, false, 9}, // type 4: horizontal, by the id
    };
    for (const auto& k : cases) {
        ScrollbuttonWidget button(k.id, &listener, k.type);
        button.mHorizontal = k.horizontal;
        button.Resize(0, 0, 16, 16);
        MemoryImage image;
        image.Create(16, 16);
        Graphics g(&image);
        button.Draw(&g);
        const bool vertical = !k.horizontal && k.type != 3 && k.type != 4;
        auto blackAt = [&](int line) {
            int n = 0;
            for (int i = 2; i < 14; ++i) {
                const int x = vertical ? i : line, y = vertical ? line : i;
                n += (image.mBits[y * 16 + x] & 0xFFFFFFu) == 0;
            }
            return n;
        };
        EXPECT_EQ(blackAt(k.tipAt), 1) << k.id << " " << k.type << " " << k.horizontal;
        EXPECT_EQ(blackAt(15 - k.tipAt), 7) << k.id << " " << k.type << " " << k.horizontal;
    }
}

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        thumb.Create(20, 10);
        slider.Resize(0, 0, 200, 10);
    }
    MemoryImage thumb;
    Positions listener;
    Slider slider{nullptr, &thumb, 3, &listener};
};

TEST_F(SliderTest, APressBesideTheThumbJumpsAndOnlyTheReleaseNotifies)
{
    slider.MouseDownWithCount(150, 5, 1);
    EXPECT_EQ(slider.mValue, 0.75);
    EXPECT_TRUE(listener.seen.empty());
    slider.MouseUpAt(150, 5);
    EXPECT_EQ(listener.seen, (std::vector<double>{0.75}));

    slider.SetValue(7);
    EXPECT_EQ(slider.mValue, 1);
    slider.SetValue(-1);
    EXPECT_EQ(slider.mValue, 0);
    EXPECT_EQ(listener.seen.size(), 1u);
}

TEST_F(SliderTest, DraggingTheThumbReportsEveryNewValue)
{
    slider.MouseDownWithCount(0, 5, 1); // on the thumb at 0 .. 20, grabbed at its start
    ASSERT_TRUE(slider.mDragging);
    slider.MouseDragged(110, 5);
    slider.MouseDragged(110, 9); // the same value: not reported again
    slider.MouseDragged(400, 5);
    slider.MouseUpAt(400, 5);
    EXPECT_EQ(listener.seen, (std::vector<double>{110.0 / 180, 1, 1}));
    slider.MouseDragged(50, 5); // released: no longer dragging
    EXPECT_EQ(slider.mValue, 1);

    // Vertical, grabbed 4 pixels into the thumb.
    listener.seen.clear();
    slider.mHorizontal = false;
    slider.Resize(0, 0, 10, 110);
    slider.SetValue(0);
    slider.MouseDownWithCount(5, 4, 1);
    slider.MouseDragged(5, 54);
    EXPECT_EQ(listener.seen, (std::vector<double>{0.5}));
}

TEST_F(SliderTest, AThumbAsLargeAsTheSliderKeepsItsValueAndTinyTracksDraw)
{
    slider.Resize(0, 0, 20, 10);
    slider.SetValue(0.5);
    slider.MouseDownWithCount(3, 5, 1);
    ASSERT_TRUE(slider.mDragging);
    slider.MouseDragged(15, 5);
    EXPECT_EQ(slider.mValue, 0.5);

    // A track image too narrow for three parts draws its caps and nothing more.
    MemoryImage track;
    track.Create(2, 2);
    MemoryImage target;
    target.Create(40, 40);
    Graphics g(&target);
    slider.mTrackImage = &track;
    for (bool horizontal : {true, false}) {
        slider.mHorizontal = horizontal;
        slider.Draw(&g);
    }
}

} // namespace
