// Sorting rows on one key column, and finding text in the cells.
#include "tests/grid/grid_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

// Fixture helpers that take 1-based column and row numbers, as the W-prefixed grid calls do, and
// turn them into the 0-based ones the yy-prefixed calls take.
class SortTest : public GridTest {
protected:
    // Writes T as a string cell at 0-based (col - 1, row - 1); the length given is one more than
    // the text's byte count.
    void put_text(int col, int row, const std::string& t) {
        std::int32_t s = Grid;
        yygridputcellstring(s, col - 1, row - 1, 0.0, t, "", static_cast<std::int32_t>(t.size()) + 1, 1);
    }
    // The texts of rows 1 to ROWS of column COL, top down, compared whole against a case's
    // expected order.
    std::vector<std::string> column(int col, int rows) {
        std::vector<std::string> out;
        for (int r = 1; r <= rows; ++r) out.push_back(cell(col, r));
        return out;
    }
    using V = std::vector<std::string>;
    // Row number to its name: 3 gives "r3".
    static std::string row_name(int r) {
        std::string t = std::to_string(r);
        t.insert(t.begin(), 'r');
        return t;
    }
};

// Each case clears the grid, names every row in column 2 and puts its key in the key column, sorts
// rows 1 to n, then reads the names back. Flags as the cases use them: 0 ascending, 1 descending,
// 2 ignoring case. For "undefined last, ascending", keys "",5,-3,9,0,7,1 sort to -3 (r3), 0 (r5),
// 1 (r7), 5 (r2), 7 (r6), 9 (r4), and r1's undefined key goes last. In the first case r1 and r2
// tie, and the expected order pins r2 before r1.
TEST_F(SortTest, KeysOfEveryTypeInBothDirections) {
    ASSERT_EQ(load(8801), 0);
    WGridSetCell(Grid, 2, 20);   // the editor away from the rows sorted
    struct Case {
        const char* what;
        int key_col;
        std::vector<std::string> keys;   // "" = undefined or empty
        int flags;
        V order;                         // row names afterwards
    };
    const Case cases[] = {
        {"equal keys may swap", 3, {"2", "2", "1"}, 0, {"r3", "r2", "r1"}},
        {"undefined last, ascending", 3, {"", "5", "-3", "9", "0", "7", "1"}, 0,
         {"r3", "r5", "r7", "r2", "r6", "r4", "r1"}},
        {"undefined last, descending", 5, {"", "5", "-3", "9", "0", "7", "1"}, 1,
         {"r4", "r6", "r2", "r7", "r5", "r3", "r1"}},
        {"empty texts last, descending", 1, {"b", "", "a", "c"}, 1, {"r4", "r1", "r3", "r2"}},
        {"capitals first", 1, {"abc", "ABD", "Abc", "b"}, 0, {"r2", "r3", "r1", "r4"}},
        {"ignoring case", 1, {"b", "ABD", "abc"}, 2, {"r3", "r2", "r1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        yyGridClear(grid(), 0);
        const int n = static_cast<int>(c.keys.size());
        for (int r = 1; r <= n; ++r) {
            put_text(2, r, row_name(r));
            // An empty key is left unwritten, so that cell stays undefined and the "undefined
            // last" rules apply to it.
            if (!c.keys[static_cast<std::size_t>(r - 1)].empty()) put_text(c.key_col, r, c.keys[static_cast<std::size_t>(r - 1)]);
        }
        // Arguments after the key column: the flags, then the first and last row of the range
        // sorted.
        WGridSort(Grid, c.key_col, c.flags, 1, n);
        EXPECT_EQ(err(), 0);
        EXPECT_EQ(column(2, n), c.order);
    }
    // Check boxes and menus sort by their values.
    yyGridClear(grid(), 0);
    // Option values 3,1,2,1 sort ascending to r2, r4 (both 1), r3, r1. The check-box sort is
    // descending, so ticked boxes (1) come first.
    const int checks[] = {1, 0, 1, 0}, options[] = {3, 1, 2, 1};
    for (int r = 1; r <= 4; ++r) {
        put_text(2, r, row_name(r));
        WGridPutCellCheckBox(Grid, 6, r, checks[r - 1]);
        WGridPutCellOption(Grid, 8, r, options[r - 1]);
    }
    WGridSort(Grid, 8, 0, 1, 4);
    EXPECT_EQ(column(2, 4), (V{"r2", "r4", "r3", "r1"}));
    WGridSort(Grid, 6, 1, 1, 4);
    // Each starts at the opposite of the value expected, so a read that leaves it untouched fails
    // the check.
    std::int32_t first = 0, last = 1;
    WGridGetCellCheckBox(Grid, 6, 1, first);
    WGridGetCellCheckBox(Grid, 6, 4, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
}

// Twenty equal keys leave every row in place, so with both flags cleared first, a zero afterwards
// shows the sort set neither.
TEST_F(SortTest, EqualKeysChangeNothingAndRowsAreClamped) {
    ASSERT_EQ(load(8801), 0);
    for (int r = 1; r <= 20; ++r) WGridPutCellInteger(Grid, 3, r, 4);
    data().bChanged = data().bUnsaved = 0;
    WGridSort(Grid, 3);
    EXPECT_EQ(data().bChanged, 0);
    EXPECT_EQ(data().bUnsaved, 0);
    // A range reaching outside the rows in use sorts the rows inside it.
    for (int r = 1; r <= 20; ++r) WGridPutCellInteger(Grid, 3, r, 21 - r);
    WGridSort(Grid, 3, 0, -5, 400);
    EXPECT_EQ(err(), 0);
    EXPECT_EQ(cell(3, 1), "1");
    EXPECT_EQ(cell(3, 20), "20");
}

// Keys 9,8,7 in rows 1 to 3. The first ascending sort without bit 4 reorders the rows to 7,8,9 but
// leaves the labels L1 to L3 where they were. The descending sort with bit 4 brings the key 9, now
// in the third row under L3, back to the top with its label, so the first row label and its header
// item both read "L3".
TEST_F(SortTest, LabelsMoveOnlyWhenAsked) {
    ASSERT_EQ(load(8804), 0);
    for (int r = 1; r <= 3; ++r) WGridPutCellInteger(Grid, 3, r, 10 - r);
    WGridSort(Grid, 3, 0, 1, 3);
    std::string t;
    std::int32_t s = Grid;
    // Row 0 here is the first row; the label comes back in T, up to 60 characters.
    yygridgetrowlabel(s, 0, t, 60);
    EXPECT_EQ(t, "L1");
    WGridSort(Grid, 3, 1 | 4, 1, 3);
    yygridgetrowlabel(s, 0, t, 60);
    EXPECT_EQ(t, "L3");
    OsHeaderItem it;
    it.mask = HDI_TEXT;
    // The row header control holds the same label, so the move reached the control as well as the
    // stored label.
    os_send_message(data().phRowHeaders[0], HDM_GETITEM, 0, reinterpret_cast<std::intptr_t>(&it));
    EXPECT_EQ(it.text, "L3");
}

// Keys go into the integer, real or double column; after the sort, numbers come in order, then
// undefined cells, then NaN, in either direction, as the expected orders show.
TEST_F(SortTest, NaNKeysGoAfterEveryNumber) {
    ASSERT_EQ(load(8801), 0);
    WGridSetCell(Grid, 2, 20);   // the editor away from the rows sorted
    struct Case {
        const char* what;
        int key_col;                     // 3 integer, 4 real (0 to 100), 5 double
        std::vector<std::string> keys;   // "" = undefined
        int flags;
        V order;                         // the keys afterwards
    };
    const Case cases[] = {
        {"double ascending", 5, {"1", "nan", "-1", "2", "0.5", "nan", "3", "-2"}, 0,
         {"-2", "-1", "0.5", "1", "2", "3", "nan", "nan"}},
        {"double descending, NaN first and last", 5, {"nan", "5", "-1", "5", "0", "2.5", "1", "nan"}, 1,
         {"5", "5", "2.5", "1", "0", "-1", "nan", "nan"}},
        {"double descending, NaN in the middle", 5, {"4", "-3", "nan", "8", "", "1", "nan", "4", "0"}, 1,
         {"8", "4", "4", "1", "0", "-3", "", "nan", "nan"}},
        {"real ascending, NaN first and last, after the undefined", 4,
         {"nan", "50", "0.25", "", "50", "7", "nan", "0.25", "100", "nan"}, 0,
         {"0.25", "0.25", "7", "50", "50", "100", "", "nan", "nan", "nan"}},
        {"real descending", 4, {"3", "nan", "", "99", "3", "nan", "0"}, 1, {"99", "3", "3", "0", "", "nan", "nan"}},
        {"few rows, ascending", 5, {"nan", "2", "1"}, 0, {"1", "2", "nan"}},
        {"few rows, descending", 4, {"1", "nan", "2", "nan", "1"}, 1, {"2", "1", "1", "nan", "nan"}},
        {"NaN only", 5, {"nan", "nan", "nan", "nan", "nan", "nan", "nan"}, 1,
         {"nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
        // Infinities are values: the undefined cells come after them.
        {"double ascending with infinities", 5, {"", "inf", "1", "-inf", "nan", "", "1e308", "0"}, 0,
         {"-inf", "0", "1", "1e308", "inf", "", "", "nan"}},
        {"double descending with infinities", 5, {"-inf", "", "2", "inf", "nan", "-1e308", "", "3"}, 1,
         {"inf", "3", "2", "-1e308", "-inf", "", "", "nan"}},
        {"double descending with infinities, few rows", 5, {"", "-inf", "nan", "5"}, 1, {"5", "-inf", "", "nan"}},
        // The largest integer no longer ties with an undefined cell.
        {"integer ascending, the largest before the undefined", 3, {"", "2147483647", "1", ""}, 0,
         {"1", "2147483647", "", ""}},
        {"integer descending, the smallest before the undefined", 3, {"-2147483647", "", "1"}, 1,
         {"1", "-2147483647", ""}},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        yyGridClear(grid(), 0);
        const int n = static_cast<int>(c.keys.size());
        // Column 2 names each row by its key, so ties read the same in any order.
        for (int r = 1; r <= n; ++r) {
            const std::string& k = c.keys[static_cast<std::size_t>(r - 1)];
            put_text(2, r, k);
            if (k.empty()) continue;
            // "nan" becomes a quiet NaN; strtod reads the other keys, "inf" and "-inf" included.
            const double v = k == "nan" ? nan : std::strtod(k.c_str(), nullptr);
            // The integer column takes the value truncated, the real column the value narrowed to
            // float.
            if (c.key_col == 3) WGridPutCellInteger(Grid, 3, r, static_cast<std::int32_t>(v));
            else if (c.key_col == 4) WGridPutCellReal(Grid, 4, r, static_cast<float>(v));
            else WGridPutCellDouble(Grid, 5, r, v);
        }
        // A failed put would leave the grid unlike the case, so the case stops here.
        ASSERT_EQ(err(), 0);
        WGridSort(Grid, c.key_col, c.flags, 1, n);
        EXPECT_EQ(err(), 0);
        EXPECT_EQ(column(2, n), c.order);
        // The key cells went with their rows.
        for (int r = 1; r <= n; ++r) {
            // S goes in as the grid handle and comes back as -3 for an undefined cell, so each row
            // needs a fresh copy.
            std::int32_t s = Grid;
            double v = 0.0;
            yygridgetcellvalue(s, c.key_col - 1, r - 1, v);
            const std::string name = cell(2, r);
            if (name.empty()) EXPECT_EQ(s, -3) << "row " << r;
            else if (name == "nan") EXPECT_TRUE(std::isnan(v)) << "row " << r;
            else EXPECT_EQ(v, std::strtod(name.c_str(), nullptr)) << "row " << r;
        }
    }
}

// Fixed seed, so each run draws the same grids. Each row keeps its own number in column 3 as an
// id, to check its cells moved together.
TEST_F(SortTest, RandomGridsAgainstAPlainReference) {
    ASSERT_EQ(load(8805), 0);
    WGridSetCell(Grid, 2, 1);
    std::mt19937 rng(12345);
    // Undefined keys after the numbers (infinities too), NaN after those,
    // whichever the direction: a rank in ascending order.
    using Rank = std::pair<int, double>;
    // Ranks compare as pairs: group 0 numbers, 1 undefined, 2 NaN. Descending negates the number
    // so one ascending comparison serves both directions: keys 5 and 3 give (0,-5) before (0,-3),
    // so 5 comes first.
    const auto rank = [](bool undefined, double v, int flags) {
        if (undefined) return Rank{1, 0.0};
        if (std::isnan(v)) return Rank{2, 0.0};
        return Rank{0, flags ? -v : v};
    };
    for (int key_col : {4, 5}) {
        for (int n : {7, 8, 13, 50, 137, 500}) {
            for (int flags : {0, 1}) {
                // One number for the trace: key column 5, 137 rows, flags 1 gives 501371.
                SCOPED_TRACE(key_col * 100000 + n * 10 + flags);
                WGridRows(Grid, n);
                std::vector<std::pair<Rank, int>> want;
                for (int r = 1; r <= n; ++r) {
                    // Draw 0 (one in ten) leaves the key undefined, 1 makes it NaN, and 2 makes it
                    // an infinity in the double column only.
                    const auto draw = rng() % 10;
                    const bool undefined = draw == 0;
                    // Many equal keys; reals within their column's range.
                    double v = static_cast<double>(rng() % 40) - (key_col == 5 ? 20.0 : 0.0);
                    if (draw == 1) v = std::numeric_limits<double>::quiet_NaN();
                    // The real column's range (0 to 100) holds no infinity.
                    if (draw == 2 && key_col == 5) v = (rng() % 2 ? 1 : -1) * std::numeric_limits<double>::infinity();
                    WGridPutCellInteger(Grid, 3, r, r);
                    if (undefined) WGridClearCell(Grid, key_col, r);
                    else if (key_col == 4) WGridPutCellReal(Grid, 4, r, static_cast<float>(v));
                    else WGridPutCellDouble(Grid, 5, r, v);
                    want.push_back({rank(undefined, v, flags), r});
                }
                ASSERT_EQ(err(), 0);
                // Without a row range the sort covers every row.
                WGridSort(Grid, key_col, flags);
                ASSERT_EQ(err(), 0);
                std::vector<std::pair<Rank, int>> got;
                for (int r = 1; r <= n; ++r) {
                    std::int32_t id = 0;
                    WGridGetCellInteger(Grid, 3, r, id);
                    std::int32_t s = Grid;
                    double v = 0.0;
                    yygridgetcellvalue(s, key_col - 1, r - 1, v);
                    // S of -3 marks an undefined cell, ranked as such whatever V holds.
                    got.push_back({rank(s == -3, v, flags), id});
                }
                // Keys in order, and each row's cells still together.
                for (int k = 1; k < n; ++k) {
                    // Neighbouring ranks never decrease; ties may come in any order.
                    EXPECT_LE(got[static_cast<std::size_t>(k - 1)].first, got[static_cast<std::size_t>(k)].first) << k;
                }
                // Sorting both lists of (rank, id) and comparing them shows each id still sits
                // beside a key of the rank it was given.
                std::sort(want.begin(), want.end());
                std::sort(got.begin(), got.end());
                EXPECT_EQ(got, want);
            }
        }
    }
}

// ---- find ---------------------------------------------------------------------------------------
class FindTest : public SortTest {
protected:
    // Cells are placed so that "apple" appears in several columns and case forms, with an integer
    // and a formatted double for number searches; the current cell starts at column 6, row 1.
    void SetUp() override {
        SortTest::SetUp();
        ASSERT_EQ(load(8801), 0);
        put_text(1, 3, "apple");
        put_text(1, 7, "Pineapple");
        put_text(2, 2, "APPLE pie");
        WGridPutCellInteger(Grid, 3, 5, 1234);
        WGridPutCellDouble(Grid, 5, 6, 12.5, "(F6.2)");
        put_text(7, 9, "apple");
        WGridSetCell(Grid, 6, 1);
        ASSERT_EQ(err(), 0);
    }

public:
    // The cell found as "column,row", "-" when none.
    std::string find(std::string_view text, std::optional<std::int32_t> flags = {}, std::optional<std::int32_t> c1 = {},
                     std::optional<std::int32_t> c2 = {}, std::optional<std::int32_t> r1 = {},
                     std::optional<std::int32_t> r2 = {}) {
        // Stays -1 unless the call reports a match with 1.
        std::int32_t found = -1;
        WGridFind(Grid, text, flags, &found, c1, c2, r1, r2);
        if (found != 1) return "-";
        // The current cell moves to the match; its fields are 0-based, so one is added to each.
        return std::to_string(data().iCurrentColumn + 1) + "," + std::to_string(data().iCurrentRow + 1);
    }
};

// A match on part of a cell counts: "234" finds 1234 and "apple" finds "Pineapple". Bit 4 lets
// number cells match by their shown text, so "12.50" finds 12.5 written with "(F6.2)". In the
// clamped case columns -3 to 99 and rows 4 to 999 leave out row 3, so the search goes on down
// column 1 to "Pineapple" in row 7.
TEST_F(FindTest, ColumnMajorFlagsAndClamping) {
    struct Case { const char* what; std::function<std::string(FindTest&)> run; const char* want; };
    const Case cases[] = {
        {"column-major, first match", [](FindTest& t) { return t.find("apple"); }, "1,3"},
        {"ignoring case", [](FindTest& t) { return t.find("apple pie", 2); }, "2,2"},
        {"numbers only with bit 4", [](FindTest& t) { return t.find("234"); }, "-"},
        {"an integer by its text", [](FindTest& t) { return t.find("234", 4); }, "3,5"},
        {"a double by its text", [](FindTest& t) { return t.find("12.50", 4); }, "5,6"},
        {"an empty text", [](FindTest& t) { return t.find(""); }, "1,1"},
        {"one blank: any text cell", [](FindTest& t) { return t.find(" ", 0, 2); }, "2,1"},
        {"clamped rectangle", [](FindTest& t) { return t.find("apple", 0, -3, 99, 4, 999); }, "1,7"},
        {"rows beyond the grid", [](FindTest& t) { return t.find("apple", 0, 1, 8, 21); }, "-"},
    };
    for (const Case& c : cases) {
        // A match moves the current cell, so each case starts from the same one.
        WGridSetCell(Grid, 6, 1);
        EXPECT_EQ(c.run(*this), c.want) << c.what;
        EXPECT_EQ(err(), 0) << c.what;
    }
}

// Bit 1 starts after the current cell: down the rest of its column, then the later columns from
// their first row.
TEST_F(FindTest, ContinuingAfterTheCurrentCell) {
    WGridSetCell(Grid, 1, 3);
    EXPECT_EQ(find("apple", 1), "1,7");    // below the current cell, not the cell itself
    EXPECT_EQ(find("apple", 1), "7,9");    // then later columns from their first row
    EXPECT_EQ(find("apple", 1), "-");      // never back to earlier cells
    // The last match leaves the current cell at 0-based column 6; a miss does not move it.
    EXPECT_EQ(data().iCurrentColumn, 6);
    WGridSetCell(Grid, 6, 4);              // a check-box column is never searched
    EXPECT_EQ(find("apple", 1 | 2), "7,9");
    WGridSetCell(Grid, 8, 1);              // current column after the rectangle
    EXPECT_EQ(find("apple", 1, 1, 7), "-");
    WGridSetCell(Grid, 1, 1);              // current column before the rectangle
    EXPECT_EQ(find("APPLE", 1, 2, 7), "2,2");
}
