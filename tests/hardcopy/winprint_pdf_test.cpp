// The Windows printer driver end to end on the test machine's PDF printer:
// the jobs it prints, read back by the PDF readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/drawing/os_gdi.h"
#include "tests/hardcopy/winprint_support.h"
#include "tests/support/graphics_test.h"

namespace {

class PrinterPdf : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Where inches are used the PDF printer's paper is Letter, whose
        // sizes these cases hold.
        os_config().measurement_system = 1;
        install_hardcopy_drivers();
        igrinit();
        igrhardcopyselect(1, DriverWindowsPrinter);
        infoerror(1);
    }
    static bool readers() { return have_program("pdfinfo") && have_program("pdftoppm"); }
    static int pages(const std::string& pdf) {
        const std::string info = run_reader("pdfinfo '" + pdf + "'").out;
        const auto at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    // The page at 50 pixels per inch: a PNG to look at and a PPM to probe.
    static Ppm render(const std::string& pdf, const std::string& stem) {
        run_reader("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + stem + "'");
        run_reader("pdftoppm -r 50 -singlefile '" + pdf + "' '" + stem + "'");
        keep_picture(stem + ".png", "printer-");
        return Ppm::read(stem + ".ppm");
    }
    TempDir dir{true};
};

TEST_F(PrinterPdf, SceneGivesOneLetterPageWithItsColours) {
    igrhardcopy(std::nullopt, "scene");
    draw_test_scene();
    igrhardcopy("S");
    EXPECT_EQ(infoerror(1), 0);
    ASSERT_TRUE(std::filesystem::exists("scene.pdf"));
    if (!readers()) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(pages("scene.pdf"), 1);
    EXPECT_NE(run_reader("pdfinfo scene.pdf").out.find("792 x 612 pts (letter)"), std::string::npos);
    const Ppm p = render("scene.pdf", "scene");
    ASSERT_EQ(p.w, 550);
    ASSERT_EQ(p.h, 425);
    // The picture covers the page area: one inch in from the paper's edges
    // (50 pixels), 9 by 6.5 inches (450 by 325 pixels).
    auto X = [](float u) { return static_cast<int>(50 + u * 4.5f); };
    auto Y = [](float v) { return static_cast<int>(50 + (100 - v) * 3.25f); };
    EXPECT_EQ(p.count_near(0, 0, 549, 45, 0x000000), 0);   // nothing in the top margin
    EXPECT_GT(p.count_near(X(10), Y(90) - 2, X(40), Y(90) + 2, 0xFF0000), 20);  // red line
    EXPECT_GT(p.count_near(X(10), Y(82) - 2, X(40), Y(82) + 2, 0x00FF00), 20);  // green line
    EXPECT_GT(p.count_near(X(10), Y(74) - 2, X(40), Y(74) + 2, 0x0000FF), 20);  // blue line
    EXPECT_GT(p.count_near(X(65), Y(90), X(90), Y(65), 0x0000FF), 2000);       // filled polygon
    // The circle's thin left side is drawn in a light red; its inside is empty.
    const int side = (X(12) - X(8) + 1) * (Y(28) - Y(32) + 1);
    EXPECT_GT(side - p.count_near(X(8), Y(32), X(12), Y(28), 0xFFFFFF, 30), 4);
    EXPECT_GT(p.count_near(X(8), Y(32), X(12), Y(28), 0xFF8080, 200), 4);
    EXPECT_EQ(p.count_near(X(20), Y(35), X(30), Y(25), 0xFFFFFF, 30), (X(30) - X(20) + 1) * (Y(25) - Y(35) + 1));
    EXPECT_GT(p.count_near(X(55), Y(24), X(80), Y(16), 0x000000, 120), 20);    // the text
}

TEST_F(PrinterPdf, PageLinePageCloseGivesTwoPages) {
    IGrUnits(0.0f, 0.0f, 1.0f, 1.0f);
    igrhardcopy(std::nullopt, "two");
    igrjoin(0.1f, 0.1f, 0.9f, 0.9f);
    yyhdrv(OpEndPage);
    igrjoin(0.1f, 0.9f, 0.9f, 0.1f);
    yyhdrv(OpEndPage);
    igrhardcopy("S");
    // Ending the page and then the run leaves no empty page behind.
    igrhardcopy(std::nullopt, "one");
    igrjoin(0.1f, 0.1f, 0.9f, 0.9f);
    yyhdrv(OpEndPage);
    igrhardcopy("S");
    // A second open while the document is open begins a new page of it.
    std::int32_t rx = 0, ry = 0, colours = 0, err = 0, oserr = 0;
    for (int i = 0; i < 2; ++i) {
        yywpropen(648, 468, 72, 72, rx, ry, colours, err, oserr, 1, 1, "reopened");
        yywprline(10, 10, 500, 500);
    }
    yywprclose();
    // The layer's own caller's name ends at a NUL.
    yywpropen(648, 468, 72, 72, rx, ry, colours, err, oserr, 1, 1, std::string("nul\0rest", 8));
    ASSERT_EQ(err, 0);
    yywprline(10, 10, 500, 500);
    yywprclose();
    EXPECT_TRUE(std::filesystem::exists("nul.pdf"));
    EXPECT_FALSE(std::filesystem::exists("nul"));
    // The document's name ends at a NUL in the title.
    igrhardcopy(std::nullopt, std::string("three\0rest", 10));
    igrjoin(0.1f, 0.1f, 0.9f, 0.9f);
    igrhardcopy("S");
    EXPECT_TRUE(std::filesystem::exists("three.pdf"));
    if (!readers()) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(pages("two.pdf"), 2);
    EXPECT_EQ(pages("one.pdf"), 1);
    EXPECT_EQ(pages("reopened.pdf"), 2);
}

// The graphics window a dump copies: 640 x 480, black with a red right half.
void black_window_with_a_red_right_half() {
    wtab.gDC = os_create_compatible_dc(0);
    os_select_object(wtab.gDC, os_create_compatible_bitmap(wtab.gDC, 640, 480));
    const OsObject red = os_create_solid_brush(0x0000FF);
    const OsObject old = os_select_object(wtab.gDC, red);
    os_select_object(wtab.gDC, os_get_stock_object(OS_NULL_PEN));
    os_rectangle(wtab.gDC, 320, 0, 642, 482);
    os_select_object(wtab.gDC, old);
}

// That window's dump on the page at 50 pixels per inch: black from one inch
// in to the middle of the page area, red from there to one inch before the
// right edge, whatever the window's shape.
void expect_the_window_on_the_page_area(const Ppm& p) {
    ASSERT_EQ(p.w, 550);
    auto is = [&](int x, int y, std::uint32_t c) { return p.count_near(x, y, x, y, c, 12) == 1; };
    EXPECT_TRUE(is(55, 212, 0x000000));
    EXPECT_TRUE(is(270, 212, 0x000000));
    EXPECT_TRUE(is(280, 212, 0xFF0000));
    EXPECT_TRUE(is(495, 370, 0xFF0000));
    EXPECT_TRUE(is(45, 212, 0xFFFFFF));
    EXPECT_TRUE(is(505, 212, 0xFFFFFF));
    EXPECT_TRUE(is(280, 45, 0xFFFFFF));
    EXPECT_TRUE(is(280, 380, 0xFFFFFF));
}

// Dumps the window's rectangle X1, Y1 .. X2, Y2 as the job NAME on the
// page 648 x 468 points one inch in, landscape, one copy.
void dump_window(int x1, int y1, int x2, int y2, const char* name) {
    std::int32_t err = 1;
    yywindumpstart(648, 468, 72, 72, err, 1, 1, name);
    ASSERT_EQ(err, 0);
    err = 1;
    yywindumpblit(x1, y1, x2, y2, err);
    EXPECT_EQ(err, 0);
    yywindumpend();
}

TEST_F(PrinterPdf, WindowDumpFillsThePageArea) {
    black_window_with_a_red_right_half();
    igrprintimageselect();
    ASSERT_EQ(hcstate.PrinterAvailable(), 1);
    dump_window(0, 0, 639, 479, "dump");
    if (!readers()) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(pages("dump.pdf"), 1);
    expect_the_window_on_the_page_area(render("dump.pdf", "dump"));
}

// The dump prints on a context of its own, so it can be made while a run on
// the printer is open: two jobs of one page each, neither drawn on the
// other's.
TEST_F(PrinterPdf, WindowDumpDuringAPrinterRunIsAJobOfItsOwn) {
    black_window_with_a_red_right_half();
    igrprintimageselect();
    IGrUnits(0.0f, 0.0f, 1.0f, 1.0f);
    igrhardcopy(std::nullopt, "run");
    dump_window(0, 0, 639, 479, "dump");
    igrcolourmodel(24);
    IGrColourN(0x0000FF);
    igrjoin(0.0f, 0.5f, 1.0f, 0.5f);
    igrhardcopy("S");
    EXPECT_EQ(infoerror(1), 0);
    if (!readers()) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(pages("dump.pdf"), 1);
    EXPECT_EQ(pages("run.pdf"), 1);
    expect_the_window_on_the_page_area(render("dump.pdf", "dump"));
    // The run's page: its red line across the middle of the page area, and
    // none of the window's black.
    const Ppm run = render("run.pdf", "run");
    ASSERT_EQ(run.w, 550);
    EXPECT_GT(run.count_near(60, 210, 490, 215, 0xFF0000, 60), 300);
    EXPECT_EQ(run.count_near(0, 0, 549, 424, 0x000000, 60), 0);
}

TEST_F(PrinterPdf, ImageFileFillsTheDrawingArea) {
    write_file("red.bmp", bmp_of(0x0000FF));
    igrhardcopy(std::nullopt, "image");
    txt_set(DriverText, "red.bmp");
    drvargs.IX[0] = 1;
    yyhdrv(OpImageFile);
    EXPECT_EQ(drvargs.K, 0);
    igrhardcopy("S");
    if (!readers()) GTEST_SKIP() << "poppler-utils not installed";
    const Ppm p = render("image.pdf", "image");
    ASSERT_EQ(p.w, 550);
    EXPECT_EQ(p.count_near(60, 60, 490, 365, 0xFF0000, 12), 431 * 306);
    EXPECT_EQ(p.count_near(0, 0, 549, 45, 0xFF0000, 100), 0);
}

TEST_F(PrinterPdf, NoPrintDirectoryFailsTheOpen) {
    os_config().print_directory = dir.file("missing");
    igrhardcopy(std::nullopt, "lost");
    EXPECT_EQ(gstate.hardcopy_flag, 0);
    EXPECT_EQ(infoerror(1), 1);
    EXPECT_EQ(infoerror(2), 3);  // the path is not there
    igrhardcopy("S");
}

// A true-colour area of 3 x 2 pixels, 24 bytes of rows padded to 12 (under
// the 1,024 bytes of a colour table): the job holds the area's pixels
// exactly, none of the window around it, each stretched over its share of
// the page area.
TEST_F(PrinterPdf, WindowDumpOfAFewTrueColourPixels) {
    os_config().colour_bits = 24;
    wtab.gDC = os_create_compatible_dc(0);
    os_select_object(wtab.gDC, os_create_compatible_bitmap(wtab.gDC, 40, 30));
    // Grey around the area; the area's pixels, top row first, as 0xBBGGRR.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) os_set_pixel(wtab.gDC, x, y, 0x808080);
    const std::uint32_t area[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0x102030}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) os_set_pixel(wtab.gDC, 5 + x, 7 + y, area[y][x]);
    igrprintimageselect();
    ASSERT_EQ(hcstate.PrinterAvailable(), 1);
    dump_window(5, 7, 7, 8, "few");
    if (!readers() || !have_program("pdfimages")) GTEST_SKIP() << "poppler-utils not installed";
    ASSERT_EQ(run_reader("pdfimages few.pdf image").status, 0);
    const Ppm image = Ppm::read("image-000.ppm");
    ASSERT_EQ(image.w, 3);
    ASSERT_EQ(image.h, 2);
    const Ppm page = render("few.pdf", "few");
    ASSERT_EQ(page.w, 550);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t c = area[y][x], rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16);
            EXPECT_EQ(image.at(x, y), rgb) << x << " " << y;
            // The page area, one inch (50 pixels) in, 450 x 325 pixels: a
            // cell of 150 x 162 for each pixel, probed around its middle.
            const int px = 50 + 150 * x + 75, py = 50 + 162 * y + 81;
            EXPECT_EQ(page.count_near(px - 40, py - 40, px + 40, py + 40, rgb, 2), 81 * 81) << x << " " << y;
        }
}

}  // namespace
