// The profile commands: Numerical with its dialog and settings file,
// Graphical with the drag, the profile window's close request, and the
// pictures of a profile and of nodal areas with rivers.
#include "app/commands/profilecmd.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/filecmds.h"
#include "app/commands/intersectcmd.h"
#include "app/commands/mainprog.h"
#include "app/commands/mapview.h"
#include "app/files/femread.h"
#include "app/numerics/profile.h"
#include "app/records/records.h"
#include "app/state/mainstate.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/gstate.h"
#include "lib/window/exitprog.h"
#include "lib/window/fetch.h"
#include "lib/window/quinda_state.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_msgbox.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/dialog_script.h"
#include "tests/app/support/small_mesh.h"
#include "tests/app/support/strip_program.h"
#include "resources/zeltramo_ids.h"

namespace {

// The program's root window, and the profile window as its child.
class ProfileCommandTest : public StripProgramTest {
protected:
    // The profile of n points along the profile line, in its window.
    static void show_profile(int n) {
        std::string name = txt_fixed("p.res", TextLength);
        ASSERT_TRUE(calcprof(n, name));
        igrcolourmodel(24);
        mainstate.nprofpts = n;
        plprof(mainstate.profslot, mainstate.profwin, 0, dat30.pmin, dat30.plen, dat30.pmax, n, dat30.prof, "profile");
        ASSERT_EQ(mainstate.profwin, 1);
    }
    static void mouse(OsMouseAction action, float wx, float wy) {
        float xd = 0, yd = 0;
        yye2i(wx, wy, xd, yd);
        os_input_mouse(wtab.hClient[0], action, action == OS_MOUSE_MOVE ? 0 : 1, static_cast<int>(std::floor(xd)),
                       gstate.height_max - static_cast<int>(std::floor(yd)));
    }
};

}  // namespace

TEST_F(ProfileCommandTest, NumericalWithTheSettingsFile) {
    struct Case {
        const char* count;
        int held;
        const char* box;
    } cases[] = {{"100", 100, ""}, {"1", 2, "Minimal 2 points!"}, {"9000", 5000, "Maximal 5000 points!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        boxes.clear();
        profile_texts.ptx1 = txt_fixed("0", TextLength);
        profile_texts.pty1 = txt_fixed("0,5", TextLength);   // a decimal comma
        profile_texts.ptx2 = txt_fixed("99", TextLength);
        profile_texts.pty2 = txt_fixed("", TextLength);        // empty: the value kept
        profile_texts.ptn = txt_fixed(c.count, TextLength);
        dat30.py2 = 0.5f;
        std::filesystem::remove("zeltramo.pro");
        ScopedDialogScript user({{1}});
        cmd_profile_numerical();
        EXPECT_EQ(mainstate.nprofpts, c.held);
        EXPECT_EQ(dat30.py1, 0.5f);
        EXPECT_EQ(dat30.py2, 0.5f);
        EXPECT_EQ(dat30.px2, 99.0f);
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(mainstate.profwin, 1);
        const auto res = crlf_lines(read_file(txt_c(mainstate.profname)));
        EXPECT_EQ(res.size(), static_cast<std::size_t>(c.held) + 1);
        const auto pro = crlf_lines(read_file("zeltramo.pro"));
        ASSERT_EQ(pro.size(), 6u);
        for (const std::string& l : pro) EXPECT_EQ(l.size(), 80u);
        EXPECT_EQ(txt_trim(pro[4]), c.count);
        EXPECT_EQ(txt_trim(pro[5]), txt_trim(mainstate.profname));
    }
    // The next command starts from the settings file.
    profile_texts = ProfileTexts{};
    ScopedDialogScript user({{2}});
    cmd_profile_numerical();
    EXPECT_EQ(txt_trim(profile_texts.ptx2), "99");
    EXPECT_EQ(txt_trim(profile_texts.pty1), "0.5");

    // A text that is no number is refused, named with the text typed; the
    // dialog waits for the correction (here Escape), and neither the
    // profile nor its settings file changes.
    {
        boxes.clear();
        errors().clear();
        const std::string pro = read_file("zeltramo.pro");
        const std::string results = read_file(txt_c(mainstate.profname));
        const Dat30 line = dat30;
        ScopedDialogScript refused({{1, {{ProfileY2, "no number"}, {ProfilePoints, "1OO"}}}});
        cmd_profile_numerical();
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0], "y2 profile \"no number\" and Npoints \"1OO\" are not numbers; correct the entries, "
                               "the profile stays as it was");
        EXPECT_EQ(refused.waits(), 2);
        EXPECT_EQ(read_file("zeltramo.pro"), pro);
        EXPECT_EQ(read_file(txt_c(mainstate.profname)), results);
        EXPECT_EQ(std::memcmp(&dat30, &line, sizeof line), 0);
        EXPECT_EQ(txt_trim(profile_texts.pty2), "");
    }

    // In a working directory of any depth the results file named from it is
    // written there, and kept and read back whole.
    const std::string deep = (std::filesystem::current_path() / std::string(150, 'd')).string() + "/";
    std::filesystem::create_directory(deep);
    dat19.home = name_field(deep);
    dat19.lhome = static_cast<int>(deep.size());
    mainstate.profname = name_field("");
    ScopedDialogScript there({{1}});
    cmd_profile_numerical();
    EXPECT_EQ(txt_trim(mainstate.profname), deep + "profile.res");
    EXPECT_TRUE(std::filesystem::exists(deep + "profile.res"));
    const auto pro = crlf_lines(read_file(deep + "zeltramo.pro"));
    ASSERT_EQ(pro.size(), 6u);
    EXPECT_EQ(txt_trim(pro[5]), deep + "profile.res");
    mainstate.profname = name_field("");
    read_profile_settings();
    EXPECT_EQ(txt_trim(mainstate.profname), deep + "profile.res");
}

