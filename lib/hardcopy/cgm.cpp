// Binary CGM: the shared encoding and hardcopy driver 9, which writes one
// picture per file. Attribute elements are written only when their value
// changes; the octets of one operation go out in one write.
#include "lib/hardcopy/cgm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gradient.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/hardcopy/nearwindow.h"
#include "lib/window/osservices.h"
#include "lib/window/text.h"

// Driver state shared by every function below: the octets not yet written, the picture's size in
// VDC, the attribute cache, the current colour, join and cap, and whether a picture is open. begin
// fills most of it, and reset_cgm_state puts it back to its defaults.
CgmDriverState cgmstate;

namespace cgm {

namespace {
// Partitions hold an even number of octets, so the next one starts even.
constexpr std::size_t PartitionLimit = 32766;
// Arc steps of one sector.
constexpr std::int64_t SectorAngleLimit = 4000;
}  // namespace

// Writes the low 16 bits of V, high octet first. Negatives go out in two's complement: -1 becomes
// 65535, octets FF FF, and 300 gives 01 2C.
void word(std::string& out, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v < 0 ? v + 65536 : v);
    out += static_cast<char>((u >> 8) & 0xFF);
    out += static_cast<char>(u & 0xFF);
}

void integer(std::string& out, std::int64_t v) { word(out, v); }

// Unlike word, an out-of-range coordinate is clamped rather than wrapped: 40000 goes out as 32767,
// not as -25536.
void vdc(std::string& out, std::int64_t v) { word(out, std::clamp<std::int64_t>(v, -32768, 32767)); }

void point(std::string& out, std::int64_t x, std::int64_t y) {
    vdc(out, x);
    vdc(out, y);
}

// NaN gives 0. Clamping to ±1e15 before the cast keeps the conversion within a 64-bit integer's
// range, infinities included. The fraction is dropped toward zero.
std::int64_t trunc(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -1.0e15, 1.0e15));
}

// Texts under 255 octets get one length octet. Longer ones get 255, then parts of at most 32767
// octets, each after a word whose 32768 bit says another part follows: 40000 octets go as
// 32767+32768 with 32767 octets, then 7233 with the rest. With PADDED, a pad octet makes this
// string's own encoding even, so "ab" takes 3 octets and gains a fourth.
void string(std::string& out, std::string_view text, bool padded) {
    const std::size_t start = out.size();
    if (text.size() < 255) {
        out += static_cast<char>(text.size());
        out += text;
    } else {
        out += static_cast<char>(255);
        std::size_t done = 0;
        do {
            const std::size_t n = std::min<std::size_t>(text.size() - done, 32767);
            word(out, static_cast<std::int64_t>(n) + (done + n < text.size() ? 32768 : 0));
            out += text.substr(done, n);
            done += n;
        } while (done < text.size());
    }
    if (padded && (out.size() - start) % 2 != 0) out += '\0';
}

namespace {
// The header word of an element: worked in 64 bits, so that a caller's far
// class or id goes out as its low 16 bits instead of overflowing.
std::int64_t header(std::int64_t cls, std::int64_t id, std::int64_t length) { return cls * 4096 + id * 32 + length; }

// Short form puts the parameter count in the header's low five bits, up to 30 octets. Otherwise
// the header carries 31 and the parameters follow in partitions of at most 32766 octets, each
// after a word with the 32768 bit set while more follow. An odd count gains one pad octet so the
// next element starts even. Example: class 4, id 1 with 8 octets gives a header of 16384+32+8 =
// 16424, octets 40 28.
void element_form(std::string& out, int cls, int id, std::string_view params, bool long_form) {
    const std::size_t n = params.size();
    if (n <= 30 && !long_form) {
        word(out, header(cls, id, static_cast<std::int64_t>(n)));
        out += params;
    } else {
        word(out, header(cls, id, 31));
        std::size_t done = 0;
        do {
            const std::size_t part = std::min(n - done, PartitionLimit);
            word(out, static_cast<std::int64_t>(part) + (done + part < n ? 32768 : 0));
            out += params.substr(done, part);
            done += part;
        } while (done < n);
    }
    if (n % 2 != 0) out += '\0';
}
}  // namespace

// Picks the form by size: short when the parameters fit in 30 octets.
void element(std::string& out, int cls, int id, std::string_view params) {
    element_form(out, cls, id, params, false);
}

// Always the partitioned form, even for a few octets. The point lists whose length varies, such as
// long polylines and polygons, go through here.
void long_element(std::string& out, int cls, int id, std::string_view params) {
    element_form(out, cls, id, params, true);
}

// The low octets of the three components plus a zero octet, so the parameters are an even 4 octets
// and get no pad.
void colour_element(std::string& out, int cls, int id, std::int32_t r, std::int32_t g, std::int32_t b) {
    const char p[4] = {static_cast<char>(r & 0xFF), static_cast<char>(g & 0xFF), static_cast<char>(b & 0xFF), 0};
    element(out, cls, id, std::string_view(p, 4));
}

// Sixteen names, four styles for each of four families, chosen by NAMES: 0, 1, or any other value
// for the third list. Only with list 1 is the last name padded to even on its own; element_form
// pads the list as a whole.
std::string font_list(std::int32_t names) {
    static constexpr const char* cgm_names[16] = {
        "COURIER",     "COURIER_BOLD",   "COURIER_ITALIC",    "COURIER_BOLD_ITALIC",
        "HELVETICA",   "HELVETICA_BOLD", "HELVETICA_OBLIQUE", "HELVETICA_BOLD_OBLIQUE",
        "TIMES_ROMAN", "TIMES_BOLD",     "TIMES_ITALIC",      "TIMES_BOLD_ITALIC",
        "SYMBOL",      "SYMBOL",         "SYMBOL",            "SYMBOL"};
    static constexpr const char* ps_names[16] = {
        "Courier",     "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
        "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Times-Roman", "Times-Bold",   "Times-Italic",    "Times-BoldItalic",
        "Symbol",      "Symbol",       "Symbol",          "Symbol"};
    static constexpr const char* tt_names[16] = {
        "Courier New",     "Courier New Bold",     "Courier New Italic",     "Courier New Bold Italic",
        "Arial",           "Arial Bold",           "Arial Italic",           "Arial Bold Italic",
        "Times New Roman", "Times New Roman Bold", "Times New Roman Italic", "Times New Roman Bold Italic",
        "Symbol",          "Symbol Italic",        "Symbol Bold",            "Symbol Bold Italic"};
    // A value outside 0..2 takes the driver's default names: a list header
    // without its names would leave the file unreadable.
    const char* const* list = names == 0 ? cgm_names : names == 1 ? ps_names : tt_names;
    std::string p;
    for (int i = 0; i < 16; ++i) string(p, list[i], names == 1 && i == 15);
    return p;
}

