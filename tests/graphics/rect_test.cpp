#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lib/graphics/gdi.h"
#include "lib/graphics/lines.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "platform/drawing/os_gdi.h"
#include "tests/graphics/fill_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/quinda_test.h"

using Rectangles = FillTest;

namespace reference {

// The diagonal hatch as it was drawn before lines reaching far beyond the
// window were cut in double precision: each line handed to the clipper
// from the rectangle's left edge to its right one, its height at the left
// edge stepped in single precision. Rectangles near the window are to be
// hatched exactly so.

std::int64_t floor_multiple(std::int64_t v, std::int64_t k) {
    std::int64_t m = v / k * k;
    if (m > v) m -= k;
    return m;
}

float run_start(double first, float start, float step, double lo) {
    const HatchLine from = hatch_line_from(first, step, lo);
    return from.index > 0.0 ? static_cast<float>(from.at - step) : start;
}

void diagonal_lines(float x1, float y1, float x2, float y2, const FillPass& pass, float stepy, int istepy,
                    float offset, float d) {
    const GraphicsState& g = gstate;
    yysav(2);
    yywing(std::max(x1, g.wx1) + offset, std::max(y1, g.wy1) + offset, std::min(x2, g.wx2) - offset,
           std::min(y2, g.wy2) - offset);
    const std::int64_t iymin = yytrunc(y1);
    const std::int64_t id = static_cast<std::int64_t>(d);
    const HatchExtent bx = hatch_extent(true), by = hatch_extent(false);
    const double xmin = x1, xmax = x2, dd = d;
    const double width = xmax - xmin;
    const double f1 = width > 0.0 ? std::clamp((bx.lo - xmin) / width, 0.0, 1.0) : 0.0;
    const double f2 = width > 0.0 ? std::clamp((bx.hi - xmin) / width, 0.0, 1.0) : 1.0;
    const double slack = 1e-5 * std::max({std::fabs(xmin), std::fabs(xmax), dd, std::fabs(by.lo), std::fabs(by.hi)});
    if (pass.hatch_angle == 1 || pass.hatch_style == 2) {
        const double base = static_cast<double>(floor_multiple(iymin - id, istepy));
        const double end = std::min<double>(y2, by.hi - dd * f1 + slack);
        float t = run_start(base + stepy, static_cast<float>(base), stepy, by.lo - dd * f2 - slack);
        while (hatch_advance(t, stepy) && t <= end) yylini(x1, t, x2, t + d);
    }
    if (pass.hatch_angle == 2 || pass.hatch_style == 2) {
        const double base = static_cast<double>(floor_multiple(iymin, istepy));
        const double end = std::min<double>(y2 + d, by.hi + dd * f2 + slack);
        float t = run_start(base + stepy, static_cast<float>(base), stepy, by.lo + dd * f1 - slack);
        while (hatch_advance(t, stepy) && t <= end) yylini(x1, t, x2, t - d);
    }
    yysav(3);
}

// yyrecti for a diagonal hatch, corners in order.
void rectangle(float x1, float y1, float x2, float y2) {
    const GraphicsState& g = gstate;
    const std::int32_t ixmin = yytrunc(x1), ixmax = yytrunc(x2), iymin = yytrunc(y1), iymax = yytrunc(y2);
    if (ixmin > g.ix2 || ixmax < g.ix1 || iymin > g.iy2 || iymax < g.iy1) return;
    DriverArguments& a = drvargs;
    a.IX[0] = std::max(ixmin, g.ix1);
    a.IY[0] = std::max(iymin, g.iy1);
    a.IX[1] = std::min(ixmax, g.ix2);
    a.IY[1] = std::min(iymax, g.iy2);
    a.X[0] = x1;
    a.Y[0] = y1;
    a.X[1] = x2;
    a.Y[1] = y2;
    FillShape shape;
    shape.shapeop = OpRectanglePattern;
    shape.draw_side = [&](const FillPass& pass) {
        if (pass.outline) yyrect(x1, y1, x2, y2);
        float stepx = 0, stepy = 0, offset = 0;
        int istepx = 1, istepy = 1, alternate = 0;
        yystep(pass.side, gstate.fill_density, stepx, stepy, istepx, istepy, offset, alternate);
        const float d = static_cast<float>(static_cast<std::int64_t>(ixmax) - ixmin);
        diagonal_lines(x1, y1, x2, y2, pass, stepy, istepy, offset, d);
    };
    yyfillshape(shape);
}

}  // namespace reference

