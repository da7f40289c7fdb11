// The EDIT class: single- and multi-line text with a selection, read-only
// state, a text limit, the modified flag, tab stops and want-return. Keys
// and characters arrive as messages, so a subclass sees them first.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/controls/os_msgbox.h"
#include "platform/system/os_cliptext.h"
#include "platform/system/os_codepage.h"
#include "platform/drawing/os_metafile.h"

#include "platform/controls/os_control_p.h"
#include "platform/controls/os_edit_layout_p.h"
#include "platform/controls/os_edit_p.h"
#include "platform/controls/os_richedit.h"

namespace osw {

namespace {

using namespace edit_text;

// Starts at 30000 characters, 65535 multi-line; no limit is the largest a text can be.
EditLimits limits_of(std::uint32_t style) {
    return {(style & OS_ES_MULTILINE) ? 65535 : 30000, 0x7FFFFFFE};
}

std::int32_t text_size(const WinRec& r) { return static_cast<std::int32_t>(r.title.size()); }

bool multi_line(const WinRec& r) { return (r.style & OS_ES_MULTILINE) != 0; }
// A multi-line control wraps its lines unless it scrolls sideways.
bool wraps(const WinRec& r) { return multi_line(r) && !(r.style & OS_ES_AUTOHSCROLL); }

// Formatting rectangle inside a client area of w x h.
QRect format_rect(int w, int h) { return QRect(0, 0, w, h).adjusted(3, 2, -3, -2); }

// The control's font as its text is laid out: alone. A character the font
// lacks shows as the font's own box, as on the system, instead of coming
// from another face, whose ascent and descent the toolkit would give every
// line of the run of text around it, lines far from the character too: a
// line's height and baseline would then hang on text laid out elsewhere.
QFont text_font(const WinRec& r) {
    QFont f = control_font(r);
    f.setStyleStrategy(static_cast<QFont::StyleStrategy>(f.styleStrategy() | QFont::NoFontMerging));
    return f;
}

Shape shape_of(const WinRec& r, const std::vector<std::int32_t>* tabs) {
    Shape s;
    const OsPoint cs = client_size(r);
    s.width = format_rect(cs.x, cs.y).width();
    s.font = text_font(r);
    s.multi = multi_line(r);
    s.wrap = wraps(r);
    s.align = r.style & (OS_ES_RIGHT | OS_ES_CENTER);
    if (tabs) s.tabs = *tabs;
    return s;
}

struct EditData : EditControlData {
    EditData() : EditControlData(limits_of(0).initial) {}
    std::int32_t start = 0, end = 0;   // selection; the caret is at end
    // The caret stands at the end of a line that wraps rather than at the
    // start of the next one, which is the same place in the text.
    bool at_wrap = false;
    // The left button went down here and is still down: the selection
    // follows the pointer, which the control holds until the button is up.
    bool dragging = false;
    // The drag began with a double click on the word word_from..word_to:
    // it selects whole words from there.
    bool by_words = false;
    std::int32_t word_from = 0, word_to = 0;
    std::vector<std::int32_t> tabs;
    // The view: the first line shown and how far the text is moved left, in
    // pixels; wheel turns short of a notch.
    std::int32_t top = 0, left = 0, wheel = 0;
    // The view is being fitted (the scroll bar's coming or going resizes the control).
    bool fitting = false;
    // One level of undo: the last change (at undo_at, undo_text gave way to
    // undo_length characters) and the selection before it.
    bool can_undo = false;
    std::int32_t undo_at = 0, undo_length = 0;
    std::string undo_text;
    std::int32_t undo_start = 0, undo_end = 0;
    // The text laid out, kept from one message to the next.
    Layout layout;
};

// The text as painted in the formatting rectangle: the control's layout
// (laid out again only where its text or shape changed), moved by the view
// (the first line shown, how far it is moved left), one line centred
// upright. The paint, the caret, a click and the caller asking where a
// character lies all see the same places, in the client area.
class Laid {
public:
    // d: the control's layout, tab stops and view; none for the defaults.
    Laid(const WinRec& r, EditData* d);

    int line_count() const { return lay_->row_count(); }
    // Whether there is a line k (asking lays out no further than it).
    bool has_line(int k) const { return lay_->has_row(k); }
    // Lines the rectangle shows whole (one at least).
    int rows() const { return rows_; }
    int top() const { return top_; }
    int left() const { return left_; }
    // A character's average width, four dialog units.
    qreal char_width() const { return lay_->unit() * 4; }