// Maps the library's line types 0..7 to the numbers written in the file. Values outside that range
// are clamped first, so -3 writes 1 and 9 writes 13.
std::int32_t line_type(std::int32_t library_type) {
    static constexpr std::int32_t types[8] = {1, 3, 2, 4, 5, 10, 12, 13};
    return types[std::clamp(library_type, 0, 7)];
}

// Converts a page in points to device units at the given resolution, at 72 points to the inch.
// When the larger side exceeds 32767, both sides shrink by the same ratio. 756 by 540 points at
// 600 dpi gives 6300 by 4500, unchanged; at 4000 dpi, 42000 by 30000 becomes 32767 by 23405.
std::array<std::int32_t, 2> vdc_extent(std::int64_t width_points, std::int64_t height_points, std::int64_t dpi_x,
                                       std::int64_t dpi_y) {
    std::int64_t w = width_points * dpi_x / 72, h = height_points * dpi_y / 72;
    const std::int64_t m = std::max(w, h);
    if (m > 32767) {
        w = w * 32767 / m;
        h = h * 32767 / m;
    }
    return {static_cast<std::int32_t>(std::clamp<std::int64_t>(w, -32768, 32767)),
            static_cast<std::int32_t>(std::clamp<std::int64_t>(h, -32768, 32767))};
}

// Sizes the picture as vdc_extent does, but widens the extent to at least 16:9 and centres the
// picture in it. For 756 by 540 points at 600 dpi: w is 6300, h is 4500, and the 16:9 width is
// (72000+8)/9 = 8000, so x1 = -(8000-6300)/2 = -850 and the extent runs from (-850, 0) to (7150,
// 4500). Negative sizes become 0.
FilePicture file_picture(std::int64_t width_points, std::int64_t height_points, std::int64_t dpi_x,
                         std::int64_t dpi_y) {
    std::int64_t w = std::max<std::int64_t>(width_points * dpi_x / 72, 0);
    std::int64_t h = std::max<std::int64_t>(height_points * dpi_y / 72, 0);
    // Rounded up, so that the extent is never narrower than 16:9.
    auto wide = [&] { return std::max(w, (h * 16 + 8) / 9); };
    std::int64_t t = wide();
    if (t > 32767) {
        w = w * 32767 / t;
        h = h * 32767 / t;
        // The width is worked again from the shrunk height, so the extent keeps its 16:9 floor
        // after scaling.
        t = wide();
    }
    auto v = [](std::int64_t x) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, -32768, 32767)); };
    const std::int64_t x1 = -(t - w) / 2;
    return {v(w), v(h), {v(x1), 0, v(x1 + t), v(h)}};
}

namespace {
// Each value as one 16-bit integer word, in order.
std::string ints(std::initializer_list<std::int64_t> values) {
    std::string p;
    for (std::int64_t v : values) integer(p, v);
    return p;
}
// An unpadded string; the element pads its whole parameter list instead.
std::string str(std::string_view s) {
    std::string p;
    string(p, s, false);
    return p;
}
}  // namespace

// Only the horizontal value varies; the vertical value and the four trailing words are fixed.
void text_alignment(std::string& out, std::int32_t horizontal) {
    element(out, 5, 18, ints({horizontal, 5, 0, 0, 0, 0}));
}

// Writes the fixed run of elements that precedes any drawing. TITLE comes first, then the
// descriptive elements. The font list goes in long form, since its 16 names exceed 30 octets. Next
// come the picture elements carrying EXTENT and BACKGROUND, then an element with no parameters,
// and last a first text alignment of 1. begin appends the result to the pending octets.
std::string header(std::string_view title, std::int32_t font_names, const std::array<std::int32_t, 4>& extent,
                   const Rgb& background) {
    std::string out;
    element(out, 0, 1, str(title));
    element(out, 1, 1, ints({1}));
    element(out, 1, 2, str("QDX CGM driver v4"));
    element(out, 1, 3, ints({0}));
    element(out, 1, 4, ints({16}));
    element(out, 1, 5, ints({1, 16, 16}));
    element(out, 1, 6, ints({16}));
    long_element(out, 1, 13, font_list(font_names));
    element(out, 1, 7, ints({8}));
    element(out, 1, 10, std::string("\0\0\0\xFF\xFF\xFF", 6));
    element(out, 0, 3, str("QDX CGM Data"));
    element(out, 2, 3, ints({0}));
    element(out, 2, 5, ints({0}));
    element(out, 2, 2, ints({1}));
    element(out, 3, 1, ints({16}));
    element(out, 2, 6, ints({extent[0], extent[1], extent[2], extent[3]}));
    // The standard's default ground is black, which some readers draw.
    const char ground[3] = {static_cast<char>(background.r & 0xFF), static_cast<char>(background.g & 0xFF),
                            static_cast<char>(background.b & 0xFF)};
    element(out, 2, 7, std::string_view(ground, 3));
    // An empty view gives a header whose length field is 0.
    element(out, 0, 4, {});
    text_alignment(out, 1);
    return out;
}

