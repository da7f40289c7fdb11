/*
 * Test support for the program: AppTest sends each error the program reports into one static list,
 * which is emptied at every SetUp and unhooked at TearDown. AppDrawTest adds fake surfaces and a
 * recording driver on a 200 x 100 window. AppWindowTest opens the real root window with a status
 * bar and an optional menu bar, then reads that window's status texts, menu states and pixels. The
 * free helpers set the command line and home, capture standard error, build a square model, count
 * map redraws, split CRLF text, check the prompt line, and run shell commands.
 */
#include "tests/app/support/app_test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "lib/graphics/colours.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/window/rootwin.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "lib/window/wintext.h"
#include "platform/application/os_app.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "tests/support/graphics_test.h"

namespace {
// Copies the message into an owned string, because the string_view may not outlive the call.
void collect(std::string_view message) { AppTest::errors().emplace_back(message); }
}  // namespace

std::vector<std::string>& AppTest::errors() {
    // A function-local static, so the list exists on first use and lasts across tests; only SetUp
    // empties it.
    static std::vector<std::string> list;
    return list;
}

void AppTest::SetUp() {
    QuindaTest::SetUp();
    // Emptied before the sink is installed, so errors left from an earlier test never show up in
    // this one.
    errors().clear();
    app_set_error_sink(collect);
}

void AppTest::TearDown() { app_set_error_sink(nullptr); }

void set_command_line(std::vector<std::string> args) {
    std::vector<char*> v;
    // The pointers point into the by-value args, so they stay valid only until this function
    // returns; no terminating null pointer is appended.
    for (std::string& a : args) v.push_back(a.data());
    os_app_start(static_cast<int>(v.size()), v.data());
}

std::string stderr_of(const std::function<void()>& fn) {
    // Flushed first so text buffered earlier goes to the real standard error and not into the
    // file.
    std::fflush(stderr);
    // A duplicate of descriptor 2 is kept so it can be put back once fn has run.
    const int saved = ::dup(2);
    const int fd = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // When either descriptor cannot be had, fn is not run at all and this marker text is returned.
    if (saved < 0 || fd < 0) return "(standard error not taken)";
    ::dup2(fd, 2);
    ::close(fd);
    fn();
    // Flushed again before descriptor 2 is restored, so stdio-buffered output from fn reaches the
    // file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The file is read only after standard error is restored, and it is removed afterwards.
    std::string text = read_file("stderr.txt");
    std::filesystem::remove("stderr.txt");
    return text;
}

void set_home(const TempDir& dir) {
    // For a directory "/tmp/x", home becomes "/tmp/x/" padded to TextLength and lhome becomes 7,
    // which counts the slash.
    dat19.home = txt_fixed(dir.path().string() + "/", TextLength);
    dat19.lhome = static_cast<int>(dir.path().string().size()) + 1;
}

void AppDrawTest::SetUp() {
    AppTest::SetUp();
    attach_fake_graphics(surfaces, driver, 200, 100);
    // As the root window's opening does.
    igrinit();
    IGrSelect(1, 0);
    // Cleared after setup so the recorded calls hold only what the test itself draws.
    driver.clear();
}

std::vector<std::array<float, 4>> AppDrawTest::lines() const {
    std::vector<std::array<float, 4>> l;
    // Only screen-side line calls are kept, each as {x0, y0, x1, y1} taken from its first two
    // points.
    for (const DriverCall* c : driver.find(ScreenSide, OpLine)) l.push_back({c->args.X[0], c->args.Y[0], c->args.X[1], c->args.Y[1]});
    return l;
}

void AppWindowTest::open(const std::vector<int>& menu_items) {
    WindowOpen(DefaultWindowFlags | WinStatusBar, 10, 10, 400, 300, 0, {}, 0, "Test");
    // ASSERT_NE returns from open on failure, so no status bar or menu is made for a window that
    // failed to open.
    ASSERT_NE(wtab.wWindow[0], 0);
    const std::array<std::int32_t, 3> widths{3000, 3000, -1};
    windowstatusbarparts(3, widths);
    // With no items, no menu bar is made and hMenuRoot[0] is left untouched, so checked and
    // enabled need items here.
    if (menu_items.empty()) return;
    const OsHandle bar = os_create_menu();
    int pos = 0;
    // Items go in at positions 0, 1, 2, … in the given order, labelled "item <id>".
    for (int id : menu_items) os_insert_menu_item(bar, pos++, id, "item " + std::to_string(id));
    os_set_menu(wtab.wWindow[0], bar);
    wtab.hMenuRoot[0] = bar;
}

std::string AppWindowTest::status_text(int part) {
    char buf[600] = {};
    // Part 1..3 becomes index 0..2; the zeroed buffer yields an empty string when nothing is
    // copied into it.
    os_send_message(wtab.wMessLine[0], OSM_SB_GETTEXT, static_cast<std::uintptr_t>(part - 1),
                    reinterpret_cast<std::intptr_t>(buf));
    return buf;
}

