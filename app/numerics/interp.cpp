#include "app/numerics/interp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state/progress_and_view.h"
#include "app/state/appdata.h"
#include "app/state/gridframe.h"
#include "app/files/gridfiles.h"
#include "app/numerics/interp_internal.h"
#include "app/state/mainstate.h"
#include "app/records/records.h"
#include "lib/window/winops.h"

// ---- kernels ----

float arg(float vx, float vy) {
    if (vx == 0.0f && vy == 0.0f) return 0.0f;
    const float pi = 4.0f * std::atan(1.0f);
    const float r = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const float ux = vx / r;
    // A negative zero would put the direction at -pi; the argument lies in (-pi, pi].
    const float uy = vy / r + 0.0f;
    float alpha = std::atan2(uy, ux);
    if (vy < 0) alpha = alpha + 2.0f * pi;
    return alpha / pi * 180.0f;
}

float hoek(float* a, float* b) {
    if (a[0] == 0.0f && a[1] == 0.0f) {
        a[0] = 0.1f;
        a[1] = 0.0f;
    }
    if (b[0] == 0.0f && b[1] == 0.0f) {
        b[0] = 0.1f;
        b[1] = 0.0f;
    }
    float d = arg(a[0], a[1]) - arg(b[0], b[1]);
    if (d > 180.0f) d = d - 360.0f;
    if (d < -180.0f) d = d + 360.0f;
    return d;
}

double inpol_sum(float x, float y, const float* polygon, int n) {
    if (n < 1) return 0.0;
    // The vectors from the point to the corners; hoek may replace a zero
    // vector, and the replacement then holds for both sides at that corner.
    float v[2 * 64];
    float* vec = v;
    std::vector<float> big;
    if (n > 64) {
        big.resize(static_cast<std::size_t>(2 * n));
        vec = big.data();
    }
    for (int k = 0; k < n; ++k) {
        vec[2 * k] = polygon[2 * k] - x;
        vec[2 * k + 1] = polygon[2 * k + 1] - y;
    }
    double s = 0.0;
    for (int k = 0; k + 1 < n; ++k) s = s + hoek(&vec[2 * k], &vec[2 * k + 2]);
    s = s + hoek(&vec[2 * (n - 1)], &vec[0]);
    return s;
}

namespace {
// int(|s| + 0.1) >= 179, with 0.1 the single-precision constant; for the
// non-negative sum the truncation changes nothing, and a sum that is not a
// number is outside.
int inside_of(double s) { return std::fabs(s) + static_cast<double>(0.1f) >= 179.0 ? 1 : 0; }
}  // namespace

void inpol(float x, float y, const float* polygon, int& inside, int n) { inside = inside_of(inpol_sum(x, y, polygon, n)); }

namespace {

// The angle sum of inpol3: each corner's direction computed once and used for
// both sides that meet there, the same values hoek computes, so the same sum.
int inpol3_angles(float x, float y, const float* xy) {
    float a[3];
    for (int k = 0; k < 3; ++k) {
        const float vx = xy[2 * k] - x, vy = xy[2 * k + 1] - y;
        a[k] = (vx == 0.0f && vy == 0.0f) ? arg(0.1f, 0.0f) : arg(vx, vy);
    }
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        float d = a[k] - a[(k + 1) % 3];
        if (d > 180.0f) d = d - 360.0f;
        if (d < -180.0f) d = d + 360.0f;
        s = s + d;
    }
    return inside_of(s);
}

// Bounds of the quick decision (see inpol3).
constexpr double QuickNormMin = 0x1p-200, QuickNormMax = 0x1p200;
constexpr double QuickSin2 = 0x1p-24;  // (2^-12)^2: |sin| of a side's angle above 2^-12

