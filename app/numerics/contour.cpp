#include "app/numerics/contour.h"
#include "app/numerics/contour_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "app/state/appdata.h"
#include "app/state/meshcaches.h"
#include "app/numerics/legend.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/screen.h"
#include "platform/system/os_memory.h"

float level_table[MaxLevels + 2];

// In extended precision, so that with no rotation a point comes back
// exactly as it went in (the legend draws in window fractions through this
// path, however far the grid origin lies from them).
void GridFrame::turn() {
    if (dat12.rotang != angle) {
        angle = dat12.rotang;
        c = std::cos(angle);
        s = std::sin(angle);
    }
}

bool GridFrame::upright() {
    turn();
    return c == 1 && s == 0;
}

void GridFrame::to_world(float& x, float& y) {
    turn();
    const long double gx0 = dat8.gx0, gy0 = dat8.gy0;
    const long double X = static_cast<long double>(x) - gx0, Y = static_cast<long double>(y) - gy0;
    x = static_cast<float>(gx0 + X * c - Y * s);
    y = static_cast<float>(gy0 + Y * c + X * s);
}

namespace {

// Values beyond this are taken as outside the mesh by the triangles.
constexpr float FarValue = 1.0E10f;

const std::int32_t White = 0xFFFFFF;

}  // namespace

void fillp(int n, const float* x, const float* y, int c) {
    float wx[4], wy[4];
    n = std::clamp(n, 0, 4);
    for (int i = 0; i < n; ++i) {
        wx[i] = x[i];
        wy[i] = y[i];
        mesh_caches.frame.to_world(wx[i], wy[i]);
    }
    IGrColourN(ncolor(c));
    igrfillpattern(4, 3, 3);
    IGrPolygonComplex(wx, wy, n);
}

void vector(float xa, float ya, float xb, float yb) {
    mesh_caches.frame.to_world(xa, ya);
    mesh_caches.frame.to_world(xb, yb);
    igrmoveto(xa, ya);
    igrlineto(xb, yb);
}

void calcpoint(float xa, float ya, float xb, float yb, float& za, float& zb, float level, CrossList& list) {
    // A value on the level is moved off it, in the caller's copy, so that the
    // neighbouring triangles of the cell see the same value.
    if (za == level) za = za * 1.0000001f;
    if (zb == level) zb = zb * 1.0000001f;
    if ((za < level && level < zb) || (za > level && level > zb)) {
        if (list.n >= 3) return;
        const long double t = (static_cast<long double>(level) - za) / (static_cast<long double>(zb) - za);
        list.x[list.n] = static_cast<float>(xa + t * (static_cast<long double>(xb) - xa));
        list.y[list.n] = static_cast<float>(ya + t * (static_cast<long double>(yb) - ya));
        ++list.n;
    }
}

void newp(float sx, float sy, float level, float xa, float ya, float xb, float yb, float za, float zb, float dzlow,
          float dzup, float& xlo, float& ylo, float& xhi, float& yhi) {
    float xl = xa, yl = ya, zl = za, xh = xb, yh = yb, zh = zb;
    if (za > zb) {
        std::swap(xl, xh);
        std::swap(yl, yh);
        std::swap(zl, zh);
    }
    const long double r = static_cast<long double>(dzlow) / (static_cast<long double>(level) - zl);
    if (r >= 1) {
        xlo = xl;
        ylo = yl;
    } else {
        xlo = static_cast<float>(sx + r * (static_cast<long double>(xl) - sx));
        ylo = static_cast<float>(sy + r * (static_cast<long double>(yl) - sy));
    }
    const long double q = static_cast<long double>(dzup) / (static_cast<long double>(zh) - level);
    if (q >= 1) {
        xhi = xh;
        yhi = yh;
    } else {
        xhi = static_cast<float>(sx + q * (static_cast<long double>(xh) - sx));
        yhi = static_cast<float>(sy + q * (static_cast<long double>(yh) - sy));
    }
}

