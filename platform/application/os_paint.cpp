// Painting: the update area of a window, from which paint messages are
// made when the queue is idle, and the retained surfaces, read, filled and
// grabbed directly.
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "platform/application/os_window_p.h"

namespace osw {

// Marks the whole client area as needing paint. A window whose client width or height is zero or
// less gets nothing marked, and its has_update flag stays as it was.
void invalidate_all(WinRec& r) {
    const OsPoint cs = client_size(r);
    if (cs.x <= 0 || cs.y <= 0) return;
    r.has_update = true;
    r.update = {0, 0, cs.x, cs.y};
    if (r.widget) r.widget->update();
}

// The window itself is invalidated whether or not it is visible. The recursion only follows
// visible children, so a hidden child keeps its own update area, and so do all of its descendants.
void invalidate_tree(OsWindow h) {
    if (WinRec* r = rec(h)) invalidate_all(*r);
    for (OsWindow c : os_child_windows(h)) {
        WinRec* cr = rec(c);
        if (cr && (cr->style & OS_WS_VISIBLE)) invalidate_tree(c);
    }
}

}  // namespace osw

using namespace osw;

// ---- painting ------------------------------------------------------------------

bool os_invalidate_rect(OsWindow w, const OsRect* r0, bool) {
    WinRec* r = rec(w);
    if (!r) return false;
    const OsPoint cs = client_size(*r);
    // A null rectangle means the whole client area. The rectangle is then clipped to the client
    // area: for example, {-5,10,300,50} in a 200x100 client becomes {0,10,200,50}.
    OsRect a = r0 ? *r0 : OsRect{0, 0, cs.x, cs.y};
    a.left = std::max(a.left, 0);
    a.top = std::max(a.top, 0);
    a.right = std::min(a.right, cs.x);
    a.bottom = std::min(a.bottom, cs.y);
    // A rectangle that clips to nothing still returns true and leaves any existing update area
    // unchanged.
    if (a.empty()) return true;
    // The update area stays a single bounding box. For example, {0,0,10,10} merged with
    // {20,20,30,30} gives {0,0,30,30}, so the gap between them is repainted too.
    if (r->has_update) {
        r->update.left = std::min(r->update.left, a.left);
        r->update.top = std::min(r->update.top, a.top);
        r->update.right = std::max(r->update.right, a.right);
        r->update.bottom = std::max(r->update.bottom, a.bottom);
    } else {
        r->update = a;
        r->has_update = true;
    }
    if (r->widget) r->widget->update();
    return true;
}

bool os_validate_rect(OsWindow w, const OsRect* r0) {
    WinRec* r = rec(w);
    if (!r) return false;
    // A null rectangle validates the whole window.
    if (!r0) {
        r->has_update = false;
        r->update = {};
        return true;
    }
    // The update area is kept as one box: validating it whole clears it, a
    // validated band across a whole side trims it, anything else leaves it.
    OsRect& u = r->update;
    if (!r->has_update) return true;
    if (r0->left <= u.left && r0->top <= u.top && r0->right >= u.right && r0->bottom >= u.bottom) {
        r->has_update = false;
        u = {};
    } else if (r0->left <= u.left && r0->right >= u.right) {
        // For example, with update {0,0,100,100}, validating {0,0,100,40} moves top to 40. A
        // middle band such as {0,30,100,60} touches neither edge and leaves the box unchanged.
        if (r0->top <= u.top && r0->bottom > u.top) u.top = r0->bottom;
        else if (r0->bottom >= u.bottom && r0->top < u.bottom) u.bottom = r0->top;
    } else if (r0->top <= u.top && r0->bottom >= u.bottom) {
        if (r0->left <= u.left && r0->right > u.left) u.left = r0->right;
        else if (r0->right >= u.right && r0->left < u.right) u.right = r0->left;
    }
    // A trim can leave zero height or width, and that counts as nothing left to paint.
    if (r->has_update && u.empty()) {
        r->has_update = false;
        u = {};
    }
    return true;
}

bool os_get_update_rect(OsWindow w, OsRect& out, bool) {
    // The image is retained, so nothing is lost and no background is erased.
    WinRec* r = rec(w);
    if (!r || !r->has_update) {
        out = {};
        return false;
    }
    out = r->update;
    return true;
}

bool os_update_window(OsWindow w) {
    WinRec* r = rec(w);
    if (!r) return false;
    // The paint message goes out only when something is pending and the window is visible. This
    // function does not clear the update area itself.
    if (r->has_update && os_is_window_visible(w)) os_send_message(w, OSM_PAINT, 0, 0);
    return true;
}

// ---- retained surfaces ----------------------------------------------------------

OsPoint os_surface_size(OsWindow w) {
    WinRec* r = rec(w);
    if (!r || r->surface.isNull()) return {0, 0};
    return {r->surface.width(), r->surface.height()};
}

bool os_surface_fill(OsWindow w, const OsRect& a, std::uint32_t colour) {
    WinRec* r = rec(w);
    if (!r || r->surface.isNull()) return false;
    QPainter p(&r->surface);
    p.fillRect(QRect(a.left, a.top, a.width(), a.height()), qcolour(colour));
    if (r->widget) r->widget->update();
    return true;
}

std::int64_t os_surface_pixel(OsWindow w, std::int32_t x, std::int32_t y) {
    WinRec* r = rec(w);
    if (!r || r->surface.isNull() || !r->surface.valid(x, y)) return -1;
    const QRgb c = r->surface.pixel(x, y);
    // The colour is packed with red in the low byte, then green, then blue, and alpha is dropped.
    // For example, opaque pure blue gives 0xFF0000. Any colour is non-negative, so -1 cannot be
    // mistaken for one.
    return static_cast<std::int64_t>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

bool os_grab_window_png(OsWindow w, const std::string& file) {
    WinRec* r = rec(w);
    if (!r || !r->widget) return false;
    // This renders the widget rather than reading the retained surface, so the file shows whatever
    // the widget paints on screen.
    const QPixmap pm = r->widget->grab();
    return pm.save(QString::fromUtf8(file.c_str()), "PNG");
}