    // Shows from line top and moved left by left pixels, each as far as
    // there is text to show.
    void view(std::int32_t top, std::int32_t left) {
        // From line top where a full view from it still shows lines of the
        // text (asking lays out no further than that), else from the line a
        // full view to the end starts at.
        if (!multi_ || top <= 0) top_ = 0;
        else if (has_line(top + rows_ - 1)) top_ = top;
        else top_ = std::clamp(top, 0, std::max(0, line_count() - rows_));
        const int last_left = wrap_ ? 0 : std::max(0, static_cast<int>(std::ceil(lay_->widest())) + 1 - area_.width());
        left_ = std::clamp(left, 0, last_left);
        origin_ = base_ - QPointF(left_, has_line(top_) ? lay_->row(top_).y : 0);
    }

    // Moves the view as little as it takes to show the caret at i, and
    // sideways a quarter of the rectangle further, so that what comes next
    // shows too.
    void follow(std::int32_t i, bool at_wrap) {
        const Row line = caret_line(i, at_wrap);
        if (!line.valid) return view(0, 0);
        int top = top_, left = left_;
        const int n = line.number;
        if (n < top) top = n;
        else if (n >= top + rows_) top = n - rows_ + 1;
        const int x = static_cast<int>(std::lround(x_of(line, i)));
        const int w = area_.width();
        if (x < left) left = x - w / 4;
        else if (x > left + w - 1) left = x - (w - 1) + w / 4;
        view(top, left);
    }

    // The place nearest to a point of the client area: on the line under
    // it, or the nearest line above or below.
    Place at(QPoint p) const {
        const int i = lay_->row_at(p.y() - origin_.y());
        if (i < 0) return {};
        return place(lay_->row(i), p.x() - origin_.x());
    }

    // The character under a point, or the place nearest to it past the end
    // of a line.
    std::int32_t char_at(QPoint p) const {
        const int i = lay_->row_at(p.y() - origin_.y());
        if (i < 0) return 0;
        return inside_line_end(lay_->cursor_at(lay_->row(i), p.x() - origin_.x(), QTextLine::CursorOnCharacter));
    }

    // Top-left of the character i.
    QPoint top_left(std::int32_t i) const {
        const Row line = caret_line(i, false);
        if (!line.valid) return origin_.toPoint();
        return QPoint(static_cast<int>(std::lround(origin_.x() + x_of(line, i))),
                      static_cast<int>(std::lround(origin_.y() + line.y)));
    }

    // The first character shown whole at the left of a single line.
    std::int32_t first_shown() const {
        if (line_count() == 0) return 0;
        const Row line = lay_->row(0);
        const int n = lay_->size();
        int i = lay_->cursor_at(line, left_, QTextLine::CursorBetweenCharacters);
        while (i < n && lay_->x_of(line, i) < left_ - 0.5) ++i;
        return i;
    }

    // The place a line up (-1) or down (1) from the caret at i, as near its
    // place across as that line has one; i itself on the first or last line.
    Place line_step(std::int32_t i, bool at_wrap, int by) const {
        const Row line = caret_line(i, at_wrap);
        if (!line.valid) return {i, at_wrap};
        const int to = line.number + by;
        if (to < 0 || !has_line(to)) return {i, at_wrap};
        return place(lay_->row(to), x_of(line, i));
    }

    // The start and the end of the caret's line as painted.
    std::int32_t line_start(std::int32_t i, bool at_wrap) const {
        const Row line = caret_line(i, at_wrap);
        return line.valid ? line.start : 0;
    }
    Place line_end(std::int32_t i, bool at_wrap) const {
        const Row line = caret_line(i, at_wrap);
        if (!line.valid) return {};
        const int e = line.end;
        if (!has_line(line.number + 1)) return {static_cast<std::int32_t>(lay_->size()), false};
        // Before a line end; a line that wraps ends where the next begins.
        if (e > 0 && lay_->text().at(e - 1) == kShownLf) return {inside_line_end(e - 1), false};
        return {e, true};
    }

