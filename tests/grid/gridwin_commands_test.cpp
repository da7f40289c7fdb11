// Grid windows' commands: closing with unsaved changes, save, open and
// Save As HTML, the dialogs next to the window, find, sort and goto, the row
// commands, menu states, prompts, tooltips and keys, and printing.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>

#include "lib/hardcopy/hcstate.h"
#include "lib/window/bytefile.h"
#include "lib/window/messages.h"
#include "platform/controls/os_dialog.h"
#include "platform/system/os_config.h"
#include "tests/app/support/dialog_script.h"
#include "tests/grid/gridwin_fixture.h"

namespace {

// A library message the window made for the program, cleared.
struct Seen {
    std::int32_t type, value1;
};

class GridCommandTest : public GridWindowTest {
protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        open();
        ASSERT_EQ(convert(GWF_BACKUP | GWF_ADDROWS), 0);
        windowselect(child);
    }
    Seen seen() {
        WindowMessage m;
        const std::int32_t t = take_message(m);
        return {t, m.VALUE1};
    }
    void change() {
        WGridPutCellInteger(0, 2, 1, 7);
        gd().bUnsaved = 1;
    }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.caption + ": " + b.text);
        return out;
    }
};

TEST_F(GridCommandTest, ClosingAsksAboutUnsavedChanges) {
    struct Case {
        const char* what;
        bool changed;
        std::string name;
        std::deque<int> answers;
        std::deque<std::string> files;
        std::vector<std::string> asked;
        bool closes;
        std::size_t file_dialogs;
    };
    const std::string named = dir.file("named.csv");
    const Case cases[] = {
        {"unchanged: nothing asked", false, "", {}, {}, {}, true, 0},
        {"changed, unnamed, Yes, the save dialog cancelled", true, "", {OS_IDYES}, {""},
         {"Quindarolex Grid Editor: Do you want to save changes?"}, false, 1},
        {"changed, unnamed, Yes, saved", true, "", {OS_IDYES}, {dir.file("new.csv")},
         {"Quindarolex Grid Editor: Do you want to save changes?"}, true, 1},
        {"changed, named, No", true, named, {OS_IDNO}, {},
         {"Quindarolex Grid Editor: Do you want to save changes to " + named + "?"}, true, 0},
        {"Cancel", true, "", {OS_IDCANCEL}, {}, {"Quindarolex Grid Editor: Do you want to save changes?"}, false, 0},
        {"a box that cannot be shown counts as Cancel", true, "", {0}, {},
         {"Quindarolex Grid Editor: Do you want to save changes?"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        file_dialogs.clear();
        box_answers = c.answers;
        file_answers = c.files;
        std::snprintf(rec().szFileName, sizeof rec().szFileName, "%s", c.name.c_str());
        gd().bUnsaved = 0;
        if (c.changed) change();
        seen();
        command(gridcmd::GridExit);
        EXPECT_EQ(box_texts(), c.asked);
        EXPECT_EQ(file_dialogs.size(), c.file_dialogs);
        const Seen s = seen();
        EXPECT_EQ(s.type == MsgClose, c.closes);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("new.csv")));
    // Without Save the window closes without asking; New clears without asking.
    WindowCloseChild(child);
    WindowOpenChild(child, 7 | 0x20, 30, 30, 520, 320, 0, {}, 0, "Wells");
    ASSERT_EQ(convert(GWF_NOSAVE), 0);
    change();
    boxes.clear();
    command(gridcmd::New);
    EXPECT_EQ(text_of(2, 1), "");
    EXPECT_EQ(seen().value1, gridcmd::New);
    change();
    os_send_message(frame(), OSM_CLOSE, 0, 0);
    EXPECT_EQ(seen().type, MsgClose);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GridCommandTest, SaveAndOpen) {
    // Save of an unnamed grid asks for a name; the backup of a new file fails
    // and the file is written all the same.
    const std::string file = dir.file("wells.csv");
    file_answers = {file};
    put(1, 1, "first");
    command(gridcmd::Save);
    ASSERT_EQ(file_dialogs.size(), 1u);
    EXPECT_EQ(file_dialogs[0].kind, OsCommonDialogKind::Save);
    EXPECT_EQ(file_dialogs[0].filters.size(), 2u);
    EXPECT_EQ(read_file(file).substr(0, 9), "\"first\",,");
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
    EXPECT_EQ(os_get_window_text(frame()), "Wells - [" + file + "]");
    EXPECT_EQ(seen().value1, gridcmd::Save);
    EXPECT_EQ(gd().bUnsaved, 0);
    // Saving again keeps the old file as ".bak".
    const std::string before = read_file(file);
    put(1, 1, "second");
    command(gridcmd::Save);
    EXPECT_EQ(read_file(file + ".bak"), before);
    EXPECT_EQ(read_file(file).substr(0, 10), "\"second\",,");
    // A file that cannot be written: "Error opening file", and the error stays.
    std::int32_t result = 1, type = 1;
    char name[260] = {};
    std::snprintf(name, sizeof name, "%s", dir.file("no/such/dir/x.csv").c_str());
    yygridwinsave(child, 0, result, type, 0, name, "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(box_texts().back(), "File Error: Error opening file");
    EXPECT_EQ(infoerror(1), 1);
    // Opening files with data errors: the message, the part read stays, the
    // current cell goes to the first one.
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
        std::string cell_1_2;
    };
    const Case cases[] = {
        {"text in a number column", "\"a\",12\r\n\"b\",x1\r\n", "Data Error: Non-numeric data found for numeric cell", "b"},
        {"number out of range", "\"a\",12\r\n\"b\",5000\r\n", "Data Error: Out of range value found for numeric cell", "b"},
        {"too many columns", "\"a\",12\r\n\"b\",1,,,,,,,,,\r\n", "Data Error: File contains too many rows/columns", ""},
        {"no such menu option", "\"a\",12\r\n\"b\",1,,,,\"zz\"\r\n", "Data Error: Non-matching data found for menu cell", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir.file("in.csv");
        write_file(in, c.bytes);
        boxes.clear();
        file_answers = {in};
        WGridSetCell(0, 3, 4);
        gd().bUnsaved = 0;
        yyseterror(77);
        command(gridcmd::Open);
        EXPECT_EQ(infoerror(1), 77);   // the error from before the command comes back
        EXPECT_EQ(box_texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(text_of(1, 1), "a");
        EXPECT_EQ(text_of(1, 2), c.cell_1_2);
        EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), (Ids{0, 0}));
        EXPECT_EQ(os_get_window_text(frame()), "Wells - [" + in + "]");
        EXPECT_EQ(seen().value1, gridcmd::Open);
        EXPECT_EQ(file_dialogs.back().kind, OsCommonDialogKind::Open);
    }
    // A file that cannot be read keeps the name and reports.
    boxes.clear();
    std::snprintf(name, sizeof name, "%s", dir.file("missing.csv").c_str());
    yygridwinload(child, 0, 0, result, type, name, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"File Error: Error opening file"}));
}

