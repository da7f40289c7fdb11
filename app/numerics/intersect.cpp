#include "app/numerics/intersect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/state/progress.h"
#include "app/numerics/interp.h"
#include "app/numerics/interp_internal.h"
#include "app/state/meshcaches.h"
#include "app/records/records.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/lines.h"
#include "lib/window/text.h"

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

// One river line's seven attributes.
struct Attr {
    std::int32_t id = 0;
    float a[7] = {};
};

// The polygon of node i as inpol takes it.
int node_polygon(int i, std::vector<float>& poly) {
    const int np = std::clamp(dat40.npoly(i), 0, MaxPolygonPoints - 1);
    poly.resize(static_cast<std::size_t>(2 * np));
    for (int j = 1; j <= np; ++j) {
        poly[static_cast<std::size_t>(2 * j - 2)] = dat40.polyxy(1, i, j);
        poly[static_cast<std::size_t>(2 * j - 1)] = dat40.polyxy(2, i, j);
    }
    return np;
}

bool inside(float x, float y, const std::vector<float>& poly, int np) {
    int in = 0;
    inpol(x, y, poly.data(), in, np);
    return in == 1;
}

void hit(int i, const std::vector<float>& poly, int np) {
    dat40.hitcol(i) = wrgb(0, 220, 255);
    IGrColourN(dat40.hitcol(i));
    igrfillpattern(4, 3, 3);
    std::vector<float> x(static_cast<std::size_t>(np)), y(static_cast<std::size_t>(np));
    for (int j = 0; j < np; ++j) {
        x[static_cast<std::size_t>(j)] = poly[static_cast<std::size_t>(2 * j)];
        y[static_cast<std::size_t>(j)] = poly[static_cast<std::size_t>(2 * j + 1)];
    }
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
        app_input_error("the heading line is missing from " + txt_c(attr));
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

// One river line as read: its identifier, its points and its length.
struct RiverLine {
    std::int32_t id = 0;
    std::vector<Pt> pts;
    long double len = 0;
};

enum class LineRead { Line, NoMore, Failed };

// The next river line: its identifier, then a point a record up to the
// record that is none (its END). A file ending inside a line, or a line of
// fewer than two points, is reported (Failed).
LineRead read_river_line(TextIn& in, RiverLine& line) {
    line = RiverLine{};
    {
        FreeRead r(in);
        r.i(line.id);
        if (r.end() != RecStatus::Ok) return LineRead::NoMore;
    }
    for (;;) {
        Pt p;
        FreeRead r(in);
        r.r(p.x).r(p.y);
        const RecStatus st = r.end();
        if (st == RecStatus::End) {
            app_read_error(in, st, "point x y or the END of river line " + std::to_string(line.id));
            return LineRead::Failed;
        }
        if (st != RecStatus::Ok) break;
        if (!line.pts.empty()) line.len += static_cast<float>(dist(line.pts.back().x, line.pts.back().y, p.x, p.y));
        line.pts.push_back(p);
    }
    if (line.pts.size() < 2) {
        app_read_error(in, RecStatus::Bad, "at least two points in river line " + std::to_string(line.id));
        return LineRead::Failed;
    }
    return LineRead::Line;
}

void echo_river_line(TextOut& echo, const std::vector<Pt>& pts) {
    FreeWrite(echo).i(static_cast<long long>(pts.size())).end();
    for (const Pt& p : pts) FreeWrite(echo).r(p.x).r(p.y).end();
}

// What the node passes of one run reuse: the candidates of a segment, the
// nodes the current line touched, a node's polygon.
struct PassScratch {
    std::vector<int> cand, touched;
    std::vector<float> poly;
};

// The crossings of segment P1-P2 with the edges of node i's stored polygon:
// their count, the first two in s1 and s2. snijlijn may move P1 (a vertical
// or horizontal segment); the moved point is the segment's start for the
// rest of its passes.
int polygon_crossings(float& x1, float& y1, float x2, float y2, int i, int np, Pt& s1, Pt& s2) {
    const Dat40& d = dat40;
    int c = 0;
    for (int k = 1; k <= np; ++k) {
        float ex1 = d.polyxy(1, i, k), ey1 = d.polyxy(2, i, k);
        const float ex2 = d.polyxy(1, i, k + 1), ey2 = d.polyxy(2, i, k + 1);
        float xs = 0, ys = 0;
        int flag = 0;
        snijlijn(x1, y1, x2, y2, ex1, ey1, ex2, ey2, xs, ys, flag);
        if (flag == 1) {
            if (c == 0) s1 = {xs, ys};
            else if (c == 1) s2 = {xs, ys};
        }
        c += flag;
    }
    return c;
}

// The first node pass: every candidate whose area's edges the segment
// crosses is filled, and the length of the segment inside the area (from
// the crossings and whichever end lies inside) is added to the node's
// work, with the distance along the line (cum, at the segment's end) of
// the part inside.
void add_crossing_parts(float& x1, float& y1, float x2, float y2, long double cum, PassScratch& s) {
    RiverWork& w = river_work;
    for (int i : s.cand) {
        const int np = node_polygon(i, s.poly);
        Pt s1, s2;
        const int c = polygon_crossings(x1, y1, x2, y2, i, np, s1, s2);
        if (c >= 1) hit(i, s.poly, np);
        if (c == 1) {
            if (inside(x1, y1, s.poly, np)) {
                w.inlen(i) = static_cast<float>(w.inlen(i) + dist(x1, y1, s1.x, s1.y));
                w.atdist(i) = static_cast<float>(cum - dist(x2, y2, s1.x, s1.y));
            } else if (inside(x2, y2, s.poly, np)) {
                w.inlen(i) = static_cast<float>(w.inlen(i) + dist(x2, y2, s1.x, s1.y));
                w.atdist(i) = static_cast<float>(cum);
            }
        } else if (c >= 2) {
            w.inlen(i) = static_cast<float>(w.inlen(i) + dist(s2.x, s2.y, s1.x, s1.y));
            w.atdist(i) = static_cast<float>(cum - std::min(dist(x2, y2, s1.x, s1.y), dist(x2, y2, s2.x, s2.y)));
        }
        if (c >= 1) s.touched.push_back(i);
    }
}

// The second node pass: a candidate whose area holds both ends holds the
// whole segment.
void add_inner_segments(float x1, float y1, float x2, float y2, long double cum, PassScratch& s) {
    RiverWork& w = river_work;
    for (int i : s.cand) {
        const int np = node_polygon(i, s.poly);
        if (inside(x1, y1, s.poly, np) && inside(x2, y2, s.poly, np)) {
            hit(i, s.poly, np);
            w.inlen(i) = static_cast<float>(w.inlen(i) + dist(x2, y2, x1, y1));
            w.atdist(i) = static_cast<float>(cum);
            s.touched.push_back(i);
        }
    }
}

// Intersects the river line with the areas of the nodes near each of its
// segments, which near finds within the stored largest radius of an area.
void intersect_line(NodesInBox near, const RiverLine& line, PassScratch& s) {
    RiverWork& w = river_work;
    // Only the nodes a line touched hold anything of it.
    for (int i : s.touched) w.inlen(i) = w.atdist(i) = 0;
    s.touched.clear();
    long double cum = 0;
    float x1 = line.pts[0].x, y1 = line.pts[0].y;
    for (std::size_t k = 1; k < line.pts.size(); ++k) {
        const float x2 = line.pts[k].x, y2 = line.pts[k].y;
        progress_links.onemoment("intersecting");
        cum += dist(x1, y1, x2, y2);
        const float r = dat40.maxrad();
        const float bxlo = std::min(x1, x2) - r, bxhi = std::max(x1, x2) + r;
        const float bylo = std::min(y1, y2) - r, byhi = std::max(y1, y2) + r;
        near(bxlo, bylo, bxhi, byhi, s.cand);
        add_crossing_parts(x1, y1, x2, y2, cum, s);
        add_inner_segments(x1, y1, x2, y2, cum, s);
        x1 = x2;
        y1 = y2;
    }
}

// Adds the line's weight to each node it touched: the river length inside
// the node's area times the width over the resistance at the middle of
// that part, and the weighted water and bottom levels there.
void weigh_line(const float (&a)[7], long double len, PassScratch& s) {
    RiverWork& w = river_work;
    auto weigh = [&](int i) {
        if (!(w.inlen(i) > 0)) return;
        const long double L = w.inlen(i), D = w.atdist(i), p = D - 0.5L * L;
        const long double width = a[4] + (a[5] - static_cast<long double>(a[4])) * p / len;
        const long double W = L * width / a[6];
        w.sumw(i) = static_cast<float>(w.sumw(i) + W);
        w.sumwl(i) = static_cast<float>(w.sumwl(i) + W * (a[0] + (a[1] - static_cast<long double>(a[0])) * p / len));
        w.sumwb(i) = static_cast<float>(w.sumwb(i) + W * (a[2] + (a[3] - static_cast<long double>(a[2])) * p / len));
    };
    std::sort(s.touched.begin(), s.touched.end());
    s.touched.erase(std::unique(s.touched.begin(), s.touched.end()), s.touched.end());
    for (int i : s.touched) weigh(i);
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
        float vl = 0, vb = 0, vr = 0;
        if (w.sumw(i) > 0) {
            vl = w.sumwl(i) / w.sumw(i);
            vb = w.sumwb(i) / w.sumw(i);
            vr = dat40.nodarea(i) / w.sumw(i);
        }
        const float v[3] = {vl, vb, vr};
        TextOut* files[3] = {&out.wl, &out.bl, &out.rs};
        for (int f = 0; f < 3; ++f) {
            FormWrite fw(*files[f], fmt);
            if (format != 1) fw.r(dat4.xnode(i)).r(dat4.ynode(i));
            fw.r(v[f]);
            fw.end();
        }
    }
    return true;
}

