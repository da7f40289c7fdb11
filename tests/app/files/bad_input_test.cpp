// Inputs made to break the readers and conversions: each is refused with an
// input error, quickly, and leaves no file that passes for a result.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/files/bln2dxf.h"
#include "app/files/femread.h"
#include "app/files/flowlines.h"
#include "app/state/gridframe.h"
#include "app/numerics/intersect.h"
#include "app/state/mainstate.h"
#include "app/files/gridfiles.h"
#include "app/files/maplayers.h"
#include "app/files/delrfiles.h"
#include "app/commands/profilecmd.h"
#include "app/files/settings.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/window/text.h"
#include "tests/app/support/app_test.h"
#include "tests/support/folders.h"
#include "tools/femgen/femgen.h"

namespace {

// Fixture for the refusal tests: SetUp writes a 3 by 3 model as model.fem and the side files
// d.delr and d.delc, which the grid-overwrite test registers as the run's DELR and DELC files; a
// failed model write stops SetUp at once.
class BadInputTest : public AppTest {
protected:
    TempDir dir{true};
    void SetUp() override {
        AppTest::SetUp();
        igrcolourmodel(24);
        set_home(dir);
        femgen::Options o;
        o.nx = 3;
        o.ny = 3;
        ASSERT_TRUE(femgen::write_model(o, "model.fem"));
        write_file("d.delr", "10 20 30\n");
        write_file("d.delc", "5 5\n");
    }
};

// A format read: Bad when the format is refused.
RecStatus read_with(const std::string& format) {
    // Reads the text "1" into one integer through the given format; only the status from end() is
    // returned, so these cases check the refusal and not the value read.
    TextIn in;
    in.open_text("1\n");
    std::int32_t v = 0;
    FormRead r(in, format);
    r.i(v);
    return r.end();
}

// Writes the settings text to batch.ini and returns the exit code of the batch settings reader,
// which the cases compare with ExitInputError.
int batch(const std::string& text) {
    write_file("batch.ini", text);
    SettingsRead r;
    return read_settings_batch("batch.ini", r);
}

// Returns the model reader's exit code for the given name; the model read into is discarded.
int model(const std::string& name) {
    auto m = std::make_unique<FemModel>();
    return read_fem_model(name, *m);
}

// The settings text begins with the model name, then a line whose first number picks the grid
// kind: per the case names, 0 for Surfer, 1 for Arc-Info and 2 for DELR files.
const std::string surfer_head = "model.fem\n    0    0\n";
const std::string tail = "         0\n   -1\nout.grd\n";

// Each pass adds 8 characters, so the loop stops after 112 groups of 99999 I1 items, 11,199,888
// descriptors in all, far past the 100001 items a valid format may keep.
std::string many_groups() {
    // 904 characters that would expand to ten million descriptors.
    std::string f = "(";
    while (f.size() < 890) f += "99999I1,";
    return f + "1X)";
}

}  // namespace

