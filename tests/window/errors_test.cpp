/*
 * Tests the library's error reporting. yyerrorline builds a fixed 200-character report line.
 * yyerror records the error and delivers that line according to the report mode set by
 * idebuglevel: nothing at 0, standard output at 1, a debug file at 2, a status-bar hook at 3, and
 * at 4 a message box whose Cancel ends the program. The doubles in the anonymous namespace capture
 * exits, status-bar lines and box requests in globals that SetUp clears, and a scripted responder
 * answers the boxes in order. infoerror returns one recorded status per item and clears it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/window/errorbox.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/window/errors.h"
#include "lib/window/exitprog.h"
#include "lib/window/quinda_state.h"
#include "lib/window/text.h"
#include "platform/controls/os_msgbox.h"
#include "tests/support/hang_guard.h"
#include "tests/support/quinda_test.h"

namespace {

// One recorded call of the exit hook, so tests can check its message and code while the process
// goes on.
struct ExitCall {
    std::string message;
    int code;
};
std::vector<ExitCall> exits;
// Installed as exit_program_hook in SetUp; each call appends, so exits.size() counts how often the
// library tried to end the program.
void exit_double(std::string_view message, int code) { exits.push_back({std::string(message), code}); }

std::vector<std::string> status_lines;
int status_mode_seen = -1;
// Keeps each delivered line and the report mode in force during delivery, then raises error 1003
// from inside the delivery to show what a nested error does.
void status_double(std::string_view line) {
    status_lines.emplace_back(line);
    status_mode_seen = quinda.report_mode;
    // Errors raised while the report is delivered must not be reported.
    yyerror(1003, "windowselect");
}

std::vector<OsMessageBoxRequest> boxes;
std::vector<int> replies;
// Each box request is logged and answered with the scripted values front first; once the list is
// used up every answer is 0. For example {OS_IDCANCEL, 0} answers Cancel to the first box and 0 to
// the second.
void script_box(std::vector<int> answers) {
    replies = std::move(answers);
    os_message_box_set_responder([](const OsMessageBoxRequest& r) {
        boxes.push_back(r);
        if (replies.empty()) return 0;
        const int a = replies.front();
        replies.erase(replies.begin());
        return a;
    });
}

class ErrorReportTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        exits.clear();
        status_lines.clear();
        status_mode_seen = -1;
        boxes.clear();
        replies.clear();
        // Every test starts with the exit double, so a Cancel in mode four only records; the death
        // test puts the default back itself.
        exit_program_hook = exit_double;
    }
    // Removing the responder keeps scripted answers from leaking into later tests.
    void TearDown() override { os_message_box_set_responder({}); }
};

// Table text of error 44, shared by every test that reports IGrArea.
const std::string kText44 = "Invalid X and/or Y range in IGrArea/IGrViewport/IGrReplayArea";

}  // namespace

// Layout: "Routine:", or "Internal routine:" for names starting yy, YY, xx or XX, then the name, "
// Error=", the number right-aligned in four places (or **** when it needs more, as 10000 and -1000
// do), a colon, then the text.
TEST_F(ErrorReportTest, ReportLineLayouts) {
    struct Case {
        int code;
        std::string name;
        int io, os, kind;
        std::string line;
    };
    const std::string n170(170, 'N');
    const std::string n175(175, 'N');
    const Case cases[] = {
        {44, "IGrArea", 0, 0, 0, "Routine:IGrArea Error=  44:" + kText44},
        {49, "YYPLYGON", 0, 0, 0, "Internal routine:YYPLYGON Error=  49:Fill too complex in IGrPolygonComplex"},
        {18, "yydbl2st", 0, 0, 0, "Internal routine:yydbl2st Error=  18:Numeric to string conversion error"},
        {27, "xximag", 0, 0, 0, "Internal routine:xximag Error=  27:Image file format not supported"},
        {27, "XXRAST", 0, 0, 0, "Internal routine:XXRAST Error=  27:Image file format not supported"},
        // Mixed-case pairs are public names.
        {10, "Yyfoo", 0, 0, 0, "Routine:Yyfoo Error=  10:No substring found"},
        {10, "XxBar", 0, 0, 0, "Routine:XxBar Error=  10:No substring found"},
        {10, "y", 0, 0, 0, "Routine:y Error=  10:No substring found"},
        // Trailing blanks of the name do not count.
        {10, "IFileOpen   ", 0, 0, 0, "Routine:IFileOpen Error=  10:No substring found"},
        // Numbers without a text end the line at the colon.
        {50, "IGrArea", 0, 0, 0, "Routine:IGrArea Error=  50:"},
        {9999, "A", 0, 0, 0, "Routine:A Error=9999:"},
        {-999, "A", 0, 0, 0, "Routine:A Error=-999:"},
        {10000, "A", 0, 0, 0, "Routine:A Error=****:"},
        {-1000, "A", 0, 0, 0, "Routine:A Error=****:"},
        // System texts: file errors only with an OS status kind.
        {1, "IFileOpen", 2, 0, 2,
         "Routine:IFileOpen Error=   1:Error opening file or device: The system cannot find the file specified."},
        {1, "IFileOpen", 2, 0, 1, "Routine:IFileOpen Error=   1:Error opening file or device"},
        {2, "IFileWrite", 5, 0, 2, "Routine:IFileWrite Error=   2:Error reading/writing file or device: Access is denied."},
        {3, "IFileClose", 5, 0, 2, "Routine:IFileClose Error=   3:Error closing file or device"},
        {13, "IOsCopyFile", 0, 32, 0,
         "Routine:IOsCopyFile Error=  13:Operating system error: The process cannot access the file because it is being used by another process."},
        {13, "IOsCopyFile", 0, 0, 0, "Routine:IOsCopyFile Error=  13:Operating system error:"},
        {1044, "yypngread", 0, -3, 0, "Internal routine:yypngread Error=1044:Zlib compression/decompression error: data error"},
        {1044, "yypngread", 0, 0, 0, "Internal routine:yypngread Error=1044:Zlib compression/decompression error:"},
        // Everything beyond 200 characters is cut.
        {44, n170, 0, 0, 0, "Routine:" + n170 + " Error=  44:Invalid X"},
        // No room for the system text after position 197.
        {13, n175, 0, 5, 0, "Routine:" + n175 + " Error=  13:Opera"},
    };
    // io_status and status_kind decide whether a file error gets an OS text (only kind 2 does),
    // and os_status supplies the OS or zlib text for errors 13 and 1044.
    for (const auto& c : cases) {
        quinda.io_status = c.io;
        quinda.os_status = c.os;
        quinda.status_kind = c.kind;
        const std::string line = yyerrorline(c.code, c.name);
        // The raw line is always padded to 200 characters; only its trimmed content is compared.
        EXPECT_EQ(line.size(), 200u);
        EXPECT_EQ(txt_trim(line), c.line) << c.code << " " << c.name.substr(0, 20);
        ASSERT_LE(c.line.size(), 200u);
    }
}

TEST_F(ErrorReportTest, OverlongNamesAreCutAndTheNumberStaysInTheLine) {
    // A name that fills the line leaves no room for the template; the number
    // still goes into the four positions before the end.
    const std::string name(250, 'N');
    const std::string line = yyerrorline(44, name);
    // 8 prefix characters plus 187 N plus "  44" plus one N make 200: the number is written over
    // positions 196 to 199 and the last name character stays.
    EXPECT_EQ(line, "Routine:" + std::string(187, 'N') + "  44" + "N");
    // The longer internal prefix leaves fewer name characters, yet the line is still 200 long.
    const std::string internal = yyerrorline(44, "yy" + name);
    EXPECT_EQ(internal.size(), 200u);
    EXPECT_EQ(internal.substr(0, 19), "Internal routine:yy");
}

// Mode 0 is the fixture's default. The first infoerror(1) returns 44 and clears it, so the second
// returns 0.
TEST_F(ErrorReportTest, ModeZeroOnlySetsTheLastError) {
    testing::internal::CaptureStdout();
    yyerror(44, "IGrArea");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(infoerror(1), 44);
    EXPECT_EQ(infoerror(1), 0);
}

TEST_F(ErrorReportTest, ModeOneWritesOneLineToStandardOutput) {
    idebuglevel(1);
    testing::internal::CaptureStdout();
    yyerror(44, "IGrArea");
    // Standard output gets the trimmed line with a newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Routine:IGrArea Error=  44:" + kText44 + "\n");
    EXPECT_EQ(quinda.last_error, 44);
    EXPECT_EQ(quinda.report_mode, 1);
}

// The file is named debug in the working directory. The old contents are replaced, and each line
// ends in CR LF.
TEST_F(ErrorReportTest, ModeTwoWritesTheDebugFile) {
    TempDir dir(true);
    write_file(dir.file("debug"), "old contents\r\n");
    idebuglevel(2);
    yyerror(44, "IGrArea");
    yyerror(50, "YYX");
    EXPECT_EQ(read_file(dir.file("debug")),
              "Routine:IGrArea Error=  44:" + kText44 + "\r\nInternal routine:YYX Error=  50:\r\n");
    EXPECT_EQ(infoerror(1), 50);
}

// Blocked names are directories, so opening them as files fails and the library moves on through
// debug, debug.txt and debug.dat. With all three blocked the handle stays -1 but opened_once is
// set. A FIFO under a name is passed over whether or not a reader holds it.
TEST_F(ErrorReportTest, DebugFileFallsBackThroughItsThreeNames) {
    struct Case {
        std::vector<std::string> blocked;   // directories in the way
        std::string file;                   // where the line lands; empty: lost
        std::string fifo = {};              // a FIFO in the way, with and without a reader
    };
    const Case cases[] = {
        {{}, "debug"},
        {{"debug"}, "debug.txt"},
        {{"debug", "debug.txt"}, "debug.dat"},
        {{"debug", "debug.txt", "debug.dat"}, ""},
        {{}, "debug.txt", "debug"},
        {{"debug"}, "debug.dat", "debug.txt"},
    };
    // Opening a FIFO for writing with no reader can block, so the loop runs under the guard.
    HangGuard guard(120);
    for (const auto& c : cases) for (const bool reader : {true, false}) {
        // Cases without a FIFO have no reader to vary and run once.
        if (c.fifo.empty() && !reader) continue;
        SCOPED_TRACE(c.file + (reader ? " reader" : ""));
        // Clears the open-once state so each case opens afresh; the second call closes the file
        // before the directory goes.
        reset_error_services();
        TempDir dir(true);
        for (const auto& b : c.blocked) std::filesystem::create_directory(dir.file(b));
        int held = -1;
        if (!c.fifo.empty()) {
            ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0644), 0);
            // A non-blocking read open succeeds without a writer and gives the FIFO a reader for
            // the case.
            if (reader) held = ::open(c.fifo.c_str(), O_RDONLY | O_NONBLOCK);
        }
        // idebug keeps trailing blanks, yydebugi writes name=value, yydebugc writes the text as
        // is.
        idebug("first  ");
        yydebugi("count", -12);
        yydebugc("third");
        if (c.file.empty()) {
            EXPECT_EQ(debug_file.handle, -1);
            EXPECT_TRUE(debug_file.opened_once);
        } else {
            EXPECT_EQ(read_file(dir.file(c.file)), "first  \r\ncount=-12\r\nthird\r\n") << c.file;
        }
        reset_error_services();
        if (held >= 0) ::close(held);
    }
}

TEST_F(ErrorReportTest, DebugFileIsCreatedOnceAndNeverReopened) {
    TempDir dir(true);
    yydebugc("one");
    std::filesystem::remove(dir.file("debug"));
    // The file is opened only once, so after removal the line goes to the unlinked handle.
    yydebugc("two");   // goes to the file that is still open, not to a new one
    EXPECT_FALSE(std::filesystem::exists(dir.file("debug")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("debug.txt")));
}

TEST_F(ErrorReportTest, DebugIntegerLineFitsItsHundredCharacters) {
    TempDir dir(true);
    yydebugi(std::string(150, 'n').c_str(), 2147483647);
    const std::string got = read_file(dir.file("debug"));
    // 86 name characters plus "=2147483647" (11) plus CR LF (2) make 99, so the name is cut to
    // leave room for the value.
    EXPECT_EQ(got, std::string(99 - 13, 'n') + "=2147483647\r\n");
    EXPECT_EQ(got.size(), 99u);
}

TEST_F(ErrorReportTest, ModeThreeGoesToTheStatusBarHook) {
    idebuglevel(3);
    // Mode 3 with no hook installed records the error and delivers nothing.
    yyerror(44, "IGrArea");   // no root window yet: the line is lost quietly
    EXPECT_EQ(quinda.last_error, 44);
    error_statusbar_hook = status_double;
    yyerror(44, "IGrArea");
    ASSERT_EQ(status_lines.size(), 1u);
    EXPECT_EQ(status_lines[0], "Routine:IGrArea Error=  44:" + kText44);
    // The report mode reads 0 while the hook runs, so the hook's own error 1003 is not delivered
    // again.
    EXPECT_EQ(status_mode_seen, 0);
    // The hook's own error was recorded, not reported, and replaced again.
    EXPECT_EQ(quinda.last_error, 44);
    EXPECT_EQ(quinda.report_mode, 3);
}

TEST_F(ErrorReportTest, ModeFourShowsTheBoxAndGoesOnAfterOk) {
    idebuglevel(4);
    script_box({OS_IDOK});
    yyerror(44, "IGrArea");
    ASSERT_EQ(boxes.size(), 1u);
    // The three parts of the line are separated by carriage returns in the box text.
    EXPECT_EQ(boxes[0].text, "Routine:IGrArea\rError=  44\r" + kText44);
    EXPECT_EQ(boxes[0].caption, "Library Error");
    EXPECT_EQ(boxes[0].style, OS_MB_OKCANCEL | OS_MB_ICONEXCLAMATION | OS_MB_DEFBUTTON1);
    EXPECT_TRUE(exits.empty());
    // winfodialog(4) gives 1 after OK; infoerror(4) returns the report mode without clearing it.
    EXPECT_EQ(winfodialog(4), 1);
    EXPECT_EQ(infoerror(1), 44);
    EXPECT_EQ(infoerror(4), 4);
}

TEST_F(ErrorReportTest, ModeFourBoxTextKeepsTheSystemText) {
    idebuglevel(4);
    script_box({OS_IDOK});
    quinda.os_status = -3;
    yyerror(1044, "yypngread");
    ASSERT_EQ(boxes.size(), 1u);
    // The zlib text from os_status = -3 stays in the box text, just as in the line.
    EXPECT_EQ(boxes[0].text, "Internal routine:yypngread\rError=1044\rZlib compression/decompression error: data error");
}

TEST_F(ErrorReportTest, ModeFourCancelEndsTheProgramWithCodeZero) {
    idebuglevel(4);
    script_box({OS_IDCANCEL});
    yyerror(44, "IGrArea");
    ASSERT_EQ(exits.size(), 1u);
    // Cancel calls the exit hook with message " " and code 0.
    EXPECT_EQ(exits[0].message, " ");
    EXPECT_EQ(exits[0].code, 0);
}

TEST_F(ErrorReportTest, ModeFourWithoutABoxWritesStandardErrorAndGoesOn) {
    idebuglevel(4);
    // A Cancel first, so that the last box result is 0 when the next box fails.
    script_box({OS_IDCANCEL, 0});
    yyerror(44, "IGrArea");
    ASSERT_EQ(exits.size(), 1u);
    testing::internal::CaptureStderr();
    // Here the box answers 0. The line goes to standard error with a newline, and the program is
    // not ended.
    yyerror(49, "YYPLYGON");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal routine:YYPLYGON Error=  49:Fill too complex in IGrPolygonComplex\n");
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(quinda.last_error, 49);
    EXPECT_EQ(quinda.report_mode, 4);

    // The same when no one answers at all (offscreen, nothing scripted).
    os_message_box_set_responder({});
    testing::internal::CaptureStderr();
    yyerror(44, "IGrArea");
    // The toolkit may say something of its own when it starts; the report
    // line is the last line.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string want = "Routine:IGrArea Error=  44:" + kText44 + "\n";
    ASSERT_GE(err.size(), want.size());
    // Only the tail is compared, since the toolkit may print first.
    EXPECT_EQ(err.substr(err.size() - want.size()), want);
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(infoerror(1), 44);
}

TEST_F(ErrorReportTest, ModeFourGoesThroughTheLibrarysMessageBox) {
    idebuglevel(4);
    dialog_state.exit_field = 7;
    script_box({OS_IDOK, OS_IDCANCEL});
    yyerror(44, "IGrArea");
    // The box is the dialog manager's: its answer and exit field are the library's state.
    EXPECT_EQ(dialog_state.last_result, 1);
    EXPECT_EQ(dialog_state.exit_field, 0);
    EXPECT_TRUE(exits.empty());
    yyerror(44, "IGrArea");
    EXPECT_EQ(dialog_state.last_result, 0);
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(boxes.size(), 2u);
}

using ErrorReportDeathTest = ErrorReportTest;

TEST_F(ErrorReportDeathTest, CancelReallyExitsWithCodeZero) {
    // With the threadsafe style the child runs the test from the start, so the real exit path
    // runs. If yyerror returned, std::exit(7) would fail the expected code 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            exit_program_hook = exit_program_default;
            script_box({OS_IDCANCEL});
            idebuglevel(4);
            yyerror(44, "IGrArea");
            std::exit(7);   // not reached
        },
        testing::ExitedWithCode(0), "");
}

// Items 1 to 3 return and clear last_error, io_status and os_status. Item 4 returns the report
// mode, item 5 the status kind, and any other item returns 0. No item changes the mode or the
// kind.
TEST_F(ErrorReportTest, InfoErrorClearsOnlyItsOwnItems) {
    struct Case {
        int item;
        int expected;
        int last, io, os;   // afterwards
    };
    const Case cases[] = {
        {1, 11, 0, 22, 33}, {2, 22, 11, 0, 33}, {3, 33, 11, 22, 0},
        {4, 3, 11, 22, 33}, {5, 2, 11, 22, 33}, {6, 0, 11, 22, 33}, {0, 0, 11, 22, 33},
    };
    for (const auto& c : cases) {
        quinda.last_error = 11;
        quinda.io_status = 22;
        quinda.os_status = 33;
        quinda.report_mode = 3;
        quinda.status_kind = 2;
        EXPECT_EQ(infoerror(c.item), c.expected) << c.item;
        EXPECT_EQ(quinda.last_error, c.last) << c.item;
        EXPECT_EQ(quinda.io_status, c.io) << c.item;
        EXPECT_EQ(quinda.os_status, c.os) << c.item;
        EXPECT_EQ(quinda.report_mode, 3);
        EXPECT_EQ(quinda.status_kind, 2);
    }
}

TEST_F(ErrorReportTest, DebugLevelAcceptsOnlyZeroToFour) {
    const int levels[] = {2, 5, -1, 4, 99, 0};
    const int after[] = {2, 2, 2, 4, 4, 0};
    // Values outside 0 to 4 are ignored and the previous level stays: 2, then 5 and -1 leave 2, 4
    // sets 4, 99 leaves 4, 0 sets 0.
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        idebuglevel(levels[i]);
        EXPECT_EQ(infoerror(4), after[i]) << levels[i];
    }
    // yyseterror sets the last error directly, with nothing reported.
    yyseterror(77);
    EXPECT_EQ(infoerror(1), 77);
}