// inpol3 at the points of one line y: the corner vectors' y parts, the same
// for every point of the line, are taken once.
class LinePointTest {
public:
    LinePointTest(const float* xy, float y) : xy_(xy), y_(y) {
        for (int k = 0; k < 3; ++k) {
            vy_[k] = xy[2 * k + 1] - y;
            vy2_[k] = static_cast<double>(vy_[k]) * vy_[k];
        }
    }
    int operator()(float x) const {
        // The angle sum decides by the three angles that the sides subtend at
        // the point, taken between the single-precision vectors v_k = P_k - p.
        // Their exact sum is 360 times the winding number of the triangle
        // (v1, v2, v3) round the origin, and the computed sum is within a few
        // 1e-4 degrees of it as long as no wrap of hoek goes the other way than
        // for the exact angle, which only an angle within about 1e-5 rad of
        // +-180 degrees can cause (the directions `arg` computes are within
        // 4e-6 rad of the exact ones: rounding of the unit vector 1.2e-7, atan2f
        // 1e-6, the single-precision pi and 2 pi 1e-6, the scaling to degrees
        // 1.5e-6, and the difference 3e-7). So where every side's angle is
        // either at most 90 degrees (dot product >= 0) or has |sin| > 2^-12
        // (2.4e-4 rad, twenty times that margin), and no vector is zero, so tiny
        // or so large that the unit vector leaves the normal range, the sum is
        // +-360 exactly when the origin lies strictly inside (v1, v2, v3), that
        // is when the three cross products have one strict sign, and 0
        // otherwise. Products of two floats are exact in double, so the signs of
        // the cross and dot products (one rounding each) are exact too. Every
        // other point takes the angle sum itself.
        float vx[3];
        double n2[3];
        const float* const vy = vy_;
        for (int k = 0; k < 3; ++k) {
            vx[k] = xy_[2 * k] - x;
            n2[k] = static_cast<double>(vx[k]) * vx[k] + vy2_[k];
            if (!(n2[k] >= QuickNormMin && n2[k] <= QuickNormMax)) return inpol3_angles(x, y_, xy_);
        }
        int positive = 0, negative = 0;
        for (int k = 0; k < 3; ++k) {
            const int l = k == 2 ? 0 : k + 1;
            const double cross = static_cast<double>(vx[k]) * vy[l] - static_cast<double>(vy[k]) * vx[l];
            const double dot = static_cast<double>(vx[k]) * vx[l] + static_cast<double>(vy[k]) * vy[l];
            if (dot < 0.0 && cross * cross <= QuickSin2 * (n2[k] * n2[l])) return inpol3_angles(x, y_, xy_);
            positive += cross > 0.0;
            negative += cross < 0.0;
        }
        return positive == 3 || negative == 3 ? 1 : 0;
    }

private:
    const float* xy_;
    float y_;
    float vy_[3];
    double vy2_[3];
};

}  // namespace

int inpol3(float x, float y, const float* xy) { return LinePointTest(xy, y)(x); }

namespace {

// plane_terms, for the covering pass to take in line.
PlaneTerms corner_terms(const float* xy) {
    const long double x1 = xy[0], y1 = xy[1], x2 = xy[2], y2 = xy[3], x3 = xy[4], y3 = xy[5];
    PlaneTerms t;
    t.dx12 = x1 - x2;
    t.dx23 = x2 - x3;
    t.dy12 = y1 - y2;
    t.dy23 = y2 - y3;
    t.c = t.dy23 * t.dx12 - t.dy12 * t.dx23;
    return t;
}

}  // namespace

PlaneTerms plane_terms(const float* xy) { return corner_terms(xy); }

long double fixy_det(const float* xy) { return plane_terms(xy).c; }

