#include "tests/hardcopy/scene_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "tests/hardcopy/vector_support.h"
#include "tests/hardcopy/winprint_support.h"

const char* const HpglPoints =
    "hp2xx draws nothing for a pen put down where it stands (a vector of no length), where a plotter leaves "
    "a dot of its pen";

namespace {

// Where the scene's points stand.
constexpr float PointsX[5] = {8, 16, 24, 32, 40};
constexpr float PointsY = 6;

}  // namespace

void draw_scene(bool turned) {
    IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    IGrUnits(0.0f, 0.0f, 100.0f, 75.0f);
    igrcolourmodel(24);
    igrlinewidth(0, 10);
    igrfillpattern(0);
    IGrColourN(wrgb(0, 0, 0));
    IGrRectangle(0.3f, 0.3f, 99.7f, 74.7f);
    // Solid red and dashed blue lines.
    IGrColourN(wrgb(255, 0, 0));
    igrjoin(5, 68, 45, 68);
    IGrColourN(wrgb(0, 0, 255));
    igrlinetype(2);
    igrjoin(5, 60, 45, 60);
    igrlinetype(0);
    // A green polyline.
    IGrColourN(wrgb(0, 160, 0));
    const float px[6] = {5, 13, 21, 29, 37, 45}, py[6] = {45, 52, 45, 52, 45, 52};
    igrpolyline(px, py, 6);
    // A solid blue fill, a hatched green one and a two-colour red and blue one.
    IGrColourN(wrgb(0, 0, 255));
    igrfillpattern(4);
    IGrRectangle(55, 55, 70, 70);
    IGrColourN(wrgb(0, 160, 0));
    igrfillpattern(1);
    IGrRectangle(78, 55, 95, 70);
    IGrColourN(wrgb(255, 0, 0));
    IGrColourN(wrgb(0, 0, 255));
    igrfillpattern(3);
    IGrRectangle(55, 35, 70, 50);
    // A red circle and a blue ellipse, outlines.
    igrfillpattern(0);
    IGrColourN(wrgb(255, 0, 0));
    igrcircle(15, 22, 10);
    IGrColourN(wrgb(0, 0, 255));
    igrellipse(38, 22, 8, 0.5f);
    // Red points in a row along the foot.
    IGrColourN(wrgb(255, 0, 0));
    for (float x : PointsX) igrpoint(x, PointsY);
    // Texts: left, centred, turned by 30 degrees.
    IGrColourN(wrgb(0, 0, 0));
    igrcharsize(1.2f, 1.2f);
    gstate.text.justification = 0;
    wgrtextstring(76, 42, "LEFT");
    gstate.text.justification = 1;
    wgrtextstring(86, 30, "CENTRED");
    gstate.text.justification = 0;
    if (turned) {
        yychrot(30);
        wgrtextstring(58, 8, "TURNED");
        yychrot(0);
    }
}

