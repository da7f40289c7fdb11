#include "lib/hardcopy/hcdriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/fmtwrite.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "platform/drawing/picture_bound.h"
#include "platform/system/os_codepage.h"
#include <new>

bool driver_open_output() {
    const std::int32_t saved = quinda.last_error;
    quinda.last_error = 0;
    yyprop(DriverChannel);
    if (quinda.last_error != 0) {
        gstate.hardcopy_flag = 0;
        return false;
    }
    quinda.last_error = saved;
    return true;
}

std::int32_t driver_text_count() {
    return std::clamp<std::int32_t>(drvargs.IX[0], 0, static_cast<std::int32_t>(DriverTextLength));
}

std::int32_t driver_point_count() { return std::clamp<std::int32_t>(drvargs.N, 0, WorkBlockPoints); }

std::string fixed_real(double value, int w, int d) {
    d = std::clamp(d, 0, 9);
    if (!std::isfinite(value)) value = 0.0;
    std::string s;
    append_fixed_field(s, value, std::max(w, 0), d);
    if (s.empty() || s[0] != '*') return s;
    // Too wide for the field: as wide as the number, a fraction without the
    // 0 before its point, as the writer drops it where room is short.
    s.clear();
    append_fixed_field(s, value, 0, d);
    const std::size_t at = s[0] == '-' ? 1 : 0;
    if (d > 0 && s.compare(at, 2, "0.") == 0) s.erase(at, 1);
    return s;
}

namespace {

// VALUE right-aligned in W characters, appended to OUT, with at least BLANKS
// blanks before it however wide it is.
void append_int_field(std::string& out, std::int64_t value, int w, std::size_t blanks) {
    char digits[24];
    const auto n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
    out.append(std::max(n < width ? width - n : 0, blanks), ' ');
    out.append(digits, n);
}

}  // namespace

std::string fixed_int(std::int64_t value, int w) {
    std::string s;
    append_int_field(s, value, w, 0);
    return s;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return txt_trim(text.substr(first));
}

namespace {
bool control_character(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 || c == 127;
}
}  // namespace

std::string one_line_text(std::string_view text) {
    std::string s(text);
    std::replace_if(s.begin(), s.end(), control_character, ' ');
    return s;
}

std::string postscript_string_text(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size() * 2, limit));
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool quoted = ch == '(' || ch == ')' || ch == '\\';
        const std::size_t n = quoted ? 2 : control_character(ch) ? 4 : 1;
        if (out.size() + n > limit) break;
        if (n == 4) {
            out += '\\';
            for (int shift : {6, 3, 0}) out += static_cast<char>('0' + ((c >> shift) & 7));
            continue;
        }
        if (quoted) out += '\\';
        out += ch;
    }
    return out;
}

std::string dxf_string_value(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '^') s += "^ ";
        else if (c < 32) s += {'^', static_cast<char>(c + 64)};
        else s += ch;
    }
    return s;
}

std::string xml_text(std::string_view text, bool attribute) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '&') s += "&#38;";
        else if (c == '<') s += "&#60;";
        // "]]>" in character data makes the whole document unreadable.
        else if (c == '>') s += "&#62;";
        else if (c >= 161) s += "&#" + fixed_int(c, 3) + ";";
        else if (c >= 128) s += "&#" + std::to_string(static_cast<std::uint32_t>(os_cp1252_to_unicode(c))) + ";";
        else if (c < 32 && !attribute && (c == '\t' || c == '\n' || c == '\r')) s += "&#" + std::to_string(c) + ";";
        else if (c < 32) s += ' ';
        else s += ch;
    }
    return s;
}

Rgb colour_components(std::int32_t colour) {
    Rgb c;
    yypalrgb(colour, c.r, c.g, c.b);
    // A negative packed colour splits into components below 0: no file
    // takes them, and the nearest is 0.
    c.r = std::clamp(c.r, 0, 255);
    c.g = std::clamp(c.g, 0, 255);
    c.b = std::clamp(c.b, 0, 255);
    return c;
}

