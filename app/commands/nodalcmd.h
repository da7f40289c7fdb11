#pragma once
// Plot > Nodal areas: the nodal areas (app/numerics/nodal.h) shown or not.

// Plot > Nodal areas (MenuNodalAreas): switches the nodal-area view and redraws.
void cmd_nodal_areas();
