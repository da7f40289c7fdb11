#pragma once
// What the bytes of a picture can hold. A header of a few bytes can declare
// millions of pixels, which a decoder would allocate (and convert) before
// it found the rows missing; every reader of pictures (the image resources
// of this layer, the library's BMP, PCX and PNG files) refuses, before it
// decodes, a picture whose bytes cannot hold what its header declares, and
// all of them by this one rule. It lives at the bottom layer so that both
// sides use the one version.
#include <algorithm>
#include <cstdint>

// How the rows of a picture are coded, and so the most its bytes can give.
enum class PictureCoding {
    Plain,         // the rows themselves: one byte a byte
    BmpRunLength,  // a count and a value: at most 255 pixels in two bytes
    PcxRunLength,  // a count byte and its value: at most 63 bytes in two (a lone byte is itself)
    Deflate,       // zlib's deflate: at most 1032 bytes from one
};

// The most BYTES bytes coded so give: bytes of rows, pixels for BMP
// run-length data. No bytes give nothing.
constexpr std::int64_t picture_capacity(PictureCoding coding, std::int64_t bytes) {
    // Far beyond any file, and the products below stay inside 64 bits.
    const std::int64_t b = std::clamp<std::int64_t>(bytes, 0, std::int64_t{1} << 50);
    switch (coding) {
        case PictureCoding::BmpRunLength: return 255 * (b / 2);
        case PictureCoding::PcxRunLength: return 63 * (b / 2) + b % 2;
        case PictureCoding::Deflate: return 1032 * b;
        case PictureCoding::Plain: break;
    }
    return b;
}

// Whether BYTES bytes coded as CODING can hold ROWS rows of ROW each (bytes;
// pixels for BMP run-length data). A picture without rows, or with rows of
// nothing, declares nothing to hold.
constexpr bool picture_held(PictureCoding coding, std::int64_t row, std::int64_t rows, std::int64_t bytes) {
    if (row <= 0 || rows <= 0) return true;
    // Divided, not multiplied: widths and heights of 32 bits each.
    return row <= picture_capacity(coding, bytes) / rows;
}

// The samples of a pixel of a PNG colour type (grey, RGB, palette, grey
// and alpha, RGBA); 0 for a type the format does not define.
constexpr int png_channels(int colour_type) {
    switch (colour_type) {
        case 0:
        case 3: return 1;
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 0;
    }
}

// Bytes of a PNG row of WIDTH pixels of BITS each, its filter byte with it.
constexpr std::int64_t png_row_bytes(std::int64_t width, std::int64_t bits) { return 1 + (width * bits + 7) / 8; }
