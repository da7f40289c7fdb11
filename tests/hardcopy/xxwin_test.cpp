// The Windows printer driver against a stand-in printer layer that records
// its calls, the printer layer's own drawing rules on a pixel surface, and
// the printer query.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/windriver.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_printer.h"
#include "tests/support/graphics_test.h"

namespace {

// What the stand-in layer saw and answers.
struct StandIn {
    std::vector<std::string> calls;
    // The ten values the info callback hands back, in order. The query stores 648, 468, 72 and 72
    // as options 1 to 4. The last value is the error, which FailedQueryFailsTheBegin sets to 1801
    // with every other value 0.
    std::array<std::int32_t, 10> info{792, 612, 648, 468, 72, 72, 1, 1, 16777216, 0};
    // Open returns this for both axes. Begin then gets 648 / 72 x 600 = 5400 by 468 / 72 x 600 =
    // 3900 page pixels, which is 6.75 and 6.5 printer pixels per drawable pixel on an 800 x 600
    // drawable.
    std::int32_t resolution = 600;
    // Textlength always reports this width. At an x scale of 6.75 it comes back as 100 drawable
    // units.
    std::int32_t text_width = 675;
};
// It is a global because the layer's callbacks capture nothing. SetUp resets it for each test.
StandIn stand;

// Joins the numbers with single spaces, with no leading or trailing blank; an empty list gives an
// empty string.
std::string str(std::initializer_list<std::int32_t> v) {
    std::string s;
    for (std::int32_t x : v) {
        if (!s.empty()) s += ' ';
        s += std::to_string(x);
    }
    return s;
}

// Replaces the printer layer's callbacks with recorders, so the driver's output can be checked as
// text. Startpage records nothing.
void install_stand_in() {
    WindowsDrawingLayer& l = printer_gdi;
    l.colour = [](std::int32_t r, std::int32_t g, std::int32_t b) { stand.calls.push_back("colour " + str({r, g, b})); };
    l.line = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        stand.calls.push_back("line " + str({a, b, c, d}));
    };
    l.ellipse = [](std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t f) {
        stand.calls.push_back("ellipse " + str({x, y, rx, ry, f}));
    };
    l.rectangle = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        stand.calls.push_back("rectangle " + str({a, b, c, d}));
    };
    l.arc = [](std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs, std::int32_t ys,
               std::int32_t xe, std::int32_t ye) { stand.calls.push_back("arc " + str({x, y, rx, ry, xs, ys, xe, ye})); };
    l.outlinearc = [](std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t xs,
                      std::int32_t ys, std::int32_t xe, std::int32_t ye, std::int32_t m) {
        stand.calls.push_back("outlinearc " + str({x, y, rx, ry, xs, ys, xe, ye, m}));
    };
    l.polpoint = [](std::int32_t x, std::int32_t y, std::int32_t i) { stand.calls.push_back("polpoint " + str({x, y, i})); };
    l.polygon = [](std::int32_t n, std::int32_t e) { stand.calls.push_back("polygon " + str({n, e})); };
    l.polyline = [](std::int32_t n) { stand.calls.push_back("polyline " + str({n})); };
    l.point = [](std::int32_t x, std::int32_t y) { stand.calls.push_back("point " + str({x, y})); };
    l.clip = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        stand.calls.push_back("clip " + str({a, b, c, d}));
    };
    l.textsize = [](std::int32_t w, std::int32_t& h, std::int32_t& asc, std::int32_t angle, std::int32_t family,
                    std::int32_t style, std::string_view name) {
        stand.calls.push_back("textsize " + str({w, h, angle, family, style}) + " " + std::string(name));
        // Integer ascent of three quarters of the height: a height of 64 gives 48, the ascent the
        // font case relies on.
        asc = h * 3 / 4;
    };
    l.drawstring = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t align,
                      std::int32_t opaque, std::string_view t) {
        stand.calls.push_back("drawstring " + str({a, b, c, d, align, opaque}) + " " + std::string(t));
    };
    l.textlength = [](std::int32_t& w, std::string_view t) {
        w = stand.text_width;
        stand.calls.push_back("textlength " + std::string(t));
    };
    l.linetype = [](std::int32_t t) { stand.calls.push_back("linetype " + str({t})); };
    l.linewidth = [](std::int32_t w) { stand.calls.push_back("linewidth " + str({w})); };
    l.startpage = [] {};
    l.info = [](std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d, std::int32_t& e, std::int32_t& f,
                std::int32_t& g, std::int32_t& h, std::int32_t& i, std::int32_t& j) {
        stand.calls.push_back("info");
        const auto& v = stand.info;
        a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7], i = v[8], j = v[9];
    };
    l.open = [](std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y, std::int32_t& rx, std::int32_t& ry,
                std::int32_t& colours, std::int32_t& err, std::int32_t&, std::int32_t land, std::int32_t copies,
                std::string_view doc) {
        stand.calls.push_back("open " + str({w, h, x, y, land, copies}) + " " + std::string(doc));
        // Both resolutions are 600, and an error of 0 lets the begin go on.
        rx = ry = stand.resolution;
        colours = 16777216;
        err = 0;
    };
    l.dump = [] { stand.calls.push_back("dump"); };
    l.close = [] { stand.calls.push_back("close"); };
}

