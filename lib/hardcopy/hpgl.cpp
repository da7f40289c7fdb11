// Hardcopy driver 1: HP-GL for pen plotters. Every line goes through the
// command line writer of hcdriver (yyhpg0 ... yyhpg7).
#include "lib/hardcopy/hpgl.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/nearwindow.h"
#include "lib/window/text.h"

HpglState hpglstate;

namespace {

// Extents and offset are in plotter units. plotter_class is one of the letters of "UEFH", and
// initialise turns it into its position 1..4.
struct PlotterModel {
    std::int32_t pens, x_extent, y_extent, units_per_inch, x_offset;
    char plotter_class;
};

// Indexed by model_number() - 1, so a plotter_model outside 1..10 takes the nearest end of the
// table.
constexpr PlotterModel models[10] = {
    {4, 10870, 7480, 1016, 400, 'U'}, {6, 11040, 7721, 1021, 400, 'H'}, {6, 16158, 11040, 1021, 400, 'H'},
    {4, 10900, 7650, 1016, 400, 'E'}, {6, 10880, 7640, 1016, 400, 'F'}, {8, 10880, 7640, 1016, 0, 'H'},
    {8, 10869, 7600, 1016, 0, 'H'},   {8, 15970, 10870, 1016, 0, 'H'},  {6, 10960, 7480, 1016, 400, 'F'},
    {6, 15880, 10960, 1016, 400, 'F'},
};

// Indexed by plotter class - 1 and handed unchanged to the hardcopy side's DeviceCapabilities.
constexpr const char* class_capabilities[4] = {
    "00000100000000000010000000010", "00000100000000000010000000000",
    "00000100000010000010000000010", "00000100000011100010001001010"};
// Bit n tells whether the class fills figure n (n = op / 2 - 1 in figure) itself. Classes U and E
// fill nothing.
constexpr std::int32_t class_fill_masks[4] = {0, 0, 40, 126};
// The positions of 'F' and 'H' in "UEFH", plus one.
constexpr std::int32_t ClassF = 3, ClassH = 4;
// Figures with more points an HP plotter cannot fill itself.
constexpr std::int32_t HpPolygonFillLimit = 127;
// Turns a colour index into a pen. For example, c = 100 gives (100 + 16) / 32 = 3, pen_order[3] =
// 1, and with 6 pens 1 % 6 = 1, so pen '2'.
constexpr std::int32_t pen_order[8] = {0, 2, 4, 1, 5, 3, 6, 7};
// The graphics core's fill request of the hardcopy side: 2 while it draws
// the hatch and outline of a figure this driver left to it.
constexpr std::int32_t CoreFills = 2;

std::int32_t model_number() { return std::clamp(hcstate.models.plotter_model, 1, 10); }

// A probe only answers with the driver number. Otherwise t becomes plotter units per point. For
// model 1, t is 1016 / 72 ≈ 14.11, the x offset is trunc(400 / 14.11) = 28 points, the width is
// trunc(770.3 - 28) = 742 and the height is trunc(530.1) = 530.
void initialise() {
    if (drvargs.N == ProbeMarker) {
        drvargs.N = DriverHpgl;
        return;
    }
    GraphicsState& gs = gstate;
    HpglState& s = hpglstate;
    yydefh();
    const PlotterModel& m = models[model_number() - 1];
    s.t = static_cast<float>(m.units_per_inch) / 72.0f;
    // Every class letter in the table is in "UEFH", so the result is 1..4.
    s.plotter_class = static_cast<std::int32_t>(std::string_view("UEFH").find(m.plotter_class)) + 1;
    s.fill_mask = class_fill_masks[s.plotter_class - 1];
    HardcopyOptionTable& o = gs.hc.options;
    const auto offset = static_cast<std::int32_t>(hpgl_trunc(m.x_offset / s.t));
    o.set(hcopt::PageOffsetX, offset);
    o.set(hcopt::PageOffsetY, 0);
    o.set(hcopt::Orientation, 1);
    o.set(hcopt::HatchSpacingOption, 80);
    o.set(hcopt::HpglSwitch, 1);
    o.set(hcopt::ControlSwitch, 0);
    o.set(hcopt::LabelTerminator, 4);
    o.set(hcopt::HpglOption, 0);
    hcstate.PlotterPenCount = m.pens;
    o.set(hcopt::PageWidth, static_cast<std::int32_t>(hpgl_trunc(m.x_extent / s.t - static_cast<float>(offset))));
    o.set(hcopt::PageHeight, static_cast<std::int32_t>(hpgl_trunc(m.y_extent / s.t)));
    gs.hc.set_colour_count(m.pens);
    hcstate.HardcopyResolution = {90, 90};
    hcstate.DriverCanSpool = 1;
    DeviceDescription& d = gs.device[HardcopySide];
    d.DeviceCapabilities = class_capabilities[s.plotter_class - 1];
    d.TextSizeThreshold = NoTextSizeThreshold;
    d.charset_bits = 7;
    d.TextRotationCapability = 360;
    d.platform_variant = 2;
    d.true_colour = 0;
    d.gradient_type = 0;
    gs.hc.whole_strings = 0;
    gs.hc.own_text_background = 0;
    gs.hc.third_text_flag = 0;
    txt_set(gs.hc.output_name, "derizure.plt");
    gs.hc.active_driver = DriverHpgl;
    // Makes the first label send its SR size line.
    s.size_pending = 1;
}

// The scales map the graphics extent onto 0..32760 plotter steps. Only a call with K > 0 opens the
// output and writes the page set-up. The scale line is written whenever the channel is open.
void begin() {
    GraphicsState& gs = gstate;
    HpglState& s = hpglstate;
    gs.hc.x_scale = 32760.0f / gs.extent_x;
    gs.hc.y_scale = 32760.0f / gs.extent_y;
    if (drvargs.K > 0) {
        if (!driver_open_output()) return;
        hcstate.LineModeWord = option(hcopt::LineMode) != 0 ? 1 : 2;
        s.terminator = static_cast<char>(option(hcopt::LabelTerminator));
        // Clears the cached pen, fill width and text style, so the first colour, fill and label of
        // the run send them again.
        s.pen_pending = 0;
        s.pen = ' ';
        s.last_fill_width = -1.0f;
        s.last_style = -1;
        s.last_kind = 0;
        const float t = s.t;  // user units: REALs, then truncated
        // p holds the page corners in plotter units. With model 1's defaults, t * 28 truncates to
        // 395 and t * (742 + 28) truncates to 10865.
        const auto px = static_cast<float>(option(hcopt::PageOffsetX)),
                   py = static_cast<float>(option(hcopt::PageOffsetY));
        const std::array<std::int32_t, 4> p = {
            static_cast<std::int32_t>(hpgl_trunc(t * px)), static_cast<std::int32_t>(hpgl_trunc(t * py)),
            static_cast<std::int32_t>(hpgl_trunc(t * (static_cast<float>(option(hcopt::PageWidth)) + px))),
            static_cast<std::int32_t>(hpgl_trunc(t * (static_cast<float>(option(hcopt::PageHeight)) + py)))};
        s.p = p;
        if (option(hcopt::ControlSwitch) != 0) yyhpg3("\x1b.Y");
        hpgl_points_line("IN; IP", p, 7);
        // Orientation 1, the initialise default, keeps rotation 0. Orientation 0 rotates by 90,
        // and the IP points are sent again after the rotation.
        hpgl_points_line(option(hcopt::Orientation) != 0 ? "RO  0; IP" : "RO 90; IP", p, 11);
        yyhpg3(std::string("DT") + s.terminator);
        yyhpg3("DI1. 0.");
        yyhpg6(2, 0, 9, 0, 0);
        yyhpg6(13, 0, model_number(), 0, 0);
    }
    if (hpgl_channel_open()) yyhpg3(HpglScaleLine);
}

// Acts once per page. It sends the pen selection that end_page put off, because end_page's SP0 put
// the pen away while s.pen still names it.
void page_start() {
    HpglState& s = hpglstate;
    if (gstate.hc.page_in_progress != 0) return;
    gstate.hc.page_in_progress = 1;
    if (s.pen_pending != 0) {
        yyhpg3(std::string("SP") + s.pen);
        s.pen_pending = 0;
    }
}

// Lifts the pen to the first point unless it is already there, then draws pen-down to each later
// point. The last point is kept so the next move can be skipped.
void polyline() {
    page_start();
    const std::int32_t n = driver_point_count();
    if (n < 1) return;
    hpgl_move_unless_there(quin01.X[0], quin01.Y[0]);
    for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i) yyhpg1("PD", quin01.X[i], quin01.Y[i]);
    hcstate.PenPosition = {quin01.X[static_cast<std::size_t>(n - 1)], quin01.Y[static_cast<std::size_t>(n - 1)]};
}

