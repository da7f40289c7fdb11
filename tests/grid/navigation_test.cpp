// The grid at work under the user's hands: scrolling by bar, wheel and keys,
// the key table of the in-place editor, editing a cell and leaving it,
// clicks on cells and headers and the context menu. Input goes through the
// platform's test input and the dialog keyboard, the way real input goes.
#include <string>
#include <vector>

#include "lib/dialog/fieldrec.h"
#include "lib/window/convert.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/system/os_cliptext.h"
#include "platform/application/os_menu.h"
#include "platform/drawing/os_metafile.h"
#include "platform/testinput/os_user.h"
#include "tests/grid/grid_fixture.h"

namespace {

// Adds shortcuts over the fixture's grid: the current cell read from its data, and scroll requests
// sent straight to the grid window.
class NavigationTest : public GridTest {
protected:
    std::int32_t col() { return data().iCurrentColumn; }
    std::int32_t row() { return data().iCurrentRow; }
    // Packs a scroll request as the scroll messages carry it, with the request in the low 16 bits
    // and the position above them; code(SB_THUMBPOSITION, 20) is SB_THUMBPOSITION | (20 << 16).
    static std::uintptr_t code(std::int32_t c, std::int32_t pos = 0) {
        return static_cast<std::uintptr_t>(c) | (static_cast<std::uintptr_t>(pos) << 16);
    }
    void hscroll(std::int32_t c, std::int32_t pos = 0) { os_send_message(grid(), OSM_HSCROLL, code(c, pos), 0); }
    void vscroll(std::int32_t c, std::int32_t pos = 0) { os_send_message(grid(), OSM_VSCROLL, code(c, pos), 0); }
};

// Every column of dialog 8801 fits, so nMaxFirstColumn is 0 and a line-down leaves the first
// column at 0; dialog 8806 has columns to scroll.
TEST_F(NavigationTest, HorizontalScrollingStaysWithinTheColumnsThatNeedIt) {
    ASSERT_EQ(load(8801), 0);
    EXPECT_EQ(data().nMaxFirstColumn, 0);
    hscroll(SB_LINEDOWN);
    EXPECT_EQ(data().iFirstColumn, 0);

    ASSERT_EQ(load(8806), 0);
    GridData& g = data();
    ASSERT_GT(g.nMaxFirstColumn, 1);
    // Each step names the first column expected after it, or -1 for anywhere left of where it was.
    // SB_THUMBTRACK leaves the column at 1, and only SB_THUMBPOSITION moves it. Position 99 is
    // held to nMaxFirstColumn, and a further line-down stays there.
    struct Step {
        std::int32_t code, pos, first;
    } steps[] = {
        {SB_LINEDOWN, 0, 1},       {SB_THUMBTRACK, 0, 1}, {SB_THUMBPOSITION, 0, 0}, {SB_LINEUP, 0, 0},
        {SB_THUMBPOSITION, 99, g.nMaxFirstColumn},      {SB_LINEDOWN, 0, g.nMaxFirstColumn},
        {SB_PAGEUP, 0, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        const std::int32_t before = g.iFirstColumn;
        hscroll(s.code, s.pos);
        // Page up stops at a place that depends on the column widths, so only its direction is
        // checked.
        if (s.first >= 0) EXPECT_EQ(g.iFirstColumn, s.first);
        else EXPECT_LT(g.iFirstColumn, before);
        EXPECT_LE(g.iFirstColumn, g.iLastColumn + 1);
        // The current cell is kept in view.
        EXPECT_GE(g.iCurrentColumn, g.iFirstColumn);
        EXPECT_LE(g.iCurrentColumn, std::max(g.iFirstColumn, g.iLastColumn));
    }
    OsScrollInfo si;
    ASSERT_TRUE(os_get_scroll_info(grid(), OS_SB_HORZ, si));
    EXPECT_EQ(si.max, 7);
    EXPECT_EQ(si.pos, g.iFirstColumn);
}

// Both flags are cleared before each step, so a scroll that set either one would fail. Scrolling
// must also pull the current row into the visible rows.
TEST_F(NavigationTest, VerticalScrollingMovesRowsNotTheChangedFlags) {
    ASSERT_EQ(load(8806), 0);
    GridData& g = data();
    const std::int32_t page = g.nVisibleRows;
    ASSERT_GT(page, 1);
    // Thumb tracking moves nothing. Page down from top row 1 moves a whole page. Position 99 stops
    // at 30 - page, so the last page ends at row 29.
    struct Step {
        std::int32_t code, pos, top;
    } steps[] = {
        {SB_LINEDOWN, 0, 1},  {SB_THUMBTRACK, 20, 1}, {SB_PAGEDOWN, 0, 1 + page}, {SB_LINEUP, 0, page},
        {SB_THUMBPOSITION, 0, 0}, {SB_LINEUP, 0, 0},  {SB_THUMBPOSITION, 99, 30 - page},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        g.bUnsaved = g.bChanged = 0;
        vscroll(s.code, s.pos);
        EXPECT_EQ(g.iTopRow, s.top);
        EXPECT_EQ(g.bUnsaved, 0);
        EXPECT_EQ(g.bChanged, 0);
        EXPECT_GE(g.iCurrentRow, g.iTopRow);
        EXPECT_LT(g.iCurrentRow, g.iTopRow + g.nVisibleRows);
    }
}

// With 200000 rows the bar counts in steps of nScrollFactor = 4, so its range is 0..49999 (200000
// / 4 - 1). Thumb position 10 puts row 40 at the top, and the bar reads back 10. Tracking alone
// moves nothing.
TEST_F(NavigationTest, TwoHundredThousandRowsScrollInStepsOfFour) {
    ASSERT_EQ(load(8807), 0);
    GridData& g = data();
    EXPECT_EQ(g.nScrollFactor, 4);
    OsScrollInfo si;
    ASSERT_TRUE(os_get_scroll_info(grid(), OS_SB_VERT, si));
    EXPECT_EQ(si.min, 0);
    EXPECT_EQ(si.max, 49999);
    vscroll(SB_THUMBTRACK, 10);
    EXPECT_EQ(g.iTopRow, 0);
    vscroll(SB_THUMBPOSITION, 10);
    EXPECT_EQ(g.iTopRow, 40);
    ASSERT_TRUE(os_get_scroll_info(grid(), OS_SB_VERT, si));
    EXPECT_EQ(si.pos, 10);
}

// Two line-downs leave row 2 at the top. A wheel delta of 60 in the high word is only part of a
// notch and moves nothing. The second 60 completes one, and the positive delta moves the top row
// up to 1.
TEST_F(NavigationTest, TheWheelScrollsByWholeNotches) {
    ASSERT_EQ(load(8806), 0);
    GridData& g = data();
    vscroll(SB_LINEDOWN);
    vscroll(SB_LINEDOWN);
    os_send_message(grid(), OSM_MOUSEWHEEL, static_cast<std::uintptr_t>(60) << 16, 0);
    EXPECT_EQ(g.iTopRow, 2);
    os_send_message(grid(), OSM_MOUSEWHEEL, static_cast<std::uintptr_t>(60) << 16, 0);
    EXPECT_EQ(g.iTopRow, 1);
    // A notch toward the user over the editor goes up to the grid.
    enter(0, 3);
    os_input_wheel(g.hEditor, 2, 2, -1);
    run();
    EXPECT_EQ(g.iTopRow, 2);
}

// One row of the key table. beeps is how many beeps the key must cause.
struct KeyCase {
    const char* name;
    std::uint32_t style;            // added to the grid's
    std::int32_t col, row;          // start
    std::int32_t vk;
    std::uint32_t mods;
    std::int32_t want_col, want_row;
    int beeps;
};

// Twelve rows are put in use, so row 11 is the last one Down or Ctrl+PageDown reaches. Column 7 is
// the last column the keys reach.
TEST_F(NavigationTest, TheKeyTable) {
    ASSERT_EQ(load(8801), 0);
    const std::uint32_t base = os_get_style(grid());
    WGridRows(Grid, 12);
    // Wrapping cases cross rows: Tab at column 7 of row 3 lands on column 0 of row 4. Shift+Tab at
    // 0,0 has nowhere to go and beeps once.
    const KeyCase cases[] = {
        {"tab", GS_TABCELLS, 2, 3, OS_VK_TAB, 0, 3, 3, 0},
        {"tab at the end", GS_TABCELLS, 7, 3, OS_VK_TAB, 0, 7, 3, 1},
        {"tab wraps", GS_TABCELLS | GS_WRAPROWS, 7, 3, OS_VK_TAB, 0, 0, 4, 0},
        {"shift tab wraps", GS_TABCELLS | GS_WRAPROWS, 0, 3, OS_VK_TAB, OS_IN_SHIFT, 7, 2, 0},
        {"shift tab at the start", GS_TABCELLS | GS_WRAPROWS, 0, 0, OS_VK_TAB, OS_IN_SHIFT, 0, 0, 1},
        {"enter stays", 0, 1, 3, OS_VK_RETURN, 0, 1, 3, 0},
        {"enter goes down", GS_ENTERDOWN, 1, 3, OS_VK_RETURN, 0, 1, 4, 0},
        {"down", 0, 1, 3, OS_VK_DOWN, 0, 1, 4, 0},
        {"down at the last row in use", 0, 1, 11, OS_VK_DOWN, 0, 1, 11, 1},
        {"up at the top", 0, 1, 0, OS_VK_UP, 0, 1, 0, 1},
        {"ctrl page down", 0, 1, 2, OS_VK_NEXT, OS_IN_CONTROL, 1, 11, 0},
        {"ctrl page up", 0, 1, 9, OS_VK_PRIOR, OS_IN_CONTROL, 1, 0, 0},
        {"ctrl home", 0, 5, 2, OS_VK_HOME, OS_IN_CONTROL, 0, 2, 0},
        {"ctrl end", 0, 1, 2, OS_VK_END, OS_IN_CONTROL, 7, 2, 0},
        {"right from an empty text", 0, 1, 2, OS_VK_RIGHT, 0, 2, 2, 0},
        {"left from column 0", 0, 0, 2, OS_VK_LEFT, 0, 0, 2, 1},
        {"left wraps", GS_WRAPROWS, 0, 2, OS_VK_LEFT, 0, 7, 1, 0},
        {"right wraps", GS_WRAPROWS, 7, 2, OS_VK_RIGHT, 0, 0, 3, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The style is rebuilt from the loaded one for each case, so bits from one case never
        // carry into the next.
        os_set_style(grid(), base | c.style);
        enter(c.col, c.row);
        ASSERT_EQ(col(), c.col);
        ASSERT_EQ(row(), c.row);
        // The beep counter keeps counting across cases, so only the difference across the key is
        // compared.
        const int beeps = os_beep_count();
        key(c.vk, c.mods);
        EXPECT_EQ(col(), c.want_col);
        EXPECT_EQ(row(), c.want_row);
        EXPECT_EQ(os_beep_count() - beeps, c.beeps);
    }
}

// Tab and Shift+Tab typed in a cell of each kind, in a grid between an edit
// and a check box: without cell tabbing the focus leaves the grid for the
// field after it (before it) and comes back to the same cell, whether the
// dialog keyboard takes the key or the editor does (Enter goes down: the
// editors take every key); with cell tabbing it moves from cell to cell.
TEST_F(NavigationTest, TabLeavesTheGridFromEveryKindOfCellUnlessItTabsCells) {
    ASSERT_EQ(load(8808), 0);
    GridData& g = data();
    // 8860 and 8861 are the fields just before and just after the grid in the tab order.
    const OsHandle before = os_get_dlg_item(dlg(), 8860), after = os_get_dlg_item(dlg(), 8861);
    const std::uint32_t base = os_get_style(grid());
    // os_user_key goes through the dialog keyboard. run() lets the resulting focus moves finish
    // before the checks.
    const auto tab = [&](std::uint32_t mods) {
        os_user_key(OS_VK_TAB, mods);
        run();
    };
    struct Kind {
        const char* name;
        std::int32_t col;
    } const kinds[] = {{"text", 0},   {"integer spin", 2}, {"real", 3}, {"double", 4},
                       {"check box", 5}, {"read-only text", 6}, {"menu", 7}};
    struct Style {
        const char* name;
        std::uint32_t bits;
        bool cells;     // Tab moves between cells
    } const styles[] = {{"plain", 0, false},
                        {"enter goes down", GS_ENTERDOWN, false},
                        {"wrapping rows", GS_WRAPROWS, false},
                        {"tab cells", GS_TABCELLS, true},
                        {"tab cells, enter goes down", GS_TABCELLS | GS_ENTERDOWN, true}};
    for (const Style& s : styles) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(s.name) + ", " + k.name);
            os_set_style(grid(), base | s.bits);
            enter(k.col, 3);
            ASSERT_EQ(os_get_focus(), g.hEditor);
            const int beeps = os_beep_count();
            tab(0);
            if (s.cells) {
                // With cell tabbing the last column has nothing after it. Tab stays and beeps
                // once, and Shift+Tab then lands on the column before, k.col - 1.
                const bool last = k.col == g.nColumns - 1;
                EXPECT_EQ(os_get_focus(), g.hEditor);
                EXPECT_EQ(col(), last ? k.col : k.col + 1);
                EXPECT_EQ(os_beep_count() - beeps, last ? 1 : 0);
                tab(OS_IN_SHIFT);
                EXPECT_EQ(os_get_focus(), g.hEditor);
                EXPECT_EQ(col(), last ? k.col - 1 : k.col);
                EXPECT_EQ(row(), 3);
                continue;
            }
            // Without cell tabbing, Tab leaves for the next field and Shift+Tab returns to the
            // same cell. A second Shift+Tab reaches the field before the grid, and Tab comes back
            // to the cell, all with no beep.
            EXPECT_EQ(os_get_focus(), after);
            tab(OS_IN_SHIFT);
            EXPECT_EQ(os_get_focus(), g.hEditor);
            EXPECT_EQ(col(), k.col);
            EXPECT_EQ(row(), 3);
            tab(OS_IN_SHIFT);
            EXPECT_EQ(os_get_focus(), before);
            tab(0);
            EXPECT_EQ(os_get_focus(), g.hEditor);
            EXPECT_EQ(col(), k.col);
            EXPECT_EQ(row(), 3);
            EXPECT_EQ(os_beep_count(), beeps);
        }
    }
    // The Tab that leaves a text cell types nothing into it or elsewhere.
    os_set_style(grid(), base);
    // cell() takes the column and row one higher than enter(), so cell(1, 4) is the text cell at
    // column 0, row 3. It holds only "ab", with nothing typed by the Tabs.
    enter(0, 3);
    os_user_type("ab");
    tab(0);
    tab(OS_IN_SHIFT);
    tab(OS_IN_SHIFT);
    EXPECT_EQ(cell(1, 4), "ab");
    EXPECT_EQ(os_get_window_text(before), "");
    EXPECT_EQ(os_send_message(after, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A number outside its column's range holds the focus in its cell.
    enter(3, 3);
    os_user_type("500");
    run();
    const int beeps = os_beep_count();
    tab(0);
    EXPECT_EQ(os_get_focus(), g.hEditor);
    EXPECT_EQ(col(), 3);
    EXPECT_EQ(os_beep_count() - beeps, 1);
}

// Typing "abc" leaves the caret at 3. Left moves it to 2, Right back to the end, and neither
// changes the cell. After Home the caret is at 0, so Left leaves for column 0. The text survives
// in cell(2, 3).
TEST_F(NavigationTest, LeftAndRightMoveTheCaretFirst) {
    ASSERT_EQ(load(8801), 0);
    enter(1, 2);
    type("abc");
    key(OS_VK_LEFT);
    EXPECT_EQ(col(), 1);   // the caret went from 3 to 2
    key(OS_VK_RIGHT);
    EXPECT_EQ(col(), 1);   // back to the end
    key(OS_VK_HOME);
    key(OS_VK_LEFT);
    EXPECT_EQ(col(), 0);
    EXPECT_EQ(cell(2, 3), "abc");
}

TEST_F(NavigationTest, EscapeClosesTheDialogOnlyFromACheckBoxOrMenuCell) {
    ASSERT_EQ(load(8801), 0);
    // The editors take every key, so the dialog keyboard leaves Escape to them.
    os_set_style(grid(), os_get_style(grid()) | GS_ENTERDOWN);
    // A cancel shows up as a push of button 2 in wmsg. wmsg is cleared and marked valid before
    // each key, so only that key's message counts.
    const auto cancelled = [&] { return wmsg.wMessageType == MsgPushButton && wmsg.wMessageValue1 == 2; };
    // Escape closes the dialog only from column 5 (check box) and column 7 (menu). In columns 0
    // and 2 the editor keeps it.
    for (std::int32_t c : {0, 2, 5, 7}) {
        SCOPED_TRACE(c);
        enter(c, 1);
        wmsg.wMessageType = 0;
        wmsg.wValidMessage = 1;
        key(OS_VK_ESCAPE);
        EXPECT_EQ(cancelled(), c == 5 || c == 7);
    }
}

// While the list is dropped, hDroppedList names the editor, and Down moves the choice to option 1
// without changing the row. Once the list is closed, Down moves to row 3, and the choice is stored
// as 1 in column 7, row 2.
TEST_F(NavigationTest, DownInsideADroppedListMovesTheOption) {
    ASSERT_EQ(load(8801), 0);
    enter(7, 2);
    os_send_message(data().hEditor, CB_SHOWDROPDOWN, 1, 0);
    EXPECT_EQ(data().hDroppedList, data().hEditor);
    key(OS_VK_DOWN);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(os_send_message(data().hEditor, CB_GETCURSEL, 0, 0), 1);
    os_send_message(data().hEditor, CB_SHOWDROPDOWN, 0, 0);
    EXPECT_EQ(data().hDroppedList, 0);
    key(OS_VK_DOWN);
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(data().column(7).ints[2], 1);
}

}  // namespace

namespace {

TEST_F(NavigationTest, ResizingAddsAndDropsRowHeaders) {
    ASSERT_EQ(load(8806), 0);
    GridData& g = data();
    const std::int32_t visible = g.nVisibleRows;
    const std::size_t headers = g.phRowHeaders.size();
    OsRect r;
    os_get_window_rect(grid(), r);
    // The test grows and shrinks the grid in steps of nRowHeight - 1 pixels. Each step adds or
    // drops exactly one visible row and one row header.
    const std::int32_t pitch = g.nRowHeight - 1;
    os_set_window_pos(grid(), 0, 0, 0, r.width(), r.height() + 3 * pitch, OS_SWP_NOMOVE | OS_SWP_NOZORDER);
    EXPECT_EQ(g.nVisibleRows, visible + 3);
    EXPECT_EQ(g.phRowHeaders.size(), headers + 3);
    // nRowHeaders must keep counting the header windows that phRowHeaders holds.
    EXPECT_EQ(static_cast<std::size_t>(g.nRowHeaders), g.phRowHeaders.size());
    // Smaller again with the current row near the bottom: it stays in view.
    enter(0, visible + 1);
    os_set_window_pos(grid(), 0, 0, 0, r.width(), r.height() - 2 * pitch, OS_SWP_NOMOVE | OS_SWP_NOZORDER);
    EXPECT_EQ(g.nVisibleRows, visible - 2);
    EXPECT_EQ(g.phRowHeaders.size(), headers - 2);
    EXPECT_GE(g.iCurrentRow, g.iTopRow);
    EXPECT_LT(g.iCurrentRow, g.iTopRow + g.nVisibleRows);
    EXPECT_EQ(g.iCurrentRow, visible + 1);
}

TEST_F(NavigationTest, RowLabelsFollowTheRowsOnScreen) {
    ASSERT_EQ(load(8804), 0);
    GridData& g = data();
    // Two line-downs put row 2 at the top. Its header shows "L3", so the labels follow iTopRow and
    // read one higher than the row index.
    vscroll(SB_LINEDOWN);
    vscroll(SB_LINEDOWN);
    ASSERT_EQ(g.iTopRow, 2);
    OsHeaderItem it;
    it.mask = HDI_TEXT;
    os_send_message(g.phRowHeaders[0], HDM_GETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
    EXPECT_EQ(it.text, "L3");
    os_send_message(g.phRowHeaders[1], HDM_GETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
    EXPECT_EQ(it.text, "L4");
}

TEST_F(NavigationTest, TheDefaultButtonIsPressedOnlyWhenEnabled) {
    ASSERT_EQ(load(8806), 0);
    const OsHandle ok = os_get_dlg_item(dlg(), 1);
    wmsg.wMessageType = 0;
    wmsg.wValidMessage = 1;
    // Asking the cell area for the default button answers button 1 with DC_HASDEFID. As a side
    // effect, a push of button 1 is placed in wmsg.
    const auto answer = os_send_message(data().hCellArea, DM_GETDEFID, 0, 0);
    EXPECT_EQ(os_loword(static_cast<std::uintptr_t>(answer)), 1);
    EXPECT_EQ(os_hiword(static_cast<std::uintptr_t>(answer)), DC_HASDEFID);
    EXPECT_EQ(wmsg.wMessageType, MsgPushButton);
    EXPECT_EQ(wmsg.wMessageValue1, 1);
    // With OK disabled the same request answers 0 and reports nothing.
    os_enable_window(ok, false);
    wmsg.wMessageType = 0;
    EXPECT_EQ(os_send_message(data().hCellArea, DM_GETDEFID, 0, 0), 0);
    EXPECT_EQ(wmsg.wMessageType, 0);
}

}  // namespace
