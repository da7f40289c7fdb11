#include "app/numerics/nodal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "app/numerics/interp.h"
#include "app/state/mainstate.h"
#include "app/state/meshcaches.h"
#include "app/records/records.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/lines.h"
#include "lib/window/winops.h"

namespace {

// Left unset where made: a node's list is written before it is read, and
// clearing the whole array for every node costs more than the list.
struct Neighbour {
    float key;
    float x, y;
    int id;
};

// The heapsort of `sort`, on elements that carry whatever moves with a key.
template <class T>
void heapsort(int n, T* a) {
    if (n < 2) return;
    auto at = [a](int i) -> T& { return a[i - 1]; };
    int l = n / 2 + 1, r = n;
    for (;;) {
        T t;
        if (l > 1) {
            --l;
            t = at(l);
        } else {
            t = at(r);
            at(r) = at(1);
            if (--r == 1) {
                at(1) = t;
                return;
            }
        }
        int i = l, j = 2 * l;
        while (j <= r) {
            if (j < r && at(j).key < at(j + 1).key) ++j;
            if (t.key < at(j).key) {
                at(i) = at(j);
                i = j;
                j *= 2;
            } else {
                break;
            }
        }
        at(i) = t;
    }
}

}  // namespace

// The triangles with a corner on one of the boundary nodes a pass draws, as
// sorted sets of three nodes: only a boundary node's polygon asks whether
// two successive neighbours make a triangle with it. Found afresh by each
// pass, and only once the pass meets such a node: a pass over the whole mesh
// costs one walk over the triangles instead of a set of all of them.
class BoundaryElements {
public:
    // The pass over nodes first..last.
    void start(int first, int last) {
        first_ = first;
        last_ = last;
        found_ = false;
    }
    // Whether a, b and c make a triangle of the mesh; a is a boundary node
    // of the pass.
    bool has(int a, int b, int c) {
        if (!found_) find();
        return std::binary_search(keys_.begin(), keys_.end(), triple_key(a, b, c));
    }

private:
    static std::uint64_t triple_key(int a, int b, int c) {
        int v[3] = {a, b, c};
        std::sort(v, v + 3);
        return (static_cast<std::uint64_t>(v[0]) << 40) | (static_cast<std::uint64_t>(v[1]) << 20) |
               static_cast<std::uint64_t>(v[2]);
    }
    void find() {
        found_ = true;
        keys_.clear();
        const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
        const int nelem = std::clamp(dat4.nelem, 0, MaxElements);
        boundary_.assign(static_cast<std::size_t>(nnode) + 1, 0);
        for (int i = std::max(first_, 1); i <= std::min(last_, nnode); ++i)
            boundary_[static_cast<std::size_t>(i)] = dat6.nnb(i) <= 0;
        auto node = [nnode](int n) { return n >= 1 && n <= nnode; };
        auto on = [&](int n) { return boundary_[static_cast<std::size_t>(n)] != 0; };
        for (int e = 1; e <= nelem; ++e) {
            const int a = dat4.elnode(e, 1), b = dat4.elnode(e, 2), c = dat4.elnode(e, 3);
            // A corner outside the nodes makes no triangle a polygon can ask for.
            if (node(a) && node(b) && node(c) && (on(a) || on(b) || on(c))) keys_.push_back(triple_key(a, b, c));
        }
        std::sort(keys_.begin(), keys_.end());
    }
    int first_ = 1, last_ = 0;
    bool found_ = false;
    std::vector<unsigned char> boundary_;
    std::vector<std::uint64_t> keys_;
};

