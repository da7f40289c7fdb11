#pragma once
// The BMP, PCX and PNG codecs: one reader and one writer per format, held
// by the table of image formats (image_formats(), fileinfo.cpp). Every
// routine that reads or writes such a file goes through them:
// IGrLoadImageData, yyloadimage and yyreaddib read into a PictureSink;
// yybmp1, yypcx1, yypng1 and yysaveimage write a PageView to an
// ImageOutput. What differs between those routines (where the pixels go,
// how failures are reported, the few header fields their files differ in)
// stays with them.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/raster/filereader.h"
#include "lib/raster/imagefiles.h"
#include "lib/raster/raster.h"

// How a reader or a writer ended.
enum class ImageEnd {
    Done,
    Short,        // the file ended (or a read failed) before the picture did
    HeaderShort,  // a BMP file ended inside its information header
    Unsupported,  // a header or layout this reader does not take
    OtherDepth,   // BMP and PCX: bits per pixel the format has no layout for here
    TooLarge,     // more pixels or bytes than the destination takes
    CannotHold,   // the file's bytes cannot hold the picture its header declares
    NoMemory,
    DataBound,    // PNG image data beyond their bound (png_data_bound)
    Zlib,         // zlib failed; its code in ImageResult::zlib
    PaletteMark,  // 8-bit PCX: the palette's mark is not 12 (only for sinks that want it)
    WriteFailed,  // the output took a write only in part
    Stopped,      // the sink ended the reading at begin(): the data make the picture
};

struct ImageResult {
    ImageEnd end = ImageEnd::Done;
    std::int32_t zlib = 0;
};

// Where a reader puts a picture: every pixel as a packed colour
// (R + 256 G + 65536 B), rows counted from the top of the picture.
class PictureSink {
public:
    virtual ~PictureSink() = default;
    // The palette the pixels of palette pictures take their colours from.
    // The entries a file gives are stored into it; the others stay.
    std::array<std::int32_t, 256> palette{};
    // An 8-bit PCX whose palette has no mark stops the reading.
    bool wants_palette_mark = false;
    // The picture's size from its header: Done, or TooLarge to refuse it.
    virtual ImageEnd size(std::int64_t width, std::int64_t height) = 0;
    // Before the first pixel, once the reader has found the data to make
    // the picture (the bytes hold its rows, run-length codes reach its
    // end, PCX runs make every line, PNG data inflate to exactly its rows):
    // Done, NoMemory, or Stopped to end the reading there.
    virtual ImageEnd begin() = 0;
    // Every pixel the colour (readers whose data may leave pixels unset).
    virtual void fill(std::int32_t rgb) = 0;
    // One pixel; pixels outside the picture are dropped.
    virtual void set(std::int64_t row, std::int64_t column, std::int32_t rgb) = 0;
};

// The readers. FILE is positioned anywhere; the readers seek. Before the
// sink hears of a picture, each refuses one its file's bytes cannot hold
// (CannotHold), by the format's rule below.
ImageResult bmp_read(ImageFileReader& file, PictureSink& sink);
ImageResult pcx_read(ImageFileReader& file, PictureSink& sink);
ImageResult png_read(ImageFileReader& file, PictureSink& sink);

