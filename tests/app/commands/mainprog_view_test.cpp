// The main program's view commands: zoom, centre, the original view and the
// grid's, rotation and the grid's location and size, driven by the pointer
// as the window system delivers it.
#include <algorithm>
#include <cmath>

#include "app/commands/viewcmds.h"
#include "app/state/appdata.h"
#include "app/state/gridframe.h"
#include "app/state/mainstate.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/gstate.h"
#include "lib/window/text.h"
#include "platform/application/os_window.h"
#include "tests/app/commands/mainprog_support.h"

namespace {

// The view commands on a root window whose world units are square, about
// 0.3 units a pixel, with 0, 0 in the middle; pointer input is given in
// world units and lands on the pixel whose centre is nearest.
class ViewCommandTest : public MainProgramTest {
protected:
    void SetUp() override {
        MainProgramTest::SetUp();
        start();
        const OsPoint size = os_surface_size(client());
        const float s = 100.0f / static_cast<float>(std::min(size.x, size.y));
        IGrArea(0, 0, 1, 1);
        IGrUnits(-0.5f * s * static_cast<float>(size.x), -0.5f * s * static_cast<float>(size.y),
                 0.5f * s * static_cast<float>(size.x), 0.5f * s * static_cast<float>(size.y));
        dat9 = Dat9{-40, -30, 40, 30};
    }
    static int normal_mode() {
        const int now = gstate.PlotMode;
        IGrPlotMode("N");
        const int normal = gstate.PlotMode;
        gstate.PlotMode = now;
        return normal;
    }
    static void click(float x, float y) {
        mouse(OS_MOUSE_PRESS, x, y);
        mouse(OS_MOUSE_RELEASE, x, y);
    }
    // A regular grid 100 x 50 at the origin, 11 x 6 points, not rotated.
    static void regular_grid() {
        dat18.gridtype = GridSurfer;
        dat8.gx0 = dat8.gy0 = 0;
        dat8.gx1 = 100;
        dat8.gy1 = 50;
        dat8.nx = 11;
        dat8.ny = 6;
        dat8.dx = dat8.dy = 10;
        dat12.rotang = 0;
    }
};

}  // namespace

TEST_F(ViewCommandTest, ZoomTakesWholeUnitsAndWaitsForItsFirstCorner) {
    struct Case {
        bool release_first;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        dat9 = Dat9{-40, -30, 40, 30};
        if (c.release_first) {
            move(1.5f, 1.5f);
            mouse(OS_MOUSE_RELEASE, 1.5f, 1.5f);
        }
        move(10.7f, 20.2f);
        mouse(OS_MOUSE_PRESS, 10.7f, 20.2f);
        move(-3.4f, 5.9f);
        mouse(OS_MOUSE_RELEASE, -3.4f, 5.9f);
        cmd_zoom();
        EXPECT_EQ(dat9.vxmin, -3.0f) << c.release_first;
        EXPECT_EQ(dat9.vxmax, 10.0f);
        EXPECT_EQ(dat9.vymin, 5.0f);
        EXPECT_EQ(dat9.vymax, 20.0f);
        // The pointer position the main loop shows is where the band ended.
        EXPECT_EQ(mainstate.px, -3.0f);
        EXPECT_EQ(mainstate.py, 5.0f);
        EXPECT_TRUE(enabled(40009));
        EXPECT_EQ(gstate.PlotMode, normal_mode()) << "plot mode back to normal";
    }
    // A rectangle without width or without height is a strip, which the
    // redraw widens to the window's proportions; one without either keeps
    // the view.
    const struct {
        float x, y;
        Dat9 view;
    } strips[] = {
        {10.2f, 5.9f, {10, 5, 10, 20}},
        {-3.4f, 20.9f, {-3, 20, 10, 20}},
        {10.2f, 20.9f, {-3, 20, 10, 20}},
    };
    for (const auto& c : strips) {
        SCOPED_TRACE(c.y);
        move(10.7f, 20.2f);
        mouse(OS_MOUSE_PRESS, 10.7f, 20.2f);
        move(c.x, c.y);
        mouse(OS_MOUSE_RELEASE, c.x, c.y);
        cmd_zoom();
        EXPECT_EQ(dat9.vxmin, c.view.vxmin);
        EXPECT_EQ(dat9.vymin, c.view.vymin);
        EXPECT_EQ(dat9.vxmax, c.view.vxmax);
        EXPECT_EQ(dat9.vymax, c.view.vymax);
    }
    // Drawn with a model, the strip becomes a view of the window's
    // proportions from its side.
    mainstate.loaded = 1;
    move(10.7f, 20.2f);
    mouse(OS_MOUSE_PRESS, 10.7f, 20.2f);
    move(10.2f, 5.9f);
    mouse(OS_MOUSE_RELEASE, 10.2f, 5.9f);
    cmd_zoom();
    EXPECT_EQ(dat9.vxmin, 10.0f);
    EXPECT_EQ(dat9.vymin, 5.0f);
    EXPECT_EQ(dat9.vymax, 20.0f);
    EXPECT_GT(dat9.vxmax, 10.0f);
    EXPECT_TRUE(std::isfinite(dat9.vxmax));
}

