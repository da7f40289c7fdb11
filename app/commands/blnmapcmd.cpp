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

namespace {

// Dialog 112 and its fields.
constexpr int MapDialog = 112;
constexpr int FieldCheck = 1079;     // + layer: check boxes 1080..1083
constexpr int FieldName = 1086;      // + layer: file names 1087..1090
constexpr int FieldBrowse = 1052;    // + layer: "Blader" 1053..1056
constexpr int FieldColour = 1105;    // + layer: colour buttons 1106..1109
constexpr int FieldWidth = 1114;     // + layer: widths 1115..1118
constexpr int ShowMap = 1114;
constexpr int Ok = 1;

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
    WDialogLoad(MapDialog);
    for (int l = 1; l <= MapLayers; ++l) {
        WDialogPutCheckBox(FieldCheck + l, m.mapon(l));
        WDialogPutString(FieldName + l, m.mapfile(l));
        WDialogPutInteger(FieldWidth + l, m.mapwidth(l));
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
        if (v >= FieldBrowse + 1 && v <= FieldBrowse + MapLayers) {
            const int l = v - FieldBrowse;
            std::string name(TextLength, ' ');
            if (selfile(name, "bln", "Read BLN", 0, FileUse::Read) > 0) {
                m.mapfile(l) = name;
                WDialogPutString(FieldName + l, m.mapfile(l));
            }
        } else if (v >= FieldColour + 1 && v <= FieldColour + MapLayers) {
            int colour = m.mapcol(v - FieldColour);
            app_select_colour(colour);
            m.mapcol(v - FieldColour) = colour;
        }
        for (int l = 1; l <= MapLayers; ++l) {
            buttoncol(m.mapcol(l), FieldColour + l);
            checkmap(m.mapfile(l), FieldCheck + l);
        }
        if (v == ShowMap || v == Ok) {
            // Applying the choices tries every file again, refused or not.
            map_layer_state = MapLayerState{};
            for (int l = 1; l <= MapLayers; ++l) {
                int on = m.mapon(l), width = m.mapwidth(l);
                WDialogGetCheckBox(FieldCheck + l, on);
                WDialogGetInteger(FieldWidth + l, width);
                m.mapon(l) = on;
                m.mapwidth(l) = width;
                if (on == 1) {
                    // The name as the field holds it, whole.
                    std::int32_t length = 0;
                    WDialogGetStringLength(FieldName + l, length);
                    std::string name(static_cast<std::size_t>(std::max(length, TextLength)), ' ');
                    WDialogGetString(FieldName + l, name);
                    m.mapfile(l) = name_field(txt_trim(name));
                }
            }
            const std::string damage = mapbln();
            mainstate.showmaps = 1;
            if (!damage.empty()) app_input_error(damage);
            if (v == Ok) {
                WDialogSelect(MapDialog);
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
