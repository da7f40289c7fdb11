// The edge sweep's rows of the grid and editor windows (lib/grid), first
// part: the grid control's cell interface (0-based, the status in the
// first argument) and the public grid routines (1-based, library errors),
// on the grid field 9708 of the sweep's dialog: three columns (text,
// integer, real) of the row template 9710. The editor's rows follow in
// sweep_editor.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lib/dialog/dialog.h"
#include "lib/grid/editor.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_files.h"
#include "lib/grid/grid_window.h"
#include "lib/window/quinda_state.h"
#include "lib/window/splitwin.h"
#include "platform/controls/os_dialog.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_grid.h"
#include "tests/sweep/sweep_hardcopy.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;

// The reference that every helper and nominal argument list passes first. status_for and
// public_error compare argument 0 against it, so any other value is expected to answer -1 or error
// 1006.
constexpr Int Field = 9708;
// The one column count behind both index ranges: 0..2 for the cell interface and 1..3 for the
// public routines. For example, column 3 is outside for the first and inside for the second.
constexpr Int Columns = 3;

// A fresh copy of Field goes in because yygridgetinfo takes the reference by reference and writes
// its status there. v starts at -1, so a code that is not answered reads back as -1.
Int info(Int code) {
    Int ref = Field, v = -1;
    yygridgetinfo(ref, code, v);
    return v;
}
// Rows in use and allocated.
Int rows() { return info(3); }
// The rows allocated are the upper bound used by the yygridsetrows clamp, by WGridRows' 1018 check
// and by WGridLabelRow's row range.
Int allocated() { return info(2); }

// The grid at its start for a row: four rows in use, every cell cleared,
// no selection.
void fresh() {
    // ref is a variable rather than Field itself because each cell routine writes its status into
    // it. It is reset before every call for the same reason.
    Int ref = Field;
    // Four rows in use is the row limit that status_for and public_error assume unless they are
    // told otherwise.
    yygridsetrows(ref, 4);
    for (Int r = 0; r < 4; ++r)
        for (Int c = 0; c < Columns; ++c) {
            // Reset, since the previous clear wrote its status into ref.
            ref = Field;
            // Every cell is cleared, so the later "undefined cell" expectations (-3, 1010) hold
            // for every cell except the one a row's setup writes itself.
            yygridclearcell(ref, c, r, 0);
        }
    // The real column's display format back to the default one (a format
    // given with a number stays the column's; the length counts a NUL).
    ref = Field;
    // "(G15.5E2)" has 9 characters, so with the NUL the length is 10.
    yygridputcellstring(ref, 2, 0, 0.0, "", "(G15.5E2)", 0, 10);
    ref = Field;
    // No selection is left behind, so yygridcancut and yygridclipcopy find nothing selected.
    yygridclearselection(ref);
}

// This is the grid's snapshot for unchanged(cells): each cell's text in row order, each followed
// by "|", then the row count. Four rows give 12 segments and a trailing "4", so a change in the
// rows in use also changes the string.
std::string cells() {
    std::string s;
    // rows() is asked again on every pass, so the snapshot follows the rows in use at the moment
    // it is taken.
    for (Int r = 0; r < rows(); ++r)
        for (Int c = 0; c < Columns; ++c) {
            Int ref = Field;
            std::string t(40, ' ');
            // The 40-space buffer and size 40 let the routine write at most 39 characters and a
            // NUL.
            yygridgetcellstring(ref, c, r, t, 40);
            // c_str() cuts the buffer at the first NUL the routine wrote, keeping only the text.
            s += t.c_str() + std::string("|");
        }
    return s + std::to_string(rows());
}

// The status a cell routine leaves for the reference, column and row in
// arguments 0, C and R (C or R -1: not an argument): -1 for a reference
// naming no grid, -2 for a cell outside the grid, the reference otherwise.
long long status_for(const Call& c, int col_arg, int row_arg, long long row_limit) {
    // The reference is tested first, so a wrong reference gives -1 even when the column and row
    // are also out of range.
    const long long ref = c.int_in(0);
    if (ref != Field) return -1;
    // The column must lie in 0..Columns-1. For example, with Columns 3, columns -1 and 3 both give
    // -2.
    if (col_arg >= 0 && (c.int_in(col_arg) < 0 || c.int_in(col_arg) >= Columns)) return -2;
    // The row must lie in 0..row_limit-1. With the default limit of 4, row 4 gives -2 and row 3
    // gives the reference.
    if (row_arg >= 0 && (c.int_in(row_arg) < 0 || c.int_in(row_arg) >= row_limit)) return -2;
    return Field;
}
// The expected status comes from status_for, compared with the status the routine wrote back. The
// cell interface must never raise a library error. Every call in this file keeps allocated_rows
// false, so rows are checked against the four that fresh leaves in use.
Check cell_status(int col_arg, int row_arg, bool allocated_rows = false) {
    return check([=](const Call& c) {
        // The limit is worked out when the check runs, so allocated() reads the grid as it is
        // after the call.
        const long long limit = allocated_rows ? allocated() : 4;
        EXPECT_EQ(c.int_out(0), status_for(c, col_arg, row_arg, limit)) << "the status";
        EXPECT_EQ(c.error, 0) << "the cell interface reports nothing";
    });
}

// The library error of a public routine for the field, column and row in
// arguments 0, 1 and 2 (1-based; -1: not an argument): 1006 for a field
// that is no grid, 1017 for a cell outside.
int public_error(const Call& c, int col_arg, int row_arg, long long row_limit = 4) {
    // The field is tested first, so a wrong field gives 1006 whatever the column and row hold.
    if (c.int_in(0) != Field) return 1006;
    // Public columns are 1-based. For example, with Columns 3, column 0 and column 4 give 1017,
    // and 3 passes.
    if (col_arg >= 0 && (c.int_in(col_arg) < 1 || c.int_in(col_arg) > Columns)) return 1017;
    // Rows run 1..row_limit. Row 5 against the default 4 gives 1017, and row 1 passes.
    if (row_arg >= 0 && (c.int_in(row_arg) < 1 || c.int_in(row_arg) > row_limit)) return 1017;
    return 0;
}
// The expected error is public_error's; MORE adds a routine's own error only when the indices
// pass. Any non-zero error must also appear in a report line that starts with "Routine:", the
// routine's name and a space.
Check public_cell(const char* name, int col_arg, int row_arg, std::function<int(const Call&)> more = {}) {
    return check([=](const Call& c) {
        int err = public_error(c, col_arg, row_arg);
        // MORE is asked only when the indices passed, so an extra error (1017 for a missing column
        // kind, 2 for a missing file) never replaces 1006 or an index error.
        if (err == 0 && more) err = more(c);
        EXPECT_EQ(c.error, err) << "the error";
        if (c.error != 0) {
            bool found = false;
            // rfind with start 0 is a prefix test: it matches only at the start of a report line.
            // A name with a longer name as its prefix is told apart by the trailing space.
            for (const std::string& l : c.reports) found = found || l.rfind(std::string("Routine:") + name + " ", 0) == 0;
            EXPECT_TRUE(found) << "not reported under " << name;
        }
    });
}

