// Library start-up: settings file, home directory, once flag, version and
// the orderly stop of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/window/errors.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "platform/controls/os_msgbox.h"
#include "tests/support/bounded_child.h"
#include "tests/support/quinda_test.h"

namespace {

// The hooks below push into these globals rather than ending the process or showing a window, so
// each case can read back the exit codes and boxes start-up produced.
std::vector<int> exits;
std::vector<OsMessageBoxRequest> boxes;

void record_startup_exit(int code) { exits.push_back(code); }

class StartupTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        exits.clear();
        boxes.clear();
        process_exit_hook = record_startup_exit;
        os_message_box_set_responder([](const OsMessageBoxRequest& r) {
            boxes.push_back(r);
            // Every box is answered OK, so a box never stops a case on its own;
            // ReporterCancelEndsThroughExitProgram installs a cancelling responder instead.
            return OS_IDOK;
        });
    }
    // An empty responder means no box can be shown, the state
    // StopBoxNobodyCanSeeGoesToStandardError relies on.
    void TearDown() override { os_message_box_set_responder({}); }

    // A fresh process's start-up state, as every case begins.
    void fresh() {
        reset_window_state();
        quinda.LFNGEN = 0;
        quinda.LFNPLOT = 0;
        // Clearing start-up state lets the next winitialise run in full; SecondCallChangesNothing
        // shows that without this a repeated call leaves everything as it was.
        reset_startup();
        reset_hardcopy_state();
        exits.clear();
        boxes.clear();
    }

    // Start-up in a folder whose "quinda.ini" says DEBUG=2 (or is a FIFO)
    // beside the FIFO "pipe.ini", with QUININIT, VARN and the argument as
    // given; the report mode it ends with, 9 when the folder cannot be made.
    // Bounded: a start-up blocked in an open or reading without end is ended.
    int start_up_in(std::optional<std::string> init, std::optional<std::string> varn, const std::string& argument,
                    bool ini_is_fifo) {
        TempDir dir(true);
        // The comma expression makes the write branch yield false, so only a failed mkfifo of the
        // settings file returns 9; with ini_is_fifo false the current folder holds a regular file
        // saying DEBUG=2.
        if (ini_is_fifo ? ::mkfifo("quinda.ini", 0600) != 0 : (write_file("quinda.ini", "DEBUG=2\n"), false))
            return 9;
        if (::mkfifo("pipe.ini", 0600) != 0) return 9;
        ScopedEnv i("QUININIT", init);
        ScopedEnv v("VARN", varn);
        fresh();
        bound_child(20, 3, std::size_t{64} << 20);
        winitialise(argument);
        // The report mode is returned so the death test can pass it out as the child's exit code.
        return infoerror(4);
    }

    // These members unset the four variables for every case, so values from the test runner's
    // environment cannot choose the settings file, home folder or report mode.
    ScopedEnv quinda_{"QUINDA", std::nullopt};
    ScopedEnv varn_{"VARN", std::nullopt};
    ScopedEnv init_{"QUININIT", std::nullopt};
    ScopedEnv debug_{"QUINDEBUG", std::nullopt};
};

}  // namespace

