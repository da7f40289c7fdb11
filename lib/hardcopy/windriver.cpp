// The Windows printer driver and its metafile twin: the shared mapping of
// device coordinates onto device pixels, colours, fills, sectors, fonts and
// text, and each driver's own initialisation, begin and end.
#include "lib/hardcopy/windriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/screen.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/nearwindow.h"
#include "lib/hardcopy/wmf.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/convert.h"
#include "lib/window/errors.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_printer.h"
#include "platform/system/os_error.h"

// The printer driver's state, one of two instances of this type; reset_windows_drivers sets both
// back to their defaults.
WindowsDriverState xxwin_state;
WindowsDriverState xxwmf_state;

namespace {

// The printer's page-start hook: a page is only started while the printer layer marks one as
// pending.
void startpage_if_pending() {
    if (printer_layer.page_pending == 1) yywprstartpage();
}

// Fits the metafile's text size call to the layer's signature. The ascent argument is left as the
// caller passed it.
void wmf_textsize(std::int32_t width, std::int32_t& height, std::int32_t&, std::int32_t angle, std::int32_t family,
                  std::int32_t style, std::string_view name) {
    yywmftextsize(width, height, angle, family, style, name);
}
// Fits the metafile's polygon call to the layer's signature; the border argument is dropped.
void wmf_polygon(std::int32_t n, std::int32_t) { yywmfpolygon(n); }

// The printer's calls, in the order of the layer's fields.
constexpr WindowsDrawingLayer kPrinterLayer{
    &yywprcolour, &yywprline, &yywprellipse, &yywprrectangle, &yywprarc, &yywproutlinearc, &yywprpolpoint,
    &yywprpolygon, &yywprpolyline, &yywprpoint, &yywprpointrgb, &yywprgradfill, &yywprclip, &yywprtextsize,
    &yywprdrawstring, &yywprtextlength, &yywprlinetype, &yywprlinewidth, &startpage_if_pending, &yywprinfo,
    &yywpropen, &yywprdump, &yywprclose,
};

}  // namespace

// A changeable copy of the printer table; reset_windows_drivers copies kPrinterLayer back into it.
WindowsDrawingLayer printer_gdi = kPrinterLayer;
// The metafile table leaves its last five entries null: it has no page start, printer query, open,
// dump or close. Twin::startpage checks for the null entry.
const WindowsDrawingLayer metafile_gdi{
    &yywmfcolour, &yywmfline, &yywmfellipse, &yywmfrectangle, &yywmfarc, &yywmfoutlinearc, &yywmfpolpoint,
    &wmf_polygon, &yywmfpolyline, &yywmfpoint, &yywmfpointrgb, &yywmfgradfill, &yywmfclip, &wmf_textsize,
    &yywmfdrawstring, &yywmftextlength, &yywmflinetype, &yywmflinewidth, nullptr, nullptr, nullptr, nullptr, nullptr,
};

void reset_windows_drivers() {
    xxwin_state = WindowsDriverState{};
    xxwmf_state = WindowsDriverState{};
    printer_gdi = kPrinterLayer;
    reset_drawing_layers();
}

namespace {

// Mode 1 negates every colour. Mode 2 negates only colours near black or near white: (5,5,5)
// becomes (250,250,250), while (128,0,0) stays as it is.
void colour_mode(std::int32_t& r, std::int32_t& g, std::int32_t& b) {
    const std::int32_t mode = gstate.hc.options.get(hcopt::ColourMode);
    if (mode == 1) {
        r = 255 - r, g = 255 - g, b = 255 - b;
    } else if (mode == 2) {
        const bool dark = r < 10 && g < 10 && b < 10, light = r > 245 && g > 245 && b > 245;
        if (dark || light) r = 255 - r, g = 255 - g, b = 255 - b;
    }
}

// One of the two drivers.
struct Twin {
    // The drawing calls the twin sends its work to.
    const WindowsDrawingLayer& layer;
    // The driver's state, which the twin's calls read and change.
    WindowsDriverState& s;
    // True for the metafile driver, false for the printer.
    bool metafile;
    const char* name;

