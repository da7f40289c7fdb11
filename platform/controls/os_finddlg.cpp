// The find and replace dialogs, built from templates of our own.
#include "platform/controls/os_finddlg.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

// Maps each open dialog to the request block it was created with. It is filled at OSM_INITDIALOG
// and erased at OSM_DESTROY, and it is consulted by find_proc for every other message and by
// os_find_dialog_owner.
std::map<OsWindow, OsFindReplace*> g_requests;
// The control of each dialog that held the keyboard focus when the dialog
// was last left, to have it again when the dialog is active again.
std::map<OsWindow, OsWindow> g_left_focus;

// Builds one control entry of a dialog template; every control is made a visible child, with the
// given style bits added to that.
OsDialogControl ctl(const char* cls, int id, const char* text, int x, int y, int cx, int cy, std::uint32_t style) {
    OsDialogControl c;
    c.class_name = cls;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = OS_WS_CHILD | OS_WS_VISIBLE | style;
    return c;
}

// Lays out the find or replace template in dialog units. Both start with the "Find what" label and
// edit. The replace one adds "Replace with" and stacks four buttons at the right; the find one
// adds the Up and Down radio pair inside a "Direction" box. OS_WS_GROUP marks where each tab group
// begins, so the radio pair forms its own group.
OsDialogTemplate make_template(bool replace) {
    OsDialogTemplate t;
    t.caption = replace ? "Replace" : "Find";
    t.style = OS_WS_POPUP | OS_WS_CAPTION | OS_WS_SYSMENU | OS_DS_MODALFRAME;
    const std::uint32_t edit = OS_WS_BORDER | OS_WS_TABSTOP | OS_ES_AUTOHSCROLL;
    const std::uint32_t check = OS_BS_AUTOCHECKBOX | OS_WS_TABSTOP;
    t.controls.push_back(ctl("STATIC", -1, "Fi&nd what:", 4, 8, 48, 8, OS_SS_LEFT));
    t.controls.push_back(ctl("EDIT", OS_FIND_EDIT, "", 54, 7, 114, 12, edit | OS_WS_GROUP));
    if (replace) {
        t.cx = 230;
        t.cy = 94;
        t.controls.push_back(ctl("STATIC", -1, "Re&place with:", 4, 26, 48, 8, OS_SS_LEFT));
        t.controls.push_back(ctl("EDIT", OS_REPLACE_EDIT, "", 54, 24, 114, 12, edit | OS_WS_GROUP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_WHOLEWORD, "Match &whole word only", 5, 46, 104, 12, check | OS_WS_GROUP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_MATCHCASE, "Match &case", 5, 62, 59, 12, check));
        t.controls.push_back(ctl("BUTTON", OS_FIND_NEXT, "&Find Next", 174, 4, 50, 14, OS_BS_DEFPUSHBUTTON | OS_WS_TABSTOP | OS_WS_GROUP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_REPLACE, "&Replace", 174, 21, 50, 14, OS_WS_TABSTOP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_REPLACEALL, "Replace &All", 174, 38, 50, 14, OS_WS_TABSTOP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_CANCEL, "Cancel", 174, 55, 50, 14, OS_WS_TABSTOP));
    } else {
        t.cx = 236;
        t.cy = 62;
        t.controls.push_back(ctl("BUTTON", OS_FIND_WHOLEWORD, "Match &whole word only", 4, 26, 100, 12, check | OS_WS_GROUP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_MATCHCASE, "Match &case", 4, 42, 64, 12, check));
        t.controls.push_back(ctl("BUTTON", -1, "Direction", 107, 26, 68, 28, OS_BS_GROUPBOX | OS_WS_GROUP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_UP, "&Up", 111, 38, 25, 12, OS_BS_AUTORADIOBUTTON | OS_WS_GROUP | OS_WS_TABSTOP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_DOWN, "&Down", 138, 38, 35, 12, OS_BS_AUTORADIOBUTTON));
        t.controls.push_back(ctl("BUTTON", OS_FIND_NEXT, "&Find Next", 182, 5, 50, 14, OS_BS_DEFPUSHBUTTON | OS_WS_TABSTOP | OS_WS_GROUP));
        t.controls.push_back(ctl("BUTTON", OS_FIND_CANCEL, "Cancel", 182, 23, 50, 14, OS_WS_TABSTOP));
    }
    return t;
}

