// The processes a process started: read from the system's process table (/proc).
//
// Contract:
// - children_of lists the ids of the processes whose parent is `pid`, ended ones not yet waited
//   for included, in no particular order; empty when there are none or the table cannot be read.
// - own_process_id is the calling process's id.
#pragma once

#include <vector>

namespace platform::processes {

std::vector<int> children_of(int pid);
int own_process_id();

} // namespace platform::processes