TEST_F(Rectangles, ZeroWidthOrHeightIsErrorTwentyTwo) {
    igrfillpattern(4);
    gstate.pos_x = 1.0f;
    gstate.pos_y = 2.0f;
    IGrRectangle(10, 10, 10, 50);
    EXPECT_EQ(infoerror(1), 22);
    IGrRectangle(10, 10, 60, 10);
    EXPECT_EQ(infoerror(1), 22);
    igrrectanglerel(0.0f, 5.0f);
    EXPECT_EQ(infoerror(1), 22);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(gstate.pos_x, 1.0f);
    EXPECT_EQ(gstate.pos_y, 2.0f);

    // The relative form starts at the position and returns to it.
    igrrectanglerel(20.0f, -1.5f);
    EXPECT_EQ(infoerror(1), 0);
    ASSERT_EQ(driver.ops(ScreenSide), (Ops{OpRectangleSolid}));
    EXPECT_FLOAT_EQ(driver.calls[0].args.Y[0], 0.5f);
    EXPECT_FLOAT_EQ(driver.calls[0].args.X[1], 21.0f);
    EXPECT_EQ(gstate.pos_x, 1.0f);
    EXPECT_EQ(gstate.pos_y, 2.0f);
}

TEST_F(Rectangles, SolidRectangleOperandsCutToTheIntegerClipWindow) {
    igrfillpattern(4);
    IGrRectangle(350.5f, -20.0f, 450.0f, 100.7f);
    ASSERT_EQ(driver.ops(ScreenSide), (Ops{OpRectangleSolid}));
    const DriverArguments& a = driver.calls[0].args;
    EXPECT_EQ(a.IX[0], 350);
    EXPECT_EQ(a.IY[0], 0);
    EXPECT_EQ(a.IX[1], 399);
    EXPECT_EQ(a.IY[1], 100);
    EXPECT_FLOAT_EQ(a.X[0], 350.5f);
    EXPECT_FLOAT_EQ(a.Y[0], -20.0f);
    EXPECT_FLOAT_EQ(a.X[1], 450.0f);
    EXPECT_FLOAT_EQ(a.Y[1], 100.7f);
}

TEST_F(Rectangles, OutsideDrawsNothingButTheFirstCornerIsThePosition) {
    start_hardcopy();
    igrfillpattern(1);
    IGrRectangle(-5, -5, -50, -60);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(gstate.pos_x, -5.0f);
    EXPECT_EQ(gstate.pos_y, -5.0f);
    // The device routine never moves it.
    yyrecti(10, 10, 20, 20);
    EXPECT_FALSE(driver.calls.empty());
    EXPECT_EQ(gstate.pos_x, -5.0f);
}

TEST_F(Rectangles, HorizontalHatchLiesOnMultiplesOfTheSpacing) {
    use_drawable(800, 600);  // density 2: 600 div 40 = 15
    igrfillpattern(1);
    IGrRectangle(20, 10, 120, 50);
    const auto l = lines(ScreenSide);
    ASSERT_EQ(l.size(), 7u);  // outline and three hatch lines
    std::vector<float> rows;
    for (size_t i = 4; i < l.size(); ++i) {
        rows.push_back(l[i].y1);
        // Right to left, from edge to edge.
        EXPECT_EQ(l[i].x1, 120.0f);
        EXPECT_EQ(l[i].x2, 20.0f);
    }
    EXPECT_EQ(rows, (std::vector<float>{15, 30, 45}));
}

