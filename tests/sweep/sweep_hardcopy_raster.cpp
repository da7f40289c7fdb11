// The edge sweep's rows of hardcopy (lib/hardcopy) and of the raster image
// buffer and image files (lib/raster).
#include <array>
#include <string>
#include <vector>

#include "lib/hardcopy/cgm.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hpgl2.h"
#include "lib/hardcopy/metafiles.h"
#include "lib/hardcopy/ps.h"
#include "lib/hardcopy/windriver.h"
#include "lib/raster/imagefiles.h"
#include "lib/raster/raster.h"
#include "lib/raster/rastprint.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

}  // namespace

std::vector<Row> hardcopy_raster_rows() {
    static std::int32_t info[12];
    return {
        row("igrhardcopyselect", RootWindow, &igrhardcopyselect, [] { return args(1, 6); }),
        row("igrhardcopyoptions", RootWindow, &igrhardcopyoptions, [] { return args(1, 1000); }),
        row("igrhardcopy", RootWindow, &igrhardcopy, [] { return args(OptS("S"), OptS()); }),
        row("igrprintimageselect", RootWindow, &igrprintimageselect, [] { return args(std::optional<int>(0)); }),
        row("iprinter", NoNeed, &iprinter, [] { return args(1); }),
        row("iplotter", NoNeed, &iplotter, [] { return args(1); }),
        row("iprinter2", NoNeed, &iprinter2, [] { return args(1); }),
        row("WHardcopyOptions", RootWindow, &WHardcopyOptions,
            [] { return args(std::optional<int>(), static_cast<std::string*>(nullptr)); }),
        not_swept("yytmpprn", "no arguments"),
        not_swept("yyprncmd", "hands a file to the system's print command"),
        row("yyprop", NoNeed, &yyprop, [] { return args(2); }),
        row("yyprwl", NoNeed, &yyprwl, [] { return args(2, sv("line")); }),
        row("yyprou", NoNeed, &yyprou, [] { return args(2, sv("bytes")); }),
        row("yyprbu", NoNeed, &yyprbu, [] { return args(2, 16, 0); }),
        row("yyprcl", NoNeed, &yyprcl, [] { return args(2); }),
        not_swept("yypgdlg1", "a modal option dialog over a driver's option table; swept through WHardcopyOptions"),
        not_swept("yypgdlg2", "as yypgdlg1"),
        row("WMetafileDestroy", RootWindow, &WMetafileDestroy, [] { return args(3); }),
        row("yymetafileselect", RootWindow, &yymetafileselect, [] { return args(3, 0, 0, 0); },
            Opts{.may_change = Drawable}),
        not_swept("yygcgm9", "takes bare arrays of points and triangles without their sizes"),
        not_swept("yycgm9", "as yygcgm9"),
        row("xxcgm", RootWindow, &xxcgm, [] { return args(Int(26)); }),
        row("xxpost", RootWindow, &xxpost, [] { return args(Int(26)); }),
        row("xxhpgl2", RootWindow, &xxhpgl2, [] { return args(Int(26)); }),
        row("xxwin", RootWindow, &xxwin, [] { return args(Int(26)); }),
        row("xxwmf", RootWindow, &xxwmf, [] { return args(Int(26)); }),
        row("xxrast", RootWindow, &xxrast, [] { return args(Int(26)); }),
        row("xximag", RootWindow, &xximag, [] { return args(Int(26)); }),
        row("yyvras", RootWindow, &yyvras, [] { return args(Int(26)); }),
        row("yyvra1", NoNeed, &yyvra1, [] { return args(Int(1), Int(2), Int(2)); }),
        row("yyvra2", NoNeed, &yyvra2, [] { return args(Int(1), Int(4), Int(2)); }),
        row("yyvra3", NoNeed, &yyvra3, [] { return args(Int(1), Int(1), Int(4), Int(4), Int(0)); }),
        row("yyvra4", NoNeed, &yyvra4, [] { return args(Int(1), Int(1), Int(2), Int(4)); }),
        row("yyvra5", NoNeed, &yyvra5, [] { return args(Int(2), Int(2), Int(0x808080)); }),
        row("yywindumpstart", RootWindow, &yywindumpstart,
            [] { return args(Int(595), Int(842), Int(0), Int(0), Int(), Int(0), Int(1), "Sweep"); }),
        row("yywindumpblit", RootWindow, &yywindumpblit, [] { return args(Int(0), Int(0), Int(10), Int(10), Int()); }),
        not_swept("yywindumpend", "no arguments"),
        row("yywprinfo", RootWindow, &yywprinfo,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int()); }),
        row("yyloadimage", RootWindow, &yyloadimage,
            [] { return args(Int(1), Int(0), Int(0), Int(0), Int(10), Int(10), Int(0), Int(), Int(), sv("missing.bmp")); }),
        row("IGrLoadImageData", NoNeed, &IGrLoadImageData, [] { return args(sv("missing.bmp"), std::span<Int>(info)); }),
        row("igrfileinfo", NoNeed, &igrfileinfo, [] { return args(sv("missing.bmp"), std::span<Int>(info), Int(12)); }),
        row("yybmp2", NoNeed, &yybmp2, [] { return args(sv("missing.bmp")); }),
        row("yycntpic", NoNeed, &yycntpic, [] { return args(sv("missing.cgm"), Int()); }),
        row("yycnthpg", NoNeed, &yycnthpg, [] { return args(sv("missing.hgl"), Int()); }),
        row("yyinfocgm", NoNeed, &yyinfocgm, [] { return args(sv("missing.cgm"), Int(), 0.0f); }),
        row("yych2int", NoNeed, &yych2int, [] { return args(sv("\x01\x02"), Int(2), Int()); }),
        row("WCompress", NoNeed,
            static_cast<void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, Int, Int&)>(&WCompress),
            [] { return args(std::span<const std::uint8_t>(sweep_bytes()), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int(64)); }),
        row("WUnCompress", NoNeed,
            static_cast<void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, Int, Int&)>(&WUnCompress),
            [] { return args(std::span<const std::uint8_t>(sweep_bytes()), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int(64)); }),
        row("yypngcrc", NoNeed, &yypngcrc, [] { return args(Int(4), Int(), sv("IHDR")); }),
        row("yypngfilter", NoNeed, &yypngfilter, [] { return args(Int(4), Int(2), Int(1), std::string(10, 'p')); }),
        row("yypngwrd", NoNeed, &yypngwrd, [] { return args(Int(258), std::string(4, ' ')); }),
        not_swept("yypngc2i", "reads four bytes at a bare address"),
        not_swept("yybmp1", "no arguments"),
        not_swept("yypcx1", "no arguments"),
        not_swept("yypng1", "no arguments"),
        row("yypcod", NoNeed, &yypcod, [] { return args(Int(100), Int(100)); }),
        row("yybitimg", NoNeed, &yybitimg, [] { return args(Int(8)); }),
        row("yycmpr", NoNeed, static_cast<void (*)(Int&, Int, std::span<unsigned char>)>(&yycmpr),
            [] { return args(Int(8), Int(0), std::span<unsigned char>(sweep_bytes())); }),
        row("yycmprp2", NoNeed, static_cast<void (*)(Int&, std::span<unsigned char>, std::span<unsigned char>)>(&yycmprp2),
            [] { return args(Int(8), std::span<unsigned char>(sweep_bytes()), std::span<unsigned char>(sweep_bytes())); }),
        not_swept("yydump", "takes the pixel test procedure; swept through the raster printer driver"),
    };
}

}  // namespace sweep
