#pragma once
// The edge sweep's rows of the editor and of the grid window
// (sweep_editor.cpp); grid_rows() holds them with the grid control's.
#include <vector>

#include "tests/sweep/sweep.h"

namespace sweep {

std::vector<Row> editor_rows();
std::vector<Row> grid_window_rows();

}  // namespace sweep