void colour() {
    HpglState& s = hpglstate;
    GraphicsState& gs = gstate;
    const std::int32_t c = std::clamp(gs.CurrentColour.index(), 0, 255);
    const std::int32_t pens = std::max(hcstate.PlotterPenCount, 1);
    const char pen = static_cast<char>('1' + pen_order[((c + 16) / 32) % 8] % pens);
    // Only a change of pen is sent. Clearing pen_pending stops page_start from sending the same SP
    // again.
    if (pen != s.pen) {
        s.pen = pen;
        s.pen_pending = 0;
        yyhpg3(std::string("PU;SP") + pen);
    }
    // Outside a fill done by the graphics core, the colour record carries r + 256 g + 65536 b. For
    // example, r 255, g 0, b 128 gives 8388863.
    if (gs.FillEmulationRequest[HardcopySide] == 0) {
        const Rgb rgb = colour_components(gs.CurrentColour.in_model(gs.ColourModel));
        yyhpg6(1, 1, rgb.r + 256 * rgb.g + 65536 * rgb.b, 0, 0);
    }
}

// The figure's record code for yyhpg6. A polygon and anything not listed use 11.
std::int32_t figure_code(std::int32_t op) {
    switch (op) {
        case OpEllipsePattern: return 5;
        case OpRectanglePattern: return 6;
        case OpTrianglePattern: return 7;
        case OpSectorPattern: return 4;
        default: return 11;
    }
}

