// Grid definition: checkgrid, rotate, chk_origin and the three Grid commands
// (their dialogs answered by a script).
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/commands/apphooks.h"
#include "app/commands/calculationcmd.h"
#include "tests/app/support/dialog_script.h"
#include "app/commands/griddef.h"
#include "app/state/gridframe.h"
#include "app/state/mainstate.h"
#include "app/numerics/modflow.h"
#include "lib/graphics/colours.h"
#include "lib/window/fetch.h"
#include "lib/window/text.h"
#include "lib/window/quinda_state.h"
#include "platform/application/os_menu.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/interp_mesh.h"

namespace {

int plots = 0;
DialogScript script;

std::string shown(int field) { return script.shown(field); }

class GridDefTest : public AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        plots = 0;
        driver.attach();
        igrcolourmodel(24);
        watch_redraws(driver, plots);
        mainstate.loaded = 1;
        dat11.ext(1) = 0;
        dat11.ext(2) = 0;
        dat11.ext(3) = 1000;
        dat11.ext(4) = 500;
    }
    void TearDown() override {
        script.stop();
        AppWindowTest::TearDown();
    }
    // The user's answers at the command's dialog, which needs the root window.
    void answer(std::vector<DialogStep> steps) {
        if (!wtab.wWindow[0]) open();
        script.start(std::move(steps));
    }
    // The root window with the Grid menu's items: MODFLOW, Surfer and
    // Arc-Info checked, filled contours unchecked, contour lines greyed, so
    // that each command's changes show.
    // The root window; the recording device takes the screen side's place so
    // that the redraws are seen, with packed RGB colours as the map view has them.
    void open(const std::vector<int>& items = {}) {
        AppWindowTest::open(items);
        driver.attach();
        igrcolourmodel(24);
        // The window's first size (its menu bar took room from the map)
        // is taken before the command, as the main loop takes it: only the
        // command's own redraws are counted.
        for (;;) {
            std::int32_t type = -1;
            WindowMessage m;
            wmessagepeek(type, m);
            if (type == -1) break;
        }
    }
    RecordingDriver driver;
    // DELR and DELC files of these texts, named for the MODFLOW command.
    void modflow_files(const std::string& delr, const std::string& delc) {
        write_file(dir_.file("delr"), delr);
        write_file(dir_.file("delc"), delc);
        dat17.delrfile = txt_fixed(dir_.file("delr"), 80);
        dat17.delcfile = txt_fixed(dir_.file("delc"), 80);
    }
    void open_grid_menu() {
        open({40010, 40011, 40012, 40015, 40016});
        for (int id : {40010, 40011, 40012}) os_check_menu_item(wtab.hMenuRoot[0], static_cast<std::uint32_t>(id), OS_MF_CHECKED);
        os_enable_menu_item(wtab.hMenuRoot[0], 40016, OS_MF_GRAYED);
    }
    TempDir dir_;
};

}  // namespace

