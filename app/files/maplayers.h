#pragma once
// BLN map layers over the map view and the BLN map command.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "app/state/appdata.h"
#include "app/records/records.h"

// A BLN file, read as a map layer or converted to DXF: a few million points,
// and a line long enough for a polygon block of the reader's 10,000 points
// written on one line.
constexpr TextLimits BlnFileLimits{std::size_t{64} << 20, std::size_t{1} << 20};

// The layer files refused (too large, a line too long, unreadable), each as
// its name, size and last write when it was refused: the redraws pass such
// a file over, without reading it or saying so again, until it or the
// layer's name changes.
struct MapLayerState {
    struct Refused {
        std::string name;
        std::int64_t size = -1;
        std::time_t written = 0;
    };
    std::array<Refused, MapLayers> refused;
};
extern MapLayerState map_layer_state;

// Draws every layer that is on, in layer order: polylines for a width of 1
// or more, filled polygons for a width of 0. A layer whose file does not
// exist draws nothing. A point that cannot be read ends its layer there
// (what was drawn stays); the text of the first such damage of the call is
// returned (empty when every layer was whole), for the command to report.
// A layer file past its limits (BlnFileLimits) or that cannot be read is
// refused: reported once, after the layers are drawn, and passed over (it
// draws nothing) until it changes.
std::string mapbln();

// Draws the blocks of a BLN file as polylines in the line-map colour; the
// first read that fails ends the drawing. Nothing when the file does not
// exist; a file past the limits or that cannot be read is reported.
void map(std::string_view name);
