#pragma once
// Intersect: the dialog that names the river-line, attribute and result
// files, and the run of the intersection (app/numerics/intersect.h) on them.
#include <string>

#include "app/state/appdata.h"

// The command's file names and format, kept between its runs.
struct IntersectState {
    std::string riverfile = std::string(TextLength, ' ');
    std::string attrfile = std::string(TextLength, ' ');
    std::string wlevelfile = std::string(TextLength, ' ');
    std::string blevelfile = std::string(TextLength, ' ');
    std::string resistfile = std::string(TextLength, ' ');
    int crossfmt = 0;   // 1 z-format, 2 xyz-format
};
extern IntersectState intersect_state;

// Intersect (MenuIntersect, DialogIntersect).
void cmd_intersect();
