// The edge sweep's rows of the graphics core (lib/graphics), first part:
// the state and its selection, areas and units, colours and palettes,
// lines, filled shapes and text as programs draw them. The drawing layer,
// the screen device, bitmaps, the viewer and the stroke fonts follow in
// sweep_graphics_devices.cpp, presentation graphics in sweep_pgraph.cpp.
//
// The rows that draw work on the root window, 160 x 120 pixels, with the
// drawing area and world units 0..1 over all of it, solid fill and a
// drawing colour that is not the ground the window is painted with before
// each call: a pixel changed is a pixel drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/dither.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/grinfo.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/window/quinda_state.h"
#include "platform/application/os_window.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;
using OptF = std::optional<float>;

const float xs[] = {0.1f, 0.9f, 0.5f, 0.2f};
const float ys[] = {0.1f, 0.2f, 0.8f, 0.6f};

// Edges of a real by what they are as a coordinate near the window (0..1).
bool far_edge(const Call& c) {
    for (const char* e : {"2^31", "-2^31", "1e10", "-1e10", "1e12", "-1e12", "1e30", "-1e30"})
        if (c.edge(e)) return true;
    return false;
}
bool infinite_edge(const Call& c) { return c.edge("+inf") || c.edge("-inf"); }

// Where a rectangle of the sweep lies: corners KEY of the row's arguments.
// A real given is the edge's; the others are the nominal ones.
float arg(const Call& c, int k) { return static_cast<float>(c.real_in(k)); }

// The position the call left, in world units, bit for bit (NaN too).
bool same_single(float a, double b) {
    const float f = static_cast<float>(b);
    return std::memcmp(&a, &f, sizeof a) == 0 || (std::isnan(a) && std::isnan(f));
}
Check position_is(std::function<std::pair<double, double>(const Call&)> where) {
    return check([where](const Call& c) {
        const auto [x, y] = where(c);
        EXPECT_TRUE(same_single(gstate.pos_x, x) && same_single(gstate.pos_y, y))
            << "the current position is " << gstate.pos_x << ", " << gstate.pos_y << ", not " << x << ", " << y;
    });
}

// The state of the area, units and transform, as text.
std::string area_state() {
    const GraphicsState& g = gstate;
    char b[200];
    std::snprintf(b, sizeof b, "%g %g %g %g | %g %g %g %g | %g %g", g.x1, g.y1, g.x2, g.y2, g.ux1, g.uy1, g.ux2,
                  g.uy2, g.sx, g.sy);
    return b;
}

std::string colour_state() {
    const GraphicsState& g = gstate;
    return std::to_string(g.ColourModel) + " " + std::to_string(g.CurrentColour.device()) + " " +
           std::to_string(g.CurrentColour.index()) + " " + std::to_string(g.CurrentColour.rgb()) + " " +
           std::to_string(g.PreviousColour.index()) + " " + std::to_string(g.PreviousColour.rgb());
}

std::string palette_state() {
    std::string s;
    for (Int v : palettes.current) s += std::to_string(v) + " ";
    for (Int v : palettes.device16) s += std::to_string(v) + " ";
    return s;
}

}  // namespace

// ---- the canvas the drawing rows share (sweep_graphics.h) -----------------------------

void canvas() {
    IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    IGrUnits(0.0f, 0.0f, 1.0f, 1.0f);
    igrfillpattern(4);
    igrlinetype(0);
    igrlinewidth(1);
    igrplotmode2(0);
    yychrot(0.0f);
    igrcolourmodel(24);
    IGrColourN(Ink);
    igrmoveto(0.5f, 0.5f);
    os_surface_fill(wtab.hClient[0], OsRect{0, 0, static_cast<Int>(W), static_cast<Int>(H)}, Ground);
}

long long drawn_pixels() {
    // In one copy where the window is the drawable and its context draws
    // pixels; pixel by pixel from its surface otherwise.
    if (gstate.DrawableType == 1) {
        const long long n = pixels_other_than(Ground);
        if (n >= 0) return n;
    }
    long long n = 0;
    for (Int y = 0; y < H; ++y)
        for (Int x = 0; x < W; ++x) n += os_surface_pixel(wtab.hClient[0], x, y) != Ground;
    return n;
}

Check same_as(std::function<void(const Call&)> reference) {
    auto count = std::make_shared<long long>(0);
    return Check{[count](const Call& c) {
                     EXPECT_EQ(c.pixels, *count) << "the pixels drawn differ from those of the shape cut at the window";
                 },
                 true,
                 [reference, count](const Call& c) {
                     const float px = gstate.pos_x, py = gstate.pos_y;
                     canvas();
                     igrmoveto(px, py);
                     reference(c);
                     *count = drawn_pixels();
                     canvas();
                     igrmoveto(px, py);
                 },
                 {}};
}

Check draws(std::function<Px(const Call&)> expected) {
    return pixel_check([expected](const Call& c) {
        switch (expected(c)) {
            case Px::Nothing: EXPECT_EQ(c.pixels, 0) << "drew"; break;
            case Px::Some:
                EXPECT_GT(c.pixels, 0) << "drew nothing";
                EXPECT_LT(c.pixels, W * H) << "drew over the whole window";
                break;
            case Px::Every: EXPECT_EQ(c.pixels, W * H) << "a shape covering the window did not colour all of it"; break;
            case Px::Any: break;
        }
    });
}

Px placed(const Call& c) {
    if (c.edge("NaN") || infinite_edge(c) || far_edge(c)) return Px::Nothing;
    return Px::Some;
}

