#pragma once
// River-line intersection: river lines from a line file, with levels,
// widths and resistance from an attribute file, intersected with the nodal
// areas; per node the river length inside its area, weighted by width over
// resistance, gives three parameter files (water level, bottom level,
// resistance). Also the map view's picture of the areas hit.
#include <string>
#include <string_view>
#include <vector>

#include "app/state/appdata.h"
#include "app/records/records.h"
#include "app/state/riverwork.h"

// A river line file: an identifier, a point or an "END" a line, a few
// million points; its echo is drawn as a map layer.
constexpr TextLimits RiverFileLimits{std::size_t{64} << 20, 4096};
// An attribute file: a heading and one record of eight numbers a line,
// hundreds of thousands of river lines.
constexpr TextLimits AttributeFileLimits{std::size_t{16} << 20, 4096};

// The crossing of segment (x1, y1)-(x2, y2) with (x3, y3)-(x4, y4): flag 1
// with the point (xs, ys) when they cross within 0.1 % of each length. A
// vertical or horizontal segment has its start moved by 0.1 first (in the
// caller's variables). Parallel segments give flag 0. The intersection
// below does not use it: it clips each segment against the areas.
void snijlijn(float& x1, float& y1, float x2, float y2, float& x3, float& y3, float x4, float y4, float& xs,
              float& ys, int& flag);

// The intersection of the river lines with the stored nodal areas and the
// three result files (format 1: one value a line, else x, y and value). A
// node's river length is the length of the lines inside its area, a part
// along the border between two areas counting for the area on its left
// (along the mesh's outer border for the one area there). The
// echo of the river lines goes to home + "zeltramo.wat". On unreadable
// input or a file that cannot be opened or written the error is reported,
// nothing is written and the results are cleared (false). River lines whose
// weight is undefined (no attribute record, resistance <= 0, length 0), and
// those whose weights would make a sum or a value of the files beyond the
// range of reals, are skipped and named in one message.
bool snijden(std::string_view riverfile, std::string_view wlevel, std::string_view blevel,
             std::string_view resist, std::string_view attr, int format);
// The nodes near a segment are found through a bucket index of the nodes.
// snijden_by finds them by near instead, which puts the nodes whose places
// lie in the box (xlo, ylo)-(xhi, yhi) into nodes in ascending order: the
// tests put in a scan of every node.
using NodesInBox = void (*)(float xlo, float ylo, float xhi, float yhi, std::vector<int>& nodes);
bool snijden_by(NodesInBox near, std::string_view riverfile, std::string_view wlevel, std::string_view blevel,
                std::string_view resist, std::string_view attr, int format);

// Fills the area of every node hit by the last intersection in its colour.
void draw_intersect();
