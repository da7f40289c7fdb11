// The cell interface of the grid control: cells read and written by type,
// menu options, labels, colours, ranges, spin steps, cell states, the
// selection, the rows in use and the column set. Indices are 0-based; a
// failure is left as a status in the first argument (-1 no grid, -2 out of
// range or wrong type, -3 undefined or not storable), success leaves it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_p.h"
#include "lib/grid/grid_window.h"
#include "lib/window/convert.h"
#include "lib/window/messages.h"
#include "platform/controls/os_dialog.h"

namespace {

// Format used when a column's field record has no format or an empty one, and the first answer
// yygridgetformat gives before it finds a grid.
constexpr const char* DefaultFormat = "(G15.5E2)";

// A converter's fixed text up to its NUL, without trailing blanks.
std::string field_text(std::string s) {
    // Cuts the buffer at the first NUL a converter wrote, then strips the blank padding on both
    // sides, so a buffer holding "       42   " yields "42".
    s.resize(std::strlen(s.c_str()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// The characters of a text in front of its first NUL.
std::string_view until_nul(std::string_view t) {
    // Without a NUL the whole view is returned unchanged.
    const auto z = t.find('\0');
    return z == std::string_view::npos ? t : t.substr(0, z);
}

// True for an empty text and for one holding only spaces before its first NUL, so "   \0x" counts
// as blank.
bool blank(std::string_view t) { return until_nul(t).find_first_not_of(' ') == std::string_view::npos; }

// Size is a room that includes a terminator, so at most size - 1 characters are kept:
// cut("ABCDEF", 4) gives "ABC", and a size of 1 or 0 gives an empty string.
std::string cut(std::string_view t, std::int32_t size) {
    // In 64 bits: a room of INT_MIN must leave room for nothing, not wrap round to the whole text.
    return std::string(until_nul(t).substr(0, static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{size} - 1))));
}

// Checks the declared column count and the size of the column vector, so a count that runs ahead
// of the storage never indexes past it; a grid with no column set fails.
bool column_ok(const GridData& g, std::int32_t c) {
    return g.pColumns && c >= 0 && c < g.nColumns && static_cast<std::size_t>(c) < g.pColumns->size();
}
// Rows are limited to nRows, the rows in use, not to nRowsAllocated; routines that also reach
// unused rows test the row themselves.
bool cell_ok(const GridData& g, std::int32_t c, std::int32_t r) { return column_ok(g, c) && r >= 0 && r < g.nRows; }
// Only while an editor exists does a cell count as current; such a cell is read and written
// through its editor, whose text can be newer than the stored arrays.
bool is_current(const GridData& g, std::int32_t c, std::int32_t r) {
    return g.hEditor && c == g.iCurrentColumn && r == g.iCurrentRow;
}

OsHandle grid_window(std::int32_t ref) { return yygridfromref(ref); }

// Whether the redraw is immediate follows the shared grid_state.bCellUpdate setting.
void redraw(OsHandle grid, std::int32_t c, std::int32_t r) { yyGridRedrawCell(grid, c, r, grid_state.bCellUpdate); }

// Repaints the visible rows, from the top row through one row past the last visible one, capped at
// the allocated rows: with top 10, 20 visible and 100 allocated, rows 10 to 30 are redrawn, then
// the cell area is painted at once.
void repaint_column(OsHandle grid, GridData& g, std::int32_t c) {
    for (std::int32_t r = g.iTopRow; r <= g.iTopRow + g.nVisibleRows && r < g.nRowsAllocated; ++r)
        yyGridRedrawCell(grid, c, r, false);
    if (g.hCellArea) os_update_window(g.hCellArea);
}

// Byte of a packed colour at the given bit shift: for 0x00FF8000, shifts 0, 8 and 16 give 0, 128
// and 255.
std::uint8_t channel(std::int32_t colour, int shift) { return static_cast<std::uint8_t>((colour >> shift) & 0xFF); }

void split_colour(std::int32_t colour, std::array<std::int32_t, 3>& out) {
    // -1 is a colour that was never set; it is reported as -1 in all three channels rather than
    // split into bytes.
    if (colour == -1) {
        out = {-1, -1, -1};
        return;
    }
    // The lowest byte becomes the first of the three values.
    out = {channel(colour, 0), channel(colour, 8), channel(colour, 16)};
}

// Sets one colour (flag bit, three bytes) of a cell's entry as yyFieldColour2 does.
void set_cell_colour(CellColour& e, std::uint8_t bit, std::uint8_t* rgb, std::int32_t r, std::int32_t g, std::int32_t b) {
    // A first value of -1 leaves the flag and bytes as they are, 256 clears the flag, and any
    // other value sets the flag and keeps the low byte of each channel, so 300 is stored as 44.
    if (r == -1) return;
    if (r == 256) {
        e.flags = static_cast<std::uint8_t>(e.flags & ~bit);
        return;
    }
    e.flags |= bit;
    rgb[0] = static_cast<std::uint8_t>(r & 0xFF);
    rgb[1] = static_cast<std::uint8_t>(g & 0xFF);
    rgb[2] = static_cast<std::uint8_t>(b & 0xFF);
}

// Stores the range in the control's field record and, for a spin control, in its up-down buddy,
// whose limits are clamped to ±31073 and truncated; -1e6 reaches the buddy as -31073. Returns
// false only when the control has no field record.
bool buddy_range(OsHandle control, double min, double max) {
    FieldRecord* f = yyfieldrecord(control);
    if (!f) return false;
    f->range_min = min;
    f->range_max = max;
    if (f->buddy) {
        const auto clampi = [](double v) { return yytruncint(std::clamp(v, -31073.0, 31073.0)); };
        // The up-down takes its upper limit in the first half of the packed argument, so max is
        // passed before min.
        os_send_message(f->buddy, UDM_SETRANGE, 0, os_make_lparam(clampi(max), clampi(min)));
    }
    return true;
}

}  // namespace

// ---- shared helpers --------------------------------------------------------------------
std::string grid_record_format(OsHandle control) {
    // Returns a copy of the record's format, or DefaultFormat when the control has no field
    // record, no format or an empty one.
    FieldRecord* f = yyfieldrecord(control);
    if (!f || !f->format || f->format->empty()) return DefaultFormat;
    return *f->format;
}

// Sets both flags; yygridgetinfo reports them as codes 6 (as 1 - bUnsaved) and 7.
void grid_mark_changed(GridData& g) { g.bUnsaved = g.bChanged = 1; }

// Text of a numeric cell in its column's format. The row must index the column's arrays and the
// column must be integer, real or double; any type other than integer or real is read as double.
std::string grid_number_text(GridColumn& c, std::int32_t row, const std::string& format) {
    const auto r = static_cast<std::size_t>(row);
    // An undefined cell has no text at all, not a formatted zero.
    if (!(c.pStates[r] & CellDefined)) return {};
    // Real and double values are written into a 255-blank buffer and integers into a 12-blank one,
    // which field_text then trims.
    std::string s(255, ' ');
    if (c.iType == GridInteger) {
        s.assign(12, ' ');
        yyint2st(c.ints[r], s);
    } else if (c.iType == GridReal) {
        yyrea2st(c.reals[r], s, format);
    } else {
        yydbl2st(c.doubles[r], s, format);
    }
    return field_text(s);
}

OsHandle yygridfromref(std::int32_t ref) {
    // A nonzero ref is a dialog item id in the current dialog; zero asks for the grid of the
    // current window.
    if (ref != 0) {
        // Only a grid answers: other items of the dialog (its static texts
        // share one id) are no grid for the cell routines to work on.
        const OsHandle d = yycurrentdialog();
        const OsHandle w = d ? os_get_dlg_item(d, ref) : 0;
        return yygriddata(w) ? w : 0;
    }
    // The grid of the current window when it is a grid window; grid windows
    // keep their grid as the only grid among the frame's descendants.
    const OsHandle frame = valid_slot(wtab.wIndex) ? wtab.wWindow[ix(wtab.wIndex)] : 0;
    // Only a frame whose special kind is 4 is searched; any other current window yields no grid.
    if (!frame || yyspecialkind(frame) != 4) return 0;
    // Depth-first walk over the frame's descendants with an explicit stack; the first window found
    // with grid data is returned.
    std::vector<OsHandle> todo{frame};
    while (!todo.empty()) {
        const OsHandle w = todo.back();
        todo.pop_back();
        for (OsHandle c : os_child_windows(w)) {
            if (yygriddata(c)) return c;
            todo.push_back(c);
        }
    }
    return 0;
}

// On failure ref becomes -1 and grid is left untouched; a grid whose column set is missing counts
// as no grid.
GridData* grid_of_ref(std::int32_t& ref, OsHandle* grid) {
    const OsHandle w = grid_window(ref);
    GridData* g = yygriddata(w);
    if (!g || !g->pColumns) {
        ref = -1;
        return nullptr;
    }
    if (grid) *grid = w;
    return g;
}

namespace {

// Cells of any type, and the cells a text can be put into (text and numbers).
constexpr std::int32_t AnyCell = -1, TextOrNumberCell = -2;

// The grid of a cell of the kind a routine takes (a column type, AnyCell or
// TextOrNumberCell); nullptr when there is none, with -1 in ref when there is
// no grid and -2 when the cell is out of range or of another kind.
GridData* cell_grid(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t kind,
                    OsHandle* grid = nullptr) {
    GridData* g = grid_of_ref(ref, grid);
    if (!g) return nullptr;
    // TextOrNumberCell accepts every column whose type code is at most GridDouble; a column type
    // given as kind must match exactly.
    const bool fits = cell_ok(*g, column, row) &&
                      (kind == AnyCell || (kind == TextOrNumberCell ? g->column(column).iType <= GridDouble
                                                                    : g->column(column).iType == kind));
    if (!fits) {
        ref = -2;
        return nullptr;
    }
    return g;
}

}  // namespace

// ---- reading cells -----------------------------------------------------------------------
void yygridgetcellstring(std::int32_t& ref, std::int32_t column, std::int32_t row, std::string& text, std::int32_t size) {
    // The text is left unchanged on any failure. A current cell gives its editor's text, so edits
    // not yet stored are seen.
    GridData* g = cell_grid(ref, column, row, TextOrNumberCell);
    if (!g) return;
    GridColumn& c = g->column(column);
    if (is_current(*g, column, row)) {
        text = cut(yyGridGetString(g->hEditor), size);
        return;
    }
    if (c.iType == GridText) text = cut(c.texts[static_cast<std::size_t>(row)], size);
    else text = cut(grid_number_text(c, row, grid_record_format(c.hControl)), size);
}

// On any failure the value is left as it was; -3 means the cell is blank or undefined.
void yygridgetcellvalue(std::int32_t& ref, std::int32_t column, std::int32_t row, double& value) {
    GridData* g = cell_grid(ref, column, row, TextOrNumberCell);
    if (!g) return;
    GridColumn& c = g->column(column);
    const auto r = static_cast<std::size_t>(row);
    if (is_current(*g, column, row)) {
        // At most 255 characters of the editor's text are examined.
        const std::string t = yyGridGetString(g->hEditor).substr(0, 255);
        if (blank(t)) {
            ref = -3;
            return;
        }
        FieldRecord* f = yyfieldrecord(g->hEditor);
        // A text column, an editor without a field record or a modified editor is parsed from its
        // text; an unmodified editor answers with its record's value instead of re-parsing the
        // text it shows.
        if (c.iType == GridText || !f || os_send_message(g->hEditor, EM_GETMODIFY, 0, 0)) yyst2dbl(value, t);
        else value = f->value;
        return;
    }
    switch (c.iType) {
    case GridText:
        // A text cell is parsed as a number only when it holds something other than spaces.
        if (blank(c.texts[r])) ref = -3;
        else yyst2dbl(value, c.texts[r]);
        return;
    case GridInteger:
    case GridReal:
    case GridDouble:
        if (!(c.pStates[r] & CellDefined)) {
            ref = -3;
            return;
        }
        // Real cells are widened to double; integers convert exactly.
        value = c.iType == GridInteger ? c.ints[r] : c.iType == GridReal ? static_cast<double>(c.reals[r]) : c.doubles[r];
        return;
    default:
        return;
    }
}

void yygridgetcellcheck(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t& value) {
    // Another column type is out of range too, so the caller learns of it.
    GridData* g = cell_grid(ref, column, row, GridCheckBox);
    if (!g) return;
    // The editor's check state is read live; other cells give the stored integer.
    if (is_current(*g, column, row)) value = static_cast<std::int32_t>(os_send_message(g->hEditor, BM_GETCHECK, 0, 0));
    else value = g->column(column).ints[static_cast<std::size_t>(row)];
}

void yygridgetcellmenu(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t& option) {
    GridData* g = cell_grid(ref, column, row, GridMenu);
    if (!g) return;
    // The option is the 0-based list index plus 1, so a combo with no selection, which reports -1,
    // gives option 0.
    if (is_current(*g, column, row)) option = static_cast<std::int32_t>(os_send_message(g->hEditor, CB_GETCURSEL, 0, 0)) + 1;
    else option = g->column(column).ints[static_cast<std::size_t>(row)] + 1;
}

// Failures set no status beyond a missing grid: a wrong column or an option outside 1 to the
// list's count returns with text untouched.
void yygridgetmenustring(std::int32_t& ref, std::int32_t column, std::int32_t option, std::string& text, std::int32_t size) {
    GridData* g = grid_of_ref(ref);
    if (!g || !column_ok(*g, column) || g->column(column).iType != GridMenu) return;
    const OsHandle h = g->column(column).hControl;
    const auto n = static_cast<std::int32_t>(os_send_message(h, CB_GETCOUNT, 0, 0));
    if (option < 1 || option > n) return;
    const auto len = os_send_message(h, CB_GETLBTEXTLEN, static_cast<std::uintptr_t>(option - 1), 0);
    // One byte more than the reported length leaves room for the terminating NUL.
    std::string s(static_cast<std::size_t>(std::max<std::intptr_t>(0, len)) + 1, '\0');
    os_send_message(h, CB_GETLBTEXT, static_cast<std::uintptr_t>(option - 1), reinterpret_cast<std::intptr_t>(s.data()));
    text = cut(s, size);
}

void yygridgetformat(std::int32_t& ref, std::int32_t column, std::string& text, std::int32_t size) {
    // Every other column type, a missing column and a missing grid answer with DefaultFormat.
    text = cut(DefaultFormat, size);
    GridData* g = grid_of_ref(ref);
    if (!g || !column_ok(*g, column)) return;
    GridColumn& c = g->column(column);
    // Only real and double columns carry a format of their own.
    if (c.iType == GridReal || c.iType == GridDouble) text = cut(grid_record_format(c.hControl), size);
}

// Colours come back as three channels each, -1 meaning unset. A missing grid sets all six to -1; a
// row beyond the allocated rows leaves them untouched.
void yygridgetcolour(std::int32_t& ref, std::int32_t column, std::int32_t row, std::array<std::int32_t, 3>& text,
                     std::array<std::int32_t, 3>& back) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) {
        text = back = {-1, -1, -1};
        return;
    }
    if (!column_ok(*g, column) || row < 0 || row >= g->nRowsAllocated) return;
    GridColumn& c = g->column(column);
    // A per-cell colour table, once made by yygridcolourcell, takes precedence; flag bit 1 marks a
    // text colour and bit 2 a background.
    if (!c.pColours.empty()) {
        const CellColour& e = c.pColours[static_cast<std::size_t>(row)];
        text = (e.flags & 1) ? std::array<std::int32_t, 3>{e.text[0], e.text[1], e.text[2]} : std::array<std::int32_t, 3>{-1, -1, -1};
        back = (e.flags & 2) ? std::array<std::int32_t, 3>{e.back[0], e.back[1], e.back[2]} : std::array<std::int32_t, 3>{-1, -1, -1};
        return;
    }
    FieldRecord* f = yyfieldrecord(c.hControl);
    FieldRecord* own = yyfieldrecord(grid);
    // Without a table the column control's colours are used, falling back to the grid's own record
    // for each one still unset.
    std::int32_t tc = f ? f->text_colour : -1, bc = f ? f->background_colour : -1;
    if (tc == -1 && own) tc = own->text_colour;
    if (bc == -1 && own) bc = own->background_colour;
    split_colour(tc, text);
    split_colour(bc, back);
}

