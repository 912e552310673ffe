#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

namespace platform::thread {

namespace {

struct PinnedRun {
    const std::function<void()>* fn = nullptr;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    int go = 0; // 0 waiting, 1 run, -1 leave without running
};

void* pinned_main(void* arg)
{
    auto* run = static_cast<PinnedRun*>(arg);
    pthread_mutex_lock(&run->mutex);
    while (run->go == 0)
        pthread_cond_wait(&run->cond, &run->mutex);
    const int go = run->go;
    pthread_mutex_unlock(&run->mutex);
    if (go > 0) {
        // The highest priority the process may take; refused without privileges, which is fine.
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        (*run->fn)();
    }
    return nullptr;
}

// The `n`-th (from 0) of the processors the calling thread may run on; -1 when it may run on fewer.
// A process held to some processors (taskset, a container's share) keeps its threads there: its
// first processor is the first of those, as on a system whose processor numbers start there.
int allowed_processor(int n)
{
    const std::vector<int> allowed = allowed_processors();
    return n >= 0 && static_cast<std::size_t>(n) < allowed.size() ? allowed[static_cast<std::size_t>(n)] : -1;
}

// The processors the thread had before pin_current_thread() narrowed it; unknown while it was not
// pinned that way (or was given processors since). New threads a pinned thread starts take these.
struct BeforePin {
    bool known = false;
    cpu_set_t set{};
};
thread_local BeforePin t_before_pin;

// Gives a new thread the processors its creator passed (see t_before_pin). Refused only when none
// of them is left to the process: the thread keeps its creator's then.
void take_processors(const BeforePin& creators)
{
    if (creators.known)
        pthread_setaffinity_np(pthread_self(), sizeof creators.set, &creators.set);
}

std::vector<int> as_list(const cpu_set_t& set)
{
    std::vector<int> out;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            out.push_back(cpu);
    return out;
}

// One processor as an affinity set; false for none.
bool only(int cpu, cpu_set_t& set)
{
    CPU_ZERO(&set);
    if (cpu < 0)
        return false;
    CPU_SET(cpu, &set);
    return true;
}

} // namespace

std::vector<int> allowed_processors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0)
        return {};
    return as_list(allowed);
}

bool allow_processors(const std::vector<int>& processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : processors)
        if (cpu >= 0 && cpu < CPU_SETSIZE)
            CPU_SET(cpu, &set);
    if (CPU_COUNT(&set) == 0 || pthread_setaffinity_np(pthread_self(), sizeof set, &set) != 0)
        return false;
    t_before_pin.known = false;
    return true;
}

std::thread start(std::function<void()> fn)
{
    return std::thread([creators = t_before_pin, fn = std::move(fn)] {
        take_processors(creators);
        fn();
    });
}

std::vector<int> processors_for_new_threads()
{
    return t_before_pin.known ? as_list(t_before_pin.set) : allowed_processors();
}

bool run_pinned_to_first_processor(const std::function<void()>& fn)
{
    PinnedRun run;
    run.fn = &fn;
    pthread_t th;
    if (pthread_create(&th, nullptr, &pinned_main, &run) != 0)
        return false;
    cpu_set_t set;
    const bool pinned = only(allowed_processor(0), set) && pthread_setaffinity_np(th, sizeof(set), &set) == 0;
    pthread_mutex_lock(&run.mutex);
    run.go = pinned ? 1 : -1;
    pthread_cond_signal(&run.cond);
    pthread_mutex_unlock(&run.mutex);
    pthread_join(th, nullptr);
    return pinned;
}

namespace {

struct TimedRun {
    std::function<void()> fn;
    BeforePin creators = t_before_pin;
    std::atomic<bool> done{false};
};

void* timed_main(void* arg)
{
    // The caller may have given up waiting; the shared state keeps itself alive.
    auto* holder = static_cast<std::shared_ptr<TimedRun>*>(arg);
    std::shared_ptr<TimedRun> run = std::move(*holder);
    delete holder;
    take_processors(run->creators);
    run->fn();
    run->done.store(true, std::memory_order_release);
    return nullptr;
}

} // namespace

bool run_with_timeout(std::function<void()> fn, std::uint32_t timeout_ms)
{
    auto run = std::make_shared<TimedRun>();
    run->fn = std::move(fn);
    auto* holder = new std::shared_ptr<TimedRun>(run);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t th;
    const int rc = pthread_create(&th, &attr, &timed_main, holder);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete holder;
        // No thread: run here, without a limit.
        run->fn();
        return true;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (run->done.load(std::memory_order_acquire))
            return true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long elapsed_ms = (now.tv_sec - start.tv_sec) * 1000ll + (now.tv_nsec - start.tv_nsec) / 1000000ll;
        if (elapsed_ms >= static_cast<long long>(timeout_ms))
            return false;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

bool pin_current_thread(int processor)
{
    BeforePin before;
    before.known = pthread_getaffinity_np(pthread_self(), sizeof before.set, &before.set) == 0;
    cpu_set_t set;
    if (!only(allowed_processor(processor), set) || pthread_setaffinity_np(pthread_self(), sizeof(set), &set) != 0)
        return false;
    // A second pin keeps the set from before the first.
    if (!t_before_pin.known)
        t_before_pin = before;
    return true;
}

void sleep_ms(std::uint32_t ms)
{
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000l};
    while (nanosleep(&t, &t) != 0) {
    }
}

std::uint64_t current_thread_id() { return static_cast<std::uint64_t>(syscall(SYS_gettid)); }

} // namespace platform::thread
