// Flowlines to BLN: the temporary records, the BLN blocks, markers, the
// commands that open lines, Append and bad input.
#include "app/files/flowlines.h"

#include <filesystem>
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
