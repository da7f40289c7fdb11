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

#include "platform/system/os_cliptext.h"
#include "platform/drawing/os_metafile.h"

#include "platform/controls/os_control_p.h"
#include "platform/controls/os_edit_p.h"
#include "platform/controls/os_richedit.h"

namespace osw {

namespace {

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

// A place in the text, and whether the caret shows there at the end of a
// line that wraps (the same place as the start of the next line).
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
//   and the line breaking of the toolkit starts afresh: at the start of the
//   text, or at a letter after a blank or a line end (before a digit or a
//   sign, the rules for numbers look back across blanks and line ends). A
//   piece is laid out a little further than the lines it keeps, so that its
//   last line ends where it would in the whole text. After a change the
//   lines are laid out from two lines above it until one starts where a line
//   started before the change, in the text after it: from there the old
//   pieces hold.
// - Lines that do not wrap: a line longer than a piece is laid out in
//   pieces side by side, cut between a letter or digit and a blank, where
//   the shaping of the text starts afresh (the fonts are not kerned), with
//   more than blanks after the cut on the line and no ink of the character
//   before it reaching past it; a tab's width depends on where the line
//   starts, so a piece that holds a tab starts a line.
// The piece size is a balance: the cost of a typed character grows with it,
// the count of pieces (each change renumbers those after it) shrinks.
int piece_chars = 512;

constexpr QChar kShownCr(0x200B);
constexpr QChar kShownLf(QChar::LineSeparator);

// The text as the layout sees it.
QString shown(const std::string& s, bool multi) {
    QString q = qtext(s);
    if (multi)
        for (QChar& c : q) {
            if (c == QLatin1Char('\r')) c = kShownCr;
            else if (c == QLatin1Char('\n')) c = kShownLf;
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

    QTextLine line(int i) const { return layout.lineAt(i); }
    int line_end(int i) const {
        const QTextLine l = layout.lineAt(i);
        return base + l.textStart() + l.textLength();
    }
};

class Layout {
public:
    bool fits(const std::string& text, const Shape& shape) const { return valid_ && shape_ == shape && text_ == text; }

    void build(const std::string& text, const Shape& shape, int chars) {
        text_ = text;
        shape_ = shape;
        chars_ = std::max(1, chars);
        s_ = shown(text, shape.multi);
        option_ = QTextOption();
        option_.setWrapMode(shape.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        // Tab stops are in dialog units, four to a character's average width:
        // one value repeats, several are the stops; none, every 32 units.
        unit_ = QFontMetricsF(shape.font).averageCharWidth() / 4;
        if (shape.tabs.size() > 1) {
            QList<QTextOption::Tab> stops;
            for (std::int32_t t : shape.tabs) stops.append(QTextOption::Tab(t * unit_, QTextOption::LeftTab));
            option_.setTabs(stops);
        } else {
            option_.setTabStopDistance((shape.tabs.empty() || shape.tabs[0] <= 0 ? 32 : shape.tabs[0]) * unit_);
        }
        pieces_.clear();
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
        if (!valid_ || a < 0 || b < a || b > static_cast<std::int32_t>(text_.size())) {
            valid_ = false;
            return;
        }
        const QString q = shown(put, shape_.multi);
        const int ins = static_cast<int>(q.size()), delta = ins - (b - a);
        // Where the laying out starts, and, not wrapped, where it ends, in
        // the pieces as they are.
        int r0 = 0, r1 = 0;
        if (shape_.wrap) {
            const int j = std::max(0, row_of(a) - 2);
            r0 = piece_of_row(j);
        } else {
            r0 = piece_at(a);
            r1 = piece_at(b);
        }
        text_.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), put);
        s_.replace(a, b - a, q);
        if (shape_.wrap) {
            const int from = pieces_[static_cast<std::size_t>(r0)]->from;
            int resumes = -1;
            auto fresh = wrap_from(from, a + ins, delta, r0, &resumes);
            const int n_fresh = splice(r0, resumes < 0 ? static_cast<int>(pieces_.size()) : resumes, fresh);
            settle(r0, r0 + n_fresh, delta);
        } else {
            int from = pieces_[static_cast<std::size_t>(r0)]->from;
            const int to = pieces_[static_cast<std::size_t>(r1)]->to + delta;
            // Laid out to the end, the last piece holds the empty line after
            // a line end there: an empty piece left for it goes.
            if (to == size()) r1 = static_cast<int>(pieces_.size()) - 1;
            // The change may have taken the blank after the cut it lies
            // behind, or left only blanks after it.
            if (r0 > 0 && pieces_[static_cast<std::size_t>(r0)]->continues && !cut_at(from, to)) {
                --r0;
                from = pieces_[static_cast<std::size_t>(r0)]->from;
            }
            // A piece that holds a tab starts its line.
            if (pieces_[static_cast<std::size_t>(r0)]->continues && holds_tab(from, to)) {
                while (r0 > 0 && pieces_[static_cast<std::size_t>(r0)]->continues) --r0;
                from = pieces_[static_cast<std::size_t>(r0)]->from;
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
        if (pieces_.empty()) return 0;
        const Piece& p = *pieces_.back();
        return p.row0 + p.nrows;
    }

    Row row(int k) const {
        Row r;
        if (k < 0 || k >= row_count()) return r;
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
        const int n = row_count();
        if (n == 0) return -1;
        if (pos >= size()) return n - 1;
        if (pos < 0) return 0;
        const Piece& p = *pieces_[static_cast<std::size_t>(piece_at(pos))];
        const int li = p.layout.lineForTextPosition(pos - p.base).lineNumber();
        if (shape_.wrap) return p.row0 + (li - p.first);
        return p.row0 + li - (p.continues ? 1 : 0);
    }

    // The first line whose bottom lies below y, else the last.
    int row_at(qreal y) const {
        const int n = row_count();
        if (n == 0) return -1;
        const auto it = std::partition_point(pieces_.begin(), pieces_.end(),
                                             [&](const std::unique_ptr<Piece>& p) { return p->y + p->band <= y; });
        if (it == pieces_.end()) return n - 1;
        int k = std::max(0, (*it)->row0 - ((*it)->continues ? 1 : 0));
        while (k + 1 < n && y >= row(k).bottom) ++k;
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
    // origin, the text from..to selected (drawn as that format says).
    void draw(QPainter& painter, QPointF origin, const QRectF& clip, int from, int to,
              const QTextCharFormat& selected) const {
        const qreal top = clip.top() - origin.y(), bottom = clip.bottom() - origin.y();
        const qreal left = clip.left() - origin.x(), right = clip.right() - origin.x();
        auto it = std::partition_point(pieces_.begin(), pieces_.end(),
                                       [&](const std::unique_ptr<Piece>& p) { return p->y + p->band <= top; });
        for (; it != pieces_.end() && (*it)->y < bottom; ++it) {
            const Piece& p = **it;
            if (!shape_.wrap) {
                qreal lo = 1e300, hi = -1e300;
                for (int i = 0; i < p.count; ++i) {
                    lo = std::min(lo, p.line(i).x());
                    hi = std::max(hi, p.line(i).x() + p.line(i).horizontalAdvance());
                }
                if (hi < left - 1 || lo > right + 1) continue;
            }
            QList<QTextLayout::FormatRange> ranges;
            if (from < to && from < p.to && to > p.from) {
                // The toolkit highlights a line that the selection starts or
                // ends in otherwise than one it runs through: the selection
                // starts before the piece, or goes on after it, where it
                // does so for the whole line.
                int first = p.from, last = p.to;
                if (p.continues) first = row(row_of(p.from)).start;
                if (p.continued) last = row(row_of(p.to - 1)).end;
                QTextLayout::FormatRange f;
                f.start = from >= first ? std::max(from, p.from) - p.base : -1;
                const int end = to < last ? std::min(to, p.to) - p.base : to - p.base;
                f.length = std::min(end, static_cast<int>(p.layout.text().size()) + 1) - f.start;
                f.format = selected;
                ranges.append(f);
            }
            const qreal y0 = shape_.wrap ? p.line(p.first).y() : 0;
            const QPointF at = origin + QPointF(0, p.y - y0);
            const QRectF band = QRectF(clip.left(), origin.y() + p.y, clip.width(), p.band).intersected(clip);
            painter.save();
            painter.setClipRect(band, Qt::IntersectClip);
            p.layout.draw(&painter, at, ranges, band);
            painter.restore();
        }
    }

    // "" when this layout gives what whole (the text laid out at once) does;
    // with paint, draws the same too.
    std::string difference(const Layout& whole, bool paint) const {
        const auto say = [](const char* what, int k, double a, double b) {
            return std::string(what) + " " + std::to_string(k) + ": " + std::to_string(a) + " against " + std::to_string(b);
        };
        if (whole.s_ != s_) return "the texts differ";
        if (row_count() != whole.row_count()) return say("line count", 0, row_count(), whole.row_count());
        if (!shape_.wrap && widest() != whole.widest()) return say("widest", 0, widest(), whole.widest());
        for (int k = 0; k < row_count(); ++k) {
            const Row a = row(k), b = whole.row(k);
            if (a.start != b.start) return say("start of line", k, a.start, b.start);
            if (a.end != b.end) return say("end of line", k, a.end, b.end);
            if (a.x != b.x) return say("x of line", k, a.x, b.x);
            if (a.y != b.y) return say("y of line", k, a.y, b.y);
            if (a.height != b.height) return say("height of line", k, a.height, b.height);
            if (a.bottom != b.bottom) return say("bottom of line", k, a.bottom, b.bottom);
            if (a.advance != b.advance) return say("advance of line", k, a.advance, b.advance);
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
        for (int pos = 0; pos <= size(); ++pos) {
            const int k = row_of(pos);
            if (k != whole.row_of(pos)) return say("line of position", pos, k, whole.row_of(pos));
            if (x_of(row(k), pos) != whole.x_of(whole.row(k), pos))
                return say("x of position", pos, x_of(row(k), pos), whole.x_of(whole.row(k), pos));
        }
        if (!paint) return {};
        // The paint: the text, all of it, and the highlight of the middle
        // third selected, within a part of it. (The text drawn selected
        // may differ by the overhang of the character beside the selection,
        // which the toolkit draws with the selected ones or not, as its runs
        // of text in one layout fall.)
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

    // Where wrapped lines may be laid out from afresh: see above.
    bool fresh_start(int pos) const {
        if (pos == 0) return true;
        if (pos >= size()) return false;
        const QChar before = s_.at(pos - 1);
        return (before == QLatin1Char(' ') || before == kShownLf) && s_.at(pos).isLetter();
    }

    // Wrapped lines laid out from `from` (a fresh start) to the end of the
    // text; or, after a change that ends at `changed` (in the text as it is
    // now) and moved what follows by delta, until a line starts after it
    // where one started in the pieces from `old` on: their index is put in
    // resumes, and that piece loses the lines above.
    std::vector<std::unique_ptr<Piece>> wrap_from(int from, int changed, int delta, int old, int* resumes = nullptr) {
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
                    if (at <= changed || !fresh_start(at)) continue;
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
            w = next;
            span = chars_;
        }
        return out;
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
        if (p <= 0 || p >= to || !s_.at(p - 1).isLetterOrNumber() || s_.at(p) != QLatin1Char(' ')) return false;
        int q = p;
        while (q < to && s_.at(q) == QLatin1Char(' ')) ++q;
        return q < to && s_.at(q) != kShownLf && s_.at(q) != kShownCr && s_.at(q) != QLatin1Char('\t');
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
        // The last tab of the line part from scanned to its end: no cut
        // before it.
        int part_end = -1, last_tab = -1;
        int search = w + chars_;
        do {
            int e = to;
            if (to - w > 2 * chars_) {
                for (int p = search; p < to; ++p) {
                    const QChar c = s_.at(p - 1);
                    if (c == kShownLf) {
                        e = p;
                        break;
                    }
                    if (!cut_at(p, to)) continue;
                    if (p > part_end) {
                        last_tab = -1;
                        int q = p;
                        for (; q < to && s_.at(q) != kShownLf; ++q)
                            if (s_.at(q) == QLatin1Char('\t')) last_tab = q;
                        part_end = q;
                    }
                    if (p > last_tab) {
                        e = p;
                        break;
                    }
                }
            }
            auto p = lay(w, e);
            // Nor after a character whose ink reaches past it: the next
            // piece's selection would paint over it.
            if (e < to && s_.at(e - 1) != kShownLf) {
                const QTextLine cut = p->line(p->layout.lineCount() - 1);
                if (cut.naturalTextWidth() > cut.horizontalAdvance()) {
                    search = e + 1;
                    continue;
                }
            }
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
            search = w + chars_;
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

    std::string text_;
    QString s_;
    Shape shape_;
    QTextOption option_;
    qreal unit_ = 1;
    int chars_ = 512;
    bool valid_ = false;
    std::vector<std::unique_ptr<Piece>> pieces_;
};

Shape shape_of(const WinRec& r, const std::vector<std::int32_t>* tabs) {
    Shape s;
    const OsPoint cs = client_size(r);
    s.width = format_rect(cs.x, cs.y).width();
    s.font = control_font(r);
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
    // Lines the rectangle shows whole (one at least).
    int rows() const { return rows_; }
    int top() const { return top_; }
    int left() const { return left_; }
    // A character's average width, four dialog units.
    qreal char_width() const { return lay_->unit() * 4; }

    // Shows from line top and moved left by left pixels, each as far as
    // there is text to show.
    void view(std::int32_t top, std::int32_t left) {
        const int last_top = multi_ ? std::max(0, line_count() - rows_) : 0;
        const int last_left = wrap_ ? 0 : std::max(0, static_cast<int>(std::ceil(lay_->widest())) + 1 - area_.width());
        top_ = std::clamp(top, 0, last_top);
        left_ = std::clamp(left, 0, last_left);
        origin_ = base_ - QPointF(left_, top_ < line_count() ? lay_->row(top_).y : 0);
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
        if (to < 0 || to >= line_count()) return {i, at_wrap};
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
        if (line.number + 1 >= line_count()) return {static_cast<std::int32_t>(lay_->size()), false};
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
        const bool wrapped = line.number + 1 < line_count() && i > line.start && i == line.end &&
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
    const qreal line_height = line_count() > 0 ? lay_->row(0).height : QFontMetricsF(shape.font).height();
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
    const QFontMetricsF fm(control_font(r));
    const auto fits = [&](std::size_t k) {
        std::string t = r.title;
        t.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), s.substr(0, k));
        return fm.horizontalAdvance(qtext(t)) <= room;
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
    Layout whole;
    whole.build(r->title, shape, std::numeric_limits<int>::max() / 4);
    return d->layout.difference(whole, paint);
}

}  // namespace osw
