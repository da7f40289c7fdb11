#pragma once
// Calculation: every active quantity gridded (app/numerics/interp.h,
// app/numerics/modflow.h) onto the grid in force.

// Calculation (MenuCalculation).
void cmd_calculation();
