// The main window at other sizes, as a modeller sizes it: the map after a
// round through other sizes, and the menu bar of a narrow window, reached
// with the mouse and the keyboard. The screen grabs are kept under
// build/person-grabs.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/state/appdata.h"
#include "lib/window/quinda_state.h"
#include "platform/system/os_config.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "tests/app/support/person_support.h"
#include "tests/support/png_picture.h"

namespace {

using Steps = std::vector<OsUserStep>;

OsWindow program_frame() { return wtab.wWindow[0]; }

OsRect rect_of_window(OsWindow w) {
    OsRect r{};
    os_get_window_rect(w, r);
    return r;
}

OsRect client_rect(OsWindow w) {
    OsRect r{};
    os_get_client_rect(w, r);
    return r;
}

// The main window has been sized to w x h and the map redrawn for it: the
// view has the map's proportions (to the rounding of the ratio the redraw
// reads).
bool map_drawn_at(std::int32_t w, std::int32_t h) {
    const OsRect f = rect_of_window(program_frame());
    if (f.width() != w || f.height() != h) return false;
    const OsRect c = client_rect(wtab.hClient[0]);
    if (c.width() <= 0 || c.height() <= 0) return false;
    const double view = (static_cast<double>(dat9.vxmax) - dat9.vxmin) / (static_cast<double>(dat9.vymax) - dat9.vymin);
    const double map = static_cast<double>(c.width()) / c.height();
    return std::fabs(view / map - 1.0) < 0.02;
}

OsRect bar_item(int index) {
    OsRect r{};
    EXPECT_TRUE(os_menu_bar_item_rect(program_frame(), index, r)) << index;
    return r;
}

// A bar item's rectangle on the screen.
OsRect on_screen(OsRect r) {
    OsPoint o{0, 0};
    os_client_to_screen(program_frame(), o);
    const std::int32_t top = o.y - os_menu_bar_height(program_frame());
    return {o.x + r.left, top + r.top, o.x + r.right, top + r.bottom};
}

// The bar: FEM file, Print, Make WMF, Grid, Options, Profile, Calculation,
// Intersect, Flowlines, Plot, (Un)Zoom, Save, Help, End.
constexpr int SaveItem = 11, EndItem = 13;

// The main window sized by the user (the toolkit's resize) to the size
// given when the step comes, and the wait until it has it; while a modal
// dialog of the toolkit is up (`idle` false), whatever the program waits in.
Steps sized(std::string what, std::function<OsRect()> size, bool idle = true) {
    return {{"size the window " + what, idle,
             [size] {
                 const OsRect s = size();
                 os_input_resize(program_frame(), s.width(), s.height());
                 return true;
             }},
            {"the window sized " + what, idle, [size] {
                 const OsRect s = size();
                 const OsRect now = rect_of_window(program_frame());
                 return now.width() == s.width() && now.height() == s.height();
             }}};
}

}  // namespace

// The map brought back to the window's first size after other sizes, wider,
// narrower, taller, shows the picture it showed at first, pixel for pixel.
TEST_F(PersonTest, TheMapComesBackAsItWasAfterARoundThroughOtherSizes) {
    OsRect first{};
    std::vector<std::int64_t> first_picture;
    Dat9 first_view{};
    Steps steps{
        answer("Read default settings from ini file?", "Yes"),
        check("the first picture", [&] {
            first = rect_of_window(frame());
            first_picture = pixels(map());
            first_view = dat9;
            ASSERT_FALSE(first_picture.empty());
        }),
    };
    struct Size {
        std::int32_t w, h;
    };
    const Size sizes[] = {{640, 480}, {1200, 500}, {500, 700}, {640, 480}, {0, 0}};
    for (const Size s : sizes) {
        steps.push_back(idle("size the window", [&, s] {
            os_input_resize(frame(), s.w ? s.w : first.width(), s.h ? s.h : first.height());
        }));
        steps.push_back({"the map redrawn at the new size", true, [&, s] {
                             return map_drawn_at(s.w ? s.w : first.width(), s.h ? s.h : first.height());
                         }});
    }
    steps.push_back(grab("first-size-again"));
    steps.push_back(check("the first picture again", [&] {
        EXPECT_EQ(differing(pixels(map()), first_picture), 0u);
        EXPECT_EQ(dat9.vxmin, first_view.vxmin);
        EXPECT_EQ(dat9.vymin, first_view.vymin);
        EXPECT_EQ(dat9.vxmax, first_view.vxmax);
        EXPECT_EQ(dat9.vymax, first_view.vymax);
    }));
    steps.push_back(close_main());
    run(std::move(steps));
    EXPECT_EQ(exits, std::vector<int>{0});
}