    // The text with the selection from..to highlighted and, with the
    // keyboard, the caret at caret.
    void draw(QPainter& p, std::int32_t from, std::int32_t to, const QColor& pen, std::optional<Place> caret) const {
        p.setPen(pen);
        p.setClipRect(area_);
        QTextCharFormat selected;
        selected.setBackground(QColor(0, 120, 215));
        selected.setForeground(Qt::white);
        lay_->draw(p, origin_, area_, from, to, selected);
        if (!caret) return;
        const Row line = caret_line(caret->at, caret->at_wrap);
        const qreal x = origin_.x() + (line.valid ? x_of(line, caret->at) : 0);
        const qreal y = origin_.y() + (line.valid ? line.y : 0);
        const qreal h = line.valid ? line.height : QFontMetricsF(lay_->font()).height();
        p.fillRect(QRectF(std::round(x), y, 1, h), pen);
    }

private:
    // The line the caret at i shows on: at the end of a line that wraps
    // when at_wrap says so, else the line that holds i; the last line past
    // the end.
    Row caret_line(std::int32_t i, bool at_wrap) const {
        const int k = lay_->row_of(i);
        if (k < 0) return {};
        const Row line = lay_->row(k);
        if (at_wrap && line.number > 0 && i == line.start) return lay_->row(line.number - 1);
        return line;
    }
    // Across to i on its line; blanks that end a wrapped line hang past the
    // rectangle, and a caret among them stays at its right edge.
    qreal x_of(const Row& line, std::int32_t i) const {
        const qreal x = lay_->x_of(line, i);
        return wrap_ ? std::min<qreal>(x, area_.width() - 1) : x;
    }
    // The place on a line nearest to x (layout units across).
    Place place(const Row& line, qreal x) const {
        const std::int32_t i = inside_line_end(lay_->cursor_at(line, x, QTextLine::CursorBetweenCharacters));
        const bool wrapped = has_line(line.number + 1) && i > line.start && i == line.end &&
                             lay_->text().at(i - 1) != kShownLf;
        return {i, wrapped};
    }
    // Never between a line end's CR and its LF.
    std::int32_t inside_line_end(int i) const {
        const QString& s = lay_->text();
        if (i > 0 && i < s.size() && s.at(i - 1) == kShownCr && s.at(i) == kShownLf) --i;
        return i;
    }

    std::optional<Layout> own_;
    const Layout* lay_ = nullptr;
    QRect area_;
    bool multi_ = false, wrap_ = false;
    int rows_ = 1, top_ = 0, left_ = 0;
    QPointF base_, origin_;
};

Laid::Laid(const WinRec& r, EditData* d) {
    const OsPoint cs = client_size(r);
    area_ = format_rect(cs.x, cs.y);
    multi_ = multi_line(r);
    wrap_ = wraps(r);
    const Shape shape = shape_of(r, d ? &d->tabs : nullptr);
    if (d) {
        if (!d->layout.fits(r.title, shape)) d->layout.build(r.title, shape, piece_chars);
        lay_ = &d->layout;
    } else {
        own_.emplace();
        own_->build(r.title, shape, piece_chars);
        lay_ = &*own_;
    }
    const qreal line_height = has_line(0) ? lay_->row(0).height : QFontMetricsF(shape.font).height();
    rows_ = multi_ ? std::max(1, static_cast<int>(area_.height() / std::max<qreal>(1, line_height))) : 1;
    base_ = QPointF(area_.left(), area_.top());
    if (!multi_) base_.ry() += (area_.height() - QFontMetrics(shape.font).height()) / 2;
    view(d ? d->top : 0, d ? d->left : 0);
}

// How many characters of s can replace a..b of a single line that does not
// scroll sideways: the line must still fit its rectangle, caret included.
std::size_t fitting(const WinRec& r, std::int32_t a, std::int32_t b, const std::string& s) {
    const OsPoint cs = client_size(r);
    const int room = format_rect(cs.x, cs.y).width() - 1;
    const QFont font = text_font(r);
    const QFontMetricsF fm(font);
    const auto fits = [&](std::size_t k) {
        std::string t = r.title;
        t.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), s.substr(0, k));
        return fm.horizontalAdvance(shown(t, false, hyphen_of(font))) <= room;
    };
    std::size_t lo = 0, hi = s.size();
    if (fits(hi)) return hi;
    while (lo + 1 < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// Replaces the selection with s, as far as the limit allows; false when nothing changed.
bool replace_selection(OsWindow w, const std::string& s) {
    WinRec* r = rec(w);
    EditData* d = control_data<EditData>(w);
    const std::int32_t a = std::min(d->start, d->end), b = std::max(d->start, d->end);
    const std::int32_t room = d->limit - (text_size(*r) - (b - a));
    std::string put = s.substr(0, static_cast<std::size_t>(std::max(0, std::min<std::int32_t>(room, static_cast<std::int32_t>(s.size())))));
    // A single line that does not scroll sideways takes only what it can show.
    if (!multi_line(*r) && !(r->style & OS_ES_AUTOHSCROLL) && !put.empty()) put.resize(fitting(*r, a, b, put));
    if (put.empty() && a == b) return false;
    d->can_undo = true;
    d->undo_at = a;
    d->undo_length = static_cast<std::int32_t>(put.size());
    d->undo_text = r->title.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    d->undo_start = d->start;
    d->undo_end = d->end;
    r->title.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), put);
    d->layout.replaced(a, b, put);
    d->start = d->end = a + static_cast<std::int32_t>(put.size());
    d->at_wrap = false;
    d->modified = true;
    return true;
}

