// The fade of the quest dialog and scenario screens: its length in steps, what it draws (the shade
// growing, the picture fading in, centred and untouched by the graphics' translation), and a
// duration that cannot stall a push.
#include <gtest/gtest.h>

#include <memory>

#include "gui/effects/fader_push_effect.h"
#include "gui/support/push_effect_fixture.h"

namespace {

using ravel::amber_hill::FaderPushScreenEffect;

using guitest::green;
using guitest::pixel;
using guitest::red;

class FaderTest : public guitest::PushEffectTest<FaderPushScreenEffect> {
protected:
    void push(float seconds)
    {
        make_common_skin("");
        push_dialog(seconds);
    }
};

TEST_F(FaderTest, AQuarterSecondLastsItsStepsWhileTheControlsWait)
{
    push(0.25f);
    FaderPushScreenEffect& effect = dialog->effect;
    ASSERT_EQ(dialog->push_effect(), &effect);
    EXPECT_FLOAT_EQ(effect.step_seconds(), 0.01f); // the screen system's step without an application
    ASSERT_NE(effect.screen_image(), nullptr);
    EXPECT_EQ(effect.screen_image()->mWidth, 20);
    EXPECT_FLOAT_EQ(effect.progress(), 0.0f);

    EXPECT_FALSE(dialog->control().is_visible());
    const int steps = run_to_end();
    // 0.25 s of 10 ms steps (one more for float rounding).
    EXPECT_GE(steps, 25);
    EXPECT_LE(steps, 26);
    EXPECT_FLOAT_EQ(effect.progress(), 1.0f);
    EXPECT_TRUE(dialog->control().is_visible());
}

TEST_F(FaderTest, TheShadeGrowsAndThePictureFadesInCentredWhateverTheTranslation)
{
    push(0.2f);
    // Progress 0: nothing darkens and the picture is not seen.
    Wren::MemoryImage& first = draw();
    EXPECT_EQ(pixel(first, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(first, 30, 24), 0xFFFFFFFFu);

    for (int i = 0; i < 20 && dialog->effect.progress() < 0.5f - 1e-4f; ++i) {
        draw();
        screens->update();
    }
    ASSERT_NEAR(dialog->effect.progress(), 0.5f, 1e-5f);
    // Moved graphics must not move the picture: it is blitted straight into the target (the shade,
    // filled through the graphics, moves with them).
    Wren::MemoryImage& half = draw(7, 5);
    // Shade 128 / 255 at half progress: alpha 64 of black over white leaves 191.
    EXPECT_NEAR(green(pixel(half, 63, 47)), 191, 1);
    // The picture at ((64 - 20) / 2, (48 - 10) / 2) = (22, 19) to (41, 28), red of alpha 128
    // over the shaded white.
    for (int y : {19, 28}) {
        for (int x : {22, 41}) {
            EXPECT_GE(red(pixel(half, x, y)), 220) << x << ", " << y;
            EXPECT_NEAR(green(pixel(half, x, y)), 95, 2) << x << ", " << y;
        }
        EXPECT_NEAR(green(pixel(half, 21, y)), 191, 1) << "row " << y;
        EXPECT_NEAR(green(pixel(half, 42, y)), 191, 1) << "row " << y;
    }
    EXPECT_NEAR(green(pixel(half, 30, 29)), 191, 1);
}

TEST_F(FaderTest, ADurationThatIsNotPositiveEndsAtTheFirstStep)
{
    for (float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        push(seconds);
        draw();
        screens->update();
        EXPECT_EQ(dialog->push_effect(), nullptr);
        EXPECT_FLOAT_EQ(dialog->effect.progress(), 1.0f);
        drop_dialog();
        screens.reset();
    }
}

} // namespace
