// The BMP codec. The reader takes the 14-byte file header, an information
// header of 40 bytes or more, the colour table and rows of 1, 4, 8, 16, 24
// and 32 bits, run-length 4- and 8-bit data, bottom-up and top-down; every
// header value is checked against the file and the sink before it is used,
// sizes in 64 bits. Its rows are decoded by the rules the drawing layer's
// DIBs are decoded by (platform/drawing/dib_rows.h). The writer is the one
// of the raster page: headers, the colour table, and rows plain or
// run-length coded.
#include <algorithm>
#include <climits>

#include "lib/raster/imagecodec.h"
#include "platform/system/byteorder.h"
#include "platform/drawing/dib_rows.h"

namespace {

// The fields of the 14-byte file header and the 40-byte information header
// that follows it.
struct BmpFields {
    std::int64_t offset, header, width, raw_height, height, used;
    DibCoding coding;

    // The colour table follows the information header, whatever its size:
    // the colours-used entries, else one per index. The pixels are at the
    // file's data offset, or right after the table when that is 0.
    std::int64_t table() const { return 14 + header; }
    std::int64_t entries() const { return used != 0 ? used : coding.depth <= 8 ? std::int64_t{1} << coding.depth : 0; }
    std::int64_t rows_at() const { return offset != 0 ? offset : table() + 4 * entries(); }
};

BmpFields bmp_fields(const std::uint8_t* b) {
    BmpFields f{};
    f.offset = le32(b + 10);
    f.header = le32(b + 14);
    f.width = static_cast<std::int32_t>(le32(b + 18));
    f.raw_height = static_cast<std::int32_t>(le32(b + 22));
    f.height = f.raw_height < 0 ? -f.raw_height : f.raw_height;
    f.coding = {static_cast<int>(le16(b + 28)), le32(b + 30)};
    f.used = le32(b + 46);
    return f;
}

// Where run-length data and rows land: file row I (0 the first in the
// file) is picture row I of a top-down file and the mirrored one else.
struct Rows {
    PictureSink& sink;
    std::int64_t height;
    bool top_down;
    std::int64_t picture_row(std::int64_t i) const { return top_down ? i : height - 1 - i; }
};

// Run-length 4- or 8-bit data from the reader's position, walked by the
// one walk of such data (dib_rows.h). With a sink, the pixels inside the
// picture are stored; pixels the codes skip keep what the sink holds.
// Without one, nothing is stored: the data are checked whole.
bool read_rle(ImageFileReader& f, const Rows* rows, int depth, std::int64_t width, std::int64_t height) {
    auto read = [&](std::uint8_t* out, int n) { return f.read(out, n); };
    if (!rows) return bmp_run_length(read, depth, width, height, NoPixels{});
    return dib_run_length(read, depth, width, height, rows->sink.palette, [&](std::int64_t r, std::int64_t c, std::uint32_t v) {
        rows->sink.set(rows->picture_row(r), c, static_cast<std::int32_t>(v));
    });
}

ImageEnd read_rows(ImageFileReader& f, const Rows& rows, std::int64_t width, const DibCoding& coding) {
    PictureSink& sink = rows.sink;
    const std::int64_t stride = coding.row_bytes(width);
    std::vector<std::uint8_t> row;
    if (!allocate_zeroed(row, stride)) return ImageEnd::NoMemory;
    for (std::int64_t i = 0; i < rows.height; ++i) {
        if (!f.read(row.data(), stride)) return ImageEnd::Short;
        const std::int64_t r = rows.picture_row(i);
        for (std::int64_t x = 0; x < width; ++x)
            sink.set(r, x, static_cast<std::int32_t>(dib_row_pixel(coding, row.data(), x, sink.palette)));
    }
    return ImageEnd::Done;
}

// ---------------------------------------------------------------- writing

// Bytes of row R before padding, into ROW (sized by the caller, zeros past
// what a row gives).
void page_row(const PageView& p, std::int64_t r, std::vector<std::uint8_t>& row, std::int64_t n) {
    const std::int64_t start = r * p.words_per_row;
    std::fill(row.begin(), row.end(), 0);
    switch (p.depth) {
        case 1:
            for (std::int64_t k = 0; k < n; ++k) row[static_cast<std::size_t>(k)] = reversed(p.line_byte(start, k));
            break;
        case 4:
            for (std::int64_t k = 0; k < n; ++k)
                row[static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(p.colour_index(r, 2 * k) << 4 | p.colour_index(r, 2 * k + 1));
            break;
        case 8:
            for (std::int64_t k = 0; k < n; ++k) row[static_cast<std::size_t>(k)] = p.line_byte(start, k);
            break;
        default:
            for (std::int64_t x = 0; x < p.width; ++x) {
                const std::uint32_t w = p.word(start + x);
                row[static_cast<std::size_t>(3 * x)] = static_cast<std::uint8_t>(w >> 16);
                row[static_cast<std::size_t>(3 * x + 1)] = static_cast<std::uint8_t>(w >> 8);
                row[static_cast<std::size_t>(3 * x + 2)] = static_cast<std::uint8_t>(w);
            }
            break;
    }
}

// Run-length code of the N row bytes (grouped by four; the bytes past N of
// the last group are the zeros of ROW) into OUT, ended by 0, 0.
void encode_row(const std::vector<std::uint8_t>& row, std::int64_t n, int depth, std::vector<std::uint8_t>& out) {
    const int g = depth == 4 ? 8 : 4;
    const int limit = depth == 4 ? 247 : 251;
    out.clear();
    std::size_t last_run = SIZE_MAX;  // where the row's last packet starts, when it is a run
    for (std::int64_t k = 0; k < n; k += 4) {
        const std::uint8_t* q = row.data() + k;
        if (q[0] == q[1] && q[1] == q[2] && q[2] == q[3]) {
            if (last_run != SIZE_MAX && out[last_run + 1] == q[0] && out[last_run] < limit) {
                out[last_run] = static_cast<std::uint8_t>(out[last_run] + g);
            } else {
                last_run = out.size();
                out.push_back(static_cast<std::uint8_t>(g));
                out.push_back(q[0]);
            }
        } else {
            last_run = SIZE_MAX;
            out.insert(out.end(), {0, static_cast<std::uint8_t>(g), q[0], q[1], q[2], q[3]});
        }
    }
    out.push_back(0);
    out.push_back(0);
}

std::uint32_t field(std::int64_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, UINT32_MAX)); }

}  // namespace

