// Painting of the grid's cell area (grid lines, cells in their colours, the
// selection, check boxes from their bitmaps), the colours of the in-place
// editor and the highlighted copy of a bitmap.
#include <algorithm>
#include <array>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_p.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_gridpaint.h"

namespace {

// A COLORREF from a field record's colour, or `fallback` for the default (-1).
std::int64_t record_colour(std::int32_t c) { return c < 0 ? -1 : static_cast<std::int64_t>(c & 0xFFFFFF); }

// Fills r with its right and bottom edges included.
void fill(OsDC dc, const OsRect& r, std::uint32_t colour) {
    // An inverted rectangle draws nothing, but one whose right equals its left still fills a
    // one-pixel column.
    if (r.right < r.left || r.bottom < r.top) return;
    const OsObject brush = os_create_solid_brush(colour);
    const OsObject old_brush = os_select_object(dc, brush);
    const OsObject old_pen = os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    // Without a pen a rectangle leaves out its last column and row and one more.
    os_rectangle(dc, r.left, r.top, r.right + 2, r.bottom + 2);
    // The old pen and brush go back into the context before the brush is deleted, so the caller's
    // context never holds a deleted object.
    os_select_object(dc, old_pen);
    os_select_object(dc, old_brush);
    os_delete_object(brush);
}

// A brush of a system colour, kept in the dialogs' brush slot until the next request.
OsObject sys_brush(std::int32_t index) {
    // The previous brush in the slot is not deleted here; grid_editor_colours deletes whatever the
    // slot holds at the start of its next call.
    dlgtab.hBrushDlg = os_create_solid_brush(os_sys_colour(index));
    return dlgtab.hBrushDlg;
}

// Edges are half-open, so rectangles that only touch do not intersect: {0,0,10,10} and
// {10,0,20,10} fail at 10 < 10.
bool intersects(const OsRect& a, const OsRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The two check-box pictures of a column and their highlighted versions.
struct CheckBitmaps {
    // A picture's index is its checked state plus 2 when highlighted, as the cell loop computes
    // it; slot 4 is only yyHighlightBitmap's working copy.
    std::array<OsObject, 5> bm{};   // off, on, off highlighted, on highlighted, scratch
    bool made = false;
    // Each released slot is zeroed, so a column without check-box cells, whose slots are all zero,
    // deletes nothing.
    void release() {
        for (OsObject& b : bm)
            if (b) os_delete_object(b), b = 0;
    }
};

void make_check_bitmaps(GridData& g, GridColumn& c, OsDC screen, CheckBitmaps& out) {
    // made is set before anything can fail, so a column whose button cannot be created does not
    // retry on every row; its bitmaps stay unpainted.
    out.made = true;
    const std::int32_t w = c.nWidth, h = g.nRowHeight;
    // All five bitmaps are one cell with its lines in size: column width by row height.
    for (OsObject& b : out.bm) b = os_create_compatible_bitmap(screen, w, h);
    // A hidden button with the column control's styles stands in for the check box, placed at
    // negative coordinates; its text is spaces only.
    const OsHandle button = os_create_window(os_get_ex_style(c.hControl), "BUTTON", std::string(29, ' '),
                                             (os_get_style(c.hControl) & ~OS_WS_VISIBLE) | OS_WS_CHILD, -w - 100,
                                             -h - 100, w, h, g.hCellArea, 0, -2);
    if (!button) return;
    if (g.hFont) os_send_message(button, OSM_SETFONT, static_cast<std::uintptr_t>(g.hFont), 0);
    const OsDC mem = os_create_compatible_dc(screen);
    // on = 0 paints the unchecked picture into bm[0], on = 1 the checked one into bm[1].
    for (int on = 0; on < 2; ++on) {
        os_send_message(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        const OsObject old = os_select_object(mem, out.bm[static_cast<std::size_t>(on)]);
        os_paint_window_into(button, mem);
        os_select_object(mem, old);
    }
    os_delete_dc(mem);
    os_destroy_window(button);
    // The highlighted versions are derived from the plain ones, so this must follow the painting
    // of both.
    yyHighlightBitmap(out.bm[0], out.bm[2], out.bm[4]);
    yyHighlightBitmap(out.bm[1], out.bm[3], out.bm[4]);
}

}  // namespace

// Only the source's size is read, so dest and scratch must be at least that large; nothing is
// drawn when the source cannot be described.
void yyHighlightBitmap(OsObject source, OsObject dest, OsObject scratch) {
    OsBitmapDesc d;
    if (!os_get_bitmap_desc(source, d)) return;
    const OsDC screen = os_get_dc(0);
    const OsDC src = os_create_compatible_dc(screen);
    const OsDC dst = os_create_compatible_dc(screen);
    const OsObject old_src = os_select_object(src, source);
    const OsObject old_dst = os_select_object(dst, scratch);
    // The scratch bitmap takes the picture first, then the destination
    // takes it pixel by pixel with the button face turned highlight.
    os_bit_blt(dst, 0, 0, d.width, d.height, src, 0, 0, OS_SRCCOPY);
    os_select_object(src, old_src);
    os_select_object(dst, old_dst);
    // The scratch copy becomes the pixel source and dest the target; old_src and old_dst still
    // hold the contexts' original bitmaps for restoring below.
    os_select_object(src, scratch);
    os_select_object(dst, dest);
    const std::uint32_t face = os_sys_colour(OS_COLOR_BTNFACE) & 0xFFFFFF;
    const std::uint32_t high = os_sys_colour(OS_COLOR_HIGHLIGHT) & 0xFFFFFF;
    for (std::int32_t y = 0; y < d.height; ++y)
        for (std::int32_t x = 0; x < d.width; ++x) {
            const std::uint32_t p = os_get_pixel(src, x, y);
            // Only pixels exactly equal to the button face change; shades close to it keep their
            // colour.
            os_set_pixel(dst, x, y, (p & 0xFFFFFF) == face ? high : p);
        }
    os_select_object(src, old_src);
    os_select_object(dst, old_dst);
    os_delete_dc(src);
    os_delete_dc(dst);
    os_release_dc(0, screen);
}

// With rows below the visible ones, every row header slot is drawn; otherwise only the rows left
// from iTopRow, never below zero: 10 rows, top 8, 5 visible gives min(5, 2) = 2.
std::int32_t grid_rows_drawn(const GridData& g) {
    if (g.iTopRow + g.nVisibleRows < g.nRows) return g.nRowHeaders;
    return std::max(0, std::min(g.nVisibleRows, g.nRows - g.iTopRow));
}

// One column past iLastColumn is included, clamped to the last column.
std::int32_t grid_last_drawn_column(const GridData& g) { return std::min(g.iLastColumn + 1, g.nColumns - 1); }

bool grid_focus_inside(OsHandle grid) {
    const OsHandle f = os_get_focus();
    return f && (f == grid || os_is_child(grid, f));
}

// A negative iSelFirstRow means no selection; both bounds are inclusive.
bool grid_cell_selected(const GridData& g, std::int32_t column, std::int32_t row) {
    return g.iSelFirstRow >= 0 && row >= g.iSelFirstRow && row <= g.iSelLastRow && column >= g.iSelFirstColumn &&
           column <= g.iSelLastColumn;
}

void grid_paint_area(OsHandle grid, GridData& g) {
    const OsHandle area = g.hCellArea;
    OsRect paint;
    // Without a pending update region the whole client is repainted.
    if (!os_get_update_rect(area, paint, false)) os_get_client_rect(area, paint);
    OsRect client;
    os_get_client_rect(area, client);
    const OsDC dc = os_get_dc(area);
    // The area is validated even when nothing is drawn, so the paint request ends.
    if (!dc || !g.pColumns || g.nColumns <= 0) {
        if (dc) os_release_dc(area, dc);
        os_validate_rect(area, nullptr);
        return;
    }
    // Neighbouring cells share a line, so rows are nRowHeight - 1 apart: with height 20, lines lie
    // at 0, 19, 38.
    const std::int32_t pitch = g.nRowHeight - 1;
    const std::int32_t rows = grid_rows_drawn(g);
    const std::int32_t last = grid_last_drawn_column(g);
    // Grid lines with the device context's own pen.
    std::int32_t x = 0;
    const std::int32_t bottom = std::min(rows * pitch, client.height());
    os_move_to(dc, 0, 0);
    os_line_to(dc, 0, bottom);
    for (std::int32_t c = g.iFirstColumn; c <= last; ++c) {
        // Columns share lines the same way: width 50 from 0 puts its right line at 49.
        x += g.column(c).nWidth - 1;
        os_move_to(dc, x, 0);
        os_line_to(dc, x, bottom);
    }
    const std::int32_t right = std::min(x, client.width());
    for (std::int32_t i = 0; i <= rows; ++i) {
        os_move_to(dc, 0, i * pitch);
        os_line_to(dc, right, i * pitch);
    }
    // Text set-up.
    const OsObject old_font = g.hFont ? os_select_object(dc, g.hFont) : 0;
    os_set_bk_mode(dc, OS_TRANSPARENT);
    os_set_text_align(dc, OS_TA_LEFT | OS_TA_TOP);
    const FieldRecord* own = yyfieldrecord(grid);
    const std::int64_t own_text = own ? record_colour(own->text_colour) : -1;
    const std::int64_t own_back = own ? record_colour(own->background_colour) : -1;
    const bool disabled = (os_get_style(grid) & OS_WS_DISABLED) != 0;
    const bool readonly = (os_get_style(grid) & GS_READONLY) != 0;
    // Selection colours show only while focus is inside the grid; otherwise selected cells keep
    // their usual colours.
    const bool focus = grid_focus_inside(grid);
    // Cells.
    x = 0;
    for (std::int32_t c = g.iFirstColumn; c <= last; ++c) {
        GridColumn& col = g.column(c);
        const std::int32_t left = x;
        x += col.nWidth - 1;
        // Columns outside the update rectangle are skipped whole, bitmaps included.
        if (!intersects({left, 0, x + 1, client.height()}, paint)) continue;
        CheckBitmaps checks;
        const FieldRecord* cf = yyfieldrecord(col.hControl);
        for (std::int32_t i = 0; i < rows; ++i) {
            const std::int32_t row = g.iTopRow + i;
            // Rows past the allocated storage have no state, colour or value entries, so drawing
            // stops there.
            if (row >= g.nRowsAllocated) break;
            // The cell is inset one pixel from each grid line, with right and bottom inclusive as
            // fill and the blit treat them.
            const OsRect cell{left + 1, i * pitch + 1, left + col.nWidth - 2, i * pitch + g.nRowHeight - 2};
            if (!intersects(cell, paint)) continue;
            const auto r = static_cast<std::size_t>(row);
            // Colours, the first rule that matches.
            std::uint32_t text = 0, back = 0;
            const bool selected = focus && grid_cell_selected(g, c, row);
            // A disabled grid wins over selection, selection over read-only grids or disabled
            // cells, these over stored colours.
            if (disabled) {
                text = os_sys_colour(OS_COLOR_GRAYTEXT);
                back = os_sys_colour(OS_COLOR_BTNFACE);
            } else if (selected) {
                text = os_sys_colour(OS_COLOR_HIGHLIGHTTEXT);
                back = os_sys_colour(OS_COLOR_HIGHLIGHT);
            } else if (readonly || (col.pStates[r] & CellDisabled)) {
                text = os_sys_colour(OS_COLOR_WINDOWTEXT);
                back = os_sys_colour(OS_COLOR_BTNFACE);
            } else {
                std::int64_t t = -1, b = -1;
                if (!col.pColours.empty()) {
                    const CellColour& k = col.pColours[r];
                    // A cleared flag bit leaves that colour to the fallbacks below.
                    if (k.flags & 1) t = k.text[0] | (k.text[1] << 8) | (k.text[2] << 16);
                    if (k.flags & 2) b = k.back[0] | (k.back[1] << 8) | (k.back[2] << 16);
                } else if (cf) {
                    t = record_colour(cf->text_colour);
                    b = record_colour(cf->background_colour);
                }
                // Each -1 falls through: cell or column record, then the grid's record, then
                // system window colours.
                if (t < 0) t = own_text;
                if (b < 0) b = own_back;
                text = t < 0 ? os_sys_colour(OS_COLOR_WINDOWTEXT) : static_cast<std::uint32_t>(t);
                back = b < 0 ? os_sys_colour(OS_COLOR_WINDOW) : static_cast<std::uint32_t>(b);
            }
            if (col.iType == GridCheckBox) {
                if (!checks.made) make_check_bitmaps(g, col, dc, checks);
                // Value 1 shows checked and any other unchecked; selected cells take the
                // highlighted pictures, and the colours chosen above are not used.
                const std::size_t k = (col.ints[r] == 1 ? 1u : 0u) + (selected ? 2u : 0u);
                const OsDC mem = os_create_compatible_dc(dc);
                const OsObject old = os_select_object(mem, checks.bm[k]);
                // Reading from (1,1) matches the cell's one-pixel inset, so the picture lines up
                // with the column's edge.
                os_bit_blt(dc, cell.left, cell.top, cell.right - cell.left + 1, cell.bottom - cell.top + 1, mem, 1, 1,
                           OS_SRCCOPY);
                os_select_object(mem, old);
                os_delete_dc(mem);
                continue;
            }
            const std::string shown = yyGridGetString(grid, c, row, 1);
            const OsRect box{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
            fill(dc, cell, back);
            os_set_text_color(dc, text);
            // Menu cells draw at a fixed offset of 3 across and 2 down, clipped to the cell.
            if (col.iType == GridMenu) {
                os_ext_text_out(dc, left + 3, cell.top + 2, OS_ETO_CLIPPED, &box, shown);
                continue;
            }
            // The hidden column control lays the text out as an editor would.
            os_set_window_text(col.hControl, shown);
            // The control's position of character 0 and its formatting rectangle give where an
            // editor would place the text, alignment included.
            const auto pos = os_send_message(col.hControl, EM_POSFROMCHAR, 0, 0);
            OsRect fmt{0, 0, col.nWidth, g.nRowHeight};
            os_send_message(col.hControl, EM_GETRECT, 0, reinterpret_cast<std::intptr_t>(&fmt));
            // -1 means no position; the words are cast through int16 to keep negative coordinates.
            const std::int32_t ox = pos == -1 ? 0 : static_cast<std::int16_t>(os_loword(static_cast<std::uintptr_t>(pos)));
            const std::int32_t oy = pos == -1 ? 0 : static_cast<std::int16_t>(os_hiword(static_cast<std::uintptr_t>(pos)));
            // The formatting rectangle, moved into the cell, is clipped to the cell box so text
            // stays inside the grid lines.
            OsRect clip{fmt.left + cell.left - 2, fmt.top + cell.top - 1, fmt.right + cell.left - 1,
                        fmt.bottom + cell.top - 1};
            clip.left = std::max(clip.left, box.left);
            clip.top = std::max(clip.top, box.top);
            clip.right = std::min(clip.right, box.right);
            clip.bottom = std::min(clip.bottom, box.bottom);
            os_ext_text_out(dc, ox + cell.left - 1, oy + cell.top - 1, OS_ETO_CLIPPED, &clip, shown);
        }
        checks.release();
    }
    if (old_font) os_select_object(dc, old_font);
    os_release_dc(area, dc);
    os_validate_rect(area, nullptr);
}

std::intptr_t grid_editor_colours(OsHandle grid, GridData& g, std::uint32_t msg, OsDC dc, OsHandle control) {
    // The brush of the last call goes.
    if (dlgtab.hBrushDlg) {
        os_delete_object(dlgtab.hBrushDlg);
        dlgtab.hBrushDlg = 0;
    }
    // Only direct children of the cell area, the in-place editors, get grid colours; 0 leaves the
    // default colours.
    if (!control || os_get_parent(control) != g.hCellArea) return 0;
    // The current cell inside the selection shows highlighted.
    if (grid_focus_inside(grid) && grid_cell_selected(g, g.iCurrentColumn, g.iCurrentRow)) {
        // A check box keeps its mark in the button text colour on the
        // highlight, as its highlighted picture in the other cells shows it.
        const bool check = msg == OSM_CTLCOLORBTN;
        os_set_text_color(dc, os_sys_colour(check ? OS_COLOR_BTNTEXT : OS_COLOR_HIGHLIGHTTEXT));
        os_set_bk_color(dc, os_sys_colour(OS_COLOR_HIGHLIGHT));
        return sys_brush(OS_COLOR_HIGHLIGHT);
    }
    // Else the colours of the control's record, then the grid's own.
    const FieldRecord* f = yyfieldrecord(control);
    if (!f) return 0;
    const FieldRecord* own = yyfieldrecord(grid);
    // Negative colours in the control's record fall back to the grid's record.
    std::int32_t text = f->text_colour, back = f->background_colour;
    if (text < 0 && own) text = own->text_colour;
    if (back < 0 && own) back = own->background_colour;
    const bool button = msg == OSM_CTLCOLORBTN;
    // With only a background set, the text still gets an explicit system colour, button or window
    // text by message.
    if (text >= 0) os_set_text_color(dc, static_cast<std::uint32_t>(text) & 0xFFFFFF);
    else if (back >= 0) os_set_text_color(dc, os_sys_colour(button ? OS_COLOR_BTNTEXT : OS_COLOR_WINDOWTEXT));
    if (back >= 0) {
        // The device's nearest colour serves both text background and brush, so they match.
        const std::uint32_t near = os_get_nearest_color(dc, static_cast<std::uint32_t>(back) & 0xFFFFFF);
        os_set_bk_color(dc, near);
        dlgtab.hBrushDlg = os_create_solid_brush(near);
        return dlgtab.hBrushDlg;
    }
    // With only a text colour, background and brush take the system face or window colour for the
    // control kind.
    if (text >= 0) {
        const std::int32_t sys = button ? OS_COLOR_BTNFACE : OS_COLOR_WINDOW;
        os_set_bk_color(dc, os_sys_colour(sys));
        return sys_brush(sys);
    }
    return 0;
}