// Compares the packed colour with the cached one and writes the element only on a change, updating
// ENTRY. Each attribute has its own entry, so line, fill, edge, text and auxiliary colours are
// tracked apart.
void colour_if_changed(std::string& out, std::int32_t& entry, int cls, int id, const Rgb& c) {
    if (packed(c) == entry) return;
    entry = packed(c);
    colour_element(out, cls, id, c.r, c.g, c.b);
}

// Arc steps per half turn, growing with the radius relative to the drawable width: rx 200 with
// width 600 gives 200*75/600+25 = 50. A width of 0 or less divides by 1. The radius is first held
// to ±100000 and the result to 1..100000.
std::int32_t sector_segments(float rx, std::int32_t width) {
    const std::int64_t n = std::clamp<std::int64_t>(trunc(rx), -100000, 100000) * 75 / std::max(width, 1) + 25;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, 100000));
}

// The first vertex is the centre, already in VDC. Arc points follow from A0 in steps of
// pi/SEGMENTS while the angle stays at or below A1, at most 4000 of them. A final point at exactly
// A1 then makes the arc end where asked. With A1 below A0 or a non-finite angle, only the centre
// and that end point are written. The other points are in user units, scaled by SX and SY.
std::string sector_points(std::int64_t cx, std::int64_t cy, float x, float y, float rx, float ry, float a0,
                          float a1, std::int32_t segments, float sx, float sy) {
    std::string p;
    auto pt = [&](double px, double py) { point(p, trunc(px * sx), trunc(py * sy)); };
    point(p, cx, cy);
    const float step = 3.1415927f / static_cast<float>(std::max(segments, 1));
    if (std::isfinite(a0) && std::isfinite(a1)) {
        for (std::int64_t k = 0; k < SectorAngleLimit; ++k) {
            const float a = a0 + static_cast<float>(k) * step;
            if (!(a <= a1)) break;
            pt(x + rx * std::cos(a), y + ry * std::sin(a));
        }
    }
    pt(x + rx * std::cos(a1), y + ry * std::sin(a1));
    return p;
}