namespace {

// Draws S1-S2 for the line styles: in the current colour (-1) or white (0).
void strip_line(const CrossList& s, int style) {
    if (style == 0) IGrColourN(White);
    vector(s.x[0], s.y[0], s.x[1], s.y[1]);
}

// One triangle, as triangle() draws it. With once, an iso-line is drawn only
// the last of the three times the plain way draws it (the colour calls
// between stay): where the lines reach only the screen's pixels, copied,
// the three are one segment written over itself, and the operands and
// position each leaves are the same.
void triangle_at(float x1, float y1, float x2, float y2, float x3, float y3, float& z1, float& z2, float& z3,
                 float lk, int k, float dzlow, float dzup, int style, bool once) {
    if (std::fabs(z1) > FarValue || std::fabs(z2) > FarValue || std::fabs(z3) > FarValue) return;
    CrossList s;
    calcpoint(x1, y1, x2, y2, z1, z2, lk, s);
    if (s.n > 0) s.code[s.n - 1] = 3;
    const int after12 = s.n;
    calcpoint(x2, y2, x3, y3, z2, z3, lk, s);
    if (s.n > after12) s.code[s.n - 1] = 1;
    const int after23 = s.n;
    calcpoint(x3, y3, x1, y1, z3, z1, lk, s);
    if (s.n > after23) s.code[s.n - 1] = 2;

    const long double lo = static_cast<long double>(lk) - dzlow;
    auto in_band = [&](float z) { return lo <= z && z <= lk; };
    if (style == 1 && in_band(z1) && in_band(z2) && in_band(z3)) {
        const float px[3] = {x1, x2, x3}, py[3] = {y1, y2, y3};
        fillp(3, px, py, k);
    }
    if (s.n != 2) return;
    if (style != 1 && style != -1 && style != 0) {
        // A style that names no way of drawing draws nothing; the strips'
        // colours are set as for the others.
        IGrColourN(ncolor(k));
        IGrColourN(ncolor(k + 1));
        return;
    }
    if (style != 1) {
        // The line styles need no band points.
        const auto draw = [&](bool last) {
            if (!once || last)
                strip_line(s, style);
            else if (style == 0)
                IGrColourN(White);
        };
        draw(false);
        IGrColourN(ncolor(k));
        draw(false);
        IGrColourN(ncolor(k + 1));
        draw(true);
        return;
    }

    // The ends of the edge a crossing lies on: the two vertices other than
    // the one its code names.
    const float vx[4] = {0, x1, x2, x3}, vy[4] = {0, y1, y2, y3};
    const float vz[4] = {0, z1, z2, z3};
    auto band_points = [&](int p, float& xl, float& yl, float& xh, float& yh) {
        const int c = s.code[p];
        const int a = c == 1 ? 2 : 1, b = c == 3 ? 2 : 3;
        newp(s.x[p], s.y[p], lk, vx[a], vy[a], vx[b], vy[b], vz[a], vz[b], dzlow, dzup, xl, yl, xh, yh);
    };
    float ax, ay, ahx, ahy, bx, by, bhx, bhy;
    band_points(1, ax, ay, ahx, ahy);
    band_points(0, bx, by, bhx, bhy);

    IGrColourN(ncolor(k));
    {
        const float px[4] = {s.x[0], s.x[1], ax, bx}, py[4] = {s.y[0], s.y[1], ay, by};
        const int n = (ax == bx && ay == by) ? 3 : 4;
        fillp(n, px, py, k);
    }
    IGrColourN(ncolor(k + 1));
    {
        const float px[4] = {s.x[0], s.x[1], ahx, bhx}, py[4] = {s.y[0], s.y[1], ahy, bhy};
        fillp(4, px, py, k + 1);
    }
}

}  // namespace

void triangle(float x1, float y1, float x2, float y2, float x3, float y3, float& z1, float& z2, float& z3, float lk,
              int k, float dzlow, float dzup, int style) {
    triangle_at(x1, y1, x2, y2, x3, y3, z1, z2, z3, lk, k, dzlow, dzup, style, false);
}

void Level::set_lo(long double v) {
    lo = v;
    bound = static_cast<float>(v);
    if (static_cast<long double>(bound) < v) bound = std::nextafter(bound, std::numeric_limits<float>::infinity());
}

