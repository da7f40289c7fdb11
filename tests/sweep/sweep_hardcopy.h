#pragma once
// What the edge sweep's rows of hardcopy and the raster page share: the
// driver channel opened on a file of the sweep's folder and what was
// written on it.
#include <functional>
#include <string>
#include <vector>

#include "tests/sweep/sweep.h"

namespace sweep {

// Channel 2 opened on "chan.out" (the working output name set to it).
void open_channel();
// Channel 2 closed; what it wrote, and the file emptied for the next call.
std::string channel_text();
// CHECK of the text the call wrote on the channel (closing it).
Check writes(std::function<void(const Call&, const std::string&)> check_text);
// The text written holds no "nan", "inf" nor asterisks of an overflowing
// field; the nominal call wrote something.
Check writes_clean();

// Whether the file a routine takes TEXT to name (up to its first NUL,
// without the blanks around it) is in the sweep's folder: earlier rows
// leave files under the names of the text edges.
bool file_there(const std::string& text);

// The rows of the drawing layers and memory metafiles
// (sweep_hardcopy_layers.cpp) and of the raster page and image files
// (sweep_raster.cpp); hardcopy_raster_rows() holds them.
std::vector<Row> hardcopy_layer_rows();
std::vector<Row> raster_rows();

}  // namespace sweep
