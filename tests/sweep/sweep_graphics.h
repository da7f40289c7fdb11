#pragma once
// What the edge sweep's rows of the graphics core share: the canvas they
// draw on, the count of what they drew and the checks of shapes.
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/sweep/sweep.h"

namespace sweep {

// The root window's client area as the sweep opens it.
constexpr long long W = 160, H = 120;
// The ground painted before each drawing call, and the colour drawn with
// (packed RGB): a pixel changed is a pixel drawn.
constexpr std::uint32_t Ground = 0x204060;
constexpr std::int32_t Ink = 0x0000FF;

// Area and units 0..1 over the whole window, solid fill, line type 0 and
// width 1, plot mode 0, text upright, the ink current under the packed
// model, the current position (0.5, 0.5), and the ground painted.
void canvas();
// Pixels of the window that are not the ground.
long long drawn_pixels();

// What a call must draw: nothing, some of the window but not all, all of
// it, or anything.
enum class Px { Nothing, Some, Every, Any };
Check draws(std::function<Px(const Call&)> expected);
// A shape at the argument of the edge: nothing where it is not finite or
// past the integers (wholly off the window), some of the window otherwise.
Px placed(const Call& c);
// The call draws exactly the pixels REFERENCE draws on the canvas, with the
// current position of the call (REFERENCE runs just before the call).
Check same_as(std::function<void(const Call&)> reference);
// A radius or height ratio: error 20 for 0 or less or NaN, nothing for an
// infinite one, the whole window for one past the integers.
Check ellipse_radius();
// A height ratio: as a radius, but one past the integers draws, within the
// window, the band of the nominal ellipse's width.
Check ellipse_ratio();
// Either, by RATIO.
Check ellipse_size(bool ratio);
// A corner of a rectangle: nothing where it is not finite, the part in the
// window where it lies past the integers.
Check rectangle_corner();

// The rows of the drawing layer, screen device, bitmaps, viewer and stroke
// fonts (sweep_graphics_devices.cpp), of presentation graphics
// (sweep_pgraph.cpp) and of the helpers of both (sweep_graphics_helpers.cpp);
// graphics_rows() holds them.
std::vector<Row> graphics_device_rows();
std::vector<Row> pgraph_rows();
std::vector<Row> graphics_helper_rows();

}  // namespace sweep
