// The HP-GL/2 driver and its line encoders through the front end and the
// drawing routines, and hp2xx reading what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/hpgl2.h"
#include "lib/raster/imagefiles.h"
#include "tests/hardcopy/hpgl_support.h"
#include "tests/hardcopy/scene_support.h"

namespace {

// The scaling line written in the head and again around each sector: user units 0 to 32760 on both
// axes.
const std::string Scale = "SC0 32760 0 32760";

// Count the lines equal to s, and the lines beginning with it.
std::ptrdiff_t count_lines(const Lines& l, const std::string& s) { return std::count(l.begin(), l.end(), s); }
std::ptrdiff_t count_starting(const Lines& l, const std::string& s) {
    return std::count_if(l.begin(), l.end(), [&](const std::string& x) { return x.starts_with(s); });
}

// Each test starts with device type 1. device sets the type before selecting the driver, so the
// initialisation that the selection sends sees the new type.
class Hpgl2 : public HpglFileTest {
protected:
    void SetUp() override {
        HpglFileTest::SetUp();
        device(1);
    }
    void device(int d) {
        iprinter2(d);
        select(DriverHpgl2);
    }
};

// An empty drawing gives the fixed ten-line head of type 1 and an escape line at the end. The run
// also leaves options 1 and 2 set to 769 and 561.
TEST_F(Hpgl2, HeadOfDeviceTypeOne) {
    const Lines l = run("head.plt", [] {});
    ASSERT_GE(l.size(), 11u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 10),
              (Lines{"\x1b%0B", "IN; IP 0 0 10851 7916", "RO90; IP 0 0 10851 7916", "DT\x04", "DI1. 0.", "TR0",
                     "CO\"13 1 1.5 9\";", "CO\"2 0\";", Scale, "PW0.142"}));
    EXPECT_EQ(l.back(), "\x1b%0A");
    EXPECT_EQ(gstate.hc.options.get(1), 769);
    EXPECT_EQ(gstate.hc.options.get(2), 561);
}

// Device type 4 writes no escape byte at all. Each of the two pages ends with PG, while AD1,14;SA,
// NP256 and the rotation with its corners appear only once.
TEST_F(Hpgl2, PlotterFilesHoldNoEscapes) {
    device(4);
    const std::string bytes = run_bytes("plotter.plt", [] {
        igrjoin(0, 0, 10, 10);
        end_page();
        igrjoin(0, 0, 10, 10);
    });
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
    const Lines l = split_crlf(bytes);
    EXPECT_EQ(count_lines(l, "PG"), 2);
    EXPECT_EQ(count_lines(l, "AD1,14;SA"), 1);
    EXPECT_EQ(count_lines(l, "NP256"), 1);
    EXPECT_EQ(count_starting(l, "RO0; IP"), 1);
}

// With option 8 set, the line after the end-of-page record is an escape line, and its length of 15
// bytes shows that no byte is added to it or lost.
TEST_F(Hpgl2, PageEndOfThePagePrinters) {
    igrhardcopyoptions(8, 1);
    const Lines l = run("page.plt", [] { igrjoin(0, 0, 10, 10); });
    const auto end = std::find(l.begin(), l.end(), "CO\"3 32\";");
    ASSERT_NE(end, l.end());
    EXPECT_EQ(end[1], std::string("\x1b%1A\x1b&l01X\f\x1b%0B"));
    EXPECT_EQ(end[1].size(), 15u);
}

// Under colour model 8, option 6 sets how indices map to the two pens. Mode 0 gives pen 0 only to
// index 0, mode 1 turns that round, and mode 2 gives pen 0 to index 223.
TEST_F(Hpgl2, BlackAndWhitePens) {
    igrcolourmodel(8);
    const struct {
        int mode, index;
        const char* pen;
    } cases[] = {{0, 0, "PU;SP0"}, {0, 223, "PU;SP1"}, {0, 5, "PU;SP1"},
                 {1, 0, "PU;SP1"}, {1, 223, "PU;SP0"}, {2, 223, "PU;SP0"}};
    for (const auto& c : cases) {
        igrhardcopyoptions(6, c.mode);
        const Lines l = run("bw.plt", [&] {
            // Another colour comes first (5, or 0 when the case is 5), so the last pen selection
            // in the file belongs to the case's index.
            IGrColourN(c.index == 5 ? 0 : 5);
            IGrColourN(c.index);
        });
        const auto last = std::find_if(l.rbegin(), l.rend(), [](const std::string& s) {
            return s.starts_with("PU;SP");
        });
        ASSERT_NE(last, l.rend());
        EXPECT_EQ(*last, c.pen) << "mode " << c.mode << " index " << c.index;
    }
}