namespace {

bool spans_plane(const PlaneTerms& t) { return t.c != 0.0L && std::isfinite(t.c); }

// fixy_plane with the corners' terms already worked out.
void plane_of_terms(const float* xy, const PlaneTerms& t, const float* z, FixyPlane& p) {
    const long double z1 = z[0], z2 = z[1], z3 = z[2];
    p.x1 = xy[0];
    p.y1 = xy[1];
    p.z1 = z1;
    p.a = ((z1 - z2) * t.dy23 - (z2 - z3) * t.dy12) / t.c;
    p.b = -((z1 - z2) * t.dx23 - (z2 - z3) * t.dx12) / t.c;
}

}  // namespace

bool fixy_plane(const float* xy, const float* z, FixyPlane& p) {
    const PlaneTerms t = plane_terms(xy);
    if (!spans_plane(t)) return false;
    plane_of_terms(xy, t, z, p);
    return true;
}

namespace {

// The plane's term of a line y, the same at every point of the line.
long double line_term(const FixyPlane& p, float y) { return p.b * (static_cast<long double>(y) - p.y1); }

// fixy_eval at x on the line whose term is given: the sum in the same order.
float eval_on_line(const FixyPlane& p, float x, long double line) {
    return static_cast<float>(p.z1 + p.a * (static_cast<long double>(x) - p.x1) + line);
}

}  // namespace

float fixy_eval(const FixyPlane& p, float x, float y) { return eval_on_line(p, x, line_term(p, y)); }

float fixy(float x, float y) {
    float xy[6], z[3];
    for (int k = 0; k < 6; ++k) xy[k] = dat3.trixy(k + 1);
    for (int k = 0; k < 3; ++k) z[k] = dat3.triz(k + 1);
    FixyPlane p;
    // Collinear corners span no plane; the value is then "no value".
    if (!fixy_plane(xy, z, p)) return BlankValue;
    return fixy_eval(p, x, y);
}

// ---- names and values ----

std::string autosave_name(int k) {
    if (k == 0) return "h0.grd";
    const int i = (k + 2) / 3;
    std::string name(1, k % 3 == 1 ? 'c' : (k % 3 == 2 ? 't' : 'h'));
    name += std::to_string(i);
    name += ".grd";
    return name;
}

void triangle_node_values(int e, int k, float* z) {
    for (int q = 0; q < 3; ++q) z[q] = dat7.value(dat4.elnode(e, q + 1), k);
}

void triangle_values(int e, int k, float* z) {
    int n[3];
    for (int c = 0; c < 3; ++c) n[c] = dat4.elnode(e, c + 1);
    if (leakage.leak == 1 && k >= 1 && (k - 1) % 3 == 0) {
        float c[3];
        bool zero = false;
        for (int q = 0; q < 3; ++q) {
            c[q] = dat7.value(n[q], k);
            if (c[q] == 0.0f) zero = true;
        }
        for (int q = 0; q < 3; ++q)
            z[q] = zero ? 0.0f : (dat7.value(n[q], k - 1) - dat7.value(n[q], k + 2)) / c[q];
    } else {
        triangle_node_values(e, k, z);
    }
}

// ---- shared pieces of the interpolations ----

int element_count() { return std::clamp(dat4.nelem, 0, MaxElements); }

bool element_corners(int e, float* xy, float c, float s) {
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    for (int q = 0; q < 3; ++q) {
        const int n = dat4.elnode(e, q + 1);
        if (n < 1 || n > nnode) return false;
        float x = dat4.xnode(n), y = dat4.ynode(n);
        rotate_cs(x, y, 1, c, s);
        xy[2 * q] = x;
        xy[2 * q + 1] = y;
    }
    return true;
}

bool usable_triangle(const float* xy) { return spans_plane(plane_terms(xy)); }

