// Sorting a range of grid rows on one key column, and finding a text in the
// cells of a grid. Both keep their arguments in GridSortBlock and must not
// overlap.
#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_p.h"
#include "lib/window/convert.h"
#include "lib/window/errors.h"
#include "lib/window/strings.h"
#include "platform/controls/os_dialog.h"

namespace {

// Slot numbers in grid_state.GridSortBlock. WGridSort and WGridFind both fill these slots before
// they call the helpers below, and the helpers read their arguments back from the slots rather
// than taking them as parameters.
enum SortMember { SbGrid = 0, SbColumn = 1, SbColumns = 2, SbType = 3, SbDescending = 4, SbIgnoreCase = 5, SbLabels = 6 };

// The return is a reference, so an assignment through sb() writes straight into the shared block.
std::int32_t& sb(SortMember m) { return grid_state.GridSortBlock[static_cast<std::size_t>(m)]; }

// The grid being sorted, found once per sort; keys are still read from the
// cells at every comparison.
struct SortTarget {
    // Set by WGridSort through grid_of_ref and reset to empty when the sort ends. While g is null,
    // yygridsortget leaves keys untouched and yygridsortswap looks the grid up by its reference
    // instead.
    OsHandle grid = 0;
    GridData* g = nullptr;
};
SortTarget sort_target;

// For the current cell with an open editor, the editor holds the live value. Readers take that
// value in place of the value stored in the column arrays.
bool is_current(const GridData& g, std::int32_t c, std::int32_t r) {
    return g.hEditor && c == g.iCurrentColumn && r == g.iCurrentRow;
}

// Whether number key a comes before number key b. The largest number as the
// key of an undefined cell would tie with a value as large and fall behind an
// infinity; a NaN is neither below nor above anything, which would leave it
// wherever it stood and split the numbers around it. So values come first,
// then undefined cells, then NaNs, whichever the direction.
template <typename T>
bool number_before(const GridSortKey& ka, const GridSortKey& kb, T a, T b, bool desc) {
    // order is 0 for a value, 1 for an undefined cell and 2 for a NaN, so the order alone settles
    // any pair that differs in it. Two undefined cells, or two NaNs, tie.
    if (ka.order != kb.order) return ka.order < kb.order;
    if (ka.order != 0) return false;
    return desc ? a > b : a < b;
}

// Whether key a comes before key b.
bool before(const GridSortKey& a, const GridSortKey& b) {
    const bool desc = sb(SbDescending) != 0;
    int cmp = 0;
    // Type 4 is text, 5 integer, 6 real and 7 double. Every other type compares ikey as a plain
    // integer.
    switch (sb(SbType)) {
    case 4: {
        // The shorter key is padded with spaces, and bytes compare unsigned. So "AB" and "AB "
        // tie, "AB" comes before "AB!" (space 32 is below '!' 33), and bytes above 127 follow all
        // ASCII.
        const auto n = static_cast<std::size_t>(std::max(a.text_length, b.text_length));
        for (std::size_t k = 0; k < n && cmp == 0; ++k) {
            const auto ca = static_cast<unsigned char>(k < static_cast<std::size_t>(a.text_length) ? a.text[k] : ' ');
            const auto cb = static_cast<unsigned char>(k < static_cast<std::size_t>(b.text_length) ? b.text[k] : ' ');
            cmp = ca < cb ? -1 : ca > cb ? 1 : 0;
        }
        break;
    }
    case 5: return number_before(a, b, a.ikey, b.ikey, desc);
    case 6: return number_before(a, b, a.rkey, b.rkey, desc);
    case 7: return number_before(a, b, a.dkey, b.dkey, desc);
    default: cmp = a.ikey < b.ikey ? -1 : a.ikey > b.ikey ? 1 : 0; break;
    }
    // Descending only inverts the three-way result, so equal keys are never before each other in
    // either direction.
    return desc ? cmp > 0 : cmp < 0;
}

// Lets the partition skip swapping two rows whose keys tie. A swap moves every column and redraws
// both rows.
bool equal_keys(const GridSortKey& a, const GridSortKey& b) { return !before(a, b) && !before(b, a); }

// Fetches the key of a row (1-based) into k.
void key_of(std::int32_t row, GridSortKey& k, std::int32_t length) {
    // Takes a 1-based row. If the row or column is out of range, k keeps whatever it held before.
    yygridsortget(sb(SbColumn), row, sb(SbIgnoreCase), k, length);
}

// Turns 1-based sort rows into the 0-based rows yygridsortswap expects.
void swap_rows(std::int32_t a, std::int32_t b) { yygridsortswap(sb(SbGrid), a - 1, b - 1, sb(SbLabels)); }

// Rows of at most six: the exchange sort.
void exchange_sort(std::int32_t lo, std::int32_t hi, std::int32_t length, GridSortKey& ki, GridSortKey& kj) {
    // Each later row whose key comes before row i is swapped into row i. ki is then read again,
    // because row i now holds the smaller key. Keys are fetched fresh each time, since a swap
    // moves the cell data itself.
    for (std::int32_t i = lo; i < hi; ++i) {
        key_of(i, ki, length);
        for (std::int32_t j = i + 1; j <= hi; ++j) {
            key_of(j, kj, length);
            if (before(kj, ki)) {
                swap_rows(i, j);
                key_of(i, ki, length);
            }
        }
    }
}

}  // namespace

