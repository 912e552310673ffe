// Edit box and slide bar: skin placement and colours, the changed handler once per update, the
// listeners reaching widgets by id, percent values; and the application options.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/widgets/widget.h"
#include "skinned_fixture.h"
#include "support/exception_text.h"
#include "wren/app_options.h"
#include "wren/edit_box.h"
#include "wren/slidebar.h"

namespace {

using namespace ravel::wren;

// The fixture gives every box and bar the same bare framework widget as their parent, so tests can
// count its children after a control is destroyed or fails to build.
struct EditAndSlide : wrentest::SkinnedWidgets {
    Wren::Widget parent;
};

// Compares all four channels, alpha included, so a colour left at all zeros never matches an
// opaque skin colour.
bool same(const Wren::Color& a, const Wren::Color& b)
{
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

TEST_F(EditAndSlide, AnEditBoxTakesItsPlaceFontAndColoursFromTheSkin)
{
    // The "name" entry has four colour children, and the checks below read them through GetColorAt
    // indices 0 to 3 as background, border, text and hilite. The "framed" entry has only
    // background and border.
    make_skin("<name position=\"5;6\" dimensions=\"200;20\"><background color=\"1;2;3\"/>"
              "<border color=\"4;5;6\"/><text color=\"7;8;9\"/><hilite color=\"10;11;12\"/></name>\n"
              "<framed dimensions=\"200;20\"><background color=\"1;2;3\"/><border color=\"4;5;6\"/></framed>\n");
    wrentest::StepFont* font = add_font("menu/name/font");
    EditBox name(&parent, "menu/name");
    EXPECT_EQ(name.mX, 5);
    EXPECT_EQ(name.mY, 6);
    EXPECT_EQ(name.mWidth, 200);
    EXPECT_EQ(name.mParent, &parent);
    ASSERT_NE(name.mFont, nullptr);
    EXPECT_NE(name.mFont.get(), font); // the box's own copy
    EXPECT_TRUE(same(name.GetColorAt(0), Wren::Color(1, 2, 3)));
    EXPECT_TRUE(same(name.GetColorAt(1), Wren::Color(4, 5, 6)));
    EXPECT_TRUE(same(name.GetColorAt(2), Wren::Color(7, 8, 9)));
    EXPECT_TRUE(same(name.GetColorAt(3), Wren::Color(10, 11, 12)));

    // With a background image the skin's background and border colours are not used.
    add_image("menu/framed", 200, 20);
    EditBox framed(&parent, "menu/framed");
    // No font is registered under menu/framed, so this box gets none, while "name" got a copy of
    // the one added for it.
    EXPECT_EQ(framed.mFont, nullptr);
    EXPECT_TRUE(same(framed.GetColorAt(0), Wren::Color(0, 0, 0, 0)));
    EXPECT_TRUE(same(framed.GetColorAt(1), Wren::Color(0, 0, 0, 0)));
    // The "framed" entry has no text child, so its text colour is not the 7;8;9 given to "name".
    EXPECT_FALSE(same(framed.GetColorAt(2), Wren::Color(7, 8, 9)));
}

TEST_F(EditAndSlide, TheChangedHandlerRunsOnceAtTheNextUpdateAndAHandlerSettingTheTextEnds)
{
    make_skin("<name dimensions=\"200;20\"/>\n");
    EditBox name(&parent, "menu/name");
    int calls = 0;
    std::wstring seen;
    // The handler runs inside Update, not inside set_text. It reads the current text and sets
    // "Ann", and that counts as one more change for the next Update only.
    name.connect_edit_handler([&] {
        ++calls;
        seen = name.text();
        name.set_text(L"Ann"); // the same text once it is "Ann": nothing more to report
    });
    name.set_text(L"Bob");
    EXPECT_EQ(calls, 0);
    name.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, L"Bob");
    name.Update(); // the handler changed it to "Ann": reported once more
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, L"Ann");
    name.Update();
    name.Update();
    EXPECT_EQ(calls, 2);
    name.set_text(L"x");
    name.set_text(L"Ann"); // changed and back between updates: nothing to tell
    name.Update();
    EXPECT_EQ(calls, 2);
}