bool bmp_holds(const FileHead& head, std::int64_t size) {
    const BmpFields b = bmp_fields(head.data());
    if (b.width <= 0 || b.height == 0) return true;
    const std::int64_t data = size - b.rows_at();
    // Run-length data hold any picture in the two bytes of the end of
    // the bitmap; whether they make it the readers find by walking them.
    if (b.coding.run_length()) return data >= 2;
    return picture_held(PictureCoding::Plain, dib_row_bytes(std::max(b.coding.depth, 1), b.width), b.height, data);
}

ImageResult bmp_read(ImageFileReader& f, PictureSink& sink) {
    std::uint8_t head[54];
    if (!f.seek(0) || !f.read(head, 14)) return {ImageEnd::Short};
    if (head[0] != 'B' || head[1] != 'M') return {ImageEnd::Unsupported};
    if (const ImageEnd e = file_holds(f, bmp_holds); e != ImageEnd::Done) return {e};
    if (!f.seek(14) || !f.read(head + 14, 40)) return {ImageEnd::HeaderShort};
    const BmpFields b = bmp_fields(head);
    // Core headers (12 bytes) and any other shorter than 40 bytes keep
    // their fields elsewhere.
    if (b.header < 40) return {ImageEnd::Unsupported};
    const int depth = b.coding.depth;
    if (b.width <= 0 || b.raw_height == 0) return {ImageEnd::Unsupported};
    if (!picture_within_limit(b.width, b.height)) return {ImageEnd::TooLarge};
    if (const ImageEnd e = sink.size(b.width, b.height); e != ImageEnd::Done) return {e};

    if (depth <= 8) {
        // No more than lie before the pixels, nor than an index reaches.
        std::int64_t n = b.coding.palette_entries(static_cast<std::uint32_t>(b.used));
        if (b.offset != 0) n = std::min(n, std::max<std::int64_t>((b.offset - b.table()) / 4, 0));
        std::uint8_t pal[1024];
        if (!f.seek(b.table()) || !f.read(pal, 4 * n)) return {ImageEnd::Short};
        for (std::int64_t i = 0; i < n; ++i)
            sink.palette[static_cast<std::size_t>(i)] = packed_rgb(pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]);
    }
    // The palette of a depth without a layout is taken all the same.
    if (!b.coding.decoded()) return {ImageEnd::OtherDepth};
    const bool rle = b.coding.run_length();
    // Run-length data are walked once before anything is made of them:
    // data cut before they end make no picture.
    if (rle && !(f.seek(b.rows_at()) && read_rle(f, nullptr, depth, b.width, b.height))) return {ImageEnd::CannotHold};
    if (!f.seek(b.rows_at())) return {ImageEnd::Short};
    if (const ImageEnd e = sink.begin(); e != ImageEnd::Done) return {e};
    const Rows rows{sink, b.height, b.raw_height < 0};
    if (rle) return {read_rle(f, &rows, depth, b.width, b.height) ? ImageEnd::Done : ImageEnd::Short};
    return {read_rows(f, rows, b.width, b.coding)};
}

