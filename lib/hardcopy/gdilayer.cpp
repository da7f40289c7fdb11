// The drawing steps the printer and metafile layers share, on the device
// context each names: the printer's (with its pages started lazily) or the
// metafile being recorded.
#include "lib/hardcopy/gdilayer.h"

#include <algorithm>
#include <cstdint>

#include "lib/graphics/gdi.h"
#include "lib/window/quinda_state.h"
#include "platform/drawing/os_gdi.h"

// The layer of the printer's device context; default-constructed, so its metafile flag is off and
// every drawing step through it starts a pending page first.
DrawingLayer printer_layer;
namespace {

// Differs from a default layer only in the metafile flag, which makes every face built on it draw
// into the metafile's context and region and skip page starts.
DrawingLayer fresh_metafile_layer() {
    DrawingLayer l;
    l.metafile = true;
    return l;
}

}  // namespace

DrawingLayer metafile_layer = fresh_metafile_layer();

// Both layers go back to their defaults, the metafile one keeping its flag; cached pen and font
// handles held in them are simply forgotten, so call release_layer_objects first while a context
// is still open.
void reset_drawing_layers() {
    printer_layer = DrawingLayer{};
    metafile_layer = fresh_metafile_layer();
}

namespace {

// A light reference to one layer: every shared step below takes a Face and reads or changes the
// layer's state through it, so the printer and metafile entry points differ only in which face
// they pass.
struct Face {
    DrawingLayer& l;
    OsDC dc() const { return l.metafile ? wtab.gwmfDC : wtab.gPrDC; }
    OsHandle& region() const { return l.metafile ? wtab.gwmfRegion : wtab.gPrRegion; }
    // Every printer drawing step starts a pending page first.
    void begin() const {
        if (!l.metafile && l.page_pending == 1) yywprstartpage();
    }
};

Face printer_face() { return {printer_layer}; }
Face metafile_face() { return {metafile_layer}; }

// A brush and a pen selected for one shape and put back afterwards.
class Tools {
public:
    // LayerPen leaves whatever pen is selected (normally the one createpen made) and so records
    // nothing to restore; the other two replace it for the shape's lifetime.
    enum Pen { LayerPen, OnePixelPen, NullPen };
    enum Brush { SolidBrush, HollowBrush };
    // A hollow brush leaves brush_ at 0 and selects the stock null brush instead, so the shape's
    // inside is left untouched.
    Tools(const Face& f, Brush brush, Pen pen) : dc_(f.dc()) {
        if (brush == SolidBrush) brush_ = os_create_solid_brush(f.l.colour);
        old_brush_ = os_select_object(dc_, brush_ ? brush_ : os_get_stock_object(OS_NULL_BRUSH));
        if (pen == OnePixelPen) {
            pen_ = os_create_pen(OS_PS_SOLID, 1, f.l.colour);
            old_pen_ = os_select_object(dc_, pen_);
        } else if (pen == NullPen) {
            old_pen_ = os_select_object(dc_, os_get_stock_object(OS_NULL_PEN));
        }
    }
    // The old objects are selected back before the created ones are deleted, since a pen or brush
    // may not be deleted while the context still holds it.
    ~Tools() {
        if (old_pen_) os_select_object(dc_, old_pen_);
        if (old_brush_) os_select_object(dc_, old_brush_);
        if (pen_) os_delete_object(pen_);
        if (brush_) os_delete_object(brush_);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

private:
    OsDC dc_;
    OsObject brush_ = 0, pen_ = 0, old_brush_ = 0, old_pen_ = 0;
};

// A 32-bit value moved by D, at the ends of the integers no further.
std::int32_t moved(std::int32_t v, std::int64_t d) {
    // The sum is taken in 64 bits and clamped back; for example moved(INT32_MAX - 1, 2) gives
    // INT32_MAX rather than wrapping to a negative value.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} + d, INT32_MIN, INT32_MAX));
}

// The box of an ellipse of centre (x, y) and radii (rx, ry) in doubles, one
// pixel beyond the radius at the top left and two at the bottom right: the
// sums of values near the ends of the integers leave them. The recorder
// takes each value at the nearest end of its range; shapes reaching that
// far come here cut round the window already (lib/hardcopy/nearwindow.h).
OsWideBox ellipse_box(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry) {
    // For x = 100 and rx = 10 the box runs from 89 to 112 horizontally.
    const double cx = x, cy = y, ax = rx, ay = ry;
    return {(cx - ax) - 1.0, (cy - ay) - 1.0, (cx + ax) + 2.0, (cy + ay) + 2.0};
}

// Widens a point to doubles for the calls that take boxes and points in doubles, so coordinates
// near the ends of the integers do not wrap.
OsWidePoint wide(std::int32_t x, std::int32_t y) { return {static_cast<double>(x), static_cast<double>(y)}; }

// Tenths of a degree of a text angle: whole turns make no difference to the
// direction, and the angle within one keeps the tenths an integer.
std::int32_t tenths(std::int32_t angle) { return angle % 360 * 10; }

// Copies the first N points of the shared point buffer; N is clamped to the buffer's size, and
// zero or a negative N gives an empty list.
std::vector<OsPoint> points(std::int32_t n) {
    const std::int32_t count = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(gdi.gPoints.size()));
    std::vector<OsPoint> pts;
    pts.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        pts.push_back({gdi.gPoints[static_cast<std::size_t>(i)][0], gdi.gPoints[static_cast<std::size_t>(i)][1]});
    return pts;
}

// The outgoing colour is kept as colour_prev, which drawstring later uses as the text background.
// Each channel keeps its low byte: r = 300, g = 0, b = 255 packs to 44 | 0 << 8 | 255 << 16.
void colour(const Face& f, std::int32_t r, std::int32_t g, std::int32_t b) {
    f.l.colour_prev = f.l.colour;
    f.l.colour = static_cast<std::uint32_t>(r & 255) | (static_cast<std::uint32_t>(g & 255) << 8) |
                 (static_cast<std::uint32_t>(b & 255) << 16);
}

// Builds the layer's pen from its colour, line type and width, and skips all work while those
// three match the pen already selected.
void createpen(const Face& f) {
    DrawingLayer& l = f.l;
    const std::array<std::int64_t, 3> key{l.colour, l.line_type, l.line_width};
    // The cache key holds the colour as an unsigned 32-bit value widened to 64 bits, so the {-1,
    // -1, -1} set by release_layer_objects can never match it.
    if (l.pen && key == l.pen_cache) return;
    // The previous pen is deselected before it is deleted, for the same reason as in Tools.
    if (l.pen) {
        os_select_object(f.dc(), l.pen_old);
        os_delete_object(l.pen);
        l.pen = 0;
    }
    l.brush_colour = l.colour;
    // Geometric user-styled pens: the printer always, a metafile only when
    // enhanced (plain metafiles cannot hold them).
    const bool styled = wtab.WinNT && l.pen_style != 0 && (!l.metafile || l.mode == 2);
    if (styled) {
        const std::uint32_t base = OS_PS_GEOMETRIC | OS_PS_JOIN_BEVEL | OS_PS_ENDCAP_SQUARE;
        // An enhanced metafile asking for the system's dashes gets the plain style bits on a
        // geometric pen, with no dash array.
        if (l.metafile && l.system_dashes != 0) {
            l.pen = os_ext_create_pen(base | static_cast<std::uint32_t>(l.pen_style), std::max(1, l.line_width),
                                      l.brush_colour, {});
        } else if (l.line_type >= 1 && l.line_type <= 7) {
            // Types 1 to 7 index the dash arrays from 0, so type 3 takes dash[2]; type 0 or a type
            // outside that range gets no geometric pen here.
            l.pen = os_ext_create_pen(base | OS_PS_USERSTYLE, std::max(1, l.line_width), l.brush_colour,
                                      l.dash[static_cast<std::size_t>(l.line_type - 1)]);
        }
    }
    // A pattern scaled down to nothing makes no geometric pen: the plain
    // pen of the style stands in.
    if (!l.pen) l.pen = os_create_pen(static_cast<std::uint32_t>(l.pen_style), l.line_width, l.colour);
    // The pen it replaced is kept so the next rebuild or release can put it back.
    l.pen_old = os_select_object(f.dc(), l.pen);
    l.pen_cache = key;
}

// Rescales each base dash array from screen pixels to the layer's resolution. With a base length
// of 12, resolution 600 and screen 96 the length becomes 12 * 600 / 96 = 75. Odd positions, the
// gaps, also grow by the line width less one, so width 5 adds 4 to each. A screen DPI of zero or
// less is taken as 96.
void linestyles(const Face& f) {
    if (!wtab.WinNT) return;
    DrawingLayer& l = f.l;
    const std::int64_t screen = wtab.wScreenDPI > 0 ? wtab.wScreenDPI : 96;
    for (std::size_t t = 0; t < BaseDashArrays.size(); ++t) {
        std::vector<std::uint32_t> a = BaseDashArrays[t];
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(a[i]) * l.resolution / screen);
            if (i % 2 == 1 && l.line_width > 1) a[i] += static_cast<std::uint32_t>(l.line_width - 1);
        }
        l.dash[t] = std::move(a);
    }
}

