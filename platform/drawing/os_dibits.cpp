// Device-independent bitmaps read out of a bitmap at 1, 4, 8 or 24 bits
// through a palette, a bitmap's description, and a DIB stretched from a
// source rectangle onto any device context (printers and metafiles too,
// which keep the DIB or the part of it drawn once).
#include <unordered_map>

#include "platform/system/byteorder.h"
#include "platform/system/os_config.h"
#include "platform/drawing/os_dc_p.h"

using namespace osg;

namespace {

// The sixteen colours of a display without a palette of its own.
const std::vector<std::uint32_t>& vga_colours() {
    static const std::vector<std::uint32_t> v = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                 0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return v;
}

// The colour table for a bit count, COLORREF entries.
std::vector<std::uint32_t> table_for(const Dc& d, int bits) {
    if (bits == 1) return {0x000000, 0xFFFFFF};
    const Object* p = object_of(d.selected[KindPalette], KindPalette);
    std::vector<std::uint32_t> t = p ? p->realised : std::vector<std::uint32_t>{};
    const std::size_t n = bits == 4 ? 16 : 256;
    // Without a palette of the device context's own, the system's default
    // palette: the sixteen colours and four more.
    if (t.size() < 16) {
        t = vga_colours();
        if (bits == 8) t.insert(t.end(), {0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0});
    }
    t.resize(n, 0);
    for (auto& c : t) c &= 0xFFFFFF;
    return t;
}

std::uint32_t nearest(const std::vector<std::uint32_t>& t, std::uint32_t rgb,
                      std::unordered_map<std::uint32_t, std::uint32_t>& cache) {
    auto it = cache.find(rgb);
    if (it != cache.end()) return it->second;
    std::int64_t best = -1;
    std::uint32_t idx = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::int64_t dist = 0;
        for (int s : {0, 8, 16}) {
            const std::int64_t dd = static_cast<std::int64_t>((t[i] >> s) & 0xFF) - static_cast<std::int64_t>((rgb >> s) & 0xFF);
            dist += dd * dd;
        }
        if (best < 0 || dist < best) {
            best = dist;
            idx = static_cast<std::uint32_t>(i);
        }
    }
    cache[rgb] = idx;
    return idx;
}

}  // namespace

std::size_t os_dib_colour_table_size(const std::uint8_t* header, std::size_t size) {
    if (!header || size < 12) return 0;
    const std::uint32_t hs = le32(header);
    auto by_bits = [](std::uint32_t bits) -> std::size_t {
        return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    };
    if (hs == 12) return by_bits(le16(header + 10)) * 3;
    if (size < 40) return 0;
    const std::uint32_t used = le32(header + 32);
    return (used != 0 ? used : by_bits(le16(header + 14))) * 4;
}

QImage osg::plain_bitmap_file_image(const std::uint8_t* file, std::size_t size) {
    constexpr std::size_t FileHeader = 14, InfoHeader = 40;
    if (!file || size < FileHeader + InfoHeader || file[0] != 'B' || file[1] != 'M') return {};
    const std::uint8_t* const info = file + FileHeader;
    if (le32(file + 10) != FileHeader + InfoHeader || le32(info) != InfoHeader || le16(info + 12) != 1 ||
        le16(info + 14) != 24 || le32(info + 16) != 0 || le32(info + 32) != 0)
        return {};
    return dib_image(info, size - FileHeader);
}

bool osg::dib_header(const std::uint8_t* dib, std::size_t size, DibHeader& h) {
    h = DibHeader{};
    if (!dib || size < 12) return false;
    h.header = le32(dib);
    if (h.header == 12) {
        h.width = le16(dib + 4);
        h.height = le16(dib + 6);
        h.bits = static_cast<int>(le16(dib + 10));
    } else {
        if (h.header < 16 || h.header > static_cast<std::int64_t>(size)) return false;
        h.width = static_cast<std::int32_t>(le32(dib + 4));
        h.height = static_cast<std::int32_t>(le32(dib + 8));
        h.bits = static_cast<int>(le16(dib + 14));
        if (h.header >= 20) h.compression = le32(dib + 16);
    }
    h.table = static_cast<std::int64_t>(os_dib_colour_table_size(dib, size));
    return true;
}

bool os_get_bitmap_desc(OsObject bitmap, OsBitmapDesc& desc) {
    Object* b = object_of(bitmap, KindBitmap);
    if (!b) return false;
    desc.width = b->bitmap.width();
    desc.height = b->bitmap.height();
    desc.planes = 1;
    // Bitmaps made for the screen have the display's depth.
    desc.bits_pixel = os_config().colour_bits;
    return true;
}

