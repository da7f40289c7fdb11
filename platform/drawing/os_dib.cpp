// DIBs drawn on the retained surfaces of window and memory device contexts,
// decoded by our own bounded decoder (run-length data included), bitmaps
// read back as DIB rows, and the clipboard's bitmap format.
#include "platform/drawing/os_dib.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <array>

#include "platform/system/byteorder.h"
#include "platform/drawing/os_dc_p.h"
#include "platform/system/os_error.h"
#include "platform/drawing/os_printer.h"
#include "platform/drawing/picture_bound.h"

using namespace osg;

namespace {

// Pictures larger than this are not drawn.
constexpr std::int64_t MaxPixels = std::int64_t{1} << 28;

// A DIB's pixels, top row first. Plain rows are read where they lie in
// the block, only the pixels drawn (a picture at its own size on a window
// reads no more of it than the window shows); run-length rows, which
// cannot be reached but in order, are decoded whole first.
class DibPixels {
public:
    bool open(std::span<const std::uint8_t> dib, std::int64_t bits_at);
    std::int64_t w = 0, h = 0;
    std::uint32_t at(std::int64_t row, std::int64_t col) const;

private:
    void decode_run_length();
    std::span<const std::uint8_t> dib_;
    std::int64_t bits_at_ = 0, raw_h_ = 0, stride_ = 0;
    int depth_ = 0;
    std::uint32_t compression_ = 0;
    bool run_length_ = false;
    std::array<std::uint32_t, 256> pal_{};
    std::vector<std::uint32_t> decoded_;
};

bool DibPixels::open(std::span<const std::uint8_t> dib, std::int64_t bits_at) {
    if (dib.size() < 40) return false;
    const std::int64_t header = le32(dib, 0);
    w = static_cast<std::int32_t>(le32(dib, 4));
    raw_h_ = static_cast<std::int32_t>(le32(dib, 8));
    depth_ = static_cast<int>(le16(dib, 14));
    compression_ = le32(dib, 16);
    h = raw_h_ < 0 ? -raw_h_ : raw_h_;
    if (header < 40 || w <= 0 || h <= 0 || w * h > MaxPixels) return false;
    if (depth_ != 1 && depth_ != 4 && depth_ != 8 && depth_ != 16 && depth_ != 24 && depth_ != 32) return false;
    if (depth_ <= 8) {
        std::int64_t n = le32(dib, 32);
        if (n == 0 || n > (1 << depth_)) n = 1 << depth_;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t p = header + 4 * i;
            if (p + 3 > static_cast<std::int64_t>(dib.size())) break;
            pal_[static_cast<std::size_t>(i)] = dib[static_cast<std::size_t>(p + 2)] |
                                                 std::uint32_t{dib[static_cast<std::size_t>(p + 1)]} << 8 |
                                                 std::uint32_t{dib[static_cast<std::size_t>(p)]} << 16;
        }
    }
    dib_ = dib;
    bits_at_ = bits_at;
    stride_ = 4 * ((w * depth_ + 31) / 32);
    run_length_ = (compression_ == 1 && depth_ == 8) || (compression_ == 2 && depth_ == 4);
    if (run_length_) decode_run_length();
    return true;
}

std::uint32_t DibPixels::at(std::int64_t row, std::int64_t col) const {
    if (row < 0 || row >= h || col < 0 || col >= w) return 0;
    if (run_length_) return decoded_[static_cast<std::size_t>(row * w + col)];
    // Rows the block does not hold are black.
    const std::int64_t start = bits_at_ + (raw_h_ < 0 ? row : h - 1 - row) * stride_;
    if (start < 0 || start + stride_ > static_cast<std::int64_t>(dib_.size())) return 0;
    const std::uint8_t* b = dib_.data() + start;
    const std::int64_t x = col;
    switch (depth_) {
        case 1: return pal_[(b[x / 8] >> (7 - x % 8)) & 1];
        case 4: return pal_[x % 2 == 0 ? b[x / 2] >> 4 : b[x / 2] & 15];
        case 8: return pal_[b[x]];
        case 16: {
            const std::uint32_t p = b[2 * x] | std::uint32_t{b[2 * x + 1]} << 8;
            return compression_ == 3 ? ((p >> 11) & 31) << 3 | ((p >> 5) & 63) << 10 | (p & 31) << 19
                                     : ((p >> 10) & 31) << 3 | ((p >> 5) & 31) << 11 | (p & 31) << 19;
        }
        case 24: return b[3 * x + 2] | std::uint32_t{b[3 * x + 1]} << 8 | std::uint32_t{b[3 * x]} << 16;
        default: return b[4 * x + 2] | std::uint32_t{b[4 * x + 1]} << 8 | std::uint32_t{b[4 * x]} << 16;
    }
}

void DibPixels::decode_run_length() {
    decoded_.assign(static_cast<std::size_t>(w * h), 0);
    std::int64_t at = bits_at_;
    auto read = [&](std::uint8_t* out, int n) {
        if (at < 0 || at + n > static_cast<std::int64_t>(dib_.size())) return false;
        std::copy_n(dib_.data() + at, n, out);
        at += n;
        return true;
    };
    // The file's rows count from the bottom unless the height is negative.
    struct Store {
        DibPixels& p;
        void set(std::int64_t r, std::int64_t c, std::uint32_t v) const {
            if (r < 0 || r >= p.h || c < 0 || c >= p.w) return;
            p.decoded_[static_cast<std::size_t>((p.raw_h_ < 0 ? r : p.h - 1 - r) * p.w + c)] = v;
        }
        std::uint32_t colour(std::uint8_t b, int i) const {
            return p.pal_[p.depth_ == 4 ? (i % 2 == 0 ? b >> 4 : b & 15) : b];
        }
        void coded(std::int64_t r, std::int64_t c, int count, std::uint8_t value) const {
            for (int i = 0; i < count && c + i < p.w; ++i) set(r, c + i, colour(value, i));
        }
        void absolute(std::int64_t r, std::int64_t c, const std::uint8_t* b, int count) const {
            for (int i = 0; i < count && c + i < p.w; ++i) set(r, c + i, p.depth_ == 4 ? colour(b[i / 2], i) : p.pal_[b[i]]);
        }
    };
    // Data that end early leave the rest black.
    bmp_run_length(read, depth_, w, h, Store{*this});
}