std::int32_t driver_text_family() {
    const TextState& t = gstate.text;
    if (t.HardwareFontFamily >= 1 && t.HardwareFontFamily <= 4) return t.HardwareFontFamily;
    std::string name(trimmed(t.font_name));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    auto has = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char* w) { return name.find(w) != std::string::npos; });
    };
    // Fixed before swiss before roman: "DejaVu Sans Mono" is fixed, "MS
    // Sans Serif" swiss.
    if (has({"symbol"})) return 4;
    if (has({"courier", "mono", "console", "fixed", "typewriter"})) return 1;
    if (has({"sans", "arial", "helvetica", "swiss", "verdana", "tahoma"})) return 2;
    if (has({"times", "roman", "serif", "georgia", "garamond", "book", "palatino"})) return 3;
    return t.TextPitch == 0 ? 1 : 2;
}

void vector_driver_initialise(const VectorDriverValues& v) {
    if (drvargs.N == ProbeMarker) {
        drvargs.N = v.number;
        return;
    }
    GraphicsState& g = gstate;
    yydefh();
    for (auto [code, value] : v.options) g.hc.options.set(code, value);
    hcstate.HardcopyResolution = {v.dots_per_inch, v.dots_per_inch};
    g.hc.set_colour_count(v.colours);
    DeviceDescription& d = g.device[HardcopySide];
    d.DeviceCapabilities = std::string(v.capabilities);
    d.TextSizeThreshold = v.text_size_limit;
    d.charset_bits = 8;
    d.TextRotationCapability = 360;
    d.platform_variant = 2;
    d.true_colour = 1;
    d.gradient_type = 0;
    g.hc.whole_strings = 1;
    g.hc.own_text_background = 0;
    g.hc.third_text_flag = 0;
    txt_set(g.hc.output_name, v.output_name);
    hcstate.DriverCanSpool = v.can_spool;
    g.hc.active_driver = v.number;
}

bool driver_load_image(std::vector<std::int32_t>& pixels) {
    DriverArguments& a = drvargs;
    const std::int64_t width = a.IX[1], height = a.IY[1];
    pixels.clear();
    // The size is checked before the array is had: a product that
    // overflows or asks for more than the limit loads nothing. The array
    // is had only once the reader has found the file's data to make the
    // picture, so that a header declaring a large picture over a few
    // bytes costs nothing of its size.
    bool no_memory = false;
    const auto have_array = [&](std::int64_t) {
        try {
            pixels.assign(static_cast<std::size_t>(width * height), 0);
        } catch (const std::bad_alloc&) {
            pixels.clear();
            no_memory = true;
        }
        return std::span<std::int32_t>(pixels);
    };
    // Refused as the reader refuses a picture it cannot make: 27 is the
    // library's last error too, reported nowhere, as every failure here.
    const auto refused = [&] {
        a.K = 27;
        a.N = 0;
        quinda.last_error = 27;
        return false;
    };
    // The one limit of every picture (picture_bound.h).
    if (!picture_within_limit(width, height)) return refused();
    const std::int32_t saved_error = quinda.last_error;
    const std::int32_t saved_mode = quinda.report_mode;
    quinda.last_error = 0;
    quinda.report_mode = 0;
    load_image_data(txt_trim(DriverText), width * height, have_array);
    quinda.report_mode = saved_mode;
    if (no_memory) {
        quinda.last_error = saved_error;
        return refused();
    }
    if (quinda.last_error != 0) {
        a.K = quinda.last_error;
        a.N = quinda.io_status;
        pixels.clear();
        return false;
    }
    quinda.last_error = saved_error;
    // A file that ends before its picture stores nothing and is no error:
    // the array as the caller had it, all 0.
    if (pixels.empty()) {
        have_array(0);
        if (no_memory) return refused();
    }
    a.K = 0;
    return true;
}

// ---------------------------------------------------------------- HP-GL lines

std::string HpglLineBuffer(HpglLineColumns, ' ');

namespace {

bool metadata_on() { return gstate.hc.options.get(hcopt::HpglSwitch) != 0; }

}  // namespace

void hpgl_write(std::string_view line) {
    if (hcstate.LineModeWord == 1) yyprou(DriverChannel, " ");
    yyprwl(DriverChannel, line);
}

