// The logo fader: stages counted in drawn steps, the first frame's opacity, cancelling, and the
// completion function.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "wren/control_impl.h"
#include "wren/gui/logo_fader.h"
#include "wren/gui/screen_system.h"
#include "wren/window_messages.h"

namespace {

using namespace ravel::wren;
namespace msg = ravel::wren::messages;

// Notes the opacity of every frame it is drawn in.
struct NotedLogo : LogoFaderObject {
    std::vector<float> alphas;
    void draw(Wren::Graphics&, float alpha) override { alphas.push_back(alpha); }
};

// A drawing target that notes the tint of every picture blitted onto it.
struct TintNotingImage : Wren::MemoryImage {
    std::vector<int> alphas;
    void Blit(Wren::Image* src, int x, int y, const Wren::Rect& r, const Wren::Color& c, int mode) override
    {
        alphas.push_back(c.mAlpha);
        MemoryImage::Blit(src, x, y, r, c, mode);
    }
};

class LogoFaderTest : public ::testing::Test {
protected:
    LogoFaderTest() : manager(&app), screens(&manager), fader(&screens)
    {
        app.mScreenWidth = 800;
        app.mScreenHeight = 600;
        fader.set_on_finished([this] { ++finished; });
        target.Create(800, 600);
    }
    void push()
    {
        screens.push_screen(&fader);
        screens.update();
    }
    // A frame and the step after it.
    void frame_and_step()
    {
        draw();
        screens.update();
    }
    void draw()
    {
        Wren::Graphics g(&target);
        fader.control().draw_at(g, 0, 0);
    }
    // Drawn steps until the stage leaves `stage`.
    int steps_in_stage(int stage)
    {
        int steps = 0;
        while (fader.stage() == stage && steps < 1000) {
            screens.update();
            draw();
            ++steps;
        }
        return steps;
    }

    Wren::WrenAppBase app;
    Wren::WidgetManager manager;
    ScreenSystem screens;
    LogoFaderScreen fader;
    TintNotingImage target;
    int finished = 0;
};

TEST_F(LogoFaderTest, TheFirstFrameIsAlmostTransparentAndEveryStageLasts63DrawnSteps)
{
    auto logo = std::make_shared<NotedLogo>();
    auto image = boost::make_shared<Wren::MemoryImage>();
    image->Create(800, 600);
    image->FillRect(Wren::Rect(0, 0, 800, 600), Wren::Color(255, 255, 255), Wren::DRAWMODE_NORMAL);
    fader.add_image(image);
    fader.add_logo(logo);
    push(); // the first step fades in
    draw();
    // The black background, then the picture at alpha byte 4: a faint grey.
    EXPECT_EQ(target.alphas, (std::vector<int>{255, 4}));
    const std::uint32_t pixel = target.GetBits()[0];
    EXPECT_EQ(pixel >> 24, 255u);
    EXPECT_GT(pixel & 0xFF, 0u);
    EXPECT_LE(pixel & 0xFF, 4u);

    EXPECT_EQ(fader.stage(), 1);
    EXPECT_EQ(steps_in_stage(1), 62) << "63 with the first";
    EXPECT_EQ(steps_in_stage(2), 63);
    EXPECT_EQ(steps_in_stage(3), 63);
    // The next logo follows without an idle frame.
    EXPECT_EQ(fader.stage(), 1);
    EXPECT_EQ(fader.logos_left(), 1u);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(steps_in_stage(1) + steps_in_stage(2) + steps_in_stage(3), 3 * 63);
    ASSERT_FALSE(logo->alphas.empty());
    EXPECT_NEAR(logo->alphas.front(), 0.016f, 1e-6f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fader.stage(), 0);
    screens.update(); // with no logo left every step calls the completion again
    EXPECT_EQ(finished, 2);
}

TEST_F(LogoFaderTest, AFrameNotDrawnFreezesTheSequence)
{
    fader.add_logo(std::make_shared<NotedLogo>());
    push();
    draw();
    screens.update();
    const int stage = fader.stage();
    for (int i = 0; i < 200; ++i)
        screens.update(); // no drawing between the steps
    EXPECT_EQ(fader.stage(), stage);
    draw();
    EXPECT_EQ(fader.stage(), stage);
}

TEST_F(LogoFaderTest, OnlyALeftPressOrAKeyCancelsAndTheCompletionFollowsAtOnce)
{
    for (int i = 0; i < 3; ++i)
        fader.add_logo(std::make_shared<NotedLogo>());
    push();
    steps_in_stage(1);
    steps_in_stage(2);
    steps_in_stage(3);
    steps_in_stage(1); // the second logo holds now
    ASSERT_EQ(fader.stage(), 2);
    ASSERT_EQ(fader.logos_left(), 2u);

    screens.post_message(msg::WM_MOUSEMOVE, 0, 0);
    screens.post_message(msg::WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(fader.logos_left(), 2u);
    EXPECT_EQ(finished, 0);
    screens.post_message(msg::WM_KEYDOWN, 'Q', 0);
    EXPECT_EQ(fader.logos_left(), 0u);
    EXPECT_EQ(finished, 1);
}

TEST_F(LogoFaderTest, WithoutLogosTheFirstStepCompletes)
{
    push();
    EXPECT_EQ(finished, 1);
}

} // namespace
