#include "lib/graphics/screen.h"

#include "lib/graphics/gradient.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/window/convert.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_gdi.h"

ScreenDeviceState screen_device;
GradientVertexBlock gradient_block;
ScreenLinks screen_links;
ScreenDrawingLayer screen_gdi;

namespace {

constexpr const char* kName = "YYGAPI";
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";


// Protocol y to a surface row.
// A row beyond the integers' ends (a point at the far end of the integers
// below the drawable) is taken at the end.
std::int32_t row(std::int32_t y) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{gstate.height} - 1 - y, INT32_MIN, INT32_MAX));
}

// The text operand up to its NUL, without trailing blanks.
std::string trimmed(std::string_view s) { return std::string(txt_arg(s)); }

void install_description() {
    DeviceDescription& d = gstate.device[ScreenSide];
    d.TextRotationCapability = 360;
    d.platform_variant = wtab.WinNT ? 2 : 1;
    d.true_colour = wtab.wScreenCols > 256 ? 1 : 0;
    int type = 1;
    yygradfilltype(type);
    d.gradient_type = type;
    d.charset_bits = 8;
    d.TextSizeThreshold = NoTextSizeThreshold;
    d.DeviceCapabilities = std::string(CapsScreen);
    if (gstate.DrawableType == 4) d.DeviceCapabilities[28] = '0';
}

// Protocol y in whole pixels to a surface row, beyond the integers too.
double wide_row(double y) { return (static_cast<double>(gstate.height) - 1.0) - y; }

// The whole pixels of an integer operand: the operand itself, or, where it
// stopped at an end of the 32-bit range, the whole part of the REAL operand
// it was truncated from. A circle of radius 10^12 around the window has its
// centre in range and its radius beyond it; cut to the range, it would
// miss the window.
double whole(std::int32_t i, float r) {
    if (std::isfinite(r) && std::fabs(r) >= 2147483648.0f && yytrunc(r) == i) return std::trunc(r);
    return i;
}

// Whether whole pixels held in doubles are all 32-bit integers.
bool in_range(std::initializer_list<double> values) {
    for (const double v : values)
        if (!(v >= INT32_MIN && v <= INT32_MAX)) return false;
    return true;
}

std::int32_t i32(double v) { return static_cast<std::int32_t>(v); }

// Operations 4, 5 and 6: the ellipse in the integers where it lies within
// them, else in whole pixels beyond them.
void ellipse(std::int32_t style, std::int32_t kind) {
    const DriverArguments& d = drvargs;
    const double x = whole(d.IX[0], d.X[0]), r = wide_row(whole(d.IY[0], d.Y[0]));
    const double rx = whole(d.IX[1], d.X[1]), ry = whole(d.IY[1], d.Y[1]);
    if (in_range({x, r, rx, ry}))
        screen_gdi.ellipse(i32(x), i32(r), i32(rx), i32(ry), style, kind);
    else
        screen_gdi.ellipse_wide(x, r, rx, ry, style, kind);
}

// Operations 13, 14 and 34: the sector or arc with its radial points in
// surface pixels from the centre, in the integers where it lies within them.
void sector(std::int32_t op) {
    const DriverArguments& d = drvargs;
    const double cx = whole(d.IX[0], d.X[0]), cy = whole(d.IY[0], d.Y[0]);
    const double r = wide_row(cy);
    // The radii are whole pixels of the REAL operands, as far as they reach.
    const auto radius = [](float v) { return std::isfinite(v) ? std::trunc(static_cast<double>(v)) : yytrunc(v); };
    const double rx = radius(d.X[1]), ry = radius(d.Y[1]);
    const SectorPixelsWide p =
        yysectorpixels_wide(cx, cy, [](long double x, long double y, double& px, double& row) {
            px = static_cast<double>(std::trunc(x));
            row = wide_row(static_cast<double>(std::trunc(y)));
        });
    if (in_range({cx, r, rx, ry, p.x1, p.y1, p.x2, p.y2})) {
        if (op == OpArc)
            screen_gdi.outlinearc(i32(cx), i32(r), i32(rx), i32(ry), i32(p.x1), i32(p.y1), i32(p.x2), i32(p.y2),
                                  gstate.fill_density, gstate.FillStyle);
        else
            screen_gdi.arc(i32(cx), i32(r), i32(rx), i32(ry), i32(p.x1), i32(p.y1), i32(p.x2), i32(p.y2),
                           op == OpSectorPattern ? 3 : 4);
    } else if (op == OpArc) {
        screen_gdi.outlinearc_wide(cx, r, rx, ry, p.x1, p.y1, p.x2, p.y2, gstate.fill_density, gstate.FillStyle);
    } else {
        screen_gdi.arc_wide(cx, r, rx, ry, p.x1, p.y1, p.x2, p.y2, op == OpSectorPattern ? 3 : 4);
    }
}

