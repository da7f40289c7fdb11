// Image files and clipboard bitmaps on device contexts: BMP, PCX and PNG
// files (and the clipboard's bitmap) drawn on the graphics window, the
// printer or the recording metafile, a file's picture read straight into
// the rows the target keeps it in; and a rectangle of the graphics window
// saved to the clipboard or to a BMP, PCX or PNG file. The files are read
// and written by the codecs of the image-format table. These routines
// report through their error words, not through the reporter.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "lib/raster/filereader.h"
#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "platform/system/byteorder.h"
#include "platform/drawing/dib_rows.h"
#include "platform/drawing/os_dib.h"
#include "platform/drawing/os_metafile.h"
#include "platform/system/os_error.h"
#include "platform/drawing/os_printer.h"

namespace {

// The DIB being built, the offset of its pixel rows, and the name the
// readers take their file from.
std::vector<std::uint8_t> dib_block;
std::int64_t dib_bits = 0;
std::string achFileName;
// The system's code of the last failure of these routines' file, memory
// and bitmap calls: what a caller gets with errors 1, 2 and 1072 (and every
// failure of the BMP reader), as the system's last error. Reading past the
// end of a file is "end of file", running out of memory "not enough memory".
int os_status = OS_OK;
bool noted(int code) {
    os_status = code;
    return false;
}


// A file of the OS layer, its last status kept: the codecs read it through
// the image reader and write it as their output.
class File final : public FileAccess, public ImageOutput {
public:
    File(std::string_view name, int mode) {
        yyopen(name, mode, handle_, status_);
        if (status_ != OS_OK) os_status = status_;
    }
    ~File() override {
        if (handle_ >= 0) yyclos(handle_);
    }
    bool opened() const { return handle_ >= 0 && status_ == OS_OK; }

    std::int64_t read(std::uint8_t* out, std::int64_t n) override {
        const std::int32_t count = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX));
        std::int32_t done = 0;
        yyread(handle_, std::span<std::uint8_t>(out, static_cast<std::size_t>(count)), count, done, status_);
        if (status_ != OS_OK) {
            noted(status_);
            return 0;
        }
        return done;
    }
    bool seek(std::int64_t position) override {
        if (position < 0 || position > INT32_MAX) return noted(OS_ERROR_INVALID_PARAMETER);
        std::int32_t p = static_cast<std::int32_t>(position);
        yyseek(handle_, p, 0, status_);
        if (status_ != OS_OK) return noted(status_);
        return p >= 0 || noted(OS_ERROR_NEGATIVE_SEEK);
    }
    std::int64_t size() override {
        std::int32_t end = 0;
        yyseek(handle_, end, 2, status_);
        if (status_ == OS_OK) return end;
        noted(status_);
        return -1;
    }

    void write(const std::uint8_t* in, std::size_t n) override {
        if (n > INT32_MAX) {
            write_failed_ = !noted(OS_ERROR_INVALID_PARAMETER);
            return;
        }
        std::int32_t done = 0;
        yywrit(handle_, std::span<const std::uint8_t>(in, n), static_cast<std::int32_t>(n), done, status_);
        if (status_ != OS_OK)
            write_failed_ = !noted(status_);
        else if (done != static_cast<std::int64_t>(n))
            write_failed_ = !noted(OS_ERROR_DISK_FULL);
    }
    bool ok() const override { return !write_failed_; }

private:
    std::int32_t handle_ = -1;
    int status_ = OS_OK;
    bool write_failed_ = false;
};

