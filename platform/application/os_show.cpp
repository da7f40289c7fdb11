// Showing and hiding windows, minimising, maximising and restoring them,
// bringing them to the top, the active window and the keyboard focus.
#include <algorithm>

#include "platform/application/os_app.h"
#include "platform/application/os_window_p.h"

namespace osw {

namespace {

// The maximised rectangle the window asks for (OSM_GETMINMAXINFO).
OsRect maximised_rect(OsWindow h) {
    const OsMinMaxInfo m = min_max_info(h);
    return {m.max_position.x, m.max_position.y, m.max_position.x + m.max_size.x, m.max_position.y + m.max_size.y};
}

}  // namespace

}  // namespace osw

using namespace osw;

// ---- showing, activation, focus -------------------------------------------------

bool os_show_window(OsWindow w, std::int32_t cmd) {
    WinRec* r = rec(w);
    if (!r) return false;
    const bool was = (r->style & OS_WS_VISIBLE) != 0;
    std::int32_t nstate = r->state;
    bool show = true, activate = false;
    switch (cmd) {
    case OS_SW_HIDE: show = false; break;
    case OS_SW_SHOWNORMAL:
    case OS_SW_RESTORE: nstate = 0; activate = true; break;
    case OS_SW_SHOWMINIMIZED:
    case OS_SW_MINIMIZE:
    case OS_SW_SHOWMINNOACTIVE: nstate = 1; break;
    case OS_SW_SHOWMAXIMIZED: nstate = 2; activate = true; break;
    case OS_SW_SHOW: activate = true; break;
    default: break;  // OS_SW_SHOWNOACTIVATE and others: show as it is
    }
    if (cmd == OS_SW_RESTORE && r->state == 0) nstate = 0;
    if (!show) {
        r->style &= ~OS_WS_VISIBLE;
        sync_widget(*r);
        if (was) os_send_message(w, OSM_SHOWWINDOW, 0, 0);
        if (window_system().focus && (window_system().focus == w || os_is_child(w, window_system().focus))) window_system().focus = 0;
        return was;
    }
    if (nstate != r->state) {
        if (r->state == 0) r->normal = r->rect;
        const OsRect nr = nstate == 0 ? r->normal : (nstate == 2 ? maximised_rect(w) : minimised_rect(*r));
        r = rec(w);
        if (!r) return was;
        apply_geometry(w, nr, nstate, true);
        r = rec(w);
        if (!r) return was;
    }
    if (!was) {
        r->style |= OS_WS_VISIBLE;
        sync_widget(*r);
        os_send_message(w, OSM_SHOWWINDOW, 1, 0);
        invalidate_tree(w);
    }
    r = rec(w);
    if (r && r->widget && !r->child()) {
        // A window that limits its maximised size keeps the size it asked
        // for; the window manager would fill the screen.
        if (r->state == 2 && !os_app_headless() && r->rect == default_maximised_rect(*r))
            r->widget->showMaximized();
        else if (r->state == 1 && !os_app_headless())
            r->widget->showMinimized();
    }
    if (activate && r && !r->child()) os_set_active_window(w);
    return was;
}

bool os_bring_window_to_top(OsWindow w) {
    WinRec* r = rec(w);
    if (!r) return false;
    if (r->widget && (r->child() || !os_app_headless())) raise_window(w);
    if (!r->child()) os_set_active_window(w);
    return true;
}

OsWindow os_get_active_window() { return rec(window_system().active) ? window_system().active : 0; }

OsWindow os_set_active_window(OsWindow w) { return set_active_window(w, true); }

OsWindow osw::set_active_window(OsWindow w, bool ask_window_system) {
    WindowSystem& s = window_system();
    WinRec* r = rec(w);
    if (!r || r->child()) return 0;
    if (ask_window_system) s.requested = w;
    const OsWindow old = rec(s.active) ? s.active : 0;
    if (old == w) return old;
    s.active = w;
    // The window system tells of each window it activated, later: of a
    // window the program activated before the last one (a child opened
    // right after the root window), or of one the user picked. Either way
    // it has stacked the windows itself; what the window does on being
    // activated (its caption, the keyboard for its client window) must not
    // raise it above the window the program activated last.
    const bool keep = s.other_notice;
    if (!ask_window_system && w != s.requested) s.other_notice = true;
    if (old) {
        os_send_message(old, OSM_NCACTIVATE, 0, 0);
        os_send_message(old, OSM_ACTIVATE, OS_WA_INACTIVE, w);
    }
    if (rec(w)) {
        os_send_message(w, OSM_NCACTIVATE, 1, 0);
        os_send_message(w, OSM_ACTIVATE, OS_WA_ACTIVE, old);
        if (ask_window_system) ask_to_activate(w);
    }
    s.other_notice = keep;
    return old;
}

void osw::ask_to_activate(OsWindow w) {
    WinRec* r = rec(w);
    if (r && !r->child() && r->widget && r->widget->isVisible() && os_app_interactive()) r->widget->activateWindow();
}

OsWindow os_get_focus() { return rec(window_system().focus) ? window_system().focus : 0; }

OsWindow os_set_focus(OsWindow w) {
    WindowSystem& s = window_system();
    const OsWindow old = rec(s.focus) ? s.focus : 0;
    if (w != 0 && !rec(w)) return old;
    if (old == w) return old;
    s.focus = w;
    if (old) os_send_message(old, OSM_KILLFOCUS, static_cast<std::uintptr_t>(w), 0);
    if (w && rec(w) && s.focus == w) {
        os_send_message(w, OSM_SETFOCUS, static_cast<std::uintptr_t>(old), 0);
        if (WinRec* r = rec(w); r && r->widget && r->widget->isVisible()) r->widget->setFocus();
    }
    return old;
}

void os_set_app_active(bool active) {
    WindowSystem& s = window_system();
    if (s.app_active == active) return;
    s.app_active = active;
    for (OsWindow h : os_top_level_windows()) os_send_message(h, OSM_ACTIVATEAPP, active ? 1 : 0, 0);
}
