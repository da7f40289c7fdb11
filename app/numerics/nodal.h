#pragma once
// Nodal areas: the part of the model area each node represents, the polygon
// through the midpoints of its edges and the centroids of the triangles
// around it, kept in `dat40` (app/state/appdata.h). The map view draws them, the
// read-out fills one and shows its area, and the river-line intersection
// reads the polygons, the areas and maxrad of the whole pass; each reads
// through dat40's accessors, which first work out what the map view's pass
// left pending (settle_nodal_areas, also called before the nodes change).
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Computes, stores and draws (grey outline) the polygon of every node
// (node 0) or of one node; fill > 0 fills each polygon in green over its
// outline. total is the sum of the areas processed. A node with fewer than
// two neighbours gets no polygon and the area 0.
void nodal_area(int node, int fill, float& total);
// The map view's pass: every node's polygon drawn as nodal_area(0, 0,
// total) draws it. A redraw needs neither the areas, whose arc tangents and
// sines are half of that pass, nor the polygons stored: what that pass
// stores in dat40 is left pending, and a further redraw leaves it so.
void nodal_outlines();
// Stores what the map view's pass (nodal_outlines) left to be worked out, as
// the pass over all nodes would have stored it; nothing where nothing is
// pending. The pass leaves it in dat40 as the routine that settles it.
void settle_nodal_areas();
// The signed area of the polygon q (np points and the closing repeat) about
// the node (nx, ny), summed from the triangles each side spans with the
// node, and the largest distance of a polygon point from the node into
// maxrad (where it is not below maxrad as it came).
using PolygonArea = long double (*)(const float* qx, const float* qy, int np, float nx, float ny, float& maxrad);
// nodal_area with each polygon's area worked out by area_of, and with
// exact false every node's neighbours ordered by the heapsort of their
// direction keys alone (nodal_area orders them by exact comparisons where
// they tell the same order): the tests put in the plain ways.
void nodal_area_by(PolygonArea area_of, bool exact, int node, int fill, float& total);
// Pi as the areas' angles take it, in single precision.
inline float nodal_pi() { return static_cast<float>(4.0L * std::atan(1.0L)); }

// A point of a nodal-area polygon as the river-line intersection takes it.
struct ExtendedPoint {
    long double x, y;
};

class BoundaryElements;

// The stored nodal-area polygons as the river-line intersection clips
// with them: tiling the mesh up to its outer border. The stored areas share
// their points where they meet inside the mesh (each shared midpoint or
// centroid is worked out from the same nodes), but along the outer border
// the midpoint of a border edge, stored in single precision, lies off the
// edge by up to half a unit of the last place: rounded into the mesh, it
// leaves the whole border edge outside every area, and a river along the
// model's edge is not found. So each point is the stored one, except the
// midpoints of the outer border's edges, which are taken in extended
// precision, where the midpoint of two single-precision nodes is exact and
// lies on the edge. Each node's polygon is worked out when first asked for
// and kept, over the model as it stands when the object is made.
class TilingPolygons {
public:
    TilingPolygons();
    ~TilingPolygons();
    TilingPolygons(const TilingPolygons&) = delete;
    TilingPolygons& operator=(const TilingPolygons&) = delete;
    // The points of node i's polygon as dat40 holds them (polyxy(., i, 1) to
    // polyxy(., i, npoly(i)), without the closing repeat), the border
    // midpoints exact. A polygon whose stored points are not those that
    // nodal_area works out (the block holds another model's areas) is given
    // as stored. Valid until the next call.
    std::span<const ExtendedPoint> of(int i);

private:
    struct Kept {
        std::int32_t start = -1, count = 0;
    };
    std::vector<Kept> kept_;
    std::vector<ExtendedPoint> points_;
    std::unique_ptr<BoundaryElements> boundary_;
};

// Heapsort of n keys in ascending order, each point (pts[2k], pts[2k + 1])
// moving with its key. n < 2 leaves everything as it is.
void sort(int n, float* key, float* pts);

// The length of (x, y) as hypot gives it in double, rounded to float.
float nodal_length(float x, float y);

// The node nearest to (x, y), the lowest-numbered of equally near ones;
// keeps previous when no node lies nearer than 1.0E10.
int nearest_node(float x, float y, int previous);

// The read-out of a mouse press while the nodal areas are shown: fills the
// nearest node's area and writes "nodal area: ", its number (I5) and its
// area truncated (I15) into status part 4.
void nodal_readout(float x, float y);
