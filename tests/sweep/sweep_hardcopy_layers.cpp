// The edge sweep's rows of hardcopy (lib/hardcopy), second part: the
// drawing layers of the Windows printer and metafile drivers, the printer's
// selection and the window dump, the memory metafiles and their CGM
// recorder. A call of the metafile layer draws into an enhanced metafile
// recorded to "layer.emf" in the sweep's folder; the check closes it and
// plays it onto the painted canvas of the root window, where what it drew
// shows (the recording's frame is the window's size in points).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/metafiles.h"
#include "lib/hardcopy/windriver.h"
#include "lib/hardcopy/wmf.h"
#include "lib/window/quinda_state.h"
#include "platform/drawing/os_gdi.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"
#include "tests/sweep/sweep_hardcopy.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;

// Whether a file holds an enhanced metafile (its header's signature).
bool holds_emf(const std::string& file) {
    const std::string b = read_file(file);
    return b.size() >= 44 && b.compare(40, 4, " EMF") == 0;
}

// A recording of the metafile layer, opened for one call.
void record() {
    Int w = static_cast<Int>(W) * 10, h = static_cast<Int>(H) * 10, err = 0, oserr = 0;
    yywmfopen(w, h, 2, 0, 0, 0, 0, 0, 0, err, oserr, "layer.emf", "sweep");
    yywmfcolour(0, 0, 255);
}

// Closes the recording and plays it over the window: the pixels it drew.
long long played() {
    Int err = 0;
    yywmfclose(err);
    EXPECT_EQ(err, 0) << "the recording was not written";
    canvas();
    yywmfplaymetafile(2, 0, 0, static_cast<Int>(W), static_cast<Int>(H), 0, err, "layer.emf");
    EXPECT_EQ(err, 0) << "the recording does not play";
    return drawn_pixels();
}

// What a call of the layer must have recorded.
Check records(std::function<Px(const Call&)> expected) {
    return check([expected](const Call& c) {
        const long long n = played();
        switch (expected(c)) {
            case Px::Nothing: EXPECT_EQ(n, 0) << "drew"; break;
            case Px::Some: EXPECT_GT(n, 0) << "drew nothing"; break;
            case Px::Every: EXPECT_EQ(n, W * H); break;
            case Px::Any: break;
        }
    });
}

// A coordinate of the recording at an integer edge: 0, -1 and -2 at the
// page's edge, the others far off it.
bool off_page(const Call& c) {
    const long long v = c.int_in(c.where.argument);
    return v > 2 * W || v < -1000;
}
Px centre(const Call& c) { return off_page(c) ? Px::Nothing : Px::Some; }

// The layer's point buffer holding three points, for a shape through the
// first N: nominal arguments (N = 3) and what it records, nothing for N of
// 0 or less, the shape from FULL points.
std::tuple<Int> three_point_args() {
    record();
    yywmfpolpoint(10, 10, 0);
    yywmfpolpoint(150, 20, 1);
    yywmfpolpoint(80, 110, 2);
    return args(Int(3));
}
Expect through_points(long long full) {
    return {on(0, all({ok(), records([full](const Call& c) {
                const long long n = c.int_in(0);
                return n >= full ? Px::Some : n > 0 ? Px::Any : Px::Nothing;
            })})),
            at_nominal(records([](const Call&) { return Px::Some; }))};
}

// A gradient triangle of three vertices, red, green and blue.
const Int grad_x[] = {10, 100, 50}, grad_y[] = {10, 20, 90}, grad_rgb[] = {0x0000FF, 0x00FF00, 0xFF0000};
const Int grad_tri[] = {1, 2, 3};

const char* const PrinterTwin =
    "the printer's face of the drawing layer: the same routine as its metafile twin (swept as yywmf...) on the "
    "device context of a print job";

}  // namespace