// A number stored in the integer column read back.
double read_value(Int col, Int row) {
    // ref gets a copy of Field because the routine writes its status into it.
    Int ref = Field;
    // -999 marks a value that was never written.
    double v = -999;
    yygridgetcellvalue(ref, col, row, v);
    // When the status is not the reference, -999 is answered, so a failed read never passes for a
    // stored value.
    return ref == Field ? v : -999;
}

std::string cell_text(Int col, Int row) {
    Int ref = Field;
    // 200 spaces and size 200 leave room for any text that the sweep's rows store.
    std::string t(200, ' ');
    yygridgetcellstring(ref, col, row, t, 200);
    // The buffer is cut at the NUL the routine wrote.
    return t.c_str();
}

// A routine of rows from a row of the grid (WGridInsertRows,
// WGridDeleteRows): a row outside 1..rows in use, or a negative count,
// 1017 under NAME and nothing changes.
Expect rows_changed(const char* name) {
    // Arguments 0 and 1 follow public_cell with no column and the row in argument 1, against the
    // four rows that fresh leaves. A negative count in argument 2 must give 1017. Whenever an
    // error is due, the snapshot must match the one taken before the call. fresh then restores
    // four rows for the next call.
    return {on({0, 1}, public_cell(name, -1, 1)),
            on(2, check([](const Call& c) {
                // Only a negative count is constrained here. A count of 0 or more is left to the
                // other checks.
                if (c.int_in(2) < 0) { EXPECT_EQ(c.error, 1017); }
            })),
            on({0, 1, 2}, when([](const Call& c) {
                   // An absent count is never negative, so an omitted count alone never requires
                   // the grid to stay unchanged.
                   return public_error(c, -1, 1) != 0 || (!c.absent(2) && c.int_in(2) < 0);
               }, unchanged(cells))),
            always(afterwards(fresh))};
}

}  // namespace

