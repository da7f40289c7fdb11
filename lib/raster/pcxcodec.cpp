// The PCX codec. The reader takes run-length data of one plane of 1 or 8
// bits, four planes of 1 bit and three planes of 8 bits; the writer writes
// the raster page (and any picture laid out as one) in those layouts.
#include <algorithm>
#include <climits>

#include "lib/raster/imagecodec.h"
#include "platform/system/byteorder.h"
#include "platform/drawing/picture_bound.h"

namespace {

// The decoded bytes of run-length data. A run that reaches past the end of
// a line carries on into the next, so the lines stay where the data put
// them.
struct Runs {
    ImageFileReader& f;
    std::uint32_t pending = 0;
    std::uint8_t value = 0;
    bool next(std::uint8_t& out) {
        while (pending == 0) {
            std::uint8_t b = 0;
            if (!f.get(b)) return false;
            if (!pcx_counts(b)) {
                out = b;
                return true;
            }
            if (!f.get(value)) return false;
            pending = b & 63u;
        }
        --pending;
        out = value;
        return true;
    }
};

// Whether the run-length data from the reader's position decode to NEEDED
// bytes before the file ends; nothing is kept.
bool pcx_data_whole(ImageFileReader& f, std::int64_t needed) {
    std::int64_t made = 0;
    std::uint8_t b = 0, value = 0;
    while (made < needed) {
        if (!f.get(b)) return false;
        if (!pcx_counts(b)) {
            ++made;
        } else {
            if (!f.get(value)) return false;
            made += b & 63;
        }
    }
    return true;
}

// Pictures of one bit (set bits white, whatever the header's palette says)
// and of four one-bit planes (bit p of the colour index from plane p, the
// colours those of the header's palette). Rows are handed over whole; a
// row the data end in is handed over as far as it came, and the pixels
// the data never reach keep the colour of index 0.
ImageEnd read_bit_planes(Runs& s, PictureSink& sink, const std::uint8_t* head, int bits, std::int64_t width,
                         std::int64_t height, std::int64_t line) {
    std::array<std::int32_t, 16> colours{};
    if (bits == 1)
        colours[1] = 0xFFFFFF;
    else
        for (std::size_t i = 0; i < 16; ++i) colours[i] = packed_rgb(head[16 + 3 * i], head[17 + 3 * i], head[18 + 3 * i]);
    sink.fill(colours[0]);
    const int planes = bits == 1 ? 1 : 4;
    std::vector<std::uint8_t> index;
    if (!allocate_zeroed(index, width)) return ImageEnd::NoMemory;
    auto hand_over = [&](std::int64_t r) {
        for (std::int64_t x = 0; x < width; ++x) sink.set(r, x, colours[index[static_cast<std::size_t>(x)] & 15]);
    };
    for (std::int64_t r = 0; r < height; ++r) {
        std::fill(index.begin(), index.end(), 0);
        for (int plane = 0; plane < planes; ++plane)
            for (std::int64_t k = 0; k < line; ++k) {
                std::uint8_t b = 0;
                if (!s.next(b)) {
                    hand_over(r);
                    return ImageEnd::Short;
                }
                for (int bit = 0; bit < 8; ++bit) {
                    const std::int64_t x = 8 * k + bit;
                    if (x < width && (b >> (7 - bit)) & 1)
                        index[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index[static_cast<std::size_t>(x)] | 1 << plane);
                }
            }
        hand_over(r);
    }
    return ImageEnd::Done;
}

// The line of a plane of the page: L bytes, even.
std::int64_t line_bytes(const PageView& p) {
    std::int64_t l = p.depth <= 4 ? (std::max<std::int64_t>(p.width, 0) + 7) / 8 : std::max<std::int64_t>(p.width, 0);
    if (l % 2 != 0) ++l;
    return std::min<std::int64_t>(l, INT32_MAX);
}

// The picture's size from the header's window fields.
std::int64_t pcx_width(const std::uint8_t* h) { return std::int64_t{le16(h + 8)} - le16(h + 4) + 1; }
std::int64_t pcx_height(const std::uint8_t* h) { return std::int64_t{le16(h + 10)} - le16(h + 6) + 1; }

}  // namespace

bool pcx_holds(const FileHead& h, std::int64_t size) {
    const std::int64_t width = pcx_width(h.data()), height = pcx_height(h.data());
    if (width <= 0 || height <= 0) return true;
    // Every plane line holds at least the bits of its pixels.
    const std::int64_t bits = std::max<std::uint8_t>(h[3], 1), planes = std::max<std::uint8_t>(h[65], 1);
    return picture_held(PictureCoding::PcxRunLength, planes * ((width * bits + 7) / 8), height, size - 128);
}

