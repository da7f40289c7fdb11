// The main program's File, Save, Help and Grid menus: loading a model and
// the grid it gets, the grid written, help and About, the MODFLOW files, and
// the map made into a metafile or printed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/logo.h"
#include "app/commands/mapview.h"
#include "app/files/settings.h"
#include "app/numerics/interp_internal.h"
#include "app/state/gridframe.h"
#include "app/state/mainstate.h"
#include "app/state/meshcaches.h"
#include "lib/graphics/colours.h"
#include "lib/window/help.h"
#include "lib/window/menus.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_dialog.h"
#include "tests/app/commands/mainprog_support.h"
#include "tests/app/support/dialog_script.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/office.h"
#include "tests/support/png_picture.h"
#include "tools/femgen/femgen.h"

namespace {

// The commands of the File, Save and Help menus, with a user who answers
// the file dialog with `choice` (an empty choice cancels it).
class FileCommandTest : public MainProgramTest {
protected:
    std::vector<OsCommonDialogRequest> selections;
    std::string choice;
    std::uint32_t failure = 0;   // without a choice: the dialog's extended error, 0 a cancel

    void SetUp() override {
        MainProgramTest::SetUp();
        os_common_dialog_set_responder([this](const OsCommonDialogRequest& r) {
            selections.push_back(r);
            OsCommonDialogAnswer a;
            a.ok = !choice.empty();
            if (a.ok) a.files = {choice};
            else a.error = failure;
            return a;
        });
        start();
        // A name that is not there yet is offered to be created: yes.
        answer = OS_IDYES;
    }
    // The name the dialog gives back: the full path.
    static std::string here(const std::string& name) {
        return (std::filesystem::current_path() / name).string();
    }
    void TearDown() override {
        os_common_dialog_set_responder({});
        MainProgramTest::TearDown();
    }

    // Print, its set-up dialog confirmed as it comes.
    static void print_confirmed() {
        os_common_dialog_set_responder([](const OsCommonDialogRequest& r) {
            OsCommonDialogAnswer a;
            a.ok = true;
            a.page = r.page;
            return a;
        });
        run_command(40041);
    }

    // The system's own words for a file that cannot be made, in a folder
    // that takes no file, not even from the superuser; empty (a failure)
    // when it could be made.
    static std::string refusal_of(const std::string& path) {
        errno = 0;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return std::strerror(errno);
        ::close(fd);
        ::unlink(path.c_str());
        ADD_FAILURE() << path << " could be created";
        return {};
    }
    // What the user was told of an output file: where it went (the notice
    // in the line above the map), or, for a reason, that it could not be
    // written, in a box, with no notice and no file.
    void expect_told(const std::string& file, const std::string& reason, const std::string& notice) {
        if (reason.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes[0].text;
            EXPECT_TRUE(strip_reads(500, notice));
            return;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "cannot write file " + file + ": " + reason);
        EXPECT_EQ(boxes[0].caption, "Zeltramo");
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(strip_reads(500, notice));
    }

    // A model of w x h with its lower-left corner at (1000, 2000).
    static void write_model(const std::string& name, int nx, double dx, int ny, double dy) {
        femgen::Options o;
        o.nx = nx;
        o.ny = ny;
        o.x0 = 1000;
        o.y0 = 2000;
        o.dx = dx;
        o.dy = dy;
        ASSERT_TRUE(femgen::write_model(o, name));
    }
};

}  // namespace