void bmp_file_header(std::uint8_t* out, std::int64_t file_size, std::int64_t data_offset) {
    std::fill(out, out + 14, 0);
    out[0] = 'B';
    out[1] = 'M';
    put_le32(out + 2, field(file_size));
    put_le32(out + 10, field(data_offset));
}

ImageResult bmp_write(const PageView& p, ImageOutput& out, const ImageWriteOptions& options) {
    const std::int64_t w = std::max<std::int64_t>(p.width, 0), h = std::max<std::int64_t>(p.height, 0);
    const int depth = p.depth;
    const bool encoded = options.run_length && (depth == 4 || depth == 8);
    const std::int64_t table = depth <= 8 ? 4LL << depth : 0;
    const std::int64_t stride = dib_row_bytes(depth, w);
    const std::int64_t n = depth == 1 ? (w + 7) / 8 : depth == 4 ? 4 * ((w + 7) / 8) : depth == 8 ? w : 3 * w;

    // Whole 32-bit fields: sizes of 16 MiB and more and dimensions above
    // 65535 are kept.
    std::uint8_t head[54];
    bmp_file_header(head, 54 + table + h * stride, 54 + table);
    std::fill(head + 14, head + 54, 0);
    put_le32(head + 14, 40);
    put_le32(head + 18, field(w));
    put_le32(head + 22, field(h));
    put_le16(head + 26, 1);
    put_le16(head + 28, static_cast<std::uint32_t>(depth));
    put_le32(head + 30, encoded ? static_cast<std::uint32_t>(8 / depth) : 0u);
    if (options.bmp_image_size && !encoded) put_le32(head + 34, field(h * stride));
    out.write(head, 54);
    if (!out.ok()) return {ImageEnd::WriteFailed};

    if (table > 0) {
        // Entries of blue, green, red and a zero byte.
        const int count = 1 << depth;
        std::uint8_t rgb[768], colours[1024];
        page_palette(depth, count, rgb);
        for (int i = 0; i < count; ++i) {
            colours[4 * i] = rgb[3 * i + 2];
            colours[4 * i + 1] = rgb[3 * i + 1];
            colours[4 * i + 2] = rgb[3 * i];
            colours[4 * i + 3] = 0;
        }
        out.write(colours, static_cast<std::size_t>(table));
        if (!out.ok()) return {ImageEnd::WriteFailed};
    }

    // A row of its own size: encoded rows reach a whole group of four bytes.
    std::vector<std::uint8_t> row, packed;
    if (!allocate_zeroed(row, std::max(stride, ((n + 3) / 4) * 4))) return {ImageEnd::NoMemory};
    for (std::int64_t r = 0; r < h; ++r) {
        page_row(p, r, row, n);
        if (encoded) {
            encode_row(row, n, depth, packed);
            out.write(packed.data(), packed.size());
        } else {
            out.write(row.data(), static_cast<std::size_t>(stride));
        }
        if (!out.ok()) return {ImageEnd::WriteFailed};
    }
    if (encoded) {
        static constexpr std::uint8_t end_of_bitmap[2] = {0, 1};
        out.write(end_of_bitmap, 2);
    }
    return {out.ok() ? ImageEnd::Done : ImageEnd::WriteFailed};
}
