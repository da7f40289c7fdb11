// The layer's one DIB decoder (run-length data included) and its rule, the
// DIBs drawn on the retained surfaces of window and memory device contexts
// and handed to printers and metafiles as pictures they keep once,
// pictures made row by row onto any of them, bitmaps read back as DIB
// rows, and the clipboard's bitmap format.
#include "platform/drawing/os_dib.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "platform/system/byteorder.h"
#include "platform/drawing/os_dc_p.h"
#include "platform/system/os_error.h"
#include "platform/drawing/os_printer.h"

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
    coding_ = {static_cast<int>(le16(dib, 14)), le32(dib, 16)};
    h = raw_h_ < 0 ? -raw_h_ : raw_h_;
    if (header < 40 || !picture_within_limit(w, h) || !coding_.decoded()) return false;
    pal_.fill(0);
    const std::int64_t n = coding_.palette_entries(le32(dib, 32));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t p = header + 4 * i;
        if (p + 3 > static_cast<std::int64_t>(dib.size())) break;
        pal_[static_cast<std::size_t>(i)] = dib[static_cast<std::size_t>(p + 2)] |
                                             std::uint32_t{dib[static_cast<std::size_t>(p + 1)]} << 8 |
                                             std::uint32_t{dib[static_cast<std::size_t>(p)]} << 16;
    }
    dib_ = dib;
    bits_at_ = bits_at;
    stride_ = coding_.row_bytes(w);
    // Rows the block does not hold would be a picture made up: refused,
    // as the library's readers refuse a file cut short. Codes cut before
    // they make the picture likewise.
    if (!run_length()) return bits_at >= 0 && stride_ <= (static_cast<std::int64_t>(dib.size()) - bits_at) / h;
    return walk(NoPixels{});
}

std::uint32_t DibPicture::at(std::int64_t row, std::int64_t col) const {
    if (row < 0 || row >= h || col < 0 || col >= w) return 0;
    return dib_row_pixel(coding_, dib_.data() + bits_at_ + (raw_h_ < 0 ? row : h - 1 - row) * stride_, col, pal_);
}

namespace {

// Codes of a DIB block from AT on, N bytes at a time.
struct BlockCodes {
    std::span<const std::uint8_t> dib;
    std::int64_t at;
    bool operator()(std::uint8_t* out, int n) {
        if (at < 0 || at + n > static_cast<std::int64_t>(dib.size())) return false;
        std::copy_n(dib.data() + at, n, out);
        at += n;
        return true;
    }
};

}  // namespace

template <class Pixels>
bool DibPicture::walk(Pixels&& pixels) const {
    return bmp_run_length(BlockCodes{dib_, bits_at_}, coding_.depth, w, h, pixels);
}

template <class Put>
void DibPicture::decode(Put&& put) const {
    // The file's rows count from the bottom unless the height is negative.
    dib_run_length(BlockCodes{dib_, bits_at_}, coding_.depth, w, h, pal_,
                   [&](std::int64_t r, std::int64_t c, std::uint32_t v) { put(raw_h_ < 0 ? r : h - 1 - r, c, v); });
}

template <class Row>
void DibPicture::copy_rows(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Row&& row) const {
    const auto put = [](std::uint8_t* p, std::uint32_t v) {
        p[0] = static_cast<std::uint8_t>(v >> 16);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v);
    };
    if (run_length()) {
        decode([&](std::int64_t r, std::int64_t c, std::uint32_t v) {
            if (r < y0 || r >= y1 || c < x0 || c >= x1) return;
            if (std::uint8_t* out = row(r - y0)) put(out + 3 * (c - x0), v);
        });
        return;
    }
    for (std::int64_t r = y0; r < y1; ++r) {
        std::uint8_t* out = row(r - y0);
        if (!out) continue;
        for (std::int64_t c = x0; c < x1; ++c) put(out + 3 * (c - x0), at(r, c));
    }
}

bool osg::open_dib_block(DibPicture& pic, const std::uint8_t* dib, std::size_t size) {
    DibHeader hd;
    if (!dib || !dib_header(dib, size, hd) || hd.header < 40) return false;
    // Bit fields keep their three masks after a 40-byte header.
    const std::int64_t masks = hd.compression == 3 && hd.header == 40 && (hd.bits == 16 || hd.bits == 32) ? 12 : 0;
    return pic.open(std::span<const std::uint8_t>(dib, size), hd.header + hd.table + masks);
}