void LevelCells::build(int nx, int ny, const std::vector<Level>& levels) {
    const std::size_t count = levels.size();
    // A grid of fewer than two lines either way has no cells.
    const std::size_t ncells =
        nx >= 2 && ny >= 2 ? static_cast<std::size_t>(nx - 1) * static_cast<std::size_t>(ny - 1) : 0;
    centre.resize(ncells);
    // Each band's lower bound in single precision: hi < bound exactly
    // when hi is below the bound in extended precision.
    std::vector<float> bound(count), top(count);
    for (std::size_t k = 0; k < count; ++k) {
        bound[k] = levels[k].bound;
        top[k] = levels[k].lk;
    }
    // Both bounds rise with the level (as they do unless single-precision
    // rounding of bands far narrower than their values says otherwise):
    // then a cell's levels run from the first whose top reaches its
    // lowest value to the last whose bound its highest value reaches,
    // found by halving instead of level by level.
    bool rising = true;
    for (std::size_t k = 1; k < count; ++k)
        if (!(bound[k - 1] <= bound[k] && top[k - 1] <= top[k])) rising = false;
    // The levels of each cell, in ascending order, to the visitor: once
    // to count them (working out each cell's centre), once to place the
    // cells (taking the centres worked out).
    const auto for_each_cell = [&](auto placing, auto&& visit) {
        std::uint32_t c = 0;
        // Neighbouring cells mostly have the same levels: the search
        // for a cell's first and last level starts from the last cell's.
        std::size_t first = 0, last = 0;
        for (int i = 1; i < nx; ++i)
            for (int j = 1; j < ny; ++j, ++c) {
                const float z1 = dat7.gridval(i, j), z2 = dat7.gridval(i + 1, j),
                            z3 = dat7.gridval(i + 1, j + 1), z4 = dat7.gridval(i, j + 1);
                float zc;
                if constexpr (decltype(placing)::value) {
                    zc = centre[c];
                } else {
                    zc = centre_value(z1, z2, z3, z4);
                    centre[c] = zc;
                }
                const float far = std::max({std::fabs(z1), std::fabs(z2), std::fabs(z3), std::fabs(z4)});
                // Levels never come near 1E21: such a corner keeps the cell out
                // of every whole-cell fill, and a far centre out of every triangle.
                if (std::fabs(zc) > FarValue && far >= 1.0E21f) continue;
                const float lo = std::min({z1, z2, z3, z4, zc}), hi = std::max({z1, z2, z3, z4, zc});
                if (rising && !std::isnan(lo) && !std::isnan(hi)) {
                    // As std::lower_bound(top, lo) and std::upper_bound(bound, hi).
                    while (first > 0 && !(top[first - 1] < lo)) --first;
                    while (first < count && top[first] < lo) ++first;
                    while (last > 0 && hi < bound[last - 1]) --last;
                    while (last < count && !(hi < bound[last])) ++last;
                    for (std::size_t k = first; k < last; ++k) visit(k, c);
                    continue;
                }
                for (std::size_t k = 0; k < count; ++k)
                    if (!(hi < bound[k] || lo > top[k])) visit(k, c);
            }
    };
    start.assign(count + 1, 0);
    for_each_cell(std::false_type{}, [&](std::size_t k, std::uint32_t) { ++start[k + 1]; });
    for (std::size_t k = 0; k < count; ++k) start[k + 1] += start[k];
    list.resize(start[count]);
    std::vector<std::size_t> at(start.begin(), start.end() - 1);
    for_each_cell(std::true_type{}, [&](std::size_t k, std::uint32_t c) { list[at[k]++] = c; });
}

