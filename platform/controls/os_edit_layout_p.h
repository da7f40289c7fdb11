#pragma once
// The edit control's text as painted, kept in pieces: each piece of the text
// laid out on its own, and laid out again only where a change reaches it.
// Only the edit control (os_edit.cpp) reads it.
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/os_control_p.h"

namespace osw::edit_text {

struct Place {
    std::int32_t at = 0;
    bool at_wrap = false;
};

// ---- the layout: the text in pieces ----
//
// The text as painted: one line, or, multi-line, lines broken at their line
// ends and, unless the control scrolls sideways, wrapped at words; each line
// placed as the style aligns it. Every character of the text is one of the
// layout (a line end's CR takes no room), so that positions in the text are
// positions in the layout.
//
// Typing must not cost more as the text grows, so the text is laid out in
// pieces, each a layout of its own, and a change lays out again only the
// pieces it reaches. Every piece gives the lines the whole text laid out at
// once would give:
// - Lines that wrap: a piece starts where a line of the whole text starts
//   and the line breaking of the toolkit starts afresh (see fresh_start: at
//   a letter, at two digits, after a line end). A
//   piece is laid out a little further than the lines it keeps, so that its
//   last line ends where it would in the whole text. After a change the
//   lines are laid out from two lines above it until one starts where a line
//   started before the change, in the text after it: from there the old
//   pieces hold. Where none does soon (one long word wrapped anywhere), the
//   lines are laid out only as far as the line after the change, and on,
//   a piece at a time, when something past them is asked for (lay_on).
// - Lines that do not wrap: a line longer than a piece is laid out in
//   pieces side by side, cut between a letter or digit and a blank, where
//   the shaping of the text starts afresh (the fonts are not kerned), with
//   more than blanks after the cut on the line. A tab's width depends on
//   where the line starts, so a piece that holds a tab starts a line or,
//   with tab stops at equal steps, follows a tab, which ends on a stop: a
//   line of tabs is cut right after them, before a letter or digit. A line
//   without such cuts is cut between two letters that the font draws as it
//   draws each alone.
// The piece size is a balance: the cost of a typed character grows with it,
// the count of pieces (each change renumbers those after it) shrinks.
int piece_chars = 512;

constexpr QChar kShownCr(0x200B);
constexpr QChar kShownLf(QChar::LineSeparator);

// A soft hyphen shows as a hyphen wherever it stands, as the system's
// control draws it, and a line may break after it as after a hyphen: it is
// laid out as the font's hyphen that the line breaking takes as it takes a
// soft one (else as the plain one). Left to the toolkit, a soft hyphen
// shows only where a line breaks after it, and then moves what a tab puts
// on a later line of the paragraph by its width: the paint of a line would
// hang on where the text before it is laid out from.
inline QChar hyphen_of(const QFont& font) {
    return QFontMetricsF(font).inFont(QChar(0x2010)) ? QChar(0x2010) : QChar(QLatin1Char('-'));
}

// The text as the layout sees it, hyphen standing for a soft one.
inline QString shown(const std::string& s, bool multi, QChar hyphen) {
    QString q = qtext(s);
    for (QChar& c : q) {
        if (c == QChar(QChar::SoftHyphen)) c = hyphen;
        else if (multi && c == QLatin1Char('\r')) c = kShownCr;
        else if (multi && c == QLatin1Char('\n')) c = kShownLf;
    }
    return q;
}

// What the layout depends on besides the text: a change of any of it lays
// the text out afresh.
struct Shape {
    QFont font;
    int width = 0;   // of the formatting rectangle
    bool multi = false, wrap = false;
    std::uint32_t align = 0;   // OS_ES_RIGHT, OS_ES_CENTER
    std::vector<std::int32_t> tabs;
    bool operator==(const Shape&) const = default;
};

// A line of the whole text: where it starts in the pieces, its text (it
// ends where the next line starts), its place and size in layout units.
struct Row {
    bool valid = false;
    int number = 0;
    int piece = 0, line = 0;
    int start = 0, end = 0;
    qreal x = 0, y = 0, height = 0, bottom = 0, advance = 0;
};

// A line that does not wrap, of one or more pieces side by side.
struct RowMeta {
    qreal top = 0;      // in its first piece
    qreal x = 0, advance = 0, ascent = 0, descent = 0, height = 0, exact = 0;
    int spill = 0;      // the pieces after its first that it goes on into
};

struct Piece {
    QTextLayout layout;
    // The text position of the layout's first character; the layout's
    // lines first.. (count of them) are lines of the whole text, or, not
    // wrapped, parts of them.
    int base = 0, first = 0, count = 0;
    int from = 0, to = 0;   // the text those lines hold
    int start = 0, end = 0; // the same in the layout
    // Not wrapped: its first line goes on a line begun in the piece before,
    // its last line goes on in the next; lead is the height of the line it
    // goes on (its own lines start below it).
    bool continues = false, continued = false;
    qreal lead = 0;
    std::vector<RowMeta> rows;   // not wrapped: the lines that start in it
    // Lines before it, and that start in it; where its first line's top
    // lies, and how far below it the next piece's lies; the height its lines
    // take from there (what it paints); the furthest right a line that
    // starts in it reaches.
    int row0 = 0, nrows = 0;
    qreal y = 0, height = 0, band = 0, extent = 0;
    // Wrapped: the text after it was left as it was laid out before, when
    // it was laid out (the pieces after it are of an older text).
    bool paused = false;