TEST_F(StartupTest, SettingsFileLines) {
    struct Case {
        const char* what;
        std::string file;
        int report_mode;
        int lfngen, lfnplot;
        int printer, plotter;
        std::string chardir;   // trimmed; empty: the default
        bool version;
    };
    // Worked limits: "DEBUG" plus 264 blanks puts = at character 270 and the line is ignored,
    // while 263 blanks puts it at 269 and DEBUG=4 is taken; "PRINTER=" plus 261 blanks is 269
    // characters, so only the 5 of 59 survives the cut. IPLOTTERX is read on its first eight
    // characters as IPLOTTER, and LFNGEN=42 is refused while LFNPLOT is still 42.
    const std::vector<Case> cases = {
        {"lower case key, blanks around =", "debug = 4\n", 4, 40, 42, 0, 0, "", false},
        {"tabs count as blanks", "\tDEBUG\t=\t2\n", 2, 40, 42, 0, 0, "", false},
        {"CR LF line ends", "DEBUG=3\r\nPRINTER=5\r\n", 3, 40, 42, 5, 0, "", false},
        {"DEBUG outside 0..4 ignored", "DEBUG=7\n", 0, 40, 42, 0, 0, "", false},
        {"two-character key ignored", "DE=4\n", 0, 40, 42, 0, 0, "", false},
        {"no = or = first ignored", "DEBUG 4\n=4\n", 0, 40, 42, 0, 0, "", false},
        {"nine characters compare on eight", "IPLOTTERX=3\n", 0, 40, 42, 0, 3, "", false},
        {"PRINTERS is no key", "PRINTERS=5\n", 0, 40, 42, 0, 0, "", false},
        {"LFNGEN equal to LFNPLOT refused", "LFNGEN=42\n", 0, 40, 42, 0, 0, "", false},
        {"LFNPLOT moved first", "LFNPLOT=43\nLFNGEN=42\n", 0, 42, 43, 0, 0, "", false},
        {"LFNPLOT equal to LFNGEN refused", "LFNPLOT=40\n", 0, 40, 42, 0, 0, "", false},
        {"later line wins", "PRINTER=1\nPRINTER=2\n", 0, 40, 42, 2, 0, "", false},
        {"value that does not convert", "PRINTER=abc\nDEBUG=\n", 0, 40, 42, 0, 0, "", false},
        {"CHARDIR gets its separator", "CHARDIR=  /fonts\n", 0, 40, 42, 0, 0, "/fonts/", false},
        {"text values after DEBUG=4 raise no box", "DEBUG=4\nCHARDIR=/f/\n", 4, 40, 42, 0, 0, "/f/", false},
        {"VER= with an empty value", "VER=\n", 0, 40, 42, 0, 0, "", true},
        {"any key beginning VER", "VERSION=1\n", 0, 40, 42, 0, 0, "", true},
        {"= as the 270th character", "DEBUG" + std::string(264, ' ') + "=4\n", 0, 40, 42, 0, 0, "", false},
        {"= as the 269th character", "DEBUG" + std::string(263, ' ') + "=4\n", 4, 40, 42, 0, 0, "", false},
        {"a line cut after 270 characters", "PRINTER=" + std::string(261, ' ') + "59\n", 0, 40, 42, 5, 0, "",
         false},
        {"a line of 100000 characters, then the next",
         std::string(100000, 'x') + "=1\r\nDEBUG=2\r\n", 2, 40, 42, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(true);
        fresh();
        write_file("quinda.ini", c.file);
        // The blank argument names no file, so the current folder's quinda.ini is the one read.
        winitialise(" ");
        EXPECT_EQ(infoerror(4), c.report_mode);
        EXPECT_EQ(infoerror(1), 0) << "a settings line left a last error";
        EXPECT_EQ(quinda.LFNGEN, c.lfngen);
        EXPECT_EQ(quinda.LFNPLOT, c.lfnplot);
        // The keys reach the models: an unknown printer is model 28, an
        // unknown plotter model 1; the HP-GL/2 device follows the printer
        // and images print on the Windows printer.
        const int printer = c.printer >= 2 && c.printer <= 38 && c.printer != 27 ? c.printer : 28;
        EXPECT_EQ(hcstate.models.printer_model, printer);
        EXPECT_EQ(hcstate.models.plotter_model, c.plotter >= 1 && c.plotter <= 10 ? c.plotter : 1);
        EXPECT_EQ(hcstate.models.hpgl2_device, 1);
        EXPECT_EQ(hcstate.models.hpgl2_chosen, 0);
        EXPECT_EQ(hcstate.ImagePrintOptions.ImagePrintDriver, DriverWindowsPrinter);
        // With QUINDA and VARN unset the home folder is /quin/, so the default character folder is
        // its charsets/ subfolder.
        const std::string chardir = c.chardir.empty() ? "/quin/charsets/" : c.chardir;
        EXPECT_EQ(txt_c(quinda.CHARDIR), chardir);
        // Any key starting VER stops start-up: one box with code 0 and a single exit 0.
        if (c.version) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Abnormal exit (code 0) : Quindarolex version 6.10");
            EXPECT_EQ(boxes[0].caption, "Quindarolex");
            EXPECT_EQ(exits, std::vector<int>{0});
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(exits.empty());
        }
    }
}

