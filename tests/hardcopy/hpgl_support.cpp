#include "tests/hardcopy/hpgl_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "tests/hardcopy/scene_support.h"
#include "tests/hardcopy/winprint_support.h"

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
    // World 25 lies at device 24.99975, 819 user units exactly (25 x
    // 32.76); the exact product of the REALs is 818.9999, which cut gave
    // 818 here, 1637 and 5732 in the next row and 18836 twice in the one
    // after.
    {25, 37.5f, 819, 1638},
    {50, 131.25f, 1638, 5733},
    {575, 431.25f, 18837, 18837},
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

void expect_hp2xx_draws_scene(const std::string& name, bool hpgl2) {
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    if (!have_program("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    keep_picture("in.plt", name + "-");
    const ReaderRun r = run_reader(Hp2xxScene);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    if (!hpgl2) expect_hp2xx_extent_is_the_page("in.plt");
    expect_scene_drawn({name, false, 1.0f, NoPoints, HpglPoints, true});
}

namespace {

// Runs of pixel rows (columns) holding dark ink, runs less than four
// pixels apart joined; each with the extent of its ink across it.
struct InkBand {
    int lo, hi;          // the rows (columns) of the run
    int from = 1 << 30;  // the ink's extent along them
    int to = -1;
    float centre() const { return 0.5f * static_cast<float>(lo + hi); }
};
std::vector<InkBand> bands(const Ppm& p, bool rows) {
    std::vector<InkBand> out;
    const int n = rows ? p.h : p.w, m = rows ? p.w : p.h;
    for (int a = 0; a < n; ++a) {
        int first = -1, last = -1;
        for (int b = 0; b < m; ++b) {
            const std::uint32_t c = rows ? p.at(b, a) : p.at(a, b);
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) >= 384) continue;
            if (first < 0) first = b;
            last = b;
        }
        if (first < 0) continue;
        if (out.empty() || a - out.back().hi > 4) out.push_back({a, a});
        InkBand& k = out.back();
        k.hi = a;
        k.from = std::min(k.from, first);
        k.to = std::max(k.to, last);
    }
    return out;
}

}  // namespace

void expect_hp2xx_draws_lines(const std::string& file, const std::string& name, const std::vector<float>& heights) {
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    if (!have_program("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    keep_picture(file, name + "-");
    const ReaderRun r = run_reader("hp2xx -q -m png -d 150 -f out.png " + file +
                                   " && convert out.png -background white -flatten lines.ppm");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    keep_picture("out.png", name + "-");
    const Ppm p = Ppm::read("lines.ppm");
    ASSERT_GT(p.w, 0);
    // The lines lie across the rows, or across the columns of a turned page.
    std::vector<InkBand> lines = bands(p, true);
    if (lines.size() != heights.size()) lines = bands(p, false);
    ASSERT_EQ(lines.size(), heights.size()) << "hp2xx drew " << bands(p, true).size() << " rows and "
                                            << bands(p, false).size() << " columns of text";
    // Spaced as drawn, in order or (turned) in reverse order: each gap as a
    // share of the whole, within a tenth of the gap.
    const float span = lines.back().centre() - lines.front().centre(), drawn = heights.front() - heights.back();
    ASSERT_GT(span, 0.0f);
    bool forward = true, backward = true;
    std::string seen;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const float gap = (lines[i + 1].centre() - lines[i].centre()) / span;
        const float ahead = (heights[i] - heights[i + 1]) / drawn;
        const std::size_t j = lines.size() - 2 - i;
        const float behind = (heights[j] - heights[j + 1]) / drawn;
        forward = forward && std::fabs(gap - ahead) <= 0.1f * ahead;
        backward = backward && std::fabs(gap - behind) <= 0.1f * behind;
        seen += std::to_string(gap) + " ";
    }
    EXPECT_TRUE(forward || backward) << "the lines are not spaced as drawn: " << seen;
    // Begun at one place: one end of every line within a few pixels.
    int from_lo = 1 << 30, from_hi = -1, to_lo = 1 << 30, to_hi = -1;
    for (const InkBand& l : lines) {
        from_lo = std::min(from_lo, l.from), from_hi = std::max(from_hi, l.from);
        to_lo = std::min(to_lo, l.to), to_hi = std::max(to_hi, l.to);
    }
    EXPECT_TRUE(from_hi - from_lo <= 4 || to_hi - to_lo <= 4)
        << "the lines do not begin at one place: starts " << from_lo << ".." << from_hi << ", ends " << to_lo << ".."
        << to_hi;
}
