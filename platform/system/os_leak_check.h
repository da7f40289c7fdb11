#pragma once
// Whether this build checks for leaks (AddressSanitizer brings the leak
// checker, or it is built alone): QUINDA_LEAK_CHECK is defined then, with the
// checker's interface at hand.
#if defined(__SANITIZE_ADDRESS__)
#define QUINDA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUINDA_LEAK_CHECK 1
#endif
#endif
#ifdef QUINDA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif
