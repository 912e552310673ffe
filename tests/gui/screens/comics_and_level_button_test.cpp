// The comics screen and the campaign map's level button on the game's own skin and pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/screens/level_button.h"
#include "platform/events.h"
#include "wren/buttons.h"
#include "wren/config_file.h"
#include "wren/static_controls.h"

namespace {

namespace gui = ravel::gloam::gui;
using dialogtest::GameScreensTest;

// ---- Comics ----

class ComicsTest : public GameScreensTest {
protected:
    // Builds a comics screen on the folder, using the start fragments' skin path and an end
    // callback that counts into ended. It pushes the screen kept and runs two frames, returning
    // the shared pointer so tests can still call it after it closes.
    std::shared_ptr<gui::ComicsScreen> open(const std::string& folder)
    {
        auto comics =
            std::make_shared<gui::ComicsScreen>(screens.get(), folder, "menu/comics/start", [this] { ++ended; });
        controller().push_screen_kept(comics);
        frames(2);
        return comics;
    }
    // How many times the end callback has run; each test expects at most one.
    int ended = 0;
};

// A folder with no first picture gives no fragments. The screen closes on push, the callback runs
// once and the menu is back on top.
TEST_F(ComicsTest, AFolderWithoutTheFirstPictureClosesOnPushAndEndsOnce)
{
    auto comics = open("Data/Gui/Comics/none");
    EXPECT_EQ(comics->fragment_count(), 0u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());
    comics->next(); // a late request changes nothing
    frames(2);
    EXPECT_EQ(ended, 1);
}

TEST_F(ComicsTest, ClicksMoveTheFragmentsIntoPlaceAndTheLastClickCloses)
{
    auto comics = open("Data/Gui/Comics/start");
    // The start folder holds three fragments. The second one's rectangle is checked against fixed
    // numbers: left 460, bottom 340.
    ASSERT_EQ(comics->fragment_count(), 3u);
    EXPECT_EQ(comics->fragment_rect(1).left, 460);
    EXPECT_EQ(comics->fragment_rect(1).bottom, 340);
    // The first fragment is being presented with its text.
    EXPECT_EQ(comics->state(), gui::ComicsScreen::presenting);
    EXPECT_EQ(comics->text().text(), L"The house on the hill stood dark for a year.");
    // The picture fades in by 2 a step, the text is typed meanwhile.
    const int alpha = comics->alpha();
    frame();
    EXPECT_EQ(comics->alpha(), alpha + 2);
    // After one step the typing is still under way.
    EXPECT_LT(comics->text().revealed(), static_cast<int>(comics->text().text().size()));

    // A click during the presentation starts the move; one during the move shows the next fragment.
    click(comics->next_button());
    frame();
    EXPECT_EQ(comics->state(), gui::ComicsScreen::moving);
    EXPECT_GT(comics->progress(), 0.0f);
    click(comics->next_button());
    frame();
    // The second click moves on to fragment 1 at once and starts presenting it.
    EXPECT_EQ(comics->current(), 1u);
    EXPECT_EQ(comics->state(), gui::ComicsScreen::presenting);

    // Left alone, the move ends by itself and the next fragment follows.
    click(comics->next_button());
    for (int i = 0; i < 200 && comics->current() == 1; ++i)
        frame();
    EXPECT_EQ(comics->current(), 2u);
    save_screenshot("comics_presenting");

    // On the last fragment one click starts its move and the next leaves the page complete,
    // without ending the comics yet.
    click(comics->next_button());
    frame();
    click(comics->next_button());
    frame();
    EXPECT_EQ(comics->state(), gui::ComicsScreen::complete);
    EXPECT_EQ(ended, 0);
    frames(5);
    EXPECT_EQ(comics->state(), gui::ComicsScreen::complete); // the page waits for the player
    save_screenshot("comics_complete");
    // Only this click runs the end callback and closes the screen.
    click(comics->next_button());
    frames(2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());
}

// Every step is redrawn while the picture fades, the text types or a fragment moves. At most 3 of
// 3 × kQuietRedrawSteps steps are redrawn while the page stands still.
TEST_F(ComicsTest, APageIsRedrawnWhileAFragmentFadesInIsTypedOrMovesAndNotWhileItStandsStill)
{
    auto comics = open("Data/Gui/Comics/start");
    ASSERT_EQ(comics->fragment_count(), 3u);
    // Holds once the picture is opaque at 255, every character is revealed and the text's fraction
    // is 1.
    const auto typed = [&] {
        const ravel::wren::StaticText& text = comics->text();
        return comics->alpha() == 255 && text.revealed() >= static_cast<int>(text.text().size()) &&
               text.fraction() == 1.0f;
    };
    // The picture fades in by 2 a step: every step shows it.
    EXPECT_EQ(redrawn_frames(20), 20);
    for (int i = 0; i < 1000 && !typed(); ++i)
        frame();
    ASSERT_TRUE(typed());
    // One frame first, so the step that finished the typing is not counted as still.
    frame();
    const auto still = redrawn_frames(3 * ravel::wren::ScreenSystem::kQuietRedrawSteps);
    EXPECT_LE(still, 3) << "the presented fragment with its whole text";
    save_screenshot("comics_typed");

    // The move into place is drawn at every step, and the next fragment's fade after it.
    click(comics->next_button());
    frame();
    ASSERT_EQ(comics->state(), gui::ComicsScreen::moving);
    // Five of five steps are redrawn during the move, and five again once fragment 1 fades in.
    EXPECT_EQ(redrawn_frames(5), 5);
    for (int i = 0; i < 200 && comics->current() == 0; ++i)
        frame();
    ASSERT_EQ(comics->current(), 1u);
    EXPECT_EQ(redrawn_frames(5), 5);

    // The whole page, waiting for the last click.
    for (int i = 0; i < 10 && comics->state() != gui::ComicsScreen::complete; ++i) {
        // Clicks go on, at most ten, until the page is complete.
        click(comics->next_button());
        frame();
    }
    ASSERT_EQ(comics->state(), gui::ComicsScreen::complete);
    frame();
    EXPECT_LE(redrawn_frames(3 * ravel::wren::ScreenSystem::kQuietRedrawSteps), 3) << "the complete page";
}

// With skip_comics on, the fragments are still read, three here, but the screen ends and closes on
// push. The option is set back off right after.
TEST_F(ComicsTest, TheSkipOptionClosesEveryPageOnPush)
{
    ravel::wren::app_config().set<bool>("debug/@skip_comics", true);
    ravel::wren::app_config().changed();
    auto comics = open("Data/Gui/Comics/start");
    ravel::wren::app_config().set<bool>("debug/@skip_comics", false);
    ravel::wren::app_config().changed();
    EXPECT_EQ(comics->fragment_count(), 3u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(screens->top_screen(), menu.get());
}

// ---- Level button ----

TEST(LevelButtonFade, TheOpacityMovesByTheSecondsAndStopsAtItsBounds)
{
    // The fade moves alpha by 255 per second, toward 255 when active and toward 0 when not, and
    // clamps at both ends.
    struct Step {
        bool active;
        float seconds;
        float alpha;
    };
    // Worked: 0.4 s active gives 0.4 × 255 = 102, then 204, then 255 clamped. 0.5 s inactive gives
    // 127.5, then 0. After a rise back to 102, 0.2 s down gives 51.
    const Step steps[] = {{true, 0.4f, 102.0f}, {true, 0.4f, 204.0f},  {true, 0.4f, 255.0f}, {true, 0.0f, 255.0f},
                          {true, 0.5f, 255.0f}, {false, 0.5f, 127.5f}, {false, 0.5f, 0.0f},  {false, 0.3f, 0.0f},
                          {true, 0.4f, 102.0f}, {false, 0.2f, 51.0f}};
    // A button with no parent, starting inactive at alpha 0.
    gui::LevelButton button(nullptr, "", "none");
    EXPECT_FALSE(button.look_active());
    EXPECT_EQ(button.alpha(), 0.0f);
    int n = 0;
    for (const Step& s : steps) {
        button.set_active(s.active);
        button.update_active_fade(s.seconds);
        EXPECT_EQ(button.alpha(), s.alpha) << "step " << n;
        ++n;
    }
}

// Draws one button's look alone into an 800 × 600 memory image and reads pixels back from it.
class LevelButtonTest : public GameScreensTest {
protected:
    LevelButtonTest() { image.Create(800, 600); }
    // Uses a row stride of 800, and the mask keeps only the low 24 bits for comparison.
    std::uint32_t pixel(int x, int y) { return image.GetBits()[y * 800 + x] & 0xFFFFFFu; }
    // Clears the image first, so each draw is read on its own.
    void draw(gui::LevelButton& button)
    {
        image.Clear();
        Wren::Graphics graphics(&image);
        button.draw_look(graphics);
    }
    void hover(int x, int y)
    {
        screens->post_message(platform::events::WM_MOUSEMOVE, 0,
                              static_cast<std::int32_t>(platform::events::make_point_lparam(x, y)));
        frame();
    }
    Wren::MemoryImage image;
};

// Without pictures an active button is a 50 × 50 frame, green normally and red under the cursor,
// and empty inside.
TEST_F(LevelButtonTest, WithoutPicturesTheActiveLookIsAFiftyPixelFrameThatTakesClicks)
{
    gui::LevelButton button(&menu->control(), "", "no-such-level");
    button.set_position({100, 100});
    EXPECT_EQ(button.normal_picture(), nullptr);
    EXPECT_EQ(button.active_picture(), nullptr);
    EXPECT_EQ(button.sound(), "data/gui/sound/level_button_%state%.ogg");
    draw(button);
    EXPECT_EQ(pixel(100, 100), 0u); // inactive: nothing
    int clicks = 0;
    button.set_click_handler([&clicks] { ++clicks; });
    button.set_active(true);
    // 0.1 s of fade is a tenth of the way in, yet the click below still counts.
    button.update_active_fade(0.1f);
    draw(button);
    EXPECT_EQ(button.dimensions(), ravel::math::Dimensions2i(50, 50));
    EXPECT_EQ(pixel(100, 100), 0x00FF00u);
    EXPECT_EQ(pixel(100, 130), 0x00FF00u);
    // Twenty pixels inside the frame, nothing is drawn.
    EXPECT_EQ(pixel(120, 120), 0u);
    hover(140, 140);
    draw(button);
    EXPECT_EQ(pixel(100, 100), 0xFF0000u);
    // (140, 140) lies inside the 50 × 50 button placed at (100, 100).
    click_at(140, 140);
    frame();
    EXPECT_EQ(clicks, 1); // during the fade already
}

// A hover counts only once alpha is 255; moving onto the button half-way through the fade is not
// reported.
TEST_F(LevelButtonTest, TheCursorEnteringCountsOnlyOnceTheLookIsFullyShown)
{
    gui::LevelButton button(&menu->control(), "", "study");
    ASSERT_NE(button.normal_picture(), nullptr);
    ASSERT_NE(button.active_picture(), nullptr);
    button.set_position({200, 200});
    int hovers = 0;
    button.set_hover_handler([&hovers](bool on) { hovers += on ? 1 : 0; });
    button.set_active(true);
    // Half a second brings alpha to 127.5.
    button.update_active_fade(0.5f);
    draw(button);
    EXPECT_EQ(button.dimensions().width, button.normal_picture()->GetCelWidth());
    hover(210, 210);
    EXPECT_TRUE(button.is_active());
    EXPECT_EQ(hovers, 0);
    // The cursor leaves, another 0.5 s finishes the fade, and coming back now reports one hover.
    hover(10, 10);
    button.update_active_fade(0.5f);
    ASSERT_EQ(button.alpha(), 255.0f);
    hover(210, 210);
    EXPECT_EQ(hovers, 1);
    // Drawn under the cursor: the active picture, opaque.
    draw(button);
    auto* active = const_cast<Wren::MemoryImage*>(button.active_picture());
    // The centre of the active picture's first cel is compared with the drawn pixel at the same
    // offset from (200, 200).
    const int cx = active->GetCelWidth() / 2, cy = active->GetCelHeight() / 2;
    const std::uint32_t drawn = pixel(200 + cx, 200 + cy);
    // The source row stride is the whole image width, not the cel width.
    const std::uint32_t source = active->GetBits()[cy * active->GetWidth() + cx];
    for (int shift : {0, 8, 16}) // the tint rounds each channel by at most one step
        EXPECT_NEAR(static_cast<int>((drawn >> shift) & 0xFF), static_cast<int>((source >> shift) & 0xFF), 1) << shift;
}

} // namespace