// At 640 pixels the menu bar wraps onto a second row, which the client area
// gives up: every item can be seen; F10 and Left go round the bar across the
// rows, Save's pop-up opens under Save inside the window, and End is reached
// with the mouse.
TEST_F(PersonTest, AtSixHundredAndFortyPixelsTheWholeMenuBarIsReached) {
    const std::int32_t row = os_config().menu_height;
    std::int32_t beside_bar = 0;  // frame height less the client and the bar
    // The grab read back is the test's own, whatever else runs beside it.
    const std::string grab_file = dir.file("end-highlighted.png");
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        check("one row", [&] {
            EXPECT_EQ(os_menu_bar_height(frame()), row);
            beside_bar = rect_of_window(frame()).height() - client_rect(frame()).height() - row;
        }),
        idle("the window 640 pixels wide", [] { os_input_resize(frame(), 640, 480); }),
        {"the window sized", true, [] { return rect_of_window(frame()).width() == 640; }},
        check("every item inside the bar, End below", [&] {
            const std::int32_t bar = os_menu_bar_height(frame());
            EXPECT_GE(bar, 2 * row);
            EXPECT_EQ(bar % row, 0);
            EXPECT_EQ(client_rect(frame()).height(), 480 - beside_bar - bar);
            const std::int32_t width = client_rect(frame()).width();
            for (int i = 0; i <= EndItem; ++i) {
                const OsRect r = bar_item(i);
                EXPECT_LE(r.right, width) << i;
                EXPECT_LT(r.top, bar) << i;
            }
            EXPECT_GE(bar_item(EndItem).top, row);
        }),
        menu_key("", OS_VK_F10),
        menu_key("bar 0", OS_VK_LEFT),
        {"End highlighted on its row", false, [&] {
             if (os_user_menu_sight(frame()) != "bar 13") return false;
             os_user_grab_screen(grab_file);
             const PngPicture pic = read_png_picture(grab_file);
             const OsRect end = bar_item(EndItem);
             const auto hot = static_cast<std::int32_t>(os_sys_colour(OS_COLOR_HIGHLIGHT));
             EXPECT_EQ(pic.at(end.left + 1, end.top + 1), hot);
             EXPECT_EQ(pic.at(end.right - 2, end.bottom - 2), hot);
             os_user_key(OS_VK_LEFT);
             return true;
         }},
        menu_key("bar 12", OS_VK_LEFT),
        menu_key("bar 11", OS_VK_DOWN),
        {"Save's pop-up under Save", false, [] {
             OsRect popup{};
             if (os_user_menu_sight(frame()) != "popup 2File" || !os_user_menu_popup_rect(popup)) return false;
             const OsRect save = on_screen(bar_item(SaveItem));
             const OsRect f = rect_of_window(frame());
             EXPECT_EQ(popup.left, save.left);
             EXPECT_EQ(popup.top, save.bottom);
             EXPECT_LE(popup.right, f.right);
             EXPECT_LE(popup.bottom, f.bottom);
             os_user_key(OS_VK_ESCAPE);
             return true;
         }},
        menu_key("bar 11", OS_VK_ESCAPE),
        menu({"End"}),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}

