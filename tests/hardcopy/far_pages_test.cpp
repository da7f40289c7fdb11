// Shapes reaching beyond the integers (10^5, 2^31, 10^10, 10^12, 10^30
// device units) drawn through every hardcopy driver that makes a file or a
// job, each on a page of its own, and read back by the format's reader:
// what each draws on the page is what it covers there (the whole page, its
// left half, a band across it, or nothing), the same at every size.
//
// Cost: one reader run for the pages of a driver where the reader takes
// many (gs, pdftoppm, rsvg-convert to one PDF, the office program, one
// Python for the DXF and PNG files); hp2xx runs once a page (about 40 runs of
// a few milliseconds); the metafiles are played by the library's own player.
// The office program's conversion of the CGM pages and the DXF drawing take
// a few seconds each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/wmf.h"
#include "lib/window/quinda_state.h"
#include "platform/drawing/os_gdi.h"
#include "tests/hardcopy/vector_support.h"
#include "tests/support/office.h"

namespace {

// The drawable, in device units which are world units here.
constexpr float W = 60.0f, H = 40.0f;

constexpr float Sizes[] = {1e5f, 2147483648.0f, 1e10f, 1e12f, 1e30f};

// What a shape covers of the page.
enum class Covers { Page, LeftHalf, Nothing, AsAtTheFirstSize };

// A sector from device (CX, CY) of radius R over the angles A to B
// (radians), sent as a program fills the operands itself: the graphics core
// sends no sector of its own.
void sector(float cx, float cy, float r, float a, float b) {
    DriverArguments& d = drvargs;
    d.X = {cx, r, a, b};
    d.Y = {cy, r, b, (b - a) * 57.29578f};
    d.X[3] = b;
    d.K = 1;
    yyhdrv(OpSectorPattern);
    d.K = -1;
    yyhdrv(OpSectorPattern);
}

struct Shape {
    const char* name;
    Covers covers;
    bool sector;  // drawn as operation 13, by the drivers that draw sectors
    std::function<void(float b)> draw;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> s = {
        {"circle round the page", Covers::Page, false, [](float b) { igrcircle(30.0f, 20.0f, b); }},
        {"circle beside the page's corner", Covers::Nothing, false,
         [](float b) { igrcircle(-0.75f * b, -0.75f * b, b); }},
        {"circle round the page, outline", Covers::Nothing, false,
         [](float b) {
             igrfillpattern(0);
             igrcircle(30.0f, 20.0f, b);
         }},
        {"flat ellipse across the page", Covers::AsAtTheFirstSize, false,
         [](float b) { igrellipse(30.0f, 20.0f, b, 10.0f / b); }},
        {"polygon over the left half", Covers::LeftHalf, false,
         [](float b) {
             const float x[] = {-b, 30.0f, 30.0f, -b}, y[] = {-b, -b, b, b};
             IGrPolygonComplex(x, y, 4);
         }},
        {"triangle beside the page's corner", Covers::Nothing, false,
         [](float b) {
             const float x[] = {b, -1.5f * b, -1.5f * b}, y[] = {-1.5f * b, b, -1.5f * b};
             IGrPolygonComplex(x, y, 3);
         }},
        {"sector from far left over the page", Covers::Page, true,
         [](float b) { sector(-b, 20.0f, 2.0f * b, -0.2f, 0.2f); }},
    };
    return s;
}

// A page: a reference drawn inside the window, or a shape at a size.
struct Page {
    std::function<void()> draw;
};

// A red frame along the edges of every page, so that no page is empty (an
// empty page of a job is left out) and a reader that fits its picture to
// what is drawn (hp2xx) shows the page; then the shapes in blue.
void page_start(int fill) {
    IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    IGrUnits(0.0f, 0.0f, W, H);
    igrcolourmodel(24);
    igrfillpattern(0);
    IGrColourN(wrgb(255, 0, 0));
    IGrRectangle(0.2f, 0.2f, W - 0.2f, H - 0.2f);
    igrfillpattern(fill, 5);
    IGrColourN(wrgb(0, 0, 255));
}

// A picture as the reader made it: 0xRRGGBB a pixel.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;
    bool empty() const { return rgb.empty(); }
};

