/*
 * Fills the display grid and the MODFLOW cell values from the finite-element triangles, one
 * GridOption at a time, the plain way. For each option marked 'j', every element's three nodes are
 * rotated and written to dat3.trixy, its corner values to dat3.triz, and fixy is then called at
 * each point that inpol finds inside. grid_plain tests the points of each triangle's index box,
 * while modflow_grid_plain also tests every cell centre against every triangle and marks each
 * centre it finds. leakage.iopt holds the running option and is set to NumGridOptions afterwards.
 */
#include "tests/reference/reference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/state/appdata.h"
#include "app/state/gridframe.h"
#include "app/numerics/interp.h"
#include "app/numerics/interp_internal.h"
#include "app/commands/mapview.h"
#include "app/numerics/modflow_internal.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/colours.h"
#include "resources/zeltramo_ids.h"

bool grid_plain(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid, int loaded,
                int autosave) {
    // If the size or extent check fails, nothing is touched; otherwise every grid value starts
    // blank, so points that no triangle covers stay blank.
    if (!grid_size_ok() || !grid_extent_ok()) return false;
    dat7.gridval.a.fill(dat7.blank);
    const int nx = dat8.nx, ny = dat8.ny;
    const int nelem = element_count();
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    bool any_option = false, any_point = false;
    // Only options marked 'j' in dat5.opton are computed, and leakage.iopt and option_status are
    // set before the element loop.
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j') continue;
        any_option = true;
        leakage.iopt = k;
        option_status(k);
        for (int e = 1; e <= nelem; ++e) {
            bool nodes_ok = true;
            // An element naming a node outside 1..nnode is skipped before any coordinate is read;
            // nnode has already been clamped to 0..MaxNodes.
            for (int q = 1; q <= 3; ++q) {
                const int n = dat4.elnode(e, q);
                if (n < 1 || n > nnode) nodes_ok = false;
            }
            if (!nodes_ok) continue;
            for (int q = 0; q < 3; ++q) {
                // The corners go into dat3.trixy as x1,y1,x2,y2,x3,y3 from index 1, after
                // rotate(x, y, 1), and are then copied to xy for the local tests.
                float x = dat4.xnode(dat4.elnode(e, q + 1)), y = dat4.ynode(dat4.elnode(e, q + 1));
                rotate(x, y, 1);
                dat3.trixy(2 * q + 1) = x;
                dat3.trixy(2 * q + 2) = y;
            }
            float xy[6], z[3];
            for (int q = 0; q < 6; ++q) xy[q] = dat3.trixy(q + 1);
            if (!usable_triangle(xy)) continue;
            triangle_values(e, k, z);
            for (int q = 0; q < 3; ++q) dat3.triz(q + 1) = z[q];
            int i1, i2, j1, j2;
            if (!index_box(xy, nx, ny, i1, i2, j1, j2)) continue;
            for (int i = i1; i <= i2; ++i) {
                for (int j = j1; j <= j2; ++j) {
                    const float xp = grid_x(i), yp = grid_y(j);
                    float poly[6];
                    std::copy(xy, xy + 6, poly);
                    int inside = 0;
                    inpol(xp, yp, poly, inside, 3);
                    // The index box can reach past the grid, so i and j are checked against 1..nx
                    // and 1..ny before the write, and any_point records that some grid point was
                    // covered.
                    if (inside == 1 && i >= 1 && i <= nx && j >= 1 && j <= ny) {
                        dat7.gridval(i, j) = fixy(xp, yp);
                        any_point = true;
                    }
                }
            }
        }
        after_option(k, plotmode, showmesh, showmaps, showcontour, showgridpts, mfgrid, loaded, autosave);
    }
    leakage.iopt = NumGridOptions;
    // With at least one option on but no grid point inside any triangle, report_no_grid_overlap
    // gives the result; with no option on, the result is true.
    if (any_option && !any_point) return report_no_grid_overlap();
    return true;
}