// A results-file name typed past the field's 80 characters names the file
// typed, not the one its first 80 characters name (which the profile would
// overwrite); blanks typed after it are no part of it.
TEST_F(ProfileCommandTest, TypedResultsNameIsTakenWhole) {
    profile_texts.ptx1 = txt_fixed("0", TextLength);
    profile_texts.pty1 = txt_fixed("0", TextLength);
    profile_texts.ptx2 = txt_fixed("99", TextLength);
    profile_texts.pty2 = txt_fixed("0", TextLength);
    profile_texts.ptn = txt_fixed("10", TextLength);
    mainstate.profname = name_field("");
    std::filesystem::remove("zeltramo.pro");
    const std::string name = std::string(90, 'n') + ".res";
    const std::string cut = name.substr(0, TextLength);
    write_file(cut, "someone's data");
    ScopedDialogScript user({{1, {{ProfileFile, name + "  "}}}});
    cmd_profile_numerical();
    EXPECT_EQ(txt_trim(mainstate.profname), name);
    EXPECT_EQ(crlf_lines(read_file(name)).size(), 11u);
    EXPECT_EQ(read_file(cut), "someone's data");
    const auto pro = crlf_lines(read_file("zeltramo.pro"));
    ASSERT_EQ(pro.size(), 6u);
    EXPECT_EQ(pro[5], name);

    // A name deep in folders, past the lines of 1024 characters the
    // settings file once took, comes back from it whole.
    std::string deep;
    for (int d = 0; d < 6; ++d) deep += std::string(200, static_cast<char>('a' + d)) + "/";
    std::filesystem::create_directories(deep);
    ScopedDialogScript there({{1, {{ProfileFile, deep + "p.res"}}}});
    cmd_profile_numerical();
    EXPECT_EQ(crlf_lines(read_file(deep + "p.res")).size(), 11u);
    mainstate.profname = name_field("");
    read_profile_settings();
    EXPECT_EQ(txt_trim(mainstate.profname), deep + "p.res");
}

