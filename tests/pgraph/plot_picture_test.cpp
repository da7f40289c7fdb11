// Plot frames drawn on the real root window through the screen device. The
// plot area is 0.1 .. 0.9 of the window's graphics units both ways, which
// span the client's pixels; each tick must stand where its value lies in
// the axis range across that area (a pixel either way for the device's
// truncation) with nothing between the ticks, and each label must be one
// patch of ink at its tick. What the labels say is checked through the
// recording driver (scales_test.cpp); here where they land. With
// QUINDA_WRITE_PICTURES set to a directory the pictures are also written
// there as PNG files to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/text.h"
#include "lib/pgraph/pgraph.h"
#include "lib/window/rootwin.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

constexpr int W = 480, H = 360;

// Fractions along an axis of its range.
float lin(float v, float lo, float hi) { return (v - lo) / (hi - lo); }
float lg(float v, float lo, float hi) { return std::log10(v / lo) / std::log10(hi / lo); }

// Pixel column and row of a fraction along the plot area (rows count from
// the top; the device's y goes up).
float col_at(float t) { return (0.1f + 0.8f * t) * (W - 1); }
float row_at(float t) { return (H - 1) - (0.1f + 0.8f * t) * (H - 1); }

// The places of values along the plot area.
std::vector<float> cols_of(const std::vector<float>& fractions) {
    std::vector<float> v;
    for (float t : fractions) v.push_back(col_at(t));
    return v;
}
std::vector<float> rows_of(const std::vector<float>& fractions) {
    std::vector<float> v;
    for (float t : fractions) v.push_back(row_at(t));
    return v;
}
std::vector<float> linear(const std::vector<float>& values, float lo, float hi) {
    std::vector<float> v;
    for (float x : values) v.push_back(lin(x, lo, hi));
    return v;
}
// The decades of lo .. hi, or with sub-ticks every multiple of a decade.
std::vector<float> decades(float lo, float hi, bool subticks) {
    std::vector<float> v;
    for (float d = lo; d <= hi * 1.0001f; d *= 10.0f)
        for (int k = 1; k <= (subticks ? 9 : 1); ++k)
            if (k * d <= hi * 1.0001f) v.push_back(lg(k * d, lo, hi));
    return v;
}

// A run of rows or columns holding ink.
struct InkRun {
    int lo, hi;
    float centre() const { return 0.5f * static_cast<float>(lo + hi); }
};

// How a label stands at its tick: centred on it, or (a decade label) the
// "10" before it and the exponent after it.
enum class LabelAt { Centre, Straddle };

class PlotPictureTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        WindowOpen(DefaultWindowFlags | WinHidden, 0, 0, W, H);
        ASSERT_NE(wtab.wWindow[0], 0);
        OsRect client;
        ASSERT_TRUE(os_get_client_rect(wtab.hClient[0], client));
        ASSERT_EQ(client.width(), W);
        ASSERT_EQ(client.height(), H);
        igrcolourmodel(24);
        IGrColourN(0);
    }
    static bool inked(int x, int y) { return os_surface_pixel(wtab.hClient[0], x, y) != 0xFFFFFF; }
    // Lines and text in black, apart from light fills.
    static bool dark(int x, int y) {
        const std::int64_t p = os_surface_pixel(wtab.hClient[0], x, y);
        return p >= 0 && ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384;
    }
    using Ink = bool (*)(int x, int y);
    static int ink(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (inked(x, y)) ++n;
        return n;
    }
    void keep(const std::string& name) {
        const char* dir = std::getenv("QUINDA_WRITE_PICTURES");
        if (dir == nullptr) return;
        EXPECT_TRUE(os_grab_window_png(wtab.wWindow[0], std::string(dir) + "/" + name + ".png"));
    }
    // Ink on the plot frame, in the margin below it and left of it (pixel
    // rows count from the top).
    void expect_frame_and_margins() {
        EXPECT_GT(ink(W / 10 - 1, H / 10, W * 9 / 10, H * 9 / 10 + 1), 0);
        EXPECT_GT(ink(W / 10, H * 9 / 10 + 2, W * 9 / 10, H), 0);
        EXPECT_GT(ink(0, H / 10, W / 10 - 2, H * 9 / 10), 0);
    }

    // The row (column) within a pixel of `at` inked along the whole plot
    // area: the horizontal (vertical) axis line.
    static int line_row(float at, int x0 = static_cast<int>(std::ceil(col_at(0))),
                        int x1 = static_cast<int>(col_at(1))) {
        for (int y = static_cast<int>(std::floor(at - 1.2f)); y <= static_cast<int>(at + 1.2f); ++y) {
            int n = 0;
            for (int x = x0; x <= x1; ++x) n += inked(x, y) ? 1 : 0;
            if (n == x1 - x0 + 1) return y;
        }
        ADD_FAILURE() << "no line from column " << x0 << " to " << x1 << " near row " << at;
        return static_cast<int>(at);
    }
    static int line_col(float at) {
        const int y0 = static_cast<int>(std::ceil(row_at(1))), y1 = static_cast<int>(row_at(0));
        for (int x = static_cast<int>(std::floor(at - 1.2f)); x <= static_cast<int>(at + 1.2f); ++x) {
            int n = 0;
            for (int y = y0; y <= y1; ++y) n += inked(x, y) ? 1 : 0;
            if (n == y1 - y0 + 1) return x;
        }
        ADD_FAILURE() << "no line along the plot area's height near column " << at;
        return static_cast<int>(at);
    }

    // Marks across pixel row `at` (column `at`, when not `across_row`),
    // columns (rows) `from` .. `to`: ink within a pixel of each place, none
    // more than two pixels from every place.
    static void expect_marks(bool across_row, int at, int from, int to, const std::vector<float>& places,
                             const char* what, Ink on = inked) {
        const auto ink_at = [&](int a) { return across_row ? on(a, at) : on(at, a); };
        std::vector<int> missing, stray;
        for (float p : places) {
            bool hit = false;
            for (int a = static_cast<int>(std::floor(p - 1.2f)); a <= static_cast<int>(p + 1.2f); ++a)
                hit = hit || ink_at(a);
            if (!hit) missing.push_back(static_cast<int>(std::lround(p)));
        }
        for (int a = from; a <= to; ++a) {
            bool near = false;
            for (float p : places) near = near || std::fabs(static_cast<float>(a) - p) <= 2.5f;
            if (!near && ink_at(a)) stray.push_back(a);
        }
        const char* line = across_row ? "row" : "column";
        EXPECT_EQ(missing, std::vector<int>{}) << what << ": no mark at these places on " << line << " " << at;
        EXPECT_EQ(stray, std::vector<int>{}) << what << ": ink between the marks on " << line << " " << at;
    }
    static void expect_marks_on_row(int y, int from, int to, const std::vector<float>& places, const char* what,
                                    Ink on = inked) {
        expect_marks(true, y, from, to, places, what, on);
    }
    static void expect_marks_on_col(int x, int from, int to, const std::vector<float>& places, const char* what,
                                    Ink on = inked) {
        expect_marks(false, x, from, to, places, what, on);
    }

    // Runs of inked columns (rows) in a box, runs less than three pixels
    // apart joined: the patches of ink of labels side by side.
    static std::vector<InkRun> runs(int x0, int y0, int x1, int y1, bool columns, Ink on = inked) {
        std::vector<InkRun> r;
        const int a0 = columns ? x0 : y0, a1 = columns ? x1 : y1;
        for (int a = a0; a <= a1; ++a) {
            bool any = false;
            for (int b = columns ? y0 : x0; b <= (columns ? y1 : x1) && !any; ++b)
                any = columns ? on(a, b) : on(b, a);
            if (!any) continue;
            if (!r.empty() && a - r.back().hi <= 3) r.back().hi = a;
            else r.push_back({a, a});
        }
        return r;
    }
    // The box of all the runs: one text whose words are apart.
    static InkRun whole(const std::vector<InkRun>& r) {
        if (r.empty()) return {0, -1};
        return {r.front().lo, r.back().hi};
    }
    // A patch over `centre` and centred on it within a quarter of its
    // width: the face's letters fall short of the cells the centring
    // measures, so a text's ink ends early.
    static void expect_centred(const InkRun& found, float centre, const std::string& what) {
        ASSERT_GE(found.hi, found.lo) << what << ": no ink";
        EXPECT_LE(static_cast<float>(found.lo), centre) << what << ": after its place";
        EXPECT_GE(static_cast<float>(found.hi), centre) << what << ": before its place";
        const float slack = std::max(3.0f, static_cast<float>(found.hi - found.lo) / 4.0f);
        EXPECT_NEAR(found.centre(), centre, slack) << what << ": off its place";
    }
    // One label at each place: as many patches as places, each at its place.
    static void expect_labels(const std::vector<InkRun>& found, std::vector<float> places, LabelAt at,
                              const char* what) {
        std::sort(places.begin(), places.end());
        ASSERT_EQ(found.size(), places.size()) << what << ": labels";
        for (std::size_t i = 0; i < places.size(); ++i) {
            const float p = places[i];
            if (at == LabelAt::Centre) {
                expect_centred(found[i], p, std::string(what) + ": label " + std::to_string(i));
            } else {
                EXPECT_LT(static_cast<float>(found[i].lo) + 1.0f, p) << what << ": label " << i << " after its tick";
                EXPECT_GT(static_cast<float>(found[i].hi) - 1.0f, p) << what << ": label " << i << " before its tick";
            }
        }
    }
    // Labels along the foot of the plot area, and left of it.
    static std::vector<InkRun> x_labels() {
        return runs(0, static_cast<int>(row_at(0) + 5.5f), W - 1, H - 1, true);
    }
    static std::vector<InkRun> y_labels() {
        return runs(0, 0, static_cast<int>(col_at(0) - 5.5f), static_cast<int>(row_at(0) + 4.5f), false);
    }

    // Ticks of the horizontal axis on the line at row `line`, outward
    // (down) or inward (up): every tick on the row next to the line, only
    // the long ones three rows off it (the sub-ticks are half as long).
    // The vertical axis's line at column `left` is no tick.
    static void expect_x_ticks(int line, bool outward, int left, const std::vector<float>& all,
                               const std::vector<float>& long_ones) {
        const int d = outward ? 1 : -1;
        const int to = static_cast<int>(col_at(1));
        expect_marks_on_row(line + d, left + 2, to, cols_of(all), "x ticks");
        expect_marks_on_row(line + 3 * d, left + 2, to, cols_of(long_ones), "long x ticks");
    }
    static void expect_y_ticks(int line, bool outward, int foot, const std::vector<float>& all,
                               const std::vector<float>& long_ones) {
        const int d = outward ? -1 : 1;
        const int top = static_cast<int>(std::ceil(row_at(1)));
        expect_marks_on_col(line + d, top, foot - 2, rows_of(all), "y ticks");
        expect_marks_on_col(line + 3 * d, top, foot - 2, rows_of(long_ones), "long y ticks");
    }
};

