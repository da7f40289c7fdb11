// Values in and out of the fields of the current dialog: texts, numbers with
// their formats and ranges, check boxes, radio groups, list and combo menus,
// progress bars, trackbars, field states and options.
#include <cmath>
#include <limits>

#include "lib/dialog/fields.h"
#include "lib/grid/grid.h"
#include "lib/window/convert.h"
#include "lib/window/errors.h"
#include "lib/window/messages.h"
#include "lib/window/text.h"
#include "platform/controls/os_dialog.h"

namespace {

// The format yyfieldgetformat falls back on, and so the one WDialogPutReal and WDialogPutDouble
// use when no format is given and the field keeps none of its own.
constexpr const char* DefaultFormat = "(G15.5E2)";

// The index of the first combo item whose text equals the text, -1 when none.
std::intptr_t combo_find(OsHandle c, std::string_view text) {
    // A count of zero or less runs the loop no times, so the answer is -1.
    const auto n = os_send_message(c, CB_GETCOUNT, 0, 0);
    // The comparison is byte for byte and case-sensitive, unlike the combo box's own search in
    // yyfieldputcombo; when texts repeat, the first index wins.
    for (std::intptr_t i = 0; i < n; ++i)
        if (item_text(c, CB_GETLBTEXT, CB_GETLBTEXTLEN, i) == text) return i;
    return -1;
}

// An inverted pair (minimum above maximum) means no range, so a field without a record or with
// such a pair lets every value through yyfieldrangecheck.
bool has_range(const FieldRecord* f) { return f && f->range_min <= f->range_max; }

// Masking keeps only the type bits, so kinds compare as whole values and other style bits do not
// disturb the test.
std::uint32_t button_kind(OsHandle c) { return os_get_style(c) & OS_BS_TYPEMASK; }

// The radio group of a button: a run of sibling buttons in z-order.
std::vector<OsHandle> radio_group(OsHandle b) {
    // The candidates are all children of the button's parent, in the order os_child_windows gives
    // them.
    const std::vector<OsHandle> sib = os_child_windows(os_get_parent(b));
    const auto at = std::find(sib.begin(), sib.end(), b);
    // A button missing from its parent's children forms a group of its own.
    if (at == sib.end()) return {b};
    const auto i = static_cast<std::ptrdiff_t>(at - sib.begin());
    // Only the window class is compared, not the button kind, so any sibling of the button's class
    // can belong to the run.
    const std::int32_t atom = os_window_class_atom(b);
    auto same = [&](std::ptrdiff_t k) { return os_window_class_atom(sib[static_cast<std::size_t>(k)]) == atom; };
    auto grouped = [&](std::ptrdiff_t k) { return (os_get_style(sib[static_cast<std::size_t>(k)]) & OS_WS_GROUP) != 0; };
    // Walks back while windows share the button's class and carry no group style; the walk stops
    // on a group-style window, a window of another class, or at -1 past the front.
    std::ptrdiff_t j = i;
    while (j >= 0 && !grouped(j) && same(j)) --j;
    // A stop on a same-class window means it carries the group style and opens the group, so it
    // belongs; otherwise the group starts just after. Example: siblings [label, r1 (group style),
    // r2, r3] with the button r3 at i = 3: j goes 3, 2, then stops at 1 on r1, which has the
    // class, so first = 1.
    const std::ptrdiff_t first = (j >= 0 && same(j)) ? j : j + 1;
    // When the group starts at the button, the forward walk begins past it, so a group style on
    // the button itself does not end the group at once.
    std::ptrdiff_t k = first == i ? i + 1 : i;
    const auto n = static_cast<std::ptrdiff_t>(sib.size());
    while (k < n && !grouped(k) && same(k)) ++k;
    // The group always reaches at least the button itself.
    const std::ptrdiff_t last = std::max(k - 1, i);
    return {sib.begin() + first, sib.begin() + last + 1};
}

void report(std::int32_t code, std::string_view name) { yyerror(code, name); }

// Both a nonzero current id and a window from yycurrentdialog are needed; otherwise error 1005 is
// reported under the routine's name and the caller does nothing more.
bool need_dialog(std::string_view name) {
    if (dialog_state.current_id != 0 && yycurrentdialog()) return true;
    report(1005, name);
    return false;
}

// Invalidating the whole area with erasing and then updating paints the control at once instead of
// at the next paint message.
void repaint(OsHandle c) {
    os_invalidate_rect(c, nullptr, true);
    os_update_window(c);
}

}  // namespace

// Clamping comes before the cast because converting a double outside the int32 range is undefined
// behaviour; NaN gives 0. Examples: 3.9 gives 3, -3.9 gives -3, 1e10 gives 2147483647, -1e10 gives
// -2147483648.
std::int32_t yytruncint(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(v));
}

// ---- back ends --------------------------------------------------------------------------

