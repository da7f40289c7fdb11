// The widget that turns the toolkit's input into queued messages: keys,
// the pointer, the close box, and the window manager's moves, sizes and
// activation; the hit test and the move/size loop of windows inside a
// parent; and the painting of a window's frame.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>

#include "platform/system/os_codepage_qt.h"
#include "platform/application/os_app.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_message_p.h"

namespace osw {

namespace {

std::uint32_t mk_flags(std::uint32_t ks) {
    std::uint32_t f = 0;
    if (ks & OS_KS_LBUTTON) f |= OS_MK_LBUTTON;
    if (ks & OS_KS_RBUTTON) f |= OS_MK_RBUTTON;
    if (ks & OS_KS_SHIFT) f |= OS_MK_SHIFT;
    if (ks & OS_KS_CONTROL) f |= OS_MK_CONTROL;
    if (ks & OS_KS_MBUTTON) f |= OS_MK_MBUTTON;
    return f;
}

std::int32_t hit_test(const WinRec& r, QPoint local) {
    const Insets in = insets_of(r);
    const QPoint co = client_origin_in_widget(r);
    const OsPoint cs = client_size(r);
    if (local.x() >= co.x() && local.y() >= co.y() && local.x() < co.x() + cs.x && local.y() < co.y() + cs.y)
        return OS_HTCLIENT;
    if (const std::int32_t bar = scroll_hit(r, local)) return bar;
    if (!r.child()) return in.menu && local.y() < in.menu ? OS_HTMENU : OS_HTNOWHERE;
    const std::int32_t b = in.l;
    const std::int32_t cap = in.t - b;
    const std::int32_t w = r.rect.width(), h = r.rect.height();
    if (local.x() < 0 || local.y() < 0 || local.x() >= w || local.y() >= h) return OS_HTNOWHERE;
    if (cap > 0 && local.y() >= b && local.y() < b + cap && local.x() >= b && local.x() < w - b) {
        const std::int32_t btn = cap;  // square buttons at the right end
        const std::int32_t fromright = w - b - local.x();
        if ((r.style & OS_WS_SYSMENU) && fromright <= btn) return OS_HTCLOSE;
        if ((r.style & OS_WS_MAXIMIZEBOX) && fromright <= 2 * btn) return OS_HTMAXBUTTON;
        if ((r.style & OS_WS_MINIMIZEBOX) && fromright <= 3 * btn) return OS_HTMINBUTTON;
        if ((r.style & OS_WS_SYSMENU) && local.x() < b + btn) return OS_HTSYSMENU;
        return OS_HTCAPTION;
    }
    if (!(r.style & OS_WS_THICKFRAME) || r.state != 0) return OS_HTBORDER;
    // Sizing borders; a corner reaches a caption's height along each side.
    const std::int32_t corner = std::max(b, cap);
    const bool left = local.x() < b, right = local.x() >= w - b;
    const bool top = local.y() < b, bottom = local.y() >= h - b;
    const bool near_top = local.y() < corner, near_bottom = local.y() >= h - corner;
    const bool near_left = local.x() < corner, near_right = local.x() >= w - corner;
    if ((top && near_left) || (left && near_top)) return OS_HTTOPLEFT;
    if ((top && near_right) || (right && near_top)) return OS_HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom)) return OS_HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom)) return OS_HTBOTTOMRIGHT;
    if (left) return OS_HTLEFT;
    if (right) return OS_HTRIGHT;
    if (top) return OS_HTTOP;
    if (bottom) return OS_HTBOTTOM;
    return OS_HTBORDER;
}

OsPoint widget_to_screen(const WinRec& r, QPoint local) {
    const QPoint co = client_origin_in_widget(r);
    const OsPoint origin = client_origin_on_screen(r);
    return {origin.x + local.x() - co.x(), origin.y + local.y() - co.y()};
}

// The move/size loop of a window inside a parent: the caption moves it, a
// sizing border sizes it; the window may change the rectangle on its way.
void drag_begin(OsWindow h, std::int32_t hit, OsPoint screen) {
    Drag d;
    d.h = h;
    d.hit = hit;
    d.start = screen;
    os_get_window_rect(h, d.rect);
    d.limits = min_max_info(h);
    window_system().drag = d;
    os_send_message(h, OSM_ENTERSIZEMOVE, 0, 0);
}

