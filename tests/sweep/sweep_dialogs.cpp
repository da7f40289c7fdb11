// The edge sweep's rows of the dialog manager (lib/dialog): the dialog
// table, whole-dialog services, typed field access and its back ends, the
// numeric classes, information queries, tab pages and tree fields, and the
// message box. The common dialogs follow in sweep_commondlg.cpp. The
// sweep's dialog 9700 is loaded, current and shown modeless; its fields
// are listed in tests/sweep/resources/sweep.qrs.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/dialog_window.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/window_hooks.h"
#include "lib/window/winops.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_dialog.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_dialog.h"

namespace sweep {
namespace {

const std::vector<Int> all_fields = {Edit, Integer, Real, Box, Radio, Radio2, Menu, Double, Progress,
                                     Track, List, Tree, Spin, Label, Multi};

OsHandle dialog() { return yycurrentdialog(); }
std::string text_of(Int id) { return os_get_window_text(control(id)); }
long long message(Int id, std::uint32_t m, std::uintptr_t wp = 0) {
    return os_send_message(control(id), m, wp, 0);
}
// Every field's text and state as one text: what a refused call must
// leave as it was.
std::string fields() {
    std::string s;
    for (Int id : all_fields) s += std::to_string(id) + "=" + text_of(id) + ";";
    s += std::to_string(message(Box, BM_GETCHECK)) + std::to_string(message(Radio, BM_GETCHECK)) +
         std::to_string(message(Radio2, BM_GETCHECK));
    s += " " + std::to_string(message(Menu, CB_GETCURSEL)) + " " + std::to_string(message(List, LB_GETCURSEL));
    s += " " + std::to_string(message(Progress, PBM_GETPOS)) + " " + std::to_string(message(Track, TBM_GETPOS));
    return s;
}
bool no_field(const Call& c, int k) {
    const long long id = c.int_in(k);
    return std::find(all_fields.begin(), all_fields.end(), id) == all_fields.end() && id != 1 && id != 9708;
}
// A public field routine given an id that no field has: 1006 under its
// name, and the dialog as it was.
Check bad_field(const char* name) {
    return when([](const Call& c) { return no_field(c, 0); }, all({fails(1006), reported_as(name), unchanged(fields)}));
}
// A back end given an id that no field has (or one of the wrong class):
// status -1 in the field argument, the dialog as it was.
Check status_minus1(int k) {
    return all({out_is(k, -1LL), unchanged(fields), check([](const Call& c) {
                    EXPECT_EQ(c.error, 0) << "a back end reports nothing";
                })});
}
// The record's range of a field back to none.
void no_range(Int id) {
    Int f = id;
    yyfieldrange(f, 1000, -1000);
}
// The tree field holding item 1 ("one") and under it item 2 ("two").
void two_items() {
    Int f = Tree;
    yyfieldclear(f);
    yytreeviewinsert(f, 0, 0, 1, "one");
    yytreeviewinsert(f, 1, 3, 2, "two");
}
// The text of the tree's item ID, "-" where the tree holds none (it selects
// the item to read it).
std::string tree_text(Int id) {
    Int f = Tree, got = 0;
    yyfieldputtree(f, id);
    if (f != Tree) return "-";
    std::string t;
    yyfieldgettree(f, got, true, t, 100);
    return got == id ? t : "?";
}
std::string tree_items() { return tree_text(1) + "|" + tree_text(2); }
bool in_tree(const Call& c, int k) { return c.int_in(k) == 1 || c.int_in(k) == 2; }
// A tree routine given an item the tree lacks: -2, the items as they were.
Check no_item(int id_arg) {
    return when([id_arg](const Call& c) { return !in_tree(c, id_arg); }, all({out_is(0, -2LL), unchanged(tree_items)}));
}
double value_of_field(Int id) {
    Int f = id;
    double v = 0;
    yyfieldgetvalue(f, v);
    return v;
}

}  // namespace

std::vector<Row> dialog_rows() {
    static const std::string options[] = {"a", "b", "c"};
    static const Int stops[] = {10, 20};
    std::vector<Row> rows = {
        not_swept("yyregistersuperclass", "no arguments"),
        not_swept("yyregistersubclass", "no arguments"),
        not_swept("yygetatoms", "no arguments"),
        not_swept("WDialogHide", "no arguments"),
        not_swept("yyactivewindlg", "no arguments"),
        not_swept("yycurrentdialog", "no arguments"),
        not_swept("yycurrentdialogid", "no arguments"),
        not_swept("yydialogtypeof", "no arguments"),
        not_swept("yydialogkeyboardwindow", "no arguments"),
        not_swept("yydialogshutdown", "no arguments; ends every dialog at the library's end"),
        not_swept("yydialogclearstate", "no arguments"),
        not_swept("yydialogclearcurrent", "no arguments"),
        not_swept("yyclearfieldcursors", "no arguments"),
        // ---- the dialog table -----------------------------------------------------------
        row("WDialogSelect", DialogLoaded, &WDialogSelect, [] { return args(Int(9700)); },
            {at_nominal(ok()), on(0, all({fails(1008), reported_as("WDialogSelect")}))}),
        row("yydialogfind", DialogLoaded, &yydialogfind, [] { return args(Int(9700)); },
            {at_nominal(check([](const Call& c) { EXPECT_GE(c.int_result(), 0); })), on(0, result_is(-1LL))}),
        row("yydialogselect", DialogLoaded, &yydialogselect, [] { return args(Int(9700)); },
            {at_nominal(out_is(0, 9700LL)), on(0, out_is(0, -1LL))}),
        row("yydialogmakecurrent", DialogLoaded, &yydialogmakecurrent, [] { return args(Int(9700)); },
            {always(all({ok(), check([](const Call&) { EXPECT_EQ(yycurrentdialogid(), 9700); })}))}),
        cases(
            "WDialogLoad", DialogLoaded,
            [](const Expect& e) {
                // The sweep's dialog loaded again is made current and nothing
                // else; a resource that is no dialog is 1007 and changes
                // nothing. Another id or a window would load a second dialog:
                // that is the loader's own tests.
                for (const auto& [edge, value] : Edges<Int>::list(false, false)) {
                    std::tuple<Int, OptI, OptI> a(value, OptI(), OptI());
                    sweep_call(static_cast<void (*)(Int, OptI, OptI)>(&WDialogLoad), a, Place{"WDialogLoad", 0, edge},
                               Opts{}, e);
                }
            },
            {on(0, all({fails(1007), reported_as("WDialogLoad")}))}),
        not_swept("yydialogload", "loads a dialog into the table; the table's own tests (WDialogLoad's edges are swept)"),
        not_swept("yydialogload2", "loads a dialog into a window slot; the dialog table's own tests"),
        row("WDialogShow", DialogLoaded, &WDialogShow, [] { return args(OptI(-1), OptI(-1), OptI(0), OptI(2)); },
            // The dialog is shown already: only brought to the front, its
            // place, mode and focus kept, whatever they are asked.
            {always(all({ok(), check([](const Call&) { EXPECT_TRUE(os_is_window_visible(dialog())); })}))}),
        not_swept("yydialogshow", "the back end of WDialogShow, swept through it"),
        not_swept("yydialogshowexit", "the back end of WDialogShow's modal show, which waits for input"),
        row("yydialoghide", DialogLoaded, &yydialoghide, [] { return args(Int(-99)); },
            // -1 hides the current dialog; an index that names no loaded
            // dialog hides nothing.
            {always(check([](const Call& c) { EXPECT_EQ(os_is_window_visible(dialog()), c.int_in(0) != -1); })),
             always(afterwards([] { WDialogShow(-1, -1, 0, 2); }))}),
        not_swept("WDialogUnload", "unloads the current dialog; the sweep's dialog must stay"),
        not_swept("yydialogunload", "as WDialogUnload"),
        not_swept("yydialogunload2", "unloads a dialog given by its window; the table's own tests"),
        not_swept("yydialogunloadwindow", "hides and unloads a dialog given by its window; the closing's step"),
        row("yydialogparent", DialogLoaded, &yydialogparent, [] { return args(Int()); }, {always(out_is(0, 0LL))}),
        row("yydialogcentre", DialogLoaded, &yydialogcentre, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(ok())}),
        row("yydialogrecord", DialogLoaded, &yydialogrecord, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {at_nominal(result_is(1LL)), on(0, result_is(Value()))}),
        row("yydialogidof", DialogLoaded, &yydialogidof, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {at_nominal(result_is(9700LL)), on(0, result_is(0LL))}),
        row("yydialogcombinedframe", DialogLoaded, &yydialogcombinedframe, [] { return args(Int(dialog())); },
            Opts{.handles = 1}, {always(result_is(0LL))}),
        row("yydialogrootaccelerators", DialogLoaded, &yydialogrootaccelerators, [] { return args(Int(dialog())); },
            Opts{.handles = 1}, {always(result_is(0LL))}),
        not_swept("yydialogkeyboard", "takes a fetched message of the platform by its record"),
        row("yydialogeventinfo", DialogLoaded, &yydialogeventinfo, [] { return args(Int(dialog()), DialogEventInfo{}); },
            Opts{.handles = 1}, {on(0, result_is(0LL))}),
        row("yydialogsetlastchanged", DialogLoaded, &yydialogsetlastchanged, [] { return args(Int(dialog()), Int(0)); },
            Opts{.handles = 1}, {always(all({ok(), unchanged(fields)}))}),
        row("yydialogtitles", DialogLoaded, &yydialogtitles, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(ok())}),
        row("yydialogtofront", DialogLoaded, &yydialogtofront, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(check([](const Call&) { EXPECT_TRUE(os_is_window_visible(dialog())); }))}),
        row("yydialogrepaint", DialogLoaded, &yydialogrepaint, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(all({ok(), unchanged(fields)}))}),
        row("yypaintsnapshot", DialogLoaded, &yypaintsnapshot, [] { return args(Int(wtab.hClient[0])); },
            Opts{.handles = 1}, {always(ok())}),
        row("yydialogprobe", DialogLoaded, &yydialogprobe,
            [] { return args(Int(9710), Int(wtab.hClient[0]), Int(), Int(), false); }, Opts{.handles = 2},
            // The grid's row template is a popup: the wrong style, -2. No
            // other id is a dialog: -1.
            {at_nominal(result_is(-2LL)), on(0, result_is(-1LL))}),
        not_swept("yydialogcombine", "loads a dialog into a window's client; the window layer's combination"),
        not_swept("yydialogsetcombined", "records the frame a dialog is combined with, as the combination makes it"),
        not_swept("yydialogproc", "the dialog procedure: the platform calls it with its messages"),
        not_swept("yydialoginitialise", "the dialog procedure's first step, with the record it attaches"),
        not_swept("yydialogqdx", "reads a companion resource into a dialog record it does not own"),
        not_swept("yydialogcopy", "copies a dialog into its modal copy; the modal display's own tests"),
        not_swept("yymodalshow", "shows a dialog modally and waits for the user"),
        not_swept("yyProcessColour", "answers the platform's colour message with the device context it hands over"),
        not_swept("yyDialogCreateSizeGrip", "adds a size grip to a resizable dialog as it loads"),
        row("strcmpqdx", NoNeed, &strcmpqdx, [] { return args("[Menus]", "[Menus] 9707"); },
            // A prefix comparison: 0 when the texts agree up to the end of
            // either, else the difference of the first differing bytes.
            {at_nominal(result_is(0LL)),
             always(check([](const Call& c) {
                 std::string a = c.text_in(0), b = c.text_in(1);
                 a = a.substr(0, a.find('\0'));
                 b = b.substr(0, b.find('\0'));
                 long long want = 0;
                 for (std::size_t i = 0; i < std::min(a.size(), b.size()) && want == 0; ++i)
                     want = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
                 EXPECT_EQ(c.int_result(), want);
             }))}),
        row("yyismodaldialog", DialogLoaded, &yyismodaldialog, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(result_is(0LL))}),
        row("yyIsResizableDialog", DialogLoaded, &yyIsResizableDialog, [] { return args(Int(dialog())); },
            Opts{.handles = 1}, {always(result_is(0LL))}),
        row("yyCheckUserDrawn", DialogLoaded, &yyCheckUserDrawn, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(result_is(0LL))}),
        row("yytabdialogend", DialogLoaded, &yytabdialogend, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(all({ok(), check([](const Call&) { EXPECT_TRUE(os_is_window_visible(dialog())); })}))}),
        row("yyDisableDialogs", DialogLoaded, &yyDisableDialogs, [] { return args(Int(dialog()), false); },
            Opts{.handles = 1},
            // The dialog spared stays enabled; yyEnableDialogs takes the
            // others back.
            {at_nominal(check([](const Call&) { EXPECT_TRUE(os_is_window_enabled(dialog())); })),
             always(afterwards([] { yyEnableDialogs(dialog(), true); }))}),
        row("yyEnableDialogs", DialogLoaded, &yyEnableDialogs, [] { return args(Int(dialog()), false); },
            Opts{.handles = 1},
            {at_nominal(check([](const Call&) { EXPECT_TRUE(os_is_window_enabled(dialog())); })),
             always(afterwards([] { yyEnableDialogs(dialog(), true); }))}),
        row("yygetwindowbitmap", DialogLoaded, &yygetwindowbitmap, [] { return args(Int(0), Int(0), Int()); },
            // Mode 1 takes the snapshots, any other releases them; each
            // release follows.
            {always(all({out_is(2, 0LL), afterwards([] {
                 Int s = 0;
                 yygetwindowbitmap(0, 0, s);
             })}))}),
        // ---- whole-dialog services -------------------------------------------------------
        row("WDialogTitle", DialogLoaded, &WDialogTitle, [] { return args(OptS("Sweep"), OptI()); },
            {on(0, all({ok(), text_kept([] { return os_get_window_text(dialog()); })})),
             // -1 keeps the icon; the sweep's program holds no icon: any
             // other id is error 1015.
             on(1, outside(-1, -1, 1015)), on(1, when([](const Call& c) { return c.int_in(1) != -1; }, reported_as("WDialogTitle"))),
             always(afterwards([] { WDialogTitle("Sweep"); }))}),
        row("yydialogtitle", DialogLoaded, &yydialogtitle, [] { return args(Int(-1), Int(1), sv("Sweep")); },
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_out(0), c.int_in(0) == -1 ? -1 : -2); })),
             // The back end sets the text as it is given (the public routine
             // trims it), as far as a caption holds it: to its NUL.
             on(2, check([](const Call& c) {
                 const std::string t = c.text_in(2);
                 EXPECT_TRUE(os_get_window_text(dialog()).substr(0, t.find('\0')) == t.substr(0, t.find('\0'))) << "the caption";
             })),
             always(afterwards([] { WDialogTitle("Sweep"); }))}),
        row("WDialogSetField", DialogLoaded, &WDialogSetField, [] { return args(Int(Edit), OptI()); },
            {at_nominal(ok()), on(0, all({fails(1006), reported_as("WDialogSetField")})), on(1, ok())}),
        row("yydialogfocus", DialogLoaded, &yydialogfocus, [] { return args(Int(Edit), Int(0)); },
            {on(0, status_minus1(0)), on(1, kept(0))}),
        row("yyDialogSelectAll", DialogLoaded, &yyDialogSelectAll, [] { return args(Int(control(Edit))); },
            Opts{.handles = 1}, {always(all({ok(), unchanged(fields)}))}),
        // The height is swept as a count (0, 1, the negatives): its held
        // side is the width's case turned, and each giant dialog costs
        // seconds.
        row("yydialogsize", DialogLoaded, &yydialogsize, [] { return args(Int(320), Int(240), Int()); }, Opts{.counts = 2},
            // Status 0 (no window combined); 0 or less keeps a side (INT_MIN
            // overflowed the conversion from dialog units before); a side
            // beyond the screen's coordinates is held to them, as a window's
            // (65535 dialog units made it 98309 pixels wide, INT_MAX none,
            // the conversion overflowing). Back at its size the dialog
            // shows its fields again.
            {always(all({ok(), out_is(2, 0LL), check([](const Call&) {
                 OsRect r;
                 os_get_window_rect(dialog(), r);
                 EXPECT_GT(r.width(), 0);
                 EXPECT_LE(r.width(), 32767);
                 EXPECT_LE(r.height(), 32767);
             })})),
             always(afterwards([] {
                 Int status = 0;
                 yydialogsize(300, 230, status);
             })),
             always(check([](const Call&) { EXPECT_TRUE(os_is_window_visible(control(Edit))); }))}),
        row("yydialogtabstops", DialogLoaded, &yydialogtabstops,
            [] { return args(Int(List), std::span<const Int>(stops), Int(2)); },
            // Only as many stops as the array holds are read: a count beyond
            // it (or below 0) is refused.
            {on(0, status_minus1(0)),
             on({1, 2}, check([](const Call& c) {
                 const long long n = c.int_in(2), size = c.int_in(1);
                 EXPECT_EQ(c.int_out(0), n >= 0 && n <= size ? List : -1);
             }))}),
        row("yydialogundefined", NoNeed, &yydialogundefined, [] { return args(Int(-999)); },
            {always(check([](const Call& c) {
                 Int f = Track, pos = 0, start = 0, end = 0;
                 yyfieldgettrack(f, pos, start, end);
                 EXPECT_EQ(start, c.int_in(0)) << "the undefined trackbar value";
             })),
             always(afterwards([] { yydialogundefined(0); }))}),
        row("yyresizefield", DialogLoaded, &yyresizefield, [] { return args(Int(9700), Int(0), Int(100), Int(80)); },
            {always(all({ok(), unchanged(fields)}))}),
        row("yydialogfieldsize", DialogLoaded, &yydialogfieldsize, [] { return args(Int(Edit), Int(), Int()); },
            {at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(1), 0); })),
             on(0, check([](const Call& c) {
                 if (c.int_in(0) != 0) {
                     EXPECT_EQ(c.int_out(1), 0);
                     EXPECT_EQ(c.int_out(2), 0);
                 }
             }))}),
        row("yyfieldcursor", DialogLoaded, &yyfieldcursor, [] { return args(Int(Edit), Int(-7)); },
            {always(all({result_is(0LL), kept(1)}))}),
        row("yysetfieldcursor", DialogLoaded, &yysetfieldcursor, [] { return args(Int(Edit), Int(0), Int(3), false); },
            {on(0, when([](const Call& c) { return no_field(c, 0); }, check([](const Call& c) {
                    Int n = -1;
                    EXPECT_FALSE(yyfieldcursor(static_cast<Int>(c.int_in(0)), n));
                }))),
             always(afterwards(yyclearfieldcursors))}),
        // The pointer goes where it is asked, not round the integers
        // (INT_MAX overflowed the conversion to the screen).
        row("yysetfieldcursorpos", DialogLoaded, &yysetfieldcursorpos, [] { return args(Int(5), Int(5)); },
            {always(all({ok(), check([](const Call& c) {
                OsPoint p;
                os_get_cursor_pos(p);
                const int k = c.where.argument;
                if (k >= 0 && c.int_in(k) >= 0) {
                    EXPECT_GE(k == 0 ? p.x : p.y, 0) << "wrapped round";
                }
            })}))}),
        // ---- typed access ------------------------------------------------------------------
        row("WDialogPutString", DialogLoaded, &WDialogPutString, [] { return args(Int(Edit), sv("text")); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(text_of(Edit), "text"); })), on(0, bad_field("WDialogPutString")),
             on(1, all({ok(), text_kept([] { return text_of(Edit); })}))}),
        row("WDialogGetString", DialogLoaded, &WDialogGetString,
            [] {
                WDialogPutString(Edit, "stored");
                return args(Int(Edit), std::string(20, ' '));
            },
            {at_nominal(out_is(1, Value("stored" + std::string(14, ' ')))),
             on(0, all({bad_field("WDialogGetString"), check([](const Call& c) { EXPECT_EQ(c.text_out(1), std::string(20, ' ')); })})),
             on(1, check([](const Call& c) {
                 const std::size_t room = c.text_in(1).size();
                 EXPECT_EQ(c.text_out(1), ("stored" + std::string(room, ' ')).substr(0, room));
             }))}),
        row("WDialogGetStringLength", DialogLoaded, &WDialogGetStringLength,
            [] {
                WDialogPutString(Edit, "stored");
                return args(Int(Edit), Int());
            },
            {at_nominal(out_is(1, 6LL)), on(0, bad_field("WDialogGetStringLength")), on(1, out_is(1, 6LL))}),
        // The text is made as long as the room asked: a room of 2^31 makes
        // two gigabytes. Rooms are swept as counts: 0, 1 and the negatives.
        row("yydialoggetwhole", DialogLoaded, &yydialoggetwhole,
            [] {
                WDialogPutString(Edit, "stored");
                return args(Int(Edit), Int(20));
            },
            Opts{.counts = 2},
            {at_nominal(result_is(Value("stored" + std::string(14, ' ')))),
             on(1, check([](const Call& c) {
                 const std::string got = std::get<std::string>(c.result);
                 EXPECT_EQ(got.substr(0, 6), "stored");
                 EXPECT_GE(got.size(), static_cast<std::size_t>(std::max(6LL, std::min(c.int_in(1), 6LL))));
             }))}),
        row("WDialogPutInteger", DialogLoaded, &WDialogPutInteger,
            [] {
                no_range(Integer);
                return args(Int(Integer), Int(5));
            },
            {on(0, bad_field("WDialogPutInteger")),
             on(1, all({ok(), check([](const Call& c) {
                 Int v = 0;
                 WDialogGetInteger(Integer, v);
                 EXPECT_EQ(v, c.int_in(1)) << "the value read back";
                 EXPECT_EQ(text_of(Integer), std::to_string(c.int_in(1)));
             })}))}),
        row("WDialogPutReal", DialogLoaded, &WDialogPutReal, [] { return args(Int(Real), 1.5f, OptText()); },
            // The value kept behind its text is read back whatever the text
            // shows, NaN included.
            {on(0, bad_field("WDialogPutReal")),
             on(1, all({ok(), check([](const Call& c) {
                 float v = 0;
                 WDialogGetReal(Real, v);
                 const double want = static_cast<float>(c.real_in(1));
                 EXPECT_TRUE(v == want || (std::isnan(v) && std::isnan(want))) << "read back " << v;
                 EXPECT_FALSE(taken_text(text_of(Real)).empty());
             })})),
             // A format that is no format: the field shows asterisks.
             on(2, check([](const Call&) { EXPECT_FALSE(taken_text(text_of(Real)).empty()); }))}),
        row("WDialogPutDouble", DialogLoaded, &WDialogPutDouble, [] { return args(Int(Double), 1.5, OptText()); },
            // The smallest denormal needs three exponent digits: its text is
            // asterisks (error 18 of the conversion), its value kept.
            {on(0, bad_field("WDialogPutDouble")), on(1, fails_or_ok(18)),
             on(1, all({check([](const Call& c) {
                 const double v = value_of_field(Double);
                 EXPECT_TRUE(v == c.real_in(1) || (std::isnan(v) && std::isnan(c.real_in(1)))) << "read back " << v;
             })})),
             on(2, check([](const Call&) { EXPECT_FALSE(taken_text(text_of(Double)).empty()); }))}),
        row("WDialogGetInteger", DialogLoaded, &WDialogGetInteger,
            [] {
                WDialogPutInteger(Integer, 42);
                return args(Int(Integer), Int());
            },
            {at_nominal(out_is(1, 42LL)), on(0, all({bad_field("WDialogGetInteger"), kept(1)})), on(1, out_is(1, 42LL))}),
        row("WDialogGetReal", DialogLoaded, &WDialogGetReal,
            [] {
                WDialogPutReal(Real, 2.5f);
                return args(Int(Real), 0.0f);
            },
            {at_nominal(out_is(1, 2.5)), on(0, all({bad_field("WDialogGetReal"), kept(1)})), on(1, out_is(1, 2.5))}),
        row("WDialogPutCheckBox", DialogLoaded, &WDialogPutCheckBox, [] { return args(Int(Box), Int(1)); },
            {on(0, bad_field("WDialogPutCheckBox")),
             // Any state is handed to the box as it is; 0 unchecks it.
             on(1, all({ok(), check([](const Call& c) {
                 Int s = -1;
                 WDialogGetCheckBox(Box, s);
                 if (c.int_in(1) == 0) {
                     EXPECT_EQ(s, 0);
                 }
                 EXPECT_EQ(infoerror(1), 0);
             })}))}),
        row("WDialogGetCheckBox", DialogLoaded, &WDialogGetCheckBox,
            [] {
                WDialogPutCheckBox(Box, 1);
                return args(Int(Box), Int());
            },
            {at_nominal(out_is(1, 1LL)), on(0, all({bad_field("WDialogGetCheckBox"), kept(1)})), on(1, out_is(1, 1LL))}),
        row("WDialogPutRadioButton", DialogLoaded, &WDialogPutRadioButton, [] { return args(Int(Radio2)); },
            {at_nominal(check([](const Call&) {
                 EXPECT_EQ(message(Radio2, BM_GETCHECK), 1);
                 EXPECT_EQ(message(Radio, BM_GETCHECK), 0);
             })),
             on(0, bad_field("WDialogPutRadioButton"))}),
        row("WDialogGetRadioButton", DialogLoaded, &WDialogGetRadioButton,
            [] {
                WDialogPutRadioButton(Radio2);
                return args(Int(Radio), Int());
            },
            {at_nominal(out_is(1, 2LL)), on(0, all({bad_field("WDialogGetRadioButton"), kept(1)})), on(1, out_is(1, 2LL))}),
        row("WDialogPutMenu", DialogLoaded, &WDialogPutMenu,
            [] { return args(Int(Menu), std::span<const std::string>(options), Int(3), Int(1), OptText()); },
            {at_nominal(all({ok(), check([](const Call&) { EXPECT_EQ(message(Menu, CB_GETCURSEL), 0); })})),
             on(0, bad_field("WDialogPutMenu")),
             // The list holds what the span and the count both give; a
             // selection outside it is 1011, the list filled all the same.
             on({1, 2}, check([](const Call& c) {
                 const long long n = std::clamp(std::min(c.int_in(1), c.where.argument == 2 ? c.int_in(2) : 3LL), 0LL, 3LL);
                 EXPECT_EQ(message(Menu, CB_GETCOUNT), n);
                 EXPECT_EQ(c.error, n >= 1 ? 0 : 1011);
             })),
             on(3, all({fails(1011), reported_as("WDialogPutMenu"),
                        check([](const Call&) { EXPECT_EQ(message(Menu, CB_GETCOUNT), 3); })})),
             on(4, ok())}),
        row("WDialogPutOption", DialogLoaded, &WDialogPutOption, [] { return args(Int(Menu), Int(2)); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(message(Menu, CB_GETCURSEL), 1); })),
             on(0, bad_field("WDialogPutOption")), on(1, all({fails(1011), reported_as("WDialogPutOption")}))}),
        row("WDialogGetMenu", DialogLoaded, &WDialogGetMenu,
            [] {
                WDialogPutOption(Menu, 2);
                return args(Int(Menu), Int(), static_cast<std::string*>(nullptr));
            },
            {at_nominal(out_is(1, 2LL)), on(0, all({bad_field("WDialogGetMenu"), kept(1)})), on(1, out_is(1, 2LL))}),
        row("WDialogPutProgressBar", DialogLoaded, &WDialogPutProgressBar, [] { return args(Int(Progress), Int(5), OptI()); },
            {on(0, bad_field("WDialogPutProgressBar")),
             // The bar holds its position within its range, whatever is asked.
             on({1, 2}, all({ok(), check([](const Call&) {
                 const long long p = message(Progress, PBM_GETPOS);
                 EXPECT_GE(p, 0);
                 EXPECT_LE(p, 100);
             })})),
             always(afterwards([] { WDialogPutProgressBar(Progress, 0); }))}),
        row("WDialogRangeProgressBar", DialogLoaded, &WDialogRangeProgressBar, [] { return args(Int(Progress), Int(0), Int(100)); },
            {on(0, bad_field("WDialogRangeProgressBar")),
             on({1, 2}, check([](const Call& c) {
                 const long long lo = c.int_in(1), hi = c.int_in(2);
                 const bool valid = lo >= 0 && lo < 65536 && hi >= 0 && hi < 65536 && lo < hi;
                 EXPECT_EQ(c.error, valid ? 0 : 1013);
             })),
             always(afterwards([] { WDialogRangeProgressBar(Progress, 0, 100); }))}),
        row("WDialogRangeInteger", DialogLoaded, &WDialogRangeInteger, [] { return args(Int(Integer), OptI(0), OptI(10)); },
            {on(0, bad_field("WDialogRangeInteger")),
             // A value inside the range is put, one outside is 1009 and
             // leaves the field.
             // A minimum above the maximum is no range.
             on({1, 2}, all({ok(), check([](const Call& c) {
                 const long long lo = c.where.argument == 1 ? c.int_in(1) : 0, hi = c.where.argument == 2 ? c.int_in(2) : 10;
                 WDialogPutInteger(Integer, 5);
                 EXPECT_EQ(infoerror(1), lo > hi || (lo <= 5 && 5 <= hi) ? 0 : 1009);
             })})),
             always(afterwards([] { no_range(Integer); }))}),
        row("WDialogFieldState", DialogLoaded, &WDialogFieldState, [] { return args(Int(Edit), Int(1)); },
            {on(0, bad_field("WDialogFieldState")),
             on(1, check([](const Call& c) {
                 Int f = Edit, state = -1;
                 yygetfieldstate(f, state);
                 const long long s = c.int_in(1);
                 if (s >= 0 && s <= 3) {
                     EXPECT_EQ(state, s);
                 }
                 EXPECT_TRUE(state >= 0 && state <= 3) << "a state of the four";
             })),
             always(afterwards([] { WDialogFieldState(Edit, 1); }))}),
        row("WDialogFieldOptions", DialogLoaded, &WDialogFieldOptions, [] { return args(Int(Edit), Int(3), Int(0)); },
            // Other option codes do nothing and are no error.
            {on(0, bad_field("WDialogFieldOptions")), on({1, 2}, ok())}),
        // ---- back ends ---------------------------------------------------------------------
        row("yyfieldwindow", DialogLoaded, &yyfieldwindow, [] { return args(Int(Edit)); },
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.int_result(), control(Edit)); })), on(0, result_is(0LL))}),
        row("yyfielditem", DialogLoaded, &yyfielditem, [] { return args(Int(dialog()), Int(Edit)); }, Opts{.handles = 1},
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.int_result(), control(Edit)); })), on({0, 1}, result_is(0LL))}),
        row("yyfieldtypeof", DialogLoaded, &yyfieldtypeof, [] { return args(Int(control(Integer))); }, Opts{.handles = 1},
            {at_nominal(result_is(static_cast<long long>(FieldInteger))), on(0, result_is(static_cast<long long>(FieldOther)))}),
        row("yyfieldstateof", DialogLoaded, &yyfieldstateof, [] { return args(Int(control(Edit))); }, Opts{.handles = 1},
            {at_nominal(result_is(static_cast<long long>(FieldEnabled)))}),
        row("yyfieldapply", DialogLoaded, &yyfieldapply, [] { return args(Int(control(Edit)), Int(1), Int(1)); },
            Opts{.handles = 1}, {always(afterwards([] { WDialogFieldState(Edit, 1); }))}),
        row("yyFieldInRect", DialogLoaded, &yyFieldInRect, [] { return args(Int(control(Edit)), OsRect{0, 0, 2000, 2000}); },
            // A window that does not exist lies in no rectangle.
            Opts{.handles = 1}, {at_nominal(result_is(1LL)), on(0, result_is(0LL))}),
        row("yyeditlike", DialogLoaded, &yyeditlike, [] { return args(Int(control(Edit))); }, Opts{.handles = 1},
            {at_nominal(result_is(1LL)), on(0, result_is(0LL))}),
        row("yygetfieldtype", DialogLoaded, &yygetfieldtype, [] { return args(Int(Real), Int()); },
            {at_nominal(out_is(1, static_cast<long long>(FieldReal))), on(0, out_is(0, -1LL))}),
        row("yygetfieldstate", DialogLoaded, &yygetfieldstate, [] { return args(Int(Edit), Int()); },
            {at_nominal(out_is(1, static_cast<long long>(FieldEnabled))), on(0, out_is(0, -1LL))}),
        row("yyfieldenable", DialogLoaded, &yyfieldenable, [] { return args(Int(Edit), Int(1), Int(1)); },
            {on(0, status_minus1(0)), always(afterwards([] { WDialogFieldState(Edit, 1); }))}),
        row("yygetfieldinfo", DialogLoaded, &yygetfieldinfo, [] { return args(Int(Edit), Int(), Int(), Int(), Int(), Int(0)); },
            {at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(3), 0); })), on(0, out_is(0, -1LL))}),
        row("yygetdlgfactor", DialogLoaded, &yygetdlgfactor, [] { return args(Int(), Int()); },
            {always(all({out_as_nominal(0), out_as_nominal(1), check([](const Call& c) { EXPECT_GT(c.int_out(0), 0); })}))}),
        row("yyfieldselect", DialogLoaded, &yyfieldselect, [] { return args(Int(0), Int(), Int()); },
            Opts{.may_change = Drawable},
            // Field 0 is the dialog itself; a field that is no graphics area
            // gives status -1 and no drawable.
            {on(0, check([](const Call& c) {
                 if (c.int_in(0) != 0) {
                     EXPECT_EQ(c.int_out(0), -1);
                 }
             })),
             always(afterwards([] { windowselect(0); }))}),
        row("yyfieldcolour", DialogLoaded, &yyfieldcolour,
            [] { return args(Int(Edit), Int(0), Int(0), Int(0), Int(255), Int(255), Int(255)); },
            {on(0, status_minus1(0)), on({1, 2, 3, 4, 5, 6}, kept(0))}),
        row("yyFieldColour2", DialogLoaded, &yyFieldColour2,
            [] { return args(Int(control(Edit)), Int(1), Int(10), Int(20), Int(30)); }, Opts{.handles = 1},
            {always(all({ok(), unchanged(fields)}))}),
        row("yyfieldrecord", DialogLoaded, &yyfieldrecord, [] { return args(Int(control(Edit))); }, Opts{.handles = 1},
            {at_nominal(result_is(1LL)), on(0, result_is(Value()))}),
        row("yyfieldrange2", DialogLoaded, &yyfieldrange2, [] { return args(Int(Integer), 0.0, 10.0, Int(dialog())); },
            Opts{.handles = 8},
            {on(0, status_minus1(0)), on(3, check([](const Call& c) {
                 if (c.int_in(3) != dialog()) {
                     EXPECT_EQ(c.int_out(0), -1);
                 }
             })),
             always(afterwards([] { no_range(Integer); }))}),
        row("yyUpdateLast", DialogLoaded, &yyUpdateLast, [] { return args(Int(dialog()), Int(control(Edit))); },
            Opts{.handles = 3}, {always(all({ok(), unchanged(fields)}))}),
        row("yyfieldputtext", DialogLoaded, &yyfieldputtext, [] { return args(Int(Edit), 0.0, sv("12.5"), sv("")); },
            {at_nominal(all({out_is(0, static_cast<long long>(Edit)), check([](const Call&) { EXPECT_EQ(value_of_field(Edit), 12.5); })})),
             on(0, status_minus1(0)),
             on(2, check([](const Call& c) {
                 const std::string t = c.text_in(2);
                 EXPECT_TRUE(text_of(Edit) == t.substr(0, t.find('\0')));
             }))}),
        // A size of INT_MAX took 35 s and two gigabytes for a text of six
        // characters (the window's text read into a buffer as large as the
        // size): sizes are swept as counts, 0, 1 and the negatives.
        row("yyfieldgetstring", DialogLoaded, &yyfieldgetstring,
            [] {
                WDialogPutString(Edit, "stored");
                return args(Int(Edit), std::string(), Int(20));
            },
            Opts{.counts = 4},
            {at_nominal(out_is(1, Value("stored"))), on(0, out_is(0, -1LL)),
             // At most size - 1 characters.
             on(2, check([](const Call& c) {
                 EXPECT_EQ(c.text_out(1), std::string("stored").substr(0, static_cast<std::size_t>(std::clamp(c.int_in(2) - 1, 0LL, 6LL))));
             }))}),
        row("yyfieldgetlength", DialogLoaded, &yyfieldgetlength,
            [] {
                WDialogPutString(Edit, "stored");
                return args(Int(Edit), Int());
            },
            {at_nominal(out_is(1, 6LL)), on(0, out_is(0, -1LL)), on(1, out_is(1, 6LL))}),
        row("yyfieldgetvalue", DialogLoaded, &yyfieldgetvalue,
            [] {
                WDialogPutString(Edit, "");
                return args(Int(Edit), 0.0);
            },
            {at_nominal(out_is(0, -2LL)), on(0, out_is(0, -1LL))}),
        row("yyfieldgetformat", DialogLoaded, &yyfieldgetformat, [] { return args(Int(Integer)); },
            {always(result_is(Value(std::string("(G15.5E2)"))))}),
        row("yyfieldrange", DialogLoaded, &yyfieldrange, [] { return args(Int(Integer), 0.0, 10.0); },
            {on(0, status_minus1(0)), on({1, 2}, kept(0)), always(afterwards([] { no_range(Integer); }))}),
        row("yyfieldrangecheck", DialogLoaded, &yyfieldrangecheck,
            [] {
                Int f = Integer;
                yyfieldrange(f, 0, 10);
                return args(Int(Integer), 5.0);
            },
            // NaN is in no range.
            {at_nominal(kept(0)), on(0, out_is(0, -1LL)),
             on(1, check([](const Call& c) {
                 const double v = c.real_in(1);
                 EXPECT_EQ(c.int_out(0), v >= 0 && v <= 10 ? Integer : -2);
             })),
             always(afterwards([] { no_range(Integer); }))}),
        row("yyfieldputcheck", DialogLoaded, &yyfieldputcheck, [] { return args(Int(Box), Int(1)); },
            {on(0, when([](const Call& c) { return c.int_in(0) != Radio && c.int_in(0) != Radio2; }, status_minus1(0))),
             on(1, kept(0))}),
        row("yyfieldgetcheck", DialogLoaded, &yyfieldgetcheck, [] { return args(Int(Box), Int()); },
            {on(0, out_is(0, -1LL)), on(1, out_as_nominal(1))}),
        row("yyfieldgroup", DialogLoaded, &yyfieldgroup, [] { return args(Int(Radio2), Int(), Int()); },
            {at_nominal(all({out_is(1, static_cast<long long>(Radio)), out_is(2, static_cast<long long>(Radio2))})),
             on({1, 2}, all({out_is(1, static_cast<long long>(Radio)), out_is(2, static_cast<long long>(Radio2))}))}),
        row("yyfieldputradio", DialogLoaded, &yyfieldputradio, [] { return args(Int(Radio)); },
            {on(0, status_minus1(0))}),
        row("yyfieldgetradio", DialogLoaded, &yyfieldgetradio,
            [] {
                WDialogPutRadioButton(Radio);
                return args(Int(Radio), Int());
            },
            {at_nominal(out_is(1, 1LL)), on(0, out_is(0, -1LL)), on(1, out_is(1, 1LL))}),
        row("yygetmenutype", DialogLoaded, &yygetmenutype, [] { return args(Int(Menu), Int()); },
            {at_nominal(out_is(1, 2LL)), on(0, out_is(0, -1LL)), on(1, out_is(1, 2LL))}),
        row("yyfieldputmenu", DialogLoaded, &yyfieldputmenu,
            [] {
                Int f = List;
                yyfieldclear(f);
                return args(Int(1), Int(List), sv("item"));
            },
            // The kind says which message; an id that is no list adds nothing.
            {on(2, check([](const Call&) { EXPECT_EQ(message(List, LB_GETCOUNT), 1); })),
             on(1, check([](const Call&) { EXPECT_EQ(message(List, LB_GETCOUNT), 0); })),
             always(afterwards([] {
                 static const std::string xyz[] = {"x", "y", "z"};
                 Int f = List;
                 yyfieldclear(f);
                 for (const auto& t : xyz) yyfieldputmenu(1, List, t);
             }))}),
        row("yyfieldputoption", DialogLoaded, &yyfieldputoption, [] { return args(Int(1), Int(List), Int(1)); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(message(List, LB_GETCURSEL), 1); })),
             on(2, check([](const Call& c) {
                 if (c.int_in(2) != 0 && c.int_in(2) != -1) {
                     EXPECT_EQ(c.int_out(1), -1) << "refused";
                 }
             }))}),
        row("yyfieldputcombo", DialogLoaded, &yyfieldputcombo, [] { return args(Int(Menu), sv("b")); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(message(Menu, CB_GETCURSEL), 1); })), always(ok())}),
        row("yyfieldgetlist", DialogLoaded, &yyfieldgetlist,
            [] {
                Int f = List;
                yyfieldputoption(1, f, 2);
                return args(Int(List), Int(), true, std::string(8, ' '));
            },
            // An id that no field has has no selection: status -1 (it gave
            // option 1, the absent window's answer 0 taken as an item).
            {at_nominal(out_is(1, 3LL)), on(0, all({out_is(0, -1LL), kept(1)}))}),
        row("yyfieldgetcombo", DialogLoaded, &yyfieldgetcombo,
            [] {
                WDialogPutOption(Menu, 1);
                return args(Int(Menu), Int(), true, std::string(8, ' '));
            },
            {at_nominal(out_is(1, 1LL)), on(0, all({out_is(0, -1LL), kept(1)}))}),
        row("yyfieldclear", DialogLoaded, &yyfieldclear,
            [] {
                WDialogPutString(Edit, "full");
                return args(Int(Edit));
            },
            {at_nominal(check([](const Call&) { EXPECT_EQ(text_of(Edit), ""); })),
             on(0, when([](const Call& c) { return no_field(c, 0); }, status_minus1(0)))}),
        row("yyfieldputprogress", DialogLoaded, &yyfieldputprogress, [] { return args(Int(Progress), Int(5), Int(0)); },
            {on(0, status_minus1(0)),
             on({1, 2}, check([](const Call&) {
                 const long long p = message(Progress, PBM_GETPOS);
                 EXPECT_TRUE(p >= 0 && p <= 100) << "the position within the range";
             })),
             always(afterwards([] { WDialogPutProgressBar(Progress, 0); }))}),
        row("yyrangeprogress", DialogLoaded, &yyrangeprogress, [] { return args(Int(Progress), Int(0), Int(100)); },
            {on(0, status_minus1(0)), always(afterwards([] { WDialogRangeProgressBar(Progress, 0, 100); }))}),
        row("yyfieldoption", DialogLoaded, &yyfieldoption, [] { return args(Int(Edit), Int(3), Int(0)); },
            {on(0, status_minus1(0)), on({1, 2}, kept(0))}),
        row("yyfieldputtrack", DialogLoaded, &yyfieldputtrack, [] { return args(Int(Track), Int(5), Int(1), Int(3), Int(0)); },
            {on(0, status_minus1(0)), on({1, 2, 3, 4}, check([](const Call&) {
                 Int f = Track, lo = 0, hi = 0;
                 yygettrackrange(f, lo, hi);
                 const long long p = message(Track, TBM_GETPOS);
                 EXPECT_TRUE(p >= lo && p <= hi) << "the position within the range";
             }))}),
        row("yyfieldgettrack", DialogLoaded, &yyfieldgettrack, [] { return args(Int(Track), Int(), Int(), Int()); },
            {on(0, out_is(0, -1LL)), on({1, 2, 3}, all({out_as_nominal(1), out_as_nominal(2), out_as_nominal(3)}))}),
        row("yyrangetrack", DialogLoaded, &yyrangetrack, [] { return args(Int(Track), Int(0), Int(100), Int(10)); },
            {on(0, status_minus1(0)), always(afterwards([] {
                 Int f = Track;
                 yyrangetrack(f, 0, 100, 10);
             }))}),
        row("yyfieldtrackstep", DialogLoaded, &yyfieldtrackstep, [] { return args(Int(Track), Int(1), Int(10)); },
            {on(0, status_minus1(0)), on({1, 2}, kept(0))}),
        row("yygettrackrange", DialogLoaded, &yygettrackrange, [] { return args(Int(Track), Int(), Int()); },
            {on(0, out_is(0, -1LL)), on({1, 2}, all({out_as_nominal(1), out_as_nominal(2)}))}),
        row("yyfieldgettab", DialogLoaded, &yyfieldgettab, [] { return args(Int(Edit), Int()); },
            // The sweep's dialog has no tab field.
            {always(out_is(0, -1LL))}),
        row("yygetoptioncount", DialogLoaded, &yygetoptioncount, [] { return args(Int(Multi), Int()); },
            {at_nominal(out_is(1, 3LL))}),
        row("yyfieldgetopt", DialogLoaded, &yyfieldgetopt, [] { return args(Int(Multi), Int(0), Int()); },
            // An index outside the list: the list's error value, -1.
            {on(1, check([](const Call& c) {
                 const long long i = c.int_in(1);
                 if (i < 0 || i >= 3) {
                     EXPECT_EQ(c.int_out(2), -1);
                 }
             }))}),
        row("yyfieldputopt", DialogLoaded, &yyfieldputopt, [] { return args(Int(Multi), Int(0), Int(1)); },
            {always(check([](const Call&) { EXPECT_EQ(message(Multi, LB_GETCOUNT), 3) << "the list keeps its items"; }))}),
        // The range is walked item by item from first to last: from INT_MIN
        // that is 2^31 calls (minutes), and to INT_MAX it never ends (the
        // index wraps round). Until the range is taken within the list's
        // items, first and last are not swept: the rest of the table would
        // end at the guard's limit.
        row("yyfieldputopt2", DialogLoaded, &yyfieldputopt2, [] { return args(Int(Multi), Int(0), Int(2), Int(1)); },
            Opts{.fixed = 2 | 4},
            {always(check([](const Call&) { EXPECT_EQ(message(Multi, LB_GETCOUNT), 3) << "the list keeps its items"; })),
             on({1, 2}, check([](const Call& c) {
                 // The items from the first to the last that exist are selected.
                 for (long long i = 0; i < 3; ++i) {
                     Int state = -1;
                     yyfieldgetopt(Multi, static_cast<Int>(i), state);
                     if (i >= c.int_in(1) && i <= c.int_in(2)) {
                         EXPECT_EQ(state, 1) << "item " << i;
                     }
                 }
             }))}),
        row("yytruncint", NoNeed, &yytruncint, [] { return args(2.9); },
            // Toward zero, beyond the range the nearest end, NaN 0.
            {at_nominal(result_is(2LL)), on(0, check([](const Call& c) {
                 const double v = c.real_in(0);
                 const long long want = std::isnan(v) ? 0 : v >= 2147483647.0 ? INT_MAX : v <= -2147483648.0 ? INT_MIN : static_cast<long long>(std::trunc(v));
                 EXPECT_EQ(c.int_result(), want);
             }))}),
        // ---- numeric classes ------------------------------------------------------------------
        row("yynumerickind", DialogLoaded, &yynumerickind, [] { return args(Int(control(Double))); }, Opts{.handles = 1},
            {at_nominal(result_is(3LL)), on(0, result_is(0LL))}),
        row("yyisspinfield", DialogLoaded, &yyisspinfield, [] { return args(Int(control(Spin))); }, Opts{.handles = 1},
            {at_nominal(result_is(1LL)), on(0, result_is(0LL))}),
        row("yyoutofrange", DialogLoaded, &yyoutofrange,
            [] {
                const Int f = control(Integer);
                return args(f, f, Int(1));
            },
            Opts{.handles = 3}, {always(ok())}),
        not_swept("yyselectinvalid", "turns the focus back to a field whose value was refused, from the numeric check"),
        not_swept("yyDefaultButton", "the default button's press, from a numeric field's key"),
        row("yyrestorevalid", DialogLoaded, &yyrestorevalid, [] { return args(Int(control(Integer))); }, Opts{.handles = 1},
            {on(0, unchanged(fields))}),
        not_swept("yysubupdown", "a window procedure: the platform calls it with its messages"),
        not_swept("yyspinchange", "answers the platform's notification at an address"),
        row("yyfieldspinstepi", DialogLoaded, &yyfieldspinstepi, [] { return args(Int(Spin), Int(1), Int(10), Int(0)); },
            {on(0, status_minus1(0)), on({1, 2, 3}, kept(0))}),
        row("yyfieldspinstepr", DialogLoaded, &yyfieldspinstepr, [] { return args(Int(Spin), 0.5f, 5.0f); },
            // The integer spin field is not of the real class.
            {always(out_is(0, -1LL))}),
        row("yyfieldspinstepd", DialogLoaded, &yyfieldspinstepd, [] { return args(Int(Spin), 0.5, 5.0); },
            {always(out_is(0, -1LL))}),
        // ---- information ---------------------------------------------------------------------
        row("winfodialog", DialogLoaded, &winfodialog, [] { return args(Int(3)); },
            // An unknown code repeats the previous answer: the dialog's id.
            {at_nominal(result_is(9700LL)), on(0, result_is(9700LL))}),
        row("winfodialogfield", DialogLoaded, &winfodialogfield, [] { return args(Int(Edit), Int(1)); },
            // It never reports: a field that does not exist, or a code
            // outside the table, gives the previous answer.
            {always(ok()), on({0, 1}, result_as_nominal())}),
        row("yywinfodialog", DialogLoaded, &yywinfodialog, [] { return args(Int(9), Int()); },
            {on(0, check([](const Call& c) {
                 if (c.int_in(0) < 1 || c.int_in(0) > 3) {
                     EXPECT_EQ(c.int_out(1), 0);
                 }
             }))}),
        // ---- subclasses and images -----------------------------------------------------------
        not_swept("yynormaledit", "a window procedure: the platform calls it with its messages"),
        not_swept("yysubclass", "puts a class procedure in front of a control as its dialog loads"),
        not_swept("yysubpaint", "a window procedure: the platform calls it with its messages"),
        row("yyfieldimage", DialogLoaded, &yyfieldimage, [] { return args(Int(Label), Int(9999), Int(0)); },
            // No image of that id in the sweep's program: the label keeps its text.
            {on(0, status_minus1(0)), always(check([](const Call&) { EXPECT_EQ(text_of(Label), "Label"); }))}),
        row("yymakebitmaptransparent", NoNeed, &yymakebitmaptransparent, [] { return args(Int(0)); }, Opts{.handles = 1},
            {always(ok())}),
        row("yycopybitmap", NoNeed, &yycopybitmap, [] { return args(Int(0)); }, Opts{.handles = 1},
            {always(result_is(0LL))}),
        // ---- tab pages and trees ---------------------------------------------------------------
        not_swept("yytabbuild", "reads a companion resource's tab line at an address into a tab field as it loads"),
        row("yytabdialoginit", DialogLoaded, &yytabdialoginit, [] { return args(Int(dialog())); }, Opts{.handles = 1},
            {always(all({ok(), unchanged(fields)}))}),
        not_swept("yytabdialogsetfocus", "moves the focus into a tab page as the user changes pages"),
        not_swept("yytabnotify", "answers the platform's notification at an address"),
        row("yydialogsettab", DialogLoaded, &yydialogsettab, [] { return args(Int(Edit), Int(1)); },
            {always(out_is(0, -1LL))}),
        row("yytabenable", DialogLoaded, &yytabenable, [] { return args(Int(Edit), Int(1), Int(1)); },
            {always(out_is(0, -1LL))}),
        row("yyTreeViewInit", DialogLoaded, &yyTreeViewInit,
            [] {
                Int f = Tree;
                yyfieldclear(f);
                return args(Int(control(Tree)), Int(9720), Int(9722));
            },
            // The tree takes the items of the sweep's menu (Open and Save in
            // a pop-up, Help), the item of the id to select selected; a menu
            // that is no resource, or a window that is no tree, adds nothing.
            Opts{.handles = 1},
            {always(check([](const Call& c) {
                 const bool filled = c.int_in(0) == control(Tree) && c.int_in(1) == 9720;
                 for (Int id : {9721, 9722, 9723}) EXPECT_EQ(yyTreeViewFind(control(Tree), id) != 0, filled) << id;
                 Int f = Tree, got = 0;
                 std::string t;
                 yyfieldgettree(f, got, false, t, 0);
                 if (f == Tree) {
                     EXPECT_EQ(got, c.int_in(2)) << "the item selected";
                 } else {
                     EXPECT_FALSE(filled && c.int_in(2) == 9722) << "nothing selected";
                 }
             })),
             always(afterwards([] {
                 Int f = Tree;
                 yyfieldclear(f);
             }))}),
        row("yyTreeViewInit2", DialogLoaded, &yyTreeViewInit2, [] { return args(Int(control(Tree)), Int(0), Int(0), Int(0)); },
            Opts{.handles = 1}, {always(ok())}),
        row("yyTreeViewFind", DialogLoaded, &yyTreeViewFind,
            [] {
                two_items();
                return args(Int(control(Tree)), Int(1));
            },
            // An item of the tree is found, at any depth; no other id, and
            // nothing in a window that is no tree.
            Opts{.handles = 1},
            {at_nominal(check([](const Call& c) { EXPECT_NE(c.result, Value(0LL)); })), on(0, result_is(0LL)),
             on(1, check([](const Call& c) { EXPECT_EQ(c.result != Value(0LL), in_tree(c, 1)); }))}),
        row("yyTreeViewFind2", DialogLoaded, &yyTreeViewFind2, [] { return args(Int(control(Tree)), Int(0), Int(1)); },
            Opts{.handles = 1}, {always(result_is(0LL))}),
        row("yyTreeViewCopy", DialogLoaded, &yyTreeViewCopy,
            [] { return args(Int(control(Tree)), Int(0), Int(control(Tree)), Int(0)); }, Opts{.handles = 5}, {always(ok())}),
        row("yyfieldgettree", DialogLoaded, &yyfieldgettree,
            [] {
                two_items();
                Int f = Tree;
                yyfieldputtree(f, 2);
                return args(Int(Tree), Int(), true, std::string(), Int(20));
            },
            // The item selected, and its text in a room of size (its last
            // place the terminator's; a room of INT_MIN overflowed that
            // place's sum and gave the whole text); an id that is no tree
            // field, -1.
            {on(0, out_is(0, -1LL)), at_nominal(all({out_is(0, static_cast<long long>(Tree)), out_is(1, 2LL)})),
             at_edges(when([](const Call& c) { return c.where.argument != 0; }, check([](const Call& c) {
                 EXPECT_EQ(c.int_out(0), Tree);
                 EXPECT_EQ(c.int_out(1), 2);
                 const std::size_t room = static_cast<std::size_t>(std::max<long long>(0, c.int_in(4) - 1));
                 EXPECT_EQ(c.text_out(3), std::string("two").substr(0, room));
             })))}),
        row("yyfieldputtree", DialogLoaded, &yyfieldputtree,
            [] {
                two_items();
                return args(Int(Tree), Int(2));
            },
            // The item is selected; -2 when the tree lacks it, and also for
            // a field that is no tree.
            {on(0, when([](const Call& c) { return c.int_in(0) != Tree; }, out_is(0, -2LL))), on(1, no_item(1)),
             at_nominal(check([](const Call&) {
                 Int f = Tree, got = 0;
                 std::string t;
                 yyfieldgettree(f, got, false, t, 0);
                 EXPECT_EQ(got, 2);
             }))}),
        // The tree rows work on item 1 with item 2 under it; an id that is
        // no tree field is -1 with the items as they were, an item the tree
        // lacks -2.
        row("yytreeviewinsert", DialogLoaded, &yytreeviewinsert,
            [] {
                two_items();
                return args(Int(Tree), Int(1), Int(0), Int(3), sv("item"));
            },
            // Item 3 goes in beside or under item 1, whatever the mode, with
            // its text taken as a field's.
            {on(0, status_minus1(0)), on(1, no_item(1)),
             at_nominal(check([](const Call&) { EXPECT_EQ(tree_text(3), "item"); })),
             on({2, 3}, check([](const Call& c) {
                 EXPECT_EQ(c.int_out(0), Tree);
                 EXPECT_NE(yyTreeViewFind(control(Tree), static_cast<Int>(c.int_in(3))), 0);
             })),
             on(4, text_kept([] { return tree_text(3); }, 99)), always(afterwards([] {
                 Int f = Tree;
                 yyfieldclear(f);
             }))}),
        row("yytreeviewdelete", DialogLoaded, &yytreeviewdelete,
            [] {
                two_items();
                return args(Int(Tree), Int(2));
            },
            {on(0, all({out_is(0, -1LL), unchanged(tree_items)})), on(1, no_item(1)),
             at_nominal(check([](const Call&) { EXPECT_EQ(tree_items(), "one|-"); })),
             on(1, when([](const Call& c) { return c.int_in(1) == 1; },
                        check([](const Call&) { EXPECT_EQ(tree_items(), "-|-") << "the item goes with those under it"; })))}),
        row("yytreeviewgetstate", DialogLoaded, &yytreeviewgetstate,
            [] {
                two_items();
                return args(Int(Tree), Int(1), Int());
            },
            // Item 1 has an item under it and is closed: 1; item 2 has none: -3.
            {on(0, out_is(0, -1LL)), at_nominal(out_is(2, 1LL)), on(1, no_item(1)),
             on(1, when([](const Call& c) { return c.int_in(1) == 2; }, out_is(0, -3LL)))}),
        row("yytreeviewsetstate", DialogLoaded, &yytreeviewsetstate,
            [] {
                two_items();
                return args(Int(Tree), Int(1), Int(2));
            },
            // State 1 closes item 1, any other opens it.
            {on(0, all({out_is(0, -1LL), unchanged(tree_items)})), on(1, no_item(1)),
             on(1, when([](const Call& c) { return c.int_in(1) == 2; }, out_is(0, -3LL))),
             always(when([](const Call& c) { return c.int_out(0) == Tree && c.int_in(1) == 1; }, check([](const Call& c) {
                 Int f = Tree, state = 0;
                 yytreeviewgetstate(f, 1, state);
                 EXPECT_EQ(state, c.int_in(2) == 1 ? 1 : 2);
             })))}),
        row("yytreeviewsetstring", DialogLoaded, &yytreeviewsetstring,
            [] {
                two_items();
                return args(Int(Tree), Int(1), sv("text"));
            },
            // The item's text as a field's text is taken: to its NUL, without
            // the blanks after it.
            {on(0, all({out_is(0, -1LL), unchanged(tree_items)})), on(1, no_item(1)),
             on(2, all({text_kept([] { return tree_text(1); }, 99), check([](const Call&) { EXPECT_EQ(tree_text(2), "two"); })}))}),
        row("yytreeviewcheck", DialogLoaded, &yytreeviewcheck, [] { return args(Int(1)); },
            // Flag 1 refuses an id the tree holds already (-3), any other
            // lets it in.
            {always(check([](const Call& c) {
                 two_items();
                 Int f = Tree;
                 yytreeviewinsert(f, 1, 0, 2, "again");
                 EXPECT_EQ(f, c.int_in(0) == 1 ? -3 : Tree);
             })),
             always(afterwards([] {
                 yytreeviewcheck(0);
                 Int f = Tree;
                 yyfieldclear(f);
             }))}),
        not_swept("yytreenotify", "answers the platform's notification at an address"),
        // ---- message box ----------------------------------------------------------------------
        row("WMessageBox", RootWindow, &WMessageBox,
            [] { return args(BoxOkCancel, IconExclamation, AnswerOk, sv("Text"), sv("Title")); },
            {always(check([](const Call& c) {
                 ASSERT_EQ(c.boxes.size(), 1u) << "one box";
                 EXPECT_EQ(winfodialog(4), 1) << "the answer, OK";
                 EXPECT_EQ(c.error, 0);
             })),
             on(3, check([](const Call& c) {
                 if (c.boxes.size() == 1) {
                     EXPECT_TRUE(c.boxes[0].text == taken_text(c.text_in(3)));
                 }
             })),
             on(4, check([](const Call& c) {
                 if (c.boxes.size() == 1) {
                     EXPECT_TRUE(c.boxes[0].caption == taken_text(c.text_in(4)));
                 }
             }))}),
        row("yymessagebox", RootWindow, &yymessagebox,
            [] {
                box_answer() = OS_IDYES;
                return args(BoxYesNo, IconQuestion, Int(1), MessageBoxResult{}, sv("Text"), sv("Title"));
            },
            // Any button code outside the six gives the OK box; the answer
            // Yes is the Yes/No box's.
            {always(check([](const Call& c) { EXPECT_EQ(c.boxes.size(), 1u); })),
             on(0, check([](const Call& c) {
                 if (c.boxes.size() == 1) {
                     EXPECT_EQ(c.boxes[0].style & 0xFu, 0u) << "the OK box";
                 }
             })),
             at_nominal(out_is(3, 1LL)), on({1, 2, 3, 4, 5}, out_is(3, 1LL))}),
    };
    for (auto part : {commondlg_rows, dialog_helper_rows})
        for (Row& r : part()) rows.push_back(std::move(r));
    return rows;
}

}  // namespace sweep