// A picture read into the DIB block: a 24-bit DIB, bottom-up, black until
// the reader sets its pixels.
class DibSink final : public PictureSink {
public:
    ImageEnd size(std::int64_t width, std::int64_t height) override {
        // The readers keep to the limit of a picture's pixels
        // (picture_bound.h), which bounds the DIB too.
        if (width <= 0 || height <= 0) return ImageEnd::TooLarge;
        width_ = width;
        height_ = height;
        stride_ = dib_row_bytes(24, width);
        return ImageEnd::Done;
    }
    ImageEnd begin() override {
        const std::int64_t bytes = 40 + stride_ * height_;
        if (!allocate_zeroed(dib_block, bytes)) {
            noted(OS_ERROR_NOT_ENOUGH_MEMORY);
            return ImageEnd::NoMemory;
        }
        std::uint8_t* d = dib_block.data();
        put_le32(d, 40);
        put_le32(d + 4, static_cast<std::uint32_t>(width_));
        put_le32(d + 8, static_cast<std::uint32_t>(height_));
        put_le16(d + 12, 1);
        put_le16(d + 14, 24);
        put_le32(d + 20, static_cast<std::uint32_t>(stride_ * height_));
        dib_bits = 40;
        return ImageEnd::Done;
    }
    void fill(std::int32_t rgb) override {
        for (std::int64_t r = 0; r < height_; ++r)
            for (std::int64_t c = 0; c < width_; ++c) set(r, c, rgb);
    }
    void set(std::int64_t row, std::int64_t col, std::int32_t rgb) override {
        if (row < 0 || row >= height_ || col < 0 || col >= width_) return;
        std::uint8_t* p = dib_block.data() + dib_bits + (height_ - 1 - row) * stride_ + 3 * col;
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }

private:
    std::int64_t width_ = 0, height_ = 0, stride_ = 0;
};

// The device context and clip region of a target; false for none.
bool target_context(std::int32_t target, OsDC& dc, OsObject& region) {
    switch (target) {
        case 0:
            dc = wtab.gDC;
            region = wtab.gRegion;
            return dc != 0;
        case 10:
            dc = wtab.gPrDC;
            region = wtab.gPrRegion;
            return dc != 0;
        case 11:
            dc = wtab.gwmfDC;
            region = wtab.gwmfRegion;
            return dc != 0;
        default:
            return false;
    }
}

// The pixels from corner A to corner B inclusive, held to the integers:
// corners at their two ends span more than they hold.
std::int32_t corners_span(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{b} - a + 1, INT32_MIN, INT32_MAX));
}

// A picture read straight onto a target: its rows are made where the
// target's device context keeps the picture (os_begin_dib_rows: the
// metafile's record, the printer's page picture, a DIB of the drawing
// layer's for the window), so that it is held once, and not first in the
// DIB block and then again there. At its own size it goes to (X1, Y1)
// through the target's clip region, selected before the picture begins
// (a metafile's record lies where it begins), and no clip region is left
// afterwards; stretched, it fills the rectangle.
class DrawnPicture final : public PictureSink {
public:
    DrawnPicture(std::int32_t target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::int32_t stretch)
        : target_(target), x1_(x1), y1_(y1), x2_(x2), y2_(y2), stretch_(stretch) {}
    ~DrawnPicture() override { end(false); }

    ImageEnd size(std::int64_t width, std::int64_t height) override {
        // The readers keep to the limit of a picture's pixels
        // (picture_bound.h).
        if (width <= 0 || height <= 0) return ImageEnd::TooLarge;
        width_ = width;
        height_ = height;
        return ImageEnd::Done;
    }
    ImageEnd begin() override {
        OsObject region = 0;
        if (!target_context(target_, dc_, region)) {
            refused_ = true;
            return ImageEnd::Stopped;
        }
        if (stretch_ == 0) {
            if (region != 0) os_select_clip_rgn(dc_, region);
            unclip_ = true;
        }
        const std::int32_t w = stretch_ != 0 ? corners_span(x1_, x2_) : static_cast<std::int32_t>(width_);
        const std::int32_t h = stretch_ != 0 ? corners_span(y1_, y2_) : static_cast<std::int32_t>(height_);
        os_set_last_error(OS_OK);
        rows_ = os_begin_dib_rows(dc_, x1_, y1_, w, h, width_, height_);
        if (rows_ != 0) return ImageEnd::Done;
        end(false);
        if (os_last_error() == OS_ERROR_NOT_ENOUGH_MEMORY) return ImageEnd::NoMemory;
        refused_ = true;
        return ImageEnd::Stopped;
    }
    void fill(std::int32_t rgb) override {
        for (std::int64_t r = 0; r < height_; ++r)
            for (std::int64_t c = 0; c < width_; ++c) set(r, c, rgb);
    }
    void set(std::int64_t row, std::int64_t col, std::int32_t rgb) override {
        if (row != row_) {
            line_ = os_dib_row(rows_, row);
            row_ = row;
        }
        if (col < 0 || 3 * col + 2 >= static_cast<std::int64_t>(line_.size())) return;
        std::uint8_t* p = line_.data() + 3 * col;
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }
    // Ends the picture, drawn when DRAW: whether the target took it.
    bool end(bool draw) {
        bool drawn = !refused_;
        if (rows_ != 0) drawn = os_end_dib_rows(rows_, draw);
        rows_ = 0;
        line_ = {};
        row_ = -1;
        if (unclip_) os_select_clip_rgn(dc_, 0);
        unclip_ = false;
        return drawn;
    }

private:
    std::int32_t target_, x1_, y1_, x2_, y2_, stretch_;
    std::int64_t width_ = 0, height_ = 0;
    OsDC dc_ = 0;
    OsDibRows rows_ = 0;
    bool refused_ = false, unclip_ = false;
    std::int64_t row_ = -1;
    std::span<std::uint8_t> line_;
};