void yygridgetalign(std::int32_t& ref, std::int32_t column, std::int32_t& align) {
    // 0 is left, 1 centre and 2 right; check boxes are always centred, menus always left, and
    // other columns follow their edit style.
    align = 0;
    GridData* g = grid_of_ref(ref);
    if (!g || !column_ok(*g, column)) return;
    GridColumn& c = g->column(column);
    if (c.iType == GridCheckBox) align = 1;
    else if (c.iType == GridMenu) align = 0;
    else {
        const std::uint32_t s = os_get_style(c.hControl);
        align = (s & OS_ES_RIGHT) ? 2 : (s & OS_ES_CENTER) ? 1 : 0;
    }
}

void yygridgetlabels(std::int32_t& ref, std::int32_t& column_header, std::int32_t& row_width) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) return;
    column_header = g->hColumnHeader ? 1 : 0;
    // The row label width is reported only for a grid with the row-header style; otherwise 0.
    row_width = (os_get_style(grid) & GS_ROWHEADERS) ? g->nRowLabelWidth : 0;
}

void yygridgetcolumnlabel(std::int32_t& ref, std::int32_t item, std::string& text, std::int32_t size) {
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    text.clear();
    // Item may run to nColumns itself; a grid without a column header gives an empty text.
    if (!g->hColumnHeader || item < 0 || item > g->nColumns) return;
    OsHeaderItem it;
    it.mask = HDI_TEXT;
    // The receiving room is never less than 1 character, even for a size of 0 or less.
    it.text_max = std::max(1, size);
    os_send_message(g->hColumnHeader, HDM_GETITEM, static_cast<std::uintptr_t>(item), reinterpret_cast<std::intptr_t>(&it));
    text = cut(it.text, size);
}

