#include "app/records/records.h"

#include <algorithm>

#include "app/records/records_internal.h"
#include "lib/window/text.h"

// ---- formats ----

namespace {

// Bounds of a format: numbers (repeat counts, widths) above kMaxFormatNumber,
// expansions above kMaxFormatItems descriptors, groups nested deeper than
// kMaxFormatDepth and passes wider than kMaxFormatColumns make a format
// invalid. The program's own formats stay far
// below them; a format from a file cannot exhaust memory or the stack.
constexpr long long kMaxFormatNumber = MaxDescriptorNumber;
constexpr std::size_t kMaxFormatItems = 100000;
constexpr int kMaxFormatDepth = 32;
// The columns of one pass through a format (field widths and blanks): a line
// written in it stays within this many characters (texts aside).
constexpr long long kMaxFormatColumns = 1000000;

// One parser walks the text for every level; a group's descriptors are
// parsed into the end of `out` and then repeated in place.
struct FormatParser {
    std::string_view s;
    std::size_t p = 0;
    bool ok = true;
    std::vector<EditDesc> out;
    std::size_t last_group = 0;
    bool has_top_group = false;

    void skip() {
        while (p < s.size() && s[p] == ' ') ++p;
    }
    bool number(int& v) {
        skip();
        if (p >= s.size() || s[p] < '0' || s[p] > '9') return false;
        long long acc = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
            // Past the bound the value is bad; the digits are still consumed.
            if (acc <= kMaxFormatNumber) acc = acc * 10 + (s[p] - '0');
            ++p;
        }
        if (acc > kMaxFormatNumber) ok = false;
        v = static_cast<int>(std::min(acc, kMaxFormatNumber + 1));
        return true;
    }
    // Appends `n` copies of the `count` descriptors ending `out` (n >= 1
    // copies already there), within the expansion bound.
    void repeat(std::size_t start, int n) {
        const std::size_t count = out.size() - start;
        if (n < 1 || (count > 0 && static_cast<std::size_t>(n - 1) > (kMaxFormatItems - out.size()) / count)) {
            ok = false;
            return;
        }
        for (int r = 1; r < n; ++r)
            for (std::size_t i = 0; i < count; ++i) out.push_back(out[start + i]);
    }
    // list := item {',' item} up to ')'
    void list(int depth) {
        for (;;) {
            skip();
            if (p >= s.size()) {
                ok = false;
                return;
            }
            if (s[p] == ')') {
                ++p;
                return;
            }
            if (s[p] == ',') {
                ++p;
                continue;
            }
            item(depth);
            if (!ok) return;
        }
    }
    void item(int depth) {
        const std::size_t start = p;
        int rep = 1;
        const bool counted = number(rep);
        skip();
        if (!ok || p >= s.size()) {
            ok = false;
            return;
        }
        char c = s[p];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '(') {
            ++p;
            if (depth + 1 > kMaxFormatDepth) {
                ok = false;
                return;
            }
            const std::size_t begin = out.size();
            if (depth == 0) {
                last_group = begin;
                has_top_group = true;
            }
            list(depth + 1);
            if (ok) repeat(begin, rep);
            return;
        }
        EditDesc d;
        if (c == 'I' || c == 'F' || c == 'E' || c == 'G' || c == 'P' || c == '+' || c == '-') {
            // A number descriptor, read as the library reads one; a number
            // before P was its scale factor, not a repeat count.
            if (c == 'P' || c == '+' || c == '-') {
                p = start;
                rep = 1;
            }
            if (!read_edit_descriptor(s, p, d) || d.w < 1) {
                ok = false;
                return;
            }
            // Fw is Fw.0; E and G without digits have none to show.
            if (d.kind != 'I' && d.d < 0) d.d = 0;
        } else {
            ++p;
            d.kind = c;
            switch (c) {
                case '/':
                    break;
                case 'X':
                    if (!counted) rep = 1;
                    d.w = rep;
                    rep = 1;
                    break;
                case 'A': {
                    int w = 0;
                    if (number(w)) {
                        if (w < 1) ok = false;
                        d.w = w;
                    }
                    break;
                }
                default:
                    ok = false;
                    return;
            }
        }
        if (!ok || out.size() >= kMaxFormatItems) {
            ok = false;
            return;
        }
        out.push_back(d);
        repeat(out.size() - 1, rep);
    }
};

bool is_data(const EditDesc& d) { return d.kind != 'X' && d.kind != '/'; }

}  // namespace

Format parse_format(std::string_view text) {
    Format f;
    FormatParser ps;
    ps.s = text;
    ps.skip();
    if (ps.p >= ps.s.size() || ps.s[ps.p] != '(') return f;
    ++ps.p;
    ps.list(0);
    ps.skip();
    if (!ps.ok || ps.p != ps.s.size()) return f;
    long long columns = 0;
    for (const EditDesc& d : ps.out) columns += d.w;
    if (columns > kMaxFormatColumns) return f;
    f.items = std::move(ps.out);
    f.reversion = ps.has_top_group ? ps.last_group : 0;
    for (std::size_t i = 0; i < f.items.size(); ++i) {
        if (is_data(f.items[i])) {
            f.has_data = true;
        }
    }
    // A reversion point with no data descriptor after it would never take an item.
    bool data_after = false;
    for (std::size_t i = f.reversion; i < f.items.size(); ++i) data_after |= is_data(f.items[i]);
    if (!data_after) f.reversion = 0;
    f.valid = true;
    return f;
}

// ---- FormWrite ----

