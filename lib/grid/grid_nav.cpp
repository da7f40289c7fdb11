// The grid at work: layout on resize, scrolling by bar, keys and wheel,
// moving the current cell, clicks on cells and headers, the context menu
// and its commands, notifications from the in-place editor and the small
// window procedures of the headers and spin cells.
#include <algorithm>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_p.h"
#include "lib/window/messages.h"
#include "lib/window/quinda_state.h"
#include "platform/system/os_cliptext.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gridpaint.h"
#include "platform/application/os_menu.h"

namespace {

// Tests the top bit of the 16-bit key state, which this code reads as the Shift key being held at
// the moment of the call.
bool shift_down() { return (os_get_key_state(OS_VK_SHIFT) & 0x8000) != 0; }

// Client width of the cell area, or 0 when the grid has no cell area, since the rectangle starts
// zeroed.
std::int32_t area_width(const GridData& g) {
    OsRect r{};
    if (g.hCellArea) os_get_client_rect(g.hCellArea, r);
    return r.width();
}

std::int32_t area_height(const GridData& g) {
    OsRect r{};
    if (g.hCellArea) os_get_client_rect(g.hCellArea, r);
    return r.height();
}

// Tells the dialog around the grid which cell is current: the grid's control id goes in the first
// parameter and the current column and row, packed by pack_cell, go in the second.
void send_cell_change(OsHandle grid, const GridData& g) {
    os_send_message(os_get_parent(grid), grid_state.GM_CELLCHANGE, static_cast<std::uintptr_t>(os_get_control_id(grid)),
                    pack_cell(g.iCurrentColumn, g.iCurrentRow));
}

// The editor holds a numeric value the user must correct first (beeps and
// keeps the focus there when so).
bool editor_invalid(OsHandle grid, const GridData& g) { return g.hEditor && yyoutofrange(g.hEditor, grid, 0) != 0; }

// The first column at which `column` is the rightmost fully visible one.
std::int32_t first_for_rightmost(const GridData& g, std::int32_t column, std::int32_t width) {
    // A grid of no columns (its set-up or rebuild gave it none) has no
    // column 0 to measure: the first column stays 0.
    std::int32_t w = 1, i = std::min(column, static_cast<std::int32_t>(g.pColumns->size()) - 1);
    // Walks left from `column` and adds each width minus one, because neighbouring columns share a
    // border pixel. It stops once the sum reaches the area width. Example: width 100, column 5,
    // each column 41 wide. The sum runs 1, 41, 81, 121 and stops at i = 2, so first is 3.
    while (w < width && i >= 0) {
        w += (*g.pColumns)[static_cast<std::size_t>(i)].nWidth - 1;
        --i;
    }
    std::int32_t first = i + 1;
    // The last column added overflowed, so it is dropped. In the example 121 > 100 gives first 4,
    // and columns 4 and 5 fill 81 pixels. When the sum equals the width exactly, every column
    // added fits and is kept.
    if (w > width) ++first;
    return std::clamp(first, 0, std::max(0, column));
}

// Puts SB_THUMBPOSITION in the low word and the column in the high word, so hscroll takes it as an
// absolute thumb move. Only the low 16 bits of the column are carried.
void hscroll_to(OsHandle grid, std::int32_t column) {
    os_send_message(grid, OSM_HSCROLL,
                    static_cast<std::uintptr_t>(SB_THUMBPOSITION) | (static_cast<std::uintptr_t>(column & 0xFFFF) << 16), 0);
}

// The high word can hold only a scroll position in units of nScrollFactor rows, so the exact row
// is parked in iPendingTopRow and vscroll reads that first. Example: top 1005 with factor 10 sends
// position 100; without the parked value vscroll would land on row 1000.
void vscroll_to(OsHandle grid, GridData& g, std::int32_t top) {
    g.iPendingTopRow = top;
    const std::int32_t pos = top / std::max(1, g.nScrollFactor);
    os_send_message(grid, OSM_VSCROLL,
                    static_cast<std::uintptr_t>(SB_THUMBPOSITION) | (static_cast<std::uintptr_t>(pos & 0xFFFF) << 16), 0);
}

}  // namespace

// The drawn cell under a point of the cell area; false when none.
bool grid_hit_cell(const GridData& g, std::int32_t x, std::int32_t y, std::int32_t& column, std::int32_t& row) {
    // Negative coordinates and a grid with no column list hit nothing.
    if (!g.pColumns || x < 0 || y < 0) return false;
    std::int32_t right = 0;
    column = -1;
    // Right edges add up from the first drawn column. The first column whose inclusive right edge
    // reaches x is the one hit, so a point on a shared border belongs to the left column.
    for (std::int32_t c = g.iFirstColumn; c <= grid_last_drawn_column(g); ++c) {
        right += (*g.pColumns)[static_cast<std::size_t>(c)].nWidth - 1;
        if (right >= x) {
            column = c;
            break;
        }
    }
    if (column < 0) return false;
    const std::int32_t rows = grid_rows_drawn(g);
    for (std::int32_t i = 0; i < rows; ++i) {
        // Row i covers pixels up to (i + 1) × (nRowHeight − 1). With rows 21 high, y 0–20 is row 0
        // and y 21–40 is row 1.
        if ((i + 1) * (g.nRowHeight - 1) >= y) {
            row = g.iTopRow + i;
            // A point in a drawn slot below the last real row gives false, although `row` has
            // already been written.
            return row < g.nRows;
        }
    }
    return false;
}