bool index_range(float lo, float hi, float origin, float step, int n, int& k1, int& k2) {
    float f1 = (lo - origin) / step + 1.0f;
    float f2 = (hi - origin) / step + 1.0f;
    if (std::isnan(f1) || std::isnan(f2)) return false;
    // A negative spacing runs the grid the other way; the range is the same.
    if (f1 > f2) std::swap(f1, f2);
    // Held within 0..n+1 before the conversion, which then truncates as
    // before for every index that can matter and cannot overflow.
    const float top = static_cast<float>(n + 1);
    f1 = std::clamp(f1, 0.0f, top);
    f2 = std::clamp(f2, 0.0f, top);
    // The quotients are rounded, and far from the origin a line that lies
    // exactly on lo or hi can come out just beside the range; one line more
    // on each side, then as many as lie inside, keeps every such line in.
    // The lines taken beyond the box are refused by the point-in-triangle test.
    const auto inside = [&](int k) {
        const float v = origin + static_cast<float>(k - 1) * step;
        return v >= lo && v <= hi;
    };
    k1 = std::max(static_cast<int>(f1) - 1, 1);
    k2 = std::min(static_cast<int>(f2) + 1, n);
    while (k1 > 1 && inside(k1 - 1)) --k1;
    while (k2 < n && inside(k2 + 1)) ++k2;
    return k1 <= k2;
}

bool index_box(const float* xy, int nx, int ny, int& i1, int& i2, int& j1, int& j2) {
    const float xmin = std::min({xy[0], xy[2], xy[4]}), xmax = std::max({xy[0], xy[2], xy[4]});
    const float ymin = std::min({xy[1], xy[3], xy[5]}), ymax = std::max({xy[1], xy[3], xy[5]});
    return index_range(xmin, xmax, dat8.gx0, dat8.dx, nx, i1, i2) &&
           index_range(ymin, ymax, dat8.gy0, dat8.dy, ny, j1, j2);
}

float grid_x(int i) { return dat8.gx0 + static_cast<float>(i - 1) * dat8.dx; }
float grid_y(int j) { return dat8.gy0 + static_cast<float>(j - 1) * dat8.dy; }

void option_status(int k) {
    std::string t = "option: ";
    t += dat5.optitle(k);
    windowoutstatusbar(3, t);
}

void Coverage::group(int nelem, const float* xs, const float* ys, int ncols, int stride, float c, float s) {
    start.assign(static_cast<std::size_t>(nelem) + 1, 0);
    for (const std::int32_t e : owner)
        if (e > 0) ++start[static_cast<std::size_t>(e)];
    std::size_t covering = 0;
    for (int e = 1; e <= nelem; ++e) {
        covering += start[static_cast<std::size_t>(e)] != 0;
        start[static_cast<std::size_t>(e)] += start[static_cast<std::size_t>(e) - 1];
    }
    const auto total = static_cast<std::size_t>(start[static_cast<std::size_t>(nelem)]);
    order.resize(total);
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t p = 0; p < owner.size(); ++p) {
        const std::int32_t e = owner[p];
        if (e > 0) order[static_cast<std::size_t>(fill[static_cast<std::size_t>(e) - 1]++)] = static_cast<std::int32_t>(p);
    }
    dest.resize(total);
    elems.clear();
    elems.reserve(covering);
    corners.clear();
    corners.reserve(covering);
    // The double terms are built straight away; only when one of them is
    // not a double exactly are the extended ones built (a second pass).
    in_extended = Held<long double>{};
    in_double.terms.clear();
    in_double.terms.reserve(covering);
    in_double.ex.resize(total);
    in_double.ey.resize(total);
    const auto held = [](long double v, bool& exact) {
        const auto d = static_cast<double>(v);
        exact = exact && static_cast<long double>(d) == v;
        return d;
    };
    bool exact = true;
    float xy[6];
    for (int e = 1; e <= nelem; ++e) {
        const std::int32_t b = start[static_cast<std::size_t>(e) - 1], t = start[static_cast<std::size_t>(e)];
        if (b == t) continue;
        elems.push_back(e);
        corners.push_back({dat4.elnode(e, 1), dat4.elnode(e, 2), dat4.elnode(e, 3)});
        element_corners(e, xy, c, s);
        const PlaneTerms p = plane_terms(xy);
        in_double.terms.push_back(
            {held(p.dx12, exact), held(p.dx23, exact), held(p.dy12, exact), held(p.dy23, exact), p.c});
        const long double x1 = xy[0], y1 = xy[1];
        for (std::int32_t q = b; q < t; ++q) {
            const auto u = static_cast<std::size_t>(q);
            const int pt = order[u];
            const int col = pt % ncols, row = pt / ncols;
            dest[u] = row * stride + col;
            in_double.ex[u] = held(static_cast<long double>(xs[col]) - x1, exact);
            in_double.ey[u] = held(static_cast<long double>(ys[row]) - y1, exact);
        }
    }
    extended = !exact;
    if (exact) return;
    in_double = Held<double>{};
    in_extended.terms.reserve(covering);
    in_extended.ex.resize(total);
    in_extended.ey.resize(total);
    for (const int e : elems) {
        element_corners(e, xy, c, s);
        const PlaneTerms p = plane_terms(xy);
        in_extended.terms.push_back({p.dx12, p.dx23, p.dy12, p.dy23, p.c});
        const long double x1 = xy[0], y1 = xy[1];
        for (std::int32_t q = start[static_cast<std::size_t>(e) - 1]; q < start[static_cast<std::size_t>(e)]; ++q) {
            const auto u = static_cast<std::size_t>(q);
            const int pt = order[u];
            in_extended.ex[u] = static_cast<long double>(xs[pt % ncols]) - x1;
            in_extended.ey[u] = static_cast<long double>(ys[pt / ncols]) - y1;
        }
    }
}

