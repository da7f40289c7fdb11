// Binary CGM: the encoding, hardcopy driver 9 through the front end and the
// drawing routines, and LibreOffice reading what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gradient.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/cgm.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "tests/hardcopy/cgm_support.h"
#include "tests/hardcopy/vector_support.h"
#include "tests/hardcopy/winprint_support.h"
#include "tests/support/cgm_walker.h"

namespace {

std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

TEST(CgmEncoding, GoldenOctets) {
    struct Case {
        const char* what;
        std::string got, want;
    };
    auto el = [](int c, int i, std::string p) {
        std::string o;
        cgm::element(o, c, i, p);
        return o;
    };
    auto str = [](std::string_view t) {
        std::string o;
        cgm::string(o, t, true);
        return o;
    };
    auto num = [](std::int64_t v) {
        std::string o;
        cgm::integer(o, v);
        return o;
    };
    auto coordinate = [](std::int64_t v) {
        std::string o;
        cgm::vdc(o, v);
        return o;
    };
    // The file writer's routines: a caller writes a long-form header and its
    // length word with the integer routine, the partition flag kept.
    reset_cgm_state();
    yycgm2(4, 1, 31);
    yycgm5(32768 + 4);
    yycgm6(65535, -32768);
    // A string of the length its caller gives, a short text going on in blanks.
    yycgm8("ab", 4);
    const std::string file_routines = cgmstate.pending;
    reset_cgm_state();
    std::string colour;
    cgm::colour_element(colour, 5, 4, 255, 128, 0);
    std::string raw_minus;
    cgm::word(raw_minus, -1);
    const std::string eight(8, '\0');
    const Case cases[] = {
        {"BEGIN PICTURE BODY", el(0, 4, ""), bytes({0x00, 0x80})},
        {"END METAFILE", el(0, 2, ""), bytes({0x00, 0x40})},
        {"END PICTURE", el(0, 5, ""), bytes({0x00, 0xA0})},
        {"two-point POLYLINE", el(4, 1, eight).substr(0, 2), bytes({0x40, 0x28})},
        {"long POLYGON", el(4, 7, std::string(40, '\0')).substr(0, 4), bytes({0x40, 0xFF, 0x00, 0x28})},
        {"-1", num(-1), bytes({0xFF, 0xFF})},
        {"raw -1", raw_minus, bytes({0xFF, 0xFF})},
        {"300", num(300), bytes({0x01, 0x2C})},
        // An integer word is written whole: its low 16 bits.
        {"32772", num(32768 + 4), bytes({0x80, 0x04})},
        {"65535", num(65535), bytes({0xFF, 0xFF})},
        {"yycgm2, yycgm5, yycgm6, yycgm8", file_routines,
         bytes({0x40, 0x3F, 0x80, 0x04, 0xFF, 0xFF, 0x80, 0x00, 0x04}) + "ab  "},
        // Coordinates beyond 16 bits stay at their edge instead of wrapping.
        {"VDC 40000", coordinate(40000), bytes({0x7F, 0xFF})},
        {"VDC -40000", coordinate(-40000), bytes({0x80, 0x00})},
        {"colour", colour, bytes({0x50, 0x84, 0xFF, 0x80, 0x00, 0x00})},
        {"QDX CGM File", str("QDX CGM File"), bytes({12}) + "QDX CGM File" + bytes({0})},
        {"QDX CGM driver v4", str("QDX CGM driver v4"), bytes({17}) + "QDX CGM driver v4"},
        {"odd parameters", el(1, 1, "abc"), bytes({0x10, 0x23}) + "abc" + bytes({0})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(str("QDX CGM File").size(), 14u);
    EXPECT_EQ(str("QDX CGM driver v4").size(), 18u);

    // 255 characters and more take the long string form.
    const std::string t300(300, 'x');
    EXPECT_EQ(str(t300), bytes({0xFF, 0x01, 0x2C}) + t300 + bytes({0}));
    EXPECT_EQ(str(std::string(254, 'y')).substr(0, 1), bytes({254}));
    // A parameter list beyond one partition is split, never a wrapped length.
    const std::string big(70000, 'p');
    const CgmWalk w = walk_cgm(el(4, 7, big) + el(0, 2, ""));
    ASSERT_EQ(w.error, "");
    ASSERT_EQ(w.elements.size(), 2u);
    EXPECT_EQ(w.elements[0].params, big);
    EXPECT_EQ(w.elements[0].parts, (std::vector<int>{32768 + 32766, 32768 + 32766, 70000 - 2 * 32766}));
}

TEST(CgmEncoding, FontListLengthsAndVdcExtents) {
    for (auto [option, length] : {std::pair{0, 204u}, {1, 204u}, {2, 260u}, {7, 260u}, {-1, 260u}}) {
        const std::string p = cgm::font_list(option);
        const std::size_t want = option == 1 ? 204u : length;
        EXPECT_EQ(p.size(), want) << option;
        if (option == 1) {
            EXPECT_EQ(p.back(), '\0');
        }
    }
    EXPECT_EQ(cgm::font_list(7), cgm::font_list(2));
    EXPECT_EQ((cgm::vdc_extent(756, 540, 600, 600)), (std::array<std::int32_t, 2>{6300, 4500}));
    EXPECT_EQ((cgm::vdc_extent(4000, 3000, 600, 600)), (std::array<std::int32_t, 2>{32767, 24575}));
    // The file's page, centred in an extent at least 16:9 wide that stays
    // within 16 bits.
    struct Case {
        const char* what;
        std::int64_t pw, ph;
        std::int32_t w, h;
        std::array<std::int32_t, 4> extent;
    };
    const Case cases[] = {
        {"default page", 756, 540, 6300, 4500, {-850, 0, 7150, 4500}},
        {"portrait", 540, 756, 4500, 6300, {-3350, 0, 7850, 6300}},
        {"wider than 16:9", 1000, 400, 8333, 3333, {0, 0, 8333, 3333}},
        {"large, scaled down", 4000, 3000, 24574, 18431, {-4096, 0, 28671, 18431}},
        {"no height", 756, 0, 6300, 0, {0, 0, 6300, 0}},
    };
    for (const Case& c : cases) {
        const cgm::FilePicture p = cgm::file_picture(c.pw, c.ph, 600, 600);
        EXPECT_EQ(p.w, c.w) << c.what;
        EXPECT_EQ(p.h, c.h) << c.what;
        EXPECT_EQ(p.extent, c.extent) << c.what;
        EXPECT_GE(9 * (p.extent[2] - p.extent[0]), 16 * p.extent[3]) << c.what;
    }
}

TEST(CgmEncoding, ColourModeSwapsOnlyBlackAndWhite) {
    struct Case {
        int mode;
        Rgb in, out;
    };
    const Case cases[] = {{2, {5, 5, 5}, {250, 250, 250}}, {2, {100, 5, 5}, {100, 5, 5}},
                          {2, {250, 250, 250}, {5, 5, 5}}, {1, {100, 5, 5}, {155, 250, 250}},
                          {0, {5, 5, 5}, {5, 5, 5}}};
    for (const Case& c : cases) {
        gstate.hc.options.set(6, c.mode);
        Rgb v = c.in;
        yycgm1(v.r, v.g, v.b);
        EXPECT_EQ(v, c.out) << c.mode << ": " << c.in.r;
    }
    gstate.hc.options.set(6, 0);
}

class Cgm : public CgmFileTest {};

TEST_F(Cgm, DefaultPageHeaderAndLineWidth) {
    const CgmWalk w = run("page.cgm", [] { igrjoin(0, 0, gstate.extent_x, gstate.extent_y); });
    ASSERT_TRUE(w.whole()) << w.error;
    // BEGIN METAFILE names the file when there is no title.
    EXPECT_EQ(w.elements[0].params, bytes({12}) + "QDX CGM File");
    const auto extent = w.all(2, 6);
    ASSERT_EQ(extent.size(), 1u);
    // -850, 0, 7150, 4500: the 6300 x 4500 page in the middle of 8000.
    EXPECT_EQ(extent[0]->params, bytes({0xFC, 0xAE, 0, 0, 0x1B, 0xEE, 0x11, 0x94}));
    // The white ground of the screen, among the picture's descriptors.
    const auto ground = w.all(2, 7);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0]->params, bytes({0xFF, 0xFF, 0xFF}));
    EXPECT_LT(extent[0] - &w.elements[0], ground[0] - &w.elements[0]);
    EXPECT_LT(ground[0] - &w.elements[0], w.all(0, 4)[0] - &w.elements[0]);
    const auto width = w.all(5, 3);
    ASSERT_FALSE(width.empty());
    EXPECT_EQ(cgm_int(width[0]->params, 0), 4);
    const auto fonts = w.all(1, 13);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->parts, (std::vector<int>{260}));
    // The line goes corner to corner of the picture, truncated.
    const auto lines = w.all(4, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->params, bytes({0, 0, 0, 0, 0x18, 0x9B, 0x11, 0x93}));
    identification_reads("page.cgm", 8000.0f / 4500.0f);
    libreoffice_reads("page.cgm");
    // With black and white swapped, so is the ground.
    igrhardcopyoptions(6, 2);
    const CgmWalk swapped = run("swapped.cgm", [] { igrjoin(0, 0, 10, 10); });
    ASSERT_TRUE(swapped.whole()) << swapped.error;
    EXPECT_EQ(swapped.all(2, 7)[0]->params, bytes({0, 0, 0}));
}

