// The main program: start-up, the interactive start with and without the
// settings file, the end, the message loop's keys, read-out and close
// request, the display toggles and the Options dialog, driven by input as
// the window system delivers it.
#include "app/commands/mainprog.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/commands/mapview.h"
#include "app/commands/options.h"
#include "app/commands/viewcmds.h"
#include "app/files/femread.h"
#include "app/files/settings.h"
#include "app/numerics/readout.h"
#include "app/state/mainstate.h"
#include "app/state/meshcaches.h"
#include "lib/dialog/dialog.h"
#include "lib/window/errors.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "platform/application/os_app.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_msgbox.h"
#include "platform/system/os_codepage.h"
#include "platform/system/os_file.h"
#include "tests/app/commands/mainprog_support.h"
#include "tests/app/support/dialog_script.h"
#include "tests/reference/reference.h"
#include "tests/support/shown_names.h"
#include "tools/femgen/femgen.h"

// The dialogs of the program load from its resources without a library
// error, the model-layer dialog among them although no command opens it.
TEST_F(MainProgramTest, EveryDialogOfTheProgramLoads) {
    start();
    for (int d : {101, 102, 103, 104, 105, 107, 108, 109, 110, 111, 112}) {
        SCOPED_TRACE(d);
        infoerror(1);
        WDialogLoad(d);
        EXPECT_EQ(infoerror(1), 0);
        EXPECT_GT(yydialogfind(d), 0);
        WDialogUnload();
    }
    // The model-layer dialog: the number between its step buttons.
    WDialogLoad(109);
    const OsHandle dialog = yycurrentdialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(os_get_window_text(dialog), "Modellaag toevoegen.verwijderen");
    const std::pair<int, const char*> fields[] = {{1043, "Modelaagnummer?"}, {1114, "......."}, {1115, "-"},
                                                  {1116, "+"},  {1, "OK"},  {2, "Cancel"}};
    for (const auto& [id, text] : fields) EXPECT_EQ(os_get_window_text(os_get_dlg_item(dialog, id)), text) << id;
    WDialogUnload();
}

TEST_F(MainProgramTest, StartWithoutSettingsFileAsksNothing) {
    start();
    EXPECT_TRUE(boxes.empty());
    for (int id : ModelSet) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(40001));
    // The status bar shows its texts without their trailing blanks.
    EXPECT_EQ(status(2), "value:");
    EXPECT_EQ(status(3), "option:");
    // The working directory with its separator, and the files named from it.
    const std::string here = std::filesystem::current_path().string() + "/";
    EXPECT_EQ(txt_trim(dat19.home), here);
    EXPECT_EQ(dat19.lhome, static_cast<int>(here.size()));
    EXPECT_EQ(txt_trim(mainstate.profname), here + "profile.res");
    EXPECT_EQ(dat8.nx, 100);
    // The first pass of the loop sets the title.
    os_input_key(client(), 'a', 0);
    run_queue();
    EXPECT_EQ(main_title(), "Zeltramo 2.1  ");
    EXPECT_EQ(os_get_window_text(root()), "Zeltramo 2.1");
}

namespace {

// The text of the status bar's single part whenever the main window hears of
// a highlighted menu item: the prompt the user reads.
std::string shown_prompt;
OsWndProc frame_proc = nullptr;
std::intptr_t prompt_spy(OsHandle w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    const std::intptr_t r = frame_proc(w, msg, wp, lp);
    if (msg == OSM_MENUSELECT && os_hiword(wp) != 0xFFFF) {
        char buf[600] = {};
        os_send_message(wtab.wMessLine[0], OSM_SB_GETTEXT, OS_SB_SIMPLEID, reinterpret_cast<std::intptr_t>(buf));
        shown_prompt = buf;
    }
    return r;
}

}  // namespace