// A backup copy that fails (there is no file yet) does not stop the save and
// stays the last error; otherwise the error from before the command is back.
TEST_F(GridCommandTest, AFailedBackupCopyStaysTheLastErrorOfADoneSave) {
    struct Case {
        const char* what;
        std::int32_t backup;
        bool exists;
        int error;
    };
    const Case cases[] = {{"backup of a new file", 1, false, 13},
                          {"backup of a file", 1, true, 7},
                          {"no backup", 0, false, 7}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("save" + std::to_string(k++) + ".csv");
        if (c.exists) write_file(file, "old\r\n");
        char name[260] = {};
        std::snprintf(name, sizeof name, "%s", file.c_str());
        std::int32_t result = 0, type = 1;
        yyseterror(7);
        yygridwinsave(child, 0, result, type, c.backup, name, "");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(infoerror(1), c.error);
        EXPECT_EQ(read_file(file).substr(0, 3), "\"\",");  // the grid written, its first cell empty
        EXPECT_EQ(std::filesystem::exists(file + ".bak"), c.exists);
        EXPECT_TRUE(boxes.empty());
    }
    // Save As HTML copies the same way.
    const std::string page = dir.file("new.htm");
    os_set_wait_script([&] {
        const OsHandle d = yycurrentdialog();
        DialogScript::type_into(os_get_dlg_item(d, 1002), page);
        DialogScript::click(os_get_dlg_item(d, 1));
    });
    std::int32_t result = 0;
    yyseterror(7);
    yygridwinsavehtml(child, -1, -1, -1, -1, result, 1, "");
    os_set_wait_script({});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(infoerror(1), 13);
    EXPECT_NE(read_file(page).find("<table"), std::string::npos);
}

TEST_F(GridCommandTest, SaveAsHtmlProposesANameAndChecksIt) {
    struct Case {
        std::string grid_name, proposed;
    };
    const std::string sub = dir.file("v1.2");
    std::filesystem::create_directory(sub);
    const Case cases[] = {{sub + "/table.csv", sub + "/table.htm"},
                          {sub + "/table", sub + "/table.htm"},
                          {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid_name);
        std::string shown;
        bool selection_enabled = true;
        os_set_wait_script([&] {
            const OsHandle d = yycurrentdialog();
            shown = os_get_window_text(os_get_dlg_item(d, 1002));
            selection_enabled = os_is_window_enabled(os_get_dlg_item(d, 1018));
            DialogScript::click(os_get_dlg_item(d, 2));
        });
        std::int32_t result = 1;
        yygridwinsavehtml(child, -1, -1, -1, -1, result, 0, c.grid_name.c_str());
        os_set_wait_script({});
        EXPECT_EQ(shown, c.proposed);
        EXPECT_FALSE(selection_enabled);
        EXPECT_EQ(result, 0);
    }
    // A blank name is refused, an existing file asked about (typed with a
    // leading or a trailing blank too, as a person may); then saved with the
    // choices, which are kept.
    const std::string page = dir.file("page.htm");
    write_file(page, "old");
    box_answers = {OS_IDOK, OS_IDNO, OS_IDNO, OS_IDYES};
    int step = 0;
    os_set_wait_script([&] {
        const OsHandle d = yycurrentdialog();
        switch (step++) {
        case 0: DialogScript::type_into(os_get_dlg_item(d, 1002), ""); DialogScript::click(os_get_dlg_item(d, 1)); break;
        case 1: DialogScript::type_into(os_get_dlg_item(d, 1002), page); DialogScript::click(os_get_dlg_item(d, 1)); break;
        case 2: DialogScript::type_into(os_get_dlg_item(d, 1002), " " + page); DialogScript::click(os_get_dlg_item(d, 1)); break;
        case 3:
            DialogScript::type_into(os_get_dlg_item(d, 1002), page + "  ");
            DialogScript::click(os_get_dlg_item(d, 1006));
            DialogScript::type_into(os_get_dlg_item(d, 1013), "Wells");
            DialogScript::click(os_get_dlg_item(d, 1));
            break;
        default: DialogScript::click(os_get_dlg_item(d, 2)); break;
        }
    });
    command(gridcmd::SaveHtml);
    os_set_wait_script({});
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Select File: You must enter a filename",
                                                     "Select File: " + page + " already exists\rDo you want to replace it?",
                                                     "Select File: " + page + " already exists\rDo you want to replace it?",
                                                     "Select File: " + page + " already exists\rDo you want to replace it?"}));
    EXPECT_EQ(boxes[1].style, OS_MB_YESNO | OS_MB_ICONEXCLAMATION | OS_MB_DEFBUTTON2);
    const std::string html = read_file(page);
    EXPECT_EQ(html.substr(0, 14), "<h2>Wells</h2>");
    EXPECT_EQ(seen().value1, gridcmd::SaveHtml);
    EXPECT_EQ(grid_window_choices.html_table_only, 1);
    EXPECT_EQ(grid_window_choices.html_title, "Wells");
    EXPECT_FALSE(yyunitopened(quinda.LFNGEN));
}