namespace {

// The lower left (x1, y1) and upper right (x2, y3) corners of cell (i, j) in
// the grid frame, each from its own index, so that neighbouring cells share
// their edges exactly.
struct CellCorners {
    float x1, y1, x2, y3;
};
CellCorners corners_of(int i, int j) {
    const float gx0 = dat8.gx0, gy0 = dat8.gy0, dx = dat8.dx, dy = dat8.dy;
    return {gx0 + static_cast<float>(i - 1) * dx, gy0 + static_cast<float>(j - 1) * dy,
            gx0 + static_cast<float>(i) * dx, gy0 + static_cast<float>(j) * dy};
}

// All four corner values in the level's band: the cell is filled whole.
bool whole_values(const Level& l, float z1, float z2, float z3, float z4) {
    auto whole = [&](float z) { return l.lo <= z && z < l.lk; };
    return whole(z1) && whole(z2) && whole(z3) && whole(z4);
}

// whole_values for cell (i, j), its lower bound taken in single precision.
bool whole_cell(int i, int j, const Level& l) {
    auto whole = [&](float z) { return l.bound <= z && z < l.lk; };
    return whole(dat7.gridval(i, j)) && whole(dat7.gridval(i + 1, j)) && whole(dat7.gridval(i + 1, j + 1)) &&
           whole(dat7.gridval(i, j + 1));
}

// The rectangle of rows first..last of column i, filled in the colour of level k.
void fill_rows(int i, int first, int last, int k) {
    const CellCorners lo = corners_of(i, first), hi = corners_of(i, last);
    const float px[4] = {lo.x1, lo.x2, lo.x2, lo.x1}, py[4] = {lo.y1, lo.y1, hi.y3, hi.y3};
    fillp(4, px, py, k);
}

// contour_cell, inlined into the pass.
[[gnu::always_inline]] inline void draw_cell(int i, int j, int k, const Level& l, int style, float zc, bool once) {
    const float dx = dat8.dx, dy = dat8.dy;
    const auto [x1, y1, x2, y3] = corners_of(i, j);
    float z1 = dat7.gridval(i, j), z2 = dat7.gridval(i + 1, j), z3 = dat7.gridval(i + 1, j + 1),
          z4 = dat7.gridval(i, j + 1);
    const float xc = x1 + 0.5f * dx, yc = y1 + 0.5f * dy;
    if (whole_values(l, z1, z2, z3, z4)) {
        if (style == 1) fill_rows(i, j, j, k);
        return;
    }
    triangle_at(x1, y1, x2, y1, xc, yc, z1, z2, zc, l.lk, k, l.dzlow, l.dzup, style, once);
    triangle_at(x2, y1, x2, y3, xc, yc, z2, z3, zc, l.lk, k, l.dzlow, l.dzup, style, once);
    triangle_at(x2, y3, x1, y3, xc, yc, z3, z4, zc, l.lk, k, l.dzlow, l.dzup, style, once);
    triangle_at(x1, y3, x1, y1, xc, yc, z4, z1, zc, l.lk, k, l.dzlow, l.dzup, style, once);
}

}  // namespace

void contour_cell(int i, int j, int k, const Level& l, int style, float zc, bool once) {
    draw_cell(i, j, k, l, style, zc, once);
}

namespace {

const float* grid_row(int j) { return &dat7.gridval(1, j); }

}  // namespace

bool LastGrid::same(int x, int y) const {
    if (x != nx || y != ny) return false;
    for (int j = 1; j <= ny; ++j)
        if (std::memcmp(grid_row(j), &values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)],
                        sizeof(float) * static_cast<std::size_t>(nx)) != 0)
            return false;
    return true;
}

void LastGrid::keep(int x, int y) {
    nx = x;
    ny = y;
    values.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    for (int j = 1; j <= ny; ++j)
        std::memcpy(&values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)], grid_row(j),
                    sizeof(float) * static_cast<std::size_t>(nx));
    cells_for = -1;
}

