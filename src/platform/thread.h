// Threads: pinned runs, runs with a time limit, sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace platform::thread {

// These threads have an alternate stack for signal handlers: the main thread (given its own by
// give_signal_stack() when the crash handler is installed) and every thread made through a call of
// pthread_create, those started here and those a library (SDL's audio, any other) starts alike (the
// program's own pthread_create gives it, see thread_signal_stack.cpp). Threads the C library starts
// inside itself do not call it and have none: those of timer_create with SIGEV_THREAD and its other
// helpers (a stack overflow on one of them ends the process unreported).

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
// possible. The thread remembers the processors it had before (kept over further pins until
// allow_processors() gives it others): threads it starts afterwards get those back.
bool pin_current_thread(int processor);

// Starts `fn` on a new thread. Threads inherit their creator's processors; a creator pinned by
// pin_current_thread() would hold every worker on its one processor, so the new thread runs on
// those the creator had before it was pinned (its own, when it was never pinned) before `fn`.
std::thread start(std::function<void()> fn);

// The processors a thread started now by the calling thread runs on (see start()), ascending.
std::vector<int> processors_for_new_threads();

// The processors the calling thread may run on, in ascending order (empty when unknown).
std::vector<int> allowed_processors();
// Lets the calling thread run on these processors again (after a pin, say); false when none of
// them can be given. The thread then no longer counts as pinned: its new threads get these.
bool allow_processors(const std::vector<int>& processors);

// Gives the calling thread an alternate stack for signal handlers, kept until the thread ends, so
// that a crash by a stack overflow on it still reaches the crash handler. A stack the thread has
// already (a sanitizer's, or the one every thread made through pthread_create gets) is kept: the
// thread that needs this call is the one no pthread_create made, the program's main thread.
void give_signal_stack();

void sleep_ms(std::uint32_t ms);

// A small id of the calling thread (the system's thread id).
std::uint64_t current_thread_id();

} // namespace platform::thread
