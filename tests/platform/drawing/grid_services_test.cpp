// Services the grid needs of the layer: text clipped to and filled over a
// rectangle, scrolling with child windows, a control painted into a memory
// bitmap, the Wingdings check mark and cross, the edit control's layout
// answers and clipboard commands, and the context-menu request.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/os_cliptext.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_gridpaint.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_symbol.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

// Every test gets a fresh visible 120 x 60 popup of the GSTEST class, with a white background and
// a device context on it, from SetUp; TearDown hands both back and leaves the clipboard closed.
// The class's procedure keeps the context-menu messages that reach the popup in the static heard
// list, which SetUp empties. The menu tests read that list after pumping the queue with peek and
// dispatch. The drawing tests read pixels back through the fixture's context, with count summing
// those of one colour.
constexpr std::uint32_t kGridWhite = 0xFFFFFF, kGridRed = 0x0000FF;

// Fixture for the tests below: one popup window and its device context per test, plus the shared
// record of context-menu requests.
class GridServicesTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        os_dc_reset();
        // The class is registered only while its atom is not found, so later tests reuse the
        // procedure and background set up by the first.
        if (!os_class_atom("GSTEST")) {
            OsWndClass c;
            c.name = "GSTEST";
            // The lambda captures nothing, so it can serve as the class procedure, and it reaches
            // heard only because heard is static. A context-menu message is stored with wparam as
            // the window and lparam as the point, and answered with 0 without going to the default
            // procedure.
            c.proc = [](OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
                if (m == OSM_CONTEXTMENU) {
                    heard.push_back({static_cast<std::int32_t>(wp), lp});
                    return 0;
                }
                return os_def_window_proc(w, m, wp, lp);
            };
            // A white background makes kGridWhite the colour of any pixel nothing has drawn on.
            c.background = kGridWhite;
            ASSERT_NE(os_register_class(c), 0);
        }
        // heard outlives each test, so it is emptied before the new window can receive anything.
        heard.clear();
        win = os_create_window(0, "GSTEST", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 120, 60, 0, 0, 0);
        ASSERT_NE(win, 0);
        dc = os_get_dc(win);
    }
    // The context is released before its window is destroyed. The clipboard is closed as often as
    // it reports open, so no test leaves it open for the next.
    void TearDown() override {
        os_release_dc(win, dc);
        os_destroy_window(win);
        while (os_clipboard_is_open()) os_close_clipboard();
    }
    // Counts pixels of exactly that colour in the half-open box [x0, x1) x [y0, y1). For example,
    // count(c, 10, 10, 30, 30) looks at 20 x 20 = 400 pixels.
    int count(std::uint32_t colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (os_get_pixel(dc, x, y) == colour) ++n;
        return n;
    }
    // The window each context-menu request names, and its point.
    static inline std::vector<std::pair<std::int32_t, std::intptr_t>> heard;
    OsWindow win = 0;
    OsDC dc = 0;
};

TEST_F(GridServicesTest, ExtTextOutClipsAndFills) {
    // The background mode is transparent, yet the box is still filled green. The fill comes from
    // OS_ETO_OPAQUE, not from the mode.
    os_set_bk_mode(dc, OS_TRANSPARENT);
    os_set_text_color(dc, kGridRed);
    os_set_bk_color(dc, 0x00FF00);
    // Left and top are inside the box; right and bottom are not. So the fill spans columns and
    // rows 10 to 29.
    const OsRect box{10, 10, 30, 30};
    ASSERT_TRUE(os_ext_text_out(dc, 12, 12, OS_ETO_CLIPPED | OS_ETO_OPAQUE, &box, "WWWWWWWWWW"));
    // Nothing red or green appears anywhere from column 30 on. Neither the glyphs nor the fill
    // leave the box.
    EXPECT_EQ(count(kGridRed, 30, 0, 120, 60) + count(0x00FF00, 30, 0, 120, 60), 0);
    EXPECT_GT(count(kGridRed, 10, 10, 30, 30), 5);
    EXPECT_EQ(os_get_pixel(dc, 29, 29), 0x00FF00u);   // filled to its last pixel
    EXPECT_EQ(os_get_pixel(dc, 10, 10), 0x00FF00u);
    // The same text unclipped runs past the box; the clip region in force is kept after.
    ASSERT_TRUE(os_ext_text_out(dc, 12, 40, 0, &box, "WWWWWWWWWW"));
    EXPECT_GT(count(kGridRed, 30, 38, 120, 60), 5);
    OsRect clip;
    // A false answer shows that no clip region is in force after either call.
    EXPECT_FALSE(os_get_clip_box(dc, clip));
}

