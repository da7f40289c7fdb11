// The image-file driver from start to stop: every format and depth written
// through the hardcopy front end and read back by the image programs and by
// the library's own reader.
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/errors.h"
#include "lib/window/text.h"
#include "tests/raster/image_tools.h"
#include "tests/support/graphics_test.h"

namespace {

struct Format {
    const char* name;
    std::int32_t option;
    const char* extension;
};
const Format formats[] = {{"bmp", 1, ".bmp"}, {"rle", 2, ".bmp"}, {"png", 3, ".png"}, {"pcx", 0, ".pcx"}};
const int depths[] = {1, 4, 8, 24};

constexpr int PageW = 400, PageH = 300;
constexpr std::int32_t Ink = 40;

std::vector<std::string>& reports() {
    static std::vector<std::string> lines;
    return lines;
}

class ImageDriver : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        install_hardcopy_drivers();
        igrinit();
        reports().clear();
        idebuglevel(ReportStatusBar);
        error_statusbar_hook = [](std::string_view line) { reports().emplace_back(line); };
    }

    static void select(int depth, std::int32_t format) {
        igrhardcopyselect(1, DriverImageFile);
        igrhardcopyoptions(1, PageW);
        igrhardcopyoptions(2, PageH);
        igrhardcopyoptions(23, depth);
        igrhardcopyoptions(26, format);
    }

    // A solid rectangle in colour Ink on the page, in page pixels, drawn
    // row by row: lines take their colour at every depth.
    static void draw() {
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(0.0f, 0.0f, static_cast<float>(PageW), static_cast<float>(PageH));
        IGrColourN(Ink);
        for (int y = 60; y <= 150; ++y)
            igrjoin(40.5f, static_cast<float>(y) + 0.5f, 200.5f, static_cast<float>(y) + 0.5f);
    }

    std::string write(int depth, const Format& f, int pages = 1) {
        const std::string name = dir.file(std::string(f.name) + std::to_string(depth) + "_" + std::to_string(pages) + f.extension);
        select(depth, f.option);
        igrhardcopy(name);
        for (int p = 0; p < pages; ++p) {
            if (p > 0) {
                drvargs.K = 32;
                drvargs.N = 1;
                yyhdrv(OpEndPage);
            }
            draw();
        }
        igrhardcopy("S");
        return name;
    }

    TempDir dir;
};

struct Box {
    int x1 = PageW, y1 = PageH, x2 = -1, y2 = -1;
};

// The box of the pixels that differ from the top left one.
Box ink_box(const std::vector<std::int32_t>& px) {
    Box b;
    for (int y = 0; y < PageH; ++y)
        for (int x = 0; x < PageW; ++x)
            if (px[static_cast<std::size_t>(y * PageW + x)] != px[0]) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

std::string colour_arg(std::int32_t rgb) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "'rgb(%d,%d,%d)'", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return buf;
}