    // Device pixels in single precision (docs/hardcopy.md, "Device
    // coordinates"): every step is a REAL, the last one truncated.
    float sx() const { return gstate.hc.x_scale; }
    float sy() const { return gstate.hc.y_scale; }
    // py turns y upside down: with extent_y 480, y = 480 maps to row 0 and y = 0 maps to row 480
    // times the y scale.
    std::int32_t px(float x) const { return yytrunc(sx() * x); }
    std::int32_t py(float y) const { return yytrunc(sy() * (gstate.extent_y - y)); }
    // Only a metafile with MetafileEnhanced set counts as enhanced; the printer never does.
    bool enhanced() const { return metafile && s.MetafileEnhanced != 0; }
    void content() const { gstate.hc.page_in_progress = 1; }
    void startpage() const {
        if (layer.startpage) layer.startpage();
    }
};

std::array<std::int32_t, 3> rgb_of(std::int32_t colour) {
    std::array<std::int32_t, 3> c{};
    yypalrgb(colour, c[0], c[1], c[2]);
    return c;
}

// Keeps the colour being replaced in colour_prev, so that the end of a filled shape can set it
// again.
void set_colour(const Twin& t) {
    const GraphicsState& g = gstate;
    t.s.colour_prev = t.s.colour;
    // On a monochrome printer, white is only an RGB value of 16777215 under model 2 or index 0
    // under model 1. Every other colour prints black.
    if (!t.metafile && option(hcopt::Monochrome) != 0) {
        const bool white = (g.ColourModel == 2 && g.CurrentColour.rgb() == 16777215) ||
                           (g.ColourModel == 1 && g.CurrentColour.index() == 0);
        t.s.colour = white ? std::array<std::int32_t, 3>{255, 255, 255} : std::array<std::int32_t, 3>{0, 0, 0};
    } else {
        t.s.colour = rgb_of(g.CurrentColour.in_model(g.ColourModel));
        colour_mode(t.s.colour[0], t.s.colour[1], t.s.colour[2]);
    }
    t.layer.colour(t.s.colour[0], t.s.colour[1], t.s.colour[2]);
}

// The mapped start and end of a sector, from the real centre.
SectorPixels sector_points(const Twin& t) {
    // The start and end points are REALs before they are mapped.
    return yysectorpixels(drvargs.X[0], drvargs.Y[0], [&t](long double x, long double y, std::int32_t& px, std::int32_t& row) {
        // The point is mapped with the same truncation as every other point of the twin.
        px = t.px(static_cast<float>(x));
        row = t.py(static_cast<float>(y));
    });
}

// Where the coordinates of a driver may reach: the printer's and an
// enhanced metafile's are 32-bit, a plain metafile's 16-bit; a curve is
// kept within a quarter of a pixel or unit.
NearWindow near(const Twin& t) {
    // The size of the page the shape is measured against is the larger absolute side of the
    // driver's page, in its own units.
    const std::array<std::int32_t, 2>& page = t.metafile ? t.s.MetafileExtent : t.s.PrinterPagePixels;
    const double limit = t.metafile && !t.enhanced() ? 32767.0 : 2147483647.0;
    return near_window(t.sx(), t.sy(), std::max(std::abs(static_cast<double>(page[0])), std::abs(static_cast<double>(page[1]))), limit, 0.25);
}

// Points 1..N of the work block, as a filled polygon (with a border of
// EDGE) or a polyline.
void points_polygon(const Twin& t, std::int32_t edge) {
    // The layer's polygon points are numbered from 0 to n − 1.
    const std::int32_t n = driver_point_count();
    for (std::int32_t i = 0; i < n; ++i)
        t.layer.polpoint(t.px(quin01.X[static_cast<std::size_t>(i)]), t.py(quin01.Y[static_cast<std::size_t>(i)]), i);
    t.layer.polygon(n, edge);
}

void points_polyline(const Twin& t) {
    const std::int32_t n = driver_point_count();
    for (std::int32_t i = 0; i < n; ++i)
        t.layer.polpoint(t.px(quin01.X[static_cast<std::size_t>(i)]), t.py(quin01.Y[static_cast<std::size_t>(i)]), i);
    t.layer.polyline(n);
}

// A shape reaching beyond the driver's coordinates, drawn as its part near
// the window; false when it reaches no further and is drawn as ever.
bool filled_near(const Twin& t, const std::optional<NearPath>& part, std::int32_t edge) {
    if (!part) return false;
    // An empty part draws nothing but still counts as done, so the caller draws nothing either.
    if (!part->x.empty()) with_points(*part, [&] { points_polygon(t, edge); });
    return true;
}

bool outline_near(const Twin& t, const std::optional<std::vector<NearPath>>& pieces) {
    if (!pieces) return false;
    for (const NearPath& p : *pieces) with_points(p, [&] { points_polyline(t); });
    return true;
}

// The angles go in as a start of X[2] and a sweep of Y[2] − X[2], taken in double.
NearEllipse sector_of(float rx, float ry) {
    const DriverArguments& d = drvargs;
    return {d.X[0], d.Y[0], rx, ry, true, d.X[2], static_cast<double>(d.Y[2]) - d.X[2]};
}

// A call with K of −1 ends a shape: it only restores colours after a fill. Any other call marks
// the page as having content, sets the fill colour where there is a fill, and draws.
void filled_shape(const Twin& t, std::int32_t op) {
    GraphicsState& g = gstate;
    DriverArguments& d = drvargs;
    const std::int32_t style = g.FillStyle;
    // There is a fill for styles above 2, and also for styles 1 and 2 on a monochrome printer.
    const bool fill = style > 2 || (!t.metafile && (style == 1 || style == 2) && option(hcopt::Monochrome) != 0);
    if (d.K == -1) {
        // Puts back the layer's colour pair that the fill colour changed.
        if (fill) {
            t.layer.colour(t.s.colour_prev[0], t.s.colour_prev[1], t.s.colour_prev[2]);
            // The previous colour is set first and the current one last, so the current colour is
            // the one left set.
            t.layer.colour(t.s.colour[0], t.s.colour[1], t.s.colour[2]);
        }
        return;
    }
    t.content();
    if (fill) {
        std::array<std::int32_t, 3> c = rgb_of(g.CurrentColour.in_model(g.ColourModel));
        // Style 3 averages the current and previous colours: (200,0,0) and (0,0,100) give
        // (100,0,50).
        if (style == 3) {
            const std::array<std::int32_t, 3> p = rgb_of(g.PreviousColour.in_model(g.ColourModel));
            for (std::size_t i = 0; i < 3; ++i) c[i] = (c[i] + p[i]) / 2;
        }
        colour_mode(c[0], c[1], c[2]);
        t.s.fill_colour = c;
        t.layer.colour(c[0], c[1], c[2]);
    }
    // Styles 2 and below only draw an ellipse; any other shape gets no more than the colour set
    // above.
    if (style <= 2 && op != OpEllipsePattern) return;
    switch (op) {
        case OpEllipsePattern: {
            // The vertical radius r scales X[1] times X[2] by the page's width and height against
            // the extents and the area widths. A zero denominator leaves it unscaled.
            const float den = g.extent_x * static_cast<float>(option(hcopt::PageHeight)) * g.area_width_x;
            const float rx = d.X[1] * d.X[2];
            const float r =
                den != 0 ? rx * static_cast<float>(option(hcopt::PageWidth)) * g.extent_y * g.area_width_y / den : rx;
            const NearEllipse e{d.X[0], d.Y[0], d.X[1], r};
            if (style > 2 ? filled_near(t, filled_near_window(e, near(t)), 0)
                          : outline_near(t, outline_near_window(e, near(t), false)))
                break;
            // The fill style goes to the layer with the ellipse.
            t.layer.ellipse(t.px(d.X[0]), t.py(d.Y[0]), yytrunc(t.sx() * d.X[1]), yytrunc(t.sy() * r), style);
            break;
        }
        case OpQuadPattern:
        case OpTrianglePattern: {
            const int n = op == OpQuadPattern ? 4 : 3;
            if (filled_near(t, polygon_near(d.X.data(), d.Y.data(), n, near(t)), 0)) break;
            for (int i = 0; i < n; ++i)
                t.layer.polpoint(t.px(d.X[static_cast<std::size_t>(i)]), t.py(d.Y[static_cast<std::size_t>(i)]), i);
            t.layer.polygon(n, 0);
            break;
        }
        case OpRectanglePattern: {
            // The rectangle is first cut to the window. Its top row comes from the upper y because
            // py turns y upside down.
            const float x1 = std::max(d.X[0], g.wx1), y1 = std::max(d.Y[0], g.wy1);
            const float x2 = std::min(d.X[1], g.wx2), y2 = std::min(d.Y[1], g.wy2);
            t.layer.rectangle(t.px(x1), t.py(y2), t.px(x2), t.py(y1));
            break;
        }
        case OpSectorPattern: {
            // The vertical radius follows the page's shape.
            const auto ph = static_cast<float>(option(hcopt::PageHeight));
            // Y[1] is rewritten in the driver arguments themselves. For example, a page of 756 by
            // 540 points has a ratio of 1.4, so an aspect ratio of 1.4 leaves the radius
            // unchanged.
            if (ph != 0 && g.aspect_ratio != 0.0f)
                d.Y[1] = d.Y[1] * (static_cast<float>(option(hcopt::PageWidth)) / ph) / g.aspect_ratio;
            if (filled_near(t, filled_near_window(sector_of(d.X[1], d.Y[1]), near(t)), 0)) break;
            const SectorPixels p = sector_points(t);
            t.layer.arc(t.px(d.X[0]), t.py(d.Y[0]), yytrunc(t.sx() * d.X[1]), yytrunc(t.sy() * d.Y[1]), p.x1, p.y1, p.x2,
                        p.y2);
            break;
        }
        case OpPolygonPattern: {
            // A printer polygon takes its border from stroke_text_flag; a metafile polygon never
            // has one.
            const std::int32_t edge = t.metafile ? 0 : g.stroke_text_flag;
            if (filled_near(t, polygon_near(quin01.X.data(), quin01.Y.data(), driver_point_count(), near(t)), edge))
                break;
            points_polygon(t, edge);
            break;
        }
        default: break;
    }
}

void font(const Twin& t) {
    const GraphicsState& g = gstate;
    const TextState& x = g.text;
    // Character width and height in pixels. A pitch other than 0 narrows the width (with family 4
    // widened again by 1.38) and lowers the height to 0.821 of itself.
    float a = g.area_size_x * x.char_width * t.sx();
    float b = g.area_size_y * x.char_height * t.sy();
    std::int32_t style = x.TextStyle;
    if (x.TextPitch != 0) {
        a *= x.TextPitch == 1 ? 0.607f : 0.725f;
        if (x.HardwareFontFamily == 4) a *= 1.38f;
        b *= 0.821f;
        // Pitch 1 clears style bit 4.
        if (x.TextPitch == 1) style &= ~4;
    }
    std::int32_t h = yytrunc(b), asc = 0;
    // The layer may change the height and set the ascent. The printer keeps both, and text() uses
    // them to shift its lines.
    t.layer.textsize(yytrunc(a), h, asc, yytrunc(x.angle), x.HardwareFontFamily, style, txt_trim(x.font_name));
    if (!t.metafile) t.s.PrinterFontCell = {h, asc};
}

void text(const Twin& t) {
    const TextState& x = gstate.text;
    DriverArguments& d = drvargs;
    t.content();
    float dx = 0, dy = 0;
    if (t.metafile) {
        // A metafile shifts text by a quarter of the along-down vector.
        dx = 0.25f * x.along_down[3];
        dy = 0.25f * x.along_down[2];
    } else {
        // The printer shifts text by the ascent less half the cell height, turned by the angle and
        // turned back into device units: a height of 40 with an ascent of 32 moves the text 12
        // pixels.
        const float shift = static_cast<float>(t.s.PrinterFontCell[1]) - 0.5f * static_cast<float>(t.s.PrinterFontCell[0]);
        if (t.sx() != 0) dx = shift * x.sin_over_r / t.sx();
        if (t.sy() != 0) dy = shift * x.cos_angle / t.sy();
    }
    const float p1x = d.X[0] + dx, p1y = d.Y[0] - dy;
    const float p2x = d.X[2] + dx, p2y = d.Y[2] - dy;
    // Pitch 1 text is always left-aligned and never opaque; style bit 8 makes other text opaque.
    const std::int32_t align = x.TextPitch == 1 ? 0 : x.justification;
    const std::int32_t opaque = x.TextPitch != 1 && (x.TextStyle & 8) != 0 ? 1 : 0;
    t.layer.drawstring(t.px(p1x), t.py(p1y), t.px(p2x), t.py(p2y), align, opaque,
                       std::string_view(DriverText).substr(0, static_cast<std::size_t>(driver_text_count())));
    // IX[3] is zeroed after each string.
    d.IX[3] = 0;
}

void line_width(const Twin& t) {
    // A plain metafile takes the thickness in tenths as it is, and an enhanced one scales it by
    // MetafileLineScale.
    const std::int32_t tenths = option(hcopt::LineThickness);
    const auto thickness = static_cast<float>(tenths);
    if (t.metafile) {
        t.layer.linewidth(t.enhanced() ? yytrunc(t.s.MetafileLineScale * thickness) : tenths);
        return;
    }
    // Pixels per axis are the resolution times the tenths over 720, rounded, at least 1, minus 1;
    // the two axes are then averaged. At 600 pixels per inch, 10 tenths gives 8.8 truncated to 8,
    // so the width is 7.
    const std::int32_t wx = std::max<std::int32_t>(1, yytrunc(t.s.PrinterResolutionReal[0] * thickness / 720 + 0.5f)) - 1;
    const std::int32_t wy = std::max<std::int32_t>(1, yytrunc(t.s.PrinterResolutionReal[1] * thickness / 720 + 0.5f)) - 1;
    t.layer.linewidth(static_cast<std::int32_t>((std::int64_t{wx} + wy) / 2));
}

// The drawing area in device pixels: left, top, right, bottom.
std::array<std::int32_t, 4> area_box(const Twin& t) {
    const GraphicsState& g = gstate;
    // The top comes from wy2 and the bottom from wy1, because py turns y upside down.
    return {t.px(g.wx1), t.py(g.wy2), t.px(g.wx2), t.py(g.wy1)};
}

void image(const Twin& t) {
    DriverArguments& d = drvargs;
    t.content();
    // A pending page is started before the image is loaded into the drawing area.
    t.startpage();
    const auto b = area_box(t);
    yyloadimage(d.IX[0], t.metafile ? DriverWindowsMetafile : DriverWindowsPrinter, b[0], b[1], b[2], b[3], 1, d.K,
                d.N, txt_trim(DriverText));
}

void gradient(const Twin& t) {
    t.content();
    t.startpage();
    GradientVertexBlock& v = gradient_block;
    // The vertex count is held to the range 0 to GradientMaxVertices.
    const std::int32_t n = std::clamp<std::int32_t>(v.n, 0, GradientMaxVertices);
    for (std::int32_t i = 0; i < n; ++i) {
        v.ix[static_cast<std::size_t>(i)] = t.px(quin01.X[static_cast<std::size_t>(i)]);
        v.iy[static_cast<std::size_t>(i)] = t.py(quin01.Y[static_cast<std::size_t>(i)]);
    }
    // A plain metafile always uses gradient type 1; other targets use the device's type.
    const std::int32_t type = t.metafile && !t.enhanced() ? 1 : gstate.device[HardcopySide].gradient_type;
    auto b = area_box(t);
    // Without a triangle fill of the platform's the fill visits every pixel
    // of the box, so the box is cut to the pixels the device really holds:
    // the metafile's frame, or the printer's paper from its drawing origin.
    // A page option of INT_MAX points makes the drawing area claim 2^31
    // pixels a side, far more than any paper has.
    std::array<std::int64_t, 4> held{0, 0, std::int64_t{t.s.MetafileExtent[0]} - 1,
                                     std::int64_t{t.s.MetafileExtent[1]} - 1};
    // The printer holds its paper's pixels, counted from the window's drawing origin.
    if (!t.metafile) {
        const std::int64_t ox = wtab.origin[0], oy = wtab.origin[1];
        held = {ox, oy, ox + os_get_device_caps(wtab.gPrDC, OS_HORZRES) - 1,
                oy + os_get_device_caps(wtab.gPrDC, OS_VERTRES) - 1};
    }
    b = {static_cast<std::int32_t>(std::max<std::int64_t>(b[0], held[0])),
         static_cast<std::int32_t>(std::max<std::int64_t>(b[1], held[1])),
         static_cast<std::int32_t>(std::min<std::int64_t>(b[2], held[2])),
         static_cast<std::int32_t>(std::min<std::int64_t>(b[3], held[3]))};
    // A box that lies wholly outside what the device holds draws nothing.
    if (b[0] > b[2] || b[1] > b[3]) return;
    // The pixels of the vertices as px and py take them, not cut to 32 bits.
    const GradientPixelFn wide = [](float x, float y, double& wx, double& wy) {
        wx = std::trunc(static_cast<double>(gstate.hc.x_scale * x));
        wy = std::trunc(static_cast<double>(gstate.hc.y_scale * (gstate.extent_y - y)));
    };
    yygradientfill(type, b[0], b[1], b[2], b[3], t.layer.pointrgb, t.layer.gradfill, wide);
}

// The operations both drivers carry out alike, apart from the differences
// each names.
void draw(const Twin& t, std::int32_t op) {
    GraphicsState& g = gstate;
    DriverArguments& d = drvargs;
    switch (op) {
        case OpLine:
            t.content();
            t.layer.line(t.px(d.X[0]), t.py(d.Y[0]), t.px(d.X[1]), t.py(d.Y[1]));
            break;
        case OpColour:
        case OpPalette: set_colour(t); break;
        case OpEllipsePattern:
        case OpQuadPattern:
        case OpRectanglePattern:
        case OpTrianglePattern:
        case OpSectorPattern:
        case OpPolygonPattern: filled_shape(t, op); break;
        case OpFont:
        case OpTextAngle: font(t); break;
        case OpText: text(t); break;
        case OpClip:
            if (t.metafile && !t.enhanced()) break;
            // Left and top are truncated, while right and bottom are rounded up: 100.2 becomes
            // 101.19 and then 101.
            t.layer.clip(t.px(g.wx1), t.py(g.wy2), yytrunc(t.sx() * g.wx2 + 0.99f),
                         yytrunc(t.sy() * (g.extent_y - g.wy1) + 0.99f));
            break;
        case OpTextWidth: {
            // A plain metafile answers no text width query, and leaves X[0] and N as they were.
            if (t.metafile && !t.enhanced()) break;
            std::int32_t w = 0;
            t.layer.textlength(w, std::string_view(DriverText).substr(
                                      0, static_cast<std::size_t>(std::clamp<std::int32_t>(d.K, 0, DriverTextLength))));
            // The width in pixels goes back to device units through the x scale, with N set to 1.
            d.X[0] = t.sx() != 0 ? static_cast<float>(w) / t.sx() : 0.0f;
            d.N = 1;
            break;
        }
        case OpPoint:
            t.content();
            t.layer.point(t.px(d.X[0]), t.py(d.Y[0]));
            break;
        case OpLineType: t.layer.linetype(g.LineType); break;
        case OpLineWidth: line_width(t); break;
        case OpPolyline:
            t.content();
            points_polyline(t);
            break;
        case OpArc: {
            t.content();
            // A sparse density draws the radii too.
            if (outline_near(t, outline_near_window(sector_of(d.X[1], d.Y[1]), near(t), g.fill_density < 3))) break;
            const SectorPixels p = sector_points(t);
            // The density also goes to the layer, which decides from it whether the radii are
            // drawn.
            t.layer.outlinearc(t.px(d.X[0]), t.py(d.Y[0]), yytrunc(t.sx() * d.X[1]), yytrunc(t.sy() * d.Y[1]), p.x1, p.y1,
                               p.x2, p.y2, g.fill_density);
            break;
        }
        case OpImageFile: image(t); break;
        case OpGradientFill: gradient(t); break;
        default: break;  // line join and cap, palette entries, reading pixels ...
    }
}

// The hardcopy device words both drivers install.
void device_words() {
    // Both drivers fill in the same device words. Platform variant 4 becomes 2 and every other
    // variant becomes 1; the gradient type is the platform's own.
    DeviceDescription& dd = gstate.device[HardcopySide];
    dd.charset_bits = 8;
    dd.TextRotationCapability = 360;
    int variant = 0;
    yywinvariant(variant);
    dd.platform_variant = variant == 4 ? 2 : 1;
    dd.true_colour = 1;
    int type = 1;
    yygradfilltype(type);
    dd.gradient_type = type;
    gstate.hc.whole_strings = gstate.hc.own_text_background = gstate.hc.third_text_flag = 1;
    dd.TextSizeThreshold = NoTextSizeThreshold;
    dd.DeviceCapabilities = std::string(CapsVectorFile);
    // Neither driver spools.
    hcstate.DriverCanSpool = 0;
}

// Records the OS error with status kind 2, reports error 1 under the driver's name, and turns
// hardcopy off. Callers return straight after it.
void open_failed(std::int32_t oserr, std::string_view name) {
    quinda.io_status = oserr;
    quinda.status_kind = 2;
    yyerror(1, name);
    gstate.hardcopy_flag = 0;
}

constexpr std::string_view kDefaultTitle = "Quindarolex graphic";

// The longest page of an enhanced metafile, in points: its frame, in
// hundredths of a millimetre, is a 32-bit value (2540 / 72 of them a point).
constexpr std::int32_t EnhancedPageLimit = 60873045;

// Built on first use. It refers to printer_gdi itself, so when reset_windows_drivers reassigns
// that table, the twin sees the change.
const Twin& printer_twin() {
    static const Twin t{printer_gdi, xxwin_state, false, "XXWIN"};
    return t;
}

const Twin& metafile_twin() {
    static const Twin t{metafile_gdi, xxwmf_state, true, "XXWMF"};
    return t;
}

void printer_initialise() {
    DriverArguments& d = drvargs;
    // A probe call only answers with the driver's number and changes nothing else.
    if (d.N == ProbeMarker) {
        d.N = DriverWindowsPrinter;
        return;
    }
    yydefh();
    // The page is asked for when something first reads it; a query still
    // pending from before fills the same words and is one with this one.
    if (d.K != KeepOptionsMarker) hcstate.printer_query_pending |= PendingPrinterPage;
    device_words();
    gstate.hc.active_driver = DriverWindowsPrinter;
}

// The title as the platform takes a document's name: up to its last
// non-blank character before a NUL, or before its end.
std::string_view document_title() { return txt_trim(txt_until_nul(hcstate.HardcopyTitle)); }

// With K above 0 the printer is opened and the page is measured. Every call then works out the
// scales from the page pixels, keeping the old scale when the window's width or height is not
// positive.
void printer_begin() {
    GraphicsState& g = gstate;
    DriverArguments& d = drvargs;
    WindowsDriverState& s = xxwin_state;
    if (d.K > 0) {
        const std::int32_t query_error = hcstate.printer().PrinterQueryError;
        // A query error left over from the pending printer query fails the open before the printer
        // is tried.
        if (query_error != 0) return open_failed(query_error, "XXWIN");
        // IX[0] of 0 sets the default title.
        if (d.IX[0] == 0) txt_set(hcstate.HardcopyTitle, kDefaultTitle);
        std::int32_t colours = 0, err = 0, oserr = 0;
        printer_gdi.open(g.hc.options.get(hcopt::PageWidth), g.hc.options.get(hcopt::PageHeight),
                         g.hc.options.get(hcopt::PageOffsetX), g.hc.options.get(hcopt::PageOffsetY),
                         hcstate.HardcopyResolution[0], hcstate.HardcopyResolution[1], colours, err, oserr,
                         g.hc.options.get(hcopt::Orientation), g.hc.options.get(hcopt::Copies),
                         document_title());
        if (err != 0) return open_failed(oserr, "XXWIN");
        s.PrinterResolutionReal = {static_cast<float>(hcstate.HardcopyResolution[0]),
                                   static_cast<float>(hcstate.HardcopyResolution[1])};
        // A page as wide as the integers has as many pixels as they hold.
        const auto pixels = [](std::int32_t points, std::int32_t resolution) {
            // An INT32_MAX-point page at 600 pixels per inch would overflow, so it is clamped to
            // INT32_MAX pixels.
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(std::int64_t{points} * resolution / 72, INT32_MIN, INT32_MAX));
        };
        s.PrinterPagePixels = {pixels(g.hc.options.get(hcopt::PageWidth), hcstate.HardcopyResolution[0]),
                               pixels(g.hc.options.get(hcopt::PageHeight), hcstate.HardcopyResolution[1])};
        // Colour counts above 256 are reported as 256.
        g.hc.set_colour_count(std::min(colours, 256));
        // The driver's colour starts as white.
        s.colour = {255, 255, 255};
    }
    if (g.width > 0) g.hc.x_scale = static_cast<float>(s.PrinterPagePixels[0]) / static_cast<float>(g.width);
    if (g.height > 0) g.hc.y_scale = static_cast<float>(s.PrinterPagePixels[1]) / static_cast<float>(g.height);
}

}  // namespace