// A binary PNM file (P4 bitmap or P6 pixmap); empty when it is none.
Picture read_pnm(const std::string& file) {
    Picture p;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxval = 1;
    // Numbers of the header, past the comments some writers put there.
    auto number = [&in](int& v) {
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
        in >> v;
    };
    in >> magic;
    number(p.w);
    number(p.h);
    if (magic == "P6") number(maxval);
    in.get();
    if ((magic != "P6" && magic != "P4") || p.w <= 0 || p.h <= 0 || maxval != (magic == "P6" ? 255 : 1)) return {};
    if (magic == "P6") {
        std::vector<unsigned char> b(static_cast<std::size_t>(p.w) * p.h * 3);
        in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
        if (!in) return {};
        for (std::size_t i = 0; i < b.size(); i += 3) p.rgb.push_back((b[i] << 16) | (b[i + 1] << 8) | b[i + 2]);
    } else {
        const std::size_t row = (static_cast<std::size_t>(p.w) + 7) / 8;
        std::vector<unsigned char> b(row * p.h);
        in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
        if (!in) return {};
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.rgb.push_back((b[y * row + x / 8] & (0x80 >> (x % 8))) != 0 ? 0x000000 : 0xFFFFFF);
    }
    return p;
}

// The PNM files of a folder's pages, in the order of their names.
std::vector<Picture> pictures(const std::string& prefix, const std::string& ext) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind(prefix, 0) == 0 && e.path().extension() == ext)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<Picture> out;
    for (const std::string& n : names) out.push_back(read_pnm(n));
    return out;
}

std::string joined(const std::vector<std::string>& files) {
    std::string s;
    for (const std::string& f : files) s += " " + f;
    return s;
}

// Where a reader puts ink of the shapes: blue, or any dark pixel where it
// draws pens.
bool blue(std::uint32_t c) {
    const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return b >= 128 && r < 128 && g < 128;
}
bool dark(std::uint32_t c) { return (c & 0xFFFFFF) == 0; }

// The library's own player draws a metafile onto a white 120 x 80 surface.
Picture played(const std::string& file, std::int32_t type) {
    wtab.gDC = os_create_compatible_dc(0);
    os_select_object(wtab.gDC, os_create_compatible_bitmap(wtab.gDC, 120, 80));
    os_select_object(wtab.gDC, os_get_stock_object(OS_WHITE_BRUSH));
    os_select_object(wtab.gDC, os_get_stock_object(OS_NULL_PEN));
    os_rectangle(wtab.gDC, 0, 0, 122, 82);
    wtab.gRegion = 0;
    std::int32_t err = -1;
    yywmfplaymetafile(type, 0, 0, 119, 79, 0, err, file);
    Picture p;
    if (err != 0) return p;
    p.w = 120;
    p.h = 80;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const std::uint32_t bgr = os_get_pixel(wtab.gDC, x, y);
            p.rgb.push_back(((bgr & 255) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 255));
        }
    return p;
}

struct Row {
    const char* name;
    std::int32_t driver;
    std::vector<std::pair<std::int32_t, std::int32_t>> options;
    const char* ext;
    bool one_file;  // every page in one file ("in.<ext>"), else "pNN.<ext>"
    bool job;       // the Windows printer: a job named "in", its PDF "in.pdf"
    bool sectors;   // the driver draws sectors itself
    bool pens;      // the reader draws pens, not colours
    // The fill style of the shapes: solid, or for HP-GL/2, whose solid fills
    // are raster patterns hp2xx puts elsewhere, dense hatching.
    int fill;
    const char* program;  // the reader; the row skips when it is absent
    // The reader's pictures of the files, one a page.
    std::function<std::vector<Picture>(const std::vector<std::string>& files)> read;
};

