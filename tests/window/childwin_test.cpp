// Child windows: opening with their statuses and errors, the geometry of
// inside children, and closing with everything that lives in them.
#include <gtest/gtest.h>

#include <vector>

#include "lib/window/childwin.h"
#include "lib/window/errors.h"
#include "lib/window/wininfo.h"
#include "lib/window/winops.h"
#include "tests/support/png_picture.h"
#include "tests/window/window_fixture.h"

namespace {

class ChildWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        infoerror(1);
    }
    OsRect client_rect(std::int32_t slot) {
        OsRect r;
        os_get_window_rect(wtab.hClient[static_cast<std::size_t>(slot)], r);
        return r;
    }
};

}  // namespace

TEST_F(ChildWindowTest, BadNumbersAreReportedAndTheSizeKept) {
    open(300, 200);
    std::int32_t child = 0;
    WindowOpenChild(child, 0x10 | 7, 0, 0, 5000, 5000, 0, {}, 0, "", 51);
    EXPECT_EQ(infoerror(1), 1003);
    EXPECT_EQ(child, -1);
    EXPECT_EQ(quinda.window_size[0], 300);   // the size of the current window is kept
    for (std::int32_t bad : {0, 51, 12}) {
        WindowCloseChild(bad);
        EXPECT_EQ(infoerror(1), 1003) << bad;
    }
}

TEST_F(ChildWindowTest, AllSlotsTakenGivesMinusOneSilently) {
    open(300, 200);
    for (std::int32_t s = 1; s <= MaxChildWindows; ++s) {
        std::int32_t c = 0;
        WindowOpenChild(c, 0x10 | 0x80, 0, 0, 1000, 1000);
        ASSERT_EQ(c, s);
    }
    std::int32_t c = 0;
    WindowOpenChild(c, 0x10, 0, 0, 1000, 1000);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(infoerror(1), 0);
    // A freed slot is the next one taken.
    WindowCloseChild(17);
    WindowOpenChild(c, 0x10, 0, 0, 1000, 1000);
    EXPECT_EQ(c, 17);
}

TEST_F(ChildWindowTest, InsideChildGeometryInWindowUnits) {
    open(400, 300);
    const OsRect parent = client_rect(0);
    std::int32_t c = 0;
    WindowOpenChild(c, 0x10 | 0x40, 0, 0, 9999, 9999);
    ASSERT_EQ(c, 1);
    OsRect frame;
    os_get_window_rect(wtab.wWindow[1], frame);
    // The frame's client covers the parent's client area; the frame itself reaches beyond it.
    EXPECT_EQ(client_rect(1).width(), parent.width());
    EXPECT_EQ(client_rect(1).height(), parent.height());
    EXPECT_EQ(frame.left, parent.left);
    EXPECT_EQ(frame.top, parent.top);
    EXPECT_EQ(quinda.current_slot, 1);
    EXPECT_EQ(quinda.open_flags[1], 0x50);

    // Width and height 0: 8000/9999 of the parent; a position in units.
    WindowOpenChild(c, 0x10 | 0x40, 5000, 2500, 0, 0, 0, {}, 0, "", 0);
    ASSERT_EQ(c, 2);
    EXPECT_EQ(client_rect(2).width(), 8000 * 400 / 9999);
    EXPECT_EQ(client_rect(2).height(), 8000 * 300 / 9999);
    os_get_window_rect(wtab.wWindow[2], frame);
    EXPECT_EQ(frame.left - parent.left, 5000 * 399 / 9999);
    EXPECT_EQ(frame.top - parent.top, 2500 * 299 / 9999);

    // Centred inside the parent; a tool window has the small caption.
    WindowOpenChild(c, 0x10 | 0x40 | 0x10000, CentredPosition, CentredPosition, 5000, 5000);
    os_get_window_rect(wtab.wWindow[3], frame);
    EXPECT_EQ(frame.left - parent.left, (parent.width() - frame.width()) / 2);
    EXPECT_EQ(frame.height() - client_rect(3).height(), 15 + 2 * 3);

    // The frame's corner in window units of the parent, a pixel's centre:
    // at the parent's left edge not quite 0. The query selects nothing.
    windowselect(1);
    EXPECT_EQ(winfowindow(5), static_cast<std::int32_t>(0.5 * 9999 / parent.width()));
    EXPECT_EQ(winfowindow(13), winfowindow(5));
    windowselect(2);
    EXPECT_EQ(winfowindow(5), static_cast<std::int32_t>((5000 * 399 / 9999 + 0.5) * 9999 / parent.width()));
    EXPECT_EQ(winfowindow(6), static_cast<std::int32_t>((2500 * 299 / 9999 + 0.5) * 9999 / parent.height()));
    EXPECT_EQ(winfowindow(4), 2);
    EXPECT_EQ(winfowindow(1), client_rect(2).width());
    EXPECT_EQ(gstate.drawable_id, 2);

    // Sizes in units far beyond the parent scale without overflow, to
    // pixels that stop where every child's do (the next test).
    WindowOpenChild(c, 0x10 | 0x40 | 0x80, 0, 0, 2000000000, 1000);
    ASSERT_EQ(c, 4);
    EXPECT_EQ(client_rect(4).width(), 32767);
    EXPECT_EQ(client_rect(4).height(), 1000 * 300 / 9999);
}

