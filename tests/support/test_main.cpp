// Common main of every test executable: the toolkit runs offscreen and the
// machine profile is the fixed test profile, so results do not depend on the
// machine the suite runs on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application/os_app.h"
#include "platform/system/os_config.h"
#include "tests/support/quinda_test.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    os_app_start(argc, argv);
    os_config_set(os_config_test_profile());
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // A run whose every test was skipped (their reader is missing here) says
    // so to CTest, which would otherwise count it as passed.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (failed == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return 77;
    return failed;
}
