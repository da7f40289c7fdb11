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
#include "resources/zeltramo_ids.h"

FlowlineState flowline_state;

void cmd_flowlines() {
    FlowlineState& st = flowline_state;
    MainState& m = mainstate;
    WDialogLoad(DialogFlowlines);
    WDialogPutString(FlowlineFile, st.flowfile);
    WDialogPutString(FlowlineMapFile, st.flowmap);
    if (st.flowfmt == 2) WDialogPutRadioButton(FlowlineDxf);
    if (st.flowfmt == 1) WDialogPutRadioButton(FlowlineBln);
    if (st.flowmode == 2) WDialogPutRadioButton(FlowlineAppend);
    if (st.flowmode == 1) WDialogPutRadioButton(FlowlineOverwrite);
    WDialogShow(-1, -1, 0, 2);
    for (;;) {
        const int v = app_wait_message();
        if (v == ButtonCancel) {
            app_unload_dialog(DialogFlowlines);
            return;
        }
        // The names are read whole: cut, a longer map name would be another
        // file, which the conversion would overwrite. One too long for any
        // file keeps the dialog up for it.
        if (v == FlowlineConvert) {
            std::string flowfile = st.flowfile, flowmap = st.flowmap;
            if (!app_typed_name(FlowlineFile, flowfile) || !app_typed_name(FlowlineMapFile, flowmap)) continue;
            st.flowfile = flowfile;
            st.flowmap = flowmap;
            break;
        }
        if (v == FlowlineBrowse) {
            selfile(st.flowfile, "#??", "Read FEM flowline file", FlowlineFile, FileUse::Read);
        } else if (v == FlowlineMapBrowse) {
            st.flowmap = choose_file("*.bln;*.dxf|*.bln;*.dxf|", m.selflags | FileSave, "Write map file");
            if (st.flowmap.empty()) st.flowmap.assign(TextLength, ' ');
            WDialogPutString(FlowlineMapFile, st.flowmap);
        }
    }
    int fmt = 1, mode = 1;
    app_radio_position(FlowlineBln, fmt);
    app_radio_position(FlowlineOverwrite, mode);
    st.flowfmt = fmt;
    st.flowmode = mode;
    app_unload_dialog(DialogFlowlines);
    m.showmaps = 1;
    const int append = st.flowmode == 1 ? 0 : 1;
    // Layer 4 shows the BLN file once it is written: a conversion that
    // fails leaves the layer the user had, and the settings file names it.
    const std::string bln = st.flowfmt == 1 ? name_field(txt_trim(st.flowmap)) : name_field(home_name("zeltramo.bln"));
    if (flow2bln(st.flowfile, bln, append)) {
        map_bln.mapfile(4) = bln;
        if (st.flowfmt != 1) bln2dxf(bln, st.flowmap);
    }
    // The progress line goes once the work is done.
    prompt_line("");
}
