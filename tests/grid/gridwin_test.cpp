// Grid windows: conversion, menus, tool bar and status bar, the current
// cell as a library message, the modal loop, the window's size, texts and
// records, spin steps, split panes, the user's menu and reverting.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "lib/dialog/fieldrec.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/splitwin.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_gridpaint.h"
#include "tests/grid/gridwin_fixture.h"
#include "tests/grid/picture.h"

namespace {

TEST_F(GridWindowTest, ConversionStatuses) {
    struct Case {
        const char* what;
        std::function<void(GridWindowTest&)> before;
        std::int32_t mode, menu, field;
        std::int32_t status;
        bool converted;
        std::int32_t mode_after;
    };
    const auto inside = [](GridWindowTest& t) {
        WindowOpenChild(t.child, 0x10 | 7 | 0x20, 10, 10, 300, 200, 0, {}, 0, "Inside");
    };
    const Case cases[] = {
        {"the root window", [](GridWindowTest&) { windowselect(0); }, 2, 0, 8950, GridWindowIsRoot, false, 2},
        {"a field that is no grid", nullptr, 2, 0, 8999, GridWindowNoField, false, 2},
        {"a client holding inside windows",
         [](GridWindowTest& t) {
             std::int32_t inner = 0;
             WindowOpenChild(inner, 0x10 | 7, 5, 5, 100, 80, 0, {}, 0, "", t.child);
             windowselect(t.child);
         },
         2, 0, 8950, GridWindowHasChildren, false, 2},
        {"an inside child asked to be modal", inside, 1, 0, 8950, GridWindowModeInside, true, 2},
        {"an inside child asked semi-modeless, with a menu", inside, 3, 8920, 8950, GridWindowMenuInside, true, 2},
        {"a user menu for a modal window", nullptr, 1, 8920, 8950, GridWindowModalMenu, true, 1},
        {"a user menu missing from the resources", nullptr, 2, 8999, 8950, GridWindowNoMenu, true, 2},
        {"done", nullptr, 2, 8920, 8950, GridWindowDone, true, 2},
    };
    ASSERT_EQ(load(8901), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOpenChild(child, 7 | 0x20, 30, 30, 520, 320, 0, {}, 0, "Wells");
        if (c.before) c.before(*this);
        const std::int32_t slot = wtab.wIndex;
        std::int32_t status = 0, mode = c.mode;
        yygridedit(status, c.field, mode, c.menu, 0, -1, "", "");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(mode, c.mode_after);
        const OsHandle f = wtab.wWindow[static_cast<std::size_t>(slot)];
        EXPECT_EQ(yygridwindata(f) != nullptr, c.converted);
        if (c.converted) {
            // A second conversion is refused and changes nothing.
            std::int32_t again = 0, m = 2;
            yygridedit(again, 8950, m, 0, 0, -1, "", "");
            EXPECT_EQ(again, GridWindowConverted);
            EXPECT_EQ(yygridwindata(f)->iMode, c.mode_after);
            // Menus: the three pop-ups first, the user's after them; none inside a child.
            const OsMenu menu = os_get_menu(f);
            if (c.status == GridWindowMenuInside || c.status == GridWindowModeInside) {
                EXPECT_EQ(menu, 0);
            } else {
                ASSERT_NE(menu, 0);
                Texts top = items(menu);
                EXPECT_EQ(Texts(top.begin(), top.begin() + 3), (Texts{"&File", "&Edit", "&Search"}));
                EXPECT_EQ((Ids{os_get_menu_item_id(menu, 0), os_get_menu_item_id(menu, 1), os_get_menu_item_id(menu, 2)}),
                          (Ids{32100, 32120, 32140}));
                EXPECT_EQ(top.size(), c.status == GridWindowDone ? 4u : 3u);
            }
        } else {
            EXPECT_EQ(yyspecialkind(f), 0);
        }
        for (std::int32_t s = 1; s <= MaxChildWindows; ++s)
            if (wtab.wWindow[static_cast<std::size_t>(s)]) WindowCloseChild(s);
        ASSERT_EQ(dialog_state.current_id, 8901);
    }
    // The public opener reports the statuses as errors.
    windowselect(0);
    WGridEdit(8950);
    EXPECT_EQ(err(), 1022);
    WindowOpenChild(child, 7 | 0x20, 30, 30, 520, 320, 0, {}, 0, "Wells");
    WGridEdit(8999);
    EXPECT_EQ(err(), 1006);
    WGridEdit(8950, 2, 8999);
    EXPECT_EQ(err(), 1002);
    EXPECT_NE(yygridwindata(frame()), nullptr);
    WGridEdit(8950);
    EXPECT_EQ(err(), 1038);
}

// An inside child cannot be modal: the snapshots of the modal phase go
// at once, the root window's too, and the window runs modeless.
TEST_F(GridWindowTest, AnInsideChildAskedToBeModalReleasesTheSnapshots) {
    ASSERT_EQ(load(8901), 0);
    WindowOpenChild(child, 0x10 | 7 | 0x20, 10, 10, 300, 200, 0, {}, 0, "Inside");
    std::int32_t s = 0;
    yygetwindowbitmap(1, NoWindowLeftOut, s);
    ASSERT_NE(wtab.hImage[0], 0);
    std::int32_t status = 0, mode = 1;
    yygridedit(status, Field, mode, 0, 0, -1, "", "");
    EXPECT_EQ(status, GridWindowModeInside);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(wtab.hImage[0], 0);
    EXPECT_EQ(wtab.nImage[0], 0);
    EXPECT_EQ(wtab.wBlitOn, 0);
}

TEST_F(GridWindowTest, MenusAndToolBarFollowTheFieldTheFlagsAndTheKeys) {
    struct Case {
        const char* what;
        std::int32_t dialog, flags;
        bool keys;
        Texts file, edit, search;
        Ids bar;
    };
    const Texts search = {"&Find\tCtrl+F", "Find &Next\tF3", "-", "&Goto Cell", "Goto Ro&w", "Goto &Column"};
    const Texts edit = {"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete\tDel", "-", "Select &All", "-",
                        "&Sort", "&Insert Row Before Current\tCtrl+I", "&Insert Row After Current\tCtrl+Shift+I",
                        "D&elete Row\tCtrl+E"};
    const Case cases[] = {
        {"everything", 8901, 0, true,
         {"&New\tCtrl+N", "&Open\tCtrl+O", "&Save\tCtrl+S", "Save &As\tF12", "Save As &HTML", "-", "&Print\tCtrl+P",
          "Prin&t Selection", "-", "E&xit"},
         edit, search, {32101, 32102, 32103, 0, 32105, 0, 32141, 0, 32122, 32123, 32124}},
        {"a read-only field", 8903, 0, true, {"&Open\tCtrl+O", "-", "&Print\tCtrl+P", "Prin&t Selection", "-", "E&xit"},
         {"&Copy\tCtrl+C", "-", "Select &All"}, search, {32102, 0, 32105, 0, 32141, 0, 32123}},
        {"no save alone", 8901, GWF_NOSAVE, true,
         {"&New\tCtrl+N", "&Open\tCtrl+O", "-", "&Print\tCtrl+P", "Prin&t Selection", "-", "E&xit"}, edit, search,
         {32101, 32102, 0, 32105, 0, 32141, 0, 32122, 32123, 32124}},
        {"without the accelerator table", 8901, GWF_NOPRINT | GWF_NOFIND | GWF_NOROWEDIT | GWF_NOHTML, false,
         {"&New", "&Open", "&Save", "Save &As", "-", "E&xit"},
         {"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete\tDel", "-", "Select &All", "-", "&Sort"},
         {"&Goto Cell", "Goto Ro&w", "Goto &Column"}, {32101, 32102, 32103, 0, 32122, 32123, 32124}},
        {"no new and open, no save as", 8901, GWF_NONEWOPEN | GWF_NOSAVEAS | GWF_NOPRINT, false,
         {"&Save", "Save As &HTML", "-", "E&xit"}, edit, {"&Find", "Find &Next", "-", "&Goto Cell", "Goto Ro&w", "Goto &Column"},
         {32103, 0, 32141, 0, 32122, 32123, 32124}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        accelerators(c.keys);
        open(c.dialog);
        ASSERT_EQ(convert(c.flags), 0);
        EXPECT_EQ(items(rec().hFileMenu), c.file);
        EXPECT_EQ(items(rec().hEditMenu), c.edit);
        EXPECT_EQ(items(rec().hSearchMenu), c.search);
        EXPECT_EQ(toolbar(), c.bar);
        EXPECT_EQ(rec().hGridAccel != 0, c.keys);
        // Tooltips come from the window for its own bar.
        if (!c.bar.empty()) {
            EXPECT_EQ(os_input_tooltip(rec().hGridToolbar, 0), c.bar[0] == 32101 ? "New" : c.bar[0] == 32102 ? "Open" : "Save");
        }
        WindowCloseChild(child);
        WDialogUnload();
    }
    // No tool bar, no menus.
    accelerators(true);
    open();
    ASSERT_EQ(convert(GWF_NOTOOLBAR | GWF_NOMENU), 0);
    EXPECT_EQ(rec().hGridToolbar, 0);
    EXPECT_EQ(os_get_menu(frame()), 0);
}

TEST_F(GridWindowTest, StatusBarTitleAndThePicture) {
    open();
    std::int32_t s = 0;
    windowselect(child);
    ASSERT_EQ(convert(), 0);
    EXPECT_EQ(status_parts(), 4);
    EXPECT_EQ((Texts{status_text(0), status_text(1), status_text(2), status_text(3)}),
              (Texts{"Row", "\t\t1", "\tColumn", "\t\t1"}));
    EXPECT_EQ(os_get_window_text(frame()), "Wells");
    // A file loaded at conversion names the window.
    const std::string file = dir.file("wells.csv");
    write_file(file, "\"Lake\",12,1.5,2.5,Yes,\"plain\",\"ok\"\r\n\"River\",-3,,,No,\"a,b\",\r\n");
    WindowCloseChild(child);
    WindowOpenChild(child, 7 | 0x20, 30, 30, 520, 320, 0, {}, 0, "Wells");
    ASSERT_EQ(convert(0, 2, 0, file), 0);
    EXPECT_EQ(os_get_window_text(frame()), "Wells - [" + file + "]");
    EXPECT_EQ(text_of(1, 2), "River");
    s = 0;
    yygridsetselection(s, 1, 1, 3, 2);
    const char* keep = std::getenv("QUINDA_KEEP_GRAB");
    const std::string png = keep && *keep ? std::string(keep) : dir.file("gridwin.png");
    const Picture pic = grab_picture(frame(), png);
    ASSERT_GT(pic.width, 0);
    // The selected cells (columns 2 to 4 of rows 2 and 3) are one highlighted
    // block of their size; the cell left of them above holds "Lake", the one
    // two rows below it nothing.
    GridData& g = gd();
    const auto hl = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_HIGHLIGHT));
    const Picture::Box sel = pic.box_of(hl);
    const int pitch_y = g.nRowHeight - 1;
    int wide = 0;
    for (int c = 1; c <= 3; ++c) wide += g.column(c).nWidth - 1;
    EXPECT_NEAR(sel.width(), wide, 3);
    EXPECT_NEAR(sel.height(), 2 * pitch_y, 3);
    EXPECT_GT(pic.count(hl, sel.x0, sel.y0, sel.x1, sel.y1), sel.width() * sel.height() * 8 / 10);
    const int x0 = sel.x0 - (g.column(0).nWidth - 1), x1 = sel.x0 - 1;
    const auto ink = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_WINDOWTEXT));
    EXPECT_GT(pic.count(ink, x0 + 1, sel.y0 - pitch_y + 1, x1, sel.y0 - 1), 15);  // "Lake"
    EXPECT_EQ(pic.count(ink, x0 + 1, sel.y0 + pitch_y + 1, x1, sel.y0 + 2 * pitch_y - 1), 0);
    // Without a caption: five parts, the name in the fifth.
    WindowCloseChild(child);
    WindowOpenChild(child, 7 | 0x20, 30, 30, 520, 320, 0, {}, 0, "Wells");
    os_set_style(frame(), os_get_style(frame()) & ~OS_WS_CAPTION);
    ASSERT_EQ(convert(0, 2, 0, file), 0);
    EXPECT_EQ(status_parts(), 5);
    EXPECT_EQ(status_text(4), file);
    EXPECT_EQ(os_get_window_text(frame()), "Wells");
}

