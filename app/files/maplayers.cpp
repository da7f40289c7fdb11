#include "app/files/maplayers.h"

#include <algorithm>
#include <vector>

#include "app/state/appdata.h"
#include "app/records/records.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/window/errors.h"
#include "lib/window/text.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"

MapLayerState map_layer_state;

namespace {

// Points of one polygon block the reader keeps; the rest of a longer block
// is read past.
constexpr int PolygonPoints = 10000;

// Whether a layer's file is there (what is there, in info): a missing file
// draws nothing and is not reported.
bool layer_file(const std::string& name, OsFileInfo& info) {
    return !name.empty() && os_file_info(name, info) == OS_OK;
}

// Reads a count line; false at the end of the file or on a count that is
// not a number.
bool read_count(TextIn& in, std::int32_t& n) {
    FreeRead r(in);
    r.i(n);
    return r.end() == RecStatus::Ok && r.items() == 1;
}

bool read_point(TextIn& in, float& x, float& y) {
    FreeRead r(in);
    r.r(x).r(y);
    return r.end() == RecStatus::Ok && r.items() == 2;
}

// The text that names a damaged layer file: where the point could not be read.
std::string damage_text(const TextIn& in) {
    return "map file " + shown_name(in.name()) + ", line " + std::to_string(in.line_number()) +
           ": a point cannot be read; the layer ends there";
}

// One layer drawn as polylines; false when a point could not be read.
bool polyline_layer(TextIn& in) {
    std::int32_t n = 0;
    while (read_count(in, n)) {
        for (std::int32_t i = 1; i <= n; ++i) {
            float x = 0, y = 0;
            if (!read_point(in, x, y)) return false;
            if (i == 1)
                igrmoveto(x, y);
            else
                igrlineto(x, y);
        }
    }
    return true;
}

// One layer drawn as filled polygons, each block's points read in one
// free-format record; false when the points could not be read.
bool polygon_layer(TextIn& in) {
    std::vector<float> px(PolygonPoints), py(PolygonPoints);
    std::int32_t n = 0;
    while (read_count(in, n)) {
        FreeRead r(in);
        if (n <= 0) {
            // An empty block still takes its line.
            r.end();
            continue;
        }
        int kept = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            float x = 0, y = 0;
            r.r(x).r(y);
            if (r.status() != RecStatus::Ok || r.items() != 2 * (i + 1)) return false;
            if (kept < PolygonPoints) {
                px[static_cast<std::size_t>(kept)] = x;
                py[static_cast<std::size_t>(kept)] = y;
                ++kept;
            }
        }
        if (r.end() != RecStatus::Ok) return false;
        igrfillpattern(4, 4, 4);
        IGrPolygonComplex(px.data(), py.data(), kept);
    }
    return true;
}

}  // namespace

std::string mapbln() {
    std::string damage;
    std::vector<std::string> refusals;
    igrcolourmodel(24);
    for (int l = 1; l <= MapLayers; ++l) {
        if (map_bln.mapon(l) != 1) continue;
        const std::string name = txt_c(map_bln.mapfile(l));
        IGrColourN(map_bln.mapcol(l));
        igrlinewidth(map_bln.mapwidth(l));
        // Opening only reads: a missing file is not created.
        OsFileInfo info;
        if (!layer_file(name, info)) continue;
        MapLayerState::Refused& refused = map_layer_state.refused[static_cast<std::size_t>(l - 1)];
        if (refused.name == name && refused.size == info.size && refused.written == info.write_time) continue;
        TextIn in;
        if (in.open(name, BlnFileLimits)) {
            const bool whole = map_bln.mapwidth(l) >= 1 ? polyline_layer(in) : polygon_layer(in);
            if (!in.failed()) {
                refused = {};
                if (!whole && damage.empty()) damage = damage_text(in);
                continue;
            }
        }
        refused = {name, info.size, info.write_time};
        const std::string why = app_read_failure(in);
        if (std::find(refusals.begin(), refusals.end(), why) == refusals.end()) refusals.push_back(why);
    }
    igrlinewidth(1);
    // Said once the drawing is done, not between its layers.
    for (const std::string& why : refusals) app_input_error(why);
    return damage;
}

void map(std::string_view name) {
    OsFileInfo info;
    if (!layer_file(txt_c(name), info)) return;
    TextIn in;
    if (!in.open(name, BlnFileLimits)) {
        app_input_error(app_read_failure(in));
        return;
    }
    IGrColourN(mapcolour.linemapcol);
    polyline_layer(in);
    app_read_failed(in);
}
