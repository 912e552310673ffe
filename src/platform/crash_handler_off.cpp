/*
 * Restores each crash signal's default action and makes an uncaught exception abort directly, so a
 * later crash ends the process by its signal alone.
 */
#include "platform/crash_handler_off.h"

#include <signal.h>

#include <cstdlib>
#include <exception>
#include <initializer_list>

namespace platform::debug {

namespace {

[[noreturn]] void abort_without_report() { std::abort(); }

} // namespace

void remove_crash_handler()
{
    for (const int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
    // Abort's SIGABRT now meets the default action restored above.
    std::set_terminate(&abort_without_report);
}

} // namespace platform::debug