namespace {

// The squeezed form of LINE into OUT, whose memory is kept: a plot is
// millions of lines.
void squeeze_into(std::string& out, std::string_view line) {
    // Never longer than the line: each blank written stands for at least
    // one taken out.
    out.resize(line.size());
    char* o = out.data();
    std::size_t n = std::min<std::size_t>(line.size(), 2);
    std::copy_n(line.data(), n, o);
    bool blank = false;
    for (std::size_t k = 2; k < line.size(); ++k) {
        const char c = line[k];
        if (c == ' ') {
            blank = true;
            continue;
        }
        if (blank && n != 2) o[n++] = ' ';
        blank = false;
        o[n++] = c;
    }
    out.resize(n);
}

}  // namespace

std::string hpgl_squeezed(std::string_view line) {
    std::string out;
    squeeze_into(out, line);
    return out;
}

void hpgl_line(std::string_view line) {
    HpglLineBuffer.assign(line);
    if (HpglLineBuffer.size() < HpglLineColumns) HpglLineBuffer.resize(HpglLineColumns, ' ');
    yyhpg7();
}

namespace {

// hpgl_int's text appended to out, whose memory a caller keeps: a plot is
// millions of coordinates.
void append_hpgl_int(std::string& out, std::int64_t value, int w) { append_int_field(out, value, w, 1); }

}  // namespace

std::string hpgl_int(std::int64_t value, int w) {
    std::string s;
    append_hpgl_int(s, value, w);
    return s;
}

std::string hpgl_real(float value, int w, int d) {
    std::string s = fixed_real(value, w, d);
    if (static_cast<int>(s.size()) >= w && s[0] != ' ') s.insert(0, 1, ' ');
    return s;
}

std::int64_t hpgl_trunc(long double v) {
    if (!std::isfinite(v)) return v > 0 ? (std::int64_t{1} << 62) : v < 0 ? -(std::int64_t{1} << 62) : 0;
    v = std::clamp(v, -4.0e18L, 4.0e18L);
    return static_cast<std::int64_t>(std::trunc(v));
}

// User units in single precision (docs/hardcopy.md, "Device coordinates"):
// the product is a REAL before it is truncated.
std::int64_t hpgl_user_x(float x) { return hpgl_trunc(x * gstate.hc.x_scale); }
std::int64_t hpgl_user_y(float y) { return hpgl_trunc(y * gstate.hc.y_scale); }

float hpgl_relative_size(float size, float factor, float area, float divisor, float extent) {
    return static_cast<float>(static_cast<long double>(size) * factor * area * 100.0L /
                              (static_cast<long double>(divisor) * extent));
}

float hpgl_pen_width(float t) {
    return static_cast<float>(static_cast<long double>(0.4f) * option(hcopt::LineThickness) / t);
}

// A device coordinate like every other: each step a REAL.
void hpgl_label_start(std::int32_t kind, float& x, float& y) {
    const float p = kind == 0 ? 0.22f : 0.0f, q = kind == 0 ? 0.22f : 0.3f;
    const auto& d = gstate.text.along_down;
    x = x + p * d[0] + q * d[3];
    y = y + p * d[1] - q * d[2];
}

std::string hpgl_label_text(std::string_view text, char terminator) {
    std::string s = one_line_text(text);
    std::replace(s.begin(), s.end(), terminator, ' ');
    return s;
}

void yyhpg7() {
    const std::size_t last = HpglLineBuffer.find_last_not_of(' ');
    const std::string_view used =
        last == std::string::npos ? std::string_view{} : std::string_view(HpglLineBuffer).substr(0, last + 1);
    static std::string squeezed;
    squeeze_into(squeezed, used);
    hpgl_write(squeezed);
}

void yyhpg1(std::string_view command, float x, float y) {
    static std::string line;
    line.assign(command.substr(0, 2));
    append_hpgl_int(line, hpgl_user_x(x), 6);
    append_hpgl_int(line, hpgl_user_y(y), 6);
    hpgl_line(line);
}

void yyhpg2(std::string_view text) {
    std::string line = "LB";
    line += text;
    hpgl_write(line);
}

void yyhpg3(std::string_view command) { hpgl_line(command); }

void yyhpg4(float x, float y) {
    if (!metadata_on()) return;
    static std::string line;
    line.assign("SC-9 ");
    append_hpgl_int(line, hpgl_user_x(x), 6);
    append_hpgl_int(line, hpgl_user_y(y), 6);
    hpgl_line(line.append(" 0"));
}

