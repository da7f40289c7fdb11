// River-line intersection: two segments, river pieces inside, entering,
// leaving, crossing and touching nodal areas, the weighted parameter files
// and the echo file, bad input, the indexed search against the plain one, a
// model load forgetting what was kept of the model before, and river lines
// at real map coordinates.
#include "app/numerics/intersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/files/flowlines.h"
#include "app/numerics/nodal.h"
#include "app/records/records.h"
#include "app/numerics/readout.h"
#include "app/state/meshcaches.h"
#include "lib/window/text.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/river_lattice.h"
#include "tests/app/support/small_mesh.h"
#include "tests/reference/reference.h"
#include "tools/femgen/femgen.h"

namespace {

struct River {
    int id;
    std::vector<MeshPoint> pts;
};

std::string river_text(const std::vector<River>& rivers) {
    std::string t;
    for (const River& r : rivers) {
        t += std::to_string(r.id) + " river\n";
        for (const MeshPoint& p : r.pts) t += std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        t += "END\n";
    }
    return t + "END\n";
}

// Constant attributes: levels 5 and 3, width 10, resistance 2.
std::string constant_attributes(std::vector<int> ids) {
    std::string t = "id wl1 wl2 bl1 bl2 w1 w2 c\n";
    for (int id : ids) t += std::to_string(id) + " 5 5 3 3 10 10 2\n";
    return t;
}

// The river lengths a plain clipper finds in the stored nodal areas, in
// long double and apart from the program's way: every place where a segment
// meets an edge (an edge along it gives its ends), the pieces between them,
// and each piece's middle tested by the crossing number of a ray. A piece
// along a border goes to the area on its left (seen from the line's first
// point), or to the one on its right where no area lies on its left.
using LD = long double;
struct XY {
    LD x, y;
};
struct Exact {
    std::vector<LD> len, atdist;  // per node, index i - 1
    LD total = 0;
    std::vector<int> crossings;   // per node: places where the line meets its border
};

std::vector<XY> stored_polygon(int i) {
    std::vector<XY> p;
    for (int j = 1; j <= dat40.npoly(i); ++j) p.push_back({dat40.polyxy(1, i, j), dat40.polyxy(2, i, j)});
    return p;
}

LD cross(XY a, XY b) { return a.x * b.y - a.y * b.x; }

// Strictly inside, by the crossings of a ray towards +x.
bool ray_inside(XY m, const std::vector<XY>& p) {
    bool in = false;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const XY a = p[k], b = p[(k + 1) % p.size()];
        if ((a.y > m.y) != (b.y > m.y) && m.x < a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

bool on_border(XY m, const std::vector<XY>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
        const XY a = p[k], b = p[(k + 1) % p.size()];
        const XY e{b.x - a.x, b.y - a.y}, v{m.x - a.x, m.y - a.y};
        const LD ee = e.x * e.x + e.y * e.y, u = (v.x * e.x + v.y * e.y) / ee;
        if (u < 0 || u > 1) continue;
        if (std::fabs(cross(e, v)) / std::sqrt(ee) < 1e-7L) return true;
    }
    return false;
}

Exact exact_lengths(const std::vector<MeshPoint>& line) {
    const int n = dat4.nnode;
    Exact x;
    x.len.assign(static_cast<std::size_t>(n), 0);
    x.atdist.assign(static_cast<std::size_t>(n), 0);
    x.crossings.assign(static_cast<std::size_t>(n), 0);
    std::vector<std::vector<XY>> polys;
    for (int i = 1; i <= n; ++i) polys.push_back(stored_polygon(i));
    LD cum = 0;
    for (std::size_t s = 1; s < line.size(); ++s) {
        const XY p{line[s - 1].x, line[s - 1].y}, r{LD{line[s].x} - p.x, LD{line[s].y} - p.y};
        const LD seg = std::sqrt(r.x * r.x + r.y * r.y);
        auto at = [&](LD t) { return XY{p.x + t * r.x, p.y + t * r.y}; };
        const LD xlo = std::min(p.x, p.x + r.x), xhi = std::max(p.x, p.x + r.x);
        const LD ylo = std::min(p.y, p.y + r.y), yhi = std::max(p.y, p.y + r.y);
        for (int i = 1; i <= n; ++i) {
            const std::vector<XY>& poly = polys[static_cast<std::size_t>(i - 1)];
            // An area wholly beside the segment's box has nothing of it.
            if (poly.empty()) continue;
            LD pxlo = poly[0].x, pxhi = pxlo, pylo = poly[0].y, pyhi = pylo;
            for (const XY& v : poly) {
                pxlo = std::min(pxlo, v.x), pxhi = std::max(pxhi, v.x);
                pylo = std::min(pylo, v.y), pyhi = std::max(pyhi, v.y);
            }
            if (pxhi < xlo || pxlo > xhi || pyhi < ylo || pylo > yhi) continue;
            std::vector<LD> ts{0, 1}, meets;
            for (std::size_t k = 0; k < poly.size(); ++k) {
                const XY a = poly[k], b = poly[(k + 1) % poly.size()];
                const XY e{b.x - a.x, b.y - a.y}, ap{a.x - p.x, a.y - p.y};
                const LD den = cross(r, e);
                if (den != 0) {
                    const LD t = cross(ap, e) / den, u = cross(ap, r) / den;
                    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) meets.push_back(t);
                } else if (cross(ap, r) == 0) {
                    for (const XY c : {a, b}) {
                        const LD t = ((c.x - p.x) * r.x + (c.y - p.y) * r.y) / (seg * seg);
                        if (t >= 0 && t <= 1) meets.push_back(t);
                    }
                }
            }
            ts.insert(ts.end(), meets.begin(), meets.end());
            std::sort(meets.begin(), meets.end());
            for (std::size_t k = 0; k < meets.size(); ++k)
                if (k == 0 || (meets[k] - meets[k - 1]) * seg > 1e-6L) ++x.crossings[static_cast<std::size_t>(i - 1)];
            std::sort(ts.begin(), ts.end());
            for (std::size_t k = 1; k < ts.size(); ++k) {
                const LD piece = (ts[k] - ts[k - 1]) * seg;
                if (piece <= 0) continue;
                const XY m = at(0.5L * (ts[k] - ts[k - 1]) + ts[k - 1]);
                bool counts = false;
                if (on_border(m, poly)) {
                    // A step to the left of the piece's middle.
                    const XY l{m.x - 1e-4L * r.y / seg, m.y + 1e-4L * r.x / seg};
                    counts = ray_inside(l, poly);
                    if (!counts) {
                        counts = true;
                        for (const std::vector<XY>& q : polys)
                            if (&q != &poly && ray_inside(l, q)) counts = false;
                    }
                } else {
                    counts = ray_inside(m, poly);
                }
                if (!counts) continue;
                x.len[static_cast<std::size_t>(i - 1)] += piece;
                x.atdist[static_cast<std::size_t>(i - 1)] = cum + ts[k] * seg;
                x.total += piece;
            }
        }
        cum += seg;
    }
    return x;
}

// 7 x 6 nodes 30 apart from d, alternate diagonals, with node 18 moved from
// (90, 60) to (69, 60): the area of node 17 (60, 60) has a notch 8.5 deep at
// the midpoint (64.5, 60) of their edge. Every midpoint and centroid is a
// whole number or a half, so that the stored areas are the same at map
// coordinates.
void notched_mesh(MeshPoint d) {
    lattice_mesh(7, 6, 30.0f, 0.0f);
    std::vector<MeshPoint> nodes;
    for (int i = 1; i <= dat4.nnode; ++i) nodes.push_back({dat4.xnode(i), dat4.ynode(i)});
    nodes[17] = {69, 60};
    for (MeshPoint& p : nodes) p.x += d.x, p.y += d.y;
    std::vector<std::array<int, 3>> elements;
    for (int e = 1; e <= dat4.nelem; ++e) elements.push_back({dat4.elnode(e, 1), dat4.elnode(e, 2), dat4.elnode(e, 3)});
    small_mesh(nodes, elements);
    float total = 0;
    nodal_area(0, 0, total);
}

std::vector<MeshPoint> shifted(std::vector<MeshPoint> line, MeshPoint d) {
    for (MeshPoint& p : line) p.x += d.x, p.y += d.y;
    return line;
}

// Each node's river length and the distance to the end of its last piece,
// as the run worked them out, against the plain clipper's; and the line's
// total. Every area the line meets is filled.
void expect_exact(const Exact& x, LD node_tol, LD node_rel) {
    LD total = 0;
    for (int i = 1; i <= dat4.nnode; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const LD got = river_work.sumw(i) / 5.0L;
        total += got;
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(x.len[k]),
                    static_cast<double>(std::max(node_tol, node_rel * x.len[k]))) << "node " << i;
        if (x.len[k] > 1e-3L) {
            EXPECT_NEAR(river_work.atdist(i), static_cast<double>(x.atdist[k]), 1e-3 + 1e-6 * x.atdist[k])
                << "node " << i;
            EXPECT_NE(dat40.hitcol(i), 0) << "node " << i;
        }
    }
    EXPECT_GE(total, 0.995L * x.total);
    EXPECT_LE(total, 1.005L * x.total);
}