void yygridgetrowlabel(std::int32_t& ref, std::int32_t row, std::string& text, std::int32_t size) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) return;
    // Rows up to the allocated count are accepted; a row outside them returns with text untouched,
    // while a grid without row headers gives an empty text.
    if (row < 0 || row >= g->nRowsAllocated) return;
    text.clear();
    if (!(os_get_style(grid) & GS_ROWHEADERS) || !g->pRowLabels || static_cast<std::size_t>(row) >= g->pRowLabels->size())
        return;
    // Row labels are held to 50 characters, so size is capped at 51: a size of 80 still returns at
    // most 50.
    text = cut((*g->pRowLabels)[static_cast<std::size_t>(row)], std::min(size, 51));
}

void yygridcelltype(std::int32_t& ref, std::int32_t column, std::int32_t& type) {
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    if (!column_ok(*g, column)) {
        ref = -2;
        return;
    }
    // Internal type codes 0 to 5 map onto the codes reported to callers; a code outside that range
    // is clamped to the nearest end, so type 2 gives 6 and type 9 gives 11.
    static constexpr std::int32_t codes[] = {4, 5, 6, 7, 9, 11};
    type = codes[std::clamp(g->column(column).iType, 0, 5)];
}

void yygridcelllength(std::int32_t& ref, std::int32_t column, std::int32_t& length) {
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    if (!column_ok(*g, column) || g->column(column).iType != GridText) {
        ref = -2;
        return;
    }
    // The length counts a terminator, matching cut's convention: a column holding at most 20
    // characters reports 21.
    length = g->column(column).nMaxLength + 1;
}

