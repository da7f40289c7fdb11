// Geometry of windows: frame insets and client areas, the widget and the
// retained surface that follow a window's rectangle, the maximised and
// minimised rectangles, size limits, moving and sizing as the program asks
// and as the window system reports it, the order among siblings, and
// placements. The window system changes geometry on its own (the user drags
// a border); it comes back through the widget (user_geometry) and is
// reported to the window procedure.
#include <QPainter>

#include <algorithm>

#include "platform/system/os_config.h"
#include "platform/system/os_memory.h"
#include "platform/application/os_app.h"
#include "platform/application/os_window_p.h"

namespace osw {

Insets insets_of(std::uint32_t style, std::uint32_t ex_style, bool menu) {
    const OsConfig& c = os_config();
    Insets in;
    std::int32_t b = 0;
    if (style & OS_WS_THICKFRAME)
        b = c.sizing_border;
    else if ((style & OS_WS_CAPTION) == OS_WS_CAPTION || (style & OS_WS_DLGFRAME))
        b = c.fixed_border;
    else if (style & OS_WS_BORDER)
        b = c.thin_border;
    std::int32_t cap = 0;
    if ((style & OS_WS_CAPTION) == OS_WS_CAPTION)
        cap = (ex_style & OS_WS_EX_TOOLWINDOW) ? c.small_caption_height : c.caption_height;
    in.menu = (menu && !(style & OS_WS_CHILD)) ? c.menu_height : 0;
    in.l = in.r = in.b = b;
    in.t = b + cap + in.menu;
    return in;
}

Insets insets_of(const WinRec& r) {
    Insets in = insets_of(r.style, r.ex_style, r.menu != 0);
    if (in.menu > 0 && r.menu_rows > 1) {
        const std::int32_t more = (r.menu_rows - 1) * in.menu;
        in.menu += more;
        in.t += more;
    }
    add_scroll_bars(r, in);
    return in;
}

std::int32_t menu_bar_width(const WinRec& r) {
    const Insets in = insets_of(r.style, r.ex_style, false);
    return std::max(0, r.rect.width() - in.l - in.r);
}

OsPoint client_size(const WinRec& r) {
    if (r.state == 1) return {0, 0};
    const Insets in = insets_of(r);
    return {std::max(0, r.rect.width() - in.l - in.r), std::max(0, r.rect.height() - in.t - in.b)};
}

QPoint client_origin_in_widget(const WinRec& r) {
    const Insets in = insets_of(r);
    if (r.child()) return {in.l, in.t};
    return {0, in.menu};
}

OsPoint client_origin_on_screen(const WinRec& r) {
    const Insets in = insets_of(r);
    // Worked wide: a child of a window far off the screen is further still,
    // and held at the integers' end.
    std::int64_t x = std::int64_t{r.rect.left} + in.l, y = std::int64_t{r.rect.top} + in.t;
    if (r.child()) {
        if (WinRec* pr = rec(r.parent)) {
            const OsPoint o = client_origin_on_screen(*pr);
            x += o.x;
            y += o.y;
        }
    }
    return {os_hold_i32(x), os_hold_i32(y)};
}

namespace {

QRect widget_geometry(const WinRec& r) {
    if (r.child()) {
        QPoint base;
        if (WinRec* pr = rec(r.parent)) base = client_origin_in_widget(*pr);
        return QRect(base.x() + r.rect.left, base.y() + r.rect.top, std::max(0, r.rect.width()),
                     std::max(0, r.rect.height()));
    }
    const Insets in = insets_of(r);
    const std::int32_t top = in.t - in.menu;
    return QRect(r.rect.left + in.l, r.rect.top + top, std::max(0, r.rect.width() - in.l - in.r),
                 std::max(0, r.rect.height() - top - in.b));
}

// A client surface of the given size, not yet filled, its pages asked for
// in one request: the first fill of a new window then pays no fault per 4 KB.
QImage fresh_surface(std::int32_t w, std::int32_t h) {
    QImage img(w, h, QImage::Format_RGB32);
    if (!img.isNull()) os_populate(img.bits(), static_cast<std::size_t>(img.sizeInBytes()));
    return img;
}

// After a change of rectangle, state or scroll bars: the surface and widgets
// follow, the uncovered room is repainted and the window told its new size.
void refit(OsWindow h, OsPoint before, std::int32_t oldstate, bool redraw) {
    WinRec* r = rec(h);
    if (!r) return;
    const std::int32_t nstate = r->state;
    fit_menu_rows(*r);
    resize_surface(*r);
    sync_widget(*r);
    for (OsWindow c : os_child_windows(h))
        if (WinRec* cr = rec(c)) sync_widget(*cr);
    const OsPoint after = client_size(*r);
    if (redraw && (after.x != before.x || after.y != before.y)) {
        if (r->class_style & (OS_CS_HREDRAW | OS_CS_VREDRAW))
            invalidate_all(*r);
        else if (after.x > 0 && after.y > 0) {
            // Only the newly uncovered strips need painting.
            const OsRect right{before.x, 0, after.x, after.y};
            const OsRect bottom{0, before.y, after.x, after.y};
            if (after.x > before.x) os_invalidate_rect(h, &right, true);
            if (after.y > before.y) os_invalidate_rect(h, &bottom, true);
        }
    }
    if (after.x != before.x || after.y != before.y || nstate != oldstate) {
        const std::uintptr_t kind =
            nstate == 1 ? OS_SIZE_MINIMIZED : (nstate == 2 ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED);
        os_send_message(h, OSM_SIZE, kind, os_make_lparam(after.x, after.y));
    }
}

}  // namespace

// Keeps the retained image at the client size; what was drawn stays, new
// room gets the class background.
void resize_surface(WinRec& r) {
    if (r.background == OS_NO_BRUSH && !r.retained) return;
    const OsPoint cs = client_size(r);
    if (r.surface.width() == cs.x && r.surface.height() == cs.y && !r.surface.isNull()) return;
    if (cs.x <= 0 || cs.y <= 0) return;  // a minimised window keeps its picture
    // A surface that only gets smaller keeps its memory: the new one is the
    // old one's top left corner, which is all a copy would keep. Fresh pages
    // cost a new process far more than the copy (the root window shrinks
    // as its tool bar comes). A surface shared with a copy is not written
    // through.
    if (!r.surface.isNull() && cs.x <= r.surface.width() && cs.y <= r.surface.height() &&
        r.surface.format() == QImage::Format_RGB32 && r.surface.isDetached()) {
        auto* owner = new QImage(std::move(r.surface));
        r.surface = QImage(
            const_cast<uchar*>(owner->constBits()), cs.x, cs.y, owner->bytesPerLine(), QImage::Format_RGB32,
            [](void* held) { delete static_cast<QImage*>(held); }, owner);
        return;
    }
    QImage img = fresh_surface(cs.x, cs.y);
    img.fill(qcolour(r.background == OS_NO_BRUSH ? os_sys_colour(OS_COLOR_BTNFACE) : static_cast<std::uint32_t>(r.background)));
    if (!r.surface.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, r.surface);
    }
    r.surface = img;
}