void expect_scene_drawn(const SceneReading& r) {
    // The frame is the drawn extent: trimmed to it the picture is the page
    // (turned upright where the reader shows the page turned).
    const ReaderRun t = run_reader("convert out.png -background white -flatten"
                                   " -fuzz 10% -trim +repage -rotate \"90<\" full.ppm && "
                                   "convert full.ppm -sample 800x600! scene.ppm");
    ASSERT_EQ(t.status, 0) << t.err;
    run_reader("convert scene.ppm scene.png");
    keep_picture("scene.png", std::string(r.name) + "-");
    const Ppm p = Ppm::read("scene.ppm");
    ASSERT_EQ(p.w, 800);
    // Pixels of a colour in a box given in world units.
    auto count = [&](float x1, float y1, float x2, float y2, std::uint32_t colour, int tolerance) {
        return p.count_near(static_cast<int>(x1 * 8), static_cast<int>((75 - y2) * 8), static_cast<int>(x2 * 8),
                            static_cast<int>((75 - y1) * 8), colour, tolerance);
    };
    const bool c = r.colours;
    const std::uint32_t red = c ? 0xFF0000 : 0x000000, blue = c ? 0x0000FF : 0x000000,
                        green = c ? 0x00A000 : 0x000000;
    const int tol = c ? 120 : 600;
    // Solid line: ink along all of it; dashed: ink, with gaps.
    EXPECT_GT(count(5, 66, 45, 70, red, tol), 200) << "solid line";
    const int dashed = count(5, 58, 45, 62, blue, tol);
    EXPECT_GT(dashed, 80) << "dashed line";
    // Gaps: pixel columns along the line without ink, some world units of
    // them in all.
    int gaps = 0;
    for (int x = 6 * 8; x < 44 * 8; ++x) gaps += p.count_near(x, (75 - 62) * 8, x, (75 - 58) * 8, blue, tol) == 0;
    if (r.not_shown & NoDashes) {
        std::printf("Dashes' gaps not checked: %s\n", r.why);
    } else {
        EXPECT_GT(gaps, 3 * 8) << "dashed line without gaps";
    }
    EXPECT_GT(count(5, 44, 45, 53, green, tol), 150) << "polyline";
    // Open: nothing between its first three points.
    if (r.not_shown & FillsPolylines) {
        std::printf("Polyline's inside not checked: %s\n", r.why);
    } else {
        EXPECT_EQ(count(11, 46, 15, 48, 0x000000, 200) + count(11, 46, 15, 48, green, tol), 0) << "polyline filled";
    }
    // Solid fill: nearly every pixel; hatched: some, not most.
    const int inner = 13 * 13 * 64;
    // A fill's colour laid over white with the reader's opacity.
    auto over_white = [&](std::uint32_t colour) {
        std::uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            const float v = static_cast<float>((colour >> shift) & 0xFF);
            out |= static_cast<std::uint32_t>(std::lround(v * r.fill_opacity + 255.0f * (1 - r.fill_opacity))) << shift;
        }
        return out;
    };
    EXPECT_GT(count(56, 56, 69, 69, over_white(blue), tol), inner * 8 / 10) << "solid fill";
    const int hatched = count(79, 56, 94, 69, green, tol);
    EXPECT_GT(hatched, 100) << "hatched fill";
    EXPECT_LT(hatched, 15 * 13 * 64 * 7 / 10) << "hatched fill drawn solid";
    // Two colours: covered in the two colours, side by side or mixed, or on
    // a pen reader ink over much of it.
    if (c) {
        const int mixed = count(56, 36, 69, 49, over_white(0xFF0000), 200) + count(56, 36, 69, 49, over_white(0x0000FF), 200) +
                          count(56, 36, 69, 49, over_white(0x800080), 200);
        EXPECT_GT(mixed, inner / 2) << "two-colour fill";
    } else {
        EXPECT_GT(count(56, 36, 69, 49, 0x000000, tol), 300) << "two-colour fill";
    }
    // The circle's ring, nothing at its centre; the ellipse is flat.
    EXPECT_GT(count(3, 20, 7, 24, red, tol), 10) << "circle, left";
    EXPECT_GT(count(23, 20, 27, 24, red, tol), 10) << "circle, right";
    EXPECT_GT(count(13, 30, 17, 34, red, tol), 10) << "circle, top";
    EXPECT_EQ(count(13, 20, 17, 24, red, c ? 60 : 200), 0) << "circle filled";
    EXPECT_GT(count(28, 20, 32, 24, blue, tol), 10) << "ellipse, left";
    EXPECT_GT(count(44, 20, 48, 24, blue, tol), 10) << "ellipse, right";
    EXPECT_EQ(count(36, 28, 40, 33, blue, c ? 60 : 200), 0) << "ellipse as tall as a circle";
    // Points: ink at each place, none between them. A dot may be smaller
    // than a pixel of the picture cut down to 800 x 600, so they are looked
    // for in the reader's picture at its own size.
    {
        const Ppm full = Ppm::read("full.ppm");
        ASSERT_GT(full.w, 0);
        auto ink = [&](float x1, float y1, float x2, float y2) {
            const float sx = static_cast<float>(full.w) / 100.0f, sy = static_cast<float>(full.h) / 75.0f;
            const int px1 = static_cast<int>(x1 * sx), px2 = static_cast<int>(x2 * sx);
            const int py1 = static_cast<int>((75 - y2) * sy), py2 = static_cast<int>((75 - y1) * sy);
            return (px2 - px1 + 1) * (py2 - py1 + 1) - full.count_near(px1, py1, px2, py2, 0xFFFFFF, 90);
        };
        for (float x : PointsX) {
            if (r.not_shown & NoPoints) {
                std::printf("Points not checked: %s\n", r.why);
                break;
            }
            EXPECT_GT(ink(x - 1, PointsY - 1, x + 1, PointsY + 1), 0) << "point at " << x;
            EXPECT_EQ(ink(x + 2.5f, PointsY - 1, x + 5.5f, PointsY + 1), 0) << "beside the point at " << x;
        }
    }
    // Texts: ink where each stands.
    if (r.not_shown & TextsElsewhere) {
        std::printf("Texts' places not checked: %s\n", r.why);
    } else {
        EXPECT_GT(count(75, 40, 95, 46, 0x000000, 300), 40) << "left text";
        // Four character cells of 1.6 units: the last letter ends near 82
        // (a reader's own face a little further).
        EXPECT_GT(count(80, 40, 83, 46, 0x000000, 300), 10) << "left text narrower than its cells";
        EXPECT_EQ(count(87, 40, 95, 46, 0x000000, 300), 0) << "left text wider than its cells";
        EXPECT_GT(count(76, 28, 96, 34, 0x000000, 300), 40) << "centred text";
        EXPECT_EQ(count(72, 28, 75, 34, 0x000000, 300), 0) << "centred text placed as left text";
        if (r.turned) {
            EXPECT_GT(count(58, 8, 75, 20, 0x000000, 300), 40) << "turned text";
            EXPECT_EQ(count(80, 6, 95, 12, 0x000000, 300), 0) << "turned text drawn level";
        }
    }
}

void expect_hp2xx_extent_is_the_page(const std::string& file) {
    const ReaderRun told = run_reader("hp2xx -m png -f range.png " + file);
    const std::string plt = read_file(file), said = told.out + told.err;
    const std::size_t ip = plt.find("IP"), range = said.find("Coordinate range:");
    ASSERT_NE(ip, std::string::npos);
    ASSERT_NE(range, std::string::npos) << said;
    double p1x = 0, p1y = 0, p2x = 0, p2y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(plt.c_str() + ip, "IP %lf %lf %lf %lf", &p1x, &p1y, &p2x, &p2y), 4);
    ASSERT_EQ(std::sscanf(said.c_str() + range, "Coordinate range: (%lf, %lf) ... (%lf, %lf)", &x1, &y1, &x2, &y2), 4)
        << said.substr(range, 80);
    const double w = p2x - p1x, h = p2y - p1y;
    EXPECT_NEAR(x1, p1x, w / 100);
    EXPECT_NEAR(x2, p2x, w / 100);
    EXPECT_NEAR(y1, p1y, h / 100);
    EXPECT_NEAR(y2, p2y, h / 100);
}