// column and row are 1-based. Out-of-range input, or no sort target, returns without touching key.
void yygridsortget(std::int32_t column, std::int32_t row, std::int32_t ignore_case, GridSortKey& key, std::int32_t length) {
    GridData* g = sort_target.g;
    if (!g || !g->pColumns) return;
    const std::int32_t c = column - 1, r = row - 1;
    if (c < 0 || c >= g->nColumns || r < 0 || r >= g->nRows) return;
    GridColumn& col = g->column(c);
    const auto rr = static_cast<std::size_t>(r);
    const bool desc = sb(SbDescending) != 0;
    const bool current = is_current(*g, c, r);
    // Only number keys set order to anything but 0; the other key kinds reset it here.
    key.order = 0;
    switch (col.iType) {
    case GridText: {
        std::string t = current ? yyGridGetString(g->hEditor) : col.texts[rr];
        // Keeps at most length-1 characters. With length 5, "ABCDEF" becomes "ABCD". A length of 1
        // or less empties every text.
        if (t.size() >= static_cast<std::size_t>(std::max(1, length))) t.resize(static_cast<std::size_t>(std::max(0, length - 1)));
        if (t.empty()) {
            // An empty cell becomes byte 255 ascending and a space descending. Either way it sorts
            // after texts with a first byte below 255, or above space, respectively.
            key.text.assign(1, desc ? ' ' : static_cast<char>(255));
            key.text_length = 1;
            return;
        }
        // Case is folded after the cut, so the limit counts the original characters.
        if (ignore_case) iuppercase(t);
        key.text = std::move(t);
        key.text_length = static_cast<std::int32_t>(key.text.size());
        return;
    }
    case GridInteger:
    case GridReal:
    case GridDouble: {
        double v = 0.0;
        bool defined = true;
        // A blank editor counts as undefined. Typed text, or an editor with no field record, is
        // parsed; otherwise the record value set by grid_load_editor is used.
        if (current) {
            const std::string t = yyGridGetString(g->hEditor);
            FieldRecord* f = yyfieldrecord(g->hEditor);
            defined = t.find_first_not_of(' ') != std::string::npos;
            if (defined) {
                if (!f || os_send_message(g->hEditor, EM_GETMODIFY, 0, 0)) yyst2dbl(v, t);
                else v = f->value;
            }
        } else {
            defined = (col.pStates[rr] & CellDefined) != 0;
            v = col.iType == GridInteger ? col.ints[rr] : col.iType == GridReal ? static_cast<double>(col.reals[rr]) : col.doubles[rr];
        }
        // NaN is tested only for defined cells, so an undefined cell stays order 1 whatever its
        // stored value.
        key.order = !defined ? 1 : std::isnan(v) ? 2 : 0;
        if (col.iType == GridInteger)
            key.ikey = defined ? yytruncint(v)
                               : (desc ? -2147483647 : 2147483647);
        else if (col.iType == GridReal)
            key.rkey = defined ? static_cast<float>(v) : (desc ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max());
        else
            key.dkey = defined ? v : (desc ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max());
        return;
    }
    case GridCheckBox:
        // A check box key is its check state, taken from the editor or from the stored int.
        key.ikey = current ? static_cast<std::int32_t>(os_send_message(g->hEditor, BM_GETCHECK, 0, 0)) : col.ints[rr];
        return;
    default:
        // The selection index plus one, so "no selection" (-1) becomes 0 and sorts before every
        // option when ascending.
        key.ikey = current ? static_cast<std::int32_t>(os_send_message(g->hEditor, CB_GETCURSEL, 0, 0)) + 1 : col.ints[rr] + 1;
        return;
    }
}

