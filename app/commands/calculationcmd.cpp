#include "app/commands/calculationcmd.h"

#include "app/commands/onemoment.h"
#include "app/numerics/interp.h"
#include "app/numerics/modflow.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/window/winops.h"

void cmd_calculation() {
    setoptitles(leakage.leak);
    MainState& m = mainstate;
    const bool chosen = any_option_active();
    m.showcontour = 1;
    bool done = false;
    if (m.mfgrid == 0) {
        done = grid(m.plotmode, m.showmesh, m.showmaps, m.showcontour, m.showgridpts, m.mfgrid, m.loaded, m.autosave);
    } else {
        done = modflow_grid(m.plotmode, m.showmesh, m.showmaps, m.showcontour, m.showgridpts, m.mfgrid, m.loaded,
                            m.autosave);
        // The line above the map is emptied; the margin left of the map is
        // not touched, as the labels of its vertical scale reach into it.
        prompt_line("");
    }
    // Without a quantity the run only blanks the grid: the values of an
    // earlier run are gone, so 2File must not write the blanks as a result.
    if (done && chosen) note_grid_calculated();
    else if (done) reset_grid_calculated();
}