TEST_F(ViewCommandTest, CenterKeepsTheViewSize) {
    move(5, 5);
    click(12.3f, -7.7f);
    cmd_center();
    const float px = mainstate.px, py = mainstate.py;
    EXPECT_NEAR(px, 12.3f, 0.3f);
    EXPECT_NEAR(py, -7.7f, 0.3f);
    EXPECT_FLOAT_EQ(dat9.vxmin, px - 40);
    EXPECT_FLOAT_EQ(dat9.vxmax, px + 40);
    EXPECT_FLOAT_EQ(dat9.vymin, py - 30);
    EXPECT_FLOAT_EQ(dat9.vymax, py + 30);
}

TEST_F(ViewCommandTest, OriginalAndZoom2Grid) {
    dat11.ext(1) = 1;
    dat11.ext(2) = 2;
    dat11.ext(3) = 3;
    dat11.ext(4) = 4;
    run_command(40008);
    EXPECT_EQ(dat9.vxmin, 1.0f);
    EXPECT_EQ(dat9.vymax, 4.0f);
    regular_grid();
    dat12.rotang = degrees_to_rotang(90);
    run_command(40017);
    EXPECT_NEAR(dat9.vxmin, -50, 1e-3);
    EXPECT_NEAR(dat9.vxmax, 0, 1e-3);
    EXPECT_NEAR(dat9.vymin, 0, 1e-3);
    EXPECT_NEAR(dat9.vymax, 100, 1e-3);
}