namespace {

// Of the pass under way. Kept between passes rather than made by each: a
// pass holding it as a local measurably slows the pass over all nodes.
BoundaryElements boundary_elements;

// The n neighbours put in the order of their directions from the node
// (nx, ny) by exact comparisons, without arc tangents. The key arg gives a
// direction lies within far less than a thousandth of a radian of it and
// grows with it (each step of arg rounds monotonically), so where every
// direction lies at least that far from the next, the keys are distinct and
// in this very order, which is then the order their heapsort gives. Returns
// false, p untouched, where two directions lie closer, or a vector is zero,
// tiny, huge or not finite, or has a component so small against its length
// that arg's steps would underflow: there the keys decide.
bool order_by_direction(Neighbour* p, int n, float nx, float ny) {
    constexpr double Sin2Apart = 1e-6;  // sin² of 0.001 radian
    struct Direction {
        double x, y, rr;
        bool lower;  // in (pi, 2 pi): arg adds the full turn there
        int k;
    };
    Direction d[MaxNeighbours];
    for (int k = 0; k < n; ++k) {
        const float vx = p[k].x - nx, vy = p[k].y - ny;
        const double x = vx, y = vy, rr = x * x + y * y;
        if (!(rr > 1e-30 && rr < 1e70)) return false;
        if ((x != 0 && x * x < 1e-60 * rr) || (y != 0 && y * y < 1e-60 * rr)) return false;
        d[k] = {x, y, rr, vy < 0, k};
    }
    // The products of floats are exact in double and the cross product's one
    // rounding keeps its sign. Within a half turn the cross product orders
    // two directions; 0 and pi, both in the upper half, have none.
    auto before = [](const Direction& a, const Direction& b) {
        if (a.lower != b.lower) return b.lower;
        const double c = a.x * b.y - a.y * b.x;
        if (c != 0) return c > 0;
        return a.x * b.x + a.y * b.y < 0 && a.x > 0;
    };
    for (int k = 1; k < n; ++k) {
        const Direction t = d[k];
        int j = k;
        for (; j > 0 && before(t, d[j - 1]); --j) d[j] = d[j - 1];
        d[j] = t;
    }
    // Next to each other in this order lie the closest keys: more than a
    // quarter turn apart, or apart by the margin.
    for (int k = 1; k < n; ++k) {
        const Direction &a = d[k - 1], &b = d[k];
        const double c = a.x * b.y - a.y * b.x;
        if (a.x * b.x + a.y * b.y >= 0 && !(c * c > Sin2Apart * a.rr * b.rr)) return false;
    }
    Neighbour q[MaxNeighbours];
    std::copy_n(p, n, q);
    for (int k = 0; k < n; ++k) p[k] = q[d[k].k];
    return true;
}

static_assert(MaxPolygonPoints <= 64, "a polygon's points are marked in 64 bits");

// The polygon of node i, its 2n points worked out in extended precision and
// handed to put(j, x, y, at_node) in order (j from 0; at_node: the point
// is the node itself), before they are stored in single precision; returns
// its point count, 0 for a node without a polygon. The neighbours go in the
// order of their direction keys; with exact, the keys are only computed
// where order_by_direction cannot tell that order by itself (and at
// boundary nodes, which need them), else always. boundary holds the
// triangles at the boundary nodes of the pass.
template <class Put>
int polygon_points(int i, bool exact, BoundaryElements& boundary, Put put) {
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    const int m = std::abs(dat6.nnb(i));
    const int n = std::min(m, MaxNeighbours) - 1;
    if (n < 2) return 0;
    const float nx = dat4.xnode(i), ny = dat4.ynode(i);
    Neighbour p[MaxNeighbours + 1];
    for (int k = 1; k <= n; ++k) {
        const int id = dat6.nb(i, k + 1);
        if (id < 1 || id > nnode) return 0;
        Neighbour& nb = p[k - 1];
        nb.id = id;
        nb.x = dat4.xnode(id);
        nb.y = dat4.ynode(id);
    }
    const bool on_boundary = dat6.nnb(i) <= 0;
    if (!exact || on_boundary || !order_by_direction(p, n, nx, ny)) {
        for (int k = 0; k < n; ++k) p[k].key = arg(p[k].x - nx, p[k].y - ny);
        heapsort(n, p);
    }
    p[n] = p[0];
    for (int k = 1; k <= n; ++k) {
        const Neighbour &a = p[k - 1], &b = p[k];
        put(2 * k - 2, (static_cast<long double>(nx) + a.x) / 2, (static_cast<long double>(ny) + a.y) / 2, false);
        // At a boundary node the pair that spans the outside of the mesh has
        // no triangle with the node: the polygon runs through the node there,
        // so that it neither folds back over the mesh nor leaves it.
        bool inside = true;
        if (on_boundary) {
            float span = b.key - a.key;
            if (span < 0) span += 360.0f;
            inside = span < 180.0f && boundary.has(i, a.id, b.id);
        }
        if (inside)
            put(2 * k - 1, (static_cast<long double>(nx) + a.x + b.x) / 3, (static_cast<long double>(ny) + a.y + b.y) / 3,
                false);
        else
            put(2 * k - 1, nx, ny, true);
    }
    return 2 * n;
}

// The polygon of node i into qx, qy as dat40 stores it: 2n points in single
// precision and the closing repeat; its point count, 0 for none.
int node_polygon(int i, float (&qx)[MaxPolygonPoints], float (&qy)[MaxPolygonPoints], bool exact) {
    const int np = polygon_points(i, exact, boundary_elements, [&](int j, long double x, long double y, bool) {
        qx[j] = static_cast<float>(x);
        qy[j] = static_cast<float>(y);
    });
    qx[np] = qx[0];
    qy[np] = qy[0];
    return np;
}

}  // namespace