TEST_F(Cgm, LargePageAndFontListOptions) {
    igrhardcopyoptions(1, 4000);
    igrhardcopyoptions(2, 3000);
    igrhardcopyoptions(28, 1);
    CgmWalk w = run("large.cgm", [] { igrjoin(0, 0, 10, 10); });
    ASSERT_TRUE(w.whole()) << w.error;
    identification_reads("large.cgm", 32767.0f / 18431.0f);
    EXPECT_EQ(w.all(2, 6)[0]->params, bytes({0xF0, 0x00, 0, 0, 0x6F, 0xFF, 0x47, 0xFF}));
    EXPECT_EQ(w.all(1, 13)[0]->parts, (std::vector<int>{204}));
    EXPECT_EQ(w.all(1, 13)[0]->params.back(), '\0');
    // A value outside 0..2 writes the driver's default list, not a bare
    // header.
    igrhardcopyoptions(28, 5);
    w = run("odd.cgm", [] { igrjoin(0, 0, 10, 10); });
    ASSERT_TRUE(w.whole()) << w.error;
    EXPECT_EQ(w.all(1, 13)[0]->params, cgm::font_list(2));
}

TEST_F(Cgm, LineColourOnlyWhenItChangesAndAgainAfterABegin) {
    auto draw = [] {
        IGrColourN(0x0000ff);
        igrjoin(0, 0, 10, 10);
        igrjoin(10, 10, 20, 0);
        IGrColourN(0x00ff00);
        igrjoin(0, 5, 20, 5);
    };
    for (const char* name : {"one.cgm", "two.cgm"}) {
        const CgmWalk w = run(name, draw);
        ASSERT_TRUE(w.whole()) << w.error;
        const auto colours = w.all(5, 4);
        ASSERT_EQ(colours.size(), 2u) << name;
        EXPECT_EQ(colours[0]->params, bytes({0xFF, 0, 0, 0}));
        EXPECT_EQ(colours[1]->params, bytes({0, 0xFF, 0, 0}));
    }
}

