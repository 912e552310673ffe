// The window message numbers the adapter's input handling uses, in the platform's (Windows)
// numbering: those of platform/events.h, and the few the adapter needs that the platform never
// produces itself.
#pragma once

#include <cstdint>

#include "platform/events.h"

namespace ravel::wren::messages {

using namespace platform::events;

// The pointer moved over the window's frame (no platform event gives it; a test or the application
// may post it).
inline constexpr std::uint32_t NonClientMouseMove = 0x00A0;
// The last keyboard message number.
inline constexpr std::uint32_t LastKeyMessage = 0x0108;
// The first of the application's own message numbers.
inline constexpr std::uint32_t FirstAppMessage = 0x8000;
inline constexpr std::uint32_t KeyF9 = VK_F1 + 8;
inline constexpr std::uint32_t KeyEnter = VK_RETURN;
inline constexpr std::uint32_t KeyEscape = VK_ESCAPE;

} // namespace ravel::wren::messages