// For pen style 0 the end pixel is also set in the layer colour, so a solid line's last point
// shows whatever the line call covers.
void line(const Face& f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    f.begin();
    createpen(f);
    os_move_to(f.dc(), x1, y1);
    os_line_to(f.dc(), x2, y2);
    if (f.l.pen_style == 0) os_set_pixel(f.dc(), x2, y2, f.l.colour);
}

// FILL of 3 or more draws a solid shape edged by a one-pixel pen in the layer colour; below 3 the
// layer's own pen outlines it over a hollow brush, so only then is createpen needed.
void ellipse(const Face& f, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t fill) {
    f.begin();
    if (fill < 3) createpen(f);
    Tools t(f, fill >= 3 ? Tools::SolidBrush : Tools::HollowBrush, fill >= 3 ? Tools::OnePixelPen : Tools::LayerPen);
    os_ellipse_wide(f.dc(), ellipse_box(x, y, rx, ry));
}

// The far corner is moved two units out with clamping, matching the extra reach of ellipse_box at
// the bottom right.
void rectangle(const Face& f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    f.begin();
    Tools t(f, Tools::SolidBrush, Tools::NullPen);
    os_rectangle(f.dc(), x1, y1, moved(x2, 2), moved(y2, 2));
}

void arc(const Face& f, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs,
         std::int32_t ys, std::int32_t xe, std::int32_t ye) {
    f.begin();
    Tools t(f, Tools::SolidBrush, Tools::OnePixelPen);
    os_pie_wide(f.dc(), ellipse_box(x, y, rx, ry), wide(xs, ys), wide(xe, ye));
}