// The first 128 bytes of a file, NULs past its end.
using FileHead = std::array<std::uint8_t, 128>;
// Whether a file of SIZE bytes that begins with HEAD can hold the picture
// the head declares (platform/drawing/picture_bound.h): plain BMP rows
// against the bytes after the table; compressed BMP data (any compression
// but 0 and 3) at least two bytes, as the skip codes of run-length data
// leave any number of pixels in two to four (the readers walk the codes
// instead); at most 63 bytes in two of PCX data after its header, at most
// 1032 bytes of PNG rows from each byte of the file. The rows are counted
// at the head's depth whether or not the readers have a layout for it; a
// depth or a count of planes of 0 counts as 1, a PNG colour type the format
// does not define as one sample, so that no size identification reports is
// too large for its file. A head that declares no picture (no width or
// height) is left to the readers' other checks.
bool bmp_holds(const FileHead& head, std::int64_t size);
bool pcx_holds(const FileHead& head, std::int64_t size);
bool png_holds(const FileHead& head, std::int64_t size);
// FILE's head and size through HOLDS: Done, CannotHold, or Short when the
// file cannot be measured. The reading position is left to the caller.
ImageEnd file_holds(ImageFileReader& file, bool (*holds)(const FileHead&, std::int64_t));
// igrfileinfo as the readers' callers need it: the items by the head, a
// picture within the limit of pictures and the rule of what the file's bytes
// can hold, the data themselves not read, as the readers check them
// before they make anything. igrfileinfo itself goes on to have the
// reader check them.
void image_file_info(std::string_view name, std::span<std::int32_t> info, std::int32_t n);

// The caller's array of IGrLoadImageData had only when it is written: it
// gets the picture's pixel count and answers at least that many elements,
// or fewer (none) when it cannot have them (error 2).
using ImageArray = std::function<std::span<std::int32_t>(std::int64_t pixels)>;
// IGrLoadImageData into an array of ELEMENTS elements that is had from
// ARRAY once the reader has found the file's data to make its picture: a
// file that makes none costs nothing of the size its header declares.
void load_image_data(std::string_view filename, std::int64_t elements, const ImageArray& array);

// A picture to write, laid out as the raster page is (docs/raster.md):
// words of 32 bits, row 0 at the bottom, by depth one bit plane (1), four
// bit planes (4), four 8-bit pixels a word (8) or one PackedRGB a word (24).
// Words outside WORDS read as 0.
struct PageView {
    std::span<const std::int32_t> words;
    std::int64_t width = 0, height = 0, words_per_row = 0, words_per_plane = 0;
    int depth = 24;

    std::uint32_t word(std::int64_t i) const {
        return i >= 0 && i < static_cast<std::int64_t>(words.size()) ? static_cast<std::uint32_t>(words[static_cast<std::size_t>(i)])
                                                                     : 0u;
    }
    // Byte K of the line whose words start at START (byte 0 the least
    // significant of the first word).
    std::uint8_t line_byte(std::int64_t start, std::int64_t k) const {
        return static_cast<std::uint8_t>(word(start + k / 4) >> (8 * (k % 4)));
    }
    // Bit X of plane P of row R.
    std::uint32_t plane_bit(std::int64_t r, std::int32_t p, std::int64_t x) const {
        return (word(std::int64_t{p} * words_per_plane + r * words_per_row + x / 32) >> (x % 32)) & 1u;
    }
    // The colour index of a pixel of a four-plane page as the files number
    // the palette: the planes 2, 1, 0, 3 give bits 0, 1, 2, 3.
    std::uint8_t colour_index(std::int64_t r, std::int64_t x) const {
        return static_cast<std::uint8_t>(plane_bit(r, 2, x) | plane_bit(r, 1, x) << 1 | plane_bit(r, 0, x) << 2 |
                                         plane_bit(r, 3, x) << 3);
    }
};

// Where a writer puts the file's bytes.
class ImageOutput {
public:
    virtual ~ImageOutput() = default;
    virtual void write(const std::uint8_t* bytes, std::size_t n) = 0;
    // False once a write failed.
    virtual bool ok() const = 0;
};

// The header fields the files of the raster page and of a saved window
// rectangle differ in.
struct ImageWriteOptions {
    bool run_length = false;            // BMP of 4 or 8 bits: RLE4 or RLE8 rows
    bool bmp_image_size = false;        // BMP: the image-size field filled in
    std::uint16_t pcx_palette_info = 0; // PCX: the palette-interpretation word
};

