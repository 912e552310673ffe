// The frames of a crashed thread that the unwinder cannot reach: code that belongs to no module
// (a graphics driver's shaders compiled at run time into anonymous memory) has no unwinding tables,
// so a crash, or a signal sent by another process, that stops a thread inside it gives a stack of
// one unnamed frame. The stack itself still holds the return addresses of every caller.
//
// Contract:
// - complete_stack_by_scan is for a signal handler: no allocation, no lock, plain system calls
//   (it reads /proc/self/maps). `frames[first .. count)` is the unwound stack from the faulting
//   frame, `sp` the faulting thread's stack pointer at the signal (0 when unknown).
// - When that stack is the faulting frame alone and its address lies in no module's file, the
//   stack memory from `sp` to the end of its mapping is read word by word: every word that points
//   into the code of a module's file just after a call instruction is taken as a return address
//   and appended, in stack order, up to `capacity` frames in all. The new count is returned.
// - Only mappings the map calls readable are read: when `sp` lies in one that is not (a thread's
//   guard page, where an overflow leaves it), the reading starts at the mapping right above it. At
//   most 2^20 words (8 MiB) are read.
// - Each frame is stored as it is found, so that a caller that guards the reading against a fault
//   (memory unmapped meanwhile) keeps those found before it.
// - Otherwise nothing changes and `count` is returned.
#pragma once

#include <cstdint>

namespace platform::debug {

int complete_stack_by_scan(void** frames, int first, int count, int capacity, std::uintptr_t sp);

} // namespace platform::debug
