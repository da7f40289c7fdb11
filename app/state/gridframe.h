#pragma once
// The grid definition's frame: the spacing and checks that keep a grid
// consistent, and the rotation of the grid frame about its origin. The
// grid commands, the numerics and the file formats all work through these.
#include <cstdint>
#include <string>

#include "app/state/appdata.h"

// Recomputes the derived quantities of the grid: type 0 from the corners and
// counts, type 1 from the Arc-Info corner, cell size and counts; counts above
// `nxmax`, `nymax` are clamped. Other types change nothing. A
// grid needs two points per axis, a positive cell size (Arc-Info) and corners
// that differ in x and in y: anything else is reported and leaves the grid's
// spacing as it was (false).
bool checkgrid(int type);
// Why the grid of the given type that `g` describes (counts clamped as
// checkgrid does) cannot be used; empty when it can. Reports nothing.
std::string grid_fault(int type, const Dat8& g);
// The corners (Arc-Info: from the lower-left corner and the cell size) and
// the spacing of a grid whose counts are at least 2.
void grid_spacing(int type, Dat8& g);

// The count of cells of `size` over `length`, truncated toward zero, the
// quotient taken in single precision as the grid's reals are kept (a double
// quotient of 3801 by the single-precision 3801/39 is 38.9999993, a row
// fewer); a huge or undefined quotient counts as 1000000 (too many).
std::int32_t cells_over(float length, float size);

// Maps a world point into the grid frame (mode 1) or a grid-frame point back
// to the world (other modes), about (`gx0`, `gy0`) by `rotang`.
void rotate(float& x, float& y, int mode);
// The same with the cosine and sine of `rotang` given, for loops that map
// many points; the results equal those of rotate.
// Inline: the covering pass maps three corners of every triangle.
inline void rotate_cs(float& x, float& y, int mode, float c, float s) {
    const float gx0 = dat8.gx0, gy0 = dat8.gy0;
    const float X = x - gx0, Y = y - gy0;
    if (mode == 1) {
        x = gx0 + X * c + Y * s;
        y = gy0 + Y * c - X * s;
    } else {
        x = gx0 + X * c - Y * s;
        y = gy0 + Y * c + X * s;
    }
}

// Makes (x0, y0) the lower-left corner of the rectangle spanned with (x1, y1)
// in the frame rotated by angle.
void chk_origin(float& x0, float& y0, float& x1, float& y1, float angle);

// The largest angle in whole degrees that a 12-character text holds, with
// its sign.
inline constexpr long long MaxShownDegrees = 99999999999LL;
// The angle of `rotang` in whole degrees, as the dialogs show it: rounded
// to the nearest, or, beyond MaxShownDegrees either way, as
// rotang_degrees_in_turn gives it.
long long rotang_degrees();
// An angle in degrees as the settings file keeps it: in whole degrees
// (halves away from zero) less its whole turns, -359..359, the sign kept.
// A value that is no number counts as 0.
int degrees_in_turn(long double degrees);
// The angle of `rotang` in whole degrees less its whole turns, -359..359:
// the same grid, in a number that any field holds.
int rotang_degrees_in_turn();
// `rotang` from an angle in degrees.
float degrees_to_rotang(float degrees);
