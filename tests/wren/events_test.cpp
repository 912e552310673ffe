// Input events and the input state behind them.
#include <gtest/gtest.h>

#include <memory>

#include "wren/events.h"

namespace {

using namespace ravel::wren;
using ravel::math::Point2i;

TEST(InputState, MovementIsMeasuredFromThePositionHeldBefore)
{
    Input input;
    EXPECT_EQ(input.cursor_position(), Point2i(0, 0));
    EXPECT_EQ(input.move_cursor(30, 40), Point2i(30, 40)); // the first move of a run starts at (0, 0)
    EXPECT_EQ(input.move_cursor(25, 41), Point2i(-5, 1));
    EXPECT_EQ(input.cursor_position(), Point2i(25, 41));
}

TEST(InputEvents, ACursorEventReadsThePositionWhenAsked)
{
    Input input;
    SelectPressEvent press(&input);
    input.set_cursor_position(7, 9);
    EXPECT_EQ(press.cursor_position(), Point2i(7, 9));
    EXPECT_EQ(press.receiver(), nullptr);
}

TEST(InputEvents, KindsAreTheirClasses)
{
    Input input;
    std::unique_ptr<events::Event> open = std::make_unique<OpenEvent_>(&input);
    std::unique_ptr<events::Event> key = std::make_unique<KeyReleaseEvent>(&input, 0x41);
    EXPECT_NE(dynamic_cast<events::CursorEvent*>(open.get()), nullptr);
    EXPECT_EQ(dynamic_cast<SelectPressEvent*>(open.get()), nullptr); // a double click is its own kind
    EXPECT_EQ(dynamic_cast<events::KeyboardEvent*>(open.get()), nullptr);
    auto* release = dynamic_cast<KeyEvent*>(key.get());
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->key(), 0x41);
    EXPECT_EQ(release->repeat(), 0);
    EXPECT_EQ(dynamic_cast<BasicEvent*>(key.get())->input(), &input);
}

TEST(InputEvents, ValuesTakenFromMessageWords)
{
    // A held key's later presses carry bit 30 of lParam.
    EXPECT_EQ(message_repeat(0x00000001), 0);
    EXPECT_EQ(message_repeat(0x40000001), 1);
    EXPECT_EQ(message_repeat(static_cast<std::int32_t>(0xC0000001u)), 1);
    // A notch towards the user is -120, away +120.
    EXPECT_EQ(message_wheel_delta(static_cast<std::uint32_t>(-120) << 16), -120);
    EXPECT_EQ(message_wheel_delta((240u << 16) | 0x0008u), 240);
    // A character is the whole code: Cyrillic 'ж' (U+0436) must not arrive as '6' (0x36).
    EXPECT_EQ(message_character(0x0436), L'\u0436');
    EXPECT_EQ(message_character(0x41), L'A');
}

} // namespace
