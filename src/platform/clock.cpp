/*
 * Reads time from the monotonic clock, and reads the time-stamp counter and CPUID only on x86
 * builds; elsewhere those calls give 0, false or -1. The counter counts nanoseconds, so its
 * frequency is fixed at 10^9.
 */
#include "platform/clock.h"

#include <time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLATFORM_X86 1
#endif

namespace platform::clock {

std::uint64_t performance_counter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t performance_frequency() { return 1000000000ull; }

std::uint32_t tick_count()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds since the clock's origin, cut to 32 bits: 4294967296 ms wraps after about 49.7
    // days.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

std::uint64_t read_time_stamp()
{
#ifdef PLATFORM_X86
    return __rdtsc();
#else
    return 0;
#endif
}

bool cpuid(std::uint32_t leaf, std::uint32_t regs[4])
{
#ifdef PLATFORM_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(leaf, 0, &a, &b, &c, &d))
        return false;
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
    return true;
#else
    (void)leaf;
    (void)regs;
    return false;
#endif
}

std::int64_t cpuid_max_leaf()
{
#ifdef PLATFORM_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A highest leaf of zero means CPUID is absent; otherwise leaf 0 gives the highest basic leaf
    // in EAX.
    if (__get_cpuid_max(0, nullptr) == 0)
        return -1;
    __cpuid(0, a, b, c, d);
    return a;
#else
    return -1;
#endif
}

bool sse_usable()
{
#ifdef PLATFORM_X86
    // Every x86-64 processor executes SSE; the control register is saved, used and restored.
    unsigned csr = _mm_getcsr();
    // volatile keeps the addition from being folded at compile time, so the instruction really
    // runs.
    volatile __m128 x = _mm_set1_ps(1.0f);
    __m128 y = _mm_add_ps(x, x);
    _mm_setcsr(csr);
    return _mm_cvtss_f32(y) == 2.0f;
#else
    return false;
#endif
}

} // namespace platform::clock