// Points 1..count of quin01 into the drawing layer's buffer; the count given back is count itself, so
// count <= 0 draws nothing.
std::int32_t load_points(std::int32_t count) {
    const std::int32_t n = std::min<std::int32_t>(count, WorkBlockPoints);
    for (std::int32_t i = 0; i < n; ++i)
        screen_gdi.polpoint(yytrunc(quin01.X[static_cast<std::size_t>(i)]),
                            row(yytrunc(quin01.Y[static_cast<std::size_t>(i)])), i);
    return count > WorkBlockPoints ? WorkBlockPoints : count;
}

// A vertex this far from the origin (device units) takes the polygon round
// the window before its vertices become whole pixels.
constexpr float FarVertex = 1073741824.0f;

// Operations 15 and 16. A polygon with a vertex beyond the 32-bit range,
// whose whole pixels would stop at its ends and bend its edges there, is
// drawn as the polygon cut round the window (polygon_near_window): the same
// spans in the window, its vertices near it.
void polygon(std::int32_t count, std::int32_t kind) {
    const std::int32_t n = std::min<std::int32_t>(count, WorkBlockPoints);
    bool far = false;
    for (std::int32_t i = 0; i < n && !far; ++i) {
        const auto k = static_cast<std::size_t>(i);
        far = std::fabs(quin01.X[k]) > FarVertex || std::fabs(quin01.Y[k]) > FarVertex;
    }
    std::vector<float> cx, cy;
    if (far && polygon_near_window(quin01.X.data(), quin01.Y.data(), n, 1, cx, cy)) {
        std::vector<OsPoint> pts(cx.size());
        for (std::size_t k = 0; k < cx.size(); ++k) pts[k] = {yytrunc(cx[k]), row(yytrunc(cy[k]))};
        screen_gdi.polygon_at(pts.data(), static_cast<std::int32_t>(pts.size()), kind);
        return;
    }
    screen_gdi.polygon(load_points(count), kind);
}

void quadrilateral(int corners, std::int32_t kind) {
    for (int i = 0; i < corners; ++i)
        screen_gdi.polpoint(drvargs.IX[static_cast<std::size_t>(i)], row(drvargs.IY[static_cast<std::size_t>(i)]), i);
    screen_gdi.polygon(corners, kind);
}

void screen_dump() {
    if (hcstate.PrinterAvailable() == 0) {
        quinda.io_status = quinda.os_status = 0;
        quinda.status_kind = 0;
        yyerror(1, kName);
        return;
    }
    const std::string doc = trimmed(DriverText);
    const ImagePrintTable& page = hcstate.ImagePrintOptions;
    const std::int32_t pw = page.get(hcopt::PageWidth), ph = page.get(hcopt::PageHeight);
    const std::int32_t xo = page.get(hcopt::PageOffsetX), yo = page.get(hcopt::PageOffsetY);
    const std::int32_t orient = page.get(hcopt::Orientation), copies = page.get(hcopt::Copies);
    std::int32_t err = 0;
    yywindumpstart(pw, ph, xo, yo, err, orient, copies, doc.c_str());
    if (err != 0) {
        quinda.io_status = quinda.os_status = 0;
        quinda.status_kind = 0;
        yyerror(1, kName);
        return;
    }
    err = 0;
    yywindumpblit(gstate.ix1, row(gstate.iy2), gstate.ix2, row(gstate.iy1), err);
    if (err != 0) {
        // The copy fails without a system error of its own: a code left by
        // an earlier failure must not be read back as this one's.
        quinda.io_status = quinda.os_status = 0;
        quinda.status_kind = 0;
        yyerror(64, kName);
    }
    yywindumpend();
}

