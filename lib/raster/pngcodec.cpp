// The PNG codec. The reader takes palette images of 1, 2, 4 and 8 bits and
// RGB and RGBA images of 8 and 16 bits, not interlaced, their image data
// taken in as the chunks come and within the bound of the picture, and
// inflates them only when they can hold its rows; the writer writes
// palette images of 1, 4 and 8 bits and RGB images of 8 bits, the whole
// picture in one IDAT chunk. CRCs are written, never checked.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "platform/system/picture_bound.h"

std::int64_t png_data_bound(std::int64_t s) {
    // The most zlib makes of S bytes at any setting (encoders at maximum
    // compression exceed S + S / 1000 on noise), with the chunk's spare.
    return std::max(s / 1000 + s + 22, s + (s + 7) / 8 + (s + 63) / 64 + 11 + 22);
}

bool png_holds(const FileHead& h, std::int64_t size) {
    const std::int64_t width = static_cast<std::uint32_t>(yypngc2i(h.data() + 16));
    const std::int64_t height = static_cast<std::uint32_t>(yypngc2i(h.data() + 20));
    if (width == 0 || height == 0) return true;
    // The deflated rows lie within the file.
    const std::int64_t bits = std::int64_t{std::max(png_channels(h[25]), 1)} * std::max<std::uint8_t>(h[24], 1);
    return picture_held(PictureCoding::Deflate, png_row_bytes(width, bits), height, size);
}