TEST_F(Cgm, FillsAndTheirColours) {
    IGrColourN(0x0000ff);
    IGrColourN(0xff0000);
    igrfillpattern(3);
    CgmWalk w = run("mean.cgm", [] { IGrRectangle(10, 10, 100, 100); });
    ASSERT_TRUE(w.whole()) << w.error;
    ASSERT_EQ(w.all(5, 23).size(), 1u);
    EXPECT_EQ(w.all(5, 23)[0]->params, bytes({127, 0, 127, 0}));
    EXPECT_EQ(w.all(4, 11).size(), 1u);

    // A hatched quadrilateral is drawn by the core: the driver writes
    // nothing for it, but the page has content.
    igrhardcopy("hatch.cgm");
    igrfillpattern(1);
    const std::size_t before = written_so_far().size();
    gstate.hc.page_in_progress = 0;
    drvargs.K = 1;
    yyhdrv(OpQuadPattern);
    EXPECT_EQ(written_so_far().size(), before);
    EXPECT_EQ(gstate.hc.page_in_progress, 1);
    igrhardcopy("S");
    EXPECT_TRUE(walk_cgm(read_file("hatch.cgm")).whole());
}

TEST_F(Cgm, TitlesAndRestrictedText) {
    igrhardcopy("title.cgm", std::string(10, ' '));
    auto text = [](int n) {
        txt_set(DriverText, std::string(static_cast<std::size_t>(n), 'a' + static_cast<char>(n % 26)));
        drvargs.IX[0] = n;
        drvargs.IX[1] = 3;
        yyhdrv(OpText);
    };
    for (int n : {19, 20, 127, 260}) text(n);
    igrhardcopy("S");
    const std::string file = read_file("title.cgm");
    // A title of blanks: length 1, the octets 00 00.
    EXPECT_EQ(file.substr(0, 4), bytes({0x00, 0x21, 0x00, 0x00}));
    const CgmWalk w = walk_cgm(file);
    ASSERT_TRUE(w.whole()) << w.error;
    const auto texts = w.all(4, 5);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0]->declared, 30);
    EXPECT_EQ(texts[1]->declared, 31);
    EXPECT_EQ(texts[1]->parts, (std::vector<int>{31}));
    // 127 characters: one element, the string after the fixed parameters.
    EXPECT_EQ(texts[2]->params, texts[2]->params.substr(0, 10) + bytes({127}) + std::string(127, 'x'));
    // 260: pieces of 127, 127 and 6, each a whole element.
    const std::size_t pieces[3] = {127, 127, 6};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(texts[3 + i]->params.substr(10), bytes({static_cast<int>(pieces[i])}) + std::string(pieces[i], 'a'));
}

