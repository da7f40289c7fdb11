// Hardcopy driver 12: HP-GL/2. Lines go through the command line writer of
// hcdriver and the encoders below.
#include "lib/hardcopy/hpgl2.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/dither.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/hpgl.h"
#include "lib/window/text.h"

// Driver state shared by every operation from initialise through end of output; reset_hpgl2_state
// replaces it with the defaults.
Hpgl2State hpgl2state;

namespace {

// One device type of the HP-GL/2 driver: the number of colours, the page in plotter units, the
// resolution, the text width divisor and the font selector letter.
struct DeviceType {
    std::int32_t colours, page_x, page_y, dpi;
    float divisor;
    char selector;
};

// Indexed by device type minus one; entry 4 is the plotter, which gets no PCL mode switches.
constexpr DeviceType device_types[5] = {
    {2, 10860, 7918, 300, 1.5f, 'S'},   {256, 10860, 7918, 300, 1.2f, 'A'}, {2, 10860, 7918, 600, 1.2f, 'A'},
    {256, 15836, 10860, 600, 1.2f, 'A'}, {256, 10860, 7918, 600, 1.2f, 'A'},
};
constexpr std::string_view CapsTwoColours = "00000100000011100010001001110";
constexpr std::string_view CapsColours = "00000100011111100010011011110";
// Plotter units per point: 1016 per inch over 72 points per inch, about 14.11.
constexpr float T = 1016.0f / 72.0f;
constexpr std::int32_t Plotter = 4;  // the device type without PCL

// The option is held to 1..5 so it can index device_types after subtracting one.
std::int32_t device_type() { return std::clamp(hcstate.models.hpgl2_device, 1, 5); }
// Devices with two pens or fewer get pen 0/1 selection and raster fill patterns instead of pen
// colour definitions.
bool black_and_white() { return hcstate.PlotterPenCount <= 2; }

// A buffer line of fixed columns, squeezed.
void squeezed(std::string_view line) { hpgl_line(line); }

// A comment record: CO, a double quote, the text, a double quote, and the
// semicolon that ends the instruction: readers that skip a comment up to
// the next semicolon would otherwise skip the instructions after it.
void record(const std::string& text) { squeezed("CO\"" + text + "\";"); }

// Sets the page, colour count and device words for the chosen device type, before begin reads
// them.
void initialise() {
    // A probe only asks which driver this is: N is answered with the driver number and nothing
    // else is touched.
    if (drvargs.N == ProbeMarker) {
        drvargs.N = DriverHpgl2;
        return;
    }
    GraphicsState& gs = gstate;
    Hpgl2State& s = hpgl2state;
    yydefh();
    dither_cache_clear();
    const DeviceType& d = device_types[device_type() - 1];
    HardcopyOptionTable& o = gs.hc.options;
    o.set(hcopt::Orientation, 1);
    o.set(hcopt::HpglSwitch, 0);
    o.set(hcopt::LabelTerminator, 4);
    s.font_pending = 1;
    o.set(hcopt::PageOffsetX, 0);
    o.set(hcopt::PageOffsetY, 0);
    hcstate.PlotterPenCount = d.colours;
    // Points from plotter units with integer division: 10860 * 72 / 1016 gives 769 and 7918 * 72 /
    // 1016 gives 561, so the page can be up to a point smaller than the device's.
    o.set(hcopt::PageWidth, d.page_x * 72 / 1016);
    o.set(hcopt::PageHeight, d.page_y * 72 / 1016);
    hcstate.HardcopyResolution = {d.dpi, d.dpi};
    DeviceDescription& dev = gs.device[HardcopySide];
    // Two-colour devices get the two-colour capability string, all others the colour one.
    dev.DeviceCapabilities = std::string(d.colours == 2 ? CapsTwoColours : CapsColours);
    gs.hc.set_colour_count(d.colours == 2 ? 2 : 256);
    s.divisor = d.divisor;
    s.selector = d.selector;
    hcstate.DriverCanSpool = 1;
    txt_set(gs.hc.output_name, "derizure.plt");
    gs.hc.active_driver = DriverHpgl2;
    dev.charset_bits = 8;
    dev.TextRotationCapability = 360;
    dev.platform_variant = 2;
    dev.true_colour = 0;
    dev.gradient_type = 0;
    gs.hc.whole_strings = 1;
    gs.hc.own_text_background = 0;
    gs.hc.third_text_flag = 0;
    dev.TextSizeThreshold = NoTextSizeThreshold;
}

// The title as a comment a device skips: a double quote inside it would
// end the comment and turn the rest into instructions, and so would a
// semicolon for readers that end a comment there; an escape would start a
// printer instruction. It stays on its line.
void title_comment() {
    // The title is made a single trimmed line first, so the comment stays on one line of output.
    std::string title(trimmed(one_line_text(hcstate.HardcopyTitle)));
    std::replace(title.begin(), title.end(), '"', '\'');
    std::replace(title.begin(), title.end(), ';', ',');
    squeezed("CO\": " + title + "\";");
}

// Opens the output and writes the page setup when K > 0; every call with an open channel ends with
// the scale line.
void begin() {
    GraphicsState& gs = gstate;
    Hpgl2State& s = hpgl2state;
    // Scale factors map the full extent onto 0..32760.
    gs.hc.x_scale = 32760.0f / gs.extent_x;
    gs.hc.y_scale = 32760.0f / gs.extent_y;
    if (drvargs.K > 0) {
        if (!driver_open_output()) return;
        hcstate.LineModeWord = option(hcopt::LineMode) != 0 ? 1 : 2;
        // Clearing every cache makes the first colour, fill, font and origin of the new output
        // write their instructions again.
        s.last_dither = -1;
        s.last_pair_a = s.last_pair_b = -1;
        s.terminator = static_cast<char>(option(hcopt::LabelTerminator));
        // Blank three-character pens match nothing fixed_int makes, so the first colour always
        // selects a pen.
        s.pen = "   ";
        s.fill_pen = "   ";
        s.fill_type = -1;
        // No pen colour has been defined on the device yet: colour defines each index the first
        // time it is used.
        s.defined.assign(256, ' ');
        s.last_font = -1;
        s.last_style = -1;
        s.last_kind = 0;
        s.last_origin = -1;
        const std::int32_t type = device_type();
        const auto px = static_cast<float>(option(hcopt::PageOffsetX)),
                   py = static_cast<float>(option(hcopt::PageOffsetY));
        const float t = T;  // user units: REALs, then truncated
        // P1 and P2 in plotter units from the page offsets and size: with offsets 0 and width 769
        // points, P2 x is trunc(14.111 * 769) = 10851.
        s.p = {static_cast<std::int32_t>(hpgl_trunc(t * px)), static_cast<std::int32_t>(hpgl_trunc(t * py)),
               static_cast<std::int32_t>(hpgl_trunc(t * (static_cast<float>(option(hcopt::PageWidth)) + px))),
               static_cast<std::int32_t>(hpgl_trunc(t * (static_cast<float>(option(hcopt::PageHeight)) + py)))};
        // Printers are switched from PCL into HP-GL/2 before any HP-GL/2 instruction; the plotter
        // takes HP-GL/2 directly.
        if (type != Plotter) yyhpgl2b("\x1b%0B");
        if (drvargs.IX[0] != 0) title_comment();
        hpgl_points_line("IN; IP", s.p, 7);
        // The rotation sense of the orientation option is reversed between the plotter and the
        // page printers.
        const bool blank_nine = type == Plotter ? option(hcopt::Orientation) != 0 : option(hcopt::Orientation) == 0;
        hpgl_points_line(blank_nine ? "RO  0; IP" : "RO 90; IP", s.p, 11);
        squeezed(std::string("DT") + s.terminator);
        squeezed("DI1. 0.");
        squeezed("TR0");
        // Device type 1 is left out of the alternate font definition written here.
        if (type != 1) squeezed("AD1,14;SA");
        if (!black_and_white()) squeezed("NP256");
        // The device type, divisor and a 9 go into a metadata record the plotter skips as a
        // comment.
        record("13 " + hpgl_int(type, 2) + " " + hpgl_real(s.divisor, 3, 1) + " 9");
        record("2 " + hpgl_int(option(hcopt::ColourMode), 1));
    }
    // Written even when K is 0 or less and no output was opened here, as long as the channel is
    // open.
    if (hpgl_channel_open()) squeezed(std::string(HpglScaleLine));
}

// Marks the page finished, records its number and ejects it.
void end_page() {
    gstate.hc.page_in_progress = 0;
    record("3 " + hpgl_int(drvargs.K, 3));
    if (device_type() == Plotter) {
        // The plotter ejects with PG and stays in HP-GL/2.
        squeezed("PG");
        return;
    }
    const std::int32_t copies = option(hcopt::Copies);
    std::string n = std::to_string(copies);
    // A one-digit copy count is padded to two digits: 3 becomes "03"; negative counts are written
    // as they are.
    if (copies >= 0 && n.size() < 2) n.insert(0, 1, '0');
    // Printers leave HP-GL/2, set the copy count, feed the page and go back into HP-GL/2 for the
    // next page.
    yyhpgl2b("\x1b%1A\x1b&l" + n + "X\f\x1b%0B");
}

// Moves to the first point unless the pen is already there, then writes the rest as relative
// encoded steps.
void polyline() {
    gstate.hc.page_in_progress = 1;
    const std::int32_t n = driver_point_count();
    if (n < 1) return;
    hpgl_move_unless_there(quin01.X[0], quin01.Y[0]);
    yyhpgl2a();
    // The pen ends on the last point, so a following polyline starting there needs no move.
    hcstate.PenPosition = {quin01.X[static_cast<std::size_t>(n - 1)], quin01.Y[static_cast<std::size_t>(n - 1)]};
}

// The palette colour is packed with red in the low byte: 0x0080FF gives red 255, green 128, blue
// 0.
Rgb palette_rgb(std::int32_t index) {
    std::int32_t rgb = 0;
    yypalg(std::clamp(index, 0, 255), rgb);
    return {rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255};
}

void select_pen(const std::string& pen) { squeezed("PU;SP" + pen); }

// Selects a pen for the current colour and, while fills are not emulated, records its RGB value.
void colour() {
    Hpgl2State& s = hpgl2state;
    GraphicsState& gs = gstate;
    const std::int32_t c = std::clamp(gs.CurrentColour.index(), 0, 255);
    std::string pen;
    if (!black_and_white()) {
        // On colour devices the pen number is the colour index, its colour defined with PC on
        // first use.
        pen = fixed_int(c, 3);
        if (s.defined[static_cast<std::size_t>(c)] == ' ') {
            const Rgb rgb = palette_rgb(c);
            yyhpgl2d(c, rgb.r, rgb.g, rgb.b);
            s.defined[static_cast<std::size_t>(c)] = '1';
        }
    } else {
        // Two-pen devices draw with pen 0 for the one index the colour mode picks and pen 1 for
        // every other colour.
        pen = c == (option(hcopt::ColourMode) != 0 ? 223 : 0) ? "0  " : "1  ";
    }
    // A pen is selected only when it changes; select_pen lifts the pen first so the change draws
    // nothing.
    if (pen != s.pen) {
        s.pen = pen;
        select_pen(pen);
    }
    if (gs.FillEmulationRequest[HardcopySide] == 0) {
        const Rgb rgb = colour_components(gs.CurrentColour.in_model(gs.ColourModel));
        // The RGB value is packed as r + 256g + 65536b: (255, 128, 0) gives 33023.
        record("1 " + hpgl_int(rgb.r + 256 * rgb.g + 65536 * rgb.b, 8));
    }
}

// Defines pen N with the colour packed in IX(1), red in the low byte.
void pen_colour() {
    const std::int32_t v = drvargs.IX[0], n = drvargs.N;
    yyhpgl2d(n, v & 255, (v >> 8) & 255, (v >> 16) & 255);
    // Only pens 0..255 have an entry in defined; other numbers are sent but not remembered.
    if (n >= 0 && n <= 255) hpgl2state.defined[static_cast<std::size_t>(n)] = '1';
}

// The figure number written in the metadata records, 11 for a polygon and any other operation.
std::int32_t figure_code(std::int32_t op) {
    switch (op) {
        case OpEllipsePattern: return 5;
        case OpQuadPattern: return 8;
        case OpRectanglePattern: return 6;
        case OpTrianglePattern: return 7;
        case OpSectorPattern: return 4;
        default: return 11;
    }
}

// yydith reads the current colour, so the colour to dither is put there for the call and the saved
// one is put back.
std::uint32_t dither_of(const ColourTriple& colour) {
    GraphicsState& gs = gstate;
    const ColourTriple saved = gs.CurrentColour;
    gs.CurrentColour = colour;
    std::int32_t r = 0, gg = 0, b = 0;
    yydith(1, r, gg, b);
    gs.CurrentColour = saved;
    return static_cast<std::uint32_t>(r);
}

// Prepares the plotter's fill for a figure and records the fill settings; FillStyle 3 with two
// different colours is a mixed fill.
void fill_setup(std::int32_t code) {
    Hpgl2State& s = hpgl2state;
    GraphicsState& gs = gstate;
    const std::int32_t a = gs.PreviousColour.in_model(gs.ColourModel), b = gs.CurrentColour.in_model(gs.ColourModel);
    const bool mixed = gs.FillStyle == 3 && a != b;
    if (black_and_white()) {
        // Stroked text uses the solid fill type; fill_type -1 makes the next pattern fill select
        // FT11 again.
        if (gs.stroke_text_flag != 0) {
            squeezed("FT2");
            s.fill_type = -1;
        } else if (!mixed) {
            // The raster pattern is sent again only when the colour value differs from the last
            // one sent.
            if (b != s.last_dither) {
                squeezed("RF1,8,4,");
                yyhpgl2c(dither_of(gs.CurrentColour));
                s.last_dither = b;
            }
            if (s.fill_type != 1) {
                squeezed("FT11 1");
                s.fill_type = 1;
            }
        } else {
            if (a != s.last_pair_a || b != s.last_pair_b) {
                const std::uint32_t pa = dither_of(gs.PreviousColour), pb = dither_of(gs.CurrentColour);
                squeezed("RF2,8,4,");
                // The two masks have no bit in common and together cover all 32 bits, so alternate
                // bits come from each colour's dither: 0xAA and 0x55 are 10101010 and 01010101.
                yyhpgl2c((pa & 0xAA55AA55u) + (pb & 0x55AA55AAu));
                s.last_pair_a = a;
                s.last_pair_b = b;
            }
            if (s.fill_type != 2) {
                squeezed("FT11 2");
                s.fill_type = 2;
            }
        }
    } else if (mixed) {
        // A mixed fill on a colour device borrows pen 255 - index and gives it the average of both
        // colours: (200,0,0) and (0,0,100) give (100,0,50).
        const std::int32_t q = 255 - std::clamp(gs.CurrentColour.index(), 0, 255);
        const Rgb ca = palette_rgb(gs.PreviousColour.index()), cb = palette_rgb(gs.CurrentColour.index());
        yyhpgl2d(q, (ca.r + cb.r) / 2, (ca.g + cb.g) / 2, (ca.b + cb.b) / 2);
        s.fill_pen = fixed_int(q, 3);
        select_pen(s.fill_pen);
        // The borrowed pen's entry is cleared, so a later use of that index as a normal colour
        // defines it again.
        s.defined[static_cast<std::size_t>(q)] = ' ';
    }
    record(fixed_int(code, 2) + " " + hpgl_int(gs.FillStyle, 1) + " " + hpgl_int(gs.fill_density, 1) + " " +
           hpgl_int(gs.fill_angle, 1) + " " + hpgl_int(gs.outline_flag, 1));
}

// Points 1..N of the work block as a polygon the plotter fills.
void filled_points() {
    // Fewer than one point draws nothing.
    const std::int32_t n = driver_point_count();
    if (n < 1) return;
    yyhpg1("PU", quin01.X[0], quin01.Y[0]);
    // PM0 opens polygon mode after the pen-up move, PM2 closes it and FP fills it with the current
    // fill type.
    squeezed("PM0");
    yyhpgl2a();
    squeezed("PM2;FP");
    // The polygon is closed back to its first point, where the pen is left.
    hcstate.PenPosition = {quin01.X[0], quin01.Y[0]};
}

// A circle, arc or sector reaching beyond what a plotter takes is drawn as
// its part near the window; false when it reaches no further and is drawn
// as ever.
bool filled_near(const NearEllipse& e) {
    // An empty part reaches beyond the plotter's units but has nothing near the window: nothing is
    // drawn and true is still returned.
    const std::optional<NearPath> part = filled_near_window(e, hpgl_near_window());
    if (!part) return false;
    if (!part->x.empty()) with_points(*part, filled_points);
    return true;
}

// The pieces of an outline near the window, each drawn as its own polyline; THROUGH_CENTRE is
// passed on for sectors.
bool outline_near(const NearEllipse& e, bool through_centre) {
    const std::optional<std::vector<NearPath>> pieces = outline_near_window(e, hpgl_near_window(), through_centre);
    if (!pieces) return false;
    for (const NearPath& p : *pieces) with_points(p, polyline);
    return true;
}

void ellipse() {
    const GraphicsState& gs = gstate;
    // FillStyle 3 and above fill the ellipse; lower styles only outline it.
    const bool filled = gs.FillStyle >= 3;
    const NearEllipse e = hpgl_ellipse(drvargs.X[2]);
    if (filled ? filled_near(e) : outline_near(e, false)) return;
    yyhpg1("PU", drvargs.X[0], drvargs.Y[0]);
    // Only the outline gets its record here; a filled ellipse had its record written by
    // fill_setup.
    if (!filled)
        record("5 " + hpgl_int(gs.FillStyle, 1) + " " + hpgl_int(gs.fill_density, 1) + " " +
               hpgl_int(gs.fill_angle, 1) + " " + hpgl_int(gs.outline_flag, 1));
    hpgl_ellipse_body(filled);
}

// Draws a figure, or with K = -1 ends it: the end record is written and the normal pen is selected
// again if a fill borrowed another.
void figure(std::int32_t op) {
    Hpgl2State& s = hpgl2state;
    GraphicsState& gs = gstate;
    const DriverArguments& a = drvargs;
    const std::int32_t code = figure_code(op);
    if (a.K == -1) {
        // End records are written for ellipses and sectors at every fill style, for other figures
        // only when filled.
        if (code == 5 || code == 4 || gs.FillStyle >= 3) record(fixed_int(code, 2) + " -1");
        if (s.fill_pen != s.pen) select_pen(s.pen);
        return;
    }
    gs.hc.page_in_progress = 1;
    s.fill_pen = "   ";
    // Unfilled figures other than the ellipse write nothing here.
    if (gs.FillStyle < 3) {
        if (op == OpEllipsePattern) ellipse();
        return;
    }
    fill_setup(code);
    switch (op) {
        case OpEllipsePattern: ellipse(); return;
        case OpQuadPattern: {
            const float xs[4] = {a.X[0], a.X[1], a.X[2], a.X[3]}, ys[4] = {a.Y[0], a.Y[1], a.Y[2], a.Y[3]};
            hpgl_filled_points(xs, ys, 4);
            return;
        }
        case OpRectanglePattern:
            // RA fills the rectangle from the pen-up corner to the opposite one and leaves the pen
            // at the first corner.
            yyhpg1("PU", a.X[0], a.Y[0]);
            yyhpg1("RA", a.X[1], a.Y[1]);
            hcstate.PenPosition = {a.X[0], a.Y[0]};
            return;
        case OpTrianglePattern: hpgl_filled_points(a.X.data(), a.Y.data(), 3); return;
        case OpSectorPattern:
            // A sector the plotter can take is written by yyhpgl2e from the operands and the scale
            // line.
            if (!filled_near(hpgl_sector())) yyhpgl2e(OpSectorPattern, HpglScaleLine);
            return;
        default: filled_points(); return;
    }
}

// Writes the slant (0.2 for style bit 2) and the font definition with the device type's selector
// letter; bit 1 selects the bold weight.
void font_line(const TextState& t, std::int32_t family) {
    std::string line = (t.TextStyle & 2) != 0 ? "SL.2" : "SL0.";
    line += ";";
    line += hpgl2state.selector;
    line += "D 2 ";
    const bool bold = (t.TextStyle & 1) != 0;
    switch (family) {
        case 1: line += bold ? "0 6 5" : "0 6 0"; break;
        case 2: line += std::string("1 6 ") + (bold ? "3" : "0") + " 7 4148"; break;
        case 3: line += std::string("1 6 ") + (bold ? "3" : "0") + " 7 4101"; break;
        default: line += std::string("1 6 ") + (bold ? "3" : "0") + " 7 4101 1 173"; break;
    }
    squeezed(std::move(line));
}

// Writes a text label: size, font and origin only when they change, then the text with its
// terminator.
void label() {
    Hpgl2State& s = hpgl2state;
    GraphicsState& gs = gstate;
    const TextState& t = gs.text;
    const DriverArguments& a = drvargs;
    gs.hc.page_in_progress = 1;
    const std::int32_t kind = t.TextPitch;
    if (s.font_pending != 0) {
        // Width and height factors by pitch: pitch 1 narrows to 0.932, pitch 2 widens to 1.06, and
        // any pitch but 0 raises height by 1.211.
        const float wf = kind == 1 ? 0.932f : kind == 2 ? 1.06f : 1.0f, hf = kind == 0 ? 1.0f : 1.211f;
        const float w = hpgl_relative_size(t.char_width, wf, gs.text_ref_size_x, s.divisor, gs.extent_x);
        const float h = hpgl_relative_size(t.char_height, hf, gs.text_ref_size_y, 2.0f, gs.extent_y);
        // The pitch record is written before last_kind is updated below, so it marks each change
        // of pitch.
        if (kind != s.last_kind) record("10 " + hpgl_int(kind, 1));
        squeezed("SR" + hpgl_real(w, 8, 2) + hpgl_real(h, 8, 2));
        s.font_pending = 0;
    }
    const std::int32_t family = driver_text_family();
    if (family != s.last_font || t.TextStyle != s.last_style || kind != s.last_kind) {
        font_line(t, family);
        s.last_font = family;
        s.last_style = t.TextStyle;
        s.last_kind = kind;
    }
    std::string text = hpgl_label_text(
        std::string_view(DriverText).substr(0, static_cast<std::size_t>(driver_text_count())), s.terminator);
    // Device type 1 gets Roman-8 codes, except for family 4 at a pitch other than 0.
    if (device_type() == 1 && (family != 4 || kind == 0)) {
        for (char& c : text) {
            const auto r = static_cast<char>(roman8(static_cast<unsigned char>(c)));
            // A look-alike must not become the terminator either.
            c = r == s.terminator ? ' ' : r;
        }
    }
    float x0 = a.X[0], y0 = a.Y[0];
    hpgl_label_start(kind, x0, y0);
    // Pitch 1 is always left-aligned; other pitches use justification held to 0..2.
    const std::int32_t j = kind == 1 ? 0 : std::clamp(t.justification, 0, 2);
    // The end point is moved by the same offset hpgl_label_start gave the start, so the label
    // keeps its length.
    const float ex = a.X[2] + (x0 - a.X[0]);
    const float ey = a.Y[2] + (y0 - a.Y[0]);
    // Centred text is anchored at the midpoint: start x 100 and end x 300 give 200; right-aligned
    // text at the end point.
    if (j == 1) {
        x0 = (ex + x0) / 2.0f;
        y0 = (ey + y0) / 2.0f;
    } else if (j == 2) {
        x0 = ex;
        y0 = ey;
    }
    if (j != s.last_origin) {
        // Label origins 1, 4 and 7 anchor the text at its left, centre or right.
        squeezed(j == 0 ? "LO1" : j == 1 ? "LO4" : "LO7");
        s.last_origin = j;
    }
    yyhpg1("PU", x0, y0);
    yyhpg2(text + s.terminator);
    // The pen ends where the plotter's text leaves it, which the driver does not follow.
    hcstate.PenPosition = {UnknownPenPosition, UnknownPenPosition};
}

// Runs one driver operation; unknown operations do nothing.
void dispatch(std::int32_t op) {
    switch (op) {
        case OpInitialise: initialise(); return;
        case OpLine:
            gstate.hc.page_in_progress = 1;
            hpgl_segment();
            return;
        case OpColour:
        case OpPalette: colour(); return;
        case OpEllipsePattern:
        case OpQuadPattern:
        case OpRectanglePattern:
        case OpTrianglePattern:
        case OpSectorPattern:
        case OpPolygonPattern: figure(op); return;
        case OpBeginPicture: begin(); return;
        case OpEndOutput:
            // Printers are switched back from HP-GL/2 to PCL at the end of output.
            if (device_type() != Plotter) yyhpgl2b("\x1b%0A");
            return;
        case OpEndPage: end_page(); return;
        // Only marks the size as stale; label writes SR before the next text.
        case OpFont: hpgl2state.font_pending = 1; return;
        case OpText: label(); return;
        case OpClip: hpgl_clip(T, hpgl2state.p); return;
        case OpPoint:
            gstate.hc.page_in_progress = 1;
            hpgl_point();
            return;
        case OpPaletteEntry: pen_colour(); return;
        case OpLineType: {
            static constexpr const char* patterns[8] = {"    ", "1 .3", "2 2 ", "4 3 ",
                                                        "7 2 ", "5 3 ", "3 1 ", "6 3 "};
            // The line type is held to 0..7; type 0 writes LT alone, a solid line.
            squeezed(std::string("LT") + patterns[std::clamp(gstate.LineType, 0, 7)]);
            return;
        }
        case OpLineWidth: {
            // The width from hpgl_pen_width is held to 0.0284..5.0 before being written with three
            // decimals.
            const float w = std::clamp(hpgl_pen_width(T), 0.0284f, 5.0f);
            squeezed("PW" + hpgl_real(w, 5, 3));
            return;
        }
        case OpPolyline: polyline(); return;
        case OpTextAngle: hpgl_text_direction(); return;
        case OpArc:
            // Outlines an arc near the window when it reaches beyond the plotter, passing the fill
            // style test as through_centre; otherwise yyhpgl2e draws it.
            if (!outline_near(hpgl_sector(), gstate.FillStyle != 0 || gstate.fill_density <= 2))
                yyhpgl2e(OpArc, HpglScaleLine);
            return;
        case OpLineJoin: {
            static constexpr const char* joins[3] = {"LA2 1", "LA2 4", "LA2 5"};
            squeezed(joins[std::clamp(option(hcopt::LineJoin), 0, 2)]);
            return;
        }
        case OpLineCap: {
            static constexpr const char* caps[3] = {"LA1 1", "LA1 4", "LA1 2"};
            squeezed(caps[std::clamp(option(hcopt::LineCap), 0, 2)]);
            return;
        }
        default: return;
    }
}

// B to A in plotter units, at the ends of the 64 bits no further.
std::int64_t step(std::int64_t a, std::int64_t b) {
    std::int64_t d = 0;
    // An overflowing difference saturates toward the larger operand: a = INT64_MAX, b = -1 gives
    // INT64_MAX.
    if (__builtin_sub_overflow(a, b, &d)) return a > b ? INT64_MAX : INT64_MIN;
    return d;
}

// One base-32 value of the encoded polyline, low digits first.
void encode(std::string& out, std::int64_t d) {
    // A step between the ends of the 64-bit plotter units (a point at
    // infinity) is written as the largest step the code holds.
    constexpr std::int64_t Largest = std::int64_t{1} << 62;
    // Held to ±2^62, 2|d| + 1 stays within 64 unsigned bits.
    d = std::clamp(d, -Largest, Largest);
    // Sign folded into the low bit: 5 becomes 10, -3 becomes 7.
    std::uint64_t u = d >= 0 ? 2 * static_cast<std::uint64_t>(d) : 2 * static_cast<std::uint64_t>(-d) + 1;
    while (u >= 32) {
        // Every digit but the last is written as 63 + digit, the last as 95 + digit: 40 becomes
        // 'G' (63 + 8) then '`' (95 + 1).
        out += static_cast<char>(63 + u % 32);
        u /= 32;
    }
    out += static_cast<char>(95 + u);
}

}  // namespace