// Fits the view to the control: it shows the caret when follow is set, and
// never more than there is to show; the vertical scroll bar, where the
// style has one, tells where it is. A bar that comes or goes narrows or
// widens the lines, so the view is fitted again.
void refresh(OsWindow w, bool follow) {
    WinRec* r = rec(w);
    EditData* d = control_data<EditData>(w);
    if (!r || !d) return;
    if (!d->fitting) {
        d->fitting = true;
        for (int round = 0; round < 3; ++round) {
            const OsPoint before = client_size(*r);
            Laid laid(*r, d);
            if (follow) laid.follow(d->end, d->at_wrap);
            d->top = laid.top();
            d->left = laid.left();
            if ((r->style & OS_WS_VSCROLL) && multi_line(*r)) {
                OsScrollInfo bar;
                bar.max = std::max(0, laid.line_count() - 1);
                bar.page = laid.rows();
                bar.pos = laid.top();
                os_set_scroll_info(w, OS_SB_VERT, bar);
            }
            r = rec(w);
            if (!r) return;
            const OsPoint now = client_size(*r);
            if (now.x == before.x && now.y == before.y) break;
        }
        d->fitting = false;
    }
    control_repaint(w);
}

void changed(OsWindow w) {
    refresh(w, true);
    notify_parent(w, EN_CHANGE);
}

// ---- words: runs of characters up to a blank or a line end ----

bool blank(char c) { return c == ' ' || c == '\t'; }
bool line_break(char c) { return c == '\r' || c == '\n'; }
bool in_word(char c) { return !blank(c) && !line_break(c); }

// The position one character on from i, back (-1) or forth (1): a line
// end's CR and LF are passed as one.
std::int32_t step(const WinRec& r, std::int32_t i, int by) {
    const std::int32_t n = text_size(r);
    const auto crlf_at = [&](std::int32_t k) { return k >= 0 && k + 1 < n && r.title[k] == '\r' && r.title[k + 1] == '\n'; };
    if (by < 0) return i <= 0 ? 0 : i - (crlf_at(i - 2) ? 2 : 1);
    return i >= n ? n : i + (crlf_at(i) ? 2 : 1);
}

// The start of the next word; a line end is a stop of its own, passed by
// the step after it.
std::int32_t word_right(const WinRec& r, std::int32_t i) {
    const std::string& s = r.title;
    const auto n = text_size(r);
    if (i >= n) return n;
    if (line_break(s[static_cast<std::size_t>(i)])) i = step(r, i, 1);
    else
        while (i < n && in_word(s[static_cast<std::size_t>(i)])) ++i;
    while (i < n && blank(s[static_cast<std::size_t>(i)])) ++i;
    return i;
}

// The start of the word before i, or the end of the line above from the
// start of a line.
std::int32_t word_left(const WinRec& r, std::int32_t i) {
    const std::string& s = r.title;
    if (i <= 0) return 0;
    if (line_break(s[static_cast<std::size_t>(i - 1)])) return step(r, i, -1);
    while (i > 0 && blank(s[static_cast<std::size_t>(i - 1)])) --i;
    while (i > 0 && in_word(s[static_cast<std::size_t>(i - 1)])) --i;
    return i;
}