// End points that make no line (fields left empty, the same point twice, a
// difference that vanishes in the length) are refused with a message; the
// dialog stays up with what was typed, and the line in force is kept until
// a corrected OK, or for good after Cancel.
// A profile whose results file cannot be written is said and makes no
// profile: the line, the values and the window of the one in force stay.
TEST_F(ProfileCommandTest, ProfileThatCannotBeWrittenKeepsTheProfileInForce) {
    profile_texts = ProfileTexts{};
    std::filesystem::remove("zeltramo.pro");
    {
        ScopedDialogScript user(
            {DialogStep(1, {{1034, "0"}, {1036, "0"}, {1035, "99"}, {1037, "0"}, {1009, "10"}, {1108, "good.res"}})});
        cmd_profile_numerical();
    }
    ASSERT_EQ(mainstate.profwin, 1);
    ASSERT_EQ(dat30.plen, 99.0f);
    const std::string pro = read_file("zeltramo.pro");
    errors().clear();
    {
        ScopedDialogScript user({DialogStep(
            1, {{1034, "5"}, {1036, "5"}, {1035, "50"}, {1037, "20"}, {1009, "7"}, {1108, "no-such-folder/bad.res"}})});
        cmd_profile_numerical();
    }
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(dat30.px1, 0.0f);
    EXPECT_EQ(dat30.py1, 0.0f);
    EXPECT_EQ(dat30.px2, 99.0f);
    EXPECT_EQ(dat30.py2, 0.0f);
    EXPECT_EQ(dat30.plen, 99.0f);
    EXPECT_EQ(mainstate.profwin, 1);
    EXPECT_EQ(read_file("zeltramo.pro"), pro);
    close_profile_window();
}

TEST_F(ProfileCommandTest, NumericalRefusesALineWithoutLength) {
    const char* const NoLength = "The profile has no length: give two different end points!";
    struct Case {
        const char* name;
        const char *x1, *y1, *x2, *y2;
    } cases[] = {
        {"empty fields", "", "", "", ""},
        {"the same point twice", "5", "7", "5,0", "7"},
        {"a difference lost in the length", "0", "0", "1e-30", "0"},
    };
    for (const Case& c : cases) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cancel ? ", then Cancel" : ", then corrected"));
            boxes.clear();
            profile_texts = ProfileTexts{};
            std::filesystem::remove("zeltramo.pro");
            std::filesystem::remove(txt_c(mainstate.profname));
            profile_line(0, 0, 0, 0);
            const DialogStep refused(1, {{1034, c.x1}, {1036, c.y1}, {1035, c.x2}, {1037, c.y2}, {1009, "10"}});
            const DialogStep corrected(1, {{1035, "99"}});
            ScopedDialogScript user({refused, cancel ? DialogStep(2) : corrected});
            cmd_profile_numerical();
            ASSERT_EQ(user.waits(), 2) << "the dialog stays up after the refusal";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, NoLength);
            if (cancel) {
                EXPECT_EQ(dat30.px1, 0.0f);
                EXPECT_EQ(dat30.px2, 0.0f);
                EXPECT_EQ(mainstate.profwin, 0);
                EXPECT_FALSE(std::filesystem::exists(txt_c(mainstate.profname)));
                EXPECT_FALSE(std::filesystem::exists("zeltramo.pro"));
                continue;
            }
            EXPECT_EQ(dat30.px2, 99.0f);
            EXPECT_GT(dat30.plen, 0.0f);
            EXPECT_EQ(mainstate.profwin, 1);
            EXPECT_EQ(crlf_lines(read_file(txt_c(mainstate.profname))).size(), 11u);
            close_profile_window();
        }
    }
}