// Fills the integer vertex block for the gradient fill. It takes the first N shared points, with N
// held to 0..GradientMaxVertices, scales them to VDC and holds them to the 32-bit range.
// OpGradientFill calls this just before yygradientfill.
void gradient_vertices(float sx, float sy) {
    GradientVertexBlock& v = gradient_block;
    const auto n = static_cast<std::size_t>(std::clamp(v.n, 0, GradientMaxVertices));
    auto unit = [](double p) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(trunc(p), std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    for (std::size_t i = 0; i < n; ++i) {
        v.ix[i] = unit(static_cast<double>(quin01.X[i] * sx));
        v.iy[i] = unit(static_cast<double>(quin01.Y[i] * sy));
    }
}

// Reads three 1-based vertex numbers from TRI for each of T triangles and skips any triangle with
// a number outside 1..min(n, GradientMaxVertices). A kept triangle writes four elements: its first
// vertex; the two edge vectors from it with each vertex's colour as three octets from the low byte
// up; interior style 6; and the triangle as a polygon. The second element holds 12 octets of
// integers, 9 of colour and one zero octet, 22 in all, which is even and fits the short form.
std::string gradient_triangles(const std::int32_t* tri, std::int32_t t, float sx, float sy) {
    const GradientVertexBlock& v = gradient_block;
    std::string out;
    for (std::int32_t k = 0; k < t; ++k) {
        std::array<std::size_t, 3> n{};
        bool valid = true;
        for (int j = 0; j < 3; ++j) {
            const std::int32_t number = tri[3 * k + j];
            valid = valid && number >= 1 && number <= std::min(v.n, GradientMaxVertices);
            n[static_cast<std::size_t>(j)] = static_cast<std::size_t>(std::max(number, 1) - 1);
        }
        if (!valid) continue;
        auto X = [&](int j) { return quin01.X[n[static_cast<std::size_t>(j)]]; };
        auto Y = [&](int j) { return quin01.Y[n[static_cast<std::size_t>(j)]]; };
        const std::int64_t ax = trunc(X(0) * sx), ay = trunc(Y(0) * sy);
        element(out, 5, 31, ints({ax, ay}));
        std::string p = ints({3, trunc((X(1) - X(0)) * sx), trunc((Y(1) - Y(0)) * sy), trunc((X(2) - X(0)) * sx),
                              trunc((Y(2) - Y(0)) * sy), 0});
        for (int j = 0; j < 3; ++j) {
            const std::int32_t c = v.rgb[n[static_cast<std::size_t>(j)]];
            p += static_cast<char>(c & 0xFF);
            p += static_cast<char>((c >> 8) & 0xFF);
            p += static_cast<char>((c >> 16) & 0xFF);
        }
        p += '\0';
        element(out, 5, 43, p);
        element(out, 5, 22, ints({6}));
        element(out, 4, 7,
                ints({ax, ay, trunc(X(1) * sx), trunc(Y(1) * sy), trunc(X(2) * sx), trunc(Y(2) * sy)}));
    }
    return out;
}

// Opens a long-form element by hand: 4*4096+9*32+31 = 16703. A first partition of 20 octets
// follows, with its more-follows bit set: three corners (12 octets), the cell counts (4) and two
// integers (4). cell_array_row supplies the remaining partitions.
std::string cell_array_head(std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy, std::int64_t rx,
                            std::int64_t ry, std::int32_t width, std::int32_t height) {
    std::string out;
    word(out, 4 * 4096 + 9 * 32 + 31);
    word(out, 32768 + 20);
    point(out, px, py);
    point(out, qx, qy);
    point(out, rx, ry);
    // The cell counts follow the image, held to 16 bits as the corners are.
    vdc(out, width);
    vdc(out, height);
    integer(out, 8);
    integer(out, 0);
    return out;
}

// Run-length encodes one row: each run of equal pixels, at most 32767 long, is a count word plus
// three colour octets from the low byte up, 5 octets in all. Pixels 7,7,7,9 give runs of 3 and 1,
// 10 octets; a row of a single run has 5 octets and gains a pad. The row then goes out in
// partitions of at most 32766 octets. Each is flagged as followed by more, except the final one of
// the last row, which ends the element cell_array_head opened.
std::string cell_array_row(const std::int32_t* pixels, std::int32_t width, bool last) {
    std::string row;
    for (std::int32_t i = 0; i < width;) {
        std::int32_t run = 1;
        while (i + run < width && run < 32767 && pixels[i + run] == pixels[i]) ++run;
        const std::int32_t c = pixels[i];
        word(row, run);
        row += static_cast<char>(c & 0xFF);
        row += static_cast<char>((c >> 8) & 0xFF);
        row += static_cast<char>((c >> 16) & 0xFF);
        i += run;
    }
    if (row.size() % 2 != 0) row += '\0';
    // A row longer than one partition goes over several.
    std::string out;
    std::size_t done = 0;
    do {
        const std::size_t part = std::min(row.size() - done, PartitionLimit);
        const bool more = done + part < row.size() || !last;
        word(out, static_cast<std::int64_t>(part) + (more ? 32768 : 0));
        out.append(row, done, part);
        done += part;
    } while (done < row.size());
    return out;
}

// With SINGLE, one element is written at the text's start anchor, carrying only the first
// character. Otherwise the text is cut into pieces of at most TextPieceLimit characters, each
// written with its own width, DH, its anchor and its characters. An empty text still writes one
// element, with width DW and no characters.
void text_element(std::string& out, bool single, std::int32_t align, std::int64_t dw, std::int64_t dh, double sx,
                  double sy, std::string_view text) {
    std::string p;
    float x = 0, y = 0;
    if (single) {
        text_anchor(align, 0, 1, x, y);
        point(p, trunc(x * sx), trunc(y * sy));
        integer(p, 1);
        string(p, text.substr(0, 1), false);
        element(out, 4, 4, p);
        return;
    }
    // Each piece has its share of the line and of the box, anchored as the
    // whole text is.
    const std::size_t n = text.size();
    std::size_t from = 0;
    do {
        const std::size_t to = std::min(n, from + TextPieceLimit);
        const double f = n == 0 ? 0.0 : static_cast<double>(from) / static_cast<double>(n);
        const double t = n == 0 ? 1.0 : static_cast<double>(to) / static_cast<double>(n);
        text_anchor(align, f, t, x, y);
        p.clear();
        // A piece gets DW times its share of the characters. Were the limit 100, 250 characters
        // would go as 100, 100 and 50, with widths of 0.4, 0.4 and 0.2 of DW. A text in one piece
        // takes DW exactly.
        point(p, from == 0 && to == n ? dw : dw * static_cast<std::int64_t>(to - from) / static_cast<std::int64_t>(n), dh);
        point(p, trunc(x * sx), trunc(y * sy));
        integer(p, 1);
        string(p, text.substr(from, to - from), false);
        element(out, 4, 5, p);
        from = to;
    } while (from < n);
}

// Single-pitch text is aligned 1. Otherwise justification, clamped to 0..2, becomes 1..3, which
// text_anchor reads as start, middle and end.
std::int32_t text_align() {
    return gstate.text.TextPitch == 1 ? 1 : std::clamp(gstate.text.justification, 0, 2) + 1;
}

// The line runs from the first to the third driver point, both moved by 0.38 of the text state's
// along_down terms. FROM and TO are fractions along it. The anchor is the point at FROM for align
// 1, at TO for 3, and halfway between them for 2, so a piece from 0.4 to 0.6 with align 2 anchors
// at 0.5. Fractions of exactly 0 and 1 take the end points themselves, free of rounding.
void text_anchor(std::int32_t align, double from, double to, float& x, float& y) {
    const TextState& t = gstate.text;
    const DriverArguments& a = drvargs;
    const float dx = 0.38f * t.along_down[3], dy = 0.38f * t.along_down[2];
    // The line's start and end, and the point a fraction F along it.
    const float x0 = a.X[0] + dx, y0 = a.Y[0] - dy, x1 = a.X[2] + dx, y1 = a.Y[2] - dy;
    auto at = [&](double f, float& px, float& py) {
        px = f == 0 ? x0 : f == 1 ? x1 : static_cast<float>(x0 + (x1 - x0) * f);
        py = f == 0 ? y0 : f == 1 ? y1 : static_cast<float>(y0 + (y1 - y0) * f);
    };
    float sx = 0, sy = 0, ex = 0, ey = 0;
    at(from, sx, sy);
    at(to, ex, ey);
    x = align == 3 ? ex : align == 2 ? (sx + ex) / 2.0f : sx;
    y = align == 3 ? ey : align == 2 ? (sy + ey) / 2.0f : sy;
}

// Writes four integers from the text state's angle terms and the character size S. The first pair
// carries a factor of 1.2 that the second lacks.
void orientation(std::string& out, float s) {
    const TextState& t = gstate.text;
    element(out, 5, 16,
            ints({trunc(-1.2 * s * t.sin_over_r), trunc(1.2 * s * t.cos_angle), trunc(s * t.cos_angle),
                  trunc(s * t.sin_r)}));
}

}  // namespace cgm

// ---------------------------------------------------------------- file writer

