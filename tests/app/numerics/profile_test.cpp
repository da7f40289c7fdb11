// Profiles: the results file, the pen-plot file, points off the mesh, the
// curves and the indexed search against the plain one.
#include "app/numerics/profile.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/profilecmd.h"
#include "app/records/records.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/window/text.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/small_mesh.h"
#include "tests/reference/reference.h"

namespace {

class ProfileTest : public AppDrawTest {
protected:
    TempDir dir{true};
    std::string home;
    void SetUp() override {
        AppDrawTest::SetUp();
        home = dir.path().string() + "/";
        dat19.home = txt_fixed(home, TextLength);
        dat19.lhome = static_cast<int>(home.size());
        strip_model();
    }
    static std::vector<std::string> file_lines(const std::string& name) { return crlf_lines(read_file(name)); }
};

}  // namespace

TEST_F(ProfileTest, HundredPointsAlongALine) {
    dat5.opton(1) = 'j';
    profile_line(0, 0, 99, 0);
    std::string name(TextLength, ' ');
    ASSERT_TRUE(calcprof(100, name));
    EXPECT_EQ(txt_trim(name), home + "profile.res");
    const auto res = file_lines(home + "profile.res");
    ASSERT_EQ(res.size(), 101u);
    EXPECT_EQ(res[0], " 100");
    for (int i = 1; i <= 100; ++i) {
        const float x = static_cast<float>(i - 1);
        EXPECT_EQ(res[static_cast<std::size_t>(i)], edit_f(x, 12, 2) + edit_f(0, 12, 2) + edit_f(x, 12, 2) + "      12.35")
            << i;
    }
    EXPECT_EQ(dat30.plen, 99.0f);
    EXPECT_EQ(dat30.pmin, 12.35f);
    EXPECT_EQ(dat30.pmax, 12.35f);
    EXPECT_EQ(leakage.iopt, 52);
}