// An 800 x 600 drawable whose world window covers it all, RGB colours, and the Windows printer
// driver registered and selected for each test.
class PrinterDriver : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Resets the recorded calls and answers before the callbacks are installed again.
        stand = StandIn{};
        install_stand_in();
        // The driver has to be in the table before igrhardcopyselect picks it.
        grlinks.hardcopy_drivers[DriverWindowsPrinter] = &xxwin;
        GraphicsState& g = gstate;
        g.width = 800, g.height = 600;
        g.extent_x = 799.99f, g.extent_y = 599.99f;
        g.wx1 = 0.0f, g.wy1 = 0.0f, g.wx2 = 799.99f, g.wy2 = 599.99f;
        g.area_width_x = g.area_width_y = 1.0f;
        g.ColourModel = 2;
        igrhardcopyselect(1, DriverWindowsPrinter);
    }
    // Opens a job as a start does.
    void begin() {
        // The same arguments as the begin case in OperationsOnTheStandInLayer.
        drvargs.K = 1;
        drvargs.IX[0] = 0;
        xxwin(OpBeginPicture);
    }
    void colour(std::int32_t rgb) {
        // The previous colour is kept before the change, because two-colour fills use both the
        // previous and the current colour.
        gstate.PreviousColour = gstate.CurrentColour;
        gstate.CurrentColour.rgb() = rgb;
        xxwin(OpColour);
    }
};

