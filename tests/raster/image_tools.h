#pragma once
// What the image-file tests share: external readers run through the shell,
// pictures as rows of packed colours, and small file builders.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/raster/imagefiles.h"
#include "lib/window/errors.h"
#include "platform/system/byteorder.h"

inline std::string run_command(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

inline bool have_program(const std::string& name) {
    int rc = 0;
    run_command("command -v " + name + " >/dev/null", &rc);
    return rc == 0;
}

inline std::string quote(const std::string& s) { return "'" + s + "'"; }

// The pixels ImageMagick reads from FILE, top row first, as PackedRGB.
inline std::vector<std::int32_t> magick_pixels(const std::string& file) {
    const std::string raw = run_command("convert " + quote(file) + " -depth 8 rgb:-");
    std::vector<std::int32_t> px(raw.size() / 3);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<unsigned char>(raw[3 * i]) | static_cast<unsigned char>(raw[3 * i + 1]) << 8 |
                static_cast<unsigned char>(raw[3 * i + 2]) << 16;
    return px;
}

// Our reader's pixels of FILE (W x H), with the error it left.
inline std::vector<std::int32_t> our_pixels(const std::string& file, int w, int h, int* error = nullptr,
                                            std::int32_t fill = 0) {
    std::vector<std::int32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    infoerror(1);
    IGrLoadImageData(file, px);
    const int e = infoerror(1);
    if (error) *error = e;
    return px;
}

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
