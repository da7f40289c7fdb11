#pragma once
// DIBs built in code for the drawing layer's tests: headers, run-length
// codes, and a small picture of four colours as plain rows and as codes.
#include <cstdint>
#include <string>
#include <vector>

namespace dib_pictures {

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000;
using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The 40-byte header of a DIB of WIDTH x HEIGHT (negative: rows top-down)
// at BITS, with COLOURS (COLORREFs) as its table.
inline Bytes dib_head(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                      const std::vector<std::uint32_t>& colours) {
    Bytes b(40 + 4 * colours.size(), 0);
    put(b, 0, 40, 4);
    put(b, 4, static_cast<std::uint32_t>(width), 4);
    put(b, 8, static_cast<std::uint32_t>(height), 4);
    put(b, 12, 1, 2);
    put(b, 14, static_cast<std::uint32_t>(bits), 2);
    put(b, 16, compression, 4);
    put(b, 32, static_cast<std::uint32_t>(colours.size()), 4);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        b[40 + 4 * i] = static_cast<std::uint8_t>(colours[i] >> 16);
        b[40 + 4 * i + 1] = static_cast<std::uint8_t>(colours[i] >> 8);
        b[40 + 4 * i + 2] = static_cast<std::uint8_t>(colours[i]);
    }
    return b;
}

// Where the rows of a DIB of dib_head start: after its table.
inline std::int64_t rows_at(const Bytes& dib) {
    return 40 + 4 * std::int64_t{dib[32] | dib[33] << 8};
}

inline Bytes run_length(std::int32_t width, std::int32_t height, int bits, const std::vector<std::uint32_t>& colours,
                        const Bytes& codes) {
    Bytes b = dib_head(width, height, bits, bits == 8 ? 1 : 2, colours);
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

// The picture of the run-length DIBs below, top row first: 0 black (and
// the pixels the codes skip), 1 red, 2 blue, 3 green.
inline const std::vector<std::uint32_t> Palette = {0x000000, 0x0000FF, 0xFF0000, 0x00FF00};
inline const std::vector<std::string> Picture = {
    "00333",
    "00000",
    "23100",
    "11122",
};

// Its plain 24-bit DIB, bottom-up: blue, green, red bytes.
inline Bytes plain_picture() {
    const auto bgr = [](std::uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    const int w = static_cast<int>(Picture[0].size()), h = static_cast<int>(Picture.size());
    const std::size_t stride = static_cast<std::size_t>((3 * w + 3) / 4 * 4);
    Bytes b = dib_head(w, h, 24, 0, {});
    b.resize(b.size() + stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(b, 40 + stride * static_cast<std::size_t>(h - 1 - y) + 3 * static_cast<std::size_t>(x),
                bgr(Palette[static_cast<std::size_t>(Picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] - '0')]), 3);
    return b;
}

// The picture in 8-bit codes, bottom row first: runs, an absolute run, a
// move right, a move up, a run past the last column and the end.
inline const Bytes Rle8 = {3, 1, 2, 2, 0, 0,              // 1 1 1 2 2, end of line
                    0, 3, 2, 3, 1, 0, 0, 2, 1, 0,  // 2 3 1 (padded), move right one
                    0, 0,                          // end of line
                    0, 2, 2, 1,                    // two right, one up: row 2 left black
                    5, 3,                          // 3 3 3 and two past the last column
                    0, 1};
// And in 4-bit codes: runs of alternating nibbles, an absolute run.
inline const Bytes Rle4 = {3, 0x11, 2, 0x22, 0, 0,            // 1 1 1 2 2
                    0, 3, 0x23, 0x10, 0, 2, 1, 0, 0, 0,  // 2 3 1, move right one, end of line
                    0, 2, 2, 1, 5, 0x33, 0, 1};

}  // namespace dib_pictures
