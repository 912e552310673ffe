// Mouse cursors of the host system (SDL2 underneath): the system's shapes and
// colour cursors made from ARGB pixels. A cursor is an opaque handle; null
// stands for "no cursor shown".
#pragma once

#include <cstdint>

namespace platform::cursor {

struct Cursor; // opaque

enum class System { arrow, ibeam, no, size_all, size_nesw, size_ns, size_nwse, size_we, wait, hand };

// The system cursor of that shape (made once, kept for the process); null
// when the video services are not started or the system has none.
Cursor* system(System shape);
// A colour cursor from width x height ARGB pixels (alpha 0 is transparent),
// with its hot spot; null on failure. Free it with destroy().
Cursor* create_color(const std::uint32_t* argb, int width, int height, int hot_x, int hot_y);
void destroy(Cursor* cursor);

// Shows `cursor` over the windows; null hides the pointer.
void set(Cursor* cursor);
// What set() last showed (null: hidden).
Cursor* current();

} // namespace platform::cursor