// Every case must fail with its own result within five seconds; where the routine reports, an
// error must be recorded, and a named output file must not exist afterwards.
TEST_F(BadInputTest, RefusedWithAnInputErrorAndNoFile) {
    struct Case {
        const char* fault;
        std::function<bool()> refused;   // the routine's own failure result
        const char* output;              // a file that must not appear, or nullptr
        // Format cases set this false: read_with only returns a status, and nothing here records
        // the error.
        bool reported = true;            // formats: the reader's caller reports
    };
    const Case cases[] = {
        {"repeat count of 19 digits", [] { return read_with("(9999999999999999999I1)") == RecStatus::Bad; }, nullptr, false},
        {"width of 19 digits", [] { return read_with("(I9999999999999999999)") == RecStatus::Bad; }, nullptr, false},
        {"nested expansion past the bound", [] { return read_with("(99999(99999(I1)))") == RecStatus::Bad; }, nullptr, false},
        {"904 characters that expand to 10^7", [] { return read_with(many_groups()) == RecStatus::Bad; }, nullptr, false},
        {"blanks for a line of 10^10 characters", [] { return read_with("(99999(99999X),I1)") == RecStatus::Bad; },
         nullptr, false},
        {"100,000 levels of groups",
         [] { return read_with(std::string(100000, '(') + "I1" + std::string(100000, ')')) == RecStatus::Bad; },
         nullptr, false},
        {"model name of a device", [] { return model("/dev/zero") == ExitInputError; }, nullptr},
        {"model name of a FIFO",
         [] { return ::mkfifo("pipe.fem", 0600) == 0 && model("pipe.fem") == ExitInputError; }, nullptr},
        {"model name of a directory", [] { return model(".") == ExitInputError; }, nullptr},
        {"model larger than a model can be",
         [] {
             // An empty file grown to one byte past MaxModelFileBytes, so the size bound is hit
             // with almost nothing written.
             write_file("huge.fem", "");
             std::filesystem::resize_file("huge.fem", MaxModelFileBytes + 1);
             return model("huge.fem") == ExitInputError;
         },
         nullptr},
        {"settings: Surfer grid of zero extent",
         [] { return batch(surfer_head + "    5.0    5.0    5.0    5.0\n   50   50\n" + tail) == ExitInputError; },
         nullptr},
        {"settings: Surfer grid without width",
         [] { return batch(surfer_head + "    5.0    0.0    5.0  100.0\n   50   50\n" + tail) == ExitInputError; },
         nullptr},
        {"settings: Arc-Info cell size 0",
         [] { return batch("model.fem\n    1    0\n    0.0    0.0   10   20\n    0.0\n" + tail) == ExitInputError; },
         nullptr},
        {"settings: Arc-Info cell size overflowing the extent",
         [] { return batch("model.fem\n    1    0\n    0.0    0.0   10   20\n 3e38\n" + tail) == ExitInputError; },
         nullptr},
        {"settings: DELR widths whose sum overflows",
         [] {
             // Three widths of 3e38 sum to 9e38, past the largest float of about 3.4e38, though
             // each width alone fits.
             write_file("big.delr", "3e38 3e38 3e38\n");
             return batch("model.fem\n    2    0\nbig.delr\nd.delc\n    0.0    0.0    1\n" + tail) == ExitInputError;
         },
         nullptr},
        {"DELR widths whose sum overflows",
         [] {
             // The widths run over two lines, 1e38 then 3e38 3e38, so the sum overflows only on
             // the second line; the count n must still be 0 afterwards.
             write_file("big.delr", "1e38\n3e38 3e38\n");
             int n = 0, ierr = 0;
             ModflowArray d, c;
             delr_c("big.delr", 1, n, d, 0.0f, c, ierr);
             return ierr == ExitInputError && n == 0;
         },
         nullptr},
        {"DELC widths that overflow from the origin",
         [] {
             // One width of 3e38 plus the 3e38 passed as the fifth argument gives 6e38, which
             // overflows a float even though the file alone does not.
             write_file("big.delc", "3e38\n");
             int n = 0, ierr = 0;
             ModflowArray d, c;
             delr_c("big.delc", 1, n, d, 3e38f, c, ierr);
             return ierr == ExitInputError;
         },
         nullptr},
        {"Surfer grid file of zero extent",
         [] {
             // Equal x bounds and equal y bounds give a grid of no extent, so savegrd must return
             // false and leave no zero.grd.
             dat8.nx = dat8.ny = 3;
             dat8.gx0 = dat8.gx1 = 7;
             dat8.gy0 = dat8.gy1 = 9;
             return !savegrd(GridSurfer, "zero.grd", 1);
         },
         "zero.grd"},
        {"Arc-Info grid file of cell size 0",
         [] {
             dat8.nx = dat8.ny = 3;
             dat8.xll = dat8.yll = 1;
             dat8.cellsize = 0;
             return !savegrd(GridArcInfo, "zero.asc", 1);
         },
         "zero.asc"},
        {"Surfer grid dialog of zero extent",
         [] {
             // Only the x bounds are equal; checkgrid must refuse and leave dx at the 4 set here.
             dat8.nx = dat8.ny = 3;
             dat8.gx0 = dat8.gx1 = 7;
             dat8.gy0 = 1;
             dat8.gy1 = 9;
             dat8.dx = 4;
             return !checkgrid(GridSurfer) && dat8.dx == 4;
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Cleared for each case, so the errors checked below come only from that case.
        errors().clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(c.refused());
        // A reader that expanded these inputs would take far longer than five seconds, so the time
        // limit catches expansion that the result alone would miss.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        if (c.reported) {
            EXPECT_FALSE(errors().empty());
        }
        if (c.output) {
            EXPECT_FALSE(std::filesystem::exists(c.output));
        }
    }
}

// nested(n) builds n + 1 levels of brackets, so 33 levels are accepted and 34 refused; 100000 I1
// items pass, 100001 fail, and leading zeros in a count do not count against the bounds.
TEST_F(BadInputTest, FormatBoundsLeaveRoomForRealFormats) {
    const auto nested = [](std::size_t levels) {
        std::string f(levels + 1, '(');
        f += "I1";
        f.append(levels + 1, ')');
        return f;
    };
    const struct {
        std::string format;
        bool valid;
    } cases[] = {
        {nested(32), true},         {nested(33), false},           {"(100000I1)", true},
        {"(100001I1)", false},      {"(2(50000I1))", true},        {"(2(50000I1),I1)", false},
        {"(100000X,I1)", true},     {"(0100000I1)", true},         {"(00000000000000000000005I1)", true},
        {"(10(100000X),A)", true},  {"(99999(99999X),A)", false},  {"(10(100000X),I1)", false},
    };
    for (const auto& c : cases) {
        // (10(100000X),A) passes but (10(100000X),I1) fails, so the million blanks are accepted
        // before an A item and refused before an integer.
        const Format f = parse_format(c.format);
        EXPECT_EQ(f.valid, c.valid) << c.format.substr(0, 40);
        if (f.valid) {
            // Every accepted format must keep at most 100001 items, even those holding 100000
            // blanks.
            EXPECT_LE(f.items.size(), 100001u) << c.format.substr(0, 40);
        }
    }
}

// The program reads back the settings it writes, whatever the rotation.
TEST_F(BadInputTest, SettingsWithAnyRotationReadBack) {
    const double pi = 3.14159265358979323846;
    // The angles include values so large that a float holds no fraction of a turn, negative
    // angles, and angles just under or past a whole turn.
    for (double degrees : {1e10, -1e10, 3.5e12, 359.6, -725.0, 30.0, 10008000.0}) {
        SCOPED_TRACE(degrees);
        errors().clear();
        dat18.gridtype = GridSurfer;
        dat8.gx0 = 0;
        dat8.gy0 = 0;
        dat8.gx1 = 100;
        dat8.gy1 = 50;
        dat8.nx = dat8.ny = 5;
        // The angle is stored in radians as a float; the test keeps this float to compare with
        // what is read back.
        const float written = static_cast<float>(degrees * pi / 180);
        dat12.rotang = written;
        ASSERT_TRUE(write_settings(txt_fixed("model.fem", TextLength)));
        const std::string first = read_file(settings_file_name());
        // Zeroed so the read must set the angle itself; a reader that left it alone would pass the
        // checks only by chance.
        dat12.rotang = 0;
        SettingsRead r;
        // A result of 0 means the settings were read; the written file is shown if they were not.
        ASSERT_EQ(read_settings(r), 0) << first;
        EXPECT_TRUE(errors().empty());
        // What is read back is written again the same: a whole number of
        // turns is 0, not 360 the first time.
        ASSERT_TRUE(write_settings(txt_fixed("model.fem", TextLength)));
        EXPECT_EQ(read_file(settings_file_name()), first);
        // The same grid: the angle read turns the grid as the one written did,
        // to the whole degree the file holds.
        EXPECT_LE(std::fabs(dat12.rotang), 2 * pi + 0.01);
        // remainder takes the difference to the nearest turn; for 359.6 degrees, written as 6.2762
        // rad and read back as 0, the difference is about 0.007 rad, 0.4 degrees, under the
        // half-degree bound.
        const double diff = std::remainder(static_cast<double>(dat12.rotang) - written, 2 * pi);
        EXPECT_LE(std::fabs(diff), 0.5 * pi / 180 + 1e-4);
    }
}

// A grid saved by a command (2File, auto-save) is never written over a file
// the program reads or writes itself, however its name is spelt; the file
// stays byte for byte.
TEST_F(BadInputTest, GridIsNeverWrittenOverAFileOfTheRun) {
    square_model();
    // Registers the model, DELR, DELC and map file names in the program state, so savegrd has the
    // run's files to compare against.
    mainstate.femname = txt_fixed("model.fem", TextLength);
    dat17.delrfile = txt_fixed("d.delr", TextLength);
    dat17.delcfile = txt_fixed("d.delc", TextLength);
    write_file("roads.bln", "2 1\n0 0\n1 1\n");
    map_bln.mapfile(3) = txt_fixed("roads.bln", TextLength);
    ASSERT_TRUE(write_settings(mainstate.femname));
    // A second name for the model file; it must be refused as the model file although its name
    // differs.
    std::filesystem::create_hard_link("model.fem", "hard.grd");
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"model.fem", "model.fem is the model file model.fem"},
        {"./model.fem", "is the model file"},
        {"hard.grd", "hard.grd is the model file"},
        {"zeltramo.ini", "is the settings file"},
        {"d.delr", "is the DELR file d.delr"},
        {"./d.delc", "is the DELC file d.delc"},
        {"roads.bln", "is the map file roads.bln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors().clear();
        const std::string before = read_file(c.name);
        EXPECT_FALSE(savegrd(GridSurfer, c.name, 1));
        // Each refusal records exactly one error, naming what the target file is.
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.message), std::string::npos) << errors()[0];
        // The file's bytes must be unchanged by the refused save.
        EXPECT_EQ(read_file(c.name), before);
    }
    errors().clear();
    // A new name is accepted, so the refusals above come from the name checks and not from a save
    // that always fails.
    EXPECT_TRUE(savegrd(GridSurfer, "new.grd", 1)) << (errors().empty() ? "" : errors()[0]);
}