std::vector<Picture> by_reader(const std::string& command, const std::string& prefix, const std::string& ext) {
    const ReaderRun r = run_reader(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.out << r.err;
    return pictures(prefix, ext);
}

// ezdxf's drawing add-on over the page (its extent in inches), each file to
// a PPM of its own.
constexpr const char* DxfPictures =
    "import sys, ezdxf, matplotlib\n"
    "matplotlib.use('Agg')\n"
    "import matplotlib.pyplot as plt\n"
    "from ezdxf.addons.drawing import RenderContext, Frontend\n"
    "from ezdxf.addons.drawing.matplotlib import MatplotlibBackend\n"
    "from ezdxf.addons.drawing.config import Configuration\n"
    "config = Configuration.defaults().with_changes(min_lineweight=2.0)\n"
    "for name in sys.argv[1:]:\n"
    "    doc = ezdxf.readfile(name)\n"
    "    fig = plt.figure(figsize=(2.1, 1.5))\n"
    "    ax = fig.add_axes([0, 0, 1, 1])\n"
    "    ax.set_axis_off()\n"
    "    Frontend(RenderContext(doc), MatplotlibBackend(ax), config=config).draw_layout(doc.modelspace(), finalize=False)\n"
    "    ax.set_xlim(0, 10.5)\n"
    "    ax.set_ylim(0, 7.5)\n"
    "    fig.set_facecolor('white')\n"
    "    fig.canvas.draw()\n"
    "    w, h = fig.canvas.get_width_height()\n"
    "    rgba = bytes(fig.canvas.buffer_rgba())\n"
    "    rgb = bytearray(w * h * 3)\n"
    "    rgb[0::3] = rgba[0::4]; rgb[1::3] = rgba[1::4]; rgb[2::3] = rgba[2::4]\n"
    "    open(name[:-4] + '.ppm', 'wb').write(b'P6 %d %d 255\\n' % (w, h) + bytes(rgb))\n"
    "    plt.close(fig)\n";

constexpr const char* PngPictures =
    "import sys\n"
    "from PIL import Image\n"
    "for name in sys.argv[1:]:\n"
    "    Image.open(name).convert('RGB').save(name[:-4] + '.ppm')\n";

// hp2xx's bitmaps, the picture of what is drawn: the page, by its frame.
std::vector<Picture> hp2xx_pictures(const std::vector<std::string>& files) {
    std::vector<Picture> out;
    for (const std::string& f : files) {
        const std::string pbm = f.substr(0, f.size() - 4) + ".pbm";
        const ReaderRun r = run_reader("hp2xx -q -m pbm -d 10 -f " + pbm + " " + f);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        out.push_back(read_pnm(pbm));
    }
    return out;
}

const Row rows[] = {
    {"PostScript", DriverPostScript, {{22, 0}}, "ps", true, false, true, false, 4, "gs",
     [](const std::vector<std::string>&) {
         return by_reader("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r10 -sOutputFile=page-%03d.ppm in.ps",
                          "page-", ".ppm");
     }},
    {"Svg", DriverSvg, {}, "svg", false, false, true, false, 4, "rsvg-convert",
     [](const std::vector<std::string>& files) {
         return by_reader("rsvg-convert -f pdf -o all.pdf" + joined(files) + " && pdftoppm -r 10 all.pdf page",
                          "page-", ".ppm");
     }},
    {"WindowsPrinter", DriverWindowsPrinter, {}, "pdf", true, true, true, false, 4, "pdftoppm",
     [](const std::vector<std::string>&) { return by_reader("pdftoppm -r 10 in.pdf page", "page-", ".ppm"); }},
    {"Wmf", DriverWindowsMetafile, {{27, 1}}, "wmf", false, false, true, false, 4, "",
     [](const std::vector<std::string>& files) {
         std::vector<Picture> out;
         for (const std::string& f : files) out.push_back(played(f, 1));
         return out;
     }},
    {"Emf", DriverWindowsMetafile, {{27, 2}}, "emf", false, false, true, false, 4, "",
     [](const std::vector<std::string>& files) {
         std::vector<Picture> out;
         for (const std::string& f : files) out.push_back(played(f, 2));
         return out;
     }},
    {"Cgm", DriverCgm, {}, "cgm", false, false, true, false, 4, "soffice",
     [](const std::vector<std::string>& files) {
         const std::string office = office_command(std::filesystem::current_path().string() + "/lo");
         std::string pdfs;
         for (const std::string& f : files) pdfs += " " + f.substr(0, f.size() - 4) + ".pdf";
         return by_reader(office + " --convert-to pdf" + joined(files) + " >/dev/null 2>&1 && pdfunite" + pdfs +
                              " all.pdf && pdftoppm -r 10 all.pdf page",
                          "page-", ".ppm");
     }},
    {"Dxf", DriverDxf, {}, "dxf", false, false, false, false, 4, "ezdxf",
     [](const std::vector<std::string>& files) {
         write_file("pictures.py", DxfPictures);
         return by_reader(std::string(DebianPython) + " pictures.py" + joined(files), "p", ".ppm");
     }},
    {"Hpgl", DriverHpgl, {}, "plt", false, false, false, true, 4, "hp2xx", hp2xx_pictures},
    {"Hpgl2", DriverHpgl2, {}, "plt", false, false, false, true, 1, "hp2xx", hp2xx_pictures},
    {"Png", DriverImageFile, {{26, 3}}, "png", false, false, false, false, 4, "python3",
     [](const std::vector<std::string>& files) {
         write_file("pictures.py", PngPictures);
         return by_reader(std::string(DebianPython) + " pictures.py" + joined(files), "p", ".ppm");
     }},
};

// A part of a picture: columns x0..x1, rows y0..y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    long area() const { return x1 < x0 || y1 < y0 ? 0 : static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1); }
};

