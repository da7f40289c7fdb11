#include "tests/hardcopy/hpgl_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/hardcopy.h"

Lines split_crlf(const std::string& bytes) {
    Lines lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

void HpglFileTest::start(const std::string& name) { igrhardcopy(name); }
void HpglFileTest::igrhardcopy_titled(const std::string& name, const char* title) { igrhardcopy(name, title); }
void HpglFileTest::stop() { igrhardcopy("S"); }

void end_page() {
    drvargs.K = 32;
    drvargs.N = 1;
    yyhdrv(OpEndPage);
}

void draw_hpgl_scene() {
    IGrUnits(0, 0, 100, 75);
    const std::int32_t colours[4] = {wrgb(255, 0, 0), wrgb(0, 160, 0), wrgb(0, 0, 255), wrgb(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        IGrColourN(colours[i]);
        igrlinetype(i * 2);
        const float y = 70.0f - 5.0f * static_cast<float>(i);
        igrjoin(5, y, 45, y);
    }
    igrlinetype(0);
    IGrColourN(wrgb(0, 0, 255));
    igrfillpattern(4);
    const float x[5] = {55, 95, 90, 70, 55}, y[5] = {45, 45, 70, 60, 70};
    IGrPolygonComplex(x, y, 5);
    igrfillpattern(1, 3, 2);
    const float hx[4] = {5, 40, 40, 5}, hy[4] = {30, 30, 45, 45};
    IGrPolygonComplex(hx, hy, 4);
    igrfillpattern(0);
    IGrColourN(wrgb(255, 0, 0));
    igrcircle(25, 15, 10);
    // An open arc of a quarter circle around (70, 25), radius 12.
    gstate.fill_density = 3;
    drvargs = DriverArguments{};
    drvargs.X = {70.0f * gstate.sx, 12.0f * gstate.sx, 0.0f, 0.0f};
    drvargs.Y = {25.0f * gstate.sy, 0.0f, 0.0f, 90.0f};
    yyhdrv(OpArc);
    gstate.fill_density = 2;
    IGrColourN(wrgb(0, 0, 0));
    WGrTextFont(101);
    igrcharsize(1.5f, 1.5f);
    gstate.text.justification = 0;
    wgrtextstring(55, 30, "Zeltramo");
    yychrot(30);
    wgrtextstring(55, 5, "30 degrees");
    yychrot(0);
}

namespace {

// The points hp2xx puts the pen at (its moves and the ends of its
// strokes), in the user units of FILE: the plotter units hp2xx gives back
// through FILE's "IP" corners and its scaling to 0..32760, to the nearest
// unit.
std::vector<std::array<long, 2>> hp2xx_user_points(const std::string& file) {
    std::vector<std::array<long, 2>> points;
    double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    bool corners = false;
    for (const std::string& line : split_crlf(read_file(file))) {
        const std::size_t ip = line.find("IP ");
        if (ip != std::string::npos &&
            std::sscanf(line.c_str() + ip + 3, "%lf %lf %lf %lf", &p1x, &p1y, &p2x, &p2y) == 4) {
            corners = true;
            break;
        }
    }
    EXPECT_TRUE(corners && p2x > p1x && p2y > p1y) << "no IP corners in " << file;
    if (!corners || p2x <= p1x || p2y <= p1y) return points;
    // With the range given, hp2xx writes the plotter units as they are.
    const ReaderRun r = run_reader("hp2xx -q -t -x 0 -X 32760 -y 0 -Y 32760 -m hpgl -f - " + file);
    EXPECT_EQ(r.status, 0) << r.err;
    std::size_t at = 0;
    while (at < r.out.size()) {
        const std::size_t end = std::min(r.out.find(';', at), r.out.size());
        const std::string command = r.out.substr(at, end - at);
        at = end + 1;
        double px = 0, py = 0;
        if ((command.starts_with("PU") || command.starts_with("PD")) &&
            std::sscanf(command.c_str() + 2, "%lf,%lf", &px, &py) == 2)
            points.push_back({std::lround((px - p1x) * 32760.0 / (p2x - p1x)),
                              std::lround((py - p1y) * 32760.0 / (p2y - p1y))});
    }
    return points;
}

}  // namespace

const UserUnitCase user_unit_cases[6] = {
    {0, 0, 0, 0},
    // World 25 lies at device 24.99975: 818.9999 user units. A product
    // rounded to a REAL first gave 819 here, 1638 and 5733 in the next
    // row and 18837 twice in the one after.
    {25, 37.5f, 818, 1638},
    {50, 131.25f, 1637, 5732},
    {575, 431.25f, 18836, 18836},
    {500, 375, 16379, 16380},
    {1000, 750, 32759, 32760},
};

void expect_hp2xx_places_user_unit_cases(const std::string& file) {
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    const auto points = hp2xx_user_points(file);
    for (const UserUnitCase& c : user_unit_cases)
        EXPECT_NE(std::find(points.begin(), points.end(), std::array<long, 2>{c.ux, c.uy}), points.end())
            << c.x << " " << c.y;
}

void expect_hp2xx_draws(const std::string& file, const std::string& name) {
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    std::filesystem::remove("out.png");
    const ReaderRun r = run_reader("hp2xx -q -m png -f out.png " + file);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_GT(png_size("out.png").first, 0);
    if (const char* keep = std::getenv("HARDCOPY_PICTURE_DIR")) {
        std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".plt"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file("out.png", std::filesystem::path(keep) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    if (!have_python_modules("PIL")) GTEST_SKIP() << "python3-pil is not installed";
    const ReaderRun count = run_reader(std::string(DebianPython) +
                                       " -c \"from PIL import Image; im = Image.open('out.png').convert('L'); "
                                       "print(sum(v < 128 for v in im.getdata()))\"");
    ASSERT_EQ(count.status, 0) << count.err;
    EXPECT_GT(std::atol(count.out.c_str()), 100) << "hp2xx drew next to nothing";
}
