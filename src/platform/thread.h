// Threads: pinned runs, runs with a time limit, sleeping.
#pragma once

#include <cstdint>
#include <functional>

namespace platform::thread {

// Runs `fn` on a new thread pinned to the first processor, at the highest priority the process
// may take, and waits for it. False (and `fn` is not run) when the thread could not be made or
// pinned.
bool run_pinned_to_first_processor(const std::function<void()>& fn);

// Runs `fn` on a new thread and waits at most `timeout_ms` for it. True when it finished in time;
// on a time-out the thread is abandoned (it keeps running, detached) and false is returned.
// `fn` is copied: it must not refer to the caller's stack after a time-out.
bool run_with_timeout(std::function<void()> fn, std::uint32_t timeout_ms);

// Pins the calling thread to one processor; false when that is not possible.
bool pin_current_thread(int processor);

void sleep_ms(std::uint32_t ms);

// A small id of the calling thread (the system's thread id).
std::uint64_t current_thread_id();

} // namespace platform::thread