// ---- writing cells -------------------------------------------------------------------------
void yygridputcellstring(std::int32_t& ref, std::int32_t column, std::int32_t row, double value, std::string_view text,
                         std::string_view format, std::int32_t text_size, std::int32_t format_size) {
    OsHandle grid = 0;
    // A value of 0 asks for the text to be parsed; any other value is stored as the number and the
    // text is what the cell shows.
    GridData* g = cell_grid(ref, column, row, TextOrNumberCell, &grid);
    if (!g) return;
    GridColumn& c = g->column(column);
    const auto r = static_cast<std::size_t>(row);
    const std::string_view t = until_nul(text);
    const std::string fmt = cut(format, format_size);
    const bool nonblank = !blank(t);
    // The selection is cleared before anything is written.
    yygridselectnone(grid);
    double v = value;
    int valid = 0;
    // With value 0 and text "2.5", v becomes 2.5; with value 3, v stays 3 whatever the text holds.
    if (value == 0.0) yyst2dblcheck(v, valid, t);
    FieldRecord* f = nullptr;
    if (is_current(*g, column, row)) {
        grid_set_editor_text(g->hEditor, t);
        f = yyfieldrecord(g->hEditor);
        if (f) {
            // The editor's record takes the parsed number only when value was 0 and the text
            // parsed; otherwise it takes value.
            f->value = (value == 0.0 && valid) ? v : value;
            f->defined = nonblank ? 1 : 0;
        }
        // Clearing the modify flag makes yygridgetcellvalue read the record's value instead of
        // re-parsing the new text.
        os_send_message(g->hEditor, EM_SETMODIFY, 0, 0);
    } else {
        // A non-current cell uses the column control's record, so a new format reaches every cell
        // of the column; a current cell's format goes to its editor's record only.
        f = yyfieldrecord(c.hControl);
    }
    if (f) {
        // Formats are compared case-insensitively, so "(f10.3)" matches "(F10.3)" and leaves the
        // stored format alone; a record without a format always receives the new one.
        const bool same = f->format && f->format->size() == fmt.size() &&
                          std::equal(fmt.begin(), fmt.end(), f->format->begin(), [](char a, char b) {
                              return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                          });
        if (!same) {
            delete f->format;
            f->format = new std::string(fmt);
            // All real and double cells of the column show through that format, so the whole
            // visible column is repainted.
            if (c.iType == GridReal || c.iType == GridDouble) repaint_column(grid, *g, column);
        }
    }
    switch (c.iType) {
    case GridText:
        // Text is cut to the smaller of the column's length and text_size - 1: with nMaxLength 10
        // and text_size 80, at most 10 characters are kept.
        c.texts[r] = std::string(t.substr(0, static_cast<std::size_t>(std::max(0, std::min(c.nMaxLength + 1, text_size) - 1))));
        break;
    case GridInteger:
        c.ints[r] = yytruncint(v);
        break;
    case GridReal:
        c.reals[r] = static_cast<float>(v);
        break;
    // Only double columns reach this branch, since cell_grid admitted text and number columns
    // alone.
    default:
        c.doubles[r] = v;
        break;
    }
    std::uint8_t& st = c.pStates[r];
    // Definedness follows the text, not the number: an empty text marks the cell undefined, while
    // "   " leaves it defined but not non-blank.
    st = static_cast<std::uint8_t>(t.empty() ? (st & ~CellDefined) : (st | CellDefined));
    st = static_cast<std::uint8_t>(nonblank ? (st | CellNonBlank) : (st & ~CellNonBlank));
    grid_mark_changed(*g);
    redraw(grid, column, row);
}

namespace {
// Stores the integer of a check-box or menu cell; the current cell's editor
// shows it at once (check state or list choice), any other cell is redrawn.
void put_int_cell(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t type, std::int32_t value,
                  std::uint32_t editor_msg) {
    OsHandle grid = 0;
    GridData* g = cell_grid(ref, column, row, type, &grid);
    if (!g) return;
    // As for text cells, the selection is cleared before the value is stored.
    yygridselectnone(grid);
    g->column(column).ints[static_cast<std::size_t>(row)] = value;
    // The editor message carries the value as its first argument, so the current cell's control
    // shows it at once.
    if (is_current(*g, column, row)) os_send_message(g->hEditor, editor_msg, static_cast<std::uintptr_t>(value), 0);
    else redraw(grid, column, row);
    grid_mark_changed(*g);
}
}  // namespace

void yygridputcellcheck(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t value) {
    // The value passes through grid_check_state before it is stored and shown.
    put_int_cell(ref, column, row, GridCheckBox, grid_check_state(value), BM_SETCHECK);
}

void yygridputcelloption(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t option) {
    // Options count from 1, the list from 0; the lowest option has no predecessor to wrap to.
    const auto index = static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, std::int64_t{option} - 1));
    put_int_cell(ref, column, row, GridMenu, index, CB_SETCURSEL);
}

