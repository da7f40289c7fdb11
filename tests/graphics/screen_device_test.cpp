// The screen device's operation table against a stand-in drawing layer that
// writes down every call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/screen.h"
#include "lib/window/quinda_state.h"
#include "tests/support/quinda_test.h"

namespace {

// Each stub drawing call appends one "name args" string here. SetUp clears it, and so does each
// test before the op it checks, so an expectation sees only the calls made by that op.
std::vector<std::string> g_log;

// Joins with commas and no trailing separator: {10, 49} gives "10,49" and an empty list gives an
// empty string. The expected strings are built with this too, so they match the stub log exactly.
std::string join(std::initializer_list<std::int32_t> v) {
    std::string s;
    for (std::int32_t x : v) {
        if (!s.empty()) s += ',';
        s += std::to_string(x);
    }
    return s;
}

void log(const char* name, std::initializer_list<std::int32_t> v) { g_log.push_back(std::string(name) + " " + join(v)); }

class ScreenDeviceTest : public QuindaTest {
protected:
    // Every callback of screen_gdi is replaced by a stub that logs its arguments, so no real
    // drawing layer is reached. The base SetUp runs first and the log is cleared before any op is
    // issued.
    void SetUp() override {
        QuindaTest::SetUp();
        g_log.clear();
        ScreenDrawingLayer& l = screen_gdi;
        l.line = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { log("line", {a, b, c, d}); };
        l.colour = [](std::int32_t a, std::int32_t b) { log("colour", {a, b}); };
        l.ellipse = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f) {
            log("ellipse", {a, b, c, d, e, f});
        };
        l.rectangle = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e) {
            log("rectangle", {a, b, c, d, e});
        };
        l.arc = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f,
                   std::int32_t g, std::int32_t h, std::int32_t k) { log("arc", {a, b, c, d, e, f, g, h, k}); };
        l.outlinearc = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                          std::int32_t f, std::int32_t g, std::int32_t h, std::int32_t k, std::int32_t m) {
            log("outlinearc", {a, b, c, d, e, f, g, h, k, m});
        };
        l.polpoint = [](std::int32_t a, std::int32_t b, std::int32_t c) { log("polpoint", {a, b, c}); };
        l.polygon = [](std::int32_t a, std::int32_t b) { log("polygon", {a, b}); };
        l.polyline = [](std::int32_t a) { log("polyline", {a}); };
        l.point = [](std::int32_t a, std::int32_t b) { log("point", {a, b}); };
        // The stub reports fixed channels 1, 2 and 3. ReadPixelOnAMetafileIsMinusOne expects them
        // packed as 1 + 2*256 + 3*65536 = 197121.
        l.getpixelrgb = [](std::int32_t x, std::int32_t y, std::int32_t& r, std::int32_t& g, std::int32_t& b) {
            log("getpixel", {x, y});
            r = 1;
            g = 2;
            b = 3;
        };
        l.clear = [](std::int32_t a, std::int32_t b, std::int32_t c) { log("clear", {a, b, c}); };
        l.clip = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { log("clip", {a, b, c, d}); };
        // The requested sizes come in through w and h and are logged before they are overwritten.
        // The stub then reports a font 520 wide, 12 high, with ascent 10; the cells_across
        // expectation in FontIsMadeOnlyWhenItsKeyChanges is derived from the 520.
        l.textsize = [](std::int32_t& w, std::int32_t& h, std::int32_t& asc, std::int32_t a, std::int32_t f,
                        std::int32_t fl, std::string_view) {
            log("textsize", {w, h, a, f, fl});
            w = 520;
            h = 12;
            asc = 10;
        };
        l.drawstring = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t j,
                          std::int32_t box, std::string_view, std::int32_t n) { log("drawstring", {a, b, c, d, j, box, n}); };
        l.palette = [](std::int32_t i, std::int32_t rgb, std::int32_t mode) { log("palette", {i, rgb, mode}); };
        l.plotmode = [](std::int32_t m) { log("plotmode", {m}); };
        l.linetype = [](std::int32_t t) { log("linetype", {t}); };
        l.linewidth = [](std::int32_t w) { log("linewidth", {w}); };
        // screen_flag 1 lets operations reach the layer;
        // IdleOperationsAndScreenGraphicsOffDoNothing shows 0 silences them. With height 50 the
        // expected surface rows are 49 - y.
        gstate.screen_flag = 1;
        gstate.width = 100;
        gstate.height = 50;
        gstate.extent_x = 99.99f;
        gstate.extent_y = 49.99f;
        gstate.DrawableType = 1;
        yypali();
    }
    // Issues one operation code through the device's dispatch, yygapi.
    void op(std::int32_t code) { yygapi(code); }
};