// Intersect keeps the map's expose and resize messages off while its dialog
// is up. However the dialog is left (Cancel, Escape, OK on a small river),
// the first resize after it, before any other input, redraws the map at the
// new size: the picture the window shows at that size when sized there in
// the same state without Intersect just before.
TEST_F(PersonTest, TheFirstResizeAfterIntersectRedrawsTheMap) {
    write_file("small.ung", "1\n155150 463150\n155650 463850\nEND\nEND\n");
    write_file("small.att", "id wlevel1 wlevel2 blevel1 blevel2 width1 width2 resistance\n"
                            "1 2.0 1.0 1.0 0.0 10.0 10.0 1.0\n");
    constexpr int Intersect = 108, Ok = 1, Cancel = 2, RiverFile = 1101, AttributeFile = 1105;
    const Steps intersect_ok{menu({"Intersect"}), type_field(Intersect, RiverFile, "small.ung"),
                             type_field(Intersect, AttributeFile, "small.att"), click_field(Intersect, Ok)};
    struct Ending {
        std::string name;
        Steps steps;
        // The state the picture is drawn in differs from the one before:
        // the command is run once before the picture to compare with is made.
        bool changes_the_map;
    };
    const Ending endings[] = {
        {"Cancel", {menu({"Intersect"}), click_field(Intersect, Cancel)}, false},
        {"Escape", {menu({"Intersect"}), click_field(Intersect, RiverFile), key(OS_VK_ESCAPE)}, false},
        {"OK", intersect_ok, true},
    };
    OsRect first{};
    std::vector<std::int64_t> expected;
    Steps steps{
        answer("Read default settings from ini file?", "Yes"),
        check("the first size", [&] { first = rect_of_window(frame()); }),
    };
    auto size_to = [&](std::string what, std::function<OsRect()> size) {
        const Steps s = sized(std::move(what), std::move(size));
        steps.insert(steps.end(), s.begin(), s.end());
    };
    const auto small = [] { return OsRect{0, 0, 640, 480}; };
    const auto at_first = [&] { return first; };
    auto ended = [&steps](const std::string& name) {
        steps.push_back({"Intersect ended by " + name, true, [] { return !dialog_up(108); }});
    };
    for (const Ending& e : endings) {
        if (e.changes_the_map) {
            steps.insert(steps.end(), e.steps.begin(), e.steps.end());
            ended(e.name);
        }
        // Input that reaches the main loop has it answer resizes again,
        // whatever the case before left.
        steps.push_back(idle("a move in the map", [] { os_user_move(map(), 5, 5); }));
        size_to("to 640 x 480", small);
        steps.push_back(check("the picture at 640 x 480", [&] { expected = pixels(map()); }));
        size_to("back to its first size", at_first);
        steps.insert(steps.end(), e.steps.begin(), e.steps.end());
        ended(e.name);
        size_to("to 640 x 480 after " + e.name, small);
        steps.push_back(grab("after-intersect-" + e.name));
        steps.push_back(check("the map redrawn after " + e.name, [&expected, name = e.name] {
            EXPECT_EQ(differing(pixels(map()), expected), 0u) << "after " << name;
        }));
        size_to("back to its first size", at_first);
    }
    steps.push_back(close_main());
    run(std::move(steps));
    EXPECT_EQ(exits, std::vector<int>{0});
    // OK ran the intersection: the river's parameter files are there.
    EXPECT_FALSE(read_file("wlevel.&").empty());
}

