// The one scene (tests/hardcopy/scene_support.h) written by every driver
// that makes a file or a print job and drawn by that format's reader, every
// part checked at its place; texts are read back where the reader gives
// text. A row names the checks its reader cannot make, with the reason the
// test prints; only those are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/graphics/driver.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/window/quinda_state.h"
#include "tests/hardcopy/scene_support.h"
#include "tests/hardcopy/vector_support.h"
#include "tests/hardcopy/winprint_support.h"
#include "tests/support/office.h"

namespace {

struct SceneRow {
    const char* name;
    std::int32_t driver;
    std::vector<std::pair<std::int32_t, std::int32_t>> options;  // set before the run
    const char* file;
    const char* program;   // the reader, the test skips when it is absent
    const char* command;   // draws "in.<ext>" into "out.png"
    bool colours;          // the reader shows the colours drawn (pens otherwise)
    const char* text;      // what gives the texts back, "" when the text is drawn in strokes
    // The opacity the reader gives solid fills (fills are checked in their
    // colour laid over white so).
    float fill_opacity = 1.0f;
    unsigned not_shown = ShowsAll;
    const char* why = "";  // the reason for what is not shown
    // The run prints a job named by its title (the Windows printer: the
    // platform's PDF printer writes "in.pdf") instead of writing FILE.
    bool job = false;
    // The raster printer's model, chosen before the driver (0: none).
    int printer_model = 0;
};

// emf2svg's picture drawn by librsvg, and the words of its texts.
constexpr const char* Emf2svg = "emf2svg-conv -i in.emf -o out.svg && rsvg-convert -w 1600 -b white -o out.png out.svg";
constexpr const char* EmfWords = "grep -o 'CDATA.[A-Z]*' out.svg";

const SceneRow scene_rows[] = {
    {"PostScript", DriverPostScript, {{22, 1}}, "in.eps", "gs", "gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -sDEVICE=png16m -r150 -sOutputFile=out.png in.eps",
     true, "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- in.eps"},
    {"Svg", DriverSvg, {}, "in.svg", "rsvg-convert", "rsvg-convert -z 2 -b white -o out.png in.svg", true,
     "rsvg-convert -f pdf -o out.pdf in.svg && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- out.pdf"},
    {"Hpgl", DriverHpgl, {}, "in.plt", "hp2xx", Hp2xxScene, false, "", 1.0f,
     NoPoints, HpglPoints},
    {"Hpgl2", DriverHpgl2, {}, "in.plt", "hp2xx", Hp2xxScene, false, "", 1.0f,
     NoPoints, HpglPoints},
    {"Png", DriverImageFile, {{26, 3}}, "in.png", "convert", "cp in.png out.png", true, ""},
    // ezdxf's own drawing add-on on a white ground, at a size where the
    // page is about as wide as the checked picture and lines keep a width
    // (the file gives none: DXF thickness is a height above the page).
    {"Dxf", DriverDxf, {}, "in.dxf", "ezdxf",
     "/usr/bin/python3 -c \"import ezdxf; from ezdxf.addons.drawing import matplotlib as m; "
     "from ezdxf.addons.drawing.config import Configuration as C; "
     "m.qsave(ezdxf.readfile('in.dxf').modelspace(), 'out.png', bg='#FFFFFF', dpi=125, "
     "config=C.defaults().with_changes(min_lineweight=1.0))\"",
     true, ""},
    // The default page and colours: LibreOffice puts the picture on a slide
    // of 28 x 15.75 cm, as wide as the slide, and draws the file's ground.
    {"Cgm", DriverCgm, {}, "in.cgm", "soffice",
     "soffice --convert-to pdf in.cgm >/dev/null 2>&1 && "
     "pdftoppm -r 100 -png -singlefile in.pdf out",
     true, "pdftotext in.pdf - | tr -d ' \\n'", 1.0f, NoTurnedText | TextsElsewhere,
     "LibreOffice refuses a CGM file holding text whose character orientation is not along +x; it hangs a "
     "text below its reference point and breaks it into lines where it is wider than LibreOffice's own face, "
     "so the words are read back with the line ends taken out"},
    {"Wmf", DriverWindowsMetafile, {{27, 1}}, "in.wmf", "wmf2svg",
     "wmf2svg -o out.svg in.wmf && rsvg-convert -w 1600 -b white -o out.png out.svg", true,
     "grep -o '>[A-Z]*</text>' out.svg", 0.5f, FillsPolylines,
     "wmf2svg writes an open polyline without fill:none, which SVG fills black; and it draws solid brushes "
     "half transparent while the background mode is transparent, which the system applies to hatches, "
     "styled lines and text only"},
    {"Emf", DriverWindowsMetafile, {{27, 2}}, "in.emf", "emf2svg-conv", Emf2svg, true, EmfWords, 1.0f, NoDashes,
     "emf2svg draws a pen of user-defined dashes solid; the dashes of the system are the next row"},
    {"EmfSystemDashes", DriverWindowsMetafile, {{27, 2}, {29, 1}}, "in.emf", "emf2svg-conv", Emf2svg, true, EmfWords},
    // The PCL laser printer's stream read back into its dots by the decoder
    // of the printer languages, and the dots made a picture.
    {"RasterPrinter", DriverRasterPrinter, {}, "in.prn", "python3",
     "python3 \"$QUINDA_DECODER\" pcl in.prn | python3 -c \"import sys\n"
     "dots = [tuple(map(int, l.split()[2:4])) for l in sys.stdin if l.startswith('dot ')]\n"
     "w = max(x for x, y in dots) + 1; h = max(y for x, y in dots) + 1\n"
     "rows = [bytearray((w + 7) // 8) for _ in range(h)]\n"
     "for x, y in dots: rows[y][x // 8] |= 128 >> (x % 8)\n"
     "open('out.pbm', 'wb').write(b'P4 %d %d\\n' % (w, h) + b''.join(rows))\" && convert out.pbm out.png",
     false, "", 1.0f, ShowsAll, "", false, 28},
    {"WindowsPrinter", DriverWindowsPrinter, {}, "in.pdf", "pdftoppm", "pdftoppm -r 100 -png -singlefile in.pdf out", true,
     "pdftotext -raw in.pdf -", 1.0f, ShowsAll, "", true},
};

class Scene : public VectorFileTest, public ::testing::WithParamInterface<SceneRow> {
protected:
    Scene() : VectorFileTest(800, 600) {}
};

TEST_P(Scene, ReaderDrawsItWhole) {
    const SceneRow& row = GetParam();
    // The system is of the NT family, as the screen's start-up finds, with
    // the pens that family draws.
    wtab.WinNT = 1;
    if (row.printer_model != 0) iprinter(row.printer_model);
    select(row.driver);
    for (const auto& [option, value] : row.options) igrhardcopyoptions(option, value);
    const bool turned = (row.not_shown & NoTurnedText) == 0;
    if (!turned) std::printf("Turned text left out: %s\n", row.why);
    if (row.job) igrhardcopy(std::nullopt, "in");
    else igrhardcopy(std::string(row.file));
    draw_scene(turned);
    igrhardcopy("S");
    ASSERT_TRUE(std::filesystem::exists(row.file));
    keep_picture(row.file, std::string(row.name) + "-");
    setenv("QUINDA_DECODER", (std::string(QUINDA_TEST_DATA) + "/../raster/printer_decode.py").c_str(), 1);
    if (!have_program(row.program)) GTEST_SKIP() << row.program << " is not installed";
    if (!have_program("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    // The office program's conversions go through the run's instance.
    std::string command = row.command;
    if (command.rfind("soffice ", 0) == 0)
        command = office_command(std::filesystem::current_path().string() + "/lo") + command.substr(7);
    const ReaderRun r = run_reader(command);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    if (row.driver == DriverHpgl) expect_hp2xx_extent_is_the_page(row.file);
    expect_scene_drawn({row.name, row.colours, row.fill_opacity, row.not_shown, row.why, turned});
    if (*row.text) {
        const ReaderRun words = run_reader(row.text);
        for (const char* w : {"LEFT", "CENTRED", "TURNED"}) {
            if (turned || std::string(w) != "TURNED") {
                EXPECT_NE(words.out.find(w), std::string::npos) << w << "\n" << words.out;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileDriver, Scene, ::testing::ValuesIn(scene_rows),
                         [](const ::testing::TestParamInfo<SceneRow>& info) { return std::string(info.param.name); });

}  // namespace
