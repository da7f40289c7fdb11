// The program as a modeller drives it: real keys, clicks, menus, tool-bar
// buttons, dialogs and close boxes into the real windows, the program's own
// loop taking them. The screen grabs are kept under build/person-grabs.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "app/records/records.h"
#include "lib/dialog/dialog.h"
#include "lib/window/text.h"
#include "platform/application/os_menu.h"
#include "platform/controls/os_msgbox.h"
#include <algorithm>
#include <memory>
#include "platform/application/os_window.h"
#include "tests/app/support/person_support.h"

namespace {

using Steps = std::vector<OsUserStep>;

struct View {
    float x0, y0, x1, y1;
};
View view() { return {dat9.vxmin, dat9.vymin, dat9.vxmax, dat9.vymax}; }

}  // namespace

TEST_F(PersonTest, KeysOnTheKeyboardZoomAndPanTheMap) {
    View before{}, after{};
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        grab("loaded"),
        check("the view", [&] { before = view(); }),
        key(OS_VK_ADD, OS_IN_KEYPAD),
        check("zoomed in", [&] {
            after = view();
            const float w = before.x1 - before.x0;
            EXPECT_NEAR(after.x1 - after.x0, 0.8f * w, 1e-3f * w);
        }),
        click_map(300, 200),
        key(OS_VK_SUBTRACT, OS_IN_KEYPAD),
        check("zoomed out again", [&] {
            const float w = after.x1 - after.x0;
            EXPECT_NEAR(dat9.vxmax - dat9.vxmin, 1.1f * w, 1e-3f * w);
            after = view();
        }),
        key(OS_VK_LEFT),
        check("panned", [&] {
            const float w = after.x1 - after.x0;
            EXPECT_NEAR(dat9.vxmin, after.x0 + 0.1f * w, 1e-3f * w);
        }),
        close_main(),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(std::filesystem::exists("zeltramo.ini"));
}

