// Dialog windows from templates, the modal dialog box as our own loop, the
// dialog keyboard, snapshots, and what every standard control shares.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/application/os_app.h"
#include "platform/system/os_codepage_qt.h"
#include "platform/system/os_config.h"
#include "platform/controls/os_control_p.h"
#include "platform/controls/os_mnemonic.h"
#include "platform/controls/os_richedit.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_dc_p.h"

namespace osw {

namespace {

// Per-dialog state, made by control_data on the dialog's first message and read back through
// dynamic_cast, so is_dialog and the os_ functions below tell a dialog by it. Every conversion
// from dialog units to pixels uses base; ended and result carry os_end_dialog's answer to the
// modal loop in os_dialog_box.
struct DialogData : ControlData {
    OsDlgProc proc = nullptr;
    // Dialog base units, replaced by os_dialog_base_units when a dialog is made; a dialog unit is
    // base.x/4 pixels across and base.y/8 down. With these values, x 40 gives 40*6/4 = 60 pixels
    // and y 8 gives 8*13/8 = 13.
    OsPoint base{6, 13};
    bool modal = false;
    // The top-level window a modal dialog box disabled while it runs.
    OsWindow disabled_owner = 0;
    // Set only by os_end_dialog; the window lives on until os_dialog_box's loop sees the flag and
    // destroys it.
    bool ended = false;
    std::intptr_t result = 0;
    std::int32_t defid = -1;      // set by DM_SETDEFID; -1: the default push button decides
    OsWindow focus_item = 0;      // the control that gets the focus when the dialog does
    std::int32_t own_font = 0;    // font made for the template's own face
};

// A hook that os_dialog_set_script sets. The modal loop calls it with the dialog each time the
// message queue is empty, before it would wait or cancel.
std::function<void(OsWindow)>& script() {
    static std::function<void(OsWindow)> s;
    return s;
}

// Snapshot images by handle. Handles come from next_snapshot, start at 1 and only grow, so 0 can
// stand for failure in os_snapshot_take and a freed handle is never given out again.
std::map<std::int32_t, QImage>& snapshots() {
    static std::map<std::int32_t, QImage> s;
    return s;
}
std::int32_t next_snapshot = 1;

// v*num/den rounded half away from zero, worked in double so the product cannot overflow. For
// example, 7*6/4 = 10.5 gives 11 and -7*6/4 = -10.5 gives -11.
std::int32_t mul_div(std::int32_t v, std::int32_t num, std::int32_t den) {
    const double q = static_cast<double>(v) * num / den;
    const double r = q < 0 ? -std::floor(-q + 0.5) : std::floor(q + 0.5);
    // A quotient beyond the integers is held at their end: the cast alone
    // would be undefined there.
    return static_cast<std::int32_t>(std::clamp(r, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Gives the owner a modal dialog box disabled its input back, once.
void enable_owner(DialogData& d) {
    // Cleared before the owner is enabled, so a second call (os_end_dialog, then the end of
    // os_dialog_box) finds 0 and does nothing.
    const OsWindow top = d.disabled_owner;
    d.disabled_owner = 0;
    if (rec(top)) os_enable_window(top, true);
}

bool is_dialog(OsWindow w) {
    WinRec* r = rec(w);
    return r && dynamic_cast<DialogData*>(r->control.get()) != nullptr;
}

// A tab stop must also be visible and enabled at the moment it is asked.
bool can_take_tab(OsWindow w) {
    const std::uint32_t s = os_get_style(w);
    return (s & OS_WS_TABSTOP) && (s & OS_WS_VISIBLE) && !(s & OS_WS_DISABLED);
}

// A child window with the control-parent style, or a child dialog with the
// control style (an attached page), lends its controls to its parent's order.
bool lends_controls(OsWindow w) {
    // Both kinds are skipped themselves and stand in for their children in walk_items.
    const std::uint32_t s = os_get_style(w);
    return (s & OS_WS_CHILD) && ((os_get_ex_style(w) & OS_WS_EX_CONTROLPARENT) || (is_dialog(w) && (s & OS_DS_CONTROL)));
}

// The controls in keyboard order: children in creation order, descending
// into the children that lend theirs.
void walk_items(OsWindow parent, std::vector<OsWindow>& out) {
    // A hidden or disabled child is left out together with everything inside it, so its controls
    // never appear in the order.
    for (OsWindow c : os_child_windows(parent)) {
        const std::uint32_t s = os_get_style(c);
        if (!(s & OS_WS_VISIBLE) || (s & OS_WS_DISABLED)) continue;
        if (lends_controls(c)) {
            walk_items(c, out);
            continue;
        }
        out.push_back(c);
    }
}

// The dialog whose keyboard order a dialog's controls belong to: a page
// goes up to the dialog that holds it.
OsWindow keyboard_dialog(OsWindow dialog) {
    while (lends_controls(dialog) && is_dialog(os_get_parent(dialog))) dialog = os_get_parent(dialog);
    return dialog;
}

// The message a control is asked about goes with OSM_GETDLGCODE: its wParam as wp and a pointer to
// it as lp; without a message, both are 0.
std::intptr_t dlgcode(OsWindow w, const OsMsg* m) {
    return os_send_message(w, OSM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<std::intptr_t>(m));
}

// A control that reports DLGC_HASSETSEL gets all its text selected (0 to -1) as it takes the
// focus.
void focus_item(OsWindow w) {
    os_set_focus(w);
    if (dlgcode(w, nullptr) & DLGC_HASSETSEL) os_send_message(w, EM_SETSEL, 0, -1);
}

// The controls of w's group, in order.
std::vector<OsWindow> group_of(OsWindow w) {
    // A group runs from the nearest sibling at or before w that has OS_WS_GROUP (or the first
    // sibling) up to the next one after w that has it, which is not included. With siblings A
    // (group), B, C, D (group), group_of(C) is A, B, C. Hidden and disabled siblings are kept; the
    // arrow keys skip them.
    const OsWindow parent = os_get_parent(w);
    const std::vector<OsWindow> all = os_child_windows(parent);
    auto it = std::find(all.begin(), all.end(), w);
    if (it == all.end()) return {w};
    auto first = it;
    while (first != all.begin() && !(os_get_style(*first) & OS_WS_GROUP)) --first;
    auto last = it + 1;
    while (last != all.end() && !(os_get_style(*last) & OS_WS_GROUP)) ++last;
    return {first, last};
}

// A button press as the parent sees it: id in the low word, notification code 0 in the high word,
// the control (or 0) as lp. Only the low 16 bits of id survive.
void press(OsWindow dialog, std::int32_t id, OsWindow control) {
    os_send_message(dialog, OSM_COMMAND, static_cast<std::uintptr_t>(id & 0xFFFF), control);
}

// The control whose caption carries the mnemonic c. Only labels and buttons
// have captions: the text of a field is what was typed into it, and a label
// that shows its "&" as it stands (SS_NOPREFIX) marks nothing.
OsWindow mnemonic_item(OsWindow dialog, char c) {
    // Only visible, enabled controls in keyboard order are searched; the first caption that
    // matches wins. The letter is compared in upper case.
    std::vector<OsWindow> all;
    walk_items(dialog, all);
    const unsigned char want = os_mnemonic_upper(static_cast<unsigned char>(c));
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!(dlgcode(all[i], nullptr) & (DLGC_STATIC | DLGC_BUTTON))) continue;
        if (os_get_class_name(all[i]) == "STATIC" && (os_get_style(all[i]) & OS_SS_NOPREFIX)) continue;
        if (os_mnemonic_text(os_get_window_text(all[i])).mnemonic != want) continue;
        // A label hands the focus to the control after it.
        if (os_get_class_name(all[i]) == "STATIC" && i + 1 < all.size()) return all[i + 1];
        return all[i];
    }
    return 0;
}

// The dialog's own procedure sees every message but OSM_CREATE first; a nonzero answer from it is
// the final result. A zero answer falls through to the handling below.
std::intptr_t dialog_wndproc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    DialogData* d = control_data<DialogData>(w);
    if (!d) return 0;
    if (d->proc && m != OSM_CREATE) {
        const std::intptr_t r = d->proc(w, m, wp, lp);
        if (r) return r;
        // The dialog procedure may have destroyed the dialog; the data is fetched again rather
        // than trusting the old pointer.
        if (!rec(w)) return 0;
        d = control_data<DialogData>(w);
    }
    switch (m) {
    case OSM_CLOSE:
        // The close box answers as Escape does: command 2 without a control.
        press(w, 2, 0);
        return 0;
    // The id DM_SETDEFID set wins; else the first direct child that is a default push button. The
    // id is packed in the low word with DC_HASDEFID in the high word, which is what the Enter key
    // handling checks; 0 when there is none.
    case DM_GETDEFID: {
        if (d->defid >= 0) return os_make_lparam(d->defid, DC_HASDEFID);
        for (OsWindow c : os_child_windows(w))
            if (os_get_class_name(c) == "BUTTON" && (os_get_style(c) & OS_BS_TYPEMASK) == OS_BS_DEFPUSHBUTTON)
                return os_make_lparam(os_get_control_id(c), DC_HASDEFID);
        return 0;
    }
    // Every other default push button is made a plain one and a plain push button with the id is
    // made the default. The id is kept even when no button has it.
    case DM_SETDEFID: {
        const std::int32_t id = static_cast<std::int32_t>(wp);
        for (OsWindow c : os_child_windows(w)) {
            if (os_get_class_name(c) != "BUTTON") continue;
            const std::uint32_t t = os_get_style(c) & OS_BS_TYPEMASK;
            if (t == OS_BS_DEFPUSHBUTTON && os_get_control_id(c) != id)
                os_send_message(c, BM_SETSTYLE, OS_BS_PUSHBUTTON, 1);
            else if (t == OS_BS_PUSHBUTTON && os_get_control_id(c) == id)
                os_send_message(c, BM_SETSTYLE, OS_BS_DEFPUSHBUTTON, 1);
        }
        d->defid = id;
        return 1;
    }
    case OSM_NEXTDLGCTL: {
        // lp 0: the next control after the focus (wp 0) or the one before it;
        // otherwise wp is the control to go to.
        const OsWindow top = keyboard_dialog(w);
        // The control is focused only when it lies inside the dialog whose keyboard order this is,
        // so a page moves through its holder's order.
        const OsWindow to = lp ? static_cast<OsWindow>(wp) : os_next_tab_item(top, os_get_focus(), wp != 0);
        if (to && os_is_child(top, to)) focus_item(to);
        return 0;
    }
    case OSM_SETFOCUS: {
        // The control remembered at creation gets the focus while it is still a child; else the
        // first tab stop.
        OsWindow f = os_is_child(w, d->focus_item) ? d->focus_item : os_next_tab_item(w, 0, false);
        if (f) focus_item(f);
        return 0;
    }
    // Swallowed: the default window procedure does not see the dialog losing the focus.
    case OSM_KILLFOCUS:
        return 0;
    case OSM_DESTROY:
        if (d->own_font) os_delete_object(d->own_font);
        d->own_font = 0;
        return 0;
    default:
        return os_def_window_proc(w, m, wp, lp);
    }
}

// The face is filled with the button-face colour and the drawing surface laid over it at the
// client origin. A child dialog with a caption band (top inset larger than the side inset) also
// gets the band and its title, and a dark border when it has a frame.
void paint_dialog(WinRec& r, QWidget* w, QPainter& p) {
    p.fillRect(w->rect(), qcolour(os_sys_colour(OS_COLOR_BTNFACE)));
    const QPoint co = client_origin_in_widget(r);
    if (!r.surface.isNull()) p.drawImage(co, r.surface);
    const Insets in = insets_of(r);
    if (r.child() && in.t > in.l) {
        p.fillRect(QRect(in.l, in.l, w->width() - 2 * in.l, in.t - in.l), caption_colour(r));
        p.setPen(Qt::white);
        p.setFont(control_font(r));
        p.drawText(QRect(in.l + 4, in.l, w->width() - 2 * in.l - 8, in.t - in.l), Qt::AlignVCenter | Qt::AlignLeft,
                   qtext(r.title));
    }
    if (r.child() && in.l > 0) {
        p.setPen(QColor(64, 64, 64));
        p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    }
}

// Creates the dialog hidden, converts every position and size from dialog units, creates the
// controls in template order and then sends OSM_INITDIALOG. Any control that cannot be made
// destroys the whole dialog and returns 0. The window is never shown here; os_dialog_box shows a
// modal one.
OsWindow create_from_template(const OsDialogTemplate& t, OsWindow parent, OsDlgProc proc, std::intptr_t param,
                              bool modal) {
    os_register_controls();
    const OsPoint base = os_dialog_base_units(t);
    auto px = [&](int v) { return mul_div(v, base.x, 4); };
    auto py = [&](int v) { return mul_div(v, base.y, 8); };
    const std::uint32_t style = t.style & ~OS_WS_VISIBLE;
    OsRect outer{0, 0, px(t.cx), py(t.cy)};
    // The template's size is the client area; the window's outer size is grown from it by the
    // frame the style and extended style give.
    os_adjust_window_rect(outer, style, false, t.exstyle);
    std::int32_t x = px(t.x), y = py(t.y);
    if (!(style & OS_WS_CHILD)) {
        // A top-level dialog's position is counted from its owner's client area.
        if (WinRec* o = rec(parent)) {
            const OsPoint org = client_origin_on_screen(*o);
            x += org.x;
            y += org.y;
        }
    }
    // "#32770" is the class register_dialog_class gives dialog_wndproc; os_register_controls above
    // has made sure it exists.
    const OsWindow dlg = os_create_window(t.exstyle, "#32770", t.caption, style, x, y, outer.width(), outer.height(),
                                          parent, 0, 0);
    if (!dlg) return 0;
    DialogData* d = control_data<DialogData>(dlg);
    d->proc = proc;
    d->base = base;
    d->modal = modal;
    if (!t.font.empty() && t.point_size > 0) {
        OsLogFont lf;
        // Points to pixels, negative for a character height: 8 points at 96 dpi gives mul_div(8,
        // 96, 72) = 10.67, rounded to 11, so a height of -11.
        lf.height = -mul_div(t.point_size, os_config().dpi, 72);
        lf.face = t.font;
        d->own_font = os_create_font(lf);
        rec(dlg)->font = d->own_font;
    }
    for (const OsDialogControl& c : t.controls) {
        const OsWindow cw = os_create_window(c.exstyle, c.class_name, c.text, c.style | OS_WS_CHILD, px(c.x), py(c.y),
                                             px(c.cx), py(c.cy), dlg, 0, c.id);
        if (!cw) {
            os_destroy_window(dlg);
            return 0;
        }
        // lp 0: the font is set without a repaint, as nothing is shown yet.
        if (d->own_font) os_send_message(cw, OSM_SETFONT, static_cast<std::uintptr_t>(d->own_font), 0);
    }
    const OsWindow first = os_next_tab_item(dlg, 0, false);
    // wp of OSM_INITDIALOG is the first tab stop; a dialog without a procedure acts as if it
    // answered 1.
    const std::intptr_t r = proc ? proc(dlg, OSM_INITDIALOG, static_cast<std::uintptr_t>(first), param) : 1;
    // The dialog procedure may destroy the dialog during initialisation.
    if (!rec(dlg)) return 0;
    // The dialog keeps the control that gets the focus once it is shown;
    // a dialog that set the focus itself keeps that.
    const OsWindow f = os_get_focus();
    d = control_data<DialogData>(dlg);
    // A nonzero answer with a first tab stop keeps that stop. Otherwise the focus the procedure
    // put inside the dialog is kept, else the first stop (which may be 0).
    d->focus_item = (r && first) ? first : (os_is_child(dlg, f) ? f : first);
    return dlg;
}

}  // namespace

// The window's own font handle counts only when it names a font object; else the stock GUI font;
// else the toolkit's default font.
QFont control_font(const WinRec& r) {
    if (r.font)
        if (osg::Object* o = osg::object_of(r.font, osg::KindFont)) return o->font.face();
    if (osg::Object* o = osg::object_of(os_get_stock_object(OS_DEFAULT_GUI_FONT), osg::KindFont)) return o->font.face();
    return QFont();
}

QString qtext(const std::string& s) { return os_qstring(s); }

// wp packs the control id in the low word and the code in the high word: id 1001 (0x3E9) with code
// 0x300 gives 0x030003E9. A control without a parent sends nothing.
void notify_parent(OsWindow control, std::int32_t code) {
    WinRec* r = rec(control);
    if (!r || !r->parent) return;
    os_send_message(r->parent, OSM_COMMAND,
                    static_cast<std::uintptr_t>((r->id & 0xFFFF) | ((code & 0xFFFF) << 16)), control);
}

void control_repaint(OsWindow w) {
    if (WinRec* r = rec(w); r && r->widget) r->widget->update();
}

// The timer and last_top are shared by every call, whatever the window. A call for the same
// top-level window as the last round, less than RepaintNowIntervalMs after it, only schedules the
// update.
void control_repaint_now(OsWindow w) {
    WinRec* r = rec(w);
    if (!r || !r->widget) return;
    r->widget->update();
    // Where nobody looks (offscreen, unless a test acts as a person there),
    // the repaint comes with the next message.
    if (!os_app_interactive() || !QCoreApplication::instance()) return;
    const OsWindow top = top_level_of(w);
    WinRec* t = rec(top);
    if (!t || !t->widget || !t->widget->isVisible()) return;
    static QElapsedTimer since;
    static OsWindow last_top = 0;
    if (top == last_top && since.isValid() && since.elapsed() < RepaintNowIntervalMs) return;
    // The first time, the window system is given the time to show the
    // window: until then nothing painted reaches the screen.
    QElapsedTimer waited;
    waited.start();
    // Each round handles pending non-input events for up to RepaintNowRoundMs. For the window of
    // the last round one round is enough; for another window the rounds go on until it is exposed,
    // has no native window, is destroyed, or RepaintNowShowLimitMs has passed.
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, RepaintNowRoundMs);
        t = rec(top);
        if (top == last_top || !t || !t->widget) break;
        const QWindow* shown = t->widget->windowHandle();
        if (!shown || shown->isExposed() || waited.elapsed() >= RepaintNowShowLimitMs) break;
    }
    last_top = top;
    since.start();
}