std::uintptr_t sizing_edge(std::int32_t hit) {
    switch (hit) {
    case OS_HTLEFT: return OS_WMSZ_LEFT;
    case OS_HTRIGHT: return OS_WMSZ_RIGHT;
    case OS_HTTOP: return OS_WMSZ_TOP;
    case OS_HTTOPLEFT: return OS_WMSZ_TOPLEFT;
    case OS_HTTOPRIGHT: return OS_WMSZ_TOPRIGHT;
    case OS_HTBOTTOM: return OS_WMSZ_BOTTOM;
    case OS_HTBOTTOMLEFT: return OS_WMSZ_BOTTOMLEFT;
    default: return OS_WMSZ_BOTTOMRIGHT;
    }
}

void drag_step(int kind, OsPoint screen) {
    Drag d = window_system().drag;
    if (!rec(d.h)) {
        window_system().drag = Drag{};
        return;
    }
    if (kind == OS_MOUSE_RELEASE) {
        window_system().drag = Drag{};
        os_send_message(d.h, OSM_EXITSIZEMOVE, 0, 0);
        return;
    }
    if (kind != OS_MOUSE_MOVE) return;
    const std::int32_t dx = screen.x - d.start.x, dy = screen.y - d.start.y;
    OsRect r = d.rect;
    if (d.hit == OS_HTCAPTION) {
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        os_send_message(d.h, OSM_MOVING, 0, reinterpret_cast<std::intptr_t>(&r));
    } else {
        const std::uintptr_t edge = sizing_edge(d.hit);
        const bool left = edge == OS_WMSZ_LEFT || edge == OS_WMSZ_TOPLEFT || edge == OS_WMSZ_BOTTOMLEFT;
        const bool right = edge == OS_WMSZ_RIGHT || edge == OS_WMSZ_TOPRIGHT || edge == OS_WMSZ_BOTTOMRIGHT;
        const bool top = edge == OS_WMSZ_TOP || edge == OS_WMSZ_TOPLEFT || edge == OS_WMSZ_TOPRIGHT;
        const bool bottom = edge == OS_WMSZ_BOTTOM || edge == OS_WMSZ_BOTTOMLEFT || edge == OS_WMSZ_BOTTOMRIGHT;
        const OsMinMaxInfo& m = d.limits;
        auto clamp = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::max(lo, std::min(v, hi)); };
        if (left) r.left = r.right - clamp(r.width() - dx, m.min_track.x, m.max_track.x);
        if (right) r.right = r.left + clamp(r.width() + dx, m.min_track.x, m.max_track.x);
        if (top) r.top = r.bottom - clamp(r.height() - dy, m.min_track.y, m.max_track.y);
        if (bottom) r.bottom = r.top + clamp(r.height() + dy, m.min_track.y, m.max_track.y);
        os_send_message(d.h, OSM_SIZING, edge, reinterpret_cast<std::intptr_t>(&r));
    }
    WinRec* w = rec(d.h);
    if (!w) return;
    OsPoint origin{0, 0};
    if (w->child())
        if (WinRec* pr = rec(w->parent)) origin = client_origin_on_screen(*pr);
    os_set_window_pos(d.h, 0, r.left - origin.x, r.top - origin.y, r.width(), r.height(),
                      OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
}

}  // namespace

std::int32_t geometric_hit(OsWindow h, OsPoint screen) {
    WinRec* r = rec(h);
    if (!r) return OS_HTNOWHERE;
    // Widget coordinates: the inverse of widget_to_screen.
    const QPoint co = client_origin_in_widget(*r);
    const OsPoint origin = client_origin_on_screen(*r);
    return hit_test(*r, QPoint(screen.x - origin.x + co.x(), screen.y - origin.y + co.y()));
}

