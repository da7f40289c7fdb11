#include "app/commands/flowlinecmd.h"

#include "app/commands/apphooks.h"
#include "app/commands/filecmds.h"
#include "app/commands/onemoment.h"
#include "app/files/bln2dxf.h"
#include "app/files/flowlines.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/dialog/commondlg.h"
#include "lib/dialog/fields.h"
#include "lib/window/text.h"

namespace {

constexpr int DialogFlow = 110;

}  // namespace

void cmd_flowlines() {
    FlowlineState& st = flowline_state;
    MainState& m = mainstate;
    WDialogLoad(DialogFlow);
    WDialogPutString(1109, st.flowfile);
    WDialogPutString(1110, st.flowmap);
    if (st.flowfmt == 2) WDialogPutRadioButton(1056);
    if (st.flowfmt == 1) WDialogPutRadioButton(1055);
    if (st.flowmode == 2) WDialogPutRadioButton(1107);
    if (st.flowmode == 1) WDialogPutRadioButton(1106);
    WDialogShow(-1, -1, 0, 2);
    for (;;) {
        const int v = app_wait_message();
        if (v == 2) {
            app_unload_dialog(DialogFlow);
            return;
        }
        if (v == 1003) break;
        if (v == 1053) {
            selfile(st.flowfile, "#??", "Read FEM flowline file", 1109, FileUse::Read);
        } else if (v == 1054) {
            st.flowmap = choose_file("*.bln;*.dxf|*.bln;*.dxf|", m.selflags | FileSave, "Write map file");
            if (st.flowmap.empty()) st.flowmap.assign(TextLength, ' ');
            WDialogPutString(1110, st.flowmap);
        }
    }
    WDialogGetString(1109, st.flowfile);
    WDialogGetString(1110, st.flowmap);
    int fmt = 1, mode = 1;
    app_radio_position(1055, fmt);
    app_radio_position(1106, mode);
    st.flowfmt = fmt;
    st.flowmode = mode;
    app_unload_dialog(DialogFlow);
    m.showmaps = 1;
    const int append = st.flowmode == 1 ? 0 : 1;
    if (st.flowfmt == 1) {
        map_bln.mapfile(4) = name_field(txt_trim(st.flowmap));
        flow2bln(st.flowfile, map_bln.mapfile(4), append);
    } else {
        map_bln.mapfile(4) = name_field(home_name("zeltramo.bln"));
        if (flow2bln(st.flowfile, map_bln.mapfile(4), append)) bln2dxf(map_bln.mapfile(4), st.flowmap);
    }
    // The progress line goes once the work is done.
    prompt_line("");
}