void Coverage::fill_nodes(float* out, int k) const {
    // The corners are nodes of the model (element_corners checked them).
    const float* plane = &dat7.value(1, k);
    fill(out, [&](std::size_t q, int, float* z) {
        const std::array<std::int32_t, 3>& n = corners[q];
        for (int c = 0; c < 3; ++c) z[c] = plane[n[static_cast<std::size_t>(c)] - 1];
    });
}

namespace {

// The grid lines of the regular grid, as grid_x and grid_y give them.
void grid_lines(int nx, int ny, std::vector<float>& xs, std::vector<float>& ys) {
    xs.resize(static_cast<std::size_t>(nx));
    ys.resize(static_cast<std::size_t>(ny));
    for (int i = 1; i <= nx; ++i) xs[static_cast<std::size_t>(i) - 1] = grid_x(i);
    for (int j = 1; j <= ny; ++j) ys[static_cast<std::size_t>(j) - 1] = grid_y(j);
}

}  // namespace

namespace {

// Drops the lines at the ends of the index box i1..i2, j1..j2 (of the grid
// lines xs, ys) that lie so far beyond the triangle's box that inpol3
// refuses every point on them by its quick decision; false when no line is
// left. Such a line leaves the three corner vectors v_k of each of its
// points in a half-plane at distance g from the origin (vx_k >= g, say), so
// the origin is not inside (v1, v2, v3) and the cross products do not share
// a strict sign. For a pair with a negative dot product the foot of the
// perpendicular from the origin lies between v_k and v_l, hence at least g
// away, and |v_k - v_l| > max(|v_k|, |v_l|), so |sin| = |cross| / (|v_k|
// |v_l|) >= g / R, with R >= |v| for every point of the box. With g > R /
// 1024 that is far above the 2^-12 that sends a point to the angle sum, and
// with R <= 2^99 and g > 2^-90 every squared length lies in the quick range;
// the rounding of v_k to single precision (a relative 2^-24) changes none
// of this. Nearer lines are left to inpol3: the angle sum can take a point
// a little beyond a sliver's box for one inside it.
bool trim_box(const float* xy, const float* xs, const float* ys, int& i1, int& i2, int& j1, int& j2) {
    const double xmin = std::min({xy[0], xy[2], xy[4]}), xmax = std::max({xy[0], xy[2], xy[4]});
    const double ymin = std::min({xy[1], xy[3], xy[5]}), ymax = std::max({xy[1], xy[3], xy[5]});
    const double xa = xs[i1 - 1], xb = xs[i2 - 1], ya = ys[j1 - 1], yb = ys[j2 - 1];
    const double r = (std::max({xmax, xa, xb}) - std::min({xmin, xa, xb})) +
                     (std::max({ymax, ya, yb}) - std::min({ymin, ya, yb}));
    // Not a number or too large: every line is left to inpol3.
    if (!(r <= 0x1p99)) return true;
    const double margin = std::max(r * 0x1p-10, 0x1p-90);
    const auto beyond = [margin](double v, double lo, double hi) { return lo - v > margin || v - hi > margin; };
    while (i1 <= i2 && beyond(xs[i1 - 1], xmin, xmax)) ++i1;
    while (i2 >= i1 && beyond(xs[i2 - 1], xmin, xmax)) --i2;
    while (j1 <= j2 && beyond(ys[j1 - 1], ymin, ymax)) ++j1;
    while (j2 >= j1 && beyond(ys[j2 - 1], ymin, ymax)) --j2;
    return i1 <= i2 && j1 <= j2;
}

}  // namespace