void font() {
    TextState& t = gstate.text;
    const float wd = gstate.extent_x, hd = gstate.extent_y;
    t.cells_across = wd / (gstate.text_ref_size_x * t.char_width);
    t.cells_down = hd / (gstate.text_ref_size_y * t.char_height);
    std::int32_t cw = yytrunc(wd / t.cells_across);
    std::int32_t ch = yytrunc(hd / t.cells_down);
    const std::int32_t angle = yytrunc(t.angle);
    std::int32_t flags = t.TextStyle;
    const std::int32_t p = t.TextPitch;
    if (p != 0) {
        const float f = p == 1 ? 0.607f : 0.78f;
        if (t.HardwareFontFamily == 4)
            cw = yytrunc(1.38f * f * static_cast<float>(cw));
        else
            cw = yytrunc(static_cast<float>(cw) * f);
        ch = yytrunc(0.821f * static_cast<float>(ch));
        if (p == 1) flags &= ~4;
    }
    ScreenDeviceState::FontCache& c = screen_device.font_cache;
    const std::int32_t family = t.HardwareFontFamily;
    const bool same = cw == c.width && ch == c.height && angle == c.angle && family == c.family && flags == c.flags &&
                      (family != 0 || txt_trim(t.font_name) == txt_trim(c.name));
    if (!same) {
        c.width = cw;
        c.height = ch;
        c.angle = angle;
        c.family = family;
        c.flags = flags;
        txt_set(c.name, family == 0 ? txt_trim(t.font_name) : std::string_view{});
        std::int32_t ascent = 0;
        screen_gdi.textsize(cw, ch, ascent, angle, family, flags, txt_trim(t.font_name));
        screen_device.ascent = ascent;
        screen_device.cell_height = ch;
        if (p == 0) screen_device.alphabet_width = cw;
    }
    if (p == 0 && screen_device.alphabet_width != 0)
        t.cells_across = wd * 52.0f / static_cast<float>(screen_device.alphabet_width);
}

void text() {
    const TextState& t = gstate.text;
    DriverArguments& d = drvargs;
    const float c = t.cos_angle, q = t.sin_over_r;
    const float tt = static_cast<float>(screen_device.ascent) - 0.5f * static_cast<float>(screen_device.cell_height);
    const std::int32_t n = d.IX[0];
    const float sx = d.X[0] + tt * q, sy = d.Y[0] - tt * c;
    if (t.direction == 0) {
        const float ex = d.X[2] + tt * q, ey = d.Y[2] - tt * c;
        const std::int32_t p = t.TextPitch;
        const std::int32_t j = p == 1 ? 0 : t.justification;
        const std::int32_t box = ((t.TextStyle & 8) != 0 && p != 1) ? 1 : 0;
        screen_gdi.drawstring(yytrunc(sx), row(yytrunc(sy)), yytrunc(ex), row(yytrunc(ey)), j, box, DriverText,
                        std::max<std::int32_t>(n, 0));
        d.IX[3] = 0;
        return;
    }
    const float a1 = t.along_down[0], a2 = t.along_down[1], d1 = t.along_down[2], d2 = t.along_down[3];
    for (std::int32_t k = 0; k < n && static_cast<std::size_t>(k) < DriverText.size(); ++k) {
        const float px = sx + static_cast<float>(k) * d2, py = sy - static_cast<float>(k) * d1;
        const float qx = px + a1, qy = py + a2;
        screen_gdi.drawstring(yytrunc(px), row(yytrunc(py)), yytrunc(qx), row(yytrunc(qy)), 1, 0,
                        std::string_view(DriverText).substr(static_cast<std::size_t>(k), 1), 1);
    }
}