void sort(int n, float* key, float* pts) {
    if (n < 2) return;
    struct El {
        float key, x, y;
    };
    std::vector<El> a(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) a[static_cast<std::size_t>(k)] = {key[k], pts[2 * k], pts[2 * k + 1]};
    heapsort(n, a.data());
    for (int k = 0; k < n; ++k) {
        key[k] = a[static_cast<std::size_t>(k)].key;
        pts[2 * k] = a[static_cast<std::size_t>(k)].x;
        pts[2 * k + 1] = a[static_cast<std::size_t>(k)].y;
    }
}

// The square root of the sum of the squares (exact squares, one rounding
// for the sum and one for the root) lies within two units of the last place
// of the exact length, and hypot's within one; unless the root lies within
// sixteen such units of a midpoint between two floats, both round to the
// same float, the one on the exact length's side. Near a midpoint, and
// outside the normal float range, hypot is asked.
float nodal_length(float x, float y) {
    const double dx = x, dy = y;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r >= 0x1p-126 && r < 0x1p127) {
        // The 29 bits a float drops; a midpoint drops exactly the highest.
        const std::uint64_t dropped = std::bit_cast<std::uint64_t>(r) & ((std::uint64_t{1} << 29) - 1);
        const std::uint64_t half = std::uint64_t{1} << 28;
        if ((dropped > half ? dropped - half : half - dropped) > 16) return static_cast<float>(r);
    }
    return static_cast<float>(std::hypot(dx, dy));
}

namespace {

// The signed area of the polygon q about the node, as PolygonArea says,
// with each point's length and direction computed once: a side's end is the
// next side's start, and the direction is what hoek takes of a non-zero
// vector, so every term is the one of the side on its own.
long double polygon_area(const float* qx, const float* qy, int np, float nx, float ny, float& maxrad) {
    const float pi = nodal_pi();
    float len[MaxPolygonPoints], dir[MaxPolygonPoints];
    bool zero[MaxPolygonPoints];
    for (int j = 0; j <= np; ++j) {
        const float ax = qx[j] - nx, ay = qy[j] - ny;
        zero[j] = ax == 0 && ay == 0;
        len[j] = nodal_length(ax, ay);
        dir[j] = zero[j] ? 0.0f : arg(ax, ay);
    }
    long double s = 0;
    for (int j = 0; j < np; ++j) {
        if (len[j] >= maxrad) maxrad = len[j];
        if (zero[j] || zero[j + 1]) continue;
        float d = dir[j] - dir[j + 1];
        if (d > 180.0f) d = d - 360.0f;
        if (d < -180.0f) d = d + 360.0f;
        const float theta = d * 0.0055555557f * pi;
        const float sn = static_cast<float>(std::sin(static_cast<double>(theta)));
        s += 0.5L * len[j] * len[j + 1] * sn;
    }
    return s;
}

// What a pass does with each node's polygon: works out its area, stores
// everything and draws (Whole); only draws, what it would store left to be
// worked out (Drawn: the map view's pass); only works out and stores
// (Stored: that work done afterwards).
enum class Pass { Whole, Drawn, Stored };

// exact: the neighbours ordered by exact comparisons where they can be.
void nodal_area_with(PolygonArea area_of, bool exact, int node, int fill, float& total, Pass pass = Pass::Whole) {
    total = 0;
    const bool store = pass != Pass::Drawn, draw = pass != Pass::Stored;
    // What is pending belongs to the nodes as they stand: a pass that stores
    // every node's items overwrites all of it, one that stores a single
    // node's keeps the others', and a drawing pass leaves it as it is, what
    // it would store being the same.
    if (store && node == 0) dat40.set_pending(nullptr);
    else if (store) settle_nodal_areas();
    NodalAreaItems& d = dat40.unsettled();
    if (store) d.maxrad = 0;
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    int first = 1, last = nnode;
    if (node != 0) {
        if (node < 1 || node > nnode) return;
        first = last = node;
    }
    boundary_elements.start(first, last);
    for (int i = first; i <= last; ++i) {
        float qx[MaxPolygonPoints], qy[MaxPolygonPoints];
        const int np = node_polygon(i, qx, qy, exact);
        if (store) {
            d.npoly(i) = np;
            d.nodarea(i) = 0;
        }
        if (np == 0) continue;
        if (draw) {
            IGrColourN(wrgb(200, 200, 200));
            // The outline, closed by the repeat of its first point.
            igrmoveto(qx[0], qy[0]);
            igrlinesto(qx + 1, qy + 1, np);
        }
        if (store) {
            const long double s = area_of(qx, qy, np, dat4.xnode(i), dat4.ynode(i), d.maxrad);
            for (int j = 1; j <= np; ++j) {
                d.polyxy(1, i, j) = qx[j - 1];
                d.polyxy(2, i, j) = qy[j - 1];
            }
            d.polyxy(1, i, np + 1) = qx[0];
            d.polyxy(2, i, np + 1) = qy[0];
            d.nodarea(i) = static_cast<float>(std::fabs(s));
            // total is a real: each area is added to it as it stands.
            total = static_cast<float>(total + std::fabs(s));
        }
        if (draw && fill > 0) {
            IGrColourN(wrgb(0, 255, 0));
            igrfillpattern(4, 3, 3);
            IGrPolygonComplex(qx, qy, np);
        }
    }
    if (pass == Pass::Drawn) dat40.set_pending(settle_nodal_areas);
}

}  // namespace