// Filled in the layer colour; a non-zero EDGE adds a one-pixel outline in that same colour,
// otherwise no outline is drawn.
void polygon(const Face& f, std::int32_t n, std::int32_t edge) {
    f.begin();
    Tools t(f, Tools::SolidBrush, edge != 0 ? Tools::OnePixelPen : Tools::NullPen);
    os_polygon(f.dc(), points(n));
}

// The extra end pixel is skipped when the last point equals the first, since a closed line already
// passes through it.
void polyline(const Face& f, std::int32_t n) {
    f.begin();
    createpen(f);
    const std::vector<OsPoint> pts = points(n);
    os_polyline(f.dc(), pts);
    if (f.l.pen_style == 0 && !pts.empty() && (pts.back().x != pts.front().x || pts.back().y != pts.front().y))
        os_set_pixel(f.dc(), pts.back().x, pts.back().y, f.l.colour);
}

// Modes below 3 draw the outline as a pie, closed by the radii, and 3 or more as an open arc, each
// with the layer pen and no fill.
void outlinearc(const Face& f, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs,
                std::int32_t ys, std::int32_t xe, std::int32_t ye, std::int32_t mode) {
    f.begin();
    createpen(f);
    Tools t(f, Tools::HollowBrush, Tools::LayerPen);
    if (mode < 3)
        os_pie_wide(f.dc(), ellipse_box(x, y, rx, ry), wide(xs, ys), wide(xe, ye));
    else
        os_arc_wide(f.dc(), ellipse_box(x, y, rx, ry), wide(xs, ys), wide(xe, ye));
}