std::vector<Row> graphics_rows() {
    std::vector<Row> rows = {
        // ---- the state, the drawable, areas and units --------------------------------------
        row("igrinit", RootWindow, &igrinit,
            [] {
                IGrArea(0.2f, 0.2f, 0.5f, 0.5f);
                igrlinetype(3);
                return args(sv(" "), OptI(), OptI(), OptI());
            },
            // Whatever the options and the words not read, the state is the
            // one a program starts with: the whole drawable, units 0..1,
            // line type 0, black on a screen that draws; "H" alone turns
            // screen graphics off (none of the texts holds it but the
            // bytes above 127, which do not).
            {always(all({ok(), check([](const Call&) {
                 EXPECT_EQ(area_state(), "0 0 1 1 | 0 0 1 1 | 159.99 119.99");
                 EXPECT_EQ(gstate.LineType, 0);
                 EXPECT_EQ(gstate.ColourModel, 1);
                 EXPECT_EQ(gstate.CurrentColour.index(), 223);
                 EXPECT_EQ(gstate.screen_flag, 1);
                 EXPECT_EQ(gstate.DrawableType, 1);
             })}))}),
        row("IGrArea", RootWindow, &IGrArea, [] { return args(0.1f, 0.1f, 0.9f, 0.9f); },
            // An axis is 0 <= lo < hi <= 1 or error 44 and 0..1; the other
            // axis keeps what it was given.
            {always(check([](const Call& c) {
                 const auto ok_axis = [](double lo, double hi) { return lo >= 0 && lo < 1 && hi > 0 && hi <= 1 && lo < hi; };
                 const bool x = ok_axis(c.real_in(0), c.real_in(2)), y = ok_axis(c.real_in(1), c.real_in(3));
                 EXPECT_EQ(c.error, x && y ? 0 : 44);
                 EXPECT_FLOAT_EQ(gstate.x1, x ? arg(c, 0) : 0.0f);
                 EXPECT_FLOAT_EQ(gstate.x2, x ? arg(c, 2) : 1.0f);
                 EXPECT_FLOAT_EQ(gstate.y1, y ? arg(c, 1) : 0.0f);
                 EXPECT_FLOAT_EQ(gstate.y2, y ? arg(c, 3) : 1.0f);
                 EXPECT_TRUE(std::isfinite(gstate.sx) && std::isfinite(gstate.sy));
             })),
             on({0, 1, 2, 3}, when([](const Call& c) { return c.error != 0; }, reported_as("IGrArea"))),
             always(afterwards([] { IGrArea(0.0f, 0.0f, 1.0f, 1.0f); }))}),
        row("IGrUnits", RootWindow, &IGrUnits, [] { return args(0.0f, 0.0f, 1.0f, 1.0f); },
            // An axis needs x1 < x2 (NaN fails it): error 16 and 0..1. A
            // range of 2e30 is a range; its scale is finite, and so is the
            // device position of every unit inside it.
            {always(check([](const Call& c) {
                 const bool x = c.real_in(0) < c.real_in(2), y = c.real_in(1) < c.real_in(3);
                 EXPECT_EQ(c.error, x && y ? 0 : 16);
                 EXPECT_FLOAT_EQ(gstate.ux1, x ? arg(c, 0) : 0.0f);
                 EXPECT_FLOAT_EQ(gstate.ux2, x ? arg(c, 2) : 1.0f);
                 EXPECT_FLOAT_EQ(gstate.uy1, y ? arg(c, 1) : 0.0f);
                 EXPECT_FLOAT_EQ(gstate.uy2, y ? arg(c, 3) : 1.0f);
                 // (A range of the smallest denormal has a scale past the reals.)
                 if (x && !infinite_edge(c) && !c.edge("denormal")) {
                     EXPECT_TRUE(std::isfinite(gstate.sx) && gstate.sx >= 0);
                 }
             })),
             on({0, 1, 2, 3}, when([](const Call& c) { return c.error != 0; }, reported_as("IGrUnits"))),
             always(afterwards([] { IGrUnits(0.0f, 0.0f, 1.0f, 1.0f); }))}),
        not_swept("yysavefp", "no arguments"),
        not_swept("yyrestfp", "no arguments"),
        row("yygetcw", NoNeed, &yygetcw, [] { return args(std::uint16_t(0)); },
            // The control word read is the one in force, whatever was in the
            // output before.
            {always(result_as_nominal()), always(out_as_nominal(0))}),
        not_swept("yysetcw", "loads the x87 control word as given: a word with its exception masks clear (0 among "
                             "the edges) makes the next inexact operation trap, as it is meant to; the pair "
                             "yysavefp/yyrestfp is the library's use of it"),
        row("yywing", RootWindow, &yywing, [] { return args(0.0f, 0.0f, 159.99f, 119.99f); },
            // The device window is the part of the drawable given, never
            // beyond it: 0 <= wx1, wx2 <= the extent, and its integer clip
            // window within the pixels.
            {always(all({ok(), check([](const Call&) {
                 const GraphicsState& g = gstate;
                 EXPECT_GE(g.ix1, 0);
                 EXPECT_GE(g.iy1, 0);
                 EXPECT_LE(g.ix2, W);
                 EXPECT_LE(g.iy2, H);
             })})),
             always(afterwards([] { IGrArea(0.0f, 0.0f, 1.0f, 1.0f); }))}),
        row("yye2i", RootWindow, &yye2i,
            [] {
                canvas();
                return args(0.5f, 0.5f, 0.0f, 0.0f);
            },
            // World to device: x * 159.99, y * 119.99 in single precision,
            // whatever the value: a NaN stays one, an infinity stays one.
            {on({0, 1}, check([](const Call& c) {
                 const float want = arg(c, c.where.argument) * (c.where.argument == 0 ? 159.99f : 119.99f);
                 const float got = static_cast<float>(c.real_out(2 + c.where.argument));
                 if (std::isnan(want)) {
                     EXPECT_TRUE(std::isnan(got));
                 } else {
                     EXPECT_FLOAT_EQ(got, want);
                 }
             })),
             at_nominal(all({out_is(2, double(0.5f * 159.99f)), out_is(3, double(0.5f * 119.99f))}))}),
        row("yyi2e", RootWindow, &yyi2e,
            [] {
                canvas();
                return args(80.0f, 60.0f, 0.0f, 0.0f);
            },
            {on({0, 1}, check([](const Call& c) {
                 const float want = arg(c, c.where.argument) / (c.where.argument == 0 ? 159.99f : 119.99f);
                 const float got = static_cast<float>(c.real_out(2 + c.where.argument));
                 if (std::isnan(want) || std::isinf(want)) {
                     EXPECT_TRUE(same_single(got, want));
                 } else {
                     EXPECT_NEAR(got, want, std::fabs(want) * 1e-6 + 1e-30);
                 }
             }))}),
        row("InfoGrScreen", RootWindow, &InfoGrScreen, [] { return args(Int(43)); },
            // Items 1..29 are the screen's capabilities (0 or 1), 30..49 the
            // state; anything else answers 0.
            {at_nominal(result_is(1LL)), on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 if (i < 1 || i > 49) { EXPECT_EQ(c.int_result(), 0); }
                 EXPECT_EQ(c.error, 0);
             }))}),
        row("IGrSelect", RootWindow, &IGrSelect, [] { return args(1, std::optional<int>(0)); },
            // A type outside 1..4 keeps the drawable; type 1 with a slot
            // that holds no window falls back to the root window with error
            // 1019 under "IGrSelect". The drawable is the root window after
            // every call.
            {on(0, all({ok()})),
             on(1, check([](const Call& c) {
                 EXPECT_EQ(c.error, c.int_in(1) == 0 ? 0 : 1019);
                 if (c.error) { EXPECT_FALSE(c.reports.empty()); }
             })),
             always(check([](const Call&) {
                 EXPECT_EQ(gstate.DrawableType, 1);
                 EXPECT_EQ(gstate.drawable_id, 0);
                 EXPECT_EQ(gstate.width, W);
             }))}),
        row("yyresn", RootWindow, &yyresn,
            [] { return args(1, 0, static_cast<int>(W), static_cast<int>(H)); },
            // Only the drawable selected is sized; a size below 0 is 0, and
            // its conversions stay finite.
            {on({0, 1}, check([](const Call&) { EXPECT_EQ(gstate.width, W); })),
             on({2, 3}, check([](const Call& c) {
                 const long long v = c.int_in(c.where.argument);
                 EXPECT_EQ(c.where.argument == 2 ? gstate.width : gstate.height, std::max(0LL, v));
                 EXPECT_TRUE(std::isfinite(gstate.extent_x) && std::isfinite(gstate.extent_y));
             })),
             always(ok()), always(afterwards([] {
                 yyresn(1, 0, static_cast<int>(W), static_cast<int>(H));
                 canvas();
             }))}),
        not_swept("yydefh", "no arguments"),
        not_swept("IGrPlotMode", "igrplotmode1 under its generic name; swept as igrplotmode1"),
        row("igrplotmode1", RootWindow, &igrplotmode1, [] { return args(OptS("E")); },
            // The first character's place in "NOoAaEe", halved: any other
            // character, and an empty text, is 0.
            {always(check([](const Call& c) {
                 const std::string t = c.absent(0) ? "" : c.text_in(0);
                 const auto p = t.empty() ? std::string::npos : std::string_view("NOoAaEe").find(t[0]);
                 EXPECT_EQ(gstate.PlotMode, p == std::string::npos ? 0 : static_cast<int>(p + 1) / 2);
             })),
             always(ok()), always(afterwards([] { igrplotmode2(0); }))}),
        row("igrplotmode2", RootWindow, &igrplotmode2, [] { return args(std::optional<int>(3)); },
            // Not range-checked: the number is kept, the screen keeps its
            // raster operation for one it does not know.
            {always(check([](const Call& c) { EXPECT_EQ(gstate.PlotMode, c.absent(0) ? 0 : c.int_in(0)); })),
             always(ok()), always(afterwards([] { igrplotmode2(0); }))}),
        // ---- colours and palettes --------------------------------------------------------------
        row("igrcolourmodel", RootWindow, &igrcolourmodel, [] { return args(Int(8)); },
            {always(check([](const Call& c) { EXPECT_EQ(gstate.ColourModel, c.int_in(0) == 24 ? 2 : 1); })),
             always(ok()), always(afterwards([] { igrcolourmodel(24); }))}),
        row("IGrColourN", RootWindow, &IGrColourN,
            [] {
                igrcolourmodel(8);
                return args(Int(32));
            },
            // Under the palette model a number outside 0..255 is error 42
            // under "IGrColourN" and changes no colour.
            {on(0, outside(0, 255, 42)),
             on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 255; }, unchanged(colour_state))),
             on(0, when([](const Call& c) { return c.error != 0; }, reported_as("IGrColourN"))),
             at_nominal(check([](const Call&) { EXPECT_EQ(gstate.CurrentColour.index(), 32); })),
             always(afterwards([] { igrcolourmodel(24); }))}),
        row("yycon", RootWindow, &yycon, [] { return args(Int(5), Int(0xFF), Int(4), Int(1)); },
            // The colour is made current as given, whatever its numbers.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(gstate.CurrentColour.index(), c.int_in(0));
                 EXPECT_EQ(gstate.CurrentColour.rgb(), c.int_in(1));
                 EXPECT_EQ(gstate.CurrentColour.device(), c.int_in(2));
             })}))}),
        row("yycnum", RootWindow, &yycnum, [] { return args(Int(31)); },
            // A device colour number of the graphics colour count, or -1 for
            // index -1: never outside 0..count-1 otherwise.
            {always(check([](const Call& c) {
                 const long long r = c.int_result();
                 if (c.int_in(0) == -1)
                     EXPECT_EQ(r, -1);
                 else if (c.int_in(0) >= 0 && c.int_in(0) <= 255) {
                     EXPECT_TRUE(r >= 0 && r < std::max(gstate.colour_count, 16)) << r;
                 }
             }))}),
        row("yycoln", NoNeed, &yycoln, [] { return args(Int(3), Int(0)); },
            // A hue group outside 0..15 or a row outside the table is -1.
            {on(0, check([](const Call& c) {
                 const long long k = c.int_in(0);
                 if (k < 0 || k > 15) { EXPECT_EQ(c.int_result(), -1); }
             })),
             on(1, check([](const Call& c) {
                 const long long r = c.int_in(1);
                 if (r < 0 || r > 1) { EXPECT_EQ(c.int_result(), -1); }
             })),
             at_nominal(result_is(Value(static_cast<long long>(HueGroupTable[0][3]))))}),
        row("wrgb", NoNeed, &wrgb, [] { return args(Int(1), Int(2), Int(3)); },
            // Nothing clamped: R + 256 G + 65536 B round the 32 bits.
            {always(check([](const Call& c) {
                const auto v = static_cast<std::uint32_t>(c.int_in(0)) + 256u * static_cast<std::uint32_t>(c.int_in(1)) +
                               65536u * static_cast<std::uint32_t>(c.int_in(2));
                EXPECT_EQ(c.int_result(), static_cast<Int>(v));
            }))}),
        row("wrgbsplit", NoNeed, &wrgbsplit,
            [] {
                static Int r, g, b;
                r = g = b = -7;
                return args(Int(0x030201), &r, &g, &b);
            },
            // R := RGB mod 256, G := (RGB div 256) mod 256, B := (RGB div
            // 65536) mod 256, the division truncating and the remainder
            // taking the sign of the colour: a negative value gives a
            // negative red.
            {always(check([](const Call& c) {
                const long long v = c.int_in(0);
                EXPECT_EQ(c.int_out(1), v % 256);
                EXPECT_EQ(c.int_out(2), (v / 256) % 256);
                EXPECT_EQ(c.int_out(3), (v / 65536) % 256);
            }))}),
        row("igrpalettergb", RootWindow, &igrpalettergb, [] { return args(Int(5), Int(1), Int(2), Int(3), OptI()); },
            // Components are clamped to 0..255; an index outside 0..255
            // changes no entry.
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 if (i >= 0 && i <= 255) { EXPECT_EQ(palettes.current[static_cast<std::size_t>(i)], wrgb(1, 2, 3)); }
             })),
             on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 255; }, unchanged(palette_state))),
             on({1, 2, 3}, check([](const Call& c) {
                 Int v[3] = {1, 2, 3};
                 v[c.where.argument - 1] = static_cast<Int>(std::clamp<long long>(c.int_in(c.where.argument), 0, 255));
                 EXPECT_EQ(palettes.current[5], wrgb(v[0], v[1], v[2]));
             })),
             always(ok()), always(afterwards([] { igrpaletteinit(); }))}),
        row("igrpalette", RootWindow, &igrpalette, [] { return args(Int(5), Int(0x030201), OptI()); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 255; }, unchanged(palette_state))),
             on(1, check([](const Call& c) { EXPECT_EQ(palettes.current[5], c.int_in(1)); })), always(ok()),
             always(afterwards([] { igrpaletteinit(); }))}),
        not_swept("igrpaletteinit", "no arguments"),
        not_swept("yypali", "no arguments"),
        row("yypals", RootWindow, &yypals, [] { return args(Int(5), Int(0x030201)); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 255; }, unchanged(palette_state))),
             on(1, check([](const Call& c) { EXPECT_EQ(palettes.current[5], c.int_in(1)); })), always(ok()),
             always(afterwards([] { igrpaletteinit(); }))}),
        // A number outside the palette gives 0.
        row("yypalg", RootWindow, &yypalg, [] { return args(Int(5), Int(-7)); },
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 EXPECT_EQ(c.int_out(1), i >= 0 && i <= 255 ? palettes.current[static_cast<std::size_t>(i)] : 0);
             })),
             on(1, out_as_nominal(1))}),
        row("yypalg8", RootWindow, &yypalg8, [] { return args(Int(5), Int(-7)); },
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 EXPECT_EQ(c.int_out(1), i >= 0 && i < 8 ? palettes.device8[static_cast<std::size_t>(i)] : 0);
             })),
             on(1, out_as_nominal(1))}),
        row("yypalg16", RootWindow, &yypalg16, [] { return args(Int(5), Int(-7)); },
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 EXPECT_EQ(c.int_out(1), i >= 0 && i < 16 ? palettes.device16[static_cast<std::size_t>(i)] : 0);
             })),
             on(1, out_as_nominal(1))}),
        row("yypalg32", RootWindow, &yypalg32, [] { return args(Int(5), Int(-7)); },
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 EXPECT_EQ(c.int_out(1), i >= 0 && i < ReducedPaletteEntries ? palettes.reduced[static_cast<std::size_t>(i)] : 0);
             })),
             on(1, out_as_nominal(1))}),
        row("yypalrgb", RootWindow, &yypalrgb,
            [] {
                igrcolourmodel(8);
                return args(Int(31), Int(), Int(), Int());
            },
            // Under the palette model a number outside it gives black.
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 Int r = 0, g = 0, b = 0;
                 if (i >= 0 && i <= 255) wrgbsplit(palettes.current[static_cast<std::size_t>(i)], &r, &g, &b);
                 EXPECT_EQ(c.int_out(1), r);
                 EXPECT_EQ(c.int_out(2), g);
                 EXPECT_EQ(c.int_out(3), b);
             })),
             at_nominal(all({out_is(1, 255LL), out_is(2, 0LL), out_is(3, 0LL)})),
             always(afterwards([] { igrcolourmodel(24); }))}),
        row("yyrgbto8", RootWindow, &yyrgbto8, [] { return args(Int(0x0000FF), Int()); },
            // Every packed value has an index of the palette.
            {always(check([](const Call& c) {
                 EXPECT_GE(c.int_out(1), 0);
                 EXPECT_LE(c.int_out(1), 255);
             })),
             at_nominal(out_is(1, 31LL))}),
        row("yyrgbhex", NoNeed, &yyrgbhex, [] { return args(Int(1), Int(2), Int(3), std::string(6, ' ')); },
            // Six lower-case hexadecimal digits into the text as long as it
            // is: cut to a shorter one, blank-padded in a longer one.
            {on(3, check([](const Call& c) {
                 const std::string t = c.text_out(3);
                 const std::size_t n = c.text_in(3).size();
                 EXPECT_EQ(t.size(), n);
                 EXPECT_EQ(t.substr(0, 6), std::string("010203").substr(0, n));
                 if (n > 6) { EXPECT_EQ(t.find_first_not_of(' ', 6), std::string::npos); }
             })),
             on({0, 1, 2}, check([](const Call& c) {
                 const std::string t = c.text_out(3);
                 EXPECT_EQ(t.size(), 6u);
                 EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
             })),
             at_nominal(out_is(3, Value(std::string("010203"))))}),
        row("yyrgbhsv", NoNeed, &yyrgbhsv, [] { return args(Int(0x808080), 0.0f, 0.0f, 0.0f); },
            // H in 0..2 pi, S and V in 0..1, for every colour (0 ..
            // 0xFFFFFF; a negative value is no colour: its red is negative).
            {always(check([](const Call& c) {
                if (c.int_in(0) < 0) return;
                const double h = c.real_out(1), s = c.real_out(2), v = c.real_out(3);
                EXPECT_TRUE(h >= 0 && h <= 2 * 3.14159275) << h;
                EXPECT_TRUE(s >= 0 && s <= 1) << s;
                EXPECT_TRUE(v >= 0 && v <= 1) << v;
            }))}),
        row("yydith", RootWindow, &yydith, [] { return args(Int(0), Int(), Int(), Int()); },
            // Only kind 2 changes the patterns: every other kind gives the
            // nominal ones.
            {on(0, when([](const Call& c) { return c.int_in(0) != 2; },
                        all({out_as_nominal(1), out_as_nominal(2), out_as_nominal(3)}))),
             always(ok())}),
        not_swept("yydith2", "no arguments"),
        // ---- attributes ---------------------------------------------------------------------------
        row("igrfillpattern", RootWindow, &igrfillpattern,
            [] { return args(4, std::optional<int>(1), std::optional<int>(1)); },
            // Out of range: style 0, density 2, angle 3, without an error.
            {always(all({ok(), check([](const Call& c) {
                 const long long s = c.int_in(0);
                 EXPECT_EQ(gstate.FillStyle, s >= -2 && s <= 4 ? std::llabs(s) : 0);
                 const long long d = c.absent(1) ? 2 : c.int_in(1), a = c.absent(2) ? 3 : c.int_in(2);
                 EXPECT_EQ(gstate.fill_density, d >= 1 && d <= 5 ? d : 2);
                 EXPECT_EQ(gstate.fill_angle, a >= 1 && a <= 4 ? a : 3);
             })})),
             always(afterwards([] { igrfillpattern(4); }))}),
        row("igrlinewidth", RootWindow, &igrlinewidth, [] { return args(2, 3, 4); },
            // A width of 0 or less is not taken: the one before stays.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(gstate.screen_line_width, c.int_in(0) > 0 ? c.int_in(0) : 1);
                 EXPECT_EQ(gstate.metafile_line_width, c.int_in(2) > 0 ? c.int_in(2) : 5);
             })})),
             always(afterwards([] { igrlinewidth(1, 1, 5); }))}),
        row("igrlinetype", RootWindow, &igrlinetype, [] { return args(3); },
            {always(all({ok(), check([](const Call& c) {
                 const long long t = c.int_in(0);
                 EXPECT_EQ(gstate.LineType, t >= 0 && t <= 7 ? t : 0);
             })})),
             always(afterwards([] { igrlinetype(0); }))}),
        row("yysav", RootWindow, &yysav,
            [] {
                canvas();
                return args(0);
            },
            // A mode outside 0..4 does nothing; after any mode the sweep's
            // attributes are put back.
            {on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 4; },
                        unchanged([] { return area_state() + " " + colour_state(); }))),
             always(ok()), always(afterwards(canvas))}),
        row("yyexch", NoNeed, static_cast<void (*)(Int&, Int&)>(&yyexch), [] { return args(Int(1), Int(2)); },
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_out(0), c.int_in(1));
                EXPECT_EQ(c.int_out(1), c.int_in(0));
            }))}),
        row("yyfact", RootWindow, &yyfact,
            [] {
                igrfillpattern(3);
                IGrColourN(Ink);
                IGrColourN(Ink);
                return args(Int(6), Int(5));
            },
            // Style 3 with both colours equal turns the operation solid.
            {always(check([](const Call& c) { EXPECT_EQ(c.int_out(1), c.int_in(0)); })),
             always(afterwards([] { igrfillpattern(4); }))}),
        row("yystep", RootWindow, &yystep,
            [] {
                igrfillpattern(1);
                return args(1, 2, 0.0f, 0.0f, 0, 0, 0.0f, 0);
            },
            // Hatch: a density outside 1..5 is 2; a side other than 1 is the
            // hardcopy side, whose spacing follows the drawable. Every
            // spacing is positive and finite, its integer form at least 1.
            {always(check([](const Call& c) {
                 for (int k : {2, 3}) EXPECT_TRUE(std::isfinite(c.real_out(k)) && c.real_out(k) > 0) << c.real_out(k);
                 for (int k : {4, 5}) EXPECT_GE(c.int_out(k), 1);
             })),
             on(1, when([](const Call& c) { return c.int_in(1) < 1 || c.int_in(1) > 5; }, all({out_as_nominal(2), out_as_nominal(3)}))),
             always(afterwards([] { igrfillpattern(4); }))}),
        not_swept("yydevicefillop", "maps a shape's own pattern operation (5, 9 or 15, from the shapes that call it) "
                                    "to the device's; swept through the shapes"),
        not_swept("yydevicefilldone", "no arguments"),
        not_swept("yyfillshape", "takes a shape's record of procedures; swept through the shapes that use it"),
        row("yy2col", RootWindow, &yy2col,
            [] {
                igrfillpattern(4);
                return args(1, 1);
            },
            // Only style 3 with emulation switches: the pass is kept.
            {always(kept(1))}),
        row("yy2colneeded", RootWindow, &yy2colneeded, [] { return args(1); }, {always(result_is(0LL))}),
        row("yyxini", NoNeed, &yyxini, [] { return args(Int(0), Int(0), Int(100), Int(100), Int(50)); },
            // The crossing of row Y by the edge, in 64 bits and held to the
            // integers; a horizontal edge is 32767.
            {always(check([](const Call& c) {
                const long long x1 = c.int_in(0), y1 = c.int_in(1), x2 = c.int_in(2), y2 = c.int_in(3), y = c.int_in(4);
                long long want = 32767;
                if (y1 != y2) {
                    const long double x = x1 + static_cast<long double>(y - y1) * (x2 - x1) / (y2 - y1);
                    want = static_cast<long long>(std::clamp<long double>(std::trunc(x), INT32_MIN, INT32_MAX));
                }
                EXPECT_LE(std::llabs(c.int_result() - want), 1) << "want " << want;
            }))}),
        // ---- points and lines ----------------------------------------------------------------------
        row("igrpoint", RootWindow, &igrpoint,
            [] {
                canvas();
                return args(0.5f, 0.5f);
            },
            {always(all({ok(), draws(placed)})),
             always(position_is([](const Call& c) { return std::pair{c.real_in(0), c.real_in(1)}; }))}),
        row("igrpointrel", RootWindow, &igrpointrel,
            [] {
                canvas();
                return args(0.1f, 0.1f);
            },
            {always(all({ok(), draws([](const Call& c) { return placed(c) == Px::Nothing ? Px::Nothing : Px::Some; })})),
             always(position_is([](const Call& c) { return std::pair{0.5f + arg(c, 0), 0.5f + arg(c, 1)}; }))}),
        row("igrmoveto", RootWindow, &igrmoveto,
            [] {
                canvas();
                return args(0.5f, 0.5f);
            },
            {always(all({ok(), nothing_drawn()})),
             always(position_is([](const Call& c) { return std::pair{c.real_in(0), c.real_in(1)}; }))}),
        row("igrmovetorel", RootWindow, &igrmovetorel,
            [] {
                canvas();
                return args(0.1f, 0.1f);
            },
            {always(all({ok(), nothing_drawn()})),
             always(position_is([](const Call& c) { return std::pair{0.5f + arg(c, 0), 0.5f + arg(c, 1)}; }))}),
        // A line from inside the window to a point past the integers draws
        // its part in the window; a NaN end draws nothing. The current
        // position is the end given. (Today igrjoin and yyline draw nothing
        // for a first end 2^31 or 1e10 units up or down or a second end
        // 1e12 units up or down, and yylini for a first end 1e10 pixels up
        // or down: the clipper loses the part in the window.)
        row("igrlineto", RootWindow, &igrlineto,
            [] {
                canvas();
                return args(0.6f, 0.6f);
            },
            {always(ok()), on({0, 1}, when(far_edge, draws([](const Call&) { return Px::Some; }))),
             on({0, 1}, at({"NaN"}, nothing_drawn())), at_nominal(drawn()),
             always(position_is([](const Call& c) { return std::pair{c.real_in(0), c.real_in(1)}; }))}),
        row("igrlinetorel", RootWindow, &igrlinetorel,
            [] {
                canvas();
                return args(0.1f, 0.1f);
            },
            {always(ok()), on({0, 1}, when(far_edge, draws([](const Call&) { return Px::Some; }))),
             on({0, 1}, at({"NaN"}, nothing_drawn())), at_nominal(drawn()),
             always(position_is([](const Call& c) { return std::pair{0.5f + arg(c, 0), 0.5f + arg(c, 1)}; }))}),
        row("igrjoin", RootWindow, &igrjoin,
            [] {
                canvas();
                return args(0.1f, 0.1f, 0.9f, 0.9f);
            },
            {always(ok()), on({0, 1, 2, 3}, when(far_edge, draws([](const Call&) { return Px::Some; }))),
             on({0, 1, 2, 3}, at({"NaN"}, nothing_drawn())), at_nominal(drawn()),
             always(position_is([](const Call& c) { return std::pair{c.real_in(2), c.real_in(3)}; }))}),
        row("igrjoinrel", RootWindow, &igrjoinrel,
            [] {
                canvas();
                return args(0.1f, 0.1f, 0.5f, 0.5f);
            },
            {always(ok()), on({0, 1, 2, 3}, when(far_edge, draws([](const Call&) { return Px::Any; }))),
             on({0, 1, 2, 3}, at({"NaN"}, nothing_drawn())), at_nominal(drawn()),
             always(position_is([](const Call& c) {
                 return std::pair{double(arg(c, 0) + arg(c, 2)), double(arg(c, 1) + arg(c, 3))};
             }))}),
        row("igrpolyline", RootWindow, &igrpolyline,
            [] {
                canvas();
                return args(xs, ys, 4);
            },
            Opts{.counts = 4},
            // Fewer than two points draw nothing.
            {at_nominal(drawn()), on(2, all({ok(), nothing_drawn()}))}),
        row("igrlinesto", RootWindow, &igrlinesto,
            [] {
                canvas();
                return args(xs, ys, 4);
            },
            Opts{.counts = 4},
            // From the current position: one point is one line.
            {at_nominal(drawn()), on(2, all({ok(), draws([](const Call& c) {
                                              return c.int_in(2) > 0 ? Px::Some : Px::Nothing;
                                          })}))}),
        row("yyline", RootWindow, &yyline,
            [] {
                canvas();
                return args(0.1f, 0.1f, 0.9f, 0.9f);
            },
            {always(ok()), on({0, 1, 2, 3}, when(far_edge, draws([](const Call&) { return Px::Some; }))),
             on({0, 1, 2, 3}, at({"NaN"}, nothing_drawn())), at_nominal(drawn())}),
        row("yylini", RootWindow, &yylini,
            [] {
                canvas();
                return args(10.0f, 10.0f, 150.0f, 110.0f);
            },
            {always(ok()), on({0, 1, 2, 3}, when(far_edge, draws([](const Call&) { return Px::Some; }))),
             on({0, 1, 2, 3}, at({"NaN"}, nothing_drawn())), at_nominal(drawn())}),
        row("yypline", RootWindow, &yypline,
            [] {
                canvas();
                return args(xs, ys, 4, 0);
            },
            Opts{.counts = 4},
            {at_nominal(drawn()), on(2, all({ok(), nothing_drawn()}))}),
        row("yyrect", RootWindow, &yyrect,
            [] {
                canvas();
                return args(10.0f, 10.0f, 100.0f, 80.0f);
            },
            // An outline with a side past the integers draws the sides in
            // the window.
            {always(ok()), at_nominal(drawn()), on({0, 1, 2, 3}, at({"NaN"}, draws([](const Call&) { return Px::Any; }))),
             on({0, 1, 2, 3}, when(far_edge, draws([](const Call&) { return Px::Some; })))}),
        row("yyclip", RootWindow, &yyclip,
            [] {
                canvas();
                return args(-10.0f, 60.0f, 170.0f, 60.0f, 0);
            },
            // What is left is within the clip box, or nothing is visible.
            {always(check([](const Call& c) {
                 if (c.int_out(4) == 0) return;
                 for (int k : {0, 2}) {
                     EXPECT_GE(c.real_out(k), gstate.clip_box[0]);
                     EXPECT_LE(c.real_out(k), gstate.clip_box[2]);
                 }
                 for (int k : {1, 3}) {
                     EXPECT_GE(c.real_out(k), gstate.clip_box[1]);
                     EXPECT_LE(c.real_out(k), gstate.clip_box[3]);
                 }
             })),
             at_nominal(all({out_is(4, 1LL), out_is(0, double(gstate.clip_box[0]))})),
             on({0, 1, 2, 3}, at({"NaN"}, out_is(4, 0LL)))}),
        row("yylin", RootWindow, &yylin,
            [] {
                canvas();
                return args(50.0f, 50.0f, 10.0f, 10.0f, 100.0f, 100.0f);
            },
            // A point is within a segment's box or not: NaN is not.
            {at_nominal(result_is(1LL)), at_edges(at({"NaN"}, result_is(0LL))),
             on({0, 1}, when(far_edge, result_is(0LL)))}),
        row("yybox", RootWindow, &yybox,
            [] {
                canvas();
                return args(50.0f, 50.0f);
            },
            {at_nominal(result_is(1LL)), at_edges(at({"NaN", "+inf", "-inf"}, result_is(0LL))),
             at_edges(when(far_edge, result_is(0LL))), at_edges(at({"-0.0", "denormal"}, result_is(1LL)))}),
        // ---- filled shapes --------------------------------------------------------------------------
        // A centre past the integers puts the shape wholly off the window:
        // nothing. A radius past them covers the window: all of it (the
        // graphics layer's mend of coordinates past the integers). A radius
        // or ratio of 0 or less, or not a number, is error 20 under
        // "YYELIP"; an infinite one has no place: nothing drawn.
        row("igrcircle", RootWindow, &igrcircle,
            [] {
                canvas();
                return args(0.5f, 0.5f, 0.2f);
            },
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})), on(2, ellipse_radius()),
             always(position_is([](const Call& c) { return std::pair{c.real_in(0), c.real_in(1)}; }))}),
        row("igrcirclerel", RootWindow, &igrcirclerel,
            [] {
                canvas();
                return args(0.2f);
            },
            {at_nominal(drawn()), on(0, ellipse_radius())}),
        row("igrellipse", RootWindow, &igrellipse,
            [] {
                canvas();
                return args(0.5f, 0.5f, 0.2f, 0.5f);
            },
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})), on(2, ellipse_radius()), on(3, ellipse_ratio())}),
        row("igrellipserel", RootWindow, &igrellipserel,
            [] {
                canvas();
                return args(0.2f, 0.5f);
            },
            {at_nominal(drawn()), on(0, ellipse_radius()), on(1, ellipse_ratio())}),
        row("yyelip", RootWindow, &yyelip,
            [] {
                canvas();
                return args(0.5f, 0.5f, 0.2f, 0.5f);
            },
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})), on(2, ellipse_radius()), on(3, ellipse_ratio())}),
        cases(
            "igrcircleset", RootWindow,
            [](const Expect& e) {
                // Each field of the set at each edge of a real (as the
                // circle's centre or radius), the others nominal, and the
                // range from..to at the integer edges.
                for (int f = -1; f < 3; ++f)
                    for (const auto& [edge, v] : Edges<float>::list(false, false)) {
                        if (f < 0 && edge != "NaN") continue;
                        CircleSet set;
                        set.x = {0.5f};
                        set.y = {0.5f};
                        set.r = {0.2f};
                        if (f >= 0) (f == 0 ? set.x : f == 1 ? set.y : set.r)[0] = v;
                        canvas();
                        Call c;
                        c.where = Place{"igrcircleset", f, f < 0 ? "nominal" : edge};
                        c.in = {static_cast<double>(set.x[0]), static_cast<double>(set.y[0]), static_cast<double>(set.r[0])};
                        start_call(c, e);
                        igrcircleset(set, 0, 1);
                        c.out = c.in;
                        finish_call(c, 0, e);
                    }
                for (const auto& [edge, v] : Edges<Int>::list(false, false)) {
                    CircleSet set;
                    set.x = {0.5f};
                    set.y = {0.5f};
                    set.r = {0.2f};
                    canvas();
                    Call c;
                    c.where = Place{"igrcircleset", 3, edge};
                    c.in = {0.5, 0.5, static_cast<double>(0.2f), static_cast<long long>(v)};
                    start_call(c, e);
                    // The range is cut at the set's size; a start at or past
                    // its end draws nothing.
                    igrcircleset(set, static_cast<std::size_t>(static_cast<std::uint32_t>(v)), 1);
                    c.out = c.in;
                    finish_call(c, 0, e);
                }
            },
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})), on(2, ellipse_radius()),
             on(3, draws([](const Call& c) { return c.int_in(3) == 0 ? Px::Some : Px::Nothing; }))}),
        // A rectangle reaching past the integers draws its part in the
        // window; one wholly off it nothing; a corner not finite nothing
        // (today a NaN second corner still draws a few pixels). Zero width
        // or height is error 22.
        row("IGrRectangle", RootWindow, &IGrRectangle,
            [] {
                canvas();
                return args(0.1f, 0.1f, 0.4f, 0.4f);
            },
            {at_nominal(drawn()), on({0, 1, 2, 3}, rectangle_corner()),
             on({0, 1, 2, 3}, when(far_edge, same_as([](const Call& c) {
                 float v[4] = {0.1f, 0.1f, 0.4f, 0.4f};
                 v[c.where.argument] = c.real_in(c.where.argument) > 0 ? 2.0f : -1.0f;
                 IGrRectangle(v[0], v[1], v[2], v[3]);
             }))),
             always(when([](const Call& c) { return c.error != 0; }, reported_as("IGrRectangle")))}),
        row("igrrectanglerel", RootWindow, &igrrectanglerel,
            [] {
                canvas();
                return args(0.3f, 0.3f);
            },
            {at_nominal(drawn()), on({0, 1}, draws([](const Call& c) {
                 if (c.edge("NaN") || infinite_edge(c)) return Px::Nothing;
                 if (c.edge("-0.0") || c.edge("denormal")) return Px::Any;
                 return Px::Some;
             })),
             on({0, 1}, check([](const Call& c) {
                 if (c.edge("-0.0")) { EXPECT_EQ(c.error, 22); }
             }))}),
        row("yyrecti", RootWindow, &yyrecti,
            [] {
                canvas();
                return args(10.0f, 10.0f, 100.0f, 80.0f);
            },
            {always(ok()), at_nominal(drawn()), on({0, 1, 2, 3}, draws([](const Call& c) {
                 if (c.edge("NaN") || infinite_edge(c)) return Px::Nothing;
                 // Corners either way round; one past the integers still
                 // spans the window's side of the other.
                 return Px::Some;
             }))}),
        row("IGrPolygonComplex", RootWindow, &IGrPolygonComplex,
            [] {
                canvas();
                return args(xs, ys, 4);
            },
            Opts{.counts = 4}, {at_nominal(drawn()), on(2, all({ok(), nothing_drawn()}))}),
        row("yyplygon", RootWindow, &yyplygon,
            [] {
                canvas();
                return args(xs, ys, 4, 0);
            },
            Opts{.counts = 4},
            // Device units (any mode but 0) put the sweep's polygon within a
            // pixel of the corner.
            {at_nominal(drawn()), on(2, all({ok(), nothing_drawn()})),
             on(3, all({ok(), draws([](const Call& c) { return c.int_in(3) == 0 ? Px::Some : Px::Any; })}))}),
        // ---- text -----------------------------------------------------------------------------------
        row("WGrTextFont", RootWindow, &WGrTextFont,
            [] {
                return args(std::optional<int>(1), std::optional<int>(0), OptF(0.02f), OptF(0.04f), OptS(),
                            std::optional<int>());
            },
            // A width or height above 0 is taken as given; one of 0 or less
            // (or NaN) keeps the size (here the nominal one). The pitch is
            // one of 0..2 whatever is asked.
            {on({2, 3}, check([](const Call& c) {
                 const int k = c.where.argument;
                 const double v = c.real_in(k);
                 const float want = v > 0 ? static_cast<float>(v) : (k == 2 ? 0.02f : 0.04f);
                 EXPECT_FLOAT_EQ(k == 2 ? gstate.text.char_width : gstate.text.char_height, want);
             })),
             always(check([](const Call&) { EXPECT_TRUE(gstate.text.TextPitch >= 0 && gstate.text.TextPitch <= 2); })),
             on({0, 2, 3, 5}, ok()),
             always(afterwards([] {
                 WGrTextFont(1, 0, 0.02f, 0.04f);
                 canvas();
             }))}),
        row("igrcharsize", RootWindow, &igrcharsize, [] { return args(1.0f, 1.0f); },
            // A size of 0 or less (and NaN) is 1.0: 75 across, 25 down.
            {always(all({ok(), check([](const Call& c) {
                 const double w = c.real_in(0), h = c.real_in(1);
                 if (!(w > 0)) {
                     EXPECT_FLOAT_EQ(gstate.text.char_width, 1.0f / 75.0f);
                 }
                 if (!(h > 0)) {
                     EXPECT_FLOAT_EQ(gstate.text.char_height, 1.0f / 25.0f);
                 }
             })})),
             always(afterwards([] { igrcharsize(1.0f, 1.0f); }))}),
        row("yychsize", RootWindow, &yychsize, [] { return args(0.02f, 0.04f); },
            {always(all({ok(), check([](const Call& c) {
                 if (c.real_in(0) > 0 && std::isfinite(c.real_in(0))) { EXPECT_FLOAT_EQ(gstate.text.char_width, arg(c, 0)); }
                 if (!(c.real_in(0) > 0)) { EXPECT_GT(gstate.text.char_width, 0.0f); }
                 if (!(c.real_in(1) > 0)) { EXPECT_GT(gstate.text.char_height, 0.0f); }
             })})),
             always(afterwards([] { igrcharsize(1.0f, 1.0f); }))}),
        not_swept("yychdfont", "no arguments"),
        row("yychrot", RootWindow, &yychrot, [] { return args(30.0f); },
            // The angle is kept in [0, 360); one that is not finite is 0.
            {always(all({ok(), check([](const Call& c) {
                 const float a = gstate.text.angle;
                 EXPECT_TRUE(a >= 0 && a < 360) << a;
                 if (!std::isfinite(c.real_in(0))) { EXPECT_EQ(a, 0.0f); }
             })})),
             always(afterwards([] { yychrot(0.0f); }))}),
        row("wgrtextlength", RootWindow, &wgrtextlength, [] { return args(sv("Text"), 0); },
            // In character widths: the number of characters at fixed pitch,
            // trailing blanks and all; never negative.
            {on(0, check([](const Call& c) {
                 EXPECT_GE(c.real_result(), 0.0);
                 if (gstate.text.TextPitch == 0) {
                     EXPECT_FLOAT_EQ(static_cast<float>(c.real_result()), static_cast<float>(c.text_in(0).size()));
                 }
             })),
             on(1, result_as_nominal()), always(ok())}),
        row("yychsubst", RootWindow, &yychsubst, [] { return args(0, 10.0f, 10.0f, 0); },
            {always(all({ok(), check([](const Call& c) { EXPECT_TRUE(c.int_out(3) == 0 || c.int_out(3) == 1); })}))}),
        row("yychsave", RootWindow, &yychsave, [] { return args(1); },
            {always(all({ok(), check([](const Call&) { EXPECT_GT(gstate.text.stroke_font.cell_width, 0.0f); })}))}),
        row("yychspace", RootWindow, &yychspace, [] { return args(0); },
            // Codes 0 (all), 32..126, 128 and 161..255 take their built-in
            // width; any other is error 66 under "YYCHSPACE" and changes
            // nothing.
            {always(check([](const Call& c) {
                 const long long k = c.int_in(0);
                 const bool code = k == 0 || (k >= 32 && k <= 126) || k == 128 || (k >= 161 && k <= 255);
                 EXPECT_EQ(c.error, code ? 0 : 66);
                 for (float w : gstate.text.widths) EXPECT_TRUE(std::isfinite(w) && w >= 0);
             })),
             at_edges(when([](const Call& c) { return c.error != 0; }, reported_as("YYCHSPACE"))),
             always(afterwards([] { yychspace(0); }))}),
        // Text drawn at a place past the integers is off the window.
        row("igrcharout", RootWindow, &igrcharout,
            [] {
                canvas();
                return args(0.3f, 0.5f, sv("Text"));
            },
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})),
             on(2, all({ok(), draws([](const Call& c) {
                 return c.text_in(2).find_first_not_of(' ') == std::string::npos ? Px::Nothing : Px::Some;
             })}))}),
        row("wgrtextstring", RootWindow, &wgrtextstring,
            [] {
                canvas();
                return args(OptF(0.3f), OptF(0.5f), sv("Text"));
            },
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})),
             on(2, all({ok(), draws([](const Call& c) {
                 return c.text_in(2).find_first_not_of(' ') == std::string::npos ? Px::Nothing : Px::Some;
             })}))}),
        row("igrcharoutrel", RootWindow, &igrcharoutrel,
            [] {
                canvas();
                igrmoveto(0.3f, 0.5f);
                return args(sv("Text"));
            },
            {at_nominal(drawn()), on(0, all({ok(), draws([](const Call& c) {
                 return c.text_in(0).find_first_not_of(' ') == std::string::npos ? Px::Nothing : Px::Some;
             })}))}),
        row("yychback", RootWindow, &yychback,
            [] {
                canvas();
                return args(0.3f, 0.5f, sv("Text"), 0, 1, 0, 4);
            },
            // The box of the first N characters on the screen; a place past
            // the integers is off the window. N of 0 or less is a box of no
            // length, a polygon of no area, of which the screen colours at
            // most its edge, one character high: less than a quarter of the
            // four characters' box.
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(placed)})),
             on(6, all({ok(), when([](const Call& c) { return c.int_in(6) > 0; }, drawn())})),
             on(6, when([](const Call& c) { return c.int_in(6) <= 0; }, [] {
                 auto box = std::make_shared<long long>(0);
                 return Check{[box](const Call& c) { EXPECT_LT(4 * c.pixels, *box) << "a box of no length drew more than its edge"; },
                              true, {}, [box](const Call& c) { *box = c.pixels; }};
             }())),
             on(4, all({ok(), draws([](const Call& c) { return c.int_in(4) != 0 ? Px::Any : Px::Nothing; })}))}),
        row("InfoDeviceName", RootWindow, &InfoDeviceName, [] { return args(Int(1), std::string(27, ' ')); },
            // Types 1..3 have a name; others a blank one. A name shorter than
            // 27 characters (31 for type 3) gets error 1023.
            {on(0, check([](const Call& c) {
                 const long long t = c.int_in(0);
                 EXPECT_EQ(c.error, t == 3 ? 1023 : 0);
                 if (t < 1 || t > 3) { EXPECT_EQ(c.text_out(1).find_first_not_of(' '), std::string::npos); }
             })),
             on(1, check([](const Call& c) {
                 EXPECT_EQ(c.error, c.text_in(1).size() < 27 ? 1023 : 0);
                 if (c.error) { EXPECT_FALSE(c.reports.empty()); }
             }))}),
    };
    for (Row& r : graphics_device_rows()) rows.push_back(std::move(r));
    for (Row& r : pgraph_rows()) rows.push_back(std::move(r));
    for (Row& r : graphics_helper_rows()) rows.push_back(std::move(r));
    return rows;
}