class IntersectTest : public RiverLatticeTest {
protected:
    bool run(const std::vector<River>& rivers, const std::string& attributes, int format = 1, bool plain = false) {
        write_file("river.ung", river_text(rivers));
        write_file("river.att", attributes);
        return plain ? snijden_plain("river.ung", "wl.par", "bl.par", "rs.par", "river.att", format)
                     : snijden("river.ung", "wl.par", "bl.par", "rs.par", "river.att", format);
    }
    static void write_file(const std::string& name, const std::string& text) {
        TextOut o;
        ASSERT_TRUE(o.create(name));
        o.line(text.substr(0, text.size() - 1));
        ASSERT_TRUE(o.commit());
    }
    static std::vector<std::string> file_lines(const std::string& name) { return crlf_lines(read_file(name)); }
    // The length of river in each node's area after a run of constant
    // attributes (the weight is length times width 10 over resistance 2).
    static std::vector<float> river_lengths() {
        std::vector<float> len;
        for (int i = 1; i <= dat4.nnode; ++i) len.push_back(river_work.sumw(i) / 5.0f);
        return len;
    }
};

}  // namespace

TEST(Snijlijn, CrossingsOfTwoSegments) {
    struct Case {
        const char* name;
        float s[8];
        int flag;
        float xs, ys;
        float x1_after;
    } cases[] = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, 1, 5, 5, 0},
        {"missing", {0, 0, 1, 1, 0, 10, 10, 0}, 0, 0, 0, 0},
        {"parallel", {0, 0, 10, 10, 0, 1, 10, 11}, 0, 0, 0, 0},
        {"on one line", {0, 0, 10, 10, 5, 5, 15, 15}, 0, 0, 0, 0},
        {"vertical first", {3, -5, 3, 5, 0, 0, 10, 1}, 1, 3.04695f, 0.304695f, 3.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x1 = c.s[0], y1 = c.s[1], x3 = c.s[4], y3 = c.s[5], xs = 0, ys = 0;
        int flag = -1;
        snijlijn(x1, y1, c.s[2], c.s[3], x3, y3, c.s[6], c.s[7], xs, ys, flag);
        EXPECT_EQ(flag, c.flag);
        if (flag == 1) {
            EXPECT_NEAR(xs, c.xs, 1e-4);
            EXPECT_NEAR(ys, c.ys, 1e-4);
            EXPECT_EQ(x1, c.x1_after == 0 ? c.s[0] : c.x1_after);
        }
        EXPECT_TRUE(std::isfinite(xs) && std::isfinite(ys));
    }
}

