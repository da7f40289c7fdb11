// A test program that misbehaves on request, for the check of the test
// runner (tests/tools/runner_test.cpp): QUINDA_PROBE says what its second
// test does; the first and the third pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string probe_mode() {
    const char* mode = std::getenv("QUINDA_PROBE");
    return mode != nullptr ? mode : "";
}

}  // namespace

TEST(Probe, First) { SUCCEED(); }

TEST(Probe, Second) {
    const std::string mode = probe_mode();
    if (mode == "exit0") std::exit(0);
    if (mode == "_Exit0") std::_Exit(0);
    if (mode == "exit3") std::exit(3);
    if (mode == "abort") std::abort();
    if (mode == "skip") GTEST_SKIP() << "no reader\nhere";
    if (mode == "fail") FAIL() << "the probe fails";
    if (mode == "hang")
        for (;;) pause();
}

TEST(Probe, Third) { SUCCEED(); }
