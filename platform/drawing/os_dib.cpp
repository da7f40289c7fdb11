// The layer's one DIB decoder (run-length data included) and its rule, the
// DIBs drawn on the retained surfaces of window and memory device contexts
// and handed to printers and metafiles, bitmaps read back as DIB rows, and
// the clipboard's bitmap format.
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

// A DIB's pixels. Plain rows are read where they lie in the block, only
// the pixels drawn (a picture at its own size on a window reads no more of
// it than the window shows). Run-length rows cannot be reached but in
// order: their codes are walked once when the DIB is opened, storing
// nothing, and then again straight onto what is drawn, so that no copy of
// the whole picture is made for them.
bool DibPicture::open(std::span<const std::uint8_t> dib, std::int64_t bits_at) {
    if (dib.size() < 40) return false;
    const std::int64_t header = le32(dib, 0);
    w = static_cast<std::int32_t>(le32(dib, 4));
    raw_h_ = static_cast<std::int32_t>(le32(dib, 8));
    depth_ = static_cast<int>(le16(dib, 14));
    compression_ = le32(dib, 16);
    h = raw_h_ < 0 ? -raw_h_ : raw_h_;
    if (header < 40 || !picture_within_limit(w, h)) return false;
    if (depth_ != 1 && depth_ != 4 && depth_ != 8 && depth_ != 16 && depth_ != 24 && depth_ != 32) return false;
    run_length_ = (compression_ == 1 && depth_ == 8) || (compression_ == 2 && depth_ == 4);
    const bool bit_fields = compression_ == 3 && (depth_ == 16 || depth_ == 32);
    if (compression_ != 0 && !bit_fields && !run_length_) return false;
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
    stride_ = dib_row_bytes(depth_, w);
    // Rows the block does not hold would be a picture made up: refused,
    // as the library's readers refuse a file cut short. Codes cut before
    // they make the picture likewise.
    if (!run_length_) return bits_at >= 0 && stride_ <= (static_cast<std::int64_t>(dib.size()) - bits_at) / h;
    return walk(NoPixels{});
}

std::uint32_t DibPicture::at(std::int64_t row, std::int64_t col) const {
    if (row < 0 || row >= h || col < 0 || col >= w) return 0;
    const std::uint8_t* b = dib_.data() + bits_at_ + (raw_h_ < 0 ? row : h - 1 - row) * stride_;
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

template <class Pixels>
bool DibPicture::walk(Pixels&& pixels) const {
    std::int64_t at = bits_at_;
    auto read = [&](std::uint8_t* out, int n) {
        if (at < 0 || at + n > static_cast<std::int64_t>(dib_.size())) return false;
        std::copy_n(dib_.data() + at, n, out);
        at += n;
        return true;
    };
    return bmp_run_length(read, depth_, w, h, pixels);
}

template <class Put>
void DibPicture::decode(Put&& put) const {
    // The file's rows count from the bottom unless the height is negative.
    struct Store {
        const DibPicture& p;
        Put& put;
        std::uint32_t colour(std::uint8_t b, int i) const {
            return p.pal_[p.depth_ == 4 ? (i % 2 == 0 ? b >> 4 : b & 15) : b];
        }
        std::int64_t row(std::int64_t r) const { return p.raw_h_ < 0 ? r : p.h - 1 - r; }
        void coded(std::int64_t r, std::int64_t c, int count, std::uint8_t value) const {
            for (int i = 0; i < count && c + i < p.w; ++i) put(row(r), c + i, colour(value, i));
        }
        void absolute(std::int64_t r, std::int64_t c, const std::uint8_t* b, int count) const {
            for (int i = 0; i < count && c + i < p.w; ++i)
                put(row(r), c + i, p.depth_ == 4 ? colour(b[i / 2], i) : p.pal_[b[i]]);
        }
    };
    walk(Store{*this, put});
}

QImage osg::dib_image(const std::uint8_t* dib, std::size_t size) {
    DibHeader hd;
    if (!dib || !dib_header(dib, size, hd) || hd.header < 40) return {};
    // Bit fields keep their three masks after a 40-byte header.
    const std::int64_t masks = hd.compression == 3 && hd.header == 40 ? 12 : 0;
    DibPicture pic;
    if (!pic.open(std::span<const std::uint8_t>(dib, size), hd.header + hd.table + masks)) return {};
    QImage img(static_cast<int>(pic.w), static_cast<int>(pic.h), QImage::Format_RGB32);
    if (img.isNull()) return {};
    if (pic.run_length()) {
        img.fill(to_qrgb(0));
        pic.decode([&](std::int64_t r, std::int64_t c, std::uint32_t v) {
            reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(r)))[c] = to_qrgb(v);
        });
    } else {
        for (std::int64_t r = 0; r < pic.h; ++r) {
            QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(r)));
            for (std::int64_t c = 0; c < pic.w; ++c) out[c] = to_qrgb(pic.at(r, c));
        }
    }
    return img;
}

