// Contouring of the grid: levels, bands, iso-lines and the pass that skips
// the cells with nothing to draw.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "app/numerics/contour.h"
#include "app/state/gridframe.h"
#include "app/numerics/legend.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "tests/app/support/app_test.h"
#include "tests/reference/reference.h"

namespace {

class ContourTest : public AppDrawTest {
protected:
    void SetUp() override {
        AppDrawTest::SetUp();
        igrcolourmodel(24);
        reset_legend_state();
    }
    // An nx x ny grid from (x0, y0) with spacing d, rotated by degrees, filled from f.
    static void grid_of(int nx, int ny, float x0, float y0, float d, float degrees,
                        const std::function<float(float, float)>& f) {
        dat8.gx0 = x0;
        dat8.gy0 = y0;
        dat8.nx = nx;
        dat8.ny = ny;
        dat8.dx = d;
        dat8.dy = d;
        dat8.gx1 = x0 + static_cast<float>(nx - 1) * d;
        dat8.gy1 = y0 + static_cast<float>(ny - 1) * d;
        dat12.rotang = degrees_to_rotang(degrees);
        for (int i = 1; i <= nx; ++i)
            for (int j = 1; j <= ny; ++j)
                dat7.gridval(i, j) = f(x0 + static_cast<float>(i - 1) * d, y0 + static_cast<float>(j - 1) * d);
    }
    // The world rectangle onto the whole window.
    static void units(float x1, float y1, float x2, float y2) {
        IGrArea(0, 0, 1, 1);
        IGrUnits(x1, y1, x2, y2);
    }
    // The calls of one pass over the grid as it stands, onto a fresh view
    // and legend, from the same colour.
    std::vector<DriverCall> pass_calls(void (*pass)(int, int), int style, int levels = 20) {
        units(-5, -5, 20, 20);
        driver.clear();
        reset_legend_state();
        IGrColourN(1);
        pass(levels, style);
        return driver.calls;
    }
    std::vector<const DriverCall*> fills() const {
        std::vector<const DriverCall*> f;
        for (const DriverCall& c : driver.calls)
            if (c.side == ScreenSide && (c.op == OpPolygonPattern || c.op == OpPolygonSolid)) f.push_back(&c);
        return f;
    }
    // Lines drawn before the legend, which begins with its texts.
    std::vector<const DriverCall*> contour_lines() const {
        std::vector<const DriverCall*> l;
        for (const DriverCall& c : driver.calls) {
            if (c.side != ScreenSide) continue;
            if (c.op == OpText) break;
            if (c.op == OpLine) l.push_back(&c);
        }
        return l;
    }
};

// z = a x + b y: every iso-line segment lies on a level line, in world
// coordinates, on a regular and on a rotated grid.
TEST_F(ContourTest, IsoLinesLieOnTheirLevels) {
    const float a = 0.37f, b = -1.21f;
    for (float degrees : {0.0f, 30.0f}) {
        driver.clear();
        grid_of(12, 9, 1000, 2000, 10, degrees, [&](float x, float y) { return a * (x - 1000) + b * (y - 2000); });
        units(900, 1900, 1200, 2100);
        iso_lines(20, -1);
        ASSERT_EQ(numberiso.niso, 20);
        // The legend leaves the view's units; back to those the lines were drawn in.
        units(900, 1900, 1200, 2100);
        const auto lines = contour_lines();
        ASSERT_GT(lines.size(), 50u);
        for (const DriverCall* c : lines) {
            float x[2], y[2];
            for (int e = 0; e < 2; ++e) {
                yyi2e(c->args.X[e], c->args.Y[e], x[e], y[e]);
                // Back into the grid's frame, where the field is defined.
                rotate(x[e], y[e], 1);
            }
            const float v0 = a * (x[0] - 1000) + b * (y[0] - 2000);
            const float v1 = a * (x[1] - 1000) + b * (y[1] - 2000);
            // Both ends on one level: the nearest level to the first (level 0,
            // zmin itself, where a corner at zmin is moved just below it).
            int k = 0;
            for (int l = 1; l <= 20; ++l)
                if (std::fabs(v0 - level_table[l]) < std::fabs(v0 - level_table[k])) k = l;
            EXPECT_NEAR(v0, level_table[k], 2e-3) << degrees;
            EXPECT_NEAR(v1, level_table[k], 2e-3) << degrees;
        }
        EXPECT_EQ(dat12.rotang, degrees_to_rotang(degrees));
    }
}

// What each style draws over a sloping grid before the legend: filled bands,
// coloured lines, white lines; a style that names none of them draws nothing.
TEST_F(ContourTest, EachStyleDrawsItsOwnWay) {
    struct Case {
        int style;
        bool fills, ramp_lines, white_lines;
    } const cases[] = {
        {1, true, false, false},  {-1, false, true, false}, {0, false, false, true},
        {2, false, false, false}, {-2, false, false, false}, {65535, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        grid_of(6, 5, 0, 0, 1, 0, [](float x, float y) { return 0.3f * x - 1.7f * y; });
        units(-1, -1, 6, 6);
        driver.clear();
        reset_legend_state();
        iso_lines(20, c.style);
        std::size_t fills = 0, ramp = 0, white = 0;
        for (const DriverCall& call : driver.calls) {
            if (call.side != ScreenSide) continue;
            if (call.op == OpText) break;  // the legend
            if (call.op == OpPolygonPattern || call.op == OpPolygonSolid) ++fills;
            if (call.op == OpLine) ++(call.state.CurrentColour.rgb() == wrgb(255, 255, 255) ? white : ramp);
        }
        EXPECT_EQ(fills > 0, c.fills);
        EXPECT_EQ(ramp > 0, c.ramp_lines);
        EXPECT_EQ(white > 0, c.white_lines);
    }
}

TEST_F(ContourTest, ConstantGridIsOneBlueBand) {
    grid_of(4, 3, 0, 0, 1, 0, [](float, float) { return 7.0f; });
    units(0, 0, 10, 10);
    iso_lines(20, 1);
    EXPECT_EQ(numberiso.niso, 1);
    EXPECT_EQ(level_table[1], static_cast<float>(7.0L + 0.05L));
    const auto f = fills();
    // The six cells filled whole, then the legend's one box.
    ASSERT_EQ(f.size(), 7u);
    for (const DriverCall* c : f) EXPECT_EQ(c->state.CurrentColour.rgb(), wrgb(0, 0, 255));
}

TEST_F(ContourTest, GridWithoutValuesDrawsOnlyTheLegend) {
    grid_of(3, 3, 0, 0, 1, 0, [](float, float) { return BlankValue; });
    units(0, 0, 10, 10);
    iso_lines(20, 1);
    EXPECT_EQ(dat7.zmin, 1.0E10f);
    EXPECT_EQ(dat7.zmax, -1.0E10f);
    EXPECT_EQ(fills().size(), 20u);
    EXPECT_TRUE(contour_lines().empty());
}

TEST_F(ContourTest, CellWithOneBlankCornerDrawsNothing) {
    grid_of(2, 2, 0, 0, 1, 0, [](float x, float y) { return x + 2 * y; });
    dat7.gridval(2, 2) = BlankValue;
    units(0, 0, 10, 10);
    for (int style : {1, -1, 0}) {
        driver.clear();
        iso_lines(20, style);
        EXPECT_TRUE(contour_lines().empty()) << style;
        EXPECT_EQ(fills().size(), style == 1 ? 20u : style == -1 ? 19u : 0u) << style;
    }
}

TEST_F(ContourTest, ValueOnALevelIsNudgedOnlyInTheCopy) {
    // Values 0..19 along x give levels k - 0.5; the value 2.5 lies on level 3.
    grid_of(20, 2, 0, 0, 1, 0, [](float x, float) { return x; });
    dat7.gridval(4, 1) = 2.5f;
    units(0, 0, 20, 2);
    iso_lines(20, -1);
    ASSERT_EQ(level_table[3], 2.5f);
    EXPECT_EQ(dat7.gridval(4, 1), 2.5f);
    EXPECT_FALSE(contour_lines().empty());
}

TEST_F(ContourTest, ArcInfoGridIsAMosaicInEveryStyle) {
    dat18.gridtype = GridArcInfo;
    grid_of(3, 2, 0, 0, 1, 0, [](float x, float y) { return x + 3 * y; });
    for (int style : {1, -1}) {
        units(-1, -1, 3, 3);
        driver.clear();
        iso_lines(20, style);
        // Six cells, one fill each (every value lies in one band), the cell
        // at zmin once more in the pass of zmin itself, then the legend.
        EXPECT_EQ(fills().size(), 7u + (style == 1 ? 20u : 19u)) << style;
        EXPECT_TRUE(contour_lines().empty()) << style;
    }
}

// The same operations, one for one: kind, colour, points, line ends.
void expect_same_calls(const std::vector<DriverCall>& plain, const std::vector<DriverCall>& calls,
                       const std::string& name) {
    EXPECT_EQ(calls.size(), plain.size()) << name;
    if (calls.size() != plain.size()) return;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const DriverCall& p = plain[i];
        const DriverCall& q = calls[i];
        ASSERT_EQ(p.op, q.op) << name << " " << i;
        ASSERT_EQ(p.state.CurrentColour, q.state.CurrentColour) << name << " " << i;
        ASSERT_EQ(p.px, q.px) << name << " " << i;
        ASSERT_EQ(p.py, q.py) << name << " " << i;
        for (int e = 0; e < 2 && p.op == OpLine; ++e) {
            ASSERT_EQ(p.args.X[e], q.args.X[e]) << name << " " << i;
            ASSERT_EQ(p.args.Y[e], q.args.Y[e]) << name << " " << i;
        }
    }
}

// The pass that passes over cells without anything to draw sends the same
// operations, one for one, as the pass that visits every cell.
TEST_F(ContourTest, SkippingPassEqualsThePlainPass) {
    struct Case {
        const char* name;
        int gridtype;
        float degrees;
        std::function<float(float, float)> f;
        std::function<void()> edit;
    } cases[] = {
        {"levels", 0, 0, [](float x, float y) { return std::floor(x / 3) + 0.5f * y; }, [] {}},
        {"blank corners", 0, 0, [](float x, float y) { return std::sin(x / 5) * y; },
         [] {
             dat7.gridval(3, 3) = BlankValue;
             dat7.gridval(10, 1) = BlankValue;
         }},
        {"rotated", 0, 25, [](float x, float y) { return x * x - y; }, [] {}},
        {"arc-info", 1, 0, [](float x, float y) { return x - y; }, [] {}},
        {"constant", 0, 0, [](float, float) { return -3.0f; }, [] {}},
        // Neighbouring cells far apart in level, and cells flat on a level.
        {"jumping values", 0, 0,
         [](float x, float y) { return std::fmod(x * 7919.0f + y * 104729.0f, 97.0f) * (y > 6 ? 1.0f : -1.0f); },
         [] {
             for (int i = 4; i <= 7; ++i)
                 for (int j = 2; j <= 4; ++j) dat7.gridval(i, j) = 0.0f;
         }},
    };
    for (const Case& c : cases) {
        for (int style : {1, -1, 0}) {
            dat18.gridtype = c.gridtype;
            grid_of(15, 11, 0, 0, 1, c.degrees, c.f);
            c.edit();
            const auto plain = pass_calls(iso_lines_plain, style);
            expect_same_calls(plain, pass_calls(iso_lines, style), std::string(c.name) + " " + std::to_string(style));
        }
    }
}

// A grid without a column has no cells: the pass draws what the plain pass
// draws (the legend) instead of asking for a cell list of a size that
// wrapped around.
TEST_F(ContourTest, GridWithoutColumnsHasNoCells) {
    for (int style : {1, 0}) {
        dat18.gridtype = 0;
        grid_of(3, 3, 0, 0, 1, 0, [](float x, float y) { return x + y; });
        dat8.nx = 0;
        const auto plain = pass_calls(iso_lines_plain, style);
        std::vector<DriverCall> calls;
        ASSERT_NO_THROW(calls = pass_calls(iso_lines, style));
        ASSERT_EQ(calls.size(), plain.size()) << style;
        for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(calls[i].op, plain[i].op) << style << " " << i;
    }
}

// A pass after another takes over the value range and the cells of each
// level only for the same grid to the bit and the same level count: after
// any change it draws as the plain pass does.
TEST_F(ContourTest, PassAfterAnotherSeesEveryChange) {
    struct Case {
        const char* name;
        int nx, levels;
        std::function<void()> edit;
    } cases[] = {
        {"nothing changed", 15, 20, [] {}},
        {"one value", 15, 20, [] { dat7.gridval(7, 5) += 0.75f; }},
        {"a value blanked", 15, 20, [] { dat7.gridval(2, 9) = BlankValue; }},
        {"a new largest value", 15, 20, [] { dat7.gridval(15, 11) = 500.0f; }},
        {"fewer levels", 15, 7, [] {}},
        {"one column less", 14, 20, [] {}},
    };
    auto f = [](float x, float y) { return std::sin(x / 4) * 10 + y; };
    for (const Case& c : cases) {
        grid_of(15, 11, 0, 0, 1, 0, f);
        units(-5, -5, 20, 20);
        iso_lines(20, 1);
        c.edit();
        dat8.nx = c.nx;
        for (int style : {0, 1}) {
            units(-5, -5, 20, 20);
            driver.clear();
            reset_legend_state();
            iso_lines_plain(c.levels, style);
            const auto plain = driver.calls;
            const float zmax = dat7.zmax;
            units(-5, -5, 20, 20);
            driver.clear();
            reset_legend_state();
            iso_lines(c.levels, style);
            EXPECT_EQ(dat7.zmax, zmax) << c.name;
            expect_same_calls(plain, driver.calls, std::string(c.name) + " " + std::to_string(style));
        }
    }
}


// Grids of growing and shrinking sizes one after another, with grids
// without cells and a cell mosaic between them: each filled pass and the line pass after
// it draw as the plain pass does.
TEST_F(ContourTest, PassesOverGridsOfChangingSizesEqualThePlainPass) {
    struct Case {
        int nx, ny, levels, gridtype;
    } cases[] = {
        {15, 11, 20, 0}, {40, 30, 20, 0}, {25, 25, 12, 0}, {6, 4, 20, 0}, {45, 40, 30, 0},
        {0, 3, 20, 0},   {2, 2, 20, 0},   {9, 7, 20, 1},   {40, 30, 20, 0}, {1, 5, 20, 0},
    };
    float shift = 0;
    for (const Case& c : cases) {
        shift += 0.37f;
        dat18.gridtype = c.gridtype;
        grid_of(std::max(c.nx, 1), std::max(c.ny, 1), 0, 0, 0.4f, 0,
                [&](float x, float y) { return std::sin(x + shift) * 10 + y * y; });
        dat8.nx = c.nx;
        dat8.ny = c.ny;
        const std::string name = std::to_string(c.nx) + " x " + std::to_string(c.ny);
        for (int style : {1, 0}) {
            const auto plain = pass_calls(iso_lines_plain, style, c.levels);
            expect_same_calls(plain, pass_calls(iso_lines, style, c.levels), name + " " + std::to_string(style));
        }
    }
    dat18.gridtype = 0;
}

}  // namespace