// The cases run in order on one driver state, and later ones rely on earlier ones: the scales come
// from the begin case, and the window and fill style set by the clip case stay in force.
// Reordering the cases changes their expected calls.
TEST_F(PrinterDriver, OperationsOnTheStandInLayer) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> calls;          // what the layer saw
        // Most cases check only the recorded calls.
        std::function<void()> check = [] {};
    };
    const std::vector<Case> cases = {
        {"probe", [] { drvargs.N = ProbeMarker; xxwin(OpInitialise); }, {},
         [] { EXPECT_EQ(drvargs.N, 10); }},
        {"query",
         [] {
             // With N and K both 0, the initialisation queries the printer. Its one layer call is
             // info.
             drvargs.N = 0, drvargs.K = 0;
             xxwin(OpInitialise);
         },
         {"info"},
         [] {
             const HardcopyOptionTable& o = gstate.hc.options;
             EXPECT_EQ(str({o.get(1), o.get(2), o.get(3), o.get(4), o.get(5), o.get(8), o.get(7)}),
                       "648 468 72 72 1 1 0");
             EXPECT_EQ(hcstate.PrinterAvailable(), 1);
             EXPECT_EQ(gstate.hc.active_driver, 10);
             EXPECT_EQ(gstate.device[HardcopySide].DeviceCapabilities, "00000111111111100010011011110");
         }},
        {"begin scales the drawable onto the page",
         [] {
             drvargs.K = 1, drvargs.IX[0] = 0;
             xxwin(OpBeginPicture);
         },
         {"open 648 468 72 72 1 1 Quindarolex graphic"},
         [] {
             // 5400 / 800 and 3900 / 600.
             EXPECT_FLOAT_EQ(gstate.hc.x_scale, 6.75f);
             EXPECT_FLOAT_EQ(gstate.hc.y_scale, 6.5f);
             EXPECT_EQ(xxwin_state.PrinterPagePixels, (std::array<std::int32_t, 2>{5400, 3900}));
         }},
        {"line",
         [] {
             drvargs.X = {100, 700, 0, 0}, drvargs.Y = {100, 500, 0, 0};
             // x times 6.75 gives 675 and 4725. The expected y values fit 3899 - 6.5 y: 100
             // becomes 3249 and 500 becomes 649, so the printer's y runs downwards.
             xxwin(OpLine);
         },
         {"line 675 3249 4725 649"}},
        {"clipped rectangle and clip rounded outwards",
         [] {
             // This window stays in force for the later cases.
             gstate.wx1 = 100, gstate.wy1 = 100, gstate.wx2 = 700, gstate.wy2 = 500;
             gstate.FillStyle = 4;
             // The rectangle 50..750 by 50..550 is cut to the window 100..700 by 100..500.
             drvargs.K = 1, drvargs.X = {50, 750, 0, 0}, drvargs.Y = {50, 550, 0, 0};
             xxwin(OpRectanglePattern);
             // Drops the first recorded call, so that only the geometry is compared.
             stand.calls.erase(stand.calls.begin());  // the fill colour
             // The clip's bottom edge is 3250, one more than the rectangle's 3249.
             xxwin(OpClip);
         },
         {"rectangle 675 649 4725 3249", "clip 675 649 4725 3250"}},
        {"fill of two colours is their mean",
         [this] {
             gstate.FillStyle = 3;
             // With R + 256 G + 65536 B, 0xFF0000 is blue and 0x0000FF is red. Their mean is 127 0
             // 127, from (0 + 255) / 2 in red and in blue.
             colour(0xFF0000);
             colour(0x0000FF);
             stand.calls.clear();
             drvargs.K = 1, drvargs.X = {100, 200, 0, 0}, drvargs.Y = {100, 200, 0, 0};
             xxwin(OpRectanglePattern);
             drvargs.K = -1;
             // The call with K of -1 passes the previous colour to the layer and then the current
             // one, as the last two expected entries show.
             xxwin(OpRectanglePattern);
         },
         {"colour 127 0 127", "rectangle 675 2599 1350 3249", "colour 0 0 255", "colour 255 0 0"}},
        {"pen width from the line thickness",
         [] {
             gstate.hc.options.set(9, 5);
             xxwin(OpLineWidth);
             xxwin_state.PrinterResolutionReal = {300.0f, 300.0f};
             xxwin(OpLineWidth);
         },
         {"linewidth 3", "linewidth 1"}},
        {"font of kind 1: left-aligned, no underline",
         [] {
             TextState& t = gstate.text;
             gstate.area_size_x = 800, gstate.area_size_y = 600;
             t.char_width = 0.01f, t.char_height = 0.02f, t.TextPitch = 1, t.TextStyle = 4 | 1, t.justification = 1;
             t.HardwareFontFamily = 2;
             xxwin(OpFont);
             txt_set(DriverText, "abc");
             // x of 100 and 200 become 675 and 1350. y of 300 becomes 3899 - 1950 = 1949, and the
             // 16-pixel shift brings it to 1965.
             drvargs.IX[0] = 3, drvargs.X = {100, 0, 200, 0}, drvargs.Y = {300, 0, 300, 0};
             t.cos_angle = 1.0f, t.sin_over_r = 0.0f;
             xxwin(OpText);
         },
         // 8 x 6.75 x 0.607 = 32.8, 12 x 6.5 x 0.821 = 64.0; the baseline
         // moves down by ascent minus half the cell: 48 - 32 = 16 printer
         // pixels.
         {"textsize 32 64 0 2 1 ", "drawstring 675 1965 1350 1965 0 0 abc"}},
        {"thin wedge",
         [] {
             gstate.FillStyle = 4;
             gstate.aspect_ratio = 648.0f / 468.0f;
             drvargs.K = 1;
             // The centre (400, 300) becomes (2700, 1949) and the radius of 100 becomes 675 by
             // 650. The tiny sweep leaves the start and end points one pixel apart.
             drvargs.X = {400, 100, 0.001f, 45}, drvargs.Y = {300, 100, 0.001f, 1};
             xxwin(OpSectorPattern);
             // Drops the first recorded call, as the clip case does.
             stand.calls.erase(stand.calls.begin());
         },
         {"arc 2700 1949 675 650 3374 1949 3373 1948"}},
        // 200 + 138 cos 90° lies just below 200 (the single-precision angle
        // is a little more than a right angle): as a REAL it is 200, and
        // 6.75 times it 1350, where the exact product 1349.99995 cut to 1349.
        {"radial points from REALs",
         [] {
             const float right = 90.0f * 3.14159265f / 180.0f;
             gstate.fill_density = 3;
             drvargs.X = {200, 138, right, 90}, drvargs.Y = {0, 138, 2.0f * right, 90};
             // The radius of 138 becomes 931 across (931.5 cut) and 897 down (138 x 6.5). The
             // centre (200, 0) becomes (1350, 3899).
             xxwin(OpArc);
         },
         {"outlinearc 1350 3899 931 897 1350 3002 418 3899 3"}},
        // 0.01 and 0.02 as REALs lie a little low: exact products give
        // 53.9999999 and 77.9999984, a font of 53 by 77.
        {"font of 54 by 78 from REALs",
         [] {
             TextState& t = gstate.text;
             gstate.area_size_x = 800, gstate.area_size_y = 600;
             t.char_width = 0.01f, t.char_height = 0.02f, t.TextPitch = 0, t.TextStyle = 0;
             t.HardwareFontFamily = 2;
             // 0.01 x 800 x 6.75 = 54 and 0.02 x 600 x 6.5 = 78 in exact arithmetic.
             xxwin(OpFont);
         },
         {"textsize 54 78 0 2 0 "}},
        // 5400 / 801 as a REAL lies a little low: the exact products of
        // 89 and 178 are 599.99998 and 1199.99997.
        {"line on a drawable 801 pixels wide",
         [] {
             gstate.width = 801;
             gstate.extent_x = 800.99f;
             // With K of -1, begin rescales to 5400 / 801 without opening a job, so the only call
             // recorded is the line.
             drvargs.K = -1;
             xxwin(OpBeginPicture);
             drvargs.X = {89, 178, 0, 0}, drvargs.Y = {100, 100, 0, 0};
             xxwin(OpLine);
             gstate.width = 800;
             gstate.extent_x = 799.99f;
             // Brings the 800-pixel width and its scale back for the cases that follow.
             xxwin(OpBeginPicture);
         },
         {"line 600 3249 1200 3249"}},
        {"text width in drawable units",
         [] {
             txt_set(DriverText, "abcdef");
             // K keeps only the first 4 characters, so the layer measures "abcd".
             drvargs.K = 4;
             xxwin(OpTextWidth);
         },
         {"textlength abcd"},
         [] {
             EXPECT_FLOAT_EQ(drvargs.X[0], 100.0f);
             EXPECT_EQ(drvargs.N, 1);
         }},
        {"keep options",
         [] {
             for (int k = 1; k <= 6; ++k) gstate.hc.options.set(k, 100 + k);
             // The marker keeps options 1 to 5. Option 6 ends up 0, and no layer call is made.
             drvargs.N = 0, drvargs.K = KeepOptionsMarker;
             xxwin(OpInitialise);
         },
         {},
         [] {
             const HardcopyOptionTable& o = gstate.hc.options;
             EXPECT_EQ(str({o.get(1), o.get(2), o.get(3), o.get(4), o.get(5), o.get(6)}), "101 102 103 104 105 0");
         }},
        {"end of page and end", [] { xxwin(OpEndPage); xxwin(OpEndOutput); }, {"dump", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand.calls.clear();
        c.act();
        EXPECT_EQ(stand.calls, c.calls);
        c.check();
    }
}

TEST_F(PrinterDriver, MonochromeAndColourModes) {
    // A printer with two colours. The query case's 16777216 colours left option 7 at 0; here it
    // becomes 1.
    stand.info[8] = 2;
    drvargs.N = 0, drvargs.K = 0;
    xxwin(OpInitialise);
    EXPECT_EQ(gstate.hc.options.get(7), 1);
    begin();
    stand.calls.clear();
    // Lines and text black, except white; fills keep their colour.
    colour(0x0000FF);
    // These calls and the two below make the first five expected entries. Red and the colour index
    // 0 come out as black and white. The red fill stays 255 0 0.
    colour(16777215);
    gstate.ColourModel = 1;
    gstate.CurrentColour.index() = 0;
    xxwin(OpColour);
    gstate.ColourModel = 2;
    colour(0x0000FF);
    gstate.FillStyle = 4;
    drvargs.K = 1, drvargs.X = {100, 200, 0, 0}, drvargs.Y = {100, 200, 0, 0};
    xxwin(OpRectanglePattern);
    EXPECT_EQ(std::vector<std::string>(stand.calls.begin(), stand.calls.begin() + 5),
              (std::vector<std::string>{"colour 0 0 0", "colour 255 255 255", "colour 255 255 255", "colour 0 0 0",
                                        "colour 255 0 0"}));

    // Colour mode 2 swaps black and white only; mode 1 inverts.
    struct Swap {
        std::int32_t mode;
        std::array<std::int32_t, 3> in, out;
    };
    // In mode 2, black and the near-black (5, 9, 2) come back as 255 minus each part, while (5,
    // 200, 2) is unchanged. Mode 1 takes 255 minus every part, and mode 0 changes nothing.
    const Swap swaps[] = {{2, {0, 0, 0}, {255, 255, 255}}, {2, {5, 9, 2}, {250, 246, 253}},
                          {2, {5, 200, 2}, {5, 200, 2}},    {1, {5, 200, 2}, {250, 55, 253}},
                          {0, {0, 0, 0}, {0, 0, 0}}};
    for (const Swap& s : swaps) {
        gstate.hc.options.set(6, s.mode);
        std::array<std::int32_t, 3> c = s.in;
        yywin1(c[0], c[1], c[2]);
        EXPECT_EQ(c, s.out) << s.mode;
    }
}

TEST_F(PrinterDriver, FailedQueryFailsTheBegin) {
    // Every value 0 and the error 1801, the case of a query that fails.
    stand.info = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1801};
    drvargs.N = 0, drvargs.K = 0;
    xxwin(OpInitialise);
    settle_printer_query();   // the query the initialisation put off
    EXPECT_EQ(hcstate.PrinterAvailable(), 0);
    gstate.hardcopy_flag = 1;
    infoerror(1);
    stand.calls.clear();
    // The begin makes no layer call. It records error 1801 and clears the hard-copy flag, as the
    // checks below show.
    begin();
    EXPECT_EQ(infoerror(1), 1);
    EXPECT_EQ(infoerror(2), 1801);
    EXPECT_EQ(gstate.hardcopy_flag, 0);
    EXPECT_TRUE(stand.calls.empty());
}

