// Static controls: the typing effect of a static text, and the spots following their control.
#include <limits>

#include <gtest/gtest.h>

#include "framework/graphics/memory_image.h"
#include "wren/static_controls.h"

namespace {

using namespace ravel::wren;

TEST(StaticText, TypingRevealsStepsAndFadesTheNextGroup)
{
    StaticText text;
    text.set_text(L"abcdefgh");
    text.set_typing(2, 0.1f);
    text.update_typing(0.25f);
    EXPECT_EQ(text.revealed(), 4);
    EXPECT_NEAR(text.fraction(), 0.5f, 1e-4f);

    text.set_typing(2, 0.5f);
    text.update_typing(0.5f); // exactly one interval: the comparison is strict
    EXPECT_EQ(text.revealed(), 0);
    EXPECT_NEAR(text.fraction(), 1.0f, 1e-6f);

    text.update_typing(0.1f);
    EXPECT_EQ(text.revealed(), 2);
    text.set_text(L"new"); // starts over while typing
    EXPECT_EQ(text.revealed(), 0);
    text.set_typing(2, 0.0f); // off: what is shown stays
    text.update_typing(5.0f);
    EXPECT_EQ(text.revealed(), 0);
}

// A bad "char_appear_speed" never freezes the screen: a negative interval (or not a number) shows
// the whole text at once; a tiny one, even against a long frame, types what is left and stops.
TEST(StaticText, ABadOrTinyIntervalEndsTheUpdateWithTheWholeText)
{
    const struct {
        float interval;
        float seconds;
        int revealedAtOnce; // right after set_typing
    } cases[] = {
        {-1.0f, 0.02f, 7},
        {std::numeric_limits<float>::quiet_NaN(), 0.02f, 7},
        {1e-30f, 0.02f, 0},
        {1e-9f, 1000.0f, 0}, // the sum no longer changes by one interval
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        StaticText text;
        text.set_text(L"abcdefg");
        text.set_typing(2, c.interval);
        EXPECT_EQ(text.revealed(), c.revealedAtOnce);
        text.update_typing(c.seconds);
        EXPECT_GE(text.revealed(), 7);
        EXPECT_LE(text.revealed(), 8) << "no more than the last step";
        EXPECT_GE(text.fraction(), 0.0f);
        EXPECT_LE(text.fraction(), 1.0f);
        text.update_typing(c.seconds);
        EXPECT_LE(text.revealed(), 8);
    }
}

TEST(StaticImage, TheSpotFollowsTheControlAndNoImageKeepsTheSize)
{
    StaticImage picture("");
    Wren::MemoryImage image;
    image.Create(12, 7);
    picture.set_image(&image);
    EXPECT_EQ(picture.dimensions(), Control::Size(12, 7));
    EXPECT_EQ(picture.image_size(), Control::Size(12, 7));
    picture.set_image(nullptr);
    EXPECT_EQ(picture.dimensions(), Control::Size(12, 7));
    EXPECT_EQ(picture.image_size(), Control::Size(0, 0));
}

} // namespace
