// The edge sweep's rows of the window layer's own helpers, whose names
// carry an underscore: the fixed-length texts, the pieces of the number
// writer, the files, processes and messages of the system layer, and the
// resets the tests use between tests. The oracles here are written apart
// from the routines: printf's digits, the texts cut by hand.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/window/errors.h"
#include "lib/window/exitprog.h"
#include "lib/window/fetch.h"
#include "lib/window/fmtwrite.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "platform/application/os_window.h"
#include "platform/system/os_error.h"
#include "platform/system/os_process.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

std::string without_trailing_blanks(const std::string& t) {
    const auto p = t.find_last_not_of(' ');
    return p == std::string::npos ? std::string() : t.substr(0, p + 1);
}
std::string to_nul(const std::string& t) { return t.substr(0, t.find('\0')); }

// A field of W characters: the text right-justified, or W asterisks when
// it is longer (W 0: the text as it is).
std::string right_aligned(const std::string& t, long long w) {
    if (w == 0) return t;
    if (static_cast<long long>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

// Fw.d of V as the number writer writes it, from printf's digits of the
// exact binary value: no edge of a real lies half way between two texts,
// where printf and the writer part. A value that rounds to zero has no
// sign; the 0 before the point goes where the field is short of room;
// values that are not finite are "NaN", "Infinity" or "Inf".
std::string f_field(double v, long long w, int d) {
    if (std::isnan(v)) return right_aligned("NaN", w);
    if (std::isinf(v)) {
        const bool neg = v < 0;
        const std::string word = (w == 0 || w - (neg ? 1 : 0) >= 8) ? "Infinity" : "Inf";
        return right_aligned((neg ? "-" : "") + word, w);
    }
    std::vector<char> b(400 + static_cast<std::size_t>(d));
    std::snprintf(b.data(), b.size(), "%.*f", d, v);
    std::string t(b.data());
    if (t.find_first_of("123456789") == std::string::npos && t[0] == '-') t.erase(0, 1);
    if (d == 0) t += '.';
    if (w > 0 && static_cast<long long>(t.size()) > w && d > 0) {
        const std::size_t at = t[0] == '-' ? 1 : 0;
        if (t.compare(at, 2, "0.") == 0) t.erase(at, 1);
    }
    return right_aligned(t, w);
}

// The descriptors the rows write with.
EditDescriptor descriptor(char kind, int w, int d) {
    EditDescriptor e;
    e.kind = kind;
    e.w = w;
    e.d = d;
    return e;
}

// A window of a class of the sweep's own that counts the messages it gets,
// for the dispatch of messages.
int messages_received = 0;
std::intptr_t counting_procedure(OsWindow, std::uint32_t, std::uintptr_t, std::intptr_t) {
    ++messages_received;
    return 0;
}
OsWindow counting_window() {
    static bool registered = false;
    if (!registered) {
        OsWndClass cls;
        cls.name = "SWEEPCOUNTER";
        cls.proc = counting_procedure;
        os_register_class(cls);
        registered = true;
    }
    static OsWindow w = 0;
    if (!w || !os_is_window(w) || os_window_class_atom(w) != os_class_atom("SWEEPCOUNTER"))
        w = os_create_window(0, "SWEEPCOUNTER", "Counter", 0, 0, 0, 10, 10, 0, 0, 0);
    return w;
}

// The process the nominal call of wait_with_windows_painted waits for.
std::int32_t started_process = -1;

// What exit_program handed the routine that ends the program.
std::vector<std::pair<std::string, int>> endings;

}  // namespace

std::vector<Row> window_helper_rows() {
    return {
        // ---- fixed-length texts --------------------------------------------------------------
        row("txt_len", NoNeed, &txt_len, [] { return args(sv("ab  ")); },
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_result(), static_cast<long long>(without_trailing_blanks(c.text_in(0)).size()));
            }))}),
        row("txt_trim", NoNeed, &txt_trim, [] { return args(sv("ab  ")); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(without_trailing_blanks(c.text_in(0)))); }))}),
        row("txt_until_nul", NoNeed, &txt_until_nul, [] { return args(sv("ab")); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(to_nul(c.text_in(0)))); }))}),
        row("txt_arg", NoNeed, &txt_arg, [] { return args(sv(" ab ")); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(without_trailing_blanks(to_nul(c.text_in(0))))); }))}),
        row("txt_blank", NoNeed, &txt_blank, [] { return args(sv("   ")); },
            // A NUL is no blank.
            {always(check([](const Call& c) {
                EXPECT_EQ(c.int_result(), c.text_in(0).find_first_not_of(' ') == std::string::npos ? 1 : 0);
            }))}),
        row("txt_set", NoNeed, &txt_set, [] { return args(std::string(6, 'x'), sv("ab")); },
            // The output keeps its length: the value cut or blank-padded to it.
            {always(check([](const Call& c) {
                const std::string out = c.text_in(0), value = c.text_in(1);
                EXPECT_TRUE(c.text_out(0) == (value + std::string(out.size(), ' ')).substr(0, out.size()));
            }))}),
        row("txt_fixed", NoNeed, &txt_fixed, [] { return args(sv("ab"), std::size_t(6)); }, Opts{.sizes = 2},
            {always(check([](const Call& c) {
                const auto n = static_cast<std::size_t>(c.int_in(1));
                EXPECT_TRUE(c.result == Value((c.text_in(0) + std::string(n, ' ')).substr(0, n)));
            }))}),
        row("txt_c", NoNeed, &txt_c, [] { return args(sv("ab  ")); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value(without_trailing_blanks(c.text_in(0)))); }))}),
        row("valid_slot", NoNeed, &valid_slot, [] { return args(Int(3)); },
            {always(check([](const Call& c) {
                const long long s = c.int_in(0);
                EXPECT_EQ(c.int_result(), s >= 0 && s <= MaxChildWindows ? 1 : 0);
            }))}),
        // ---- the number writer's pieces ------------------------------------------------------------
        row("read_edit_descriptor", NoNeed, &read_edit_descriptor,
            [] { return args(sv("1PE12.4E2)"), std::size_t(0), EditDescriptor{}); },
            // A descriptor read moves the place past it; anything else, or a
            // place at or past the text's end, leaves the place as it was.
            {at_nominal(all({result_is(1LL), out_is(1, 9LL)})),
             on(0, check([](const Call& c) {
                 EXPECT_EQ(c.int_result(), 0) << "no edge text holds a descriptor";
                 EXPECT_EQ(c.int_out(1), 0);
             })),
             on(1, check([](const Call& c) {
                 EXPECT_EQ(c.int_result(), c.int_in(1) == 0 ? 1 : 0);
                 EXPECT_EQ(c.int_out(1), c.int_in(1) == 0 ? 9 : c.int_in(1));
             }))}),
        row("edit_integer_field", NoNeed, &edit_integer_field,
            [] { return args(std::int64_t(42), descriptor('I', 6, -1), std::string("old")); },
            // I6: the digits right-justified in six characters, or six
            // asterisks; whatever the field held before is gone.
            {always(all({result_is(1LL), check([](const Call& c) {
                 EXPECT_TRUE(c.text_out(2) == right_aligned(std::to_string(c.int_in(0)), 6)) << c.text_out(2);
             })}))}),
        row("edit_real_field", NoNeed, &edit_real_field,
            [] { return args(2.5, descriptor('F', 10, 3), std::string("old")); },
            {always(all({result_is(1LL), check([](const Call& c) {
                 EXPECT_TRUE(c.text_out(2) == f_field(c.real_in(0), 10, 3)) << c.text_out(2) << " for " << c.real_in(0);
             })}))}),
        row("even_digit_falls_short", NoNeed, &even_digit_falls_short, [] { return args(0.125, 2); },
            // 0.125 x 10^2 = 12.5 lies half way with the even 12 below it; no
            // edge does: not a number, infinite, not positive, a power of ten
            // past the doubles or an exponent at the integers' ends.
            {at_nominal(result_is(1LL)), at_edges(result_is(0LL))}),
        row("append_fixed_field", NoNeed, &append_fixed_field, [] { return args(std::string("x"), 1.5, 8, 2); },
            Opts{.sizes = 4 | 8},
            // The field after what OUT held. A width below 0 is taken as 0
            // (as wide as the number), a count of decimals below 0 as 0.
            {always(check([](const Call& c) {
                const long long w = std::max(0LL, c.int_in(2));
                const int d = static_cast<int>(std::max(0LL, c.int_in(3)));
                const std::string want = c.text_in(0) + f_field(c.real_in(1), w, d);
                EXPECT_EQ(c.text_out(0).size(), want.size());
                EXPECT_TRUE(c.text_out(0) == want) << shown(Value(c.text_out(0))) << " not " << shown(Value(want));
            }))}),
        // ---- files, processes, messages ---------------------------------------------------------
        row("open_regular_file", NoNeed, &open_regular_file, [] { return args(sv("sweep.dat"), 0, Int(-7), 0); },
            // A file of the sweep's folder opens at modes 0..2; a name of no
            // file is refused (handle -1) and a mode outside 0..2 leaves
            // the handle as it was, with an error status.
            {at_nominal(check([](const Call& c) {
                 EXPECT_GE(c.int_out(2), 0);
                 EXPECT_EQ(c.int_out(3), 0);
             })),
             on(0, check([](const Call& c) {
                 if (to_nul(c.text_in(0)).empty() || c.int_out(2) < 0) {
                     EXPECT_EQ(c.int_out(2), -1);
                     EXPECT_NE(c.int_out(3), 0);
                 }
             })),
             on(1, check([](const Call& c) {
                 const long long m = c.int_in(1);
                 if (m < 0 || m > 2) {
                     EXPECT_EQ(c.int_out(2), -7) << "a mode outside 0..2 changed the handle";
                     EXPECT_NE(c.int_out(3), 0);
                 } else {
                     EXPECT_GE(c.int_out(2), 0);
                 }
             })),
             always(check([](const Call& c) {
                 if (c.int_out(2) >= 0) yyclos(static_cast<Int>(c.int_out(2)));
             })),
             always(afterwards([] { write_file("sweep.dat", std::string(64, 'a')); }))}),
        row("shell_command", NoNeed, &shell_command, [] { return args(sv("true"), 0); },
            Opts{.fixed = 1},  // the line: an edge text could name a program of the machine
            // "true" runs and ends: 32, whatever the status held before.
            {always(out_is(1, 32LL))}),
        row("wait_with_windows_painted", NoNeed, &wait_with_windows_painted,
            [] {
                started_process = -1;
                os_process_start("exit 3", started_process);
                return args(started_process, -7);
            },
            // The process's end and its exit code; a number that names no
            // process the system's "invalid handle", the code as it was.
            {at_nominal(all({result_is(static_cast<long long>(OS_OK)), out_is(1, 3LL)})),
             on(0, all({result_is(static_cast<long long>(OS_ERROR_INVALID_HANDLE)), out_is(1, -7LL)})),
             on(1, all({result_is(static_cast<long long>(OS_OK)), out_is(1, 3LL)})),
             always(afterwards([] {
                 int code = 0;
                 os_process_wait(started_process, -1, code);
                 os_process_close(started_process);
             }))}),
        cases(
            "dispatch_unless_held_back", NoNeed,
            [](const Expect& e) {
                // A message of each field at the edges of the integers, to a
                // window of the sweep's own that counts what it gets (the
                // window's handle at the edges of a handle); and the caret's
                // timer, held back while the fetch holds it.
                OsMsg nominal;
                nominal.hwnd = counting_window();
                nominal.message = OSM_USER + 7;
                record_edges<OsMsg>(
                    "dispatch_unless_held_back", nominal, {&OsMsg::hwnd, &OsMsg::time, &OsMsg::character},
                    [](const OsMsg& m) {
                        messages_received = 0;
                        dispatch_unless_held_back(m);
                    },
                    e);
                for (const std::int32_t block : {0, 1}) {
                    OsMsg timer = nominal;
                    timer.message = OSM_SYSTIMER;
                    timer.wParam = OS_SYSTIMER_CARET;
                    Call c;
                    c.where = Place{"dispatch_unless_held_back", 3, block ? "the caret held back" : "the caret"};
                    c.in = {static_cast<long long>(timer.hwnd), 0LL, 0LL, static_cast<long long>(block)};
                    start_call(c, e);
                    wmsg.block118 = block;
                    messages_received = 0;
                    dispatch_unless_held_back(timer);
                    wmsg.block118 = 0;
                    c.out = c.in;
                    finish_call(c, 0, e);
                }
            },
            // Every message reaches the window it names, once; one naming
            // no window goes nowhere; the caret's timer waits while held.
            {always(check([](const Call& c) {
                const bool counter = c.int_in(0) == counting_window();
                const bool held = c.in.size() > 3 && c.int_in(3) == 1;
                EXPECT_EQ(messages_received, counter && !held ? 1 : 0);
            }))}),
        row("menu_item_prompt", RootWindow,
            +[](OsHandle menu, Int id) {
                const std::string* p = menu_item_prompt(menu, id);
                return p ? *p : std::string("none");
            },
            [] {
                Int id = 9721;
                yymenuprompt(id, "Opens");
                return args(wtab.hMenuRoot[0], Int(9721));
            },
            Opts{.handles = 1},
            // The prompt put on item 9721 of the root window's menu (in its
            // pop-up); none for any other item or any other handle.
            {at_nominal(result_is(Value(std::string("Opens")))), at_edges(result_is(Value(std::string("none")))),
             always(afterwards([] {
                 Int id = 9721;
                 yymenuprompt(id, "");
             }))}),
        row("exit_program", NoNeed, &exit_program,
            [] {
                endings.clear();
                exit_program_hook = [](std::string_view message, int code) { endings.emplace_back(std::string(message), code); };
                return args(sv("Bye"), 3);
            },
            // The routine that ends the program gets the message and the
            // code as they were given.
            {always(check([](const Call& c) {
                 ASSERT_EQ(endings.size(), 1u);
                 EXPECT_TRUE(endings[0].first == c.text_in(0));
                 EXPECT_EQ(endings[0].second, c.int_in(1));
             })),
             always(afterwards([] { exit_program_hook = iosexitprogram; }))}),
        not_swept("exit_program_default", "ends the process"),
        not_swept("process_exit_default", "ends the process"),
        not_swept("command_wait_default", "no arguments"),
        not_swept("pending_message", "no arguments"),
        not_swept("quinda_state_defaults", "no arguments"),
        // ---- the tests' resets ------------------------------------------------------------------
        not_swept("reset_text_units", "the tests' reset between tests: no arguments"),
        not_swept("reset_conversion_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_email_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_error_services", "the tests' reset between tests: no arguments"),
        not_swept("reset_help_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_menu_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_message_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_os_services", "the tests' reset between tests: no arguments"),
        not_swept("reset_window_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_startup", "the tests' reset between tests: no arguments"),
        not_swept("reset_wintext_state", "the tests' reset between tests: no arguments"),
    };
}

}  // namespace sweep