// The printer layer draws on a pixel surface here, so that its rules show.
class PrinterLayer : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Where inches are used the PDF printer's paper is Letter, whose
        // sizes these cases hold.
        os_config().measurement_system = 1;
        // A 200 x 200 bitmap stands in for the printer's context, so the layer's drawing can be
        // read back pixel by pixel.
        wtab.gPrDC = os_create_compatible_dc(0);
        os_select_object(wtab.gPrDC, os_create_compatible_bitmap(wtab.gPrDC, 200, 200));
        yywprcolour(255, 0, 0);
    }
    // Red reads back as 0x0000FF, red in the low byte, the same order as R + 256 G + 65536 B.
    std::uint32_t at(int x, int y) { return os_get_pixel(wtab.gPrDC, x, y); }
};

TEST_F(PrinterLayer, DrawingRules) {
    // A rectangle reaches two pixels beyond its corner, so it covers it.
    yywprrectangle(10, 10, 20, 20);
    EXPECT_EQ(at(20, 20), 0x0000FFu);
    EXPECT_EQ(at(21, 21), 0u);
    EXPECT_EQ(at(9, 10), 0u);
    // An ellipse's box: one pixel more on the left and top, two on the
    // right and bottom: radius 10 around 100 is the box 89..112, which
    // covers 89..111.
    yywprellipse(100, 100, 10, 10, 4);
    EXPECT_EQ(at(89, 100), 0x0000FFu);
    EXPECT_EQ(at(111, 100), 0x0000FFu);
    EXPECT_EQ(at(100, 89), 0x0000FFu);
    EXPECT_EQ(at(88, 100), 0u);
    EXPECT_EQ(at(112, 100), 0u);
    // A solid line ends on its end pixel, so does an open polyline; a
    // dashed line gets no extra pixel.
    yywprline(30, 50, 40, 50);
    EXPECT_EQ(at(40, 50), 0x0000FFu);
    yywprlinetype(2);
    yywprline(30, 60, 39, 60);
    EXPECT_EQ(at(39, 60), 0u);
    yywprlinetype(0);
    // Points 0, 1 and 2 of the polyline, given in index order.
    for (auto [i, x, y] : {std::tuple{0, 50, 150}, {1, 60, 150}, {2, 60, 160}}) yywprpolpoint(x, y, i);
    yywprpolyline(3);
    EXPECT_EQ(at(60, 160), 0x0000FFu);
    EXPECT_EQ(at(60, 161), 0u);
    // A point of width 4 at (170, 170): the square (168, 168) .. (173, 173)
    // without a pen, pixels 168 .. 171.
    yywprlinewidth(4);
    yywprpoint(170, 170);
    EXPECT_EQ(at(168, 168), 0x0000FFu);
    EXPECT_EQ(at(171, 171), 0x0000FFu);
    EXPECT_EQ(at(172, 171), 0u);
    EXPECT_EQ(at(167, 168), 0u);
    // Alignment 3 draws nothing.
    yywprdrawstring(10, 190, 100, 190, 3, 1, "nothing");
    for (int x = 10; x < 100; ++x) EXPECT_EQ(at(x, 185), 0u);
}

