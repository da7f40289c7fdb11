#include "app/numerics/intersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/numerics/nodal.h"
#include "app/state/progress_and_view.h"
#include "app/state/meshcaches.h"
#include "app/records/records.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/lines.h"
#include "lib/window/text.h"
#include "platform/system/os_codepage.h"

void NodeIndex::build(int nnode) {
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool any = false;
    for (int i = 1; i <= nnode; ++i) {
        const float x = dat4.xnode(i), y = dat4.ynode(i);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (!any) xmin = xmax = x, ymin = ymax = y;
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        any = true;
    }
    const int side = std::clamp(static_cast<int>(std::sqrt(nnode / 2.0)) + 1, 1, 1024);
    nx = ny = side;
    x0 = xmin;
    y0 = ymin;
    cw = (xmax - xmin) / static_cast<float>(side);
    ch = (ymax - ymin) / static_cast<float>(side);
    if (!(cw > 0.0f) || !std::isfinite(cw)) cw = 1.0f, nx = 1;
    if (!(ch > 0.0f) || !std::isfinite(ch)) ch = 1.0f, ny = 1;
    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    start.assign(cells + 1, 0);
    auto at = [&](int i) {
        return static_cast<std::size_t>(cell(dat4.ynode(i), y0, ch, ny)) * static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(cell(dat4.xnode(i), x0, cw, nx));
    };
    for (int i = 1; i <= nnode; ++i) ++start[at(i) + 1];
    for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    nodes.assign(static_cast<std::size_t>(nnode), 0);
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (int i = 1; i <= nnode; ++i) nodes[static_cast<std::size_t>(fill[at(i)]++)] = i;
}

void NodeIndex::candidates(float xlo, float ylo, float xhi, float yhi, std::vector<int>& out) const {
    out.clear();
    if (std::isnan(xlo) || std::isnan(ylo) || std::isnan(xhi) || std::isnan(yhi)) return;
    const int i1 = cell(xlo, x0, cw, nx), i2 = cell(xhi, x0, cw, nx);
    const int j1 = cell(ylo, y0, ch, ny), j2 = cell(yhi, y0, ch, ny);
    for (int j = j1; j <= j2; ++j)
        for (int i = i1; i <= i2; ++i) {
            const std::size_t c = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i);
            for (std::int32_t p = start[c]; p < start[c + 1]; ++p) {
                const int n = nodes[static_cast<std::size_t>(p)];
                const float x = dat4.xnode(n), y = dat4.ynode(n);
                if (xlo <= x && x <= xhi && ylo <= y && y <= yhi) out.push_back(n);
            }
        }
    std::sort(out.begin(), out.end());
}