// A name chosen in the file dialog comes back when it fits the file-name
// record (259 characters and the NUL). A longer one does not (the dialog says
// it did not fit, 1004): nothing is saved or opened, the window keeps its
// name and stays open.
TEST_F(GridCommandTest, AFileDialogAnswerLongerThanTheRecordSavesAndOpensNothing) {
    const std::string folder = dir.file(std::string(150, 'a'));
    std::filesystem::create_directory(folder);
    const auto name_of = [&](std::size_t length) {
        return folder + "/" + std::string(length - folder.size() - 5, 'b') + ".csv";
    };
    put(1, 1, "kept");
    struct Case {
        const char* what;
        std::int32_t command;
        std::size_t length;
        bool exists_before;
        std::deque<int> answers;
        std::size_t boxes;
        bool done;
    };
    const Case cases[] = {
        {"Save, a name that fills the record", gridcmd::Save, 259, false, {}, 0, true},
        {"Save, one character more", gridcmd::Save, 260, false, {}, 0, false},
        {"Save As", gridcmd::SaveAs, 260, false, {}, 0, false},
        {"Open", gridcmd::Open, 260, true, {}, 0, false},
        {"closing, Yes to saving", gridcmd::GridExit, 260, false, {OS_IDYES}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = name_of(c.length);
        ASSERT_EQ(name.size(), c.length);
        if (c.exists_before) write_file(name, "\"other\",1\r\n");
        else std::filesystem::remove(name);
        rec().szFileName[0] = '\0';
        yyGridTitle(frame());
        gd().bUnsaved = c.command == gridcmd::GridExit ? 1 : 0;
        boxes.clear();
        box_answers = c.answers;
        file_answers = {name};
        seen();
        yyseterror(7);
        command(c.command);
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(text_of(1, 1), "kept");
        EXPECT_EQ(std::filesystem::exists(name), c.exists_before || c.done);
        if (c.done) {
            EXPECT_EQ(seen().value1, c.command);
            EXPECT_EQ(infoerror(1), 13);   // the backup copy of a new file
            EXPECT_EQ(std::string(rec().szFileName), name);
            EXPECT_EQ(os_get_window_text(frame()), "Wells - [" + name + "]");
        } else {
            EXPECT_EQ(seen().type, 0);   // no report, no close
            EXPECT_EQ(infoerror(1), 1004);
            EXPECT_STREQ(rec().szFileName, "");
            EXPECT_EQ(os_get_window_text(frame()), "Wells");
        }
    }
}

// With a selection, Save As HTML offers it, chosen at first, and writes the
// selected cells alone; "whole grid" writes them all.
TEST_F(GridCommandTest, SaveAsHtmlOfTheSelectionOrTheWholeGrid) {
    const Texts wells = {"Alderbrook", "Birchwell", "Cedarpool", "Dunmoor"};
    for (int r = 1; r <= 4; ++r) put(1, r, wells[static_cast<std::size_t>(r - 1)]);
    struct Case {
        const char* what;
        bool whole;
        Texts written, left_out;
    };
    const Case cases[] = {
        {"the selection", false, {"Birchwell", "Cedarpool"}, {"Alderbrook", "Dunmoor"}},
        {"the whole grid", true, {"Alderbrook", "Birchwell", "Cedarpool", "Dunmoor"}, {}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string page = dir.file("sel" + std::to_string(k++) + ".htm");
        yygridselectrange(rec().hGrid, 1, 2, 0, 0);
        bool offered = false, chosen = false;
        os_set_wait_script([&] {
            const OsHandle d = yycurrentdialog();
            offered = os_is_window_enabled(os_get_dlg_item(d, 1018));
            chosen = os_send_message(os_get_dlg_item(d, 1018), BM_GETCHECK, 0, 0) == 1;
            if (c.whole) DialogScript::click(os_get_dlg_item(d, 1017));
            DialogScript::type_into(os_get_dlg_item(d, 1002), page);
            DialogScript::click(os_get_dlg_item(d, 1));
        });
        command(gridcmd::SaveHtml);
        os_set_wait_script({});
        EXPECT_TRUE(offered);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(seen().value1, gridcmd::SaveHtml);
        const std::string html = read_file(page);
        for (const std::string& t : c.written) EXPECT_NE(html.find(t), std::string::npos) << t;
        for (const std::string& t : c.left_out) EXPECT_EQ(html.find(t), std::string::npos) << t;
    }
}

// A page name typed longer than a file-name record (the program's field
// takes it) is written whole: cut to fit, it would name another file.
TEST_F(GridCommandTest, SaveAsHtmlWritesALongTypedNameWhole) {
    const std::string folder = dir.file(std::string(150, 'a'));
    std::filesystem::create_directory(folder);
    const std::string page = folder + "/" + std::string(150, 'c') + ".htm";
    const std::string cut = page.substr(0, 259);
    write_file(cut, "old");
    int step = 0;
    os_set_wait_script([&] {
        const OsHandle d = yycurrentdialog();
        if (step++ == 0) {
            os_send_message(os_get_dlg_item(d, 1002), EM_LIMITTEXT, 1000, 0);
            DialogScript::type_into(os_get_dlg_item(d, 1002), page);
            DialogScript::click(os_get_dlg_item(d, 1));
        } else {
            DialogScript::click(os_get_dlg_item(d, 2));
        }
    });
    command(gridcmd::SaveHtml);
    os_set_wait_script({});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(seen().value1, gridcmd::SaveHtml);
    EXPECT_NE(read_file(page).find("<table"), std::string::npos);
    EXPECT_EQ(read_file(cut), "old");
    // Browse hands back a name as long as a file-name record takes.
    const std::string browsed = folder + "/" + std::string(259 - folder.size() - 5, 'd') + ".htm";
    ASSERT_EQ(browsed.size(), 259u);
    file_answers = {browsed};
    std::string shown;
    step = 0;
    os_set_wait_script([&] {
        const OsHandle d = yycurrentdialog();
        if (step++ == 0) {
            DialogScript::click(os_get_dlg_item(d, 1003));
        } else {
            shown = os_get_window_text(os_get_dlg_item(d, 1002));
            DialogScript::click(os_get_dlg_item(d, 2));
        }
    });
    command(gridcmd::SaveHtml);
    os_set_wait_script({});
    EXPECT_EQ(shown, browsed);
}

// Texts typed into the grid window's dialogs are read whole up to their
// records and refused past them, never cut: Browse offers the file dialog a
// typed name only as long as a file-name record holds (259 characters, the
// blanks around it not counted), and Find searches for a text of at most the
// 1023 characters its record holds. A refusal says so and the dialog stays up
// with the field ready (a later click on Cancel ends it).
TEST_F(GridCommandTest, TypedNamesAndFindTextsUpToTheirRecords) {
    const std::string folder = dir.file(std::string(150, 'a'));
    const auto name_of = [&](std::size_t length) { return folder + "/" + std::string(length - folder.size() - 5, 'p') + ".htm"; };
    struct Case {
        const char* what;
        std::int32_t command;
        std::string typed;
        std::vector<std::string> boxes;
        std::vector<std::string> offered;   // to the file dialog
        std::string find_text;              // kept by the window afterwards
    };
    const Case cases[] = {
        {"Browse, a name at the record", gridcmd::SaveHtml, "  " + name_of(259) + " ", {}, {name_of(259)}, "kept"},
        {"Browse, a name one past it", gridcmd::SaveHtml, name_of(260),
         {"Save As HTML: The entry has 260 characters; at most 259 fit."}, {}, "kept"},
        {"Find, a text at the record", gridcmd::Find, std::string(1023, 'w') + "  ", {"Find: End of grid reached"}, {},
         std::string(1023, 'w')},
        {"Find, a text one past it", gridcmd::Find, std::string(1024, 'w'),
         {"Find: The entry has 1024 characters; at most 1023 fit."}, {}, "kept"},
    };
    put(1, 1, "first");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        file_dialogs.clear();
        std::snprintf(rec().szFindText, sizeof rec().szFindText, "kept");
        int step = 0;
        bool up_after_refusal = false;
        os_set_wait_script([&] {
            const OsHandle d = yycurrentdialog();
            if (!d) return;
            const OsHandle field = os_get_dlg_item(d, 1002);
            if (step++ == 0) {
                os_send_message(field, EM_LIMITTEXT, 2000, 0);
                DialogScript::type_into(field, c.typed);
                DialogScript::click(os_get_dlg_item(d, c.command == gridcmd::Find ? 1 : 1003));
            } else {
                up_after_refusal = os_get_focus() == field && os_get_window_text(field) == c.typed;
                DialogScript::click(os_get_dlg_item(d, 2));
            }
        });
        command(c.command);
        os_set_wait_script({});
        EXPECT_EQ(box_texts(), c.boxes);
        std::vector<std::string> offered;
        for (const auto& f : file_dialogs) offered.push_back(f.directory + "/" + f.name);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(std::string(rec().szFindText), c.find_text);
        if (c.boxes.size() == 1 && c.boxes[0].find("The entry has") != std::string::npos) {
            EXPECT_TRUE(up_after_refusal);
        }
    }
}

// The page title of Save As HTML is read whole up to its record of 1,024
// characters and written so; a longer one is refused with the dialog up, and
// neither the page nor the title kept for next time is touched.
TEST_F(GridCommandTest, TheHtmlTitleWholeUpToItsRecord) {
    const std::string page = dir.file("titled.htm");
    put(1, 1, "first");
    struct Case {
        std::size_t length;
        bool taken;
    };
    for (const Case c : {Case{1024, true}, Case{1025, false}}) {
        SCOPED_TRACE(c.length);
        write_file(page, "old");
        boxes.clear();
        grid_window_choices.html_title = "kept";
        const std::string title(c.length, 't');
        int step = 0;
        bool up_after_refusal = false;
        box_answers = {OS_IDYES};
        os_set_wait_script([&] {
            const OsHandle d = yycurrentdialog();
            if (!d) return;
            const OsHandle field = os_get_dlg_item(d, 1013);
            if (step++ == 0) {
                DialogScript::type_into(os_get_dlg_item(d, 1002), page);
                os_send_message(field, EM_LIMITTEXT, 2000, 0);
                DialogScript::type_into(field, title + "  ");
                DialogScript::click(os_get_dlg_item(d, 1));
            } else {
                up_after_refusal = os_get_focus() == field;
                DialogScript::click(os_get_dlg_item(d, 2));
            }
        });
        command(gridcmd::SaveHtml);
        os_set_wait_script({});
        if (c.taken) {
            EXPECT_EQ(grid_window_choices.html_title, title);
            EXPECT_NE(read_file(page).find("<title>" + title + "</title>"), std::string::npos);
        } else {
            EXPECT_EQ(box_texts(), std::vector<std::string>{"Save As HTML: The entry has 1025 characters; at most 1024 fit."});
            EXPECT_TRUE(up_after_refusal);
            EXPECT_EQ(grid_window_choices.html_title, "kept");
            EXPECT_EQ(read_file(page), "old");
        }
    }
}

// While a dialog is up next to the grid window, the other windows, the
// program's own root window included, are painted from their snapshots;
// the grid window itself goes on drawing. Afterwards no snapshot is left.
TEST_F(GridCommandTest, DialogsNearTheWindowSnapshotEveryOtherWindow) {
    ASSERT_NE(wtab.wWindow[0], 0);
    ASSERT_TRUE(os_is_window_visible(wtab.wWindow[0]));
    const auto slot = static_cast<std::size_t>(child);
    bool root = false, own = true, blit = false;
    os_set_wait_script([&] {
        root = wtab.hImage[0] != 0 && wtab.nImage[0] == 1;
        own = wtab.hImage[slot] != 0;
        blit = wtab.wBlitOn == 1;
        DialogScript::click(os_get_dlg_item(yycurrentdialog(), 2));
    });
    command(gridcmd::Find);
    os_set_wait_script({});
    EXPECT_TRUE(root);
    EXPECT_FALSE(own);
    EXPECT_TRUE(blit);
    EXPECT_EQ(wtab.hImage[0], 0);
    EXPECT_EQ(wtab.nImage[0], 0);
    EXPECT_EQ(wtab.wBlitOn, 0);
}

TEST_F(GridCommandTest, FindSortAndGoto) {
    for (int r = 1; r <= 4; ++r) put(1, r, std::string("well ") + static_cast<char>('a' + r));
    WGridPutCellInteger(0, 2, 3, 42);
    // Find: the dialog with the kept text; an empty text only rings.
    const std::int32_t beeps = os_beep_count();
    int step = 0;
    std::string numbers_shown;
    os_set_wait_script([&] {
        const OsHandle d = yycurrentdialog();
        if (step++ == 0) {
            numbers_shown = os_is_window_visible(os_get_dlg_item(d, 1004)) ? "shown" : "hidden";
            DialogScript::type_into(os_get_dlg_item(d, 1002), "");
        } else {
            DialogScript::type_into(os_get_dlg_item(d, 1002), "WELL D");
        }
        DialogScript::click(os_get_dlg_item(d, 1));
    });
    command(gridcmd::Find);
    os_set_wait_script({});
    EXPECT_EQ(os_beep_count(), beeps + 1);
    EXPECT_EQ(numbers_shown, "shown");
    EXPECT_STREQ(rec().szFindText, "WELL D");
    EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), (Ids{0, 2}));
    // Find Next goes on from there without a dialog, and says when it is through.
    boxes.clear();
    command(gridcmd::FindNext);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Find: End of grid reached"}));
    EXPECT_EQ(boxes[0].style, OS_MB_OK | OS_MB_ICONINFORMATION);

    // Sort: captions, "Column n" where there is none; the choices are kept.
    std::vector<std::string> offered;
    os_dialog_set_script([&](OsWindow copy) {
        const OsHandle list = os_get_dlg_item(copy, 1002);
        offered.clear();
        const auto n = os_send_message(list, CB_GETCOUNT, 0, 0);
        for (std::intptr_t i = 0; i < n; ++i) {
            char buf[64] = {};
            os_send_message(list, CB_GETLBTEXT, static_cast<std::uintptr_t>(i), reinterpret_cast<std::intptr_t>(buf));
            offered.push_back(buf);
        }
        os_send_message(list, CB_SETCURSEL, 0, 0);
        DialogScript::click(os_get_dlg_item(copy, 1005));
        DialogScript::click(os_get_dlg_item(copy, 1006));
        DialogScript::click(os_get_dlg_item(copy, 1));
    });
    command(gridcmd::Sort);
    EXPECT_EQ(offered, (Texts{"Text", "Count", "Depth", "Head", "Column 5", "plain", "Column 7"}));
    EXPECT_EQ(seen().value1, gridcmd::Sort);
    EXPECT_EQ((Texts{text_of(1, 1), text_of(1, 2), text_of(1, 6)}), (Texts{"well e", "well d", ""}));
    bool descending = false, match = false;
    os_dialog_set_script([&](OsWindow copy) {
        descending = os_send_message(os_get_dlg_item(copy, 1005), BM_GETCHECK, 0, 0) == 1;
        match = os_send_message(os_get_dlg_item(copy, 1006), BM_GETCHECK, 0, 0) == 1;
        DialogScript::click(os_get_dlg_item(copy, 2));
    });
    command(gridcmd::Sort);
    EXPECT_TRUE(descending);
    EXPECT_TRUE(match);
    EXPECT_EQ(seen().type, 0);   // cancelled: no report

    // Goto Row: caption, label, range; the column stays.
    WGridSetCell(0, 2, 1);
    std::string caption, label;
    os_dialog_set_script([&](OsWindow copy) {
        caption = os_get_window_text(yycurrentdialog());
        label = os_get_window_text(os_get_dlg_item(yycurrentdialog(), 1001));
        DialogScript::type_into(os_get_dlg_item(copy, 1002), "4");
        DialogScript::click(os_get_dlg_item(copy, 1));
    });
    command(gridcmd::GotoRow);
    EXPECT_EQ(caption, "Goto Row");
    EXPECT_EQ(label, "&Row");
    EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), (Ids{1, 3}));
    os_dialog_set_script({});
}

