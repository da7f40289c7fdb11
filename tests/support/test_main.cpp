// Common main of every test executable: the toolkit runs offscreen and the
// machine profile is the fixed test profile, so results do not depend on the
// machine the suite runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/application/os_app.h"
#include "platform/system/os_config.h"
#include "tests/support/quinda_test.h"

namespace {

// Under CTest each run goes through tests/support/test_run.sh, which names
// a record of this run alone here (QUINDA_TEST_RECORD): the test the
// process is in, and at the end "done", so that a run the process left
// early cannot pass; and the skipped tests with their reasons, so that none
// is hidden in a passing run.
// Each line is written, flushed and closed at once: the record must hold
// whatever ends the process next.
class RunRecord : public ::testing::EmptyTestEventListener {
public:
    explicit RunRecord(std::string stem) : stem_(std::move(stem)) {}

    void state(const std::string& line) const { write(stem_ + ".state", "w", line + "\n"); }

    void OnTestStart(const ::testing::TestInfo& test) override {
        reason_.clear();
        state("in " + name(test));
    }
    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        if (part.skipped() && reason_.empty()) reason_ = part.message();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (test.result()->Skipped()) {
            std::string reason = reason_.empty() ? "(no reason given)" : reason_;
            for (char& c : reason)
                if (c == '\n' || c == '\r') c = ' ';
            write(stem_ + ".skipped", "a", name(test) + ": " + reason + "\n");
        }
        state("after " + name(test));
    }

private:
    static std::string name(const ::testing::TestInfo& test) {
        return std::string(test.test_suite_name()) + "." + test.name();
    }
    static void write(const std::string& path, const char* mode, const std::string& text) {
        if (std::FILE* f = std::fopen(path.c_str(), mode)) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }

    std::string stem_;
    std::string reason_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A death test's child runs the same main again: its end is not the
    // run's, so it keeps no record.
    bool death_child = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) death_child = true;
    const char* record_stem = std::getenv("QUINDA_TEST_RECORD");
    std::string stem = record_stem != nullptr && !death_child ? record_stem : "";
    // What the tests start (the program, helpers, children) is not this run.
    unsetenv("QUINDA_TEST_RECORD");

    os_app_start(argc, argv);
    os_config_set(os_config_test_profile());
    ::testing::InitGoogleTest(&argc, argv);
    RunRecord* record = nullptr;
    if (!stem.empty()) {
        record = new RunRecord(stem);
        record->state("started");
        ::testing::UnitTest::GetInstance()->listeners().Append(record);  // owned by the framework
    }
    const int failed = RUN_ALL_TESTS();
    if (record != nullptr) {
        record->state("done");
        return failed;
    }
    // Run by hand: a run whose every test was skipped (their reader is
    // missing here) says so, as the runner would.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (failed == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return 77;
    return failed;
}
