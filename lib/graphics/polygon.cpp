// The polygon filler: scan lines with the even-odd rule over the vertices
// in the work block, drawn as lines through the line layer.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/window/errors.h"

namespace {

// A scan line may cross at most this many edges; one more is too complex.
constexpr int MaxActiveEdges = 99;

struct Edge {
    float inverse_slope = 0.0f;  // span change per scan unit
    float smin = 0.0f, smax = 0.0f;  // scan coordinates of the two ends
    float at_smin = 0.0f;        // span coordinate at smin
};

// The polygon of one call: N vertices in quin01 (device units) and their
// bounding box. The scan takes its edges from SCAN_X and SCAN_Y (SCAN_N
// vertices): quin01 itself, or for a polygon reaching far beyond the
// window the polygon clamped to a box around it (polygon_near_window).
struct Polygon {
    int n = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    const float* scan_x = quin01.X.data();
    const float* scan_y = quin01.Y.data();
    int scan_n = 0;
};

// Intersections and spans of one scan line, on the stack of the pass.
struct ScanLists {
    std::array<float, MaxActiveEdges> cross{};
    std::array<float, MaxActiveEdges> start{}, end{};
};

// Edge table of one pass, sorted ascending by smin. Edges whose ends have
// the same scan coordinate cross no scan line and are left out, and so are
// edges with a coordinate that is not a number or infinite.
std::vector<Edge> edge_table(const Polygon& p, bool vertical) {
    const float* const scan = vertical ? p.scan_x : p.scan_y;
    const float* const span = vertical ? p.scan_y : p.scan_x;
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(p.scan_n));
    for (int i = 0; i < p.scan_n; ++i) {
        const int j = (i + 1) % p.scan_n;
        const float sa = scan[i], sb = scan[j];
        const float ca = span[i], cb = span[j];
        if (sa == sb) continue;
        if (!std::isfinite(sa) || !std::isfinite(sb) || !std::isfinite(ca) || !std::isfinite(cb)) continue;
        Edge e;
        e.inverse_slope = (cb - ca) / (sb - sa);
        if (sa < sb) {
            e.smin = sa, e.smax = sb, e.at_smin = ca;
        } else {
            e.smin = sb, e.smax = sa, e.at_smin = cb;
        }
        edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.smin < b.smin; });
    return edges;
}

// Two spans touch when the second starts where the first ends: at the same
// pixel on the screen, at the same coordinate on the hardcopy side.
bool spans_touch(float end, float next_start, int side) {
    return side == 1 ? yytrunc(end) == yytrunc(next_start) : end == next_start;
}

// Draws the spans of one scan line at s.
void draw_spans(const ScanLists& l, int spans, double s, bool vertical, int side) {
    const float sf = static_cast<float>(s);
    if (vertical) {
        for (int k = 0; k < spans; ++k) yylini(sf, l.start[static_cast<std::size_t>(k)], sf, l.end[static_cast<std::size_t>(k)]);
        return;
    }
    int k = 0;
    while (k < spans) {
        const float a = l.start[static_cast<std::size_t>(k)];
        float b = l.end[static_cast<std::size_t>(k)];
        // A span that absorbs its neighbour does so once; the absorbed span
        // takes no neighbour of its own.
        if (k + 1 < spans && spans_touch(b, l.start[static_cast<std::size_t>(k + 1)], side)) {
            b = l.end[static_cast<std::size_t>(k + 1)];
            k += 2;
        } else {
            k += 1;
        }
        yylini(a, sf, b, sf);
    }
}

