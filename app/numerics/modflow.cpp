/*
 * Interpolates each active GridOption at the MODFLOW cell centres and on a 100 x 100 display grid
 * over the MODFLOW area. modflow_grid first checks the grid size, and begin_run then switches to a
 * Surfer-type display grid and opens the progress dialog. At the first active option, cover_cells
 * walks the triangles once to find the triangle covering each display point and centre, and that
 * coverage then fills every option's values. For each option, the circles marking covered centres
 * are drawn between progress bar steps, and end_option saves and redraws; end_run closes the
 * dialog and sets the grid type to MODFLOW. State passes through the global records dat7, dat8,
 * dat16, dat18 and leakage.
 */
#include "app/numerics/modflow.h"
#include "app/numerics/modflow_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/dialog/fields.h"
#include "app/state/gridframe.h"
#include "app/files/gridfiles.h"
#include "app/numerics/interp.h"
#include "app/numerics/interp_internal.h"
#include "app/records/records.h"
#include "app/state/progress_and_view.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/window/text.h"
#include "resources/zeltramo_ids.h"

namespace {

// Written into every centre of mfval at the start of a run; a centre that no triangle covers keeps
// this value.
constexpr float NoCentreValue = -9999.0f;

// The range of centres lo <= c(k) <= hi when the centres run upwards, else all of them.
void centre_range(const ModflowArray& c, int n, bool sorted, float lo, float hi, int& k1, int& k2) {
    // Unsorted centres, including any NaN that ascending rejects, give the whole range, so every
    // centre is tested.
    if (!sorted) {
        k1 = 1;
        k2 = n;
        return;
    }
    const float* first = c.a.data();
    const float* last = first + n;
    // lower_bound finds the first centre >= lo and upper_bound the first > hi, as 1-based indices;
    // centres 1, 2, 3, 4 with lo 1.5 and hi 3.2 give k1 = 2, k2 = 3. When no centre lies in range,
    // k1 > k2 and the caller's loop runs zero times.
    k1 = static_cast<int>(std::lower_bound(first, last, lo) - first) + 1;
    k2 = static_cast<int>(std::upper_bound(first, last, hi) - first);
}

bool ascending(const ModflowArray& c, int n) {
    // The test is written as !(a <= b) so that a NaN centre also counts as unsorted.
    for (int i = 2; i <= n; ++i)
        if (!(c(i - 1) <= c(i))) return false;
    return true;
}

}  // namespace

bool beside_area(const float* xy) {
    const float gx0 = dat8.gx0, gx1 = dat8.gx1, gy0 = dat8.gy0, gy1 = dat8.gy1;
    // A triangle is skipped only when all three corners lie past the same edge; one straddling a
    // corner of the box is kept.
    return (xy[0] < gx0 && xy[2] < gx0 && xy[4] < gx0) || (xy[0] > gx1 && xy[2] > gx1 && xy[4] > gx1) ||
           (xy[1] < gy0 && xy[3] < gy0 && xy[5] < gy0) || (xy[1] > gy1 && xy[3] > gy1 && xy[5] > gy1);
}

bool modflow_size_ok() {
    if (dat16.ncol >= 1 && dat16.ncol <= MaxModflow && dat16.nrow >= 1 && dat16.nrow <= MaxModflow) return true;
    app_input_error("no MODFLOW grid: define it with DELR and DELC files first");
    return false;
}

namespace {

float circle_radius(int c, int r) { return 0.25f * std::min(dat16.delr(c), dat16.delc(r)); }

}  // namespace

void mark_centre(int c, int r, float cs, float sn) {
    float x = dat16.xcen(c), y = dat16.ycen(r);
    rotate_cs(x, y, -1, cs, sn);
    igrcircle(x, y, circle_radius(c, r));
}