Box whole(const Picture& p) { return {0, 0, p.w - 1, p.h - 1}; }

bool has_ink(const Picture& p, int x, int y, bool pens) {
    const std::uint32_t c = p.rgb[static_cast<std::size_t>(y) * p.w + x];
    return pens ? dark(c) : blue(c);
}

// Pixels of BOX where one picture has ink and the other none.
long differing(const Picture& a, const Picture& b, const Box& box, bool pens) {
    if (a.w != b.w || a.h != b.h) return static_cast<long>(a.rgb.size() + b.rgb.size());
    long n = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) n += has_ink(a, x, y, pens) != has_ink(b, x, y, pens);
    return n;
}

long ink(const Picture& p, bool pens) {
    long n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) n += has_ink(p, x, y, pens);
    return n;
}

// The page in the reader's picture: where the page's reference has ink
// that the empty page's has not. A reader that draws beyond the window
// (the office program takes no clip rectangle of a CGM file) is checked
// on the page.
Box page_box(const Picture& page, const Picture& empty, bool pens) {
    Box b{page.w, page.h, -1, -1};
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x)
            if (has_ink(page, x, y, pens) && !has_ink(empty, x, y, pens)) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

class FarShapesOnPages : public VectorFileTest, public ::testing::WithParamInterface<Row> {
protected:
    FarShapesOnPages() : VectorFileTest(60, 40) {}
};

