/*
 * Starts child processes with posix_spawn and reaps them with waitpid, turning each wait status
 * into a ChildResult. spawn builds argv and an environment that merges the inherited one with the
 * caller's entries, and can set a working folder, keep one descriptor open and give the child a
 * process group of its own. run_child waits blocking or, with a limit, polls through wait_within,
 * which kills the child's group at the limit. A pid from start_child should be reaped once, by
 * wait_child or by a child_ended that returned true.
 */
#include "child_process.h"

#include "platform/child_processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace testsupport {

namespace {

// started is always true here; a status that is neither an exit nor a signal leaves exited false
// and signal 0.
ChildResult result_of(int status)
{
    ChildResult result;
    result.started = true;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// Waits for `pid` until it ends or `limit_seconds` pass; then kills its process group.
bool wait_within(pid_t pid, int limit_seconds, int& status)
{
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        // WNOHANG makes waitpid return 0 while the child runs; -1 with EINTR just polls again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Only whole seconds are compared: a start at 10.9 s and a check at 12.0 s differ by 2, so
        // a 2-second limit is met after 1.1 s.
        if (now.tv_sec - start.tv_sec >= limit_seconds) {
            // A negative pid signals the process group with that id, which is the child's own pid
            // because spawn set group 0; the blocking waitpid then reaps the killed child.
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

// Starts the child, in a process group of its own when asked; its id, or -1.
int spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& folder, bool own_group, int kept_fd = -1)
{
    std::vector<std::string> argv_store;
    argv_store.push_back(program);
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_store)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_store;
    // An inherited entry is dropped when `env` names it, and `env` is appended afterwards:
    // inherited "HOME=a" with "HOME=b" given leaves only "HOME=b".
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& add : env)
            if (add.substr(0, add.find('=')) == name)
                replaced = true;
        if (!replaced)
            env_store.push_back(std::move(entry));
    }
    env_store.insert(env_store.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : env_store)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // A descriptor duplicated onto itself loses its close-on-exec mark in the child only.
    if (kept_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, kept_fd, kept_fd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (own_group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's own pid its process group id.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    // argv and envp point into argv_store and env_store, which outlive the call; posix_spawn
    // returns an error number instead of setting errno.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? -1 : static_cast<int>(pid);
}

} // namespace

int start_child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::string& folder, int kept_fd)
{
    return spawn(program, args, env, folder, false, kept_fd);
}

ChildResult wait_child(int pid)
{
    int status = 0;
    // Retries on EINTR; any other error gives a result that started but neither exited nor was
    // signalled.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return ChildResult{.started = true};
    }
    return result_of(status);
}

bool child_ended(int pid, ChildResult& result)
{
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // Both 0 (running) and -1 (error) give false.
    if (done != pid)
        return false;
    result = result_of(status);
    return true;
}

std::vector<int> children_of(int pid) { return platform::processes::children_of(pid); }

ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, int limit_seconds)
{
    // The child gets its own group only with a limit, so wait_within can kill it with its
    // children.
    const int pid = spawn(program, args, env, {}, limit_seconds > 0);
    if (pid < 0)
        return ChildResult{};
    if (limit_seconds <= 0)
        return wait_child(pid);
    int status = 0;
    if (!wait_within(pid, limit_seconds, status)) {
        ChildResult result;
        result.started = true;
        result.stopped = true;
        return result;
    }
    return result_of(status);
}

} // namespace testsupport