TEST_F(Rectangles, VerticalAndCrossedHatch) {
    igrfillpattern(-1, 2, 4);  // 400 div 50 = 8
    IGrRectangle(10, 10, 40, 30);
    std::vector<float> cols;
    for (const Seg& s : lines(ScreenSide)) {
        cols.push_back(s.x1);
        EXPECT_EQ(s.y1, 30.0f);  // top to bottom
        EXPECT_EQ(s.y2, 10.0f);
    }
    EXPECT_EQ(cols, (std::vector<float>{16, 24, 32}));

    driver.clear();
    igrfillpattern(-2, 2, 3);
    IGrRectangle(10, 10, 40, 30);
    int rows = 0, columns = 0;
    for (const Seg& s : lines(ScreenSide)) (s.y1 == s.y2 ? rows : columns) += 1;
    EXPECT_EQ(rows, 3);  // 300 div 40 = 7: y = 14, 21, 28
    EXPECT_EQ(columns, 3);
}

TEST_F(Rectangles, DiagonalsAreCutAtTheEdges) {
    const float x1 = 50, y1 = 40, x2 = 150, y2 = 100;
    for (const int angle : {1, 2}) {
        driver.clear();
        const float wx1 = gstate.wx1, wy2 = gstate.wy2;
        igrfillpattern(-1, 3, angle);
        IGrRectangle(x1, y1, x2, y2);
        const auto l = lines(ScreenSide);
        ASSERT_GT(l.size(), 5u) << angle;
        for (const Seg& s : l) {
            // A line through a corner only is cut to that corner.
            if (s.x1 != s.x2) {
                EXPECT_NEAR((s.y2 - s.y1) / (s.x2 - s.x1), angle == 1 ? 1.0f : -1.0f, 1e-3f);
            }
            for (const float x : {s.x1, s.x2}) EXPECT_TRUE(x >= x1 - 0.002f && x <= x2 + 0.002f) << x;
            for (const float y : {s.y1, s.y2}) EXPECT_TRUE(y >= y1 - 0.002f && y <= y2 + 0.002f) << y;
            // Each end lies on an edge of the rectangle.
            auto on_edge = [&](float x, float y) {
                return std::fabs(x - x1) < 2e-3f || std::fabs(x - x2) < 2e-3f || std::fabs(y - y1) < 2e-3f ||
                       std::fabs(y - y2) < 2e-3f;
            };
            EXPECT_TRUE(on_edge(s.x1, s.y1));
            EXPECT_TRUE(on_edge(s.x2, s.y2));
        }
        // The clip window is the drawing area's again.
        EXPECT_EQ(gstate.wx1, wx1);
        EXPECT_EQ(gstate.wy2, wy2);
        EXPECT_EQ(driver.ops(ScreenSide).back(), OpClip);
    }
    // Cross-hatch with a diagonal angle: both diagonals.
    driver.clear();
    igrfillpattern(-2, 3, 1);
    IGrRectangle(x1, y1, x2, y2);
    int rising = 0, falling = 0;
    for (const Seg& s : lines(ScreenSide)) ((s.y2 - s.y1) * (s.x2 - s.x1) > 0 ? rising : falling) += 1;
    EXPECT_GT(rising, 0);
    EXPECT_GT(falling, 0);
}

