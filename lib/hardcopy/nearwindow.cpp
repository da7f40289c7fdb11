// The part of a shape near the window, for the hardcopy drivers whose
// coordinates stop near the page (lib/hardcopy/nearwindow.h).
#include "lib/hardcopy/nearwindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"

namespace {

using Ext = long double;

constexpr Ext Pi = 3.141592653589793238462643383279502884L;

// Points of one curve: far fewer than the work block holds, which also
// takes a sector's centre and the points the cut adds.
constexpr std::size_t CurvePointLimit = 4000;
// Bisections of one octant's parameter: enough to come from an end 10^30
// units away to a chord of the tolerance near the window.
constexpr int DepthLimit = 240;

struct Box {
    Ext x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool meets(Ext ax, Ext ay, Ext bx, Ext by) const {
        return std::max(ax, bx) >= x0 && std::min(ax, bx) <= x1 && std::max(ay, by) >= y0 && std::min(ay, by) <= y1;
    }
    bool holds(Ext ax, Ext ay, Ext bx, Ext by) const {
        return std::min(ax, bx) >= x0 && std::max(ax, bx) <= x1 && std::min(ay, by) >= y0 && std::max(ay, by) <= y1;
    }
};

// The clip box widened by R device units.
Box window_box(Ext r) {
    const HatchExtent ex = hatch_extent(true), ey = hatch_extent(false);
    return {ex.lo - r, ey.lo - r, ex.hi + r, ey.hi + r};
}

bool finite(const NearEllipse& e) {
    return std::isfinite(e.xc) && std::isfinite(e.yc) && std::isfinite(e.rx) && std::isfinite(e.ry) &&
           e.rx > 0.0f && e.ry > 0.0f && (!e.sector || (std::isfinite(e.from) && std::isfinite(e.sweep)));
}

bool reaches_beyond(const NearEllipse& e, const NearWindow& near) {
    const Box b = window_box(near.reach);
    const Ext cx = e.xc, cy = e.yc, rx = e.rx, ry = e.ry;
    return cx - rx < b.x0 || cx + rx > b.x1 || cy - ry < b.y0 || cy + ry > b.y1;
}

// 1 - sqrt(1 - t^2), without the loss of the difference near t = 0.
Ext sag(Ext t) {
    t = std::clamp<Ext>(t, -1.0L, 1.0L);
    return t * t / (1.0L + std::sqrt((1.0L - t) * (1.0L + t)));
}

// A point of the ellipse.
struct Sample {
    Ext x = 0, y = 0;
};

// The boundary of an ellipse in eight octants, counter-clockwise from the
// right end of its x axis. In an octant both coordinates change
// monotonically, so an arc lies within the box of its ends. Each octant is
// a function of the coordinate that changes faster along it, measured from
// the centre in units of the radius (t), and its other coordinate is taken
// from the end of that axis it lies near (sag): so a point of a circle of
// radius 10^30 ending at the window is where the window is, not lost in
// the magnitude of its centre.
class Boundary {
public:
    Boundary(const NearEllipse& e, const Box& near, Ext tolerance)
        : cx_(e.xc), cy_(e.yc), rx_(e.rx), ry_(e.ry), near_(near), tolerance_(tolerance) {
        // A chord whose ends lie this far out is cut again: the work block's
        // single-precision points keep their places only near the window.
        const Ext wx = near.x1 - near.x0, wy = near.y1 - near.y0;
        keep_ = {near.x0 - wx, near.y0 - wy, near.x1 + wx, near.y1 + wy};
    }

    // The closed boundary, with a point at each angle of BREAKS (radians,
    // in [0, 2 pi)), and the index of each of those points.
    std::vector<Sample> trace(const std::vector<Ext>& breaks, std::vector<std::size_t>& at) {
        constexpr Ext s = 0.70710678118654752440L;
        out_.clear();
        at.assign(breaks.size(), 0);
        for (int k = 0; k < 8; ++k) {
            // The octant's parameter from its start to its end.
            static constexpr Ext starts[8] = {0, s, 0, s, 0, -s, 0, -s};
            static constexpr Ext ends[8] = {s, 0, -s, 0, -s, 0, s, 0};
            const Ext lo_angle = k * Pi / 4, hi_angle = (k + 1) * Pi / 4;
            std::vector<std::pair<Ext, std::size_t>> cuts;  // parameter, break number
            for (std::size_t i = 0; i < breaks.size(); ++i)
                if (breaks[i] >= lo_angle && breaks[i] < hi_angle) cuts.push_back({parameter(k, breaks[i]), i});
            const bool rising = ends[k] > starts[k];
            std::sort(cuts.begin(), cuts.end(), [rising](const auto& a, const auto& b) {
                return rising ? a.first < b.first : a.first > b.first;
            });
            Ext t = starts[k];
            Sample p = point(k, t);
            if (out_.empty()) out_.push_back(p);
            for (const auto& [c, i] : cuts) {
                const Sample q = point(k, c);
                refine(k, t, p, c, q, 0);
                at[i] = out_.size() - 1;
                t = c;
                p = q;
            }
            refine(k, t, p, ends[k], point(k, ends[k]), 0);
        }
        // The last point is the first.
        if (out_.size() > 1) out_.pop_back();
        return out_;
    }

private:
    // Octants 0, 3, 4 and 7 run along y (t the sine), the others along x
    // (t the cosine).
    static bool along_y(int k) { return k == 0 || k == 3 || k == 4 || k == 7; }

