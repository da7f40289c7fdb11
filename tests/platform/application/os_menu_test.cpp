/*
 * These tests drive the menu, accelerator, status bar and toolbar calls and check both their
 * return values and the messages that a recording window procedure logs. Each test starts from a
 * GUI app with its windows reset, no menu responder and an empty log. The MENUTESTFRAME class is
 * registered only once across all tests. Menu tracking and toolbar clicks are judged by the exact
 * order of messages in seen and by what is left in the queue. The last test renders a toolbar to
 * PNG and counts dark pixels through ImageMagick, and it skips itself when convert fails.
 */
#include "platform/application/os_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/application/os_app.h"
#include "platform/drawing/os_stdimages.h"

namespace {

// Menu and command messages that MENUTESTFRAME windows received, in arrival order; tests compare
// whole sequences, so it is cleared in SetUp.
std::vector<std::uint32_t> seen;
// Logs only the five menu-related messages, so create, size and paint traffic cannot disturb the
// expected sequences; every message still gets default processing.
std::intptr_t recorder(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    if (m == OSM_ENTERMENULOOP || m == OSM_MENUSELECT || m == OSM_EXITMENULOOP || m == OSM_COMMAND ||
        m == OSM_INITMENUPOPUP)
        seen.push_back(m);
    return os_def_window_proc(w, m, wp, lp);
}

class OsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        os_app_gui();
        os_window_reset();
        // An empty responder means offscreen tracking picks nothing, so each test that needs a
        // choice must install one itself.
        os_menu_set_responder({});
        seen.clear();
        // Registrations outlive a single test, so the class is registered only when its atom is
        // missing, which avoids a duplicate on later tests.
        if (!os_class_atom("MENUTESTFRAME")) {
            OsWndClass c;
            c.name = "MENUTESTFRAME";
            c.proc = recorder;
            os_register_class(c);
        }
    }
};

TEST_F(OsMenuTest, ModelByCommandAndPosition) {
    const OsMenu m = os_load_menu(902);
    ASSERT_NE(m, 0);
    EXPECT_EQ(os_menu_item_count(m), 3);
    const OsMenu file = os_get_sub_menu(m, 0);
    EXPECT_EQ(os_get_menu_item_id(file, 0), 40001);
    EXPECT_EQ(os_get_menu_item_id(file, 1), 0);  // separator
    EXPECT_EQ(os_get_menu_state(m, 40002, OS_MF_BYCOMMAND), static_cast<std::int32_t>(OS_MF_GRAYED));
    // Enabling returns the item's previous state, GRAYED here, and the state read right after
    // shows that the flag is cleared.
    EXPECT_EQ(os_enable_menu_item(m, 40002, OS_MF_ENABLED), static_cast<std::int32_t>(OS_MF_GRAYED));
    EXPECT_EQ(os_get_menu_state(m, 40002, OS_MF_BYCOMMAND), 0);
    // A lookup by command searches nested popups too; the return is the old state, 0 for
    // unchecked.
    EXPECT_EQ(os_check_menu_item(m, 40004, OS_MF_CHECKED), 0);  // found deep inside View/Zoom
    EXPECT_EQ(os_get_menu_state(m, 40004, OS_MF_BYCOMMAND), static_cast<std::int32_t>(OS_MF_CHECKED));
    // An unknown command gives -1, not 0, so it cannot be confused with a plain enabled item.
    EXPECT_EQ(os_get_menu_state(m, 49999, OS_MF_BYCOMMAND), -1);
    // Position 99 lies past the end, so the item is appended and lands at index 3.
    EXPECT_TRUE(os_insert_menu_item(file, 99, 40009, "End"));
    EXPECT_EQ(os_get_menu_item_id(file, 3), 40009);
    const OsMenu view = os_get_sub_menu(m, 1);
    // Deleting a popup entry by position also destroys its submenu, so the handle taken just
    // before stops being a menu.
    EXPECT_TRUE(os_delete_menu_item(m, 1, OS_MF_BYPOSITION));
    EXPECT_FALSE(os_is_menu(view));
    // Destroying the bar takes its submenus with it, so file is no longer valid either.
    EXPECT_TRUE(os_destroy_menu(m));
    EXPECT_FALSE(os_is_menu(file));
    EXPECT_EQ(os_load_menu(999), 0);
}

