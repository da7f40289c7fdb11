// Where the edit control puts its text, as the paint, a click, the keys and
// the caller asking for a character's place all see it: a multi-line
// control's lines and wrapping, the caret and selection it shows, its
// alignment, and a line end passed as one character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_gridpaint.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kSelected = 0xD77800;   // (0, 120, 215)
constexpr int kWidth = 160, kHeight = 60;

class EditLayoutTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        os_dc_reset();
        if (!os_class_atom("ELTEST")) {
            OsWndClass c;
            c.name = "ELTEST";
            c.proc = os_def_window_proc;
            c.background = kWhite;
            ASSERT_NE(os_register_class(c), 0);
        }
        win = os_create_window(0, "ELTEST", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0);
        ASSERT_NE(win, 0);
        dc = os_get_dc(win);
        mem = os_create_compatible_dc(dc);
        bitmap = os_create_compatible_bitmap(dc, kWidth, kHeight);
        os_select_object(mem, bitmap);
    }
    void TearDown() override {
        os_delete_dc(mem);
        os_release_dc(win, dc);
        os_destroy_window(win);
    }
    OsWindow edit(std::uint32_t style, const char* text, int width = kWidth) {
        const OsWindow e =
            os_create_window(0, "EDIT", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_ES_MULTILINE | style, 0, 0, width, kHeight, win, 0, 3);
        os_set_window_text(e, text);
        return e;
    }
    static OsPoint at(OsWindow e, std::int32_t i) {
        const auto v = static_cast<std::uintptr_t>(os_send_message(e, EM_POSFROMCHAR, static_cast<std::uintptr_t>(i), 0));
        return {static_cast<std::int16_t>(os_loword(v)), static_cast<std::int16_t>(os_hiword(v))};
    }
    static std::pair<std::int32_t, std::int32_t> selection(OsWindow e) {
        std::int32_t a = -1, b = -1;
        os_send_message(e, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a), reinterpret_cast<std::intptr_t>(&b));
        return {a, b};
    }
    static void key(OsWindow e, std::uint32_t vk) { os_send_message(e, OSM_KEYDOWN, vk, 0); }
    void click(OsWindow e, int x, int y) {
        os_input_mouse(e, OS_MOUSE_PRESS, 1, x, y);
        os_input_mouse(e, OS_MOUSE_RELEASE, 1, x, y);
        OsMsg m;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) os_dispatch_message(m);
    }
    // Pixels of the control as painted that are not the window colour, in
    // columns x0..x1 and rows y0..y1; and those of one colour.
    void paint(OsWindow e) { ASSERT_TRUE(os_paint_window_into(e, mem)); }
    int inked(int x0, int x1, int y0, int y1, std::uint32_t only = 0xFFFFFFFF) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t c = os_get_pixel(mem, x, y);
                if (only == 0xFFFFFFFF ? c != kWhite : c == only) ++n;
            }
        return n;
    }
    OsWindow win = 0;
    OsDC dc = 0, mem = 0;
    OsObject bitmap = 0;
};

// "one two" CR LF "three": the second line starts below the first at the
// left edge, and every caller sees it there.
TEST_F(EditLayoutTest, LinesBreakAtTheirEndsAndWrapAtWords) {
    const OsWindow e = edit(0, "one two\r\nthree");
    const OsPoint first = at(e, 0), second = at(e, 9);
    EXPECT_EQ(second.x, first.x);
    EXPECT_GT(second.y, first.y);
    EXPECT_EQ(at(e, 3).y, first.y);
    // Narrower than "one two", wider than "one": it wraps after "one ".
    const int width = (at(e, 3).x + at(e, 7).x) / 2 + 6;
    const OsWindow narrow = edit(0, "one two three", width);
    EXPECT_EQ(at(narrow, 4).x, at(narrow, 0).x);
    EXPECT_GT(at(narrow, 4).y, at(narrow, 0).y);
    EXPECT_EQ(at(narrow, 3).y, at(narrow, 0).y);
}