// The clipboard's BITMAP drawn onto DC at (X1, Y1), at its own size or
// stretched into the rectangle to (X2, Y2): its rows go one by one where
// the device context keeps the picture (os_begin_dib_rows), so that the
// bitmap is not first copied whole into a DIB; false when DC takes no
// picture.
bool clipboard_picture(OsDC dc, OsObject bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       std::int32_t stretch) {
    std::int32_t width = 0, height = 0;
    if (!os_bitmap_size(bitmap, width, height)) return false;
    const OsDibRows rows = stretch != 0 ? os_begin_dib_rows(dc, x1, y1, corners_span(x1, x2), corners_span(y1, y2), width, height)
                                        : os_begin_dib_rows(dc, x1, y1, width, height, width, height);
    if (rows == 0) return false;
    std::uint8_t info[40] = {};
    put_le32(info, 40);
    put_le32(info + 4, static_cast<std::uint32_t>(width));
    put_le32(info + 8, static_cast<std::uint32_t>(height));
    put_le16(info + 12, 1);
    put_le16(info + 14, 24);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(dib_row_bytes(24, width)));
    for (std::int32_t r = 0; r < height; ++r) {
        const std::span<std::uint8_t> out = os_dib_row(rows, r);
        // Nothing is drawn (an empty rectangle): no row is there to fill.
        if (out.empty()) break;
        // The bitmap's rows count from the bottom.
        if (os_get_dibits(dc, bitmap, height - 1 - r, 1, line.data(), info, sizeof info) != 1) {
            os_end_dib_rows(rows, false);
            return false;
        }
        std::copy_n(line.begin(), out.size(), out.begin());
    }
    return os_end_dib_rows(rows, true);
}

// The file named by achFileName read by FORMAT's reader into SINK: 0, 1
// (it cannot be opened), 2 (a read failed, the file ends too soon, no
// memory, PNG data beyond their bound), 27 (a file this reader does not
// take, or whose bytes cannot hold the picture it declares), 1044 (PNG
// data that do not inflate; ZLIB gets zlib's code).
std::int32_t read_dib(const ImageFormat& format, PictureSink& sink, std::int32_t& zlib) {
    File f(achFileName, 0);
    if (!f.opened()) return 1;
    ImageFileReader reader(f);
    const ImageResult result = format.read(reader, sink);

    switch (result.end) {
        case ImageEnd::Done:
        case ImageEnd::Stopped: return 0;
        case ImageEnd::HeaderShort:
            // A BMP cut inside its information header is not one this
            // reader takes; the system's reason is the file's end.
            if (os_status == OS_OK) noted(OS_ERROR_HANDLE_EOF);
            return 27;
        case ImageEnd::Unsupported:
        case ImageEnd::OtherDepth:
        case ImageEnd::TooLarge: return 27;
        case ImageEnd::CannotHold:
            // Refused before anything was made of it, as the image
            // resources are: the data are not the picture they say.
            noted(OS_ERROR_INVALID_DATA);
            return 27;
        case ImageEnd::Zlib: zlib = result.zlib; return 1044;
        case ImageEnd::DataBound: noted(OS_ERROR_INSUFFICIENT_BUFFER); return 2;
        case ImageEnd::NoMemory: noted(OS_ERROR_NOT_ENOUGH_MEMORY); return 2;
        case ImageEnd::Short:
        case ImageEnd::PaletteMark:
        case ImageEnd::WriteFailed: break;
    }
    // A read that failed has said why; otherwise the file ended.
    if (os_status == OS_OK) noted(OS_ERROR_HANDLE_EOF);
    return 2;
}

// ---------------------------------------------------------------- saving

