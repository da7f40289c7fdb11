#include "app/commands/blnmapcmd.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/commands/apphooks.h"
#include "app/commands/filecmds.h"
#include "app/commands/mapview.h"
#include "app/files/maplayers.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/window/errors.h"
#include "lib/window/text.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "resources/zeltramo_ids.h"

namespace {

// The dialog's fields of a kind are numbered by layer, one after the other.
static_assert(MapLayers == 4 && MapLayerOn4 == MapLayerOn1 + 3 && MapLayerFile4 == MapLayerFile1 + 3 &&
              MapLayerBrowse4 == MapLayerBrowse1 + 3 && MapLayerColour4 == MapLayerColour1 + 3 &&
              MapLayerWidth4 == MapLayerWidth1 + 3);
// The field of layer l among those from first (the field of layer 1) on.
int of_layer(int first, int l) { return first + l - 1; }
// The layer of field v among those from first on; 0 when it is none of them.
int layer_of(int v, int first) { return v >= first && v < first + MapLayers ? v - first + 1 : 0; }

// A file the program can read: a regular file it may open. Nothing of it is
// read (the dialog asks continually).
bool file_exists(std::string_view name) {
    std::int32_t handle = -1;
    std::int64_t size = 0;
    if (os_file_open_regular(txt_c(name), handle, size) != OS_OK) return false;
    os_file_close(handle);
    return true;
}

}  // namespace

void checkmap(std::string_view name, int field) {
    if (txt_blank(name)) return;
    WDialogFieldState(field, file_exists(name) ? 1 : 0);
}

void buttoncol(int colour, int field) {
    igrcolourmodel(8);
    std::int32_t r = 0, g = 0, b = 0;
    wrgbsplit(colour, &r, &g, &b);
    IGrSelect(3, field);
    // Only into the field itself: when it cannot be selected the drawing
    // target is the window, which the square would cover whole.
    if (gstate.DrawableType == 3) {
        IGrArea(0, 0, 1, 1);
        IGrUnits(0, 0, 1, 1);
        igrpalettergb(1, r, g, b, 0);
        IGrColourN(1);
        igrfillpattern(4, 4, 4);
        const float x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 100, 100};
        IGrPolygonComplex(x, y, 4);
    }
    igrinit("  ");
    igrcolourmodel(24);
}

void cmd_blnmap() {
    MapBlnBlock& m = map_bln;
    WDialogLoad(DialogBlnMap);
    for (int l = 1; l <= MapLayers; ++l) {
        WDialogPutCheckBox(of_layer(MapLayerOn1, l), m.mapon(l));
        WDialogPutString(of_layer(MapLayerFile1, l), m.mapfile(l));
        WDialogPutInteger(of_layer(MapLayerWidth1, l), m.mapwidth(l));
    }
    WDialogShow(-1, -1, 0, 2);
    // The layer colours go to the library's debug file, and only when its
    // report mode sends reports there: otherwise each opening would leave a
    // file "debug" in the user's directory.
    if (infoerror(4) == ReportDebugFile) {
        std::string trace;
        for (int l = 1; l <= MapLayers; ++l) {
            trace += ' ';
            trace += std::to_string(m.mapcol(l));
        }
        yydebugc(trace.c_str());
    }
    for (;;) {
        const int v = app_peek_message();
        if (const int l = layer_of(v, MapLayerBrowse1)) {
            std::string name(TextLength, ' ');
            if (selfile(name, "bln", "Read BLN", 0, FileUse::Read) > 0) {
                m.mapfile(l) = name;
                WDialogPutString(of_layer(MapLayerFile1, l), m.mapfile(l));
            }
        } else if (const int c = layer_of(v, MapLayerColour1)) {
            int colour = m.mapcol(c);
            app_select_colour(colour);
            m.mapcol(c) = colour;
        }
        for (int l = 1; l <= MapLayers; ++l) {
            buttoncol(m.mapcol(l), of_layer(MapLayerColour1, l));
            checkmap(m.mapfile(l), of_layer(MapLayerOn1, l));
        }
        if (v == MapShow || v == ButtonOk) {
            // Applying the choices tries every file again, refused or not.
            map_layer_state = MapLayerState{};
            for (int l = 1; l <= MapLayers; ++l) {
                int on = m.mapon(l), width = m.mapwidth(l);
                WDialogGetCheckBox(of_layer(MapLayerOn1, l), on);
                WDialogGetInteger(of_layer(MapLayerWidth1, l), width);
                m.mapon(l) = on;
                m.mapwidth(l) = width;
                // The name as the field holds it, whole; one longer than any
                // file's (said) leaves the layer its name.
                if (on == 1) app_typed_name(of_layer(MapLayerFile1, l), m.mapfile(l));
            }
            const std::string damage = mapbln();
            mainstate.showmaps = 1;
            if (!damage.empty()) app_input_error(damage);
            if (v == ButtonOk) {
                WDialogSelect(DialogBlnMap);
                WDialogUnload();
                redraw_view();
                return;
            }
            redraw_view();
        } else if (v == -1) {
            // Nothing waiting: give the processor back for a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
}
