// Flowlines to BLN: the temporary records, the BLN blocks, markers, the
// commands that open lines, Append and bad input.
#include "app/files/flowlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/mainprog.h"
#include "app/records/records.h"
#include "lib/window/text.h"
#include "tests/app/support/flowline_test.h"

namespace {

std::string header(int n) { return edit_i(n, 10) + edit_i(1, 10); }

}  // namespace

TEST_F(FlowlineTest, ThreeLineExample) {
    write_flow({fl("ma", 100, 200), fl("da", 110, 200), fl("da", 120, 210)});
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 0));
    const std::string tmp = flowline_records();
    ASSERT_EQ(tmp.size(), 4u * 80u);
    EXPECT_EQ(tmp.substr(0, 80), edit_i(3, 10) + edit_i(0, 10) + std::string(58, ' ') + "\r\n");
    EXPECT_EQ(tmp.substr(80, 80), (edit_f(100, 10, 1) + edit_f(200, 10, 1)).append(58, ' ') + "\r\n");
    EXPECT_EQ(dat80.nrec, 4);
    const auto bln = crlf_lines(read_file("map.bln"));
    ASSERT_EQ(bln.size(), 4u);
    EXPECT_EQ(bln[0], "         3         1");
    TextIn in;
    in.open_text(read_file("map.bln"));
    std::string_view skip;
    in.next_line(skip);
    const float want[3][2] = {{100, 200}, {110, 200}, {120, 210}};
    for (const auto& w : want) {
        float x = 0, y = 0;
        FreeRead r(in);
        r.r(x).r(y);
        ASSERT_EQ(r.end(), RecStatus::Ok);
        EXPECT_EQ(x, w[0]);
        EXPECT_EQ(y, w[1]);
    }
}

TEST_F(FlowlineTest, BlocksOfMarkersAndLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int> counts;
    } cases[] = {
        {"pm then da starts a line", {fl("ma", 1, 1), fl("da", 2, 2), fl("pm", 3, 3), fl("da", 4, 4), fl("da", 5, 5)}, {2, 5, 2}},
        {"single point as two", {fl("ma", 1, 1), fl("ma", 2, 2), fl("da", 3, 3)}, {2, 2}},
        {"leading da", {fl("da", 1, 1), fl("da", 2, 2), fl("da", 3, 3)}, {3}},
        {"leading pm", {fl("pm", 1, 1), fl("da", 2, 2), fl("da", 3, 3)}, {5, 2}},
        {"markers 1, 2, then 1 after an empty line",
         {fl("pm", 1, 1), fl("pm", 2, 2), "", fl("pm", 3, 3), "xx ignored", fl("ma", 4, 4)}, {5, 4, 5, 2}},
        {"the 11th marker is the 1st",
         {fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0),
          fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0), fl("pm", 0, 0)},
         {5, 4, 5, 5, 10, 7, 10, 9, 8, 5, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_flow(c.lines);
        ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 0));
        EXPECT_EQ(block_counts("map.bln"), c.counts);
    }
    // The lone point is written twice; the leading "da" keeps its point.
    write_flow({fl("ma", 7, 8)});
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 0));
    const auto bln = crlf_lines(read_file("map.bln"));
    ASSERT_EQ(bln.size(), 3u);
    EXPECT_EQ(bln[1], bln[2]);
}

TEST_F(FlowlineTest, MarkerOutlinesAroundThePoint) {
    TextOut out;
    out.memory();
    int m = 13;
    marker(m, 10, 20, 0.8f, out);
    EXPECT_EQ(m, 3);
    const auto l = crlf_lines(out.str());
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], header(5).substr(0, 10) + edit_i(1, 10));
    // The hourglass: (-1, -2) quarters of the size first.
    TextIn in;
    in.open_text(out.str());
    std::string_view skip;
    in.next_line(skip);
    float x = 0, y = 0;
    FreeRead r(in);
    r.r(x).r(y);
    EXPECT_FLOAT_EQ(x, 10 - 0.2f);
    EXPECT_FLOAT_EQ(y, 20 - 0.4f);
}

