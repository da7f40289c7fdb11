#include "tests/dialog/dialog_fixture.h"

#include "lib/dialog/dialog_window.h"
#include "lib/window/winclose.h"
#include "tests/support/png_picture.h"

namespace {

class CombinedTest : public QuindaTest {};

TEST_F(CombinedTest, ARootWindowCombinedWithADialogShowsItInItsClientArea) {
    WindowOpen(7 | 0x20, 10, 10, 0, 0, 0, {}, 701, "Combined");
    ASSERT_NE(wtab.wWindow[0], 0);
    EXPECT_EQ(infoerror(1), 0);
    EXPECT_EQ(wtab.bDlgRoot, 1);
    const OsHandle d = yycurrentdialog();
    ASSERT_NE(d, 0);
    EXPECT_EQ(dialog_state.current_id, 701);
    EXPECT_EQ(os_get_parent(d), wtab.hClient[0]);
    EXPECT_EQ(yydialogcombinedframe(d), wtab.wWindow[0]);
    EXPECT_TRUE(os_is_window_visible(d));
    // A dialog combined with a window is not hidden or shown by the program.
    WDialogHide();
    EXPECT_EQ(infoerror(1), 1047);
    EXPECT_TRUE(os_is_window_visible(d));
    // The window's client takes the dialog's size.
    OsRect dr, cr;
    os_get_window_rect(d, dr);
    os_get_client_rect(wtab.hClient[0], cr);
    EXPECT_EQ(cr.width(), dr.width());
    windowclose();
    EXPECT_FALSE(os_is_window(d));
    EXPECT_EQ(dlgtab.nDialogs, 0);
}

TEST_F(CombinedTest, ATopLevelTemplateCannotBeCombined) {
    WindowOpen(7 | 0x20, 10, 10, 200, 100, 0, {}, 702, "Combined");
    ASSERT_NE(wtab.wWindow[0], 0);
    EXPECT_EQ(infoerror(1), 1045);
    EXPECT_EQ(dlgtab.nDialogs, 0);
}

// Only a child control dialog without a title bar or system menu fills the
// root window; the style is looked at once the dialog could be made. What
// the window shows has no title bar of a dialog in it.
TEST_F(CombinedTest, ADialogWithItsOwnFrameIsRefusedAndNoTitleBarShows) {
    struct Case {
        const char* what;
        std::int32_t dialog;
        int error;
    };
    const Case cases[] = {
        {"a border only", 701, 0},
        {"a title bar", 791, 1045},
        {"a system menu", 792, 1045},
        {"no DS_CONTROL", 793, 1045},
        {"a top-level template", 702, 1045},
        {"wrong style, and cannot be made either", 794, 1088},
    };
    TempDir dir;
    const std::int32_t face = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_BTNFACE));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        infoerror(1);
        WindowOpen(7, 10, 10, 200, 100, 0, {}, k.dialog, "Combined");
        ASSERT_NE(wtab.wWindow[0], 0);
        EXPECT_EQ(infoerror(1), k.error);
        EXPECT_EQ(wtab.bDlgRoot, k.error == 0 ? 1 : 0);
        EXPECT_EQ(dlgtab.nDialogs, k.error == 0 ? 1 : 0);
        const std::string file = dir.file(std::to_string(k.dialog) + ".png");
        ASSERT_TRUE(os_grab_window_png(wtab.wWindow[0], file));
        const PngPicture pic = read_png_picture(file);
        ASSERT_GT(pic.width, 0);
        // Below the dialog's border, where a title bar would lie, the
        // combined dialog's face reaches the top of the client area; without
        // a dialog the client shows its own white.
        for (int y = 1; y < 25; ++y)
            ASSERT_EQ(pic.at(pic.width - 10, y), k.error == 0 ? face : 0xFFFFFF) << "row " << y;
        windowclose();
    }
}

}  // namespace
