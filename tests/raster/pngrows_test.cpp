// PNG rows longer than the reader's window, each row under another of the
// five filters, read back pixel for pixel: the reader inflates and
// unfilters them in pieces that end anywhere in a row and in a pixel.
#include <string>
#include <vector>

#include "lib/raster/imagefiles.h"
#include "tests/raster/image_tools.h"
#include "tests/support/quinda_test.h"

namespace {

using PngRows = QuindaTest;

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Rows of BPP bytes a pixel, filtered as an encoder does: row r by filter
// r mod 5.
std::string filtered(const std::vector<std::string>& rows, int bpp) {
    std::string out;
    std::string above(rows[0].size(), '\0');
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto* x = reinterpret_cast<const unsigned char*>(rows[r].data());
        const auto* b = reinterpret_cast<const unsigned char*>(above.data());
        const int type = static_cast<int>(r % 5);
        out += static_cast<char>(type);
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const int a = i >= static_cast<std::size_t>(bpp) ? x[i - bpp] : 0;
            const int c = i >= static_cast<std::size_t>(bpp) ? b[i - bpp] : 0;
            const int pred = type == 1 ? a : type == 2 ? b[i] : type == 3 ? (a + b[i]) / 2 : type == 4 ? paeth(a, b[i], c) : 0;
            out += static_cast<char>((x[i] - pred) & 0xFF);
        }
        above = rows[r];
    }
    return out;
}

TEST_F(PngRows, RowsLongerThanTheWindowUnderEveryFilterReadPixelForPixel) {
    struct Case {
        const char* what;
        int w, depth, type, bpp;
    };
    // Rows of 40,001 and 90,001 bytes: the 64 KB pieces end inside rows
    // and inside pixels of 8 and 3 bytes.
    const std::vector<Case> cases = {
        {"rgba of 16 bits", 5000, 16, 6, 8},
        {"rgb of 8 bits", 30000, 8, 2, 3},
    };
    constexpr int H = 20;
    // Red, green and blue of pixel (x, y): noise, so that every filter adds
    // something and Paeth's predictor takes each of its three neighbours.
    const auto sample = [](int x, int y, int k) {
        std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                          static_cast<std::uint32_t>(k) * 83492791u;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return static_cast<int>((v ^ v >> 15) & 0xFF);
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows(H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < c.bpp; ++k) {
                    // Each sample's first byte is the colour; the others
                    // (low bytes, alpha) are noise the reader passes over.
                    const int bytes = c.depth / 8, channel = k / bytes;
                    rows[static_cast<std::size_t>(y)] +=
                        static_cast<char>(k % bytes == 0 && channel < 3 ? sample(x, y, channel) : (x + 3 * y + k) & 0xFF);
                }
        const std::string f = dir.file("rows.png");
        write_file(f, png(static_cast<std::uint32_t>(c.w), H, c.depth, c.type, chunk("IDAT", deflate(filtered(rows, c.bpp)))));
        int error = -1;
        const std::vector<std::int32_t> px = our_pixels(f, c.w, H, &error);
        ASSERT_EQ(error, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(px[static_cast<std::size_t>(y * c.w + x)], sample(x, y, 0) | sample(x, y, 1) << 8 | sample(x, y, 2) << 16)
                    << x << "," << y;
    }
}

}  // namespace