// The word of the character c with the blanks after it, or the blanks
// around c; past the end of a line, the last word before it.
std::pair<std::int32_t, std::int32_t> word_of(const WinRec& r, std::int32_t c) {
    const std::string& s = r.title;
    const auto n = text_size(r);
    const auto at = [&](std::int32_t k) { return s[static_cast<std::size_t>(k)]; };
    if (c > 0 && (c >= n || line_break(at(c))) && !line_break(at(c - 1))) --c;
    if (c >= n || line_break(at(c))) return {c, c};
    std::int32_t a = c, b = c;
    if (blank(at(c))) {
        while (a > 0 && blank(at(a - 1))) --a;
        while (b < n && blank(at(b))) ++b;
        return {a, b};
    }
    while (a > 0 && in_word(at(a - 1))) --a;
    return {a, word_right(r, a)};
}

QPoint point_of(std::intptr_t lp) {
    return QPoint(static_cast<std::int16_t>(lp & 0xFFFF), static_cast<std::int16_t>((lp >> 16) & 0xFFFF));
}

// A press with the left button puts the caret there, or with Shift moves
// the caret there from the anchor, and holds the pointer, so that the
// moves that follow reach the control (and whoever subclasses it) even
// beyond its edges; they stretch the selection from the anchor.
std::intptr_t button_down(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t wp, std::intptr_t lp) {
    os_set_focus(w);
    const Place p = Laid(r, &d).at(point_of(lp));
    d.end = p.at;
    d.at_wrap = p.at_wrap;
    if (!(wp & OS_MK_SHIFT)) d.start = d.end;
    d.dragging = true;
    d.by_words = false;
    os_set_capture(w);
    refresh(w, true);
    return 0;
}

// A double click selects the word under the pointer; a drag after it
// selects whole words.
std::intptr_t double_click(OsWindow w, const WinRec& r, EditData& d, std::intptr_t lp) {
    std::tie(d.start, d.end) = word_of(r, Laid(r, &d).char_at(point_of(lp)));
    d.at_wrap = false;
    d.word_from = d.start;
    d.word_to = d.end;
    d.by_words = true;
    d.dragging = true;
    os_set_capture(w);
    refresh(w, true);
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
    const Laid laid(r, &d);
    Place to = laid.at(point_of(lp));
    std::int32_t anchor = d.start;
    if (d.by_words) {
        // From the first word to the far end of the word the pointer is on.
        const auto [a, b] = word_of(r, laid.char_at(point_of(lp)));
        const bool ahead = a >= d.word_from;
        anchor = ahead ? d.word_from : d.word_to;
        to = {ahead ? std::max(b, d.word_to) : a, false};
    }
    if (to.at != d.end || to.at_wrap != d.at_wrap || anchor != d.start) {
        d.start = anchor;
        d.end = to.at;
        d.at_wrap = to.at_wrap;
        refresh(w, true);
    }
    return 0;
}

// ---- one handler a message ----

std::intptr_t set_text(OsWindow w, WinRec& r, EditData& d, std::intptr_t lp) {
    r.title = lp ? std::string(reinterpret_cast<const char*>(lp)) : std::string();
    d.start = d.end = 0;
    d.at_wrap = false;
    d.top = d.left = 0;
    d.modified = false;
    d.can_undo = false;
    d.layout.forget();
    // The view starts at the caret; only a scroll bar needs the new lines counted.
    if (r.style & OS_WS_VSCROLL) refresh(w, false);
    else control_repaint(w);
    notify_parent(w, EN_CHANGE);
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
    // The change taken back becomes the change to take back.
    const std::int32_t n = text_size(r);
    const std::int32_t at = std::clamp(d.undo_at, 0, n), length = std::clamp(d.undo_length, 0, n - at);
    std::string back = r.title.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    r.title.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(length), d.undo_text);
    d.layout.replaced(at, at + length, d.undo_text);
    d.undo_at = at;
    d.undo_length = static_cast<std::int32_t>(d.undo_text.size());
    d.undo_text = std::move(back);
    std::swap(d.start, d.undo_start);
    std::swap(d.end, d.undo_end);
    d.start = edit_position(d.start, text_size(r));
    d.end = edit_position(d.end, text_size(r));
    d.at_wrap = false;
    d.modified = true;
    changed(w);
    return 1;
}