TEST_F(ImageDriver, EveryFormatAndDepthReadsAsTheSamePicture) {
    if (!have_program("convert") || !have_program("identify") || !have_program("compare"))
        GTEST_SKIP() << "ImageMagick is not installed";
    for (int depth : depths) {
        std::vector<std::int32_t> first;
        std::string first_file;
        for (const Format& f : formats) {
            const std::string file = write(depth, f);
            const std::string what = std::string(f.name) + " at " + std::to_string(depth) + " bits";
            ASSERT_EQ(infoerror(1), 0) << what;
            EXPECT_EQ(run_command("identify -format '%w %h' " + quote(file)), "400 300") << what;
            if (f.option == 3 && have_program("pngcheck")) {
                int rc = 0;
                const std::string out = run_command("pngcheck -v " + quote(file), &rc);
                EXPECT_EQ(rc, 0) << what << "\n" << out;
                EXPECT_NE(out.find("No errors detected"), std::string::npos) << what << "\n" << out;
            }
            if (f.option == 2 && (depth == 4 || depth == 8)) {
                // The run-length file carries its true size.
                const std::string bytes = read_file(file);
                std::uint32_t size = 0;
                for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(bytes[2 + static_cast<std::size_t>(i)]);
                EXPECT_EQ(size, bytes.size()) << what;
                EXPECT_EQ(bytes[30], depth == 4 ? 2 : 1) << what;
            }
            std::string seen = file;
            if (depth == 1 && f.option == 0) {
                // ImageMagick shows the set bits of a one-plane PCX black,
                // whatever the header palette says, where the PCX readers of
                // the library (and most others) show them white: it sees
                // our black on white negated.
                seen = dir.file("negated.png");
                run_command("convert " + quote(file) + " -negate " + quote(seen));
            }
            const std::vector<std::int32_t> px = magick_pixels(seen);
            ASSERT_EQ(px.size(), static_cast<std::size_t>(PageW * PageH)) << what;
            // Our own reader sees what ImageMagick sees.
            EXPECT_TRUE(our_pixels(file, PageW, PageH) == px) << what;
            if (first.empty()) {
                first = px;
                first_file = file;
                continue;
            }
            int rc = 0;
            const std::string ae = run_command("compare -metric AE " + quote(first_file) + " " + quote(seen) + " null:", &rc);
            EXPECT_EQ(ae.substr(0, 1), "0") << what << ": " << ae;
        }
        // One solid rectangle on a plain background, where it was drawn:
        // ImageMagick draws the same picture itself.
        const Box b = ink_box(first);
        EXPECT_NEAR(b.x1, 40, 1) << depth;
        EXPECT_NEAR(b.x2, 200, 1) << depth;
        EXPECT_NEAR(b.y1, PageH - 150, 1) << depth;
        EXPECT_NEAR(b.y2, PageH - 60, 1) << depth;
        const std::int32_t bg = first[0], ink = first[static_cast<std::size_t>(b.y1 * PageW + b.x1)];
        std::int32_t palette_ink = 0, palette_bg = 0;
        yypalg(Ink, palette_ink);
        yypalg(0, palette_bg);
        if (depth == 1) {
            EXPECT_EQ(bg, 0xFFFFFF);
            EXPECT_EQ(ink, 0);
        } else if (depth == 8) {
            EXPECT_EQ(bg, palette_bg);
            EXPECT_EQ(ink, palette_ink);
        } else if (depth == 24) {
            EXPECT_EQ(bg, 0xFFFFFF);
            EXPECT_EQ(ink, palette_ink);
        }
        const std::string ref = dir.file("ref" + std::to_string(depth) + ".png");
        run_command("convert -size 400x300 xc:" + colour_arg(bg) + " +antialias -fill " + colour_arg(ink) +
                    " -draw 'rectangle " + std::to_string(b.x1) + "," + std::to_string(b.y1) + " " +
                    std::to_string(b.x2) + "," + std::to_string(b.y2) + "' " + quote(ref));
        const std::string ae = run_command("compare -metric AE " + quote(first_file) + " " + quote(ref) + " null:");
        EXPECT_EQ(ae.substr(0, 1), "0") << depth << ": " << ae;
    }
}

// Black, mid-grey and white filled squares on one page: read back, each
// square is as bright as its colour at every depth, dithered or not.
TEST_F(ImageDriver, FillsAreAsDarkAsTheirColourAtEveryDepth) {
    if (!have_program("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    struct Square {
        std::int32_t rgb;
        float low, high;  // the mean brightness read back, 0..1
    };
    const Square squares[] = {{wrgb(0, 0, 0), 0.0f, 0.1f}, {wrgb(128, 128, 128), 0.3f, 0.8f}, {wrgb(255, 255, 255), 0.9f, 1.0f}};
    for (int depth : depths) {
        const std::string file = dir.file("fills" + std::to_string(depth) + ".png");
        select(depth, 3);
        igrhardcopy(file);
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(0.0f, 0.0f, static_cast<float>(PageW), static_cast<float>(PageH));
        igrcolourmodel(24);
        igrfillpattern(4);
        for (int i = 0; i < 3; ++i) {
            IGrColourN(squares[i].rgb);
            const float x = 20.0f + 100.0f * static_cast<float>(i);
            IGrRectangle(x, 100.0f, x + 80.0f, 180.0f);
        }
        igrhardcopy("S");
        ASSERT_EQ(infoerror(1), 0) << depth;
        const std::vector<std::int32_t> px = magick_pixels(file);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(PageW * PageH)) << depth;
        // The mean over the inside of a square, one dither cell in from
        // its edges; page rows count down from the top.
        auto mean = [&](int x1, int y1, int x2, int y2) {
            double sum = 0.0;
            int n = 0;
            for (int y = PageH - y2; y < PageH - y1; ++y)
                for (int x = x1; x < x2; ++x) {
                    const std::int32_t c = px[static_cast<std::size_t>(y * PageW + x)];
                    sum += ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / (3.0 * 255.0);
                    ++n;
                }
            return sum / n;
        };
        for (int i = 0; i < 3; ++i) {
            const int x = 20 + 100 * i;
            const double m = mean(x + 8, 108, x + 72, 172);
            EXPECT_GE(m, squares[i].low) << depth << " bits, square " << i;
            EXPECT_LE(m, squares[i].high) << depth << " bits, square " << i;
        }
    }
}

