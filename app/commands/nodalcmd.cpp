#include "app/commands/nodalcmd.h"

#include "app/commands/mapview.h"
#include "app/state/mainstate.h"
#include "lib/window/menus.h"

namespace {

constexpr int MenuNodal = 40037;
constexpr int PropChecked = 2;

}  // namespace

void cmd_nodal_areas() {
    MainState& m = mainstate;
    m.shownodal = m.shownodal == 0 ? 1 : 0;
    WMenuSetState(MenuNodal, PropChecked, m.shownodal);
    redraw_view();
}