TEST_F(ProfileTest, ValuesTextAndMarks) {
    struct Case {
        const char* name;
        std::vector<int> active;
        std::string values;   // of the first point, (0, 0)
        std::size_t pen_lines;
    } cases[] = {
        {"fixed then exponent form", {1, 2}, "      12.35     0.1000E+07", 3},
        {"exponent forms follow each other", {2, 2}, "     0.1000E+07", 3},
        {"no active option", {}, "", 3},
        // x - 5 is -5.0 at the first point and -4.0 at the second: eight mark
        // lines each.
        {"values below -3", {0}, "     -5.000    ", 3 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dat5.opton.a.fill(' ');
        for (int k : c.active) dat5.opton(k) = 'j';
        profile_line(0, 0, 99, 0);
        std::string name = txt_fixed("out.res", TextLength);
        ASSERT_TRUE(calcprof(100, name));
        const auto res = file_lines("out.res");
        ASSERT_EQ(res.size(), 101u);
        EXPECT_EQ(res[1], edit_f(0, 12, 2) + edit_f(0, 12, 2) + edit_f(0, 12, 2) + std::string(txt_trim(c.values)));
        const auto plt = file_lines(home + "profile.plt");
        ASSERT_EQ(plt.size(), c.pen_lines);
        EXPECT_EQ(plt[0], "sp    1");
        EXPECT_EQ(plt[1], "ma        0.00        0.00");
        EXPECT_EQ(plt[2], "pa       99.00        0.00");
        if (c.active.empty()) {
            EXPECT_EQ(dat30.pmin, 1.0E10f);
            EXPECT_EQ(dat30.pmax, -1.0E10f);
        }
        if (c.pen_lines > 3) {
            // The triangle that gave the value, closed, then the point as a dot.
            const std::vector<std::string> want{"sp    1", "ma       -1.00      -10.00", "pa      100.00       10.00",
                                                "pa       -1.00       10.00", "pa       -1.00      -10.00", "sp    3",
                                                "ma        0.00        0.00", "pa        0.00        0.00"};
            EXPECT_EQ(std::vector<std::string>(plt.begin() + 3, plt.begin() + 11), want);
        }
    }
}

TEST_F(ProfileTest, PointsOffTheMeshAreBlank) {
    dat5.opton(1) = 'j';
    // An earlier profile left values everywhere.
    for (int i = 1; i <= MaxProfilePoints; ++i) dat30.prof(i, 1) = 7.0f;
    profile_line(-31, 0, 109, 0);
    std::string name = txt_fixed("out.res", TextLength);
    ASSERT_TRUE(calcprof(8, name));
    const float want[] = {BlankValue, BlankValue, 12.35f, 12.35f, 12.35f, 12.35f, 12.35f, BlankValue};
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(dat30.prof(i, 1), want[i - 1]) << i;
    EXPECT_EQ(dat30.pmin, 12.35f);
    EXPECT_EQ(dat30.pmax, 12.35f);
    const auto res = file_lines("out.res");
    // The blank with the digits that read back as the blank itself.
    EXPECT_EQ(res[1].substr(36), "   0.170141E+39");
    float back = 0;
    ASSERT_TRUE(read_f(res[1].substr(36), 0, back));
    EXPECT_EQ(back, BlankValue);
    // Counts outside 2..5000 are held there.
    ASSERT_TRUE(calcprof(1, name));
    EXPECT_EQ(file_lines("out.res").size(), 3u);
}

TEST_F(ProfileTest, IndexedSearchEqualsThePlainOne) {
    lattice_mesh(20, 15, 10.0f, 0.3f);
    for (int n = 1; n <= dat4.nnode; ++n)
        for (int k = 0; k < 8; ++k) dat7.value(n, k) = (k + 1) * 0.05f * dat4.xnode(n) - 2 * dat4.ynode(n) / (k + 1) + 3;
    for (int k : {0, 1, 3, 4, 7}) dat5.opton(k) = 'j';
    struct Case {
        float x1, y1, x2, y2;
        int n, leak;
    } cases[] = {{-20, -5, 210, 160, 333, 0}, {0, 0, 190, 140, 500, 1}, {50, -30, 50, 170, 77, 0}, {10, 20, 10, 20, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        leakage.leak = c.leak;
        profile_line(c.x1, c.y1, c.x2, c.y2);
        std::string name = txt_fixed("plain.res", TextLength);
        ASSERT_TRUE(calcprof_plain(c.n, name));
        const std::string plt = read_file(home + "profile.plt");
        name = txt_fixed("indexed.res", TextLength);
        ASSERT_TRUE(calcprof(c.n, name));
        EXPECT_EQ(read_file("indexed.res"), read_file("plain.res"));
        EXPECT_EQ(read_file(home + "profile.plt"), plt);
        EXPECT_GT(plt.size(), 3u * 27u);
    }
}

TEST_F(ProfileTest, CurvesWithGaps) {
    igrcolourmodel(24);
    dat5.opton.a.fill(' ');
    dat5.opton(3) = 'j';
    dat5.opton(5) = 'j';
    const float v3[] = {BlankValue, 1, 2, 3, 1.5e10f, 5};
    for (int i = 1; i <= 6; ++i) {
        dat30.prof(i, 3) = v3[i - 1];
        dat30.prof(i, 5) = 4;
    }
    // The frame and scales are drawn in the curves' colour too: the curves
    // are what a profile with active options adds.
    auto red_lines = [this] {
        driver.clear();
        draw_profile(0, 1, 10, 5, 6, dat30.prof);
        std::size_t red = 0;
        for (const DriverCall* c : driver.find(ScreenSide, OpLine)) red += c->state.CurrentColour.rgb() == 170;
        return red;
    };
    const std::size_t with = red_lines();
    dat5.opton.a.fill(' ');
    const std::size_t without = red_lines();
    // Option 3: 2-3, 3-4 (points 2..4), a gap, then only a move to point 6;
    // option 5: a zero-length first line and five segments.
    EXPECT_EQ(with - without, 2u + 6u);
    dat5.opton(5) = 'j';
    // A constant curve and a line of length 0 still get a frame.
    driver.clear();
    draw_profile(0, 4, 0, 4, 6, dat30.prof);
    EXPECT_FALSE(driver.find(ScreenSide, OpLine).empty());
    EXPECT_EQ(gstate.ux1, -1.0f);
    EXPECT_EQ(gstate.ux2, 1.0f);
    EXPECT_EQ(gstate.uy1, 3.0f);
    EXPECT_EQ(gstate.uy2, 5.0f);
    // No value at all: the reversed range draws no curve and does not hang.
    draw_profile(0, 1.0E10f, 5, -1.0E10f, 2, dat30.prof);
}

TEST_F(ProfileTest, FilesThatCannotBeWrittenLeaveTheProfileAsItWas) {
    dat5.opton(1) = 'j';
    profile_line(0, 0, 99, 0);
    std::string name = txt_fixed("out.res", TextLength);
    ASSERT_TRUE(calcprof(100, name));
    const std::string res_before = read_file("out.res"), plt_before = read_file(home + "profile.plt");
    struct Case {
        const char* what;
        std::string results;   // the results file's name
        bool plt_blocked;      // a directory where the pen-plot file goes
    } cases[] = {
        {"results file in a folder that is not there", home + "no/such/folder/out.res", false},
        {"results file named as the pen-plot file", home + "./profile.plt", false},
        {"pen-plot file a directory", "out.res", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plt_blocked) {
            std::filesystem::remove(home + "profile.plt");
            std::filesystem::create_directory(home + "profile.plt");
        }
        errors().clear();
        // A line off the mesh at its ends: its values would be blanks.
        profile_line(-31, 0, 109, 0);
        name = txt_fixed(c.results, TextLength);
        EXPECT_FALSE(calcprof(8, name));
        EXPECT_EQ(errors().size(), 1u);
        // The profile before, its length and range, as the window shows it.
        EXPECT_EQ(dat30.plen, 99.0f);
        EXPECT_EQ(dat30.pmin, 12.35f);
        EXPECT_EQ(dat30.pmax, 12.35f);
        for (int i = 1; i <= 100; ++i) ASSERT_EQ(dat30.prof(i, 1), 12.35f) << i;
        EXPECT_EQ(read_file("out.res"), res_before);
        if (!c.plt_blocked) {
            EXPECT_EQ(read_file(home + "profile.plt"), plt_before);
        }
    }
}