TEST_F(Rectangles, HardcopyHatchAlternatesDirection) {
    start_hardcopy();
    igrfillpattern(-1, 1);
    IGrRectangle(20, 20, 120, 80);
    EXPECT_EQ(notifications(OpRectanglePattern), (std::vector<std::int32_t>{1, -1}));
    const auto l = lines(HardcopySide);
    ASSERT_GE(l.size(), 3u);
    for (size_t i = 0; i < l.size(); ++i) {
        const bool left_to_right = i % 2 == 0;
        EXPECT_EQ(l[i].x1, left_to_right ? 20.0f : 120.0f) << i;
        EXPECT_EQ(l[i].x2, left_to_right ? 120.0f : 20.0f) << i;
    }
    // The screen side is not alternated.
    for (const Seg& s : lines(ScreenSide)) EXPECT_EQ(s.x1, 120.0f);
}

TEST_F(Rectangles, XorModeLinesStopShortOfTheEdges) {
    gstate.PlotMode = 3;
    igrfillpattern(-2, 2, 3);
    IGrRectangle(20, 20, 120, 80);
    for (const Seg& s : lines(ScreenSide)) {
        if (s.y1 == s.y2) {
            EXPECT_EQ(s.x1, 119.0f);
            EXPECT_EQ(s.x2, 21.0f);
        } else {
            EXPECT_EQ(s.y1, 79.0f);
            EXPECT_EQ(s.y2, 21.0f);
        }
    }
}

TEST_F(Rectangles, SolidEmulatedOnHardcopyWithTheDriversSpacing) {
    driver.hardcopy.fill_request = 1;
    driver.hardcopy.fill_spacing = 7.5f;
    start_hardcopy();
    igrfillpattern(4);
    IGrRectangle(10, 10, 40, 30);
    EXPECT_EQ(driver.ops(ScreenSide), (Ops{OpRectangleSolid}));
    std::vector<float> rows;
    for (const Seg& s : lines(HardcopySide)) {
        rows.push_back(s.y1);
        EXPECT_EQ(s.x1, 40.0f);  // emulation lines do not alternate
    }
    // From the multiple of the whole spacing 7 below the bottom edge.
    EXPECT_EQ(rows, (std::vector<float>{14.5f, 22, 29.5f}));
}

// Corners that are not finite numbers give no shape and no endless run of
// hatch lines, like polygons and ellipses.
TEST_F(Rectangles, CornersThatAreNotFiniteDrawNothing) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const struct {
        float x1, y1, x2, y2;
    } cases[] = {{10, nan, 50, 50}, {nan, 10, 50, 50}, {10, 10, inf, 50}, {10, -inf, 50, 50}};
    for (const int angle : {3, 4, 1}) {
        igrfillpattern(1, 2, angle);
        for (const auto& c : cases) {
            driver.clear();
            IGrRectangle(c.x1, c.y1, c.x2, c.y2);
            EXPECT_TRUE(driver.calls.empty()) << angle << " " << c.x1 << " " << c.y1 << " " << c.x2;
            driver.clear();
            yyrecti(c.x1, c.y1, c.x2, c.y2);
            EXPECT_TRUE(driver.calls.empty());
        }
    }
}

