// The edge sweep's rows of hardcopy (lib/hardcopy), first part: the front
// end, the option table, the device models, the output channel, the
// drivers' entries and the CGM writer's octets. The channel writers write
// on the driver channel (2), opened on "chan.out" in the sweep's folder
// before each call and closed after it: what they wrote is read back. The
// line writers' table is sweep_writers.cpp; the drawing layers and memory
// metafiles follow in sweep_hardcopy_layers.cpp, the raster page and image
// files in sweep_raster.cpp, the helpers in sweep_hardcopy_helpers.cpp.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/cgm.h"
#include "lib/hardcopy/dxf.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/hardcopy/hpgl.h"
#include "lib/hardcopy/hpgl2.h"
#include "lib/hardcopy/ps.h"
#include "lib/hardcopy/svg.h"
#include "lib/hardcopy/windriver.h"
#include "lib/window/bytefile.h"
#include "lib/window/text.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_hardcopy.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptS = std::optional<std::string_view>;

std::string options_state() {
    std::string s;
    for (Int v : gstate.hc.options.slots()) s += std::to_string(v) + " ";
    return s;
}

// A driver entry called outside a run of its own with an operation outside
// 1..40: the device ignores it, nothing is written and no error recorded.
Check ignores_unknown_operations() {
    return check([](const Call& c) {
        const long long op = c.int_in(0);
        if (op >= 1 && op <= 40) return;
        EXPECT_EQ(c.error, 0);
        EXPECT_EQ(channel_text(), "") << "an unknown operation wrote";
    });
}

// A driver entry's nominal call, operation 39 on the open channel, and
// what its rows expect.
std::tuple<Int> driver_at_operation_39() {
    open_channel();
    return args(Int(39));
}
Expect driver_operations() {
    return {at_edges(ignores_unknown_operations()), always(afterwards([] { channel_text(); }))};
}

}  // namespace

// ---- the driver channel (sweep_hardcopy.h) ------------------------------------------------

void open_channel() {
    txt_set(DriverText, "chan.out");
    hcstate.HardcopyErrorFlag = 0;
    yyprop(2);
}

bool file_there(const std::string& text) {
    std::string n = text.substr(0, text.find('\0'));
    const auto a = n.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    n = n.substr(a, n.find_last_not_of(' ') - a + 1);
    // Opened as the library opens names (its encoding of bytes above
    // 127 among it); the error a failed open records is the check's, not
    // the call's.
    Int h = -1;
    IFileOpen(n, 0, h);
    if (h < 0) return false;
    ifileclose(h);
    return true;
}

std::string channel_text() {
    yyprcl(2);
    hcstate.HardcopyErrorFlag = 0;
    const std::string t = read_file("chan.out");
    write_file("chan.out", "");
    return t;
}

Check writes(std::function<void(const Call&, const std::string&)> check_text) {
    return check([check_text](const Call& c) {
        const std::string text = channel_text();
        check_text(c, text);
    });
}

