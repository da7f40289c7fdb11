// Repainting of cells, the selection rectangle, the current cell and the
// value flow between a cell and its in-place editor.
#include <algorithm>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_p.h"
#include "lib/window/convert.h"
#include "platform/controls/os_dialog.h"

namespace {

// Rows are checked against the allocated rows, not the rows in use. The column is also checked
// against the column vector's size.
bool valid_cell(const GridData& g, std::int32_t column, std::int32_t row) {
    return g.pColumns && column >= 0 && column < g.nColumns && row >= 0 && row < g.nRowsAllocated &&
           static_cast<std::size_t>(column) < g.pColumns->size();
}

// The left edge of a column in the cell area, negative for a column left
// of the first visible one.
std::int32_t column_left(GridData& g, std::int32_t column) {
    // Adjacent columns share a border pixel, hence width minus one. Example: iFirstColumn 2 with
    // widths 50 and 60 puts column 4 at 49 + 59 = 108.
    std::int32_t x = 0;
    for (std::int32_t c = g.iFirstColumn; c < column; ++c) x += g.column(c).nWidth - 1;
    for (std::int32_t c = column; c < g.iFirstColumn; ++c) x -= g.column(c).nWidth - 1;
    return x;
}

}  // namespace

void grid_set_editor_text(OsHandle editor, std::string_view text) {
    // editor_loading names the editor for the length of the call. The outer value is put back, so
    // a nested call leaves an enclosing one in place.
    const OsHandle outer = grid_state.editor_loading;
    grid_state.editor_loading = editor;
    os_set_window_text(editor, text);
    grid_state.editor_loading = outer;
}

// Puts the stored value of the current cell into the editor.
void grid_load_editor(GridData& g) {
    if (!g.hEditor || !valid_cell(g, g.iCurrentColumn, g.iCurrentRow)) return;
    GridColumn& c = g.column(g.iCurrentColumn);
    const auto row = static_cast<std::size_t>(g.iCurrentRow);
    FieldRecord* f = yyfieldrecord(g.hEditor);
    switch (c.iType) {
    case GridText:
        grid_set_editor_text(g.hEditor, c.texts[row]);
        break;
    case GridInteger:
    case GridReal:
    case GridDouble: {
        // The record value mirrors the cell, 0 when undefined. Readers use it while the editor is
        // unmodified instead of parsing the formatted text.
        grid_set_editor_text(g.hEditor, grid_number_text(c, g.iCurrentRow, grid_record_format(g.hEditor)));
        const double v = c.iType == GridInteger ? c.ints[row] : c.iType == GridReal ? c.reals[row] : c.doubles[row];
        if (f) f->value = (c.pStates[row] & CellDefined) ? v : 0.0;
        break;
    }
    case GridCheckBox:
        // A check box editor gets a blank caption, and its state comes only from BM_SETCHECK.
        grid_set_editor_text(g.hEditor, std::string(31, ' '));
        os_send_message(g.hEditor, BM_SETCHECK, static_cast<std::uintptr_t>(c.ints[row]), 0);
        break;
    case GridMenu:
        // The column's options as they are now: the program may have
        // changed them since the editor was made.
        os_send_message(g.hEditor, CB_RESETCONTENT, 0, 0);
        grid_copy_options(c.hControl, g.hEditor);
        os_send_message(g.hEditor, CB_SETCURSEL, static_cast<std::uintptr_t>(c.ints[row]), 0);
        break;
    default:
        break;
    }
    // Clearing the modified flag makes later readers trust f->value until the user types.
    os_send_message(g.hEditor, EM_SETMODIFY, 0, 0);
    if (f) f->defined = (c.pStates[row] & CellNonBlank) ? 1 : 0;
}

void yyGridRedrawCell(OsHandle grid, std::int32_t column, std::int32_t row, bool update) {
    GridData* g = yygriddata(grid);
    if (!g || !g->hCellArea || !valid_cell(*g, column, row)) return;
    // Only rows in view, and columns up to one past iLastColumn, are invalidated.
    if (row < g->iTopRow || row > g->iTopRow + g->nRowHeaders - 1 || column < g->iFirstColumn ||
        column > g->iLastColumn + 1)
        return;
    OsRect area{};
    os_get_client_rect(g->hCellArea, area);
    const std::int32_t pitch = g->nRowHeight - 1;
    const std::int32_t left = column_left(*g, column);
    // Row bands overlap by a pixel too. Example: row height 21 with iTopRow 5 gives row 7 the band
    // 40..60, cut to the client height.
    OsRect r{left, std::max(0, (row - g->iTopRow) * pitch), left + g->column(column).nWidth - 1,
             std::min((row - g->iTopRow + 1) * pitch, area.height())};
    os_invalidate_rect(g->hCellArea, &r, false);
    // With update false, the repaint waits for the next paint or for yygridcellredrawon.
    if (update) os_update_window(g->hCellArea);
}

