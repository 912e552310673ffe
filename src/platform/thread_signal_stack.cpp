// Alternate signal stacks for the main thread and every thread made through pthread_create.
//
// A stack overflow is reported only when the crash handler can run on a stack of its own: the
// thread's own stack is used up. The process runs threads it did not start itself: SDL's audio
// thread runs our mixer and decoders, and any library (a sound server's client, a graphics driver,
// one loaded by the system into every program) may start threads of its own. The program therefore
// defines pthread_create itself, exported, so that every call of it, ours (platform/thread.h,
// std::thread) and every library's, comes here: the new thread gets its alternate stack before its
// start routine runs, and gives it back when it ends. The main thread, which no pthread_create
// made, asks for its own (give_signal_stack, when the crash handler is installed). Threads the C
// library starts inside itself (timer_create's SIGEV_THREAD notifications, its other helpers) are
// made by its own internal call, which never comes here: they have no alternate stack. The thread itself is made by the next
// pthread_create, the C library's, or the address sanitizer's when the program is built with it
// (its runtime, linked into the program, keeps its own as a weak name, which this one replaces; its
// thread bookkeeping then still runs first on the new thread).
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/thread.h"

namespace platform::thread {

namespace {

// The calling thread's alternate signal stack: mapped when given, unmapped when the thread ends.
// A crash handler runs on it with the whole report's work; pages are used only when touched.
constexpr std::size_t kSignalStackBytes = 256 * 1024;

class SignalStackHolder {
public:
    SignalStackHolder()
    {
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
            current.ss_size >= kSignalStackBytes)
            return;
        void* memory = ::mmap(nullptr, kSignalStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t ss{};
        ss.ss_sp = memory;
        ss.ss_size = kSignalStackBytes;
        if (sigaltstack(&ss, nullptr) != 0) {
            ::munmap(memory, kSignalStackBytes);
            return;
        }
        memory_ = memory;
    }
    ~SignalStackHolder()
    {
        if (memory_ == nullptr)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        ::munmap(memory_, kSignalStackBytes);
    }
    SignalStackHolder(const SignalStackHolder&) = delete;
    SignalStackHolder& operator=(const SignalStackHolder&) = delete;

private:
    void* memory_ = nullptr;
};

using ThreadStart = void* (*)(void*);
using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, ThreadStart, void*);

// What the new thread runs once its stack is given: the caller's start routine and argument.
struct StackedStart {
    ThreadStart start;
    void* argument;
};
struct FreeStackedStart {
    void operator()(StackedStart* run) const { std::free(run); }
};

// The stack is held by this frame, not by a thread-local object: a thread-local with a destructor
// registers that destructor with an allocation of the C library's, and every thread of the process
// (those of SDL and of any library) would carry one. A thread that ends by pthread_exit or a
// cancellation unwinds through this frame, so the stack is given back then too.
// The record of the start lives as long as the thread: a leak checker takes a new thread's argument
// as the thread's own, and what the caller handed over with it (a std::thread's state) stays
// reachable through the record while the thread runs, as it would through the argument itself.
void* run_with_signal_stack(void* arg)
{
    const std::unique_ptr<StackedStart, FreeStackedStart> run(static_cast<StackedStart*>(arg));
    const SignalStackHolder held;
    return run->start(run->argument);
}

} // namespace

void give_signal_stack() { thread_local const SignalStackHolder held; }

} // namespace platform::thread

// The address sanitizer's own pthread_create, present only in a program built with it.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

extern "C" __attribute__((visibility("default"))) int
pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) noexcept
{
    using namespace platform::thread;
    static const CreateThread next = &__interceptor_pthread_create != nullptr
                                         ? &__interceptor_pthread_create
                                         : reinterpret_cast<CreateThread>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (next == nullptr)
        return EAGAIN;
    // Allocated, not on the caller's stack: the new thread may run after the caller returned.
    auto* run = static_cast<StackedStart*>(std::malloc(sizeof(StackedStart)));
    if (run == nullptr)
        return next(thread, attributes, start, argument);
    *run = StackedStart{start, argument};
    const int result = next(thread, attributes, &run_with_signal_stack, run);
    if (result != 0)
        std::free(run);
    return result;
}