namespace {

struct Pt {
    float x = 0, y = 0;
};

long double dist(float ax, float ay, float bx, float by) {
    const long double dx = static_cast<long double>(ax) - bx, dy = static_cast<long double>(ay) - by;
    return std::sqrt(dx * dx + dy * dy);
}

// v in single precision; beyond its range infinite, where a plain
// conversion is undefined (points and attributes at the ends of the range).
float real_of(long double v) {
    if (v > std::numeric_limits<float>::max()) return HUGE_VALF;
    if (v < -std::numeric_limits<float>::max()) return -HUGE_VALF;
    return static_cast<float>(v);
}

// The length of the segment from a to b as a line's length adds it up, and
// as the distance along the line counts it: in single precision, so that a
// line's pieces are placed on the very scale its weighting divides by.
float segment_length(Pt a, Pt b) { return real_of(dist(a.x, a.y, b.x, b.y)); }

// One river line's seven attributes.
struct Attr {
    std::int32_t id = 0;
    float a[7] = {};
};

// Fills node i's area in the colour of the areas hit (x and y: room for its
// polygon).
void fill_area(int i, std::vector<float>& x, std::vector<float>& y) {
    const int np = std::clamp(dat40.npoly(i), 0, MaxPolygonPoints - 1);
    x.resize(static_cast<std::size_t>(np));
    y.resize(static_cast<std::size_t>(np));
    for (int j = 1; j <= np; ++j) {
        x[static_cast<std::size_t>(j - 1)] = dat40.polyxy(1, i, j);
        y[static_cast<std::size_t>(j - 1)] = dat40.polyxy(2, i, j);
    }
    IGrColourN(dat40.hitcol(i));
    igrfillpattern(4, 3, 3);
    IGrPolygonComplex(x.data(), y.data(), np);
}

struct Outputs {
    TextOut echo, wl, bl, rs;
};

bool read_attributes(std::string_view attr, std::vector<Attr>& list) {
    TextIn in;
    if (!in.open(attr, AttributeFileLimits)) {
        app_io_error("cannot open", in);
        return false;
    }
    std::string_view heading;
    if (!in.next_line(heading)) {
        if (app_read_failed(in)) return false;
        app_input_error("the heading line is missing from " + os_shown_text_name(txt_c(attr)));
        return false;
    }
    for (;;) {
        Attr a;
        FreeRead r(in);
        r.i(a.id);
        for (float& v : a.a) r.r(v);
        if (r.end() != RecStatus::Ok) break;
        list.push_back(a);
    }
    return !app_read_failed(in);
}

bool open_output(TextOut& out, std::string_view name) {
    if (out.create(name)) return true;
    app_io_error("cannot create", out);
    return false;
}

// The attributes of river line id: the last record of that identifier;
// null where none has it.
const Attr* attributes_of(const std::vector<Attr>& attrs, std::int32_t id) {
    const Attr* found = nullptr;
    for (const Attr& a : attrs)
        if (a.id == id) found = &a;
    return found;
}

// One river line as read: its identifier, its points and its length (its
// segment lengths added up in extended precision).
struct RiverLine {
    std::int32_t id = 0;
    std::vector<Pt> pts;
    long double len = 0;
};

// The identifier that starts the next river line; false where the record
// is none (the END after the last line, or the end of the file).
bool read_river_id(TextIn& in, RiverLine& line) {
    line = RiverLine{};
    FreeRead r(in);
    r.i(line.id);
    return r.end() == RecStatus::Ok;
}

// The points of the river line whose identifier was read: a point a record
// up to the record that is none (its END). A file ending inside a line, or
// a line of fewer than two points, is reported (false).
bool read_river_points(TextIn& in, RiverLine& line) {
    for (;;) {
        Pt p;
        FreeRead r(in);
        r.r(p.x).r(p.y);
        const RecStatus st = r.end();
        if (st == RecStatus::End) {
            app_read_error(in, st, "point x y or the END of river line " + std::to_string(line.id));
            return false;
        }
        if (st != RecStatus::Ok) break;
        if (!line.pts.empty()) line.len += segment_length(line.pts.back(), p);
        line.pts.push_back(p);
    }
    if (line.pts.size() < 2) {
        app_read_error(in, RecStatus::Bad, "at least two points in river line " + std::to_string(line.id));
        return false;
    }
    return true;
}

void echo_river_line(TextOut& echo, const std::vector<Pt>& pts) {
    FreeWrite(echo).i(static_cast<long long>(pts.size())).end();
    for (const Pt& p : pts) FreeWrite(echo).r(p.x).r(p.y).end();
}

// A river segment from P1 to P2 as its clipping takes it: the points along
// it are P1 + t·(P2 - P1), t from 0 to 1.
struct Segment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    long double dx = 0, dy = 0, dd = 0, len = 0;
};

// A part of the segment, from parameter a to b.
struct Span {
    long double a, b;
};

// A place where an area's border crosses the segment's line, and which way:
// w = +1 where the border passes from the line's left to its right (into a
// counter-clockwise area, walking from P1 to P2), else -1.
struct Crossing {
    long double t;
    int w;
};

// One candidate's parts of the segment: spans[first, mid) with the line
// taken an infinitesimal step to its left, spans[mid, last) to its right
// (the two differ only where the segment runs along the area's border);
// touched: the segment meets the closed area.
struct AreaParts {
    int node;
    std::size_t first, mid, last;
    bool touched;
    std::span<const Span> left(const std::vector<Span>& spans) const { return {spans.data() + first, mid - first}; }
    std::span<const Span> right(const std::vector<Span>& spans) const { return {spans.data() + mid, last - mid}; }
};

// A node's weighted sums with a line's weights added.
struct NodeSums {
    int node;
    float w, wl, wb;
};

// What the node passes of one run reuse: the candidates of a segment, the
// nodes the current line touched, and the work of clipping a segment.
struct PassScratch {
    TilingPolygons polygons;                // the areas as the clipping takes them
    std::vector<int> cand, touched;
    std::vector<int> fresh;                 // the nodes the current line hit first
    std::vector<float> fx, fy;              // room for the polygon of an area being filled
    std::vector<long double> px, py;        // the polygon of the area being clipped
    std::vector<long double> side, at;      // per polygon point: which side of the line, the parameter of its foot
    std::vector<Crossing> crossings;
    std::vector<Span> spans, claimed;
    std::vector<AreaParts> areas;
    std::vector<NodeSums> sums;             // a line's weighted sums, before they are taken
};