void yygridputmenustring(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t& not_found,
                         std::string_view text) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    // A cell outside the rows in use or outside a menu column returns with not_found and ref
    // untouched.
    if (!g || !cell_ok(*g, column, row) || g->column(column).iType != GridMenu) return;
    GridColumn& c = g->column(column);
    const std::string t(until_nul(text));
    // A start of -1 makes the exact search cover the whole list from its first entry.
    const auto found = os_send_message(c.hControl, CB_FINDSTRINGEXACT, static_cast<std::uintptr_t>(-1),
                                       reinterpret_cast<std::intptr_t>(t.c_str()));
    // A text not in the list selects the first option and sets not_found to 1.
    const std::int32_t index = found >= 0 ? static_cast<std::int32_t>(found) : 0;
    not_found = found >= 0 ? 0 : 1;
    c.ints[static_cast<std::size_t>(row)] = index;
    if (is_current(*g, column, row)) os_send_message(g->hEditor, CB_SETCURSEL, static_cast<std::uintptr_t>(index), 0);
    else redraw(grid, column, row);
}

// Mode 0 accepts only rows in use, any other mode the allocated rows. Menu cells are cleared only
// in mode 2, where they go back to their first option.
void yygridclearcell(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t mode) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) return;
    const std::int32_t limit = mode == 0 ? g->nRows : g->nRowsAllocated;
    if (!column_ok(*g, column) || row < 0 || row >= limit) {
        ref = -2;
        return;
    }
    GridColumn& c = g->column(column);
    const auto r = static_cast<std::size_t>(row);
    // The selection goes first, also for a menu cell that then stays as it is.
    yygridselectnone(grid);
    if (c.iType == GridMenu && mode != 2) {
        ref = -2;
        return;
    }
    if (is_current(*g, column, row)) {
        // Text and number editors are emptied, left unmodified and their records made undefined,
        // so later reads give -3.
        if (c.iType <= GridDouble) {
            grid_set_editor_text(g->hEditor, "");
            os_send_message(g->hEditor, EM_SETMODIFY, 0, 0);
            if (FieldRecord* f = yyfieldrecord(g->hEditor)) {
                f->value = 0.0;
                f->defined = 0;
            }
        } else if (c.iType == GridCheckBox) {
            os_send_message(g->hEditor, BM_SETCHECK, 0, 0);
        } else {
            os_send_message(g->hEditor, CB_SETCURSEL, 0, 0);
        }
    }
    switch (c.iType) {
    case GridText: c.texts[r].clear(); break;
    case GridReal: c.reals[r] = 0.0f; break;
    case GridDouble: c.doubles[r] = 0.0; break;
    // Integer, check-box and menu cells all keep their value in ints and go back to 0.
    default: c.ints[r] = 0; break;
    }
    // Only the disabled bit survives, so the defined and non-blank flags are dropped; a menu cell
    // keeps its state bits as they were.
    if (c.iType != GridMenu) c.pStates[r] &= CellDisabled;
    redraw(grid, column, row);
}