// One pass of scan lines from s0 with the given step, over the clip window:
// lines beyond it would draw nothing, however far the polygon reaches. With
// DRAW false the pass only counts active edges. Returns false when a scan
// line has more active edges than the filler takes (lines drawn before it
// stay).
bool scan_pass(const Polygon& p, bool vertical, double s0, float step, int side, bool draw) {
    const std::vector<Edge> edges = edge_table(p, vertical);
    if (edges.empty()) {
        // Every edge runs along the scan direction: one line covers them.
        if (draw) {
            if (vertical)
                yylini(quin01.X[0], p.ymin, quin01.X[0], p.ymax);
            else
                yylini(p.xmin, quin01.Y[0], p.xmax, quin01.Y[0]);
        }
        return true;
    }
    const HatchExtent window = hatch_extent(vertical);
    const double last = std::min<double>(vertical ? p.xmax : p.ymax, window.hi);
    ScanLists l;
    std::vector<std::size_t> active;
    std::size_t next = 0;
    for (double s = hatch_line_from(s0, step, window.lo).at; s <= last;) {
        while (next < edges.size() && edges[next].smin <= s) active.push_back(next++);
        std::erase_if(active, [&](std::size_t e) { return edges[e].smax <= s; });
        if (active.size() > static_cast<std::size_t>(MaxActiveEdges)) return false;
        if (draw) {
            const int m = static_cast<int>(active.size());
            for (int k = 0; k < m; ++k) {
                const Edge& e = edges[active[static_cast<std::size_t>(k)]];
                l.cross[static_cast<std::size_t>(k)] =
                    static_cast<float>(e.at_smin + static_cast<double>(e.inverse_slope) * (s - e.smin));
            }
            int spans = 0;
            if (m == 2) {
                l.start[0] = std::min(l.cross[0], l.cross[1]);
                l.end[0] = std::max(l.cross[0], l.cross[1]);
                spans = 1;
            } else if (m > 2 && m % 2 == 0) {
                // Exchange sort; the lists are short.
                for (int i = 0; i < m - 1; ++i)
                    for (int j = i + 1; j < m; ++j)
                        if (l.cross[static_cast<std::size_t>(j)] < l.cross[static_cast<std::size_t>(i)])
                            yyexch(l.cross[static_cast<std::size_t>(i)], l.cross[static_cast<std::size_t>(j)]);
                spans = m / 2;
                for (int k = 0; k < spans; ++k) {
                    l.start[static_cast<std::size_t>(k)] = l.cross[static_cast<std::size_t>(2 * k)];
                    l.end[static_cast<std::size_t>(k)] = l.cross[static_cast<std::size_t>(2 * k + 1)];
                }
            }
            draw_spans(l, spans, s, vertical, side);
        }
        // A step that does not move the scan line (not positive, or lost in
        // the magnitude of s) would never end the pass.
        const double following = s + step;
        if (!(following > s)) break;
        s = following;
    }
    return true;
}

// ---------------------------------------------------------------- far polygons

// A polygon reaching far beyond the window is scanned as the polygon
// clamped to the clip box widened by this many device units: the same
// inside the window, with every vertex near it. Its vertices as single
// precision device units would be rounded by up to half their magnitude's
// unit, which moves an edge crossing the window from 10^9 units away by
// tens of units and from 10^30 units away out of the window, and an edge's
// crossing stepped from an end that far away loses the window altogether.
constexpr long double ScanReach = NearWindowReach;

using Ext = long double;

// a + b as s + e exactly.
void two_sum(Ext a, Ext b, Ext& s, Ext& e) {
    s = a + b;
    const Ext bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// The sum of four terms, each exact, rounded once: the terms are first
// gathered into non-overlapping parts by error-free additions, so that two
// products of 10^60 that nearly cancel leave their small difference whole.
Ext exact_sum(const std::array<Ext, 4>& terms) {
    std::array<Ext, 8> parts{};
    std::size_t n = 0;
    for (Ext q : terms) {
        std::size_t m = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Ext e = 0.0L;
            two_sum(q, parts[i], q, e);
            if (e != 0.0L) parts[m++] = e;
        }
        if (q != 0.0L) parts[m++] = q;
        n = m;
    }
    Ext r = 0.0L;
    for (std::size_t i = 0; i < n; ++i) r += parts[i];
    return r;
}

// The second coordinate where the edge (ua, va)-(ub, vb) crosses the line
// u = c. The products of single-precision values are exact in extended
// precision and summed exactly, so the crossing is as precise as extended
// precision holds it, however far the ends lie.
Ext crossing(float ua, float va, float ub, float vb, float c) {
    return exact_sum({Ext{va} * ub, -(Ext{vb} * ua), Ext{c} * vb, -(Ext{c} * va)}) / (Ext{ub} - ua);
}

}  // namespace