TEST_F(FileCommandTest, FemFileLoadsTheModelWithADefaultArcInfoGrid) {
    struct Case {
        int nx;          // lattice of the model
        double dx;
        int ny;
        double dy;
        float cellsize;  // the default grid
        int gnx, gny;
    } cases[] = {
        // The smaller spacing of 100 x 100 points over 1000 x 300.
        {11, 100, 4, 100, 300.0f / 99.0f, 330, 99},
        // 10000 x 100 would need 3300 cells along x: the cell size that
        // keeps within 500 x 500.
        {11, 1000, 2, 100, 20.0f, 500, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gnx);
        write_model("m.fem", c.nx, c.dx, c.ny, c.dy);
        // Left from before: a rotated MODFLOW grid and iso-lines.
        dat8.nx = dat8.ny = 100;
        dat12.rotang = 0.5f;
        mainstate.mfgrid = 1;
        mainstate.plotmode = -1;
        dat18.gridtype = GridModflow;
        choice = "m.fem";
        selections.clear();
        run_command(40001);
        ASSERT_EQ(selections.size(), 1u);
        EXPECT_EQ(selections[0].title, "Read FEM file");
        ASSERT_EQ(selections[0].filters.size(), 1u);
        EXPECT_EQ(selections[0].filters[0].pattern, "*.fem");
        const MainState& m = mainstate;
        EXPECT_EQ(txt_trim(m.femname), here("m.fem"));
        EXPECT_EQ(m.loaded, 1);
        EXPECT_EQ(dat4.nnode, c.nx * c.ny);
        const float w = static_cast<float>((c.nx - 1) * c.dx), h = static_cast<float>((c.ny - 1) * c.dy);
        EXPECT_FLOAT_EQ(dat8.cellsize, c.cellsize);
        EXPECT_EQ(dat8.nx, c.gnx);
        EXPECT_EQ(dat8.ny, c.gny);
        // The grid's points are the cell centres the Arc-Info header gives:
        // xll + (c - 1/2) cellsize along x, yll + (r - 1/2) cellsize along y.
        EXPECT_EQ(dat8.xll, 1000.0f);
        EXPECT_EQ(dat8.yll, 2000.0f);
        EXPECT_FLOAT_EQ(dat8.dx, c.cellsize);
        EXPECT_FLOAT_EQ(dat8.dy, c.cellsize);
        for (int i = 1; i <= c.gnx; ++i)
            ASSERT_NEAR(grid_x(i), 1000.0 + (i - 0.5) * c.cellsize, 1e-3 * c.cellsize) << i;
        for (int j = 1; j <= c.gny; ++j)
            ASSERT_NEAR(grid_y(j), 2000.0 + (j - 0.5) * c.cellsize, 1e-3 * c.cellsize) << j;
        // Within the model, as the view it was made from.
        EXPECT_LE(grid_x(c.gnx), 1000.0f + w);
        EXPECT_LE(grid_y(c.gny), 2000.0f + h);
        EXPECT_EQ(dat12.rotang, 0.0f);
        EXPECT_EQ(m.gridtexts[TxX0], "     1000.00");
        EXPECT_EQ(m.gridtexts[TxNx], "         100");
        EXPECT_EQ(m.gridtexts[TxCell], edit_f(c.cellsize, 12, 2));
        EXPECT_EQ(m.gridtexts[TxRot], "           0");
        // An Arc-Info grid with filled contours, the mesh shown, the head of
        // the first aquifer active.
        EXPECT_EQ(dat18.gridtype, GridArcInfo);
        EXPECT_EQ(m.mfgrid, 0);
        EXPECT_EQ(m.plotmode, 1);
        EXPECT_EQ(m.showcontour, 0);
        EXPECT_EQ(m.showmesh, 1);
        EXPECT_EQ(m.optstate[3], 1);
        EXPECT_EQ(dat5.opton(3), 'j');
        struct Mark {
            int item;
            bool on;
        } marks[] = {{40012, true}, {40011, false}, {40010, false}, {40015, true}, {40016, false}, {40023, true}};
        for (const Mark& k : marks) EXPECT_EQ(checked(k.item), k.on) << k.item;
        for (int id : ModelSet) EXPECT_TRUE(enabled(id)) << id;
        EXPECT_EQ(os_get_window_text(root()), "Zeltramo 2.1  " + here("m.fem"));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileCommandTest, FemFileGivesAModelTheSameGridHoweverOftenItIsLoaded) {
    // 1000 x 300, and 2000 x 1500, which from 50 x 50 points gets 65 x 49
    // cells, as the demo model does.
    write_model("wide.fem", 11, 100, 4, 100);
    write_model("demo.fem", 21, 100, 16, 100);
    struct Grid {
        std::int32_t nx, ny;
        float cellsize, xll, yll, gx1, gy1;
        std::string texts;
        bool operator==(const Grid&) const = default;
    };
    const auto load = [this](const char* model) {
        choice = model;
        run_command(40001);
        std::string texts;
        for (const std::string& t : mainstate.gridtexts) texts += t;
        return Grid{dat8.nx, dat8.ny, dat8.cellsize, dat8.xll, dat8.yll, dat8.gx1, dat8.gy1, texts};
    };
    struct Case {
        std::int32_t counts;   // the points in force before the first load
        const char* model;
        std::int32_t nx, ny;   // the grid every load gives
    } cases[] = {{100, "wide.fem", 330, 99}, {50, "demo.fem", 65, 49}, {100, "demo.fem", 132, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " from " + std::to_string(c.counts));
        dat8.nx = dat8.ny = c.counts;
        const Grid first = load(c.model);
        EXPECT_EQ(first.nx, c.nx);
        EXPECT_EQ(first.ny, c.ny);
        for (int again = 1; again <= 3; ++again) EXPECT_TRUE(load(c.model) == first) << "load " << again + 1;
        // Another model between two loads: each gets the grid it got first.
        const char* other = std::string_view(c.model) == "wide.fem" ? "demo.fem" : "wide.fem";
        const Grid other_grid = load(other);
        EXPECT_TRUE(load(c.model) == first);
        EXPECT_TRUE(load(other) == other_grid);
        EXPECT_TRUE(load(c.model) == first);
    }
    // Counts set since the last load (a Surfer grid of 40 x 40 points) are
    // those the next load starts from, and every load after it.
    dat8.nx = dat8.ny = 40;
    const Grid from40 = load("wide.fem");
    EXPECT_EQ(from40.nx, 130);
    EXPECT_EQ(from40.ny, 39);
    EXPECT_EQ(mainstate.gridtexts[TxNx], "          40");
    EXPECT_TRUE(load("wide.fem") == from40);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileCommandTest, FemFileThatLoadsNothingKeepsTheModel) {
    write_model("m.fem", 5, 100, 5, 100);
    write_file("bad.fem", "not a model\n");
    // Rejected at its counts line.
    std::string counts = read_file("m.fem");
    std::size_t at = 0;
    for (int l = 1; l < 16; ++l) at = counts.find('\n', at) + 1;
    counts.replace(at, counts.find('\n', at) - at, "x y z");
    write_file("counts.fem", counts);
    choice = "m.fem";
    run_command(40001);
    ASSERT_EQ(mainstate.loaded, 1);
    dat8.nx = 40;
    dat18.gridtype = GridSurfer;
    WMenuSetState(40011, 2, 1);
    // The map with its contours: drawn again as it was.
    run_command(40006);
    ASSERT_EQ(mainstate.showcontour, 1);
    const OsPoint size = os_surface_size(client());
    const auto picture = [&size] {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < size.y; y += 2)
            for (int x = 0; x < size.x; x += 2) px.push_back(AppWindowTest::pixel(x, y));
        return px;
    };
    const std::vector<std::uint32_t> map = picture();
    const std::uint32_t mesh = mesh_generation;
    struct Case {
        const char* choice;      // "" cancels
        const char* message;     // the box that reports it, "" none
        const char* caption;     // its caption
        std::uint32_t failure;   // the dialog failed instead of a cancel
    } cases[] = {{"", "", "", 0},
                 // A model that is not there is refused by the file dialog
                 // itself: it is never offered to be created.
                 {"gone.fem", "File not found.", "Read FEM file", 0},
                 {"bad.fem", "", "Zeltramo", 0},
                 {"counts.fem", "counts.fem, line 16", "Zeltramo", 0},
                 // Said, not taken for a cancel.
                 {"", "no file was chosen: the file dialog failed (General error in common dialog)", "Zeltramo",
                  OS_CDERR_DIALOGFAILURE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + c.message);
        choice = c.choice;
        failure = c.failure;
        boxes.clear();
        run_command(40001);
        EXPECT_EQ(txt_trim(mainstate.femname), here("m.fem"));
        EXPECT_EQ(mesh_generation, mesh);
        EXPECT_EQ(dat4.nnode, 25);
        EXPECT_EQ(dat8.nx, 40);
        EXPECT_EQ(dat18.gridtype, GridSurfer);
        EXPECT_TRUE(checked(40011));
        EXPECT_TRUE(enabled(40005));
        EXPECT_EQ(mainstate.showcontour, 1);
        EXPECT_TRUE(picture() == map) << "the map is not drawn as it was";
        if (*c.choice == 0 && c.failure == 0) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_FALSE(boxes.empty());
            for (const auto& b : boxes) EXPECT_EQ(b.text.find("create it"), std::string::npos) << b.text;
            if (*c.message) {
                EXPECT_NE(boxes.back().text.find(c.message), std::string::npos) << boxes.back().text;
            }
            EXPECT_EQ(boxes.back().caption, c.caption);
        }
    }
    failure = 0;
    // Nothing loaded before: a cancelled selection leaves the program
    // without a model.
    QuindaTest::SetUp();
    reset_main_state();
    reset_app_data();
    start();
    choice.clear();
    run_command(40001);
    EXPECT_EQ(mainstate.loaded, 0);
    EXPECT_FALSE(enabled(40005));
    EXPECT_TRUE(txt_blank(mainstate.femname));
}

