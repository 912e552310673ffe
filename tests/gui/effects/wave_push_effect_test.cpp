// The wave transition of the modal screens: its length, the strip height that can no longer stall
// a push, and what it draws with and without 3-D acceleration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gui/effects/wave_push_effect.h"
#include "gui/support/push_effect_fixture.h"

namespace {

using ravel::gloam::gui::WavePushScreenEffect;

using guitest::green;
using guitest::pixel;
using guitest::red;

class WaveTest : public guitest::PushEffectTest<WavePushScreenEffect> {
protected:
    void make_wave(const std::string& segment_height, const std::string& stretching = "0",
                   const std::string& fade_time = "0.1")
    {
        make_common_skin("<wave_push_screen_effect fade_time=\"" + fade_time +
                         "\" wave_speed=\"0\" wave_amplitude_max=\"5\" wave_stretching=\"" + stretching +
                         "\" segment_height=\"" + segment_height + "\"/>\n");
        push_dialog();
    }
};

TEST_F(WaveTest, WithAccelerationItLastsTheFadeTimeAndTheRippleDiesOut)
{
    set_acceleration(true);
    make_wave("4");
    WavePushScreenEffect& effect = dialog->effect;
    ASSERT_EQ(dialog->push_effect(), &effect);
    EXPECT_FLOAT_EQ(effect.dt(), 0.01f); // the screen system's step without an application
    ASSERT_NE(effect.screen_image(), nullptr);
    EXPECT_EQ(effect.screen_image()->mWidth, 20);
    EXPECT_FLOAT_EQ(effect.amplitude(), 5.0f);
    EXPECT_FALSE(dialog->control().is_visible());

    const int steps = run_to_end();
    // 0.1 s of 10 ms steps: the tenth drawn step reaches 1 (give one step for float rounding).
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11);
    EXPECT_FLOAT_EQ(effect.progress(), 1.0f);
    EXPECT_LT(effect.amplitude(), 0.5f + 1e-4f); // (1 - 0.9) x 5 at most: dying out
    EXPECT_TRUE(dialog->control().is_visible());
}

TEST_F(WaveTest, AStepAdvancesOnlyOnDrawnFrames)
{
    set_acceleration(true);
    make_wave("4");
    for (int i = 0; i < 5; ++i)
        screens->update();
    EXPECT_FLOAT_EQ(dialog->effect.progress(), 0.0f);
    draw();
    screens->update();
    EXPECT_NEAR(dialog->effect.progress(), 0.1f, 1e-6f);
}

TEST_F(WaveTest, WithoutAccelerationTheFirstStepEndsItAndNothingRipples)
{
    set_acceleration(false);
    make_wave("4", "0.4");
    EXPECT_FLOAT_EQ(dialog->effect.progress(), 1.0f);
    EXPECT_FLOAT_EQ(dialog->effect.amplitude(), 0.0f);
    Wren::MemoryImage& out = draw();
    // Centred: (64 - 20) / 2 = 22, (48 - 10) / 2 = 19; fully opaque and no shift in any strip,
    // including the shorter last one (rows 8 and 9). The float blit samples between pixels, so
    // the picture's outer column on each side is not compared.
    for (int y : {19, 22, 23, 26, 27}) {
        for (int x : {24, 39}) {
            EXPECT_GE(red(pixel(out, x, y)), 250) << x << ", " << y;
            EXPECT_LE(green(pixel(out, x, y)), 5) << x << ", " << y;
        }
        EXPECT_EQ(red(pixel(out, 20, y)), 127) << "row " << y; // the full shade, 128, beside it
        EXPECT_EQ(red(pixel(out, 43, y)), 127) << "row " << y;
    }
    EXPECT_EQ(green(pixel(out, 0, 0)), 127);
    EXPECT_EQ(green(pixel(out, 30, 29)), 127); // below the picture
    screens->update();
    EXPECT_EQ(dialog->push_effect(), nullptr);
    EXPECT_TRUE(dialog->control().is_visible());
}

TEST_F(WaveTest, StripsShiftByTheWaveOfTheirFirstRow)
{
    set_acceleration(true);
    // sin(stretching x 4) = 1: the strip from row 4 moves 5 pixels right, the one from row 0 not.
    make_wave("4", std::to_string(std::acos(0.0) / 4.0));
    draw();
    screens->update(); // progress 0.1 with the amplitude of progress 0
    Wren::MemoryImage& out = draw();
    const int tinted = 230; // white under red of alpha 26 loses green; the shade alone leaves ~242
    EXPECT_LT(green(pixel(out, 24, 19)), tinted);
    EXPECT_GT(green(pixel(out, 24 + 2, 19 + 5)), tinted); // moved away from the left edge
    EXPECT_LT(green(pixel(out, 24 + 5, 19 + 5)), tinted); // by 5 pixels
    EXPECT_LT(green(pixel(out, 39 + 5, 19 + 5)), tinted); // ending 5 pixels past the picture
    EXPECT_GT(green(pixel(out, 39 + 5, 19 + 1)), tinted); // the unshifted strip ends with the picture
}

TEST_F(WaveTest, WithAccelerationTheStripsMeetWithoutSeams)
{
    set_acceleration(true);
    // Strips of 3 rows: boundaries after picture rows 2, 5 and 8; no wave (stretching and speed 0).
    make_wave("3");
    run_to_end();
    ASSERT_FLOAT_EQ(dialog->effect.progress(), 1.0f);
    Wren::MemoryImage out;
    out.Create(64, 48);
    Wren::Graphics g(&out);
    dialog->effect.on_draw(g);
    // Centred at (22, 19): every row where one strip meets the next is fully red along the inner
    // columns, as the rows inside the strips are. (The float blit samples between pixels, so the
    // picture's own last row, like its outer columns, is not compared.)
    for (int y = 19; y < 28; ++y)
        for (int x : {23, 30, 40}) {
            EXPECT_GE(red(pixel(out, x, y)), 250) << x << ", " << y;
            EXPECT_LE(green(pixel(out, x, y)), 5) << x << ", " << y;
        }
}

TEST_F(WaveTest, AStripHeightBelowOneCountsAsOneAndThePushEnds)
{
    set_acceleration(true);
    for (const char* height : {"0", "-3"}) {
        SCOPED_TRACE(height);
        make_wave(height);
        EXPECT_EQ(dialog->effect.segment_height(), 1);
        EXPECT_LE(run_to_end(), 11);
        drop_dialog();
    }
}

TEST_F(WaveTest, AFadeTimeOfZeroEndsAtTheFirstStep)
{
    set_acceleration(true);
    make_wave("4", "0", "0");
    draw();
    screens->update();
    EXPECT_EQ(dialog->push_effect(), nullptr);
    EXPECT_FLOAT_EQ(dialog->effect.progress(), 1.0f);
}

} // namespace