TEST_F(PrinterLayer, DashesScaledToThePrinter) {
    wtab.WinNT = 1;
    wtab.wScreenDPI = 96;
    printer_layer.resolution = 600;
    yywprlinewidth(3);
    // At width 3 the dash pattern is 6 on and 27 off. Pattern 3 repeats that pair and adds a
    // 50-pixel dash.
    EXPECT_EQ(printer_layer.dash[0], (std::vector<std::uint32_t>{6, 27}));
    EXPECT_EQ(printer_layer.dash[3], (std::vector<std::uint32_t>{6, 27, 6, 27, 50, 27}));
    yywprlinewidth(1);
    // Width 1 leaves the dash at 6 and shortens the gap to 25.
    EXPECT_EQ(printer_layer.dash[0], (std::vector<std::uint32_t>{6, 25}));
}

TEST_F(PrinterLayer, ThePdfPrintersPaperFollowsTheUsersMeasures) {
    // Metric measures: A4, the paper the page set-up offers too.
    os_config().measurement_system = 2;
    std::array<std::int32_t, 10> v{};
    yywprinfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_EQ(v[0], 842);
    // 595 is allowed to be one point out.
    EXPECT_NEAR(v[1], 595, 1);
    EXPECT_EQ(v[9], 0);
}

TEST_F(PrinterLayer, QueryOfThePdfPrinter) {
    // The choices of the page set-up dialog are forgotten at the query.
    wtab.printer_to_change().page_setup.prSize = 9;
    wtab.printer_to_change().page_setup.prMedia = 3;
    wtab.printer_to_change().PageDlgShown = 1;
    std::array<std::int32_t, 10> v{};
    yywprinfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_EQ(v, (std::array<std::int32_t, 10>{792, 612, 648, 468, 72, 72, 1, 1, 16777216, 0}));
    // The query resets the stored page set-up to these values and clears the dialog flag.
    EXPECT_EQ(wtab.printer().page_setup.prSize, -1);
    EXPECT_EQ(wtab.printer().page_setup.prMedia, 99999);
    EXPECT_EQ(wtab.printer().PageDlgShown, 0);
    EXPECT_EQ(wtab.printer().lpPrintType, "Quindarolex PDF");
    EXPECT_EQ(wtab.printer().lpPrintDriver, "PDF");
    EXPECT_EQ(wtab.printer().lpPrintPort, "FILE:");

    // Stored names are used as they are: the profile is not read again.
    wtab.printer_to_change().lpPrintDriver = "kept";
    wtab.printer_to_change().PageDlgShown = 1;
    yywprinfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_EQ(v[9], 0);
    EXPECT_EQ(wtab.printer().lpPrintDriver, "kept");
    EXPECT_EQ(wtab.printer().PageDlgShown, 1);

    // The fields of the "Device" entry; without commas it is all the name,
    // and the port is all after the second comma.
    // The entry ends at a NUL, as a profile string does.
    struct Entry {
        std::string_view text;
        const char* type;
        const char* driver;
        const char* port;
    };
    // Blanks after a comma are dropped. A second comma ends the driver, and the port keeps any
    // later commas. An entry of three commas leaves "," as the port.
    const Entry entries[] = {{"Quindarolex PDF", "Quindarolex PDF", "", ""},
                             {"Office,  CUPS,   lp0,more", "Office", "CUPS", "lp0,more"},
                             {"Plotter,winspool,Ne01:,Ne02:, x", "Plotter", "winspool", "Ne01:,Ne02:, x"},
                             {"Laser,,", "Laser", "", ""},
                             {"Laser,,,", "Laser", "", ","},
                             {std::string_view("Laser,PCL\0,lp0", 14), "Laser", "PCL", ""},
                             {std::string_view("Quindarolex PDF\0,PDF,FILE:", 26), "Quindarolex PDF", "", ""}};
    for (const Entry& e : entries) {
        os_config().printer_name = std::string(e.text);
        EXPECT_EQ(yywprintername(), 1);
        EXPECT_EQ(wtab.printer().lpPrintType, e.type);
        EXPECT_EQ(wtab.printer().lpPrintDriver, e.driver);
        EXPECT_EQ(wtab.printer().lpPrintPort, e.port);
    }
    // The entry is read into 551 characters: a port beyond them is cut there.
    os_config().printer_name = "Laser," + std::string(300, 'd') + "," + std::string(300, 'p');
    EXPECT_EQ(yywprintername(), 1);
    EXPECT_EQ(wtab.printer().lpPrintDriver, std::string(31, 'd'));
    EXPECT_EQ(wtab.printer().lpPrintPort, std::string(551 - 307, 'p'));
    // A name without commas still finds the PDF printer.
    os_config().printer_name = "Quindarolex PDF";
    // Clearing GotPrName makes the next query read the name again.
    wtab.printer_to_change().GotPrName = 0;
    yywprinfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_EQ(v[0], 792);
    EXPECT_EQ(v[9], 0);
    // A printer that is not there: every output 0 and an OS code.
    os_config().printer_name = "Absent,CUPS,lp";
    wtab.printer_to_change().GotPrName = 0;
    yywprinfo(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    EXPECT_EQ(v[0], 0);
    EXPECT_NE(v[9], 0);
    // With the printer absent, no device context is made either.
    EXPECT_EQ(yywprgetdc(0, 1), 0);
}

TEST_F(PrinterLayer, DeviceContextTakesTheChoices) {
    os_config().printer_name = "";
    yywprintername();
    // Landscape and the A4 paper of the page set-up: the context's paper.
    wtab.printer_to_change().page_setup.prSize = 9;
    const OsDC dc = yywprgetdc(1, 2);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(os_get_device_caps(dc, OS_PHYSICALWIDTH), 7017);   // 842 points at 600 per inch
    // The paper comes from the stored size of 9 together with landscape: 842 x 600 / 72 = 7016.7
    // rounds to 7017, and 595 gives 4958.
    EXPECT_EQ(os_get_device_caps(dc, OS_PHYSICALHEIGHT), 4958);  // 595 points
    os_delete_dc(dc);
    // A paper the printer does not know is passed over.
    wtab.printer_to_change().page_setup.prSize = 30000;
    const OsDC letter = yywprgetdc(0, 1);
    // The unknown size of 30000 falls back to Letter: 612 / 72 x 600 = 5100.
    EXPECT_EQ(os_get_device_caps(letter, OS_PHYSICALWIDTH), 5100);
    os_delete_dc(letter);
}

}  // namespace