void yyhpg5(float a, float b) {
    if (!metadata_on()) return;
    hpgl_line("SC-9 " + hpgl_real(a, 10, 4) + hpgl_real(b, 10, 4) + " 0");
}

void yyhpg6(std::int32_t code, std::int32_t restore, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (!metadata_on()) return;
    // A record of every figure: its lines are made in memory kept for them.
    static std::string line, restored;
    line.assign("SC-").append(fixed_int(code, code >= 10 ? 2 : 1));
    line.append(hpgl_int(a, code == 1 ? 9 : 6)).append(hpgl_int(b, 6)).append(hpgl_int(std::int64_t{c} + 32760, 6));
    if (restore == 0) return hpgl_line(line);
    squeeze_into(restored, line);
    hpgl_line(restored.append(" ;").append(HpglScaleLine));
}

void hpgl_aspect(std::int64_t n, std::string_view restore, float& x, float& y, float& r) {
    std::string line(restore);
    line.resize(std::max<std::size_t>(line.size(), 17), ' ');
    if (n > 32760) {
        const std::int64_t k = 1073217600 / n;
        line = line.substr(0, 4) + hpgl_int(k, 5) + line.substr(9);
        x = x * static_cast<float>(k) / 32760.0f;
        r = 32760.0f * r / static_cast<float>(n);
    } else {
        line = line.substr(0, 12) + hpgl_int(n, 5) + line.substr(17);
        y = y * static_cast<float>(n) / 32760.0f;
    }
    hpgl_line(std::move(line));
}

namespace {

void hpgl_arc(std::int32_t op, std::string_view restore, bool hpgl2) {
    GraphicsState& g = gstate;
    const DriverArguments& a = drvargs;
    if (hpgl2) g.hc.page_in_progress = 1;
    // A sector always starts at its centre; it is a wedge only when filled
    // or sparsely hatched, otherwise its arc is drawn as for operation 34.
    const bool wedge = g.FillStyle != 0 || g.fill_density <= 2;
    if (wedge || op == OpSectorPattern) yyhpg1("PU", a.X[0], a.Y[0]);
    if (hpgl2 && g.FillStyle >= 1 && g.FillStyle <= 2)
        hpgl_line("CO\"4 " + hpgl_int(g.FillStyle, 1) + " " + hpgl_int(g.fill_density, 1) + " " +
                  hpgl_int(g.fill_angle, 1) + " " + hpgl_int(g.outline_flag, 1) + "\";");
    const auto page_w = static_cast<float>(g.hc.options.get(hcopt::PageWidth)),
               page_h = static_cast<float>(g.hc.options.get(hcopt::PageHeight));
    const std::int64_t n = hpgl_trunc(32760.0f * g.area_width_x * page_h / (g.area_width_y * page_w));
    float x = a.X[0], y = a.Y[0], r = a.X[1];
    hpgl_aspect(n, restore, x, y, r);
    const float sx = g.hc.x_scale, sy = g.hc.y_scale;
    if (wedge) {
        hpgl_line(std::string(op == OpSectorPattern ? "WG" : "EW") + hpgl_int(hpgl_trunc(r * sx), 6) +
                  hpgl_real(a.X[3], 7, 1) + hpgl_real(a.Y[3], 7, 1));
        hcstate.PenPosition = {a.X[0], a.Y[0]};
    } else {
        const float start = a.X[2];
        hpgl_line("PU" + hpgl_int(hpgl_trunc(x * sx + r * sx * std::cos(start)), 6) +
                  hpgl_int(hpgl_trunc(y * sy + r * sx * std::sin(start)), 6));
        hpgl_line(hpgl2 ? "PD;" : "PD");
        hpgl_line("AA" + hpgl_int(hpgl_trunc(x * sx), 6) + hpgl_int(hpgl_trunc(y * sy), 6) + hpgl_real(a.Y[3], 7, 1));
        hcstate.PenPosition = {UnknownPenPosition, UnknownPenPosition};
    }
    yyhpg3(restore);
}

}  // namespace