// Text the field cannot hold is not put as other text (a name pasted as
// "?mega.asc" names another file) nor left out unseen: a box captioned with
// the window the field is in says which character it was, and the text
// stays as it was.
std::intptr_t refuse_unheld(OsWindow w, const std::string& says) {
    OsWindow top = w;
    while (const OsWindow p = os_get_parent(top)) top = p;
    os_message_box(says, os_get_window_text(top), OS_MB_OK | OS_MB_ICONEXCLAMATION);
    return 0;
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
    const std::optional<std::string> t = os_get_clipboard_utf8();
    if (!t) return 0;
    std::string put = t->substr(0, t->find('\0'));
    if (!(r.style & OS_ES_MULTILINE)) put = put.substr(0, put.find_first_of("\r\n"));
    if (const char32_t c = os_first_unheld(put))
        return refuse_unheld(w, "The text pasted holds " + os_code_point_text(c) +
                                    ", a character the program's text cannot hold; nothing was pasted.");
    if (replace_selection(w, os_utf8_to_cp1252(put))) changed(w);
    return 0;
}

std::intptr_t set_tab_stops(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t wp, std::intptr_t lp) {
    if (!(r.style & OS_ES_MULTILINE)) return 0;
    const auto* a = reinterpret_cast<const std::int32_t*>(lp);
    d.tabs.assign(a, a + (a ? static_cast<std::ptrdiff_t>(wp) : 0));
    refresh(w, false);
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

// The caret keys: a character, with Ctrl a word, left and right; a line up
// and down; Home and End to the ends of the line as painted, with Ctrl (or
// on a single line) to the ends of the text. Shift moves the caret away
// from the anchor.
std::intptr_t key_down(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t vk) {
    const bool shift = (os_get_key_state(OS_VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (os_get_key_state(OS_VK_CONTROL) & 0x8000) != 0;
    const bool by_text = ctrl || !multi_line(r);
    Place to{d.end, false};
    switch (vk) {
    case OS_VK_LEFT: to.at = ctrl ? word_left(r, d.end) : step(r, d.end, -1); break;
    case OS_VK_RIGHT: to.at = ctrl ? word_right(r, d.end) : step(r, d.end, 1); break;
    case OS_VK_UP:
    case OS_VK_DOWN:
        if (!multi_line(r)) return 0;
        to = Laid(r, &d).line_step(d.end, d.at_wrap, vk == OS_VK_UP ? -1 : 1);
        break;
    case OS_VK_HOME: to.at = by_text ? 0 : Laid(r, &d).line_start(d.end, d.at_wrap); break;
    case OS_VK_END: to = by_text ? Place{text_size(r), false} : Laid(r, &d).line_end(d.end, d.at_wrap); break;
    case OS_VK_DELETE:
        if (r.style & OS_ES_READONLY) return 0;
        if (d.start == d.end && d.end < text_size(r)) d.end = step(r, d.end, 1);
        if (replace_selection(w, "")) changed(w);
        return 0;
    default: return 0;
    }
    d.end = to.at;
    d.at_wrap = to.at_wrap;
    if (!shift) d.start = d.end;
    refresh(w, true);
    return 0;
}

// The view of a multi-line control moved by lines, and across by
// characters where its lines do not wrap.
std::intptr_t line_scroll(OsWindow w, const WinRec& r, EditData& d, std::intptr_t across, std::intptr_t down) {
    if (!multi_line(r)) return 0;
    const Laid laid(r, &d);
    const auto clip = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -0x7FFFFFF, 0x7FFFFFF)); };
    d.top = clip(std::int64_t{laid.top()} + down);
    if (!wraps(r)) d.left = clip(laid.left() + static_cast<std::int64_t>(std::lround(static_cast<double>(across) * laid.char_width())));
    refresh(w, false);
    return 1;
}

