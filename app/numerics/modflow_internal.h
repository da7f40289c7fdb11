#pragma once
// The pieces of the MODFLOW interpolation, for the plain interpolation the
// tests compare it with.

// The display grid over the MODFLOW area, points per axis.
constexpr int DisplayPoints = 100;

// The triangle (x1, y1, x2, y2, x3, y3) lies wholly beside the MODFLOW area.
bool beside_area(const float* xy);
// A MODFLOW grid is defined; false, reported, otherwise.
bool modflow_size_ok();
// The circle that marks covered centre (c, r) (cs, sn: cosine and sine of
// `rotang`).
void mark_centre(int c, int r, float cs, float sn);
// The start of a MODFLOW run: steps that do not depend on the GridOptions.
// False, with the reason reported and nothing computed, when the display
// grid over the MODFLOW area cannot be one (widths of 0, an origin at the
// end of the range of numbers).
bool begin_run();
// No cell centre lies in the model: a grid of nothing but no-data values
// would pass for a result. Reports it; false.
bool report_no_centre_overlap();
// After GridOption k of a run: its MODFLOW file when autosave is 1, and the
// redraw.
void end_option(int k, int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid,
                int loaded, int autosave);
// The end of a run.
void end_run();