// The rectangle of a maximised window that asks for nothing else: its
// parent's client area (the screen for a top-level window) with the frame
// outside it.
OsRect default_maximised_rect(const WinRec& r) {
    const Insets in = insets_of(r);
    if (r.child()) {
        OsPoint pc{0, 0};
        if (WinRec* pr = rec(r.parent)) pc = client_size(*pr);
        return {-in.l, -in.t + in.menu, pc.x + in.r, pc.y + in.b};
    }
    const OsConfig& c = os_config();
    return {-in.l, -in.l, c.screen_width + in.r, c.screen_height + in.b};
}

OsRect minimised_rect(const WinRec& r) {
    const OsConfig& c = os_config();
    const std::int32_t h = c.caption_height + 2 * c.sizing_border;
    if (r.child()) {
        OsPoint pc{0, 0};
        if (WinRec* pr = rec(r.parent)) pc = client_size(*pr);
        return {0, pc.y - h, 160, pc.y};
    }
    return {-32000, -32000, -32000 + 160, -32000 + h};
}

// The menu bar's rows at the frame's present width and menu.
void fit_menu_rows(WinRec& r) {
    r.menu_rows = 1;
    if (r.menu && !r.child() && window_system().menu_bar_rows) r.menu_rows = std::max(1, window_system().menu_bar_rows(r.h));
}

