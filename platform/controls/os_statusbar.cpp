// The built-in window classes: the status bar ("msctls_statusbar32") and the
// plain "STATIC" window. A status bar keeps itself at the bottom of its
// parent's client area whenever it is told of a size change.
#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "platform/system/os_codepage_qt.h"
#include "platform/system/os_config.h"
#include "platform/controls/os_dialog.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window_p.h"

namespace osw {

namespace {

// The plain STATIC registered here does nothing of its own: every message goes to the default
// window procedure.
std::intptr_t static_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return os_def_window_proc(w, m, wp, lp);
}

// OSM_SB_SETPARTS accepts from 1 up to kMaxParts - 1 parts.
constexpr std::int32_t kMaxParts = 256;

}  // namespace

// Only the status bar's name is checked, so once it is present the call returns without
// registering anything; otherwise three classes get successive atoms and os_register_controls runs
// after them.
void ensure_builtin_classes() {
    auto& c = window_system().classes;
    if (c.count("msctls_statusbar32")) return;
    ClassRec sb;
    sb.cls.name = "msctls_statusbar32";
    sb.cls.proc = statusbar_proc;
    sb.cls.background = os_sys_colour(OS_COLOR_BTNFACE);
    sb.atom = window_system().next_atom++;
    sb.builtin = true;
    c[sb.cls.name] = sb;
    ClassRec stc;
    stc.cls.name = "STATIC";
    stc.cls.proc = static_proc;
    stc.atom = window_system().next_atom++;
    stc.builtin = true;
    c[stc.cls.name] = stc;
    ClassRec tb;
    tb.cls.name = "ToolbarWindow32";
    tb.cls.proc = toolbar_proc;
    tb.atom = window_system().next_atom++;
    tb.builtin = true;
    c[tb.cls.name] = tb;
    os_register_controls();
}

// A status bar keeps its part edges, texts and styles in its window record, so these messages read
// and write that record directly.
std::intptr_t statusbar_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    if (!r) return 0;
    switch (m) {
    case OSM_SIZE: {
        // Full width of the parent, its own height, at the bottom.
        WinRec* pr = rec(r->parent);
        if (!pr) return 0;
        const OsPoint pc = client_size(*pr);
        const std::int32_t h = os_config().status_bar_height;
        // The wanted rectangle spans the parent's client width at the configured height: a client
        // area of 640 by 480 with a height of 22 gives {0, 458, 640, 480}.
        const OsRect want{0, pc.y - h, pc.x, pc.y};
        // The bar is moved only when its rectangle differs, so a size message that leaves it in
        // place triggers no further move.
        if (!(want == r->rect))
            os_set_window_pos(w, 0, want.left, want.top, want.width(), want.height(),
                              OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        if (WinRec* r2 = rec(w); r2 && r2->widget) r2->widget->update();
        return 0;
    }
    case OSM_SB_SETPARTS: {
        const auto n = static_cast<std::int32_t>(wp);
        const auto* edges = reinterpret_cast<const std::int32_t*>(lp);
        // Each entry is the right edge of a part, and -1 runs to the bar's right side, as
        // OSM_SB_GETRECT and painting read it.
        if (n < 1 || n >= kMaxParts || !edges) return 0;
        // Texts and styles follow the new count: parts that remain keep theirs, new parts start
        // empty with style 0, and dropped parts lose theirs.
        r->parts.assign(edges, edges + n);
        r->part_text.resize(static_cast<std::size_t>(n));
        r->part_style.resize(static_cast<std::size_t>(n), 0);
        if (r->widget) r->widget->update();
        return 1;
    }
    case OSM_SB_GETPARTS: {
        const auto n = static_cast<std::int32_t>(wp);
        auto* out = reinterpret_cast<std::int32_t*>(lp);
        // At most wp edges are copied, none when lp is null; the return value is always the full
        // count of parts.
        for (std::int32_t i = 0; out && i < n && i < static_cast<std::int32_t>(r->parts.size()); ++i)
            out[i] = r->parts[static_cast<std::size_t>(i)];
        return static_cast<std::intptr_t>(r->parts.size());
    }
    case OSM_SB_SIMPLE:
        r->simple = wp != 0;
        if (r->widget) r->widget->update();
        return 1;
    case OSM_SB_ISSIMPLE:
        return r->simple ? 1 : 0;
    case OSM_SB_SETTEXT: {
        // The low byte of wp picks the part and the next byte carries its drawing style, which is
        // stored unshifted.
        const std::size_t part = wp & 0xFF;
        const char* t = reinterpret_cast<const char*>(lp);
        // The simple-mode text is stored even while the bar shows its parts; it is repainted at
        // once only in simple mode.
        if (part == OS_SB_SIMPLEID) {
            r->simple_text = t ? std::string(t) : std::string();
            r->simple_style = static_cast<std::int32_t>(wp & 0xFF00);
            if (r->widget && r->simple) r->widget->update();
            return 1;
        }
        // A part beyond the count set by OSM_SB_SETPARTS is refused and its text is not stored.
        if (part >= r->parts.size()) return 0;
        r->part_text[part] = t ? std::string(t) : std::string();
        r->part_style[part] = static_cast<std::int32_t>(wp & 0xFF00);
        if (r->widget) r->widget->update();
        return 1;
    }
    case OSM_SB_GETTEXT:
    case OSM_SB_GETTEXTLENGTH: {
        const std::size_t part = wp & 0xFF;
        if (part != OS_SB_SIMPLEID && part >= r->parts.size()) return 0;
        const std::string& t = part == OS_SB_SIMPLEID ? r->simple_text : r->part_text[part];
        const std::int32_t style = part == OS_SB_SIMPLEID ? r->simple_style : r->part_style[part];
        // The whole text and its terminator are copied, because no buffer size is passed: the
        // caller's buffer must hold the length plus one.
        if (m == OSM_SB_GETTEXT && lp) std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
        // The length is returned in the low 16 bits and the stored style moved up 16 bits: "Ready"
        // with style 0x200 gives 5 | 0x2000000.
        return static_cast<std::intptr_t>((t.size() & 0xFFFF) |
                                          (static_cast<std::uint32_t>(style) << 16));
    }
    case OSM_SB_GETRECT: {
        const std::size_t part = wp;
        auto* out = reinterpret_cast<OsRect*>(lp);
        if (part >= r->parts.size() || !out) return 0;
        const OsPoint cs = client_size(*r);
        // A part runs from the previous edge, clamped at 0, to its own edge, or to the client
        // width when that edge is negative: edges {100, 250, -1} in a bar 400 wide give part 2 the
        // span 250 to 400.
        const std::int32_t left = part == 0 ? 0 : std::max(0, r->parts[part - 1]);
        const std::int32_t right = r->parts[part] < 0 ? cs.x : std::min(cs.x, r->parts[part]);
        *out = {left, 0, right, cs.y};
        return 1;
    }
    default:
        return os_def_window_proc(w, m, wp, lp);
    }
}