// The menu bar as the user goes through it (each item's text, its command
// id, pop-ups by their companion ids, the prompt while it is highlighted)
// and the tool bar (its buttons, their tool tips, their states following
// the menu's items).
TEST_F(MainProgramTest, MenuPromptsAndToolBarAsTheUserMeetsThem) {
    start();
    const struct {
        std::vector<int> path;   // 0-based positions
        const char* text;
        int id;
        const char* prompt;
    } items[] = {
        {{0}, "FEM file", 40001, "Read FEM file"},
        {{1}, "Print", 40041, ""},
        {{2}, "Make WMF", 40013, "Make WMF of window"},
        {{3}, "Grid", 40002, "Define grid"},
        {{3, 0}, "Surfer", 40011, ""},
        {{3, 1}, "Arc-Info", 40012, ""},
        {{3, 2}, "MODFLOW", 40010, ""},
        {{3, 4}, "Graphical", 40018, ""},
        {{3, 4, 0}, "Location/size", 40019, ""},
        {{3, 4, 1}, "Rotation", 40020, ""},
        {{4}, "Options", 40005, "Choose options to grid"},
        {{5}, "Profile", 40033, "Calculate profile"},
        {{5, 0}, "Numerical", 40034, ""},
        {{5, 1}, "Graphical", 40035, ""},
        {{6}, "Calculation", 40006, "Calculate values in grid"},
        {{7}, "Intersect", 40038, "Intersect mesh with lines"},
        {{8}, "Flowlines", 40040, "Convert FEM flowlines to BLN or DXF"},
        {{9}, "Plot", 40003, "Plot options"},
        {{9, 0}, "Filled contours", 40015, ""},
        {{9, 1}, "Iso-lines", 40016, ""},
        {{9, 2}, "GRID", 40025, ""},
        {{9, 3}, "Network", 40023, ""},
        {{9, 4}, "Nodal areas", 40037, ""},
        {{9, 6}, "BLN map", 117, ""},
        {{10}, "(Un)Zoom", 40007, ""},
        {{10, 0}, "Original", 40008, ""},
        {{10, 1}, "Zoom", 40009, ""},
        {{10, 2}, "Zoom2grid", 40017, ""},
        {{10, 3}, "Center -/+ (un)zoom", 40039, ""},
        {{11}, "Save", 40014, "Save grid(s) to file"},
        {{11, 0}, "2File", 40027, ""},
        {{11, 1}, "Auto-save", 40028, ""},
        {{12}, "Help", 40024, ""},
        {{12, 0}, "Help", 40030, ""},
        {{12, 1}, "About", 40031, ""},
        {{13}, "End", 40004, ""},
    };
    frame_proc = os_set_window_proc(root(), prompt_spy);
    for (const auto& item : items) {
        SCOPED_TRACE(item.text);
        OsHandle menu = wtab.hMenuRoot[0];
        for (std::size_t k = 0; k + 1 < item.path.size(); ++k) menu = os_get_sub_menu(menu, item.path[k]);
        ASSERT_NE(menu, 0);
        std::string text;
        EXPECT_TRUE(os_get_menu_item_text(menu, static_cast<std::uint32_t>(item.path.back()), OS_MF_BYPOSITION, text));
        EXPECT_EQ(text, item.text);
        EXPECT_EQ(os_get_menu_item_id(menu, item.path.back()), item.id);
        shown_prompt = "(none)";
        os_input_menu(root(), {item.path, false});
        EXPECT_EQ(shown_prompt, item.prompt);
    }
    EXPECT_EQ(os_menu_item_count(wtab.hMenuRoot[0]), 14);
    os_set_window_proc(root(), frame_proc);

    // 0: a separator.
    const struct {
        int command;
        const char* tip;
    } buttons[] = {
        {40001, "Load FEM file"}, {40027, "Save grid"}, {0, ""}, {40006, "Calculate grid"}, {0, ""},
        {40041, "Print window"}, {0, ""}, {40025, "Show/hide grid"}, {40023, "Show/hide  mesh"},
        {40037, "View nodal areas"}, {0, ""}, {40035, "Define profile (graphical)"}, {0, ""},
        {40008, "Original window"}, {40017, "Zoom 2 grid size"}, {40009, "Zoom window"}, {0, ""},
        {40019, "Grid size"}, {40020, "Grid rotation"}, {0, ""}, {40031, "Info"}, {40030, "Help"}, {0, ""},
        {40004, "End of program"},
    };
    const OsHandle bar = wtab.hToolbar[0][2];
    ASSERT_NE(bar, 0);
    ASSERT_EQ(os_send_message(bar, OSM_TB_BUTTONCOUNT, 0, 0), static_cast<std::intptr_t>(std::size(buttons)));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(i);
        OsTbButton b;
        ASSERT_TRUE(os_send_message(bar, OSM_TB_GETBUTTON, i, reinterpret_cast<std::intptr_t>(&b)));
        EXPECT_EQ(b.command, buttons[i].command);
        EXPECT_EQ(b.style == OS_TBSTYLE_SEP, buttons[i].command == 0);
        EXPECT_EQ(os_input_tooltip(bar, static_cast<int>(i)), buttons[i].tip);
    }
    const auto state = [bar](int command) {
        OsTbButton b;
        os_send_message(bar, OSM_TB_GETBUTTON, static_cast<std::uintptr_t>(os_send_message(bar, OSM_TB_COMMANDTOINDEX, command, 0)),
                        reinterpret_cast<std::intptr_t>(&b));
        return b.state & (OS_TBSTATE_ENABLED | OS_TBSTATE_CHECKED);
    };
    // Calculation is greyed without a model, and so is its button; so is
    // the profile's, whose item lies in the greyed Profile pop-up.
    EXPECT_EQ(state(40006), 0);
    EXPECT_EQ(state(40035), 0);
    EXPECT_EQ(state(40023), OS_TBSTATE_ENABLED);
    set_model_set(1);
    run_command(40023);
    EXPECT_EQ(state(40006), OS_TBSTATE_ENABLED);
    EXPECT_EQ(state(40035), OS_TBSTATE_ENABLED);
    EXPECT_EQ(state(40023), OS_TBSTATE_ENABLED | OS_TBSTATE_CHECKED);
}