TEST_F(FlowlineTest, AppendKeepsEarlierBlocks) {
    write_flow({fl("ma", 1, 1), fl("da", 2, 2), fl("pm", 3, 3), fl("ma", 4, 4), fl("da", 5, 5)});
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 0));
    const std::vector<int> once = block_counts("map.bln");
    ASSERT_EQ(once, (std::vector<int>{2, 5, 2}));
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 1));
    EXPECT_EQ(block_counts("map.bln"), (std::vector<int>{2, 5, 2, 2, 5, 2}));
    // A conversion whose map file cannot be written adds nothing that the
    // next Append would write.
    EXPECT_FALSE(flow2bln("flow.txt", "no-such-dir/map.bln", 1));
    EXPECT_FALSE(flow2bln("flow.txt", "no-such-dir/map.bln", 0));
    // The records kept place Append, not the record counter: cleared, the
    // blocks still follow the last record kept instead of overwriting the
    // first ones.
    dat80.nrec = 0;
    write_flow({fl("ma", 9, 9), fl("da", 8, 8), fl("da", 7, 7)});
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 1));
    EXPECT_EQ(block_counts("map.bln"), (std::vector<int>{2, 5, 2, 2, 5, 2, 3}));
    // Overwrite starts again.
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 0));
    EXPECT_EQ(block_counts("map.bln"), (std::vector<int>{3}));
    // A new run starts with none: Append writes only its own blocks.
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 1));
    EXPECT_EQ(block_counts("map.bln"), (std::vector<int>{3, 3}));
    reset_main_state();
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 1));
    EXPECT_EQ(block_counts("map.bln"), (std::vector<int>{3}));
}

TEST_F(FlowlineTest, BadInputLeavesNoMapFile) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {"unreadable point", {fl("ma", 1, 1), "da  abc       2.0"}, "line 2"},
        {"no flowline commands", {"xx", ""}, "no flowline commands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors().clear();
        std::filesystem::remove("map.bln");
        write_flow(c.lines);
        EXPECT_FALSE(flow2bln("flow.txt", "map.bln", 0));
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.message), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find("flow.txt"), std::string::npos) << errors()[0];
        EXPECT_FALSE(std::filesystem::exists("map.bln"));
        EXPECT_EQ(temporaries(), 0);
    }
    errors().clear();
    EXPECT_FALSE(flow2bln("missing.txt", "map.bln", 0));
    EXPECT_EQ(errors().size(), 1u);
}

// The temporary file has a name of its own, so that a file of that fixed
// name (another run's, or anything else) is neither read nor overwritten,
// and it is gone when the conversion ends, whether it succeeds or fails.
TEST_F(FlowlineTest, TemporaryFileIsItsOwnAndRemoved) {
    write_file("flow2bln.tmp", "someone else's file\n");
    write_flow({fl("ma", 1, 1), fl("da", 2, 2)});
    ASSERT_TRUE(flow2bln("flow.txt", "map.bln", 0));
    EXPECT_EQ(read_file("flow2bln.tmp"), "someone else's file\n");
    std::filesystem::remove("flow2bln.tmp");
    EXPECT_EQ(temporaries(), 0);
    // A map file that cannot be written: the conversion fails after the
    // temporary file was made.
    errors().clear();
    EXPECT_FALSE(flow2bln("flow.txt", "no-such-dir/map.bln", 0));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(temporaries(), 0);
    // And the next conversion works as before.
    EXPECT_TRUE(flow2bln("flow.txt", "map.bln", 0));
    EXPECT_EQ(temporaries(), 0);
}

namespace {

// The sample model's triangles with the head of its first aquifer at their
// corners, read from the model file here, apart from the program's reader:
// words of free-format records (blanks or commas between them), a record
// running on over lines until it has its words.
struct SampleHeads {
    struct Tri {
        double x[3], y[3], h[3];
    };
    std::vector<Tri> tris;

    explicit SampleHeads(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        const auto record = [&](std::size_t count) {
            std::vector<std::string> words;
            while (words.size() < count && std::getline(in, line)) {
                for (char& c : line)
                    if (c == ',' || c == '\r') c = ' ';
                std::istringstream w(line);
                for (std::string s; w >> s;) words.push_back(s);
            }
            return words;
        };
        for (int k = 0; k < 15; ++k) std::getline(in, line);
        const auto counts = record(4);
        if (counts.size() < 4) return;
        const int nnode = std::stoi(counts[0]), naq = std::stoi(counts[2]);
        for (int k = 0; k < 3; ++k) record(2);
        std::vector<double> x(nnode + 1), y(nnode + 1), h(nnode + 1);
        std::vector<std::vector<int>> ring(nnode + 1);
        std::vector<bool> boundary(nnode + 1);
        for (int i = 1; i <= nnode; ++i) {
            const auto a = record(4 + 2 * naq);
            record(2 * naq);
            std::vector<std::string> r = record(1);
            while (r.size() < 1 + std::stoul(r[0])) {
                const auto more = record(1);
                r.insert(r.end(), more.begin(), more.end());
            }
            boundary[i] = a[0] == "1";
            x[i] = std::stod(a[1]);
            y[i] = std::stod(a[2]);
            h[i] = std::stod(a[5]);   // the head of aquifer 1 follows its number
            for (std::size_t k = 2; k <= std::stoul(r[0]); ++k) ring[i].push_back(std::stoi(r[k]));
        }
        // Each pair of successive neighbours spans a triangle with the node;
        // an interior node's ring closes on itself.
        std::set<std::array<int, 3>> seen;
        for (int i = 1; i <= nnode; ++i) {
            const auto& r = ring[i];
            for (std::size_t k = 0; k < r.size(); ++k) {
                if (k + 1 == r.size() && (boundary[i] || r.size() < 3)) break;
                std::array<int, 3> t{i, r[k], r[(k + 1) % r.size()]};
                std::array<int, 3> key = t;
                std::sort(key.begin(), key.end());
                if (!seen.insert(key).second) continue;
                Tri tri;
                for (int c = 0; c < 3; ++c) tri.x[c] = x[t[c]], tri.y[c] = y[t[c]], tri.h[c] = h[t[c]];
                tris.push_back(tri);
            }
        }
    }