namespace {

// yygridselectrange takes the row range before the column range, and each range is put in order,
// so any two opposite corners may be passed.
void select_between(OsHandle grid, std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
    yygridselectrange(grid, std::min(r1, r2), std::max(r1, r2), std::min(c1, c2), std::max(c1, c2));
}

// Selection after a move from `prev` with Shift: from the anchor, or from
// the previous cell which becomes the anchor.
void extend_selection(OsHandle grid, GridData& g, std::int32_t prev_c, std::int32_t prev_r, std::int32_t anchor_c,
                      std::int32_t anchor_r) {
    // A negative anchor column means no anchor yet, so the previous cell becomes the anchor of the
    // new range.
    if (anchor_c < 0) {
        select_between(grid, prev_c, prev_r, g.iCurrentColumn, g.iCurrentRow);
        g.iAnchorColumn = prev_c;
        g.iAnchorRow = prev_r;
    } else if (anchor_c == g.iCurrentColumn && anchor_r == g.iCurrentRow) {
        yygridselectnone(grid);
    } else {
        select_between(grid, anchor_c, anchor_r, g.iCurrentColumn, g.iCurrentRow);
        g.iAnchorColumn = anchor_c;
        g.iAnchorRow = anchor_r;
    }
}

// Header item k belongs to column k − 1; item 0 is left untouched. Columns scrolled off to the
// left get width 0, so the remaining items line up with the first drawn column. Items past
// iLastColumn keep their widths.
void set_header_widths(GridData& g) {
    if (!g.hColumnHeader) return;
    const std::int32_t n = std::min(g.nColumns, g.iLastColumn + 1);
    for (std::int32_t k = 1; k <= n; ++k) {
        OsHeaderItem it;
        it.mask = HDI_WIDTH;
        it.cxy = k - 1 < g.iFirstColumn ? 0 : g.column(k - 1).nWidth - 1;
        os_send_message(g.hColumnHeader, HDM_SETITEM, static_cast<std::uintptr_t>(k), reinterpret_cast<std::intptr_t>(&it));
    }
}

// Stretches the column header to the client width and keeps its height. The cell area is made at
// least as wide as the widest column and at least one row high. Its own size handler, area_resize,
// then recounts the rows.
void grid_resize(OsHandle grid, GridData& g) {
    OsRect client;
    os_get_client_rect(grid, client);
    if (g.hColumnHeader) {
        OsRect hr;
        os_get_window_rect(g.hColumnHeader, hr);
        os_set_window_pos(g.hColumnHeader, 0, 0, 0, client.width(), hr.height(),
                          OS_SWP_NOZORDER | OS_SWP_NOACTIVATE | OS_SWP_NOREDRAW);
    }
    std::int32_t widest = 0;
    for (const GridColumn& c : *g.pColumns) widest = std::max(widest, c.nWidth);
    if (g.hCellArea) {
        os_set_window_pos(g.hCellArea, 0, g.nRowLabelWidth, g.nHeaderHeight,
                          std::max(widest, client.width() - g.nRowLabelWidth),
                          std::max(g.nRowHeight, client.height() - g.nHeaderHeight), OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        os_invalidate_rect(g.hCellArea, nullptr, true);
    }
    // GM_SCROLLRANGES may move iLastColumn. The old value is kept so the cells can be repainted
    // when it does.
    const std::int32_t old_last = g.iLastColumn;
    os_send_message(grid, GM_SCROLLRANGES, 0, 0);
    if (g.iLastColumn != old_last && g.hCellArea) os_invalidate_rect(g.hCellArea, nullptr, true);
    const std::int32_t W = area_width(g);
    // A current column pushed out on the right is scrolled in as the rightmost column. Otherwise,
    // if widening leaves room after the last column, the view moves left, but only when that
    // lowers iFirstColumn.
    if (g.iCurrentColumn > g.iLastColumn) {
        hscroll_to(grid, first_for_rightmost(g, g.iCurrentColumn, W));
    } else if (g.nColumns > 0) {
        const std::int32_t first = first_for_rightmost(g, g.nColumns - 1, W);
        if (first < g.iFirstColumn) hscroll_to(grid, first);
    }
    dlgtab.bOverride = 0;
}

OsHandle make_row_header(OsHandle grid, GridData& g, std::int32_t i) {
    // Slot i sits i pitches down. It is offset below the column header (nRowHeight + 2) when one
    // exists, or by 1 pixel otherwise.
    const std::int32_t y = i * (g.nRowHeight - 1) + (g.hColumnHeader ? g.nRowHeight + 2 : 1);
    // The child id is the slot index. Slots past the last real row are created hidden.
    const OsHandle h = os_create_window(OS_WS_EX_NOPARENTNOTIFY, "SysHeader32", "",
                                        OS_WS_CHILD | (i < g.nRows ? static_cast<std::uint32_t>(OS_WS_VISIBLE) : 0u) | OS_HDS_BUTTONS, 0, y,
                                        g.nRowLabelWidth, g.nRowHeight - 1, grid, 0, i);
    if (!h) return 0;
    OsHeaderItem it;
    it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    it.cxy = g.nRowLabelWidth + 1;
    it.fmt = HDF_STRING;
    if (g.pRowLabels && static_cast<std::size_t>(i) < g.pRowLabels->size()) it.text = (*g.pRowLabels)[static_cast<std::size_t>(i)];
    os_send_message(h, HDM_INSERTITEM, 0, reinterpret_cast<std::intptr_t>(&it));
    if (g.hFont) os_send_message(h, OSM_SETFONT, static_cast<std::uintptr_t>(g.hFont), 0);
    // Subclasses the header and keeps the old procedure in the window's user data, which
    // yygridsubheader calls through for every message it does not take.
    os_set_window_user(h, reinterpret_cast<std::intptr_t>(os_set_window_proc(h, yygridsubheader)));
    return h;
}

void area_resize(OsHandle grid, GridData& g) {
    // A row height under 2 would make the pitch 0 and the division below fail, so such grids are
    // left alone.
    if (!g.pColumns || g.nRowHeight < 2) return;
    dlgtab.bOverride = 1;
    const std::int32_t pitch = g.nRowHeight - 1;
    // Counts the rows that fit whole. Example: area 205 high with rows 21 high gives pitch 20 and
    // (205 − 21) / 20 + 1 = 10 rows, and 10 × 20 + 1 = 201 ≤ 205. At least 1 is kept.
    const std::int32_t gv = std::max(1, (area_height(g) - g.nRowHeight) / pitch + 1);
    // One extra slot holds the partly visible row below, capped at the rows allocated.
    const std::int32_t m = std::min(gv + 1, g.nRowsAllocated);
    if (m == g.nRowHeaderSlots) {
        g.nVisibleRows = gv;
    } else if (m < g.nRowHeaderSlots) {
        // When shrinking would leave the current row in the partial slot or below it, the view
        // scrolls so that row becomes the last whole one.
        if (g.iCurrentRow - g.iTopRow >= m - 1) {
            g.nVisibleRows = gv;
            vscroll_to(grid, g, std::max(0, g.iCurrentRow - gv + 1));
        }
        // Headers from slot m on are destroyed and their handles cleared before the vector is cut
        // down to m.
        for (std::int32_t i = m; i < g.nRowHeaders && static_cast<std::size_t>(i) < g.phRowHeaders.size(); ++i) {
            if (g.phRowHeaders[static_cast<std::size_t>(i)]) os_destroy_window(g.phRowHeaders[static_cast<std::size_t>(i)]);
            g.phRowHeaders[static_cast<std::size_t>(i)] = 0;
        }
        if (g.phRowHeaders.size() > static_cast<std::size_t>(m)) g.phRowHeaders.resize(static_cast<std::size_t>(m));
        g.nVisibleRows = gv;
        g.nRowHeaderSlots = m;
        g.nRowHeaders = std::min(m, g.nRowHeaders);
        if (!g.bNoMouse) os_set_focus(grid);
    } else if (g.nRowHeaderSlots == g.nRowHeaders) {
        // When growing would show space past the last row, the view scrolls up so the last rows
        // fill the area. The current row index scrolling changed is written back afterwards.
        if (g.iTopRow + m > g.nRows) {
            g.nVisibleRows = gv + 1;
            const std::int32_t keep = g.iCurrentRow;
            vscroll_to(grid, g, std::max(0, g.nRows - m));
            g.iCurrentRow = keep;
        }
        std::int32_t made = m;
        // Row headers exist only with GS_ROWHEADERS. If creating slot i fails, only i headers
        // count as made, and the visible rows are limited to them.
        if (os_get_style(grid) & GS_ROWHEADERS) {
            g.phRowHeaders.resize(static_cast<std::size_t>(m), 0);
            for (std::int32_t i = g.nRowHeaderSlots; i < m; ++i) {
                const OsHandle h = make_row_header(grid, g, i);
                if (!h) {
                    made = i;
                    break;
                }
                g.phRowHeaders[static_cast<std::size_t>(i)] = h;
            }
        }
        g.nRowHeaderSlots = m;
        g.nRowHeaders = made;
        g.nVisibleRows = made < m ? made : gv;
        yyGridUpdateRowLabels(grid);
        if (!g.bNoMouse) os_set_focus(grid);
    } else {
        g.nVisibleRows = gv;
    }
    os_send_message(grid, GM_SCROLLRANGES, 0, 0);
    dlgtab.bOverride = 0;
}

void hscroll(OsHandle grid, GridData& g, std::uintptr_t wp) {
    if (!g.pColumns) return;
    std::int32_t step = 0;
    const bool editor_focus = g.hEditor && os_get_focus() == g.hEditor;
    // While the focused editor holds a value that must be corrected first, step stays 0. The
    // scroll request is refused but still clamped below.
    if (!(editor_focus && editor_invalid(grid, g))) {
        const std::int32_t W = area_width(g);
        switch (static_cast<std::int32_t>(os_loword(wp))) {
        case SB_LINEUP: step = -1; break;
        case SB_LINEDOWN: step = 1; break;
        case SB_PAGEUP: {
            // Page left counts the columns to the left that fit in the area width, using the same
            // border-sharing measure as first_for_rightmost. A column that would overflow is left
            // out.
            std::int32_t w = 1, i = g.iFirstColumn - 1;
            while (w < W && i >= 0) {
                w += g.column(i).nWidth - 1;
                --i;
            }
            std::int32_t n = g.iFirstColumn - 1 - i;
            if (w > W) --n;
            step = -std::max(0, n);
            break;
        }
        // Page right moves by the number of drawn columns minus one, so the last drawn column
        // becomes the first.
        case SB_PAGEDOWN: step = g.iLastColumn - g.iFirstColumn; break;
        case SB_THUMBPOSITION: step = static_cast<std::int32_t>(os_hiword(wp)) - g.iFirstColumn; break;
        default: break;
        }
    }
    // The new first column is kept between 0 and nMaxFirstColumn. A request that changes nothing
    // returns before any selection or drawing changes.
    const std::int32_t target = std::clamp(g.iFirstColumn + step, 0, std::max(0, g.nMaxFirstColumn));
    step = target - g.iFirstColumn;
    if (step == 0) return;
    yygridselectnone(grid);
    const std::int32_t old = g.iFirstColumn;
    g.iFirstColumn = target;
    os_send_message(grid, GM_SCROLLRANGES, 0, 0);
    std::int32_t shift = 0;
    // Sums the pitches of the columns passed to get the pixel distance. Content moves left
    // (negative) when scrolling right.
    for (std::int32_t c = std::min(old, target); c < std::max(old, target); ++c) shift += g.column(c).nWidth - 1;
    set_header_widths(g);
    os_scroll_window_ex(g.hCellArea, step > 0 ? -shift : shift, 0, OS_SW_SCROLLCHILDREN | OS_SW_INVALIDATE | OS_SW_ERASE);
    const bool had_focus = grid_focus_inside(grid);
    // The current cell is moved into the drawn columns if scrolling left it outside. This may
    // change the current column.
    yygridupdatecell(grid, std::clamp(g.iCurrentColumn, g.iFirstColumn, std::max(g.iFirstColumn, g.iLastColumn)),
                     g.iCurrentRow, false);
    // If the focus was inside the grid and did not end on the new editor, it is put there with the
    // refocus flag raised for that call only.
    if (had_focus && g.hEditor && os_get_focus() != g.hEditor) {
        grid_state.focus.refocus = true;
        os_set_focus(g.hEditor);
        grid_state.focus.refocus = false;
    }
    os_update_window(g.hCellArea);
    if (g.hColumnHeader) {
        os_invalidate_rect(g.hColumnHeader, nullptr, true);
        os_update_window(g.hColumnHeader);
    }
}

void vscroll(OsHandle grid, GridData& g, std::uintptr_t wp) {
    if (!g.pColumns) return;
    // Scrolling must not leave bUnsaved or bChanged different from before, whatever storing or
    // recreating the current cell does to them, so both are saved here and put back at the end.
    const std::int32_t unsaved = g.bUnsaved, changed = g.bChanged;
    std::int32_t step = 0;
    const bool editor_focus = g.hEditor && os_get_focus() == g.hEditor;
    const std::int32_t code = static_cast<std::int32_t>(os_loword(wp));
    if (!(editor_focus && editor_invalid(grid, g))) {
        switch (code) {
        case SB_LINEUP: step = -1; break;
        case SB_LINEDOWN: step = 1; break;
        case SB_PAGEUP: step = -g.nVisibleRows; break;
        case SB_PAGEDOWN: step = g.nVisibleRows; break;
        case SB_THUMBPOSITION: {
            std::int32_t target = 0;
            // A row parked by vscroll_to wins over the coarse thumb position, which is multiplied
            // back by nScrollFactor.
            if (g.iPendingTopRow != 0) {
                target = g.iPendingTopRow;
                g.iPendingTopRow = 0;
            } else {
                target = static_cast<std::int32_t>(os_hiword(wp)) * std::max(1, g.nScrollFactor);
            }
            step = target - g.iTopRow;
            break;
        }
        default: break;
        }
    }
    // The parked row is dropped even when an invalid editor value blocked the switch, so a later
    // thumb move cannot reuse it.
    if (code == SB_THUMBPOSITION) g.iPendingTopRow = 0;
    // Clamps the top to row 0 and to nRows − nVisibleRows. Example: 100 rows, 10 visible, top 85
    // allows at most 5 down, so a page of 10 becomes 5.
    if (g.iTopRow + step < 0) step = -g.iTopRow;
    std::int32_t down = g.nRows - g.nVisibleRows - g.iTopRow;
    if (down < 1) down = 0;
    if (step > down) step = down;
    if (step != 0) {
        yygridselectnone(grid);
        // The current cell's contents are stored before the top row moves.
        yyGridStoreCurrent(grid);
        g.iTopRow += step;
        if (os_get_style(grid) & OS_WS_VSCROLL) {
            OsScrollInfo si;
            si.mask = OS_SIF_POS;
            si.pos = g.iTopRow / std::max(1, g.nScrollFactor);
            os_set_scroll_info(grid, OS_SB_VERT, si);
        }
        // Each row moves one pitch. A positive step moves the content up.
        os_scroll_window_ex(g.hCellArea, 0, -step * (g.nRowHeight - 1),
                            OS_SW_SCROLLCHILDREN | OS_SW_INVALIDATE | OS_SW_ERASE);
        const bool had_focus = grid_focus_inside(grid);
        const std::int32_t last_row = std::max(g.iTopRow, g.iTopRow + g.nVisibleRows - 1);
        // The current row is pulled into the new visible range, which may make a different row
        // current.
        yygridupdatecell(grid, g.iCurrentColumn, std::clamp(g.iCurrentRow, g.iTopRow, last_row), false);
        if (had_focus && g.hEditor && os_get_focus() != g.hEditor) {
            grid_state.focus.refocus = true;
            os_set_focus(g.hEditor);
            grid_state.focus.refocus = false;
        }
        yyGridUpdateRowLabels(grid);
        os_update_window(g.hCellArea);
        // The header of the partial slot below the whole rows is shown only while a real row
        // exists under the visible ones.
        if (g.nVisibleRows < g.nRowHeaders && static_cast<std::size_t>(g.nRowHeaders) <= g.phRowHeaders.size()) {
            const OsHandle h = g.phRowHeaders[static_cast<std::size_t>(g.nRowHeaders - 1)];
            if (h) os_show_window(h, g.iTopRow + g.nVisibleRows < g.nRows ? OS_SW_SHOWNOACTIVATE : OS_SW_HIDE);
        }
    }
    g.bUnsaved = unsaved;
    g.bChanged = changed;
}

void focus_grid_from_header(OsHandle grid) {
    // header_click stops the focus handler from sending GM_CELLCHANGE. A grid that already has the
    // focus gets OSM_SETFOCUS again so its editor takes the focus.
    grid_state.focus.header_click = true;
    if (os_get_focus() == grid) os_send_message(grid, OSM_SETFOCUS, static_cast<std::uintptr_t>(grid), 0);
    else os_set_focus(grid);
    grid_state.focus.header_click = false;
}

std::intptr_t header_notify(OsHandle grid, GridData& g, std::intptr_t lp) {
    const auto* n = reinterpret_cast<const OsHeaderNotify*>(lp);
    if (!n || !g.pColumns) return 0;
    // Answers 1 to the start of a header drag, which header controls take as refusing to resize.
    if (n->hdr.code == HDN_BEGINTRACK) return 1;
    if (n->hdr.code != HDN_ITEMCLICK) return 0;
    const bool shift = shift_down();
    const std::int32_t last_row = std::max(0, g.nRows - 1);
    if (n->hdr.from == g.hColumnHeader && g.hColumnHeader) {
        // Item 0 is the corner and selects every cell.
        if (n->item == 0) {
            focus_grid_from_header(grid);
            yygridselectrange(grid, 0, last_row, 0, g.nColumns - 1);
        } else if (n->item <= g.nColumns) {
            const std::int32_t c = n->item - 1;
            if (shift) {
                focus_grid_from_header(grid);
                yygridselectrange(grid, 0, last_row, std::min(c, g.iCurrentColumn), std::max(c, g.iCurrentColumn));
            } else {
                yygridupdatecell(grid, c, g.iTopRow, true);
                yygridselectrange(grid, 0, last_row, c, c);
            }
        }
        return 0;
    }
    // The clicked row header's slot index plus iTopRow gives its row. Null handles in the vector
    // never match.
    const auto it = std::find(g.phRowHeaders.begin(), g.phRowHeaders.end(), n->hdr.from);
    if (it == g.phRowHeaders.end() || !n->hdr.from) return 0;
    const std::int32_t r = static_cast<std::int32_t>(it - g.phRowHeaders.begin()) + g.iTopRow;
    // Headers of slots below the last real row do nothing.
    if (r >= g.nRows) return 0;
    if (shift) {
        focus_grid_from_header(grid);
        yygridselectrange(grid, std::min(r, g.iCurrentRow), std::max(r, g.iCurrentRow), 0, g.nColumns - 1);
    } else {
        yygridupdatecell(grid, g.iFirstColumn, r, true);
        yygridselectrange(grid, r, r, 0, g.nColumns - 1);
    }
    return 0;
}

void grid_command(OsHandle grid, GridData& g, std::int32_t id) {
    const OsHandle t = g.hEditTarget;
    switch (id) {
    // Cut deletes only when the copy succeeded, so a failed copy never loses cells.
    case gridcmd::Cut:
        if (yygridclipcopy(grid)) yygridclipdelete(grid);
        break;
    case gridcmd::Copy: yygridclipcopy(grid); break;
    case gridcmd::Paste: yygridclippaste(grid); break;
    case gridcmd::Delete: yygridclipdelete(grid); break;
    // The Text commands act on the window recorded by context_menu in hEditTarget, and do nothing
    // when none was recorded.
    case gridcmd::TextUndo: if (t) os_send_message(t, EM_UNDO, 0, 0); break;
    case gridcmd::TextCut: if (t) os_send_message(t, OSM_CUT, 0, 0); break;
    case gridcmd::TextCopy: if (t) os_send_message(t, OSM_COPY, 0, 0); break;
    case gridcmd::TextPaste: if (t) os_send_message(t, OSM_PASTE, 0, 0); break;
    case gridcmd::TextDelete: if (t) os_send_message(t, OSM_CLEAR, 0, 0); break;
    case gridcmd::TextSelectAll:
        if (t) {
            os_send_message(t, EM_SETSEL, 0, -1);
            os_send_message(t, EM_SCROLLCARET, 0, 0);
        }
        break;
    default: break;
    }
}

// Only the check and three-state button styles count; push and radio buttons do not.
bool is_check_box(OsHandle w) {
    if (!grid_atom_is(w, "BUTTON")) return false;
    const std::uint32_t k = os_get_style(w) & OS_BS_TYPEMASK;
    return k == OS_BS_CHECKBOX || k == OS_BS_AUTOCHECKBOX || k == OS_BS_3STATE || k == OS_BS_AUTO3STATE;
}

void context_menu(OsHandle grid, GridData& g, OsHandle clicked, std::intptr_t lp) {
    g.hEditTarget = clicked;
    // A text target is a clicked window other than a check box, a combo box or the cell area
    // itself.
    const bool text_target = clicked && !is_check_box(clicked) && !grid_atom_is(clicked, "COMBOBOX") && clicked != g.hCellArea;
    // A negative iSelFirstRow means no cell range is selected.
    const bool selection = g.iSelFirstRow >= 0;
    const bool grid_ro = (os_get_style(grid) & GS_READONLY) != 0;
    const bool target_ro = clicked && (os_get_style(clicked) & OS_ES_READONLY) != 0 && text_target;
    std::int32_t a = 0, b = 0;
    std::string text;
    if (text_target) {
        os_send_message(clicked, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a), reinterpret_cast<std::intptr_t>(&b));
        text = os_get_window_text(clicked);
    }
    const bool text_sel = text_target && a != b;
    // Clipboard kind 2 makes Paste a grid paste and kind 1 a text paste. Any other kind leaves
    // Paste greyed.
    const std::int32_t kind = yygridcheckclipboard();
    const OsMenu menu = os_create_popup_menu();
    int pos = 0;
    const auto add = [&](std::int32_t id, const char* label, bool enabled) {
        os_insert_menu_item(menu, pos, id, label);
        if (!enabled) os_enable_menu_item(menu, static_cast<std::uint32_t>(pos), OS_MF_BYPOSITION | OS_MF_GRAYED);
        ++pos;
    };
    const auto separator = [&] {
        os_insert_menu_item(menu, pos, 0, "");
        os_set_menu_item_look(menu, pos, 0, true, "");
        ++pos;
    };
    // With a range selected, yygridcancut decides Cut and Delete. Otherwise a text selection is
    // needed in a target that neither it nor the grid makes read-only.
    const bool can_cut = selection ? yygridcancut(grid) != 0 : (text_sel && !target_ro && !grid_ro);
    add(gridcmd::TextUndo, "&Undo",
        !selection && text_target && os_send_message(clicked, EM_CANUNDO, 0, 0) && !target_ro && !grid_ro);
    separator();
    add(selection ? gridcmd::Cut : gridcmd::TextCut, "Cu&t", can_cut);
    add(selection ? gridcmd::Copy : gridcmd::TextCopy, "&Copy", selection || text_sel);
    add(kind == 2 ? gridcmd::Paste : gridcmd::TextPaste, "&Paste",
        kind == 2 ? yygridcanpaste(grid) != 0 : (kind == 1 && text_target && !target_ro && !grid_ro));
    add(selection ? gridcmd::Delete : gridcmd::TextDelete, "&Delete", can_cut);
    separator();
    // When there is no text target, a and b stay 0 and the text is empty, so Select All stays
    // greyed.
    const bool all_selected = a == 0 && b >= static_cast<std::int32_t>(text.size());
    add(gridcmd::TextSelectAll, "Select &All", !selection && text_target && !text.empty() && !all_selected);
    // The coordinates are signed 16-bit values, so positions left of or above the primary screen
    // stay negative.
    OsPoint p{static_cast<std::int16_t>(os_loword(static_cast<std::uintptr_t>(lp))),
              static_cast<std::int16_t>(os_hiword(static_cast<std::uintptr_t>(lp)))};
    // An lParam of −1 marks a keyboard-invoked menu, which opens at the mouse cursor instead.
    if (lp == -1) os_get_cursor_pos(p);
    // Choices come back to the grid as OSM_COMMAND with lParam 0, which grid_window_message hands
    // to grid_command.
    os_track_popup_menu(menu, p.x, p.y, grid);
    os_destroy_menu(menu);
}

void mouse_down(OsHandle grid, GridData& g, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    // A right click with a range selected moves nothing, so the range survives for the context
    // menu.
    if (msg == OSM_RBUTTONDOWN && g.iSelFirstRow >= 0) return;
    const std::int32_t x = static_cast<std::int16_t>(os_loword(static_cast<std::uintptr_t>(lp)));
    const std::int32_t y = static_cast<std::int16_t>(os_hiword(static_cast<std::uintptr_t>(lp)));
    std::int32_t c = 0, r = 0;
    if (!grid_hit_cell(g, x, y, c, r)) return;
    // Shift with the left button selects from the current cell without moving it.
    if (msg == OSM_LBUTTONDOWN && (wp & OS_MK_SHIFT)) {
        if (c == g.iCurrentColumn && r == g.iCurrentRow) yygridselectnone(grid);
        else select_between(grid, g.iCurrentColumn, g.iCurrentRow, c, r);
        return;
    }
    yygridupdatecell(grid, c, r, false);
    // When the click made its cell current, the click is converted to the editor's coordinates and
    // passed on, so the new editor also gets it.
    if (g.hEditor && g.iCurrentColumn == c && g.iCurrentRow == r) {
        OsPoint p{x, y};
        os_client_to_screen(g.hCellArea, p);
        os_screen_to_client(g.hEditor, p);
        os_send_message(g.hEditor, msg, wp, os_make_lparam(p.x, p.y));
    }
    // Clicking a partly visible column or row scrolls it one step into view.
    if (c > g.iLastColumn) os_send_message(grid, OSM_HSCROLL, SB_LINEDOWN, 0);
    if (r >= g.iTopRow + g.nVisibleRows) os_send_message(grid, OSM_VSCROLL, SB_LINEDOWN, 0);
}

void editor_notification(OsHandle grid, GridData& g, std::int32_t code, OsHandle from) {
    // Only the current editor's notices count. An EN_CHANGE caused by the grid filling its editor
    // is ignored.
    if (!from || from != g.hEditor) return;
    // The grid loading its own editor changes no cell.
    if (code == EN_CHANGE && from == grid_state.editor_loading) return;
    // The dropped-down list is tracked in hDroppedList until it closes.
    if (code == CBN_DROPDOWN) {
        g.hDroppedList = from;
        return;
    }
    if (code == CBN_CLOSEUP) {
        g.hDroppedList = 0;
        return;
    }
    const FieldRecord* own = yyfieldrecord(grid);
    const bool reports = own && own->report_changes;
    // A check box click and a combo choice always count as edits; typed text counts only when the
    // grid's field record asks for change reports.
    const bool changing = (code == BN_CLICKED && is_check_box(from)) || (code == CBN_SELCHANGE && grid_atom_is(from, "COMBOBOX")) ||
                          (code == EN_CHANGE && reports);
    if (changing) {
        grid_mark_changed(g);
        const bool disabled = g.pColumns && (g.column(g.iCurrentColumn).pStates[static_cast<std::size_t>(g.iCurrentRow)] &
                                             CellDisabled);
        // Editable cells notify the dialog and clear the selection. In a read-only grid or a
        // disabled cell, a combo choice is put back to the stored option.
        if (!(os_get_style(grid) & GS_READONLY) && !disabled) {
            send_cell_change(grid, g);
            yygridselectnone(grid);
        } else if (code == CBN_SELCHANGE && g.pColumns) {
            const auto stored = g.column(g.iCurrentColumn).ints[static_cast<std::size_t>(g.iCurrentRow)];
            os_send_message(from, CB_SETCURSEL, static_cast<std::uintptr_t>(stored), 0);
        }
        return;
    }
    // Typing in a field that does not report changes still marks the grid changed, but sends no
    // notice.
    if (code == EN_CHANGE) {
        grid_mark_changed(g);
        yygridselectnone(grid);
    }
}

std::intptr_t default_button(OsHandle grid, std::uintptr_t wp, std::intptr_t lp) {
    const OsHandle dialog = os_get_parent(grid);
    const std::intptr_t answer = os_send_message(dialog, DM_GETDEFID, wp, lp);
    // Without DC_HASDEFID in the high word the dialog's answer is passed on unchanged.
    if (os_hiword(static_cast<std::uintptr_t>(answer)) != DC_HASDEFID) return answer;
    const std::int32_t id = os_loword(static_cast<std::uintptr_t>(answer));
    const OsHandle button = os_get_dlg_item(dialog, id);
    // A missing or disabled default button answers 0. An enabled one is pressed by sending its id
    // to the dialog as a command.
    if (!button || !os_is_window_enabled(button)) return 0;
    os_send_message(dialog, OSM_COMMAND, static_cast<std::uintptr_t>(id), static_cast<std::intptr_t>(button));
    return answer;
}

}  // namespace

