#pragma once
// What a picture may be, and what the bytes of one can hold. A header of a
// few bytes can declare millions of pixels, which a decoder would allocate
// (and convert) before it found the rows missing; every reader of pictures
// (the image resources, the DIBs the drawing layer decodes for windows,
// printers and metafiles alike, the library's BMP, PCX and PNG files)
// refuses, before it makes anything of a picture, one beyond
// MaxPicturePixels, one wider than MaxPictureWidth or one whose bytes
// cannot hold what its header declares, and all of them by the rules
// here; run-length codes and PNG data are walked or inflated, storing
// nothing, before anything of the picture's size is had. Identification
// calls such a file no picture, and the library's callers of the readers
// have their arrays only once the reader has found the data to make the
// picture. The rules live with the drawing layer's pictures; the library,
// above the platform, reads them too, so that both sides keep the one
// version.
#include <algorithm>
#include <cstdint>

// The most pixels of one picture a reader takes, a resource gives or a DIB
// is drawn with (8192 x 8192): a picture costs its caller's array or its
// bitmap, and nothing of that size is made for one beyond this.
constexpr std::int64_t MaxPicturePixels = std::int64_t{64} << 20;
// The widest row of such a picture (262,144 pixels, the limit of pixels in
// 256 rows). A reader keeps a row besides the picture, sized by the
// header's width: the PNG row before, which the filters look back at (up
// to 8 bytes a pixel), a BMP file's row as it lies (up to 4), a 24-bit
// PCX line; a PNG of two rows of 33,554,432 pixels cost a second picture
// in it. At this width such a row is at most 2 MB.
constexpr std::int64_t MaxPictureWidth = std::int64_t{256} << 10;
constexpr bool picture_within_limit(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= MaxPictureWidth && width <= MaxPicturePixels / height;
}

// How the rows of a picture are coded, and so the most its bytes can give.
// Run-length BMP data have no such bound: their skip codes (the end of a
// line, a move, the end of the bitmap) leave any number of pixels as they
// are in two to four bytes; they are walked code by code instead
// (bmp_run_length below).
enum class PictureCoding {
    Plain,         // the rows themselves: one byte a byte
    PcxRunLength,  // a count byte and its value: at most 63 bytes in two (a lone byte is itself)
    Deflate,       // zlib's deflate: at most 1032 bytes from one
};

// The most bytes of rows BYTES bytes coded so give. No bytes give nothing.
constexpr std::int64_t picture_capacity(PictureCoding coding, std::int64_t bytes) {
    // Far beyond any file, and the products below stay inside 64 bits.
    const std::int64_t b = std::clamp<std::int64_t>(bytes, 0, std::int64_t{1} << 50);
    switch (coding) {
        case PictureCoding::PcxRunLength: return 63 * (b / 2) + b % 2;
        case PictureCoding::Deflate: return 1032 * b;
        case PictureCoding::Plain: break;
    }
    return b;
}

// Whether BYTES bytes coded as CODING can hold ROWS rows of ROW bytes each.
// A picture without rows, or with rows of nothing, declares nothing to hold.
constexpr bool picture_held(PictureCoding coding, std::int64_t row, std::int64_t rows, std::int64_t bytes) {
    if (row <= 0 || rows <= 0) return true;
    // Divided, not multiplied: widths and heights of 32 bits each.
    return row <= picture_capacity(coding, bytes) / rows;
}

// Run-length BMP data of DEPTH (4 or 8) bits a pixel for a picture of
// WIDTH x HEIGHT, walked code by code from the bottom row (row 0, counted
// as the file counts them) and column 0. READ(out, n) takes the next N
// bytes (at most 256) or answers false when the data end first. PIXELS
// hears every run that may store: coded(row, column, count, value) for
// COUNT pixels of VALUE (at 4 bits its two nibbles by turns, the high one
// first) and absolute(row, column, bytes, count) for COUNT pixels as they
// stand in BYTES; the column moves on by the count whatever lies inside.
// The data are whole when they reach the end of the bitmap, or move beyond
// the top row or the top row's last column, where nothing more could be
// stored; data that end before are cut. Nothing is stored here: with
// PIXELS doing nothing this is the check that the data make their picture.
template <class Read, class Pixels>
constexpr bool bmp_run_length(Read&& read, int depth, std::int64_t width, std::int64_t height, Pixels&& pixels) {
    std::int64_t r = 0, c = 0;
    std::uint8_t b[256] = {};
    for (;;) {
        if (r >= height || (r == height - 1 && c >= width)) return true;
        if (!read(b, 2)) return false;
        const int count = b[0], value = b[1];
        if (count > 0) {
            pixels.coded(r, c, count, static_cast<std::uint8_t>(value));
            c += count;
        } else if (value == 0) {
            c = 0;
            ++r;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (!read(b, 2)) return false;
            c += b[0];
            r += b[1];
        } else {
            // Padded to an even number of bytes.
            int n = depth == 4 ? (value + 1) / 2 : value;
            n += n % 2;
            if (!read(b, n)) return false;
            pixels.absolute(r, c, b, value);
            c += value;
        }
    }
}

// A walk that stores nothing.
struct NoPixels {
    constexpr void coded(std::int64_t, std::int64_t, int, std::uint8_t) const {}
    constexpr void absolute(std::int64_t, std::int64_t, const std::uint8_t*, int) const {}
};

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