TEST_F(GridDefTest, CheckgridForms) {
    dat8.gx0 = 0;
    dat8.gx1 = 100;
    dat8.gy0 = 0;
    dat8.gy1 = 50;
    dat8.nx = 600;
    dat8.ny = 11;
    ASSERT_TRUE(checkgrid(0));
    EXPECT_EQ(dat8.nx, 500);
    EXPECT_EQ(dat8.dx, 100.0f / 499.0f);
    EXPECT_EQ(dat8.dy, 5.0f);

    dat8.xll = 10;
    dat8.yll = 20;
    dat8.cellsize = 4;
    dat8.nx = 3;
    dat8.ny = 2;
    ASSERT_TRUE(checkgrid(1));
    EXPECT_EQ(dat8.gx0, 12.0f);
    EXPECT_EQ(dat8.gy0, 22.0f);
    EXPECT_EQ(dat8.gx1, 20.0f);
    EXPECT_EQ(dat8.gy1, 26.0f);
    EXPECT_EQ(dat8.dx, 4.0f);

    const Dat8 before = dat8;
    EXPECT_TRUE(checkgrid(2));
    dat8.nx = 1;
    EXPECT_FALSE(checkgrid(0));
    EXPECT_EQ(dat8.dx, before.dx);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(GridDefTest, RotateThereAndBack) {
    dat8.gx0 = 100;
    dat8.gy0 = 50;
    dat12.rotang = degrees_to_rotang(90);
    float x = 100, y = 60;   // 10 above the origin in the world
    rotate(x, y, 1);
    EXPECT_NEAR(x, 110.0f, 1e-4f);   // turned clockwise into the grid frame
    EXPECT_NEAR(y, 50.0f, 1e-4f);
    rotate(x, y, -1);
    EXPECT_NEAR(x, 100.0f, 1e-4f);
    EXPECT_NEAR(y, 60.0f, 1e-4f);
}

TEST_F(GridDefTest, ChkOriginCases) {
    struct Case { float x0, y0, x1, y1, ex0, ey0, ex1, ey1; } cases[] = {
        {0, 0, 10, 20, 0, 0, 10, 20},     // already the lower-left corner
        {10, 10, 0, 0, 0, 0, 10, 10},     // exchanged
        {10, 10, 0, 20, 0, 10, 10, 20},   // far corner up and left
        {0, 10, 10, 0, 0, 0, 10, 10},     // far corner down and right
    };
    for (const auto& c : cases) {
        float x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        chk_origin(x0, y0, x1, y1, 0);
        EXPECT_FLOAT_EQ(x0, c.ex0);
        EXPECT_FLOAT_EQ(y0, c.ey0);
        EXPECT_FLOAT_EQ(x1, c.ex1);
        EXPECT_FLOAT_EQ(y1, c.ey1);
    }
}

TEST_F(GridDefTest, SurferMaxGrid) {
    open_grid_menu();
    answer({{1117, {}}, {1, {}}});
    cmd_surfer();
    EXPECT_EQ(dat8.gx0, 0.0f);
    EXPECT_EQ(dat8.gy0, 0.0f);
    EXPECT_EQ(dat8.gx1, 1000.0f);
    EXPECT_EQ(dat8.gy1, 500.0f);
    EXPECT_EQ(dat8.nx, 500);
    EXPECT_EQ(dat8.ny, 500);
    EXPECT_EQ(dat8.dx, 1000.0f / 499.0f);
    EXPECT_EQ(dat8.dy, 500.0f / 499.0f);
    EXPECT_EQ(dat18.gridtype, GridSurfer);
    EXPECT_EQ(mainstate.mfgrid, 0);
    EXPECT_EQ(mainstate.showcontour, 0);
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(dlgtab.nDialogs, 0);   // the dialog is gone
    // Surfer alone is checked; contour lines are available.
    EXPECT_FALSE(checked(40012));
    EXPECT_FALSE(checked(40010));
    EXPECT_TRUE(checked(40011));
    EXPECT_TRUE(enabled(40016));
    EXPECT_FALSE(checked(40015));
}

TEST_F(GridDefTest, SurferShowsCornersInOrderAndTakesEntries) {
    dat8.gx0 = 100;
    dat8.gx1 = 0;
    dat8.gy0 = 0;
    dat8.gy1 = 50;
    dat8.nx = 5;
    dat8.ny = 5;
    dat12.rotang = degrees_to_rotang(29.6f);
    // "abc" is refused with the dialog up; an empty entry keeps its value.
    answer({{1, {{1009, "12.9"}, {1012, "3,5"}, {1004, "abc"}}}, {1, {{1004, ""}}}});
    cmd_surfer();
    EXPECT_EQ(shown(1001), "        0.00");
    EXPECT_EQ(shown(1006), "      100.00");
    EXPECT_EQ(shown(1027), "          30");   // 29.6 shown in whole degrees
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Ymin \"abc\" is not a number; correct the entry, the grid stays as it was");
    EXPECT_EQ(dat8.gx0, 0.0f);
    EXPECT_EQ(dat8.gx1, 100.0f);
    EXPECT_EQ(dat8.gy0, 0.0f);
    EXPECT_EQ(dat8.nx, 13);      // 12.9 rounded
    EXPECT_EQ(dat8.ny, 4);       // 3.5 rounded away from zero
    // The angle left as shown keeps the angle, not the 30 degrees shown.
    EXPECT_EQ(mainstate.gridtexts[TxRot], "          30");
    EXPECT_EQ(dat12.rotang, degrees_to_rotang(29.6f));
    EXPECT_EQ(plots, 1);
}