TEST_F(MainProgramTest, SettingsFileOfferedAtStart) {
    struct Case {
        int answer;
        bool loaded;
    } cases[] = {{OS_IDYES, true}, {OS_IDNO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QuindaTest::SetUp();
        reset_main_state();
        std::filesystem::remove_all(std::filesystem::current_path() / "zeltramo.ini");
        for (const auto& f : std::filesystem::directory_iterator(std::filesystem::current_path()))
            std::filesystem::remove(f.path());
        copy_samples();
        boxes.clear();
        answer = c.answer;
        start();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Read default settings from ini file?");
        EXPECT_EQ(boxes[0].caption, "Input");
        EXPECT_EQ(boxes[0].style, OS_MB_YESNO | OS_MB_ICONQUESTION | OS_MB_DEFBUTTON2);
        const MainState& m = mainstate;
        for (int id : ModelSet) EXPECT_EQ(enabled(id), c.loaded) << id;
        EXPECT_EQ(checked(40011), c.loaded);
        if (!c.loaded) {
            EXPECT_EQ(dat4.nnode, 0);
            EXPECT_EQ(m.loaded, 0);
            EXPECT_EQ(status(3), "option:");
            continue;
        }
        EXPECT_EQ(dat4.nnode, 336);
        EXPECT_EQ(txt_trim(m.femname), "demo.fem");
        EXPECT_EQ(txt_trim(m.gridname), "surfer.grd");
        EXPECT_EQ(m.plotmode, 1);
        EXPECT_EQ(m.showcontour + m.showgridpts + m.loaded + m.showmaps + m.showmesh, 5);
        EXPECT_EQ(m.optstate[3], 1);
        EXPECT_EQ(m.mfgrid, 0);
        EXPECT_EQ(dat8.nx, 50);
        EXPECT_EQ(txt_trim(status(3)), "option: " + txt_c(txt_trim(dat5.optitle(3))));
        // The grid was interpolated: a point inside the model has a value.
        EXPECT_NE(dat7.gridval(25, 25), BlankValue);
        os_input_key(client(), 'a', 0);
        run_queue();
        EXPECT_EQ(os_get_window_text(root()), "Zeltramo 2.1  demo.fem");
    }
}

TEST_F(MainProgramTest, MainWindowWithTheSampleLoaded) {
    copy_samples();
    answer = OS_IDYES;
    start();
    // The pointer over the model: its position and the head under it.
    const float x = 156000.0f, y = 463700.0f;
    value_readout(x, y);
    EXPECT_EQ(status(2).substr(0, 7), "value: ");
    EXPECT_NE(status(2), "value:");
    windowoutstatusbar(1, "x,y:" + edit_f(x, 12, 2) + edit_f(y, 12, 2));
    // The whole window as the user sees it, for a look.
    const std::string png = std::filesystem::temp_directory_path().string() + "/zeltramo-main-window.png";
    ASSERT_TRUE(os_grab_window_png(root(), png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

// Loading the print system costs every run: the start and a batch
// conversion (the closing redraw included) never ask for the printer.
TEST_F(MainProgramTest, StartAndBatchRunAskNothingOfThePrinter) {
    copy_samples();
    const int before = os_app_printer_name_asks();
    ASSERT_EQ(main_startup(), 0);
    EXPECT_EQ(os_app_printer_name_asks(), before);
    mainstate.batchfile = "zeltramo.ini";
    ASSERT_EQ(batch_run(), 0);
    EXPECT_TRUE(std::filesystem::exists("surfer.grd"));
    EXPECT_EQ(os_app_printer_name_asks(), before);
}

TEST_F(MainProgramTest, SettingsFileThatFailsStartsAsWithoutIt) {
    write_file("zeltramo.ini", "demo.fem\n0 0\n");
    answer = OS_IDYES;
    start();
    // The question, then the reader's message in a box of its own.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find("unexpected end of file"), std::string::npos) << boxes[1].text;
    EXPECT_EQ(mainstate.loaded, 0);
    EXPECT_FALSE(enabled(40005));
    boxes.clear();
    // A model that is not there is said, and nothing of the file is taken
    // either: not the leakance switch, the grid, its rotation, the quantity
    // nor the map layers.
    write_file("zeltramo.ini", "gone.fem\n1 1\n0 0 10 10\n11\n30\n6\ns.grd\n1 5 2 a.bln\n");
    QuindaTest::SetUp();
    reset_main_state();
    const int gridtype = dat18.gridtype;
    start();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find("gone.fem not found"), std::string::npos);
    EXPECT_EQ(mainstate.loaded, 0);
    EXPECT_FALSE(enabled(40005));
    EXPECT_EQ(leakage.leak, 0);
    EXPECT_EQ(dat18.gridtype, gridtype);
    EXPECT_NE(dat8.gx1, 10.0f);
    EXPECT_EQ(dat8.nx, 100);   // as start-up set it
    EXPECT_EQ(dat12.rotang, 0.0f);
    EXPECT_NE(dat5.opton(6), 'j');
    EXPECT_EQ(mainstate.optstate[6], 0);
    EXPECT_EQ(map_bln.mapon(1), 0);
    EXPECT_TRUE(txt_blank(map_bln.mapfile(1)));
    EXPECT_EQ(status(3), "option:");
}

TEST_F(MainProgramTest, CloseRequestRunsEnd) {
    copy_samples();
    answer = OS_IDYES;
    start();
    std::filesystem::remove("zeltramo.ini");
    dat8.nx = 40;
    // The close box, clicked while the loop waits.
    os_post_message(root(), OSM_CLOSE, 0, 0);
    run_queue();
    EXPECT_TRUE(mainstate.ended);
    ASSERT_EQ(exit_codes, std::vector<int>{0});
    // The settings file is written from the state at the end.
    const std::string ini = read_file("zeltramo.ini");
    EXPECT_EQ(ini.substr(0, 10), "demo.fem\r\n");
    EXPECT_NE(ini.find("   40   50\r\n"), std::string::npos) << ini;
}

TEST_F(MainProgramTest, EndThatCannotWriteTheSettingsFileSaysSo) {
    start();
    dat19.home = txt_fixed("/nonexistent-dir/", TextLength);
    dat19.lhome = 17;
    run_command(40004);
    ASSERT_EQ(exit_codes, std::vector<int>{2});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("zeltramo.ini"), std::string::npos);
}

// A settings file without a quantity (End writes -1 when none is ticked):
// the model and the grid are there, the map without contours, and the user
// is told once.
TEST_F(MainProgramTest, SettingsStartWithoutAQuantitySaysSoOnce) {
    copy_samples();
    write_file("zeltramo.ini", "demo.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n-1\nsurfer.grd\n");
    answer = OS_IDYES;
    start();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find("no quantity to interpolate is named in"), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[1].text.find("zeltramo.ini"), std::string::npos) << boxes[1].text;
    const MainState& m = mainstate;
    EXPECT_EQ(dat4.nnode, 336);
    EXPECT_EQ(m.loaded, 1);
    EXPECT_EQ(m.showcontour, 0);
    EXPECT_FALSE(grid_calculated());
    EXPECT_EQ(status(3), "option:");
    for (int id : ModelSet) EXPECT_TRUE(enabled(id)) << id;
}

// A settings file whose map layer is a file of 2 GB (of holes): the start
// refuses the layer from its size, without reading it, says so once, and
// the redraws after it pass the file over without a word.
TEST_F(MainProgramTest, SettingsStartWithAMapLayerPastItsLimitSaysSoOnce) {
    copy_samples();
    write_file("zeltramo.ini", "demo.fem\n0 0\n154991 462991 157010 464510\n50 50\n0\n3\nsurfer.grd\n"
                               "         1         0         1huge.bln\n");
    write_file("huge.bln", "2 1\n154991 462991\n157010 464510\n");
    std::filesystem::resize_file("huge.bln", std::size_t{2} << 30);
    answer = OS_IDYES;
    start();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text,
              "cannot read file " + std::filesystem::current_path().string() + "/huge.bln: larger than 67108864 bytes");
    EXPECT_EQ(dat4.nnode, 336);
    EXPECT_TRUE(grid_calculated());
    for (int k = 0; k < 3; ++k) redraw_view();
    EXPECT_EQ(boxes.size(), 2u);
}

