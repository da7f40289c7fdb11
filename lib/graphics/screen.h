#pragma once
// The screen device: the graphics driver of the screen side. It carries out
// operations 1..40 of the driver protocol on the current drawable through
// the drawing layer (gdi.h), converting device units (y up from the bottom)
// into surface rows (y down).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "lib/graphics/gdi.h"

void yygapi(std::int32_t op);

// Lines through the first N points of the work block (device units), each
// drawn as operation 2 would draw it, in one call to the drawing layer.
// Only while the screen device proper takes lines with its own drawing
// layer (yyscreenlines_taken), as the line-by-line route would send them.
bool yyscreenlines_taken();
void yyscreenlines(std::int32_t n);

// Whether solid filled polygons and colours reach the screen device proper
// alone (no recorder takes them, screen graphics on) and go through its own
// drawing layer straight onto pixels under the copy operation
// (yywinsolidpixels): there two solid polygons of one colour drawn one right
// after the other leave the pixels that one polygon covering exactly the
// same pixels leaves.
bool yyscreenfills_taken();

// The start and end pixels of the sector of operation 13 or 14 or the arc
// of 34, for the screen and the printer alike. The radial points are the
// centre (CX, CY) plus the radii X(2), Y(2) times the cosine and sine of
// the angles X(3), Y(3) (radians) of the driver operands, kept in extended
// precision until MAP turns each into a pixel (x right, row down). When
// both fall on one pixel and the sweep Y(4) is at most 10 degrees, the end
// moves one pixel away by the quadrant of the start angle X(4) (degrees),
// so that the surface draws a sliver and not a whole ellipse.
struct SectorPixels {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
using SectorPixelMap = std::function<void(long double x, long double y, std::int32_t& px, std::int32_t& row)>;
SectorPixels yysectorpixels(long double cx, long double cy, const SectorPixelMap& map);
// The same in whole pixels held in doubles, for a sector whose radial
// points lie beyond the 32-bit range.
struct SectorPixelsWide {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
using SectorPixelMapWide = std::function<void(long double x, long double y, double& px, double& row)>;
SectorPixelsWide yysectorpixels_wide(long double cx, long double cy, const SectorPixelMapWide& map);

// Device statics kept between operations.
struct ScreenDeviceState {
    // Key of the font last made: width, height, angle, family, style flags
    // (-1 when invalid) and, for family 0, the face name.
    struct FontCache {
        std::int32_t width = -1, height = -1, angle = -1, family = -1, flags = -1;
        std::string name = std::string(100, ' ');
    } font_cache;
    std::int32_t cell_height = 0;
    std::int32_t ascent = 0;
    std::int32_t alphabet_width = 0;
    std::int32_t PaletteBatchMode = 0;
    std::int32_t palette_mode = 0;   // mode of the entry operation 35 sends
};
extern ScreenDeviceState screen_device;

// The gradient vertex block that the sender of operation 40 fills: vertex
// count, colours and triangles (the REAL vertices are in quin01), and the
// integer pixel arrays the device converts them to.
struct GradientVertexBlock {
    std::int32_t n = 0;
    std::array<std::int32_t, 1000> ix{};
    std::array<std::int32_t, 1000> iy{};
    std::array<std::int32_t, 1000> rgb{};
    std::array<std::int32_t, 2994> triangles{};
    std::int32_t t = 0;
};
extern GradientVertexBlock gradient_block;

// The memory metafiles' size, which the screen device reads for operation
// 30; start-up enters it with the other memory-metafile links
// (install_memory_metafiles, docs/wiring.md). While it is empty, the device
// behaves as described beside it.
struct ScreenLinks {
    // Memory metafiles: width in pixels and in points of metafile ident
    // (empty: operation 30 on a metafile takes the screen line width).
    bool (*metafile_size)(std::int32_t ident, std::int32_t& width_pixels, std::int32_t& width_points) = nullptr;
};
extern ScreenLinks screen_links;

// Test seam: the drawing-layer routines the screen device calls; tests put
// stand-ins in their place to see the calls.
struct ScreenDrawingLayer {
    decltype(&yywinarc) arc = &yywinarc;
    decltype(&yywinblit) blit = &yywinblit;
    decltype(&yywinclear) clear = &yywinclear;
    decltype(&yywinclip) clip = &yywinclip;
    decltype(&yywincolour) colour = &yywincolour;
    decltype(&yywindrawstring) drawstring = &yywindrawstring;
    decltype(&yywinellipse) ellipse = &yywinellipse;
    decltype(&yywingetpixelrgb) getpixelrgb = &yywingetpixelrgb;
    decltype(&yywinline) line = &yywinline;
    decltype(&yywinlinetype) linetype = &yywinlinetype;
    decltype(&yywinlinewidth) linewidth = &yywinlinewidth;
    decltype(&yywinoutlinearc) outlinearc = &yywinoutlinearc;
    decltype(&yywinpalette) palette = &yywinpalette;
    decltype(&yywinplotmode) plotmode = &yywinplotmode;
    decltype(&yywinpoint) point = &yywinpoint;
    decltype(&yywinpolpoint) polpoint = &yywinpolpoint;
    decltype(&yywinpolygon) polygon = &yywinpolygon;
    decltype(&yywinpolyline) polyline = &yywinpolyline;
    decltype(&yywinrectangle) rectangle = &yywinrectangle;
    decltype(&yywintextlength) textlength = &yywintextlength;
    decltype(&yywintextsize) textsize = &yywintextsize;
    decltype(&yywinpointrgb) pointrgb = &yywinpointrgb;
    decltype(&yywingradfill) gradfill = &yywingradfill;
    // Shapes beyond the 32-bit range of the routines above.
    decltype(&yywinellipse_wide) ellipse_wide = &yywinellipse_wide;
    decltype(&yywinarc_wide) arc_wide = &yywinarc_wide;
    decltype(&yywinoutlinearc_wide) outlinearc_wide = &yywinoutlinearc_wide;
    decltype(&yywinpolygon_at) polygon_at = &yywinpolygon_at;
};
extern ScreenDrawingLayer screen_gdi;

// Device statics, the drawing layer, the gradient block and the links back
// to their start; every device context and drawing object forgotten. For
// tests.
void reset_screen_state();