// Texts of 128 characters and more made LibreOffice refuse the whole file.
// Written in pieces of at most 127 characters, each with its share of the
// line and of the box, every length loads; LibreOffice reads each text back
// whole and in order (it breaks lines where its own face is wider than the
// box), aligned left, centred and right. (Its own faces are narrower than
// the boxes, and it starts a right-aligned text at its reference point: the
// right-aligned text stands well inside the page.)
TEST_F(Cgm, LongTextsInPiecesLibreOffice) {
    const struct {
        std::size_t length;
        int justification;
        float x;
    } cases[] = {{127, 0, 10}, {128, 0, 10}, {150, 1, 320}, {200, 2, 450}, {260, 0, 10}};
    std::vector<std::string> names, texts;
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; text.size() < c.length; ++i) text.append("W").append(std::to_string(i)).append(" ");
        text.resize(c.length - 1);
        text += 'z';
        const std::string name = "long" + std::to_string(c.length) + ".cgm";
        const CgmWalk w = run(name, [&] {
            IGrColourN(0x000000);
            // Small enough for 260 characters to stay inside the drawable.
            igrcharsize(0.25f, 0.15f);
            gstate.text.justification = c.justification;
            wgrtextstring(c.x, 240, text);
            gstate.text.justification = 0;
        });
        ASSERT_TRUE(w.whole()) << w.error;
        const auto elements = w.all(4, 5);
        ASSERT_EQ(elements.size(), (c.length + 126) / 127) << name;
        std::string joined;
        std::int64_t last_x = -1;
        for (const CgmElement* e : elements) {
            ASSERT_GE(e->params.size(), 11u);
            const auto n = static_cast<std::size_t>(static_cast<unsigned char>(e->params[10]));
            ASSERT_LE(n, 127u) << name;
            joined += e->params.substr(11, n);
            // A full piece's box: its share of the line's.
            if (n == 127) {
                EXPECT_EQ(cgm_int(e->params, 0), cgm_int(elements[0]->params, 0)) << name;
            }
            // Each piece starts where the one before ends.
            EXPECT_GT(cgm_int(e->params, 4), last_x) << name;
            last_x = cgm_int(e->params, 4);
        }
        EXPECT_EQ(joined, text) << name;
        names.push_back(name);
        texts.push_back(text);
    }
    if (!have_program("soffice") || !have_program("pdftotext")) GTEST_SKIP() << "LibreOffice or poppler-utils absent";
    ASSERT_TRUE(libreoffice_converts(names));
    auto squeezed = [](std::string s) {
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                s.end());
        return s;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string pdf = names[i].substr(0, names[i].rfind('.')) + ".pdf";
        const ReaderRun r = run_reader("pdftotext -raw " + pdf + " -");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(squeezed(r.out), squeezed(texts[i])) << names[i] << "\n" << r.out;
    }
}