// A number field of any grid dialog with a text that is no number refuses
// the entries: it is named with the text typed, the dialog stays up and the
// grid as it was; a second entry at fault is named with it.
TEST_F(GridDefTest, EveryNumberFieldRefusesATextThatIsNoNumber) {
    struct Case {
        void (*command)();
        int field;
        const char* says;
    } cases[] = {
        {cmd_surfer, 1001, "Xmin \"155l00\""},
        {cmd_surfer, 1004, "Ymin \"155l00\""},
        {cmd_surfer, 1006, "Xmax \"155l00\""},
        {cmd_surfer, 1007, "Ymax \"155l00\""},
        {cmd_surfer, 1009, "Nx \"155l00\""},
        {cmd_surfer, 1012, "Ny \"155l00\""},
        {cmd_surfer, 1027, "alpha in degrees \"155l00\""},
        {cmd_arcinfo, 1034, "Xmin \"155l00\""},
        {cmd_arcinfo, 1036, "Ymin \"155l00\""},
        {cmd_arcinfo, 1039, "gridcel size \"155l00\""},
        {cmd_arcinfo, 1035, "NX points \"155l00\""},
        {cmd_arcinfo, 1037, "NY points \"155l00\""},
        {cmd_arcinfo, 1041, "corner in degrees \"155l00\""},
        {cmd_modflow, 1049, "Lower left corner x \"155l00\""},
        {cmd_modflow, 1050, "Lower left corner y \"155l00\""},
        {cmd_modflow, 1051, "Rotation in degrees \"155l00\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A grid of each kind that its dialog shows.
        dat18.gridtype = c.command == cmd_arcinfo ? GridArcInfo : GridSurfer;
        mainstate.mfgrid = 0;
        dat8.gx0 = dat8.gy0 = 10;
        dat8.gx1 = 110;
        dat8.gy1 = 60;
        dat8.xll = dat8.yll = 5;
        dat8.cellsize = 10;
        dat8.nx = 11;
        dat8.ny = 6;
        dat8.dx = dat8.dy = 10;
        dat12.rotang = 0;
        const Dat8 before = dat8;
        errors().clear();
        plots = 0;
        // Typed with "3O" for 30 in a count or angle beside it, the other
        // fault named too: Nx and the angle of each dialog.
        const int other = c.command == cmd_surfer ? 1009 : c.command == cmd_arcinfo ? 1035 : 1051;
        const std::string other_says = c.command == cmd_surfer    ? "Nx \"3O\""
                                       : c.command == cmd_arcinfo ? "NX points \"3O\""
                                                                  : "Rotation in degrees \"3O\"";
        const bool two = other != c.field;
        std::vector<std::pair<int, std::string>> typed{{c.field, "155l00"}};
        if (two) typed.push_back({other, "3O"});
        // Then Cancel, or the MODFLOW dialog (which has no Cancel) closed.
        if (c.command == cmd_modflow) answer({{1, typed}});
        else answer({{1, typed}, {2, {}}});
        c.command();
        ASSERT_FALSE(errors().empty());
        const std::string& said = errors()[0];
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        if (two) {
            EXPECT_NE(said.find(other_says), std::string::npos) << said;
        }
        EXPECT_NE(said.find(two ? " are not numbers" : " is not a number"), std::string::npos) << said;
        // The OK was refused and the dialog waited for the next answer.
        EXPECT_EQ(script.waits(), 2);
        EXPECT_EQ(std::memcmp(&dat8, &before, sizeof before), 0);
        EXPECT_EQ(dat12.rotang, 0.0f);
        EXPECT_EQ(plots, 0);
        EXPECT_EQ(dlgtab.nDialogs, 0);
    }
}

// A grid dialog left as it opened changes nothing: the texts show the grid
// rounded (two decimals, whole degrees), the values behind them are kept.
TEST_F(GridDefTest, ADialogLeftAsItOpenedChangesNothing) {
    struct Case {
        void (*command)();
        int type;
    } cases[] = {{cmd_surfer, GridSurfer}, {cmd_arcinfo, GridArcInfo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        dat18.gridtype = c.type;
        mainstate.mfgrid = 0;
        dat8.xll = 1200024.35f;
        dat8.yll = 5800024.35f;
        dat8.cellsize = 48.7125f;
        dat8.nx = 40;
        dat8.ny = 30;
        dat8.gx0 = 1200048.7f;
        dat8.gy0 = 5800048.7f;
        dat8.gx1 = 1201948.6f;
        dat8.gy1 = 5801461.3f;
        ASSERT_TRUE(checkgrid(c.type));
        dat12.rotang = degrees_to_rotang(29.6f);
        const Dat8 before = dat8;
        answer({{1, {}}});
        c.command();
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(std::memcmp(&dat8, &before, sizeof before), 0)
            << dat8.gx0 << " " << dat8.xll << " " << dat8.cellsize;
        EXPECT_EQ(dat12.rotang, degrees_to_rotang(29.6f));
        EXPECT_EQ(plots, 1);
        plots = 0;
    }
}

TEST_F(GridDefTest, SurferCancelAndBadCounts) {
    dat8.gx1 = 10;
    dat8.gy1 = 10;
    dat8.nx = 3;
    dat8.ny = 3;
    dat18.gridtype = GridArcInfo;
    mainstate.mfgrid = 1;
    answer({{2, {}}});
    cmd_surfer();
    EXPECT_EQ(dat18.gridtype, GridSurfer);   // the first steps stay done
    EXPECT_EQ(mainstate.mfgrid, 0);
    EXPECT_EQ(plots, 0);
    EXPECT_EQ(dlgtab.nDialogs, 0);   // the dialog is gone

    // Entries that make no grid are refused with the dialog still up; the
    // user's Cancel then leaves the grid as it was.
    dat18.gridtype = GridArcInfo;
    mainstate.mfgrid = 1;
    answer({{1, {{1009, "1"}, {1001, "7"}}}, {2, {}}});
    cmd_surfer();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(dat8.nx, 3);                    // the grid as before the command
    EXPECT_EQ(dat8.gx0, 0.0f);
    EXPECT_EQ(dat8.dx, 5.0f);
    EXPECT_EQ(plots, 0);
    EXPECT_EQ(dlgtab.nDialogs, 0);

    // Or corrects them, and OK takes the corrected grid.
    errors().clear();
    answer({{1, {{1009, "1"}}}, {1, {{1009, "6"}}}});
    cmd_surfer();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(dat8.nx, 6);
    EXPECT_EQ(dat8.dx, 2.0f);
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(dlgtab.nDialogs, 0);
}

TEST_F(GridDefTest, ArcInfoMaxGridAndTruncatedCounts) {
    open_grid_menu();
    answer({{1117, {}}, {1, {}}});
    cmd_arcinfo();
    EXPECT_EQ(dat8.cellsize, 2.0f);
    EXPECT_EQ(dat8.nx, 500);
    EXPECT_EQ(dat8.ny, 250);
    EXPECT_EQ(dat8.gx0, 1.0f);
    EXPECT_EQ(dat8.gx1, 999.0f);
    EXPECT_EQ(dat8.gy0, 1.0f);
    EXPECT_EQ(dat8.gy1, 499.0f);
    EXPECT_EQ(dat18.gridtype, GridArcInfo);
    EXPECT_EQ(mainstate.plotmode, 1);
    EXPECT_EQ(plots, 1);
    // Arc-Info alone is checked, with filled contours; contour lines are greyed.
    EXPECT_TRUE(checked(40012));
    EXPECT_FALSE(checked(40011));
    EXPECT_FALSE(checked(40010));
    EXPECT_TRUE(checked(40015));
    EXPECT_FALSE(enabled(40016));

    answer({{1, {{1035, "12.9"}, {1037, "7"}}}});
    cmd_arcinfo();
    EXPECT_EQ(shown(1039), "        2.00");
    EXPECT_EQ(shown(1035), "         500");
    EXPECT_EQ(dat8.nx, 12);
    EXPECT_EQ(dat8.ny, 7);
    EXPECT_EQ(dat8.gx1, 23.0f);
}

TEST_F(GridDefTest, ModflowReadsWidthsAndTurnsTopDownRows) {
    open();
    modflow_files("100 100\n50\n", "10 20\n");
    mainstate.gridtexts[TxX0] = "         0.0";
    mainstate.gridtexts[TxY0] = "         0.0";
    answer({{1, {}}});
    cmd_modflow();
    ASSERT_TRUE(errors().empty());
    EXPECT_EQ(dat18.roworder, 1);
    EXPECT_EQ(dat16.ncol, 3);
    EXPECT_EQ(dat16.xcen(3), 225.0f);
    EXPECT_EQ(dat8.gx1, 250.0f);
    EXPECT_EQ(dat16.nrow, 2);
    EXPECT_EQ(dat16.delc(1), 20.0f);
    EXPECT_EQ(dat16.delc(2), 10.0f);
    EXPECT_EQ(dat16.ycen(1), 10.0f);
    EXPECT_EQ(dat16.ycen(2), 25.0f);
    EXPECT_EQ(dat8.gy1, 30.0f);
    EXPECT_EQ(dat8.nx, 4);
    EXPECT_EQ(dat8.ny, 3);
    EXPECT_EQ(dat8.dx, 250.0f / 3.0f);
    EXPECT_EQ(mainstate.mfgrid, 1);
    EXPECT_EQ(dat18.gridtype, GridModflow);
    EXPECT_EQ(plots, 1);

    // Again without a DELC file: the heights kept are not turned a second time.
    dat17.delcfile = std::string(80, ' ');
    answer({{1, {}}});
    cmd_modflow();
    EXPECT_EQ(dat16.delc(1), 20.0f);
    EXPECT_EQ(dat16.ycen(2), 25.0f);

    // Without a DELR name the columns kept build the grid; an angle text
    // that shows the angle in force (0.5, shown as 29 degrees), left as it
    // is, keeps the angle.
    dat17.delrfile = std::string(80, ' ');
    dat12.rotang = 0.5f;
    mainstate.gridtexts[TxRot] = edit_i(29, 12);
    dat18.gridtype = GridSurfer;
    mainstate.mfgrid = 0;
    answer({{1, {}}});
    cmd_modflow();
    EXPECT_EQ(shown(1051), "          29");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(dat18.gridtype, GridModflow);
    EXPECT_EQ(mainstate.mfgrid, 1);
    EXPECT_EQ(dat12.rotang, 0.5f);
    EXPECT_EQ(dat16.ncol, 3);
    EXPECT_EQ(dat8.gx1, 250.0f);
    dat17.delrfile = txt_fixed(dir_.file("delr"), 80);

    // Bottom-up order.
    dat17.delcfile = txt_fixed(dir_.file("delc"), 80);
    answer({{2, {}, 1056}});
    cmd_modflow();
    EXPECT_EQ(dat18.roworder, 2);
    EXPECT_EQ(dat16.delc(1), 10.0f);
    EXPECT_EQ(dat16.ycen(2), 20.0f);
    // The dialog opens on the order in force: left as it is, the heights
    // read again keep it.
    answer({{1, {}}});
    cmd_modflow();
    EXPECT_EQ(dat18.roworder, 2);
    EXPECT_EQ(dat16.delc(1), 10.0f);
    EXPECT_EQ(dat16.ycen(2), 20.0f);
}

// The MODFLOW dialog shows the corner and angle texts as the command that
// wrote them last left them: empty after a start that wrote none, where OK
// keeps the origin and angle in force; another grid's corner, which OK makes
// the MODFLOW grid's; the origin in force, rounded, which OK keeps unrounded.
TEST_F(GridDefTest, ModflowOpensOnTheTextsLeftForIt) {
    open();
    modflow_files("100 100\n", "10 20\n");
    const std::string none(12, ' ');
    const struct Case {
        const char* what;
        std::string x, y, angle;
        float gx0, gy0, rotang;
    } cases[] = {
        {"no texts", none, none, none, 12.125f, 7.0625f, 0.5f},
        {"another corner", edit_f(300.5f, 12, 2), edit_f(-20.25f, 12, 2), edit_i(-90, 12), 300.5f, -20.25f,
         degrees_to_rotang(-90.0f)},
        {"the origin in force", edit_f(12.125f, 12, 2), edit_f(7.0625f, 12, 2), edit_i(29, 12), 12.125f, 7.0625f,
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dat8.gx0 = 12.125f;
        dat8.gy0 = 7.0625f;
        dat12.rotang = 0.5f;
        mainstate.gridtexts[TxX0] = c.x;
        mainstate.gridtexts[TxY0] = c.y;
        mainstate.gridtexts[TxRot] = c.angle;
        answer({{1, {}}});
        cmd_modflow();
        EXPECT_EQ(shown(1049), txt_trim(c.x));
        EXPECT_EQ(shown(1050), txt_trim(c.y));
        EXPECT_EQ(shown(1051), txt_trim(c.angle));
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(mainstate.mfgrid, 1);
        EXPECT_EQ(dat8.gx0, c.gx0);
        EXPECT_EQ(dat8.gy0, c.gy0);
        EXPECT_EQ(dat12.rotang, c.rotang);
    }
}

// An angle is shown in whole degrees as long as the dialog's 12 characters
// hold it, sign included (1e9 degrees showed 0, and OK turned the grid to
// 0); beyond them, less its whole turns. OK keeps the angle either way.
TEST_F(GridDefTest, AnglesAreShownWholeWithinTheTextsTwelveCharacters) {
    const long double pi = 3.141592653589793238462643383279502884L;
    const auto degrees = [pi](float r) { return std::round(static_cast<long double>(r) * 180.0L / pi); };
    // The largest angle whose degrees fit, and the next one.
    float last = static_cast<float>(99999999999.0L * pi / 180.0L);
    while (degrees(last) > 99999999999.0L) last = std::nextafter(last, 0.0f);
    while (degrees(std::nextafter(last, 1e30f)) <= 99999999999.0L) last = std::nextafter(last, 1e30f);
    const float beyond = std::nextafter(last, 1e30f);
    for (const float r : {degrees_to_rotang(1e9f), degrees_to_rotang(-1e9f), last, -last, beyond, -beyond}) {
        SCOPED_TRACE(r);
        const bool fits = std::fabs(r) <= last;
        long double d = degrees(r);
        if (!fits) {
            d = std::fmod(static_cast<long double>(r) * 180.0L / pi, 360.0L);
            d = std::fmod(std::round(d), 360.0L);
        }
        dat12.rotang = r;
        dat8.gx0 = dat8.gy0 = 0;
        dat8.gx1 = dat8.gy1 = 10;
        dat8.nx = dat8.ny = 3;
        answer({{1, {}}});
        cmd_surfer();
        EXPECT_EQ(shown(1027), edit_i(static_cast<long long>(d), 12));
        if (fits) EXPECT_GT(std::fabs(d), 9.99e8L);
        else EXPECT_LT(std::fabs(d), 360.0L);
        EXPECT_EQ(dat12.rotang, r);
    }
}

// A MODFLOW grid calculated stays calculated through its dialog left as it
// opened, by OK or by closing it: the calculation leaves its display grid's
// counts and spacing in the grid definition, which the dialog puts back as
// the cell corners', and neither moves a cell centre. A corner typed anew
// makes the values those of another grid.
TEST_F(GridDefTest, AModflowGridLeftAsItWasStaysCalculated) {
    open();
    Lattice mesh;
    mesh.nx = mesh.ny = 5;
    mesh.h = 100;
    build_lattice(mesh);
    set_field(3, linear);
    dat5.opton(3) = 'j';
    modflow_files("100 100 150\n", "120 130.5\n");
    answer({{1, {{1049, "12.25"}, {1050, "7.125"}, {1051, "33.3"}}}});
    cmd_modflow();
    ASSERT_EQ(mainstate.mfgrid, 1);
    cmd_calculation();
    ASSERT_TRUE(grid_calculated());
    ASSERT_EQ(dat8.nx, 100) << "the display grid's counts";
    struct Step {
        const char* what;
        std::vector<DialogStep> steps;
        bool calculated;
    } steps[] = {
        {"OK", {{1, {}}}, true},
        {"closed", {}, true},
        {"the corner typed anew", {{1, {{1049, "12.5"}}}}, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        answer(st.steps);
        cmd_modflow();
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(grid_calculated(), st.calculated);
    }
}

TEST_F(GridDefTest, ModflowWithBadFilesLeavesTheGridAsItWas) {
    // OK is refused, said, and the dialog stays; closing it (the script's
    // Escape when its steps are used up) is refused and said again, and
    // leaves.
    answer({{1, {}}});
    cmd_modflow();   // no files named and no grid yet
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(script.waits(), 2);
    EXPECT_EQ(mainstate.mfgrid, 0);

    write_file(dir_.file("delr"), "100 100 50");
    write_file(dir_.file("bad"), "10 twenty");
    dat17.delrfile = txt_fixed(dir_.file("delr"), 80);
    dat17.delcfile = txt_fixed(dir_.file("bad"), 80);
    dat8.gx0 = 7;
    dat18.gridtype = GridSurfer;
    errors().clear();
    answer({{1, {{1049, "300"}}}});
    cmd_modflow();
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(dat16.ncol, 0);
    EXPECT_EQ(dat16.xcen(1), 0.0f);
    EXPECT_EQ(dat8.gx0, 7.0f);
    EXPECT_EQ(dat18.gridtype, GridSurfer);
    EXPECT_EQ(mainstate.mfgrid, 0);
    EXPECT_EQ(plots, 0);
    EXPECT_EQ(dlgtab.nDialogs, 0);   // the dialog is gone
}
