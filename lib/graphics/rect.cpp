// Axis-parallel rectangles with the current fill attributes; unlike the
// other shapes they are hatched diagonally as well.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "lib/graphics/areas.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/window/errors.h"

namespace {

// The remainder in 0..K of the sum of whole numbers A, B and C by a whole
// K > 0, taken term by term: exact even where the sum itself would be
// rounded (a corner 10^20 units away and one near the window).
double remainder_of_sum(double a, double b, double c, double k) {
    const double r = std::fmod(std::fmod(a, k) + std::fmod(b, k) + std::fmod(c, k), k);
    return r < 0.0 ? r + k : r;
}

// The largest multiple of K not above V, for whole numbers V and K > 0;
// exact while double precision holds V to a unit.
double floor_multiple(double v, double k) { return v - remainder_of_sum(v, 0.0, 0.0, k); }

struct Rect {
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// Where a run of parallel hatch lines starts stepping: the lines lie at
// FIRST, FIRST + STEP, ..., reached by stepping from START; a run visits
// them from LO on only, and goes straight to the first of them. Also the
// number of lines passed over.
struct RunStart {
    float t = 0.0f;
    double passed = 0.0;
};
RunStart run_start(double first, float start, float step, double lo) {
    const HatchLine from = hatch_line_from(first, step, lo);
    return {from.index > 0.0 ? static_cast<float>(from.at - step) : start, from.index};
}

// How far beyond the clip box a diagonal line may reach when it is handed
// to the clipper. The clipper works in single precision from the line's
// ends: within this reach it places its cuts to a few ten-thousandths of a
// unit, while from ends 10^8 units away the lines would land anywhere.
constexpr double DiagonalReach = 4096.0;

// A diagonal line runs from (xmin, t) to (xmax, t +- D), t stepping from a
// multiple of the spacing below the rectangle. Where the rectangle reaches
// further than DiagonalReach beyond the clip box, the part from x0 to x1
// is drawn instead, its heights there worked out in double precision. A run
// steps u, the height of its lines at x0: near the window, so the steps are
// not lost in the magnitude of t there. A rectangle within the reach has
// x0 = xmin and x1 = xmax, u = t, and is hatched as the stepping of t does
// it.
void diagonal_lines(const Rect& r, const FillPass& pass, float stepy, int istepy, float offset) {
    const GraphicsState& g = gstate;
    // The lines are cut at the rectangle by a clip window of its own.
    yysav(2);
    yywing(std::max(r.xmin, g.wx1) + offset, std::max(r.ymin, g.wy1) + offset, std::min(r.xmax, g.wx2) - offset,
           std::min(r.ymax, g.wy2) - offset);
    // Whole units of the corners, not cut to the 32-bit range of pixels: a
    // rectangle reaching past it keeps its slope.
    const double xmin = r.xmin, xmax = r.xmax;
    const double d = std::trunc(xmax) - std::trunc(xmin);
    const double width = xmax - xmin;
    const HatchExtent bx = hatch_extent(true), by = hatch_extent(false);
    const double x0 = std::max(xmin, std::floor(bx.lo) - DiagonalReach);
    const double x1 = std::min(xmax, std::ceil(bx.hi) + DiagonalReach);
    // How much a line rises from x0 to X: over the whole width exactly D.
    auto rise = [&](double x) { return width > 0.0 ? d * ((x - x0) / width) : 0.0; };
    const double rise_x1 = rise(x1);
    // u = t +- o. For corners on whole units (as every corner beyond 2^23
    // is) the slope is exactly 1 and o = x0 - xmin exactly, up to 2^53 units:
    // the lines in the window keep their places however far the rectangle
    // reaches.
    const double o = width > 0.0 ? (x0 - xmin) * (d / width) : 0.0;
    // d - o, the rise from x0 to the right edge, taken over that stretch
    // itself: for a rectangle reaching far to the left only, d and o are
    // two large rounded numbers whose difference would lose the lines.
    const double rise_right = x0 == xmin ? d : (xmax - x0) * (d / width);
    // Over the clip box a line rises from rise_lo to rise_hi above its
    // height at x0. Its ends are rounded in single precision, hence the
    // slack for lines that meet the box with large coordinates.
    const double rise_lo = rise(std::min(std::max(bx.lo, x0), x1));
    const double rise_hi = rise(std::min(std::max(bx.hi, x0), x1));
    const double slack = 1e-5 * std::max({std::fabs(x0), std::fabs(x1), rise_x1, std::fabs(by.lo), std::fabs(by.hi)});
    const float left = static_cast<float>(x0), right = static_cast<float>(x1);
    const double ybottom = std::trunc(static_cast<double>(r.ymin));
    if (pass.hatch_angle == 1 || pass.hatch_style == 2) {
        // Up to t = ymax (the line through the top left corner), compared
        // in single precision as the steps are. The first line, t = ybottom
        // - d less its remainder by the spacing, is u = ybottom - that
        // remainder - (d - o); the remainder taken corner by corner.
        const double base = ybottom - remainder_of_sum(ybottom, -std::trunc(xmax), std::trunc(xmin), istepy) - rise_right;
        const double end = std::min<double>(static_cast<float>(r.ymax + o), by.hi - rise_lo + slack);
        float u = run_start(base + stepy, static_cast<float>(base), stepy, by.lo - rise_hi - slack).t;
        while (hatch_advance(u, stepy) && u <= end) yylini(left, u, right, static_cast<float>(u + rise_x1));
    }
    if (pass.hatch_angle == 2 || pass.hatch_style == 2) {
        // Up to t = ymax + D, the line through the top right corner.
        const double base = floor_multiple(ybottom, istepy) - o;
        const double end = std::min<double>(static_cast<float>(r.ymax + rise_right), by.hi + rise_hi + slack);
        float u = run_start(base + stepy, static_cast<float>(base), stepy, by.lo + rise_lo - slack).t;
        while (hatch_advance(u, stepy) && u <= end) yylini(left, u, right, static_cast<float>(u - rise_x1));
    }
    yysav(3);
}

// Rows (or columns) of a rectangle from BASE, a whole multiple of the
// spacing below its lower edge LOW (or half a spacing above that), each STEP
// further and none below LOW, up to its upper edge HIGH. Lines beyond the
// clip box draw nothing and are not visited, but with ALTERNATE each of them
// turns the direction E as a drawn one does.
void straight_run(double base, float step, float low, float high, bool along_x, bool alternate, int& e,
                  const std::function<void(float, int)>& line) {
    const HatchExtent box = hatch_extent(along_x);
    // After the first step the lines go on from the lower edge when they
    // would start below it.
    const double first = std::max(base + step, static_cast<double>(low));
    const RunStart s = run_start(first, static_cast<float>(base), step, box.lo);
    if (alternate && std::fmod(s.passed, 2.0) != 0.0) e = 1 - e;
    float t = s.t;
    while (hatch_advance(t, step)) {
        t = std::max(t, low);
        if (t >= high) return;
        if (t > box.hi) {
            // The lines from t up to HIGH.
            if (alternate && std::fmod(std::ceil((static_cast<double>(high) - t) / step), 2.0) != 0.0) e = 1 - e;
            return;
        }
        if (alternate) e = 1 - e;
        line(t, e);
    }
}

void straight_lines(const Rect& r, const FillPass& pass, float stepx, float stepy, int istepx, int istepy,
                    float offset, int alternate) {
    // Without alternation lines run right to left and top to bottom; with
    // it the first runs left to right (bottom to top) and each next one the
    // other way.
    int e = 1;
    if (pass.hatch_angle == 3 || pass.hatch_style == 2) {
        const float a[2] = {r.xmin + offset, r.xmax - offset};
        const double start = floor_multiple(yytrunc(r.ymin), istepy);
        auto rows = [&](double from) {
            straight_run(from, stepy, r.ymin, r.ymax, false, alternate == 1, e,
                         [&](float t, int k) { yylini(a[k], t, a[1 - k], t); });
        };
        hatch_rows_two_colour(pass.side, start, stepy, rows);
    }
    if (pass.hatch_angle == 4 || pass.hatch_style == 2) {
        const float b[2] = {r.ymin + offset, r.ymax - offset};
        const double start = floor_multiple(yytrunc(r.xmin), istepx);
        straight_run(start, stepx, r.xmin, r.xmax, true, alternate == 1, e,
                     [&](float u, int k) { yylini(u, b[k], u, b[1 - k]); });
    }
}

void draw_side(const Rect& r, const FillPass& pass) {
    if (pass.outline) yyrect(r.xmin, r.ymin, r.xmax, r.ymax);
    if (pass.hatch_style != 1 && pass.hatch_style != 2) return;
    float stepx = 0, stepy = 0, offset = 0;
    int istepx = 1, istepy = 1, alternate = 0;
    yystep(pass.side, gstate.fill_density, stepx, stepy, istepx, istepy, offset, alternate);
    if (pass.hatch_angle == 1 || pass.hatch_angle == 2)
        diagonal_lines(r, pass, stepy, istepy, offset);
    else
        straight_lines(r, pass, stepx, stepy, istepx, istepy, offset, alternate);
}

// The rectangle drawn on the devices, its corners in order.
void rectangle(const Rect& r) {
    const GraphicsState& g = gstate;
    // A corner that is not a finite number has no place on the drawable;
    // its hatch lines would run on until single precision stops them.
    if (!std::isfinite(r.xmin) || !std::isfinite(r.ymin) || !std::isfinite(r.xmax) || !std::isfinite(r.ymax))
        return;
    const std::int32_t ixmin = yytrunc(r.xmin), ixmax = yytrunc(r.xmax);
    const std::int32_t iymin = yytrunc(r.ymin), iymax = yytrunc(r.ymax);
    if (ixmin > g.ix2 || ixmax < g.ix1 || iymin > g.iy2 || iymax < g.iy1) return;
    DriverArguments& a = drvargs;
    a.IX[0] = std::max(ixmin, g.ix1);
    a.IY[0] = std::max(iymin, g.iy1);
    a.IX[1] = std::min(ixmax, g.ix2);
    a.IY[1] = std::min(iymax, g.iy2);
    a.X[0] = r.xmin;
    a.Y[0] = r.ymin;
    a.X[1] = r.xmax;
    a.Y[1] = r.ymax;
    FillShape shape;
    shape.shapeop = OpRectanglePattern;
    shape.draw_side = [&](const FillPass& pass) { draw_side(r, pass); };
    yyfillshape(shape);
}

// Ordering the corners by std::min and std::max would drop a NaN second
// corner and leave a rectangle one pixel wide at the first: a corner that is
// not a number draws nothing.
bool corners_are_numbers(float x1, float y1, float x2, float y2) {
    return !std::isnan(x1) && !std::isnan(y1) && !std::isnan(x2) && !std::isnan(y2);
}

void world_rectangle(float x1, float y1, float x2, float y2) {
    if (x1 == x2 || y1 == y2) {
        yyerror(22, "IGrRectangle");
        return;
    }
    if (corners_are_numbers(x1, y1, x2, y2)) {
        Rect r;
        yye2i(std::min(x1, x2), std::min(y1, y2), r.xmin, r.ymin);
        yye2i(std::max(x1, x2), std::max(y1, y2), r.xmax, r.ymax);
        rectangle(r);
    }
    gstate.pos_x = x1;
    gstate.pos_y = y1;
}

}  // namespace

void yyrecti(float x1, float y1, float x2, float y2) {
    if (!corners_are_numbers(x1, y1, x2, y2)) return;
    rectangle(Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void IGrRectangle(float x1, float y1, float x2, float y2) { world_rectangle(x1, y1, x2, y2); }

void igrrectanglerel(float dx, float dy) {
    const float x = gstate.pos_x, y = gstate.pos_y;
    world_rectangle(x, y, x + dx, y + dy);
}
