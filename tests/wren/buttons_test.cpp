// Buttons: the state machine under cursor events, state sounds, the input mask, the check button's
// toggle and handler, and the looks of the image-and-text button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/sound/dsound_manager.h"
#include "skinned_fixture.h"
#include "support/process_log.h"
#include "wren/buttons.h"
#include "wren/sound_by_path.h"

namespace {

using namespace ravel::wren;
using Point = Control::Point;
using Size = Control::Size;
using Names = std::vector<std::string>;

// A silent sound manager that notes every sound name asked for and loads none.
class NotingSounds : public Wren::DSoundManager {
public:
    explicit NotingSounds(Names* names) : DSoundManager(nullptr), names_(names) {}
    int LoadSoundByName(const std::string& name) override
    {
        names_->push_back(name);
        return -1;
    }

private:
    Names* names_;
};

struct Buttons : wrentest::SkinnedWidgets {
    apptest::PrivateFolders folders;
    Wren::WrenAppBase app;
    Names played;
    Input input;
    Control screen;

    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        app.mSoundManager = std::make_unique<NotingSounds>(&played);
    }

    // Sends one event of the kind at the point; the result says whether the button took it.
    template <class E>
    bool send(Control& c, Point p, Control* taken_by = nullptr)
    {
        input.set_cursor_position(p.x, p.y);
        E event(&input);
        event.set_receiver(taken_by);
        return c.process_event(event).value();
    }
    bool move(Control& c, Point p, Control* taken_by = nullptr)
    {
        input.set_cursor_position(p.x, p.y);
        PositionEvent event(&input, {0, 0});
        event.set_receiver(taken_by);
        return c.process_event(event).value();
    }
};

TEST_F(Buttons, PressAndReleaseOverTheButtonClicksAndOffItOnlyDeselects)
{
    make_skin("<ok position=\"10;10\" dimensions=\"20;10\"><sound path=\"gui/%state%-%state%.ogg\"/></ok>\n");
    ImagePushButton ok(&screen, "menu/ok");
    int clicks = 0;
    ok.set_click_handler([&] { ++clicks; });
    const Point on(15, 15);
    const Point off(50, 50);

    // Pressed, moved off, released off: the sounds of the press and its end, no click.
    EXPECT_TRUE(send<SelectPressEvent>(ok, on));
    EXPECT_TRUE(ok.is_selected());
    EXPECT_FALSE(move(ok, off));
    EXPECT_TRUE(send<SelectReleaseEvent>(ok, off));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ok.is_selected());
    EXPECT_FALSE(ok.is_active());
    EXPECT_EQ(played, (Names{"gui\\selected-selected", "gui\\deselected-deselected"}));

    // Hovered, pressed and released over it: one click after the sounds.
    played.clear();
    EXPECT_TRUE(move(ok, on));
    EXPECT_TRUE(send<SelectPressEvent>(ok, on));
    EXPECT_EQ(ok.current_image(), nullptr); // the skin has no images: nothing to draw
    EXPECT_TRUE(send<SelectReleaseEvent>(ok, on));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ok.is_active());
    EXPECT_EQ(played, (Names{"gui\\activated-activated", "gui\\selected-selected", "gui\\deselected-deselected"}));

    // A release without a press is not taken; keyboard events are not wanted at all.
    EXPECT_FALSE(send<SelectReleaseEvent>(ok, on));
    KeyPressEvent key(&input, 13, 0);
    EXPECT_FALSE(ok.accepts_event(key).value());
    EXPECT_TRUE(ok.accepts_event(*std::make_unique<WheelEvent>(&input, 120)).value());
}