    Ext parameter(int k, Ext angle) const { return along_y(k) ? std::sin(angle) : std::cos(angle); }

    Sample point(int k, Ext t) const {
        Sample p;
        if (along_y(k)) {
            const bool right = k == 0 || k == 7;
            p.y = cy_ + ry_ * t;
            p.x = right ? (cx_ + rx_) - rx_ * sag(t) : (cx_ - rx_) + rx_ * sag(t);
        } else {
            const bool top = k == 1 || k == 2;
            p.x = cx_ + rx_ * t;
            p.y = top ? (cy_ + ry_) - ry_ * sag(t) : (cy_ - ry_) + ry_ * sag(t);
        }
        return p;
    }

    // The arc from parameter TA (point PA) to TB (PB), PA already out:
    // chords near the window within the tolerance, none reaching far
    // beyond it, and one chord for any arc wholly away from it.
    void refine(int k, Ext ta, const Sample& pa, Ext tb, const Sample& pb, int depth) {
        const Ext tm = (ta + tb) / 2;
        const bool split = near_.meets(pa.x, pa.y, pb.x, pb.y) && depth < DepthLimit &&
                           out_.size() < CurvePointLimit && tm != ta && tm != tb;
        if (split) {
            const Sample pm = point(k, tm);
            // The arc's distance from the chord across the octant's
            // direction; its curvature changes by less than three times
            // within an octant, so a third of the tolerance at the middle
            // keeps the whole arc within it.
            const Ext off = along_y(k) ? pm.x - (pa.x + pb.x) / 2 : pm.y - (pa.y + pb.y) / 2;
            if (std::fabs(off) > tolerance_ / 3 || !keep_.holds(pa.x, pa.y, pb.x, pb.y)) {
                refine(k, ta, pa, tm, pm, depth + 1);
                refine(k, tm, pm, tb, pb, depth + 1);
                return;
            }
        }
        out_.push_back(pb);
    }

    Ext cx_, cy_, rx_, ry_;
    Box near_, keep_;
    Ext tolerance_;
    std::vector<Sample> out_;
};

// The part of the boundary a shape takes: the whole closed boundary, or a
// sector's arc from its first angle to its last, in order.
std::vector<Sample> curve(const NearEllipse& e, const NearWindow& near, bool& whole) {
    const Box b = window_box(near.reach);
    Boundary boundary(e, b, std::max<Ext>(near.tolerance, 1e-6L));
    Ext sweep = e.sweep;
    whole = !e.sector || !(std::fabs(sweep) < 2 * Pi);
    if (whole) {
        std::vector<std::size_t> at;
        return boundary.trace({}, at);
    }
    // From the first angle counter-clockwise, as every driver draws it.
    sweep = std::fmod(sweep, 2 * Pi);
    if (sweep < 0) sweep += 2 * Pi;
    Ext from = std::fmod(static_cast<Ext>(e.from), 2 * Pi);
    if (from < 0) from += 2 * Pi;
    Ext to = std::fmod(from + sweep, 2 * Pi);
    std::vector<std::size_t> at;
    const std::vector<Sample> all = boundary.trace({from, to}, at);
    std::vector<Sample> arc;
    const std::size_t n = all.size();
    if (n == 0) return arc;
    const std::size_t first = at[0], last = at[1];
    for (std::size_t i = first;; i = (i + 1) % n) {
        arc.push_back(all[i]);
        if (i == last || arc.size() > n) break;
    }
    return arc;
}

NearPath path_of(const std::vector<Ext>& x, const std::vector<Ext>& y) {
    NearPath p;
    p.x.reserve(x.size());
    p.y.reserve(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        p.x.push_back(static_cast<float>(x[i]));
        p.y.push_back(static_cast<float>(y[i]));
    }
    return p;
}

// Twice the area of a polygon; its single-precision corners make the
// products exact.
Ext doubled_area(const NearPath& p) {
    Ext a = 0;
    const std::size_t n = p.x.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        a += Ext{p.x[i]} * p.y[j] - Ext{p.x[j]} * p.y[i];
    }
    return a;
}