void yyfieldputtext(std::int32_t& field, double value, std::string_view text, std::string_view format) {
    const OsHandle c = yyfieldwindow(field);
    // No window for the field: status -1 and no record is touched.
    if (!c) {
        field = -1;
        return;
    }
    FieldRecord* f = yyfieldrecord(c);
    // Setting the text is no change the user made.
    const std::int32_t report_changes = f ? f->report_changes : 0;
    // The flag is put back on the refusal path and again at the end, so every exit after this
    // point leaves it as it was.
    if (f) f->report_changes = 0;
    // The message takes a C string pointer, so the view is copied into a terminated string.
    const std::string t(text);
    // A control that refuses the text (a drop-down list) keeps the field as it was.
    if (os_send_message(c, OSM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(t.c_str())) < 0) {
        if (f) f->report_changes = report_changes;
        field = -1;
        return;
    }
    if (f) {
        // A zero value stands for the value of the text.
        f->value = value;
        // yyst2dblcheck parses the text and sets valid. Example: WDialogPutString passes 0.0 with
        // text "2.5", so the record's value becomes 2.5; text that does not parse leaves 0.
        if (value == 0.0) {
            double v = 0.0;
            int valid = 0;
            yyst2dblcheck(v, valid, t);
            if (valid) f->value = v;
        }
        // Blank text leaves the field undefined.
        f->defined = txt_blank(t) ? 0 : 1;
        // The text object stays: a modal copy may share it.
        if (f->format) f->format->assign(format);
        else if (!format.empty()) f->format = new std::string(format);
    }
    // The text set is no change of the user's.
    if (atom_is(c, dlgtab.atomEdit) || yynumerickind(c)) os_send_message(c, EM_SETMODIFY, 0, 0);
    os_update_window(c);
    if (f) f->report_changes = report_changes;
}

void yyfieldgetstring(std::int32_t& field, std::string& text, std::int32_t size) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    // The size counts a terminator's place: max(1, size) - 1 reads at most size - 1 characters and
    // 0 for any size of 1 or less, INT_MIN included, without overflow.
    text = window_text(c, static_cast<std::size_t>(std::max(1, size) - 1));
}

void yyfieldgetlength(std::int32_t& field, std::int32_t& length) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    // The answer is the control's text length, with no check of whether a window was found beyond
    // the test above.
    length = static_cast<std::int32_t>(os_send_message(c, OSM_GETTEXTLENGTH, 0, 0));
}

void yyfieldgetvalue(std::int32_t& field, double& value) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    // Blank text has no value.
    const std::string t = window_text(c, 254);
    if (txt_blank(t)) {
        field = -2;
        return;
    }
    // An untouched numeric field keeps the precision behind its text.
    const FieldRecord* f = yyfieldrecord(c);
    // A numeric field whose modify flag is clear has had no typing since yyfieldputtext or
    // yyfieldclear cleared the flag, so the stored value, which can carry more digits than the
    // formatted text, is returned instead of a parse.
    if (f && yynumerickind(c) && !os_send_message(c, EM_GETMODIFY, 0, 0)) {
        value = f->value;
        return;
    }
    yyst2dbl(value, t);
}

std::string yyfieldgetformat(std::int32_t field) {
    const OsHandle c = yyfieldwindow(field);
    const FieldRecord* f = yyfieldrecord(c);
    const std::int32_t kind = yynumerickind(c);
    // The field's own format is used only for numeric kinds 2 and 3 that are not spin fields and
    // hold a nonblank format; every other field, and a missing record, gets DefaultFormat.
    if (f && f->format && !txt_blank(*f->format) && (kind == 2 || kind == 3) && !yyisspinfield(c))
        return *f->format;
    return DefaultFormat;
}

void yyfieldrange(std::int32_t& field, double minimum, double maximum) {
    // The range is applied within the current dialog.
    yyfieldrange2(field, minimum, maximum, yycurrentdialog());
}

void yyfieldrangecheck(std::int32_t& field, double value) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    const FieldRecord* f = yyfieldrecord(c);
    // Written so that NaN, which compares false with everything, is in no range.
    if (has_range(f) && !(value >= f->range_min && value <= f->range_max)) field = -2;
}

void yyfieldputcheck(std::int32_t& field, std::int32_t state) {
    const OsHandle c = yyfieldwindow(field);
    // Only auto check boxes and auto radio buttons qualify; any other button kind or a non-button
    // gives status -1 and no message.
    if (!atom_is(c, dlgtab.atomButton) || (button_kind(c) != OS_BS_AUTOCHECKBOX && button_kind(c) != OS_BS_AUTORADIOBUTTON)) {
        field = -1;
        return;
    }
    // The state goes to the button unchanged, without a range check.
    os_send_message(c, BM_SETCHECK, static_cast<std::uintptr_t>(state), 0);
}

