// The tab control ("SysTabControl32"): items with a text and 8 bytes of item
// data, the current item, and the display area below the tabs. A click on
// another tab asks the parent (OS_TCN_SELCHANGING, non-zero refuses) and
// then tells it (OS_TCN_SELCHANGE), both as OSM_NOTIFY.
#include <QFontMetrics>

#include "platform/controls/os_control_p.h"

namespace osw {

namespace {

// cur is -1 only while there are no items; inserting into an empty control makes item 0 current.
struct TabData : ControlData {
    std::vector<OsTabItem> items;
    std::int32_t cur = -1;
};

// The tab strip's height follows the control's font, 8 pixels above the text height.
std::int32_t strip_height(const WinRec& r) { return QFontMetrics(control_font(r)).height() + 8; }

// The header lives on this stack frame, so the parent must use it before returning; the parent's
// return value goes back to the caller, and a control without a parent gets 0.
std::intptr_t tell(OsWindow w, std::int32_t code) {
    WinRec* r = rec(w);
    if (!r || !r->parent) return 0;
    OsNotifyHeader h{w, static_cast<std::uintptr_t>(r->id), code};
    return os_send_message(r->parent, OSM_NOTIFY, static_cast<std::uintptr_t>(r->id), reinterpret_cast<std::intptr_t>(&h));
}

// Each tab is as wide as its text in the control's font plus 12 pixels; every layout and hit test
// below sums these widths from x 2.
std::int32_t tab_width(const WinRec& r, const OsTabItem& t) {
    return QFontMetrics(control_font(r)).horizontalAdvance(qtext(t.text)) + 12;
}

void user_select(OsWindow w, TabData* d, std::int32_t i) {
    // Out-of-range and already-current indexes do nothing and send no notification.
    if (i < 0 || i >= static_cast<std::int32_t>(d->items.size()) || i == d->cur) return;
    if (tell(w, OS_TCN_SELCHANGING)) return;
    // The window may no longer exist once the parent has answered; then the selection is left
    // untouched.
    if (!rec(w)) return;
    // The selection changes before OS_TCN_SELCHANGE is sent, so a parent that asks for the current
    // item then gets the new one.
    d->cur = i;
    control_repaint(w);
    tell(w, OS_TCN_SELCHANGE);
}

std::intptr_t tab_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    TabData* d = control_data<TabData>(w);
    if (!r || !d) return 0;
    const auto n = static_cast<std::int32_t>(d->items.size());
    const auto idx = static_cast<std::int32_t>(wp);
    switch (m) {
    case OSM_GETDLGCODE: return DLGC_WANTARROWS;
    // Up to 8 bytes of extra data are accepted and larger sizes refused; nothing is stored.
    case TCM_SETITEMEXTRA: return wp <= 8 ? 1 : 0;
    case TCM_GETITEMCOUNT: return n;
    case TCM_INSERTITEM: {
        const auto* it = reinterpret_cast<const OsTabItem*>(lp);
        if (!it || idx < 0) return -1;
        // An index past the end appends. A current item at or after the insertion point shifts
        // along: with cur 2, inserting at 1 makes cur 3.
        const std::int32_t at = std::min(idx, n);
        d->items.insert(d->items.begin() + at, *it);
        if (d->cur < 0) d->cur = 0;
        else if (d->cur >= at && n > 0) ++d->cur;
        control_repaint(w);
        return at;
    }
    case TCM_GETITEM:
    case TCM_SETITEM: {
        auto* it = reinterpret_cast<OsTabItem*>(lp);
        if (!it || idx < 0 || idx >= n) return 0;
        // Both reading and writing an item repaint the control.
        if (m == TCM_GETITEM) *it = d->items[static_cast<std::size_t>(idx)];
        else d->items[static_cast<std::size_t>(idx)] = *it;
        control_repaint(w);
        return 1;
    }
    case TCM_DELETEALLITEMS:
        d->items.clear();
        d->cur = -1;
        control_repaint(w);
        return 1;
    case TCM_GETCURSEL: return d->cur;
    // A program's own selection change sends no notifications, unlike a click or key; it returns
    // the old index, or -1 for a bad index without changing anything.
    case TCM_SETCURSEL: {
        const std::int32_t old = d->cur;
        if (idx < 0 || idx >= n) return -1;
        d->cur = idx;
        control_repaint(w);
        return old;
    }
    case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<OsRect*>(lp);
        if (!rc || idx < 0 || idx >= n) return 0;
        std::int32_t left = 2;
        for (std::int32_t i = 0; i < idx; ++i) left += tab_width(*r, d->items[static_cast<std::size_t>(i)]);
        // The current tab stands 2 pixels higher, as it is drawn.
        *rc = {left, idx == d->cur ? 0 : 2, left + tab_width(*r, d->items[static_cast<std::size_t>(idx)]), strip_height(*r)};
        return 1;
    }
    case TCM_HITTEST: {
        const auto* pt = reinterpret_cast<const OsPoint*>(lp);
        // Points above or below the strip hit nothing; along the strip, only x decides the tab.
        if (!pt || pt->y < 0 || pt->y >= strip_height(*r)) return -1;
        std::int32_t left = 2;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t wdt = tab_width(*r, d->items[static_cast<std::size_t>(i)]);
            if (pt->x >= left && pt->x < left + wdt) return i;
            left += wdt;
        }
        return -1;
    }
    case TCM_SETCURFOCUS:
        // This goes through the same path as a click, so the parent may refuse it.
        user_select(w, d, idx);
        return 0;
    case TCM_ADJUSTRECT: {
        // wp 0: from the window rectangle to the display area; else the reverse.
        auto* rc = reinterpret_cast<OsRect*>(lp);
        if (!rc) return 0;
        const std::int32_t h = strip_height(*r);
        // A window rectangle {0, 0, 300, 200} with a 24-pixel strip gives the display area {4, 26,
        // 296, 196}; the other direction adds the same amounts back.
        if (wp == 0) {
            rc->left += 4;
            rc->right -= 4;
            rc->top += h + 2;
            rc->bottom -= 4;
        } else {
            rc->left -= 4;
            rc->right += 4;
            rc->top -= h + 2;
            rc->bottom += 4;
        }
        return 0;
    }
    case OSM_LBUTTONDOWN: {
        os_set_focus(w);
        // Both coordinates are read as signed 16-bit values, so a point left of or above the
        // control is negative and lies outside every tab.
        const std::int32_t x = static_cast<std::int16_t>(lp & 0xFFFF), y = static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
        if (y >= strip_height(*r)) return 0;
        std::int32_t left = 2;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t wdt = tab_width(*r, d->items[static_cast<std::size_t>(i)]);
            if (x >= left && x < left + wdt) {
                user_select(w, d, i);
                break;
            }
            left += wdt;
        }
        return 0;
    }
    case OSM_KEYDOWN:
        // Arrow keys move one tab; past either end user_select ignores the index, so there is no
        // wrap-around.
        if (wp == OS_VK_LEFT) user_select(w, d, d->cur - 1);
        else if (wp == OS_VK_RIGHT) user_select(w, d, d->cur + 1);
        return 0;
    case OSM_SETFOCUS:
    case OSM_KILLFOCUS:
        control_repaint(w);
        return 0;
    default:
        return control_default(w, m, wp, lp);
    }
}