// The polygon cut round the window with the driver's reach; no points when
// nothing of it is left there.
NearPath cut(const NearPath& polygon, const NearWindow& near) {
    NearPath out;
    if (polygon.x.size() < 3) return out;
    if (!polygon_near_window(polygon.x.data(), polygon.y.data(), static_cast<int>(polygon.x.size()), 1, out.x, out.y,
                             near.reach))
        out = polygon;
    // What lies beyond the box is taken onto its sides, where it covers
    // nothing: such a polygon is none.
    if (out.x.size() < 3 || std::fabs(doubled_area(out)) <= Ext{near.tolerance} * near.tolerance) out = {};
    return out;
}

}  // namespace

NearWindow near_window(double scale_x, double scale_y, double page, double limit, double tolerance) {
    const double scale = std::max(std::fabs(scale_x), std::fabs(scale_y));
    NearWindow n;
    n.reach = NearWindowReach;
    if (std::isfinite(scale) && scale > 0.0) {
        const double room = (limit - std::fabs(page)) / scale;
        n.reach = static_cast<float>(std::clamp(std::isfinite(room) ? room : 1.0, 1.0, double{NearWindowReach}));
        const double t = tolerance / scale;
        if (std::isfinite(t) && t > 0.0) n.tolerance = static_cast<float>(t);
    }
    return n;
}

std::optional<NearPath> filled_near_window(const NearEllipse& e, const NearWindow& near) {
    if (!finite(e) || !reaches_beyond(e, near)) return std::nullopt;
    bool whole = true;
    const std::vector<Sample> arc = curve(e, near, whole);
    std::vector<Ext> x, y;
    if (!whole) {
        x.push_back(e.xc);
        y.push_back(e.yc);
    }
    for (const Sample& s : arc) {
        x.push_back(s.x);
        y.push_back(s.y);
    }
    return cut(path_of(x, y), near);
}

std::optional<std::vector<NearPath>> outline_near_window(const NearEllipse& e, const NearWindow& near,
                                                         bool through_centre) {
    if (!finite(e) || !reaches_beyond(e, near)) return std::nullopt;
    bool whole = true;
    const std::vector<Sample> arc = curve(e, near, whole);
    std::vector<Ext> x, y;
    for (const Sample& s : arc) {
        x.push_back(s.x);
        y.push_back(s.y);
    }
    if (whole && !x.empty()) {
        x.push_back(x.front());
        y.push_back(y.front());
    } else if (through_centre && !x.empty()) {
        x.insert(x.begin(), Ext{e.xc});
        y.insert(y.begin(), Ext{e.yc});
        x.push_back(e.xc);
        y.push_back(e.yc);
    }
    // Each chord within the window, as the core cuts its lines; chords that
    // go on from where the last one ended make one polyline.
    const Box w = window_box(0);
    std::vector<NearPath> pieces;
    bool open = false;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (!w.meets(x[i - 1], y[i - 1], x[i], y[i])) {
            open = false;
            continue;
        }
        float x1 = static_cast<float>(x[i - 1]), y1 = static_cast<float>(y[i - 1]);
        float x2 = static_cast<float>(x[i]), y2 = static_cast<float>(y[i]);
        const float ex = x2, ey = y2;
        int visible = 0;
        yyclip(x1, y1, x2, y2, visible);
        if (visible == 0) {
            open = false;
            continue;
        }
        if (!open || pieces.back().x.back() != x1 || pieces.back().y.back() != y1) pieces.push_back({{x1}, {y1}});
        pieces.back().x.push_back(x2);
        pieces.back().y.push_back(y2);
        // A chord cut at its end leaves the window: the next one starts a
        // new piece.
        open = x2 == ex && y2 == ey;
    }
    return pieces;
}

std::optional<NearPath> polygon_near(const float* x, const float* y, int n, const NearWindow& near) {
    if (x == nullptr || y == nullptr || n < 3) return std::nullopt;
    NearPath p;
    if (!polygon_near_window(x, y, n, 1, p.x, p.y, near.reach)) return std::nullopt;
    if (p.x.size() < 3 || std::fabs(doubled_area(p)) <= Ext{near.tolerance} * near.tolerance) p = {};
    return p;
}

void with_points(const NearPath& path, const std::function<void()>& draw) {
    const auto n = static_cast<std::size_t>(std::min<std::size_t>(path.x.size(), WorkBlockPoints));
    const auto saved = std::make_unique<WorkBlock>(quin01);
    const DriverArguments args = drvargs;
    std::copy_n(path.x.begin(), n, quin01.X.begin());
    std::copy_n(path.y.begin(), n, quin01.Y.begin());
    drvargs.N = static_cast<std::int32_t>(n);
    draw();
    quin01 = *saved;
    drvargs = args;
}