ImageResult png_read(ImageFileReader& f, PictureSink& sink) {
    std::uint8_t h[33] = {};
    const bool whole = f.seek(0) && f.read(h, 33);
    if (const ImageEnd e = file_holds(f, png_holds); e != ImageEnd::Done) return {e};
    // The chunks follow the header.
    if (!whole || !f.seek(33)) return {ImageEnd::Short};
    const std::int64_t width = static_cast<std::uint32_t>(yypngc2i(h + 16));
    const std::int64_t height = static_cast<std::uint32_t>(yypngc2i(h + 20));
    const int depth = h[24], type = h[25];
    // Palette, RGB and RGBA; no other filter method, no interlacing; only
    // the depths the rows are converted by.
    if ((type != 2 && type != 3 && type != 6) || h[27] != 0 || h[28] != 0) return {ImageEnd::Unsupported};
    if (type == 3 ? (depth != 1 && depth != 2 && depth != 4 && depth != 8) : (depth != 8 && depth != 16))
        return {ImageEnd::Unsupported};
    if (width == 0 || height == 0) return {ImageEnd::Unsupported};
    const std::int64_t sample = depth / 8;
    const std::int64_t pixel = type == 3 ? 1 : (type == 2 ? 3 : 4) * sample;
    const std::int64_t row = (type == 3 ? (width * depth + 7) / 8 : pixel * width) + 1;
    const std::int64_t s = row * height;
    // The inflated rows are addressed with 32-bit lengths.
    if (s > INT32_MAX - 1) return {ImageEnd::Unsupported};
    if (const ImageEnd e = sink.size(width, height); e != ImageEnd::Done) return {e};

    // The compressed data grow with the chunks that bring them, within the
    // bound of the picture: a damaged header makes nothing large before
    // the file is found short.
    const std::int64_t bound = png_data_bound(s);
    std::vector<std::uint8_t> in;
    std::int64_t total = 0;
    for (;;) {
        std::uint8_t c[8];
        if (!f.read(c, 8)) return {ImageEnd::Short};
        const std::int64_t length = static_cast<std::uint32_t>(yypngc2i(c));
        if (yypngcmp(c + 4, "IEND")) break;
        if (yypngcmp(c + 4, "IDAT")) {
            if (total + length > bound) return {ImageEnd::DataBound};
            try {
                in.resize(static_cast<std::size_t>(total + length));
            } catch (const std::bad_alloc&) {
                return {ImageEnd::NoMemory};
            }
            if (!f.read(in.data() + total, length)) return {ImageEnd::Short};
            total += length;
            if (!f.skip(4)) return {ImageEnd::Short};
        } else if (yypngcmp(c + 4, "PLTE")) {
            std::uint8_t pal[768];
            const std::int64_t take = std::min<std::int64_t>(length, 768);
            if (!f.read(pal, take) || !f.skip(length - take + 4)) return {ImageEnd::Short};
            for (std::int64_t i = 0; i < take / 3; ++i)
                sink.palette[static_cast<std::size_t>(i)] = packed_rgb(pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
        } else if (!f.skip(length + 4)) {
            return {ImageEnd::Short};
        }
    }
    // The rows come from the image data alone, whatever else the file holds.
    if (!picture_held(PictureCoding::Deflate, row, height, total)) return {ImageEnd::CannotHold};
    std::vector<std::uint8_t> out;
    if (!allocate_zeroed(out, s)) return {ImageEnd::NoMemory};
    std::int64_t made = s;
    std::int32_t rc = 0;
    // zlib wants a non-null input pointer even for no data.
    std::uint8_t none = 0;
    yyzuncom(in.empty() ? &none : in.data(), out.data(), total, made, rc);
    if (rc != Z_OK) return {ImageEnd::Zlib, rc};
    std::vector<std::uint8_t>().swap(in);
    // Data that inflate to nothing hold no rows.
    if (made == 0) return {ImageEnd::Short};
    yypngfilter2(out, static_cast<std::int32_t>(row), static_cast<std::int32_t>(height), static_cast<std::int32_t>(pixel));
    if (const ImageEnd e = sink.begin(); e != ImageEnd::Done) return {e};
    for (std::int64_t r = 0; r < height; ++r) {
        const std::uint8_t* b = out.data() + r * row + 1;
        for (std::int64_t x = 0; x < width; ++x) {
            std::int32_t v = 0;
            if (type == 3) {
                // The pixels of a byte from its top bits down.
                const std::int64_t bit = x * depth;
                const int shift = 8 - depth - static_cast<int>(bit % 8);
                v = sink.palette[static_cast<std::size_t>((b[bit / 8] >> shift) & ((1 << depth) - 1))];
            } else {
                // The first (most significant) byte of each sample; alpha is
                // left out.
                const std::uint8_t* q = b + x * pixel;
                v = packed_rgb(q[0], q[sample], q[2 * sample]);
            }
            sink.set(r, x, v);
        }
    }
    return {ImageEnd::Done};
}

ImageResult png_write(const PageView& p, ImageOutput& out, const ImageWriteOptions&) {
    const std::int64_t w = std::max<std::int64_t>(p.width, 0), h = std::max<std::int64_t>(p.height, 0);
    const int depth = p.depth;

    std::uint8_t q[33];
    static constexpr std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::memcpy(q, signature, 8);
    yypngword(13, q + 8);
    std::memcpy(q + 12, "IHDR", 4);
    yypngword(static_cast<std::int32_t>(w), q + 16);
    yypngword(static_cast<std::int32_t>(h), q + 20);
    q[24] = static_cast<std::uint8_t>(std::min(depth, 8));
    q[25] = depth == 24 ? 2 : 3;
    q[26] = q[27] = q[28] = 0;
    yypngword(static_cast<std::int32_t>(yypngcrc2(q + 12, 17)), q + 29);
    out.write(q, 33);
    if (!out.ok()) return {ImageEnd::WriteFailed};

    if (depth != 24) {
        const int entries = 1 << depth;
        std::uint8_t plte[12 + 3 * 256];
        yypngword(3 * entries, plte);
        std::memcpy(plte + 4, "PLTE", 4);
        page_palette(depth, entries, plte + 8);
        yypngword(static_cast<std::int32_t>(yypngcrc2(plte + 4, 4 + 3 * entries)), plte + 8 + 3 * entries);
        out.write(plte, static_cast<std::size_t>(12 + 3 * entries));
        if (!out.ok()) return {ImageEnd::WriteFailed};
    }

    // Rows from the top, each a filter byte 0 and the pixels; the bytes
    // zlib makes of them go between the chunk's type and its CRC.
    const std::int64_t row_bytes = depth == 1 ? (w + 7) / 8 : depth == 4 ? (w + 1) / 2 : depth == 8 ? w : 3 * w;
    const std::int64_t n = (row_bytes + 1) * h;
    // zlib's lengths here are 32-bit.
    if (n > INT32_MAX) return {ImageEnd::TooLarge};
    const std::int64_t room = std::min<std::int64_t>(n + n / 1000 + 14, INT32_MAX);
    std::vector<std::uint8_t> raw, idat;
    if (!allocate_zeroed(raw, n) || !allocate_zeroed(idat, room + 8)) return {ImageEnd::NoMemory};
    std::size_t at = 0;
    for (std::int64_t y = h - 1; y >= 0; --y) {
        const std::int64_t start = y * p.words_per_row;
        raw[at++] = 0;
        for (std::int64_t b = 0; b < row_bytes; ++b) {
            std::uint8_t v = 0;
            switch (depth) {
                case 1: v = reversed(p.line_byte(start, b)); break;
                case 4: v = static_cast<std::uint8_t>(p.colour_index(y, 2 * b) << 4 | p.colour_index(y, 2 * b + 1)); break;
                case 8: v = p.line_byte(start, b); break;
                default: v = static_cast<std::uint8_t>(p.word(start + b / 3) >> (8 * (b % 3))); break;
            }
            raw[at++] = v;
        }
    }
    std::int64_t m = room;
    std::int32_t rc = 0;
    yyzcompr(raw.data(), idat.data() + 4, n, m, rc);
    if (rc != Z_OK) return {ImageEnd::Zlib, rc};
    std::vector<std::uint8_t>().swap(raw);

    std::uint8_t length[4];
    yypngword(static_cast<std::int32_t>(m), length);
    out.write(length, 4);
    std::memcpy(idat.data(), "IDAT", 4);
    yypngword(static_cast<std::int32_t>(yypngcrc2(idat.data(), m + 4)), idat.data() + 4 + m);
    out.write(idat.data(), static_cast<std::size_t>(m + 8));
    if (!out.ok()) return {ImageEnd::WriteFailed};
    std::vector<std::uint8_t>().swap(idat);

    std::uint8_t end[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    yypngword(static_cast<std::int32_t>(yypngcrc2(end + 4, 4)), end + 8);
    out.write(end, 12);
    return {out.ok() ? ImageEnd::Done : ImageEnd::WriteFailed};
}
