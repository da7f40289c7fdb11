// The batch conversion, run as a user runs it: the program with a settings
// file as its argument, in a copy of the sample directory.
#include "tests/app/commands/batch_support.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/mainprog.h"
#include "app/state/mainstate.h"
#include "lib/window/text.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "tests/app/support/app_test.h"
#include "tests/support/folders.h"
#include "tests/support/kill_at.h"
#include "tests/support/shown_names.h"


TEST_F(BatchTest, SampleConversionWritesTheGridAndTheSettingsFile) {
    std::string err;
    ASSERT_EQ(run("zeltramo.ini", err), 0) << err;
    ASSERT_TRUE(std::filesystem::exists("surfer.grd"));
    EXPECT_EQ(read_file("surfer.grd").substr(0, 6), "DSAA\r\n");
    // The settings file is written again, by the program's own writer.
    const std::string ini = read_file("zeltramo.ini");
    EXPECT_EQ(ini.substr(0, 10), "demo.fem\r\n");
    EXPECT_NE(ini.find("surfer.grd\r\n"), std::string::npos);
    if (!have_program("gdalinfo")) GTEST_SKIP() << "gdalinfo not installed";
    const std::string info = run_command("gdalinfo surfer.grd");
    EXPECT_NE(info.find("Size is 50, 50"), std::string::npos) << info;
}

TEST_F(BatchTest, FailingConversionWritesNothingAndSaysWhy) {
    write_file("bad.fem", "one title line only\n");
    write_file("big.fem", [] {
        std::string t;
        for (int k = 0; k < 15; ++k) t += "t\n";
        return t + "1 0 18 0\n1 0\n1 0\n0 0\n";
    }());
    struct Case {
        const char* ini;
        int code;
        const char* message;
    } cases[] = {
        {"gone.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n3\nsurfer.grd\n", 2, "gone.fem not found"},
        {"bad.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n3\nsurfer.grd\n", 2, "bad.fem"},
        {"big.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n3\nsurfer.grd\n", 21, "maximum 17 aquifers"},
        {"demo.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n-1\nsurfer.grd\n", 2, "no quantity"},
        {"demo.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n3\nno-such-dir/surfer.grd\n", 2, "surfer.grd"},
        {"demo.fem\n0 0\n", 2, "unexpected end of file"},
    };
    const std::string before = read_file("zeltramo.ini");
    for (const Case& c : cases) {
        write_file("run.ini", c.ini);
        std::string err;
        EXPECT_EQ(run("run.ini", err), c.code) << c.ini;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists("surfer.grd")) << c.ini;
        EXPECT_EQ(read_file("zeltramo.ini"), before) << c.ini;
    }
    // A settings file that is not there.
    std::string err;
    EXPECT_EQ(run("none.ini", err), 2);
    EXPECT_NE(err.find("none.ini"), std::string::npos);
}