TEST_F(IntersectTest, RiverPiecesInNodalAreas) {
    const RiverWork& w = river_work;
    struct Case {
        const char* name;
        std::vector<MeshPoint> pts;
    } cases[] = {
        {"inside", {{19, 19}, {21, 20.5f}}},
        {"entering and leaving", {{12, 21}, {19, 21.5f}}},
        {"crossing twice", {{12, 21}, {28, 22}}},
        {"touching", {{-5, 5}, {5, -5}}},
        {"vertical", {{20, 17}, {20, 23}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run({{1, c.pts}}, constant_attributes({1}))) << (errors().empty() ? "" : errors()[0]);
        const float len = std::hypot(c.pts[1].x - c.pts[0].x, c.pts[1].y - c.pts[0].y);
        const std::string n = c.name;
        // Crossings are stored as reals: good to about 1e-4 of a length.
        const float tol = 1e-4f * len;
        if (n == "inside") {
            EXPECT_FLOAT_EQ(w.inlen(13), len);
            EXPECT_FLOAT_EQ(w.atdist(13), len);
            EXPECT_NE(dat40.hitcol(13), 0);
            EXPECT_EQ(dat40.hitcol(12), 0);
        } else if (n == "entering and leaving") {
            // Node 12 (10, 20) is left at the crossing, node 13 entered.
            EXPECT_GT(w.inlen(12), 2.0f);
            EXPECT_NEAR(w.inlen(12) + w.inlen(13), len, tol);
            EXPECT_NEAR(w.atdist(12), w.inlen(12), tol);
            EXPECT_FLOAT_EQ(w.atdist(13), len);
        } else if (n == "crossing twice") {
            EXPECT_NEAR(w.inlen(12) + w.inlen(13) + w.inlen(14), len, tol);
            EXPECT_NEAR(w.atdist(13) - w.inlen(13), w.atdist(12), tol);
            EXPECT_GT(w.inlen(13), 8.0f);
            EXPECT_FLOAT_EQ(w.atdist(14), len);
        } else if (n == "touching") {
            // The corner node's area is met in its corner only.
            EXPECT_NE(dat40.hitcol(1), 0);
            EXPECT_LT(w.inlen(1), 1e-3f);
        } else {
            // Measured as it lies: no nudge off the vertical.
            EXPECT_FLOAT_EQ(w.inlen(13), 6.0f);
            EXPECT_FLOAT_EQ(w.atdist(13), 6.0f);
        }
    }
}

TEST_F(IntersectTest, ParameterFilesOfConstantAttributes) {
    for (int format : {1, 2}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(run({{7, {{1, 21}, {12, 21}, {28, 22}, {39, 38}}}}, constant_attributes({7}), format));
        const auto wl = file_lines("wl.par"), bl = file_lines("bl.par"), rs = file_lines("rs.par");
        ASSERT_EQ(wl.size(), 25u);
        int hit = 0;
        for (int i = 1; i <= 25; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            const std::string xy = format == 1 ? "" : edit_g(dat4.xnode(i), 15, 6) + edit_g(dat4.ynode(i), 15, 6);
            const float L = river_work.inlen(i);
            if (river_work.sumw(i) > 0) {
                ++hit;
                EXPECT_EQ(wl[k], xy + edit_g(5.0, 15, 6)) << i;
                EXPECT_EQ(bl[k], xy + edit_g(3.0, 15, 6)) << i;
                float v = 0;
                ASSERT_TRUE(read_f(rs[k].substr(xy.size()), 0, v));
                EXPECT_NEAR(v, dat40.nodarea(i) / (5 * L), 1e-5 * v) << i;
            } else {
                // A node without river: 0.0, in xyz format after its coordinates.
                EXPECT_EQ(wl[k], xy + edit_g(0.0, 15, 6)) << i;
                EXPECT_EQ(rs[k], xy + edit_g(0.0, 15, 6)) << i;
            }
        }
        EXPECT_GE(hit, 6);
    }
}

TEST_F(IntersectTest, EchoFileAndReadingEnds) {
    // A non-integer identifier ends the reading as the end of the file does.
    write_file("river.ung", "3\n1 21\n12 21\nEND\nabc\n4\n20 0\n20 40\nEND\nEND\n");
    write_file("river.att", constant_attributes({3, 4}));
    ASSERT_TRUE(snijden("river.ung", "wl.par", "bl.par", "rs.par", "river.att", 1));
    const auto echo = file_lines("zeltramo.wat");
    ASSERT_EQ(echo.size(), 3u);
    EXPECT_EQ(txt_trim(echo[0]), " 2");
    EXPECT_EQ(river_work.sumw(18), 0.0f);
    EXPECT_GT(river_work.sumw(12), 0.0f);
    // A second run starts afresh.
    const std::string first = read_file("rs.par");
    ASSERT_TRUE(snijden("river.ung", "wl.par", "bl.par", "rs.par", "river.att", 1));
    EXPECT_EQ(read_file("rs.par"), first);
}

// A river file without river lines asks nothing of the attribute file,
// which need not exist: every node gets 0.0 in the three files and the echo
// is empty.
TEST_F(IntersectTest, RiverFileWithoutLinesNeedsNoAttributeFile) {
    write_file("river.ung", "END\n");
    ASSERT_TRUE(snijden("river.ung", "wl.par", "bl.par", "rs.par", "missing.att", 1))
        << (errors().empty() ? "" : errors()[0]);
    EXPECT_TRUE(errors().empty());
    for (const char* name : {"wl.par", "bl.par", "rs.par"}) {
        const auto lines = file_lines(name);
        ASSERT_EQ(lines.size(), 25u) << name;
        for (const std::string& l : lines) EXPECT_EQ(l, edit_g(0.0, 15, 6)) << name;
    }
    EXPECT_EQ(read_file("zeltramo.wat"), "");
}

TEST_F(IntersectTest, BadInputWritesNothing) {
    struct Case {
        const char* name;
        std::string river, attributes;
        const char* message;
    } cases[] = {
        {"one point", "1\n1 21\nEND\nEND\n", constant_attributes({1}), "line 3"},
        {"end of file in a line", "1\n1 21\n12 21\n", constant_attributes({1}), "river.ung"},
        {"no heading", "1\n1 21\n12 21\nEND\n", "", "heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("wl.par");
        errors().clear();
        write_file("river.ung", c.river);
        if (c.attributes.empty())
            std::filesystem::resize_file(std::filesystem::path("river.att"), 0);
        else
            write_file("river.att", c.attributes);
        EXPECT_FALSE(snijden("river.ung", "wl.par", "bl.par", "rs.par", "river.att", 1));
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.message), std::string::npos) << errors()[0];
        EXPECT_FALSE(std::filesystem::exists("wl.par"));
        EXPECT_EQ(dat40.hitcol(2), 0);
    }
    // Lines without attributes, with a resistance of 0 or of length 0 are
    // skipped and named once; the others count.
    errors().clear();
    ASSERT_TRUE(run({{1, {{1, 21}, {12, 21}}}, {2, {{1, 21}, {12, 21}}}, {3, {{5, 5}, {5, 5}}}, {4, {{12, 21}, {28, 21}}}},
                    "h\n2 5 5 3 3 10 10 0\n3 5 5 3 3 10 10 2\n4 5 5 3 3 10 10 2\n"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("1, 2, 3"), std::string::npos) << errors()[0];
    EXPECT_EQ(river_work.sumw(11), 0.0f);
    EXPECT_GT(river_work.sumw(13), 0.0f);
    for (int i = 1; i <= 25; ++i) EXPECT_TRUE(std::isfinite(river_work.sumw(i)));
}

// Attributes that read as numbers but lie at the ends of the real range
// make weights, weighted levels or a resistance beyond it: such a line is
// named and skipped, as a line of resistance 0 is, and no file holds a NaN
// or an Infinity. A line inside node 13's area (2.5 long), one along the
// middle row; the first line's sums stand, the others add nothing and hit no
// area. Two lines whose levels are each within the range but whose sum is
// not: the second is skipped.
TEST_F(IntersectTest, WeightsBeyondTheRangeOfRealsSkipTheLine) {
    const std::vector<MeshPoint> inside{{19, 19}, {21, 20.5f}}, row{{1, 31}, {39, 31}};
    struct Case {
        const char* name;
        std::string attributes;   // of line 2 (row), line 1 (inside) having ordinary ones
        int skipped;
    } cases[] = {
        {"resistance 1e-37", "2 5 5 3 3 10 10 1e-37\n", 2},
        {"width 3e38, resistance 1e-3", "2 5 5 3 3 3e38 3e38 1e-3\n", 2},
        {"water level 3e38", "2 3e38 3e38 3 3 10 10 2\n", 2},
        {"bottom level -3e38 at one end", "2 5 5 -3e38 3 10 10 2\n", 2},
        {"a weight too small for the resistance", "2 5 5 3 3 1e-20 1e-20 1e20\n", 2},
        {"a sum of levels beyond the range", "1 2e38 2e38 3 3 0.4 0.4 1\n", 3},
        {"ordinary", "2 5 5 3 3 10 10 2\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors().clear();
        const bool twice = c.skipped == 3;
        std::string attributes = "id wl1 wl2 bl1 bl2 w1 w2 c\n";
        attributes += twice ? "3 2e38 2e38 3 3 0.4 0.4 1\n" + c.attributes : "1 5 5 3 3 10 10 2\n" + c.attributes;
        ASSERT_TRUE(run(twice ? std::vector<River>{{1, inside}, {3, inside}} : std::vector<River>{{1, inside}, {2, row}},
                        attributes, 2));
        if (c.skipped == 0) {
            EXPECT_TRUE(errors().empty());
        } else {
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_NE(errors()[0].find("beyond the range of real numbers were skipped: " + std::to_string(c.skipped)),
                      std::string::npos) << errors()[0];
        }
        for (const char* f : {"wl.par", "bl.par", "rs.par"})
            for (const std::string& l : file_lines(f))
                for (std::size_t at = 0; at < l.size(); at += 15) {
                    float v = 0;
                    EXPECT_TRUE(read_f(l.substr(at, 15), 0, v) && std::isfinite(v)) << f << ": " << l;
                }
        EXPECT_NEAR(river_work.sumw(13), twice ? 1.0f : 12.5f, 1e-5f);
        EXPECT_NE(dat40.hitcol(13), 0);
        // Node 17 (10, 30) lies on the row alone.
        EXPECT_EQ(river_work.sumw(17) > 0, c.skipped == 0);
        EXPECT_EQ(dat40.hitcol(17) != 0, c.skipped == 0);
    }
}

// A line's pieces are placed on the scale its length is measured on: the
// distance along the line to the end of the last piece of the node at its
// end is the line's length, its segments' lengths each in single precision
// added up (what the weighting divides by). A line to and fro in node 13's
// area over a segment 1 to 1.3 long whose length single precision rounds
// up by nearly half a unit, so often that the exact lengths add up to
// another real.
TEST_F(IntersectTest, TheLineEndsAtItsLength) {
    const MeshPoint a{20, 20};
    MeshPoint b{};
    LD worst = 0;
    // Points of a 64th, which the river file's six decimals hold.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const MeshPoint c{a.x + 1 + i / 64.0f, a.y + j / 64.0f};
            const LD l = std::hypot(LD{c.x} - a.x, LD{c.y} - a.y), up = (static_cast<float>(l) - l) / 0x1p-23L;
            if (up > worst) worst = up, b = c;
        }
    std::vector<MeshPoint> pts;
    LD len = 0, exact = 0;
    const LD l = std::hypot(LD{b.x} - a.x, LD{b.y} - a.y);
    while ((len + static_cast<float>(l)) < 255) {
        pts.push_back(pts.size() % 2 == 0 ? a : b);
        len += static_cast<float>(l), exact += l;
    }
    pts.push_back(pts.size() % 2 == 0 ? a : b);
    ASSERT_NE(static_cast<float>(len), static_cast<float>(exact));
    ASSERT_TRUE(run({{1, pts}}, constant_attributes({1})));
    EXPECT_EQ(river_work.atdist(13), static_cast<float>(len));
}

TEST_F(IntersectTest, IndexedSearchEqualsThePlainOne) {
    lattice_mesh(30, 25, 10.0f, 0.3f);
    float total = 0;
    nodal_area(0, 0, total);
    std::vector<MeshPoint> pts;
    for (int k = 0; k <= 120; ++k)
        pts.push_back({-15.0f + 2.7f * k, 120.0f + 90.0f * std::sin(0.11f * k)});
    pts.push_back({pts.back().x, 10});   // a vertical piece
    const std::vector<River> rivers{{1, pts}, {2, {{0, 0}, {290, 240}}}, {3, {{150, -20}, {150, 260}}}};
    for (int format : {1, 2}) {
        SCOPED_TRACE(format);
        driver.clear();
        ASSERT_TRUE(run(rivers, constant_attributes({1, 2, 3}), format, true));
        const std::string wl = read_file("wl.par"), bl = read_file("bl.par"), rs = read_file("rs.par");
        const std::size_t ops = driver.calls.size();
        const auto hit = dat40.hitcol;
        driver.clear();
        ASSERT_TRUE(run(rivers, constant_attributes({1, 2, 3}), format, false));
        EXPECT_EQ(read_file("wl.par"), wl);
        EXPECT_EQ(read_file("bl.par"), bl);
        EXPECT_EQ(read_file("rs.par"), rs);
        EXPECT_EQ(driver.calls.size(), ops);
        EXPECT_TRUE(dat40.hitcol.a == hit.a);
    }
}

// What the numerics keep of a model (the read-out's and the intersection's
// indexes, the node of the nearest-node read-out, the contour cells) is of
// that model alone: a second model of another shape, read after the first
// was read out, intersected and its areas worked out, gives what a fresh
// start on it gives (the plain ways keep nothing).
TEST_F(IntersectTest, ModelLoadForgetsWhatWasKeptOfTheModelBefore) {
    const femgen::Options first{.nx = 9, .ny = 7, .jitter = 0.1};
    const femgen::Options second{.nx = 6, .ny = 11, .x0 = 20, .y0 = -40, .dx = 37, .dy = 53, .jitter = 0.12, .seed = 5};
    ASSERT_TRUE(femgen::write_model(first, "first.fem"));
    ASSERT_TRUE(femgen::write_model(second, "second.fem"));
    const std::vector<River> rivers{{1, {{-30, -60}, {250, 600}, {400, 150}}}, {2, {{100, 480}, {100, -50}}}};
    std::vector<MeshPoint> probes;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) probes.push_back({-60.0f + 23.0f * i, -90.0f + 19.0f * j});

    ASSERT_EQ(leesfem("first.fem"), FemLoaded);
    for (const MeshPoint& p : probes) readout_triangle(p.x, p.y);
    nodal_readout(400, 300);
    ASSERT_NE(mesh_caches.readout_node, 0);
    float total = 0;
    nodal_area(0, 0, total);
    ASSERT_TRUE(run(rivers, constant_attributes({1, 2})));
    ASSERT_TRUE(mesh_caches.elements.built);

    ASSERT_EQ(leesfem("second.fem"), FemLoaded);
    EXPECT_FALSE(mesh_caches.elements.built);
    EXPECT_TRUE(mesh_caches.river_nodes.nodes.empty());
    EXPECT_EQ(mesh_caches.readout_node, 0);
    EXPECT_EQ(mesh_caches.contour_grid.nx, 0);
    EXPECT_TRUE(mesh_caches.contour_cells.list.empty());

    for (const MeshPoint& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
        ASSERT_EQ(readout_triangle(p.x, p.y), readout_triangle_plain(p.x, p.y));
    }
    // No node lies nearer than the search's start: the node of the model
    // before would stay.
    nodal_readout(1.0e12f, 1.0e12f);
    EXPECT_EQ(mesh_caches.readout_node, 0);

    float plain_total = 0;
    nodal_area_plain(0, 0, plain_total);
    const auto plain_areas = dat40.settled().nodarea;
    const auto plain_points = dat40.settled().npoly;
    nodal_area(0, 0, total);
    EXPECT_EQ(total, plain_total);
    EXPECT_TRUE(dat40.settled().nodarea.a == plain_areas.a);
    EXPECT_TRUE(dat40.settled().npoly.a == plain_points.a);

    ASSERT_TRUE(run(rivers, constant_attributes({1, 2}), 2, true));
    const std::string wl = read_file("wl.par"), bl = read_file("bl.par"), rs = read_file("rs.par");
    const auto hit = dat40.hitcol;
    ASSERT_TRUE(run(rivers, constant_attributes({1, 2}), 2, false));
    EXPECT_EQ(read_file("wl.par"), wl);
    EXPECT_EQ(read_file("bl.par"), bl);
    EXPECT_EQ(read_file("rs.par"), rs);
    EXPECT_TRUE(dat40.hitcol.a == hit.a);
    int hits = 0;
    for (int i = 1; i <= dat4.nnode; ++i) hits += river_work.sumw(i) > 0;
    EXPECT_GT(hits, 5);
}

