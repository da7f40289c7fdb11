// Windows over Qt widgets: the window table, creating and destroying
// windows, their attributes, parents, children and procedures, and the
// default procedure. The record of each window is the authority on its
// geometry and state; the widget follows it (os_geometry.cpp). Classes are
// in os_winclass.cpp; showing, activation and focus in os_show.cpp;
// painting and the retained surfaces in os_paint.cpp; the display in
// os_display.cpp.
#include <QPainter>

#include <algorithm>
#include <cctype>

#include "platform/system/os_codepage_qt.h"
#include "platform/application/os_app.h"
#include "platform/application/os_window_p.h"

namespace osw {

WindowSystem& window_system() {
    // Never destroyed: the toolkit may still deliver events to our widgets
    // while it shuts down at process exit.
    static WindowSystem* s = new WindowSystem;
    return *s;
}

namespace {

// The window last looked up: drawing asks for the same one per primitive.
// Forgotten whenever the table gains or loses an entry.
OsWindow remembered_window = 0;
WinRec* remembered_rec = nullptr;

void forget_window() {
    remembered_window = 0;
    remembered_rec = nullptr;
}

}  // namespace

WinRec* rec(OsWindow h) {
    WinRec* r = nullptr;
    if (remembered_rec && remembered_window == h) {
        r = remembered_rec;
    } else {
        auto& w = window_system().windows;
        auto it = w.find(h);
        if (it == w.end()) return nullptr;
        r = it->second.get();
        remembered_window = h;
        remembered_rec = r;
    }
    return r->destroying ? nullptr : r;
}

OsWindow top_level_of(OsWindow h) {
    for (int guard = 0; guard < 64; ++guard) {
        WinRec* r = rec(h);
        if (!r || !r->child()) break;
        h = r->parent;
    }
    return h;
}

QWidget* toolkit_dialog_owner() {
    WindowSystem& s = window_system();
    auto shown_top = [](OsWindow h) -> QWidget* {
        WinRec* r = rec(top_level_of(h));
        return r && r->widget && r->widget->isVisible() ? r->widget : nullptr;
    };
    if (QWidget* w = shown_top(s.active)) return w;
    if (QWidget* w = shown_top(s.focus)) return w;
    for (auto& [h, r] : s.windows)
        if (!r->child() && !r->owner && r->widget && r->widget->isVisible()) return r->widget;
    return nullptr;
}

namespace {

void collect_tree(OsWindow h, std::vector<OsWindow>& out) {
    // Owned windows go first, then the window, then its children.
    for (auto& [k, v] : window_system().windows)
        if (!v->destroying && !v->child() && v->owner == h && k != h) collect_tree(k, out);
    out.push_back(h);
    for (OsWindow c : os_child_windows(h)) collect_tree(c, out);
}

void delete_widget(QPointer<OsWidget>& w) {
    if (!w) return;
    w->hide();
    if (window_system().handler_depth > 0)
        w->deleteLater();
    else
        delete w.data();
    w = nullptr;
}

}  // namespace

}  // namespace osw

using namespace osw;

// ---- windows ---------------------------------------------------------------------