std::vector<Row> hardcopy_raster_rows() {
    std::vector<Row> rows = {
        // ---- the front end --------------------------------------------------------------------
        row("igrhardcopyselect", RootWindow, &igrhardcopyselect, [] { return args(1, 6); },
            // Kind 1 selects driver N, whatever N (a number without a driver
            // does nothing when called); other kinds change nothing.
            {on(0, check([](const Call& c) { EXPECT_EQ(gstate.hc.selected_driver, c.int_in(0) == 1 ? 6 : DefaultHardcopyDriver); })),
             on(1, check([](const Call& c) { EXPECT_EQ(gstate.hc.selected_driver, c.int_in(1)); })), always(ok()),
             always(afterwards([] { gstate.hc.selected_driver = DefaultHardcopyDriver; }))}),
        row("igrhardcopyoptions", RootWindow, &igrhardcopyoptions,
            [] {
                gstate.hc.options.set(1, 1000);
                return args(1, 2000);
            },
            // A code outside the table changes nothing; the page width takes
            // a value of 1 or more and keeps its own otherwise.
            {on(0, when([](const Call& c) { return HardcopyOptionTable::slot(static_cast<int>(c.int_in(0))) < 0; },
                        unchanged(options_state))),
             on(1, check([](const Call& c) {
                 EXPECT_EQ(gstate.hc.options.get(1), c.int_in(1) >= 1 ? c.int_in(1) : 1000);
             })),
             always(ok()), always(afterwards([] { gstate.hc.options.set(1, 1000); }))}),
        row("igrhardcopy", RootWindow, &igrhardcopy, [] { return args(OptS("S"), OptS()); },
            // "S" alone stops; any other name starts a run on it, which the
            // sweep stops again. A name that cannot be opened is reported
            // (error 2) and leaves hardcopy output off.
            {on(0, check([](const Call& c) {
                 const bool stop = !c.absent(0) && (c.text_in(0) == "S" || c.text_in(0) == "s");
                 if (stop) {
                     EXPECT_EQ(c.error, 0);
                     EXPECT_LE(gstate.hardcopy_flag, 0);
                 }
                 if (c.error != 0) {
                     EXPECT_LE(gstate.hardcopy_flag, 0) << "a run that failed to start left output on";
                 }
             })),
             always(afterwards([] { igrhardcopy("S"); }))}),
        row("igrprintimageselect", RootWindow, &igrprintimageselect, [] { return args(std::optional<int>(0)); },
            // 2 PostScript, 4 the raster printer, anything else the Windows
            // printer.
            {always(all({ok(), check([](const Call& c) {
                 const long long d = c.absent(0) ? 0 : c.int_in(0);
                 EXPECT_EQ(hcstate.ImagePrintOptions.ImagePrintDriver, d == 2 || d == 4 ? d : static_cast<long long>(DriverWindowsPrinter));
             })}))}),
        // A model outside the tables takes the default one; never a number
        // outside them.
        row("iprinter", NoNeed, &iprinter, [] { return args(1); },
            {always(all({ok(), check([](const Call&) {
                 EXPECT_FALSE(printer_model_name(hcstate.models.printer_model).find_first_not_of(' ') == std::string::npos);
             })}))}),
        row("iplotter", NoNeed, &iplotter, [] { return args(1); },
            {always(all({ok(), check([](const Call& c) {
                 const long long m = c.int_in(0);
                 EXPECT_EQ(hcstate.models.plotter_model, m >= 1 && m <= 10 ? m : 1);
             })}))}),
        row("iprinter2", NoNeed, &iprinter2, [] { return args(1); },
            {always(all({ok(), check([](const Call& c) {
                 const long long d = c.int_in(0);
                 if (d >= 1 && d <= 5) { EXPECT_EQ(hcstate.models.hpgl2_device, d); }
                 EXPECT_TRUE(hcstate.models.hpgl2_device >= 1 && hcstate.models.hpgl2_device <= 5);
             })}))}),
        row("WHardcopyOptions", RootWindow, &WHardcopyOptions,
            [] { return args(std::optional<int>(), static_cast<std::string*>(nullptr)); },
            // No driver has run its start (none is active): error 46 under
            // "WHardcopyOptions", whatever the unit, and nothing changes.
            {always(all({fails(46), reported_as("WHardcopyOptions"), unchanged(options_state)}))}),
        not_swept("yytmpprn", "no arguments"),
        not_swept("yyprncmd", "hands a file to the system's print command"),
        not_swept("yypgdlg1", "a modal option dialog over a driver's option table; swept through WHardcopyOptions"),
        not_swept("yypgdlg2", "as yypgdlg1"),
        // ---- the output channel -------------------------------------------------------------------
        row("yyprop", NoNeed, &yyprop,
            [] {
                txt_set(DriverText, "chan.out");
                return args(2);
            },
            // Channels 1..4: a unit outside them is error 1 under "YYPROU"
            // and opens nothing.
            {always(check([](const Call& c) {
                 const long long u = c.int_in(0);
                 EXPECT_EQ(c.error, u >= 1 && u <= 4 ? 0 : 1);
                 Int h = -7;
                 yyprfh(static_cast<int>(u), h);
                 EXPECT_EQ(h >= 0, u >= 1 && u <= 4);
                 yyprcl(static_cast<int>(u));
                 hcstate.HardcopyErrorFlag = 0;
             }))}),
        row("yyprwl", NoNeed, &yyprwl,
            [] {
                open_channel();
                return args(2, sv("line"));
            },
            // The text, its full length, and CR LF; a closed channel or one
            // outside 1..4 is error 2 and writes nothing.
            {on(0, check([](const Call& c) {
                 const std::string t = channel_text();
                 EXPECT_EQ(c.error, c.int_in(0) == 2 ? 0 : 2);
                 EXPECT_EQ(t, c.int_in(0) == 2 ? "line\r\n" : "");
             })),
             on(1, writes([](const Call& c, const std::string& t) {
                 EXPECT_TRUE(t == c.text_in(1) + "\r\n") << "the line written differs";
             })),
             at_nominal(writes([](const Call&, const std::string& t) { EXPECT_EQ(t, "line\r\n"); }))}),
        row("yyprou", NoNeed, &yyprou,
            [] {
                open_channel();
                return args(2, sv("bytes"));
            },
            {on(0, check([](const Call& c) {
                 const std::string t = channel_text();
                 EXPECT_EQ(c.error, c.int_in(0) == 2 ? 0 : 2);
                 EXPECT_EQ(t, c.int_in(0) == 2 ? "bytes" : "");
             })),
             on(1, writes([](const Call& c, const std::string& t) { EXPECT_TRUE(t == c.text_in(1)); })),
             at_nominal(writes([](const Call&, const std::string& t) { EXPECT_EQ(t, "bytes"); }))}),
        row("yyprbu", NoNeed, &yyprbu,
            [] {
                open_channel();
                return args(2, 16, 0);
            },
            // The first N bytes of the work block, N held to 0..40000.
            {on(1, writes([](const Call& c, const std::string& t) {
                 EXPECT_EQ(static_cast<long long>(t.size()), std::clamp<long long>(c.int_in(1), 0, 40000));
             })),
             on(2, writes([](const Call& c, const std::string& t) { EXPECT_EQ(t.size(), c.int_in(2) ? 18u : 16u); })),
             on(0, check([](const Call& c) {
                 const std::string t = channel_text();
                 EXPECT_EQ(t.size(), c.int_in(0) == 2 ? 16u : 0u);
             })),
             at_nominal(writes([](const Call&, const std::string& t) { EXPECT_EQ(t.size(), 16u); }))}),
        row("yyprcl", NoNeed, &yyprcl,
            [] {
                open_channel();
                yyprwl(2, "kept");
                return args(2);
            },
            // Closing puts what was gathered in the file; a unit that is not
            // open closes nothing.
            {always(all({ok(), check([](const Call& c) {
                 const std::string t = channel_text();
                 EXPECT_EQ(t, "kept\r\n") << (c.int_in(0) == 2 ? "the close lost the line" : "");
             })}))}),
        row("yyprfh", NoNeed, &yyprfh,
            [] {
                open_channel();
                return args(2, Int(-7));
            },
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_out(1) >= 0, c.int_in(0) == 2); })),
             always(afterwards([] { channel_text(); }))}),
        // ---- the drivers' entries: an operation outside 1..40 is ignored -----------------------
        row("xxhpgl", RootWindow, &xxhpgl, driver_at_operation_39, driver_operations()),
        row("xxhpgl2", RootWindow, &xxhpgl2, driver_at_operation_39, driver_operations()),
        row("xxpost", RootWindow, &xxpost, driver_at_operation_39, driver_operations()),
        row("xxsvg", RootWindow, &xxsvg, driver_at_operation_39, driver_operations()),
        row("xxdxf", RootWindow, &xxdxf, driver_at_operation_39, driver_operations()),
        row("xxcgm", RootWindow, &xxcgm, driver_at_operation_39, driver_operations()),
        row("xxwin", RootWindow, &xxwin, driver_at_operation_39, driver_operations()),
        row("xxwmf", RootWindow, &xxwmf, driver_at_operation_39, driver_operations()),
        // ---- the line writers' table is sweep_writers.cpp; the number text of SVG ----------------
        row("yysvg1", NoNeed, &yysvg1, [] { return args(1.5); },
            // A number of the document: never "nan" or "inf" (such a value
            // is 0), never asterisks.
            {always(check([](const Call& c) {
                const std::string t = shown(c.result);
                EXPECT_EQ(t.find_first_not_of("\"-0123456789."), std::string::npos) << t;
            })),
             at_nominal(result_is(Value(std::string("1.5"))))}),
        not_swept("yyhpg7", "no arguments"),
        row("roman8", NoNeed, &roman8, [] { return args(static_cast<unsigned char>(0xE9)); },
            // Codes below 161 stay; above, a Roman-8 code of the upper half.
            {always(check([](const Call& c) {
                const long long in = c.int_in(0) & 0xFF, out = c.int_result();
                if (in < 161) { EXPECT_EQ(out, in); }
            }))}),
        row("trimmed", NoNeed, &trimmed, [] { return args(sv("  ab  ")); },
            {always(check([](const Call& c) {
                std::string t = c.text_in(0);
                const auto a = t.find_first_not_of(' ');
                t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
                EXPECT_TRUE(shown(c.result) == shown(Value(t)));
            }))}),
        // The CGM file writer gathers its octets until the operation ends.
        row("yycgm3", RootWindow, &yycgm3,
            [] {
                cgmstate.pending.clear();
                gstate.hc.x_scale = gstate.hc.y_scale = 1.0f;
                return args(100.0f, 200.0f);
            },
            // A point: two 16-bit VDC values, clamped; four octets whatever
            // the coordinates.
            {always(check([](const Call&) { EXPECT_EQ(cgmstate.pending.size(), 4u); }))}),
        row("yycgm5", RootWindow, &yycgm5,
            [] {
                cgmstate.pending.clear();
                return args(Int(7));
            },
            {always(check([](const Call&) { EXPECT_EQ(cgmstate.pending.size(), 2u); }))}),
        row("yycgm6", RootWindow, &yycgm6,
            [] {
                cgmstate.pending.clear();
                return args(Int(7), Int(8));
            },
            {always(check([](const Call&) { EXPECT_EQ(cgmstate.pending.size(), 4u); }))}),
        row("yycgm2", RootWindow, &yycgm2,
            [] {
                cgmstate.pending.clear();
                return args(Int(4), Int(1), Int(8));
            },
            // A header word, or four octets of the long form.
            {always(check([](const Call&) {
                 const std::size_t n = cgmstate.pending.size();
                 EXPECT_TRUE(n == 2 || n == 4) << n;
             }))}),
        row("yycgm4", RootWindow, &yycgm4,
            [] {
                cgmstate.pending.clear();
                return args(Int(5), Int(23), Int(10), Int(20), Int(30));
            },
            // Header and red, green, blue and a pad octet: six octets.
            {always(check([](const Call&) { EXPECT_EQ(cgmstate.pending.size(), 6u); }))}),
        row("yycgm7", RootWindow, &yycgm7,
            [] {
                cgmstate.pending.clear();
                return args(sv("Title"), Int(5));
            },
            // N characters of the text (blanks past its end); none for N of
            // 0 or less: a count octet, at most the text and a pad.
            // A count past the text goes on in blanks as far as it says: the
            // count's edges stop at 1 (INT_MAX would be 2 GiB of blanks).
            Opts{.counts = 2},
            {on(1, check([](const Call& c) {
                 const long long n = std::max(0LL, c.int_in(1));
                 EXPECT_LE(static_cast<long long>(cgmstate.pending.size()), n + 8);
             }))}),
        row("yycgm8", RootWindow, &yycgm8,
            [] {
                cgmstate.pending.clear();
                return args(sv("Title"), Int(5));
            },
            // A count past the text goes on in blanks as far as it says: the
            // count's edges stop at 1 (INT_MAX would be 2 GiB of blanks).
            Opts{.counts = 2},
            {on(1, check([](const Call& c) {
                 const long long n = std::max(0LL, c.int_in(1));
                 EXPECT_LE(static_cast<long long>(cgmstate.pending.size()), n + 8);
             }))}),
        row("yycgm1", RootWindow, &yycgm1, [] { return args(Int(10), Int(20), Int(30)); },
            // Colour mode 0 keeps the colour as it is.
            {always(all({ok(), kept(0), kept(1), kept(2)}))}),
        not_swept("yycgm9", "a gradient callback: takes bare arrays of vertices and triangles with their counts"),
        not_swept("yyhpgl2a", "no arguments"),
    };
    for (auto part : {hardcopy_layer_rows, raster_rows, hardcopy_helper_rows})
        for (Row& r : part()) rows.push_back(std::move(r));
    return rows;
}

}  // namespace sweep