void query_printer_page() {
    GraphicsState& g = gstate;
    PrinterQueryWords& p = hcstate.printer_to_change();
    std::int32_t w = 0, h = 0, x = 0, y = 0, orient = 0, copies = 0;
    yysavefp();
    // The printer query runs between yysavefp and yyrestfp.
    printer_gdi.info(p.PaperLong, p.PaperShort, w, h, x, y, orient, copies, p.PrinterQueryColours,
                     p.PrinterQueryError);
    yyrestfp();
    // The query's answers are stored under option codes 1 to 5 and 8.
    for (auto [code, v] : {std::pair{1, w}, {2, h}, {3, x}, {4, y}, {5, orient}, {8, copies}})
        g.hc.options.set(code, v);
    p.PrinterAvailable = p.PrinterQueryError == 0 ? 1 : 0;
    g.hc.set_colour_count(p.PrinterQueryColours);
    // A printer with 2 colours or fewer is treated as monochrome.
    g.hc.options.set(hcopt::Monochrome, p.PrinterQueryColours <= 2 ? 1 : 0);
}

// Both hooks apply the hardcopy colour mode to a colour in place.
void yywin1(std::int32_t& r, std::int32_t& g, std::int32_t& b) { colour_mode(r, g, b); }
void yywmf1(std::int32_t& r, std::int32_t& g, std::int32_t& b) { colour_mode(r, g, b); }