// The scroll bar's codes, in lines.
std::intptr_t vertical_scroll(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t wp) {
    if (!multi_line(r)) return 0;
    const Laid laid(r, &d);
    std::int32_t top = laid.top();
    switch (os_loword(wp)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= laid.rows(); break;
    case SB_PAGEDOWN: top += laid.rows(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = os_hiword(wp); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = laid.line_count(); break;
    default: return 0;
    }
    d.top = top;
    refresh(w, false);
    return 0;
}

// The wheel scrolls a multi-line control three lines a notch.
std::intptr_t wheel(OsWindow w, const WinRec& r, EditData& d, std::uintptr_t wp, std::intptr_t lp) {
    if (!multi_line(r)) return control_default(w, OSM_MOUSEWHEEL, wp, lp);
    d.wheel += static_cast<std::int16_t>(os_hiword(wp));
    const std::int32_t notches = d.wheel / 120;
    d.wheel -= notches * 120;
    if (notches != 0) line_scroll(w, r, d, 0, -3 * std::int64_t{notches});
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
        d->at_wrap = false;
        refresh(w, true);
        return 0;
    case EM_REPLACESEL:
        if (replace_selection(w, lp ? std::string(reinterpret_cast<const char*>(lp)) : std::string())) changed(w);
        return 0;
    case EM_SCROLLCARET:
        refresh(w, true);
        return 1;
    case OS_EM_LINESCROLL:
        return line_scroll(w, *r, *d, static_cast<std::intptr_t>(wp), lp);
    case OS_EM_GETFIRSTVISIBLELINE: {
        const Laid laid(*r, d);
        return multi_line(*r) ? laid.top() : laid.first_shown();
    }
    case OSM_VSCROLL:
        return vertical_scroll(w, *r, *d, wp);
    case OSM_MOUSEWHEEL:
        return wheel(w, *r, *d, wp, lp);
    case OSM_SIZE:
        refresh(w, false);
        return 0;
    case OSM_SETFONT:
        control_default(w, m, wp, lp);
        refresh(w, false);
        return 0;
    case EM_GETRECT:
        return format_rectangle(*r, lp);
    case EM_POSFROMCHAR: {
        if (static_cast<std::intptr_t>(wp) > text_size(*r)) return -1;
        const QPoint at = Laid(*r, d).top_left(static_cast<std::int32_t>(wp));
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
    case OSM_UNICHAR:
        if (r->style & OS_ES_READONLY) return 0;
        return refuse_unheld(w, "The character " + os_code_point_text(static_cast<char32_t>(wp)) +
                                    " cannot be typed: the program's text cannot hold it.");
    case OSM_KEYDOWN:
        return key_down(w, *r, *d, wp);
    case OSM_LBUTTONDOWN:
        return button_down(w, *r, *d, wp, lp);
    case OSM_MOUSEMOVE:
        return mouse_move(w, *r, *d, wp, lp);
    case OSM_LBUTTONUP:
        drag_end(w, *d);
        return 0;
    case OSM_LBUTTONDBLCLK:
        return double_click(w, *r, *d, lp);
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
    paint_scroll_bars(r, p);
    // The text lies in the client area, where clicks and callers find it.
    p.translate(client_origin_in_widget(r));
    const bool focus = os_get_focus() == r.h;
    const std::int32_t a = d ? std::min(d->start, d->end) : 0, b = d ? std::max(d->start, d->end) : 0;
    const Laid laid(r, d);
    laid.draw(p, focus ? a : 0, focus ? b : 0, enabled ? qcolour(text) : QColor(128, 128, 128),
              focus && d ? std::optional<Place>(Place{d->end, d->at_wrap}) : std::nullopt);
}

}  // namespace

void register_edit_class() { register_control_class("EDIT", edit_proc, paint_edit, OS_CS_DBLCLKS); }

int edit_piece_size(int chars) {
    const int was = piece_chars;
    piece_chars = std::max(1, chars);
    return was;
}

std::string edit_layout_difference(OsWindow w, bool paint) {
    WinRec* r = rec(w);
    EditData* d = control_data<EditData>(w);
    if (!r || !d) return "no edit control";
    const Shape shape = shape_of(*r, &d->tabs);
    if (!d->layout.fits(r->title, shape)) return "the layout kept is not of the control's text and shape";
    // The scroll bar, as the control set it: the lines, the lines shown
    // whole and the first shown, as a layout made afresh has them.
    if ((r->style & OS_WS_VSCROLL) && multi_line(*r)) {
        OsScrollInfo bar;
        if (!os_get_scroll_info(w, OS_SB_VERT, bar)) return "no scroll bar";
        Laid fresh(*r, nullptr);
        fresh.view(d->top, d->left);
        const auto say = [](const char* what, int a, int b) {
            return std::string("the scroll bar's ") + what + " " + std::to_string(a) + " against " + std::to_string(b);
        };
        // (A page is never more than the lines.)
        const int last = std::max(0, fresh.line_count() - 1), page = std::min(fresh.rows(), last + 1);
        if (bar.max != last) return say("range", bar.max, last);
        if (bar.page != page) return say("page", bar.page, page);
        if (bar.pos != fresh.top() || d->top != fresh.top()) return say("position", bar.pos, fresh.top());
    }
    Layout whole;
    whole.build(r->title, shape, std::numeric_limits<int>::max() / 4);
    return d->layout.difference(whole, paint);
}

}  // namespace osw