    // The triangle that holds the point: on the inner side of its three
    // edges, whichever way round its corners run.
    const Tri* at(double px, double py) const {
        for (const Tri& t : tris) {
            int left = 0, right = 0;
            for (int e = 0; e < 3; ++e) {
                const int f = (e + 1) % 3;
                const double side = (t.x[f] - t.x[e]) * (py - t.y[e]) - (t.y[f] - t.y[e]) * (px - t.x[e]);
                left += side >= 0;
                right += side <= 0;
            }
            if (left == 3 || right == 3) return &t;
        }
        return nullptr;
    }

    // The direction of flow, -grad h, of a triangle.
    static void flow(const Tri& t, double& fx, double& fy) {
        const double x1 = t.x[1] - t.x[0], y1 = t.y[1] - t.y[0], x2 = t.x[2] - t.x[0], y2 = t.y[2] - t.y[0];
        const double h1 = t.h[1] - t.h[0], h2 = t.h[2] - t.h[0];
        const double det = x1 * y2 - x2 * y1;
        fx = -(h1 * y2 - h2 * y1) / det;
        fy = -(x1 * h2 - x2 * h1) / det;
    }
};

}  // namespace

// The sample's flowlines follow its model: every step of every line runs
// along the direction of flow of the sample model's first aquifer (-grad h
// on the triangle at the step's middle), as a flowline of an isotropic
// aquifer does. Within 1 degree: the lines are traced in small steps on
// the triangles, whose heads here slope alike, and the file's tenths of a
// metre turn a step of 80 m by less than 0.1 degree; lines running uphill
// were 141 to 177 degrees off it.
TEST(SampleFlowlines, RunDownTheSampleModelsHeads) {
    const std::string samples = std::string(QUINDA_SOURCE_DIR) + "/samples/";
    const SampleHeads model(read_file(samples + "demo.fem"));
    ASSERT_EQ(model.tris.size(), 600u);
    std::vector<std::vector<std::array<double, 2>>> lines(1);
    std::istringstream in(read_file(samples + "demo.flw"));
    for (std::string l; std::getline(in, l);) {
        const std::string cmd = l.substr(0, 2);
        if (cmd != "ma" && cmd != "da" && cmd != "pm") {
            if (!lines.back().empty()) lines.emplace_back();
            continue;
        }
        if (cmd == "ma" && !lines.back().empty()) lines.emplace_back();
        lines.back().push_back({std::stod(l.substr(2, 10)), std::stod(l.substr(12, 10))});
    }
    if (lines.back().empty()) lines.pop_back();
    ASSERT_EQ(lines.size(), 3u);
    double worst = 0;
    for (const auto& line : lines) {
        EXPECT_GE(line.size(), 12u);
        for (std::size_t k = 1; k < line.size(); ++k) {
            const auto& [x0, y0] = line[k - 1];
            const auto& [x1, y1] = line[k];
            const SampleHeads::Tri* t = model.at(0.5 * (x0 + x1), 0.5 * (y0 + y1));
            if (!t) t = model.at(x1, y1);
            ASSERT_NE(t, nullptr) << "a step off the model at " << x1 << ", " << y1;
            double fx = 0, fy = 0;
            SampleHeads::flow(*t, fx, fy);
            const double sx = x1 - x0, sy = y1 - y0;
            const double cosine = (sx * fx + sy * fy) / (std::hypot(sx, sy) * std::hypot(fx, fy));
            const double off = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / 3.14159265358979323846;
            EXPECT_LE(off, 1.0) << "the step to " << x1 << ", " << y1 << " runs " << off << " degrees off the flow";
            worst = std::max(worst, off);
        }
    }
    RecordProperty("worst_degrees_off_the_flow", std::to_string(worst));
}