// The place on the segment where the polygon edge from point k to point l
// crosses its line (their sides differ). Every area that has the point or
// the edge gets the very same place, so that what one area leaves the next
// takes up to the bit, with no speck of river between them or over both:
// a point on the line is where its foot is, whichever edge reaches it; an
// edge through an end of the segment crosses there exactly; any other
// place is worked out from the edge's ends in one fixed order, and as the
// sides differ, the fraction lies in [0, 1] and the place between the feet.
long double crossing_place(const Segment& g, std::size_t k, std::size_t l, const PassScratch& s) {
    if (s.side[k] == 0) return s.at[k];
    if (s.side[l] == 0) return s.at[l];
    std::size_t p = k, q = l;
    if (std::pair(s.px[q], s.py[q]) < std::pair(s.px[p], s.py[p])) std::swap(p, q);
    const long double ex = s.px[q] - s.px[p], ey = s.py[q] - s.py[p];
    auto off_edge = [&](float x, float y) { return ex * (y - s.py[p]) - ey * (x - s.px[p]); };
    if (off_edge(g.x1, g.y1) == 0) return 0;
    if (off_edge(g.x2, g.y2) == 0) return 1;
    return s.at[p] + (s.at[q] - s.at[p]) * (s.side[p] / (s.side[p] - s.side[q]));
}

// Appends to s.spans the parts of the segment inside the area whose np
// polygon points s.px, s.py, s.side and s.at hold: where the winding number
// of the border is not 0, found from the places where the border crosses
// the segment's line. The line is taken an infinitesimal step to its left
// (shift_left) or right, so that a polygon point on the line lies on one
// side of it: a border that only touches the line, or runs along it, is
// thereby crossed twice or not at all, and a corner on the line is crossed
// once whichever of its two edges reach it. Returns whether the border
// meets the segment.
bool inside_spans(const Segment& g, int np, bool shift_left, PassScratch& s) {
    auto left = [&](int k) {
        const long double o = s.side[static_cast<std::size_t>(k)];
        return shift_left ? o > 0 : o >= 0;
    };
    s.crossings.clear();
    for (int k = 0; k < np; ++k) {
        const int l = k + 1 == np ? 0 : k + 1;
        const bool lk = left(k);
        if (lk == left(l)) continue;
        const long double t = crossing_place(g, static_cast<std::size_t>(k), static_cast<std::size_t>(l), s);
        if (std::isfinite(t)) s.crossings.push_back({t, lk ? 1 : -1});
    }
    std::sort(s.crossings.begin(), s.crossings.end(), [](const Crossing& a, const Crossing& b) { return a.t < b.t; });
    bool meets = false;
    int wind = 0;
    for (std::size_t c = 0; c < s.crossings.size(); ++c) {
        const long double t = s.crossings[c].t;
        meets = meets || (t >= 0 && t <= 1);
        if (wind != 0) {
            const long double a = std::max(s.crossings[c - 1].t, 0.0L), b = std::min(t, 1.0L);
            if (a < b) s.spans.push_back({a, b});
        }
        wind += s.crossings[c].w;
    }
    return meets;
}

// Clips the segment against node i's stored polygon (points 1..npoly,
// closed), the midpoints of the mesh's border edges exact (TilingPolygons),
// and appends what it finds to s.areas. Each polygon point's side of the
// line and foot on it are worked out once, in extended precision, so that a
// point shared by two areas gets the same values in both. For a point in
// single precision, or the exact midpoint of two such, the differences and
// products are exact, the side's sign is right and a point on the line has
// the side 0.
void clip_area(int i, const Segment& g, PassScratch& s) {
    const std::span<const ExtendedPoint> q = s.polygons.of(i);
    const std::size_t n = q.size();
    const int np = static_cast<int>(n);
    s.px.resize(n);
    s.py.resize(n);
    s.side.resize(n);
    s.at.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        s.px[k] = q[k].x;
        s.py[k] = q[k].y;
        const long double vx = s.px[k] - g.x1, vy = s.py[k] - g.y1;
        s.side[k] = g.dx * vy - g.dy * vx;
        s.at[k] = (g.dx * vx + g.dy * vy) / g.dd;
    }
    AreaParts a{i, s.spans.size(), 0, 0, false};
    a.touched = inside_spans(g, np, true, s);
    a.mid = s.spans.size();
    a.touched = inside_spans(g, np, false, s) || a.touched;
    a.last = s.spans.size();
    a.touched = a.touched || a.last > a.first;
    s.areas.push_back(a);
}