// Inward ticks every 2000 and 1000 units, the axes on the area's edges.
TEST_F(PlotPictureTest, MapStyleScalesOverWorldUnits) {
    IGrUnits(121000, 440000, 135000, 451000);
    ipgunits(121000, 440000, 135000, 451000);
    ipgaxes();
    ipgxscale("ni");
    ipgyscaleleft("Ni");
    expect_frame_and_margins();
    const auto xs = linear({122000, 124000, 126000, 128000, 130000, 132000, 134000}, 121000, 135000);
    std::vector<float> yvalues;
    for (float v = 440000; v <= 451000; v += 1000) yvalues.push_back(v);
    const auto ys = linear(yvalues, 440000, 451000);
    const int foot = line_row(row_at(0)), left = line_col(col_at(0));
    expect_x_ticks(foot, false, left, xs, xs);
    expect_y_ticks(left, false, foot, ys, ys);
    expect_labels(x_labels(), cols_of(xs), LabelAt::Centre, "x labels");
    expect_labels(y_labels(), rows_of(ys), LabelAt::Centre, "y labels");
    keep("map");
}

// Outward ticks every 500 and 2 units; the horizontal axis crosses at 0,
// its labels stay along the foot of the area.
TEST_F(PlotPictureTest, ProfileStyleScales) {
    IGrUnits(0, 0, 1, 1);
    ipgunits(0, -12.5f, 4800, 3.2f);
    ipgaxes();
    ipgxtickpos(1, -1);
    ipgxscale("NT");
    ipgyscaleleft("NT");
    expect_frame_and_margins();
    std::vector<float> xvalues, yvalues;
    for (float v = 0; v <= 4500; v += 500) xvalues.push_back(v);
    for (float v = -12; v <= 2; v += 2) yvalues.push_back(v);
    const auto xs = linear(xvalues, 0, 4800), ys = linear(yvalues, -12.5f, 3.2f);
    const int zero = line_row(row_at(lin(0, -12.5f, 3.2f))), left = line_col(col_at(0));
    expect_x_ticks(zero, true, left, xs, xs);
    expect_y_ticks(left, true, static_cast<int>(row_at(0)) + 2, ys, ys);
    expect_labels(x_labels(), cols_of(xs), LabelAt::Centre, "x labels");
    expect_labels(y_labels(), rows_of(ys), LabelAt::Centre, "y labels");
    keep("profile");
}