// ---- menu options ----------------------------------------------------------------------------
void yygridputmenu(std::int32_t& ref, std::int32_t column, std::int32_t row, std::string_view text) {
    // Appends the option to the column's list control, which every cell of the column shares, and
    // also to the editor when the given cell is current; row matters only for that test. A wrong
    // column sets ref to -1.
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    if (!column_ok(*g, column) || g->column(column).iType != GridMenu) {
        ref = -1;
        return;
    }
    const std::string t(until_nul(text));
    os_send_message(g->column(column).hControl, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
    if (is_current(*g, column, row)) os_send_message(g->hEditor, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
}

// Empties the column's list and, when the given cell is current, its editor's list too; a wrong
// column sets ref to -1.
void yygridclearmenu(std::int32_t& ref, std::int32_t column, std::int32_t row) {
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    if (!column_ok(*g, column) || g->column(column).iType != GridMenu) {
        ref = -1;
        return;
    }
    os_send_message(g->column(column).hControl, CB_RESETCONTENT, 0, 0);
    if (is_current(*g, column, row)) os_send_message(g->hEditor, CB_RESETCONTENT, 0, 0);
}

// ---- labels and colours ----------------------------------------------------------------------
void yygridlabelcolumn(std::int32_t& ref, std::int32_t item, std::string_view text, std::int32_t size) {
    GridData* g = grid_of_ref(ref);
    // A missing column header or an item outside 0 to nColumns returns with no status.
    if (!g || !g->hColumnHeader || item < 0 || item > g->nColumns) return;
    OsHeaderItem it;
    it.mask = HDI_TEXT;
    it.text = cut(text, size);
    os_send_message(g->hColumnHeader, HDM_SETITEM, static_cast<std::uintptr_t>(item), reinterpret_cast<std::intptr_t>(&it));
    os_update_window(g->hColumnHeader);
}

// The label is stored capped at 50 characters; a grid without the row-header style or labels
// returns with nothing changed.
void yygridlabelrow(std::int32_t& ref, std::int32_t row, std::string_view text, std::int32_t size) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g || !(os_get_style(grid) & GS_ROWHEADERS) || !g->pRowLabels) return;
    if (row < 0 || static_cast<std::size_t>(row) >= g->pRowLabels->size()) return;
    (*g->pRowLabels)[static_cast<std::size_t>(row)] = cut(text, std::min(size, 51));
    // Only labels of rows shown in header windows are pushed out at once: with top row 10 and 15
    // headers, row 12 goes to header window 2; other rows show theirs when scrolled in.
    if (row >= g->iTopRow && row < g->iTopRow + g->nRowHeaders &&
        static_cast<std::size_t>(row - g->iTopRow) < g->phRowHeaders.size()) {
        const OsHandle h = g->phRowHeaders[static_cast<std::size_t>(row - g->iTopRow)];
        OsHeaderItem it;
        it.mask = HDI_TEXT | HDI_FORMAT;
        it.text = (*g->pRowLabels)[static_cast<std::size_t>(row)];
        it.fmt = HDF_STRING | HDF_LEFT;
        os_send_message(h, HDM_SETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
        os_update_window(h);
    }
}

// Each triple follows set_cell_colour's rule: -1 keeps the colour, 256 clears it, anything else
// sets it.
void yygridcolourcell(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t tr, std::int32_t tg,
                      std::int32_t tb, std::int32_t br, std::int32_t bg, std::int32_t bb) {
    OsHandle grid = 0;
    GridData* g = cell_grid(ref, column, row, AnyCell, &grid);
    if (!g) return;
    GridColumn& c = g->column(column);
    // The table is made on first use for every allocated row and seeded with the column's own
    // colours, so the cells not coloured here keep their look.
    if (c.pColours.empty()) {
        // Storage that cannot be had leaves the column without cell colours.
        std::vector<CellColour> made;
        try {
            made.resize(static_cast<std::size_t>(g->nRowsAllocated));
        } catch (const std::bad_alloc&) {
            ref = -3;
            return;
        } catch (const std::length_error&) {
            ref = -3;
            return;
        }
        CellColour base;
        if (FieldRecord* f = yyfieldrecord(c.hControl)) {
            if (f->text_colour != -1)
                set_cell_colour(base, 1, base.text, channel(f->text_colour, 0), channel(f->text_colour, 8), channel(f->text_colour, 16));
            if (f->background_colour != -1)
                set_cell_colour(base, 2, base.back, channel(f->background_colour, 0), channel(f->background_colour, 8),
                                channel(f->background_colour, 16));
        }
        // Each row starts from the same seeded entry before the requested cell is changed.
        std::fill(made.begin(), made.end(), base);
        c.pColours = std::move(made);
    }
    CellColour& e = c.pColours[static_cast<std::size_t>(row)];
    set_cell_colour(e, 1, e.text, tr, tg, tb);
    set_cell_colour(e, 2, e.back, br, bg, bb);
    // The current cell's editor gets the same colours so it matches the stored cell.
    if (is_current(*g, column, row)) {
        yyFieldColour2(g->hEditor, 1, tr, tg, tb);
        yyFieldColour2(g->hEditor, 2, br, bg, bb);
    }
    redraw(grid, column, row);
}

// Setting a column colour drops its per-cell table, so every cell falls back to the column colours
// again.
void yygridcolourcolumn(std::int32_t& ref, std::int32_t column, std::int32_t tr, std::int32_t tg, std::int32_t tb,
                        std::int32_t br, std::int32_t bg, std::int32_t bb) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) return;
    if (!column_ok(*g, column)) {
        ref = -2;
        return;
    }
    GridColumn& c = g->column(column);
    c.pColours.clear();
    // An empty table is what yygridgetcolour and yygridcolourcell test, and shrinking releases its
    // storage as well.
    c.pColours.shrink_to_fit();
    yyFieldColour2(c.hControl, 1, tr, tg, tb);
    yyFieldColour2(c.hControl, 2, br, bg, bb);
    if (g->hEditor && column == g->iCurrentColumn) {
        yyFieldColour2(g->hEditor, 1, tr, tg, tb);
        yyFieldColour2(g->hEditor, 2, br, bg, bb);
    }
    repaint_column(grid, *g, column);
}

// ---- column settings and cell state ---------------------------------------------------------
void yygridrange(std::int32_t& ref, std::int32_t column, double min, double max) {
    // The range goes into the column control's record and buddy, and into the editor's when it
    // edits this column, so the current cell checks and spins within it at once.
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    if (!column_ok(*g, column)) {
        ref = -2;
        return;
    }
    buddy_range(g->column(column).hControl, min, max);
    if (g->hEditor && column == g->iCurrentColumn) buddy_range(g->hEditor, min, max);
}

// Status is left untouched when the value passes. Only a range with min no greater than max is
// checked: with 0 to 10, a value of 11 gives -3, while a range whose min exceeds its max accepts
// everything.
void yygridrangecheck2(std::int32_t& status, OsHandle grid, std::int32_t column, double value) {
    GridData* g = yygriddata(grid);
    if (!g || !g->pColumns) {
        status = -1;
        return;
    }
    if (!column_ok(*g, column)) {
        status = -2;
        return;
    }
    FieldRecord* f = yyfieldrecord(g->column(column).hControl);
    // Written as "not inside" so that a NaN, inside no range, is refused too.
    if (f && f->range_min <= f->range_max && !(value >= f->range_min && value <= f->range_max)) status = -3;
}

void yygridrangecheck(std::int32_t& ref, std::int32_t column, double value) {
    // A missing grid is reported as -1 by yygridrangecheck2 itself.
    yygridrangecheck2(ref, grid_window(ref), column, value);
}

namespace {

template <class Apply>
void spin_steps(std::int32_t& ref, std::int32_t column, const char* cls, Apply apply) {
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    if (!column_ok(*g, column) || !grid_atom_is(g->column(column).hControl, cls)) {
        ref = -2;
        return;
    }
    if (FieldRecord* f = yyfieldrecord(g->column(column).hControl)) apply(*f);
    if (g->hEditor && column == g->iCurrentColumn)
        if (FieldRecord* f = yyfieldrecord(g->hEditor)) apply(*f);
}

}  // namespace

void yygridspinstepi(std::int32_t& ref, std::int32_t column, std::int32_t small, std::int32_t large, std::int32_t option) {
    spin_steps(ref, column, "INTEGERSPIN", [&](FieldRecord& f) {
        f.spin_small = small;
        // A large step of 0 repeats the small one: small 1, large 0 gives both steps 1.
        f.spin_large = large == 0 ? small : large;
        f.spin_offset = option;
    });
}

void yygridspinstepr(std::int32_t& ref, std::int32_t column, float small, float large) {
    spin_steps(ref, column, "REALSPIN", [&](FieldRecord& f) {
        f.spin_small = small;
        f.spin_large = large;
    });
}

void yygridspinstepd(std::int32_t& ref, std::int32_t column, double small, double large) {
    spin_steps(ref, column, "DOUBLESPIN", [&](FieldRecord& f) {
        f.spin_small = small;
        f.spin_large = large;
    });
}