// a and b are 0-based and checked against the allocated rows. The selection is cleared before
// anything moves.
void yygridsortswap(std::int32_t ref, std::int32_t a, std::int32_t b, std::int32_t move_labels) {
    OsHandle grid = sort_target.grid;
    GridData* g = sort_target.g;
    if (!g) g = grid_of_ref(ref, &grid);
    if (!g || !g->pColumns || a < 0 || b < 0 || a >= g->nRowsAllocated || b >= g->nRowsAllocated) return;
    yygridselectnone(grid);
    // Labels move only when asked, when the grid shows row headers, and when both rows have a
    // label.
    if (move_labels && (os_get_style(grid) & GS_ROWHEADERS) && g->pRowLabels &&
        static_cast<std::size_t>(std::max(a, b)) < g->pRowLabels->size()) {
        std::swap((*g->pRowLabels)[static_cast<std::size_t>(a)], (*g->pRowLabels)[static_cast<std::size_t>(b)]);
        for (std::int32_t row : {a, b}) {
            // Only headers in view are rewritten. With iTopRow 10, row 12 uses header slot 2 and
            // row 30 is skipped.
            if (row < g->iTopRow || row > g->iTopRow + g->nRowHeaders - 1) continue;
            const auto slot = static_cast<std::size_t>(row - g->iTopRow);
            if (slot >= g->phRowHeaders.size()) continue;
            OsHeaderItem it;
            it.mask = HDI_TEXT;
            it.text = (*g->pRowLabels)[static_cast<std::size_t>(row)];
            os_send_message(g->phRowHeaders[slot], HDM_SETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
        }
    }
    // The editor's value stands for the current cell's, and the value moving
    // into the current cell is shown in it afterwards.
    const bool editor_row = g->hEditor && (g->iCurrentRow == a || g->iCurrentRow == b);
    // Storing the editor first moves its latest text with its row. Loading it afterwards shows the
    // value that arrived in the current cell.
    if (editor_row) yyGridStoreCurrent(grid);
    const auto ra = static_cast<std::size_t>(a), rb = static_cast<std::size_t>(b);
    for (std::int32_t c = 0; c < g->nColumns; ++c) {
        GridColumn& col = g->column(c);
        switch (col.iType) {
        // Text and check/menu columns swap only their values, while number columns also swap their
        // cell states. Text cell states therefore stay with the row position.
        case GridText: std::swap(col.texts[ra], col.texts[rb]); break;
        case GridInteger:
            std::swap(col.ints[ra], col.ints[rb]);
            std::swap(col.pStates[ra], col.pStates[rb]);
            break;
        case GridReal:
            std::swap(col.reals[ra], col.reals[rb]);
            std::swap(col.pStates[ra], col.pStates[rb]);
            break;
        case GridDouble:
            std::swap(col.doubles[ra], col.doubles[rb]);
            std::swap(col.pStates[ra], col.pStates[rb]);
            break;
        default: std::swap(col.ints[ra], col.ints[rb]); break;
        }
        // Only invalidates; with update false, nothing is painted yet.
        yyGridRedrawCell(grid, c, a, false);
        yyGridRedrawCell(grid, c, b, false);
    }
    if (editor_row) grid_load_editor(*g);
    // During WGridSort bCellUpdate is off, so painting waits for yygridcellredrawon.
    if (grid_state.bCellUpdate && g->hCellArea) os_update_window(g->hCellArea);
    // Any swap, even of equal rows, marks the grid as changed and unsaved.
    g->bUnsaved = g->bChanged = 1;
}

void yygridsort(std::int32_t lo, std::int32_t hi, std::int32_t length) {
    GridSortKey pivot, ki, kj;
    // The middle row's key as pivot; the smaller part is sorted by recursion
    // and the larger one by the loop, so the depth stays logarithmic.
    // The range is the caller's, unchecked: a last row far below the first
    // is an empty range, whose width only 64 bits hold.
    while (std::int64_t{hi} - lo >= 6) {
        // lo and hi are 1-based and inclusive. The pivot key is a copy, so later swaps cannot
        // change it.
        key_of(lo + (hi - lo) / 2, pivot, length);
        // i and j start one outside the range. Each scan stops at a key not strictly on its side
        // of the pivot, and the pivot's own row stops both scans at the latest.
        std::int32_t i = lo - 1, j = hi + 1;
        for (;;) {
            do key_of(++i, ki, length);
            while (before(ki, pivot));
            do key_of(--j, kj, length);
            while (before(pivot, kj));
            if (i >= j) break;
            if (!equal_keys(ki, kj)) swap_rows(i, j);
        }
        // When both scans meet on a pivot-equal row, that row is left in the lower part and the
        // upper part starts after it.
        if (i == j) ++i;
        // Example: lo 1, hi 20, j 4, i 5. The part 1..4 is smaller, so it is recursed, and the
        // loop goes on with 5..20.
        if (j - lo < hi - i) {
            if (lo < j) yygridsort(lo, j, length);
            lo = i;
        } else {
            if (i < hi) yygridsort(i, hi, length);
            hi = j;
        }
    }
    // What remains spans at most six rows. A single row, or an empty range with hi below lo, needs
    // nothing.
    if (hi > lo) exchange_sort(lo, hi, length, ki, kj);
}

// field names the grid; column is 1-based. flags bit 1 sorts descending, bit 2 ignores case and
// bit 4 moves row labels with their rows. row1 and row2 default to the whole grid.
void WGridSort(std::int32_t field, std::int32_t column, GridOptInt flags, GridOptInt row1, GridOptInt row2) {
    constexpr std::string_view name = "WGridSort";
    // Error 1005 means there is no current dialog.
    if (dialog_state.current_id == 0) {
        yyerror(1005, name);
        return;
    }
    sb(SbGrid) = field;
    std::int32_t rows = 0;
    // Query 3 gives the row count in use.
    yygridgetinfo(sb(SbGrid), 3, rows);
    // -2 names no grid: only the last modal grid window's flags answer to it.
    if (sb(SbGrid) == -1 || field == -2) {
        sb(SbGrid) = field;
        yyerror(1006, name);
        return;
    }
    // Query 1 gives the column count, which bounds column (error 1017).
    yygridgetinfo(sb(SbGrid), 1, sb(SbColumns));
    if (column < 1 || column > sb(SbColumns)) {
        yyerror(1017, name);
        return;
    }
    sb(SbColumn) = column;
    const std::int32_t f = flags.value_or(0);
    sb(SbDescending) = (f & 1) ? 1 : 0;
    sb(SbIgnoreCase) = (f & 2) ? 1 : 0;
    sb(SbLabels) = (f & 4) ? 1 : 0;
    // The range is held inside the rows in use, as the find holds its own.
    const std::int32_t first = std::max(1, row1.value_or(1));
    const std::int32_t last = std::min(rows, row2.value_or(rows));
    std::int32_t type = 0, length = 1;
    yygridcelltype(sb(SbGrid), column - 1, type);
    sb(SbType) = type;
    // Only text columns need a key length; other types keep 1, which their keys never read.
    if (type == 4) yygridcelllength(sb(SbGrid), column - 1, length);
    std::int32_t ref = field;
    sort_target.g = grid_of_ref(ref, &sort_target.grid);
    // Each swap only invalidates while redraw is off. yygridcellredrawon then paints the grid
    // once.
    yygridcellredrawoff();
    if (sort_target.g) yygridsort(first, last, length);
    yygridcellredrawon(field);
    // Clearing the target sends later yygridsortswap calls back to looking the grid up by
    // reference.
    sort_target = {};
}

// ---- find -------------------------------------------------------------------------------------
void yygridfind(std::string_view text, std::int32_t from, std::int32_t to, std::int32_t length, std::int32_t& found) {
    // found stays -1 when no row in from..to matches.
    found = -1;
    std::string want(text);
    const bool fold = sb(SbIgnoreCase) != 0;
    if (fold) iuppercase(want);
    std::string cell;
    for (std::int32_t row = from; row <= to; ++row) {
        // The buffer is refilled with length spaces for each row before WGridGetCellString writes
        // the cell into it.
        cell.assign(static_cast<std::size_t>(std::max(0, length)), ' ');
        WGridGetCellString(sb(SbGrid), sb(SbColumn), row, cell);
        if (fold) iuppercase(cell);
        // A cell matches when it contains the text anywhere, so "OLD" matches a cell reading
        // "GOLDEN".
        if (cell.find(want) != std::string::npos) {
            found = row;
            return;
        }
    }
}

// A field of 0 may be searched with no dialog current. found may be null. Columns and rows are
// 1-based and clamped to the grid.
void WGridFind(std::int32_t field, std::string_view text, GridOptInt flags, std::int32_t* found, GridOptInt col1,
               GridOptInt col2, GridOptInt row1, GridOptInt row2) {
    constexpr std::string_view name = "WGridFind";
    if (dialog_state.current_id == 0 && field != 0) {
        yyerror(1005, name);
        return;
    }
    sb(SbGrid) = field;
    yygridgetinfo(sb(SbGrid), 1, sb(SbColumns));
    if (sb(SbGrid) == -1 || field == -2) {
        sb(SbGrid) = field;
        yyerror(1006, name);
        return;
    }
    std::int32_t rows = 0;
    yygridgetinfo(sb(SbGrid), 3, rows);
    std::int32_t first_col = std::max(1, col1.value_or(1));
    const std::int32_t last_col = std::min(sb(SbColumns), col2.value_or(sb(SbColumns)));
    const std::int32_t first_row = std::max(1, row1.value_or(1));
    const std::int32_t last_row = std::min(rows, row2.value_or(rows));
    const std::int32_t f = flags.value_or(0);
    std::int32_t start_col = 0, start_row = 0;
    // Bit 1 resumes after the current cell (queries 4 and 5). Example: current cell at column 3,
    // row 8, with columns 1..5. The search runs column 3 from row 9, then columns 4 and 5 from the
    // first row.
    if (f & 1) {
        std::int32_t current = 0;
        yygridgetinfo(sb(SbGrid), 4, current);
        // If the current column lies left of the range, the search starts from the range's
        // beginning as usual.
        if (current >= first_col) {
            first_col = current;
            start_col = current;
            std::int32_t cur_row = 0;
            yygridgetinfo(sb(SbGrid), 5, cur_row);
            start_row = std::max(cur_row + 1, first_row);
        }
    }
    sb(SbIgnoreCase) = (f & 2) ? 1 : 0;
    // Without bit 4 only types up to 4 (text) are searched; with it, the number types 5 to 7 are
    // searched too.
    const std::int32_t highest = (f & 4) ? 7 : 4;
    for (std::int32_t c = first_col; c <= last_col; ++c) {
        sb(SbColumn) = c;
        std::int32_t type = 0;
        yygridcelltype(sb(SbGrid), c - 1, type);
        sb(SbType) = type;
        if (type > highest) continue;
        // Integer cells are read into 11 characters, other non-text cells into 50, and text cells
        // into their own length.
        std::int32_t length = type == 5 ? 11 : 50;
        if (type == 4) yygridcelllength(sb(SbGrid), c - 1, length);
        const std::int32_t from = c == start_col ? start_row : first_row;
        std::int32_t row = -1;
        yygridfind(text, from, last_row, length, row);
        if (row > 0) {
            // The first match becomes the current cell, and the search stops there.
            WGridSetCell(field, c, row);
            if (found) *found = 1;
            return;
        }
    }
    if (found) *found = 0;
}
