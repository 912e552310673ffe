/*
 * Uses a pipe as the child's readiness signal: the parent blocks on a one-byte read, waits the
 * delay, then kills the child and reaps it to read how it ended.
 */
#include "kill_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

bool kill_child_when_ready(const std::function<void(int ready_fd)>& body, unsigned delay_us)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (child == 0) {
        close(ready[0]);
        body(ready[1]);
        _exit(5);
    }
    // The parent closes its write end before reading, so the read returns 0 instead of blocking if
    // the child ends without writing.
    close(ready[1]);
    char byte = 0;
    const bool was_ready = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (was_ready)
        usleep(static_cast<useconds_t>(delay_us));
    kill(child, SIGKILL);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return was_ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace testsupport
