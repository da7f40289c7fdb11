// The small routines the PNG writer, the image readers and identification
// share: chunk CRC, row filters, byte order, chunk names, and compression
// over zlib.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"

namespace {

// Builds the 256-entry table once, on the first call, and returns the same table after that. Each
// entry is its byte value shifted right eight times, XORed with the constant whenever the bit
// shifted out is set, so the CRC loop can use one lookup per byte.
const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t k = 0; k < 256; ++k) {
            std::uint32_t c = k;
            for (int i = 0; i < 8; ++i) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[k] = c;
        }
        return t;
    }();
    return table;
}

const std::uint8_t* bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Returns whichever of left, above and upper-left is nearest to left + above - upper-left,
// preferring left and then above on ties. With a=10, b=20, c=15 the estimate is 15, pa=5, pb=5 and
// pc=0, so c (15) is returned.
std::uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The length made, or 0 with the routine's report of the failure.
void zlib_result(std::int32_t rc, std::int32_t& destlen, std::int64_t made, std::string_view routine) {
    // Only Z_OK counts as success. Any other code, including a full output buffer, leaves the
    // length at 0 after the failure is reported.
    if (rc == Z_OK) {
        destlen = static_cast<std::int32_t>(made);
        return;
    }
    zlib_failure(rc, routine);
    destlen = 0;
}

// Both WCompress and WUnCompress run through here: it checks the lengths, limits the output room
// to the smaller of destlen and the buffer's size, runs zlib, and passes the bytes written back
// through destlen.
void run_zlib(bool compressing, std::span<const std::uint8_t> source, std::span<std::uint8_t> dest,
              std::int32_t sourcelen, std::int32_t& destlen, std::string_view routine) {
    // A length beyond the caller's buffer would read past it: refuse it as
    // zlib refuses a bad stream.
    if (sourcelen < 0 || static_cast<std::size_t>(sourcelen) > source.size() || destlen < 0)
        return zlib_result(Z_STREAM_ERROR, destlen, 0, routine);
    // With destlen 100 and a 60-byte buffer, zlib gets 60 bytes of room, so it cannot write past
    // dest.
    std::int64_t room = std::min<std::int64_t>(destlen, static_cast<std::int64_t>(dest.size()));
    std::int32_t rc = 0;
    // zlib wants a non-null output pointer even for no room.
    std::uint8_t spare = 0;
    std::uint8_t* out = dest.empty() ? &spare : dest.data();
    if (compressing)
        yyzcompr(source.data(), out, sourcelen, room, rc);
    else
        yyzuncom(source.data(), out, sourcelen, room, rc);
    zlib_result(rc, destlen, room, routine);
}

// Gives a writable view of the string's current bytes. The string is not resized, so a destination
// string must already be long enough for the output.
std::span<std::uint8_t> span_of(std::string& s) { return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()}; }
std::span<const std::uint8_t> span_of(std::string_view s) { return {bytes(s), s.size()}; }

}  // namespace

// Stores zlib's return code in the shared os_status before raising error 1044 with the routine's
// name, so the error handler can read it.
void zlib_failure(std::int32_t rc, std::string_view routine) {
    quinda.os_status = rc;
    yyerror(1044, routine);
}

// Returns 0 for a null pointer or a non-positive length, which is also what the loop gives for no
// bytes, because the starting and final masks cancel.
std::uint32_t yypngcrc2(const std::uint8_t* data, std::int64_t len) {
    if (len <= 0 || !data) return 0;
    const auto& t = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::int64_t i = 0; i < len; ++i) c = t[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void yypngcrc(std::int32_t len, std::int32_t& crc, std::string_view data) {
    // Only the first len bytes are checked, cut to the text's length; a negative len gives 0.
    const std::int64_t n = std::min<std::int64_t>(len, static_cast<std::int64_t>(data.size()));
    crc = static_cast<std::int32_t>(yypngcrc2(bytes(data), n));
}

// Undoes one PNG filter in place over n bytes. Here a is the byte bpp to the left, up is the byte
// above and c is the byte above-left. For the first bpp bytes these come from left and upleft when
// given, and are 0 otherwise. Types other than 1 to 4 add nothing, and the sum wraps modulo 256.
void png_unfilter_piece(int type, std::uint8_t* cur, std::int64_t n, std::int64_t bpp, const std::uint8_t* left,
                        const std::uint8_t* above, const std::uint8_t* upleft) {
    // A bpp below 1 is treated as 1, so the left neighbour is never the byte itself.
    const std::int64_t b = std::max<std::int64_t>(bpp, 1);
    for (std::int64_t j = 0; j < n; ++j) {
        const int a = j >= b ? cur[j - b] : left ? left[j] : 0;
        const int up = above ? above[j] : 0;
        const int c = !above ? 0 : j >= b ? above[j - b] : upleft ? upleft[j] : 0;
        int add = 0;
        switch (type) {
            case 1: add = a; break;
            case 2: add = up; break;
            // The sum is taken in int, so 200 and 100 average to 150 instead of overflowing a
            // byte.
            case 3: add = (a + up) / 2; break;
            case 4: add = paeth(a, up, c); break;
            default: break;
        }
        cur[j] = static_cast<std::uint8_t>(cur[j] + add);
    }
}

// The first byte of each row is its filter type and the rest is unfiltered; above + 1 skips the
// type byte of the previous row. A row with a stride of 1 or less holds no pixels and is left
// alone.
void png_unfilter_row(std::uint8_t* row, const std::uint8_t* above, std::int64_t stride, std::int64_t bpp) {
    if (stride > 1) png_unfilter_piece(row[0], row + 1, stride - 1, bpp, nullptr, above ? above + 1 : nullptr, nullptr);
}

std::int32_t yypngfilter2(std::span<std::uint8_t> data, std::int32_t stride, std::int32_t nrows, std::int32_t bpp) {
    if (stride < 1 || nrows < 1) return nrows;
    // Only rows that lie whole inside the buffer.
    const std::int64_t rows = std::min<std::int64_t>(nrows, static_cast<std::int64_t>(data.size()) / stride);
    // Rows are processed top to bottom, because each row needs the row above it already restored.
    for (std::int64_t i = 0; i < rows; ++i) {
        std::uint8_t* row = data.data() + i * stride;
        png_unfilter_row(row, i > 0 ? row - stride : nullptr, stride, bpp);
    }
    return nrows;
}

void yypngfilter(std::int32_t stride, std::int32_t nrows, std::int32_t bpp, std::string& data) {
    yypngfilter2(span_of(data), stride, nrows, bpp);
}

// Reads four bytes as a big-endian integer, so 00 00 01 02 gives 258. b must point at four
// readable bytes.
std::int32_t yypngc2i(const std::uint8_t* b) {
    const std::uint32_t v = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    return static_cast<std::int32_t>(v);
}

// Text shorter than four bytes is padded with zero bytes at its end, so its own bytes take the
// high positions.
void yypngc2i(std::string_view text, std::int32_t& value) {
    std::array<std::uint8_t, 4> b{};
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) b[i] = static_cast<std::uint8_t>(text[i]);
    value = yypngc2i(b.data());
}

