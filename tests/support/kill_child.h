#pragma once
// A child process killed at a chosen moment, for tests of what a killed save leaves behind.
#include <functional>

namespace testsupport {

// Forks a child that runs `body` with the write end of a pipe; once the child has written one byte
// to it (it is ready: its slow first step is done), waits `delay_us` microseconds and kills it
// with SIGKILL. True when the child was killed by that signal; false when it could not be started
// or ended otherwise. `body` must not return.
bool kill_child_when_ready(const std::function<void(int ready_fd)>& body, unsigned delay_us);

} // namespace testsupport