// A child's place and size in pixels stay within the 16-bit coordinates of
// a screen, inside its parent or not: a place at -32768..32767, a size at
// 32767 at most; the centring mark -999999 is no place. One side at a time
// is large, so that no surface of 32767 x 32767 pixels (4 GiB) is made.
TEST_F(ChildWindowTest, PlaceAndSizeInPixelsStopAtTheScreensSixteenBits) {
    open(400, 300);
    constexpr std::int32_t Min = INT32_MIN, Max = INT32_MAX, Free = 0x80 | 0x40, Inside = Free | 0x10;
    const struct {
        const char* what;
        std::int32_t flags, x, y, w, h;
        std::int32_t left, top, width, height;  // frame corner (from the parent's client), client size
    } rows[] = {
        {"free, at the limits", Free, -32768, 32767, 32767, 10, -32768, 32767, 32767, 10},
        {"free, one past them", Free, 32768, -32769, 10, 32768, 32767, -32768, 10, 32767},
        {"free, the integers' ends", Free, Min, Max, Max, 10, -32768, 32767, 32767, 10},
        {"free, the other ends", Free, Max, Min, 10, Max, 32767, -32768, 10, 32767},
        {"inside, the integers' ends in units", Inside, Min, Max, Max, 100, -32768, 32767, 32767, 100 * 300 / 9999},
        {"inside, the other ends in units", Inside, Max, Min, 100, Max, 32767, -32768, 100 * 400 / 9999, 32767},
        {"inside, units of 32767 pixels", Inside, 0, 0, 819094, 100, 0, 0, 32767, 100 * 300 / 9999},
        {"inside, units of 32768 pixels", Inside, 0, 0, 100, 1092158, 0, 0, 100 * 400 / 9999, 32767},
    };
    OsPoint origin{0, 0};
    os_client_to_screen(wtab.hClient[0], origin);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::int32_t c = 0;
        WindowOpenChild(c, row.flags, row.x, row.y, row.w, row.h);
        ASSERT_EQ(c, 1);
        EXPECT_EQ(infoerror(1), 0);
        OsRect frame;
        os_get_window_rect(wtab.wWindow[1], frame);
        const bool inside = (row.flags & 0x10) != 0;
        EXPECT_EQ(frame.left - (inside ? origin.x : 0), row.left);
        EXPECT_EQ(frame.top - (inside ? origin.y : 0), row.top);
        EXPECT_EQ(client_rect(1).width(), row.width);
        EXPECT_EQ(client_rect(1).height(), row.height);
        WindowCloseChild(1);
    }
}

