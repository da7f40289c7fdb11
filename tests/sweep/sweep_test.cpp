// The edge sweep's runner: the objects a nominal call needs, the witnesses
// checked after each call, and one test per subsystem over its rows of the
// table (sweep_table.cpp). A failure names the routine, the argument (from
// 0) and the edge; a sanitizer report names them too, on standard error.
#include "tests/sweep/sweep.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "lib/dialog/dialog.h"
#include "lib/graphics/driver.h"
#include "lib/grid/editor.h"
#include "lib/window/childwin.h"
#include "lib/graphics/gstate.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "lib/window/errortable.h"
#include "lib/window/exitprog.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_msgbox.h"
#include "tests/support/hang_guard.h"
#include "tests/support/quinda_test.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SWEEP_SANITIZED 1
#endif
#endif
#if !defined(SWEEP_SANITIZED) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__))
#define SWEEP_SANITIZED 1
#endif
#ifdef SWEEP_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace sweep {
namespace {

struct Witnesses {
    std::array<OsHandle, WindowSlots> windows{};
    std::int32_t current_window = 0;
    std::int32_t dialogs = 0, current_dialog = 0;
    std::array<OsHandle, MaxDialogs + 1> dialog_list{};
    std::int32_t drawable_type = 0, drawable_id = 0;

    static Witnesses now() {
        Witnesses w;
        w.windows = wtab.wWindow;
        w.current_window = wtab.wIndex;
        w.dialogs = dlgtab.nDialogs;
        w.current_dialog = dlgtab.iDlgCur;
        w.dialog_list = dlgtab.hDialogList;
        w.drawable_type = gstate.DrawableType;
        w.drawable_id = gstate.drawable_id;
        return w;
    }
};

Witnesses before;
Place current;
std::int32_t closed = 0;
std::int32_t file = -1;
std::int32_t calls = 0;
std::vector<int> exit_codes;

std::chrono::steady_clock::time_point started;
bool trace() {
    static const bool on = std::getenv("SWEEP_TRACE") != nullptr;
    return on;
}

std::string where(const Place& p) {
    return std::string(p.routine) + " argument " + std::to_string(p.argument) + " edge " + p.edge;
}

#ifdef SWEEP_SANITIZED
void name_the_call() { std::fprintf(stderr, "edge sweep: the report above came from %s\n", where(current).c_str()); }
#endif

}  // namespace

const std::vector<std::pair<std::string, std::string>>& text_edges() {
    static const std::vector<std::pair<std::string, std::string>> edges = {
        {"empty", ""},
        {"NUL inside", std::string("ab\0cd", 5)},
        {"blank-padded", "  ab  "},
        {"300 characters", std::string(300, 'x')},
        {"70000 characters", std::string(70000, 'y')},
        {"bytes above 127", "\xE9t\xE9 \xFF\x80"},
    };
    return edges;
}

std::int32_t closed_handle() { return closed; }
std::int32_t sweep_file() { return file; }
std::vector<std::uint8_t>& sweep_bytes() {
    static std::vector<std::uint8_t> bytes(64, 'b');
    return bytes;
}
std::int32_t calls_made() { return calls; }

void begin_row(const char* routine) {
    current = Place{routine, -1, "nominal"};
    infoerror(1);
    before = Witnesses::now();
}

// SWEEP_TRACE=1 in the environment names each call on standard error
// before it is made: the last line names a call that hangs.
void before_call(const Place& p) {
    current = p;
    if (trace()) {
        std::fprintf(stderr, "%s", where(p).c_str());
        started = std::chrono::steady_clock::now();
    }
}

void after_call(const Place& p, unsigned may_change) {
    ++calls;
    if (trace())
        std::fprintf(stderr, ": %lld ms\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - started)
                                                .count()));
    const Witnesses w = Witnesses::now();
    if (!(may_change & Windows)) EXPECT_TRUE(w.windows == before.windows) << where(p) << ": the window table changed";
    if (!(may_change & CurrentWindow))
        EXPECT_EQ(w.current_window, before.current_window) << where(p) << ": the current window changed";
    if (!(may_change & Dialogs)) {
        EXPECT_EQ(w.dialogs, before.dialogs) << where(p) << ": the number of dialogs changed";
        EXPECT_EQ(w.current_dialog, before.current_dialog) << where(p) << ": the current dialog changed";
        EXPECT_TRUE(w.dialog_list == before.dialog_list) << where(p) << ": the dialog table changed";
    }
    if (!(may_change & Drawable)) {
        EXPECT_EQ(w.drawable_type, before.drawable_type) << where(p) << ": the drawable changed";
        EXPECT_EQ(w.drawable_id, before.drawable_id) << where(p) << ": the drawable changed";
    }
    before = w;
    // An error recorded is one of the library's own numbers, with its text.
    const int e = infoerror(1);
    if (e != 0) EXPECT_FALSE(yyerrortext(e).empty()) << where(p) << ": error " << e << " has no text";
}

