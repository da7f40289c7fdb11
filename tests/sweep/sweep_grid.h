#pragma once
// The edge sweep's rows of the editor and of the grid window
// (sweep_editor.cpp) and of their helpers (sweep_grid_helpers.cpp);
// grid_rows() holds them with the grid control's.
#include <vector>

#include "tests/sweep/sweep.h"

namespace sweep {

std::vector<Row> editor_rows();
std::vector<Row> grid_window_rows();
std::vector<Row> grid_helper_rows();

}  // namespace sweep