// Map coordinates run to hundreds of kilometres in metres: the same river
// segments over the same mesh, once near the origin and once moved 155 km
// east and 463 km north, give each node the same length of river, up to the
// rounding of single-precision points there. The segments steep enough to
// have slopes in the hundreds or thousands, where a crossing worked out in
// single precision lands metres to kilometres off, matter most.
TEST_F(IntersectTest, RealMapCoordinatesGiveWhatSmallOnesGive) {
    lattice_mesh(30, 25, 10.0f, 0.3f);
    // The node places on a raster of 1/64 m, which single precision holds
    // exactly out there too: the two meshes differ by the shift alone.
    std::vector<MeshPoint> nodes;
    for (int i = 1; i <= dat4.nnode; ++i)
        nodes.push_back({std::round(dat4.xnode(i) * 64.0f) / 64.0f, std::round(dat4.ynode(i) * 64.0f) / 64.0f});
    std::vector<std::array<int, 3>> elements;
    for (int e = 1; e <= dat4.nelem; ++e) elements.push_back({dat4.elnode(e, 1), dat4.elnode(e, 2), dat4.elnode(e, 3)});
    struct Case {
        const char* name;
        MeshPoint p1, p2;
    } cases[] = {
        {"vertical", {143, 30}, {143, 200}},
        {"1 m slant", {121, 20}, {122, 215}},
        {"10 m slant", {201, 15}, {211, 225}},
        {"horizontal", {12, 117}, {277, 117}},
        {"slanted", {17, 23}, {263, 211}},
    };
    // Four units of the last place at 463 km (1/32 m).
    const float tol = 0.125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> len[2];
        std::vector<std::int32_t> hit[2];
        const MeshPoint shifts[2] = {{0, 0}, {155000, 463000}};
        for (int k = 0; k < 2; ++k) {
            const MeshPoint d = shifts[k];
            std::vector<MeshPoint> moved = nodes;
            for (MeshPoint& p : moved) p.x += d.x, p.y += d.y;
            small_mesh(moved, elements);
            float total = 0;
            nodal_area(0, 0, total);
            ASSERT_TRUE(run({{1, {{c.p1.x + d.x, c.p1.y + d.y}, {c.p2.x + d.x, c.p2.y + d.y}}}}, constant_attributes({1})));
            len[k] = river_lengths();
            for (int i = 1; i <= dat4.nnode; ++i) hit[k].push_back(dat40.hitcol(i));
        }
        // The segment lies inside the mesh: its nodes share its length.
        const float full = std::hypot(c.p2.x - c.p1.x, c.p2.y - c.p1.y);
        float sum = 0;
        for (float l : len[0]) sum += l;
        EXPECT_GT(sum, 0.999f * full);
        EXPECT_LT(sum, 1.001f * full);
        for (std::size_t i = 0; i < len[0].size(); ++i) EXPECT_NEAR(len[1][i], len[0][i], tol) << "node " << i + 1;
        EXPECT_EQ(hit[1], hit[0]);
    }
}