namespace {

class EdgeSweep : public QuindaTest {
protected:
    TempDir folder{true};
    void SetUp() override {
        QuindaTest::SetUp();
        calls = 0;
        exit_codes.clear();
        process_exit_hook = [](int code) { exit_codes.push_back(code); };
        os_message_box_set_responder([](const OsMessageBoxRequest&) { return OS_IDOK; });
        os_common_dialog_set_responder([](const OsCommonDialogRequest&) { return OsCommonDialogAnswer{}; });
#ifdef SWEEP_SANITIZED
        __sanitizer_set_death_callback(name_the_call);
#endif
    }
    void TearDown() override {
        ifileclose(file);
        process_exit_hook = process_exit_default;
        os_message_box_set_responder({});
        os_common_dialog_set_responder({});
    }

    // The objects the rows need, made once for them all.
    void make(unsigned needs) {
        idebuglevel(ReportNone);
        write_file("sweep.dat", std::string(64, 'a'));
        IFileOpen("sweep.dat", 2, file);
        ASSERT_GE(file, 0);
        WindowOpen(7 | 0x20, 10, 10, 400, 300, 0, {}, 0, "Sweep");
        ASSERT_NE(wtab.wWindow[0], 0);
        closed = os_create_window(0, "QUINCHILD", "Closed", OS_WS_CHILD, 0, 0, 10, 10, wtab.hClient[0], 0, 0);
        ASSERT_NE(closed, 0);
        os_destroy_window(closed);
        if (needs & EditorWindow) {
            std::int32_t child = 0;
            WindowOpenChild(child, 7 | 0x20, 20, 20, 300, 200, 0, {}, 0, "Editor");
            ASSERT_EQ(child, 1);
            WEditFile(2, 0, 0, 4, 10, -1, "");
            ASSERT_EQ(infoerror(1), 0);
            windowselect(0);
        }
        if (needs & DialogLoaded) {
            WDialogLoad(9700);
            ASSERT_EQ(infoerror(1), 0);
            WDialogShow(-1, -1, 0, 2);
            ASSERT_EQ(infoerror(1), 0);
        }
    }

    void run(const std::vector<Row>& rows) {
        HangGuard guard(600);
        unsigned needs = 0;
        for (const Row& r : rows) needs |= r.needs;
        make(needs);
        if (HasFatalFailure()) return;
        std::set<std::string> names;
        int swept = 0;
        std::string skipped;
        for (const Row& r : rows) {
            EXPECT_TRUE(names.insert(r.name).second) << r.name << " has two rows";
            if (!r.sweep) {
                EXPECT_TRUE(r.why_not && *r.why_not) << r.name << " is not swept without a reason";
                skipped += std::string(skipped.empty() ? "" : ", ") + r.name;
                continue;
            }
            const std::int32_t before_row = calls;
            r.sweep();
            // A row whose arguments have no edges would pass by calling nothing.
            EXPECT_GT(calls, before_row) << r.name << ": no call made";
            ++swept;
        }
        std::printf("edge sweep: %d routines swept in %d calls; not swept: %s\n", swept, calls,
                    skipped.empty() ? "none" : skipped.c_str());
    }
};

TEST_F(EdgeSweep, Window) { run(window_rows()); }
TEST_F(EdgeSweep, Graphics) { run(graphics_rows()); }
TEST_F(EdgeSweep, Dialogs) { run(dialog_rows()); }
TEST_F(EdgeSweep, HardcopyAndRaster) { run(hardcopy_raster_rows()); }
TEST_F(EdgeSweep, GridAndEditor) { run(grid_rows()); }

}  // namespace
}  // namespace sweep