namespace {

// Every element writer appends here; nothing reaches the channel until flush.
std::string& pending() { return cgmstate.pending; }

// Writes the pending octets to the driver channel and empties the buffer. An empty buffer writes
// nothing.
void flush() {
    if (pending().empty()) return;
    yyprou(DriverChannel, pending());
    pending().clear();
}

// The octets go to the channel a block at a time, not an element at a time.
void flush_full_block() {
    if (pending().size() >= hcstate.channel_block) flush();
}

// Converts user units to VDC through the scales begin sets, so begin must run before any drawing
// operation.
std::int64_t sx(float x) { return cgm::trunc(static_cast<double>(x) * gstate.hc.x_scale); }
std::int64_t sy(float y) { return cgm::trunc(static_cast<double>(y) * gstate.hc.y_scale); }
void pt(std::string& p, float x, float y) { cgm::point(p, sx(x), sy(y)); }

// Applies yycgm1's colour mode to a copy of the colour.
Rgb mode(Rgb c) {
    yycgm1(c.r, c.g, c.b);
    return c;
}
// The previous colour in the run's colour model, after the colour mode.
Rgb previous_colour() { return mode(colour_components(gstate.PreviousColour.in_model(gstate.ColourModel))); }

// LINE WIDTH and EDGE WIDTH in VDC of option 9.
std::int64_t width_vdc() {
    const std::int64_t page = option(hcopt::PageWidth);
    // Thickness over ten times the page width, in picture units: thickness 5 on a 756-wide page
    // with w 6300 gives 5*6300/7560 = 4. A page width of 0 or less gives 0.
    return page > 0 ? static_cast<std::int64_t>(option(hcopt::LineThickness)) * cgmstate.w / (10 * page) : 0;
}

void initialise() {
    // The shared initialisation answers a probe by putting the driver number
    // in N, so the probe is known only before it.
    const bool probe = drvargs.N == ProbeMarker;
    vector_driver_initialise({DriverCgm, {{1, 756}, {2, 540}, {3, 0}, {4, 0}, {5, 0}, {28, 2}}, 600, 256,
                              CapsCgmFile, NoTextSizeThreshold, "derizure.cgm", 0});
    // A probe runs only the shared initialisation. The gradient type and the driver's own text
    // background are set only on real runs.
    if (probe) return;
    gstate.device[HardcopySide].gradient_type = 2;
    gstate.hc.own_text_background = 1;
}

void begin() {
    CgmDriverState& s = cgmstate;
    GraphicsState& gs = gstate;
    // A K above 0 starts a new file and picture; the scales below are worked out again on every
    // call.
    if (drvargs.K > 0) {
        s.aspect = option(hcopt::PageHeight) != 0
                       ? static_cast<float>(option(hcopt::PageWidth)) / static_cast<float>(option(hcopt::PageHeight))
                       : 1.0f;
        // If the output cannot be opened, nothing is written and the scales keep their old values.
        if (!driver_open_output()) return;
        const cgm::FilePicture picture =
            cgm::file_picture(option(hcopt::PageWidth), option(hcopt::PageHeight), hcstate.HardcopyResolution[0],
                              hcstate.HardcopyResolution[1]);
        s.w = picture.w;
        s.h = picture.h;
        // A non-zero first IX takes the trimmed hardcopy title; otherwise a fixed title is used.
        const std::string title =
            drvargs.IX[0] != 0 ? std::string(txt_trim(hcstate.HardcopyTitle)) : std::string("QDX CGM File");
        // The white ground the screen shows, in the colour mode of the run.
        pending() += cgm::header(title, option(hcopt::CgmFontNames), picture.extent, mode(Rgb{255, 255, 255}));
        // Resetting the cache, join and cap for the new file keeps values cached for an earlier
        // picture from suppressing elements in this one.
        s.cache = cgm::AttributeCache{};
        s.join = s.cap = 0;
        s.picture_open = 1;
    }
    // Each scale is the picture size over the user extent; an extent of 0 gives a scale of 0.
    gs.hc.x_scale = gs.extent_x != 0.0f ? static_cast<float>(s.w) / gs.extent_x : 0.0f;
    gs.hc.y_scale = gs.extent_y != 0.0f ? static_cast<float>(s.h) / gs.extent_y : 0.0f;
}

void end_output() {
    // A run that drew nothing gets no end of page: its picture is closed
    // here, so the file still ends as a whole picture.
    if (cgmstate.picture_open != 0) cgm::element(pending(), 0, 5, {});
    cgmstate.picture_open = 0;
    // The file's last element follows any picture closing. Then the pending octets are written and
    // the channel closed, in that order.
    cgm::element(pending(), 0, 2, {});
    flush();
    yyprcl(DriverChannel);
}

// The line colour goes out first, when it has changed. Two-point lines use the short form (8
// octets), while point lists of varying length take the long form.
void polyline(const float* xs, const float* ys, std::size_t n, bool long_form) {
    std::string& out = pending();
    cgm::colour_if_changed(out, cgmstate.cache.line, 5, 4, cgmstate.current);
    std::string p;
    for (std::size_t i = 0; i < n; ++i) pt(p, xs[i], ys[i]);
    if (long_form) cgm::long_element(out, 4, 1, p);
    else cgm::element(out, 4, 1, p);
}

// Styles passed here are 1 for filled shapes and dots, 4 for the outlined ellipse and 6 in
// gradient triangles.
void interior(std::int32_t style) {
    std::string p;
    cgm::integer(p, style);
    cgm::element(pending(), 5, 22, p);
}

// A point as a filled square as wide as the lines, at least a pixel of
// the drawable: readers draw a polyline of one point as nothing.
void dot(float x, float y) {
    gstate.hc.page_in_progress = 1;
    std::string& out = pending();
    cgm::colour_if_changed(out, cgmstate.cache.fill, 5, 23, cgmstate.current);
    interior(1);
    // The side is the largest of the line width, one user unit in VDC, and 1. The square is
    // centred on the point, so a side of 4 at x 100 runs from 98 to 102.
    const std::int64_t side = std::max({width_vdc(), sx(1.0f), std::int64_t{1}}), x0 = sx(x) - side / 2,
                       y0 = sy(y) - side / 2;
    std::string p;
    cgm::point(p, x0, y0);
    cgm::point(p, x0 + side, y0 + side);
    cgm::element(out, 4, 11, p);
}

// VDC are 16-bit: a shape reaching beyond them is drawn as its part near
// the window, its curves within a quarter of a unit.
NearWindow near() {
    const GraphicsState& gs = gstate;
    return near_window(gs.hc.x_scale, gs.hc.y_scale, std::max(cgmstate.w, cgmstate.h), 32767.0, 0.25);
}

// A shape's part near the window as a polygon or polylines; false when it
// reaches no further and is drawn as ever.
bool filled_near(const std::optional<NearPath>& part) {
    if (!part) return false;
    // An empty part means nothing of the shape lies near the window. Nothing is written, and the
    // shape counts as drawn.
    if (part->x.empty()) return true;
    interior(1);
    std::string p;
    for (std::size_t i = 0; i < part->x.size(); ++i) pt(p, part->x[i], part->y[i]);
    cgm::long_element(pending(), 4, 7, p);
    return true;
}

// nullopt means the shape is drawn as ever. Otherwise each piece goes out as a long-form polyline
// in the line colour.
bool outline_near(const std::optional<std::vector<NearPath>>& pieces) {
    if (!pieces) return false;
    for (const NearPath& p : *pieces) polyline(p.x.data(), p.y.data(), p.x.size(), true);
    return true;
}

void shape(std::int32_t op) {
    CgmDriverState& s = cgmstate;
    GraphicsState& gs = gstate;
    DriverArguments& a = drvargs;
    // A K of -1 skips the shape entirely, before the page is marked as in progress.
    if (a.K == -1) return;
    gs.hc.page_in_progress = 1;
    const std::int32_t style = gs.FillStyle;
    // Fill styles other than 3 and 4 draw nothing, except the ellipse. The ellipse is outlined for
    // styles below 3 and filled for the others.
    if (style != 3 && style != 4 && op != OpEllipsePattern) return;
    std::string& out = pending();
    Rgb fill = s.current;
    // Style 3 fills with the mean of the previous and current colours: (0,0,0) and (255,255,255)
    // give (127,127,127).
    if (style == 3) {
        const Rgb p = previous_colour();
        fill = {(p.r + fill.r) / 2, (p.g + fill.g) / 2, (p.b + fill.b) / 2};
    }
    cgm::colour_if_changed(out, s.cache.fill, 5, 23, fill);
    std::string p;
    switch (op) {
        case OpEllipsePattern: {
            const bool outline = style < 3;
            // The y radius is the second X times the third, corrected by the page's width over its
            // height and by the extents and drawing-area widths in y over x. A zero denominator
            // gives 0.
            const double num =
                static_cast<double>(a.X[1]) * a.X[2] * option(hcopt::PageWidth) * gs.extent_y * gs.area_width_y;
            const double den = static_cast<double>(gs.extent_x) * option(hcopt::PageHeight) * gs.area_width_x;
            const float dy = den != 0.0 ? static_cast<float>(num / den) : 0.0f;
            const NearEllipse e{a.X[0], a.Y[0], a.X[1], dy};
            if (outline ? outline_near(outline_near_window(e, near(), false)) : filled_near(filled_near_window(e, near())))
                return;
            // Edge colour, type and width each go out only when they change. The element set to 1
            // here is set back to 0 after the ellipse.
            if (outline) {
                std::string v;
                cgm::integer(v, 1);
                cgm::element(out, 5, 30, v);
                cgm::colour_if_changed(out, s.cache.edge, 5, 29, s.current);
                const std::int32_t type = cgm::line_type(gs.LineType);
                if (type != s.cache.edge_type) {
                    s.cache.edge_type = type;
                    std::string e;
                    cgm::integer(e, type);
                    cgm::element(out, 5, 27, e);
                }
                if (option(hcopt::LineThickness) != s.cache.edge_width) {
                    s.cache.edge_width = option(hcopt::LineThickness);
                    std::string e;
                    cgm::vdc(e, width_vdc());
                    cgm::element(out, 5, 28, e);
                }
            }
            interior(outline ? 4 : 1);
            // The ellipse as its centre and the ends of its two radii, one along x and one along
            // y.
            pt(p, a.X[0], a.Y[0]);
            pt(p, a.X[0] + a.X[1], a.Y[0]);
            pt(p, a.X[0], a.Y[0] + dy);
            cgm::element(out, 4, 17, p);
            if (outline) {
                std::string v;
                cgm::integer(v, 0);
                cgm::element(out, 5, 30, v);
            }
            return;
        }
        // A quadrilateral or triangle is drawn as its near-window part when it reaches beyond VDC.
        // Otherwise its points go out as one short-form polygon.
        case OpQuadPattern:
            if (filled_near(polygon_near(a.X.data(), a.Y.data(), 4, near()))) return;
            interior(1);
            for (int i = 0; i < 4; ++i) pt(p, a.X[static_cast<std::size_t>(i)], a.Y[static_cast<std::size_t>(i)]);
            cgm::element(out, 4, 7, p);
            return;
        case OpRectanglePattern:
            interior(1);
            // The corners are held inside the window.
            pt(p, std::max(a.X[0], gs.wx1), std::max(a.Y[0], gs.wy1));
            pt(p, std::min(a.X[1], gs.wx2), std::min(a.Y[1], gs.wy2));
            cgm::element(out, 4, 11, p);
            return;
        case OpTrianglePattern:
            if (filled_near(polygon_near(a.X.data(), a.Y.data(), 3, near()))) return;
            interior(1);
            for (int i = 0; i < 3; ++i) pt(p, a.X[static_cast<std::size_t>(i)], a.Y[static_cast<std::size_t>(i)]);
            cgm::element(out, 4, 7, p);
            return;
        case OpSectorPattern: {
            // The y radius is rescaled in place from the screen's aspect ratio to the page's, so
            // the steps below read the corrected value.
            a.Y[1] = a.Y[1] / gs.aspect_ratio * s.aspect;
            // The sector's arc runs from angle X(3) to X(4).
            const NearEllipse e{a.X[0], a.Y[0], a.X[1], a.Y[1], true, a.X[2], static_cast<double>(a.X[3]) - a.X[2]};
            if (filled_near(filled_near_window(e, near()))) return;
            interior(1);
            cgm::long_element(out, 4, 7,
                              cgm::sector_points(sx(a.X[0]), sy(a.Y[0]), a.X[0], a.Y[0], a.X[1], a.Y[1], a.X[2], a.X[3],
                                                 cgm::sector_segments(a.X[1], gs.width), gs.hc.x_scale,
                                                 gs.hc.y_scale));
            return;
        }
        case OpPolygonPattern: {
            // The point count comes from the driver, and the points from the shared arrays.
            if (filled_near(polygon_near(quin01.X.data(), quin01.Y.data(), driver_point_count(), near()))) return;
            interior(1);
            const auto n = static_cast<std::size_t>(driver_point_count());
            for (std::size_t i = 0; i < n; ++i) pt(p, quin01.X[i], quin01.Y[i]);
            cgm::long_element(out, 4, 7, p);
            return;
        }
        default: return;
    }
}

void font() {
    CgmDriverState& s = cgmstate;
    const GraphicsState& gs = gstate;
    const TextState& t = gs.text;
    std::string& out = pending();
    // Four styles per family, counted from 1: family 2 with style bits 1 gives 4*2-3+1 = 6, a slot
    // in the 16-name font list.
    const std::int32_t index = 4 * driver_text_family() - 3 + (t.TextStyle & 3);
    if (index != s.cache.font) {
        s.cache.font = index;
        std::string p;
        cgm::integer(p, index);
        cgm::element(out, 5, 10, p);
    }
    // Height is 0.55 of the character height times the reference size, in picture units and held
    // to 16 bits. text reads this cached value for its line height, so OpFont must come before
    // OpText.
    const auto h = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        cgm::trunc(static_cast<double>(t.char_height) * 0.55 * gs.text_ref_size_y * gs.hc.y_scale), -32768, 32767));
    if (h != s.cache.height) {
        s.cache.height = h;
        std::string p;
        cgm::vdc(p, h);
        cgm::element(out, 5, 15, p);
    }
}

