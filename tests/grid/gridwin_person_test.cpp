// A grid window worked as a person works it: clicks and drags on its cells,
// its tool bar and menus, keys, and the dialogs its commands bring up, all
// given as the toolkit's own events to the real windows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/grid/command_ids.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/window/messages.h"
#include "platform/system/os_cliptext.h"
#include "platform/testinput/os_user.h"
#include "tests/grid/gridwin_fixture.h"

namespace {

class GridPersonTest : public GridWindowTest {
protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        open();
        ASSERT_EQ(convert(), 0);
        windowselect(child);
        // The windows are shown before the person comes: what showing them
        // asked of the toolkit is done with.
        run();
        os_user_begin();
    }
    void TearDown() override {
        os_user_end();
        GridWindowTest::TearDown();
    }
    // The centre of a cell of the window's grid, in cell-area pixels.
    OsPoint centre(std::int32_t col, std::int32_t row) const {
        GridData& g = gd();
        std::int32_t x = 0;
        for (std::int32_t c = g.iFirstColumn; c < col; ++c) x += g.column(c).nWidth - 1;
        return {x + g.column(col).nWidth / 2, (row - g.iTopRow) * (g.nRowHeight - 1) + g.nRowHeight / 2};
    }
    void click_cell(std::int32_t col, std::int32_t row) {
        const OsPoint p = centre(col, row);
        os_user_click(gd().hCellArea, p.x, p.y);
        run();
    }
    void drag_cells(std::int32_t c0, std::int32_t r0, std::int32_t c1, std::int32_t r1) {
        // The program takes the press before the hand moves on.
        const OsPoint a = centre(c0, r0), b = centre(c1, r1);
        os_user_press(gd().hCellArea, a.x, a.y);
        run();
        os_user_move(gd().hCellArea, b.x, b.y);
        run();
        os_user_release(gd().hCellArea, b.x, b.y);
        run();
    }
    // A click on the tool-bar button of the command.
    void toolbar_click(std::int32_t command) {
        const std::vector<std::int32_t> buttons = toolbar();
        const auto at = std::find(buttons.begin(), buttons.end(), command);
        ASSERT_NE(at, buttons.end());
        ASSERT_TRUE(os_user_toolbar(rec().hGridToolbar, static_cast<int>(at - buttons.begin())));
        run();
    }
    // Runs the steps as the program goes on, with the person's menu choice
    // first; the steps left over when the program has finished with it.
    std::size_t choose(const std::vector<std::string>& path, std::vector<OsUserStep> steps) {
        os_user_session(std::move(steps), 60000, [](const std::string& what) {
            std::fprintf(stderr, "never ready for: %s\n", what.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        });
        EXPECT_TRUE(os_user_menu(frame(), path));
        run();
        const std::size_t left = os_user_steps_left();
        os_user_session_end();
        return left;
    }
    // The dialog of this id, once it is shown.
    static OsHandle shown_dialog(std::int32_t id) {
        const std::int32_t s = yydialogfind(id);
        const OsHandle d = s >= 0 ? dlgtab.hDialogList[static_cast<std::size_t>(s)] : 0;
        return d && os_is_window_visible(d) ? d : 0;
    }
    // A step: Escape once the dialog of this id is up.
    static OsUserStep escape_from(std::int32_t id, bool* seen = nullptr) {
        return {"Escape in dialog " + std::to_string(id), true, [id, seen] {
                    if (!shown_dialog(id)) return false;
                    if (seen) *seen = true;
                    os_user_key(OS_VK_ESCAPE);
                    return true;
                }};
    }
    bool focus_in_grid() const {
        const OsHandle f = os_get_focus();
        return f && (f == rec().hGrid || os_is_child(rec().hGrid, f));
    }
};

// Cells selected with the mouse, then Copy and Cut on the tool bar: the
// selection goes to the clipboard, and the click leaves the keyboard where
// it was (the current cell is not reported again as if the grid had been
// entered anew).
TEST_F(GridPersonTest, ToolBarCopyAndCutActOnTheSelectedCellsAndLeaveTheFocus) {
    const Texts wells{"w1", "w2", "w3"};
    for (int r = 1; r <= 3; ++r) {
        put(1, r, wells[static_cast<std::size_t>(r - 1)]);
        WGridPutCellInteger(0, 2, r, 10 * r);
    }
    click_cell(2, 2);
    ASSERT_TRUE(focus_in_grid());
    drag_cells(0, 0, 1, 1);
    ASSERT_EQ((Ids{gd().iSelFirstColumn, gd().iSelFirstRow, gd().iSelLastColumn, gd().iSelLastRow}), (Ids{0, 0, 1, 1}));
    wmessageenable(MsgFieldChanged, 1);
    WindowMessage m;
    take_message(m);
    const OsHandle editor = gd().hEditor;
    ASSERT_EQ(os_get_focus(), editor);

    toolbar_click(gridcmd::Copy);
    EXPECT_EQ(os_get_clipboard_text().value_or("?"), "w1\t10\r\nw2\t20");
    EXPECT_EQ(take_message(m), 0);
    EXPECT_EQ(os_get_focus(), editor);

    toolbar_click(gridcmd::Cut);
    EXPECT_EQ(os_get_clipboard_text().value_or("?"), "w1\t10\r\nw2\t20");
    EXPECT_EQ((Texts{text_of(1, 1), text_of(1, 2), text_of(1, 3), text_of(2, 3)}), (Texts{"", "", "w3", "30"}));
    EXPECT_EQ(take_message(m), 0);
    EXPECT_EQ(os_get_focus(), editor);
    wmessageenable(MsgFieldChanged, 0);
}

// A drag that starts on the current cell starts on its editor, and selects
// as one from any other cell does: the cells between the current cell and
// the one under the pointer, whatever kind of editor the cell has. The
// editor lets go of the pointer when the button comes up. A click on a
// check-box cell ticks it, though the program takes the press after the
// button is up again; a drag from it, released on another cell, does not.
TEST_F(GridPersonTest, ADragFromTheCurrentCellSelectsTheCellsPassedOver) {
    put(1, 2, "well");
    WGridPutCellReal(0, 3, 3, 1.5f);
    struct Case {
        const char* editor;
        std::int32_t c0, r0, c1, r1;
        Ids selected;
    } const cases[] = {
        {"text", 0, 1, 2, 3, {0, 1, 2, 3}},
        {"real", 2, 2, 4, 4, {2, 2, 4, 4}},
        {"check box, towards the top left", 4, 3, 1, 0, {1, 0, 4, 3}},
    };
    const auto ticked = [] {
        std::int32_t v = -1;
        WGridGetCellCheckBox(0, 5, 4, v);
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        click_cell(c.c0, c.r0);
        const OsHandle editor = gd().hEditor;
        ASSERT_EQ(os_get_focus(), editor);
        ASSERT_EQ(gd().iSelFirstRow, -1);
        EXPECT_EQ(os_get_capture(), 0);
        const std::int32_t was = ticked();
        drag_cells(c.c0, c.r0, c.c1, c.r1);
        EXPECT_EQ((Ids{gd().iSelFirstColumn, gd().iSelFirstRow, gd().iSelLastColumn, gd().iSelLastRow}), c.selected);
        EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), (Ids{c.c0, c.r0}));
        EXPECT_EQ(gd().hEditor, editor);
        EXPECT_EQ(os_get_focus(), editor);
        EXPECT_EQ(os_get_capture(), 0);
        EXPECT_EQ(ticked(), was);
    }
    EXPECT_EQ(ticked(), 1);
    // Back over the current cell before the release: no cells are selected.
    click_cell(2, 2);
    const OsPoint a = centre(2, 2), b = centre(4, 4);
    os_user_press(gd().hCellArea, a.x, a.y);
    run();
    os_user_move(gd().hCellArea, b.x, b.y);
    run();
    ASSERT_EQ(gd().iSelLastRow, 4);
    os_user_move(gd().hCellArea, a.x + 1, a.y);
    run();
    os_user_release(gd().hCellArea, a.x + 1, a.y);
    run();
    EXPECT_EQ(gd().iSelFirstRow, -1);
}