// A file name longer than the window's record holds is not loaded: cut to
// fit, it would name another file, which Save would then write over.
TEST_F(GridWindowTest, ANameTooLongForTheRecordLoadsNothing) {
    open();
    const std::string base = dir.path().string() + "/";
    ASSERT_LT(base.size(), 250u);
    const std::string cut = base + std::string(259 - base.size(), 'w');
    write_file(cut, "\"Other\"\r\n");
    ASSERT_EQ(convert(0, 2, 0, cut + ".csv"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption + ": " + boxes[0].text, "File Error: Error opening file");
    EXPECT_STREQ(rec().szFileName, "");
    EXPECT_EQ(os_get_window_text(frame()), "Wells");
    EXPECT_EQ(text_of(1, 1), "");
}

TEST_F(GridWindowTest, CellMovesReachTheStatusBarAndTheProgram) {
    open();
    ASSERT_EQ(convert(), 0);
    wmessageenable(MsgFieldChanged, 1);
    const std::uint32_t cm = grid_state.GM_CELLCHANGE;
    // A move before the program waits, then two while it waits: one message,
    // from the cell current when the wait began to the last one.
    os_send_message(frame(), cm, 1002, pack_cell(2, 4));
    WindowMessage m;
    take_message(m);
    os_set_wait_script([&] {
        os_send_message(frame(), cm, 1002, pack_cell(1, 6));
        os_send_message(frame(), cm, 1002, pack_cell(3, 5));
        os_post_message(frame(), OSM_NULL, 0, 0);   // the fetch sees its loop step end
        os_set_wait_script({});
    });
    std::int32_t type = 0;
    wmessage(type, m);
    EXPECT_EQ(type, MsgFieldChanged);
    EXPECT_EQ((Ids{m.VALUE1, m.VALUE2, m.VALUE3, m.VALUE4, m.X, m.Y, m.WIN}),
              (Ids{0, 0, 0, -1, pack_cell(2, 4), pack_cell(3, 5), child}));
    EXPECT_EQ(status_text(1), "\t\t6");
    EXPECT_EQ(status_text(3), "\t\t4");
    // Not while the type is off.
    wmessageenable(MsgFieldChanged, 0);
    os_send_message(frame(), cm, 1002, pack_cell(0, 0));
    EXPECT_EQ(take_message(m), 0);
    EXPECT_EQ(status_text(1), "\t\t1");
}

TEST_F(GridWindowTest, AModalWindowRunsUntilItClosesAndLeavesItsResults) {
    open();
    wmessageenable(MsgFieldChanged, 1);
    std::int32_t mode = 1, status = 0;
    yygridedit(status, Field, mode, 0, 0, -1, "", "");
    ASSERT_EQ(status, 0);
    const OsHandle f = frame();
    os_send_message(f, grid_state.GM_CELLCHANGE, 1002, pack_cell(3, 3));
    WindowMessage m;
    EXPECT_EQ(take_message(m), 0) << m.VALUE1 << " " << m.VALUE2 << " " << m.VALUE3 << " " << m.X << " " << m.Y << " " << m.WIN;
    EXPECT_EQ(status_text(1), "\t\t1");
    EXPECT_EQ(status_text(3), "\t\t1");
    std::snprintf(rec().szFindText, sizeof rec().szFindText, "%s", "needle");
    // The user closes the window and does not save.
    box_answers = {OS_IDNO};
    int waits = 0;
    os_set_wait_script([&] {
        if (++waits != 1) return;
        WGridPutCellInteger(0, 2, 1, 5);   // a change the prompt asks about
        os_post_message(f, OSM_CLOSE, 0, 0);
    });
    yygridedit2();
    EXPECT_FALSE(os_is_window(f));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you want to save changes?");
    EXPECT_EQ(boxes[0].caption, "Quindarolex Grid Editor");
    EXPECT_EQ(boxes[0].style, OS_MB_YESNOCANCEL | OS_MB_ICONEXCLAMATION);
    EXPECT_EQ(wtab.wWindow[static_cast<std::size_t>(child)], 0);
    EXPECT_EQ(wtab.wIndex, 0);
    std::int32_t ref = -2, saved = 0, changed = 0;
    yygridgetinfo(ref, 6, saved);
    yygridgetinfo(ref, 7, changed);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(changed, 1);
    std::string t;
    yygridgetinfostring(-1, 1, t, 100);
    EXPECT_EQ(t, "needle");
    yygridgetinfostring(-1, 3, t, 100);
    EXPECT_EQ(t, "");
    EXPECT_TRUE(os_is_window_enabled(wtab.wWindow[0]));
}

// A field without a font of its own is drawn in the font a device context
// starts with, and the window takes a copy of that: it answers a font of
// its own, never the font an earlier grid window left in the shared value.
TEST_F(GridWindowTest, AFieldWithoutAFontGivesTheWindowACopyOfTheSystemFont) {
    open();
    ASSERT_EQ(convert(), 0);
    const auto earlier = os_send_message(frame(), OSM_GETFONT, 0, 0);
    ASSERT_NE(earlier, 0);
    WindowOpenChild(child, 7 | 0x20, 40, 40, 520, 320, 0, {}, 0, "Bores");
    ASSERT_GT(child, 0);
    os_send_message(grid(Field), OSM_SETFONT, 0, 0);
    ASSERT_EQ(os_send_message(grid(Field), OSM_GETFONT, 0, 0), 0);
    ASSERT_EQ(convert(), 0);
    const auto font = os_send_message(frame(), OSM_GETFONT, 0, 0);
    EXPECT_NE(font, 0);
    EXPECT_NE(font, earlier);
    EXPECT_EQ(os_send_message(rec().hGrid, OSM_GETFONT, 0, 0), font);
    OsLogFont got, system;
    ASSERT_TRUE(os_get_font_logfont(static_cast<OsObject>(font), got));
    ASSERT_TRUE(os_get_font_logfont(os_get_stock_object(OS_SYSTEM_FONT), system));
    EXPECT_EQ(got.face, system.face);
    EXPECT_EQ(got.height, system.height);
    EXPECT_EQ(got.weight, system.weight);
}

TEST_F(GridWindowTest, SizeLimitsFollowTheGridAndTheFrameNeverGrows) {
    open();
    ASSERT_EQ(convert(), 0);
    OsRect fitted;
    os_get_window_rect(frame(), fitted);
    OsMinMaxInfo mm;
    mm.max_size = mm.max_track = {5000, 5000};
    os_send_message(frame(), OSM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&mm));
    // The conversion fitted the frame to the whole grid, which is what it may grow to.
    EXPECT_EQ(mm.max_track.x, fitted.width());
    EXPECT_EQ(mm.max_track.y, fitted.height());
    EXPECT_EQ(mm.max_size.x, mm.max_track.x);
    EXPECT_LT(mm.min_track.x, mm.max_track.x);
    EXPECT_LT(mm.min_track.y, mm.max_track.y);
    // Smaller in both directions: left as it is; larger: back to the fit.
    windowselect(child);
    struct Case {
        std::int32_t w, h, want_w, want_h;
    };
    const Case cases[] = {{200, 100, 200, 100},
                          {fitted.width() + 300, 100, fitted.width(), 100},
                          {200, fitted.height() + 50, 200, fitted.height()},
                          {fitted.width() + 10, fitted.height() + 10, fitted.width(), fitted.height()}};
    for (const Case& c : cases) {
        os_set_window_pos(frame(), 0, 0, 0, c.w, c.h, OS_SWP_NOMOVE | OS_SWP_NOZORDER);
        yyGridWinSize(rec());
        OsRect r;
        os_get_window_rect(frame(), r);
        EXPECT_EQ((Ids{r.width(), r.height()}), (Ids{c.want_w, c.want_h})) << c.w << " x " << c.h;
    }
    // Fewer rows in use fit the frame to them.
    WGridRows(0, 2);
    OsRect r;
    os_get_window_rect(frame(), r);
    EXPECT_EQ(r.width(), fitted.width());
    EXPECT_EQ(r.height(), fitted.height() - 4 * (gd().nRowHeight - 1));
}