void xxwin(std::int32_t op) {
    switch (op) {
        case OpInitialise: printer_initialise(); break;
        case OpBeginPicture: printer_begin(); break;
        case OpEndOutput: printer_gdi.close(); break;
        case OpEndPage:
            // The page is marked finished before it is sent to the printer.
            gstate.hc.page_in_progress = 0;
            printer_gdi.dump();
            break;
        default: draw(printer_twin(), op); break;
    }
}

namespace {

void metafile_initialise() {
    GraphicsState& g = gstate;
    DriverArguments& d = drvargs;
    if (d.N == ProbeMarker) {
        d.N = DriverWindowsMetafile;
        return;
    }
    yydefh();
    // The metafile defaults: a page of 756 by 540 points at 600 by 600, 256 colours, format 1,
    // option 0 and no output name.
    g.hc.options.set(hcopt::PageWidth, 756);
    g.hc.options.set(hcopt::PageHeight, 540);
    hcstate.HardcopyResolution = {600, 600};
    g.hc.set_colour_count(256);
    device_words();
    g.hc.options.set(hcopt::MetafileFormat, 1);
    g.hc.options.set(hcopt::MetafileOption, 0);
    txt_set(g.hc.output_name, "");
    g.hc.active_driver = DriverWindowsMetafile;
}

void metafile_begin() {
    GraphicsState& g = gstate;
    DriverArguments& d = drvargs;
    WindowsDriverState& s = xxwmf_state;
    // With K above 0 the file is opened; every call then works out the scales from the extent.
    if (d.K > 0) {
        const std::int32_t format = g.hc.options.get(hcopt::MetafileFormat);
        const std::int32_t pw = g.hc.options.get(hcopt::PageWidth), ph = g.hc.options.get(hcopt::PageHeight);
        s.MetafileEnhanced = format == 2 ? 1 : 0;
        // Tenths of a point must fit the 16-bit coordinates of a plain
        // metafile; the placeable header's bounds lower their units per
        // inch until they fit.
        std::int32_t inch = 1000;
        const std::int32_t longest = std::max(pw, ph);
        if (format != 2) {
            // A plain metafile's extent is 10 times the page in points, so anything above 3276
            // points would pass 32767.
            if (longest > 3276) return open_failed(0, "XXWMF");
            // Above 2359 points, 1000 units an inch no longer fit 16 bits: a 3000-point page gets
            // 786 units an inch, and bounds of 3000 × 786 / 72 = 32750.
            if (longest > 2359) inch = 32767 * 72 / longest;
        } else if (longest > EnhancedPageLimit) {
            return open_failed(0, "XXWMF");
        }
        s.MetafileBounds = {static_cast<std::int32_t>(std::int64_t{pw} * inch / 72),
                            static_cast<std::int32_t>(std::int64_t{ph} * inch / 72)};
        // The checksum XORs the constant with the bounds and the units per inch.
        s.MetafileChecksum = 0x5711 ^ s.MetafileBounds[0] ^ s.MetafileBounds[1] ^ inch;
        // The extent is in tenths of a point.
        s.MetafileExtent = {10 * pw, 10 * ph};
        if (d.IX[0] == 0) txt_set(hcstate.HardcopyTitle, kDefaultTitle);
        // A name that was cut short fails with a file-name error when N is 0.
        if (hcstate.output_name_cut != 0 && d.N == 0) return open_failed(OS_ERROR_FILENAME_EXCED_RANGE, "XXWMF");
        const std::string file(txt_trim(DriverText));
        // Two strings, each ended by a NUL, with a second NUL after the last one.
        std::string description = "QDX metafile driver";
        description += '\0';
        description += document_title();
        description += std::string(2, '\0');
        std::int32_t err = 0, oserr = 0;
        yywmfopen(s.MetafileExtent[0], s.MetafileExtent[1], format, g.hc.options.get(hcopt::MetafileOption),
                  s.MetafileBounds[0], s.MetafileBounds[1], s.MetafileChecksum, inch, d.N, err, oserr, file,
                  description);
        if (err != 0) return open_failed(oserr, "XXWMF");
        // Enhanced metafile units for each tenth of a point, used by line_width.
        if (s.MetafileEnhanced != 0 && pw != 0)
            s.MetafileLineScale = static_cast<float>(s.MetafileExtent[0]) / (10.0f * static_cast<float>(pw));
        s.colour = {255, 255, 255};
    }
    if (g.extent_x > 0) g.hc.x_scale = static_cast<float>(s.MetafileExtent[0]) / g.extent_x;
    if (g.extent_y > 0) g.hc.y_scale = static_cast<float>(s.MetafileExtent[1]) / g.extent_y;
}

}  // namespace

void xxwmf(std::int32_t op) {
    switch (op) {
        case OpInitialise: metafile_initialise(); break;
        case OpBeginPicture: metafile_begin(); break;
        case OpEndOutput: {
            std::int32_t err = 0;
            yywmfclose(err);
            // A file that could not be written: the system's reason with it.
            if (err == 2) {
                quinda.io_status = os_last_error();
                quinda.status_kind = StatusKindOs;
            }
            if (err != 0) yyerror(err, "XXWMF");
            break;
        }
        // Ending a page only clears the flag; a metafile has no pages of its own to send.
        case OpEndPage: gstate.hc.page_in_progress = 0; break;
        default: draw(metafile_twin(), op); break;
    }
}