// Ticks at every multiple of each decade, the decades long and labelled
// "10" with the exponent beside it.
TEST_F(PlotPictureTest, LogarithmicAxis) {
    ipgscaling("LOG", "LOG");
    ipgunits(1, 0.01f, 1000, 100);
    ipgaxes();
    ipgxscale("NT");
    ipgyscaleleft("NT");
    ipgscaling("LIN", "LIN");
    expect_frame_and_margins();
    const int foot = line_row(row_at(0)), left = line_col(col_at(0));
    expect_x_ticks(foot, true, left, decades(1, 1000, true), decades(1, 1000, false));
    expect_y_ticks(left, true, foot, decades(0.01f, 100, true), decades(0.01f, 100, false));
    expect_labels(x_labels(), cols_of(decades(1, 1000, false)), LabelAt::Straddle, "x labels");
    expect_labels(y_labels(), rows_of(decades(0.01f, 100, false)), LabelAt::Straddle, "y labels");
    keep("log");
}

// A box of filled walls: the Z scale's ticks and labels along its left
// edge.
TEST_F(PlotPictureTest, BoxWithFilledWallsAndItsScales) {
    const std::array<std::int32_t, 2> counts{5, 4};
    ipgnewplot1(5, 1, counts, 1, 1);
    ipgunits(0, 0, 40, 30);
    IPgUnitsZ(0, 100);
    ipgaxes();
    ipgxscale("NT");
    ipgyscaleleft("NT");
    ipgzscale("NT");
    EXPECT_GT(ink(W / 10, H / 10, W * 9 / 10, H * 9 / 10), 1000);
    // The box's left edge, the longest dark run of a column at the area's
    // left side, rises over the Z range: half the plot area's height. The
    // Z scale's ticks divide it in fifths (0 .. 100 by 20), each labelled
    // left of it.
    int edge = -1, top = 0, base = -1;
    for (int x = static_cast<int>(col_at(0)) - 2; x <= static_cast<int>(col_at(0)) + 2; ++x)
        for (const InkRun& r : runs(x, 0, x, H - 1, false, dark))
            if (r.hi - r.lo > base - top) edge = x, top = r.lo, base = r.hi;
    ASSERT_GT(edge, 10);
    EXPECT_NEAR(static_cast<float>(base - top), 0.5f * (row_at(0) - row_at(1)), 1.5f) << "the Z range";
    std::vector<float> zs;
    for (int k = 0; k <= 5; ++k) zs.push_back(static_cast<float>(base) - static_cast<float>(k * (base - top)) / 5.0f);
    expect_marks_on_col(edge - 3, static_cast<int>(row_at(1)), base - 3, zs, "z ticks", dark);
    expect_labels(runs(0, 0, edge - 7, base + 4, false, dark), zs, LabelAt::Centre, "z labels");
    keep("box3d");
}