void grid_drag_select(OsHandle grid, GridData& g, std::int32_t x, std::int32_t y) {
    std::int32_t c = 0, r = 0;
    if (!grid_hit_cell(g, x, y, c, r)) return;
    // Dragging back onto the current cell clears the range; otherwise the range runs from the
    // current cell to the one under the pointer.
    if (c == g.iCurrentColumn && r == g.iCurrentRow) yygridselectnone(grid);
    else select_between(grid, g.iCurrentColumn, g.iCurrentRow, c, r);
}

void yygridupdatecell(OsHandle grid, std::int32_t column, std::int32_t row, bool focus, bool extend) {
    GridData* g = yygriddata(grid);
    // Rows are checked against nRowsAllocated, not nRows, so allocated rows beyond the data can be
    // made current.
    if (!g || !g->pColumns || column < 0 || column >= g->nColumns || row < 0 || row >= g->nRowsAllocated) return;
    const bool same = column == g->iCurrentColumn && row == g->iCurrentRow;
    // Revisiting the cell that already has an editor does nothing unless focus.from_outside is
    // set. An invalid editor value blocks moving away.
    if (same && g->hEditor && !grid_state.focus.from_outside) return;
    if (!same && editor_invalid(grid, *g)) return;
    // The old cell and the anchor are read before the editor is destroyed, because
    // extend_selection needs them afterwards.
    const std::int32_t prev_c = g->iCurrentColumn, prev_r = g->iCurrentRow;
    const std::int32_t anchor_c = g->iAnchorColumn, anchor_r = g->iAnchorRow;
    const OsHandle had = os_get_focus();
    const bool inside = had && (had == grid || os_is_child(grid, had));
    // Order matters: the old editor is removed and its cell repainted before the position changes,
    // then the new cell's editor is created.
    yyGridDestroyCurrent(grid);
    yyGridRedrawCell(grid, prev_c, prev_r, false);
    g->iCurrentColumn = column;
    g->iCurrentRow = row;
    grid_state.focus.from_outside = false;
    yyGridCreateCurrent(grid);
    if (focus) {
        // Focusing the grid passes the focus to the new editor through OSM_SETFOCUS, which also
        // sends GM_CELLCHANGE unless a header click is under way.
        if (os_get_focus() == grid) os_send_message(grid, OSM_SETFOCUS, static_cast<std::uintptr_t>(grid), 0);
        else os_set_focus(grid);
    } else if (inside) {
        // The editor the focus was in went with the old cell.
        const OsHandle now = os_get_focus();
        if (g->hEditor && (!now || !os_is_window(now) || now == grid || !os_is_child(grid, now))) {
            grid_state.focus.refocus = true;
            os_set_focus(g->hEditor);
            grid_state.focus.refocus = false;
        }
        // When the focus is not requested, the dialog is told of the move only if the focus was
        // inside the grid.
        send_cell_change(grid, *g);
    }
    if (extend) extend_selection(grid, *g, prev_c, prev_r, anchor_c, anchor_r);
    else yygridselectnone(grid);
}

