#pragma once
// The plain ways the program's short ways must equal: each does the work the
// way that is easiest to see right, and the tests compare the two. Only the
// tests and the benchmarks that show the difference link them; the program
// carries the short ways alone.
#include <string>
#include <string_view>

#include "app/files/femread.h"

// iso_lines visiting every cell at every level.
void iso_lines_plain(int n, int style);

// grid computed triangle by triangle for each GridOption, every point of a
// triangle's index box tested by the angle sum.
bool grid_plain(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid, int loaded,
                int autosave);

// modflow_grid with every triangle testing every cell centre for each
// GridOption.
bool modflow_grid_plain(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid,
                        int loaded, int autosave);

// nodal_area with each polygon side's lengths and angle computed on their
// own and every node's neighbours ordered by the heapsort of their
// direction keys.
void nodal_area_plain(int node, int fill, float& total);

// calcprof with every triangle tested at every point.
bool calcprof_plain(int n, std::string& name);

// snijden with every node tested against every segment's box.
bool snijden_plain(std::string_view riverfile, std::string_view wlevel, std::string_view blevel,
                   std::string_view resist, std::string_view attr, int format);

// readout_triangle by testing every element in turn.
int readout_triangle_plain(float x, float y);

// pltnetw drawing every cell's outline, whatever its size.
void pltnetw_plain();

// build_triangles by searching every triangle built so far.
int build_triangles_plain(FemModel& m, TriangleSink sink = nullptr);