void report_skipped(const std::vector<std::int32_t>& skipped) {
    if (skipped.empty()) return;
    std::string list;
    for (std::int32_t id : skipped) list += (list.empty() ? "" : ", ") + std::to_string(id);
    app_input_error("river lines without attributes, with a resistance of 0 or less or of length 0 were "
                    "skipped: " + list);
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
    std::vector<Attr> attrs;
    if (!read_attributes(attr, attrs)) return fail();
    Outputs out;
    if (!open_output(out.echo, home_name("zeltramo.wat"))) return fail();

    PassScratch scratch;
    std::vector<std::int32_t> skipped;
    RiverLine line;
    for (;;) {
        const LineRead got = read_river_line(in, line);
        if (got == LineRead::Failed) return fail();
        if (got == LineRead::NoMore) break;
        const Attr* found = attributes_of(attrs, line.id);
        float a[7] = {};
        if (found) std::copy(found->a, found->a + 7, a);
        echo_river_line(out.echo, line.pts);
        if (!found || !(a[6] > 0.0f) || !(line.len > 0)) {
            skipped.push_back(line.id);
            continue;
        }
        intersect_line(near, line, scratch);
        weigh_line(a, line.len, scratch);
    }
    if (app_read_failed(in)) return fail();

    if (!write_river_parameters(out, wlevel, blevel, resist, format)) return fail();
    // The four results replace their files together, or none does.
    if (!commit_outputs({&out.wl, &out.bl, &out.rs, &out.echo})) return fail();
    report_skipped(skipped);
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
    for (int i = 1; i <= nnode; ++i) {
        if (dat40.hitcol(i) == 0) continue;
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
}
