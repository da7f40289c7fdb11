#pragma once
// Bounds for the child process of a death test whose fault would be to wait
// or to read without end: the child is ended (by a signal, which the test
// sees as a failure) instead of the suite hanging or the machine's memory
// filling. Set inside the child, just before the call under test.
#include <cstddef>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define BOUNDED_CHILD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOUNDED_CHILD_SANITIZED 1
#endif
#endif

// wall_seconds of real time (a call blocked in an open), cpu_seconds of
// processor time from now (a loop that never returns), and more_bytes of
// address space beyond what the child holds now (a buffer that grows
// without end). The address space stays unbounded under the address
// sanitizer, which reserves its shadow memory up front; the processor time
// bounds such a loop there.
// The wall bound of a child whose work is large (pictures of 8192 x 8192):
// it is there for a call blocked for good, which takes no processor time;
// a loop is ended by the processor-time bound. On a busy machine under the
// sanitizers such work takes minutes of real time, so a short wall bound
// would end a sound child.
constexpr unsigned LargeWorkWallSeconds = 240;

inline void bound_child(unsigned wall_seconds, rlim_t cpu_seconds, std::size_t more_bytes) {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    cpu.rlim_cur = spent + cpu_seconds;
    if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef BOUNDED_CHILD_SANITIZED
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    if (pages > 0) {
        rlimit as{};
        getrlimit(RLIMIT_AS, &as);
        as.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + more_bytes;
        if (as.rlim_max == RLIM_INFINITY || as.rlim_cur <= as.rlim_max) setrlimit(RLIMIT_AS, &as);
    }
#else
    (void)more_bytes;
#endif
    alarm(wall_seconds);
}
