// The process-wide screen-saver state, shared by the window procedure and the
// loop.
//
// Two behaviours keep state between messages. In a window, the application
// imitates the system screen saver: it checks the system's setting now and
// then and blanks itself (no update step, no drawing) after the system's delay
// without input. In screen-saver mode, the first pointer position is kept and
// a few pointer moves, a key or a button close the saver once; a pointer move
// shortly after the monitor was powered down does not count.
//
// There is one state per process (the window procedure is a free function of
// the window system). Only the thread that runs the window procedure and the
// loop touches it; nothing locks. Tests put it back with ResetScreenSaverState.
#pragma once

#include <cstdint>

namespace Wren::detail {

struct ScreenSaverState {
    // Imitating the system screen saver in a window.
    std::uint32_t lastSystemCheck = 0; // loop time of the last look at the system setting
    bool systemSaverEnabled = true;    // the system's screen saver is switched on
    std::uint32_t blankDelay = 60000;  // ms without input before blanking
    bool blank = false;                // blanked: no update step, no drawing, no redraw

    // Screen-saver mode.
    bool firstMessageSeen = false; // the pointer's start position is known
    int pointerX = 0;              // the last pointer position seen
    int pointerY = 0;
    int moveCount = 0;                  // pointer moves to a new position so far
    bool closing = false;               // the close is posted; later messages pass
    std::uint32_t monitorPowerTick = 0; // loop time of the last monitor power command (0: none)
};

// The one state of the process.
ScreenSaverState& ScreenSaver();

// Puts every field back to its start value.
void ResetScreenSaverState();

} // namespace Wren::detail