TEST_F(OsMenuTest, AcceleratorsByKeyAndModifiers) {
    const OsWindow f = os_create_window(0, "MENUTESTFRAME", "", OS_WS_CAPTION, 0, 0, 100, 100, 0, 0, 0);
    const OsAccel a = os_load_accelerators(902);
    ASSERT_NE(a, 0);
    OsMsg m;
    m.hwnd = f;
    m.message = OSM_KEYDOWN;
    m.wParam = 'O';
    // A keydown of 'O' with keystate 0 finds no entry, because that accelerator needs Ctrl.
    EXPECT_FALSE(os_translate_accelerator(f, a, m));  // needs Ctrl
    m.keystate = OS_KS_CONTROL;
    EXPECT_TRUE(os_translate_accelerator(f, a, m));
    m.message = OSM_CHAR;
    m.wParam = 'x';
    m.keystate = 0;
    // Character entries are matched on the exact char, so 'x' fires and 'X' does not.
    EXPECT_TRUE(os_translate_accelerator(f, a, m));
    m.wParam = 'X';
    EXPECT_FALSE(os_translate_accelerator(f, a, m));
    // Only the two successful translations send OSM_COMMAND to the frame; the failed ones send
    // nothing.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{OSM_COMMAND, OSM_COMMAND}));
    EXPECT_EQ(os_load_accelerators(999), 0);
}

TEST_F(OsMenuTest, TrackingTellsTheOwnerAndPostsTheChoice) {
    const OsWindow f = os_create_window(0, "MENUTESTFRAME", "", OS_WS_CAPTION, 0, 0, 100, 100, 0, 0, 0);
    const OsMenu m = os_load_menu(902);
    os_set_menu(f, m);
    // Path {1,1,0} selects item 1 of the bar, then item 1 of that popup, then item 0. Each popup
    // opened gets OSM_INITMENUPOPUP after its parent item's OSM_MENUSELECT, and one more select
    // comes before the exit.
    os_input_menu(f, {{1, 1, 0}, true});  // View, Zoom, In
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{OSM_ENTERMENULOOP, OSM_MENUSELECT, OSM_INITMENUPOPUP, OSM_MENUSELECT,
                                                OSM_INITMENUPOPUP, OSM_MENUSELECT, OSM_MENUSELECT, OSM_EXITMENULOOP}));
    OsMsg msg;
    // The chosen command is posted rather than sent, so it waits in the queue carrying command
    // 40004.
    ASSERT_TRUE(os_peek_message(msg, 0, 0, 0, OS_PM_REMOVE));
    EXPECT_EQ(msg.message, OSM_COMMAND);
    EXPECT_EQ(msg.wParam, 40004u);
    // A greyed item cannot be chosen; without a responder nothing is picked offscreen.
    os_input_menu(f, {{0, 2}, true});
    EXPECT_FALSE(os_peek_message(msg, 0, 0, 0, OS_PM_REMOVE));
    // With no responder nothing is chosen, and the popup call returns 0.
    EXPECT_EQ(os_track_popup_menu(os_get_sub_menu(m, 0), 0, 0, f), 0);
    os_menu_set_responder([](OsMenu) { return OsMenuChoice{{0}, true}; });
    // The responder picks position 0 of the File popup, so the call returns that item's command,
    // 40001.
    EXPECT_EQ(os_track_popup_menu(os_get_sub_menu(m, 0), 0, 0, f), 40001);
}

