// The edge sweep's rows of the graphics core (lib/graphics) and of
// presentation graphics (lib/pgraph).
#include <array>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/dither.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/grinfo.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/pgraph/pgraph.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

const float xs[] = {0.1f, 0.9f, 0.5f, 0.2f};
const float ys[] = {0.1f, 0.2f, 0.8f, 0.6f};
const Int counts3[] = {3, 3, 3};

}  // namespace

std::vector<Row> graphics_rows() {
    using OptF = std::optional<float>;
    return {
        row("igrinit", RootWindow, &igrinit, [] { return args(sv(" "), OptI(), OptI(), OptI()); }),
        row("IGrArea", RootWindow, &IGrArea, [] { return args(0.1f, 0.1f, 0.9f, 0.9f); }),
        row("IGrUnits", RootWindow, &IGrUnits, [] { return args(0.0f, 0.0f, 1.0f, 1.0f); }),
        row("InfoGrScreen", RootWindow, &InfoGrScreen, [] { return args(Int(32)); }),
        row("IGrSelect", RootWindow, &IGrSelect, [] { return args(1, std::optional<int>(0)); }),
        row("yyresn", RootWindow, &yyresn, [] { return args(1, 0, 400, 300); }),
        not_swept("yydefh", "no arguments"),
        not_swept("yysavefp", "no arguments"),
        not_swept("yyrestfp", "no arguments"),
        not_swept("yyfntsiz", "no arguments"),
        not_swept("yywinlinestyles", "no arguments"),
        not_swept("yydith2", "no arguments"),
        not_swept("igrpaletteinit", "no arguments"),
        row("igrcolourmodel", RootWindow, &igrcolourmodel, [] { return args(Int(8)); }),
        row("IGrColourN", RootWindow, &IGrColourN, [] { return args(Int(32)); }),
        row("wrgb", NoNeed, &wrgb, [] { return args(Int(1), Int(2), Int(3)); }),
        row("wrgbsplit", NoNeed, &wrgbsplit, [] {
            static Int r, g, b;
            return args(Int(0x030201), &r, &g, &b);
        }),
        row("igrpalettergb", RootWindow, &igrpalettergb, [] { return args(Int(5), Int(1), Int(2), Int(3), OptI()); }),
        row("yypalg", RootWindow, &yypalg, [] { return args(Int(5), Int()); }),
        row("yypalg16", RootWindow, &yypalg16, [] { return args(Int(5), Int()); }),
        row("yypalrgb", RootWindow, &yypalrgb, [] { return args(Int(5), Int(), Int(), Int()); }),
        row("yyrgbto8", RootWindow, &yyrgbto8, [] { return args(Int(0x808080), Int()); }),
        row("yyrgbhex", NoNeed, &yyrgbhex, [] { return args(Int(1), Int(2), Int(3), std::string(6, ' ')); }),
        row("yyrgbhsv", NoNeed, &yyrgbhsv, [] { return args(Int(0x808080), 0.0f, 0.0f, 0.0f); }),
        row("yydith", RootWindow, &yydith, [] { return args(Int(0), Int(), Int(), Int()); }),
        row("igrfillpattern", RootWindow, &igrfillpattern,
            [] { return args(4, std::optional<int>(1), std::optional<int>(1)); }),
        row("IGrPlotMode", RootWindow, &IGrPlotMode, [] { return args(OptS("N")); }),
        row("igrlinewidth", RootWindow, &igrlinewidth, [] { return args(1, 0, 0); }),
        row("igrlinetype", RootWindow, &igrlinetype, [] { return args(0); }),
        row("yysav", RootWindow, &yysav, [] { return args(0); }),
        row("igrmoveto", RootWindow, &igrmoveto, [] { return args(0.5f, 0.5f); }),
        row("igrlineto", RootWindow, &igrlineto, [] { return args(0.6f, 0.6f); }),
        row("igrlinetorel", RootWindow, &igrlinetorel, [] { return args(0.1f, 0.1f); }),
        row("igrjoin", RootWindow, &igrjoin, [] { return args(0.1f, 0.1f, 0.9f, 0.9f); }),
        row("igrpoint", RootWindow, &igrpoint, [] { return args(0.5f, 0.5f); }),
        row("igrpolyline", RootWindow, &igrpolyline, [] { return args(xs, ys, 4); }, Opts{.counts = 4}),
        row("igrcircle", RootWindow, &igrcircle, [] { return args(0.5f, 0.5f, 0.2f); }),
        row("igrellipse", RootWindow, &igrellipse, [] { return args(0.5f, 0.5f, 0.2f, 0.5f); }),
        row("yyelip", RootWindow, &yyelip, [] { return args(0.5f, 0.5f, 0.2f, 0.5f); }),
        row("IGrRectangle", RootWindow, &IGrRectangle, [] { return args(0.1f, 0.1f, 0.4f, 0.4f); }),
        row("yyrecti", RootWindow, &yyrecti, [] { return args(0.1f, 0.1f, 0.4f, 0.4f); }),
        row("IGrPolygonComplex", RootWindow, &IGrPolygonComplex, [] { return args(xs, ys, 4); }, Opts{.counts = 4}),
        row("yyplygon", RootWindow, &yyplygon, [] { return args(xs, ys, 4, 1); }, Opts{.counts = 4}),
        row("yyxini", RootWindow, &yyxini, [] { return args(Int(0), Int(0), Int(100), Int(100), Int(50)); }),
        row("WGrTextFont", RootWindow, &WGrTextFont,
            [] { return args(std::optional<int>(1), std::optional<int>(0), OptF(0.02f), OptF(0.04f), OptS(), std::optional<int>()); }),
        row("igrcharsize", RootWindow, &igrcharsize, [] { return args(1.0f, 1.0f); }),
        row("yychsize", RootWindow, &yychsize, [] { return args(0.02f, 0.04f); }),
        row("yychrot", RootWindow, &yychrot, [] { return args(30.0f); }),
        row("igrcharout", RootWindow, &igrcharout, [] { return args(0.5f, 0.5f, sv("Text")); }),
        row("wgrtextstring", RootWindow, &wgrtextstring, [] { return args(OptF(0.5f), OptF(0.5f), sv("Text")); }),
        row("wgrtextlength", RootWindow, &wgrtextlength, [] { return args(sv("Text"), 0); }),
        row("InfoDeviceName", RootWindow, &InfoDeviceName, [] { return args(Int(1), std::string(27, ' ')); }),
        row("yygdrv", RootWindow, &yygdrv, [] { return args(Int(26)); }),
        row("yyhdrv", RootWindow, &yyhdrv, [] { return args(Int(26)); }),
        row("yygapi", RootWindow, &yygapi, [] { return args(Int(26)); }),
        row("xxhcif", RootWindow, &xxhcif, [] { return args(Int(26)); }),
        not_swept("yygradientfill", "takes the pixel and triangle procedures; swept through the drivers' gradient operation"),
        not_swept("yywinoutlinearc", "the drawing layer under the screen device, swept through the graphics routines"),
        // Presentation graphics.
        row("ipgunits", RootWindow, &ipgunits, [] { return args(0.0f, 0.0f, 1.0f, 1.0f); }),
        row("ipgscaling", RootWindow, &ipgscaling, [] { return args(sv("LIN"), sv("LIN")); }),
        row("ipgnewplot1", RootWindow,
            static_cast<void (*)(Int, Int, std::span<const Int>, OptI, OptI)>(&ipgnewplot1),
            [] { return args(Int(4), Int(3), std::span<const Int>(counts3), OptI(0), OptI(0)); }),
    };
}

}  // namespace sweep
