#pragma once
// Flowlines: the dialog that names the flowline file and the map file, and
// the conversion (app/files/flowlines.h) to BLN or DXF.

// Flowlines (MenuFlowlines, dialog 110).
void cmd_flowlines();