TEST_F(OsMenuTest, StatusBarSimpleMode) {
    const OsWindow f = os_create_window(0, "MENUTESTFRAME", "", OS_WS_CAPTION, 0, 0, 200, 100, 0, 0, 0);
    const OsWindow sb = os_create_window(0, "msctls_statusbar32", "", OS_WS_CHILD | OS_WS_VISIBLE, 0, 0, 200, 20, f, 0, 1);
    os_send_message(sb, OSM_SB_SETTEXT, 0, reinterpret_cast<std::intptr_t>("part"));
    // Simple-mode text is stored apart from part 0, and its draw flags are kept with it.
    os_send_message(sb, OSM_SB_SETTEXT, OS_SB_SIMPLEID | OS_SBT_NOBORDERS, reinterpret_cast<std::intptr_t>("simple"));
    EXPECT_EQ(os_send_message(sb, OSM_SB_ISSIMPLE, 0, 0), 0);
    os_send_message(sb, OSM_SB_SIMPLE, 1, 0);
    EXPECT_EQ(os_send_message(sb, OSM_SB_ISSIMPLE, 0, 0), 1);
    char buf[32] = {};
    // GETTEXT copies the text into buf and returns the draw flags in the high word of the result.
    const auto r = os_send_message(sb, OSM_SB_GETTEXT, OS_SB_SIMPLEID, reinterpret_cast<std::intptr_t>(buf));
    EXPECT_STREQ(buf, "simple");
    EXPECT_EQ(static_cast<std::uint32_t>(r) >> 16, OS_SBT_NOBORDERS);
    // Part 0 keeps its own text while simple mode is on.
    os_send_message(sb, OSM_SB_GETTEXT, 0, reinterpret_cast<std::intptr_t>(buf));
    EXPECT_STREQ(buf, "part");
}

TEST_F(OsMenuTest, ToolBarButtonsAndImages) {
    const OsWindow f = os_create_window(0, "MENUTESTFRAME", "", OS_WS_CAPTION, 0, 0, 200, 100, 0, 0, 0);
    const OsWindow tb = os_create_window(0, "ToolbarWindow32", "", OS_WS_CHILD | OS_WS_VISIBLE, 0, 0, 200, 28, f, 0, 905);
    const OsTbAddBitmap add{1, 907};
    // The first bitmap starts at image index 0; a missing resource gives -1 and adds nothing.
    EXPECT_EQ(os_send_message(tb, OSM_TB_ADDBITMAP, 2, reinterpret_cast<std::intptr_t>(&add)), 0);
    const OsTbAddBitmap missing{1, 999};
    EXPECT_EQ(os_send_message(tb, OSM_TB_ADDBITMAP, 2, reinterpret_cast<std::intptr_t>(&missing)), -1);
    // Each button is image, command, state, style. Command 8 is a check button with state 0, so it
    // starts disabled.
    const OsTbButton b[3] = {{0, 7, OS_TBSTATE_ENABLED, 0}, {0, 0, 0, OS_TBSTYLE_SEP}, {1, 8, 0, OS_TBSTYLE_CHECK}};
    os_send_message(tb, OSM_TB_ADDBUTTONS, 3, reinterpret_cast<std::intptr_t>(b));
    // The separator still takes a slot, so command 8 sits at index 2.
    EXPECT_EQ(os_send_message(tb, OSM_TB_COMMANDTOINDEX, 8, 0), 2);
    EXPECT_EQ(os_send_message(tb, OSM_TB_COMMANDTOINDEX, 0, 0), -1);  // separators have no command
    EXPECT_EQ(os_send_message(tb, OSM_TB_ISBUTTONENABLED, 8, 0), 0);
    // Returns 1 for a known command and 0 for command 9, which no button has.
    EXPECT_EQ(os_send_message(tb, OSM_TB_ENABLEBUTTON, 8, 1), 1);
    EXPECT_EQ(os_send_message(tb, OSM_TB_ENABLEBUTTON, 9, 1), 0);
    // A click on a check button toggles it and tells the parent.
    os_input_toolbar_click(tb, 2);
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
    EXPECT_EQ(os_send_message(tb, OSM_TB_ISBUTTONCHECKED, 8, 0), 1);
    EXPECT_EQ(seen, std::vector<std::uint32_t>{OSM_COMMAND});
    // Without the tooltip style the bar has no tooltip control.
    EXPECT_EQ(os_send_message(tb, OSM_TB_GETTOOLTIPS, 0, 0), 0);
    EXPECT_EQ(os_input_tooltip(tb, 0), "");
}