// A program that sets an entry of the whites' hue group (the logo sets
// entry 1 to indigo and draws with it) leaves the page of a 4-bit picture
// white in every format; red stays red.
TEST_F(ImageDriver, FourBitPageStaysWhiteWhenAnEntryOfTheWhitesIsSet) {
    const bool magick = have_program("convert");
    igrpalettergb(1, 64, 0, 128);
    for (const Format& f : formats) {
        const std::string file = dir.file(std::string("white4_") + f.name + f.extension);
        select(4, f.option);
        igrhardcopy(file);
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(0.0f, 0.0f, static_cast<float>(PageW), static_cast<float>(PageH));
        igrcolourmodel(24);
        igrfillpattern(4);
        IGrColourN(wrgb(255, 0, 0));
        IGrRectangle(40.0f, 60.0f, 200.0f, 150.0f);
        igrcolourmodel(8);
        igrhardcopy("S");
        ASSERT_EQ(infoerror(1), 0) << f.name;
        std::vector<std::vector<std::int32_t>> readings{our_pixels(file, PageW, PageH)};
        if (magick) readings.push_back(magick_pixels(file));
        for (const std::vector<std::int32_t>& px : readings) {
            ASSERT_EQ(px.size(), static_cast<std::size_t>(PageW * PageH)) << f.name;
            EXPECT_EQ(px[0], 0xFFFFFF) << f.name << ": the page's corner";
            EXPECT_EQ(px[static_cast<std::size_t>((PageH - 20) * PageW + 300)], 0xFFFFFF) << f.name << ": beside the square";
            EXPECT_EQ(px[static_cast<std::size_t>((PageH - 100) * PageW + 120)], wrgb(255, 0, 0)) << f.name << ": the square";
        }
    }
}

TEST_F(ImageDriver, PagesAndEmptyRuns) {
    // Two pages: two images one after the other, each a whole file.
    for (const Format& f : formats) {
        const std::string one = read_file(write(8, f, 1));
        const std::string two = read_file(write(8, f, 2));
        ASSERT_FALSE(one.empty()) << f.name;
        if (f.option != 2) {
            EXPECT_TRUE(two == one + one) << f.name;
        } else {
            // Only the first image's size fields are written afterwards
            // (those of the whole file); the rest repeats.
            EXPECT_EQ(two.size(), 2 * one.size()) << f.name;
            EXPECT_TRUE(two.substr(one.size() + 38) == one.substr(38)) << f.name;
            EXPECT_TRUE(two.substr(38, one.size() - 38) == one.substr(38)) << f.name;
        }
    }
    // A run without drawing writes no image, in every format and depth: a
    // run-length BMP gets no size fields either.
    const struct {
        int depth;
        std::int32_t format;
        const char* name;
    } empty_runs[] = {{8, 3, "empty.png"}, {8, 0, "empty.pcx"}, {8, 1, "empty.bmp"},
                      {4, 2, "empty4.bmp"}, {8, 2, "empty8.bmp"}, {24, 2, "empty24.bmp"}};
    for (const auto& e : empty_runs) {
        select(e.depth, e.format);
        const std::string empty = dir.file(e.name);
        igrhardcopy(empty);
        igrhardcopy("S");
        EXPECT_TRUE(std::filesystem::exists(empty)) << e.name;
        EXPECT_EQ(read_file(empty).size(), 0u) << e.name;
    }
}