// The length of a river line in each nodal area is the length of the line
// inside the area's polygon as stored, however often and wherever it crosses
// the border, at small and at map coordinates: lines along mesh edges (which
// leave each area at a corner), through a node, through a corner of three
// areas, past a corner by 3 cm, across a notched area four times, along a
// border between two areas and along the outer border either way.
TEST_F(IntersectTest, RiverLengthsInsideTheAreasAreTheExactOnes) {
    struct Case {
        const char* name;
        std::vector<MeshPoint> pts;
    } cases[] = {
        {"along one edge", {{90, 90}, {120, 90}}},
        {"along a chain of edges", {{30, 120}, {60, 120}, {90, 120}, {120, 120}, {150, 90}, {150, 60}, {150, 30}}},
        {"with a point repeated", {{30, 100}, {60, 100}, {60, 100}, {90, 100}}},
        {"through a node", {{100, 80}, {140, 100}}},
        {"through a corner of three areas", {{110, 45}, {170, 35}}},
        {"3 cm past a corner", {{110, 45.03f}, {170, 35.03f}}},
        {"four times across a notched area", {{70, 40}, {70, 80}}},
        {"north-south", {{100, 5}, {100, 145}}},
        {"east-west", {{5, 75}, {175, 75}}},
        {"slanted", {{7, 11}, {171, 139}}},
        {"along a border between two areas", {{105, 90}, {110, 100}}},
        {"along the outer border, eastward", {{30, 0}, {150, 0}}},
        {"along the outer border, westward", {{150, 0}, {30, 0}}},
    };
    for (const MeshPoint d : {MeshPoint{0, 0}, MeshPoint{155000, 463000}}) {
        SCOPED_TRACE(d.x);
        notched_mesh(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<MeshPoint> line = shifted(c.pts, d);
            ASSERT_TRUE(run({{1, line}}, constant_attributes({1})));
            const Exact x = exact_lengths(line);
            expect_exact(x, 1e-3L, 1e-5L);
            const std::string n = c.name;
            if (n == "four times across a notched area") {
                EXPECT_EQ(x.crossings[16], 4);
            } else if (n == "along a border between two areas") {
                // Node 25 (90, 90) lies on its left, node 26 (120, 90) on its right.
                EXPECT_NEAR(river_work.sumw(25) / 5.0f, std::hypot(5.0f, 10.0f), 1e-4f);
                EXPECT_EQ(river_work.sumw(26), 0.0f);
            } else if (n.starts_with("along the outer border")) {
                // 15 for the end nodes 2 and 6, 30 for each of 3, 4 and 5.
                for (int i = 2; i <= 6; ++i)
                    EXPECT_NEAR(river_work.sumw(i) / 5.0f, i == 2 || i == 6 ? 15 : 30, 1e-4f) << i;
            }
        }
    }
}