TEST_P(FarShapesOnPages, ReaderSeesWhatTheyCover) {
    const Row& row = GetParam();
    wtab.WinNT = 1;
    if (*row.program && !have_program(row.program)) GTEST_SKIP() << row.program << " is not installed";
    if (row.driver == DriverDxf && !have_python_modules("ezdxf, matplotlib"))
        GTEST_SKIP() << "ezdxf or matplotlib is not installed";
    if (row.driver == DriverImageFile && !have_python_modules("PIL")) GTEST_SKIP() << "PIL is not installed";
    if (row.driver == DriverCgm && !have_program("pdfunite")) GTEST_SKIP() << "pdfunite is not installed";

    // The references, drawn inside the window, then each shape at each size.
    std::vector<Page> pages = {
        {[] { IGrRectangle(0.0f, 0.0f, W, H); }},
        {[] { IGrRectangle(0.0f, 0.0f, 30.0f, H); }},
        {[] {}},
    };
    constexpr std::size_t PageReference = 0, HalfReference = 1, NothingReference = 2;
    struct Drawn {
        const Shape* shape;
        float size;
        std::size_t page;
    };
    std::vector<Drawn> drawn;
    for (const Shape& s : shapes()) {
        if (s.sector && !row.sectors) continue;
        for (const float b : Sizes) {
            drawn.push_back({&s, b, pages.size()});
            pages.push_back({[&s, b] { s.draw(b); }});
        }
    }

    select(row.driver);
    for (const auto& [option, value] : row.options) igrhardcopyoptions(option, value);
    std::vector<std::string> files;
    auto start = [&](const std::string& base) {
        if (row.job) igrhardcopy(std::nullopt, base);
        else igrhardcopy(base + "." + row.ext);
        files.push_back(base + "." + row.ext);
    };
    if (row.one_file) start("in");
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::string base = (k < 10 ? "p0" : "p") + std::to_string(k);
        if (!row.one_file) start(base);
        page_start(row.fill);
        pages[k].draw();
        if (row.one_file) {
            drvargs.N = 0;
            drvargs.K = 0;
            yyhdrv(OpEndPage);
        } else {
            igrhardcopy("S");
        }
    }
    if (row.one_file) igrhardcopy("S");
    for (const std::string& f : files) ASSERT_TRUE(std::filesystem::exists(f)) << f;

    const std::vector<Picture> seen = row.read(files);
    ASSERT_EQ(seen.size(), pages.size());
    for (std::size_t k = 0; k < seen.size(); ++k) ASSERT_FALSE(seen[k].empty()) << "page " << k;
    const Picture& empty = seen[NothingReference];
    const Box box = page_box(seen[PageReference], empty, row.pens);
    // A fiftieth of the page and a row and a column of it: the edges of a
    // shape and of its reference may differ by a pixel in a reader's
    // smoothing, and a shape over the page reaches the page's last row and
    // column, which the reference rectangle leaves out.
    const long tolerance = box.area() / 50 + (box.x1 - box.x0 + 1) + (box.y1 - box.y0 + 1);
    const long covered = ink(seen[PageReference], row.pens) - ink(empty, row.pens);
    ASSERT_GT(box.area(), static_cast<long>(seen[PageReference].rgb.size()) / 8) << "the page is not found";
    ASSERT_GT(covered, box.area() / 2) << "the reference page is not covered";
    const long half = ink(seen[HalfReference], row.pens) - ink(empty, row.pens);
    EXPECT_NEAR(half, covered / 2, covered / 10);

    const Picture* first = nullptr;
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(testing::Message() << row.name << ": " << d.shape->name << " at " << d.size);
        const Picture& p = seen[d.page];
        if (d.size == Sizes[0]) first = &p;
        const std::size_t want = d.shape->covers == Covers::Page       ? PageReference
                                 : d.shape->covers == Covers::LeftHalf ? HalfReference
                                 : d.shape->covers == Covers::Nothing  ? NothingReference
                                                                       : d.page;
        EXPECT_LE(differing(p, seen[want], box, row.pens), tolerance);
        ASSERT_NE(first, nullptr);
        EXPECT_LE(differing(p, *first, box, row.pens), tolerance);
        // Nothing drawn is nothing anywhere in the picture.
        if (d.shape->covers == Covers::Nothing) {
            EXPECT_LE(differing(p, empty, whole(p), row.pens), tolerance);
        }
        if (d.shape->covers == Covers::AsAtTheFirstSize) {
            // Some of the page and not all of it.
            const long n = ink(p, row.pens) - ink(empty, row.pens);
            EXPECT_GT(n, covered / 5);
            EXPECT_LT(n, covered * 4 / 5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileDriver, FarShapesOnPages, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

}  // namespace