// Writes value into four bytes at out, most significant byte first; this is the inverse of
// yypngc2i.
void yypngword(std::int32_t value, std::uint8_t* out) {
    const auto v = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

void yypngwrd(std::int32_t value, std::string& text) {
    std::array<std::uint8_t, 4> b{};
    yypngword(value, b.data());
    // Short text is padded with spaces to four bytes, and any bytes after the fourth are kept.
    if (text.size() < 4) text.resize(4, ' ');
    for (std::size_t i = 0; i < 4; ++i) text[i] = static_cast<char>(b[i]);
}

// Returns 1 only when the four bytes at b equal the first four bytes of name. A name shorter than
// four bytes never matches.
std::int32_t yypngcmp(const std::uint8_t* b, std::string_view name) {
    if (name.size() < 4) return 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (b[i] != static_cast<std::uint8_t>(name[i])) return 0;
    return 1;
}

// Reads little-endian: four bytes when n is 4 and two for any other n, with missing bytes read as
// 0. For example, bytes 34 12 give 0x1234, which is 4660.
void yych2int(std::string_view text, std::int32_t n, std::int32_t& value) {
    auto c = [&](std::size_t i) -> std::uint32_t { return i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0u; };
    if (n == 4)
        value = static_cast<std::int32_t>(c(0) | (c(1) << 8) | (c(2) << 16) | (c(3) << 24));
    else
        value = static_cast<std::int32_t>(c(0) | (c(1) << 8));
}

int zlib_default_compress(std::uint8_t* dest, unsigned long* destlen, const std::uint8_t* source,
                          unsigned long sourcelen) {
    return compress(dest, destlen, source, sourcelen);
}

// This is a replaceable hook for compression: yyzcompr calls through it, while uncompression
// always calls zlib directly.
ZlibCompress zlib_compress = zlib_default_compress;

void yyzcompr(const std::uint8_t* source, std::uint8_t* dest, std::int64_t sourcelen, std::int64_t& destlen,
              std::int32_t& rc) {
    // Negative lengths are passed to zlib as 0. On return, destlen holds the output length that
    // zlib reports.
    uLongf out = static_cast<uLongf>(std::max<std::int64_t>(destlen, 0));
    rc = zlib_compress(dest, &out, source, static_cast<uLong>(std::max<std::int64_t>(sourcelen, 0)));
    destlen = static_cast<std::int64_t>(out);
}

void yyzuncom(const std::uint8_t* source, std::uint8_t* dest, std::int64_t sourcelen, std::int64_t& destlen,
              std::int32_t& rc) {
    uLongf out = static_cast<uLongf>(std::max<std::int64_t>(destlen, 0));
    rc = uncompress(dest, &out, source, static_cast<uLong>(std::max<std::int64_t>(sourcelen, 0)));
    destlen = static_cast<std::int64_t>(out);
}

void WCompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> dest, std::int32_t sourcelen,
               std::int32_t& destlen) {
    run_zlib(true, source, dest, sourcelen, destlen, "WCompress");
}

// Writes into dest's existing bytes: the compressed length comes back in destlen, and dest keeps
// its size.
void WCompress(std::string_view source, std::string& dest, std::int32_t sourcelen, std::int32_t& destlen) {
    run_zlib(true, span_of(source), span_of(dest), sourcelen, destlen, "WCompress");
}

void WUnCompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> dest, std::int32_t sourcelen,
                 std::int32_t& destlen) {
    run_zlib(false, source, dest, sourcelen, destlen, "WUnCompress");
}

void WUnCompress(std::string_view source, std::string& dest, std::int32_t sourcelen, std::int32_t& destlen) {
    run_zlib(false, span_of(source), span_of(dest), sourcelen, destlen, "WUnCompress");
}