TEST_F(BatchTest, AnotherSettingsFileAndAnOversizedGrid) {
    // A grid larger than the program holds is made at the largest size it
    // holds, and the user is told so; the rewritten settings name the grid
    // file that was written.
    write_file("other.ini", "demo.fem\n0 0\n154991 462991 157010 464510\n2000 2000\n0\n3\nother.grd\n");
    std::string err;
    ASSERT_EQ(run("other.ini", err), 0) << err;
    EXPECT_NE(err.find("2000 x 2000 points is larger than the program holds"), std::string::npos) << err;
    EXPECT_NE(err.find("500 x 500"), std::string::npos) << err;
    ASSERT_TRUE(std::filesystem::exists("other.grd"));
    EXPECT_FALSE(std::filesystem::exists("surfer.grd"));
    const std::string ini = read_file("zeltramo.ini");
    EXPECT_NE(ini.find("other.grd\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("  500  500\r\n"), std::string::npos) << ini;
    // The settings left behind run the same conversion again, without a word.
    std::filesystem::remove("other.grd");
    ASSERT_EQ(run("zeltramo.ini", err), 0) << err;
    EXPECT_TRUE(err.find("larger") == std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists("other.grd"));
}

// Grids that make no grid, or one without a value in the model: a message,
// a failing exit, no grid file and the settings file as it was.
TEST_F(BatchTest, GridsOutsideTheModelOrWithoutExtentWriteNothing) {
    write_file("zero.delr", "0 0 0 0\n");
    write_file("minus.delr", "10 -20 30\n");
    struct Case {
        const char* name;
        const char* ini;
        const char* grid;
        const char* message;
    } cases[] = {
        {"widths all 0", "demo.fem\n2 0\nzero.delr\ndemo.delc\n154991 462991\n0\n3\nmf.dat\n", "mf.dat", "no extent"},
        {"origin at the end of the numbers", "demo.fem\n2 0\ndemo.delr\ndemo.delc\n3.4e38 462991\n0\n3\nmf.dat\n",
         "mf.dat", "no extent"},
        {"negative widths", "demo.fem\n2 0\nminus.delr\ndemo.delc\n154991 462991\n0\n3\nmf.dat\n", "mf.dat",
         "widths must be positive"},
        {"MODFLOW grid beside the model", "demo.fem\n2 0\ndemo.delr\ndemo.delc\n0 0\n0\n3\nmf.dat\n", "mf.dat",
         "does not overlap the model"},
        {"Surfer grid beside the model", "demo.fem\n0 0\n0 0 1000 1000\n50 50\n0\n3\nout.grd\n", "out.grd",
         "does not overlap the model"},
        {"Arc-Info grid beside the model", "demo.fem\n1 0\n0 0 50 50\n10\n0\n3\nout.grd\n", "out.grd",
         "does not overlap the model"},
    };
    const std::string before = read_file("zeltramo.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("run.ini", c.ini);
        std::string err;
        EXPECT_EQ(run("run.ini", err), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(c.grid));
        EXPECT_EQ(read_file("zeltramo.ini"), before);
    }
}

// The grid is saved as every file is: through a link to its target, with
// the target's mode, never in place of a device or a FIFO.
TEST_F(BatchTest, GridSavedThroughLinksKeepsModesAndSparesDevices) {
    const auto grid_ini = [](const std::string& name) {
        return "demo.fem\n0 0\n154991 462991 157010 464510\n20 20\n0\n3\n" + name + "\n";
    };
    std::string err;
    // A link to a grid elsewhere: the link stays, its target is rewritten.
    std::filesystem::create_directory("real");
    write_file("real/target.grd", "old");
    std::filesystem::create_symlink("real/target.grd", "link.grd");
    write_file("run.ini", grid_ini("link.grd"));
    ASSERT_EQ(run("run.ini", err), 0) << err;
    EXPECT_TRUE(std::filesystem::is_symlink("link.grd"));
    EXPECT_EQ(read_file("real/target.grd").substr(0, 6), "DSAA\r\n");
    // A link to a file not there yet makes that file.
    std::filesystem::create_symlink("real/new.grd", "dangling.grd");
    write_file("run.ini", grid_ini("dangling.grd"));
    ASSERT_EQ(run("run.ini", err), 0) << err;
    EXPECT_TRUE(std::filesystem::is_symlink("dangling.grd"));
    EXPECT_EQ(read_file("real/new.grd").substr(0, 6), "DSAA\r\n");

    // A file that only its owner's group may write keeps that mode; without
    // the right to write it (not root), it is not replaced at all; marked
    // read-only (no write bit), by no one, root included.
    const bool root = ::geteuid() == 0;
    using std::filesystem::perms;
    for (const auto& [mode, replaced] : {std::pair{perms::owner_read | perms::group_read | perms::group_write, root},
                                         std::pair{perms::owner_read | perms::group_read, false}}) {
        std::filesystem::remove("ro.grd");
        write_file("ro.grd", "old");
        std::filesystem::permissions("ro.grd", mode);
        write_file("run.ini", grid_ini("ro.grd"));
        EXPECT_EQ(run("run.ini", err), replaced ? 0 : 2) << err;
        if ((mode & perms::group_write) == perms::none) {
            EXPECT_NE(err.find("marked read-only"), std::string::npos) << err;
        }
        EXPECT_EQ(std::filesystem::status("ro.grd").permissions() & perms::all, mode);
        EXPECT_EQ(read_file("ro.grd").substr(0, 3), replaced ? "DSA" : "old");
    }

    // A FIFO and device nodes like /dev/null and /dev/full are refused and
    // stay what they are (root makes nodes of its own, so that a fault
    // cannot replace the system's).
    ASSERT_EQ(::mkfifo("fifo.grd", 0644), 0);
    std::vector<std::string> specials{"fifo.grd"};
    if (root) {
        ASSERT_EQ(::mknod("null.grd", S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(::mknod("full.grd", S_IFCHR | 0666, makedev(1, 7)), 0);
        specials.push_back("null.grd");
        specials.push_back("full.grd");
    } else {
        // The system's own nodes, which another user cannot replace.
        specials.push_back("/dev/null");
        specials.push_back("/dev/full");
    }
    const std::string before = read_file("zeltramo.ini");
    for (const std::string& s : specials) {
        SCOPED_TRACE(s);
        write_file("run.ini", grid_ini(s));
        EXPECT_EQ(run("run.ini", err), 2);
        EXPECT_NE(err.find(s), std::string::npos) << err;
        struct stat st {};
        ASSERT_EQ(::lstat(s.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_EQ(read_file("zeltramo.ini"), before);
    }
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Two batch runs in one directory: the grid and the settings file left
// behind come from the same run.
TEST_F(BatchTest, TwoRunsInOneDirectoryLeaveOneRunsGridAndSettings) {
    write_file("a.ini", "demo.fem\n0 0\n154991 462991 157010 464510\n31 31\n0\n3\nout.grd\n");
    write_file("b.ini", "demo.fem\n0 0\n154991 462991 157010 464510\n47 47\n0\n3\nout.grd\n");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string cmd = std::string("'") + ZELTRAMO_PROGRAM + "' a.ini 2>/dev/null >/dev/null & '" +
                                ZELTRAMO_PROGRAM + "' b.ini 2>/dev/null >/dev/null & wait";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const auto grid = crlf_lines(read_file("out.grd"));
        const auto ini = crlf_lines(read_file("zeltramo.ini"));
        ASSERT_GT(grid.size(), 2u);
        ASSERT_GT(ini.size(), 3u);
        const std::string n = grid[1].find("31") != std::string::npos ? "31" : "47";
        EXPECT_EQ(ini[3], "   " + n + "   " + n) << grid[1];
    }
}

// Names as the settings file spells them (UTF-8, after a byte-order mark),
// also on the command line: the model read and the grid written are those
// files, and the settings written name them so again.
TEST_F(BatchTest, NamesAreTheFilesTheSettingsFileSpells) {
    std::filesystem::copy_file("demo.fem", "d\xc3\xa9mo.fem");
    const std::string grid = "gr\xc3\xaf" "d\xe2\x82\xac\xc3\xbc.grd";
    write_file("r\xc3\xbcn.ini", "\xef\xbb\xbf" "d\xc3\xa9mo.fem\n0 0\n154991 462991 157010 464510\n20 20\n0\n9\n" +
                                     grid + "\n");
    std::string err;
    ASSERT_EQ(run("r\xc3\xbcn.ini", err), 0) << err;
    EXPECT_EQ(read_file(grid).substr(0, 6), "DSAA\r\n");
    const auto ini = crlf_lines(read_file("zeltramo.ini"));
    ASSERT_GE(ini.size(), 7u);
    EXPECT_EQ(ini[0], "d\xc3\xa9mo.fem");
    EXPECT_EQ(ini[5], "    9");   // the last quantity of a model of 3 aquifers
    EXPECT_EQ(ini[6], grid);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find("\xc3\x83"), std::string::npos) << e.path();
    // A name the program cannot hold on the command line is refused, not looked for as another.
    EXPECT_EQ(run("r\xe4\xb8\xad.ini", err), 2);
    EXPECT_NE(err.find("U+4E2D"), std::string::npos) << err;
}

// Names as the settings file and the command line give them, whole: a name
// with blanks is that file, not the file its first word names; fields may be
// separated by tabs; an argument of any length is the file it names.
TEST_F(BatchTest, NamesWithBlanksTabsAndLongPathsAreTheFilesNamed) {
    const std::string mine(58, 'm');
    write_file("my", mine);
    std::string widths = read_file("demo.delr");
    std::replace(widths.begin(), widths.end(), ' ', '\t');
    write_file("my delr.txt", widths);
    std::filesystem::copy_file("demo.delc", "my delc.txt");
    const std::string dir = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
    std::filesystem::create_directories(dir);
    const std::string arg = dir + "/my run.ini";
    ASSERT_GE(arg.size(), 300u);
    write_file(arg, "demo.fem\n2\t0\n my delr.txt\t\nmy delc.txt  \n154991\t462991\t1\n0\n3\nmy grid.dat\n");
    std::string err;
    ASSERT_EQ(run(arg, err), 0) << err;
    EXPECT_EQ(read_file("my"), mine);
    std::istringstream all(read_file("demo.delr"));
    int ncol = 0;
    for (std::string w; all >> w;) ++ncol;
    const auto grid = crlf_lines(read_file("my grid.dat"));
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid[0].substr(0, 10), edit_i(ncol, 10));
    const auto ini = crlf_lines(read_file("zeltramo.ini"));
    ASSERT_GE(ini.size(), 8u);
    EXPECT_EQ(txt_trim(ini[2]), "my delr.txt");
    EXPECT_EQ(txt_trim(ini[3]), "my delc.txt");
    EXPECT_EQ(ini[7], "my grid.dat");
    // The settings left behind run the same conversion again.
    std::filesystem::remove("my grid.dat");
    ASSERT_EQ(run("zeltramo.ini", err), 0) << err;
    EXPECT_TRUE(std::filesystem::exists("my grid.dat"));
    EXPECT_EQ(read_file("my"), mine);
}

// ---- bad batch input ----
//
// Each case is a run that must fail: its exit code, its message naming the
// file (and the line) at fault with the message's own text, and every file
// that was there before the run byte for byte as it was, with nothing added.

namespace {

// The first n lines of a file.
std::string first_lines(const std::string& name, int n) {
    const std::string t = read_file(name);
    std::size_t at = 0;
    for (int k = 0; k < n && at != std::string::npos; ++k) {
        at = t.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return t.substr(0, at);
}

// The file with line n (1-based) replaced.
std::string with_line(const std::string& name, int n, const std::string& line) {
    const std::string t = read_file(name);
    const std::string head = first_lines(name, n - 1);
    const std::size_t end = t.find('\n', head.size());
    return head + line + (end == std::string::npos ? "" : t.substr(end));
}

// Where a message names the run's directory: a file named without its
// folder is named with it (the program may have been looking elsewhere).
const std::string Here = "{here}/";
const std::string Model = "demo.fem\n";
const std::string Surfer = "0 0\n154991 462991 157010 464510\n50 50\n";
const std::string Rest = "0\n3\nsurfer.grd\n";
const std::string Modflow = "demo.fem\n2 0\ndemo.delr\ndemo.delc\n154991 462991\n0\n3\nmf.dat\n";

// A conversion of the model file made by setup.
std::string model_ini(const std::string& model) { return model + "\n" + Surfer + Rest; }
// A MODFLOW conversion with the DELR file made by setup.
std::string delr_ini(const std::string& delr) {
    return "demo.fem\n2 0\n" + delr + "\ndemo.delc\n154991 462991\n0\n3\nmf.dat\n";
}

struct BadBatch {
    std::string name;
    std::string ini;                       // run.ini
    int code;                              // exit code
    std::string where;                     // the file and line the message names
    std::string what;                      // the message's text
    std::function<void()> setup = {};      // files the case needs, made before the run
    long file_limit = 0;                   // bytes each file written may take
    std::vector<std::string> args = {"run.ini"};
    std::function<bool()> in_child = {};   // sets up the run's process; false: not here
};

// The run's own view of zeltramo.ini is the file other.ini mounted over it,
// which no rename can replace (the file system says it is busy), as for a
// settings file that is a mount point.
bool settings_file_a_mount_point() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("other.ini", "zeltramo.ini", nullptr, MS_BIND, nullptr) == 0;
}

// Cases print as their names.
void PrintTo(const BadBatch& c, std::ostream* os) { *os << c.name; }

std::vector<BadBatch> bad_batches() {
    std::vector<BadBatch> v;
    const auto model_cut = [](int lines) { return [lines] { write_file("cut.fem", first_lines("demo.fem", lines)); }; };
    const auto model_line = [](int n, std::string line) {
        return [n, line] { write_file("bad.fem", with_line("demo.fem", n, line)); };
    };
    // The settings file ending at every line before the grid name.
    const char* expected[] = {"model file name",     "grid type and leakance switch", "gx0, gy0, gx1, gy1",
                              "nx, ny",              "rotation",                      "grid option",
                              "grid file name"};
    const std::string whole = Model + Surfer + Rest;
    for (int k = 0; k <= 6; ++k) {
        std::size_t at = 0;
        for (int i = 0; i < k; ++i) at = whole.find('\n', at) + 1;
        v.push_back({"settings_ending_after_line_" + std::to_string(k), whole.substr(0, at), 2,
                     k == 0 ? "run.ini:" : "run.ini, line " + std::to_string(k), std::string(expected[k]) + " expected"});
    }
    v.push_back({"arc_info_settings_without_cell_size", "demo.fem\n1 0\n154991 462991 50 50\n", 2, "run.ini, line 3",
                 "cell size expected"});
    v.push_back({"modflow_settings_without_delc", "demo.fem\n2 0\ndemo.delr\n", 2, "run.ini, line 3",
                 "DELC file name expected"});
    v.push_back({"grid_type_3", Model + "3 0\n", 2, "run.ini, line 2", "grid type 3 is not 0, 1 or 2"});
    v.push_back({"leakance_switch_2", Model + "0 2\n", 2, "run.ini, line 2", "leakance switch 2 is not 0 or 1"});
    v.push_back({"row_order_3", "demo.fem\n2 0\ndemo.delr\ndemo.delc\n154991 462991 3\n0\n3\nmf.dat\n", 2,
                 "run.ini, line 5", "row order 3 is not 1 or 2"});
    v.push_back({"option_52", Model + Surfer + "0\n52\nsurfer.grd\n", 2, "run.ini, line 6", "grid option 52 outside"});
    v.push_back({"option_20_of_3_aquifers", Model + Surfer + "0\n20\nsurfer.grd\n", 2, "run.ini, line 6",
                 "grid option 20 is beyond the 3 aquifers of model demo.fem (options 0..9)"});
    v.push_back({"option_10_of_3_aquifers", Model + Surfer + "0\n10\nsurfer.grd\n", 2, "run.ini, line 6",
                 "grid option 10 is beyond"});
    v.push_back({"nan_corner", Model + "0 0\nnan 462991 157010 464510\n50 50\n" + Rest, 2, "run.ini, line 3",
                 "field 1 not a number"});
    v.push_back({"nan_option", Model + Surfer + "0\nnan\nsurfer.grd\n", 2, "run.ini, line 6", "field 1 not a number"});
    v.push_back({"corners_without_extent", Model + "0 0\n5 5 5 5\n50 50\n" + Rest, 2, "run.ini, line 4",
                 "the grid has no extent"});
    // A name is looked for whole, however long: not its first 80 or 200 characters.
    v.push_back({"model_name_of_300_characters_not_there", std::string(300, 'm') + "\n" + Surfer + Rest, 2,
                 "model file " + Here + std::string(300, 'm') + " not found", "not found",
                 [] { write_file(std::string(200, 'm'), read_file("demo.fem")); }});
    v.push_back({"settings_file_of_100_kib", "", 2, "cannot read file " + Here + "run.ini", "larger than 65536 bytes",
                 [] {
                     write_file("run.ini", Model + Surfer + Rest);
                     std::filesystem::resize_file("run.ini", 100 << 10);
                 }});
    v.push_back({"settings_file_a_directory", "", 2, "cannot read file " + Here + "dir.ini", "Is a directory",
                 [] { std::filesystem::create_directory("dir.ini"); }, 0, {"dir.ini"}});
    v.push_back({"settings_file_missing", "", 2, "cannot read file " + Here + "none.ini", "No such file or directory", {}, 0,
                 {"none.ini"}});

    // Grid names that are files of the run.
    v.push_back({"grid_named_as_the_settings_file", Model + Surfer + "0\n3\nzeltramo.ini\n", 2, "run.ini, line 7",
                 "is the settings file"});
    v.push_back({"grid_named_as_the_batch_file", Model + Surfer + "0\n3\nrun.ini\n", 2, "run.ini, line 7",
                 "run.ini is the settings file run.ini"});
    v.push_back({"grid_named_as_the_model", Model + Surfer + "0\n3\nsub/../demo.fem\n", 2, "run.ini, line 7",
                 "sub/../demo.fem is the model file demo.fem", [] { std::filesystem::create_directory("sub"); }});
    v.push_back({"grid_named_as_the_delr_file", "demo.fem\n2 0\ndemo.delr\ndemo.delc\n154991 462991\n0\n3\n./demo.delr\n",
                 2, "run.ini, line 8", "is the DELR file demo.delr"});
    v.push_back({"grid_a_hard_link_of_the_model", Model + Surfer + "0\n3\nhard.grd\n", 2, "run.ini, line 7",
                 "hard.grd is the model file demo.fem",
                 [] { std::filesystem::create_hard_link("demo.fem", "hard.grd"); }});
    v.push_back({"grid_a_link_to_the_settings_file_not_there_yet", Model + Surfer + "0\n3\nlink.grd\n", 2,
                 "run.ini, line 7", "link.grd is the settings file",
                 [] {
                     std::filesystem::remove("zeltramo.ini");
                     std::filesystem::create_symlink("zeltramo.ini", "link.grd");
                 }});
    v.push_back({"grid_name_outside_the_programs_characters", Model + Surfer + "0\n3\ngr\xe4\xb8\xad.grd\n", 2,
                 "run.ini, line 7", "U+4E2D, a character the program's file names cannot hold"});
    v.push_back({"grid_name_not_utf8", Model + Surfer + "0\n3\ngr\xfc.grd\n", 2, "run.ini, line 7",
                 "it is not UTF-8 text"});
    v.push_back({"model_name_not_utf8", "d\xe9mo.fem\n" + Surfer + Rest, 2, "run.ini, line 1", "it is not UTF-8 text"});

    // The model file ending in every section.
    const struct {
        int lines;
        const char* what;
    } cuts[] = {{3, "title line"},      {15, "the counts nnode, nelem, naq, nwell"}, {16, "xmax, xmin"},
                {17, "ymax, ymin"},     {18, "two integers"},    {19, "node 1: code, x, y"},
                {20, "node 1: resistances and transmissivities"}, {21, "node 1: neighbour list"},
                {1000, "node 328: code, x, y"}, {1027, "well 1"}, {1029, "well 3"}};
    for (const auto& c : cuts)
        v.push_back({"model_ending_after_line_" + std::to_string(c.lines), model_ini("cut.fem"), 2,
                     "unexpected end of file " + Here + "cut.fem, line " + std::to_string(c.lines), c.what, model_cut(c.lines)});
    v.push_back({"model_ending_within_the_counts", model_ini("cut.fem"), 2, "unexpected end of file " + Here + "cut.fem, line 16",
                 "the counts", [] { write_file("cut.fem", first_lines("demo.fem", 15) + "336 600"); }});
    v.push_back({"ring_entry_beyond_the_nodes", model_ini("bad.fem"), 2, "bad.fem, line 22",
                 "node 1: neighbour 9999 (entry 3) outside 1..336", model_line(22, " 4 1 2 9999 22")});
    v.push_back({"ring_entry_0", model_ini("bad.fem"), 2, "bad.fem, line 22", "neighbour 0 (entry 4) outside 1..336",
                 model_line(22, " 4 1 2 23 0")});
    v.push_back({"negative_neighbour_count", model_ini("bad.fem"), 2, "bad.fem, line 22",
                 "negative number of neighbours -1", model_line(22, " -1 1 2 23 22")});
    v.push_back({"26_neighbours", model_ini("bad.fem"), 2, "bad.fem, line 22", "too many neighbours nodes max 25",
                 model_line(22, " 26 1 2 23 22")});
    v.push_back({"nan_node_coordinate", model_ini("bad.fem"), 2, "bad.fem, line 20", "node 1: code, x, y",
                 model_line(20, " 1 nan 463004 387.49426 1 1549.977 2 934.9808 3 1477.4945")});
    v.push_back({"18_aquifers", model_ini("bad.fem"), 21, "bad.fem, line 16", "maximum 17 aquifers",
                 model_line(16, "336 600 18 3")});
    v.push_back({"45001_nodes", model_ini("bad.fem"), 22, "bad.fem, line 16", "maximum nodes 45000",
                 model_line(16, "45001 600 3 3")});
    v.push_back({"765001_wells", model_ini("bad.fem"), 20, "bad.fem, line 16", "maximum 765000 wells",
                 model_line(16, "336 600 3 765001")});
    v.push_back({"90001_elements", model_ini("bad.fem"), 23, "bad.fem, line 16", "maximum elements 90000",
                 model_line(16, "336 90001 3 3")});
    v.push_back({"1001_label_lines", model_ini("bad.fem"), 2, "bad.fem, line 2031", "more than 1000 label lines",
                 [] {
                     std::string t = read_file("demo.fem");
                     for (int k = 0; k < 999; ++k) t += "label\n";
                     write_file("bad.fem", t);
                 }});
    v.push_back({"model_larger_than_a_model_can_be", model_ini("huge.fem"), 2, "cannot read file " + Here + "huge.fem",
                 "larger than a model file can be",
                 [] {
                     write_file("huge.fem", read_file("demo.fem"));
                     std::filesystem::resize_file("huge.fem", (256 << 20) + 1);
                 }});
    // Lines past the limit are not read to their end.
    v.push_back({"model_with_a_line_of_2_mib", model_ini("bad.fem"), 2, "input error in file " + Here + "bad.fem, line 20",
                 "longer than 1048576 characters", [] {
                     write_file("bad.fem", first_lines("demo.fem", 19));
                     std::filesystem::resize_file("bad.fem", 2 << 20);
                 }});
    v.push_back({"model_of_2_mib_with_cr_line_ends", model_ini("cr.fem"), 2, "input error in file " + Here + "cr.fem:",
                 "its lines end in CR only", [] {
                     std::string t = read_file("demo.fem");
                     std::erase(t, '\n');
                     std::string big;
                     while (big.size() < (2 << 20)) big += t;
                     write_file("cr.fem", big);
                 }});
    v.push_back({"model_a_directory", model_ini("dir.fem"), 2, "cannot read file " + Here + "dir.fem", "not a regular file",
                 [] { std::filesystem::create_directory("dir.fem"); }});

    // DELR files.
    v.push_back({"501_widths", delr_ini("many.delr"), 24, "many.delr, line 501", "max ncol/nrow 500",
                 [] {
                     std::string t;
                     for (int k = 0; k < 501; ++k) t += "10\n";
                     write_file("many.delr", t);
                 }});
    v.push_back({"nan_width", delr_ini("bad.delr"), 2, "bad.delr, line 1", "field 2 is not a number",
                 [] { write_file("bad.delr", "10 nan 10\n"); }});
    v.push_back({"negative_width", delr_ini("bad.delr"), 2, "bad.delr, line 2", "widths must be positive",
                 [] { write_file("bad.delr", "10\n10 -5\n"); }});
    v.push_back({"widths_of_nothing", delr_ini("zero.delr"), 2, "run.ini, line 5", "the grid has no extent",
                 [] { write_file("zero.delr", "0 0 0\n"); }});
    v.push_back({"delr_without_widths", delr_ini("empty.delr"), 2, "empty.delr", "holds no widths",
                 [] { write_file("empty.delr", "\n\n"); }});
    v.push_back({"delr_line_of_45001_characters", delr_ini("long.delr"), 2, "long.delr, line 1",
                 "longer than 45000 characters", [] { write_file("long.delr", std::string(45001, ' ') + "5\n"); }});
    v.push_back({"delr_file_of_2_mib", delr_ini("big.delr"), 2, "cannot read file " + Here + "big.delr",
                 "larger than 1048576 bytes",
                 [] {
                     write_file("big.delr", "10 10\n");
                     std::filesystem::resize_file("big.delr", 2 << 20);
                 }});
    v.push_back({"delr_missing", delr_ini("gone.delr"), 2, "cannot read file " + Here + "gone.delr", "No such file or directory"});

    // Files that cannot be written: the grid and the settings stay as they were.
    v.push_back({"settings_file_a_directory_after_the_grid", Model + Surfer + Rest, 2, "/zeltramo.ini",
                 "Is a directory", [] {
                     std::filesystem::remove("zeltramo.ini");
                     std::filesystem::create_directory("zeltramo.ini");
                 }});
    // The grid (under 200 bytes) fits; the settings file naming it (over 300) does not, as on a disk that fills.
    v.push_back({"disk_full_after_the_grid",
                 Model + "0 0\n155500 463500 156000 464000\n2 2\n0\n3\n" + std::string(60, 'g') + ".grd\n", 2,
                 "cannot write file", "zeltramo.ini: File too large",
                 [] { write_file(std::string(60, 'g') + ".grd", "old grid\n"); }, 260});
    v.push_back({"grid_in_a_missing_directory", Model + Surfer + "0\n3\nno/such.grd\n", 2, "cannot create file " + Here + "no/such.grd",
                 "No such file or directory"});
    v.push_back({"grid_a_directory", Model + Surfer + "0\n3\ngrids\n", 2, "cannot create file " + Here + "grids", "Is a directory",
                 [] { std::filesystem::create_directory("grids"); }});

    // Files nobody named. A name with a blank is one argument: not the file
    // named by its first word, which would convert.
    v.push_back({"argument_with_a_blank", "", 2, "cannot read file " + Here + "my settings.ini", "No such file or directory",
                 [] { write_file("my", read_file("zeltramo.ini")); }, 0, {"my settings.ini"}});
    // Not its first 80 characters, which name a settings file too.
    const std::string first80 = std::string(76, 'r') + ".ini";
    const std::string long_arg = first80 + ".d/" + std::string(216, 's') + ".ini";
    v.push_back({"argument_of_303_characters", "", 2, "cannot read file " + Here + long_arg, "No such file or directory",
                 [first80] { write_file(first80, read_file("zeltramo.ini")); }, 0, {long_arg}});
    v.push_back({"two_arguments", "", 2, "the command line holds 2 arguments (my settings.ini)",
                 "in quotes when its name holds blanks", [] { write_file("my", read_file("zeltramo.ini")); }, 0,
                 {"my", "settings.ini"}});
    // An argument ending in a blank names that file, not the one without
    // the blank (which would convert).
    v.push_back({"argument_with_a_trailing_blank", "", 2, "run.ini , line 6", "no quantity to interpolate is named",
                 [] {
                     write_file("run.ini", Model + Surfer + Rest);
                     write_file("run.ini ", Model + Surfer + "0\n-1\nsurfer.grd\n");
                 },
                 0, {"run.ini "}});
    // The settings file written at the end would replace the model it names.
    v.push_back({"settings_file_a_link_to_the_model", Model + Surfer + Rest, 2, "run.ini, line 1",
                 "zeltramo.ini is the model file demo.fem; the settings file is not written over it", [] {
                     std::filesystem::remove("zeltramo.ini");
                     std::filesystem::create_symlink("demo.fem", "zeltramo.ini");
                 }});
    // The settings file cannot be put in place after the grid was: the
    // grid put in place is taken back.
    v.push_back({"settings_file_a_mount_point", Model + Surfer + Rest, 2, "cannot write file", "zeltramo.ini: Device or resource busy",
                 [] { write_file("other.ini", "mounted\n"); }, 0, {"run.ini"}, settings_file_a_mount_point});
    // Files named like the temporary files of saves, which are a user's.
    v.push_back({"files_named_like_temporary_files", Model + "0 0\n155500 463500 156000 464000\n2 2\n0\n3\n" +
                     std::string(60, 'g') + ".grd\n", 2, "cannot write file", "zeltramo.ini: File too large",
                 [] {
                     write_file(".notes.2024.1.tmp", "notes");
                     write_file(".thesis.draft.31337.7.tmp", "draft");
                     write_file(".zeltramo.ini.999999999.0.tmp", "a user's");
                 }, 260});
    // A grid of another user, writable by everyone, in a shared folder (the
    // sticky bit) where the run's user may not take its name away: the run
    // fails before it makes anything, so it leaves no file it could not
    // remove. Run by the user nobody, whose settings file it is.
    v.push_back({"grid_of_another_user_in_a_sticky_folder", Model + Surfer + Rest, 2, "cannot create file " + Here + "surfer.grd",
                 "Operation not permitted",
                 [] {
                     ::chmod(".", 01777);
                     if (::chown("surfer.grd", 4242, 4242) != 0 || ::chown("zeltramo.ini", NobodyId, NobodyId) != 0)
                         return;
                     ::chmod("surfer.grd", 0666);
                 },
                 0, {"run.ini"}, [] { return ::geteuid() == 0 && become_nobody(); }});
    // A link that another user (nobody) put in a shared folder (the sticky
    // bit, writable by everyone) as the grid or the settings file, to a file
    // only root may read and write or to one not there yet: root's run does
    // not follow it, names it and its owner, and writes nothing anywhere.
    const auto planted = [](std::string link, std::string to) {
        return [link, to] {
            ::chmod(".", 01777);
            std::filesystem::create_directory("private");
            ::chmod("private", 0700);
            write_file("private/secret.grd", "root's grid\n");
            write_file("private/secret.ini", "root's settings\n");
            ::chmod("private/secret.grd", 0600);
            ::chmod("private/secret.ini", 0600);
            std::filesystem::remove(link);
            std::filesystem::create_symlink(to, link);
            if (::lchown(link.c_str(), NobodyId, NobodyId) != 0) std::filesystem::remove(link);
        };
    };
    const std::string not_followed =
        " is a link of nobody (user 65534) in a folder shared by all users (sticky bit); such a link of another user "
        "is not followed";
    const struct {
        const char* what;
        const char* file;
        const char* ext;
    } linked[] = {{"grid", "surfer.grd", ".grd"}, {"settings_file", "zeltramo.ini", ".ini"}};
    for (const auto& l : linked)
        for (const bool dangling : {false, true})
            v.push_back({std::string(l.what) + (dangling ? "_a_dangling_link" : "_a_link") +
                             "_of_another_user_in_a_sticky_folder",
                         Model + Surfer + Rest, 2, "cannot create file " + Here + l.file, l.file + not_followed,
                         planted(l.file, std::string("private/") + (dangling ? "none" : "secret") + l.ext)});
    // A line doubled shifts no field into the next item.
    v.push_back({"corner_line_twice", Model + "0 0\n154991 462991 157010 464510\n154991 462991 157010 464510\n50 50\n" + Rest,
                 2, "run.ini, line 4", "nx, ny: the line has 4 fields, 2 expected"});
    v.push_back({"no_quantity", Model + Surfer + "0\n-1\nsurfer.grd\n", 2, "run.ini, line 6",
                 "no quantity to interpolate is named"});
    // Messages that say what is wrong.
    v.push_back({"model_with_cr_line_ends", model_ini("cr.fem"), 2, "input error in file " + Here + "cr.fem:",
                 "its lines end in CR only", [] {
                     std::string t = read_file("demo.fem");
                     std::erase(t, '\n');
                     write_file("cr.fem", t);
                 }});
    // A CR within a line of a file whose lines end in CR LF is that line's.
    v.push_back({"model_with_a_cr_within_a_line", model_ini("bad.fem"), 2, "input error in file " + Here + "bad.fem, line 20",
                 "node 1: code, x, y", model_line(20, " 1 154992.27\r463004 387.49426 1 1549.977 2 934.9808 3 1477.4945\r")});
    v.push_back({"empty_model_name", "\n" + Surfer + Rest, 2, "run.ini, line 1", "no model file is named"});
    v.push_back({"nul_in_the_grid_name", Model + Surfer + "0\n3\nsur" + std::string(1, '\0') + "fer.grd\n", 2,
                 "run.ini, line 7", "it holds a NUL character"});
    return v;
}

class BadBatchTest : public BatchTest, public ::testing::WithParamInterface<BadBatch> {};

}  // namespace

TEST_P(BadBatchTest, FailsSayingWhereAndLeavesEveryFileAsItWas) {
    const BadBatch& c = GetParam();
    // A grid of an earlier run, which no failing run may replace.
    write_file("surfer.grd", "old grid\n");
    if (c.args == std::vector<std::string>{"run.ini"}) write_file("run.ini", c.ini);
    if (c.setup) c.setup();
    const auto before = folder_snapshot(".", true);
    std::string err;
    const int code = run_limited(c.args, err, c.file_limit, c.in_child);
    // The suite runs as root (./test.sh), which may make both.
    ASSERT_NE(code, CannotMake) << "the case's process could not be set up: it needs root and a mount namespace";
    EXPECT_EQ(code, c.code) << err;
    std::string where = c.where;
    if (const std::size_t at = where.find(Here); at != std::string::npos)
        where.replace(at, Here.size(), std::filesystem::current_path().string() + "/");
    EXPECT_NE(err.find(where), std::string::npos) << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
    // Byte for byte, and no file more (no temporary file left behind), in
    // the folders below too.
    EXPECT_EQ(folder_snapshot(".", true), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBatchTest, ::testing::ValuesIn(bad_batches()),
                         [](const ::testing::TestParamInfo<BadBatch>& i) { return i.param.name; });

namespace {

// Puts the run's folder back as its recursive snapshot was (folders and
// regular files only).
void restore(const std::map<std::string, std::string>& files) {
    std::vector<std::filesystem::path> extra;
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
        if (!files.count(e.path().lexically_relative(".").string())) extra.push_back(e.path());
    for (const auto& p : extra) std::filesystem::remove_all(p);
    for (const auto& [name, bytes] : files)
        if (bytes == "directory") std::filesystem::create_directories(name);
    for (const auto& [name, bytes] : files)
        if (bytes != "directory") write_file(name, bytes);
}

// The batch run of run.ini in a child process that the save's seams end at
// step k, with unnamed files and links or with named files and copies: its
// wait status, -1 when it could not be waited for.
int batch_run_killed_at(int k, bool unnamed) {
    return KillAt::run(k, unnamed, [unnamed] {
        os_save_unnamed = unnamed;
        if (main_startup() != 0) return 3;
        mainstate.batchfile = "run.ini";
        return batch_run();
    });
}

}  // namespace

// A batch run killed at each step of its save that names a file (every
// rename and link through the file layer's seams: the new grid and settings
// file named, the notes and the record of their replacement written, the
// old grid kept, the two renames), where unnamed files and links work and
// where neither does (named files, the old grid copied); the grid beside the
// settings file or in a folder of its own. The next run, before it reads
// anything, completes the replacement or puts the old pair back and removes
// what the killed run left in every folder it saved into, also when it then
// fails itself (its settings file is missing, or names a grid of 1 x 1):
// every file is as it was or the grid and the settings file are both the
// killed run's, and no file of the killed run is left anywhere. A run after
// that replaces both as usual.
TEST_F(BatchTest, RunKilledAtAnyStepOfItsSaveLeavesAPairOfOneRun) {
    const struct {
        const char* name;
        std::string grid;
        std::string next;     // the next run's settings file
        std::string failure;  // what it says
    } cases[] = {
        {"grid beside the settings file, next run's settings missing", "surfer.grd", "none.ini",
         "none.ini: No such file"},
        {"grid in a folder of its own, next run's grid of 1 x 1", "grids/surfer.grd", "small.ini",
         "small.ini, line 4: nx, ny: a grid needs at least 2 points along x and along y; it has 1 x 1"},
    };
    std::filesystem::create_directory("grids");
    const auto fresh = folder_snapshot(".", true);
    for (const auto& c : cases) {
        restore(fresh);
        write_file(c.grid, "old grid\n");
        write_file("run.ini", Model + "0 0\n155500 463500 156000 464000\n2 2\n0\n3\n" + c.grid + "\n");
        write_file("small.ini", Model + "0 0\n155500 463500 156000 464000\n1 1\n0\n3\n" + c.grid + "\n");
        const auto before = folder_snapshot(".", true);
        // What the run writes, from a run of its own.
        std::string err;
        ASSERT_EQ(run("run.ini", err), 0) << err;
        const auto renewed = folder_snapshot(".", true);
        ASSERT_NE(renewed.at(c.grid), before.at(c.grid));
        ASSERT_NE(renewed.at("zeltramo.ini"), before.at("zeltramo.ini"));
        for (const bool unnamed : {true, false}) {
            std::set<bool> outcomes;
            bool completed = false;
            for (int k = 1; !completed && k < 40 && !HasFailure(); ++k) {
                SCOPED_TRACE(std::string(c.name) + (unnamed ? ", unnamed files and links" : ", named files and copies") +
                             ", killed at step " + std::to_string(k));
                restore(before);
                const int status = batch_run_killed_at(k, unnamed);
                ASSERT_NE(status, -1);
                completed = WIFEXITED(status);
                if (completed) {
                    EXPECT_EQ(WEXITSTATUS(status), 0);
                } else {
                    EXPECT_EQ(WTERMSIG(status), SIGKILL);
                }
                EXPECT_EQ(run(c.next, err), 2);
                EXPECT_NE(err.find(c.failure), std::string::npos) << err;
                const auto after = folder_snapshot(".", true);
                const bool renew = after.at(c.grid) == renewed.at(c.grid);
                EXPECT_EQ(after, renew ? renewed : before);
                outcomes.insert(renew);
                ASSERT_EQ(run("run.ini", err), 0) << err;
                EXPECT_EQ(folder_snapshot(".", true), renewed);
            }
            EXPECT_TRUE(completed);
            EXPECT_EQ(outcomes, (std::set<bool>{false, true}));
            if (HasFailure()) return;
        }
    }
}

// A run of a user whose umask lets the group write new files (002, as where
// each user has a group of their own) killed at each step of its save, its
// grid in a folder of its own: the next run puts in order what the killed
// one left as for any other user, says nothing of it and converts, exit 0;
// nothing of the killed run is left, and the grid and the settings file
// keep the bits the umask gave them.
TEST_F(BatchTest, RunOfAUserWhoseGroupMayWriteKilledAtAnyStepIsPutRightByTheNextRun) {
    const struct Umask {
        mode_t old = ::umask(002);
        ~Umask() { ::umask(old); }
    } group_may_write;
    std::filesystem::create_directory("grids");
    write_file("grids/surfer.grd", "old grid\n");
    write_file("run.ini", Model + "0 0\n155500 463500 156000 464000\n2 2\n0\n3\ngrids/surfer.grd\n");
    ASSERT_EQ(::chmod("zeltramo.ini", 0664), 0);
    const auto before = folder_snapshot(".", true);
    std::string err;
    ASSERT_EQ(run("run.ini", err), 0) << err;
    const auto renewed = folder_snapshot(".", true, true);
    ASSERT_NE(renewed.at("grids/surfer.grd").substr(renewed.at("grids/surfer.grd").find(": ") + 2),
              before.at("grids/surfer.grd"));
    for (const char* f : {"grids/surfer.grd", "zeltramo.ini"}) {
        struct stat st {};
        ASSERT_EQ(::stat(f, &st), 0);
        ASSERT_EQ(st.st_mode & 07777, 0664u) << f;
    }
    bool completed = false;
    for (int k = 1; !completed && k < 40 && !HasFailure(); ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k));
        restore(before);
        const int status = batch_run_killed_at(k, true);
        ASSERT_NE(status, -1);
        completed = WIFEXITED(status);
        EXPECT_EQ(run("run.ini", err), 0) << err;
        EXPECT_TRUE(program_lines(err).empty()) << err;
        EXPECT_EQ(folder_snapshot(".", true, true), renewed);
    }
    EXPECT_TRUE(completed);
}

// On a folder that does not tell case apart (FAT through FUSE, which
// numbers each spelling of a name apart), a grid named as a file of the
// run in another spelling is that file: the run refuses it, naming both
// spellings, and every file stays as it was.
TEST_F(BatchTest, GridSpeltAsAFileOfTheRunWhereCaseDoesNotCount) {
    FatFolder fat;
    if (!fat.installed()) GTEST_SKIP() << "fusefat or mkfs.fat is not installed";
    ASSERT_TRUE(fat.made()) << "the FAT image was not mounted (fusefat needs /dev/fuse and the right to mount)";
    for (const auto& f : std::filesystem::directory_iterator("."))
        if (f.is_regular_file()) write_file(fat.file(f.path().filename().string()), read_file(f.path().string()));
    write_file(fat.file("surfer.grd"), "old grid\n");
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{std::filesystem::current_path()};
    std::filesystem::current_path(fat.path());
    const struct {
        const char* grid;
        const char* what;
        const char* other;
    } cases[] = {
        {"DEMO.FEM", "DEMO.FEM is the model file demo.fem", ""},
        {"RUN.INI", "RUN.INI is the settings file run.ini", ""},
        {"ZELTRAMO.INI", "ZELTRAMO.INI is the settings file", "/zeltramo.ini"},
        {"Sub/../Demo.Fem", "Sub/../Demo.Fem is the model file demo.fem", ""},
    };
    std::filesystem::create_directory("sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        write_file("run.ini", Model + Surfer + "0\n3\n" + c.grid + "\n");
        const auto before = folder_snapshot();
        std::string err;
        EXPECT_EQ(run_limited({"run.ini"}, err, 0), 2) << err;
        EXPECT_NE(err.find("run.ini, line 7"), std::string::npos) << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << err;
        EXPECT_NE(err.find(c.other), std::string::npos) << err;
        EXPECT_EQ(folder_snapshot(), before);
    }
}