// Answers from the window record alone, so any control whose text and font are just its title and
// font handle can use it.
bool control_common(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& out) {
    WinRec* r = rec(w);
    if (!r) return false;
    switch (m) {
    case OSM_SETTEXT:
        // A null lp clears the text.
        r->title = lp ? std::string(reinterpret_cast<const char*>(lp)) : std::string();
        control_repaint(w);
        out = 1;
        return true;
    case OSM_GETTEXT: {
        // wp: room including the terminating NUL; lp: the buffer.
        if (!lp || wp == 0) {
            out = 0;
            return true;
        }
        // Room is counted with the NUL: wp 5 with "Hello world" copies "Hell", ends it with a NUL
        // and answers 4.
        const std::size_t n = std::min<std::size_t>(wp - 1, r->title.size());
        auto* buf = reinterpret_cast<char*>(lp);
        std::copy_n(r->title.data(), n, buf);
        buf[n] = '\0';
        out = static_cast<std::intptr_t>(n);
        return true;
    }
    case OSM_GETTEXTLENGTH:
        out = static_cast<std::intptr_t>(r->title.size());
        return true;
    case OSM_SETFONT:
        // The handle is stored as given, 0 included; control_font falls back to the stock font for
        // a handle that names no font.
        r->font = static_cast<std::int32_t>(wp);
        if (lp) control_repaint(w);
        out = 0;
        return true;
    case OSM_GETFONT:
        out = r->font;
        return true;
    // Enabling is answered only with a repaint.
    case OSM_ENABLE:
        control_repaint(w);
        out = 0;
        return true;
    default:
        return false;
    }
}