// An open grid window answers its find text, second text and file name;
// a window without a grid record and other codes leave the text alone.
TEST_F(GridWindowTest, AnOpenWindowTellsItsTexts) {
    open();
    ASSERT_EQ(convert(), 0);
    std::snprintf(rec().szFindText, sizeof rec().szFindText, "%s", "needle");
    std::snprintf(rec().szExtraText, sizeof rec().szExtraText, "%s", "second");
    std::snprintf(rec().szFileName, sizeof rec().szFileName, "%s", "/data/wells.csv");
    struct Case {
        std::int32_t window, code, size;
        const char* want;
    };
    const Case cases[] = {{child, 1, 100, "needle"}, {child, 2, 100, "second"}, {child, 3, 100, "/data/wells.csv"},
                          {child, 3, 6, "/data"},    {child, 4, 100, "kept"},   {0, 1, 100, "kept"},
                          {51, 1, 100, "kept"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window) + " " + std::to_string(c.code));
        std::string t = "kept";
        yygridgetinfostring(c.window, c.code, t, c.size);
        EXPECT_EQ(t, c.want);
    }
}

// A person drags the window's border well past the grid and maximises the
// window: both stop at the grid's size, or at the screen for a grid taller
// than it; on its own and inside the root window alike.
TEST_F(GridWindowTest, DraggingAndMaximisingStopAtTheGrid) {
    struct Case {
        const char* what;
        std::int32_t dialog, flags;
        std::int32_t width, height;   // window units of the root's client inside it
        bool tall;
    };
    const Case cases[] = {
        {"on its own", 8901, 7 | 0x20, 520, 320, false},
        {"inside the root", 8901, 0x10 | 7 | 0x20, 9000, 9000, false},
        {"taller than the screen", 8907, 7 | 0x20, 520, 320, true},
    };
    // The root is large enough to hold the small grid.
    os_set_window_pos(wtab.wWindow[0], 0, 0, 0, 900, 700, OS_SWP_NOMOVE | OS_SWP_NOZORDER);
    const std::int32_t screen_h = os_config().screen_height + 2 * os_config().client_edge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(c.dialog), 0);
        WindowOpenChild(child, c.flags, 30, 30, c.width, c.height, 0, {}, 0, c.what);
        ASSERT_GT(child, 0);
        ASSERT_EQ(convert(), 0);
        OsRect fitted;
        os_get_window_rect(frame(), fitted);
        const std::int32_t most_h = c.tall ? screen_h : fitted.height();
        // Smaller first, then the bottom border dragged 300 pixels down.
        os_set_window_pos(frame(), 0, 0, 0, fitted.width() - 40, fitted.height() - 60, OS_SWP_NOMOVE | OS_SWP_NOZORDER);
        OsRect r;
        os_get_window_rect(frame(), r);
        if (c.flags & 0x10) {
            OsRect client;
            os_get_client_rect(frame(), client);
            const std::int32_t x = client.width() / 2, y = client.height() + 2;
            os_input_mouse(frame(), OS_MOUSE_PRESS, 1, x, y);
            os_input_mouse(frame(), OS_MOUSE_MOVE, 0, x, y + 150);
            os_input_mouse(frame(), OS_MOUSE_MOVE, 0, x, y + 300);
            os_input_mouse(frame(), OS_MOUSE_RELEASE, 1, x, y + 300);
        } else {
            os_input_resize(frame(), r.width(), r.height() + 300);
        }
        run();
        os_get_window_rect(frame(), r);
        EXPECT_EQ(r.width(), fitted.width() - 40);
        EXPECT_EQ(r.height(), std::min(most_h, fitted.height() - 60 + 300));
        // Maximised: the whole grid, or as tall as the screen allows.
        os_set_window_pos(frame(), 0, 0, 0, fitted.width(), fitted.height(), OS_SWP_NOMOVE | OS_SWP_NOZORDER);
        os_show_window(frame(), OS_SW_SHOWMAXIMIZED);
        run();
        EXPECT_TRUE(os_is_zoomed(frame()));
        os_get_window_rect(frame(), r);
        EXPECT_EQ(r.width(), fitted.width());
        EXPECT_EQ(r.height(), most_h);
        os_show_window(frame(), OS_SW_RESTORE);
        run();
        WindowCloseChild(child);
        WDialogUnload();
    }
}

