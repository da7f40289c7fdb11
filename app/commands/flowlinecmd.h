#pragma once
// Flowlines: the dialog that names the flowline file and the map file, and
// the conversion (app/files/flowlines.h) to BLN or DXF.

// Flowlines (MenuFlowlines, DialogFlowlines).
void cmd_flowlines();
