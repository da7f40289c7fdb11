// Common main of every test executable: the toolkit runs offscreen and the
// machine profile is the fixed test profile, so results do not depend on the
// machine the suite runs on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application/os_app.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_gdi.h"
#include "platform/system/os_config.h"
#include "tests/support/quinda_test.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUINDA_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUINDA_LEAK_CHECKED 1
#endif

#ifdef QUINDA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>

namespace {

// The font configuration library loses a few blocks of its own the first
// time the toolkit looks a font up. Found at exit, each loss is matched
// against the suppression list, and the matching starts the symbolizer on
// the whole test program: most of the cost of a short test. Looking a font
// up here, with the leak checker looking away, spends those blocks before
// any test runs; our own code is not running then.
void take_the_font_librarys_first_lookup() {
    __lsan::ScopedDisabler unchecked;
    const OsDC dc = os_create_compatible_dc(0);
    OsLogFont lf;
    lf.height = -12;
    lf.face = "Arial";
    const OsObject font = os_create_font(lf);
    const OsObject before = os_select_object(dc, font);
    OsPoint size;
    os_get_text_extent(dc, "0", size);
    os_select_object(dc, before);
    os_delete_object(font);
    os_delete_dc(dc);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    os_app_start(argc, argv);
    os_config_set(os_config_test_profile());
#ifdef QUINDA_LEAK_CHECKED
    take_the_font_librarys_first_lookup();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
