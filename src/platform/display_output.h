// The size of what a presenter draws on: the window's drawable as it is now, which may differ
// from the size the window was asked for (a full-screen window in an X server without a window
// manager, a window manager that refuses a size, a later resize).
#pragma once

namespace platform::display {

struct Presenter;

// The drawable's size in pixels; false (0 x 0) when unknown.
bool output_size(Presenter* presenter, int& width, int& height);

} // namespace platform::display
