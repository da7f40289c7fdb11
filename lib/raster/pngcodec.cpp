// The PNG codec. The reader takes palette images of 1, 2, 4 and 8 bits and
// RGB and RGBA images of 8 and 16 bits, not interlaced. It inflates the
// image data as the chunks bring them, 64 KB at a time, twice: once
// storing nothing, to find that they are whole and make the picture's
// rows, and then into the sink as they are made, holding no more than the
// row before (of a picture of more than one row) to undo the filters by.
// The writer writes palette images of 1, 4 and 8 bits and RGB images of 8
// bits, the whole picture in one IDAT chunk. CRCs are written, never
// checked.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>

#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "platform/drawing/picture_bound.h"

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

namespace {

// The image data of the chunks after the header, as they come: the bytes
// of the IDAT chunks in order, up to IEND. PLTE chunks give their entries
// to PALETTE when there is one; other chunks are passed over.
class ImageData {
public:
    ImageData(ImageFileReader& f, std::int64_t bound, PictureSink* palette) : f_(f), bound_(bound), palette_(palette) {}

    // Up to N bytes of image data into OUT, their count in GOT (0 after
    // IEND); Short when the file ends before IEND, DataBound when the IDAT
    // chunks exceed the bound.
    ImageEnd next(std::uint8_t* out, std::int64_t n, std::int64_t& got) {
        got = 0;
        while (left_ == 0) {
            if (ended_) return ImageEnd::Done;
            if (const ImageEnd e = chunk(); e != ImageEnd::Done) return e;
        }
        const std::int64_t take = std::min(n, left_);
        if (!f_.read(out, take)) return ImageEnd::Short;
        left_ -= take;
        got = take;
        return ImageEnd::Done;
    }
    // The chunks that remain, to IEND, their image data passed over.
    ImageEnd rest() {
        while (!ended_) {
            if (left_ > 0 && !f_.skip(left_)) return ImageEnd::Short;
            left_ = 0;
            if (const ImageEnd e = chunk(); e != ImageEnd::Done) return e;
        }
        return ImageEnd::Done;
    }
    std::int64_t total() const { return total_; }

private:
    // Past the chunk in hand (its CRC) into the next.
    ImageEnd chunk() {
        if (in_idat_ && !f_.skip(4)) return ImageEnd::Short;
        in_idat_ = false;
        std::uint8_t c[8];
        if (!f_.read(c, 8)) return ImageEnd::Short;
        const std::int64_t length = static_cast<std::uint32_t>(yypngc2i(c));
        if (yypngcmp(c + 4, "IEND")) {
            ended_ = true;
        } else if (yypngcmp(c + 4, "IDAT")) {
            if (total_ + length > bound_) return ImageEnd::DataBound;
            total_ += length;
            left_ = length;
            in_idat_ = true;
        } else if (palette_ && yypngcmp(c + 4, "PLTE")) {
            std::uint8_t pal[768];
            const std::int64_t take = std::min<std::int64_t>(length, 768);
            if (!f_.read(pal, take) || !f_.skip(length - take + 4)) return ImageEnd::Short;
            for (std::int64_t i = 0; i < take / 3; ++i)
                palette_->palette[static_cast<std::size_t>(i)] = packed_rgb(pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
        } else if (!f_.skip(length + 4)) {
            return ImageEnd::Short;
        }
        return ImageEnd::Done;
    }

    ImageFileReader& f_;
    std::int64_t bound_, total_ = 0, left_ = 0;
    PictureSink* palette_;
    bool in_idat_ = false, ended_ = false;
};

// The rows as they are made, in pieces: TAKE(row, at, bytes, n) gets bytes
// AT..AT+N of row ROW (from the top; AT counts from the byte after the
// filter byte), unfiltered. Pieces come in order, and a pixel of several
// bytes may lie across two of them.
using RowTaker = std::function<void(std::int64_t, std::int64_t, const std::uint8_t*, std::int64_t)>;

// The rows' filters undone piece by piece as the pieces come: the row
// before (when there is one to look at) and the last bytes of the piece
// before are all that is kept.
class Unfilter {
public:
    // False when the row before cannot be had. A pixel is 1 to 8 bytes
    // (RGBA of 16 bits the most).
    bool start(std::int64_t row, std::int64_t height, std::int64_t pixel) {
        row_ = row;
        pixel_ = std::clamp<std::int64_t>(pixel, 1, 8);
        // The first row looks at none; a picture of one row needs none.
        return height < 2 || allocate_zeroed(above_, row - 1);
    }
    // The next MADE bytes of the rows, unfiltered in place and handed on.
    void take(std::uint8_t* bytes, std::int64_t made, const RowTaker& take) {
        for (std::int64_t k = 0; k < made;) {
            if (at_ == 0) {
                // A row begins: its filter byte; nothing before it.
                type_ = bytes[k++];
                left_.fill(0);
                upleft_.fill(0);
                at_ = 1;
                continue;
            }
            const std::int64_t n = std::min(made - k, row_ - at_);
            std::uint8_t* p = bytes + k;
            std::uint8_t* above = above_.empty() ? nullptr : above_.data() + (at_ - 1);
            png_unfilter_piece(type_, p, n, pixel_, left_.data(), above, upleft_.data());
            // What the next piece of the row looks back at: this row's
            // last bytes and those of the row before, kept before the row
            // before gives way to this one.
            std::array<std::uint8_t, 8> left{}, upleft{};
            for (std::int64_t i = 0; i < pixel_; ++i) {
                const std::int64_t q = n - pixel_ + i;
                left[static_cast<std::size_t>(i)] = q >= 0 ? p[q] : left_[static_cast<std::size_t>(n + i)];
                upleft[static_cast<std::size_t>(i)] = q >= 0 ? (above ? above[q] : 0) : upleft_[static_cast<std::size_t>(n + i)];
            }
            left_ = left;
            upleft_ = upleft;
            if (above) std::memcpy(above, p, static_cast<std::size_t>(n));
            take(r_, at_ - 1, p, n);
            at_ += n;
            k += n;
            if (at_ == row_) {
                at_ = 0;
                ++r_;
            }
        }
    }

private:
    std::int64_t row_ = 0, pixel_ = 1, r_ = 0, at_ = 0;
    int type_ = 0;
    std::vector<std::uint8_t> above_;
    std::array<std::uint8_t, 8> left_{}, upleft_{};
};

// The image data inflated as HEIGHT rows of ROW bytes, a window of 64 KB at
// a time, whatever the rows' size. Done when they make exactly those rows
// and their stream ends there; otherwise zlib's code as uncompress gives
// it for such a stream (Z_DATA_ERROR for a corrupt one or one that ends
// before the rows do, Z_BUF_ERROR for one that makes more or does not end
// after them), or CannotHold for a stream that ends before the rows. TAKE,
// when given, gets the rows unfiltered as they are made, with PIXEL (1 to
// 8) bytes a pixel; without it nothing of the rows' size is kept.
ImageResult inflate_rows(ImageData& data, std::int64_t row, std::int64_t height, std::int64_t pixel, const RowTaker* take) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {ImageEnd::Zlib, Z_MEM_ERROR};
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    constexpr std::int64_t Window = 65536;
    std::vector<std::uint8_t> in, window;
    Unfilter unfilter;
    if (!allocate_zeroed(in, 65536) || !allocate_zeroed(window, Window) || (take && !unfilter.start(row, height, pixel)))
        return {ImageEnd::NoMemory};
    // zlib's next input; false when there is none, INPUT_END saying why
    // (Done: the image data ended).
    ImageEnd input_end = ImageEnd::Done;
    bool starved = false;
    auto feed = [&] {
        std::int64_t got = 0;
        input_end = data.next(in.data(), static_cast<std::int64_t>(in.size()), got);
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(got);
        return got > 0;
    };
    // Inflates into OUT until it is full, the stream ends or fails: zlib's
    // code, Z_ERRNO when the chunks failed (INPUT_END).
    auto inflate_into = [&](std::uint8_t* out, std::int64_t n, std::int64_t& made) -> int {
        z.next_out = out;
        z.avail_out = static_cast<uInt>(n);
        for (;;) {
            if (z.avail_in == 0 && !feed()) break;
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                made = n - z.avail_out;
                return Z_STREAM_END;
            }
            if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0)) {
                made = n - z.avail_out;
                return rc == Z_NEED_DICT ? Z_DATA_ERROR : rc;
            }
            if (z.avail_out == 0) break;
        }
        made = n - z.avail_out;
        if (input_end != ImageEnd::Done) return Z_ERRNO;
        if (z.avail_out == 0) return Z_OK;
        // The image data ended before the stream did.
        starved = true;
        return Z_DATA_ERROR;
    };
    const std::int64_t total = row * height;
    std::int64_t done = 0;
    while (done < total) {
        std::int64_t made = 0;
        const int rc = inflate_into(window.data(), std::min(Window, total - done), made);
        if (rc == Z_ERRNO) return {input_end};
        if (take) unfilter.take(window.data(), made, *take);
        done += made;
        if (rc == Z_STREAM_END) return {done < total ? ImageEnd::CannotHold : ImageEnd::Done};
        if (rc != Z_OK) return {ImageEnd::Zlib, rc};
    }
    // Every row is made: the stream must end there.
    std::uint8_t spare = 0;
    std::int64_t more = 0;
    const int rc = inflate_into(&spare, 1, more);
    if (rc == Z_ERRNO) return {input_end};
    if (rc == Z_STREAM_END && more == 0) return {ImageEnd::Done};
    return {ImageEnd::Zlib, rc == Z_OK || rc == Z_STREAM_END || starved ? Z_BUF_ERROR : rc};
}

}  // namespace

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
    if (!picture_within_limit(width, height)) return {ImageEnd::TooLarge};
    const std::int64_t sample = depth / 8;
    const std::int64_t pixel = type == 3 ? 1 : (type == 2 ? 3 : 4) * sample;
    const std::int64_t row = png_row_bytes(width, std::int64_t{png_channels(type)} * depth);
    if (const ImageEnd e = sink.size(width, height); e != ImageEnd::Done) return {e};

    // The first pass: every chunk to IEND (the palette taken on the way),
    // the image data inflated and nothing kept. Chunks that end the file
    // early or exceed the bound come first, then image data too few to
    // hold the rows (before zlib has a say), then the stream itself.
    const std::int64_t bound = png_data_bound(row * height);
    ImageResult checked;
    {
        ImageData data(f, bound, &sink);
        checked = inflate_rows(data, row, height, pixel, nullptr);
        if (checked.end == ImageEnd::Short || checked.end == ImageEnd::DataBound) return checked;
        if (const ImageEnd e = data.rest(); e != ImageEnd::Done) return {e};
        if (!picture_held(PictureCoding::Deflate, row, height, data.total())) return {ImageEnd::CannotHold};
    }
    if (checked.end != ImageEnd::Done) return checked;

    // The second: the rows into the sink as they are made.
    if (!f.seek(33)) return {ImageEnd::Short};
    if (const ImageEnd e = sink.begin(); e != ImageEnd::Done) return {e};
    // Pixels of a byte from its top bits down; samples of a pixel may come
    // in two pieces, and wait for the second.
    std::array<std::uint8_t, 8> waiting{};
    std::int64_t have = 0;
    const auto rgb = [&](std::int64_t r, std::int64_t x, const std::uint8_t* q) {
        // The first (most significant) byte of each sample; alpha is left
        // out.
        sink.set(r, x, packed_rgb(q[0], q[sample], q[2 * sample]));
    };
    const RowTaker convert = [&](std::int64_t r, std::int64_t at, const std::uint8_t* b, std::int64_t n) {
        if (type == 3) {
            const std::int64_t per_byte = 8 / depth;
            for (std::int64_t j = 0; j < n; ++j)
                for (std::int64_t i = 0, x = (at + j) * per_byte; i < per_byte && x < width; ++i, ++x) {
                    const int shift = 8 - depth - static_cast<int>(i) * depth;
                    sink.set(r, x, sink.palette[static_cast<std::size_t>((b[j] >> shift) & ((1 << depth) - 1))]);
                }
            return;
        }
        std::int64_t j = 0;
        while (have > 0 && j < n) {
            waiting[static_cast<std::size_t>(have++)] = b[j++];
            if (have == pixel) {
                rgb(r, (at + j - 1) / pixel, waiting.data());
                have = 0;
            }
        }
        for (; j + pixel <= n; j += pixel) rgb(r, (at + j) / pixel, b + j);
        for (; j < n; ++j) waiting[static_cast<std::size_t>(have++)] = b[j];
    };
    ImageData data(f, bound, nullptr);
    const ImageResult read = inflate_rows(data, row, height, pixel, &convert);
    // The file changed under the reader if the rows are not made again.
    return read.end == ImageEnd::Done ? read : ImageResult{ImageEnd::Short};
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
    // An RGB pixel's three samples are the 24 bits of the page's depth.
    const std::int64_t row_bytes = png_row_bytes(w, depth) - 1;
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