namespace {

// The device-independent bitmap of the window dump at the display depths:
// bit count, colour table and padded rows; then the dump itself prints.
TEST_F(PrinterLayer, DumpBitmapsAtEveryDisplayDepth) {
    struct Depth {
        int colour_bits, width, bits;
        std::int32_t table;
        std::uint32_t image;  // 10 rows
    };
    // Rows are padded to 4 bytes. At 24 bits, 640 x 3 = 1920 per row. At 8 bits, 101 becomes 104;
    // at 4 bits, 51 bytes become 52; at 1 bit, 13 bytes become 16; each is times 10 rows. The
    // tables are 256, 16 and 2 entries of 4 bytes.
    const Depth depths[] = {{24, 640, 24, 0, 19200}, {16, 640, 24, 0, 19200}, {8, 101, 8, 1024, 1040},
                            {4, 101, 4, 64, 520}, {1, 101, 1, 8, 160}};
    TempDir dir(true);
    yywprintername();
    std::vector<std::uint32_t> palette(256);
    // A grey ramp, used only as the palette of the 8-bit case.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint32_t>(i * 0x010101);
    for (const Depth& d : depths) {
        SCOPED_TRACE(d.colour_bits);
        os_config().colour_bits = d.colour_bits;
        wtab.gPal256 = d.colour_bits == 8 ? os_create_palette(palette) : 0;
        const OsDC dc = os_create_compatible_dc(0);
        const OsObject bitmap = os_create_compatible_bitmap(dc, d.width, 10);
        OsBitmapDesc desc;
        ASSERT_TRUE(os_get_bitmap_desc(bitmap, desc));
        const int depth = desc.planes * desc.bits_pixel;
        // Both the 24- and the 16-bit display give a 24-bit bitmap.
        const int bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
        EXPECT_EQ(bits, d.bits);
        // A 40-byte info header with room for the largest table: width at offset 4, 10 rows at 8,
        // one plane at 12 and the bit count at 14.
        std::vector<std::uint8_t> info(40 + 1024, 0);
        info[0] = 40, info[4] = static_cast<std::uint8_t>(d.width), info[5] = static_cast<std::uint8_t>(d.width >> 8);
        info[8] = 10, info[12] = 1, info[14] = static_cast<std::uint8_t>(bits);
        if (wtab.gPal256) os_select_palette(dc, wtab.gPal256, false), os_realize_palette(dc);
        ASSERT_EQ(os_get_dibits(dc, bitmap, 0, 10, nullptr, info.data(), info.size()), 10);
        EXPECT_EQ(yywprpalsize(info.data(), info.size()), d.table);
        // Bytes 20 to 22 hold the image size that os_get_dibits filled in.
        EXPECT_EQ(info[20] | (info[21] << 8) | (info[22] << 16), static_cast<int>(d.image));
        os_delete_object(bitmap);
        os_delete_dc(dc);

        // The dump of a window of that depth.
        wtab.gDC = os_create_compatible_dc(0);
        os_select_object(wtab.gDC, os_create_compatible_bitmap(wtab.gDC, d.width, 40));
        std::int32_t err = 1;
        const std::string doc = "dump" + std::to_string(d.colour_bits);
        yywindumpstart(648, 468, 72, 72, err, 1, 1, doc.c_str());
        ASSERT_EQ(err, 0);
        yywindumpblit(0, 0, d.width - 1, 39, err);
        EXPECT_EQ(err, 0);
        yywindumpend();
        EXPECT_TRUE(std::filesystem::exists(doc + ".pdf"));
    }
    // A printer that cannot be opened: ERR 1 and no document.
    wtab.printer_to_change().lpPrintType = "Absent";
    std::int32_t err = 0;
    yywindumpstart(648, 468, 72, 72, err, 1, 1, "none");
    EXPECT_EQ(err, 1);
    EXPECT_FALSE(std::filesystem::exists("none.pdf"));
}

}  // namespace