TEST_F(ProfileCommandTest, GraphicalTakesWholeUnits) {
    IGrArea(0.1f, 0.1f, 0.9f, 0.9f);
    IGrUnits(dat9.vxmin, dat9.vymin, dat9.vxmax, dat9.vymax);
    mouse(OS_MOUSE_MOVE, 1, 1);          // the first message only sets P
    mouse(OS_MOUSE_MOVE, -3.7f, 2.6f);
    mouse(OS_MOUSE_PRESS, -3.7f, 2.6f);
    mouse(OS_MOUSE_MOVE, 40.2f, 3.3f);
    mouse(OS_MOUSE_MOVE, 88.9f, -4.6f);
    mouse(OS_MOUSE_RELEASE, 88.9f, -4.6f);
    cmd_profile_graphical();
    EXPECT_EQ(dat30.px1, -3.0f);
    EXPECT_EQ(dat30.py1, 2.0f);
    EXPECT_EQ(dat30.px2, 88.0f);
    EXPECT_EQ(dat30.py2, -4.0f);
    const auto pro = crlf_lines(read_file("zeltramo.pro"));
    ASSERT_EQ(pro.size(), 6u);
    EXPECT_EQ(pro[0], edit_f(-3, 12, 2) + std::string(68, ' '));
    EXPECT_EQ(pro[3], edit_f(-4, 12, 2) + std::string(68, ' '));
    EXPECT_EQ(pro[4], edit_i(100, 12) + std::string(68, ' '));
    EXPECT_EQ(mainstate.profwin, 1);
    // Back to normal drawing.
    const int mode = gstate.PlotMode;
    IGrPlotMode("N");
    EXPECT_EQ(mode, gstate.PlotMode);
}

// A click without a drag makes no line: the command waits for one.
TEST_F(ProfileCommandTest, GraphicalWaitsAfterAClickWithoutADrag) {
    IGrArea(0.1f, 0.1f, 0.9f, 0.9f);
    IGrUnits(dat9.vxmin, dat9.vymin, dat9.vxmax, dat9.vymax);
    mouse(OS_MOUSE_MOVE, 1, 1);
    mouse(OS_MOUSE_MOVE, 20.5f, 10.5f);
    mouse(OS_MOUSE_PRESS, 20.5f, 10.5f);
    mouse(OS_MOUSE_RELEASE, 20.5f, 10.5f);
    mouse(OS_MOUSE_MOVE, 30.5f, 10.5f);
    mouse(OS_MOUSE_PRESS, 30.5f, 10.5f);
    mouse(OS_MOUSE_MOVE, 40.5f, 20.5f);
    mouse(OS_MOUSE_MOVE, 30.5f, 10.5f);   // back to the start, released there
    mouse(OS_MOUSE_RELEASE, 30.5f, 10.5f);
    mouse(OS_MOUSE_MOVE, 50.5f, 10.5f);
    mouse(OS_MOUSE_PRESS, 50.5f, 10.5f);
    mouse(OS_MOUSE_MOVE, 80.5f, -19.5f);
    mouse(OS_MOUSE_RELEASE, 80.5f, -19.5f);
    cmd_profile_graphical();
    EXPECT_EQ(dat30.px1, 50.0f);
    EXPECT_EQ(dat30.py1, 10.0f);
    EXPECT_EQ(dat30.px2, 80.0f);
    EXPECT_EQ(dat30.py2, -19.0f);
    EXPECT_EQ(mainstate.profwin, 1);
}

TEST_F(ProfileCommandTest, CloseRequestOfTheProfileWindowClosesOnlyIt) {
    profile_line(0, 0, 99, 0);
    std::string name = txt_fixed("p.res", TextLength);
    ASSERT_TRUE(calcprof(100, name));
    run_command(7);
    EXPECT_EQ(mainstate.profwin, 0) << "no window is opened by a redraw";
    plprof(mainstate.profslot, mainstate.profwin, 0, dat30.pmin, dat30.plen, dat30.pmax, 100, dat30.prof, "profile");
    EXPECT_EQ(mainstate.profwin, 1);
    const int slot = mainstate.profslot;
    ASSERT_GE(slot, 1);
    EXPECT_NE(wtab.wWindow[static_cast<std::size_t>(slot)], 0);
    EXPECT_EQ(os_get_window_text(wtab.wWindow[static_cast<std::size_t>(slot)]), "profile");
    // Redraws draw into the open window and leave the root window current.
    run_command(7);
    EXPECT_EQ(mainstate.profslot, slot);
    EXPECT_EQ(quinda.current_slot, 0);
    // A close request while it is open, its own or the main window's,
    // closes only the profile window; the next one ends the program.
    WindowMessage m{};
    m.WIN = slot;
    handle_message(MsgClose, m);
    EXPECT_EQ(mainstate.profwin, 0);
    EXPECT_EQ(wtab.wWindow[static_cast<std::size_t>(slot)], 0);
    EXPECT_TRUE(exits().empty());
    plprof(mainstate.profslot, mainstate.profwin, 0, dat30.pmin, dat30.plen, dat30.pmax, 100, dat30.prof, "profile");
    ASSERT_EQ(mainstate.profwin, 1);
    m.WIN = 0;
    handle_message(MsgClose, m);
    EXPECT_EQ(mainstate.profwin, 0);
    EXPECT_TRUE(exits().empty());
    handle_message(MsgClose, m);
    EXPECT_EQ(exits(), std::vector<int>{0});
}