void copy_rectangle() {
    if (gstate.DrawableType == 4) return;
    const DriverArguments& d = drvargs;
    std::int32_t fill = 0;
    yypalg(0, fill);
    const std::int64_t width = std::int64_t{d.IX[1]} - d.IX[0] + 1, height = std::int64_t{d.IY[1]} - d.IY[0] + 1;
    const std::int64_t source_top = std::int64_t{gstate.height} - 1 - d.IY[1];
    const std::int64_t top = std::int64_t{gstate.height} - 1 - (std::int64_t{d.IY[1]} + d.IY[2] - d.IY[0]);
    // A rectangle whose size, top row or place of arrival leaves the
    // integers is none, as for the window dump's copy.
    for (const std::int64_t v : {width, height, source_top, top})
        if (v < INT32_MIN || v > INT32_MAX) return;
    screen_gdi.blit(d.IX[0], static_cast<std::int32_t>(source_top), d.IX[2], static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), d.K, fill);
}

void clip() {
    const GraphicsState& s = gstate;
    if (s.ix1 <= 0 && s.ix2 >= s.width - 1 && s.iy1 <= 0 && s.iy2 >= s.height - 1 && s.DrawableType != 3)
        screen_gdi.clip(0, 0, 0, -1);
    else
        screen_gdi.clip(s.ix1, row(s.iy2), s.ix2, row(s.iy1));
}

void palette_colour(std::int32_t i, std::int32_t& rgb) {
    if (gstate.colour_count == 16)
        yypalg16(i, rgb);
    else
        yypalg32(i, rgb);
}

// Both colours of the drawing layer again, previous first.
void refresh_colours() {
    screen_gdi.colour(gstate.PreviousColour.device(), gstate.PreviousColour.rgb());
    screen_gdi.colour(gstate.CurrentColour.device(), gstate.CurrentColour.rgb());
}

void palette_entry() {
    DriverArguments& d = drvargs;
    bool skip = false;
    if (wtab.wScreenCols == 256) {
        std::int32_t old = 0;
        palette_colour(d.K, old);
        if (old == d.IX[0] && !(d.IX[3] == 0 && screen_device.PaletteBatchMode == 3)) skip = true;
        if (!skip) {
            std::int32_t mode;
            if (d.IX[3] == 0) {
                mode = screen_device.PaletteBatchMode;
                screen_device.PaletteBatchMode = 0;
            } else {
                mode = screen_device.PaletteBatchMode / 3 + 1;
                screen_device.PaletteBatchMode = 3;
            }
            screen_gdi.palette(d.K, d.IX[0], mode);
        }
    }
    if (gstate.ColourModel == 1 && (d.K == gstate.PreviousColour.device() || d.K == gstate.CurrentColour.device()))
        refresh_colours();
}

void whole_palette() {
    const std::int32_t n = gstate.colour_count;
    if (wtab.wScreenCols == 256 && n > 0) {
        for (std::int32_t i = 0; i < n; ++i) {
            std::int32_t c = 0;
            palette_colour(i, c);
            screen_device.palette_mode = i == n - 1 ? 3 : (i > 0 ? 2 : 0);
            screen_gdi.palette(i, c, screen_device.palette_mode);
        }
    }
    if (gstate.ColourModel == 1) {
        yypalg(gstate.PreviousColour.index(), gstate.PreviousColour.rgb());
        yypalg(gstate.CurrentColour.index(), gstate.CurrentColour.rgb());
    }
    refresh_colours();
}

void line_width() {
    std::int32_t w = gstate.screen_line_width;
    if (gstate.DrawableType == 4 && screen_links.metafile_size) {
        std::int32_t px = 0, pt = 0;
        if (screen_links.metafile_size(gstate.drawable_id, px, pt) && pt > 0)
            w = static_cast<std::int32_t>(static_cast<std::int64_t>(px) * gstate.metafile_line_width / (10LL * pt));
    }
    screen_gdi.linewidth(w);
}