TEST_F(Cgm, CellArrayRowsAsPartitions) {
    write_bmp("three.bmp", 3, 1, {0x0000ff, 0x0000ff, 0xff0000});
    // 7000 alternating pixels: one row over more than one partition.
    std::vector<std::int32_t> wide(7000);
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = i % 2 ? 0xffffff : 0;
    write_bmp("wide.bmp", 7000, 1, wide);
    igrhardcopy("image.cgm");
    auto image = [](const char* name, int w, int h) {
        txt_set(DriverText, name);
        drvargs.IX[1] = w;
        drvargs.IY[1] = h;
        yyhdrv(OpImageFile);
        return drvargs.K;
    };
    EXPECT_EQ(image("three.bmp", 3, 1), 0);
    EXPECT_EQ(image("wide.bmp", 7000, 1), 0);
    quinda.last_error = 0;
    EXPECT_NE(image("missing.bmp", 3, 1), 0);
    igrhardcopy("S");
    const std::string file = read_file("image.cgm");
    const CgmWalk w = walk_cgm(file);
    ASSERT_TRUE(w.whole()) << w.error;
    identification_reads("image.cgm", 8000.0f / 4500.0f);
    const auto cells = w.all(4, 9);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->parts, (std::vector<int>{32788, 10}));
    EXPECT_EQ(cells[0]->params.substr(20), bytes({0, 2, 0xFF, 0, 0, 0, 1, 0, 0, 0xFF}));
    const auto at = file.find(bytes({0x00, 0x0A, 0x00, 0x02, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF}));
    EXPECT_NE(at, std::string::npos);
    ASSERT_EQ(cells[1]->parts.size(), 3u);
    EXPECT_EQ(cells[1]->parts[1], 32768 + 32766);
    EXPECT_EQ(cells[1]->parts[2], 35000 - 32766);

    // Rows that cannot be written: the operation says so, though its rows
    // fill no block of the channel (the full device's code, 112).
    igrhardcopy("/dev/full");
    EXPECT_EQ(image("three.bmp", 3, 1), 2);
    EXPECT_EQ(drvargs.N, 112);
    igrhardcopy("S");
    EXPECT_EQ(infoerror(1), 2);
}

TEST_F(Cgm, BeginWithoutOutputAndRunsWithoutDrawing) {
    igrhardcopy("empty.cgm");
    const std::size_t before = written_so_far().size();
    drvargs.K = 0;
    yyhdrv(OpBeginPicture);
    EXPECT_EQ(written_so_far().size(), before);
    igrhardcopy("S");
    const CgmWalk w = walk_cgm(read_file("empty.cgm"));
    ASSERT_TRUE(w.whole()) << w.error;
    identification_reads("empty.cgm", 8000.0f / 4500.0f);
    const std::size_t n = w.elements.size();
    EXPECT_EQ(w.elements[n - 2].id, 5);
    EXPECT_EQ(w.elements[n - 1].id, 2);
}