// Applies a new rectangle and state; tells the window when its client size changed.
void apply_geometry(OsWindow h, const OsRect& nr, std::int32_t nstate, bool redraw) {
    WinRec* r = rec(h);
    if (!r) return;
    const OsPoint before = client_size(*r);
    const OsRect old = r->rect;
    const std::int32_t oldstate = r->state;
    r->rect = nr;
    r->state = nstate;
    refit(h, before, oldstate, redraw);
    if (rec(h) && (old.left != nr.left || old.top != nr.top)) {
        const OsPoint o = rec(h) ? OsPoint{nr.left, nr.top} : OsPoint{};
        os_send_message(h, OSM_MOVE, 0, os_make_lparam(o.x, o.y));
    }
}

// A rectangle the window system can hold: its size within 0..OS_MAX_EXTENT,
// its corner worked out wide and moved in where the far edge would leave the
// integers, so that no width or place computed from it wraps round.
OsRect held_rect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    const std::int64_t w = std::clamp<std::int64_t>(width, 0, OS_MAX_EXTENT);
    const std::int64_t h = std::clamp<std::int64_t>(height, 0, OS_MAX_EXTENT);
    const std::int32_t l = os_hold_i32(std::min(left, INT32_MAX - w)), t = os_hold_i32(std::min(top, INT32_MAX - h));
    return {l, t, static_cast<std::int32_t>(l + w), static_cast<std::int32_t>(t + h)};
}

OsMinMaxInfo min_max_info(OsWindow h) {
    OsMinMaxInfo m;
    WinRec* r = rec(h);
    if (!r) return m;
    const OsRect full = default_maximised_rect(*r);
    m.max_position = {full.left, full.top};
    m.max_size = {full.width(), full.height()};
    m.min_track = {0, 0};
    m.max_track = {OS_MAX_EXTENT, OS_MAX_EXTENT};
    os_send_message(h, OSM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&m));
    m.max_track.x = std::max(m.max_track.x, m.min_track.x);
    m.max_track.y = std::max(m.max_track.y, m.min_track.y);
    return m;
}

void client_refit(OsWindow h, OsPoint before) {
    if (WinRec* r = rec(h)) refit(h, before, r->state, true);
}

void user_geometry(OsWindow h, const QRect& g) {
    WinRec* r = rec(h);
    if (!r || r->child()) return;
    const Insets in = insets_of(*r);
    const std::int32_t top = in.t - in.menu;
    OsRect nr{g.x() - in.l, g.y() - top, g.x() + g.width() + in.r, g.y() + g.height() + in.b};
    // The window keeps within its tracking sizes.
    const OsMinMaxInfo limits = min_max_info(h);
    if (!(r = rec(h))) return;
    nr.right = nr.left + std::clamp(nr.width(), limits.min_track.x, std::max(limits.min_track.x, limits.max_track.x));
    nr.bottom = nr.top + std::clamp(nr.height(), limits.min_track.y, std::max(limits.min_track.y, limits.max_track.y));
    if (nr == r->rect) {
        sync_widget(*r);
        return;
    }
    if (r->state == 0) r->normal = nr;
    apply_geometry(h, nr, r->state, true);
}

void sync_widget(WinRec& r) {
    if (!r.widget) return;
    const QRect g = widget_geometry(r);
    if (r.widget->geometry() != g) {
        if (!r.child()) {
            r.expected_sizes.push_back(g.size());
            if (r.expected_sizes.size() > 16) r.expected_sizes.erase(r.expected_sizes.begin());
        }
        r.widget->setGeometry(g);
    }
    const bool vis = (r.style & OS_WS_VISIBLE) != 0;
    if (r.widget->isVisibleTo(r.widget->parentWidget() ? r.widget->parentWidget() : r.widget) != vis ||
        r.widget->isHidden() == vis) {
        r.widget->setVisible(vis);
    }
    r.widget->setEnabled(!(r.style & OS_WS_DISABLED));
}