OsWindow os_create_window(std::uint32_t ex_style, std::string_view class_name, std::string_view title,
                          std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height, OsWindow parent, std::int32_t menu, std::int32_t id) {
    if (!os_app_gui()) return 0;
    ensure_builtin_classes();
    const ClassRec* found = find_class(class_name);
    if (!found) return 0;
    const ClassRec* cit = found;
    const bool is_child = (style & OS_WS_CHILD) != 0;
    if (is_child && !rec(parent)) return 0;
    if (!is_child && parent != 0 && !rec(parent)) return 0;

    auto r = std::make_unique<WinRec>();
    WindowSystem& s = window_system();
    r->h = s.next_handle++;
    if (s.next_handle <= 0) s.next_handle = 1;
    r->z = ++s.next_z;
    r->atom = cit->atom;
    r->class_name = cit->cls.name;
    r->proc = cit->cls.proc;
    r->class_style = cit->cls.style;
    r->background = cit->cls.background;
    r->cursor = os_load_cursor(cit->cls.cursor);
    r->style = style & ~OS_WS_VISIBLE;
    r->ex_style = ex_style;
    if (is_child) {
        r->parent = parent;
    } else {
        // The owner of a window is always a top-level window.
        r->owner = top_level_of(parent);
    }
    r->id = id;
    r->title = std::string(title);
    r->menu = is_child ? 0 : menu;
    if (is_child) r->menu = 0;
    // A window placed near the end of the integers ends there.
    const auto far_edge = [](std::int32_t from, std::int32_t size) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{from} + std::max(0, size), INT32_MAX));
    };
    r->rect = {x, y, far_edge(x, width), far_edge(y, height)};
    r->normal = r->rect;
    const OsWindow h = r->h;
    WinRec& rr = *r;
    forget_window();
    s.windows[h] = std::move(r);

    // An owned window is a dialog of its owner for the window manager
    // (transient for it), so that it stays above its owner.
    Qt::WindowFlags f = is_child ? Qt::Widget : rec(rr.owner) ? Qt::Dialog : Qt::Window;
    if (!is_child) {
        if (ex_style & OS_WS_EX_TOOLWINDOW) f = Qt::Tool;
        if (ex_style & OS_WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
        // A title bar takes both bits of the caption; a popup with a border
        // alone has none.
        if ((style & OS_WS_CAPTION) != OS_WS_CAPTION && (style & OS_WS_POPUP)) f |= Qt::FramelessWindowHint;
    }
    QWidget* pw = nullptr;
    if (is_child) {
        pw = rec(parent)->widget;
    } else if (WinRec* ow = rec(rr.owner)) {
        pw = ow->widget;
    }
    rr.widget = new OsWidget(h, pw, f);
    rr.widget->setWindowTitle(os_qstring(rr.title));
    if (style & OS_WS_MAXIMIZE) {
        // Nothing it could answer the size limits with exists yet.
        rr.state = 2;
        rr.rect = default_maximised_rect(rr);
    } else if (style & OS_WS_MINIMIZE) {
        rr.state = 1;
        rr.rect = minimised_rect(rr);
    }
    fit_menu_rows(rr);
    resize_surface(rr);
    sync_widget(rr);

    if (os_send_message(h, OSM_CREATE, 0, 0) == -1) {
        os_destroy_window(h);
        return 0;
    }
    WinRec* cr = rec(h);
    if (!cr) return 0;
    const OsPoint cs = client_size(*cr);
    const std::uintptr_t kind =
        cr->state == 1 ? OS_SIZE_MINIMIZED : (cr->state == 2 ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED);
    os_send_message(h, OSM_SIZE, kind, os_make_lparam(cs.x, cs.y));
    if (!rec(h)) return 0;
    os_send_message(h, OSM_MOVE, 0, os_make_lparam(rec(h)->rect.left, rec(h)->rect.top));
    if (!rec(h)) return 0;
    if (style & OS_WS_VISIBLE) os_show_window(h, OS_SW_SHOWNOACTIVATE);
    return rec(h) ? h : 0;
}

bool os_destroy_window(OsWindow w) {
    if (!rec(w)) return false;
    std::vector<OsWindow> tree;
    collect_tree(w, tree);
    WindowSystem& s = window_system();
    // The keyboard and the activation do not die with the window that held
    // them: they go to what it lived in, its parent or its owner, so that
    // keys still reach the program after a child window closes.
    OsWindow heir = 0;
    if (WinRec* r = rec(w)) heir = r->child() ? r->parent : r->owner;
    bool focus_lost = false, active_lost = false;
    for (OsWindow h : tree) {
        if (s.focus == h) s.focus = 0, focus_lost = true;
        if (s.active == h) s.active = 0, active_lost = true;
        if (s.capture == h) s.capture = 0;
    }
    for (OsWindow h : tree) {
        if (WinRec* r = rec(h)) {
            os_send_message(h, OSM_DESTROY, 0, 0);
            if (WinRec* r2 = rec(h)) r2->destroying = true;
            (void)r;
        }
    }
    // Widgets of children go with their parent's widget; delete the outermost
    // ones only, owned top-levels first.
    for (OsWindow h : tree) {
        auto it = s.windows.find(h);
        if (it == s.windows.end()) continue;
        WinRec& r = *it->second;
        bool parent_goes = false;
        if (r.child())
            parent_goes = std::find(tree.begin(), tree.end(), r.parent) != tree.end();
        if (!parent_goes) delete_widget(r.widget);
    }
    for (OsWindow h : tree) {
        drop_window_messages(h);
        forget_window();
        s.windows.erase(h);
    }
    if (active_lost && s.active == 0) {
        const OsWindow top = top_level_of(heir);
        if (rec(top) && os_is_window_visible(top)) os_set_active_window(top);
    }
    if (focus_lost && s.focus == 0 && rec(heir) && os_is_window_visible(heir)) os_set_focus(heir);
    return true;
}