void read_pixel() {
    DriverArguments& d = drvargs;
    if (gstate.DrawableType == 4) {
        d.IX[0] = -1;
        return;
    }
    screen_gdi.getpixelrgb(d.IX[0], row(d.IY[0]), d.IX[0], d.IX[1], d.IX[2]);
    if (d.IX[0] != -1) d.IX[0] = d.IX[0] + 256 * d.IX[1] + 65536 * d.IX[2];
}

void image_file() {
    DriverArguments& d = drvargs;
    const std::string name = trimmed(DriverText);
    yyloadimage(d.IX[0], 0, gstate.ix1, row(gstate.iy2), gstate.ix2, row(gstate.iy1), d.IY[0], d.K, d.N, name);
}

std::int32_t floor_pixel(float v) { return v >= 0.0f ? yytrunc(v) : yytrunc(v - 0.999f); }

void gradient() {
    GradientVertexBlock& b = gradient_block;
    const std::int32_t n = std::clamp<std::int32_t>(b.n, 0, 1000);
    for (std::int32_t i = 0; i < n; ++i) {
        b.ix[static_cast<std::size_t>(i)] = floor_pixel(quin01.X[static_cast<std::size_t>(i)]);
        b.iy[static_cast<std::size_t>(i)] = row(floor_pixel(quin01.Y[static_cast<std::size_t>(i)]));
    }
    yygradientfill(gstate.device[ScreenSide].gradient_type, gstate.ix1, row(gstate.iy2), gstate.ix2, row(gstate.iy1),
                   screen_gdi.pointrgb, screen_gdi.gradfill);
}

}  // namespace

bool yyscreenlines_taken() {
    // Lines reach this device (no recorder takes them) with screen graphics
    // on; a stand-in drawing layer sees them one by one.
    return gstate.recorder_flag == 0 && grlinks.screen_device == &yygapi && gstate.screen_flag != 0 &&
           screen_gdi.line == &yywinline && screen_gdi.polpoint == &yywinpolpoint;
}

bool yyscreenfills_taken() {
    return gstate.recorder_flag == 0 && grlinks.screen_device == &yygapi && gstate.screen_flag != 0 &&
           screen_gdi.colour == &yywincolour && screen_gdi.polpoint == &yywinpolpoint &&
           screen_gdi.polygon == &yywinpolygon && yywinsolidpixels();
}

void yyscreenlines(std::int32_t n) {
    // The surface points go to the drawing layer as one list, not entry by
    // entry into its point buffer.
    const std::int32_t count = std::clamp<std::int32_t>(n, 0, WorkBlockPoints);
    std::vector<OsPoint> pts(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        pts[k] = {yytrunc(quin01.X[k]), row(yytrunc(quin01.Y[k]))};
    }
    yywinlines_at(pts.data(), count);
}

namespace {

// Moves a pixel of a sector's end one step, at the ends of the integers no
// further.
void nudge(std::int32_t& v, int by) {
    v = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} + by, INT32_MIN, INT32_MAX));
}
void nudge(double& v, int by) { v += by; }

template <class Pixels, class Map>
Pixels sector_pixels(long double cx, long double cy, const Map& map) {
    const DriverArguments& d = drvargs;
    const long double rx = d.X[1], ry = d.Y[1], start = d.X[2], end = d.Y[2];
    Pixels p;
    map(cx + rx * std::cos(start), cy + ry * std::sin(start), p.x1, p.y1);
    map(cx + rx * std::cos(end), cy + ry * std::sin(end), p.x2, p.y2);
    if (p.x1 == p.x2 && p.y1 == p.y2 && std::fabs(d.Y[3]) <= 10.0f) {
        // The start angle reduced into 0 <= r < 360 (-360 is the start of
        // the first quadrant, as 0 is).
        double r = std::fmod(static_cast<double>(d.X[3]), 360.0);
        if (r < 0.0) r += 360.0;
        const int sx = r < 180.0 ? -1 : 1;
        const int sy = r >= 90.0 && r < 270.0 ? 1 : -1;
        nudge(p.x2, sx);
        nudge(p.y2, sy);
    }
    return p;
}

}  // namespace

