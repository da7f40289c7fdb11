/*
 * Draws iso-lines the plain way: levels come from the grid's value range, then each level is drawn
 * either as a mosaic for an ArcInfo grid or cell by cell from every cell's four corner values, and
 * the legend comes last.
 */
#include "tests/reference/reference.h"

#include <vector>

#include "app/state/appdata.h"
#include "app/numerics/contour_internal.h"
#include "app/numerics/legend.h"

void iso_lines_plain(int n, int style) {
    const int nx = dat8.nx, ny = dat8.ny;
    float zmin, zmax;
    grid_range(nx, ny, zmin, zmax);
    const std::vector<Level> levels = contour_levels(n, zmin, zmax);
    // count is the last level's index, so three levels give count 2 and the loop runs k = 0, 1, 2.
    const int count = static_cast<int>(levels.size()) - 1;
    for (int k = 0; k <= count; ++k) {
        const Level& l = levels[static_cast<std::size_t>(k)];
        if (dat18.gridtype == GridArcInfo) {
            mosaic_level(nx, ny, k, l);
            continue;
        }
        for (int i = 1; i < nx; ++i)
            for (int j = 1; j < ny; ++j)
                contour_cell(i, j, k, l, style,
                             centre_value(dat7.gridval(i, j), dat7.gridval(i + 1, j), dat7.gridval(i + 1, j + 1),
                                          dat7.gridval(i, j + 1)));
    }
    legenda(count, level_table, zmin, zmax, style);
}
