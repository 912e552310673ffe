// The framework application's main window as the game's screens and application see it: the
// pointer's place over it, its client size, its icon and its title. The game layer reaches the
// window through these rather than through the platform.
//
// Contract:
// - Every function works on Wren::gAppBase's main window; without an application or a window the
//   queries answer none and the changes do nothing (and answer false).
// - pointer_position is relative to the client area's top-left corner and may lie outside it.
// - set_icon takes 32-bit ARGB pixels, row by row; the window is not re-created.
// - Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/math.h"

namespace ravel::wren::main_window {

std::optional<ravel::math::Point2i> pointer_position();
std::optional<ravel::math::Dimensions2i> client_size();
bool set_icon(const std::uint32_t* argb, int width, int height);
bool set_title(const std::wstring& title);

} // namespace ravel::wren::main_window