SectorPixels yysectorpixels(long double cx, long double cy, const SectorPixelMap& map) {
    return sector_pixels<SectorPixels>(cx, cy, map);
}

SectorPixelsWide yysectorpixels_wide(long double cx, long double cy, const SectorPixelMapWide& map) {
    return sector_pixels<SectorPixelsWide>(cx, cy, map);
}

void yygapi(std::int32_t op) {
    if (gstate.screen_flag == 0 || op < FirstOpcode || op > LastOpcode) return;
    DriverArguments& d = drvargs;
    switch (op) {
        case OpInitialise: install_description(); break;
        case OpLine: screen_gdi.line(d.IX[0], row(d.IY[0]), d.IX[1], row(d.IY[1])); break;
        case OpColour: screen_gdi.colour(gstate.CurrentColour.device(), gstate.CurrentColour.rgb()); break;
        case OpEllipse: ellipse(4, 0); break;
        case OpEllipsePattern: ellipse(5, 3); break;
        case OpEllipseSolid: ellipse(6, 4); break;
        case OpQuadPattern: quadrilateral(4, 3); break;
        case OpQuadSolid: quadrilateral(4, 4); break;
        case OpRectanglePattern:
        case OpRectangleSolid:
            screen_gdi.rectangle(d.IX[0], row(d.IY[1]), d.IX[1], row(d.IY[0]), op == OpRectanglePattern ? 3 : 4);
            break;
        case OpTrianglePattern: quadrilateral(3, 3); break;
        case OpTriangleSolid: quadrilateral(3, 4); break;
        case OpSectorPattern:
        case OpSectorSolid: sector(op); break;
        case OpPolygonPattern:
        case OpPolygonSolid: polygon(d.N, op == OpPolygonPattern ? 3 : 4); break;
        case OpClear: {
            std::int32_t c = 0;
            yypalg(0, c);
            screen_gdi.clear(gstate.width, gstate.height, c);
            break;
        }
        case OpBeginPicture:
            screen_device.font_cache = ScreenDeviceState::FontCache{};
            screen_device.PaletteBatchMode = 0;
            break;
        case OpEndPage: screen_dump(); break;
        case OpFont:
        case OpTextAngle: font(); break;
        case OpText: text(); break;
        case OpCopyRectangle: copy_rectangle(); break;
        case OpClip: clip(); break;
        case OpTextWidth: {
            std::int32_t w = 0;
            screen_gdi.textlength(w, DriverText, std::max<std::int32_t>(d.K, 0));
            d.X[0] = static_cast<float>(w);
            d.N = 1;
            break;
        }
        case OpPoint: screen_gdi.point(d.IX[0], row(d.IY[0])); break;
        case OpPlotMode: screen_gdi.plotmode(gstate.PlotMode); break;
        case OpPaletteEntry: palette_entry(); break;
        case OpLineType: screen_gdi.linetype(gstate.LineType); break;
        case OpLineWidth: line_width(); break;
        case OpReadPixel: read_pixel(); break;
        case OpPolyline: screen_gdi.polyline(load_points(d.N)); break;
        case OpArc: sector(op); break;
        case OpPalette: whole_palette(); break;
        case OpImageFile: image_file(); break;
        case OpGradientFill: gradient(); break;
        default: break;  // 19, 36, 37, 39
    }
}

void reset_screen_state() {
    screen_device = ScreenDeviceState{};
    gradient_block = GradientVertexBlock{};
    screen_links = ScreenLinks{};
    screen_gdi = ScreenDrawingLayer{};
    reset_gdi_state();
    os_dc_reset();
}