std::int32_t os_get_dibits(OsDC dc, OsObject bitmap, std::int32_t start, std::int32_t lines, std::uint8_t* rows,
                           std::uint8_t* info, std::size_t info_size) {
    Dc* d = dc_of(dc);
    Object* b = object_of(bitmap, KindBitmap);
    if (!d || !b || !info || info_size < 40 || le32(info) < 40) return 0;
    const int bits = le16(info + 14);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
    const QImage& img = b->bitmap;
    const std::int64_t w = img.width(), h = img.height();
    if (static_cast<std::int32_t>(le32(info + 4)) != w || static_cast<std::int32_t>(le32(info + 8)) != h) return 0;
    const std::vector<std::uint32_t> table = bits == 24 ? std::vector<std::uint32_t>{} : table_for(*d, bits);
    if (40 + table.size() * 4 > info_size) return 0;
    const std::int64_t rb = dib_row_bytes(bits, w);
    put_le32(info + 20, static_cast<std::uint32_t>(rb * h));
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::uint8_t* e = info + 40 + 4 * i;
        e[0] = static_cast<std::uint8_t>(table[i] >> 16);
        e[1] = static_cast<std::uint8_t>(table[i] >> 8);
        e[2] = static_cast<std::uint8_t>(table[i]);
        e[3] = 0;
    }
    if (!rows) return static_cast<std::int32_t>(h);
    if (start < 0 || lines <= 0 || start >= h) return 0;
    const std::int64_t n = std::min<std::int64_t>(lines, h - start);
    std::unordered_map<std::uint32_t, std::uint32_t> cache;
    for (std::int64_t i = 0; i < n; ++i) {
        const int y = static_cast<int>(h - 1 - (start + i));
        const QRgb* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::uint8_t* row = rows + rb * i;
        std::fill(row, row + rb, 0);
        for (std::int64_t x = 0; x < w; ++x) {
            const std::uint32_t rgb = to_rgb(in[x]);
            switch (bits) {
                case 24:
                    row[3 * x] = static_cast<std::uint8_t>(rgb >> 16);
                    row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
                    row[3 * x + 2] = static_cast<std::uint8_t>(rgb);
                    break;
                case 8: row[x] = static_cast<std::uint8_t>(nearest(table, rgb, cache)); break;
                case 4: row[x / 2] |= static_cast<std::uint8_t>(nearest(table, rgb, cache) << (x % 2 ? 0 : 4)); break;
                default: {
                    const int lum = (qRed(in[x]) * 30 + qGreen(in[x]) * 59 + qBlue(in[x]) * 11) / 100;
                    if (lum >= 128) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
    }
    return static_cast<std::int32_t>(n);
}

std::int32_t os_stretch_dibits(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t sx, std::int32_t sy, std::int32_t swidth, std::int32_t sheight,
                               const std::uint8_t* dib, std::size_t dib_size, std::uint32_t rop) {
    Dc* d = dc_of(dc);
    DibPicture pic;
    if (!d || !open_dib_block(pic, dib, dib_size) || swidth <= 0 || sheight <= 0 || width == 0 || height == 0) return 0;
    if (d->sink) {
        // A metafile records the DIB as it stands; a printer takes the part
        // of it that is drawn as a picture of its own, the source rectangle
        // cut to the picture and its destination with it.
        if (const std::optional<bool> recorded =
                d->sink->record_dib(*d, {x, y, width, height}, {sx, sy, swidth, sheight},
                                    std::span<const std::uint8_t>(dib, dib_size), rop))
            return *recorded ? sheight : 0;
        const std::int64_t top = pic.h - sy - sheight;  // source rows count from the bottom
        const std::int64_t x0 = std::max<std::int64_t>(sx, 0), x1 = std::min<std::int64_t>(std::int64_t{sx} + swidth, pic.w);
        const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min<std::int64_t>(top + sheight, pic.h);
        if (x0 < x1 && y0 < y1) {
            const double kx = static_cast<double>(width) / swidth, ky = static_cast<double>(height) / sheight;
            const QRectF part(QPointF(x + (x0 - sx) * kx, y + (y0 - top) * ky), QPointF(x + (x1 - sx) * kx, y + (y1 - top) * ky));
            if (!picture_on_sink(*d, part, pic, x0, y0, x1, y1)) return 0;
        }
        return sheight;
    }
    // On a pixel surface the picture is read where it lies: nothing of its
    // size is made to draw it.
    QImage* surf = surface_of(*d);
    if (!surf) return 0;
    // The far corner in 64 bits: without a mapping it is taken as it lies,
    // past the integers too, and the picture's sides are its distance from
    // the near one.
    const std::int64_t fx = std::int64_t{x} + width, fy = std::int64_t{y} + height;
    const OsPoint p0 = to_device(*d, x, y), p1 = to_device(*d, fx, fy);
    const std::int64_t ex = d->map.identity() ? fx : p1.x, ey = d->map.identity() ? fy : p1.y;
    const OsRect box = drawable_box(*d, *surf);
    // Source rows count from the bottom of the bitmap.
    const std::int64_t top = pic.h - sy - sheight;
    if (ex != p0.x && ey != p0.y)
        picture_on_surface(*d, *surf, {p0.x, ex - p0.x, sx, swidth, box.left, box.right},
                           {p0.y, ey - p0.y, top, sheight, box.top, box.bottom}, pic);
    else
        surface_changed(*d);
    return sheight;
}
