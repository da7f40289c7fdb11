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

// The digits of V to D decimals as printf gives them (no edge of a real
// lies half way between two, where printf and the number writer part), a
// zero without its sign; a value not finite is 0. The oracle of the
// drivers' number writers (sweep_writers.cpp).
std::string decimals(double v, int d);

// Whether the file a routine takes TEXT to name (up to its first NUL,
// without the blanks around it) is in the sweep's folder: earlier rows
// leave files under the names of the text edges.
bool file_there(const std::string& text);

// The rows of the drawing layers and memory metafiles
// (sweep_hardcopy_layers.cpp), of the raster page and image files
// (sweep_raster.cpp) and of the helpers of hardcopy and raster
// (sweep_hardcopy_helpers.cpp); hardcopy_raster_rows() holds them.
std::vector<Row> hardcopy_layer_rows();
std::vector<Row> raster_rows();
std::vector<Row> hardcopy_helper_rows();

// The formats of the line writers' table (sweep_writers.cpp), by the
// reader that reads back what they wrote: none (HP-GL, HP-GL/2),
// Ghostscript, ezdxf, an XML parser.
enum class WriterFormat { None, PostScript, Dxf, Svg };
// The table's rows of one format.
std::vector<Row> writer_rows(WriterFormat format);
// What the rows of a format wrote, collected from the start (begin) and
// read back by the format's reader (a skip where it is not installed).
void begin_read_back();
void read_back_writes(WriterFormat format);

}  // namespace sweep
