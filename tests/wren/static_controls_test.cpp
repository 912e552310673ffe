// Static controls: the typing effect of a static text, and the spots following their control.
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