namespace {

// Calls begin(e, xy, terms) once for each element that covers grid points, before
// the first of them, and then point(row, i) for each point it covers, row
// being the points' row j counted from 0, in ascending element order: a
// point is last given to its covering element.
template <class Begin, class Point>
void each_covered_point(int nx, int ny, const std::vector<float>& xs, const std::vector<float>& ys, float c, float s,
                        Begin&& begin, Point&& point) {
    const int nelem = element_count();
    float xy[6];
    for (int e = 1; e <= nelem; ++e) {
        int i1, i2, j1, j2;
        if (!element_corners(e, xy, c, s)) continue;
        const PlaneTerms terms = corner_terms(xy);
        if (!spans_plane(terms) || !index_box(xy, nx, ny, i1, i2, j1, j2) ||
            !trim_box(xy, xs.data(), ys.data(), i1, i2, j1, j2))
            continue;
        bool begun = false;
        for (int j = j1; j <= j2; ++j) {
            const LinePointTest inside(xy, ys[static_cast<std::size_t>(j) - 1]);
            for (int i = i1; i <= i2; ++i)
                if (inside(xs[static_cast<std::size_t>(i) - 1])) {
                    if (!begun) begin(e, xy, terms);
                    begun = true;
                    point(j - 1, i);
                }
        }
    }
}

}  // namespace

void cover_regular_grid(Coverage& cov, int nx, int ny) {
    cov.owner.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
    const float c = std::cos(dat12.rotang), s = std::sin(dat12.rotang);
    std::vector<float> xs, ys;
    grid_lines(nx, ny, xs, ys);
    int owner = 0;
    each_covered_point(
        nx, ny, xs, ys, c, s, [&](int e, const float*, const PlaneTerms&) { owner = e; },
        [&](int row, int i) { cov.owner[static_cast<std::size_t>(row) * static_cast<std::size_t>(nx) + i - 1] = owner; });
    cov.group(element_count(), xs.data(), ys.data(), nx, MaxGridPoints, c, s);
}

bool fill_regular_grid(int k, int nx, int ny) {
    const float c = std::cos(dat12.rotang), s = std::sin(dat12.rotang);
    std::vector<float> xs, ys;
    grid_lines(nx, ny, xs, ys);
    FixyPlane plane{};
    bool any = false;
    float* rows = dat7.gridval.a.data();
    // The plane's term of the line `at` (-1: none yet for this plane).
    int at = -1;
    long double line = 0;
    each_covered_point(
        nx, ny, xs, ys, c, s,
        [&](int e, const float* xy, const PlaneTerms& terms) {
            float z[3];
            triangle_values(e, k, z);
            // The corners span a plane (each_covered_point checked them).
            plane_of_terms(xy, terms, z, plane);
            at = -1;
            any = true;
        },
        [&](int row, int i) {
            if (row != at) {
                at = row;
                line = line_term(plane, ys[static_cast<std::size_t>(row)]);
            }
            rows[static_cast<std::size_t>(row) * MaxGridPoints + static_cast<std::size_t>(i) - 1] =
                eval_on_line(plane, xs[static_cast<std::size_t>(i) - 1], line);
        });
    return any;
}

