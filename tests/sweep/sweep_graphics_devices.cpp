// The edge sweep's rows of the graphics core (lib/graphics), second part:
// the drawing layer of the screen side (pixels of the surface, x right and
// rows down), the routers and the screen device, memory bitmaps and their
// viewer, the stroke fonts and gradient fills. They draw on the canvas of
// sweep_graphics.cpp: the root window, 160 x 120 pixels, painted with the
// ground before each call.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lib/graphics/bitmaps.h"
#include "lib/graphics/bitmapview.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gradient.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/screen.h"
#include "lib/graphics/strokefont.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/quinda_state.h"
#include "platform/drawing/os_gdi.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;

// Pixels of the window within columns X1..X2 and rows Y1..Y2, inclusive.
long long box_pixels(long long x1, long long y1, long long x2, long long y2) {
    const long long w = std::max(0LL, std::min(x2, W - 1) - std::max(x1, 0LL) + 1);
    const long long h = std::max(0LL, std::min(y2, H - 1) - std::max(y1, 0LL) + 1);
    return w * h;
}

// A coordinate of the surface at an integer edge: 0, -1 and -2 lie at the
// window's edge, 65535 and the ends of the integers wholly off it.
bool off_surface(const Call& c) {
    const long long v = c.int_in(c.where.argument);
    return v > W + 2 || v < -1000;
}
// A shape's centre (arguments CENTRE) off the surface draws nothing; its
// sizes at an edge draw what they cover of it.
Px centre_placed(const Call& c) { return off_surface(c) ? Px::Nothing : Px::Some; }

// The status argument K of a bitmap operation.
Int slot_status(const Call& c, int k) { return static_cast<Int>(c.int_out(k)); }

// The sweep's bitmap, slot 0, 40 x 30, made before a row that needs it.
// Made anew for each call: a copy from the surface changes it.
void bitmap() {
    Int st = 0;
    yybitmapdestroy(0, st);
    Int number = 0;
    yybitmapcreate(number, 40, 30, 0x00FF00);
}
std::string bitmap_state() {
    Int w = 0, h = 0;
    yybitmapsize(0, w, h);
    return std::to_string(w) + " x " + std::to_string(h) + " mode " + std::to_string(wtab.BitmapBlitMode);
}
// Slot 0 holds the bitmap, every other slot is free.
Check bitmap_slot(int k, int status_arg, Int err) {
    return check([k, status_arg, err](const Call& c) {
        const long long s = c.int_in(k);
        if (s != 0) { EXPECT_EQ(slot_status(c, status_arg), err) << "a free slot or one outside 0..19"; }
    });
}

const Int tri[] = {1, 2, 3};

// A real edge as a coordinate or size in pixels: not finite, or a size as
// the window's own.
bool not_finite(const Call& c) { return !std::isfinite(c.real_in(c.where.argument)); }
bool far_positive(const Call& c) {
    const double v = c.real_in(c.where.argument);
    return std::isfinite(v) && v >= 2147483648.0;
}
// A centre in pixels: near the window (-0.0, the denormal) draws, one not
// finite or past the integers is wholly off it.
Px wide_centre(const Call& c) {
    const double v = c.real_in(c.where.argument);
    return std::isfinite(v) && std::fabs(v) < 1000.0 ? Px::Some : Px::Nothing;
}

const OsPoint triangle[] = {{10, 10}, {150, 20}, {80, 110}};

// The drawing layer's point buffer holding three points, for a line
// through the first N: nominal arguments (N = 3) and what it draws, none
// for N of 0 or less, a line from two.
std::tuple<Int> three_points() {
    canvas();
    yywinpolpoint(10, 10, 0);
    yywinpolpoint(150, 20, 1);
    yywinpolpoint(80, 110, 2);
    return args(Int(3));
}
Expect lines_through_points() {
    return {at_nominal(drawn()), on(0, all({ok(), draws([](const Call& c) {
                const long long n = c.int_in(0);
                return n >= 2 ? Px::Some : n == 1 ? Px::Any : Px::Nothing;
            })}))};
}

// The far polygon of polygon_near_window: one corner in the window, in
// pixels or world units, two 10^9 away.
struct FarPolygon {
    std::array<float, 3> x{0.5f, 1e9f, 0.5f}, y{0.5f, 0.5f, 1e9f};
};

}  // namespace

