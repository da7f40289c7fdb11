// A grid in the modal copy of its dialog shares the first instance's cells;
// the storage goes with the last grid that uses it.
#include "tests/grid/grid_fixture.h"

#include <tuple>

#include "lib/dialog/fields.h"
#include "lib/window/fetch.h"
#include "lib/window/messages.h"
#include "platform/controls/os_msgbox.h"
#include "platform/drawing/os_gdi.h"

using ModalCopyTest = GridTest;

TEST_F(ModalCopyTest, TheCopySharesCellsAndLabels) {
    WDialogLoad(8802);
    ASSERT_EQ(err(), 0);
    WGridPutCellDouble(Grid, 5, 1, 2.5, "(F5.2)");
    // Two rows in use: the labels of the other two are hidden, in the copy too.
    WGridRows(Grid, 2);
    const auto shown = [](const GridData& g) {
        std::vector<bool> v;
        for (OsHandle h : g.phRowHeaders) v.push_back((os_get_style(h) & OS_WS_VISIBLE) != 0);
        return v;
    };
    const std::vector<bool> first_shown = shown(data());
    ASSERT_EQ(first_shown, (std::vector<bool>{true, true, false, false}));
    std::vector<bool> copy_shown;
    bool shared = false;
    std::string label;
    os_dialog_set_script([&](OsWindow copy) {
        GridData* c = yygriddata(os_get_dlg_item(copy, Grid));
        if (!c) return;
        copy_shown = shown(*c);
        shared = c->pColumns == data().pColumns && c->pRowLabels == data().pRowLabels;
        if (!c->phRowHeaders.empty()) {
            OsHeaderItem it;
            it.mask = HDI_TEXT;
            os_send_message(c->phRowHeaders[0], HDM_GETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
            label = it.text;
        }
        // A value entered in the copy lands in the shared cells.
        c->column(4).doubles[1] = 9.0;
        c->column(4).pStates[1] = CellDefined | CellNonBlank;
        os_input_key(os_get_focus() ? os_get_focus() : copy, OS_VK_ESCAPE, 0);
    });
    WDialogShow(-1, -1, 0, 1);
    os_dialog_set_script({});
    EXPECT_TRUE(shared);
    EXPECT_EQ(copy_shown, first_shown);
    EXPECT_EQ(label, "Depth");
    EXPECT_EQ(dlgtab.hDialogList[0], 0);   // the copy is gone
    double d = 0.0;
    WGridGetCellDouble(Grid, 5, 1, d);
    EXPECT_EQ(d, 2.5);
    WGridGetCellDouble(Grid, 5, 2, d);
    EXPECT_EQ(d, 9.0);
    EXPECT_EQ(err(), 0);
}

TEST_F(ModalCopyTest, StorageLastsUntilTheLastGridUsingItGoes) {
    WDialogLoad(8801, 1);
    WDialogLoad(8801, 2);
    ASSERT_EQ(err(), 0);
    WDialogSelect(1);
    WGridPutCellInteger(Grid, 3, 4, 77);
    const OsHandle first = grid();
    WDialogSelect(2);
    const OsHandle second = grid();
    yygridcopy(second, first);
    EXPECT_EQ(yygriddata(second)->pColumns, yygriddata(first)->pColumns);
    // The first grid goes first: the second still reads and writes the cells.
    WDialogSelect(1);
    WDialogUnload();
    WDialogSelect(2);
    std::int32_t v = 0;
    WGridGetCellInteger(Grid, 3, 4, v);
    EXPECT_EQ(v, 77);
    WGridPutCellInteger(Grid, 3, 5, 78);
    WGridGetCellInteger(Grid, 3, 5, v);
    EXPECT_EQ(v, 78);
    EXPECT_EQ(err(), 0);
    EXPECT_EQ(yygriddata(second)->pColumns.use_count(), 1);
}

// A grid copied while scrolled down has its scroll bar where its rows are.
TEST_F(ModalCopyTest, TheCopysScrollBarStandsWhereTheFirstGridsDoes) {
    WDialogLoad(8806, 1);
    WDialogLoad(8806, 2);
    ASSERT_EQ(err(), 0);
    WDialogSelect(1);
    const OsHandle first = grid();
    os_send_message(first, OSM_VSCROLL, SB_THUMBPOSITION | (20u << 16), 0);
    WDialogSelect(2);
    const OsHandle second = grid();
    yygridcopy(second, first);
    EXPECT_EQ(yygriddata(second)->iTopRow, 20);
    OsScrollInfo a, b;
    os_get_scroll_info(first, OS_SB_VERT, a);
    os_get_scroll_info(second, OS_SB_VERT, b);
    EXPECT_EQ(b.pos, 20);
    EXPECT_EQ(std::tie(b.min, b.max, b.page, b.pos), std::tie(a.min, a.max, a.page, a.pos));
}

// The copy alone, before any font reaches the new grid: its header strips
// carry the first grid's font.
TEST_F(ModalCopyTest, TheCopysStripsTakeTheFirstGridsFont) {
    WDialogLoad(8806, 1);
    WDialogLoad(8806, 2);
    ASSERT_EQ(err(), 0);
    WDialogSelect(1);
    const OsHandle first = grid();
    OsLogFont lf;
    lf.height = -20;
    lf.face = "Arial";
    const OsHandle font = os_create_font(lf);
    ASSERT_NE(font, 0);
    os_send_message(first, OSM_SETFONT, static_cast<std::uintptr_t>(font), 0);
    WDialogSelect(2);
    const OsHandle second = grid();
    yygridcopy(second, first);
    const GridData& n = *yygriddata(second);
    EXPECT_EQ(os_send_message(n.hColumnHeader, OSM_GETFONT, 0, 0), static_cast<std::intptr_t>(font));
    ASSERT_FALSE(n.phRowHeaders.empty());
    EXPECT_EQ(os_send_message(n.phRowHeaders[0], OSM_GETFONT, 0, 0), static_cast<std::intptr_t>(font));
    WDialogUnload();
    WDialogSelect(1);
    WDialogUnload();
    os_delete_object(font);
}

// The user moves through the cells of the grid in the modal copy and clicks
// OK: the copy reports nothing and keeps its fields, so the exit field is
// the one the dialog had before the show, not the grid.
TEST_F(ModalCopyTest, CellChangesInTheCopyLeaveTheExitField) {
    wmessageenable(MsgFieldChanged, 1);
    WDialogLoad(8806);
    ASSERT_EQ(err(), 0);
    DialogRecord& loaded = *yydialogrecord(dlg());
    loaded.item[DlgCurrentField] = 1;
    loaded.item[DlgPreviousField] = 0;
    const auto click = [](OsHandle w, std::int32_t x, std::int32_t y) {
        os_input_mouse(w, OS_MOUSE_PRESS, 1, x, y);
        os_input_mouse(w, OS_MOUSE_RELEASE, 1, x, y);
    };
    // A click in the middle of a cell of the copy's grid.
    const auto click_cell = [&click](OsWindow copy, std::int32_t col, std::int32_t row) {
        GridData& g = *yygriddata(os_get_dlg_item(copy, Grid));
        std::int32_t x = 0;
        for (std::int32_t c = g.iFirstColumn; c < col; ++c) x += g.column(c).nWidth - 1;
        click(g.hCellArea, x + g.column(col).nWidth / 2, (row - g.iTopRow) * (g.nRowHeight - 1) + g.nRowHeight / 2);
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    int step = 0;
    os_dialog_set_script([&](OsWindow copy) {
        const GridData& g = *yygriddata(os_get_dlg_item(copy, Grid));
        switch (step++) {
        case 0: click_cell(copy, 1, 1); break;
        case 1: cells.emplace_back(g.iCurrentColumn, g.iCurrentRow); click_cell(copy, 2, 3); break;
        case 2: cells.emplace_back(g.iCurrentColumn, g.iCurrentRow); click(os_get_dlg_item(copy, 1), 5, 5); break;
        default: break;
        }
    });
    WDialogShow(-1, -1, 0, 1);
    os_dialog_set_script({});
    // The clicks reached the grid and moved its current cell.
    const std::vector<std::pair<std::int32_t, std::int32_t>> moved = {{1, 1}, {2, 3}};
    EXPECT_EQ(cells, moved);
    EXPECT_EQ(winfodialog(1), 1);
    EXPECT_EQ(winfodialog(2), 0);
    EXPECT_EQ(loaded.item[DlgCurrentField], 1);
    EXPECT_EQ(loaded.item[DlgPreviousField], 0);
    WindowMessage m;
    for (int i = 0; i < 50; ++i) {
        std::int32_t type = -1;
        wmessagepeek(type, m);
        EXPECT_NE(type, MsgFieldChanged);
    }
    EXPECT_EQ(err(), 0);
}
