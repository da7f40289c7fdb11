#include "app/records/records.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "app/records/records_internal.h"
#include "lib/window/text.h"
#include "platform/system/os_cpu.h"

// ---- item conversion ----

namespace {

// Digits of the first k (0..8) characters of the eight in x (the first in
// the lowest byte) as their integer value; the rest of x does not count.
// The first k (0..8) characters of the eight in x moved to its top, the
// rest cleared.
[[gnu::always_inline]] inline std::uint64_t leading_chars(std::uint64_t x, int k) {
    // Shifted in two steps so that k = 0 (a shift by 64) clears it all.
    const int s = 32 - 4 * k;
    return (x << s) << s;
}

[[gnu::always_inline]] inline std::uint64_t leading_digits(std::uint64_t x, int k) {
    x = leading_chars(x, k);
    x = ((x & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
    x = ((x & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    return ((x & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

// leading_digits of (x, kx) and of (y, ky) at once, the same steps side
// by side in the two halves of a vector register.
[[gnu::always_inline]] inline void leading_digits2(std::uint64_t x, int kx, std::uint64_t y, int ky, std::uint64_t& dx,
                                                   std::uint64_t& dy) {
#if defined(__SSE2__) && defined(__x86_64__)
    __m128i v = _mm_set_epi64x(static_cast<long long>(leading_chars(y, ky)), static_cast<long long>(leading_chars(x, kx)));
    // Pairs of digits (the first the higher one), then fours, then eights.
    v = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi8(0x0F)), _mm_set1_epi16(2561)), 8);
    v = _mm_madd_epi16(v, _mm_set1_epi32(0x00010064));
    v = _mm_add_epi64(_mm_mul_epu32(v, _mm_set1_epi64x(10000)), _mm_srli_epi64(v, 32));
    dx = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    dy = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#else
    dx = leading_digits(x, kx);
    dy = leading_digits(y, ky);
#endif
}

[[gnu::always_inline]] inline std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Bit i set where character i of the 16 at p is a decimal digit.
[[gnu::always_inline]] inline unsigned digit_bits16(const char* p) {
#if defined(__SSE2__)
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
#else
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<unsigned>(static_cast<unsigned char>(p[i] - '0') <= 9) << i;
    return bits;
#endif
}

// Bit i set where character i of the 64 at p separates free-format items
// (a blank, a tab or a comma).
[[gnu::always_inline]] inline std::uint64_t separator_bits64(const char* p) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i sep = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')),
                                                      _mm_cmpeq_epi8(c, _mm_set1_epi8('\t'))),
                                         _mm_cmpeq_epi8(c, _mm_set1_epi8(',')));
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(sep))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i)
        bits |= static_cast<std::uint64_t>(p[i] == ' ' || p[i] == '\t' || p[i] == ',') << i;
#endif
    return bits;
}

// Where the digits of a whole free-format item of len characters at p lie,
// "[-]digits[.digits]" with at most eight digits on either side, given the
// bits of its digit characters (digit_bits16): false for any other item.
struct ItemShape {
    unsigned neg;   // 1 with a leading minus
    int pt;         // the column of the point, len without one
    int nf;         // digits after the point
};

[[gnu::always_inline]] inline bool float_shape(const char* p, std::size_t len, unsigned digits, ItemShape& s) {
    if (len > 16) return false;
    const unsigned neg = p[0] == '-';
    const unsigned in_item = (1u << len) - 1;
    // The characters other than digits and a leading minus: only the point.
    const unsigned rest = ~digits & in_item & ~neg;
    if (rest & (rest - 1)) return false;
    const int pt = rest ? __builtin_ctz(rest) : static_cast<int>(len);
    if (rest && p[pt] != '.') return false;
    const int ni = pt - static_cast<int>(neg);
    const int nf = static_cast<int>(len) - pt - (rest ? 1 : 0);
    if (ni > 8 || nf > 8 || ni + nf == 0) return false;
    s = ItemShape{neg, pt, nf};
    return true;
}