std::intptr_t control_default(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    std::intptr_t out = 0;
    if (control_common(w, m, wp, lp, out)) return out;
    return os_def_window_proc(w, m, wp, lp);
}

// The parent is sent msg with the control's device context as wp and the control as lp. A nonzero
// answer is a brush: text and background come from the colours the parent set on that context, and
// the brush's own colour replaces the background when the handle names a brush. The context is
// released on every path after it was got.
bool control_colours(OsWindow w, std::uint32_t msg, std::uint32_t& text, std::uint32_t& back) {
    WinRec* r = rec(w);
    if (!r || !r->parent) return false;
    const OsDC dc = os_get_dc(w);
    if (!dc) return false;
    const std::intptr_t brush = os_send_message(r->parent, msg, static_cast<std::uintptr_t>(dc), w);
    bool given = false;
    if (brush) {
        if (osg::Dc* d = osg::dc_of(dc)) {
            text = d->text_colour;
            back = d->bk_colour;
            if (osg::Object* o = osg::object_of(static_cast<OsObject>(brush), osg::KindBrush)) back = o->brush.colour;
            given = true;
        }
    }
    os_release_dc(w, dc);
    return given;
}

// Replaces any class of the same name with a built-in one, keeping the atom an earlier
// registration gave it. The painter is stored under the upper-case name, and only when one is
// given, so a null paint leaves an earlier painter in place.
void register_control_class(const char* name, OsWndProc proc, PaintFn paint, std::uint32_t class_style,
                            std::int64_t background) {
    auto& c = window_system().classes;
    ClassRec cr;
    cr.cls.name = name;
    cr.cls.proc = proc;
    cr.cls.style = class_style;
    cr.cls.background = background;
    cr.builtin = true;
    if (auto it = c.find(name); it != c.end()) {
        cr.atom = it->second.atom;  // keeps the atom the plain class had
    } else {
        cr.atom = window_system().next_atom++;
    }
    c[name] = cr;
    std::string key(name);
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (paint) window_system().painters[key] = paint;
}