// Fills the shared vertex and triangle tables for the core's gradient fill; nothing is drawn here.
// Counts are clamped to the table sizes.
void gradfill(const std::int32_t* xs, const std::int32_t* ys, const std::int32_t* colours, const std::int32_t* tri,
              std::int32_t nv, std::int32_t nt, std::int32_t& fail) {
    const std::int32_t v = std::clamp<std::int32_t>(nv, 0, static_cast<std::int32_t>(gdi.gVert.size()));
    const std::int32_t t = std::clamp<std::int32_t>(nt, 0, static_cast<std::int32_t>(gdi.gGrad.size()));
    for (std::int32_t i = 0; i < v; ++i) {
        // Each 8-bit channel moves into the high byte of a 16-bit value: colour 0x336699 gives red
        // 0x9900, green 0x6600, blue 0x3300.
        const auto c = static_cast<std::uint32_t>(colours[i]);
        gdi.gVert[static_cast<std::size_t>(i)] = {xs[i], ys[i], static_cast<std::uint16_t>((c & 255) * 256),
                                                  static_cast<std::uint16_t>(c & 65280),
                                                  static_cast<std::uint16_t>((c & 16711680) / 256), 0};
    }
    // Triangle corners arrive numbered from 1 and are stored from 0, so corner 1 becomes index 0.
    for (std::int32_t j = 0; j < t; ++j)
        for (int k = 0; k < 3; ++k)
            gdi.gGrad[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
                static_cast<std::uint32_t>(tri[3 * j + k] - 1);
    // The platform has no gradient fill of its own (docs/platform-drawing.md): the
    // graphics core fills the triangles pixel by pixel.
    fail = wtab.pGradientFill ? 0 : 1;
}

// Any previous region is deselected and deleted before a new one replaces it. Printer coordinates
// are shifted by the window origin and metafile ones are not: with origin (50, 20), x1 = 100
// becomes 50.
void clip(const Face& f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    OsHandle& region = f.region();
    if (region) {
        os_select_clip_rgn(f.dc(), 0);
        os_delete_object(region);
    }
    const std::int32_t ox = f.l.metafile ? 0 : wtab.origin[0], oy = f.l.metafile ? 0 : wtab.origin[1];
    region = os_create_rect_rgn(moved(x1, -std::int64_t{ox}), moved(y1, -std::int64_t{oy}), moved(x2, -std::int64_t{ox}),
                                moved(y2, -std::int64_t{oy}));
    os_select_clip_rgn(f.dc(), region);
}

// Style bits: 1 bold (weight 700, else 400), 2 italic, 4 underline, so style 5 gives bold
// underlined. Families 1 to 4 pick a fixed face; any other value uses NAME with the default
// character set.
OsLogFont logfont(std::int32_t width, std::int32_t height, std::int32_t angle, std::int32_t family,
                  std::int32_t style, std::string_view name) {
    OsLogFont lf;
    // A height of INT_MIN has no negation: it is taken as the largest there is.
    lf.height = height == INT32_MIN ? INT32_MAX : -height;
    lf.width = width;
    lf.escapement = lf.orientation = tenths(angle);
    lf.weight = (style & 1) ? 700 : 400;
    lf.italic = (style & 2) != 0;
    lf.underline = (style & 4) != 0;
    lf.out_precision = 2;  // character precision
    lf.clip_precision = 1;
    lf.quality = OS_DEFAULT_QUALITY;
    lf.charset = OS_ANSI_CHARSET;
    switch (family) {
        case 1: lf.face = "Courier New"; lf.pitch_and_family = OS_VARIABLE_PITCH | OS_FF_MODERN; break;
        case 2: lf.face = "Arial"; lf.pitch_and_family = OS_VARIABLE_PITCH | OS_FF_SWISS; break;
        case 3: lf.face = "Times New Roman"; lf.pitch_and_family = OS_VARIABLE_PITCH | OS_FF_ROMAN; break;
        case 4:
            lf.face = "Symbol";
            lf.pitch_and_family = OS_VARIABLE_PITCH | OS_FF_ROMAN;
            lf.charset = OS_SYMBOL_CHARSET;
            break;
        default:
            lf.face = std::string(name);
            lf.pitch_and_family = OS_VARIABLE_PITCH;
            lf.charset = OS_DEFAULT_CHARSET;
            break;
    }
    return lf;
}

// The font that was in the context is selected back before this layer's font is deleted; with no
// font held, nothing happens.
void drop_font(const Face& f) {
    if (!f.l.font) return;
    os_select_object(f.dc(), f.l.font_old);
    os_delete_object(f.l.font);
    f.l.font = 0;
}

void select_font(const Face& f, const OsLogFont& lf) {
    f.l.font = os_create_font(lf);
    f.l.font_old = os_select_object(f.dc(), f.l.font);
}

// Text colour, background colour and background mode are set for this call only and restored
// afterwards. ALIGN 0 anchors the left baseline at the first point, 1 centres it on the midpoint
// and 2 anchors the right at the second point; any other value draws nothing.
void drawstring(const Face& f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t align,
                std::int32_t opaque, std::string_view text) {
    f.begin();
    const OsDC dc = f.dc();
    const std::uint32_t old_text = os_set_text_color(dc, f.l.colour);
    const std::uint32_t old_bk = os_set_bk_color(dc, f.l.colour_prev);
    const std::int32_t old_mode = os_set_bk_mode(dc, opaque != 0 ? OS_OPAQUE : OS_TRANSPARENT);
    switch (align) {
        case 0:
            os_set_text_align(dc, OS_TA_BASELINE | OS_TA_LEFT);
            os_text_out(dc, x1, y1, text);
            break;
        case 1:
            os_set_text_align(dc, OS_TA_BASELINE | OS_TA_CENTER);
            // The middle of two ends lies between them, however far they lie.
            os_text_out(dc, static_cast<std::int32_t>((std::int64_t{x1} + x2) / 2),
                        static_cast<std::int32_t>((std::int64_t{y1} + y2) / 2), text);
            break;
        case 2:
            os_set_text_align(dc, OS_TA_BASELINE | OS_TA_RIGHT);
            os_text_out(dc, x2, y2, text);
            break;
        default: break;
    }
    // A mode of 0 from the setter means there is nothing to restore.
    if (old_mode) os_set_bk_mode(dc, old_mode);
    os_set_bk_color(dc, old_bk);
    os_set_text_color(dc, old_text);
}

// The width is 0 when the extent cannot be measured.
void textlength(const Face& f, std::int32_t& width, std::string_view text) {
    OsPoint size;
    width = os_get_text_extent(f.dc(), text, size) ? size.x : 0;
}

// Types 0 to 7 map to pen styles through the table; other types are stored but leave the pen style
// as it was.
void linetype(const Face& f, std::int32_t type) {
    static constexpr std::int32_t styles[8] = {0, 2, 1, 3, 4, 3, 1, 4};
    f.l.line_type = type;
    if (type >= 0 && type <= 7) f.l.pen_style = styles[type];
}

// The dashes are rebuilt because their gaps depend on the width.
void linewidth(const Face& f, std::int32_t width) {
    f.l.line_width = width;
    linestyles(f);
}

// A point as a square dot of the line's width. A pixel of a metafile's
// logical unit is too small for any reader to show.
void dot(const Face& f, std::int32_t x, std::int32_t y) {
    // The box is centred by half the width. Width 4 gives h = 2 and a box from x - 2 to x + 3;
    // width 1 gives h = 0 and x to x + 2.
    f.begin();
    const std::int64_t w = f.l.line_width, h = w / 2;
    Tools t(f, Tools::SolidBrush, Tools::NullPen);
    os_rectangle(f.dc(), moved(x, -h), moved(y, -h), moved(x, w + 1 - h), moved(y, w + 1 - h));
}

}  // namespace

