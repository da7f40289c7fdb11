// The edge sweep's rows of the graphics core's and presentation graphics'
// own helpers, whose names carry an underscore: the default palette and the
// dither cells, hatch lines, lines and points near the window, the world
// transform, the stroke font's installer and geometry, the hardcopy
// option table, what presentation graphics reads of the core, and the
// resets the tests use. They draw, where they draw, on the sweep's canvas
// (sweep_graphics.h).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/dither.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/screen.h"
#include "lib/graphics/strokefont.h"
#include "lib/graphics/text.h"
#include "lib/graphics/transform.h"
#include "lib/pgraph/pg_core.h"
#include "lib/pgraph/pgstate.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"

namespace sweep {
namespace {

// The reals of a call, as given and as left, compared bit for bit where
// both are not numbers.
bool same_double(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The rows hatch_rows_two_colour was asked to draw from.
std::vector<double> hatch_starts;

// A small stroke font: one glyph, of code 33, a stroke of two points;
// every other code has none.
struct SmallFont {
    std::array<Int, 96> low{}, high{};
    SmallFont() {
        low.fill(5);
        low[0] = 1;
        high.fill(5);
    }
};
const SmallFont small_font;

// A font record of a pattern no installation writes, to see what changed.
StrokeFont patterned() {
    StrokeFont f;
    std::memset(static_cast<void*>(&f), 0x5A, sizeof f);
    return f;
}

// What yychsfont_into made of its arguments, by both of its forms (which
// must agree): "rejected" with the record as it was, or "ok", the name as
// kept (blanks trimmed) and the metrics as stored.
std::string installed(float cw, float ch, float bw, float bh, Int charset, Int flags, Int pitch, std::string_view name,
                      std::string_view glyphs) {
    StrokeFont a = patterned(), b = patterned();
    const StrokeFontStatus sa =
        yychsfont_into(a, cw, ch, bw, bh, charset, flags, pitch, name, glyphs, small_font.low.data(), small_font.high.data());
    const StrokeFontData data{cw, ch, bw, bh, charset, flags, pitch, name, glyphs, small_font.low.data(), small_font.high.data()};
    const StrokeFontStatus sb = yychsfont_into(b, data);
    if (sa != sb || std::memcmp(&a, &b, sizeof a) != 0) return "the two forms differ";
    const StrokeFont before = patterned();
    if (sa != StrokeFontStatus::ok)
        return std::memcmp(&a, &before, sizeof a) == 0 ? "rejected" : "rejected, the record changed";
    std::string n(a.name, sizeof a.name);
    n.erase(n.find_last_not_of(' ') + 1);
    auto bits = [](float v) { return std::to_string(std::bit_cast<std::uint32_t>(v)); };
    return "ok " + bits(a.cell_width) + " " + bits(a.cell_height) + " " + bits(a.box_width) + " " + bits(a.box_height) +
           " " + std::to_string(a.charset_bits) + " " + std::to_string(a.line_flag) + " " + std::to_string(a.code128_flag) +
           " " + std::to_string(a.default_pitch) + " [" + n + "]";
}

// What yychdraw_geometry handed its sink: strokes and points, and the points
// not finite.
struct Strokes {
    long long strokes = 0, points = 0, not_finite = 0;
};
Strokes drawn_strokes;
void count_strokes(void*, StrokeDraw, const float* x, const float* y, int n) {
    ++drawn_strokes.strokes;
    drawn_strokes.points += n;
    for (int i = 0; i < n; ++i) drawn_strokes.not_finite += !std::isfinite(x[i]) || !std::isfinite(y[i]);
}
// The strokes of the glyphs of S in the current font, counted apart from
// the drawing: each mapped code's glyph decoded on its own.
long long glyph_strokes(std::string_view s) {
    const StrokeFont& f = gstate.text.stroke_font;
    long long n = 0;
    for (const char ch : s) {
        int start = 0, end = 0;
        if (!yychglyphrange(f, yychmapcode(f, static_cast<unsigned char>(ch)), start, end)) continue;
        yychdecode(std::string_view(f.glyphs + start - 1, static_cast<std::size_t>(end - start)),
                   [](void* k, const GlyphStroke&) { ++*static_cast<long long*>(k); }, &n);
    }
    return n;
}

// The transform that takes world units as device units: a point through
// it is the point itself.
const GraphicsState& identity() {
    static const GraphicsState g = [] {
        GraphicsState s;
        s.ux1 = s.uy1 = 0.0f;
        s.sx = s.sy = 1.0f;
        s.wx1 = s.wy1 = 0.0f;
        return s;
    }();
    return g;
}

const OsPoint zigzag[] = {{10, 10}, {150, 20}, {80, 110}};

// A box and whether a segment meets it, worked in extended precision apart
// from the clipper (the parameter range of the segment within each slab).
struct Box {
    long double lo_x, lo_y, hi_x, hi_y;
    bool holds(long double x, long double y, long double slack) const {
        return x >= lo_x - slack && x <= hi_x + slack && y >= lo_y - slack && y <= hi_y + slack;
    }
};
bool crosses(const Box& b, long double x1, long double y1, long double x2, long double y2) {
    // Both ends beyond one side: the segment stays beyond it.
    if ((x1 < b.lo_x && x2 < b.lo_x) || (x1 > b.hi_x && x2 > b.hi_x) || (y1 < b.lo_y && y2 < b.lo_y) ||
        (y1 > b.hi_y && y2 > b.hi_y))
        return false;
    long double t0 = 0, t1 = 1;
    auto slab = [&](long double p, long double d, long double lo, long double hi) {
        if (d == 0) return p >= lo && p <= hi;
        long double a = (lo - p) / d, z = (hi - p) / d;
        if (a > z) std::swap(a, z);
        t0 = std::max(t0, a);
        t1 = std::min(t1, z);
        return t0 <= t1;
    };
    return slab(x1, x2 - x1, b.lo_x, b.hi_x) && slab(y1, y2 - y1, b.lo_y, b.hi_y);
}

}  // namespace

std::vector<Row> graphics_helper_rows() {
    return {
        // ---- palettes and dither cells ----------------------------------------------------------
        row("default_palette_entry", NoNeed, &default_palette_entry, [] { return args(15); },
            // Entries 0..255; black (0) for any index outside them.
            {at_nominal(check([](const Call& c) { EXPECT_NE(c.int_result(), 0); })),
             on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 if (i < 0 || i > 255) { EXPECT_EQ(c.int_result(), 0); }
             }))}),
        row("default_device_colour", NoNeed, &default_device_colour, [] { return args(Int(16), Int(15)); },
            // A colour outside the palette's entries is black; any count but
            // 16 and 32..128 takes the entry itself.
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_result(), default_palette_entry(15)); })),
             on(1, check([](const Call& c) {
                 const long long k = c.int_in(1);
                 if (k < 0 || k > 255) { EXPECT_EQ(c.int_result(), 0); }
             }))}),
        row("dither_level", NoNeed, &dither_level, [] { return args(Int(128)); },
            // 0..32 in proportion to the component held to 0..255, halves up.
            {always(check([](const Call& c) {
                const long long v = std::clamp<long long>(c.int_in(0), 0, 255);
                EXPECT_EQ(c.int_result(), static_cast<long long>(std::floor(v * 32.0 / 255.0 + 0.5)));
            }))}),
        row("dither_pattern", NoNeed, &dither_pattern, [] { return args(Int(12), false, Int(2)); },
            // A cell of 32 pixels with as many on as the level held to
            // 0..32 says; a channel outside 1..3 is the nearest of them.
            {always(check([](const Call& c) {
                 const long long level = std::clamp<long long>(c.int_in(0), 0, 32);
                 EXPECT_EQ(std::popcount(static_cast<std::uint32_t>(c.int_result())), level);
             })),
             on(2, check([](const Call& c) {
                 const Int k = static_cast<Int>(std::clamp<long long>(c.int_in(2), 1, 3));
                 EXPECT_EQ(static_cast<std::uint32_t>(c.int_result()), dither_pattern(12, false, k));
             }))}),
        not_swept("dither_cache_clear", "no arguments"),
        // ---- hatch lines ----------------------------------------------------------------------------
        row("hatch_advance", NoNeed, &hatch_advance, [] { return args(10.0f, 2.0f); },
            // T moves on by the step, or it does not move and false comes
            // back: a step not positive, not a number or lost in T.
            {always(check([](const Call& c) {
                const float t = static_cast<float>(c.real_in(0)), step = static_cast<float>(c.real_in(1));
                const float next = t + step;
                const bool moves = next > t;
                EXPECT_EQ(c.int_result(), moves ? 1 : 0);
                EXPECT_TRUE(same_double(c.real_out(0), moves ? next : t)) << c.real_out(0);
            }))}),
        row("hatch_line_from", NoNeed,
            +[](double base, double step, double from) {
                const HatchLine h = hatch_line_from(base, step, from);
                char t[80];
                std::snprintf(t, sizeof t, "%.17g %.17g", h.at, h.index);
                return std::string(t);
            },
            [] { return args(0.5, 2.0, 7.0); },
            // Lines at BASE + k STEP: the first at or above FROM and its k;
            // BASE itself, k 0, where it is at or above FROM, the step is not
            // a positive number or a value is not finite; none (infinity)
            // where the lines up to FROM are more than a double counts.
            {at_nominal(result_is(Value(std::string("8.5 4")))),
             always(check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result);
                 const double at = std::strtod(r.c_str(), nullptr), k = std::strtod(r.c_str() + r.find(' '), nullptr);
                 const double base = c.real_in(0), step = c.real_in(1), from = c.real_in(2);
                 if (!(step > 0) || !(base < from) || !std::isfinite(base) || !std::isfinite(step) || !std::isfinite(from)) {
                     EXPECT_TRUE(same_double(at, base)) << r;
                     EXPECT_EQ(k, 0.0) << r;
                     return;
                 }
                 // A step so small that the lines up to FROM outnumber the
                 // doubles: no line to be had, at infinity.
                 if (!std::isfinite((from - base) / step)) {
                     EXPECT_EQ(at, INFINITY) << r;
                     return;
                 }
                 EXPECT_GE(at, from) << r;
                 EXPECT_TRUE(at - step < from || at - step == at) << r << ": a line at or above FROM before it";
                 EXPECT_GE(k, 1.0) << r;
                 EXPECT_EQ(k, std::round(k)) << r;
             }))}),
        row("hatch_rows_two_colour", RootWindow, &hatch_rows_two_colour,
            [] {
                canvas();
                hatch_starts.clear();
                return args(1, 3.5, 2.0f, std::function<void(double)>([](double y) { hatch_starts.push_back(y); }));
            },
            // Solid fill asks for no second colour: one pass, from START as
            // it is given.
            {always(check([](const Call& c) {
                ASSERT_EQ(hatch_starts.size(), 1u);
                EXPECT_TRUE(same_double(hatch_starts[0], c.real_in(1))) << hatch_starts[0];
            }))}),
        switch_row("hatch_extent", RootWindow, false, "along x", canvas,
                   [](bool along_x) {
                       const HatchExtent h = hatch_extent(along_x);
                       return Value(std::to_string(h.lo) + " " + std::to_string(h.hi));
                   },
            // Its one argument is a switch: along y (its nominal call) and
            // along x. The clip box one unit wider on each side.
            {always(check([](const Call& c) {
                const auto& b = gstate.clip_box;
                const bool x = c.int_in(0) != 0;
                const double lo = (x ? b[0] : b[1]) - 1.0, hi = (x ? b[2] : b[3]) + 1.0;
                EXPECT_TRUE(c.result == Value(std::to_string(lo) + " " + std::to_string(hi))) << shown(c.result);
            }))}),
        // ---- lines and points near the window, the transform ---------------------------------------
        row("line_near_window", RootWindow, &line_near_window,
            [] {
                canvas();
                return args(10.0f, 10.0f, 1e9f, 20.0f);
            },
            // An end not finite leaves the segment as it is (true); one wholly
            // beyond the clip box widened by 4096 pixels is false; otherwise
            // each end beyond that box comes back onto it, on the segment as
            // given, and an end within it stays.
            {always(check([](const Call& c) {
                const double x1 = c.real_in(0), y1 = c.real_in(1), x2 = c.real_in(2), y2 = c.real_in(3);
                const bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
                if (!finite) {
                    EXPECT_EQ(c.int_result(), 1);
                    for (int k = 0; k < 4; ++k) EXPECT_TRUE(same_double(c.real_out(k), c.real_in(k)));
                    return;
                }
                const auto& b = gstate.clip_box;
                const Box box{b[0] - 4096.0L, b[1] - 4096.0L, b[2] + 4096.0L, b[3] + 4096.0L};
                EXPECT_EQ(c.int_result(), crosses(box, x1, y1, x2, y2) ? 1 : 0);
                if (c.int_result() == 0) return;
                const long double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
                for (int e = 0; e < 2; ++e) {
                    const double xi = c.real_in(2 * e), yi = c.real_in(2 * e + 1);
                    const double xo = c.real_out(2 * e), yo = c.real_out(2 * e + 1);
                    EXPECT_TRUE(box.holds(xo, yo, 0.01L)) << "end " << e << " at " << xo << ", " << yo;
                    if (box.holds(xi, yi, 0.0L)) {
                        EXPECT_EQ(xo, xi);
                        EXPECT_EQ(yo, yi);
                    }
                    if (length > 0) {
                        const long double off = std::fabs((xo - x1) * dy - (yo - y1) * dx) / length;
                        EXPECT_LE(static_cast<double>(off), 0.05) << "end " << e << " left the segment";
                    }
                }
            }))}),
        row("world_to_device", NoNeed,
            +[](float x, float y) {
                float xd = -7.0f, yd = -7.0f;
                world_to_device(identity(), x, y, xd, yd);
                char t[80];
                std::snprintf(t, sizeof t, "%a %a", static_cast<double>(xd), static_cast<double>(yd));
                return std::string(t);
            },
            [] { return args(1.5f, 2.5f); },
            // Through the transform that takes world units as device units a
            // point is itself: nothing cut to the integers or rounded to 32
            // bits on the way, a NaN a NaN.
            {always(check([](const Call& c) {
                const std::string r = std::get<std::string>(c.result);
                const double xd = std::strtod(r.c_str(), nullptr), yd = std::strtod(r.c_str() + r.find(' '), nullptr);
                EXPECT_TRUE(same_double(xd, static_cast<float>(c.real_in(0)))) << r;
                EXPECT_TRUE(same_double(yd, static_cast<float>(c.real_in(1)))) << r;
            }))}),
        row("yywinlines_at", RootWindow, &yywinlines_at,
            [] {
                canvas();
                return args(static_cast<const OsPoint*>(zigzag), Int(3));
            },
            Opts{.counts = 2},
            // Lines from each point to the next: a count below two draws
            // nothing (one point is no line).
            {at_nominal(drawn()), on(1, all({ok(), draws([](const Call& c) { return c.int_in(1) >= 2 ? Px::Some : Px::Nothing; })}))}),
        not_swept("yyscreenlines_taken", "no arguments"),
        not_swept("yyscreenfills_taken", "no arguments"),
        // ---- stroke fonts -----------------------------------------------------------------------------
        row("yychsfont_into", NoNeed,
            +[](float cw, float ch, float bw, float bh, Int charset, Int flags, Int pitch, std::string_view name,
                std::string_view glyphs) { return installed(cw, ch, bw, bh, charset, flags, pitch, name, glyphs); },
            [] { return args(10.0f, 12.0f, 8.0f, 9.0f, Int(8), Int(1), Int(0), sv("Small"), sv("0055")); },
            // Both forms alike. The metrics, switches and pitch as given; the
            // name to 260 characters; a glyph string its offsets leave, or a
            // glyph that does not decode, rejected with the record as it was.
            {at_nominal(check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result);
                 EXPECT_EQ(r.substr(0, 3), "ok ") << r;
                 EXPECT_EQ(r.substr(r.find('[')), "[Small]");
             })),
             on({0, 1, 2, 3, 4, 5, 6, 7}, check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result);
                 EXPECT_EQ(r.substr(0, 3), "ok ") << shown(c.result);
                 if (c.where.argument == 7) {
                     std::string n = c.text_in(7).substr(0, 260);
                     n.erase(n.find_last_not_of(' ') + 1);
                     EXPECT_TRUE(r.substr(r.find('[')) == "[" + n + "]") << "the name kept";
                 }
             })),
             on(8, check([](const Call& c) {
                 const std::string r = std::get<std::string>(c.result);
                 EXPECT_TRUE(r == "rejected" || r.substr(0, 3) == "ok ") << r;
                 // A string shorter than the glyph's four characters leaves its offsets.
                 if (c.text_in(8).size() < 4) { EXPECT_EQ(r, "rejected"); }
             }))}),
        row("yychdraw_geometry", RootWindow,
            +[](float x, float y, float w, float h, std::string_view s) {
                StrokeTextFrame f{x, y, w, h};
                f.along_x = w;
                drawn_strokes = {};
                yychdraw_geometry(gstate.text.stroke_font, kBuiltinCharacterWidths, f, s, count_strokes, nullptr);
                return std::to_string(drawn_strokes.strokes) + " " + std::to_string(drawn_strokes.not_finite);
            },
            [] {
                canvas();
                return args(40.0f, 60.0f, 8.0f, 12.0f, sv("Text"));
            },
            // Every stroke of the string's glyphs, whatever the frame; a
            // frame of finite values gives finite points.
            {always(check([](const Call& c) {
                const std::string r = std::get<std::string>(c.result);
                const long long strokes = std::stoll(r), not_finite = std::stoll(r.substr(r.find(' ')));
                EXPECT_EQ(strokes, glyph_strokes(c.text_in(4))) << r;
                bool finite = true;
                for (int k = 0; k < 4; ++k) finite = finite && std::isfinite(c.real_in(k)) && std::fabs(c.real_in(k)) < 1e30;
                if (finite) { EXPECT_EQ(not_finite, 0) << r; }
            }))}),
        // ---- the hardcopy option table -------------------------------------------------------------
        row("hcopt::option", NoNeed, &hcopt::option,
            [] {
                gstate.hc.options.set(hcopt::LineThickness, 7);
                return args(hcopt::LineThickness);
            },
            // The value of a code of the table; 0 for a code outside it.
            {at_nominal(result_is(7LL)), at_edges(result_is(0LL))}),
        // ---- what presentation graphics reads of the core --------------------------------------------
        row("pg_graphics_units", RootWindow, &pg_graphics_units,
            [] {
                canvas();
                return args(-7.0f, -7.0f, -7.0f, -7.0f);
            },
            // The current world units, whatever the outputs held.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.real_out(0), gstate.ux1);
                EXPECT_EQ(c.real_out(1), gstate.uy1);
                EXPECT_EQ(c.real_out(2), gstate.ux2);
                EXPECT_EQ(c.real_out(3), gstate.uy2);
            }))}),
        row("pg_area_fractions", RootWindow, &pg_area_fractions,
            [] {
                canvas();
                return args(-7.0f, -7.0f);
            },
            {always(check([](const Call& c) {
                EXPECT_EQ(c.real_out(0), gstate.area_width_x);
                EXPECT_EQ(c.real_out(1), gstate.area_width_y);
            }))}),
        not_swept("pg_screen_output", "no arguments"),
        not_swept("pg_drawable_aspect", "no arguments"),
        not_swept("pg_colour_model", "no arguments"),
        row("pg_palette_rgb", RootWindow, &pg_palette_rgb, [] { return args(Int(12)); },
            // The entry's colour; black for an index outside 0..255.
            {always(check([](const Call& c) {
                const long long i = c.int_in(0);
                EXPECT_EQ(c.int_result(), i >= 0 && i <= 255 ? palettes.current[static_cast<std::size_t>(i)] : 0);
            }))}),
        row("pg_rgb_to_palette", RootWindow, &pg_rgb_to_palette, [] { return args(Int(palettes.current[12])); },
            // An entry of the palette, the one holding the colour where one
            // does.
            {always(check([](const Call& c) {
                const long long i = c.int_result();
                ASSERT_TRUE(i >= 0 && i <= 255) << i;
                const auto& p = palettes.current;
                const bool held = std::find(p.begin(), p.end(), static_cast<Int>(c.int_in(0))) != p.end();
                if (held) { EXPECT_EQ(p[static_cast<std::size_t>(i)], c.int_in(0)); }
            }))}),
        // ---- the tests' resets ------------------------------------------------------------------
        not_swept("reset_dither_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_fill_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_gdi_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_graphics_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_screen_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_text_layer", "the tests' reset between tests: no arguments"),
        not_swept("reset_pgraph_state", "the tests' reset between tests: no arguments"),
    };
}

}  // namespace sweep