TEST_F(Cgm, FarCoordinatesAndRunawaySectorsStayBounded) {
    const CgmWalk w = run("far.cgm", [] {
        drvargs = {};
        drvargs.X = {-1.0e6f, 1.0e6f, 0, 0};
        yyhdrv(OpLine);
        drvargs.K = 1;
        gstate.FillStyle = 4;
        drvargs.X = {100, 1.0e30f, 0.0f, 1.0e30f};
        drvargs.Y = {100, 50, 0, 0};
        yyhdrv(OpSectorPattern);
        drvargs.X = {100, 50, NAN, NAN};
        yyhdrv(OpSectorPattern);
    });
    ASSERT_TRUE(w.whole()) << w.error;
    const auto lines = w.all(4, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(cgm_int(lines[0]->params, 0), -32768);
    EXPECT_EQ(cgm_int(lines[0]->params, 4), 32767);
    for (const CgmElement* p : w.all(4, 7)) EXPECT_LT(p->params.size(), 40000u);
}

// A gradient polygon reaches the driver with its vertices in the work
// block; the graphics core merges and splits it by the whole-unit vertices
// the device puts beside them. Those are the file's own: what the screen or
// an earlier polygon left there (here all at 0, 0) joined the three
// corners into one and the triangle was lost.
TEST_F(Cgm, GradientTrianglesInTheFilesOwnUnits) {
    const CgmWalk w = run("gradient.cgm", [] {
        const float x[3] = {100, 300, 200}, y[3] = {100, 100, 300};
        const std::int32_t rgb[3] = {0x0000ff, 0x00ff00, 0xff0000};
        gradient_block = GradientVertexBlock{};
        gradient_block.n = 3;
        for (std::size_t i = 0; i < 3; ++i) quin01.X[i] = x[i], quin01.Y[i] = y[i], gradient_block.rgb[i] = rgb[i];
        gstate.hc.page_in_progress = 0;
        yyhdrv(OpGradientFill);
        EXPECT_EQ(gstate.hc.page_in_progress, 1);
    });
    ASSERT_TRUE(w.whole()) << w.error;
    // At 6300 / 639.99 and 4500 / 479.99 VDC a device unit: the corner
    // (100, 100) at 984, 937, the two sides from it, the three colours.
    const auto reference = w.all(5, 31), interior = w.all(5, 43), polygons = w.all(4, 7);
    ASSERT_EQ(reference.size(), 1u);
    ASSERT_EQ(interior.size(), 1u);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(reference[0]->params, bytes({0x03, 0xD8, 0x03, 0xA9}));
    EXPECT_EQ(interior[0]->params, bytes({0, 3, 0x07, 0xB0, 0, 0, 0x03, 0xD8, 0x07, 0x53, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0,
                                          0, 0, 0xFF, 0}));
    EXPECT_EQ(polygons[0]->params, bytes({0x03, 0xD8, 0x03, 0xA9, 0x0B, 0x89, 0x03, 0xA9, 0x07, 0xB0, 0x0A, 0xFC}));
}

TEST_F(Cgm, PictureLibreOffice) {
    const CgmWalk w = run("picture.cgm", draw_test_picture);
    ASSERT_TRUE(w.whole()) << w.error;
    libreoffice_finds_test_picture("picture.cgm");
}

// The default page in LibreOffice, which draws the file's ground and fits
// the picture to a slide of 28 x 15.75 cm as wide as the slide, cutting
// what lies below: the whole page stands on white, its frame down to the
// foot in the page's proportions, a black label in each corner.
TEST_F(Cgm, LibreOfficeShowsTheWholePageOnWhite) {
    struct Label {
        const char* text;
        float x, y;  // drawable pixels, y upwards
    };
    // Words long enough for the reader's own face not to break them into
    // lines (it does so to a text wider than its restricted box).
    static constexpr Label labels[] = {
        {"NORTHWEST", 40, 400}, {"NORTHEAST", 400, 400}, {"SOUTHWEST", 40, 60}, {"SOUTHEAST", 400, 60}};
    const CgmWalk w = run("corners.cgm", [] {
        IGrColourN(0x000000);
        igrlinewidth(0, 30);
        igrjoin(2, 2, 638, 2);
        igrjoin(638, 2, 638, 478);
        igrjoin(638, 478, 2, 478);
        igrjoin(2, 478, 2, 2);
        igrcharsize(2.5f, 1.5f);
        gstate.text.justification = 0;
        for (const Label& l : labels) wgrtextstring(l.x, l.y, l.text);
    });
    ASSERT_TRUE(w.whole()) << w.error;
    if (!have_program("soffice") || !have_program("pdftoppm") || !have_program("pdftotext"))
        GTEST_SKIP() << "LibreOffice or poppler-utils absent";
    libreoffice_reads("corners.cgm");
    ASSERT_EQ(run_reader("pdftoppm -r 100 -singlefile corners.pdf corners").status, 0);
    keep_picture("corners.ppm", "Cgm-");
    const Ppm p = Ppm::read("corners.ppm");
    ASSERT_GT(p.w, 0);
    // A white ground, not the standard's black.
    EXPECT_GT(p.count_near(0, 0, p.w - 1, p.h - 1, 0xFFFFFF, 90), p.w * p.h * 8 / 10);
    // The frame: the box of the dark pixels, in the page's proportions
    // (756 x 540 points), its foot drawn along its whole width.
    int x1 = p.w, y1 = p.h, x2 = -1, y2 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.count_near(x, y, x, y, 0x000000, 300) != 0) {
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
            }
    ASSERT_GT(x2, x1);
    ASSERT_GT(y2, y1);
    EXPECT_NEAR(static_cast<double>(x2 - x1) / (y2 - y1), 756.0 / 540.0, 0.03);
    EXPECT_GT(p.count_near(x1, y2 - 3, x2, y2, 0x000000, 300), (x2 - x1) * 9 / 10) << "the frame's foot";
    // Each label's ink near its corner; the reader hangs a text below its
    // reference point.
    const double sx = (x2 - x1) / 640.0, sy = (y2 - y1) / 480.0;
    for (const Label& l : labels) {
        const int lx = x1 + static_cast<int>(l.x * sx), ly = y2 - static_cast<int>(l.y * sy);
        EXPECT_GT(p.count_near(lx - 5, ly - 10, lx + static_cast<int>(200 * sx), ly + static_cast<int>(50 * sy),
                               0x000000, 300),
                  100)
            << l.text;
    }
    const ReaderRun words = run_reader("pdftotext corners.pdf -");
    for (const Label& l : labels) EXPECT_NE(words.out.find(l.text), std::string::npos) << l.text << "\n" << words.out;
}