// The writers: the picture, and the palettes of the graphics core for
// pictures of 4 and 8 bits.
ImageResult bmp_write(const PageView& page, ImageOutput& out, const ImageWriteOptions& options);
ImageResult pcx_write(const PageView& page, ImageOutput& out, const ImageWriteOptions& options);
ImageResult png_write(const PageView& page, ImageOutput& out, const ImageWriteOptions& options);

// The pieces of the writers the library's own routines use one by one.
// The 14-byte BMP file header.
void bmp_file_header(std::uint8_t* out, std::int64_t file_size, std::int64_t data_offset);
// Bytes 0..LAST of the PCX plane line of PAGE at word ROW_START, PLANE,
// run-length coded into OUT.
void pcx_code_line(const PageView& page, std::int64_t row_start, std::int32_t plane, std::int32_t last,
                   std::vector<std::uint8_t>& out);
// A PCX byte with its two top bits set counts the repeats of the byte after it.
constexpr bool pcx_counts(std::uint8_t b) { return (b & 0xC0) == 0xC0; }
// One PCX run of COUNT (at most 63) times VALUE into OUT: the number of bytes, 1 or 2.
int pcx_run(std::uint8_t value, std::int32_t count, std::uint8_t* out);
// The first COUNT entries of the raster page's palette at DEPTH (1: white,
// black; 4 and 8: the graphics core's palettes) as red, green, blue bytes.
void page_palette(int depth, int count, std::uint8_t* rgb);
// Bit-reversed byte: the page keeps its leftmost pixel in bit 0, the files in bit 7.
std::uint8_t reversed(std::uint8_t b);

// Undoes the filter of one PNG row of STRIDE bytes (its filter byte first)
// in place; ABOVE is the row before it, unfiltered (nullptr for the first),
// BPP the bytes of a whole pixel (at least 1). yypngfilter2 does so row by
// row.
void png_unfilter_row(std::uint8_t* row, const std::uint8_t* above, std::int64_t stride, std::int64_t bpp);
// The same for N bytes of a row that follow others, in place in CUR, for
// a reader that has a row in pieces as they are inflated: TYPE the row's
// filter, LEFT the BPP unfiltered bytes of the row before the piece, ABOVE
// the row before's unfiltered bytes at the piece's place (nullptr for the
// first row), UPLEFT its BPP bytes before them. LEFT and UPLEFT are zeros
// before the row's first byte, and nullptr stands for zeros.
void png_unfilter_piece(int type, std::uint8_t* cur, std::int64_t n, std::int64_t bpp, const std::uint8_t* left,
                        const std::uint8_t* above, const std::uint8_t* upleft);

// Reports zlib's failure RC as ROUTINE's error 1044, its code kept in the
// OS status word, as WCompress and WUnCompress do.
void zlib_failure(std::int32_t rc, std::string_view routine);
// The file an image file's name names, as the byte files name it
// (byte_file_name): from its first character that is neither a blank nor a
// NUL, up to a NUL, without the blanks that end it. Every image file
// routine opens, writes and identifies that one file, whichever open it
// goes through.
std::string file_name(std::string_view name);

inline std::int32_t packed_rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return static_cast<std::int32_t>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

// ---------------------------------------------------------------- the table

// One entry of the table of image formats, in the order identification
// tries them: the format's head test and, for the raster formats, its
// reader and writer and the rule of what its bytes can hold, by which
// identification calls a file no readable one.
struct ImageFormat {
    FileTypeCode code;
    bool (*identify)(const FileHead& head);
    ImageResult (*read)(ImageFileReader& file, PictureSink& sink);
    ImageResult (*write)(const PageView& page, ImageOutput& out, const ImageWriteOptions& options);
    bool (*holds)(const FileHead& head, std::int64_t size);
};
std::span<const ImageFormat> image_formats();
// The entry of CODE with a reader and a writer, nullptr for none.
const ImageFormat* image_codec(std::int32_t code);
