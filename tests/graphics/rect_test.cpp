#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/graphics/fill_fixture.h"
#include "tests/support/hang_guard.h"

using Rectangles = FillTest;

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