// text writes 0 before boxed text and 1 after it.
void transparency(std::int32_t on) {
    std::string p;
    cgm::integer(p, on);
    cgm::element(pending(), 3, 4, p);
}

void text() {
    CgmDriverState& s = cgmstate;
    GraphicsState& gs = gstate;
    const TextState& t = gs.text;
    const DriverArguments& a = drvargs;
    std::string& out = pending();
    gs.hc.page_in_progress = 1;
    const bool single = t.TextPitch == 1;
    // Boxed text needs style bit 8 on proportional, non-stroked text. For it, transparency is set
    // to 0 and the auxiliary colour to the previous colour, and transparency goes back to 1 after
    // the text.
    const bool boxed = (t.TextStyle & 8) != 0 && !single && gs.stroke_text_flag == 0;
    if (boxed) {
        transparency(0);
        cgm::colour_if_changed(out, s.cache.aux, 3, 3, previous_colour());
    }
    cgm::colour_if_changed(out, s.cache.text, 5, 14, s.current);
    const std::int32_t align = cgm::text_align();
    if (align != s.cache.align) {
        s.cache.align = align;
        cgm::text_alignment(out, align);
    }
    // Only the driver's count of characters is written.
    const std::string_view body = std::string_view(DriverText).substr(0, static_cast<std::size_t>(driver_text_count()));
    const double dist = std::hypot(static_cast<double>(a.X[2] - a.X[0]), static_cast<double>(a.Y[2] - a.Y[0]));
    // DW is the text line's length in picture units. DH is 1.25 times the cached font height, so a
    // height of 40 gives 50.
    cgm::text_element(out, single, align, cgm::trunc(gs.hc.x_scale * dist), cgm::trunc(1.25 * s.cache.height),
                      gs.hc.x_scale, gs.hc.y_scale, body);
    if (boxed) transparency(1);
}