// Printers and metafiles take the picture as a plain 24-bit DIB.
bool stretch_on_sink(Dc& d, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::span<const std::uint8_t> dib, std::int64_t bits) {
    DibPixels pic;
    if (!pic.open(dib, bits)) return false;
    if (w <= 0 || h <= 0) return true;
    const std::int64_t row = (24 * pic.w + 31) / 32 * 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(40 + row * pic.h), 0);
    put_le32(out.data(), 40);
    put_le32(out.data() + 4, static_cast<std::uint32_t>(pic.w));
    put_le32(out.data() + 8, static_cast<std::uint32_t>(pic.h));
    put_le16(out.data() + 12, 1);
    put_le16(out.data() + 14, 24);
    for (std::int64_t r = 0; r < pic.h; ++r) {
        std::uint8_t* o = out.data() + 40 + (pic.h - 1 - r) * row;
        for (std::int64_t c = 0; c < pic.w; ++c) {
            const std::uint32_t v = pic.at(r, c);
            o[3 * c] = static_cast<std::uint8_t>(v >> 16);
            o[3 * c + 1] = static_cast<std::uint8_t>(v >> 8);
            o[3 * c + 2] = static_cast<std::uint8_t>(v);
        }
    }
    d.sink->stretch_dib(d, {x, y, x + w, y + h},
                        {0, 0, static_cast<std::int32_t>(pic.w), static_cast<std::int32_t>(pic.h)}, out, OS_SRCCOPY);
    return true;
}

}  // namespace

bool os_stretch_dib_bits(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::span<const std::uint8_t> dib, std::int64_t bits) {
    Dc* d = dc_of(dc);
    if (d && d->sink) return stretch_on_sink(*d, x, y, w, h, dib, bits);
    QImage* img = d ? surface_of(*d) : nullptr;
    if (!img) return false;
    DibPixels pic;
    if (!pic.open(dib, bits)) return false;
    if (w <= 0 || h <= 0) return true;
    const OsRect box = drawable_box(*d, *img);
    const std::int64_t x0 = std::max<std::int64_t>(x, box.left), x1 = std::min<std::int64_t>(std::int64_t{x} + w, box.right);
    const std::int64_t y0 = std::max<std::int64_t>(y, box.top), y1 = std::min<std::int64_t>(std::int64_t{y} + h, box.bottom);
    for (std::int64_t py = y0; py < y1; ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(img->scanLine(static_cast<int>(py)));
        const std::int64_t sr = (py - y) * pic.h / h;
        for (std::int64_t px = x0; px < x1; ++px) line[px] = to_qrgb(pic.at(sr, (px - x) * pic.w / w));
    }
    surface_changed(*d);
    return true;
}

bool os_bitmap_size(OsObject bitmap, std::int32_t& width, std::int32_t& height) {
    const Object* o = object_of(bitmap, KindBitmap);
    if (!o) return false;
    width = o->bitmap.width();
    height = o->bitmap.height();
    return true;
}

bool os_get_dib_bits(OsObject bitmap, std::vector<std::uint8_t>& dib) {
    const Object* o = object_of(bitmap, KindBitmap);
    if (!o || o->bitmap.isNull()) {
        os_set_last_error(OS_ERROR_INVALID_HANDLE);
        return false;
    }
    const QImage& img = o->bitmap;
    const std::int64_t w = img.width(), h = img.height(), stride = 4 * ((w * 24 + 31) / 32);
    dib.assign(static_cast<std::size_t>(40 + stride * h), 0);
    put_le32(dib.data(), 40);
    put_le32(dib.data() + 4, static_cast<std::uint32_t>(w));
    put_le32(dib.data() + 8, static_cast<std::uint32_t>(h));
    put_le16(dib.data() + 12, 1);
    put_le16(dib.data() + 14, 24);
    put_le32(dib.data() + 20, static_cast<std::uint32_t>(stride * h));
    for (std::int64_t r = 0; r < h; ++r) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(static_cast<int>(h - 1 - r)));
        std::uint8_t* out = dib.data() + 40 + r * stride;
        for (std::int64_t c = 0; c < w; ++c) {
            out[3 * c] = static_cast<std::uint8_t>(qBlue(line[c]));
            out[3 * c + 1] = static_cast<std::uint8_t>(qGreen(line[c]));
            out[3 * c + 2] = static_cast<std::uint8_t>(qRed(line[c]));
        }
    }
    return true;
}

bool os_clipboard_has_bitmap() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb && !cb->image().isNull();
}

OsObject os_clipboard_get_bitmap() {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return 0;
    const QImage img = cb->image();
    if (img.isNull()) return 0;
    Object o;
    o.kind = KindBitmap;
    o.bitmap = img.convertToFormat(QImage::Format_RGB32);
    return add_object(std::move(o));
}

bool os_clipboard_put_bitmap(OsObject bitmap) {
    const Object* o = object_of(bitmap, KindBitmap);
    QClipboard* cb = QGuiApplication::clipboard();
    if (!o || !cb) return false;
    cb->setImage(o->bitmap);
    return true;
}