// The style's alignment holds for each line of a multi-line control: ends
// on the rectangle's last pixel, or the room halved on both sides.
TEST_F(EditLayoutTest, EachLineIsAlignedAsTheStyleSays) {
    OsRect fmt;
    const OsWindow right = edit(OS_ES_RIGHT, "a\r\nlonger line");
    os_send_message(right, EM_GETRECT, 0, reinterpret_cast<std::intptr_t>(&fmt));
    EXPECT_EQ(at(right, 1).x, fmt.right - 1);
    EXPECT_EQ(at(right, 14).x, fmt.right - 1);
    EXPECT_GT(at(right, 3).x, fmt.left);
    const OsWindow centre = edit(OS_ES_CENTER, "a\r\nlonger line");
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{3, 14}}) {
        const int before = at(centre, from).x - fmt.left, after = fmt.right - at(centre, to).x;
        EXPECT_LE(std::abs(before - after), 2) << from;
    }
}

// With the keyboard, the control shows its caret where its text says, and
// the selection over the selected characters of their line only.
TEST_F(EditLayoutTest, TheCaretAndSelectionAreDrawnWhereTheTextIs) {
    const OsWindow e = edit(0, "one two\r\nthree");
    os_set_focus(e);
    ASSERT_EQ(os_get_focus(), e);
    const int line = at(e, 9).y - at(e, 0).y;
    os_send_message(e, EM_SETSEL, 14, 14);   // after "three"
    const OsPoint end = at(e, 14);
    const auto beside = [&] { return inked(end.x - 1, end.x + 2, end.y, end.y + line); };
    paint(e);
    const int with_keyboard = beside();
    os_set_focus(win);
    paint(e);
    EXPECT_GT(with_keyboard - beside(), line / 2) << "no caret after the last character, or one without the keyboard";

    os_set_focus(e);
    os_send_message(e, EM_SETSEL, 4, 7);   // "two"
    paint(e);
    const OsPoint a = at(e, 4), b = at(e, 7);
    EXPECT_GT(inked(a.x, b.x, a.y, a.y + line, kSelected), (b.x - a.x) * line / 3);
    EXPECT_EQ(inked(0, kWidth, a.y + line, kHeight, kSelected), 0) << "the selection reached the second line";
    EXPECT_EQ(inked(0, a.x - 1, a.y, a.y + line, kSelected), 0) << "the selection began before \"two\"";
}

// Keys, a click and a place asked all pass a line end as one character:
// the caret never stands between its CR and LF.
TEST_F(EditLayoutTest, ALineEndIsOneCharacterToTheKeysAndTheMouse) {
    const OsWindow e = edit(0, "one two\r\nthree");
    os_set_focus(e);
    os_send_message(e, EM_SETSEL, 9, 9);
    key(e, OS_VK_LEFT);
    EXPECT_EQ(selection(e), (std::pair{7, 7}));
    key(e, OS_VK_RIGHT);
    EXPECT_EQ(selection(e), (std::pair{9, 9}));
    key(e, OS_VK_UP);
    EXPECT_EQ(selection(e), (std::pair{0, 0}));
    // Down from "on|e": the place of "three" nearest across.
    os_send_message(e, EM_SETSEL, 2, 2);
    key(e, OS_VK_DOWN);
    const std::int32_t below = selection(e).second;
    ASSERT_GE(below, 9);
    ASSERT_LE(below, 14);
    for (std::int32_t k = 9; k <= 14; ++k)
        EXPECT_LE(std::abs(at(e, below).x - at(e, 2).x), std::abs(at(e, k).x - at(e, 2).x)) << k;
    key(e, OS_VK_DOWN);   // the last line: it stays
    EXPECT_EQ(selection(e), (std::pair{below, below}));
    // A click past the end of the first line puts the caret before its CR.
    const OsPoint first = at(e, 0);
    click(e, kWidth - 8, first.y + 2);
    EXPECT_EQ(selection(e), (std::pair{7, 7}));
    // A click on the second line lands there.
    const OsPoint t = at(e, 11);
    click(e, t.x + 1, t.y + 2);
    EXPECT_EQ(selection(e), (std::pair{11, 11}));
    // Backspace after the line end takes both of its characters.
    os_send_message(e, EM_SETSEL, 9, 9);
    os_send_message(e, OSM_CHAR, 8, 0);
    EXPECT_EQ(os_get_window_text(e), "one twothree");
    os_send_message(e, EM_SETSEL, 7, 7);
    os_send_message(e, OSM_CHAR, 13, 0);
    os_send_message(e, EM_SETSEL, 7, 7);
    key(e, OS_VK_DELETE);
    EXPECT_EQ(os_get_window_text(e), "one twothree");
}

}  // namespace