namespace {

// A grid-frame point where yyplygon puts a polygon's vertex on the device.
struct DevicePoint {
    float x = 0, y = 0;
};
DevicePoint on_device(float x, float y) {
    mesh_caches.frame.to_world(x, y);
    DevicePoint d;
    yye2i(x, y, d.x, d.y);
    return d;
}

// The device x of each column edge and the device y of each row edge of the
// grid, edge e lying where cell e + 1 begins (and cell e ends), as
// on_device puts them, found once per pass instead of for every corner of
// every whole cell. Only where the frame is not turned and every edge is
// finite: there the device x of a corner comes from its column alone and
// the device y from its row alone (zeros perhaps of another sign, which
// compare and subtract alike).
struct DeviceEdges {
    bool held = false;
    std::vector<float> x, y;
    void build(int nx, int ny) {
        held = false;
        if (!mesh_caches.frame.upright()) return;
        const CellCorners origin = corners_of(1, 1);
        if (!std::isfinite(origin.x1) || !std::isfinite(origin.y1)) return;
        x.resize(static_cast<std::size_t>(std::max(nx, 1)));
        y.resize(static_cast<std::size_t>(std::max(ny, 1)));
        for (std::size_t e = 0; e < x.size(); ++e) {
            const float gx = corners_of(static_cast<int>(e) + 1, 1).x1;
            if (!std::isfinite(gx)) return;
            x[e] = on_device(gx, origin.y1).x;
        }
        for (std::size_t e = 0; e < y.size(); ++e) {
            const float gy = corners_of(1, static_cast<int>(e) + 1).y1;
            if (!std::isfinite(gy)) return;
            y[e] = on_device(origin.x1, gy).y;
        }
        held = true;
    }
    // Corner (column edge ex, row edge ey) on the device.
    DevicePoint at(int ex, int ey) const {
        return {x[static_cast<std::size_t>(ex)], y[static_cast<std::size_t>(ey)]};
    }
};

// Whether the fills of a pass reach the screen's pixels alone, solid and
// copied, with colour calls that do nothing else (no error for a colour out
// of the palette's range): there whole cells of a level one above the other
// may be filled as one rectangle (ColumnRun).
bool fills_join() { return gstate.ColourModel == 2 && yydevicefilldone() && yyscreenfills_taken(); }

// Whether the iso-lines of a pass reach the screen's pixels alone, copied:
// there a segment drawn again over itself changes nothing, and the
// operands and position it leaves are those it left the first time.
bool lines_once() { return gstate.hardcopy_flag <= 0 && yyscreenlines_taken() && yywinsolidpixels(); }

// Whole cells of one level, one right above the other in one column, whose
// device rectangles share their edges: the pixels each fill covers (its
// rectangle's border and inside, corners on whole pixels) together are the
// pixels of one rectangle from the first cell's bottom to the last one's
// top, and nothing is drawn between them. So the run is filled as one
// rectangle over all its cells but the last, and the last as it is: the
// same pixels, and the colour, the fill attributes and the operands the
// fills leave are the last cell's, as one fill a cell leaves them. A cell
// whose device corners do not make an upright rectangle, that lies outside
// the drawing area (the plain fill draws nothing there) or has corners that
// are not finite is filled on its own and ends the run, and so does a row
// that turns back (the rows' edges must rise or fall all the way).
class ColumnRun {
public:
    void add(int i, int j, int k, const DeviceEdges& edges) {
        const CellCorners c = corners_of(i, j);
        const bool held = edges.held;
        const DevicePoint tl = held ? edges.at(i - 1, j) : on_device(c.x1, c.y3);
        const DevicePoint tr = held ? edges.at(i, j) : on_device(c.x2, c.y3);
        // The row below's top edge is this row's bottom edge: the same
        // grid-frame points, the same device points.
        const bool extends = open() && i == i_ && k == k_ && j == last_ + 1;
        const DevicePoint bl = extends ? top_left_ : held ? edges.at(i - 1, j - 1) : on_device(c.x1, c.y1);
        const DevicePoint br = extends ? top_right_ : held ? edges.at(i, j - 1) : on_device(c.x2, c.y1);
        const GraphicsState& g = gstate;
        const bool upright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x;
        const bool finite = std::isfinite(bl.x) && std::isfinite(br.x) && std::isfinite(bl.y) && std::isfinite(tl.y);
        const bool drawn = !(std::min(bl.x, br.x) > g.wx2 || std::max(bl.x, br.x) < g.wx1 ||
                             std::min(bl.y, tl.y) > g.wy2 || std::max(bl.y, tl.y) < g.wy1);
        if (!(upright && finite && drawn)) {
            flush();
            fill_rows(i, j, j, k);
            return;
        }
        const float rise = tl.y - bl.y;
        const bool turns = (rise > 0 && rise_ < 0) || (rise < 0 && rise_ > 0);
        if (extends && !turns) {
            last_ = j;
            if (rise_ == 0) rise_ = rise;
        } else {
            flush();
            i_ = i;
            k_ = k;
            first_ = last_ = j;
            rise_ = rise;
        }
        top_left_ = tl;
        top_right_ = tr;
    }
    // Fills the cells held.
    void flush() {
        if (!open()) return;
        if (last_ > first_) fill_rows(i_, first_, last_ - 1, k_);
        fill_rows(i_, last_, last_, k_);
        first_ = 1;
        last_ = 0;
    }

private:
    bool open() const { return first_ <= last_; }
    int i_ = 0, k_ = 0, first_ = 1, last_ = 0;  // rows first_..last_ of column i_; none while last_ < first_
    DevicePoint top_left_, top_right_;           // the device points of the last row's top edge
    float rise_ = 0;                             // rise of the rows on the device so far; 0 while flat
};

}  // namespace

void grid_range(int nx, int ny, float& zmin, float& zmax) {
    zmin = 1.0E10f;
    zmax = -1.0E10f;
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            const float z = dat7.gridval(i, j);
            if (std::fabs(z) < 1.0E20f) {
                if (z < zmin) zmin = z;
                if (z > zmax) zmax = z;
            }
        }
}