// A batch run whose settings file cannot be put in place after its grid was
// (a rename failing with EIO) takes the grid back: the grid of the earlier
// run and the settings file are as they were, and no file is left over.
TEST_F(MainProgramTest, BatchRunWhoseSettingsRenameFailsKeepsTheOldGrid) {
    copy_samples();
    write_file("surfer.grd", "old grid\n");
    const std::string before = read_file("zeltramo.ini");
    const auto names = [] {
        std::vector<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(".")) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    };
    const auto files = names();
    os_save_rename_hook = [](int from_dir, const char* from, int to_dir, const char* to) {
        if (std::string_view(to) == "zeltramo.ini") {
            errno = EIO;
            return -1;
        }
        return ::renameat(from_dir, from, to_dir, to);
    };
    ASSERT_EQ(main_startup(), 0);
    mainstate.batchfile = "zeltramo.ini";
    EXPECT_EQ(batch_run(), 2);
    os_save_rename_hook = ::renameat;
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("cannot write file"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("zeltramo.ini: Input/output error"), std::string::npos) << errors()[0];
    EXPECT_EQ(read_file("surfer.grd"), "old grid\n");
    EXPECT_EQ(read_file("zeltramo.ini"), before);
    EXPECT_EQ(names(), files);
    // Without the fault the same run replaces both.
    errors().clear();
    EXPECT_EQ(batch_run(), 0);
    EXPECT_EQ(read_file("surfer.grd").substr(0, 6), "DSAA\r\n");
}

// End writes the settings file, which through a link may be the model or a
// DELR file: that file is not replaced, and the user is told.
TEST_F(MainProgramTest, EndNeverWritesTheSettingsOverTheModel) {
    copy_samples();
    const std::string settings = read_file("zeltramo.ini");
    answer = OS_IDYES;
    for (const char* file : {"demo.fem", "demo.delr"}) {
        SCOPED_TRACE(file);
        QuindaTest::SetUp();
        reset_main_state();
        exit_program_hook = record_exit;
        std::filesystem::remove("zeltramo.ini");
        write_file("zeltramo.ini", settings);
        start();
        exit_codes.clear();
        boxes.clear();
        dat17.delrfile = txt_fixed("demo.delr", TextLength);
        const std::string model = read_file(file);
        std::filesystem::remove("zeltramo.ini");
        std::filesystem::create_symlink(file, "zeltramo.ini");
        run_command(40004);
        ASSERT_EQ(exit_codes, std::vector<int>{2});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("the settings file is not written"), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(file), std::string::npos) << boxes[0].text;
        EXPECT_EQ(read_file(file), model);
        EXPECT_TRUE(std::filesystem::is_symlink("zeltramo.ini"));
    }
}