// Fill style 3 is left to the plotter only when the previous and current colours are the same in
// the current colour model.
bool mixed_colours_equal() {
    const GraphicsState& gs = gstate;
    return gs.PreviousColour.in_model(gs.ColourModel) == gs.CurrentColour.in_model(gs.ColourModel);
}

// A circle, arc or sector reaching beyond what a plotter takes (integers
// up to 2^23) is drawn as its part near the window; false when it reaches
// no further and is drawn as ever.
bool outline_near(const NearEllipse& e, bool through_centre) {
    const std::optional<std::vector<NearPath>> pieces = outline_near_window(e, hpgl_near_window(), through_centre);
    if (!pieces) return false;
    for (const NearPath& p : *pieces) with_points(p, [] { polyline(); });
    return true;
}

// A near part with no points draws nothing, yet still counts as done.
bool filled_near(const NearEllipse& e) {
    const std::optional<NearPath> part = filled_near_window(e, hpgl_near_window());
    if (!part) return false;
    if (!part->x.empty()) hpgl_filled_points(part->x.data(), part->y.data(), part->x.size());
    return true;
}

// The near part is tried first. Otherwise the pen moves to the centre, and a figure the core fills
// gets its record here, which is why figure skips the ellipse record.
void ellipse(bool hardware) {
    const GraphicsState& gs = gstate;
    const NearEllipse e = hpgl_ellipse(drvargs.X[2]);
    if (hardware ? filled_near(e) : outline_near(e, false)) return;
    yyhpg1("PU", drvargs.X[0], drvargs.Y[0]);
    if (!hardware) yyhpg6(5, 0, gs.FillStyle, gs.fill_density, gs.fill_angle);
    hpgl_ellipse_body(hardware);
}

