#pragma once
// Shapes reaching far beyond the window, as the hardcopy drivers hand them
// on: the part of each near the window. A driver whose coordinates stop at
// the ends of a 16- or 32-bit range, or whose reader takes only coordinates
// near the page, would otherwise have a circle of radius 10^12 with its box
// cut to that range (its centre moved: a circle beside the page becomes one
// over it) or write numbers its reader refuses. Near the window nothing
// changes: the part is the shape there, its curves within a tolerance.
#include <functional>
#include <optional>
#include <vector>

// How far a driver's coordinates may reach beyond the clip box, and how near
// the chords of a curve keep to it, in device units.
struct NearWindow {
    float reach = 4096.0f;
    float tolerance = 0.01f;
};

// The NearWindow of a driver that writes device unit d as about SCALE_X * d
// (SCALE_Y * d along y) output units, whose page reaches at most PAGE output
// units from its origin, and whose coordinates stop at +-LIMIT; TOLERANCE
// in output units. The reach is at most NearWindowReach and at least one
// device unit.
NearWindow near_window(double scale_x, double scale_y, double page, double limit, double tolerance);

// A polyline or polygon in device units.
struct NearPath {
    std::vector<float> x, y;
};

// An ellipse of centre (XC, YC) and radii RX, RY in device units, or its
// sector from parameter angle FROM (x = xc + rx cos a, y = yc + ry sin a)
// counter-clockwise over SWEEP radians (a whole turn or more: the whole
// ellipse).
struct NearEllipse {
    float xc = 0.0f, yc = 0.0f, rx = 0.0f, ry = 0.0f;
    bool sector = false;
    double from = 0.0, sweep = 0.0;
};

// The ellipse filled, as one polygon near the window: no points when none
// of it lies near the window. Nothing (std::nullopt) when it reaches no
// further than the reach, or its values are not finite or its radii not
// positive: the driver draws it as ever.
std::optional<NearPath> filled_near_window(const NearEllipse& e, const NearWindow& near);
// Its outline (a sector's arc, and with THROUGH_CENTRE its two radii too)
// within the window, as polylines; nothing, as above, when it reaches no
// further than the reach.
std::optional<std::vector<NearPath>> outline_near_window(const NearEllipse& e, const NearWindow& near,
                                                         bool through_centre);
// A filled polygon of N vertices X, Y in device units with a vertex beyond
// the reach, cut round the window (polygon_near_window); no points when
// none of it lies near the window. Nothing when every vertex is within
// reach.
std::optional<NearPath> polygon_near(const float* x, const float* y, int n, const NearWindow& near);

// Runs DRAW with PATH's points in the work block (quin01) and their count
// in N of the driver arguments, as a driver's polygon or polyline operation
// reads them (at most the work block's 5000); the work block's points and
// the driver arguments are put back afterwards.
void with_points(const NearPath& path, const std::function<void()>& draw);
