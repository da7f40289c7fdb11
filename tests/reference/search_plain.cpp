/*
 * Plain searches that test every candidate in turn: the triangle holding a point, the triangles
 * under each profile point, the nodes in a segment's box, and the duplicate check while triangles
 * are built. calcprof_by, snijden_by and nodal_area_by do the surrounding work and call the search
 * or area function handed to them.
 */
#include "tests/reference/reference.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/files/femread_internal.h"
#include "app/numerics/interp.h"
#include "app/numerics/interp_internal.h"
#include "app/numerics/intersect.h"
#include "app/commands/mapview.h"
#include "app/numerics/nodal.h"
#include "app/numerics/profile.h"
#include "app/numerics/readout.h"
#include "lib/graphics/colours.h"

int readout_triangle_plain(float x, float y) {
    const int n = element_count();
    // The first element in numbering order whose world corners hold (x, y) is returned; 0 means
    // none, since elements count from 1.
    for (int e = 1; e <= n; ++e) {
        float xy[6];
        if (!world_corners(e, xy)) continue;
        int inside = 0;
        inpol(x, y, xy, inside, 3);
        if (inside == 1) return e;
    }
    return 0;
}

int build_triangles_plain(FemModel& m, TriangleSink sink) {
    m.elnode.clear();
    // used holds one flag per node number up to nnode and is set once a node belongs to a stored
    // triangle.
    std::vector<char> used(static_cast<std::size_t>(m.nnode) + 1, 0);
    return for_each_candidate(m, [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b), uc = static_cast<std::size_t>(c);
        // The list is only searched when all three nodes are already used, because a triangle with
        // an unused node cannot repeat one; a count of 3 from equal_pairs skips the candidate.
        if (used[ua] && used[ub] && used[uc])
            for (const auto& e : m.elnode)
                if (equal_pairs(e, a, b, c) == 3) return 0;
        // At MaxElements the callback returns a instead of 0 and stores nothing.
        if (static_cast<int>(m.elnode.size()) >= MaxElements) return a;
        m.elnode.push_back({a, b, c});
        used[ua] = used[ub] = used[uc] = 1;
        if (sink) sink(m, a, b, c);
        return 0;
    });
}

void pltnetw_plain() {
    // Colour 240 is set once, before every cell's outline is drawn regardless of its size.
    IGrColourN(240);
    network_cell_outlines();
}

bool calcprof_plain(int n, std::string& name) {
    return calcprof_by(n, name, [](float x, float y, std::vector<std::int32_t>& hits) {
        for (int e = 1; e <= element_count(); ++e) {
            float t[6];
            if (!world_corners(e, t)) continue;
            int inside = 0;
            inpol(x, y, t, inside, 3);
            // Every element holding the point is appended, in numbering order.
            if (inside == 1) hits.push_back(e);
        }
    });
}

bool snijden_plain(std::string_view riverfile, std::string_view wlevel, std::string_view blevel,
                   std::string_view resist, std::string_view attr, int format) {
    return snijden_by(
        [](float xlo, float ylo, float xhi, float yhi, std::vector<int>& nodes) {
            // nodes is emptied first, then each node inside the box or on its edges is appended in
            // number order.
            nodes.clear();
            for (int i = 1; i <= std::clamp(dat4.nnode, 0, MaxNodes); ++i) {
                const float x = dat4.xnode(i), y = dat4.ynode(i);
                if (xlo <= x && x <= xhi && ylo <= y && y <= yhi) nodes.push_back(i);
            }
        },
        riverfile, wlevel, blevel, resist, attr, format);
}

namespace {

// The signed area of the polygon about the node, as PolygonArea says, every
// length and direction computed afresh for each side.
long double polygon_area_plain(const float* qx, const float* qy, int np, float nx, float ny, float& maxrad) {
    const float pi = nodal_pi();
    long double s = 0;
    // Side j runs from point j-1 to point j for j = 1..np, so qx and qy must hold np+1 points.
    for (int j = 1; j <= np; ++j) {
        float a[2] = {qx[j - 1] - nx, qy[j - 1] - ny};
        float b[2] = {qx[j] - nx, qy[j] - ny};
        const float dist = static_cast<float>(std::hypot(static_cast<double>(a[0]), static_cast<double>(a[1])));
        // maxrad only grows, up to the longest distance from the node to a side's first point.
        if (dist >= maxrad) maxrad = dist;
        // A polygon point at the node spans no area with its neighbours.
        const bool zero = (a[0] == 0 && a[1] == 0) || (b[0] == 0 && b[1] == 0);
        if (!zero) {
            const float la = static_cast<float>(std::hypot(static_cast<double>(a[0]), static_cast<double>(a[1])));
            const float lb = static_cast<float>(std::hypot(static_cast<double>(b[0]), static_cast<double>(b[1])));
            // The angle from hoek is multiplied by 0.0055555557 (1/180) and pi to give radians,
            // and each side adds la*lb*sin(theta)/2: la = lb = 2 at 90 degrees adds 2.
            const float theta = hoek(a, b) * 0.0055555557f * pi;
            const float sn = static_cast<float>(std::sin(static_cast<double>(theta)));
            s += 0.5L * la * lb * sn;
        }
    }
    return s;
}

}  // namespace

void nodal_area_plain(int node, int fill, float& total) { nodal_area_by(polygon_area_plain, false, node, fill, total); }