bool polygon_near_window(const float* x, const float* y, int n, int mode, std::vector<float>& out_x,
                         std::vector<float>& out_y, float reach) {
    const GraphicsState& g = gstate;
    const HatchExtent ex = hatch_extent(true), ey = hatch_extent(false);
    const Ext r = std::isfinite(reach) && reach > 0.0f ? Ext{reach} : ScanReach;
    Ext box[4] = {ex.lo - r, ey.lo - r, ex.hi + r, ey.hi + r};
    if (mode == 0) {
        // The box in world units, where the polygon's corners are exact.
        if (!(g.sx != 0.0f) || !(g.sy != 0.0f)) return false;
        const Ext wx[2] = {(box[0] - g.wx1) / g.sx + g.ux1, (box[2] - g.wx1) / g.sx + g.ux1};
        const Ext wy[2] = {(box[1] - g.wy1) / g.sy + g.uy1, (box[3] - g.wy1) / g.sy + g.uy1};
        box[0] = std::min(wx[0], wx[1]), box[2] = std::max(wx[0], wx[1]);
        box[1] = std::min(wy[0], wy[1]), box[3] = std::max(wy[0], wy[1]);
    }
    // Limits that single precision holds, for the exact products.
    float lo[2], hi[2];
    for (int k = 0; k < 2; ++k) {
        lo[k] = static_cast<float>(box[k]);
        hi[k] = static_cast<float>(box[k + 2]);
        if (!std::isfinite(lo[k]) || !std::isfinite(hi[k]) || !(lo[k] < hi[k])) return false;
    }
    bool beyond = false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
        beyond = beyond || x[i] < lo[0] || x[i] > hi[0] || y[i] < lo[1] || y[i] > hi[1];
    }
    if (!beyond) return false;

    out_x.clear();
    out_y.clear();
    auto put = [&](Ext px, Ext py) {
        px = std::clamp<Ext>(px, lo[0], hi[0]);
        py = std::clamp<Ext>(py, lo[1], hi[1]);
        if (mode == 0) {
            px = (px - g.ux1) * g.sx + g.wx1;
            py = (py - g.uy1) * g.sy + g.wy1;
        }
        const float fx = static_cast<float>(px), fy = static_cast<float>(py);
        if (!out_x.empty() && out_x.back() == fx && out_y.back() == fy) return;
        out_x.push_back(fx);
        out_y.push_back(fy);
    };
    struct Cut {
        Ext x, y;
    };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const float xa = x[i], ya = y[i], xb = x[j], yb = y[j];
        put(xa, ya);
        std::array<Cut, 4> cuts{};
        std::size_t m = 0;
        for (const float c : {lo[0], hi[0]})
            if ((xa < c && c < xb) || (xb < c && c < xa)) cuts[m++] = {c, crossing(xa, ya, xb, yb, c)};
        for (const float c : {lo[1], hi[1]})
            if ((ya < c && c < yb) || (yb < c && c < ya)) cuts[m++] = {crossing(ya, xa, yb, xb, c), c};
        // In order along the edge, by the coordinate that changes most
        // along it: the cuts lie near the box, where that coordinate tells
        // them apart (a parameter 0..1 would not, from ends 10^30 away).
        const Ext ux = Ext{xb} - xa, uy = Ext{yb} - ya;
        const bool by_x = std::fabs(ux) >= std::fabs(uy);
        const Ext way = (by_x ? ux : uy) < 0.0L ? -1.0L : 1.0L;
        auto key = [&](const Cut& c) { return way * (by_x ? c.x : c.y); };
        // Insertion: at most four cuts.
        for (std::size_t k = 1; k < m; ++k)
            for (std::size_t i = k; i > 0 && key(cuts[i]) < key(cuts[i - 1]); --i) std::swap(cuts[i], cuts[i - 1]);
        for (std::size_t k = 0; k < m; ++k) put(cuts[k].x, cuts[k].y);
    }
    while (out_x.size() > 1 && out_x.back() == out_x.front() && out_y.back() == out_y.front()) {
        out_x.pop_back();
        out_y.pop_back();
    }
    return true;
}

bool line_near_window(float& x1, float& y1, float& x2, float& y2) {
    const auto& c = gstate.clip_box;
    const float lo[2] = {static_cast<float>(c[0] - ScanReach), static_cast<float>(c[1] - ScanReach)};
    const float hi[2] = {static_cast<float>(c[2] + ScanReach), static_cast<float>(c[3] + ScanReach)};
    for (const float v : {x1, y1, x2, y2, lo[0], lo[1], hi[0], hi[1]})
        if (!std::isfinite(v)) return true;
    // Every cut is worked out from the ends as given, so a second cut of
    // the same end stays on the same line however far that end lay.
    const float xa = x1, ya = y1, xb = x2, yb = y2;
    // Bits 1, 2: beyond the low or high x line; 4, 8: the same for y.
    auto outcode = [&](float x, float y) {
        return (x < lo[0] ? 1 : 0) | (x > hi[0] ? 2 : 0) | (y < lo[1] ? 4 : 0) | (y > hi[1] ? 8 : 0);
    };
    // Four cuts at most: each takes an end onto one of the box's lines.
    for (int step = 0; step < 4; ++step) {
        const int o1 = outcode(x1, y1), o2 = outcode(x2, y2);
        if ((o1 | o2) == 0) return true;
        if ((o1 & o2) != 0) return false;
        const bool first = o1 != 0;
        const int o = first ? o1 : o2;
        float& px = first ? x1 : x2;
        float& py = first ? y1 : y2;
        if ((o & 3) != 0) {
            // The other end lies on the box's side of this line, so the
            // ends' x differ.
            const float at = (o & 1) != 0 ? lo[0] : hi[0];
            py = static_cast<float>(crossing(xa, ya, xb, yb, at));
            px = at;
        } else {
            const float at = (o & 4) != 0 ? lo[1] : hi[1];
            px = static_cast<float>(crossing(ya, xa, yb, xb, at));
            py = at;
        }
    }
    return (outcode(x1, y1) | outcode(x2, y2)) == 0;
}