QImage osg::dib_image(const std::uint8_t* dib, std::size_t size) {
    DibPicture pic;
    if (!open_dib_block(pic, dib, size)) return {};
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

bool osg::picture_on_sink(Dc& d, const QRectF& dst, const DibPicture& pic, std::int64_t x0, std::int64_t y0,
                          std::int64_t x1, std::int64_t y1) {
    Sink& sink = *d.sink;
    if (!sink.begin_picture(d, dst, x1 - x0, y1 - y0)) return false;
    pic.copy_rows(x0, y0, x1, y1, [&](std::int64_t r) { return sink.picture_row(r); });
    sink.end_picture(d, true);
    return true;
}

namespace {

// A / B rounded up, for A of 0 or more and B above 0.
std::int64_t up(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The picture stretched into the rectangle of W x H at (X, Y) of a pixel
// surface, through the device context's clip region.
void picture_on_surface(Dc& d, QImage& img, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                        const DibPicture& pic) {
    const OsRect box = drawable_box(d, img);
    const std::int64_t x0 = std::max<std::int64_t>(x, box.left), x1 = std::min<std::int64_t>(x + w, box.right);
    const std::int64_t y0 = std::max<std::int64_t>(y, box.top), y1 = std::min<std::int64_t>(y + h, box.bottom);
    auto line = [&](std::int64_t py) { return reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(py))); };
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
    surface_changed(d);
}

}  // namespace

bool os_stretch_dib_bits(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::span<const std::uint8_t> dib, std::int64_t bits) {
    Dc* d = dc_of(dc);
    QImage* img = d && !d->sink ? surface_of(*d) : nullptr;
    if (!d || (!d->sink && !img)) return false;
    DibPicture pic;
    if (!pic.open(dib, bits)) return false;
    if (w <= 0 || h <= 0) return true;
    // Printers and metafiles take the picture's rows where they keep it.
    if (d->sink) return picture_on_sink(*d, QRectF(x, y, w, h), pic, 0, 0, pic.w, pic.h);
    picture_on_surface(*d, *img, x, y, w, h, pic);
    return true;
}

// ---- pictures made row by row ---------------------------------------------------------

namespace {

// A picture being made: on a printer or a metafile its rows are the sink's
// (kept alive with it until the end); on a pixel surface a 24-bit DIB of
// its own, drawn at the end as os_stretch_dib_bits draws; with nothing to
// draw into, no rows at all.
struct RowsPicture {
    OsDC dc = 0;
    std::shared_ptr<Sink> sink;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    std::int64_t width = 0, height = 0;
    std::vector<std::uint8_t> dib;  // surfaces
    bool nothing = false;           // nothing to draw into
};

std::map<OsDibRows, RowsPicture>& row_pictures() {
    static std::map<OsDibRows, RowsPicture> m;
    return m;
}

}  // namespace

OsDibRows os_begin_dib_rows(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            std::int64_t width, std::int64_t height) {
    Dc* d = dc_of(dc);
    if (!d || (!d->sink && !surface_of(*d)) || !picture_within_limit(width, height)) return 0;
    RowsPicture p{dc, d->sink, x, y, w, h, width, height, {}, w <= 0 || h <= 0};
    if (!p.nothing && p.sink) {
        if (!p.sink->begin_picture(*d, QRectF(x, y, w, h), width, height)) return 0;
    } else if (!p.nothing) {
        const std::int64_t stride = dib_row_bytes(24, width);
        try {
            p.dib.assign(static_cast<std::size_t>(40 + stride * height), 0);
        } catch (const std::bad_alloc&) {
            os_set_last_error(OS_ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        dib24_header(p.dib.data(), width, height);
    }
    static OsDibRows next = 0;
    next = next % 0x7FFFFFFF + 1;
    row_pictures()[next] = std::move(p);
    return next;
}

std::span<std::uint8_t> os_dib_row(OsDibRows rows, std::int64_t row) {
    auto it = row_pictures().find(rows);
    if (it == row_pictures().end()) return {};
    RowsPicture& p = it->second;
    if (p.nothing || row < 0 || row >= p.height) return {};
    const auto bytes = static_cast<std::size_t>(3 * p.width);
    if (p.sink) {
        std::uint8_t* r = p.sink->picture_row(row);
        return r ? std::span<std::uint8_t>(r, bytes) : std::span<std::uint8_t>{};
    }
    const std::int64_t stride = dib_row_bytes(24, p.width);
    return {p.dib.data() + 40 + (p.height - 1 - row) * stride, bytes};
}

bool os_end_dib_rows(OsDibRows rows, bool draw) {
    auto it = row_pictures().find(rows);
    if (it == row_pictures().end()) return false;
    RowsPicture p = std::move(it->second);
    row_pictures().erase(it);
    Dc* d = dc_of(p.dc);
    // A device context deleted or made anew meanwhile takes nothing.
    const bool alive = d && d->sink == p.sink;
    if (p.sink) {
        Dc gone;
        if (!p.nothing) p.sink->end_picture(alive ? *d : gone, draw && alive);
        return draw && alive;
    }
    if (!draw || !alive || p.nothing) return draw && alive;
    QImage* img = surface_of(*d);
    DibPicture pic;
    if (!img || !pic.open(p.dib, 40)) return false;
    picture_on_surface(*d, *img, p.x, p.y, p.w, p.h, pic);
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
    dib24_header(dib.data(), w, h);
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