// State 1 enables the cell and any other value disables it; the current cell's editor is switched
// to match instead of a redraw.
void yygridcellstate(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t state) {
    OsHandle grid = 0;
    GridData* g = cell_grid(ref, column, row, AnyCell, &grid);
    if (!g) return;
    std::uint8_t& st = g->column(column).pStates[static_cast<std::size_t>(row)];
    st = static_cast<std::uint8_t>(state == 1 ? (st & ~CellDisabled) : (st | CellDisabled));
    if (is_current(*g, column, row)) yygridwindowstate(g->hEditor, g->column(column).iType, state == 1 ? 0 : 1, 1);
    else redraw(grid, column, row);
}

void yygridwindowstate(OsHandle editor, std::int32_t type, std::int32_t readonly, std::int32_t redraw_now) {
    // The editor's grandparent is taken to be its grid.
    const OsHandle grid = os_get_parent(os_get_parent(editor));
    // A grid with the read-only style never makes an editor writable; only disabling reaches it
    // then.
    if (!readonly && (os_get_style(grid) & GS_READONLY) && yygriddata(grid)) return;
    // Text and number editors switch read-only mode, and a spin editor's up-down is disabled along
    // with it.
    if (type <= GridDouble) {
        os_send_message(editor, EM_SETREADONLY, readonly ? 1 : 0, 0);
        if (redraw_now) os_update_window(editor);
        if (FieldRecord* f = yyfieldrecord(editor); f && f->buddy) {
            os_enable_window(f->buddy, !readonly);
            if (redraw_now) {
                os_invalidate_rect(f->buddy, nullptr, true);
                os_update_window(f->buddy);
            }
        }
    } else if (type == GridCheckBox) {
        // A plain check box doesn't toggle when clicked, while an auto check box does; menu
        // editors are left as they are.
        os_send_message(editor, BM_SETSTYLE, readonly ? OS_BS_CHECKBOX : OS_BS_AUTOCHECKBOX, redraw_now);
    }
}

// ---- grid-level routines ----------------------------------------------------------------------
void yygridgetinfo(std::int32_t& ref, std::int32_t code, std::int32_t& value) {
    // Ref -2 asks for the state the last closed grid left in grid_state; only codes 6 and 7 answer
    // it.
    if (ref == -2) {
        if (code == 6) value = 1 - grid_state.last_unsaved;
        else if (code == 7) value = grid_state.last_changed;
        return;
    }
    GridData* g = grid_of_ref(ref);
    if (!g) return;
    switch (code) {
    case 1: value = g->nColumns; break;
    case 2: value = g->nRowsAllocated; break;
    case 3: value = g->nRows; break;
    // Positions are reported 1-based; unknown codes leave value untouched.
    case 4: value = g->iCurrentColumn + 1; break;
    case 5: value = g->iCurrentRow + 1; break;
    case 6: value = 1 - g->bUnsaved; break;
    case 7: value = g->bChanged; break;
    case 8: value = g->iFirstColumn + 1; break;
    case 9: value = g->iTopRow + 1; break;
    case 10: value = g->iSelFirstColumn + 1; break;
    case 11: value = g->iSelFirstRow + 1; break;
    case 12: value = g->iSelLastColumn + 1; break;
    case 13: value = g->iSelLastRow + 1; break;
    case 101: value = g->nRowHeaders; break;
    case 102: value = g->nColumnsDeclared; break;
    default: break;
    }
}

void yygridgetinfostring(std::int32_t window, std::int32_t code, std::string& text, std::int32_t size) {
    // Codes 1 to 3 name the find text, the extra text and the file name; other codes return with
    // text untouched.
    if (code < 1 || code > 3) return;
    // Window -1: what the last closed modal grid window left behind; an open
    // grid window answers from its own record.
    if (window == -1) {
        text = cut(grid_state.last_texts[static_cast<std::size_t>(code - 1)], size);
        return;
    }
    if (!valid_slot(window)) return;
    const GridWindowData* r = yygridwindata(wtab.wWindow[ix(window)]);
    if (!r) return;
    text = cut(code == 1 ? r->szFindText : code == 2 ? r->szExtraText : r->szFileName, size);
}

// When the grid's parent can take the focus, the cell becomes current with keyboard focus;
// otherwise it becomes current without it.
void yygridcellfocus(std::int32_t& ref, std::int32_t column, std::int32_t row, std::int32_t caret) {
    OsHandle grid = 0;
    GridData* g = cell_grid(ref, column, row, AnyCell, &grid);
    if (!g) return;
    yygridselectnone(grid);
    const OsHandle parent = os_get_parent(grid);
    if (os_is_window_visible(parent) && os_is_window_enabled(parent)) {
        os_set_focus(parent);
        yygridupdatecell(grid, column, row, true);
        const OsHandle f = os_get_focus();
        const bool edit = grid_atom_is(f, "EDIT") || grid_numeric_class(f);
        // A caret of 0 or more puts an empty selection at that character of an edit editor and
        // scrolls it into view; check-box and menu editors ignore it.
        if (caret >= 0 && edit) {
            os_send_message(f, EM_SETSEL, static_cast<std::uintptr_t>(caret), caret);
            os_send_message(f, EM_SCROLLCARET, 0, 0);
        }
    } else {
        yygridupdatecell(grid, column, row, false);
    }
}

void yygridclearselection(std::int32_t& ref) {
    OsHandle grid = 0;
    if (grid_of_ref(ref, &grid)) yygridselectnone(grid);
}

// Both corners must lie within the rows in use; the range routine takes rows before columns.
void yygridsetselection(std::int32_t& ref, std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) return;
    if (!cell_ok(*g, col1, row1) || !cell_ok(*g, col2, row2)) {
        ref = -2;
        return;
    }
    yygridselectrange(grid, row1, row2, col1, col2);
}

void yygridsetrows(std::int32_t& ref, std::int32_t rows) {
    OsHandle grid = 0;
    if (!grid_of_ref(ref, &grid)) return;
    yygridsetrows2(grid, rows);
}