namespace {

// Printers and metafiles take the picture as a plain 24-bit DIB.
bool stretch_on_sink(Dc& d, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::span<const std::uint8_t> dib, std::int64_t bits) {
    DibPicture pic;
    if (!pic.open(dib, bits)) return false;
    if (w <= 0 || h <= 0) return true;
    const std::int64_t row = dib_row_bytes(24, pic.w);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(40 + row * pic.h), 0);
    put_le32(out.data(), 40);
    put_le32(out.data() + 4, static_cast<std::uint32_t>(pic.w));
    put_le32(out.data() + 8, static_cast<std::uint32_t>(pic.h));
    put_le16(out.data() + 12, 1);
    put_le16(out.data() + 14, 24);
    const auto put = [&](std::int64_t r, std::int64_t c, std::uint32_t v) {
        std::uint8_t* o = out.data() + 40 + (pic.h - 1 - r) * row + 3 * c;
        o[0] = static_cast<std::uint8_t>(v >> 16);
        o[1] = static_cast<std::uint8_t>(v >> 8);
        o[2] = static_cast<std::uint8_t>(v);
    };
    if (pic.run_length()) {
        pic.decode(put);
    } else {
        for (std::int64_t r = 0; r < pic.h; ++r)
            for (std::int64_t c = 0; c < pic.w; ++c) put(r, c, pic.at(r, c));
    }
    d.sink->stretch_dib(d, {x, y, x + w, y + h},
                        {0, 0, static_cast<std::int32_t>(pic.w), static_cast<std::int32_t>(pic.h)}, out, OS_SRCCOPY);
    return true;
}

// A / B rounded up, for A of 0 or more and B above 0.
std::int64_t up(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

}  // namespace

bool os_stretch_dib_bits(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::span<const std::uint8_t> dib, std::int64_t bits) {
    Dc* d = dc_of(dc);
    if (d && d->sink) return stretch_on_sink(*d, x, y, w, h, dib, bits);
    QImage* img = d ? surface_of(*d) : nullptr;
    if (!img) return false;
    DibPicture pic;
    if (!pic.open(dib, bits)) return false;
    if (w <= 0 || h <= 0) return true;
    const OsRect box = drawable_box(*d, *img);
    const std::int64_t x0 = std::max<std::int64_t>(x, box.left), x1 = std::min<std::int64_t>(std::int64_t{x} + w, box.right);
    const std::int64_t y0 = std::max<std::int64_t>(y, box.top), y1 = std::min<std::int64_t>(std::int64_t{y} + h, box.bottom);
    auto line = [&](std::int64_t py) { return reinterpret_cast<QRgb*>(img->scanLine(static_cast<int>(py))); };
    if (!pic.run_length()) {
        // Target pixel (px, py) shows picture pixel ((px - x) w' / w, (py - y) h' / h).
        for (std::int64_t py = y0; py < y1; ++py) {
            QRgb* l = line(py);
            const std::int64_t sr = (py - y) * pic.h / h;
            for (std::int64_t px = x0; px < x1; ++px) l[px] = to_qrgb(pic.at(sr, (px - x) * pic.w / w));
        }
    } else if (x0 < x1 && y0 < y1) {
        // The same pixels, the other way round: each pixel the codes store
        // goes to the target pixels that show it (none, when the picture
        // is drawn smaller), and the pixels they skip are black.
        for (std::int64_t py = y0; py < y1; ++py) {
            QRgb* l = line(py);
            std::fill(l + x0, l + x1, to_qrgb(0));
        }
        std::int64_t row = -1, ty0 = 0, ty1 = 0;
        pic.decode([&](std::int64_t r, std::int64_t c, std::uint32_t v) {
            if (r != row) {
                row = r;
                ty0 = std::max(y0, y + up(r * h, pic.h));
                ty1 = std::min(y1, y + up((r + 1) * h, pic.h));
            }
            if (ty0 >= ty1) return;
            const std::int64_t tx0 = std::max(x0, x + up(c * w, pic.w)), tx1 = std::min(x1, x + up((c + 1) * w, pic.w));
            if (tx0 >= tx1) return;
            for (std::int64_t ty = ty0; ty < ty1; ++ty) {
                QRgb* l = line(ty);
                std::fill(l + tx0, l + tx1, to_qrgb(v));
            }
        });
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
    const std::int64_t w = img.width(), h = img.height(), stride = dib_row_bytes(24, w);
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