// The dialog class asks for double clicks and has the button face as its background.
void register_dialog_class() {
    register_control_class("#32770", dialog_wndproc, paint_dialog, OS_CS_DBLCLKS, os_sys_colour(OS_COLOR_BTNFACE));
}

}  // namespace osw

using namespace osw;

// Runs once: after "#32770" exists every later call returns at once, and busy turns back a call
// made while the registrations are still running. The dialog class is registered first.
void os_register_controls() {
    static bool busy = false;
    ensure_builtin_classes();
    if (busy || window_system().classes.count("#32770")) return;
    busy = true;
    register_dialog_class();
    register_button_class();
    register_static_class();
    register_edit_class();
    register_listbox_class();
    register_combobox_class();
    register_progress_class();
    register_trackbar_class();
    register_updown_class();
    register_scrollbar_class();
    register_tab_class();
    register_tree_class();
    register_header_class();
    os_register_richedit();
    busy = false;
}

// Without a face or a positive size, the configured base units. Otherwise the width is half of the
// 52 letters' width over 26, rounded: 312 pixels gives 312/26 = 12, then (12+1)/2 = 6. Both units
// are at least 1.
OsPoint os_dialog_base_units(const OsDialogTemplate& t) {
    const OsConfig& c = os_config();
    if (t.font.empty() || t.point_size <= 0) return {c.dialog_base_x, c.dialog_base_y};
    OsLogFont lf;
    lf.height = -mul_div(t.point_size, c.dpi, 72);
    lf.face = t.font;
    const osg::Font f = osg::make_font(lf);
    // The average width of the 52 letters, rounded, and the character height.
    QFontMetrics fm(f.face());
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {std::max(1, (w / 26 + 1) / 2), std::max(1, f.tm.height)};
}