void yyGridSendScrollMessage(OsHandle grid, std::uint32_t msg, std::int32_t code, std::intptr_t lp, bool extend) {
    GridData* g = yygriddata(grid);
    if (!g) return;
    // The cell and the anchor are read before the scroll message, which may make another cell
    // current.
    const std::int32_t prev_c = g->iCurrentColumn, prev_r = g->iCurrentRow;
    const std::int32_t anchor_c = g->iAnchorColumn, anchor_r = g->iAnchorRow;
    os_send_message(grid, msg, static_cast<std::uintptr_t>(code), lp);
    if (extend) extend_selection(grid, *g, prev_c, prev_r, anchor_c, anchor_r);
}

bool grid_window_message(OsHandle grid, GridData& g, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp,
                         std::intptr_t& out) {
    out = 0;
    switch (msg) {
    case OSM_SIZE:
        // Resizing waits until the grid is initialised and has its columns.
        if (g.bInitialised && g.pColumns) grid_resize(grid, g);
        return true;
    case OSM_SETFOCUS: {
        if (!grid_state.focus.header_click) send_cell_change(grid, g);
        if (g.bInitialised && g.pColumns) {
            // Gaining the focus scrolls the current cell back into view, vertically and then
            // horizontally.
            if (g.iCurrentRow < g.iTopRow) vscroll_to(grid, g, g.iCurrentRow);
            else if (g.nVisibleRows > 0 && g.iCurrentRow >= g.iTopRow + g.nVisibleRows)
                vscroll_to(grid, g, g.iCurrentRow - g.nVisibleRows + 1);
            if (g.iCurrentColumn < g.iFirstColumn) hscroll_to(grid, g.iCurrentColumn);
            else if (g.iCurrentColumn > g.iLastColumn) hscroll_to(grid, first_for_rightmost(g, g.iCurrentColumn, area_width(g)));
        }
        // Without an editor, false lets the default handling take the focus message.
        if (!g.hEditor) return false;
        os_set_focus(g.hEditor);
        // A text or number editor (type up to GridDouble) gets its whole text selected when the
        // focus comes from the cell area.
        if (g.pColumns && g.column(g.iCurrentColumn).iType <= GridDouble &&
            static_cast<OsHandle>(wp) == g.hCellArea && g.hCellArea) {
            os_send_message(g.hEditor, EM_SETSEL, 0, -1);
            os_send_message(g.hEditor, EM_SCROLLCARET, 0, 0);
        }
        return true;
    }
    case OSM_NOTIFY:
        out = header_notify(grid, g, lp);
        if (out) return true;
        return false;
    case OSM_COMMAND:
        // A zero lParam marks a menu command; notices from controls are ignored here.
        if (lp == 0) grid_command(grid, g, static_cast<std::int32_t>(os_loword(wp)));
        return true;
    case OSM_HSCROLL:
        hscroll(grid, g, wp);
        return true;
    case OSM_VSCROLL:
        // A nonzero lParam means a scroll control sent the message, not the grid's own bar, so it
        // is left to default handling.
        if (lp != 0) return false;
        vscroll(grid, g, wp);
        return true;
    case OSM_MOUSEWHEEL: {
        // Wheel deltas add up and 120 counts as one notch. Negative turns scroll down and positive
        // turns scroll up. A remainder under 120 waits for the next message: two messages of 60
        // give one line up.
        g.nWheelDelta += static_cast<std::int16_t>(os_hiword(wp));
        while (g.nWheelDelta <= -120) {
            os_send_message(grid, OSM_VSCROLL, SB_LINEDOWN, 0);
            g.nWheelDelta += 120;
        }
        while (g.nWheelDelta >= 120) {
            os_send_message(grid, OSM_VSCROLL, SB_LINEUP, 0);
            g.nWheelDelta -= 120;
        }
        return true;
    }
    default:
        return false;
    }
}

