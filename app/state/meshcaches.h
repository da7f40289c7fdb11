#pragma once
// What the numerics work out from the model in force and keep between
// calls, so that the next call need not work it out again: the bucket
// indexes over the mesh, the contour pass's cells of the grid, the grid
// frame's turn, the node of the last nearest-node read-out. One record,
// emptied whenever a model replaces the one in force (mesh_replaced): nothing
// an earlier model left is ever taken for the new one. Each item's routines
// live with the numerics that use it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/os_memory.h"

struct Level;

// Buckets of a regular lattice over the mesh's extent; each lists, in
// element order, the elements whose (slightly widened) bounding box meets
// it. A triangle that contains a point lies within its bounding box, so the
// point's bucket holds every element the plain scan could stop at, in the
// same order. Built by the value read-out (app/numerics/readout.cpp) when
// first asked for, and again when the counts of the mesh change.
struct ElementIndex {
    bool built = false;
    int nelem = 0, nnode = 0;
    bool empty = true;
    float x0 = 0, y0 = 0, cw = 1, ch = 1;
    int nx = 1, ny = 1;
    std::vector<std::int32_t> start;   // per bucket, into elems; size nx*ny + 1
    std::vector<std::int32_t> elems;

    int cell_x(float x) const {
        const float f = std::floor((x - x0) / cw);
        return f < 0.0f ? 0 : f >= static_cast<float>(nx) ? nx - 1 : static_cast<int>(f);
    }
    int cell_y(float y) const {
        const float f = std::floor((y - y0) / ch);
        return f < 0.0f ? 0 : f >= static_cast<float>(ny) ? ny - 1 : static_cast<int>(f);
    }
};

// Buckets of a regular lattice over the nodes, built by each run of the
// river-line intersection (app/numerics/intersect.cpp). The candidates of a
// box are the nodes of the buckets it meets that lie in the box, in node
// order: exactly the nodes the plain scan finds, since the bucket of a
// coordinate never decreases as the coordinate grows.
struct NodeIndex {
    float x0 = 0, y0 = 0, cw = 1, ch = 1;
    int nx = 1, ny = 1;
    std::vector<std::int32_t> start, nodes;

    static int cell(float v, float o, float w, int n) {
        const float f = std::floor((v - o) / w);
        if (!(f >= 0.0f)) return 0;
        return f >= static_cast<float>(n) ? n - 1 : static_cast<int>(f);
    }
    // Over nodes 1..nnode as they stand.
    void build(int nnode);
    // The nodes in the box, in node order.
    void candidates(float xlo, float ylo, float xhi, float yhi, std::vector<int>& out) const;
};

// Grid frame to world: counter-clockwise by `rotang` about the grid origin,
// the cosine and sine worked out again only when the angle changes
// (app/numerics/contour.cpp).
struct GridFrame {
    float angle = 0, c = 1, s = 0;
    void turn();
    // Not turned at all: a world x then comes from the grid x alone and a
    // world y from the grid y alone (where both are finite), up to the sign
    // of a zero.
    bool upright();
    void to_world(float& x, float& y);
};

// The grid of the last contour pass to the bit, its value range, and the
// levels its cells were found for: the filled pass and the white-line pass
// of one redraw contour the same grid, and the second takes over what the
// first found (app/numerics/contour.cpp).
struct LastGrid {
    int nx = 0, ny = 0;
    std::vector<float, OsAllocator<float>> values;
    float zmin = 0, zmax = 0;
    int cells_for = -1;  // the level count asked for when the cells were found; -1 none
    bool same(int x, int y) const;
    void keep(int x, int y);
};

// The cells that can draw anything at each level, in the order the contour
// pass visits them (app/numerics/contour.cpp). A cell whose values (four
// corners and centre) all lie below a level's band, or all above the
// level, finds no crossing and fills nothing there; a cell with a corner far
// beyond every level (a blank one) and so a far centre draws at no level.
// Found once per redraw, so a pass visits only the cells near its level.
struct LevelCells {
    // The cells of level k: list[start[k]] .. list[start[k + 1] - 1], cell
    // (i, j) numbered (i - 1) * (ny - 1) + (j - 1). One block for all levels,
    // counted before it is filled: no lists grown and copied into fresh pages.
    std::vector<std::uint32_t, OsAllocator<std::uint32_t>> list;
    std::vector<std::size_t> start;
    std::vector<float, OsAllocator<float>> centre;   // per cell, as the cells are numbered
    std::span<const std::uint32_t> cells(std::size_t k) const {
        return {list.data() + start[k], list.data() + start[k + 1]};
    }
    void build(int nx, int ny, const std::vector<Level>& levels);
};

struct MeshCaches {
    ElementIndex elements;     // the value read-out's triangles
    NodeIndex river_nodes;     // the nodes near a river segment, for the run under way
    GridFrame frame;           // the contour pass's grid frame
    LastGrid contour_grid;     // the grid the contour cells were found for
    LevelCells contour_cells;
    // The node of the last nearest-node read-out: it stays where no node
    // lies nearer than the search's start (app/numerics/nodal.cpp).
    int readout_node = 0;
};
extern MeshCaches mesh_caches;

// A model replaces the one in force (or the blocks are reset): counts the
// change (`mesh_generation`) and empties `mesh_caches`.
void mesh_replaced();