TEST_F(FileCommandTest, FemFileOnAModelTooFlatForAGridKeepsTheGrid) {
    // 100000 x 100: at most 500 cells along x leaves none along y.
    write_model("flat.fem", 11, 10000, 2, 100);
    dat8.nx = dat8.ny = 100;
    dat8.gx1 = 77;
    choice = "flat.fem";
    run_command(40001);
    EXPECT_EQ(mainstate.loaded, 1);
    EXPECT_EQ(dat4.nnode, 22);
    EXPECT_EQ(dat8.nx, 100);
    EXPECT_EQ(dat8.gx1, 77.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("fewer than 2 grid points"), std::string::npos) << boxes[0].text;
}

TEST_F(FileCommandTest, TwoFileWritesOnlyWhatWasCalculatedForThisModelAndGrid) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    // Nothing calculated yet: said, and no file is asked for or written.
    choice = "out.grd";
    selections.clear();
    run_command(40027);
    EXPECT_TRUE(selections.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Calculation"), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(std::filesystem::exists("out.grd"));
    // Calculated: the Arc-Info grid is written under the chosen name.
    run_command(40006);
    run_command(40027);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].title, "Save grid");
    EXPECT_EQ(selections[0].filters[0].pattern, "*.grd");
    EXPECT_EQ(txt_trim(mainstate.gridname), here("out.grd"));
    ASSERT_TRUE(std::filesystem::exists("out.grd"));
    EXPECT_EQ(read_file("out.grd").substr(0, 5), "NCOLS");
    // A cancelled selection keeps the name and writes nothing.
    std::filesystem::remove("out.grd");
    choice.clear();
    run_command(40027);
    EXPECT_EQ(txt_trim(mainstate.gridname), here("out.grd"));
    EXPECT_FALSE(std::filesystem::exists("out.grd"));
    // A grid changed since: the values are of the grid before.
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"count", [] { dat8.nx -= 1; }},
        {"rotation", [] { dat12.rotang = 0.1f; }},
        {"type", [] { dat18.gridtype = GridSurfer; }},
        {"model", [] { mesh_replaced(); }},
    };
    choice = "out.grd";
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        run_command(40006);
        c.make();
        boxes.clear();
        run_command(40027);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists("out.grd"));
    }
}