std::vector<Row> hardcopy_layer_rows() {
    return {
        // ---- the metafile layer ------------------------------------------------------------------
        row("yywmfcolour", RootWindow, &yywmfcolour,
            [] {
                record();
                return args(Int(255), Int(0), Int(0));
            },
            // A component outside 0..255 is held to it: the colour is one a
            // line drawn after it shows.
            {always(all({ok(), check([](const Call&) {
                 yywmfrectangle(10, 10, 50, 50);
                 EXPECT_GT(played(), 0);
             })}))}),
        row("yywmfline", RootWindow, &yywmfline,
            [] {
                record();
                return args(Int(10), Int(10), Int(150), Int(110));
            },
            // A line with an end in the page draws its part of it.
            {always(all({ok(), records([](const Call&) { return Px::Some; })}))}),
        row("yywmfellipse", RootWindow, &yywmfellipse,
            [] {
                record();
                return args(Int(80), Int(60), Int(20), Int(20), Int(1));
            },
            // A centre off the page draws nothing; radii past it draw what
            // they cover. (Waits for the hardcopy drivers' mend of shapes
            // past the integers: today a centre at either end of them wraps
            // round onto the page, 320 pixels, and a radius of INT_MAX
            // records nothing.)
            {on({0, 1}, all({ok(), records(centre)})),
             on({2, 3}, all({ok(), records([](const Call& c) { return c.int_in(c.where.argument) > 0 ? Px::Some : Px::Any; })})),
             on(4, records([](const Call&) { return Px::Some; }))}),
        row("yywmfrectangle", RootWindow, &yywmfrectangle,
            [] {
                record();
                return args(Int(10), Int(10), Int(100), Int(80));
            },
            // A corner far off the page still spans the page's part between
            // it and the other; corners the other way round are the
            // platform's. (Waits for the hardcopy drivers' mend of boxes past
            // the integers: today a right or bottom corner of INT_MAX
            // records nothing.)
            {always(all({ok(), records([](const Call& c) {
                 if (c.nominal()) return Px::Some;
                 const int k = c.where.argument;
                 const long long v = c.int_in(k), other = k == 0 ? 100 : k == 1 ? 80 : k == 2 ? 10 : 10;
                 const bool reversed = k < 2 ? v > other : v < other;
                 return reversed ? Px::Any : Px::Some;
             })}))}),
        row("yywmfarc", RootWindow, &yywmfarc,
            [] {
                record();
                return args(Int(80), Int(60), Int(30), Int(30), Int(110), Int(60), Int(80), Int(30));
            },
            // As the ellipse. (Waits for the same mend: today a centre at
            // either end of the integers wraps round onto the page, and a
            // radius of INT_MAX records nothing.)
            {on({0, 1}, all({ok(), records(centre)})), at_nominal(records([](const Call&) { return Px::Some; })),
             on({2, 3}, all({ok(), records([](const Call& c) { return c.int_in(c.where.argument) > 0 ? Px::Some : Px::Any; })})),
             // A radial point anywhere but the centre gives a side its
             // direction.
             on({4, 5, 6, 7}, all({ok(), records([](const Call&) { return Px::Some; })}))}),
        row("yywmfpolpoint", RootWindow, &yywmfpolpoint,
            [] {
                record();
                return args(Int(5), Int(6), Int(7));
            },
            // An index outside the buffer changes nothing and draws nothing.
            {always(all({ok(), records([](const Call&) { return Px::Nothing; })}))}),
        row("yywmfpolygon", RootWindow, &yywmfpolygon,
            three_point_args, through_points(3)),
        row("yywmfpolyline", RootWindow, &yywmfpolyline,
            three_point_args, through_points(2)),
        not_swept("yywmfoutlinearc", "the layer's arc outline; its box is yywmfarc's, swept there"),
        row("yywmfpoint", RootWindow, &yywmfpoint,
            [] {
                record();
                return args(Int(10), Int(10));
            },
            // (One pixel of the recording may fall between pixels of the
            // window it is played on.)
            {on({0, 1}, all({ok(), records([](const Call& c) { return off_page(c) ? Px::Nothing : Px::Any; })}))}),
        row("yywmfpointrgb", RootWindow, &yywmfpointrgb,
            [] {
                record();
                return args(Int(10), Int(10), Int(0x0000FF));
            },
            {on({0, 1}, all({ok(), records([](const Call& c) { return off_page(c) ? Px::Nothing : Px::Any; })})),
             on(2, all({ok(), afterwards([] { played(); })})), at_nominal(records([](const Call&) { return Px::Some; }))}),
        row("yywmfgradfill", RootWindow, &yywmfgradfill,
            [] {
                record();
                gdi.gVert[0] = {};
                gdi.gGrad[0] = {};
                return args(static_cast<const Int*>(grad_x), static_cast<const Int*>(grad_y),
                            static_cast<const Int*>(grad_rgb), static_cast<const Int*>(grad_tri), Int(3), Int(1), Int(-7));
            },
            Opts{.counts = 16 | 32},
            // The layer takes the vertices and triangles it is given, none
            // for a count of 0 or less, and says it fills none itself (the
            // platform has no gradient fill: the graphics core fills the
            // triangles pixel by pixel).
            {always(all({ok(), out_is(6, 1LL), afterwards([] { played(); })})),
             on(4, check([](const Call& c) { EXPECT_EQ(gdi.gVert[0].x, c.int_in(4) > 0 ? grad_x[0] : 0); })),
             on(5, check([](const Call& c) { EXPECT_EQ(gdi.gGrad[0][1], c.int_in(5) > 0 ? 1u : 0u); })),
             at_nominal(check([](const Call&) {
                 EXPECT_EQ(gdi.gVert[2].y, grad_y[2]);
                 EXPECT_EQ(gdi.gVert[0].red, 0xFF00);
                 EXPECT_EQ(gdi.gVert[1].green, 0xFF00);
                 EXPECT_EQ(gdi.gGrad[0][2], 2u);
             }))}),
        row("yywmfclip", RootWindow, &yywmfclip,
            [] {
                record();
                return args(Int(10), Int(10), Int(50), Int(50));
            },
            // A rectangle of the page drawn after the clip shows only
            // within it: never more than the whole page.
            {always(all({ok(), check([](const Call&) {
                 yywmfrectangle(0, 0, static_cast<Int>(W) - 1, static_cast<Int>(H) - 1);
                 EXPECT_LE(played(), W * H);
             })}))}),
        row("yywmftextsize", RootWindow, &yywmftextsize,
            [] {
                record();
                return args(Int(8), Int(16), Int(0), Int(2), Int(0), sv(""));
            },
            // A font for every size, angle, family and style; the recording
            // stays one that plays.
            {always(all({ok(), afterwards([] { played(); })}))}),
        row("yywmfdrawstring", RootWindow, &yywmfdrawstring,
            [] {
                record();
                yywmftextsize(8, 16, 0, 2, 0, "");
                return args(Int(20), Int(60), Int(100), Int(60), Int(0), Int(0), sv("Text"));
            },
            {on({0, 1}, all({ok(), records([](const Call& c) { return off_page(c) ? Px::Nothing : Px::Any; })})),
             on(6, all({ok(), records([](const Call& c) {
                 return taken_text(c.text_in(6)).find_first_not_of(' ') == std::string::npos ? Px::Nothing : Px::Any;
             })})),
             on({2, 3, 4, 5}, all({ok(), afterwards([] { played(); })})),
             at_nominal(records([](const Call&) { return Px::Some; }))}),
        row("yywmftextlength", RootWindow, &yywmftextlength,
            [] {
                record();
                yywmftextsize(8, 16, 0, 2, 0, "");
                return args(Int(-7), sv("Text"));
            },
            // Never negative; nothing for an empty text.
            {always(all({ok(), check([](const Call& c) {
                 EXPECT_GE(c.int_out(0), 0);
                 if (c.text_in(1).empty()) { EXPECT_EQ(c.int_out(0), 0); }
             }),
                         afterwards([] { played(); })}))}),
        row("yywmflinetype", RootWindow, &yywmflinetype,
            [] {
                record();
                return args(Int(3));
            },
            // Any type still draws a line (one outside 0..7 a solid one).
            {always(all({ok(), check([](const Call&) {
                 yywmfline(10, 60, 150, 60);
                 EXPECT_GT(played(), 0);
             })}))}),
        row("yywmflinewidth", RootWindow, &yywmflinewidth,
            [] {
                record();
                return args(Int(2));
            },
            // A width below 1 is 1: a line drawn after it shows, within the
            // page.
            {always(all({ok(), check([](const Call&) {
                 yywmfline(10, 60, 150, 60);
                 const long long n = played();
                 EXPECT_GT(n, 0);
                 EXPECT_LE(n, W * H);
             })}))}),
        not_swept("yywmfcreatepen", "no arguments"),
        not_swept("yywmflinestyles", "no arguments"),
        row("yywmfopen", RootWindow, &yywmfopen,
            [] {
                return args(Int(1600), Int(1200), Int(2), Int(0), Int(0), Int(0), Int(0), Int(0), Int(0), Int(-7),
                            Int(-7), sv("layer.emf"), sv("sweep"));
            },
            // A name that ends before its first character (an empty one, a
            // NUL first) names no file: error 1. Every mode records (an
            // unknown one placeable); what is recorded closes.
            {on(11, check([](const Call& c) {
                 const std::string name = c.text_in(11).substr(0, c.text_in(11).find('\0'));
                 if (name.empty()) { EXPECT_EQ(c.int_out(9), 1); }
             })),
             at_nominal(out_is(9, 0LL)),
             // The recording goes to the file named.
             on(11, name_reached([](const Call& c, const std::string& file) {
                 EXPECT_EQ(c.int_out(9), 0);
                 Int err = 0;
                 yywmfclose(err);
                 EXPECT_TRUE(holds_emf(file)) << "the file named holds no recording";
             }, {})),
             always(afterwards([] {
                 Int err = 0;
                 yywmfclose(err);
             }))}),
        row("yywmfclose", RootWindow, &yywmfclose, [] { return args(Int(-7)); },
            // Nothing recording: nothing to close, error word 0.
            {always(out_is(0, 0LL))}),
        row("yywmfplaymetafile", RootWindow, &yywmfplaymetafile,
            [] {
                record();
                yywmfrectangle(0, 0, 80, 60);
                Int err = 0;
                yywmfclose(err);
                canvas();
                return args(Int(2), Int(0), Int(0), Int(W), Int(H), Int(0), Int(-7), sv("layer.emf"));
            },
            // An empty rectangle or another target is error word 2, a file
            // that does not open 1; either draws nothing.
            {at_nominal(all({out_is(6, 0LL), drawn()})),
             on({1, 2, 3, 4}, check([](const Call& c) {
                 const bool empty = c.int_in(1) == c.int_in(3) || c.int_in(2) == c.int_in(4);
                 if (empty) { EXPECT_EQ(c.int_out(6), 2); }
             })),
             on(5, check([](const Call& c) {
                 if (c.int_in(5) != 0 && c.int_in(5) != 10 && c.int_in(5) != 11) { EXPECT_EQ(c.int_out(6), 2); }
             })),
             on(7, check([](const Call& c) {
                 const std::string t = c.text_in(7);
                 if (t.size() != 1 && !file_named(t)) { EXPECT_EQ(c.int_out(6), 1); }
             })),
             // The NUL edge's file is the recording: it plays.
             on(7, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.int_out(6), 0) << "the file named was not played"; },
                                [](const std::string& file) { write_file(file, read_file("layer.emf")); })),
             at_edges(pixel_check([](const Call& c) {
                 if (c.int_out(6) != 0) { EXPECT_EQ(c.pixels, 0) << "a play that failed drew"; }
             }))}),
        // ---- the printer layer ----------------------------------------------------------------------
        not_swept("yywprcolour", PrinterTwin),
        not_swept("yywprline", PrinterTwin),
        not_swept("yywprellipse", PrinterTwin),
        not_swept("yywprrectangle", PrinterTwin),
        not_swept("yywprarc", PrinterTwin),
        not_swept("yywprpolpoint", PrinterTwin),
        not_swept("yywprpolygon", PrinterTwin),
        not_swept("yywprpolyline", PrinterTwin),
        not_swept("yywproutlinearc", PrinterTwin),
        not_swept("yywprpoint", PrinterTwin),
        not_swept("yywprpointrgb", PrinterTwin),
        not_swept("yywprgradfill", PrinterTwin),
        not_swept("yywprclip", PrinterTwin),
        not_swept("yywprtextsize", PrinterTwin),
        not_swept("yywprdrawstring", PrinterTwin),
        not_swept("yywprtextlength", PrinterTwin),
        not_swept("yywprlinetype", PrinterTwin),
        not_swept("yywprlinewidth", PrinterTwin),
        not_swept("yywprcreatepen", "no arguments"),
        not_swept("yywprlinestyles", "no arguments"),
        not_swept("yywprstartpage", "no arguments"),
        not_swept("yywprdump", "no arguments"),
        not_swept("yywprclose", "no arguments"),
        not_swept("yywprintername", "no arguments"),
        not_swept("yywpropen", "starts a print job on the default printer; the Windows printer driver's own tests"),
        row("yywprinfo", RootWindow, &yywprinfo,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int()); },
            // Outputs only: what is in them before does not matter.
            {always(all({out_as_nominal(0), out_as_nominal(1), out_as_nominal(2), out_as_nominal(3),
                         out_as_nominal(8), out_as_nominal(9)}))}),
        row("yywprgetdc", RootWindow, &yywprgetdc, [] { return args(Int(0), Int(1)); },
            // A context for any orientation and count of copies, as the
            // printer allows; whether there is one does not depend on them.
            {always(check([](const Call& c) {
                 if (c.int_result() != 0) os_delete_dc(static_cast<OsDC>(c.int_result()));
             })),
             at_edges(check([](const Call& c) {
                 const Int dc = yywprgetdc(0, 1);
                 EXPECT_EQ(c.int_result() != 0, dc != 0);
                 if (dc) os_delete_dc(static_cast<OsDC>(dc));
             }))}),
        row("yywindumpstart", RootWindow, &yywindumpstart,
            [] { return args(Int(595), Int(842), Int(0), Int(0), Int(-7), Int(0), Int(1), "Sweep"); },
            // Error word 0 or 1 (no printer); the dump is ended again.
            {always(all({check([](const Call& c) { EXPECT_TRUE(c.int_out(4) == 0 || c.int_out(4) == 1) << c.int_out(4); }),
                         afterwards([] { yywindumpend(); })}))}),
        row("yywindumpblit", RootWindow, &yywindumpblit, [] { return args(Int(0), Int(0), Int(10), Int(10), Int(-7)); },
            // No dump started: every copy is refused with error word 1.
            {always(out_is(4, 1LL))}),
        not_swept("yywindumpend", "no arguments"),
        not_swept("yywprpalsize", "reads a bitmap header at a bare address of the size its caller gives"),
        // ---- memory metafiles -----------------------------------------------------------------------
        row("WMetafileDestroy", RootWindow, &WMetafileDestroy, [] { return args(3); },
            // No slot holds a metafile: error 1060 for every number.
            {always(all({fails(1060), reported_as("WMetafileDestroy")}))}),
        row("yymetafileselect", RootWindow, &yymetafileselect, [] { return args(3, 0, 0, 0); },
            // No slot is in use: status 1, the drawable as it was.
            {always(out_is(1, 1LL))}),
        row("yymetafilecreate", RootWindow, &yymetafilecreate, [] { return args(0, 160, 120, -7, -7); },
            // Slots 0..19: a recording of a page of the size asked, in
            // pixels of the reference device; a slot outside does nothing.
            {on(0, check([](const Call& c) {
                 const long long i = c.int_in(0);
                 if (i < 0 || i > 19) {
                     EXPECT_EQ(c.int_out(3), -7);
                 } else {
                     EXPECT_GT(c.int_out(3), 0);
                 }
             })),
             always(afterwards([] {
                 for (int i = 0; i < 20; ++i) yymetafiledestroy(i);
             }))}),
        row("yymetafiledestroy", RootWindow, &yymetafiledestroy,
            [] {
                int w = 0, h = 0;
                yymetafilecreate(0, 160, 120, w, h);
                return args(0);
            },
            // Any slot: what it held is gone, and the drawable's context
            // stays as it was. (Today destroying a recording never selected
            // can take the window's context with it: a handle of the
            // recording equal to the window's, the window's is cleared, and
            // drawing on the window then draws nothing.)
            {always(check([](const Call&) {
                 const OsHandle dc = wtab.gDC;
                 yymetafiledestroy(0);
                 EXPECT_EQ(wtab.gDC, dc) << "destroying a slot took the window's context";
                 if (!wtab.gDC) IGrSelect(1, 0);
             }))}),
        row("yymetafileselect2", RootWindow, &yymetafileselect2, [] { return args(0, 160, 120, -7); },
            // No recording in any slot: status 1.
            {always(out_is(3, 1LL))}),
        row("yymetafileload", RootWindow, &yymetafileload, [] { return args(0, 100, -7, -7, sv("missing.emf")); },
            // A slot outside 0..19 or a file that does not open: status 1; a
            // file that is no enhanced metafile 2, the slot left empty.
            {on(4, check([](const Call& c) {
                 const std::string t = c.text_in(4);
                 if (t.find('\0') == std::string::npos) {
                     EXPECT_EQ(c.int_out(2), file_named(t) ? 2 : 1);
                 } else {
                     EXPECT_TRUE(c.int_out(2) == 1 || c.int_out(2) == 2);
                 }
             })),
             // The NUL edge's file, no metafile, is opened and read: 2.
             on(4, name_reached([](const Call& c, const std::string&) { EXPECT_EQ(c.int_out(2), 2) << "the file named was not read"; })),
             on({0, 1}, out_is(2, 1LL)), always(afterwards([] { yymetafiledestroy(0); }))}),
        row("yymetafileplay", RootWindow, &yymetafileplay,
            [] {
                canvas();
                return args(0, 0, 0, static_cast<int>(W), static_cast<int>(H));
            },
            // An empty slot plays nothing, whatever the rectangle.
            {always(all({ok(), nothing_drawn()}))}),
        row("yymetafilesave", RootWindow, &yymetafilesave,
            [] {
                int w = 0, h = 0;
                yymetafiledestroy(0);
                yymetafilecreate(0, 160, 120, w, h);
                return args(0, -7, -7, sv("saved.emf"));
            },
            // Slot 0 holds a recording, which is saved; an empty slot or one
            // outside 0..19 saves nothing: status 1; so does a name that
            // names no file.
            {at_nominal(out_is(1, 0LL)), on(0, when([](const Call& c) { return c.int_in(0) != 0; }, out_is(1, 1LL))),
             on(3, at({"empty", "300 characters", "70000 characters"}, out_is(1, 1LL))),
             on(3, name_reached([](const Call& c, const std::string& file) {
                 EXPECT_EQ(c.int_out(1), 0);
                 EXPECT_TRUE(holds_emf(file)) << "the file named holds no metafile";
             }, {})),
             always(afterwards([] { yymetafiledestroy(0); }))}),
        // ---- the CGM recorder ----------------------------------------------------------------------
        row("yygcgm", RootWindow, &yygcgm, [] { return args(Int(39)); },
            // No CGM slot is the drawable: an operation outside 1..40 does
            // nothing.
            {at_edges(when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 40; }, ok()))}),
        not_swept("yygcgm1", "appends to the CGM slot being recorded: only within yygcgm's operations on a CGM drawable"),
        not_swept("yygcgm2", "as yygcgm1"),
        not_swept("yygcgm4", "as yygcgm1"),
        not_swept("yygcgm5", "as yygcgm1"),
        not_swept("yygcgm6", "as yygcgm1"),
        not_swept("yygcgm7", "as yygcgm1"),
        not_swept("yygcgm8", "as yygcgm1"),
        not_swept("yygcgm9", "a gradient callback: takes bare arrays of vertices and triangles with their counts"),
        // Option 6 (colour mode) 0 keeps a colour as it is.
        row("yywin1", RootWindow, &yywin1,
            [] {
                gstate.hc.options.set(6, 0);
                return args(Int(10), Int(20), Int(30));
            },
            {always(all({ok(), kept(0), kept(1), kept(2)}))}),
        row("yywmf1", RootWindow, &yywmf1,
            [] {
                gstate.hc.options.set(6, 0);
                return args(Int(10), Int(20), Int(30));
            },
            {always(all({ok(), kept(0), kept(1), kept(2)}))}),
    };
}

}  // namespace sweep