void yyfieldgetcheck(std::int32_t& field, std::int32_t& state) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomButton) || (button_kind(c) != OS_BS_AUTOCHECKBOX && button_kind(c) != OS_BS_AUTORADIOBUTTON)) {
        field = -1;
        return;
    }
    // The state is the button's own answer to the check query.
    state = static_cast<std::int32_t>(os_send_message(c, BM_GETCHECK, 0, 0));
}

void yyfieldgroup(std::int32_t field, std::int32_t& first, std::int32_t& last) {
    const OsHandle c = yyfieldwindow(field);
    // Without a window, first and last keep the values they had.
    if (!c) return;
    const std::vector<OsHandle> g = radio_group(c);
    // The group's ends are taken in sibling order, so first and last are the outer ids of the run,
    // not its smallest and largest.
    first = os_get_control_id(g.front());
    last = os_get_control_id(g.back());
}

void yyfieldputradio(std::int32_t& field) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomButton) || button_kind(c) != OS_BS_AUTORADIOBUTTON) {
        field = -1;
        return;
    }
    // The given button is checked and every other button of its run is unchecked, whatever their
    // kinds.
    for (OsHandle b : radio_group(c)) os_send_message(b, BM_SETCHECK, b == c ? 1 : 0, 0);
}

// The position is 1-based in sibling order and the first checked button wins. Example: group
// r1..r3 with r2 checked gives 2; none checked gives status -2 with position unchanged.
void yyfieldgetradio(std::int32_t& field, std::int32_t& position) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomButton) || button_kind(c) != OS_BS_AUTORADIOBUTTON) {
        field = -1;
        return;
    }
    std::int32_t n = 0;
    for (OsHandle b : radio_group(c)) {
        ++n;
        if (os_send_message(b, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            position = n;
            return;
        }
    }
    field = -2;
}

void yygetmenutype(std::int32_t& field, std::int32_t& kind) {
    const OsHandle c = yyfieldwindow(field);
    const std::uint32_t style = os_get_style(c);
    // A list with multiple or extended selection is kind 4, any other list kind 1; for a combo the
    // low two style bits are compared with the drop-down list style, giving 2 for a drop-down list
    // and 3 otherwise. Neither class gives status -1 and leaves kind as it was.
    if (atom_is(c, dlgtab.atomList)) kind = (style & (OS_LBS_MULTIPLESEL | OS_LBS_EXTENDEDSEL)) ? 4 : 1;
    else if (atom_is(c, dlgtab.atomCombo)) kind = (style & 3) == OS_CBS_DROPDOWNLIST ? 2 : 3;
    else field = -1;
}

void yyfieldputmenu(std::int32_t kind, std::int32_t field, std::string_view text) {
    const OsHandle c = yyfieldwindow(field);
    const std::string t(text);
    // Kinds 1 and 4 take the list request and every other kind the combo request; the answer is
    // not checked.
    os_send_message(c, kind == 1 || kind == 4 ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
}

// The list index of a 1-based option; the lowest integer, which has none
// below it, stays as far out of the list.
static std::int32_t option_index(std::int32_t option) { return option == INT32_MIN ? option : option - 1; }

void yyfieldputoption(std::int32_t kind, std::int32_t& field, std::int32_t index) {
    const OsHandle c = yyfieldwindow(field);
    // Kind 1 uses the list request and any other kind the combo request; the control is repainted
    // whether or not the request succeeded.
    const auto r = os_send_message(c, kind == 1 ? LB_SETCURSEL : CB_SETCURSEL, static_cast<std::uintptr_t>(index), 0);
    repaint(c);
    if (r == OS_LB_ERR) field = -1;
}

void yyfieldputcombo(std::int32_t field, std::string_view text) {
    const OsHandle c = yyfieldwindow(field);
    const std::string t(text);
    // The combo box's own exact search: whole texts, letters without case.
    const auto i = os_send_message(c, CB_FINDSTRINGEXACT, static_cast<std::uintptr_t>(-1),
                                   reinterpret_cast<std::intptr_t>(t.c_str()));
    if (i >= 0) {
        os_send_message(c, CB_SETCURSEL, static_cast<std::uintptr_t>(i), 0);
        return;
    }
    os_send_message(c, OSM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
}

void yyfieldgetlist(std::int32_t& field, std::int32_t& option, bool want_text, std::string& text) {
    const OsHandle c = yyfieldwindow(field);
    // No field has no selection (the absent window's answer 0 is no item).
    const auto sel = c ? os_send_message(c, LB_GETCURSEL, 0, 0) : -1;
    if (sel < 0) {
        field = -1;
        return;
    }
    // Options are 1-based: selection index 0 is option 1.
    option = static_cast<std::int32_t>(sel) + 1;
    if (want_text) text = item_text(c, LB_GETTEXT, LB_GETTEXTLEN, sel);
}

void yyfieldgetcombo(std::int32_t& field, std::int32_t& option, bool want_text, std::string& text) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        // No field has no selection (the absent window's answer 0 is no item).
        field = -1;
        return;
    }
    const auto sel = os_send_message(c, CB_GETCURSEL, 0, 0);
    // Up to 32767 characters are read, and text is written even when no option results.
    const std::string t = window_text(c, 32767);
    if (want_text) text = t;
    // With empty text, the selection decides alone: a selected item gives its option, no selection
    // gives status -1.
    if (t.empty()) {
        if (sel < 0) field = -1;
        else option = static_cast<std::int32_t>(sel) + 1;
        return;
    }
    // Typed text counts when nothing is selected. Example: items Red, Blue, text "Blue", no
    // selection: combo_find gives 1, option 2; text not among the items gives -1, so option 0 with
    // status unchanged.
    const std::intptr_t i = sel >= 0 ? sel : combo_find(c, t);
    option = static_cast<std::int32_t>(i) + 1;
}