bool modflow_grid_plain(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid,
                        int loaded, int autosave) {
    // begin_run is only reached when the MODFLOW size check passes, and end_run follows after all
    // the options.
    if (!modflow_size_ok() || !begin_run()) return false;
    const int ncol = dat16.ncol, nrow = dat16.nrow;
    const int nelem = element_count();
    const long total = static_cast<long>(ncol) * nrow;
    // hit holds one flag per cell, with column c and row r at (r-1)*ncol+(c-1): ncol 10, r 2, c 3
    // gives 12. The flags are cleared for each option, and hits counts the ones set.
    std::vector<char> hit(static_cast<std::size_t>(total));
    bool any_option = false;
    for (int k = 0; k < NumGridOptions; ++k) {
        if (dat5.opton(k) != 'j') continue;
        any_option = true;
        leakage.iopt = k;
        option_status(k);
        long hits = 0;
        std::fill(hit.begin(), hit.end(), 0);
        for (int e = 1; e <= nelem; ++e) {
            // The bar shows e*100/nelem percent, so element 50 of 200 gives 25.
            WDialogPutProgressBar(ProgressBar, static_cast<int>((static_cast<long>(e) * 100) / nelem));
            // Each centre counts once, so the triangles are left out only
            // when every centre has its value.
            if (hits >= total) continue;
            float xy[6], z[3];
            // element_corners decides whether the element is used; the xy it fills is then
            // overwritten by the rotated node coordinates below.
            if (!element_corners(e, xy, std::cos(dat12.rotang), std::sin(dat12.rotang))) continue;
            for (int q = 0; q < 3; ++q) {
                float x = dat4.xnode(dat4.elnode(e, q + 1)), y = dat4.ynode(dat4.elnode(e, q + 1));
                rotate(x, y, 1);
                dat3.trixy(2 * q + 1) = x;
                dat3.trixy(2 * q + 2) = y;
            }
            for (int q = 0; q < 6; ++q) xy[q] = dat3.trixy(q + 1);
            if (beside_area(xy) || !usable_triangle(xy)) continue;
            triangle_node_values(e, k, z);
            for (int q = 0; q < 3; ++q) dat3.triz(q + 1) = z[q];
            int i1, i2, j1, j2;
            // Display points use a DisplayPoints by DisplayPoints index box, and i and j get no
            // further range check here.
            if (index_box(xy, DisplayPoints, DisplayPoints, i1, i2, j1, j2)) {
                for (int i = i1; i <= i2; ++i) {
                    for (int j = j1; j <= j2; ++j) {
                        const float xp = grid_x(i), yp = grid_y(j);
                        int inside = 0;
                        inpol(xp, yp, xy, inside, 3);
                        if (inside == 1) dat7.gridval(i, j) = fixy(xp, yp);
                    }
                }
            }
            // Every cell centre is tested against every triangle. A centre inside several
            // triangles keeps the last one's value and is marked each time, but counts in hits
            // once.
            for (int c = 1; c <= ncol; ++c) {
                for (int r = 1; r <= nrow; ++r) {
                    int inside = 0;
                    inpol(dat16.xcen(c), dat16.ycen(r), xy, inside, 3);
                    if (inside != 1) continue;
                    char& h = hit[static_cast<std::size_t>((r - 1) * ncol + (c - 1))];
                    if (!h) {
                        h = 1;
                        ++hits;
                    }
                    dat16.mfval(c, r) = fixy(dat16.xcen(c), dat16.ycen(r));
                    IGrColourN(wrgb(0, 125, 0));
                    mark_centre(c, r, std::cos(dat12.rotang), std::sin(dat12.rotang));
                }
            }
        }
        end_option(k, plotmode, showmesh, showmaps, showcontour, showgridpts, mfgrid, loaded, autosave);
    }
    leakage.iopt = NumGridOptions;
    end_run();
    // The flags are cleared per option, so this check only sees the centres hit under the last
    // option that was on.
    if (any_option && std::find(hit.begin(), hit.end(), 1) == hit.end()) return report_no_centre_overlap();
    return true;
}