namespace {

// The window a disabled top-level window waits for: the last raised of the
// shown, enabled top-level windows that it owns, directly or through other
// owners; else the last raised shown, enabled top-level window of all.
OsWindow modal_front(OsWindow clicked) {
    WinRec* c = rec(top_level_of(clicked));
    if (!c || !(c->style & OS_WS_DISABLED)) return 0;
    const OsWindow top = c->h;
    auto owned_by_top = [&](const WinRec* r) {
        for (int guard = 0; r && guard < 64; ++guard, r = rec(r->owner))
            if (r->owner == top) return true;
        return false;
    };
    WinRec* best_owned = nullptr;
    WinRec* best_any = nullptr;
    for (auto& [h, r] : window_system().windows) {
        if (r->child() || !r->widget || !r->widget->isVisible() || (r->style & OS_WS_DISABLED) || h == top) continue;
        if (!best_any || r->z > best_any->z) best_any = r.get();
        if (owned_by_top(r.get()) && (!best_owned || r->z > best_owned->z)) best_owned = r.get();
    }
    WinRec* best = best_owned ? best_owned : best_any;
    return best ? best->h : 0;
}

// A window that a modal phase disabled takes no activation, click or close
// from the window manager: what the phase waits for comes to the front
// with the activation, and the keyboard with it, as the toolkit does for
// the windows its own modal dialogs block. False when h is not disabled or
// nothing waits.
bool hand_to_modal_front(OsWindow h) {
    const OsWindow front = modal_front(h);
    if (!front) return false;
    // The window system activated h: it is asked again even when front is
    // still the window we count as active.
    const bool ours = os_get_active_window() == front;
    os_bring_window_to_top(front);
    if (ours) ask_to_activate(front);
    return true;
}

// The same for a dialog of the toolkit's own (a file or colour dialog, a
// message box): the window manager activates a window it blocks when that
// window is clicked, and the window would take the keyboard from the dialog
// while every key it gets is dropped. False when no such dialog is up.
bool hand_to_toolkit_modal(const QWidget& clicked) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->window() == clicked.window()) return false;
    modal->raise();
    modal->activateWindow();
    return true;
}

}  // namespace

// ---- the widget --------------------------------------------------------------

OsWidget::OsWidget(OsWindow h, QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f), h_(h) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

