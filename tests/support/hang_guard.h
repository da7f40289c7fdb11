#pragma once
// Ends the test process (SIGALRM, whose default action ends it) when a test
// is still running after SECONDS: work that a fault could make run for ever
// fails its test instead of holding up the suite. Nothing is timed; the limit
// lies far beyond what the work takes on a busy machine.
#include <unistd.h>

class HangGuard {
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