void paint_tab(WinRec& r, QWidget* wg, QPainter& p) {
    TabData* d = control_data<TabData>(r.h);
    const QRect all = wg->rect();
    p.fillRect(all, qcolour(os_sys_colour(OS_COLOR_BTNFACE)));
    const int h = strip_height(r);
    p.setPen(QColor(128, 128, 128));
    // The frame around the display area starts at the strip's bottom edge.
    p.drawRect(QRect(0, h, all.width() - 1, all.height() - h - 1));
    if (!d) return;
    p.setFont(control_font(r));
    int left = 2;
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        const int wdt = tab_width(r, d->items[i]);
        const bool cur = static_cast<std::int32_t>(i) == d->cur;
        // The current tab starts at the top and reaches down to the frame; the others start 2
        // pixels lower.
        const QRect tab(left, cur ? 0 : 2, wdt, h - (cur ? 0 : 2));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(tab);
        const QString caption = qtext(d->items[i].text);
        // The caption is drawn twice, clipped to the tab: a highlight copy offset by one pixel on
        // an opaque face background, then a shadow copy over it with a transparent background,
        // which gives the raised look.
        if (d->items[i].embossed) {
            // In the tab shrunk by 2, centred, 3 pixels below its top.
            const QRect in = tab.adjusted(2, 2, -2, -2);
            const QRect line(in.left(), tab.top() + 3, in.width(), QFontMetrics(p.font()).height());
            p.save();
            p.setClipRect(in);
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setBackground(qcolour(os_sys_colour(OS_COLOR_BTNFACE)));
            p.setPen(qcolour(os_sys_colour(OS_COLOR_BTNHIGHLIGHT)));
            p.drawText(line.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, caption);
            p.setBackgroundMode(Qt::TransparentMode);
            p.setPen(qcolour(os_sys_colour(OS_COLOR_BTNSHADOW)));
            p.drawText(line, Qt::AlignHCenter | Qt::AlignTop, caption);
            p.restore();
        } else {
            p.setPen(Qt::black);
            p.drawText(tab, Qt::AlignCenter, caption);
        }
        left += wdt;
    }
}

}  // namespace

void register_tab_class() { register_control_class("SysTabControl32", tab_proc, paint_tab); }

}  // namespace osw