TEST_F(StartupTest, SettingsFileSearchOrder) {
    TempDir dir(true);
    TempDir home;
    TempDir other;
    write_file(home.file("quinda.ini"), "PRINTER=1\n");
    write_file(other.file("named.ini"), "PRINTER=2\n");
    write_file(other.file("given.ini"), "PRINTER=4\n");
    ScopedEnv q("QUINDA", home.path().string());

    // Every candidate file sets a different PRINTER, so the value read back shows which file won.
    fresh();   // only the home directory's file
    winitialise();
    EXPECT_EQ(startup_state.PRINTER, 1);

    fresh();   // the current directory's before the home directory's
    write_file("quinda.ini", "PRINTER=3\n");
    winitialise();
    EXPECT_EQ(startup_state.PRINTER, 3);

    fresh();   // QUININIT before both
    ScopedEnv init("QUININIT", other.file("named.ini"));
    winitialise();
    EXPECT_EQ(startup_state.PRINTER, 2);

    fresh();   // the argument before everything; a missing one falls back
    // Trailing blanks on the argument are dropped before the file is opened.
    winitialise(other.file("given.ini") + "   ");
    EXPECT_EQ(startup_state.PRINTER, 4);
    fresh();
    // The missing argument file falls back to QUININIT's named.ini, hence 2 rather than the
    // current folder's 3.
    winitialise(other.file("missing.ini"));
    EXPECT_EQ(startup_state.PRINTER, 2);
    fresh();   // the argument ends at a NUL
    winitialise(other.file("given.ini") + std::string("\0.x", 3));
    EXPECT_EQ(startup_state.PRINTER, 4);
    fresh();   // a link to a settings file is one
    std::filesystem::create_symlink(other.file("given.ini"), other.file("link.ini"));
    winitialise(other.file("link.ini"));
    EXPECT_EQ(startup_state.PRINTER, 4);
}