// n is clamped to 1 through the allocated rows: 0 becomes 1, and 500 with 100 allocated becomes
// 100.
void yygridsetrows2(OsHandle grid, std::int32_t n) {
    GridData* g = yygriddata(grid);
    if (!g || !g->pColumns || g->nRowsAllocated < 1) return;
    n = std::clamp(n, 1, g->nRowsAllocated);
    yygridselectnone(grid);
    // The current editor's contents are stored before the row count changes under it.
    yyGridStoreCurrent(grid);
    const bool headers = (os_get_style(grid) & GS_ROWHEADERS) != 0;
    const auto slot = [&](std::int32_t i) { return static_cast<std::size_t>(i) < g->phRowHeaders.size() ? g->phRowHeaders[static_cast<std::size_t>(i)] : 0; };
    // Headers for rows newly in use are shown only while the old rows filled no more than the
    // visible area.
    if (headers && n > g->nRows && g->nRows <= g->nVisibleRows)
        for (std::int32_t i = g->nRows; i < std::min({n, g->nVisibleRows + 1, g->nRowsAllocated}); ++i)
            if (const OsHandle h = slot(i)) os_show_window(h, OS_SW_SHOW);
    g->nRows = n;
    // Headers for rows beyond the new count are hidden.
    if (headers)
        for (std::int32_t i = g->nRows; i < std::min(g->nRowHeaders, g->nRowsAllocated); ++i)
            if (const OsHandle h = slot(i)) os_show_window(h, OS_SW_HIDE);
    // When the current row or the bottom of the view lies past the rows in use, the current row
    // moves to the last row and the view scrolls so it ends there: with 30 rows, 10 visible and
    // row 40 current, row 29 becomes current and row 20 the top.
    if (g->iCurrentRow >= g->nRows || g->iTopRow + g->nVisibleRows - 1 >= g->nRows) {
        if (g->iCurrentRow >= g->nRows) g->iCurrentRow = g->nRows - 1;
        g->iTopRow = std::max(0, g->iCurrentRow - g->nVisibleRows + 1);
        yyGridUpdateRowLabels(grid);
        yyGridUpdateCurrent(grid);
        const OsHandle d = yycurrentdialog();
        const OsHandle f = os_get_focus();
        // Focus returns to the grid only if it was already within it and the current dialog can
        // take it.
        if (d && os_is_window_visible(d) && os_is_window_enabled(d) && f && (f == grid || os_is_child(grid, f)))
            os_set_focus(grid);
    }
    // The scroll bars are fitted to the new row count before the cells are repainted.
    os_send_message(grid, GM_SCROLLRANGES, 0, 0);
    if (g->hCellArea) {
        os_invalidate_rect(g->hCellArea, nullptr, true);
        os_update_window(g->hCellArea);
    }
    // A grid window fits its frame to the new rows.
    if (GridWindowData* w = yygridwindata(os_get_parent(grid))) yyGridWinSize(*w);
}

// A count outside 0 to GridMaxColumns sets -1 and changes nothing; otherwise the old columns are
// destroyed and the new ones built from the grid's row template.
void yygridredefine(std::int32_t& ref, std::int32_t columns, const std::int32_t* positions) {
    OsHandle grid = 0;
    GridData* g = grid_of_ref(ref, &grid);
    if (!g) return;
    if (columns < 0 || columns > GridMaxColumns) {
        ref = -1;
        return;
    }
    yygridselectnone(grid);
    const OsHandle focus = os_get_focus();
    // Whether the grid held the focus is noted before its windows are destroyed.
    const bool had_focus = focus && (focus == grid || os_is_child(grid, focus));
    // The grid scrolls to its top left corner as a person would scroll it,
    // so that the row labels and the scroll bars go there with the cells.
    g->iCurrentColumn = g->iCurrentRow = 0;
    os_send_message(grid, OSM_VSCROLL, SB_THUMBPOSITION, 0);
    os_send_message(grid, OSM_HSCROLL, SB_THUMBPOSITION, 0);
    // The editor goes before the column controls it belongs to.
    yyGridDestroyCurrent(grid);
    // Header items are deleted from the front until the header reports failure; each column loses
    // its up-down, its field record and its control, and the column set is released.
    const auto drop_columns = [&] {
        if (g->hColumnHeader)
            while (os_send_message(g->hColumnHeader, HDM_DELETEITEM, 0, 0)) {}
        if (g->pColumns)
            for (GridColumn& c : *g->pColumns) {
                if (!c.hControl) continue;
                // A spin column's up-down lives beside its control in the cell area.
                if (FieldRecord* f = yyfieldrecord(c.hControl); f && f->buddy) {
                    os_destroy_window(f->buddy);
                    f->buddy = 0;
                }
                grid_release_record(c.hControl);
                os_destroy_window(c.hControl);
            }
        g->pColumns.reset();
    };
    drop_columns();
    // A fresh instance of the grid's row template is made for GM_BUILDCOLUMNS to build the columns
    // from at the given positions.
    const OsHandle tmpl = os_create_dialog(g->idTemplate, wtab.wWindow[0], yygridrowtemplateproc, g->idTemplate);
    g->nColumns = columns;
    const bool ok = tmpl && os_send_message(grid, GM_BUILDCOLUMNS, static_cast<std::uintptr_t>(tmpl),
                                            reinterpret_cast<std::intptr_t>(positions));
    if (ok) {
        os_send_message(grid, GM_SCROLLRANGES, 0, 0);
        if (had_focus && os_is_window_visible(grid)) os_set_focus(grid);
        if (g->hCellArea) {
            os_invalidate_rect(g->hCellArea, nullptr, true);
            os_update_window(g->hCellArea);
        }
        if (GridWindowData* w = yygridwindata(os_get_parent(grid))) yyGridWinSize(*w);
    } else {
        // Columns built before the failure have no neighbours with cells:
        // the grid is left with no columns at all rather than half a set.
        drop_columns();
        g->pColumns = std::make_shared<GridColumns>();
        g->nColumns = 0;
        g->iFirstColumn = g->iLastColumn = 0;
        os_send_message(grid, GM_SCROLLRANGES, 0, 0);
        if (g->hCellArea) {
            os_invalidate_rect(g->hCellArea, nullptr, true);
            os_update_window(g->hCellArea);
        }
        ref = -1;
    }
    // The template instance is destroyed whether the build succeeded or not.
    if (tmpl) os_destroy_window(tmpl);
}
