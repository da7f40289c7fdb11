#include "app/commands/intersectcmd.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/commands/apphooks.h"
#include "app/commands/filecmds.h"
#include "app/commands/mapview.h"
#include "app/commands/onemoment.h"
#include "app/numerics/intersect.h"
#include "app/numerics/nodal.h"
#include "app/records/records.h"
#include "app/state/mainstate.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/lines.h"
#include "lib/window/fetch.h"
#include "lib/window/menus.h"
#include "lib/window/text.h"
#include "resources/mainwin_ids.h"
#include "resources/zeltramo_ids.h"

IntersectState intersect_state;

namespace {

// The map's expose and resize messages are off while the dialog is up. They
// come back as the dialog goes, after Cancel as after OK: the main loop
// switches them on only once a message has reached it, and a resize that
// came first would be lost, leaving the map unredrawn at the new size.
void map_messages(std::int32_t on) {
    wmessageenable(MsgResize, on);
    wmessageenable(MsgExpose, on);
}

void close_dialog() {
    app_unload_dialog(DialogIntersect);
    map_messages(1);
}

}  // namespace

void cmd_intersect() {
    IntersectState& st = intersect_state;
    MainState& m = mainstate;
    map_messages(0);
    WDialogLoad(DialogIntersect);
    WDialogPutString(IntersectRiverFile, st.riverfile);
    WDialogPutString(IntersectAttributeFile, st.attrfile);
    WDialogShow(-1, -1, 0, 2);
    struct Browse {
        int button;
        std::string* name;
        const char* ext;
        const char* title;
        int field;
        FileUse use;
    };
    const Browse browse[] = {
        {IntersectRiverBrowse, &st.riverfile, "ung", "Read ungenerate file", IntersectRiverFile, FileUse::Read},
        {IntersectWaterLevelBrowse, &st.wlevelfile, "*", "Name waterlevel file", IntersectWaterLevelFile,
         FileUse::Write},
        {IntersectBottomLevelBrowse, &st.blevelfile, "*", "Name waterbottom file", IntersectBottomLevelFile,
         FileUse::Write},
        {IntersectResistanceBrowse, &st.resistfile, "*", "Name water-resistance file", IntersectResistanceFile,
         FileUse::Write},
        {IntersectAttributeBrowse, &st.attrfile, "att", "Name atribute file", IntersectAttributeFile, FileUse::Read},
    };
    for (;;) {
        const int v = app_wait_message();
        if (v == ButtonCancel) {
            close_dialog();
            redraw_view();
            return;
        }
        // The five names are read whole, and taken only together: cut, a
        // longer name typed would be another file, a result file another
        // one overwritten. One too long for any file keeps the dialog up.
        if (v == ButtonOk) {
            std::string names[std::size(browse)];
            bool taken = true;
            for (std::size_t k = 0; k < std::size(browse) && taken; ++k) {
                names[k] = *browse[k].name;
                taken = app_typed_name(browse[k].field, names[k]);
            }
            if (!taken) continue;
            for (std::size_t k = 0; k < std::size(browse); ++k) *browse[k].name = names[k];
            break;
        }
        for (const Browse& b : browse)
            if (v == b.button) selfile(*b.name, b.ext, b.title, b.field, b.use);
    }
    WMenuSetState(MenuNodalAreas, MenuStateChecked, 1);
    int fmt = st.crossfmt;
    app_radio_position(IntersectZFormat, fmt);
    st.crossfmt = fmt;
    close_dialog();
    float total = 0;
    nodal_area(0, 0, total);
    // The echo of the river lines lies beside the program's other files,
    // wherever the file dialogs have been browsing.
    // It becomes map layer 4 once written: an intersection that fails
    // leaves the layer the user had, and the settings file names it.
    m.showriver = m.shownodal = m.showmaps = 1;
    if (snijden(st.riverfile, st.wlevelfile, st.blevelfile, st.resistfile, st.attrfile, st.crossfmt))
        map_bln.mapfile(4) = name_field(home_name("zeltramo.wat"));
    prompt_line("");
    IGrColourN(wrgb(200, 190, 30));
    const int nelem = std::clamp(dat4.nelem, 0, MaxElements);
    const int nnode = std::clamp(dat4.nnode, 0, MaxNodes);
    for (int e = 1; e <= nelem; ++e) {
        int n[3];
        for (int q = 0; q < 3; ++q) n[q] = dat4.elnode(e, q + 1);
        if (std::any_of(n, n + 3, [nnode](int k) { return k < 1 || k > nnode; })) continue;
        igrmoveto(dat4.xnode(n[0]), dat4.ynode(n[0]));
        igrlineto(dat4.xnode(n[1]), dat4.ynode(n[1]));
        igrlineto(dat4.xnode(n[2]), dat4.ynode(n[2]));
        igrlineto(dat4.xnode(n[0]), dat4.ynode(n[0]));
    }
}
