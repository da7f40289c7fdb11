#pragma once
// Calculation: every active quantity gridded (app/numerics/interp.h,
// app/numerics/modflow.h) onto the grid in force.

// Calculation (command 40006).
void cmd_calculation();