// ---------------------------------------------------------------- printer faces

void yywprcolour(std::int32_t r, std::int32_t g, std::int32_t b) { colour(printer_face(), r, g, b); }
void yywprline(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    line(printer_face(), x1, y1, x2, y2);
}
void yywprellipse(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t fill) {
    ellipse(printer_face(), x, y, rx, ry, fill);
}
void yywprrectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    rectangle(printer_face(), x1, y1, x2, y2);
}
void yywprarc(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs, std::int32_t ys,
              std::int32_t xe, std::int32_t ye) {
    arc(printer_face(), x, y, rx, ry, xs, ys, xe, ye);
}
void yywprpolpoint(std::int32_t x, std::int32_t y, std::int32_t i) { yywinpolpoint(x, y, i); }
void yywprpolygon(std::int32_t n, std::int32_t edge) { polygon(printer_face(), n, edge); }
void yywprpolyline(std::int32_t n) { polyline(printer_face(), n); }
void yywproutlinearc(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs,
                     std::int32_t ys, std::int32_t xe, std::int32_t ye, std::int32_t mode) {
    outlinearc(printer_face(), x, y, rx, ry, xs, ys, xe, ye, mode);
}
void yywprpoint(std::int32_t x, std::int32_t y) { dot(printer_face(), x, y); }
// Only the low 24 bits of COLOUR are used, set straight on the printer context without starting a
// pending page.
void yywprpointrgb(std::int32_t x, std::int32_t y, std::int32_t colour) {
    os_set_pixel(wtab.gPrDC, x, y, static_cast<std::uint32_t>(colour) & 0xFFFFFF);
}
void yywprgradfill(const std::int32_t* xs, const std::int32_t* ys, const std::int32_t* colours,
                   const std::int32_t* tri, std::int32_t nv, std::int32_t nt, std::int32_t& fail) {
    gradfill(xs, ys, colours, tri, nv, nt, fail);
}
void yywprclip(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    clip(printer_face(), x1, y1, x2, y2);
}
// HEIGHT is both input and output: it sizes the font and then receives the measured height.
void yywprtextsize(std::int32_t width, std::int32_t& height, std::int32_t& ascent, std::int32_t angle,
                   std::int32_t family, std::int32_t style, std::string_view name) {
    const Face f = printer_face();
    drop_font(f);
    OsLogFont lf = logfont(width, height, 0, family, style, name);
    // Measured unrotated, then made again along the text's angle.
    select_font(f, lf);
    OsTextMetric tm;
    os_get_text_metrics(f.dc(), tm);
    drop_font(f);
    lf.escapement = lf.orientation = tenths(angle);
    select_font(f, lf);
    // Afterwards the rotated font stays selected for the strings drawn next.
    height = tm.height;
    ascent = tm.ascent;
}
void yywprdrawstring(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t align,
                     std::int32_t opaque, std::string_view text) {
    drawstring(printer_face(), x1, y1, x2, y2, align, opaque, text);
}
void yywprtextlength(std::int32_t& width, std::string_view text) { textlength(printer_face(), width, text); }
void yywprlinetype(std::int32_t type) { linetype(printer_face(), type); }
void yywprlinewidth(std::int32_t width) { linewidth(printer_face(), width); }
void yywprcreatepen() { createpen(printer_face()); }
void yywprlinestyles() { linestyles(printer_face()); }