// The same conversion create_from_template uses, with the base units that dialog was made with;
// false for a window that is no dialog.
bool os_map_dialog_rect(OsWindow dialog, OsRect& r) {
    WinRec* w = rec(dialog);
    DialogData* d = w ? dynamic_cast<DialogData*>(w->control.get()) : nullptr;
    if (!d) return false;
    r.left = mul_div(r.left, d->base.x, 4);
    r.right = mul_div(r.right, d->base.x, 4);
    r.top = mul_div(r.top, d->base.y, 8);
    r.bottom = mul_div(r.bottom, d->base.y, 8);
    return true;
}

// Modeless and not shown; 0 when the resource has no such dialog or creation fails.
OsWindow os_create_dialog(OsResName id, OsWindow parent, OsDlgProc proc, std::intptr_t param) {
    OsDialogTemplate t;
    if (!os_resource_dialog(id, t)) return 0;
    return create_from_template(t, parent, proc, param, false);
}

OsWindow os_create_dialog_indirect(const OsDialogTemplate& t, OsWindow parent, OsDlgProc proc, std::intptr_t param) {
    return create_from_template(t, parent, proc, param, false);
}

// -1 when the template is missing or the dialog cannot be made; else the result given to
// os_end_dialog.
std::intptr_t os_dialog_box(OsResName id, OsWindow owner, OsDlgProc proc, std::intptr_t param) {
    OsDialogTemplate t;
    if (!os_resource_dialog(id, t)) return -1;
    // The owner's top-level window takes no input while the box is up, as
    // every other window of the program (the caller disables those). It is
    // disabled before the box is made: the box's initialisation sees the
    // program as it is while the box is up.
    const OsWindow top = top_level_of(owner);
    // Only an enabled owner is disabled, so an owner that was already disabled stays so
    // afterwards.
    const bool disable_top = rec(top) && os_is_window_enabled(top);
    if (disable_top) os_enable_window(top, false);
    const OsWindow dlg = create_from_template(t, owner, proc, param, true);
    if (!dlg) {
        if (disable_top) os_enable_window(top, true);
        return -1;
    }
    // Recorded only after creation: an os_end_dialog during OSM_INITDIALOG finds 0 here, and the
    // owner is enabled again after the loop instead.
    if (disable_top) control_data<DialogData>(dlg)->disabled_owner = top;
    // A dialog ended during its initialisation is never shown.
    if (!control_data<DialogData>(dlg)->ended) {
        os_show_window(dlg, OS_SW_SHOWNORMAL);
        os_set_active_window(dlg);
        os_set_focus(dlg);
    }
    std::intptr_t result = -1;
    // One round: stop when ended or destroyed; take a waiting message; when none waits, run the
    // script and, should nothing come of it, cancel where no one can answer or else wait for the
    // next message.
    for (;;) {
        DialogData* d = rec(dlg) ? control_data<DialogData>(dlg) : nullptr;
        if (!d) break;
        if (d->ended) {
            result = d->result;
            break;
        }
        OsMsg m;
        if (!os_peek_message(m, 0, 0, 0, OS_PM_REMOVE)) {
            if (script()) script()(dlg);
            // The script may end or destroy the dialog or post messages; the loop's top finds out
            // which.
            if (!rec(dlg) || control_data<DialogData>(dlg)->ended) continue;
            if (os_peek_message(m, 0, 0, 0, OS_PM_NOREMOVE)) continue;
            if (!os_app_interactive()) {
                // No one can answer: the dialog is cancelled.
                press(dlg, 2, 0);
                // The procedure may ignore the command; the dialog is then ended with 2 itself, so
                // the loop cannot run forever.
                if (rec(dlg) && !control_data<DialogData>(dlg)->ended) os_end_dialog(dlg, 2);
                continue;
            }
            // A false answer here is the quit message; it is posted again so the program's own
            // loop ends as well after the box.
            if (!os_get_message(m)) {
                os_post_quit_message(static_cast<std::int32_t>(m.wParam));
                break;
            }
        } else if (m.message == OSM_QUIT) {
            os_post_quit_message(static_cast<std::int32_t>(m.wParam));
            break;
        }
        // os_is_dialog_message dispatches every message of the dialog and its controls itself;
        // only other windows' messages are dispatched here.
        if (!os_is_dialog_message(dlg, m)) {
            os_translate_message(m);
            os_dispatch_message(m);
        }
    }
    // A dialog destroyed by its procedure took its data along, so the owner is enabled here
    // directly.
    if (rec(dlg)) {
        enable_owner(*control_data<DialogData>(dlg));
        os_destroy_window(dlg);
    } else if (disable_top && rec(top)) {
        os_enable_window(top, true);
    }
    if (rec(owner)) os_set_active_window(owner);
    return result;
}