void nodal_area(int node, int fill, float& total) { nodal_area_with(polygon_area, true, node, fill, total); }

void nodal_outlines() {
    float total = 0;
    nodal_area_with(polygon_area, true, 0, 0, total, Pass::Drawn);
}

void settle_nodal_areas() {
    if (!dat40.pending()) return;
    dat40.set_pending(nullptr);
    float total = 0;
    nodal_area_with(polygon_area, true, 0, 0, total, Pass::Stored);
}

void nodal_area_by(PolygonArea area_of, bool exact, int node, int fill, float& total) {
    nodal_area_with(area_of, exact, node, fill, total);
}

TilingPolygons::TilingPolygons() : boundary_(std::make_unique<BoundaryElements>()) {
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    kept_.assign(static_cast<std::size_t>(nnode) + 1, Kept{});
    boundary_->start(1, nnode);
}

TilingPolygons::~TilingPolygons() = default;

std::span<const ExtendedPoint> TilingPolygons::of(int i) {
    if (i < 1 || static_cast<std::size_t>(i) >= kept_.size()) return {};
    Kept& k = kept_[static_cast<std::size_t>(i)];
    if (k.start < 0) {
        const int stored = std::clamp(dat40.npoly(i), 0, MaxPolygonPoints - 1);
        ExtendedPoint q[MaxPolygonPoints];
        for (int j = 0; j < stored; ++j) q[j] = {dat40.polyxy(1, i, j + 1), dat40.polyxy(2, i, j + 1)};
        // Only a boundary node's polygon runs through the node itself, and
        // next to it lie the midpoints of the two border edges at it: those
        // are taken exact, where the polygon is the one stored.
        if (dat6.nnb(i) <= 0) {
            ExtendedPoint e[MaxPolygonPoints];
            std::uint64_t at_node = 0;
            const int np = polygon_points(i, true, *boundary_, [&](int j, long double x, long double y, bool node) {
                e[j] = {x, y};
                if (node) at_node |= std::uint64_t{1} << j;
            });
            bool same = np == stored;
            for (int j = 0; same && j < np; ++j)
                same = static_cast<float>(e[j].x) == q[j].x && static_cast<float>(e[j].y) == q[j].y;
            // (Point 1 follows the last.)
            const std::uint64_t border = same && np > 0 ? (at_node << 1) | (at_node >> 1) | (at_node >> (np - 1) & 1) : 0;
            for (int j = 0; j < stored; ++j)
                if (border >> j & 1) q[j] = e[j];
        }
        k.start = static_cast<std::int32_t>(points_.size());
        k.count = stored;
        points_.insert(points_.end(), q, q + stored);
    }
    return {points_.data() + k.start, static_cast<std::size_t>(k.count)};
}

int nearest_node(float x, float y, int previous) {
    int best = previous;
    float dmin = 1.0E10f;
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    for (int n = 1; n <= nnode; ++n) {
        // In reals, as the read-out has always measured: which of two nodes
        // at nearly the same distance is taken depends on it. A square past
        // the reals' range is infinite and never nearer than the start.
        const float dx = dat4.xnode(n) - x, dy = dat4.ynode(n) - y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dist < dmin) {
            dmin = dist;
            best = n;
        }
    }
    return best;
}

void nodal_readout(float x, float y) {
    // A model load forgets the node: it means nothing in the new model.
    int& node = mesh_caches.readout_node;
    node = nearest_node(x, y, node);
    if (node < 1 || node > dat4.nnode) return;
    float area = 0;
    nodal_area(node, 1, area);
    const double a = std::trunc(static_cast<double>(area));
    windowoutstatusbar(4, "nodal area: " + edit_i(node, 5) + edit_i(static_cast<long long>(a), 15));
}
