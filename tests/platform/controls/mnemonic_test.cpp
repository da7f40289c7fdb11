// The "&" of a caption, read by one rule wherever a caption is shown or its
// mnemonic is looked for: what the rule makes of a caption, and a button and
// a static field drawing what it shows with the mnemonic underlined.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/os_dialog.h"
#include "platform/controls/os_mnemonic.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_gridpaint.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

TEST(MnemonicRule, WhatACaptionShowsAndItsMnemonic) {
    constexpr auto none = std::string::npos;
    const struct {
        const char* caption;
        const char* shown;
        std::size_t underline;
        unsigned char mnemonic;
        const char* toolkit;
    } cases[] = {
        {"Save && Exit", "Save & Exit", none, 0, "Save && Exit"},
        {"&File", "File", 0, 'F', "&File"},
        {"E&xit", "Exit", 1, 'X', "E&xit"},
        {"Save&", "Save", none, 0, "Save"},              // a lone "&" at the end shows nothing
        {"&", "", none, 0, ""},
        {"a&&", "a&", none, 0, "a&&"},
        {"&&", "&", none, 0, "&&"},
        {"&&&x", "&x", 1, 'X', "&&&x"},                  // "&&" first, then "&x"
        {"a&b&c", "abc", 1, 'B', "a&bc"},                // the first mnemonic only
        {"&1 x", "1 x", 0, '1', "&1 x"},                 // any character but "&"
        {"& x", " x", 0, ' ', "& x"},
        {"&Save && E&xit", "Save & Exit", 0, 'S', "&Save && Exit"},
        {"&\xE4pfel", "\xE4pfel", 0, 0xC4, "&\xE4pfel"}, // a-umlaut folds to A-umlaut
        {"", "", none, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const OsMnemonicText t = os_mnemonic_text(c.caption);
        EXPECT_EQ(t.shown, c.shown);
        EXPECT_EQ(t.underline, c.underline);
        EXPECT_EQ(t.mnemonic, c.mnemonic);
        EXPECT_EQ(os_mnemonic_toolkit_form(c.caption), c.toolkit);
    }
}

TEST(MnemonicRule, CaseFoldsInTheCodePage) {
    const struct {
        unsigned char in, out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {'&', '&'}, {0xE0, 0xC0}, {0xFE, 0xDE},
                 {0xF7, 0xF7} /* division sign */, {0xDF, 0xDF} /* sharp s */, {0x9A, 0x8A}, {0x9C, 0x8C},
                 {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const auto& c : cases) EXPECT_EQ(os_mnemonic_upper(c.in), c.out) << int(c.in);
}

// A control's caption as drawn against the same words drawn by a static
// field that shows its text as it stands (SS_NOPREFIX), in the same font.
class MnemonicDrawn : public QuindaTest {
protected:
    static constexpr int kWidth = 200, kHeight = 40;
    void SetUp() override {
        QuindaTest::SetUp();
        os_register_controls();
        os_dc_reset();
        if (!os_class_atom("MNEMONICTEST")) {
            OsWndClass c;
            c.name = "MNEMONICTEST";
            c.proc = os_def_window_proc;
            ASSERT_NE(os_register_class(c), 0);
        }
        win = os_create_window(0, "MNEMONICTEST", "", OS_WS_POPUP | OS_WS_VISIBLE, 0, 0, 300, 100, 0, 0, 0);
        ASSERT_NE(win, 0);
        dc = os_get_dc(win);
        for (auto& m : mem) {
            m.dc = os_create_compatible_dc(dc);
            m.bitmap = os_create_compatible_bitmap(dc, kWidth, kHeight);
            os_select_object(m.dc, m.bitmap);
        }
        os_select_object(mem[0].dc, os_get_stock_object(OS_DEFAULT_GUI_FONT));
    }
    void TearDown() override {
        for (auto& m : mem) {
            os_delete_dc(m.dc);
            os_delete_object(m.bitmap);
        }
        os_release_dc(win, dc);
        os_destroy_window(win);
    }
    // A control of the class and style, width x height, painted into image i.
    void paint(int i, const char* cls, std::uint32_t style, const std::string& text, int height) {
        const OsWindow c = os_create_window(0, cls, text, OS_WS_CHILD | style, 0, 0, kWidth, height, win, 0, 10 + i);
        ASSERT_NE(c, 0);
        ASSERT_TRUE(os_paint_window_into(c, mem[i].dc));
        os_destroy_window(c);
    }
    int text_width(const std::string& s) {
        OsPoint size;
        os_get_text_extent(mem[0].dc, s, size);
        return size.x;
    }
    struct Mem {
        OsDC dc = 0;
        OsObject bitmap = 0;
    } mem[2];
    OsWindow win = 0;
    OsDC dc = 0;
};

// Each row's caption against its words as they stand: they differ only
// under the mnemonic's letter, where it is underlined. A group box draws its
// caption from 8 pixels in on its top line, a static field from its corner.
// A push button centres its caption; a centred static field centres its
// words across and sets them at its top, so the button is made kDrop pixels
// higher than a line above and below, and its caption lies kDrop lower.
TEST_F(MnemonicDrawn, CaptionsShowOneAmpersandAndUnderlineTheMnemonic) {
    enum Place { GroupBox, Corner, Centred };
    constexpr int kDrop = 4;
    const struct {
        const char* cls;
        std::uint32_t style;
        Place place;
        const char* caption;
        const char* as_it_stands;
        int underline;           // index in as_it_stands, -1 none
    } cases[] = {
        {"BUTTON", OS_BS_PUSHBUTTON, Centred, "Save && Exit", "Save & Exit", -1},
        {"BUTTON", OS_BS_PUSHBUTTON, Centred, "&Save && Exit", "Save & Exit", 0},
        {"BUTTON", OS_BS_GROUPBOX, GroupBox, "Save && Exit", "Save & Exit", -1},
        {"BUTTON", OS_BS_GROUPBOX, GroupBox, "Save && Exit&", "Save & Exit", -1},
        {"BUTTON", OS_BS_GROUPBOX, GroupBox, "Save && E&xit", "Save & Exit", 8},
        {"STATIC", OS_SS_LEFTNOWORDWRAP, Corner, "Save && Exit", "Save & Exit", -1},
        {"STATIC", OS_SS_LEFTNOWORDWRAP, Corner, "E&xit", "Exit", 1},
        {"STATIC", OS_SS_LEFTNOWORDWRAP, Corner, "a&b&c", "abc", 1},
    };
    OsTextMetric tm;
    ASSERT_TRUE(os_get_text_metrics(mem[0].dc, tm));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string words = c.as_it_stands;
        const int width = text_width(words);
        const bool centred = c.place == Centred;
        const int height = centred ? tm.height + 2 * kDrop : kHeight;
        const int dx = c.place == GroupBox ? 8 : 0, dy = centred ? kDrop : 0;
        paint(0, c.cls, c.style, c.caption, height);
        paint(1, "STATIC", (centred ? OS_SS_CENTER : OS_SS_LEFTNOWORDWRAP) | OS_SS_NOPREFIX, words, height);
        // The columns of the words compared (a push button's edges aside),
        // and those of the underlined letter, with a pixel or two to spare.
        const int x0 = centred ? 1 : 0, x1 = centred ? kWidth - 1 : width;
        const int start = centred ? (kWidth - width) / 2 : 0, spare = centred ? 2 : 1;
        int from = 0, to = 0;
        if (c.underline >= 0) {
            from = start + text_width(words.substr(0, static_cast<std::size_t>(c.underline))) - spare;
            to = start + text_width(words.substr(0, static_cast<std::size_t>(c.underline) + 1)) + spare;
        }
        const std::uint32_t back = os_get_pixel(mem[1].dc, kWidth - 1, 0);
        int inked = 0, differ = 0, outside = 0;
        for (int y = 0; y < tm.height; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t want = os_get_pixel(mem[1].dc, x, y);
                if (want != back) ++inked;
                if (os_get_pixel(mem[0].dc, x + dx, y + dy) == want) continue;
                ++differ;
                if (x < from || x >= to) ++outside;
            }
        ASSERT_GT(inked, 0);   // the words were drawn
        EXPECT_EQ(outside, 0);
        if (c.underline >= 0) {
            EXPECT_GT(differ, 0);
        }
    }
}

// The items of a menu bar are as wide as what they show: a lone "&" at the
// end and the mark of a mnemonic take no room.
TEST_F(MnemonicDrawn, MenuBarItemsAreAsWideAsTheirWords) {
    const OsWindow frame = os_create_window(0, "MNEMONICTEST", "", OS_WS_CAPTION | OS_WS_VISIBLE, 0, 0, 400, 100, 0, 0, 0);
    const OsMenu bar = os_create_menu();
    const char* items[] = {"Save&", "Save", "E&xit", "Exit", "&&", "&"};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(os_insert_menu_item(bar, i, 100 + i, items[i]));
    os_set_menu(frame, static_cast<std::int32_t>(bar));
    OsRect r[6];
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(os_menu_bar_item_rect(frame, i, r[i])) << i;
    EXPECT_EQ(r[0].right - r[0].left, r[1].right - r[1].left);
    EXPECT_EQ(r[2].right - r[2].left, r[3].right - r[3].left);
    EXPECT_GT(r[4].right - r[4].left, r[5].right - r[5].left);   // "&&" shows one "&", a lone "&" nothing
    os_destroy_window(frame);
}

}  // namespace
