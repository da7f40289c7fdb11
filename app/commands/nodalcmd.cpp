/*
 * Flips the nodal-area flag between 0 and 1, checks the menu item to match, then redraws.
 */
#include "app/commands/nodalcmd.h"

#include "app/commands/mapview.h"
#include "app/state/mainstate.h"
#include "lib/window/menus.h"
#include "resources/mainwin_ids.h"

void cmd_nodal_areas() {
    MainState& m = mainstate;
    m.shownodal = m.shownodal == 0 ? 1 : 0;
    WMenuSetState(MenuNodalAreas, MenuStateChecked, m.shownodal);
    redraw_view();
}