// Inside the current cell the mouse works on the editor's text: a click
// puts the caret where it lands and selects no cell; a drag over the text
// selects that text and still no cell. Number cells (an editor of the
// dialog manager's number classes) do the same.
TEST_F(GridPersonTest, TheMouseInTheCurrentCellPlacesTheCaretAndSelectsText) {
    put(1, 2, "abcdefgh");
    WGridPutCellReal(0, 3, 2, 1234.5f);
    struct Case {
        const char* editor;
        std::int32_t col;
    } const cases[] = {{"text", 0}, {"real", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        click_cell(c.col, 1);
        const OsHandle editor = gd().hEditor;
        ASSERT_EQ(os_get_focus(), editor);
        const std::int32_t n = static_cast<std::int32_t>(os_get_window_text(editor).size());
        ASSERT_GE(n, 6);
        OsRect box;
        os_get_client_rect(editor, box);
        const std::int32_t y = box.height() / 2;
        // Where the caret stands before character i.
        const auto x_of = [&](std::int32_t i) {
            const std::intptr_t at = os_send_message(editor, EM_POSFROMCHAR, static_cast<std::uintptr_t>(i), 0);
            return static_cast<std::int32_t>(os_loword(static_cast<std::uintptr_t>(at)));
        };
        const auto selection = [&] {
            std::int32_t from = -1, to = -1;
            os_send_message(editor, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&from), reinterpret_cast<std::intptr_t>(&to));
            return Ids{from, to};
        };
        os_user_click(editor, x_of(n - 3), y);
        run();
        EXPECT_EQ(selection(), (Ids{n - 3, n - 3}));
        EXPECT_EQ(gd().iSelFirstRow, -1);

        os_user_press(editor, x_of(1), y);
        run();
        os_user_move(editor, x_of(n - 2), y);
        run();
        os_user_release(editor, x_of(n - 2), y);
        run();
        EXPECT_EQ(selection(), (Ids{1, n - 2}));
        EXPECT_EQ(gd().iSelFirstRow, -1);
        EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), (Ids{c.col, 1}));
        EXPECT_EQ(os_get_capture(), 0);
    }
}