TEST_F(ViewCommandTest, RotationByThePointer) {
    struct Case {
        float x, y;        // pointer, whole units once truncated
        int degrees;       // chosen, shown in txrot
        int corner;        // the corner that becomes the origin: 1 none, 2 C2, 3 C3, 4 C4
        float angle;       // rotang after re-anchoring, degrees
    } cases[] = {
        {29.5f, 30.5f, 45, 1, 45},
        {-35.5f, 34.5f, 135, 4, 45},
        {-8.5f, -3.5f, 200, 3, 20},
        {100.5f, -20.5f, 348, 2, 78},
        {3.5f, -30.5f, 275, 2, 5},
    };
    // The same grid as Surfer points and as Arc-Info cells of 10 whose
    // corner lies half a cell below and left of the first point.
    for (const int type : {GridSurfer, GridArcInfo})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << type << " " << c.degrees);
            regular_grid();
            if (type == GridArcInfo) {
                dat18.gridtype = GridArcInfo;
                dat8.xll = dat8.yll = -5;
                dat8.cellsize = 10;
            }
            mainstate.mfgrid = 0;
            move(c.x, c.y);
            press();
            cmd_rotation();
            EXPECT_EQ(mainstate.gridtexts[TxRot], edit_i(c.degrees, 12));
            EXPECT_EQ(dat12.rotang, degrees_to_rotang(c.angle));
            const double a = c.degrees * MainPi / 180;
            // Where the old corners went: C2 = (100, 0), C3 = (100, 50), C4 = (0, 50)
            // turned by the angle chosen.
            const double ux = c.corner == 2 || c.corner == 3 ? 100 : 0, vy = c.corner == 3 || c.corner == 4 ? 50 : 0;
            EXPECT_NEAR(dat8.gx0, ux * std::cos(a) - vy * std::sin(a), 1e-3);
            EXPECT_NEAR(dat8.gy0, ux * std::sin(a) + vy * std::cos(a), 1e-3);
            if (type == GridArcInfo) {
                // The corner of the cells, from which the grid is rebuilt
                // as it is.
                EXPECT_EQ(dat8.xll, dat8.gx0 - 5);
                EXPECT_EQ(dat8.yll, dat8.gy0 - 5);
                EXPECT_EQ(dat8.cellsize, 10.0f);
                const Dat8 turned = dat8;
                ASSERT_TRUE(checkgrid(GridArcInfo));
                EXPECT_EQ(dat8.gx0, turned.gx0);
                EXPECT_EQ(dat8.gy1, turned.gy1);
                EXPECT_EQ(dat8.dx, turned.dx);
            } else {
                EXPECT_EQ(dat8.xll, dat8.gx0);
            }
            // A quarter or three-quarter turn trades the axes; at any angle the
            // grid keeps its extent and its spacing of 10.
            const bool swapped = c.corner == 2 || c.corner == 4;
            EXPECT_EQ(dat8.nx, swapped ? 6 : 11);
            EXPECT_EQ(dat8.ny, swapped ? 11 : 6);
            EXPECT_NEAR(dat8.gx1 - dat8.gx0, swapped ? 50 : 100, 1e-3);
            EXPECT_NEAR(dat8.gy1 - dat8.gy0, swapped ? 100 : 50, 1e-3);
            EXPECT_NEAR(dat8.dx, 10, 1e-3);
            EXPECT_NEAR(dat8.dy, 10, 1e-3);
            EXPECT_EQ(mainstate.showcontour, 0);
            EXPECT_EQ(gstate.PlotMode, normal_mode());
        }
    // A pointer straight above or below the origin leaves the angle as it
    // was, cut to whole degrees like every angle chosen here; one typed
    // beyond a full turn keeps its degrees and moves no corner.
    const struct {
        float typed, y;
        int degrees;
    } kept[] = {{30, 20.5f, 30}, {12.5f, 20.5f, 12}, {-12.5f, -20.5f, -12}, {370.5f, 20.5f, 370}};
    for (const auto& k : kept) {
        SCOPED_TRACE(k.typed);
        regular_grid();
        dat12.rotang = degrees_to_rotang(k.typed);
        move(0.5f, k.y);
        press();
        cmd_rotation();
        EXPECT_EQ(dat12.rotang, degrees_to_rotang(static_cast<float>(k.degrees)));
        EXPECT_EQ(mainstate.gridtexts[TxRot], edit_i(k.degrees, 12));
        EXPECT_EQ(dat8.gx0, 0.0f);
        EXPECT_EQ(dat8.nx, 11);
    }
    // A MODFLOW grid keeps its origin and angle past a quarter turn.
    regular_grid();
    mainstate.mfgrid = 1;
    move(-35.5f, 34.5f);
    press();
    cmd_rotation();
    EXPECT_EQ(dat12.rotang, degrees_to_rotang(135));
    EXPECT_EQ(dat8.gx0, 0.0f);
    EXPECT_EQ(dat8.nx, 11);
}

TEST_F(ViewCommandTest, LocationSizeDragsTheGridInItsRotatedFrame) {
    regular_grid();
    const float a = degrees_to_rotang(30);
    dat12.rotang = a;
    // From the upper right to the lower left of the rectangle in the
    // rotated frame.
    const float p1[2] = {30, 25}, p2[2] = {5, 3};
    move(p1[0] + 0.5f, p1[1] + 0.5f);
    press();
    move(p2[0] + 0.5f, p2[1] + 0.5f);
    mouse(OS_MOUSE_RELEASE, p2[0] + 0.5f, p2[1] + 0.5f);
    cmd_location_size();
    // The corners in the rotated frame; its lower left is the new origin.
    auto u = [a](const float* p) { return p[0] * std::cos(a) + p[1] * std::sin(a); };
    auto v = [a](const float* p) { return p[1] * std::cos(a) - p[0] * std::sin(a); };
    const double u0 = std::min(u(p1), u(p2)), v0 = std::min(v(p1), v(p2));
    EXPECT_NEAR(dat8.gx0, u0 * std::cos(a) - v0 * std::sin(a), 1e-3);
    EXPECT_NEAR(dat8.gy0, u0 * std::sin(a) + v0 * std::cos(a), 1e-3);
    const double w = std::fabs(u(p1) - u(p2)), h = std::fabs(v(p1) - v(p2));
    EXPECT_NEAR(dat8.gx1 - dat8.gx0, w, 1e-3);
    EXPECT_NEAR(dat8.gy1 - dat8.gy0, h, 1e-3);
    EXPECT_NEAR(dat8.cellsize, std::max(w / 10, h / 5), 1e-4);
    EXPECT_EQ(dat8.nx, 11);
    EXPECT_NEAR(dat8.dx, w / 10, 1e-4);
    EXPECT_EQ(txt_trim(mainstate.gridtexts[TxX0]), txt_trim(edit_f(dat8.gx0, 12, 2)));
    EXPECT_EQ(dat12.rotang, a);
    // An Arc-Info grid from a drag too flat for two rows keeps its grid.
    regular_grid();
    dat18.gridtype = GridArcInfo;
    move(0.5f, 0.5f);
    press();
    move(20.5f, 1.5f);
    mouse(OS_MOUSE_RELEASE, 20.5f, 1.5f);
    cmd_location_size();
    EXPECT_EQ(dat8.gx1, 100.0f);
    EXPECT_EQ(dat8.ny, 6);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("at least 2 points"), std::string::npos) << boxes[0].text;
}

