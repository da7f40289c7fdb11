// The window dump: the pixels of a rectangle of the graphics window printed
// as one page, on a print job of its own, stretched over the page area.
#include <algorithm>
#include <span>
#include <vector>

#include "lib/hardcopy/gdilayer.h"
#include "lib/window/quinda_state.h"
#include "platform/system/byteorder.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_printer.h"

namespace {

// The printer device context of the dump job. It is zero while no job is open: yywindumpstart sets
// it, yywindumpblit draws on it, and yywindumpend releases it and zeroes it again.
OsDC g_dump_dc = 0;                      // gDumpDC
// The page area that the copied rectangle is stretched over, in device pixels. It is the width and
// height in points times the device's pixels per inch over 72; 540 points at 600 pixels per inch
// gives 4500.
std::array<std::int32_t, 2> g_extent{};  // gDumpExtent


}  // namespace

// Reads the byte size of the colour table that follows a 40-byte bitmap header, as the platform
// works it out from that header.
std::int32_t yywprpalsize(const std::uint8_t* header, std::size_t size) {
    return static_cast<std::int32_t>(os_dib_colour_table_size(header, size));
}

// Opens the job and its one page. On failure ERR is 1 and no context is kept; on success ERR is 0.
void yywindumpstart(std::int32_t width, std::int32_t height, std::int32_t xoff, std::int32_t yoff, std::int32_t& err,
                    std::int32_t landscape, std::int32_t copies, const char* docname) {
    g_dump_dc = yywprgetdc(landscape, copies);
    if (!g_dump_dc) {
        err = 1;
        return;
    }
    // A document that cannot be started releases the context it came with, so that a later blit or
    // end finds none.
    if (os_start_doc(g_dump_dc, docname ? docname : "") <= 0) {
        os_delete_dc(g_dump_dc);
        g_dump_dc = 0;
        err = 1;
        return;
    }
    err = 0;
    const std::int64_t rx = os_get_device_caps(g_dump_dc, OS_LOGPIXELSX);
    const std::int64_t ry = os_get_device_caps(g_dump_dc, OS_LOGPIXELSY);
    // The offsets are in points and become device pixels before they are taken from the printer's
    // physical offset; an offset of 36 points at 600 pixels per inch moves the origin by 300.
    const std::int32_t ox = static_cast<std::int32_t>(os_get_device_caps(g_dump_dc, OS_PHYSICALOFFSETX) - xoff * rx / 72);
    const std::int32_t oy = static_cast<std::int32_t>(os_get_device_caps(g_dump_dc, OS_PHYSICALOFFSETY) - yoff * ry / 72);
    g_extent = {static_cast<std::int32_t>(width * rx / 72), static_cast<std::int32_t>(height * ry / 72)};
    os_start_page(g_dump_dc);
    os_set_window_org(g_dump_dc, ox, oy);
    // The window extent is only set when both sides are non-zero.
    if (g_extent[0] != 0 && g_extent[1] != 0) os_set_window_ext(g_dump_dc, g_extent[0], g_extent[1]);
    os_set_bk_mode(g_dump_dc, OS_TRANSPARENT);
}

void yywindumpblit(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& err) {
    // A rectangle wider than the integers hold is no rectangle of a drawable.
    const std::int64_t wide = std::int64_t{x2} - x1 + 1, high = std::int64_t{y2} - y1 + 1;
    err = 0;
    // A rectangle given inside out or empty, or a blit before a successful start, only sets ERR to
    // 1.
    if (wide <= 0 || high <= 0 || wide > INT32_MAX || high > INT32_MAX || !g_dump_dc) {
        err = 1;
        return;
    }
    const auto w = static_cast<std::int32_t>(wide), h = static_cast<std::int32_t>(high);
    // A memory context and bitmap that match the window's context. Any failure releases whichever
    // of the two was made.
    const OsDC mem = os_create_compatible_dc(wtab.gDC);
    const OsObject bitmap = os_create_compatible_bitmap(wtab.gDC, w, h);
    if (!mem || !bitmap) {
        if (bitmap) os_delete_object(bitmap);
        if (mem) os_delete_dc(mem);
        err = 1;
        return;
    }
    const OsObject old = os_select_object(mem, bitmap);
    os_bit_blt(mem, 0, 0, w, h, wtab.gDC, x1, y1, OS_SRCCOPY);
    // The bitmap is selected back out after the copy, so that its bits can be read from it below.
    os_select_object(mem, old);
    const OsObject palette = wtab.gPal256;
    OsBitmapDesc desc;
    os_get_bitmap_desc(bitmap, desc);
    const std::int32_t depth = desc.planes * desc.bits_pixel;
    // The depth is rounded up to 1, 4, 8 or 24 bits; 16- and 32-bit screens are read as 24.
    const std::int32_t bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
    // A 40-byte header with room for 256 four-byte colour entries; fields not set here stay zero.
    std::vector<std::uint8_t> block(40 + 1024, 0);
    put_le32(&block[0], 40);
    put_le32(&block[4], static_cast<std::uint32_t>(w));
    put_le32(&block[8], static_cast<std::uint32_t>(h));
    block[12] = 1;
    block[14] = static_cast<std::uint8_t>(bits);
    if (palette) {
        os_select_palette(mem, palette, false);
        os_realize_palette(mem);
    }
    // Bytes per row, padded to a multiple of four: 5 pixels at 24 bits need 15 bytes, and (120 +
    // 31) / 32 * 4 gives 16.
    const std::int64_t row = (std::int64_t{bits} * w + 31) / 32 * 4;
    // Every exit after the bitmap is made goes through this: it releases the bitmap and the memory
    // context and sets ERR.
    auto done = [&](std::int32_t e) {
        os_delete_object(bitmap);
        os_delete_dc(mem);
        err = e;
    };
    // The header completed (image size, colour table) before the rows.
    if (os_get_dibits(mem, bitmap, 0, h, nullptr, block.data(), block.size()) == 0) return done(1);
    const std::size_t table = static_cast<std::size_t>(yywprpalsize(block.data(), block.size()));
    std::uint32_t image = le32(&block[20]);
    // A header that leaves the image size at zero gets the padded row size times the height.
    if (image == 0) image = static_cast<std::uint32_t>(row * h);
    block.resize(40 + table + image);
    // The header and its colour table, as much as the block holds before
    // the rows: a true-colour area of a few pixels holds fewer than 1,024.
    std::vector<std::uint8_t> info(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(40 + table));
    // The rows are read into the block after the header and table, with the header read into a
    // separate copy; that copy then replaces the block's head, so the block is one whole bitmap
    // for the stretch.
    if (os_get_dibits(mem, bitmap, 0, h, block.data() + 40 + table, info.data(), info.size()) == 0) return done(1);
    std::copy(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(40 + table), block.begin());
    const std::int32_t drawn =
        os_stretch_dibits(g_dump_dc, 0, 0, g_extent[0], g_extent[1], 0, 0, w, h, block.data(), block.size(), OS_SRCCOPY);
    // ERR is 1 when the stretch reports nothing drawn.
    done(drawn == 0 ? 1 : 0);
}

// Without an open job this does nothing. After it the context is zero, so a second call also does
// nothing.
void yywindumpend() {
    if (!g_dump_dc) return;
    os_end_page(g_dump_dc);
    os_end_doc(g_dump_dc);
    os_delete_dc(g_dump_dc);
    g_dump_dc = 0;
}