TEST_F(GridWindowTest, TheWindowsGridTakesTheFieldsRecordsAsItsOwn) {
    open();
    // The field's columns 2 (integer, ranged) and 3 (real, formatted) and the
    // field itself carry settings of every kind a record holds.
    for (std::int32_t l : {1, 2}) {
        FieldRecord* f = yyfieldrecord(data(Field).column(l).hControl);
        ASSERT_NE(f, nullptr);
        f->spin_small = 2.0 + l;
        f->spin_large = 10.0 + l;
        f->spin_offset = l;
        f->text_colour = 0x102030 + l;
        f->background_colour = 0x405060 + l;
        f->value = 7.5;
        f->defined = 1;
    }
    FieldRecord* field = yyfieldrecord(grid(Field));
    ASSERT_NE(field, nullptr);
    field->text_colour = 0x0000FF;
    delete field->format;
    field->format = new std::string("(F6.1)");
    ASSERT_EQ(convert(), 0);
    struct Case {
        std::int32_t column;
        double min, max;
        const char* format;   // nullptr: none
    };
    for (const Case& c : {Case{1, -1000.0, 1000.0, nullptr}, Case{2, 1000.0, -1000.0, "(F8.2)"}}) {
        SCOPED_TRACE(c.column);
        const FieldRecord* from = yyfieldrecord(data(Field).column(c.column).hControl);
        const FieldRecord* to = yyfieldrecord(gd().column(c.column).hControl);
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(to->range_min, c.min);
        EXPECT_EQ(to->range_max, c.max);
        EXPECT_EQ(to->spin_small, from->spin_small);
        EXPECT_EQ(to->spin_large, from->spin_large);
        EXPECT_EQ(to->spin_offset, from->spin_offset);
        EXPECT_EQ(to->text_limit, from->text_limit);
        EXPECT_EQ(to->text_colour, from->text_colour);
        EXPECT_EQ(to->background_colour, from->background_colour);
        // The value and its state stay the window's: its cells give them.
        EXPECT_EQ(to->value, 0.0);
        EXPECT_EQ(to->defined, 0);
        if (!c.format) {
            EXPECT_EQ(to->format, nullptr);
            continue;
        }
        // A format of its own, which outlives the dialog's.
        ASSERT_NE(to->format, nullptr);
        EXPECT_NE(to->format, from->format);
        EXPECT_EQ(*to->format, c.format);
    }
    // The grid's own record: a copy with a format and window procedure of its own.
    const FieldRecord* own = yyfieldrecord(rec().hGrid);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->text_colour, 0x0000FF);
    ASSERT_NE(own->format, nullptr);
    EXPECT_NE(own->format, field->format);
    EXPECT_EQ(*own->format, "(F6.1)");
    EXPECT_EQ(own->previous_proc, nullptr);
    // The current cell's editor copies its column's record with a format of its own.
    windowselect(child);
    WGridSetCell(0, 3, 2);
    const FieldRecord* column = yyfieldrecord(gd().column(2).hControl);
    const FieldRecord* editor = yyfieldrecord(gd().hEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text_colour, column->text_colour);
    EXPECT_EQ(editor->spin_large, column->spin_large);
    ASSERT_NE(editor->format, nullptr);
    EXPECT_NE(editor->format, column->format);
    EXPECT_EQ(*editor->format, "(F8.2)");
    // Closing the dialog leaves the window's records whole.
    WDialogUnload();
    EXPECT_EQ(*yyfieldrecord(gd().column(2).hControl)->format, "(F8.2)");
    EXPECT_EQ(*yyfieldrecord(rec().hGrid)->format, "(F6.1)");
}