    QTextLine line(int i) const { return layout.lineAt(i); }
    int line_end(int i) const {
        const QTextLine l = layout.lineAt(i);
        return base + l.textStart() + l.textLength();
    }
};

class Layout {
public:
    // Whether the layout is of a text of that size and of that shape: the
    // control tells it of every change of its text (replaced, forget).
    bool fits(const std::string& text, const Shape& shape) const {
        return valid_ && shape_ == shape && static_cast<int>(text.size()) == size();
    }
    // The control's text was set anew.
    void forget() { valid_ = false; }

    void build(const std::string& text, const Shape& shape, int chars) {
        shape_ = shape;
        chars_ = std::max(1, chars);
        hyphen_ = hyphen_of(shape.font);
        s_ = shown(text, shape.multi, hyphen_);
        option_ = QTextOption();
        option_.setWrapMode(shape.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        // Tab stops are in dialog units, four to a character's average width:
        // one value repeats, several are the stops; none, every 32 units.
        unit_ = QFontMetricsF(shape.font).averageCharWidth() / 4;
        reach_ = QFontMetricsF(shape.font).height();
        if (shape.tabs.size() > 1) {
            QList<QTextOption::Tab> stops;
            for (std::int32_t t : shape.tabs) stops.append(QTextOption::Tab(t * unit_, QTextOption::LeftTab));
            option_.setTabs(stops);
        } else {
            option_.setTabStopDistance((shape.tabs.empty() || shape.tabs[0] <= 0 ? 32 : shape.tabs[0]) * unit_);
        }
        pieces_.clear();
        stale_ = -1;
        if (shape.wrap) {
            pieces_ = wrap_from(0, -1, 0, 0);
        } else {
            pieces_ = unwrapped(0, size());
            fix_rows(0, static_cast<int>(pieces_.size()));
        }
        settle(0, static_cast<int>(pieces_.size()), 0);
        valid_ = true;
    }

    // The control's text had a..b replaced by put: the pieces the change
    // reaches are laid out again.
    void replaced(std::int32_t a, std::int32_t b, const std::string& put) {
        if (!valid_ || a < 0 || b < a || b > size()) {
            valid_ = false;
            return;
        }
        const QString q = shown(put, shape_.multi, hyphen_);
        const int ins = static_cast<int>(q.size()), delta = ins - (b - a);
        // Where the laying out starts, and, not wrapped, where it ends, in
        // the pieces as they are.
        int r0 = 0, r1 = 0;
        if (shape_.wrap) {
            // The change lies in the text laid out.
            lay_on([&] { return b < laid_to(); });
            const int j = std::max(0, row_of(a) - 2);
            r0 = piece_of_row(j);
            // A piece starts afresh by the character after its start too.
            while (r0 > 0 && pieces_[static_cast<std::size_t>(r0)]->from + 1 >= a) --r0;
        } else {
            r0 = piece_at(a);
            r1 = piece_at(b);
        }
        s_.replace(a, b - a, q);
        if (shape_.wrap) {
            // Laid out again as far as the line after the change, and on
            // only when asked (lay_on).
            const int from = pieces_[static_cast<std::size_t>(r0)]->from;
            relay(r0, from, a + ins, delta, a + ins + 1);
        } else {
            int from = pieces_[static_cast<std::size_t>(r0)]->from;
            const int to = pieces_[static_cast<std::size_t>(r1)]->to + delta;
            // Laid out to the end, the last piece holds the empty line after
            // a line end there: an empty piece left for it goes.
            if (to == size()) r1 = static_cast<int>(pieces_.size()) - 1;
            // The change may have taken the blank after the cut it lies
            // behind, or left only blanks after it.
            if (r0 > 0 && pieces_[static_cast<std::size_t>(r0)]->continues && !cut_at(from, to) && !letter_cut(from)) {
                --r0;
                from = pieces_[static_cast<std::size_t>(r0)]->from;
            }
            // A piece that holds a tab starts its line or follows a tab.
            if (pieces_[static_cast<std::size_t>(r0)]->continues && !after_tab(from) && holds_tab(from, to)) {
                while (r0 > 0 && pieces_[static_cast<std::size_t>(r0)]->continues && !after_tab(from)) {
                    --r0;
                    from = pieces_[static_cast<std::size_t>(r0)]->from;
                }
            }
            auto fresh = unwrapped(from, to);
            const int n_fresh = splice(r0, r1 + 1, fresh);
            fix_rows(r0, r0 + n_fresh);
            settle(r0, r0 + n_fresh, delta);
        }
    }

    const QString& text() const { return s_; }
    int size() const { return static_cast<int>(s_.size()); }
    const QFont& font() const { return shape_.font; }
    bool wraps() const { return shape_.wrap; }
    qreal unit() const { return unit_; }
    int row_count() const {
        lay_on([] { return false; });
        if (pieces_.empty()) return 0;
        const Piece& p = *pieces_.back();
        return p.row0 + p.nrows;
    }
    // Whether there is a line k: the text is laid out as far as it.
    bool has_row(int k) const {
        lay_on([&] { return k < laid_rows(); });
        return k >= 0 && (stale_ >= 0 || k < row_count());
    }

    Row row(int k) const {
        Row r;
        if (!has_row(k)) return r;
        const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), k,
                                         [](int v, const std::unique_ptr<Piece>& p) { return v < p->row0; });
        const int i = static_cast<int>(it - pieces_.begin()) - 1;
        const Piece& p = *pieces_[static_cast<std::size_t>(i)];
        r.valid = true;
        r.number = k;
        r.piece = i;
        if (shape_.wrap) {
            r.line = p.first + (k - p.row0);
            const QTextLine l = p.line(r.line);
            r.start = p.base + l.textStart();
            r.end = r.start + l.textLength();
            r.x = l.x();
            r.y = p.y + l.y() - p.line(p.first).y();
            r.height = l.height();
            r.bottom = r.y + l.ascent() + l.descent();
            r.advance = l.horizontalAdvance();
        } else {
            const int m = k - p.row0;
            r.line = m + (p.continues ? 1 : 0);
            const RowMeta& meta = p.rows[static_cast<std::size_t>(m)];
            r.start = p.base + p.line(r.line).textStart();
            const int last = i + meta.spill;
            r.end = meta.spill == 0 ? p.line_end(r.line) : pieces_[static_cast<std::size_t>(last)]->line_end(0);
            r.x = meta.x;
            r.y = p.y + meta.top;
            r.height = meta.height;
            r.bottom = r.y + meta.exact;
            r.advance = meta.advance;
        }
        return r;
    }

