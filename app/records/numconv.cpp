#include "app/records/records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <optional>
#include <system_error>
#include <type_traits>

#include "app/records/editfast.h"
#include "app/records/records_internal.h"

namespace {

// The field of a real under a descriptor built here; asterisks when it
// cannot be applied.
std::string real_field(double v, char kind, int w, int d, int e) {
    if (w <= 0) return std::string();
    std::string field;
    if (!edit_real_field(v, EditDescriptor{kind, w, d, e > 0 ? e : -1, 0}, field)) return stars(w);
    return field;
}

}  // namespace

// ---- output descriptors ----

std::string edit_i(long long v, int w, int m) {
    if (w <= 0) return std::string();
    std::string field;
    if (!edit_integer_field(v, EditDescriptor{'I', w, m, -1, 0}, field)) return stars(w);
    return field;
}

std::string edit_f(double v, int w, int d) { return real_field(v, 'F', w, d, 0); }

std::string edit_e(double v, int w, int d, int e) { return real_field(v, 'E', w, d, e); }

std::string edit_g(double v, int w, int d, int e) { return real_field(v, 'G', w, d, e); }

namespace {

// Significant digits of the shortest text that reads back as v (finite);
// 0 for an infinity or a NaN.
int shortest_digits(float v) {
    if (!std::isfinite(v)) return 0;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    int n = 0;
    for (const char* c = buf; c < r.ptr && *c != 'e'; ++c) n += *c >= '0' && *c <= '9';
    return n;
}

// v rounded to p significant digits reads back as v: what reading the Gw.p
// text of v gives, when that text holds its digits (no asterisks), without
// the text. Both readings round correctly; a text beyond the single range
// reads as no value.
bool reads_back(float v, int p) {
    if (!std::isfinite(v)) return false;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::scientific, p - 1);
    float back = 0;
    const auto got = std::from_chars(buf, r.ptr, back, std::chars_format::scientific);
    return got.ec == std::errc() && back == v;
}

}  // namespace

std::string edit_g_exact(float v, int w, int d) {
    // Good: no asterisks, a blank before the digits (so that fields read by
    // words stay apart), and the value itself read back.
    std::string s;
    const auto good = [v, &s](int width, int p) {
        s.clear();
        append_g(s, v, width, p);
        return !s.empty() && s[0] == ' ' && s.find('*') == std::string::npos && reads_back(v, p);
    };
    // Fewer significant digits than the shortest text that reads back as v
    // never read back as v: the search starts at that many, a single try for
    // nearly every value. The texts tried from there are those of a search
    // from d digits up.
    const int first = std::max(d, shortest_digits(v));
    if (good(w, first)) return s;
    for (int p = first; p <= 9; ++p) {
        if (p > first && good(w, p)) return s;
        // The digits do not fit the field: widened just enough (a field
        // that needs no widening has just failed).
        if (p > d && p + 8 > w && good(p + 8, p)) return s;
    }
    return s;
}

std::string edit_a(std::string_view t, int w) {
    if (w <= 0) return std::string(t);
    if (static_cast<int>(t.size()) >= w) return std::string(t.substr(0, static_cast<std::size_t>(w)));
    return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + std::string(t);
}

// ---- input conversion ----

bool read_i(std::string_view field, std::int32_t& v) {
    // The common case, an optional minus and up to nine digits, directly.
    if (!field.empty() && field.size() <= 10) {
        const bool neg = field[0] == '-';
        const std::size_t p = neg ? 1 : 0;
        if (p < field.size() && field.size() - p <= 9) {
            std::int32_t acc = 0;
            std::size_t q = p;
            for (; q < field.size() && field[q] >= '0' && field[q] <= '9'; ++q) acc = acc * 10 + (field[q] - '0');
            if (q == field.size()) {
                v = neg ? -acc : acc;
                return true;
            }
        }
    }
    std::string s;
    for (char c : field)
        if (c != ' ') s += c;
    if (s.empty()) {
        v = 0;
        return true;
    }
    std::size_t p = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        p = 1;
    }
    if (p >= s.size()) return false;
    long long acc = 0;
    for (; p < s.size(); ++p) {
        if (s[p] < '0' || s[p] > '9') return false;
        acc = acc * 10 + (s[p] - '0');
        if (acc > 2147483648LL) return false;
    }
    if (neg) acc = -acc;
    if (acc > 2147483647LL || acc < -2147483648LL) return false;
    v = static_cast<std::int32_t>(acc);
    return true;
}

