#pragma once
// BLN map: the dialog of the four map layers (files, colours, widths, which
// are on), drawn by app/files/maplayers.h.
#include <string_view>

// With a name that is not blank: enables the dialog field when the file
// exists, disables it when not. A blank name changes nothing.
void checkmap(std::string_view name, int field);

// Fills a dialog field with a packed RGB colour.
void buttoncol(int colour, int field);

// BLN map (MenuBlnMap): files, colours, widths and which layers are on.
void cmd_blnmap();