TEST_F(MainProgramTest, ZoomAndPanKeys) {
    start();
    struct Case {
        std::int32_t code;
        float x1, y1, x2, y2;   // the view after the key, from 0..100 x 0..50
    } cases[] = {
        {292, 10, 5, 90, 45},
        {290, -5, -2.5f, 105, 52.5f},
        {258, 0, -5, 100, 45},
        {259, 0, 5, 100, 55},
        {260, -10, 0, 90, 50},
        {261, 10, 0, 110, 50},
    };
    for (const Case& c : cases) {
        dat9 = Dat9{0, 0, 100, 50};
        EXPECT_TRUE(view_key(c.code));
        EXPECT_FLOAT_EQ(dat9.vxmin, c.x1) << c.code;
        EXPECT_FLOAT_EQ(dat9.vymin, c.y1) << c.code;
        EXPECT_FLOAT_EQ(dat9.vxmax, c.x2) << c.code;
        EXPECT_FLOAT_EQ(dat9.vymax, c.y2) << c.code;
    }
    dat9 = Dat9{0, 0, 100, 50};
    EXPECT_FALSE(view_key('a'));
    EXPECT_EQ(dat9.vxmax, 100.0f);
    // Through the loop from the keyboard: three times keypad + narrows the
    // view to 0.8^3 about its centre, keypad - then widens it 1.1 times.
    dat9 = Dat9{-100, -50, 100, 50};
    for (int i = 0; i < 3; ++i) os_input_key(client(), OS_VK_ADD, OS_IN_KEYPAD);
    run_queue();
    EXPECT_NEAR(dat9.vxmax - dat9.vxmin, 200 * 0.512f, 1e-3);
    EXPECT_NEAR(dat9.vymax - dat9.vymin, 100 * 0.512f, 1e-3);
    EXPECT_NEAR(dat9.vxmin + dat9.vxmax, 0.0f, 1e-4);
    os_input_key(client(), OS_VK_SUBTRACT, OS_IN_KEYPAD);
    run_queue();
    EXPECT_NEAR(dat9.vxmax - dat9.vxmin, 200 * 0.512f * 1.1f, 1e-3);
}

TEST_F(MainProgramTest, TogglesAndAutoSave) {
    start();
    struct Case {
        int id;
        std::int32_t* flag;
    } toggles[] = {{40023, &mainstate.showmesh}, {40025, &mainstate.showgridpts}, {40028, &mainstate.autosave}};
    for (const Case& c : toggles) {
        run_command(c.id);
        EXPECT_EQ(*c.flag, 1) << c.id;
        EXPECT_TRUE(checked(c.id)) << c.id;
        run_command(c.id);
        EXPECT_EQ(*c.flag, 0) << c.id;
        EXPECT_FALSE(checked(c.id)) << c.id;
    }
    run_command(40016);
    EXPECT_EQ(mainstate.plotmode, -1);
    EXPECT_TRUE(checked(40016));
    EXPECT_FALSE(checked(40015));
    run_command(40015);
    EXPECT_EQ(mainstate.plotmode, 1);
    EXPECT_TRUE(checked(40015));
    EXPECT_FALSE(checked(40016));
    // Filled contours are greyed while the grid is an Arc-Info grid.
    dat18.gridtype = GridArcInfo;
    os_input_key(client(), 'a', 0);
    run_queue();
    EXPECT_FALSE(enabled(40015));
    dat18.gridtype = GridSurfer;
    os_input_key(client(), 'a', 0);
    run_queue();
    EXPECT_TRUE(enabled(40015));
    // Commands come from the menu bar as well: Plot > Network.
    os_input_menu(root(), {{9, 3}, true});
    run_queue();
    EXPECT_EQ(mainstate.showmesh, 1);
}

TEST_F(MainProgramTest, WhatRedrawsTheView) {
    start();
    int redraws = 0;
    {
        // The recording device takes the screen's place; each redraw begins
        // with the grid's grey outline.
        square_model();
        mainstate.loaded = 1;
        RecordingDriver driver;
        driver.attach();
        watch_redraws(driver, redraws);
        struct Case {
            int command;
            int redraws;
        } cases[] = {{7, 1},     {8, 1},     {40023, 1}, {40025, 1}, {40015, 1},
                     {40016, 1}, {40028, 0}, {40002, 0}, {99, 0}};
        for (const Case& c : cases) {
            redraws = 0;
            run_command(c.command);
            EXPECT_EQ(redraws, c.redraws) << c.command;
        }
        EXPECT_EQ(mainstate.plotmode, -1);
    }
    // A window that changes size is cleared in the background colour and drawn again.
    windowclear(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0x123456);
    os_input_resize(root(), 700, 500);
    run_queue();
    EXPECT_EQ(AppWindowTest::pixel(3, 3), 0xFFFFFFu);
}