void yyfieldclear(std::int32_t& field) {
    const OsHandle c = yyfieldwindow(field);
    FieldRecord* f = yyfieldrecord(c);
    bool radio = false;
    // Edit, numeric and static fields are emptied; only the non-static ones get their modify flag
    // cleared, since a static text has none.
    if (atom_is(c, dlgtab.atomEdit) || yynumerickind(c) || atom_is(c, dlgtab.atomStatic)) {
        os_send_message(c, OSM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(""));
        if (!atom_is(c, dlgtab.atomStatic)) os_send_message(c, EM_SETMODIFY, 0, 0);
    } else if (atom_is(c, dlgtab.atomButton)) {
        const std::uint32_t k = button_kind(c);
        // A radio button clears its whole run and repaints each member, then returns before the
        // record reset below.
        if (k == OS_BS_AUTORADIOBUTTON || k == OS_BS_RADIOBUTTON) {
            for (OsHandle b : radio_group(c)) {
                os_send_message(b, BM_SETCHECK, 0, 0);
                repaint(b);
            }
            radio = true;
        } else if (k == OS_BS_AUTOCHECKBOX || k == OS_BS_CHECKBOX || k == OS_BS_3STATE || k == OS_BS_AUTO3STATE ||
                   k == OS_BS_OWNERDRAW) {
            os_send_message(c, BM_SETCHECK, 0, 0);
        } else {
            os_send_message(c, OSM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(""));
        }
    } else if (atom_is(c, dlgtab.atomCombo)) {
        os_send_message(c, CB_RESETCONTENT, 0, 0);
    } else if (atom_is(c, dlgtab.atomList)) {
        os_send_message(c, LB_RESETCONTENT, 0, 0);
    } else if (atom_is(c, dlgtab.atomProgress)) {
        // Setting a range answers the range held before, so the first request only reads it and
        // the second puts it back; the position then goes to the low 16 bits of that answer.
        const auto old = os_send_message(c, PBM_SETRANGE, 0, os_make_lparam(0, 65535));
        os_send_message(c, PBM_SETRANGE, 0, old);
        os_send_message(c, PBM_SETPOS, static_cast<std::uintptr_t>(old & 0xFFFF), 0);
    } else if (atom_is(c, grid_state.atomGrid)) {
        yyGridClear(c, 1);
    } else if (atom_is(c, dlgtab.atomTree)) {
        os_send_message(c, TVM_DELETEITEM, 0, OS_TVI_ROOT);
    } else {
        // Any other class gives status -1, leaving the record's value and definition untouched.
        field = -1;
        return;
    }
    if (radio) return;
    // After clearing, the record holds value 0 and is undefined, as blank text leaves it in
    // yyfieldputtext.
    if (f) {
        f->value = 0.0;
        f->defined = 0;
    }
    repaint(c);
}

void yyfieldputprogress(std::int32_t& field, std::int32_t position, std::int32_t increment) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomProgress)) {
        field = -1;
        return;
    }
    // A nonzero increment moves the bar by position; zero sets position as the absolute place.
    os_send_message(c, increment ? PBM_DELTAPOS : PBM_SETPOS, static_cast<std::uintptr_t>(position), 0);
}

void yyrangeprogress(std::int32_t& field, std::int32_t minimum, std::int32_t maximum) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomProgress)) {
        field = -1;
        return;
    }
    // The bounds are sent unchecked; WDialogRangeProgressBar keeps them within 0..65535 with
    // minimum below maximum.
    os_send_message(c, PBM_SETRANGE, 0, os_make_lparam(minimum, maximum));
}