// ---- the checks of circles and rectangles (sweep_graphics.h) ----------------------------

Check ellipse_radius() { return ellipse_size(false); }

// A ratio past the integers makes an ellipse as wide as the nominal one and
// far taller than the window: within it, the band a ratio of 10^4 draws.
Check ellipse_ratio() {
    return all({ellipse_size(true),
                when([](const Call& c) { return far_edge(c) && c.real_in(c.where.argument) > 0; },
                     same_as([](const Call&) { yyelip(0.5f, 0.5f, 0.2f, 1e4f); }))});
}

Check ellipse_size(bool ratio) {
    return check([ratio](const Call& c) {
        const double r = c.real_in(c.where.argument);
        if (!(r > 0)) {
            EXPECT_EQ(c.error, 20) << "a radius or ratio of 0 or less is error 20";
            if (c.pixels >= 0) { EXPECT_EQ(c.pixels, 0); }
            EXPECT_FALSE(c.reports.empty());
            return;
        }
        EXPECT_EQ(c.error, 0);
        if (c.pixels < 0) return;
        if (std::isinf(r)) {
            EXPECT_EQ(c.pixels, 0) << "an infinite radius has no place";
        } else if (r >= 2147483648.0 && !ratio) {
            EXPECT_EQ(c.pixels, W * H) << "a radius past the integers covers the window";
        }
    });
}

Check rectangle_corner() {
    return pixel_check([](const Call& c) {
        if (c.edge("NaN") || infinite_edge(c)) {
            EXPECT_EQ(c.pixels, 0) << "a corner not finite has no place";
            return;
        }
        if (c.error == 22) return;
        EXPECT_EQ(c.error, 0);
        if (!far_edge(c)) {
            EXPECT_GT(c.pixels, 0);
            return;
        }
        // Nominal corners 0.1 .. 0.4: a low corner (x1, y1) far up or a
        // high corner far down still spans the window side between them.
        const double v = c.real_in(c.where.argument);
        EXPECT_GT(c.pixels, 0) << "a rectangle reaching past the integers draws its part in the window";
        if (v > 0) { EXPECT_LT(c.pixels, W * H); }
    });
}

}  // namespace sweep