ImageResult pcx_read(ImageFileReader& f, PictureSink& sink) {
    std::uint8_t h[128] = {};
    const bool whole = f.seek(0) && f.read(h, 128);
    // A PCX head too short for its header is refused when it declares a
    // picture (which its bytes then cannot hold), else found short.
    if (h[0] == 10 && h[2] == 1)
        if (const ImageEnd e = file_holds(f, pcx_holds); e != ImageEnd::Done) return {e};
    if (!whole) return {ImageEnd::Short};
    if (h[0] != 10 || h[2] != 1) return {ImageEnd::Unsupported};
    const std::int64_t width = pcx_width(h), height = pcx_height(h);
    if (width <= 0 || height <= 0) return {ImageEnd::Unsupported};
    const int bits = h[3] * h[65];
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return {ImageEnd::OtherDepth};
    if (!picture_within_limit(width, height)) return {ImageEnd::TooLarge};
    if (const ImageEnd e = sink.size(width, height); e != ImageEnd::Done) return {e};
    if (bits == 8) {
        // The palette: 12 and 256 red, green, blue triplets at the end.
        const std::int64_t size = f.size();
        std::uint8_t pal[769];
        if (size < 769 || !f.seek(size - 769) || !f.read(pal, 769)) return {ImageEnd::Short};
        if (pal[0] != 12 && sink.wants_palette_mark) return {ImageEnd::PaletteMark};
        for (std::size_t i = 0; i < 256; ++i) sink.palette[i] = packed_rgb(pal[1 + 3 * i], pal[2 + 3 * i], pal[3 + 3 * i]);
    }
    // A line holds the file's bytes per line; one too short for the
    // picture's pixels is taken at the length they need.
    const std::int64_t per_line = le16(h + 66);
    const std::int64_t bit_bytes = (width + 7) / 8;
    const std::int64_t line = bits <= 4 ? std::max(per_line, bit_bytes + bit_bytes % 2) : std::max(per_line, width);
    // The data are decoded once before anything is made of them: data
    // that end before the last line make no picture.
    const std::int64_t planes = bits == 1 || bits == 8 ? 1 : bits == 4 ? 4 : 3;
    if (!(f.seek(128) && pcx_data_whole(f, height * planes * line))) return {ImageEnd::CannotHold};
    if (!f.seek(128)) return {ImageEnd::Short};
    if (const ImageEnd e = sink.begin(); e != ImageEnd::Done) return {e};
    Runs s{f};
    if (bits <= 4) return {read_bit_planes(s, sink, h, bits, width, height, line)};
    std::uint8_t b = 0;
    if (bits == 8) {
        for (std::int64_t r = 0; r < height; ++r)
            for (std::int64_t k = 0; k < line; ++k) {
                if (!s.next(b)) return {ImageEnd::Short};
                sink.set(r, k, sink.palette[b]);
            }
        return {ImageEnd::Done};
    }
    // Three planes of red, green and blue bytes.
    std::vector<std::int32_t> rgb;
    if (!allocate_zeroed(rgb, width)) return {ImageEnd::NoMemory};
    for (std::int64_t r = 0; r < height; ++r) {
        std::fill(rgb.begin(), rgb.end(), 0);
        for (int plane = 0; plane < 3; ++plane)
            for (std::int64_t k = 0; k < line; ++k) {
                if (!s.next(b)) return {ImageEnd::Short};
                if (k < width) rgb[static_cast<std::size_t>(k)] |= static_cast<std::int32_t>(b) << (8 * plane);
            }
        for (std::int64_t x = 0; x < width; ++x) sink.set(r, x, rgb[static_cast<std::size_t>(x)]);
    }
    return {ImageEnd::Done};
}

int pcx_run(std::uint8_t value, std::int32_t count, std::uint8_t* out) {
    if (count == 1 && !pcx_counts(value)) {
        out[0] = value;
        return 1;
    }
    out[0] = static_cast<std::uint8_t>(0xC0 + std::clamp(count, 0, 63));
    out[1] = value;
    return 2;
}