void yyfieldoption(std::int32_t& field, std::int32_t option, std::int32_t value) {
    OsHandle c = 0;
    // Field 0 takes no field number: the current slot must be valid, its window must have a
    // special record whose first entry marks a grid window, and the record's sixth entry gives the
    // handle.
    if (field == 0) {
        // The grid of the current window when it is a grid window.
        const std::int32_t slot = quinda.current_slot;
        const OsHandle w = wtab.slot_valid(slot) ? wtab.wWindow[static_cast<std::size_t>(slot)] : 0;
        const std::int32_t* data = w ? yyspecialrecord(w) : nullptr;
        if (data && data[0] == WindowKindGrid) c = data[5];
    } else {
        c = yyfieldwindow(field);
    }
    if (!c) {
        field = -1;
        return;
    }
    const bool grid = atom_is(c, grid_state.atomGrid);
    // Options 1 and 2 switch one style bit each on a grid only; any other control gives status -1.
    if (option == 1 || option == 2) {
        if (!grid) {
            field = -1;
            return;
        }
        const std::uint32_t bit = option == 1 ? 4096u : 16384u;
        const std::uint32_t style = os_get_style(c);
        os_set_style(c, value ? (style | bit) : (style & ~bit));
    } else if (option == 3) {
        FieldRecord* f = yyfieldrecord(c);
        if (!(yyeditlike(c) || atom_is(c, dlgtab.atomCombo)) || !f) {
            field = -1;
            return;
        }
        f->report_changes = value ? 1 : 0;
    }
}

void yyfieldputtrack(std::int32_t& field, std::int32_t position, std::int32_t start, std::int32_t end,
                     std::int32_t mode) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomTrackbar)) {
        field = -1;
        return;
    }
    // The position is set with redraw on before the selection test, so it applies to every
    // trackbar.
    os_send_message(c, TBM_SETPOS, 1, position);
    // Without the selection-range style, the selection is left alone in every mode.
    if (!(os_get_style(c) & OS_TBS_ENABLESELRANGE)) return;
    // Mode 0 sets both ends and redraws only on the second request; mode 2 clears the selection;
    // other modes leave it.
    if (mode == 0) {
        os_send_message(c, TBM_SETSELSTART, 0, start);
        os_send_message(c, TBM_SETSELEND, 1, end);
    } else if (mode == 2) {
        os_send_message(c, TBM_CLEARSEL, 1, 0);
    }
}

void yyfieldgettrack(std::int32_t& field, std::int32_t& position, std::int32_t& start, std::int32_t& end) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomTrackbar)) {
        field = -1;
        return;
    }
    position = static_cast<std::int32_t>(os_send_message(c, TBM_GETPOS, 0, 0));
    const auto a = static_cast<std::int32_t>(os_send_message(c, TBM_GETSELSTART, 0, 0));
    const auto b = static_cast<std::int32_t>(os_send_message(c, TBM_GETSELEND, 0, 0));
    // A selection is reported only when the style allows one and its start lies below its end;
    // otherwise both ends get the undefined marker.
    if ((os_get_style(c) & OS_TBS_ENABLESELRANGE) && a < b) {
        start = a;
        end = b;
    } else {
        start = end = dlgtab.iUndef;
    }
}

void yyrangetrack(std::int32_t& field, std::int32_t minimum, std::int32_t maximum, std::int32_t ticks) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomTrackbar)) {
        field = -1;
        return;
    }
    // The minimum is sent without redraw and the maximum with it, so the bar repaints once for
    // both.
    os_send_message(c, TBM_SETRANGEMIN, 0, minimum);
    os_send_message(c, TBM_SETRANGEMAX, 1, maximum);
    // A tick count of zero or less leaves the tick frequency as it was.
    if (ticks > 0) os_send_message(c, TBM_SETTICFREQ, static_cast<std::uintptr_t>(ticks), 0);
}

void yyfieldtrackstep(std::int32_t& field, std::int32_t line, std::int32_t page) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomTrackbar)) {
        field = -1;
        return;
    }
    os_send_message(c, TBM_SETLINESIZE, 0, line);
    os_send_message(c, TBM_SETPAGESIZE, 0, page > 0 ? page : line);
}

void yygettrackrange(std::int32_t& field, std::int32_t& minimum, std::int32_t& maximum) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomTrackbar)) {
        field = -1;
        return;
    }
    minimum = static_cast<std::int32_t>(os_send_message(c, TBM_GETRANGEMIN, 0, 0));
    maximum = static_cast<std::int32_t>(os_send_message(c, TBM_GETRANGEMAX, 0, 0));
}

void yyfieldgettab(std::int32_t& field, std::int32_t& page) {
    const OsHandle c = yyfieldwindow(field);
    if (!atom_is(c, dlgtab.atomTab)) {
        field = -1;
        return;
    }
    OsTabItem item;
    // The page number is the first data entry of the selected tab's item; when tab_item fails,
    // page keeps its value.
    if (tab_item(c, os_send_message(c, TCM_GETCURSEL, 0, 0), item)) page = item.data[0];
}