TEST_F(FileCommandTest, TwoFileOfAModflowGridSaysSoWhileItWrites) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    // Three columns and two rows over the model.
    mainstate.mfgrid = 1;
    dat18.gridtype = GridModflow;
    dat18.roworder = 2;
    dat8.gx0 = 1000;
    dat8.gy0 = 2000;
    dat16.ncol = 3;
    dat16.nrow = 2;
    for (int i = 1; i <= 3; ++i) {
        dat16.delr(i) = 100;
        dat16.xcen(i) = 1000 + 100 * (i - 0.5f);
    }
    for (int j = 1; j <= 2; ++j) {
        dat16.delc(j) = 100;
        dat16.ycen(j) = 2000 + 100 * (j - 0.5f);
    }
    run_command(40006);
    // Without a model shown the notice stays in the window for a look.
    mainstate.loaded = 0;
    backcol(15, 1);
    choice = "mf.txt";
    run_command(40027);
    ASSERT_TRUE(std::filesystem::exists("mf.txt"));
    const auto lines = crlf_lines(read_file("mf.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "         3         2");
    const std::string png = std::filesystem::temp_directory_path().string() + "/zeltramo-2file-notice.png";
    ASSERT_TRUE(os_grab_window_png(root(), png));
    // The notice's text is dark on the white window, its base line at
    // (500, 400) of 0..9999 from the top left.
    const OsPoint size = os_surface_size(client());
    int dark = 0;
    for (int y = size.y * 4 / 100 - 15; y < size.y * 4 / 100 + 5; ++y)
        for (int x = size.x / 20; x < size.x / 20 + 150; ++x)
            if ((AppWindowTest::pixel(x, y) & 0xFF) < 100) ++dark;
    EXPECT_GT(dark, 20);
}

TEST_F(FileCommandTest, HelpNeedsAModelNameAndTheHelpFile) {
    struct Case {
        const char* femname;
        bool help_file;
        bool box;
    } cases[] = {{"", true, true}, {"m.fem", false, true}, {"m.fem", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.femname << c.help_file);
        std::filesystem::remove("zeltramo.hlp");
        if (c.help_file) write_file("zeltramo.hlp", "?_\x03\x00");
        mainstate.femname = txt_fixed(c.femname, TextLength);
        boxes.clear();
        help_state.last_mode = 0;
        // As the loop runs commands: with lname taken from the model name.
        os_input_menu(root(), {{12, 0}, true});
        run_queue();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "No help available");
            EXPECT_EQ(boxes[0].caption, "Missing ZELTRAMO.HLP");
            EXPECT_EQ(boxes[0].style, OS_MB_OK);
            EXPECT_EQ(help_state.last_mode, 0);
        } else {
            // The help file at its contents (there is no contents file).
            EXPECT_EQ(help_state.last_mode, HelpContentsOnly);
            for (const auto& b : boxes) EXPECT_NE(b.caption, "Missing ZELTRAMO.HLP");
        }
    }
}

TEST_F(FileCommandTest, AboutEndsOnItsOkButtonNotOnAClickInTheMap) {
    // While the box is up the user clicks the map (first value 1, as the OK
    // button's id), types a key, then presses OK.
    static std::vector<std::string> lines;
    static int waits = 0;
    lines.clear();
    waits = 0;
    os_set_wait_script([] {
        const OsHandle d = yycurrentdialog();
        if (!d || waits++ > 0) return;
        for (int field : {1043, 1044, 1045, 1046, 1052, 1057, 1058})
            lines.push_back(os_get_window_text(os_get_dlg_item(d, field)));
        os_grab_window_png(d, std::filesystem::temp_directory_path().string() + "/zeltramo-about.png");
        DialogScript::click(wtab.hClient[0]);
        os_input_key(wtab.hClient[0], 'a', 0);
        DialogScript::click(os_get_dlg_item(d, 1));
    });
    run_command(40031);
    EXPECT_EQ(waits, 1);
    // The limits as the box states them; the product and two lines of ours.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "maximum number of nodes 45000");
    EXPECT_EQ(lines[2], "maximum number of elements 90000");
    EXPECT_EQ(lines[3], "maximum grid 500x500");
    EXPECT_EQ(lines[4], "maximum layers 17");
    for (const std::size_t k : {0u, 5u, 6u}) EXPECT_FALSE(lines[k].empty()) << k;
    EXPECT_LE(yydialogfind(105), 0) << "unloaded";
    // The button press was what ended it: the key pressed between the
    // click and the press was passed over, not left waiting.
    for (;;) {
        std::int32_t type = -1;
        WindowMessage m;
        wmessagepeek(type, m);
        if (type == -1) break;
        EXPECT_NE(type, MsgKey);
    }
    os_set_wait_script({});
}