// Only marks the dialog ended and enables its owner; a modal dialog is hidden and later destroyed
// by os_dialog_box, while a modeless one is neither hidden nor destroyed here.
bool os_end_dialog(OsWindow dialog, std::intptr_t result) {
    WinRec* r = rec(dialog);
    DialogData* d = r ? dynamic_cast<DialogData*>(r->control.get()) : nullptr;
    if (!d) return false;
    d->ended = true;
    d->result = result;
    // The owner takes input again before the box goes, so that the window
    // system can give it the activation.
    enable_owner(*d);
    if (d->modal) os_show_window(dialog, OS_SW_HIDE);
    return true;
}

OsDlgProc os_dialog_proc(OsWindow dialog) {
    WinRec* r = rec(dialog);
    DialogData* d = r ? dynamic_cast<DialogData*>(r->control.get()) : nullptr;
    return d ? d->proc : nullptr;
}

bool os_dialog_is_modal(OsWindow dialog) {
    WinRec* r = rec(dialog);
    DialogData* d = r ? dynamic_cast<DialogData*>(r->control.get()) : nullptr;
    return d && d->modal;
}

void os_dialog_set_script(std::function<void(OsWindow)> s) { script() = std::move(s); }

// Searches direct children only; the first with the id wins, and 0 when none has it.
OsWindow os_get_dlg_item(OsWindow dialog, std::int32_t id) {
    for (OsWindow c : os_child_windows(dialog))
        if (os_get_control_id(c) == id) return c;
    return 0;
}