// Lines beyond the clip window draw nothing, so a rectangle reaching far past
// the window (1.3 * 10^8 units, where single-precision steps of 8 are already
// rounded, 2 * 10^8, where they no longer move, and 10^30) is hatched over
// the window only: in the window it draws the lines of a modest rectangle
// with the same edges there. Lines lie on multiples of the spacing: 8 units
// on the screen with the drawable's 320 rows and 400 columns, 2 units as the
// driver asks. Diagonals run between the left and right sides, so they are
// compared where those stay modest.
TEST_F(Rectangles, RectanglesReachingFarBeyondTheWindowHatchTheWindowOnly) {
    const HangGuard guard(60);
    use_drawable(400, 320);
    struct Shape {
        const char* name;
        float x1, y1, x2, y2;
        bool diagonals;  // compared for diagonal hatch as well
    };
    auto shapes = [](float f) {
        return std::vector<Shape>{{"below", 50.5f, -f, 350.5f, 250.5f, true},
                                  {"above", 50.5f, 40.5f, 350.5f, f, true},
                                  {"left", -f, 40.5f, 350.5f, 250.5f, false},
                                  {"right", 50.5f, 40.5f, f, 250.5f, false}};
    };
    const std::vector<Shape> modest = shapes(1024.0f);
    for (const FillWay way : {FillWay::ScreenHatch, FillWay::ScreenEmulation, FillWay::HardcopyEmulation}) {
        for (const int angle : {3, 1}) {
            if (angle == 1 && way != FillWay::ScreenHatch) continue;
            fill_by(way);
            if (angle == 1) igrfillpattern(-2, 2, 1);  // both diagonals
            for (const float far : {1.3e8f, 2e8f, 1e30f}) {
                const std::vector<Shape> far_shapes = shapes(far);
                for (std::size_t k = 0; k < far_shapes.size(); ++k) {
                    const Shape& f = far_shapes[k];
                    const Shape& m = modest[k];
                    if (angle == 1 && !f.diagonals) continue;
                    const auto want = lines_by(way, [&] { yyrecti(m.x1, m.y1, m.x2, m.y2); });
                    const auto got = lines_by(way, [&] { yyrecti(f.x1, f.y1, f.x2, f.y2); });
                    EXPECT_GT(want.size(), 20u) << f.name;
                    EXPECT_EQ(got, want) << f.name << " " << far << " way " << static_cast<int>(way) << " angle "
                                         << angle;
                }
            }
        }
    }
}

// Lines outside a small clip window are passed over, yet the hardcopy
// side's alternating directions go on as if they had been drawn: the lines
// of a cross-hatch in the window are those of the whole hatch, in place and
// in direction, rows and then columns. (The hardcopy spacing of 319.99 / 40
// units is rounded at every step of the whole hatch, but not over the lines
// passed by, hence the tolerance of its places.)
TEST_F(Rectangles, HatchInASmallWindowIsTheWholeHatchCut) {
    use_drawable(400, 320);
    start_hardcopy();
    igrfillpattern(-2);
    const auto draw = [] { yyrecti(50.5f, 10.25f, 350.5f, 310.75f); };
    draw();
    const auto whole_screen = lines(ScreenSide), whole_hardcopy = lines(HardcopySide);
    IGrArea(0.3f, 0.4f, 0.7f, 0.6f);
    const float wx1 = gstate.wx1, wy1 = gstate.wy1, wx2 = gstate.wx2, wy2 = gstate.wy2;
    driver.clear();
    draw();
    // A line as seen in the window: where it lies and which way it runs.
    struct Placed {
        bool row;
        float at;
        bool rising;
    };
    auto placed = [](const std::vector<Seg>& l, float lo_x, float hi_x, float lo_y, float hi_y) {
        std::vector<Placed> v;
        for (const Seg& s : l) {
            const bool row = s.y1 == s.y2;
            const float at = row ? s.y1 : s.x1;
            if (at < (row ? lo_y : lo_x) || at > (row ? hi_y : hi_x)) continue;
            v.push_back({row, at, row ? s.x2 > s.x1 : s.y2 > s.y1});
        }
        return v;
    };
    for (const int side : {ScreenSide, HardcopySide}) {
        const auto& whole = side == ScreenSide ? whole_screen : whole_hardcopy;
        const auto want = placed(whole, wx1, wx2, wy1, wy2);
        const auto got = placed(lines(side), -1e9f, 1e9f, -1e9f, 1e9f);
        ASSERT_EQ(got.size(), want.size()) << side;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].row, want[i].row) << side << " " << i;
            EXPECT_NEAR(got[i].at, want[i].at, side == ScreenSide ? 0.0f : 1e-3f) << side << " " << i;
            EXPECT_EQ(got[i].rising, want[i].rising) << side << " " << i;
        }
        EXPECT_GT(want.size(), 10u);
        EXPECT_LT(want.size(), placed(whole, -1e9f, 1e9f, -1e9f, 1e9f).size());
    }
}