void yygetoptioncount(std::int32_t field, std::int32_t& count) {
    // The index counting of the list; no class test is made here.
    count = static_cast<std::int32_t>(os_send_message(yyfieldwindow(field), LB_GETCOUNT, 0, 0));
}

void yyfieldgetopt(std::int32_t field, std::int32_t index, std::int32_t& state) {
    // The index is 0-based and the state is the list's answer for that item.
    state = static_cast<std::int32_t>(os_send_message(yyfieldwindow(field), LB_GETSEL, static_cast<std::uintptr_t>(index), 0));
}

void yyfieldputopt(std::int32_t field, std::int32_t index, std::int32_t state) {
    const OsHandle c = yyfieldwindow(field);
    const auto now = os_send_message(c, LB_GETSEL, static_cast<std::uintptr_t>(index), 0);
    // A request is sent only when the state differs: state 1 selects, any other value deselects,
    // and a negative answer counts as not selected.
    if ((now > 0) != (state == 1)) os_send_message(c, LB_SETSEL, state == 1 ? 1 : 0, index);
}

void yyfieldputopt2(std::int32_t field, std::int32_t first, std::int32_t last, std::int32_t state) {
    // The list has no range request of its own: item by item in every case,
    // which selects the same items.
    for (std::int32_t i = first; i <= last; ++i) yyfieldputopt(field, i, state);
}

// ---- public routines ----------------------------------------------------------------------

void WDialogPutString(std::int32_t field, std::string_view text) {
    if (!need_dialog("WDialogPutString")) return;
    std::int32_t s = field;
    // Value 0.0 makes yyfieldputtext take the text's own value, txt_arg drops the padding blanks,
    // and the empty format replaces any stored one.
    yyfieldputtext(s, 0.0, txt_arg(text), "");
    if (s == -1) report(1006, "WDialogPutString");
}

void WDialogGetString(std::int32_t field, std::string& text) {
    if (!need_dialog("WDialogGetString")) return;
    std::int32_t s = field;
    std::string t;
    // The room is the buffer's size plus the terminator's place, at least 2. Example: a
    // 10-character buffer reads up to 10 characters; an empty one reads up to 1.
    yyfieldgetstring(s, t, static_cast<std::int32_t>(std::max<std::size_t>(text.size(), 1)) + 1);
    if (s == -1) {
        // On a missing field the buffer is set empty before the error is reported.
        txt_set(text, "");
        return report(1006, "WDialogGetString");
    }
    txt_set(text, t);
}

void WDialogGetStringLength(std::int32_t field, std::int32_t& length) {
    if (!need_dialog("WDialogGetStringLength")) return;
    std::int32_t s = field;
    yyfieldgetlength(s, length);
    if (s == -1) report(1006, "WDialogGetStringLength");
}

std::string yydialoggetwhole(std::int32_t field, std::int32_t room) {
    std::int32_t length = 0;
    WDialogGetStringLength(field, length);
    // The buffer is as long as the field's text, the room asked for, or 1, whichever is largest,
    // so the read takes the whole text. Example: length 40 and room 1 give a 40-blank buffer. Both
    // calls report their own errors.
    std::string text(static_cast<std::size_t>(std::max({length, room, 1})), ' ');
    WDialogGetString(field, text);
    return text;
}

namespace {

// The entry without its trailing blanks (without the blanks around it for a
// name), when it fits the record.
bool typed_entry(std::int32_t field, std::size_t record, bool name, std::string& out) {
    // A field that is not there (reported by the read) gives no entry, not
    // an empty one.
    const bool there = yyfieldwindow(field) != 0;
    // The read comes before the test so that a missing field is reported by it; the result is then
    // dropped.
    const std::string whole = yydialoggetwhole(field, 1);
    if (!there) return false;
    const std::string entry = name ? bare_name(whole) : std::string(txt_trim(whole));
    // An entry too long is refused with a message titled after the dialog, and the focus goes back
    // to the field; out is not written. Example: record 8 and entry "ABCDEFGHIJ" give "The entry
    // has 10 characters; at most 8 fit."
    if (entry.size() > record) {
        const std::string says = "The entry has " + std::to_string(entry.size()) + " characters; at most " +
                                 std::to_string(record) + " fit.";
        WMessageBox(BoxOk, IconExclamation, AnswerOk, says, os_get_window_text(yycurrentdialog()));
        WDialogSetField(field);
        return false;
    }
    out = entry;
    return true;
}

}  // namespace

std::string bare_name(std::string_view text) {
    const std::string_view t = txt_arg(text);
    // A text with no non-blank character makes find_first_not_of answer npos; the min turns that
    // into the text's size, so the name comes out empty instead of substr throwing.
    return std::string(t.substr(std::min(t.find_first_not_of(' '), t.size())));
}