TEST_F(Buttons, EventsTakenByAnotherControlDoNotPressOrHoverButAReleaseEndsThePress)
{
    make_skin("<ok dimensions=\"20;10\"/>\n");
    ImagePushButton ok(&screen, "menu/ok");
    Control other;
    int clicks = 0;
    ok.set_click_handler([&] { ++clicks; });
    EXPECT_FALSE(send<SelectPressEvent>(ok, {5, 5}, &other));
    EXPECT_FALSE(move(ok, {5, 5}, &other));
    EXPECT_FALSE(ok.is_selected());
    EXPECT_FALSE(ok.is_active());

    EXPECT_TRUE(send<SelectPressEvent>(ok, {5, 5}));
    EXPECT_TRUE(send<SelectReleaseEvent>(ok, {5, 5}, &other));
    EXPECT_EQ(clicks, 1);
    // A click handler may destroy its button.
    auto doomed = std::make_unique<ImageCheckButton>(&screen, "menu/ok");
    doomed->set_click_handler([&] { doomed.reset(); });
    send<SelectPressEvent>(*doomed, {5, 5});
    EXPECT_TRUE(send<SelectReleaseEvent>(*doomed, {5, 5}));
    EXPECT_EQ(doomed, nullptr);
    auto unchecked = std::make_unique<ImageCheckButton>(&screen, "menu/ok");
    unchecked->connect_checked([&](bool) { unchecked.reset(); });
    unchecked->set_click_handler([&] { ++clicks; });
    send<SelectPressEvent>(*unchecked, {5, 5});
    send<SelectReleaseEvent>(*unchecked, {5, 5});
    EXPECT_EQ(unchecked, nullptr);
    EXPECT_EQ(clicks, 1);

    // A second press before any release deselects.
    EXPECT_TRUE(send<SelectPressEvent>(ok, {5, 5}));
    EXPECT_TRUE(send<SelectPressEvent>(ok, {5, 5}));
    EXPECT_FALSE(ok.is_selected());
}