// A pattern is defined once and then reused. The grey with pattern 4, drawn twice, gives one RF1
// and one FT11 1; black over white with pattern 3 gives one RF2 and one FT11 2; each of the three
// rectangles gives one RA.
TEST_F(Hpgl2, DitheredFillsAndTheirPatterns) {
    const Lines l = after_head(run("dither.plt", [] {
        IGrColourN(wrgb(128, 128, 128));
        igrfillpattern(4);
        IGrRectangle(10, 10, 100, 100);
        IGrRectangle(200, 10, 300, 100);
        IGrColourN(wrgb(255, 255, 255));
        igrfillpattern(3);
        IGrColourN(wrgb(0, 0, 0));
        IGrRectangle(400, 10, 500, 100);
    }));
    EXPECT_EQ(count_lines(l, "RF1,8,4,"), 1);
    EXPECT_EQ(count_lines(l, "FT11 1"), 1);
    EXPECT_EQ(count_lines(l, "RF2,8,4,"), 1);
    EXPECT_EQ(count_lines(l, "FT11 2"), 1);
    EXPECT_EQ(count_starting(l, "RA"), 3);
    // White and black mixed: every other pixel, rows shifted by one.
    const auto mix = std::find(l.begin(), l.end(), "RF2,8,4,");
    ASSERT_NE(mix, l.end());
    EXPECT_EQ(mix[1], "0,1,0,1,0,1,0,1,1,0,1,0,1,0,1,0,");
    EXPECT_EQ(mix[2], "0,1,0,1,0,1,0,1,1,0,1,0,1,0,1,0;");
}

// On a colour device a mixed fill borrows pen 235. Red (255, 0, 0) mixed with blue (0, 0, 255)
// gives each component summed, halved and cut: 127 0 127. The pen is then selected at once.
TEST_F(Hpgl2, ColourDeviceBorrowsAPenForAMixedFill) {
    device(2);
    igrcolourmodel(8);
    igrpalettergb(10, 255, 0, 0);
    igrpalettergb(20, 0, 0, 255);
    const Lines l = after_head(run("mixed.plt", [] {
        IGrColourN(10);
        igrfillpattern(3);
        IGrColourN(20);
        IGrRectangle(10, 10, 100, 100);
        igrjoin(0, 0, 10, 10);
    }));
    const auto borrowed = std::find(l.begin(), l.end(), "PC235 127 0 127");
    ASSERT_NE(borrowed, l.end());
    EXPECT_EQ(borrowed[1], "PU;SP235");
    // The end of the figure selects the current pen again.
    const auto end = std::find(borrowed, l.end(), "CO\" 6 -1\";");
    ASSERT_NE(end, l.end());
    EXPECT_EQ(end[1], "PU;SP 20");
}