// Point 1 is not written: callers move there first and each following point is encoded as its step
// from the one before.
void yyhpgl2a() {
    const std::size_t n = static_cast<std::size_t>(driver_point_count());
    std::string line = "PE7";
    for (std::size_t i = 1; i < n; ++i) {
        // Past 246 characters the line is closed and a new PE7 begins; the steps are relative, so
        // the next line goes on from where the last one ended.
        if (line.size() > 246) {
            line += ";";
            yyhpgl2b(line);
            line = "PE7";
        }
        // Steps are taken in user units, saturated by step and clamped by encode.
        encode(line, step(hpgl_user_x(quin01.X[i]), hpgl_user_x(quin01.X[i - 1])));
        encode(line, step(hpgl_user_y(quin01.Y[i]), hpgl_user_y(quin01.Y[i - 1])));
    }
    // With one point or none the output is "PE7;" alone.
    line += ";";
    yyhpgl2b(line);
}

void yyhpgl2b(std::string_view text) { hpgl_write(text); }

// Writes the inverted pattern's 32 bits as two lines of 16 pixels; a pattern bit 0 at position k
// gives a 1 in pixel k.
void yyhpgl2c(std::uint32_t pattern) {
    const std::uint32_t p = ~pattern;
    for (int h = 0; h < 2; ++h) {
        std::string line = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
        for (int k = 16 * h; k < 16 * h + 16; ++k)
            if (((p >> k) & 1u) != 0) line[static_cast<std::size_t>(2 * (k - 16 * h))] = '1';
        // The last comma of the second line becomes the semicolon that ends the RF instruction.
        if (h == 1) line[31] = ';';
        squeezed(std::move(line));
    }
}

void yyhpgl2d(std::int32_t pen, std::int32_t r, std::int32_t g, std::int32_t b) {
    // A pen colour is made of components 0..255; one beyond them is the
    // nearest, before the colour mode inverts it.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    const std::int32_t mode = option(hcopt::ColourMode);
    // Mode 1 inverts every colour; mode 2 only near-black and near-white ones: (250,250,250)
    // becomes (5,5,5), (128,0,0) stays.
    if (mode == 1 || (mode == 2 && ((r < 10 && g < 10 && b < 10) || (r > 245 && g > 245 && b > 245)))) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
    }
    squeezed("PC" + hpgl_int(pen, 4) + " " + hpgl_int(r, 3) + " " + hpgl_int(g, 3) + " " + hpgl_int(b, 3));
}

// Output is dispatched first so the final mode switch is written before the channel closes.
void xxhpgl2(std::int32_t op) {
    dispatch(op);
    if (op == OpEndOutput) yyprcl(DriverChannel);
}

void reset_hpgl2_state() { hpgl2state = Hpgl2State{}; }
