#pragma once
// Device-independent bitmaps on device contexts, compatible bitmaps read
// back as DIB rows, and bitmaps on the clipboard.
//
// A DIB is a byte block: the 40-byte information header, the colour table
// (4 bytes an entry: blue, green, red, 0), then the pixel rows bottom-up,
// each padded to 4 bytes; compression 0, 1 (RLE8) or 2 (RLE4).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/drawing/os_gdi.h"

// Draws the DIB (rows from byte BITS of DIB) stretched into the rectangle
// of W x H pixels at (X, Y) of the device context, through its clip region.
// False when the DIB is malformed, its picture is beyond the limit of pictures
// (picture_bound.h) or its run-length codes are cut before they make it,
// or when the device context draws nothing.
bool os_stretch_dib_bits(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::span<const std::uint8_t> dib, std::int64_t bits);

// A picture of 24 bits a pixel drawn onto a device context as its rows are
// made, for a caller that makes them one by one (an image file being
// read): its pixels are held once, where the device context keeps the
// picture (a metafile's record, a printer's page picture, or a DIB of the
// layer's own for a window or a memory bitmap), and not first in a DIB of
// the caller's that is then copied there. It is drawn as
// os_stretch_dib_bits draws a DIB of WIDTH x HEIGHT into the rectangle of W
// x H at (X, Y). A metafile takes the device context's state (its clip
// region above all) where the picture begins, as its record lies there;
// the others where it ends: set it before, and leave it until the end.
// Nothing else is drawn on the device context meanwhile.
using OsDibRows = std::int32_t;
// 0 when the device context draws no picture or has one begun, the picture
// is beyond the limit of pictures (picture_bound.h), or its rows cannot be had (os_last_error()
// OS_ERROR_NOT_ENOUGH_MEMORY) or counted by a metafile's records.
OsDibRows os_begin_dib_rows(OsDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            std::int64_t width, std::int64_t height);
// Row ROW of the picture (0 the top): 3 x WIDTH bytes of blue, green and
// red, black until set; empty outside the picture and where nothing is
// drawn (an empty rectangle, a printer without a page).
std::span<std::uint8_t> os_dib_row(OsDibRows rows, std::int64_t row);
// Draws the picture (DRAW) or drops it, and ends it; false when it was not
// drawn (its device context deleted meanwhile).
bool os_end_dib_rows(OsDibRows rows, bool draw);

// The pixels of a bitmap object as a 24-bit DIB: header and bottom-up rows.
bool os_get_dib_bits(OsObject bitmap, std::vector<std::uint8_t>& dib);
// Width and height of a bitmap object (false for no bitmap).
bool os_bitmap_size(OsObject bitmap, std::int32_t& width, std::int32_t& height);

// The clipboard's bitmap format (its number is the system's 2).
constexpr std::uint32_t OS_CF_BITMAP = 2;
bool os_clipboard_has_bitmap();
// A new bitmap object of the clipboard's picture, 0 when there is none.
OsObject os_clipboard_get_bitmap();
// Puts a copy of the bitmap on the clipboard, replacing its contents.
bool os_clipboard_put_bitmap(OsObject bitmap);