TEST_F(GridWindowTest, SpinStepsSnapToTheBase) {
    open(8904);
    // The window's spin column takes the range and the acceleration steps
    // of the field's up-down.
    const OsHandle field_updown = yyfieldrecord(data(Field).column(0).hControl)->buddy;
    ASSERT_NE(field_updown, 0);
    OsUpDownAccel steps[2] = {{0, 3}, {1, 9}};
    os_send_message(field_updown, UDM_SETACCEL, 2, reinterpret_cast<std::intptr_t>(steps));
    os_send_message(field_updown, UDM_SETRANGE, 0, os_make_lparam(40, 0));
    ASSERT_EQ(convert(), 0);
    const OsHandle updown = yyfieldrecord(gd().column(0).hControl)->buddy;
    ASSERT_NE(updown, 0);
    OsUpDownAccel copied[3];
    EXPECT_EQ(os_send_message(updown, UDM_GETACCEL, 3, reinterpret_cast<std::intptr_t>(copied)), 2);
    EXPECT_EQ((Ids{static_cast<std::int32_t>(copied[0].seconds), static_cast<std::int32_t>(copied[0].increment),
                   static_cast<std::int32_t>(copied[1].seconds), static_cast<std::int32_t>(copied[1].increment)}),
              (Ids{0, 3, 1, 9}));
    EXPECT_EQ(os_send_message(updown, UDM_GETRANGE, 0, 0), os_make_lparam(40, 0));
    windowselect(child);
    struct Case {
        const char* what;
        std::int32_t small, large, base;
        const char* text;
        std::int32_t delta;
        const char* after;
    };
    const Case cases[] = {
        {"10 + 5 = 15, snapped to base 3: 13", 5, 20, 3, "10", 1, "13"},
        {"down by the large step, snapped by it: 10 to 3", 5, 20, 3, "30", -5, "3"},
        {"clamped at the maximum, not snapped", 5, 20, 3, "38", 1, "40"},
        {"clamped at the minimum", 5, 20, 3, "2", -1, "0"},
        {"a step of 0 snaps by 1", 0, 0, 3, "10", 1, "10"},
        {"a blank text counts as 0", 5, 20, 0, "", 1, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t s = 0;
        yygridspinstepi(s, 0, c.small, c.large, c.base);
        WGridSetCell(0, 2, 1);
        WGridSetCell(0, 1, 1);
        const OsHandle editor = gd().hEditor;
        FieldRecord* f = yyfieldrecord(editor);
        ASSERT_NE(f, nullptr);
        // The editor's spin button, as the frame hears of it.
        const OsHandle updown = os_create_window(0, "msctls_updown32", "", OS_WS_CHILD, 0, 0, 10, 10, gd().hCellArea, 0, 1);
        os_send_message(updown, UDM_SETBUDDY, static_cast<std::uintptr_t>(editor), 0);
        os_set_window_text(editor, c.text);
        os_send_message(editor, EM_SETMODIFY, 1, 0);
        OsUpDownNotify n;
        n.hdr = {updown, 0, OS_UDN_DELTAPOS};
        n.delta = c.delta;
        EXPECT_EQ(os_send_message(frame(), OSM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&n)), 0);
        EXPECT_EQ(os_get_window_text(editor), c.after);
        EXPECT_EQ(n.delta, 0);
        EXPECT_EQ(f->defined, 1);
        os_destroy_window(updown);
    }
    // Notifications of other up-downs go on to the frame procedure.
    const OsHandle stray = os_create_window(0, "msctls_updown32", "", OS_WS_CHILD, 0, 0, 10, 10, frame(), 0, 1);
    OsUpDownNotify n;
    n.hdr = {stray, 0, OS_UDN_DELTAPOS};
    n.delta = 1;
    os_send_message(frame(), OSM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&n));
    EXPECT_EQ(n.delta, 1);
}