// The three result files of a run of constant attributes hold, per node, the
// levels 5 and 3 and the nodal area over 5 times the exact length of river
// in the area (two lines: their lengths add up), 0.0 where there is none.
TEST_F(IntersectTest, ParameterFilesGiveTheExactRiverLengths) {
    for (const MeshPoint d : {MeshPoint{0, 0}, MeshPoint{155000, 463000}}) {
        SCOPED_TRACE(d.x);
        notched_mesh(d);
        const std::vector<MeshPoint> a =
            shifted({{30, 120}, {60, 120}, {90, 120}, {120, 120}, {150, 90}, {150, 60}}, d);
        const std::vector<MeshPoint> b = shifted({{70, 40}, {70, 80}, {100, 145}}, d);
        ASSERT_TRUE(run({{1, a}, {2, b}}, constant_attributes({1, 2})));
        const Exact xa = exact_lengths(a), xb = exact_lengths(b);
        const auto wl = file_lines("wl.par"), bl = file_lines("bl.par"), rs = file_lines("rs.par");
        ASSERT_EQ(rs.size(), static_cast<std::size_t>(dat4.nnode));
        int hit = 0;
        for (int i = 1; i <= dat4.nnode; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            const LD want = xa.len[k] + xb.len[k];
            if (want > 0) {
                ++hit;
                EXPECT_EQ(wl[k], edit_g(5.0, 15, 6)) << i;
                EXPECT_EQ(bl[k], edit_g(3.0, 15, 6)) << i;
                float r = 0;
                ASSERT_TRUE(read_f(rs[k], 0, r));
                EXPECT_NEAR(dat40.nodarea(i) / (5.0 * r), static_cast<double>(want), 1e-3 + 1e-5 * want) << i;
            } else {
                EXPECT_EQ(wl[k], edit_g(0.0, 15, 6)) << i;
                EXPECT_EQ(bl[k], edit_g(0.0, 15, 6)) << i;
                EXPECT_EQ(rs[k], edit_g(0.0, 15, 6)) << i;
            }
        }
        EXPECT_GE(hit, 10);
    }
}