// Raises a window; a top-level window's owned windows come back over it,
// in their order, since an owner never lies above what it owns. A top-level
// window stays where it is while a notice of the window system about
// another window than the one the program last activated is handled
// (set_active_window).
void raise_window(OsWindow w) {
    WinRec* r = rec(w);
    if (!r || !r->widget) return;
    if (!r->child() && window_system().other_notice) return;
    r->widget->raise();
    if (r->child()) return;
    std::vector<WinRec*> owned;
    for (auto& [h, o] : window_system().windows)
        if (!o->child() && o->owner == w && o->widget && o->widget->isVisible()) owned.push_back(o.get());
    std::sort(owned.begin(), owned.end(), [](const WinRec* a, const WinRec* b) { return a->z < b->z; });
    for (WinRec* o : owned) raise_window(o->h);
}

namespace {

// Places a child right after a sibling in the z-order.
bool place_after(OsWindow w, OsWindow after) {
    WinRec* r = rec(w);
    WinRec* a = rec(after);
    if (!r || !a || w == after || !r->child() || !a->child() || a->parent != r->parent) return false;
    std::vector<OsWindow> order = os_child_windows(r->parent);
    order.erase(std::find(order.begin(), order.end(), w));
    order.insert(std::find(order.begin(), order.end(), after) + 1, w);
    for (OsWindow h : order) rec(h)->z = ++window_system().next_z;
    return true;
}

}  // namespace

}  // namespace osw

using namespace osw;

// ---- geometry ------------------------------------------------------------------

bool os_get_window_rect(OsWindow w, OsRect& out) {
    WinRec* r = rec(w);
    if (!r) return false;
    out = r->rect;
    if (r->child()) {
        if (WinRec* pr = rec(r->parent)) {
            const OsPoint o = client_origin_on_screen(*pr);
            out = {os_hold_i32(std::int64_t{out.left} + o.x), os_hold_i32(std::int64_t{out.top} + o.y),
                   os_hold_i32(std::int64_t{out.right} + o.x), os_hold_i32(std::int64_t{out.bottom} + o.y)};
        }
    }
    return true;
}

bool os_get_client_rect(OsWindow w, OsRect& out) {
    WinRec* r = rec(w);
    if (!r) return false;
    const OsPoint cs = client_size(*r);
    out = {0, 0, cs.x, cs.y};
    return true;
}

bool os_client_to_screen(OsWindow w, OsPoint& p) {
    WinRec* r = rec(w);
    if (!r) return false;
    // A point near the integers' ends stays at their end, not round them.
    const OsPoint o = client_origin_on_screen(*r);
    p.x = os_hold_i32(std::int64_t{p.x} + o.x);
    p.y = os_hold_i32(std::int64_t{p.y} + o.y);
    return true;
}

bool os_screen_to_client(OsWindow w, OsPoint& p) {
    WinRec* r = rec(w);
    if (!r) return false;
    const OsPoint o = client_origin_on_screen(*r);
    p.x = os_hold_i32(std::int64_t{p.x} - o.x);
    p.y = os_hold_i32(std::int64_t{p.y} - o.y);
    return true;
}

void os_adjust_window_rect(OsRect& r, std::uint32_t style, bool menu, std::uint32_t ex_style) {
    // A menu bar belongs to a top-level window only, but the adjustment adds
    // it for any style asked with one, as callers combine two adjustments.
    Insets in = insets_of(style & ~OS_WS_CHILD, ex_style, menu);
    r.left -= in.l;
    r.top -= in.t;
    r.right += in.r;
    r.bottom += in.b;
}

