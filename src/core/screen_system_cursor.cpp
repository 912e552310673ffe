/*
 * Passes the cursor kind both ways to the referenced screen system and holds no state of its own.
 */
#include "core/screen_system_cursor.h"

#include "wren/gui/screen_system.h"

namespace ravel::gloam::core {

int ScreenSystemCursor::cursor_kind() { return screens_.cursor_kind(); }

void ScreenSystemCursor::set_cursor_kind(int kind) { screens_.set_cursor_kind(kind); }

} // namespace ravel::gloam::core