// The parts of the segment running along the border of one area with
// another area on their left: the union of every candidate's parts with the
// line stepped to the left, into s.claimed, in order.
void claimed_parts(PassScratch& s) {
    s.claimed.clear();
    for (const AreaParts& a : s.areas) {
        const std::span<const Span> left = a.left(s.spans);
        s.claimed.insert(s.claimed.end(), left.begin(), left.end());
    }
    std::sort(s.claimed.begin(), s.claimed.end(), [](const Span& a, const Span& b) { return a.a < b.a; });
    std::size_t m = 0;
    for (const Span& c : s.claimed) {
        if (m > 0 && c.a <= s.claimed[m - 1].b) s.claimed[m - 1].b = std::max(s.claimed[m - 1].b, c.b);
        else s.claimed[m++] = c;
    }
    s.claimed.resize(m);
}

// The segment's parts in each candidate's area: every candidate it meets is
// filled, and the length of its parts inside is added to the node's work,
// with the distance along the line (cum, at the segment's end) to the end
// of the last of them. A part running along the border between two areas
// counts for the area on its left (seen from P1 towards P2); one along the
// outer border of the mesh, with no area on its left, for the area on its
// right.
void add_segment(const Segment& g, long double cum, PassScratch& s) {
    RiverWork& w = river_work;
    s.spans.clear();
    s.areas.clear();
    for (int i : s.cand) clip_area(i, g, s);
    bool claimed = false;
    for (const AreaParts& a : s.areas) {
        if (!a.touched) continue;
        if (dat40.hitcol(a.node) == 0) s.fresh.push_back(a.node);
        dat40.hitcol(a.node) = wrgb(0, 220, 255);
        fill_area(a.node, s.fx, s.fy);
        s.touched.push_back(a.node);
        long double len = 0, end = 0;
        auto add = [&](long double from, long double to) {
            len += to - from;
            end = std::max(end, to);
        };
        const std::span<const Span> left = a.left(s.spans), right = a.right(s.spans);
        for (const Span& p : left) add(p.a, p.b);
        if (!std::ranges::equal(left, right, [](const Span& x, const Span& y) { return x.a == y.a && x.b == y.b; })) {
            if (!claimed) claimed_parts(s);
            claimed = true;
            // What no area claims from the left: the outer border.
            for (const Span& p : right) {
                long double from = p.a;
                const long double to = p.b;
                for (const Span& c : s.claimed) {
                    if (c.b <= from) continue;
                    if (c.a >= to) break;
                    if (c.a > from) add(from, c.a);
                    from = std::max(from, c.b);
                }
                if (from < to) add(from, to);
            }
        }
        if (len > 0) {
            w.inlen(a.node) = real_of(w.inlen(a.node) + len * g.len);
            w.atdist(a.node) = real_of(cum - (1 - end) * g.len);
        }
    }
}

// The edge v of a segment's box moved outwards (dir -1: down, +1: up) by
// the largest radius of an area r, and by a millionth of their size beyond:
// the radius and a node's distance to its area's points are those of the
// stored points, which lie up to half a unit of the last place off the
// points the clipping takes. Rounded outwards.
float widened(float v, float r, int dir) {
    const long double want = v + dir * (r + 1e-6L * (std::fabs(static_cast<long double>(v)) + r));
    const float f = real_of(want);
    if (dir < 0 ? f > want : f < want) return std::nextafter(f, static_cast<float>(dir) * HUGE_VALF);
    return f;
}

// Intersects the river line with the areas of the nodes near each of its
// segments, which near finds within the stored largest radius of an area.
void intersect_line(NodesInBox near, const RiverLine& line, PassScratch& s) {
    RiverWork& w = river_work;
    // Only the nodes a line touched hold anything of it.
    for (int i : s.touched) w.inlen(i) = w.atdist(i) = 0;
    s.touched.clear();
    s.fresh.clear();
    long double cum = 0;
    for (std::size_t k = 1; k < line.pts.size(); ++k) {
        const Pt p1 = line.pts[k - 1], p2 = line.pts[k];
        progress_and_view.onemoment("intersecting");
        cum += segment_length(p1, p2);
        Segment g;
        g.x1 = p1.x;
        g.y1 = p1.y;
        g.x2 = p2.x;
        g.y2 = p2.y;
        g.dx = static_cast<long double>(p2.x) - p1.x;
        g.dy = static_cast<long double>(p2.y) - p1.y;
        g.dd = g.dx * g.dx + g.dy * g.dy;
        g.len = std::sqrt(g.dd);
        // A point repeated adds nothing.
        if (!(g.dd > 0) || !std::isfinite(g.dd)) continue;
        const float r = dat40.maxrad();
        near(widened(std::min(p1.x, p2.x), r, -1), widened(std::min(p1.y, p2.y), r, -1),
             widened(std::max(p1.x, p2.x), r, 1), widened(std::max(p1.y, p2.y), r, 1), s.cand);
        add_segment(g, cum, s);
    }
}