TEST_F(GridServicesTest, ScrollingTakesTheChildrenAlong) {
    const OsWindow child = os_create_window(0, "EDIT", "x", OS_WS_CHILD | OS_WS_VISIBLE, 20, 20, 30, 12, win, 0, 1);
    // Scrolling by dx -5 and dy 7 with the children flag moves the child's top-left from (20, 20)
    // to (15, 27) in the popup's client coordinates.
    ASSERT_TRUE(os_scroll_window_ex(win, -5, 7, OS_SW_SCROLLCHILDREN | OS_SW_INVALIDATE));
    OsRect r;
    os_get_window_rect(child, r);
    // The window rectangle is in screen coordinates, so it is turned back into the popup's client
    // coordinates before comparing.
    OsPoint p{r.left, r.top};
    os_screen_to_client(win, p);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 27);
    // Without OS_SW_SCROLLCHILDREN the content moves up 7, but the child stays at y 27.
    ASSERT_TRUE(os_scroll_window_ex(win, 0, -7, OS_SW_INVALIDATE));
    os_get_window_rect(child, r);
    p = {r.left, r.top};
    os_screen_to_client(win, p);
    EXPECT_EQ(p.y, 27);
    EXPECT_FALSE(os_scroll_window_ex(4711, 1, 1, 0));
}

TEST_F(GridServicesTest, ACheckBoxPaintsItselfIntoAMemoryBitmap) {
    // The check box is created hidden and outside its parent, so the only pixels it can leave are
    // those painted into the memory bitmap.
    const OsWindow box = os_create_window(0, "BUTTON", "", OS_WS_CHILD | OS_BS_AUTOCHECKBOX, -200, -200, 20, 16, win, 0, 2);
    const OsDC mem = os_create_compatible_dc(dc);
    // There is one 20 x 16 bitmap, the size of the box, for each check state.
    const OsObject off = os_create_compatible_bitmap(dc, 20, 16), on = os_create_compatible_bitmap(dc, 20, 16);
    os_select_object(mem, off);
    ASSERT_TRUE(os_paint_window_into(box, mem));
    const std::uint32_t a = os_get_pixel(mem, 7, 8);
    os_send_message(box, BM_SETCHECK, BST_CHECKED, 0);
    os_select_object(mem, on);
    ASSERT_TRUE(os_paint_window_into(box, mem));
    int differ = 0;
    // A second memory context selects the unchecked bitmap, so it can be compared pixel by pixel
    // with the checked one still in mem.
    const OsDC other = os_create_compatible_dc(dc);
    os_select_object(other, off);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            if (os_get_pixel(mem, x, y) != os_get_pixel(other, x, y)) ++differ;
    EXPECT_GT(differ, 3);
    EXPECT_EQ(a, 0xFFFFFFu);   // inside the empty box
    // A window that draws through device contexts cannot.
    EXPECT_FALSE(os_paint_window_into(win, mem));
    os_delete_dc(other);
    os_delete_dc(mem);
}

TEST_F(GridServicesTest, WingdingsGivesTheCheckMarkAndTheCross) {
    // 0xFC and 0xFB give the heavy check mark and the heavy ballot X. A byte with no mapping here,
    // such as 'A', gives 0.
    EXPECT_EQ(os_wingdings_to_unicode(0xFC), U'\u2714');
    EXPECT_EQ(os_wingdings_to_unicode(0xFB), U'\u2718');
    EXPECT_EQ(os_wingdings_to_unicode('A'), 0u);
    OsLogFont lf;
    // A negative height asks for a character height of 20 pixels, leaving out the internal
    // leading.
    lf.height = -20;
    lf.charset = OS_SYMBOL_CHARSET;
    lf.face = "Wingdings";
    const OsObject wing = os_create_font(lf);
    lf.face = "Symbol";
    const OsObject symbol = os_create_font(lf);
    os_select_object(dc, wing);
    os_set_text_color(dc, kGridRed);
    os_set_bk_mode(dc, OS_TRANSPARENT);
    os_text_out(dc, 2, 2, "\xFC");
    EXPECT_GT(count(kGridRed, 0, 0, 40, 40), 10);
    // Another glyph than the Symbol face's character at that code.
    os_select_object(dc, symbol);
    os_text_out(dc, 60, 2, "\xFC");
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if ((os_get_pixel(dc, x + 2, y) == kGridRed) != (os_get_pixel(dc, x + 60, y) == kGridRed)) ++differ;
    EXPECT_GT(differ, 10);
}