TEST_F(EditAndSlide, TheSharedListenersFindWidgetsByIdUntilTheyAreGone)
{
    make_skin("<name dimensions=\"200;20\"/>\n<volume dimensions=\"100;10\"/>\n");
    add_image("menu/volume/thumb", 10, 10);
    struct Digits : EditBox {
        using EditBox::EditBox;
        bool allow_key(int key) override { return key != 46; } // no Delete
    };
    auto box = std::make_unique<Digits>(&parent, "menu/name");
    auto other = std::make_unique<EditBox>(&parent, "menu/name");
    EXPECT_NE(box->mId, other->mId);
    // One listener serves every box and routes by id. Digits' veto of key 46 applies to its own id
    // only, and the plain box still allows that key.
    EXPECT_FALSE(box->mListener->AllowKey(box->mId, 46));
    EXPECT_TRUE(box->mListener->AllowKey(box->mId, 37));
    EXPECT_TRUE(box->mListener->AllowKey(other->mId, 46));
    Wren::EditListener* listener = box->mListener;
    const int gone = box->mId;
    box.reset();
    // Once the box is destroyed its id maps to no widget, and AllowKey answers false for any key.
    EXPECT_FALSE(listener->AllowKey(gone, 37));
    EXPECT_EQ(parent.mChildren.size(), 1u); // the box left its parent

    auto volume = std::make_unique<Slidebar>(&parent, "menu/volume");
    std::vector<int> heard;
    volume->connect_value_changed([&](int percent) { heard.push_back(percent); });
    // The listener passes a fraction, and the handler receives a whole percent that is truncated,
    // not rounded. For example, 0.999 gives 99 and 1.0 gives 100.
    for (double value : {0.999, 1.0, 0.0, 0.5})
        volume->mListener->SliderValueChanged(volume->mId, value);
    EXPECT_EQ(heard, (std::vector<int>{99, 100, 0, 50}));
    Wren::SliderListener* sliders = volume->mListener;
    const int slider_id = volume->mId;
    volume.reset();
    sliders->SliderValueChanged(slider_id, 0.3); // ignored
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(EditAndSlide, ASlideBarNeedsItsThumbAndClampsPercentValues)
{
    make_skin("<volume position=\"1;2\" dimensions=\"100;10\"/>\n<broken dimensions=\"100;10\"/>\n");
    Wren::MemoryImage* track = add_image("menu/volume/track", 100, 10);
    Wren::MemoryImage* thumb = add_image("menu/volume/thumb", 10, 10);
    Slidebar volume(&parent, "menu/volume");
    EXPECT_EQ(volume.mTrackImage, track);
    EXPECT_EQ(volume.mThumbImage, thumb);
    EXPECT_EQ(volume.mX, 1);
    EXPECT_EQ(volume.mWidth, 100);
    int calls = 0;
    volume.connect_value_changed([&](int) { ++calls; });
    // Percent values are clamped and stored as a fraction: 150 gives mValue 1.0 and 25 gives 0.25.
    // No handler runs for either.
    volume.set_value_percent(150);
    EXPECT_EQ(volume.mValue, 1.0);
    volume.set_value_percent(25);
    EXPECT_EQ(volume.mValue, 0.25);
    EXPECT_EQ(calls, 0); // setting is not reporting

    const std::size_t children = parent.mChildren.size();
    // A skin entry without a thumb image makes the constructor throw with this text. The next
    // check shows the half-built bar is not left among the parent's children.
    EXPECT_EQ(testsupport::what_of([&] { Slidebar broken(&parent, "menu/broken"); }),
              "Image resource not found: menu/broken/thumb");
    EXPECT_EQ(parent.mChildren.size(), children);
}

TEST(AppOptions, VolumesAndQuestionsReachTheApplication)
{
    EXPECT_FALSE(is_3d_accelerated()); // no application: false, and the setters do nothing
    set_music_volume_percent(10);
    {
        apptest::PrivateFolders folders;
        Wren::WrenAppBase app;
        // With an application alive, the percent setters reach it as fractions: 40 becomes 0.4 and
        // 75 becomes 0.75.
        set_music_volume_percent(40);
        set_sound_volume_percent(75);
        EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.4);
        EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.75);
        EXPECT_FALSE(is_3d_accelerated());
        EXPECT_FALSE(is_3d_recommended());
    }
}

} // namespace
