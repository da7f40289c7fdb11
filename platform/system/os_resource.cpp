#include "platform/system/os_resource.h"

#include <QByteArray>
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <span>

#include "platform/drawing/os_dc_p.h"
#include "platform/drawing/os_printer.h"
#include "platform/system/byteorder.h"
#include "platform/system/os_error.h"
#include "platform/system/os_resource_qt.h"
#include "platform/drawing/picture_bound.h"
#include "platform/application/os_window.h"

namespace {

std::vector<const OsResourceBundle*>& bundles() {
    static std::vector<const OsResourceBundle*> list;
    return list;
}

bool same_name(std::string_view a, const char* b) {
    if (!b) return false;
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        if (!b[i]) return false;
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return b[i] == '\0';
}

bool matches(const OsResName& want, int number, const char* name) {
    if (!want.name.empty()) return same_name(want.name, name);
    return !name && number == want.number && number != 0;
}

// Reads the compiled forms; every read is bounds-checked, and a form that
// runs short leaves the reader failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}
    bool ok() const { return ok_; }
    bool at_end() const { return pos_ == b_.size(); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(get(1)); }
    std::string text() {
        const std::uint32_t n = u32();
        if (!ok_ || n > b_.size() - pos_) return fail(), std::string();
        std::string s(b_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    // A count of items of at least min_size bytes each that the rest can hold.
    std::uint32_t count(std::size_t min_size) {
        const std::uint32_t n = u32();
        if (ok_ && n > (b_.size() - pos_) / min_size) fail();
        return ok_ ? n : 0;
    }

private:
    std::uint64_t get(std::size_t n) {
        if (!ok_ || n > b_.size() - pos_) return fail(), 0;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }
    void fail() { ok_ = false; }

    std::string_view b_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

constexpr int kMaxMenuDepth = 32;

bool read_items(Reader& r, std::vector<OsMenuItem>& items, int depth) {
    if (depth > kMaxMenuDepth) return false;
    const std::uint32_t n = r.count(13);
    items.resize(n);
    for (OsMenuItem& it : items) {
        it.kind = r.u8();
        it.id = r.i32();
        it.state = r.u32();
        it.text = r.text();
        if (!r.ok() || it.kind < OS_MENU_ITEM || it.kind > OS_MENU_SEPARATOR) return false;
        if (it.kind == OS_MENU_POPUP && !read_items(r, it.items, depth + 1)) return false;
    }
    return r.ok();
}

}  // namespace

void os_resource_register(const OsResourceBundle& bundle) { bundles().push_back(&bundle); }

namespace {
std::set<int>& hidden_ids() {
    static std::set<int> ids;
    return ids;
}
}  // namespace

void os_resource_hide(int id, bool hidden) {
    if (hidden) hidden_ids().insert(id);
    else hidden_ids().erase(id);
}

bool os_resource_find(OsResName type, OsResName id, std::string_view& bytes) {
    bytes = {};
    if (id.name.empty() && hidden_ids().count(id.number)) return false;
    for (const OsResourceBundle* b : bundles()) {
        for (std::size_t i = 0; i < b->count; ++i) {
            const OsResourceEntry& e = b->entries[i];
            if (matches(type, e.type, e.type_name) && matches(id, e.id, e.name)) {
                bytes = std::string_view(reinterpret_cast<const char*>(e.data), e.size);
                return true;
            }
        }
    }
    return false;
}

namespace {

// Reads resource (type, id) with read, which must use its bytes up exactly;
// out is left empty when the resource is missing or damaged.
template <class T, class Read>
bool read_resource(OsResName type, OsResName id, T& out, Read read) {
    out = T{};
    std::string_view bytes;
    if (!os_resource_find(type, id, bytes)) return false;
    Reader r(bytes);
    if (read(r, out) && r.ok() && r.at_end()) return true;
    out = T{};
    return false;
}

// Position and size of a dialog or one of its controls, in dialog units.
template <class T>
void read_box(Reader& r, T& item) {
    item.x = r.i32();
    item.y = r.i32();
    item.cx = r.i32();
    item.cy = r.i32();
}

}  // namespace

bool os_resource_dialog(OsResName id, OsDialogTemplate& dialog) {
    return read_resource(OS_RT_DIALOG, id, dialog, [](Reader& r, OsDialogTemplate& d) {
        d.style = r.u32();
        d.exstyle = r.u32();
        read_box(r, d);
        d.point_size = r.i32();
        d.font = r.text();
        d.caption = r.text();
        // The smallest control: two empty texts (4 bytes each) and seven 32-bit words.
        d.controls.resize(r.count(36));
        for (OsDialogControl& c : d.controls) {
            c.class_name = r.text();
            c.id = r.i32();
            c.text = r.text();
            read_box(r, c);
            c.style = r.u32();
            c.exstyle = r.u32();
        }
        return true;
    });
}

bool os_resource_menu(OsResName id, OsMenuTemplate& menu) {
    return read_resource(OS_RT_MENU, id, menu,
                         [](Reader& r, OsMenuTemplate& m) { return read_items(r, m.items, 0); });
}

bool os_resource_accelerators(OsResName id, std::vector<OsAccelerator>& table) {
    return read_resource(OS_RT_ACCELERATOR, id, table, [](Reader& r, std::vector<OsAccelerator>& t) {
        t.resize(r.count(6));
        for (OsAccelerator& a : t) {
            a.flags = r.u16();
            a.key = r.u16();
            a.command = r.u16();
        }
        return true;
    });
}

bool os_resource_string(int id, std::string& text) {
    text.clear();
    std::string_view bytes;
    if (id <= 0 || !os_resource_find(OS_RT_STRING, id, bytes)) return false;
    text = std::string(bytes);
    return true;
}

bool os_resource_data(OsResName type, OsResName id, std::string_view& bytes) {
    return os_resource_find(type, id, bytes);
}

namespace {

// Image resources are checked against what their headers declare before
// any decoder sizes a picture by them (picture_bound.h): a header of a few
// bytes can declare millions of pixels, which the decoders would allocate
// (and convert) before they find the rows missing, and a picture beyond
// the limit of every picture is refused however many bytes it has.

constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view IconSignature("\0\0\1\0", 4);

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A picture beyond the one limit of every picture (picture_bound.h).
std::string too_large(std::int64_t width, std::int64_t height, std::int64_t bits) {
    const std::string declared = "declares " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels of " + std::to_string(bits) + " bits, ";
    if (width > MaxPictureWidth)
        return declared + "rows wider than the " + std::to_string(MaxPictureWidth) + " pixels a picture's row may have";
    return declared + "more than the " + std::to_string(MaxPicturePixels) + " pixels a picture may have";
}

std::string cannot_hold(std::int64_t width, std::int64_t height, std::int64_t bits, std::size_t bytes,
                        std::string_view data = {}) {
    return "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels of " +
           std::to_string(bits) + " bits, which its " + std::to_string(bytes) + " bytes" +
           (data.empty() ? "" : " of " + std::string(data)) + " cannot hold";
}

// A PNG picture: its rows, each with its filter byte, are deflated, and
// the deflated data lie within its bytes. TOTAL: the resource's bytes.
std::string png_refusal(std::span<const std::uint8_t> png, std::size_t total) {
    if (png.size() < 29 || be32(png.data() + 8) != 13 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return "is a PNG picture without its header";
    const std::int64_t width = be32(png.data() + 16), height = be32(png.data() + 20);
    const int depth = png[24], channels = png_channels(png[25]);
    if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return "is a PNG picture of a kind the loader does not read";
    if (width <= 0 || height <= 0) return "declares no picture";
    const std::int64_t bits = std::int64_t{channels} * depth;
    if (!picture_held(PictureCoding::Deflate, png_row_bytes(width, bits), height, static_cast<std::int64_t>(png.size())))
        return cannot_hold(width, height, bits, total);
    if (!picture_within_limit(width, height)) return too_large(width, height, bits);
    return {};
}

// A device-independent bitmap, alone (ROWS_AT 0: its rows right after its
// header and colour table) or in a bitmap file (from byte ROWS_AT of the
// block on, or after the table when that lies within the header). An
// icon's bitmap holds its picture and, as many rows again of one bit, its
// mask; DEFAULT_BITS stands in for a bit count of 0. TOTAL: the resource's
// bytes.
std::string dib_refusal(std::span<const std::uint8_t> dib, std::int64_t rows_at, std::size_t total, bool icon,
                        int default_bits = 0) {
    osg::DibHeader h;
    if (!osg::dib_header(dib.data(), dib.size(), h)) return "is a bitmap without its header";
    const int bits = h.bits == 0 && icon ? default_bits : h.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "is a bitmap of " + std::to_string(bits) + " bits a pixel, which the loader does not read";
    const std::uint32_t c = h.compression;
    const bool run_length = (c == 1 && bits == 8) || (c == 2 && bits == 4);
    if (c != 0 && !run_length && !(c == 3 && (bits == 16 || bits == 32)))
        return "is a bitmap of a compression the loader does not read";
    const std::int64_t width = h.width;
    const std::int64_t height = icon ? std::llabs(h.height) / 2 : std::llabs(h.height);
    if (width <= 0 || height <= 0) return "declares no picture";
    if (rows_at < h.header) rows_at = h.header + h.table;
    const std::int64_t data = std::max<std::int64_t>(static_cast<std::int64_t>(dib.size()) - rows_at, 0);
    if (run_length) {
        // The codes, walked to their end: skip codes leave any number of
        // pixels in a few bytes, cut data leave the picture unmade.
        std::span<const std::uint8_t> codes = dib.subspan(static_cast<std::size_t>(std::min<std::int64_t>(
            rows_at, static_cast<std::int64_t>(dib.size()))));
        auto read = [&](std::uint8_t* out, int n) {
            if (codes.size() < static_cast<std::size_t>(n)) return false;
            std::copy_n(codes.begin(), n, out);
            codes = codes.subspan(static_cast<std::size_t>(n));
            return true;
        };
        if (!bmp_run_length(read, bits, width, height, NoPixels{}))
            return cannot_hold(width, height, bits, total, "run-length data");
    } else {
        const std::int64_t row = dib_row_bytes(bits, width) + (icon ? dib_row_bytes(1, width) : 0);
        if (!picture_held(PictureCoding::Plain, row, height, data)) return cannot_hold(width, height, bits, total);
    }
    if (!picture_within_limit(width, height)) return too_large(width, height, bits);
    return {};
}

// An icon file gives its first image: a bitmap without file header, or a
// PNG picture.
std::string icon_refusal(std::span<const std::uint8_t> ico) {
    if (ico.size() < 6 + 16 || le16(ico.data() + 4) == 0) return "is an icon file without images";
    const std::uint8_t* entry = ico.data() + 6;
    const std::int64_t at = le32(entry + 12);
    if (at >= static_cast<std::int64_t>(ico.size())) return "is an icon file whose image lies beyond its end";
    const std::span<const std::uint8_t> image = ico.subspan(static_cast<std::size_t>(at));
    if (image.size() >= PngSignature.size() && std::memcmp(image.data(), PngSignature.data(), PngSignature.size()) == 0)
        return png_refusal(image, ico.size());
    return dib_refusal(image, 0, ico.size(), true, static_cast<int>(le16(entry + 6)));
}

// Why BYTES cannot be the picture their header declares (empty when they
// can be): the resource compiler takes BMP, PNG and ICO files only.
std::string image_refusal(std::string_view bytes) {
    const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (bytes.starts_with("BM")) {
        constexpr std::size_t FileHeader = 14;
        if (b.size() < FileHeader) return "is a bitmap file without its header";
        // The file header names where the rows start (0: after the table).
        return dib_refusal(b.subspan(FileHeader), static_cast<std::int64_t>(le32(b.data() + 10)) - std::int64_t{FileHeader},
                           b.size(), false);
    }
    if (bytes.starts_with(PngSignature)) return png_refusal(b, b.size());
    if (bytes.starts_with(IconSignature)) return icon_refusal(b);
    return "is no BMP, PNG or ICO picture";
}

std::string resource_name(OsResName type, OsResName id) {
    const std::string kind = type.name.empty() && type.number == OS_RT_BITMAP ? "bitmap"
                             : type.name.empty() && type.number == OS_RT_ICON ? "icon"
                                                                                : "image";
    std::string name = kind + " resource ";
    if (id.name.empty()) {
        name += std::to_string(id.number);
    } else {
        name.append(1, '"').append(id.name).append(1, '"');
    }
    return name;
}

// Fails the load with a reason that os_error_reason gives for os_last_error.
QImage refused(OsResName type, OsResName id, const std::string& why) {
    os_set_last_error(OS_ERROR_INVALID_DATA);
    os_error_noted(OS_ERROR_INVALID_DATA, "The " + resource_name(type, id) + " " + why);
    return {};
}

}  // namespace

QImage os_resource_qimage(OsResName type, OsResName id) {
    std::string_view bytes;
    if (!os_resource_find(type, id, bytes)) return {};
    if (const std::string why = image_refusal(bytes); !why.empty()) return refused(type, id, why);
    const auto* const raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (QImage plain = osg::plain_bitmap_file_image(raw, bytes.size()); !plain.isNull()) return plain;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    // Named, bitmaps and PNG pictures are read without first loading every
    // image plugin to ask whether it recognises them (none does); icons
    // need the plugin, and no other reader is asked.
    const char* format = bytes.starts_with("BM") ? "BMP" : bytes.starts_with(PngSignature) ? "PNG" : "ICO";
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) return refused(type, id, "cannot be decoded");
    return image;
}

namespace {

QRgb rgb_of(std::uint32_t colorref) { return qRgb(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF); }

// The loader's mapping works on the colour table: every pixel of an entry
// changes with it.
void map_colour_table(QImage& img, std::uint32_t flags) {
    if (img.colorCount() == 0 || img.width() == 0 || img.height() == 0) return;
    QList<QRgb> table = img.colorTable();
    if (flags & OS_LR_LOADMAP3DCOLORS) {
        for (QRgb& c : table) {
            const QRgb plain = c | 0xFF000000u;
            if (plain == qRgb(128, 128, 128)) c = rgb_of(os_sys_colour(OS_COLOR_BTNSHADOW));
            else if (plain == qRgb(192, 192, 192)) c = rgb_of(os_sys_colour(OS_COLOR_BTNFACE));
            else if (plain == qRgb(223, 223, 223)) c = rgb_of(os_sys_colour(OS_COLOR_3DLIGHT));
        }
    }
    if (flags & OS_LR_LOADTRANSPARENT) {
        const int i = img.pixelIndex(0, 0);
        if (i >= 0 && i < table.size())
            table[i] = rgb_of(os_sys_colour((flags & OS_LR_LOADMAP3DCOLORS) ? OS_COLOR_BTNFACE : OS_COLOR_WINDOW));
    }
    img.setColorTable(table);
}

}  // namespace

bool os_resource_image(OsResName type, OsResName id, OsImage& image, std::uint32_t flags) {
    image = OsImage{};
    QImage argb = os_resource_qimage(type, id);
    if (argb.isNull()) return false;
    if (flags & (OS_LR_LOADMAP3DCOLORS | OS_LR_LOADTRANSPARENT)) map_colour_table(argb, flags);
    // In place: the decoded picture is not kept beside its copy.
    argb.convertTo(QImage::Format_ARGB32);
    image.width = argb.width();
    image.height = argb.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        std::copy(row, row + image.width,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    }
    return true;
}