// Rectangles within a few thousand units of the window keep the diagonal
// hatch they had, call for call on both sides: any size and place, corners
// on whole units, halves or anywhere between, on the whole drawable and in a
// small drawing area, with lines stopping short of the edges in plot mode 3,
// with a hardcopy spacing that is not a whole number.
TEST_F(Rectangles, DiagonalHatchNearTheWindowIsDrawnAsBefore) {
    std::uint32_t seed = 80;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    // A coordinate between LO and HI on a whole unit, a half or anywhere.
    auto coordinate = [&](int lo, int hi) {
        const float whole = static_cast<float>(lo + next(hi - lo));
        switch (next(3)) {
            case 0: return whole;
            case 1: return whole + 0.5f;
            default: return whole + static_cast<float>(next(1000)) / 1000.0f;
        }
    };
    struct Pattern {
        int style, density, angle;
    };
    const Pattern patterns[] = {{-1, 2, 1}, {-1, 2, 2}, {-2, 2, 1}, {1, 3, 2}, {2, 1, 1}};
    int compared = 0, lines_drawn = 0;
    for (int round = 0; round < 3000; ++round) {
        if (round % 2 == 0)
            IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        else
            IGrArea(0.3f, 0.4f, 0.7f, 0.6f);
        gstate.PlotMode = round % 5 == 0 ? 3 : 0;
        const Pattern& p = patterns[next(5)];
        igrfillpattern(p.style, p.density, p.angle);
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        switch (next(4)) {
            case 0:  // inside the drawable
                x1 = coordinate(-5, 400), x2 = coordinate(-5, 400);
                y1 = coordinate(-5, 300), y2 = coordinate(-5, 300);
                break;
            case 1:  // a few units across
                x1 = coordinate(-5, 400), y1 = coordinate(-5, 300);
                x2 = x1 + coordinate(0, 6), y2 = y1 + coordinate(0, 6);
                break;
            case 2:  // reaching beyond the window as far as the lines stay as they were
                x1 = coordinate(-3900, 400), x2 = coordinate(0, 4300);
                y1 = coordinate(-4000, 300), y2 = coordinate(0, 4300);
                break;
            default:  // far beyond in y only
                x1 = coordinate(-3900, 400), x2 = coordinate(0, 4300);
                y1 = coordinate(-900000, 300), y2 = coordinate(0, 900000);
                break;
        }
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        const bool hardcopy = next(2) == 1;
        auto calls = [&](auto draw) {
            gstate.hardcopy_flag = hardcopy ? 1 : 0;
            driver.clear();
            drvargs = DriverArguments{};
            draw();
            return driver.calls;
        };
        const auto got = calls([&] { yyrecti(x1, y1, x2, y2); });
        const auto want = calls([&] { reference::rectangle(x1, y1, x2, y2); });
        ASSERT_EQ(got.size(), want.size()) << "round " << round << " (" << x1 << ", " << y1 << ")-(" << x2 << ", "
                                           << y2 << ")";
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].side, want[i].side) << round << " " << i;
            ASSERT_EQ(got[i].op, want[i].op) << round << " " << i;
            ASSERT_TRUE(got[i].args == want[i].args) << round << " " << i;
            lines_drawn += got[i].op == OpLine;
        }
        compared += !got.empty();
    }
    // Most rectangles meet the window and are hatched.
    EXPECT_GT(compared, 2000);
    EXPECT_GT(lines_drawn, 50000);
}

