// Runs a program as a child process and waits for it: for tests that need a
// process of their own (crashes, exits, signals). Not part of the product.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ChildResult {
    bool started = false;
    bool exited = false; // ended by exit: exit_code holds its code
    int exit_code = -1;
    int signal = 0; // ended by this signal
    bool stopped = false; // still running at the limit: it and its own children were killed
};
// Runs `program` with `args` (argv[1..]) and the current environment plus `env` ("NAME=value"; a
// name given here replaces the inherited one), and waits for it. With a limit (seconds, > 0) the
// child runs in a process group of its own, which is killed when the child is still running then:
// a hang ends the test with a failure instead of holding the whole run.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}, int limit_seconds = 0);

// The same without waiting, in `folder` (the current folder when empty): the child's process id,
// or -1 when it could not be started. A descriptor given as `kept_fd` stays open in the child under
// the same number, even when it is marked close-on-exec here (for a pipe the child reports on).
int start_child(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}, const std::string& folder = {}, int kept_fd = -1);
// Waits for a child started by start_child.
ChildResult wait_child(int pid);
// Whether the child has ended (it is then reaped, and `result` tells how); false while it runs.
bool child_ended(int pid, ChildResult& result);
// The process ids whose parent is `pid` (from /proc).
std::vector<int> children_of(int pid);

} // namespace testsupport
