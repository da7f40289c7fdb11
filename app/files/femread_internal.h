#pragma once
// The pieces of the triangle building, for the plain building the tests
// compare it with.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "app/files/femread.h"

// The number of times a corner of e equals a member of the candidate (a, b,
// c), over the nine pairs; exactly 3 means the candidate is built already.
inline int equal_pairs(const std::array<std::int32_t, 3>& e, std::int32_t a, std::int32_t b, std::int32_t c) {
    int n = 0;
    for (const std::int32_t x : e) n += (x == a) + (x == b) + (x == c);
    return n;
}

// Calls f(a, b, c) for each candidate triangle of the rings, in building
// order; f returns the node to stop at (0 to go on).
template <class F>
int for_each_candidate(const FemModel& m, F f) {
    for (int i = 1; i <= m.nnode; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        const int n = std::abs(m.nnb[at]);
        const bool boundary = m.nodecode[at] == 1;
        const auto& ring = m.nb[at];
        for (int k = 2; k <= n; ++k) {
            // An open ring has no triangle between its last and first entry.
            if (k == n && boundary) continue;
            const int stop = f(i, ring[static_cast<std::size_t>(k - 1)], ring[static_cast<std::size_t>(k)]);
            if (stop != 0) return stop;
        }
    }
    return 0;
}