// from is kept as a stop even when it takes no tab, so its place in the order is known; the search
// wraps around. With stops A, B, C and from C, the next is A and the previous B.
OsWindow os_next_tab_item(OsWindow dialog, OsWindow from, bool previous) {
    std::vector<OsWindow> all;
    walk_items(dialog, all);
    // A window inside a control (the cell editor of a grid) stands for that control.
    while (from && from != dialog && std::find(all.begin(), all.end(), from) == all.end()) from = os_get_parent(from);
    std::vector<OsWindow> stops;
    for (OsWindow w : all)
        if (can_take_tab(w) || w == from) stops.push_back(w);
    if (stops.empty()) return 0;
    auto it = std::find(stops.begin(), stops.end(), from);
    // from is not in the order here, so every stop takes the tab: forward gives the first,
    // backward the last.
    if (it == stops.end()) {
        // From a control that is no stop: the first stop after it in order.
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (can_take_tab(stops[i])) return previous ? stops[stops.size() - 1 - i] : stops[i];
        return 0;
    }
    const std::size_t n = stops.size();
    std::size_t i = static_cast<std::size_t>(it - stops.begin());
    // At most one full turn; it can come back to from itself, and gives 0 when no stop takes the
    // tab.
    for (std::size_t k = 0; k < n; ++k) {
        i = previous ? (i + n - 1) % n : (i + 1) % n;
        if (can_take_tab(stops[i])) return stops[i];
    }
    return 0;
}

