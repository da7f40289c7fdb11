// The EDIT class: single- and multi-line text with a selection, read-only
// state, a text limit, the modified flag, tab stops and want-return. Keys
// and characters arrive as messages, so a subclass sees them first.
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include <optional>
#include <tuple>

#include "platform/system/os_cliptext.h"
#include "platform/drawing/os_metafile.h"

#include "platform/controls/os_control_p.h"

namespace osw {

namespace {

// Starts at 30000 characters, 65535 multi-line; no limit is the largest a text can be.
EditLimits limits_of(std::uint32_t style) {
    return {(style & OS_ES_MULTILINE) ? 65535 : 30000, 0x7FFFFFFE};
}

struct EditData : EditControlData {
    EditData() : EditControlData(limits_of(0).initial) {}
    std::int32_t start = 0, end = 0;   // selection; the caret is at end
    // The left button went down here and is still down: the selection
    // follows the pointer, which the control holds until the button is up.
    bool dragging = false;
    std::vector<std::int32_t> tabs;
    // One level of undo: the text and selection before the last change.
    bool can_undo = false;
    std::string undo_text;
    std::int32_t undo_start = 0, undo_end = 0;
};

std::int32_t text_size(const WinRec& r) { return static_cast<std::int32_t>(r.title.size()); }

void changed(OsWindow w) {
    control_repaint(w);
    notify_parent(w, EN_CHANGE);
}

// Replaces the selection with s, as far as the limit allows; false when nothing changed.
bool replace_selection(OsWindow w, const std::string& s) {
    WinRec* r = rec(w);
    EditData* d = control_data<EditData>(w);
    const std::int32_t a = std::min(d->start, d->end), b = std::max(d->start, d->end);
    const std::int32_t room = d->limit - (text_size(*r) - (b - a));
    const std::string put = s.substr(0, static_cast<std::size_t>(std::max(0, std::min<std::int32_t>(room, static_cast<std::int32_t>(s.size())))));
    if (put.empty() && a == b) return false;
    d->can_undo = true;
    d->undo_text = r->title;
    d->undo_start = d->start;
    d->undo_end = d->end;
    r->title.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), put);
    d->start = d->end = a + static_cast<std::int32_t>(put.size());
    d->modified = true;
    return true;
}

// Formatting rectangle inside a client area of w x h.
QRect format_rect(int w, int h) { return QRect(0, 0, w, h).adjusted(3, 2, -3, -2); }

// The text as painted in the formatting rectangle: one line centred
// upright, or, multi-line, lines broken at their line ends and wrapped at
// words from the top; each line placed as the style aligns it. Every
// character of the text is one of the layout (a line end's CR takes no
// room), so that positions in the text are positions in the layout, and
// the paint, the caret, a click and the caller asking where a character
// lies all see the same places.
class Laid {
public:
    // area: the formatting rectangle, of the client area by default.
    Laid(const WinRec& r, const std::vector<std::int32_t>& tabs, std::optional<QRect> in = std::nullopt) {
        const OsPoint cs = client_size(r);
        const QRect area = in ? *in : format_rect(cs.x, cs.y);
        const bool multi = (r.style & OS_ES_MULTILINE) != 0;
        QString s = qtext(r.title);
        if (multi)
            for (QChar& c : s) {
                if (c == QLatin1Char('\r')) c = QChar(0x200B);
                else if (c == QLatin1Char('\n')) c = QChar::LineSeparator;
            }
        const QFont font = control_font(r);
        layout_.setText(s);
        layout_.setFont(font);
        QTextOption o;
        o.setWrapMode(multi ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        // Tab stops are in dialog units, four to a character's average width:
        // one value repeats, several are the stops; none, every 32 units.
        const qreal unit = QFontMetricsF(font).averageCharWidth() / 4;
        if (tabs.size() > 1) {
            QList<QTextOption::Tab> stops;
            for (std::int32_t t : tabs) stops.append(QTextOption::Tab(t * unit, QTextOption::LeftTab));
            o.setTabs(stops);
        } else {
            o.setTabStopDistance((tabs.empty() || tabs[0] <= 0 ? 32 : tabs[0]) * unit);
        }
        layout_.setTextOption(o);
        layout_.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(multi ? area.width() : 1e9);
            // Aligned as the single line always was: its end on the
            // rectangle's last pixel, or the room halved.
            const qreal room = area.width() - line.horizontalAdvance();
            qreal x = 0;
            if (r.style & OS_ES_RIGHT) x = room - 1;
            else if (r.style & OS_ES_CENTER) x = std::trunc(room / 2);
            line.setPosition(QPointF(x, y));
            y += line.height();
        }
        layout_.endLayout();
        origin_ = QPointF(area.left(), area.top());
        if (!multi) origin_.ry() += (area.height() - QFontMetrics(font).height()) / 2;
        clip_ = area;
    }