// Both readers share typed_entry and differ only in how the blanks are stripped.
bool typed_text(std::int32_t field, std::size_t record, std::string& text) {
    return typed_entry(field, record, false, text);
}

bool typed_name(std::int32_t field, std::size_t record, std::string& name) {
    return typed_entry(field, record, true, name);
}

namespace {

void put_number(std::int32_t field, double value, const std::string& text, const std::string& format,
                std::string_view name) {
    if (!need_dialog(name)) return;
    std::int32_t s = field;
    // The range check comes first: an out-of-range value (status -2) is reported as error 1009 and
    // the text is never set.
    yyfieldrangecheck(s, value);
    if (s == -1) return report(1006, name);
    if (s == -2) return report(1009, name);
    // The status is reset to the field number before the put.
    s = field;
    yyfieldputtext(s, value, txt_trim(text), txt_trim(format));
    // A control that refuses the text (a drop-down list) did not take the number.
    if (s == -1) report(1006, name);
}

std::string chosen_format(std::int32_t field, OptText format) {
    // A given nonblank format wins, else the field's own or the default, and the result is cut to
    // 50 characters.
    std::string f = format && !txt_arg(*format).empty() ? std::string(txt_arg(*format)) : yyfieldgetformat(field);
    if (f.size() > 50) f.resize(50);
    return f;
}

}  // namespace

void WDialogPutInteger(std::int32_t field, std::int32_t value) {
    // The number is formatted into 100 blanks and bare_name drops the surrounding blanks; the
    // empty format clears any format stored with the field.
    std::string t(100, ' ');
    IntegerToString(value, t, "(I11)");
    put_number(field, value, bare_name(t), "", "WDialogPutInteger");
}

void WDialogPutReal(std::int32_t field, float value, OptText format) {
    // The chosen format is stored with the field by yyfieldputtext, where chosen_format finds it
    // again on a later call without a format, for numeric kinds 2 and 3.
    const std::string f = chosen_format(field, format);
    std::string t(100, ' ');
    IRealToString(value, t, f);
    put_number(field, value, bare_name(t), f, "WDialogPutReal");
}

void WDialogPutDouble(std::int32_t field, double value, OptText format) {
    const std::string f = chosen_format(field, format);
    std::string t(100, ' ');
    IDoubleToString(value, t, f);
    put_number(field, value, bare_name(t), f, "WDialogPutDouble");
}

namespace {

// The value of a field for a public reader, converted; a field without a
// value gives the undefined marker (error 1010), no such field leaves the
// value as it was (error 1006).
template <class T, class Convert>
void get_number(std::int32_t field, T& value, T undefined, Convert convert, std::string_view name) {
    if (!need_dialog(name)) return;
    std::int32_t s = field;
    double v = 0.0;
    // A field with blank text answers status -2, which gives the undefined marker here rather than
    // a parse.
    yyfieldgetvalue(s, v);
    if (s == -1) return report(1006, name);
    if (s == -2) {
        value = undefined;
        return report(1010, name);
    }
    value = convert(v);
}

}  // namespace

void WDialogGetInteger(std::int32_t field, std::int32_t& value) {
    // The value passes through yytruncint, so "12.7" gives 12 and values past the int32 range are
    // clamped; a blank field gives -999.
    get_number(field, value, -999, yytruncint, "WDialogGetInteger");
}

void WDialogGetReal(std::int32_t field, float& value) {
    // The double is narrowed to float; a blank field gives -999.0.
    get_number(field, value, -999.0f, [](double v) { return static_cast<float>(v); }, "WDialogGetReal");
}

void WDialogPutCheckBox(std::int32_t field, std::int32_t state) {
    if (!need_dialog("WDialogPutCheckBox")) return;
    std::int32_t s = field;
    yyfieldputcheck(s, state);
    if (s == -1) report(1006, "WDialogPutCheckBox");
}

void WDialogGetCheckBox(std::int32_t field, std::int32_t& state) {
    if (!need_dialog("WDialogGetCheckBox")) return;
    std::int32_t s = field;
    yyfieldgetcheck(s, state);
    if (s == -1) report(1006, "WDialogGetCheckBox");
}

void WDialogPutRadioButton(std::int32_t field) {
    if (!need_dialog("WDialogPutRadioButton")) return;
    std::int32_t s = field;
    yyfieldputradio(s);
    if (s == -1) report(1006, "WDialogPutRadioButton");
}

void WDialogGetRadioButton(std::int32_t field, std::int32_t& position) {
    if (!need_dialog("WDialogGetRadioButton")) return;
    std::int32_t s = field;
    yyfieldgetradio(s, position);
    // A group with no checked button gives -999 and error 1010.
    if (s == -1) return report(1006, "WDialogGetRadioButton");
    if (s == -2) {
        position = -999;
        report(1010, "WDialogGetRadioButton");
    }
}