namespace {

// First scan coordinate of a pass of lines STEP apart across (VERTICAL) or
// along x: on the screen half-way between pixel rows (columns), on the
// hardcopy side the polygon's own minimum. The whole units of the minimum
// are taken as far as they reach, not cut to the 32-bit range of pixels: a
// polygon reaching past it keeps its lines in their places. Where half a
// unit is lost in the magnitude of a minimum far below the window (beyond
// 2^52), the pass starts at a line below the window with the same
// remainder by the step, which is all the lines in the window follow from.
double first_scan(float min, int side, float step, bool vertical) {
    if (side != 1) return min;
    const double t = std::trunc(static_cast<double>(min));
    const double half = min >= 0.0f ? 0.5 : -0.5;
    if (!(t < -0x1p52) || !(step > 0.0f) || !std::isfinite(t)) return t + half;
    const double r = std::fmod(t, static_cast<double>(step)) + half;
    return r + step * (std::floor((hatch_extent(vertical).lo - r) / step) - 1.0);
}

struct HatchPlan {
    float stepx = 0, stepy = 0, offset = 0;
    int istepx = 0, istepy = 0, alternate = 0;
    bool horizontal = false, vertical = false;
};

HatchPlan plan_for(const FillPass& pass) {
    HatchPlan h;
    yystep(pass.side, gstate.fill_density, h.stepx, h.stepy, h.istepx, h.istepy, h.offset, h.alternate);
    h.horizontal = pass.hatch_style == 2 || pass.hatch_angle != 4;
    h.vertical = pass.hatch_style == 2 || pass.hatch_angle == 4;
    return h;
}

// Every scan pass of one side, drawn or only counted. Drawing runs the
// second-colour pass after the horizontal lines when the side asks for it.
bool hatch_side(const Polygon& p, const FillPass& pass, bool draw) {
    const HatchPlan h = plan_for(pass);
    if (h.horizontal) {
        double s0 = first_scan(p.ymin, pass.side, h.stepy, false);
        if (!scan_pass(p, false, s0, h.stepy, pass.side, draw)) return false;
        if (draw) {
            int colour_pass = 1;
            yy2col(pass.side, colour_pass);
            if (colour_pass == 2) {
                s0 += h.stepy / 2.0f;
                scan_pass(p, false, s0, h.stepy, pass.side, true);
                yy2col(pass.side, colour_pass);
            }
        } else if (yy2colneeded(pass.side)) {
            if (!scan_pass(p, false, s0 + h.stepy / 2.0f, h.stepy, pass.side, false)) return false;
        }
    }
    if (h.vertical) {
        if (!scan_pass(p, true, first_scan(p.xmin, pass.side, h.stepx, true), h.stepx, pass.side, draw)) return false;
    }
    return true;
}

void outline(const Polygon& p) {
    for (int i = 0; i + 1 < p.n; ++i)
        yylini(quin01.X[static_cast<std::size_t>(i)], quin01.Y[static_cast<std::size_t>(i)],
               quin01.X[static_cast<std::size_t>(i + 1)], quin01.Y[static_cast<std::size_t>(i + 1)]);
    const std::size_t last = static_cast<std::size_t>(p.n - 1);
    yylini(quin01.X[last], quin01.Y[last], quin01.X[0], quin01.Y[0]);
}

}  // namespace