std::intptr_t yygridwndprocclient(OsHandle area, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    const OsHandle grid = os_get_parent(area);
    GridData* g = yygriddata(grid);
    // Only the grid's own cell area is handled. Any other window gets the default procedure.
    if (!g || g->hCellArea != area) return os_def_window_proc(area, msg, wp, lp);
    switch (msg) {
    case OSM_SIZE:
        area_resize(grid, *g);
        return 0;
    case OSM_PAINT:
        grid_paint_area(grid, *g);
        return 0;
    case OSM_CONTEXTMENU:
        context_menu(grid, *g, static_cast<OsHandle>(wp), lp);
        return 0;
    case OSM_COMMAND:
        editor_notification(grid, *g, static_cast<std::int32_t>(os_hiword(wp)), static_cast<OsHandle>(lp));
        return 0;
    case OSM_VSCROLL:
        // A spin cell's scroll message reports a changed value. SB_ENDSCROLL only ends the press
        // and is skipped. Inside a modal dialog no cell change is sent.
        if (lp != 0 && os_loword(wp) != SB_ENDSCROLL) {
            if (!yyismodaldialog(grid)) send_cell_change(grid, *g);
            grid_mark_changed(*g);
            yygridselectnone(grid);
        }
        return 0;
    case OSM_CTLCOLOREDIT:
    case OSM_CTLCOLORBTN:
        return grid_editor_colours(grid, *g, msg, static_cast<OsDC>(wp), static_cast<OsHandle>(lp));
    case OSM_LBUTTONDOWN:
    case OSM_RBUTTONDOWN:
        mouse_down(grid, *g, msg, wp, lp);
        return 0;
    case OSM_NCHITTEST:
        // Returning -1 lets clicks through to whatever lies beneath.
        if (g->bNoMouse) return -1;   // transparent to the mouse
        break;
    case DM_GETDEFID:
        return default_button(grid, wp, lp);
    case OSM_MOUSEWHEEL:
        // The wheel goes to the grid, whose handler keeps the running delta.
        return os_send_message(grid, msg, wp, lp);
    case OSM_CLOSE:
    case OSM_NEXTDLGCTL:
    case OSM_NOTIFY:
        // Closing, tab moves and notices go up to the grid's parent.
        return os_send_message(os_get_parent(grid), msg, wp, lp);
    default:
        break;
    }
    return os_def_window_proc(area, msg, wp, lp);
}

std::intptr_t yygridsubheader(OsHandle header, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(header));
    // The cursor is always the arrow over row headers, and 1 tells the system it has been set.
    if (msg == OSM_SETCURSOR) {
        os_set_cursor(os_load_cursor(OS_IDC_ARROW));
        return 1;
    }
    if (msg == OSM_NCHITTEST) {
        GridData* g = yygriddata(os_get_parent(header));
        if (g && g->bNoMouse) return -1;   // transparent to the mouse
    }
    // Messages not taken here go to the procedure stored by make_row_header.
    return old ? old(header, msg, wp, lp) : os_def_window_proc(header, msg, wp, lp);
}

std::intptr_t yygridspinwndproc(OsHandle updown, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    // Shift with a click on the spin buttons goes to the buddy window instead of stepping the
    // value.
    if (msg == OSM_LBUTTONDOWN && (wp & OS_MK_SHIFT)) {
        const auto buddy = static_cast<OsHandle>(os_send_message(updown, UDM_GETBUDDY, 0, 0));
        if (buddy) return os_send_message(buddy, msg, wp, lp);
    }
    const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(updown));
    return old ? old(updown, msg, wp, lp) : os_def_window_proc(updown, msg, wp, lp);
}