void pcx_code_line(const PageView& p, std::int64_t row_start, std::int32_t plane, std::int32_t last,
                   std::vector<std::uint8_t>& out) {
    out.clear();
    // Only a line of the page is coded: a plane the depth does not have
    // (a shift past the word) or a start outside the page's rows gives
    // nothing, and LAST stops at the line's end, so a caller's far value
    // never asks for gigabytes.
    const std::int32_t planes = p.depth == 4 ? 4 : p.depth == 1 || p.depth == 8 ? 1 : 3;
    if (plane < 0 || plane >= planes) return;
    if (row_start < 0 || row_start >= p.height * p.words_per_row) return;
    const std::int64_t start = p.depth <= 4 ? row_start + std::int64_t{plane} * p.words_per_plane : row_start;
    const std::int64_t count = std::clamp<std::int64_t>(std::int64_t{last} + 1, 0, line_bytes(p));
    std::vector<std::uint8_t> line(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < line.size(); ++k) {
        const auto i = static_cast<std::int64_t>(k);
        switch (p.depth) {
            // Every reader takes a set bit of a one-plane file as white: ink
            // goes out as clear bits.
            case 1: line[k] = static_cast<std::uint8_t>(~reversed(p.line_byte(start, i))); break;
            case 4: line[k] = reversed(p.line_byte(start, i)); break;
            case 8: line[k] = p.line_byte(start, i); break;
            default: line[k] = static_cast<std::uint8_t>(p.word(start + i) >> (8 * plane)); break;
        }
    }
    // Runs of equal bytes, at most 63 each.
    for (std::size_t k = 0; k < line.size();) {
        const std::uint8_t v = line[k];
        std::int32_t n = 1;
        while (k + static_cast<std::size_t>(n) < line.size() && n < 63 && line[k + static_cast<std::size_t>(n)] == v) ++n;
        std::uint8_t run[2];
        out.insert(out.end(), run, run + pcx_run(v, n, run));
        k += static_cast<std::size_t>(n);
    }
}

ImageResult pcx_write(const PageView& p, ImageOutput& out, const ImageWriteOptions& options) {
    const int depth = p.depth;
    const std::int64_t l = line_bytes(p);
    // The header keeps the last column and row, the line length and the
    // height in 16 bits: a page they cannot hold would go out as a picture
    // of some other size, so it does not go out at all.
    if (p.width - 1 > 0xFFFF || p.height > 0xFFFF || l > 0xFFFF) return {ImageEnd::TooLarge};
    std::uint8_t q[128] = {};
    q[0] = 10;
    q[1] = depth > 1 ? 5 : 3;
    q[2] = 1;
    q[3] = depth <= 4 ? 1 : 8;
    put_le16(q + 8, static_cast<std::uint32_t>(p.width - 1));
    put_le16(q + 10, static_cast<std::uint32_t>(p.height - 1));
    put_le16(q + 12, 75);
    put_le16(q + 14, 75);
    if (depth == 4) {
        page_palette(4, 16, q + 16);
    } else if (depth == 1) {
        // Ink goes out as clear bits: the header names the two colours,
        // entry 0 black and entry 1 white, for a reader that takes them
        // from there (a zero palette would draw everything black).
        std::fill(q + 19, q + 22, 255);
    }
    q[65] = depth == 4 ? 4 : depth == 24 ? 3 : 1;
    put_le16(q + 66, static_cast<std::uint32_t>(l));
    put_le16(q + 68, options.pcx_palette_info);
    put_le16(q + 70, static_cast<std::uint32_t>(l));
    put_le16(q + 72, static_cast<std::uint32_t>(p.height));
    out.write(q, 128);
    if (!out.ok()) return {ImageEnd::WriteFailed};

    // The planes of a row in file order: those of four bits so that the
    // file's plane k carries bit k of the colour index.
    static constexpr std::int32_t planes4[] = {2, 1, 0, 3};
    static constexpr std::int32_t planes24[] = {0, 1, 2};
    static constexpr std::int32_t planes1[] = {0};
    const std::span<const std::int32_t> planes = depth == 4 ? std::span<const std::int32_t>(planes4)
                                                 : depth == 24 ? std::span<const std::int32_t>(planes24)
                                                               : std::span<const std::int32_t>(planes1);
    std::vector<std::uint8_t> coded;
    for (std::int64_t r = p.height - 1; r >= 0; --r) {
        // The planes of a row are finished before the output is looked at.
        for (std::int32_t plane : planes) {
            pcx_code_line(p, r * p.words_per_row, plane, static_cast<std::int32_t>(l - 1), coded);
            out.write(coded.data(), coded.size());
        }
        if (!out.ok()) return {ImageEnd::WriteFailed};
    }
    if (depth == 8) {
        std::uint8_t trailer[769];
        trailer[0] = 12;
        page_palette(8, 256, trailer + 1);
        out.write(trailer, 769);
    }
    return {out.ok() ? ImageEnd::Done : ImageEnd::WriteFailed};
}