TEST_F(FileCommandTest, GridMenuMarksFollowEachGridCommand) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    write_file("delr", "100 100 100\n");
    write_file("delc", "100 100\n");
    struct Case {
        const char* what;
        int popup_item;          // in Grid (position 4), 0-based; -1: Plot > Iso-lines
        int button;
        std::function<void()> before;
        int gridtype;
        int marked;              // the grid type's item that is checked
        bool filled, iso, iso_enabled;
        std::size_t boxes;
    } cases[] = {
        {"Surfer", 0, 1, {}, GridSurfer, 40011, true, false, true, 0},
        {"Iso-lines", -1, 0, {}, GridSurfer, 40011, false, true, true, 0},
        {"Arc-Info", 1, 1, {}, GridArcInfo, 40012, true, false, false, 0},
        // Without DELR and DELC files there is no MODFLOW grid: said at OK,
        // which keeps the dialog, and again when it is closed; the marks
        // stay with the grid that stays.
        {"MODFLOW without files", 2, 1, {}, GridArcInfo, 40012, true, false, false, 2},
        {"MODFLOW", 2, 1,
         [] {
             dat17.delrfile = txt_fixed("delr", TextLength);
             dat17.delcfile = txt_fixed("delc", TextLength);
         },
         GridModflow, 40010, true, false, false, 0},
        // Cancel keeps what the command did before its dialog.
        {"Surfer cancelled", 0, 2, {}, GridSurfer, 40011, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        boxes.clear();
        ScopedDialogScript user({{c.button}});
        if (c.popup_item < 0) os_input_menu(root(), {{9, 1}, true});
        else os_input_menu(root(), {{3, c.popup_item}, true});
        run_queue();
        EXPECT_EQ(dat18.gridtype, c.gridtype);
        EXPECT_EQ(mainstate.mfgrid, c.gridtype == GridModflow ? 1 : 0);
        for (int item : {40010, 40011, 40012}) EXPECT_EQ(checked(item), item == c.marked) << item;
        EXPECT_EQ(checked(40015), c.filled);
        EXPECT_EQ(checked(40016), c.iso);
        EXPECT_EQ(enabled(40016), c.iso_enabled);
        EXPECT_EQ(boxes.size(), c.boxes);
    }
}

TEST_F(FileCommandTest, ModflowBrowseButtonsChooseTheFiles) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    write_file("widths.txt", "100 100 100\n");
    write_file("heights.txt", "50 50\n");
    dat17.delrfile = txt_fixed("old-delr", TextLength);
    // Browse for the widths, Browse for the heights but cancel, then OK.
    std::vector<std::string> answers = {"widths.txt", "heights.txt", ""};
    os_common_dialog_set_responder([&](const OsCommonDialogRequest& r) {
        selections.push_back(r);
        OsCommonDialogAnswer a;
        const std::string f = answers.front();
        answers.erase(answers.begin());
        a.ok = !f.empty();
        if (a.ok) a.files = {f};
        return a;
    });
    selections.clear();
    ScopedDialogScript user({{1053}, {1054}, {1054}, {1}});
    run_command(40010);
    ASSERT_EQ(selections.size(), 3u);
    EXPECT_EQ(selections[0].title, "Read DELR file");
    EXPECT_EQ(selections[1].title, "Read DELC file");
    EXPECT_EQ(selections[0].filters[0].pattern, "*.*");
    // The names the dialog showed went into its fields and back.
    EXPECT_EQ(txt_trim(dat17.delrfile), here("widths.txt"));
    // The cancelled second choice keeps the first.
    EXPECT_EQ(txt_trim(dat17.delcfile), here("heights.txt"));
    EXPECT_EQ(dat16.ncol, 3);
    EXPECT_EQ(dat16.nrow, 2);
    EXPECT_EQ(dat18.gridtype, GridModflow);
}

TEST_F(FileCommandTest, MakeWmfThenPrint) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    // A cancelled name makes no metafile.
    choice.clear();
    run_command(40013);
    EXPECT_FALSE(std::filesystem::exists("map.wmf"));
    choice = "map.wmf";
    selections.clear();
    run_command(40013);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].title, "Name of WMF file");
    ASSERT_TRUE(std::filesystem::exists("map.wmf"));
    EXPECT_GT(std::filesystem::file_size("map.wmf"), 100u);
    // The printer is selected again: Print confirmed makes a print job of
    // its own (the PDF printer), not a picture on the clipboard.
    print_confirmed();
    EXPECT_TRUE(std::filesystem::exists("Zeltramo Print.pdf"));
}

namespace {

// The width over the height of the box around every pixel of the colour
// that pixel(x, y) gives over a picture of width x height; 0 when the colour
// is nowhere.
template <class Pixel>
double colour_box_ratio(int width, int height, std::int64_t colour, Pixel pixel) {
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixel(x, y) == colour) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 <= x0 || y1 <= y0) return 0;
    return static_cast<double>(x1 - x0) / (y1 - y0);
}

}  // namespace