TEST_F(StartupTest, HomeDirectoryRules) {
    struct Case {
        std::optional<std::string> quinda, varn;
        std::string home;
    };
    // QUINDA gains a separator if it lacks one; otherwise VARN is cut just before its lower-case
    // varn, so /Tools/VaRn/varn2 keeps the mixed-case VaRn; a VARN with no varn is taken
    // unchanged, and with neither set the home is /quin/.
    const std::vector<Case> cases = {
        {"/opt/q", std::nullopt, "/opt/q/"},
        {"/opt/q/", "/tools/varn/bin", "/opt/q/"},
        {std::nullopt, "/tools/varn/bin", "/tools/"},
        {std::nullopt, "/Tools/VaRn/varn2", "/Tools/VaRn/"},
        {std::nullopt, "/other/place", "/other/place"},
        {std::nullopt, std::nullopt, "/quin/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        ScopedEnv q("QUINDA", c.quinda);
        ScopedEnv v("VARN", c.varn);
        fresh();
        winitialise();
        EXPECT_EQ(txt_c(quinda.LibraryHomeDirectory), c.home);
        // The character folder is home plus charsets/ with no separator added, so /other/place
        // gives /other/placecharsets/.
        EXPECT_EQ(txt_c(quinda.CHARDIR), c.home + "charsets/");
        EXPECT_EQ(quinda.LFNGEN, 40);
    }
}

TEST_F(StartupTest, DefaultsAndEnvironment) {
    TempDir dir(true);
    fresh();
    ScopedEnv d("QUINDEBUG", "3");
    std::int32_t bell = -1;
    // The lambda captures nothing, so it reaches the local through this static pointer.
    static std::int32_t* bell_seen = nullptr;
    bell_seen = &bell;
    startup_links.set_bell = [](std::int32_t on) { *bell_seen = on; };
    startup_links.display_info = [](std::int32_t& w, std::int32_t& h, std::int32_t& c, std::int32_t& p) {
        w = 800, h = 600, c = 256, p = 256;
    };
    // A last error set before the call shows that start-up clears it.
    quinda.last_error = 12;
    winitialise();
    EXPECT_EQ(quinda.once_flag, OnceFlagDone);
    EXPECT_EQ(infoerror(4), 3);
    EXPECT_EQ(quinda.last_error, 0);
    EXPECT_EQ(quinda.screen_width, 800);
    EXPECT_EQ(gstate.chosen_palette_size, 256);
    EXPECT_EQ(bell, 1);
    EXPECT_EQ(quinda.separator, '/');
    EXPECT_EQ(txt_c(quinda.CHARSET), "standard.chr");
    EXPECT_EQ(txt_c(quinda.system_directory), "/usr/bin");
    EXPECT_FLOAT_EQ(gstate.aspect_ratio, 1.32f);
    EXPECT_TRUE(quinda.EDITBUF.allocated());
    EXPECT_EQ(quinda.undefined.integer, -999);
    EXPECT_TRUE(os_services.command_line_made);

    fresh();
    // A QUINDEBUG of 9 is outside 0..4 and leaves the report mode at 0.
    ScopedEnv d9("QUINDEBUG", "9");
    winitialise();
    EXPECT_EQ(infoerror(4), 0);
}

// The report mode comes from the first character of QUINDEBUG, whatever
// follows it.
TEST_F(StartupTest, DebugVariableGivesItsFirstCharacter) {
    // Only the first character counts: "12" gives 1, " 3" gives 0 because a blank is no digit, and
    // an empty value gives 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"3", 3}, {"0", 0}, {"9", 0}, {"2 ", 2}, {"12", 1}, {"4 # report in a box", 4}, {" 3", 0}, {"", 0},
    };
    for (const auto& [value, mode] : cases) {
        SCOPED_TRACE("QUINDEBUG=" + value);
        TempDir dir(true);
        fresh();
        ScopedEnv d("QUINDEBUG", value);
        winitialise();
        EXPECT_EQ(infoerror(4), mode);
        EXPECT_EQ(infoerror(1), 0);
    }
}

TEST_F(StartupTest, SecondCallChangesNothing) {
    TempDir dir(true);
    fresh();
    write_file("quinda.ini", "DEBUG=2\nLFNPLOT=50\n");
    write_file("other.ini", "DEBUG=1\nLFNPLOT=60\nVER=1\n");
    winitialise();
    // Values the caller changes after start-up must survive later calls, even one naming a file
    // with VER=1, which would otherwise end the program.
    quinda.LFNGEN = 77;
    idebuglevel(3);
    quinda.window_text.tag = 'x';
    winitialise();
    winitialise("other.ini");
    EXPECT_EQ(quinda.LFNGEN, 77);
    EXPECT_EQ(quinda.LFNPLOT, 50);
    EXPECT_EQ(infoerror(4), 3);
    EXPECT_EQ(quinda.window_text.tag, 'x');
    EXPECT_TRUE(exits.empty());
}