    // The line that holds pos, as the whole layout's lineForTextPosition
    // finds it: the last one at the end of the text.
    int row_of(int pos) const {
        lay_on([&] { return pos < laid_to(); });
        if (pieces_.empty()) return -1;
        if (pos >= size()) return row_count() - 1;
        if (pos < 0) return 0;
        const Piece& p = *pieces_[static_cast<std::size_t>(piece_at(pos))];
        const int li = p.layout.lineForTextPosition(pos - p.base).lineNumber();
        if (shape_.wrap) return p.row0 + (li - p.first);
        return p.row0 + li - (p.continues ? 1 : 0);
    }

    // The first line whose bottom lies below y, else the last.
    int row_at(qreal y) const {
        lay_on([&] { return y < laid_bottom(); });
        if (pieces_.empty()) return -1;
        const auto it = std::partition_point(pieces_.begin(), pieces_.end(),
                                             [&](const std::unique_ptr<Piece>& p) { return p->y + p->band <= y; });
        if (it == pieces_.end()) return row_count() - 1;
        int k = std::max(0, (*it)->row0 - ((*it)->continues ? 1 : 0));
        while (has_row(k + 1) && y >= row(k).bottom) ++k;
        return k;
    }

    // Across to pos on its line, as the whole layout's cursorToX gives it.
    qreal x_of(const Row& r, int pos) const {
        if (!r.valid) return 0;
        int i = r.piece, li = r.line;
        if (!shape_.wrap) {
            const int last = last_piece(r);
            const int at = std::clamp(pos >= size() ? last : piece_at(pos), r.piece, last);
            if (at != i) {
                i = at;
                li = 0;
            }
        }
        const Piece& p = *pieces_[static_cast<std::size_t>(i)];
        return p.line(li).cursorToX(pos - p.base);
    }

    // The place on a line nearest to x, or the character under it, as the
    // whole layout's xToCursor gives it.
    int cursor_at(const Row& r, qreal x, QTextLine::CursorPosition how) const {
        if (!r.valid) return 0;
        int i = r.piece, li = r.line;
        if (!shape_.wrap) {
            const int last = last_piece(r);
            while (i < last && x > pieces_[static_cast<std::size_t>(i + 1)]->line(0).x()) {
                ++i;
                li = 0;
            }
            // A character takes the pointer up to its right edge, this one's
            // the last of its piece.
            if (how == QTextLine::CursorOnCharacter && i < last && x == pieces_[static_cast<std::size_t>(i + 1)]->line(0).x())
                return pieces_[static_cast<std::size_t>(i + 1)]->from - 1;
        }
        const Piece& p = *pieces_[static_cast<std::size_t>(i)];
        const QTextLine l = p.line(li);
        // Past the end of a wrapped line is past its advance: the toolkit
        // sometimes counts a pixel more for a tab that ends the line, as the
        // text around it has it, so the pixel after the line would take the
        // pointer to one side of the tab or the other.
        if (shape_.wrap && x >= l.x() + l.horizontalAdvance()) x = std::max(x, l.x() + l.naturalTextWidth());
        return p.base + l.xToCursor(x, how);
    }

    // Not wrapped: the furthest right a line reaches.
    qreal widest() const {
        qreal w = 0;
        for (const auto& p : pieces_) w = std::max(w, p->extent);
        return w;
    }

