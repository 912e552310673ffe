// Threads: pinned runs, runs with a time limit, sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::thread {

// Processors are counted among those the calling thread may run on: for a process held to some
// processors (taskset, a container), the first processor is the first of those, never one it was
// kept off.

// Runs `fn` on a new thread pinned to the first processor, at the highest priority the process
// may take, and waits for it. False (and `fn` is not run) when the thread could not be made or
// pinned.
bool run_pinned_to_first_processor(const std::function<void()>& fn);

// Runs `fn` on a new thread and waits at most `timeout_ms` for it. True when it finished in time;
// on a time-out the thread is abandoned (it keeps running, detached) and false is returned.
// `fn` is copied: it must not refer to the caller's stack after a time-out.
bool run_with_timeout(std::function<void()> fn, std::uint32_t timeout_ms);

// Pins the calling thread to the processor of that number (from 0); false when that is not
// possible.
bool pin_current_thread(int processor);

// The processors the calling thread may run on, in ascending order (empty when unknown).
std::vector<int> allowed_processors();
// Lets the calling thread run on these processors again (after a pin, say); false when none of
// them can be given.
bool allow_processors(const std::vector<int>& processors);

void sleep_ms(std::uint32_t ms);

// A small id of the calling thread (the system's thread id).
std::uint64_t current_thread_id();

} // namespace platform::thread