void paint_statusbar(WinRec& r, QWidget* w, QPainter& p) {
    const QColor face = qcolour(os_sys_colour(OS_COLOR_BTNFACE));
    const QColor dark(160, 160, 160), light(255, 255, 255);
    p.fillRect(w->rect(), face);
    const int h = w->height();
    int left = 0;
    // Simple mode draws one box across the whole width with the simple text and style in place of
    // the parts.
    const std::size_t n = r.simple ? 1 : r.parts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int right = r.simple || r.parts[i] < 0 ? w->width() : std::min(w->width(), r.parts[i]);
        // The box ends 2 pixels before the next part's edge, leaving a gap between the boxes.
        const QRect box(left, 2, std::max(0, right - left - 2), h - 3);
        const int style = r.simple ? r.simple_style : r.part_style[i];
        // A style of 0x100 draws no edge and 0x200 draws light top-left and dark bottom-right
        // edges; any other style draws the reverse, a sunken box.
        if (style != 0x100) {
            const bool raised = style == 0x200;
            p.setPen(raised ? light : dark);
            p.drawLine(box.topLeft(), box.topRight());
            p.drawLine(box.topLeft(), box.bottomLeft());
            p.setPen(raised ? dark : light);
            p.drawLine(box.bottomLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomRight());
        }
        p.setPen(Qt::black);
        const std::string& t = r.simple ? r.simple_text : r.part_text[i];
        p.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   os_qstring(t));
        left = right;
    }
    // The grip is three diagonal strokes 4, 8 and 12 pixels from the bottom-right corner, drawn
    // over the last part.
    if (r.style & OS_SBARS_SIZEGRIP) {
        p.setPen(dark);
        for (int k = 4; k <= 12; k += 4) p.drawLine(w->width() - k, h - 1, w->width() - 1, h - k);
    }
}

}  // namespace osw