// The three values of node i's line in the parameter files (water level,
// bottom level, resistance) from its weighted sums: 0.0 where nothing
// weighs.
std::array<float, 3> river_values(int i, float sumw, float sumwl, float sumwb) {
    if (!(sumw > 0)) return {0, 0, 0};
    return {sumwl / sumw, sumwb / sumw, dat40.nodarea(i) / sumw};
}

// Adds the line's weight to each node it touched: the river length inside
// the node's area times the width over the resistance at the middle of
// that part, and the weighted water and bottom levels there. Where a sum,
// or a value the files would hold from the sums, would not be a finite
// number (attributes at the ends of the real range), nothing is added and
// the line is refused (false).
bool weigh_line(const float (&a)[7], long double len, PassScratch& s) {
    RiverWork& w = river_work;
    std::sort(s.touched.begin(), s.touched.end());
    s.touched.erase(std::unique(s.touched.begin(), s.touched.end()), s.touched.end());
    s.sums.clear();
    for (int i : s.touched) {
        if (!(w.inlen(i) > 0)) continue;
        const long double L = w.inlen(i), D = w.atdist(i), p = D - 0.5L * L;
        const long double width = a[4] + (a[5] - static_cast<long double>(a[4])) * p / len;
        const long double W = L * width / a[6];
        const NodeSums n{i, real_of(w.sumw(i) + W),
                         real_of(w.sumwl(i) + W * (a[0] + (a[1] - static_cast<long double>(a[0])) * p / len)),
                         real_of(w.sumwb(i) + W * (a[2] + (a[3] - static_cast<long double>(a[2])) * p / len))};
        const std::array<float, 3> v = river_values(i, n.w, n.wl, n.wb);
        const bool finite = std::isfinite(n.w) && std::isfinite(n.wl) && std::isfinite(n.wb) &&
                            std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
        if (!finite) return false;
        s.sums.push_back(n);
    }
    for (const NodeSums& n : s.sums) {
        w.sumw(n.node) = n.w;
        w.sumwl(n.node) = n.wl;
        w.sumwb(n.node) = n.wb;
    }
    return true;
}

// The three parameter files: per node the weighted water level, bottom
// level and area over weight (0 where nothing weighs), one value a line or
// x, y and the value.
bool write_river_parameters(Outputs& out, std::string_view wlevel, std::string_view blevel, std::string_view resist,
                            int format) {
    if (!open_output(out.wl, wlevel) || !open_output(out.bl, blevel) || !open_output(out.rs, resist)) return false;
    const RiverWork& w = river_work;
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    const char* fmt = format == 1 ? "(G15.6)" : "(3G15.6)";
    for (int i = 1; i <= nnode; ++i) {
        const std::array<float, 3> v = river_values(i, w.sumw(i), w.sumwl(i), w.sumwb(i));
        TextOut* files[3] = {&out.wl, &out.bl, &out.rs};
        for (int f = 0; f < 3; ++f) {
            FormWrite fw(*files[f], fmt);
            if (format != 1) fw.r(dat4.xnode(i)).r(dat4.ynode(i));
            fw.r(v[static_cast<std::size_t>(f)]);
            fw.end();
        }
    }
    return true;
}

// The river lines skipped, in one message: those of no defined weight, and
// those whose weights lie beyond what the files can hold.
void report_skipped(const std::vector<std::int32_t>& undefined, const std::vector<std::int32_t>& beyond) {
    auto listed = [](const std::vector<std::int32_t>& ids) {
        std::string list;
        for (std::int32_t id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
        return list;
    };
    std::string message;
    if (!undefined.empty())
        message = "river lines without attributes, with a resistance of 0 or less or of length 0 were skipped: " +
                  listed(undefined);
    if (!beyond.empty())
        message += (message.empty() ? "" : "; ") +
                   std::string("river lines whose attributes make weighted levels or a resistance beyond the range of "
                               "real numbers were skipped: ") +
                   listed(beyond);
    if (!message.empty()) app_input_error(message);
}

}  // namespace