TEST_F(MainProgramTest, ReadOutShowsTheHighestActiveOptionUnderThePointer) {
    start();
    // Two triangles over the square 0..10, values x + y (option 0) and
    // 2x (option 3).
    const float xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    dat4.nnode = 4;
    dat4.naq = 1;
    for (int n = 1; n <= 4; ++n) {
        dat4.xnode(n) = xy[n - 1][0];
        dat4.ynode(n) = xy[n - 1][1];
        dat7.value(n, 0) = xy[n - 1][0] + xy[n - 1][1];
        dat7.value(n, 3) = 2 * xy[n - 1][0];
    }
    const int el[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (int e = 1; e <= 2; ++e)
        for (int c = 1; c <= 3; ++c) dat4.elnode(e, c) = el[e - 1][c - 1];
    dat4.nelem = 2;
    mesh_replaced();
    dat5.opton(0) = 'j';
    dat5.opton(3) = 'j';
    value_readout(7, 2);
    EXPECT_EQ(status(2), "value: " + std::string("       14.00"));
    EXPECT_EQ(leakage.iopt, 52);
    // Off the mesh the last value stays.
    value_readout(20, 2);
    EXPECT_EQ(status(2), "value:        14.00");
    // Small values get four decimals.
    value_readout(0.004f, 1);
    EXPECT_EQ(status(2), "value:       0.0080");
    // With no active option the part is not written.
    dat5.opton(0) = dat5.opton(3) = ' ';
    windowoutstatusbar(2, "value: ");
    value_readout(7, 2);
    EXPECT_EQ(status(2), "value:");

    // A redraw (after Options, Calculation) reads the quantities in force
    // again at the pointer's last place, which has not moved.
    mainstate.px = 7;
    mainstate.py = 2;
    value_readout(7, 2);
    const struct {
        const char* active;   // the options switched on, by number
        const char* shows;
    } redraws[] = {{"3", "value:        14.00"}, {"0", "value:         9.00"}, {"", "value:"}, {"03", "value:        14.00"}};
    for (const auto& r : redraws) {
        for (int k = 0; k < NumGridOptions; ++k) dat5.opton(k) = ' ';
        for (const char* c = r.active; *c; ++c) dat5.opton(*c - '0') = 'j';
        redraw_view();
        EXPECT_EQ(status(2), r.shows) << r.active;
    }
}

TEST(ReadOutIndex, FindsTheTriangleThePlainScanFinds) {
    TempDir dir(true);
    reset_app_data();
    femgen::Options o;
    o.nx = 23;
    o.ny = 17;
    o.x0 = 155000;
    o.y0 = 463000;
    o.dx = 37;
    o.dy = 29;
    o.jitter = 0.15;
    o.seed = 7;
    ASSERT_TRUE(femgen::write_model(o, "m.fem"));
    ASSERT_EQ(leesfem("m.fem"), FemLoaded);
    std::vector<std::pair<float, float>> points;
    // Every node and every edge's midpoint: points that lie on the border
    // of several triangles.
    for (int e = 1; e <= dat4.nelem; ++e)
        for (int c = 1; c <= 3; ++c) {
            const int a = dat4.elnode(e, c), b = dat4.elnode(e, c % 3 + 1);
            points.emplace_back(dat4.xnode(a), dat4.ynode(a));
            points.emplace_back(0.5f * (dat4.xnode(a) + dat4.xnode(b)), 0.5f * (dat4.ynode(a) + dat4.ynode(b)));
        }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> ux(dat11.ext(1) - 50, dat11.ext(3) + 50), uy(dat11.ext(2) - 50, dat11.ext(4) + 50);
    for (int i = 0; i < 20000; ++i) points.emplace_back(ux(rng), uy(rng));
    int inside = 0;
    for (const auto& [x, y] : points) {
        const int want = readout_triangle_plain(x, y);
        ASSERT_EQ(readout_triangle(x, y), want) << x << ", " << y;
        inside += want > 0;
    }
    EXPECT_GT(inside, static_cast<int>(points.size()) / 2);
    // A new model is indexed anew.
    o.nx = 5;
    o.ny = 4;
    ASSERT_TRUE(femgen::write_model(o, "m.fem"));
    ASSERT_EQ(leesfem("m.fem"), FemLoaded);
    for (const auto& [x, y] : points) ASSERT_EQ(readout_triangle(x, y), readout_triangle_plain(x, y));
}

TEST(MainProgramTables, OptionCaptionsAndFields) {
    struct Case {
        int k;
        int field;
        const char* caption;
    } cases[] = {
        {0, 1042, "reference head"},        {1, 1015, "aquitard 1, resistance/leak"},
        {2, 1016, "aquifer 1, transmissivity"}, {3, 1017, "aquifer 1, head"},
        {18, 1032, "aquifer 6, head"},      {19, 1068, "aquitard 7, resistance/leak"},
        {28, 1077, "aquitard 10, resistance/leak"}, {51, 1100, "aquifer 17, head"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(optfield(c.k), c.field) << c.k;
        EXPECT_EQ(optcaption(c.k), txt_fixed(c.caption, 28)) << c.k;
    }
}

// The working directory is taken whole, however deep: the program's files
// are named from it. What stops the start (a directory the program's names
// cannot hold, a command line it cannot take) is said on standard error and
// in a message box, as a program started from a desktop launcher has nobody
// reading its standard error: a name in it is shown on standard error with
// its letters as they are, in the box with those the program's text lacks
// as escapes.
TEST_F(MainProgramTest, StartsInADirectoryOfAnyDepthAndShowsWhatStopsItStarting) {
    const std::vector<std::string> own = os_app_args();
    const auto args = set_command_line;
    struct Case {
        std::vector<std::string> dir;    // under the test's directory, folder by folder
        std::vector<std::string> argv;   // the command line
        int code;                        // what the start ends with, -1 runs on
        std::string says;                // the message, "" none
        std::string name = {};           // a name in it, as the box and as standard error show it
        std::string letters = {};
    } cases[] = {
        // 68 characters and more: far past what names of 80 characters left.
        {{std::string(120, 'a'), std::string(100, 'b')}, {"zeltramo"}, -1, ""},
        {{"\xe4\xb8\xad"}, {"zeltramo"}, 2, "holds characters the program's file names cannot hold", "/\\u4e2d holds",
         "/\xe4\xb8\xad holds"},
        {{"deep"}, {"zeltramo", "my", "settings.ini"}, 2, "the command line holds 2 arguments"},
        {{"deep"}, {"zeltramo", "\xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0\x1b.ini"}, 2, "it holds U+0412, a character",
         "names \\u0412\\u043e\\u0434\\u0430\\033.ini:", "names \xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0\\033.ini:"},
        // Past the longest name the system opens: there, but no file can be
        // named from it.
        {std::vector<std::string>(20, std::string(220, 'c')), {"zeltramo"}, 2,
         std::string("the working directory cannot be used: ") + std::strerror(ENAMETOOLONG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir.front());
        reset_main_state();
        reset_app_data();
        QuindaTest::SetUp();
        take_exits_and_boxes();
        exit_codes.clear();
        boxes.clear();
        errors().clear();
        // Made and entered one folder at a time: the system takes no name
        // of the deepest whole.
        std::filesystem::current_path(dir.path());
        for (const std::string& d : c.dir) {
            std::filesystem::create_directory(d);
            std::filesystem::current_path(d);
        }
        // Out again from the bottom up, by names the system takes, also
        // when a check ends the case.
        struct Leave {
            const std::vector<std::string>& dir;
            ~Leave() {
                std::error_code ec;
                for (auto d = dir.rbegin(); d != dir.rend(); ++d) {
                    std::filesystem::current_path("..", ec);
                    std::filesystem::remove_all(*d, ec);
                }
            }
        } leave{c.dir};
        args(c.argv);
        if (c.code < 0) {
            // The start itself, without the loop: home and the files named from it.
            ASSERT_EQ(main_startup(), 0);
            const std::string home = std::filesystem::current_path().string() + "/";
            ASSERT_GT(home.size(), 200u);
            EXPECT_EQ(txt_trim(dat19.home), home);
            EXPECT_EQ(dat19.lhome, static_cast<int>(home.size()));
            EXPECT_EQ(txt_trim(mainstate.profname), home + "profile.res");
            EXPECT_EQ(settings_file_name(), home + "zeltramo.ini");
            EXPECT_TRUE(boxes.empty());
        } else {
            const std::string err = stderr_of(zeltramo_main);
            EXPECT_EQ(exit_codes, std::vector<int>{c.code});
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(c.says), std::string::npos) << boxes[0].text;
            EXPECT_EQ(boxes[0].caption, "Zeltramo");
            EXPECT_EQ(boxes[0].style & OS_MB_ICONMASK, static_cast<unsigned>(OS_MB_ICONSTOP));
            // And on standard error, where a script that runs it reads it.
            ASSERT_TRUE(err.starts_with("zeltramo: ") && err.ends_with("\n")) << err;
            const std::string line = err.substr(10, err.size() - 11);
            EXPECT_FALSE(drives_a_terminal(line)) << line;
            EXPECT_EQ(os_shown_in_text(line), boxes[0].text);
            EXPECT_NE(boxes[0].text.find(c.name), std::string::npos) << boxes[0].text;
            EXPECT_NE(line.find(c.letters), std::string::npos) << line;
        }
    }
    args(own);
    app_set_error_sink(nullptr);
    std::filesystem::current_path(dir.path());
}

// The command line names the settings file of a batch run, or none: an
// empty or blank argument names none, and the program starts for its user
// as without one (a blank around a name belongs to the name).
TEST_F(MainProgramTest, BlankArgumentStartsTheProgramForItsUser) {
    const std::vector<std::string> own = os_app_args();
    const struct {
        std::vector<std::string> argv;
        int code;
        std::string name;
    } cases[] = {
        {{"zeltramo"}, 0, ""},
        {{"zeltramo", ""}, 0, ""},
        {{"zeltramo", " "}, 0, ""},
        {{"zeltramo", "   "}, 0, ""},
        {{"zeltramo", " run.ini "}, 0, " run.ini "},
        {{"zeltramo", "", ""}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.size() > 1 ? "[" + c.argv[1] + "]" : "none");
        set_command_line(c.argv);
        std::string name = "x";
        EXPECT_EQ(command_line_file(name), c.code);
        EXPECT_EQ(name, c.name);
    }
    // The whole program with an empty argument: the question of the
    // interactive start, answered No, and the close box ends it.
    copy_samples();
    set_command_line({"zeltramo", ""});
    errors().clear();
    os_set_wait_script([] {
        if (wtab.wWindow[0]) os_post_message(wtab.wWindow[0], OSM_CLOSE, 0, 0);
    });
    zeltramo_main();
    os_set_wait_script({});
    set_command_line(own);
    EXPECT_TRUE(mainstate.ended);
    EXPECT_EQ(exit_codes, std::vector<int>{0});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Read default settings from ini file?");
    EXPECT_TRUE(errors().empty());
}

namespace {

// The user at the Options dialog: at every wait the boxes are looked at,
// the boxes of `ticks` for that wait are ticked by hand and the next button
// is pressed (OK once they are used up).
struct OptionsUser {
    std::vector<int> answers;
    std::vector<std::vector<int>> ticks;              // GridOptions, per wait
    std::vector<std::vector<int>> checked_after;      // checked GridOptions at each wait
    std::vector<int> hidden;                          // GridOptions hidden at the first wait

    void step() {
        const OsHandle d = yycurrentdialog();
        if (!d) return;
        auto box = [d](int k) { return os_get_dlg_item(d, optfield(k)); };
        std::vector<int> on;
        for (int k = 0; k < 52; ++k)
            if (os_send_message(box(k), BM_GETCHECK, 0, 0) == 1) on.push_back(k);
        if (checked_after.empty())
            for (int k = 0; k < 52; ++k)
                if (!os_is_window_visible(box(k))) hidden.push_back(k);
        const std::size_t at = checked_after.size();
        checked_after.push_back(on);
        if (at < ticks.size())
            for (int k : ticks[at])
                if (os_send_message(box(k), BM_GETCHECK, 0, 0) != 1) DialogScript::click(box(k));
        DialogScript::click(os_get_dlg_item(d, at < answers.size() ? answers[at] : 1));
    }
    void run() {
        os_set_wait_script([this] { step(); });
        run_command(40005);
        os_set_wait_script({});
    }
};

std::vector<int> every(int first, int step, int last) {
    std::vector<int> v;
    for (int k = first; k <= last; k += step) v.push_back(k);
    return v;
}

}  // namespace

TEST_F(MainProgramTest, OptionsButtonsSetTheBoxesOfTheModelsAquifers) {
    start();
    struct Case {
        int naq, button;
        std::vector<int> checked;
    } cases[] = {
        {17, 1060, every(0, 1, 51)}, {17, 1062, every(0, 3, 51)}, {17, 1063, every(2, 3, 50)},
        {17, 1064, every(1, 3, 49)}, {2, 1060, every(0, 1, 6)},   {2, 1062, {0, 3, 6}},
        {2, 1063, {2, 5}},           {2, 1064, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.naq << " " << c.button);
        dat4.naq = c.naq;
        OptionsUser user;
        // The button, then its "No" twin, which clears what the first set.
        const int twin = c.button == 1060 ? 1061 : c.button + 3;
        user.answers = {c.button, twin, 1};
        user.run();
        ASSERT_EQ(user.checked_after.size(), 3u);
        EXPECT_TRUE(user.checked_after[0].empty());
        EXPECT_EQ(user.checked_after[1], c.checked);
        EXPECT_TRUE(user.checked_after[2].empty());
        EXPECT_EQ(user.hidden, every(3 * c.naq + 1, 1, 51));
        EXPECT_LE(yydialogfind(102), 0) << "unloaded";
    }
}

// The routine behind the eight buttons: every step-th state from the first
// up to the last of the model's aquifers. A first state below 0 or beyond
// them sets only the states that exist; no state outside the array is ever
// written (the words on both sides of it stay 0).
TEST(OptionsRoutine, SetsEveryStepthStateOfTheModelsAquifers) {
    struct Case {
        int first, step, naq;
        std::vector<int> set;
    } cases[] = {
        {0, 3, 2, {0, 3, 6}},          {2, 3, 17, every(2, 3, 50)},   {1, 3, 17, every(1, 3, 49)},
        {0, 1, 0, {0}},                {7, 1, 2, {}},                 // first beyond 3 naq: nothing
        {-1, 3, 2, {2, 5}},            {-2, 3, 2, {1, 4}},            {-2, 1, 1, {0, 1, 2, 3}},
        {65535, 1, 17, {}},            {0, 1, 65535, every(0, 1, 51)}, {0, 1, -1, {}},
        {0, 0, 17, {}},                {0, -1, 17, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.step << " " << c.naq);
        struct Guarded {
            std::int32_t before = 0;
            std::array<std::int32_t, 52> states{};
            std::int32_t after = 0;
        } g;
        options(c.first, c.step, c.naq, g.states, 1);
        EXPECT_EQ(g.before, 0);
        EXPECT_EQ(g.after, 0);
        std::vector<int> set;
        for (int k = 0; k < 52; ++k)
            if (g.states[static_cast<std::size_t>(k)] == 1) set.push_back(k);
        EXPECT_EQ(set, c.set);
    }
}

TEST_F(MainProgramTest, OptionsOkTakesTheBoxesAndTheLeakageSwitch) {
    start();
    // FEM file made the head of the first aquifer active; the dialog opens
    // with every box clear, so OK alone switches it off.
    dat4.naq = 2;
    dat5.opton(3) = 'j';
    mainstate.optstate[3] = 1;
    dat5.opton(20) = 'j';   // beyond the model's aquifers: kept
    mainstate.showcontour = 1;
    OptionsUser ok;
    ok.answers = {1};
    ok.run();
    EXPECT_EQ(dat5.opton(3), 'n');
    EXPECT_EQ(dat5.opton(20), 'j');
    EXPECT_EQ(mainstate.showcontour, 0);
    EXPECT_EQ(mainstate.selflags, 2);
    // "All heads active", a box ticked by hand that the next refill clears,
    // then the box of the first aquifer's transmissivity ticked and OK.
    OptionsUser heads;
    heads.answers = {1062, 1};
    heads.ticks = {{1}, {2}};
    heads.run();
    for (int k = 0; k <= 6; ++k) {
        const bool on = k == 0 || k == 2 || k == 3 || k == 6;
        EXPECT_EQ(dat5.opton(k), on ? 'j' : 'n') << k;
        EXPECT_EQ(mainstate.optstate[static_cast<std::size_t>(k)], on ? 1 : 0) << k;
    }
    EXPECT_EQ(heads.checked_after[1], (std::vector<int>{0, 3, 6}));
    // The leakage box shows the switch and OK takes it back.
    leakage.leak = 1;
    std::int32_t shown = -1;
    os_set_wait_script([&shown] {
        const OsHandle d = yycurrentdialog();
        if (!d) return;
        const OsHandle leak = os_get_dlg_item(d, 1113);
        shown = static_cast<std::int32_t>(os_send_message(leak, BM_GETCHECK, 0, 0));
        DialogScript::click(leak);
        DialogScript::click(os_get_dlg_item(d, 1));
    });
    run_command(40005);
    os_set_wait_script({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(leakage.leak, 0);
    // No aquifers: nothing is hidden, OK reads box 0 and the leakage box.
    dat4.naq = 0;
    dat5.opton(3) = 'j';
    OptionsUser none;
    none.ticks = {{0}};
    none.run();
    EXPECT_TRUE(none.hidden.empty());
    EXPECT_EQ(dat5.opton(0), 'j');
    EXPECT_EQ(dat5.opton(3), 'j');
}