std::vector<Level> contour_levels(int n, float zmin, float zmax) {
    dat7.zmin = zmin;
    dat7.zmax = zmax;
    int count = 1;
    long double step = 0.1L;
    if (zmin != zmax) {
        count = std::clamp(n, 2, MaxLevels);
        step = (static_cast<long double>(zmax) - zmin) / (count - 1);
    }
    numberiso.niso = count;
    level_table[0] = zmin;
    for (int k = 1; k <= count; ++k) level_table[k] = static_cast<float>(zmin + 0.5L * step + (k - 1) * step);

    // The band of each level: down to the level below (0 below slot 0), and
    // up to the level above (0 above the last).
    std::vector<Level> levels(static_cast<std::size_t>(count) + 1);
    for (int k = 0; k <= count; ++k) {
        Level& l = levels[static_cast<std::size_t>(k)];
        l.lk = level_table[k];
        const long double below = k > 0 ? level_table[k - 1] : 0.0f;
        const long double above = k < count ? level_table[k + 1] : 0.0f;
        l.dzlow = static_cast<float>(std::fabs(l.lk - below));
        l.dzup = static_cast<float>(std::fabs(above - l.lk));
        l.set_lo(static_cast<long double>(l.lk) - l.dzlow);
    }
    return levels;
}

void mosaic_level(int nx, int ny, int k, const Level& l) {
    const float gx0 = dat8.gx0, gy0 = dat8.gy0, dx = dat8.dx, dy = dat8.dy;
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            const float z = dat7.gridval(i, j);
            if (!(l.lo <= z && z <= l.lk)) continue;
            const float x = gx0 + (static_cast<float>(i) - 1.5f) * dx;
            const float y = gy0 + (static_cast<float>(j) - 1.5f) * dy;
            const float px[4] = {x, x + dx, x + dx, x}, py[4] = {y, y, y + dy, y + dy};
            fillp(4, px, py, k);
        }
}

void iso_lines(int n, int style) {
    const int nx = dat8.nx, ny = dat8.ny;

    LastGrid& last = mesh_caches.contour_grid;
    const bool keepable = nx >= 1 && ny >= 1 && nx <= MaxGridPoints && ny <= MaxGridPoints;
    const bool again = keepable && last.same(nx, ny);
    float zmin, zmax;
    if (again) {
        zmin = last.zmin;
        zmax = last.zmax;
    } else {
        grid_range(nx, ny, zmin, zmax);
        if (keepable) {
            last.keep(nx, ny);
            last.zmin = zmin;
            last.zmax = zmax;
        } else {
            last = LastGrid{};
        }
    }
    const std::vector<Level> levels = contour_levels(n, zmin, zmax);
    const int count = static_cast<int>(levels.size()) - 1;

    const bool arcinfo = dat18.gridtype == GridArcInfo;
    const bool once = style != 1 && lines_once();
    LevelCells& near = mesh_caches.contour_cells;
    DeviceEdges edges;
    bool edges_built = false;
    if (!arcinfo && !(again && last.cells_for == n)) {
        near.build(nx, ny, levels);
        if (keepable) last.cells_for = n;
    }

    for (int k = 0; k <= count; ++k) {
        const Level& l = levels[static_cast<std::size_t>(k)];
        if (arcinfo) {
            // The cell mosaic, in every style.
            mosaic_level(nx, ny, k, l);
            continue;
        }
        const std::uint32_t rows = static_cast<std::uint32_t>(ny - 1);
        // The cell's column and row counted along instead of divided out:
        // the numbers ascend.
        std::uint32_t column = 0, first = 0;
        const bool join = style == 1 && fills_join();
        if (join && !edges_built) {
            edges.build(nx, ny);
            edges_built = true;
        }
        ColumnRun run;
        for (std::uint32_t c : near.cells(static_cast<std::size_t>(k))) {
            while (c - first >= rows) {
                first += rows;
                ++column;
            }
            const int i = static_cast<int>(column) + 1, j = static_cast<int>(c - first) + 1;
            // A whole cell draws nothing in the line styles.
            if ((join || style != 1) && whole_cell(i, j, l)) {
                if (join) run.add(i, j, k, edges);
                continue;
            }
            run.flush();
            draw_cell(i, j, k, l, style, near.centre[c], once);
        }
        run.flush();
    }
    legenda(count, level_table, zmin, zmax, style);
}
