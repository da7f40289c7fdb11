// A test program that misbehaves on request, for the check of the test
// runner (tests/tools/runner_test.cpp): QUINDA_PROBE says what its second
// test does; the first and the third pass.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string probe_mode() {
    const char* mode = std::getenv("QUINDA_PROBE");
    return mode != nullptr ? mode : "";
}

// Says it is inside the test through the FIFO QUINDA_PROBE_GATE/ready, then
// waits until the test closes QUINDA_PROBE_GATE/go, which the test holds
// open (so neither open waits).
void wait_for_the_word() {
    const char* gate = std::getenv("QUINDA_PROBE_GATE");
    if (gate == nullptr) return;
    const std::string dir = gate;
    const int ready = open((dir + "/ready").c_str(), O_WRONLY | O_CLOEXEC);
    if (ready >= 0) {
        (void)!write(ready, "x", 1);
        close(ready);
    }
    const int go = open((dir + "/go").c_str(), O_RDONLY | O_CLOEXEC);
    if (go < 0) return;
    char c = 0;
    while (read(go, &c, 1) > 0) {
    }
    close(go);
}

}  // namespace

TEST(Probe, First) { SUCCEED(); }

TEST(Probe, Second) {
    const std::string mode = probe_mode();
    if (mode == "exit0") std::exit(0);
    if (mode == "exit0_at_word") {
        wait_for_the_word();
        std::exit(0);
    }
    if (mode == "_Exit0") std::_Exit(0);
    if (mode == "exit3") std::exit(3);
    if (mode == "abort") std::abort();
    if (mode == "skip") GTEST_SKIP() << "no reader\nhere";
    if (mode == "fail") FAIL() << "the probe fails";
    if (mode == "hang")
        for (;;) pause();
}

TEST(Probe, Third) { SUCCEED(); }