// Models of 3,008 nodes 120 m by 115 m apart at map coordinates, regular
// and jittered: lines along one mesh edge, along a chain of 12 edges,
// north-south over 5 km and east-west over 7 km through a column and a row of
// the lattice (on the regular one along its edges), and at 30 degrees over
// 4 km from a node, find each node's length within 1 m or 2 % and each
// line's total within half a percent of what the plain clipper finds, which
// is the whole line.
TEST_F(IntersectTest, RiverLinesOverModelsAtMapCoordinates) {
    for (const double jitter : {0.0, 0.15}) {
        SCOPED_TRACE(jitter);
        const femgen::Options o{
            .nx = 64, .ny = 47, .x0 = 151000, .y0 = 460500, .dx = 120, .dy = 115, .jitter = jitter, .seed = 3};
        ASSERT_TRUE(femgen::write_model(o, "map.fem"));
        ASSERT_EQ(leesfem("map.fem"), FemLoaded);
        float total = 0;
        nodal_area(0, 0, total);
        auto node = [&](int i, int j) {
            const int n = j * o.nx + i + 1;
            return MeshPoint{dat4.xnode(n), dat4.ynode(n)};
        };
        std::vector<MeshPoint> chain;
        for (int i = 20; i <= 32; ++i) chain.push_back(node(i, 23));
        const MeshPoint from = node(16, 8);
        const float ns = node(27, 0).x, ew = node(0, 22).y;
        struct Case {
            const char* name;
            std::vector<MeshPoint> pts;
        } cases[] = {
            {"along one mesh edge", {node(30, 20), node(31, 20)}},
            {"along a chain of 12 mesh edges", chain},
            {"north-south, 5 km", {{ns, 460600}, {ns, 465600}}},
            {"east-west, 7 km", {{151200, ew}, {158200, ew}}},
            {"30 degrees, 4 km", {from, {from.x + 2000.0f * std::sqrt(3.0f), from.y + 2000.0f}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(run({{1, c.pts}}, constant_attributes({1})));
            const Exact x = exact_lengths(c.pts);
            LD length = 0;
            for (std::size_t k = 1; k < c.pts.size(); ++k)
                length += std::hypot(LD{c.pts[k].x} - c.pts[k - 1].x, LD{c.pts[k].y} - c.pts[k - 1].y);
            EXPECT_NEAR(static_cast<double>(x.total), static_cast<double>(length), 1e-6 * length);
            expect_exact(x, 1.0L, 0.02L);
        }
    }
}

// The nodes of the mesh's outer border in order, the mesh on the left (each
// border edge belongs to one element, and the element's corners run
// counter-clockwise or not: the edge is taken as its element turns).
std::vector<int> outer_border() {
    std::map<std::pair<int, int>, int> edges;   // (from, to) as an element runs, and how often either way
    for (int e = 1; e <= dat4.nelem; ++e) {
        int c[3] = {dat4.elnode(e, 1), dat4.elnode(e, 2), dat4.elnode(e, 3)};
        const LD turn = (LD{dat4.xnode(c[1])} - dat4.xnode(c[0])) * (LD{dat4.ynode(c[2])} - dat4.ynode(c[0])) -
                        (LD{dat4.xnode(c[2])} - dat4.xnode(c[0])) * (LD{dat4.ynode(c[1])} - dat4.ynode(c[0]));
        if (turn < 0) std::swap(c[1], c[2]);
        for (int k = 0; k < 3; ++k) {
            const int a = c[k], b = c[(k + 1) % 3];
            if (auto back = edges.find({b, a}); back != edges.end()) edges.erase(back);
            else edges[{a, b}] = 1;
        }
    }
    std::map<int, int> next;
    for (const auto& [ab, n] : edges) next[ab.first] = ab.second;
    std::vector<int> loop{next.begin()->first};
    while (next[loop.back()] != loop.front() && loop.size() <= next.size()) loop.push_back(next[loop.back()]);
    EXPECT_EQ(loop.size(), next.size()) << "one outer border";
    return loop;
}

// A river along the whole outer border of a model (the model's edge as a
// river often is), once round each way and once as a line per border edge,
// each edge in turn the other way: the river is found whole, and each border
// node has the halves of its two border edges. Between the nodes lies the
// midpoint of their edge, which single precision holds only near the origin
// and on a border along an axis: rounded into the mesh, it left the whole
// edge outside every area. The sample model and a jittered one at map
// coordinates, where the midpoints lie millimetres off.
TEST_F(IntersectTest, RiverAlongTheOuterBorderIsFoundWhole) {
    const femgen::Options jittered{
        .nx = 64, .ny = 47, .x0 = 151000, .y0 = 460500, .dx = 120, .dy = 115, .jitter = 0.15, .seed = 3};
    ASSERT_TRUE(femgen::write_model(jittered, "map.fem"));
    for (const std::string& model : {std::string(QUINDA_SOURCE_DIR) + "/samples/demo.fem", std::string("map.fem")}) {
        SCOPED_TRACE(model);
        ASSERT_EQ(leesfem(model), FemLoaded);
        float total = 0;
        nodal_area(0, 0, total);
        const std::vector<int> border = outer_border();
        const std::size_t n = border.size();
        std::vector<MeshPoint> ring;
        for (int i : border) ring.push_back({dat4.xnode(i), dat4.ynode(i)});
        std::vector<LD> half(static_cast<std::size_t>(dat4.nnode) + 1, 0);
        LD length = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const MeshPoint a = ring[k], b = ring[(k + 1) % n];
            const LD e = std::hypot(LD{b.x} - a.x, LD{b.y} - a.y);
            length += e;
            half[static_cast<std::size_t>(border[k])] += e / 2;
            half[static_cast<std::size_t>(border[(k + 1) % n])] += e / 2;
        }
        std::vector<MeshPoint> round = ring;
        round.push_back(ring.front());
        std::vector<MeshPoint> back(round.rbegin(), round.rend());
        std::vector<River> edges;
        std::vector<int> ids;
        for (std::size_t k = 0; k < n; ++k) {
            const MeshPoint a = ring[k], b = ring[(k + 1) % n];
            edges.push_back({static_cast<int>(k) + 1, k % 2 == 0 ? std::vector{a, b} : std::vector{b, a}});
            ids.push_back(static_cast<int>(k) + 1);
        }
        const struct {
            const char* name;
            std::vector<River> rivers;
        } cases[] = {{"round, the mesh on the left", {{1, round}}},
                     {"round, the mesh on the right", {{1, back}}},
                     {"a line per edge", edges}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(run(c.rivers, constant_attributes(c.rivers.size() == 1 ? std::vector{1} : ids)));
            LD found = 0;
            for (int i = 1; i <= dat4.nnode; ++i) {
                const LD got = river_work.sumw(i) / 5.0L, want = half[static_cast<std::size_t>(i)];
                found += got;
                EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want),
                            static_cast<double>(std::max(1.0L, 0.02L * want))) << "node " << i;
            }
            EXPECT_GE(found, 0.995L * length) << static_cast<double>(100 * found / length) << " % of "
                                              << static_cast<double>(length) << " m";
            EXPECT_LE(found, 1.005L * length) << static_cast<double>(100 * found / length) << " %";
        }
    }
}

