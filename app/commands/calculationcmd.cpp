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
    // Without a quantity there is nothing to grid: say so rather than show
    // an empty grid under the last quantity's name.
    bool chosen = false;
    for (int k = 0; k < NumGridOptions; ++k) chosen = chosen || dat5.opton(k) == 'j';
    if (!chosen) {
        windowoutstatusbar(3, "option: ");
        app_input_error("no quantity is chosen to grid; choose one or more under Options");
        return;
    }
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
    if (done) note_grid_calculated();
}