// Copies the text of control id into buf, cut to room - 1 characters and always NUL-terminated. A
// missing control, such as the replace edit in the find dialog, gives an empty string. A null
// buffer or a room of zero or less leaves buf untouched. Example: room 4 with text "hello" gives
// "hel".
void read_text(OsWindow dlg, int id, char* buf, std::int32_t room) {
    if (!buf || room <= 0) return;
    const OsWindow e = os_get_dlg_item(dlg, id);
    const std::string s = e ? os_get_window_text(e) : std::string();
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(room - 1));
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
}

// True only when the control exists and reports BST_CHECKED.
bool checked(OsWindow dlg, int id) {
    const OsWindow b = os_get_dlg_item(dlg, id);
    return b && os_send_message(b, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void set_check(OsWindow dlg, int id, bool on) {
    if (const OsWindow b = os_get_dlg_item(dlg, id)) os_send_message(b, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The buttons that search wait for something to search for, as the
// system's dialog has them.
void offer_search(OsWindow dlg) {
    const OsWindow e = os_get_dlg_item(dlg, OS_FIND_EDIT);
    // The search buttons are enabled only while "Find what" holds at least one character. Buttons
    // the find dialog lacks are skipped by the null check below.
    const bool any = e && os_send_message(e, OSM_GETTEXTLENGTH, 0, 0) > 0;
    for (int id : {OS_FIND_NEXT, OS_FIND_REPLACE, OS_FIND_REPLACEALL})
        if (const OsWindow b = os_get_dlg_item(dlg, id)) os_enable_window(b, any);
}

// A button that does not exist counts as not offered.
bool offered(OsWindow dlg, int id) {
    const OsWindow b = os_get_dlg_item(dlg, id);
    return b && os_is_window_enabled(b);
}

// Tells the owner what the user asked for.
void notify(OsWindow dlg, OsFindReplace& q, std::uint32_t what) {
    // The texts are read afresh at each notification, so the owner always sees what the edits hold
    // at the moment of the press.
    read_text(dlg, OS_FIND_EDIT, q.find_what, q.find_length);
    read_text(dlg, OS_REPLACE_EDIT, q.replace_with, q.replace_length);
    // Clears the choice and action bits before they are recomputed from the controls, and keeps
    // any other bits the caller set, such as FR_ENABLEHOOK or FR_NOUPDOWN.
    std::uint32_t f = q.flags & ~(FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE | FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    if (checked(dlg, OS_FIND_WHOLEWORD)) f |= FR_WHOLEWORD;
    if (checked(dlg, OS_FIND_MATCHCASE)) f |= FR_MATCHCASE;
    // The replace dialog always searches down; the find dialog as chosen.
    if (!os_get_dlg_item(dlg, OS_FIND_UP) || !checked(dlg, OS_FIND_UP)) f |= FR_DOWN;
    // Exactly the action bit passed in what is added, so each message names one button.
    q.flags = f | what;
    // The message id is obtained by registering OS_FINDMSGSTRING, and lParam points at the
    // caller's own block, whose flags and buffers were just updated.
    if (q.owner) os_send_message(q.owner, os_register_window_message(OS_FINDMSGSTRING), 0, reinterpret_cast<std::intptr_t>(&q));
}

std::intptr_t find_proc(OsWindow dlg, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    if (msg == OSM_INITDIALOG) {
        // lParam here is the request block's address passed to os_create_dialog_indirect.
        auto* q = reinterpret_cast<OsFindReplace*>(lp);
        g_requests[dlg] = q;
        if (const OsWindow e = os_get_dlg_item(dlg, OS_FIND_EDIT); e && q->find_what) os_set_window_text(e, q->find_what);
        if (const OsWindow e = os_get_dlg_item(dlg, OS_REPLACE_EDIT); e && q->replace_with) os_set_window_text(e, q->replace_with);
        set_check(dlg, OS_FIND_WHOLEWORD, q->flags & FR_WHOLEWORD);
        set_check(dlg, OS_FIND_MATCHCASE, q->flags & FR_MATCHCASE);
        // Exactly one of Down and Up is checked, following FR_DOWN. In the replace dialog these
        // ids do not exist and set_check does nothing.
        set_check(dlg, OS_FIND_DOWN, q->flags & FR_DOWN);
        set_check(dlg, OS_FIND_UP, !(q->flags & FR_DOWN));
        for (int id : {OS_FIND_UP, OS_FIND_DOWN})
            if (const OsWindow b = os_get_dlg_item(dlg, id)) {
                // FR_NOUPDOWN greys out and FR_HIDEUPDOWN hides both direction buttons; either one
                // or both may apply.
                if (q->flags & FR_NOUPDOWN) os_enable_window(b, false);
                if (q->flags & FR_HIDEUPDOWN) os_show_window(b, OS_SW_HIDE);
            }
        offer_search(dlg);
        // With a hook enabled, its answer becomes the result of the initialisation; otherwise 1 is
        // returned.
        if ((q->flags & FR_ENABLEHOOK) && q->hook) return q->hook(dlg, msg, wp, lp);
        return 1;
    }
    auto it = g_requests.find(dlg);
    // Messages for a dialog not in g_requests, before initialisation or after destruction, are
    // left unhandled.
    if (it == g_requests.end()) return 0;
    OsFindReplace& q = *it->second;
    // A hook answering non-zero takes the message, and the dialog's own handling below is skipped.
    if ((q.flags & FR_ENABLEHOOK) && q.hook && q.hook(dlg, msg, wp, lp)) return 1;
    switch (msg) {
    case OSM_COMMAND:
        switch (os_loword(wp)) {
        case OS_FIND_EDIT:
            // Re-checks the search buttons on every change, so they come on and off as the user
            // types.
            if (os_hiword(wp) == EN_CHANGE) offer_search(dlg);
            return 0;
        // Return reaches a default button that is not offered as well.
        case OS_FIND_NEXT:
            // A disabled button's command is swallowed with 1 and no notification, so Return with
            // an empty "Find what" does nothing.
            if (offered(dlg, OS_FIND_NEXT)) notify(dlg, q, FR_FINDNEXT);
            return 1;
        case OS_FIND_REPLACE:
            if (offered(dlg, OS_FIND_REPLACE)) notify(dlg, q, FR_REPLACE);
            return 1;
        case OS_FIND_REPLACEALL:
            if (offered(dlg, OS_FIND_REPLACEALL)) notify(dlg, q, FR_REPLACEALL);
            return 1;
        case OS_FIND_CANCEL:
            // The owner hears FR_DIALOGTERM, with the final texts, before the window is destroyed;
            // the destruction then reaches OSM_DESTROY, which drops the dialog's map entries.
            notify(dlg, q, FR_DIALOGTERM);
            os_destroy_window(dlg);
            return 1;
        default: return 0;
        }
    case OSM_CLOSE:
        // The close box takes the same path as Cancel.
        os_send_message(dlg, OSM_COMMAND, OS_FIND_CANCEL, 0);
        return 1;
    case OSM_ACTIVATE: {
        // The keys typed into an active dialog go to one of its controls:
        // the one that had the focus when it was left, else "Find what".
        const OsWindow f = os_get_focus();
        // True when the current focus is on a control of this dialog.
        const bool inside = f && os_is_child(dlg, f);
        if (os_loword(wp) == OS_WA_INACTIVE) {
            // Only a focus inside the dialog is remembered.
            if (inside) g_left_focus[dlg] = f;
        } else if (!inside) {
            const auto left = g_left_focus.find(dlg);
            // The remembered control is used only if it is still a child, enabled and visible;
            // otherwise the dialog itself is given the focus.
            if (left != g_left_focus.end() && os_is_child(dlg, left->second) && os_is_window_enabled(left->second) &&
                os_is_window_visible(left->second))
                os_set_focus(left->second);
            else
                os_set_focus(dlg);
        }
        return 0;
    }
    case OSM_DESTROY:
        // Both maps forget the dialog, so no entry outlives its window.
        g_requests.erase(dlg);
        g_left_focus.erase(dlg);
        return 0;
    default: return 0;
    }
}

}  // namespace

OsWindow os_find_dialog(OsFindReplace& request, bool replace) {
    // The request's address travels as the initialisation parameter and reaches find_proc's
    // OSM_INITDIALOG.
    const OsWindow dlg = os_create_dialog_indirect(make_template(replace), request.owner, find_proc,
                                                   reinterpret_cast<std::intptr_t>(&request));
    // On failure nothing is shown and 0 is returned.
    if (!dlg) return 0;
    // Shown active, with the focus in "Find what" (the activation puts it there).
    os_show_window(dlg, OS_SW_SHOWNORMAL);
    return dlg;
}

OsWindow os_find_dialog_owner(OsWindow w) {
    // Only live dialogs made by os_find_dialog are found; a null block pointer also gives 0.
    const auto it = g_requests.find(w);
    return it != g_requests.end() && it->second ? it->second->owner : 0;
}