bool AppWindowTest::checked(int item) {
    // The item is looked up by command id, not by position.
    return (os_get_menu_state(wtab.hMenuRoot[0], static_cast<std::uint32_t>(item), OS_MF_BYCOMMAND) & OS_MF_CHECKED) != 0;
}

bool AppWindowTest::enabled(int item) {
    // An item counts as enabled only when neither the grayed bit nor the disabled bit is set.
    return (os_get_menu_state(wtab.hMenuRoot[0], static_cast<std::uint32_t>(item), OS_MF_BYCOMMAND) &
            (OS_MF_GRAYED | OS_MF_DISABLED)) == 0;
}

std::uint32_t AppWindowTest::pixel(int x, int y) {
    return static_cast<std::uint32_t>(os_surface_pixel(wtab.hClient[0], x, y));
}

void square_model() {
    Dat4& m = dat4;
    // Nodes 1..4 run counter-clockwise around the square.
    const float xs[4] = {0, 100, 100, 0}, ys[4] = {0, 0, 100, 100};
    for (int n = 1; n <= 4; ++n) {
        m.xnode(n) = xs[n - 1];
        m.ynode(n) = ys[n - 1];
    }
    // The two triangles share the diagonal from node 1 to node 3.
    const int el[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (int e = 1; e <= 2; ++e)
        for (int c = 1; c <= 3; ++c) m.elnode(e, c) = el[e - 1][c - 1];
    m.nelem = 2;
    m.nnode = 4;
    dat11.extr(1) = 100;
    dat11.extr(2) = 100;
    dat11.extr(3) = 0;
    dat11.extr(4) = 0;
    dat9 = {0, 0, 100, 100};
    dat8.gx0 = 0;
    dat8.gy0 = 0;
    dat8.gx1 = 100;
    dat8.gy1 = 100;
    dat8.nx = 5;
    dat8.ny = 5;
    dat8.dx = 25;
    dat8.dy = 25;
    // gridval(i, j) = 25(i−1) + 25(j−1) is x + y at the grid point, since dx = dy = 25; for
    // example gridval(5, 5) = 200.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) dat7.gridval(i, j) = static_cast<float>(25 * (i - 1) + 25 * (j - 1));
}

void watch_redraws(RecordingDriver& driver, int& count, std::function<void()> each) {
    // count is captured by reference, so it must outlive the driver's use of this callback.
    driver.on_call = [&count, each](DriverCall& call) {
        // A redraw is recognised by its first screen-side colour change to grey (90, 90, 90) under
        // colour model 2; each match adds one.
        if (call.side == ScreenSide && call.op == OpColour && call.state.ColourModel == 2 &&
            call.state.CurrentColour.rgb() == wrgb(90, 90, 90)) {
            ++count;
            if (each) each();
        }
    };
}

std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // For example, "a\r\nb" gives {"a", "b<no CRLF>"}, a trailing "\r\n" adds no empty line, and
    // empty input gives no lines.
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(pos) + "<no CRLF>");
            break;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

testing::AssertionResult strip_reads(int x, const std::string& text) {
    const OsWindow map = wtab.hClient[0];
    const OsPoint size = os_surface_size(map);
    // On a 400 x 300 surface with x = 5000, x0 = 399·5000/9999 = 199 and y1 = 299·500/9999 = 14,
    // so rows 0..13 are read from column 199 to the right edge.
    const int x0 = (size.x - 1) * x / 9999, y1 = (size.y - 1) * 500 / 9999;
    auto strip = [&] {
        std::vector<std::int64_t> px;
        for (int y = 0; y < y1; ++y)
            for (int xx = x0; xx < size.x; ++xx) px.push_back(os_surface_pixel(map, xx, y));
        return px;
    };
    // The map's background: the margin left of the map, halfway down.
    const std::int64_t background = os_surface_pixel(map, 1, size.y / 2);
    const std::vector<std::int64_t> before = strip();
    const auto marked = std::count_if(before.begin(), before.end(), [&](std::int64_t p) { return p != background; });
    // More than 20 pixels must differ from the background, so a blank strip cannot pass as
    // matching.
    if (marked <= 20) return testing::AssertionFailure() << "nothing is written at " << x;
    windowoutstring(x, 400, text);
    // Text drawn again over identical text leaves the pixels as they were, so any change means the
    // strip showed something else.
    if (strip() != before) return testing::AssertionFailure() << "the line does not read \"" << text << "\"";
    return testing::AssertionSuccess();
}

std::string run_command(const std::string& command) {
    std::string out;
    // The shell merges standard error into the pipe; if popen fails, the result is empty.
    if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool have_program(const char* name) {
    // `command -v` exits with 0 only when the name resolves; its output is discarded.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}