TEST_F(Buttons, TheInputMaskNarrowsTheAreaAndAMaskSmallerThanTheButtonEndsItsArea)
{
    make_skin("<round position=\"100;0\" dimensions=\"8;8\"/>\n<plain dimensions=\"8;8\"/>\n");
    // 4 x 2: the left half opaque, the right half clear; the button is 8 x 8.
    Wren::MemoryImage* mask = add_image("menu/round/input_mask", 4, 2, 0xFF000000u);
    mask->GetBits()[2] = mask->GetBits()[3] = mask->GetBits()[6] = mask->GetBits()[7] = 0x00FFFFFFu;
    ImagePushButton round(&screen, "menu/round");
    ImagePushButton plain(&screen, "menu/plain");
    mask->GetBits()[0] = 0; // the button keeps its own copy

    struct Case {
        Point p;
        bool hit;
    };
    for (const Case& c : {Case{{100, 0}, true}, Case{{101, 1}, true}, Case{{102, 0}, false}, Case{{103, 1}, false},
                          Case{{104, 0}, false}, Case{{100, 2}, false}, Case{{107, 7}, false}, Case{{108, 0}, false}}) {
        EXPECT_EQ(round.hit_test(c.p), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(move(round, c.p), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(send<SelectPressEvent>(round, c.p), c.hit) << c.p.x << "," << c.p.y;
        if (round.is_selected())
            send<SelectReleaseEvent>(round, c.p);
    }
    EXPECT_TRUE(plain.hit_test({7, 7})); // no mask: the whole rectangle
    EXPECT_FALSE(plain.hit_test({8, 7}));
}

TEST_F(Buttons, ACheckButtonTogglesOnlyOnAClickOverItAndTellsTheNewValueOnce)
{
    make_skin("<check dimensions=\"10;10\"/>\n");
    for (const char* state : {"normal", "active", "selected", "disabled", "checked-normal", "checked-active",
                              "checked-selected", "checked-disabled"})
        add_image(std::string("menu/check/") + state, 10, 10);
    ImageCheckButton check(&screen, "menu/check");
    std::vector<bool> heard;
    check.connect_checked([&](bool value) {
        heard.push_back(value);
        check.set_checked(value); // the value it already has: ends at once
    });
    EXPECT_EQ(check.current_image_index(), 0);

    EXPECT_TRUE(move(check, {5, 5}));
    EXPECT_EQ(check.current_image_index(), 1);
    send<SelectPressEvent>(check, {5, 5});
    EXPECT_EQ(check.current_image_index(), 2);
    send<SelectReleaseEvent>(check, {5, 5});
    EXPECT_TRUE(check.is_checked());
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(check.current_image_index(), 5); // checked, under the cursor

    // Pressed, then released away from it: no toggle.
    send<SelectPressEvent>(check, {5, 5});
    move(check, {50, 50});
    send<SelectReleaseEvent>(check, {50, 50});
    EXPECT_TRUE(check.is_checked());
    EXPECT_EQ(check.current_image_index(), 4);
    EXPECT_EQ(heard.size(), 1u);

    check.set_checked(true); // unchanged: no handler
    EXPECT_EQ(heard.size(), 1u);
    check.set_checked(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    check.disable(); // takes effect at the next state change
    EXPECT_EQ(check.current_image_index(), 0);
    move(check, {5, 5});
    EXPECT_EQ(check.current_image_index(), 3);
}

TEST_F(Buttons, ATypedTextButtonReadsItsLookFromTheTypeAndItsCaptionFromItsOwnNode)
{
    make_skin("<buttons><big dimensions=\"60;20\" sound_path=\"gui/big_%state%.ogg\">"
              "<normal color=\"1;2;3\"/><active color=\"4;5;6\"/></big></buttons>\n"
              "<play type=\"big\" text_path=\"play\" position=\"5;5\" dimensions=\"1;1\"/>\n");
    Wren::MemoryImage* normal = add_image("menu/buttons/big/normal", 60, 20);
    Wren::MemoryImage* active = add_image("menu/buttons/big/active", 60, 20);
    add_image("menu/play/normal", 3, 3); // the button's own node is not where its look is
    wrentest::StepFont* font = add_font("menu/buttons/big/font");
    wrentest::StepFont* active_font = add_font("menu/buttons/big/active/font");

    ImageTextPushButton play(&screen, "menu/play");
    EXPECT_EQ(play.dimensions(), Size(60, 20));
    EXPECT_FALSE(play.auto_sized());
    EXPECT_EQ(play.sound(), "gui/big_%state%.ogg");
    EXPECT_EQ(play.state_image(0), normal);
    EXPECT_EQ(play.state_image(1), active);
    EXPECT_EQ(play.state_image(2), nullptr);
    EXPECT_EQ(play.state_image(4), nullptr);
    EXPECT_EQ(play.state_image(-1), nullptr);
    EXPECT_EQ(play.text(), L"menu/buttons/play"); // no language file: the id itself

    Wren::Graphics g;
    play.draw(g);
    ASSERT_EQ(font->drawn->size(), 1u);
    // Centred: (60 - 17 characters x 10) / 2 and ascent + (20 - 10) / 2.
    EXPECT_EQ((*font->drawn)[0].x, (60 - 170) / 2);
    EXPECT_EQ((*font->drawn)[0].y, 8 + 5);
    move(play, {10, 10});
    EXPECT_EQ(play.current_look(), 1);
    play.draw(g);
    EXPECT_EQ(active_font->drawn->size(), 1u); // the active look's own font
    EXPECT_EQ(played, (Names{"gui\\big_activated"}));
}

TEST_F(Buttons, AnAutoSizedButtonKeepsItsCentreWhenItsLookChangesSize)
{
    make_skin("<grow position=\"100;100\"/>\n");
    add_image("menu/grow/normal", 20, 10);
    add_image("menu/grow/active", 40, 30);
    add_font("menu/grow/font");
    ImageTextPushButton grow(&screen, "menu/grow");
    ASSERT_TRUE(grow.auto_sized());
    EXPECT_EQ(grow.dimensions(), Size(20, 10));
    EXPECT_EQ(grow.centre(), Point(110, 105));

    Wren::Graphics g;
    move(grow, {105, 102});
    grow.draw(g);
    EXPECT_EQ(grow.dimensions(), Size(40, 30));
    EXPECT_EQ(grow.position(), Point(90, 90));
    EXPECT_EQ(grow.centre(), Point(110, 105));
    move(grow, {0, 0});
    grow.draw(g);
    EXPECT_EQ(grow.dimensions(), Size(20, 10));
    EXPECT_EQ(grow.position(), Point(100, 100));

    grow.set_position({0, 0}); // a move sets the centre for the current look
    EXPECT_EQ(grow.centre(), Point(10, 5));
}

TEST_F(Buttons, ALookWithoutAFontIsReportedAndDrawsNoCaption)
{
    make_skin("<bare dimensions=\"30;10\"/>\n");
    add_font("menu/bare/normal/font");
    testsupport::ProcessLogTail log;
    ImageTextPushButton bare(&screen, "menu/bare");
    for (const char* state : {"active", "selected", "disabled"})
        EXPECT_EQ(log.count(std::string("No ") + state + ".font for menu/bare"), 1u) << state;
    EXPECT_EQ(log.count("No normal.font for menu/bare"), 0u);

    bare.set_text(L"Go");
    Wren::Graphics g;
    move(bare, {1, 1}); // the active look has no font
    bare.draw(g);
    EXPECT_EQ(log.count("!m->current->font, base = menu/bare"), 1u);
    bare.draw(g); // told once, not on every frame
    EXPECT_EQ(log.count("!m->current->font, base = menu/bare"), 1u);
    bare.set_text(L"");
    bare.draw(g); // no caption: nothing to report
    EXPECT_EQ(log.count("!m->current->font, base = menu/bare"), 1u);
}

TEST_F(Buttons, ImageButtonsDrawTheirStateImageAndTheDisabledOneWhenDisabled)
{
    make_skin("<push dimensions=\"4;4\"/>\n<check dimensions=\"4;4\"/>\n");
    add_image("menu/push/normal", 2, 2, 0xFFFF0000u); // stretched over the 4 x 4 button
    add_image("menu/push/selected", 2, 2, 0xFF00FF00u);
    add_image("menu/push/disabled", 2, 2, 0xFF0000FFu);
    add_image("menu/check/normal", 2, 2, 0xFFFF0000u); // drawn unscaled
    add_image("menu/check/checked-normal", 2, 2, 0xFF00FF00u);
    add_image("menu/check/disabled", 2, 2, 0xFF0000FFu);
    ImagePushButton push(&screen, "menu/push");
    ImageCheckButton check(&screen, "menu/check");
    const auto pixel_after_drawing = [](Control& c, int x, int y) {
        Wren::MemoryImage canvas;
        canvas.Create(4, 4);
        Wren::Graphics g(&canvas);
        c.draw(g);
        return canvas.GetBits()[y * 4 + x] & 0x00808080u; // which colour, whatever the blending's rounding
    };
    EXPECT_EQ(pixel_after_drawing(push, 3, 3), 0x00800000u);
    send<SelectPressEvent>(push, {1, 1});
    EXPECT_EQ(pixel_after_drawing(push, 3, 3), 0x00008000u);
    push.disable();
    EXPECT_EQ(pixel_after_drawing(push, 3, 3), 0x00000080u);

    EXPECT_EQ(pixel_after_drawing(check, 1, 1), 0x00800000u);
    EXPECT_EQ(pixel_after_drawing(check, 3, 3), 0u);
    check.set_checked(true);
    EXPECT_EQ(pixel_after_drawing(check, 1, 1), 0x00008000u);
    check.disable();
    EXPECT_EQ(pixel_after_drawing(check, 1, 1), 0x00000080u);
}

} // namespace