FormWrite::FormWrite(TextOut& out, std::string_view format) : out_(out), fmt_(parse_format(format)) {}

FormWrite::~FormWrite() { end(); }

const EditDesc* FormWrite::next_data() {
    if (!fmt_.valid || !fmt_.has_data || ended_) return nullptr;
    for (;;) {
        if (at_ >= fmt_.items.size()) {
            out_.line(line_);
            line_.clear();
            at_ = fmt_.reversion;
            continue;
        }
        const EditDesc& d = fmt_.items[at_++];
        if (d.kind == 'X') {
            line_.append(static_cast<std::size_t>(d.w), ' ');
        } else if (d.kind == '/') {
            out_.line(line_);
            line_.clear();
        } else {
            return &d;
        }
    }
}

void FormWrite::put(const std::string& field) { line_ += field; }

FormWrite& FormWrite::i(long long v) {
    if (const EditDesc* d = next_data()) {
        std::string field;
        if (!edit_integer_field(v, *d, field)) field = stars(d->w > 0 ? d->w : 1);
        put(field);
    }
    return *this;
}

FormWrite& FormWrite::r(double v) {
    if (const EditDesc* d = next_data()) {
        std::string field;
        if (!edit_real_field(v, *d, field)) field = stars(d->w > 0 ? d->w : 1);
        put(field);
    }
    return *this;
}

FormWrite& FormWrite::a(std::string_view t) {
    if (const EditDesc* d = next_data()) {
        if (d->kind == 'A') put(edit_a(t, d->w));
        else put(stars(d->w));
    }
    return *this;
}

void FormWrite::end() {
    if (ended_) return;
    ended_ = true;
    if (!fmt_.valid) return;
    // Line ends of the format up to its next data descriptor still count;
    // blanks after the last item do not lengthen the line.
    while (at_ < fmt_.items.size() && !is_data(fmt_.items[at_])) {
        if (fmt_.items[at_].kind == '/') {
            out_.line(line_);
            line_.clear();
        }
        ++at_;
    }
    out_.line(line_);
}

std::string format_text(std::string_view format, double v) {
    TextOut out;
    out.memory();
    FormWrite(out, format).r(v).end();
    const std::string& s = out.str();
    return s.substr(0, s.find("\r\n"));
}

std::string format_text(std::string_view format, long long v) {
    TextOut out;
    out.memory();
    FormWrite(out, format).i(v).end();
    const std::string& s = out.str();
    return s.substr(0, s.find("\r\n"));
}

// ---- FormRead ----

FormRead::FormRead(TextIn& in, std::string_view format) : in_(in), fmt_(parse_format(format)) {
    if (!fmt_.valid) status_ = RecStatus::Bad;
}

FormRead::~FormRead() { end(); }

bool FormRead::fetch() {
    if (!in_.next_line(line_)) {
        status_ = RecStatus::End;
        have_line_ = false;
        return false;
    }
    have_line_ = true;
    col_ = 0;
    return true;
}

const EditDesc* FormRead::next_data() {
    if (status_ != RecStatus::Ok || ended_ || !fmt_.has_data) {
        if (status_ == RecStatus::Ok && !fmt_.has_data) status_ = RecStatus::Bad;
        return nullptr;
    }
    if (!have_line_ && !fetch()) return nullptr;
    for (;;) {
        if (at_ >= fmt_.items.size()) {
            if (!fetch()) return nullptr;
            at_ = fmt_.reversion;
            continue;
        }
        const EditDesc& d = fmt_.items[at_++];
        if (d.kind == 'X') {
            col_ += static_cast<std::size_t>(d.w);
        } else if (d.kind == '/') {
            if (!fetch()) return nullptr;
        } else {
            return &d;
        }
    }
}

std::string_view FormRead::take(int w) {
    std::string_view f;
    if (col_ < line_.size()) f = line_.substr(col_, static_cast<std::size_t>(w));
    col_ += static_cast<std::size_t>(w);
    return f;
}

FormRead& FormRead::i(std::int32_t& v) {
    if (const EditDesc* d = next_data()) {
        std::int32_t got = 0;
        if (d->kind == 'I' || d->kind == 'G') {
            if (read_i(take(d->w), got)) v = got;
            else status_ = RecStatus::Bad;
        } else {
            status_ = RecStatus::Bad;
        }
    }
    return *this;
}

template <class T>
FormRead& FormRead::real(T& v) {
    if (const EditDesc* d = next_data()) {
        T got = 0;
        if ((d->kind == 'F' || d->kind == 'E' || d->kind == 'G') && read_f(take(d->w), d->d, got, d->scale)) v = got;
        else status_ = RecStatus::Bad;
    }
    return *this;
}

FormRead& FormRead::r(float& v) { return real(v); }
FormRead& FormRead::r(double& v) { return real(v); }

FormRead& FormRead::a(std::string& t) {
    if (const EditDesc* d = next_data()) {
        if (d->kind != 'A') {
            status_ = RecStatus::Bad;
            return *this;
        }
        const std::size_t len = t.size();
        const std::size_t w = d->w > 0 ? static_cast<std::size_t>(d->w) : len;
        std::string field(take(static_cast<int>(w)));
        field.resize(w, ' ');
        // Aw wider than the text keeps its rightmost characters.
        if (w >= len) txt_set(t, std::string_view(field).substr(w - len));
        else txt_set(t, field);
    }
    return *this;
}

RecStatus FormRead::end() {
    if (!ended_) {
        ended_ = true;
        if (status_ == RecStatus::Ok && !have_line_) fetch();
    }
    return status_;
}