void yyplygon(const float* x, const float* y, int n_given, int mode) {
    GraphicsState& g = gstate;
    if (x == nullptr || y == nullptr) return;
    const float first_x = n_given >= 1 ? x[0] : 0.0f;
    const float first_y = n_given >= 1 ? y[0] : 0.0f;

    Polygon p;
    p.n = std::min(n_given, WorkBlockPoints);
    if (p.n > 1) {
        if (x[p.n - 1] == x[0] && y[p.n - 1] == y[0]) --p.n;
        for (int i = 0; i < p.n; ++i) {
            float& qx = quin01.X[static_cast<std::size_t>(i)];
            float& qy = quin01.Y[static_cast<std::size_t>(i)];
            if (mode == 0) {
                yye2i(x[i], y[i], qx, qy);
            } else {
                qx = x[i];
                qy = y[i];
            }
        }
        p.xmin = p.xmax = quin01.X[0];
        p.ymin = p.ymax = quin01.Y[0];
        for (int i = 1; i < p.n; ++i) {
            p.xmin = std::min(p.xmin, quin01.X[static_cast<std::size_t>(i)]);
            p.xmax = std::max(p.xmax, quin01.X[static_cast<std::size_t>(i)]);
            p.ymin = std::min(p.ymin, quin01.Y[static_cast<std::size_t>(i)]);
            p.ymax = std::max(p.ymax, quin01.Y[static_cast<std::size_t>(i)]);
        }
        const bool outside = p.xmin > g.wx2 || p.xmax < g.wx1 || p.ymin > g.wy2 || p.ymax < g.wy1;
        // A box that is not finite has no scan lines to offer.
        const bool finite = std::isfinite(p.xmin) && std::isfinite(p.xmax) && std::isfinite(p.ymin) &&
                            std::isfinite(p.ymax);
        if (!outside && finite) {
            DriverArguments& a = drvargs;
            a.N = p.n;
            a.IX[0] = yytrunc(quin01.X[0]);
            a.IY[0] = yytrunc(quin01.Y[0]);
            a.IX[1] = yytrunc(p.xmin);
            a.IY[1] = yytrunc(p.ymin);
            a.IX[2] = yytrunc(p.xmax);
            a.IY[2] = yytrunc(p.ymax);

            // A solid or pattern fill the device does itself (the common
            // case of many small filled polygons) ends here, as the fill
            // protocol would end it, without setting the protocol up.
            const bool device_fill = g.FillStyle == 3 || g.FillStyle == 4;
            if (device_fill) yygdrv(yydevicefillop(OpPolygonPattern));
            if (device_fill && yydevicefilldone()) {
                if (mode == 0 && n_given >= 1) {
                    g.pos_x = first_x;
                    g.pos_y = first_y;
                }
                return;
            }

            // Whether the fill fits the filler is settled for every side
            // before any side draws, so that a polygon that is too complex
            // leaves no side with part of a fill: each side keeps its
            // outline and gets no fill lines.
            bool fill_fits = true;
            p.scan_n = p.n;
            std::vector<float> clamped_x, clamped_y;
            FillShape shape;
            shape.shapeop = OpPolygonPattern;
            shape.device_op_sent = device_fill;
            shape.prepare = [&](const FillPass* passes, int count) {
                // Only a polygon that is scanned needs its clamped form,
                // made from the caller's world units or the device units.
                bool scanned = false;
                for (int i = 0; i < count; ++i)
                    scanned = scanned || passes[i].hatch_style == 1 || passes[i].hatch_style == 2;
                const float* const cx = mode == 0 ? x : quin01.X.data();
                const float* const cy = mode == 0 ? y : quin01.Y.data();
                if (scanned && polygon_near_window(cx, cy, p.n, mode, clamped_x, clamped_y)) {
                    p.scan_x = clamped_x.data();
                    p.scan_y = clamped_y.data();
                    p.scan_n = static_cast<int>(clamped_x.size());
                }
                for (int i = 0; i < count && fill_fits; ++i)
                    if (passes[i].hatch_style == 1 || passes[i].hatch_style == 2)
                        fill_fits = hatch_side(p, passes[i], false);
                if (!fill_fits) yyerror(49, "YYPLYGON");
            };
            shape.draw_side = [&](const FillPass& pass) {
                if (pass.outline) outline(p);
                if (fill_fits && (pass.hatch_style == 1 || pass.hatch_style == 2)) hatch_side(p, pass, true);
            };
            yyfillshape(shape);
        }
    }
    if (mode == 0 && n_given >= 1) {
        g.pos_x = first_x;
        g.pos_y = first_y;
    }
}

void IGrPolygonComplex(const float* x, const float* y, int n) { yyplygon(x, y, n, 0); }