// Diagonal hatch of rectangles reaching far beyond the window, in every
// direction, only across x, only across y, only to the left or only to the
// right, on the whole drawable and in a small drawing area: the window gets
// the lines of the same rectangle reaching about 10 units beyond it. On the screen a line's place in the
// window follows from the left edge's remainder by the spacing of 7 units,
// so that rectangle's left edge has the far one's remainder; up to 10^10
// units away the lines are the same, beyond that (where double precision no
// longer holds the rectangle's width to a unit) as many within 2. On the
// hardcopy side, with a spacing of 299.99 / 40 units, the lines are as many
// within 2 and lie one spacing apart. (At 3 * 10^7 units single-precision
// steps of 7 are rounded, at 3 * 10^8 they are lost; a rectangle reaching
// 5 * 10^18 units to the left only once lost the lines whose heights at its
// left edge and over its width cancel.)
TEST_F(Rectangles, DiagonalHatchReachingFarBeyondTheWindowHatchesTheWindow) {
    const HangGuard guard(60);
    enum Reach { EveryWay, AcrossX, AcrossY, ToTheLeft, ToTheRight };
    struct Pattern {
        int style, angle;
    };
    const Pattern patterns[] = {{-1, 1}, {-1, 2}, {-2, 1}};
    // The place of a line in the window: where it meets x = 0 if extended.
    struct Placed {
        bool rising;
        double at;
    };
    auto placed = [](const std::vector<Seg>& l) {
        std::vector<Placed> v;
        for (const Seg& s : l) {
            const bool rising = (s.y2 - s.y1) * (s.x2 - s.x1) > 0;
            v.push_back({rising, rising ? double(s.y1) - s.x1 : double(s.y1) + s.x1});
        }
        return v;
    };
    for (const bool small : {false, true}) {
        if (small)
            IGrArea(0.3f, 0.4f, 0.7f, 0.6f);
        else
            IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        // Edges on whole units, so that the lines keep a slope of 1.
        const double wx1 = std::floor(gstate.wx1), wy1 = std::floor(gstate.wy1);
        const double wx2 = std::ceil(gstate.wx2), wy2 = std::ceil(gstate.wy2);
        for (const int side : {ScreenSide, HardcopySide}) {
            for (const Pattern& p : patterns) {
                for (const Reach reach : {EveryWay, AcrossX, AcrossY, ToTheLeft, ToTheRight}) {
                    for (const double far : {3e7, 1.3e8, 3e8, 1e10, 3e17, 5e18, 1e20, 1e30, 3e38}) {
                        const bool far_left = reach == EveryWay || reach == AcrossX || reach == ToTheLeft;
                        const bool far_right = reach == EveryWay || reach == AcrossX || reach == ToTheRight;
                        const bool far_y = reach == EveryWay || reach == AcrossY;
                        const float x1 = static_cast<float>(far_left ? wx1 - far : wx1 - 10.0);
                        const float y1 = static_cast<float>(far_y ? wy1 - far : wy1 - 10.0);
                        const float x2 = static_cast<float>(far_right ? wx2 + far : wx2 + 10.0);
                        const float y2 = static_cast<float>(far_y ? wy2 + far : wy2 + 10.0);
                        // About 10 units beyond, the left edge with the far one's remainder by 7.
                        const double behind = std::fmod(wx1 - 10.0 - x1, 7.0);
                        const float near_x1 = static_cast<float>(wx1 - 10.0 - (behind < 0.0 ? behind + 7.0 : behind));
                        auto hatch = [&](float a1, float b1, float a2, float b2) {
                            gstate.hardcopy_flag = side == HardcopySide ? 1 : 0;
                            igrfillpattern(p.style, 2, p.angle);
                            driver.clear();
                            yyrecti(a1, b1, a2, b2);
                            return lines(side);
                        };
                        const auto want = hatch(near_x1, static_cast<float>(wy1 - 10.0),
                                                static_cast<float>(wx2 + 10.0), static_cast<float>(wy2 + 10.0));
                        const auto got = hatch(x1, y1, x2, y2);
                        SCOPED_TRACE(testing::Message() << "small " << small << " side " << side << " style "
                                                        << p.style << " angle " << p.angle << " reach " << reach
                                                        << " far " << far);
                        ASSERT_GT(want.size(), small ? 20u : 80u);
                        EXPECT_LE(std::abs(static_cast<long>(got.size()) - static_cast<long>(want.size())), 2);
                        if (side == ScreenSide) {
                            if (far <= 1e10) {
                                EXPECT_EQ(got, want);
                            }
                            continue;
                        }
                        // One spacing between neighbours of each direction.
                        const float step = gstate.extent_y / 40.0f;
                        for (const bool rising : {true, false}) {
                            std::vector<double> at;
                            for (const Placed& q : placed(got))
                                if (q.rising == rising) at.push_back(q.at);
                            std::sort(at.begin(), at.end());
                            for (std::size_t i = 1; i < at.size(); ++i)
                                EXPECT_NEAR(at[i] - at[i - 1], step, 2e-3) << rising << " " << i;
                        }
                    }
                }
            }
        }
    }
}