    // The position nearest to a point of the client area: on the line
    // under it, or the nearest line above or below.
    std::int32_t at(QPoint p) const {
        const int n = layout_.lineCount();
        if (n == 0) return 0;
        const QPointF q = QPointF(p) - origin_;
        int i = 0;
        while (i + 1 < n && q.y() >= layout_.lineAt(i).rect().bottom()) ++i;
        return inside_line_end(layout_.lineAt(i).xToCursor(q.x()));
    }

    // Top-left of the character i.
    QPoint top_left(std::int32_t i) const {
        const QTextLine line = line_of(i);
        if (!line.isValid()) return origin_.toPoint();
        return QPoint(static_cast<int>(std::lround(origin_.x() + line.cursorToX(i))),
                      static_cast<int>(std::lround(origin_.y() + line.y())));
    }

    // The position a line up (-1) or down (1) from i, as near its place
    // across as that line has one; i itself on the first or last line.
    std::int32_t line_step(std::int32_t i, int by) const {
        const QTextLine line = line_of(i);
        if (!line.isValid()) return i;
        const int to = line.lineNumber() + by;
        if (to < 0 || to >= layout_.lineCount()) return i;
        return inside_line_end(layout_.lineAt(to).xToCursor(line.cursorToX(i)));
    }

    void draw(QPainter& p, std::int32_t from, std::int32_t to, const QColor& pen, std::optional<std::int32_t> caret) const {
        QList<QTextLayout::FormatRange> selected;
        if (from != to) {
            QTextLayout::FormatRange f;
            f.start = from;
            f.length = to - from;
            f.format.setBackground(QColor(0, 120, 215));
            f.format.setForeground(Qt::white);
            selected.append(f);
        }
        p.setPen(pen);
        p.setClipRect(clip_);
        layout_.draw(&p, origin_, selected, clip_);
        if (caret) layout_.drawCursor(&p, origin_, *caret, 1);
    }

private:
    QTextLine line_of(std::int32_t i) const {
        const int n = layout_.lineCount();
        if (n == 0) return {};
        const QTextLine line = layout_.lineForTextPosition(i);
        return line.isValid() ? line : layout_.lineAt(n - 1);
    }
    // Never between a line end's CR and its LF.
    std::int32_t inside_line_end(int i) const {
        const QString& s = layout_.text();
        if (i > 0 && i < s.size() && s.at(i - 1) == QChar(0x200B) && s.at(i) == QChar::LineSeparator) --i;
        return i;
    }

    QTextLayout layout_;
    QPointF origin_;
    QRect clip_;
};

// The position one character on from i, back (-1) or forth (1): a line
// end's CR and LF are passed as one.
std::int32_t step(const WinRec& r, std::int32_t i, int by) {
    const std::int32_t n = text_size(r);
    const auto crlf_at = [&](std::int32_t k) { return k >= 0 && k + 1 < n && r.title[k] == '\r' && r.title[k + 1] == '\n'; };
    if (by < 0) return i <= 0 ? 0 : i - (crlf_at(i - 2) ? 2 : 1);
    return i >= n ? n : i + (crlf_at(i) ? 2 : 1);
}

QPoint point_of(std::intptr_t lp) {
    return QPoint(static_cast<std::int16_t>(lp & 0xFFFF), static_cast<std::int16_t>((lp >> 16) & 0xFFFF));
}

