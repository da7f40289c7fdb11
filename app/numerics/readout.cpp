/*
 * Finds the mesh triangle under a point and reads out the active quantities' values there. A
 * bucket index over the elements' slightly widened bounding boxes is kept in mesh_caches.elements.
 * readout_candidates builds it again when it is not built or when the element or node count has
 * changed, then returns the point's bucket, which readout_triangle tests in element order with
 * inpol3. value_readout puts the triangle's corners and corner values into dat3 before each fixy
 * call, and afterwards sets leakage.iopt to NumGridOptions.
 */
#include "app/numerics/readout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "app/numerics/interp.h"
#include "app/numerics/interp_internal.h"
#include "app/state/mainstate.h"
#include "app/state/meshcaches.h"
#include "app/records/records.h"
#include "lib/window/winops.h"

// A corner number outside 1..nnode (nnode held to 0..MaxNodes) gives false, with the corners
// before it already written into xy.
bool world_corners(int e, float* xy) {
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    for (int q = 0; q < 3; ++q) {
        const int n = dat4.elnode(e, q + 1);
        if (n < 1 || n > nnode) return false;
        xy[2 * q] = dat4.xnode(n);
        xy[2 * q + 1] = dat4.ynode(n);
    }
    return true;
}

namespace {

struct Box {
    float xmin, ymin, xmax, ymax;
};

// The bounding box widened by a little more than rounding could move an
// edge, so a point on the box's border is never left out.
bool element_box(int e, Box& b) {
    float xy[6];
    if (!world_corners(e, xy)) return false;
    b.xmin = std::min({xy[0], xy[2], xy[4]});
    b.xmax = std::max({xy[0], xy[2], xy[4]});
    b.ymin = std::min({xy[1], xy[3], xy[5]});
    b.ymax = std::max({xy[1], xy[3], xy[5]});
    // An element with a corner that is not finite is left out of the index, so it is never a
    // candidate.
    if (!std::isfinite(b.xmin) || !std::isfinite(b.xmax) || !std::isfinite(b.ymin) || !std::isfinite(b.ymax))
        return false;
    // The margin is 1.0e-5 of the largest coordinate magnitude, and at least 1.0e-5: coordinates
    // up to 2000 widen the box by 0.02 on each side.
    const float m = 1.0e-5f * std::max({std::fabs(b.xmin), std::fabs(b.xmax), std::fabs(b.ymin), std::fabs(b.ymax),
                                        1.0f});
    b.xmin -= m;
    b.ymin -= m;
    b.xmax += m;
    b.ymax += m;
    return true;
}

void build_index() {
    ElementIndex& ix = mesh_caches.elements;
    // The counts are recorded here because index_current compares them with dat4 to decide whether
    // the index must be built again.
    ix.built = true;
    ix.nelem = dat4.nelem;
    ix.nnode = dat4.nnode;
    ix.empty = true;
    const int n = element_count();
    std::vector<Box> boxes(static_cast<std::size_t>(n) + 1);
    std::vector<char> usable(static_cast<std::size_t>(n) + 1, 0);
    Box all{0, 0, 0, 0};
    for (int e = 1; e <= n; ++e) {
        Box& b = boxes[static_cast<std::size_t>(e)];
        if (!element_box(e, b)) continue;
        usable[static_cast<std::size_t>(e)] = 1;
        // The first usable box seeds the union; starting from {0,0,0,0} would stretch the union to
        // the origin.
        if (ix.empty) all = b;
        all = {std::min(all.xmin, b.xmin), std::min(all.ymin, b.ymin), std::max(all.xmax, b.xmax),
               std::max(all.ymax, b.ymax)};
        ix.empty = false;
    }
    ix.start.assign(2, 0);
    ix.elems.clear();
    ix.nx = ix.ny = 1;
    if (ix.empty) return;
    // About two elements a bucket.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n) / 2.0)) + 1, 1, 1024);
    ix.nx = ix.ny = side;
    ix.x0 = all.xmin;
    ix.y0 = all.ymin;
    ix.cw = (all.xmax - all.xmin) / static_cast<float>(side);
    ix.ch = (all.ymax - all.ymin) / static_cast<float>(side);
    if (!(ix.cw > 0.0f) || !std::isfinite(ix.cw)) ix.cw = 1.0f, ix.nx = 1;
    if (!(ix.ch > 0.0f) || !std::isfinite(ix.ch)) ix.ch = 1.0f, ix.ny = 1;
    const std::size_t cells = static_cast<std::size_t>(ix.nx) * static_cast<std::size_t>(ix.ny);
    std::vector<std::int32_t> count(cells + 1, 0);
    auto each_cell = [&](const Box& b, auto&& f) {
        const int i1 = ix.cell_x(b.xmin), i2 = ix.cell_x(b.xmax);
        const int j1 = ix.cell_y(b.ymin), j2 = ix.cell_y(b.ymax);
        for (int j = j1; j <= j2; ++j)
            for (int i = i1; i <= i2; ++i) f(static_cast<std::size_t>(j) * static_cast<std::size_t>(ix.nx) + i);
    };
    // This is a counting sort. The first pass counts each bucket's entries into count[c + 1], and
    // the prefix sums turn them into start offsets. Because the fill pass visits e in ascending
    // order, every bucket lists its elements in element order, which readout_triangle relies on to
    // return the first containing element.
    for (int e = 1; e <= n; ++e)
        if (usable[static_cast<std::size_t>(e)]) each_cell(boxes[static_cast<std::size_t>(e)], [&](std::size_t c) { ++count[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) count[c + 1] += count[c];
    ix.start = count;
    ix.elems.assign(static_cast<std::size_t>(count[cells]), 0);
    std::vector<std::int32_t> fill(count.begin(), count.end() - 1);
    for (int e = 1; e <= n; ++e)
        if (usable[static_cast<std::size_t>(e)])
            each_cell(boxes[static_cast<std::size_t>(e)], [&](std::size_t c) { ix.elems[static_cast<std::size_t>(fill[c]++)] = e; });
}

// A model load empties the index; the counts guard against a mesh changed
// in place.
bool index_current() {
    const ElementIndex& ix = mesh_caches.elements;
    return ix.built && ix.nelem == dat4.nelem && ix.nnode == dat4.nnode;
}

}  // namespace

std::span<const std::int32_t> readout_candidates(float x, float y) {
    if (!index_current()) build_index();
    const ElementIndex& ix = mesh_caches.elements;
    // An empty index or a non-finite coordinate gives no candidates.
    if (ix.empty || !std::isfinite(x) || !std::isfinite(y)) return {};
    if (x < ix.x0 || y < ix.y0 || x > ix.x0 + ix.cw * static_cast<float>(ix.nx) ||
        y > ix.y0 + ix.ch * static_cast<float>(ix.ny))
        return {};
    const std::size_t c = static_cast<std::size_t>(ix.cell_y(y)) * static_cast<std::size_t>(ix.nx) +
                          static_cast<std::size_t>(ix.cell_x(x));
    return std::span<const std::int32_t>(ix.elems.data() + ix.start[c],
                                         static_cast<std::size_t>(ix.start[c + 1] - ix.start[c]));
}

int readout_triangle(float x, float y) {
    for (const std::int32_t e : readout_candidates(x, y)) {
        float xy[6];
        world_corners(e, xy);
        if (inpol3(x, y, xy) == 1) return e;
    }
    return 0;
}

void value_readout(float px, float py) {
    bool any = false;
    int e = -1;
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j') continue;
        leakage.iopt = k;
        any = true;
        // The triangle is searched only once, for the first active option. 0 means the point is
        // off the mesh: every option is then skipped and the readout keeps its earlier text.
        if (e < 0) e = readout_triangle(px, py);
        if (e == 0) continue;
        float xy[6];
        world_corners(e, xy);
        for (int q = 0; q < 6; ++q) dat3.trixy(q + 1) = xy[q];
        float z[3];
        triangle_values(e, k, z);
        for (int q = 0; q < 3; ++q) dat3.triz(q + 1) = z[q];
        const float v = fixy(px, py);
        // For example, 0.005 is written as "      0.0050" and 3.5 as "        3.50".
        mainstate.readout = edit_f(v, 12, std::fabs(v) < 0.01f ? 4 : 2);
    }
    leakage.iopt = NumGridOptions;
    // Every option writes the same part in turn; only the last text stays.
    if (any) windowoutstatusbar(2, "value: " + mainstate.readout);
}

void refresh_readout() {
    MainState& m = mainstate;
    if (any_option_active()) return value_readout(m.px, m.py);
    // The value shown belongs to no quantity now.
    m.readout.assign(12, ' ');
    windowoutstatusbar(2, "value: ");
}
