/*
 * Derives and checks the spacing of the regular grid in dat8, and maps points between the world
 * and the grid frame rotated by dat12.rotang. grid_fault tests a copy with grid_spacing applied,
 * so checking never changes the grid. checkgrid clamps the counts in dat8, asks grid_fault, and
 * writes the spacing back only when no fault is found. The other routines convert the rotation
 * between radians and whole degrees and order rectangle corners in the rotated frame.
 */
#include "app/state/gridframe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/records/records.h"
#include "app/state/mainstate.h"
#include "lib/window/text.h"

void grid_spacing(int type, Dat8& g) {
    if (type == GridArcInfo) {
        // Arc-Info cells are centred half a cell in: xll = 0, cellsize = 10 and nx = 5 give gx0 =
        // 5, gx1 = 45 and dx = 40 / 4 = 10.
        const float h = g.cellsize * 0.5f;
        g.gx0 = g.xll + h;
        g.gy0 = g.yll + h;
        g.gx1 = (g.xll - h) + g.cellsize * static_cast<float>(g.nx);
        g.gy1 = (g.yll - h) + g.cellsize * static_cast<float>(g.ny);
    }
    g.dx = (g.gx1 - g.gx0) / static_cast<float>(g.nx - 1);
    g.dy = (g.gy1 - g.gy0) / static_cast<float>(g.ny - 1);
}

std::string grid_fault(int type, const Dat8& g) {
    if (type != GridSurfer && type != GridArcInfo) return {};
    const int nx = std::min(g.nx, g.nxmax), ny = std::min(g.ny, g.nymax);
    if (nx < 2 || ny < 2)
        return "a grid needs at least 2 points along x and along y; it has " + std::to_string(nx) + " x " +
               std::to_string(ny);
    // Written as a negation so that NaN fails too.
    if (type == GridArcInfo && !(g.cellsize > 0 && std::isfinite(g.cellsize)))
        return "the cell size " + txt_c(edit_g(g.cellsize, 15, 6)) + " is not a positive number";
    Dat8 d = g;
    d.nx = nx;
    d.ny = ny;
    grid_spacing(type, d);
    // Points that coincide, or lie beyond the range of numbers, make no grid.
    if (!(d.dx != 0 && d.dy != 0 && std::isfinite(d.dx) && std::isfinite(d.dy) && std::isfinite(d.gx0) &&
          std::isfinite(d.gy0) && std::isfinite(d.gx1) && std::isfinite(d.gy1)))
        return "the grid has no extent: its corners must differ in x and in y and be finite numbers";
    return {};
}

bool checkgrid(int type) {
    if (type != GridSurfer && type != GridArcInfo) return true;
    // The clamped counts stay in dat8 even when the check below fails.
    if (dat8.nx > dat8.nxmax) dat8.nx = dat8.nxmax;
    if (dat8.ny > dat8.nymax) dat8.ny = dat8.nymax;
    if (const std::string why = grid_fault(type, dat8); !why.empty()) {
        app_input_error(why);
        return false;
    }
    grid_spacing(type, dat8);
    return true;
}

void rotate(float& x, float& y, int mode) {
    const float r = dat12.rotang;
    rotate_cs(x, y, mode, std::cos(r), std::sin(r));
}

void chk_origin(float& x0, float& y0, float& x1, float& y1, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // u and v are the diagonal's lengths along the rotated axes; a zero in either matches no case
    // and leaves the points unchanged.
    const float dx = x1 - x0, dy = y1 - y0;
    const float u = dx * c + dy * s;
    const float v = dy * c - dx * s;
    const float ox0 = x0, oy0 = y0, ox1 = x1, oy1 = y1;
    if (u > 0 && v > 0) return;
    // At angle 0, (0, 0) and (-4, 3) give u = -4 and v = 3, and become (-4, 0) and (0, 3).
    if (v > 0 && u < 0) {
        x0 = ox0 + u * c;
        y0 = oy0 + u * s;
        x1 = ox0 - v * s;
        y1 = oy0 + v * c;
    } else if (v < 0 && u < 0) {
        x0 = ox1;
        y0 = oy1;
        x1 = ox0;
        y1 = oy0;
    } else if (v < 0 && u > 0) {
        x0 = ox0 - v * s;
        y0 = oy0 + v * c;
        x1 = ox0 + u * c;
        y1 = oy0 + u * s;
    }
}

std::int32_t cells_over(float length, float size) {
    const float n = length / size;
    // The negated test also sends NaN and infinity to 1000000.
    if (!(n < 1.0e6f)) return 1000000;
    return static_cast<std::int32_t>(n);
}

int degrees_in_turn(long double degrees) {
    // fmod keeps the sign: 725.6 becomes 5.6 and rounds to 6, while -725.6 gives -6.
    degrees = std::isfinite(degrees) ? std::fmod(degrees, 360.0L) : 0.0L;
    // Rounded after the whole turns are off, and again off after rounding:
    // many whole turns read as degrees come to 359.7, which rounds to a
    // full turn.
    return static_cast<int>(std::lround(static_cast<float>(degrees)) % 360);
}

int rotang_degrees_in_turn() { return degrees_in_turn(static_cast<long double>(dat12.rotang) / MainPi * 180.0L); }

long long rotang_degrees() {
    const long double r = std::round(static_cast<long double>(dat12.rotang) * 180.0L / MainPi);
    // Every angle whose whole degrees the 12-character texts hold is shown
    // as it is; one beyond them is shown as the grid lies, within one turn.
    if (std::fabs(r) <= MaxShownDegrees) return static_cast<long long>(r);
    return rotang_degrees_in_turn();
}

float degrees_to_rotang(float degrees) {
    // 0.0055555557f is 1/180 in single precision, and the product is taken in float before MainPi
    // widens it: 90 gives 0.5 times MainPi.
    return static_cast<float>(static_cast<long double>(degrees * 0.0055555557f) * MainPi);
}
