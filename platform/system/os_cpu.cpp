/*
 * Detects SSSE3 on x86 once per process and caches the answer.
 */
#include "platform/system/os_cpu.h"

bool os_cpu_has_ssse3() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
#else
    return false;
#endif
}