// ---------------------------------------------------------------- metafile faces

void yywmfcolour(std::int32_t r, std::int32_t g, std::int32_t b) { colour(metafile_face(), r, g, b); }
void yywmfline(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    line(metafile_face(), x1, y1, x2, y2);
}
void yywmfellipse(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t fill) {
    ellipse(metafile_face(), x, y, rx, ry, fill);
}
void yywmfrectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    rectangle(metafile_face(), x1, y1, x2, y2);
}
void yywmfarc(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs, std::int32_t ys,
              std::int32_t xe, std::int32_t ye) {
    arc(metafile_face(), x, y, rx, ry, xs, ys, xe, ye);
}
void yywmfpolpoint(std::int32_t x, std::int32_t y, std::int32_t i) { yywinpolpoint(x, y, i); }
// Metafile polygons never get the one-pixel edge.
void yywmfpolygon(std::int32_t n) { polygon(metafile_face(), n, 0); }
void yywmfpolyline(std::int32_t n) { polyline(metafile_face(), n); }
void yywmfoutlinearc(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs,
                     std::int32_t ys, std::int32_t xe, std::int32_t ye, std::int32_t mode) {
    outlinearc(metafile_face(), x, y, rx, ry, xs, ys, xe, ye, mode);
}
void yywmfpoint(std::int32_t x, std::int32_t y) { dot(metafile_face(), x, y); }
void yywmfpointrgb(std::int32_t x, std::int32_t y, std::int32_t colour) {
    os_set_pixel(wtab.gwmfDC, x, y, static_cast<std::uint32_t>(colour) & 0xFFFFFF);
}
void yywmfgradfill(const std::int32_t* xs, const std::int32_t* ys, const std::int32_t* colours,
                   const std::int32_t* tri, std::int32_t nv, std::int32_t nt, std::int32_t& fail) {
    gradfill(xs, ys, colours, tri, nv, nt, fail);
}
void yywmfclip(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    clip(metafile_face(), x1, y1, x2, y2);
}
// The metafile font is made at its angle directly and nothing is measured, unlike the printer
// version.
void yywmftextsize(std::int32_t width, std::int32_t height, std::int32_t angle, std::int32_t family,
                   std::int32_t style, std::string_view name) {
    const Face f = metafile_face();
    drop_font(f);
    select_font(f, logfont(width, height, angle, family, style, name));
}
void yywmfdrawstring(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t align,
                     std::int32_t opaque, std::string_view text) {
    drawstring(metafile_face(), x1, y1, x2, y2, align, opaque, text);
}
void yywmftextlength(std::int32_t& width, std::string_view text) { textlength(metafile_face(), width, text); }
void yywmflinetype(std::int32_t type) { linetype(metafile_face(), type); }
void yywmflinewidth(std::int32_t width) { linewidth(metafile_face(), width); }
void yywmfcreatepen() { createpen(metafile_face()); }
void yywmflinestyles() { linestyles(metafile_face()); }

// Font and clip region of a layer let go before its context closes.
void release_layer_objects(bool metafile) {
    // Every object this layer selected is let go: the clip region, the font and the pen, each
    // deselected before it is deleted. The pen cache is reset so the next createpen builds a fresh
    // pen.
    const Face f = metafile ? metafile_face() : printer_face();
    OsHandle& region = f.region();
    if (region) {
        os_select_clip_rgn(f.dc(), 0);
        os_delete_object(region);
        region = 0;
    }
    drop_font(f);
    if (f.l.pen) {
        os_select_object(f.dc(), f.l.pen_old);
        os_delete_object(f.l.pen);
        f.l.pen = 0;
    }
    f.l.pen_cache = {-1, -1, -1};
}