void fill_from_coverage(const Coverage& cov, int k, bool leakance) {
    if (leakance) cov.fill(dat7.gridval.a.data(), [k](std::size_t, int e, float* z) { triangle_values(e, k, z); });
    else cov.fill_nodes(dat7.gridval.a.data(), k);
}

// ---- grid ----

bool grid_size_ok() {
    const int nxm = std::min(dat8.nxmax, MaxGridPoints), nym = std::min(dat8.nymax, MaxGridPoints);
    if (dat8.nx >= 2 && dat8.ny >= 2 && dat8.nx <= nxm && dat8.ny <= nym) return true;
    app_input_error("the grid has " + std::to_string(dat8.nx) + " x " + std::to_string(dat8.ny) +
                    " points; it needs 2 to " + std::to_string(nxm) + " along x and 2 to " + std::to_string(nym) +
                    " along y");
    return false;
}

// A grid whose corners coincide along an axis would put every value on one
// line; it is refused before anything is computed.
bool grid_extent_ok() {
    std::string why = grid_fault(dat18.gridtype == GridArcInfo ? GridArcInfo : GridSurfer, dat8);
    // The points are placed by the spacing in use, which a caller may have
    // set apart from the corners: it must place them apart and within the
    // range of numbers too.
    const auto spread = [](float origin, float step, int n) {
        return step != 0 && std::isfinite(step) && std::isfinite(origin + static_cast<float>(n - 1) * step);
    };
    if (why.empty() && !(spread(dat8.gx0, dat8.dx, dat8.nx) && spread(dat8.gy0, dat8.dy, dat8.ny)))
        why = "the grid has no extent: its spacing must differ from 0 and keep its points finite numbers";
    if (why.empty()) return true;
    app_input_error(why);
    return false;
}

bool report_no_grid_overlap() {
    app_input_error("the grid does not overlap the model: no grid point lies within the mesh");
    return false;
}

void after_option(int k, int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid,
                  int loaded, int autosave) {
    progress_and_view.plot(plotmode, showmesh, showmaps, showcontour, showgridpts, mfgrid, loaded, 0, 0);
    if (autosave == 1) savegrd(dat18.gridtype, home_name(autosave_name(k)), dat18.roworder);
}

bool grid(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid, int loaded,
          int autosave) {
    if (!grid_size_ok() || !grid_extent_ok()) return false;
    dat7.gridval.a.fill(dat7.blank);
    const int nx = dat8.nx, ny = dat8.ny;
    int options = 0;
    for (int k = 0; k < NumGridOptions; ++k) options += dat5.opton(k) == 'j';
    Coverage cov;
    bool covered = false, any_point = false;
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j') continue;
        leakage.iopt = k;
        option_status(k);
        if (options == 1) {
            // One quantity: its values straight from the covering
            // triangles; grouping the points first pays only when several
            // quantities share it.
            any_point = fill_regular_grid(k, nx, ny);
        } else {
            if (!covered) {
                cover_regular_grid(cov, nx, ny);
                covered = true;
            }
            fill_from_coverage(cov, k, true);
            any_point = !cov.order.empty();
        }
        after_option(k, plotmode, showmesh, showmaps, showcontour, showgridpts, mfgrid, loaded, autosave);
    }
    leakage.iopt = NumGridOptions;
    if (options > 0 && !any_point) return report_no_grid_overlap();
    return true;
}