TEST_F(ChildWindowTest, ClosingTakesOwnedAndInsideWindowsAndHandsOnThePrevious) {
    open(400, 300);
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    WindowOpenChild(a, 7, 20, 20, 200, 150);                         // from the root
    WindowOpenChild(b, 7 | 0x100, 40, 40, 100, 80, 0, {}, 0, "", a); // owned by a
    WindowOpenChild(c, 0x10 | 7, 0, 0, 5000, 5000, 0, {}, 0, "", a); // inside a
    windowselect(a);
    os_set_focus(wtab.hClient[static_cast<std::size_t>(a)]);
    WindowOpenChild(d, 7, 60, 60, 100, 80);                          // opened from a
    ASSERT_EQ((std::vector<std::int32_t>{a, b, c, d}), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(wtab.hPrevious[4], wtab.wWindow[1]);
    const OsHandle root = wtab.wWindow[0], frame_a = wtab.wWindow[1];
    EXPECT_EQ(wtab.hPrevious[1], root);
    // Editor buffers of the windows that go are emptied: names and stored
    // texts.
    for (std::int32_t s : {1, 2, 3}) {
        EditBufEntry* e = quinda.EDITBUF.at(s, 1);
        ASSERT_NE(e, nullptr);
        e->FILENAME = "kept.txt";
        e->name_present = 1;
        e = quinda.EDITBUF.at(s, 20);
        e->DATA.assign(4000, 'x');
        e->text_length = 4000;
        e->text_present = 1;
    }

    windowselect(1);
    WindowCloseChild(1);
    EXPECT_EQ(infoerror(1), 0);
    for (std::size_t s : {1u, 2u, 3u}) {
        EXPECT_EQ(wtab.wWindow[s], 0) << s;
        EXPECT_EQ(wtab.hClient[s], 0) << s;
        EXPECT_EQ(quinda.EDITBUF.at(static_cast<int>(s), 1)->name_present, 0) << s;
        EXPECT_TRUE(quinda.EDITBUF.at(static_cast<int>(s), 1)->FILENAME.empty()) << s;
        const EditBufEntry* last = quinda.EDITBUF.at(static_cast<int>(s), 20);
        EXPECT_EQ(last->text_present, 0) << s;
        EXPECT_EQ(last->text_length, 0) << s;
        EXPECT_EQ(last->DATA.capacity(), 0u) << s;
    }
    EXPECT_NE(wtab.wWindow[4], 0);
    EXPECT_EQ(wtab.hPrevious[4], root);
    EXPECT_FALSE(os_is_window(frame_a));
    // The current window closed: the root is current.
    EXPECT_EQ(quinda.current_slot, 0);
    EXPECT_EQ(quinda.open_flags[1], -1);
    EXPECT_EQ(wtab.hWinCur, wtab.wWindow[4]);   // the window with the keyboard stays the current handle

    // The current window lost its device context (as when a modal grid window
    // goes): it is selected again, and the closed slot, not current, keeps its flags.
    windowselect(0);
    yyreleaseslotdc(0);
    WindowCloseChild(4);
    EXPECT_EQ(quinda.open_flags[4], 7);
    EXPECT_EQ(quinda.current_slot, 0);
    EXPECT_NE(wtab.wDC, 0);
}

TEST_F(ChildWindowTest, CaptionDragMovesAnInsideChild) {
    open(400, 300);
    std::int32_t c = 0;
    WindowOpenChild(c, 0x10 | 7, 0, 0, 5000, 5000);
    const OsHandle f = wtab.wWindow[1];
    OsRect before;
    os_get_window_rect(f, before);
    // Press on the caption (above the client area's origin), drag, release.
    os_input_mouse(f, OS_MOUSE_PRESS, 1, 30, -10);
    os_input_mouse(f, OS_MOUSE_MOVE, 0, 70, 10);
    os_input_mouse(f, OS_MOUSE_RELEASE, 1, 70, 10);
    OsRect after;
    os_get_window_rect(f, after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(after.width(), before.width());

    // The bottom-right corner of the sizing border sizes it (the client
    // area starts 4 pixels in and 23 down).
    const OsRect r = after;
    os_input_mouse(f, OS_MOUSE_PRESS, 1, r.width() - 6, r.height() - 25);
    os_input_mouse(f, OS_MOUSE_MOVE, 0, r.width() + 14, r.height() - 4);
    os_input_mouse(f, OS_MOUSE_RELEASE, 1, r.width() + 14, r.height() - 4);
    os_get_window_rect(f, after);
    EXPECT_EQ(after.width() - r.width(), 20);
    EXPECT_EQ(after.height() - r.height(), 21);
}

// A window inside another draws its caption active or inactive as it is told,
// whether or not its top-level window is active: of two inside children the
// one the user works in is active, the other inactive.
TEST_F(ChildWindowTest, InsideCaptionsShowWhichWindowIsActive) {
    open(400, 300);
    std::int32_t c = 0;
    WindowOpenChild(c, 0x10 | 7, 0, 0, 4000, 4000, 0, {}, 0, "One");
    ASSERT_EQ(c, 1);
    WindowOpenChild(c, 0x10 | 7, 5000, 5000, 4000, 4000, 0, {}, 0, "Two");
    ASSERT_EQ(c, 2);
    const std::int32_t active = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_ACTIVECAPTION));
    const std::int32_t inactive = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_INACTIVECAPTION));
    ASSERT_NE(active, inactive);
    TempDir dir;
    auto captions = [&](const char* name) { return caption_pixels(dir.file(name), {1, 2}); };
    // The child opened last is the one worked in.
    EXPECT_EQ(captions("opened.png"), (std::vector<std::int32_t>{inactive, active}));
    // A click in the first child's client area makes it the active one.
    os_input_mouse(wtab.hClient[1], OS_MOUSE_PRESS, 1, 10, 10);
    os_input_mouse(wtab.hClient[1], OS_MOUSE_RELEASE, 1, 10, 10);
    settle();
    EXPECT_EQ(captions("clicked.png"), (std::vector<std::int32_t>{active, inactive}));
    // Leaving the program draws both inactive.
    yytitlecolour(0);
    EXPECT_EQ(captions("left.png"), (std::vector<std::int32_t>{inactive, inactive}));
}