TEST_F(GridWindowTest, ASplitPaneAsksBeforeItsSplitWindowCloses) {
    ASSERT_EQ(load(8901), 0);
    windowselect(0);
    std::int32_t p1 = 0, p2 = 0, d1 = 0, d2 = 0;
    yywindowsplit(p1, p2, 0, 0, 0, -1, 0, 0, {}, {}, d1, d2, "Grid", "Other");
    ASSERT_GT(p1, 0);
    child = p1;
    windowselect(p1);
    ASSERT_EQ(convert(), 0);
    EXPECT_EQ(yyCloseCheck(wtab.wWindow[0]), 1);   // unchanged
    gd().bUnsaved = 1;
    box_answers = {OS_IDCANCEL, OS_IDNO};
    EXPECT_EQ(yyCloseCheck(wtab.wWindow[0]), 0);
    EXPECT_EQ(yyCloseCheck(wtab.wWindow[0]), 1);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(GridWindowTest, TheUsersMenuItsKeysAndPromptsStayTheProgramsOwn) {
    open();
    ASSERT_EQ(convert(0, 2, 8920), 0);
    windowselect(child);
    EXPECT_EQ(wtab.hQDXMenuString[static_cast<std::size_t>(child)], 8920);
    // Its command, by menu or by its key, reaches the program as a menu message.
    command(8931);
    WindowMessage m;
    EXPECT_EQ(take_message(m), MsgMenu);
    EXPECT_EQ(m.VALUE1, 8931);
    os_input_key(gd().hEditor, 'K', OS_IN_CONTROL);
    std::int32_t type = 0;
    wmessagepeek(type, m);
    EXPECT_EQ(type, MsgMenu);
    EXPECT_EQ(m.VALUE1, 8931);
    // Its prompt comes from the program's prompt resource.
    os_send_message(frame(), OSM_ENTERMENULOOP, 0, 0);
    const OsMenu tools = os_get_sub_menu(os_get_menu(frame()), 3);
    os_send_message(frame(), OSM_MENUSELECT, 8931, tools);
    EXPECT_EQ(status_text(OS_SB_SIMPLEID), "Counts the wells");
    // A prompt the program attaches to one of the window's own items is shown instead of its own.
    std::int32_t id = gridcmd::Save;
    yymenuprompt(id, "Saves the wells");
    ASSERT_EQ(id, 0);
    os_send_message(frame(), OSM_MENUSELECT, gridcmd::Save, rec().hFileMenu);
    EXPECT_EQ(status_text(OS_SB_SIMPLEID), "Saves the wells");
    os_send_message(frame(), OSM_MENUSELECT, gridcmd::SaveAs, rec().hFileMenu);
    EXPECT_EQ(status_text(OS_SB_SIMPLEID), "Saves the grid with a new name");
    os_send_message(frame(), OSM_EXITMENULOOP, 0, 0);
}

TEST_F(GridWindowTest, SemiModelessWindowsHoldTheOthersUntilTheyGo) {
    open();
    ASSERT_EQ(convert(0, 3), 0);
    EXPECT_EQ(dlgtab.nSemi, 1);
    EXPECT_FALSE(os_is_window_enabled(wtab.wWindow[0]));
    EXPECT_TRUE(os_is_window_enabled(frame()));
    WindowCloseChild(child);
    EXPECT_EQ(dlgtab.nSemi, 0);
    EXPECT_TRUE(os_is_window_enabled(wtab.wWindow[0]));
}

TEST_F(GridWindowTest, RevertingGivesThePlainWindowBack) {
    open();
    const OsMenu before = os_get_menu(frame());
    ASSERT_EQ(convert(), 0);
    const OsHandle grid = rec().hGrid, bar = rec().hGridToolbar;
    windowselect(child);
    std::int32_t dialog = 0, status = -1;
    yywindowrevert(dialog, 0, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(yyspecialkind(frame()), 0);
    EXPECT_FALSE(os_is_window(grid));
    EXPECT_FALSE(os_is_window(bar));
    EXPECT_TRUE(os_is_window_visible(wtab.hClient[static_cast<std::size_t>(child)]));
    EXPECT_EQ(os_get_window_proc(frame()), yyWndProc);
    EXPECT_EQ(os_get_menu(frame()), before);
    // It may be converted again.
    ASSERT_EQ(convert(), 0);
}

}  // namespace
