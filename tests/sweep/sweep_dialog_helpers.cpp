// The edge sweep's rows of the dialog manager's own helpers, whose names
// carry an underscore: the typed entries read whole, the names as the
// fields take them, the companion text's numbers, windows' texts and
// classes, tab pages, and the resets the tests use. The sweep's dialog
// 9700 is loaded, current and shown (tests/sweep/resources/sweep.qrs); a
// tab control of the sweep's own, beside it in the root window, holds one
// page, the dialog 9700.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/dialog_window.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/hardcopy/setupdlg.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_dc.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_dialog.h"

namespace sweep {
namespace {

constexpr Int Ok = 1;

// The tab control beside the dialog, made when first asked for: one item
// whose page is the dialog 9700, selected.
OsHandle tab() {
    static OsHandle t = 0;
    if (t && os_is_window(t) && os_window_class_atom(t) == os_class_atom("SysTabControl32") &&
        os_get_parent(t) == wtab.hClient[0])
        return t;
    t = os_create_window(0, "SysTabControl32", "", OS_WS_CHILD, 0, 0, 80, 20, wtab.hClient[0], 0, 0);
    OsTabItem item;
    item.text = "Page";
    item.data[0] = 9700;
    os_send_message(t, TCM_INSERTITEM, 0, reinterpret_cast<std::intptr_t>(&item));
    os_send_message(t, TCM_SETCURSEL, 0, 0);
    return t;
}
OsHandle the_dialog() { return page_window(9700); }

// The bitmap the label shows while control_image's row reads it.
OsObject label_bitmap = 0;

// The text the nominal typed entries read: blanks before and after it.
void type_entry() { os_set_window_text(control(Edit), "  abc  "); }

// What a typed entry too long for its record shows: one box, captioned
// with the dialog's title, saying how long the entry is and how much fits.
Check refused_as_too_long(long long length) {
    return check([length](const Call& c) {
        ASSERT_EQ(c.boxes.size(), 1u) << "one box says why";
        EXPECT_EQ(c.boxes[0].caption, "Sweep");
        const std::string says = "The entry has " + std::to_string(length) + " characters; at most " +
                                 std::to_string(c.int_in(1)) + " fit.";
        EXPECT_EQ(c.boxes[0].text, says);
        EXPECT_EQ(c.int_result(), 0);
        EXPECT_TRUE(c.text_out(2) == c.text_in(2)) << "the output changed";
    });
}

// A typed entry of field ARGUMENT 0 into argument 2: WANT when it fits the
// record (argument 1), the refusal otherwise; no field is no entry, the
// read's report (1006) made and the output as it was.
Expect typed_entry(std::string want) {
    return {always(check([want](const Call& c) {
        const bool field = c.int_in(0) == Edit;
        if (!field) {
            EXPECT_EQ(c.int_result(), 0);
            EXPECT_EQ(c.error, 1006);
            EXPECT_TRUE(c.text_out(2) == c.text_in(2)) << "the output changed";
            return;
        }
        if (static_cast<long long>(want.size()) > c.int_in(1)) {
            refused_as_too_long(static_cast<long long>(want.size())).fn(c);
            return;
        }
        EXPECT_EQ(c.int_result(), 1);
        EXPECT_EQ(c.error, 0);
        EXPECT_TRUE(c.text_out(2) == want) << shown(Value(c.text_out(2)));
    }))};
}

}  // namespace

std::vector<Row> dialog_helper_rows() {
    return {
        row("typed_text", DialogLoaded, &typed_text,
            [] {
                type_entry();
                return args(Edit, std::size_t(80), std::string("kept"));
            },
            Opts{.sizes = 2}, typed_entry("  abc")),
        row("typed_name", DialogLoaded, &typed_name,
            [] {
                type_entry();
                return args(Edit, std::size_t(80), std::string("kept"));
            },
            Opts{.sizes = 2}, typed_entry("abc")),
        row("bare_name", NoNeed, &bare_name, [] { return args(sv("  a b  ")); },
            // To the first NUL, without the blanks around it.
            {always(check([](const Call& c) {
                std::string t = c.text_in(0).substr(0, c.text_in(0).find('\0'));
                const auto a = t.find_first_not_of(' ');
                t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
                EXPECT_TRUE(c.result == Value(t)) << shown(c.result);
            }))}),
        row("qdx_integer", NoNeed, &qdx_integer, [] { return args(sv(" -42x 7"), std::size_t(0)); },
            // The number after the blanks at the place (no digits: 0), the
            // place past its word and the blanks after it; a place at or
            // past the text's end reads nothing and stays.
            {at_nominal(all({result_is(-42LL), out_is(1, 6LL)})),
             on(0, check([](const Call& c) {
                 const std::string t = c.text_in(0);
                 std::size_t p = t.find_first_not_of(' ');
                 if (p == std::string::npos) p = t.size();
                 while (p < t.size() && t[p] != ' ' && t[p] != '\n') ++p;
                 while (p < t.size() && t[p] == ' ') ++p;
                 EXPECT_EQ(c.int_result(), 0) << "no edge text starts with a number";
                 EXPECT_EQ(c.int_out(1), static_cast<long long>(p));
             })),
             on(1, check([](const Call& c) {
                 if (c.int_in(1) == 0) return;
                 EXPECT_EQ(c.int_result(), 0);
                 EXPECT_EQ(c.int_out(1), c.int_in(1)) << "the place moved";
             }))}),
        row("control_image", DialogLoaded,
            +[](OsHandle c) {
                const ControlImage i = control_image(c);
                return std::to_string(i.kind) + (i.handle ? " image" : " none");
            },
            [] {
                label_bitmap = os_create_compatible_bitmap(wtab.gDC, 4, 4);
                os_send_message(control(Label), STM_SETIMAGE, OS_IMAGE_BITMAP, label_bitmap);
                return args(control(Label));
            },
            Opts{.handles = 1},
            // The label shows the bitmap put on it; a handle of no button
            // or static shows none.
            {at_nominal(result_is(Value(std::to_string(OS_IMAGE_BITMAP) + " image"))),
             at_edges(result_is(Value(std::string("0 none")))),
             always(afterwards([] {
                 os_send_message(control(Label), STM_SETIMAGE, OS_IMAGE_BITMAP, 0);
                 os_delete_object(label_bitmap);
             }))}),
        row("atom_is", DialogLoaded, &atom_is, [] { return args(control(Ok), dlgtab.atomButton); },
            Opts{.handles = 1},
            // The OK button is a button; no other window, and no other
            // atom (0 matches nothing).
            {at_nominal(result_is(1LL)), at_edges(result_is(0LL))}),
        row("window_text", DialogLoaded, &window_text, [] { return args(control(Label), std::size_t(80)); },
            Opts{.handles = 1, .sizes = 2},
            // The text, at most ROOM characters of it; none of a handle of
            // no window.
            {on(0, result_is(Value(std::string()))), at_nominal(result_is(Value(std::string("Label")))),
             on(1, check([](const Call& c) {
                 EXPECT_TRUE(c.result == Value(std::string("Label").substr(0, static_cast<std::size_t>(c.int_in(1)))));
             }))}),
        row("item_text", DialogLoaded, &item_text,
            [] { return args(control(List), std::uint32_t(LB_GETTEXT), std::uint32_t(LB_GETTEXTLEN), std::intptr_t(1)); },
            // The messages are the caller's: a message of any number does
            // what that message does.
            Opts{.handles = 1, .fixed = 2 | 4},
            // Item 1 of the list "x", "y", "z"; no text for an index of no
            // item or a handle of no list.
            {at_nominal(result_is(Value(std::string("y")))),
             on(3, check([](const Call& c) {
                 const long long i = c.int_in(3);
                 EXPECT_TRUE(c.result == Value(i >= 0 && i <= 2 ? std::string(1, static_cast<char>('x' + i)) : std::string()));
             })),
             on(0, result_is(Value(std::string())))}),
        row("page_window", DialogLoaded, &page_window, [] { return args(Int(9700)); },
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.int_result(), yycurrentdialog()); })),
             at_edges(result_is(0LL))}),
        row("tab_item", DialogLoaded, &tab_item, [] { return args(tab(), std::intptr_t(0), OsTabItem{}); },
            Opts{.handles = 1},
            // The one item at index 0; none elsewhere, none of a window that
            // is no tab control.
            {at_nominal(result_is(1LL)), on(0, result_is(0LL)),
             on(1, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(1) == 0 ? 1 : 0); }))}),
        row("tab_item_count", DialogLoaded, &tab_item_count, [] { return args(tab()); }, Opts{.handles = 1},
            {at_nominal(result_is(1LL)), at_edges(result_is(0LL))}),
        row("tab_page", DialogLoaded, &tab_page, [] { return args(tab(), std::intptr_t(0)); }, Opts{.handles = 1},
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.int_result(), the_dialog()); })), on(0, result_is(0LL)),
             on(1, check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(1) == 0 ? the_dialog() : 0); }))}),
        row("selected_page", DialogLoaded, &selected_page, [] { return args(tab()); }, Opts{.handles = 1},
            {at_nominal(check([](const Call& c) { EXPECT_EQ(c.int_result(), the_dialog()); })), at_edges(result_is(0LL))}),
        // ---- what the hardcopy set-up dialogs share (setupdlg::) ----------------------------------
        row("setupdlg::page_unit", NoNeed,
            +[](Int code) {
                const setupdlg::PageUnit& u = setupdlg::page_unit(code);
                return std::string(u.title_name);
            },
            [] { return args(Int(2)); },
            // Points, inches, centimetres, millimetres by code 0..3; points for
            // any other code.
            {always(check([](const Call& c) {
                const long long k = c.int_in(0);
                const char* names[4] = {"points", "inches", "cm", "mm"};
                EXPECT_TRUE(c.result == Value(std::string(names[k >= 0 && k <= 3 ? k : 0]))) << shown(c.result);
            }))}),
        row("setupdlg::shown_length", NoNeed, &setupdlg::shown_length, [] { return args(Int(72), 0.01388889f); },
            // Points times the factor, rounded once to a REAL.
            {always(check([](const Call& c) {
                const float want = static_cast<float>(static_cast<long double>(c.int_in(0)) * static_cast<float>(c.real_in(1)));
                EXPECT_TRUE(c.real_result() == want || (std::isnan(c.real_result()) && std::isnan(want))) << c.real_result();
            }))}),
        row("setupdlg::points_of", NoNeed, &setupdlg::points_of, [] { return args(1.0f, 0.01388889f); },
            // The nearest whole number of points, halves away from zero,
            // within the 32-bit range; not a number 0.
            {at_nominal(result_is(72LL)), always(check([](const Call& c) {
                 const long double q = static_cast<long double>(static_cast<float>(c.real_in(0))) / static_cast<float>(c.real_in(1));
                 const long long want = std::isnan(q) ? 0 : static_cast<long long>(std::clamp<long double>(std::round(q), INT_MIN, INT_MAX));
                 EXPECT_EQ(c.int_result(), want);
             }))}),
        row("setupdlg::read_length", DialogLoaded, &setupdlg::read_length,
            [] {
                WDialogPutString(9703, "2.5");
                return args(Int(9703));
            },
            // The real field's value; an empty field 0 with its error
            // cleared; no such field reported (1006), 0 or the undefined value.
            {at_nominal(all({ok(), check([](const Call& c) { EXPECT_FLOAT_EQ(static_cast<float>(c.real_result()), 2.5f); })})),
             at_edges(check([](const Call& c) { EXPECT_EQ(c.error, 1006); }))}),
        row("setupdlg::load", DialogLoaded, &setupdlg::load,
            [] {
                yyseterror(0);
                return args(Int(9710));
            },
            Opts{.may_change = Dialogs},
            // The dialog loaded as the current one, the error before kept;
            // an id of no dialog refused with the load's error, nothing loaded.
            {at_nominal(all({result_is(1LL), ok(), check([](const Call&) { EXPECT_EQ(yycurrentdialogid(), 9710); })})),
             at_edges(all({result_is(0LL), check([](const Call& c) { EXPECT_NE(c.error, 0); })})),
             always(afterwards([] {
                 if (yydialogfind(9710) > 0) {
                     WDialogSelect(9710);
                     WDialogUnload();
                 }
                 WDialogSelect(9700);
                 infoerror(1);
             }))}),
        row("setupdlg::restore_current", DialogLoaded, &setupdlg::restore_current, [] { return args(Int(9700)); },
            Opts{.may_change = Dialogs},
            // Dialog PREVIOUS current again; none current for 0; an id of no
            // dialog the selection's error (1008), the current dialog kept.
            {at_nominal(check([](const Call&) { EXPECT_EQ(yycurrentdialogid(), 9700); })),
             at_edges(check([](const Call& c) {
                 if (c.int_in(0) == 0) {
                     EXPECT_EQ(dialog_state.current_id, 0);
                 } else {
                     EXPECT_EQ(c.error, 1008);
                     EXPECT_EQ(yycurrentdialogid(), 9700);
                 }
             })),
             always(afterwards([] {
                 WDialogSelect(9700);
                 infoerror(1);
             }))}),
        row("setupdlg::apply_extension", DialogLoaded, &setupdlg::apply_extension,
            [] {
                WDialogLoad(32098, 32098, -1);
                WDialogPutString(setupdlg::FieldOutputName, "graph.ps");
                return args(std::string(20, ' '), std::optional<std::string_view>(".eps"));
            },
            Opts{.may_change = Dialogs},
            // The typed name given the extension, in the field and, where it
            // fits NAME's length, in NAME (made longer for the extension).
            {at_nominal(check([](const Call& c) { EXPECT_EQ(taken_text(c.text_out(0)), "graph.eps"); })),
             always(check([](const Call& c) {
                 const std::string want = taken_text("graph" + c.text_in(1));
                 const std::string field = os_get_window_text(os_get_dlg_item(yycurrentdialog(), setupdlg::FieldOutputName));
                 EXPECT_TRUE(taken_text(field) == want) << "the field holds " << shown(Value(field));
                 if (c.text_in(0).size() >= 8) {
                     EXPECT_TRUE(taken_text(c.text_out(0)) == want) << shown(Value(c.text_out(0)));
                 } else {
                     EXPECT_TRUE(c.text_out(0) == c.text_in(0)) << "a name too short changed";
                 }
             })),
             always(afterwards([] {
                 WDialogSelect(32098);
                 WDialogUnload();
                 WDialogSelect(9700);
                 infoerror(1);
             }))}),
        row("setupdlg::choose_file", RootWindow, &setupdlg::choose_file,
            [] { return args(sv("PostScript|*.ps|"), std::string("graph.ps"), sv("Output")); },
            // The save selector asked, once, over the filter and with the
            // title; cancelled (the sweep's answer), false and the name as it
            // was.
            {always(all({result_is(0LL), check([](const Call& c) {
                 ASSERT_EQ(c.dialogs.size(), 1u) << "one selector";
                 EXPECT_TRUE(c.text_out(1) == c.text_in(1)) << "the name changed";
             })}))}),
        // ---- the tests' resets ------------------------------------------------------------------
        not_swept("reset_common_dialogs", "the tests' reset between tests: no arguments"),
        not_swept("reset_dialog_state", "the tests' reset between tests: no arguments"),
        not_swept("reset_dialog_info", "the tests' reset between tests: no arguments"),
    };
}

}  // namespace sweep