TEST_F(ViewCommandTest, LocationSizeMovesAModflowGridByItsLowerLeftCorner) {
    mainstate.mfgrid = 1;
    dat18.gridtype = GridModflow;
    dat17.delrfile = txt_fixed("delr.txt", TextLength);
    dat17.delcfile = txt_fixed("delc.txt", TextLength);
    dat16.ncol = 2;
    dat16.delr(1) = 10;
    dat16.delr(2) = 20;
    dat16.nrow = 1;
    dat16.delc(1) = 5;
    dat8.gx0 = dat8.gy0 = 0;
    dat8.gx1 = 30;
    dat8.gy1 = 5;
    dat12.rotang = 0;
    move(5.5f, 7.5f);
    move(10.5f, 12.5f);
    press();
    cmd_location_size();
    EXPECT_EQ(dat8.gx0, 10.0f);
    EXPECT_EQ(dat8.gy0, 12.0f);
    EXPECT_EQ(mainstate.px, 10.0f);
    EXPECT_EQ(mainstate.py, 12.0f);
    // The centres follow the origin; the widths stay.
    EXPECT_EQ(dat16.xcen(1), 15.0f);
    EXPECT_EQ(dat16.xcen(2), 30.0f);
    EXPECT_EQ(dat16.ycen(1), 14.5f);
    EXPECT_EQ(dat8.gx1, 40.0f);
    EXPECT_EQ(dat8.gy1, 17.0f);
    EXPECT_EQ(mainstate.gridtexts[TxX0], edit_f(10, 12, 2));
    EXPECT_EQ(mainstate.showcontour, 0);
}

// Location/size of an Arc-Info grid keeps every row and column that fits:
// dragged at real-world coordinates over widths and heights of 3000 to
// 4000 m, it has as many cells as the cell size, a single-precision real
// like every real of the grid, goes into the rectangle in single precision
// (a double quotient lost a row in about half of all drags: 3801 m over
// cells of 3801/39 m gave 38.9999993, 38 rows).
TEST_F(ViewCommandTest, LocationSizeKeepsEveryRowAndColumnThatFits) {
    struct Counts {
        std::int32_t nx, ny;   // the present counts, whose larger step sizes the cells
        bool tall;             // the height varies (the width otherwise)
    };
    const Counts counts[] = {{100, 40, true}, {40, 100, false}, {57, 61, true}};
    const float x0 = 1200000, y0 = 5800000;
    int drags = 0;
    for (const Counts& k : counts)
        for (int step = 0; step <= 200; step += 2) {
            const float across = 5506, along = static_cast<float>(3000 + 5 * step);
            const float w = k.tall ? across : along, h = k.tall ? along : across;
            // The cells as the grid keeps its reals.
            const float c = std::max(w / static_cast<float>(k.nx - 1), h / static_cast<float>(k.ny - 1));
            const auto fit = [c](float length) {
                const float q = length / c;
                return static_cast<std::int32_t>(q);
            };
            SCOPED_TRACE(testing::Message() << w << " x " << h << " from " << k.nx << " x " << k.ny);
            dat18.gridtype = GridArcInfo;
            dat12.rotang = 0;
            dat8.nx = k.nx;
            dat8.ny = k.ny;
            // Dragged from the upper left to the lower right.
            place_regular(x0, y0 + h, x0 + w, y0);
            ASSERT_TRUE(errors().empty()) << errors()[0];
            EXPECT_EQ(dat8.cellsize, c);
            EXPECT_EQ(dat8.nx, fit(w));
            EXPECT_EQ(dat8.ny, fit(h));
            EXPECT_EQ(dat8.xll, x0);
            EXPECT_EQ(dat8.yll, y0);
            ++drags;
        }
    EXPECT_EQ(drags, 303);
}