bool snijden_by(NodesInBox near, std::string_view riverfile, std::string_view wlevel, std::string_view blevel,
                std::string_view resist, std::string_view attr, int format) {
    clear_river_results();
    river_work.written = true;
    auto fail = [] {
        clear_river_results();
        return false;
    };

    TextIn in;
    if (!in.open(riverfile, RiverFileLimits)) {
        app_io_error("cannot open", in);
        return fail();
    }
    Outputs out;
    if (!open_output(out.echo, home_name("zeltramo.wat"))) return fail();

    // The attributes are those of river lines: they are read with the
    // first line, after its identifier, so that a file without lines needs
    // no attribute file and gets its results of nothing. The file holds the
    // same records for every line, so it is read once.
    std::vector<Attr> attrs;
    bool attrs_read = false;
    PassScratch scratch;
    std::vector<std::int32_t> skipped, beyond;
    RiverLine line;
    for (;;) {
        if (!read_river_id(in, line)) break;
        if (!attrs_read && !read_attributes(attr, attrs)) return fail();
        attrs_read = true;
        if (!read_river_points(in, line)) return fail();
        const Attr* found = attributes_of(attrs, line.id);
        float a[7] = {};
        if (found) std::copy(found->a, found->a + 7, a);
        echo_river_line(out.echo, line.pts);
        if (!found || !(a[6] > 0.0f) || !(line.len > 0)) {
            skipped.push_back(line.id);
            continue;
        }
        intersect_line(near, line, scratch);
        if (!weigh_line(a, line.len, scratch)) {
            // Not shown among the areas hit either.
            for (int i : scratch.fresh) dat40.hitcol(i) = 0;
            beyond.push_back(line.id);
        }
    }
    if (app_read_failed(in)) return fail();

    if (!write_river_parameters(out, wlevel, blevel, resist, format)) return fail();
    // The four results replace their files together, or none does.
    if (!commit_outputs({&out.wl, &out.bl, &out.rs, &out.echo})) return fail();
    report_skipped(skipped, beyond);
    return true;
}

void snijlijn(float& x1, float& y1, float x2, float y2, float& x3, float& y3, float x4, float y4, float& xs,
              float& ys, int& flag) {
    flag = 0;
    if (x1 == x2) x1 = x1 + 0.1f;
    if (y1 == y2) y1 = y1 + 0.1f;
    if (x3 == x4) x3 = x3 + 0.1f;
    if (y3 == y4) y3 = y3 + 0.1f;
    // At map coordinates (hundreds of kilometres in metres) a nudged steep
    // segment has a slope in the thousands and an intercept in the billions,
    // where single precision steps by hundreds: the crossing is worked out
    // in extended precision and only stored as reals.
    using LD = long double;
    const LD a = (LD{y1} - y2) / (LD{x1} - x2);
    const LD b = y1 - a * x1;
    const LD c = (LD{y3} - y4) / (LD{x3} - x4);
    // Parallel segments have no single crossing.
    if (a == c || !std::isfinite(a) || !std::isfinite(c)) return;
    const LD x = ((y3 - b) - c * x3) / (a - c);
    xs = static_cast<float>(x);
    ys = static_cast<float>(a * x + b);
    if (!std::isfinite(xs) || !std::isfinite(ys)) return;
    const long double l1 = dist(x1, y1, x2, y2), l2 = dist(x3, y3, x4, y4);
    if (dist(xs, ys, x1, y1) + dist(xs, ys, x2, y2) <= 1.001L * l1 &&
        dist(xs, ys, x3, y3) + dist(xs, ys, x4, y4) <= 1.001L * l2)
        flag = 1;
}

bool snijden(std::string_view riverfile, std::string_view wlevel, std::string_view blevel, std::string_view resist,
             std::string_view attr, int format) {
    mesh_caches.river_nodes.build(std::clamp(dat4.nnode, 0, MaxNodes));
    return snijden_by([](float xlo, float ylo, float xhi, float yhi, std::vector<int>& nodes) {
        mesh_caches.river_nodes.candidates(xlo, ylo, xhi, yhi, nodes);
    }, riverfile, wlevel, blevel, resist, attr, format);
}

void draw_intersect() {
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    std::vector<float> x, y;
    for (int i = 1; i <= nnode; ++i)
        if (dat40.hitcol(i) != 0) fill_area(i, x, y);
}
