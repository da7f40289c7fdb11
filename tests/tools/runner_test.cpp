// The runner that CTest runs every run of tests through
// (tests/support/test_run.sh, with the record the common main keeps): a
// test that ends its process, whatever the status, fails the run and is
// named; a skipped test turns the run into a skipped one, named with its
// reason; a run that hangs is stopped at its limit and names the test it
// hung in. Each run judges its own process, and leaves no record behind.
// And every test CTest knows carries a limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/quinda_test.h"

namespace {

std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }

// The runner's command line for a run of the probe, its records beside
// runs/probe in dir.
std::string probe_run(const TempDir& dir, int limit) {
    return "bash " + shell_quoted(QUINDA_SOURCE_DIR "/tests/support/test_run.sh") + " " + std::to_string(limit) + " " +
           shell_quoted(dir.file("runs/probe")) + " " + shell_quoted(QUINDA_RUNNER_PROBE);
}

// What the runs left beside their records' place.
std::string left_in_runs(const TempDir& dir) {
    std::string names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("runs"), ec)) names += e.path().filename().string() + " ";
    return names;
}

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
        const std::string command =
            "QUINDA_PROBE=" + shell_quoted(c.mode) + " " + probe_run(dir, c.limit) + " 2>&1; echo \"status=$?\"";
        const std::string out = command_output(command);
        EXPECT_NE(out.find("status=" + std::to_string(c.status) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(out.find(c.must_not), std::string::npos) << out;
        EXPECT_EQ(left_in_runs(dir), "");
    }
}

// Two runs of one test at once (two CTest runs in one tree) each judge
// their own process: a run whose process ends early with status 0 fails,
// though the other run went through all its tests and ended while the first
// was inside its second test. The early one waits on FIFOs for its word,
// so the order is the same on any machine; the reads are bounded only so
// that a probe that never gets there cannot hang the test.
TEST(TestRunner, TwoRunsOfOneTestAtOnceEachJudgeTheirOwnProcess) {
    TempDir dir;
    const std::string gate = dir.file("gate");
    const std::string script =
        "mkdir " + shell_quoted(gate) + " && cd " + shell_quoted(gate) + " && mkfifo ready go || exit 1\n"
        "exec 3<>go 4<>ready\n"
        "QUINDA_PROBE=exit0_at_word QUINDA_PROBE_GATE=" + shell_quoted(gate) + " " + probe_run(dir, 120) +
        " >early.out 2>&1 3>&- 4>&- &\n"
        "early=$!\n"
        "read -t 100 -n 1 -u 4 && echo 'early: inside'\n"
        "QUINDA_PROBE= " + probe_run(dir, 120) + " >done.out 2>&1 3>&- 4>&-\n"
        "echo \"done: status=$?\"\n"
        "exec 3>&- 4>&-\n"
        "wait $early\n"
        "echo \"early: status=$?\"\n"
        "cat done.out early.out\n";
    write_file(dir.file("both.sh"), script);
    const std::string out = command_output("bash " + shell_quoted(dir.file("both.sh")) + " 2>&1");
    EXPECT_NE(out.find("early: inside\n"), std::string::npos) << out;
    EXPECT_NE(out.find("done: status=0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
    EXPECT_NE(out.find("early: status=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ENDED EARLY: the process ended with status 0 inside test Probe.Second"), std::string::npos)
        << out;
    EXPECT_EQ(left_in_runs(dir), "");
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
        command_output(shell_quoted(QUINDA_CTEST) + " --show-only=json-v1 --test-dir " + shell_quoted(QUINDA_BINARY_DIR) +
                       " | python3 " + shell_quoted(dir.file("limits.py")));
    ASSERT_NE(out.find("tests="), std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(out.find("tests=") + 6)), 100) << out;
    EXPECT_NE(out.find("unlimited=\n"), std::string::npos) << out;
}

}  // namespace