void WDialogPutMenu(std::int32_t field, std::span<const std::string> options, std::int32_t count,
                    std::int32_t selected, OptText text) {
    constexpr const char* name = "WDialogPutMenu";
    if (!need_dialog(name)) return;
    std::int32_t s = field, kind = 0;
    yygetmenutype(s, kind);
    // Kind 4, a list with multiple selection, is refused like a missing field, and nothing is
    // cleared.
    if (s == -1 || kind == 4) return report(1006, name);
    s = field;
    yyfieldclear(s);
    // Only the texts given are appended, whatever the count says.
    const std::int32_t n = std::min<std::int32_t>(count, static_cast<std::int32_t>(options.size()));
    for (std::int32_t i = 0; i < n; ++i) yyfieldputmenu(kind, field, txt_arg(options[static_cast<std::size_t>(i)]));
    // Option 0 on an editable combo with a text given writes that text: an equal item is selected,
    // otherwise the edit part takes it.
    if (selected == 0 && kind == 3 && text) {
        yyfieldputcombo(field, txt_arg(*text));
        return;
    }
    s = field;
    // Options are 1-based; option_index makes 1 into index 0.
    yyfieldputoption(kind, s, option_index(selected));
    if (s == -1) report(1011, name);
}

void WDialogPutOption(std::int32_t field, std::int32_t option) {
    constexpr const char* name = "WDialogPutOption";
    if (!need_dialog(name)) return;
    std::int32_t s = field, kind = 0;
    yygetmenutype(s, kind);
    if (s == -1 || kind == 4) return report(1006, name);
    yyfieldputoption(kind, s, option_index(option));
    if (s == -1) report(1011, name);
}

void WDialogGetMenu(std::int32_t field, std::int32_t& option, std::string* text) {
    constexpr const char* name = "WDialogGetMenu";
    if (!need_dialog(name)) return;
    std::int32_t s = field, kind = 0;
    yygetmenutype(s, kind);
    if (s == -1 || kind == 4) return report(1006, name);
    std::string t;
    if (kind == 1) yyfieldgetlist(s, option, text != nullptr, t);
    else yyfieldgetcombo(s, option, text != nullptr, t);
    // The text is written unless a list had no selection; a combo writes whatever it read.
    if (text && (s != -1 || kind != 1)) txt_set(*text, t);
    // No selection gives -999 and error 1010.
    if (s == -1) {
        option = -999;
        report(1010, name);
    }
}

void WDialogPutProgressBar(std::int32_t field, std::int32_t position, OptInt increment) {
    if (!need_dialog("WDialogPutProgressBar")) return;
    std::int32_t s = field;
    // An absent increment counts as 0, an absolute position.
    yyfieldputprogress(s, position, increment.value_or(0));
    if (s == -1) report(1006, "WDialogPutProgressBar");
}

void WDialogRangeProgressBar(std::int32_t field, std::int32_t minimum, std::int32_t maximum) {
    constexpr const char* name = "WDialogRangeProgressBar";
    if (!need_dialog(name)) return;
    // Both bounds must lie in 0..65535 with the minimum below the maximum; otherwise error 1013 is
    // reported and the bar keeps its range.
    if (minimum < 0 || minimum >= 65536 || maximum < 0 || maximum >= 65536 || minimum >= maximum)
        return report(1013, name);
    std::int32_t s = field;
    yyrangeprogress(s, minimum, maximum);
    if (s == -1) report(1006, name);
}

void WDialogRangeInteger(std::int32_t field, OptInt minimum, OptInt maximum) {
    if (!need_dialog("WDialogRangeInteger")) return;
    // With neither bound the inverted pair 1000 and -1000 is passed, which has_range reads as no
    // range. With one bound, the other side is open: minimum 5 alone gives 5..2147483647.
    double lo = 1000.0, hi = -1000.0;
    if (minimum || maximum) {
        lo = minimum ? *minimum : -2147483647.0;
        hi = maximum ? *maximum : 2147483647.0;
    }
    std::int32_t s = field;
    yyfieldrange(s, lo, hi);
    if (s == -1) report(1006, "WDialogRangeInteger");
}

void WDialogFieldState(std::int32_t field, std::int32_t state) {
    if (!need_dialog("WDialogFieldState")) return;
    std::int32_t s = field;
    // The state goes to yyfieldenable with a third argument of 0.
    yyfieldenable(s, state, 0);
    if (s == -1) report(1006, "WDialogFieldState");
}

void WDialogFieldOptions(std::int32_t field, std::int32_t option, std::int32_t value) {
    if (!need_dialog("WDialogFieldOptions")) return;
    std::int32_t s = field;
    // Options other than 1, 2 and 3 pass without effect and without an error.
    yyfieldoption(s, option, value);
    if (s == -1) report(1006, "WDialogFieldOptions");
}