// Make WMF fits the map to the metafile's page as Print fits it to paper:
// read back by LibreOffice, the model has the shape it has on the screen,
// however wide or tall the window (the page is 10.5 x 7.5 inches).
TEST_F(FileCommandTest, MakeWmfKeepsTheShapeOfTheMap) {
    if (!have_program("soffice") || !have_program("pdftoppm"))
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    // A model three and a third times as wide as high, shown as its mesh.
    write_model("m.fem", 11, 100, 4, 100);
    const std::int64_t mesh = wrgb(200, 190, 30);
    struct Case {
        const char* stem;
        int width, height;  // of the main window
        double screen = 0;  // the model's width over its height on the screen
    };
    Case cases[] = {{"wide", 900, 300}, {"tall", 450, 700}};
    for (Case& c : cases) {
        // The model loaded into the window as sized, so that the view is
        // the model's extent fitted to that window alone.
        os_set_window_pos(root(), 0, 0, 0, c.width, c.height, OS_SWP_NOMOVE | OS_SWP_NOZORDER);
        run_queue();
        choice = "m.fem";
        run_command(40001);
        const OsPoint size = os_surface_size(client());
        c.screen = colour_box_ratio(size.x, size.y, mesh,
                                    [](int x, int y) { return AppWindowTest::pixel(x, y) & 0xFFFFFF; });
        EXPECT_NEAR(c.screen, 1000.0 / 300.0, 0.1) << c.stem;
        choice = here(std::string(c.stem) + ".wmf");
        run_command(40013);
        ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    }
    run_command(office_command(std::filesystem::current_path().string() + "/lo") +
                " --convert-to pdf --outdir . wide.wmf tall.wmf >/dev/null 2>&1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string stem(c.stem);
        ASSERT_FALSE(read_file(stem + ".pdf").empty()) << "LibreOffice refused " << stem << ".wmf";
        // Without smoothing every pixel of the mesh keeps its colour.
        run_command("pdftoppm -r 150 -aa no -aaVector no -png -singlefile " + stem + ".pdf " + stem);
        const PngPicture page = read_png_picture(stem + ".png");
        ASSERT_GT(page.width, 0);
        const double drawn = colour_box_ratio(page.width, page.height, mesh, [&](int x, int y) { return page.at(x, y); });
        EXPECT_NEAR(drawn / c.screen, 1.0, 0.02) << "drawn " << drawn << ", on the screen " << c.screen;
    }
}

// Make WMF says where the metafile went, or why there is none: a name the
// system refuses gives its reason and leaves no file, and no word of a file
// written.
TEST_F(FileCommandTest, MakeWmfTellsWhereTheFileWentOrWhyNot) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    const std::string sys = "/sys/zeltramo.wmf";
    const std::string refusal = refusal_of(sys);
    ASSERT_FALSE(refusal.empty());
    struct Case {
        std::string path;
        std::string reason;  // empty: written
    } cases[] = {
        {here("map.wmf"), ""},
        {sys, refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        boxes.clear();
        choice = c.path;
        run_command(40013);
        expect_told(c.path, c.reason, "WMF written to " + c.path + "  ");
        if (c.reason.empty()) {
            EXPECT_GT(std::filesystem::file_size(c.path), 100u);
        }
    }
}

// Print says where the page went, or why there is none: a folder in which
// no file can be made (Make WMF into /proc leaves the user there) gives the
// system's reason with the file's name, and no word of a page printed.
TEST_F(FileCommandTest, PrintTellsWhereThePageWentOrWhyNot) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    const std::string refusal = refusal_of("/proc/Zeltramo Print.pdf");
    ASSERT_FALSE(refusal.empty());
    struct Case {
        std::string folder;
        std::string reason;  // empty: printed
    } cases[] = {
        {dir.path().string(), ""},
        {"/proc", refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string page = c.folder + "/Zeltramo Print.pdf";
        boxes.clear();
        std::filesystem::current_path(c.folder);
        print_confirmed();
        std::filesystem::current_path(dir.path());
        expect_told(page, c.reason, "printed to " + page);
        if (c.reason.empty()) {
            EXPECT_EQ(read_file(page).substr(0, 5), "%PDF-");
        }
    }
}