// The radius scale's ticks every 2 units hang from the diameter left of the
// centre, each labelled below; the angle scale's labels stand beyond the
// circle every 30 degrees, nothing between them.
TEST_F(PlotPictureTest, PolarPlot) {
    ipgnewplot1(4, 1, 1, 64);
    IPgUnitsPolar(10);
    ipgunits(-10, -10, 10, 10);
    ipgaxes();
    ipgxscale("NT");
    ipgyscaleleft("NT");
    EXPECT_GT(ink(W / 10, H / 10, W * 9 / 10, H * 9 / 10), 0);
    // The circle fills the height of the area round its middle.
    const float xc = col_at(0.5f), yc = row_at(0.5f), r = 0.5f * (row_at(0) - row_at(1));
    const int from = static_cast<int>(std::ceil(xc - r)) + 4, to = static_cast<int>(xc) - 2;
    const int diameter = line_row(yc, from, static_cast<int>(xc + r) - 4);
    const std::vector<float> radii{xc - 0.2f * r, xc - 0.4f * r, xc - 0.6f * r, xc - 0.8f * r};
    expect_marks_on_row(diameter + 1, from, to, radii, "radius ticks");
    expect_labels(runs(from, diameter + 4, to, diameter + 14, true), radii, LabelAt::Centre, "radius labels");
    // Ink near a direction (degrees, anticlockwise from the right) between
    // two distances from the centre.
    const auto near_direction = [&](float degrees, float d0, float d1, float spread) {
        int n = 0;
        for (float a = degrees - spread; a <= degrees + spread; a += 0.5f)
            for (float d = d0; d <= d1; d += 0.5f) {
                const float t = a * std::numbers::pi_v<float> / 180.0f;
                n += inked(static_cast<int>(std::floor(xc + d * std::cos(t))),
                           static_cast<int>(std::floor(yc - d * std::sin(t))))
                         ? 1
                         : 0;
            }
        return n;
    };
    for (int a = 0; a < 360; a += 30) {
        const float f = static_cast<float>(a);
        EXPECT_GT(near_direction(f, r + 7, r + 30, 6), 0) << "no label at " << a << " degrees";
        EXPECT_EQ(near_direction(f + 15, r + 7, r + 30, 6), 0) << "ink beside the label at " << a << " degrees";
    }
    keep("polar");
}

// Four boxed cells along the foot and three along the left edge, each a
// quarter (a third) of the plot area, each text in the middle of its cell.
TEST_F(PlotPictureTest, CellRow) {
    ipgnewplot1(9, 4, 3, 8);
    IGrColourN(wrgb(200, 220, 255));
    IGrColourN(0);
    ipgaxes();
    const std::array<std::string_view, 4> sets{"Head", "Leakance", "Transm.", "Flux"};
    const std::array<std::string_view, 3> rows{"Layer 1", "Layer 2", "Layer 3"};
    ipgxtext(sets, 4);
    ipgytextleft(rows, 3);
    expect_frame_and_margins();
    const int foot = line_row(row_at(0)), left = static_cast<int>(col_at(0));
    const auto xb = cols_of({0, 0.25f, 0.5f, 0.75f, 1}), yb = rows_of({0, 1 / 3.0f, 2 / 3.0f, 1});
    expect_marks_on_row(foot + 2, left - 1, static_cast<int>(col_at(1)) + 1, xb, "borders of the cells along the foot",
                        dark);
    expect_marks_on_col(left - 3, static_cast<int>(row_at(1)) - 1, static_cast<int>(row_at(0)) + 1, yb,
                        "borders of the cells along the left edge", dark);
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const InkRun text = whole(runs(static_cast<int>(xb[k]) + 3, foot + 4, static_cast<int>(xb[k + 1]) - 2,
                                       foot + 16, true, dark));
        expect_centred(text, 0.5f * (xb[k] + xb[k + 1]), std::string(sets[k]));
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const InkRun text = whole(runs(1, static_cast<int>(yb[k + 1]) + 3, left - 2, static_cast<int>(yb[k]) - 2,
                                       false, dark));
        expect_centred(text, 0.5f * (yb[k] + yb[k + 1]), std::string(rows[k]));
    }
    keep("cellrow");
}

}  // namespace