void yyhpg0(std::int32_t op, std::string_view restore) { hpgl_arc(op, restore, false); }
void yyhpgl2e(std::int32_t op, std::string_view restore) { hpgl_arc(op, restore, true); }

bool hpgl_channel_open() {
    std::int32_t handle = -1;
    yyprfh(DriverChannel, handle);
    return handle >= 0;
}

void hpgl_points_line(std::string command, const std::array<std::int32_t, 4>& p, std::size_t from) {
    // Column 0 is no column: the values follow the command at once.
    command.resize(std::max<std::size_t>(from, 1) - 1, ' ');
    for (std::int32_t v : p) command += hpgl_int(v, 7);
    hpgl_line(std::move(command));
}

void hpgl_move_unless_there(float x, float y) {
    if (hcstate.PenPosition[0] != x || hcstate.PenPosition[1] != y) yyhpg1("PU", x, y);
}

void hpgl_segment() {
    const DriverArguments& a = drvargs;
    hpgl_move_unless_there(a.X[0], a.Y[0]);
    yyhpg1("PD", a.X[1], a.Y[1]);
    hcstate.PenPosition = {a.X[1], a.Y[1]};
}

void hpgl_point() {
    const DriverArguments& a = drvargs;
    hpgl_move_unless_there(a.X[0], a.Y[0]);
    yyhpg1("PD", a.X[0], a.Y[0]);
    hcstate.PenPosition = {a.X[0], a.Y[0]};
}

void hpgl_clip(float t, const std::array<std::int32_t, 4>& p) {
    const GraphicsState& gs = gstate;
    yyhpg3("SC");
    const float fx = t * static_cast<float>(gs.hc.options.get(hcopt::PageWidth)) / gs.extent_x;
    const float fy = t * static_cast<float>(gs.hc.options.get(hcopt::PageHeight)) / gs.extent_y;
    // A corner past the 32-bit numbers of the line stops at their end: cut
    // to 32 bits it would wrap round to the other side of the page.
    auto held = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const std::array<std::int32_t, 4> w = {
        held(p[0] + hpgl_trunc(fx * gs.wx1)), held(p[1] + hpgl_trunc(fy * gs.wy1)),
        held(std::min<std::int64_t>(p[2], p[0] + hpgl_trunc(fx * gs.wx2 + 0.99f))),
        held(std::min<std::int64_t>(p[3], p[1] + hpgl_trunc(fy * gs.wy2 + 0.99f)))};
    hpgl_points_line("IW", w, 3);
    yyhpg3(HpglScaleLine);
}

void hpgl_text_direction() {
    const double r = static_cast<double>(gstate.text.angle) * 3.14159265358979323846 / 180.0;
    yyhpg3("DI" + hpgl_real(static_cast<float>(std::cos(r)), 6, 3) + " " +
           hpgl_real(static_cast<float>(std::sin(r)), 6, 3));
}

void hpgl_filled_points(const float* xs, const float* ys, std::size_t n) {
    // No point is no polygon, and no first point to read.
    if (n == 0) return;
    yyhpg1("PU", xs[0], ys[0]);
    yyhpg3("PM0");
    for (std::size_t i = 1; i < n; ++i) yyhpg1("PD", xs[i], ys[i]);
    yyhpg3("PM2;FP");
    hcstate.PenPosition = {xs[0], ys[0]};
}

void hpgl_ellipse_body(bool filled) {
    const GraphicsState& gs = gstate;
    const DriverArguments& a = drvargs;
    const auto page_w = static_cast<float>(gs.hc.options.get(hcopt::PageWidth)),
               page_h = static_cast<float>(gs.hc.options.get(hcopt::PageHeight));
    const std::int64_t n = hpgl_trunc(32760.0f * gs.area_width_x * page_h / (gs.area_width_y * page_w * a.X[2]));
    float x = a.X[0], y = a.Y[0], r = a.X[1];
    hpgl_aspect(n, HpglScaleLine, x, y, r);
    if (filled) yyhpg3("PM0");
    yyhpg3("CI" + hpgl_int(hpgl_user_x(r), 6) + hpgl_int(0, 6));
    if (filled) yyhpg3("PM2;FP");
    hcstate.PenPosition = {a.X[0], a.Y[0]};
    yyhpg3(HpglScaleLine);
}
