// Leaves a crash of this process to the system: for a program that must report nothing about
// itself (the reporting program of another process's crash).
//
// Contract:
// - remove_crash_handler puts back the system's own action for the crash signals (SIGSEGV, SIGBUS,
//   SIGILL, SIGFPE, SIGABRT) and makes an uncaught exception abort. A crash afterwards writes no
//   report or record, runs no state callback and starts no reporting program: the process ends by
//   its signal. A later install_crash_handler (platform/crash_handler.h) only changes its callback.
#pragma once

namespace platform::debug {

void remove_crash_handler();

} // namespace platform::debug