// Writes an element switching clipping on with 1, then the window's corners as the clip rectangle.
// Neither is compared with earlier values.
void clip() {
    const GraphicsState& gs = gstate;
    std::string p;
    cgm::integer(p, 1);
    cgm::element(pending(), 3, 6, p);
    p.clear();
    pt(p, gs.wx1, gs.wy1);
    pt(p, gs.wx2, gs.wy2);
    cgm::element(pending(), 3, 5, p);
}

void image() {
    GraphicsState& gs = gstate;
    DriverArguments& a = drvargs;
    std::vector<std::int32_t> pixels;
    // If the image cannot be loaded, the operation writes nothing.
    if (!driver_load_image(pixels)) return;
    gs.hc.page_in_progress = 1;
    const std::int32_t width = a.IX[1], height = a.IY[1];
    // The corners in VDC are (wx1,wy2), (wx2,wy1) and (wx2,wy2).
    pending() += cgm::cell_array_head(sx(gs.wx1), sy(gs.wy2), sx(gs.wx2), sy(gs.wy1), sx(gs.wx2), sy(gs.wy2), width,
                                      height);
    for (std::int32_t row = 0; row < height; ++row) {
        // Only the last row's final partition ends the element.
        pending() += cgm::cell_array_row(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                                         width, row == height - 1);
        // Flushing after each row keeps the pending buffer to about a block plus a row.
        flush_full_block();
        // A write that failed stops the rows; the file stays incomplete.
        if (const int status = channel_write_status(DriverChannel); status != 0) {
            a.K = 2;
            a.N = status;
            return;
        }
    }
    // The rows are on the file when the operation answers, as rows written
    // to the file's own handle are, so a failure to write them is answered
    // here and not only reported at the close.
    flush();
    std::int32_t handle = -1;
    yyprfh(DriverChannel, handle);
    if (const int status = channel_write_status(DriverChannel); status != 0) {
        a.K = 2;
        a.N = status;
    }
}