// Texts of the three alignments, read back from what LibreOffice makes of
// the file: each whole (in one piece, not broken into lines) and in the
// order they stand on the page, top to bottom.
TEST_F(Cgm, LibreOfficeReadsTheTextsWhole) {
    const CgmWalk w = run("texts.cgm", [] {
        IGrColourN(0x000000);
        // Characters as wide as the reader's face draws them: it breaks a
        // text wider than its restricted box into lines.
        igrcharsize(2.5f, 1.5f);
        for (int j = 0; j < 3; ++j) {
            gstate.text.justification = j;
            wgrtextstring(320, static_cast<float>(200 + 60 * j), j == 0 ? "LEFT" : j == 1 ? "CENTRED" : "RIGHT");
        }
        gstate.text.justification = 0;
    });
    ASSERT_TRUE(w.whole()) << w.error;
    if (!have_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!have_program("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    libreoffice_reads("texts.cgm");
    const ReaderRun r = run_reader("pdftotext -bbox texts.pdf -");
    ASSERT_EQ(r.status, 0) << r.err;
    // The top of each word, from its bounding box; -1 when it is not there.
    auto top = [&](const std::string& word) {
        const std::size_t at = r.out.find(">" + word + "</word>");
        if (at == std::string::npos) return -1.0;
        const std::size_t open = r.out.rfind("<word", at);
        double x1 = 0, y1 = 0;
        if (std::sscanf(r.out.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\"", &x1, &y1) != 2) return -1.0;
        return y1;
    };
    const double left = top("LEFT"), centred = top("CENTRED"), right = top("RIGHT");
    ASSERT_GE(left, 0) << r.out;
    ASSERT_GE(centred, 0) << r.out;
    ASSERT_GE(right, 0) << r.out;
    EXPECT_LT(right, centred);
    EXPECT_LT(centred, left);
}

}  // namespace