// The maximise box of a window inside another fills the parent's client
// area and keeps the place it had; pressed again it puts the window back
// there.
TEST_F(ChildWindowTest, MaximiseBoxOfAnInsideChildAndBack) {
    open(400, 300);
    std::int32_t c = 0;
    WindowOpenChild(c, 0x10 | 7, 1000, 1000, 4000, 4000);
    ASSERT_EQ(c, 1);
    const OsHandle f = wtab.wWindow[1];
    OsRect before;
    os_get_window_rect(f, before);
    OsPlacement normal;
    os_get_window_placement(f, normal);
    EXPECT_EQ(wtab.wChildRect[1].left, WindowTable::NoSavedPlacement);
    // The maximise box: second from the right in the caption, which lies
    // above the client area (4 pixels of border, a 19-pixel caption).
    auto press_maximise_box = [&] {
        OsRect r;
        os_get_window_rect(f, r);
        const std::int32_t x = r.width() - 4 - 19 - 10 - 4, y = -10;
        os_input_mouse(f, OS_MOUSE_PRESS, 1, x, y);
        os_input_mouse(f, OS_MOUSE_RELEASE, 1, x, y);
        settle();
    };
    press_maximise_box();
    ASSERT_TRUE(os_is_zoomed(f));
    const auto& saved = wtab.wChildRect[1];
    EXPECT_EQ(saved.left, normal.normal.left);
    EXPECT_EQ(saved.top, normal.normal.top);
    EXPECT_EQ(saved.right, normal.normal.right);
    EXPECT_EQ(saved.bottom, normal.normal.bottom);
    EXPECT_EQ(client_rect(1).width(), client_rect(0).width());
    press_maximise_box();
    ASSERT_FALSE(os_is_zoomed(f));
    OsRect after;
    os_get_window_rect(f, after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.width(), before.width());
    EXPECT_EQ(after.height(), before.height());
    EXPECT_EQ(wtab.wChildRect[1].left, WindowTable::NoSavedPlacement);
}
