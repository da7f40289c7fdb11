// The rows of a BMP file and of the same bytes drawn as a DIB are one
// format: under every compression number the library's reader and the
// drawing layer's decoder make the same picture of them.
#include <string>
#include <vector>

#include "lib/raster/imagefiles.h"
#include "platform/drawing/os_dib.h"
#include "platform/drawing/os_gdi.h"
#include "tests/raster/image_tools.h"
#include "tests/support/quinda_test.h"

namespace {

using BmpRows = QuindaTest;

// Colours as R + 256 G + 65536 B.
constexpr std::int32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

// A colour table of black, red, green and blue.
std::string four_colours() { return bytes_of({0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}); }

TEST_F(BmpRows, TheLibrarysReaderAndTheDibDecoderTakeEveryCompressionAlike) {
    struct Case {
        const char* what;
        int bits, compression;
        std::string table, rows;
        std::int32_t picture[2][2];  // top row first
    };
    // 16-bit pixels, bottom row first: pure red, green and blue at 5-5-5,
    // and all bits set.
    const std::string rows16 = bytes_of({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0xFF});
    const std::vector<Case> cases = {
        // Any compression but none and bit fields is run-length at 4 and
        // 8 bits, whatever its number.
        {"8-bit codes under compression 2", 8, 2, four_colours(), bytes_of({2, 1, 0, 0, 1, 2, 1, 3, 0, 1}),
         {{Green, Blue}, {Red, Red}}},
        {"4-bit codes under compression 1", 4, 1, four_colours(), bytes_of({2, 0x12, 0, 0, 2, 0x33, 0, 1}),
         {{Blue, Blue}, {Red, Green}}},
        {"8-bit codes under compression 4", 8, 4, four_colours(), bytes_of({2, 3, 0, 0, 2, 2, 0, 1}),
         {{Green, Green}, {Blue, Blue}}},
        // Plain rows at every other depth.
        {"24-bit rows under compression 4", 24, 4, "",
         bytes_of({255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0}),
         {{Red, 0xFFFFFF}, {Blue, Green}}},
        {"16-bit rows under compression 1: 5-5-5", 16, 1, "", rows16, {{0xF80000, 0xF8F8F8}, {0x0000F8, 0x00F800}}},
        {"16-bit rows under bit fields: 5-6-5", 16, 3, "", rows16, {{0xF80000, 0xF8FCF8}, {0x008078, 0x007C00}}},
        {"32-bit rows under bit fields", 32, 3, "",
         bytes_of({0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 1, 2, 3, 9}),
         {{Blue, 0x010203}, {Red, Green}}},
    };
    TempDir dir;
    const OsDC dc = os_create_compatible_dc(0);
    const OsObject bitmap = os_create_compatible_bitmap(dc, 2, 2);
    os_select_object(dc, bitmap);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = bmp(2, 2, c.bits, c.compression, c.table, c.rows);
        write_file(dir.file("rows.bmp"), file);
        int error = -1;
        const std::vector<std::int32_t> read = our_pixels(dir.file("rows.bmp"), 2, 2, &error);
        EXPECT_EQ(error, 0);
        // The same bytes without the file header, drawn at their size.
        const std::vector<std::uint8_t> dib(file.begin() + 14, file.end());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) os_set_pixel(dc, x, y, 0x808080);
        EXPECT_TRUE(os_stretch_dib_bits(dc, 0, 0, 2, 2, dib, 40 + static_cast<std::int64_t>(c.table.size())));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(read[static_cast<std::size_t>(2 * y + x)], c.picture[y][x]) << x << "," << y;
                EXPECT_EQ(static_cast<std::int32_t>(os_get_pixel(dc, x, y)), c.picture[y][x]) << x << "," << y;
            }
    }
    os_delete_dc(dc);
    os_delete_object(bitmap);
}

}  // namespace
