#pragma once
// Flowlines: the dialog that names the flowline file and the map file, and
// the conversion (app/files/flowlines.h) to BLN or DXF.
#include <string>

#include "app/state/appdata.h"

// The command's choices, kept between its runs.
struct FlowlineState {
    std::string flowfile = std::string(TextLength, ' ');
    std::string flowmap = std::string(TextLength, ' ');
    int flowfmt = 0;    // 1 BLN, 2 DXF
    int flowmode = 0;   // 1 overwrite, 2 append
};
extern FlowlineState flowline_state;

// Flowlines (MenuFlowlines, DialogFlowlines).
void cmd_flowlines();