TEST_F(ProfileCommandTest, PictureOfAProfile) {
    const std::string samples = std::string(QUINDA_SOURCE_DIR) + "/samples/";
    ASSERT_EQ(leesfem(samples + "demo.fem"), FemLoaded);
    dat5.opton.a.fill(' ');
    dat5.opton(3) = 'j';
    dat5.opton(6) = 'j';
    profile_line(dat11.extr(3), dat11.extr(4), dat11.extr(1), dat11.extr(2));
    show_profile(400);
    const char* keep = std::getenv("QUINDA_WRITE_PICTURES");
    const std::string png = (keep ? std::string(keep) : dir.path().string()) + "/profile.png";
    ASSERT_TRUE(os_grab_window_png(wtab.wWindow[static_cast<std::size_t>(mainstate.profslot)], png));
    EXPECT_FALSE(read_file(png).empty());
}

TEST_F(ProfileCommandTest, PictureOfNodalAreasAndRivers) {
    const std::string samples = std::string(QUINDA_SOURCE_DIR) + "/samples/";
    ASSERT_EQ(leesfem(samples + "demo.fem"), FemLoaded);
    intersect_state.riverfile = txt_fixed(samples + "demo.ung", TextLength);
    intersect_state.attrfile = txt_fixed(samples + "demo.att", TextLength);
    dat9 = Dat9{dat11.extr(3), dat11.extr(4), dat11.extr(1), dat11.extr(2)};
    RiverResultChoice choose_river_results;
    ScopedDialogScript user({{1054}, {1055}, {1056}, {1}});
    cmd_intersect();
    ASSERT_TRUE(errors().empty()) << errors()[0];
    map_bln.mapwidth(4) = 2;
    map_bln.mapcol(4) = wrgb(0, 0, 200);
    redraw_view();
    const char* keep = std::getenv("QUINDA_WRITE_PICTURES");
    const std::string png = (keep ? std::string(keep) : dir.path().string()) + "/nodal-areas.png";
    ASSERT_TRUE(os_grab_window_png(wtab.wWindow[0], png));
    EXPECT_FALSE(read_file(png).empty());
}

// Make WMF with the profile window open puts the profile window on the
// page alone: its curves, without the map's profile line, which on the one
// page ran straight across them. Read back by wmf2svg.
TEST_F(ProfileCommandTest, MakeWmfPutsTheProfileWindowAloneOnThePage) {
    if (!have_program("wmf2svg")) GTEST_SKIP() << "wmf2svg is not installed";
    // A line across the strip, so that the map's line would be a slanted
    // black stroke; the curve of plane 0 (x - 5) is red.
    profile_line(0, -10, 99, 10);
    show_profile(100);
    const std::string wmf = (std::filesystem::current_path() / "p.wmf").string();
    os_common_dialog_set_responder([wmf](const OsCommonDialogRequest&) {
        OsCommonDialogAnswer a;
        a.ok = true;
        a.files = {wmf};
        return a;
    });
    cmd_make_wmf();
    os_common_dialog_set_responder({});
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    run_command("wmf2svg -o p.svg p.wmf");
    const std::string svg = read_file("p.svg");
    int red = 0, black = 0;
    for (std::size_t at = svg.find("<line"); at != std::string::npos; at = svg.find("<line", at + 1)) {
        const std::string line = svg.substr(at, svg.find("/>", at) - at);
        red += line.find("stroke:darkred") != std::string::npos;
        black += line.find("stroke:black") != std::string::npos;
    }
    EXPECT_GE(red, 99) << "the curve's segments";
    EXPECT_EQ(black, 0) << "the map's profile line";
}