bool os_is_window(OsWindow w) { return rec(w) != nullptr; }

bool os_is_window_visible(OsWindow w) {
    for (WinRec* r = rec(w); r; r = r->child() ? rec(r->parent) : nullptr) {
        if (!(r->style & OS_WS_VISIBLE)) return false;
        if (!r->child()) return true;
    }
    return false;
}

bool os_is_iconic(OsWindow w) {
    WinRec* r = rec(w);
    return r && r->state == 1;
}

bool os_is_zoomed(OsWindow w) {
    WinRec* r = rec(w);
    return r && r->state == 2;
}

bool os_is_window_enabled(OsWindow w) {
    WinRec* r = rec(w);
    return r && !(r->style & OS_WS_DISABLED);
}

bool os_enable_window(OsWindow w, bool enable) {
    WinRec* r = rec(w);
    if (!r) return false;
    const bool was_disabled = (r->style & OS_WS_DISABLED) != 0;
    if (enable)
        r->style &= ~OS_WS_DISABLED;
    else
        r->style |= OS_WS_DISABLED;
    sync_widget(*r);
    // The window hears of a change of its state (a grid makes or drops its
    // cell editor then), not of a repeated one.
    if (was_disabled == enable) os_send_message(w, OSM_ENABLE, enable ? 1 : 0, 0);
    return was_disabled;
}

OsWindow os_get_parent(OsWindow w) {
    WinRec* r = rec(w);
    return r && r->child() ? r->parent : 0;
}

OsWindow os_get_owner(OsWindow w) {
    WinRec* r = rec(w);
    return r && !r->child() ? r->owner : 0;
}

bool os_is_child(OsWindow parent, OsWindow w) {
    for (WinRec* r = rec(w); r && r->child(); r = rec(r->parent))
        if (r->parent == parent) return true;
    return false;
}

std::uint32_t os_get_style(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->style : 0;
}

std::uint32_t os_get_ex_style(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->ex_style : 0;
}

void os_set_ex_style(OsWindow w, std::uint32_t ex_style) {
    if (WinRec* r = rec(w)) r->ex_style = ex_style;
}

void os_set_style(OsWindow w, std::uint32_t style) {
    WinRec* r = rec(w);
    if (!r) return;
    // Visibility and the child bit change only through their own calls.
    const OsStyleStruct change{r->style,
                               (style & ~(OS_WS_VISIBLE | OS_WS_CHILD)) | (r->style & (OS_WS_VISIBLE | OS_WS_CHILD))};
    r->style = change.new_style;
    sync_widget(*r);
    if (r->widget) r->widget->update();
    if (change.new_style != change.old_style)
        os_send_message(w, OSM_STYLECHANGED, OS_GWL_STYLE, reinterpret_cast<std::intptr_t>(&change));
}

std::int32_t os_get_control_id(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->id : 0;
}

std::string os_get_class_name(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->class_name : std::string();
}

std::string os_get_window_text(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->title : std::string();
}