TEST_F(ImageDriver, DefaultsAndFailedOutput) {
    igrhardcopyselect(1, DriverImageFile);
    EXPECT_EQ(txt_c(gstate.hc.output_name), "derizure.pcx");
    EXPECT_EQ(gstate.hc.options.get(1), 640);
    EXPECT_EQ(gstate.hc.options.get(2), 480);
    EXPECT_EQ(gstate.hc.options.get(23), 8);
    EXPECT_EQ(gstate.hc.colour_count(), 256);
    EXPECT_EQ(gstate.device[HardcopySide].DeviceCapabilities, "00000111111111110010011111000");
    igrhardcopyoptions(26, 3);
    EXPECT_EQ(txt_c(gstate.hc.output_name), "derizure.png");

    // A run-length BMP whose writing failed is not patched afterwards.
    select(8, 2);
    igrhardcopy("/dev/full");
    draw();
    igrhardcopy("S");
    EXPECT_EQ(hcstate.HardcopyErrorFlag, 1);
    for (const std::string& line : reports()) EXPECT_EQ(line.find("YYBMP2"), std::string::npos) << line;
    EXPECT_FALSE(reports().empty());
}

// A page of no width or height written into the option table directly (the
// option routine takes neither): the begin refuses it with error 22 under
// "XXIMAG" before the output is opened, in every format, so that no file
// is made and one already there keeps its bytes; a picture of another
// size was written (a PCX of 65,536 columns, a PNG of width 0). The
// smallest pages, one pixel across or down, are written whole and read
// back by ImageMagick (and pngcheck) with their pixels: a line inside
// the bottom left pixel.
TEST_F(ImageDriver, PagesOfNoSizeAreRefusedAndTheSmallestAreWritten) {
    const bool magick = have_program("convert") && have_program("identify");
    const bool pngcheck = have_program("pngcheck");
    const struct {
        std::int32_t width, height;
    } sizes[] = {{0, 3}, {-1, 3}, {3, 0}, {3, -1}, {0, 0}, {1, 3}, {3, 1}};
    std::int32_t ink = 0, paper = 0;
    yypalg(Ink, ink);
    yypalg(0, paper);
    for (const Format& f : formats) {
        for (const auto& size : sizes) {
            const std::string what = std::string(f.name) + " of " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height);
            SCOPED_TRACE(what);
            const std::string file = dir.file(std::string(f.name) + "_" + std::to_string(size.width) + "_" +
                                              std::to_string(size.height) + f.extension);
            const auto run = [&] {
                igrhardcopyselect(1, DriverImageFile);
                igrhardcopyoptions(26, f.option);
                gstate.hc.options.set(hcopt::PageWidth, size.width);
                gstate.hc.options.set(hcopt::PageHeight, size.height);
                reports().clear();
                infoerror(1);
                igrhardcopy(file);
                IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
                IGrUnits(0.0f, 0.0f, static_cast<float>(std::max(size.width, 1)),
                         static_cast<float>(std::max(size.height, 1)));
                IGrColourN(Ink);
                igrjoin(0.2f, 0.2f, 0.8f, 0.8f);
                igrhardcopy("S");
                return infoerror(1);
            };
            if (size.width < 1 || size.height < 1) {
                EXPECT_EQ(run(), 22);
                ASSERT_FALSE(reports().empty());
                EXPECT_NE(reports()[0].find("XXIMAG"), std::string::npos) << reports()[0];
                EXPECT_FALSE(std::filesystem::exists(file));
                write_file(file, "the old picture");
                EXPECT_EQ(run(), 22);
                EXPECT_EQ(read_file(file), "the old picture");
                continue;
            }
            ASSERT_EQ(run(), 0);
            // Our own reader, and ImageMagick, see the line in the bottom
            // left pixel and paper elsewhere, rows from the top.
            const int n = size.width * size.height;
            std::vector<std::int32_t> want(static_cast<std::size_t>(n), paper);
            want[static_cast<std::size_t>(n - size.width)] = ink;
            EXPECT_EQ(our_pixels(file, size.width, size.height), want);
            if (!magick) continue;
            EXPECT_EQ(run_command("identify -format '%w %h' " + quote(file)),
                      std::to_string(size.width) + " " + std::to_string(size.height));
            EXPECT_EQ(magick_pixels(file), want);
            if (f.option == 3 && pngcheck) {
                int rc = 0;
                const std::string out = run_command("pngcheck -v " + quote(file), &rc);
                EXPECT_EQ(rc, 0) << out;
                EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
            }
        }
    }
    if (!magick) GTEST_SKIP() << "ImageMagick is not installed: the files were read by our reader alone";
}