bool OsWidget::event(QEvent* e) {
    HandlerScope scope;
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (os_app_interactive() && isWindow() && rec(h_) && !hand_to_toolkit_modal(*this) && !hand_to_modal_front(h_))
            set_active_window(h_, false);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The toolkit drops the keys of a disabled widget; a window that a
        // modal phase disabled still has the keyboard until the window
        // manager hands it to the dialog, and the keys typed meanwhile are
        // the dialog's.
        if (!isEnabled()) {
            key(static_cast<QKeyEvent*>(e));
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // A click on a window that a modal phase disabled brings what the
        // phase waits for to the front, so that it is never lost behind.
        if (!isEnabled() && hand_to_modal_front(h_)) return true;
        break;
    case QEvent::ApplicationStateChange:
        break;
    case QEvent::ToolTip:
        if (WinRec* r = rec(h_); r && r->class_name == "ToolbarWindow32") {
            const QPoint at = static_cast<QHelpEvent*>(e)->pos();
            const int i = toolbar_button_at(h_, at);
            if (i >= 0) os_input_tooltip(h_, i);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void OsWidget::paintEvent(QPaintEvent*) {
    WinRec* r = rec(h_);
    QPainter p(this);
    if (!r) return;
    r->repaint_asked = false;
    if (r->class_name == "msctls_statusbar32") {
        paint_statusbar(*r, this, p);
        return;
    }
    if (r->class_name == "ToolbarWindow32") {
        paint_toolbar(*r, this, p);
        return;
    }
    if (r->proc_paints && r->proc) {
        const OsPoint cs = client_size(*r);
        if (cs.x > 0 && cs.y > 0) {
            if (r->surface.width() != cs.x || r->surface.height() != cs.y) {
                r->surface = QImage(cs.x, cs.y, QImage::Format_RGB32);
                r->surface.fill(qcolour(os_sys_colour(OS_COLOR_WINDOW)));
            }
            // Drawing during the paint asks for no further paint.
            r->repaint_asked = true;
            const std::intptr_t painted = r->proc(h_, OSM_PAINT, 0, 0);
            r = rec(h_);
            if (!r) return;
            r->repaint_asked = false;
            if (painted) {
                // Like the class painters, the whole widget: what lies outside the client area is window colour.
                p.fillRect(rect(), qcolour(os_sys_colour(OS_COLOR_WINDOW)));
                p.drawImage(client_origin_in_widget(*r), r->surface);
                return;
            }
        }
    }
    if (r->retained && !r->surface.isNull()) {
        p.fillRect(rect(), qcolour(os_sys_colour(OS_COLOR_BTNFACE)));
        p.drawImage(client_origin_in_widget(*r), r->surface);
        return;
    }
    if (!window_system().painters.empty()) {
        std::string key = r->class_name;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (auto it = window_system().painters.find(key); it != window_system().painters.end()) {
            it->second(*r, this, p);
            return;
        }
    }
    const QColor face = qcolour(os_sys_colour(OS_COLOR_BTNFACE));
    const QPoint co = client_origin_in_widget(*r);
    const OsPoint cs = client_size(*r);
    const QRect client(co.x(), co.y(), cs.x, cs.y);
    if (!r->surface.isNull()) {
        p.fillRect(rect(), face);
        p.drawImage(co, r->surface);
    } else if (r->background != OS_NO_BRUSH) {
        p.fillRect(rect(), face);
        p.fillRect(client, qcolour(static_cast<std::uint32_t>(r->background)));
    } else {
        p.fillRect(rect(), face);
    }
    paint_scroll_bars(*r, p);
    const Insets in = insets_of(*r);
    if (r->child() && in.t > 0) {
        // A caption inside a parent's client area is ours to draw.
        const int b = in.l;
        p.setPen(QColor(64, 64, 64));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const int cap = in.t - b;
        p.fillRect(QRect(b, b, width() - 2 * b, cap), caption_colour(*r));
        // The caption's buttons, where the hit test finds them: square, at
        // the right end, close outermost.
        int buttons = 0;
        auto button = [&](int index, auto&& glyph) {
            const QRect box(width() - b - (index + 1) * cap + 2, b + 2, cap - 3, cap - 4);
            p.fillRect(box, face);
            p.setPen(QColor(64, 64, 64));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setPen(QPen(Qt::black, 1.5));
            glyph(box.adjusted(4, 3, -4, -4));
            buttons = index + 1;
        };
        if (r->style & OS_WS_SYSMENU)
            button(0, [&](QRect g) {
                p.drawLine(g.topLeft(), g.bottomRight());
                p.drawLine(g.topRight(), g.bottomLeft());
            });
        if (r->style & OS_WS_MAXIMIZEBOX) button(1, [&](QRect g) { p.drawRect(g); });
        if (r->style & OS_WS_MINIMIZEBOX)
            button(2, [&](QRect g) { p.drawLine(g.bottomLeft(), g.bottomRight()); });
        p.setPen(Qt::white);
        p.drawText(QRect(b + 4, b, width() - 2 * b - 8 - buttons * cap, cap), Qt::AlignVCenter | Qt::AlignLeft,
                   os_qstring(r->title));
    } else if (!r->child() && in.menu > 0) {
        p.fillRect(QRect(0, 0, width(), in.menu), face);
        if (window_system().paint_menu_bar) window_system().paint_menu_bar(h_, p, QRect(0, 0, width(), in.menu));
    }
}

void OsWidget::keyPressEvent(QKeyEvent* e) { key(e); }
void OsWidget::keyReleaseEvent(QKeyEvent* e) { key(e); }

void OsWidget::key(QKeyEvent* e) {
    HandlerScope scope;
    queue_key(*e, h_);
}

// A key down carries its character, so the translation step can post it
// right behind the key; a key up never does. The key is queued as typed, for
// the window it was typed at: where it goes is decided when it is taken
// (next_message), even when that window is gone by then or was going when
// the toolkit delivered it.
void queue_key(const QKeyEvent& e, OsWindow at) {
    const char32_t unheld = unheld_character(e.modifiers(), e.text());
    // A key that gives a character the text lacks is a key of the layout
    // all the same: where text is typed, it is refused.
    std::int32_t vk = vk_from_qt(e.key(), e.modifiers());
    if (!vk && unheld) vk = 0xDF;
    if (!vk) return;
    window_system().live_keystate = keystate_from_qt(e.modifiers(), QGuiApplication::mouseButtons());
    // Alt and F10 themselves, and every key while Alt is held, are the
    // system's keys: the default procedure puts the menu bar in use with them.
    const bool sys = (e.modifiers() & Qt::AltModifier) || vk == OS_VK_MENU || vk == OS_VK_F10;
    OsMsg m;
    m.hwnd = at;
    m.wParam = static_cast<std::uintptr_t>(vk);
    if (e.type() == QEvent::KeyPress) {
        m.message = sys ? OSM_SYSKEYDOWN : OSM_KEYDOWN;
        m.lParam = 1 | (e.isAutoRepeat() ? (1 << 30) : 0);
        m.character = key_character(e.key(), vk, e.modifiers(), e.text());
        m.unheld = static_cast<std::int32_t>(unheld);
    } else {
        m.message = sys ? OSM_SYSKEYUP : OSM_KEYUP;
        m.lParam = static_cast<std::intptr_t>(0xC0000001u);
    }
    stamp(m);
    enqueue(m, Source::typed);
}

void OsWidget::mousePressEvent(QMouseEvent* e) { mouse(e, OS_MOUSE_PRESS); }
void OsWidget::mouseReleaseEvent(QMouseEvent* e) { mouse(e, OS_MOUSE_RELEASE); }
void OsWidget::mouseDoubleClickEvent(QMouseEvent* e) { mouse(e, OS_MOUSE_DOUBLE); }
void OsWidget::mouseMoveEvent(QMouseEvent* e) { mouse(e, OS_MOUSE_MOVE); }

void OsWidget::mouse(QMouseEvent* e, int kind) {
    HandlerScope scope;
    WinRec* r = rec(h_);
    if (!r) return;
    const OsPoint screen = widget_to_screen(*r, e->position().toPoint());
    WindowSystem& s = window_system();
    s.cursor_pos = screen;
    s.live_keystate = keystate_from_qt(e->modifiers(), e->buttons());

    if (s.drag.h) {
        drag_step(kind, screen);
        return;
    }
    if (scroll_thumb_step(kind, screen)) return;
    OsWindow target = h_;
    std::int32_t hit = static_cast<std::int32_t>(os_send_message(h_, OSM_NCHITTEST, 0, os_make_lparam(screen.x, screen.y)));
    if (!rec(h_)) return;
    if (s.capture && rec(s.capture)) {
        target = s.capture;
        hit = OS_HTCLIENT;
    }
    WinRec* tr = rec(target);
    if (!tr) return;
    const OsPoint to = client_origin_on_screen(*tr);
    const std::int32_t cx = screen.x - to.x, cy = screen.y - to.y;

    int button = 0;
    switch (e->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::MiddleButton: button = 2; break;
    case Qt::RightButton: button = 3; break;
    default: break;
    }
    if (kind != OS_MOUSE_MOVE && button == 0) return;
    std::uint32_t msg = 0;
    const bool dbl = kind == OS_MOUSE_DOUBLE && (tr->class_style & OS_CS_DBLCLKS);
    if (hit == OS_HTCLIENT) {
        static constexpr std::uint32_t down[] = {OSM_LBUTTONDOWN, OSM_MBUTTONDOWN, OSM_RBUTTONDOWN};
        static constexpr std::uint32_t up[] = {OSM_LBUTTONUP, OSM_MBUTTONUP, OSM_RBUTTONUP};
        static constexpr std::uint32_t dc[] = {OSM_LBUTTONDBLCLK, OSM_MBUTTONDBLCLK, OSM_RBUTTONDBLCLK};
        if (kind == OS_MOUSE_MOVE)
            msg = OSM_MOUSEMOVE;
        else if (kind == OS_MOUSE_RELEASE)
            msg = up[button - 1];
        else
            msg = dbl ? dc[button - 1] : down[button - 1];
    } else {
        if (kind == OS_MOUSE_MOVE) return;
        static constexpr std::uint32_t down[] = {OSM_NCLBUTTONDOWN, OSM_NCMBUTTONDOWN, OSM_NCRBUTTONDOWN};
        static constexpr std::uint32_t up[] = {OSM_NCLBUTTONUP, OSM_NCMBUTTONUP, OSM_NCRBUTTONUP};
        msg = kind == OS_MOUSE_RELEASE ? up[button - 1]
                                       : (kind == OS_MOUSE_DOUBLE && button == 1 ? OSM_NCLBUTTONDBLCLK
                                                                                  : down[button - 1]);
    }
    // Mouse activation: the top-level window clicked in becomes active, as
    // a window manager makes it on a click; then the window clicked (and its
    // parents) may act on the click before it is queued, and may eat it.
    if ((kind == OS_MOUSE_PRESS || kind == OS_MOUSE_DOUBLE) && target == h_ && !(s.capture && rec(s.capture))) {
        const OsWindow top = top_level_of(target);
        if (os_get_active_window() != top) os_set_active_window(top);
        if (!rec(target)) return;
        const std::intptr_t answer =
            os_send_message(target, OSM_MOUSEACTIVATE, static_cast<std::uintptr_t>(top), os_make_lparam(hit, static_cast<std::int32_t>(msg)));
        if (!rec(target) || answer == OS_MA_ACTIVATEANDEAT || answer == OS_MA_NOACTIVATEANDEAT) return;
    }
    if (kind != OS_MOUSE_RELEASE)
        os_send_message(target, OSM_SETCURSOR, static_cast<std::uintptr_t>(target), os_make_lparam(hit, static_cast<std::int32_t>(msg)));
    if (!rec(target)) return;
    if (kind == OS_MOUSE_PRESS && button == 1 && tr->child() &&
        (hit == OS_HTCAPTION || (hit >= OS_HTLEFT && hit <= OS_HTBOTTOMRIGHT)))
        drag_begin(target, hit, screen);
    OsMsg m;
    m.hwnd = target;
    m.message = msg;
    if (hit == OS_HTCLIENT) {
        m.wParam = mk_flags(s.live_keystate);
        m.lParam = os_make_lparam(cx, cy);
    } else {
        m.wParam = static_cast<std::uintptr_t>(hit);
        m.lParam = os_make_lparam(screen.x, screen.y);
    }
    stamp(m, os_tick_count(), screen);
    enqueue(m, Source::pointer);
}

void OsWidget::wheelEvent(QWheelEvent* e) {
    HandlerScope scope;
    WinRec* r = rec(h_);
    if (!r) return;
    const OsPoint screen = widget_to_screen(*r, e->position().toPoint());
    window_system().cursor_pos = screen;
    window_system().live_keystate = keystate_from_qt(e->modifiers(), e->buttons());
    const std::int32_t delta = e->angleDelta().y();
    if (delta == 0) return;
    OsMsg m;
    m.hwnd = h_;
    m.message = OSM_MOUSEWHEEL;
    m.wParam = static_cast<std::uintptr_t>((mk_flags(window_system().live_keystate) & 0xFFFF) |
                                           ((static_cast<std::uint32_t>(delta) & 0xFFFF) << 16));
    m.lParam = os_make_lparam(screen.x, screen.y);
    stamp(m, os_tick_count(), screen);
    enqueue(m, Source::pointer);
}

void OsWidget::resizeEvent(QResizeEvent*) {
    HandlerScope scope;
    WinRec* r = rec(h_);
    if (!r || r->child()) return;
    auto& ex = r->expected_sizes;
    auto it = std::find(ex.begin(), ex.end(), size());
    if (it != ex.end()) {
        ex.erase(ex.begin(), it + 1);
        return;
    }
    user_geometry(h_, geometry());
}

void OsWidget::moveEvent(QMoveEvent*) {
    HandlerScope scope;
    WinRec* r = rec(h_);
    if (!r || r->child() || os_app_headless()) return;
    user_geometry(h_, geometry());
}

// The close box is input like any other: it is queued, so that the loop
// waiting for input sees it when it arrives, whatever that loop is.
void OsWidget::closeEvent(QCloseEvent* e) {
    HandlerScope scope;
    e->ignore();
    if (!rec(h_)) return;
    // The window manager offers the close box of a disabled window too; the
    // window is not asked to close.
    if (!os_is_window_enabled(h_)) {
        hand_to_modal_front(h_);
        return;
    }
    os_post_message(h_, OSM_CLOSE, 0, 0);
}

void OsWidget::changeEvent(QEvent* e) {
    HandlerScope scope;
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || os_app_headless()) return;
    WinRec* r = rec(h_);
    if (!r || r->child()) return;
    const Qt::WindowStates ws = windowState();
    const std::int32_t ns = (ws & Qt::WindowMinimized) ? 1 : ((ws & Qt::WindowMaximized) ? 2 : 0);
    if (ns == r->state) return;
    if (r->state == 0) r->normal = r->rect;
    r->state = ns;
    const OsPoint cs = client_size(*r);
    os_send_message(h_, OSM_SIZE, ns == 1 ? OS_SIZE_MINIMIZED : (ns == 2 ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED),
                    os_make_lparam(cs.x, cs.y));
}

}  // namespace osw
