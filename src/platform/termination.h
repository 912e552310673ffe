// Termination requests: SIGTERM and SIGINT, which the system sends when the session ends, `kill`
// is run or Ctrl+C is pressed in a terminal. The program treats them as a confirmed quit, which
// its main loop carries out; nothing else happens inside the signal handler.
//
// Contract:
// - install_termination_handler makes both signals set a process-wide flag and nothing more (SDL's
//   own handling, which would turn them into a close request that asks the player, is kept out:
//   SDL leaves a handler that is already in place alone). Installing again changes nothing.
// - termination_requested reads the flag from any thread; once set it stays set, so every loop
//   pass that asks sees it.
// - clear_termination_request puts the flag back (tests only).
#pragma once

namespace platform::termination {

void install_termination_handler();
bool termination_requested();
void clear_termination_request();

} // namespace platform::termination