// The same for "[-]digits" with one to eight digits.
[[gnu::always_inline]] inline bool int_shape(const char* p, std::size_t len, unsigned digits, unsigned& neg) {
    if (len > 9) return false;
    neg = p[0] == '-';
    if ((~digits & ((1u << len) - 1)) != neg) return false;
    const std::size_t nd = len - neg;
    return nd != 0 && nd <= 8;
}

// The digits of an item of that shape, m, as the nearest float: m (at most
// 16 digits) times the double nearest 10^-nf, a multiplication instead of a
// division, within two double steps of m / 10^nf (one rounding of the
// factor, one of the product; four allowed), and within the normal single
// range (or 0, which stays 0). False, having decided nothing, where the
// value lies too near a point halfway between two floats.
[[gnu::always_inline]] inline bool scaled_float(std::uint64_t m, const ItemShape& s, float& v) {
    static constexpr double p10inv[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
    float f;
    if (!single_near(static_cast<double>(static_cast<std::int64_t>(m)) * p10inv[s.nf], 4, f)) return false;
    // The sign set without a branch (f is not negative): items of either
    // sign mixed at random would mispredict one.
    v = std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) | s.neg << 31);
    return true;
}

// A whole free-format item of len characters at p, "[-]digits[.digits]"
// with at most eight digits on either side, as the nearest float, exactly
// what from_chars gives: its digits and point found by one comparison of 16
// characters and each side's digits converted eight at a time, without a
// branch on how many there are. Reads 24 characters from p on, whatever
// they hold; false, having decided nothing, for any other item and where
// the value lies too near a point halfway between two floats.
[[gnu::always_inline]] inline bool item_float(const char* p, std::size_t len, float& v) {
    ItemShape s;
    if (!float_shape(p, len, digit_bits16(p), s)) return false;
    const int ni = s.pt - static_cast<int>(s.neg);
    static constexpr std::uint64_t p10u[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    std::uint64_t whole, frac;
    leading_digits2(load8(p + s.neg), ni, load8(p + s.pt + 1), s.nf, whole, frac);
    return scaled_float(whole * p10u[s.nf] + frac, s, v);
}

// A whole free-format item of len characters at p, an optional minus and one
// to eight digits, as its value. Reads 16 characters from p on; false for
// any other item.
[[gnu::always_inline]] inline bool item_int(const char* p, std::size_t len, std::int32_t& v) {
    unsigned neg;
    if (!int_shape(p, len, digit_bits16(p), neg)) return false;
    const auto got = static_cast<std::int32_t>(leading_digits(load8(p + neg), static_cast<int>(len - neg)));
    v = neg ? -got : got;
    return true;
}

#if defined(__x86_64__)
// The same conversions with the processor's byte shuffle and byte
// multiply-add (SSSE3, which not every x86-64 processor has: used where the
// processor says it has them). An item's digits, the sign and the point
// left out, are moved by one shuffle to the end of a 16-byte register (the
// shuffle taken from a table by the item's length and point), then
// converted all at once: pairs, fours, eights and the two eights. The
// same integer as the two runs of eight give, so the same float.

// Shuffles that gather the characters of an item of length len (index) with
// its point at pt (len: none) to the end of 16 bytes, the point left out,
// the bytes before them cleared (a negative index).
struct DigitShuffles {
    alignas(16) std::int8_t at[17][17][16];
};

constexpr DigitShuffles digit_shuffles() {
    DigitShuffles t{};
    for (int len = 0; len <= 16; ++len)
        for (int pt = 0; pt <= 16; ++pt) {
            const int nf = pt < len ? len - pt - 1 : 0;
            for (int r = 0; r < 16; ++r) {
                const int src = r < nf ? len - 1 - r : pt - 1 - (r - nf);
                t.at[len][pt][15 - r] = static_cast<std::int8_t>(pt <= len && src >= 0 ? src : -128);
            }
        }
    return t;
}

constexpr DigitShuffles kDigitShuffles = digit_shuffles();

// Bit i of the result set where character i of the 16 at p is a digit; the
// characters' digit values, with every other character cleared, in digits.
[[gnu::target("ssse3")]] inline unsigned digit_values16(const char* p, __m128i& digits) {
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    digits = _mm_and_si128(d, is_digit);
    return static_cast<unsigned>(_mm_movemask_epi8(is_digit));
}

// The digits of an item, gathered by the shuffle for its length and point,
// as one integer.
[[gnu::target("ssse3")]] inline std::uint64_t gathered_digits(__m128i digits, std::size_t len, int pt) {
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kDigitShuffles.at[len][pt]));
    __m128i v = _mm_shuffle_epi8(digits, order);
    // Pairs of digits (the first the higher one), fours, eights.
    v = _mm_maddubs_epi16(v, _mm_set1_epi16(0x010A));
    v = _mm_madd_epi16(v, _mm_set1_epi32(0x00010064));
    v = _mm_madd_epi16(_mm_packs_epi32(v, v), _mm_set1_epi32(0x00012710));
    const auto eights = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    return (eights & 0xFFFFFFFFu) * 100000000u + (eights >> 32);
}

