#pragma once
// What the files of the text records share: the asterisks of a value that
// does not fit its field, and the rounding to single precision that the
// conversions of fields and of free-format items both take.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

inline std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// q, a double within a few double steps (up to margin) of the exact value x
// of a decimal, rounded to single precision: the nearest float to x, unless
// q lies within margin steps of a point halfway between two floats (its 29
// bits dropped near 2^28), where x may lie on the other side: false.
[[gnu::always_inline]] inline bool single_near(double q, std::uint64_t margin, float& f) {
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    const std::uint64_t dropped = bits & ((std::uint64_t{1} << 29) - 1);
    constexpr std::uint64_t half = std::uint64_t{1} << 28;
    if (dropped - (half - margin) <= 2 * margin) return false;
    f = static_cast<float>(q);
    return true;
}