namespace {

// The circles that mark the covered centres, in the order they are drawn,
// are the same for every GridOption: they are placed once per run.
using CentreCircles = CircleSet;

// One pass over the triangles, in element order, finds the covering
// triangle of every display point and cell centre. The pass ends once every
// centre is covered, as the triangle loop of each GridOption would.
void cover_cells(Coverage& disp, Coverage& cells, CentreCircles& circles, int nelem, float cs, float sn) {
    const int ncol = dat16.ncol, nrow = dat16.nrow;
    // Owner 0 marks an uncovered point, since elements are numbered from 1; display points are
    // stored row by row, with j outer.
    disp.owner.assign(static_cast<std::size_t>(DisplayPoints) * DisplayPoints, 0);
    cells.owner.assign(static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow), 0);
    const bool xs = ascending(dat16.xcen, ncol), ys = ascending(dat16.ycen, nrow);
    // The product is computed in long, so ncol * nrow cannot overflow int.
    const long total = static_cast<long>(ncol) * nrow;
    long hits = 0;
    float xy[6];
    // The loop stops early once hits reaches total, since every centre then has an owner; until
    // then, a later triangle that also contains a centre overwrites its owner.
    for (int e = 1; e <= nelem && hits < total; ++e) {
        if (!element_corners(e, xy, cs, sn) || beside_area(xy) || !usable_triangle(xy)) continue;
        int i1, i2, j1, j2;
        if (index_box(xy, DisplayPoints, DisplayPoints, i1, i2, j1, j2)) {
            for (int i = i1; i <= i2; ++i)
                for (int j = j1; j <= j2; ++j)
                    if (inpol3(grid_x(i), grid_y(j), xy))
                        disp.owner[static_cast<std::size_t>((j - 1) * DisplayPoints + (i - 1))] = e;
        }
        const float xmin = std::min({xy[0], xy[2], xy[4]}), xmax = std::max({xy[0], xy[2], xy[4]});
        const float ymin = std::min({xy[1], xy[3], xy[5]}), ymax = std::max({xy[1], xy[3], xy[5]});
        int c1, c2, r1, r2;
        centre_range(dat16.xcen, ncol, xs, xmin, xmax, c1, c2);
        centre_range(dat16.ycen, nrow, ys, ymin, ymax, r1, r2);
        for (int r = r1; r <= r2; ++r) {
            const float yc = dat16.ycen(r);
            std::int32_t* row = cells.owner.data() + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncol);
            for (int c = c1; c <= c2; ++c) {
                if (!inpol3(dat16.xcen(c), yc, xy)) continue;
                std::int32_t& o = row[c - 1];
                // A centre is counted only on its first cover, so one lying on a shared edge
                // counts once.
                if (o == 0) ++hits;
                o = e;
            }
        }
    }
    std::vector<float> gx(DisplayPoints), gy(DisplayPoints);
    for (int i = 1; i <= DisplayPoints; ++i) {
        gx[static_cast<std::size_t>(i) - 1] = grid_x(i);
        gy[static_cast<std::size_t>(i) - 1] = grid_y(i);
    }
    disp.group(nelem, gx.data(), gy.data(), DisplayPoints, MaxGridPoints, cs, sn);
    cells.group(nelem, dat16.xcen.a.data(), dat16.ycen.a.data(), ncol, MaxModflow, cs, sn);
    const std::size_t n = cells.order.size();
    circles.x.resize(n);
    circles.y.resize(n);
    circles.r.resize(n);
    for (std::size_t q = 0; q < n; ++q) {
        const int pt = cells.order[q];
        // order holds row-major indices (r - 1) * ncol + (c - 1); for example, ncol 5 and pt 7
        // give c = 3, r = 2.
        const int c = pt % ncol + 1, r = pt / ncol + 1;
        float x = dat16.xcen(c), y = dat16.ycen(r);
        rotate_cs(x, y, -1, cs, sn);
        circles.x[q] = x;
        circles.y[q] = y;
        circles.r[q] = circle_radius(c, r);
    }
}

}  // namespace