// For each patterned figure, the lines written are its end record (where the style calls for one)
// and then the pen selection the head ended with. Rectangles of style 1 and triangles of style 2
// write no record.
TEST_F(Hpgl2, EveryFigureEndSelectsTheCurrentPen) {
    igrhardcopy("ends.plt");
    const Lines head = split_crlf(written_so_far());
    const auto pen = std::find_if(head.rbegin(), head.rend(), [](const std::string& s) {
        return s.starts_with("PU;SP");
    });
    ASSERT_NE(pen, head.rend());
    // Figure, fill style, the end record written before the pen selection.
    const struct {
        std::int32_t op, style;
        const char* record;
    } cases[] = {{OpEllipsePattern, 1, "CO\" 5 -1\";"}, {OpSectorPattern, 0, "CO\" 4 -1\";"},
                 {OpRectanglePattern, 1, nullptr},        {OpRectanglePattern, 4, "CO\" 6 -1\";"},
                 {OpQuadPattern, 3, "CO\" 8 -1\";"},     {OpTrianglePattern, 2, nullptr},
                 {OpPolygonPattern, 4, "CO\"11 -1\";"}};
    for (const auto& c : cases) {
        // The lines already in the file are counted, so only this figure's lines are compared.
        const std::size_t before = split_crlf(written_so_far()).size();
        gstate.FillStyle = c.style;
        // K goes into each record as its last field, here -1.
        drvargs.K = -1;
        yyhdrv(c.op);
        const Lines all = split_crlf(written_so_far());
        const Lines l(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        Lines expected;
        if (c.record) expected.push_back(c.record);
        expected.push_back(*pen);
        EXPECT_EQ(l, expected) << "operation " << c.op << " style " << c.style;
    }
    // Fill style goes back to 0 before the stop, so nothing after this test's figures is drawn
    // with style 4.
    gstate.FillStyle = 0;
    igrhardcopy("S");
}

// A density of 12 and an angle of -5 are printed whole in the record. The check for '*' runs over
// every line of the file, not only over the record.
TEST_F(Hpgl2, RecordValuesTooWideKeepTheirDigits) {
    const Lines l = run("wide.plt", [] {
        gstate.FillStyle = 4;
        gstate.fill_density = 12;
        gstate.fill_angle = -5;
        // The arguments are reset, so nothing left over from the head enters the record.
        drvargs = DriverArguments{};
        drvargs.X = {10, 20, 0, 0};
        drvargs.Y = {10, 20, 0, 0};
        drvargs.K = 1;
        yyhdrv(OpRectanglePattern);
        gstate.FillStyle = 0;
    });
    EXPECT_EQ(count_lines(l, "CO\" 6 4 12 -5 1\";"), 1);
    for (const std::string& s : l) EXPECT_EQ(s.find('*'), std::string::npos) << s;
}

// The record of a hatched arc ends like every other record: without the
// ";" a reader takes what follows for part of it.
TEST_F(Hpgl2, HatchedArcRecordEndsItsCommand) {
    // A hatched arc (style 1) writes exactly one record opening with CO"4, and that record must
    // close with "; like the others.
    const Lines l = run("arc.plt", [] {
        gstate.FillStyle = 1;
        gstate.fill_density = 2;
        gstate.fill_angle = 3;
        drvargs = DriverArguments{};
        drvargs.X = {300, 100, 0, 1.5f};
        drvargs.Y = {300, 100, 0, 0};
        drvargs.K = 1;
        yyhdrv(OpArc);
        gstate.FillStyle = 0;
    });
    int records = 0;
    for (const std::string& s : l)
        if (s.starts_with("CO\"4 ")) {
            ++records;
            EXPECT_TRUE(s.ends_with("\";")) << s;
        }
    EXPECT_EQ(records, 1);
}

// Each byte of the label passes through the Roman 8 mapping, a 0x04 inside it turns into a blank,
// and one 0x04 closes the label. Justifications 0, 1 and 2 give origins LO1, LO4 and LO7; the
// fourth label repeats 2 and writes no origin again.
TEST_F(Hpgl2, LabelsInRoman8WithTheirOrigins) {
    WGrTextFont(101);
    igrcharsize(1.5f, 1.5f);
    const Lines l = after_head(run("labels.plt", [] {
        gstate.text.justification = 0;
        wgrtextstring(100, 300, "\xf6\xdf\x04");
        gstate.text.justification = 1;
        wgrtextstring(100, 400, "c");
        gstate.text.justification = 2;
        wgrtextstring(100, 500, "r");
        gstate.text.justification = 2;
        wgrtextstring(100, 600, "s");
    }));
    EXPECT_EQ(count_lines(l, "LB\xce\xde \x04"), 1);
    Lines origins;
    for (const std::string& s : l)
        if (s.starts_with("LO")) origins.push_back(s);
    EXPECT_EQ(origins, (Lines{"LO1", "LO4", "LO7"}));
}

// A named face selects the standard face nearest to its name, in the
// weight and slant asked; hp2xx reads the font lines and draws the labels.
TEST_F(Hpgl2, NamedFacesTakeTheNearestStandardFace) {
    // The font line expected before each of the five texts of named_face_texts, in their order.
    const std::string want[5] = {"SL0.;SD 2 1 6 3 7 4101", "SL.2;SD 2 1 6 0 7 4148", "SL.2;SD 2 0 6 5",
                                 "SL0.;SD 2 1 6 0 7 4148", "SL0.;SD 2 1 6 0 7 4101"};
    const Lines l = after_head(run("faces.plt", draw_named_face_texts));
    for (std::size_t i = 0; i < std::size(named_face_texts); ++i) {
        const std::string label = std::string("LB") + named_face_texts[i].text + "\x04";
        const auto at = std::find(l.begin(), l.end(), label);
        ASSERT_NE(at, l.end()) << label;
        // Searches back from the label to the nearest SL line, which is the font in force when the
        // label was written.
        const auto font = std::find_if(std::make_reverse_iterator(at), l.rend(),
                                       [](const std::string& s) { return s.starts_with("SL"); });
        ASSERT_NE(font, l.rend()) << label;
        EXPECT_EQ(*font, want[i]) << label;
    }
    // Without hp2xx, only the file's own lines are checked.
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    const ReaderRun r = run_reader("hp2xx -m png -f faces.png faces.plt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("parameter"), std::string::npos) << r.err;
    // Symbol text at 90, the named faces from 70 down every 13 units.
    expect_hp2xx_draws_lines("faces.plt", "hpgl2-faces", {90, 70, 57, 44, 31, 18});
}

// With both scales at 1, the coordinates go into the file as given. Each two-point case writes
// exactly one PE line of its own, in the order drawn.
TEST_F(Hpgl2, EncodedPolylines) {
    igrhardcopy("pe.plt");
    const std::size_t head = split_crlf(written_so_far()).size();
    gstate.hc.x_scale = gstate.hc.y_scale = 1.0f;
    const struct {
        std::vector<float> x, y;
        std::string line;
    } cases[] = {
        {{100, 100}, {100, 99}, "PE7_b;"},
        {{100, 116}, {100, 84}, "PE7?`@`;"},
        {{100, 200}, {100, 100}, "PE7Ge_;"},
    };
    for (const auto& c : cases) {
        drvargs.N = static_cast<std::int32_t>(c.x.size());
        // The points go in quin01.X and quin01.Y and their count in drvargs.N, which is where
        // yyhpgl2a reads them.
        std::copy(c.x.begin(), c.x.end(), quin01.X.begin());
        std::copy(c.y.begin(), c.y.end(), quin01.Y.begin());
        yyhpgl2a();
    }
    // 200 points of steps of 16 (two characters each way) split before
    // column 247.
    drvargs.N = 200;
    for (int i = 0; i < 200; ++i) {
        quin01.X[static_cast<std::size_t>(i)] = 16.0f * static_cast<float>(i);
        quin01.Y[static_cast<std::size_t>(i)] = 0.0f;
    }
    yyhpgl2a();
    // After the encoded lines, the file is expected to hold two lines of sixteen ones and then an
    // empty PE7;.
    yyhpgl2c(0);
    // A polyline and a polygon of one point: an encoded line without moves.
    drvargs.N = 1;
    // The pen is already at the single point, so the line holds no move.
    hcstate.PenPosition = {quin01.X[0], quin01.Y[0]};
    yyhdrv(OpPolyline);
    gstate.FillStyle = 4;
    drvargs.K = 1;
    yyhdrv(OpPolygonPattern);
    gstate.FillStyle = 0;
    // Stopping completes the file before it is read back.
    igrhardcopy("S");
    const Lines all = split_crlf(read_file("pe.plt"));
    const Lines l(all.begin() + static_cast<std::ptrdiff_t>(head), all.end());
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "PE7_b;");
    EXPECT_EQ(l[1], "PE7?`@`;");
    EXPECT_EQ(l[2], "PE7Ge_;");
    std::size_t values = 0;
    std::size_t i = 3;
    for (; i < l.size() && l[i].starts_with("PE7"); ++i) {
        EXPECT_LE(l[i].size(), 255u);
        EXPECT_TRUE(l[i].ends_with(";"));
        // The test counts three characters to each value, so the line's length less the four
        // characters of "PE7" and ";", divided by 3, gives its values; 200 points give 199.
        values += (l[i].size() - 4) / 3;
    }
    // An index past 4 means the 200 points needed more than one PE line.
    EXPECT_GT(i, 4u);
    EXPECT_EQ(values, 199u);
    ASSERT_GE(l.size(), i + 2);
    EXPECT_EQ(l[i], "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,");
    EXPECT_EQ(l[i + 1], "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;");
    ASSERT_GE(l.size(), i + 3);
    EXPECT_EQ(l[i + 2], "PE7;");
    // The one-point polygon opens with PM0, gives an empty encoded line, then closes and fills
    // with PM2;FP.
    const auto fill = std::find(l.begin() + static_cast<std::ptrdiff_t>(i) + 3, l.end(), "PM0");
    ASSERT_GE(l.end() - fill, 3);
    EXPECT_EQ(Lines(fill, fill + 3), (Lines{"PM0", "PE7;", "PM2;FP"}));
}

// The encoded moves are differences of user units, each the truncated
// exact product of two REALs: hp2xx puts every vertex at its user unit.
TEST_F(Hpgl2, EncodedVerticesAtTheirUserUnitsHp2xx) {
    // Device type 4 with user units 0..1000 by 0..750. All the case points form one polyline,
    // which must give one encoded line before hp2xx places them.
    device(4);
    const Lines l = run("units.plt", [] {
        IGrUnits(0, 0, 1000, 750);
        std::vector<float> x, y;
        for (const UserUnitCase& c : user_unit_cases) {
            x.push_back(c.x);
            y.push_back(c.y);
        }
        igrpolyline(x.data(), y.data(), static_cast<int>(x.size()));
    });
    ASSERT_EQ(count_starting(l, "PE7"), 1);
    expect_hp2xx_places_user_unit_cases("units.plt");
}

// A sector is a wedge when it is filled or sparsely hatched; otherwise its
// arc is drawn, from the centre. Its start point is worked out in REALs: at
// 90° (a REAL a little above a right angle) exact products gave PU999 2099.
TEST_F(Hpgl2, SectorIsAWedgeOnlyWhenFilledOrSparselyHatched) {
    constexpr float Right = 3.14159265f / 2.0f;
    // X holds the centre x, the radius and the start angle, and Y holds the centre y and the 90°
    // sweep. Style 0 with density 3 draws the arc: pen up at the centre, then up at the start
    // point (100 to the right at 0, or 100 up at the right angle), then PD and AA. Density 2, or
    // style 4, gives WG100 0.0 90.0 instead.
    const struct {
        std::int32_t style, density;
        float start;
        Lines lines;
    } cases[] = {
        {0, 3, 0, {"PU1000 2000", Scale, "PU1100 2000", "PD;", "AA1000 2000 90.0", Scale}},
        {0, 3, Right, {"PU1000 2000", Scale, "PU1000 2100", "PD;", "AA1000 2000 90.0", Scale}},
        {0, 2, 0, {"PU1000 2000", Scale, "WG100 0.0 90.0", Scale}},
        {4, 3, 0, {"PU1000 2000", Scale, "WG100 0.0 90.0", Scale}},
    };
    for (const auto& c : cases) {
        igrhardcopy("sector.plt");
        const std::size_t head = split_crlf(written_so_far()).size();
        gstate.hc.x_scale = gstate.hc.y_scale = 1.0f;
        // Options 1 and 2 are set alike for every case, after the start that sets its own values.
        gstate.hc.options.set(1, 600);
        gstate.hc.options.set(2, 600);
        gstate.FillStyle = c.style;
        gstate.fill_density = c.density;
        drvargs = DriverArguments{};
        drvargs.X = {1000, 100, c.start, 0};
        drvargs.Y = {2000, 0, 0, 90};
        yyhpgl2e(OpSectorPattern, Scale);
        gstate.FillStyle = 0;
        igrhardcopy("S");
        const Lines all = split_crlf(read_file("sector.plt"));
        Lines l(all.begin() + static_cast<std::ptrdiff_t>(head), all.end());
        // Records are dropped, so only the drawing lines are compared.
        l.erase(std::remove_if(l.begin(), l.end(), [](const std::string& s) { return s.starts_with("CO\""); }),
                l.end());
        ASSERT_GE(l.size(), c.lines.size());
        EXPECT_EQ(Lines(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(c.lines.size())), c.lines)
            << c.style << " " << c.density;
    }
}

// Option 6 decides how pen colours are written. Mode 0 writes them as given; mode 1 takes each
// component from 255 (255 0 0 gives 0 255 255); mode 2 swaps pure black and pure white and leaves
// other colours as they are.
TEST_F(Hpgl2, PenColoursUnderTheColourModes) {
    const struct {
        int mode, r, g, b;
        const char* line;
    } cases[] = {{0, 255, 0, 0, "PC12 255 0 0"},    {1, 255, 0, 0, "PC12 0 255 255"},
                 {2, 0, 0, 0, "PC12 255 255 255"},  {2, 255, 255, 255, "PC12 0 0 0"},
                 {2, 128, 128, 128, "PC12 128 128 128"}, {2, 5, 5, 200, "PC12 5 5 200"},
                 // Components beyond a byte are held to it, before they are
                 // inverted: a pen colour takes 0..255.
                 {0, 300, -5, 1000, "PC12 255 0 255"}, {1, 300, 0, 0, "PC12 0 255 255"}};
    igrhardcopy("pc.plt");
    const std::size_t head = split_crlf(written_so_far()).size();
    for (const auto& c : cases) {
        gstate.hc.options.set(6, c.mode);
        // Each call writes one PC line for pen 12, so line head + i belongs to case i.
        yyhpgl2d(12, c.r, c.g, c.b);
    }
    igrhardcopy("S");
    const Lines all = split_crlf(read_file("pc.plt"));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(all[head + i], cases[i].line);
}

// A title is a comment a device skips: the letters of "LB" or "PG" in it
// are no instructions, a double quote or a semicolon in it does not end it.
TEST_F(Hpgl2, TitleIsAWellFormedCommentHp2xx) {
    // The title goes out as the head's second line: a CO comment after ": ", with its double
    // quotes made single and its semicolon made a comma, and the rest kept.
    const std::string title = "PG; LB the \"Wadi\" model, layer 3 of 12 with a title well beyond fifty columns";
    auto draw = [] { igrjoin(100, 100, 900, 600); };
    const Lines l = run("titled.plt", draw, title.c_str());
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[1], "CO\": PG, LB the 'Wadi' model, layer 3 of 12 with a title well beyond fifty columns\";");
    run("plain.plt", draw);
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    // hp2xx draws the same picture with the title as without it.
    for (const char* f : {"titled", "plain"}) {
        const ReaderRun r = run_reader(std::string("hp2xx -q -m png -f ") + f + ".png " + f + ".plt");
        EXPECT_EQ(r.status, 0) << r.err;
    }
    // The plain picture must have a width, so the equal bytes are those of a real picture.
    EXPECT_GT(png_size("plain.png").first, 0);
    EXPECT_EQ(read_file("titled.png"), read_file("plain.png"));
}