// Goto Cell, Row and Column: the dialog offers the current cell (1-based),
// OK makes the typed cell current; a number out of range or an empty field
// moves nothing, and the error from before the command comes back.
TEST_F(GridCommandTest, GotoCellRowAndColumn) {
    struct Case {
        const char* what;
        std::int32_t command;
        std::string column, row;   // typed; "-" leaves the field as offered
        std::string caption, label;
        Ids offered, cell;         // 1-based offered column and row, 0-based cell after
    };
    const Case cases[] = {
        {"cell", gridcmd::GotoCell, "3", "5", "Goto Cell", "Column", {2, 3}, {2, 4}},
        {"column", gridcmd::GotoColumn, "5", "-", "Goto Column", "&Column", {2}, {4, 2}},
        {"row", gridcmd::GotoRow, "-", "1", "Goto Row", "&Row", {3}, {1, 0}},
        {"row out of range", gridcmd::GotoRow, "-", "99", "Goto Row", "&Row", {3}, {1, 2}},
        {"column 0", gridcmd::GotoColumn, "0", "-", "Goto Column", "&Column", {2}, {1, 2}},
        {"cell with an empty row", gridcmd::GotoCell, "1", "", "Goto Cell", "Column", {2, 3}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WGridSetCell(0, 2, 3);
        std::string caption, label;
        Ids offered;
        os_dialog_set_script([&](OsWindow copy) {
            const OsHandle d = yycurrentdialog();
            caption = os_get_window_text(d);
            label = os_get_window_text(os_get_dlg_item(d, 1001));
            const bool cell = c.command == gridcmd::GotoCell;
            for (std::int32_t id : cell ? Ids{1002, 1004} : Ids{1002})
                offered.push_back(std::stoi(os_get_window_text(os_get_dlg_item(copy, id))));
            const std::string& first = c.command == gridcmd::GotoRow ? c.row : c.column;
            if (first != "-") DialogScript::type_into(os_get_dlg_item(copy, 1002), first);
            if (cell && c.row != "-") DialogScript::type_into(os_get_dlg_item(copy, 1004), c.row);
            DialogScript::click(os_get_dlg_item(copy, 1));
            if (os_is_window(copy)) DialogScript::click(os_get_dlg_item(copy, 2));   // OK refused
        });
        yyseterror(7);
        command(c.command);
        os_dialog_set_script({});
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), c.cell);
        EXPECT_EQ(infoerror(1), 7);
    }
}