namespace {

// The readers of the side files, each at a file past its layout's size and
// at one with a line past its layout's line length (files of holes, which
// take no disk and read quickly).
class BadSideFileTest : public AppDrawTest {
protected:
    TempDir dir{true};
    void SetUp() override {
        AppDrawTest::SetUp();
        set_home(dir);
        IGrArea(0, 0, 1, 1);
        IGrUnits(0, 0, 200, 100);
    }
};

// The text, then holes up to size bytes.
void holes(const std::string& name, const std::string& text, std::size_t size) {
    // Grows the file with holes past the text's end, so a limit many bytes long costs almost
    // nothing on disk.
    write_file(name, text);
    std::filesystem::resize_file(name, size);
}

// Turns on map layer 1 with the given file and draws the layers; the read counts as refused when
// any error was recorded.
bool map_layer(const std::string& name) {
    map_bln.mapon(1) = 1;
    map_bln.mapwidth(1) = 1;
    map_bln.mapfile(1) = txt_fixed(name, TextLength);
    mapbln();
    return !AppTest::errors().empty();
}

bool line_map(const std::string& name) {
    map(txt_fixed(name, TextLength));
    return !AppTest::errors().empty();
}

bool profile_settings() {
    ProfileTexts& t = profile_texts;
    // Set to 12.5 before the read so the end of the test can see that a refused read left this
    // text unchanged.
    t.ptx1 = txt_fixed("12.5", TextLength);
    read_profile_settings();
    return !AppTest::errors().empty();
}

}  // namespace