// False for a window that is no dialog or a message for a window outside it; for any other message
// true, as the message is handled or dispatched here.
bool os_is_dialog_message(OsWindow dialog, const OsMsg& m) {
    if (!is_dialog(dialog)) return false;
    if (m.hwnd != dialog && !os_is_child(dialog, m.hwnd)) return false;
    const OsWindow ctl = m.hwnd;
    if (m.message == OSM_KEYDOWN || m.message == OSM_SYSKEYDOWN) {
        const std::intptr_t code = dlgcode(ctl, &m);
        const auto vk = static_cast<std::int32_t>(m.wParam);
        const bool ctrl = (m.keystate & OS_KS_CONTROL) != 0;
        const bool shift = (m.keystate & OS_KS_SHIFT) != 0;
        if (m.message == OSM_SYSKEYDOWN) {
            // Alt with a letter or digit: a button with that mnemonic is clicked, any other
            // control focused; with no match the key is dispatched as usual.
            if (vk >= '0' && vk <= 'Z') {
                if (OsWindow t = mnemonic_item(dialog, static_cast<char>(vk))) {
                    const std::intptr_t tc = dlgcode(t, nullptr);
                    if (tc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON | DLGC_BUTTON))
                        os_send_message(t, BM_CLICK, 0, 0);
                    else
                        focus_item(t);
                    return true;
                }
            }
        } else if (!(code & DLGC_WANTALLKEYS)) {
            switch (vk) {
            case OS_VK_TAB:
                // Ctrl+Tab, or a control that wants Tab, gets the key as usual.
                if (ctrl || (code & DLGC_WANTTAB)) break;
                // From the dialog itself the order starts before its first stop.
                if (OsWindow t = os_next_tab_item(dialog, ctl == dialog ? 0 : ctl, shift)) focus_item(t);
                return true;
            case OS_VK_LEFT:
            case OS_VK_UP:
            case OS_VK_RIGHT:
            case OS_VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                if (ctl == dialog) return true;
                const bool back = vk == OS_VK_LEFT || vk == OS_VK_UP;
                std::vector<OsWindow> g = group_of(ctl);
                auto it = std::find(g.begin(), g.end(), ctl);
                const std::size_t n = g.size();
                std::size_t i = static_cast<std::size_t>(it - g.begin());
                // At most the other n-1 members are tried. A radio button at index 2 of 3 moves on
                // Down to index 0; when all others are hidden or disabled nothing moves.
                for (std::size_t k = 0; k + 1 < n; ++k) {
                    i = back ? (i + n - 1) % n : (i + 1) % n;
                    const std::uint32_t s = os_get_style(g[i]);
                    if (!(s & OS_WS_VISIBLE) || (s & OS_WS_DISABLED)) continue;
                    focus_item(g[i]);
                    if (dlgcode(g[i], nullptr) & DLGC_RADIOBUTTON) os_send_message(g[i], BM_CLICK, 0, 0);
                    break;
                }
                return true;
            }
            case OS_VK_RETURN: {
                // Command 1 unless the dialog has a default id; a push button with the focus beats
                // both. A disabled button swallows Enter; with no button of that id the command is
                // sent with no control.
                std::int32_t id = 1;
                const std::intptr_t def = os_send_message(dialog, DM_GETDEFID, 0, 0);
                if (os_hiword(static_cast<std::uintptr_t>(def)) == DC_HASDEFID) id = os_loword(static_cast<std::uintptr_t>(def));
                // A push button with the focus is the one Enter presses.
                if (dlgcode(ctl, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) id = os_get_control_id(ctl);
                const OsWindow b = os_get_dlg_item(dialog, id);
                if (b && !os_is_window_enabled(b)) return true;
                press(dialog, id, b);
                return true;
            }
            case OS_VK_ESCAPE:
                press(dialog, 2, 0);
                return true;
            case 0x70:  // F1
                os_send_message(dialog, OSM_HELP, 0, 0);
                return true;
            default:
                break;
            }
        }
    }
    // Tab, Enter and Escape characters are dropped unless the control wants characters.
    if (m.message == OSM_CHAR && !(dlgcode(ctl, &m) & (DLGC_WANTALLKEYS | DLGC_WANTCHARS))) {
        // Characters of keys the dialog took produce nothing.
        if (m.wParam == 9 || m.wParam == 13 || m.wParam == 27) return true;
    }
    // Every message not taken above is dispatched here, so a caller must not dispatch it again.
    os_translate_message(m);
    os_dispatch_message(m);
    return true;
}

// The client area as shown on the screen; a grab that fails or comes back at another size gives
// way to a copy of the drawing surface, or a button-face fill when there is none. 0 for a bad
// window or an empty client area.
std::int32_t os_snapshot_take(OsWindow w) {
    WinRec* r = rec(w);
    if (!r) return 0;
    const OsPoint cs = client_size(*r);
    if (cs.x <= 0 || cs.y <= 0) return 0;
    QImage img;
    if (r->widget) {
        const QPoint co = client_origin_in_widget(*r);
        img = r->widget->grab(QRect(co.x(), co.y(), cs.x, cs.y)).toImage().convertToFormat(QImage::Format_RGB32);
    }
    if (img.isNull() || img.size() != QSize(cs.x, cs.y)) {
        img = r->surface.isNull() ? QImage(cs.x, cs.y, QImage::Format_RGB32) : r->surface.copy();
        if (r->surface.isNull()) img.fill(qcolour(os_sys_colour(OS_COLOR_BTNFACE)));
    }
    const std::int32_t h = next_snapshot++;
    snapshots()[h] = img;
    return h;
}

// The image goes into the drawing surface at the client's top left, then the widget is asked to
// repaint; a window without a surface is only repainted.
bool os_snapshot_paint(OsWindow w, std::int32_t snapshot) {
    WinRec* r = rec(w);
    auto it = snapshots().find(snapshot);
    if (!r || it == snapshots().end()) return false;
    if (!r->surface.isNull()) {
        QPainter p(&r->surface);
        p.drawImage(0, 0, it->second);
    }
    if (r->widget) r->widget->update();
    return true;
}

void os_snapshot_free(std::int32_t snapshot) { snapshots().erase(snapshot); }

// -1 for an unknown handle or a point outside the image; else the pixel as an RGB value.
std::int64_t os_snapshot_pixel(std::int32_t snapshot, std::int32_t x, std::int32_t y) {
    auto it = snapshots().find(snapshot);
    if (it == snapshots().end() || x < 0 || y < 0 || x >= it->second.width() || y >= it->second.height()) return -1;
    return osg::to_rgb(it->second.pixel(x, y));
}

// The pixels are read row by row and must number exactly width times height; 0 otherwise.
OsObject os_create_bitmap_from_image(const OsImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return 0;
    osg::Object o;
    o.kind = osg::KindBitmap;
    o.bitmap = QImage(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            o.bitmap.setPixel(x, y, image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)]);
    return osg::add_object(std::move(o));
}