void xxcgm_op(std::int32_t op) {
    CgmDriverState& s = cgmstate;
    GraphicsState& gs = gstate;
    DriverArguments& a = drvargs;
    std::string& out = pending();
    switch (op) {
        case OpInitialise: initialise(); return;
        case OpLine:
            gs.hc.page_in_progress = 1;
            polyline(a.X.data(), a.Y.data(), 2, false);
            return;
        case OpPoint: dot(a.X[0], a.Y[0]); return;
        case OpPolyline:
            gs.hc.page_in_progress = 1;
            polyline(quin01.X.data(), quin01.Y.data(), static_cast<std::size_t>(driver_point_count()), true);
            return;
        case OpColour:
        // The current colour is held after the colour mode, and each drawing operation reads it
        // from here.
        case OpPalette: s.current = mode(colour_components(gs.CurrentColour.in_model(gs.ColourModel))); return;
        case OpEllipsePattern:
        case OpQuadPattern:
        case OpRectanglePattern:
        case OpTrianglePattern:
        case OpSectorPattern:
        case OpPolygonPattern: shape(op); return;
        case OpBeginPicture: begin(); return;
        case OpEndOutput: end_output(); return;
        case OpEndPage:
            gs.hc.page_in_progress = 0;
            // Clearing picture_open keeps end_output from closing the picture a second time.
            s.picture_open = 0;
            cgm::element(out, 0, 5, {});
            return;
        case OpFont: font(); return;
        case OpText: text(); return;
        case OpClip: clip(); return;
        case OpLineType: {
            std::string p;
            cgm::integer(p, cgm::line_type(gs.LineType));
            cgm::element(out, 5, 2, p);
            return;
        }
        case OpLineWidth: {
            std::string p;
            cgm::vdc(p, width_vdc());
            cgm::element(out, 5, 3, p);
            return;
        }
        case OpTextAngle:
            cgm::orientation(out, gs.text.char_width * gs.text_ref_size_x * gs.hc.x_scale);
            return;
        case OpLineJoin:
            // Join and cap are written only when they change from the last value. Since begin
            // resets both to 0, a setting of 0 writes nothing at first. The file values are the
            // option plus 2.
            if (option(hcopt::LineJoin) != s.join) {
                s.join = option(hcopt::LineJoin);
                std::string p;
                cgm::integer(p, s.join + 2);
                cgm::element(out, 5, 38, p);
            }
            return;
        case OpLineCap:
            if (option(hcopt::LineCap) != s.cap) {
                s.cap = option(hcopt::LineCap);
                std::string p;
                cgm::integer(p, s.cap + 2);
                // A cap element carries a second integer, always 1.
                cgm::integer(p, 1);
                cgm::element(out, 5, 37, p);
            }
            return;
        case OpImageFile: image(); return;
        case OpGradientFill:
            gs.hc.page_in_progress = 1;
            // The vertex block is filled first. yygradientfill then hands its triangles to yycgm9
            // and gets a pixel callback that does nothing.
            cgm::gradient_vertices(gs.hc.x_scale, gs.hc.y_scale);
            yygradientfill(2, 0, 0, 0, 0, [](std::int32_t, std::int32_t, std::int32_t) {}, &yycgm9);
            return;
        default: return;
    }
}

}  // namespace

// ColourMode 1 inverts every colour. Mode 2 inverts only near-black or near-white colours, where
// every component is under 10 or every one is over 245: white becomes black, while (128,0,0)
// stays. Other modes leave the colour alone.
void yycgm1(std::int32_t& r, std::int32_t& g, std::int32_t& b) {
    const std::int32_t m = option(hcopt::ColourMode);
    const bool dark = r < 10 && g < 10 && b < 10;
    const bool light = r > 245 && g > 245 && b > 245;
    if (m == 1 || (m == 2 && (dark || light))) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
    }
}

// Piece builders for callers that write an element's parts themselves. header_word puts the
// caller's LENGTH in the header as given, so the parameters that follow must match it.
std::string cgm::header_word(std::int32_t cls, std::int32_t id, std::int32_t length) {
    std::string o;
    word(o, header(cls, id, length));
    return o;
}
std::string cgm::integer_word(std::int32_t value) {
    std::string o;
    integer(o, value);
    return o;
}
std::string cgm::integer_pair(std::int32_t a, std::int32_t b) {
    std::string o;
    integer(o, a);
    integer(o, b);
    return o;
}
std::string cgm::counted_string(std::string_view text, std::int32_t n, bool padded) {
    // N characters whatever the text holds: the caller's header counts N, so
    // a shorter text goes on in blanks as a fixed-width field would.
    std::string t(text.substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, text.size()))));
    t.resize(static_cast<std::size_t>(std::max(n, 0)), ' ');
    std::string o;
    string(o, t, padded);
    return o;
}

// These append to the pending octets without flushing; the next flush sends them.
void yycgm2(std::int32_t cls, std::int32_t id, std::int32_t length) { pending() += cgm::header_word(cls, id, length); }
void yycgm5(std::int32_t value) { pending() += cgm::integer_word(value); }
void yycgm6(std::int32_t a, std::int32_t b) { pending() += cgm::integer_pair(a, b); }
void yycgm7(std::string_view text, std::int32_t n) { pending() += cgm::counted_string(text, n, true); }
void yycgm8(std::string_view text, std::int32_t n) { pending() += cgm::counted_string(text, n, false); }
void yycgm4(std::int32_t cls, std::int32_t id, std::int32_t r, std::int32_t g, std::int32_t b) {
    cgm::colour_element(pending(), cls, id, r, g, b);
}
// The point goes through the picture scales, as drawn points do.
void yycgm3(float x, float y) { pt(pending(), x, y); }

// Writes the T triangles listed in TRI, taking their vertices from the shared arrays.
void yycgm9(const std::int32_t*, const std::int32_t*, const std::int32_t*, const std::int32_t* tri, std::int32_t,
            std::int32_t t, std::int32_t& status) {
    pending() += cgm::gradient_triangles(tri, t, gstate.hc.x_scale, gstate.hc.y_scale);
    // The triangles are the device's: no pixel fill after them.
    status = 0;
}

// Every operation except initialise is followed by a flush once a full block has gathered.
void xxcgm(std::int32_t op) {
    xxcgm_op(op);
    if (op != OpInitialise) flush_full_block();
}

// Restores every field to its default, discarding any pending octets unwritten.
void reset_cgm_state() { cgmstate = CgmDriverState{}; }