TEST_F(BadSideFileTest, EveryReaderRefusesAFilePastItsLimitsAndChangesNoFile) {
    // Valid river and attribute files: each snijden case reads one of them with the bad file in
    // the other place.
    const std::string river = "1\n0 0\n10 10\nEND\nEND\n", attributes = "id wl1 wl2 bl1 bl2 w1 w2 c\n1 5 5 3 3 10 10 2\n";
    struct Side {
        const char* reader;
        const char* name;            // the file past the limits
        TextLimits limits;
        std::string head;            // its lines before the line past the limit
        long long_line;              // that line's number
        std::function<bool()> read;  // the reader on it: true when it refused
    };
    const Side sides[] = {
        {"map layer", "big.bln", BlnFileLimits, "2 1\n10 10\n", 3, [] { return map_layer("big.bln"); }},
        {"line map", "big.bln", BlnFileLimits, "2 1\n10 10\n", 3, [] { return line_map("big.bln"); }},
        {"BLN to DXF", "big.bln", BlnFileLimits, "2 1\n10 10\n", 3, [] { return !bln2dxf("big.bln", "out.dxf"); }},
        {"flowlines", "big.flw", FlowlineFileLimits, "ma       100       200\n", 2,
         [] { return !flow2bln("big.flw", "out.bln", 0); }},
        {"river lines", "big.ung", RiverFileLimits, "1\n0 0\n", 3,
         [] { return !snijden("big.ung", "wl.dat", "bl.dat", "rs.dat", "ok.att", 1); }},
        {"attributes", "big.att", AttributeFileLimits, "id wl1 wl2 bl1 bl2 w1 w2 c\n", 2,
         [] { return !snijden("ok.ung", "wl.dat", "bl.dat", "rs.dat", "big.att", 1); }},
        {"profile settings", "zeltramo.pro", ProfileSettingsLimits, "100.0\n", 2, [] { return profile_settings(); }},
    };
    for (const Side& side : sides) {
        for (const bool size : {false, true}) {
            SCOPED_TRACE(std::string(side.reader) + (size ? ": size" : ": line length"));
            errors().clear();
            write_file("ok.ung", river);
            write_file("ok.att", attributes);
            const std::string name = dir.file(side.name);
            // One byte too many; or a line of the limit's length and one more,
            // without a line end, in a file within the size.
            holes(side.name, side.head, size ? side.limits.bytes + 1 : side.head.size() + side.limits.line + 1);
            // The folder is taken before the read and compared afterwards, so a reader that
            // creates, changes or deletes any file there fails.
            const auto before = folder_snapshot(".", true);
            EXPECT_TRUE(side.read());
            ASSERT_EQ(errors().size(), 1u);
            const std::string expected = size ? "larger than " + std::to_string(side.limits.bytes) + " bytes"
                                              : "line " + std::to_string(side.long_line) + ": longer than " +
                                                    std::to_string(side.limits.line) + " characters";
            EXPECT_NE(errors()[0].find(side.name), std::string::npos) << errors()[0];
            EXPECT_NE(errors()[0].find(expected), std::string::npos) << errors()[0];
            EXPECT_EQ(folder_snapshot(".", true), before);
            // Removed so that the next reader sharing this name, such as the three BLN readers,
            // starts from a fresh file.
            std::filesystem::remove(side.name);
        }
    }
    // The texts of a profile settings file refused by its size stay as they were.
    EXPECT_EQ(txt_trim(profile_texts.ptx1), "12.5");
}
