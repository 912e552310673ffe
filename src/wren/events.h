// Input as event objects for the controls, and the input state behind them.
//
// Contract:
// - An event tells only what happened; the cursor position comes from the `Input` every concrete
//   event refers to (not owned), read when the handler asks. Controls tell an event's kind by its
//   dynamic type.
// - `events::Event::receiver` is the control that first reported the event handled; null until
//   then. A press that already has a receiver was handled by a control above.
// - Key codes are the framework's virtual-key codes; a character is the whole character code
//   (a Cyrillic or accented letter arrives as itself); repeat is 1 when the key was already down
//   before the message.
// - Events live only as long as their dispatch: handlers must not keep pointers to them.
// - The helpers at the end take the values out of the window messages' words.
#pragma once

#include <cstdint>

#include "base/math.h"

namespace ravel::wren {

class Control;

// The cursor position in the framework's window coordinates; (0, 0) at creation.
class Input {
public:
    virtual ~Input() = default;

    void set_cursor_position(int x, int y) { position_ = {x, y}; }
    ravel::math::Point2i cursor_position() const { return position_; }
    // Moves the cursor and gives the movement since the position held before.
    ravel::math::Point2i move_cursor(int x, int y);

private:
    ravel::math::Point2i position_{};
};

// A control's answer: in the first pass "takes the event", in the second "handled it".
class EventResult {
public:
    EventResult() = default;
    explicit EventResult(bool value) : value_(value) {}
    void set(bool value) { value_ = value; }
    void clear() { value_ = false; }
    void assign(const EventResult& other) { value_ = other.value_; }
    bool value() const { return value_; }

private:
    bool value_ = false;
};

namespace events {

class Event {
public:
    virtual ~Event() = default;
    Control* receiver() const { return receiver_; }
    void set_receiver(Control* control) { receiver_ = control; }

private:
    Control* receiver_ = nullptr;
};

// Interfaces of mouse and keyboard events.
class CursorEvent : public Event {};
class KeyboardEvent : public Event {};

} // namespace events

// Second base of every concrete event: the input state it refers to.
class BasicEvent {
public:
    explicit BasicEvent(Input* input) : input_(input) {}
    virtual ~BasicEvent() = default;
    Input* input() const { return input_; }

private:
    Input* input_;
};

class CursorEvent : public events::CursorEvent, public BasicEvent {
public:
    using BasicEvent::BasicEvent;
    // The position the input state holds now.
    ravel::math::Point2i cursor_position() const { return input()->cursor_position(); }
};

class SelectPressEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};
class SelectReleaseEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};
// Left double click.
class OpenEvent_ : public CursorEvent {
    using CursorEvent::CursorEvent;
};
class ContextPressEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};
class ContextReleaseEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};
// Right double click.
class ContextOpenEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};
class MiddlePressEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};
class MiddleReleaseEvent : public CursorEvent {
    using CursorEvent::CursorEvent;
};

// Signed wheel movement: positive away from the user, 120 a notch.
class WheelEvent : public CursorEvent {
public:
    WheelEvent(Input* input, std::int32_t delta) : CursorEvent(input), delta_(delta) {}
    std::int32_t delta() const { return delta_; }

private:
    std::int32_t delta_;
};

// How far the cursor moved since the previous cursor message.
class PositionEvent : public CursorEvent {
public:
    PositionEvent(Input* input, ravel::math::Point2i movement) : CursorEvent(input), movement_(movement) {}
    ravel::math::Point2i movement() const { return movement_; }

private:
    ravel::math::Point2i movement_;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
public:
    using BasicEvent::BasicEvent;
};

class KeyEvent : public KeyboardEvent {
public:
    KeyEvent(Input* input, std::int32_t key, std::int32_t repeat) : KeyboardEvent(input), key_(key), repeat_(repeat) {}
    std::int32_t key() const { return key_; }
    std::int32_t repeat() const { return repeat_; }

private:
    std::int32_t key_;
    std::int32_t repeat_;
};

class KeyPressEvent : public KeyEvent {
public:
    using KeyEvent::KeyEvent;
};

// A release never repeats.
class KeyReleaseEvent : public KeyEvent {
public:
    KeyReleaseEvent(Input* input, std::int32_t key) : KeyEvent(input, key, 0) {}
};

class CharEvent : public KeyboardEvent {
public:
    CharEvent(Input* input, wchar_t character, std::uint8_t repeat)
        : KeyboardEvent(input), character_(character), repeat_(repeat)
    {}
    wchar_t character() const { return character_; }
    std::uint8_t repeat() const { return repeat_; }

private:
    wchar_t character_;
    std::uint8_t repeat_;
};

// Values of the window messages' words.
// The previous key state (bit 30 of lParam) of a key press or character: 1 or 0.
constexpr std::int32_t message_repeat(std::int32_t lparam) { return (lparam >> 30) & 1; }
// The wheel movement: the high word of wParam, signed.
constexpr std::int32_t message_wheel_delta(std::uint32_t wparam)
{
    return static_cast<std::int16_t>((wparam >> 16) & 0xFFFFu);
}
// The character of a character message: the whole of wParam, which holds one character code.
constexpr wchar_t message_character(std::uint32_t wparam) { return static_cast<wchar_t>(wparam); }

} // namespace ravel::wren
