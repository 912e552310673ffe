// The C library's heap of the process.
//
// Contract:
// - give_back_free_memory hands the heap's free pages back to the system: the free space at the
//   end of each of the allocator's arenas, and whole free pages inside them. Blocks in use do not
//   move and stay valid. It walks every arena, so it is for moments after much was freed (a
//   level or a mini-game gone), not for every frame.
// - Safe from any thread.
#pragma once

namespace platform::heap {

void give_back_free_memory();

} // namespace platform::heap