bool begin_run() {
    // Copied so that a refused checkgrid leaves nx, ny and the rest of dat8 as they were.
    const Dat8 before = dat8;
    dat8.nx = DisplayPoints;
    dat8.ny = DisplayPoints;
    if (!checkgrid(GridSurfer)) {
        dat8 = before;
        return false;
    }
    // The grid type stays Surfer while the run lasts; end_run sets it to MODFLOW.
    dat18.gridtype = GridSurfer;
    // Every centre starts at NoCentreValue and every display value at blank, so whatever no
    // triangle covers keeps that value.
    dat16.mfval.a.fill(NoCentreValue);
    dat7.gridval.a.fill(dat7.blank);
    progress_and_view.pltnetw();
    igrfillpattern(4, 3, 3);
    WDialogLoad(DialogProgress);
    WDialogShow(-1, -1, 0, 2);
    WDialogRangeProgressBar(ProgressBar, 1, 100);
    IGrColourN(250);
    return true;
}

bool report_no_centre_overlap() {
    app_input_error("the MODFLOW grid does not overlap the model: no cell centre lies within the mesh");
    return false;
}

void end_option(int k, int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid,
                int loaded, int autosave) {
    if (autosave == 1) savegrd(GridModflow, home_name(autosave_name(k)), dat18.roworder);
    progress_and_view.plot(plotmode, showmesh, showmaps, showcontour, showgridpts, mfgrid, loaded, 0, 0);
}

void end_run() {
    WDialogSelect(DialogProgress);
    WDialogUnload();
    dat18.gridtype = GridModflow;
}

bool modflow_grid(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid, int loaded,
                  int autosave) {
    if (!modflow_size_ok() || !begin_run()) return false;
    const int nelem = element_count();
    const float cs = std::cos(dat12.rotang), sn = std::sin(dat12.rotang);
    Coverage disp, cells;
    CentreCircles circles;
    // The triangles at which the progress bar moves on, and to what.
    std::vector<std::pair<int, int>> steps;
    // The percentage is worked out in long and recorded only where it changes; 250 triangles give
    // steps (1, 0), (3, 1), (5, 2) and so on. With no triangles there are no steps and no
    // division.
    for (int e = 1, shown = -1; e <= nelem; ++e) {
        const int pct = static_cast<int>((static_cast<long>(e) * 100) / nelem);
        if (pct != shown) steps.emplace_back(e, pct);
        shown = pct;
    }
    bool covered = false;
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j') continue;
        leakage.iopt = k;
        option_status(k);
        // The coverage does not depend on the option, so it is computed once, at the first active
        // option, and reused for the rest.
        if (!covered) {
            covered = true;
            cover_cells(disp, cells, circles, nelem, cs, sn);
        }
        fill_from_coverage(disp, k, false);
        cells.fill_nodes(dat16.mfval.a.data(), k);
        // The progress bar and the circles of the covered centres, in the
        // order of the triangles as each GridOption's pass would draw them.
        IGrColourN(wrgb(0, 125, 0));
        std::size_t drawn = 0;
        for (const auto& [e, pct] : steps) {
            // The circles up to the position start gives for triangle e are drawn before the bar
            // moves to that triangle's percentage.
            const auto upto = static_cast<std::size_t>(cells.start[static_cast<std::size_t>(e) - 1]);
            igrcircleset(circles, drawn, upto);
            drawn = upto;
            WDialogPutProgressBar(ProgressBar, pct);
        }
        igrcircleset(circles, drawn, cells.order.size());
        end_option(k, plotmode, showmesh, showmaps, showcontour, showgridpts, mfgrid, loaded, autosave);
    }
    leakage.iopt = NumGridOptions;
    end_run();
    // With no active option nothing is covered, so true is returned without a report.
    if (covered && cells.order.empty()) return report_no_centre_overlap();
    return true;
}