TEST_F(GridServicesTest, EditLayoutUndoAndClipboardCommands) {
    const OsWindow e = os_create_window(0, "EDIT", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_ES_RIGHT, 0, 0, 100, 20, win, 0, 3);
    os_set_window_text(e, "abc");
    OsRect fmt;
    // EM_GETRECT writes the formatting rectangle through the pointer passed as lparam. Left 3 and
    // right 97 leave 3 pixels on each side of the 100-pixel-wide control.
    os_send_message(e, EM_GETRECT, 0, reinterpret_cast<std::intptr_t>(&fmt));
    EXPECT_EQ(fmt.left, 3);
    EXPECT_EQ(fmt.right, 97);
    // Index 3 is one past the last character of "abc", which puts it at the right end of the text.
    const auto p0 = os_send_message(e, EM_POSFROMCHAR, 0, 0), p3 = os_send_message(e, EM_POSFROMCHAR, 3, 0);
    EXPECT_GT(os_loword(static_cast<std::uintptr_t>(p0)), 50);   // right-aligned
    EXPECT_EQ(os_loword(static_cast<std::uintptr_t>(p3)), fmt.right - 1);   // ends at the last pixel
    // Index 4 lies past that end, so it has no position and gives -1.
    EXPECT_EQ(os_send_message(e, EM_POSFROMCHAR, 4, 0), -1);
    // Copy and paste go through the clipboard's text; undo takes back one change.
    os_send_message(e, EM_SETSEL, 1, 3);
    os_send_message(e, OSM_COPY, 0, 0);
    EXPECT_EQ(os_get_clipboard_text().value_or(""), "bc");
    // A copy changes no text, so there is nothing to undo yet.
    EXPECT_EQ(os_send_message(e, EM_CANUNDO, 0, 0), 0);
    os_send_message(e, EM_SETSEL, 0, 0);
    // Pasting with the caret at 0 puts "bc" in front of "abc".
    os_send_message(e, OSM_PASTE, 0, 0);
    EXPECT_EQ(os_get_window_text(e), "bcabc");
    EXPECT_EQ(os_send_message(e, EM_CANUNDO, 0, 0), 1);
    os_send_message(e, EM_UNDO, 0, 0);
    EXPECT_EQ(os_get_window_text(e), "abc");
    os_send_message(e, EM_SETSEL, 0, 1);
    os_send_message(e, OSM_CUT, 0, 0);
    EXPECT_EQ(os_get_window_text(e), "bc");
    EXPECT_EQ(os_get_clipboard_text().value_or(""), "a");
    os_send_message(e, EM_SETSEL, 0, -1);
    os_send_message(e, OSM_CLEAR, 0, 0);
    EXPECT_EQ(os_get_window_text(e), "");
    // Ctrl+V and Ctrl+Z typed.
    os_clipboard_foreign_text("xy");
    // 22 and 26 are the control codes of Ctrl+V and Ctrl+Z.
    os_send_message(e, OSM_CHAR, 22, 0);
    EXPECT_EQ(os_get_window_text(e), "xy");
    os_send_message(e, OSM_CHAR, 26, 0);
    // The undo takes back only the paste, returning to the empty text left by the clear.
    EXPECT_EQ(os_get_window_text(e), "");
    // Text from another program: characters 1252 lacks become "?".
    os_clipboard_foreign_text("\xE2\x82\xAC \xCE\xA9");
    EXPECT_EQ(os_get_clipboard_text().value_or(""), "\x80 ?");
}

TEST_F(GridServicesTest, ARightClickAsksForAContextMenuUpTheParents) {
    const OsWindow e = os_create_window(0, "EDIT", "", OS_WS_CHILD | OS_WS_VISIBLE, 10, 10, 60, 20, win, 0, 3);
    // Button 3 is pressed and released at (5, 5) in the edit's client coordinates.
    os_input_mouse(e, OS_MOUSE_PRESS, 3, 5, 5);
    os_input_mouse(e, OS_MOUSE_RELEASE, 3, 5, 5);
    OsMsg m;
    while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
    // One request reaches the popup's procedure and names the edit. So the edit passed it up to
    // its parent exactly once.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, e);
    // A mouse request carries a point. -1 is what the key-driven requests below carry instead.
    EXPECT_NE(heard[0].second, -1);
}

TEST_F(GridServicesTest, KeysAskForAContextMenuWithoutAPoint) {
    struct Case {
        const char* name;
        std::int32_t vk;
        std::uint32_t mods;
        bool asks;
    };
    const Case cases[] = {
        {"Shift+F10", OS_VK_F10, OS_IN_SHIFT, true},
        {"the Menu key", 0x5D, 0, true},
        {"F10 alone puts the menu bar in use instead", OS_VK_F10, 0, false},
        {"Ctrl+Shift+F10", OS_VK_F10, OS_IN_SHIFT | OS_IN_CONTROL, false},
        {"Shift and another key", OS_VK_F9, OS_IN_SHIFT, false},
    };
    const OsWindow e = os_create_window(0, "EDIT", "", OS_WS_CHILD | OS_WS_VISIBLE, 10, 10, 60, 20, win, 0, 3);
    // The popup is made active so that the keys go through to its child.
    os_set_active_window(win);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Focus is set again for every case, so each key starts at the edit whatever the previous
        // one did.
        os_set_focus(e);
        os_input_key(e, c.vk, c.mods);
        OsMsg m;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
        if (!c.asks) {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, e);
        // With no mouse point, the request carries -1 as its position.
        EXPECT_EQ(heard[0].second, -1);
    }
}

}  // namespace