void os_set_window_text(OsWindow w, std::string_view text) {
    WinRec* r = rec(w);
    if (!r) return;
    if (r->control && r->class_name != "#32770") {
        // A control hears of its new text (and a subclass of it), as from the user.
        const std::string t(text);
        os_send_message(w, OSM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
        return;
    }
    r->title = std::string(text);
    if (r->widget) {
        r->widget->setWindowTitle(os_qstring(r->title));
        r->widget->update();
    }
}

std::intptr_t os_get_window_user(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->user : 0;
}

std::intptr_t os_set_window_user(OsWindow w, std::intptr_t value) {
    WinRec* r = rec(w);
    if (!r) return 0;
    const std::intptr_t old = r->user;
    r->user = value;
    return old;
}

std::int32_t os_get_menu(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->menu : 0;
}

void os_set_menu(OsWindow w, std::int32_t menu) {
    WinRec* r = rec(w);
    if (!r || r->child()) return;
    // The menu bar takes its room (one row or more) from the client area;
    // the frame keeps its size.
    const OsPoint before = client_size(*r);
    r->menu = menu;
    client_refit(w, before);
    if ((r = rec(w)) && r->widget) r->widget->update();
}

void os_set_proc_paints(OsWindow w, bool on) {
    if (WinRec* r = rec(w)) {
        r->proc_paints = on;
        if (r->widget) r->widget->update();
    }
}

bool os_set_retained(OsWindow w) {
    WinRec* r = rec(w);
    if (!r) return false;
    if (r->retained) return true;
    r->retained = true;
    resize_surface(*r);
    // The image starts as the window looks now.
    if (!r->surface.isNull() && r->widget) {
        std::string key = r->class_name;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (auto it = window_system().painters.find(key); it != window_system().painters.end()) {
            QPainter p(&r->surface);
            p.translate(-client_origin_in_widget(*r));
            it->second(*r, r->widget, p);
        }
    }
    return true;
}

OsWindow os_set_parent(OsWindow w, OsWindow parent) {
    WinRec* r = rec(w);
    WinRec* p = rec(parent);
    if (!r || !p || !r->child() || w == parent || os_is_child(w, parent)) return 0;
    const OsWindow old = r->parent;
    r->parent = parent;
    if (r->widget && p->widget) r->widget->setParent(p->widget);
    sync_widget(*r);
    return old;
}

std::vector<OsWindow> os_child_windows(OsWindow parent) {
    std::vector<WinRec*> found;
    for (auto& [h, r] : window_system().windows)
        if (!r->destroying && r->child() && r->parent == parent) found.push_back(r.get());
    std::stable_sort(found.begin(), found.end(), [](const WinRec* a, const WinRec* b) { return a->z < b->z; });
    std::vector<OsWindow> out;
    out.reserve(found.size());
    for (const WinRec* r : found) out.push_back(r->h);
    return out;
}

std::vector<OsWindow> os_top_level_windows() {
    std::vector<OsWindow> out;
    for (auto& [h, r] : window_system().windows)
        if (!r->destroying && !r->child()) out.push_back(h);
    return out;
}

std::intptr_t os_send_message(OsWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    if (!r || !r->proc) return 0;
    // What a procedure makes of it while the toolkit delivers an event (a
    // paint, a resize) is seen only when the waiting loop wakes.
    if (window_system().handler_depth > 0) window_system().toolkit_sent = true;
    return r->proc(w, msg, wp, lp);
}

OsWndProc os_set_window_proc(OsWindow w, OsWndProc proc) {
    WinRec* r = rec(w);
    if (!r || !proc) return nullptr;
    const OsWndProc old = r->proc;
    r->proc = proc;
    return old;
}

OsWndProc os_get_window_proc(OsWindow w) {
    WinRec* r = rec(w);
    return r ? r->proc : nullptr;
}

std::intptr_t os_def_window_proc(OsWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    if (!r) return 0;
    switch (msg) {
    case OSM_CLOSE:
        os_destroy_window(w);
        return 0;
    case OSM_PAINT:
        os_validate_rect(w, nullptr);
        return 0;
    case OSM_SETCURSOR:
        if (os_loword(static_cast<std::uintptr_t>(lp)) == OS_HTCLIENT) {
            os_set_cursor(r->cursor);
            return 1;
        }
        return 0;
    case OSM_NCACTIVATE:
        // The caption shows the state asked for; a window inside another
        // has no window manager to follow its top-level window.
        r->caption_active = wp != 0;
        if (r->widget) r->widget->update();
        return 1;
    case OSM_NCLBUTTONDOWN: {
        const std::int32_t hit = static_cast<std::int32_t>(wp);
        os_set_active_window(top_level_of(w));
        if (hit == OS_HTMENU && window_system().menu_bar_click && r->menu)
            window_system().menu_bar_click(w, {os_loword(static_cast<std::uintptr_t>(lp)), os_hiword(static_cast<std::uintptr_t>(lp))});
        else if (hit == OS_HTCLOSE && (r->style & OS_WS_SYSMENU))
            os_send_message(w, OSM_CLOSE, 0, 0);
        else if (hit == OS_HTMINBUTTON && (r->style & OS_WS_MINIMIZEBOX))
            os_show_window(w, OS_SW_MINIMIZE);
        else if (hit == OS_HTMAXBUTTON && (r->style & OS_WS_MAXIMIZEBOX))
            os_show_window(w, r->state == 2 ? OS_SW_RESTORE : OS_SW_SHOWMAXIMIZED);
        else if (hit == OS_HTHSCROLL || hit == OS_HTVSCROLL)
            scroll_click(w, hit, {os_loword(static_cast<std::uintptr_t>(lp)), os_hiword(static_cast<std::uintptr_t>(lp))});
        return 0;
    }
    case OSM_RBUTTONUP: {
        OsPoint p{static_cast<std::int16_t>(os_loword(static_cast<std::uintptr_t>(lp))),
                  static_cast<std::int16_t>(os_hiword(static_cast<std::uintptr_t>(lp)))};
        os_client_to_screen(w, p);
        os_send_message(w, OSM_CONTEXTMENU, static_cast<std::uintptr_t>(w), os_make_lparam(p.x, p.y));
        return 0;
    }
    case OSM_CONTEXTMENU:
        if (r->child() && r->parent) return os_send_message(r->parent, OSM_CONTEXTMENU, wp, lp);
        return 0;
    case OSM_MOUSEACTIVATE:
        // A child lets its parents decide; without an answer the click activates.
        if (r->child() && r->parent)
            if (const std::intptr_t a = os_send_message(r->parent, OSM_MOUSEACTIVATE, wp, lp)) return a;
        return OS_MA_ACTIVATE;
    case OSM_NCHITTEST:
        return geometric_hit(w, {static_cast<std::int16_t>(os_loword(static_cast<std::uintptr_t>(lp))),
                                 static_cast<std::int16_t>(os_hiword(static_cast<std::uintptr_t>(lp)))});
    case OSM_KEYDOWN:
    case OSM_SYSKEYDOWN:
        // F10 alone, or Alt pressed and released with no key between, puts
        // the menu bar of the top-level window in use when it goes up. A
        // repeat keeps what the first press began.
        if (msg == OSM_SYSKEYDOWN && (wp == OS_VK_F10 || wp == OS_VK_MENU)) {
            if (!(lp & (1 << 30))) window_system().menu_key = static_cast<std::int32_t>(wp);
        } else {
            window_system().menu_key = 0;
        }
        return 0;
    case OSM_KEYUP:
    case OSM_SYSKEYUP: {
        const bool menu_key = window_system().menu_key != 0 && static_cast<std::int32_t>(wp) == window_system().menu_key;
        window_system().menu_key = 0;
        const std::uint32_t held = window_system().keystate & (OS_KS_SHIFT | OS_KS_CONTROL);
        // Shift+F10 and the Menu key ask for a context menu, as a right click
        // does, but with no point (-1): the window puts the menu where its
        // keyboard work is. A child passes the request up to its parents.
        if ((menu_key && static_cast<std::int32_t>(wp) == OS_VK_F10 && held == OS_KS_SHIFT) ||
            (msg == OSM_KEYUP && static_cast<std::int32_t>(wp) == kVkApps)) {
            os_send_message(w, OSM_CONTEXTMENU, static_cast<std::uintptr_t>(w), -1);
            return 0;
        }
        if (!menu_key || held || !window_system().menu_bar_keys) return 0;
        const OsWindow top = top_level_of(w);
        if (WinRec* t = rec(top); t && t->menu) window_system().menu_bar_keys(top, 0);
        return 0;
    }
    case OSM_SYSCHAR: {
        // Alt and a character: the menu of the top-level window whose title
        // has it as its mnemonic opens. A character that no title has (or a
        // window without a menu bar) beeps, and nothing is typed. Alt and
        // Space would open the system menu, which windows here do not have.
        if (wp == ' ') return 0;
        const OsWindow top = top_level_of(w);
        const WinRec* t = rec(top);
        if (!t || !t->menu || !window_system().menu_bar_keys ||
            !window_system().menu_bar_keys(top, static_cast<std::int32_t>(wp)))
            os_message_beep(0);
        return 0;
    }
    default:
        return 0;
    }
}
