/*
 * Reads a binary P6 picture into memory and answers pixel questions about it; read fills the
 * struct, at packs one pixel, and count_near scans a box through at.
 */
#include "tests/support/ppm.h"

#include <cstdlib>
#include <fstream>

Ppm Ppm::read(const std::string& file) {
    Ppm p;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.w >> p.h >> maxval;
    // Skips the single whitespace byte after maxval, so the raw samples start at the next byte.
    in.get();
    if (magic != "P6" || p.w <= 0 || p.h <= 0 || maxval != 255) return {};
    p.rgb.resize(static_cast<std::size_t>(p.w) * p.h * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    if (!in) return {};
    return p;
}

std::uint32_t Ppm::at(int x, int y) const {
    // No 24-bit colour can equal this value, so count_near uses it to skip pixels outside the
    // picture.
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

int Ppm::count_near(int x0, int y0, int x1, int y1, std::uint32_t colour, int tolerance) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::uint32_t c = at(x, y);
            if (c == 0xFFFFFFFF) continue;
            int d = 0;
            // Sums the absolute differences of the three channels: 0x102030 against black gives
            // 16+32+48=96, more than the default 60.
            for (int s : {0, 8, 16}) d += std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((colour >> s) & 0xFF));
            if (d <= tolerance) ++n;
        }
    return n;
}