void figure(std::int32_t op) {
    HpglState& s = hpglstate;
    GraphicsState& gs = gstate;
    const DriverArguments& a = drvargs;
    const std::int32_t code = figure_code(op);
    // K of -1 is the call after the figure. It closes the record only when the previous call left
    // the fill to the core, as hardware_fill remembers.
    if (a.K == -1) {
        if (s.hardware_fill == 0) yyhpg6(code, 1, -1, 0, 0);
        return;
    }
    page_start();
    // n is the figure's bit in fill_mask.
    const std::int32_t n = op / 2 - 1;
    const std::int32_t points = op == OpPolygonPattern ? driver_point_count() : 0;
    bool hardware = ((s.fill_mask >> n) & 1) != 0 && option(hcopt::HpglOption) != 0 &&
                    (gs.FillStyle == 4 || (gs.FillStyle == 3 && mixed_colours_equal()));
    // An HP plotter cannot fill a polygon of more points: it is announced
    // and left to the graphics core like any figure the plotter does not fill.
    if (hardware && op == OpPolygonPattern && s.plotter_class == ClassH && points > HpPolygonFillLimit)
        hardware = false;
    s.hardware_fill = hardware ? 1 : 0;
    if (hardware) {
        // Taken whole and stored once, as every value below: rounded after
        // each step, option 12 = 1260 gave PT 4.45 instead of 4.44.
        const float w = std::clamp(
            static_cast<float>(static_cast<long double>(25.4f) * option(hcopt::HatchSpacingOption) / 7200.0L), 0.1f,
            5.0f);
        if (w != s.last_fill_width) {
            yyhpg3("FT2;PT  " + hpgl_real(w, 4, 2));
            s.last_fill_width = w;
        }
    } else {
        gs.FillEmulationRequest[HardcopySide] = CoreFills;
        // Hundredths of a point become graphics units through the page height. For example, option
        // 80, height 530 and extent_y 1000 give 0.8 * 1000 / 530 ≈ 1.51, doubled for style 3. The
        // max guards a zero height.
        gs.hc.HardcopyFillSpacing =
            static_cast<float>(static_cast<long double>(0.01f) * option(hcopt::HatchSpacingOption) * gs.extent_y /
                               std::max(option(hcopt::PageHeight), 1));
        if (gs.FillStyle == 3) gs.hc.HardcopyFillSpacing *= 2.0f;
        if (op != OpEllipsePattern)
            yyhpg6(code, 0, gs.FillStyle, gs.fill_density, gs.fill_angle + 10 * gs.outline_flag);
    }
    // HpglSwitch gates the metadata records written for a figure the core fills.
    const bool records = option(hcopt::HpglSwitch) != 0;
    switch (op) {
        case OpEllipsePattern: ellipse(hardware); return;
        case OpRectanglePattern:
            if (hardware) {
                yyhpg1("PU", a.X[0], a.Y[0]);
                yyhpg1("RA", a.X[1], a.Y[1]);
                // RA fills from the corner PU moved to, and that corner is kept as the pen
                // position.
                hcstate.PenPosition = {a.X[0], a.Y[0]};
            } else if (records) {
                yyhpg4(a.X[0], a.Y[0]);
                yyhpg4(a.X[1], a.Y[1]);
                yyhpg3(HpglScaleLine);
            }
            return;
        case OpTrianglePattern:
            if (hardware) {
                hpgl_filled_points(a.X.data(), a.Y.data(), 3);
            } else if (records) {
                for (std::size_t i = 0; i < 3; ++i) yyhpg4(a.X[i], a.Y[i]);
                yyhpg3(HpglScaleLine);
            }
            return;
        case OpSectorPattern:
            if (hardware) {
                // The plotter fills a sector reaching beyond its range as its near part only.
                // Otherwise yyhpg0 writes the sector with the scale line.
                if (filled_near(hpgl_sector())) return;
                yyhpg0(OpSectorPattern, HpglScaleLine);
            } else if (records) {
                yyhpg4(a.X[0], a.Y[0]);
                yyhpg4(a.X[1], a.Y[1]);
                yyhpg5(a.X[2], a.Y[2]);
                yyhpg3(HpglScaleLine);
            }
            return;
        default:
            if (hardware) {
                if (points > 0) hpgl_filled_points(quin01.X.data(), quin01.Y.data(), static_cast<std::size_t>(points));
            } else if (records) {
                // The polygon record gives the point count before the points.
                yyhpg6(12, 0, points, 0, 0);
                for (std::size_t i = 0; i < static_cast<std::size_t>(points); ++i) yyhpg4(quin01.X[i], quin01.Y[i]);
                yyhpg3(HpglScaleLine);
            }
            return;
    }
}