bool os_set_window_pos(OsWindow w, OsWindow insert_after, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::uint32_t flags) {
    WinRec* r = rec(w);
    if (!r) return false;
    if (flags & OS_SWP_HIDEWINDOW) os_show_window(w, OS_SW_HIDE);
    r = rec(w);
    if (!r) return false;
    if (!(flags & OS_SWP_NOMOVE) || !(flags & OS_SWP_NOSIZE)) {
        const OsRect& at = r->rect;
        const bool move = !(flags & OS_SWP_NOMOVE), size = !(flags & OS_SWP_NOSIZE);
        const OsRect nr = held_rect(move ? x : at.left, move ? y : at.top,
                                    size ? width : std::int64_t{at.right} - at.left,
                                    size ? height : std::int64_t{at.bottom} - at.top);
        if (r->state == 0) r->normal = nr;
        apply_geometry(w, nr, r->state, !(flags & OS_SWP_NOREDRAW));
    }
    // A window placed after a sibling takes the place after it in the order
    // of the children; on the screen it is still drawn over what it overlaps
    // (a tab page over its tab field).
    if (!(flags & OS_SWP_NOZORDER) && insert_after != OS_HWND_TOP) place_after(w, insert_after);
    if (!(flags & OS_SWP_NOZORDER) && rec(w) && rec(w)->widget && (rec(w)->child() || !os_app_headless()))
        raise_window(w);
    if ((flags & OS_SWP_SHOWWINDOW) && rec(w))
        os_show_window(w, (flags & OS_SWP_NOACTIVATE) ? OS_SW_SHOWNOACTIVATE : OS_SW_SHOW);
    return rec(w) != nullptr;
}

bool os_move_window(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    bool repaint) {
    return os_set_window_pos(w, 0, x, y, width, height, OS_SWP_NOZORDER | OS_SWP_NOACTIVATE |
                                                            (repaint ? 0u : OS_SWP_NOREDRAW));
}

OsPoint os_work_area_offset() { return {0, 0}; }

OsPoint os_desktop_view_size() { return {os_config().screen_width, os_config().screen_height}; }

OsRect os_work_area() {
    const OsPoint off = os_work_area_offset();
    return {off.x, off.y, os_config().screen_width, os_config().screen_height};
}

bool os_get_window_placement(OsWindow w, OsPlacement& p) {
    WinRec* r = rec(w);
    if (!r) return false;
    p.show = r->state == 1 ? OS_SW_SHOWMINIMIZED : (r->state == 2 ? OS_SW_SHOWMAXIMIZED : OS_SW_SHOWNORMAL);
    p.normal = r->state == 0 ? r->rect : r->normal;
    if (!r->child()) {
        const OsPoint off = os_work_area_offset();
        p.normal.left -= off.x;
        p.normal.right -= off.x;
        p.normal.top -= off.y;
        p.normal.bottom -= off.y;
    }
    return true;
}

bool os_set_window_placement(OsWindow w, const OsPlacement& p) {
    WinRec* r = rec(w);
    if (!r) return false;
    const OsPoint off = r->child() ? OsPoint{0, 0} : os_work_area_offset();
    const OsRect& q = p.normal;
    const OsRect n = held_rect(std::int64_t{q.left} + off.x, std::int64_t{q.top} + off.y,
                               std::int64_t{q.right} - q.left, std::int64_t{q.bottom} - q.top);
    r->normal = n;
    const bool stays_normal = p.show != OS_SW_SHOWMINIMIZED && p.show != OS_SW_SHOWMAXIMIZED &&
                              p.show != OS_SW_MINIMIZE && p.show != OS_SW_SHOWMINNOACTIVE;
    // Shown without activation, a minimised or maximised window comes back
    // to its normal rectangle as with the normal show, and the active window
    // stays the one it was.
    if (stays_normal && (r->state == 0 || p.show == OS_SW_SHOWNOACTIVATE)) {
        apply_geometry(w, n, 0, true);
        if (p.show != OS_SW_HIDE && rec(w)) os_show_window(w, p.show);
        return rec(w) != nullptr;
    }
    return os_show_window(w, p.show), rec(w) != nullptr;
}
