#include "platform/heap.h"

#include <malloc.h>

namespace platform::heap {

// Freed blocks stay in the allocator's arenas, resident, until the system is told; the level's
// loading thread leaves an arena of its own behind that nothing else fills again.
void give_back_free_memory() { malloc_trim(0); }

} // namespace platform::heap
