#pragma once
// The world to device transform in place, for the callers that walk many
// points: yye2i is this, out of line.
#include "lib/graphics/gstate.h"

// Intermediate results are not rounded to 32 bits.
inline void world_to_device(const GraphicsState& g, float x, float y, float& xd, float& yd) {
    using Ext = long double;
    xd = static_cast<float>((static_cast<Ext>(x) - g.ux1) * g.sx + g.wx1);
    yd = static_cast<float>((static_cast<Ext>(y) - g.uy1) * g.sy + g.wy1);
}
