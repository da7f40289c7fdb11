#pragma once
// The three Grid commands: where node values are interpolated (a regular
// grid, optionally rotated about its origin, or the cell centres of a
// MODFLOW grid). The checks and the frame they keep consistent are in
// app/state/gridframe.h.

// Grid > Surfer (MenuSurfer), Grid > Arc-Info (MenuArcInfo) and Grid > MODFLOW
// (MenuModflow). Each shows its dialog (DialogSurfer, DialogArcInfo,
// DialogModflow) and takes the entries; an entry that is not a number leaves
// its quantity unchanged. Entries that make no grid (fewer than two points per
// axis, corners without extent, a cell size that is not positive, DELR or DELC
// files that cannot be read, hold no values or widths adding up past the range
// of numbers) are reported and the command is abandoned with the grid as it was
// before the command.
void cmd_surfer();
void cmd_arcinfo();
void cmd_modflow();
