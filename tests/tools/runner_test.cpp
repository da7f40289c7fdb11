// The runner that CTest runs every run of tests through
// (tests/support/test_run.sh, with the record the common main keeps): a
// test that ends its process, whatever the status, fails the run and is
// named; a skipped test turns the run into a skipped one, named with its
// reason; a run that hangs is stopped at its limit and names the test it
// hung in. And every test CTest knows carries a limit.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/quinda_test.h"

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct RunCase {
    const char* mode;
    int limit;               // the runner's limit, in seconds
    int status;              // what the runner answers CTest
    const char* says;        // what its output must hold
    const char* must_not;    // and must not
};

const RunCase run_cases[] = {
    {"", 120, 0, "[  PASSED  ] 3 tests", "SKIPPED"},
    {"fail", 120, 1, "the probe fails", "ENDED EARLY"},
    {"exit0", 120, 1, "ENDED EARLY: the process ended with status 0 inside test Probe.Second", "Probe.Third"},
    {"_Exit0", 120, 1, "ENDED EARLY: the process ended with status 0 inside test Probe.Second", "Probe.Third"},
    {"exit3", 120, 1, "ENDED EARLY: the process ended with status 3 inside test Probe.Second", "Probe.Third"},
    {"abort", 120, 1, "ENDED EARLY: the process ended with status 134 inside test Probe.Second", "Probe.Third"},
    {"skip", 120, 77, "SKIPPED Probe.Second: no reader here", "ENDED EARLY"},
    {"hang", 10, 1, "HUNG: the run did not end within 10 s; it was stopped inside test Probe.Second", "Probe.Third"},
};

TEST(TestRunner, EndsSkipsAndHangsShowInTheRunsVerdict) {
    TempDir dir;
    for (const RunCase& c : run_cases) {
        SCOPED_TRACE(std::string("mode '") + c.mode + "'");
        const std::string command = "QUINDA_PROBE=" + quoted(c.mode) + " bash " +
                                    quoted(QUINDA_SOURCE_DIR "/tests/support/test_run.sh") + " " +
                                    std::to_string(c.limit) + " " + quoted(dir.file("runs/probe")) + " " +
                                    quoted(QUINDA_RUNNER_PROBE) + " 2>&1; echo \"status=$?\"";
        const std::string out = command_output(command);
        EXPECT_NE(out.find("status=" + std::to_string(c.status) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(out.find(c.must_not), std::string::npos) << out;
    }
}

// What CTest would run, as it lists it: every test has a limit of at most
// 300 s. Read with python3's json module, which the install brings.
TEST(TestRunner, EveryTestCTestKnowsCarriesALimit) {
    const std::string script =
        "import json,sys\n"
        "tests=json.load(sys.stdin)['tests']\n"
        "bad=[t['name'] for t in tests if not any(p['name']=='TIMEOUT' and 0<float(p['value'])<=300\n"
        "     for p in t.get('properties',[]))]\n"
        "print('tests=%d' % len(tests))\n"
        "print('unlimited=' + ' '.join(bad))\n";
    TempDir dir;
    write_file(dir.file("limits.py"), script);
    const std::string out =
        command_output(quoted(QUINDA_CTEST) + " --show-only=json-v1 --test-dir " + quoted(QUINDA_BINARY_DIR) +
                       " | python3 " + quoted(dir.file("limits.py")));
    ASSERT_NE(out.find("tests="), std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(out.find("tests=") + 6)), 100) << out;
    EXPECT_NE(out.find("unlimited=\n"), std::string::npos) << out;
}

}  // namespace