void font() {
    const TextState& t = gstate.text;
    yyhpg6(10, 1, t.HardwareFontFamily, t.TextStyle, t.TextPitch);
    // The next label sends its SR size line again.
    hpglstate.size_pending = 1;
}

void label() {
    HpglState& s = hpglstate;
    GraphicsState& gs = gstate;
    const TextState& t = gs.text;
    const DriverArguments& a = drvargs;
    page_start();
    const std::int32_t kind = t.TextPitch;
    // A non-zero pitch kind scales width by 1.007 and height by 1.211 before the relative size is
    // taken.
    if (s.size_pending != 0) {
        const float wf = kind == 0 ? 1.0f : 1.007f, hf = kind == 0 ? 1.0f : 1.211f;
        const float w = hpgl_relative_size(t.char_width, wf, gs.text_ref_size_x, 1.5f, gs.extent_x);
        const float h = hpgl_relative_size(t.char_height, hf, gs.text_ref_size_y, 2.0f, gs.extent_y);
        yyhpg3("SR" + hpgl_real(w, 8, 2) + hpgl_real(h, 8, 2));
        s.size_pending = 0;
    }
    // Slant .2 for style bit 2, none otherwise. It is sent only when style or kind changed since
    // the last label.
    if (t.TextStyle != s.last_style || kind != s.last_kind) {
        yyhpg3((t.TextStyle & 2) != 0 ? "SL.2" : "SL0.");
        s.last_style = t.TextStyle;
        s.last_kind = kind;
    }
    float x = a.X[0], y = a.Y[0];
    hpgl_label_start(kind, x, y);
    yyhpg1("PU", x, y);
    // Only the first driver_text_count characters of DriverText are drawn.
    const std::string_view text = std::string_view(DriverText).substr(0, static_cast<std::size_t>(driver_text_count()));
    yyhpg2(hpgl_label_text(text, s.terminator) + s.terminator);
    // After a label the plotter's pen position is not known, so the next move is always sent.
    hcstate.PenPosition = {UnknownPenPosition, UnknownPenPosition};
}

void line_type() {
    static constexpr const char* patterns[8] = {"    ", "1 .3", "2 2 ", "4 3 ", "6 2 ", "5 3 ", "3 1 ", "6 4 "};
    const std::int32_t t = std::clamp(gstate.LineType, 0, 7);
    // Types outside 0..7 take the nearest end. Type 1 on class F plotters is sent as "1 1 " rather
    // than "1 .3".
    yyhpg3(std::string("LT") + (t == 1 && hpglstate.plotter_class == ClassF ? "1 1 " : patterns[t]));
}

void line_width() {
    if (option(hcopt::HpglSwitch) == 0) return;
    // Sent only with HpglSwitch on, and clamped to 0.1..5.
    const float w = std::clamp(hpgl_pen_width(hpglstate.t), 0.1f, 5.0f);
    yyhpg3("PW" + hpgl_real(w, 5, 3));
}

void end_page() {
    HpglState& s = hpglstate;
    gstate.hc.page_in_progress = 0;
    yyhpg6(3, 1, drvargs.K, 0, 0);
    yyhpg3("PU;SP0 ;");
    const std::int32_t m = model_number();
    // Only models 7 and 8 get a PG page advance.
    if (m == 7 || m == 8) yyhpg3("PG;");
    s.pen_pending = 1;
}