// A bitmap of W (raised to even when EVEN) x H with the rectangle of the
// graphics window copied into it; 0 on failure.
OsObject capture(std::int32_t x1, std::int32_t y1, std::int64_t w, std::int64_t h, bool even) {
    const OsDC src = wtab.gDC;
    // A width or height beyond the integers (corners at their two ends)
    // reaches the platform as their end, which no bitmap has: refused
    // there as an empty one is.
    const auto held = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    const OsObject bitmap = os_create_compatible_bitmap(src, held(even ? w + w % 2 : w), held(h));
    if (!bitmap) {
        noted(os_last_error());
        return 0;
    }
    const OsDC mem = os_create_compatible_dc(src);
    const OsObject old = mem ? os_select_object(mem, bitmap) : 0;
    const bool ok = mem && os_bit_blt(mem, 0, 0, held(w), held(h), src, x1, y1, OS_SRCCOPY);
    if (mem) {
        os_select_object(mem, old);
        os_delete_dc(mem);
    }
    if (!ok) {
        noted(os_last_error());
        os_delete_object(bitmap);
        return 0;
    }
    return bitmap;
}

// The captured 24-bit DIB as a picture of one PackedRGB word a pixel, W
// pixels of each of its rows; false when the words cannot be had.
bool captured_page(const std::vector<std::uint8_t>& dib, std::int64_t w, std::vector<std::int32_t>& words, PageView& page) {
    const std::int64_t bw = static_cast<std::int32_t>(le32(std::span<const std::uint8_t>(dib), 4));
    const std::int64_t h = static_cast<std::int32_t>(le32(std::span<const std::uint8_t>(dib), 8));
    const std::int64_t stride = dib_row_bytes(24, bw);
    if (bw <= 0 || h <= 0 || 40 + stride * h > static_cast<std::int64_t>(dib.size())) return noted(OS_ERROR_INVALID_PARAMETER);
    if (!allocate_zeroed(words, bw * h)) return noted(OS_ERROR_NOT_ENOUGH_MEMORY);
    for (std::int64_t r = 0; r < h; ++r)
        for (std::int64_t x = 0; x < bw; ++x) {
            const std::uint8_t* p = dib.data() + 40 + r * stride + 3 * x;
            words[static_cast<std::size_t>(r * bw + x)] = packed_rgb(p[2], p[1], p[0]);
        }
    page = {words, w, h, bw, bw * h, 24};
    return true;
}

}  // namespace

std::int32_t yypalettesize(std::span<const std::uint8_t> header) {
    if (header.size() < 4) return 0;
    const std::uint32_t size = le32(header.data());
    if (size == 12) {
        if (header.size() < 12) return 0;
        const std::uint32_t bits = le16(header.data() + 10);
        return bits == 1 || bits == 4 || bits == 8 ? 3 * (1 << bits) : 0;
    }
    if (header.size() < 36) return 0;
    const std::uint32_t bits = le16(header.data() + 14), used = le32(header.data() + 32);
    if (size == 40 && used != 0) return used > 256 ? 4 * 256 : static_cast<std::int32_t>(4 * used);
    return bits == 1 || bits == 4 || bits == 8 ? 4 * (1 << bits) : 0;
}

std::int32_t yyencget(std::uint8_t& value, std::uint8_t& count, std::int32_t handle) {
    std::uint8_t b[1];
    std::int32_t done = 0;
    int status = OS_OK;
    auto one = [&] {
        yyread(handle, b, 1, done, status);
        if (status != OS_OK) return noted(status);
        return done == 1 || noted(OS_ERROR_HANDLE_EOF);
    };
    if (!one()) return 2;
    if (!pcx_counts(b[0])) {
        value = b[0];
        count = 1;
        return 0;
    }
    count = b[0] & 63;
    if (!one()) return 2;
    value = b[0];
    return 0;
}

std::int32_t yyencput(std::uint8_t value, std::int32_t count, std::int32_t handle) {
    // A count byte holds at most 63: a longer run goes out as runs of 63
    // and the rest, so that every copy asked for is written.
    std::vector<std::uint8_t> b;
    for (std::int32_t left = count; left > 0; left -= 63) {
        std::uint8_t run[2];
        const std::int32_t n = pcx_run(value, std::min(left, 63), run);
        b.insert(b.end(), run, run + n);
    }
    if (b.empty()) return 0;
    const auto n = static_cast<std::int32_t>(b.size());
    std::int32_t done = 0;
    int status = OS_OK;
    yywrit(handle, b, n, done, status);
    if (status != OS_OK) noted(status);
    else if (done != n) noted(OS_ERROR_DISK_FULL);
    return status == OS_OK && done == n ? 0 : 2;
}