// A press with the left button puts the caret there and holds the pointer,
// so that the moves that follow reach the control (and whoever subclasses
// it) even beyond its edges; they stretch the selection from the press.
std::intptr_t button_down(OsWindow w, const WinRec& r, EditData& d, std::intptr_t lp) {
    os_set_focus(w);
    d.start = d.end = Laid(r, d.tabs).at(point_of(lp));
    d.dragging = true;
    os_set_capture(w);
    control_repaint(w);
    return 0;
}

void drag_end(OsWindow w, EditData& d) {
    if (!d.dragging) return;
    d.dragging = false;
    if (os_get_capture() == w) os_release_capture();
}

std::intptr_t mouse_move(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t wp, std::intptr_t lp) {
    if (!d.dragging) return 0;
    // The pointer was taken by another window, or the button came up where
    // the control heard nothing of it.
    if (os_get_capture() != w || !(wp & OS_MK_LBUTTON)) {
        drag_end(w, d);
        return 0;
    }
    const std::int32_t at = Laid(r, d.tabs).at(point_of(lp));
    if (at != d.end) {
        d.end = at;
        control_repaint(w);
    }
    return 0;
}

// ---- one handler a message ----

std::intptr_t set_text(OsWindow w, WinRec& r, EditData& d, std::intptr_t lp) {
    r.title = lp ? std::string(reinterpret_cast<const char*>(lp)) : std::string();
    d.start = d.end = 0;
    d.modified = false;
    d.can_undo = false;
    changed(w);
    return 1;
}

std::intptr_t dialog_code(const WinRec& r, std::intptr_t lp) {
    std::intptr_t code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    const auto* msg = reinterpret_cast<const OsMsg*>(lp);
    if (r.style & OS_ES_MULTILINE) {
        const bool key = msg && msg->message == OSM_KEYDOWN;
        const bool ret = key && msg->wParam == OS_VK_RETURN;
        const bool esc = key && msg->wParam == OS_VK_ESCAPE;
        // Enter stays with the dialog unless the field wants it.
        if (!esc && (!ret || (r.style & OS_ES_WANTRETURN))) code |= DLGC_WANTALLKEYS;
    }
    return code;
}

