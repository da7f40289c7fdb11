#pragma once
// The rows of a BMP file's picture and of a device-independent bitmap,
// which are one format: how its depth and compression fields code the
// rows, the bytes of a plain row, the colour of each of its pixels, and
// the pixels run-length codes store. The library's BMP reader and the
// drawing layer's DIB decoder both decode by these, so that a picture is
// the same whichever of them reads it; where the rows lie and where their
// pixels go stay with each of them.
#include <algorithm>
#include <cstdint>

#include "platform/drawing/picture_bound.h"

// Bytes of a plain row of WIDTH pixels of BITS each, padded to whole 32-bit
// words.
constexpr std::int64_t dib_row_bytes(std::int64_t bits, std::int64_t width) { return (bits * width + 31) / 32 * 4; }

// How the rows of a picture of DEPTH bits a pixel are coded by its
// compression field.
struct DibCoding {
    int depth = 0;
    std::uint32_t compression = 0;

    // Run-length codes at 4 and 8 bits a pixel: any compression but none
    // (0) and bit fields (3), whatever its number. At every other depth
    // the rows are plain whatever the field says.
    constexpr bool run_length() const {
        return compression != 0 && compression != 3 && (depth == 4 || depth == 8);
    }
    // The depths whose rows are decoded.
    constexpr bool decoded() const {
        return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    }
    // Pixels of 16 bits: 5-6-5 with bit fields (their masks are not
    // read), 5-5-5 under any other compression.
    constexpr bool five_six_five() const { return compression == 3; }
    // The colour-table entries pixels of 8 bits or fewer take their colours
    // from: the colours-used field (at most 256), else one for each index.
    constexpr std::int64_t palette_entries(std::uint32_t used) const {
        if (depth > 8) return 0;
        return used != 0 ? std::min<std::int64_t>(used, 256) : std::int64_t{1} << std::max(depth, 0);
    }
    constexpr std::int64_t row_bytes(std::int64_t width) const { return dib_row_bytes(depth, width); }
};

// Colours are R + 256 G + 65536 B; a colour table is 256 of them, indexed
// by the pixels of 8 bits or fewer.
template <class Palette>
constexpr std::uint32_t dib_palette_colour(const Palette& palette, unsigned index) {
    return static_cast<std::uint32_t>(palette[index]) & 0xFFFFFF;
}

// The colour of pixel X of a plain row ROW coded as CODING (a decoded depth).
template <class Palette>
constexpr std::uint32_t dib_row_pixel(const DibCoding& coding, const std::uint8_t* row, std::int64_t x,
                                      const Palette& palette) {
    switch (coding.depth) {
        case 1: return dib_palette_colour(palette, (row[x / 8] >> (7 - x % 8)) & 1u);
        case 4: return dib_palette_colour(palette, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15u);
        case 8: return dib_palette_colour(palette, row[x]);
        case 16: {
            const std::uint32_t p = row[2 * x] | std::uint32_t{row[2 * x + 1]} << 8;
            return coding.five_six_five() ? ((p >> 11) & 31) << 3 | ((p >> 5) & 63) << 10 | (p & 31) << 19
                                          : ((p >> 10) & 31) << 3 | ((p >> 5) & 31) << 11 | (p & 31) << 19;
        }
        // Blue, green, red (and an unused byte at 32 bits).
        case 24: return row[3 * x + 2] | std::uint32_t{row[3 * x + 1]} << 8 | std::uint32_t{row[3 * x]} << 16;
        default: return row[4 * x + 2] | std::uint32_t{row[4 * x + 1]} << 8 | std::uint32_t{row[4 * x]} << 16;
    }
}

// Run-length codes of DEPTH (4 or 8) bits a pixel for a picture of WIDTH x
// HEIGHT, walked by bmp_run_length from READ: PUT(row, column, colour) for
// every pixel they store inside the picture, ROW counted as the file counts
// its rows (0 the first); the pixels they skip are not heard of. A run of
// 4-bit pixels takes the two nibbles of its value by turns, the high one
// first; an absolute run its bytes' nibbles in order. True when the codes
// make the picture (bmp_run_length).
template <class Read, class Palette, class Put>
constexpr bool dib_run_length(Read&& read, int depth, std::int64_t width, std::int64_t height, const Palette& palette,
                              Put&& put) {
    struct Store {
        int depth;
        std::int64_t width;
        const Palette& palette;
        Put& put;
        // Runs past the last column cost nothing.
        constexpr std::int64_t inside(std::int64_t c, int count) const {
            return c >= width ? 0 : std::min<std::int64_t>(count, width - c);
        }
        constexpr unsigned nibble(std::uint8_t b, std::int64_t i) const {
            return i % 2 == 0 ? b >> 4 : b & 15u;
        }
        constexpr void coded(std::int64_t r, std::int64_t c, int count, std::uint8_t value) const {
            for (std::int64_t i = 0, n = inside(c, count); i < n; ++i)
                put(r, c + i, dib_palette_colour(palette, depth == 4 ? nibble(value, i) : value));
        }
        constexpr void absolute(std::int64_t r, std::int64_t c, const std::uint8_t* b, int count) const {
            for (std::int64_t i = 0, n = inside(c, count); i < n; ++i)
                put(r, c + i, dib_palette_colour(palette, depth == 4 ? nibble(b[i / 2], i) : b[i]));
        }
    };
    return bmp_run_length(read, depth, width, height, Store{depth, width, palette, put});
}