TEST_F(GridWindowTest, FindOnlyWhereThereIsSomethingToSearch) {
    open(8906);
    ASSERT_EQ(convert(), 0);
    WGridPutCellDouble(0, 2, 3, 2.5);
    std::string numbers_box = "?";
    os_set_wait_script([&] {
        const OsHandle d = yycurrentdialog();
        numbers_box = os_is_window_visible(os_get_dlg_item(d, 1004)) ? "shown" : "hidden";
        DialogScript::type_into(os_get_dlg_item(d, 1002), "2.5");
        DialogScript::click(os_get_dlg_item(d, 1));
    });
    command(gridcmd::Find);
    os_set_wait_script({});
    EXPECT_EQ(numbers_box, "hidden");
    EXPECT_EQ(rec().bFindNumbers, 1);
    EXPECT_EQ((Ids{gd().iCurrentColumn, gd().iCurrentRow}), (Ids{1, 2}));
    WindowCloseChild(child);
    WDialogUnload();
    open(8905);
    ASSERT_EQ(convert(), 0);
    command(gridcmd::Find);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Grid contains no searchable columns");
    EXPECT_EQ(boxes[0].caption, "Find");
}

TEST_F(GridWindowTest, RowCommandsAtTheLastAndOnlyRow) {
    struct Case {
        const char* what;
        std::int32_t flags;
        std::int32_t rows_in_use;
        std::int32_t command;
        std::int32_t rows_after;
        bool after_greyed;   // Insert Row After grey before the command
    };
    const Case cases[] = {
        {"insert after the last row, adding rows", GWF_ADDROWS, 3, gridcmd::InsertAfter, 4, false},
        {"insert after the last row, rows fixed", 0, 3, gridcmd::InsertAfter, 3, true},
        {"insert after the last allocated row", GWF_ADDROWS, 6, gridcmd::InsertAfter, 6, true},
        {"delete the only row, adding rows: emptied", GWF_ADDROWS | GWF_MOVELABELS, 1, gridcmd::DeleteRow, 1, false},
    };
    ASSERT_EQ(load(8901), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOpenChild(child, 7 | 0x20, 30, 30, 520, 320, 0, {}, 0, "Wells");
        ASSERT_EQ(convert(c.flags), 0);
        windowselect(child);
        WGridRows(0, c.rows_in_use);
        for (int r = 1; r <= c.rows_in_use; ++r) {
            WGridPutCellInteger(0, 2, r, r);
            WGridPutCellOption(0, 6, r, 3);
        }
        WGridSetCell(0, 1, c.rows_in_use);
        gd().bUnsaved = gd().bChanged = 0;
        os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hEditMenu), 1);
        EXPECT_EQ((os_get_menu_state(rec().hEditMenu, gridcmd::InsertAfter, OS_MF_BYCOMMAND) & OS_MF_GRAYED) != 0,
                  c.after_greyed);
        take_message(*std::make_unique<WindowMessage>());
        command(c.command);
        WindowMessage m;
        EXPECT_EQ(take_message(m), MsgMenu);
        EXPECT_EQ(m.VALUE1, c.command);
        EXPECT_EQ(gd().nRows, c.rows_after);
        EXPECT_EQ((Ids{gd().bUnsaved, gd().bChanged}), (Ids{1, 1}));
        if (c.command == gridcmd::InsertAfter && c.rows_after > c.rows_in_use) {
            std::int32_t option = 0;
            WGridGetCellMenu(0, 6, c.rows_after, option);
            EXPECT_EQ(option, 1);
            EXPECT_EQ(text_of(2, c.rows_after), "");
        }
        if (c.command == gridcmd::DeleteRow) {
            EXPECT_EQ(text_of(2, 1), "");
            std::int32_t option = 0;
            WGridGetCellMenu(0, 6, 1, option);
            EXPECT_EQ(option, 1);
        }
        WindowCloseChild(child);
    }
}