TEST_F(PersonTest, TheMenuBarIsReachedFromTheKeyboard) {
    // The bar: FEM file, Print, Make WMF, Grid, Options, Profile, Calculation,
    // Intersect, Flowlines, Plot, (Un)Zoom, Save, Help, End.
    View before{};
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        check("the view", [&] { before = view(); }),
        key(OS_VK_ADD, OS_IN_KEYPAD),
        check("zoomed in", [&] { EXPECT_LT(dat9.vxmax - dat9.vxmin, before.x1 - before.x0); }),
        // F10, then Left round the end of the bar to (Un)Zoom, Down into it, Enter on Original.
        menu_key("", OS_VK_F10),
        menu_key("bar 0", OS_VK_LEFT, "bar-entered"),
        menu_key("bar 13", OS_VK_LEFT),
        menu_key("bar 12", OS_VK_LEFT),
        menu_key("bar 11", OS_VK_LEFT),
        menu_key("bar 10", OS_VK_DOWN),
        menu_key("popup Original", OS_VK_RETURN, "unzoom-open"),
        check("the original view is back", [&] {
            const float w = before.x1 - before.x0;
            EXPECT_NEAR(dat9.vxmin, before.x0, 1e-4f * w);
            EXPECT_NEAR(dat9.vxmax, before.x1, 1e-4f * w);
            EXPECT_EQ(os_user_menu_sight(frame()), "");
        }),
        // Alt alone enters too, and Escape leaves without a command: the
        // next key is the map's again.
        menu_key("", OS_VK_MENU),
        menu_key("bar 0", OS_VK_RIGHT),
        menu_key("bar 1", OS_VK_ESCAPE),
        key(OS_VK_ADD, OS_IN_KEYPAD),
        check("no command came, the key zoomed", [&] {
            EXPECT_FALSE(os_user_modal_up());
            EXPECT_NEAR(dat9.vxmax - dat9.vxmin, 0.8f * (before.x1 - before.x0), 1e-3f * (before.x1 - before.x0));
        }),
        // End is a command on the bar itself: Enter chooses it.
        menu_key("", OS_VK_F10),
        menu_key("bar 0", OS_VK_LEFT),
        menu_key("bar 13", OS_VK_RETURN),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

namespace {

// The close box in the caption of a child window, in its client pixels.
OsPoint child_close_box(OsWindow frame) {
    OsRect w, c;
    os_get_window_rect(frame, w);
    os_get_client_rect(frame, c);
    const std::int32_t b = (w.width() - c.width()) / 2;
    const std::int32_t top = w.height() - c.height() - b;   // border and caption
    const std::int32_t cap = top - b;
    return {c.width() + b - b - cap / 2, -cap / 2};
}

}  // namespace

namespace {

// The page size pdfinfo reads, as "W x H".
std::string pdf_page_size(const std::string& file) {
    const std::string info = run_command("pdfinfo '" + file + "'");
    std::smatch m;
    if (!std::regex_search(info, m, std::regex(R"(Page size: +([0-9.]+) x ([0-9.]+) pts)"))) return info;
    return std::to_string(std::lround(std::stod(m[1]))) + " x " + std::to_string(std::lround(std::stod(m[2])));
}

}  // namespace

TEST_F(PersonTest, PageSetUpTakesEffectAndIsOfferedAgain) {
    if (!have_program("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Print"}),
        choose("Paper size", "A3"),
        tick("Portrait"),
        toolkit_dialog("Page Setup", "OK"),
        check("the page is A3 portrait", [] { EXPECT_EQ(pdf_page_size("Zeltramo Print.pdf"), "842 x 1191"); }),
        menu({"Print"}),
        {"the last choice shown", false, [] {
             if (!os_user_modal_up() || os_user_choice("Paper size").empty()) return false;
             EXPECT_EQ(os_user_choice("Paper size").rfind("A3", 0), 0u) << os_user_choice("Paper size");
             EXPECT_TRUE(os_user_checked("Portrait"));
             EXPECT_FALSE(os_user_checked("Landscape"));
             return true;
         }},
        choose("Paper size", "Letter"),
        tick("Landscape"),
        toolkit_dialog("Page Setup", "OK"),
        check("the page is Letter landscape", [] { EXPECT_EQ(pdf_page_size("Zeltramo Print (2).pdf"), "792 x 612"); }),
        close_main(),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

// Print opens the page set-up with the margins of the printer's page, which
// the printer query describes in whole points: an inch left and top, and
// the paper less two inches, its points truncated, as the printable size.
// On Letter (whole points) that is an inch on each side; the PDF printer's
// A4 in landscape is 594 by 842 whole points, so the bottom keeps what the
// 210 mm paper has beyond 450 points.
TEST_F(PersonTest, PageSetUpOpensWithTheMarginsOfThePrintersPage) {
    const struct {
        int measures;   // the locale's: 1 imperial, 2 metric
        const char* paper;
        std::vector<std::string> margins;   // left, right, top, bottom
    } cases[] = {
        {1, "Letter", {"1.00 in", "1.00 in", "1.00 in", "1.00 in"}},
        {2, "A4", {"25.4 mm", "25.4 mm", "25.4 mm", "25.9 mm"}},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        if (!first) restart();
        first = false;
        os_config().measurement_system = c.measures;
        run(Steps{
            answer("Read default settings from ini file?", "Yes"),
            menu({"Print"}),
            {"the page set-up as it opens", false, [&c] {
                 if (!os_user_modal_up() || os_user_choice("Bottom").empty()) return false;
                 EXPECT_EQ(os_user_choice("Paper size").rfind(c.paper, 0), 0u) << os_user_choice("Paper size");
                 EXPECT_TRUE(os_user_checked("Landscape"));
                 EXPECT_EQ((std::vector<std::string>{os_user_choice("Left"), os_user_choice("Right"),
                                                     os_user_choice("Top"), os_user_choice("Bottom")}),
                           c.margins);
                 return true;
             }},
            toolkit_dialog("Page Setup", "Cancel"),
            close_main(),
        });
        EXPECT_EQ(exits, std::vector<int>{0});
    }
}

// Help without a model says so in a box whose caption is far longer than
// its text: the box is wide enough for the window manager to show the
// caption whole.
TEST_F(PersonTest, AMessageBoxIsAsWideAsItsCaption) {
    const std::string caption = "Missing ZELTRAMO.HLP";
    run(Steps{
        answer("Read default settings from ini file?", "No"),
        menu({"Help", "Help"}),
        {"the box as wide as its caption", false, [&] {
             std::string text, shown;
             OsPoint size;
             if (!os_user_message_box_up(&text, &shown, &size)) return false;
             EXPECT_EQ(text, "No help available");
             EXPECT_EQ(shown, caption);
             const int needs = os_message_box_caption_width(caption);
             // 19 characters more than a one-letter caption need room.
             EXPECT_GT(needs, os_message_box_caption_width("X") + 19 * 4);
             EXPECT_GE(size.x, needs);
             EXPECT_LE(size.x, os_work_area().width());
             return os_user_answer_message_box("OK");
         }},
        menu({"End"}),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

namespace {

// Opens and reads of the files in a directory, as the system reports them
// (inotify): the names opened or read, directories left out.
class FileReads {
public:
    explicit FileReads(const std::string& dir) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FileReads() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;
    bool watching() const { return fd_ >= 0; }
    std::vector<std::string> seen() {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) names_.emplace_back(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        return names_;
    }

private:
    int fd_ = -1;
    std::vector<std::string> names_;
};

// Waits for the file dialog that is up to list `dir`; its names go to names.
OsUserStep listed(std::string dir, std::shared_ptr<std::vector<std::string>> names) {
    return {"the file dialog lists " + dir, false, [dir, names] {
                std::string shown;
                if (!os_user_file_dialog_listed(names.get(), &shown)) return false;
                EXPECT_EQ(shown, dir);
                return true;
            }};
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// The working directory follows the file dialogs (a WMF written into a
// folder leaves the program there); the next file dialog lists that folder
// by the names of its files, never reading them: a file whose read never
// ends (/proc/kmsg) or a FIFO nobody writes cannot keep it from coming up.
TEST_F(PersonTest, AFileDialogListsAFolderWithoutReadingItsFiles) {
    // A folder like /proc: files whose names do not tell their type, a FIFO,
    // and a folder of its own.
    std::filesystem::create_directories("system/logs");
    write_file("system/kmsg", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< >>\nendobj\n");
    write_file("system/version", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0'));
    ASSERT_EQ(::mkfifo("system/pipe", 0600), 0);
    const std::string system = (std::filesystem::current_path() / "system").string();
    auto reads = std::make_shared<std::unique_ptr<FileReads>>();
    auto names = std::make_shared<std::vector<std::string>>();
    auto none_read = std::make_shared<bool>(false);
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Make WMF"}),
        file(system + "/map.wmf"),
        check("the picture went there; opens and reads of its files are watched from now on", [&] {
            EXPECT_TRUE(std::filesystem::exists(system + "/map.wmf"));
            *reads = std::make_unique<FileReads>(system);
            ASSERT_TRUE((*reads)->watching());
        }),
        menu({"FEM file"}),
        listed(system, names),
        {"nothing in it was opened or read, also once it is drawn", false, [&] {
             os_user_grab_screen(grab_dir() + "/PersonTest.AFileDialogListsAFolderWithoutReadingItsFiles.png");
             EXPECT_TRUE(contains(*names, "logs"));
             const std::vector<std::string> seen = (*reads)->seen();
             EXPECT_TRUE(seen.empty()) << seen.front();
             *none_read = seen.empty();
             return os_user_cancel_dialog();
         }},
        // And the folder itself, where the system lets a file be opened
        // that a read never returns from (as the superuser): only once
        // nothing was read above, or the dialog would hang the test.
        {"Make WMF into /proc", true, [&] {
             if (*none_read) return os_user_menu(frame(), {"Make WMF"});
             return true;
         }},
        {"a file there", false, [&] { return !*none_read || (os_user_file_dialog_up() && os_user_answer_file_dialog("/proc/map.wmf")); }},
        {"it cannot be written there", false, [&] {
             std::string text;
             if (!*none_read) return true;
             if (!os_user_message_box_up(&text)) return false;
             EXPECT_NE(text.find("cannot write file /proc/map.wmf"), std::string::npos) << text;
             return os_user_answer_message_box("OK");
         }},
        {"FEM file in /proc", true, [&] { return !*none_read || os_user_menu(frame(), {"FEM file"}); }},
        {"the file dialog lists /proc", false, [&] {
             if (!*none_read) return true;
             std::string shown;
             if (!os_user_file_dialog_listed(names.get(), &shown)) return false;
             EXPECT_EQ(shown, "/proc");
             EXPECT_TRUE(contains(*names, "self"));
             return os_user_cancel_dialog();
         }},
        menu({"End"}),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

// Files chosen in the file dialogs are taken whole, however deep their
// folder: a model and a grid whose paths pass 80 characters, and ones of
// exactly 80 (no room left for a terminator there), are read and written.
TEST_F(PersonTest, FileDialogsTakeNamesOfAnyLength) {
    const std::string base = std::filesystem::current_path().string();
    // A name in its own folder whose whole path is `length` characters.
    auto name_of_length = [&](const std::string& folder, std::size_t length, const std::string& ext) {
        const std::string dir = base + "/" + folder;
        std::filesystem::create_directories(dir);
        const std::size_t stem = length - dir.size() - 1 - ext.size();
        return dir + "/" + std::string(stem, 'n') + ext;
    };
    ASSERT_LT(base.size(), 60u) << "the temporary folder leaves no room for a path of 80 characters";
    struct Case {
        std::string model, grid;
    };
    const std::vector<Case> cases = {
        // In a folder whose own path passes 80 characters.
        {name_of_length(std::string(100, 'd'), base.size() + 120, ".fem"),
         name_of_length(std::string(100, 'd'), base.size() + 130, ".grd")},
        {name_of_length("e", 80, ".fem"), name_of_length("f", 80, ".grd")},
    };
    ASSERT_EQ(cases[1].model.size(), 80u);
    ASSERT_EQ(cases[1].grid.size(), 80u);
    for (const Case& c : cases) std::filesystem::copy_file("demo.fem", c.model);
    Steps steps{answer("Read default settings from ini file?", "Yes")};
    for (const Case& c : cases) {
        steps.push_back(menu({"Save", "2File"}));
        steps.push_back(file(c.grid));
        steps.push_back(check("the grid is written to " + c.grid, [c] {
            EXPECT_FALSE(os_user_message_box_up());
            EXPECT_EQ(txt_trim(mainstate.gridname), c.grid);
            EXPECT_EQ(read_file(c.grid).substr(0, 4), "DSAA");
        }));
    }
    for (const Case& c : cases) {
        steps.push_back(menu({"FEM file"}));
        steps.push_back(file(c.model));
        steps.push_back(check("the model " + c.model + " is loaded", [c] {
            EXPECT_FALSE(os_user_message_box_up());
            EXPECT_EQ(txt_trim(mainstate.femname), c.model);
            EXPECT_EQ(mainstate.loaded, 1);
            EXPECT_GT(dat4.nnode, 0);
        }));
    }
    steps.push_back(menu({"End"}));
    run(steps);
    EXPECT_EQ(exits, std::vector<int>{0});
}

// A name typed with a blank after it names the file without it, as the
// program will take it: saving over an existing grid so asks first, and No
// leaves the grid as it was.
TEST_F(PersonTest, ANameTypedWithABlankAfterItOverAnExistingFileAsksFirst) {
    const std::string grid = std::filesystem::current_path().string() + "/kept.grd";
    write_file(grid, "kept as it was");
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Save", "2File"}),
        file(grid + "  "),
        answer("kept.grd already exists", "No"),
        {"the file dialog asks again, and is cancelled", false, [] {
             if (!os_user_file_dialog_up()) return false;
             return os_user_cancel_dialog();
         }},
        check("the grid is as it was", [grid] { EXPECT_EQ(read_file(grid), "kept as it was"); }),
        menu({"End"}),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

// The model to read typed with blanks after its name: the file that must
// exist is found, and the model it names is loaded.
TEST_F(PersonTest, AModelTypedWithABlankAfterItsNameIsRead) {
    const std::string model = std::filesystem::current_path().string() + "/demo.fem";
    run(Steps{
        answer("Read default settings from ini file?", "No"),
        menu({"FEM file"}),
        file("demo.fem  "),
        check("the model is read", [model] {
            EXPECT_FALSE(os_user_message_box_up());
            EXPECT_EQ(txt_trim(mainstate.femname), model);
            EXPECT_EQ(mainstate.loaded, 1);
            EXPECT_EQ(dat4.nnode, 336);
        }),
        menu({"End"}),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

// Options closed by its close box takes the boxes as OK does: a box ticked
// by hand is an active quantity afterwards, and the dialog is gone.
TEST_F(PersonTest, OptionsClosedByItsCloseBoxTakesTheBoxes) {
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Options"}),
        click_field(102, 1042),
        idle("close box of Options", [] {
            const std::int32_t slot = yydialogfind(102);
            ASSERT_GT(slot, 0);
            os_user_close(dlgtab.hDialogList[static_cast<std::size_t>(slot)]);
        }),
        check("the reference head alone is active", [] {
            EXPECT_FALSE(dialog_up(102));
            for (int k = 0; k < 52; ++k) EXPECT_EQ(dat5.opton(k) == 'j', k == 0) << k;
        }),
        menu({"End"}),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(PersonTest, CloseBoxesOfTheProfileWindowAndOfTheProgram) {
    int slot = 0;
    View before{};
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Profile", "Graphical"}),
        idle("draw the profile line", [] { os_user_drag(map(), 150, 150, 450, 350); }),
        check("the profile window is open", [&] {
            ASSERT_EQ(mainstate.profwin, 1);
            slot = mainstate.profslot;
            EXPECT_NE(wtab.wWindow[static_cast<std::size_t>(slot)], 0);
        }),
        grab("profile"),
        idle("its own close box", [&] {
            const OsWindow f = wtab.wWindow[static_cast<std::size_t>(slot)];
            const OsPoint p = child_close_box(f);
            os_user_click(f, p.x, p.y);
        }),
        check("only the profile window closed", [&] {
            EXPECT_EQ(mainstate.profwin, 0);
            EXPECT_EQ(wtab.wWindow[static_cast<std::size_t>(slot)], 0);
            EXPECT_TRUE(exits.empty());
            before = view();
        }),
        // The keyboard is the map's again, without a click in it first.
        idle("the pointer over the map", [] { os_user_move(map(), 300, 200); }),
        key(OS_VK_ADD, OS_IN_KEYPAD),
        check("the key zoomed", [&] {
            const float w = before.x1 - before.x0;
            EXPECT_NEAR(dat9.vxmax - dat9.vxmin, 0.8f * w, 1e-3f * w);
            before = view();
        }),
        key(OS_VK_LEFT),
        check("and an arrow pans", [&] { EXPECT_NE(dat9.vxmin, before.x0); }),
        menu({"Profile", "Graphical"}),
        idle("draw it again", [] { os_user_drag(map(), 150, 350, 450, 150); }),
        check("open again", [&] { ASSERT_EQ(mainstate.profwin, 1); }),
        close_main(),
        check("the main window's close box closed only the profile window", [&] {
            EXPECT_EQ(mainstate.profwin, 0);
            EXPECT_EQ(wtab.wWindow[static_cast<std::size_t>(slot)], 0);
            EXPECT_TRUE(exits.empty());
        }),
        close_main(),
    });
    // The second close request ends the program and writes the settings.
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(std::filesystem::exists("zeltramo.ini"));
}

// Print and Make WMF put the profile on the page; the profile window looks
// afterwards as it did before (its scales' texts as large as they were).
TEST_F(PersonTest, TheProfileWindowLooksAsBeforeAfterPrintAndMakeWmf) {
    std::vector<std::int64_t> before;
    const auto profile = [] { return wtab.hClient[static_cast<std::size_t>(mainstate.profslot)]; };
    const auto as_before = [&](const char* after) {
        return check("the profile window as before, after " + std::string(after), [&, after] {
            ASSERT_EQ(mainstate.profwin, 1);
            const std::size_t n = differing(pixels(profile()), before);
            EXPECT_EQ(n, 0u) << after;
            if (n != 0) os_grab_window_png(frame(), grab_dir() + "/profile-after-" + after + ".png");
        });
    };
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Profile", "Graphical"}),
        idle("draw the profile line", [] { os_user_drag(map(), 150, 150, 450, 350); }),
        check("the profile window's picture", [&] {
            ASSERT_EQ(mainstate.profwin, 1);
            before = pixels(profile());
            ASSERT_FALSE(before.empty());
        }),
        grab("profile-before"),
        menu({"Print"}),
        toolkit_dialog("Page Setup", "OK"),
        check("printed", [] { EXPECT_TRUE(std::filesystem::exists("Zeltramo Print.pdf")); }),
        as_before("print"),
        menu({"Make WMF"}),
        file("profile.wmf", "Save"),
        check("the metafile is written", [] { EXPECT_GT(std::filesystem::file_size("profile.wmf"), 40u); }),
        as_before("wmf"),
        close_main(),
        close_main(),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

// The sample model loaded again and again from FEM file gets the grid it
// got at the first load, not one cell fewer each way at every load.
TEST_F(PersonTest, TheModelLoadedAgainGetsTheSameGrid) {
    struct Grid {
        std::int32_t nx, ny;
        float cellsize, xll, yll;
        std::string nx_text, ny_text;
        bool operator==(const Grid&) const = default;
    };
    std::vector<Grid> grids;
    Steps steps{answer("Read default settings from ini file?", "Yes")};
    for (int load = 1; load <= 3; ++load) {
        steps.push_back(menu({"FEM file"}));
        steps.push_back(file("demo.fem", "Open"));
        steps.push_back(check("the grid of load " + std::to_string(load), [&] {
            EXPECT_EQ(dat18.gridtype, GridArcInfo);
            grids.push_back({dat8.nx, dat8.ny, dat8.cellsize, dat8.xll, dat8.yll, mainstate.gridtexts[TxNx],
                             mainstate.gridtexts[TxNy]});
        }));
    }
    steps.push_back(close_main());
    run(std::move(steps));
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_EQ(grids.size(), 3u);
    EXPECT_EQ(grids[0].nx, 65);
    EXPECT_EQ(grids[0].ny, 49);
    for (std::size_t i = 1; i < grids.size(); ++i) {
        EXPECT_TRUE(grids[i] == grids[0]) << "load " << i + 1 << ": " << grids[i].nx << " x " << grids[i].ny;
    }
}

namespace {

// The files of the working directory.
std::vector<std::string> files_here() {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(".")) out.push_back(f.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// What choosing one command does that a person can see or find: each
// `reach` list waits for the command to show it and then finishes the
// command as a person would.
struct Command {
    int id;
    std::vector<std::string> path;   // in the menu bar
};

class CommandTableTest : public PersonTest {
protected:
    // Waits for the program's dialog, then clicks one of its buttons.
    static OsUserStep dialog_button(int dialog, int button) {
        return {"dialog " + std::to_string(dialog) + ", button " + std::to_string(button), true, [dialog, button] {
                    if (!dialog_up(dialog)) return false;
                    os_user_grab_screen(grab_dir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                        "-dialog-" + std::to_string(dialog) + ".png");
                    const OsWindow b = dialog_field(dialog, button);
                    EXPECT_NE(b, 0) << dialog;
                    if (b) os_user_click_window(b);
                    return true;
                }};
    }
    static OsUserStep toolbar_command(int id) {
        return idle("tool-bar button of " + std::to_string(id), [id] {
            OsWindow bar = 0;
            for (OsWindow t : wtab.hToolbar[0])
                if (t) bar = t;
            const auto index = static_cast<int>(os_send_message(bar, OSM_TB_COMMANDTOINDEX, static_cast<std::uintptr_t>(id), 0));
            ASSERT_GE(index, 0) << id;
            EXPECT_TRUE(os_user_toolbar(bar, index));
        });
    }

    // The steps that show that command `id` was reached, and finish it.
    std::vector<OsUserStep> reach(int id) {
        std::vector<OsUserStep> s;
        auto flag_toggles = [&](std::string what, std::int32_t* flag) {
            auto before = std::make_shared<std::int32_t>();
            // The flag is read when the step before the choice runs.
            s.insert(s.begin(), idle("remember " + what, [flag, before] { *before = *flag; }));
            s.push_back(check(what + " toggled", [flag, before] { EXPECT_EQ(*flag, *before == 0 ? 1 : 0); }));
        };
        switch (id) {
        case 40001:
            s.push_back(file("demo.fem", "Open"));
            s.push_back(check("the model loaded with the default grid", [] {
                EXPECT_EQ(txt_trim(mainstate.femname).substr(txt_trim(mainstate.femname).size() - 8), "demo.fem");
                EXPECT_EQ(mainstate.loaded, 1);
                EXPECT_EQ(dat18.gridtype, GridArcInfo);
            }));
            break;
        case 40041: s.push_back(toolkit_dialog("", "Cancel")); break;
        case 40013:
            s.push_back(file("table.wmf", "Save"));
            s.push_back(answer_if_asked("replace it", "Yes"));
            s.push_back(check("the metafile is written", [] {
                const std::string b = read_file("table.wmf");
                ASSERT_GT(b.size(), 40u);
                EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xD7u);   // placeable metafile key
            }));
            break;
        case 40011:
            s.push_back(dialog_button(101, 1));
            s.push_back(check("Surfer grid", [] { EXPECT_EQ(dat18.gridtype, GridSurfer); }));
            break;
        case 40012:
            s.push_back(dialog_button(103, 1));
            s.push_back(check("Arc-Info grid", [] { EXPECT_EQ(dat18.gridtype, GridArcInfo); }));
            break;
        case 40010:
            s.push_back(type_field(104, 1047, "demo.delr"));
            s.push_back(type_field(104, 1048, "demo.delc"));
            s.push_back(dialog_button(104, 1));
            s.push_back(check("MODFLOW grid", [] { EXPECT_EQ(dat18.gridtype, GridModflow); }));
            break;
        case 40019: {
            auto before = std::make_shared<float>();
            s.insert(s.begin(), idle("remember the grid origin", [before] { *before = dat8.gx0; }));
            s.push_back(idle("drag the grid", [] { os_user_drag(map(), 250, 250, 400, 350); }));
            s.push_back(check("the grid moved", [before] { EXPECT_NE(dat8.gx0, *before); }));
            break;
        }
        case 40020: {
            auto before = std::make_shared<float>();
            s.insert(s.begin(), idle("remember the rotation", [before] { *before = dat12.rotang; }));
            s.push_back(idle("turn the grid", [] { os_user_drag(map(), 500, 300, 500, 200); }));
            s.push_back(check("the grid turned", [before] { EXPECT_NE(dat12.rotang, *before); }));
            break;
        }
        case 40005:
            s.push_back(click_field(102, 1042));
            s.push_back(dialog_button(102, 1));
            s.push_back(check("reference head on", [] { EXPECT_EQ(dat5.opton(0), 'j'); }));
            break;
        case 40034: s.push_back(dialog_button(107, 2)); break;
        case 40035:
            s.push_back(idle("draw a profile", [] { os_user_drag(map(), 200, 200, 400, 300); }));
            s.push_back(check("the profile window", [] { EXPECT_EQ(mainstate.profwin, 1); }));
            break;
        case 40006: {
            auto before = std::make_shared<std::vector<std::string>>();
            s.insert(s.begin(), idle("list the files", [before] { *before = files_here(); }));
            s.push_back(check("auto-save wrote the grids", [before] {
                EXPECT_EQ(mainstate.showcontour, 1);
                EXPECT_GT(files_here().size(), before->size());
            }));
            break;
        }
        case 40038: s.push_back(dialog_button(108, 2)); break;
        case 40040: s.push_back(dialog_button(110, 2)); break;
        case 40015:
            s.push_back(check("filled contours", [] { EXPECT_EQ(mainstate.plotmode, 1); }));
            break;
        case 40016:
            s.push_back(check("iso-lines", [] { EXPECT_EQ(mainstate.plotmode, -1); }));
            break;
        case 40025: flag_toggles("grid points", &mainstate.showgridpts); break;
        case 40023: flag_toggles("mesh", &mainstate.showmesh); break;
        case 40037: flag_toggles("nodal areas", &mainstate.shownodal); break;
        case 40028: flag_toggles("auto-save", &mainstate.autosave); break;
        case 117:
            s.push_back(click_field(112, 1083));
            s.push_back(dialog_button(112, 1));
            s.push_back(check("map layer 4 switched", [] { EXPECT_EQ(mainstate.showmaps, 1); }));
            break;
        case 40008:
            s.insert(s.begin(), key(OS_VK_ADD, OS_IN_KEYPAD));
            s.push_back(check("the model's extent again", [] {
                EXPECT_LE(dat9.vxmin, dat11.ext(1));
                EXPECT_GE(dat9.vxmax, dat11.ext(3));
            }));
            break;
        case 40009: {
            auto before = std::make_shared<float>();
            s.insert(s.begin(), idle("remember the view", [before] { *before = dat9.vxmax - dat9.vxmin; }));
            s.push_back(idle("draw the zoom window", [] { os_user_drag(map(), 200, 150, 400, 300); }));
            s.push_back(check("zoomed", [before] { EXPECT_LT(dat9.vxmax - dat9.vxmin, *before); }));
            break;
        }
        case 40017:
            s.push_back(check("the view fits the grid", [] {
                EXPECT_LE(dat9.vxmin, dat8.gx0 + 1e-3f * std::abs(dat8.gx0));
            }));
            break;
        case 40039: {
            auto before = std::make_shared<float>();
            s.insert(s.begin(), idle("remember the view", [before] { *before = dat9.vxmin; }));
            s.push_back(click_map(150, 150));
            s.push_back(check("centred elsewhere", [before] { EXPECT_NE(dat9.vxmin, *before); }));
            break;
        }
        case 40027:
            s.push_back(file("table.grd", "Save"));
            s.push_back(answer_if_asked("replace it", "Yes"));
            s.push_back(check("the grid file", [] { EXPECT_FALSE(read_file("table.grd").empty()); }));
            break;
        case 40030: s.push_back(answer("No help available", "OK")); break;
        case 40031: s.push_back(dialog_button(105, 1)); break;
        default: ADD_FAILURE() << "no reach for " << id;
        }
        return s;
    }
};

// Menu 30001 in menu order, End apart.
const std::vector<Command> MenuCommands = {
    {40001, {"FEM file"}},
    {40041, {"Print"}},
    {40013, {"Make WMF"}},
    {40011, {"Grid", "Surfer"}},
    {40025, {"Plot", "GRID"}},
    {40023, {"Plot", "Network"}},
    {40016, {"Plot", "Iso-lines"}},
    {40015, {"Plot", "Filled contours"}},
    {40037, {"Plot", "Nodal areas"}},
    {117, {"Plot", "BLN map"}},
    {40012, {"Grid", "Arc-Info"}},
    {40019, {"Grid", "Graphical", "Location/size"}},
    {40020, {"Grid", "Graphical", "Rotation"}},
    {40005, {"Options"}},
    {40034, {"Profile", "Numerical"}},
    {40035, {"Profile", "Graphical"}},
    {40028, {"Save", "Auto-save"}},
    {40006, {"Calculation"}},
    {40038, {"Intersect"}},
    {40040, {"Flowlines"}},
    {40009, {"(Un)Zoom", "Zoom"}},
    {40008, {"(Un)Zoom", "Original"}},
    {40017, {"(Un)Zoom", "Zoom2grid"}},
    {40039, {"(Un)Zoom", "Center -/+ (un)zoom"}},
    {40027, {"Save", "2File"}},
    {40010, {"Grid", "MODFLOW"}},
    {40030, {"Help", "Help"}},
    {40031, {"Help", "About"}},
};

// Tool bar 30101, End apart.
// (Calculation before 2File: a grid is saved only once it is calculated.)
const std::vector<int> ToolbarCommands = {40001, 40006, 40027, 40041, 40025, 40023, 40037, 40035,
                                          40008, 40017, 40009, 40019, 40020, 40031, 40030};

}  // namespace

TEST_F(CommandTableTest, EveryMenuItemAndToolBarButtonReachesItsCommand) {
    Steps steps{answer("Read default settings from ini file?", "Yes")};
    for (const Command& c : MenuCommands) {
        auto r = reach(c.id);
        // Steps that remember a state come before the choice.
        auto first = std::find_if(r.begin(), r.end(), [](const OsUserStep& s) { return s.what.rfind("remember", 0) != 0 && s.what.rfind("list", 0) != 0 && s.what.rfind("key", 0) != 0; });
        steps.insert(steps.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(first));
        steps.push_back(menu(c.path));
        steps.insert(steps.end(), std::make_move_iterator(first), std::make_move_iterator(r.end()));
        steps.push_back(grab("menu-" + std::to_string(c.id)));
    }
    for (int id : ToolbarCommands) {
        auto r = reach(id);
        auto first = std::find_if(r.begin(), r.end(), [](const OsUserStep& s) { return s.what.rfind("remember", 0) != 0 && s.what.rfind("list", 0) != 0 && s.what.rfind("key", 0) != 0; });
        steps.insert(steps.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(first));
        steps.push_back(toolbar_command(id));
        steps.insert(steps.end(), std::make_move_iterator(first), std::make_move_iterator(r.end()));
    }
    steps.push_back(toolbar_command(40004));
    run(std::move(steps));
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(CommandTableTest, EndFromTheMenu) {
    run(Steps{answer("Read default settings from ini file?", "Yes"), menu({"End"})});
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(std::filesystem::exists("zeltramo.ini"));
}

// A run with the file dialog and message boxes writes no word of the
// toolkit on standard error (the file dialog's side bar warned of a null
// picture for every place it listed, where the desktop has no icon theme).
// Only the test platform's own notes (it cannot raise or grab) are passed
// over, and the note of a machine without a runtime directory.
TEST_F(PersonTest, DialogsWriteNothingOnStandardError) {
    const std::string said = stderr_of([this] {
        run(Steps{
            answer("Read default settings from ini file?", "No"),
            menu({"FEM file"}),
            file("demo.fem", "Open"),
            menu({"Save", "2File"}),
            answer("no grid has been calculated", "OK"),
            menu({"End"}),
        });
    });
    EXPECT_EQ(exits, std::vector<int>{0});
    std::string rest;
    std::size_t at = 0;
    while (at < said.size()) {
        std::size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        const std::string line = said.substr(at, end - at);
        if (line.rfind("This plugin does not support", 0) != 0)
            rest += line + "\n";
        at = end + 1;
    }
    EXPECT_EQ(rest, "");
}
