#pragma once
// What the edit control shows of its layout to the tests. The control lays
// its text out in pieces and, on a change, lays out again only the pieces
// the change reaches; the whole text laid out at once must give the same lines.
#include <string>

#include "platform/application/os_window.h"

namespace osw {

// How many characters the edit control lays out in one piece, at least
// (a piece ends where a line may start afresh, and the control lays out at
// most about twice as many at once); returns the number it replaces. A small
// one makes a short text many pieces.
int edit_piece_size(int chars);

// "" when the layout the edit control w keeps for its text gives the same
// lines, places, caret positions and characters under the pointer as its
// whole text laid out at once, and, with paint, paints the same text and
// selection; else the first difference.
std::string edit_layout_difference(OsWindow w, bool paint = true);

}  // namespace osw