    // The lines within clip (painter coordinates) with the layout placed at
    // origin, the text from..to selected (drawn as that format says: the
    // highlight behind the selected characters of each line, and whatever
    // ink falls on it in the format's colour). A line's ink may reach out of
    // its line into the lines above and below (the accent over a capital, a
    // descender) and out of a piece into the next: each line is drawn whole
    // where it lies, part by part, and the highlight is one region for all
    // of them, so what is painted is the same whatever pieces hold the lines.
    void draw(QPainter& painter, QPointF origin, const QRectF& clip, int from, int to,
              const QTextCharFormat& selected) const {
        const qreal top = clip.top() - origin.y(), bottom = clip.bottom() - origin.y();
        const qreal left = clip.left() - origin.x(), right = clip.right() - origin.x();
        // The lines whose ink may reach the clip, and the part of each in
        // its pieces: a layout line and where its layout is placed.
        struct Part {
            QTextLine line;
            QPointF at;
        };
        std::vector<Part> parts;
        QRegion highlight;
        for (int k = std::max(0, row_at(top - reach_)); has_row(k); ++k) {
            const Row r = row(k);
            if (r.y - reach_ >= bottom) break;
            const int last = shape_.wrap ? r.piece : last_piece(r);
            for (int i = r.piece; i <= last; ++i) {
                const Piece& p = *pieces_[static_cast<std::size_t>(i)];
                const QTextLine l = p.line(i == r.piece ? r.line : 0);
                if (l.x() + l.horizontalAdvance() + reach_ < left || l.x() - reach_ > right) continue;
                parts.push_back({l, origin + QPointF(0, p.y - (shape_.wrap ? p.line(p.first).y() : 0))});
            }
            const int a = std::max(from, r.start), b = std::min(to, r.end);
            if (a < b && r.y < bottom && r.y + r.height > top) {
                const int x0 = static_cast<int>(std::lround(origin.x() + x_of(r, a)));
                const int x1 = static_cast<int>(std::lround(origin.x() + x_of(r, b)));
                highlight += QRect(std::min(x0, x1), static_cast<int>(std::lround(origin.y() + r.y)), std::abs(x1 - x0),
                                   static_cast<int>(std::lround(r.height)));
            }
        }
        const auto ink = [&] {
            for (const Part& part : parts) part.line.draw(&painter, part.at);
        };
        if (highlight.isEmpty()) return ink();
        const QPen pen = painter.pen();
        painter.save();
        for (const QRect& box : highlight) painter.fillRect(box, selected.background());
        painter.setClipRegion(highlight, Qt::IntersectClip);
        painter.setPen(selected.foreground().color());
        ink();
        painter.restore();
        painter.save();
        painter.setClipRegion(QRegion(clip.toAlignedRect()).subtracted(highlight), Qt::IntersectClip);
        painter.setPen(pen);
        ink();
        painter.restore();
    }

