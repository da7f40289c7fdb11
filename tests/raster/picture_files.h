#pragma once
// Picture files built in code for the image-file tests and benchmarks:
// BMP, PCX and PNG files from their parts, and the large pictures whose
// reading is measured.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/raster/imagefiles.h"
#include "platform/system/byteorder.h"

// A little-endian field of 2 or 4 bytes at AT, S grown to hold it.
inline void put_le(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
    if (s.size() < at + static_cast<std::size_t>(bytes)) s.resize(at + static_cast<std::size_t>(bytes), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(s.data() + at);
    if (bytes == 2)
        put_le16(p, v);
    else
        put_le32(p, v);
}

inline std::string bytes_of(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// A little-endian field of N bytes, and a big-endian word.
inline std::string le(std::uint32_t v, int n) {
    std::string s;
    put_le(s, 0, v, n);
    return s;
}
inline std::string be(std::uint32_t v) {
    return bytes_of({static_cast<int>(v >> 24 & 0xFF), static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF),
                     static_cast<int>(v & 0xFF)});
}

// A BMP with a 40-byte header; TABLE and ROWS as given, the offset after
// the table.
inline std::string bmp(std::int32_t w, std::int32_t h, int bits, int compression, const std::string& table,
                       const std::string& rows) {
    const std::uint32_t offset = static_cast<std::uint32_t>(54 + table.size());
    return "BM" + le(static_cast<std::uint32_t>(offset + rows.size()), 4) + le(0, 4) + le(offset, 4) + le(40, 4) +
           le(static_cast<std::uint32_t>(w), 4) + le(static_cast<std::uint32_t>(h), 4) + le(1, 2) +
           le(static_cast<std::uint32_t>(bits), 2) + le(static_cast<std::uint32_t>(compression), 4) + le(0, 4) +
           std::string(16, '\0') + table + rows;
}

// A PNG chunk with its length and CRC.
inline std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be(static_cast<std::uint32_t>(data.size())) + body +
           be(yypngcrc2(reinterpret_cast<const std::uint8_t*>(body.data()), static_cast<std::int64_t>(body.size())));
}

inline std::string deflate(const std::string& raw) {
    std::string out(compressBound(raw.size()), '\0');
    uLongf n = out.size();
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    out.resize(n);
    return out;
}

inline std::string png(std::uint32_t w, std::uint32_t h, int depth, int type, const std::string& middle, int interlace = 0) {
    return bytes_of({137, 80, 78, 71, 13, 10, 26, 10}) +
           chunk("IHDR", be(w) + be(h) + bytes_of({depth, type, 0, 0, interlace})) + middle + chunk("IEND", "");
}

// A PCX header (version 5, run-length) and DATA.
inline std::string pcx(int w, int h, int bits, int planes, int per_line, const std::string& data) {
    std::string head(128, '\0');
    head[0] = 10;
    head[1] = 5;
    head[2] = 1;
    head[3] = static_cast<char>(bits);
    put_le(head, 8, static_cast<std::uint32_t>(w - 1), 2);
    put_le(head, 10, static_cast<std::uint32_t>(h - 1), 2);
    head[65] = static_cast<char>(planes);
    put_le(head, 66, static_cast<std::uint32_t>(per_line), 2);
    return head + data;
}

// A zlib stream of N zero bytes, made in a moment: deflate's block of a
// MiB of zeros after zeros refers only to the zeros before it, so one such
// block stands for every MiB between the first and the last.
inline std::string zeros_deflated(std::int64_t n) {
    constexpr std::int64_t MiB = std::int64_t{1} << 20;
    std::string zeros(static_cast<std::size_t>(2 * MiB), '\0');
    z_stream z{};
    deflateInit(&z, 9);
    auto deflated = [&](std::int64_t bytes, int flush) {
        std::string part;
        std::vector<char> buf(65536);
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(bytes);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf.data());
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, flush);
            part.append(buf.data(), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
        return part;
    };
    std::string out;
    if (n <= 2 * MiB) {
        out = deflated(n, Z_FINISH);
    } else {
        out = deflated(MiB, Z_SYNC_FLUSH);
        const std::string block = deflated(MiB, Z_SYNC_FLUSH);
        const std::int64_t blocks = (n - MiB) / MiB - 1;
        for (std::int64_t i = 0; i < blocks; ++i) out += block;
        out += deflated(n - MiB * (1 + blocks), Z_FINISH);
        // The check is that of the N zeros: 1, and N in its upper half.
        const std::uint32_t adler = static_cast<std::uint32_t>(n % 65521) << 16 | 1u;
        out.replace(out.size() - 4, 4, be(adler));
    }
    deflateEnd(&z);
    return out;
}

// An 8-bit run-length BMP of W x H pixels whose palette entry i is red i.
inline std::string rle8_bmp(std::int32_t w, std::int32_t h, const std::string& codes) {
    std::string table;
    for (int i = 0; i < 256; ++i) table += bytes_of({0, 0, i, 0});
    return bmp(w, h, 8, 1, table, codes);
}
// Each row a run of two pixels of entry 10 + r (r its row in the file)
// and the end of its line, then the end of the bitmap.
inline std::string rle8_runs_and_line_ends(std::int32_t w, std::int32_t h) {
    std::string codes;
    for (int r = 0; r < h; ++r) codes += bytes_of({2, 10 + r, 0, 0});
    return rle8_bmp(w, h, codes + bytes_of({0, 1}));
}
// The bottom row left by the end of its line at once, two pixels of entry
// 9, a move of two columns right and one row up, a pixel of entry 5, the
// end of the bitmap.
inline std::string rle8_line_end_and_delta(std::int32_t w) {
    return rle8_bmp(w, 3, bytes_of({0, 0, 2, 9, 0, 2, 2, 1, 1, 5, 0, 1}));
}
// An RGB PNG of W x H black pixels, every row of filter 0.
inline std::string black_png(std::uint32_t w, std::uint32_t h) {
    return png(w, h, 8, 2, chunk("IDAT", zeros_deflated((3 * std::int64_t{w} + 1) * h)));
}
// An RGB PNG of W x H pixels whose image data are BYTES bytes of noise.
inline std::string noise_png(std::uint32_t w, std::uint32_t h, std::size_t bytes) {
    std::string noise(bytes, '\0');
    std::uint32_t x = 98;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return png(w, h, 8, 2, chunk("IDAT", noise));
}