// Lines along the borders between areas and ending on them, at random with a
// fixed seed over the notched mesh (whose area points single precision
// holds, near the origin and at map coordinates): along a border edge and on
// past its ends, from inside an area onto a border edge or from one onto
// another, and along one and on to another. A node's length is 0 or its
// exact length, never a speck of 1e-20 m that gives it a resistance of
// 1e20 in the files; and the files hold what the exact lengths give.
TEST_F(IntersectTest, NoNodeGetsASpeckOfRiver) {
    std::mt19937 random(85);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    for (const MeshPoint d : {MeshPoint{0, 0}, MeshPoint{155000, 463000}}) {
        SCOPED_TRACE(d.x);
        notched_mesh(d);
        struct Edge {
            XY a, b;
        };
        std::vector<Edge> borders;
        for (int i = 1; i <= dat4.nnode; ++i) {
            const std::vector<XY> p = stored_polygon(i);
            for (std::size_t k = 0; k < p.size(); ++k) borders.push_back({p[k], p[(k + 1) % p.size()]});
        }
        // A point of a border edge's line, a multiple of an eighth of the
        // edge from its start (on the edge from 0 to 8): single precision
        // holds it.
        auto on = [](const Edge& e, int eighths) {
            return MeshPoint{static_cast<float>(e.a.x + (e.b.x - e.a.x) * eighths / 8),
                             static_cast<float>(e.a.y + (e.b.y - e.a.y) * eighths / 8)};
        };
        auto inside = [&] { return MeshPoint{d.x + 5 + pick(1361) / 8.0f, d.y + 5 + pick(1121) / 8.0f}; };
        for (int line = 0; line < 150; ++line) {
            const Edge& e = borders[static_cast<std::size_t>(pick(static_cast<int>(borders.size())))];
            const Edge& f = borders[static_cast<std::size_t>(pick(static_cast<int>(borders.size())))];
            std::vector<MeshPoint> pts;
            switch (line % 4) {
                case 0: pts = {on(e, pick(17) - 4), on(e, pick(17) - 4)}; break;
                case 1: pts = {inside(), on(e, pick(9))}; break;
                case 2: pts = {on(e, pick(9)), on(f, pick(9))}; break;
                default: pts = {on(e, pick(9)), on(e, pick(9)), on(f, pick(9)), inside()}; break;
            }
            if (pts[0].x == pts[1].x && pts[0].y == pts[1].y) continue;
            SCOPED_TRACE(river_text({{1, pts}}));
            ASSERT_TRUE(run({{1, pts}}, constant_attributes({1})));
            const Exact x = exact_lengths(pts);
            const auto rs = file_lines("rs.par");
            ASSERT_EQ(rs.size(), static_cast<std::size_t>(dat4.nnode));
            for (int i = 1; i <= dat4.nnode; ++i) {
                const std::size_t k = static_cast<std::size_t>(i - 1);
                const float got = river_work.sumw(i) / 5.0f;
                // Lines and borders through points of an eighth: a real piece
                // is far longer than a nanometre.
                const bool none = x.len[k] < 1e-9L;
                if (none) {
                    EXPECT_EQ(got, 0.0f) << "node " << i;
                    EXPECT_EQ(rs[k], edit_g(0.0, 15, 6)) << "node " << i;
                    continue;
                }
                EXPECT_NEAR(got, static_cast<double>(x.len[k]), 1e-3) << "node " << i;
                float r = 0;
                ASSERT_TRUE(read_f(rs[k], 0, r));
                EXPECT_NEAR(dat40.nodarea(i) / (5.0 * r), static_cast<double>(x.len[k]), 1e-3) << "node " << i;
            }
        }
    }
}

// The sample model lies at real map coordinates: a ditch running north to
// south over it finds about as many nodes as the same ditch running east to
// west, through the program's own intersection.
TEST_F(IntersectTest, NorthSouthDitchOverTheSampleModel) {
    const std::string samples = std::string(QUINDA_SOURCE_DIR) + "/samples/";
    ASSERT_EQ(leesfem(samples + "demo.fem"), FemLoaded);
    float total = 0;
    nodal_area(0, 0, total);
    auto ditch = [&](MeshPoint a, MeshPoint b, float& length) {
        EXPECT_TRUE(run({{1, {a, b}}}, constant_attributes({1})));
        int hit = 0;
        length = 0;
        for (float l : river_lengths()) hit += l > 0, length += l;
        return hit;
    };
    float ns_len = 0, ew_len = 0;
    const int ns = ditch({155500, 463000}, {155500, 464300}, ns_len);
    const int ew = ditch({155500, 463700}, {156800, 463700}, ew_len);
    EXPECT_GE(ew, 13);
    EXPECT_GE(ns, ew - 2);
    EXPECT_LE(ns, ew + 2);
    EXPECT_GT(ns_len, 0.98f * 1300.0f);
    EXPECT_GT(ew_len, 0.98f * 1300.0f);
}

TEST_F(IntersectTest, SampleRiversOverTheSampleModel) {
    const std::string samples = std::string(QUINDA_SOURCE_DIR) + "/samples/";
    ASSERT_EQ(leesfem(samples + "demo.fem"), FemLoaded);
    float total = 0;
    nodal_area(0, 0, total);
    ASSERT_TRUE(snijden(samples + "demo.ung", "wl.par", "bl.par", "rs.par", samples + "demo.att", 2));
    EXPECT_TRUE(errors().empty()) << errors()[0];
    int hit = 0;
    for (int i = 1; i <= dat4.nnode; ++i) hit += river_work.sumw(i) > 0;
    EXPECT_GT(hit, 20);
    EXPECT_EQ(file_lines("rs.par").size(), static_cast<std::size_t>(dat4.nnode));
    // The flowlines of the samples convert too.
    ASSERT_TRUE(flow2bln(samples + "demo.flw", "flow.bln", 0));
    EXPECT_FALSE(read_file("flow.bln").empty());
}