    // "" when this layout gives what whole (the text laid out at once) does;
    // with paint, draws the same too.
    std::string difference(const Layout& whole, bool paint) const {
        const auto say = [](const char* what, int k, double a, double b) {
            return std::string(what) + " " + std::to_string(k) + ": " + std::to_string(a) + " against " + std::to_string(b);
        };
        if (whole.s_ != s_) return "the texts differ";
        // A line's place, size and text; the line and place of a position.
        const auto line_differs = [&](int k) -> std::string {
            const Row a = row(k), b = whole.row(k);
            if (a.start != b.start) return say("start of line", k, a.start, b.start);
            if (a.end != b.end) return say("end of line", k, a.end, b.end);
            if (a.x != b.x) return say("x of line", k, a.x, b.x);
            if (a.y != b.y) return say("y of line", k, a.y, b.y);
            if (a.height != b.height) return say("height of line", k, a.height, b.height);
            if (a.bottom != b.bottom) return say("bottom of line", k, a.bottom, b.bottom);
            if (a.advance != b.advance) return say("advance of line", k, a.advance, b.advance);
            return {};
        };
        const auto position_differs = [&](int pos) -> std::string {
            const int k = row_of(pos);
            if (k != whole.row_of(pos)) return say("line of position", pos, k, whole.row_of(pos));
            if (x_of(row(k), pos) != whole.x_of(whole.row(k), pos))
                return say("x of position", pos, x_of(row(k), pos), whole.x_of(whole.row(k), pos));
            return {};
        };
        // What it answers of the text it has laid out, before it lays out
        // any further.
        for (int k = 0, n = std::min(laid_rows(), whole.row_count()); k < n; ++k)
            if (std::string d = line_differs(k); !d.empty()) return d + ", laid out so far";
        for (int pos = 0, n = std::min(laid_to(), size()); pos < n; ++pos)
            if (std::string d = position_differs(pos); !d.empty()) return d + ", laid out so far";
        if (row_count() != whole.row_count()) return say("line count", 0, row_count(), whole.row_count());
        if (!shape_.wrap && widest() != whole.widest()) return say("widest", 0, widest(), whole.widest());
        for (int k = 0; k < row_count(); ++k) {
            if (std::string d = line_differs(k); !d.empty()) return d;
            const Row a = row(k), b = whole.row(k);
            for (const qreal y : {a.y - 0.5, a.y, a.y + 0.5, a.bottom - 0.5, a.bottom})
                if (row_at(y) != whole.row_at(y)) return say("line at a height in line", k, row_at(y), whole.row_at(y));
            // Where the answers change: at the characters' edges and
            // half-way across them, and past the ends of the line.
            std::vector<qreal> xs = {a.x - 3, a.x + a.advance + 1, a.x + a.advance + 3};
            for (int pos = b.start; pos <= b.end; ++pos) {
                const qreal x = whole.x_of(b, pos), next = pos < b.end ? whole.x_of(b, pos + 1) : x;
                for (const qreal at : {x - 0.5, x, x + 0.5, (x + next) / 2, (x + next) / 2 + 0.5}) xs.push_back(at);
            }
            for (const qreal x : xs)
                for (auto how : {QTextLine::CursorBetweenCharacters, QTextLine::CursorOnCharacter})
                    if (cursor_at(a, x, how) != whole.cursor_at(b, x, how))
                        return say("place at x in line", k, cursor_at(a, x, how), whole.cursor_at(b, x, how));
        }
        for (int pos = 0; pos <= size(); ++pos)
            if (std::string d = position_differs(pos); !d.empty()) return d;
        if (!paint) return {};
        // The paint: the text, all of it, and the highlight of the middle
        // third selected, within a part of it.
        const Row last = whole.row(whole.row_count() - 1);
        const int w = static_cast<int>(std::ceil(std::max<qreal>(whole.widest(), shape_.width))) + 2;
        const int h = static_cast<int>(std::ceil(last.y + last.height)) + 2;
        if (std::int64_t{w} * h > 4'000'000) return {};
        QTextCharFormat highlight;
        highlight.setBackground(QColor(0, 120, 215));
        for (const auto& [clip, from] : {std::pair{QRectF(0, 0, w, h), 0}, std::pair{QRectF(w / 3, h / 3, w / 3 + 1, h / 3 + 1), size() / 3}}) {
                QImage mine(w, h, QImage::Format_RGB32), theirs(w, h, QImage::Format_RGB32);
                for (auto [image, layout] : {std::pair{&mine, this}, std::pair{&theirs, &whole}}) {
                    image->fill(Qt::white);
                    QPainter p(image);
                    p.setPen(Qt::black);
                    p.setClipRect(clip);
                    layout->draw(p, QPointF(0, 0), clip, from, from == 0 ? 0 : 2 * size() / 3, highlight);
                }
                if (mine != theirs)
                    return std::string(from == 0 ? "the text drawn" : "the selection drawn") + " differs within " +
                           std::to_string(clip.width()) + " x " + std::to_string(clip.height());
        }
        return {};
    }

private:
    // The pieces i..j replaced by fresh; returns their count.
    int splice(int i, int j, std::vector<std::unique_ptr<Piece>>& fresh) {
        pieces_.erase(pieces_.begin() + i, pieces_.begin() + j);
        pieces_.insert(pieces_.begin() + i, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        return static_cast<int>(fresh.size());
    }
    // Not wrapped: the piece where line r ends.
    int last_piece(const Row& r) const {
        const Piece& p = *pieces_[static_cast<std::size_t>(r.piece)];
        return r.piece + p.rows[static_cast<std::size_t>(r.number - p.row0)].spill;
    }
    // The piece that holds pos: the last that starts at or before it.
    int piece_at(int pos) const {
        const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), pos,
                                         [](int v, const std::unique_ptr<Piece>& p) { return v < p->from; });
        return std::max(0, static_cast<int>(it - pieces_.begin()) - 1);
    }
    int piece_of_row(int k) const {
        const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), k,
                                         [](int v, const std::unique_ptr<Piece>& p) { return v < p->row0; });
        return std::max(0, static_cast<int>(it - pieces_.begin()) - 1);
    }

    qreal aligned(qreal advance) const {
        // Aligned as the single line always was: its end on the rectangle's
        // last pixel, or the room halved. A line longer than the rectangle
        // starts at its left edge.
        const qreal room = shape_.width - advance;
        if (room > 0 && (shape_.align & OS_ES_RIGHT)) return room - 1;
        if (room > 0 && (shape_.align & OS_ES_CENTER)) return std::trunc(room / 2);
        return 0;
    }

    // The text from..to laid out as one.
    std::unique_ptr<Piece> lay(int from, int to) const {
        auto p = std::make_unique<Piece>();
        p->base = from;
        QTextLayout& l = p->layout;
        l.setText(s_.mid(from, to - from));
        l.setFont(shape_.font);
        l.setTextOption(option_);
        l.beginLayout();
        qreal y = 0;
        for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
            line.setLineWidth(shape_.wrap ? shape_.width : 1e9);
            line.setPosition(QPointF(shape_.wrap ? aligned(line.horizontalAdvance()) : 0, y));
            y += line.height();
        }
        l.endLayout();
        return p;
    }

    // What a piece's lines hold and, wrapped, where they lie: what the
    // pieces after a change need, without asking the layouts again.
    void set_span(Piece& p) const {
        p.start = p.line(p.first).textStart();
        p.end = p.line_end(p.first + p.count - 1) - p.base;
        p.from = p.base + p.start;
        p.to = p.base + p.end;
        if (shape_.wrap) {
            const QTextLine a = p.line(p.first), z = p.line(p.first + p.count - 1);
            p.nrows = p.count;
            p.height = z.y() + z.height() - a.y();
            p.band = p.height;
        }
    }

    // Where wrapped lines may be laid out from afresh, a line of the whole
    // text starting there: where the toolkit's line breaking of what follows
    // depends on nothing before. It carries two things across a place: the
    // class of the character before, which the first character after it
    // settles, and a number being read ("$5 1,000": it reads a number across
    // blanks and line ends, and takes back the breaks inside it at its end).
    // A text laid out alone, like the character after a line end, does not
    // read its first character as part of a number. So lines start afresh
    // - at the start of the text, and after a CR LF (the CR ends any number);
    // - at a letter, which ends any number, when the letter is read (it is
    //   not right after a line end) and its class is plain;
    // - at two digits, which go on a number or start one alike.
    bool fresh_start(int pos) const {
        if (pos == 0) return true;
        if (pos >= size()) return false;
        const QChar before = s_.at(pos - 1), c = s_.at(pos);
        if (before == kShownLf) return pos == 1 || s_.at(pos - 2) == kShownCr;
        if (before == QChar(0x200D)) return false;   // a joiner: what follows is not read
        if (c.isLetter()) return c.unicode() < 0x0590;   // before Hebrew, the scripts of plain letters
        const auto digit = [](QChar d) { return d >= QLatin1Char('0') && d <= QLatin1Char('9'); };
        return digit(c) && pos + 1 < size() && digit(s_.at(pos + 1));
    }

    // Wrapped lines laid out from `from` (a fresh start) to the end of the
    // text; or, after a change that ends at `changed` (in the text as it is
    // now) and moved what follows by delta, until a line starts after it
    // where one started in the pieces from `old` on: their index is put in
    // resumes, and that piece loses the lines above. With a stop, the laying
    // out ends once a piece reaches it; the last piece is then paused, and
    // resumes is the first of the pieces from old on that holds a line after
    // it (that piece loses the lines above), or their end.
    std::vector<std::unique_ptr<Piece>> wrap_from(int from, int changed, int delta, int old, int* resumes = nullptr,
                                                  int stop = std::numeric_limits<int>::max()) {
        std::vector<std::unique_ptr<Piece>> out;
        const int n = size();
        int w = from;
        int span = std::clamp(changed + chars_ / 2 - w, chars_, 2 * chars_);
        for (;;) {
            const int e = static_cast<int>(std::min<std::int64_t>(n, std::int64_t{w} + span));
            auto p = lay(w, e);
            const int m = p->layout.lineCount();
            int keep = m;
            if (e < n) {
                // Its last lines may end otherwise in the whole text; it
                // keeps those above the last fresh start before them.
                keep = 0;
                for (int i = m - 2; i >= 1; --i)
                    if (fresh_start(w + p->line(i).textStart())) {
                        keep = i;
                        break;
                    }
                if (keep == 0) {
                    span = static_cast<int>(std::min<std::int64_t>(std::int64_t{span} * 2, n));
                    continue;
                }
            }
            bool done = e == n && keep == m;
            if (resumes && changed >= 0) {
                for (int i = 1; i <= std::min(keep, m - 1); ++i) {
                    const int at = w + p->line(i).textStart();
                    // What makes a fresh start lies from two characters
                    // before it: they must be those of the text before.
                    if (at <= changed + 1 || !fresh_start(at)) continue;
                    const auto [piece, line] = old_line_at(at - delta, old);
                    if (piece < 0) continue;
                    keep = i;
                    Piece& q = *pieces_[static_cast<std::size_t>(piece)];
                    q.count -= line - q.first;
                    q.first = line;
                    set_span(q);
                    *resumes = piece;
                    done = true;
                    break;
                }
            }
            p->count = keep;
            set_span(*p);
            const int next = p->to;
            out.push_back(std::move(p));
            if (done) break;
            // Paused where the old pieces go on, which the text after waits
            // in; where they end earlier, laid out to the end.
            if (resumes && next >= stop) {
                const int kept = old_piece_from(next - delta, old);
                if (kept < static_cast<int>(pieces_.size())) {
                    out.back()->paused = true;
                    *resumes = kept;
                    break;
                }
            }
            w = next;
            span = chars_;
        }
        return out;
    }

    // The first of the pieces from `old` on that holds a line starting at or
    // after pos, which loses the lines above; their end where none does
    // (and then none loses any).
    int old_piece_from(int pos, int old) {
        const int n = static_cast<int>(pieces_.size());
        auto it = std::upper_bound(pieces_.begin() + old, pieces_.end(), pos,
                                   [](int v, const std::unique_ptr<Piece>& p) { return v < p->from; });
        int i = static_cast<int>(it - pieces_.begin());
        if (i > old) {
            Piece& q = *pieces_[static_cast<std::size_t>(i - 1)];
            int line = q.first;
            while (line < q.first + q.count && q.base + q.line(line).textStart() < pos) ++line;
            if (line < q.first + q.count) {
                q.count -= line - q.first;
                q.first = line;
                set_span(q);
                --i;
            }
        }
        return std::min(i, n);
    }

    // Wrapped: the pieces from i0 laid out again from `from` (a fresh start
    // they begin with) after a change that ends at `changed` and moved what
    // follows by delta, as far as stop.
    void relay(int i0, int from, int changed, int delta, int stop) {
        const int pieces_before = static_cast<int>(pieces_.size());
        const int stale_before = stale_;
        int resumes = -1;
        auto fresh = wrap_from(from, changed, delta, i0, &resumes, stop);
        const bool paused = fresh.back()->paused;
        const int kept = resumes < 0 ? pieces_before : resumes;
        const int n_fresh = splice(i0, kept, fresh);
        settle(i0, i0 + n_fresh, delta);
        // Laid out as far as the first paused piece.
        if (paused) {
            stale_ = i0 + n_fresh;
        } else if (stale_before >= 0 && kept < stale_before) {
            stale_ = stale_before - kept + i0 + n_fresh;
        } else {
            stale_ = -1;
            for (int i = i0 + n_fresh; i < static_cast<int>(pieces_.size()); ++i)
                if (pieces_[static_cast<std::size_t>(i)]->paused) {
                    stale_ = i + 1;
                    break;
                }
        }
        if (stale_ >= static_cast<int>(pieces_.size())) {
            pieces_.back()->paused = false;
            stale_ = -1;
        }
    }

    // Wrapped: the text after a change is laid out as far as the line after
    // it, and on only when a line, a place or a height past what is laid out
    // is asked for: until enough, a piece at a time. What the layout answers
    // is what it would answer laid out to the end at once.
    template <typename Enough>
    void lay_on(Enough enough) const {
        auto* self = const_cast<Layout*>(this);
        while (stale_ >= 0 && !enough()) {
            Piece& last = *self->pieces_[static_cast<std::size_t>(stale_ - 1)];
            last.paused = false;
            self->relay(stale_, last.to, last.to - 1, 0, last.to + 1);
        }
    }
    // How far the text is laid out: its positions, lines and height.
    int laid_to() const { return stale_ < 0 ? std::numeric_limits<int>::max() : pieces_[static_cast<std::size_t>(stale_ - 1)]->to; }
    int laid_rows() const {
        if (stale_ < 0) return std::numeric_limits<int>::max();
        const Piece& p = *pieces_[static_cast<std::size_t>(stale_ - 1)];
        return p.row0 + p.nrows;
    }
    qreal laid_bottom() const {
        if (stale_ < 0) return std::numeric_limits<qreal>::max();
        const Piece& p = *pieces_[static_cast<std::size_t>(stale_ - 1)];
        return p.y + p.height;
    }

    // The piece (from `old` on) and its line that starts at pos, in the
    // pieces as they were before the change; -1 where none does.
    std::pair<int, int> old_line_at(int pos, int old) const {
        const auto it = std::upper_bound(pieces_.begin() + old, pieces_.end(), pos,
                                         [](int v, const std::unique_ptr<Piece>& p) { return v < p->from; });
        if (it == pieces_.begin() + old) return {-1, -1};
        const int i = static_cast<int>(it - pieces_.begin()) - 1;
        const Piece& p = *pieces_[static_cast<std::size_t>(i)];
        if (pos >= p.to) return {-1, -1};
        int lo = p.first, hi = p.first + p.count;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (p.base + p.line(mid).textStart() < pos) lo = mid + 1;
            else hi = mid;
        }
        if (lo < p.first + p.count && p.base + p.line(lo).textStart() == pos) return {i, lo};
        return {-1, -1};
    }

    // Not wrapped: where a line may be cut into pieces before `to`: between
    // a letter or digit and a blank, with more than blanks after it on the
    // line. A line that ends in blanks finds no character among them under
    // the pointer, so no piece may end in blanks nor hold only the blanks
    // that end its line.
    bool cut_at(int p, int to) const {
        if (p <= 0 || p >= to) return false;
        if (after_tab(p)) return s_.at(p).isLetterOrNumber();
        if (!s_.at(p - 1).isLetterOrNumber() || s_.at(p) != QLatin1Char(' ')) return false;
        int q = p;
        while (q < to && s_.at(q) == QLatin1Char(' ')) ++q;
        return q < to && s_.at(q) != kShownLf && s_.at(q) != kShownCr && s_.at(q) != QLatin1Char('\t');
    }

    // Between two letters that the font draws as it draws each alone (no
    // kerning, no ligature): where a line without blanks may be cut, when
    // it has no other cut.
    bool letter_cut(int p) const {
        if (p <= 0 || p >= size()) return false;
        const QChar a = s_.at(p - 1), b = s_.at(p);
        if (!a.isLetter() || !b.isLetter() || a.unicode() >= 0x0590 || b.unicode() >= 0x0590) return false;
        QTextLayout pair(s_.mid(p - 1, 2), shape_.font);
        pair.beginLayout();
        pair.createLine();
        pair.endLayout();
        const QList<QGlyphRun> runs = pair.glyphRuns();
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 2) return false;
        return runs[0].positions()[1].x() - runs[0].positions()[0].x() == QFontMetricsF(shape_.font).horizontalAdvance(a);
    }

    // Right after a tab: with tab stops at equal steps the tab ends on one,
    // so what follows lies as it would from the start of the line, and
    // the line may be cut there.
    bool after_tab(int p) const {
        return p > 0 && s_.at(p - 1) == QLatin1Char('\t') && shape_.tabs.size() <= 1;
    }

    bool holds_tab(int from, int to) const {
        for (int i = from; i < to && s_.at(i) != kShownLf; ++i)
            if (s_.at(i) == QLatin1Char('\t')) return true;
        return false;
    }

    // Lines that do not wrap, from..to (from starts a line or follows a
    // cut; to ends one or is a cut), in pieces.
    std::vector<std::unique_ptr<Piece>> unwrapped(int from, int to) const {
        std::vector<std::unique_ptr<Piece>> out;
        const int n = size();
        int w = from;
        // The last tab of the line part from part_from scanned to its end
        // (or to): a piece that starts at a cut but after a tab holds none,
        // so no such cut before it.
        int part_from = -1, part_end = -1, last_tab = -1;
        const auto no_tab_after = [&](int p) {
            if (p < part_from || p > part_end) {
                last_tab = -1;
                int q = p;
                for (; q < to && s_.at(q) != kShownLf; ++q)
                    if (s_.at(q) == QLatin1Char('\t')) last_tab = q;
                part_from = p;
                part_end = q;
            }
            return p > last_tab;
        };
        do {
            const int search = w + chars_;
            int e = to;
            if (to - w > 2 * chars_) {
                const int window = std::min(to, search + chars_);
                for (int p = search; p < to; ++p) {
                    // No other cut within a piece's length: one between
                    // letters, if there is one.
                    if (p == window) {
                        int q = search;
                        while (q < window && !(no_tab_after(q) && letter_cut(q))) ++q;
                        if (q < window) {
                            e = q;
                            break;
                        }
                    }
                    if (s_.at(p - 1) == kShownLf) {
                        e = p;
                        break;
                    }
                    if (cut_at(p, to) && (after_tab(p) || no_tab_after(p))) {
                        e = p;
                        break;
                    }
                }
            }
            auto p = lay(w, e);
            p->first = 0;
            p->count = p->layout.lineCount();
            // A text that ends at a line end lays out an empty line after
            // it, the whole text's last only at its end.
            if (e < n && p->count > 1 && s_.at(e - 1) == kShownLf) --p->count;
            p->continues = w > 0 && s_.at(w - 1) != kShownLf;
            p->continued = e < n && s_.at(e - 1) != kShownLf;
            set_span(*p);
            out.push_back(std::move(p));
            w = e;
        } while (w < to);
        return out;
    }

    // Not wrapped: measures and places the lines that start in or run
    // through the pieces i0..i1, from the piece where the first of them
    // starts; a line that goes on into later pieces places its parts there.
    void fix_rows(int i0, int i1) {
        const int n = static_cast<int>(pieces_.size());
        int k = std::min(i0, n - 1);
        while (k > 0 && pieces_[static_cast<std::size_t>(k)]->continues) --k;
        int last = i1 - 1;
        for (; k <= last && k < n; ++k) {
            Piece& p = *pieces_[static_cast<std::size_t>(k)];
            p.rows.clear();
            qreal top = p.continues ? p.lead : 0;
            p.band = top;
            p.extent = 0;
            for (int li = p.continues ? 1 : 0; li < p.count; ++li) {
                RowMeta m = measure(k, li);
                m.top = top;
                place(k, li, m);
                // The pieces it goes on into paint it as high; where it ends,
                // the lines that start below it move with its height.
                for (int s = 1; s <= m.spill; ++s) {
                    Piece& on = *pieces_[static_cast<std::size_t>(k + s)];
                    if (on.lead == m.height) continue;
                    on.lead = m.height;
                    last = std::max(last, k + s);
                }
                p.band = top + m.height;
                if (li + 1 < p.count || !p.continued) top += m.height;
                p.extent = std::max(p.extent, m.x + m.advance);
                p.rows.push_back(m);
            }
            p.nrows = static_cast<int>(p.rows.size());
            // A piece within a line, neither starting nor ending one, leaves
            // the next piece on the same line.
            p.height = p.continued && p.nrows == 0 ? 0 : top;
        }
    }

    RowMeta measure(int k, int li) const {
        RowMeta m;
        int pk = k, pl = li;
        QTextLine l;
        for (;;) {
            const Piece& p = *pieces_[static_cast<std::size_t>(pk)];
            l = p.line(pl);
            m.advance += l.horizontalAdvance();
            m.ascent = std::max(m.ascent, l.ascent());
            m.descent = std::max(m.descent, l.descent());
            if (pl + 1 < p.count || !p.continued || pk + 1 >= static_cast<int>(pieces_.size())) break;
            ++pk;
            pl = 0;
            ++m.spill;
        }
        if (m.spill == 0) {
            m.height = l.height();
            m.exact = l.ascent() + l.descent();
        } else {
            m.exact = m.ascent + m.descent;
            m.height = std::ceil(m.exact);
        }
        m.x = aligned(m.advance);
        return m;
    }

    // Puts the parts of a line side by side, on one baseline.
    void place(int k, int li, const RowMeta& m) {
        qreal x = m.x;
        for (int s = 0; s <= m.spill; ++s) {
            QTextLine l = pieces_[static_cast<std::size_t>(k + s)]->line(s == 0 ? li : 0);
            l.setPosition(QPointF(x, (s == 0 ? m.top : 0) + m.ascent - l.ascent()));
            x += l.horizontalAdvance();
        }
    }

    // The pieces from i0 on: the lines before each and where each lies; the
    // pieces from i1 on also move by delta in the text.
    void settle(int i0, int i1, int delta) {
        const int n = static_cast<int>(pieces_.size());
        for (int i = i0; i < n; ++i) {
            Piece& p = *pieces_[static_cast<std::size_t>(i)];
            if (i >= i1) p.base += delta;
            p.from = p.base + p.start;
            p.to = p.base + p.end;
            const Piece* before = i > 0 ? pieces_[static_cast<std::size_t>(i - 1)].get() : nullptr;
            p.row0 = before ? before->row0 + before->nrows : 0;
            p.y = before ? before->y + before->height : 0;
        }
    }

    QString s_;
    Shape shape_;
    QTextOption option_;
    qreal unit_ = 1;
    // How far a line's ink may reach past its line: a line's height.
    qreal reach_ = 0;
    QChar hyphen_;
    int chars_ = 512;
    bool valid_ = false;
    std::vector<std::unique_ptr<Piece>> pieces_;
    // Wrapped: the first piece after the first paused one, which the text
    // is not laid out from; -1 when it is laid out to its end.
    int stale_ = -1;
};


}  // namespace osw::edit_text