// Make WMF over a file of that name replaces it only with a whole new
// metafile: when the disk fills at the end the old file is as it was, and
// the user told why; the next run puts a metafile in its place that a
// reader draws the mesh of.
TEST_F(FileCommandTest, MakeWmfReplacesAnExistingFileOnlyWhenWhole) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    const std::string old = "an older picture\n";
    write_file("map.wmf", old);
    choice = here("map.wmf");
    {
        const FileSizeLimit disk_full(64);
        run_command(40013);
    }
    // Asked first whether to replace the file, then told why it was not.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "cannot write file " + choice + ": There is not enough space on the disk");
    EXPECT_EQ(read_file("map.wmf"), old);
    boxes.clear();
    run_command(40013);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.find("cannot"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(read_file("map.wmf").substr(0, 4), "\xD7\xCD\xC6\x9A");
    // Nothing is left beside it.
    EXPECT_EQ(std::count_if(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator(),
                            [](const auto& e) { return e.path().filename().string().find("map.wmf") != std::string::npos; }),
              1);
    if (!have_program("wmf2svg") || !have_program("rsvg-convert"))
        GTEST_SKIP() << "libwmf-bin or rsvg-convert is not installed";
    run_command("wmf2svg -o map.svg map.wmf && rsvg-convert -w 800 -b white map.svg -o map.png");
    const PngPicture page = read_png_picture("map.png");
    ASSERT_GT(page.width, 0) << "the metafile was not read";
    // The mesh, in the named colour the reader takes for its yellow
    // (goldenrod, 218 165 32), smoothed at the edges of its lines.
    const auto goldenrod = std::count_if(page.px.begin(), page.px.end(), [](std::int32_t p) {
        return std::abs((p & 0xFF) - 218) <= 40 && std::abs((p >> 8 & 0xFF) - 165) <= 40 &&
               std::abs((p >> 16 & 0xFF) - 32) <= 40;
    });
    EXPECT_GT(goldenrod, 1500);
}

// The redraw that follows Make WMF or Print shows the logo as every other
// redraw does: the page's new start of the graphics leaves no other font
// for the company word.
TEST_F(FileCommandTest, LogoAfterAPageAsInEveryRedraw) {
    write_model("m.fem", 5, 100, 5, 100);
    choice = "m.fem";
    run_command(40001);
    // The logo's corner of the map window: 40 of its 200 units across, 15 up.
    const OsPoint size = os_surface_size(client());
    auto corner = [&] {
        std::vector<std::uint32_t> px;
        const int w = size.x * 40 / 200, h = size.x * 15 / 200;
        for (int y = size.y - h; y < size.y; ++y)
            for (int x = 0; x < w; ++x) px.push_back(AppWindowTest::pixel(x, y));
        return px;
    };
    redraw_view();
    redraw_view();
    const std::vector<std::uint32_t> normal = corner();
    // The word is there, in its violet.
    const auto word = static_cast<std::uint32_t>(wrgb(64, 0, 128));
    EXPECT_GT(std::count(normal.begin(), normal.end(), word), 20);
    choice = here("map.wmf");
    run_command(40013);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_TRUE(corner() == normal) << "after Make WMF";
    print_confirmed();
    EXPECT_TRUE(corner() == normal) << "after Print";
    redraw_view();
    EXPECT_TRUE(corner() == normal) << "the next redraw";
}