// The main window sized while a dialog is up: however the dialog ends, the
// map is drawn at the window's size. About and the grid dialogs wait for
// their buttons and pass every other message over; Intersect switches the
// map's resize messages off while it is up; a file dialog and Page Setup
// are modal dialogs of the toolkit, during which the windows paint from
// snapshots. Where the ending leaves the picture as it was, it is the one
// drawn at that size without a dialog, also after later redraws (Plot >
// Iso-lines and back to Filled contours); where it changes the picture (a
// grid command clears the contours, however it ends), it is the one drawn
// afresh at that size after a round of sizes.
TEST_F(PersonTest, TheMapIsDrawnAtTheWindowsSizeHoweverADialogUpAtAResizeEnds) {
    constexpr int Surfer = 101, ArcInfo = 103, Modflow = 104, About = 105, Intersect = 108;
    constexpr int Ok = 1, Cancel = 2, RiverFile = 1101;
    constexpr int Toolkit = 0;   // a modal dialog of the toolkit
    enum After { Same, SameLater, Changed };
    const auto file_dialog_ends = [](std::string how, bool escape) {
        return OsUserStep{"the file dialog ended with " + how, false, [escape] {
                              if (!os_user_file_dialog_up()) return false;
                              return escape ? os_user_cancel_dialog() : os_user_press_button("Cancel");
                          }};
    };
    struct Ending {
        std::string name;
        Steps opens;   // until the dialog is up
        int dialog;    // its id, or Toolkit
        Steps ends;
        After after;
    } const endings[] = {
        {"About OK", {menu({"Help", "About"})}, About, {click_field(About, Ok)}, Same},
        {"About Escape", {menu({"Help", "About"})}, About, {key(OS_VK_ESCAPE)}, Same},
        {"Intersect Cancel", {menu({"Intersect"})}, Intersect, {click_field(Intersect, Cancel)}, SameLater},
        {"Intersect Escape",
         {menu({"Intersect"})},
         Intersect,
         {click_field(Intersect, RiverFile), key(OS_VK_ESCAPE)},
         Same},
        {"FEM file Escape", {menu({"FEM file"})}, Toolkit, {file_dialog_ends("Escape", true)}, SameLater},
        {"Make WMF Cancel", {menu({"Make WMF"})}, Toolkit, {file_dialog_ends("Cancel", false)}, SameLater},
        {"Page Setup Cancel", {menu({"Print"})}, Toolkit, {toolkit_dialog("Page Setup", "Cancel")}, SameLater},
        {"Surfer Cancel", {menu({"Grid", "Surfer"})}, Surfer, {click_field(Surfer, Cancel)}, Changed},
        {"Arc-Info Escape", {menu({"Grid", "Arc-Info"})}, ArcInfo, {key(OS_VK_ESCAPE)}, Changed},
        // Without files the entries make no grid: said, and the grid kept.
        {"MODFLOW Escape",
         {menu({"Grid", "MODFLOW"})},
         Modflow,
         {key(OS_VK_ESCAPE), answer("no column widths", "OK")},
         Changed},
    };
    OsRect first{};
    std::vector<std::int64_t> small_picture, ended;
    const auto small = [] { return OsRect{0, 0, 640, 480}; };
    const auto at_first = [&] { return first; };
    Steps steps{
        answer("Read default settings from ini file?", "Yes"),
        check("the first size", [&] { first = rect_of_window(frame()); }),
    };
    const auto add = [&steps](const Steps& s) { steps.insert(steps.end(), s.begin(), s.end()); };
    const auto drawn_small = [&steps] {
        steps.push_back({"the map drawn at 640 x 480", true, [] { return map_drawn_at(640, 480); }});
    };
    add(sized("to 640 x 480", small));
    drawn_small();
    steps.push_back(check("the picture at 640 x 480", [&] { small_picture = pixels(map()); }));
    for (const Ending& e : endings) {
        const auto up = [d = e.dialog] {
            return d == Toolkit ? os_user_modal_up() || os_user_file_dialog_up() : dialog_up(d);
        };
        add(sized("back to its first size", at_first));
        add(e.opens);
        steps.push_back({e.name + ": the dialog up", e.dialog != Toolkit, up});
        add(sized("to 640 x 480 while the dialog is up", small, e.dialog != Toolkit));
        add(e.ends);
        steps.push_back({e.name + ": the dialog gone", true, [up] { return !up(); }});
        steps.push_back(grab("dialog-resized-" + e.name));
        const auto as_small = [&small_picture](std::string what) {
            return check("the map at the window's size " + what,
                         [&small_picture, what] { EXPECT_EQ(differing(pixels(map()), small_picture), 0u) << what; });
        };
        if (e.after == Changed) {
            steps.push_back(check("the picture after " + e.name, [&] { ended = pixels(map()); }));
            add(sized("to its first size after " + e.name, at_first));
            add(sized("to 640 x 480 again after " + e.name, small));
            drawn_small();
            steps.push_back(check("the map at the window's size after " + e.name, [&ended, name = e.name] {
                EXPECT_EQ(differing(pixels(map()), ended), 0u) << name;
            }));
            continue;
        }
        steps.push_back(as_small("after " + e.name));
        if (e.after == SameLater) {
            steps.push_back(menu({"Plot", "Iso-lines"}));
            steps.push_back(check("iso-lines after " + e.name, [&small_picture, name = e.name] {
                EXPECT_NE(differing(pixels(map()), small_picture), 0u) << name;
            }));
            steps.push_back(menu({"Plot", "Filled contours"}));
            steps.push_back(as_small("when drawn again after " + e.name));
        }
    }
    steps.push_back(close_main());
    run(std::move(steps));
    EXPECT_EQ(exits, std::vector<int>{0});
}