// Rectangles drawn by the screen device on a hidden 400 x 300 window whose
// whole area is the drawing area, world units equal to device units.
class RectanglePixels : public QuindaTest {
protected:
    static constexpr std::int32_t White = 0xFFFFFF;
    void SetUp() override {
        QuindaTest::SetUp();
        windowopen2(DefaultWindowFlags | WinHidden, CentredPosition, CentredPosition, 400, 300);
        ASSERT_NE(wtab.gDC, 0);
        igrinit();
        yyresn(1, 0, 400, 300);
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(0.0f, 0.0f, 399.99f, 299.99f);
    }
    // The window's pixels after drawing a rectangle from (X1, Y1) to (X2, Y2) in device units.
    std::vector<std::uint32_t> drawn(float x1, float y1, float x2, float y2) const {
        yywinclear(400, 300, White);
        yyrecti(x1, y1, x2, y2);
        std::vector<std::uint32_t> v;
        v.reserve(400 * 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) v.push_back(os_get_pixel(wtab.gDC, x, y));
        return v;
    }
};

// On the screen a diagonal hatch of a rectangle reaching far beyond the
// window, in every direction, only across x, only across y, only to the
// left or only to the right, colours the window's pixels as the same
// rectangle reaching 10 to 16 units beyond it, whose edges have the far
// ones' remainders by the spacing of 7 units (3 * 10^7, 3 * 10^8 and 10^10
// are 2, 6 and 4 more than multiples of 7).
TEST_F(RectanglePixels, DiagonalHatchReachingFarBeyondTheWindowColoursTheWindowAsANearOne) {
    struct Case {
        float far, near;
    };
    const Case cases[] = {{3e7f, 16.0f}, {3e8f, 13.0f}, {1e10f, 11.0f}};
    for (const int style : {-1, -2}) {
        igrfillpattern(style, 2, 1);
        for (const Case& c : cases) {
            const std::vector<std::uint32_t> want = drawn(-c.near, -c.near, 400.0f + c.near, 300.0f + c.near);
            // Lines every 7 units cover the window, of one direction or of both.
            const long coloured = std::count_if(want.begin(), want.end(), [](std::uint32_t p) { return p != White; });
            EXPECT_GT(coloured, style == -1 ? 15000 : 30000);
            SCOPED_TRACE(testing::Message() << "style " << style << " far " << c.far);
            EXPECT_TRUE(drawn(-c.far, -c.far, 400.0f + c.far, 300.0f + c.far) == want) << "every way";
            EXPECT_TRUE(drawn(-c.far, -c.near, 400.0f + c.far, 300.0f + c.near) == want) << "across x";
            EXPECT_TRUE(drawn(-c.near, -c.far, 400.0f + c.near, 300.0f + c.far) == want) << "across y";
            EXPECT_TRUE(drawn(-c.far, -c.near, 400.0f + c.near, 300.0f + c.near) == want) << "to the left";
            EXPECT_TRUE(drawn(-c.near, -c.near, 400.0f + c.far, 300.0f + c.near) == want) << "to the right";
        }
    }
}