namespace {

// The field as digits with a decimal exponent ("12345e-2"), or nothing when it
// is not a number. Blanks are ignored; no point means d implied decimals; no
// exponent means the scale factor's, -scale.
std::optional<std::string> normal_real(std::string_view field, int d, int scale) {
    std::string s;
    for (char c : field)
        if (c != ' ') s += c;
    if (s.empty()) return std::string("0");
    std::size_t p = 0;
    std::string out;
    if (s[p] == '+' || s[p] == '-') out += s[p++];
    std::string mant;
    int frac = 0;
    bool point = false;
    for (; p < s.size(); ++p) {
        const char c = s[p];
        if (c >= '0' && c <= '9') {
            mant += c;
            if (point) ++frac;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (mant.empty()) return std::nullopt;
    long long ex = -scale;
    if (p < s.size()) {
        ex = 0;
        const char c = s[p];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++p;
        else if (c != '+' && c != '-') return std::nullopt;
        bool eneg = false;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) eneg = s[p++] == '-';
        if (p >= s.size()) return std::nullopt;
        for (; p < s.size(); ++p) {
            if (s[p] < '0' || s[p] > '9') return std::nullopt;
            if (ex < 100000) ex = ex * 10 + (s[p] - '0');
        }
        if (eneg) ex = -ex;
    }
    if (!point) frac = d;
    out += mant;
    out += 'e';
    out += std::to_string(ex - frac);
    return out;
}

}  // namespace

namespace {

// The parts of "[-]digits[.digits]" at the start of text, the digits
// gathered into their integer value while they are scanned (one pass over
// the characters): false when text does not start with one of at most 19
// digits; end is where it stops.
struct DecimalParts {
    bool neg = false;
    std::uint64_t m = 0;   // the digits as one integer, the point left out
    int nfrac = 0;         // digits after the point
    const char* end = nullptr;
};

// The digits from c on into m (wrapping past 19 digits; such texts are
// refused by the caller); where they stop.
[[gnu::always_inline]] inline const char* digit_run(const char* c, const char* const end, std::uint64_t& m) {
    for (; c < end; ++c) {
        const unsigned digit = static_cast<unsigned>(*c - '0');
        if (digit > 9) break;
        m = m * 10 + digit;
    }
    return c;
}

[[gnu::always_inline]] inline bool decimal_parts(const char* c, const char* const end, DecimalParts& d) {
    d.neg = c < end && *c == '-';
    if (d.neg) ++c;
    const char* const first = c;
    std::uint64_t m = 0;
    c = digit_run(c, end, m);
    int digits = static_cast<int>(c - first);
    d.nfrac = 0;
    if (c < end && *c == '.') {
        const char* const frac = ++c;
        c = digit_run(c, end, m);
        d.nfrac = static_cast<int>(c - frac);
        digits += d.nfrac;
    }
    d.m = m;
    d.end = c;
    // At most 19 digits in all, so that their value cannot overflow.
    return digits > 0 && digits <= 19;
}

// A decimal "[-]digits[.digits]" (at least one digit, no exponent) as the
// nearest single-precision value, exactly what from_chars gives, for the
// values that need no more than a division of exact operands: false for every
// other field. Up to 2^24 over 10^k (k <= 10) the operands are exact floats
// and the quotient is rounded once. Up to 2^53 over 10^k (k <= 22) the
// double quotient is rounded once (half a step from the exact one); those
// near a halfway point, and results outside the normal single range, are
// left to from_chars.
[[gnu::always_inline]] inline bool decimal_value(const DecimalParts& d, float& v) {
    const std::uint64_t m = d.m;
    const bool neg = d.neg;
    const int decimals = d.nfrac;
    if (m == 0) {
        v = neg ? -0.0f : 0.0f;
        return true;
    }
    static constexpr float p10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    static constexpr double p10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    float f;
    if (m <= (1u << 24) && decimals <= 10) {
        f = static_cast<float>(m) / p10f[decimals];
    } else if (m < (std::uint64_t{1} << 53) && decimals <= 22) {
        const double q = static_cast<double>(m) / p10d[decimals];
        if (!(q >= 0x1p-126 && q < 0x1p127) || !single_near(q, 1, f)) return false;
    } else {
        return false;
    }
    v = neg ? -f : f;
    return true;
}

bool decimal_float(std::string_view field, float& v) {
    DecimalParts d;
    return decimal_parts(field.data(), field.data() + field.size(), d) && d.end == field.data() + field.size() &&
           decimal_value(d, v);
}

// The common case, a plain number without blanks, implied decimals or the
// older exponent forms, converted directly; anything else goes the long way.
template <class T>
bool plain_real(std::string_view field, int d, T& v) {
    if (d != 0 || field.empty()) return false;
    if constexpr (std::is_same_v<T, float>)
        if (decimal_float(field, v)) return true;
    std::size_t p = field[0] == '-' ? 1 : 0;
    if (p >= field.size() || !((field[p] >= '0' && field[p] <= '9') || field[p] == '.')) return false;
    T got = 0;
    const auto res = std::from_chars(field.data(), field.data() + field.size(), got);
    if (res.ec != std::errc() || res.ptr != field.data() + field.size()) return false;
    v = got;
    return true;
}

template <class T>
bool any_real(std::string_view field, int d, int scale, T& v) {
    if (scale == 0 && plain_real(field, d, v)) return true;
    const auto n = normal_real(field, d, scale);
    if (!n) return false;
    T r;
    if constexpr (std::is_same_v<T, float>) r = std::strtof(n->c_str(), nullptr);
    else r = std::strtod(n->c_str(), nullptr);
    if (std::isinf(r)) return false;
    v = r;
    return true;
}

}  // namespace

bool read_f(std::string_view field, int d, double& v, int scale) { return any_real(field, d, scale, v); }

bool read_f(std::string_view field, int d, float& v, int scale) { return any_real(field, d, scale, v); }