// yycnthpg counts the two pages of the file, and the 3 in the title is not taken for a page.
TEST_F(Hpgl2, PageCounterCountsPagesNotTheTitle) {
    const char* title = "3 pages";
    run("counted.plt", [] {
        igrjoin(0, 0, 10, 10);
        end_page();
        igrjoin(0, 0, 10, 10);
    }, title);
    std::int32_t pages = 0;
    yycnthpg("counted.plt", pages);
    EXPECT_EQ(pages, 2);
}

// A 0x04 in the text becomes a blank, so the label ends only at its own terminator and "PG;" stays
// text.
TEST_F(Hpgl2, TerminatorInALabelBecomesABlank) {
    WGrTextFont(101);
    igrcharsize(1.5f, 1.5f);
    const Lines l = run("label.plt", [] { wgrtextstring(100, 300, "a\x04PG;b"); });
    EXPECT_EQ(count_lines(l, "LBa PG;b\x04"), 1);
}

// The one test scene on two page printers, with a title: hp2xx draws every
// part at its place (the landscape page turned as it comes out).
TEST_F(Hpgl2, PicturesHp2xx) {
    // Device types 1 and 2 draw the same titled scene. Each file is checked by hp2xx as an HP-GL/2
    // picture, without the check of its extent against the page.
    for (int d : {1, 2}) {
        SCOPED_TRACE("device type " + std::to_string(d));
        device(d);
        run("in.plt", [] { draw_scene(true); }, "Scene of the HP-GL/2 picture");
        expect_hp2xx_draws_scene("hpgl2-" + std::to_string(d), true);
    }
}

}  // namespace