[[gnu::target("ssse3")]] inline bool item_float_wide(const char* p, std::size_t len, float& v) {
    __m128i digits;
    ItemShape s;
    if (!float_shape(p, len, digit_values16(p, digits), s)) return false;
    return scaled_float(gathered_digits(digits, len, s.pt), s, v);
}

[[gnu::target("ssse3")]] inline bool item_int_wide(const char* p, std::size_t len, std::int32_t& v) {
    __m128i digits;
    unsigned neg;
    if (!int_shape(p, len, digit_values16(p, digits), neg)) return false;
    const auto got = static_cast<std::int32_t>(gathered_digits(digits, len, static_cast<int>(len)));
    v = neg ? -got : got;
    return true;
}

// The wide conversions are used wherever the processor has them.
bool wide_items = os_cpu_has_ssse3();
#endif

}  // namespace

// ---- FreeRead ----

FreeRead::~FreeRead() { end(); }

bool FreeRead::fetch_line() {
    if (!in_.next_line(line_)) {
        status_ = RecStatus::End;
        return false;
    }
    have_line_ = true;
    fetched_ = true;
    col_ = 0;
    items_found_ = next_item_ = 0;
    return true;
}

namespace {

// The columns at + i of the bits i set in bits, in order, into out; their
// number. Eight are written whatever the number (the arrays have room):
// a loop that stops at the last bit would mispredict its end at each block.
// (Counted as they are taken: the processors the program is built for need
// not count bits in one instruction.)
[[gnu::always_inline]] inline int bit_columns(std::uint64_t bits, std::size_t at, std::uint32_t* out) {
    const auto base = static_cast<std::uint32_t>(at);
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        out[k] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
        n += bits != 0;
        bits &= bits - 1;
    }
    for (; bits != 0; bits &= bits - 1) out[n++] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    return n;
}

}  // namespace

void FreeRead::find_items() {
    next_item_ = items_found_ = 0;
    const char* const text = line_.data();
    const std::size_t n = line_.size();
    if (n > UINT32_MAX) return;
    // Blocks of 64 characters (TextIn keeps that many readable past its
    // text); bit i of a mask stands for the character at + i.
    std::size_t at = col_;
    std::uint64_t carry = 0;   // an item runs into the block
    int starts = 0, ends = 0;
    while (at < n && ends < ItemsFound) {
        std::uint64_t sep = separator_bits64(text + at);
        if (n - at < 64) sep |= ~std::uint64_t{0} << (n - at);
        const std::uint64_t prev = (~sep << 1) | carry;   // the character before is part of an item
        starts += bit_columns(~sep & ~prev, at, item_begin_ + starts);
        ends += bit_columns(sep & prev, at, item_end_ + ends);
        carry = ~sep >> 63;
        at += 64;
    }
    // An item that ends with the line on a block's last character.
    if (at >= n && carry) item_end_[ends++] = static_cast<std::uint32_t>(n);
    items_found_ = ends;
}