// Builds this part's table of rows. Each row gives a routine's name, the state it needs, the
// routine itself and a lambda for its nominal arguments, followed by the expectations checked on
// each call. Most setup lambdas call fresh first, so every call starts from four cleared rows
// whatever the previous call left.
std::vector<Row> grid_rows() {
    std::vector<Row> rows_ = {
        not_swept("yygridregister", "no arguments"),
        not_swept("yygridedit2", "no arguments"),
        // ---- the cell interface ---------------------------------------------------------------
        row("yygridgetinfo", DialogLoaded, &yygridgetinfo, [] { return args(Field, Int(1), Int(-7)); },
            // Codes 1, 2, 3, 9, 101 answer; a reference naming no grid -1.
            {on(0, check([](const Call& c) {
                 // A reference of -2 is left out of the -1 expectation; any other reference that
                 // is not Field must answer -1.
                 if (c.int_in(0) != Field && c.int_in(0) != -2) {
                     EXPECT_EQ(c.int_out(0), -1);
                 }
             })),
             at_nominal(out_is(2, static_cast<long long>(Columns))), always(ok())}),
        row("yygridfromref", DialogLoaded, &yygridfromref, [] { return args(Field); },
            // The grid's window, or none for a reference naming no grid.
            // (Today 65535, the id the dialog's static texts carry, answers
            // a static text's window; the cell routines then find no grid
            // in it.)
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result() != 0, c.int_in(0) == Field); }))}),
        row("yygridsetrows", DialogLoaded, &yygridsetrows,
            [] {
                // fresh first, so the rows in use start at four whatever an earlier call set.
                fresh();
                return args(Field, Int(3));
            },
            // Held to 1..the rows allocated.
            {on(1, check([](const Call& c) {
                 // Expected rows are the count asked for, clamped to 1..allocated(). For example,
                 // 0 gives 1, 3 gives 3, and a count above allocated() gives allocated().
                 EXPECT_EQ(rows(), std::clamp<long long>(c.int_in(1), 1, allocated()));
             })),
             on(0, cell_status(-1, -1)), always(afterwards(fresh))}),
        row("yygridputcellstring", DialogLoaded, &yygridputcellstring,
            [] {
                // fresh clears the integer cell, so the value read back comes from this call
                // alone.
                fresh();
                // The integer column (0-based 1), row 0, value 0 and text "12": the nominal call
                // takes its number from the text.
                return args(Field, Int(1), Int(0), 0.0, sv("12"), sv("(I5)"), Int(2), Int(4));
            },
            // The integer column keeps the value, or the text's number when
            // the value is 0; held to the integers (a NaN is 0).
            {on({0, 1, 2}, cell_status(1, 2)),
             on(3, check([](const Call& c) {
                 // Worked cases: 0 gives 12 from the text, NaN gives 0, 3.7 gives 3, -3.7 gives
                 // -3, and 1e12 is clamped to 2147483647 before truncation.
                 const double v = c.real_in(3);
                 const double want = v == 0 ? 12.0
                                     : std::isnan(v) ? 0.0
                                                     : std::trunc(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
                 // read_value answers -999 on a failed read, which no expected value here equals.
                 EXPECT_EQ(read_value(1, 0), want);
             })),
             at_nominal(check([](const Call&) { EXPECT_EQ(cell_text(1, 0), "12"); })), always(afterwards(fresh))}),
        row("yygridputcellcheck", DialogLoaded, &yygridputcellcheck,
            [] {
                // fresh, so the cell is back in its cleared state before the call.
                fresh();
                return args(Field, Int(0), Int(0), Int(1));
            },
            // The sweep's grid has no check-box column: -2 for every cell.
            {on(0, cell_status(-1, -1)), on({1, 2, 3}, out_is(0, -2LL)), at_nominal(out_is(0, -2LL))}),
        row("yygridputcelloption", DialogLoaded, &yygridputcelloption,
            [] {
                fresh();
                return args(Field, Int(0), Int(0), Int(1));
            },
            // No menu column either.
            {on(0, cell_status(-1, -1)), on({1, 2, 3}, out_is(0, -2LL)), at_nominal(out_is(0, -2LL))}),
        row("yygridgetcellcheck", DialogLoaded, &yygridgetcellcheck,
            [] {
                fresh();
                // -7 in the output slot shows whether the routine wrote it.
                return args(Field, Int(0), Int(0), Int(-7));
            },
            {on(0, cell_status(-1, -1)), on({1, 2}, check([](const Call& c) {
                 // Only cells outside the four rows or three columns are checked here; a wrong
                 // reference is left to the argument-0 check.
                 if (status_for(c, 1, 2, 4) == -2) { EXPECT_EQ(c.int_out(0), -2); }
             }))}),
        row("yygridgetcellmenu", DialogLoaded, &yygridgetcellmenu,
            [] {
                fresh();
                return args(Field, Int(0), Int(0), Int(-7));
            },
            {on(0, cell_status(-1, -1)), on({1, 2}, check([](const Call& c) {
                 if (status_for(c, 1, 2, 4) == -2) { EXPECT_EQ(c.int_out(0), -2); }
             }))}),
        row("yygridgetcellvalue", DialogLoaded, &yygridgetcellvalue,
            [] {
                // The integer column, row 0, is given 5, so the nominal read has a defined cell
                // and every other cell stays cleared.
                fresh();
                Int ref = Field;
                yygridputcellstring(ref, 1, 0, 5.0, "5", "", 1, 0);
                // The output starts at -7, so a read that writes nothing can be told from 5.
                return args(Field, Int(1), Int(0), -7.0);
            },
            // An undefined cell is -3.
            {on({0, 1, 2}, check([](const Call& c) {
                 // The expected status uses column argument 1 and row argument 2, against four
                 // rows.
                 const long long s = status_for(c, 1, 2, 4);
                 // A bad reference or a cell outside must leave exactly its status: -1 or -2.
                 if (s != Field) { EXPECT_EQ(c.int_out(0), s); }
                 // Inside the grid, any cell except (1, 0) was cleared by fresh and must answer
                 // -3.
                 if (s == Field && !(c.int_in(1) == 1 && c.int_in(2) == 0)) { EXPECT_EQ(c.int_out(0), -3); }
             })),
             at_nominal(out_is(3, 5.0))}),
        row("yygridgetcellstring", DialogLoaded, &yygridgetcellstring,
            [] {
                fresh();
                Int ref = Field;
                // "Name" (4 characters) goes into the text column, row 0, for the nominal read.
                yygridputcellstring(ref, 0, 0, 0.0, "Name", "", 4, 0);
                return args(Field, Int(0), Int(0), std::string(40, ' '), Int(40));
            },
            // At most SIZE - 1 characters and a NUL, never past the text
            // given.
            {on({0, 1, 2}, check([](const Call& c) {
                 // The status check here is the same as yygridgetcellvalue's, without the
                 // undefined-cell case.
                 const long long s = status_for(c, 1, 2, 4);
                 if (s != Field) { EXPECT_EQ(c.int_out(0), s); }
             })),
             // (Today a size of INT_MIN wraps round and the whole text is
             // written: SIZE - 1 leaves the integers.)
             on(4, check([](const Call& c) {
                 // The text is measured up to its first NUL.
                 const std::string t = c.text_out(3);
                 const long long n = c.int_in(4);
                 // Bound: size 40 allows at most 39 characters, while a size of 1, 0 or less
                 // allows none.
                 EXPECT_LE(static_cast<long long>(std::string(t.c_str()).size()), std::max(0LL, n - 1));
             })),
             at_nominal(check([](const Call& c) { EXPECT_EQ(std::string(c.text_out(3).c_str()), "Name"); }))}),
        row("yygridclearcell", DialogLoaded, &yygridclearcell,
            [] {
                // fresh, then 5 is stored in the integer cell, so the clear has something to
                // remove.
                fresh();
                Int ref = Field;
                yygridputcellstring(ref, 1, 0, 5.0, "5", "", 1, 0);
                // The integer column, row 0, is the cell that was just written.
                return args(Field, Int(1), Int(0), Int(0));
            },
            {on({0, 1, 2}, cell_status(1, 2)), at_nominal(check([](const Call&) { EXPECT_EQ(cell_text(1, 0), ""); }))}),
        row("yygridlabelrow", DialogLoaded, &yygridlabelrow, [] { return args(Field, Int(0), sv("Row"), Int(4)); },
            // Indices are checked; otherwise nothing is done.
            {on(0, cell_status(-1, -1)), always(ok())}),
        row("yygridlabelcolumn", DialogLoaded, &yygridlabelcolumn, [] { return args(Field, Int(0), sv("Col"), Int(4)); },
            {on(0, cell_status(-1, -1)), always(ok())}),
        row("yygridgetrowlabel", DialogLoaded, &yygridgetrowlabel,
            [] { return args(Field, Int(0), std::string(20, ' '), Int(20)); },
            {on(0, cell_status(-1, -1)), on(3, check([](const Call& c) {
                 // The label text obeys the same SIZE - 1 bound: size 20 allows at most 19
                 // characters.
                 EXPECT_LE(static_cast<long long>(std::string(c.text_out(2).c_str()).size()), std::max(0LL, c.int_in(3) - 1));
             }))}),
        row("yygridgetcolumnlabel", DialogLoaded, &yygridgetcolumnlabel,
            [] { return args(Field, Int(0), std::string(20, ' '), Int(20)); },
            {on(0, cell_status(-1, -1)), on(3, check([](const Call& c) {
                 // The same bound, for column labels.
                 EXPECT_LE(static_cast<long long>(std::string(c.text_out(2).c_str()).size()), std::max(0LL, c.int_in(3) - 1));
             }))}),
        row("yygridgetformat", DialogLoaded, &yygridgetformat, [] { return args(Field, Int(2), std::string(20, ' '), Int(20)); },
            // At most SIZE - 1 characters (the same wrap at INT_MIN).
            {on(0, cell_status(-1, -1)), on(3, check([](const Call& c) {
                 // The same bound, for the format text.
                 EXPECT_LE(static_cast<long long>(std::string(c.text_out(2).c_str()).size()), std::max(0LL, c.int_in(3) - 1));
             })),
             at_nominal(check([](const Call& c) { EXPECT_EQ(std::string(c.text_out(2).c_str()), "(G15.5E2)"); }))}),
        row("yygridgetmenustring", DialogLoaded, &yygridgetmenustring,
            [] { return args(Field, Int(0), Int(1), std::string(20, ' '), Int(20)); },
            {on(0, cell_status(-1, -1)), always(ok())}),
        row("yygridputmenustring", DialogLoaded, &yygridputmenustring,
            [] { return args(Field, Int(0), Int(0), Int(-7), sv("a")); },
            {on(0, cell_status(-1, -1)), always(ok())}),
        row("yygridputmenu", DialogLoaded, &yygridputmenu, [] { return args(Field, Int(0), Int(0), sv("a")); },
            // No menu column: -1, as for no grid.
            {on({0, 1, 2, 3}, check([](const Call& c) { EXPECT_LT(c.int_out(0), 0); })), always(ok())}),
        row("yygridclearmenu", DialogLoaded, &yygridclearmenu, [] { return args(Field, Int(0), Int(0)); },
            {on({0, 1, 2}, check([](const Call& c) { EXPECT_LT(c.int_out(0), 0); })), always(ok())}),
        row("yygridgetcolour", DialogLoaded, &yygridgetcolour,
            [] { return args(Field, Int(0), Int(0), std::array<Int, 3>{}, std::array<Int, 3>{}); },
            {on(0, cell_status(-1, -1)), always(ok())}),
        row("yygridcolourcell", DialogLoaded, &yygridcolourcell,
            [] { return args(Field, Int(0), Int(0), Int(0), Int(0), Int(255), Int(255), Int(255), Int(255)); },
            {on({0, 1, 2}, check([](const Call& c) {
                 // Cell status for column argument 1 and row argument 2; the colour arguments are
                 // not checked.
                 const long long s = status_for(c, 1, 2, 4);
                 // Only a bad reference or a cell outside is constrained; inside, the status is
                 // left open.
                 if (s != Field) { EXPECT_EQ(c.int_out(0), s); }
             })),
             always(ok())}),
        row("yygridcolourcolumn", DialogLoaded, &yygridcolourcolumn,
            [] { return args(Field, Int(0), Int(0), Int(0), Int(255), Int(255), Int(255), Int(255)); },
            {on({0, 1}, cell_status(1, -1)), always(ok())}),
        row("yygridgetalign", DialogLoaded, &yygridgetalign, [] { return args(Field, Int(0), Int(-7)); },
            // 0 left, 1 centre, 2 right, whatever is asked; no grid 0.
            {on(0, cell_status(-1, -1)), always(check([](const Call& c) {
                 // The answer must be one of the three alignments, whatever column or reference is
                 // given.
                 EXPECT_TRUE(c.int_out(2) >= 0 && c.int_out(2) <= 2) << c.int_out(2);
             }))}),
        row("yygridgetlabels", DialogLoaded, &yygridgetlabels, [] { return args(Field, Int(-7), Int(-7)); },
            {on(0, cell_status(-1, -1)), at_nominal(out_is(0, static_cast<long long>(Field)))}),
        row("yygridcelltype", DialogLoaded, &yygridcelltype, [] { return args(Field, Int(0), Int(-7)); },
            {on({0, 1}, cell_status(1, -1))}),
        row("yygridcelllength", DialogLoaded, &yygridcelllength, [] { return args(Field, Int(0), Int(-7)); },
            {on({0, 1}, cell_status(1, -1))}),
        row("yygridrange", DialogLoaded, &yygridrange,
            [] { return args(Field, Int(1), 0.0, 100.0); },
            {on({0, 1}, cell_status(1, -1)), always(afterwards([] {
                 // Column 1's range is reset to the pair 1.0, 0.0 after each call. That is the
                 // same pair the range-check rows put back, so the 0..100 range they set does not
                 // carry into later rows.
                 Int ref = Field;
                 // ref is the copy of Field made just above.
                 yygridrange(ref, 1, 1.0, 0.0);
             }))}),
        row("yygridrangecheck", DialogLoaded, &yygridrangecheck,
            [] {
                Int ref = Field;
                // The range 0..100 is set on column 1 before every call, so the check has bounds
                // to test against.
                yygridrange(ref, 1, 0.0, 100.0);
                // 50 lies inside 0..100, so the nominal call passes.
                return args(Field, Int(1), 50.0);
            },
            // Outside 0..100 (a NaN among it) -3. (Today a NaN passes the
            // range: it is neither below the minimum nor above the maximum.)
            {on({0, 1}, cell_status(1, -1)), on(2, check([](const Call& c) {
                 // The value checked is argument 2.
                 const double v = c.real_in(2);
                 // Both ends are inclusive. For example, 0 and 100 give Field, while -0.5 and 150
                 // give -3.
                 EXPECT_EQ(c.int_out(0), v >= 0 && v <= 100 ? Field : -3);
             })),
             always(afterwards([] {
                 Int ref = Field;
                 yygridrange(ref, 1, 1.0, 0.0);
             }))}),
        row("yygridrangecheck2", DialogLoaded, &yygridrangecheck2,
            [] {
                Int ref = Field;
                // The same 0..100 range as yygridrangecheck, set before each call.
                yygridrange(ref, 1, 0.0, 100.0);
                // Argument 1 is the grid's window from yygridfromref, rather than the field
                // reference.
                return args(Int(0), Int(yygridfromref(Field)), Int(1), 50.0);
            },
            Opts{.handles = 2},
            // As yygridrangecheck, by the grid's window. (The same: today a
            // NaN passes the range.)
            {on(3, check([](const Call& c) {
                 // The value checked is argument 3 here, because the window comes before the
                 // column.
                 const double v = c.real_in(3);
                 // Here success is 0 rather than the reference, since this routine takes no
                 // reference. Outside 0..100 it is -3, as in yygridrangecheck.
                 EXPECT_EQ(c.int_out(0), v >= 0 && v <= 100 ? 0 : -3);
             })),
             always(afterwards([] {
                 Int ref = Field;
                 yygridrange(ref, 1, 1.0, 0.0);
             }))}),
        row("yygridspinstepi", DialogLoaded, &yygridspinstepi, [] { return args(Field, Int(1), Int(1), Int(10), Int(0)); },
            // Spin steps for the number columns only: the text column -2.
            {on(0, cell_status(-1, -1)), on(1, check([](const Call& c) {
                 // The column checked is argument 1, 0-based.
                 const long long col = c.int_in(1);
                 // Only columns 1 and 2 give Field. Column 0 and any column outside 0..2, such as
                 // 3 or -1, give -2.
                 EXPECT_EQ(c.int_out(0), col == 1 || col == 2 ? Field : -2);
             })),
             always(ok())}),
        row("yygridspinstepr", DialogLoaded, &yygridspinstepr, [] { return args(Field, Int(2), 0.5f, 5.0f); },
            // Spin steps for the number columns only: the text column -2.
            {on(0, cell_status(-1, -1)), on(1, check([](const Call& c) {
                 // The same column rule, for the single-precision step.
                 const long long col = c.int_in(1);
                 EXPECT_EQ(c.int_out(0), col == 1 || col == 2 ? Field : -2);
             })),
             always(ok())}),
        row("yygridspinstepd", DialogLoaded, &yygridspinstepd, [] { return args(Field, Int(2), 0.5, 5.0); },
            // Spin steps for the number columns only: the text column -2.
            {on(0, cell_status(-1, -1)), on(1, check([](const Call& c) {
                 // The same column rule, for the double-precision step.
                 const long long col = c.int_in(1);
                 EXPECT_EQ(c.int_out(0), col == 1 || col == 2 ? Field : -2);
             })),
             always(ok())}),
        row("yygridcellstate", DialogLoaded, &yygridcellstate, [] { return args(Field, Int(0), Int(0), Int(0)); },
            {on({0, 1, 2}, check([](const Call& c) {
                 // Cell status for column argument 1 and row argument 2, against four rows.
                 const long long s = status_for(c, 1, 2, 4);
                 // Only a non-reference status is constrained: -1 or -2.
                 if (s != Field) { EXPECT_EQ(c.int_out(0), s); }
             })),
             always(afterwards(fresh))}),
        row("yygridcellfocus", DialogLoaded, &yygridcellfocus,
            [] {
                // fresh, so focus is set on a cleared four-row grid.
                fresh();
                return args(Field, Int(0), Int(0), Int(0));
            },
            {on({0, 1, 2}, cell_status(1, 2)), always(ok())}),
        row("yygridclearselection", DialogLoaded, &yygridclearselection, [] { return args(Field); },
            {always(cell_status(-1, -1))}),
        row("yygridsetselection", DialogLoaded, &yygridsetselection,
            [] { return args(Field, Int(0), Int(0), Int(1), Int(1)); },
            // Corners outside the grid select nothing: -2.
            {on(0, cell_status(-1, -1)), on({1, 2, 3, 4}, check([](const Call& c) {
                 // Both corners must be inside: columns in arguments 1 and 3 within 0..2, rows in
                 // arguments 2 and 4 within 0..3. For example, (0, 0, 3, 1) has column 3 outside
                 // and gives -2.
                 const bool inside = c.int_in(1) >= 0 && c.int_in(1) < Columns && c.int_in(3) >= 0 && c.int_in(3) < Columns &&
                                     c.int_in(2) >= 0 && c.int_in(2) < 4 && c.int_in(4) >= 0 && c.int_in(4) < 4;
                 if (!inside) { EXPECT_EQ(c.int_out(0), -2); }
             })),
             always(afterwards([] {
                 // The selection is cleared after each call, so the clipboard rows find nothing
                 // selected.
                 Int ref = Field;
                 yygridclearselection(ref);
             }))}),
        row("yygridsetrows2", DialogLoaded, &yygridsetrows2,
            [] {
                // fresh first, so the expected clamp starts from the four rows.
                fresh();
                // The grid is named by its window, not by its reference.
                return args(Int(yygridfromref(Field)), Int(3));
            },
            Opts{.handles = 1},
            {on(1, check([](const Call& c) { EXPECT_EQ(rows(), std::clamp<long long>(c.int_in(1), 1, allocated())); })),
             always(afterwards(fresh))}),
        row("yygridredefine", DialogLoaded, &yygridredefine,
            [] {
                // static, so the pointer still points at live storage after the lambda returns.
                static const Int positions[] = {0, 1, 2};
                // Reference -7 names no grid, so the nominal call must rebuild nothing.
                return args(Int(-7), Int(3), static_cast<const Int*>(positions));
            },
            // A reference naming no grid: -1, nothing rebuilt.
            {always(all({ok(), check([](const Call& c) {
                 // Any reference other than Field must answer a negative status.
                 if (c.int_in(0) != Field) { EXPECT_LT(c.int_out(0), 0); }
                 // info(1) must still equal Columns after every call, so the three columns
                 // survive.
                 EXPECT_EQ(info(1), Columns);
             })}))}),
        row("yygridgetinfostring", DialogLoaded, &yygridgetinfostring,
            [] { return args(Int(-1), Int(1), std::string(20, ' '), Int(20)); },
            {on(3, check([](const Call& c) {
                 // The info text obeys the same SIZE - 1 bound as the other text outputs.
                 EXPECT_LE(static_cast<long long>(std::string(c.text_out(2).c_str()).size()), std::max(0LL, c.int_in(3) - 1));
             })),
             always(ok())}),
        row("yygridwindowstate", DialogLoaded, &yygridwindowstate,
            [] { return args(Int(0), Int(0), Int(0), Int(0)); }, Opts{.handles = 1},
            no_outcome("sets a grid window's read-only state: the root window is none, so nothing changes")),
        not_swept("yygriddata", "answers a grid's record by address, from its window handle"),
        not_swept("yygridwndproc", "a window procedure: the platform calls it with its messages"),
        not_swept("yygridwndprocclient", "a window procedure"),
        not_swept("yygridrowtemplateproc", "a dialog procedure"),
        not_swept("yygridsubheader", "a window procedure"),
        not_swept("yygridcellwndproc", "a window procedure"),
        not_swept("yygridspinwndproc", "a window procedure"),
        not_swept("YYMapDialogRect", "takes the platform's rectangle record in place; the grid's layout tests"),
        not_swept("yyGridRedrawCell", "repaints one cell of a grid by handle; the grid's painting tests"),
        not_swept("yygridcellredrawoff", "no arguments"),
        not_swept("yygridcellredrawon", "pairs with yygridcellredrawoff around a block of stores"),
        not_swept("yygridupdatecell", "moves the in-place editor; swept through yygridcellfocus"),
        not_swept("yyGridSendScrollMessage", "a scroll message of the grid's procedure"),
        not_swept("yyGridUpdateRowLabels", "repaints the row headers; swept through yygridsetrows"),
        not_swept("yygridselectrange", "the selection's back end; swept through yygridsetselection"),
        not_swept("yygridselectnone", "the selection's back end; swept through yygridclearselection"),
        not_swept("yygridgetselrect", "answers the platform's rectangle record; the selection tests"),
        not_swept("yyGridCreateCurrent", "the in-place editor's back end; swept through yygridcellfocus"),
        not_swept("yyGridDestroyCurrent", "as yyGridCreateCurrent"),
        not_swept("yyGridUpdateCurrent", "as yyGridCreateCurrent"),
        not_swept("yyGridStoreCurrent", "as yyGridCreateCurrent"),
        not_swept("yyGridGetString", "the display text by handle; swept through yygridgetcellstring"),
        not_swept("yyHighlightBitmap", "paints the platform's bitmaps given as objects; the painting tests"),
        not_swept("yygridcheckclipboard", "no arguments"),
        row("yygridclipcount", DialogLoaded, &yygridclipcount, [] { return args(Int(-7), Int(-7)); },
            // Outputs only: the same whatever they held.
            {always(all({out_as_nominal(0), out_as_nominal(1)}))}),
        row("yygridcancut", DialogLoaded, &yygridcancut, [] { return args(Int(yygridfromref(Field))); },
            Opts{.handles = 1},
            // Nothing is selected: nothing to cut.
            {always(result_is(0LL))}),
        row("yygridcanpaste", DialogLoaded, &yygridcanpaste, [] { return args(Int(yygridfromref(Field))); },
            Opts{.handles = 1},
            {on(0, check([](const Call& c) {
                 // Only a handle other than the grid's window is constrained: it must answer 0.
                 if (c.int_in(0) != yygridfromref(Field)) { EXPECT_EQ(c.int_result(), 0); }
             }))}),
        row("yygridclipcopy", DialogLoaded, &yygridclipcopy, [] { return args(Int(yygridfromref(Field))); },
            Opts{.handles = 1},
            // Nothing selected, or no grid: nothing copied.
            {always(result_is(0LL))}),
        row("yygridclippaste", DialogLoaded, &yygridclippaste,
            [] {
                // fresh before each call, so the snapshot compared is the cleared grid.
                fresh();
                // The grid's window is the nominal handle.
                return args(Int(yygridfromref(Field)));
            },
            Opts{.handles = 1}, {on(0, when([](const Call& c) { return c.int_in(0) != yygridfromref(Field); }, unchanged(cells)))}),
        row("yygridclipdelete", DialogLoaded, &yygridclipdelete,
            [] {
                // fresh before each call. With nothing selected, the grid must not change for any
                // handle.
                fresh();
                return args(Int(yygridfromref(Field)));
            },
            Opts{.handles = 1}, {always(unchanged(cells))}),
        // ---- printing ---------------------------------------------------------------------------
        not_swept("yyGridPrintInit", "no arguments"),
        not_swept("yygridprint", "prints a grid on the default printer; the grid printing tests"),
        not_swept("yyGridPrintRowLabels", "draws a page's row labels on the printer's device context"),
        row("yygridprintsetup", DialogLoaded, &yygridprintsetup, [] { return args(Int(0), Int(1)); },
            // The page set-up, cancelled: 0.
            {always(all({ok(), result_is(0LL)}))}),
        row("yygridprintgetopt", DialogLoaded, &yygridprintgetopt,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(1)); },
            // Set 1, else 2: the outputs of any other set are set 2's.
            {on(6, check([](const Call& c) {
                 // Six slots receive the expected options.
                 Int v[6];
                 // The reference is read with set 1 when asked for set 1, otherwise with set 2.
                 // For example, sets 0, 3 and -7 are all compared with set 2.
                 yygridprintgetopt(v[0], v[1], v[2], v[3], v[4], v[5], c.int_in(6) == 1 ? 1 : 2);
                 // Each of the six outputs must match the reference read.
                 for (int k = 0; k < 6; ++k) EXPECT_EQ(c.int_out(k), v[k]);
             }))}),
        row("yygridprintsetopt", DialogLoaded, &yygridprintsetopt,
            [] { return args(Int(1), Int(1), Int(1), Int(1), Int(1), Int(100), Int(2)); },
            {always(all({ok(), afterwards([] { yygridprintsetopt(1, 1, 1, 1, 1, 100, 2); })}))}),
        row("yygridprintsetpossize", DialogLoaded, &yygridprintsetpossize, [] { return args(Int(1), Int(72), Int(2)); },
            no_outcome("stores a margin of a print option set; set 2 is put back by the set-up's own tests")),
        // ---- public routines ---------------------------------------------------------------------
        row("WGridSetCell", DialogLoaded, &WGridSetCell,
            [] {
                // fresh, so rows 1..4 are in use for the index checks.
                fresh();
                // OptI() leaves the optional last argument absent.
                return args(Field, Int(1), Int(1), OptI());
            },
            {on({0, 1, 2, 3}, public_cell("WGridSetCell", 1, 2))}),
        row("WGridRows", DialogLoaded, &WGridRows,
            [] {
                // fresh, so the grid starts with four rows.
                fresh();
                return args(Field, Int(3));
            },
            // More than the rows allocated: 1018.
            {on(0, public_cell("WGridRows", -1, -1)), on(1, check([](const Call& c) {
                 // The count asked for is argument 1.
                 const long long n = c.int_in(1);
                 // Only a count above the rows allocated has its error fixed; other counts are
                 // left open here.
                 if (n > allocated()) { EXPECT_EQ(c.error, 1018); }
             })),
             always(afterwards(fresh))}),
        row("WGridLabelRow", DialogLoaded, &WGridLabelRow, [] { return args(Field, Int(1), sv("Row")); },
            {on({0, 1}, check([](const Call& c) {
                 // Unlike the cell routines, the row here is checked against the rows allocated,
                 // not against the four in use.
                 const long long r = c.int_in(1);
                 // Worked case: with allocated() at 10, row 0 gives 1017, row 10 gives 0 and row
                 // 11 gives 1017. A field other than Field gives 1006 first.
                 EXPECT_EQ(c.error, c.int_in(0) != Field ? 1006 : r < 1 || r > allocated() ? 1017 : 0);
             })),
             on(2, ok())}),
        row("WGridClearCell", DialogLoaded, &WGridClearCell,
            [] {
                // fresh, so rows 1..4 exist for every call.
                fresh();
                return args(Field, Int(1), Int(1));
            },
            {always(public_cell("WGridClearCell", 1, 2))}),
        row("WGridPutCellDouble", DialogLoaded, &WGridPutCellDouble,
            [] {
                // fresh, so the real cell holds only what this call stores.
                fresh();
                // Column 3 (1-based) is the real column, row 1. 2.5 fits the default format
                // exactly.
                return args(Field, Int(3), Int(1), 2.5, std::optional<sv>());
            },
            // Stored in the real column as far as single precision holds
            // it; read back the same.
            // A number whose exponent needs three digits (the smallest
            // denormal) does not fit "(G15.5E2)": error 18, the conversion's.
            {on({0, 1, 2}, public_cell("WGridPutCellDouble", 1, 2)), on(3, all({check([](const Call& c) {
                 // Only the denormal edge must fail with 18; every other value must store with no
                 // error.
                 EXPECT_EQ(c.error, c.edge("denormal") ? 18 : 0);
             }),
                                                                                 check([](const Call& c) {
                 // The value stored is argument 3.
                 const double v = c.real_in(3);
                 double back = -1;
                 // The stored value is read back through the public double reader.
                 WGridGetCellDouble(Field, 3, 1, back);
                 if (std::isnan(v)) {
                     // A NaN may come back as NaN or as the reader's -999.
                     EXPECT_TRUE(std::isnan(back) || back == -999.0);
                 } else {
                     // The comparison is made in single precision. For example, 0.1 passes once
                     // both sides are narrowed to float.
                     EXPECT_EQ(static_cast<float>(back), static_cast<float>(v));
                 }
             })})),
             always(afterwards(fresh))}),
        row("WGridPutCellReal", DialogLoaded, &WGridPutCellReal,
            [] {
                // fresh, as for WGridPutCellDouble.
                fresh();
                // The real column, row 1, given 2.5f.
                return args(Field, Int(3), Int(1), 2.5f, std::optional<sv>());
            },
            {on({0, 1, 2}, public_cell("WGridPutCellReal", 1, 2)), on(3, ok()),
             on(4, check([](const Call& c) { EXPECT_TRUE(c.error == 0 || c.error == 18) << c.error; })),
             always(afterwards(fresh))}),
        row("WGridPutCellInteger", DialogLoaded, &WGridPutCellInteger,
            [] {
                // fresh, so the integer cell holds only this call's value.
                fresh();
                // Column 2 (1-based) is the integer column.
                return args(Field, Int(2), Int(1), Int(7));
            },
            {on({0, 1, 2}, public_cell("WGridPutCellInteger", 1, 2)), on(3, all({ok(), check([](const Call& c) {
                 // -1 shows a read that wrote nothing.
                 Int back = -1;
                 WGridGetCellInteger(Field, 2, 1, back);
                 // Every integer stored must read back unchanged.
                 EXPECT_EQ(back, c.int_in(3));
             })})),
             always(afterwards(fresh))}),
        row("WGridPutCellCheckBox", DialogLoaded, &WGridPutCellCheckBox,
            [] { return args(Field, Int(1), Int(1), Int(1)); },
            // No check-box column: 1017 for every cell.
            {on({0, 1, 2, 3}, public_cell("WGridPutCellCheckBox", 1, 2, [](const Call&) { return 1017; })),
             at_nominal(fails(1017))}),
        row("WGridPutCellOption", DialogLoaded, &WGridPutCellOption, [] { return args(Field, Int(1), Int(1), Int(1)); },
            {on({0, 1, 2, 3}, public_cell("WGridPutCellOption", 1, 2, [](const Call&) { return 1017; })),
             at_nominal(fails(1017))}),
        row("WGridGetCellDouble", DialogLoaded, &WGridGetCellDouble,
            [] {
                // fresh, then 2.5 is written to the real column, row 1. That is the only defined
                // cell for the read.
                fresh();
                WGridPutCellDouble(Field, 3, 1, 2.5);
                // -7.0 shows whether the output was written.
                return args(Field, Int(3), Int(1), -7.0);
            },
            // Another cell of the fresh grid is undefined: 1010, -999.
            {on({0, 1, 2}, public_cell("WGridGetCellDouble", 1, 2, [](const Call& c) {
                 // Only the written cell (3, 1) reads without error; any other cell inside the
                 // grid was cleared and gives 1010.
                 return c.int_in(1) == 3 && c.int_in(2) == 1 ? 0 : c.int_in(1) == 1 ? 1010 : 1010;
             })),
             at_nominal(out_is(3, 2.5))}),
        row("WGridGetCellReal", DialogLoaded, &WGridGetCellReal,
            [] {
                // A double is written and then read back as a real.
                fresh();
                WGridPutCellDouble(Field, 3, 1, 2.5);
                // -7.0f shows whether the output was written.
                return args(Field, Int(3), Int(1), -7.0f);
            },
            {on({0, 1, 2}, public_cell("WGridGetCellReal", 1, 2, [](const Call& c) {
                 // As WGridGetCellDouble: only (3, 1) is defined, and any other cell gives 1010.
                 return c.int_in(1) == 3 && c.int_in(2) == 1 ? 0 : 1010;
             })),
             at_nominal(out_is(3, 2.5))}),
        row("WGridGetCellInteger", DialogLoaded, &WGridGetCellInteger,
            [] {
                // 7 goes into the integer column, row 1.
                fresh();
                WGridPutCellInteger(Field, 2, 1, 7);
                // -7 in the output shows an unwritten read.
                return args(Field, Int(2), Int(1), Int(-7));
            },
            {on({0, 1, 2}, public_cell("WGridGetCellInteger", 1, 2, [](const Call& c) {
                 // Only (2, 1) is defined; any other cell inside gives 1010.
                 return c.int_in(1) == 2 && c.int_in(2) == 1 ? 0 : 1010;
             })),
             at_nominal(out_is(3, 7LL))}),
        row("WGridGetCellString", DialogLoaded, &WGridGetCellString,
            [] {
                // An integer is stored, so its display text can be read as a string.
                fresh();
                WGridPutCellInteger(Field, 2, 1, 7);
                // A 20-space buffer receives the text.
                return args(Field, Int(2), Int(1), std::string(20, ' '));
            },
            {on({0, 1, 2}, public_cell("WGridGetCellString", 1, 2)),
             at_nominal(check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(3)), "7"); }))}),
        row("WGridGetCellCheckBox", DialogLoaded, &WGridGetCellCheckBox, [] { return args(Field, Int(1), Int(1), Int(-7)); },
            {on({0, 1, 2}, public_cell("WGridGetCellCheckBox", 1, 2, [](const Call&) { return 1017; }))}),
        row("WGridGetCellMenu", DialogLoaded, &WGridGetCellMenu, [] { return args(Field, Int(1), Int(1), Int(-7)); },
            {on({0, 1, 2}, public_cell("WGridGetCellMenu", 1, 2, [](const Call&) { return 1017; }))}),
        row("WGridInsertRows", DialogLoaded, &WGridInsertRows,
            [] {
                // fresh, so the row checks run against four rows.
                fresh();
                // Insertion is at row 1 with a count of 1, and the last two options absent.
                return args(Field, Int(1), OptI(1), OptI(), OptI());
            },
            rows_changed("WGridInsertRows")),
        row("WGridDeleteRows", DialogLoaded, &WGridDeleteRows,
            [] {
                // fresh, so deletion starts from four rows.
                fresh();
                // Deletion is at row 1 with a count of 1.
                return args(Field, Int(1), OptI(1), OptI(), OptI());
            },
            rows_changed("WGridDeleteRows")),
        row("WGridSort", DialogLoaded, &WGridSort,
            [] {
                // fresh clears every cell, so only the two values written next take part in the
                // sort.
                fresh();
                // Row 1 gets 3 and row 2 gets 1, so a working sort must move the 1 up.
                WGridPutCellInteger(Field, 2, 1, 3);
                WGridPutCellInteger(Field, 2, 2, 1);
                // The sort is on column 2, the integer column, over rows 1..4.
                return args(Field, Int(2), OptI(0), OptI(1), OptI(4));
            },
            // A column outside the grid is 1017; rows are held to those in
            // use, and a last row below the first sorts nothing.
            {on({0, 1}, public_cell("WGridSort", 1, -1)),
             on({3, 4}, when([](const Call& c) {
                    // An absent first row counts as 1 and an absent last row as 4.
                    const long long r1 = c.absent(3) ? 1 : c.int_in(3), r2 = c.absent(4) ? 4 : c.int_in(4);
                    // Both are clamped to 1..4 before comparing. For example, 3 and 2 sort
                    // nothing, while -5 and 0 both become 1 and are not asserted.
                    return std::clamp<long long>(r2, 1, 4) < std::clamp<long long>(r1, 1, 4);
                }, unchanged(cells))),
             at_nominal(check([](const Call&) {
                 // 0 shows a read that wrote nothing.
                 Int a = 0;
                 WGridGetCellInteger(Field, 2, 1, a);
                 // After the nominal sort, row 1 must hold the 1 that was in row 2.
                 EXPECT_EQ(a, 1);
             })),
             always(afterwards(fresh))}),
        row("WGridFind", DialogLoaded, &WGridFind,
            [] {
                // fresh, then 7 in the integer column, row 3, as the text to find.
                fresh();
                WGridPutCellInteger(Field, 2, 3, 7);
                // static, so the two-slot output for the row and column found stays valid after
                // the lambda returns.
                static Int found[2];
                // Only the field and the text are given; every option is absent.
                return args(Field, sv("7"), OptI(), static_cast<Int*>(found), OptI(), OptI(), OptI(), OptI());
            },
            {on(0, public_cell("WGridFind", -1, -1)), always(afterwards(fresh))}),
        not_swept("yygridsort", "sorts the rows of the grid a public sort has looked up; swept through WGridSort"),
        not_swept("yygridsortget", "reads a key into the sort's record; swept through WGridSort"),
        not_swept("yygridsortswap", "swaps two rows for the sort; swept through WGridSort"),
        not_swept("yygridfind", "searches the grid a public find has looked up; swept through WGridFind"),
        // ---- files -------------------------------------------------------------------------------
        row("WGridSave", DialogLoaded, &WGridSave,
            [] {
                // fresh, then 7 in the integer cell, row 1, so the saved file has a known value.
                fresh();
                WGridPutCellInteger(Field, 2, 1, 7);
                // The file is written under the name grid.csv.
                return args(Field, sv("grid.csv"), OptI(), OptI(), OptI(), OptI());
            },
            // What is written loads back: the cell read again.
            {at_nominal(all({ok(), check([](const Call&) {
                 // The grid is cleared before loading, so the 7 can only come from the file.
                 fresh();
                 WGridLoad(Field, "grid.csv");
                 Int v = 0;
                 WGridGetCellInteger(Field, 2, 1, v);
                 // The saved value must load back into the same cell.
                 EXPECT_EQ(v, 7);
             })})),
             on(0, public_cell("WGridSave", -1, -1)),
             on(1, name_reached([](const Call& c, const std::string& file) {
                 // Any file name that the call reaches must save without error.
                 EXPECT_EQ(c.error, 0);
                 // The saved file must contain the stored 7.
                 EXPECT_NE(read_file(file).find('7'), std::string::npos) << "the file named was not saved";
             }, {})),
             always(afterwards(fresh))}),
        row("WGridLoad", DialogLoaded, &WGridLoad, [] { return args(Field, sv("missing.csv"), OptI()); },
            // No such file: error 2, the grid as it was (a file an earlier
            // row saved under the name loads).
            {on(0, public_cell("WGridLoad", -1, -1, [](const Call&) { return 2; })),
             always(when([](const Call& c) { return !file_there(c.text_in(1)); }, unchanged(cells))),
             on(1, name_reached(
                       [](const Call& c, const std::string&) {
                           // The file is written with "53\n" beforehand, so the load must succeed.
                           EXPECT_EQ(c.error, 0);
                           Int v = 0;
                           WGridGetCellInteger(Field, 1, 1, v);
                           // The single value in the file must land in column 1, row 1.
                           EXPECT_EQ(v, 53) << "the file named was not loaded";
                       },
                       [](const std::string& file) { write_file(file, "53\n"); })),
             always(afterwards(fresh))}),
        row("WGridSaveHTML", DialogLoaded, &WGridSaveHTML,
            [] {
                // Only the field and file name are given; every option is absent.
                return args(Field, sv("grid.html"), OptI(), OptI(), OptI(), OptI(), OptI(), std::optional<sv>(), OptI(),
                            OptI());
            },
            {on(0, public_cell("WGridSaveHTML", -1, -1)), at_nominal(all({ok(), check([](const Call&) {
                 // The nominal file must hold a table.
                 EXPECT_NE(read_file("grid.html").find("<table"), std::string::npos);
             })})),
             on(1, name_reached([](const Call& c, const std::string& file) {
                 EXPECT_EQ(c.error, 0);
                 // Any reached name must produce a file holding a table.
                 EXPECT_NE(read_file(file).find("<table"), std::string::npos) << "the file named was not saved";
             }, {}))}),
        row("yyexpandquotes", NoNeed, &yyexpandquotes, [] { return args(std::string("a\"b  ")); },
            // Every quote before the last non-blank character doubled.
            {always(check([](const Call& c) {
                // The input and output text are compared as whole strings.
                const std::string in = c.text_in(0), out = c.text_out(0);
                // q counts the double quotes in a string.
                const auto q = [](const std::string& s) { return std::count(s.begin(), s.end(), '"'); };
                // The body is the input up to its last non-blank character.
                const std::string body = in.substr(0, in.find_last_not_of(' ') + 1);
                // Worked case: "a\"b  " has a body of a"b with one quote, so the output up to its
                // last non-blank character must hold two.
                EXPECT_EQ(q(out.substr(0, out.find_last_not_of(' ') + 1)), 2 * q(body));
            }))}),
        row("yycompressquotes", NoNeed, &yycompressquotes, [] { return args(std::string("a\"\"b  ")); },
            {always(check([](const Call& c) { EXPECT_LE(c.text_out(0).size(), std::max<std::size_t>(c.text_in(0).size(), 0)); })),
             at_nominal(check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(0)), "a\"b"); }))}),
        // ---- what the grid field's setup and copy take ---------------------------------------------
        row("yyGridClear", DialogLoaded, &yyGridClear, [] { return args(Int(os_get_dlg_item(yycurrentdialog(), 9708)), Int(0)); },
            Opts{.handles = 1}, no_outcome("clears a grid's records by handle; a closed or unknown handle does nothing")),
        row("yygridcopy", DialogLoaded, &yygridcopy,
            [] {
                // The grid's window is looked up in the current dialog by the field's id.
                const Int g = os_get_dlg_item(yycurrentdialog(), 9708);
                // The same grid is both source and destination, so its three columns must survive.
                return args(g, g);
            },
            Opts{.handles = 3}, {always(check([](const Call&) { EXPECT_EQ(info(1), Columns); }))}),
        row("yygridinitialise", DialogLoaded, &yygridinitialise,
            [] { return args(Int(os_get_dlg_item(yycurrentdialog(), 9708)), " 3 4 9710 \n"); }, Opts{.handles = 1},
            {always(check([](const Call& c) { EXPECT_GE(c.int_result(), 0); })), always(afterwards(fresh))}),
    };
    // The rows of the other grid parts are moved onto the end of this part's rows.
    for (Row& r : grid_window_rows()) rows_.push_back(std::move(r));
    // The editor's rows come after the grid window's rows.
    for (Row& r : editor_rows()) rows_.push_back(std::move(r));
    // The helper rows come last.
    for (Row& r : grid_helper_rows()) rows_.push_back(std::move(r));
    // The table is answered whole: this part's rows, then those appended above.
    return rows_;
}

}  // namespace sweep