std::vector<Row> graphics_device_rows() {
    return {
        // ---- the drawing layer of the screen side -------------------------------------------
        row("yywinline", RootWindow, &yywinline,
            [] {
                canvas();
                return args(Int(10), Int(10), Int(150), Int(110));
            },
            // Every line with an end in the window draws its part of it,
            // however far the other end lies.
            {always(all({ok(), drawn()}))}),
        row("yywincolour", RootWindow, &yywincolour, [] { return args(Int(0), Int(0x0000FF)); },
            // The previous colour is the one before; the colour given is
            // taken as it is on a display without a palette.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_EQ(gdi.GraphicsColour & 0xFFFFFF, static_cast<std::uint32_t>(c.int_in(1)) & 0xFFFFFF);
             })})),
             always(afterwards(canvas))}),
        row("yywinellipse", RootWindow, &yywinellipse,
            [] {
                canvas();
                return args(Int(80), Int(60), Int(20), Int(20), Int(0), Int(4));
            },
            // A centre off the surface draws nothing; radii as far as the
            // integers reach draw what they cover; any style and kind draws.
            // (Both depend on the graphics layer's mend of ellipses past the
            // integers: today a centre at either end of them wraps round
            // onto the window, a radius at INT_MAX draws nothing.)
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(centre_placed)})),
             on({2, 3}, all({ok(), draws([](const Call& c) {
                 const long long v = c.int_in(c.where.argument);
                 return v >= 0 ? Px::Some : Px::Any;
             })})),
             on({4, 5}, all({ok(), drawn()}))}),
        row("yywinrectangle", RootWindow, &yywinrectangle,
            [] {
                canvas();
                return args(Int(10), Int(10), Int(100), Int(80), Int(4));
            },
            // The pixels left..right, top..bottom inclusive that lie in the
            // window; a corner past the integers is taken at their end (the
            // graphics layer's mend of boxes past the integers).
            // (Corners the other way round are the platform's: drawn between
            // them.)
            {on({0, 1, 2, 3}, all({ok(), pixel_check([](const Call& c) {
                 if (c.int_in(0) > c.int_in(2) || c.int_in(1) > c.int_in(3)) return;
                 EXPECT_EQ(c.pixels, box_pixels(c.int_in(0), c.int_in(1), c.int_in(2), c.int_in(3)));
             })})),
             on(4, all({ok(), drawn()})), at_nominal(drawn())}),
        row("yywinarc", RootWindow, &yywinarc,
            [] {
                canvas();
                return args(Int(80), Int(60), Int(30), Int(30), Int(110), Int(60), Int(80), Int(30), Int(4));
            },
            // As the ellipse (the same mend).
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws(centre_placed)})),
             on({2, 3}, all({ok(), draws([](const Call& c) { return c.int_in(c.where.argument) > 0 ? Px::Some : Px::Any; })})),
             on({4, 5, 6, 7, 8}, all({ok(), drawn()}))}),
        // The same shapes with their centre, radii and radial points held
        // in doubles, as wide as a shape past the integers needs: a centre
        // not finite or past the integers puts it wholly off the window; a
        // radius past the integers draws within the window what a radius
        // of a million pixels draws, one not a number or infinite nothing.
        row("yywinellipse_wide", RootWindow, &yywinellipse_wide,
            [] {
                canvas();
                return args(80.0, 60.0, 20.0, 20.0, Int(0), Int(4));
            },
            {always(ok()), at_nominal(drawn()), on({0, 1}, draws(wide_centre)),
             on({2, 3}, when(not_finite, nothing_drawn())),
             on(2, when(far_positive, same_as([](const Call&) { yywinellipse(80, 60, 1000000, 20, 0, 4); }))),
             on(3, when(far_positive, same_as([](const Call&) { yywinellipse(80, 60, 20, 1000000, 0, 4); }))),
             on({4, 5}, drawn())}),
        row("yywinarc_wide", RootWindow, &yywinarc_wide,
            [] {
                canvas();
                return args(80.0, 60.0, 30.0, 30.0, 110.0, 60.0, 80.0, 30.0, Int(4));
            },
            // A radial point anywhere but the centre gives the sector's
            // side its direction, however far it lies. (Today a radius of
            // 10^30 draws about twice the sector's pixels in the window:
            // 4863 where the radius of a million draws 1952.)
            {always(ok()), at_nominal(drawn()), on({0, 1}, draws(wide_centre)),
             on({2, 3}, when(not_finite, nothing_drawn())),
             on(2, when(far_positive, same_as([](const Call&) { yywinarc(80, 60, 1000000, 30, 110, 60, 80, 30, 4); }))),
             on(3, when(far_positive, same_as([](const Call&) { yywinarc(80, 60, 30, 1000000, 110, 60, 80, 30, 4); }))),
             on({4, 5, 6, 7}, when([](const Call& c) { return std::isfinite(c.real_in(c.where.argument)); }, drawn())),
             on(8, drawn())}),
        not_swept("yywinoutlinearc", "the drawing layer's arc outline; its box is yywinarc's, swept there"),
        not_swept("yywinoutlinearc_wide", "the drawing layer's arc outline; its box is yywinarc_wide's, swept there"),
        row("yywinpolpoint", RootWindow, &yywinpolpoint, [] { return args(Int(5), Int(6), Int(7)); },
            // An index outside 0..4999 changes no entry of the buffer.
            {on(2, check([](const Call& c) {
                 const long long i = c.int_in(2);
                 if (i >= 0 && i < 5000) {
                     EXPECT_EQ(gdi.gPoints[static_cast<std::size_t>(i)][0], 5);
                     EXPECT_EQ(gdi.gPoints[static_cast<std::size_t>(i)][1], 6);
                 }
             })),
             on({0, 1}, check([](const Call& c) {
                 EXPECT_EQ(gdi.gPoints[7][0], c.int_in(0));
                 EXPECT_EQ(gdi.gPoints[7][1], c.int_in(1));
             })),
             always(ok())}),
        row("yywinpolygon", RootWindow, &yywinpolygon,
            [] {
                canvas();
                yywinpolpoint(10, 10, 0);
                yywinpolpoint(150, 20, 1);
                yywinpolpoint(80, 110, 2);
                return args(Int(3), Int(4));
            },
            // A count outside 1..5000 draws nothing.
            {at_nominal(drawn()), on(0, all({ok(), draws([](const Call& c) {
                 const long long n = c.int_in(0);
                 // Past the buffer's 5000 points, the buffer.
                 return n >= 3 ? Px::Some : n > 0 ? Px::Any : Px::Nothing;
             })})),
             on(1, all({ok(), drawn()}))}),
        row("yywinpolygon_at", RootWindow, &yywinpolygon_at,
            [] {
                canvas();
                return args(static_cast<const OsPoint*>(triangle), Int(3), Int(4));
            },
            Opts{.counts = 2},
            // Fewer than three points have no inside.
            {always(ok()), at_nominal(drawn()),
             on(1, draws([](const Call& c) { return c.int_in(1) > 0 ? Px::Any : Px::Nothing; })), on(2, drawn())}),
        cases(
            "polygon_near_window", RootWindow,
            [](const Expect& e) {
                // The far corner's x at each edge of a real, then the count
                // and the mode at theirs. A call's arguments are the three,
                // and after them the number of points handed back and of
                // those beyond the clip box widened by 4096 pixels (and one
                // for the clip box's own edge).
                const auto call = [&e](const Place& where, float x, int n, int mode) {
                    FarPolygon p;
                    p.x[1] = x;
                    std::vector<float> ox{-7.0f}, oy{-7.0f};
                    Call c;
                    c.where = where;
                    c.in = {static_cast<double>(x), static_cast<long long>(n), static_cast<long long>(mode)};
                    start_call(c, e);
                    c.result = static_cast<long long>(polygon_near_window(p.x.data(), p.y.data(), n, mode, ox, oy));
                    c.out = c.in;
                    long long beyond = 0;
                    for (std::size_t i = 0; i < ox.size(); ++i)
                        beyond += !(ox[i] >= -4098.0f && ox[i] <= W + 4098.0f && oy[i] >= -4098.0f && oy[i] <= H + 4098.0f);
                    c.out.push_back(static_cast<long long>(ox.size()));
                    c.out.push_back(beyond);
                    finish_call(c, 0, e);
                };
                call(Place{"polygon_near_window", -1, "nominal"}, 1e9f, 3, 1);
                for (const auto& [edge, v] : Edges<float>::list(false, false))
                    call(Place{"polygon_near_window", 0, edge}, v, 3, 1);
                for (const auto& [edge, v] : Edges<Int>::list(true, false))
                    call(Place{"polygon_near_window", 1, edge}, 1e9f, v, 1);
                for (const auto& [edge, v] : Edges<Int>::list(false, false))
                    call(Place{"polygon_near_window", 2, edge}, 1e9f, 3, v);
            },
            // A polygon reaching past the box comes back cut round it, every
            // point within it; one with a corner not finite, or of no
            // corner beyond the box (a count of 1 or less here), is taken
            // as it is: false, the outputs untouched. Mode 0 takes the
            // corners in world units (0..1 over the window), and cuts round
            // the box as seen in them.
            {always(check([](const Call& c) {
                 const bool finite = c.where.argument != 0 || std::isfinite(c.real_in(0));
                 const bool cut = finite && c.int_in(1) > 1;
                 EXPECT_EQ(c.int_result(), cut ? 1 : 0);
                 if (cut) {
                     EXPECT_GE(c.int_out(3), 3) << "points handed back";
                     EXPECT_EQ(c.int_out(4), 0) << "points beyond the box";
                 } else {
                     EXPECT_EQ(c.int_out(3), 1) << "the outputs changed";
                 }
             })),
             always(ok())}),
        not_swept("yywinsolidpixels", "no arguments"),
        row("yywinpolyline", RootWindow, &yywinpolyline,
            three_points, lines_through_points()),
        row("yywinlines", RootWindow, &yywinlines,
            three_points, lines_through_points()),
        row("yywinpoint", RootWindow, &yywinpoint,
            [] {
                canvas();
                return args(Int(10), Int(10));
            },
            // One pixel where it lies in the window, none elsewhere.
            {always(all({ok(), pixel_check([](const Call& c) {
                 EXPECT_EQ(c.pixels, box_pixels(c.int_in(0), c.int_in(1), c.int_in(0), c.int_in(1)));
             })}))}),
        row("yywinpointrgb", RootWindow, &yywinpointrgb,
            [] {
                canvas();
                return args(Int(10), Int(10), Int(0x0000FF));
            },
            {on({0, 1}, all({ok(), pixel_check([](const Call& c) {
                 EXPECT_EQ(c.pixels, box_pixels(c.int_in(0), c.int_in(1), c.int_in(0), c.int_in(1)));
             })})),
             on(2, ok())}),
        row("yywingetpixelrgb", RootWindow, &yywingetpixelrgb,
            [] {
                canvas();
                return args(Int(10), Int(10), Int(), Int(), Int());
            },
            // A pixel outside the surface cannot be read: R -1.
            {on({0, 1}, check([](const Call& c) {
                 const long long x = c.int_in(0), y = c.int_in(1);
                 if (x < 0 || x >= W || y < 0 || y >= H) { EXPECT_EQ(c.int_out(2), -1); }
             })),
             at_nominal(all({out_is(2, 0x60LL), out_is(3, 0x40LL), out_is(4, 0x20LL)}))}),
        row("yywinclear", RootWindow, &yywinclear,
            [] {
                canvas();
                return args(Int(W), Int(H), Int(0x0000FF));
            },
            // The drawable of the size given from its top-left corner, as far
            // as it reaches: a size past the integers clears all of it (the
            // graphics layer's mend of clears past the integers), one of 0 or
            // less nothing.
            {on({0, 1}, all({ok(), pixel_check([](const Call& c) {
                 EXPECT_EQ(c.pixels, box_pixels(0, 0, c.int_in(0) - 1, c.int_in(1) - 1));
             })})),
             at_nominal(pixel_check([](const Call& c) { EXPECT_EQ(c.pixels, W * H); }))}),
        row("yywinclip", RootWindow, &yywinclip,
            [] {
                canvas();
                return args(Int(10), Int(10), Int(50), Int(50));
            },
            // A rectangle drawn after the clip is cut to it; bottom -1 clips
            // nothing.
            {always(all({ok(), check([](const Call& c) {
                 // Only the ground: the canvas would set the clip afresh.
                 os_surface_fill(wtab.hClient[0], OsRect{0, 0, static_cast<Int>(W), static_cast<Int>(H)}, Ground);
                 yywinellipse(80, 60, 200, 200, 0, 4);
                 const long long n = drawn_pixels();
                 const long long l = c.int_in(0), t = c.int_in(1), r = c.int_in(2), b = c.int_in(3);
                 // The region lies between the corners either way round, its
                 // right column and bottom row outside it.
                 if (b == -1) {
                     EXPECT_EQ(n, W * H);
                 } else {
                     EXPECT_EQ(n, box_pixels(std::min(l, r), std::min(t, b), std::max(l, r) - 1, std::max(t, b) - 1))
                         << "the shape is not cut to the clip rectangle";
                 }
             })})),
             always(afterwards([] {
                 yywinclip(0, 0, 0, -1);
                 canvas();
             }))}),
        row("yywintextsize", RootWindow, &yywintextsize,
            [] { return args(Int(8), Int(16), Int(), Int(0), Int(2), Int(0), sv("")); },
            // A font is made for every size, angle, family and flags: its
            // height and alphabet width are those of a font, never below 0.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_GE(c.int_out(0), 0);
                 EXPECT_GE(c.int_out(1), 0);
                 EXPECT_GE(c.int_out(2), 0);
             })})),
             at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(0), 0); })),
             always(afterwards([] {
                 Int w = 8, h = 16, a = 0;
                 yywintextsize(w, h, a, 0, 2, 0, "");
             }))}),
        row("yywintextlength", RootWindow, &yywintextlength, [] { return args(Int(-7), sv("Text"), Int(4)); },
            // The width of the first COUNT characters the text holds: 0 for
            // none.
            {on(2, check([](const Call& c) {
                 if (c.int_in(2) <= 0) { EXPECT_EQ(c.int_out(0), 0); }
                 EXPECT_GE(c.int_out(0), 0);
             })),
             on(1, check([](const Call& c) {
                 if (c.text_in(1).empty()) { EXPECT_EQ(c.int_out(0), 0); }
                 EXPECT_GE(c.int_out(0), 0);
             })),
             at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(0), 0); }))}),
        row("yywindrawstring", RootWindow, &yywindrawstring,
            [] {
                canvas();
                return args(Int(20), Int(60), Int(100), Int(60), Int(0), Int(0), sv("Text"), Int(4));
            },
            // A text placed off the surface draws nothing; a justification
            // outside 0..2 nothing; a count of 0 or less nothing.
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws([](const Call& c) {
                 return off_surface(c) ? Px::Nothing : Px::Any;
             })})),
             on(4, all({ok(), draws([](const Call& c) {
                 const long long j = c.int_in(4);
                 return j == 0 ? Px::Some : j >= 1 && j <= 2 ? Px::Any : Px::Nothing;
             })})),
             on(7, all({ok(), draws([](const Call& c) { return c.int_in(7) <= 0 ? Px::Nothing : Px::Some; })})),
             on(6, all({ok(), draws([](const Call& c) {
                 return c.text_in(6).empty() || c.text_in(6).find_first_not_of(' ') == std::string::npos ? Px::Nothing
                                                                                                       : Px::Any;
             })}))}),
        row("yywinblit", RootWindow, &yywinblit,
            [] {
                canvas();
                yywinrectangle(0, 0, 39, 29, 4);
                return args(Int(0), Int(0), Int(50), Int(50), Int(40), Int(30), Int(0), Int(0));
            },
            // A copy whose rectangle leaves the integers copies what lies in
            // the window; one that is empty copies nothing.
            {at_nominal(pixel_check([](const Call& c) { EXPECT_EQ(c.pixels, 40 * 30); })),
             on({4, 5}, all({ok(), pixel_check([](const Call& c) {
                 if (c.int_in(c.where.argument) <= 0) { EXPECT_EQ(c.pixels, 0); }
             })})),
             on({0, 1, 2, 3, 6, 7}, ok())}),
        not_swept("yywingradfill", "takes bare arrays of vertices and triangles with their counts; swept through the screen's gradient operation"),
        row("yywinplotmode", RootWindow, &yywinplotmode, [] { return args(Int(0)); },
            // 0..3 are copy, or, and, exclusive or; any other value keeps
            // the raster operation.
            {always(all({ok(), check([](const Call& c) {
                 static const int rop[] = {13, 15, 9, 7};
                 const long long m = c.int_in(0);
                 EXPECT_EQ(gdi.gPlotmode, m >= 0 && m <= 3 ? rop[m] : 13);
             })})),
             always(afterwards([] { yywinplotmode(0); }))}),
        row("yywinpalette", RootWindow, &yywinpalette, [] { return args(Int(5), Int(0x0000FF), Int(2)); },
            {always(all({ok(), afterwards([] { yywinpalette(5, palettes.current[5], 0); })}))}),
        row("yywinpalette256", RootWindow, &yywinpalette256, [] { return args(Int(5), Int(0x0000FF), Int(2)); },
            {always(all({ok(), afterwards([] { yywinpalette256(5, palettes.current[5], 0); })}))}),
        row("yywinlinetype", RootWindow, &yywinlinetype, [] { return args(Int(3)); },
            // Any other value than 0..7 is a solid line, as type 0.
            {always(all({ok(), check([](const Call& c) {
                 const long long t = c.int_in(0);
                 if (t < 0 || t > 7) { EXPECT_EQ(gdi.gPenStyle, 0); }
             })})),
             always(afterwards([] { yywinlinetype(0); }))}),
        row("yywinlinewidth", RootWindow, &yywinlinewidth,
            [] {
                canvas();
                return args(Int(2));
            },
            // A line drawn after it has a width of at least 1 pixel and at
            // most the window: a width below 1 is 1.
            {always(all({ok(), check([](const Call&) {
                 canvas();
                 yywinline(10, 60, 150, 60);
                 const long long n = drawn_pixels();
                 EXPECT_GT(n, 0);
                 EXPECT_LE(n, W * H);
             })})),
             always(afterwards([] { yywinlinewidth(1); }))}),
        not_swept("yywincreatepen", "no arguments"),
        not_swept("yywinlinestyles", "no arguments"),
        not_swept("yywinstipple", "no arguments"),
        not_swept("yywinsetup", "no arguments"),
        not_swept("yywinselectprevious", "no arguments"),
        not_swept("yywinselectcurrent", "no arguments"),
        // ---- routers, the screen device, its helpers ------------------------------------------
        row("yygdrv", RootWindow, &yygdrv,
            [] {
                canvas();
                return args(Int(39));
            },
            // An operation outside 1..40 is ignored by the device.
            {on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 40; }, all({ok(), nothing_drawn()}))),
             always(afterwards(canvas))}),
        not_swept("yygdrvidle", "no arguments"),
        row("yyhdrv", RootWindow, &yyhdrv,
            [] {
                canvas();
                return args(Int(39));
            },
            // Without hardcopy output active nothing goes anywhere.
            {always(all({ok(), nothing_drawn()}))}),
        row("yygapi", RootWindow, &yygapi,
            [] {
                canvas();
                return args(Int(39));
            },
            {on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 40; }, all({ok(), nothing_drawn()}))),
             always(afterwards(canvas))}),
        row("xxhcif", RootWindow, &xxhcif,
            [] {
                gstate.hc.selected_driver = 0;
                return args(Int(26));
            },
            // With no driver selected nothing is done, whatever the operation.
            {always(all({ok(), afterwards([] { gstate.hc.selected_driver = DefaultHardcopyDriver; })}))}),
        row("yytrunc", NoNeed, &yytrunc, [] { return args(0.5f); },
            // Toward zero; NaN 0; beyond the ends the end.
            {always(check([](const Call& c) {
                const double v = c.real_in(0);
                long long want = 0;
                if (!std::isnan(v)) want = static_cast<long long>(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
                if (v >= 2147483520.0 && v < 2147483648.0) want = 2147483520;
                EXPECT_EQ(c.int_result(), want);
            }))}),
        row("yytruncl", NoNeed, &yytruncl, [] { return args(0.5L); },
            {always(check([](const Call& c) {
                const double v = c.real_in(0);
                long long want = 0;
                if (!std::isnan(v)) want = static_cast<long long>(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
                EXPECT_EQ(c.int_result(), want);
            }))}),
        not_swept("yycurrentdialogid", "no arguments"),
        row("yyscreenlines", RootWindow, &yyscreenlines,
            [] {
                canvas();
                quin01.X[0] = 10;
                quin01.Y[0] = 10;
                quin01.X[1] = 150;
                quin01.Y[1] = 100;
                return args(Int(2));
            },
            // The first N points of the work block; a count of 1 or less
            // draws nothing, one past the block the block only.
            {at_nominal(drawn()), on(0, all({ok(), draws([](const Call& c) {
                 return c.int_in(0) >= 2 ? Px::Some : Px::Nothing;
             })}))}),
        not_swept("yysectorpixels", "takes the device's pixel mapping as a procedure; swept through the circle and sector routines"),
        not_swept("yysectorpixels_wide", "takes the device's pixel mapping as a procedure; swept through the circle and "
                                         "sector routines past the integers"),
        // ---- memory bitmaps ------------------------------------------------------------------------
        // Slot 0 holds a 40 x 30 bitmap (made by the row's nominal call);
        // every other slot is free: a free slot or one outside 0..19 is
        // status 1021 and changes nothing.
        row("yybitmapcreate", RootWindow, &yybitmapcreate,
            [] {
                bitmap();
                return args(Int(-7), Int(20), Int(10), Int(0x00FF00));
            },
            // A size below 1 makes no bitmap: number 0. Any other makes one
            // in the lowest free slot, 2, or none where it cannot be made.
            {on({1, 2}, check([](const Call& c) {
                 const long long v = c.int_in(c.where.argument);
                 if (v < 1) { EXPECT_EQ(c.int_out(0), 0); }
                 if (v >= 1 && v <= 32767) { EXPECT_EQ(c.int_out(0), 2) << "a bitmap of a size that fits"; }
             })),
             on(3, out_is(0, 2LL)), at_nominal(out_is(0, 2LL)), always(ok()),
             always(afterwards([] {
                 Int st = 0;
                 yybitmapdestroy(1, st);
             }))}),
        row("yybitmapcreate2", RootWindow, &yybitmapcreate2, [] { return args(Int(20), Int(10), Int(0x00FF00)); },
            {on({0, 1}, check([](const Call& c) {
                 if (c.int_in(c.where.argument) < 1) { EXPECT_EQ(c.int_result(), 0); }
                 if (c.int_result() != 0) os_delete_object(static_cast<OsObject>(c.int_result()));
             })),
             at_nominal(check([](const Call& c) {
                 EXPECT_NE(c.int_result(), 0);
                 if (c.int_result() != 0) os_delete_object(static_cast<OsObject>(c.int_result()));
             })),
             on(2, check([](const Call& c) {
                 EXPECT_NE(c.int_result(), 0);
                 if (c.int_result() != 0) os_delete_object(static_cast<OsObject>(c.int_result()));
             }))}),
        row("yybitmapdestroy", RootWindow, &yybitmapdestroy,
            [] {
                bitmap();
                return args(Int(0), Int(-7));
            },
            {on(0, all({bitmap_slot(0, 1, BitmapErrHandle),
                        when([](const Call& c) { return c.int_in(0) != 0; }, unchanged(bitmap_state))})),
             at_nominal(all({out_is(1, 0LL), check([](const Call&) { EXPECT_EQ(bitmap_state().rfind("0 x 0", 0), 0u); })})),
             always(afterwards(bitmap))}),
        row("yybitmapget", RootWindow, &yybitmapget,
            [] {
                bitmap();
                return args(Int(0), Int(0), Int(0), Int(40), Int(30), Int(-7));
            },
            // Any area of the surface, however far it reaches, is copied as
            // far as both reach: status 0.
            {on(0, bitmap_slot(0, 5, BitmapErrHandle)), on({1, 2, 3, 4}, out_is(5, 0LL)), at_nominal(out_is(5, 0LL))}),
        row("yybitmapput", RootWindow, &yybitmapput,
            [] {
                bitmap();
                canvas();
                return args(Int(0), Int(0), Int(10), Int(10), Int(40), Int(30), Int(-7));
            },
            // The bitmap's top-left part onto the surface: the pixels it
            // covers there, however far the rectangle reaches.
            {on(0, all({bitmap_slot(0, 6, BitmapErrHandle),
                        when([](const Call& c) { return c.int_in(0) != 0; }, nothing_drawn())})),
             at_nominal(all({out_is(6, 0LL), pixel_check([](const Call& c) { EXPECT_EQ(c.pixels, 40 * 30); })})),
             on({2, 3}, draws([](const Call& c) { return off_surface(c) ? Px::Nothing : Px::Some; })),
             on(1, draws([](const Call&) { return Px::Some; })),
             on({4, 5}, draws([](const Call& c) { return c.int_in(c.where.argument) > 0 ? Px::Some : Px::Nothing; }))}),
        row("yybitmappart", RootWindow, &yybitmappart,
            [] {
                bitmap();
                canvas();
                return args(Int(0), Int(0), Int(0), Int(10), Int(10), Int(20), Int(20), Int(1), Int(-7));
            },
            {on(0, all({bitmap_slot(0, 8, BitmapErrHandle),
                        when([](const Call& c) { return c.int_in(0) != 0; }, nothing_drawn())})),
             at_nominal(all({out_is(8, 0LL), pixel_check([](const Call& c) { EXPECT_EQ(c.pixels, 20 * 20); })})),
             on({5, 6}, draws([](const Call& c) { return c.int_in(c.where.argument) > 0 ? Px::Some : Px::Nothing; }))}),
        row("yybitmapgetdata", RootWindow, &yybitmapgetdata,
            [] {
                bitmap();
                static std::array<Int, 4> px{};
                return args(Int(0), std::span<const Int>(px), Int(0), Int(0), Int(1), Int(1), Int(-7));
            },
            // An array shorter than its rectangle is status 1066 and is not
            // read past its end; a rectangle outside the bitmap too.
            {on(0, bitmap_slot(0, 6, BitmapErrHandle)), on(1, out_is(6, Value(static_cast<long long>(BitmapErrTransfer)))),
             on({2, 3, 4, 5}, check([](const Call& c) {
                 const long long s = c.int_out(6);
                 EXPECT_TRUE(s == 0 || s == BitmapErrTransfer) << s;
             })),
             at_nominal(out_is(6, 0LL))}),
        row("yybitmapputdata", RootWindow, &yybitmapputdata,
            [] {
                bitmap();
                static std::array<Int, 4> px{};
                return args(Int(0), std::span<Int>(px), Int(0), Int(0), Int(1), Int(1), Int(-7));
            },
            {on(0, bitmap_slot(0, 6, BitmapErrHandle)), on(1, out_is(6, Value(static_cast<long long>(BitmapErrTransfer)))),
             on({2, 3, 4, 5}, check([](const Call& c) {
                 const long long s = c.int_out(6);
                 EXPECT_TRUE(s == 0 || s == BitmapErrTransfer) << s;
             })),
             at_nominal(out_is(6, 0LL))}),
        row("yybitmapgetresource", RootWindow, &yybitmapgetresource,
            [] {
                bitmap();
                return args(Int(0), Int(9999), Int(-7));
            },
            // The sweep's program holds no bitmap resource: 1015.
            {on(0, bitmap_slot(0, 2, BitmapErrHandle)), on(1, out_is(2, 1015LL)), always(unchanged(bitmap_state))}),
        row("yybitmapresourceinfo", NoNeed, &yybitmapresourceinfo, [] { return args(Int(9999), Int(-7), Int(-7)); },
            {always(all({out_is(1, 0LL), out_is(2, 0LL)}))}),
        row("yybitmapmirror", RootWindow, &yybitmapmirror,
            [] {
                bitmap();
                return args(Int(0), Int(0), Int(-7), Int(-7));
            },
            {on(0, bitmap_slot(0, 3, BitmapErrHandle)), on(1, all({out_is(3, 0LL), out_is(2, 0LL)})),
             always(unchanged(bitmap_state))}),
        row("yybitmaprotate", RootWindow, &yybitmaprotate,
            [] {
                bitmap();
                return args(Int(0), Int(180), Int(-7), Int(-7));
            },
            // Only 90, 180 and 270 turn it: any other angle is 1090 and
            // keeps the bitmap.
            {on(0, bitmap_slot(0, 3, BitmapErrHandle)),
             on(1, all({out_is(3, Value(static_cast<long long>(BitmapErrAngle))), unchanged(bitmap_state)})),
             always(afterwards(bitmap))}),
        row("yybitmapresize", RootWindow, &yybitmapresize,
            [] {
                bitmap();
                return args(Int(0), Int(20), Int(15), Int(-7), Int(-7));
            },
            // A size below 1 makes no bitmap (1020) and keeps the old one; a
            // size too large for memory the same.
            {on(0, bitmap_slot(0, 4, BitmapErrHandle)), on({1, 2}, check([](const Call& c) {
                 const long long v = c.int_in(c.where.argument);
                 if (v < 1) {
                     EXPECT_EQ(c.int_out(4), BitmapErrCreate);
                     EXPECT_EQ(bitmap_state(), "40 x 30 mode " + std::to_string(wtab.BitmapBlitMode));
                 }
             })),
             at_nominal(all({out_is(4, 0LL), check([](const Call&) { EXPECT_EQ(bitmap_state().rfind("20 x 15", 0), 0u); })})),
             always(afterwards(bitmap))}),
        row("yybitmapmode", RootWindow, &yybitmapmode, [] { return args(Int(1)); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 3; }, unchanged(bitmap_state))),
             always(all({ok(), afterwards([] { yybitmapmode(0); })}))}),
        row("yybitmapsize", RootWindow, &yybitmapsize,
            [] {
                bitmap();
                return args(Int(0), Int(-7), Int(-7));
            },
            {on(0, check([](const Call& c) {
                 EXPECT_EQ(c.int_out(1), c.int_in(0) == 0 ? 40 : 0);
                 EXPECT_EQ(c.int_out(2), c.int_in(0) == 0 ? 30 : 0);
             })),
             at_nominal(all({out_is(1, 40LL), out_is(2, 30LL)}))}),
        row("yybitmapselect", RootWindow, &yybitmapselect,
            [] {
                bitmap();
                return args(Int(0), Int(-7), Int(-7), Int(-7));
            },
            Opts{.may_change = Drawable},
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_out(1), c.int_in(0) == 0 ? 0 : 1); })),
             at_nominal(all({out_is(1, 0LL), out_is(2, 40LL), out_is(3, 30LL)})),
             always(afterwards([] { IGrSelect(1, 0); }))}),
        row("yybitmapisviewer", RootWindow, &yybitmapisviewer,
            [] {
                bitmap();
                return args(Int(0));
            },
            {always(result_is(0LL))}),
        // ---- the bitmap viewer ---------------------------------------------------------------------
        row("yybitmapview", RootWindow, &yybitmapview,
            [] {
                bitmap();
                return args(Int(0), Int(0), Int(0), Int(2), Int(0), Int(0));
            },
            // The root window is never a viewer: status 1, whatever else is
            // asked; a bad slot would be 2, but the root window is tested
            // first.
            {always(all({ok(), out_is(5, 1LL)}))}),
        not_swept("yyBitmapViewerInit", "takes a viewer's record; the back end of yybitmapview"),
        row("yybitmapinfo", RootWindow, &yybitmapinfo, [] { return args(Int(0), Int(3), Int(-7)); },
            // A window that is no viewer answers 0 for every item.
            {always(out_is(2, 0LL))}),
        row("yybvi2e", RootWindow, &yybvi2e,
            [] {
                canvas();
                return args(10.0f, 10.0f, 0.0f, 0.0f, Int(0));
            },
            // A window that is no viewer leaves the outputs as they were or
            // gives a finite position for a finite pixel.
            {on(4, ok()), on({0, 1}, check([](const Call& c) {
                 if (std::isfinite(c.real_in(c.where.argument))) {
                     EXPECT_TRUE(std::isfinite(c.real_out(2)) && std::isfinite(c.real_out(3)));
                 }
             }))}),
        not_swept("yybitmapviewerrecord", "takes a window handle of the platform and answers its record by address"),
        not_swept("yybitmapviewerreplaced", "told by the bitmap layer which handle it replaced; swept through yybitmaprotate and yybitmapresize"),
        not_swept("yybitmapviewerrelease", "releases a frame's viewer record as it stops being a viewer; the viewer's own tests"),
        not_swept("yyBitmapWndProc", "a window procedure: the platform calls it with its messages"),
        not_swept("yyBitmapWndProcClient", "a window procedure: the platform calls it with its messages"),
        // ---- stroke fonts ------------------------------------------------------------------------
        row("yychvalue", NoNeed, &yychvalue, [] { return args('A'); },
            {always(check([](const Call& c) {
                const auto ch = static_cast<char>(c.int_in(0));
                const auto p = GlyphAlphabet.find(ch);
                EXPECT_EQ(c.int_result(), p == std::string_view::npos ? -1 : static_cast<long long>(p));
            }))}),
        row("yychmapcode", RootWindow, &yychmapcode,
            [] { return args(std::cref(gstate.text.stroke_font), 65); },
            // Every code maps to one that is drawn: 32..127 or 161..255.
            {always(check([](const Call& c) {
                const long long m = c.int_result();
                EXPECT_TRUE((m >= 32 && m <= 127) || (m >= 161 && m <= 255)) << m;
            }))}),
        row("yychwidthindex", NoNeed, &yychwidthindex, [] { return args(65); },
            // An index of the width table for every code given.
            {always(check([](const Call& c) {
                const long long i = c.int_result();
                EXPECT_TRUE(i >= 0 && i < 191) << i;
            }))}),
        row("yychstrokelength", RootWindow, &yychstrokelength,
            [] { return args(std::cref(gstate.text.stroke_font), std::cref(kBuiltinCharacterWidths), 0, sv("Text")); },
            // Pitch 0: the number of characters; any other: the sum of
            // their widths, never negative.
            {on(2, check([](const Call& c) {
                 if (c.int_in(2) == 0) { EXPECT_FLOAT_EQ(static_cast<float>(c.real_result()), 4.0f); }
                 EXPECT_GE(c.real_result(), 0.0);
             })),
             on(3, check([](const Call& c) {
                 EXPECT_FLOAT_EQ(static_cast<float>(c.real_result()), static_cast<float>(c.text_in(3).size()));
             }))}),
        row("yychglyphrange", RootWindow, &yychglyphrange,
            [] { return args(std::cref(gstate.text.stroke_font), 65, 0, 0); },
            // Codes without a glyph answer false; a range is within the
            // glyph store.
            {always(check([](const Call& c) {
                const long long code = c.int_in(1);
                if (!((code >= 33 && code <= 127) || (code >= 161 && code <= 255))) { EXPECT_EQ(c.int_result(), 0); }
                if (c.int_result()) {
                    EXPECT_GE(c.int_out(2), 1);
                    EXPECT_LE(c.int_out(3), kGlyphStoreLength + 1);
                    EXPECT_LE(c.int_out(2), c.int_out(3));
                }
            }))}),
        row("yychdecode", NoNeed, &yychdecode,
            [] {
                return args(sv("0055"), static_cast<GlyphStrokeSink>([](void*, const GlyphStroke&) {}),
                            static_cast<void*>(nullptr));
            },
            // A glyph ending inside a point or a stroke longer than the
            // buffer is refused; the 300- and 70,000-character texts are
            // single strokes far longer than it.
            {on(0, check([](const Call& c) {
                 const std::string g = c.text_in(0);
                 if (g.size() > 2 * kStrokePointLimit && g.find_first_not_of(g[0]) == std::string::npos &&
                     GlyphAlphabet.find(g[0]) != std::string_view::npos) {
                     EXPECT_EQ(c.int_result(), 0);
                 }
             })),
             at_nominal(result_is(1LL))}),
        not_swept("yychsfont", "takes the offset tables as bare arrays of 95 or 96 entries; the stroke font tests"),
        row("yychdraw", RootWindow, &yychdraw,
            [] {
                canvas();
                WGrTextFont(1);
                return args(40.0f, 60.0f, sv("Text"), 8.0f, 12.0f);
            },
            // Device units: a start past the integers is off the window; a
            // size that is not a number or infinite draws nothing.
            {at_nominal(drawn()), on({0, 1}, all({ok(), draws([](const Call& c) {
                 const double v = c.real_in(c.where.argument);
                 if (std::isnan(v) || std::isinf(v) || std::fabs(v) >= 2147483648.0) return Px::Nothing;
                 return Px::Any;
             })})),
             on({3, 4}, all({ok(), draws([](const Call& c) {
                 const double v = c.real_in(c.where.argument);
                 return std::isnan(v) || std::isinf(v) ? Px::Nothing : Px::Any;
             })})),
             always(afterwards([] { WGrTextFont(1); }))}),
        not_swept("wgrofontfixed", "no arguments"),
        not_swept("wgrofontroman", "no arguments"),
        not_swept("wgrofontswiss", "no arguments"),
        not_swept("wgrofontsymbol", "no arguments"),
        row("wgrvfontstandard", RootWindow, &wgrvfontstandard, [] { return args(std::optional<int>(0)); },
            // Slot 0 installs the standard font as the current one; slot 1
            // the second record; any other slot installs nothing.
            {always(all({ok(), check([](const Call&) { EXPECT_GT(gstate.text.stroke_font.cell_width, 0.0f); })}))}),
        not_swept("yyoffixed", "no arguments"),
        not_swept("yyoffixedbold", "no arguments"),
        not_swept("yyofroman", "no arguments"),
        not_swept("yyofromanbold", "no arguments"),
        not_swept("yyofswiss", "no arguments"),
        not_swept("yyofswissbold", "no arguments"),
        // ---- gradient fills ------------------------------------------------------------------------
        not_swept("yygradientfill", "takes the pixel and triangle procedures; swept through the screen's gradient operation"),
        row("YYPolygonDecompose", NoNeed, &YYPolygonDecompose,
            [] {
                static const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
                static Int t[6];
                return args(static_cast<const float*>(x), static_cast<const float*>(y), Int(4), static_cast<Int*>(t), Int(-7));
            },
            Opts{.counts = 4},
            // N - 2 triangles; fewer than three vertices none.
            {at_nominal(all({ok(), out_is(4, 2LL)})), on(2, check([](const Call& c) {
                 EXPECT_LE(c.int_out(4), 0);
                 EXPECT_EQ(c.error, 0);
             }))}),
        row("yygradienttriangle", RootWindow, &yygradienttriangle,
            [] {
                gradient_block.n = 3;
                gradient_block.ix[0] = 10;
                gradient_block.iy[0] = 10;
                gradient_block.ix[1] = 100;
                gradient_block.iy[1] = 10;
                gradient_block.ix[2] = 50;
                gradient_block.iy[2] = 100;
                return args(static_cast<const Int*>(tri), Int(0), Int(0), Int(W - 1), Int(H - 1),
                            static_cast<GradientPointFn>([](Int, Int, Int) {}),
                            static_cast<GradientPixelFn>(nullptr));
            },
            // Clipped to the window given, whatever its corners.
            {always(ok())}),
    };
}

}  // namespace sweep