void yygridcellredrawoff() { grid_state.bCellUpdate = false; }

void yygridcellredrawon(std::int32_t ref) {
    grid_state.bCellUpdate = true;
    OsHandle grid = 0;
    if (GridData* g = grid_of_ref(ref, &grid); g && g->hCellArea) os_update_window(g->hCellArea);
}

void yyGridUpdateRowLabels(OsHandle grid) {
    GridData* g = yygriddata(grid);
    if (!g || !(os_get_style(grid) & GS_ROWHEADERS) || !g->pRowLabels) return;
    const std::int32_t drawn = grid_rows_drawn(*g);
    // Headers are refreshed only for rows drawn. A row past the labels gets empty text, and only
    // rows in use are shown.
    for (std::size_t i = 0; i < g->phRowHeaders.size() && static_cast<std::int32_t>(i) < drawn; ++i) {
        const OsHandle h = g->phRowHeaders[i];
        if (!h) continue;
        const std::size_t row = static_cast<std::size_t>(g->iTopRow) + i;
        OsHeaderItem it;
        it.mask = HDI_TEXT | HDI_FORMAT;
        it.fmt = HDF_STRING;
        it.text = row < g->pRowLabels->size() ? (*g->pRowLabels)[row] : std::string();
        os_send_message(h, HDM_SETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
        if (static_cast<std::int32_t>(row) < g->nRows) os_show_window(h, OS_SW_SHOWNOACTIVATE);
        os_update_window(h);
    }
}

std::string yyGridGetString(OsHandle control) { return os_get_window_text(control); }

void yyGridCreateCurrent(OsHandle grid) {
    GridData* g = yygriddata(grid);
    // One editor at a time. A disabled grid, or a column with no control, gets none.
    if (!g || g->hEditor || !g->hCellArea || !valid_cell(*g, g->iCurrentColumn, g->iCurrentRow)) return;
    if (os_get_style(grid) & OS_WS_DISABLED) return;
    GridColumn& c = g->column(g->iCurrentColumn);
    if (!c.hControl) return;
    // Over its cell wherever the cell is, in view or not: scrolling it into
    // view moves the editor with the cells.
    const std::int32_t x = column_left(*g, g->iCurrentColumn);
    const std::int32_t y = (g->iCurrentRow - g->iTopRow) * (g->nRowHeight - 1);
    std::int32_t height = g->nRowHeight;
    // A menu editor is tall enough for its dropped list as well as the cell.
    if (c.iType == GridMenu) {
        OsRect dropped{};
        os_send_message(c.hControl, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<std::intptr_t>(&dropped));
        height += dropped.height();
    }
    const bool grid_readonly = (os_get_style(grid) & GS_READONLY) != 0;
    std::uint32_t style = (os_get_style(c.hControl) | OS_WS_VISIBLE | OS_WS_BORDER) & ~OS_WS_DISABLED;
    if (c.iType == GridMenu) style |= OS_WS_VSCROLL;
    // Read-only applies to the types up to GridDouble, edit-style controls, through the edit
    // style.
    if (grid_readonly && c.iType <= GridDouble) style |= OS_ES_READONLY;
    g->hEditor = os_create_window(os_get_ex_style(c.hControl), os_get_class_name(c.hControl), "", style, x, y,
                                  c.nWidth, height, g->hCellArea, 0, -1);
    if (!g->hEditor) return;
    FieldRecord* from = yyfieldrecord(c.hControl);
    FieldRecord* f = yyfieldrecord(g->hEditor);
    // The editor takes a copy of the column control's record, so formats and limits match the
    // column.
    if (!f) f = grid_new_record(g->hEditor);
    if (from) grid_copy_record(*f, *from);
    if (g->hFont) os_send_message(g->hEditor, OSM_SETFONT, static_cast<std::uintptr_t>(g->hFont), 1);
    if (c.iType <= GridDouble)
        os_send_message(g->hEditor, EM_LIMITTEXT, static_cast<std::uintptr_t>(c.iType == GridInteger ? 11 : c.nMaxLength), 0);
    yyGridUpdateCurrent(grid);
    // The column control keeps the style the grid had when it was built; a
    // grid made read-only since gives its editors (check boxes too) no way
    // to change a cell.
    if (grid_readonly) yygridwindowstate(g->hEditor, c.iType, 1, 0);
    // The window procedure is replaced last, after loading, so text set while loading goes through
    // the original procedure. yyGridDestroyCurrent restores the saved one.
    f->previous_proc = os_set_window_proc(g->hEditor, yygridcellwndproc);
}

void yyGridStoreCurrent(OsHandle grid) {
    GridData* g = yygriddata(grid);
    if (!g || !g->hEditor || !valid_cell(*g, g->iCurrentColumn, g->iCurrentRow)) return;
    GridColumn& c = g->column(g->iCurrentColumn);
    const auto row = static_cast<std::size_t>(g->iCurrentRow);
    // A reference, so the state changes below write straight into the column.
    std::uint8_t& st = c.pStates[row];
    switch (c.iType) {
    case GridText: {
        // The text only: a text cell's state is the program's.
        std::string t = yyGridGetString(g->hEditor);
        // Text longer than the column's limit is cut to nMaxLength.
        if (t.size() > static_cast<std::size_t>(c.nMaxLength)) t.resize(static_cast<std::size_t>(c.nMaxLength));
        c.texts[row] = std::move(t);
        break;
    }
    case GridInteger:
    case GridReal:
    case GridDouble: {
        // The whole text: a number typed longer than the cell shows keeps
        // its value.
        const std::string t = yyGridGetString(g->hEditor);
        const FieldRecord* f = yyfieldrecord(g->hEditor);
        // Only typed text is parsed. An unmodified editor gives back its record value, so the
        // text's rounding is never read in.
        const bool typed = os_send_message(g->hEditor, EM_GETMODIFY, 0, 0) != 0 || !f;
        double v = typed ? 0.0 : f->value;
        // An integer is read in double precision: every integer the
        // column's eleven characters hold stays exact.
        if (typed && c.iType != GridReal) yyst2dbl(v, t);
        if (c.iType == GridInteger) {
            c.ints[row] = yytruncint(v);
        } else if (c.iType == GridReal) {
            float r = static_cast<float>(v);
            // A real is parsed from the text in single precision rather than narrowed from the
            // double.
            if (typed) yyst2rea(r, t);
            c.reals[row] = r;
        } else {
            c.doubles[row] = v;
        }
        // A blank entry clears only CellDefined and leaves CellNonBlank as it was.
        if (t.find_first_not_of(' ') == std::string::npos) st &= static_cast<std::uint8_t>(~CellDefined);
        else st |= CellDefined | CellNonBlank;
        break;
    }
    case GridCheckBox:
        // The check state is mapped through grid_check_state before being stored.
        c.ints[row] = grid_check_state(static_cast<std::int32_t>(os_send_message(g->hEditor, BM_GETCHECK, 0, 0)));
        break;
    case GridMenu: {
        // -1 when no option is selected.
        c.ints[row] = static_cast<std::int32_t>(os_send_message(g->hEditor, CB_GETCURSEL, 0, 0));
        break;
    }
    default:
        break;
    }
}

void yyGridDestroyCurrent(OsHandle grid) {
    GridData* g = yygriddata(grid);
    if (!g || !g->hEditor) return;
    // Stores the editor's value before it goes, so closing an editor never loses an edit.
    yyGridStoreCurrent(grid);
    const OsHandle e = g->hEditor;
    // Cleared before destruction, so nothing reached from here still treats e as the current
    // editor.
    g->hEditor = 0;
    if (FieldRecord* f = yyfieldrecord(e)) {
        if (f->previous_proc) {
            os_set_window_proc(e, f->previous_proc);
            f->previous_proc = nullptr;
        }
        // A spin editor's up-down lives beside it in the cell area, which stays.
        if (f->buddy) {
            os_destroy_window(f->buddy);
            f->buddy = 0;
        }
    }
    // The record is released while the window still exists, and only then is the window destroyed.
    grid_release_record(e);
    os_destroy_window(e);
}

void yyGridUpdateCurrent(OsHandle grid) {
    GridData* g = yygriddata(grid);
    if (!g || !g->hEditor || !valid_cell(*g, g->iCurrentColumn, g->iCurrentRow)) return;
    GridColumn& c = g->column(g->iCurrentColumn);
    const auto row = static_cast<std::size_t>(g->iCurrentRow);
    if (FieldRecord* f = yyfieldrecord(g->hEditor); f && !c.pColours.empty()) {
        const CellColour& k = c.pColours[row];
        // Bytes pack as red + 256·green + 65536·blue, so (0,0,255) gives 16711680. A clear flag
        // bit gives -1. Flag bit 1 covers the text colour and bit 2 the background.
        f->text_colour = (k.flags & 1) ? k.text[0] + 256 * k.text[1] + 65536 * k.text[2] : -1;
        f->background_colour = (k.flags & 2) ? k.back[0] + 256 * k.back[1] + 65536 * k.back[2] : -1;
    }
    grid_load_editor(*g);
    // The editor is disabled while its cell carries CellDisabled.
    yygridwindowstate(g->hEditor, c.iType, (c.pStates[row] & CellDisabled) ? 1 : 0, 0);
    // Repaints the whole editor with erase, so new colours replace the old ones.
    os_invalidate_rect(g->hEditor, nullptr, true);
}