std::int32_t yyreaddib() {
    std::int32_t zlib = 0;
    DibSink sink;
    return read_dib(*image_codec(FileBmp), sink, zlib);
}

void yyloadimage(std::int32_t source, std::int32_t target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, std::int32_t stretch, std::int32_t& err, std::int32_t& oserr, std::string_view path) {
    err = 0;
    os_status = OS_OK;
    if (source == 0) {
        if (!os_clipboard_has_bitmap()) {
            err = 1095;
            return;
        }
        // The clipboard is one user's at a time: while another holds it
        // open, its bitmap cannot be had.
        if (!os_open_clipboard()) {
            err = 1094;
            return;
        }
        const OsObject bitmap = os_clipboard_get_bitmap();
        os_close_clipboard();
        if (!bitmap) {
            err = 1094;
            return;
        }
        // No clip region on this path.
        OsDC dc = 0;
        OsObject region = 0;
        err = target_context(target, dc, region) && clipboard_picture(dc, bitmap, x1, y1, x2, y2, stretch) ? 0 : 1066;
        os_delete_object(bitmap);
        return;
    }
    // The source codes of files are their FileTypeCodes.
    const ImageFormat* format = image_codec(source);
    if (!format) return;
    achFileName = file_name(path);
    std::int32_t zlib = 0;
    DrawnPicture picture(target, x1, y1, x2, y2, stretch);
    const std::int32_t code = read_dib(*format, picture, zlib);
    // The system's error with 1 and 2 and with every failure of the BMP
    // reader; zlib's code with 1044.
    if (code == 1 || code == 2 || (code != 0 && format->code == FileBmp)) oserr = os_status;
    // zlib's code goes to the status word as well, as with every failure
    // of zlib the library meets. A picture read whole is drawn; a target
    // that cannot take it is error 1066.
    if (code == 1044) oserr = quinda.os_status = zlib;
    const bool drawn = picture.end(code == 0);
    err = code != 0 ? code : drawn ? 0 : 1066;
}

void yysaveimage(std::int32_t source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::int32_t& err, std::int32_t& oserr, std::string_view path) {
    err = 0;
    os_status = OS_OK;
    const ImageFormat* format = source == 0 ? nullptr : image_codec(source);
    if (source != 0 && !format) return;
    const std::int64_t w = std::int64_t{x2} - x1 + 1, h = std::int64_t{y2} - y1 + 1;
    // PCX and PNG capture an even width.
    const OsObject bitmap = capture(x1, y1, w, h, format && format->code != FileBmp);
    if (!bitmap) {
        err = 1072;
        oserr = os_status;
        return;
    }
    if (!format) {
        // Held open by another user, the clipboard takes nothing.
        bool put = os_open_clipboard();
        if (put) {
            put = os_empty_clipboard() && os_clipboard_put_bitmap(bitmap);
            os_close_clipboard();
        }
        err = put ? 0 : 1094;
        os_delete_object(bitmap);
        return;
    }
    std::vector<std::uint8_t> dib;
    const bool got = os_get_dib_bits(bitmap, dib);
    if (!got) noted(os_last_error());
    os_delete_object(bitmap);
    if (!got) {
        err = 1072;
        oserr = os_status;
        return;
    }
    File f(file_name(path), 1);
    if (!f.opened()) {
        oserr = os_status;
        err = 1;
        return;
    }
    // The capture is 24 bits: a BMP of 24 bits with its image size, a PCX
    // of three planes whose header calls it a colour picture, an RGB PNG.
    std::vector<std::int32_t> words;
    PageView page;
    ImageWriteOptions options;
    options.bmp_image_size = true;
    options.pcx_palette_info = 1;
    if (!captured_page(dib, w, words, page)) {
        err = 2;
    } else {
        const ImageResult result = format->write(page, f, options);
        switch (result.end) {
            case ImageEnd::Done: break;
            case ImageEnd::Zlib:
                err = 1044;
                oserr = quinda.os_status = result.zlib;
                break;
            case ImageEnd::NoMemory:
            case ImageEnd::TooLarge:
                noted(OS_ERROR_NOT_ENOUGH_MEMORY);
                err = 2;
                break;
            default: err = 2; break;
        }
    }
    if (err == 2) oserr = os_status;
}
