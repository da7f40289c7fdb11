// Every drawing operation of every hardcopy driver with its operands at the
// ends of their ranges (integer operands at the ends of the integers, REAL
// ones at 2^31, 10^12, 10^30, infinite or not a number, point lists and
// gradient vertices so too), on the page the driver sets and on a page and
// lines as large as the option table holds: each operation returns (in the
// sanitizer build no overflow stops it, and no loop runs over the pixels a
// page only claims to have), and the run still writes its output whole.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gradient.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/raster/raster.h"
#include "lib/raster/rastprint.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "tests/hardcopy/vector_support.h"

namespace {

struct Driver {
    const char* name;
    std::int32_t number;
    std::vector<std::pair<std::int32_t, std::int32_t>> options;
    const char* file;  // "": the Windows printer's job "edges", its PDF
    int printer_model = 0;
};

const Driver drivers[] = {
    {"PostScript", DriverPostScript, {}, "edges.ps"},
    {"Eps", DriverPostScript, {{22, 1}}, "edges.eps"},
    {"Svg", DriverSvg, {}, "edges.svg"},
    {"Dxf", DriverDxf, {}, "edges.dxf"},
    {"Png", DriverImageFile, {{26, 3}}, "edges.png"},
    {"Hpgl", DriverHpgl, {}, "edges.plt"},
    {"Hpgl2", DriverHpgl2, {}, "edges.plt"},
    {"RasterPrinter", DriverRasterPrinter, {}, "edges.prn", 28},
    // The metafiles and the printer fill gradients pixel by pixel, one
    // record each: their pages are kept small.
    {"Wmf", DriverWindowsMetafile, {{27, 1}, {1, 20}, {2, 20}}, "edges.wmf"},
    {"Emf", DriverWindowsMetafile, {{27, 2}, {1, 20}, {2, 20}}, "edges.emf"},
    {"Cgm", DriverCgm, {}, "edges.cgm"},
    {"WindowsPrinter", DriverWindowsPrinter, {{1, 20}, {2, 20}}, ""},
};

// An operand edge: the integer operands and the REAL ones.
struct Edge {
    std::int32_t i;
    float x;
};
constexpr float Inf = std::numeric_limits<float>::infinity();
const Edge edges[] = {
    {INT_MAX, 1e30f},        {INT_MIN, -1e30f},          {INT_MAX, 2147483648.0f}, {INT_MIN, -2147483648.0f},
    {INT_MAX, 1e12f},        {0, std::nanf("")},         {INT_MAX, Inf},           {INT_MIN, -Inf},
};

// The operands of one call: entry k takes the edge with the sign of
// (-1)^k where SIGNS, so that boxes come turned over and ends far apart.
void operands(const Edge& e, bool signs) {
    DriverArguments& d = drvargs;
    for (std::size_t k = 0; k < 4; ++k) {
        const bool flip = signs && k % 2 == 1;
        d.IX[k] = flip ? (e.i == INT_MIN ? INT_MAX : -e.i) : e.i;
        d.IY[k] = d.IX[k];
        d.X[k] = flip ? -e.x : e.x;
        d.Y[k] = d.X[k];
    }
    d.N = 4;
    for (std::size_t k = 0; k < 4; ++k) {
        quin01.X[k] = (k == 1 || k == 2) ? -d.X[k] : d.X[k];
        quin01.Y[k] = k >= 2 ? -d.Y[k] : d.Y[k];
    }
    GradientVertexBlock& g = gradient_block;
    g.n = 4;
    for (std::size_t k = 0; k < 4; ++k) g.rgb[k] = static_cast<std::int32_t>(0x102030 * (k + 1));
    txt_set(DriverText, "EDGE");
}

class DriverEdges : public VectorFileTest, public ::testing::WithParamInterface<Driver> {
protected:
    DriverEdges() : VectorFileTest(60, 40) {}
};

TEST_P(DriverEdges, EveryOperationAtTheEndsOfItsOperands) {
    const Driver& dr = GetParam();
    wtab.WinNT = 1;
    // The driver's own page, then a page, lines and hatch spacing as large
    // as the option table holds.
    for (const bool huge : {false, true}) {
        SCOPED_TRACE(huge ? "largest page" : "driver's page");
        if (dr.printer_model != 0) iprinter(dr.printer_model);
        select(dr.number);
        for (const auto& [option, value] : dr.options) igrhardcopyoptions(option, value);
        // The image buffer of the largest page is refused above 256
        // kilobytes, so that the image driver shrinks it as it would where
        // memory ran out rather than clearing gigabytes.
        if (huge)
            raster_allocator = [](std::vector<std::int32_t>& b, std::int64_t words) {
                return words <= (std::int64_t{1} << 16) && raster_default_allocate(b, words);
            };
        if (huge)
            for (std::int32_t code : {hcopt::PageWidth, hcopt::PageHeight, hcopt::LineThickness,
                                      hcopt::HatchSpacingOption})
                gstate.hc.options.set(code, INT_MAX);
        // The printer's paper at a few dots an inch: a page option of
        // INT_MAX points fills gradients over the paper only.
        if (dr.number == DriverWindowsPrinter) wtab.printer_to_change().page_setup.prQuality = 12;
        std::filesystem::remove(dr.file);
        infoerror(1);
        if (*dr.file) igrhardcopy(std::string(dr.file));
        else igrhardcopy(std::nullopt, "edges");
        // A page the driver refuses ends the run before it starts.
        if (gstate.hardcopy_flag <= 0) {
            EXPECT_TRUE(huge) << "the driver's own page was refused";
            continue;
        }
        yyhdrv(OpLineWidth);
        for (const Edge& e : edges)
            for (const bool signs : {false, true})
                for (std::int32_t op = OpLine; op <= OpGradientFill; ++op) {
                    // The run's own steps, the screen's operations and an
                    // image file (which names no file here) are not drawing.
                    if (op == OpBeginPicture || op == OpEndOutput || op == OpEndPage || op == OpImageFile) continue;
                    SCOPED_TRACE(testing::Message() << "operation " << op << ", " << e.i << " / " << e.x
                                                    << (signs ? ", signs alternating" : ""));
                    for (const std::int32_t k : {1, -1}) {
                        operands(e, signs);
                        drvargs.K = k;
                        yyhdrv(op);
                    }
                }
        igrhardcopy("S");
        if (*dr.file) {
            EXPECT_TRUE(std::filesystem::exists(dr.file));
            EXPECT_GT(std::filesystem::file_size(dr.file), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, DriverEdges, ::testing::ValuesIn(drivers),
                         [](const ::testing::TestParamInfo<Driver>& i) { return std::string(i.param.name); });

}  // namespace