[[gnu::always_inline]] inline bool FreeRead::item_ready() {
    if (status_ != RecStatus::Ok || ended_) return false;
    if (!have_line_ && !fetch_line()) return false;
    if (next_item_ >= items_found_) find_items();
    return next_item_ < items_found_;
}

bool FreeRead::token(std::string_view& tok) {
    if (status_ != RecStatus::Ok || ended_) return false;
    // Items found ahead no longer follow where this one ends.
    items_found_ = next_item_ = 0;
    for (;;) {
        if (!have_line_ && !fetch_line()) return false;
        // Blank, tab or comma; everything above the blank is part of a value.
        auto sep = [](char c) { return static_cast<unsigned char>(c) <= ' ' ? c == ' ' || c == '\t' : c == ','; };
        while (col_ < line_.size() && sep(line_[col_])) ++col_;
        if (col_ >= line_.size()) {
            have_line_ = false;
            continue;
        }
        const std::size_t start = col_;
        while (col_ < line_.size() && !sep(line_[col_])) ++col_;
        tok = line_.substr(start, col_ - start);
        return true;
    }
}

template <class T, class Convert>
FreeRead& FreeRead::item(T& v, Convert convert) {
    std::string_view tok;
    if (token(tok)) {
        T got = 0;
        if (convert(tok, got)) {
            v = got;
            ++items_;
        } else {
            status_ = RecStatus::Bad;
        }
    }
    return *this;
}

// The common items, found with the rest of their line and converted
// directly; anything else (an item continued on the next line too) the
// general way.
FreeRead& FreeRead::i(std::int32_t& v) {
    if (item_ready()) {
        const std::uint32_t b = item_begin_[next_item_], e = item_end_[next_item_];
        if (item_int(line_.data() + b, e - b, v)) {
            ++items_;
            ++next_item_;
            col_ = e;
            return *this;
        }
    }
    return item(v, [](std::string_view t, std::int32_t& g) { return read_i(t, g); });
}

FreeRead& FreeRead::r(float& v) {
    if (item_ready()) {
        const std::uint32_t b = item_begin_[next_item_], e = item_end_[next_item_];
        if (item_float(line_.data() + b, e - b, v)) {
            ++items_;
            ++next_item_;
            col_ = e;
            return *this;
        }
    }
    return item(v, [](std::string_view t, float& g) { return read_f(t, 0, g); });
}

template <class Fast, class Slow>
FreeRead& FreeRead::run(int n, Fast fast, Slow slow) {
    int k = 0;
    while (k < n) {
        if (item_ready()) {
            // A run of found items taken directly, without the per-item checks.
            const char* const text = line_.data();
            const int first = next_item_, found = items_found_;
            int at = first;
            for (; k < n && at < found; ++k, ++at)
                if (!fast(text + item_begin_[at], item_end_[at] - item_begin_[at], k)) break;
            if (at > first) {
                items_ += at - first;
                next_item_ = at;
                col_ = item_end_[at - 1];
            }
            if (k == n || at == found) continue;
        }
        slow(k++);
    }
    return *this;
}

namespace {
// Calls f where it stands: a run's items read the general way stay out of
// the code of the wide runs, which has everything else inlined.
template <class F>
[[gnu::noinline]] void out_of_line(F f) {
    f();
}
}  // namespace

FreeRead& FreeRead::r(float* v, int n) {
#if defined(__x86_64__)
    if (wide_items) return r_wide(v, n);
#endif
    return run(
        n, [v](const char* p, std::size_t len, int k) { return item_float(p, len, v[k]); },
        [this, v](int k) { r(v[k]); });
}

