#include "platform/termination.h"

#include <signal.h>

#include <atomic>

namespace platform::termination {

namespace {

// A lock-free atomic is safe to store from a signal handler.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_termination_signal(int) { g_requested.store(true, std::memory_order_relaxed); }

} // namespace

void install_termination_handler()
{
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    // Slow system calls the signal interrupts carry on; the flag is read by the main loop.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool termination_requested() { return g_requested.load(std::memory_order_relaxed); }

void clear_termination_request() { g_requested.store(false, std::memory_order_relaxed); }

} // namespace platform::termination