TEST_F(GridCommandTest, MenuStatesPromptsTooltipsAndKeys) {
    // Without a selection, with nothing selected in the editor and an empty
    // clipboard, the editing commands are grey; Find Next waits for a text.
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hEditMenu), 1);
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hFileMenu), 0);
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hSearchMenu), 2);
    const auto grey = [](OsMenu m, std::int32_t id) {
        return (os_get_menu_state(m, static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND) & OS_MF_GRAYED) != 0;
    };
    EXPECT_TRUE(grey(rec().hFileMenu, gridcmd::PrintSelection));
    EXPECT_TRUE(grey(rec().hEditMenu, gridcmd::Cut));
    EXPECT_TRUE(grey(rec().hEditMenu, gridcmd::Copy));
    EXPECT_FALSE(grey(rec().hEditMenu, gridcmd::Sort));
    EXPECT_TRUE(grey(rec().hSearchMenu, gridcmd::FindNext));
    // A selection lights them up; Select All makes one.
    command(gridcmd::SelectAll);
    EXPECT_EQ((Ids{gd().iSelFirstRow, gd().iSelLastRow, gd().iSelFirstColumn, gd().iSelLastColumn}), (Ids{0, 5, 0, 6}));
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hEditMenu), 1);
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hFileMenu), 0);
    EXPECT_FALSE(grey(rec().hFileMenu, gridcmd::PrintSelection));
    EXPECT_FALSE(grey(rec().hEditMenu, gridcmd::Cut));
    EXPECT_FALSE(grey(rec().hEditMenu, gridcmd::Copy));
    // A disabled cell greys Sort and the row commands unless told to ignore it.
    std::int32_t s = 0;
    yygridcellstate(s, 1, 4, 0);
    WGridSetCell(0, 1, 2);
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hEditMenu), 1);
    EXPECT_TRUE(grey(rec().hEditMenu, gridcmd::Sort));
    EXPECT_TRUE(grey(rec().hEditMenu, gridcmd::InsertBefore));
    EXPECT_TRUE(grey(rec().hEditMenu, gridcmd::DeleteRow));
    rec().iIgnoreDisabled = GWF_IGNOREDISABLED;
    os_send_message(frame(), OSM_INITMENUPOPUP, static_cast<std::uintptr_t>(rec().hEditMenu), 1);
    EXPECT_FALSE(grey(rec().hEditMenu, gridcmd::Sort));
    EXPECT_FALSE(grey(rec().hEditMenu, gridcmd::DeleteRow));

    // Prompts in the status bar's simple mode while the menu is open.
    os_send_message(frame(), OSM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(os_send_message(rec().hStatusBar, OSM_SB_ISSIMPLE, 0, 0), 1);
    struct Prompt {
        std::uintptr_t wp;
        std::intptr_t lp;
        const char* text;
    };
    const std::uintptr_t popup = static_cast<std::uintptr_t>(OS_MF_POPUP) << 16;
    const Prompt prompts[] = {
        {popup | 0, os_get_menu(frame()), "Commands to Load and Save files"},
        {popup | 2, os_get_menu(frame()), "Commands for Searching and Navigation"},
        {gridcmd::SaveHtml, rec().hFileMenu, "Saves the grid as an HTML document"},
        {gridcmd::InsertAfter, rec().hEditMenu, "Inserts a row into the grid, after the current row"},
        {gridcmd::GotoColumn, rec().hSearchMenu, "Moves to the specified column"},
    };
    for (const Prompt& p : prompts) {
        os_send_message(frame(), OSM_MENUSELECT, p.wp, p.lp);
        EXPECT_EQ(status_text(OS_SB_SIMPLEID), p.text);
    }
    os_send_message(frame(), OSM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(os_send_message(rec().hStatusBar, OSM_SB_ISSIMPLE, 0, 0), 0);

    // Tooltips of the window's own bar.
    Texts tips;
    for (int i : {0, 1, 2, 4, 6, 8, 9, 10}) tips.push_back(os_input_tooltip(rec().hGridToolbar, i));
    EXPECT_EQ(tips, (Texts{"New", "Open", "Save", "Print", "Find", "Cut", "Copy", "Paste"}));

    // The program's keys reach the window's commands through the fetch:
    // Ctrl+E deletes the current row.
    rec().iIgnoreDisabled = 0;
    yygridcellstate(s, 1, 4, 1);
    WGridSetCell(0, 1, 2);
    put(1, 2, "gone");
    put(1, 3, "stays");
    os_input_key(gd().hEditor, 'E', OS_IN_CONTROL);
    WindowMessage m;
    std::int32_t type = 0;
    wmessagepeek(type, m);
    EXPECT_EQ(type, MsgMenu);
    EXPECT_EQ(m.VALUE1, gridcmd::DeleteRow);
    EXPECT_EQ(text_of(1, 2), "stays");
}

TEST_F(GridCommandTest, PrintNeedsAPrinterAndKeepsItsChoices) {
    hcstate.printer_to_change().PrinterAvailable = 0;
    command(gridcmd::Print);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Error: No printer installed"}));
    EXPECT_EQ(boxes[0].style, OS_MB_OK | OS_MB_ICONSTOP);
    EXPECT_EQ(seen().type, 0);
    // With a printer: the dialog shows option set 2; the choices go back to it.
    hcstate.printer_to_change().PrinterAvailable = 1;
    TempDir out;
    os_config().print_directory = out.path().string();
    os_config().printer_name.clear();
    std::snprintf(rec().szFileName, sizeof rec().szFileName, "%s", "/data/wells.csv");
    std::int32_t rows = 0, cols = 0, repeat = 0, text = 0, back = 0, scale = 0;
    yygridprintsetopt(1, 1, 1, 1, 1, 100, 2);
    // The user turns row lines off, headers to once, text colours only, 80 %, and ends with a button.
    bool shown_rows = false;
    const auto choose = [&](std::int32_t button) {
        os_set_wait_script([&, button] {
            const OsHandle d = yycurrentdialog();
            shown_rows = os_send_message(os_get_dlg_item(d, 1002), BM_GETCHECK, 0, 0) == 1;
            for (std::int32_t id : {1002, 1005, 1009}) DialogScript::click(os_get_dlg_item(d, id));
            DialogScript::type_into(os_get_dlg_item(d, 1012), "80");
            DialogScript::click(os_get_dlg_item(d, button));
        });
        command(gridcmd::Print);
        os_set_wait_script({});
    };
    choose(2);
    yygridprintgetopt(rows, cols, repeat, text, back, scale, 2);
    EXPECT_TRUE(shown_rows);
    EXPECT_EQ((Ids{rows, cols, repeat, text, back, scale}), (Ids{1, 1, 1, 1, 1, 100}));   // cancelled: unchanged
    choose(1);
    yygridprintgetopt(rows, cols, repeat, text, back, scale, 2);
    EXPECT_EQ((Ids{rows, cols, repeat, text, back, scale}), (Ids{0, 1, 0, 1, 0, 80}));
    EXPECT_FALSE(os_is_window(yycurrentdialog()) && dialog_state.current_id == GridPrintDialog);
    // The printed document is named after the window's file.
    EXPECT_TRUE(std::filesystem::exists(out.file("_data_wells.csv.pdf")));
    EXPECT_FALSE(std::filesystem::exists(out.file("Untitled Grid.pdf")));
}

// Print sends the whole grid to the printer and Print Selection the selected
// cells alone: the printed pages read back. The page set-up button of the
// print dialog leaves the dialog up.
TEST_F(GridCommandTest, PrintAndPrintSelectionReadBack) {
    hcstate.printer_to_change().PrinterAvailable = 1;
    TempDir out;
    os_config().print_directory = out.path().string();
    os_config().printer_name.clear();
    const Texts wells = {"Alderbrook", "Birchwell", "Cedarpool", "Dunmoor"};
    for (int r = 1; r <= 4; ++r) put(1, r, wells[static_cast<std::size_t>(r - 1)]);
    WGridPutCellInteger(0, 2, 2, 42);
    struct Case {
        const char* what;
        std::int32_t command;
        bool select;
        Texts printed, left_out;
    };
    const Case cases[] = {
        {"the whole grid", gridcmd::Print, false, {"Alderbrook", "Birchwell", "Cedarpool", "Dunmoor", "42", "Head"}, {}},
        {"rows 2 and 3 of the first column", gridcmd::PrintSelection, true, {"Birchwell", "Cedarpool"},
         {"Alderbrook", "Dunmoor", "42", "Head"}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "grid" + std::to_string(k++);
        std::snprintf(rec().szFileName, sizeof rec().szFileName, "%s", name.c_str());
        if (c.select) yygridselectrange(rec().hGrid, 1, 2, 0, 0);
        // The page set-up button first: its dialog comes and the print dialog stays.
        int step = 0;
        file_dialogs.clear();
        os_set_wait_script([&] {
            const OsHandle d = yycurrentdialog();
            DialogScript::click(os_get_dlg_item(d, step++ == 0 ? 1014 : 1));
        });
        command(c.command);
        os_set_wait_script({});
        ASSERT_EQ(file_dialogs.size(), 1u);
        EXPECT_EQ(file_dialogs[0].kind, OsCommonDialogKind::PageSetup);
        EXPECT_EQ(step, 2);
        EXPECT_EQ(seen().value1, c.command);
        const std::string pdf = out.file(name + ".pdf"), txt = out.file(name + ".txt");
        ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
        const std::string printed = read_file(txt);
        for (const std::string& t : c.printed) EXPECT_NE(printed.find(t), std::string::npos) << t;
        for (const std::string& t : c.left_out) EXPECT_EQ(printed.find(t), std::string::npos) << t;
    }
}

}  // namespace