TEST_F(ScreenDeviceTest, CoordinatesAreFlippedIntoSurfaceRows) {
    struct Case {
        std::int32_t op;
        std::vector<std::string> want;
    };
    // With height 50 the y values map to rows 49 - y: 0→49, 49→0, 5→44, 6→43. That is why the
    // triangle's third point logs as row 44 and the quad's fourth as 43.
    drvargs.IX = {10, 20, 30, 40};
    drvargs.IY = {0, 49, 5, 6};
    const std::vector<Case> cases = {
        {OpLine, {"line 10,49,20,0"}},
        {OpEllipse, {"ellipse 10,49,20,49,4,0"}},
        {OpEllipsePattern, {"ellipse 10,49,20,49,5,3"}},
        {OpEllipseSolid, {"ellipse 10,49,20,49,6,4"}},
        {OpRectangleSolid, {"rectangle 10,0,20,49,4"}},
        {OpRectanglePattern, {"rectangle 10,0,20,49,3"}},
        {OpTriangleSolid, {"polpoint 10,49,0", "polpoint 20,0,1", "polpoint 30,44,2", "polygon 3,4"}},
        {OpQuadPattern, {"polpoint 10,49,0", "polpoint 20,0,1", "polpoint 30,44,2", "polpoint 40,43,3", "polygon 4,3"}},
        {OpPoint, {"point 10,49"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        g_log.clear();
        op(c.op);
        EXPECT_EQ(g_log, c.want);
    }
    // Point lists come from the work block, truncated, then flipped.
    quin01.X[0] = 1.9f;
    quin01.Y[0] = 2.9f;
    quin01.X[1] = 3.0f;
    quin01.Y[1] = 0.5f;
    drvargs.N = 2;
    g_log.clear();
    op(OpPolyline);
    EXPECT_EQ(g_log, (std::vector<std::string>{"polpoint 1,47,0", "polpoint 3,49,1", "polyline 2"}));
    // A count of zero still sends a polygon call, with no polpoint calls before it.
    drvargs.N = 0;
    g_log.clear();
    op(OpPolygonSolid);
    EXPECT_EQ(g_log, (std::vector<std::string>{"polygon 0,4"}));
}

// The first op covers the whole 100x50 drawable on type 1 and is logged as "clip 0,0,0,-1". Type 3
// passes the same rectangle through as 0,0,99,49.
TEST_F(ScreenDeviceTest, ClipIsRemovedForTheWholeDrawableExceptOnADialogField) {
    gstate.ix1 = 0;
    gstate.iy1 = 0;
    gstate.ix2 = 99;
    gstate.iy2 = 49;
    op(OpClip);
    gstate.DrawableType = 3;
    op(OpClip);
    gstate.DrawableType = 1;
    // The y range flips: iy2 49 becomes top row 0 and iy1 10 becomes bottom row 49 - 10 = 39. x
    // passes unchanged.
    gstate.ix1 = 5;
    gstate.iy1 = 10;
    op(OpClip);
    EXPECT_EQ(g_log, (std::vector<std::string>{"clip 0,0,0,-1", "clip 0,0,99,49", "clip 5,0,99,39"}));
}

TEST_F(ScreenDeviceTest, PaletteEntriesAreRealisedOncePerBatch) {
    // A 256-colour screen is the case where palette entries reach the layer. The third logged
    // number is the mode chosen from the batch flag in IX[3] and the entry's place in the batch.
    wtab.wScreenCols = 256;
    gstate.colour_count = 16;
    gstate.ColourModel = 1;
    gstate.CurrentColour = ColourTriple{{99, 99, 0}};
    gstate.PreviousColour = ColourTriple{{98, 98, 0}};
    struct Step {
        std::int32_t k, rgb, batch;
        const char* want;  // "" when nothing reaches the layer
    };
    const std::vector<Step> steps = {
        {1, 0x010203, 1, "palette 1,66051,1"},  // first of a batch: unrealise, set
        {2, 0x010204, 1, "palette 2,66052,2"},  // middle: set
        {3, 0x010205, 0, "palette 3,66053,3"},  // last: set, realise
        {4, 0x010206, 0, "palette 4,66054,0"},  // single entry
    };
    for (const Step& s : steps) {
        g_log.clear();
        drvargs.K = s.k;
        drvargs.IX[0] = s.rgb;
        drvargs.IX[3] = s.batch;
        op(OpPaletteEntry);
        EXPECT_EQ(g_log, std::vector<std::string>{s.want});
    }
    // An unchanged entry is skipped; one that is the current colour's
    // brings both colours back, previous first.
    std::int32_t same = 0;
    // Reads entry 5's current value into same, so setting entry 5 to it again is an unchanged
    // entry.
    yypalg16(5, same);
    // Makes entry 5 the current colour's device index, so the colour reset is expected as "colour
    // 5,0" after the previous colour's "colour 98,0".
    gstate.CurrentColour.device() = 5;
    g_log.clear();
    drvargs.K = 5;
    drvargs.IX[0] = same;
    drvargs.IX[3] = 0;
    op(OpPaletteEntry);
    EXPECT_EQ(g_log, (std::vector<std::string>{"colour 98,0", "colour 5,0"}));
    // Not a 256-colour display: only the colours.
    wtab.wScreenCols = 1 << 24;
    g_log.clear();
    drvargs.IX[0] = 0x123456;
    op(OpPaletteEntry);
    EXPECT_EQ(g_log, (std::vector<std::string>{"colour 98,0", "colour 5,0"}));
}

TEST_F(ScreenDeviceTest, WholePaletteStartsWithModeZeroEveryTime) {
    wtab.wScreenCols = 256;
    gstate.colour_count = 16;
    // Run twice to show the whole-palette call does not carry batch state over between calls. With
    // 16 colours, 18 calls are expected: entries 0 to 15 with modes 0, then 2, then 3 on the last,
    // followed by colour calls.
    for (int round = 0; round < 2; ++round) {
        g_log.clear();
        op(OpPalette);
        ASSERT_EQ(g_log.size(), 18u);
        EXPECT_EQ(g_log[0].substr(0, 10), "palette 0,");
        EXPECT_EQ(g_log[0].back(), '0');
        EXPECT_EQ(g_log[1].back(), '2');
        EXPECT_EQ(g_log[15].back(), '3');
        EXPECT_EQ(g_log[16].substr(0, 6), "colour");
    }
}

// The radial points of a sector (13, 14) or an arc (34) are the integer
// centre plus the radius times the cosine and sine of the angle, truncated
// without rounding the product first: 200 + 138 cos 90° lies just below 200
// and 138 sin 90° just below 138 (the single-precision angle is a little more
// than a right angle), where products rounded to single precision give 200
// and 138.
TEST_F(ScreenDeviceTest, SectorPointsTruncateTheUnroundedProduct) {
    // Height 400 makes the expected rows 399 - y: centre y 0 is row 399 and y 200 is row 199.
    gstate.height = 400;
    // Exactly one layer call is expected per operation. An empty log returns an empty string, so
    // the comparison fails instead of indexing past the end.
    auto arc_points = [](std::int32_t op_code) {
        g_log.clear();
        yygapi(op_code);
        EXPECT_EQ(g_log.size(), 1u);
        return g_log.empty() ? std::string() : g_log[0];
    };
    struct Case {
        const char* what;
        std::int32_t cx, cy;
        float rx, ry, start, end, start_degrees, sweep;
        const char* sector;
    };
    // In single precision this is slightly more than π/2, which puts the first case's cosine just
    // below zero.
    const float right = 90.0f * 3.14159265f / 180.0f;
    const Case cases[] = {
        // Centre row 399 - 0; P1 (199, 137) is row 262, P2 (200 - 138, 0) row 399.
        {"200, 138, 90 degrees", 200, 0, 138.0f, 138.0f, right, 2.0f * right, 90.0f, 90.0f,
         "arc 200,399,138,138,199,262,62,399,4"},
        // Both ends on (54, 51), row 348: the end moves by the quadrant of the start.
        {"ends on one pixel, start -360: nudged as at 0", 50, 50, 5.0f, 5.0f, 0.3f, 0.3001f, -360.0f, 1.0f,
         "arc 50,349,5,5,54,348,53,347,4"},
        {"ends on one pixel, start 100", 50, 50, 5.0f, 5.0f, 0.3f, 0.3001f, 100.0f, 1.0f,
         "arc 50,349,5,5,54,348,53,349,4"},
        {"ends on one pixel, start 300", 50, 50, 5.0f, 5.0f, 0.3f, 0.3001f, 300.0f, -10.0f,
         "arc 50,349,5,5,54,348,55,347,4"},
        {"ends on one pixel, sweep over 10", 50, 50, 5.0f, 5.0f, 0.3f, 0.3001f, 0.0f, 11.0f,
         "arc 50,349,5,5,54,348,54,348,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comma expressions pair each x operand with its y operand: centre in IX/IY[0], radii in
        // X/Y[1], angles in radians in X/Y[2], start degrees and sweep in X/Y[3].
        drvargs.IX[0] = c.cx, drvargs.IY[0] = c.cy;
        drvargs.X[1] = c.rx, drvargs.Y[1] = c.ry;
        drvargs.X[2] = c.start, drvargs.Y[2] = c.end;
        drvargs.X[3] = c.start_degrees, drvargs.Y[3] = c.sweep;
        EXPECT_EQ(arc_points(OpSectorSolid), c.sector);
    }
    // A sweep of centres, radii and angles against the extended product;
    // the arc outline takes the same points.
    gstate.fill_density = 3;
    drvargs.Y[3] = 45.0f;
    // The reference value: radius times cosine or sine in long double, added to the integer
    // centre, then truncated once. No single-precision rounding of the product happens in between.
    auto extended = [](std::int32_t c, float r, float a, bool sine) {
        const long double v = static_cast<long double>(r) *
                              (sine ? std::sin(static_cast<long double>(a)) : std::cos(static_cast<long double>(a)));
        return static_cast<std::int32_t>(std::trunc(c + v));
    };
    int differ_from_single = 0;
    for (std::int32_t cx = 3; cx < 400; cx += 37)
        for (float r = 1.0f; r < 300.0f; r += 13.7f)
            for (int deg = 0; deg < 360; deg += 5) {
                // The end angle is always half a radian past the start, so the two radial points
                // differ in every case.
                const float a = static_cast<float>(deg) * 3.14159265f / 180.0f, b = a + 0.5f;
                drvargs.IX[0] = cx, drvargs.IY[0] = 200;
                drvargs.X[1] = drvargs.Y[1] = r;
                drvargs.X[2] = a, drvargs.Y[2] = b;
                drvargs.X[3] = static_cast<float>(deg);
                // Expected order: centre x, centre row 399 - 200 = 199, both radii truncated, then
                // the start and end points, each as x and flipped row.
                const std::string points = join({cx, 199, yytrunc(r), yytrunc(r), extended(cx, r, a, false),
                                                 399 - extended(200, r, a, true), extended(cx, r, b, false),
                                                 399 - extended(200, r, b, true)});
                ASSERT_EQ(arc_points(OpSectorSolid), "arc " + points + ",4") << cx << " " << r << " " << deg;
                ASSERT_EQ(arc_points(OpArc), "outlinearc " + points + ",3,0");
                // Counts cases where a single-precision product truncates to a different x than
                // the extended product. The check after the loop proves the sweep actually
                // exercises the difference.
                differ_from_single += yytrunc(static_cast<float>(cx) + r * std::cos(a)) != extended(cx, r, a, false);
            }
    // The sweep holds points where single precision lands on another pixel.
    EXPECT_GT(differ_from_single, 0);
}

TEST_F(ScreenDeviceTest, ReadPixelOnAMetafileIsMinusOne) {
    drvargs.IX[0] = 7;
    drvargs.IY[0] = 0;
    // y 0 is read from row 49, and the result comes back in IX[0].
    op(OpReadPixel);
    EXPECT_EQ(g_log, (std::vector<std::string>{"getpixel 7,49"}));
    EXPECT_EQ(drvargs.IX[0], 1 + 2 * 256 + 3 * 65536);
    // On drawable type 4 the layer is not asked, and IX[0] is set to -1.
    gstate.DrawableType = 4;
    g_log.clear();
    drvargs.IX[0] = 7;
    op(OpReadPixel);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(drvargs.IX[0], -1);
}

TEST_F(ScreenDeviceTest, EmptyTextStillClearsIX4) {
    gstate.text.direction = 0;
    gstate.text.justification = 2;
    drvargs.IX[0] = 0;
    drvargs.IX[3] = 1;
    op(OpText);
    EXPECT_EQ(drvargs.IX[3], 0);
    ASSERT_EQ(g_log.size(), 1u);
    // The stub logs justification, box and count last. Justification 2 with box 0 and count 0
    // shows the empty string still reaches the layer.
    EXPECT_EQ(g_log[0].substr(g_log[0].size() - 6), ",2,0,0");
    // Stacked characters leave IX4 alone and go one by one, centred.
    gstate.text.direction = 1;
    // With direction 1, three characters give three drawstring calls, and IX[3] keeps the 1 it
    // came in with.
    drvargs.IX[0] = 3;
    drvargs.IX[3] = 1;
    g_log.clear();
    op(OpText);
    EXPECT_EQ(drvargs.IX[3], 1);
    EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(ScreenDeviceTest, IdleOperationsAndScreenGraphicsOffDoNothing) {
    // Codes 0, 41 and -5 lie outside the table, the others have no action. Each must leave the log
    // empty and drvargs equal field for field.
    for (std::int32_t code : {19, 36, 37, 39, 0, 41, -5}) {
        SCOPED_TRACE(code);
        drvargs.IX = {1, 2, 3, 4};
        const DriverArguments before = drvargs;
        op(code);
        EXPECT_TRUE(g_log.empty());
        EXPECT_EQ(drvargs, before);
    }
    gstate.screen_flag = 0;
    // With screen graphics off, no code from 1 to 40 reaches the layer, and the screen description
    // keeps a text rotation capability of 0.
    for (std::int32_t code = 1; code <= 40; ++code) op(code);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(gstate.device[ScreenSide].TextRotationCapability, 0);
}

TEST_F(ScreenDeviceTest, InitialiseInstallsTheScreenDescription) {
    // The first initialise runs with WinNT set and 2^24 colours. The second, on drawable type 4
    // with 256 colours, changes only the last capability character and clears true_colour.
    wtab.WinNT = 1;
    wtab.wScreenCols = 1 << 24;
    op(OpInitialise);
    const DeviceDescription& d = gstate.device[ScreenSide];
    EXPECT_EQ(d.DeviceCapabilities, "11111111111111111110111011111");
    EXPECT_EQ(d.TextRotationCapability, 360);
    EXPECT_EQ(d.platform_variant, 2);
    EXPECT_EQ(d.true_colour, 1);
    EXPECT_EQ(d.gradient_type, 1);
    EXPECT_EQ(d.charset_bits, 8);
    gstate.DrawableType = 4;
    wtab.wScreenCols = 256;
    op(OpInitialise);
    EXPECT_EQ(gstate.device[ScreenSide].DeviceCapabilities, "11111111111111111110111011110");
    EXPECT_EQ(gstate.device[ScreenSide].true_colour, 0);
}

TEST_F(ScreenDeviceTest, FontIsMadeOnlyWhenItsKeyChanges) {
    // The requested font is 100 * 0.1 = 10 wide and 50 * 0.2 = 10 high, logged as "textsize
    // 10,10,0,2,0". A second OpFont and a text-angle change leave the key unchanged, so no further
    // call is made.
    gstate.text_ref_size_x = 100.0f;
    gstate.text_ref_size_y = 50.0f;
    gstate.text.char_width = 0.1f;
    gstate.text.char_height = 0.2f;
    gstate.text.HardwareFontFamily = 2;
    op(OpFont);
    op(OpFont);
    op(OpTextAngle);
    EXPECT_EQ(g_log, (std::vector<std::string>{"textsize 10,10,0,2,0"}));
    // The cells across follow the width the font really has.
    EXPECT_FLOAT_EQ(gstate.text.cells_across, 99.99f * 52.0f / 520.0f);
    // Beginning a picture makes the next OpFont query the layer again even though nothing in the
    // key changed.
    op(OpBeginPicture);
    op(OpFont);
    EXPECT_EQ(g_log.size(), 2u);
    // Proportional pitch 1: narrower, lower, never underlined.
    gstate.text.TextPitch = 1;
    gstate.text.TextStyle = 4;
    op(OpFont);
    // Pitch 1 with style 4 asks for 6 by 8 instead of 10 by 10, and the fifth number stays 0.
    EXPECT_EQ(g_log.back(), "textsize 6,8,0,2,0");
}

TEST_F(ScreenDeviceTest, CopyRectangleAndClearUsePaletteEntryZero) {
    std::int32_t zero = 0;
    // Reads palette entry 0 into zero; both the blit and the clear are expected to carry it.
    yypalg(0, zero);
    ScreenDrawingLayer& l = screen_gdi;
    l.blit = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f,
                std::int32_t k, std::int32_t rgb) { log("blit", {a, b, c, d, e, f, k, rgb}); };
    drvargs.IX = {2, 5, 10, 0};
    drvargs.IY = {3, 6, 20, 0};
    drvargs.K = 1;
    op(OpCopyRectangle);
    op(OpClear);
    // The inclusive corners 2..5 and 3..6 give a 4 by 4 block. The source top row is 49 - 6 = 43,
    // and the destination row is 49 - (20 + 4 - 1) = 26. The clear gets the full 100 by 50 size.
    EXPECT_EQ(g_log, (std::vector<std::string>{"blit " + join({2, 43, 10, 26, 4, 4, 1, zero}),
                                               "clear " + join({100, 50, zero})}));
    // On drawable type 4 the copy does not reach the layer.
    gstate.DrawableType = 4;
    g_log.clear();
    op(OpCopyRectangle);
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