TEST_F(StartupTest, ExitProgramMessageAndCode) {
    // An all-blank message shows no box; the code is still passed to the exit hook.
    iosexitprogram("  ", 5);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(exits, std::vector<int>{5});

    // Trailing blanks are trimmed from the message; -12 prints as is, but the five-digit 12345
    // shows as ****.
    const std::vector<std::pair<int, std::string>> cases = {
        {3, "Abnormal exit (code 3) : maximum 17 aquifers"},
        {24, "Abnormal exit (code 24) : maximum 17 aquifers"},
        {25, "Abnormal exit (code 25) : maximum 17 aquifers"},   // the message ends at a NUL
        {-12, "Abnormal exit (code -12) : maximum 17 aquifers"},
        {12345, "Abnormal exit (code ****) : maximum 17 aquifers"},
    };
    for (const auto& [code, text] : cases) {
        boxes.clear();
        exits.clear();
        iosexitprogram(code == 25 ? std::string("maximum 17 aquifers\0 and more", 30) : "maximum 17 aquifers   ", code);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "Quindarolex");
        EXPECT_EQ(boxes[0].style, OS_MB_OK | OS_MB_ICONSTOP | OS_MB_TASKMODAL);
        EXPECT_EQ(exits, std::vector<int>{code});
    }
}

TEST_F(StartupTest, VersionTextAndEntry) {
    // The version text is blank-padded to the buffer's length and cut when the buffer is shorter,
    // as with the two-character one.
    std::string v(6, '*');
    winfoversion(v);
    EXPECT_EQ(v, "6.10  ");
    std::string short_v(2, '*');
    winfoversion(short_v);
    EXPECT_EQ(short_v, "6.");

    static int ran = 0;
    ran = 0;
    // WinMain runs the given entry once and returns 1.
    EXPECT_EQ(WinMain([] { ++ran; }), 1);
    EXPECT_EQ(ran, 1);
}

TEST_F(StartupTest, ReporterCancelEndsThroughExitProgram) {
    os_message_box_set_responder([](const OsMessageBoxRequest& r) {
        boxes.push_back(r);
        return OS_IDCANCEL;
    });
    // Report mode 4 shows each report in a box; cancelling it ends the program with code 0 through
    // the exit path.
    idebuglevel(4);
    yyerror(44, "IGrArea");
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_EQ(boxes.size(), 1u);   // the report; a blank exit message shows nothing
}

TEST_F(StartupTest, StopBoxNobodyCanSeeGoesToStandardError) {
    // With no responder the stop message goes to standard error as one line, and the exit code is
    // still recorded.
    os_message_box_set_responder({});   // offscreen: the box cannot be shown
    testing::internal::CaptureStderr();
    iosexitprogram("maximum nodes 45000", 22);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Abnormal exit (code 22) : maximum nodes 45000\n");
    EXPECT_EQ(exits, std::vector<int>{22});
}

using StartupDeathTest = StartupTest;

// Only a regular file is a settings file: a FIFO (which would hold start-up
// in its open) and a device (which would deliver one endless line) are
// passed over for the next candidate, here the current folder's file.
TEST_F(StartupDeathTest, SettingsFileThatIsNoRegularFileIsPassedOver) {
    // The threadsafe style runs each death-test child as a fresh run of the test binary rather
    // than a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::optional<std::string> init, varn;
        std::string argument;
        bool ini_is_fifo;
        int report_mode;
    };
    const std::vector<Case> cases = {
        {"QUININIT names a FIFO", "pipe.ini", std::nullopt, "", false, 2},
        {"QUININIT names a device", "/dev/zero", std::nullopt, "", false, 2},
        {"the argument names a FIFO", std::nullopt, std::nullopt, "pipe.ini", false, 2},
        {"the argument names a device", std::nullopt, std::nullopt, "/dev/zero", false, 2},
        // No home folder: the name stays "quinda.ini", here a FIFO.
        {"quinda.ini is a FIFO", std::nullopt, "/tools/varn", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // std::_Exit hands the report mode out as the exit status without running destructors or
        // exit handlers in the child.
        EXPECT_EXIT(std::_Exit(start_up_in(c.init, c.varn, c.argument, c.ini_is_fifo)),
                    testing::ExitedWithCode(c.report_mode), "");
    }
}