// A solid polygon reaching far beyond the page, written by the image-file
// driver and read back, colours the page as the same polygon 10^9 units
// away does, however far it reaches (up to the largest single-precision
// number), and as one 1000 units away, within the reach where polygons are
// scanned as they are. The diagonal: a triangle whose side y = x runs
// through the page's centre, colouring the half above it (once 59,850
// pixels at 10^7 units, 52,350 at 10^9 and none from 10^20 on: its
// corners taken to single-precision device units lost the page's origin,
// and the crossings stepped from a corner that far away lost the page).
// Every way: a polygon crossing itself, reaching far to every side, whose
// part in the page lies left of the line x = 400.5 (its side y = x passes
// left of the page).
TEST_F(ImageDriver, SolidFillReachingFarBeyondThePageColoursItsPartOfThePage) {
    struct Shape {
        const char* name;
        std::array<float, 4> units;  // x1, y1, x2, y2 of the page
        long coloured;               // pixels
        int n;
        std::array<float, 4> x, y;
    };
    auto shapes = [](float f) {
        return std::array<Shape, 2>{
            Shape{"diagonal", {-200.0f, -150.0f, 200.0f, 150.0f}, 60150, 3, {-f, f, -f, 0.0f}, {-f, f, f, 0.0f}},
            Shape{"every way", {200.0f, -150.0f, 600.0f, 150.0f}, 201 * PageH, 4, {-f, 400.5f, 400.5f, f}, {-f, -f, f, f}}};
    };
    auto picture = [&](const Shape& shape, float far) {
        const std::string file = dir.file("far.png");
        select(8, 3);
        igrhardcopy(file);
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(shape.units[0], shape.units[1], shape.units[2], shape.units[3]);
        igrfillpattern(4);
        IGrColourN(Ink);
        IGrPolygonComplex(shape.x.data(), shape.y.data(), shape.n);
        igrhardcopy("S");
        EXPECT_EQ(infoerror(1), 0) << shape.name << " " << far;
        return our_pixels(file, PageW, PageH);
    };
    const std::int32_t paper = 0xFFFFFF;
    auto coloured = [&](const std::vector<std::int32_t>& px) {
        return std::count_if(px.begin(), px.end(), [&](std::int32_t p) { return p != paper; });
    };
    for (std::size_t k = 0; k < 2; ++k) {
        const Shape reference = shapes(1e9f)[k];
        SCOPED_TRACE(reference.name);
        const std::vector<std::int32_t> want = picture(reference, 1e9f);
        ASSERT_EQ(want.size(), static_cast<std::size_t>(PageW * PageH));
        EXPECT_EQ(coloured(want), reference.coloured);
        // The page's top left corner is coloured, its bottom right one not.
        EXPECT_NE(want[0], paper);
        EXPECT_EQ(want.back(), paper);
        for (const float far : {1e3f, 1e7f, 1e20f, 1e30f, 3e38f}) {
            const std::vector<std::int32_t> got = picture(shapes(far)[k], far);
            ASSERT_EQ(got.size(), want.size());
            long differ = 0;
            for (std::size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
            EXPECT_EQ(differ, 0) << "far " << far << ": " << coloured(got) << " pixels coloured";
        }
    }
}

}  // namespace

