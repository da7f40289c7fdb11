#include "lib/window/fmtwrite.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The next character that counts at i (blanks skipped, letters upper case);
// 0 at the end of the text.
char peek(std::string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) return 0;
    const char c = s[i];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool at_end(std::string_view s, std::size_t& i) {
    peek(s, i);
    return i >= s.size();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool read_number(std::string_view s, std::size_t& i, int& out) {
    if (!is_digit(peek(s, i))) return false;
    long v = 0;
    while (is_digit(peek(s, i))) {
        v = v * 10 + (s[i] - '0');
        if (v > MaxDescriptorNumber) return false;
        ++i;
    }
    out = static_cast<int>(v);
    return true;
}

// The library's format: one number descriptor in parentheses, its digits d
// present for F, E and G, its width given for E and G.
bool parse(std::string_view format, EditDescriptor& desc) {
    std::size_t i = 0;
    if (peek(format, i) != '(') return false;
    ++i;
    if (!read_edit_descriptor(format, i, desc)) return false;
    if (peek(format, i) != ')') return false;
    ++i;
    if (!at_end(format, i)) return false;
    if (desc.kind != 'I' && desc.d < 0) return false;
    if ((desc.kind == 'E' || desc.kind == 'G') && desc.w == 0) return false;
    return true;
}

// a = 0.digits x 10^exp10 (digits may be empty: zero).
struct Decimal {
    std::string digits;
    int exp10 = 0;
    // The digit that stands for 10^q.
    char at(int q) const {
        const int idx = exp10 - 1 - q;
        return (idx >= 0 && idx < static_cast<int>(digits.size())) ? digits[static_cast<std::size_t>(idx)] : '0';
    }
    bool zero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// Text of a in the form and precision of std::to_chars, in a buffer of its
// size (a double has at most 309 digits before the point).
class Printed {
public:
    Printed(double a, std::chars_format form, int precision) {
        const std::size_t size = static_cast<std::size_t>(precision) + 330;
        char* b = small_;
        if (size > sizeof small_) {
            large_.resize(size);
            b = large_.data();
        }
        text_ = std::string_view(b, static_cast<std::size_t>(std::to_chars(b, b + size, a, form, precision).ptr - b));
    }
    std::string_view text() const { return text_; }

private:
    char small_[400];
    std::vector<char> large_;
    std::string_view text_;
};

// The digits one up in their last place; all nines become a one followed by
// zeros, one place higher.
void one_up(Decimal& r) {
    std::size_t i = r.digits.size();
    while (i > 0 && r.digits[i - 1] == '9') r.digits[--i] = '0';
    if (i > 0) {
        ++r.digits[i - 1];
    } else {
        r.digits.insert(r.digits.begin(), '1');
        ++r.exp10;
    }
}

// a > 0 rounded to n >= 1 significant digits.
Decimal round_significant(double a, int n) {
    const Printed p(a, std::chars_format::scientific, n - 1);
    const std::string_view t = p.text();
    const std::size_t e = t.find('e');
    Decimal r;
    for (std::size_t i = 0; i < e; ++i)
        if (t[i] != '.') r.digits += t[i];
    int x = 0;
    std::from_chars(t.data() + e + (t[e + 1] == '+' ? 2 : 1), t.data() + t.size(), x);
    r.exp10 = x + 1;
    // Where the rounding carried into the next decade, x is one too high; it
    // went up then, and the test below says no.
    if (even_digit_falls_short(a, n - 1 - x)) {
        one_up(r);
        if (static_cast<int>(r.digits.size()) > n) r.digits.pop_back();
    }
    return r;
}

// a > 0 rounded to `places` digits after the point (places < 0: to whole
// tens, hundreds, ...); no zeros before its first digit, and no digits at all
// where it rounds to zero.
Decimal round_places(double a, int places) {
    Decimal r;
    if (places >= 0) {
        const Printed p(a, std::chars_format::fixed, places);
        const std::string_view t = p.text();
        const std::size_t point = std::min(t.find('.'), t.size());
        r.digits.assign(t.substr(0, point));
        if (point < t.size()) r.digits.append(t.substr(point + 1));
        r.exp10 = static_cast<int>(point);
        if (even_digit_falls_short(a, places)) one_up(r);
    } else {
        // The digits of the whole part (floor is exact for every double)
        // cut after 10^-places: a first digit cut off of 5 or more goes up.
        const Printed p(std::floor(a), std::chars_format::fixed, 0);
        r.digits.assign(p.text());
        r.exp10 = static_cast<int>(r.digits.size());
        // Below the first place kept, the value rounds to zero.
        const int keep = r.exp10 + places;
        const bool up = keep >= 0 && r.digits[static_cast<std::size_t>(keep)] >= '5';
        r.digits.resize(static_cast<std::size_t>(std::max(keep, 0)));
        if (up) one_up(r);
    }
    const std::size_t lead = std::min(r.digits.find_first_not_of('0'), r.digits.size());
    r.digits.erase(0, lead);
    r.exp10 -= static_cast<int>(lead);
    // A value that rounds to zero stands below its last place.
    if (r.digits.empty()) r.exp10 = -places;
    return r;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

std::string right(const std::string& s, int w) {
    if (w == 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string edit_integer(std::int64_t v, int w, int m) {
    if (m == 0 && v == 0) return std::string(static_cast<std::size_t>(std::max(w, 1)), ' ');
    std::string digits = std::to_string(v < 0 ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
    if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    if (v < 0) digits.insert(0, 1, '-');
    return right(digits, w);
}

std::string edit_special(double v, int w) {
    std::string s;
    if (std::isnan(v)) {
        s = "NaN";
    } else {
        const bool neg = v < 0;
        const int room = w - (neg ? 1 : 0);
        s = (w == 0 || room >= 8) ? "Infinity" : "Inf";
        if (neg) s.insert(0, 1, '-');
    }
    return right(s, w);
}

// The fixed form of v, r its digits rounded to d places.
std::string fixed_text(double v, const Decimal& r, int w, int d) {
    // Digits before the point from the first that is not a zero: a zero
    // under a scale factor has none.
    std::string ip;
    for (int q = r.exp10 - 1; q >= 0; --q)
        if (!ip.empty() || r.at(q) != '0') ip += r.at(q);
    std::string fp;
    for (int q = -1; q >= -d; --q) fp += r.at(q);
    const bool neg = v < 0 && !r.zero();
    std::string body = ip + "." + fp;
    if (neg) body.insert(0, 1, '-');
    if (!ip.empty()) return right(body, w);
    // The zero before the point is written when there is room for it, and
    // always when it would be the only digit.
    std::string with_zero = (neg ? "-0." : "0.") + fp;
    if (w == 0 || static_cast<int>(with_zero.size()) <= w || d == 0) return right(with_zero, w);
    return right(body, w);
}

std::string edit_fixed(double v, int w, int d, int scale) {
    if (!std::isfinite(v)) return edit_special(v, w);
    const double a = std::fabs(v);
    Decimal r = a == 0 ? Decimal{} : round_places(a, d + scale);
    r.exp10 += scale;
    return fixed_text(v, r, w, d);
}

// The significant digits of the exponent form under a scale factor k.
int exponent_digits(int d, int k) { return k > 0 ? d + 1 : d + k; }

// The exponent form of a finite v, r its digits rounded to
// exponent_digits(d, k) significant ones.
std::string exponent_text(double v, Decimal r, int w, int d, int e, int k) {
    if (v == 0) {
        r.digits.assign(static_cast<std::size_t>(exponent_digits(d, k)), '0');
        r.exp10 = k;   // printed exponent 0
    }
    const int ex = r.exp10 - k;
    std::string mant;
    if (k > 0) {
        mant = r.digits.substr(0, static_cast<std::size_t>(k)) + "." + r.digits.substr(static_cast<std::size_t>(k));
    } else {
        mant.assign(1, '.');
        mant.append(static_cast<std::size_t>(-k), '0');
        mant.append(r.digits);
    }
    const unsigned mag = static_cast<unsigned>(std::abs(ex));
    std::string expo;
    const char sign = ex < 0 ? '-' : '+';
    if (e < 0) {
        if (mag <= 99) {
            char b[8];
            std::snprintf(b, sizeof b, "E%c%02u", sign, mag);
            expo = b;
        } else if (mag <= 999) {
            char b[8];
            std::snprintf(b, sizeof b, "%c%03u", sign, mag);
            expo = b;
        } else {
            return stars(w);
        }
    } else {
        std::string dg = std::to_string(mag);
        if (static_cast<int>(dg.size()) > e) return stars(w);
        expo = std::string("E") + sign + std::string(static_cast<std::size_t>(e) - dg.size(), '0') + dg;
    }
    const bool neg = v < 0 && !r.zero();
    const std::string sg = neg ? "-" : "";
    if (k <= 0) {
        const std::string with_zero = sg + "0" + mant + expo;
        if (static_cast<int>(with_zero.size()) <= w) return right(with_zero, w);
    }
    return right(sg + mant + expo, w);
}

std::string edit_exponent(double v, int w, int d, int e, int k) {
    if (!std::isfinite(v)) return edit_special(v, w);
    const double a = std::fabs(v);
    return exponent_text(v, a == 0 ? Decimal{} : round_significant(a, exponent_digits(d, k)), w, d, e, k);
}

bool scale_allowed(int k, int d) { return k <= 0 ? -d < k : k < d + 2; }

std::string edit_general(double v, int w, int d, int e, int k, bool& ok) {
    ok = true;
    if (!std::isfinite(v)) return edit_special(v, w);
    const int blanks = e < 0 ? 4 : e + 2;
    const double a = std::fabs(v);
    // Rounded to d significant digits, 0.r x 10^s; zero is written as
    // F(w-n).(d-1).
    const Decimal r = a == 0 ? Decimal{} : round_significant(a, d);
    const int s = a == 0 ? 1 : r.exp10;
    if (s >= 0 && s <= d) {
        const int fw = w - blanks;
        if (fw <= 0) return stars(w);
        // d - s places round as d significant digits did, also where that
        // carried into the next decade.
        const std::string f = fixed_text(v, r, fw, d - s);
        if (f.find('*') != std::string::npos) return stars(w);
        return f + std::string(static_cast<std::size_t>(blanks), ' ');
    }
    if (!scale_allowed(k, d)) {
        ok = false;
        return {};
    }
    if (exponent_digits(d, k) == d) return exponent_text(v, r, w, d, e, k);
    return edit_exponent(v, w, d, e, k);
}

// |v| rounded to d <= 9 decimals, times 10^d, for a v that a float holds:
// |v| times 10^d is then exact in double precision (24 bits of the float and
// at most 21 of 5^d), and rounding it to a whole number, half way up (away
// from zero), gives the digits the fixed form rounds to. False for other
// values.
bool float_fixed_scaled(double v, int d, std::uint64_t& m) {
    static constexpr double p10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (d > 9 || static_cast<double>(static_cast<float>(v)) != v) return false;
    const double y = std::fabs(v) * p10[d];
    if (!(y < 0x1p53)) return false;
    const double whole = std::floor(y);
    m = static_cast<std::uint64_t>(whole) + (y - whole >= 0.5 ? 1 : 0);
    return true;
}

// The fixed text of m / 10^d, "digits.digits" with at least one digit before
// the point, written backwards so that it ends at end; its start.
char* fixed_digits_before(std::uint64_t m, int d, char* end) {
    char* p = end;
    for (int k = 0; k < d; ++k) {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    return p;
}

int put(std::string& text, const std::string& field) {
    if (field.size() > text.size()) return FormatWriteOverflow;
    std::fill(text.begin(), text.end(), ' ');
    std::copy(field.begin(), field.end(), text.begin());
    return FormatWriteOk;
}

}  // namespace

bool even_digit_falls_short(double a, int k) {
    // Only a positive finite a has such a binary form.
    if (!(a > 0.0) || !std::isfinite(a)) return false;
    // With a = m 2^e, m odd, a 10^k = m 5^k 2^(e+k) is an odd multiple M of
    // one half when e + k = -1 and, for k < 0, 5^-k divides m (never beyond
    // 5^22, as m is below 2^53). The whole number below is (M - 1) / 2, even
    // when M is 1 modulo 4, and so is m, 5 being 1 modulo 4.
    int e = 0;
    auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(a, &e), 53));
    if (m == 0) return false;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros - 53;
    // Taken wide: an exponent k near the integers' ends would overflow.
    if (std::int64_t{e} + k != -1) return false;
    if (k < 0) {
        if (k < -22) return false;
        std::uint64_t five = 1;
        for (int i = 0; i < -k; ++i) five *= 5;
        if (m % five != 0) return false;
    }
    return (m & 3) == 1;
}

bool read_edit_descriptor(std::string_view text, std::size_t& pos, EditDescriptor& desc) {
    EditDescriptor r;
    std::size_t i = pos;
    // Optional scale factor: [sign] digits P [,]
    {
        std::size_t j = i;
        int sign = 1;
        const char c = peek(text, j);
        if (c == '+' || c == '-') {
            sign = c == '-' ? -1 : 1;
            ++j;
        }
        int k = 0;
        if (read_number(text, j, k) && peek(text, j) == 'P') {
            r.scale = sign * k;
            i = j + 1;
            if (peek(text, i) == ',') ++i;
        }
    }
    r.kind = peek(text, i);
    if (r.kind != 'I' && r.kind != 'F' && r.kind != 'E' && r.kind != 'G') return false;
    ++i;
    if (!read_number(text, i, r.w)) return false;
    if (peek(text, i) == '.') {
        ++i;
        if (!read_number(text, i, r.d)) return false;
    }
    if ((r.kind == 'E' || r.kind == 'G') && peek(text, i) == 'E') {
        ++i;
        if (!read_number(text, i, r.e) || r.e == 0) return false;
    }
    pos = i;
    desc = r;
    return true;
}

bool edit_integer_field(std::int64_t value, const EditDescriptor& desc, std::string& field) {
    if (desc.kind != 'I' && desc.kind != 'G') return false;
    const int m = desc.kind == 'I' ? desc.d : -1;
    if (desc.w > 0 && m > desc.w) return false;
    field = edit_integer(value, desc.w, m);
    return true;
}

bool edit_real_field(double value, const EditDescriptor& desc, std::string& field) {
    switch (desc.kind) {
        case 'F':
            if (desc.d < 0) return false;
            field = edit_fixed(value, desc.w, desc.d, desc.scale);
            return true;
        case 'E':
            if (desc.d < 0 || !scale_allowed(desc.scale, desc.d)) return false;
            field = edit_exponent(value, desc.w, desc.d, desc.e, desc.scale);
            return true;
        case 'G': {
            if (desc.d <= 0) return false;
            bool ok = true;
            std::string f = edit_general(value, desc.w, desc.d, desc.e, desc.scale, ok);
            if (!ok) return false;
            field = std::move(f);
            return true;
        }
        default:
            return false;
    }
}

void append_fixed_field(std::string& out, double v, int w, int d) {
    // The general writer takes a negative width or count of decimals as no
    // field at all, or counts places before the point: neither is a field.
    w = std::max(w, 0);
    d = std::max(d, 0);
    // Everything the files never meet takes the general writer.
    if (!std::isfinite(v) || d < 0 || d > 30 || w < 0 || w > 60) {
        out += edit_fixed(v, w, d, 0);
        return;
    }
    // The text "digits.digits" (a 0 before the point when there is no other
    // digit) ends at the end of the buffer, with room for a sign before it.
    char text[80];
    char* const end = text + sizeof text;
    char* digits = nullptr;
    bool nonzero = false;
    if (std::uint64_t m = 0; float_fixed_scaled(v, d, m)) {
        digits = fixed_digits_before(m, d, end);
        nonzero = m != 0;
    } else {
        // std::to_chars takes the even digit half way between two texts:
        // where that falls short of the writer's, the writer writes it.
        char* const from = text + 1;
        const auto r = std::to_chars(from, end - 1, std::fabs(v), std::chars_format::fixed, d);
        if (r.ec != std::errc() || even_digit_falls_short(std::fabs(v), d)) {
            out += edit_fixed(v, w, d, 0);   // far too wide, or half way
            return;
        }
        char* last = r.ptr;
        if (d == 0) *last++ = '.';
        digits = end - (last - from);
        std::memmove(digits, from, static_cast<std::size_t>(last - from));
        for (const char* c = digits; c < end; ++c) nonzero |= *c >= '1' && *c <= '9';
    }
    // A value that rounds to zero is written without a sign.
    const bool neg = std::signbit(v) && nonzero;
    auto n = static_cast<std::size_t>(end - digits) + (neg ? 1 : 0);
    if (w > 0 && n > static_cast<std::size_t>(w) && d > 0 && digits[0] == '0') {
        // Without the 0 before the point, unless it is the only digit.
        ++digits;
        --n;
    }
    if (neg) *--digits = '-';
    if (w == 0) {
        out.append(digits, n);
    } else if (n > static_cast<std::size_t>(w)) {
        out.append(static_cast<std::size_t>(w), '*');
    } else {
        out.append(static_cast<std::size_t>(w) - n, ' ');
        out.append(digits, n);
    }
}

int yyfmtwriteint(std::int64_t value, std::string& text, std::string_view format) {
    EditDescriptor desc;
    if (!parse(format, desc)) return FormatWriteSyntax;
    if (desc.kind != 'I' && desc.kind != 'G') return FormatWriteTypeMismatch;
    std::string field;
    if (!edit_integer_field(value, desc, field)) return FormatWriteSyntax;
    if (desc.w > static_cast<int>(text.size())) return FormatWriteOverflow;
    return put(text, field);
}

int yyfmtwritereal(double value, std::string& text, std::string_view format) {
    EditDescriptor desc;
    if (!parse(format, desc)) return FormatWriteSyntax;
    if (desc.kind == 'I') return FormatWriteTypeMismatch;
    if (desc.w > static_cast<int>(text.size())) return FormatWriteOverflow;
    std::string field;
    if (!edit_real_field(value, desc, field)) return FormatWriteSyntax;
    return put(text, field);
}

bool yyfmtreadspecial(std::string_view text, double& value) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const bool neg = text[0] == '-';
    const std::string_view word = (neg || text[0] == '+') ? text.substr(1) : text;
    const auto is = [word](std::string_view name) {
        return word.size() == name.size() &&
               std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
                   return (a >= 'a' && a <= 'z' ? a - 32 : a) == (b >= 'a' && b <= 'z' ? b - 32 : b);
               });
    };
    // The writer gives a NaN no sign.
    if (word.size() == text.size() && is("NaN")) {
        value = std::nan("");
        return true;
    }
    if (is("Infinity") || is("Inf")) {
        value = neg ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    return false;
}