// An Arc-Info grid turned past a quarter by the pointer at real-world
// coordinates keeps its corner a corner: its first point, a cell centre,
// moves to the corner now lower left, its cells' corner half a cell below
// and left of it; the grid rebuilt from that corner is the grid turned, the
// dialog left as it opens keeps it, the settings file read at the next
// start gives it back with the same values, and GDAL places the file's
// cells there.
TEST_F(FileCommandTest, ArcInfoGridTurnedPastAQuarterKeepsItsCornerACorner) {
    femgen::Options o;
    o.x0 = 1200000;
    o.y0 = 5800000;
    o.dx = o.dy = 500;
    o.field = femgen::Field::Smooth;   // half a cell off, the values differ
    ASSERT_TRUE(femgen::write_model(o, "m.fem"));
    choice = "m.fem";
    run_command(40001);
    // 40 x 30 cells of 48.7125 m; two decimals show 48.71.
    DialogScript user;
    user.start({{1, {{1034, "1201000"}, {1036, "5801000"}, {1039, "48,7125"}, {1035, "40"}, {1037, "30"}}}});
    run_command(40012);
    const float c = 48.7125f, h = 0.5f * c;
    ASSERT_EQ(dat8.cellsize, c);
    ASSERT_EQ(dat8.gx0, 1201000.0f + h);
    const double x0 = dat8.gx0, y0 = dat8.gy0, up = dat8.gy1 - dat8.gy0;

    // The pointer up and left of the first point: a turn of about 135 degrees.
    // (The release is passed over by the next command.)
    const float ax = dat8.gx0 - 1000, ay = dat8.gy0 + 1000;
    user.stop();
    move(ax, ay);
    mouse(OS_MOUSE_PRESS, ax, ay);
    mouse(OS_MOUSE_RELEASE, ax, ay);
    run_command(40020);
    const int d = std::stoi(txt_c(mainstate.gridtexts[TxRot]));
    ASSERT_GE(d, 91);
    ASSERT_LE(d, 179);
    const double a = d * MainPi / 180;
    // The former corner C4 (first point, last row) is the first point now.
    EXPECT_NEAR(dat8.gx0, x0 - up * std::sin(a), 0.5);
    EXPECT_NEAR(dat8.gy0, y0 + up * std::cos(a), 0.5);
    EXPECT_EQ(dat8.xll, dat8.gx0 - h);
    EXPECT_EQ(dat8.yll, dat8.gy0 - h);
    EXPECT_EQ(dat8.cellsize, c);
    EXPECT_EQ(dat8.nx, 30);
    EXPECT_EQ(dat8.ny, 40);
    EXPECT_EQ(dat12.rotang, degrees_to_rotang(static_cast<float>(d - 90)));
    const Dat8 turned = dat8;
    const float angle = dat12.rotang;
    ASSERT_TRUE(checkgrid(GridArcInfo));
    EXPECT_EQ(std::memcmp(&dat8, &turned, sizeof turned), 0) << "rebuilt from its corner";

    run_command(40006);
    ASSERT_TRUE(grid_calculated());
    std::vector<float> values;
    for (int j = 1; j <= turned.ny; ++j)
        for (int i = 1; i <= turned.nx; ++i) values.push_back(dat7.gridval(i, j));

    // The dialog left as it opens changes nothing, and the values stay
    // those of the grid: 2File writes them.
    user.start({{1, {}}});
    run_command(40012);
    user.stop();
    EXPECT_EQ(user.waits(), 1) << "OK ended the dialog";
    EXPECT_EQ(std::memcmp(&dat8, &turned, sizeof turned), 0) << dat8.xll << " " << dat8.cellsize;
    EXPECT_EQ(dat12.rotang, angle);
    EXPECT_TRUE(grid_calculated());
    choice = "turned.asc";
    boxes.clear();
    run_command(40027);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    ASSERT_TRUE(std::filesystem::exists("turned.asc"));

    // The next start from the settings file: the same grid, the same values.
    ASSERT_TRUE(write_settings(mainstate.femname, ""));
    dat8.xll = dat8.yll = 0;
    dat8.nx = dat8.ny = 7;
    dat12.rotang = 0;
    answer = OS_IDYES;
    interactive_start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Read default settings from ini file?");
    EXPECT_EQ(std::memcmp(&dat8, &turned, sizeof turned), 0) << dat8.xll << " " << dat8.yll;
    EXPECT_EQ(dat12.rotang, angle);
    std::size_t differ = 0, k = 0;
    for (int j = 1; j <= turned.ny; ++j)
        for (int i = 1; i <= turned.nx; ++i) differ += dat7.gridval(i, j) != values[k++];
    EXPECT_EQ(differ, 0u);

    // GDAL's first cell centre is the grid's first point, in its frame.
    if (!have_program("gdalinfo")) GTEST_SKIP() << "gdalinfo is not installed";
    const std::string info = run_command("gdalinfo -nomd turned.asc");
    double ox = 0, oy = 0, px = 0, py = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + info.find("Origin = "), "Origin = (%lf,%lf)", &ox, &oy), 2) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + info.find("Pixel Size = "), "Pixel Size = (%lf,%lf)", &px, &py), 2) << info;
    EXPECT_NE(info.find("Size is 30, 40"), std::string::npos) << info;
    EXPECT_NEAR(px, c, 1e-4);
    EXPECT_NEAR(ox + 0.5 * px, turned.gx0, 0.13);
    EXPECT_NEAR(oy + 40 * py - 0.5 * py, turned.gy0, 0.5);
}

// A model loaded keeps active only its own quantities: one of a larger
// model before held that model's values, which Calculation gridded while
// Options, showing this model's boxes alone, could not switch it off. The
// status bar's nodal-area part forgets the node of the model before.
TEST_F(FileCommandTest, FemFileKeepsOnlyTheModelsOwnQuantitiesActive) {
    struct Case {
        int naq;
        std::vector<int> active;   // after the load
    } cases[] = {{2, {3}}, {17, {3, 30, 51}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naq);
        femgen::Options o;
        o.nx = o.ny = 3;
        o.naq = c.naq;
        ASSERT_TRUE(femgen::write_model(o, "m.fem"));
        // Left from a model of 17 aquifers.
        for (int k : {30, 51}) {
            dat5.opton(k) = 'j';
            mainstate.optstate[static_cast<std::size_t>(k)] = 1;
        }
        windowoutstatusbar(4, "nodal area: 1000          47203");
        choice = "m.fem";
        run_command(40001);
        ASSERT_EQ(dat4.naq, c.naq);
        std::vector<int> active;
        for (int k = 0; k < 52; ++k) {
            if (dat5.opton(k) == 'j') active.push_back(k);
            EXPECT_EQ(mainstate.optstate[static_cast<std::size_t>(k)], dat5.opton(k) == 'j' ? 1 : 0) << k;
        }
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(status(4), "");
    }
    // Options with no box ticked leaves nothing to grid: the status bar
    // names no quantity, and Calculation calculates none.
    write_model("m.fem", 3, 100, 3, 100);
    dat5.opton(30) = 'j';
    run_command(40001);
    ScopedDialogScript none({{1}});
    run_command(40005);
    EXPECT_EQ(status(3), "option:");
    boxes.clear();
    run_command(40006);
    EXPECT_FALSE(grid_calculated());
    for (int k = 0; k < 52; ++k) EXPECT_NE(dat5.opton(k), 'j') << k;
}