// Operations not listed are ignored.
void dispatch(std::int32_t op) {
    switch (op) {
        case OpInitialise: initialise(); return;
        case OpLine:
            page_start();
            hpgl_segment();
            return;
        case OpColour: colour(); return;
        case OpEllipsePattern:
        case OpRectanglePattern:
        case OpTrianglePattern:
        case OpSectorPattern:
        case OpPolygonPattern: figure(op); return;
        case OpBeginPicture: begin(); return;
        case OpEndOutput:
            // Closes the control sequence begun in begin with ESC.Y, under the same switch.
            if (option(hcopt::ControlSwitch) != 0) yyhpg3("\x1b.Z");
            return;
        case OpEndPage: end_page(); return;
        case OpFont: font(); return;
        case OpText: label(); return;
        case OpClip: hpgl_clip(hpglstate.t, hpglstate.p); return;
        case OpPoint:
            page_start();
            hpgl_point();
            return;
        case OpLineType: line_type(); return;
        case OpLineWidth: line_width(); return;
        case OpPolyline: polyline(); return;
        case OpTextAngle: hpgl_text_direction(); return;
        case OpArc:
            page_start();
            // When the arc lies within the plotter's range, yyhpg0 writes it with the scale line.
            if (outline_near(hpgl_sector(), gstate.FillStyle != 0 || gstate.fill_density <= 2)) return;
            yyhpg0(OpArc, HpglScaleLine);
            return;
        default: return;
    }
}

}  // namespace

NearWindow hpgl_near_window() {
    const GraphicsState& gs = gstate;
    // 8388607 is 2^23 - 1, the integer limit the plotter takes.
    return near_window(gs.hc.x_scale, gs.hc.y_scale, 32760.0, 8388607.0, 1.0);
}

// Scales radius X[1] by ratio and the page and extent proportions, so the figure keeps its shape
// on a page whose aspect differs from the graphics extent. With equal extents and areas, ratio 1,
// and a 742 by 530 page, radius 10 gives ry = 14.0. A zero denominator or a non-finite result
// falls back to X[1].
NearEllipse hpgl_ellipse(float ratio) {
    const GraphicsState& gs = gstate;
    const DriverArguments& a = drvargs;
    const double num = static_cast<double>(a.X[1]) * ratio * option(hcopt::PageWidth) * gs.extent_y * gs.area_width_y;
    const double den = static_cast<double>(gs.extent_x) * option(hcopt::PageHeight) * gs.area_width_x;
    const double ry = den != 0.0 ? num / den : a.X[1];
    return {a.X[0], a.Y[0], a.X[1], std::isfinite(ry) ? static_cast<float>(ry) : a.X[1]};
}

// X[3] and Y[3] are the start and sweep in degrees. A negative sweep is turned round, so start 30
// with sweep -90 becomes start -60 with sweep 90.
NearEllipse hpgl_sector() {
    const DriverArguments& a = drvargs;
    NearEllipse e = hpgl_ellipse(1.0f);
    constexpr double Degree = 3.14159265358979323846 / 180.0;
    e.sector = true;
    e.from = a.X[3] * Degree;
    e.sweep = a.Y[3] * Degree;
    if (e.sweep < 0) {
        e.from += e.sweep;
        e.sweep = -e.sweep;
    }
    return e;
}

void xxhpgl(std::int32_t op) {
    dispatch(op);
    // Driver channel 2 is closed after OpEndOutput has written its last line.
    if (op == OpEndOutput) yyprcl(DriverChannel);
}

void reset_hpgl_state() {
    hpglstate = HpglState{};
    // The line buffer is refilled with HpglLineColumns blanks.
    HpglLineBuffer.assign(HpglLineColumns, ' ');
}

// Bytes below 161 pass unchanged. The table's 95 entries cover exactly 161..255, indexed by c -
// 161.
unsigned char roman8(unsigned char c) {
    static constexpr unsigned char table[95] = {
        184, 191, 187, 186, 188, '|', 189, 171, 'c', 249, 251, ' ', 246, 'R', 176, 179,  // 161..176
        254, '2', '3', 168, 243, 244, 242, ',', '1', 250, 253, 247, 248, 245, 185,       // 177..191
        161, 224, 162, 225, 216, 208, 211, 180, 163, 220, 164, 165, 230, 229, 166, 167,  // 192..207
        227, 182, 232, 231, 223, 233, 218, 'x', 210, 173, 237, 174, 219, 177, 240, 222,  // 208..223
        200, 196, 192, 226, 204, 212, 215, 181, 201, 197, 193, 205, 217, 213, 209, 221,  // 224..239
        228, 183, 202, 198, 194, 234, 206, ' ', 214, 203, 199, 195, 207, 178, 241, 239,  // 240..255
    };
    return c >= 161 ? table[c - 161] : c;
}
