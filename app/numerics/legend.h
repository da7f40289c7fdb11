#pragma once
// Contour colours and the legend beside the map view.
#include <cstdint>

// Packed RGB colour of contour level i along the ramp red, yellow, green,
// cyan, blue for the `niso` levels of the last contour pass. An index past
// the last level repeats the colour of the previous call.
std::int32_t ncolor(int i);

// The map's frame in the drawable, in fractions of it: the axes span 0.1 to
// `right` by 0.1 to `top`, and the world from the view's lower left to
// (`x_end`, `y_end`). Where the view reaches past the model on the right or
// at the top while its other edge is the model's, the frame ends with the
// model there; otherwise it is the view's, to 0.9 both ways.
struct MapFrame {
    float right = 0.9f, top = 0.9f;
    float x_end = 0, y_end = 0;
};
MapFrame map_frame();

// Draws the legend of n levels (levels[0] = zmin, levels[1..n] the levels)
// beside the map's frame: boxes for style 1, thin bars for style -1,
// nothing for style 0.
void legenda(int n, const float* levels, float zmin, float zmax, int style);

// Forgets the colour of the previous call. Used by tests.
void reset_legend_state();
