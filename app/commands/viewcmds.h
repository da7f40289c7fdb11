#pragma once
// The view commands of the main menu: Original, Zoom, Zoom2grid and Center
// change the view window; Location/size and Rotation place and turn the
// regular or MODFLOW grid with the mouse. The mouse commands take the
// following messages themselves until their finishing mouse message; what
// arrives meanwhile is consumed. Each ends with a redraw.
#include <cstdint>

void cmd_original();      // MenuOriginal
void cmd_zoom();          // MenuZoom
void cmd_zoom2grid();     // MenuZoom2Grid
void cmd_center();        // MenuCenter
void cmd_location_size(); // MenuLocationSize
void cmd_rotation();      // MenuRotation

// The regular grid that a Location/size drag from the world point (x1, y1)
// to (x2, y2) places, in whole units as the pointer gives them: the
// rectangle in the grid's rotated frame, with its lower-left corner as the
// origin and the spacing of the present counts' larger step (Arc-Info: the
// cells of that size that fit). A drag that leaves no grid (no extent, or
// fewer than two points per axis) keeps the grid as it was, with a message.
// No redraw.
void place_regular(float x1, float y1, float x2, float y2);

// The zoom and pan keys of the message loop (keypad + and -, the four
// arrows); false, with nothing changed, for any other key.
bool view_key(std::int32_t code);

// rotang from a pointer position about the grid origin, cut to whole
// degrees; a pointer straight above or below the origin keeps the angle.
void angle_from_pointer(float x, float y);