TEST_F(OsMenuTest, StandardSmallImagesComeFromTheLibrarysStrip) {
    const OsWindow f = os_create_window(0, "MENUTESTFRAME", "", OS_WS_CAPTION, 0, 0, 260, 100, 0, 0, 0);
    const OsWindow tb = os_create_window(0, "ToolbarWindow32", "", OS_WS_CHILD | OS_WS_VISIBLE, 0, 0, 260, 28, f, 0, 905);
    os_send_message(tb, OSM_TB_SETBITMAPSIZE, 0, os_make_lparam(16, 15));
    // The 22-pixel button width is the stride the pixel scan below uses.
    os_send_message(tb, OSM_TB_SETBUTTONSIZE, 0, os_make_lparam(22, 21));
    // The standard strip brings all its images whatever count is asked, so a
    // bitmap added after it starts behind them.
    const OsTbAddBitmap std_small{OS_HINST_COMMCTRL, OS_IDB_STD_SMALL_COLOR};
    EXPECT_EQ(os_send_message(tb, OSM_TB_ADDBITMAP, 11, reinterpret_cast<std::intptr_t>(&std_small)), 0);
    const OsTbAddBitmap own{1, 907};
    // The own bitmap starts after the full standard strip, at OS_STD_IMAGE_COUNT, not at the 11
    // asked for.
    EXPECT_EQ(os_send_message(tb, OSM_TB_ADDBITMAP, 2, reinterpret_cast<std::intptr_t>(&own)), OS_STD_IMAGE_COUNT);
    const OsTbAddBitmap other{OS_HINST_COMMCTRL, 1};   // a standard set we do not have
    EXPECT_EQ(os_send_message(tb, OSM_TB_ADDBITMAP, 11, reinterpret_cast<std::intptr_t>(&other)), -1);
    std::vector<OsTbButton> b;
    for (std::int32_t image : {OS_STD_FILENEW, OS_STD_FILEOPEN, OS_STD_FILESAVE, OS_STD_PRINT, OS_STD_FIND, OS_STD_CUT,
                               OS_STD_COPY, OS_STD_PASTE, OS_STD_UNDO, OS_STD_REDOW})
        b.push_back({image, 100 + image, OS_TBSTATE_ENABLED, 0});
    os_send_message(tb, OSM_TB_ADDBUTTONS, b.size(), reinterpret_cast<std::intptr_t>(b.data()));
    os_show_window(f, OS_SW_SHOW);
    const std::string png = ::testing::TempDir() + "std_small_bar.png";
    ASSERT_TRUE(os_grab_window_png(f, png));
    // The picture, read by ImageMagick as plain PPM.
    const std::string ppm = png + ".ppm";
    // With -compress none, convert writes plain-text P3, whose numbers can be read with
    // operator>>.
    if (std::system(("convert '" + png + "' -compress none 'ppm:" + ppm + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "ImageMagick convert is not installed";
    std::ifstream in(ppm);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    ASSERT_EQ(magic, "P3");
    // Three ints per pixel (R, G, B), row-major, so pixel (x, y) starts at (y*w + x)*3.
    std::vector<int> px(static_cast<std::size_t>(w * h * 3));
    for (int& v : px) in >> v;
    // Where the bar lies in the frame: its top-left corner in frame pixels.
    OsPoint at{0, 0}, origin{0, 0};
    os_client_to_screen(tb, at);
    os_client_to_screen(f, origin);
    // The toolbar's offset inside the grabbed frame, found from the screen positions of both
    // client origins.
    const int bx = at.x - origin.x, by = at.y - origin.y;
    // Every button shows a picture: dark pixels inside each 22-pixel box.
    for (std::size_t i = 0; i < b.size(); ++i) {
        int dark = 0;
        // Each box is scanned 3 pixels in from its corner, 21 rows by 22 columns; button 2 spans x
        // from bx+47 to bx+68. The scan is clipped to the image size.
        for (int y = by + 3; y < by + 24 && y < h; ++y)
            for (int x = bx + 3 + 22 * static_cast<int>(i); x < bx + 25 + 22 * static_cast<int>(i) && x < w; ++x) {
                const std::size_t k = static_cast<std::size_t>((y * w + x) * 3);
                // A pixel counts as dark when R+G+B is below 200.
                if (px[k] + px[k + 1] + px[k + 2] < 200) ++dark;
            }
        EXPECT_GT(dark, 10) << "button " << i;
    }
}

}  // namespace