std::intptr_t format_rectangle(const WinRec& r, std::intptr_t lp) {
    if (!lp) return 0;
    const OsPoint cs = client_size(r);
    const QRect a = format_rect(cs.x, cs.y);
    *reinterpret_cast<OsRect*>(lp) = {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    return 0;
}

std::intptr_t undo(OsWindow w, WinRec& r, EditData& d) {
    if (!d.can_undo || (r.style & OS_ES_READONLY)) return 0;
    std::swap(r.title, d.undo_text);
    std::swap(d.start, d.undo_start);
    std::swap(d.end, d.undo_end);
    d.start = edit_position(d.start, text_size(r));
    d.end = edit_position(d.end, text_size(r));
    d.modified = true;
    changed(w);
    return 1;
}

// Copy, cut, paste and clear, in the clipboard's text format.
std::intptr_t clipboard(OsWindow w, WinRec& r, EditData& d, std::uint32_t m) {
    const bool readonly = (r.style & OS_ES_READONLY) != 0;
    if (m == OSM_COPY || m == OSM_CUT) {
        const std::int32_t a = std::min(d.start, d.end), b = std::max(d.start, d.end);
        if (a == b) return 0;
        if (os_open_clipboard()) {
            os_empty_clipboard();
            os_set_clipboard_text(r.title.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
            os_close_clipboard();
        }
        if (m == OSM_CUT && !readonly && replace_selection(w, "")) changed(w);
        return 0;
    }
    if (readonly) return 0;
    if (m == OSM_CLEAR) {
        if (replace_selection(w, "")) changed(w);
        return 0;
    }
    const std::optional<std::string> t = os_get_clipboard_text();
    if (!t) return 0;
    std::string put = t->substr(0, t->find('\0'));
    if (!(r.style & OS_ES_MULTILINE)) put = put.substr(0, put.find_first_of("\r\n"));
    if (replace_selection(w, put)) changed(w);
    return 0;
}

std::intptr_t set_tab_stops(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t wp, std::intptr_t lp) {
    if (!(r.style & OS_ES_MULTILINE)) return 0;
    const auto* a = reinterpret_cast<const std::int32_t*>(lp);
    d.tabs.assign(a, a + (a ? static_cast<std::ptrdiff_t>(wp) : 0));
    control_repaint(w);
    return 1;
}

std::intptr_t typed_char(OsWindow w, const WinRec& r, EditData& d, std::int32_t c) {
    // The clipboard keys arrive as their control characters.
    if (c == 3) return edit_proc(w, OSM_COPY, 0, 0);
    if (c == 22) return edit_proc(w, OSM_PASTE, 0, 0);
    if (c == 24) return edit_proc(w, OSM_CUT, 0, 0);
    if (c == 26) return edit_proc(w, EM_UNDO, 0, 0);
    if (r.style & OS_ES_READONLY) return 0;
    const bool multi = (r.style & OS_ES_MULTILINE) != 0;
    bool did = false;
    if (c == 8) {
        if (d.start == d.end && d.end > 0) d.start = step(r, d.end, -1);
        did = replace_selection(w, "");
    } else if (c == 13) {
        if (multi) did = replace_selection(w, "\r\n");
    } else if (c == 9) {
        if (multi) did = replace_selection(w, "\t");
    } else if (c >= 32 && c != 127) {
        did = replace_selection(w, std::string(1, static_cast<char>(c)));
    }
    if (did) changed(w);
    return 0;
}

std::intptr_t key_down(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t vk) {
    const bool shift = (os_get_key_state(OS_VK_SHIFT) & 0x8000) != 0;
    std::int32_t caret = d.end;
    switch (vk) {
    case OS_VK_LEFT: caret = step(r, caret, -1); break;
    case OS_VK_RIGHT: caret = step(r, caret, 1); break;
    case OS_VK_UP:
    case OS_VK_DOWN:
        if (!(r.style & OS_ES_MULTILINE)) return 0;
        caret = Laid(r, d.tabs).line_step(caret, vk == OS_VK_UP ? -1 : 1);
        break;
    case OS_VK_HOME: caret = 0; break;
    case OS_VK_END: caret = text_size(r); break;
    case OS_VK_DELETE:
        if (r.style & OS_ES_READONLY) return 0;
        if (d.start == d.end && d.end < text_size(r)) d.end = step(r, d.end, 1);
        if (replace_selection(w, "")) changed(w);
        return 0;
    default: return 0;
    }
    d.end = caret;
    if (!shift) d.start = caret;
    control_repaint(w);
    return 0;
}

}  // namespace

std::int32_t edit_limit(std::intptr_t v, const EditLimits& limits) {
    return v <= 0 ? limits.when_zero : static_cast<std::int32_t>(std::min<std::intptr_t>(v, 0x7FFFFFFE));
}

std::int32_t edit_position(std::int64_t p, std::int32_t n) {
    return p < 0 || p > n ? n : static_cast<std::int32_t>(p);
}

std::pair<std::int32_t, std::int32_t> edit_selection_asked(std::uintptr_t wp, std::int64_t lp, std::int32_t caret,
                                                           std::int32_t n) {
    const auto a = static_cast<std::int32_t>(wp);
    if (a < 0) return {caret, caret};
    return {edit_position(a, n), edit_position(lp, n)};
}

bool edit_common(OsWindow w, EditControlData& d, const EditLimits& limits, std::int32_t start, std::int32_t end,
                 std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& out) {
    out = 0;
    switch (m) {
    case OSM_CREATE:
        d.limit = limits.initial;
        return true;
    case EM_GETSEL:
        if (wp) *reinterpret_cast<std::int32_t*>(wp) = start;
        if (lp) *reinterpret_cast<std::int32_t*>(lp) = end;
        out = os_make_lparam(start, end);
        return true;
    case EM_GETMODIFY:
        out = d.modified ? 1 : 0;
        return true;
    case EM_SETMODIFY:
        d.modified = wp != 0;
        return true;
    case EM_LIMITTEXT:
        d.limit = edit_limit(static_cast<std::intptr_t>(wp), limits);
        return true;
    case EM_GETLIMITTEXT:
        out = d.limit;
        return true;
    case EM_SETREADONLY: {
        const std::uint32_t style = os_get_style(w);
        os_set_style(w, wp ? (style | OS_ES_READONLY) : (style & ~OS_ES_READONLY));
        control_repaint(w);
        out = 1;
        return true;
    }
    case OSM_SETFOCUS:
    case OSM_KILLFOCUS:
        control_repaint(w);
        notify_parent(w, m == OSM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return true;
    default:
        return false;
    }
}

std::intptr_t edit_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    EditData* d = control_data<EditData>(w);
    if (!r || !d) return 0;
    std::intptr_t out = 0;
    if (m == OSM_KILLFOCUS) drag_end(w, *d);
    if (edit_common(w, *d, limits_of(r->style), std::min(d->start, d->end), std::max(d->start, d->end), m, wp, lp, out))
        return out;
    switch (m) {
    case OSM_SETTEXT:
        return set_text(w, *r, *d, lp);
    case OSM_GETDLGCODE:
        return dialog_code(*r, lp);
    case EM_SETSEL:
        std::tie(d->start, d->end) = edit_selection_asked(wp, lp, d->end, text_size(*r));
        control_repaint(w);
        return 0;
    case EM_REPLACESEL:
        if (replace_selection(w, lp ? std::string(reinterpret_cast<const char*>(lp)) : std::string())) changed(w);
        return 0;
    case EM_SCROLLCARET:
        return 1;
    case EM_GETRECT:
        return format_rectangle(*r, lp);
    case EM_POSFROMCHAR: {
        if (static_cast<std::intptr_t>(wp) > text_size(*r)) return -1;
        const QPoint at = Laid(*r, d->tabs).top_left(static_cast<std::int32_t>(wp));
        return os_make_lparam(at.x(), at.y());
    }
    case EM_CANUNDO:
        return d->can_undo ? 1 : 0;
    case EM_UNDO:
        return undo(w, *r, *d);
    case OSM_COPY:
    case OSM_CUT:
    case OSM_PASTE:
    case OSM_CLEAR:
        return clipboard(w, *r, *d, m);
    case EM_SETTABSTOPS:
        return set_tab_stops(w, *r, *d, wp, lp);
    case OSM_CHAR:
        return typed_char(w, *r, *d, static_cast<std::int32_t>(wp));
    case OSM_KEYDOWN:
        return key_down(w, *r, *d, wp);
    case OSM_LBUTTONDOWN:
        return button_down(w, *r, *d, lp);
    case OSM_MOUSEMOVE:
        return mouse_move(w, *r, *d, wp, lp);
    case OSM_LBUTTONUP:
        drag_end(w, *d);
        return 0;
    case OSM_LBUTTONDBLCLK:
        d->start = 0;
        d->end = text_size(*r);
        control_repaint(w);
        return 0;
    default:
        return control_default(w, m, wp, lp);
    }
}

namespace {

void paint_edit(WinRec& r, QWidget* wg, QPainter& p) {
    EditData* d = control_data<EditData>(r.h);
    const bool enabled = !(r.style & OS_WS_DISABLED);
    const bool readonly = (r.style & OS_ES_READONLY) != 0;
    std::uint32_t text = os_sys_colour(OS_COLOR_WINDOWTEXT);
    std::uint32_t back = (readonly || !enabled) ? os_sys_colour(OS_COLOR_BTNFACE) : os_sys_colour(OS_COLOR_WINDOW);
    control_colours(r.h, (readonly || !enabled) ? OSM_CTLCOLORSTATIC : OSM_CTLCOLOREDIT, text, back);
    const QRect all = wg->rect();
    p.fillRect(all, qcolour(back));
    if ((r.style & OS_WS_BORDER) || (r.ex_style & OS_WS_EX_CLIENTEDGE)) {
        p.setPen(QColor(128, 128, 128));
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
    const bool focus = os_get_focus() == r.h;
    const std::int32_t a = d ? std::min(d->start, d->end) : 0, b = d ? std::max(d->start, d->end) : 0;
    const std::vector<std::int32_t> none;
    const Laid laid(r, d ? d->tabs : none, format_rect(all.width(), all.height()));
    laid.draw(p, focus ? a : 0, focus ? b : 0, enabled ? qcolour(text) : QColor(128, 128, 128),
              focus && d ? std::optional<std::int32_t>(d->end) : std::nullopt);
}

}  // namespace

void register_edit_class() { register_control_class("EDIT", edit_proc, paint_edit, OS_CS_DBLCLKS); }

}  // namespace osw
