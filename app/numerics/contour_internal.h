#pragma once
// The pieces of the contour pass, for the plain pass the tests compare it
// with.
#include <vector>

#include "app/numerics/contour.h"

// One level of a pass: its value, its band widths and the lower bound of
// its band, in extended precision and as the least single-precision value
// not below it: for a single-precision z, bound <= z exactly when lo <= z.
struct Level {
    float lk = 0, dzlow = 0, dzup = 0;
    long double lo = 0;
    float bound = 0;
    void set_lo(long double v);
};

// The least and greatest of the nx by ny grid's values of magnitude below
// 1E20 (1E10 and -1E10 when there are none).
void grid_range(int nx, int ny, float& zmin, float& zmax);
// The levels of a pass of n levels asked for over zmin..zmax, slot 0 and
// each level with its band: sets `zmin`, `zmax`, `niso` and level_table.
std::vector<Level> contour_levels(int n, float zmin, float zmax);
// The cells of an Arc-Info grid of nx by ny points at level k (index k of
// the levels), filled as rectangles about their points.
void mosaic_level(int nx, int ny, int k, const Level& l);
// The value at a cell's centre from its four corners, in extended precision.
inline float centre_value(float z1, float z2, float z3, float z4) {
    return static_cast<float>(((static_cast<long double>(z3) + z4) + (static_cast<long double>(z1) + z2)) * 0.25L);
}
// Draws cell (i, j) at level k: filled whole when all four corners lie in
// the level's band, otherwise as four triangles around its centre, whose
// value is zc (as centre_value gives it). With once, iso-lines are drawn
// once where the plain way draws them three times (the colour calls
// between stay), for where only the screen's copied pixels see them.
void contour_cell(int i, int j, int k, const Level& l, int style, float zc, bool once = false);