// Each dialog a grid window shows modally carries its caption on the
// screen: the one of its template, or the one the command gave it.
TEST_F(GridPersonTest, ModalDialogsShowTheirCaptions) {
    struct Case {
        std::vector<std::string> path;
        const char* caption;
    } const cases[] = {
        {{"Search", "Goto Cell"}, "Goto Cell"},
        {{"Search", "Goto Row"}, "Goto Row"},
        {{"Search", "Goto Column"}, "Goto Column"},
        {{"Edit", "Sort"}, "Sort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::string shown;
        const std::size_t left = choose(c.path, {{"the dialog is up; Escape", false, [&] {
                                                      const OsHandle copy = dlgtab.hDialogList[0];
                                                      if (!copy || !os_is_window_visible(copy)) return false;
                                                      shown = os_user_window_title(copy);
                                                      os_user_key(OS_VK_ESCAPE);
                                                      return true;
                                                  }}});
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(shown, c.caption);
        EXPECT_EQ(dlgtab.hDialogList[0], 0);
    }
}

// A number cell left holding what is no number ("abc" pasted before its
// 7), then Find opened and left with Escape: the dialogs of the commands
// after it still open. The cell keeps the keyboard, with a beep, as a
// number field with a bad text does, until the person puts it right.
TEST_F(GridPersonTest, DialogsOpenAfterABadNumberInACell) {
    hcstate.printer_to_change().PrinterAvailable = 1;
    WGridPutCellInteger(0, 2, 2, 7);
    click_cell(1, 1);
    ASSERT_EQ(os_get_focus(), gd().hEditor);
    os_user_key(OS_VK_HOME);
    os_clipboard_foreign_text("abc");
    os_user_key('V', OS_IN_CONTROL);
    run();
    ASSERT_EQ(os_get_window_text(gd().hEditor), "abc7");
    const OsHandle editor = gd().hEditor;
    const std::int32_t beeps = os_beep_count();
    struct Step {
        std::vector<std::string> path;
        std::int32_t dialog;
    } const steps[] = {
        {{"Search", "Find\tCtrl+F"}, GridFindDialog},
        {{"File", "Save As HTML"}, GridHtmlDialog},
        {{"File", "Print\tCtrl+P"}, GridPrintDialog},
        {{"Search", "Find\tCtrl+F"}, GridFindDialog},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.path.back());
        bool up = false;
        EXPECT_EQ(choose(st.path, {escape_from(st.dialog, &up)}), 0u);
        EXPECT_TRUE(up);
        EXPECT_EQ(yydialogfind(st.dialog), -1);
        EXPECT_TRUE(os_is_window(wtab.hWinCur));
        EXPECT_EQ(os_get_focus(), editor);
        EXPECT_EQ(os_get_window_text(editor), "abc7");
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_GT(os_beep_count(), beeps);
    // Put right, the number is taken when the cell is left.
    os_user_key('A', OS_IN_CONTROL);
    os_user_type("12");
    os_user_key(OS_VK_DOWN);
    run();
    EXPECT_EQ(gd().iCurrentRow, 2);
    std::int32_t v = 0;
    WGridGetCellInteger(0, 2, 2, v);
    EXPECT_EQ(v, 12);
}

}  // namespace
