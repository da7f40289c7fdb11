// Where the edit control puts its text, as the paint, a click, the keys and
// the caller asking for a character's place all see it: a multi-line
// control's lines and wrapping, the caret and selection it shows, its
// alignment, a line end passed as one character, the view that follows the
// caret through a text longer than the field, and the keys and clicks by
// line and word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/controls/os_dialog.h"
#include "platform/controls/os_edit_p.h"
#include "platform/controls/os_richedit.h"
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
    OsWindow edit(std::uint32_t style, const char* text, int width = kWidth, int height = kHeight) {
        return field(OS_ES_MULTILINE | style, text, width, height);
    }
    OsWindow field(std::uint32_t style, const char* text, int width = kWidth, int height = kHeight) {
        const OsWindow e = os_create_window(0, "EDIT", "", OS_WS_CHILD | OS_WS_VISIBLE | style, 0, 0, width, height, win, 0, 3);
        os_set_window_text(e, text);
        return e;
    }
    static void pump() {
        OsMsg m;
        while (os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) {
            os_translate_message(m);
            os_dispatch_message(m);
        }
    }
    // A key as typed, with Shift or Ctrl held as mods says, to the focus.
    static void press(std::uint32_t vk, std::uint32_t mods = 0) {
        os_input_key(os_get_focus(), static_cast<std::int32_t>(vk), mods, "");
        pump();
    }
    static std::int32_t first_visible(OsWindow e) {
        return static_cast<std::int32_t>(os_send_message(e, OS_EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    static OsRect format(OsWindow e) {
        OsRect r;
        os_send_message(e, EM_GETRECT, 0, reinterpret_cast<std::intptr_t>(&r));
        return r;
    }
    // The caret as painted: a column inked from the top of its line to the
    // bottom, where the control says the character at the caret is.
    bool caret_drawn(OsWindow e, int line) {
        paint(e);
        const OsPoint c = at(e, selection(e).second);
        return inked(c.x, c.x + 1, c.y + 1, c.y + line - 1) == line - 2;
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

// The caret keys by line and word: Home and End to the ends of the line as
// painted (End on a wrapped line stays on it, so Home from there goes to its
// start), with Ctrl to the ends of the text; Ctrl+Left and Ctrl+Right to the
// start of a word, stopping at line ends; Shift moves the caret from the
// anchor. A single line's Home and End are the ends of its text.
TEST_F(EditLayoutTest, HomeEndAndCtrlArrowsMoveByLinesAndWords) {
    // 0 "one", 4 "two", 9 "three", 14 CR LF, 16 "four", 20 the end.
    const OsWindow lines = edit(0, "one two  three\r\nfour");
    const OsWindow one = field(OS_ES_AUTOHSCROLL, "one two  three", kWidth, 20);
    // "alpha " "beta " "gamma", one to a line.
    const OsWindow narrow = edit(0, "alpha beta gamma", 0);
    const OsWindow probe = field(OS_ES_AUTOHSCROLL, "alpha beta");
    os_set_window_pos(narrow, 0, 0, 0, at(probe, 8).x + 6, kHeight, OS_SWP_NOZORDER);
    ASSERT_EQ(at(narrow, 6).x, at(narrow, 0).x);
    ASSERT_GT(at(narrow, 6).y, at(narrow, 0).y);
    ASSERT_GT(at(narrow, 11).y, at(narrow, 6).y);
    constexpr std::uint32_t C = OS_IN_CONTROL, S = OS_IN_SHIFT;
    struct Case {
        OsWindow e;
        std::int32_t from;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
        std::pair<std::int32_t, std::int32_t> selected;
    } cases[] = {
        {lines, 0, {{OS_VK_RIGHT, C}}, {4, 4}},
        {lines, 4, {{OS_VK_RIGHT, C}}, {9, 9}},
        {lines, 9, {{OS_VK_RIGHT, C}}, {14, 14}},
        {lines, 14, {{OS_VK_RIGHT, C}}, {16, 16}},
        {lines, 16, {{OS_VK_RIGHT, C}}, {20, 20}},
        {lines, 20, {{OS_VK_LEFT, C}}, {16, 16}},
        {lines, 16, {{OS_VK_LEFT, C}}, {14, 14}},
        {lines, 14, {{OS_VK_LEFT, C}}, {9, 9}},
        {lines, 6, {{OS_VK_LEFT, C}}, {4, 4}},
        {lines, 0, {{OS_VK_RIGHT, C | S}, {OS_VK_RIGHT, C | S}}, {0, 9}},
        {lines, 9, {{OS_VK_LEFT, C | S}}, {4, 9}},
        {lines, 18, {{OS_VK_HOME, 0}}, {16, 16}},
        {lines, 2, {{OS_VK_END, 0}}, {14, 14}},
        {lines, 17, {{OS_VK_END, S}}, {17, 20}},
        {lines, 18, {{OS_VK_HOME, C}}, {0, 0}},
        {lines, 2, {{OS_VK_END, C}}, {20, 20}},
        {narrow, 8, {{OS_VK_HOME, 0}}, {6, 6}},
        {narrow, 8, {{OS_VK_END, 0}}, {11, 11}},
        {narrow, 1, {{OS_VK_END, 0}, {OS_VK_HOME, 0}}, {0, 0}},
        {one, 5, {{OS_VK_HOME, 0}}, {0, 0}},
        {one, 5, {{OS_VK_END, 0}}, {14, 14}},
        {one, 0, {{OS_VK_RIGHT, C}}, {4, 4}},
    };
    for (const Case& c : cases) {
        os_set_focus(c.e);
        os_send_message(c.e, EM_SETSEL, static_cast<std::uintptr_t>(c.from), c.from);
        for (const auto& [vk, mods] : c.keys) press(vk, mods);
        EXPECT_EQ(selection(c.e), c.selected) << "from " << c.from << " in " << os_get_window_text(c.e);
    }
    // End on a wrapped line shows the caret at its end, not at the start of the next.
    os_set_focus(narrow);
    os_send_message(narrow, EM_SETSEL, 1, 1);
    press(OS_VK_END);
    const int line = at(narrow, 6).y - at(narrow, 0).y;
    paint(narrow);
    EXPECT_EQ(inked(0, at(narrow, 0).x + 1, at(narrow, 6).y + 1, at(narrow, 6).y + line - 1), 0)
        << "the caret went to the start of the next line";
}

// A text longer than the field: typing, Home and End keep the caret inside
// the formatting rectangle and draw it there, with the text moved under it.
// A single line and a multi-line field that scrolls sideways move their text
// left and keep it on one line; a multi-line field that wraps moves its lines up.
TEST_F(EditLayoutTest, ALongTextScrollsToKeepTheCaretInView) {
    const OsWindow ref = edit(0, "a\r\nb");
    const int line = at(ref, 3).y - at(ref, 0).y;
    struct Case {
        std::uint32_t style;
        int height;
    } cases[] = {
        {OS_ES_AUTOHSCROLL, 20},
        {OS_ES_MULTILINE | OS_ES_AUTOVSCROLL, 2 * line + 8},
        {OS_ES_MULTILINE | OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 2 * line + 8},
    };
    const std::string typed = "one two three four five six seven eight nine ten";
    const auto n = static_cast<std::int32_t>(typed.size());
    for (const Case& c : cases) {
        const bool multi = (c.style & OS_ES_MULTILINE) != 0, wraps = multi && !(c.style & OS_ES_AUTOHSCROLL);
        const OsWindow e = field(c.style, "", 100, c.height);
        os_set_focus(e);
        const OsRect fmt = format(e);
        const OsPoint home = at(e, 0);
        const auto in_view = [&](std::int32_t i) {
            const OsPoint p = at(e, i);
            return p.x >= fmt.left && p.x < fmt.right && p.y >= fmt.top && p.y + line <= fmt.bottom;
        };
        for (std::int32_t i = 0; i < n; ++i) {
            os_send_message(e, OSM_CHAR, static_cast<unsigned char>(typed[static_cast<std::size_t>(i)]), 0);
            ASSERT_TRUE(in_view(i + 1)) << c.style << ": the caret left the field after " << i + 1 << " characters";
        }
        EXPECT_EQ(os_get_window_text(e), typed);
        EXPECT_TRUE(caret_drawn(e, line)) << c.style;
        const OsPoint end = at(e, n);
        EXPECT_GT(inked(std::max(0, end.x - 20), end.x - 1, end.y, end.y + line), 0) << c.style << ": no text before the caret";
        if (wraps) {
            EXPECT_GT(first_visible(e), 0) << c.style;
            EXPECT_LT(at(e, 0).y, fmt.top) << c.style;
        } else {
            EXPECT_LT(at(e, 0).x, fmt.left) << c.style;
            EXPECT_EQ(at(e, n).y, at(e, 0).y) << c.style << ": the line wrapped";
            if (!multi) {
                EXPECT_GT(first_visible(e), 0) << c.style;
            }
        }
        press(OS_VK_HOME, OS_IN_CONTROL);
        EXPECT_EQ(first_visible(e), 0) << c.style;
        EXPECT_EQ(at(e, 0).x, home.x) << c.style;
        EXPECT_EQ(at(e, 0).y, home.y) << c.style;
        EXPECT_TRUE(caret_drawn(e, line)) << c.style;
        press(OS_VK_END, OS_IN_CONTROL);
        EXPECT_TRUE(in_view(n)) << c.style;
        EXPECT_TRUE(caret_drawn(e, line)) << c.style;
        // Left through the text, and back by Backspace: the caret stays in view.
        for (std::int32_t i = n; i > 0; --i) {
            press(OS_VK_LEFT);
            ASSERT_TRUE(in_view(i - 1)) << c.style << " at " << i - 1;
        }
        os_send_message(e, EM_SETSEL, static_cast<std::uintptr_t>(n), n);
        for (std::int32_t i = n; i > 0; --i) {
            os_send_message(e, OSM_CHAR, 8, 0);
            ASSERT_TRUE(in_view(i - 1)) << c.style << " at " << i - 1;
        }
        EXPECT_EQ(at(e, 0).x, home.x) << c.style;
    }
}

// A single line that does not scroll sideways refuses what it cannot show.
TEST_F(EditLayoutTest, ASingleLineThatDoesNotScrollTakesOnlyWhatFits) {
    const OsWindow fixed = field(0, "", 60, 20), sliding = field(OS_ES_AUTOHSCROLL, "", 60, 20);
    for (const OsWindow e : {fixed, sliding})
        for (int i = 0; i < 40; ++i) os_send_message(e, OSM_CHAR, 'x', 0);
    EXPECT_EQ(os_get_window_text(sliding).size(), 40u);
    const auto kept = static_cast<std::int32_t>(os_get_window_text(fixed).size());
    EXPECT_GT(kept, 3);
    EXPECT_LT(kept, 40);
    EXPECT_LT(at(fixed, kept).x, format(fixed).right);
    EXPECT_EQ(at(fixed, 0).x, format(fixed).left);
}

// A multi-line field with a vertical scroll bar: the bar is drawn and tells
// where the view is; its arrows, its codes, the line messages and the wheel
// move the lines.
TEST_F(EditLayoutTest, TheScrollBarTheWheelAndTheLineMessagesMoveTheLines) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + (i < 29 ? "\r\n" : "");
    const OsWindow e = edit(OS_WS_VSCROLL | OS_ES_AUTOVSCROLL, text.c_str());
    const auto line_start = [&](int k) { return static_cast<std::int32_t>(text.find("line " + std::to_string(k) + (k < 29 ? "\r" : ""))); };
    const OsRect fmt = format(e);
    OsScrollInfo bar;
    ASSERT_TRUE(os_get_scroll_info(e, OS_SB_VERT, bar));
    EXPECT_EQ(bar.max, 29);
    const int rows = bar.page;
    EXPECT_GE(rows, 2);
    EXPECT_EQ(at(e, line_start(rows)).y, at(e, line_start(rows - 1)).y + (at(e, line_start(1)).y - at(e, 0).y));
    EXPECT_LE(at(e, line_start(rows)).y + 1, fmt.bottom);
    paint(e);
    OsRect cr;
    ASSERT_TRUE(os_get_client_rect(e, cr));
    const OsPoint client{cr.right, cr.bottom};
    EXPECT_LT(client.x, kWidth);
    EXPECT_GT(inked(client.x, kWidth, 0, kHeight), 100) << "no scroll bar drawn";
    const auto first = [&] {
        EXPECT_EQ(at(e, line_start(first_visible(e))).y, fmt.top);
        return first_visible(e);
    };
    const auto scroll = [&](std::uint32_t code, std::uint32_t pos = 0) { os_send_message(e, OSM_VSCROLL, code | (pos << 16), 0); };
    scroll(SB_LINEDOWN);
    EXPECT_EQ(first(), 1);
    scroll(SB_THUMBPOSITION, 10);
    EXPECT_EQ(first(), 10);
    ASSERT_TRUE(os_get_scroll_info(e, OS_SB_VERT, bar));
    EXPECT_EQ(bar.pos, 10);
    EXPECT_EQ(os_send_message(e, OS_EM_LINESCROLL, 0, 3), 1);
    EXPECT_EQ(first(), 13);
    os_input_wheel(e, 20, 20, 1);
    pump();
    EXPECT_EQ(first(), 10);
    os_input_mouse(e, OS_MOUSE_PRESS, 1, client.x + 5, 5);
    os_input_mouse(e, OS_MOUSE_RELEASE, 1, client.x + 5, 5);
    pump();
    EXPECT_EQ(first(), 9) << "the up arrow";
    scroll(SB_BOTTOM);
    EXPECT_EQ(first(), 30 - rows);
    scroll(SB_PAGEUP);
    EXPECT_EQ(first(), 30 - 2 * rows);
    os_send_message(e, EM_SETSEL, 0, 0);
    EXPECT_EQ(first(), 0) << "the caret's line";
}

// A double click selects the word with the blanks after it, and a drag
// from there whole words; Shift with a click moves the caret from the anchor.
TEST_F(EditLayoutTest, ADoubleClickSelectsAWordAndShiftClickExtends) {
    // 0 "alpha", 6 "beta", 12 "gamma", 17 the end.
    const OsWindow e = field(OS_ES_AUTOHSCROLL, "alpha beta  gamma", kWidth, 20);
    const int y = at(e, 0).y + 4;
    const auto mid = [&](std::int32_t i) { return (at(e, i).x + at(e, i + 1).x) / 2; };
    os_input_mouse(e, OS_MOUSE_PRESS, 1, mid(7), y);
    os_input_mouse(e, OS_MOUSE_RELEASE, 1, mid(7), y);
    os_input_mouse(e, OS_MOUSE_DOUBLE, 1, mid(7), y);
    pump();
    EXPECT_EQ(selection(e), (std::pair{6, 12}));
    os_input_mouse(e, OS_MOUSE_MOVE, 0, mid(14), y);
    pump();
    EXPECT_EQ(selection(e), (std::pair{6, 17}));
    os_input_mouse(e, OS_MOUSE_MOVE, 0, mid(2), y);
    os_input_mouse(e, OS_MOUSE_RELEASE, 1, mid(2), y);
    pump();
    EXPECT_EQ(selection(e), (std::pair{0, 12}));
    click(e, at(e, 6).x, y);
    os_input_mouse(e, OS_MOUSE_PRESS, 1, at(e, 14).x, y, OS_IN_SHIFT);
    os_input_mouse(e, OS_MOUSE_RELEASE, 1, at(e, 14).x, y, OS_IN_SHIFT);
    pump();
    EXPECT_EQ(selection(e), (std::pair{6, 14}));
}

// A face that lacks characters of the code page (the superscripts, the
// fractions and the soft hyphen), where it is installed: the toolkit would
// take them from a taller face. Elsewhere the default face stands in.
OsObject sparse_font() {
    OsLogFont lf;
    lf.height = -11;
    lf.face = "DejaVu Math TeX Gyre";
    return os_create_font(lf);
}

// A soft hyphen takes the room of a hyphen and shows as one wherever it
// stands, as the system's control draws it: within a line of a single-line
// or a multi-line field, and where a wrapped line breaks after it.
TEST_F(EditLayoutTest, ASoftHyphenShowsAsAHyphenWhereverItStands) {
    const OsWindow probe = field(OS_ES_AUTOHSCROLL, "well-field");
    const int hyphen = at(probe, 5).x - at(probe, 4).x;
    ASSERT_GT(hyphen, 1);
    const OsWindow two = edit(0, "a\r\nb");
    const int line = at(two, 3).y - at(two, 0).y;
    const OsWindow narrow = edit(0, "well\xAD" "field well\xAD" "field", at(probe, 8).x + 6);
    ASSERT_GT(at(narrow, 5).y, at(narrow, 4).y) << "the line does not break after the soft hyphen";
    const struct {
        OsWindow e;
        std::int32_t at;
        bool ends_line;
    } cases[] = {
        {field(OS_ES_AUTOHSCROLL, "well\xAD" "field", kWidth, 20), 4, false},
        {edit(0, "the well\xAD" "field\r\nwells"), 8, false},
        {narrow, 4, true},
    };
    for (const auto& c : cases) {
        const OsPoint p = at(c.e, c.at);
        if (!c.ends_line) {
            EXPECT_EQ(at(c.e, c.at + 1).x - p.x, hyphen) << os_get_window_text(c.e);
        }
        paint(c.e);
        EXPECT_GT(inked(p.x, p.x + hyphen, p.y, p.y + line), 0) << os_get_window_text(c.e);
    }
}

// The control lays its text out in pieces and lays out again only the
// pieces a change reaches. Whatever the changes (typing, Backspace and Delete,
// line ends, pasted runs of words, numbers, signs and the code page's
// punctuation and accented letters, undo), the lines, their places, the caret
// positions and the characters under the pointer are those of the whole text
// laid out at once, and so is the paint; so after a change of font (to one
// that lacks characters of the code page too), width, alignment or tab
// stops. Small pieces make these short texts many pieces.
TEST_F(EditLayoutTest, ChangesLaidOutInPiecesGiveTheWholeTextsLayout) {
    struct SmallPieces {
        int was = osw::edit_piece_size(6);
        ~SmallPieces() { osw::edit_piece_size(was); }
    } small;
    OsLogFont lf;
    lf.height = -15;
    lf.weight = 700;
    lf.face = "Times New Roman";
    const OsObject other_font = os_create_font(lf), sparse = sparse_font();
    struct Case {
        const char* name;
        bool multi;
        std::uint32_t style;
        int width;
    } cases[] = {
        {"wrapped", true, OS_ES_AUTOVSCROLL, 90},
        {"wrapped, right", true, OS_ES_RIGHT | OS_ES_AUTOVSCROLL, 120},
        {"wrapped, centred, scroll bar", true, OS_ES_CENTER | OS_WS_VSCROLL | OS_ES_AUTOVSCROLL, 100},
        {"lines not wrapped, centred", true, OS_ES_CENTER | OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150},
        {"lines not wrapped", true, OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150},
        {"single line", false, OS_ES_AUTOHSCROLL, 150},
        {"single line, right", false, OS_ES_RIGHT | OS_ES_AUTOHSCROLL, 150},
    };
    const std::vector<std::string> runs = {"the ", "aquifer ", "fi ", "1,000 ", "$5 ", "(x) ", "well-field ", "\r\n",
                                           "\t", "T. ", "abcdefghijklmnopqrstu ", "  ", "50% ", "W", "$5 1,000wells ", "2.5e3 ",
                                           "\xAB" "quoted\xBB ", "\x93" "curly\x94 ", "en\x96" "dash\x97 ", "\xBF" "qu\xE9? ",
                                           "no\xA0" "break ", "soft\xAD" "hyphen ", "\xC9" "T\xC8 na\xEF" "ve ", "\xBD \xB2\xB3 ", "\x85\x81 "};
    // Where a line starts with a number after a sign and a blank, the
    // rules for numbers look back across the blank: no piece starts there.
    // A line that ends in blanks finds no character among them under the
    // pointer: no piece holds only the blanks at a line's end. Past a wrapped
    // line that a tab ends is past its end, where the tab counts a pixel or
    // not. The ink of the bold serif "f" reaches into the next piece, and the
    // accent over a capital into the line above. A soft hyphen takes the
    // room of a hyphen on every line: where the toolkit shows it only at
    // the end of a line, it moves what a tab puts on a later line.
    const struct {
        std::uint32_t style;
        int width;
        const char* text;
        bool bold = false;
    } fixed[] = {
        {OS_ES_AUTOVSCROLL, 84, " \xAD\tb \xAD" "c  \xAD" "12 \t1\t\t \xAD\xAD" "b\t\xAD" "a "},
        {OS_ES_AUTOHSCROLL, 146, "abcdefgh\r\n\xF5\xC8\xF2"},
        {OS_ES_AUTOVSCROLL, 40, "(x) $5 1,000wells (x) $5 1,000wells the aquifer $5 1,000wells"},
        {OS_ES_AUTOVSCROLL, 46, "(x) $5 1,000wells (x) $5 1,000wells the aquifer $5 1,000wells"},
        {OS_ES_AUTOVSCROLL, 52, "(x) $5 1,000wells (x) $5 1,000wells the aquifer $5 1,000wells"},
        {OS_ES_AUTOVSCROLL, 60, "T.(x) T. aquifer\taquiferfi fi a fi T. aquifer "},
        {OS_ES_AUTOVSCROLL, 60, "50%a \t the \tfi fi aquifer\t "},
        {OS_ES_AUTOHSCROLL, kWidth, "the aquifer   \r\nwells   \nfield well-field   "},
        {OS_ES_AUTOHSCROLL | OS_ES_CENTER, kWidth, "the aquifer   \r\nwells   \nfield well-field   "},
        {OS_ES_AUTOHSCROLL, kWidth, "wells (9sf (x)\r\nwells (9sf (x)\r\nwells (9sf (x)\r\nwells (9sf (x)\r\nwells (9sf (x)\r\nwells (9sf (x)", true},
    };
    for (const auto& f : fixed) {
        const OsWindow e = edit(f.style, f.text, f.width);
        if (f.bold) os_send_message(e, OSM_SETFONT, static_cast<std::uintptr_t>(other_font), 1);
        paint(e);
        EXPECT_EQ(osw::edit_layout_difference(e), "") << f.text << " in " << f.width;
    }
    // A text that ends at a line end has an empty last line, laid out once
    // whatever was taken after the line end and changed before it.
    {
        const OsWindow e = edit(OS_ES_AUTOHSCROLL, "the aquifer\r\nwells");
        paint(e);
        os_send_message(e, EM_SETSEL, 13, 18);
        os_send_message(e, OSM_CHAR, 8, 0);
        os_send_message(e, EM_SETSEL, 5, 8);
        os_send_message(e, OSM_CHAR, 'x', 0);
        EXPECT_EQ(osw::edit_layout_difference(e), "");
    }
    const std::string keys = "aeo xyz.,($19\xAB\xBB\x93\x94\x96\xA0\xAD\xE9\xC9\xBF\xBD";
    std::mt19937 random(7);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (const Case& c : cases) {
        const OsWindow e = field((c.multi ? OS_ES_MULTILINE : 0) | c.style, "", c.width, kHeight);
        os_send_message(e, EM_LIMITTEXT, 0, 0);
        os_set_focus(e);
        for (int step = 0; step < 120; ++step) {
            const auto n = static_cast<std::int32_t>(os_get_window_text(e).size());
            const std::int32_t a = n == 0 ? 0 : pick(n + 1), b = pick(4) == 0 ? std::min(n, a + pick(12)) : a;
            os_send_message(e, EM_SETSEL, static_cast<std::uintptr_t>(a), b);
            std::string did;
            if (step % 20 == 19) {
                // The shape changes: font, width, alignment or tab stops.
                const std::int32_t stops[] = {10 + step / 4, 60};
                switch (step / 20 % 4) {
                case 0:
                    did = "font";
                    os_send_message(e, OSM_SETFONT, static_cast<std::uintptr_t>(step < 80 ? other_font : sparse), 1);
                    break;
                case 1: did = "width"; os_set_window_pos(e, 0, 0, 0, c.width + 17, kHeight, OS_SWP_NOZORDER); break;
                case 2: did = "alignment"; os_set_style(e, os_get_style(e) ^ OS_ES_RIGHT); break;
                default:
                    did = "tab stops";
                    os_send_message(e, EM_SETTABSTOPS, 1 + step / 80, reinterpret_cast<std::intptr_t>(stops));
                }
                os_send_message(e, EM_SCROLLCARET, 0, 0);
            } else {
                switch (pick(10)) {
                case 0: did = "Backspace"; os_send_message(e, OSM_CHAR, 8, 0); break;
                case 1: did = "Delete"; key(e, OS_VK_DELETE); break;
                case 2: did = "Enter"; os_send_message(e, OSM_CHAR, 13, 0); break;
                case 3: did = "undo"; os_send_message(e, EM_UNDO, 0, 0); break;
                case 4:
                case 5: {
                    std::string put;
                    for (int k = pick(4); k >= 0; --k) put += runs[static_cast<std::size_t>(pick(static_cast<int>(runs.size())))];
                    if (!c.multi) put = put.substr(0, put.find_first_of("\r\n"));
                    did = "replaced by \"" + put + "\"";
                    os_send_message(e, EM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(put.c_str()));
                    break;
                }
                default: {
                    const char k = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
                    did = std::string("typed ") + k;
                    os_send_message(e, OSM_CHAR, static_cast<unsigned char>(k), 0);
                }
                }
            }
            paint(e);
            const std::string difference = osw::edit_layout_difference(e, step % 3 == 0);
            ASSERT_EQ(difference, "") << c.name << ", step " << step << ", at " << a << ".." << b << ", " << did
                                      << ", text \"" << os_get_window_text(e) << "\"";
        }
        EXPECT_GT(os_get_window_text(e).size(), 60u) << c.name;
    }
    os_delete_object(other_font);
    os_delete_object(sparse);
}

// The texts the toolkit breaks otherwise than words, laid out in pieces
// through random changes, give the whole text's layout too: numbers and
// blanks, where no line breaks inside a run of numbers and every line is
// full, so that lines start inside numbers and at their signs; numbers
// separated by tabs on lines that do not wrap, cut into pieces after their
// tabs; one number a line; one long word, wrapped anywhere (longer than the
// field shows, so that after a change in it the control has laid out only
// the lines it was asked for, and answers as the whole text does before it
// lays out the rest) or cut between letters that the font draws apart;
// every character of the code page from 0x80 on, as it stands and among
// letters and blanks.
TEST_F(EditLayoutTest, TextsOfNumbersTabsAndLongWordsLaidOutInPieces) {
    struct SmallPieces {
        int was = osw::edit_piece_size(6);
        ~SmallPieces() { osw::edit_piece_size(was); }
    } small;
    std::string every, among;
    std::vector<std::string> each = {"a", "1", " ", "\r\n"};
    for (int c = 0x80; c <= 0xFF; ++c) {
        every += static_cast<char>(c);
        among += std::string(1, static_cast<char>(c)) + (c % 4 == 0 ? " " : c % 4 == 2 ? "a" : "");
        each.push_back(std::string(1, static_cast<char>(c)));
    }
    struct Kind {
        const char* name;
        std::uint32_t style;
        int width;
        std::string text;
        std::vector<std::string> runs;
    } kinds[] = {
        {"numbers, wrapped", OS_ES_AUTOVSCROLL, 70, "12.5 307 1,000 $5 (7) 2.5e3 98 -4 50% 6 71.25 3 4.5 88 0.5 19 ",
         {"1", "23", ".", ",", " ", "4.5 ", "$", "(", ")", "%", "-", "x", "\r\n"}},
        {"numbers, wrapped, centred", OS_ES_CENTER | OS_ES_AUTOVSCROLL, 90, "12.5 307 1,000 $5 7 98 -4 50% 6 71.25 3 4.5 88 0.5 19",
         {"1", "23", ".", " ", "4.5 ", "$", "%"}},
        {"tabbed numbers, one line", OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150,
         "12.5\t307\t1,000\t5\t7\t98\t4\t50\t6\t71.25\t3\t4.5\t88\t0.5\t19\t2\t3\t4\t5\t6",
         {"1", "23", ".", "\t", "4.5\t", "x", " ", "ab ", "\r\n"}},
        {"tabbed numbers, right", OS_ES_RIGHT | OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150,
         "12.5\t307\t1,000\t5\t7\t98\t4\t50\t6\t71.25\t3\t4.5\t88", {"1", "23", "\t", "4.5\t", "x"}},
        {"one number a line, wrapped", OS_ES_AUTOVSCROLL, 40, "12.5\r\n307\r\n1,000\r\n5\r\n7.25\r\n98\r\n4\r\n50\r\n6",
         {"1", "23", ".", " ", "\r\n", "4.5\r\n", "123456789012"}},
        {"one number a line", OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150, "12.5\r\n307\r\n1,000\r\n5\r\n7.25\r\n98\r\n4",
         {"1", "23", ".", " ", "\r\n", "4.5\r\n"}},
        {"one long word, wrapped", OS_ES_AUTOVSCROLL, 60,
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzwellfieldabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
         "wellfieldabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzwellfield",
         {"a", "fi", "W", "x", "12", " ", "-"}},
        {"the code page among letters and blanks, wrapped", OS_ES_AUTOVSCROLL, 60, among, each},
        {"the code page", OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150, every, each},
        {"one long word", OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL, 150,
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzwellfieldAVATARTo",
         {"a", "fi", "AV", "W", "x", "12", " ", "-", "\t"}},
    };
    std::mt19937 random(11);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (const Kind& k : kinds) {
        const OsWindow e = field(OS_ES_MULTILINE | k.style, k.text.c_str(), k.width, kHeight);
        os_send_message(e, EM_LIMITTEXT, 0, 0);
        os_set_focus(e);
        paint(e);
        ASSERT_EQ(osw::edit_layout_difference(e), "") << k.name << ", as set";
        for (int step = 0; step < 100; ++step) {
            const auto n = static_cast<std::int32_t>(os_get_window_text(e).size());
            const std::int32_t a = n == 0 ? 0 : pick(n + 1), b = pick(4) == 0 ? std::min(n, a + pick(6)) : a;
            os_send_message(e, EM_SETSEL, static_cast<std::uintptr_t>(a), b);
            std::string did;
            switch (pick(6)) {
            case 0: did = "Backspace"; os_send_message(e, OSM_CHAR, 8, 0); break;
            case 1: did = "undo"; os_send_message(e, EM_UNDO, 0, 0); break;
            default: {
                const std::string& put = k.runs[static_cast<std::size_t>(pick(static_cast<int>(k.runs.size())))];
                did = "replaced by \"" + put + "\"";
                os_send_message(e, EM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(put.c_str()));
            }
            }
            paint(e);
            const std::string difference = osw::edit_layout_difference(e, step % 3 == 0);
            ASSERT_EQ(difference, "") << k.name << ", step " << step << ", at " << a << ".." << b << ", " << did
                                      << ", text \"" << os_get_window_text(e) << "\"";
        }
    }
}

// Long texts of the code page's punctuation and accented letters, laid out
// in pieces of the control's own size, wrapped and not, give the whole
// text's layout too, as set and through changes in their middle.
TEST_F(EditLayoutTest, CodePageTextsInPiecesOfTheControlsOwnSize) {
    const char* const words[] = {"\xAB" "quoted\xBB", "\x93" "curly\x94", "en\x96" "dash", "\x97", "\xBF" "qu\xE9?", "no\xA0" "break",
                                 "soft\xAD" "hyphen", "\xC9" "T\xC8", "na\xEF" "ve", "caf\xE9", "\xBD", "\x85", "1,000", "\x80" "5"};
    std::string text;
    for (std::uint32_t k = 1; text.size() < 1700; k = k * 1103515245u + 12345u)
        text += std::string(words[(k >> 16) % std::size(words)]) + ((k >> 8) % 9 == 0 ? "\r\n" : " ");
    std::mt19937 random(5);
    for (const std::uint32_t style : {OS_ES_AUTOVSCROLL, OS_ES_AUTOHSCROLL | OS_ES_AUTOVSCROLL}) {
        const OsWindow e = edit(style, text.c_str(), 120);
        os_send_message(e, EM_LIMITTEXT, 0, 0);
        paint(e);
        ASSERT_EQ(osw::edit_layout_difference(e), "") << style << ", as set";
        for (int step = 0; step < 8; ++step) {
            const auto at = static_cast<std::uintptr_t>(700 + random() % 300);
            os_send_message(e, EM_SETSEL, at, static_cast<std::intptr_t>(at + random() % 3));
            const std::string put = words[random() % std::size(words)];
            os_send_message(e, EM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(put.c_str()));
            paint(e);
            ASSERT_EQ(osw::edit_layout_difference(e, step % 4 == 3), "") << style << ", step " << step << ", at " << at;
        }
    }
}

}  // namespace