FreeRead& FreeRead::i(std::int32_t* v, int n) {
#if defined(__x86_64__)
    if (wide_items) return i_wide(v, n);
#endif
    return run(
        n, [v](const char* p, std::size_t len, int k) { return item_int(p, len, v[k]); },
        [this, v](int k) { i(v[k]); });
}

FreeRead& FreeRead::pairs(std::int32_t* iv, float* fv, int n) {
#if defined(__x86_64__)
    if (wide_items) return pairs_wide(iv, fv, n);
#endif
    return run(
        2 * n,
        [iv, fv](const char* p, std::size_t len, int k) {
            return k % 2 == 0 ? item_int(p, len, iv[k / 2]) : item_float(p, len, fv[k / 2]);
        },
        [this, iv, fv](int k) {
            if (k % 2 == 0) i(iv[k / 2]);
            else r(fv[k / 2]);
        });
}

#if defined(__x86_64__)
// The runs again with the wide conversions (flattened: the conversions,
// compiled for the wider instructions, are inlined only into callers
// compiled alike).
[[gnu::target("ssse3"), gnu::flatten]] FreeRead& FreeRead::r_wide(float* v, int n) {
    return run(
        n, [v](const char* p, std::size_t len, int k) { return item_float_wide(p, len, v[k]); },
        [this, v](int k) { out_of_line([&] { r(v[k]); }); });
}

[[gnu::target("ssse3"), gnu::flatten]] FreeRead& FreeRead::i_wide(std::int32_t* v, int n) {
    return run(
        n, [v](const char* p, std::size_t len, int k) { return item_int_wide(p, len, v[k]); },
        [this, v](int k) { out_of_line([&] { i(v[k]); }); });
}

[[gnu::target("ssse3"), gnu::flatten]] FreeRead& FreeRead::pairs_wide(std::int32_t* iv, float* fv, int n) {
    return run(
        2 * n,
        [iv, fv](const char* p, std::size_t len, int k) {
            return k % 2 == 0 ? item_int_wide(p, len, iv[k / 2]) : item_float_wide(p, len, fv[k / 2]);
        },
        [this, iv, fv](int k) {
            out_of_line([&] {
                if (k % 2 == 0) i(iv[k / 2]);
                else r(fv[k / 2]);
            });
        });
}
#endif

bool FreeRead::set_wide(bool on) {
#if defined(__x86_64__)
    const bool was = wide_items;
    wide_items = on && os_cpu_has_ssse3();
    return was;
#else
    (void)on;
    return false;
#endif
}

bool FreeRead::wide_available() {
#if defined(__x86_64__)
    return os_cpu_has_ssse3();
#else
    return false;
#endif
}

FreeRead& FreeRead::r(double& v) {
    return item(v, [](std::string_view t, double& g) { return read_f(t, 0, g); });
}

FreeRead& FreeRead::a(std::string& t) {
    std::string_view tok;
    if (token(tok)) {
        txt_set(t, tok);
        ++items_;
    }
    return *this;
}

RecStatus FreeRead::end() {
    if (!ended_) {
        ended_ = true;
        // A record with no items still takes its line.
        if (status_ == RecStatus::Ok && !fetched_) {
            std::string_view skip;
            if (!in_.next_line(skip)) status_ = RecStatus::End;
        }
    }
    return status_;
}

// ---- FreeWrite ----

namespace {
template <class T>
std::string shortest(T v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
}  // namespace

FreeWrite::~FreeWrite() { end(); }

FreeWrite& FreeWrite::i(long long v) {
    line_ += ' ';
    line_ += std::to_string(v);
    return *this;
}

FreeWrite& FreeWrite::r(float v) {
    line_ += ' ';
    line_ += shortest(v);
    return *this;
}

FreeWrite& FreeWrite::r(double v) {
    line_ += ' ';
    line_ += shortest(v);
    return *this;
}

FreeWrite& FreeWrite::a(std::string_view t) {
    line_ += ' ';
    line_ += t;
    return *this;
}

void FreeWrite::end() {
    if (ended_) return;
    ended_ = true;
    out_.line(line_);
}
