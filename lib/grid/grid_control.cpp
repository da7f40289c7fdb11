// The grid control's windows: registration, creation, font changes,
// destruction, set-up from a "[Grids]" line and its row-template dialog, the
// copy into a dialog's modal copy and back, clearing; and the pieces of
// painting, selection and in-place editing that the cell routines lean on.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_p.h"
#include "lib/window/convert.h"
#include "platform/drawing/os_dc.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"

// One state for all grids: class atoms, the registered cell-change message and flags shared
// between grids.
GridState grid_state;

namespace {

// Window word 0 of every grid: its records.
std::map<OsHandle, std::unique_ptr<GridData>>& grid_table() {
    // Each grid's record is owned here under its window handle; it is added on OSM_CREATE and
    // erased on OSM_DESTROY or a failed create.
    static std::map<OsHandle, std::unique_ptr<GridData>> t;
    return t;
}

constexpr std::uint32_t Child = OS_WS_CHILD;

std::int32_t measure_row_height(OsHandle grid, OsHandle font) {
    // A hidden drop-down combo box, made and destroyed here, measures the row height in the given
    // font; 20 is used when it cannot be created.
    const OsHandle cb = os_create_window(0, "COMBOBOX", "", Child | OS_CBS_DROPDOWNLIST, 0, 0, 100, 100, grid, 0, 0);
    if (!cb) return 20;
    if (font) os_send_message(cb, OSM_SETFONT, static_cast<std::uintptr_t>(font), 0);
    // Our drop-down list keeps its created height; its selection field is
    // the height a combo box shows when closed.
    const auto field = static_cast<std::int32_t>(os_send_message(cb, CB_GETITEMHEIGHT, static_cast<std::uintptr_t>(-1), 0));
    os_destroy_window(cb);
    // One pixel less than the selection field because adjacent rows share a border line, never
    // below 3: a field of 21 gives 20.
    return std::max(3, field - 1);
}

void fit_height(OsHandle grid, GridData& g) {
    OsRect wr;
    os_get_window_rect(grid, wr);
    // The height is (row height - 1) per visible row plus frame plus 1: row height 20, 10 rows and
    // a frame of 4 give 195; a column header adds 2. Width and position stay.
    std::int32_t h = (g.nRowHeight - 1) * g.nVisibleRows + g.nFrameHeight + 1;
    if (os_get_style(grid) & GS_COLUMNHEADER) h += 2;
    os_set_window_pos(grid, 0, 0, 0, wr.width(), h, OS_SWP_NOMOVE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
}


std::string header_item_text(OsHandle header, std::int32_t at, OsHeaderItem* whole = nullptr) {
    OsHeaderItem it;
    it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    // On failure an empty string is returned and whole is not written.
    if (!os_send_message(header, HDM_GETITEM, static_cast<std::uintptr_t>(at), reinterpret_cast<std::intptr_t>(&it)))
        return {};
    if (whole) *whole = it;
    return it.text;
}

// Column type, bytes of a cell and text limit of a template control; type -1
// for a control that makes no column.
std::int32_t column_type_of(OsHandle c) {
    if (grid_atom_is(c, "EDIT")) return GridText;
    if (grid_atom_is(c, "INTEGEREDIT") || grid_atom_is(c, "INTEGERSPIN")) return GridInteger;
    if (grid_atom_is(c, "REALEDIT") || grid_atom_is(c, "REALSPIN")) return GridReal;
    if (grid_atom_is(c, "DOUBLEEDIT") || grid_atom_is(c, "DOUBLESPIN")) return GridDouble;
    // Only an auto check box makes a check-box column; other buttons make none.
    if (grid_atom_is(c, "BUTTON") && (os_get_style(c) & OS_BS_TYPEMASK) == OS_BS_AUTOCHECKBOX) return GridCheckBox;
    if (grid_atom_is(c, "COMBOBOX")) return GridMenu;
    return -1;
}

// Children of the template in order, without up-down buddies.
std::vector<OsHandle> template_controls(OsHandle tmpl) {
    std::vector<OsHandle> out;
    // Order follows os_child_windows; up-down controls are left out, so each position counts only
    // the other controls.
    for (OsHandle c : os_child_windows(tmpl))
        if (!grid_atom_is(c, "msctls_updown32")) out.push_back(c);
    return out;
}

std::intptr_t build_columns(OsHandle grid, GridData& g, OsHandle tmpl, const std::int32_t* positions) {
    const std::uint32_t style = os_get_style(grid);
    // A new shared column vector replaces any earlier one; header item 0 covers the row-label
    // column.
    g.pColumns = std::make_shared<GridColumns>(static_cast<std::size_t>(std::max(0, g.nColumns)));
    if (style & GS_COLUMNHEADER && g.hColumnHeader)
        grid_insert_header_item(g.hColumnHeader, 0, g.nRowLabelWidth + 1, "", HDF_STRING | HDF_CENTER);
    if (!g.hCellArea) {
        g.hCellArea = grid_make_cell_area(grid, g, 0, Child | OS_WS_VISIBLE, -1);
        if (!g.hCellArea) return 0;
    }
    OsRect area;
    os_get_client_rect(g.hCellArea, area);
    const std::vector<OsHandle> controls = template_controls(tmpl);
    OsHandle previous = 0;
    for (std::int32_t l = 0; l < g.nColumns; ++l) {
        OsHandle t = 0;
        if (positions) {
            // Positions are 1-based indices into the template's controls; an index out of range
            // leaves t null and fails the set-up.
            const std::int32_t p = positions[l];
            if (p >= 1 && p <= static_cast<std::int32_t>(controls.size())) t = controls[static_cast<std::size_t>(p - 1)];
        } else {
            // The next control after the previous column's (and its buddy).
            std::size_t k = 0;
            if (previous) {
                const auto it = std::find(controls.begin(), controls.end(), previous);
                // A previous control not found among the controls gives an index past the end, so
                // t stays null.
                k = it == controls.end() ? controls.size() : static_cast<std::size_t>(it - controls.begin()) + 1;
            }
            if (k < controls.size()) t = controls[k];
        }
        previous = t;
        // A template with fewer usable controls than columns fails the set-up.
        if (!t) return 0;
        const std::int32_t type = column_type_of(t);
        if (type < 0) return 0;
        FieldRecord* tf = yyfieldrecord(t);
        GridColumn& col = g.column(l);
        col.iType = type;
        // The template's record takes its column's limit, which the column
        // control's record copies: none but for text and integer columns.
        const std::int32_t limit =
            type == GridText ? (tf && tf->text_limit > 0 ? tf->text_limit : 1024) : type == GridInteger ? 11 : 0;
        if (tf) tf->text_limit = limit;
        col.nMaxLength = limit;
        OsRect tr;
        os_get_window_rect(t, tr);
        std::int32_t width = tr.width();
        const OsHandle buddy = tf ? tf->buddy : 0;
        if (buddy) {
            OsRect br;
            os_get_window_rect(buddy, br);
            // A spin buddy widens the column to the buddy's right edge; the width is then cut to
            // the cell area's width.
            width = std::max(width, br.right - tr.left);
        }
        col.nWidth = std::min(width, area.width());
        std::int32_t height = g.nRowHeight;
        // A menu column's control is as tall as the template's dropped list, so its list opens at
        // that size.
        if (type == GridMenu) {
            OsRect dr;
            if (os_send_message(t, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<std::intptr_t>(&dr))) height = dr.height();
        }
        // The template's style is kept with a border, without visible or disabled, but the grid's
        // own disabled bit is taken over.
        std::uint32_t cs = (os_get_style(t) | OS_WS_BORDER) & ~(OS_WS_VISIBLE | OS_WS_DISABLED);
        cs |= style & OS_WS_DISABLED;
        if (type <= GridDouble) {
            cs |= OS_ES_MULTILINE;
            if (style & GS_READONLY) cs |= OS_ES_READONLY;
        } else if (type == GridCheckBox && (style & GS_READONLY)) {
            // A read-only grid turns an auto check box into a plain one, which does not toggle by
            // itself when clicked.
            cs = (cs & ~OS_BS_TYPEMASK) | OS_BS_CHECKBOX;
        } else if (type == GridMenu) {
            cs |= OS_WS_VSCROLL | OS_CBS_DROPDOWNLIST;
        }
        const std::size_t rows = static_cast<std::size_t>(g.nRowsAllocated);
        // Text, real and double columns store values in their own vector; integer, check-box and
        // menu columns all use ints.
        switch (type) {
        case GridText: col.texts.assign(rows, std::string()); break;
        case GridReal: col.reals.assign(rows, 0.0f); break;
        case GridDouble: col.doubles.assign(rows, 0.0); break;
        default: col.ints.assign(rows, 0); break;
        }
        // A read-only template edit control disables every cell of its column.
        col.pStates.assign(rows, (type <= GridDouble && (os_get_style(t) & OS_ES_READONLY)) ? CellDisabled : 0);
        const std::string caption = type == GridCheckBox ? std::string(29, ' ') : std::string();
        col.hControl = os_create_window(OS_WS_EX_NOPARENTNOTIFY, os_get_class_name(t), caption, cs, 0, 0, col.nWidth,
                                        height, g.hCellArea, 0, -1);
        if (!col.hControl) return 0;
        if (g.hFont) os_send_message(col.hControl, OSM_SETFONT, static_cast<std::uintptr_t>(g.hFont), 0);
        // Text, real and double controls take nMaxLength as their limit, which is 0 for real and
        // double columns; integer controls get 11.
        if (type == GridText || type == GridReal || type == GridDouble)
            os_send_message(col.hControl, EM_LIMITTEXT, static_cast<std::uintptr_t>(col.nMaxLength), 0);
        else if (type == GridInteger)
            os_send_message(col.hControl, EM_LIMITTEXT, 11, 0);
        FieldRecord* cf = yyfieldrecord(col.hControl);
        // A control that has no record gets a new one, owned through its user word and freed by
        // grid_release_record.
        if (!cf) cf = grid_new_record(col.hControl);
        if (tf) {
            grid_copy_input_settings(*cf, *tf);
            cf->value = tf->value;
        }
        // Colours go to -1 and defined to 0 whatever the template's record holds.
        cf->text_colour = -1;
        cf->background_colour = -1;
        cf->defined = 0;
        if (type == GridMenu) {
            // The menu's options and the template's current choice are copied into the column's
            // control.
            os_send_message(col.hControl, CB_RESETCONTENT, 0, 0);
            grid_copy_options(t, col.hControl);
            const std::intptr_t sel = os_send_message(t, CB_GETCURSEL, 0, 0);
            if (sel >= 0) os_send_message(col.hControl, CB_SETCURSEL, static_cast<std::uintptr_t>(sel), 0);
        }
        if (style & GS_COLUMNHEADER && g.hColumnHeader)
            grid_insert_header_item(g.hColumnHeader, l + 1, col.nWidth - 1, os_get_window_text(t), HDF_STRING | HDF_CENTER);
    }
    // A disabled grid gets no editor here; OSM_ENABLE creates it later.
    if (!(style & OS_WS_DISABLED) && !g.hEditor) yyGridCreateCurrent(grid);
    return 1;
}

// One label line from P, P left past its line end; false when the text has
// ended. At most 50 characters are kept, carriage returns dropped and
// trailing blanks cut.
bool label_line(const char*& p, std::string& label) {
    // "ab  \r\ncd" gives "ab" with p left at 'c'; an empty text gives false and an empty label.
    label.clear();
    if (!*p) return false;
    while (*p && *p != '\n') {
        if (*p != '\r' && label.size() < 50) label += *p;
        ++p;
    }
    if (*p) ++p;
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return true;
}

// Row labels: the rest of the width line is skipped, then one line per row.
std::intptr_t row_labels(OsHandle grid, GridData& g, std::int32_t width_du, const char* text) {
    bool failed = false;
    // One header window per slot, while labels are kept for every row.
    g.phRowHeaders.assign(static_cast<std::size_t>(std::max(0, g.nRowHeaderSlots)), 0);
    g.pRowLabels = std::make_shared<GridLabels>(static_cast<std::size_t>(std::max(0, g.nRows)));
    // The width is given in dialog units and only the mapped right edge is used; 40 units with an
    // average character width of 6 give 60 pixels.
    OsRect r{0, 0, width_du, 100};
    YYMapDialogRect(grid, r);
    g.nRowLabelWidth = r.right;
    for (std::int32_t i = 0; i < g.nRowHeaderSlots; ++i) {
        const OsHandle h = grid_make_row_header(grid, g, i);
        // A header that cannot be made fails the result, but the labels are still read so the text
        // is consumed.
        if (!h) failed = true;
        g.phRowHeaders[static_cast<std::size_t>(i)] = h;
    }
    const char* p = text;
    while (*p && *p != '\n') ++p;
    if (*p) ++p;
    const bool no_text = (os_get_style(grid) & GS_NOROWLABELTEXT) != 0;
    for (std::int32_t j = 0; j < g.nRows; ++j) {
        std::string label;
        // With GS_NOROWLABELTEXT every label is empty and no label lines are read; once the text
        // runs out, later labels are empty.
        if (!no_text) label_line(p, label);
        (*g.pRowLabels)[static_cast<std::size_t>(j)] = label;
        // Only rows that have a header slot get a header item.
        if (j < g.nRowHeaderSlots && g.phRowHeaders[static_cast<std::size_t>(j)])
            grid_insert_header_item(g.phRowHeaders[static_cast<std::size_t>(j)], 0, g.nRowLabelWidth + 1, label, HDF_STRING);
    }
    // A text that ends at the width token holds no width line: -1, and the
    // set-up fails.
    if (failed) return -1;
    // The offset returned is that of the last character read, the line end of the last label:
    // "40\nA\nB\n" for two rows gives 6.
    return (p - 1) - text;
}

void scroll_ranges(OsHandle grid, GridData& g) {
    // Rows are halved until the count fits 65536 and the factor doubles each time: 200000 rows
    // give 50000 scroll positions and a factor of 4; page and position are divided by the same
    // factor.
    g.nScrollFactor = 1;
    std::int32_t n = g.nRows;
    while (n > 65536) {
        n /= 2;
        g.nScrollFactor *= 2;
    }
    const std::uint32_t style = os_get_style(grid);
    if (style & OS_WS_VSCROLL) {
        OsScrollInfo si;
        si.mask = OS_SIF_ALL;
        si.min = 0;
        si.max = std::max(0, n - 1);
        si.page = g.nVisibleRows / g.nScrollFactor;
        si.pos = g.iTopRow / g.nScrollFactor;
        os_set_scroll_info(grid, OS_SB_VERT, si);
    }
    if (!g.pColumns) return;
    OsRect area;
    os_get_client_rect(g.hCellArea, area);
    const std::int32_t W = area.width();
    // Columns are added from the last leftwards, each width - 1, until the run is wider than the
    // cell area. With an area 100 wide and five columns 40 wide, w reaches 118 at i = 1, so
    // nMaxFirstColumn is 3: columns 3 and 4 take 79 pixels. When all fit, it is 0.
    std::int32_t w = 1, i = g.nColumns - 1;
    while (w <= W && i >= 0) {
        w += g.column(i).nWidth - 1;
        --i;
    }
    g.nMaxFirstColumn = w <= W ? 0 : i + 2;
    if (style & OS_WS_HSCROLL) {
        OsScrollInfo si;
        si.mask = OS_SIF_ALL;
        si.min = 0;
        si.max = std::max(0, g.nColumns - 1);
        // The page counts the columns that fit at the right end, one fewer when the run
        // overflowed: 5 - 1 - 1 - 1 = 2 in the same example.
        si.page = std::max(0, g.nColumns - i - 1 - (w > W ? 1 : 0));
        si.pos = g.iFirstColumn;
        os_set_scroll_info(grid, OS_SB_HORZ, si);
    }
    w = 1;
    // From iFirstColumn, iLastColumn becomes the last column wholly inside the area: with the same
    // widths and a first column of 0, w reaches 118 at column 2, which is backed off, so
    // iLastColumn is 1. When every column fits it is nColumns - 1.
    i = g.iFirstColumn;
    while (w <= W && i < g.nColumns) {
        w += g.column(i).nWidth - 1;
        ++i;
    }
    if (w > W) --i;
    g.iLastColumn = i - 1;
}

void destroy_grid(OsHandle grid, GridData& g) {
    // The current cell's editor goes first, then the records of the controls in the cell area.
    yyGridDestroyCurrent(grid);
    // The column controls live in the cell area of the grid that built them
    // and go with it; the cells stay while another grid shares them.
    if (g.hCellArea)
        for (OsHandle c : os_child_windows(g.hCellArea)) grid_release_record(c);
    g.pColumns.reset();
    g.phRowHeaders.clear();
    g.pRowLabels.reset();
}

}  // namespace

// A header control of a grid, subclassed as the grid's own are.
OsHandle grid_make_header(OsHandle grid, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t id,
                          OsHandle font, std::uint32_t style) {
    const OsHandle hd = os_create_window(OS_WS_EX_NOPARENTNOTIFY, "SysHeader32", "", style, x, y, w, h, grid, 0, id);
    if (!hd) return 0;
    // The header's previous window procedure is kept in its user word.
    const OsWndProc old = os_set_window_proc(hd, yygridsubheader);
    os_set_window_user(hd, reinterpret_cast<std::intptr_t>(old));
    if (font) os_send_message(hd, OSM_SETFONT, static_cast<std::uintptr_t>(font), 0);
    return hd;
}

OsHandle grid_make_row_header(OsHandle grid, const GridData& g, std::int32_t slot) {
    // Slots after the first share the edge line above them.
    const std::int32_t overlap = slot > 0 ? 1 : 0;
    // Each slot moves down by row height - 1: with header height 20, row height 20 and slot 2, the
    // header starts at 59 and is 19 high.
    const std::int32_t y = g.nHeaderHeight + slot * (g.nRowHeight - 1) + overlap;
    return grid_make_header(grid, 0, y, g.nRowLabelWidth, g.nRowHeight - overlap, slot, g.hFont);
}

OsHandle grid_make_cell_area(OsHandle grid, const GridData& g, std::uint32_t ex_style, std::uint32_t style,
                             std::int32_t id) {
    // The cell area fills the grid's client area right of the row labels and below the column
    // header, with sizes no less than 0.
    OsRect client;
    os_get_client_rect(grid, client);
    return os_create_window(ex_style, "QDXGRIDCLIENT", "", style, g.nRowLabelWidth, g.nHeaderHeight,
                            std::max(0, client.width() - g.nRowLabelWidth),
                            std::max(0, client.height() - g.nHeaderHeight), grid, 0, id);
}

void grid_copy_column_header(const GridData& from, GridData& to, bool column_widths) {
    // Every item of the target header is removed by deleting item 0 until that fails.
    while (os_send_message(to.hColumnHeader, HDM_DELETEITEM, 0, 0)) {}
    for (std::int32_t k = 0; k <= to.nColumns; ++k) {
        OsHeaderItem it;
        header_item_text(from.hColumnHeader, k, &it);
        // nColumns + 1 items are copied, the row-label item and one per column; with column_widths
        // the target's column widths less 1 replace the source's, but item 0 always keeps the
        // source's width.
        const std::int32_t width = column_widths && k > 0 ? to.column(k - 1).nWidth - 1 : it.cxy;
        grid_insert_header_item(to.hColumnHeader, k, width, it.text, it.fmt);
    }
}

void grid_copy_setup(GridData& to, const GridData& from) {
    // Only the layout is copied; bNoMouse is cleared in the target.
    to.bInitialised = from.bInitialised;
    to.nColumns = from.nColumns;
    to.nMaxFirstColumn = from.nMaxFirstColumn;
    to.nRowsAllocated = from.nRowsAllocated;
    to.nColumnsDeclared = from.nColumnsDeclared;
    to.nRowLabelWidth = from.nRowLabelWidth;
    to.nHeaderHeight = from.nHeaderHeight;
    to.idTemplate = from.idTemplate;
    to.bNoMouse = 0;
}

void grid_insert_header_item(OsHandle header, std::int32_t at, std::int32_t width, std::string_view text, std::int32_t fmt) {
    OsHeaderItem it;
    it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    it.cxy = width;
    it.text = std::string(text);
    it.fmt = fmt;
    os_send_message(header, HDM_INSERTITEM, static_cast<std::uintptr_t>(at), reinterpret_cast<std::intptr_t>(&it));
}

bool grid_atom_is(OsHandle w, const char* class_name) {
    const std::int32_t a = os_class_atom(class_name);
    // Atom 0 means the class is not registered, which never matches.
    return a != 0 && os_window_class_atom(w) == a;
}

void grid_copy_options(OsHandle from, OsHandle to) {
    const auto n = static_cast<std::int32_t>(os_send_message(from, CB_GETCOUNT, 0, 0));
    for (std::int32_t k = 0; k < n; ++k) {
        const auto len = os_send_message(from, CB_GETLBTEXTLEN, static_cast<std::uintptr_t>(k), 0);
        // A negative length is taken as 0, leaving room only for the terminator.
        std::string s(static_cast<std::size_t>(std::max<std::intptr_t>(0, len)) + 1, '\0');
        os_send_message(from, CB_GETLBTEXT, static_cast<std::uintptr_t>(k), reinterpret_cast<std::intptr_t>(s.data()));
        s.resize(std::strlen(s.c_str()));
        os_send_message(to, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(s.c_str()));
    }
}

bool grid_numeric_class(OsHandle w) {
    for (const char* n : {"INTEGEREDIT", "INTEGERSPIN", "REALEDIT", "REALSPIN", "DOUBLEEDIT", "DOUBLESPIN"})
        if (grid_atom_is(w, n)) return true;
    return false;
}

FieldRecord* grid_new_record(OsHandle control) {
    auto* f = new FieldRecord;
    os_set_window_user(control, reinterpret_cast<std::intptr_t>(f));
    return f;
}

void grid_release_record(OsHandle c) {
    // The format string goes with the record, and the user word is set to 0 so a second release
    // does nothing.
    FieldRecord* f = c ? yyfieldrecord(c) : nullptr;
    if (!f) return;
    delete f->format;
    delete f;
    os_set_window_user(c, 0);
}

void grid_copy_input_settings(FieldRecord& to, const FieldRecord& from) {
    to.range_min = from.range_min;
    to.range_max = from.range_max;
    // The up-down range is copied only when both records have a buddy.
    if (from.buddy && to.buddy)
        os_send_message(to.buddy, UDM_SETRANGE, 0, os_send_message(from.buddy, UDM_GETRANGE, 0, 0));
    to.spin_small = from.spin_small;
    to.spin_large = from.spin_large;
    to.spin_offset = from.spin_offset;
    to.text_limit = from.text_limit;
    grid_copy_format(to, from);
}

void grid_copy_record(FieldRecord& to, const FieldRecord& from) {
    // The whole record is copied but the target keeps its own buddy, window procedure and format
    // pointer; its format is then replaced by a fresh copy, so two records never share a format
    // string.
    const OsHandle buddy = to.buddy;
    const OsWndProc proc = to.previous_proc;
    std::string* own = to.format;
    to = from;
    to.buddy = buddy;
    to.previous_proc = proc;
    to.format = own;
    grid_copy_format(to, from);
}

void grid_copy_format(FieldRecord& to, const FieldRecord& from) {
    // Copying a record onto itself would free the format before copying it, so it returns at once.
    if (&to == &from) return;
    delete to.format;
    to.format = from.format ? new std::string(*from.format) : nullptr;
}

GridData* yygriddata(OsHandle grid) {
    // A window of another class, or any window before the grid class is registered, gives null
    // without a table lookup.
    if (!grid || grid_state.atomGrid == 0 || os_window_class_atom(grid) != grid_state.atomGrid) return nullptr;
    auto& t = grid_table();
    const auto it = t.find(grid);
    return it == t.end() ? nullptr : it->second.get();
}

void reset_grid_state() {
    // Only the fields listed go back to a default GridState's values; the class atoms and the
    // registered message stay.
    const GridState fresh;
    grid_state.bCellUpdate = fresh.bCellUpdate;
    grid_state.last_unsaved = grid_state.last_changed = 0;
    grid_state.last_texts = {};
    grid_state.GridSortBlock = {};
    grid_state.print_options_ready = 0;
    grid_state.focus = GridFocusFlags{};
    grid_state.editor_loading = 0;
}

void yygridregister() {
    // A second call returns at once because the class already exists. The cell-area class reuses
    // every setting but name and procedure.
    if (os_class_atom("QDXGRID")) return;
    OsWndClass c;
    c.name = "QDXGRID";
    c.proc = yygridwndproc;
    c.style = OS_CS_PARENTDC;
    c.background = os_sys_colour(OS_COLOR_BTNFACE);
    grid_state.atomGrid = os_register_class(c);
    c.name = "QDXGRIDCLIENT";
    c.proc = yygridwndprocclient;
    grid_state.atomGridClient = os_register_class(c);
    grid_state.GM_CELLCHANGE = os_register_window_message("GM_CELLCHANGE");
    grid_state.print_options_ready = 0;
}

void YYMapDialogRect(OsHandle grid, OsRect& r) {
    // Dialog units of the window's own font: the average character width
    // and the character height of its text metrics.
    const OsDC dc = os_get_dc(grid);
    // Without a device context or text metrics, 6 by 13 is used.
    std::int32_t bx = 6, by = 13;
    if (dc) {
        const auto font = static_cast<OsObject>(os_send_message(grid, OSM_GETFONT, 0, 0));
        const OsObject old = font ? os_select_object(dc, font) : 0;
        OsTextMetric tm;
        if (os_get_text_metrics(dc, tm)) {
            bx = std::max(1, tm.ave_char_width);
            by = std::max(1, tm.height);
        }
        if (old) os_select_object(dc, old);
        os_release_dc(grid, dc);
    }
    // Horizontal units are a quarter of the character width and vertical ones an eighth of its
    // height: right = 40 with an average width of 7 gives 70.
    r.left = r.left * bx / 4;
    r.right = r.right * bx / 4;
    r.top = r.top * by / 8;
    r.bottom = r.bottom * by / 8;
}

std::intptr_t yygridwndproc(OsHandle grid, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    GridData* g = nullptr;
    // The record does not exist until OSM_CREATE makes it, so g stays null there.
    if (msg != OSM_CREATE) {
        auto& t = grid_table();
        const auto it = t.find(grid);
        g = it == t.end() ? nullptr : it->second.get();
    }
    switch (msg) {
    case OSM_CREATE: {
        auto data = std::make_unique<GridData>();
        GridData& d = *data;
        // A new grid takes its parent's font.
        d.hFont = static_cast<OsHandle>(os_send_message(os_get_parent(grid), OSM_GETFONT, 0, 0));
        d.nRowHeight = measure_row_height(grid, d.hFont);
        OsRect wr, cr;
        os_get_window_rect(grid, wr);
        os_get_client_rect(grid, cr);
        // Visible rows count whole rows of the client height at a pitch of row height - 1: 200
        // pixels at row height 20 give 199 / 19 = 10.
        d.nVisibleRows = std::max(0, (cr.height() - 1) / std::max(1, d.nRowHeight - 1));
        d.nFrameHeight = wr.height() - cr.height();
        d.nCreateHeight = cr.height();
        grid_table()[grid] = std::move(data);
        const std::uint32_t style = os_get_style(grid);
        if (!(style & GS_NOFITHEIGHT)) fit_height(grid, d);
        if (style & GS_COLUMNHEADER) {
            os_get_window_rect(grid, wr);
            d.hColumnHeader = grid_make_header(grid, 0, 0, wr.width(), d.nRowHeight, -1, d.hFont);
            // Without its column header the record goes and -1 makes the creation fail.
            if (!d.hColumnHeader) {
                grid_table().erase(grid);
                return -1;
            }
            d.nHeaderHeight = d.nRowHeight;
            // The column header takes the first row's room.
            d.nVisibleRows = std::max(0, d.nVisibleRows - 1);
        }
        return 0;
    }
    case OSM_SETFONT: {
        if (!g) break;
        // The layout follows once the font's measures are all in place.
        const std::int32_t initialised = g->bInitialised;
        g->bInitialised = 0;
        g->hFont = static_cast<OsHandle>(wp);
        g->nRowHeight = measure_row_height(grid, g->hFont);
        // Visible rows are counted from the client height recorded at creation, not the current
        // one.
        g->nVisibleRows = std::max(0, (g->nCreateHeight - 1) / std::max(1, g->nRowHeight - 1));
        // A grid with bNoMouse set keeps its height.
        if (!(os_get_style(grid) & GS_NOFITHEIGHT) && !g->bNoMouse) fit_height(grid, *g);
        if (g->hColumnHeader) {
            os_send_message(g->hColumnHeader, OSM_SETFONT, wp, lp);
            OsRect hr;
            os_get_window_rect(g->hColumnHeader, hr);
            os_set_window_pos(g->hColumnHeader, 0, 0, 0, hr.width(), g->nRowHeight + 1,
                              OS_SWP_NOMOVE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
            // After a font change the header is one pixel taller than the row height, unlike at
            // creation.
            g->nHeaderHeight = g->nRowHeight + 1;
            g->nVisibleRows = std::max(0, g->nVisibleRows - 1);
        }
        // An initialised grid is laid out again with the new measures through OSM_SIZE.
        g->bInitialised = initialised;
        if (initialised) os_send_message(grid, OSM_SIZE, 0, 0);
        break;
    }
    case OSM_GETFONT:
        return g ? static_cast<std::intptr_t>(g->hFont) : 0;
    case OSM_DESTROY:
        if (g) {
            destroy_grid(grid, *g);
            grid_table().erase(grid);
        }
        return 0;
    case OSM_ENABLE:
        if (!g) break;
        // Enabling makes the current cell's editor and disabling removes it; the cell area is
        // repainted either way.
        if (wp) yyGridCreateCurrent(grid);
        else yyGridDestroyCurrent(grid);
        if (g->hCellArea) os_invalidate_rect(g->hCellArea, nullptr, false);
        return 0;
    case OSM_STYLECHANGED: {
        const auto* change = reinterpret_cast<const OsStyleStruct*>(lp);
        // Only a change of GS_READONLY in the window style matters, and only while an editor
        // exists.
        if (!g || wp != OS_GWL_STYLE || !change || !g->hEditor) break;
        if (!((change->old_style ^ change->new_style) & GS_READONLY)) break;
        // A disabled cell stays read-only when the grid becomes editable.
        const GridColumn& c = g->column(g->iCurrentColumn);
        const bool disabled = (c.pStates[static_cast<std::size_t>(g->iCurrentRow)] & CellDisabled) != 0;
        yygridwindowstate(g->hEditor, c.iType, (change->new_style & GS_READONLY) || disabled ? 1 : 0, 0);
        return 0;
    }
    case GM_SETSIZE:
        if (!g) return 0;
        g->nRows = static_cast<std::int32_t>(wp);
        g->nColumns = static_cast<std::int32_t>(lp);
        // One header slot more than the visible rows, but no more than the rows: 10 visible rows
        // give 11 slots for 50 rows and 4 for 4.
        g->nRowHeaderSlots = g->nRowHeaders = std::min(g->nVisibleRows + 1, g->nRows);
        g->nRowsAllocated = g->nRows;
        return 0;
    case GM_ROWLABELS:
        // -1 reports a failure, as row_labels does.
        if (!g || !lp) return -1;
        return row_labels(grid, *g, static_cast<std::int32_t>(wp), reinterpret_cast<const char*>(lp));
    case GM_BUILDCOLUMNS:
        if (!g) return 0;
        return build_columns(grid, *g, static_cast<OsHandle>(wp), reinterpret_cast<const std::int32_t*>(lp));
    case GM_SCROLLRANGES:
        if (g) scroll_ranges(grid, *g);
        return 0;
    case GM_SETNOMOUSE:
        if (g) g->bInitialised = g->bNoMouse = 1;
        return 0;
    default:
        if (g) {
            std::intptr_t out = 0;
            // Other messages go to grid_window_message; those it does not take reach the default
            // procedure.
            if (grid_window_message(grid, *g, msg, wp, lp, out)) return out;
        }
        break;
    }
    return os_def_window_proc(grid, msg, wp, lp);
}

std::intptr_t yygridrowtemplateproc(OsHandle dialog, std::uint32_t msg, std::uintptr_t, std::intptr_t lp) {
    if (msg == OSM_INITDIALOG) {
        for (OsHandle c : os_child_windows(dialog)) {
            // Every child gets a new field record except a numeric control that already has one.
            if (grid_numeric_class(c) && yyfieldrecord(c)) continue;
            grid_new_record(c);
        }
        yydialogqdx(dialog, static_cast<std::int32_t>(lp), -1);
    } else if (msg == OSM_DESTROY) {
        // Each child's record is freed with the dialog.
        for (OsHandle c : os_child_windows(dialog)) grid_release_record(c);
    }
    return 0;
}

namespace {

// A decimal token of the "[Grids]" line: blanks skipped, then characters up
// to the next blank or line end. False when there is no number there.
bool grid_token(const char*& p, std::int32_t& value, const char*& start) {
    while (*p == ' ' || *p == '\t') ++p;
    start = p;
    const char* q = p;
    // An optional sign may precede the digits, but at least one digit must follow.
    if (*q == '-' || *q == '+') ++q;
    if (*q < '0' || *q > '9') return false;
    long long v = 0;
    bool neg = *p == '-';
    // The value is capped at 2^40 while digits are read, so long runs cannot overflow, and is then
    // clamped to the int32 range: "99999999999" gives INT32_MAX.
    for (; *q >= '0' && *q <= '9'; ++q) v = std::min<long long>(v * 10 + (*q - '0'), 1LL << 40);
    // A token must end at a blank, tab, line end or the text's end, so "12x" is no number. p moves
    // only on success, while start is left at the first non-blank either way.
    if (*q && *q != ' ' && *q != '\t' && *q != '\r' && *q != '\n') return false;
    value = static_cast<std::int32_t>(std::clamp<long long>(neg ? -v : v, INT32_MIN, INT32_MAX));
    p = q;
    return true;
}

// A grid whose set-up failed goes, with the record its dialog gave it: the
// dialog frees only the records of the controls it still has.
void destroy_failed(OsHandle grid) {
    // The columns built before the failure hold records of their own; they
    // go here, whatever order the windows are then taken down in.
    if (GridData* g = yygriddata(grid); g && g->hCellArea)
        for (OsHandle c : os_child_windows(g->hCellArea)) grid_release_record(c);
    grid_release_record(grid);
    os_destroy_window(grid);
}

}  // namespace

std::int32_t yygridinitialise(OsHandle grid, const char* text) {
    GridData* g = yygriddata(grid);
    if (!g || !text) return 0;
    const char* p = text;
    const char* start = p;
    std::int32_t columns = 0, rows = 0, tmpl = 0;
    // Each token is read only when the one before it was; "5 10 200" gives 5 columns, 10 rows and
    // template 200.
    const bool c_ok = grid_token(p, columns, start);
    const bool r_ok = c_ok && grid_token(p, rows, start);
    const char* tmpl_start = p;
    const bool t_ok = r_ok && grid_token(p, tmpl, tmpl_start);
    if (g->bInitialised) {
        // Already set up: nothing changes.
        return static_cast<std::int32_t>(tmpl_start - text);
    }
    // Negative counts, counts above the limits or a missing token destroy the grid; the offset
    // returned is then where the template token starts, or where reading stopped.
    const bool counts_ok = t_ok && columns >= 0 && rows >= 0 && columns <= GridMaxColumns && rows <= GridMaxRows;
    if (!counts_ok) {
        destroy_failed(grid);
        return static_cast<std::int32_t>((t_ok ? tmpl_start : p) - text);
    }
    // Rows go in wp and columns in lp, as GM_SETSIZE reads them.
    os_send_message(grid, GM_SETSIZE, static_cast<std::uintptr_t>(rows), columns);
    g->nColumnsDeclared = g->nColumns;
    // The template dialog is made from the template number and supplies the column controls.
    const OsHandle dialog = os_create_dialog(tmpl, wtab.wWindow[0], yygridrowtemplateproc, tmpl);
    bool failed = dialog == 0;
    std::int32_t consumed = static_cast<std::int32_t>(tmpl_start - text);
    if (os_get_style(grid) & GS_ROWHEADERS) {
        // The row-label width is the first token of the next line.
        const char* q = p;
        while (*q && *q != '\n') ++q;
        if (*q) ++q;
        while (*q == ' ' || *q == '\t') ++q;
        const char* wstart = q;
        std::int32_t width = 0;
        const char* dummy = q;
        if (!grid_token(q, width, dummy) && *wstart) {
            // The next line holds no width (another section follows): the
            // set-up fails and the reader goes on with that line, which
            // would otherwise be taken for labels.
            failed = true;
        } else if (!failed) {
            const auto used = os_send_message(grid, GM_ROWLABELS, static_cast<std::uintptr_t>(width),
                                              reinterpret_cast<std::intptr_t>(wstart));
            // The text consumed runs to the last character row_labels read.
            if (used < 0) failed = true;
            else consumed = static_cast<std::int32_t>(wstart - text + used);
        } else {
            // No template: the entry's width and label lines are read all
            // the same, so the reader does not take them for grid entries.
            const char* e = q;
            while (*e && *e != '\n') ++e;
            if (*e) ++e;
            std::string label;
            if (!(os_get_style(grid) & GS_NOROWLABELTEXT))
                for (std::int32_t j = 0; j < rows && label_line(e, label); ++j) {}
            // The count stops at the last character read.
            consumed = static_cast<std::int32_t>((e - 1) - text);
        }
    }
    // Columns are built in template order, with no positions.
    if (!failed && !os_send_message(grid, GM_BUILDCOLUMNS, static_cast<std::uintptr_t>(dialog), 0)) failed = true;
    if (!failed) {
        os_send_message(grid, GM_SCROLLRANGES, 0, 0);
        g->bInitialised = 1;
        g->idTemplate = tmpl;
    }
    // The template dialog is always destroyed once the columns have copied from it.
    if (dialog) os_destroy_window(dialog);
    // A failed grid is destroyed together with its records.
    if (failed) destroy_failed(grid);
    return consumed;
}

void yygridcopy(OsHandle dest, OsHandle source) {
    GridData* n = yygriddata(dest);
    GridData* o = yygriddata(source);
    if (!n || !o) return;
    // Row count, current cell and scroll positions are copied in every case.
    n->nRows = o->nRows;
    n->iCurrentColumn = o->iCurrentColumn;
    n->iCurrentRow = o->iCurrentRow;
    n->iFirstColumn = o->iFirstColumn;
    n->iLastColumn = o->iLastColumn;
    n->iTopRow = o->iTopRow;
    const std::uint32_t style = os_get_style(source);
    // For a source that is not a modal dialog's, the column storage and row labels are shared
    // pointers, so both grids see the same cells; its row headers are made again in the new grid,
    // and a cell area too when the new grid has none.
    if (!yyismodaldialog(source)) {
        grid_copy_setup(*n, *o);
        n->nVisibleRows = o->nVisibleRows;
        n->nRowHeaderSlots = o->nRowHeaderSlots;
        n->nRowHeaders = o->nRowHeaders;
        n->nScrollFactor = o->nScrollFactor;
        n->pColumns = o->pColumns;
        n->pRowLabels = o->pRowLabels;
        n->phRowHeaders.clear();
        // Headers are made in the source's child order, at the same client positions and with the
        // source's style; the column header is left to the new grid's own.
        for (OsHandle c : os_child_windows(source)) {
            if (c == o->hColumnHeader) continue;
            OsRect r;
            os_get_window_rect(c, r);
            OsPoint tl{r.left, r.top};
            os_screen_to_client(source, tl);
            const bool header = grid_atom_is(c, "SysHeader32");
            if (header) {
                // With its style: the label of a row not in use stays hidden.
                const OsHandle h = grid_make_header(dest, tl.x, tl.y, r.width(), r.height(), os_get_control_id(c), o->hFont,
                                                    os_get_style(c));
                if (!h) continue;
                OsHeaderItem it;
                header_item_text(c, 0, &it);
                grid_insert_header_item(h, 0, it.cxy, it.text, it.fmt);
                n->phRowHeaders.push_back(h);
            } else if (c == o->hCellArea && !n->hCellArea) {
                n->hCellArea = grid_make_cell_area(dest, *n, os_get_ex_style(c), os_get_style(c), os_get_control_id(c));
                if (n->hCellArea && o->hFont)
                    os_send_message(n->hCellArea, OSM_SETFONT, static_cast<std::uintptr_t>(o->hFont), 0);
            }
        }
        if ((style & GS_COLUMNHEADER) && o->hColumnHeader && n->hColumnHeader) {
            // The captions in the old grid's font, whoever sends the new
            // grid its font afterwards.
            if (o->hFont) os_send_message(n->hColumnHeader, OSM_SETFONT, static_cast<std::uintptr_t>(o->hFont), 0);
            grid_copy_column_header(*o, *n, false);
            OsRect hr;
            os_get_window_rect(o->hColumnHeader, hr);
            os_set_window_pos(n->hColumnHeader, 0, 0, 0, hr.width(), hr.height(),
                              OS_SWP_NOMOVE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        }
    } else if (style & GS_ROWHEADERS) {
        // For a modal source only each row label's text, width and format are copied, into as many
        // headers as both grids and nRowHeaders allow.
        const std::size_t count = std::min<std::size_t>({static_cast<std::size_t>(std::max(0, o->nRowHeaders)),
                                                         o->phRowHeaders.size(), n->phRowHeaders.size()});
        for (std::size_t i = 0; i < count; ++i) {
            OsHeaderItem it;
            header_item_text(o->phRowHeaders[i], 0, &it);
            it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            os_send_message(n->phRowHeaders[i], HDM_SETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
        }
    }
    // The scroll bars stand where the old grid's do.
    struct Bar { std::int32_t bar; std::uint32_t style; };
    // Scroll info is copied for each bar the source's style has and can report.
    for (const Bar b : {Bar{OS_SB_VERT, OS_WS_VSCROLL}, Bar{OS_SB_HORZ, OS_WS_HSCROLL}}) {
        OsScrollInfo si;
        if (!(style & b.style) || !os_get_scroll_info(source, b.bar, si)) continue;
        si.mask = OS_SIF_ALL;
        os_set_scroll_info(dest, b.bar, si);
    }
    // The editor's text, up to 32767 characters, and its check state, choice or value with its
    // defined and modified flags, follow the source's editor.
    if (o->hEditor) {
        if (!n->hEditor) yyGridCreateCurrent(dest);
        if (n->hEditor) {
            grid_set_editor_text(n->hEditor, yyGridGetString(o->hEditor).substr(0, 32767));
            // Without columns the editor is treated as a text cell.
            const std::int32_t type = n->pColumns ? n->column(n->iCurrentColumn).iType : GridText;
            if (type == GridCheckBox) {
                os_send_message(n->hEditor, BM_SETCHECK, static_cast<std::uintptr_t>(os_send_message(o->hEditor, BM_GETCHECK, 0, 0)), 0);
            } else if (type == GridMenu) {
                const std::intptr_t sel = os_send_message(o->hEditor, CB_GETCURSEL, 0, 0);
                if (sel >= 0) os_send_message(n->hEditor, CB_SETCURSEL, static_cast<std::uintptr_t>(sel), 0);
            } else if (FieldRecord* of = yyfieldrecord(o->hEditor)) {
                if (FieldRecord* nf = yyfieldrecord(n->hEditor)) {
                    nf->value = of->value;
                    nf->defined = of->defined;
                }
                os_send_message(n->hEditor, EM_SETMODIFY, static_cast<std::uintptr_t>(os_send_message(o->hEditor, EM_GETMODIFY, 0, 0)), 0);
            }
        }
    }
}

void yyGridClear(OsHandle grid, std::int32_t clear_options) {
    GridData* g = yygriddata(grid);
    if (!g || !g->pColumns) return;
    yygridselectnone(grid);
    // The editor is emptied by type; a menu editor loses its options when clear_options is set and
    // otherwise chooses its first option.
    if (g->hEditor) {
        const std::int32_t type = g->column(g->iCurrentColumn).iType;
        if (type <= GridDouble) {
            grid_set_editor_text(g->hEditor, "");
            os_send_message(g->hEditor, EM_SETMODIFY, 0, 0);
            if (FieldRecord* f = yyfieldrecord(g->hEditor)) {
                f->value = 0.0;
                f->defined = 0;
            }
        } else if (type == GridCheckBox) {
            os_send_message(g->hEditor, BM_SETCHECK, 0, 0);
        } else if (clear_options) {
            os_send_message(g->hEditor, CB_RESETCONTENT, 0, 0);
        } else {
            os_send_message(g->hEditor, CB_SETCURSEL, 0, 0);
        }
    }
    // All four vectors are filled so a column's values are cleared whatever its type; menu
    // controls also lose their options with clear_options.
    for (GridColumn& c : *g->pColumns) {
        if (clear_options && c.iType == GridMenu) os_send_message(c.hControl, CB_RESETCONTENT, 0, 0);
        std::fill(c.texts.begin(), c.texts.end(), std::string());
        std::fill(c.ints.begin(), c.ints.end(), 0);
        std::fill(c.reals.begin(), c.reals.end(), 0.0f);
        std::fill(c.doubles.begin(), c.doubles.end(), 0.0);
        // Each cell keeps only CellDisabled; its other flags are cleared.
        for (std::uint8_t& s : c.pStates) s &= CellDisabled;
    }
    if (g->hCellArea) {
        os_invalidate_rect(g->hCellArea, nullptr, false);
        os_update_window(g->hCellArea);
    }
}
